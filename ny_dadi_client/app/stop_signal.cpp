// The stop request (SIGTERM) handed to the window thread through a pipe.
#include "app/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

// Read end, then write end; -1 while no pipe is open. They are global because a signal handler is
// given no object to find them through.
int g_pipe[2] = {-1, -1};

extern "C" void on_stop_signal(int) {
    // write can change errno, and the interrupted code may be about to check it, so the handler
    // puts the old value back.
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TNY_stop_signal_watch::TNY_stop_signal_watch(std::function<void()> on_stop, QObject* parent)
    : QObject(parent), on_stop_(std::move(on_stop)) {
    // O_NONBLOCK ends the read loop in arrived() once the pipe is empty and keeps the handler from
    // waiting on a full one.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { arrived(); });
    struct sigaction action {};
    action.sa_handler = &on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TNY_stop_signal_watch::~TNY_stop_signal_watch() {
    if (!notifier_) return;
    ::signal(SIGTERM, SIG_DFL);
    // The handler is detached by now, and the notifier goes before its descriptor closes.
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TNY_stop_signal_watch::arrived() {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // Should the exit hang, the next request is not taken gently.
    ::signal(SIGTERM, SIG_DFL);
    notifier_->setEnabled(false);
    if (auto stop = std::move(on_stop_)) stop();
}
