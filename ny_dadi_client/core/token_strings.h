// Delimited token strings and the small text helpers every part of the client uses.
// A token string is a text whose fields are separated by one delimiter character: "a|b|c|".
// Fields are numbered from 1, empty fields count (also the one after a trailing delimiter),
// and lists built with add_token keep one trailing delimiter. Stored files and server payloads
// are built on these exact rules, so callers never split such texts themselves.
// Also here: the converters between texts and the fixed-width NUL-ended byte fields of packets.
// All routines are plain functions without state: any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <span>

// ---- Basic text tests ------------------------------------------------------------------

// The text without every character <= U+0020 (blanks and control characters) at both ends.
[[nodiscard]] QString trim_text(const QString& text);
// True when the text is empty after trim_text.
[[nodiscard]] bool is_blank(const QString& text);
// ASCII-only case folds (a-z <-> A-Z); every other character stays as it is, so the length and
// the positions of the text never change.
[[nodiscard]] QString ascii_upper(const QString& text);
[[nodiscard]] QString ascii_lower(const QString& text);
// Compares with ASCII letters folded: <0, 0, >0.
[[nodiscard]] int ascii_compare_ci(const QString& a, const QString& b);
[[nodiscard]] inline bool ascii_equal_ci(const QString& a, const QString& b) {
    return a.size() == b.size() && ascii_compare_ci(a, b) == 0;
}

// ---- Token routines (d = the delimiter) -------------------------------------------------

// The list-splitting rule: an empty text gives no entries; every d ends an entry, blanks stay,
// a d at the very end adds one empty entry. An entry beginning with '"' runs to the matching
// closing quote ("" inside stands for one '"', d inside does not split) and loses its quotes;
// characters between a closing quote and the next d form an entry of their own.
[[nodiscard]] QStringList split_list(const QString& text, QChar d);

// Number of fields; 0 for an empty text. "a|b|" has 3, "|" has 2, "a" has 1.
[[nodiscard]] int count_tokens(const QString& text, QChar d);
// Field n (1-based) of the plain split (no quote handling); empty when n is outside.
// With a list and n <= 0: clears the list, fills it from the text (trimmed unless keep_blanks,
// one trailing d removed) by split_list and returns empty. With a list and n > 0: returns
// entry n of the list when the list holds more than n entries, else reads the text.
QString get_token(int n, const QString& text, QChar d, QStringList* list = nullptr,
                  bool keep_blanks = false);
// Appends a token: "" -> "x|", "a|" -> "a|x|", "a" -> "a|x".
[[nodiscard]] QString add_token(const QString& list, const QString& token, QChar d);
// The same in place (a list built row by row grows in its own buffer).
void append_token(QString& list, const QString& token, QChar d);
// Removes the first whole field equal to the token; unchanged when any argument is empty or
// the token is not a field. Keeps the trailing-delimiter form.
[[nodiscard]] QString remove_token(const QString& list, const QString& token, QChar d);
// The "|" ids of the list, trimmed, in their order, without empty fields, without repeats
// and without the id left_out: the people a reply to all addresses. No trailing delimiter.
[[nodiscard]] QString ids_without(const QString& ids, const QString& left_out);
// How many fields (list form of get_token) equal the token exactly.
[[nodiscard]] int count_token(const QString& text, const QString& token, QChar d);
// 1-based index of the first field (list form) whose trimmed text equals the token exactly;
// -1 when absent or when the text is blank.
[[nodiscard]] int token_index(const QString& text, const QString& token, QChar d);
// The first n fields (list form) joined with d, no trailing delimiter.
[[nodiscard]] QString keep_first_tokens(const QString& text, int n, QChar d);
// The fields (split at d and at runs of blanks/control characters, quotes grouping), sorted
// ASCII case-insensitively, blanks dropped; with three or more entries repeats are dropped,
// with fewer they are kept. Joined with d, no trailing delimiter.
[[nodiscard]] QString sort_unique_tokens(const QString& text, QChar d);
// The non-blank lines joined by add_token (so the result ends with d).
[[nodiscard]] QString join_lines(const QStringList& lines, QChar d);
// The text without one trailing d; unchanged when it does not end with d.
[[nodiscard]] QString cut_last_delimiter(const QString& text, QChar d);
// The text without its first character when that character is d.
[[nodiscard]] QString cut_first_char(const QString& text, QChar d);
// Value of a key in "k=v,k2=v2" style text. Items split by the first character of item_sep
// (list-splitting rule); an item's key is its trimmed item's text before key_sep, compared
// exactly (case and blanks count); items with a blank key or value are skipped. The first
// match wins: surrounding double quotes removed, then trimmed. Empty when absent.
[[nodiscard]] QString find_key_value(const QString& text, const QString& key,
                                     const QString& item_sep, const QString& key_sep);
