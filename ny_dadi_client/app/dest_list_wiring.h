// The people the main window's commands act on, from the tree the person last chose in, and
// the person-server requests the collectors need (groups whose members the trees do not hold).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class TFM_main;
class TNY_contacts_item;
class TOnTreeviewWidget;

// Fills the collectors' server calls.
void fill_dest_list_calls(const QPointer<TFM_main>& form);
// The chosen people of tree, by the tree: the whole selected-users bar, the buddy tree with its
// kind groups, the search result and (org_by_server) the organisation trees with the server's
// members of partly loaded departments; nothing while the chat tab shows.
[[nodiscard]] std::vector<TNY_contacts_item*> PL_get_users_of_current_tree(TFM_main& w,
                                                                           TOnTreeviewWidget* tree,
                                                                           const QString& filter,
                                                                           bool org_by_server);
