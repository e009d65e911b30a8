// TFM_chat: the recommended answers and their panel, the schedule page, the video meeting of
// the room, the automatic translation state, and the top bar's more menu and alert button.
#include <QLabel>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/meeting_button.h"
#include "rows/chat_line_builder.h"
#include "views/chat_send.h"
#include "web/control_factories.h"

namespace {

// Offers ready answers to a chat line as buttons and sends the clicked one as a reply to that
// line, and also drives the schedule page, the meeting, the translation state and the alert
// button. PL_set_recommend keeps the key of the answered line in FC_recommend_linekey;
// PL_send_recommend uses that key later to find the line again, so the key and the buttons shown
// belong together. The room's translation and alert flags are held in the room item, and the menu
// text and button follow them.
constexpr int kChatReply = 15784;
constexpr int kAnswerHeight = 22;

}  // namespace

void TFM_chat::BTN_chat_recommend_closeClick() {
    PA_chat_recommend->hide();
    // Deletion is deferred because this also runs from a button's own click, through
    // PL_send_recommend; an immediate delete would destroy the button while its handler is still
    // running.
    for (TOnGraphicButton* b : FC_recommend_list) b->deleteLater();
    FC_recommend_list.clear();
}

void TFM_chat::PL_set_recommend(const TNY_chat_params* param) {
    const auto cfg = config();
    if (!cfg->Env_use_recommend || form_close) return;
    auto& calls = chat_room_form_calls();
    const TNY_recommend_list* list = calls.recommend_list ? calls.recommend_list() : nullptr;
    // The key of the line answered changes only when the step is not keep.
    std::vector<const TNY_recommend_info*> answers;
    const TNY_recommend_step step = recommend_answers(
        list, param, VIEW_chat->PeekLastChatLineInfo(), FC_recommend_linekey, answers);
    if (step == TNY_recommend_step::keep) return;
    // Both remaining steps begin by removing the old buttons, so a new set replaces the previous
    // one instead of adding to it.
    BTN_chat_recommend_closeClick();
    if (step == TNY_recommend_step::close) return;
    // The cast is unchecked: the panel must have been given a QVBoxLayout.
    auto* box = static_cast<QVBoxLayout*>(PA_chat_recommend->layout());
    for (const TNY_recommend_info* item : answers) {
        TOnGraphicButton* b = make_link_button(
            PA_chat_recommend, item->keyword + QStringLiteral(" : ") + item->contents);
        // Code carries the bare answer, since the caption also shows the keyword. Keyword "hi"
        // with contents "Hello there" reads "hi : Hello there", but only "Hello there" is sent.
        b->Code = item->contents;
        b->setFixedHeight(kAnswerHeight);
        b->setObjectName(QStringLiteral("BTN_recommend_%1").arg(FC_recommend_list.size()));
        b->OnClick = [this, b](QObject*) { PL_send_recommend(b); };
        box->addWidget(b);
        b->show();
        FC_recommend_list.push_back(b);
    }
    PA_chat_recommend->show();
    VIEW_chat->GotoBottom();
}

void TFM_chat::PL_send_recommend(TOnGraphicButton* button) {
    TNY_chat_room_item* room = FC_room_item;
    if (!button || !room || form_close) return;
    // The send asks servers with events running: the window may be gone by its end.
    struct Finally {
        // The destructor runs on every return below, failed sends included, and restores scroll
        // position and focus. The QPointer turns null if the window is destroyed first.
        QPointer<TFM_chat> self;
        ~Finally() {
            if (!self || self->form_close) return;
            self->VIEW_chat->GotoBottom();
            self->ED_chat->setFocus();
        }
    } finally{this};
    TNY_ns_packet_object* ns = connected_ns();
    if (!ns || PL_check_block_words()) return;
    const QString answer = button->Code;
    if (answer.isEmpty()) {
        add_log(QStringLiteral("recommend text is null.(%1)").arg(button->Caption()), 0);
        return;
    }
    VIEW_chat->current_gif_stop();
    const QString line_key = prepare_send(answer);
    if (line_key.isEmpty()) return;
    // The question is looked up by key after prepare_send, so no line pointer is held across that
    // call.
    const TNYChatLineInfo* source = find_chat_line_of_key(VIEW_chat, FC_recommend_linekey);
    if (!source) return;  // the question is no longer shown
    const QString data = make_reply_text(source->Linekey, source->line_type, source->sender_id,
                                         source->Text, answer);
    // A reply stays in the thread of its question, or starts one under the question's key. A
    // question with key "A" and no ThreadKey gives "A"; with ThreadKey "T" it gives "T".
    const QString thread =
        source->extra().ThreadKey.isEmpty() ? source->Linekey : source->extra().ThreadKey;
    const QString json = PL_make_json_data(nullptr, thread);
    // The answers are removed only when the send reports success; after a failure they stay and
    // can be clicked again.
    if (send_chat_data(*ns, SB_CHAT_DATA, kChatReply, room, &FC_chat_font, data, true, line_key,
                       nullptr, this, true, nullptr, false, json))
        BTN_chat_recommend_closeClick();
}

