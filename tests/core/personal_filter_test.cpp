// Personal-data filter, password rules and the Korean syllable split.
#include "core/personal_filter.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

using H = TNY_hanguel_splite;

}  // namespace

TEST(PersonalFilter, ResidentNumbers) {
    EXPECT_TRUE(resident_number_check(QStringLiteral("900101-1234568")));
    EXPECT_TRUE(resident_number_check(QStringLiteral("9001015234561")));  // foreign resident
    EXPECT_FALSE(resident_number_check(QStringLiteral("900101-1234567")));
    EXPECT_FALSE(resident_number_check(QStringLiteral("900101-123456")));  // 12 digits

    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"주민번호 900101-1234568 입니다", true},
        {"9001011234568", true},
        {"900101 - 1234568", true},
        {"900101.1234568", true},
        {"900101*=1234568", true},
        {"900101-1234567", false},                      // bad check digit
        {"900101-1234567 그리고 9001015234561", true},  // a later match passes
        {"900101/1234568", false},                      // not a separator
        {"90010-11234568", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contains_resident_number(u8(c.text)), c.found);
    }
}

TEST(PersonalFilter, CardNumbers) {
    EXPECT_TRUE(card_number_check(QStringLiteral("4211111111111110")));  // check digit 0
    EXPECT_TRUE(card_number_check(QStringLiteral("4111 1111 1111 1111")));
    EXPECT_FALSE(card_number_check(QStringLiteral("4111 1111 1111 1112")));
    EXPECT_FALSE(card_number_check(QStringLiteral("411111111111111")));  // 15 digits

    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"카드 4211-1111-1111-1110 결제", true}, {"4111111111111111", true},
        {"4111 1111_1111,1111", true},           {"4111 1111 1111 1112", false},
        {"4111.1111.1111.1111", false},  // '.' is no card separator
        {"411 1111 1111 1111", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contains_card_number(u8(c.text)), c.found);
    }
}

TEST(PersonalFilter, PasswordRules) {
    TNY_password_rules all;
    all.upper = all.lower = all.number = all.special = all.length = true;
    TNY_password_rules run3;
    run3.side_len = 3;
    TNY_password_rules special;
    special.special = true;
    TNY_password_rules lower_upper;
    lower_upper.lower = lower_upper.upper = true;

    constexpr int none = -1, fail_no_flag = -2;
    const struct {
        const char* password;
        int min;
        TNY_password_rules rules;
        int result;  // none: passes; fail_no_flag; else the one flag set
    } cases[] = {
        {"Abcdef1!", 8, all, none},
        {"Abc1!", 8, all, pwf_too_short},
        {"ABCDEF1!", 8, all, pwf_no_lower},
        {"abcdef1!", 8, all, pwf_no_upper},
        {"Abcdefg!", 8, all, pwf_no_digit},
        {"Abcdefg1", 8, all, pwf_no_special},
        {"ABC1", 0, lower_upper, pwf_no_lower},  // lower case is tested first
        {"abc", 0, lower_upper, pwf_no_upper},
        {"abc?", 0, special, pwf_no_special},  // '?' is not one of the eight
        {"ab%c", 0, special, none},
        {"x9qwe", 0, run3, pwf_keyboard_run},
        {"x9ewq", 0, run3, none},  // not in row order
        {"a890-b", 0, run3, pwf_keyboard_run},
        {"zm,.k", 0, run3, pwf_keyboard_run},
        {"!@a", 0, run3, none},
        {"qw", 0, run3, fail_no_flag},  // shorter than the run length
        {"", 0, TNY_password_rules{}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        TNY_password_flags flags{};
        const bool ok =
            check_password_rules(QString::fromLatin1(c.password), c.min, c.rules, flags);
        EXPECT_EQ(ok, c.result == none);
        for (int f = 0; f < 6; ++f) EXPECT_EQ(flags[size_t(f)], f == c.result) << "flag " << f;
    }
}

TEST(HangulSplit, SplitsAndMergesEverySyllable) {
    QChar i, v, f;
    ASSERT_TRUE(H::Detail_SplitJaMo(u8("김").at(0), i, v, f));
    EXPECT_EQ(QString(i) + v + f, u8("ㄱㅣㅁ"));
    ASSERT_TRUE(H::Detail_SplitJaMo(u8("가").at(0), i, v, f));
    EXPECT_EQ(QString(i) + v, u8("ㄱㅏ"));
    EXPECT_TRUE(H::Null_check(f));
    ASSERT_TRUE(H::Detail_SplitJaMo(QChar(0xD7A3), i, v, f));  // 힣
    EXPECT_EQ(QString(i) + v + f, u8("ㅎㅣㅎ"));

    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) {
        ASSERT_TRUE(H::Detail_SplitJaMo(QChar(c), i, v, f));
        ASSERT_EQ(H::MergeJaMo(v, i, f), QChar(c)) << int(c);
    }
    // Nothing outside the syllable block decomposes, and the outputs stay as they were.
    for (char16_t c : {u'A', char16_t(0x3131), char16_t(0xABFF), char16_t(0xD7A4), char16_t(0xDA0C),
                       char16_t(0xFFFF)}) {
        QChar a(u'x'), b(u'y'), d(u'z');
        EXPECT_FALSE(H::Detail_SplitJaMo(QChar(c), a, b, d)) << int(c);
        EXPECT_EQ(QString(a) + b + d, "xyz");
    }
    EXPECT_EQ(H::MergeJaMo(QChar(u'a'), QChar(u'b'), QChar(u'c')), QChar(0));

    bool no_complete = false;
    EXPECT_EQ(H::SplitJaMo(QString(), no_complete), QString());
    EXPECT_TRUE(no_complete);
    EXPECT_EQ(H::SplitJaMo(u8("김a철"), no_complete), u8("김철"));
    EXPECT_TRUE(no_complete);
    EXPECT_EQ(H::SplitJaMo(u8("김中"), no_complete), u8("김"));
    EXPECT_TRUE(no_complete);
    // A lone consonant can be searched for; a text that ends in an emoji cannot.
    for (const char* text : {"ㄱ", "김ㄱ", "kim", "김é"}) {
        no_complete = false;
        (void)H::SplitJaMo(u8(text), no_complete);
        EXPECT_TRUE(no_complete) << text;
    }
    (void)H::SplitJaMo(u8("김😀"), no_complete);
    EXPECT_FALSE(no_complete);
    (void)H::SplitJaMo(QString(QChar(0xDA0D)), no_complete);
    EXPECT_FALSE(no_complete);

    EXPECT_TRUE(H::Null_check(QChar(0)));
    EXPECT_TRUE(H::Null_check(QChar(u'\t')));
    EXPECT_FALSE(H::Null_check(u8("ㄱ").at(0)));
}

