// The notification client against the NS peer: login, the login answer, receive routing,
// broken streams, disconnects, reconnects and the send queue.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cmath>

#include "core/date_time.h"
#include "core/process_state.h"
#include "ns_fixture.h"
#include "peers/peer_server.h"
#include "peers/test_pki.h"

namespace {

// A loopback port that nothing listens on.
int closed_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

QByteArray head(int cmd, int size) {
    QByteArray h(8, '\0');
    qToLittleEndian<qint32>(cmd, h.data());
    qToLittleEndian<qint32>(size, h.data() + 4);
    return h;
}

using NsClient = NsFixture;

TEST_F(NsClient, LoginSendsTheConnectRecordAndTheAnswerSetsTheServerTime) {
    ns->LoginTexts.rule_codes = QStringLiteral("R1\a");
    ns->LoginTexts.button_codes = QStringLiteral("B1");
    login();
    EXPECT_EQ(ns->worker_count(), 3);
    ASSERT_TRUE(peer->wait_count(NS_CONNECT, 1, 2000));
    const TPeerPacket p = peer->received().front();
    const QByteArray packet = head(p.command, p.size) + p.body;
    EXPECT_EQ(p.size, packet.size());
    EXPECT_EQ(get_ns_int32(packet, 8), 0);
    EXPECT_EQ(get_ns_text(packet, 16, 51), "kim");
    EXPECT_EQ(get_ns_text(packet, 110, 11), "ORG001");
    const QString text = QString::fromUtf8(packet.mid(188));
    EXPECT_TRUE(text.startsWith(QStringLiteral("R1\a\rB1\r"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("|1|48|2,10,0"))) << text.toStdString();

    int enabled = 0, after = 0;
    EXPECT_FALSE(ns->FCanSendKeepAlive.load());
    ns->recieved_ns_connect(
        drained.back().bytes, [&] { ++enabled; }, [&] { ++after; });
    EXPECT_TRUE(ns->FCanSendKeepAlive.load());
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(after, 0);
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_INIT_SHOW_MESSENGER); }));
    const TDateTime server = stamp_to_datetime_plain(QStringLiteral("20260303120000"));
    EXPECT_LT(std::abs(server_utc_now() - server) * 86400.0, 60.0);
    // An answer without a time leaves the offset alone.
    const double offset = server_time_offset.load();
    ns->recieved_ns_connect(QByteArray(188, '\0'), {}, {});
    EXPECT_EQ(server_time_offset.load(), offset);
    server_time_offset.store(0);
}

TEST_F(NsClient, HiddenLoginAnnouncesOffline) {
    ns->Fhide_login.store(true);
    login();
    ASSERT_TRUE(peer->wait_count(NS_CONNECT, 1, 2000));
    EXPECT_EQ(qFromLittleEndian<qint32>(peer->received().front().body.constData()), 8);
    EXPECT_EQ(ns->user_state(), 8);
}

TEST_F(NsClient, UnreachableServerIsReportedOnceAndStartsNothing) {
    const int port = closed_port();
    update_config([&](TNY_dadi_config& c) { c.Env_ns_port = port; });
    std::vector<std::pair<QString, int>> reports;
    ns->CallbackErrorEvent = [&](TNY_network_component*, TNY_tcp_client*, const QString& text, bool,
                                 int code) { reports.emplace_back(text, code); };
    EXPECT_FALSE(ns->Execute());
    EXPECT_EQ(ns->worker_count(), 0);
    EXPECT_FALSE(ns->Connected());
    int ours = 0;
    for (const auto& [text, code] : reports)
        if (code == 99341) {
            ++ours;
            EXPECT_TRUE(text.contains(QStringLiteral("IP[127.0.0.1] Port[%1]").arg(port)));
        }
    EXPECT_EQ(ours, 1);
    EXPECT_TRUE(ns->FOccursError.load());
}

