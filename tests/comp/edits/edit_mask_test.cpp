// The mask language: kinds of mask characters, fields, blanks, laying values into masks and
// reading them back, and the completeness check.
#include "edits/edit_mask.h"

#include <gtest/gtest.h>

TEST(EditMask, FieldsGiveLengthSaveFlagAndBlank) {
    struct Case {
        const char* mask;
        int length;
        bool save;
        char16_t blank;
    };
    // Directives such as ! and > take up no position, and an escaped semicolon is a literal, not a
    // field separator: \A\;00 has four positions. An empty or absent second field counts as saving
    // the literals, and the blank falls back to an underscore.
    const Case cases[] = {
        {"000-0000;1;_", 8, true, u'_'},
        {"000-0000;0", 8, false, u'_'},
        {"(999) 000;0;*", 9, false, u'*'},
        {"\\A\\;00", 4, true, u'_'},
        {"!>LL;", 2, true, u'_'},
        {"00", 2, true, u'_'},
        {"", 0, true, u'_'},
    };
    for (const Case& c : cases) {
        const QString mask = QString::fromLatin1(c.mask);
        EXPECT_EQ(mask_edit_length(mask), c.length) << c.mask;
        EXPECT_EQ(mask_save_literals(mask), c.save) << c.mask;
        EXPECT_EQ(mask_blank_char(mask), QChar(c.blank)) << c.mask;
    }
    // Offsets into the mask count from 1: the backslash is 1, the escaped 0 is 2, > is 3, a is 4,
    // < is 5 and L is 6. Offset 7 is past the end.
    const QString m = QStringLiteral("\\0>a<L");
    EXPECT_EQ(mask_char_type(m, 1), mcDirective);
    EXPECT_EQ(mask_char_type(m, 2), mcLiteral);  // escaped
    EXPECT_EQ(mask_char_type(m, 4), mcMaskOpt);
    EXPECT_EQ(mask_char_type(m, 6), mcMask);
    EXPECT_EQ(mask_char_type(m, 7), mcNone);
    EXPECT_TRUE(mask_directives(m, 4) & mdUpperCase);
    EXPECT_TRUE(mask_directives(m, 6) & mdLowerCase);
    // The two case directives side by side cancel each other, so the letter keeps its case.
    EXPECT_FALSE(mask_directives(QStringLiteral("<>a"), 3) & (mdUpperCase | mdLowerCase));
    // Edit offsets passed in count from 0, so 1 is the a at mask offset 4 and 3 is past the end.
    // The reverse call below counts from 1 and returns 2 for the same letter.
    EXPECT_EQ(edit_to_mask_offset(m, 1), 4);
    EXPECT_EQ(edit_to_mask_offset(m, 3), -1);
    EXPECT_EQ(mask_to_edit_offset(m, 4), 2);
}

TEST(EditMask, CharactersByPositionKind) {
    // Positions here are edit positions from 0. The > is not counted, so the last L is 9, and 10
    // lies past the end and refuses everything.
    const QString mask = QStringLiteral("09#LlAaCc>L");
    struct Case {
        int pos;
        char16_t ch;
        bool ok;
    };
    const Case cases[] = {{0, u'5', true}, {0, u'x', false}, {2, u'-', true}, {2, u'x', false},
                          {3, u'x', true}, {3, u'1', false}, {5, u'1', true}, {5, u'-', false},
                          {7, u'-', true}, {8, u' ', true},  {9, u'q', true}, {10, u'1', false}};
    for (const Case& c : cases) {
        // A copy, because the function takes the character by reference and may change its case.
        QChar ch(c.ch);
        EXPECT_EQ(mask_accepts_char(mask, c.pos, ch), c.ok) << c.pos << char(c.ch);
    }
    QChar lower(u'q');
    ASSERT_TRUE(mask_accepts_char(mask, 9, lower));
    EXPECT_EQ(lower, QChar(u'Q'));
}

TEST(EditMask, ValuesLaidIntoMasksAndReadBack) {
    const QString saved = QStringLiteral("000-0000;1;_"), plain = QStringLiteral("000-0000;0");
    EXPECT_EQ(mask_format_text(plain, "1234567", u'_'), "123-4567");
    EXPECT_EQ(mask_format_text(plain, "12", u'_'), "12_-____");
    // The ! fills from the right: three digits in five positions leave the first two blank.
    EXPECT_EQ(mask_format_text(QStringLiteral("!000-00"), "123", u'_'), "__1-23");
    EXPECT_EQ(mask_pad_literals(saved, "12-45", u'_'), "12_-45__");
    // The hyphen in the value lines up with the one in the mask, so the surplus 45 before it is
    // dropped, as is the 99 at the end.
    EXPECT_EQ(mask_pad_literals(saved, "12345-678999", u'_'), "123-6789");
    EXPECT_EQ(mask_pad_literals(saved, "1 3-4567", u'_'), "1_3-4567");

    EXPECT_EQ(mask_text_value(saved, "123-4567"), "123-4567");
    EXPECT_EQ(mask_text_value(plain, "123-4567"), "1234567");
    // Without literals a blank inside the value becomes a space and trailing blanks are cut. With
    // literals, as below, the full length is kept.
    EXPECT_EQ(mask_text_value(plain, "12_-4___"), "12 4");
    EXPECT_EQ(mask_text_value(saved, "12_-____"), "12 -    ");
    // The value read from a saved mask goes back into the same edit text.
    EXPECT_EQ(mask_edit_text(saved, mask_text_value(saved, "12_-4___")), "12_-4___");
    EXPECT_EQ(mask_edit_text(plain, "7654321"), "765-4321");
    EXPECT_EQ(mask_edit_text(plain, QString()), "___-____");
}

TEST(EditMask, CheckFindsTheFirstIncompleteRequiredPosition) {
    const QString mask = QStringLiteral("000-9999;1;_");
    int pos = -1;
    // A 0 must be filled and a 9 may stay blank, so the last four positions do not count.
    EXPECT_TRUE(mask_check_text(mask, "123-____", false, pos));
    EXPECT_FALSE(mask_check_text(mask, "12_-____", false, pos));
    EXPECT_EQ(pos, 2);
    // The same text passes when the third argument is true.
    EXPECT_TRUE(mask_check_text(mask, "12_-____", true, pos));
    // A space fills a required digit no better than the blank character does.
    EXPECT_FALSE(mask_check_text(mask, "1 3-____", false, pos));
    EXPECT_EQ(pos, 1);
    EXPECT_TRUE(mask_check_text(QStringLiteral("CC"), "a ", false, pos));
}
