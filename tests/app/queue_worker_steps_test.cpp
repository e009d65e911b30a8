// The queue workers' steps in the assembled client against the local servers: the whole room
// list read on its worker and handed to the chat tab, each room written to the local chat list
// by a room job, link alerts stored and marked read through the link worker, and the server's
// link alerts fetched by a link-sync job.
#include "main_window/queue_worker_steps.h"

#include <gtest/gtest.h>

#include "assembled_client.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "localdb/link_alert_store.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_lists.h"
#include "model/work_records.h"
#include "peers/fetch_peer.h"

namespace {

// Each test starts logged in, with 40 extra rooms of each kind on the server side. Jobs are only
// pushed here and done by the workers later, so results are polled with run_until.
class QueueWorkerSteps : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // Rooms for the room list and as many open rooms for the open-room list.
        for (const QString& kind : {QStringLiteral("chat"), QStringLiteral("open")})
            for (int i = 0; i < kRooms; ++i)
                extra_rooms.append(QJsonObject{
                    {"key",
                     QString(kind == u"open" ? "ROOM_O%1" : "ROOM_Q%1").arg(i, 2, 10, QChar('0'))},
                    {"title", QString("Queue room %1").arg(i)},
                    {"members", QJsonArray{"demo1", "demo2"}},
                    {"kind", kind}});
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
    }
    // True means the queue took the job, not that a worker did anything with it: the unused number
    // 100631 is accepted as well.
    static bool push_list_job(int cmd) {
        auto job = std::make_unique<TNY_message_send_data>();
        job->cmd = cmd;
        return push_chat_list_request(std::move(job));
    }
    // Subject and address are built from the key: "QA1" gives "Sign QA1" and an address ending in
    // "id=QA1". The system name is the same for all, and the tests count alerts by it.
    static TNY_info_message_record alert(const QString& key) {
        TNY_info_message_record a;
        a.msg_key = key;
        a.sysname = "Approval";
        a.subject = "Sign " + key;
        a.send_id = "approval";
        a.send_name = "Approval system";
        a.send_date = "20240105100000";
        a.recv_real_date = "20240105100001";
        a.link_opt = "POPUP";
        a.url = "https://intra.example/doc?id=" + key;
        return a;
    }
    // The record is copied into the job, so the caller may reuse it. Command 1 stores an alert, 3
    // marks the alerts read and 2 deletes them.
    static bool push_link(int cmd, const TNY_info_message_record& data) {
        auto job = std::make_unique<TNY_link_db_data>();
        job->cmd = cmd;
        job->data = data;
        return push_link_db_data(std::move(job));
    }

    // Numbers run from 0 to 39, padded to two digits: ROOM_Q00 to ROOM_Q39. The tests also spell
    // out the last keys and the count "40", so those must change along with this value.
    static constexpr int kRooms = 40;
};

TEST_F(QueueWorkerSteps, TheRoomListIsReadOnItsWorkerAndEachRoomReachesTheLocalList) {
    TOnTreeviewWidget* tree = form->main_layout().TR_chat_list;
    ASSERT_TRUE(tree);
    TNY_chat_room_list& list = chat_room_list_main();
    // Another number is freed unused; the read itself marks the tree while it runs.
    ASSERT_TRUE(push_list_job(100631));
    ASSERT_TRUE(push_list_job(100630));
    // Both states are over by the time the read is done, so each poll remembers whether it has
    // seen them.
    bool marked = false, background = false;
    ASSERT_TRUE(run_until(
        [&] {
            marked = marked || tree->FSyncData;
            background = background || is_background_working();
            // The last room alone is not enough: the sync mark must be gone too, or the checks
            // below could run in the middle of the read.
            return list.get_chat_item_in_chattingroom("ROOM_Q39") && !tree->FSyncData;
        },
        20000));
    EXPECT_TRUE(marked);
    EXPECT_TRUE(background);
    // The wait looked only at the last room; this finds a gap anywhere in the list.
    for (int i = 0; i < kRooms; ++i)
        EXPECT_TRUE(
            list.get_chat_item_in_chattingroom(QString("ROOM_Q%1").arg(i, 2, 10, QChar('0'))))
            << i;
    // Every room came through a room job into the local chat list.
    const QString path = db_file_paths().chat_list;
    // The pattern leaves out the open rooms, whose keys begin with ROOM_O, and other rooms the
    // demo may have.
    const QString sql = "SELECT COUNT(*) FROM tbl_chat_list WHERE room_key LIKE 'ROOM_Q%'";
    // Polled, because the rooms are in memory before their separate jobs have written them to the
    // file.
    EXPECT_TRUE(run_until([&] { return column(path, sql) == QStringList{"40"}; }, 10000))
        << column(path, sql).join(',').toStdString();
    // A room is stored under the title the server gives it.
    EXPECT_EQ(column(path, "SELECT room_title FROM tbl_chat_list WHERE room_key = 'ROOM_Q07'"),
              QStringList{"Queue room 7"});
    EXPECT_TRUE(run_until([] { return !is_background_working(); }, 5000));
}

