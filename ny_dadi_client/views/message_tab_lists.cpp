// The memo trees' pages: the read of one page from the query server or the local memo store,
// the restart of a tree for a find text, the rows of a page and the end of a read.
#include <QCoreApplication>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_list_state.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "messages/memo_in.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/work_records.h"
#include "platform/event_wait.h"
#include "rows/persons_image.h"
#include "views/message_tab.h"

namespace {

// Where a box pages on, and where a read after login starts.
constexpr TNY_fetch_gate kGates[3] = {TNY_fetch_gate::recv, TNY_fetch_gate::send,
                                      TNY_fetch_gate::res};
constexpr int kServerCommands[3] = {25803, 25805, 25852};
constexpr int kFindCommands[3] = {33044, 33045, 33046};
// A tree stops paging past this many rows.
constexpr int kListCap = 1000;
const QString kClearedGate = QStringLiteral("9999999999999999");

bool sent_command(int c) {
    return c == 25805 || c == 25852 || c == 33045 || c == 33046;
}
bool find_command(int c) {
    return c >= 33044 && c <= 33046;
}
// The box a read command fills.
TNY_msg_box box_of_command(int c) {
    return c == 25805 || c == 33045 ? umb_send : c == 25852 || c == 33046 ? umb_res : umb_recv;
}

QString order_text(const QString& item) {
    if (item == u"PM_inout_name_order") return QStringLiteral("NAME");
    if (item == u"PM_inout_favor_order") return QStringLiteral("FAVOR");
    if (item == u"PM_inout_unread_order") return QStringLiteral("NOREAD");
    return QStringLiteral("RECENT");
}

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

}  // namespace

TNY_msg_box TNY_message_tab::box_of_code(const QString& code) {
    if (code == u"msg_send") return umb_send;
    if (code == u"msg_res") return umb_res;
    return umb_recv;
}

TOnTreeviewWidget* TNY_message_tab::tree_of(TNY_msg_box box) const {
    return box == umb_send  ? ctl.TR_send_msg_list
           : box == umb_res ? ctl.TR_res_msg_list
                            : ctl.TR_recv_msg_list;
}

TNY_msg_list& TNY_message_tab::model_of(TNY_msg_box box) const {
    return box == umb_send ? msg_list_send() : box == umb_res ? msg_list_res() : msg_list_recv();
}

TOnTreeviewWidget* TNY_message_tab::current_tree() const {
    TOnTreeviewWidget* tree = tree_of(FC_box);
    return tree && FC_current_tab_kind_ctrl == tree ? tree : nullptr;
}

void TNY_message_tab::select_box(TNY_msg_box box, const QString& find_text, bool new_read) {
    FC_box = box;
    FC_current_tab_kind_ctrl = tree_of(box);
    // The layout's tab buttons show the trees: the chat-view lists and their bar give way.
    if (PA_inout_top_menu) PA_inout_top_menu->hide();
    for (TOnChatView* v :
         {VIEW_recv_msg_list, VIEW_recv_msg_im_list, VIEW_recv_msg_bl_list, VIEW_unread_msg_list,
          VIEW_recv_msg_noti_list, VIEW_send_msg_list, VIEW_send_msg_res_list, VIEW_link_list})
        if (v) v->hide();
    FC_select_tab_msg_lineinfo = nullptr;
    for (TNY_msg_box b : {umb_recv, umb_send, umb_res})
        if (TOnTreeviewWidget* t = tree_of(b)) t->setVisible(b == box);
    PL_view_msg_find(find_text, new_read);
}

void TNY_message_tab::PL_view_msg_find(const QString& find_text, bool new_read) {
    if (calls.hide_hint) calls.hide_hint();
    TOnTreeviewWidget* tree = current_tree();
    if (!tree) return;
    TNY_msg_list& model = model_of(FC_box);
    FC_find_edit_msg = find_text;
    const bool restart = config()->Env_msg_list_reload || find_text != FC_msg_find_word ||
                         (FC_change_inout_menuitem && !find_text.isEmpty()) ||
                         tree->Items.Count() == 0 || !model.FFirstReadData || new_read;
    QString& stored = FC_find_edit_msg_txt[FC_box];
    auto reload = [&](const QString& gate) { reload_box(FC_box, gate, new_read); };
    if (restart) {
        FC_msg_find_word = find_text;
        FC_change_inout_menuitem = false;
        stored = find_text;
        reload(get_utc_now_stamp(true));
    } else if (!stored.isEmpty() || FC_change_msg_filter) {
        stored.clear();
        FC_change_msg_filter = false;
        reload(kClearedGate);
    }
}