TEST_F(NsClient, RoutesPushesEchoesSendChecksAndDropsTheRest) {
    update_config([](TNY_dadi_config& c) { c.Env_no_display_unread_count = true; });
    login();
    drained.clear();
    const QByteArray presence = ns_peer_packet(4109, "kim|0|");
    const QByteArray chat = ns_peer_packet(5003, QByteArray(300, 'c'));
    QByteArray stream = presence + chat + ns_peer_packet(4011, QByteArray(40, 'm')) +
                        ns_peer_packet(4090, "body") +  // a send check with a body: dropped
                        head(4090, 8) +                 // echoed, not queued
                        head(4030, 0) +                 // no size: skipped, link stays
                        ns_peer_packet(4211, "x") + ns_peer_packet(12345, "x") +
                        ns_peer_packet(4250, "x") + ns_peer_packet(4249, "y") + head(0, 0) +
                        ns_peer_packet(4110, "end");
    ASSERT_TRUE(peer->push_raw(stream));
    ASSERT_TRUE(pump_until(3000, [&] { return drained_count(4110) == 1; }));
    std::vector<int> cmds;
    for (const auto& d : drained) cmds.push_back(d.cmd);
    EXPECT_EQ(cmds, (std::vector<int>{4109, 5003, 4011, 4249, 4110}));
    EXPECT_EQ(drained[0].bytes, presence);
    EXPECT_EQ(drained[1].bytes, chat);
    EXPECT_EQ(drained[1].size, chat.size());
    ASSERT_TRUE(peer->wait_count(NS_CHECK_SEND, 1, 2000));
    for (const auto& p : peer->received())
        if (p.command == NS_CHECK_SEND) EXPECT_EQ(p.size, 8);
    EXPECT_EQ(peer->count(NS_CHECK_SEND), 1);
    EXPECT_TRUE(ns->Connected());
    EXPECT_EQ(disconnects, 0);
}

struct BrokenCase {
    const char* what;
    QByteArray bytes;
    bool logout;
};

TEST_F(NsClient, BrokenStreamsAndServerClosesDropTheLinkForAReconnect) {
    update_config([](TNY_dadi_config& c) { c.Env_ns_max_packet_size = 4096; });
    const BrokenCase cases[] = {
        {"negative command with a size", head(-5, 100), true},
        {"size beyond the cap", head(5003, 64 * 1024 * 1024), false},
        {"size below the head", head(5003, 5), false},
        {"body that stalls", head(5003, 200) + "abc", false},
        {"server close", head(NS_SERVER_CLOSE, 8), false},
        {"server busy", head(NS_SERVER_BUSY, 8), false},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        disconnects = 0;
        logouts = 0;
        drained.clear();
        login();
        ASSERT_TRUE(peer->push_raw(c.bytes));
        ASSERT_TRUE(pump_until(3000, [&] { return disconnects == 1; }));
        EXPECT_TRUE(ns->NeedReConnect());
        EXPECT_FALSE(ns->Connected());
        EXPECT_EQ(ns->worker_count(), 0);
        EXPECT_EQ(logouts, c.logout ? 1 : 0);
        EXPECT_EQ(drained_count(5003), 0);
    }
}

TEST_F(NsClient, DuplicateLoginDisconnectsWithoutReconnectAndIsDelivered) {
    login();
    ASSERT_TRUE(peer->push(DS_DUP_USER, QByteArray(52, '\0') + "<connect_ip>1.2.3.4</connect_ip>"));
    ASSERT_TRUE(pump_until(3000, [&] { return disconnects == 1 && drained_count(DS_DUP_USER); }));
    EXPECT_FALSE(ns->NeedReConnect());
    EXPECT_FALSE(ns->Connected());
    EXPECT_EQ(ns->worker_count(), 0);
}

