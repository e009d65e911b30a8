// Common text helpers: dial strings and phone formats, colour texts, language codes, UTF-8
// display widths, size texts and the small values.
#include "core/common_helpers_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonText, PhoneFormats) {
    // Punctuation is dropped before grouping, but a leading plus stays. 02 is a two-digit area
    // code; the other ten-digit number splits 3-3-4, the eleven-digit one 3-4-4, and eight digits
    // split 4-4.
    const struct {
        const char* number;
        const char* expected;
    } cases[] = {
        {"0212345678", "02-1234-5678"},
        {"01012345678", "010-1234-5678"},
        {"0311234567", "031-123-4567"},
        {"12345678", "1234-5678"},
        {"1234", "1234"},
        {"12", "12"},
        {"(02) 1234-5678", "02-1234-5678"},
        {"+821012345678", "+8210-1234-5678"},
        {"", ""},
    };
    for (const auto& t : cases)
        EXPECT_EQ(format_phone_number({}, t.number), t.expected) << t.number;
    // With "all" the number comes back as given, and with "#" so does a number that begins with
    // it.
    EXPECT_EQ(format_phone_number("all", "0212345678"), "0212345678");
    EXPECT_EQ(format_phone_number("#", "#1234567"), "#1234567");
    // The prefix is removed only when an area code follows.
    EXPECT_EQ(format_phone_number({}, "90212345678", "9"), "02-1234-5678");
    // The digit after the 9 is 1 and not 0, so the 9 stays and is grouped as part of the number.
    EXPECT_EQ(format_phone_number({}, "91212345678", "9"), "912-1234-5678");
}

TEST(CommonText, PhoneFormatBlocks) {
    // The last argument lists leading blocks, and one that matches sets the length of the group:
    // 1588 takes four digits.
    EXPECT_EQ(format_phone_number({}, "15881234", {}, false, {"1588"}), "1588-1234");
    // A dollar sign drops the block from the result while the fourth argument is false. With true
    // the digits stay, and $021 gives a middle group of three.
    EXPECT_EQ(format_phone_number({}, "0212345678", {}, false, {"$02"}), "12345678");
    EXPECT_EQ(format_phone_number({}, "0212345678", {}, true, {"$021"}), "02-123-45678");
    // The number does not start with 7, so the second block decides, and its four digits give a
    // middle group of four.
    EXPECT_EQ(format_phone_number({}, "02123456789", {}, false, {"7", "0212"}), "02-1234-56789");
    // A block as long as the number never repeats digits.
    EXPECT_EQ(format_phone_number({}, "12345678", {}, false, {"12345678"}), "1234-5678");
}

TEST(CommonText, DialCharsAndPrefix) {
    EXPECT_TRUE(is_dial_text("+82-10*#"));
    EXPECT_FALSE(is_dial_text("  "));
    EXPECT_FALSE(is_dial_text("12a"));
    // The plus and the hyphen survive only with true; spaces and brackets go either way.
    EXPECT_EQ(keep_dial_chars("+82 (10) 1-2#*"), "821012#*");
    EXPECT_EQ(keep_dial_chars("+82 (10) 1-2", true), "+82101-2");
    // Without the flag, a zero after the prefix is not enough: 9091234567 and 902123 both keep
    // their 9. With it the prefix goes whatever follows, but a number starting with another digit
    // is left alone.
    const struct {
        const char* number;
        bool always;
        const char* expected;
    } cases[] = {{"90212345678", false, "0212345678"}, {"91212345678", false, "91212345678"},
                 {"9091234567", false, "9091234567"},  {"91212345678", true, "1212345678"},
                 {"902123", false, "902123"},          {"80212345678", true, "80212345678"}};
    for (const auto& t : cases)
        EXPECT_EQ(strip_dial_prefix(t.number, "9", t.always), t.expected) << t.number;
    EXPECT_EQ(format_local_phone("810212345678", "81"), "02-1234-5678");
}

