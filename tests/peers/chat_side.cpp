// The test client of one user.
#include "peers/chat_side.h"

#include <QDir>
#include <QObject>

#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "messages/chat_in.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "platform/event_wait.h"

namespace {

// Sets up one messenger user inside the test process and records what the chat handlers do to it.
// The constructor points the program path, registry file, contacts and databases at the root
// folder and installs window callbacks that write into string lists. login() then starts the NS
// client, whose records reach dispatch() while the receive queue is pumped, and dispatch() hands
// chat packets to the handlers. What the handlers ask of windows comes back through the callbacks,
// and tests read the lists afterwards. The set-up is process-wide state, so the destructor takes
// it down again.
char g_form_cell;
constexpr int kNsConnect = 4006;

// The lists are asked in the order main, open, agile and the first hit wins. An empty key gives
// null without a look at the lists.
TNY_chat_room_item* find_room(const QString& key) {
    if (key.isEmpty()) return nullptr;
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
        if (auto* r = list->get_chat_item_in_chattingroom(key)) return r;
    return nullptr;
}

}  // namespace

const QStringList& TChatSide::known_users() {
    static const QStringList users{QStringLiteral("kim"), QStringLiteral("lee"),
                                   QStringLiteral("park")};
    return users;
}

TNY_form* TChatSide::fake_form() const {
    // The address of a static byte gives a non-null handle that stays the same for the whole run.
    // There is no form behind it, so it may be compared and passed on but not read through.
    return reinterpret_cast<TNY_form*>(&g_form_cell);
}

