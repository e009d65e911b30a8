// Chat rooms on real files: the room's folders and caches, its writes and counts, its settings
// and marker files, and the room lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/chat_search_writer.h"
#include "model/work_records.h"
#include "room_fixture.h"
#include "treenodes/tree_nodes.h"

namespace {

class ChatRoom : public RoomCacheTest {
protected:
    void SetUp() override {
        RoomCacheTest::SetUp();
        create_work_queue_workers();
        room_db_queue()->set_job_handler(
            [this](TNY_thread*, std::unique_ptr<TNY_db_send_data> job) {
                std::lock_guard<std::mutex> guard(lock);
                jobs.push_back(*job);
            });
    }
    void TearDown() override {
        free_work_queue_workers();
        list.clear_all_chat_rooms();
        RoomCacheTest::TearDown();
    }

    // The jobs the database worker has run, once count of them have (bounded wait).
    std::vector<TNY_db_send_data> wait_jobs(size_t count) {
        for (int i = 0; i < 400; ++i) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (jobs.size() >= count) return jobs;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> guard(lock);
        return jobs;
    }
    // The keys of the rooms whose rows the view shows, in display order.
    QStringList shown() {
        QStringList out;
        for (TOnTreeNode* node : view.Items.Nodes())
            for (TNY_chat_room_item* r : list.snapshot())
                if (r->Ftreenode == node) out << r->Froom_key;
        return out;
    }
    QString room_dir(const QString& key) const { return root + "cache/chat/" + key; }
    // Another item of the room, its read markers read from the room's file.
    std::unique_ptr<TNY_chat_room_item> read_again(const QString& key) {
        auto item = std::make_unique<TNY_chat_room_item>(&list);
        EXPECT_TRUE(item->set_room_key(key));
        item->read_pc_dates();
        return item;
    }
    static std::unique_ptr<TNY_dadi_fetch_fields> row(const QString& key, const QString& ids,
                                                      const QString& extra_name = {},
                                                      const QString& extra_value = {}) {
        auto f = std::make_unique<TNY_dadi_fetch_fields>();
        f->AddString("room_key", key);
        f->AddString("room_entry_ids", ids);
        f->AddString("chat_type", "U");
        f->AddString("room_last_data", "hello " + key);
        if (!extra_name.isEmpty()) f->AddString(extra_name, extra_value);
        return f;
    }
    TNY_chat_room_item* make(const QString& key, const QString& ids = "me|you",
                             TNY_dadi_new_chatview_kind kind = utnck_add) {
        return list.create_room_item(kind, *row(key, ids), 0, false, false, false, false, true);
    }
    static TNY_chat_db_data line(TNY_db_dml_kind dml, const QString& key, const QString& text) {
        TNY_chat_db_data d;
        d.dml = dml;
        d.line_num_date = "20240101120000000";
        d.chat_info.room_key = "R1";
        d.chat_info.line_key = key;
        d.chat_info.chat_type = "U";
        d.chat_info.send_id = "you";
        d.chat_info.chat_data_desc = text;
        return d;
    }

    TOnTreeview view;  // before the list: it outlives the list's rooms
    TNY_chat_room_list list;
    std::vector<TNY_db_send_data> jobs;  // guarded by lock
};

TEST_F(ChatRoom, FirstUseMakesTheFoldersAndBothCachesAndLeavesThemClosed) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    // A login makes nothing on disk for a room until it is used.
    EXPECT_FALSE(QFileInfo::exists(room_dir("R1")));
    EXPECT_EQ(r->Fdb_file, room_dir("R1") + "/db_file/chat_room_me.db");
    EXPECT_EQ(r->Fcollect_db_file, room_dir("R1") + "/db_file/chat_collect_me.db");
    EXPECT_FALSE(QFileInfo::exists(r->Fdb_file));
    EXPECT_FALSE(r->Fcreate_db_connect);
    ASSERT_TRUE(r->prepare_caches());
    EXPECT_TRUE(QFileInfo(room_dir("R1") + "/clip").isDir());
    EXPECT_TRUE(r->Fcreate_db_connect);
    EXPECT_TRUE(r->Fcollect_db_connect);
    EXPECT_EQ(column(r->Fdb_file, "SELECT name FROM sqlite_master WHERE type='index' ORDER BY 1"),
              QStringList({"tbl_chat_line_recv_idx1", "tbl_chat_line_recv_idx2",
                           "tbl_chat_line_recv_idx3", "tbl_chat_line_recv_idx4",
                           "tbl_chat_line_recv_idx5"}));
    EXPECT_EQ(column(r->Fcollect_db_file, "SELECT name FROM sqlite_master WHERE type='table'"),
              QStringList({"tbl_collect"}));
}

