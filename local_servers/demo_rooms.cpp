// The rooms and lines of the chat records the NS carries, on the query server.
#include "demo_rooms.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/info_records.h"
#include "demo_org.h"
#include "model/chat_line_record.h"
#include "net/command_codes.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"

namespace {

constexpr int kStartTyping = 15004, kEndTyping = 15005, kReadReceipt = 15031, kFileLine = 15035,
              kLineRecall = 15040;
constexpr int kInvite = 15001, kLeave = 15002, kTakeOut = 15041;
const QString kAllUnread = QStringLiteral("ALL_UNREAD_KEY");

void keep_room(TFetchPeer& fetch, const TNY_chat_packet_fields& f) {
    QStringList ids = f.chat_key.section(u'|', 1).split(u'|', Qt::SkipEmptyParts);
    ids.removeDuplicates();
    if (ids.isEmpty()) return;
    // A room the server knows keeps its title and members; its last line moves on.
    if (fetch.execute(QStringLiteral("UPDATE rooms SET line_num_date = ?2 WHERE room_key = ?1"),
                      {f.room_key, f.send_date}) > 0)
        return;
    const QString names =
        f.destination.section(u'\r', 1).split(u'|', Qt::SkipEmptyParts).join(u',');
    QString kind = read_chat_options(f.option).chat_gubun;
    if (kind.isEmpty()) kind = QStringLiteral("chat");
    fetch.execute(QStringLiteral("INSERT INTO rooms VALUES(?1, ?2, '', ?3, ?4, ?5, '0', ?6)"),
                  {f.room_key, QString::number(f.room_type), ids.join(u'|') + u'|', names,
                   f.send_date, kind});
    for (const QString& id : ids)
        fetch.execute(QStringLiteral("INSERT INTO members VALUES(?1, ?2)"), {f.room_key, id});
}

// The room's highest key as one step down its index: the engine walked the whole room for the
// MAX() of the same expression, a step that grew with every line kept.
const QString kRoomsHighestKey = QStringLiteral(
    "SELECT CAST(line_key AS INTEGER) FROM lines WHERE room_key = ?1 ORDER BY CAST(line_key AS"
    " INTEGER) DESC LIMIT 1");

// The key the server keeps a line under: the sender's, unless the sender left it to the server
// ("NO_LINE_KEY_...") or another line of the room has it already (keys are made in each
// client's process); then one of the server's clock, as its line-key answer makes them, above
// the room's highest. A key tells the line's time: a transcript's period is asked by keys.
QString stored_line_key(TFetchPeer& fetch, const TNY_chat_packet_fields& f) {
    const bool own = f.line_key.size() == 16 && std::all_of(f.line_key.begin(), f.line_key.end(),
                                                            [](QChar c) { return c.isDigit(); });
    if (own && fetch
                   .value(QStringLiteral("SELECT 1 FROM lines WHERE room_key = ?1 AND"
                                         " line_key = ?2"),
                          {f.room_key, f.line_key})
                   .isEmpty())
        return f.line_key;
    const QString top = fetch.value(kRoomsHighestKey, {f.room_key});
    const qulonglong above = std::max(top.toULongLong(), f.line_key.toULongLong());
    return QString::number(std::max(above + 1, unique_key_text(false).toULongLong()));
}

// The line as the server stores it: its text deciphered as its members read it. Returns the
// key it is kept under, empty when it is not kept.
QString keep_line(TFetchPeer& fetch, const QByteArray& packet, const TNY_chat_packet_fields& f) {
    TNY_info_chat_record r;
    const bool member_change =
        f.chat_cmd == kInvite || f.chat_cmd == kLeave || f.chat_cmd == kTakeOut;
    if (f.line_key.isEmpty() ||
        !(is_unread_chat_kind(f.chat_cmd) || f.chat_cmd == kFileLine || member_change) ||
        !recieved_splite_chat_record(packet, r))
        return {};
    const QString type = chat_cmd_to_chat_type(f.chat_cmd, f.font.FontName, r.chat_data_desc);
    const TNYChatViewFontInfo& font = f.font;
    // A line the sender left to the server to key ("NO_LINE_KEY_...") gets a key of the
    // server's; receipts may still name it by the sender's.
    const QString key = stored_line_key(fetch, f);
    fetch.execute(
        QStringLiteral("INSERT INTO lines VALUES(?1, ?2, ?3, ?4, ?5, ?6, '0', ?7, ?7, ?8, ?9, ?10,"
                       " ?11, ?12, ?13)"),
        {f.room_key, key, type, f.send_id, f.send_name,
         QString::number(member_change ? 0 : f.unread_count), f.send_date, r.chat_data_desc,
         font.FontName, QString::number(font.FontSize), QString::number(font.FontColor),
         QString::number(font.FontStyle), f.line_key});
    // Each other member has it to read until his receipt names it.
    if (!member_change)
        fetch.execute(QStringLiteral("INSERT OR IGNORE INTO line_unread SELECT ?1, user_id, ?2 FROM"
                                     " members WHERE room_key = ?1 AND user_id <> ?3"),
                      {f.room_key, key, f.send_id});
    // A reply names its thread: the line first replied to.
    if (const QString thread = read_chat_options(f.option).thread_key; !thread.isEmpty())
        fetch.execute(QStringLiteral("INSERT INTO line_threads VALUES(?1, ?2, ?3)"),
                      {f.room_key, key, thread});
    return key;
}

// The others' lines up to the newest key of an all-unread receipt that the reader had not read,
// in key order, that key last. A reader's mark per key length says that every such line below
// its key among the rows up to its row id is read already, so a receipt looks only at the rows
// kept since and at the keys between the mark's and its own (a room of many lines is not walked
// at every receipt).
QStringList all_unread_up_to(TFetchPeer& fetch, const TNY_chat_packet_fields& f,
                             const QStringList& keys) {
    const QString upto = keys.front();
    const QString length = QString::number(upto.size());
    const std::vector<QStringList> mark = fetch.rows(
        QStringLiteral("SELECT below, up_to_row FROM receipt_marks WHERE room_key = ?1 AND user_id"
                       " = ?2 AND key_length = ?3"),
        {f.room_key, f.send_id, length});
    const QString below = mark.empty() ? QString() : mark.front().value(0);
    const QString seen_row = mark.empty() ? QStringLiteral("0") : mark.front().value(1);
    const QString last_row = fetch.value(QStringLiteral("SELECT MAX(rowid) FROM lines"), {});
    static const QString unread = QStringLiteral(
        " AND chat_send_id <> ?2 AND length(line_key) = length(?3) AND line_key < ?3 AND NOT EXISTS"
        " (SELECT 1 FROM line_readers WHERE line_readers.room_key = lines.room_key AND"
        " line_readers.line_key = lines.line_key AND user_id = ?2)");
    std::set<QString> found;
    // The rows kept since the mark ("+" keeps the room's index out: the row ids are the range).
    for (const auto& row : fetch.rows(
             QStringLiteral("SELECT line_key FROM lines WHERE +room_key = ?1 AND rowid > ?4") +
                 unread,
             {f.room_key, f.send_id, upto, seen_row}))
        found.insert(row.value(0));
    for (const auto& row : fetch.rows(
             QStringLiteral("SELECT line_key FROM lines WHERE room_key = ?1 AND line_key >= ?4") +
                 unread,
             {f.room_key, f.send_id, upto, below}))
        found.insert(row.value(0));
    // Every such line below this key among the rows up to now is read once this receipt is
    // kept, whichever key the mark had: it moves here also for a key below the mark's (a
    // receipt of a window with no lines names the top key, and one that held the mark above
    // every later key left each later receipt walking every row kept since).
    fetch.execute(QStringLiteral("INSERT OR REPLACE INTO receipt_marks VALUES(?1, ?2, ?3, ?4, ?5)"),
                  {f.room_key, f.send_id, length, upto, last_row.isEmpty() ? seen_row : last_row});
    QStringList out(found.begin(), found.end());
    out << upto;
    return out;
}

// A read receipt lowers the unread count of each line it names once per reader. A receipt of
// all unread lines that names one key (a client that keeps server counts sends only its newest)
// reads every line of the others up to that key the reader had not read yet. Returns the keys
// of the lines read now.
QStringList keep_receipt(TFetchPeer& fetch, const QByteArray& packet,
                         const TNY_chat_packet_fields& f) {
    TNY_info_chat_record r;
    if (!recieved_splite_chat_record(packet, r)) return {};
    QStringList keys = f.line_key == kAllUnread ? r.chat_data_desc.split(u'|', Qt::SkipEmptyParts)
                                                : QStringList{f.line_key};
    const QStringList named = keys;
    if (f.line_key == kAllUnread && keys.size() == 1) keys = all_unread_up_to(fetch, f, keys);
    QStringList read;
    for (const QString& key : keys) {
        if (fetch.execute(QStringLiteral("INSERT OR IGNORE INTO line_readers VALUES(?1, ?2, ?3)"),
                          {f.room_key, key, f.send_id}) <= 0)
            continue;
        read << key;
        // A line keyed by the server is read under its kept key, any other under the
        // sender's. Two statements, each on its own index: one with an OR walks the room.
        static const QString lower = QStringLiteral(
            "UPDATE lines SET unread_count = MAX(CAST(unread_count AS INTEGER) - 1, 0) WHERE");
        fetch.execute(lower + QStringLiteral(" room_key = ?1 AND sent_key = ?2 AND"
                                             " chat_send_id <> ?3"),
                      {f.room_key, key, f.send_id});
        fetch.execute(lower + QStringLiteral(" room_key = ?1 AND line_key = ?2 AND sent_key IS"
                                             " NOT ?2 AND chat_send_id <> ?3"),
                      {f.room_key, key, f.send_id});
        static const QString read_now = QStringLiteral(
            "DELETE FROM line_unread WHERE room_key = ?1 AND user_id = ?3 AND line_key");
        fetch.execute(read_now + QStringLiteral(" = ?2"), {f.room_key, key, f.send_id});
        fetch.execute(read_now + QStringLiteral(" IN (SELECT line_key FROM lines WHERE room_key ="
                                                " ?1 AND sent_key = ?2)"),
                      {f.room_key, key, f.send_id});
    }
    // NY_PEER_RECEIPT_LOG=1: a line per receipt on the error output, to tell a line no receipt
    // named from one whose receipt was not counted.
    static const bool log = qEnvironmentVariableIntValue("NY_PEER_RECEIPT_LOG") > 0;
    if (log)
        std::fprintf(
            stderr, "local_servers: %s receipt %s by %s of %s: %lld named (%s..%s), %lld read\n",
            qPrintable(QDateTime::currentDateTimeUtc().toString(u"hh:mm:ss.zzz")),
            qPrintable(f.room_key), qPrintable(f.send_id), qPrintable(f.line_key),
            static_cast<long long>(named.size()), qPrintable(named.value(0)),
            qPrintable(named.value(named.size() - 1)), static_cast<long long>(read.size()));
    return read;
}

}  // namespace

