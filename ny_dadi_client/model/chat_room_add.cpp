// The road of one incoming chat line through its room (add_chat) and the room's row in a
// chat-list tree view: building it, copying it, and the small updates after it was rewritten.
//
// Message bodies never reach the log: the lines that would show a deciphered text log its
// length instead.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_image.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/model_routines.h"
#include "model/work_records.h"
#include "net/command_codes.h"
#include "treenodes/tree_nodes.h"

namespace {

// Compared with the save-media setting in add_chat, where it lets a line into the search index
// even while the client reconnects.
constexpr int cum_only_svr = 3;

// The outside calls this file makes, empty until set_room_add_calls installs them. They are tested
// before use, so a missing one just leaves its step out.
TNY_room_add_calls g_add_calls;

// Both kinds mark a line as unread and raise the list's total, but add_chat raises the room's own
// count for ucic_New alone.
bool is_counted_new(TNY_chat_item_count gubun) {
    return gubun == ucic_New || gubun == ucic_is_svr_room_new;
}

// Line types that never rewrite the room's row.
bool keeps_row(const QString& t) {
    return t == u"O" || t == u"I" || t == u"TM" || t == u"TA" || t == u"TO";
}

// Stands in for a message body in log lines: a text of twelve characters is logged as "<12
// chars>".
QString text_length(const QString& text) {
    return QStringLiteral("<%1 chars>").arg(text.size());
}

// The texts of a line that a row's Assign reads.
TNY_line_fields fields_of(const TNYChatLineInfo* line) {
    // The texts are collected from two places, the line itself and its extra() part, because
    // Assign takes them as one separate argument beside the line pointer.
    TNY_line_fields f;
    f.Subject = line->extra().Subject;
    f.caption = line->caption;
    f.recv_date = line->extra().recv_date;
    f.Linekey = line->Linekey;
    f.read_user_ids = line->read_user_ids;
    f.refer_read_user_ids = line->extra().refer_read_user_ids;
    f.sender_id = line->sender_id;
    f.html = line->extra().html;
    f.unread_count = line->unread_count;
    return f;
}

// A row's own copy of another row's line.
TNYChatLineInfo* copy_line(const TNYChatLineInfo* from) {
    // A full copy is needed because free_chat_list_node deletes the line of the row it frees. Two
    // rows holding the same line would delete it twice.
    auto* line = new TNYChatLineInfo(from->Owner);
    line->AssigneLineinfo(from);
    line->Text = from->Text;
    line->caption = from->caption;
    line->font_info = from->font_info;
    line->BackColor = from->BackColor;
    line->set_sort_value(from->extra().sort_value, from->extra().sort_value2,
                         from->extra().sort_value3, from->extra().sort_value4);
    return line;
}

// A group row of the task-board tree: its line carries the board's title and the key that
// find_agile_treenode looks for, and is marked "SYSTEM_GROUP".
TOnTreeNode* add_group_node(TOnTreeview* view, const QString& key, const QString& title) {
    // The new line and item belong to the node from SetData on and are freed by the view's
    // deleter, so callers run ensure_deleter on the view first.
    auto* line = new TNYChatLineInfo;
    line->Linekey = key;
    line->extra_w().Subject = title;
    line->line_type = QStringLiteral("SYSTEM_GROUP");
    auto* item = new TNY_chatlist_item;
    item->Assign(line, fields_of(line), {}, true, false);
    TOnTreeNode* node = view->Items.Add(nullptr, {});
    node->SetData(item);
    node->SetHeight(3);
    return node;
}

void ensure_deleter(TOnTreeview* view) {
    // A handler that is already there stays in place. Without one, the items and lines behind
    // deleted nodes would leak.
    if (view && !view->OnDeletion) install_chat_list_deleter(view);
}

// Gives an empty text when no name lookup is installed, which add_chat treats like unknown names
// and then tries its next source.
QString user_names_of(const QString& ids) {
    const auto& calls = room_window_calls();
    return calls.user_names ? calls.user_names(ids) : QString();
}

}  // namespace

// Replaces the whole set at once and takes no lock, so it belongs before the first add_chat on
// another thread.
void set_room_add_calls(const TNY_room_add_calls& calls) {
    g_add_calls = calls;
}

