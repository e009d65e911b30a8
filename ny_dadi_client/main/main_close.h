// The close of the main window: the window button only sends it to the tray; a close the
// program asked for is refused while work that must not be cut runs, otherwise it waits a
// bounded time for the room-list sync, tears the main window's world down in a fixed order,
// starts the client again after a restart request, and ends the message loop, so that the
// program block's end steps stop and join the workers and flush the log before the process
// exits.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"

class TFM_main;

// What the close asks of the views and the web layer; each optional.
struct TNY_main_close_calls {
    // The dimming frame over the main window.
    TNY_call<void(bool on)> shade_frame{"main_close", "shade_frame"};
    // The animated notice (text), and its end.
    TNY_call<void(const QString& text)> hint_animate{"main_close", "hint_animate"};
    TNY_call<void()> hide_hint_animate{"main_close", "hide_hint_animate"};
    // The message view's file list has a transfer running or queued.
    TNY_call<bool()> files_transferring{"main_close", "files_transferring"};
    // Frees the web documents and browsers of the views, then their temporary files.
    TNY_call<void()> free_web_views{"main_close", "free_web_views"};
    TNY_call<void()> delete_web_temp_files{"main_close", "delete_web_temp_files"};
    // Starts the program with its argument list; unset: a detached process.
    TNY_call<bool(const QString& program, const QStringList& arguments)> start_program{
        "main_close", "start_program"};
    // Releases the language dictionary, which the process no longer needs (the program block
    // sets it; windows of later tests in one process keep theirs).
    TNY_call<void()> release_dictionary{"main_close", "release_dictionary"};
    // Ends the process's message loop; unset: QCoreApplication::quit.
    TNY_call<void()> quit{"main_close", "quit"};
    // Whether the desktop's tray shows the program's icon; unset: asked of the desktop.
    TNY_call<bool()> tray_shown{"main_close", "tray_shown"};
};

class TNY_main_close {
public:
    explicit TNY_main_close(TFM_main& window) : w_(window) {}
    TNY_main_close(const TNY_main_close&) = delete;
    TNY_main_close& operator=(const TNY_main_close&) = delete;

    TNY_main_close_calls calls;
    // The bound of the wait for the room-list sync.
    int sync_wait_ms = 30000;

    // True when the window may close.
    bool FormCloseQuery();
    // The teardown, the relaunch after a restart request and the end of the message loop.
    void FormClose();
    void PL_finalize_main();
    [[nodiscard]] bool finalized() const { return finalized_; }

private:
    TFM_main& w_;
    bool finalized_ = false;
};
