// Small operations of the main window's room lists and chat tab that other windows and menus
// call: leaving a room (as the room list's leave button does), the screen capture of the chat
// tab with the capture tool's answer, a room's alert button and its floating title window, the
// notice line's window, the upgrade question, and the lists emptied and read again when the
// notification link comes back.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class TNY_chat_room_list;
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
// Empties the tree of the ordinary, agile or open room list (any other list: nothing): no rows,
// the paging key back to sixteen nines, first-read and reload marks cleared, the last-read mark
// too unless keep_last_read; the list's chat count 0. The rooms themselves stay.
void PL_clear_chat_room_list(TNY_chat_room_list& list, bool keep_last_read);
// Every memo and notice list marked for a fresh read; the memo list shown is read again with
// no find text.
void PL_run_view_msg();
// The buddy tree built again without a filter; with all, from the buddy data asked again of
// the person server first (the build runs on a worker and fills the tree when done; without an
// answer the tree is built from what it holds).
void PL_refresh_user_buddy(bool all);
