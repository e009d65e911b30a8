// Every store at once from the threads that call them in the client: the notification
// client's receive path, the database, memo, link and collection workers, the room cache's
// line writer, the search task and the main thread.
#include <atomic>
#include <thread>
#include <vector>

#include "config/alert_groups.h"
#include "localdb/chat_list_store.h"
#include "localdb/chat_search_store.h"
#include "localdb/collection_store.h"
#include "localdb/link_alert_store.h"
#include "localdb/memo_store.h"
#include "stores_fixture.h"

// Six threads and the main thread work on the stores together. The threads only count failures,
// and the row counts are compared after all of them have ended, when the files no longer change.
TEST_F(Stores, ConcurrentWritersAndReadersKeepEveryRow) {
    constexpr int kN = 60;
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    // Tells the memo worker how far the receive path has come.
    std::atomic<int> memos_stored{0};
    const auto check = [&](bool ok) {
        if (!ok) ++failures;
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // receive path: memos and alerts
        for (int i = 0; i < kN; ++i) {
            TNY_info_message_record m;
            m.msg_key = QString("M%1").arg(i);
            m.msg_kind = "recv";
            m.subject = "회의 agenda " + m.msg_key;
            m.send_id = "lee02";
            // The counter fills the time part, so dates are distinct and rise with i: 7 gives
            // "20240101000007".
            m.send_date = QString("20240101%1").arg(i, 6, 10, QChar('0'));
            QString error;
            check(insert_tbl_message(m, false, error) && error.isEmpty());
            check(db_exists_message(m.msg_key, "recv"));
            // Raised only after the insert has returned, and also when it failed, so that the memo
            // worker neither runs ahead nor waits forever.
            ++memos_stored;
        }
    });
    threads.emplace_back([&] {  // memo worker: read marks and folder copies
        for (int i = 0; i < kN; ++i) {
            // A copy of a memo not stored yet is skipped: copy only what the receive path has.
            while (memos_stored.load() <= i / 2) std::this_thread::yield();
            check(db_update_message_confirm_all(false));
            // Halving i copies every memo twice, and the second copy must succeed without adding a
            // row.
            check(db_update_group_id_message_data({QString("M%1").arg(i / 2)}, kFavorGroupId));
        }
    });
    threads.emplace_back([&] {  // link worker
        for (int i = 0; i < kN; ++i) {
            TNY_info_message_record a;
            a.msg_key = QString("A%1").arg(i);
            // The sixty alerts share three system names, which gives the three group rows counted
            // at the end.
            a.sysname = QString("System%1").arg(i % 3);
            check(db_save_link_data(a));
        }
    });
    threads.emplace_back([&] {  // database worker and collection worker
        for (int i = 0; i < kN; ++i) {
            TNY_info_chat_record r;
            // Ten room keys come round six times each, so later calls meet a row already there and
            // the list must end with ten rows. The collection's line keys never repeat, so all
            // sixty of its rows stay.
            r.room_key = QString("R%1").arg(i % 10);
            r.room_type = 2;
            r.room_state = "E";
            r.chat_gubun = "chat";
            r.room_title = QString("방 %1").arg(i);
            r.last_date = QString("20240101%1").arg(i, 6, 10, QChar('0'));
            QString error;
            check(db_insert_chat_list(false, r, error));
            check(db_insert_collection("chat", r.room_key, QString("L%1").arg(i),
                                       QString("item %1").arg(i), "Lee", "lee02", r.last_date));
        }
    });
    threads.emplace_back([&] {  // the room cache's line writer
        for (int i = 0; i < kN; ++i) {
            // The session is held while the statement is used, through to exec(). If the session
            // or the statement cannot be had, st is null and the check below counts a failure.
            TNY_db_session s(chat_search_connection());
            TNY_sqlite_statement* st = s ? s.kept(
                                               "INSERT INTO tbl_chat_line_srh (room_key, line_key, "
                                               "line_num_date, chat_type, chat_contents) VALUES "
                                               "(:r, :k, :d, 'T', :c)")
                                         : nullptr;
            check(st && st->bind("r", QString("R%1").arg(i % 10)) &&
                  st->bind("k", QString("K%1").arg(i, 4, 10, QChar('0'))) &&
                  st->bind("d", QString("20240101%1").arg(i, 6, 10, QChar('0'))) &&
                  st->bind("c", QString("line 회의 %1").arg(i)) && st->exec());
        }
    });
    threads.emplace_back([&] {  // the search task
        // Runs until the main thread clears the flag, so searches overlap the writers. How many
        // rows are found depends on timing, so only the success of each search is checked.
        while (writing) {
            QString ids;
            check(db_select_chat_list_room_type(2, "0", "9", ids, "chat", false, "방", 0, 50)
                      .has_value());
            check(db_select_chat_line_room_type(2, "0", "9", ids, "chat", false, "회의", 0, 50)
                      .has_value());
            check(get_msg(2, "ALL", "agenda", "0", "9", ids).has_value());
        }
    });
    // The main thread: views counting and listing.
    for (int i = 0; i < kN; ++i) {
        check(db_get_local_link_count() >= 0);
        QString key;
        // The result is not checked, as room R1 may have no line yet.
        db_get_chat_line_srh_last_key("R1", false, key);
        TNY_inout_box_infos folders;
        check(dml_select_message_group(folders));
    }
    // Joins all but the last thread. The last is the search task, which ends only after writing is
    // cleared, so joining it here would wait forever.
    for (size_t i = 0; i + 1 < threads.size(); ++i) threads[i].join();
    writing = false;
    threads.back().join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_FALSE(logged("DB error"));
    // A query that gives no rows counts as 0, so a failed read shows up as a wrong count.
    const auto count = [&](const QString& path, const char* table) {
        return rows(path, QString("SELECT count(*) FROM ") + table).value(0).toInt();
    };
    EXPECT_EQ(count(paths.msg, "tbl_message"), kN);
    EXPECT_EQ(count(paths.msg_usr, "tbl_message"), kN / 2);
    EXPECT_EQ(count(paths.link, "tbl_alram_message"), kN);
    EXPECT_EQ(count(paths.link, "tbl_group_alram"), 3);
    EXPECT_EQ(count(paths.chat_list, "tbl_chat_list"), 10);
    EXPECT_EQ(count(paths.chat_search, "tbl_chat_line_srh"), kN);
    EXPECT_EQ(count(paths.collection, "tbl_collection"), kN);
    QString ids;
    // Asks for up to 100 lines, where the search task asked for 50, so that all sixty can come
    // back.
    const auto lines =
        db_select_chat_line_room_type(2, "0", "9", ids, "chat", false, "회의", 0, 100);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), size_t(kN));
}
