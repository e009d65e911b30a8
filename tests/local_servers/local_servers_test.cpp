// The local-servers program: it starts every server on the ports asked for, refuses a port in
// use by name, stops on SIGTERM, and its bot answers a client's chat line with a line and a
// memo, and a memo with a memo that carries the same attachments, through the NS.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "demo_org.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"
#include "peers/chat_side.h"
#include "peers/ns_peer.h"

namespace {

class LocalServers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pick_ports();
    }
    // Free ports of this machine now, one per server.
    void pick_ports() {
        ports.clear();
        port_args.clear();
        for (const QString& name : demo_server_names()) {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            ports[name] = probe.serverPort();
            port_args << "--port" << name + "=" + QString::number(probe.serverPort());
        }
    }
    void TearDown() override {
        for (QProcess* p : {&servers, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
    }

    // Starts the program and waits for "ready"; the lines before it. A probed port that another
    // test took meanwhile gives fresh ports and another start.
    QStringList start(QProcess& p, const QStringList& extra = {}) {
        QString error;
        for (int attempt = 0; attempt < 5; ++attempt) {
            p.setProgram(NY_LOCAL_SERVERS);
            p.setArguments(QStringList{"--data", NY_DEMO_ORG} + port_args + extra);
            p.start();
            QStringList lines;
            while (p.waitForReadyRead(10000) || p.canReadLine()) {
                while (p.canReadLine()) {
                    const QString line = QString::fromUtf8(p.readLine()).trimmed();
                    if (line == "ready") return lines;
                    lines << line;
                }
            }
            p.waitForFinished(3000);
            error = QString::fromUtf8(p.readAllStandardError());
            if (!error.contains(QStringLiteral("Address already in use"))) break;
            pick_ports();
        }
        ADD_FAILURE() << "no ready: " << qPrintable(error);
        return {};
    }

    QTemporaryDir dir;
    QMap<QString, quint16> ports;
    QStringList port_args;
    QProcess servers, second;
};

TEST_F(LocalServers, StartsEveryServerRefusesAPortInUseAndStopsOnSigterm) {
    const QStringList lines = start(servers);
    ASSERT_EQ(lines.size(), demo_server_names().size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].simplified(), demo_server_names()[i] + " 127.0.0.1:" +
                                             QString::number(ports[demo_server_names()[i]]));

    // The same ports again: the first one taken is named, and nothing else is left running.
    second.setProgram(NY_LOCAL_SERVERS);
    second.setArguments(QStringList{"--data", NY_DEMO_ORG} + port_args);
    second.start();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains(
        "127.0.0.1:" + QByteArray::number(ports["ds"]) + ": Address already in use"));

    ::kill(pid_t(servers.processId()), SIGTERM);
    ASSERT_TRUE(servers.waitForFinished(10000));
    EXPECT_EQ(servers.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(servers.exitCode(), 0);
    EXPECT_TRUE(servers.readAllStandardOutput().contains("stopped"));
}

// With free ports the servers start beside others that hold the data file's ports (a person's
// servers), each on a port of its own, and a port that --port names stays as named.
TEST_F(LocalServers, FreePortsStartBesideServersThatHoldTheFilesPorts) {
    TDemoOrg org;
    QString error;
    ASSERT_TRUE(read_demo_org(NY_DEMO_ORG, org, error)) << qPrintable(error);
    // The file's dispatch port taken here, unless another program holds it already.
    QTcpServer person;
    (void)person.listen(QHostAddress::LocalHost, org.ports.value("ds"));
    QProcess p;
    p.setProgram(NY_LOCAL_SERVERS);
    p.setArguments({"--data", NY_DEMO_ORG, "--free-ports", "--port",
                    "http=" + QString::number(ports["http"])});
    p.start();
    QStringList lines;
    ASSERT_TRUE(p.waitForStarted(5000));
    while (!lines.contains("ready") && p.waitForReadyRead(15000))
        while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
    ASSERT_TRUE(lines.contains("ready")) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
    QSet<QString> used;
    for (const QString& name : demo_server_names()) {
        const QStringList line = lines.filter(QRegularExpression("^" + name + " +127"));
        ASSERT_EQ(line.size(), 1) << qPrintable(name);
        const quint16 port = line[0].section(':', 1).toUShort();
        used.insert(line[0].section(':', 1));
        if (name == "http")
            EXPECT_EQ(port, ports["http"]);
        else
            EXPECT_NE(port, org.ports.value(name)) << qPrintable(name);
    }
    EXPECT_EQ(used.size(), demo_server_names().size());
    ::kill(pid_t(p.processId()), SIGTERM);
    EXPECT_TRUE(p.waitForFinished(10000));
}

