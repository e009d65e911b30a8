// The message box's memo commands: the button row above the shown memo (reply, reply-all,
// forward, resend, delete, the reservation's edit and cancel), which buttons a box offers and
// where they stand, and the delete of the shown memo or of the selected rows.
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/common_form.h"
#include "localdb/memo_store.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_open.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "views/trans_notice_bar.h"
#include "web/control_factories.h"

namespace {

constexpr int kDeleteRecvMsg = 100006, kDeleteSendMsg = 100007;

}  // namespace

bool is_system_account(const QString& user_id) {
    return user_id == u"velmor_sys_chat_bot" || user_id == u"velmor_sys_birthday";
}

void TFM_inout_box::build_msg_buttons(QWidget* pane) {
    PA_tab_right_msg_btns = new QWidget(pane);
    PA_tab_right_msg_btns->setObjectName(QStringLiteral("PA_tab_right_msg_btns"));
    PA_tab_right_msg_btns->setFixedHeight(40);
    PA_tab_right_msg_btns->installEventFilter(this);
    struct TButton {
        TOnGraphicButton** button;
        const char* name;
        const char* picture;
        int caption;
        void (TFM_inout_box::*click)();
    };
    const TButton buttons[] = {
        {&BTN_tab_reply_all_msg, "BTN_tab_reply_all_msg", "btn_msg_reply_all.png", 8000258,
         &TFM_inout_box::BTN_tab_reply_all_msgClick},
        {&BTN_tab_reply_msg, "BTN_tab_reply_msg", "btn_msg_reply.png", 800050,
         &TFM_inout_box::BTN_tab_reply_msgClick},
        {&BTN_tab_resend_msg, "BTN_tab_resend_msg", "btn_msg_resend.png", 800053,
         &TFM_inout_box::BTN_tab_resend_msgClick},
        {&BTN_tab_forward_msg, "BTN_tab_forward_msg", "btn_msg_forward.png", 800051,
         &TFM_inout_box::BTN_tab_forward_msgClick},
        {&BTN_tab_delete_msg, "BTN_tab_delete_msg", "btn_msg_delete.png", 800052,
         &TFM_inout_box::BTN_tab_delete_msgClick},
        {&BTN_tab_edit_msg, "BTN_tab_edit_msg", "btn_msg_res_edit.png", 8000630,
         &TFM_inout_box::BTN_tab_edit_msgClick},
        {&BTN_tab_cancel_msg, "BTN_tab_cancel_msg", "btn_msg_delete.png", 8000631,
         &TFM_inout_box::BTN_tab_cancel_msgClick},
        {&BTN_tab_more_msg, "BTN_tab_more_msg", "btn_msg_more.png", 0,
         &TFM_inout_box::BTN_tab_more_msgClick},
    };
    for (const TButton& b : buttons) {
        TOnGraphicButton* button = make_image_button(
            PA_tab_right_msg_btns, b.caption ? dictionary_text(b.caption) : QString(),
            skin_image(QLatin1String(b.picture)), b.caption != 0, 30, 30, 1);
        button->setObjectName(QLatin1String(b.name));
        // The picture pass takes it again from the folder of the theme.
        button->setProperty("picture", QLatin1String(b.picture));
        // Room for the caption's descenders under the picture.
        button->resize(std::max(button->width(), 30),
                       std::max(button->height(), 30) + (b.caption ? 4 : 0));
        const auto click = b.click;
        if (click) button->OnClick = [this, click](QObject*) { (this->*click)(); };
        *b.button = button;
    }
    // The captions stand under the pictures: the bar holds the tallest button.
    int tallest = 0;
    for (const TButton& b : buttons) tallest = std::max(tallest, (*b.button)->height());
    PA_tab_right_msg_btns->setFixedHeight(std::max(40, tallest + 6));
    PM_msg_menu = new QMenu(this);
    PM_msg_menu->setObjectName(QStringLiteral("PM_msg_menu"));
    PM_msg_trans = PM_msg_menu->addAction(dictionary_text(700057));
    PM_msg_trans->setObjectName(QStringLiteral("PM_msg_trans"));
    PM_msg_chat = PM_msg_menu->addAction(dictionary_text(8000532));
    PM_msg_chat->setObjectName(QStringLiteral("PM_msg_chat"));
    connect(PM_msg_trans, &QAction::triggered, this, [this] { PM_msg_transClick(); });
    connect(PM_msg_chat, &QAction::triggered, this, [this] { PM_msg_chatClick(); });
    PM_msg_save = PM_msg_menu->addAction(dictionary_text(8000530));
    PM_msg_save->setObjectName(QStringLiteral("PM_msg_save"));
    connect(PM_msg_save, &QAction::triggered, this, [this] { PM_msg_saveClick(); });
    PM_msg_print = PM_msg_menu->addAction(dictionary_text(8000534));
    PM_msg_print->setObjectName(QStringLiteral("PM_msg_print"));
    connect(PM_msg_print, &QAction::triggered, this, [this] { PM_msg_printClick(); });
    PA_tab_right_msg_btns->hide();
    if (auto* layout = qobject_cast<QVBoxLayout*>(pane->layout()))
        layout->insertWidget(0, PA_tab_right_msg_btns);
    build_row_menus();
    build_body_menu();
}