void TNY_message_tab::reload_box(TNY_msg_box box, const QString& gate, bool new_read) {
    TOnTreeviewWidget* tree = tree_of(box);
    if (!tree) return;
    set_fetch_gate(kGates[box], gate);
    tree->FClearing = true;
    tree->Items.Clear();
    tree->FClearing = false;
    model_of(box).clear_all_msg_list();
    tree->FFirstReadData = tree->FLastReadData = false;
    FC_select_tab_msg_lineinfo = nullptr;
    FC_shown_msg_key.clear();
    FC_new_msg_read_data = new_read;
    queue_to_main_thread([tab = QPointer<TNY_message_tab>(this)] {
        if (tab) tab->PL_view_msg(tab->FC_current_inout_view_order_menu, tab->FC_new_msg_read_data);
    });
}

void TNY_message_tab::PL_show_box_view(TNY_msg_box box) {
    TOnChatView* v = view_of_box(box);
    if (!v) return;
    // The unread list keeps what is still unread; the page adds what it lacks.
    if (v != VIEW_unread_msg_list) v->clear_all_refresh();
    v->set_LastReadData(false);
    reload_box(box, get_utc_now_stamp(true), false);
}

void TNY_message_tab::PL_view_msg(const QString& order_item, bool new_read) {
    TOnTreeviewWidget* tree = current_tree();
    TNY_msg_box box = FC_box;
    if (tree && !order_item.isEmpty()) FC_current_inout_view_order_menu = order_item;
    if (!tree && current_view()) {
        // A chat-view list reads into its box's tree and shows the rows as well: the unread,
        // received, sent and reserved buttons name a box (the notice list is the message box
        // window's).
        if (FC_current_inout_view_btn == BTN_send_msg)
            box = umb_send;
        else if (FC_current_inout_view_btn == BTN_send_msg_res)
            box = umb_res;
        else if (FC_current_inout_view_btn == BTN_recv_msg ||
                 FC_current_inout_view_btn == BTN_recv_msg_noread)
            box = umb_recv;
        else
            return;
        tree = tree_of(box);
    }
    if (!tree || FC_loading || closing()) return;
    const int count = tree->Items.Count();
    FC_loading = true;
    TUnReadCountRecord& unread = unread_counts();
    TNY_fetch_packet_object client;
    client.command = FC_find_edit_msg.isEmpty() ? kServerCommands[box] : kFindCommands[box];
    FC_read_command = client.command;
    add_log(QStringLiteral("[PL_view_msg-%1] ANewreadData=%2, FL_view_count=%3")
                .arg(client.command_name(), new_read ? u"True" : u"False")
                .arg(count),
            3);
    client.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                       bool show, int) {
        if (calls.network_error) calls.network_error(t, show);
    };
    client.OnError = [this](TNY_fetch_packet_object* f, const QString& text, int position) {
        if (calls.fetch_error) calls.fetch_error(f, text, position);
    };
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.UseAllRead = client.NewOnlyData = new_read && count > 0;
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                     const QString& ids) { PL_view_msg_fetch_after_read(f, ids); };
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
        PL_view_msg_read_data_completed(f);
    };
    client.InoutSearchKind = FC_inout_srh_kind;
    client.sqlOrder = order_text(FC_current_inout_view_order_menu);
    client.Query_select = &msg_connection();
    client.TreeView = static_cast<TOnTreeview*>(tree);

    // The start key: the login gate on the first read after login, the paging key for a
    // further page, the new-data gate for new rows of a filled tree.
    const bool first = box == umb_recv   ? unread.msg_recv_first
                       : box == umb_send ? unread.msg_send_first
                                         : unread.msg_send_res_first;
    const QString list_find = calls.list_find_text ? calls.list_find_text() : QString();
    QString start;
    FC_login_gate_read = false;
    if (first && list_find.isEmpty()) {
        // The reserved box starts from the sent box's login gate as well.
        start = box == umb_recv ? unread.msg_login_local_db_recv_line_num_gate
                                : unread.msg_login_local_db_send_line_num_gate;
        client.UseAllRead = client.NewOnlyData = client.NewRead = true;
        FC_login_gate_read = true;
    } else if (!new_read || count == 0) {
        start = fetch_gate(kGates[box]);
    } else {
        start = box == umb_recv   ? unread.msg_new_recv_line_num_gate
                : box == umb_send ? unread.msg_new_send_line_num_gate
                                  : unread.msg_new_res_line_num_gate;
    }
    client.sqlParams << start << FC_find_edit_msg << QString::number(FC_find_msg_filter_idx);
    model_of(box).Ftreeview = tree;
    client.Execute();
    FC_loading = false;
}