TEST_F(LocalServers, ABrokenDataFileOrOptionEndsTheStartWithItsReason) {
    QFile f(dir.path() + "/org.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"people": [], "what": 1})");
    f.close();
    const struct {
        QStringList args;
        QByteArray message;
    } cases[] = {
        {{"--data", f.fileName()}, "org.json: the file: unknown key \"what\""},
        {{"--port", "xs=5"}, "--port wants <server>=<number>"},
        {{"--bot", "nobody"}, "--bot: \"nobody\" is nobody of"},
        {{"--data"}, "--data needs a value"},
        {{"--demo-day", "2027-13-01"}, "--demo-day wants yyyy-mm-dd, not \"2027-13-01\""},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProgram(NY_LOCAL_SERVERS);
        QStringList args = c.args;
        if (!args.contains("--data")) args = QStringList{"--data", NY_DEMO_ORG} + args;
        p.setArguments(args);
        p.start();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 1) << c.message.constData();
        EXPECT_TRUE(p.readAllStandardError().contains(c.message)) << c.message.constData();
    }
}

TEST_F(LocalServers, TheBotIsOnlineAndAnswersAChatLineWithALineAndAMemo) {
    const QStringList lines =
        start(servers, {"--bot", "demo2", "--bot-folder", dir.path() + "/bot"});
    ASSERT_TRUE(lines.contains("bot    demo2 logged in"));

    const TNY_dadi_config saved = *config();
    {
        TChatSide me(dir.path() + "/demo1", "demo1", {{"demo1", "Ada"}, {"demo2", "Ben"}});
        QStringList presence;
        int memos = 0;
        QString memo_subject;
        me.on_record = [&](TNY_message_recieved_data& r) {
            if (r.cmd == 4110) presence << QString::fromUtf8(r.bytes().mid(8));
            if (r.cmd == 4011) {
                TNY_memo_packet_fields f;
                if (split_memo_packet(r.bytes(), f)) {
                    ++memos;
                    memo_subject = f.send_id + ":" + f.subject;
                }
                return true;
            }
            return false;
        };
        ASSERT_TRUE(me.login(ports["ns"]));
        ASSERT_TRUE(me.pump_until(5000, [&] { return !presence.isEmpty(); }));
        EXPECT_EQ(presence.first(), "demo2\a1\a1\a0");

        const QString key = make_room_key(false, "demo1|demo2", u'|', true);
        TNY_chat_room_item* room = me.room(key, "demo1|demo2", 1);
        // A room's first line goes as 15030, later ones as 0: the bot answers both.
        const std::pair<int, QString> sent[] = {{15030, "hello"}, {0, "again"}};
        for (const auto& [cmd, text] : sent)
            ASSERT_TRUE(send_chat_data(me.ns(), SB_CHAT_DATA, cmd, room, nullptr, text, true, {},
                                       nullptr, nullptr, true, nullptr, false, {}));
        const auto answered = [&](const QString& text) {
            for (const auto& l : me.lines)
                if (l.record.send_id == "demo2" && l.record.chat_data_desc == text) return true;
            return false;
        };
        ASSERT_TRUE(me.pump_until(10000, [&] {
            return answered("received: hello") && answered("received: again") && memos > 0;
        }));
        me.pump_until(300, [] { return false; });
        EXPECT_EQ(memos, 1);  // the first line only
        EXPECT_EQ(memo_subject, "demo2:Your first line");
    }
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

// A login hears the outside systems of the link alerts, which the demo's alerts come from, and
// his unread alerts among his totals; a read of his own alert is confirmed and counted, one
// that names another user is refused.
TEST_F(LocalServers, ALoginHearsTheLinkAlertsSystemsAndReadsOnlyHisOwnAlerts) {
    start(servers);
    const TNY_dadi_config saved = *config();
    {
        TChatSide me(dir.path() + "/demo1", "demo1", {{"demo1", "Ada"}});
        QByteArray systems, answer;
        QList<int> link_totals;
        me.on_record = [&](TNY_message_recieved_data& r) {
            const QByteArray bytes = r.bytes();
            if (r.cmd == 4689) systems = bytes.mid(8);
            if (r.cmd == 4262 && bytes.size() >= 72)
                link_totals << qFromLittleEndian<qint32>(bytes.constData() + 68);
            if (r.cmd == 4820) answer = bytes.mid(8);
            return false;
        };
        ASSERT_TRUE(me.login(ports["ns"]));
        ASSERT_TRUE(
            me.pump_until(5000, [&] { return !systems.isEmpty() && !link_totals.isEmpty(); }));
        const QJsonObject o = QJsonDocument::fromJson(systems).object();
        EXPECT_EQ(o.value("result").toString(), "100");
        EXPECT_EQ(o.value("system").toObject().keys(), (QStringList{"ERP", "HR"}));
        EXPECT_EQ(link_totals, QList<int>{1});  // the newest of his alerts is unread

        const auto confirm = [&](const QString& user, const QString& key) {
            answer.clear();
            const QJsonObject c{
                {"user_id", user}, {"gubun", "confirm"}, {"alert_keys", QJsonArray{key}}};
            return send_json_cmd_packet(
                       me.ns(), 4820,
                       QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact))) &&
                   me.pump_until(5000, [&] { return !answer.isEmpty(); });
        };
        ASSERT_TRUE(confirm("demo2", "LA_demo2_01"));
        EXPECT_EQ(QJsonDocument::fromJson(answer).object().value("result").toString(), "200");
        ASSERT_TRUE(confirm("demo1", "LA_demo1_01"));
        EXPECT_EQ(QJsonDocument::fromJson(answer).object().value("result").toString(), "100");
        ASSERT_TRUE(me.pump_until(5000, [&] { return link_totals.size() >= 3; }));
        EXPECT_EQ(link_totals.last(), 0);
    }
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

