// The work steps of the main window's queue workers.
#include "main_window/queue_worker_steps.h"

#include <QPointer>
#include <atomic>
#include <chrono>
#include <thread>

#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "dispatch/history_sync.h"
#include "fetch/fetch_client.h"
#include "localdb/collection_store.h"
#include "localdb/link_alert_store.h"
#include "main_window/chat_list_store_job.h"
#include "main_window/compose_ns_connection.h"
#include "model/chat_room_lists.h"
#include "model/work_records.h"
#include "platform/event_wait.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"

namespace {

constexpr int kChatListRead = 100630;
constexpr int kOpenListRead = 100631;
constexpr int kOpenListReadForced = 100632;
constexpr int kJobPauseMs = 10;

std::atomic<bool> g_installed{false};
std::atomic<int> g_running{0};
QPointer<TNY_chat_tab> g_tab;
std::function<void()> g_reread_link_list;

// Counts a running step, so that removal can wait for it.
class TRunningStep {
public:
    TRunningStep() { ++g_running; }
    ~TRunningStep() { --g_running; }
    TRunningStep(const TRunningStep&) = delete;
    TRunningStep& operator=(const TRunningStep&) = delete;
};

// The background mark for one job: set now, cleared when the job ends, also on an error.
class TBackgroundMark {
public:
    TBackgroundMark() { set_background_working(); }
    ~TBackgroundMark() { clear_background_working(); }
    TBackgroundMark(const TBackgroundMark&) = delete;
    TBackgroundMark& operator=(const TBackgroundMark&) = delete;
};

// Runs fn on the main thread while this worker waits; dropped once the steps are removed or the
// worker stops, so neither side waits for the other at shutdown.
bool on_main(TNY_thread* worker, std::function<void()> fn) {
    return run_on_main_and_wait(std::move(fn), [worker] {
        return !g_installed.load() || (worker && worker->GetStopped()) || is_program_close();
    });
}

void pause_after_job() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kJobPauseMs));
}

void list_load_step(TNY_thread* worker, std::unique_ptr<TNY_message_send_data> job, bool open) {
    const TRunningStep running;
    if (!job) return;
    const int cmd = job->cmd;
    const bool known =
        open ? (cmd == kOpenListRead || cmd == kOpenListReadForced) : cmd == kChatListRead;
    if (!known) return;
    const TBackgroundMark mark;
    TNY_chat_tab* tab = nullptr;
    on_main(worker, [&tab] { tab = g_tab.data(); });
    if (tab) PL_read_chat_room_list(*tab, worker, open, cmd == kOpenListReadForced);
}

}  // namespace

void PL_read_chat_room_list(TNY_chat_tab& tab, TNY_thread* worker, bool open, bool force) {
    QPointer<TNY_chat_tab> guard(&tab);
    QPointer<TOnTreeviewWidget> tree;
    QStringList params;
    const bool made = on_main(worker, [&] {
        if (!guard) return;
        tree = open ? guard->TR_open_chat_list : guard->TR_chat_list;
        (open ? chat_room_list_open() : chat_room_list_main()).Fchat_cnt = 0;
        if (!tree) return;
        tree->FSyncData = true;
        params =
            QStringList{QStringLiteral("1"), QStringLiteral("99999"),
                        tree->FViewOutRoom ? QStringLiteral("Y") : QStringLiteral("N"),
                        tree->FOrderType != 0 ? QStringLiteral("UNREAD") : QStringLiteral("NEW")};
    });
    if (!made || !tree) return;
    // The fetch runs here; each page and the end are handed to the tab on the main thread,
    // which makes the rooms and fills the tree.
    const auto end = [&] {
        on_main(worker, [&] {
            if (guard) guard->FC_loading = false;
            if (tree) tree->FSyncData = false;
        });
    };
    try {
        auto f = new_tab_fetch(open ? 33061 : 33060);
        f->TreeView = static_cast<TOnTreeview*>(tree.data());
        f->sqlOrder.clear();
        f->sqlParams = params;
        f->UseAllRead = true;
        f->ForceAddTreeNode = force;
        f->OnAfterReadEvent = [worker, guard](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                              const QString& ids) {
            on_main(worker, [&] {
                if (guard) guard->PL_view_chat_collect_fetch_after_read(s, ids);
            });
        };
        f->OnReadDataCompleted = [worker, guard](TNY_fetch_packet_object* s) {
            on_main(worker, [&] {
                if (guard) guard->PL_view_chat_collect_read_data_completed(s);
            });
        };
        f->Execute();
    } catch (...) {
        end();
        throw;
    }
    end();
}

