// The message box's alert box: the memo card laid out for the notices outside systems send,
// with one folder per sending system in the folder tree, the chosen folder's alerts in the
// line list (read page by page from the local alert store, newest or unread first) and the
// options menu behind the find bar: the order, marking every alert read, deleting by age.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "chatview/on_chat_view.h"
#include "config/alert_groups.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "fetch/fetch_client.h"
#include "localdb/db_files.h"
#include "main_context/work_messages.h"
#include "model/list_lines.h"
#include "msgbox/inout_box.h"
#include "platform/event_wait.h"
#include "rows/chat_line_builder.h"

namespace {

// PL_read_link_list puts this command on its own fetch client. The two terms below it go to the
// execute_fetch callback instead, and the two numbers after them to push_work.
constexpr int kLocalAlerts = 33041;
constexpr int kDeleteLinkTerm = 25823, kReadLinkTerm = 25829;
constexpr int kRecountLinks = 100017, kRereadLinks = 100016;
// Sent to the store as the page size and compared with the rows that come back: 30 rows leave the
// list open for another page, 29 end it. Both uses must keep sharing this constant.
constexpr int kLinkPage = 30;

// The moment the current listing was started, set by PM_link_order_col_click and read by
// PL_read_link_list. It belongs to the process and not to a window, so it is reached through
// inout_link_cursor.
QString g_link_cursor;

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

// The test looks at the first fourteen characters, so a longer stamp that begins with fourteen
// zeros is unread too.
bool unread_stamp(const QString& read_date) {
    return read_date.isEmpty() || read_date.startsWith(QStringLiteral("00000000000000"));
}

// The folder's id for the store ("" for all folders) and its system name for the server.
void folder_keys(const TNY_alert_info* folder, QString& id, QString& system) {
    // The all-alerts entry is known by its group id, not by its name or place in the list. The
    // folder is used without a null test, so the callers check FC_curr_link_info first.
    const bool all = folder->db_group_id == QStringView(kAllAlertGroupId);
    id = all ? QString() : folder->db_group_id;
    system = all ? QStringLiteral("_ALL_") : folder->group_name;
}

}  // namespace

// Handed out by reference because PM_link_order_col_click assigns through it.
QString& inout_link_cursor() {
    return g_link_cursor;
}

// Needs the find bar's menu button and the folder tree, with its memo click handler already set. A
// second call would wrap that handler once more.
void TFM_inout_box::build_link_menu() {
    PM_link_opt = new QMenu(this);
    PM_link_opt->setObjectName(QStringLiteral("PM_link_opt"));
    const auto item = [this](QAction*& a, const char* name, int text) {
        a = PM_link_opt->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
    };
    item(PM_link_opt_date_order, "PM_link_opt_date_order", 500209);
    item(PM_link_opt_unread_order, "PM_link_opt_unread_order", 500210);
    // Qt flips a checkable action before it sends triggered, so choosing the order already in use
    // would uncheck it. PM_link_order_col_click sets both marks again and so keeps exactly one of
    // them on.
    for (QAction* order : {PM_link_opt_date_order, PM_link_opt_unread_order}) {
        order->setCheckable(true);
        connect(order, &QAction::triggered, this,
                [this, order] { PM_link_order_col_click(order); });
    }
    PM_link_opt_date_order->setChecked(true);
    PM_link_opt->addSeparator();
    item(PM_link_opt_read_all, "PM_link_opt_read_all", 30222);
    connect(PM_link_opt_read_all, &QAction::triggered, this,
            [this] { PM_link_opt_read_allClick(); });
    PM_link_opt->addSeparator();
    const struct {
        const char* name;
        int text;
    } deletes[4] = {{"PM_link_opt_del_5", 30096},
                    {"PM_link_opt_del_15", 30097},
                    {"PM_link_opt_del_30", 30098},
                    {"PM_link_opt_del_all", 30095}};
    for (int i = 0; i < 4; ++i) {
        item(PM_link_opt_del[i], deletes[i].name, deletes[i].text);
        // The tag is the index into kDays in PM_link_opt_delete_click: i = 0 gives tag 1 and "5",
        // i = 2 gives tag 3 and "30". The order of this table and of kDays must stay the same.
        PM_link_opt_del[i]->setData(i + 1);
        connect(PM_link_opt_del[i], &QAction::triggered, this,
                [this, tag = i + 1] { PM_link_opt_delete_click(tag); });
    }
    // The find bar's menu button and the folder tree serve the box shown.
    FC_find_popup_menu->OnClick = [this](QObject*) {
        // The flag is read at each click, so showing or leaving the alert box needs no rewiring of
        // the button.
        QMenu* menu = FC_link_box ? PM_link_opt : PM_msg_opt;
        menu->popup(FC_find_popup_menu->mapToGlobal(QPoint(0, FC_find_popup_menu->height())));
    };
    // The handler set earlier is copied before OnClick is replaced; without the copy the memo
    // folders would lose their click. It may be unset, hence the test before the call.
    auto memo_click = TR_msg_box->OnClick;
    TR_msg_box->OnClick = [this, memo_click](TOnTreeviewWidget* tree) {
        if (FC_link_box)
            TR_link_boxClick();
        else if (memo_click)
            memo_click(tree);
    };
}

