// The board service of the demo.
#include "demo_boards.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include "demo_org.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"

namespace {

// Serves work cards, documents and item pages from two constant tables. answer_board_page chooses
// by path: for the two list paths it takes the board from the JSON body and asks demo_board_member
// before cards_of or documents_of filters its table. Each listed item carries a link made by
// item_url, which leads back to the item path, where item_page finds the title by id. The tables
// never change, so an answer depends on the request, the port and the member rows read through
// fetch.
struct TDemoCard {
    const char *board, *id, *lane, *task, *status, *begin, *deadline, *by, *by_name;
    QStringList workers;  // "id|name"
    int checks;
};

// kind filters the rows and also decides in documents_of which of the two lists a row joins. A
// link has an empty ext and size 0, since its JSON carries neither.
struct TDemoDocument {
    const char *board, *kind;  // "N" a page's file, "L" a link
    const char *code, *name, *ext, *by, *by_name, *place, *date;
    qint64 size;
};

// Rows are answered in table order. An id must be unique across kCards and kDocuments, because
// item_page looks it up without knowing the board.
const TDemoCard kCards[] = {
    {"AGILE_DEMO_LAUNCH",
     "CARD_BOX",
     "Doing",
     "Box design",
     "Doing",
     "20261221090000",
     "20270108180000",
     "demo3",
     "Cleo Demo",
     {"demo2|Ben Demo", "demo3|Cleo Demo"},
     3},
    {"AGILE_DEMO_LAUNCH",
     "CARD_PRESS",
     "To do",
     "Press release",
     "To do",
     "20261223100000",
     "20270112180000",
     "demo1",
     "Ada Demo",
     {"demo4|Dev Demo"},
     2},
    {"AGILE_DEMO_LAUNCH",
     "CARD_DATE",
     "Done",
     "Launch date",
     "Done",
     "20261219090000",
     "20261221180000",
     "demo1",
     "Ada Demo",
     {"demo1|Ada Demo"},
     0},
    {"AGILE_DEMO_PLANT",
     "CARD_TEST",
     "Doing",
     "Line test plan",
     "Doing",
     "20261218081500",
     "20270105170000",
     "demo2",
     "Ben Demo",
     {"demo2|Ben Demo"},
     4},
};

const TDemoDocument kDocuments[] = {
    {"AGILE_DEMO_LAUNCH", "N", "DOC_PLAN", "launch_plan.pdf", "pdf", "demo3", "Cleo Demo",
     "Pages / Plan", "20261221091000", 48213},
    {"AGILE_DEMO_LAUNCH", "N", "DOC_BUDGET", "launch_budget.xlsx", "xlsx", "demo1", "Ada Demo",
     "Pages / Budget", "20261222110000", 9120},
    {"AGILE_DEMO_LAUNCH", "L", "LINK_SITE", "Launch site draft", "", "demo4", "Dev Demo", "Links",
     "20261223101500", 0},
    {"AGILE_DEMO_PLANT", "N", "DOC_LAYOUT", "line_layout.pdf", "pdf", "demo2", "Ben Demo",
     "Pages / Layout", "20261218082000", 30512},
};

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Refusals differ from the list answers by responseCode "1" in place of "0"; the HTTP status is
// left as it was.
QByteArray refusal(const char* text) {
    return json({{"responseCode", "1"}, {"responseText", text}, {"systemError", ""}});
}

// The id enters the query as it stands, so the ids in the tables must keep to characters that need
// no escaping in a URL.
QString item_url(quint16 port, const char* id) {
    return QStringLiteral("http://127.0.0.1:%1/nyweb/agile/item?id=%2").arg(port).arg(id);
}

// A board without rows still gets a success answer, with cardCnt 0 and an empty cardList.
QByteArray cards_of(const QString& board, quint16 port) {
    QJsonArray list;
    for (const TDemoCard& c : kCards) {
        if (board != QLatin1String(c.board)) continue;
        QJsonArray workers;
        // The second section has no end field, so it takes all after the first bar: "demo2|Ben
        // Demo" gives "demo2" and "Ben Demo", and a further bar would stay in the name.
        for (const QString& w : c.workers)
            workers.append(
                QJsonObject{{"trgtId", w.section(u'|', 0, 0)}, {"trgtName", w.section(u'|', 1)}});
        // regDt repeats the begin time, as the table has no separate registration time. workerCnt
        // is counted from the same list that fills trgtList, so the two agree.
        list.append(QJsonObject{{"laneName", c.lane},
                                {"taskName", c.task},
                                {"tCardStatus", c.status},
                                {"workBgnDt", demo_stamp(QLatin1String(c.begin))},
                                {"workDeadLineDt", demo_stamp(QLatin1String(c.deadline))},
                                {"regDt", demo_stamp(QLatin1String(c.begin))},
                                {"regEmpNo", c.by},
                                {"regEmpName", c.by_name},
                                {"workerCnt", int(c.workers.size())},
                                {"chkListCnt", c.checks},
                                {"tCardUrl", item_url(port, c.id)},
                                {"trgtList", workers}});
    }
    // All cards go out at once, hence the fixed page numbers. AGILE_DEMO_LAUNCH has three rows in
    // kCards, so its cardCnt is 3.
    return json({{"responseCode", "0"},
                 {"responseText", ""},
                 {"systemError", ""},
                 {"data", QJsonObject{{"cardCnt", int(list.size())},
                                      {"allPage", 1},
                                      {"trgtPage", 1},
                                      {"cardList", list}}}});
}

// Both lists are always present in the answer, though only the one for kind can be filled. A kind
// other than "N" or "L" matches no row and gives two empty lists, still with responseCode "0".
QByteArray documents_of(const QString& board, const QString& kind, quint16 port) {
    QJsonArray files, links;
    for (const TDemoDocument& d : kDocuments) {
        if (board != QLatin1String(d.board) || kind != QLatin1String(d.kind)) continue;
        // Documents carry their date as a text to show.
        const QString stamp = demo_stamp(QLatin1String(d.date));
        // Cuts by position: a stamp that begins with 20261221 becomes 2026-12-21.
        const QString date = stamp.left(4) + u'-' + stamp.mid(4, 2) + u'-' + stamp.mid(6, 2);
        // fileOrdr is the list's size before the append plus one, so DOC_PLAN gets 1 and
        // DOC_BUDGET 2. The size travels as a double, which is exact for whole numbers up to 2^53.
        if (kind == u"L")
            links.append(QJsonObject{{"linkCd", d.code},
                                     {"linkName", d.name},
                                     {"linkUrl", item_url(port, d.code)},
                                     {"prodEmpNo", d.by},
                                     {"prodEmpName", d.by_name},
                                     {"regEmpNo", d.by},
                                     {"regEmpName", d.by_name},
                                     {"regDt", date},
                                     {"linkLoc", d.place}});
        else
            files.append(QJsonObject{{"realFileName", d.name},
                                     {"localFileName", item_url(port, d.code)},
                                     {"fileExtsn", d.ext},
                                     {"fileSize", double(d.size)},
                                     {"regEmpNo", d.by},
                                     {"regEmpName", d.by_name},
                                     {"fileOrdr", int(files.size()) + 1},
                                     {"fileLoc", d.place},
                                     {"regDt", date},
                                     {"fileUrl", item_url(port, d.code)}});
    }
    return json({{"responseCode", "0"},
                 {"responseText", ""},
                 {"data", QJsonObject{{"ownTrgtSe", kind},
                                      {"totalPageCnt", 1},
                                      {"pageNo", 1},
                                      {"fileList", files},
                                      {"linkList", links}}}});
}

// The page of a shared card, document or link.
QByteArray item_page(const QString& id) {
    QString title;
    // Neither loop stops at a match, so a later row with the same id would win. CARD_BOX gives
    // "Work card: Box design (Doing)".
    for (const TDemoCard& c : kCards)
        if (id == QLatin1String(c.id))
            title = QStringLiteral("Work card: %1 (%2)").arg(c.task, c.lane);
    for (const TDemoDocument& d : kDocuments)
        if (id == QLatin1String(d.code)) title = QStringLiteral("%1 (%2)").arg(d.name, d.place);
    // An empty result is the sign for an unknown id; answer_board_page turns it into a 404.
    if (title.isEmpty()) return {};
    return "<html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped().toUtf8() +
           "</title></head><body><h3>" + title.toHtmlEscaped().toUtf8() +
           "</h3><p>The demo board keeps no more than its title.</p></body></html>";
}

}  // namespace

