// The cipher text forms, the scheme-header reader, the block buffers and the room key: round
// trips, the documented edge cases and the rejection of damaged input.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstring>

#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/cipher_primitives.h"
#include "platform/ansi_codec.h"

namespace {

const QString korean = QString::fromUtf8("\xec\x95\x88\xeb\x85\x95 \xed\x95\x9c\xea\xb8\x80");

TEST(CipherForms, Rc4TextForm) {
    EXPECT_EQ(rc4_encrypt_text("abc", ""), "");
    EXPECT_EQ(rc4_encrypt_text("", "key"), "");
    const QString upper = rc4_encrypt_text("abc", "key");
    const QString lower = rc4_encrypt_text("abc", "key", false, true);
    EXPECT_EQ(upper.size(), 6);
    EXPECT_EQ(lower, upper.toLower());
    EXPECT_NE(lower, upper);
    EXPECT_EQ(rc4_decrypt_text(lower, "key"), "abc");
    EXPECT_EQ(rc4_decrypt_text(upper, "key"), "abc");
    // An odd last digit is ignored; a pair that is not hex fails the call.
    EXPECT_EQ(rc4_decrypt_text(lower + "7", "key"), "abc");
    EXPECT_EQ(rc4_decrypt_text("zz" + lower, "key"), "");
    EXPECT_EQ(rc4_decrypt_text(lower, ""), "");
    EXPECT_EQ(rc4_encrypt_text("abc", "key", true),
              QString::fromLatin1(QByteArray::fromHex(upper.toLatin1()).toBase64()));
    EXPECT_EQ(rc4_decrypt_text(rc4_encrypt_text(korean, korean), korean), korean);
    EXPECT_EQ(rc4_encrypt_text("Plaintext", "Key"), "BBF316E8D940AF0AD3");
}

TEST(CipherForms, DesTextForm) {
    for (const QString& text : {QString("a"), QString("hello world"), korean}) {
        const QString cipher = des_encrypt_text(text);
        // CFB-8 keeps the length: decoded cipher bytes = UTF-8 bytes of the text.
        EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), text.toUtf8().size());
        // Korean comes back as it was enciphered (read as UTF-8, not in the code page).
        EXPECT_EQ(des_decrypt_text(cipher), text);
        const QString own = des_encrypt_text(text, QString("secret"));
        EXPECT_NE(own, cipher);
        EXPECT_EQ(des_decrypt_text(own, QString("secret")), text);
    }
    // Bytes that are not UTF-8 are read in the ANSI code page: CP949 "가" enciphered raw.
    const QString raw_cipher =
        des_encrypt_text(QString::fromLatin1("\xb0\xa1"));  // UTF-8 C2 B0 C2 A1 on the wire
    EXPECT_EQ(des_decrypt_text(raw_cipher), QString::fromLatin1("\xb0\xa1"));
    EXPECT_EQ(des_decrypt_text(""), "");
    EXPECT_EQ(des_decrypt_text("!!!!"), "");
}

TEST(CipherForms, AesCbcTextForm) {
    const QByteArray key16("0123456789abcdef");
    const QByteArray key32 = to_ansi(builtin_keys()->aes_key);
    for (int n : {15, 17, 0, 33}) EXPECT_EQ(aes_cbc_encrypt_text(QByteArray(n, 'k'), "x"), "");
    EXPECT_EQ(aes_cbc_encrypt_text(key16, ""), "");
    // Sixteen bytes in: a whole pad block follows, 32 cipher bytes.
    const QString b64 = aes_cbc_encrypt_text(key16, "0123456789ABCDEF");
    EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()).size(), 32);
    const QString hexed = aes_cbc_encrypt_text(key16, "0123456789ABCDEF", false, true);
    EXPECT_EQ(hexed.size(), 64);
    EXPECT_EQ(hexed, hexed.toUpper());
    EXPECT_EQ(aes_cbc_decrypt_text(key16, b64), "0123456789ABCDEF");
    EXPECT_EQ(aes_cbc_decrypt_text(key16, hexed, true), "0123456789ABCDEF");
    for (const QByteArray& key : {key16, QByteArray(24, 'k'), key32})
        EXPECT_EQ(aes_cbc_decrypt_text(key, aes_cbc_encrypt_text(key, korean)), korean);
    EXPECT_EQ(aes_cbc_encrypt_text16(QString(15, 'k'), "x"), "");
    EXPECT_EQ(aes_cbc_encrypt_text16(QString(32, 'k'), "x"), "");
}