TEST(CommonText, Colours) {
    // Colours are numbers with blue in the high byte and red in the low one, so 0x0000FF is red.
    EXPECT_EQ(contrast_text_color(0x000000), 0xFFFFFF);
    EXPECT_EQ(contrast_text_color(0xFFFFFF), 0x000000);
    EXPECT_EQ(contrast_text_color(0x0000FF), 0xFFFFFF);  // red: luma 76
    // The byte order is reversed and a zero byte put in front: 1A 2B 3C becomes 00 3C 2B 1A. A
    // text already in the dollar form passes through, a bad hex digit gives black, and a text with
    // neither sign gives an empty result.
    EXPECT_EQ(html_color_to_bgr_text("#1A2B3C"), "$003C2B1A");
    EXPECT_EQ(html_color_to_bgr_text("$00FFEE"), "$00FFEE");
    EXPECT_EQ(html_color_to_bgr_text("#12G456"), "$00000000");
    EXPECT_EQ(html_color_to_bgr_text("red"), "");
    EXPECT_EQ(color_to_html(0x3C2B1A), "#1A2B3C");
    // All sixteen values of four bits survive the round trip. The next check fixes the order,
    // lowest bit first: 5 has bits 0 and 2 set, so the first and third letters are T.
    for (int f = 0; f < 16; ++f) EXPECT_EQ(tf_to_flags(flags_to_tf(f)), f);
    EXPECT_EQ(flags_to_tf(5), "TFTF");
}

TEST(CommonText, Languages) {
    EXPECT_EQ(language_code("Korean"), "ko");
    EXPECT_EQ(language_code("vietnamese"), "vi");
    EXPECT_EQ(language_code("Klingon"), "");
    // With true the result is the language name in lower case, not its code.
    EXPECT_EQ(language_code("Korean", true), "korean");
    EXPECT_EQ(language_index("japanese"), "3");
    // The index is returned as text, and "0" means an unknown language.
    EXPECT_EQ(language_index("Klingon"), "0");
}

TEST(CommonText, Utf8Widths) {
    // Widths count display columns, not bytes: a Hangul syllable takes three bytes in UTF-8 but
    // two columns.
    EXPECT_EQ(utf8_display_len(QString::fromUtf8("한글")), 4);
    EXPECT_EQ(utf8_display_len(QString::fromUtf8("aé한")), 4);
    // A malformed sequence ends the count.
    EXPECT_EQ(utf8_display_len(QByteArray("ab\xE0\x80zz")), 2);
    // The widths are 1, 2 and 2. A limit of 4 would split the last syllable, so it is left out
    // whole; a limit of 2 leaves room for the "a" only.
    EXPECT_EQ(utf8_left(QString::fromUtf8("a한글"), 4), QString::fromUtf8("a한"));
    EXPECT_EQ(utf8_left(QString::fromUtf8("a한글"), 3), QString::fromUtf8("a한"));
    EXPECT_EQ(utf8_left(QString::fromUtf8("a한글"), 2), "a");
    EXPECT_EQ(utf8_left(QString::fromUtf8("aé한"), 3, true), QString::fromUtf8("aé"));
    EXPECT_EQ(utf8_left(QString::fromUtf8("abc"), 0), "");
}

