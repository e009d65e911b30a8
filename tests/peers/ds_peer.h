// A dispatch-server peer: answers the server-list request (3093) with a configured reply code
// and XML server list, the connection test (3005) with its 8-byte record, the rule list
// (3094/3095, the 3095 bodies enciphered as the server does), the upgrade check, the token,
// enciphered-id, keyword and user-text requests, the buddy data, takes the password change
// and the stored texts without a reply, and pushes scripted leave messages after each 4013.
// It serves any number of requests on one connection until the client closes it. It can close
// gracefully right after a request, or put one of the harness faults into the reply of one
// chosen command.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TDsPeerOptions {
    std::int32_t reply_code = 3003;  // of the 3093 reply; a body only with 3003
    QByteArray server_list;          // UTF-8 XML of a 3003 reply
    TPeerFault fault = TPeerFault::none;
    int fault_command = 3093;  // the request whose reply carries the fault
    int drip_ms = 2;
    int reply_delay_ms = 0;            // silence before each reply
    bool close_after_request = false;  // read the request, then close in an orderly way

    // 3094/3095: code, the user id at 8 (empty: the asking user's), and up to two bodies (plain
    // XML; for 3095 enciphered with AES-128-CBC under rules_key, base64, unless rules_raw).
    std::int32_t rules_code = 3003;
    QByteArray rules_user_id = "KIM";
    QByteArray rules_body1, rules_body2;
    bool rules_raw = false;
    QByteArray rules_key = "q9w!e8r@t7y#u6i$";
    std::int32_t rules_len1_override = -1;  // announce this body-1 length instead (>= 0)
    // 3091: {code, size, n}, and the server list as body for 3092.
    std::int32_t upgrade_code = 3095;
    QByteArray upgrade_list;
    QByteArray token;                   // 3420, at 408
    QByteArray crypto_result;           // 3424, at 20
    QByteArray keyword_result = "A02";  // 3430, at 124
    std::int32_t keyword_list_code = 3431;
    QByteArray keyword_json;    // 3431 body
    QByteArray user_info_text;  // 3432, at 72
    // 3020/3603: the 60-byte head {code, 60 + n, user id} and, for the memory codes, the body.
    std::int32_t buddy_code = 3019;
    QByteArray buddy_user_id = "kim";
    QByteArray buddy_body;
    // 4013: the raw pushes written after the n-th 4013 request (none: silence).
    std::vector<std::vector<QByteArray>> leave_rounds;
    quint16 port = 0;  // 0: an ephemeral port (last, so brace initialisers keep working)
};

// One leave-message push as the server writes it: {command, 8 + n} and the body.
[[nodiscard]] QByteArray ds_leave_push(std::int32_t command, const QByteArray& body);
// A head alone, with any size field (for the size-zero pushes).
[[nodiscard]] QByteArray ds_raw_head(std::int32_t command, std::int32_t size);
// A realistic rules text: the default group and several company groups in two languages, a
// repeated group, button groups and numeric rules merged across groups, some hundreds of
// function rows in all. tag goes into every text value so that two bodies can be told apart.
[[nodiscard]] QByteArray ds_peer_rules_xml(const QByteArray& tag);

// What the peer saw of one request.
struct TDsPeerRequest {
    std::int32_t command = 0;
    std::int32_t size = 0;
    std::int32_t count = -1;  // the text length field of 3093
    QStringList fields;       // the 3093 text split at CR
    QByteArray raw;           // the whole record, head included
};

class TDsPeer {
public:
    explicit TDsPeer(TDsPeerOptions options, SSL_CTX* tls = nullptr);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int connections() const { return server_->accepted(); }
    [[nodiscard]] std::vector<TDsPeerRequest> requests();
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    bool answer_server_info(TPeerConnection& c);
    // Writes a reply, with the fault when the request is the fault's command.
    bool reply(TPeerConnection& c, std::int32_t command, const QByteArray& bytes);
    bool answer(TPeerConnection& c, const TPeerPacket& p);
    int leave_requests_ = 0;
    TDsPeerOptions options_;
    std::mutex lock_;
    std::vector<TDsPeerRequest> requests_;
    std::unique_ptr<TPeerServer> server_;  // last: started once the rest is ready
};
