// The chat card's transcript: the header of the shown room and its stored lines read from the
// room's own line cache (33054), 20 a page below the oldest line shown, or every line down to
// a found line. Pages are inserted at the top, so the view stays in time order; one day break
// stands above each day, also when a day goes on across two pages.
#include <QApplication>
#include <QFontMetrics>

#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/graphic_button.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "edits/on_custom_edit.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "localdb/db_files.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/user_names.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "rows/chat_history_params.h"
#include "rows/chat_line_builder.h"
#include "rows/list_row_rules.h"

namespace {

constexpr int kMaxLineKey = 16;
const QString kNoLineKey = QStringLiteral("PREV_NO_LINE_KEY");

}  // namespace

// ---- the header -------------------------------------------------------------------------------

void TFM_inout_box::PL_display_attended_users_at_chat() {
    TNY_chat_room_item* room = FC_selected_room_item;
    if (!room) return;
    QString title;
    if (room->Fchat_gubun != u"open") {
        title = row_names_of_ids(room->Fattend_ids_noself);
        if (title.isEmpty()) title = room->Froom_members;
        BTN_chat_desc->hide();
    } else {
        title = FC_selected_chat_line_info ? FC_selected_chat_line_info->extra().Subject
                                           : room->Fopen_title;
        BTN_chat_desc->SetCaption(room->Fopen_desc);
        BTN_chat_desc->setVisible(!room->Fopen_desc.isEmpty());
    }
    BTN_chat_title->SetCaption(title);
    BTN_chat_count->SetCaption(
        fill_text_argument(dictionary_text(8000135), QString::number(room->Fattended_count)));
    PL_fit_chat_title();
}

void TFM_inout_box::PL_fit_chat_title() {
    // The title as wide as its text (in the font it is painted in) plus 10, within the header;
    // the header's own width is known only once it is laid out, and follows the window.
    if (!BTN_chat_title || !PA_tab_right_chat_top) return;
    const int limit = std::max(40, PA_tab_right_chat_top->width() - 10 - 20);
    const int text =
        QFontMetrics(BTN_chat_title->Font.to_qfont()).horizontalAdvance(BTN_chat_title->Caption());
    BTN_chat_title->setFixedWidth(std::min(limit, text + 10 + 12));
    PA_tab_right_chat_top->update();
}

// ---- reading ----------------------------------------------------------------------------------

void TFM_inout_box::PL_search_inout_chat_history() {
    FC_last_linekey = kInoutFirstCursor;
    FC_history_date = FC_history_last_date = QStringLiteral("NO");
    VIEW_chat->clear_all(true);
    VIEW_chat->FirstReadData = false;
    PL_enable_form();
    queue_to_main_thread([box = QPointer<TFM_inout_box>(this)] {
        if (!box || !box->FC_selected_room_item) return;
        TNY_chat_room_item* room = box->FC_selected_room_item;
        apply_room_bubble_colors(box->VIEW_chat, room);
        // Shown first: the lines are laid out at the view's own width.
        box->PA_card_chat_sub_client->show();
        box->PL_view_chat_history(box->FC_find_linekey);
    });
}

void TFM_inout_box::PL_view_chat_history(const QString& goto_key) {
    // A kind or top-button click may have cleared the room before this deferred read.
    TNY_chat_room_item* room = FC_selected_room_item;
    if (!room || FC_form_close) return;
    FC_reading_list = true;
    FC_chat_loading_data = true;
    FC_chat_click_cnt_load = 0;
    const QString start_key = FC_last_linekey;
    TNY_fetch_packet_object client;
    client.command = 33054;
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.room_key = room->room_key();
    client.room_item = room;
    client.UseAllRead = false;
    client.NewOnlyData = false;
    client.sqlParams << start_key << goto_key;
    const std::unique_ptr<TNY_db_connection> cache = open_room_line_query(*room);
    client.Query_select = cache.get();
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                     const QString& users) {
        PL_view_chat_history_fetch_after_read(f, users);
    };
    client.OnReadDataCompleted = [this, start_key](TNY_fetch_packet_object* f) {
        PL_view_chat_history_read_data_completed(f, start_key);
    };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& t, int position) {
        PL_error_packet_object(f, t, position);
    };
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) { PL_callback_network_error(t, show); };
    if (inout_box_calls().hide_hint) inout_box_calls().hide_hint();
    VIEW_chat->NoDraw = true;
    // A close during the read (it runs events) frees the box once the read is done.
    const TDeleteHold hold(this);
    client.Execute();
    VIEW_chat->NoDraw = false;
    FC_reading_list = false;
    FC_chat_loading_data = false;
}

