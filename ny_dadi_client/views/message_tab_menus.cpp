// The message tab's menus and removals: the row menus of the received and the sent memos with
// their commands, deleting the chosen memos, a memo leaving the trees, the attachment list's
// menu, a file preview of a line, and the translation bar of the detail pane.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "forms/form_list.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "ns/memo_packet.h"
#include "views/import_item.h"
#include "views/line_handlers.h"
#include "views/message_tab.h"
#include "views/trans_notice_bar.h"
#include "web/web_html_pages.h"

namespace {

// The menu's item of that name (a lent menu may hold it already, captioned), else a new one.
QAction* item(QMenu* menu, const char* name, int text) {
    if (QAction* a = menu->findChild<QAction*>(QLatin1String(name))) return a;
    QAction* a = menu->addAction(dictionary_text(text));
    a->setObjectName(QLatin1String(name));
    return a;
}

}  // namespace

void TNY_message_tab::build_menus() {
    QWidget* owner = ctl.host ? static_cast<QWidget*>(ctl.host) : PA_tab_right_msg_title;
    struct TItem {
        QAction** action;
        const char* name;
        int text;
    };
    const auto menu = [owner](QMenu*& m, QMenu* lent, const char* name,
                              std::initializer_list<TItem> items) {
        m = lent ? lent : new QMenu(owner);
        m->setObjectName(QLatin1String(name));
        for (const TItem& i : items) *i.action = item(m, i.name, i.text);
    };
    menu(PM_VIEW_msg_list, ctl.PM_VIEW_msg_list, "PM_VIEW_msg_list",
         {{&PM_view_msg_open_recv_msg, "PM_view_msg_open_recv_msg", 500190},
          {&PM_view_msg_open_msg, "PM_view_msg_open_msg", 500105},
          {&PM_view_msg_reply_msg, "PM_view_msg_reply_msg", 30024},
          {&PM_view_msg_open_chat, "PM_view_msg_open_chat", 500103},
          {&PM_view_msg_delete_msg, "PM_view_msg_delete_msg", 30012}});
    menu(PM_VIEW_send_msg_list, ctl.PM_VIEW_send_msg_list, "PM_VIEW_send_msg_list",
         {{&PM_view_smsg_open_recv_msg, "PM_view_smsg_open_recv_msg", 500190},
          {&PM_view_smsg_resend_msg, "PM_view_smsg_resend_msg", 30025},
          {&PM_view_smsg_open_chat, "PM_view_smsg_open_chat", 500103},
          {&PM_view_smsg_retrieve_msg, "PM_view_smsg_retrieve_msg", 99931},
          {&PM_view_smsg_delete_msg, "PM_view_smsg_delete_msg", 30012}});
    PM_file_menu = new QMenu(owner);
    PM_file_menu->setObjectName(QStringLiteral("PM_file_menu"));
    PM_popup_msg_importing = PM_file_menu->addAction(QString());
    PM_popup_msg_importing->setObjectName(QStringLiteral("PM_popup_msg_importing"));
    PM_popup_msg_importing->setVisible(false);
    PM_file_translate = PM_file_menu->addAction(dictionary_text(700063));
    PM_file_translate->setObjectName(QStringLiteral("PM_file_translate"));
    connect(PM_file_translate, &QAction::triggered, this, [this] { PM_file_translateClick(); });

    auto first = [this] {
        const QList<TNYChatLineInfo*> lines = selected_lines();
        return lines.isEmpty() ? nullptr : lines.front();
    };
    for (QAction* a : {PM_view_msg_open_recv_msg, PM_view_smsg_open_recv_msg})
        connect(a, &QAction::triggered, this, [this] { PL_open_selected_msg(); });
    connect(PM_view_msg_open_msg, &QAction::triggered, this, [this, first] {
        if (TNYChatLineInfo* l = first(); l && calls.compose_to) calls.compose_to(l->sender_id);
    });
    connect(PM_view_msg_open_chat, &QAction::triggered, this, [this, first] {
        TNYChatLineInfo* l = first();
        if (!l || !calls.chat_with) return;
        QString ids = l->sender_id;
        if (ids.endsWith(u'|')) ids.chop(1);
        calls.chat_with(ids);
    });
    connect(PM_view_smsg_open_chat, &QAction::triggered, this, [this, first] {
        TNYChatLineInfo* l = first();
        if (!l || !calls.chat_with) return;
        QStringList ids = l->read_user_ids.split(u'|', Qt::SkipEmptyParts);
        ids += l->extra().refer_read_user_ids.split(u'|', Qt::SkipEmptyParts);
        calls.chat_with(ids.join(u'|'));
    });
    connect(PM_view_msg_reply_msg, &QAction::triggered, this,
            [this] { PM_view_msg_reply_msgClick(); });
    connect(PM_view_smsg_resend_msg, &QAction::triggered, this, [this, first] {
        if (TNYChatLineInfo* l = first(); l && calls.reply_content) calls.reply_content(l, 5);
    });
    connect(PM_view_smsg_retrieve_msg, &QAction::triggered, this, [this, first] {
        if (TNYChatLineInfo* l = first()) PL_view_msg_list_retrieve_message(l);
    });
    connect(PM_view_msg_delete_msg, &QAction::triggered, this,
            [this] { PM_view_msg_delete_msgClick(); });
    connect(PM_view_smsg_delete_msg, &QAction::triggered, this,
            [this] { PM_view_smsg_delete_msgClick(); });

    LV_msg_files->OnNYChatRightClick = [this](QObject*, const QString&, TNYChatDrawLineInfo*, int,
                                              int x, int y) { LV_msg_filesNYChatRightClick(x, y); };
}

