// What reaches the main window from the desktop rather than from a server: sleep and wake of the
// machine and lock and unlock of the session (logind over D-Bus), the end of the desktop
// session, a change of the screen's resolution, the remote-PC program's commands, and the Esc
// key. The single-instance hand-over and the capture answer arrive through TFM_main::PL_copy_data.
//
// Threads: main thread only (D-Bus signals are delivered on it).
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"

class QObject;
class TFM_main;
class TNY_chat_room_item;

// The remote-PC share this client takes part in; one per process. Main thread.
struct TNY_remote_pc_state {
    bool active = false;
    bool sent = false;  // the end was reported already
    QString room_key, user_id, remoted_user_id, chat_data;
};
[[nodiscard]] TNY_remote_pc_state& remote_pc_state();

// Sleep notices: the codes of the power broadcast.
inline constexpr int kPowerSuspend = 4;
inline constexpr int kPowerResume = 7;
inline constexpr int kPowerResumeAuto = 18;
inline constexpr int kPowerSettingChange = 10;
// Session notices.
inline constexpr int kSessionRemoteConnect = 3;
inline constexpr int kSessionRemoteDisconnect = 4;
inline constexpr int kSessionLock = 7;
inline constexpr int kSessionUnlock = 8;
// The remote-PC program's commands.
inline constexpr int kRemotePcStarted = 2024;
inline constexpr int kRemotePcEndFirst = 2026;
inline constexpr int kRemotePcEndLast = 2027;

struct TNY_main_event_calls {
    // Wakes from the automatic away state.
    TNY_call<void(const QString& reason)> wake_auto_state{"main_event", "wake_auto_state"};
    // Sends a remote-PC command (15013 started, 15120 ended) for the room, or for the user
    // when room is null, with the share's chat data.
    TNY_call<void(int command, TNY_chat_room_item* room, const QString& user_id,
                  const QString& data)>
        send_remote_pc{"main_event", "send_remote_pc"};
    // The monitors attached (unset: the screens Qt knows).
    TNY_call<int()> monitor_count{"main_event", "monitor_count"};
};

class TNY_main_events {
public:
    explicit TNY_main_events(TFM_main& window);
    ~TNY_main_events();
    TNY_main_events(const TNY_main_events&) = delete;
    TNY_main_events& operator=(const TNY_main_events&) = delete;

    TNY_main_event_calls calls;
    // The horizontal DPI the window started with.
    int scale_base_dpi = 96;

    // Listens for the sleep, lock and session-end notices; sets FC_sessionNotification when
    // the session's lock notices are reachable.
    void start_session_notices();
    void stop_session_notices();

    void WM_proc_power_broadcast(int event);
    void WM_wtssession_change(int code);
    void WM_query_end_session();
    void WM_display_changed(int width, int height);
    void PL_dpi_changed_form(int x_dpi, int y_dpi);
    // The resolution question after the change settled.
    void TM_dpiTimer();
    void WM_remote_pc_end();
    void WM_remote_pc_command(int id);
    // Esc: true when the key was used (the window closes or the flag was cleared).
    bool CM_dialog_key_escape();

private:
    TFM_main& w_;
    QObject* watch_ = nullptr;
};