const TNY_room_add_calls& room_add_calls() {
    return g_add_calls;
}

// ---- the incoming line ------------------------------------------------------------------------

QString TNY_chat_room_item::add_chat(TNY_info_chat_record c, TNY_contacts_item* Asend_user,
                                     TNY_chat_item_count Agubun, TNY_chat_params* p, bool Anopic) {
    // p is both input and output: chat_date and line_numdate are read from it, most other fields
    // are filled below. Without an owning list or p nothing is changed and the result is empty.
    if (!FOwner || !p) return {};
    // dml_delete_line_key compares against this key to find out whether the deleted line is the
    // one the row shows.
    Flast_line_key = c.line_key;
    Fsend_id = c.send_id;
    Fsend_name = c.send_name;
    add_log(QStringLiteral("[TNY_chat_room_item-add_chat(%1)] sender_id(%2) FL_chat_font_name=%3 "
                           "unread_count(%4) chat_data(%5)")
                .arg(c.line_key, c.send_id, c.font_info.FontName)
                .arg(c.unread_count)
                .arg(text_length(c.chat_data_desc)),
            0);

    // split_chat_file_info leaves fields alone that a type does not decode. Without this clearing,
    // a text line after a picture line would still carry the old file name and image into the view
    // kind and into p.
    Fchat_filename.clear();
    Fchat_image_data.clear();
    Fchat_type = chat_cmd_to_chat_type(c.chat_cmd, c.font_info.FontName, c.chat_data_desc);
    QString display;
    split_chat_file_info(Fchat_type, c.chat_data_desc, c.font_info.FontName, Fchat_filename,
                         Fchat_svr_filename, Fchat_svr_filesize, Fchat_image_data, Fchat_ftp_kind,
                         Fchat_ftp_ip, Fchat_ftp_port, Anopic, display);
    // Lines of these three types leave the last text of the room as it was, while display still
    // holds what was decoded for this line.
    if (Fchat_type != u"O" && Fchat_type != u"FO" && Fchat_type != u"I") Flast_chat_data = display;
    Fviewctrl_kind = chat_type_to_viewctrl_kind(Fchat_type, Fchat_filename, Fchat_image_data);
    Fchat_filesize = Fchat_svr_filesize;
    add_log(QStringLiteral("[add_chat] chat_kind[%1] chat type[%2] chat_ftp_ip[%3] empticon "
                           "file[%4] %5")
                .arg(viewctrl_kind_to_text(Fviewctrl_kind), Fchat_type, Fchat_ftp_ip,
                     Fchat_filename, text_length(Flast_chat_data)),
            0);

    // Taken before the fixed call text goes in, so the caller gets the decoded text and not the
    // call text. For "O", "FO" and "I" lines this is the previous last text.
    const QString result = Flast_chat_data;
    const QString call_text = get_call_line_text(c.chat_cmd);
    if (!call_text.isEmpty()) Flast_chat_data = call_text;

    Flast_chat_date = p->chat_date;
    // This stamp comes from the caller. The p->utc_line_numdate set further down is a different
    // one, made from the clock here, and it is the one stored in the cache.
    Futc_line_numdate = p->line_numdate;
    Flast_line_numdate = datetime_to_stamp(false, Flast_chat_date);

    // Lists with server counts take their counts from the server, and own lines never count.
    if (!uses_server_count() && is_counted_new(Agubun) && c.send_id != own_user_id()) {
        // With a room count of 2 and a list total of 5, a ucic_New line gives 3 and 6, while
        // ucic_is_svr_room_new gives 2 and 6.
        if (Agubun == ucic_New) ++Fnew_count;
        FOwner->set_new_chat_count(FOwner->new_chat_count() + 1);
    }

    // An emoticon whose file is not on disk gets the skin's replacement picture. If that is
    // missing too, the name is emptied so that nobody tries to load a file that is not there.
    if (Fviewctrl_kind == vck_emo && !QFileInfo::exists(Fchat_filename)) {
        const QString fail = skin_image(QStringLiteral("view_emo_load_fail.png"));
        Fchat_filename = !fail.isEmpty() && QFileInfo::exists(fail) ? fail : QString();
    }

    p->line_key = c.line_key;
    p->unread_count = c.unread_count;
    p->room_type = Froom_type;
    p->chat_type = Fchat_type;
    p->viewctrl_kind = Fviewctrl_kind;
    p->chat_filename = Fchat_filename;
    p->chat_filesize = Fchat_filesize;
    p->chat_svr_filename = Fchat_svr_filename;
    p->chat_svr_filesize = Fchat_svr_filesize;
    p->chat_image_data = Fchat_image_data;
    p->chat_date = Flast_chat_date;
    p->ftp_host = Fchat_ftp_ip;
    p->ftp_port = Fchat_ftp_port;
    // An "LA" line passes its undecoded text on. Other types pass the last text, which for a call
    // line is already the fixed call text.
    p->chat_data = Fchat_type == u"LA" ? c.chat_data_desc : Flast_chat_data;
    p->utc_line_numdate = get_utc_now_stamp(true);
    p->last_line_numdate = datetime_to_stamp(false, Flast_chat_date);
    // Every kind except "SAVE_SERVER" counts as a direct transfer between peers.
    p->ftp_p2p = Fchat_ftp_kind != u"SAVE_SERVER";
    // The contact's id wins over the id in the record when the caller knows the sender.
    p->send_id = Asend_user ? Asend_user->user_id : Fsend_id;
    p->ftp_kind = Agubun == ucic_Send ? rdkUp : rdkDown;
    p->unread_line = is_counted_new(Agubun);
    // Emoticon and "NT" lines keep the raw text here. The remaining types take the decoded text,
    // so a call line has its fixed text in chat_data but not in last_chat_data.
    if (Fviewctrl_kind == vck_emo) {
        p->last_chat_data = c.chat_data_desc;
    } else if (Fchat_type == u"NT") {
        p->last_chat_data = c.chat_data_desc;
        p->chat_data = c.chat_data_desc;
    } else {
        p->last_chat_data = display;
    }

    // While the NS client reconnects its room windows are closed and opened again: a line
    // handled meanwhile (one the old link left queued) is not listed as unread.
    const bool reconnecting = g_add_calls.ns_reconnecting && g_add_calls.ns_reconnecting();
    if (!reconnecting) {
        // A main window alone is not enough, since it may show another tab or room:
        // main_chat_tab_shows has to confirm this room. The other three windows count as soon as
        // they exist.
        const bool shown =
            Fform || FUserForm || FBoxform ||
            (FMainForm && g_add_calls.main_chat_tab_shows && g_add_calls.main_chat_tab_shows(this));
        if (shown) add_real_chat(*p);
    }

    // Written for file and picture lines whether or not a window is open, so the transfer details
    // can be found later by room, line key and stamp.
    if (Fviewctrl_kind == vck_picture || Fviewctrl_kind == vck_file) {
        TNY_down_line_fields line;
        line.Linekey = c.line_key;
        line.sender_id = c.send_id;
        line.ftp_p2p = p->ftp_p2p;
        line.ftp_host = p->ftp_host;
        // Holds the same text as ftp_host, because p->ftp_host was filled from this field above.
        line.ftp_all_host = Fchat_ftp_ip;
        line.ftp_port = p->ftp_port;
        line.file_size = double(Fchat_svr_filesize);
        line.file_svr_name = Fchat_svr_filename;
        line.file_name = p->chat_filename;
        save_cache_pc_down_info(*this, Fviewctrl_kind == vck_picture ? "PICTURE" : "FILE",
                                c.line_key, p->last_line_numdate, line);
    }

    // Rooms of these two types get no row here, but their lines still go through the storing steps
    // below.
    if (Froom_type != 8 && Froom_type != 9) {
        TOnTreeview* view = FOwner->Ftreeview;
        // Leaves the "O" state. This has to come before add_view_lineinfo, which reads the state
        // to decide whether the room gets a row.
        auto activate = [&] {
            add_log("[ADD_CHAT-add_view_lineinfo] outroom -> active [" + Froom_key + "]", 0);
            Froom_state = QStringLiteral("E");
        };
        if (FLineInfo) {
            if (Froom_state == u"O") {
                activate();
                if (view && !view->FViewOutRoom) {
                    // A view that hides out rooms left this line without a row, held by
                    // Funplaced_line. The pointer is cleared because add_view_lineinfo returns at
                    // once when it is set. The old line is freed there, after the new one has
                    // taken its place.
                    FLineInfo = nullptr;
                    add_view_lineinfo(true, false, false, false, false, nullptr);
                }
            }
        } else {
            add_log("[ADD_CHAT-add_view_lineinfo] room key[" + Froom_key + "]", 0);
            // A chat line asks for a row by itself. Other commands build one only if FnewChatview
            // was already set before.
            if (is_chat_line_kind(c.chat_cmd)) FnewChatview = utnck_last;
            if (FnewChatview != utnck_none) {
                add_log("[ADD_CHAT-add_view_lineinfo] room key[" + Froom_key + "]", 0);
                if (Froom_state == u"O") activate();
                add_view_lineinfo(true, c.chat_gubun == u"open", c.chat_gubun == u"agile", false,
                                  false, nullptr);
            }
        }
        // Also runs right after a row was built above. p was filled earlier, so cutting the last
        // text to 128 characters in modify_view_after_update_lineinfo does not shorten what p
        // carries.
        if (FLineInfo && !keeps_row(Fchat_type)) {
            update_chat_line_info(FLineInfo, this, Fviewctrl_kind, Fchat_filename,
                                  FOwner->Forder_kind);
            modify_view_after_update_lineinfo();
            // The record's own kind picks the tree to sort, and sorting comes last because the
            // update may have changed the values the order depends on.
            if (c.chat_gubun == u"open")
                PL_tr_chat_item_sort(TR_open_chat_list(), false);
            else if (c.chat_gubun == u"agile")
                PL_tr_chat_item_sort_agile(TR_agile_chat_list(), false);
            else
                PL_tr_chat_item_sort(TR_chat_list(), false);
        }
    }
    add_log(QStringLiteral("[ADD_CHAT] room key[%1] new count[%2]").arg(Froom_key).arg(Fnew_count),
            3);

    TNY_chat_db_data d;
    d.dml = uddk_insert;
    d.line_num_date = p->utc_line_numdate;
    d.chat_info = c;
    // The type sent with the record wins, and the type worked out here fills the gap. The search
    // index reads this field to decide whether picture data must be cut off.
    if (d.chat_info.chat_type.isEmpty()) d.chat_info.chat_type = Fchat_type;
    // 1 means still unread. dml_chat_line_recv replaces this value when the list takes its counts
    // from the server.
    d.chat_read = is_counted_new(Agubun) ? 1 : 0;
    // Names are looked for in three places: the record, then the names of the record's member ids,
    // then the names of the room's own members.
    if (d.chat_info.room_members.isEmpty()) {
        d.chat_info.room_members = user_names_of(c.attend_ids_noself);
        if (d.chat_info.room_members.isEmpty())
            d.chat_info.room_members = user_names_of(Fattend_ids_noself);
    }
    // The line cache takes the line also while reconnecting: the catch-up read after the
    // renewal starts behind the newest line stored, so a line left out here would never come
    // again. A line the cache holds already is refused by its key.
    if (reconnecting)
        add_log("[TNY_chat_room_item.add_chat] stored while reconnecting: line_key=" + c.line_key,
                3);
    // Must run before the insert below. It reads the newest key in the cache, and after the insert
    // that would be this very line, so the lines missed before it would not be fetched.
    take_catch_up_start();
    add_log("[TNY_chat_room_item.add_chat] call dml_chat_line_recv()", 0);
    dml_chat_line_recv(d, false);
    // The search index is normally left out while reconnecting. With the save-media setting at
    // cum_only_svr it is written even then.
    if (!reconnecting || config()->get_use_save_media() == cum_only_svr) {
        add_log("[TNY_chat_room_item.add_chat] call dml_chat_line_search()", 0);
        post_chat_line_search(d);
    }

    // Only the record's own type is tested here, not Fchat_type. For a file text such as
    // "a.png|2048|..." the collected content is "a.png".
    const QString first_field = get_token(1, c.chat_data, u'|');
    if (c.chat_type == u"R" && !first_field.isEmpty()) {
        auto item = std::make_unique<TNY_collection_data>();
        item->cmd = 0;
        item->gubun = Fchat_gubun == u"open" ? QStringLiteral("open") : QStringLiteral("chat");
        item->room_key = c.room_key;
        item->line_key = c.line_key;
        item->send_date = c.send_date;
        item->send_id = c.send_id;
        item->send_name = c.send_name;
        item->content = first_field;
        push_collection_data(std::move(item));
    }
    // Comes last, so that the room is handed over with the texts, dates and counts this line has
    // just given it.
    push_db_send_data(TNY_db_send_data::of_room(kChatListSaveRow, *this));
    return result;
}

