// Installs what the message box window asks of the rest of the program (its call set), the
// main window's opener of the box, and the box's part in the calls of the memo compose window,
// the arriving memos and the main window's memo services. Run after those are installed.
// Main thread.
#pragma once

#include <QRect>
#include <QString>

void install_inout_box_calls();

// The profile card of the user of the id beside the label's screen rectangle; nothing for an
// id the registry does not know.
void show_profile_beside(const QString& id, const QRect& screen_rect);