TEST_F(NsClient, NormalDisconnectNeedsNoReconnectButAPeerCloseDoes) {
    login();
    ns->DisConnectNormal();
    EXPECT_FALSE(ns->NeedReConnect());
    EXPECT_FALSE(ns->Connected());
    EXPECT_EQ(ns->worker_count(), 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(ns->user_state(), 8);

    login();
    peer->close_connection();
    ASSERT_TRUE(pump_until(3000, [&] { return disconnects == 2; }));
    EXPECT_TRUE(ns->NeedReConnect());
    EXPECT_EQ(ns->worker_count(), 0);
}

TEST_F(NsClient, ReconnectLogsInAgainAndAnnouncesTheStateWithTheMark) {
    int friends = 0, server_info = 0;
    ns->FOnRegisterFriends = [&] { ++friends; };
    ns->FOnReconnectServerInfo = [&] { return ++server_info > 0; };
    on_disconnect = [&] { ns->reconnect_loop(); };
    on_record = [&](TNY_message_recieved_data& r) {
        if (r.cmd == DATA_VELMOR_NS_WORK) ns->Execute();
    };
    login();
    ns->recieved_ns_connect(drained.back().bytes, {}, {});
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_INIT_SHOW_MESSENGER); }));

    peer->close_connection();
    ASSERT_TRUE(pump_until(5000, [&] { return drained_count(NS_CONNECT) == 2; }));
    EXPECT_TRUE(ns->reconnecting());
    EXPECT_FALSE(ns->FCanSendKeepAlive.load());
    EXPECT_EQ(server_info, 1);
    ASSERT_TRUE(peer->wait_count(NS_CHANGE_STATE, 1, 10000));
    for (const auto& p : peer->received())
        if (p.command == NS_CHANGE_STATE) {
            const QByteArray r = head(p.command, p.size) + p.body;
            EXPECT_EQ(get_ns_int32(r, 8), kNsReconnectMark);
            EXPECT_EQ(get_ns_int32(r, 12), 1);
        }
    int after = 0;
    ns->recieved_ns_connect(drained.back().bytes, {}, [&] { ++after; });
    EXPECT_FALSE(ns->reconnecting());
    EXPECT_EQ(friends, 1);
    EXPECT_EQ(after, 1);
    pump_until(50, [] { return false; });
    EXPECT_EQ(drained_count(DATA_VELMOR_INIT_SHOW_MESSENGER), 1);
    server_time_offset.store(0);
}

// A logout and a new login while the reconnect tries wait for the server's address: the login
// is one of its own (no renewal), and the tries end without touching its link.
TEST_F(NsClient, ALoginDuringTheReconnectTriesTakesTheLinkOver) {
    bool relogged = false, login_ok = false, renewal_state = true;
    ns->FOnReconnectServerInfo = [&] {
        if (!relogged) {
            relogged = true;
            ns->DisConnectNormal();
            login_ok = ns->Execute();
            renewal_state = ns->reconnecting();
        }
        return true;
    };
    int loop_result = -1;
    on_disconnect = [&] { loop_result = ns->reconnect_loop(); };
    login();
    const int answers = drained_count(NS_CONNECT);
    peer->close_connection();
    ASSERT_TRUE(pump_until(8000, [&] { return loop_result != -1; }));
    EXPECT_TRUE(login_ok);
    EXPECT_FALSE(renewal_state);
    EXPECT_EQ(loop_result, 0);
    EXPECT_FALSE(ns->reconnecting());
    ASSERT_TRUE(pump_until(3000, [&] { return drained_count(NS_CONNECT) > answers; }));
    pump_until(200, [] { return false; });
    EXPECT_TRUE(ns->Connected());
    EXPECT_EQ(drained_count(DATA_VELMOR_NS_WORK), 0);
    EXPECT_EQ(drained_count(DATA_VELMOR_FAIL_LOGOUT), 0);
}