// A history line's reactions as the server gives them: the count of each reaction in the order
// they first came ("love=2|like=1"), and the asking user's own.
const char kLineReactions[] =
    "COALESCE((SELECT group_concat(k.like_type || '=' || k.n, '|') FROM (SELECT like_type,"
    " COUNT(*) AS n FROM likes WHERE room_key = l.room_key AND line_key = l.line_key GROUP BY"
    " like_type ORDER BY MIN(rowid)) k), '') AS chat_like, COALESCE((SELECT like_type FROM likes"
    " WHERE room_key = l.room_key AND line_key = l.line_key AND user_id = :ASKING_USER), '') AS"
    " my_like";

void add_room_queries(TFetchPeerOptions& options) {
    options.setup << QStringLiteral(
        "CREATE TABLE lines(room_key TEXT, line_key TEXT, chat_type TEXT, chat_send_id TEXT,"
        " chat_send_name TEXT, unread_count TEXT, read_count TEXT, line_num_date TEXT,"
        " chat_send_date TEXT, chat_contents TEXT, chat_font_name TEXT, chat_font_size TEXT,"
        " chat_font_color TEXT, chat_font_style TEXT, sent_key TEXT)");
    // Every kept line and receipt looks a line up by one of its keys: without these a busy
    // room's server slows with each line it holds.
    options.setup << QStringLiteral("CREATE INDEX lines_line_key ON lines(room_key, line_key)");
    options.setup << QStringLiteral("CREATE INDEX lines_sent_key ON lines(room_key, sent_key)");
    // The room's highest key, asked for each line the server keys, is one step of this index.
    options.setup << QStringLiteral(
        "CREATE INDEX lines_key_number ON lines(room_key, CAST(line_key AS INTEGER))");
    // A room's lines in the order they came (a history page below a line, the newest lines):
    // without it a page sorted every line of the room. The newest line of a kind (the notice)
    // is one step of the second.
    options.setup << QStringLiteral("CREATE INDEX lines_room ON lines(room_key)");
    options.setup << QStringLiteral("CREATE INDEX lines_room_type ON lines(room_key, chat_type)");
    options.setup << QStringLiteral(
        "CREATE TABLE line_readers(room_key TEXT, line_key TEXT, user_id TEXT,"
        " PRIMARY KEY(room_key, line_key, user_id))");
    options.setup << QStringLiteral(
        "CREATE TABLE line_threads(room_key TEXT, line_key TEXT, thread_key TEXT)");
    options.setup << QStringLiteral(
        "CREATE INDEX line_threads_line ON line_threads(room_key, line_key)");
    // Per reader and key length: every other's line below `below` among the rows up to
    // `up_to_row` is read (all-unread receipts start from there).
    options.setup << QStringLiteral(
        "CREATE TABLE receipt_marks(room_key TEXT, user_id TEXT, key_length TEXT, below TEXT,"
        " up_to_row TEXT, PRIMARY KEY(room_key, user_id, key_length))");
    // A page of a thread's lines (its first line and the replies to it) older than the line of
    // a key, oldest first; every line carries its thread's key.
    options.queries.insert(
        QStringLiteral("GET_TBL_CHAT_RECV_LINE_THREAD"),
        QStringLiteral("SELECT * FROM (SELECT l.*, COALESCE(t.thread_key, l.line_key) AS"
                       " thread_key, %1, l.rowid AS r FROM lines l LEFT JOIN line_threads t ON"
                       " t.room_key = l.room_key AND t.line_key = l.line_key WHERE l.room_key ="
                       " :ROOM_KEY AND (t.thread_key = :THREAD_KEY OR l.line_key = :THREAD_KEY)"
                       " AND CAST(l.line_key AS INTEGER) < CAST(:LINE_KEY AS INTEGER) ORDER BY"
                       " l.rowid DESC LIMIT CAST(:ROW AS INTEGER)) ORDER BY r")
            .arg(kLineReactions));
    // The room's threads: the lines replied to, the newest first ("+" looks them up by key
    // rather than walking the room in its order).
    options.queries.insert(
        QStringLiteral("GET_TBL_CHAT_THREAD_LIST"),
        QStringLiteral("SELECT * FROM lines WHERE room_key = :ROOM_KEY AND line_key IN (SELECT"
                       " thread_key FROM line_threads WHERE room_key = :ROOM_KEY) ORDER BY +rowid"
                       " DESC LIMIT CAST(:ROW AS INTEGER)"));
    options.setup << QStringLiteral(
        "CREATE TABLE likes(room_key TEXT, line_key TEXT, user_id TEXT, like_type TEXT)");
    // Who reacted to a line, in the order the reactions came.
    options.queries.insert(QStringLiteral("CHAT_LINE_LIKE"),
                           QStringLiteral("SELECT user_id, like_type FROM likes WHERE room_key ="
                                          " :ROOM_KEY AND line_key = :LINE_KEY ORDER BY rowid"));
    // The demo's servers ask it as the room lists do (demo_fetch_options).
    if (!options.queries.contains(QStringLiteral("GET_CHAT_ROOM_SEARCH")))
        options.queries.insert(QStringLiteral("GET_CHAT_ROOM_SEARCH"),
                               QStringLiteral("SELECT * FROM rooms WHERE room_key = :ROOM_KEY"));
    // The room's pinned notice: its newest notice line.
    options.queries.insert(QStringLiteral("CHAT_NOTICE_INFO"),
                           QStringLiteral("SELECT * FROM lines WHERE room_key = :ROOM_KEY AND"
                                          " chat_type = 'NT' ORDER BY rowid DESC LIMIT 1"));
    // A page of a room's lines older than the line of a key (all for a key it does not hold,
    // such as the top key), newest first, in the order they came in.
    // The device a line was sent from, where the server knows it ("M": a mobile client).
    options.setup << QStringLiteral(
        "CREATE TABLE line_devices(room_key TEXT, line_key TEXT, send_device TEXT,"
        " PRIMARY KEY(room_key, line_key))");
    // A line's read count is 1 while the asking user has not read it (another's line that some
    // member has not read and no receipt of theirs named), as in the room sync: the window lists
    // such lines and reads them.
    options.queries.insert(
        QStringLiteral("GET_TBL_CHAT_RECV_LINE_CLUSTER"),
        QStringLiteral(
            "SELECT l.room_key, l.line_key, l.chat_type, l.chat_send_id,"
            " l.chat_send_name, l.unread_count, CASE WHEN l.chat_send_id <>"
            " :ASKING_USER AND CAST(l.unread_count AS INTEGER) > 0 AND NOT EXISTS"
            " (SELECT 1 FROM line_readers r WHERE r.room_key = l.room_key AND"
            " r.user_id = :ASKING_USER AND (r.line_key = l.line_key OR r.line_key ="
            " l.sent_key)) THEN '1' ELSE '0' END AS read_count, l.line_num_date,"
            " l.chat_send_date, l.chat_contents, l.chat_font_name, l.chat_font_size,"
            " l.chat_font_color, l.chat_font_style,"
            " l.sent_key, COALESCE(d.send_device, '') AS send_device, COALESCE((SELECT"
            " t.thread_key FROM line_threads t WHERE t.room_key = l.room_key AND t.line_key ="
            " l.line_key), '') AS thread_key, %1 FROM lines l LEFT"
            " JOIN line_devices d ON d.room_key = l.room_key AND d.line_key ="
            " l.line_key WHERE l.room_key = :ROOM_KEY AND l.rowid < COALESCE((SELECT"
            " rowid FROM lines WHERE room_key = :ROOM_KEY AND line_key = :LINE_KEY),"
            " 9223372036854775807) ORDER BY l.rowid DESC LIMIT CAST(:ROW AS INTEGER)")
            .arg(kLineReactions));
    // A room's lines after one key up to another, oldest first (the transcript export).
    options.queries.insert(
        QStringLiteral("GET_TBL_CHAT_RECV_LINE_BETWEEN"),
        QStringLiteral("SELECT * FROM lines WHERE room_key = :ROOM_KEY AND CAST(line_key AS"
                       " INTEGER) > CAST(:ST_LINE_KEY AS INTEGER) AND CAST(line_key AS INTEGER)"
                       " <= CAST(:END_LINE_KEY AS INTEGER) ORDER BY CAST(line_key AS INTEGER)"));
}