void TFM_inout_box::PL_view_chat_history_fetch_after_read(TNY_fetch_packet_object* client,
                                                          const QString& users) {
    if (!client || FC_form_close || app_terminating() || !FC_selected_room_item) return;
    FC_reading_list = true;
    const TNY_dadi_fetch_result& rows = client->sqlResult;
    if (rows.Count() == 0) {
        add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read] sqlResult is zero."), 0);
        return;
    }
    if (!users.isEmpty() && inout_box_calls().search_ps_wait &&
        !inout_box_calls().search_ps_wait(users))
        add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read] the profiles did not "
                               "come"),
                1);
    // Names, pictures and presence of these people keep arriving while they are shown.
    if (!users.isEmpty() && inout_box_calls().register_friends)
        inout_box_calls().register_friends(users);
    bool first_row = true;
    for (int i = 0; i < rows.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = rows.GetFields(i);
        if (!row) continue;
        const QString key = row->FieldString(QStringLiteral("line_key"));
        // Lines the server never confirmed keep a longer key of their own.
        if (key.size() > kMaxLineKey) continue;
        const QString day = history_row_day(*row);
        if (first_row) {
            // The day goes on from the page below: its break moves up above this page.
            const TNYChatLineInfo* top =
                VIEW_chat->LineCount() > 0 ? VIEW_chat->PeekChatLineInfo(0) : nullptr;
            if (top && top->StyleNo == lk_break && top->real_date.left(8) == day)
                VIEW_chat->delete_line_break(0);
            FC_history_date = day;
            first_row = false;
        } else if (day != FC_history_date) {
            if (!has_chat_date_line(VIEW_chat, FC_history_date, true))
                add_chat_date_break(VIEW_chat, true, FC_history_date, {});
            FC_history_date = day;
        }
        TNY_chat_params params;
        QString display;
        chat_params_of_history_row(*row, params, display);
        PL_add_chat(params, true);
        FC_last_linekey = key;
    }
    if (!first_row && !has_chat_date_line(VIEW_chat, FC_history_date, true))
        add_chat_date_break(VIEW_chat, true, FC_history_date, {});
    FC_reading_list = false;
}

TNYChatLineInfo* TFM_inout_box::PL_add_chat(TNY_chat_params& params, bool insert) {
    params.history_last_date = FC_history_last_date;
    TNYChatLineInfo* line = nullptr;
    try {
        line = add_chat(VIEW_chat, FC_selected_room_item, params, nullptr, insert);
    } catch (...) {
        add_log(QStringLiteral("[PL_add_chat] the line was not added: ") + params.line_key, 1);
    }
    FC_history_last_date = params.history_last_date;
    return line;
}

void TFM_inout_box::PL_view_chat_history_read_data_completed(TNY_fetch_packet_object* client,
                                                             const QString& start_key) {
    PA_form->setEnabled(true);
    if (!client || FC_form_close || !VIEW_chat) return;
    const bool wanted = !FC_find_linekey.isEmpty();
    if (client->DataRowCount < chat_page_data_count.load() && !wanted) {
        add_chat_info_line(VIEW_chat, dictionary_text(2906), QStringLiteral("chat_noti_back.png"),
                           true, kNoLineKey);
        VIEW_chat->FirstReadData = true;
    }
    VIEW_chat->all_gif_ani(true);
    VIEW_chat->NoDraw = false;
    VIEW_chat->format_after_insert_view();
    if (start_key != kInoutFirstCursor) {
        // An older page: the line the user was reading stays in view.
        VIEW_chat->refresh_force();
        VIEW_chat->find_linekey(start_key, true, false);
    } else {
        VIEW_chat->GotoBottom();
    }
    if (!wanted) return;
    TNYChatLineInfo* found = VIEW_chat->find_linekey(FC_find_linekey, true, false);
    if (!found) return;
    VIEW_chat->FindWord =
        FC_find_edit_chat_txt.isEmpty() ? FC_find_chat_edit->Text() : FC_find_edit_chat_txt;
    VIEW_chat->find_chatData();
    VIEW_chat->Twist(found->DrawLineInfo, true);
}

void TFM_inout_box::PL_count_click_while_loading() {
    if (++FC_chat_click_cnt_load >= 2) FC_chat_loading_data = false;
}
