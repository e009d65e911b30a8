// The rooms and lines the local servers keep of what the NS carries, read back through the
// client's own queries: a room by key, a history page below a key, unread counts that the read
// receipts lowered.
#include "demo_rooms.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "demo_answers.h"
#include "demo_org.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_jobs.h"
#include "fetch/fetch_write_jobs.h"
#include "fetch/memo_list_requests.h"
#include "fetch/read_status_requests.h"
#include "net/rest_auth.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_records.h"
#include "peers/fetch_peer.h"
#include "peers/http_peer.h"

namespace {

constexpr char kRoom[] = "ROOM_PAIR";

class DemoRooms : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
        TFetchPeerOptions o = demo_fetch_options(org, 0);
        add_room_queries(o);
        add_demo_lines(org, o);
        // Statements sent as SQL text, as the local servers answer them (the peer is there
        // before the first request).
        o.sql_answer = [this](const TFetchPeerRequest& r) {
            return peer ? answer_room_sql(*peer, r) : QByteArray("<rows></rows>");
        };
        peer = std::make_unique<TFetchPeer>(o);
        saved = *config();
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = peer->port();
        });
        install_chat_collect_requests();
        install_chat_history_requests();
        install_fetch_write_jobs();
        set_own_user_id("demo1");
        set_login_digest(get_sha256_text("demo1", 1, true));
    }
    void TearDown() override {
        set_login_digest({});
        set_own_user_id({});
        update_config([&](TNY_dadi_config& c) { c = saved; });
    }
    // A record of the pair room as a client sends it.
    static QByteArray record(int chat_cmd, const QString& sender, const QString& line_key,
                             const QString& text, const QString& date = "20261227130000",
                             const QString& option = {}) {
        TNY_chat_packet_fields f;
        f.chat_cmd = chat_cmd;
        f.room_key = kRoom;
        f.room_type = 1;
        f.line_key = line_key;
        f.unread_count = 1;
        f.send_date = date;
        f.send_id = f.send_name = sender;
        f.chat_key = QStringLiteral("%1|demo1|demo3").arg(kRoom);
        f.content = text;
        f.destination = "demo1|demo3\rAda Demo|Cleo Demo";
        f.option = option.isEmpty() ? make_chat_option_json({}, {}, {}, {}, {}, {}) : option;
        return make_chat_packet(f).mid(8);
    }
    void keep(int chat_cmd, const QString& sender, const QString& key, const QString& text) {
        keep_room_of_record(*peer, SB_CHAT_DATA, record(chat_cmd, sender, key, text));
    }
    // The rows of a fetch command for a user (demo1 unless named).
    std::vector<std::map<QString, QString>> rows(int command, const QStringList& params,
                                                 const QString& user = QStringLiteral("demo1")) {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        TNY_fetch_packet_object f(nullptr, o);
        f.command = command;
        f.set_user_id(user);
        f.sqlParams = params;
        std::vector<std::map<QString, QString>> out;
        EXPECT_TRUE(f.Execute()) << command;
        for (int i = 0; i < f.sqlResult.Count(); ++i) {
            const TNY_dadi_fetch_fields& r = *f.sqlResult.GetFields(i);
            std::map<QString, QString> row;
            for (const char* name :
                 {"room_key", "line_key", "chat_data", "chat_send_id", "chat_type", "room_type",
                  "chat_gubun", "send_device", "msg_recv_id", "msg_read_date", "my_room_title",
                  "chat_like", "my_like", "threadKey"})
                row[name] = r.FieldString(QLatin1String(name));
            row["unread_count"] = QString::number(r.FieldInteger(QStringLiteral("unread_count")));
            row["room_new_count"] =
                QString::number(r.FieldInteger(QStringLiteral("room_new_count")));
            row["read_count"] = QString::number(r.FieldInteger(QStringLiteral("read_count")));
            out.push_back(row);
        }
        return out;
    }

    TDemoOrg org;
    std::unique_ptr<TFetchPeer> peer;
    TNY_dadi_config saved;
};

TEST_F(DemoRooms, TheLinesOfARoomComeBackAsItsHistoryWithTheReadersCounted) {
    EXPECT_TRUE(rows(25820, {kRoom}).empty());  // nobody wrote in it yet
    keep(15004, "demo1", {}, {});               // typing is no line
    // A line the server is to key gets a key of the server's and keeps its place.
    keep(15030, "demo1", "NO_LINE_KEY_demo120261227130000001", "first line");
    keep(0, "demo3", "1766840000000002", "second line");
    keep(15031, "demo3", "NO_LINE_KEY_demo120261227130000001", {});
    keep(15031, "demo3", "NO_LINE_KEY_demo120261227130000001", {});  // a reader counts once
    keep(15031, "demo1", "1766840000000002", {});

    const auto room = rows(25820, {kRoom});
    ASSERT_EQ(room.size(), 1u);
    EXPECT_EQ(room[0].at("room_key"), kRoom);

    // The first page below the top key, newest first; the next page below the older line.
    const auto page = rows(25815, {"9999999999999999", kRoom});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].at("chat_data"), "second line");
    EXPECT_EQ(page[0].at("chat_send_id"), "demo3");
    EXPECT_EQ(page[1].at("chat_data"), "first line");
    // Its key tells when the server took it, as the period of a transcript is asked.
    const qint64 taken = page[1].at("line_key").left(10).toLongLong();
    EXPECT_EQ(page[1].at("line_key").size(), 16);
    EXPECT_LE(std::abs(taken - QDateTime::currentSecsSinceEpoch()), 5);
    EXPECT_EQ(page[0].at("unread_count"), "0");
    EXPECT_EQ(page[1].at("unread_count"), "0");
    EXPECT_EQ(rows(25815, {page[0].at("line_key"), kRoom}).size(), 1u);
}