// ---- row ownership ----------------------------------------------------------------------------

void free_row_line(TNYChatLineInfo* line) {
    // Deleting null does nothing. A line held by a row must not be passed, since
    // free_chat_list_node deletes it with the row.
    delete line;
}

// Handles the two row types that own their line. Data of another type, such as the room itself
// from add_treeview_lineinfo, matches neither test and stays untouched. The room's pointers
// FLineInfo, Ftreenode and Fchat_list_item are not reset here.
void free_chat_list_node(TOnTreeNode* node) {
    if (!node) return;
    if (auto* item = node->DataAs<TNY_chatlist_item>()) {
        delete item->Flineinfo;
        delete item;
        // Clearing follows the deletes so that the node does not keep a pointer to freed memory.
        node->ClearData();
    } else if (auto* open = node->DataAs<TNY_open_chatlist_item>()) {
        delete open->Flineinfo;
        delete open;
        node->ClearData();
    }
}

void install_chat_list_deleter(TOnTreeview* view) {
    // Replaces whatever handler the view had, which is why ensure_deleter tests for one first.
    if (view) view->OnDeletion = [](TOnTreeview*, TOnTreeNode* node) { free_chat_list_node(node); };
}

// ---- the room's row ---------------------------------------------------------------------------

void TNY_chat_room_item::add_view_lineinfo(bool Ainsert, bool Aopenchat, bool Aagilechat,
                                           bool Aopenlist, bool Aagile_search,
                                           TOnTreeview* Aother_view) {
    // One room has one line at a time. A caller that wants the row built anew clears FLineInfo
    // first, as add_chat does.
    if (FLineInfo || !FOwner) return;
    add_log("add_view_lineinfo = " + Froom_key, 3);
    TOnTreeview* view = Aother_view ? Aother_view : FOwner->Ftreeview;
    // The raw form is asked for, so a room without a title gives "<names>|<count>" and the count
    // travels inside the subject.
    const QString members = get_room_attend_names_text(this, true, false);
    QByteArray picture;
    QStringList files, rects;
    const auto& lines = list_line_calls();
    if (!Aopenchat && lines.display_persons_image) {
        // A room with nobody else in it shows the own user's picture.
        const QString ids = Fattend_ids_noself.isEmpty() ? own_user_id() : Fattend_ids_noself;
        picture = lines.display_persons_image(ids, Fattend_names, 40, &files, &rects);
    }
    // An out room still gets its line. Whether it also gets a row depends on the view's
    // FViewOutRoom further down.
    const bool out = Froom_state == u"O";
    if (out) add_log("out room = " + Froom_key, 3);

    TNY_add_view_args a;
    a.view = view;
    a.kind = utvk_chat;
    a.ctrl_kind = Fviewctrl_kind;
    a.room_state = Froom_state;
    a.picture_files = files;
    a.picture_rects = rects;
    a.picture = picture;
    a.member_count = Fattended_count;
    a.order_kind = FOwner->Forder_kind;
    a.count = Fnew_count;
    a.confirm = QStringLiteral("FALSE");
    a.image = Fchat_image_data;
    a.file = Fchat_filename;
    a.content = Flast_chat_data;
    a.subject = members;
    a.utc_date = Futc_line_numdate;
    a.date = Flast_line_numdate;
    a.send_name = Fsend_name;
    a.sender_id = Fsend_id;
    a.key = Froom_key;
    TNYChatLineInfo* line = add_view(a);
    // The room is left as it was, with FLineInfo null, so the next call tries again.
    if (!line) return;
    line->extra_w().Alert = FNoUseAlertPopup ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const QString own = own_user_id();
    // The room with oneself has a key built from the own id given twice, so comparing keys is
    // enough to recognise it.
    line->my_room = line->Linekey == make_room_key(false, own + "|" + own, u'|', true);
    FLineInfo = line;
    // A line kept from an earlier call without a row is freed only now, when FLineInfo no longer
    // points to it.
    Funplaced_line.reset();
    // Cleared before the placing, so that a room which finds no row below does not keep nodes from
    // before. A row in another view leaves the room's own nodes alone.
    if (!Aother_view) Ftreenode = Fgroup_treenode = nullptr;

    TOnTreeNode* node = nullptr;
    if (view && !(out && !view->FViewOutRoom)) {
        // Has to come before the first SetData, as the items created below are released through
        // this handler alone.
        ensure_deleter(view);
        if (Aopenlist) {
            auto* item = new TNY_open_chatlist_item;
            item->Assign(Froom_key, Fopen_title, {}, {}, {}, {}, Fopen_create_date, line);
            node = Ainsert ? view->Items.AddFirst(nullptr, {}) : view->Items.Add(nullptr, {});
            node->SetData(item);
            node->SetHeight(2);
        } else if (!Aagilechat) {
            auto* item = new TNY_chatlist_item;
            item->Assign(line, fields_of(line), Fattend_ids_noself, false, false);
            // The pin lives in the row item, not in the line, so it must be set again for each
            // newly built row.
            if (Fis_fixedup == u"Y") {
                item->Fuse_pin = true;
                item->Fpinorder = Ffixedup_order;
            }
            item->Fpic = picture;
            // Appended also when inserting: the list is sorted afterwards.
            node = view->Items.Add(nullptr, {});
            node->SetData(item);
            // A board room with an upper room key becomes a child row. An empty key or "N" means
            // it stands at the top and gets a group of its own.
            node->SetHeight(2);
        } else if (!Fupper_room_key.isEmpty() && Fupper_room_key != u"N") {
            TNY_chat_room_item* parent_room =
                chat_room_list_agile().get_chat_item_in_chattingroom(Fupper_room_key);
            TOnTreeNode* parent = nullptr;
            // A search view may show a channel whose group is not there yet, so the group is added
            // on demand. If the parent room is unknown as well, no row is made.
            if (Aagile_search) {
                parent = find_agile_treenode(view, Fupper_room_key);
                if (!parent && parent_room)
                    parent = add_group_node(view, Fupper_room_key, parent_room->Fagile_title);
            } else if (parent_room && parent_room->Ftreenode &&
                       parent_room->Ftreenode->Owner() == view) {
                parent = parent_room->Ftreenode;
            }
            if (parent) {
                auto* item = new TNY_chatlist_item;
                item->Assign(line, fields_of(line), Fattend_ids_noself, false, true);
                item->Fpic = picture;
                node = Ainsert ? view->Items.AddChildFirst(parent, {})
                               : view->Items.AddChild(parent, {});
                node->SetData(item);
                node->SetHeight(Ainsert ? 3 : 5);
            }
        } else {
            // Two nodes are made: the group with the board's title and, below it, the room's row.
            // Ftreenode then points to the row and Fgroup_treenode to the group.
            TOnTreeNode* group = add_group_node(view, Froom_key, Fagile_title);
            auto* item = new TNY_chatlist_item;
            item->Assign(line, fields_of(line), Fattend_ids_noself, false, false);
            item->Fpic = picture;
            node = view->Items.AddChild(group, {});
            node->SetData(item);
            // The board tree's unit is a tenth of a room row: a room row with its picture and
            // two lines is seven of them (two let it paint over the group's title).
            node->SetHeight(7);
        }
    }
    if (!node) {
        Funplaced_line.reset(line);  // no row took the line: the room keeps it
        return;
    }
    // An open-chat row is no chat-list row: the field stays null for it.
    Fchat_list_item = node->DataAs<TNY_chatlist_item>();
    if (!Aother_view) {
        Ftreenode = node;
        Fgroup_treenode = node->Parent();
    }
}