void add_demo_lines(const TDemoOrg& org, TFetchPeerOptions& options) {
    // The import of a mobile client's file, by its approval key (room key, "|", line key).
    options.setup << QStringLiteral(
        "CREATE TABLE imports(approval_key TEXT PRIMARY KEY, state TEXT, file_name TEXT)");
    const auto text = [](const QString& t) {
        return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    // A line each in the open rooms demo1 is in (demo_fetch_options makes them, with demo2).
    if (org.person(QStringLiteral("demo1")) && org.person(QStringLiteral("demo2")))
        for (const auto& [room, key, words] :
             {std::tuple{"OPEN_DEMO_OWN", "1797759000000401",
                         "The launch deck is up for comments."},
              std::tuple{"OPEN_DEMO_02", "1797759000000411",
                         "Welcome, everyone: topic two starts here."}})
            options.setup << QStringLiteral(
                                 "INSERT INTO lines VALUES(%1, %2, 'U', 'demo2', %3, '0', '0', %4,"
                                 " %4, %5, '', '10', '0', '0', %2)")
                                 .arg(text(QLatin1String(room)),
                                      text(demo_line_key(QLatin1String(key))),
                                      text(org.person(QStringLiteral("demo2"))->name),
                                      text(demo_stamp(QStringLiteral("20261220093000"))),
                                      text(QLatin1String(words)));
    for (const TDemoRoom& r : org.rooms)
        for (const TDemoLine& l : r.lines) {
            const TDemoPerson* from = org.person(l.from);
            options.setup << QStringLiteral(
                                 "INSERT INTO lines VALUES(%1, %2, %3, %4, %5, '0', '0', %6, %6,"
                                 " %7, '', '10', '0', '0', %2)")
                                 .arg(text(r.key), text(l.key), text(l.type), text(l.from),
                                      text(from ? from->name : l.from), text(l.date),
                                      text(l.contents));
            if (!l.device.isEmpty())
                options.setup << QStringLiteral("INSERT INTO line_devices VALUES(%1, %2, %3)")
                                     .arg(text(r.key), text(l.key), text(l.device));
            if (!l.import.isEmpty())
                options.setup << QStringLiteral("INSERT INTO imports VALUES(%1, %2, %3)")
                                     .arg(text(r.key + u'|' + l.key), text(l.import),
                                          text(l.contents.section(u'|', 0, 0)));
            for (const auto& [user, reaction] : l.reactions)
                options.setup << QStringLiteral("INSERT INTO likes VALUES(%1, %2, %3, %4)")
                                     .arg(text(r.key), text(l.key), text(user), text(reaction));
        }
}

QByteArray answer_import_check(TFetchPeer& fetch, const QByteArray& text) {
    const QString key =
        QJsonDocument::fromJson(text).object().value(QStringLiteral("approval_key")).toString();
    const std::vector<QStringList> rows = fetch.rows(
        QStringLiteral("SELECT state, file_name FROM imports WHERE approval_key = ?1"), {key});
    if (key.isEmpty() || rows.empty() || rows.front().size() < 2)
        return QJsonDocument(QJsonObject{{"file_bring_flag", "F"}}).toJson(QJsonDocument::Compact);
    const QString& file = rows.front()[1];
    const QJsonObject brought{{"bring_state", "4"}, {"bring_file_name", file}, {"file_name", file}};
    return QJsonDocument(QJsonObject{{"file_bring_flag", "T"},
                                     {"file_approval_state", rows.front()[0]},
                                     {"file_info_arr", QJsonArray{brought}}})
        .toJson(QJsonDocument::Compact);
}

bool answer_import_page(TFetchPeer& fetch, const THttpPeerRequest& request, THttpPeerReply& reply) {
    const QUrl url(QString::fromUtf8(request.target));
    if (url.path() == u"/nyweb/file/importing") {
        // Opening the import page files the request: it waits for the approval.
        const QString key =
            QUrlQuery(url).queryItemValue(QStringLiteral("roomKey"), QUrl::FullyDecoded);
        const bool filed = fetch.execute(QStringLiteral("UPDATE imports SET state = 'proceeding'"
                                                        " WHERE approval_key = ?1"),
                                         {key}) > 0;
        reply.content_type = "text/html; charset=utf-8";
        reply.body = filed ? "<html><body><h3>Import request</h3><p>The file waits for its"
                             " approval.</p></body></html>"
                           : "<html><body><p>No such file.</p></body></html>";
        return true;
    }
    if (url.path() == u"/nyweb/file/importing_cancel") {
        // The withdrawn request: the file may be asked for again.
        const QString key = QUrl::fromPercentEncoding(QJsonDocument::fromJson(request.body)
                                                          .object()
                                                          .value(QStringLiteral("roomkey"))
                                                          .toString()
                                                          .toUtf8());
        const bool withdrawn = fetch.execute(QStringLiteral("UPDATE imports SET state = 'upload'"
                                                            " WHERE approval_key = ?1 AND state ="
                                                            " 'proceeding'"),
                                             {key}) > 0;
        reply.content_type = "text/plain";
        reply.body = withdrawn ? "SUCCESS" : "FAIL";
        return true;
    }
    return false;
}

bool answer_room_polls_page(const TDemoOrg& org, const THttpPeerRequest& request,
                            THttpPeerReply& reply) {
    const QUrl url(QString::fromUtf8(request.target));
    if (url.path() != u"/nyweb/servey/tr_all") return false;
    const QString key =
        QUrlQuery(url).queryItemValue(QStringLiteral("roomkey"), QUrl::FullyDecoded);
    const auto room = std::find_if(org.rooms.begin(), org.rooms.end(),
                                   [&](const TDemoRoom& r) { return r.key == key; });
    const auto name = [&](const QString& id) {
        const TDemoPerson* p = org.person(id);
        return (p ? p->name : id).toHtmlEscaped();
    };
    QString page = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><style>"
        "body{font-family:sans-serif;margin:16px;color:#212529}"
        ".poll{border:1px solid #dee2e6;border-radius:6px;padding:10px 14px;margin:0 0 12px}"
        ".poll h4{margin:0 0 8px}.choice{margin:6px 0}"
        ".bar{background:#e9ecef;height:8px;border-radius:4px;margin:3px 0}"
        ".fill{background:#1f7a4d;height:8px;border-radius:4px}"
        ".who{color:#868e96;font-size:12px}</style></head><body>");
    if (room == org.rooms.end() || room->polls.empty()) {
        page += QStringLiteral("<p>No polls were made in this room.</p>");
    } else {
        for (const TDemoPoll& poll : room->polls) {
            int votes = 0;
            for (const auto& choice : poll.choices) votes += int(choice.second.size());
            page +=
                QStringLiteral("<div class=\"poll\"><h4>%1</h4>").arg(poll.title.toHtmlEscaped());
            for (const auto& [text, voters] : poll.choices) {
                QStringList names;
                for (const QString& v : voters) names << name(v);
                const int share = votes > 0 ? int(voters.size()) * 100 / votes : 0;
                page += QStringLiteral(
                            "<div class=\"choice\">%1 <b>(%2)</b><div class=\"bar\">"
                            "<div class=\"fill\" style=\"width:%3%\"></div></div>"
                            "<div class=\"who\">%4</div></div>")
                            .arg(text.toHtmlEscaped())
                            .arg(voters.size())
                            .arg(share)
                            .arg(names.join(QStringLiteral(", ")));
            }
            page += QStringLiteral("</div>");
        }
    }
    page += QStringLiteral("</body></html>");
    reply.content_type = "text/html; charset=utf-8";
    reply.body = page.toUtf8();
    return true;
}

