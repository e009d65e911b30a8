// The remote-PC launcher of the outside viewer: picks the relay server and starts the outside
// viewer (to see a colleague's screen) or the outside sharing server (to show one's own), and
// stops the server it started when the share ends.
//
// Viewer and server are outside programs named in the settings (remote_viewer_command and
// remote_server_command of section "remote"), started with an argument list, never a shell
// string: --key and --key2 (the share key, cut to 29 UTF-8 bytes), --host, --port,
// --relay-port, --title, --class (the calling window's class) and --folder ("remote_viewer/"
// or "remote_server/" under the program folder). A failure shows a balloon at the calling
// window and gives false.
//
// Threads: main thread only; the waits keep the event loop running.
#pragma once

#include <QString>

#include "model/model_routines.h"

class QWidget;

struct TNY_remote_relay {
    QString host;
    int main_port = 0;
    int relay_port = 0;
};
// Env_davera_ip with Env_davera_port and Env_davera_relay_port when the host is set, else
// Env_rs_ip with Env_rs_port and Env_rs_relay_port.
[[nodiscard]] TNY_remote_relay remote_pc_relay();
// The window title handed to the programs: dictionary 50120, "Tandrel Remote Control" while
// that number is not assigned.
[[nodiscard]] QString remote_pc_window_title();
// The share key as handed over: its longest beginning of whole characters within 29 bytes.
[[nodiscard]] QByteArray remote_pc_share_key(const QString& key);

// Starts the viewer after the start delay (Env_remote_viewer_start_delay seconds, waited with
// the event loop running); true when it started.
bool start_remote_pc_viewer(QWidget* form, const QString& share_key);
// Starts the sharing server (no delay); it stays this process's child until
// kill_remote_server or the end of the program.
bool start_remote_pc_server(QWidget* form, const QString& share_key);
// Ends the server this process started: SIGTERM, then SIGKILL when it still runs after
// 3000 ms. Returns at once when none runs. Never touches another program's process.
void kill_remote_server();
// The process id of the running server started here, 0 when none.
[[nodiscard]] qint64 remote_server_pid();

// The starter of the chat commands' remote-PC share over these routines.
class TNY_outside_remote_starter : public TNY_remote_pc_starter {
public:
    void store_share(bool self, const QString& room_key) override;
    int start_remote_host(QObject* owner, const TNY_remote_info& info,
                          QString& status_text) override;
    bool choose_relay_server(QString& ip, int& port, int& relay_port) override;
    // as_host: this side shows its screen (the server), else it views (the viewer); the ids
    // are the share key.
    int start_outside_viewer(bool as_host, QObject* owner, const QString& ids) override;

    bool share_self = false;
    QString share_room_key;
};
