// The work steps of the main window's queue workers: the chat and open-chat list loads, the
// room-list writes, the link-alert writes, the saved-item writes and the link sync. Installed
// once when the main window is composed and removed before the window (or the workers) go.
//
// Threads: the steps run on their workers. What touches a window or a tree runs on the main
// thread while the worker waits; install and remove on the main thread.
#pragma once

#include <functional>

class TNY_chat_tab;
class TNY_link_db_data;
class TNY_collection_data;
class TNY_thread;

// reread_link_list reads the link list again with the link find box's text (main thread).
void install_queue_worker_steps(TNY_chat_tab* tab, std::function<void()> reread_link_list);
// Takes every step off its worker and waits (at most a few seconds) for a running one to end.
void remove_queue_worker_steps();

// The whole chat ("chat", open false) or open-chat room list read on the calling worker,
// page by page into the tab's tree; force adds every row to the tree.
void PL_read_chat_room_list(TNY_chat_tab& tab, TNY_thread* worker, bool open, bool force);
// One link-alert job: 1 store, 2 delete, 3 mark read. True when the link list is due again.
bool PL_link_data_execute(const TNY_link_db_data& job);
// One saved-item job by its cmd (0 to 4); other commands do nothing.
void PL_collection_execute(const TNY_collection_data& job);
