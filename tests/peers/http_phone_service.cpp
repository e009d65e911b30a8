// The phone control server's paths over the HTTP peer.
#include "peers/http_phone_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

THttpPeerReply json_reply(const QJsonObject& o) {
    THttpPeerReply r;
    r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

}  // namespace

THttpPeerReply THttpPhoneService::answer(const THttpPeerRequest& request) {
    // Held for the whole answer, so requests on different connections cannot mix their reads and
    // changes of the states.
    std::lock_guard<std::mutex> hold(lock_);
    // This is the whole target, query included, and it is compared exactly below:
    // "/rcc/v2/get_dnd?x=1" gets 404.
    const QByteArray path = request.target;
    const QJsonObject in = QJsonDocument::fromJson(request.body).object();
    if (path == "/get_current_datetime")
        return json_reply(
            {{"current_date_time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    if (!path.startsWith("/rcc/")) {
        THttpPeerReply r;
        r.status = 404;
        return r;
    }
    // Stands before the paths that change something, so a refused request leaves the states as
    // they were. The clock above still answers.
    if (refuse) return json_reply({{"result", "false"}});
    QJsonObject out{{"result", "true"}};
    if (path == "/rcc/v2/get_call_count") {
        out.insert("recv", received);
        out.insert("send", sent);
        out.insert("busy", missed);
    } else if (path == "/rcc/v2/get_dnd") {
        out.insert("dndYn", dnd);
    } else if (path == "/rcc/set_dnd") {
        // The forced state is also stored, so a later get_dnd reports it as well.
        dnd = forced_dnd.isEmpty() ? in.value("dndYn").toString() : forced_dnd;
        out.insert("dndYn", dnd);
    } else if (path == "/rcc/v2/get_forwarding") {
        out.insert("forwordingOnYn", forwarding);
    } else if (path == "/rcc/v2/set_forwarding") {
        forwarding = in.value("forwordingOnYn").toString();
    } else if (path == "/rcc/v2/get_user_call_history") {
        // The page of the asked offset and size, the total in the root object.
        const int offset = in.value("offset").toInt(), size = in.value("size").toInt();
        // With 25 calls, offset 20 and size 10 give the calls 20 to 24 and the total "25". An
        // offset past the end gives an empty page with the same total.
        QJsonArray page;
        for (int i = offset; i < int(calls.size()) && i < offset + size; ++i)
            page.append(calls[size_t(i)]);
        out.insert("totalDataCnt", QString::number(calls.size()));
        out.insert("data", page);
    } else if (path == "/rcc/v2/update_call_memo") {
        memos.insert(in.value("search_pk").toString(), in.value("memo").toString());
        // insert() replaces the "true" set above, as this path reports its success with another
        // word.
        out.insert("result", "success");
    } else if (path == "/rcc/v2/make_call") {
        ivr = true;
    } else if (path == "/rcc/v2/end_call") {
        ivr = false;
    } else {
        THttpPeerReply r;
        r.status = 404;
        return r;
    }
    return json_reply(out);
}

THttpPeer::Responder THttpPhoneService::responder() {
    return [this](const THttpPeerRequest& r) { return answer(r); };
}
