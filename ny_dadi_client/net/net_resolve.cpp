// Host-name lookups off the main thread.
#include "net/net_resolve.h"

#include <netdb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/event_wait.h"

namespace {

constexpr int kMainThreadSliceMs = 10;

// What the lookup worker and the waiting caller share; whoever is last frees it.
struct TLookup {
    std::mutex lock;
    std::condition_variable done_cv;
    bool done = false, abandoned = false;
    int code = 0;
    addrinfo* list = nullptr;
};

bool on_main_thread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool finish(int code, addrinfo* got, addrinfo** list, QString* error) {
    if (code != 0) {
        if (got) ::freeaddrinfo(got);
        if (error) *error = QString::fromLocal8Bit(gai_strerror(code));
        return false;
    }
    *list = got;
    return true;
}

}  // namespace

bool resolve_address(const QByteArray& name, const QByteArray& service, const addrinfo& hints,
                     int timeout_ms, addrinfo** list, QString* error) {
    *list = nullptr;
    const char* port = service.isEmpty() ? nullptr : service.constData();
    if (!on_main_thread()) {
        addrinfo* got = nullptr;
        const int code = ::getaddrinfo(name.constData(), port, &hints, &got);
        return finish(code, got, list, error);
    }
    auto job = std::make_shared<TLookup>();
    // The worker holds its own copies: the caller may be gone when it ends.
    std::thread([job, name, service, hints] {
        addrinfo* got = nullptr;
        const int code = ::getaddrinfo(
            name.constData(), service.isEmpty() ? nullptr : service.constData(), &hints, &got);
        std::lock_guard guard(job->lock);
        if (job->abandoned) {
            if (got) ::freeaddrinfo(got);
            return;
        }
        job->code = code;
        job->list = got;
        job->done = true;
        job->done_cv.notify_all();
    }).detach();

    const QDeadlineTimer deadline(std::max(timeout_ms, 1));
    for (;;) {
        {
            std::unique_lock guard(job->lock);
            const int slice = int(std::min<qint64>(kMainThreadSliceMs, deadline.remainingTime()));
            job->done_cv.wait_for(guard, std::chrono::milliseconds(std::max(slice, 0)),
                                  [&] { return job->done; });
            if (job->done) return finish(job->code, job->list, list, error);
            if (deadline.hasExpired() || app_terminating()) {
                job->abandoned = true;
                if (error)
                    *error = app_terminating() ? QStringLiteral("The application is closing.")
                                               : QStringLiteral("Host name lookup timed out.");
                return false;
            }
        }
        process_pending_messages();
    }
}