TEST_F(NsClient, ReconnectGivesUpAfterItsTries) {
    ns->Timings.reconnect_tries = 2;
    login();
    peer.reset();  // the server is gone
    ASSERT_TRUE(pump_until(3000, [&] { return disconnects == 1; }));
    update_config([&](TNY_dadi_config& c) { c.Env_ns_port = closed_port(); });
    EXPECT_FALSE(ns->reconnect_loop());
    EXPECT_FALSE(ns->reconnecting());
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(DATA_VELMOR_FAIL_LOGOUT) == 1; }));
    EXPECT_EQ(drained_count(DATA_VELMOR_NS_WORK), 0);
}

// The renewal after a drop is the next record the main thread takes: it does not wait behind
// the lines the old link left on the queue (sends are refused until it has run).
TEST_F(NsClient, TheRenewalGoesAheadOfTheLinesTheOldLinkLeftQueued) {
    ns->FOnReconnectServerInfo = [] { return true; };
    std::atomic<bool> reconnected{false};
    on_disconnect = [&] { reconnected = ns->reconnect_loop(); };
    login();
    const size_t before = drained.size();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(peer->push(5003, "line"));
    // Not drained yet: the main thread is busy elsewhere.
    const auto events_until = [](int ms, const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return done();
    };
    ASSERT_TRUE(events_until(3000, [&] { return queue.Count() >= 5; }));
    peer->close_connection();
    ASSERT_TRUE(events_until(5000, [&] { return reconnected.load(); }));
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(5003) == 5; }));
    ASSERT_GT(drained.size(), before);
    EXPECT_EQ(drained[before].cmd, DATA_VELMOR_NS_WORK);
}

TEST_F(NsClient, ChatLinesDuringAReconnectEndItAndAfterAResumeAreDropped) {
    login();
    ns->set_reconnecting(true);
    ASSERT_TRUE(peer->push(5003, "first"));
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(5003) == 1; }));
    EXPECT_FALSE(ns->reconnecting());
    set_pc_resume();
    ASSERT_TRUE(peer->push(5003, "second"));
    ASSERT_TRUE(peer->push(4011, "memo"));
    ASSERT_TRUE(pump_until(2000, [&] { return drained_count(4011) == 1; }));
    clear_pc_resume();
    EXPECT_EQ(drained_count(5003), 1);
}

TEST_F(NsClient, FullSendQueueRefusesAndReportsWhatItCannotSend) {
    login();
    peer->set_paused(true);  // the peer reads nothing: the writes back up
    const QByteArray filler(4096, 'f');
    int accepted = 0;
    bool refused = false;
    for (int i = 0; i < 100000 && !refused; ++i) {
        QByteArray p = ns_peer_packet(5003, filler);
        qToLittleEndian<qint32>(i, p.data() + 8);
        if (ns->add_send_data(5003, p))
            ++accepted;
        else
            refused = true;
    }
    ASSERT_TRUE(refused);
    EXPECT_GE(accepted, 5001);
    bool reported = false;
    for (const QString& e : errors) reported |= e.contains(QStringLiteral("Free a queue data"));
    EXPECT_TRUE(reported);
    peer->set_paused(false);
    ASSERT_TRUE(peer->wait_count(5003, accepted, 20000));
    int next = 0;
    for (const auto& p : peer->received())
        if (p.command == 5003) EXPECT_EQ(qFromLittleEndian<qint32>(p.body.constData()), next++);
    EXPECT_EQ(next, accepted);
}