TEST_F(QueueWorkerSteps, TheForcedOpenListReadPutsEveryRoomInItsTree) {
    TOnTreeviewWidget* tree = form->main_layout().TR_open_chat_list;
    ASSERT_TRUE(tree);
    auto job = std::make_unique<TNY_message_send_data>();
    job->cmd = 100632;
    // This forced read goes through the general send queue, not the chat list requests used for
    // 100630.
    ASSERT_TRUE(push_message_send_data(std::move(job)));
    EXPECT_TRUE(run_until(
        [&] {
            // The row count is a lower bound, so further rows in the tree do no harm.
            return chat_room_list_open().get_chat_item_in_chattingroom("ROOM_O39") &&
                   tree->Items.Count() >= kRooms && !tree->FSyncData;
        },
        20000))
        << tree->Items.Count();
}

TEST_F(QueueWorkerSteps, LinkJobsStoreMarkReadAndDeleteTheUsersAlerts) {
    ASSERT_TRUE(push_link(1, alert("QA1")));
    ASSERT_TRUE(push_link(1, alert("QA2")));
    // Both alerts must be counted before they are marked read; otherwise the zero awaited below
    // could be the count from before they were stored.
    ASSERT_TRUE(run_until([] { return db_select_link_count("Approval") == 2; }, 10000))
        << db_select_link_count("Approval");
    // Without a message key the job is for all of the user's alerts, not for a single one.
    TNY_info_message_record all;
    ASSERT_TRUE(push_link(3, all));
    ASSERT_TRUE(run_until([] { return db_select_link_count("Approval") == 0; }, 10000));
    const QString path = db_file_paths().link;
    // Marking read keeps the rows: the count by system falls to 0 because it takes unread alerts
    // only, while the table still holds both.
    EXPECT_EQ(column(path, "SELECT COUNT(*) FROM tbl_alram_message").value(0), "2");
    ASSERT_TRUE(push_link(2, all));
    EXPECT_TRUE(run_until(
        [&] {
            return column(path, "SELECT COUNT(*) FROM tbl_alram_message") == QStringList{"0"} &&
                   column(path, "SELECT COUNT(*) FROM tbl_group_alram") == QStringList{"0"};
        },
        10000))
        << column(path, "SELECT COUNT(*) FROM tbl_group_alram").join(',').toStdString();
}