TChatSide::TChatSide(const QString& root, const QString& own_id,
                     const QList<QPair<QString, QString>>& users)
    : root_(root), own_id_(own_id) {
    // The queue is a member of this object, so the destructor has to withdraw the pointer before
    // the member is gone.
    set_recv_dadi_queue(&queue_);
    // The main window's 1 ms pump: records are handled in any wait that runs the event loop.
    pump_ = std::make_unique<TTestQueuePump>();
    QDir().mkpath(root + "/prog");
    // cached_lines() builds its database path from the same root + "/prog", so the two must be
    // changed together.
    set_program_path_override(root + "/prog/Tandrel6");
    set_registry_file(TRegRoot::current_user, root + "/registry.ini");
    set_folder_options({});
    set_own_user_id(own_id);
    free_all_contacts_items();
    QList<QPair<QString, QString>> people = users;
    if (people.isEmpty())
        for (const QString& id : known_users())
            people.append({id, id.left(1).toUpper() + id.mid(1)});
    // Fallback for an own id that is not in the list: "kim" becomes "Kim". If the loop meets the
    // own id, the listed name replaces it.
    QString own_name = own_id.left(1).toUpper() + own_id.mid(1);
    for (const auto& [id, name] : people) {
        auto* item = new TNY_contacts_item;
        item->user_id = id;
        item->user_name = name;
        register_contacts_item(item, false);
        if (id == own_id) own_name = name;
    }
    {
        TNY_registry_lock lock;
        self_contacts_item().user_id = own_id;
        self_contacts_item().user_name = own_name;
    }
    // The databases come after the program path and the own id, since both are part of a room
    // database's path, as cached_lines() shows.
    db_create_components();
    db_create_all_tables();
    install_chat_room_db();
    clear_chat_search_keys();

    TNY_chat_window_calls c;
    // Each callback keeps a copy of rec and with it the address of this side, so none of them may
    // run after the side is destroyed.
    auto rec = [this](const QString& what) { calls << what; };
    c.chat.add_chat = [rec](TNY_form*, TNY_chat_params& p, TNY_contacts_item*, bool) {
        rec("form_add:" + p.line_key);
    };
    // The form call passes key, keys, reader, while the main window's call passes key, reader,
    // keys. Both are stored as key|reader|keys, so a test compares receipts the same way for
    // either window.
    c.chat.read_chat_line = [this](TNY_form*, const QString& key, const QString& keys,
                                   const QString& reader) {
        receipts << key + "|" + reader + "|" + keys;
    };
    c.chat.shake_window = [rec](TNY_form*, const QString& s) { rec("shake:" + s); };
    c.chat.delete_line = [rec](TNY_form*, const QString& k) { rec("delete:" + k); };
    c.chat.update_line_text = [rec](TNY_form*, const QString& k, const QString&) {
        rec("update:" + k);
    };
    c.chat.add_info = [rec](TNY_form*, int cmd, const QString& id, const QString&) {
        rec(QStringLiteral("info:%1:%2").arg(cmd).arg(id));
    };
    c.chat.remote_btn_enable = [rec](TNY_form*, bool) { rec("remote_btn"); };
    // Two members differ by just an underscore: tab_room_key_ is set by dispatch() and
    // tab_room_key by the test. The choice is made at each call, so a test can switch
    // tab_follows_lines while it runs. An empty key means that the tab shows no room.
    c.main.chat_tab_room = [this] {
        return find_room(tab_follows_lines ? tab_room_key_ : tab_room_key);
    };
    c.main.is_active = [] { return true; };
    c.main.add_chat_at_chat_tab = [rec](TNY_chat_params& p, TNY_contacts_item*, bool,
                                        const QString& room) {
        rec("tab_add:" + room + ":" + p.line_key);
    };
    c.main.apply_unread_line_keys = [this](TNY_chat_room_item*, const QString& key,
                                           const QString& reader, const QString& keys) {
        receipts << key + "|" + reader + "|" + keys;
    };
    c.main.delete_line = [rec](const QString& k) { rec("tab_delete:" + k); };
    c.main.update_line_text = [rec](const QString& k, const QString&) { rec("tab_update:" + k); };
    c.main.shake = [rec] { rec("main_shake"); };
    c.main.show_chat_form = [rec](TNY_chat_room_item* r, bool, int kind) {
        rec(QStringLiteral("show:%1:%2").arg(r->room_key()).arg(kind));
    };
    c.main.get_contacts_item_userid = [](const QString& id, bool) {
        return find_contacts_item_of_id(id);
    };
    c.main.register_friends = [rec](const QString& ids) { rec("friends:" + ids); };
    c.main.remote_btn_enable = [rec](bool) { rec("main_remote_btn"); };
    c.main.get_recv_line_key = [](TNY_chat_room_item*) { return get_unique_key(); };
    c.shell.display_hint = [rec](TNY_form*, const QString& text, const QString&, int) {
        rec("hint:" + text);
    };
    c.shell.play_sound = [rec](const QString& file, int) { rec("sound:" + file); };
    // share_result is read when the call comes, not when the callback is installed, so a test may
    // change the answer between two packets. The same holds for confirm_result below.
    c.shell.start_pcshare = [this, rec](bool self, TNY_chat_room_item*, const QString&,
                                        const TNY_remote_info& info) {
        rec(QStringLiteral("share:%1:%2:%3").arg(self).arg(info.remote_ip, info.remote_port));
        return share_result;
    };
    c.shell.confirm_remote_address = [this, rec](const QString& ip, const QString& port,
                                                 const QString&) {
        rec("confirm:" + ip + ":" + port);
        return confirm_result;
    };
    c.shell.kill_remote_server = [rec] { rec("kill_remote"); };
    c.shell.remote_wait_ms = 30;
    set_chat_window_calls(c);
    set_line_unsent_handler([this](TNY_chat_room_item*, const QString& key, const QString& text) {
        unsent << key + "|" + text;
    });
}

TChatSide::~TChatSide() {
    // The client goes first, so that it delivers no more records while the rooms, callbacks and
    // databases are taken away.
    ns_.reset();
    chat_room_list_main().clear_all_chat_rooms();
    chat_room_list_open().clear_all_chat_rooms();
    chat_room_list_agile().clear_all_chat_rooms();
    set_line_unsent_handler({});
    reset_chat_window_state();
    set_chat_room_db_provider(nullptr);
    db_free_components();
    free_all_contacts_items();
    set_program_path_override({});
    set_registry_file(TRegRoot::current_user, {});
    // The pump goes before the queue is withdrawn, because it works on that queue.
    pump_.reset();
    set_recv_dadi_queue(nullptr);
}

