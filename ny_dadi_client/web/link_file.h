// Opening a link to a local file, and the print footer of the embedded browser. Main thread.
#pragma once

#include <QString>

class QObject;

// Opens the file a link names ("file:///..." or a path, percent-decoded) with the desktop. Only
// an existing regular file is opened; a program (an executable file, ".desktop" or ".sh") is
// shown in its folder instead, so a link in a message never starts one. False when nothing
// was opened.
bool open_link_file(QObject* form, const QString& link);

// The browser's print footer ("&u&b&d" when none is stored), and storing a new one.
[[nodiscard]] QString get_print_footer();
void set_print_footer(const QString& text);