void TNY_message_tab::show_menu(QMenu* menu, const QString& name, const QPoint& at) {
    if (menu == PM_VIEW_msg_list) PM_VIEW_msg_listPopup();
    if (menu == PM_VIEW_send_msg_list) PM_VIEW_send_msg_listPopup();
    if (menu == PM_new_msg_menu) PM_new_msg_menuPopup();
    if (calls.popup_menu)
        calls.popup_menu(name, at);
    else if (menu)
        menu->popup(at);
}

void TNY_message_tab::PM_VIEW_msg_listPopup() {
    const QList<TNYChatLineInfo*> lines = selected_lines();
    TNYChatLineInfo* l = lines.isEmpty() ? nullptr : lines.front();
    if (l && calls.get_binary_data) calls.get_binary_data(l);
    const auto c = config();
    const bool noti = FC_current_tab_kind_ctrl == VIEW_recv_msg_noti_list;
    const bool compose = !c->Env_use_block_msg && c->Env_send_msg_yes && !noti;
    PM_view_msg_open_recv_msg->setVisible(!c->Env_use_block_msg);
    PM_view_msg_open_msg->setVisible(compose);
    PM_view_msg_reply_msg->setVisible(compose && l && l->extra().Value2.toUpper() == u"TRUE");
    PM_view_msg_open_chat->setVisible(!c->Env_use_block_chat && !noti);
}

void TNY_message_tab::PM_VIEW_send_msg_listPopup() {
    const auto c = config();
    PM_view_smsg_resend_msg->setVisible(c->Env_send_msg_yes);
    PM_view_smsg_open_chat->setVisible(c->Env_send_msg_yes);
    const QList<TNYChatLineInfo*> lines = selected_lines();
    TNYChatLineInfo* l = lines.isEmpty() ? nullptr : lines.front();
    if (!l) return;
    if (calls.get_binary_data) calls.get_binary_data(l);
    const bool one = lines.size() == 1;
    const bool retract = !c->Env_send_msg_no_retrieve && one && !l->retrieved;
    PM_view_smsg_retrieve_msg->setVisible(retract);
    PM_view_smsg_retrieve_msg->setText(dictionary_text(99931));
    const QWidget* list = FC_current_tab_kind_ctrl;
    if (list == ctl.TR_send_msg_list || list == ctl.TR_res_msg_list) {
        PM_view_smsg_delete_msg->setVisible(one && l->retrieved);
        if (retract) {
            // A reservation still ahead is cancelled rather than retracted.
            const bool ahead = l->extra().res_date > get_utc_now_stamp().left(14);
            if (ahead)
                PM_view_smsg_retrieve_msg->setText(dictionary_text(8000631));
            else if (list == ctl.TR_send_msg_list)
                PM_view_smsg_delete_msg->setVisible(true);
        }
    } else {
        PM_view_smsg_delete_msg->setVisible(true);
    }
}

