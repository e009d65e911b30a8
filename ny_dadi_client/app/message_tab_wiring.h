// The main window's message tab: made when app/ assembles the main window over the layout's
// memo trees and memo pane, its calls filled from the program's call sets, and the layout's
// memo-list calls pointed at it.
#pragma once

#include <QString>

#include "main_window/main_parts.h"  // main_message_tab()

class QWidget;
class TNYChatLineInfo;
class TOnChatView;
class TFM_main;
class TNY_message_tab;

// Makes the message tab of the main window (owned by the window) and wires it; once.
TNY_message_tab* compose_message_tab(TFM_main& window);
// Frees the tab while its trees still stand, so their rows free their memo lines; before the
// main window goes.
void release_message_tab();
// The compose window to ids ("|"-list): with a line and a kind above 0 filled from the memo
// and the HTML of its shown document, with files given the attachment lines. False when no
// window came.
bool open_memo_compose(const QString& ids, TNYChatLineInfo* line, int kind, const QString& html,
                       TOnChatView* files);
// Asks the fetch server for the memo's attachment data before its window opens; the reply is
// not read. Nothing for a line without a key.
void PL_get_binary_data(const TNYChatLineInfo* line);
// A memo's HTML translated into target by the file server (source detected), or by the AI
// service for the own user; "" on failure.
[[nodiscard]] QString translate_memo_html(const QString& target, const QString& html);
[[nodiscard]] QString ai_translate_memo_html(const QString& target, const QString& html);