// A member change sent as a line (an invite, a leave, a removal) is kept in the room's history
// under its kind, for the members who open the room later; it counts as nobody's unread line.
TEST_F(DemoRooms, MemberChangesAreKeptAsLinesOfTheHistory) {
    keep(0, "demo3", "1766840000000001", "hello");
    keep(15001, "demo1", "1766840000000002", "Ada Demo, Cleo Demo\rtbecker|");
    keep(15002, "demo3", "1766840000000003", "Ada Demo, Cleo Demo\rdemo3");
    keep(15041, "demo1", "1766840000000004", "Ada Demo\rtbecker");
    const auto page = rows(25815, {"9999999999999999", kRoom});
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0].at("chat_type"), "FO");
    EXPECT_EQ(page[1].at("chat_type"), "O");
    EXPECT_EQ(page[2].at("chat_type"), "I");
    EXPECT_EQ(page[2].at("chat_data"), "Ada Demo, Cleo Demo\rtbecker|");
    EXPECT_EQ(page[2].at("read_count"), "0");
    EXPECT_EQ(page[3].at("chat_data"), "hello");
}

// A history page tells the asking user which of the others' lines he has not read (read count
// 1), as the room sync does: a window that opens on lines that came while it was closed reads
// them. Lines everyone read (the demo's own) and one's own lines count as read.
TEST_F(DemoRooms, AHistoryPageTellsTheAskingUserWhichOfTheOthersLinesHeHasNotRead) {
    keep(0, "demo3", "1766840000000001", "read by receipt");
    keep(15030, "demo3", "NO_LINE_KEY_demo320261227130000001", "read under the sender's key");
    keep(0, "demo3", "1766840000000003", "not read");
    keep(0, "demo1", "1766840000000004", "demo1's own");
    keep(15031, "demo1", "1766840000000001", {});
    keep(15031, "demo1", "NO_LINE_KEY_demo320261227130000001", {});
    const auto read_counts = [&](const QString& user) {
        std::map<QString, QString> out;
        for (const auto& row : rows(25815, {"9999999999999999", kRoom}, user))
            out[row.at("chat_data")] = row.at("read_count");
        return out;
    };
    const std::map<QString, QString> demo1{{"read by receipt", "0"},
                                           {"read under the sender's key", "0"},
                                           {"not read", "1"},
                                           {"demo1's own", "0"}};
    EXPECT_EQ(read_counts("demo1"), demo1);
    const std::map<QString, QString> demo3{{"read by receipt", "0"},
                                           {"read under the sender's key", "0"},
                                           {"not read", "0"},
                                           {"demo1's own", "1"}};
    EXPECT_EQ(read_counts("demo3"), demo3);
    for (const auto& row : rows(25815, {"9999999999999999", "ROOM_DEMO_SITE"}))
        EXPECT_EQ(row.at("read_count"), "0") << row.at("line_key").toStdString();
}

// A member's unread lines are the others' lines that no receipt of his named (a member change
// is nobody's): the room list and the totals count them, whoever is logged in, and his receipts
// take them off, by the server's key or the sender's.
TEST_F(DemoRooms, AMembersUnreadCountIsTheOthersLinesHisReceiptsDidNotName) {
    keep(0, "demo3", "1766840000000001", "one");
    keep(15030, "demo3", "NO_LINE_KEY_demo320261227130000001", "two");
    keep(0, "demo1", "1766840000000003", "own");
    keep(15001, "demo3", "1766840000000004", "Ada Demo, Cleo Demo\rtbecker|");
    // The room as demo1's list reads it.
    const auto listed = [&] {
        const auto room = rows(25820, {kRoom});
        return room.size() == 1 ? room[0].at("room_new_count") : QStringLiteral("no room");
    };
    EXPECT_EQ(demo_unread_lines(*peer, kRoom, "demo1"), 2);
    // The login's totals count them among the chat lines (at 64 of the packet).
    const auto chat_total = [&](const QString& user) {
        return qFromLittleEndian<qint32>(demo_unread_totals(*peer, user).constData() + 64 - 8);
    };
    EXPECT_EQ(chat_total("demo1"), 2);
    EXPECT_EQ(listed(), "2");
    EXPECT_EQ(demo_unread_lines(*peer, kRoom, "demo3"), 1);
    keep(15031, "demo1", "NO_LINE_KEY_demo320261227130000001", {});
    EXPECT_EQ(demo_unread_lines(*peer, kRoom, "demo1"), 1);
    keep(15031, "demo1", "1766840000000001", {});
    EXPECT_EQ(demo_unread_lines(*peer, kRoom, "demo1"), 0);
    EXPECT_EQ(listed(), "0");
    EXPECT_EQ(chat_total("demo1"), 0);
    EXPECT_EQ(demo_unread_lines(*peer, kRoom, "demo3"), 1);
}