TNsPeerOptions::TKept keep_room_of_record(TFetchPeer& fetch, std::int32_t command,
                                          const QByteArray& body) {
    // One record at a time, in one transaction: a line's key is chosen from what the store
    // holds, and the room, the line and its thread are kept together.
    return fetch.in_transaction([&]() -> TNsPeerOptions::TKept {
        const QByteArray packet = ns_peer_packet(command, body);
        TNY_chat_packet_fields f;
        if (!split_chat_packet(packet, f) || f.room_key.isEmpty()) return {};
        if (command == SB_CHAT_DATA && (f.chat_cmd == kStartTyping || f.chat_cmd == kEndTyping))
            return {};
        if (command == SB_CHAT_DATA && f.chat_cmd == kReadReceipt) {
            (void)keep_receipt(fetch, packet, f);
            return {};
        }
        if (command == SB_CHAT_DATA && f.chat_cmd == kLineRecall) return {};
        // A line sent again is the same text under the same sender's key (two lines sent in one
        // millisecond share such a key and are two lines): kept once, the room as it was.
        if (TNY_info_chat_record r; command == SB_CHAT_DATA &&
                                    f.line_key.startsWith(QLatin1String("NO_LINE_KEY_")) &&
                                    recieved_splite_chat_record(packet, r)) {
            const QString before = fetch.value(
                QStringLiteral(
                    "SELECT line_key FROM lines WHERE room_key = ?1 AND sent_key = ?2 AND"
                    " chat_send_id = ?3 AND chat_contents = ?4"),
                {f.room_key, f.line_key, f.send_id, r.chat_data_desc});
            if (!before.isEmpty()) return {before, true};
        }
        keep_room(fetch, f);
        if (command != SB_CHAT_DATA) return {};
        return {keep_line(fetch, packet, f), false};
    });
}

