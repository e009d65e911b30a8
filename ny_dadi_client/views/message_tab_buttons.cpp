// The message tab's memo commands: the button row of the detail pane (reply, reply-all,
// forward, resend, chat, delete, retract and edit of a reservation, summary, more), the line
// buttons and double click of the chat-view memo lists, the star of a memo, the detail menu
// behind the more button, and the translation switch of the shown memo.
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <span>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dispatch/memo_helpers.h"
#include "forms/plain_label.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_open.h"
#include "model/list_lines.h"
#include "ns/memo_packet.h"
#include "platform/event_wait.h"
#include "views/message_tab.h"
#include "views/pane_layouts.h"
#include "web/control_factories.h"

namespace {

// The notice of an edit asked for a reservation that has already gone out.
const QString kAlreadySent = QStringLiteral("이미 발송된 쪽지입니다.");

// Work numbers that BTN_tab_delete_msgClick queues together with the memo key; the tree the memo
// was shown from decides which of the two goes out.
constexpr int kDeleteRecvMsg = 100006, kDeleteSendMsg = 100007;
// Commands PL_favor_message issues with the memo key and the new star value, "TRUE" or "FALSE".
// They cover four of the chat views; a star set anywhere else sends no command.
constexpr int kFavorRecv = 25827, kFavorSend = 25830;

// "yyyymmddhhnnss" of now in UTC: reservation stamps compare against it as text.
QString utc_now_stamp() {
    // Cutting to 14 digits gives stamps of equal width, so text order is time order:
    // "20300101090000" sorts before "20300101090001". A longer stamp on one side would break a
    // comparison of equal times.
    return get_utc_now_stamp().left(14);
}

// The counterpart in local time, used for the msg_res_date of a memo from the local store. It must
// not be swapped with the UTC stamp: the two differ by the zone offset, so a memo near its time
// would be judged wrongly.
QString local_now_stamp() {
    return get_now_stamp().left(14);
}

// Takes off one closing bar only: "kim|" becomes "kim" and "kim|lee|" becomes "kim|lee". The chat
// commands need this before they compare a list with the own id, which carries no bar.
QString without_trailing_bar(QString ids) {
    if (ids.endsWith(u'|')) ids.chop(1);
    return ids;
}

}  // namespace

// Needs PA_tab_right_msg_title to exist already, since its parent becomes the form of the row. The
// row is left hidden here; PL_reposition_msg_btns shows it once a memo is on display.
void TNY_message_tab::build_buttons() {
    QWidget* form = PA_tab_right_msg_title->parentWidget();
    PA_tab_right_msg_btns = new QWidget(form);
    PA_tab_right_msg_btns->setObjectName(QStringLiteral("PA_tab_right_msg_btns"));
    PA_tab_right_msg_btns->setFixedHeight(40);
    PA_tab_right_msg_btns->installEventFilter(this);
    LA_tab_msg_title = plain_label(dictionary_text(8000677), PA_tab_right_msg_btns);
    LA_tab_msg_title->setObjectName(QStringLiteral("LA_tab_msg_title"));
    LA_tab_msg_title->adjustSize();
    // One row of the table below: the member pointer to fill, the object name, the picture, the
    // hint's text number and the click handler. A null handler means the button is wired by hand
    // after the loop.
    struct TButton {
        TOnGraphicButton** button;
        const char* name;
        const char* picture;
        int hint;
        void (TNY_message_tab::*click)();
    };
    const TButton buttons[] = {
        {&BTN_tab_reply_all_msg, "BTN_tab_reply_all_msg", "btn_msg_reply_all.png", 8000258,
         &TNY_message_tab::BTN_tab_reply_all_msgClick},
        {&BTN_tab_reply_msg, "BTN_tab_reply_msg", "btn_msg_reply.png", 800050,
         &TNY_message_tab::BTN_tab_reply_msgClick},
        {&BTN_tab_resend_msg, "BTN_tab_resend_msg", "btn_msg_resend.png", 800053,
         &TNY_message_tab::BTN_tab_resend_msgClick},
        {&BTN_tab_forward_msg, "BTN_tab_forward_msg", "btn_msg_forward.png", 800051,
         &TNY_message_tab::BTN_tab_forward_msgClick},
        {&BTN_tab_delete_msg, "BTN_tab_delete_msg", "btn_msg_delete.png", 800052,
         &TNY_message_tab::BTN_tab_delete_msgClick},
        {&BTN_tab_edit_msg, "BTN_tab_edit_msg", "btn_msg_res_edit.png", 8000630,
         &TNY_message_tab::BTN_tab_edit_msgClick},
        {&BTN_tab_cancel_msg, "BTN_tab_cancel_msg", "btn_msg_res_cancel.png", 8000631,
         &TNY_message_tab::BTN_tab_cancel_msgClick},
        {&BTN_tab_more_msg, "BTN_tab_more_msg", "btn_msg_more.png", 500179,
         &TNY_message_tab::BTN_tab_more_msgClick},
        {&BTN_tab_content_summary, "BTN_tab_content_summary", "btn_msg_summary.png", 10000115,
         &TNY_message_tab::BTN_tab_content_summaryClick},
        {&BTN_tab_chat_msg, "BTN_tab_chat_msg", "btn_msg_chat.png", 8000532,
         &TNY_message_tab::BTN_tab_chat_msgClick},
        {&BTN_tab_send_msg, "BTN_tab_send_msg", "btn_msg_send.png", 500105,
         &TNY_message_tab::BTN_tab_send_msgClick},
        {&BTN_tab_translate_msg, "BTN_tab_translate_msg", "btn_msg_translate.png", 700057, nullptr},
        {&BTN_tab_save_msg, "BTN_tab_save_msg", "btn_msg_save_tmp.png", 8000530,
         &TNY_message_tab::BTN_tab_save_msgClick},
        {&BTN_tab_print_msg, "BTN_tab_print_msg", "btn_msg_print.png", 8000534,
         &TNY_message_tab::BTN_tab_print_msgClick},
    };
    for (const TButton& b : buttons) {
        TOnGraphicButton* button = make_image_button(
            PA_tab_right_msg_btns, {}, skin_image(QLatin1String(b.picture)), false, 30, 30, 1);
        button->setObjectName(QLatin1String(b.name));
        set_button_hint(button, dictionary_text(b.hint));
        button->resize(30, 30);
        // The handler is copied out because the table is a local array. A lambda that held a
        // reference to b would outlive it and read dead memory on the first click.
        const auto click = b.click;
        if (click) button->OnClick = [this, click](QObject*) { (this->*click)(); };
        *b.button = button;
    }
    // PM_msg_transClick also takes an optional QAction, so its address does not fit the handler
    // type of the table. This has to follow the loop, which creates the button.
    BTN_tab_translate_msg->OnClick = [this](QObject*) { PM_msg_transClick(); };
    // The property mirrors FC_translate_tag: 0 while the memo is shown as it is, 1 while its
    // translation is shown. set_translated_look keeps the two in step.
    BTN_tab_translate_msg->setProperty("Tag", 0);
    PA_tab_right_msg_btns->hide();
    // The row goes to the top of the form only when the form is laid out by a QVBoxLayout. With
    // another layout, or none, it stays a plain child and gets no place from here.
    if (auto* root = qobject_cast<QVBoxLayout*>(form->layout()))
        root->insertWidget(0, PA_tab_right_msg_btns);
    build_detail_menu();
}