// 0-based index of the first line whose field 1 (split at d) equals the key, ASCII case
// ignored; with d == QChar(0) the first line equal to the key. -1 when absent.
[[nodiscard]] int find_line_index(const QStringList& lines, const QString& key, QChar d);
// Field 2 of the first line whose field 1 equals the key (ASCII case ignored); empty when
// none or when d == QChar(0).
[[nodiscard]] QString get_line_second_field(const QStringList& lines, const QString& key, QChar d);

// ---- Text tests and small helpers ---------------------------------------------------------

// 1-based position in the lower-cased text of the first of these markers, tried in this order:
// "www.", "youtu.be", "bit.ly", "http://", "https://"; 0 when none. The order decides.
[[nodiscard]] int has_url(const QString& text);
// Not blank and every character a digit or one of + , - . E e backslash.
[[nodiscard]] bool is_number_text(const QString& text);
// The integer value when is_number_text holds and the text converts to an int; -1 otherwise.
[[nodiscard]] int to_int_or_minus1(const QString& text);
// Not blank and every character 0-9.
[[nodiscard]] bool is_all_digits(const QString& text);
// Not blank and every character 0-9, A-F, a-f.
[[nodiscard]] bool is_hex_text(const QString& text);
// "0" followed by the text's digits (digits_only) or by its characters among + - . 0-9 E e;
// "0" for a blank text.
[[nodiscard]] QString keep_number_chars(const QString& text, bool digits_only);
// All digits 0-9 of the text in order.
[[nodiscard]] QString digits_of(const QString& text);
// The digits of the text, at most the first 19; empty for a blank text.
[[nodiscard]] QString digits_only19(const QString& text);
// The text repeated n times; empty for n <= 0.
[[nodiscard]] QString repeat_text(const QString& text, int n);
// Longer than width: cut to width. Otherwise fill repeated (width - length) times, put before
// the text (left) or after it.
[[nodiscard]] QString pad_or_cut(const QString& text, int width, const QString& fill, bool left);
// 1-based position of the first occurrence of sub in text; 0 when absent or sub is empty.
[[nodiscard]] int find_text_pos(const QString& sub, const QString& text);
// 1-based position of sub in text searching from the 1-based position from; 0 when absent.
[[nodiscard]] int pos_from(const QString& sub, const QString& text, int from);
// The text after the first occurrence of marker; the whole text when absent.
[[nodiscard]] QString text_after(const QString& text, const QString& marker);
// prefix + text + suffix for a non-blank text, empty otherwise.
[[nodiscard]] QString surround_if_text(const QString& text, const QString& prefix,
                                       const QString& suffix);
// prefix + text + suffix + tail for a non-blank text, the text unchanged otherwise.
[[nodiscard]] QString wrap_if_text(const QString& text, const QString& prefix,
                                   const QString& suffix, const QString& tail);
// Non-blank text: text + affix, or affix + text (before), then CR LF when line_break. In the
// before form an empty affix leaves the text unchanged. A blank text is returned unchanged.
[[nodiscard]] QString append_if_text(const QString& text, const QString& affix, bool before,
                                     bool line_break);
// a + separator + b, or b alone when a is empty.
[[nodiscard]] QString join_nonblank(const QString& a, const QString& b, const QString& separator);
// The text with prefix in front unless it already begins with it.
[[nodiscard]] QString ensure_prefix(const QString& text, QChar prefix);
// The text with suffix behind unless it already ends with it; an empty text stays empty.
[[nodiscard]] QString ensure_suffix(const QString& text, QChar suffix);
// The text without its last character when that character is c.
[[nodiscard]] QString cut_last_char(const QString& text, QChar c);
// Takes the text up to and including the first blank off the front of text and returns it;
// without a blank returns the whole text and leaves text empty.
QString cut_first_word(QString& text);
// Finds marker in text: returns the marker, sets *pos (if given) to its 1-based position and
// leaves the rest after the marker in text. When absent returns empty, empties text, *pos = 0.
QString cut_through_marker(QString& text, const QString& marker, int* pos = nullptr);
// Scanning backwards from the 1-based position from, the position of the first character that
// is in break_chars (or a blank, when blank_breaks); 0 when none.
[[nodiscard]] int find_break_pos(const QString& text, int from, const QString& break_chars,
                                 bool blank_breaks);
