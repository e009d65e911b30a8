// The overflow menu of the function bar wired to the windows its items open and to the
// button lists that fill it.
//
// Threads: main thread only.
#pragma once

#include <QString>

class QWidget;
class TFM_main;
struct TNY_dadi_btn_object;

void wire_func_more_menu(TFM_main& window);
// The message box kind of the shortcut command: by the memo list the message tab shows
// (unread 1, received 0, its two other boxes 11 and 12, sent 3, reserved 4, links 6), 5 on the
// chat tab (0 when the box always opens on memos), else 0.
[[nodiscard]] int PL_shortcut_inout_kind(TFM_main& w);
// A button's popup page for a text (a person's name): its popup address with its options, by
// GET, the text as the query data; nothing without a button or with a blank text.
void run_btn_popup_url(QWidget* owner, const TNY_dadi_btn_object* button, const QString& text);
