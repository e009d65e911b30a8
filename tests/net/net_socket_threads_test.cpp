// One socket shared by a reading thread and a writing thread, as the notification client's
// receive and send workers share theirs: thousands of packets each way at once, over plain TCP,
// TLS 1.2 and TLS 1.3, where the server also asks for key updates that the client's reads must
// answer while its writer is busy. Every byte is checked on both ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>

#include "net/net_packet.h"
#include "net/network_component.h"
#include "peers/test_pki.h"

namespace {

constexpr int kPackets = 3000;
constexpr int kKeyUpdateEvery = 50;

int body_size(int i) {
    return (i * 7919) % 12000;
}

QByteArray body_of(int i, char side) {
    QByteArray b(body_size(i), '\0');
    for (int k = 0; k < b.size(); ++k) b[k] = char((i * 31 + k) ^ side);
    return b;
}

QByteArray packet_of(int i, char side) {
    const QByteArray body = body_of(i, side);
    return encode_packet_head(i, 8 + int(body.size())) + body;
}

// A one-connection server that streams kPackets packets and checks the client's kPackets,
// alternating one of each on its single thread (blocking I/O, 5 s socket time-outs so a broken
// client cannot hang the test). With key_updates (TLS 1.3) it asks for a key update every
// kKeyUpdateEvery packets.
class TStreamServer {
public:
    TStreamServer(SSL_CTX* ctx, bool key_updates) : ctx_(ctx), key_updates_(key_updates) {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_fd_, 1) != 0 ||
            ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TStreamServer() {
        ::shutdown(listen_fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listen_fd_);
    }
    [[nodiscard]] quint16 port() const { return port_; }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    // Empty when every packet went through intact.
    std::string problem;
    int key_updates_sent = 0;

private:
    bool read_all(char* p, int n) {
        while (n > 0) {
            const int r = ssl_ ? SSL_read(ssl_, p, n) : int(::recv(fd_, p, size_t(n), 0));
            if (r <= 0) return false;
            p += r;
            n -= r;
        }
        return true;
    }
    bool write_all(const QByteArray& bytes) {
        const char* p = bytes.constData();
        int n = int(bytes.size());
        while (n > 0) {
            const int r =
                ssl_ ? SSL_write(ssl_, p, n) : int(::send(fd_, p, size_t(n), MSG_NOSIGNAL));
            if (r <= 0) return false;
            p += r;
            n -= r;
        }
        return true;
    }
    void serve() {
        fd_ = ::accept(listen_fd_, nullptr, nullptr);
        if (fd_ < 0) {
            problem = "no connection";
            return;
        }
        timeval tv{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (ctx_) {
            ssl_ = SSL_new(ctx_);
            SSL_set_fd(ssl_, fd_);
            if (SSL_accept(ssl_) != 1) problem = "handshake failed";
        }
        for (int i = 0; i < kPackets && problem.empty(); ++i) {
            if (key_updates_ && i % kKeyUpdateEvery == 0) {
                if (SSL_key_update(ssl_, SSL_KEY_UPDATE_REQUESTED) != 1) problem = "key update";
                ++key_updates_sent;
            }
            if (!write_all(packet_of(i, 's'))) {
                problem = "write " + std::to_string(i);
                break;
            }
            QByteArray got(8 + body_size(i), '\0');
            if (!read_all(got.data(), int(got.size())))
                problem = "read " + std::to_string(i);
            else if (got != packet_of(i, 'c'))
                problem = "client packet " + std::to_string(i);
        }
        // Bytes the client sent last (its answer to a key update may trail its packets) are
        // read before the close: closing on unread bytes resets the link and loses the
        // server's own last packets on the way.
        char sink[4096];
        if (ssl_) {
            SSL_shutdown(ssl_);
            while (SSL_read(ssl_, sink, sizeof sink) > 0) {
            }
            SSL_free(ssl_);
        } else {
            ::shutdown(fd_, SHUT_WR);
            while (::recv(fd_, sink, sizeof sink, 0) > 0) {
            }
        }
        ::close(fd_);
    }

    SSL_CTX* ctx_;
    bool key_updates_;
    int listen_fd_ = -1;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    quint16 port_ = 0;
    std::thread thread_;
};

enum class Link { plain, tls12, tls13 };

class SharedSocket : public ::testing::TestWithParam<Link> {
protected:
    QTemporaryDir dir;
    QString ca_path = dir.path() + "/ca.pem";
    TTestPki pki{{"localhost"}, {"127.0.0.1"}};
};

TEST_P(SharedSocket, AReaderAndAWriterThreadStreamAtOnceWithoutLosingAByte) {
    const Link link = GetParam();
    SSL_CTX* ctx = nullptr;
    if (link != Link::plain) {
        ASSERT_TRUE(pki.write_ca(ca_path));
        const int v = link == Link::tls12 ? TLS1_2_VERSION : TLS1_3_VERSION;
        ctx = pki.server_ctx(v, v);
    }
    TStreamServer server(ctx, link == Link::tls13);
    ASSERT_NE(server.port(), 0);

    TNY_tcp_client client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.RetryPauseMs = 0;
    client.Tls.use = link != Link::plain;
    client.Tls.ca_file = ca_path;
    ASSERT_TRUE(connect_client(&client, 1, {})) << last_network_error().toStdString();

    std::atomic<int> read_ok{0}, written{0};
    std::string read_problem, write_problem;
    std::thread reader([&] {
        for (int i = 0; i < kPackets; ++i) {
            TNY_packet_head head;
            QByteArray body;
            if (!read_packet_head(&client, head, kDefaultPacketCap, {}, 5000) ||
                !read_packet_body(&client, body, head.size - 8, kDefaultPacketCap, {}, 5000)) {
                read_problem =
                    "read " + std::to_string(i) + ": " + last_network_error().toStdString();
                return;
            }
            if (head.command != i || body != body_of(i, 's')) {
                read_problem = "server packet " + std::to_string(i);
                return;
            }
            read_ok.fetch_add(1);
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < kPackets; ++i) {
            const QByteArray p = packet_of(i, 'c');
            if (!write_buffer(&client, p.constData(), p.size(), {})) {
                write_problem =
                    "write " + std::to_string(i) + ": " + last_network_error().toStdString();
                return;
            }
            written.fetch_add(1);
        }
    });
    writer.join();
    reader.join();

    EXPECT_EQ(read_problem, "");
    EXPECT_EQ(write_problem, "");
    EXPECT_EQ(read_ok.load(), kPackets);
    EXPECT_EQ(written.load(), kPackets);
    EXPECT_TRUE(client.Connected());
    disconnect_client(&client);
    server.join();
    EXPECT_EQ(server.problem, "");
    if (link == Link::tls13) {
        EXPECT_EQ(server.key_updates_sent, kPackets / kKeyUpdateEvery);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SharedSocket,
                         ::testing::Values(Link::plain, Link::tls12, Link::tls13),
                         [](const ::testing::TestParamInfo<Link>& info) {
                             switch (info.param) {
                                 case Link::plain:
                                     return std::string("Plain");
                                 case Link::tls12:
                                     return std::string("Tls12");
                                 default:
                                     return std::string("Tls13");
                             }
                         });

}  // namespace
