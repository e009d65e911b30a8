// The global queue workers: their steps get each job once, the 5,001 limit, what happens to
// jobs without a worker or a step, and the room job's copied fields.
#include "model/work_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "model/chat_room_item.h"
#include "model_fixture.h"

namespace {

// The workers are global, so they are created anew for each test once the base fixture is up, and
// freed before it is taken down.
class WorkRecords : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        create_work_queue_workers();
    }
    void TearDown() override {
        free_work_queue_workers();
        ModelTest::TearDown();
    }

    template <typename Pred>
    static bool wait_for(Pred pred) {
        // Polls 400 times with 5 ms between, about two seconds at least, and the return below
        // checks once more after the last sleep.
        for (int i = 0; i < 400; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred();
    }
};

TEST_F(WorkRecords, EveryWorkerExistsAndItsStepGetsEachJobInOrder) {
    for (TNY_thread* w : std::initializer_list<TNY_thread*>{
             chat_list_load_queue(), open_chat_list_load_queue(), room_db_queue(), link_db_queue(),
             history_sync_queue(), chat_sync_queue(), msg_sync_queue(), link_sync_queue(),
             collection_queue()})
        EXPECT_NE(w, nullptr);

    // The step runs on the worker's thread while the test reads the list, so both sides take this
    // lock.
    std::mutex lock;
    QStringList seen;
    collection_queue()->set_job_handler([&](TNY_thread*, std::unique_ptr<TNY_collection_data> job) {
        std::lock_guard guard(lock);
        seen << job->line_key;
    });
    for (int i = 0; i < 5; ++i) {
        auto job = std::make_unique<TNY_collection_data>();
        job->line_key = QString::number(i);
        EXPECT_TRUE(push_collection_data(std::move(job)));
    }
    // A null job is refused, and the exact list compared at the end shows that it added nothing.
    EXPECT_FALSE(push_collection_data(nullptr));
    ASSERT_TRUE(wait_for([&] {
        std::lock_guard guard(lock);
        return seen.size() == 5;
    }));
    std::lock_guard guard(lock);
    EXPECT_EQ(seen, QStringList({"0", "1", "2", "3", "4"}));
}

TEST_F(WorkRecords, TheCollectionWorkerRefusesTheJobPast5001WaitingAndReports) {
    // One promise reports that the worker is inside its first job; the other keeps it there until
    // the queue has been filled.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> run{0};
    collection_queue()->set_job_handler([&](TNY_thread*, std::unique_ptr<TNY_collection_data>) {
        // Only the first job blocks. A later one must not reach set_value, since a promise can be
        // fulfilled just once.
        if (run++ == 0) {
            entered.set_value();
            released.wait();
        }
    });
    std::atomic<int> exceeded{0};
    collection_queue()->OnQueueExeed = [&](TNY_thread*, const QString&, int) { ++exceeded; };

    ASSERT_TRUE(push_collection_data(std::make_unique<TNY_collection_data>()));
    // Waiting here makes sure the first job has left the queue; otherwise it would count among the
    // 5001 waiting ones.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(2)), std::future_status::ready);
    for (int i = 0; i < 5001; ++i)
        ASSERT_TRUE(push_collection_data(std::make_unique<TNY_collection_data>())) << i;
    EXPECT_EQ(collection_queue()->QueueCount(), 5001);
    EXPECT_EQ(exceeded.load(), 0);

    // With 5001 jobs waiting and one running, the next push fails, reports once and leaves the
    // count unchanged.
    EXPECT_FALSE(push_collection_data(std::make_unique<TNY_collection_data>()));
    EXPECT_EQ(exceeded.load(), 1);
    EXPECT_EQ(collection_queue()->QueueCount(), 5001);
    // Without this the worker would stay in its first job and the wait below would time out.
    release.set_value();
    // The first job and the 5001 waiting ones make 5002 runs; the refused job is not among them.
    // The step uses locals of this test, so the jobs have to finish before it returns.
    EXPECT_TRUE(wait_for([&] { return run.load() == 5002; }));
}

TEST_F(WorkRecords, JobsWithoutAStepOrAWorkerAreFreed) {
    // No step on the sync worker: popped jobs are freed (the sanitizer sees any leak).
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(push_sync_data(std::make_unique<TNY_sync_data>()));
    EXPECT_TRUE(wait_for([] { return history_sync_queue()->QueueCount() == 0; }));

    free_db_worker();
    EXPECT_EQ(room_db_queue(), nullptr);
    // With the worker gone its queue is null, and the push must return false instead of using it.
    EXPECT_FALSE(push_db_send_data(std::make_unique<TNY_db_send_data>()));
    free_db_worker();  // a second free finds nothing

    // A stopping worker takes nothing.
    link_db_queue()->stop_thread();
    // This worker still exists, unlike the freed one above; the push fails because it has been
    // stopped.
    EXPECT_FALSE(push_link_db_data(std::make_unique<TNY_link_db_data>()));
}

TEST_F(WorkRecords, ARoomJobCarriesCopiesOfTheRoomFields) {
    // The job is declared outside the block so that it outlives the room: the checks below run
    // after the room is destroyed and hold only if the fields were copied.
    std::unique_ptr<TNY_db_send_data> job;
    {
        TNY_chat_room_item room(nullptr);
        room.Froom_key = "K1";  // no folders: the job only reads the fields
        room.Froom_type = 2;
        room.Froom_state = "E";
        room.Fchat_gubun = "open";
        room.Flast_line_key = "L9";
        room.Flast_chat_data = "last";
        room.Fattend_ids = "me|a|b";
        room.Fattend_ids_noself = "a|b";
        room.Fattend_names = "A, B";
        room.Froom_members = "A, B";
        room.Fnew_count = 4;
        room.Fopen_use_pass = true;
        job = TNY_db_send_data::of_room(kChatListSaveRow, room);
    }
    ASSERT_TRUE(job);
    // The constant given to of_room arrives unchanged as the job's command number.
    EXPECT_EQ(job->cmd, 100641);
    const TNY_info_chat_record& r = job->room;
    EXPECT_EQ(r.room_key, "K1");
    EXPECT_EQ(r.room_type, 2);
    EXPECT_EQ(r.room_state, "E");
    EXPECT_EQ(r.chat_gubun, "open");
    // The room's last line key and last text become the record's line_key and chat_data.
    EXPECT_EQ(r.line_key, "L9");
    EXPECT_EQ(r.chat_data, "last");
    EXPECT_EQ(r.attend_ids, "me|a|b");
    EXPECT_EQ(r.attend_ids_noself, "a|b");
    EXPECT_EQ(r.room_title, "A, B");
    EXPECT_EQ(r.room_members, "A, B");
    EXPECT_EQ(r.unread_count, 4);
    // The flag is a bool in the room but text in the record, so true arrives as "1".
    EXPECT_EQ(r.use_open_pass, "1");
}

}  // namespace