TEST_F(QueueWorkerSteps, CollectionJobsSaveReKeyAndRemoveTheUsersItems) {
    // Commands 0 and 1 save and remove a chat line by its line key, 2 and 3 a memo by its message
    // key, and 4 gives a saved line a new key.
    const auto push = [](int cmd, const QString& key, const QString& line, const QString& content) {
        auto job = std::make_unique<TNY_collection_data>();
        job->cmd = cmd;
        job->gubun = cmd < 2 ? "chat" : "msg";
        job->room_key = "ROOM_DEMO_TEAM";
        job->msg_key = key;
        job->line_key = line;
        job->send_date = "20240105100000";
        job->send_id = "demo2";
        job->send_name = "Ben Demo";
        job->subject = "Plan";
        job->content = content;
        return push_collection_data(std::move(job));
    };
    const QString path = db_file_paths().collection;
    // Shows each item as line key, slash, message key. COALESCE is needed because joining with
    // NULL gives NULL in SQL. Sorting by the joined text puts "/M1" before "L-77/" and "tmp-2/".
    const auto keys = [&] {
        return column(path,
                      "SELECT COALESCE(line_key, '') || '/' || COALESCE(msg_key, '') FROM "
                      "tbl_collection ORDER BY 1");
    };
    ASSERT_TRUE(push(0, {}, "tmp-1", "first line"));
    ASSERT_TRUE(push(0, {}, "tmp-2", "second line"));
    ASSERT_TRUE(push(2, "M1", {}, "a memo"));
    // The temporary key of the first saved line becomes the server's.
    ASSERT_TRUE(push(4, {}, "tmp-1", "L-77"));
    EXPECT_TRUE(run_until(
        [&] {
            return keys() == QStringList{"/M1", "L-77/", "tmp-2/"};
        },
        10000))
        << keys().join(',').toStdString();
    ASSERT_TRUE(push(3, "M1", {}, {}));
    // Removes the line by its new key, which works only if the re-keying reached the table; the
    // second line is left untouched.
    ASSERT_TRUE(push(1, {}, "L-77", {}));
    EXPECT_TRUE(run_until([&] { return keys() == QStringList{"tmp-2/"}; }, 10000))
        << keys().join(',').toStdString();
}

TEST_F(QueueWorkerSteps, ALinkSyncJobStoresTheServersAlertsAndKeepsItsDateOnlyAfterSuccess) {
    TFetchPeerOptions o;
    o.setup = {
        "create table alerts(alert_key text, alert_system_name text, alert_subject text, "
        "alert_send_id text, alert_recv_time text, alert_read_date text)",
        "insert into alerts values('SL1', 'Approval', 'Sign 1', 'approval', "
        "'20261203000000000', '')",
        "insert into alerts values('SL2', 'Approval', 'Sign 2', 'approval', "
        "'20261204000000000', '')"};
    // The condition gives rows only if the request fills in both PAGE and ROW; with either one
    // empty the answer would hold no alerts.
    o.queries = {{"RECV_LIST", "select * from alerts where :PAGE <> '' and :ROW <> ''"}};
    TFetchPeer peer(o);
    // Points the client at this test's own peer, whose port is known only once it has been
    // created. This must come before the first sync job.
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = peer.port();
    });
    // Gives an empty string as long as no date has been saved.
    const auto stored = [] {
        return config()->ReadString(QStringLiteral("sync"), QStringLiteral("sync_link_date"), {});
    };
    const auto sync = [](const QString& date) {
        auto job = std::make_unique<TNY_sync_data>();
        job->sync_date = date;
        return push_link_sync_data(std::move(job));
    };
    const QString path = db_file_paths().link;
    const QString count = "SELECT COUNT(*) FROM tbl_alram_message WHERE msg_key LIKE 'SL%'";
    ASSERT_TRUE(sync("20261210000000"));
    // Rows and date are awaited together, so the test does not depend on which of them is written
    // first.
    EXPECT_TRUE(run_until(
        [&] { return column(path, count) == QStringList{"2"} && stored() == "20261210000000"; },
        10000))
        << column(path, count).join(',').toStdString() << " " << stored().toStdString();
    EXPECT_EQ(db_select_link_count("Approval"), 2);

    peer.set_fault(TFetchPeerFault::fail_code);
    // Taken before the second job, so that the wait below ends on that job's request and not on
    // one from the first sync.
    const size_t asked = peer.requests().size();
    ASSERT_TRUE(sync("20261211000000"));
    ASSERT_TRUE(run_until([&] { return peer.requests().size() > asked; }, 10000));
    // The request is seen before its failed answer has been dealt with; these 300 ms leave time
    // for a wrongly saved date to appear. The date of the first sync must still stand.
    run_until([] { return false; }, 300);
    EXPECT_EQ(stored(), "20261210000000");
}

}  // namespace