bool TChatSide::login(quint16 port, int ms) {
    point_ns_settings_at(port);
    ns_ = make_test_ns_client(own_id_, 2000, 50);
    ns_->set_user_id(own_id_);
    bool answered = false;
    // Installed before Execute(), so that a quick login answer is not missed. It refers to the
    // local variable answered and is therefore meant for the wait below alone.
    ns_->FOnProcessRecieved = [this, &answered](TNY_ns_packet_object*,
                                                TNY_message_recieved_data& r) {
        if (r.cmd == kNsConnect) answered = true;
        dispatch(r);
    };
    if (!ns_->Execute()) return false;
    const bool ok = pump_until(ms, [&] { return answered; });
    // Replaced after a timed-out wait too, since answered ends with this function. A login answer
    // that comes later is just dispatched.
    ns_->FOnProcessRecieved = [this](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        dispatch(r);
    };
    return ok;
}

bool TChatSide::pump_until(int ms, const std::function<bool()>& done) {
    return pump_recv_queue_until(ms, done);
}

void TChatSide::dispatch(TNY_message_recieved_data& record) {
    // A record taken by on_record leaves no trace in lines, work or user_changes.
    if (on_record && on_record(record)) return;
    if (record.cmd == SB_CHAT_DATA) {
        TNY_chat_packet_fields f;
        // A chat key "R7|L12" makes "R7" the shown room. This must precede the handler, which may
        // ask chat_tab_room while it runs. A packet that can't be split leaves the previous room
        // in place.
        if (split_chat_packet(record.bytes(), f)) tab_room_key_ = f.chat_key.section('|', 0, 0);
        TNY_chat_room_item* room = nullptr;
        TNY_info_chat_record r = recieved_sb_chat_data(*ns_, record.data, room, nullptr);
        lines.push_back({r, room ? room->room_key() : QString()});
        // The reference points into the lines vector. It holds until the next line is appended,
        // which can happen inside the callback if that pumps the queue.
        if (on_line) on_line(lines.back());
    } else if (record.cmd == SB_CHAT_USER_CHANGE) {
        recieved_sb_chat_user_change(*ns_, record.data);
        ++user_changes;
    } else if (record.size == 0) {
        // Command 6001 with the id text "kim" is stored as "6001:kim". Other commands that carry
        // data are dropped without a note.
        work << QStringLiteral("%1:%2").arg(record.cmd).arg(record.user_ids);
    }
}

TNY_chat_room_item* TChatSide::room(const QString& key, const QString& ids, int room_type) {
    // Looks in the main list alone, unlike find_room(). For a room that exists, ids and room_type
    // are ignored.
    if (auto* r = chat_room_list_main().get_chat_item_in_chattingroom(key)) return r;
    TNY_dadi_fetch_fields f;
    f.AddInteger("room_type", room_type);
    f.AddString("room_key", key);
    f.AddString("room_entry_ids", ids);
    f.AddString("chat_type", "U");
    return chat_room_list_main().create_room_item(utnck_none, f, 0, false, false, false, false,
                                                  true);
}

QStringList TChatSide::cached_lines(const QString& root, const QString& own_id,
                                    const QString& room_key) {
    // Root "/t", own id "kim" and room "R7" give "/t/prog/cache/chat/R7/db_file/chat_room_kim.db".
    // Nothing of a live side is needed, so another process's root can be read as well.
    const QString path =
        root + "/prog/cache/chat/" + room_key + "/db_file/chat_room_" + own_id + ".db";
    if (!QFileInfo::exists(path)) return {};  // the room never wrote a line
    TNY_sqlite_db db;
    // The error comes back as a single row, so a test that compares rows fails with the reason in
    // its output.
    if (!db.open(path, {}, false)) return {"open failed: " + db.error()};
    // SQLite promises no row order without ORDER BY, and the tests rely on insertion order.
    TNY_sqlite_statement st = db.prepare(
        "SELECT line_key, chat_send_id, chat_contents FROM tbl_chat_line_recv ORDER BY rowid");
    QStringList out;
    while (st.next()) out << st.text(0) + "|" + st.text(1) + "|" + st.text(2);
    return out;
}