bool TFM_chat::PL_call_schedule(const QString& type) {
    QString options;
    const QString url =
        schedule_page_url(chat_room_ns(), FC_room_item, type, this, &FC_chat_font, &options);
    auto& show = chat_room_form_calls().show_web_form;
    if (url.isEmpty() || !show) return false;
    if (options.isEmpty()) options = schedule_default_options();
    // The value is upper-cased before the test, so "EDGEBROWSER=y" and "EDGEBROWSER=Y" both choose
    // edge.
    const bool edge = find_key_value(options, QStringLiteral("EDGEBROWSER"), QStringLiteral(","),
                                     QStringLiteral("="))
                          .toUpper() == u"Y";
    show(this, FC_room_item->room_key(), options, url, edge);
    return true;
}

void TFM_chat::PL_make_zoom_room(const QString& token, const QString& account_id) {
    PL_make_meeting_room(meeting_window(), token, account_id);
}

void TFM_chat::PL_request_trans_state() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || !config()->Env_use_translate) return;
    if (TNY_ns_packet_object* ns = chat_room_ns()) {
        const QPointer<TFM_chat> guard(this);
        const QString lang = get_recv_status_trans_lang(*ns, room->room_key());
        // The window may have closed, or let its room go, while the answer was awaited.
        if (!guard) return;
        // The saved room pointer is written through only if it is still this window's room. An
        // empty answer or "none" leaves the room's flags as they were and does not clear them.
        if (!lang.isEmpty() && lang != QLatin1String("none") && FC_room_item == room) {
            room->Fauto_trans_status = true;
            room->Fauto_trans_lang = lang;
        }
    }
    // Also reached without a connection, so the menu text then shows the state already stored in
    // the room.
    PL_apply_auto_translate(false);
}

void TFM_chat::PL_apply_auto_translate(bool hint) {
    (void)hint;
    const bool on = FC_room_item && FC_room_item->Fauto_trans_status;
    PM_chat_auto_trans->setText(dictionary_text(on ? 8000484 : 8000463));
}

void TFM_chat::PL_show_more_menu() {
    if (FC_loading_data || form_close) return;
    // Opens the menu 4 pixels below the button with left edges aligned: for a button 30 high, at
    // (0, 34) in its coordinates.
    PM_new_chat_menu->popup(BTN_top_more->mapToGlobal(QPoint(0, BTN_top_more->height() + 4)));
}

void TFM_chat::PL_toggle_room_alert() {
    if (!FC_room_item || FC_loading_data) return;
    // A pressed button means alerts are off. Clicking a raised one makes off true, which sets
    // FNoUseAlertPopup and writes "TRUE" to the row's Alert, so that text also stands for alerts
    // being off.
    const bool off = !BTN_top_alert->down();
    BTN_top_alert->Setdown(off);
    FC_room_item->FNoUseAlertPopup = off;
    FC_room_item->save_pc_dates();
    // The room list's row shows the alert state at its next paint.
    if (TNYChatLineInfo* row = FC_room_item->FLineInfo)
        row->extra_w().Alert = off ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void TFM_chat::PL_open_collect_view() {
    if (FC_loading_data || form_close || !FC_room_item) return;
    auto& show = chat_room_form_calls().show_collect_form;
    if (!show) return;
    // While working is set, PL_can_close_by_escape refuses and the input host reports busy, so Esc
    // cannot close this window until show has returned.
    working = true;
    show(FC_room_item, Skin_form->TopmostPushed());
    working = false;
}