// The site room's files came from Ben's phone: the history says so, and each file's import
// goes from its request (the import page opened) to its withdrawal and may be asked for again.
TEST_F(DemoRooms, TheSiteRoomsMobileFilesCarryTheirDeviceAndTheirImportGoesByItsPages) {
    const auto page = rows(25815, {"9999999999999999", "ROOM_DEMO_SITE"});
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0].at("line_key"), "1796116620000203");
    EXPECT_EQ(page[0].at("chat_type"), "R");
    EXPECT_TRUE(page[0].at("chat_data").startsWith("meter_readings.xlsx|"));
    for (const auto& row : page) EXPECT_EQ(row.at("send_device"), "M");
    EXPECT_EQ(rows(25815, {"9999999999999999", kRoom}).size(), 0u);

    const auto state = [&](const char* line_key) {
        const QByteArray asked =
            QJsonDocument(QJsonObject{{"user_id", "demo1"},
                                      {"approval_key", QStringLiteral("ROOM_DEMO_SITE|") +
                                                           QLatin1String(line_key)}})
                .toJson(QJsonDocument::Compact);
        const QJsonObject o = QJsonDocument::fromJson(answer_import_check(*peer, asked)).object();
        if (o.value("file_bring_flag").toString() != "T") return QString();
        const QJsonObject file = o.value("file_info_arr").toArray().at(0).toObject();
        EXPECT_EQ(file.value("bring_state").toString(), "4");
        return o.value("file_approval_state").toString() + u':' +
               file.value("bring_file_name").toString();
    };
    EXPECT_EQ(state("1796116560000202"), "upload:site_plan.pdf");
    EXPECT_EQ(state("1796116620000203"), "proceeding:meter_readings.xlsx");
    EXPECT_EQ(state("1796116500000201"), QString());  // a text line has no import

    const auto web = [&](const QByteArray& method, const QByteArray& target,
                         const QByteArray& body = {}) {
        THttpPeerRequest r;
        r.method = method;
        r.target = target;
        r.body = body;
        THttpPeerReply reply;
        return answer_import_page(*peer, r, reply) ? reply.body : QByteArray("not answered");
    };
    const QByteArray withdraw_plan =
        R"({"userId":"demo1","roomkey":"ROOM_DEMO_SITE%7C1796116560000202"})";
    EXPECT_EQ(web("POST", "/nyweb/file/importing_cancel", withdraw_plan), "FAIL");  // not asked
    EXPECT_TRUE(web("GET",
                    "/nyweb/file/importing?sendID=demo1&roomKey=ROOM_DEMO_SITE%7C1796116560000202"
                    "&lang=english")
                    .contains("waits for its approval"));
    EXPECT_EQ(state("1796116560000202"), "proceeding:site_plan.pdf");
    EXPECT_EQ(web("POST", "/nyweb/file/importing_cancel", withdraw_plan), "SUCCESS");
    EXPECT_EQ(state("1796116560000202"), "upload:site_plan.pdf");
    EXPECT_EQ(web("GET", "/notice/board.do"), "not answered");
}

// The sender's answer with the line's key was lost with the link, so the client sends the line
// again: it is kept once, under the key it got first, and not carried to the members again.
TEST_F(DemoRooms, ALineSentAgainAfterItsAnswerWasLostIsKeptOnceUnderItsFirstKey) {
    const QByteArray line = record(0, "demo1", "NO_LINE_KEY_demo120261227130000001", "once");
    const TNsPeerOptions::TKept first = keep_room_of_record(*peer, SB_CHAT_DATA, line);
    ASSERT_EQ(first.key.size(), 16);
    EXPECT_FALSE(first.before);
    // Sent again an hour later: the room's last line is the one it was.
    const TNsPeerOptions::TKept again = keep_room_of_record(
        *peer, SB_CHAT_DATA,
        record(0, "demo1", "NO_LINE_KEY_demo120261227130000001", "once", "20261227140000"));
    EXPECT_EQ(again.key, first.key);
    EXPECT_TRUE(again.before);
    EXPECT_EQ(peer->value("SELECT line_num_date FROM rooms WHERE room_key = ?1", {kRoom}),
              "20261227130000");
    // Another sender's line under the same client key is a line of its own.
    const TNsPeerOptions::TKept other = keep_room_of_record(
        *peer, SB_CHAT_DATA, record(0, "demo3", "NO_LINE_KEY_demo120261227130000001", "mine"));
    EXPECT_FALSE(other.before);
    EXPECT_NE(other.key, first.key);
    // A second line sent in the same millisecond has the same key and is a line of its own.
    const TNsPeerOptions::TKept next = keep_room_of_record(
        *peer, SB_CHAT_DATA, record(0, "demo1", "NO_LINE_KEY_demo120261227130000001", "twice"));
    EXPECT_FALSE(next.before);
    EXPECT_NE(next.key, first.key);
    const auto page = rows(25815, {"9999999999999999", kRoom});
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[2].at("chat_data"), "once");
}

