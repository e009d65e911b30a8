// Token strings, text helpers and byte-field converters: the field rules every stored list and
// packet payload is built on.
#include "core/token_strings.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <array>

namespace {

// Checks the text and byte helpers by feeding them small literal inputs and comparing results
// exactly, mostly from case tables whose loops name the failing input through SCOPED_TRACE. The
// token tests come first because the later list functions lean on the same splitting rules: plain
// splitting, the trimmed and quote-aware list form, and the form that ends in a delimiter. Two
// tests use seeded random input instead, one against a slow reference built on count_token and one
// against QString::indexOf. The byte-field tests fill buffers with marker bytes first, so a write
// outside the expected range shows up. Tests share nothing but this delimiter and the S helper, so
// their order does not matter.
const QChar bar = QLatin1Char('|');

// Decodes UTF-8, so Hangul literals arrive as characters and not as single bytes. Qt treats a null
// and an empty QString as equal, so S("") and QString() are interchangeable as expected values.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Fields are numbered from 1, and an n of zero, below zero or past the last field gives an empty
// string. Empty text has no fields at all, while a lone "|" has two empty ones.
TEST(TokenStrings, CountAndGetTokenCountEmptyFields) {
    struct Case {
        const char* text;
        int count;
        int n;
        const char* field;
    };
    // Quotes mean nothing to these two functions: "x|y"|z has two delimiters and so three fields,
    // the second being y followed by the quote. Blanks round a field are kept as well.
    const Case cases[] = {
        {"", 0, 1, ""},         {"a|b|", 3, 3, ""},
        {"a|b|", 3, 1, "a"},    {"a|b|", 3, 2, "b"},
        {"|", 2, 2, ""},        {"a", 1, 1, "a"},
        {"a||c", 3, 3, "c"},    {"a|b", 2, 4, ""},
        {" a |b", 2, 1, " a "}, {"\"x|y\"|z", 3, 2, "y\""},
        {"a|b", 2, 0, ""},      {"a|b", 2, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(count_tokens(S(c.text), bar), c.count);
        EXPECT_EQ(get_token(c.n, S(c.text), bar), S(c.field));
    }
}

// Field number 0 together with a list pointer asks for all entries at once. Here the text is
// trimmed first unless keep_blanks is set, so " a|b| " becomes "a|b|", and then one final
// delimiter is dropped, leaving a and b. "a||" still keeps one empty entry, because only one
// delimiter goes.
TEST(TokenStrings, ListFormTrimsDropsOneTrailingDelimiterAndHonoursQuotes) {
    struct Case {
        const char* text;
        bool keep_blanks;
        QStringList entries;
    };
    // A quoted entry may hold the delimiter, and a doubled quote inside it stands for one quote.
    // The closing quote ends the entry even without a delimiter, so "ab"cd gives ab and cd. An
    // opening quote that is never closed takes the rest of the text, delimiters included.
    const Case cases[] = {
        {"a|b|", false, {"a", "b"}},
        {" a|b| ", false, {"a", "b"}},
        {" a|b ", true, {" a", "b "}},
        {"a||", false, {"a", ""}},
        {"|", false, {}},
        {"   ", false, {}},
        {"\"x|y\"|b", false, {"x|y", "b"}},
        {"\"say \"\"hi\"\"\"|z", false, {"say \"hi\"", "z"}},
        {"\"ab\"cd|e", false, {"ab", "cd", "e"}},
        {"\"open|end", false, {"open|end"}},
        {"a|\"\"|c", false, {"a", "", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old entry must be gone afterwards: the call replaces the list's content and does not
        // append to it.
        QStringList list{QStringLiteral("stale")};
        EXPECT_EQ(get_token(0, S(c.text), bar, &list, c.keep_blanks), QString());
        EXPECT_EQ(list, c.entries);
    }
    // The raw splitting rule keeps the entry after a final delimiter.
    EXPECT_EQ(split_list(S("a|b|"), bar), (QStringList{"a", "b", ""}));
    // Empty text gives no entries, unlike QString::split, which would return one empty entry.
    EXPECT_EQ(split_list(QString(), bar), QStringList());
}

// A caller may reuse one list for many texts, so empty text must clear it too. An early return
// that skipped the clearing would leave a, b and c from the previous call.
TEST(TokenStrings, ListFormOfEmptyTextClearsAReusedList) {
    QStringList list;
    get_token(0, S("a|b|c"), bar, &list);
    ASSERT_EQ(list.size(), 3);
    get_token(0, QString(), bar, &list);
    EXPECT_TRUE(list.isEmpty());
}

// The list and the text hold different values on purpose, so the result tells which of them was
// read. Field 1 of a two-entry list comes from the list as x, not from the text as a.
TEST(TokenStrings, GetTokenReadsTheListOnlyWhenItHoldsMoreThanNEntries) {
    const QStringList list{"x", "y"};
    QStringList copy = list;
    EXPECT_EQ(get_token(1, S("a|b"), bar, &copy), S("x"));
    // Two entries are not more than two: field 2 comes from the text.
    EXPECT_EQ(get_token(2, S("a|b"), bar, &copy), S("b"));
    // With a field number above 0 the list is only a source and must come back unchanged.
    EXPECT_EQ(copy, list);
}

// Adding keeps whichever form the list already has: an empty list or one ending in the delimiter
// gets the token plus a delimiter, while "a" gets a delimiter first and ends without one.
TEST(TokenStrings, AddAndRemoveTokenKeepTheTrailingDelimiterForm) {
    EXPECT_EQ(add_token(QString(), S("x"), bar), S("x|"));
    EXPECT_EQ(add_token(S("a|"), S("x"), bar), S("a|x|"));
    EXPECT_EQ(add_token(S("a"), S("x"), bar), S("a|x"));
    // In place, token by token (an empty one among them).
    for (const auto& [start, built] : {std::pair{"", "x||y|"}, {"a|", "a|x||y|"}, {"a", "a|x|y|"}}) {
        QString list = S(start);
        // The empty token changes the form of a list that had no final delimiter: "a" becomes
        // "a|x", then "a|x|", and from there y is added with its delimiter, giving "a|x|y|".
        for (const char* t : {"x", "", "y"}) append_token(list, S(t), bar);
        EXPECT_EQ(list, S(built)) << start;
    }

    struct Case {
        const char* list;
        const char* token;
        const char* result;
    };
    // Only the first matching field goes, so "b|a|b|" keeps its last b, and fields match whole, so
    // ab and bc survive the removal of b. An empty token removes nothing. The list keeps its form,
    // with or without the final delimiter.
    const Case cases[] = {
        {"a|b|c|", "b", "a|c|"}, {"a|b|c", "b", "a|c"},   {"ab|b|", "b", "ab|"},
        {"a|bc|", "b", "a|bc|"}, {"b|a|b|", "b", "a|b|"}, {"b", "b", ""},
        {"b|", "b", ""},         {"", "b", ""},           {"a|b|", "", "a|b|"},
        {"a|b|c|", "c", "a|b|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " - " + c.token);
        EXPECT_EQ(remove_token(S(c.list), S(c.token), bar), S(c.result));
    }
}

// The comparison respects case, and trimming touches the ends of the whole text only. That is why
// the blank in "a |a" stays part of the first field and just one field matches.
TEST(TokenStrings, CountTokenAndTokenIndexCompareWholeFields) {
    EXPECT_EQ(count_token(S("a|b|a|"), S("a"), bar), 2);
    EXPECT_EQ(count_token(S("A|a"), S("a"), bar), 1);
    EXPECT_EQ(count_token(S("a |a"), S("a"), bar), 1);
    // Fields before the last come from the trimmed list, the last from the text itself.
    EXPECT_EQ(count_token(S(" a|a "), S("a"), bar), 1);
    EXPECT_EQ(count_token(S(" a|a"), S("a"), bar), 2);
    EXPECT_EQ(count_token(QString(), S("a"), bar), 0);
    EXPECT_EQ(count_token(S("ab|b"), S("a"), bar), 0);

    // Unlike count_token, the lookup ignores blanks round an inner field, so " b " matches b. The
    // result is the 1-based number of the first match, or -1; blank text gives -1 even when an
    // empty token is sought.
    EXPECT_EQ(token_index(S("a| b |c"), S("b"), bar), 2);
    EXPECT_EQ(token_index(S("a|b|b|"), S("b"), bar), 2);
    EXPECT_EQ(token_index(S("a|B"), S("b"), bar), -1);
    EXPECT_EQ(token_index(S("a|b"), S("x"), bar), -1);
    EXPECT_EQ(token_index(S(" \t "), S(""), bar), -1);
}

TEST(TokenStrings, KeepFirstTokensAndJoinLines) {
    // The shortened list loses its final delimiter, and a number larger than the field count keeps
    // all the fields.
    EXPECT_EQ(keep_first_tokens(S("a|b|c|"), 2, bar), S("a|b"));
    EXPECT_EQ(keep_first_tokens(S("a|b|c|"), 10, bar), S("a|b|c"));
    EXPECT_EQ(keep_first_tokens(S("a|b|c|"), 0, bar), QString());
    // Blank lines are skipped, and each line that is kept brings its own delimiter, so the result
    // is in the form that add_token extends.
    EXPECT_EQ(join_lines({"a", " ", "", "b"}, bar), S("a|b|"));
    EXPECT_EQ(join_lines({}, bar), QString());

    EXPECT_EQ(cut_last_delimiter(S("a|b|"), bar), S("a|b"));
    // One delimiter goes per call, so an empty last field survives the cut.
    EXPECT_EQ(cut_last_delimiter(S("a|b||"), bar), S("a|b|"));
    EXPECT_EQ(cut_last_delimiter(S("a|b"), bar), S("a|b"));
    EXPECT_EQ(cut_first_char(S("|a|"), bar), S("a|"));
    EXPECT_EQ(cut_first_char(S("a|"), bar), S("a|"));
}

// The limit of three counts entries before blank ones are dropped. That makes a final delimiter
// matter: "b|b" keeps both, while "b|b|" is reduced to one.
TEST(TokenStrings, SortUniqueTokensDropsRepeatsOnlyFromThreeEntriesOn) {
    struct Case {
        const char* text;
        const char* result;
    };
    // Sorting ignores case but repeats are found with case respected, so B and b both stay, in
    // their original order. Blanks, tabs and line breaks separate entries as well as the delimiter
    // does, and quotes hold "x y" together as one entry.
    const Case cases[] = {
        {"b|a|b", "a|b"},
        {"b|b", "b|b"},
        {"b|b|", "b"},  // the final delimiter adds a third (blank) entry
        {"c|B|a|b|a", "a|B|b|c"},
        {"b||a| |c", "a|b|c"},
        {"  b a\tc\r\n", "a|b|c"},
        {"\"x y\"|a|\"x y\"", "a|x y"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sort_unique_tokens(S(c.text), bar), S(c.result));
    }
}

// The result so far, checked with count_token as the rule states it: the set-based check
// must give the same text for any id list.
QString sort_unique_reference(const QString& text, QChar d) {
    // Plain splitting is enough here because the generated ids contain no quotes or blanks. The
    // empty entry after a final delimiter is kept, and it counts towards the limit of three below.
    QStringList entries = text.split(d);
    // The sort must be stable: ID1 and id1 compare as equal, and their order in the output has to
    // follow the input.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return ascii_compare_ci(a, b) < 0; });
    QString out;
    for (const QString& e : entries) {
        if (is_blank(e)) continue;
        // The count runs over the output built so far. For "b|b|" there are three entries; the
        // blank one is skipped, the first b gives "b|", and the second is found there and dropped,
        // so the final cut leaves "b".
        if (entries.size() >= 3 && count_token(out, e, d) != 0) continue;
        out += e + d;
    }
    return cut_last_delimiter(out, d);
}

TEST(TokenStrings, SortUniqueTokensMatchesTheCountingRuleOnRandomIdLists) {
    // A fixed seed gives the same lists on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    const std::array<QChar, 3> delimiters{bar, QLatin1Char(','), QLatin1Char(';')};
    for (int round = 0; round < 200; ++round) {
        const QChar d = delimiters[round % delimiters.size()];
        QStringList ids;
        // Between 0 and 7 ids are made, so lists below and above the limit of three both occur.
        const int n = rng.bounded(8);
        for (int i = 0; i < n; ++i) {
            // One id in six is empty on average and one in six is upper case. With only four
            // numbers to draw from, exact repeats and pairs differing only in case are frequent.
            const int kind = rng.bounded(6);
            ids << (kind == 0   ? QString()
                    : kind == 1 ? QStringLiteral("ID%1").arg(rng.bounded(4))
                                : QStringLiteral("id%1").arg(rng.bounded(4)));
        }
        QString text = ids.join(d);
        // A final delimiter adds an entry, which can lift a list of two ids over the limit and
        // change whether repeats are dropped.
        if (rng.bounded(2)) text += d;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(sort_unique_tokens(text, d), sort_unique_reference(text, d));
    }
}

// Items are split first, then each at its first equals sign, so "k=a=b" gives "a=b". An item with
// an empty value does not end the search: "a=,a=2" gives 2.
TEST(TokenStrings, FindKeyValue) {
    const QString comma = S(",");
    const QString eq = S("=");
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    // Keys are compared exactly, blanks and case included, so "a = 1" is found under "a " but not
    // under "a". Values lose their quotes and outer blanks. Quotes round a whole item protect a
    // comma inside it, as in "x=1,2".
    const Case cases[] = {
        {"a=1,b=\" x \",c=3", "b", "x"},
        {"a=,a=2", "a", "2"},
        {"a = 1", "a", ""},
        {"a = 1", "a ", "1"},
        {"A=1", "a", ""},
        {"x=1", "y", ""},
        {"  ", "a", ""},
        {"\"x=1,2\",y=3", "x", "1,2"},
        {"k=a=b", "k", "a=b"},
        {"k=\"", "k", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_key_value(S(c.text), S(c.key), comma, eq), S(c.value));
    }
    // With CR LF items the LF stays at the next item's front, where trimming removes it.
    EXPECT_EQ(find_key_value(S("k1=v1\r\nk2= v2 \r\n"), S("k2"), S("\r\n"), eq), S("v2"));
}

// Only the first field of a line is compared, so kim in the second field is not found. The index
// counts from 0, unlike token_index. A null delimiter compares the whole line, which then has no
// second field to return.
TEST(TokenStrings, LineLookupsIgnoreAsciiCase) {
    const QStringList lines{"Name|Kim|x", "id|7"};
    EXPECT_EQ(find_line_index(lines, S("ID"), bar), 1);
    EXPECT_EQ(find_line_index(lines, S("kim"), bar), -1);
    EXPECT_EQ(find_line_index({"abc", "Key"}, S("KEY"), QChar(0)), 1);
    EXPECT_EQ(find_line_index({}, S("KEY"), bar), -1);
    EXPECT_EQ(get_line_second_field(lines, S("NAME"), bar), S("Kim"));
    EXPECT_EQ(get_line_second_field(lines, S("none"), bar), QString());
    EXPECT_EQ(get_line_second_field(lines, S("Name|Kim|x"), QChar(0)), QString());
}

TEST(TextHelpers, HasUrlTriesMarkersInOrder) {
    struct Case {
        const char* text;
        int pos;
    };
    const Case cases[] = {
        {"see HTTP://x", 5}, {"http://www.x", 8}, {"YOUTU.BE/x", 1}, {"go bit.ly/x", 4},
        {"x https://a", 3},  {"plain text", 0},   {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(has_url(S(c.text)), c.pos);
    }
}

// is_number_text looks at the characters used, not at whether they form a valid number, so a
// backslash between digits passes. A blank or an empty text fails.
TEST(TextHelpers, NumberTests) {
    EXPECT_TRUE(is_number_text(S("1,234.5E-3")));
    EXPECT_TRUE(is_number_text(S("1\\2")));
    EXPECT_FALSE(is_number_text(S("")));
    EXPECT_FALSE(is_number_text(S("12a")));
    EXPECT_FALSE(is_number_text(S(" 1")));

    struct Case {
        const char* text;
        int value;
    };
    // Every kind of failure gives -1: a fraction, a thousands comma, empty text, or a value such
    // as 99999999999 that does not fit an int. A sign and leading zeros are accepted.
    const Case ints[] = {{"1.5", -1}, {"+12", 12}, {"-7", -7}, {"99999999999", -1},
                         {"abc", -1}, {"", -1},    {"007", 7}, {"1,0", -1}};
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_int_or_minus1(S(c.text)), c.value);
    }

    EXPECT_TRUE(is_all_digits(S("0123")));
    EXPECT_FALSE(is_all_digits(S("12 ")));
    EXPECT_FALSE(is_all_digits(S("")));
    EXPECT_TRUE(is_hex_text(S("09afAF")));
    EXPECT_FALSE(is_hex_text(S("0g")));
    EXPECT_FALSE(is_hex_text(S(" ")));

    // A 0 is put in front of whatever is kept, so text without any number characters still gives
    // "0". With the flag set only digits stay, and the sign, point and exponent letter are lost.
    EXPECT_EQ(keep_number_chars(S("a-1.5e3x"), false), S("0-1.5e3"));
    EXPECT_EQ(keep_number_chars(S("a-1.5e3x"), true), S("0153"));
    EXPECT_EQ(keep_number_chars(S("  "), false), S("0"));
    EXPECT_EQ(digits_of(S("010-1234-5678")), S("01012345678"));
    // The input holds 23 digits, and only the first 19 are kept.
    EXPECT_EQ(digits_only19(S("1234567890-1234567890-123")), S("1234567890123456789"));
    EXPECT_EQ(digits_only19(S(" ")), QString());
}

TEST(TextHelpers, PaddingSearchingAndAffixes) {
    EXPECT_EQ(repeat_text(S("ab"), 3), S("ababab"));
    EXPECT_EQ(repeat_text(S("ab"), 0), QString());
    EXPECT_EQ(repeat_text(S("ab"), -2), QString());
    // Cutting keeps the left part whatever the flag says; the flag only picks the side that is
    // padded, true being the left.
    EXPECT_EQ(pad_or_cut(S("abcdef"), 3, S("0"), true), S("abc"));
    EXPECT_EQ(pad_or_cut(S("7"), 3, S("0"), true), S("007"));
    EXPECT_EQ(pad_or_cut(S("7"), 3, S("0"), false), S("700"));

    // Positions count from 1, with 0 for not found, and an empty search text is never found.
    // pos_from also reports the position in the whole text, not the distance from its start.
    EXPECT_EQ(find_text_pos(S("b"), S("abcb")), 2);
    EXPECT_EQ(find_text_pos(S("x"), S("abc")), 0);
    EXPECT_EQ(find_text_pos(QString(), S("abc")), 0);
    EXPECT_EQ(pos_from(S("b"), S("abcb"), 3), 4);
    EXPECT_EQ(pos_from(S("b"), S("abcb"), 5), 0);
    EXPECT_EQ(text_after(S("key=val=x"), S("=")), S("val=x"));
    EXPECT_EQ(text_after(S("abc"), S("=")), S("abc"));

    // The helpers differ on blank input: surround_if_text returns nothing, while wrap_if_text and
    // append_if_text hand the blank text back.
    EXPECT_EQ(surround_if_text(S("x"), S("["), S("]")), S("[x]"));
    EXPECT_EQ(surround_if_text(S(" "), S("["), S("]")), QString());
    EXPECT_EQ(wrap_if_text(S("x"), S("("), S(")"), S(";")), S("(x);"));
    EXPECT_EQ(wrap_if_text(S(" "), S("("), S(")"), S(";")), S(" "));
    EXPECT_EQ(append_if_text(S("x"), S(":"), false, true), S("x:\r\n"));
    EXPECT_EQ(append_if_text(S("x"), S(">"), true, false), S(">x"));
    // An empty affix adds nothing, not even the line break that the last flag asks for.
    EXPECT_EQ(append_if_text(S("x"), QString(), true, true), S("x"));
    EXPECT_EQ(append_if_text(S(" "), S(":"), false, true), S(" "));
    EXPECT_EQ(join_nonblank(QString(), S("b"), S(", ")), S("b"));
    EXPECT_EQ(join_nonblank(S("a"), S("b"), S(", ")), S("a, b"));

    const QChar slash = QLatin1Char('/');
    EXPECT_EQ(ensure_prefix(S("a"), slash), S("/a"));
    EXPECT_EQ(ensure_prefix(S("/a"), slash), S("/a"));
    // Empty text gets the prefix but not the suffix, so ensure_prefix and ensure_suffix are not
    // mirror images.
    EXPECT_EQ(ensure_prefix(QString(), slash), S("/"));
    EXPECT_EQ(ensure_suffix(S("a"), slash), S("a/"));
    EXPECT_EQ(ensure_suffix(S("a/"), slash), S("a/"));
    EXPECT_EQ(ensure_suffix(QString(), slash), QString());
    EXPECT_EQ(cut_last_char(S("a/"), slash), S("a"));
    EXPECT_EQ(cut_last_char(S("a"), slash), S("a"));

    // Trimming takes control characters such as \x07 as well as whitespace, and is_blank treats
    // \x14 the same way.
    EXPECT_EQ(trim_text(S("\t\r\n x y \x07")), S("x y"));
    EXPECT_TRUE(is_blank(S(" \x14\r\n")));
    EXPECT_FALSE(is_blank(S(" .")));
    // Letters outside ASCII stay as they are.
    EXPECT_EQ(ascii_upper(S("abc\u00e9")), S("ABC\u00e9"));
    EXPECT_EQ(ascii_compare_ci(S("abc"), S("ABD")), -1);
    EXPECT_TRUE(ascii_equal_ci(S("Key"), S("kEY")));
}

TEST(TextHelpers, CuttingWordsMarkersAndBreaks) {
    // The word is cut out together with the blank after it, so the returned part and what is left
    // always add up to the old text. Without a blank the whole text is taken.
    QString text = S("hello big world");
    EXPECT_EQ(cut_first_word(text), S("hello "));
    EXPECT_EQ(text, S("big world"));
    text = S("single");
    EXPECT_EQ(cut_first_word(text), S("single"));
    EXPECT_EQ(text, QString());

    text = S("abc::rest");
    int pos = -1;
    EXPECT_EQ(cut_through_marker(text, S("::"), &pos), S("::"));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(text, S("rest"));
    text = S("abc");
    // A missing marker still uses up the text: it is emptied and the position set to 0, so a
    // caller that needs the text must keep a copy.
    EXPECT_EQ(cut_through_marker(text, S("::"), &pos), QString());
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(text, QString());

    // The result is the last break position within the limit, counted from 1. The comma is at 3
    // and the blank at 6; the blank counts only when the flag is set. A limit of 2 ends before
    // both and gives 0.
    EXPECT_EQ(find_break_pos(S("ab,cd ef"), 8, S(","), false), 3);
    EXPECT_EQ(find_break_pos(S("ab,cd ef"), 8, S(","), true), 6);
    EXPECT_EQ(find_break_pos(S("ab,cd ef"), 2, S(","), true), 0);
    EXPECT_EQ(find_break_pos(S("ab,"), 99, S(","), false), 3);

    // Ten characters are kept, as many as the second argument has, with two dots between them. An
    // extension is kept whole with the two characters before it, leaving four at the front;
    // without one, eight stay at the front and two at the end.
    EXPECT_EQ(shorten_middle(S("abcdefghijklmnop.txt"), S("1234567890")), S("abcd..op.txt"));
    EXPECT_EQ(shorten_middle(S("abcdefghijklmnopqrst"), S("1234567890")), S("abcdefgh..st"));
    EXPECT_EQ(shorten_middle(S("short.txt"), S("1234567890")), S("short.txt"));
}

// Five different characters and patterns of one to four make near misses and repeated prefixes
// frequent, which is where a skipping search could jump too far. The Hangul letters check that
// skips also work for code units beyond the Latin range.
TEST(TextHelpers, FindTextBmhAgreesWithPlainSearch) {
    QRandomGenerator rng(11);
    const QString alphabet = S("ab\uD55C\uAE00 ");
    auto random_text = [&](int len) {
        QString t;
        for (int i = 0; i < len; ++i) t += alphabet[rng.bounded(int(alphabet.size()))];
        return t;
    };
    for (int round = 0; round < 500; ++round) {
        const QString text = random_text(rng.bounded(40));
        // The length starts at 1, so the empty pattern has its own check below. The pattern can be
        // longer than the text.
        const QString pattern = random_text(1 + rng.bounded(4));
        SCOPED_TRACE((pattern + S(" in ") + text).toStdString());
        EXPECT_EQ(find_text_bmh(pattern, text, int(text.size()), false), text.indexOf(pattern));
    }
    EXPECT_EQ(find_text_bmh(QString(), S("abc"), 3, false), 0);
    // Positions here count from 0, with -1 for no match. The whole-word flag passes over the match
    // at 3 inside concatenate and goes on to the separate word at 12.
    EXPECT_EQ(find_text_bmh(S("cat"), S("concatenate cat"), 15, false), 3);
    EXPECT_EQ(find_text_bmh(S("cat"), S("concatenate cat"), 15, true), 12);
    EXPECT_EQ(find_text_bmh(S("cat"), S("cat."), 4, true), 0);
    EXPECT_EQ(find_text_bmh(S("cat"), S("cats"), 4, true), -1);
    // Only the first text_length code units are searched; a larger length is clamped.
    EXPECT_EQ(find_text_bmh(S("cat"), S("a cat"), 4, false), -1);
    EXPECT_EQ(find_text_bmh(S("cat"), S("a cat"), 99, false), 2);
    // The end of the searched range ends the word, whatever follows it.
    EXPECT_EQ(find_text_bmh(S("cat"), S("a cats"), 5, true), 2);
}

TEST(TextHelpers, FindBlockWord) {
    // The entry is returned in the block list's spelling, not the text's: "World" is matched but
    // "world" comes back. The blank before the entry is ignored.
    EXPECT_EQ(find_block_word(S("Hello World"), S("foo, world"), false), S("world"));
    EXPECT_EQ(find_block_word(S("Hello World"), S("foo,bar"), false), QString());
    EXPECT_EQ(find_block_word(S("a BIG DEAL"), S("\"big deal\",x"), false), S("big deal"));
    EXPECT_EQ(find_block_word(S("concatenate"), S("cat"), true), QString());
    EXPECT_EQ(find_block_word(S("concatenate"), S("cat"), false), S("cat"));
    // An empty entry does not end the search.
    EXPECT_EQ(find_block_word(S("say hello"), S("x,,hello"), false), S("hello"));
    EXPECT_EQ(find_block_word(QString(), S("x"), false), QString());
}

TEST(TextHelpers, GetAttributeValue) {
    const QString tag = S("meta name=\"description\" property='og:title' content=\"Hello world\"");
    EXPECT_EQ(get_attribute_value(tag, S("content")), S("Hello world"));
    EXPECT_EQ(get_attribute_value(tag, S("PROPERTY")), S("og:title"));
    EXPECT_EQ(get_attribute_value(tag, S("name")), S("description"));
    // A name the tag lacks does not give an empty result here; the first attribute's value comes
    // back. tag_attribute_value returns empty text in that case.
    EXPECT_EQ(get_attribute_value(tag, S("missing")), S("description"));
    EXPECT_EQ(get_attribute_value(S("  "), S("name")), QString());
    EXPECT_EQ(get_attribute_value(S("img src=a.png alt=x"), S("alt")), S("x"));
}

TEST(TextHelpers, TagAttributeValue) {
    const QString tag =
        S("meta name=\"description\" PROPERTY = 'og:title' content=\" Hello  world \"");
    // Only the outer blanks of a quoted value are trimmed; the double blank inside it stays.
    EXPECT_EQ(tag_attribute_value(tag, S("content")), S("Hello  world"));
    EXPECT_EQ(tag_attribute_value(tag, S("property")), S("og:title"));
    EXPECT_EQ(tag_attribute_value(tag, S("missing")), QString());  // absent: empty
    EXPECT_EQ(tag_attribute_value(S("img src=a.png alt=x"), S("SRC")), S("a.png"));
    // An attribute without a value is passed over, and a quote that is never closed takes the rest
    // of the tag.
    EXPECT_EQ(tag_attribute_value(S("img checked src=\"b c.png"), S("src")), S("b c.png"));
    EXPECT_EQ(tag_attribute_value(S("  "), S("name")), QString());
}

// ---- Byte fields ----------------------------------------------------------------------------

TEST(ByteFields, Utf8CutNeverEndsInsideACharacter) {
    // The limit is in bytes, not characters. In the 7-byte sample the second syllable starts at
    // byte 4, so a limit of 6 falls inside it and the result is 4 bytes long. If even the first
    // character does not fit, nothing is returned.
    const struct {
        const char* text;
        int max;
        QByteArray want;
    } cases[] = {
        {"abc", 5, "abc"},                                              // short enough: whole
        {"abcdef", 4, "abcd"},                                          // ASCII: at max
        {"a\xed\x95\x9c\xea\xb8\x80", 7, "a\xed\x95\x9c\xea\xb8\x80"},  // exactly max
        {"a\xed\x95\x9c\xea\xb8\x80", 6, "a\xed\x95\x9c"},  // back to the start of the cut one
        {"a\xed\x95\x9c", 2, "a"},
        {"\xf0\x9f\x98\x80x", 3, ""},  // a four-byte character wider than max
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8_cut(S(c.text), c.max), c.want);
    }
}

TEST(ByteFields, PutFixedFieldWritesOneNulAndStaysInsideItsSpan) {
    std::array<char, 8> buf;
    // The marker value differs from both the text and the NUL, so bytes the call should leave
    // alone can be recognised.
    buf.fill('\xff');
    // The NUL comes on top of the maximum: a full field of 3 touches 4 bytes, although the
    // returned length is 3. A field packed directly behind it has to be written afterwards, or its
    // first byte is overwritten.
    EXPECT_EQ(put_fixed_field(std::span<char>(buf), QByteArrayView("abcdef"), 3), 3);
    EXPECT_EQ(QByteArray(buf.data(), 5), QByteArray("abc\0\xff", 5));

    buf.fill('\xff');
    EXPECT_EQ(put_fixed_field(std::span<char>(buf), QByteArrayView("ab"), 3), 2);
    EXPECT_EQ(QByteArray(buf.data(), 4), QByteArray("ab\0\xff", 4));

    // A span narrower than the field: cut to the span, no NUL written past it.
    buf.fill('\xff');
    EXPECT_EQ(put_fixed_field(std::span<char>(buf).first(2), QByteArrayView("abcdef"), 3), 2);
    EXPECT_EQ(QByteArray(buf.data(), 3), QByteArray("ab\xff"));

    // Into a byte array at an offset: the array never grows.
    QByteArray packet(6, '\x01');
    // Only two bytes are left after offset 4, so xy is written without a NUL. An offset at the end
    // of the array or below zero writes nothing and returns 0.
    EXPECT_EQ(put_fixed_field(packet, 4, QByteArrayView("xyz"), 3), 2);
    EXPECT_EQ(packet, QByteArray("\x01\x01\x01\x01xy"));
    EXPECT_EQ(put_fixed_field(packet, 6, QByteArrayView("xyz"), 3), 0);
    EXPECT_EQ(put_fixed_field(packet, -1, QByteArrayView("xyz"), 3), 0);
    EXPECT_EQ(packet.size(), 6);
    EXPECT_EQ(put_fixed_field(packet, 0, QByteArrayView("q"), 10), 1);
    // One NUL follows the text and the rest of the field is not cleared, so older bytes remain
    // behind it.
    EXPECT_EQ(packet, QByteArray("q\0\x01\x01xy", 6));

    buf.fill('\xff');
    // There is no separate maximum here, so the span alone limits the text, and the NUL is written
    // only if room is left.
    EXPECT_EQ(put_ansi_text(std::span<char>(buf), QByteArrayView("hello")), 5);
    EXPECT_EQ(QByteArray(buf.data(), 7), QByteArray("hello\0\xff", 7));
    buf.fill('\xff');
    EXPECT_EQ(put_ansi_text(std::span<char>(buf).first(3), QByteArrayView("hello")), 3);
    EXPECT_EQ(QByteArray(buf.data(), 4), QByteArray("hel\xff"));
}

TEST(ByteFields, GetFixedFieldCountModesAndDecoding) {
    const QByteArray buf("ab\0 cd \0zz", 10);
    struct Case {
        int offset;
        int count;
        bool utf8;
        const char* text;
    };
    // A positive count stops at the first NUL or the end of the buffer, whichever comes first, and
    // the UTF-8 form also trims blanks. A count of 0 gives nothing. With -1 reading starts at the
    // front of the buffer whatever the offset, which then acts as a length: offset 1 gives a, not
    // b.
    const Case cases[] = {
        {3, 10, false, " cd "}, {3, 10, true, "cd"},  {3, 2, false, " c"}, {0, 0, false, ""},
        {3, 0, true, ""},       {0, -1, false, "ab"}, {1, -1, false, "a"}, {8, 5, false, "zz"},
        {10, 5, false, ""},     {-2, 5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.count));
        EXPECT_EQ(get_fixed_field(buf, c.offset, c.count, c.utf8), S(c.text));
    }
    // UTF-8 and ANSI (CP949) bytes of one Hangul syllable.
    EXPECT_EQ(get_fixed_field(QByteArray("\xed\x95\x9c\0", 4), 0, 4, true), S("\uD55C"));
    EXPECT_EQ(get_fixed_field(QByteArray("\xc7\xd1\0", 3), 0, 3, false), S("\uD55C"));
}

TEST(ByteFields, AnsiAndUtf8BufferReaders) {
    const QByteArray buf("id01\0rest", 9);
    EXPECT_EQ(ansi_from_buffer(buf), QByteArray("id01"));
    EXPECT_EQ(ansi_from_buffer(QByteArray("no nul")), QByteArray("no nul"));
    // A count of 0 reads from the front of the buffer, not from the offset, and stops at the NUL.
    // Larger counts read from the offset and are cut at the buffer's end.
    EXPECT_EQ(ansi_field_copy(buf, 5, 0), QByteArray("id01"));
    EXPECT_EQ(ansi_field_copy(buf, 5, 3), QByteArray("res"));
    EXPECT_EQ(ansi_field_copy(buf, 5, 99), QByteArray("rest"));
    EXPECT_EQ(ansi_field_copy(buf, 42, 3), QByteArray());

    QByteArray source("copy\0x", 6);
    const QByteArray copy = ansi_copy_of_buffer(source);
    // Changing the source after the call shows that the result holds its own bytes.
    source[0] = 'X';
    EXPECT_EQ(copy, QByteArray("copy"));

    // Outer blanks are kept here, while get_fixed_field trims them in its UTF-8 form.
    EXPECT_EQ(utf8_from_buffer(QByteArray(" \xed\x95\x9c \0z", 7)), S(" \uD55C "));
}

}  // namespace