void keep_member_change(TFetchPeer& fetch, const TDemoOrg& org, const QString& login,
                        const QByteArray& body) {
    fetch.in_transaction([&] {
        TNY_chat_packet_fields f;
        if (!split_chat_packet(ns_peer_packet(SB_CHAT_USER_CHANGE, body), f) ||
            f.room_key.isEmpty())
            return false;
        const QString who = login.toLower();
        const auto member = [&](const QString& id) {
            return !fetch
                        .value(QStringLiteral("SELECT user_id FROM members WHERE room_key = ?1 AND"
                                              " user_id = ?2"),
                               {f.room_key, id})
                        .isEmpty();
        };
        if (who.isEmpty() || f.send_id.toLower() != who || !member(who)) return false;
        // "<member names>\r<ids>": the people invited or the one taken out.
        const QStringList named = f.content.section(u'\r', 1).split(u'|', Qt::SkipEmptyParts);
        const QString remove =
            QStringLiteral("DELETE FROM members WHERE room_key = ?1 AND user_id = ?2");
        if (f.chat_cmd == kInvite) {
            for (const QString& id : named)
                if (org.person(id) && !member(id))
                    fetch.execute(QStringLiteral("INSERT INTO members VALUES(?1, ?2)"),
                                  {f.room_key, id});
        } else if (f.chat_cmd == kLeave || (f.chat_cmd == kTakeOut && named.size() == 1)) {
            const QString gone = f.chat_cmd == kLeave ? who : named.front();
            fetch.execute(remove, {f.room_key, gone});
            fetch.execute(QStringLiteral("DELETE FROM line_unread WHERE room_key = ?1 AND user_id"
                                         " = ?2"),
                          {f.room_key, gone});
        } else {
            return false;
        }
        QStringList ids;
        for (const QStringList& row :
             fetch.rows(QStringLiteral("SELECT user_id FROM members WHERE room_key = ?1 ORDER BY"
                                       " user_id"),
                        {f.room_key}))
            ids << row.value(0);
        fetch.execute(
            QStringLiteral("UPDATE rooms SET chat_entry_ids = ?2, chat_entry_names = ?3"
                           " WHERE room_key = ?1"),
            {f.room_key, ids.isEmpty() ? QString() : ids.join(u'|') + u'|', org.names_of(ids)});
        return true;
    });
}

QStringList demo_line_unread_members(TFetchPeer& fetch, const QByteArray& body,
                                     const QString& key) {
    TNY_chat_packet_fields f;
    if (key.isEmpty() || !split_chat_packet(ns_peer_packet(SB_CHAT_DATA, body), f)) return {};
    QStringList out;
    for (const QStringList& row :
         fetch.rows(QStringLiteral("SELECT user_id FROM line_unread WHERE room_key = ?1 AND"
                                   " line_key = ?2"),
                    {f.room_key, key}))
        out << row.value(0);
    return out;
}

