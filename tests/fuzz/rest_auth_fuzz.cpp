// The REST token exchange (hello, hello again, auth) on any server answers, over loopback HTTP:
// the input holds the three reply bodies, separated by 0x01 bytes, each optionally led by a
// three-digit status and a blank. "$SIGNED" in a body stands for the client's nonce signed
// with the server's key, so the exchange gets past the server's proof. Tokens are kept only
// after a whole exchange that the server proved itself in; a failed one leaves no token.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/process_state.h"
#include "fuzz_support.h"
#include "net/rest_auth.h"

namespace {

// An HTTP/1.1 server on 127.0.0.1 that answers the n-th request of an exchange with the n-th
// reply of the current input, one connection per request.
class TAuthServer {
public:
    TAuthServer() {
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(server_pk_, server_sk_);
        unsigned char client_pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(client_pk, client_sk_);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len))
            std::abort();
        port_ = ntohs(a.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] QString server_public_hex() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(server_pk_), sizeof server_pk_).toHex());
    }
    [[nodiscard]] QString client_secret_hex() const {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(client_sk_), sizeof client_sk_).toHex());
    }
    void set_replies(const QList<QByteArray>& replies) {
        std::lock_guard g(lock_);
        replies_ = replies;
        next_ = 0;
    }

private:
    void serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            const QByteArray body = read_request(c);
            QByteArray reply;
            {
                std::lock_guard g(lock_);
                if (next_ < replies_.size()) reply = replies_[next_];
                ++next_;
            }
            const QByteArray out = answer(reply, body);
            fuzz_answer_and_close(c, out);
        }
    }
    // The request's body (after the head, as long as its Content-Length says).
    static QByteArray read_request(int c) {
        QByteArray in;
        char buf[4096];
        qsizetype end = -1;
        qsizetype want = -1;
        for (;;) {
            if (end < 0) {
                end = in.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const QByteArray head = in.left(end).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    want = at < 0 ? 0
                                  : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                        .trimmed()
                                        .toLongLong();
                }
            }
            if (end >= 0 && in.size() >= end + 4 + want) return in.mid(end + 4, want);
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return {};
            in.append(buf, n);
        }
    }
    QByteArray answer(QByteArray reply, const QByteArray& request) {
        int status = 200;
        if (reply.size() >= 4 && reply[3] == ' ' && std::isdigit(std::uint8_t(reply[0])) &&
            std::isdigit(std::uint8_t(reply[1])) && std::isdigit(std::uint8_t(reply[2]))) {
            status = reply.left(3).toInt();
            reply = reply.mid(4);
        }
        if (reply.contains("$SIGNED")) {
            const QByteArray nonce = QJsonDocument::fromJson(request)
                                         .object()
                                         .value(QStringLiteral("nonce"))
                                         .toString()
                                         .toUtf8();
            QByteArray sm(nonce.size() + crypto_sign_BYTES, '\0');
            unsigned long long n = 0;
            crypto_sign(reinterpret_cast<unsigned char*>(sm.data()), &n,
                        reinterpret_cast<const unsigned char*>(nonce.constData()),
                        (unsigned long long)nonce.size(), server_sk_);
            sm.truncate(qsizetype(n));
            reply.replace("$SIGNED", sm.toBase64());
        }
        return "HTTP/1.1 " + QByteArray::number(status) +
               " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(reply.size()) + "\r\n\r\n" + reply;
    }

    unsigned char server_pk_[crypto_sign_PUBLICKEYBYTES]{};
    unsigned char server_sk_[crypto_sign_SECRETKEYBYTES]{};
    unsigned char client_sk_[crypto_sign_SECRETKEYBYTES]{};
    int fd_ = -1;
    int port_ = 0;
    std::mutex lock_;
    QList<QByteArray> replies_;
    int next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TAuthServer server;
    static const bool ready = [] {
        fuzz_application();
        if (!load_rest_sodium()) std::abort();
        update_config([](TNY_dadi_config& c) {
            c.Env_rest_auth_server_public_key = server.server_public_hex();
            c.Env_rest_auth_client_secret_key = server.client_secret_hex();
            c.Env_rest_auth_login_key = QStringLiteral("LK-0123456789abcdefg");
            c.Env_rest_api_ver = QStringLiteral("v1");
        });
        set_own_user_id(QStringLiteral("kim"));
        return true;
    }();
    (void)ready;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> replies = input.split('\x01');
    server.set_replies(replies);
    set_rest_tokens({QStringLiteral("old-jwt"), {}, {}, {}});

    TNY_rest_client_auth_pis auth;
    auth.ServiceUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    auth.UseAsync = false;
    auth.ReadTimeoutMs = 2000;
    int success = 0, failed = 0;
    auth.OnSuccess = [&](TNY_rest_client_base*, auto*) { ++success; };
    auth.OnFail = [&](TNY_rest_client_base*, auto*) { ++failed; };
    auth.Hello();
    // One outcome at most, success only with the server's proof, and no token without success.
    if (success + failed > 1) __builtin_trap();
    if (success && !replies.value(0).contains("$SIGNED")) __builtin_trap();
    if (!success && !rest_tokens().user_jwt.isEmpty()) __builtin_trap();
    if (success != (auth.state() == TNY_rest_client_auth_pis::State::done)) __builtin_trap();
    return 0;
}