// Called at the end of build_buttons, because without a host the button row itself becomes the
// owner of the menu. Most entries run the same handlers as the buttons, so both ways act alike.
void TNY_message_tab::build_detail_menu() {
    QWidget* owner = ctl.host ? static_cast<QWidget*>(ctl.host) : PA_tab_right_msg_btns;
    PM_new_msg_menu = new QMenu(owner);
    PM_new_msg_menu->setObjectName(QStringLiteral("PM_new_msg_menu"));
    // The action pointer is taken by reference so that the member itself is set; the connects
    // below and the popup handler use these members.
    const auto add = [this](QAction*& a, const char* name, int text) {
        a = PM_new_msg_menu->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
    };
    add(PM_msg_retrieve, "PM_msg_retrieve", 99931);
    add(PM_msg_trans, "PM_msg_trans", 8000531);
    add(PM_msg_chat, "PM_msg_chat", 8000532);
    add(PM_msg_save, "PM_msg_save", 8000530);
    connect(PM_msg_save, &QAction::triggered, this, [this] { BTN_tab_save_msgClick(); });
    add(PM_msg_print, "PM_msg_print", 8000534);
    connect(PM_msg_print, &QAction::triggered, this, [this] { BTN_tab_print_msgClick(); });
    // Works on the first selected row of the list, not on the memo in the detail pane. The
    // selection is read when the entry is chosen, so it may well be empty by then, and nothing
    // happens.
    connect(PM_msg_retrieve, &QAction::triggered, this, [this] {
        const QList<TNYChatLineInfo*> lines = selected_lines();
        if (!lines.isEmpty()) PL_view_msg_list_retrieve_message(lines.front());
    });
    // The action is handed over so that its caption is the one switched between the two states.
    connect(PM_msg_trans, &QAction::triggered, this, [this] { PM_msg_transClick(PM_msg_trans); });
    connect(PM_msg_chat, &QAction::triggered, this, [this] { PM_msg_chatClick(); });
}

void TNY_message_tab::BTN_tab_save_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !DED_msg_content) return;
    // A copy: reading the page waits with events running, in which the list may be read again
    // and the shown memo's row freed.
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    QWidget* owner = ctl.host ? static_cast<QWidget*>(ctl.host) : PA_tab_right_msg_btns;
    // Only an outright failure is reported. The other results of save_msg_text_file end the
    // command without a notice.
    if (save_msg_text_file(owner, *line, DED_msg_content->body_text(), LV_msg_files) ==
        TNY_text_save::failed)
        notice(700069, 3000, true);
}

// Works on a copy of the line as saving does, but hands over the full HTML document instead of the
// body text. The result is dropped on purpose, so this handler shows no notice of its own.
void TNY_message_tab::BTN_tab_print_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !DED_msg_content) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    QWidget* owner = ctl.host ? static_cast<QWidget*>(ctl.host) : PA_tab_right_msg_btns;
    (void)print_msg_content(owner, *line, DED_msg_content->document_html(), LV_msg_files);
}

