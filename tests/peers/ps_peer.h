// A presence-server peer: records every request (text requests as their text, organisation
// requests with their record fields decoded) and answers each one with the reply parts its
// responder gives: node XML or JSON bodies, several parts with 6832 heads, a busy 6999 head,
// a slow answer, or garbage. Serves any number of requests on one connection.
//
// Also the body builders the tests use: node XML records and JSON person arrays.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TPsPeerRequest {
    std::int32_t command = 0;
    std::int32_t size = 0;
    QByteArray body;  // everything after the head
    QString text;     // the body as UTF-8 (text requests)
    // Organisation records (44 bytes, or the 40-byte 6106 record).
    QString org_code;
    QString group_code;
    std::int32_t class_id = 0;
    QString tail;
    // The ids of a user-info request, blanks dropped.
    [[nodiscard]] QStringList ids() const;
};

struct TPsPeerReply {
    std::int32_t code = 0;
    QByteArray body;
    bool garbage = false;  // a head announcing almost 2 GB and a few bytes, then a close
};

using TPsPeerResponder = std::function<std::vector<TPsPeerReply>(const TPsPeerRequest&)>;

struct TPsPeerOptions {
    // Default: one reply with the request's command and an empty body.
    TPsPeerResponder respond;
    int reply_delay_ms = 0;  // silence before each answer (a slow server)
    quint16 port = 0;        // 0: an ephemeral port (last, so brace initialisers keep working)
};

class TPsPeer {
public:
    explicit TPsPeer(TPsPeerOptions options);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] int connections() const { return server_->accepted(); }
    [[nodiscard]] std::vector<TPsPeerRequest> requests();
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    TPsPeerOptions options_;
    std::mutex lock_;
    std::vector<TPsPeerRequest> requests_;
    std::unique_ptr<TPeerServer> server_;  // last: started once the rest is ready
};

using TPsFields = QList<QPair<QString, QString>>;
// One record of a node XML reply: <node_start/>, one <name value="..."/> per field, <node_end/>
// (values attribute-escaped).
[[nodiscard]] QByteArray ps_xml_record(const TPsFields& fields);
// Records wrapped in one root element.
[[nodiscard]] QByteArray ps_xml_reply(const QList<QByteArray>& records);
// A JSON object of string members; a JSON array of such objects.
[[nodiscard]] QByteArray ps_json_object(const TPsFields& fields);
[[nodiscard]] QByteArray ps_json_array(const QList<QByteArray>& objects);
