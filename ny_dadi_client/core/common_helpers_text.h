// Small text and format helpers that windows, lists and server clients share: dial strings and
// phone-number formatting, colours as HTML text, language codes, UTF-8 display widths, size
// texts, emoticon sizes and a few fixed values.
//
// Plain functions without state: any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// ---- phone numbers --------------------------------------------------------------------------

// Not blank and every character is a digit, "#", "*", "+" or "-".
[[nodiscard]] bool is_dial_text(const QString& text);
// Only digits, "#" and "*" (with_signs: also "+" and "-").
[[nodiscard]] QString keep_dial_chars(const QString& text, bool with_signs = false);
// The number without its leading prefix when it is longer than 6 characters and starts with
// the prefix: always with always, else only when the two characters after the prefix are "00"
// to "08" (an area code follows). Otherwise the number unchanged.
[[nodiscard]] QString strip_dial_prefix(const QString& number, const QString& prefix, bool always);
// The number grouped with dashes: "02-1234-5678", "010-1234-5678", "031-123-4567",
// "1234-5678". no_format "ALL" (any case), or a number starting with no_format, comes back
// unchanged. strip_prefix is first removed as strip_dial_prefix does (not forced). blocks
// lists exchange prefixes: a plain entry sets the middle group to its length; an entry "$p"
// either sets the middle group to p's length (prefix_length_only) or gives the number after p
// without dashes.
[[nodiscard]] QString format_phone_number(const QString& no_format, const QString& number,
                                          const QString& strip_prefix = {},
                                          bool prefix_length_only = false,
                                          const QStringList& blocks = {});
// format_phone_number of strip_dial_prefix(number, prefix, true).
[[nodiscard]] QString format_local_phone(const QString& number, const QString& prefix);

// ---- colours (TColor values $00BBGGRR) ------------------------------------------------------

// White when 0.299 R + 0.587 G + 0.114 B <= 160, else black.
[[nodiscard]] std::int32_t contrast_text_color(std::int32_t colour);
// "#RRGGBB" to "$00BBGGRR"; a text starting with "$" unchanged; "$00000000" when the digits do
// not convert; anything else empty.
[[nodiscard]] QString html_color_to_bgr_text(const QString& text);
// "#RRGGBB" with upper-case digits.
[[nodiscard]] QString color_to_html(std::int32_t colour);
// Four characters for bits 0 to 3, "T" set, "F" clear; and back ("T" = set).
[[nodiscard]] QString flags_to_tf(int flags);
[[nodiscard]] int tf_to_flags(const QString& text);

// ---- language -------------------------------------------------------------------------------

// With lower_only the lower-cased name; else "ko", "en", "ja", "zh", "ru", "vi" for the
// language names, empty for another.
[[nodiscard]] QString language_code(const QString& name, bool lower_only = false);
// "0" Korean, "1" English, "2" Chinese, "3" Japanese, "4" Russian, "5" Vietnamese; "0" else.
[[nodiscard]] QString language_index(const QString& language_name);

// ---- texts ----------------------------------------------------------------------------------

// Drops every character of the set (the set's characters up to U+00FF count; higher ones in
// the text are always kept).
[[nodiscard]] QString remove_chars(const QString& text, const QString& set);
// Occurrences of sub from position start (0-based), overlapping ones counted.
[[nodiscard]] int count_substring(const QString& text, const QString& sub, int start = 0);
// Whether text holds word (case-sensitive; an empty word is held), as QStringView::contains
// says, in less time where most texts do not hold the word's first character (the scan for one
// character is the fast one): for searches over many texts.
[[nodiscard]] bool text_holds(QStringView text, QStringView word);
// The longest start of the text whose display width stays within units: ASCII counts 1, a
// 2-byte UTF-8 character 1 (2 with wide_double), a 3-byte one 2 (3 with wide_double), a
// 4-byte one 2 (3). Text after a malformed sequence is dropped.
[[nodiscard]] QString utf8_left(const QString& text, int units, bool wide_double = false);
[[nodiscard]] QString utf8_left(const QByteArray& utf8, int units, bool wide_double = false);
// The display width of the whole text by the same count (2-byte 1, 3-byte 2).
[[nodiscard]] int utf8_display_len(const QString& text);
[[nodiscard]] int utf8_display_len(const QByteArray& utf8);
// The distinct non-empty fields split at the whole delimiter, in first-seen order, joined.
[[nodiscard]] QString unique_tokens(const QString& text, const QString& delimiter);
// The own id and "|" in front of the "|" list unless the id is one of its fields.
[[nodiscard]] QString add_own_id_to_list(const QString& ids, const QString& own_id);
// "yyyy-mm-dd hh:nn" from the first 12 characters of a stamp; empty for a blank stamp.
[[nodiscard]] QString stamp_to_minute_text(const QString& stamp);

// ---- sizes ----------------------------------------------------------------------------------

// "1,024 Bytes" up to 1,024 bytes, then "n KB" or "n MB" (whole units, "#,##0").
[[nodiscard]] QString size_text(qint64 bytes);
// The thousands-grouped whole number ("#,##0"), rounded.
[[nodiscard]] QString thousands_text(double value);
// A byte total of a list of files. With as_text: *text becomes "#,##0 MB" from 1 MB, else
// "#,##0 Kb" from 1 KB, else "#,##0 Bytes", and the total in that unit is returned. Without:
// the total in bytes (unit 0), KB (1) or MB (2).
double size_total_in_unit(double bytes, bool as_text, int unit, QString* text);

// ---- emoticons and small values -------------------------------------------------------------

// 10 for a negative size, else size / 1.3 rounded half to even.
[[nodiscard]] int emoticon_font_size(int size);
// 20 up to font size 12, 26 at 13, else the default.
[[nodiscard]] int emoticon_size_for_font(int font_size, int default_size);
// Sixteen zero digits: the lowest line date of a room.
[[nodiscard]] QString zero_line_stamp();
// The real written as text and read as an integer: a value with a fraction gives 0.
[[nodiscard]] int whole_real_to_int(double value);
[[nodiscard]] inline int choose_int(bool flag, int a, int b) {
    return flag ? a : b;
}
// Zeroes the first length bytes of destination and copies length bytes of source (when given)
// over them; nothing for length <= 0. The caller owns both buffers of at least length bytes.
void zero_and_copy(void* destination, const void* source, int length);
// "ext-without-dot description (*ext)|*ext|rest" for a file dialog filter.
[[nodiscard]] QString file_filter_text(const QString& extension, const QString& description,
                                       const QString& rest);
// The first rectangle ("left,top,width,height", borders included) that holds the point picks
// the payload of the same index; the result is its third field split at U+0014. Empty when
// none.
[[nodiscard]] QString hit_text_in_rects(const QStringList& rects, const QStringList& payloads,
                                        int x, int y);
// ISO 8601 UTC time moved by the zone's whole-hour offset, "yyyy-mm-dd t"; empty when the
// time does not read.
[[nodiscard]] QString iso_to_zone_text(const QString& iso_utc, const QString& zone);
// Whole-hour offsets of five known zones (names without case); 0 for any other.
[[nodiscard]] int zone_offset_hours(const QString& zone);