void TNY_message_tab::PL_reposition_msg_btns(const QWidget* list) {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!PA_tab_right_msg_btns) return;
    // Without a shown memo or a list there is nothing for the commands to act on, so the whole row
    // is hidden instead of placing single buttons.
    if (!line || !list) {
        PA_tab_right_msg_btns->hide();
        return;
    }
    TNY_msg_pane_controls c;
    c.PA_tab_right_msg_btns = PA_tab_right_msg_btns;
    c.LA_tab_msg_title = LA_tab_msg_title;
    c.BTN_tab_chat_msg = BTN_tab_chat_msg, c.BTN_tab_delete_msg = BTN_tab_delete_msg;
    c.BTN_tab_forward_msg = BTN_tab_forward_msg, c.BTN_tab_more_msg = BTN_tab_more_msg;
    c.BTN_tab_print_msg = BTN_tab_print_msg, c.BTN_tab_reply_msg = BTN_tab_reply_msg;
    c.BTN_tab_reply_all_msg = BTN_tab_reply_all_msg, c.BTN_tab_resend_msg = BTN_tab_resend_msg;
    c.BTN_tab_save_msg = BTN_tab_save_msg, c.BTN_tab_send_msg = BTN_tab_send_msg;
    c.BTN_tab_translate_msg = BTN_tab_translate_msg, c.BTN_tab_edit_msg = BTN_tab_edit_msg;
    c.BTN_tab_cancel_msg = BTN_tab_cancel_msg;
    c.BTN_tab_content_summary = BTN_tab_content_summary;
    // The state gathers what the layout depends on. The reservation lists are tested first, then
    // the received ones; a list that matches neither test counts as sent.
    TNY_msg_pane_state s;
    s.list = list == ctl.TR_res_msg_list || list == VIEW_send_msg_res_list ? umpl_res
             : received_list(list)                                         ? umpl_recv
                                                                           : umpl_send;
    s.line.Value2 = line->extra().Value2;
    s.line.res_date = line->extra().res_date;
    s.line.retrieved = line->retrieved;
    s.ai_summary = config()->Env_ai_msg_summary_content;
    s.now = utc_now_stamp();
    PA_tab_right_msg_btns->show();
    PL_reposition_right_msg_btns(c, s);
}

// ---- the detail pane's buttons ------------------------------------------------------------------

QString TNY_message_tab::shown_document_html() {
    // While the editor is in use the HTML is taken from FC_result; otherwise the document is read
    // from DED_msg_content, which must exist by then.
    if (editor_in_use()) return FC_result;
    return DED_msg_content->document_html();
}

// The commands show the memo's page again first, which loads with events running: the row (and
// its line) may go meanwhile, so they work on a copy of the shown line.
void TNY_message_tab::BTN_tab_reply_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    // Puts the memo's own HTML back on display before the document is read for the quote, since a
    // translation may be showing. The order matters: shown_document_html returns whatever is shown
    // at the time of the call.
    PL_view_msg_html(line->extra().html, line->Linekey, false);
    // One setting decides three arguments together: with quoting on, compose_memo gets the line,
    // mode 2 and the page; with it off, null, mode 0 and an empty string. The copy is freed when
    // this handler returns, so the pointer holds only for the call.
    const bool quote = config()->Env_msg_reply_include_contents;
    calls.compose_memo(line->sender_id, quote ? line.get() : nullptr, quote ? 2 : 0,
                       quote ? shown_document_html() : QString(), nullptr);
}

void TNY_message_tab::BTN_tab_reply_all_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    // Everyone of the memo but oneself, once each (a memo sent to oneself lists the own id as
    // sender and recipient).
    QString ids = ids_without(line->read_user_ids + u'|' + line->sender_id, own_user_id());
    // Closes a filled list with a bar, as in "lee|kim|". An empty list stays empty and does not
    // turn into a lone bar, which would read as one nameless recipient.
    if (!ids.isEmpty()) ids += u'|';
    if (config()->Env_msg_reply_include_user) ids = line->sender_id;
    if (calls.search_ps) calls.search_ps(ids);
    PL_view_msg_html(line->extra().html, line->Linekey, false);
    // As in the single reply, but the quoting mode is 3.
    const bool quote = config()->Env_msg_reply_include_contents;
    calls.compose_memo(ids, quote ? line.get() : nullptr, quote ? 3 : 0,
                       quote ? shown_document_html() : QString(), nullptr);
}

void TNY_message_tab::BTN_tab_forward_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    PL_view_msg_html(line->extra().html, line->Linekey, false);
    // Mode 4 carries the memo on with no recipient filled in. The attachment list goes along only
    // if Env_permit_file is set; otherwise null is passed and just the text is forwarded.
    calls.compose_memo({}, line.get(), 4, shown_document_html(),
                       config()->Env_permit_file ? LV_msg_files : nullptr);
}

void TNY_message_tab::BTN_tab_resend_msgClick() {
    if (!FC_select_tab_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_tab_msg_lineinfo);
    PL_view_msg_html(line->extra().html, line->Linekey, false);
    // Differs from forwarding in two arguments: the former recipients are filled in and the mode
    // is 5.
    calls.compose_memo(line->read_user_ids, line.get(), 5, shown_document_html(),
                       config()->Env_permit_file ? LV_msg_files : nullptr);
}