QAction* TFM_inout_box::add_menu_item(QMenu* menu, const char* name, int text,
                                      std::function<void()> click) {
    QAction* a = menu->addAction(dictionary_text(text));
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, std::move(click));
    return a;
}

void TFM_inout_box::build_row_menus() {
    const auto item = [this](QMenu* menu, QAction*& a, const char* name, int text,
                             std::function<void()> click) {
        a = add_menu_item(menu, name, text, std::move(click));
    };
    PM_recv_msg_list = new QMenu(this);
    PM_recv_msg_list->setObjectName(QStringLiteral("PM_recv_msg_list"));
    item(PM_recv_msg_list, PM_popup_recv_msg, "PM_popup_recv_msg", 500190,
         [this] { PL_popup_msg(FC_select_msg_lineinfo); });
    item(PM_recv_msg_list, PM_send_recv_msg, "PM_send_recv_msg", 500105, [this] {
        if (FC_select_msg_lineinfo && inout_box_calls().compose_memo)
            inout_box_calls().compose_memo(this, FC_select_msg_lineinfo->sender_id, nullptr, 0, {},
                                           nullptr);
    });
    item(PM_recv_msg_list, PM_reply_recv_msg, "PM_reply_recv_msg", 30024,
         [this] { BTN_tab_reply_msgClick(); });
    item(PM_recv_msg_list, PM_chat_recv_msg, "PM_chat_recv_msg", 500103,
         [this] { PM_chat_recv_msgClick(); });
    item(PM_recv_msg_list, PM_del_recv_msg, "PM_del_recv_msg", 30012,
         [this] { PL_delete_tree_msg(false); });
    PM_send_msg_list = new QMenu(this);
    PM_send_msg_list->setObjectName(QStringLiteral("PM_send_msg_list"));
    item(PM_send_msg_list, PM_popup_send_msg, "PM_popup_send_msg", 500190,
         [this] { PL_popup_msg(FC_select_msg_lineinfo); });
    item(PM_send_msg_list, PM_resend_send_msg, "PM_resend_send_msg", 30025,
         [this] { BTN_tab_resend_msgClick(); });
    item(PM_send_msg_list, PM_chat_send_msg, "PM_chat_send_msg", 500103,
         [this] { PM_chat_recv_msgClick(); });
    item(PM_send_msg_list, PM_back_send_msg, "PM_back_send_msg", 99931,
         [this] { BTN_tab_cancel_msgClick(); });
    item(PM_send_msg_list, PM_del_send_msg, "PM_del_send_msg", 30012,
         [this] { PL_delete_tree_msg(false); });
}

