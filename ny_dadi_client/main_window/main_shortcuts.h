// The main window's shortcut commands and the keys that run them (Ctrl+G a chat, Ctrl+B a
// memo, F11 the settings). A new chat or memo goes to what the user looks at: the memo selected
// in the message tab, the room shown on the chat tab, else the people chosen in the current
// tree. The commands sit as the items of the never-shown menu PM_shortcut, whose actions the
// window carries so that their keys work while it is active.
//
// Threads: main thread only.
#pragma once

class TFM_main;

// Once, after the main commands are composed.
void wire_main_shortcuts(TFM_main& window);

// A chat with the memo's sender (unread, received and link lists) or its recipients (sent and
// reserved lists); the chat tab's room; else the chosen people.
void PM_shortcut_chatClick(TFM_main& w);
// A memo to the memo's recipients (unread, received, sent and reserved lists); to the chat
// tab's room's members but the user; else to the chosen people.
void PM_shortcut_msgClick(TFM_main& w);