bool TNY_message_tab::PL_view_msg_list_retrieve_message(TNYChatLineInfo* line, QWidget* asker) {
    if (!line) return false;
    const QString key = line->Linekey;
    const bool ahead = line->extra().res_date > get_utc_now_stamp().left(14);
    if (showmodal_dialog(asker ? asker : ctl.host, nullptr,
                         dictionary_text(ahead ? 8000634 : 500215), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return false;
    send_retract(line, true);
    db_update_message_edit_flag(QStringLiteral("SEND"), key);
    return true;
}

void TNY_message_tab::send_retract(TNYChatLineInfo* line, bool confirm) {
    const QString key = line->Linekey;
    if (confirm && calls.send_msg_confirm) calls.send_msg_confirm(line);
    if (calls.send_retrieve)
        calls.send_retrieve(line);
    else if (TNY_ns_packet_object* ns = ns_client())
        send_retrieve_message(*ns, key, line->read_user_ids, line->extra().refer_read_user_ids,
                              line->extra().hidden_refer_read_user_ids);
    PL_retrieve_view(key);
}

// A reply to the first chosen memo.
void TNY_message_tab::PM_view_msg_reply_msgClick() {
    const QList<TNYChatLineInfo*> lines = selected_lines();
    if (!lines.isEmpty() && calls.reply_content) calls.reply_content(lines.front(), 2);
}

void TNY_message_tab::PM_view_msg_delete_msgClick() {
    delete_selected(false);
}

void TNY_message_tab::PM_view_smsg_delete_msgClick() {
    delete_selected(true);
}

void TNY_message_tab::delete_selected(bool sent_menu) {
    if (!FC_current_tab_kind_ctrl) return;
    const QList<TNYChatLineInfo*> lines = selected_lines();
    if (lines.isEmpty()) return;
    if (showmodal_dialog(ctl.host, nullptr, dictionary_text(500195), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    const QWidget* list = FC_current_tab_kind_ctrl;
    const bool recv =
        !sent_menu && (list == ctl.TR_recv_msg_list || list == VIEW_recv_msg_list ||
                       list == VIEW_unread_msg_list || list == VIEW_recv_msg_im_list ||
                       list == VIEW_recv_msg_bl_list || list == VIEW_recv_msg_noti_list);
    const QString kind = recv ? QStringLiteral("recv") : QStringLiteral("send");
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QStringList keys;
    for (const TNYChatLineInfo* l : lines) keys << l->Linekey;
    // The lines go with their rows: the keys are kept first.
    QString joined = keys.join(u'|') + u'|';
    if (recv) joined.chop(1);
    if (calls.send_delete)
        calls.send_delete(kind.toUpper(), joined);
    else if (TNY_ns_packet_object* ns = ns_client())
        send_delete_message_linekey(*ns, kind.toUpper(), joined, 0);
    for (const QString& key : keys) {
        db_delete_message_of_msg_key_kind(kind, key);
        if (recv)
            PL_delete_recv_inout_view(key, true);
        else
            PL_delete_send_inout_view(key, true);
        if (TOnChatView* v = current_view()) v->delete_linekey(key);
        if (calls.inout_box_delete) calls.inout_box_delete(key, kind);
    }
    if (!recv) FC_select_tab_msg_lineinfo = nullptr;
}

namespace {

// Removes the first row of the key from the last one up, with its model entry.
bool remove_row(TOnTreeviewWidget* tree, TNY_msg_list& model, const QString& key,
                TNYChatLineInfo*& shown) {
    if (!tree) return false;
    for (int i = tree->Items.Count() - 1; i >= 0; --i) {
        TOnTreeNode* node = tree->Items.Item(i);
        const auto* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
        if (!row || !row->Flineinfo || row->Flineinfo->Linekey != key) continue;
        if (row->Flineinfo == shown) shown = nullptr;
        model.delete_msg_lineinfo(row->Flineinfo);
        tree->Items.Delete(node);
        tree->update();
        return true;
    }
    return false;
}

// The memo's cached pictures; a key that is no plain name touches nothing.
void drop_memo_pictures(const QString& key) {
    if (is_safe_path_name(key))
        delete_old_files(web_message_image_folder() + u'/' + key, QStringLiteral("*.*"), false, 0);
}

}  // namespace

void TNY_message_tab::PL_delete_message_of_msg_key_list(const QString& kind, const QString& keys) {
    if (keys.isEmpty()) return;
    const bool recv = kind.toLower() == u"recv";
    const QString box = recv ? QStringLiteral("recv") : QStringLiteral("send");
    for (const QString& key : keys.split(u'|', Qt::SkipEmptyParts)) {
        db_delete_message_of_msg_key_kind(box, key);
        if (recv)
            PL_delete_recv_inout_view(key, false);
        else
            PL_delete_send_inout_view(key, false);
    }
}

void TNY_message_tab::PL_delete_recv_inout_view(const QString& key, bool close) {
    drop_from_trees(key, close, false);
}

void TNY_message_tab::PL_delete_send_inout_view(const QString& key, bool close) {
    drop_from_trees(key, close, true);
}

void TNY_message_tab::drop_from_trees(const QString& key, bool close, bool sent) {
    if (key.isEmpty()) return;
    if (close) {
        if (calls.close_memo_windows)
            calls.close_memo_windows(key);
        else if (TNY_form_list* forms = form_list())
            forms->close_form(key);
    }
    TNYChatLineInfo* shown = FC_select_tab_msg_lineinfo;
    if (sent) {
        remove_row(ctl.TR_send_msg_list, msg_list_send(), key, shown);
        remove_row(ctl.TR_res_msg_list, msg_list_res(), key, shown);
    } else {
        remove_row(ctl.TR_recv_msg_list, msg_list_recv(), key, shown);
    }
    drop_memo_pictures(key);
    // The memo the pane shows goes with it.
    if ((calls.use_right ? calls.use_right() : true) && FC_shown_msg_key == key) {
        if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->hide();
        shown = nullptr;
        FC_shown_msg_key.clear();
    }
    FC_select_tab_msg_lineinfo = shown;
}

void TNY_message_tab::LV_msg_filesNYChatRightClick(int x, int y) {
    PM_popup_msg_importing->setVisible(false);
    TNYChatLineInfo* memo = FC_select_tab_msg_lineinfo;
    if (config()->Env_use_file_importing && memo && memo->send_device == u"M" &&
        calls.check_msg_importing) {
        QString caption, state;
        if (calls.check_msg_importing(memo->Linekey, caption, state)) {
            set_import_item(PM_popup_msg_importing, caption, state);
        }
    }
    FC_pt = QPoint(x, y);
    show_menu(PM_file_menu, QStringLiteral("PM_file_menu"), LV_msg_files->mapToGlobal(FC_pt));
}

void TNY_message_tab::PM_file_translateClick() {
    TNYChatLineInfo* file = LV_msg_files->SelectedLineInfo();
    TNYChatLineInfo* memo = FC_select_tab_msg_lineinfo;
    if (!file || !memo || !calls.request_file_translate) return;
    // The server files a memo attachment's translations under the memo's key.
    const QString list =
        calls.translate_file_list ? calls.translate_file_list(file, memo->Linekey) : QString();
    if (list != u"[]" && !list.isEmpty()) {
        if (calls.show_translation_picker) calls.show_translation_picker(file, list, FC_pt);
        return;
    }
    calls.request_file_translate(file);
}

void set_trans_button_picture(QPushButton* button) {
    if (!button) return;
    button->setIcon(QIcon(skin_image(QStringLiteral("msg_notice_trans.png"))));
    button->setIconSize(QSize(16, 18));
    button->setFixedSize(16, 18);
    button->setCursor(Qt::ArrowCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
}

void TNY_message_tab::PL_msg_notice_resize(const QString& language) {
    if (!PA_msg_notice) {
        auto* bar = new TNY_trans_notice_bar(ctl.PA_tab_right_msg_form, {});
        PA_msg_notice = bar;
        PA_trans = bar->PA_trans;
        BTN_trans = bar->BTN_trans;
        set_trans_button_picture(BTN_trans);
        LA_trans_text = bar->LA_trans_text;
        ED_trans_text = bar->ED_trans_text;
        BTN_trans_return = bar->BTN_trans_return;
        // The return button shows the memo as it came.
        bar->on_return = [this] {
            if (FC_translate_tag == 1) PM_msg_transClick(nullptr);
        };
        // The bar stands above the memo content.
        if (auto* root = qobject_cast<QVBoxLayout*>(
                ctl.PA_tab_right_msg_form ? ctl.PA_tab_right_msg_form->layout() : nullptr))
            root->insertWidget(root->indexOf(PA_tab_right_msg_content), PA_msg_notice);
    }
    FC_msg_notice_language = language;
    static_cast<TNY_trans_notice_bar*>(PA_msg_notice)->show_language(language);
}
