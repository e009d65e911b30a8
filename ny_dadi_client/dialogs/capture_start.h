// The screen capture a window asks for through the capture tool, shared by the chat window and
// the memo compose window: the question (title 500321; OK steps the window aside, the second
// button leaves it shown, closing the question starts nothing), the tool started with
// "<window id>|<language>" as one argument (nothing of it reaches a shell), and the tool's one
// reply, taken only from the process this window started and only for a picture of the
// capture folder.
//
// The window keeps the tool and its process id (tool, pid); pid is 0 while no reply is awaited.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <functional>

class TNY_form;

// The folder the capture tool saves its pictures in (the data root's "capture").
[[nodiscard]] QString capture_tool_dir();
// The capture tool's program: "ny_dadi_capture" of the program folder.
[[nodiscard]] QString capture_tool_program();

// Asks, steps aside (step_aside on OK) and starts program. on_end(false, {}) runs when the tool
// does not start or ends without a reply. False when no capture was started (closed question,
// the window closing meanwhile, a tool already running, a tool that did not start).
// Without ask the tool starts at once and the window stays where it is.
bool start_capture_tool(TNY_form* window, QPointer<QProcess>& tool, std::int64_t& pid,
                        const QString& program, const QString& language,
                        const std::function<void()>& step_aside,
                        std::function<void(bool success, const QString& file)> on_end,
                        bool ask = true);

// The reply of the tool: false when it is not from the awaited process (nothing changes); else
// on_end gets success and the picture's path (a failed capture or a picture outside the
// capture folder ends without success), and the window awaits no further reply.
bool take_capture_reply(QPointer<QProcess>& tool, std::int64_t& pid, std::int64_t from_pid,
                        const QByteArray& data,
                        const std::function<void(bool success, const QString& file)>& on_end);
// The window back after its capture: no longer working, restored, shown and in front; false
// when it is closing.
bool capture_window_back(TNY_form* window);
