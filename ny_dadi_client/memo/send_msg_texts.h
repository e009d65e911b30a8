// The texts a memo compose window builds without widgets: the split of a recipient list, the
// memo key, the attachment descriptor, the option JSON of the memo packet, the name lists and
// the quoted header block of a reply, and the dictionary texts with their arguments.
//
// Threads: any (pure functions over their arguments; the dictionary is read by copy).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TNYChatLineInfo;

// A text with its arguments put in place of "%s" or "%d" in order, or of "%1".."%9".
[[nodiscard]] QString fill_memo_arguments(const QString& text, const QStringList& args);

// The fields of a recipient list: trimmed, the editor's separator (its first character),
// tabs and ";" read as "|", split at "|" with empty fields kept.
[[nodiscard]] QStringList split_recipient_list(const QString& list, const QString& separator);

// The memo key: the upper-case hex MD5 of the own id followed by the UTC stamp
// "yyyymmddhhnnsszzz".
[[nodiscard]] QString make_memo_key(const QString& own_id, const QString& utc_stamp_ms);

// A byte count grouped by thousands with "," whatever the locale ("#,##0"): the peers parse it.
[[nodiscard]] QString format_file_size_grouped(qint64 bytes);

// The attachment descriptor: per line "[HEAVY_SERVER;]<fs ip>;<port>|<name>|<size>|<svr name>|".
// With completed_only only lines whose upload completed or that were forwarded.
[[nodiscard]] QString make_file_list_text(const std::vector<const TNYChatLineInfo*>& lines,
                                          const QString& fs_ip, bool completed_only);
// The names of the completed attachments, each followed by ",".
[[nodiscard]] QString make_sent_file_names(const std::vector<const TNYChatLineInfo*>& lines);

// The option JSON of the memo packet, members in the order the server reads them.
struct TNY_memo_options {
    QString sender_ip;
    bool urgent = false;
    bool survey = false;
    QString reply_key, reply_type;  // both empty unless a reply or forward
};
[[nodiscard]] QString make_memo_option_json(const TNY_memo_options& options);

// The names of a "|" id list for a reply header: a trailing "|" cut; more ids than max_names
// (above 0) gives the names of the first max_names with text 8000306 and the rest's count.
[[nodiscard]] QString reply_name_list(const QString& ids, int max_names);
// The refused-recipients text of the opener: the names joined with ","; five or more become
// the first name, a blank and text 3110 with the count.
[[nodiscard]] QString refused_names_text(const QStringList& names);

// The quoted block put above a replied or forwarded memo; "<" and ">" in the name lists and
// "<", ">", "(", ")" in the subject as entities. The cc line only with cc names.
struct TNY_reply_header {
    QString sender_names, to_names, cc_names, date, subject;
};
[[nodiscard]] QString make_reply_header(const TNY_reply_header& header);

// Display units of a subject (ASCII and two-byte characters 1, wider ones 2) and the cut.
inline constexpr int kMemoSubjectUnits = 100;
[[nodiscard]] QString cut_subject(const QString& subject);

// Writes an unsent memo as a draft file "<folder>/<stamp>.msg": the title (at most 100
// characters) and the owner's id followed by the body, each enciphered with key, as lower-case
// hex separated by one carriage return. The path, or empty when the file could not be written
// (no half-written draft stays).
[[nodiscard]] QString write_memo_draft(const QString& folder, const QString& stamp,
                                       const QString& title, const QString& owner_id,
                                       const QString& html, const QString& key);

// ---- the body editor's HTML

// The HTML font size ("1"-"7") of the size box's entry at index (msg_font_size_captions); "2"
// outside the list.
[[nodiscard]] QString memo_font_size_key(int index);
// "<DIV><FONT face="face" color="colour" size="size">html</FONT></DIV>"; the attribute values
// are escaped.
[[nodiscard]] QString memo_font_wrapper(const QString& face, const QString& colour,
                                        const QString& size, const QString& html);
// Plain text as body HTML: each blank followed by "&nbsp", each CR by " <br> ", LF dropped,
// every other character as it is.
[[nodiscard]] QString memo_plain_text_html(const QString& text);
// The recent-emoticon list after choosing entry: an entry already there moves to the end, a new
// one is appended and the oldest dropped so that at most 9 stay.
[[nodiscard]] QStringList memo_favorite_emoticons(QStringList list, const QString& entry);
// A link for the body, address and text escaped; empty unless the address is http, https or
// mailto (a body link may open from the recipient's memo).
[[nodiscard]] QString memo_link_html(const QString& address, const QString& text);
// The body's link to an attachment: an anchor to "uflink://" + the file's name (no folder) in a
// new window, its bold text the quoted "[" + label + "] " + name in #8080ff on white, then a
// line break; the name is escaped.
[[nodiscard]] QString memo_file_link_html(const QString& file_name, const QString& label);