// Damaged cipher texts: bad padding, truncation and non-block lengths give "" instead of
// garbage or a crash.
TEST(CipherForms, AesDecryptRejectsDamage) {
    const QByteArray key("0123456789abcdef");
    const QByteArray good = QByteArray::fromBase64(aes_cbc_encrypt_text(key, "hello").toLatin1());
    QByteArray flipped = good;
    flipped[good.size() - 1] = char(flipped[good.size() - 1] ^ 0x5A);  // scrambles the pad
    const QByteArray cases[] = {QByteArray(), good.left(15), good + "x", flipped,
                                QByteArray(16, '\0')};
    for (const QByteArray& c : cases)
        EXPECT_EQ(aes_cbc_decrypt_text(key, QString::fromLatin1(c.toBase64())), "")
            << c.toHex().toStdString();
    EXPECT_EQ(aes_cbc_decrypt_text(key, "not base64 at all"), "");
    EXPECT_EQ(aes_cbc_decrypt_text(key, "GG00", true), "");
    EXPECT_EQ(aes_cbc_decrypt_text("short", QString::fromLatin1(good.toBase64())), "");
}

TEST(CipherForms, AesKeyClasses) {
    // text2: keys up to 16, 24 and 32 characters; longer ones fail.
    EXPECT_EQ(aes_cbc_encrypt_text2("hello", QString(33, 'k'), ""), "");
    EXPECT_NE(aes_cbc_encrypt_text2("hello", QString(20, 'k'), ""), "");
    EXPECT_EQ(aes_cbc_encrypt_text2("hello", "abc", ""),
              aes_cbc_encrypt_text2("hello", QString("abc") + QString(13, QChar(0)),
                                    QString(16, QChar(0))));
    // ECB: 16 characters become 24 bytes, 24 become 32, 32 stay, longer fail.
    EXPECT_EQ(aes_ecb_encrypt_text("x", QString(24, 'k')),
              aes_ecb_encrypt_text("x", QString(24, 'k') + QString(8, QChar(0))));
    EXPECT_NE(aes_ecb_encrypt_text("x", QString(32, 'k')), "");
    EXPECT_EQ(aes_ecb_encrypt_text("x", QString(33, 'k')), "");
    // Hex form: a 16-character key is text, longer keys are hex; short keys and bad hex fail.
    EXPECT_EQ(aes_encrypt_hex(true, false, "x", "", QString(15, 'k')), "");
    EXPECT_EQ(aes_encrypt_hex(true, false, "x", "", QString(32, 'g')), "");
    EXPECT_EQ(aes_encrypt_hex(false, false, "x", "short", "0123456789abcdef"), "");
    EXPECT_EQ(aes_encrypt_hex(true, false, "x", "", QString(64, 'a')).size(), 32);
    // Text key and IV in CBC: the same cipher as the CBC text form with the built-in IV text.
    EXPECT_EQ(aes_encrypt_hex(false, true, "x", "2468013579246801", "0123456789abcdef"),
              aes_cbc_encrypt_text16("0123456789abcdef", "x", true, true).toLower());
}

TEST(CipherForms, AesBuffers) {
    const QByteArray key("0123456789abcdef0123456789abcdef");
    QByteArray block(4096, '\0');
    for (int i = 0; i < 4080; ++i) block[i] = char(i * 7);
    const QByteArray original = block;
    EXPECT_EQ(aes_cbc_encrypt_buffer(key, block.data(), 4096, 4080), 4096);
    EXPECT_NE(block.left(4080), original.left(4080));
    EXPECT_EQ(aes_cbc_decrypt_buffer(key, block.data(), 4096, 4096), 4080);
    EXPECT_EQ(block.left(4080), original.left(4080));

    // Refusals leave the buffer untouched.
    const QByteArray before = block;
    EXPECT_EQ(aes_cbc_encrypt_buffer(key, block.data(), 4096, 0), 0);
    EXPECT_EQ(aes_cbc_encrypt_buffer(key.left(20), block.data(), 4096, 10), 0);
    EXPECT_EQ(aes_cbc_encrypt_buffer(key, block.data(), 4090, 4080), 0);  // no room for the pad
    EXPECT_EQ(aes_cbc_decrypt_buffer(key, block.data(), 4096, 100), 0);   // not whole blocks
    EXPECT_EQ(aes_cbc_decrypt_buffer(key, block.data(), 4096, 4096), 0);  // plain data: bad pad
    EXPECT_EQ(block, before);
}