// Opens an empty memo to the other side, with no quote and mode 0: the recipients if the memo was
// shown from a sent or reservation list, its sender otherwise. No page is loaded first, so the
// row's line is used without a copy.
void TNY_message_tab::BTN_tab_send_msgClick() {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line || !calls.compose_memo) return;
    const QWidget* list = FC_current_tab_kind_ctrl;
    const bool sent = list == VIEW_send_msg_list || list == VIEW_send_msg_res_list ||
                      list == ctl.TR_send_msg_list || list == ctl.TR_res_msg_list;
    calls.compose_memo(sent ? line->read_user_ids : line->sender_id, nullptr, 0, {}, nullptr);
}

void TNY_message_tab::BTN_tab_chat_msgClick() {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line) return;
    // A received memo is talked over with its sender, a sent one with its recipients.
    const QString ids = without_trailing_bar(
        received_list(FC_current_tab_kind_ctrl) ? line->sender_id : line->read_user_ids);
    // Refuses a chat with oneself. The test matches only a list that holds nothing but the own id:
    // "kim" is refused for kim, while "kim|lee" goes through.
    if (ids == own_user_id()) {
        notice(500186, 3000, true);
        return;
    }
    if (calls.chat_with) calls.chat_with(ids);
}

void TNY_message_tab::PM_msg_chatClick() {
    BTN_tab_chat_msgClick();
}

void TNY_message_tab::BTN_tab_more_msgClick() {
    if (!BTN_tab_more_msg) return;
    // The corner is given in the button's own coordinates and then mapped to the screen. For a
    // button of 30 by 30 that is the point (30, 34), so the menu opens 4 pixels below its right
    // edge.
    const QPoint at = BTN_tab_more_msg->mapToGlobal(
        QPoint(BTN_tab_more_msg->width(), BTN_tab_more_msg->height() + 4));
    show_menu(PM_new_msg_menu, QStringLiteral("PM_new_msg_menu"), at);
}

void TNY_message_tab::BTN_tab_content_summaryClick() {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line) return;
    // Slows down repeated presses: one that falls within 3000 ticks of FC_LastsummaryTick gets a
    // notice and requests no summary.
    if (PL_within_tick_interval(FC_LastsummaryTick, 3000)) {
        notice(10000135, 2000, true);
        return;
    }
    if (calls.show_summary) calls.show_summary(line->Linekey);
}

// Acts on the first selected row, not on FC_select_tab_msg_lineinfo. A memo that has been
// retracted already gets a notice only, so no second request is sent for it.
void TNY_message_tab::BTN_tab_cancel_msgClick() {
    const QList<TNYChatLineInfo*> lines = selected_lines();
    TNYChatLineInfo* line = lines.isEmpty() ? nullptr : lines.front();
    if (!line) return;
    if (line->retrieved) {
        notice(8000635, 3000, false);
        return;
    }
    PL_view_msg_list_retrieve_message(line);
}

void TNY_message_tab::BTN_tab_edit_msgClick() {
    const QList<TNYChatLineInfo*> lines = selected_lines();
    TNYChatLineInfo* line = lines.isEmpty() ? nullptr : lines.front();
    if (!line) return;
    // Only a reservation strictly later than now can be edited. Equal stamps count as sent, and so
    // does an empty res_date, because an empty text is never greater than the stamp.
    if (!(line->extra().res_date > utc_now_stamp())) {
        if (calls.hint) calls.hint(kAlreadySent, dictionary_text(91739), 3000, false);
        return;
    }
    const QString key = line->Linekey;
    // A reservation still in force is retracted before its text is opened for editing, so that the
    // old one and the edited one do not both go out. The user must agree first; on refusal nothing
    // has changed. A memo retracted earlier skips the question.
    if (!line->retrieved) {
        if (showmodal_dialog(ctl.host, nullptr, dictionary_text(8000636), {},
                             dictionary_text(90978), dictionary_text(90979)) != umk_ok)
            return;
        send_retract(line, true);
    }
    PL_view_msg_html(line->extra().html, key, false);
    // Mode 6 opens the old text with its recipients filled in. No attachment list is passed here.
    if (calls.compose_memo)
        calls.compose_memo(line->read_user_ids, line, 6, shown_document_html(), nullptr);
}