void TFM_inout_box::build_body_menu() {
    PM_edit_popup_menu = new QMenu(this);
    PM_edit_popup_menu->setObjectName(QStringLiteral("PM_edit_popup_menu"));
    QMenu* m = PM_edit_popup_menu;
    PM_popup_copy = add_menu_item(m, "PM_popup_copy", 20001, [this] { PM_popup_copyClick(); });
    PM_popup_selectAll =
        add_menu_item(m, "PM_popup_selectAll", 20003, [this] { PM_popup_selectAllClick(); });
    PM_popup_view_src =
        add_menu_item(m, "PM_popup_view_src", 30023, [this] { PM_popup_view_srcClick(); });
}

void TFM_inout_box::PM_edit_popup_menuPopup(const QPoint& global) {
    if (FC_form_close || !DED_msg_content) return;
    PM_popup_view_src->setVisible(config()->Env_web_view_source);
    PM_edit_popup_menu->popup(global);
}

void TFM_inout_box::PM_popup_copyClick() {
    if (DED_msg_content) DED_msg_content->copy_selection();
}

void TFM_inout_box::PM_popup_selectAllClick() {
    if (DED_msg_content) DED_msg_content->select_all();
}

void TFM_inout_box::PM_popup_view_srcClick() {
    if (DED_msg_content) DED_msg_content->view_source(form_caption);
}

void TFM_inout_box::PM_chat_recv_msgClick() {
    // The rows' chat takes the pane's partners: a received memo's sender, a sent one's readers.
    PM_msg_chatClick();
}

void TFM_inout_box::PL_popup_msg(TNYChatLineInfo* line) {
    if (!line || !inout_box_calls().show_recv_msg_form) return;
    const int kind = shown_msg_kind();
    const bool sent = kind == mkb_send || kind == mkb_book || line->extra().Value3 == u"send";
    inout_box_calls().show_recv_msg_form(line, sent, top_most);
}

void TFM_inout_box::PL_popup_row_menu(TOnTreeNode* node, const QPoint& global) {
    if (!node) return;
    if (TR_msg_list->Selected() != node) TR_msg_list->SetSelectedNode(node);
    TR_msg_listClick();
    if (!FC_select_msg_lineinfo) return;
    const int kind = shown_msg_kind();
    QMenu* menu = kind == mkb_recv || kind == mkb_unread ? PM_recv_msg_list : PM_send_msg_list;
    // Chats are offered only where chats are allowed; retraction only for sent memos.
    const bool chats = !config()->Env_use_block_chat;
    PM_chat_recv_msg->setVisible(chats);
    PM_chat_send_msg->setVisible(chats);
    PM_back_send_msg->setVisible(kind == mkb_send);
    menu->popup(global - QPoint(0, 5));
}

void TFM_inout_box::PL_set_msg_tab_buttons(int kind) {
    FC_msg_button_set = kind;
    if (!PA_tab_right_msg_btns) return;
    for (TOnGraphicButton* b :
         {BTN_tab_reply_msg, BTN_tab_reply_all_msg, BTN_tab_resend_msg, BTN_tab_forward_msg,
          BTN_tab_edit_msg, BTN_tab_cancel_msg, BTN_tab_delete_msg, BTN_tab_more_msg})
        b->hide();
    switch (kind) {
        case 3:
            for (TOnGraphicButton* b : {BTN_tab_reply_msg, BTN_tab_reply_all_msg,
                                        BTN_tab_forward_msg, BTN_tab_delete_msg, BTN_tab_more_msg})
                b->show();
            break;
        case 2:
            for (TOnGraphicButton* b :
                 {BTN_tab_resend_msg, BTN_tab_forward_msg, BTN_tab_delete_msg, BTN_tab_more_msg})
                b->show();
            break;
        case 1: {
            for (TOnGraphicButton* b : {BTN_tab_edit_msg, BTN_tab_cancel_msg, BTN_tab_more_msg})
                b->show();
            const QString res =
                FC_select_msg_lineinfo ? FC_select_msg_lineinfo->extra().res_date : QString();
            // A reservation whose time has come can no longer be edited.
            const bool ahead = res > get_utc_now_stamp().left(14);
            set_button_hint(BTN_tab_cancel_msg, dictionary_text(ahead ? 8000631 : 99931));
            if (!ahead) BTN_tab_edit_msg->hide();
            break;
        }
        default:
            break;
    }
    PA_tab_right_msg_btns->setVisible(kind >= 1 && kind <= 3);
    place_msg_buttons();
}