void TNY_chat_room_item::add_treeview_lineinfo(TNY_chat_room_item* Aitem) {
    if (!Aitem || !FOwner || !FOwner->Ftreeview) return;
    // A deleted last line shows the fixed text from the dictionary instead of its old content.
    if (Aitem->Fchat_type == u"D") Aitem->Flast_chat_data = dictionary_text(600238);
    TOnTreeNode* node = FOwner->Ftreeview->Items.Add(nullptr, {});
    node->SetData(Aitem);  // the room is its list's: the deleter leaves it alone
    node->SetHeight(2);
}

void TNY_chat_room_item::copy_treeview_node(TOnTreeview* Aview) {
    // Fchat_list_item is null for an open-chat row, so such rooms are not copied.
    if (!Aview || !FLineInfo || !Fchat_list_item) return;
    ensure_deleter(Aview);
    TNYChatLineInfo* line = copy_line(FLineInfo);
    auto* item = new TNY_chatlist_item;
    // The same upper-key test as in add_view_lineinfo, with an agile code required as well.
    const bool channel =
        !Fupper_room_key.isEmpty() && Fupper_room_key != u"N" && !Fagile_code.isEmpty();
    item->Assign(line, fields_of(line), Fattend_ids_noself, false, channel);
    item->Fuse_pin = Fchat_list_item->Fuse_pin;
    item->Fpinorder = Fchat_list_item->Fpinorder;
    item->Fpic = Fchat_list_item->Fpic;
    // The new node is not recorded in the room, so later updates through FLineInfo reach the
    // original row and not this copy.
    TOnTreeNode* node = Aview->Items.Add(nullptr, {});
    node->SetData(item);
    node->SetHeight(1);
}