void TNY_message_tab::PL_view_msg_fetch_after_read(TNY_fetch_packet_object* client,
                                                   const QString& ids) {
    if (!client || closing()) return;
    const int c = client->command;
    int kind = utvk_recv_msg;
    TOnTreeviewWidget* tree = nullptr;
    TNY_msg_list* model = nullptr;
    if (c == 25803 || c == 33044 || c == 33004 || c == 33005) {
        tree = ctl.TR_recv_msg_list, model = &msg_list_recv();
    } else if (c == 25805 || c == 33045) {
        tree = ctl.TR_send_msg_list, model = &msg_list_send(), kind = utvk_send_msg;
    } else if (c == 25852 || c == 33046) {
        tree = ctl.TR_res_msg_list, model = &msg_list_res(), kind = utvk_send_msg_res;
    }
    if (!tree || !model) return;
    model->FIsReadData = true;
    if (!ids.isEmpty() && calls.search_ps_wait && !calls.search_ps_wait(ids)) {
        add_log(QStringLiteral("[PL_view_msg_fetch_after_read] No find users..."), 3);
        add_log(QStringLiteral("[PL_view_msg_fetch_after_read] ") + ids, 3);
    }
    const bool sent = sent_command(c);
    const QString own = own_user_id();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        const TNY_dadi_fetch_fields& r = *row;
        // The subject is the memo's own; its content never reaches the log.
        add_log(QStringLiteral("==>%1=>%2=>%3=>%4")
                    .arg(field(r, "msg_line_num_date"), field(r, "msg_send_date"),
                         field(r, "msg_read_date"), field(r, "msg_subject")),
                0);
        const QString read_date = field(r, "msg_read_date");
        const QString gubun = field(r, "msg_gubun");
        // Each row's own kind: a memo without read receipt below one with it is not one.
        const QString state = memo_read_state_text(gubun, QStringLiteral("FALSE"));
        const bool self_confirm = gubun == u"CONFIRM_IN" || gubun == u"COMMON_IN";
        const QString recv_ids = field(r, "msg_recv_ids");
        const QString people = sent ? get_msg_recv_ids(recv_ids, 0) : field(r, "msg_send_id");
        const QString names = sent ? field(r, "msg_recv_name") : field(r, "msg_send_name");
        QStringList files, rects;
        const QByteArray picture =
            display_persons_image(people, files, rects, 40, clWhite, 0, true, names);

        TNY_add_view_args a;
        a.view = tree;
        a.kind = kind;
        a.reply_type = field(r, "msg_reply_type");
        a.reply_key = field(r, "msg_reply_key");
        a.send_name = names;
        a.favour = field(r, "msg_favor");
        a.picture_files = files;
        a.picture_rects = rects;
        a.picture = picture;
        a.order_kind = client->sqlOrder;
        a.count = sent ? get_msg_recv_count(recv_ids)
                       : (read_date.isEmpty() || read_date.contains(u"00000000") ? 1 : 0);
        a.confirm = state;
        a.image = field(r, "msg_system");
        a.file = field(r, "msg_file_list");
        a.subject = field(r, "msg_subject");
        a.date = field(r, "msg_line_num_date");
        a.utc_date = a.date;
        a.res_date = field(r, "msg_res_date");
        a.recv_date = read_date;
        a.content = field(r, "msg_content");
        a.sender_text = people;
        a.sender_id = field(r, "msg_send_id");
        a.key = field(r, "msg_key");
        TNYChatLineInfo* line = add_view(a);
        if (!line) continue;
        line->invest_msg = gubun == u"INVEST";
        line->use_binary = field(r, "use_binary").toUpper() == u"TRUE";
        line->send_device = field(r, "send_device");
        line->extra_w().Favor = a.favour;
        if (c == 25803 && self_confirm) {
            line->read_user_ids = own;
            line->extra_w().refer_read_user_ids.clear();
            line->extra_w().hidden_refer_read_user_ids.clear();
        } else {
            line->read_user_ids = get_msg_recv_ids(recv_ids, 1);
            line->extra_w().refer_read_user_ids = get_msg_recv_ids(recv_ids, 2);
            line->extra_w().hidden_refer_read_user_ids = get_msg_recv_ids(recv_ids, 3);
            const QString fourth = get_msg_recv_ids(recv_ids, 4);
            if (!fourth.isEmpty()) line->extra_w().hidden_refer_read_user_ids += u'\r' + fourth;
        }
        line->extra_w().html = field(r, "msg_content_src");
        line->extra_w().Value5 = field(r, "msg_etc1");
        line->urgency = field(r, "use_urgent_opt") == u"1";
        line->survey = field(r, "use_survey_opt") == u"1";
        const bool retracted = field(r, "retrieved_flag") == u"Y";
        if (retracted && sent) line->retrieved = true;
        line->extra_w().msg_res_gubun = field(r, "msg_res_gubun");

        if (field(r, "is_server") == u"TRUE") {
            TNY_info_message_record m;
            fetch_to_message_record(m, r);
            QString error;
            if (!insert_tbl_message(m, false, error) &&
                !error.contains(u"unique", Qt::CaseInsensitive))
                add_log(QStringLiteral("[PL_view_msg_fetch_after_read] not stored: ") + m.msg_key,
                        1);
            if (!m.file_list.isEmpty() && !retracted) queue_memo_collection(m, 2);
        }
        add_msg_row_node(tree, line, sent ? QStringLiteral("send") : QStringLiteral("recv"),
                         picture, false, model);
        // The unread list shows the unread ones only.
        TOnChatView* v = view_of_box(box_of_command(c));
        if (v == VIEW_unread_msg_list && a.count <= 0) v = nullptr;
        if (v && !v->find_linekey(a.key, false, false)) {
            // The list row shows the body as plain text.
            TNY_add_view_args plain = a;
            plain.content = html_to_text(a.content.contains(u"<body", Qt::CaseInsensitive)
                                             ? a.content
                                             : QStringLiteral("<body>") + a.content);
            QString caption;
            const TNYChatLineData d = add_view_data(plain, caption);
            if (TNYChatLineInfo* shown = v->add_acceptView(lk_list_subject, d, caption, false))
                shown->AssigneLineinfo(line);
        }
        // The window keeps painting between rows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (closing()) break;
    }
}