bool PL_link_data_execute(const TNY_link_db_data& job) {
    const bool ok = db_execute_link_job(job);
    return ok && (job.cmd == 2 || job.cmd == 3);
}

void PL_collection_execute(const TNY_collection_data& job) {
    // The store logs a failed statement with its routine's name.
    (void)db_execute_collection_job(job);
}

void install_queue_worker_steps(TNY_chat_tab* tab, std::function<void()> reread_link_list) {
    g_tab = tab;
    g_reread_link_list = std::move(reread_link_list);
    g_installed = true;
    if (TNY_send_data_worker* w = chat_list_load_queue())
        w->set_job_handler([](TNY_thread* t, std::unique_ptr<TNY_message_send_data> job) {
            list_load_step(t, std::move(job), false);
        });
    if (TNY_send_data_worker* w = open_chat_list_load_queue())
        w->set_job_handler([](TNY_thread* t, std::unique_ptr<TNY_message_send_data> job) {
            list_load_step(t, std::move(job), true);
        });
    if (TNY_db_send_worker* w = room_db_queue())
        w->set_job_handler([](TNY_thread*, std::unique_ptr<TNY_db_send_data> job) {
            const TRunningStep running;
            const TBackgroundMark mark;
            (void)PL_db_save_chat_list(job->cmd, job->room);
            pause_after_job();
        });
    if (TNY_link_db_worker* w = link_db_queue())
        w->set_job_handler([](TNY_thread* t, std::unique_ptr<TNY_link_db_data> job) {
            const TRunningStep running;
            const TBackgroundMark mark;
            if (PL_link_data_execute(*job))
                on_main(t, [] {
                    if (g_reread_link_list) g_reread_link_list();
                });
            pause_after_job();
        });
    if (TNY_sync_worker* w = link_sync_queue())
        w->set_job_handler([](TNY_thread*, std::unique_ptr<TNY_sync_data> job) {
            const TRunningStep running;
            // The run logs its own failure; its alerts come through the link worker.
            (void)main_history_sync().PL_sync_link_data_all(job->sync_date);
        });
    if (TNY_collection_worker* w = collection_queue())
        w->set_job_handler([](TNY_thread*, std::unique_ptr<TNY_collection_data> job) {
            const TRunningStep running;
            PL_collection_execute(*job);
        });
}

void remove_queue_worker_steps() {
    g_installed = false;
    if (TNY_send_data_worker* w = chat_list_load_queue()) w->set_job_handler({});
    if (TNY_send_data_worker* w = open_chat_list_load_queue()) w->set_job_handler({});
    if (TNY_link_db_worker* w = link_db_queue()) w->set_job_handler({});
    if (TNY_sync_worker* w = link_sync_queue()) w->set_job_handler({});
    if (TNY_collection_worker* w = collection_queue()) w->set_job_handler({});
    // The room writes stay: rooms freed with the window still reach the local list.
    install_chat_list_store_job();
    for (int i = 0; i < 500 && g_running.load() > 0; ++i) delay(10);
    if (g_running.load() > 0)
        add_log(QStringLiteral("[remove_queue_worker_steps] a step still runs"), 1);
    g_tab = nullptr;
    g_reread_link_list = nullptr;
}
