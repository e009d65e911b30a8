// Reading the clipboard's HTML and text for the memo windows. Main thread (a QGuiApplication
// must exist); without one both give "".
#pragma once

#include <QString>

// The clipboard's "text/html" as a text; from its first "<html" (any case) on when it holds
// one. The format carries no header and no terminator, so nothing is cut.
[[nodiscard]] QString get_clipboard_html();
// The clipboard's text with every empty line holding one blank.
[[nodiscard]] QString get_clipboard_text();
