// The link box's list: the page read from the query server, the rows it becomes, the reload
// behind the filters, the find field and the server's confirmation, the read and delete
// commands, the mouse on the list and the row menu.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "addons/link_box.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "fetch/fetch_client.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "net/fs_client.h"
#include "platform/event_wait.h"

namespace {

using TJson = nlohmann::ordered_json;

constexpr int kReadDelete = 4820;
constexpr int kReadDeleteAll = 4821;

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

bool confirmed(QWidget* owner, int title) {
    return showmodal_dialog(owner, owner, dictionary_text(title), {}, dictionary_text(90978),
                            dictionary_text(90979)) == umk_ok;
}

}  // namespace

// ---- reload ------------------------------------------------------------------------------------

void TFM_linkbox::PL_reload_link_list(bool keep_list) {
    if (keep_list) TR_link_list->BeginUpdate();
    TR_link_list->FClearing = true;
    TR_link_list->Items.Clear();
    TR_link_list->FClearing = false;
    TR_link_list->FLastLineKey = kLinkBoxResetKey;
    if (keep_list) {
        TR_link_list->EndUpdate();
        TR_link_list->update();
    } else {
        box_link_msg_list().clear_all_msg_list();
    }
    queue_to_main_thread([box = QPointer<TFM_linkbox>(this)] {
        if (box && !box->FC_form_close) box->PL_read_link_list();
    });
}

void TFM_linkbox::PL_view_link_list_find(const QString& text) {
    FC_find_edit_link_txt = text;
    PL_reload_link_list(false);
}

void TFM_linkbox::PL_received_confirm_link() {
    PL_reload_link_list(true);
}

void TFM_linkbox::PL_load_link() {
    if (FC_loading_link) return;
    FC_loading_link = true;
    TR_link_list->SetVScrollBar(SCR_link_tree_vert);
    FC_cur_treeview = TR_link_list;
    if (!TR_link_list->FFirstReadData) PL_reload_link_list(false);
    FC_loading_link = false;
}

// ---- the read ----------------------------------------------------------------------------------

void TFM_linkbox::PL_read_link_list() {
    if (FC_form_close || reading_) return;
    const QString key = TR_link_list->FLastLineKey;
    const QStringList params{key,
                             QString::number(kLinkBoxPage),
                             FC_find_edit_link->Text(),
                             unread_only() ? QStringLiteral("Y") : QStringLiteral("N"),
                             CB_link_system->currentData().toString(),
                             CB_link_type->currentData().toString()};
    TNY_msg_list& list = box_link_msg_list();
    list.FIsReadData = true;
    reading_ = true;
    last_rows_ = 0;
    {
        TNY_fetch_packet_object client;
        client.command = 33040;
        client.set_user_id(own_user_id());
        client.sqlOrder.clear();
        client.sqlDBKind = server_db_kind();
        client.TreeView = static_cast<TOnTreeview*>(TR_link_list);
        client.sqlParams = params;
        client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                         const QString& ids) { PL_after_read_link_list(f, ids); };
        client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
            PL_read_link_list_completed(f);
        };
        client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*,
                                           const QString& text, bool show,
                                           int) { PL_callback_network_error(text, show); };
        client.OnError = [this](TNY_fetch_packet_object* f, const QString& text, int position) {
            PL_error_packet_object(f, text, position);
        };
        client.Execute();
    }
    reading_ = false;
    list.FIsReadData = false;
}

