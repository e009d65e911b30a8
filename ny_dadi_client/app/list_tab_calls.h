// The answers the main window's list tabs (notices, alerts) share: the person lookup of a
// page's senders, the shared error handlers of their reads, and whether the right-hand pane
// is in use.
#pragma once

#include <QString>

class TNY_fetch_packet_object;
class TNY_main_layout;

// Asks the person server for the ids ("|"-list); true (the page goes on without those it
// did not find).
bool list_tab_search_ps(const QString& ids);
void list_tab_network_error(const QString& text, bool show);
void list_tab_fetch_error(TNY_fetch_packet_object* client, const QString& text, int position);
[[nodiscard]] bool list_tab_use_right(const TNY_main_layout& m);
