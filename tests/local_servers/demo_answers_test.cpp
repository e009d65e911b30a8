// What the local servers answer for the demo organisation, read back by the client's own
// readers: the rules the DS hands out give a small company's settings, the organisation chart
// comes level by level, the person searches find people by name, id and department, and the AI
// translation answers with the demo's marked text.
#include "demo_answers.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/dadi_rules_apply.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "core/process_state.h"
#include "demo_boards.h"
#include "demo_buddy_trees.h"
#include "demo_rooms.h"
#include "model/ps_records.h"
#include "net/ds_client.h"
#include "ns/memo_packet.h"
#include "peers/fetch_peer.h"

namespace {

// A JSON command as the NS peer hands it on.
TPeerPacket json_request(const QJsonObject& body) {
    TPeerPacket p;
    p.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return p;
}

TDemoOrg shipped_org() {
    TDemoOrg org;
    QString error;
    EXPECT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    return org;
}

// The rules as the DS peer sends them, loaded by the client's DS client and applied to fresh
// settings.
TEST(DemoRules, TheRulesGiveASmallCompanysSettings) {
    const TDemoOrg org = shipped_org();
    QTemporaryDir dir;
    const TNY_dadi_config saved = *config();
    set_own_user_id("demo1");
    QMap<QString, quint16> ports = org.ports;
    ports["ds"] = 0;
    TDsPeer peer(demo_ds_options(org, ports));
    update_config([&](TNY_dadi_config& c) {
        c = TNY_dadi_config(dir.path() + "/nyx_config.ini");
        c.Env_ds_ip = "127.0.0.1";
        c.Env_ds_port = peer.port();
    });
    dadi_rules().Clear();
    TNY_net_options o;
    o.retry_pause_ms = 0;
    TNY_ds_packet_object ds(o);
    ds.command = DS_GET_RULES_AES;
    ds.set_user_id("demo1");
    ASSERT_TRUE(ds.Execute());

    TNY_dadi_config c = *config();
    c.Env_ns_timeout = 90;  // as the server list gives it
    bool skin = false;
    get_rules_on(c, dadi_rules(), true, skin,
                 {dir.path(), dir.path(), QStringLiteral("127.0.0.1")});
    // Chats, memos and files for everybody, with sizes.
    EXPECT_TRUE(c.Env_send_chat_yes);
    EXPECT_TRUE(c.Env_send_msg_yes);
    EXPECT_TRUE(c.Env_send_file_yes && c.Env_download_file_yes && c.Env_permit_file);
    // The organisation chart and the people of other departments may be looked at.
    EXPECT_TRUE(c.Env_permit_member);
    EXPECT_EQ(c.Env_max_filesize, 100);
    EXPECT_EQ(c.Env_send_chat_data_size, 4000);
    EXPECT_EQ(c.Env_send_msg_data_size, 1000000);
    EXPECT_EQ(c.Env_send_file_max_count, 10);
    EXPECT_EQ(c.Env_max_send_msg_cnt, 500);
    // The organisation chart's tabs: the company, the own department, the second organisation.
    EXPECT_EQ(org_tab_name1(), "VELMOR");
    EXPECT_EQ(org_tab_name(2), "VELMOR");
    EXPECT_EQ(self_dept_tab.load(), 2);
    EXPECT_EQ(c.FC_org_etc_groups, QStringList{"VLAB\rVelmor Research Lab"});
    EXPECT_TRUE(c.Env_contacts_chat);
    // Person search over every field, from two characters on, with phone columns.
    EXPECT_EQ(c.Env_search_gubun, 1);
    EXPECT_EQ(c.Env_max_search_length, 2);
    EXPECT_TRUE(c.Env_visible_tel_mobile && c.Env_visible_tel_office);
    EXPECT_EQ(c.Env_user_keep_alive, 30);

    dadi_rules().Clear();
    set_own_user_id({});
    update_config([&](TNY_dadi_config& s) { s = saved; });
}

// A PS request as the client frames an organisation record.
TPsPeerRequest org_request(int command, const QString& org, int class_id, const QString& group = {},
                           const QString& tail = {}) {
    TPsPeerRequest r;
    r.command = command;
    r.org_code = org;
    r.class_id = class_id;
    r.group_code = group;
    r.tail = tail;
    return r;
}

// The records of an answer as "<gubun>:<code or id>", in answer order.
QStringList read_back(const QByteArray& answer) {
    TNY_PS_recieved_items items;
    items.splite_data(QString::fromUtf8(answer));
    QStringList out;
    for (const TNY_PS_recieved_item* r : items.Items())
        out << r->gubun + ":" + (r->gubun == "P" ? r->user_id : r->group_code);
    return out;
}

TEST(DemoAnswers, TheOrganisationChartComesLevelByLevel) {
    const TDemoOrg org = shipped_org();
    const TDemoPresence offline = [](const QString&) { return 0; };
    const int engineering = org.department("D120")->seq;
    const struct {
        const char* what;
        TPsPeerRequest request;
        QStringList records;
    } cases[] = {
        {"the company's top",
         org_request(6009, "VELMOR", -1),
         {"G:D100", "G:D110", "G:D120", "G:D130", "G:D140", "G:D150", "P:jhkim", "P:mjlee"}},
        {"the second organisation's top, compressed wire code",
         org_request(6809, "VLAB", -1),
         {"G:L100", "G:L110", "G:L120", "P:hwbaek"}},
        {"a department by class id",
         org_request(6013, "VELMOR", engineering),
         {"T:D120", "G:D121", "G:D122", "P:demo4", "P:shjung"}},
        {"a department by code",
         org_request(6013, "VELMOR", -1, "D140"),
         {"T:D140", "P:kshwang", "P:jyahn"}},
        {"a department of another organisation", org_request(6013, "VLAB", engineering), {}},
        {"people by part of the name",
         org_request(6033, "VELMOR", 0, {}, "demo"),
         {"P:demo1", "P:demo2", "P:demo3", "P:demo4"}},
        {"the path to a person",
         org_request(6031, "VELMOR", 0, {}, "pnair"),
         {"G:D100", "G:D120", "G:D121", "P:jwkang", "P:mhyoon", "P:pnair", "P:dwcho"}},
        {"the path to a person whose department has departments of its own",
         org_request(6031, "VELMOR", 0, {}, "demo4"),
         {"G:D100", "G:D120", "G:D121", "G:D122", "P:demo4", "P:shjung"}},
        {"an unknown organisation", org_request(6009, "NOPE", -1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray answer = demo_org_answer(org, c.request, offline);
        EXPECT_EQ(read_back(answer), c.records);
        if (c.records.isEmpty()) EXPECT_TRUE(answer.isEmpty());
    }

    // A row knows its place: the department rows their parent's class id, people theirs.
    TNY_PS_recieved_items items;
    items.splite_data(
        QString::fromUtf8(demo_org_answer(org, org_request(6013, "VELMOR", engineering), offline)));
    ASSERT_EQ(items.Count(), 5);
    const TNY_PS_recieved_item* platform = items.Items()[1];
    EXPECT_EQ(platform->group_parent_id, engineering);
    EXPECT_EQ(platform->group_name, "Platform team");
    EXPECT_EQ(platform->org_code, "VELMOR");
    const TNY_PS_recieved_item* dev = items.Items()[3];
    EXPECT_EQ(dev->group_parent_id, engineering);
    EXPECT_GE(dev->group_seq, kDemoPersonSeq);
    EXPECT_EQ(dev->user_name, "Dev Demo");
    EXPECT_EQ(dev->user_paycl_name, "Engineer");
}

TEST(DemoAnswers, PersonSearchFindsByNameIdAndDepartment) {
    const TDemoOrg org = shipped_org();
    const TDemoPresence presence = [](const QString& id) { return id == "demo2" ? 1 : 0; };
    const auto search = [&](int command, const QString& json) {
        TPsPeerRequest r;
        r.command = command;
        r.text = json;
        TNY_PS_recieved_items items;
        const QString body = QString::fromUtf8(demo_search_answer(org, r, presence));
        if (command == 6053)
            items.split_json_data_field(body, false);
        else
            items.split_json_data_detail(body, true);
        QStringList ids;
        for (const TNY_PS_recieved_item* i : items.Items()) ids << i->user_id;
        return ids;
    };
    const struct {
        int command;
        const char* json;
        QStringList ids;
    } cases[] = {
        {6053, R"({"search_word":"ben","search_field":["user_name","user_id"]})", {"demo2"}},
        {6053, R"({"search_word":"정성","search_field":["user_name","user_id"]})", {"shjung"}},
        {6053,
         R"({"search_word":"Finance","search_field":["user_group_name"]})",
         {"kshwang", "jyahn"}},
        {6053, R"({"search_word":"Finance","search_field":["user_name"]})", {}},
        {6053, R"({"search_word":"0113","org_group_code":"VELMOR"})", {"yjchoi"}},
        {6056,
         R"({"search_word":"data","search_field":["department"],"org_group_code":"VLAB"})",
         {"jhmoon", "iduarte", "tykim"}},
        {6059, R"({"search_word":"data","org_group_code":"VELMOR"})", {}},
        {6053, R"({"search_word":""})", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(search(c.command, c.json), c.ids) << c.json;

    // The bot shows online in the hit; the hit names its department.
    TPsPeerRequest r;
    r.command = 6053;
    r.text = R"({"search_word":"Ben Demo"})";
    TNY_PS_recieved_items items;
    items.split_json_data_field(QString::fromUtf8(demo_search_answer(org, r, presence)), false);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_NE(items.Items()[0]->user_state, 9);
    EXPECT_EQ(items.Items()[0]->user_group_name, "Sales");
}

}  // namespace

// No translation service runs here: the AI translation answers the text it was given under a
// mark that says so, naming the language asked for in letters and dashes only.
TEST(DemoAnswers, TheAiTranslationAnswersTheTextUnderTheDemosMark) {
    const THttpPeer::Responder respond = demo_http_responder(shipped_org(), 0);
    const struct {
        const char* text;
        const char* language;
        bool html;
        const char* contents;
    } cases[] = {
        {"<p>The plan</p>", "en", true, "<p><b>[Demo translation into en]</b></p><p>The plan</p>"},
        {"hello", "ko\"<b>", false, "[Demo translation into kob] hello"},
        {"", "zh-CN", false, "[Demo translation into zh-CN] "},
    };
    for (const auto& c : cases) {
        THttpPeerRequest r;
        r.method = "POST";
        r.target = "/ai/translate";
        r.body = QJsonDocument(QJsonObject{{"userID", "demo1"},
                                           {"text", c.text},
                                           {"targetLang", c.language},
                                           {"isHtml", c.html}})
                     .toJson();
        const QJsonObject reply = QJsonDocument::fromJson(respond(r).body).object();
        EXPECT_EQ(reply.value("result").toString(), "success") << c.text;
        EXPECT_EQ(reply.value("contents").toString(), QString::fromUtf8(c.contents)) << c.text;
    }
}

// The picture server holds a drawn profile picture of each person the file gives one, of the
// size the client keeps; the others have none (the client then shows its default picture).
TEST(DemoAnswers, ThePictureServerHoldsThePicturesOfThePeopleWhoHaveOne) {
    const TDemoOrg org = shipped_org();
    const THttpPeer::Responder respond = demo_http_responder(org, 0);
    int with = 0, without = 0;
    QSet<QByteArray> looks;
    for (const TDemoPerson& p : org.people) {
        THttpPeerRequest r;
        r.method = "GET";
        r.target = "/picture/" + p.id.toUtf8() + ".jpg";
        const THttpPeerReply got = respond(r);
        if (!p.picture) {
            EXPECT_EQ(got.status, 404) << qPrintable(p.id);
            ++without;
            continue;
        }
        ++with;
        EXPECT_EQ(got.status, 200) << qPrintable(p.id);
        EXPECT_EQ(got.content_type, "image/jpeg");
        EXPECT_EQ(QImage::fromData(got.body, "JPEG").size(), QSize(120, 120)) << qPrintable(p.id);
        looks.insert(got.body);
        r.method = "HEAD";
        const THttpPeerReply head = respond(r);
        EXPECT_EQ(head.announce_length, got.body.size());
        EXPECT_TRUE(head.body.isEmpty());
    }
    EXPECT_GE(with, 4);
    EXPECT_GE(without, 4);
    EXPECT_EQ(looks.size(), with);  // no two alike

    // The profile page's upload replaces the owner's picture, its deletion leaves none.
    const auto form = [&](const QByteArray& command, const QByteArray& user,
                          const QByteArray& file) {
        THttpPeerRequest r;
        r.method = "POST";
        r.target = "/";
        r.headers = {{"Content-Type", "multipart/form-data; boundary=XyZ"}};
        r.body = "--XyZ\r\nContent-Disposition: form-data; name=\"CMD\"\r\n\r\n" + command +
                 "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"USER_ID\"\r\n\r\n" + user +
                 "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"PIC_FILE\"; "
                 "filename=\"me.jpg\"\r\nContent-Type: image/jpg\r\n\r\n" +
                 file + "\r\n--XyZ--\r\n";
        return respond(r).status;
    };
    const auto picture = [&](const QByteArray& user) {
        THttpPeerRequest r;
        r.method = "GET";
        r.target = "/picture/" + user + ".jpg?t=1";
        const THttpPeerReply got = respond(r);
        return got.status == 200 ? got.body : QByteArray::number(got.status);
    };
    const QByteArray upload("\xff\xd8 a picture\r\n\r\n--Xy of its own\r\n\xff\xd9");
    EXPECT_EQ(form("PROFILE_PICTURE_UPDATE", "demo4", upload), 200);
    EXPECT_EQ(picture("demo4"), upload);
    EXPECT_EQ(picture("demo1").size(), respond({"GET", "/picture/demo1.jpg", {}, {}}).body.size());
    EXPECT_EQ(form("PROFILE_PICTURE_DELETE", "demo4", {}), 200);
    EXPECT_EQ(picture("demo4"), "404");
    EXPECT_EQ(form("PROFILE_PICTURE_UPDATE", "../demo1", upload), 400);
    EXPECT_NE(picture("demo1"), upload);
}

// The memo boxes and the unread total follow a memo's reservation: one reserved for later is in
// its sender's reserved box only; one whose time came is in his sent box and its recipient's
// received box and total.
TEST(DemoAnswers, AReservedMemoStaysInTheReservedBoxUntilItsTime) {
    TFetchPeerOptions o = demo_fetch_options(shipped_org(), 0);
    TFetchPeer fetch(o);
    const QString now = QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    const auto keep = [&](const char* key, const QDateTime& reserved) {
        TNY_memo_packet_fields f;
        f.msg_key = key;
        f.subject = key;
        f.send_id = "demo1";
        f.send_name = "Ada";
        f.send_date = now;
        f.res_date = reserved.isValid() ? reserved.toString("yyyyMMddHHmmss") : QString();
        f.encrypt_key = "NO|";
        f.content = "text";
        f.recvids = "demo2\r\r";
        f.recvnames = "Ben\r\r";
        keep_memo_of_record(fetch, make_memo_packet(f).mid(8));
    };
    const int before =
        qFromLittleEndian<qint32>(demo_unread_totals(fetch, "demo2").constData() + 60 - 8);
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    keep("LATER", utc.addSecs(3600));
    keep("DUE", utc.addSecs(-60));
    keep("PLAIN", {});
    // A box's keys, its query run as the server runs it for the asking user.
    const auto box = [&](const char* query, const char* user) {
        QString sql = o.queries.value(query);
        sql.replace(":ASKING_USER", "?1").replace(":DATE", "?2").replace(":LIMIT", "?3");
        QStringList keys;
        for (const QStringList& row : fetch.rows(sql, {user, "99991231235959", "100"}))
            if (QStringList{"LATER", "DUE", "PLAIN"}.contains(row.value(0))) keys << row.value(0);
        keys.sort();
        return keys;
    };
    EXPECT_EQ(box("NEW_GET_MSG_RES", "demo1"), QStringList({"LATER"}));
    EXPECT_EQ(box("NEW_GET_MSG_SEND", "demo1"), QStringList({"DUE", "PLAIN"}));
    EXPECT_EQ(box("NEW_GET_MSG_RECV", "demo2"), QStringList({"DUE", "PLAIN"}));
    EXPECT_EQ(box("NEW_GET_MSG_UNREAD", "demo2"), QStringList({"DUE", "PLAIN"}));
    EXPECT_EQ(qFromLittleEndian<qint32>(demo_unread_totals(fetch, "demo2").constData() + 60 - 8),
              before + 2);
}

// The private memos people keep about each other live in the query server's tables: one kept
// comes back after the servers start again on their store, per pair, and an empty memo
// removes it.
TEST(DemoAnswers, APrivateMemoAboutAColleagueLastsUntilItIsEmptied) {
    QTemporaryDir dir;
    TFetchPeerOptions o = demo_fetch_options(shipped_org(), 0);
    o.store_file = dir.path() + "/store.db";
    const auto packet = json_request;
    const auto memo_of = [&](TDemoUserMemos& memos, const char* user, const char* friend_id) {
        return QJsonDocument::fromJson(
                   memos.read(packet({{"user_id", user}, {"friend_id", friend_id}})))
            .object();
    };
    {
        TFetchPeer fetch(o);
        TDemoUserMemos memos(fetch);
        const QJsonObject kept =
            QJsonDocument::fromJson(
                memos.edit(packet(
                    {{"user_id", "demo1"}, {"friend_id", "demo3"}, {"memo", "prefers mornings"}})))
                .object();
        EXPECT_EQ(kept.value("result").toString(), "100");
    }
    TFetchPeer fetch(o);
    TDemoUserMemos memos(fetch);
    EXPECT_EQ(memo_of(memos, "DEMO1", "demo3").value("memo").toString(), "prefers mornings");
    EXPECT_FALSE(memo_of(memos, "demo3", "demo1").contains("memo"));
    (void)memos.edit(packet({{"user_id", "demo1"}, {"friend_id", "demo3"}, {"memo", ""}}));
    const QJsonObject gone = memo_of(memos, "demo1", "demo3");
    EXPECT_EQ(gone.value("result").toString(), "100");
    EXPECT_FALSE(gone.contains("memo"));
}

// An open room made by its creator's own login, with the people he invites, a title and a
// password of its own; in another's name or without a title nothing is made.
TEST(DemoAnswers, AnOpenRoomIsMadeByItsCreatorWithItsInviteesAndItsOwnPassword) {
    const TDemoOrg org = shipped_org();
    TFetchPeer fetch(demo_fetch_options(org, 0));
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash("beans", QCryptographicHash::Sha256).toHex());
    const auto make = [&](const char* login, const char* creator, const char* title,
                          QStringList* invited) {
        const QJsonObject o{
            {"room_title", title},
            {"description", "Brews"},
            {"secret_gubun", "2"},
            {"secret_pass", digest},
            {"create_user_id", creator},
            {"in_out_alert", "Y"},
            {"invite_users", QJsonArray{QJsonObject{{"user_id", "demo3"}, {"admin", "N"}},
                                        QJsonObject{{"user_id", "nobody"}, {"admin", "N"}}}}};
        return QJsonDocument::fromJson(demo_open_create_answer(org, fetch,
                                                               QString::fromLatin1(login),
                                                               QJsonDocument(o).toJson(), invited))
            .object();
    };
    QStringList invited;
    EXPECT_EQ(make("demo2", "demo1", "Coffee club", &invited).value("result").toString(), "102");
    EXPECT_EQ(make("demo1", "demo1", "  ", &invited).value("result").toString(), "102");
    EXPECT_TRUE(invited.isEmpty());
    const QJsonObject made = make("demo1", "demo1", "Coffee club", &invited);
    ASSERT_EQ(made.value("result").toString(), "100");
    const QString room = made.value("room_key").toString();
    EXPECT_EQ(invited, QStringList{"demo3"});
    EXPECT_EQ(fetch.value("SELECT chat_entry_ids FROM rooms WHERE room_key = ?1", {room}),
              "demo1|demo3|");
    EXPECT_EQ(fetch.value("SELECT title FROM open_rooms WHERE room_key = ?1", {room}),
              "Coffee club");
    // A join asks for the room's own password, not the demo's.
    const auto join = [&](const QString& pass) {
        return QJsonDocument::fromJson(demo_open_join_answer(org, fetch,
                                                             json_request({{"room_key", room},
                                                                           {"user_id", "demo2"},
                                                                           {"secret_pass", pass}})))
            .object()
            .value("result")
            .toString();
    };
    EXPECT_EQ(
        join(QString::fromLatin1(
            QCryptographicHash::hash(kDemoOpenRoomPassword, QCryptographicHash::Sha256).toHex())),
        "101");
    const QString made_at =
        fetch.value("SELECT line_num_date FROM rooms WHERE room_key = ?1", {room});
    EXPECT_EQ(join(digest), "100");
    EXPECT_EQ(fetch.value("SELECT chat_entry_ids FROM rooms WHERE room_key = ?1", {room}),
              "demo1|demo3|demo2|");
    EXPECT_EQ(fetch.value("SELECT line_num_date FROM rooms WHERE room_key = ?1", {room}), made_at);
}

// A board's channel is made by a member of the board, in his own name, with the board's
// members he names; the members list it under the board, after the boards' top rooms, and
// the plain room list holds no board rooms.
TEST(DemoAnswers, ABoardChannelIsMadeByABoardMemberWithTheBoardsMembersHeNames) {
    const TDemoOrg org = shipped_org();
    TFetchPeerOptions options = demo_fetch_options(org, 0);
    add_room_queries(options);
    add_demo_lines(org, options);
    TFetchPeer fetch(options);
    QString room;
    const auto make = [&](const char* login, const char* user, const char* board,
                          const char* name) {
        room.clear();
        const QJsonObject o{{"user_id", user},
                            {"agile_code", board},
                            {"channel_name", name},
                            {"dest_id", "demo3|demo9|tbecker|demo1"},
                            {"admin", user}};
        return demo_board_channel_create(org, fetch, QString::fromLatin1(login),
                                         QJsonDocument(o).toJson(), &room);
    };
    EXPECT_TRUE(make("demo2", "demo1", "AGILE_DEMO_LAUNCH", "Budget").isEmpty());
    EXPECT_TRUE(make("demo1", "demo1", "AGILE_DEMO_LAUNCH", "  ").isEmpty());
    EXPECT_TRUE(make("demo4", "demo4", "AGILE_DEMO_PLANT", "Budget").isEmpty());
    EXPECT_TRUE(make("demo1", "demo1", "AGILE_DEMO_LAUNCH_DESIGN", "Budget").isEmpty());
    EXPECT_TRUE(room.isEmpty());
    EXPECT_EQ(make("demo1", "demo1", "AGILE_DEMO_LAUNCH", " Budget "),
              (QStringList{"demo1", "demo3"}));
    ASSERT_FALSE(room.isEmpty());

    // The list query as the fetch server runs it for that user and kind of room.
    const QString list = QString(options.queries.value("GET_CHAT_COLLRECT"))
                             .replace(":ASKING_USER", "?1")
                             .replace(":MARKER", "?2");
    const auto listed = [&](const char* user, const char* marker) {
        QStringList keys;
        for (const QStringList& r : fetch.rows(list, {user, marker})) keys << r.value(0);
        return keys;
    };
    const QStringList cleo = listed("demo3", "AGILE_CHAT");
    EXPECT_EQ(cleo.mid(0, 1), QStringList{"AGILE_DEMO_LAUNCH"});
    EXPECT_TRUE(cleo.contains(room)) << qPrintable(cleo.join(' '));
    EXPECT_TRUE(cleo.contains("AGILE_DEMO_LAUNCH_DESIGN"));
    EXPECT_FALSE(listed("demo2", "AGILE_CHAT").contains(room));
    EXPECT_EQ(fetch.value("SELECT upper_room_key || '/' || agile_title FROM boards WHERE room_key"
                          " = ?1",
                          {room}),
              "AGILE_DEMO_LAUNCH/Budget");
    EXPECT_EQ(
        fetch.value("SELECT child_cnt FROM boards WHERE room_key = ?1", {"AGILE_DEMO_LAUNCH"}),
        "3");
    for (const QString& key : listed("demo3", ""))
        EXPECT_FALSE(key.startsWith("AGILE_")) << qPrintable(key);
    EXPECT_TRUE(listed("demo3", "").contains("ROOM_DEMO_TEAM"));
}

// The board service answers a board's work cards to its members only, its documents by kind,
// and each shared item's page.
TEST(DemoAnswers, TheBoardServiceListsABoardsCardsForItsMembersAndItsDocumentsByKind) {
    const TDemoOrg org = shipped_org();
    TFetchPeer fetch(demo_fetch_options(org, 0));
    const auto ask = [&](const char* path, const QJsonObject& body) {
        THttpPeerRequest r;
        r.method = "POST";
        r.target = path;
        r.body = QJsonDocument(body).toJson();
        THttpPeerReply reply;
        EXPECT_TRUE(answer_board_page(fetch, 12557, r, reply)) << path;
        return QJsonDocument::fromJson(reply.body).object();
    };
    const auto cards = [&](const char* user, const char* board) {
        return ask("/nyweb/agile/cards", {{"empNo", user}, {"collabId", board}});
    };
    const QJsonObject ada = cards("demo1", "AGILE_DEMO_LAUNCH");
    ASSERT_EQ(ada.value("responseCode").toString(), "0");
    const QJsonArray list = ada.value("data").toObject().value("cardList").toArray();
    EXPECT_EQ(ada.value("data").toObject().value("cardCnt").toInt(), list.size());
    ASSERT_EQ(list.size(), 3);
    const QJsonObject box = list[0].toObject();
    EXPECT_EQ(box.value("taskName").toString(), "Box design");
    EXPECT_EQ(box.value("workerCnt").toInt(), box.value("trgtList").toArray().size());
    // Dev is on the launch board, not on the plant's; a channel is no board.
    EXPECT_EQ(cards("demo4", "AGILE_DEMO_PLANT").value("responseCode").toString(), "1");
    EXPECT_EQ(cards("demo1", "AGILE_DEMO_LAUNCH_DESIGN").value("responseCode").toString(), "1");
    EXPECT_EQ(cards("", "AGILE_DEMO_LAUNCH").value("responseCode").toString(), "1");

    const auto docs = [&](const char* kind) {
        return ask("/nyweb/agile/docs", {{"collabId", "AGILE_DEMO_LAUNCH"}, {"ownTrgtSe", kind}})
            .value("data")
            .toObject();
    };
    EXPECT_EQ(docs("N").value("fileList").toArray().size(), 2);
    EXPECT_TRUE(docs("N").value("linkList").toArray().isEmpty());
    EXPECT_EQ(docs("L").value("linkList").toArray().size(), 1);
    EXPECT_TRUE(docs("M").value("fileList").toArray().isEmpty());

    // The card's page is there; another path is not the service's.
    const QUrl page(box.value("tCardUrl").toString());
    THttpPeerRequest get;
    get.method = "GET";
    get.target = page.path().toUtf8() + '?' + page.query().toUtf8();
    THttpPeerReply reply;
    ASSERT_TRUE(answer_board_page(fetch, 12557, get, reply));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("Box design"));
    get.target = "/nyweb/other";
    EXPECT_FALSE(answer_board_page(fetch, 12557, get, reply));
}

// A person's recommended answers: added under the server's key, changed and deleted by him
// only, listed for his login alone, kept across a restart of the servers.
TEST(DemoAnswers, RecommendedAnswersAreEachPersonsOwnAndOutlastARestart) {
    QTemporaryDir dir;
    TFetchPeerOptions o = demo_fetch_options(shipped_org(), 0);
    o.store_file = dir.path() + "/store.db";
    const auto request = json_request;
    const auto answer = [](const QByteArray& json) {
        return QJsonDocument::fromJson(json).object();
    };
    QString key;
    {
        TFetchPeer fetch(o);
        TDemoRecommendAnswers answers(fetch);
        const QJsonObject added = answer(answers.change(
            4654, "demo1",
            request({{"user_id", "demo1"}, {"keyword", "lunch"}, {"answer_content", "At noon"}})));
        EXPECT_EQ(added.value("result").toString(), "100");
        key = added.value("answer_id").toString();
        EXPECT_FALSE(key.isEmpty());
        EXPECT_EQ(added.value("answer_content").toString(), "At noon");
        // Another login may not add for demo1, nor change or delete demo1's answer.
        for (const auto& [command, body] :
             {std::pair{
                  4654,
                  QJsonObject{{"user_id", "demo1"}, {"keyword", "x"}, {"answer_content", "y"}}},
              std::pair{4656, QJsonObject{{"user_id", "demo3"},
                                          {"answer_id", key},
                                          {"keyword", "x"},
                                          {"answer_content", "y"}}},
              std::pair{4655, QJsonObject{{"user_id", "demo3"}, {"answer_id", key}}}})
            EXPECT_EQ(answer(answers.change(command, "demo3", request(body))).value("result"),
                      "200")
                << command;
        EXPECT_EQ(answers.list("demo3"), QByteArray());
        EXPECT_EQ(answer(answers.change(4656, "demo1",
                                        request({{"user_id", "demo1"},
                                                 {"answer_id", key},
                                                 {"keyword", "lunch"},
                                                 {"answer_content", "At one"}})))
                      .value("result"),
                  "100");
    }
    TFetchPeer fetch(o);
    TDemoRecommendAnswers answers(fetch);
    const QJsonArray listed = answer(answers.list("demo1")).value("answer_list").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(
        listed[0].toObject(),
        (QJsonObject{{"answer_id", key}, {"keyword", "lunch"}, {"answer_content", "At one"}}));
    EXPECT_EQ(
        answer(answers.change(4655, "demo1", request({{"user_id", "demo1"}, {"answer_id", key}})))
            .value("result"),
        "100");
    EXPECT_EQ(answers.list("demo1"), QByteArray());
}

// A group's name with its members' ids and its sub-groups, in order: "My team(demo2 ...)".
QStringList shown_groups(const QJsonArray& list) {
    QStringList out;
    for (const QJsonValue& v : list) {
        const QJsonObject e = v.toObject();
        if (e.value("gubun").toString() != "3") continue;
        QStringList inside;
        for (const QJsonValue& m : e.value("subArray").toArray())
            if (m.toObject().value("gubun").toString() != "3")
                inside << m.toObject().value("u_id").toString();
        const QStringList sub = shown_groups(e.value("subArray").toArray());
        out << e.value("name").toString() + "(" + inside.join(' ') + ")" +
                   (sub.isEmpty() ? QString() : "{" + sub.join(',') + "}");
    }
    return out;
}

// The buddy-list changes a client sends are kept for the login's own list and come back in his
// next contacts answer, also after the servers start again on their store.
TEST(DemoAnswers, ABuddyListKeepsTheChangesOfItsOwnerAcrossARestart) {
    QTemporaryDir dir;
    const TDemoOrg org = shipped_org();
    TFetchPeerOptions o = demo_fetch_options(org, 0);
    add_buddy_trees_table(o);
    o.store_file = dir.path() + "/store.db";
    const auto body = [](const char* type, const QJsonObject& data) {
        return QJsonDocument(QJsonObject{{"type", type}, {"data", data}})
            .toJson(QJsonDocument::Compact);
    };
    {
        TFetchPeer fetch(o);
        TDemoBuddyTrees trees(org, fetch);
        EXPECT_FALSE(trees.groups("demo1"));
        struct Step {
            std::int32_t command;
            const char* type;
            QJsonObject data;
            bool ok;  // answered as done
            const char* login = "demo1";
        };
        // Made at the top of the client's tree, which names the root as its parent.
        const QJsonObject friends{{"g_id", "G_NEW"},
                                  {"g_order", 6},
                                  {"g_depth", 0},
                                  {"g_name", "Friends"},
                                  {"upper_g_id", "ROOT"}};
        const QJsonObject sub{{"g_id", "G_SUB"},
                              {"g_order", 0},
                              {"g_depth", 2},
                              {"g_name", "Old friends"},
                              {"upper_g_id", "G_NEW"}};
        const QJsonArray dev{
            QJsonObject{{"a_key", "A_DEV"}, {"u_order", 0}, {"u_gubun", "0"}, {"u_id", "demo4"}}};
        for (const Step& s : {
                 Step{4850, "group", {{"reg_u_id", "demo1"}, {"group", friends}}, true},
                 // Sent again (its answer was lost): done, the group once.
                 Step{4850, "group", {{"reg_u_id", "demo1"}, {"group", friends}}, true},
                 Step{4850, "group", {{"reg_u_id", "demo1"}, {"group", sub}}, true},
                 Step{
                     4850, "map", {{"reg_u_id", "demo1"}, {"g_id", "G_NEW"}, {"users", dev}}, true},
                 // Ben leaves "My team"; Dev moves from "Friends" to "My team".
                 Step{4852,
                      "map",
                      {{"reg_u_id", "demo1"}, {"g_id", "G1"}, {"addrs", QJsonArray{"G1_demo2"}}},
                      true},
                 Step{4851,
                      "mapCode",
                      {{"reg_u_id", "demo1"},
                       {"g_id", "G_NEW"},
                       {"target_group", "G1"},
                       {"addr_keys", QJsonArray{"A_DEV"}}},
                      true},
                 Step{4851,
                      "groupName",
                      {{"reg_u_id", "demo1"}, {"g_id", "G_NEW"}, {"g_name", "Close friends"}},
                      true},
                 Step{4851,
                      "groupOrder",
                      {{"reg_u_id", "demo1"},
                       {"select_group", QJsonObject{{"g_id", "G_NEW"}, {"upper_g_id", "chat"}}},
                       {"target_order", 1}},
                      true},
                 Step{4852,
                      "all",
                      {{"reg_u_id", "demo1"}, {"delete_array", QJsonArray{"G5", "G6"}}},
                      true},
                 // Nothing of another person's list; a kind the server does not know fails; the
                 // call address book is answered but not kept.
                 Step{4852,
                      "all",
                      {{"reg_u_id", "demo1"}, {"delete_array", QJsonArray{"G1"}}},
                      false,
                      "demo3"},
                 Step{4852, "everything", {{"reg_u_id", "demo1"}}, false},
                 Step{4852,
                      "callAll",
                      {{"reg_u_id", "demo3"}, {"delete_array", QJsonArray{"G2"}}},
                      true,
                      "demo3"},
             }) {
            const QJsonObject answer =
                QJsonDocument::fromJson(trees.change(s.login, s.command, body(s.type, s.data)))
                    .object();
            EXPECT_EQ(answer.value("type").toString().startsWith("success_"), s.ok)
                << s.command << " " << s.type;
            if (s.ok) EXPECT_EQ(answer.value("data").toObject(), s.data);
        }
        EXPECT_FALSE(trees.groups("demo3"));
    }
    TFetchPeer fetch(o);
    TDemoBuddyTrees trees(org, fetch);
    const std::optional<QJsonArray> kept = trees.groups("demo1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(
        shown_groups(*kept),
        QStringList({"Close friends(){Old friends()}", "My team(demo3 hspark yjchoi tbecker demo4)",
                     "Engineering(demo4)", "Platform team(shjung jwkang mhyoon pnair dwcho)",
                     "Support desk(jsoh bkkwon mrossi ynseo)"}));
    // The contacts answer gives the kept list as its chat part.
    const QJsonObject answer =
        QJsonDocument::fromJson(demo_contacts_answer(org, "demo1", kept)).object();
    EXPECT_TRUE(QJsonDocument(answer).toJson().contains("Close friends"));
}

// The demo has no release package: it announces the clients' own release, so no client offers
// an upgrade that could only fail.
// A status message (4030) is kept for its sender's profile, which every profile answer gives
// (also after a restart); one sent in another's name is kept nowhere.
TEST(DemoAnswers, AStatusMessageIsKeptForTheSendersProfile) {
    QTemporaryDir dir;
    TFetchPeerOptions o = demo_fetch_options(shipped_org(), 0);
    o.store_file = dir.path() + "/store.db";
    const auto body = [](const QString& user, const QString& message) {
        QByteArray b(60 - 8, '\0');
        b.replace(0, user.toUtf8().size(), user.toUtf8());
        return b + message.toUtf8();
    };
    const TDemoOrg org = shipped_org();
    const TDemoPerson* ada = org.person("demo1");
    ASSERT_TRUE(ada);
    const auto shown = [&] {
        for (const auto& [name, value] : demo_person_fields(org, *ada, {}))
            if (name == "user_aliasname") return value;
        return QString("<none>");
    };
    {
        TFetchPeer fetch(o);
        demo_read_status_messages(fetch);
        EXPECT_TRUE(demo_keep_status_message(fetch, "demo1", body("demo1", " In the lab ")));
        EXPECT_EQ(shown(), "In the lab");
        EXPECT_FALSE(demo_keep_status_message(fetch, "demo3", body("demo1", "Gone home")));
        EXPECT_EQ(shown(), "In the lab");
    }
    TFetchPeer fetch(o);
    demo_read_status_messages(fetch);
    EXPECT_EQ(shown(), "In the lab");
    EXPECT_TRUE(demo_keep_status_message(fetch, "demo1", body("demo1", "")));
    EXPECT_EQ(shown(), "");
}

TEST(DemoAnswers, TheServerListAnnouncesTheClientsOwnRelease) {
    const QByteArray list = demo_server_list({});
    EXPECT_TRUE(list.contains("<current ver=\"" + QByteArray(kClientReleaseNumber) + "\""))
        << list.constData();
}
