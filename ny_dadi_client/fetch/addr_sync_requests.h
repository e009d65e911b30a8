// The personal address book and its mirror on the query server: the download of the server's
// rows changed since the last download into the local address database (26011, one table a
// page at a time), and the first upload of the whole local book (26000) in three phases whose
// completion the settings remember.
//
// Threads: the job's thread; the local writes open the address connection per row.
#pragma once

#include <QString>

#include "fetch/fetch_client.h"

// Rows of one page of a server table, stored locally; each returns the rows read. With
// UseAllRead the last row's last_date becomes sqlParams[0], so the next page starts after it.
int get_addr_group_rows(TNY_fetch_packet_object& client, const QString& body);
int get_addr_user_rows(TNY_fetch_packet_object& client, const QString& body);
int get_addr_rel_rows(TNY_fetch_packet_object& client, const QString& body);

// One page of table ("tbl_svr_group", "tbl_svr_users", "tbl_svr_users_rel") changed after the
// date in sqlParams[0], for the own user.
bool get_addr_info(TNY_fetch_packet_object& client, const QString& table);

// Sends every local group, entry and relation whose phase is not yet complete, one insert
// each through dml_addr_execute; a phase without a failed record sets its flag. Reads the
// address database through Query_select. Always true: the flags tell.
bool dml_addr_local_to_server(TNY_fetch_packet_object& client);

// Installs both methods.
void install_addr_sync_requests();
