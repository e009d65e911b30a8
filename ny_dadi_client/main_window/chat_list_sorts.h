// The orders of the chat lists' rooms: the main and open lists recent first or unread first,
// the agile groups the same within one group, channels last. Each comparison takes two rows of
// a chat-list tree and answers -1 (the first before the second), 1 or 0; rows without their
// room data answer 0 (logged).
//
// Threads: main thread only, like the trees.
#pragma once

class TOnTreeNode;
class TOnTreeview;

[[nodiscard]] int sort_recent_proc(TOnTreeNode* a, TOnTreeNode* b);
[[nodiscard]] int sort_noread_proc(TOnTreeNode* a, TOnTreeNode* b);
[[nodiscard]] int sort_agile_recent_proc(TOnTreeNode* a, TOnTreeNode* b);
[[nodiscard]] int sort_agile_noread_proc(TOnTreeNode* a, TOnTreeNode* b);

// Sorts a room tree by its order (its FOrderType set: unread first).
void tr_chat_item_sort(TOnTreeview* tree, bool force);
void tr_chat_item_sort_agile(TOnTreeview* tree, bool force);
// Installs both as the list lines' sorts. Once at start.
void install_chat_list_sorts();
