// The demo's buddy requests, waiting, answered and alerted.
#include "demo_buddy_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "demo_json.h"
#include "peers/fetch_peer.h"

namespace {

// Keeps each buddy request as one row whose status is 'W' while it waits. request inserts the row,
// pending lists it, and respond replaces the 'W', after which neither finds it any more. Ids are
// compared in lower case, and a login can act only under its own name. Nothing is sent from here:
// the alerts are returned for the caller to deliver. The table has to be added to the options
// before the query server starts.
QString request_field(const QJsonObject& o, const char* name) {
    return demo_json_text(o, name).trimmed();
}

}  // namespace

void TDemoBuddyRequests::add_table(TFetchPeerOptions& options) {
    // SQLite fills request_id itself when an insert leaves it out, as the one in request does.
    options.setup << QStringLiteral(
        "CREATE TABLE buddy_requests(request_id INTEGER PRIMARY KEY, sender_id TEXT,"
        " receiver_id TEXT, g_id TEXT, status TEXT)");
}

std::vector<TDemoBuddyAlert> TDemoBuddyRequests::request(const QString& login,
                                                         const QByteArray& body) {
    const QJsonObject o = demo_json_packet(body);
    const QString sender = login.toLower();
    // A request goes in its sender's own name.
    if (sender.isEmpty() || request_field(o, "sender_id").toLower() != sender) return {};
    const QString group = request_field(o, "g_id");
    std::vector<TDemoBuddyAlert> alerts;
    // The look-up and the insert belong in one transaction; apart, two equal requests at the same
    // time could each find nothing and both insert.
    fetch_.in_transaction([&] {
        for (const QJsonValue& v : o.value(QLatin1String("receiver_ids")).toArray()) {
            const QString receiver = v.toString().trimmed().toLower();
            // Skips the sender himself and ids the organisation does not know; the other receivers
            // still get their requests.
            if (receiver == sender || !org_.person(receiver)) continue;
            const QString waiting = QStringLiteral(
                "SELECT request_id FROM buddy_requests WHERE sender_id = ?1 AND receiver_id = ?2"
                " AND status = 'W'");
            // A repeat finds the waiting row and is alerted again under the same request_id. Once
            // a request is answered it no longer matches, so asking again makes a new row.
            QString id = fetch_.value(waiting, {sender, receiver});
            if (id.isEmpty()) {
                fetch_.execute(QStringLiteral("INSERT INTO buddy_requests(sender_id, receiver_id,"
                                              " g_id, status) VALUES(?1, ?2, ?3, 'W')"),
                               {sender, receiver, group});
                // The same query now finds the new row, which gives the id SQLite chose.
                id = fetch_.value(waiting, {sender, receiver});
            }
            alerts.push_back(
                {receiver, demo_json_compact(QJsonObject{{"sender_id", sender},
                                                         {"receiver_id", receiver},
                                                         {"g_id", group},
                                                         {"request_id", id.toInt()}})});
        }
    });
    return alerts;
}

std::vector<TDemoBuddyAlert> TDemoBuddyRequests::respond(const QString& login,
                                                         const QByteArray& body) {
    const QJsonObject o = demo_json_packet(body);
    const QString receiver = login.toLower();
    const QString id = request_field(o, "request_id");
    const QString status = request_field(o, "status");
    // "W" is refused as an answer because it would leave the request waiting while the asker was
    // told of a reply.
    if (receiver.isEmpty() || request_field(o, "receiver_id").toLower() != receiver ||
        id.isEmpty() || status.isEmpty() || status == u"W")
        return {};
    return fetch_.in_transaction([&]() -> std::vector<TDemoBuddyAlert> {
        const std::vector<QStringList> rows = fetch_.rows(
            QStringLiteral("SELECT sender_id, g_id FROM buddy_requests WHERE request_id = ?1 AND"
                           " receiver_id = ?2 AND status = 'W'"),
            {id, receiver});
        // The answer must also name the sender stored in the row, so a request_id paired with the
        // wrong asker changes nothing.
        if (rows.empty() || rows.front().size() < 2 ||
            rows.front()[0] != request_field(o, "sender_id").toLower())
            return {};
        fetch_.execute(
            QStringLiteral("UPDATE buddy_requests SET status = ?2 WHERE request_id = ?1"),
            {id, status});
        // The asker and his group come from the stored row, not from the answer's JSON.
        return {{rows.front()[0], demo_json_compact(QJsonObject{{"receiver_id", receiver},
                                                                {"status", status},
                                                                {"request_id", id.toInt()},
                                                                {"g_id", rows.front()[1]}})}};
    });
}

// A query without a receiver_id, or one that is not JSON, gives an empty array.
QByteArray TDemoBuddyRequests::pending(const QString& query) {
    const QString receiver =
        request_field(demo_json_packet(query.toUtf8()), "receiver_id").toLower();
    QJsonArray list;
    if (!receiver.isEmpty())
        for (const QStringList& r : fetch_.rows(
                 QStringLiteral("SELECT sender_id, g_id, request_id FROM buddy_requests WHERE"
                                " receiver_id = ?1 AND status = 'W' ORDER BY request_id"),
                 {receiver})) {
            // A sender who is not among the organisation's people is left out of the list, but his
            // row stays.
            const TDemoPerson* p = r.size() == 3 ? org_.person(r[0]) : nullptr;
            if (!p) continue;
            const TDemoDepartment* d = org_.department(p->department);
            list.append(QJsonObject{{"sender_id", p->id},
                                    {"user_name", p->name},
                                    {"user_comp_name", org_.name},
                                    {"user_group_name", d ? d->name : QString()},
                                    {"status", "W"},
                                    {"g_id", r[1]},
                                    {"request_id", r[2].toInt()}});
        }
    return demo_json_compact(list);
}
