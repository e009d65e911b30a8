// The phone control server as a responder of the HTTP peer: the server clock and the remote
// call control paths (call counts, do-not-disturb, forwarding, and the IVR's make and end
// call), the call history by pages and the calls' memos. It keeps the states the client sets
// and answers with them; the tests choose the counts, the calls, a state the server answers
// regardless of the one asked, or a refusal.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <mutex>
#include <vector>

#include "peers/http_peer.h"

class THttpPhoneService {
public:
    // Answers one request; paths it does not serve get 404.
    THttpPeerReply answer(const THttpPeerRequest& request);
    // A responder over this service (which must outlive the peer).
    [[nodiscard]] THttpPeer::Responder responder();

    // The states kept ("Y" or "N"); set_dnd answers forced_dnd instead when it is not empty.
    QString dnd = "N", forwarding = "N", forced_dnd;
    bool ivr = false;
    // The counts of a "get_call_count" for any date.
    int received = 0, sent = 0, missed = 0;
    // Every remote call control path answers "result":"false".
    bool refuse = false;
    // The call history, newest first (pages by "offset" and "size"), and the memos stored by
    // call key.
    std::vector<QJsonObject> calls;
    QMap<QString, QString> memos;

private:
    std::mutex lock_;
};
