// Message HTML to plain text, tag and entity clean-up, JSON string literals, percent decoding
// and the quoted header of a memo reply. Plain functions without state: any thread.
#pragma once

#include <QString>

// The text of the body: only what follows the first "<body" (any case) counts; BR tags give
// CR LF, STYLE and SCRIPT blocks are dropped, the entities quot, apos, gt, lt, amp and nbsp are
// decoded and every other entity (numeric ones too) gives nothing; block ends give no break.
// A CR right after a CR or LF is dropped. The result is trimmed; when that leaves nothing the
// input (from its first "<body" on) comes back unchanged. Linear in the input's length.
[[nodiscard]] QString html_to_plain_text(const QString& html);
// The client's one conversion of message HTML to text (the same as html_to_plain_text).
[[nodiscard]] QString html_to_text(const QString& html);
// Removes every "<...>" and turns every "&nbsp;" (any case) into a blank; nothing else is
// decoded.
[[nodiscard]] QString strip_html_tags(const QString& text);
// "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;" in this order, any case.
[[nodiscard]] QString html_decode_entities(const QString& text);
// "%XX" gives a byte, "%uXXXX" a UTF-16 unit; the bytes are read as UTF-8. "+" stays; a "%"
// that starts no valid escape is dropped.
[[nodiscard]] QString url_decode(const QString& text);
// The JSON string literal, quotes included: '"', '\' and '/' escaped, the usual control
// escapes, every other unit below 32 or above 127 as "\u" and four upper-case hex digits.
[[nodiscard]] QString json_escape_string(const QString& text);
// The "Original Message" block put above a quoted memo: sender, recipients, references (only
// when there are any), date and subject lines. Recipient and reference names and the subject
// are escaped for HTML; sender names and the date text are used as they are.
[[nodiscard]] QString make_reply_quote_header(
    const QString& sender_label, const QString& date_label, const QString& subject_label,
    const QString& recipient_label, const QString& reference_label, const QString& sender_names,
    const QString& recipient_names, const QString& reference_names, const QString& date_text,
    const QString& subject);
