// The main window's chat tab under the offscreen platform: kim logged in at an NS peer (the
// receipts and relayed lines go through it), a fetch peer with rooms and chat lines, rooms
// with real line caches in a temporary folder, and the tab hosted in a bare main window.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <memory>

#include "../messages/messages_fixture.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/chat_content_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_list_state.h"
#include "forms/ny_form.h"
#include "localdb/sqlite_db.h"
#include "main_context/main_context.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "net/rest_auth.h"
#include "peers/fetch_peer.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"

// A line key of the test rooms: day d of December 2026, number n.
inline QString line_key(int n) {
    // line_key(3) gives 2026120100000003: the day part is fixed and the number is padded to eight
    // digits. The equal width makes text order the same as number order, which the history query's
    // "line_key <" and "order by line_key" depend on.
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}
// The day is padded to two digits, so 2 becomes 02 and later days sort later as text. Lines
// written for one day share the same value.
inline QString line_date(int day) {
    return QStringLiteral("202612%1120000000").arg(day, 2, 10, QLatin1Char('0'));
}

// SetUp builds the logged-in tab but starts no fetch peer; a derived fixture or test calls
// start_fetch() with its own rows before anything is read from the server.
class ChatTabTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked up here before side is used.
        if (HasFatalFailure()) return;
        side->tab_follows_lines = false;
        update_config([](TNY_dadi_config& c) {
            c.Env_language_name = QStringLiteral("English");
            c.Env_chat_font_name = QStringLiteral("NanumGothic");
            c.Env_chat_font_size = 10;
            c.Env_chat_edit_color = TColor(0x00F9F9FA);  // as the settings file gives it
        });
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            dir.path() + "/kim/prog/");
        for (const QString& id : {"lee", "park", "choi", "jung", "kang", "yoon", "jang", "lim"})
            make_user(id);
        make_user(QStringLiteral("kim"));
        set_own_user_name(QStringLiteral("Kim"));
        install_chat_history_requests();
        install_chat_collect_requests();
        install_chat_content_requests();
        reset_fetch_gates();
        set_login_digest(get_sha256_text(QStringLiteral("kim"), 1, true));
        // The global client pointer now refers into side, which the base fixture provides;
        // TearDown clears it before the base class cleans up.
        set_ns_client(&side->ns());
        host = std::make_unique<TNY_form>();
        host->resize(1000, 640);
        tab = std::make_unique<TNY_chat_tab>(host.get(), host.get());
        tab->CARD_tab_chat->setGeometry(0, 0, 1000, 640);
        // Both state questions get a fixed yes, so the tests do not depend on real window
        // activation.
        tab->calls.chat_card_active = [] { return true; };
        tab->calls.is_active = [] { return true; };
        tab->calls.display_hint = [this](const QString& text, const QString&, int) {
            hints << text;
        };
        // The job numbers are recorded and not run; a test that needs the effect of a job has to
        // bring it about itself.
        tab->calls.queue_list_job = [this](int job) { jobs << job; };
        // A request is kept as one string, such as 100001:r1|2026110100000001:TAB_FORM:FALSE. The
        // three texts are filled in by a single arg() call, so a percent sign inside one of them
        // is not taken for a place marker.
        tab->calls.push_work_message = [this](int cmd, const QString& ids, const QString& text,
                                              const QString& data) {
            work << QStringLiteral("%1:%2:%3:%4").arg(cmd).arg(ids, text, data);
        };
        // The callbacks are set before install() and show(), so whatever these two raise already
        // reaches the recorders above.
        tab->install();
        host->show();
    }
    // Also runs after a SetUp that gave up early, when some pointers are still empty; reset() does
    // nothing on those.
    void TearDown() override {
        // The tab goes before the host, whose pointer it was given at construction.
        tab.reset();
        host.reset();
        set_ns_client(nullptr);
        // The digest, the client and the request methods are process-wide, so they are cleared
        // here to keep them out of the next test.
        set_login_digest({});
        for (int s = 0; s < int(TNY_fetch_step::count_); ++s)
            set_fetch_request_method(TNY_fetch_step(s), {});
        // The peer has to end here and not with the members: ChatTabHistory's answer callback uses
        // counters of the derived class, which are destroyed before this base class's members.
        fetch.reset();
        ChatTest::TearDown();
    }

    static void make_user(const QString& id) { known_user(id); }

    // The fetch peer: rooms (newest first by their last line key) with members, and the
    // chat lines the history queries page through.
    static TFetchPeerOptions server_options() {
        TFetchPeerOptions o;
        o.setup = {
            "create table rooms(room_key text, room_type text, last_line_key text, "
            "line_num_date text, chat_type text, chat_send_id text, chat_entry_ids text, "
            "chat_entry_names text, unread_count text, chat_encrypt_key text, "
            "chat_contents text, room_title text, agile_title text, chat_gubun text, "
            "room_state text)",
            "create table lines(room_key text, line_key text, line_num_date text, chat_type "
            "text, chat_send_id text, chat_send_name text, chat_font_size text, chat_font_color "
            "text, chat_font_style text, chat_encrypt_key text, chat_contents text, thread_key "
            "text, read_count text, unread_count text)"};
        // The room list yields no rows when OUT or ORDER is empty, so a request lacking either
        // shows up as an empty list. PAGE counts from 1: with ROW 20, page 2 starts at offset 20.
        // The line query returns lines strictly older than LINE_KEY, newest first, so key 13 with
        // ROW 5 gives 12, 11, 10, 9 and 8.
        o.queries = {
            {"GET_ROOM_LIST",
             "select * from rooms where :OUT <> '' and :ORDER <> '' order by last_line_key desc "
             "limit cast(:ROW as integer) offset (cast(:PAGE as integer) - 1) * "
             "cast(:ROW as integer)"},
            {"GET_CHAT_ROOM_SEARCH", "select * from rooms where room_key = :ROOM_KEY"},
            {"GET_TBL_CHAT_RECV_LINE_CLUSTER",
             "select * from lines where room_key = :ROOM_KEY and line_key < :LINE_KEY "
             "order by line_key desc limit cast(:ROW as integer)"}};
        return o;
    }
    // A smaller n makes a newer room: n = 1 gives the last line key 2026099999999999 and n = 2
    // gives 2026099999999998, so r1 is listed above r2. The room type follows from the separators
    // in ids, each id ending in one: "kim|lee|" has two and gives type 1, three or more give type
    // 2.
    static QString room_row(const QString& key, const QString& ids, int n, int unread = 0) {
        return QStringLiteral(
                   "insert into rooms values('%1', '%2', '%3', '%4', 'U', 'lee', '%5', '', "
                   "'%6', '', 'last line %3', '', '', '', '')")
            .arg(key)
            .arg(ids.count(u'|') > 2 ? 2 : 1)
            .arg(QStringLiteral("2026%1").arg(100000000000 - n, 12, 10, QChar('0')))
            .arg(line_date(1))
            .arg(ids)
            .arg(unread);
    }
    // The sender id doubles as the sender name. The text "server line n" tells these lines from
    // the "cached line n" ones that write_cache() makes.
    static QString line_row(const QString& room, int n, int day, const QString& sender,
                            int unread = 0) {
        return QStringLiteral(
                   "insert into lines values('%1', '%2', '%3', 'U', '%4', '%4', '10', 'clBlack', "
                   "'0', '', 'server line %5', '', '1', '%6')")
            .arg(room, line_key(n), line_date(day), sender)
            .arg(n)
            .arg(unread);
    }
    // The config takes its port from the new peer, so the peer is created first. A second call
    // replaces the peer together with the requests it had recorded.
    void start_fetch(const TFetchPeerOptions& o) {
        fetch = std::make_unique<TFetchPeer>(o);
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = fetch->port();
        });
    }
    // Needs a peer from start_fetch(). It returns copies, so the result stays valid while further
    // requests arrive.
    std::vector<TFetchPeerRequest> requests_of(const QByteArray& query) {
        std::vector<TFetchPeerRequest> out;
        for (auto& r : fetch->requests())
            if (r.query_name == query) out.push_back(r);
        return out;
    }
    // The lines of a room's line cache, as the chat handlers write them.
    static void write_cache(TNY_chat_room_item* room, int from, int to, int day) {
        // A failed ASSERT leaves this helper but not its caller, which then goes on without the
        // cached lines.
        ASSERT_TRUE(room->prepare_caches());
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(room->Fdb_file, {}, false));
        // Both ends are included: 13 to 14 writes two lines.
        for (int i = from; i <= to; ++i) {
            TNY_sqlite_statement st = db.prepare(
                "insert into tbl_chat_line_recv(room_key, line_key, line_num_date, chat_read, "
                "unread_count, chat_send_id, chat_send_date, chat_type, chat_font_name, "
                "chat_font_size, chat_font_color, chat_font_style, chat_contents) "
                "values(:r, :k, :d, 0, 0, 'lee', :d, 'U', 'Gulim', 10, 'clBlack', 0, :t)");
            st.bind(":r", room->room_key());
            st.bind(":k", line_key(i));
            // :d stands twice in the statement, so this one value fills both the line date and the
            // send date.
            st.bind(":d", line_date(day));
            st.bind(":t", QStringLiteral("cached line %1").arg(i));
            // Binding writes nothing; this step runs the insert.
            st.next();
        }
    }
    // A room row of the main list made from a fetch row (as the list read makes it).
    TNY_chat_room_item* add_room(const QString& key, const QString& ids, bool to_view = true) {
        TNY_dadi_fetch_fields row;
        row.AddString("room_key", key);
        row.AddString("room_entry_ids", ids);
        row.AddString("line_key", line_key(1));
        // to_view drives two arguments that have to agree: the node action and the final flag.
        return chat_room_list_main().create_room_item(to_view ? utnck_add : utnck_none, row, 0,
                                                      false, false, false, false, to_view);
    }
    // For a room row Linekey holds the room key, which is what key is compared with. Nodes with no
    // list item or no line info are passed over, and a key that is not found gives nullptr.
    TOnTreeNode* node_of(TOnTreeviewWidget* tree, const QString& key) {
        for (TOnTreeNode* n : tree->Items.Nodes())
            if (auto* item = n->DataAs<TNY_chatlist_item>();
                item && item->Flineinfo && item->Flineinfo->Linekey == key)
                return n;
        return nullptr;
    }
    void click_row(const QString& key) {
        TOnTreeNode* n = node_of(tab->TR_chat_list, key);
        ASSERT_TRUE(n) << key.toStdString();
        // The row is selected before the click handler is called, since no real mouse event does
        // it. A missing row fails inside this helper alone, so callers check tab->chat_tab_room
        // afterwards.
        tab->TR_chat_list->SetSelectedNode(n);
        tab->TR_chat_listClick(tab->TR_chat_list);
    }
    // The transcript's lines as "<kind>:<key or text>" in view order.
    QStringList transcript() {
        QStringList out;
        TOnChatView* v = tab->VIEW_chat;
        for (int i = 0; i < v->LineCount(); ++i) {
            const TNYChatLineInfo* l = v->PeekChatLineInfo(i);
            if (!l) continue;
            // A day separator becomes "day:" and the first eight characters of its key, the date;
            // other lines add their bare key.
            if (l->StyleNo == lk_break)
                out << "day:" + l->Linekey.left(8);
            else
                out << l->Linekey;
        }
        return out;
    }
    // Turns the mouse wheel over the tree until it has scrolled to its last row once (the
    // tree then raises its read-more event).
    static void scroll_to_end(TOnTreeviewWidget* tree) {
        // Growth is measured against this starting count: the loop ends as soon as a read has
        // added rows, or after 100 turns at the latest.
        const int rows = tree->Items.Count();
        for (int i = 0; i < 100 && tree->Items.Count() == rows; ++i) {
            const QPointF at(10, 10);
            QWheelEvent wheel(at, tree->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tree, &wheel);
            // A tree without a read handler cannot grow, so reaching the bottom is enough. With a
            // handler the wheel goes on turning until the rows arrive.
            if (tree->TopUnits() >= tree->MaxTopUnits() && !tree->OnReadData) break;
        }
    }
    // Writes a picture to look at and compares nothing; the result of save() is not checked.
    static void grab(QWidget* w, const char* name) {
        QTest::qWait(50);  // the layouts settle first
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QString::fromLatin1(name) + ".png");
    }

    std::unique_ptr<TFetchPeer> fetch;
    std::unique_ptr<TNY_form> host;
    std::unique_ptr<TNY_chat_tab> tab;
    QStringList hints, work;
    QList<int> jobs;
};