// ---- the box ----------------------------------------------------------------------------------

void TFM_inout_box::PL_show_link_box() {
    // Raised before anything is loaded, because TR_link_boxClick and PL_read_link_list both return
    // at once while it is down.
    FC_link_box = true;
    FC_cur_view_list = VIEW_msg_list;
    FC_curr_msg_view_btn = nullptr;
    PA_card_msg_kind_btns->hide();
    PA_card_msg_kind_user_btns->hide();
    TR_msg_list->hide();
    SCR_view_msg_list_vert->hide();
    PA_card_msg_empty->hide();
    VIEW_msg_list->show();
    TR_msg_box->show();
    FC_find_edit->SetText({});
    FC_find_edit_msg_txt.clear();
    TNY_alert_list& alerts = alert_list();
    // A folder chosen earlier wins over the target. When there is none, the target is looked up
    // and then cleared whether it matched or not, so it serves one opening; the all-alerts entry
    // is the last resort.
    if (!FC_curr_link_info) {
        if (!FC_inout_target.isEmpty()) FC_curr_link_info = alerts.find_alert({}, FC_inout_target);
        FC_inout_target.clear();
    }
    if (!FC_curr_link_info) FC_curr_link_info = alerts.AllAlertInfo;
    PL_display_link_boxes();
    TOnTreeNode* chosen = nullptr;
    // Folders are matched by group_code and not by address, and the first node is taken when none
    // matches.
    for (TOnTreeNode* node : TR_msg_box->Items.Nodes()) {
        const auto* folder = node->DataAs<TNY_alert_info>();
        if (FC_curr_link_info && folder && folder->group_code == FC_curr_link_info->group_code)
            chosen = node;
    }
    if (!chosen && TR_msg_box->Items.Count() > 0) chosen = TR_msg_box->Items.Nodes().front();
    // The folder is read again even when it was the one shown.
    FC_curr_link_info = nullptr;
    if (chosen) {
        // TR_link_boxClick takes its folder from the tree's selection, so the node has to be
        // selected before the call.
        TR_msg_box->SetSelectedNode(chosen);
        TR_link_boxClick();
    }
}

// Turns the memo card back from what PL_show_link_box made of it. The early return lets callers
// use it without knowing which box is shown.
void TFM_inout_box::PL_leave_link_box() {
    if (!FC_link_box) return;
    FC_link_box = false;
    FC_cur_view_list = nullptr;
    VIEW_msg_list->clear_all_refresh();
    VIEW_msg_list->hide();
    PA_card_msg_kind_btns->show();
    // The alert box shows the folder tree whatever this setting says, so leaving it must hide the
    // tree again when Env_no_msg_rule_box is on.
    const bool folders = !config()->Env_no_msg_rule_box;
    PA_card_msg_kind_user_btns->setVisible(folders);
    TR_msg_box->setVisible(folders);
    TR_msg_list->show();
    SCR_view_msg_list_vert->show();
    PL_display_msg_boxes();
}

void TFM_inout_box::PL_display_link_boxes() {
    TR_msg_box->FClearing = true;
    TR_msg_box->Items.Clear();
    TR_msg_box->FClearing = false;
    TNY_alert_list& alerts = alert_list();
    for (int i = 0; i < alerts.Count(); ++i)
        if (TNY_alert_info* folder = alerts.index_alert(i)) {
            TOnTreeNode* node = TR_msg_box->Items.Add(nullptr, folder->group_name);
            // The node carries the alert list's own pointer, the same one TR_link_boxClick
            // compares with FC_curr_link_info, so the entry has to live as long as the node.
            node->SetData(folder);
        }
    TR_msg_box->update();
}

void TFM_inout_box::TR_link_boxClick() {
    delay_until(1000, {}, [this](const QString&) { return FC_boolen_func(); });
    // Tested after the wait, since a read may still be running then or the box may have been left
    // meanwhile.
    if (FC_reading_list || FC_working || !FC_link_box) return;
    TOnTreeNode* node = TR_msg_box->Selected();
    auto* folder = node ? node->DataAs<TNY_alert_info>() : nullptr;
    if (!folder) return;
    // A click on the folder already shown is ignored while it has lines; an empty one is read
    // again.
    if (folder == FC_curr_link_info && VIEW_msg_list->LineCount() > 0) return;
    // The find text belongs to the folder it was typed for. It goes when the folder changes and
    // stays when the same folder is read again.
    if (folder != FC_curr_link_info) {
        FC_find_edit->SetText({});
        FC_find_edit_msg_txt.clear();
    }
    FC_curr_link_info = folder;
    PL_forget_shown_msg();
    PM_link_order_col_click(FC_current_link_view_order_menu);
}

