// The room jobs of the database worker.
#include "main_window/chat_list_store_job.h"

#include "core/log_thread.h"
#include "localdb/chat_list_store.h"
#include "model/chat_room_item.h"
#include "model/work_records.h"

namespace {

// Runs a room job against the local chat list, choosing insert, insert when absent, delete or
// column update by the command number. The worker's handler and the room-item overload both end in
// the record overload, so the title rule is applied on each path.
constexpr int kChatListSaveIfAbsent = 100646;

}  // namespace

bool PL_db_save_chat_list(int cmd, TNY_info_chat_record record) {
    // The record is a copy, so the title chosen here does not reach the caller's record.
    if (record.chat_gubun == u"open")
        record.room_title = record.open_title;
    else if (record.chat_gubun == u"agile")
        record.room_title = record.agile_title;
    QString error;
    switch (cmd) {
        case kChatListSaveRow:
            return db_insert_chat_list(false, record, error);
        case kChatListSaveIfAbsent:
            return db_insert_chat_list(true, record, error);
        case kChatListDeleteRoom:
            // The store logs "DB error[db_delete_chat_list] " with the engine's message.
            return db_delete_chat_list(record.room_key, false);
        default:
            // A command without its own case lands here and runs as a column update, so a new kind
            // of job needs a case above.
            return db_update_chat_list(cmd, record, error);
    }
}

bool PL_db_save_chat_list(int cmd, const TNY_chat_room_item& room) {
    return PL_db_save_chat_list(cmd, TNY_db_send_data::of_room(cmd, room)->room);
}

void install_chat_list_store_job() {
    TNY_db_send_worker* worker = room_db_queue();
    if (!worker) {
        add_log(QStringLiteral("[install_chat_list_store_job] no database worker"), 0);
        return;
    }
    // The handler owns the job, which is freed when it returns.
    worker->set_job_handler([](TNY_thread*, std::unique_ptr<TNY_db_send_data> job) {
        if (job) (void)PL_db_save_chat_list(job->cmd, job->room);
    });
}
