// Opening files and links through the desktop, starting programs with raised rights, the
// user, host and network identity of this machine, the date-time picker stamp and the
// start of the remote-control programs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// The desktop opener (default "xdg-open") and the program that runs another with raised
// rights (default "pkexec"); replaceable for tests and unusual desktops. Any thread.
void set_shell_programs(const QString& opener, const QString& elevator);

// Hears the files the desktop opener could not open (it ended with an error: no program is
// set for the file's kind, say), with the file's path, on the main thread. Without it the
// opener starts detached and its end is not heard. Any thread.
void set_shell_open_failure(std::function<void(const QString& path)> heard);

// Opens target: an existing file or folder, or a URL ("scheme:...", as shell_open_url), with
// the desktop opener (parameters are not passed: the opener takes the target alone); any other
// text as a program found on the PATH, with parameters split into arguments (never through a
// shell) and, with as_admin, through the elevator. owner is kept for callers; the desktop
// places its windows itself. True when the opener or program started. Any thread.
bool shell_open(const QString& target, const QString& parameters = {}, QObject* owner = nullptr,
                bool as_admin = false);
// Opens url with the desktop opener, as a URL only (never a file or a program). A web address
// with a query, a fragment or user info reaches the opener as an owner-only page that sends
// the browser on (core/private_pages.h), never on the command line; when that page cannot be
// written nothing opens. True when the opener started. Any thread.
bool shell_open_url(const QString& url);
// An address from outside (a chat line, a memo, a peer) as the desktop may open it: an http or
// https URL with a host, or a mailto URL, in the URL's encoded form; empty for any other text
// (a program name, a path, another scheme).
[[nodiscard]] QString outside_address(const QString& text);

// Starts program with parameters (split into arguments) and no standard input or output,
// through the elevator unless no_runas; when that fails, plainly. Failures are logged as
// "[shell_execute_admin]exception - " and the error. Any thread.
void shell_execute_admin(QObject* owner, const QString& program, const QString& parameters,
                         bool no_runas);

// The logged-on user's name and the host name, trimmed.
[[nodiscard]] QString get_windows_user();
[[nodiscard]] QString get_computer_name();
// The first IPv4 address of an interface that is up and not loopback, or with all every such
// address joined with ", "; "127.0.0.1" when there is none; empty when the interfaces cannot
// be listed.
[[nodiscard]] QString get_local_ip(bool all);
// The hardware address of an IPv4 address of this machine, or of a neighbour the system knows,
// as "AA-BB-CC-DD-EE-FF"; empty when unknown.
[[nodiscard]] QString get_mac_address(const QString& ip);

// The text of a date-time picker (text as it shows it, e.g. "2024-01-05 오후 12:30"); with
// as_stamp converted to "yyyymmddhhnn00" on the 24-hour clock. Empty when the text does not
// have that form.
[[nodiscard]] QString picker_stamp(const QString& text, bool as_stamp);

// One remote-control request.
struct TNY_remote_info {
    bool working = false;
    bool server = false;
    bool no_close = false;
    QString room_key, remote_ip, remote_port, remoted_user_id, user_id, user_name, exe_file,
        chat_data;

    static TNY_remote_info Create(const QString& ip, const QString& port, const QString& user_id,
                                  const QString& user_name) {
        TNY_remote_info info;
        info.remote_ip = ip;
        info.remote_port = port;
        info.user_id = user_id;
        info.user_name = user_name;
        return info;
    }
};

// What the start of a remote-control program takes from the running client.
struct TNY_remote_start_env {
    QString program_dir;  // the folder of the programs, with a trailing separator
    QString own_user_id;
    QString own_user_name;
    quint64 window_handle = 0;      // the requesting window's id, passed on in decimal
    bool host_needs_admin = false;  // the user is no administrator and admin starts are on
    std::function<QString(const QString&)> encrypt;  // the client's text cipher
};

// The last command line of a remote-control start ("<program> <parameters>") and the
// result of its start (process id or error number). Main thread only.
extern QString remote_program_command_line;
extern int remote_program_process_id;

// Starts "nyx_rhost.exe" (as_host, after write_rhost_registry) or "nyx_rcontrol.exe" from the
// program folder with the arguments remote ip, port, "nyr_crypt", the window handle, the own
// id, the base64 of the own name in UTF-8, the remote user id and the base64 of the remote
// user's name. The host starts through shell_execute_admin when env.host_needs_admin. True.
// Main thread only.
bool start_remote_program(bool as_host, const TNY_remote_start_env& env,
                          const TNY_remote_info& info);

// Writes the host entry: under the client's key + "RHost\" + own id, the value named by the
// cipher text of remote id + "_" + handle holds the cipher text of the local time as a day
// count. Nothing is written without a cipher; failures are ignored.
void write_rhost_registry(const QString& own_user_id, const QString& remote_user_id,
                          quint64 window_handle,
                          const std::function<QString(const QString&)>& encrypt);