TEST(CipherForms, DecryptByScheme) {
    const QString keys = builtin_keys()->encrypt_key;
    const QString per_message = "k3yOfThisMessage0123456789abcdef";
    const QString body = korean + " body";
    struct row {
        QString header;
        QString data;
        QString expected;
    } rows[] = {
        {"", "plain", "plain"},
        {"NO|x", "plain", "plain"},
        {"AES-256|x", "plain", "plain"},
        {"DES|", des_encrypt_text(body), body},
        {"OTP|pad", rc4_encrypt_text(body, "pad", false, true), body},
        {"OTS|" + rc4_encrypt_text("msgkey", ots_key(), false, true),
         rc4_encrypt_text(body, "msgkey", false, true), body},
        {"OTS_AES256|" + aes_cbc_encrypt_text(to_ansi(keys), per_message),
         aes_cbc_encrypt_text(to_ansi(per_message), body), body},
        // Damaged payloads give "".
        {"OTP|pad", "zz", ""},
        {"OTS|nothex", rc4_encrypt_text(body, "msgkey", false, true), ""},
        {"OTS_AES256|garbage", "garbage", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(decrypt_by_scheme(r.header, ots_key(), r.data), r.expected)
            << r.header.toStdString();
    EXPECT_EQ(decrypt_by_scheme("OTP|pad", ots_key(), "a1b2c3"), rc4_decrypt_text("a1b2c3", "pad"));
}

TEST(CipherForms, BuiltinKeysReplaceable) {
    const TNY_builtin_keys defaults;
    EXPECT_EQ(defaults.aes_key.size(), 32);
    EXPECT_EQ(ots_key(), "7392");
    const QString cipher = des_encrypt_text("hello");
    TNY_builtin_keys other = defaults;
    other.des_pass_phrase = "another phrase";
    set_builtin_keys(other);
    EXPECT_NE(des_encrypt_text("hello"), cipher);
    set_builtin_keys(defaults);
    EXPECT_EQ(des_encrypt_text("hello"), cipher);
}

TEST(CipherForms, RoomKey) {
    const QRegularExpression hex40("^[0-9A-F]{40}$");
    const QString two = make_room_key(false, "alice|bob", u'|', false);
    EXPECT_EQ(two, make_room_key(false, "alice|bob", u'|', false));  // stable
    EXPECT_EQ(two, hash_text("alice|bob", hash_sha1, true));
    EXPECT_TRUE(hex40.match(two).hasMatch());
    EXPECT_TRUE(make_room_key(false, "alice|bob|", u'|', false).startsWith("1:N_"));
    // Three fields (the empty one after a trailing delimiter counts): "1:N_" and a stamp.
    const QString three = make_room_key(false, "alice|bob|carol", u'|', false);
    EXPECT_TRUE(three.startsWith("1:N_"));
    EXPECT_TRUE(hex40.match(three.mid(4)).hasMatch());
    EXPECT_TRUE(make_room_key(true, "alice", u'|', false).startsWith("1:N_"));
    EXPECT_EQ(make_room_key(false, "a|b|c", u'|', true), hash_text("a|b|c", hash_sha1, true));
    EXPECT_EQ(make_room_key_plain(false, "a|b", u'|', true),
              hash_text("NOSAVEa|b", hash_sha1, true));
    EXPECT_EQ(make_room_key_plain(false, "a|b", u'|', false), hash_text("a|b", hash_sha1, true));
    EXPECT_TRUE(hex40.match(make_room_key_plain(true, "a|b", u'|', false)).hasMatch());
}

TEST(CipherForms, RequestToken) {
    const QString token = make_request_token("call", "user01");
    const QString plain = aes_cbc_decrypt_text(to_ansi(builtin_keys()->aes_key), token);
    const QRegularExpression form("^call,user01,0000000000000[0-9]{3}$");
    EXPECT_TRUE(form.match(plain).hasMatch()) << plain.toStdString();
}

}  // namespace
