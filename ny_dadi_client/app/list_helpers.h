// Small operations of the main window's room lists and chat tab that other windows and menus
// call: leaving a room (as the room list's leave button does), the screen capture of the chat
// tab with the capture tool's answer, a room's alert button and its floating title window, and
// the upgrade question.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TNY_chat_tab;

// Fills the chat tab's calls for leaving, alerts, the floating title and the capture button;
// after compose_chat_tab. release_list_helpers undoes what outlives the tab.
void install_list_helpers(TFM_main& window, TNY_chat_tab& tab);
void release_list_helpers();

// The chat tab forgets the room it shows and shows its empty pane.
void forget_tab_room(TNY_chat_tab& tab);

// The upgrade question (job 100616, a new version announced): with OK the program closes for
// the upgrade; test ids ("VOV...") are not asked while the settings keep them from upgrades.
void PL_ask_upgrade_now(TFM_main& window);
// The capture tool's answer for the chat tab: accepted only while the tab waits for it and only
// for a picture of the tool's own name in the capture folder (else logged and ignored).
void PL_capture_answer(bool ok, const QString& path);