// A reply names its thread in the room's history too: the room window offers the thread of a
// reply it read back from the server.
TEST_F(DemoRooms, AReplyKeepsItsThreadInTheRoomsHistory) {
    keep(0, "demo3", "1766840000000001", "the plan is up");
    keep_room_of_record(*peer, SB_CHAT_DATA,
                        record(15784, "demo1", "1766840000000002", "looks good", "20261227130100",
                               R"({"threadKey":"1766840000000001"})"));
    std::map<QString, QString> threads;
    for (const auto& row : rows(25815, {"9999999999999999", kRoom}))
        threads[row.at("line_key")] = row.at("threadKey");
    const std::map<QString, QString> expected{{"1766840000000001", ""},
                                              {"1766840000000002", "1766840000000001"}};
    EXPECT_EQ(threads, expected);
}

// A reaction as a client sends it (4770 without its 8-byte head).
QByteArray reaction_body(const QString& room, const QString& line, const QString& user,
                         const QString& reaction, const QString& action) {
    QByteArray body(360, '\0');
    for (const auto& [at, text] : {std::pair{8, room}, std::pair{136, line}, std::pair{264, user},
                                   std::pair{324, reaction}, std::pair{352, action}})
        body.replace(at - 8, text.toUtf8().size(), text.toUtf8());
    return body;
}

// A reaction is kept for the line's history (every member's page counts it, the reacting
// member's names his own) and goes to the room's other members; a reaction in another's name
// or of a non-member is kept nowhere.
TEST_F(DemoRooms, AReactionIsCountedInTheLinesHistoryAndHeardByTheOtherMembers) {
    keep(0, "demo3", "1766840000000001", "lunch at noon?");
    QStringList others;
    EXPECT_FALSE(answer_reaction(*peer, "demo1",
                                 reaction_body(kRoom, "1766840000000001", "demo1", "love", "SAVE"),
                                 &others)
                     .isEmpty());
    EXPECT_EQ(others, QStringList{"demo3"});
    (void)answer_reaction(*peer, "demo3",
                          reaction_body(kRoom, "1766840000000001", "demo3", "like", "SAVE"));
    const auto reactions = [&](const QString& user) {
        const auto page = rows(25815, {"9999999999999999", kRoom}, user);
        return page.empty() ? QStringList{}
                            : QStringList{page[0].at("chat_like"), page[0].at("my_like")};
    };
    EXPECT_EQ(reactions("demo1"), (QStringList{"love=1|like=1", "love"}));
    EXPECT_EQ(reactions("demo3"), (QStringList{"love=1|like=1", "like"}));

    // In another's name, and by someone outside the room: nothing changes.
    EXPECT_TRUE(answer_reaction(*peer, "demo1",
                                reaction_body(kRoom, "1766840000000001", "demo3", "sad", "SAVE"))
                    .isEmpty());
    EXPECT_TRUE(answer_reaction(*peer, "tbecker",
                                reaction_body(kRoom, "1766840000000001", "tbecker", "sad", "SAVE"))
                    .isEmpty());
    (void)answer_reaction(*peer, "demo1",
                          reaction_body(kRoom, "1766840000000001", "demo1", "love", "DEL"));
    EXPECT_EQ(reactions("demo1"), (QStringList{"like=1", ""}));
    EXPECT_EQ(reactions("demo3"), (QStringList{"like=1", "like"}));

    // The demo's own: two likes on Cleo's morning line of the team room.
    QStringList morning;
    for (const auto& row : rows(25815, {"9999999999999999", "ROOM_DEMO_TEAM"}, "demo3"))
        if (row.at("line_key") == u"1796635800000101")
            morning = QStringList{row.at("chat_like"), row.at("my_like")};
    EXPECT_EQ(morning, (QStringList{"like=2", ""}));
}

// A line recalled for everyone by its sender stays in the room's history as a recalled line
// (a window opened again showed it as it was); a recall of another's line, or in another's
// name, keeps nothing and is not relayed.
TEST_F(DemoRooms, ALineItsSenderRecallsStaysRecalledInTheHistory) {
    keep(0, "demo1", "1766840000000001", "first");
    keep(15035, "demo1", "1766840000000002", "a1.txt|2|SAVE_SERVER|127.0.0.1;12555|svr_1");
    const auto type_of = [&](const QString& key) {
        for (const auto& row : rows(25815, {"9999999999999999", kRoom}, "demo3"))
            if (row.at("line_key") == key) return row.at("chat_type");
        return QString("missing");
    };
    const auto recall = [&](const QString& login, const QString& sender, const QString& key) {
        const QByteArray body = record(15040, sender, key, {});
        const bool kept = keep_line_recall(*peer, login, body);
        // The record itself is no line of the room.
        keep_room_of_record(*peer, SB_CHAT_DATA, body);
        return kept;
    };
    EXPECT_FALSE(recall("demo3", "demo3", "1766840000000002"));  // not his line
    EXPECT_FALSE(recall("demo3", "demo1", "1766840000000002"));  // in another's name
    EXPECT_EQ(type_of("1766840000000002"), "R");
    EXPECT_TRUE(recall("demo1", "demo1", "1766840000000002"));
    EXPECT_EQ(type_of("1766840000000002"), "D");
    EXPECT_EQ(type_of("1766840000000001"), "U");
    EXPECT_EQ(rows(25815, {"9999999999999999", kRoom}, "demo3").size(), 2u);
}