void TFM_linkbox::PL_after_read_link_list(TNY_fetch_packet_object* client, const QString& ids) {
    if (!client || FC_form_close || app_terminating()) return;
    last_rows_ = client->sqlResult.Count();
    // Senders the registry does not hold yet come from the person server first; without them
    // the page is dropped.
    const auto& search = link_box_calls().search_ps_wait;
    if (!ids.isEmpty() && search && !search(ids, PA_link_view)) {
        add_log(QStringLiteral("[PL_after_read_link_list] the senders did not come"), 1);
        return;
    }
    if (FC_form_close) return;
    const QString own = own_user_id();
    const auto& picture_of = list_line_calls().display_persons_image;
    TR_link_list->BeginUpdate();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        const QString read_date = field(*row, "msg_read_date");
        const bool unread = read_date.isEmpty() || read_date.contains(QLatin1String("00000000"));
        const QString send_id = field(*row, "msg_send_id");
        QString name = field(*row, "msg_send_name");
        QByteArray picture;
        if (const TNY_contacts_item* user = find_contacts_item_of_id(send_id)) {
            name = get_user_display_name(nullptr, user, 0, false, false);
            QStringList files, rects;
            if (picture_of) picture = picture_of(send_id, {}, 40, &files, &rects);
        }
        const QString stamp = field(*row, "msg_line_num_date");
        TNY_add_view_args a;
        a.view = TR_link_list;
        a.kind = utvk_link;
        a.key = field(*row, "msg_key");
        a.sender_id = send_id;
        a.send_name = name;
        a.utc_date = stamp;
        a.date = stamp_to_display(stamp, QStringLiteral("ALL"), true);
        a.image = field(*row, "msg_system");
        a.subject = field(*row, "msg_subject");
        a.content = field(*row, "msg_content");
        a.count = unread ? 1 : 0;
        a.picture = picture;
        TNYChatLineInfo* line = add_view(a);
        if (line) {
            auto& x = line->extra_w();
            line->read_user_ids = own;
            x.html = a.content;
            line->url = field(*row, "msg_url");
            x.Value4 = field(*row, "msg_url_option");
            x.Value5 = field(*row, "alert_level");
            add_link_alert_line(TR_link_list, line, false, true, &box_link_msg_list());
        }
        TR_link_list->FLastLineKey = stamp;
    }
    TR_link_list->EndUpdate();
}

void TFM_linkbox::PL_read_link_list_completed(TNY_fetch_packet_object* client) {
    if (!client || !client->TreeView || FC_form_close || app_terminating()) return;
    if (!TR_link_list->FFirstReadData) TR_link_list->FFirstReadData = last_rows_ > 0;
    box_link_msg_list().FEndData = last_rows_ < kLinkBoxPage;
    const bool rows = TR_link_list->Items.Count() > 0;
    TR_link_list->setVisible(rows);
    LA_link_empty->setVisible(!rows);
    TR_link_list->RefreshScrollbar();
}

// ---- errors ------------------------------------------------------------------------------------

void TFM_linkbox::PL_callback_network_error(const QString& error, bool show) {
    PA_form->setEnabled(true);
    add_log(QStringLiteral("[NETWORK] ") + error, 1);
    if (show)
        queue_to_main_thread([box = QPointer<TFM_linkbox>(this), error] {
            if (box && !box->FC_form_close) box->hint(error, 5000);
        });
}

void TFM_linkbox::PL_error_packet_object(TNY_fetch_packet_object*, const QString& text,
                                         int position) {
    PA_form->setEnabled(true);
    if (log_error_by_position(text, position))
        queue_to_main_thread([box = QPointer<TFM_linkbox>(this), text] {
            if (box && !box->FC_form_close) box->hint(text, 5000);
        });
}

// ---- the commands ------------------------------------------------------------------------------

void TFM_linkbox::send_all_command(const QString& gubun) {
    TJson j;
    j["user_id"] = utf8(own_user_id());
    j["gubun"] = utf8(gubun);
    j["system"] = utf8(CB_link_system->currentData().toString());
    if (!link_box_calls().send_json_cmd ||
        !link_box_calls().send_json_cmd(kReadDeleteAll, QString::fromStdString(j.dump())))
        add_log(QStringLiteral("[BTN_link_all_readClick] the command was not sent"), 1);
}

void TFM_linkbox::BTN_link_all_readClick(TOnBitBtn* sender) {
    const bool remove = sender == BTN_link_all_delete;
    if (!confirmed(this, remove ? 8000886 : 8000885)) return;
    send_all_command(remove ? QStringLiteral("delete") : QStringLiteral("confirm"));
}

std::vector<TOnTreeNode*> TFM_linkbox::selected_rows() const {
    std::vector<TOnTreeNode*> rows = TR_link_list->Selections;
    TOnTreeNode* current = TR_link_list->Selected();
    if (rows.empty() && current) rows.push_back(current);
    return rows;
}

void TFM_linkbox::PM_view_delete_linkClick() {
    if (!FC_cur_treeview) return;
    const std::vector<TOnTreeNode*> rows = selected_rows();
    if (rows.empty() || !confirmed(this, 500198)) return;
    TJson keys = TJson::array();
    // The last selected row first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto* row = (*it)->DataAs<TNY_msglist_item>();
        if (row && row->Flineinfo) keys.push_back(utf8(row->Flineinfo->Linekey));
    }
    if (keys.empty()) return;
    TJson j;
    j["user_id"] = utf8(own_user_id());
    j["gubun"] = "delete";
    j["alert_keys"] = keys;
    if (!link_box_calls().send_json_cmd ||
        !link_box_calls().send_json_cmd(kReadDelete, QString::fromStdString(j.dump())))
        add_log(QStringLiteral("[PM_view_delete_linkClick] the command was not sent"), 1);
    TR_link_list->update();
}