void TNY_message_tab::PL_view_msg_read_data_completed(TNY_fetch_packet_object* client) {
    if (!client || closing()) return;
    const int c = client->command;
    const TNY_msg_box box = box_of_command(c);
    TOnTreeviewWidget* tree = tree_of(box);
    if (!tree) return;
    TNY_msg_list& model = model_of(box);
    const int nodes = tree->Items.Count();
    if (client->RecordCount > 0) model.FFirstReadData = tree->FFirstReadData = true;
    model.FLastReadData = client->AllReadEof || nodes > kListCap;
    const int page = std::max(1, fetch_page_count.load());
    model.FEndData = client->RecordCount < page;
    if (find_command(c)) model.FLastReadData = model.FEndData = true;
    model.FIsReadData = false;
    tree->FLastReadData = model.FLastReadData;
    TUnReadCountRecord& unread = unread_counts();
    if (!find_command(c)) {
        if (box == umb_recv) {
            unread.msg_recv_change = false;
            if (FC_login_gate_read) unread.msg_recv_first = false;
        } else if (box == umb_send) {
            unread.msg_send_change = false;
            if (FC_login_gate_read) unread.msg_send_first = false;
        } else {
            unread.msg_send_res_change = false;
            if (FC_login_gate_read) unread.msg_send_res_first = false;
        }
        FC_login_gate_read = false;
    }
    const bool card = calls.card_active ? calls.card_active() : true;
    if (nodes > 0 && !FC_select_tab_msg_lineinfo) {
        if (ctl.PA_tab_right_msg_empty) ctl.PA_tab_right_msg_empty->show();
        if (ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->hide();
    }
    if (card && tree == FC_current_tab_kind_ctrl) {
        if (nodes > 0) {
            tree->show();
            PA_inout_view->clear();
            PA_inout_view->hide();
        } else {
            const bool right = calls.use_right ? calls.use_right() : true;
            if (right && ctl.PA_tab_right_msg_form) ctl.PA_tab_right_msg_form->hide();
            tree->hide();
            PA_inout_view->setText(dictionary_text(99020));
            PA_inout_view->show();
        }
    }
    tree->RefreshScrollbar();
    if (TOnChatView* v = view_of_box(box)) {
        v->IsReadData = false;
        v->set_LastReadData(model.FLastReadData || model.FEndData);
        v->format_view(false, true);
    }
}

TOnChatView* TNY_message_tab::view_of_box(TNY_msg_box box) const {
    TOnChatView* v = current_view();
    const TOnGraphicButton* b = FC_current_inout_view_btn;
    if (!v || !b) return nullptr;
    const bool shows = box == umb_recv ? (b == BTN_recv_msg && v == VIEW_recv_msg_list) ||
                                             (b == BTN_recv_msg_noread && v == VIEW_unread_msg_list)
                       : box == umb_send ? b == BTN_send_msg && v == VIEW_send_msg_list
                                         : b == BTN_send_msg_res && v == VIEW_send_msg_res_list;
    return shows ? v : nullptr;
}
