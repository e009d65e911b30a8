// The socket helpers against loopback peers: connect retries, exchanges, time-outs, closes and
// the length checks of replies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <thread>

#include "net/net_packet.h"
#include "net_test_support.h"
#include "peers/peer_server.h"

namespace {

// A loopback port that nobody listens on (bound once, then released).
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

TNY_net_options local(int port) {
    TNY_net_options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = port;
    o.retry_pause_ms = 20;
    return o;
}

// Sends one request packet and reads the echoed reply; true when it came back whole.
bool exchange(TNY_tcp_client& client, std::int32_t command, const QByteArray& body,
              const TNY_callback_network_error& event = {}, int timeout = 2000) {
    const QByteArray request = encode_packet_head(command, 8 + int(body.size())) + body;
    if (!write_buffer(&client, request.constData(), request.size(), event)) return false;
    TNY_packet_head head;
    QByteArray reply;
    return read_packet_head(&client, head, kDefaultPacketCap, event, timeout) &&
           read_packet_body(&client, reply, head.size - kPacketHeadSize, kDefaultPacketCap, event,
                            timeout) &&
           head.command == command && reply == body;
}

class NetSocket : public ::testing::Test {
protected:
    TLogCapture log;
    TEventRecorder events;
};

TEST(PacketHead, IsTwoLittleEndianInt32) {
    const QByteArray head = encode_packet_head(3093, 12);
    EXPECT_EQ(head, QByteArray("\x15\x0c\x00\x00\x0c\x00\x00\x00", 8));
    const TNY_packet_head back =
        decode_packet_head(QByteArray("\xff\xff\xff\xff\x08\x01\x00\x00", 8));
    EXPECT_EQ(back.command, -1);
    EXPECT_EQ(back.size, 264);
}

TEST_F(NetSocket, ConnectToAClosedPortTriesTwiceLogsEachTryAndReportsOnce) {
    const int port = closed_port();
    TNY_network_component owner(local(port));
    TNY_tcp_client client(&owner);
    owner.apply_options(client);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(connect_client(&client, 2, events.callback()));
    const qint64 elapsed = timer.elapsed();
    EXPECT_GE(elapsed, 40);  // a pause after each try, the last included
    EXPECT_LT(elapsed, 5000);

    const QString where = QStringLiteral("IP[127.0.0.1=%1]").arg(port);
    const QString fail2 =
        QStringLiteral("[connect_client] try(2) IP[127.0.0.1] Port[%1] Connection refused")
            .arg(port);
    const auto ev = events.events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].text, fail2);
    EXPECT_TRUE(ev[0].hint);
    EXPECT_EQ(ev[0].sender, &owner);
    EXPECT_EQ(ev[0].client, &client);
    EXPECT_EQ(last_network_error(), fail2);
    EXPECT_EQ(append_last_network_error("more"), fail2 + "\r\nmore");

    const QStringList want = {
        "[DEBUG] connect_client[start] " + where,
        QStringLiteral("[connect_client] try(1) IP[127.0.0.1] Port[%1] Connection refused")
            .arg(port),
        "[DEBUG] connect_client[start] " + where,
        fail2,
    };
    EXPECT_EQ(log.lines(), want);
}

TEST_F(NetSocket, EchoExchangeDirectAndZeroSizesTouchNothing) {
    TPeerServer peer(echo_handler());
    TNY_network_component owner(local(peer.port()));
    TNY_tcp_client client(&owner);
    owner.apply_options(client);
    int disconnects = 0;
    client.OnDisconnected = [&] { ++disconnects; };

    EXPECT_TRUE(write_buffer(&client, nullptr, 0, events.callback()));  // not even connected
    EXPECT_TRUE(read_buffer(&client, nullptr, -1, events.callback(), 10));

    ASSERT_TRUE(connect_client(&client, 2, events.callback()));
    EXPECT_EQ(client.LocalAddress(), "127.0.0.1");
    EXPECT_TRUE(exchange(client, 3093, "hello server", events.callback()));
    EXPECT_TRUE(exchange(client, 99999, {}, events.callback()));
    EXPECT_TRUE(exchange(client, 7, QByteArray(300000, 'x'), events.callback()));
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("[DEBUG] connect_client[end] IP[127.0.0.1=%1]").arg(peer.port())));

    disconnect_client(&client);
    disconnect_client(&client);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(disconnects, 1);
}