void TNY_message_tab::BTN_tab_delete_msgClick() {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    if (!line) return;
    const QWidget* list = FC_current_tab_kind_ctrl;
    // The null test comes first because a tree that was not created is null too; two null pointers
    // would compare equal and pass for a received memo.
    const bool recv = list && list == ctl.TR_recv_msg_list;
    const bool sent = list && (list == ctl.TR_send_msg_list || list == ctl.TR_res_msg_list);
    if (showmodal_dialog(ctl.host, nullptr, dictionary_text(500195), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    if (!recv && !sent) return;
    // The key is kept: the line goes with its row when the work message runs.
    const QString key = line->Linekey;
    // The hook takes precedence when it is set; otherwise the message goes through
    // PG_push_work_message. Both get the same number and key, so the work handler need not know
    // which way it came.
    if (calls.push_work)
        calls.push_work(recv ? kDeleteRecvMsg : kDeleteSendMsg, key);
    else
        PG_push_work_message(recv ? kDeleteRecvMsg : kDeleteSendMsg, nullptr, key);
    if (calls.inout_box_delete)
        calls.inout_box_delete(key, recv ? QStringLiteral("recv") : QStringLiteral("send"));
}

void TNY_message_tab::PL_view_msg_list_retrieve_message_local(const TNY_local_message& memo) {
    // Picks the question only: a reservation still ahead is asked about with another text than a
    // memo already sent. The retraction that follows is the same for both.
    const bool ahead = memo.msg_res_date > local_now_stamp();
    if (showmodal_dialog(ctl.host, nullptr, dictionary_text(ahead ? 8000634 : 500215), {},
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    // No list row is looked up for the memo. A line is filled from the stored record with what the
    // request is given, and it lives on the stack, so the pointer is good only during
    // send_retract.
    TNYChatLineInfo line;
    line.Linekey = memo.msg_key;
    line.read_user_ids = memo.msg_recv_ids;
    line.extra_w().refer_read_user_ids = memo.msg_refer_ids;
    line.unread_count = 1;
    send_retract(&line, false);
    // Marks the stored copy after the request has been issued. The call above gives no result that
    // is looked at, so the mark does not wait for an answer.
    db_update_message_edit_flag(QStringLiteral("SEND"), memo.msg_key);
}

// ---- the star ---------------------------------------------------------------------------------

void TNY_message_tab::PL_favor_message(bool mirror, TNYChatLineInfo* line) {
    if (!line) return;
    const QString key = line->Linekey;
    // Mirroring copies a star that was already set to the other lists that hold the same memo. It
    // flips nothing, issues no command and leaves the favourite folder alone, so one click is not
    // carried out twice.
    if (mirror) {
        for (TOnChatView* v : {VIEW_recv_msg_list, VIEW_recv_msg_im_list, VIEW_recv_msg_bl_list,
                               VIEW_unread_msg_list, VIEW_send_msg_list, VIEW_send_msg_res_list}) {
            TNYChatLineInfo* own = v ? v->find_linekey(key, false, false) : nullptr;
            // A memo is usually in only some of the lists, and a list may not exist at all; both
            // cases are passed over, and only a list that was changed is sorted again.
            if (!own) continue;
            own->extra_w().Favor = line->extra().Favor;
            v->SortUseInteger = false;
            v->SortDesc = true;
            v->SortLines(true, 0);
        }
        return;
    }
    // Whatever is not exactly "TRUE" counts as unstarred, an empty value included, so the first
    // click on a fresh memo gives "TRUE" and the next one "FALSE". The row changes at once, before
    // the command below is issued.
    line->extra_w().Favor =
        line->extra().Favor == u"TRUE" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    const QString favor = line->extra().Favor;
    const QWidget* list = FC_current_tab_kind_ctrl;
    // Stays 0 when the current list is none of the four tested below. The star is then changed on
    // this side only.
    int command = 0;
    if (list && (list == VIEW_recv_msg_list || list == VIEW_unread_msg_list)) command = kFavorRecv;
    if (list && (list == VIEW_send_msg_list || list == VIEW_send_msg_res_list))
        command = kFavorSend;
    if (command) {
        if (calls.execute_fetch)
            calls.execute_fetch(command, key, favor);
        else
            PL_dml_execute_fetch(command, key, {}, favor);
    }
    if (calls.inout_box_refresh) calls.inout_box_refresh(line);
    // Unstarring keeps the copy: the favourite folder is the user's to empty.
    if (favor == u"TRUE") db_update_group_id_message_data({key}, QLatin1String(kFavorGroupId));
    // Sorting again is needed only while the favourite order is chosen, since a changed star does
    // not move a row in the other orders.
    if (FC_current_inout_view_order_menu == u"PM_inout_favor_order")
        if (TOnChatView* v = current_view()) {
            // The line passed in may belong to another list than the one on view, so the view's
            // own line is looked up by key and given the same star before the sort reads it.
            if (TNYChatLineInfo* own = v->find_linekey(key, false, false))
                own->extra_w().Favor = line->extra().Favor;
            v->SortChangeValue(si_favor);
            // Compared as text in falling order, "TRUE" comes before "FALSE", which puts the
            // starred memos on top.
            v->SortUseInteger = false;
            v->SortDesc = true;
            v->SortLines(true, 0);
        }
}

// ---- the chat-view lists' line buttons ------------------------------------------------------

void TNY_message_tab::PL_add_memo_line_buttons() {
    // The settings are read when the rows are built, while the click handler reads them again at
    // the click. After a change of the block settings this must run again, or the index would be
    // matched to the wrong button.
    const auto c = config();
    struct TRowButton {
        const char* picture;
        int hint;
        bool shown;
        bool star = false;  // drawn as the row's mark while the memo is starred
    };
    // The received rows leave the blocked kinds' buttons out (their handler shifts the index);
    // the sent rows keep all six.
    const TRowButton recv[] = {{"view_list_msg.png", 3000, !c->Env_use_block_msg},
                               {"view_list_msg_reply.png", 800050, !c->Env_use_block_msg},
                               {"view_list_chat.png", 500103, !c->Env_use_block_chat},
                               {"view_list_popup.png", 500190, true},
                               {"view_list_del.png", 30012, true},
                               {"view_list_favor.png", 8000524, true, true}};
    const TRowButton sent[] = {
        {"view_list_msg.png", 3000, true},    {"view_list_msg_resend.png", 800053, true},
        {"view_list_chat.png", 500103, true}, {"view_list_popup.png", 500190, true},
        {"view_list_del.png", 30012, true},   {"view_list_favor.png", 8000524, true, true}};
    for (TOnChatView* v :
         {VIEW_recv_msg_list, VIEW_recv_msg_im_list, VIEW_recv_msg_bl_list, VIEW_unread_msg_list,
          VIEW_recv_msg_noti_list, VIEW_send_msg_list, VIEW_send_msg_res_list}) {
        if (!v) continue;
        const bool is_sent = v == VIEW_send_msg_list || v == VIEW_send_msg_res_list;
        // Clearing first makes a repeated call replace the buttons instead of adding a second set.
        // The order in the tables is the order of the indexes the click handlers receive.
        v->TopButtons.ClearButtons();
        for (const TRowButton& b :
             is_sent ? std::span<const TRowButton>(sent) : std::span<const TRowButton>(recv))
            if (b.shown)
                v->TopButtons.AddButton(skin_image(QLatin1String(b.picture)),
                                        dictionary_text(b.hint), true, b.star, false, 0);
        // The row under the pointer carries them.
        v->UseDrawSelected = true;
    }
}

void TNY_message_tab::open_memo_window(TOnChatView* view, TNYChatLineInfo* line) {
    // Without the hook or a line nothing opens. The form kind follows from the view alone, and a
    // view that is neither sent nor the notice list opens as received.
    if (!calls.show_recv_msg_form || !line) return;
    const bool sent = view == VIEW_send_msg_list || view == VIEW_send_msg_res_list;
    calls.show_recv_msg_form(sent                              ? umfk_send
                             : view == VIEW_recv_msg_noti_list ? umfk_recv_noti
                                                               : umfk_recv,
                             line);
}

void TNY_message_tab::VIEW_recv_msg_listTopButtonClick(TOnChatView* view, TNYChatLineInfo* line,
                                                       int index) {
    // The clicked flag locks the line while its command runs, since a dialog lets further clicks
    // in. Each path on which the line survives must clear it again, or the row would no longer
    // react.
    if (!view || !line || line->clicked) return;
    const auto c = config();
    FC_current_tab_kind_ctrl = view;
    // Each setting moves the index into a range of its own. With both blocked, popup, delete and
    // star are left as 0, 1, 2 and become 10, 11, 12. With chat blocked, five buttons become 20 to
    // 24; with memos blocked, chat to star become 30 to 33. Adding a row button means adjusting
    // all four ranges.
    const bool block_msg = c->Env_use_block_msg, block_chat = c->Env_use_block_chat;
    // The blocked commands are not built into the row: the index names what is left.
    const int shifted = index + (block_msg && block_chat ? 10
                                 : block_chat            ? 20
                                 : block_msg             ? 30
                                                         : 0);
    const bool noti = view == VIEW_recv_msg_noti_list;
    line->clicked = true;
    switch (shifted) {
        case 0:
        case 20:
            // In the notice list the first button opens the row itself, as there is nothing to
            // write from it. Elsewhere it starts an empty memo, provided that sending is
            // permitted.
            if (noti)
                open_memo_window(view, line);
            else if (c->Env_send_msg_yes && calls.compose_memo)
                calls.compose_memo({}, nullptr, 0, {}, nullptr);
            break;
        case 1:
        case 21:
            // Quotes the HTML kept in the row, as no page is loaded for it. Unlike the reply of
            // the detail pane, this one does not ask Env_msg_reply_include_contents. Notice rows
            // have no reply.
            if (!noti && calls.compose_memo)
                calls.compose_memo(line->sender_id, line, 2, line->extra().html, nullptr);
            break;
        case 2:
        case 30:
            PL_chat_with_memo_people(line->sender_id);
            break;
        case 3:
        case 10:
        case 22:
        case 31:
            if (view == VIEW_recv_msg_list) view->BottomInfoVisible = false;
            open_memo_window(view, line);
            break;
        case 4:
        case 11:
        case 23:
        case 32:
            // After a deletion the line must not be touched, so the handler returns without
            // clearing the flag. If the user declines, the row is still there and the flag is
            // cleared below.
            if (PL_delete_memo_row(
                    view, line->Linekey, false,
                    FC_current_tab_kind_ctrl == VIEW_recv_msg_noti_list ? 500221 : 500195))
                return;  // the line went with its row
            break;
        case 5:
        case 12:
        case 24:
        case 33:
            PL_favor_message(false, line);
            // The flip itself does not redraw the row unless the favourite order sorts it again,
            // so the mark is repainted here.
            view->update();
            break;
        default:
            break;
    }
    line->clicked = false;
}

void TNY_message_tab::PL_chat_with_memo_people(const QString& ids_with_bar) {
    const QString ids = without_trailing_bar(ids_with_bar);
    if (ids == own_user_id())
        notice(500186, 3000, true);
    else if (calls.chat_with)
        calls.chat_with(ids);
}

bool TNY_message_tab::PL_delete_memo_row(TOnChatView* view, const QString& key, bool sent,
                                         int title) {
    // False means the user declined and nothing was changed. True means the row has been removed,
    // and the caller's line pointer with it.
    if (showmodal_dialog(ctl.host, nullptr, dictionary_text(title), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return false;
    const QString side = sent ? QStringLiteral("SEND") : QStringLiteral("RECV");
    if (calls.send_delete)
        calls.send_delete(side, key);
    else if (TNY_ns_packet_object* ns = ns_client())
        send_delete_message_linekey(*ns, side, key, 0);
    // Deleting a memo also takes its copy out of the favourite folder, whereas taking the star off
    // leaves that copy in place.
    db_delete_message_of_msg_key_in_group(QLatin1String(kFavorGroupId), key);
    view->delete_linekey(key);
    if (sent)
        PL_delete_send_inout_view(key, true);
    else
        PL_delete_recv_inout_view(key, true);
    return true;
}

void TNY_message_tab::VIEW_send_msg_listTopButtonClick(TOnChatView* view, TNYChatLineInfo* line,
                                                       int index) {
    if (!view || !line || line->clicked) return;
    FC_current_tab_kind_ctrl = view;
    line->clicked = true;
    // The index is used as it comes, because the sent rows are always built with all six buttons
    // whatever the block settings say.
    switch (index) {
        case 0:
            if (calls.compose_memo) calls.compose_memo({}, nullptr, 0, {}, nullptr);
            break;
        case 1:
            // The row's own HTML goes into a resend, with the former recipients filled in and mode
            // 5, as from the detail pane. No attachment list is passed on this way.
            if (calls.compose_memo)
                calls.compose_memo(line->read_user_ids, line, 5, line->extra().html, nullptr);
            break;
        case 2:
            PL_chat_with_memo_people(line->read_user_ids);
            break;
        case 3:
            view->BottomInfoVisible = false;
            open_memo_window(view, line);
            break;
        case 4:
            // Same rule as for the received rows: after a deletion the line is gone, so the flag
            // is left alone.
            if (PL_delete_memo_row(view, line->Linekey, true, 500195)) return;
            break;
        case 5:
            PL_favor_message(false, line);
            view->update();
            break;
        default:
            break;
    }
    line->clicked = false;
}

void TNY_message_tab::VIEW_recv_msg_listNYChatDblClick(TOnChatView* view) {
    if (logging_out() || !view) return;
    TNYChatLineInfo* line = view->SelectedLineInfo();
    if (!line || line->clicked) return;
    add_log(QStringLiteral("[LINEINFO] linekey : ") + line->Linekey, 0);
    line->clicked = true;
    view->BottomInfoVisible = false;
    // Exceptions are caught and logged here so that the flag is still cleared at the end. One that
    // escaped would leave the row locked for later clicks and double clicks.
    try {
        if (view != VIEW_link_list) {
            open_memo_window(view, line);
        } else {
            const auto c = config();
            // Spaces are dropped on both sides, so a system name written "Phone Alert" in the
            // settings matches "PhoneAlert" in the row. Upper and lower case still matter.
            const auto plain = [](QString s) { return s.remove(u' '); };
            const QString system = plain(line->extra().Value1);
            const bool phone = system == plain(c->Env_send_ipphone_alert_sysname) ||
                               system == plain(c->Env_send_ipphone_catch_sysname);
            if (!phone) {
                // Other link rows open in the memo form. A notice has a form of its own, and
                // link_confirm follows only if that form reports true, so a notice that did not
                // open is not confirmed.
                if (line->extra().Value2 != u"NOTICE") {
                    if (calls.show_recv_msg_form) calls.show_recv_msg_form(umfk_link, line);
                } else if (calls.show_notice_form && calls.show_notice_form(line) &&
                           calls.link_confirm) {
                    calls.link_confirm(line);
                }
            } else {
                // The number is the part of the subject between the first and the second colon,
                // reduced to dial characters: "Missed: 555-0100: desk" yields the part " 555-0100"
                // before the reduction. A subject without a colon yields an empty number.
                const QString number = keep_dial_chars(line->extra().Subject.section(u':', 1, 1));
                const QString sender = without_trailing_bar(line->sender_id);
                if (calls.is_contact && calls.is_contact(sender)) {
                    // For a known contact the setting chooses between calling back at once and
                    // opening the in/out box. A sender who is not a contact leads to neither.
                    if (c->Env_absent_make_call) {
                        if (calls.make_call) calls.make_call(sender, number);
                    } else if (main_context().open_inout_box) {
                        main_context().open_inout_box(10, {});
                    }
                }
            }
        }
    } catch (...) {
        add_log(QStringLiteral("[VIEW_recv_msg_listNYChatDblClick] ") + current_exception_text(),
                1);
    }
    line->clicked = false;
}

// ---- the detail menu and the translation ------------------------------------------------------

void TNY_message_tab::PM_new_msg_menuPopup() {
    const QWidget* list = FC_current_tab_kind_ctrl;
    const QList<TNYChatLineInfo*> lines = selected_lines();
    // Retracting is offered for sent memos only; it is hidden for received lists and for the
    // reservation tree. With no list or no selection neither branch runs, and the entry keeps the
    // state of the last popup.
    if (list == ctl.TR_recv_msg_list && list) {
        PM_msg_retrieve->setVisible(false);
    } else if (list && !lines.isEmpty()) {
        PM_msg_retrieve->setVisible(list != ctl.TR_res_msg_list && !received_list(list));
    }
    const auto c = config();
    // These are the conditions PM_msg_transClick tests: the AI setting is enough by itself, the
    // other way needs both the permission and no hit in the local address list. Change them
    // together, or the menu would offer what the click refuses.
    PM_msg_trans->setVisible((!find_local_ip_in_list() && c->Env_permit_msg_tr) ||
                             c->Env_ai_msg_trans_content);
}

void TNY_message_tab::set_translated_look(bool translated, QAction* sender) {
    // This tag decides what the next translate click does, so it must change along with the page.
    // The hint text is the same in both states; only the picture and the menu caption tell them
    // apart.
    FC_translate_tag = translated ? 1 : 0;
    if (BTN_tab_translate_msg) {
        set_button_hint(BTN_tab_translate_msg, dictionary_text(700057));
        BTN_tab_translate_msg->SetBitmapFile(
            skin_image(translated ? QStringLiteral("btn_msg_translate_ok.png")
                                  : QStringLiteral("btn_msg_translate.png")));
        BTN_tab_translate_msg->setProperty("Tag", FC_translate_tag);
    }
    QAction* item = sender ? sender : PM_msg_trans;
    if (item) item->setText(dictionary_text(translated ? 8000483 : 700057));
}

void TNY_message_tab::PM_msg_transClick(QAction* sender) {
    TNYChatLineInfo* line = FC_select_tab_msg_lineinfo;
    const auto c = config();
    const bool ai = c->Env_ai_msg_trans_content;
    // With no line selected the key of the page on display is used, so a memo shown without a list
    // row can be translated too.
    const QString key = line ? line->Linekey : FC_shown_msg_key;
    // Puts the kept HTML back the same way a translation is shown: into the editor if that is in
    // use, otherwise through the view. It captures locals by reference, so it must not be kept
    // beyond this call.
    const auto restore = [this, &c, &key] {
        if (c->Env_msg_editor_new && editor_in_use())
            DED_msg_content->PL_edge_import_html(FC_before_msg_html);
        else
            PL_view_msg_html(FC_before_msg_html, key, true);
    };
    if (!ai && find_local_ip_in_list()) {
        notice(8000539, 5000, true);
        return;
    }
    if (!ai && !c->Env_permit_msg_tr) {
        notice(8000568, 5000, true);
        return;
    }
    // The second click only switches back: no dialog, no request, just the HTML kept by the first
    // click. The notice bar belongs to AI translations and is hidden with them.
    if (FC_translate_tag == 1) {
        restore();
        set_translated_look(false, sender);
        if (ai && PA_msg_notice) PA_msg_notice->hide();
        return;
    }
    // The memo's own HTML, not the page made of it: the view wraps what it shows, so the page
    // shown again would nest itself.
    FC_before_msg_html = editor_in_use() ? FC_result
                         : line          ? line->extra().html
                                         : shown_document_html();
    QString answer;
    if (showmodal_input(ctl.host, ai ? uik_translate_ai : uik_translate_option_nosave, answer,
                        dictionary_text(ai ? 10000139 : 700055), dictionary_text(21604)) != umk_ok)
        return;
    // The target is the second field of the answer, so "ko|en" gives "en". If that field is
    // missing, value(1) returns an empty string instead of reading past the end.
    const QStringList parts = answer.split(u'|');
    const QString target = parts.value(1);
    if (calls.hint) calls.hint(dictionary_text(700058), dictionary_text(91739), 0, false);
    delay(10);
    QString result;
    // A translator that throws is logged and leaves the result empty. Catching it here also makes
    // sure the hint put up before is taken down again.
    try {
        if (ai) {
            if (calls.ai_translate) result = calls.ai_translate(target, FC_before_msg_html);
        } else if (calls.translate) {
            result = calls.translate(target, FC_before_msg_html);
        }
    } catch (...) {
        add_log(QStringLiteral("[PM_msg_transClick] ") + current_exception_text(), 1);
    }
    if (calls.hide_hint) calls.hide_hint();
    // A failed AI translation ends here with a notice. The page and the tag stay as they were, so
    // the next click asks again instead of restoring.
    if (ai && result.isEmpty()) {
        notice(700069, 3000, true);
        return;
    }
    if (!result.isEmpty()) {
        if (c->Env_msg_editor_new && editor_in_use())
            DED_msg_content->PL_edge_import_html(result);
        else
            PL_view_msg_html(result, key, true);
    }
    set_translated_look(true, sender);
    // Shows the notice bar that goes with an AI translation; the restoring click above hides it.
    if (ai) PL_msg_notice_resize(target);
}
