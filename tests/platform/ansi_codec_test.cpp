#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

TEST(AnsiCodec, KoreanRoundTripsThroughCp949) {
    ASSERT_EQ(ansi_code_page(), QByteArray("CP949"));
    const QString text = QString::fromUtf8("안녕 abc");
    const QByteArray bytes = to_ansi(text);
    // Two Hangul syllables are two bytes each in CP949.
    EXPECT_EQ(bytes, QByteArray("\xBE\xC8\xB3\xE7 abc"));
    EXPECT_EQ(from_ansi(bytes), text);
}

TEST(AnsiCodec, UnmappableAndInvalidInput) {
    // An emoji has no CP949 form: it becomes one '?' and the rest still converts.
    EXPECT_EQ(to_ansi(QString::fromUtf8("a\U0001F600b")), QByteArray("a?b"));
    // A lone lead byte at the end is replaced, not dropped silently with what follows.
    const QString back = from_ansi(QByteArray("ab\xBE"));
    EXPECT_EQ(back.left(2), QStringLiteral("ab"));
    EXPECT_EQ(back.size(), 3);
    EXPECT_EQ(back.at(2), QChar(0xFFFD));
    EXPECT_TRUE(to_ansi(QString()).isEmpty());
    EXPECT_TRUE(from_ansi(QByteArray()).isEmpty());
}

TEST(AnsiCodec, CodePageIsASetting) {
    EXPECT_FALSE(set_ansi_code_page("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(ansi_code_page(), QByteArray("CP949"));
    ASSERT_TRUE(set_ansi_code_page("CP1252"));
    EXPECT_EQ(to_ansi(QString::fromUtf8("é")), QByteArray("\xE9"));
    ASSERT_TRUE(set_ansi_code_page("CP949"));
    EXPECT_EQ(from_ansi(QByteArray("\xBE\xC8")), QString::fromUtf8("안"));
}