// The reader's client knows a line the server keyed only under the server's key (it renamed its
// copy when the sender was told): a receipt under that key counts the reader too.
TEST_F(DemoRooms, AReceiptUnderTheKeyTheServerKeptALineByCountsItsReader) {
    keep(15030, "demo1", "NO_LINE_KEY_demo120261227130000001", "first line");
    const auto before = rows(25815, {"9999999999999999", kRoom});
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].at("unread_count"), "1");
    keep(15031, "demo3", before[0].at("line_key"), {});
    const auto after = rows(25815, {"9999999999999999", kRoom});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].at("unread_count"), "0");
}

// A client that keeps server counts reads a room with one key, its newest unread line: every
// line of the others up to it is read, and the members are told each one, once.
TEST_F(DemoRooms, AReceiptOfAllUnreadLinesByTheNewestKeyReadsEveryLineUpToIt) {
    keep(0, "demo3", "1766840000000001", "one");
    keep(0, "demo3", "1766840000000002", "two");
    keep(0, "demo1", "1766840000000003", "own line");
    keep(0, "demo3", "1766840000000004", "three");
    keep(0, "demo3", "1766840000000005", "after the key");
    keep(15031, "demo1", "1766840000000002", {});  // read one by one before
    const auto read_now = [&](const QString& keys) {
        const QByteArray body =
            keep_read_receipt(*peer, record(15031, "demo1", "ALL_UNREAD_KEY", keys));
        TNY_chat_packet_fields f;
        if (!body.isEmpty()) EXPECT_TRUE(split_chat_packet(ns_peer_packet(SB_CHAT_DATA, body), f));
        return f.content;
    };
    EXPECT_EQ(read_now("1766840000000004"), "1766840000000001|1766840000000004");
    EXPECT_EQ(read_now("1766840000000004"), QString());  // nothing new: relayed as it came
    for (const auto& row : rows(25815, {"9999999999999999", kRoom}))
        EXPECT_EQ(
            row.at("unread_count"),
            row.at("chat_data") == "after the key" || row.at("chat_send_id") == "demo1" ? "1" : "0")
            << row.at("chat_data").toStdString();
    // A line kept after that receipt under a lower key (sent again after a lost answer) is
    // still read by the next one, as are the lines above the first key.
    keep(0, "demo3", "1766840000000000", "late, below the first key");
    keep(0, "demo3", "1766840000000006", "six");
    EXPECT_EQ(read_now("1766840000000006"), "1766840000000000|1766840000000005|1766840000000006");
    // Two lines came at once; the newest was read on its own first: the receipt of all unread
    // lines by that key reads the one below it, and the members are told that one (told the
    // newest again, they kept the other's count).
    keep(0, "demo3", "1766840000000007", "a file");
    keep(0, "demo3", "1766840000000008", "another file");
    keep(15031, "demo1", "1766840000000008", {});
    EXPECT_EQ(read_now("1766840000000008"), "1766840000000007");
}

// What the servers do for each line and receipt stays the same as the room grows: the reader's
// window opened empty (its receipt names the top key), then it reads every other line as it
// comes and the rest with a receipt of all unread lines every tenth line, and the newest
// history page is asked now and then. Counted in engine steps, which no machine's speed moves.
TEST_F(DemoRooms, ALineItsReceiptsAndTheNewestPageCostTheSameWhateverTheLinesTheRoomHolds) {
    const auto read_all = [&](const QString& key) {
        const QByteArray body =
            keep_read_receipt(*peer, record(15031, "demo1", "ALL_UNREAD_KEY", key));
        TNY_chat_packet_fields f;
        if (!body.isEmpty()) EXPECT_TRUE(split_chat_packet(ns_peer_packet(SB_CHAT_DATA, body), f));
        return f.content.split(u'|', Qt::SkipEmptyParts);
    };
    EXPECT_TRUE(read_all("9999999999999999").isEmpty());  // nothing to read yet
    int kept = 0;
    // The engine steps of the next lines: each line, its receipt if it gets one, a receipt of
    // all unread lines each tenth, one history page.
    const auto stretch = [&](int lines, qint64& page_steps) {
        const qint64 before = peer->engine_steps();
        for (int i = 0; i < lines; ++i) {
            const QString key = QString::number(1766840000000000LL + ++kept);
            keep(0, "demo3", key, QStringLiteral("line %1").arg(kept));
            if (kept % 2) keep(15031, "demo1", key, {});
            if (kept % 10 == 0) {
                // The lines of even number since the last such receipt, each once.
                EXPECT_EQ(read_all(key).size(), 5) << kept;
            }
        }
        const qint64 page_start = peer->engine_steps();
        EXPECT_EQ(rows(25815, {"9999999999999999", kRoom}).size(), 20u);
        page_steps = peer->engine_steps() - page_start;
        return page_start - before;
    };
    qint64 page_early = 0, page_late = 0;
    stretch(100, page_early);
    const qint64 early = stretch(100, page_early);
    stretch(2000, page_late);
    const qint64 late = stretch(100, page_late);
    EXPECT_LT(late, early + early / 5)
        << early << " steps for 100 lines after 100, " << late << " after 2,200";
    EXPECT_LT(page_late, page_early + page_early / 5) << page_early << " / " << page_late;
    for (const auto& row : rows(25815, {"9999999999999999", kRoom}))
        EXPECT_EQ(row.at("unread_count"), "0") << row.at("chat_data").toStdString();
}

}  // namespace

