// The global queue workers: their creation in start-up order, one free routine each, and the
// push routines. Each global sits behind its own lock; a push holds it only while it adds, so
// a free routine that has taken the worker out never meets a push still adding to it.
#include "model/work_records.h"

#include "core/log_thread.h"
#include "model/chat_room_item.h"

namespace {

template <typename T>
struct TWorkerSlot {
    std::mutex lock;
    std::unique_ptr<TNY_job_thread<T>> worker;
    const char* name;
};

TWorkerSlot<TNY_message_send_data> g_chat{{}, {}, "chat_list_load_queue"};
TWorkerSlot<TNY_message_send_data> g_open_chat{{}, {}, "open_chat_list_load_queue"};
TWorkerSlot<TNY_db_send_data> g_db{{}, {}, "room_db_queue"};
TWorkerSlot<TNY_link_db_data> g_link{{}, {}, "link_db_queue"};
TWorkerSlot<TNY_sync_data> g_sync{{}, {}, "history_sync_queue"};
TWorkerSlot<TNY_sync_data> g_chat_sync{{}, {}, "chat_sync_queue"};
TWorkerSlot<TNY_sync_data> g_msg_sync{{}, {}, "msg_sync_queue"};
TWorkerSlot<TNY_sync_data> g_link_sync{{}, {}, "link_sync_queue"};
TWorkerSlot<TNY_collection_data> g_collection{{}, {}, "collection_queue"};

template <typename T>
void create_slot(TWorkerSlot<T>& slot) {
    std::lock_guard guard(slot.lock);
    if (slot.worker) return;
    slot.worker = std::make_unique<TNY_job_thread<T>>(QString::fromLatin1(slot.name));
    const QString name = QString::fromLatin1(slot.name);
    slot.worker->OnQueueExeed = [name](TNY_thread*, const QString& text, int) {
        add_log("[" + name + "] " + text, 1);
    };
}

template <typename T>
void free_slot(TWorkerSlot<T>& slot) {
    std::unique_ptr<TNY_job_thread<T>> worker;
    {
        std::lock_guard guard(slot.lock);
        worker = std::move(slot.worker);
    }
    // Joined outside the lock: a step that pushes to its own worker now finds none.
    worker.reset();
}

template <typename T>
TNY_job_thread<T>* get_slot(TWorkerSlot<T>& slot) {
    std::lock_guard guard(slot.lock);
    return slot.worker.get();
}

template <typename T>
bool push_slot(TWorkerSlot<T>& slot, std::unique_ptr<T> job, const char* routine) {
    if (!job) return false;
    std::lock_guard guard(slot.lock);
    if (!slot.worker) {
        add_log(QStringLiteral("[%1] no worker: job discarded").arg(QLatin1String(routine)), 0);
        return false;
    }
    const bool queued = slot.worker->Add(job);
    if (!queued && job)
        add_log(QStringLiteral("[%1] worker stopping: job discarded").arg(QLatin1String(routine)),
                0);
    return queued;  // a job not taken is freed here
}

}  // namespace

std::unique_ptr<TNY_db_send_data> TNY_db_send_data::of_room(int cmd, const TNY_chat_room_item& r) {
    auto job = std::make_unique<TNY_db_send_data>();
    job->cmd = cmd;
    TNY_info_chat_record& c = job->room;
    c.room_key = r.Froom_key;
    c.room_type = r.Froom_type;
    c.room_title = r.Fattend_names;
    c.room_favor = r.Froom_favor;
    c.room_favor_date = r.Froom_favor_date;
    c.room_state = r.Froom_state;
    c.line_key = r.Flast_line_key;
    c.last_date = r.Flast_line_numdate;
    c.chat_type = r.Fchat_type;
    c.chat_data = r.Flast_chat_data;
    c.send_id = r.Fsend_id;
    c.send_name = r.Fsend_name;
    c.attend_ids = r.Fattend_ids;
    c.attend_names = r.Fattend_names;
    c.attend_ids_noself = r.Fattend_ids_noself;
    c.room_members = r.Froom_members;
    c.chat_gubun = r.Fchat_gubun;
    c.unread_count = r.Fnew_count;
    c.use_open_pass = r.Fopen_use_pass ? QStringLiteral("1") : QStringLiteral("0");
    c.open_title = r.Fopen_title;
    c.open_owner = r.Fopen_owner;
    c.agile_code = r.Fagile_code;
    c.agile_title = r.Fagile_title;
    c.upper_roomkey = r.Fupper_room_key;
    c.thread_key = r.Fthread_key;
    return job;
}

void create_work_queue_workers() {
    create_slot(g_chat);
    create_slot(g_open_chat);
    create_slot(g_db);
    create_slot(g_link);
    create_slot(g_sync);
    create_slot(g_chat_sync);
    create_slot(g_msg_sync);
    create_slot(g_link_sync);
    create_slot(g_collection);
}

void free_chat_worker() {
    free_slot(g_chat);
}
void free_open_chat_worker() {
    free_slot(g_open_chat);
}
void free_db_worker() {
    free_slot(g_db);
}
void free_link_data_worker() {
    free_slot(g_link);
}
void free_sync_worker() {
    free_slot(g_sync);
}
void free_chat_sync_worker() {
    free_slot(g_chat_sync);
}
void free_memo_sync_worker() {
    free_slot(g_msg_sync);
}
void free_link_sync_worker() {
    free_slot(g_link_sync);
}
void free_collection_worker() {
    free_slot(g_collection);
}

void free_work_queue_workers() {
    free_collection_worker();
    free_link_sync_worker();
    free_memo_sync_worker();
    free_chat_sync_worker();
    free_sync_worker();
    free_link_data_worker();
    free_db_worker();
    free_open_chat_worker();
    free_chat_worker();
}

TNY_send_data_worker* chat_list_load_queue() {
    return get_slot(g_chat);
}
TNY_send_data_worker* open_chat_list_load_queue() {
    return get_slot(g_open_chat);
}
TNY_db_send_worker* room_db_queue() {
    return get_slot(g_db);
}
TNY_link_db_worker* link_db_queue() {
    return get_slot(g_link);
}
TNY_sync_worker* history_sync_queue() {
    return get_slot(g_sync);
}
TNY_sync_worker* chat_sync_queue() {
    return get_slot(g_chat_sync);
}
TNY_sync_worker* msg_sync_queue() {
    return get_slot(g_msg_sync);
}
TNY_sync_worker* link_sync_queue() {
    return get_slot(g_link_sync);
}
TNY_collection_worker* collection_queue() {
    return get_slot(g_collection);
}

bool push_chat_list_request(std::unique_ptr<TNY_message_send_data> job) {
    return push_slot(g_chat, std::move(job), "push_chat_list_request");
}
bool push_message_send_data(std::unique_ptr<TNY_message_send_data> job) {
    return push_slot(g_open_chat, std::move(job), "push_message_send_data");
}
bool push_db_send_data(std::unique_ptr<TNY_db_send_data> job) {
    return push_slot(g_db, std::move(job), "push_db_send_data");
}
bool push_link_db_data(std::unique_ptr<TNY_link_db_data> job) {
    return push_slot(g_link, std::move(job), "push_link_db_data");
}
bool push_sync_data(std::unique_ptr<TNY_sync_data> job) {
    return push_slot(g_sync, std::move(job), "push_sync_data");
}
bool push_link_sync_data(std::unique_ptr<TNY_sync_data> job) {
    return push_slot(g_link_sync, std::move(job), "push_link_sync_data");
}
bool push_collection_data(std::unique_ptr<TNY_collection_data> job) {
    return push_slot(g_collection, std::move(job), "push_collection_data");
}
