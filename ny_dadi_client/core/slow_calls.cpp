// The window thread's slow-call log: a heartbeat from the event loop, a watcher that samples
// the stack of a window thread that stopped beating.
#include "core/slow_calls.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/log_thread.h"

namespace {

// Deeper stacks are cut at the outer end, since backtrace lists the innermost call first.
constexpr int kFrames = 48;
constexpr int kSamples = 4;
constexpr int kSignal = SIGURG;  // ignored by default: a stray one does no harm

using Clock = std::chrono::steady_clock;

// count is the number of frames filled in. It is stored after the frames, so a reader that loads
// it first sees them complete. Zero means the handler has not delivered.
struct TSample {
    void* frames[kFrames];
    std::atomic<int> count{0};
};

// Owned by start_slow_call_log and stop_slow_call_log and shared by two threads. The window thread
// writes last_beat and the samples, the watcher writes asked and resets the counts. lock and wake
// serve only to stop the watcher.
struct TWatch {
    pthread_t window{};
    QTimer* beat = nullptr;
    std::atomic<Clock::rep> last_beat{0};
    std::thread watcher;
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    int threshold_ms = 50;
    // The stacks of the stall under way, written by the signal handler on the window thread.
    TSample samples[kSamples];
    std::atomic<int> asked{-1};  // the sample the handler writes next; -1: none asked
};

TWatch* g_watch = nullptr;

// Runs on the window thread in the middle of whatever it was doing, so it takes no lock: the
// interrupted code could hold it. Putting asked back to -1 makes each request good for one sample.
void on_sample_signal(int) {
    TWatch* w = g_watch;
    if (!w) return;
    const int at = w->asked.load();
    if (at < 0 || at >= kSamples) return;
    TSample& s = w->samples[at];
    s.count.store(backtrace(s.frames, kFrames));
    w->asked.store(-1);
}

QString frame_text(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    // The offset from the module's load address stays the same between runs: 0x7f0000012345 in a
    // module loaded at 0x7f0000000000 gives +0x12345.
    const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
    QString module = QString::fromLocal8Bit(info.dli_fname);
    module = module.mid(module.lastIndexOf(u'/') + 1);
    QString text = QStringLiteral("%1+0x%2").arg(module).arg(offset, 0, 16);
    if (info.dli_sname) text += u' ' + QString::fromLocal8Bit(info.dli_sname);
    return text;
}

void log_stall(TWatch& w, qint64 ms, int samples) {
    QString text = QStringLiteral("[slow call] %1 ms on the window thread").arg(ms);
    for (int i = 0; i < samples; ++i) {
        // A sample the handler never filled has count 0 and shows its heading with no frames. The
        // time in the heading is the nominal one: the third sample at a threshold of 50 reads 150
        // ms.
        const int n = w.samples[i].count.load();
        text +=
            QStringLiteral("\n  stack %1 (after %2 ms):").arg(i + 1).arg((i + 1) * w.threshold_ms);
        // The first two frames are the handler's own.
        for (int f = 2; f < n; ++f)
            text += QStringLiteral("\n    ") + frame_text(w.samples[i].frames[f]);
    }
    add_log(text, 3);
}

// Runs on the watcher thread. With a threshold of 50 it looks every 10 ms. In a stall of 230 ms it
// asks for stacks at about 50, 100, 150 and 200 ms, then waits for a new beat and logs one entry.
void watch(TWatch& w) {
    const auto step = std::chrono::milliseconds(std::max(5, w.threshold_ms / 5));
    int samples = 0;
    Clock::rep stall_from = 0;
    std::unique_lock g(w.lock);
    while (!w.stop) {
        w.wake.wait_for(g, step);
        if (w.stop) break;
        const Clock::rep beat = w.last_beat.load();
        const auto now = Clock::now().time_since_epoch().count();
        const qint64 silent_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(now - beat))
                .count();
        if (silent_ms >= w.threshold_ms * (samples + 1) && samples < kSamples) {
            // The last beat before the stall is its start, and a different beat later is the sign
            // of its end.
            if (samples == 0) stall_from = beat;
            // Cleared before the request is posted, so a stack left from an earlier stall cannot
            // pass for this one.
            w.samples[samples].count.store(0);
            w.asked.store(samples);
            pthread_kill(w.window, kSignal);
            ++samples;
        } else if (samples > 0 && beat != stall_from) {
            // The window thread beat again: the stall is over.
            const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  Clock::duration(beat - stall_from))
                                  .count();
            // Withdraws an unanswered request, so a signal handled from here on leaves the samples
            // alone while they are logged.
            w.asked.store(-1);
            log_stall(w, ms, samples);
            samples = 0;
        }
    }
}

}  // namespace

bool start_slow_call_log(int threshold_ms) {
    if (g_watch || !QCoreApplication::instance() || threshold_ms <= 0) return false;
    // The first backtrace loads what it needs: never inside the handler.
    void* warm[4];
    backtrace(warm, 4);
    auto* w = new TWatch;
    w->window = pthread_self();
    w->threshold_ms = threshold_ms;
    // Without a first beat the watcher would measure silence from the clock's epoch and report a
    // stall at once.
    w->last_beat = Clock::now().time_since_epoch().count();
    struct sigaction action {};
    action.sa_handler = on_sample_signal;
    // Restartable system calls that a sample interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kSignal, &action, nullptr);
    // Set before the watcher starts, as the handler finds its buffers through this pointer.
    g_watch = w;
    w->beat = new QTimer;
    // Ten beats to a threshold, so ordinary timer delay is not taken for a stall.
    w->beat->setInterval(std::max(1, threshold_ms / 10));
    QObject::connect(w->beat, &QTimer::timeout,
                     [w] { w->last_beat = Clock::now().time_since_epoch().count(); });
    w->beat->start();
    w->watcher = std::thread([w] { watch(*w); });
    add_log(QStringLiteral("[slow call] log on, calls of %1 ms or more").arg(threshold_ms), 3);
    return true;
}

void stop_slow_call_log() {
    TWatch* w = g_watch;
    if (!w) return;
    {
        // The flag changes under the lock, so the watcher cannot miss the wake between testing
        // stop and going to sleep.
        std::lock_guard g(w->lock);
        w->stop = true;
    }
    w->wake.notify_all();
    w->watcher.join();
    // The timer's callback writes to w, so the timer goes first; w itself is freed last, after the
    // join and once the signal is ignored.
    delete w->beat;
    g_watch = nullptr;
    signal(kSignal, SIG_IGN);
    delete w;
}

int slow_call_threshold_from_environment() {
    const QByteArray value = qgetenv("NYX_SLOW_CALL_MS");
    bool ok = false;
    const int ms = value.toInt(&ok);
    // Unset, "abc" and "-5" all give 0, which start_slow_call_log refuses.
    return ok && ms > 0 ? ms : 0;
}