// The common way to start the list over: a folder click, marking read and deleting by age all come
// here with the order in use. A null item stands for the date order. The cursor, the last-page
// flag and the lines have to be reset before the read at the end.
void TFM_inout_box::PM_link_order_col_click(QAction* item) {
    if (!item) item = PM_link_opt_date_order;
    FC_current_link_view_order_menu = item;
    PM_link_opt_date_order->setChecked(item == PM_link_opt_date_order);
    PM_link_opt_unread_order->setChecked(item == PM_link_opt_unread_order);
    FC_link_order =
        item == PM_link_opt_unread_order ? QStringLiteral("NOREAD") : QStringLiteral("RECENT");
    inout_link_cursor() = get_utc_now_stamp(true);
    // Left over from a list read to its end, this flag would make PL_read_link_list return before
    // reading anything.
    FC_link_last_page = false;
    VIEW_msg_list->clear_all_refresh();
    VIEW_msg_list->set_LastReadData(false);
    PL_forget_shown_msg();
    PL_read_link_list();
}

// ---- the list ---------------------------------------------------------------------------------

void TFM_inout_box::PL_read_link_list() {
    // FC_reading_list keeps a second read from starting while Execute is still at work on the
    // first.
    if (!FC_link_box || !FC_curr_link_info || FC_reading_list || FC_form_close) return;
    if (FC_link_last_page) return;
    QString id, system;
    folder_keys(FC_curr_link_info, id, system);
    FC_reading_list = true;
    VIEW_msg_list->IsReadData = true;
    // Taken before the read adds lines; zero marks the first page for the jump to the top at the
    // end.
    const int before = VIEW_msg_list->LineCount();
    TNY_fetch_packet_object client;
    client.command = kLocalAlerts;
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.Query_select = &link_connection();
    client.ViewControl = VIEW_msg_list;
    client.UseAllRead = false;
    client.NewOnlyData = false;
    // The store's page: every alert (not only the unread ones), from the lines already listed,
    // of the folder's system (all systems for the all-alerts entry).
    client.sqlParams << QStringLiteral("All") << QString::number(VIEW_msg_list->LineCount())
                     << QString::number(kLinkPage)
                     << (id.isEmpty() ? QString() : FC_curr_link_info->group_name)
                     << FC_find_edit_msg_txt;
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) { PL_callback_network_error(t, show); };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& text, int position) {
        PL_error_packet_object(f, text, position);
    };
    // The window may be destroyed while Execute runs. The guarded pointer then reads null, and the
    // method must leave without touching a member, not even the reading flag.
    const QPointer<TFM_inout_box> alive(this);
    const bool ok = client.Execute() && !client.OccursError;
    if (!alive) return;
    // Both flags come down before the result is judged, so a failed read does not block the next
    // one. The last-page flag is left alone then, and the same page can be asked for again.
    FC_reading_list = false;
    VIEW_msg_list->IsReadData = false;
    if (!ok) return;
    // Cut to the fourteen characters also taken from each received date, so the two compare as
    // plain text.
    const QString cursor = inout_link_cursor().left(14);
    int rows = 0;
    const double now_local = utc_to_local(utc_now());
    for (int i = 0; i < client.sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* r = client.sqlResult.GetFields(i);
        if (!r) continue;
        // Counted before the skips below, because the end test asks what the store returned and
        // not what was listed: 30 rows with 2 skipped still leave the list open.
        ++rows;
        const QString key = field(*r, "msg_key");
        // Alerts that came after the list started wait for its next start.
        const QString received = field(*r, "msg_recv_date");
        if (!cursor.isEmpty() && received.left(14) > cursor) continue;
        // Pages can overlap when the store changes between reads; a key already in the view is not
        // added twice.
        if (VIEW_msg_list->find_linekey(key, false, false)) continue;
        TNY_add_view_args a;
        a.kind = utvk_link;
        a.key = key;
        a.image = field(*r, "msg_system");
        a.subject = field(*r, "msg_subject");
        a.date = received;
        a.utc_date = received;
        a.sender_id = field(*r, "msg_send_id");
        a.send_name = field(*r, "msg_send_name");
        a.recv_date = field(*r, "msg_read_date");
        a.count = unread_stamp(a.recv_date) ? 1 : 0;
        a.content = field(*r, "msg_content");
        a.order_kind = FC_link_order;
        // The sender's card first: a row without one is drawn without its sender, the date
        // beside the text.
        (void)add_chat_view_user(VIEW_msg_list, a.sender_id, false, a.send_name, false);
        QString caption;
        TNYChatLineData d = add_view_data(a, caption);
        // Dated as the memo rows are (a time today, else the day): the whole date and time
        // did not fit beside the sender.
        d.write_date = d.write_time = msg_row_date_text({}, received, now_local);
        TNYChatLineInfo* line = VIEW_msg_list->add_acceptView(lk_list_subject, d, caption, false);
        if (!line) continue;
        // The row shows one line: "Backup done\nServer 2" becomes "Backup done". The full content
        // stays in the line's html.
        line->caption = caption.section(u'\n', 0, 0).trimmed();
        line->unread_count = a.count;
        line->extra_w().Value1 = a.image;
        line->extra_w().Value4 = field(*r, "msg_url_option");
        line->extra_w().html = a.content;
        line->extra_w().Subject = a.subject;
        line->url = field(*r, "msg_url");
    }
    // With 60 alerts the reads return 30, 30 and 0 rows, and the third one finds the end.
    FC_link_last_page = rows < kLinkPage;
    VIEW_msg_list->set_LastReadData(FC_link_last_page);
    // Newest first, or unread first and newest among them.
    const bool unread_first = FC_link_order == u"NOREAD";
    VIEW_msg_list->SortUseInteger = unread_first;
    VIEW_msg_list->SortDesc = true;
    VIEW_msg_list->SortDesc2 = true;
    // The new page was appended, so the whole list is sorted again and not just the new lines.
    VIEW_msg_list->SortLines(false, 0);
    VIEW_msg_list->format_view(false, true);
    // The first page opens at its newest alert: appended to an empty list, the lines took the
    // view to their end, the oldest.
    if (before == 0) VIEW_msg_list->GotoTop();
}

