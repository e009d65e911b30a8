// TFM_chat: received lines and room events - the line entry point, typing notices, members,
// title and count, history requests, read receipts, the taskbar badge and the buzz.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_list_editor.h"
#include "forms/common_form.h"
#include "forms/scheme_form.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "rows/chat_line_builder.h"
#include "web/picture_queue.h"

namespace {

// Keeps an open room window in step with events: a received line is added to the transcript, and
// room changes refresh the title, the member chips and the counts. Many entries return early in a
// state where the work would be lost or pointless, such as blink mode, closing, loading or no
// room. The last history date lives in the window and passes through the parameters of added
// lines. The badge follows the room's count of new lines, so code that changes that count ends by
// recomputing it. History is requested here by a posted work message, not read.
constexpr int kGetUsersInfo = 6005;
constexpr int kHistory = 100001;
constexpr int kHistoryFind = 100014;
// Compared with the position in the id list, not with the number of names collected. With the own
// id first and seven others after it, the loop ends at the seventh position with six names.
constexpr int kMaxCaptionNames = 7;

QString display_name(const TNY_contacts_item* user) {
    return get_user_display_name_id(0, user);
}

TNY_contacts_item* known_contact(const QString& id) {
    return id.isEmpty() ? nullptr : find_contacts_item_of_id(id);
}

}  // namespace

// Returns null when nothing was added, otherwise the record add_chat gave. The caller's parameters
// are written to, since the history date is stored in them.
TNYChatLineInfo* TFM_chat::PL_add_chat(TNY_chat_params* param, TNY_contacts_item* sender,
                                       bool insert) {
    // A window in blink mode shows the room's lines when it loads its history.
    if (!param || FC_blink_form || form_close) return nullptr;
    // The window's date goes in with the parameters and is read back after add_chat, so the next
    // line starts from whatever date this one left.
    param->history_last_date = FC_history_last_date;
    TNYChatLineInfo* line = add_chat(VIEW_chat, FC_room_item, *param, sender, insert);
    // Inserted lines leave the member count alone; among appended ones, these two types recount
    // it.
    if (!insert && FC_room_item &&
        (param->chat_type == QLatin1String("I") || param->chat_type == QLatin1String("O"))) {
        // Empty pieces are not counted, so "a|b||c" gives 3. A room whose other member is the own
        // user counts as 1 without splitting.
        const int count =
            FC_room_item->Fattend_ids_noself == own_user_id()
                ? 1
                : int(FC_room_item->Fattend_ids.split(u'|', Qt::SkipEmptyParts).size());
        BTN_top_count->SetCaption(
            fill_text_argument(dictionary_text(8000135), QString::number(count)));
    }
    FC_history_last_date = param->history_last_date;
    PL_display_taskbar_count();
    return line;
}

// An unknown sender leaves the label as it was, while a command other than 15004 empties it.
void TFM_chat::PL_add_info(int command, const QString& sender_id, const QString& sender_name) {
    (void)sender_name;
    if (FC_blink_form) return;
    if (command == 15004) {
        if (TNY_contacts_item* u = known_contact(sender_id))
            LA_typing->setText(fill_text_argument(dictionary_text(8000221), display_name(u)));
    } else {
        LA_typing->clear();
    }
}

// A change that comes during loading or closing is logged and dropped; it is not kept for later.
void TFM_chat::PL_alert_state_change(const QString& user_id, int state) {
    if (FC_loading_data || form_close) {
        add_log(QStringLiteral("[PL_alert_state_change] Break. Auserid=%1 state=%2")
                    .arg(user_id)
                    .arg(state),
                0);
        return;
    }
    // The contact lookup runs for its effect, as its result is not used, and it may be unset. It
    // goes before the lines are redrawn with the new state.
    auto& lookup = chat_window_calls().main.get_contacts_item_userid;
    if (lookup) lookup(user_id, false);
    PL_set_line_user_state(user_id, state, true);
}

// Both settings must agree: states in use at all, and shown in chats. Otherwise the transcript is
// not touched.
void TFM_chat::PL_set_line_user_state(const QString& user_id, int state, bool refresh) {
    const auto cfg = config();
    if (cfg->Env_no_use_state || !cfg->Env_chat_display_state) return;
    modify_chat_user_state(VIEW_chat, user_id, state, refresh);
}

void TFM_chat::PL_display_attended_users(QObject* sender, const QString& user_id) {
    (void)sender;
    if (!known_contact(user_id)) return;
    TOnListValues& values = ED_enter_ids->Values();
    // The loop does not stop at the first match, so a user listed twice gets the picture on both
    // chips.
    for (int i = 0; i < values.Count(); ++i)
        if (TOnListValue* v = values.Items(i); v->UserId == user_id)
            v->ImagePos = get_cached_picture_file(user_id);
    ED_enter_ids->update();
}

