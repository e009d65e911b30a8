// The demo's link alerts (see demo_links.h).
#include "demo_links.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <iterator>

#include "demo_org.h"
#include "ns/link_alert_packet.h"
#include "peers/fetch_peer.h"

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The third alert has no link, the sixth one on a file server, the others a web page.
QString link_of(int i) {
    if (i == 3) return QStringLiteral("NO_URL");
    if (i == 6) return QStringLiteral("ftp://files.example.com/6.xls");
    return QStringLiteral("https://example.com/approval/%1").arg(i);
}

}  // namespace

void add_link_alerts(const TDemoOrg& org, TFetchPeerOptions& o) {
    o.setup << QStringLiteral(
        "CREATE TABLE link_alerts(alert_key TEXT, alert_recv_id TEXT, alert_recv_time TEXT,"
        " alert_system_name TEXT, alert_send_id TEXT, alert_send_name TEXT, alert_subject TEXT,"
        " alert_msg TEXT, alert_url TEXT, alert_option TEXT, alert_read_date TEXT,"
        " alert_level TEXT)");
    // Cleo's three, as systems write them: a literal "\n" pair, tags, a sender without an id,
    // alerts without a page.
    o.setup << QStringLiteral(
                   "INSERT INTO link_alerts VALUES"
                   " ('A301', 'demo3', %1, 'ERP', 'demo2', 'Ben Demo', 'Expense report"
                   " approved', 'Your expense report 2026-118 was approved.\\nThe amount is paid"
                   " with the next salary.', 'NO_URL', '', '', 'I'),"
                   " ('A302', 'demo3', %2, 'Groupware', '', 'Groupware', 'Room booking"
                   " confirmed', 'Meeting room 3 is booked for <b>Thursday 10:00</b>.<br>Bring"
                   " the agenda.', 'http://127.0.0.1/booking/3', 'WB=NEW', %3, 'C'),"
                   " ('A303', 'demo3', %4, 'ERP', 'demo4', 'Dev Demo', 'Server maintenance',"
                   " 'The ERP is offline on Saturday night.', 'NO_URL', '', '', 'E')")
                   .arg(quoted(demo_stamp(QStringLiteral("20261222093000"))),
                        quoted(demo_stamp(QStringLiteral("20261221150000"))),
                        quoted(demo_stamp(QStringLiteral("20261221151000"))),
                        quoted(demo_stamp(QStringLiteral("20261219080000"))));
    // 25 alerts for each of the others, newest first: 19 of level "C", 3 "I", 3 "E"; the
    // newest is unread, the second comes from an outside sender.
    for (const TDemoPerson& p : org.people) {
        if (p.id == QLatin1String("demo3")) continue;
        const TDemoPerson& sender = org.people.front().id == p.id && org.people.size() > 1
                                        ? org.people[1]
                                        : org.people.front();
        for (int i = 1; i <= 25; ++i) {
            const QString key =
                QStringLiteral("LA_%1_%2").arg(p.id).arg(i, 2, 10, QLatin1Char('0'));
            const QString level = i <= 19   ? QStringLiteral("C")
                                  : i <= 22 ? QStringLiteral("I")
                                            : QStringLiteral("E");
            const QString system = i % 2 ? QStringLiteral("ERP") : QStringLiteral("HR");
            const bool outside = i == 2;
            o.setup << QStringLiteral(
                           "INSERT INTO link_alerts VALUES(%1, %2, %3, %4, %5, %6, %7,"
                           " %8, %9, '', %10, %11)")
                           .arg(quoted(key), quoted(p.id),
                                quoted(demo_stamp(QStringLiteral("2026120109") +
                                                  QString::number(60 - i) +
                                                  QStringLiteral("00000"))),
                                quoted(system),
                                quoted(outside ? QStringLiteral("erp_robot") : sender.id),
                                quoted(outside ? QStringLiteral("ERP Robot") : sender.name),
                                quoted(QStringLiteral("%1 notice %2").arg(system).arg(i)),
                                quoted(QStringLiteral("Approval %1 is waiting for you.").arg(i)),
                                quoted(link_of(i)),
                                quoted(i == 1 ? QStringLiteral("00000000000000")
                                              : demo_stamp(QStringLiteral("20261201120000"))),
                                quoted(level));
        }
    }
    // The sync of the alert list (no RECV_DATE) gets no rows: the box reads its own list.
    o.queries.insert(
        QStringLiteral("RECV_LIST"),
        QStringLiteral(
            "SELECT alert_key, alert_recv_time, alert_system_name, alert_send_id,"
            " alert_send_name, alert_subject, alert_msg, alert_url, alert_option,"
            " alert_read_date, alert_level, alert_recv_id FROM link_alerts WHERE :RECV_DATE IS"
            " NOT NULL AND alert_recv_id = :ASKING_USER AND alert_recv_time < :RECV_DATE AND"
            " (:KEYWORD = '' OR instr(alert_subject, :KEYWORD) > 0 OR instr(alert_msg, :KEYWORD)"
            " > 0) AND (:UNREAD <> 'Y' OR alert_read_date = '' OR"
            " instr(alert_read_date, '00000000') > 0) AND (:SYSTEM = 'ALL' OR"
            " alert_system_name = :SYSTEM) AND (:LEVEL = 'ALL' OR alert_level = :LEVEL)"
            " ORDER BY alert_recv_time DESC LIMIT CAST(:ROW AS INTEGER)"));
}

