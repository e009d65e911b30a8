// The HTTP layer against the loopback HTTP peer: methods, headers and bodies, status codes,
// time-outs and dropped connections, the reply cap, TLS verification and the pumped wait.
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "peers/http_peer.h"
#include "peers/test_pki.h"

namespace {

// The peer answers with the method and target it received, so the reply body itself proves that
// the request line arrived whole, query included. The recorded request then shows the header and
// the body.
TEST(HttpClient, MethodsHeadersAndBodiesReachThePeer) {
    THttpPeer peer([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = "{\"echo\":\"" + r.method + " " + r.target + "\"}";
        return reply;
    });
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        TNY_http_request request;
        request.method = QString::fromLatin1(method);
        request.url = peer.url("/api/x?a=1");
        request.headers.append(qMakePair(QByteArray("X-Test"), QByteArray("yes")));
        // The same body is set for all four methods, but with GET the peer must see an empty one.
        // For POST, PUT and DELETE it must arrive unchanged.
        request.body = "{\"k\":1}";
        const TNY_http_result res = http_perform(request);
        ASSERT_TRUE(res.ok) << res.error_text.toStdString();
        EXPECT_TRUE(res.success());
        EXPECT_EQ(res.status, 200);
        EXPECT_EQ(res.content_type, "application/json");
        EXPECT_EQ(res.body, "{\"echo\":\"" + QByteArray(method) + " /api/x?a=1\"}");
        const THttpPeerRequest seen = peer.requests().back();
        // The name is looked up in another letter case than the one it was sent with.
        EXPECT_EQ(seen.header("x-test"), "yes");
        EXPECT_EQ(seen.body, QByteArray(method) == "GET" ? QByteArray() : "{\"k\":1}");
    }
}