// ---- opening a row -----------------------------------------------------------------------------

TNYChatLineInfo* TFM_linkbox::selected_line() const {
    TOnTreeNode* node = TR_link_list->Selected();
    const auto* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    return row ? row->Flineinfo : nullptr;
}

void TFM_linkbox::TR_link_listDblClick() {
    if (!FC_cur_treeview || (link_box_calls().logging_out && link_box_calls().logging_out()))
        return;
    TNYChatLineInfo* line = selected_line();
    // A second double click while the popup of the row still opens is dropped.
    if (!line || line->clicked) return;
    line->clicked = true;
    QPointer<TFM_linkbox> guard(this);
    try {
        if (link_box_calls().show_recv_msg_form)
            link_box_calls().show_recv_msg_form(this, line, top_most);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TR_link_listDblClick] ") + QString::fromUtf8(e.what()), 1);
    }
    if (guard && selected_line() == line) line->clicked = false;
}

void TFM_linkbox::PM_view_link_openClick() {
    if (!FC_cur_treeview) return;
    TNYChatLineInfo* line = selected_line();
    if (line && link_box_calls().show_recv_msg_form)
        link_box_calls().show_recv_msg_form(this, line, top_most);
}

void TFM_linkbox::PM_view_link_goto_urlClick() {
    TNYChatLineInfo* line = selected_line();
    if (!line) return;
    // Only web addresses leave for the browser; the opener gets the address as one argument.
    const QString url = line->url.trimmed();
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        add_log(QStringLiteral("[PM_view_link_goto_urlClick] not a web address: ") + scheme, 1);
        hint(dictionary_text(8000879), 3000);
        return;
    }
    if (!shell_open_url(url)) add_log(QStringLiteral("[PM_view_link_goto_urlClick] not opened"), 1);
}

void TFM_linkbox::PM_view_link_listPopup() {
    TOnTreeNode* node = TR_link_list->Selected();
    const bool single = node && node->Count() < 2;
    PM_view_link_open->setVisible(single);
    const TNYChatLineInfo* line = selected_line();
    const QString url = line ? line->url : QString();
    PM_view_link_goto_url->setVisible(single && !url.isEmpty() && url != u"NO_URL");
}

// ---- the mouse ---------------------------------------------------------------------------------

void TFM_linkbox::TR_link_listMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                        int x, int y) {
    TR_link_list->Hidehint(QStringLiteral("TR_link_listMouseDown"));
    FC_cur_treeview = TR_link_list;
    TR_link_list->RightPopupMenu = nullptr;
    TOnTreeNode* node = TR_link_list->GetNodeAt(x, y);
    if (!node) return;
    const bool add = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    if (button == Qt::LeftButton || button == Qt::MiddleButton || add) {
        if (add) {
            // The row chosen before stays in the selection beside the new one.
            std::vector<TOnTreeNode*>& s = TR_link_list->Selections;
            if (FC_last_node && FC_last_node != node &&
                std::find(s.begin(), s.end(), FC_last_node) == s.end())
                s.insert(s.begin(), FC_last_node);
            if (std::find(s.begin(), s.end(), node) == s.end()) s.push_back(node);
        }
        TR_link_list->SetSelectedNode(node);
        FC_last_node = node;
        if (!add && TR_link_list->Selections.size() > 1)
            queue_to_main_thread([box = QPointer<TFM_linkbox>(this), node] {
                if (!box || box->FC_form_close) return;
                box->TR_link_list->Selections.clear();
                if (box->FC_last_node == node) box->TR_link_list->SetSelectedNode(node);
                box->TR_link_list->update();
            });
        TR_link_list->update();
    } else if (button == Qt::RightButton && selected_rows().size() <= 1) {
        TR_link_list->SetSelectedNode(node);
        FC_last_node = node;
    }
}

void TFM_linkbox::TR_link_listMouseUp(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton || app_terminating() || FC_form_close) return;
    if (!TR_link_list->GetNodeAt(x, y)) return;
    PM_view_link_list->popup(TR_link_list->mapToGlobal(QPoint(x, y - 5)));
}