void TFM_inout_box::place_msg_buttons() {
    if (!PA_tab_right_msg_btns) return;
    const int drop = config()->Env_use_normal_btn_caption ? 4 : 0;
    int right = PA_tab_right_msg_btns->width() - 10;
    for (TOnGraphicButton* b :
         {BTN_tab_more_msg, BTN_tab_delete_msg, BTN_tab_cancel_msg, BTN_tab_edit_msg,
          BTN_tab_forward_msg, BTN_tab_resend_msg, BTN_tab_reply_msg, BTN_tab_reply_all_msg}) {
        if (b->isHidden()) continue;
        b->move(right - b->width(), (PA_tab_right_msg_btns->height() - b->height()) / 2 + drop);
        right = b->x() - 6;
    }
}

// ---- the commands -------------------------------------------------------------------------------

// The commands show the memo's page again first, which loads with events running: the row (and
// its line) may go meanwhile, so they work on a copy of the shown line.
void TFM_inout_box::BTN_tab_reply_msgClick() {
    const auto& calls = inout_box_calls();
    if (!FC_select_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    PL_view_msg_content(line->extra().html, line->Linekey, false);
    calls.compose_memo(this, line->sender_id, line.get(), 2,
                       DED_msg_content ? DED_msg_content->document_html() : QString(), nullptr);
}

void TFM_inout_box::BTN_tab_reply_all_msgClick() {
    const auto& calls = inout_box_calls();
    if (!FC_select_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    QString ids = ids_without(line->read_user_ids + u'|' + line->sender_id, own_user_id());
    if (!ids.isEmpty()) ids += u'|';
    if (config()->Env_msg_reply_include_user) ids = line->sender_id;
    PL_view_msg_content(line->extra().html, line->Linekey, false);
    calls.compose_memo(this, ids, line.get(), 3,
                       DED_msg_content ? DED_msg_content->document_html() : QString(), nullptr);
}

void TFM_inout_box::BTN_tab_forward_msgClick() {
    const auto& calls = inout_box_calls();
    if (!FC_select_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    PL_view_msg_content(line->extra().html, line->Linekey, false);
    calls.compose_memo(this, {}, line.get(), 4,
                       DED_msg_content ? DED_msg_content->document_html() : QString(),
                       LV_msg_files);
}

void TFM_inout_box::BTN_tab_resend_msgClick() {
    const auto& calls = inout_box_calls();
    if (!FC_select_msg_lineinfo || !calls.compose_memo) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    PL_view_msg_content(line->extra().html, line->Linekey, false);
    calls.compose_memo(this, line->read_user_ids, line.get(), 5,
                       DED_msg_content ? DED_msg_content->document_html() : QString(),
                       LV_msg_files);
}

void TFM_inout_box::BTN_tab_edit_msgClick() {
    TOnTreeNode* node = TR_msg_list->Selected();
    const TNY_msglist_item* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    TNYChatLineInfo* line = row ? row->Flineinfo : nullptr;
    const auto& calls = inout_box_calls();
    if (!line) return;
    if (!line->retrieved) {
        if (showmodal_dialog(this, nullptr, dictionary_text(8000636), {}, dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok)
            return;
        if (line->unread_count > 0 && calls.PL_read_msg) calls.PL_read_msg(this, line);
        if (calls.send_retract) calls.send_retract(line);
        db_update_message_edit_flag(QStringLiteral("SEND"), line->Linekey);
        line->retrieved = true;
        TR_msg_list->update();
    }
    PL_view_msg_content(line->extra().html, line->Linekey, false);
    if (calls.compose_memo)
        calls.compose_memo(this, line->read_user_ids, line, 6,
                           DED_msg_content ? DED_msg_content->document_html() : QString(), nullptr);
}

void TFM_inout_box::BTN_tab_cancel_msgClick() {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line) return;
    if (line->retrieved) {
        hint(dictionary_text(8000635), 3000, false);
        return;
    }
    const auto& calls = inout_box_calls();
    // Only a retraction that went ahead marks the row.
    if (calls.retract_msg && calls.retract_msg(line, this)) {
        line->retrieved = true;
        TR_msg_list->update();
    }
}

void TFM_inout_box::BTN_tab_delete_msgClick() {
    PL_delete_tree_msg(false);
}

void TFM_inout_box::PL_delete_tree_msg(bool all_selected) {
    if (FC_working) return;
    // The rows go by their memos' keys: a row may have gone since it was shown (the list read
    // again) or while the question is up.
    const auto key_of = [](const TOnTreeNode* node) {
        const auto* row = node->DataAs<TNY_msglist_item>();
        return row && row->Flineinfo ? row->Flineinfo->Linekey : QString();
    };
    QStringList keys;
    if (all_selected) {
        // In list order, the chosen rows and the current one.
        for (TOnTreeNode* node : TR_msg_list->Items.Nodes())
            if (node->Selected() ||
                std::find(TR_msg_list->Selections.begin(), TR_msg_list->Selections.end(), node) !=
                    TR_msg_list->Selections.end())
                if (const QString key = key_of(node); !key.isEmpty()) keys << key;
    } else if (FC_select_msg_treenode && !FC_prev_select_msg_key.isEmpty()) {
        keys << FC_prev_select_msg_key;
    }
    if (keys.isEmpty()) return;
    FC_working = true;
    if (showmodal_dialog(this, nullptr, dictionary_text(500195), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok ||
        FC_form_close) {
        FC_working = false;
        return;
    }
    std::vector<TOnTreeNode*> rows;
    for (TOnTreeNode* node : TR_msg_list->Items.Nodes())
        if (keys.contains(key_of(node))) rows.push_back(node);
    const auto& calls = inout_box_calls();
    const int kind = shown_msg_kind();
    const bool many = rows.size() > 1;
    if (many) disable_control(PA_form);
    // From the last row up, so the rows above keep their places.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto* row = (*it)->DataAs<TNY_msglist_item>();
        const QString key = row->Flineinfo->Linekey;
        const bool recv =
            kind == mkb_recv || kind == mkb_unread ||
            (kind != mkb_send && kind != mkb_book && row->Flineinfo->extra().Value3 == u"recv");
        if (calls.push_work) calls.push_work(recv ? kDeleteRecvMsg : kDeleteSendMsg, key);
        (*it)->Delete();
    }
    PL_forget_shown_msg();
    FC_working = false;
    if (many) enable_control(PA_form);
    TR_msg_list->update();
}

// ---- the more menu ------------------------------------------------------------------------------

void TFM_inout_box::BTN_tab_more_msgClick() {
    const QPoint at = BTN_tab_more_msg->mapToGlobal(
        QPoint(BTN_tab_more_msg->width() + 10, BTN_tab_more_msg->height() + 4));
    PM_msg_menu->popup(at);
}

void TFM_inout_box::PM_msg_chatClick() {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line) return;
    const int kind = shown_msg_kind();
    const bool received = kind == mkb_recv || kind == mkb_unread || kind == mkb_noti ||
                          line->extra().Value3 == u"recv";
    QString ids = received ? line->sender_id : line->read_user_ids;
    if (ids.endsWith(u'|')) ids.chop(1);
    if (ids == own_user_id()) {
        hint(dictionary_text(500186), 3000, true);
        return;
    }
    if (inout_box_calls().chat_with) inout_box_calls().chat_with(ids);
}

void TFM_inout_box::PM_msg_saveClick() {
    if (!FC_select_msg_lineinfo || !DED_msg_content) return;
    // A copy: reading the page waits with events running, in which the list may be read again
    // and the shown memo's row freed.
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    if (save_msg_text_file(this, *line, DED_msg_content->body_text(), LV_msg_files) ==
        TNY_text_save::failed)
        hint(dictionary_text(700069), 3000, true);
}

void TFM_inout_box::PM_msg_printClick() {
    if (!FC_select_msg_lineinfo || !DED_msg_content) return;
    const std::unique_ptr<TNYChatLineInfo> line = memo_line_copy(*FC_select_msg_lineinfo);
    (void)print_msg_content(this, *line, DED_msg_content->document_html(), LV_msg_files);
}

void TFM_inout_box::PM_msg_transClick() {
    TNYChatLineInfo* line = FC_select_msg_lineinfo;
    if (!line) return;
    const auto& calls = inout_box_calls();
    const auto c = config();
    const bool ai = c->Env_ai_msg_trans_content;
    if (!ai && find_local_ip_in_list()) {
        hint(dictionary_text(8000539), 5000, true);
        return;
    }
    if (!ai && !c->Env_permit_msg_tr) {
        hint(dictionary_text(8000568), 5000, true);
        return;
    }
    if (FC_trans_msg) {
        PL_view_msg_content(FC_before_msg_html, line->Linekey, true);
        PM_msg_trans->setText(dictionary_text(700057));
        if (PA_msg_notice) PA_msg_notice->hide();
        FC_trans_msg = false;
        return;
    }
    // The memo's own HTML: the viewer wraps what it shows, so its page shown again would nest.
    FC_before_msg_html = line->extra().html;
    QString answer;
    if (showmodal_input(this, ai ? uik_translate_ai : uik_translate_option_nosave, answer,
                        dictionary_text(ai ? 10000139 : 700055), dictionary_text(21604)) != umk_ok)
        return;
    const QString target = answer.split(u'|').value(1);
    hint(dictionary_text(700058), 0, false);
    delay(10);
    const auto& translate = ai ? calls.ai_translate : calls.translate;
    const QString result = translate ? translate(target, FC_before_msg_html) : QString();
    if (calls.hide_hint) calls.hide_hint();
    if (result.isEmpty()) {
        hint(dictionary_text(700069), 3000, true);
        return;
    }
    PL_view_msg_content(result, line->Linekey, true);
    PM_msg_trans->setText(dictionary_text(8000483));
    FC_trans_msg = true;
    // Only a machine translation carries the notice.
    if (ai) PL_show_trans_notice(target);
}

void TFM_inout_box::PL_show_trans_notice(const QString& language) {
    if (!PA_msg_notice) {
        // White, the inner strip in the box's own light grey with a blue border.
        PA_msg_notice = new TNY_trans_notice_bar(
            PA_card_msg_sub_client,
            {Qt::white, QColor(0xF4, 0xF6, 0xF8), QColor(0x3B, 0x6E, 0xE7)});
        PA_msg_notice->on_return = [this] {
            if (FC_trans_msg) PM_msg_transClick();
        };
        // Above the memo.
        if (auto* pane = qobject_cast<QBoxLayout*>(PA_card_msg_sub_client->layout()))
            pane->insertWidget(pane->indexOf(PA_msg_content), PA_msg_notice);
    }
    PA_msg_notice->show_language(language);
}
