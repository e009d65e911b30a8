// The buddy-list change that the own user made on another device (NS_CHANGE_BUDDY): a 60-byte
// head naming the changing user, then a CONTACTS document of one change type with its NODE
// items. The dispatcher calls the handler on the main thread with the whole packet; it applies
// the change to the buddy tree model and its bound view and, when a user change changed
// something, saves the buddy list to the server.
//
// A change is applied only when the head names the own user; a change for anyone else, a
// document that does not end properly or an unknown type changes nothing (logged).
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <functional>

class TNY_buddy_treeview;

// mouse_move: the tree's mouse-move handler, detached (false) while user rows are removed.
void recieved_ns_change_buddy(const QByteArray& data, TNY_buddy_treeview* view,
                              const std::function<void(bool attached)>& mouse_move);