TEST_F(ChatRoom, ALookUpByKeyFollowsAddsRemovalsSortsAndARoomOnItsWayOut) {
    TNY_chat_room_item* r1 = make("R1");
    TNY_chat_room_item* r2 = make("R2");
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R1"), r1);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R9"), nullptr);
    // Rooms added after a look-up are found, and an existing key makes no second room.
    TNY_chat_room_item* r3 = make("R3");
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R3"), r3);
    EXPECT_EQ(make("R2"), r2);
    EXPECT_EQ(list.Count(), 3);
    // A room on its way out is not found; a new room of its key is.
    r2->Fdelete_working = true;
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R2"), nullptr);
    TNY_chat_room_item* successor = make("R2");
    ASSERT_NE(successor, r2);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R2"), successor);
    // Removals and sorts are seen.
    list.delete_item(r1);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R1"), nullptr);
    list.sort([](const TNY_chat_room_item& a, const TNY_chat_room_item& b) {
        return a.room_key() > b.room_key();
    });
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R3"), r3);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R2"), successor);
    list.delete_item(successor);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("R2"), nullptr);
    EXPECT_EQ(make("R1")->room_key(), "R1");
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ChatRoom, UnsafeRoomKeysAreRefusedAndMakeNothing) {
    const QString long_key(129, u'k');
    for (const QString& key : {QString("../up"), QString("a/b"), QString(".."), QString("a\\b"),
                               QString("x\x01y"), long_key, QString()}) {
        SCOPED_TRACE(key.left(20).toStdString());
        EXPECT_EQ(make(key), nullptr);
        TNY_chat_room_item room(&list);
        EXPECT_FALSE(room.set_room_key(key));
        EXPECT_TRUE(room.Froom_cache_dir.isEmpty());
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(root + "up"));
    EXPECT_TRUE(logged("room key refused"));
    EXPECT_TRUE(make(QString(128, u'k')));
}

TEST_F(ChatRoom, LineCacheWritesBindValuesAndADuplicateCountsAsSuccess) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    const QString text = "it's'); DROP TABLE tbl_chat_line_recv; --";
    TNY_chat_db_data d = line(uddk_insert, "L1", text);
    d.chat_info.target_id = "x|me";
    EXPECT_TRUE(r->dml_chat_line_recv(d, false));
    EXPECT_TRUE(r->dml_chat_line_recv(d, false));
    r->disconnect_database();
    EXPECT_EQ(
        column(r->Fdb_file, "SELECT chat_contents || '#' || chat_etc5 FROM tbl_chat_line_recv"),
        QStringList({text + "#Y"}));

    d.dml = uddk_update;
    d.chat_info.unread_line = true;
    d.chat_info.unread_count = 3;
    EXPECT_TRUE(r->dml_chat_line_recv(d, false));
    d.dml = uddk_update_delete;
    EXPECT_TRUE(r->dml_chat_line_recv(d, false));
    EXPECT_TRUE(r->dml_chat_line_recv_update("L1", "L1-final"));
    r->disconnect_database();
    EXPECT_EQ(column(r->Fdb_file,
                     "SELECT line_key || ',' || chat_type || ',' || chat_read || ',' || "
                     "unread_count FROM tbl_chat_line_recv"),
              QStringList({"L1-final,D,0,3"}));
    d.dml = uddk_delete;
    d.chat_info.line_key = "L1-final";
    EXPECT_TRUE(r->dml_chat_line_recv(d, false));
    d.dml = uddk_select;
    EXPECT_FALSE(r->dml_chat_line_recv(d, false));
    r->disconnect_database();
    EXPECT_TRUE(column(r->Fdb_file, "SELECT line_key FROM tbl_chat_line_recv").isEmpty());

    TNY_chat_db_data c = line(uddk_insert, "L2", "saved");
    EXPECT_TRUE(r->dml_chat_line_collect(c, false));
    EXPECT_TRUE(r->dml_chat_line_collect(c, false));
    r->disconnect_database_collect();
    EXPECT_EQ(column(r->Fcollect_db_file, "SELECT owner_id || ',' || line_key FROM tbl_collect"),
              QStringList({"me,L2"}));
}

// A line sent with its key left to the server whose new key never came (the link went down
// first) is kept once when the server's copy arrives: the kept copy takes the server's key. Only
// a copy of the same sender and text is taken, the oldest first.
TEST_F(ChatRoom, ALineWhoseServerKeyWasLostIsKeptOnceWhenTheServersCopyComes) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    for (const auto& [key, text] : {std::pair{"NO_LINE_KEY_you20240101120000001", "hello"},
                                    std::pair{"NO_LINE_KEY_you20240101120000002", "hello"},
                                    std::pair{"NO_LINE_KEY_you20240101120000003", "other"}})
        ASSERT_TRUE(r->dml_chat_line_recv(line(uddk_insert, key, text), false));
    TNY_chat_db_data from_server = line(uddk_insert, "1000000000000007", "hello");
    ASSERT_TRUE(r->dml_chat_line_recv(from_server, false));
    TNY_chat_db_data someone_else = line(uddk_insert, "1000000000000008", "other");
    someone_else.chat_info.send_id = "me";
    ASSERT_TRUE(r->dml_chat_line_recv(someone_else, false));
    r->disconnect_database();
    EXPECT_EQ(column(r->Fdb_file,
                     "SELECT line_key || ',' || chat_contents FROM "
                     "tbl_chat_line_recv ORDER BY rowid"),
              QStringList({"1000000000000007,hello", "NO_LINE_KEY_you20240101120000002,hello",
                           "NO_LINE_KEY_you20240101120000003,other", "1000000000000008,other"}));
}