TEST(HangulSplit, InitialConsonantSearch) {
    const struct {
        const char *name, *initial;
        bool match;
    } cases[] = {
        {"김철수", "ㄱ", true},  {"김철수", "ㅊ", true}, {"김철수", "ㅅ", true},
        {"김철수", "ㅂ", false}, {"Kim", "ㄱ", false},   {"Kim 김", "ㄱ", true},
        {"김 (A)", "ㄱ", true},  {"김😀", "ㄱ", false},   {"😀김", "ㄱ", true},
        {"", "ㄱ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.initial);
        EXPECT_EQ(H::Name_SplitJaMo(u8(c.name), u8(c.initial).at(0)), c.match);
    }
}

TEST(HangulSplit, PartlyTypedNames) {
    const struct {
        const char *name, *typed;
        bool match;
    } cases[] = {
        {"김철", "김ㅊ", true},    {"김철", "김철", true},  {"김철", "김처", true},
        {"김철", "ㄱㅊ", true},    {"김철", "기철", false}, {"김철", "김청", false},
        {"김철", "김초", false},   {"가나", "각나", false}, {"김철", "김", false},
        {"김철", "김철수", false}, {"AB", "AB", true},      {"AB", "Ab", false},
        {"A김", "가김", false},    {"김", " ", false},      {"", "", false},
        {"김a", "ㄱa", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
        EXPECT_EQ(H::Check_SplitJaMo(u8(c.name), u8(c.typed)), c.match);
    }
}

TEST(HangulSplit, HangulPresenceAndFinishedSyllables) {
    EXPECT_EQ(H::MergeJaMo(u8("ㅏ").at(0), u8("ㅎ").at(0), u8("ㄴ").at(0)), u8("한").at(0));
    QChar i, v, f;
    ASSERT_TRUE(H::Detail_SplitJaMo(u8("각").at(0), i, v, f));
    EXPECT_EQ(QString(i) + v + f, u8("ㄱㅏㄱ"));

    const struct {
        const char* text;
        bool hangul, completed;
    } cases[] = {
        {"", false, false},
        {"abc", false, false},
        {"ab가", true, true},
        {"가b", true, false},
        {"ㄱ", true, false},
        {"\xE1\x84\x80", true, false},
        {"\xEE\xA0\x80", false, false},
        {"\xEF\xBE\xA1", true, false},
        {"漢字", false, false},
        {"@김", true, true},
        {"\xED\x9E\x9F", true, true},
        {"\xED\x9E\xA3", true, false},
        {"😀", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(H::IsHangul(u8(c.text)), c.hangul);
        EXPECT_EQ(H::IsHangulCompleted(u8(c.text)), c.completed);
    }
}