QString demo_record_sender(const QByteArray& body) {
    TNY_chat_packet_fields f;
    return split_chat_packet(ns_peer_packet(SB_CHAT_DATA, body), f) ? f.send_id : QString();
}

QByteArray answer_line_unread_members(TFetchPeer& fetch, const QByteArray& record) {
    constexpr int kSize = 272, kRoomAt = 8, kLineAt = 137, kKeyBytes = 128, kLengthAt = 268;
    QByteArray answer = record.left(kSize).leftJustified(kSize, '\0');
    const auto slot = [&](int at) {
        const QByteArray bytes = record.mid(at, kKeyBytes);
        return QString::fromUtf8(
            bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    };
    QStringList ids;
    for (const QStringList& row : fetch.rows(
             QStringLiteral("SELECT user_id FROM line_unread WHERE room_key = ?1 AND line_key IN"
                            " (SELECT ?2 UNION SELECT line_key FROM lines WHERE room_key = ?1 AND"
                            " sent_key = ?2) ORDER BY user_id"),
             {slot(kRoomAt), slot(kLineAt)}))
        ids << row.value(0);
    const QByteArray text = ids.join(u'|').toUtf8();
    qToLittleEndian<qint32>(qint32(text.size()), answer.data() + kLengthAt);
    return answer + text;
}

int demo_unread_lines(TFetchPeer& fetch, const QString& room, const QString& user) {
    return fetch
        .value(QStringLiteral("SELECT COUNT(*) FROM line_unread WHERE room_key = ?1 AND user_id ="
                              " ?2"),
               {room, user})
        .toInt();
}

bool keep_line_recall(TFetchPeer& fetch, const QString& login, const QByteArray& body) {
    TNY_chat_packet_fields f;
    if (login.isEmpty() || !split_chat_packet(ns_peer_packet(SB_CHAT_DATA, body), f) ||
        f.chat_cmd != kLineRecall || f.room_key.isEmpty() || f.line_key.isEmpty() ||
        f.send_id.toLower() != login.toLower())
        return false;
    // Only the line's own sender recalls it; the history then gives it as a recalled line.
    return fetch.execute(QStringLiteral("UPDATE lines SET chat_type = 'D' WHERE room_key = ?1 AND"
                                        " (line_key = ?2 OR sent_key = ?2) AND chat_send_id = ?3"),
                         {f.room_key, f.line_key, f.send_id}) > 0;
}

QByteArray keep_read_receipt(TFetchPeer& fetch, const QByteArray& body) {
    return fetch.in_transaction([&]() -> QByteArray {
        const QByteArray packet = ns_peer_packet(SB_CHAT_DATA, body);
        TNY_chat_packet_fields f;
        if (!split_chat_packet(packet, f) || f.room_key.isEmpty() || f.chat_cmd != kReadReceipt)
            return {};
        const QStringList read = keep_receipt(fetch, packet, f);
        if (f.line_key != kAllUnread || read.isEmpty()) return {};
        // A lone key stands for the lines up to it: the one line it read may be another.
        TNY_info_chat_record r;
        if (read.size() == 1 && recieved_splite_chat_record(packet, r) &&
            r.chat_data_desc.split(u'|', Qt::SkipEmptyParts) == read)
            return {};
        // The members learn every line read now, enciphered as the reader's list was.
        const QString scheme = f.encrypt_key.section(u'|', 0, 0);
        const TNY_chat_cipher cipher =
            scheme.isEmpty() ? TNY_chat_cipher{}
                             : encipher_chat_content(scheme, read.join(u'|'), chat_session_key(),
                                                     config()->Env_encrypt_Key);
        f.encrypt_key = cipher.header;
        f.content = scheme.isEmpty() ? read.join(u'|') : cipher.content;
        if (!scheme.isEmpty() && f.content.isEmpty()) return {};
        return make_chat_packet(f).mid(8);
    });
}

void keep_memo_of_record(TFetchPeer& fetch, const QByteArray& body) {
    return fetch.in_transaction([&] {
        TNY_memo_packet_fields f;
        if (!split_memo_packet(ns_peer_packet(NS_SEND_MSG, body), f) || f.msg_key.isEmpty()) return;
        const QStringList to = ns_peer_memo_recipients(body);
        if (to.isEmpty()) return;
        const QString content =
            decrypt_by_scheme(f.encrypt_key, config()->Env_session_key, f.content);
        // A memo that carries a survey says so in its options.
        const bool survey = QJsonDocument::fromJson(f.option.toUtf8())
                                .object()
                                .value(QStringLiteral("useSurveyOpt"))
                                .toString() == u"1";
        const int kept = fetch.execute(
            QStringLiteral(
                "INSERT INTO memos SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '', ?9, ?10, ?11,"
                " ?12 WHERE NOT EXISTS (SELECT 1 FROM memos WHERE msg_key = ?1)"),
            {f.msg_key, f.msg_gubun.isEmpty() ? QStringLiteral("COMMON") : f.msg_gubun, f.subject,
             f.send_id, f.send_name, f.send_date, to.join(u'|') + u'|', f.recvnames, f.res_date,
             content, f.file_list, survey ? QStringLiteral("1") : QStringLiteral("0")});
        if (kept <= 0) return;
        for (const QString& id : to)
            fetch.execute(QStringLiteral("INSERT INTO memo_to VALUES(?1, ?2)"), {f.msg_key, id});
    });
}

bool memo_of_login(const QString& login, const QByteArray& body) {
    TNY_memo_packet_fields f;
    return !login.isEmpty() && split_memo_packet(ns_peer_packet(NS_SEND_MSG, body), f) &&
           f.send_id.trimmed().compare(login, Qt::CaseInsensitive) == 0;
}

QString memo_key_of(std::int32_t command, const QByteArray& body) {
    TNY_memo_packet_fields f;
    return split_memo_packet(ns_peer_packet(command, body), f) ? f.msg_key.trimmed() : QString();
}

QString memo_sender(TFetchPeer& fetch, const QString& key) {
    return fetch.value(QStringLiteral("SELECT msg_send_id FROM memos WHERE msg_key = ?1"), {key});
}

void drop_memo(TFetchPeer& fetch, const QString& key) {
    fetch.in_transaction([&] {
        fetch.execute(QStringLiteral("DELETE FROM memo_to WHERE msg_key = ?1"), {key});
        fetch.execute(QStringLiteral("DELETE FROM memos WHERE msg_key = ?1"), {key});
    });
}

qint64 memo_wait_ms(const QByteArray& body) {
    TNY_memo_packet_fields f;
    if (!split_memo_packet(ns_peer_packet(NS_SEND_MSG, body), f) || f.res_date.trimmed().isEmpty())
        return 0;
    const QDateTime read =
        QDateTime::fromString(f.res_date.trimmed(), QStringLiteral("yyyyMMddHHmmss"));
    if (!read.isValid()) return 0;
    const QDateTime due(read.date(), read.time(), Qt::UTC);
    return std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(due));
}