TEST_F(NetSocket, AHostNameResolvesOnTheMainThreadAndOnAWorker) {
    TPeerServer peer(echo_handler());
    const auto by_name = [&] {
        TNY_tcp_client c;
        c.Host = "localhost";
        c.Port = peer.port();
        return connect_client(&c, 2, {}) && exchange(c, 1, "by name");
    };
    EXPECT_TRUE(by_name());  // looked up on a worker of its own while the event loop runs
    bool worker_ok = false;
    std::thread([&] { worker_ok = by_name(); }).join();
    EXPECT_TRUE(worker_ok);

    TNY_tcp_client bad;
    bad.Host = "no host";  // no valid name: fails within the connect's deadline
    bad.Port = peer.port();
    EXPECT_FALSE(connect_client(&bad, 1, {}));
}

TEST_F(NetSocket, AStalledReplyEndsAtTheTimeOutWhileTheEventLoopAndOtherClientsRun) {
    TPeerServer stalled(echo_handler({TPeerFault::stall}));
    TPeerServer healthy(echo_handler());
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = stalled.port();
    ASSERT_TRUE(connect_client(&client, 1, {}));
    const QByteArray request = encode_packet_head(3005, 8);
    ASSERT_TRUE(write_buffer(&client, request.constData(), 8, {}));

    bool timer_fired = false;
    QTimer::singleShot(20, [&] { timer_fired = true; });
    std::atomic<bool> other_done{false};
    std::thread other([&] {
        TNY_tcp_client c;
        c.Host = "127.0.0.1";
        c.Port = healthy.port();
        other_done = connect_client(&c, 1, {}) && exchange(c, 1, "worker");
    });

    QElapsedTimer timer;
    timer.start();
    char reply[8];
    EXPECT_FALSE(read_buffer(&client, reply, 8, events.callback(), 300));
    const qint64 elapsed = timer.elapsed();
    other.join();
    EXPECT_GE(elapsed, 280);
    EXPECT_LT(elapsed, 3000);
    EXPECT_TRUE(timer_fired);  // the main-thread wait kept dispatching events
    EXPECT_TRUE(other_done);
    EXPECT_FALSE(last_closed_gracefully());
    const QString text =
        QStringLiteral("[read_buffer] IP[127.0.0.1] Port[%1] Read timed out.").arg(stalled.port());
    EXPECT_EQ(last_network_error(), text);
    const auto ev = events.events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].text, text);
    EXPECT_FALSE(ev[0].hint);
}

TEST_F(NetSocket, ASlowDripCompletesBecauseEachWaitIsBoundedNotTheWhole) {
    TPeerServer peer(echo_handler({TPeerFault::drip, 3}));
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = peer.port();
    ASSERT_TRUE(connect_client(&client, 1, {}));
    EXPECT_TRUE(exchange(client, 15001, QByteArray(40, 'd'), {}, 200));
}

// A peer that keeps the connection but reads nothing: a writer waits for room until its
// time-out, unless the socket is cut, which ends the wait at once.
TEST_F(NetSocket, ACutEndsAWriteIntoAPeerThatStoppedReading) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::atomic<int> accepted{-1};
    std::thread acceptor([&] { accepted = ::accept(listener, nullptr, nullptr); });
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = ntohs(a.sin_port);
    ASSERT_TRUE(connect_client(&client, 1, {}));
    acceptor.join();
    ASSERT_GE(accepted.load(), 0);
    const QByteArray bulk(64 << 20, 'w');
    std::atomic<bool> done{false}, sent{true};
    QElapsedTimer writing;
    writing.start();
    std::thread writer([&] {
        sent = client.send_all(bulk.constData(), bulk.size(), 30000, nullptr);
        done = true;
    });
    // Long enough for the buffers on both ends to fill.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load()) << "the write did not wait for room";
    client.cut();
    writer.join();
    EXPECT_FALSE(sent.load());
    EXPECT_LT(writing.elapsed(), 5000);
    client.close();
    ::close(accepted);
    ::close(listener);
}

