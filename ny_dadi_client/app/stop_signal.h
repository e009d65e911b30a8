// The system's request to stop the program (SIGTERM: a shutdown, the end of the login session,
// a kill from the shell) taken as the tray's Exit: the windows' places and the settings are
// saved and the link logs out before the program ends, instead of the process dying on the
// spot. A second request while that runs ends the process at once.
//
// The signal only writes a byte into a pipe; the window thread reads it through its event loop
// and runs the exit there.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class TNY_stop_signal_watch : public QObject {
public:
    // on_stop runs once, on the window thread. One watch at a time.
    explicit TNY_stop_signal_watch(std::function<void()> on_stop, QObject* parent = nullptr);
    ~TNY_stop_signal_watch() override;  // the signal's default action again
    TNY_stop_signal_watch(const TNY_stop_signal_watch&) = delete;
    TNY_stop_signal_watch& operator=(const TNY_stop_signal_watch&) = delete;

private:
    void arrived();

    std::function<void()> on_stop_;
    QSocketNotifier* notifier_ = nullptr;
};