QByteArray demo_live_link_alert(TFetchPeer& fetch, const QString& user, int serial) {
    const QDateTime now = QDateTime::currentDateTime();
    TNY_link_alert_fields f;
    f.action = QStringLiteral("NEW");
    f.msg_key = QStringLiteral("LA_%1_LIVE_%2_%3")
                    .arg(user, now.toString(QStringLiteral("yyyyMMddHHmmss")))
                    .arg(serial);
    f.send_date = now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    f.sysname = QStringLiteral("ERP");
    f.send_id = QStringLiteral("erp_robot");
    f.send_name = QStringLiteral("ERP Robot");
    // Each later one of the person is another request: a demo run again on its store gets no
    // pile of the same alert.
    struct TRequest {
        const char *subject, *text, *page;
    };
    static constexpr TRequest kRequests[] = {
        {"Purchase order %1 to approve",
         "Office chairs for the second floor, 1,280.00 EUR, wait for your approval.", "po"},
        {"Travel request %1 to approve",
         "Three days in Busan for the supplier audit wait for your approval.", "travel"},
        {"Invoice %1 to check",
         "The cleaning company's invoice differs from its order by 85.00 EUR.", "invoice"},
        {"Budget %1 to sign off", "The second quarter's training budget waits for your signature.",
         "budget"},
    };
    const int earlier = fetch
                            .value(QStringLiteral("SELECT count(*) FROM link_alerts WHERE"
                                                  " alert_recv_id = ?1 AND alert_send_id ="
                                                  " 'erp_robot' AND instr(alert_key, '_LIVE_')"
                                                  " > 0"),
                                   {user})
                            .toInt();
    const TRequest& r = kRequests[size_t(earlier) % std::size(kRequests)];
    const QString number = QString::number(4711 + earlier);
    f.subject = QString::fromLatin1(r.subject).arg(number);
    f.contents = QString::fromLatin1(r.text);
    f.url = QStringLiteral("https://example.com/approval/%1-%2").arg(QLatin1String(r.page), number);
    f.recvids = user;
    // Requests to approve: "Confirm" alerts, which the list shows plain (an "Information" one
    // stands tinted).
    f.json = QStringLiteral(R"({"level":"C"})");
    fetch.execute(QStringLiteral("INSERT INTO link_alerts VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
                                 " ?9, '', '', 'C')"),
                  {f.msg_key, user, f.send_date, f.sysname, f.send_id, f.send_name, f.subject,
                   f.contents, f.url});
    // The packet's own head is the NS peer's to make.
    return make_link_alert_packet(f).mid(8);
}

QByteArray answer_link_command(TFetchPeer& fetch, std::int32_t command, const QString& login,
                               const QByteArray& body) {
    QJsonObject o = QJsonDocument::fromJson(body).object();
    const QString user = o.value(QStringLiteral("user_id")).toString();
    const QString gubun = o.value(QStringLiteral("gubun")).toString();
    const bool remove = gubun == QLatin1String("delete");
    if (user.isEmpty() || user != login || (!remove && gubun != QLatin1String("confirm"))) {
        o.insert(QStringLiteral("result"), QStringLiteral("200"));
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString change = remove ? QStringLiteral("DELETE FROM link_alerts")
                                  : QStringLiteral("UPDATE link_alerts SET alert_read_date = ?2");
    if (command == 4820) {
        for (const auto& key : o.value(QStringLiteral("alert_keys")).toArray())
            fetch.execute(change + QStringLiteral(" WHERE alert_recv_id = ?1 AND alert_key = ?3"),
                          {user, now, key.toString()});
    } else {
        const QString system = o.value(QStringLiteral("system")).toString();
        fetch.execute(change + QStringLiteral(" WHERE alert_recv_id = ?1 AND (?3 = 'ALL' OR"
                                              " alert_system_name = ?3)"),
                      {user, now, system});
    }
    o.insert(QStringLiteral("result"), QStringLiteral("100"));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray demo_link_systems() {
    // Type "1": every alert of the system may pop up.
    return QByteArrayLiteral(R"({"result":"100","system":{"ERP":"1","HR":"1"}})");
}
