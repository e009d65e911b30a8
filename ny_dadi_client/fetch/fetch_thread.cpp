// The background fetch thread and its registry, the queued-fetch worker, dml_execute_fetch and
// the two multi-step single jobs (address-book download, search-index copy).
#include <QDateTime>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/chat_search_sync.h"
#include "fetch/fetch_jobs.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"

namespace {

// The registry: handle -> running thread. The lock guards add, remove and every walk; the
// condition tells wait_fetch_threads that an entry went away. It lives as long as the process:
// the threads are detached, and one still ending while the program exits takes itself out of
// the registry after the static objects would have been destroyed.
struct TRegistry {
    std::mutex lock;
    std::condition_variable cv;
    std::map<int, TNY_fetch_thread*> threads;
    int next_handle = 1;
};
TRegistry& registry() {
    static TRegistry* const r = new TRegistry;
    return *r;
}

QString utc_stamp14() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
}

}  // namespace

TNY_fetch_thread::TNY_fetch_thread(const QString& name)
    : FThreadName(name), Ffetch_client(std::make_unique<TNY_fetch_packet_object>()) {
    Ffetch_client->FUseThread = true;
    std::lock_guard lock(registry().lock);
    handle_ = registry().next_handle++;
}

TNY_fetch_thread::~TNY_fetch_thread() {
    add_log(QStringLiteral("[DESTROY-TNY_fetch_thread] ") + Ffetch_client->command_name(), 0);
    Ffetch_client.reset();
    std::lock_guard lock(registry().lock);
    registry().threads.erase(handle_);
    registry().cv.notify_all();
}

int TNY_fetch_thread::Start(std::unique_ptr<TNY_fetch_thread> thread) {
    if (!thread) return 0;
    TNY_fetch_thread* raw = thread.release();
    const int handle = raw->handle_;
    {
        std::lock_guard lock(registry().lock);
        registry().threads[handle] = raw;
    }
    std::thread([raw] {
        std::unique_ptr<TNY_fetch_thread> self(raw);
        self->run();
    }).detach();
    return handle;
}

void TNY_fetch_thread::run() {
    add_log(QStringLiteral("[TNY_fetch_thread.Execute] start..."), 0);
    try {
        Ffetch_client->Execute();
    } catch (const std::exception&) {
        // Reported by the job itself; the thread just ends.
    }
    add_log(QStringLiteral("[TNY_fetch_thread.Execute] end..."), 0);
}

int fetch_thread_count() {
    std::lock_guard lock(registry().lock);
    return int(registry().threads.size());
}

bool wait_fetch_threads(int timeout_ms) {
    std::unique_lock lock(registry().lock);
    return registry().cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [] { return registry().threads.empty(); });
}

void set_fetch_thread_after_destroy_chat_form(QObject* window) {
    std::lock_guard lock(registry().lock);
    for (auto& [handle, thread] : registry().threads) {
        add_log(QStringLiteral("[set_fetch_thread_after_destroy_chat_form] Fetch thread "
                               "handle-key[%1] %2")
                    .arg(handle)
                    .arg(thread->FThreadName),
                0);
        TNY_fetch_packet_object& c = thread->client();
        QObject* expected = window;
        if (window && c.ViewControl.compare_exchange_strong(expected, nullptr))
            c.ChatView.store(nullptr);
    }
}

// ---- the queued-fetch worker ----------------------------------------------------------------

namespace {

struct FetchQueue {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<std::unique_ptr<TNY_fetch_packet_object>> items;
    TNY_fetch_queue_handler handler;
    bool stop = false;
    std::thread worker;
};
std::mutex g_queue_owner_lock;
std::unique_ptr<FetchQueue> g_queue;

}  // namespace

void start_fetch_queue(TNY_fetch_queue_handler handler) {
    std::lock_guard owner(g_queue_owner_lock);
    if (g_queue) return;
    g_queue = std::make_unique<FetchQueue>();
    g_queue->handler = std::move(handler);
    FetchQueue* q = g_queue.get();
    q->worker = std::thread([q] {
        for (;;) {
            std::unique_ptr<TNY_fetch_packet_object> item;
            {
                std::unique_lock lock(q->lock);
                q->cv.wait(lock, [q] { return q->stop || !q->items.empty(); });
                if (q->stop) return;
                item = std::move(q->items.front());
                q->items.pop_front();
            }
            item->FUseThread = true;
            try {
                if (q->handler) q->handler(*item);
            } catch (const std::exception& e) {
                add_log(QStringLiteral("[add_fetch_queue] ") + QString::fromUtf8(e.what()), 1);
            }
        }
    });
}

void stop_fetch_queue() {
    std::unique_ptr<FetchQueue> q;
    {
        std::lock_guard owner(g_queue_owner_lock);
        q = std::move(g_queue);
    }
    if (!q) return;
    {
        std::lock_guard lock(q->lock);
        q->stop = true;
    }
    q->cv.notify_all();
    q->worker.join();
}

bool add_fetch_queue(std::unique_ptr<TNY_fetch_packet_object> client) {
    if (!client) return false;
    std::lock_guard owner(g_queue_owner_lock);
    if (!g_queue) return false;
    {
        std::lock_guard lock(g_queue->lock);
        g_queue->items.push_back(std::move(client));
    }
    g_queue->cv.notify_one();
    return true;
}

