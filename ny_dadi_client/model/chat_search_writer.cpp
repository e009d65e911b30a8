// The search index writer (see chat_search_writer.h).
#include "model/chat_search_writer.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/log_thread.h"
#include "model/chat_room_item.h"

namespace {

struct TWriter {
    std::mutex lock;
    std::condition_variable work, idle;
    std::deque<std::function<void()>> jobs;
    bool running = false;  // a drained group is being written
    bool stop = false;
    std::thread thread;
    // At program end without a stop: what still waits is dropped (the files may be gone).
    ~TWriter() {
        {
            std::lock_guard lk(lock);
            jobs.clear();
            stop = true;
        }
        work.notify_all();
        if (thread.joinable()) thread.join();
    }
};

std::mutex g_owner_lock;  // guards g_writer itself (start and stop)
std::unique_ptr<TWriter> g_writer;
std::atomic<long long> g_done{0};

void run(TWriter* w) {
    for (;;) {
        std::vector<std::function<void()>> group;
        {
            std::unique_lock lk(w->lock);
            w->work.wait(lk, [w] { return w->stop || !w->jobs.empty(); });
            if (w->jobs.empty()) return;  // stopping, nothing left
            group.reserve(w->jobs.size());
            while (!w->jobs.empty()) {
                group.push_back(std::move(w->jobs.front()));
                w->jobs.pop_front();
            }
            w->running = true;
        }
        // What queued up meanwhile goes in one transaction: one log write for a page.
        const auto provider = chat_room_db_provider();
        const bool batch =
            group.size() > 1 && provider && provider->open_search() && provider->search_batch(true);
        for (auto& job : group) {
            try {
                job();
            } catch (const std::exception& e) {
                add_log(QStringLiteral("[chat_search_writer] ") + QString::fromUtf8(e.what()), 1);
            }
            g_done.fetch_add(1);
        }
        if (batch) provider->search_batch(false);
        {
            std::lock_guard lk(w->lock);
            w->running = false;
        }
        w->idle.notify_all();
    }
}

}  // namespace

void post_chat_search_write(std::function<void()> job) {
    if (!job) return;
    std::lock_guard owner(g_owner_lock);
    if (!g_writer) {
        // A program that ends without closing the files stops the writer first: the files'
        // objects were made before this first write, so they are freed after this runs.
        static const bool at_exit = [] {
            std::atexit([] { stop_chat_search_writer(2000); });
            return true;
        }();
        (void)at_exit;
        g_writer = std::make_unique<TWriter>();
        TWriter* w = g_writer.get();
        w->thread = std::thread([w] { run(w); });
    }
    {
        std::lock_guard lk(g_writer->lock);
        g_writer->jobs.push_back(std::move(job));
    }
    g_writer->work.notify_one();
}

bool chat_search_writes_pending() {
    std::lock_guard owner(g_owner_lock);
    if (!g_writer) return false;
    std::lock_guard lk(g_writer->lock);
    return g_writer->running || !g_writer->jobs.empty();
}

bool wait_chat_search_writes(int timeout_ms) {
    std::lock_guard owner(g_owner_lock);
    if (!g_writer) return true;
    TWriter* w = g_writer.get();
    std::unique_lock lk(w->lock);
    return w->idle.wait_for(lk, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                            [w] { return !w->running && w->jobs.empty(); });
}

void stop_chat_search_writer(int timeout_ms) {
    std::unique_ptr<TWriter> w;
    {
        std::lock_guard owner(g_owner_lock);
        if (!g_writer) return;
        {
            std::unique_lock lk(g_writer->lock);
            g_writer->idle.wait_for(lk, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                                    [&] { return !g_writer->running && g_writer->jobs.empty(); });
            // Jobs still queued after the wait are dropped, not run against a closed file.
            if (!g_writer->jobs.empty())
                add_log(QStringLiteral("[chat_search_writer] %1 writes left at the stop")
                            .arg(g_writer->jobs.size()),
                        1);
            g_writer->jobs.clear();
            g_writer->stop = true;
        }
        g_writer->work.notify_all();
        w = std::move(g_writer);
    }
    w.reset();  // joins the thread
}

long long chat_search_writes_done() {
    return g_done.load();
}