TEST_F(NetSocket, APeerClosingMidPacketIsAGracefulCloseForReadsAndLaterWrites) {
    TPeerServer peer(echo_handler({TPeerFault::close_mid_packet}));
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = peer.port();
    ASSERT_TRUE(connect_client(&client, 1, {}));
    EXPECT_FALSE(exchange(client, 3093, QByteArray(100, 'b'), events.callback()));
    EXPECT_TRUE(last_closed_gracefully());
    EXPECT_TRUE(last_network_error().endsWith("Connection closed gracefully."));
    EXPECT_FALSE(client.Connected());

    const QByteArray again = encode_packet_head(3093, 8);
    EXPECT_FALSE(write_buffer(&client, again.constData(), 8, events.callback()));
    EXPECT_TRUE(last_closed_gracefully());
    EXPECT_TRUE(last_network_error().startsWith("[write_buffer] IP[127.0.0.1]"));
    EXPECT_EQ(events.events().size(), 2u);
}

TEST_F(NetSocket, GarbageOrAnOversizeLengthClosesTheConnectionWithAClearError) {
    for (const TPeerFault fault : {TPeerFault::garbage, TPeerFault::oversize_length}) {
        TPeerServer peer(echo_handler({fault}));
        TNY_tcp_client client;
        client.Host = "127.0.0.1";
        client.Port = peer.port();
        TEventRecorder rec;
        ASSERT_TRUE(connect_client(&client, 1, {}));
        const QByteArray request = encode_packet_head(3093, 8);
        ASSERT_TRUE(write_buffer(&client, request.constData(), 8, {}));
        TNY_packet_head head;
        EXPECT_FALSE(read_packet_head(&client, head, 1024 * 1024, rec.callback(), 2000));
        EXPECT_FALSE(client.Connected()) << int(fault);
        EXPECT_TRUE(last_network_error().contains("Invalid length("))
            << last_network_error().toStdString();
        EXPECT_EQ(rec.events().size(), 1u);
    }
}

TEST_F(NetSocket, ABodyIsCheckedAgainstItsCapAndGrowsOnlyAsBytesArrive) {
    // Announces 32 MB, sends 100 bytes, then closes.
    TPeerServer peer([](TPeerConnection& c) {
        TPeerPacket p;
        if (!c.read_packet(p)) return;
        c.write(encode_packet_head(p.command, 8 + 32 * 1024 * 1024) + QByteArray(100, 'z'));
        c.close();
    });
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = peer.port();
    ASSERT_TRUE(connect_client(&client, 1, {}));
    const QByteArray request = encode_packet_head(1, 8);
    ASSERT_TRUE(write_buffer(&client, request.constData(), 8, {}));
    TNY_packet_head head;
    ASSERT_TRUE(read_packet_head(&client, head, kDefaultPacketCap, {}, 2000));

    QByteArray body;
    EXPECT_FALSE(read_packet_body(&client, body, -5, kDefaultPacketCap, {}, 2000));
    EXPECT_FALSE(client.Connected());  // a negative count cannot be framed: dropped

    ASSERT_TRUE(connect_client(&client, 1, {}));
    ASSERT_TRUE(write_buffer(&client, request.constData(), 8, {}));
    ASSERT_TRUE(read_packet_head(&client, head, kDefaultPacketCap, {}, 2000));
    EXPECT_FALSE(read_packet_body(&client, body, head.size - 8, 1024, {}, 2000));  // over cap
    EXPECT_TRUE(body.isEmpty());

    ASSERT_TRUE(connect_client(&client, 1, {}));
    ASSERT_TRUE(write_buffer(&client, request.constData(), 8, {}));
    ASSERT_TRUE(read_packet_head(&client, head, kDefaultPacketCap, {}, 2000));
    EXPECT_FALSE(read_packet_body(&client, body, head.size - 8, kDefaultPacketCap, {}, 2000));
    EXPECT_LT(body.capacity(), 1024 * 1024);  // never sized to the 32 MB announced
    EXPECT_TRUE(last_closed_gracefully());
}

TEST_F(NetSocket, ClearReadBufferDropsWhatHasArrived) {
    TPeerServer peer(echo_handler());
    TNY_tcp_client client;
    client.Host = "127.0.0.1";
    client.Port = peer.port();
    ASSERT_TRUE(connect_client(&client, 1, {}));
    EXPECT_TRUE(exchange(client, 1, "first"));
    const QByteArray request = encode_packet_head(2, 12) + "xxxx";
    ASSERT_TRUE(write_buffer(&client, request.constData(), request.size(), {}));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50) ::usleep(1000);  // let the echo arrive
    clear_read_buffer(&client);
    EXPECT_TRUE(exchange(client, 3, "second"));  // not the dropped reply
}

}  // namespace