// The link lost while the send worker waits on a peer that reads nothing: the chat packets it
// never wrote come back, in order, the newest last; other commands do not. Lost links no
// longer wait for the worker's write time-out either.
TEST_F(NsClient, ALostLinkHandsBackTheChatPacketsItsWorkerNeverWrote) {
    login();
    peer->set_paused(true);
    const QByteArray filler(16384, 'f');
    constexpr int kSent = 2000;
    for (int i = 0; i < kSent; ++i) {
        const int command = i % 2 ? SB_CHAT_DATA : 4299;  // a command of no chat
        QByteArray p = ns_peer_packet(command, filler);
        qToLittleEndian<qint32>(i, p.data() + 8);
        ASSERT_TRUE(ns->add_send_data(command, p));
    }
    QElapsedTimer lost;
    lost.start();
    peer->close_connection();
    ASSERT_TRUE(pump_until(5000, [&] { return disconnects == 1; }));
    EXPECT_LT(lost.elapsed(), 5000);
    const std::vector<QByteArray> back = ns->take_unwritten_chat_packets();
    ASSERT_FALSE(back.empty());
    int last = -1;
    for (const QByteArray& p : back) {
        EXPECT_EQ(get_ns_int32(p, 0), SB_CHAT_DATA);
        const int id = get_ns_int32(p, 8);
        if (last >= 0) EXPECT_EQ(id, last + 2);
        last = id;
    }
    EXPECT_EQ(last, kSent - 1);
    EXPECT_TRUE(ns->take_unwritten_chat_packets().empty());
}

TEST_F(NsClient, SendingNeedsALink) {
    EXPECT_FALSE(ns->add_send_data(5003, ns_peer_packet(5003, "x")));
    EXPECT_FALSE(ns->send_state_packet(NS_CHANGE_STATE, {}, false, 0));
}

TEST_F(NsClient, GoingAwayAnnouncesOfflineNeverOnline) {
    login();
    ns.reset();
    ASSERT_TRUE(peer->wait_count(NS_CHANGE_STATE, 1, 2000));
    for (const auto& p : peer->received())
        if (p.command == NS_CHANGE_STATE) {
            const QByteArray r = head(p.command, p.size) + p.body;
            EXPECT_EQ(get_ns_int32(r, 12), 9);
            EXPECT_EQ(get_ns_int32(r, 8), 0);
        }
}

TEST_F(NsClient, WorkMessagesAndPacketsShareOneOrder) {
    login();
    drained.clear();
    ns->add_msg_data_work(99950, nullptr, QStringLiteral("a"), {}, {});
    ASSERT_TRUE(peer->push(4011, "m"));
    // The packet is queued by the receive worker before the next work message only once it
    // arrived: wait for it without draining.
    delay_until(2000, {}, [&](const QString&) { return queue.Count() == 2; });
    ns->add_msg_data_work(99951, nullptr, QStringLiteral("b"), {}, {});
    ASSERT_TRUE(pump_until(2000, [&] { return drained.size() == 3; }));
    EXPECT_EQ(drained[0].cmd, 99950);
    EXPECT_EQ(drained[1].cmd, 4011);
    EXPECT_EQ(drained[2].cmd, 99951);
    EXPECT_EQ(drained[2].user_ids, "b");
}

}  // namespace

TEST_F(NsClient, EtcLinkTakesItsTrustFromTheSettings) {
    // The other server speaks TLS; the settings pin a key. Before any Connect, the link must
    // not fall back to plain TCP or to trust values of an earlier connection.
    QTemporaryDir dir;
    TTestPki pki({"localhost"}, {"127.0.0.1"});
    ASSERT_TRUE(pki.write_ca(dir.filePath("ca.pem")));
    TPeerServer etc(echo_handler(), pki.server_ctx());
    for (const auto& [pin_text, good] :
         {std::pair{QString(64, u'0'), false},
          std::pair{QString::fromLatin1(pki.server_pin_hex()), true}}) {
        const QString pin = pin_text;  // a plain copy the lambda can capture (clang 14)
        update_config([&](TNY_dadi_config& c) {
            c.Env_etc_ip = "127.0.0.1";
            c.Env_etc_port = etc.port();
            c.Env_use_ssl_handler = true;
            c.Env_tls_ca_file = dir.filePath("ca.pem");
            c.Env_tls_pin_sha256 = pin;
        });
        EXPECT_EQ(ns->ConnectEtc(), good) << pin.toStdString();
        ns->DisConnectEtc();
    }
}