// The server's answer names the key of a line sent again whose copy under that key the cache
// holds already (it came with a history page before the answer): the copy under the old key
// goes, so the line is not one of the own lines waiting for their key, sent again at each run.
TEST_F(ChatRoom, AKeyAnswerForALineTheCacheHoldsUnderThatKeyDropsTheWaitingCopy) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    const QString waiting = "NO_LINE_KEY_you20240101120000001";
    ASSERT_TRUE(r->dml_chat_line_recv(line(uddk_insert, "1000000000000007", "hello"), false));
    ASSERT_TRUE(r->dml_chat_line_recv(line(uddk_insert, waiting, "hello"), false));
    EXPECT_TRUE(r->dml_chat_line_recv_update(waiting, "1000000000000007"));
    r->disconnect_database();
    EXPECT_EQ(
        column(r->Fdb_file, "SELECT line_key || ',' || chat_contents FROM tbl_chat_line_recv"),
        QStringList({"1000000000000007,hello"}));
}

// Every stored line looks for a kept copy of it among the own lines still waiting for their
// server key, and their number grows while the link is down: the look-up must not walk them.
// The same lines into a room holding thousands of such lines and into one holding none, in
// alternate rounds, cost about the same.
TEST_F(ChatRoom, AStoredLineCostsTheSameWhateverTheSentLinesWaitingForTheirKey) {
    TNY_chat_room_item* waiting = make("R1");
    TNY_chat_room_item* none = make("R2");
    ASSERT_TRUE(waiting && none);
    ASSERT_TRUE(waiting->batch_cache_writes(true));
    const QString text = QString(200, u'w');
    for (int i = 0; i < 4000; ++i) {
        TNY_chat_db_data d =
            line(uddk_insert, QStringLiteral("NO_LINE_KEY_me2024010112%1").arg(i, 7, 10, QLatin1Char('0')),
                 text + QString::number(i));
        d.chat_info.send_id = "me";
        ASSERT_TRUE(waiting->dml_chat_line_recv(d, false));
    }
    ASSERT_TRUE(waiting->batch_cache_writes(false));
    using clock = std::chrono::steady_clock;
    clock::duration spent[2] = {};
    int key = 0;
    for (int round = 0; round < 6; ++round)
        for (int side : {round % 2, 1 - round % 2}) {
            TNY_chat_room_item* r = side == 0 ? waiting : none;
            const auto start = clock::now();
            for (int i = 0; i < 20; ++i) {
                TNY_chat_db_data d = line(uddk_insert, QStringLiteral("1000000%1").arg(++key, 9, 10, QLatin1Char('0')),
                                          "a line from the server");
                d.chat_info.room_key = r->Froom_key;
                ASSERT_TRUE(r->dml_chat_line_recv(d, false));
            }
            spent[side] += clock::now() - start;
        }
    const auto ms = [](clock::duration d) {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count() / 1000.0;
    };
    std::printf("120 lines: %.1f ms beside 4,000 waiting lines, %.1f ms beside none\n",
                ms(spent[0]), ms(spent[1]));
    EXPECT_LT(ms(spent[0]), 3 * ms(spent[1]) + 20)
        << "120 lines: " << ms(spent[0]) << " ms beside 4,000 waiting lines, " << ms(spent[1])
        << " ms beside none";
    waiting->disconnect_database();
    EXPECT_EQ(column(waiting->Fdb_file, "SELECT count(*) FROM tbl_chat_line_recv"),
              QStringList({"4120"}));
}

// A sync writes its pages on a worker through the room's connection, taking the connection's
// lock for every row; a line the window thread stores meanwhile waits for one row, not for the
// page: it gets in long before the page ends, and both are stored once.
TEST_F(ChatRoom, TheWindowThreadsLineWaitsForOneRowOfASyncsPageNotForThePage) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r && r->connect_database());
    constexpr int kPage = 3000;
    std::atomic<int> written{0};
    std::thread writer([&] {
        const bool open = r->batch_cache_writes(true);
        for (int i = 0; i < kPage; ++i) {
            TNY_chat_db_data d = line(uddk_insert, QStringLiteral("2000000%1").arg(i, 9, 10, QLatin1Char('0')),
                                      "a line of the page");
            if (!r->dml_chat_line_recv(d, false)) break;
            written.fetch_add(1);
        }
        if (open) r->batch_cache_writes(false);
    });
    while (written.load() < 20) std::this_thread::yield();
    EXPECT_TRUE(r->dml_chat_line_recv(line(uddk_insert, "3000000000000001", "typed meanwhile"), false));
    const int page_rows_before = written.load();
    writer.join();
    std::printf("the window's line was stored after %d rows of the page\n", page_rows_before);
    EXPECT_LT(page_rows_before, kPage / 2) << "the window's line waited for the page";
    r->disconnect_database();
    EXPECT_EQ(column(r->Fdb_file, "SELECT count(*) || ',' || count(DISTINCT line_key) FROM "
                                  "tbl_chat_line_recv"),
              QStringList({QStringLiteral("%1,%1").arg(kPage + 1)}));
}

