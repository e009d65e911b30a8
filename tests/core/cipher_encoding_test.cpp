// Hex, base64 and percent encodings, the entity decoder, the UTF-8 tests and random texts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QSet>

#include "core/cipher_hash.h"
#include "platform/ansi_codec.h"

namespace {

TEST(CipherEncoding, Hex) {
    EXPECT_EQ(hex_utf8(QString::fromUtf8("a\xea\xb0\x80")), "61EAB080");
    EXPECT_EQ(bytes_to_hex(QByteArray("\x00\xff", 2)), "00FF");
    bool ok = false;
    EXPECT_EQ(hex_to_bytes("00fFa", &ok), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(ok);
    EXPECT_EQ(hex_to_bytes("1", &ok), QByteArray());
    EXPECT_TRUE(ok);
    EXPECT_EQ(hex_to_bytes("0g", &ok), QByteArray());
    EXPECT_FALSE(ok);
    EXPECT_EQ(hex_to_bytes_loose("0a 1B c"), QByteArray("\x0a\x1b", 2));
    EXPECT_EQ(hex_to_bytes_loose("0a1x"), QByteArray());  // refused, not garbage
}

TEST(CipherEncoding, Base64) {
    EXPECT_EQ(base64_ansi("abc"), "YWJj");
    EXPECT_EQ(base64_encode_bytes(QByteArray("\x00\x01", 2)), "AAE=");
    EXPECT_EQ(base64_decode_bytes("YW\nJj!"), "abc");  // characters outside the alphabet skipped
    EXPECT_EQ(base64_hex_text("abc"), "59574A6A");     // hex of "YWJj"
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    base64_decode_to_stream("", stream);
    EXPECT_EQ(stream.data(), QByteArray());
    base64_decode_to_stream("YWJj", stream);
    EXPECT_EQ(stream.data(), "abc");
}

TEST(CipherEncoding, Utf8Tests) {
    const QByteArray utf8_korean("\xea\xb0\x80");  // "가" in UTF-8
    const QString mojibake = from_ansi(utf8_korean);
    EXPECT_FALSE(is_utf8_text("plain ascii"));
    EXPECT_EQ(utf8_or_text("plain ascii"), "plain ascii");
    EXPECT_EQ(ansi_or_utf8_to_text(utf8_korean), QString::fromUtf8(utf8_korean));
    EXPECT_EQ(ansi_or_utf8_to_text("\xb0\xa1"), QString::fromUtf8("\xea\xb0\x80"));  // CP949
    EXPECT_FALSE(is_utf8_bytes("\xed\xa0\x80"));                                     // surrogate
    EXPECT_FALSE(is_utf8_bytes("\xc0\xaf"));                                         // overlong
    EXPECT_FALSE(is_utf8_bytes("\xea\xb0"));                                         // cut short
    if (to_ansi(mojibake) == utf8_korean) {
        EXPECT_TRUE(is_utf8_text(mojibake));
        EXPECT_EQ(utf8_or_text(mojibake), QString::fromUtf8(utf8_korean));
    }
}

TEST(CipherEncoding, PercentEncoders) {
    const QString all = QString::fromUtf8("aZ09!#$&'()*+,/:;=?@~-._% \xea\xb0\x80");
    struct row {
        QString (*encode)(const QString&);
        const char* expected;
    } rows[] = {
        {url_encode_keep_delims, "aZ%30%39!#$&'()*+,/:;=?@~%2D%2E%5F%25%20%EA%B0%80"},
        {url_encode_keep_marks,
         "aZ%30%39!%23%24%26'()*%2B%2C%2F%3A%3B%3D%3F%40~%2D%2E%5F%25%20%EA%B0%80"},
        {url_encode_query, "aZ09!%23$%26'()*%2B%2C%2F%3A%3B%3D%3F%40%7E-._%25%20%EA%B0%80"},
        {url_encode_query2, "aZ09!%23$%26'()*%2B%2C%2F%3A%3B%3D%3F%40%7E-._%25%20%EA%B0%80"},
        {url_encode_uri, "aZ09%21%23%24&%27%28%29%2A%2B%2C/:;=?%40%7E-._%25%20%EA%B0%80"},
        {url_encode_uri_pct, "aZ09%21%23%24&%27()%2A%2B%2C/:;=?%40%7E-._%%20%EA%B0%80"},
        {url_encode_path,
         "aZ09%21%23%24%26%27%28%29%2A%2B%2C/%3A%3B%3D%3F%40%7E%2D%2E%5F%25%20%EA%B0%80"},
    };
    for (const row& r : rows) EXPECT_EQ(r.encode(all), QString::fromLatin1(r.expected));
    EXPECT_EQ(url_encode_keep_delims("a1"), "a%31");
    EXPECT_EQ(url_encode_path(""), "");
}

TEST(CipherEncoding, HtmlEntities) {
    EXPECT_EQ(html_entity_decode("&amp;lt;"), "<");
    EXPECT_EQ(html_entity_decode("&amp;quot;"), "&quot;");
    EXPECT_EQ(html_entity_decode("&#39;&#40;&#41;&apos;&gt;"), "'()'>");
    EXPECT_EQ(html_entity_decode("a&amp;amp;nbsp;b"), "a b");
    EXPECT_EQ(single_to_double_quotes("it's 'x'"), "it\"s \"x\"");
}

TEST(CipherEncoding, RandomTexts) {
    EXPECT_EQ(random_letters(0), QByteArray());
    EXPECT_EQ(random_text(-3, true), "");
    const QByteArray letters = random_letters(2000);
    ASSERT_EQ(letters.size(), 2000);
    QSet<char> seen;
    for (char c : letters) {
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        seen.insert(c);
    }
    EXPECT_GT(seen.size(), 45);  // all 52 are expected; a broken draw gives far fewer
    const QString digits = random_text(500, true);
    ASSERT_EQ(digits.size(), 500);
    for (QChar c : digits) EXPECT_TRUE(c.isDigit());
    const QString alnum = random_alnum(32);
    ASSERT_EQ(alnum.size(), 32);
    for (QChar c : alnum) EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
    EXPECT_NE(random_alnum(32), alnum);
}

}  // namespace
