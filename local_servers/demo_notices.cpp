// The demo's notice board: five company notices (two pages of three) and two of the
// department, kept in memory; a deleted notice stays gone until the servers restart.
#include "demo_notices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

#include "demo_org.h"

namespace {

// One constant both cuts the list in demo_notice_answer and goes out as "pageSize", so the two
// cannot differ.
constexpr int kPageSize = 3;

// Points at string literals, which live as long as the program. The dashed date is a form
// demo_stamp can move.
struct TDemoNotice {
    const char *idx, *type, *user, *date, *title, *important, *contents;
};

// Within a type the rows stand newest first and nothing sorts them later, so a row's place decides
// its page. Each idx must be unique, as the lookup stops at the first match.
constexpr TDemoNotice kNotices[] = {
    {"N101", "0", "jhkim", "2026-12-21 09:00:00", "Year-end closing schedule", "1",
     "<p>The office closes on <b>December 31</b>. Please file your reports before then.</p>"},
    {"N102", "0", "demo2", "2026-12-18 14:30:00", "New coffee machine on floor 3", "0",
     "<p>Enjoy, and keep it clean.</p>"},
    {"N103", "0", "jhkim", "2026-12-15 10:00:00", "Security training", "0",
     "<p>Everyone completes the online security training this month.</p>"},
    {"N104", "0", "demo4", "2026-12-10 16:00:00", "Parking lot repairs", "0",
     "<p>The north parking lot is closed on Saturday.</p>"},
    {"N105", "0", "jhkim", "2026-12-01 08:30:00", "Welcome to the notice board", "0",
     "<p>Company notices appear here.</p>"},
    {"N201", "1", "demo2", "2026-12-20 11:00:00", "Sales meeting moved to Thursday", "1",
     "<p>Same room, 10 o'clock.</p>"},
    {"N202", "1", "demo3", "2026-12-12 15:00:00", "Quarter targets", "0",
     "<p>Next quarter: twelve new customers and eight per cent more orders.</p>"},
};

std::mutex g_lock;
// A set, so deleting a notice twice changes nothing and is answered with status "0" again. Both
// uses take g_lock.
QSet<QByteArray> g_deleted;

// Takes g_lock itself, so it must not be called while the lock is held: the mutex is not
// recursive.
bool deleted(const char* idx) {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_deleted.contains(idx);
}

QByteArray json(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

QString view_url(quint16 port, const char* idx) {
    return QStringLiteral("http://127.0.0.1:%1/notice/view/%2").arg(port).arg(QLatin1String(idx));
}

}  // namespace

QByteArray demo_notice_board_url(quint16 port) {
    return "http://127.0.0.1:" + QByteArray::number(port) + "/notice/board.do";
}

// Tries the list path first, then takes the last part of the path as an idx and lets the prefix
// choose between delete, detail and page. For a path outside "/notice/", or a known idx under
// another prefix, it returns false and leaves reply as it was.
bool demo_notice_answer(const THttpPeerRequest& r, quint16 port, THttpPeerReply& reply) {
    const QUrl url(QString::fromUtf8(r.target));
    const QString path = url.path();
    if (!path.startsWith(u"/notice/")) return false;
    const QUrlQuery query(url);
    if (path == u"/notice/rest/notice/list") {
        const QString type = query.queryItemValue(QStringLiteral("type"));
        const QString word = query.queryItemValue(QStringLiteral("searchWord"), QUrl::FullyDecoded);
        // toInt gives 0 for a missing or unreadable number; max lifts that, and negative numbers,
        // to page 1.
        const int page = std::max(1, query.queryItemValue(QStringLiteral("rangeCur")).toInt());
        QJsonArray list;
        int n = 0;
        for (const TDemoNotice& d : kNotices) {
            // A missing "type" is an empty text and matches no row. Deleted rows are skipped
            // before the counting, so later ones move up: without N101, page 1 holds N102, N103
            // and N104.
            if (type != QLatin1String(d.type) || deleted(d.idx)) continue;
            if (!word.isEmpty() && !QString::fromUtf8(d.title).contains(word, Qt::CaseInsensitive))
                continue;
            // n counts the rows that passed the filters, those of other pages too. For page 2, n =
            // 3 and n = 4 both divide to 1, which lets N104 and N105 through.
            if (n++ / kPageSize != page - 1) continue;
            list.append(QJsonObject{{"idx", d.idx},
                                    {"userId", d.user},
                                    {"writeDate", demo_stamp(QString::fromLatin1(d.date))},
                                    {"title", QString::fromUtf8(d.title)},
                                    {"isImportant", d.important},
                                    {"contentsURL", view_url(port, d.idx)},
                                    {"contents", QString::fromUtf8(d.contents)}});
        }
        // The page fields come before the list, as the service sends them (a JSON object of Qt
        // would sort its keys). Everyone of the demo may edit notices.
        reply.body = R"({"rangeCur":")" + QByteArray::number(page) +
                     R"(","access":"Y","pageSize":")" + QByteArray::number(kPageSize) +
                     R"(","list":)" + json(list) + "}";
        return true;
    }
    const QString doc = path.section(u'/', -1);
    for (const TDemoNotice& d : kNotices) {
        if (doc != QLatin1String(d.idx)) continue;
        // Must be tested before the next branch, whose shorter prefix also fits a delete path.
        if (path.startsWith(u"/notice/rest/notice/delete/")) {
            std::lock_guard<std::mutex> hold(g_lock);
            g_deleted.insert(d.idx);
            reply.body = R"({"status":"0"})";
        } else if (path.startsWith(u"/notice/rest/notice/")) {
            QJsonArray rows{QJsonObject{{"status", "0"},
                                        {"userId", d.user},
                                        {"writeDate", demo_stamp(QString::fromLatin1(d.date))},
                                        {"contents", QString::fromUtf8(d.contents)},
                                        {"contentsURL", view_url(port, d.idx)}}};
            if (QLatin1String(d.idx) == u"N101")
                rows.append(QJsonObject{{"filesModel|orgName", "closing-plan.pdf"},
                                        {"filesModel|size", "1200"},
                                        {"filesModel|saveName", "S101"}});
            reply.body = deleted(d.idx) ? QByteArray(R"([{"status":"1"}])") : json(rows);
        } else if (path.startsWith(u"/notice/view/")) {
            reply.content_type = "text/html; charset=utf-8";
            reply.body =
                "<html><body><h3>" + QByteArray(d.title) + "</h3>" + d.contents + "</body></html>";
        } else {
            return false;
        }
        return true;
    }
    // Reached when the last part of the path is no known idx; true, because the path is still the
    // board's.
    reply.status = 404;
    reply.body = R"({"status":"1"})";
    return true;
}