// The keys of the lines given to the search index in this run are kept only for the latest
// lines: a long session does not keep one per line. An older key meets the index's unique key
// instead, and its line is still stored once.
TEST_F(ChatRoom, TheSearchKeysOfARunAreBoundedAndAnOlderKeyIsStillStoredOnce) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    ASSERT_TRUE(db_chat_search_batch(true));
    for (int i = 0; i < 6000; ++i)
        ASSERT_TRUE(
            r->dml_chat_line_search(line(uddk_insert, QStringLiteral("S%1").arg(i), "x"), true));
    ASSERT_TRUE(db_chat_search_batch(false));
    EXPECT_LE(chat_search_keys_kept(), 4096);
    EXPECT_GE(chat_search_keys_kept(), 1000);
    EXPECT_TRUE(r->dml_chat_line_search(line(uddk_insert, "S0", "x"), false));
    EXPECT_TRUE(r->dml_chat_line_search(line(uddk_insert, "S5999", "x"), false));
    db_close_connection(chat_search_connection());
    EXPECT_EQ(column(db_file_paths().chat_search,
                     "SELECT count(*) || ',' || count(DISTINCT line_key) FROM tbl_chat_line_srh"),
              QStringList({"6000,6000"}));
}

TEST_F(ChatRoom, SearchIndexSkipsKeysOfThisRunAndRetitlesKeysOfAnEarlierRun) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    // Title and members come from the line's record, not from the room.
    r->set_attend_names("room title");
    r->Froom_members = "room members";
    TNY_chat_db_data d = line(uddk_insert, "S1", "find me");
    d.chat_info.attend_names = "first";
    d.chat_info.room_members = "Kim, Lee";
    const QString file = db_file_paths().chat_search;
    EXPECT_TRUE(r->dml_chat_line_search(d, false));
    d.chat_info.attend_names = "second";
    EXPECT_TRUE(r->dml_chat_line_search(d, false));  // seen in this run: nothing written
    db_close_connection(chat_search_connection());
    EXPECT_EQ(column(file, "SELECT chat_title || '/' || chat_users FROM tbl_chat_line_srh"),
              QStringList({"first/Kim, Lee"}));

    clear_chat_search_keys();  // the next run of the program
    EXPECT_TRUE(r->dml_chat_line_search(d, false));
    db_close_connection(chat_search_connection());
    EXPECT_EQ(column(file, "SELECT chat_title FROM tbl_chat_line_srh"), QStringList({"second"}));
}

// A photo's line goes into the search copy as its description: the picture after it (hex
// digits) would match every number and every word of the letters a to f. Other lines stay
// whole, line breaks and all.
TEST_F(ChatRoom, TheSearchCopyOfAFileLineLeavesItsPictureOut) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    const QString description = "plant.jpg|1614|SAVE_SERVER|10.0.0.5;21|svr_0001.dat";
    struct Case {
        const char* key;
        const char* type;
        QString text, kept;
    } cases[] = {
        {"F1", "R", description + "\rFFD8FFE0102026CAFE", description},
        {"F2", "S", description + QChar(7) + "FFD8FF2026", description},
        {"F3", "R", description, description},
        {"T1", "U", "line one\rline 2026", "line one\rline 2026"},
    };
    for (const Case& c : cases) {
        TNY_chat_db_data d = line(uddk_insert, c.key, c.text);
        d.chat_info.chat_type = c.type;
        ASSERT_TRUE(r->dml_chat_line_search(d, false)) << c.key;
    }
    db_close_connection(chat_search_connection());
    const QString file = db_file_paths().chat_search;
    for (const Case& c : cases)
        EXPECT_EQ(column(file, QStringLiteral("SELECT chat_contents FROM tbl_chat_line_srh WHERE "
                                              "line_key = '%1'")
                                   .arg(c.key)),
                  QStringList({c.kept}))
            << c.key;
}

