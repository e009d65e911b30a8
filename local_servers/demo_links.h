// The link alerts of the demo: every person gets a list of notices from the outside systems
// "ERP" and "HR" on the query server (the link box reads them by page, system, level, keyword
// and unread state), and the NS answers the box's read and delete commands as the alert server
// does: it marks or deletes the rows and sends the command back with result "100".
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TFetchPeer;
struct TDemoOrg;
struct TFetchPeerOptions;

// The table, its rows and the list query (RECV_LIST with RECV_DATE, ROW, KEYWORD, UNREAD,
// SYSTEM, LEVEL), beside the demo's own.
void add_link_alerts(const TDemoOrg& org, TFetchPeerOptions& options);
// The outside systems the demo's alerts come from, as the NS tells a login (4689): {"result":
// "100", "system": {name: type}}; the clients' system filters and alert groups list them.
[[nodiscard]] QByteArray demo_link_systems();
// A new alert of the ERP for the user, as the outside system sends it while he is logged in:
// kept in the query server's list (the link box reads it there, unread) and the body of the NS
// packet (9001) that tells his client, which keeps it in its alert box and pops it up. Each
// later one of the user asks for another request; serial tells the alerts of one run apart.
// Any thread.
[[nodiscard]] QByteArray demo_live_link_alert(TFetchPeer& fetch, const QString& user, int serial);
// The NS answer to a read or delete command (4820, 4821) of the login with its JSON body: the
// rows changed on the query server and the body with "result":"100" ("200" for a body that is
// no command or names another user). Any thread.
QByteArray answer_link_command(TFetchPeer& fetch, std::int32_t command, const QString& login,
                               const QByteArray& body);