namespace {

// A memo sent through the NS (enciphered as the client sends it) is kept once, its text
// deciphered, in its recipients' memo boxes and not in others'.
TEST_F(DemoRooms, AMemoTheNsCarriesIsKeptOnceInItsRecipientsBoxes) {
    install_memo_list_requests();
    update_config([](TNY_dadi_config& c) { c.Env_encrypt_method = QStringLiteral("OTS"); });
    TNY_memo_packet_fields f;
    f.msg_key = QStringLiteral("MEMO_FROM_CLEO_1");
    f.msg_gubun = QStringLiteral("COMMON");
    f.subject = QStringLiteral("Quarterly figures");
    f.send_id = QStringLiteral("demo3");
    f.send_name = QStringLiteral("Cleo Demo");
    f.send_date = QStringLiteral("20261227140000");
    const TNY_memo_cipher cipher = encipher_memo_content(QStringLiteral("<p>숫자를 보세요</p>"));
    ASSERT_NE(cipher.content, QStringLiteral("<p>숫자를 보세요</p>"));
    f.encrypt_key = cipher.header;
    f.content = cipher.content;
    f.recvnames = QStringLiteral("Ada Demo");
    f.all_recvids = f.recvids = QStringLiteral("demo1\r\r");
    const QByteArray body = make_memo_packet(f).mid(8);
    keep_memo_of_record(*peer, body);
    keep_memo_of_record(*peer, body);  // the same memo again

    const auto box = [&](const QString& user,
                         const QString& column = QStringLiteral("msg_content")) {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        TNY_fetch_packet_object fetch(nullptr, o);
        fetch.command = 25803;
        set_own_user_id(user);
        set_login_digest(get_sha256_text(user, 1, true));
        fetch.set_user_id(user);
        fetch.sqlParams = QStringList{"99999999999999999", "", ""};
        EXPECT_TRUE(fetch.Execute());
        QStringList out;
        for (int i = 0; i < fetch.sqlResult.Count(); ++i) {
            const TNY_dadi_fetch_fields& r = *fetch.sqlResult.GetFields(i);
            out << r.FieldString(QStringLiteral("msg_subject")) + u':' + r.FieldString(column);
        }
        return out;
    };
    const QStringList demo1 = box("demo1");
    // The new memo, newest first, then the welcome memo and the team lunch survey.
    ASSERT_EQ(demo1.size(), 3);
    EXPECT_EQ(demo1.front(), QStringLiteral("Quarterly figures:<p>숫자를 보세요</p>"));
    EXPECT_TRUE(box("demo4").isEmpty());

    // demo1 reads it: her box says when, from her first read on; a read confirmed by one who
    // is no recipient, or by another link than the reader's own, changes nothing.
    EXPECT_EQ(box("demo1", "msg_read_date").front(), QStringLiteral("Quarterly figures:"));
    EXPECT_FALSE(keep_memo_read(
        *peer, "demo4",
        make_memo_confirm_record(NS_CONFIRM_MSG, f.msg_key, "demo1", f.send_id, "20261227140000")
            .mid(8)));
    for (const auto& [reader, stamp] :
         {std::pair{"demo4", "20261227145000"}, std::pair{"demo1", "20261227150000"},
          std::pair{"demo1", "20261227160000"}})
        keep_memo_read(
            *peer, reader,
            make_memo_confirm_record(NS_CONFIRM_MSG, f.msg_key, reader, f.send_id, stamp).mid(8));
    EXPECT_EQ(box("demo1", "msg_read_date").front(),
              QStringLiteral("Quarterly figures:20261227150000"));
    EXPECT_EQ(peer->value(QStringLiteral("SELECT COUNT(*) FROM memo_reads"), {}), "1");
    // Its sender's read list names her; nobody else's list names anyone.
    install_read_status_requests();
    const auto readers = [&](const QString& user) {
        QStringList out;
        for (auto& row : rows(25816, {f.msg_key}, user))
            out << row["msg_recv_id"] + (row["msg_read_date"].isEmpty() ? "" : ":read");
        return out;
    };
    EXPECT_EQ(readers("demo3"), QStringList{"demo1:read"});
    EXPECT_TRUE(readers("demo1").isEmpty());
}

// The urgent memos a person sent today are counted against the day's allowance: once each,
// only his own and only urgent ones, and only on the day asked.
TEST_F(DemoRooms, TheUrgentCountIsTheAskersUrgentMemosOfTheDayAskedAgainstTheAllowance) {
    const auto memo = [](const char* key, const char* from, bool urgent) {
        TNY_memo_packet_fields f;
        f.msg_key = QString::fromLatin1(key);
        f.msg_gubun = QStringLiteral("COMMON");
        f.subject = QStringLiteral("Now, please");
        f.send_id = QString::fromLatin1(from);
        f.send_date = QStringLiteral("20261230090000");
        f.content = QStringLiteral("<p>today</p>");
        f.all_recvids = f.recvids = QStringLiteral("demo2\r\r");
        if (urgent) f.option = QStringLiteral(R"({"useUrgentOpt":"1","sendDevice":"P"})");
        return make_memo_packet(f).mid(8);
    };
    for (const auto& [key, from, urgent] :
         {std::tuple{"U1", "demo1", true}, std::tuple{"U1", "demo1", true},
          std::tuple{"U2", "demo1", true}, std::tuple{"N1", "demo1", false},
          std::tuple{"U3", "demo3", true}})
        (void)keep_urgent_memo(*peer, memo(key, from, urgent));
    // The question as the memo window sends it: the own id at 16, the day at 76.
    const auto asked = [&](const char* user, const QString& day) {
        QByteArray body(88 - 8, '\0');
        body.replace(16 - 8, int(strlen(user)), user);
        body.replace(76 - 8, day.size(), day.toLatin1());
        const QByteArray a = demo_urgent_count_answer(*peer, body);
        return std::tuple{qFromLittleEndian<qint32>(a.constData()),
                          qFromLittleEndian<qint32>(a.constData() + 4),
                          QString::fromUtf8(a.mid(8, 60)).section(QChar(0), 0, 0)};
    };
    const QString today = get_today_stamp(true);
    EXPECT_EQ(asked("demo1", today), std::tuple(2, kDemoUrgentMemosADay, QString("demo1")));
    EXPECT_EQ(asked("demo3", today), std::tuple(1, kDemoUrgentMemosADay, QString("demo3")));
    EXPECT_EQ(asked("demo4", today), std::tuple(0, kDemoUrgentMemosADay, QString("demo4")));
    EXPECT_EQ(std::get<0>(asked("demo1", "20200101")), 0);
}

// Members invited, leaving and taken out stay so on the server, in the room's member list and
// names; a change in another's name or by one not in the room changes nothing.
TEST_F(DemoRooms, MemberChangesOfItsOwnLoginStayInTheRoom) {
    const auto change = [&](const QString& login, int chat_cmd, const QString& sender,
                            const QString& ids) {
        TNY_chat_packet_fields f;
        f.command = SB_CHAT_USER_CHANGE;
        f.chat_cmd = chat_cmd;
        f.room_key = QStringLiteral("ROOM_DEMO_SITE");
        f.room_type = 2;
        f.send_id = sender;
        f.chat_key = f.room_key + QStringLiteral("|demo1|demo2|demo3");
        f.content = QStringLiteral("Site visits\r") + ids;
        f.destination = QStringLiteral("demo1|demo2|demo3|");
        keep_member_change(*peer, org, login, make_chat_packet(f).mid(8));
    };
    const auto members = [&] {
        return peer->value(QStringLiteral("SELECT chat_entry_ids || ' / ' || chat_entry_names FROM"
                                          " rooms WHERE room_key = 'ROOM_DEMO_SITE'"),
                           {});
    };
    const QString before = members();
    struct Step {
        const char *login, *sender;
        int chat_cmd;
        const char* ids;
        QString after;
    } steps[] = {
        {"demo2", "demo1", 15001, "tbecker|", before},      // in another's name
        {"tbecker", "tbecker", 15001, "tbecker|", before},  // not in the room
        {"demo1", "demo1", 15001, "tbecker|nobody|",
         "demo1|demo2|demo3|tbecker| / Ada Demo,Ben "
         "Demo,Cleo Demo,Tom Becker"},
        {"demo1", "demo1", 15002, "demo1", "demo2|demo3|tbecker| / Ben Demo,Cleo Demo,Tom Becker"},
        {"demo2", "demo2", 15041, "tbecker|", "demo2|demo3| / Ben Demo,Cleo Demo"},
    };
    for (const Step& s : steps) {
        change(s.login, s.chat_cmd, s.sender, s.ids);
        EXPECT_EQ(members(), s.after) << s.login << " " << s.chat_cmd;
    }
}

// A member's new name for an ordinary room is his own: his room list shows it, the others'
// the room's title; one who is not in the room renames nothing.
TEST_F(DemoRooms, ARoomRenamedByAMemberIsRenamedInHisListAlone) {
    const auto rename = [](const QString& user, const QString& title) {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        TNY_fetch_packet_object f(nullptr, o);
        f.command = 33023;
        f.set_user_id(user);
        f.sqlParams = QStringList{QStringLiteral("ROOM_DEMO_SITE"), title, QStringLiteral("chat")};
        return f.Execute();
    };
    const auto title_for = [&](const QString& user) {
        // The client asks for its own login's list only.
        set_own_user_id(user);
        set_login_digest(get_sha256_text(user, 1, true));
        const auto list = rows(33060, chat_room_list_page_params(19, false, false), user);
        set_own_user_id(QStringLiteral("demo1"));
        set_login_digest(get_sha256_text(QStringLiteral("demo1"), 1, true));
        for (const auto& row : list)
            if (row.at("room_key") == u"ROOM_DEMO_SITE") return row.at("my_room_title");
        return QStringLiteral("(not listed)");
    };
    EXPECT_TRUE(rename(QStringLiteral("demo1"), QStringLiteral("Site visits East")));
    EXPECT_TRUE(rename(QStringLiteral("demo1"), QStringLiteral("Plant visits")));
    EXPECT_FALSE(rename(QStringLiteral("tbecker"), QStringLiteral("Not his room")));
    EXPECT_EQ(title_for(QStringLiteral("demo1")), "Plant visits");
    EXPECT_EQ(title_for(QStringLiteral("demo3")), "Site visits");
}

// A store file is built by the setup once and opened as it stands afterwards: what was kept is
// there, the demo's rows do not come twice, and a table a later setup adds comes in. A file
// that is no database is refused.
TEST_F(DemoRooms, AStoreIsBuiltOnceAndOpenedAsItStandsAfterwards) {
    QTemporaryDir dir;
    TFetchPeerOptions o = demo_fetch_options(org, 0);
    add_room_queries(o);
    add_demo_lines(org, o);
    o.store_file = dir.path() + "/servers/store.db";
    const QString counts = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM rooms) || ',' || (SELECT COUNT(*) FROM lines)");
    QString demo_counts;
    {
        TFetchPeer first(o);
        EXPECT_TRUE(first.built_new());
        demo_counts = first.value(counts, {});
        keep_room_of_record(first, SB_CHAT_DATA, record(0, "demo1", "1000000000000001", "kept"));
    }
    o.setup << QStringLiteral("CREATE TABLE later(x TEXT)");
    TFetchPeer again(o);
    EXPECT_FALSE(again.built_new());
    EXPECT_EQ(
        again.value(QStringLiteral("SELECT chat_contents FROM lines WHERE room_key = ?1"), {kRoom}),
        "kept");
    const QStringList before = demo_counts.split(u',');
    EXPECT_EQ(
        again.value(counts, {}),
        QStringLiteral("%1,%2").arg(before.value(0).toInt() + 1).arg(before.value(1).toInt() + 1));
    EXPECT_EQ(again.execute(QStringLiteral("INSERT INTO later VALUES('x')"), {}), 1);