TEST_F(ChatRoom, CountsAndUnreadKeys) {
    list.FUseServeCount = false;
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    int changes = 0;
    list.FOnChangeNewCount = [&](TNY_chat_room_list*) { ++changes; };
    list.set_new_chat_count(10);
    r->Fnew_count = 2;
    r->dec_new_count(5);
    EXPECT_EQ(r->Fnew_count, 0);
    EXPECT_EQ(list.new_chat_count(), 8);
    r->dec_new_count(-1);
    EXPECT_EQ(list.new_chat_count(), 8);
    EXPECT_EQ(changes, 2);

    // The room's row takes every new count: the badge its painter shows.
    TNYChatLineInfo row;
    r->FLineInfo = &row;
    r->set_new_count(7);
    EXPECT_EQ(row.unread_count, 7);
    r->dec_new_count(3);
    EXPECT_EQ(row.unread_count, 4);
    r->FLineInfo = nullptr;

    for (const auto& [key, sender] : {std::pair{"A", "me"}, {"B", "you"}, {"C", "him"}}) {
        TNY_chat_params p;
        p.line_key = key;
        p.send_id = sender;
        p.chat_type = "U";
        p.unread_line = true;
        p.utc_line_numdate = QString("2024010112000000") + key;
        r->add_real_chat(p);
        r->add_real_chat(p);  // listed once
    }
    EXPECT_EQ(r->real_chat_data().Count(), 3);
    EXPECT_EQ(r->start_chat_date(), "2024010112000000A");
    int count = -1;
    EXPECT_EQ(r->get_unread_linekey_list(1, count), "C|B");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(r->real_chat_data().Count(), 0);
    EXPECT_EQ(r->get_unread_linekey_list(1, count), "");
    EXPECT_EQ(count, 0);
}

TEST_F(ChatRoom, SettingsFileRoundTripsAndFallsBack) {
    settings([](TNY_dadi_config& c) {
        c.Env_chat_font_size = 11;
        c.Env_chat_font_name = "Nanum";
    });
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->load_setup_info());  // no file: the defaults
    EXPECT_EQ(r->chat_setup_info().select_left_color, kSetupColorLight);
    EXPECT_TRUE(r->chat_setup_info().select_edit);
    r->chat_setup_info().select_title = "제목";
    r->chat_setup_info().select_fontsize = 14;
    r->chat_setup_info().select_fontstyle = fs_bold | fs_underline;
    ASSERT_TRUE(r->save_setup_info());
    QFile f(r->setup_file_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> file_lines = f.readAll().split('\n');
    ASSERT_EQ(file_lines.size(), 22);  // 21 lines and the final break
    EXPECT_EQ(file_lines.at(15), "select_fontstyle=5\r");

    TNY_chat_setup loaded;
    r->chat_setup_info() = TNY_chat_setup{};
    EXPECT_TRUE(r->load_setup_info());
    r->assigne_setup_info(loaded);
    EXPECT_EQ(loaded.select_title, "제목");
    EXPECT_EQ(loaded.select_fontsize, 11);  // the setting wins without Env_change_font_size
    EXPECT_EQ(loaded.select_fontstyle, 5);
    EXPECT_TRUE(loaded.select_edit);
    EXPECT_EQ(loaded.select_fontname, "Nanum");

    settings([](TNY_dadi_config& c) { c.Env_change_font_size = true; });
    QFile w(r->setup_file_path());
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("select_kind=7\r\nselect_fontsize=abc\r\nselect_color_idx=x\r\n");
    w.close();
    EXPECT_FALSE(r->load_setup_info());  // kind 7 is not below 4
    const TNY_chat_setup& s = r->chat_setup_info();
    EXPECT_EQ(s.select_fontsize, 10);
    EXPECT_EQ(s.select_color_idx, 1);
    EXPECT_EQ(s.select_left_color, kSetupColorBlue);  // the pair the other way round
    EXPECT_EQ(s.select_right_color, kSetupColorLight);
    EXPECT_EQ(s.select_color, "clWhite");
}

TEST_F(ChatRoom, ReadMarkersKeepFlagsOfAShortFile) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Fread_line_numdate, "0000000000000000");
    r->Fread_line_numdate = "2024010100000001";
    r->FNoUseAlertPopup = true;
    r->FSyncDataOk = true;
    ASSERT_TRUE(r->save_pc_dates());
    const auto again = read_again("R1");
    EXPECT_EQ(again->Fread_line_numdate, "2024010100000001");
    EXPECT_TRUE(again->FNoUseAlertPopup);
    EXPECT_TRUE(again->FSyncDataOk);

    QFile f(r->Froom_cache_db_dir + "/R1.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(" 1 \r\n2\r\n3\r\n4\r\n");
    f.close();
    TNY_chat_room_item shorter(&list);
    ASSERT_TRUE(shorter.set_room_key("R1"));
    shorter.FNoUseAlertPopup = true;
    shorter.read_pc_dates();
    EXPECT_EQ(shorter.Fread_line_numdate, "1");
    EXPECT_EQ(shorter.Fread_link_line_numdate, "4");
    EXPECT_TRUE(shorter.FNoUseAlertPopup);
    EXPECT_FALSE(shorter.FSyncDataOk);
}