// ---- the options menu -------------------------------------------------------------------------

void TFM_inout_box::PM_link_opt_read_allClick() {
    if (!FC_curr_link_info) return;
    QString id, system;
    folder_keys(FC_curr_link_info, id, system);
    if (showmodal_dialog(this, nullptr,
                         fill_text_argument(dictionary_text(500200), FC_curr_link_info->group_name),
                         {}, dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    const auto& calls = inout_box_calls();
    // The local store is changed first. If the callback is unset or reports failure, the method
    // ends here: the server is not told and the view keeps its lines.
    if (!calls.execute_fetch || !calls.execute_fetch(kReadLinkTerm, id, {})) return;
    // The server gets the system name where the store got the folder id, which is why folder_keys
    // yields both.
    if (config()->Env_use_save_server_alert && calls.send_custom_link)
        calls.send_custom_link({}, system, QStringLiteral("READ"));
    VIEW_msg_list->clear_all_refresh();
    PM_link_order_col_click(FC_current_link_view_order_menu);
    if (calls.push_work) {
        calls.push_work(kRecountLinks, {});
        calls.push_work(kRereadLinks, {});
    }
}

void TFM_inout_box::PM_link_opt_delete_click(int tag) {
    static const char* const kDays[5] = {"", "5", "15", "30", ""};
    // The clamp keeps a stray tag inside the table: 9 reads slot 4 and -1 reads slot 0.
    const QString days = QLatin1String(kDays[std::clamp(tag, 0, 4)]);
    if (!FC_curr_link_info) return;
    QString id, system;
    folder_keys(FC_curr_link_info, id, system);
    if (showmodal_dialog(this, nullptr,
                         fill_text_argument(dictionary_text(500199), FC_curr_link_info->group_name),
                         {}, dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    const auto& calls = inout_box_calls();
    // The same order as for marking read, store before server, with the number of days going to
    // both.
    if (!calls.execute_fetch || !calls.execute_fetch(kDeleteLinkTerm, id, days)) return;
    if (config()->Env_use_save_server_alert && calls.send_custom_link)
        calls.send_custom_link(days, system, QStringLiteral("DELETE"));
    VIEW_msg_list->clear_all_refresh();
    // Called here as well as in the restart below, because that restart is skipped when no number
    // of days was given.
    PL_forget_shown_msg();
    // With a number of days the remaining alerts are listed again. Without one the view stays
    // cleared, and the reread below is not queued either.
    if (!days.isEmpty()) PM_link_order_col_click(FC_current_link_view_order_menu);
    if (calls.push_work) {
        calls.push_work(kRecountLinks, {});
        if (!days.isEmpty()) calls.push_work(kRereadLinks, {});
    }
}