// The environment is read at the start only: a variable another library sets later (while
// transfers run on other threads) is not looked at. Here a proxy that would refuse.
TEST(HttpClient, AProxyVariableSetAfterTheStartIsNotReadByATransfer) {
    // This has to come before the variable is set. If the first start happened inside http_perform
    // below, it would read the refusing proxy and the test would fail.
    http_global_init();
    const QByteArray saved = qgetenv("http_proxy");
    // An empty value from qgetenv can mean unset or set to nothing, so the state is kept apart and
    // put back exactly.
    const bool was_set = qEnvironmentVariableIsSet("http_proxy");
    qputenv("http_proxy", "http://127.0.0.1:9");
    THttpPeer peer;
    TNY_http_request request;
    request.url = peer.url("/plain");
    const TNY_http_result res = http_perform(request);
    // The environment is restored before the ASSERT, which leaves the function on failure and
    // would otherwise leave the variable set for later tests.
    was_set ? qputenv("http_proxy", saved) : qunsetenv("http_proxy");
    ASSERT_TRUE(res.success()) << res.error_text.toStdString();
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST(HttpClient, MultipartFormCarriesTextsAndFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("up.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file-bytes");
    // Closing flushes the buffered bytes. Without it the transfer could read an empty file.
    f.close();
    THttpPeer peer;
    TNY_http_request request;
    request.method = "POST";
    request.url = peer.url("/up");
    // An entry holds the field name, a text value and a file path. The one of the last two that
    // does not apply stays empty.
    request.form = {{"name", "value", {}}, {"file", {}, path}};
    ASSERT_TRUE(http_perform(request).success());
    const THttpPeerRequest seen = peer.requests().back();
    EXPECT_TRUE(seen.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(seen.body.contains("name=\"name\"\r\n\r\nvalue"));
    EXPECT_TRUE(seen.body.contains("file-bytes"));

    // A file that cannot be opened makes the whole request fail with ok false.
    request.form = {{"file", {}, dir.filePath("missing")}};
    EXPECT_FALSE(http_perform(request).ok);
}

TEST(HttpClient, FailuresAreReportedAsFailures) {
    struct Case {
        const char* name;
        THttpPeer::Responder responder;
        qint64 cap;
        bool ok;
        int status;
    };
    // An HTTP error status is still a finished transfer: 500 and 404 give ok true with their
    // status, and only success() is false. Silence, a dropped connection or a reply over the cap
    // (5000 bytes against 1000) gives ok false and status 0.
    const std::vector<Case> cases = {
        {"server error", http_reply(500, "{\"err\":1}"), 1 << 20, true, 500},
        {"not found", http_reply(404, ""), 1 << 20, true, 404},
        {"silent", http_reply(200, "{}", THttpPeerMode::silent), 1 << 20, false, 0},
        {"closed", http_reply(200, "{}", THttpPeerMode::close), 1 << 20, false, 0},
        {"too large", http_reply(200, QByteArray(5000, 'x')), 1000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THttpPeer peer(c.responder);
        TNY_http_request request;
        request.url = peer.url("/");
        request.timeout_ms = 300;
        request.max_reply_bytes = c.cap;
        QElapsedTimer clock;
        clock.start();
        const TNY_http_result res = http_perform(request);
        // The silent peer is ended by the 300 ms time-out. The bound of 3000 ms leaves room for a
        // slow machine and still catches a time-out that is ignored.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(res.ok, c.ok);
        EXPECT_EQ(res.status, c.status);
        EXPECT_FALSE(res.success());
        if (!c.ok) {
            EXPECT_FALSE(res.error_text.isEmpty());
            // Bytes received before the failure are not handed on, so a caller cannot take part of
            // a reply for a whole one.
            EXPECT_TRUE(res.body.isEmpty());
        }
    }
    TNY_http_request bad;
    bad.url = "file:///etc/passwd";  // only http and https are spoken
    EXPECT_FALSE(http_perform(bad).ok);
}

TEST(HttpClient, CancelFlagEndsTheTransfer) {
    THttpPeer peer(http_reply(200, "{}", THttpPeerMode::silent));
    // The flag is already set when the transfer starts, so no second thread is needed. The request
    // holds only its address, so the flag must outlive the call.
    std::atomic<bool> cancel{true};
    TNY_http_request request;
    request.url = peer.url("/");
    request.timeout_ms = 5000;
    request.cancel = &cancel;
    QElapsedTimer clock;
    clock.start();
    const TNY_http_result res = http_perform(request);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error_text, "cancelled");
    // The silent peer would hold the transfer until the 5000 ms time-out. Ending below 2000 ms
    // shows that the flag stopped it.
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(HttpClient, TlsIsVerifiedAgainstTheCaFile) {
    TTestPki pki({"localhost"}, {"127.0.0.1"});
    QTemporaryDir dir;
    const QString ca = dir.filePath("ca.pem");
    ASSERT_TRUE(pki.write_ca(ca));
    THttpPeer peer(http_reply(200, "{\"tls\":true}"), pki.server_ctx());
    TNY_http_request request;
    request.url = peer.url("/secure");
    request.timeout_ms = 3000;

    request.tls.ca_file = ca;
    TNY_http_result res = http_perform(request);
    ASSERT_TRUE(res.success()) << res.error_text.toStdString();
    EXPECT_EQ(res.body, "{\"tls\":true}");

    request.tls.pin_sha256 = QString::fromLatin1(pki.server_pin_hex());
    EXPECT_TRUE(http_perform(request).success());
    // The right CA is still set, so this failure comes from the pin alone: a valid chain does not
    // make up for a pin that differs.
    request.tls.pin_sha256 = QString(64, QLatin1Char('0'));
    EXPECT_FALSE(http_perform(request).ok);  // wrong pin

    // Resetting the whole struct also clears the wrong pin, which would otherwise make the call
    // fail for the wrong reason.
    request.tls = {};  // the system store does not know the test CA
    res = http_perform(request);
    EXPECT_FALSE(res.ok);
}

TEST(HttpClient, PumpedWaitKeepsTheEventLoopRunning) {
    THttpPeer peer(http_reply(200, "{\"slow\":1}", THttpPeerMode::slow, 300));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    TNY_http_request request;
    request.url = peer.url("/slow");
    const TNY_http_result res = http_perform_here(request);  // the test runs on the main thread
    timer.stop();
    ASSERT_TRUE(res.success()) << res.error_text.toStdString();
    EXPECT_EQ(res.body, "{\"slow\":1}");
    // At 20 ms a tick, five ticks need about 100 ms of running event loop. A wait that blocked
    // this thread would leave the count at 0.
    EXPECT_GE(ticks, 5);
}

// Parameter names, the user name, the port and the fragment stay readable, while values and the
// password become three asterisks. A query without an equals sign is masked whole, since it may
// itself be the secret. An empty query and a user without a password are left as they are.
TEST(HttpClient, MaskUrlQueryHidesValuesAndPasswords) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"https://h/p?token=abc&id=7", "https://h/p?token=***&id=***"},
        {"https://h/p?secret#frag", "https://h/p?***#frag"},
        {"https://h/p?", "https://h/p?"},
        {"https://h/p", "https://h/p"},
        {"https://user:pw@h:8443/p?a=1", "https://user:***@h:8443/p?a=***"},
        {"http://user@h/p", "http://user@h/p"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(mask_url_query(in), out) << in.toStdString();
}

}  // namespace