// A room released as it was read writes no read markers file (a logout releases every room of
// the login); a changed marker or flag is written, and then not again until it changes.
TEST_F(ChatRoom, ReadMarkersAreWrittenOnlyWhenTheyChange) {
    auto inode = [](const QString& path) -> qint64 {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
    };
    TNY_chat_room_item* fresh = make("R7");
    ASSERT_TRUE(fresh);
    const QString path = fresh->Froom_cache_db_dir + "/R7.txt";
    ASSERT_TRUE(fresh->save_pc_dates());
    EXPECT_FALSE(QFileInfo::exists(path));  // a new room's markers need no file

    struct Change {
        const char* what;
        std::function<void(TNY_chat_room_item&)> apply;
    };
    const std::vector<Change> changes{
        {"read line", [](TNY_chat_room_item& r) { r.Fread_line_numdate = "2024010100000001"; }},
        {"alert flag", [](TNY_chat_room_item& r) { r.FNoUseAlertPopup = true; }},
        {"sync flag", [](TNY_chat_room_item& r) { r.FSyncDataOk = true; }},
        // Last: the key is written but not read back, so an item read after it differs.
        {"so far key", [](TNY_chat_room_item& r) { r.Fso_far_line_key = "L5"; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto item = read_again("R7");
        const qint64 before = inode(path);
        ASSERT_TRUE(item->save_pc_dates());  // unchanged: the file stays as it is
        EXPECT_EQ(inode(path), before);
        c.apply(*item);
        ASSERT_TRUE(item->save_pc_dates());
        const qint64 written = inode(path);
        EXPECT_NE(written, -1);
        EXPECT_NE(written, before);
        ASSERT_TRUE(item->save_pc_dates());
        EXPECT_EQ(inode(path), written);
        item.reset();  // released as at logout
        EXPECT_EQ(inode(path), written);
    }
    const auto back = read_again("R7");
    EXPECT_EQ(back->Fread_line_numdate, "2024010100000001");
    EXPECT_TRUE(back->FNoUseAlertPopup);
    EXPECT_TRUE(back->FSyncDataOk);
    // Turning a flag off again is a change too.
    back->FNoUseAlertPopup = false;
    ASSERT_TRUE(back->save_pc_dates());
    const auto last = read_again("R7");
    EXPECT_FALSE(last->FNoUseAlertPopup);
    EXPECT_TRUE(last->FSyncDataOk);
}

TEST_F(ChatRoom, DownloadEntriesAndPaths) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    TNY_down_line_fields pic;
    pic.Linekey = "P1";
    pic.ftp_host = "h1";
    pic.file_size = 2048;
    pic.file_name = "/some/where/pic.png";
    EXPECT_TRUE(save_cache_pc_down_info(*r, "PICTURE", "P1", "20240101120000", pic));
    EXPECT_FALSE(save_cache_pc_down_info(*r, "PICTURE", "../P2", "20240101120000", pic));
    TNY_down_line_fields file = pic;
    file.Linekey = "F1";
    file.file_name = "report.pdf";
    EXPECT_TRUE(save_cache_pc_down_info(*r, "FILE", "F1", "20240101120001", file));

    TNY_dadi_fetch_result none;
    read_cache_pc_down_info(*r, "PICTURE", none);  // the thumbnail is gone
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(logged("[read_cache_pc_down_info] do not exists."));
    QFile thumb(get_chat_thumbnail_dir("R1") + "pic.png");
    ASSERT_TRUE(thumb.open(QIODevice::WriteOnly));
    thumb.close();
    TNY_dadi_fetch_result pics;
    read_cache_pc_down_info(*r, "PICTURE", pics);
    read_cache_pc_down_info(*r, "PICTURE", pics);  // a key already listed is skipped
    ASSERT_EQ(pics.Count(), 1);
    EXPECT_EQ(pics.GetFields(0)->FieldString("file_name"), "pic.png");
    EXPECT_EQ(pics.GetFields(0)->FieldString("ftp_all_host"), "h1");
    EXPECT_EQ(pics.GetFields(0)->FieldString("file_size"), "2048");
    TNY_dadi_fetch_result files;
    read_cache_pc_down_info(*r, "FILE", files);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.GetFields(0)->FieldString("sort_value"), "20240101120001");

    ASSERT_TRUE(QDir().mkpath(r->Froom_cache_dir + "/url"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(r->Froom_cache_dir + "/url/k4.url", "http://a\r\nhome\r\ntitle\r\ndesc\r\n");
    write(r->Froom_cache_dir + "/url/k5.url", "http://b\r\nh\r\nt\r\nd\r\n20230101000000000\r\n");
    write(r->Froom_cache_dir + "/url/blank.url", "\r\nx\r\n");
    TNY_dadi_fetch_result links;
    read_cache_pc_down_info(*r, "LINK", links);
    ASSERT_EQ(links.Count(), 2);
    EXPECT_EQ(links.GetFields(0)->FieldString("line_key"), "k4");
    EXPECT_EQ(links.GetFields(0)->FieldString("sort_value").size(), 17);
    EXPECT_NE(links.GetFields(0)->FieldString("sort_value"), "20230101000000000");
    EXPECT_EQ(links.GetFields(1)->FieldString("sort_value"), "20230101000000000");
    EXPECT_EQ(links.GetFields(1)->FieldString("bmp"), r->Froom_cache_dir + "/url/k5.bmp");

    write(r->Froom_cache_db_dir + "/L9.txt", "  /home/u/file.txt \r\n");
    EXPECT_EQ(r->get_cache_pc_down_url("L9"), "/home/u/file.txt");
    EXPECT_EQ(r->get_cache_pc_down_url("../db_file/L9"), "");
    EXPECT_EQ(r->get_cache_pc_down_url("none"), "");
}

TEST_F(ChatRoom, CreateRoomItemRefreshesTypesAndDropsOrphanBoardRooms) {
    TNY_chat_room_item* a = make("K1", "me|you");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Froom_type, 1);
    EXPECT_EQ(a->Fidx, 0);
    EXPECT_EQ(make("K1", "me|you"), a);
    EXPECT_EQ(a->Fidx, 1);
    EXPECT_EQ(list.Count(), 1);
    TNY_chat_room_item* g = make("K2", "me|you|him");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Froom_type, 2);
    EXPECT_EQ(g->Fattended_count, 3);
    EXPECT_EQ(g->Fattend_ids_noself, "you|him");

    auto child = row("B1", "me|you", "upper_room_key", "PARENT");
    EXPECT_EQ(list.create_room_item(utnck_add, *child, 0, false, false, true, false, true),
              nullptr);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.create_room_item(utnck_add, *row("PARENT", "me|you", "upper_room_key", "N"), 0,
                                    false, false, true, false, true)
                  ->Fchat_gubun,
              "agile");
    EXPECT_TRUE(list.create_room_item(utnck_add, *child, 0, false, false, true, false, true));
    EXPECT_EQ(list.Count(), 4);

    auto pinned = row("K3", "me|you", "is_fixedup", "Y");
    pinned_chat_rooms().clear();
    list.create_room_item(utnck_add, *pinned, 0, false, false, false, false, true);
    list.create_room_item(utnck_add, *pinned, 0, false, false, false, false, true);
    EXPECT_EQ(pinned_chat_rooms(), QStringList({"K3"}));
    pinned_chat_rooms().clear();
}

