// Composes the main window's notification-connection concern: the person search and buddy tree
// of the main window, the connection's life, the presence view and the button, count and deputy
// handlers, each given the window's parts through its call set.
#pragma once

class TFM_main;
class TNY_person_search;
class TNY_buddy_tree;
class TNY_ns_connection;
class TNY_main_presence_view;
class TNY_change_handlers;
class TNY_buddy_requests;
class TNY_buddy_group_members;
class TNY_buddy_treeview;
class TNY_history_sync;

struct TNY_ns_connection_parts {
    TNY_person_search* search = nullptr;
    TNY_buddy_tree* buddy_tree = nullptr;
    TNY_ns_connection* connection = nullptr;
    TNY_main_presence_view* presence = nullptr;
    TNY_change_handlers* handlers = nullptr;
    TNY_buddy_requests* requests = nullptr;
    TNY_buddy_group_members* members = nullptr;
    TNY_buddy_treeview* buddy_rows = nullptr;  // the main window's buddy list
};

// Makes the parts over window and registers their rows and events; the parts live until
// release_ns_connection. Main thread.
void compose_ns_connection(TFM_main& window);
void release_ns_connection();
// The composed parts (all null before and after).
[[nodiscard]] const TNY_ns_connection_parts& ns_connection_parts();
// The history sync runs, alive as long as the program (their calls set by the composition).
[[nodiscard]] TNY_history_sync& main_history_sync();
