// The worker loop, its state and the calls it hands to the main thread.
#include "core/ny_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>

#include "core/log_thread.h"
#include "platform/context_post.h"

namespace {

std::atomic<int> g_next_handle{1};

// Some microseconds of looking at the event before a worker sleeps.
constexpr int kIdleSpins = 200;

std::uint32_t tick32() {
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One call waiting for the main thread. The worker waits for `done`; when it stops waiting
// first it sets `cancelled`, under the same lock the main thread holds while it runs the call,
// so the call never runs once the worker has moved on.
struct MainJob {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> fn;
    bool done = false;
    bool cancelled = false;
};

}  // namespace

bool run_on_main_and_wait(std::function<void()> fn, const std::function<bool()>& give_up) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    auto job = std::make_shared<MainJob>();
    job->fn = std::move(fn);
    const bool posted = post_to_context(app, [job] {
        std::unique_lock g(job->m);
        if (job->cancelled) return;
        job->fn();
        job->done = true;
        g.unlock();
        job->cv.notify_all();
    });
    if (!posted) return false;
    std::unique_lock g(job->m);
    while (!job->done) {
        if (give_up && give_up()) {
            job->cancelled = true;
            return false;
        }
        job->cv.wait_for(g, std::chrono::milliseconds(20));
    }
    return true;
}

TNY_thread::TNY_thread(bool use_event)
    : use_event_(use_event), handle_(g_next_handle.fetch_add(1)) {
    if (use_event_) event_ = std::make_unique<Event>();
    tick_idle_ = tick32();
    tick_value_ = tick32();
}

TNY_thread::~TNY_thread() {
    add_log(QStringLiteral("[TNY_thread] end of thread [%1]").arg(ThreadName), 3);
    StopAndJoin();
    Data.reset();
    std::lock_guard g(lock_);  // waits for any holder
}

void TNY_thread::report(const QString& text, int flag) {
    if (OnError) OnError(this, text, flag);
}

void TNY_thread::StartEvent() {
    // A set event has no waiter to wake.
    if (!event_ || event_->set.load()) return;
    {
        std::lock_guard g(event_->m);
        event_->set = true;
    }
    event_->cv.notify_all();
}

void TNY_thread::StopEvent() {
    if (!event_) return;
    std::lock_guard g(event_->m);
    event_->set = false;
}

void TNY_thread::Start(bool restart) {
    if (GetStopped()) {
        report(QStringLiteral("[START-THREAD-STOPPED] TNY_thread - thread handle[%1]").arg(handle_),
               0);
        StartEvent();
        return;
    }
    if (restart && GetSuspended()) ReStartThread();
    StartEvent();
}

void TNY_thread::ReStartThread() {
    std::lock_guard g(lock_);
    if (started_) return;
    started_ = true;
    thread_ = std::thread([this] { Execute(); });
}

// The flags are atomics: the workers ask these at every step, so they take no lock.
bool TNY_thread::GetStopped() const {
    return stop_.load() || terminated_.load() || finished_.load();
}

bool TNY_thread::GetSuspended() const {
    return !started_.load();
}

bool TNY_thread::IsSuspended() const {
    if (!event_) return GetSuspended();
    return !event_->set.load();
}

void TNY_thread::stop_thread() {
    {
        std::lock_guard g(lock_);
        stop_ = true;
    }
    // A worker waiting on its event looks at the flag now instead of at the next wake-up.
    if (event_) event_->cv.notify_all();
}

void TNY_thread::Terminate() {
    if (terminated_.load()) {
        report(QStringLiteral("[TERMINATE-THREAD-Terminating] TNY_thread - thread handle[%1]")
                   .arg(handle_),
               0);
        return;
    }
    {
        std::lock_guard g(lock_);
        stop_ = true;
        terminated_ = true;
        // A worker that never ran has nothing to end: no thread is started only to finish
        // (nor to run a pass before it sees the stop).
        if (!started_) {
            started_ = true;
            finished_ = true;
        }
    }
    Start(false);
}

void TNY_thread::WaitFor() {
    std::thread worker;
    {
        std::lock_guard g(lock_);
        if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
        worker = std::move(thread_);
    }
    worker.join();
}

void TNY_thread::StopAndJoin() {
    if (!terminated_.load()) {
        stop_ = true;
        Terminate();
    }
    WaitFor();
}

void TNY_thread::Execute() {
    while (!terminated_.load()) {
        try {
            if (GetStopped()) break;
            if (event_ && !event_->set.load() && !stop_.load()) {
                // Work handed over in a stream comes again within microseconds: look for it
                // a moment before sleeping, as a sleep and its wake-up cost far more.
                for (int i = 0; i < kIdleSpins && !event_->set.load(std::memory_order_relaxed); ++i)
                    cpu_relax();
            }
            if (event_ && !event_->set.load() && !stop_.load()) {
                std::unique_lock g(event_->m);
                event_->cv.wait(g, [this] { return event_->set.load() || stop_.load(); });
            }
            if (running_.load()) continue;
            if (GetStopped()) break;
            if (!Runable()) {
                add_log(QStringLiteral("[TNY_thread] idle [%1]").arg(ThreadName), 0);
                if (!terminated_.load()) {
                    StopEvent();
                    // An Add between the look and the reset saw the event still set and left
                    // it so; this pass takes one item at most, so look again now the reset is
                    // seen by every later Add.
                    if (Runable()) StartEvent();
                }
            }
            running_ = true;
            if (OnBeginExecute) OnBeginExecute(this);
            DoRun();
            if (OnExecute) OnExecute(this);
            if (OnEndExecute) OnEndExecute(this);
            running_ = false;
            if (!event_ && sleep_time > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(sleep_time));
        } catch (const std::exception& e) {
            running_ = false;
            report(QStringLiteral("TNY_thread.Execute->") + QString::fromUtf8(e.what()), 1);
            if (stop_.load()) break;
        } catch (...) {
            running_ = false;
            report(QStringLiteral("TNY_thread.Execute->unknown error"), 1);
            if (stop_.load()) break;
        }
    }
    finished_ = true;
}

void TNY_thread::Dotick_count() {
    tick_value_ = tick32();
    sending_ = true;
}

void TNY_thread::Dotick_idle() {
    tick_idle_ = tick32();
}

void TNY_thread::Do_end_send() {
    sending_ = false;
}

void TNY_thread::run_on_main_and_wait(std::function<void()> fn) {
    ::run_on_main_and_wait(std::move(fn), [this] { return stop_.load(); });
}

void TNY_thread::sync_dotick_count() {
    run_on_main_and_wait([this] { Dotick_count(); });
}

void TNY_thread::sync_end_send() {
    run_on_main_and_wait([this] { Do_end_send(); });
}

void TNY_thread::sync_display_info(const QString& text) {
    {
        std::lock_guard g(info_lock_);
        info_message_ = text;
    }
    run_on_main_and_wait([this, text] {
        if (OnDisplayMessage) OnDisplayMessage(this, text);
    });
}

QString TNY_thread::info_message() const {
    std::lock_guard g(info_lock_);
    return info_message_;
}