bool keep_memo_read(TFetchPeer& fetch, const QString& user, const QByteArray& body) {
    TNY_memo_confirm_fields f;
    // A connection confirms for its own login only, and only a memo sent to that user.
    if (user.isEmpty() || !read_memo_confirm_record(ns_peer_packet(NS_CONFIRM_MSG, body), f) ||
        f.msg_key.isEmpty() || f.reader_id != user)
        return false;
    if (fetch.value(QStringLiteral("SELECT COUNT(*) FROM memo_to WHERE msg_key = ?1 AND"
                                   " user_id = ?2"),
                    {f.msg_key, user})
            .toInt() == 0)
        return false;
    fetch.execute(QStringLiteral("INSERT INTO memo_reads SELECT ?1, ?2, ?3 WHERE NOT EXISTS"
                                 " (SELECT 1 FROM memo_reads WHERE msg_key = ?1 AND user_id = ?2)"),
                  {f.msg_key, user, f.stamp});
    return true;
}

QByteArray answer_line_key(TFetchPeer& fetch, const QByteArray& body) {
    return fetch.in_transaction([&] {
        QByteArray answer(260, '\0');
        answer.replace(0, 128, body.left(128));
        const QString room = QString::fromUtf8(body.left(128)).section(QChar(0), 0, 0);
        const QString top = fetch.value(kRoomsHighestKey, {room});
        const qulonglong key =
            std::max(unique_key_text(false).toULongLong(), top.toULongLong() + 1);
        // The key at 137 of the packet, 8 of it being the head.
        answer.replace(137 - 8, 16, QString::number(key).toLatin1());
        return answer;
    });
}

QByteArray answer_reaction(TFetchPeer& fetch, const QString& user, const QByteArray& body,
                           QStringList* others) {
    return fetch.in_transaction([&]() -> QByteArray {
        // The fields of the packet less its 8-byte head.
        const auto text = [&body](int at, int size) {
            return QString::fromUtf8(body.mid(at - 8, size)).section(QChar(0), 0, 0);
        };
        const QString room = text(8, 128), line = text(136, 128), reaction = text(324, 8),
                      action = text(352, 8);
        if (room.isEmpty() || line.isEmpty() || user.isEmpty() || text(264, 60) != user) return {};
        QStringList members;
        for (const QStringList& row :
             fetch.rows(QStringLiteral("SELECT user_id FROM members WHERE room_key = ?1 UNION"
                                       " SELECT user_id FROM open_members WHERE room_key = ?1"),
                        {room}))
            members << row.value(0);
        if (!members.contains(user)) return {};
        fetch.execute(QStringLiteral("DELETE FROM likes WHERE room_key = ?1 AND line_key = ?2 AND"
                                     " user_id = ?3"),
                      {room, line, user});
        if (action != u"DEL" && !reaction.isEmpty())
            fetch.execute(QStringLiteral("INSERT INTO likes VALUES(?1, ?2, ?3, ?4)"),
                          {room, line, user, reaction});
        QStringList items;
        for (const QStringList& row : fetch.rows(
                 QStringLiteral("SELECT like_type, COUNT(*) FROM likes WHERE room_key = ?1 AND"
                                " line_key = ?2 GROUP BY like_type ORDER BY MIN(rowid)"),
                 {room, line}))
            if (row.size() == 2) items << row[0] + u'=' + row[1];
        const QByteArray summary = items.join(u'|').toUtf8();
        if (others) {
            members.removeAll(user);
            *others = members;
        }
        QByteArray answer = body.left(360 - 8);
        answer.resize(360 - 8, '\0');
        for (const std::int32_t v : {std::int32_t(0), std::int32_t(summary.size())})
            for (int i = 0; i < 4; ++i) answer.append(char((quint32(v) >> (8 * i)) & 0xFF));
        return answer + summary;
    });
}