// A 1:1 room with five lines in its cache (newest) and twelve older ones on the server, over
// three days.
class ChatTabHistory : public ChatTabTest {
protected:
    void SetUp() override {
        ChatTabTest::SetUp();
        if (HasFatalFailure()) return;
        TFetchPeerOptions o = server_options();
        for (int i = 1; i <= 12; ++i) o.setup << line_row("r1", i, i <= 6 ? 1 : 2, "lee", 1);
        o.setup << room_row("r1", "kim|lee|", 1) << room_row("r2", "kim|park|", 2);
        o.sql_answer = [this](const TFetchPeerRequest& r) {
            // The unread-count correction: line 3 is now read by everybody.
            if (r.key.startsWith("GET_TBL_CHAT_RECV_LINE_")) {
                // n is the number of this request, and its answer waits until corrections_answered
                // has reached n. With the value 0 the first answer is held; setting it to 1 lets
                // that one go while a second still waits.
                const int n = ++corrections;
                // Held until the test lets this many answers go (10 s at most).
                for (int waited = 0; n > corrections_answered.load() && waited < 2000; ++waited)
                    QThread::msleep(5);
                return QByteArray("<rows><row><line_key>") + line_key(3).toUtf8() +
                       "</line_key><unread_count>0</unread_count></row></rows>";
            }
            return QByteArray("<rows></rows>");
        };
        start_fetch(o);
        update_config([](TNY_dadi_config& c) { c.Env_use_save_option = 2; });
        tab->FC_current_treeview = tab->TR_chat_list;
        // The room items come from this read, so the lookup and the cache writing have to follow
        // it.
        tab->PL_view_chat_collect_fetch(false, false);
        room = chat_room_list_main().get_chat_item_in_chattingroom("r1");
        ASSERT_TRUE(room);
        write_cache(room, 13, 14, 2);
        write_cache(room, 15, 17, 3);
    }
    // Not owned: it points at the item in the main room list and is valid only while r1 stays in
    // that list.
    TNY_chat_room_item* room = nullptr;
    // Atomic because the answer callback and the test may touch the counters from different
    // threads.
    std::atomic<int> corrections{0};
    // The huge start value means that no answer is held unless a test lowers it beforehand.
    std::atomic<int> corrections_answered{1 << 30};
};