TEST(CommonText, SizesAndSmallValues) {
    // Exactly 1024 is still shown in bytes; one more switches to KB.
    EXPECT_EQ(size_text(1024), "1,024 Bytes");
    EXPECT_EQ(size_text(1025), "1 KB");
    // Megabytes are rounded to the nearest: about 3.57 gives 4, and 1536000 bytes, about 1.46,
    // gives 1.
    EXPECT_EQ(size_text(3 * 1048576 + 600000), "4 MB");
    EXPECT_EQ(size_text(1536000), "1 MB");
    EXPECT_EQ(size_text(0), "0 Bytes");
    // Doubling the font size explains only this case: 14 gives 30 and not 28, and 9 gives 20 and
    // not 18.
    EXPECT_EQ(emoticon_size_for_font(13, 30), 26);
    EXPECT_EQ(emoticon_size_for_font(14, 30), 30);
    EXPECT_EQ(emoticon_size_for_font(9, 30), 20);
    EXPECT_EQ(emoticon_font_size(-1), 10);
    EXPECT_EQ(emoticon_font_size(13), 10);
    EXPECT_EQ(whole_real_to_int(42.0), 42);
    // A number with a fraction gives 0; it is not rounded.
    EXPECT_EQ(whole_real_to_int(42.5), 0);
    EXPECT_EQ(zero_line_stamp(), "0000000000000000");
    EXPECT_EQ(stamp_to_minute_text("20240102030405"), "2024-01-02 03:04");
    EXPECT_EQ(stamp_to_minute_text(" "), "");
    // The first occurrence of each token keeps its place, and empty tokens are dropped.
    EXPECT_EQ(unique_tokens("b,,a,b,c,a", ","), "b,a,c");
    EXPECT_EQ(add_own_id_to_list("a|b|", "me"), "me|a|b|");
    EXPECT_EQ(add_own_id_to_list("a|me|", "me"), "a|me|");
    EXPECT_EQ(remove_chars(QString::fromUtf8("a-b_c한"), "-_"), QString::fromUtf8("abc한"));
    // Overlapping matches count, at 0, 1 and 2. Counting from index 2 leaves one.
    EXPECT_EQ(count_substring("aaaa", "aa"), 3);
    EXPECT_EQ(count_substring("aaaa", "aa", 2), 1);
    EXPECT_EQ(file_filter_text(".png", "PNG Files", "rest"), "png png files (*.png)|*.png|rest");
    // The filler shows which bytes were touched: copying two adds no terminator, and a null source
    // leaves three zeros with the fourth byte untouched.
    char buf[4] = {'x', 'x', 'x', 'x'};
    zero_and_copy(buf, "ab", 2);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("abxx"));
    zero_and_copy(buf, nullptr, 3);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("\0\0\0x", 4));
}

// The quick containment agrees with QString's own over texts where the first character comes
// often, late, cut off at the end or not at all.
TEST(CommonText, TextHoldsAgreesWithContains) {
    // The last text has 300 times "a" before its "b", so "aaab" fits only at the very end after
    // many false starts.
    const QStringList texts = {"",          "a",         "aab",
                               "abab",      "xxxxab",    "xxxxa",
                               "바늘 없음", "없는말 끝", QString(300, u'a') + "b"};
    const QStringList words = {"", "a", "ab", "aab", "b", "바늘", "말 끝", "끝 ", "aaab"};
    // All 81 pairs are compared, including the empty word, which QString finds in every text, even
    // an empty one.
    for (const QString& t : texts)
        for (const QString& w : words)
            EXPECT_EQ(text_holds(t, w), t.contains(w))
                << t.toStdString() << " / " << w.toStdString();
}

TEST(CommonText, HitRectsAndZones) {
    // Each rectangle is x, y, width, height and belongs to the payload at the same index.
    const QStringList rects = {"0,0,10,10", "20,0,10,10"};
    const QString sep(QChar(0x14));
    const QStringList payloads = {"a" + sep + "b" + sep + "first",
                                  "c" + sep + "d" + sep + "second"};
    // The far corner still counts as inside, while x = 15 falls in the gap between the two
    // rectangles. The text returned is the payload's third field.
    EXPECT_EQ(hit_text_in_rects(rects, payloads, 10, 10), "first");
    EXPECT_EQ(hit_text_in_rects(rects, payloads, 25, 5), "second");
    EXPECT_EQ(hit_text_in_rects(rects, payloads, 15, 5), "");
    EXPECT_EQ(zone_offset_hours("asia/SEOUL"), 9);
    EXPECT_EQ(zone_offset_hours("America/New_York"), -4);
    // An unknown zone gives 0, the same as UTC.
    EXPECT_EQ(zone_offset_hours("Mars/Base"), 0);
    // 20:30 plus nine hours passes midnight, so the date has to move on as well.
    EXPECT_EQ(iso_to_zone_text("2024-03-01T20:30:00Z", "Asia/Seoul"), "2024-03-02 05:30");
    EXPECT_EQ(iso_to_zone_text("nonsense", "Asia/Seoul"), "");
}

}  // namespace
