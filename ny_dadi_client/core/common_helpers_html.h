// HTML clean-up with regular expressions (PCRE2 through QRegularExpression) and JSON member
// lookups. Plain functions without state: any thread.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Removes every picture tag ("<img ...>", any case).
[[nodiscard]] QString strip_img_tags(const QString& html);
// Removes every tag.
[[nodiscard]] QString strip_tags(const QString& html);
// Removes every run of white space.
[[nodiscard]] QString remove_whitespace(const QString& text);
// Removes each shortest run from a "/" to the next "/", both included (case-sensitive).
[[nodiscard]] QString strip_slash_segments(const QString& text);
// For each src="..." of the HTML: URL-decoded, the first "file:///" removed, its file-name
// part. The result is the last one's name, "|" and the number of matches; empty for none.
[[nodiscard]] QString extract_img_src_name(const QString& html);
// Puts target in place of the scheme and host of the picture source of an image tag whose alt
// text is "img/parse-target" (alt before or after src).
[[nodiscard]] QString rewrite_editor_img_host(const QString& html, const QString& target);
// Repeatedly, while needle occurs (case ignored): when the nearest "<" before it opens a tag
// of that name, deletes the whole element to its matching closing tag (nested ones counted);
// otherwise deletes the needle alone.
[[nodiscard]] QString remove_tag_blocks(const QString& text, const QString& tag,
                                        const QString& needle);

// The member as text (numbers and Booleans written out); empty when missing.
[[nodiscard]] QString json_member_text(const QJsonObject& object, const QString& name);
// The value at path ("a.b[2].c") of a JSON object text, written as JSON. Unless raw, "null"
// (any case) gives an empty text, a string loses its quotes and "\/" becomes "/". Empty when a text
// is blank, the text is not an object or the path finds nothing.
[[nodiscard]] QString get_json_value(const QString& json, const QString& path, bool raw = false);
// The member "item_seq" as an integer; 2147483647 when the value is no object or the member is
// missing or not a number.
[[nodiscard]] int json_item_seq(const QJsonValue& value);
// The member "name" equals the text, case ignored.
[[nodiscard]] bool json_name_equals(const QJsonValue& value, const QString& text);

#include <QStringList>

// The src values of the IMG elements of an HTML text in document order (comments skipped,
// entities decoded, a leading "about:" removed), keeping those that occur literally in the
// text; empty for blank text.
[[nodiscard]] QStringList get_html_image_urls(const QString& html);
// Not blank, no digit, nothing at or below the blank and nothing at or above 127.
[[nodiscard]] bool is_plain_word(const QString& text);
// The link test of chat texts: at least 5 printable ASCII characters, and a "www.", "news:"
// or short-link text longer than 6; or a text longer than 12 (or a short "mailto:" address)
// whose part before the first "." is a plain word; or, with Aallow_scheme, an http(s) text,
// or an ftp text longer than 10 with its first "." after position 7.
[[nodiscard]] bool IsCheckURL(const QString& text, bool Aallow_scheme);
