// The job records of the global queue workers and the workers themselves: chat-list loading,
// open-chat-list loading, the room database, link-alert database, history sync, chat/memo/link
// sync and the saved-items ("collection") database. Each worker is a TNY_queue_thread that
// drains its own queue on its own thread; the main window (or the confirm box) installs the
// work step later. The receive queue lives in core/work_queue.h, the presence queue in
// model/presence_queue.h.
//
// Ownership: a job belongs to its producer until pushed, to the worker's queue from then on
// and to the work step once popped; the step frees it (a worker without a step frees what it
// pops). A push that is refused (no worker, a stopping worker, 5,001 jobs waiting) frees the
// job at once.
//
// Threads: push routines from any thread. create/free and the accessors on the main thread;
// a freed worker is first taken out of its global, so no push reaches it afterwards.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "core/info_records.h"
#include "core/ny_thread.h"
#include "core/work_queue.h"

class TNY_chat_room_item;

// Work numbers of the chat-list jobs (the local room list table).
inline constexpr int kChatListSaveRow = 100641;     // insert or update the room's row
inline constexpr int kChatListSaveState = 100643;   // update its room_state
inline constexpr int kChatListDeleteRoom = 100645;  // delete its row

// One job for the saved-items database. cmd: 0 save a chat line, 1 remove one, 2 save a memo,
// 3 remove one, 4 replace a line key (line_key old, content new).
class TNY_collection_data {
public:
    int cmd = 0;
    QString gubun, msg_key, room_key, line_key, send_date, send_id, send_name, subject, content;
};

// One history-sync request: sync_gubun "all", "msg" or "chat"; sync_term the period key.
class TNY_sync_data {
public:
    QString sync_gubun, sync_term, sync_date;
};

// One chat-list job for a room. The room's fields are copied into a chat record when the job
// is made, so a room freed by its list before the job runs leaves nothing dangling.
class TNY_db_send_data {
public:
    int cmd = 0;
    TNY_info_chat_record room;

    [[nodiscard]] static std::unique_ptr<TNY_db_send_data> of_room(int cmd,
                                                                   const TNY_chat_room_item& room);
};

// One link-alert database job.
class TNY_link_db_data {
public:
    int cmd = 0;
    TNY_info_message_record data;
};

// A queue worker whose step gets each popped job. Without a step the job is freed.
template <typename T>
class TNY_job_thread : public TNY_queue_thread<T> {
public:
    using Handler = std::function<void(TNY_thread* sender, std::unique_ptr<T> job)>;

    explicit TNY_job_thread(const QString& name) { this->ThreadName = name; }
    ~TNY_job_thread() override { this->StopAndJoin(); }

    // Any thread; the next pop uses it.
    void set_job_handler(Handler handler) {
        std::lock_guard guard(handler_lock_);
        handler_ = std::move(handler);
    }

protected:
    void DoRun() override {
        if (this->GetStopped()) return;
        std::unique_ptr<T> job = this->Pop();
        if (!job) return;
        Handler handler;
        {
            std::lock_guard guard(handler_lock_);
            handler = handler_;
        }
        if (handler) handler(this, std::move(job));
    }

private:
    std::mutex handler_lock_;
    Handler handler_;
};

using TNY_send_data_worker = TNY_job_thread<TNY_message_send_data>;
using TNY_db_send_worker = TNY_job_thread<TNY_db_send_data>;
using TNY_link_db_worker = TNY_job_thread<TNY_link_db_data>;
using TNY_sync_worker = TNY_job_thread<TNY_sync_data>;
using TNY_collection_worker = TNY_job_thread<TNY_collection_data>;

// Makes the workers that do not exist yet, in this order: chat, open-chat, database,
// link-data, sync, chat-sync, memo-sync, link-sync, collection. Each starts suspended; its
// thread runs from the first push. The queue-exceeded event logs until the owner replaces it.
void create_work_queue_workers();
// Each takes its worker out of the global, then stops, joins and frees it; its waiting jobs
// are freed with it. Nothing when it does not exist.
void free_chat_worker();
void free_open_chat_worker();
void free_db_worker();
void free_link_data_worker();
void free_sync_worker();
void free_chat_sync_worker();
void free_memo_sync_worker();
void free_link_sync_worker();
void free_collection_worker();
// All nine, the last made first.
void free_work_queue_workers();

// The workers (null before creation and after freeing). Main thread: for installing steps.
[[nodiscard]] TNY_send_data_worker* chat_list_load_queue();
[[nodiscard]] TNY_send_data_worker* open_chat_list_load_queue();
[[nodiscard]] TNY_db_send_worker* room_db_queue();
[[nodiscard]] TNY_link_db_worker* link_db_queue();
[[nodiscard]] TNY_sync_worker* history_sync_queue();
[[nodiscard]] TNY_sync_worker* chat_sync_queue();
[[nodiscard]] TNY_sync_worker* msg_sync_queue();
[[nodiscard]] TNY_sync_worker* link_sync_queue();
[[nodiscard]] TNY_collection_worker* collection_queue();

// Hand a job to its worker; a null job is ignored. True when queued. Otherwise the job is
// freed: without a worker, while it stops, or when 5,001 jobs wait (then its queue-exceeded
// event fires). Any thread.
bool push_chat_list_request(std::unique_ptr<TNY_message_send_data> job);
bool push_message_send_data(std::unique_ptr<TNY_message_send_data> job);
bool push_db_send_data(std::unique_ptr<TNY_db_send_data> job);
bool push_link_db_data(std::unique_ptr<TNY_link_db_data> job);
bool push_sync_data(std::unique_ptr<TNY_sync_data> job);
// A link-alert sync up to the job's sync_date, on the link-sync worker.
bool push_link_sync_data(std::unique_ptr<TNY_sync_data> job);
bool push_collection_data(std::unique_ptr<TNY_collection_data> job);