// Membership is one row or none. When ?2 is empty text the person condition drops out and one
// member is enough. The join accepts a room only if its upper_room_key is 'N', so the key of a
// room below another finds nothing.
bool demo_board_member(TFetchPeer& fetch, const QString& board, const QString& id) {
    return !fetch
                .rows(QStringLiteral("SELECT 1 FROM members m JOIN boards b ON b.room_key ="
                                     " m.room_key AND b.upper_room_key = 'N' WHERE m.room_key ="
                                     " ?1 AND (?2 = '' OR m.user_id = ?2)"),
                      {board, id})
                .empty();
}

// A path that is not served here returns false before reply is touched, so the caller gets it back
// as it was.
bool answer_board_page(TFetchPeer& fetch, quint16 port, const THttpPeerRequest& request,
                       THttpPeerReply& reply) {
    const QUrl url(QString::fromUtf8(request.target));
    const QString path = url.path();
    if (path == u"/nyweb/agile/item") {
        reply.content_type = "text/html; charset=utf-8";
        reply.body = item_page(QUrlQuery(url).queryItemValue(QStringLiteral("id")));
        if (reply.body.isEmpty()) reply.status = 404;
        return true;
    }
    const bool cards = path == u"/nyweb/agile/cards";
    if (!cards && path != u"/nyweb/agile/docs") return false;
    // A body that is not a JSON object parses to an empty one, which leaves the board and the
    // asker empty.
    const QJsonObject o = QJsonDocument::fromJson(request.body).object();
    const QString board = o.value(QLatin1String("collabId")).toString();
    // The work-card query names its asker; the document query does not, so it lists the
    // documents of any board of the demo.
    const QString asker = o.value(QLatin1String("empNo")).toString().toLower();
    // The empty asker needs its own test: demo_board_member reads an empty id as "any member", so
    // a card query without empNo would otherwise pass for every existing board.
    if (!demo_board_member(fetch, board, cards ? asker : QString()) || (cards && asker.isEmpty()))
        reply.body = refusal("No board of yours.");
    else
        reply.body =
            cards ? cards_of(board, port)
                  : documents_of(board, o.value(QLatin1String("ownTrgtSe")).toString(), port);
    // A refused request counts as answered too, since its path belongs to this service.
    return true;
}
