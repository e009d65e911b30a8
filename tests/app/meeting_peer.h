// The organisation's video-meeting accounts and the meeting service as one local HTTP peer
// answers them: two accounts ("busy@corp" with a live meeting, "free@corp" without), their
// tokens, and a meeting made on the free one (join address "https://zoom.example/j/9").
#pragma once

#include "peers/http_peer.h"

// with_accounts false: the account list is empty.
inline THttpPeerReply meeting_service_reply(const THttpPeerRequest& r, bool with_accounts = true) {
    THttpPeerReply reply;
    const QByteArray t = r.target;
    if (t == "/zoom/account/list")
        reply.body =
            !with_accounts
                ? QByteArray("[]")
                : QByteArray(R"([{"zoom_id":"busy@corp","account_id":"a1","client_id":)"
                             R"("c1","client_secret":"s1"},{"zoom_id":"free@corp",)"
                             R"("account_id":"a2","client_id":"c2","client_secret":"s2"}])");
    else if (t == "/oauth/token")
        reply.body = R"({"access_token":"tok-)" +
                     QByteArray::fromBase64(r.header("Authorization").mid(6)).left(2) + "\"}";
    else if (t.startsWith("/v2/users/busy%40corp/meetings?type=live"))
        reply.body = R"({"meetings":[{"id":1}]})";
    else if (t.endsWith("?type=live"))
        reply.body = R"({"meetings":[]})";
    else if (t == "/v2/users/free%40corp/meetings")
        reply.body = R"({"id":9,"join_url":"https:\/\/zoom.example\/j\/9",)"
                     R"("start_url":"https://zoom.example/s/9"})";
    else
        reply.status = 404;
    return reply;
}