// ---- multi-step single jobs -----------------------------------------------------------------

void TNY_fetch_packet_object::run_address_download() {
    AllReadEof = false;
    RecordCount = 0;
    DataRowCount = 0;
    struct Table {
        const char* name;
        QString TNY_dadi_config::*date;
        const char* key;  // null: the date of this table is not stored by the download
    };
    const Table tables[] = {
        {"tbl_svr_group", &TNY_dadi_config::Env_addr_read_server_date, "addr_read_server_date_"},
        {"tbl_svr_users", &TNY_dadi_config::Env_addr_group_read_server_date,
         "addr_group_read_server_date_"},
        {"tbl_svr_users_rel", &TNY_dadi_config::Env_addr_rel_read_server_date, nullptr},
    };
    for (const Table& t : tables) {
        if (sqlParams.isEmpty()) sqlParams.append(QString());
        sqlParams[0] = (*config()).*(t.date);
        const QString table = QString::fromLatin1(t.name);
        do {
            if (!run_fetch_step(*this, TNY_fetch_step::get_addr_info, table)) break;
            ++PageCount;
        } while (UseAllRead && !OccursError && !DataEof());
        if (OccursError) return;
        if (!t.key) continue;
        const QString stamp = utc_stamp14();
        const auto date = t.date;
        update_config([&](TNY_dadi_config& c) { c.*date = stamp; });
        config()->UpdateString(QStringLiteral("program"), QString::fromLatin1(t.key) + Fuser_id,
                               stamp);
    }
}

bool TNY_fetch_packet_object::run_chat_search_insert() {
    TNY_chat_room_item* room = room_item;
    if (!room || sqlParams.isEmpty() || !db_connect_chat_search()) return false;
    if (sqlParams[0].isEmpty()) {
        QString last;
        db_get_chat_line_srh_last_key(room->room_key(), false, last);
        sqlParams[0] = last;
    }
    if (room->FSyncDataOk && room->Fnew_count < 1 && !sqlParams[0].isEmpty()) return false;
    // The connection step of this command only marks the client connected: the socket is
    // opened here.
    if (!Connect(ufck_fetch)) return false;
    while (run_fetch_step(*this, TNY_fetch_step::dml_insert_chat_search) && !OccursError &&
           !DataEof() && !paging_stopped()) {
        ++PageCount;
    }
    // The last page is still being written.
    finish_chat_search_writes(*this);
    return true;
}

// ---- dml_execute_fetch ----------------------------------------------------------------------

bool dml_execute_fetch(int command, TNY_chat_room_item* room, const QString& key,
                       const TNY_fetch_error_event& on_error,
                       const TNY_callback_network_error& network_error, const QString& sql,
                       const QString& value) {
    const auto in = [command](int lo, int hi) { return command >= lo && command <= hi; };
    if (!config()->Env_addr_use_server && in(26002, 26010)) return false;
    TNY_fetch_packet_object client;
    client.CallbackErrorEvent = network_error;
    client.command = command;
    client.set_user_id(own_user_id());
    if (!sql.isEmpty()) client.sql.append(sql);
    client.sqlDBKind = server_db_kind();
    client.UseAllRead = false;
    client.OnError = on_error;
    client.room_item = room;
    if (room) client.room_key = room->room_key();
    const bool msg = in(25817, 25819) || command == 25827 || command == 25830 || command == 25831 ||
                     in(25871, 25873);
    if (command == 26000)
        client.Query_select = &addr_connection();
    else if (command == 25821 || command == 25823 || command == 25829)
        client.Query_select = &link_connection();
    else if (msg)
        client.Query_select = &msg_connection();
    if (msg || command == 25821 || command == 25823)
        client.sqlParams << key << value;
    else if (command == 25829)
        client.sqlParams << key;
    else if (command == 25851)
        client.sqlParams << client.room_key << value;
    else if (command == 25862)
        client.sqlParams << key << sql;
    else if (room)
        client.sqlParams << client.room_key;
    client.Execute();
    if (client.OccursError) return false;
    // A write reports the rows it changed in its counter; it brings no result rows.
    if (command == 25854 && room && client.RecordCount > 0) room->dec_new_count(room->Fnew_count);
    const char* stamp_key = in(26002, 26004)   ? "addr_read_server_date_"
                            : in(26005, 26007) ? "addr_group_read_server_date_"
                            : in(26008, 26010) ? "addr_rel_read_server_date_"
                                               : nullptr;
    if (stamp_key) {
        const QString stamp = utc_stamp14();
        update_config([&](TNY_dadi_config& c) {
            if (in(26002, 26004))
                c.Env_addr_read_server_date = stamp;
            else if (in(26005, 26007))
                c.Env_addr_group_read_server_date = stamp;
            else
                c.Env_addr_rel_read_server_date = stamp;
        });
        config()->UpdateString(QStringLiteral("program"),
                               QString::fromLatin1(stamp_key) + client.user_id(), stamp);
    }
    return true;
}