// A file name shortened to sample.size() + 2: its first L - ext - 2 characters, "..", the last
// two characters before the extension and the extension (with its dot).
[[nodiscard]] QString shorten_middle(const QString& file_name, const QString& sample);
// Boyer-Moore-Horspool search of pattern in the first text_length code units of text (clamped
// to the text). 0-based position of the first (whole-word, when asked) match; -1 when none;
// 0 for an empty pattern.
[[nodiscard]] int find_text_bmh(const QString& pattern, const QString& text, int text_length,
                                bool whole_words);
// The first entry of a comma list (commas and blanks split, quotes group) that occurs in the
// text, ASCII case ignored, returned trimmed in the list's case; empty when none.
[[nodiscard]] QString find_block_word(const QString& text, const QString& comma_list,
                                      bool whole_words);
// Value of the attribute name in a markup tag text such as `meta name="x" content="y"`; the
// first attribute's value when no name matches. sep and assign are normally ' ' and '='.
[[nodiscard]] QString get_attribute_value(const QString& tag, const QString& name,
                                          QChar sep = QLatin1Char(' '),
                                          QChar assign = QLatin1Char('='));

// ---- Byte-field converters ----------------------------------------------------------------
// Bounded: a destination is the span the caller grants (normally the rest of the packet buffer
// from the field on); nothing is read or written outside the spans and views given. A field
// wider than what is left is cut to what is left.

// The UTF-8 bytes of text cut to at most max bytes, never inside a character, so that a cut
// field still decodes.
[[nodiscard]] QByteArray utf8_cut(const QString& text, int max);
// Copies min(width, src.size()) bytes to dest and one NUL right after them; cut to dest.size()
// (the NUL is then left out when there is no room). Returns the bytes copied, NUL excluded.
qsizetype put_fixed_field(std::span<char> dest, QByteArrayView src, int width);
// The same into buffer at offset; the buffer never grows. Nothing happens for an offset
// outside the buffer.
qsizetype put_fixed_field(QByteArray& buffer, qsizetype offset, QByteArrayView src, int width);
// Copies the whole string and one NUL, cut to dest.size(). Returns the bytes copied.
qsizetype put_ansi_text(std::span<char> dest, QByteArrayView src);
// count > 0: the bytes from offset up to the first NUL, at most count; count == 0: empty;
// count < 0: the bytes from the buffer start up to the first NUL, cut to offset bytes when
// offset > 0. utf8: decoded as UTF-8 and trimmed; otherwise ANSI code page, not trimmed.
[[nodiscard]] QString get_fixed_field(QByteArrayView buffer, int offset, int count, bool utf8);
// The bytes up to the first NUL.
[[nodiscard]] QByteArray ansi_from_buffer(QByteArrayView buffer);
// count < 1: the bytes from the start up to the first NUL; otherwise from offset up to the
// first NUL, at most count.
[[nodiscard]] QByteArray ansi_field_copy(QByteArrayView buffer, int offset, int count);
// A deep copy of the bytes up to the first NUL.
[[nodiscard]] QByteArray ansi_copy_of_buffer(QByteArrayView buffer);
// The bytes up to the first NUL decoded as UTF-8, not trimmed.
[[nodiscard]] QString utf8_from_buffer(QByteArrayView buffer);

// The value of one attribute of a tag's inner text (`meta property="og:x" content="a b"`):
// names compared without case, quotes removed (a quoted value may hold blanks), trimmed; empty
// when the attribute is absent. sep and assign are normally ' ' and '='.
[[nodiscard]] QString tag_attribute_value(const QString& tag, const QString& name,
                                          QChar sep = QLatin1Char(' '),
                                          QChar assign = QLatin1Char('='));
