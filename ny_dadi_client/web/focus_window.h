// The invisible focus window and the two messages to the outside notifier.
//
// The focus window is an off-screen, borderless tool window without a task-bar entry; openers
// show it right after a modal dialog or a popup has closed, so that the activation lands on a
// window of the client before they focus the one they want.
//
// The outside notifier is another program on the same desktop. Its window messages travel here
// over a local socket whose name is the setting Env_notifier_socket_name (empty: no notifier
// runs, and every message reports false). A message is written as its number (8 bytes, signed
// little-endian), the byte count of its block (4 bytes, little-endian) and the block.
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class TFM_dummy : public QWidget {
public:
    TFM_dummy();
    ~TFM_dummy() override;
};

// Creates the focus window (hidden) once; close_dummy_form closes and frees it.
void start_dummy_form();
void close_dummy_form();
[[nodiscard]] TFM_dummy* dummy_form();
// Shows the focus window (off-screen) and, with focus, gives it the keyboard focus; nothing
// once it is closed.
void show_dummy_form(bool focus);

// The marker word of the click-and-view message and the block's size in UTF-16 units.
inline constexpr char kNotifyMarker[] = "NotifyClicknView";
inline constexpr int kNotifyBlockUnits = 400;
inline constexpr int kNotifyTextUnits = 382;

struct TNY_notify_message {
    qint64 dwData = 0;
    QByteArray block;
};
// Message 1: number 4 and the 800-byte block (unit 0 = 16, the marker, the text cut to 382
// units, a NUL, zeros).
[[nodiscard]] TNY_notify_message notify_click_and_view_message(const QString& text);
// Message 2: the text read as a decimal number (-1 when it is none) and the text in UTF-16
// with its NUL.
[[nodiscard]] TNY_notify_message notify_code_message(const QString& text);

// Sends a message to the notifier; false when none listens.
bool notify_click_and_view(const QString& text);
bool notify_code(const QString& text);