QByteArray answer_pin_list(TFetchPeer& fetch, const QByteArray& body) {
    QByteArray text = body;
    if (const qsizetype end = text.indexOf('\0'); end >= 0) text.truncate(end);
    const QJsonObject asked = QJsonDocument::fromJson(text.trimmed()).object();
    if (asked.isEmpty() || !asked.value(QStringLiteral("room_keys")).isString()) return {};
    const QString user = asked.value(QStringLiteral("user_id")).toString();
    const QString kind = asked.value(QStringLiteral("chat_gubun")).toString();
    const QString keys = asked.value(QStringLiteral("room_keys")).toString();
    fetch.execute(QStringLiteral("DELETE FROM pins WHERE user_id = ?1 AND chat_gubun = ?2"),
                  {user, kind});
    int order = 0;
    for (const QString& key : keys.split(u'|', Qt::SkipEmptyParts))
        fetch.execute(QStringLiteral("INSERT OR REPLACE INTO pins VALUES(?1, ?2, ?3, ?4)"),
                      {user, kind, key, QString::number(++order)});
    const QJsonObject answer{{"result", "100"}, {"chat_gubun", kind}, {"room_keys", keys}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray answer_summary_line_key(TFetchPeer& fetch, const QByteArray& text) {
    const QString room =
        QJsonDocument::fromJson(text).object().value(QStringLiteral("room_key")).toString();
    QString key = room.isEmpty()
                      ? QString()
                      : fetch.value(QStringLiteral("SELECT line_key FROM (SELECT line_key, rowid"
                                                   " AS r FROM lines WHERE room_key = ?1 ORDER BY"
                                                   " rowid DESC LIMIT 30) ORDER BY r LIMIT 1"),
                                    {room});
    if (key.isEmpty()) key = QStringLiteral("NO_LINEKEY");
    return QJsonDocument(QJsonObject{{"result", "100"}, {"search_linekey", key}})
        .toJson(QJsonDocument::Compact);
}

namespace {

// The value of a literal the statement compares a column with ("a.room_key = 'x'"); the
// statement's doubled quotes undone. Empty when the comparison is not there.
QString literal_after(const QString& sql, const QString& column_and_operator) {
    // Blanks in the given text stand for any run of blanks (statements align their columns).
    QString pattern = QRegularExpression::escape(column_and_operator);
    pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s*"));
    const QRegularExpression re(pattern + QStringLiteral("\\s*E?'((?:[^']|'')*)'"));
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                        : QString();
}

QByteArray xml_text(const QString& text) {
    QString t = text;
    t.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    t.replace(u'>', QStringLiteral("&gt;"));
    return t.toUtf8();
}

// The unread counts of the room's newest lines before the line of a key ("a.line_key <"),
// newest first: the key above a first page is held by no line and stands above them all.
// The rows as the query server's answer: one element a column, named as listed, then tail.
QByteArray rows_xml(const std::vector<QStringList>& rows, const char* const* columns, size_t count,
                    const QByteArray& tail) {
    QByteArray body = "<rows>";
    for (const QStringList& row : rows) {
        body += "<row>";
        for (int i = 0; i < row.size() && i < int(count); ++i)
            body += QByteArray("<") + columns[i] + ">" + xml_text(row[i]) + "</" + columns[i] + ">";
        body += tail + "</row>";
    }
    return body + "</rows>";
}

QByteArray answer_unread_counts(TFetchPeer& fetch, const QString& sql, const QString& room,
                                const QString& user, const QString& limit) {
    const QString before = literal_after(sql, QStringLiteral("a.line_key <"));
    if (before.isEmpty()) return "<rows></rows>";
    const std::vector<QStringList> rows = fetch.rows(
        QStringLiteral(
            "SELECT l.room_key, l.line_key, l.line_num_date, l.unread_count FROM lines l WHERE"
            " +l.room_key = ?1 AND l.rowid < COALESCE((SELECT MIN(k) FROM (SELECT rowid AS k"
            " FROM lines WHERE room_key = ?1 AND line_key = ?2 UNION ALL SELECT rowid FROM lines"
            " WHERE room_key = ?1 AND sent_key = ?2)), 9223372036854775807) AND EXISTS (SELECT 1"
            " FROM members m WHERE m.room_key = l.room_key AND m.user_id = ?3) ORDER BY l.rowid"
            " DESC LIMIT CAST(?4 AS INTEGER)"),
        {room, before, user, limit});
    static const char* const kColumns[] = {"room_key", "line_key", "line_num_date", "unread_count"};
    return rows_xml(rows, kColumns, std::size(kColumns), {});
}

}  // namespace

QByteArray answer_room_sql(TFetchPeer& fetch, const TFetchPeerRequest& request) {
    const QByteArray none = "<rows></rows>";
    const QString sql = QString::fromUtf8(request.body);
    if (sql.contains(QStringLiteral("FROM tbl_msg_read"))) {
        // The readers of a memo, to its sender only: the asking user, not one the text names.
        const std::vector<QStringList> rows = fetch.rows(
            QStringLiteral("SELECT r.user_id, r.read_date FROM memo_reads r JOIN memos m ON"
                           " m.msg_key = r.msg_key WHERE r.msg_key = ?1 AND m.msg_send_id = ?2"
                           " ORDER BY r.rowid"),
            {literal_after(sql, QStringLiteral("msg_key =")), QString::fromUtf8(request.user_id)});
        static const char* const kColumns[] = {"msg_recv_id", "msg_read_date"};
        return rows_xml(rows, kColumns, std::size(kColumns), {});
    }
    if (!sql.contains(QStringLiteral("FROM tbl_chat_recv"))) return none;
    const QString user = literal_after(sql, QStringLiteral("a.chat_user_id ="));
    const QString room = literal_after(sql, QStringLiteral("a.room_key ="));
    const QString after = literal_after(sql, QStringLiteral("a.line_key >"));
    static const QRegularExpression limit(QStringLiteral("(?:LIMIT|<=)\\s*(\\d+)"));
    const QRegularExpressionMatch rows_match = limit.match(sql);
    if (user.isEmpty() || room.isEmpty() || !rows_match.hasMatch()) return none;
    if (after.isEmpty())
        return answer_unread_counts(fetch, sql, room, user, rows_match.captured(1));
    // Keys are made by each client, so "after the key" is after that line in the order the
    // lines came in; a key the server does not hold gives nothing. A line is unread for the
    // user until a receipt of theirs names it (their own lines never).
    const std::vector<QStringList> rows = fetch.rows(
        QStringLiteral(
            "SELECT l.room_key, CASE WHEN l.chat_send_id <> ?3 AND NOT EXISTS (SELECT 1 FROM"
            " line_readers r WHERE r.room_key = l.room_key AND r.user_id = ?3 AND (r.line_key ="
            " l.line_key OR r.line_key = l.sent_key)) THEN '1' ELSE '0' END, l.unread_count,"
            " l.line_key, l.rowid, l.line_num_date, l.chat_send_id, l.chat_send_name,"
            " l.chat_send_date, l.chat_type, l.chat_font_name, l.chat_font_size,"
            " l.chat_font_color, l.chat_font_style, l.chat_contents FROM lines l WHERE"
            " +l.room_key = ?1 AND l.rowid > (SELECT MIN(k) FROM (SELECT rowid AS k FROM lines"
            " WHERE room_key = ?1 AND line_key = ?2 UNION ALL SELECT rowid FROM lines WHERE"
            " room_key = ?1 AND sent_key = ?2)) AND EXISTS (SELECT 1 FROM members m"
            " WHERE m.room_key = l.room_key AND m.user_id = ?3) ORDER BY l.rowid LIMIT CAST(?4 AS"
            " INTEGER)"),
        {room, after, user, rows_match.captured(1)});
    static const char* const kColumns[] = {
        "room_key",       "read_count",     "unread_count",    "line_key",        "line_number",
        "line_num_date",  "chat_send_id",   "chat_send_name",  "chat_send_date",  "chat_type",
        "chat_font_name", "chat_font_size", "chat_font_color", "chat_font_style", "chat_contents"};
    return rows_xml(rows, kColumns, std::size(kColumns),
                    "<chat_entry_ids></chat_entry_ids><chat_entry_names></chat_entry_names>"
                    "<chat_encrypt_key></chat_encrypt_key>");
}
