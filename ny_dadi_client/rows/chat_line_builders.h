// The builders behind add_chat and the steps they share. Each takes the view, the record and
// the insert flag and returns the added line or null; add_chat is their only caller outside
// tests.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <memory>

#include "chatlines/chat_line_data.h"

class TOnChatView;
class TNY_chat_params;
struct TNY_dadi_config;

// ---- shared steps ----

[[nodiscard]] bool is_own_user_id(const QString& id);
// The settings and the own user id, read once for all the steps of one line (each read
// takes a lock).
struct TNY_line_context {
    std::shared_ptr<const TNY_dadi_config> cfg;
    QString own_id;
    [[nodiscard]] bool is_own(const QString& id) const { return !id.isEmpty() && id == own_id; }
};
[[nodiscard]] TNY_line_context current_line_context();
// The sender caption; send_name when no caption can be made.
[[nodiscard]] QString chat_sender_caption(const TNY_chat_params& p);
// Keys, flags, dates, sender, side, unread count and the copied fields of a line with a
// sender; registers the sender card for a line drawn on the left. display_left: the side
// (own lines right unless Env_use_chat_only_left).
// with_time false leaves write_time to the caller.
void set_common_line_fields(TOnChatView* view, TNYChatLineData& d, const TNY_chat_params& p,
                            bool Ainsert, bool with_time = true);
// use_date: as set_line_dates's.
void set_common_line_fields(const TNY_line_context& ctx, TOnChatView* view, TNYChatLineData& d,
                            const TNY_chat_params& p, bool Ainsert, bool with_time = true,
                            bool use_date = false);
// utc_date, real_date, write_date and write_time (chat_get_time with use_date) of the record.
void set_line_dates(TNYChatLineData& d, const TNY_chat_params& p, bool use_date,
                    bool with_time = true);
// chat_get_time(stamp, use_date, with_seconds) of a stamp whose time text is known (null:
// not known, read from the stamp's value).
[[nodiscard]] QString chat_time_of(const QString& stamp, QString time, bool use_date,
                                   bool with_seconds);
// Day tracking of an appended line (not in a view tagged -45).
void track_line_day(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
// Env_save_file_day minus the whole days from real_date to today (UTC).
[[nodiscard]] int file_days_left(const QString& real_date);
// Use_dadi from Dadi_kind (a number above 0).
void derive_use_dadi(TNYVazuViri& link);
// A dictionary text with up to two "%s" places filled in order.
[[nodiscard]] QString fill_text_arguments(const QString& text, const QString& first,
                                          const QString& second = {});

// ---- builders ----

// The data and text of the line add_chat_text_line hands the view for a text record (with
// the sender card registered and the record's font and link fields set, as it does); true
// when the line shows as an emoticon reply. d is a fresh record. The day separator and the
// duplicate check are not done here.
bool fill_chat_text_line(const TNY_line_context& ctx, TOnChatView* view, TNY_chat_params& p,
                         bool Ainsert, TNYChatLineData& d, QString& text);

TNYChatLineInfo* add_chat_text_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert,
                                    bool check);
TNYChatLineInfo* add_chat_file(TOnChatView* view, TNY_chat_params& p, bool Ainsert, bool check);
TNYChatLineInfo* add_chat_emoticon_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert,
                                        bool check);
TNYChatLineInfo* add_chat_call_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_remote_pc_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_meeting_card(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_card_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_auto_translate_line(TOnChatView* view, TNY_chat_params& p);
TNYChatLineInfo* add_chat_offline_notice_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_vacation_notice_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_notice_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_invite_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_join_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
TNYChatLineInfo* add_chat_member_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert);
// member_ids: the room's "|" member list; room_kind: the room's kind text ("chat" swaps the
// names of a removal line).
TNYChatLineInfo* add_chat_leave_line(TOnChatView* view, TNY_chat_params& p,
                                     const QString& member_ids, bool Ainsert,
                                     const QString& room_kind);

// The time zone a video meeting's start is shown in ("Asia/Seoul" until set).
[[nodiscard]] QString meeting_time_zone();
void set_meeting_time_zone(const QString& zone_id);