TEST_F(ChatRoom, ViewDataPagesAndSearchesFillTheView) {
    list.Ftreeview = &view;
    QStringList keys;
    for (int i = 0; i < 25; ++i) {
        keys << QString("V%1").arg(i);
        ASSERT_TRUE(make(keys.last(), "me|you", utnck_last));
    }
    keys.insert(3, "missing");
    EXPECT_TRUE(list.view_data(keys.join('|'), "", false, true, 0));
    EXPECT_EQ(shown().size(), 20);
    EXPECT_TRUE(list.view_data(keys.join('|'), "", false, true, 21));
    EXPECT_EQ(shown(), keys.mid(21));

    list.get_chat_item_in_chattingroom("V1")->FnewChatview = utnck_none;
    list.get_chat_item_in_chattingroom("V2")->Froom_state = "O";
    EXPECT_TRUE(list.find_data("", "", false));
    EXPECT_EQ(shown().size(), 23);
    EXPECT_FALSE(shown().contains("V1"));
    EXPECT_FALSE(shown().contains("V2"));

    // Paging by creation index reaches rooms that were refreshed (their index moved on).
    make("V0", "me|you", utnck_last);
    EXPECT_TRUE(list.find_data_offset("", "", false, 0, true));
    EXPECT_EQ(shown().size(), 20);
    EXPECT_TRUE(list.find_data_offset("", "", false, 21, false));
    EXPECT_EQ(shown().size(), 23);
    EXPECT_TRUE(shown().contains("V0"));

    TNY_chat_room_item* k = list.get_chat_item_in_chattingroom("V5");
    k->set_attend_names("김철수");
    EXPECT_TRUE(list.find_data(QString(QChar(0x3131)), "", false));  // ㄱ
    EXPECT_EQ(shown(), QStringList({"V5"}));
    EXPECT_TRUE(list.find_data("HELLO v7", "", false));
    EXPECT_EQ(shown(), QStringList({"V7"}));
    EXPECT_EQ(list.find_room_list("김", false, false), "V5");
    EXPECT_FALSE(list.find_data("nothing at all", "", false));
    EXPECT_EQ(shown().size(), 0);
}