// A reserved memo waits for its time: Ben is neither sent it nor counts it unread until then;
// at its time it reaches him and his total. One that Ada withdraws before its time never comes
// (nobody else may withdraw it), and her retraction of one that came reaches him (another's
// does not). A memo in another's name goes nowhere.
TEST_F(LocalServers, AReservedMemoReachesItsRecipientAtItsTimeUnlessItsSenderWithdrawsIt) {
    start(servers);
    const TNY_dadi_config saved = *config();
    {
        TChatSide ben(dir.path() + "/demo2", "demo2", {{"demo1", "Ada"}, {"demo2", "Ben"}});
        // Ada's and Cleo's own links, logged in.
        const auto link = [&](QTcpSocket& s, const QByteArray& user) {
            s.connectToHost("127.0.0.1", ports["ns"]);
            QByteArray login(188 - 8, '\0');
            login.replace(8, user.size(), user);
            return s.waitForConnected(5000) && s.write(ns_peer_packet(4006, login)) > 0;
        };
        QTcpSocket ada, cleo;
        ASSERT_TRUE(link(ada, "demo1"));
        ASSERT_TRUE(link(cleo, "demo3"));
        QElapsedTimer clock;
        QMap<QString, qint64> pushed_at;
        QStringList retracted;
        QList<int> memo_totals;
        ben.on_record = [&](TNY_message_recieved_data& r) {
            TNY_memo_packet_fields f;
            if (r.cmd == 4011 && split_memo_packet(r.bytes(), f))
                pushed_at[f.msg_key] = clock.elapsed();
            if (r.cmd == 4025 && split_memo_packet(r.bytes(), f)) retracted << f.msg_key;
            if (r.cmd == 4262 && r.bytes().size() >= 64)
                memo_totals << qFromLittleEndian<qint32>(r.bytes().constData() + 60);
            return false;
        };
        ASSERT_TRUE(ben.login(ports["ns"]));
        ASSERT_TRUE(ben.pump_until(5000, [&] { return !memo_totals.isEmpty(); }));
        const int unread = memo_totals.last();
        const qsizetype told = memo_totals.size();

        const auto reserved = [](const char* key, const char* from = "demo1", int in = 4) {
            TNY_memo_packet_fields f;
            f.msg_key = key;
            f.msg_gubun = "COMMON";
            f.subject = "Later";
            f.send_id = from;
            f.send_name = "Ada";
            f.send_date = QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
            if (in > 0)
                f.res_date = QDateTime::currentDateTimeUtc().addSecs(in).toString("yyyyMMddHHmmss");
            f.encrypt_key = "NO|";
            f.content = "At its time";
            f.recvids = "demo2\r\r";
            f.recvnames = "Ben\r\r";
            return make_memo_packet(f);
        };
        const auto retraction = [](const char* by, const char* key) {
            return make_retrieve_packet(by, key, get_utc_now_stamp(), "demo2|");
        };
        clock.start();
        ada.write(reserved("RESERVED1") + reserved("RESERVED2"));
        ASSERT_TRUE(ada.flush());
        // Kept at once, told at once, not counted yet.
        ASSERT_TRUE(ben.pump_until(5000, [&] { return memo_totals.size() > told; }));
        EXPECT_EQ(memo_totals.last(), unread);
        // Ben cannot withdraw Ada's memo; she can.
        ASSERT_TRUE(ben.ns().add_send_data(NS_SEND_RETRIEVE, retraction("demo2", "RESERVED1")));
        ada.write(retraction("demo1", "RESERVED2"));
        ASSERT_TRUE(ada.flush());
        ben.pump_until(1000, [] { return false; });
        EXPECT_TRUE(pushed_at.isEmpty());

        // At its time the first comes, the withdrawn one not.
        ASSERT_TRUE(ben.pump_until(10000, [&] { return pushed_at.contains("RESERVED1"); }));
        EXPECT_GE(pushed_at.value("RESERVED1"), 2500);
        ASSERT_TRUE(ben.pump_until(3000, [&] { return memo_totals.last() == unread + 1; }));
        ben.pump_until(1500, [] { return false; });
        EXPECT_FALSE(pushed_at.contains("RESERVED2"));
        EXPECT_EQ(memo_totals.last(), unread + 1);
        // A retraction of one that came reaches him from its sender only.
        cleo.write(retraction("demo3", "RESERVED1"));
        ASSERT_TRUE(cleo.flush());
        ben.pump_until(1000, [] { return false; });
        EXPECT_TRUE(retracted.isEmpty());
        ada.write(retraction("demo1", "RESERVED1"));
        ASSERT_TRUE(ada.flush());
        ASSERT_TRUE(ben.pump_until(5000, [&] { return retracted.contains("RESERVED1"); }));
        EXPECT_FALSE(retracted.contains("RESERVED2"));
        // Cleo's memo in Ada's name goes nowhere; one in her own goes at once.
        cleo.write(reserved("FORGED1", "demo1", 0) + reserved("CLEO1", "demo3", 0));
        ASSERT_TRUE(cleo.flush());
        ASSERT_TRUE(ben.pump_until(5000, [&] { return pushed_at.contains("CLEO1"); }));
        ben.pump_until(300, [] { return false; });
        EXPECT_FALSE(pushed_at.contains("FORGED1"));
    }
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

TEST_F(LocalServers, TheBotAnswersAMemoWithItsAttachments) {
    const QStringList lines =
        start(servers, {"--bot", "demo2", "--bot-folder", dir.path() + "/bot"});
    ASSERT_TRUE(lines.contains("bot    demo2 logged in"));

    const TNY_dadi_config saved = *config();
    {
        TChatSide me(dir.path() + "/demo1", "demo1", {{"demo1", "Ada"}, {"demo2", "Ben"}});
        std::vector<TNY_memo_packet_fields> memos;
        me.on_record = [&](TNY_message_recieved_data& r) {
            TNY_memo_packet_fields f;
            if (r.cmd == 4011 && split_memo_packet(r.bytes(), f)) memos.push_back(f);
            return r.cmd == 4011;
        };
        ASSERT_TRUE(me.login(ports["ns"]));
        // The attachment as the compose window lists it: it stays where the sender put it.
        const QString files = QStringLiteral("report.txt|12|127.0.0.1|12555|FILEKEY1|\r");
        TNY_info_message_record memo;
        memo.msg_gubun = QStringLiteral("CONFIRM");
        ASSERT_TRUE(send_msg_data(me.ns(), "DEMOMEMO1", true, false, false, "demo2\r\r", "Ben\r\r",
                                  "Quarterly report", "<p>See the <b>file</b>.</p>", files, {}, {},
                                  false, memo, {}));
        ASSERT_TRUE(me.pump_until(10000, [&] { return !memos.empty(); }));
        me.pump_until(300, [] { return false; });
        ASSERT_EQ(memos.size(), 1u);
        EXPECT_EQ(memos[0].send_id, "demo2");
        EXPECT_EQ(memos[0].subject, "Re: Quarterly report");
        const QString body =
            decrypt_by_scheme(memos[0].encrypt_key, config()->Env_session_key, memos[0].content);
        EXPECT_TRUE(body.contains("<p>See the <b>file</b>.</p>")) << qPrintable(body);
        EXPECT_EQ(memos[0].file_list, files);
        EXPECT_EQ(memos[0].recvids.section(u'\r', 0, 0), "demo1");
    }
    update_config([&](TNY_dadi_config& c) { c = saved; });
}

}  // namespace
