// Buddy requests between the demo's people, kept as the organisation's server keeps them: the
// request a login sends (4823) for the people he adds to his buddy list waits for each of them
// and reaches those online at once (4824); the asked person's answer (4825) closes it and
// reaches the asker (4826); the pending query (6058) lists a person's waiting requests, which
// his client offers at his login. Kept in the query server's table buddy_requests. Any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "demo_org.h"

struct TFetchPeerOptions;
class TFetchPeer;

// An alert for one person: the JSON body of its packet.
struct TDemoBuddyAlert {
    QString to;
    QByteArray json;
};

class TDemoBuddyRequests {
public:
    TDemoBuddyRequests(const TDemoOrg& org, TFetchPeer& fetch) : org_(org), fetch_(fetch) {}
    // The table of the requests (before the query server starts).
    static void add_table(TFetchPeerOptions& options);
    // The login's request (the JSON of a 4823): one waiting request for each person of the
    // demo it names other than the login, made once however often it is sent; the alerts for
    // them (4824). None when it is not the login's own.
    [[nodiscard]] std::vector<TDemoBuddyAlert> request(const QString& login,
                                                       const QByteArray& body);
    // The login's answer (the JSON of a 4825) to a request waiting for him: it takes the
    // status, and the alert for the asker (4826). None for a request that is not his or no
    // longer waits.
    [[nodiscard]] std::vector<TDemoBuddyAlert> respond(const QString& login,
                                                       const QByteArray& body);
    // The pending query's answer (its JSON text in, a JSON array out): the requests waiting
    // for its "receiver_id", oldest first, with their senders' names, company and department.
    [[nodiscard]] QByteArray pending(const QString& query);

private:
    const TDemoOrg& org_;
    TFetchPeer& fetch_;
};