// ---- small row updates ------------------------------------------------------------------------

void TNY_chat_room_item::modify_view_after_update_lineinfo() {
    // Poll texts are kept whole. Other last texts are cut to 128 characters, and this happens even
    // when there is no thumbnail to save below.
    if (Fviewctrl_kind != vck_poll && Fviewctrl_kind != vck_poll_del &&
        Fviewctrl_kind != vck_poll_end)
        Flast_chat_data = Flast_chat_data.left(128);
    if ((Fviewctrl_kind != vck_file && Fviewctrl_kind != vck_picture) ||
        Fchat_image_data.trimmed().isEmpty() || !FLineInfo)
        return;
    const QString hex = Fchat_image_data.trimmed();
    QByteArray picture;
    const auto& decode = list_line_calls().gfx_hex_image_to_bitmap_stream;
    if (decode) {
        if (const QSize s = decode(hex, &picture); s.width() * s.height() < 1) return;
    } else {
        // fromHex skips characters that are no hex digits instead of failing, so whether the bytes
        // are a picture is found out later from the written file.
        picture = QByteArray::fromHex(hex.toLatin1());
    }
    // The name comes from the peer and becomes a file name: a name that is no plain file
    // name is refused, never cleaned into another one.
    const QString name = Fchat_filename;
    if (!is_safe_path_name(name)) {
        add_log("[modify_view_after_update_lineinfo-invalid filename] " + name, 1);
        return;
    }
    const QString folder = Froom_cache_dir + "/thumnail";
    if (Froom_cache_dir.isEmpty() || !QDir().mkpath(folder)) return;
    const QString target = folder + "/" + name;
    // The picture is written under a temporary name and renamed when complete, so a reader of the
    // target name does not meet a half-written file.
    const QString part = target + ".part";
    {
        // The block ends the life of f, which flushes and closes the file before its size is read
        // and before it is renamed.
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly) || f.write(picture) != picture.size()) {
            QFile::remove(part);
            return;
        }
    }
    const QSize size = gdi_get_image_size(part);
    if (size.width() * size.height() < 1) {
        QFile::remove(part);  // an empty picture is dropped
        return;
    }
    FLineInfo->width = size.width();
    FLineInfo->height = size.height();
    // QFile::rename does not overwrite an existing file, so the older thumbnail of this name has
    // to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) QFile::remove(part);
}

void TNY_chat_room_item::chat_view_hide_bottom() {
    if (FLineInfo && g_add_calls.hide_bottom_notify) g_add_calls.hide_bottom_notify(FLineInfo);
}

void TNY_chat_room_item::refresh_chat_collect() {
    // The last argument tells the two list orders apart: 1 for "RECENT", 2 for everything else.
    if (!FLineInfo || !FOwner || !g_add_calls.modify_view_ctrl) return;
    g_add_calls.modify_view_ctrl(FOwner, FLineInfo, FOwner->Forder_kind == u"RECENT" ? 1 : 2);
}