TEST_F(ChatRoom, DeletingRooms) {
    list.Ftreeview = &view;
    TNY_chat_room_item* group = make("G1", "me|you|him");
    TNY_chat_room_item* one = make("O1", "me|you");
    ASSERT_TRUE(group && one);
    ASSERT_TRUE(group->prepare_caches());
    TNY_chat_db_data d = line(uddk_insert, "X1", "text");
    d.chat_info.room_key = "O1";
    ASSERT_TRUE(one->dml_chat_line_search(d, false));
    ASSERT_TRUE(one->dml_chat_line_recv(d, false));

    list.delete_chat_item(group, "test");
    EXPECT_EQ(list.get_chat_item_in_chattingroom("G1"), group);
    EXPECT_EQ(group->Froom_state, "O");
    EXPECT_TRUE(QFileInfo(room_dir("G1") + "/db_file").isDir());
    auto done = wait_jobs(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].cmd, kChatListSaveState);
    EXPECT_EQ(done[0].room.room_key, "G1");
    EXPECT_EQ(done[0].room.room_state, "O");

    list.delete_chat_item(one, "test");
    EXPECT_EQ(list.get_chat_item_in_chattingroom("O1"), nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(room_dir("O1")));
    EXPECT_FALSE(shown().contains("O1"));
    done = wait_jobs(2);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].cmd, kChatListDeleteRoom);
    EXPECT_EQ(done[1].room.room_key, "O1");
    EXPECT_EQ(done[1].room.room_type, 1);
    db_close_connection(chat_search_connection());
    EXPECT_TRUE(
        column(db_file_paths().chat_search, "SELECT line_key FROM tbl_chat_line_srh").isEmpty());

    settings([](TNY_dadi_config& c) { c.Env_chat_room_delete = true; });
    TNY_chat_room_item* again = list.get_chat_item_in_chattingroom("G1");
    again->Froom_state = "E";
    list.delete_chat_item(again, "test");
    EXPECT_FALSE(QFileInfo::exists(room_dir("G1")));
    done = wait_jobs(3);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done.back().cmd, kChatListDeleteRoom);
    EXPECT_EQ(done.back().room.room_key, "G1");
}

// A two-member room left while its window shows it: the window's close lets go of a room
// without a row, which the leave is deleting already; the leave ends on the room it started
// with and deletes it once.
TEST_F(ChatRoom, ARoomWithoutARowLeftWhileItsWindowShowsItIsDeletedOnce) {
    list.Ftreeview = &view;
    TNY_chat_room_item* room = make("O2", "me|you", utnck_none);
    ASSERT_TRUE(room);
    ASSERT_EQ(room->Froom_type, 1);
    ASSERT_FALSE(room->FLineInfo);
    // Stands for the room's window; the close below never reaches into it.
    room->Fform = reinterpret_cast<TNY_form*>(&view);
    int closes = 0;
    TNY_room_window_calls calls = room_window_calls();
    calls.close = [&](TNY_form*) {
        ++closes;
        // As the window's own close does.
        room->Fform = nullptr;
        list.delete_chat_no_data_item(room);
    };
    set_room_window_calls(calls);
    list.delete_chat_item(room, "test");
    set_room_window_calls({});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(list.get_chat_item_in_chattingroom("O2"), nullptr);
    const auto done = wait_jobs(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].cmd, kChatListDeleteRoom);
    EXPECT_EQ(done[0].room.room_key, "O2");
}

}  // namespace

// The search rows of the lines the window thread stores go to the search writer: a search file
// that keeps its writer waiting (its connection held elsewhere, as a write waiting for the disk
// holds it) does not hold the window thread. The rows, a rename and a delete of the window
// thread come into the file in the order given: every line once, the renamed one under its
// new key, the deleted one gone.
TEST_F(ChatRoom, TheWindowThreadsSearchRowsWaitForNoSlowSearchFileAndKeepTheirOrder) {
    TNY_chat_room_item* r = make("R1");
    ASSERT_TRUE(r);
    ASSERT_TRUE(db_connect_chat_search());
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        TNY_db_session s(chat_search_connection());
        holding = true;
        // Bounded, so that writes made on the window thread itself would only be slow.
        for (int i = 0; i < 200 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long long done_before = chat_search_writes_done();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(r->post_chat_line_search(line(uddk_insert, QStringLiteral("K%1").arg(i), "x")));
    EXPECT_TRUE(r->dml_chat_line_search_update("K7", "N7"));
    EXPECT_TRUE(r->dml_chat_line_search(line(uddk_delete, "K9", "x"), false));
    const qint64 took = clock.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(chat_search_writes_done(), done_before);  // nothing could be written yet
    release = true;
    holder.join();
    EXPECT_LT(took, 50);
    ASSERT_TRUE(wait_chat_search_writes(10000));
    EXPECT_EQ(chat_search_writes_done(), done_before + 52);
    db_close_connection(chat_search_connection());
    QStringList want;
    for (int i = 0; i < 50; ++i)
        if (i != 9) want << (i == 7 ? QStringLiteral("N7") : QStringLiteral("K%1").arg(i));
    want.sort();
    QStringList stored =
        column(db_file_paths().chat_search, "SELECT line_key FROM tbl_chat_line_srh");
    stored.sort();
    EXPECT_EQ(stored, want);
}
