// Link alerts (notices of the organisation's outside systems): the alert sync at login, the
// row readers of the server's alert and link tables, and the link lists of the main window and
// the link box, read from the query server or from the local link-alert file.
//
// Threads: the job's thread.
#pragma once

#include <QString>

#include "fetch/sql_literals.h"

class TNY_fetch_packet_object;

// One page of the alert sync (100640): p0 the sync date; the read ends at the first alert
// older than it.
bool get_alert_server(TNY_fetch_packet_object& client);
int splite_alert_page(TNY_fetch_packet_object& client, const QString& body);
// The alerts of the link box with their level (33040).
int splite_alert_list(TNY_fetch_packet_object& client, const QString& body);
// One row per sending system.
int splite_link_group(TNY_fetch_packet_object& client, const QString& body);
// The link-table alerts; the after-read event gets the last row's sender.
int splite_link_alert(TNY_fetch_packet_object& client, const QString& body);

// The sending systems from the server (33001): one page, always false.
bool get_recv_link_group_server(TNY_fetch_packet_object& client);
// One page of the link list from the server: p0 the send date to read below, p2 the system.
bool get_recv_link_server(TNY_fetch_packet_object& client);
// One page of the link list from the local file: p0 the send date, p1 keywords ("," list),
// p2 the link group.
bool get_recv_link(TNY_fetch_packet_object& client);
// Appends the keyword filter to sql: one OR-ed block per keyword, each with its own bound
// value ":key_word<i>" ("%keyword%") put into values.
[[nodiscard]] QString make_link_keyword_filter(const QString& sql, const QString& keywords,
                                               TNY_sql_values& values);
// The link box's list from the server (33040) and from the local file (33041).
bool get_alert_recv_list(TNY_fetch_packet_object& client);
bool get_alert_local(TNY_fetch_packet_object& client);

// Installs the methods of the link steps.
void install_link_alert_requests();
