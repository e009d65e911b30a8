// The buddy lists people change in the client, kept by the local servers as an organisation's
// server keeps them: the chat part of a person's contacts starts as the demo file gives it and
// takes each change his client sends (4850 a new group or members added, 4851 a group renamed
// or moved, members moved to another group, 4852 members or groups removed), answered so that
// the client shows it; the contacts answer (6201) gives it back at his next login. Kept in the
// query server's table buddy_trees (add_buddy_trees_table). The call address book and the
// department groups are not kept. Any thread.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "demo_org.h"

struct TFetchPeerOptions;
class TFetchPeer;

// The table of the kept buddy lists (before the query server starts).
void add_buddy_trees_table(TFetchPeerOptions& options);

class TDemoBuddyTrees {
public:
    TDemoBuddyTrees(const TDemoOrg& org, TFetchPeer& fetch) : org_(org), fetch_(fetch) {}
    // Applies one change (the JSON body of a 4850, 4851 or 4852) of the login's own list and
    // answers it as the server does, on the same command: {"type": "success_<what>", "data":
    // the request's data}, by which the client shows the change; {"type": "fail"} for another
    // person's list or a kind the server does not know. A change of the call address book is
    // answered but not kept.
    [[nodiscard]] QByteArray change(const QString& login, std::int32_t command,
                                    const QByteArray& body);
    // The user's chat groups as his changes left them; none before his first change.
    [[nodiscard]] std::optional<QJsonArray> groups(const QString& user);

private:
    const TDemoOrg& org_;
    TFetchPeer& fetch_;
};