// Rebuilds title, chips and count from the room's current fields, so it can be called again after
// a member change.
void TFM_chat::PL_room_display_users() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room) return;
    QString caption, count;
    // These rooms bring their own names, count and description, and their chips are not rebuilt
    // here.
    if (!room->Fchat_gubun.isEmpty() && room->Fchat_gubun != QLatin1String("chat")) {
        BTN_top_desc->SetCaption(room->Fopen_desc);
        BTN_top_desc->setVisible(!room->Fopen_desc.isEmpty());
        count = QString::number(room->Fattended_count);
        caption = room->Fattend_names;
    } else {
        auto& search = chat_window_calls().main.search_ps;
        if (search) search(room->Fattend_ids, ED_enter_ids);
        (void)kGetUsersInfo;  // the person server's members request
        const QString own = own_user_id();
        QStringList names, members;
        const QStringList ids = room->Fattend_ids_noself.split(u'|');
        // The id goes into the members even when the own contact is unknown. Names is then the
        // shorter list, which the chip loop below allows for.
        if (room->Fattend_ids_noself.isEmpty()) {
            if (TNY_contacts_item* self = known_contact(own)) names << display_name(self);
            members << own;
            count = QStringLiteral("1");
        } else if (room->Fattend_ids_noself == own) {
            if (TNY_contacts_item* self = known_contact(own)) names << display_name(self);
            members << own;
            count = QStringLiteral("1");
        } else {
            bool own_seen = false;
            for (int i = 0; i < ids.size(); ++i) {
                const QString id = ids[i].trimmed();
                if (id.isEmpty()) continue;
                TNY_contacts_item* u = known_contact(id);
                // An unknown contact gets no name and no chip but is still part of
                // Fattended_count, so the count can be higher than the number of chips.
                if (!u) continue;
                if (id == own && !own_seen) {
                    own_seen = true;
                    continue;
                }
                names << display_name(u);
                members << id;
                if (i + 1 >= kMaxCaptionNames) break;
            }
            count = QString::number(room->Fattended_count);
        }
        caption = room->Froom_title ? room->Fattend_names : names.join(QStringLiteral(", "));
        ED_enter_ids->Values().Clear();
        // Stops at the shorter list: one member id without a name gives no chip rather than a read
        // past the end.
        for (int i = 0; i < names.size() && i < members.size(); ++i)
            ED_enter_ids->Values().AddPair(members[i], names[i],
                                           get_cached_picture_file(members[i]), members[i]);
    }
    // Holds the bare names; the window title wraps them in a dictionary text.
    form_caption = caption;
    BTN_top_title->SetCaption(caption);
    setWindowTitle(fill_text_argument(dictionary_text(8000655), caption));
    if (Skin_form) {
        // Copied from the window title, so it has to follow setWindowTitle.
        Skin_form->Caption.Text = windowTitle();
        Skin_form->update();
    }
    BTN_top_count->SetCaption(fill_text_argument(dictionary_text(8000135), count));
    // The chips' member count on its badge, in the place kept for it beside the arrows: without
    // a badge picture the count would be drawn over the middle of the chips.
    ED_enter_ids->SetCountImageFile(skin_image(QStringLiteral("person_badge.png")));
    ED_enter_ids->SetCountValue(count.toInt());
    BTN_top_title->update();
    BTN_top_count->update();
    BTN_top_desc->update();
}

// Posts a request for the room's lines, with the first flag sent as text. Nothing is posted while
// a load is running or the window is closing.
void TFM_chat::PL_view_chat_data(bool first, bool find) {
    TNY_chat_room_item* room = FC_room_item;
    if (FC_loading_data || !room || form_close || force_close) return;
    if (room->Fsync_dml_working) {
        add_log(QStringLiteral("[PL_view_chat_data] dml working..."), 0);
        QElapsedTimer t;
        t.start();
        // Events keep running during the wait so that the work can finish and a close can get
        // through. The room is read anew on each turn because an event may change it. After ten
        // seconds the request goes out even if the flag is still set.
        while (FC_room_item && FC_room_item->Fsync_dml_working && !form_close &&
               t.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        // The pointer taken before the wait may be out of date by now.
        room = FC_room_item;
        if (!room || form_close) return;
    }
    auto& push = chat_room_form_calls().push_work_message;
    if (push)
        push(find ? kHistoryFind : kHistory, room->room_key(), QStringLiteral("CHAT_FORM"),
             first ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Applies the read keys to the transcript and the room first; the badge update is posted after
// that.
void TFM_chat::PL_read_chat_line(const QString& line_key, const QString& keys,
                                 const QString& sender) {
    add_log(QStringLiteral("[TFM_chat.PL_read_chat_line] %1=%2").arg(line_key, keys), 0);
    apply_unread_line_keys(VIEW_chat, FC_room_item, line_key, keys, sender);
    PL_timer_taskbar_count();
}

// The badge is recomputed when the posted call runs, and PL_display_taskbar_count then checks
// closing and the room again.
void TFM_chat::PL_timer_taskbar_count() {
    post_deferred("TFM_chat.PL_timer_taskbar_count", [this] { PL_display_taskbar_count(); });
}

void TFM_chat::PL_display_taskbar_count() {
    if (form_close || !FC_room_item) return;
    // The badge is the taskbar alert of the window; it stays while lines are new.
    FC_badge = FC_room_item->Fnew_count > 0;
}

// Brings the window forward and scrolls to the end before shaking it, so the newest lines are in
// view.
void TFM_chat::PL_shake_window(const QString& sender_id) {
    (void)sender_id;
    ShowForeground();
    VIEW_chat->GotoBottom();
    ++FC_shake_count;
    shake_form(this, 150);
}

bool TFM_chat::PL_check_chat_line() {
    int first = -1, last = -1, start = 0, end = 0;
    VIEW_chat->get_sel_bounds(first, last, start, end);
    if (last < first) return true;
    for (int i = first; i <= last; ++i) {
        const TNYChatLineInfo* line = VIEW_chat->PeekChatLineInfo(i);
        if (!line) continue;
        const QString& t = line->line_type;
        if (t != QLatin1String("U") && t != QLatin1String("TA") && t != QLatin1String("TM") &&
            t != QLatin1String("RP"))
            return false;
    }
    return true;
}
