// The rules that every window sending chat lines shares (the chat room window and the main
// window's chat tab): mention chips turned into targets, the reply form of a text, the key of
// an own line, the once-per-room offline and vacation checks, the file checks and the file
// line of an upload, and the recent big-emoticon list.
//
// No widgets: the callers pass what their windows show. Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFileInfo;
class QMimeData;
class TNY_chat_params;
class TNY_chat_room_item;
class TNY_contacts_item;
struct TNY_recommend_info;
class TNY_recommend_list;
class TNYChatLineInfo;
struct TNY_dadi_config;

// What a recommended-answer bar does with a chat record (param) or, without one, with the
// transcript's last line (last, may be null): keep it as it is (line_key, the line it answers,
// is that line already), close it (no answers loaded, no question from another member, no
// keyword in it), or offer the answers whose keyword occurs in the question (case-sensitive,
// in list order). line_key becomes the key of a question line, also when nothing matches.
enum class TNY_recommend_step { keep, close, offer };
[[nodiscard]] TNY_recommend_step recommend_answers(const TNY_recommend_list* list,
                                                   const TNY_chat_params* param,
                                                   const TNYChatLineInfo* last, QString& line_key,
                                                   std::vector<const TNY_recommend_info*>& answers);

// Every chip mark "|<id>_<n>/" of target_ids[n] that still stands in text becomes "/"; the
// ids found are returned in list order, one entry a chip (an id mentioned twice is listed
// twice).
[[nodiscard]] QStringList take_mention_targets(QString& text, const QStringList& target_ids);

// "RE_KEY=<key>|RE_TYPE=<type>|RE_SENDER=<sender>|RE_TEXT=<quoted>|CONTENTS=<text>".
[[nodiscard]] QString make_reply_text(const QString& key, const QString& type,
                                      const QString& sender, const QString& quoted,
                                      const QString& text);

// The key of a new own line: with Env_use_server_linekey "NO_LINE_KEY_" + own id + the
// server time to the millisecond (UTC), one millisecond above the last such key of this run
// when the clock has not passed it, else what server_key hands out for the room (empty when
// it is unset or has none). Main thread.
[[nodiscard]] QString make_send_line_key(
    TNY_chat_room_item* room, const std::function<QString(TNY_chat_room_item*)>& server_key);

// The other member of a two-member room when that member is offline (state 9) and not a
// mobile-only user; null otherwise.
[[nodiscard]] TNY_contacts_item* offline_chat_partner(const TNY_chat_room_item* room);

// Whether a vacation notice may be looked for now: the room's last notice stamp sorts before
// today at 08 and it is 08 or later (now as "yyyymmddhh", local time).
[[nodiscard]] bool vacation_check_due(const QString& last_stamp, const QString& now_hour);
[[nodiscard]] QString local_hour_stamp();

// The room takes no input: an ordinary room left for good ("O", not one-to-one), or a work-board
// room whose state is neither empty nor "Y"; other kinds never close.
[[nodiscard]] bool is_room_closed_for_input(const TNY_chat_room_item* room);

// The room kinds that get vacation notices: no kind or "chat".
[[nodiscard]] bool is_ordinary_chat(const TNY_chat_room_item* room);

// The extension (upper case, no dot) is in the "," list; an empty list allows every one.
[[nodiscard]] bool is_send_file_ext_allowed(const QString& allowed, const QString& ext);
// BMP, PNG, GIF, IMG, JPEG, JPG.
[[nodiscard]] bool is_picture_file_ext(const QString& ext);
// The text's display length is above Env_send_chat_data_size. A size rule that is missing,
// zero or not a number (0 or less) sets no limit: the packet carries any length.
[[nodiscard]] bool is_chat_text_too_long(const TNY_dadi_config& c, const QString& text);
// The file is above Env_max_filesize MB (the limit itself passes).
[[nodiscard]] bool is_send_file_too_large(const TNY_dadi_config& c, qint64 size);

// The upload line of a file: not history, a file control, sent up, the key, server time,
// the own user as sender, members - 1 unread, local name and size, the room's cache, the
// bare name as its text, device "P".
void fill_file_send_params(TNY_chat_params& p, const TNY_chat_room_item* room,
                           const QFileInfo& file, const QString& line_key);

// Puts "<group>\<file>" last in "<data root>data/chat/<own id>_fav.dat", keeping at most 9;
// an entry listed already only moves. False when the file cannot be written.
bool save_recent_emoticon(const QString& entry);

// The files that a list of dropped or pasted paths sends: each file, and of each folder the
// files directly in it whose names do not start with "." (never its sub-folders), in order.
[[nodiscard]] QStringList files_of_dropped_paths(const QStringList& paths);
// The local paths of the clipboard's file list, in order: its URL list, or the list GNOME-family
// file managers put there alone ("x-special/gnome-copied-files"); empty when it holds none.
[[nodiscard]] QStringList clipboard_local_files(const QMimeData* data);