    QFile junk(dir.path() + "/junk.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    o.store_file = junk.fileName();
    EXPECT_THROW(TFetchPeer{o}, std::runtime_error);
}

}  // namespace

// The poll server's overview page of a room: its polls with each choice's count, share and
// voters by name, the texts escaped; a room without polls says so, other addresses are not it.
TEST(DemoRoomPolls, TheOverviewPageListsTheRoomsPollsWithTheirVoters) {
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    const auto page = [&](const QByteArray& target) {
        THttpPeerRequest r;
        r.method = "GET";
        r.target = target;
        THttpPeerReply reply;
        return answer_room_polls_page(org, r, reply) ? QString::fromUtf8(reply.body)
                                                     : QStringLiteral("<not answered>");
    };
    const QString team = page("/nyweb/servey/tr_all?roomkey=ROOM_DEMO_TEAM&sendID=demo1");
    EXPECT_TRUE(team.contains("<h4>Team lunch on Friday</h4>")) << qPrintable(team);
    EXPECT_TRUE(team.contains("Noodle bar <b>(2)</b>")) << qPrintable(team);
    EXPECT_TRUE(team.contains("width:66%")) << qPrintable(team);
    EXPECT_TRUE(team.contains("Ben Demo, Cleo Demo")) << qPrintable(team);
    EXPECT_TRUE(team.contains("Cafeteria <b>(0)</b>")) << qPrintable(team);
    EXPECT_TRUE(page("/nyweb/servey/tr_all?roomkey=NO_SUCH_ROOM")
                    .contains("No polls were made in this room."));
    EXPECT_EQ(page("/nyweb/file/importing?roomKey=ROOM_DEMO_TEAM"), "<not answered>");
    org.rooms.front().polls.front().title = "<script>x</script>";
    EXPECT_TRUE(page("/nyweb/servey/tr_all?roomkey=ROOM_DEMO_TEAM")
                    .contains("&lt;script&gt;x&lt;/script&gt;"));
}
