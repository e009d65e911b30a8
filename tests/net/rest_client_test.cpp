// The REST client base and the authentication handshake against the HTTPS peer with the test
// CA: URL and resource, bearer token, reply codes to user texts, blank replies, background
// calls completed on the main thread, and the signed hello/hello/auth exchange with its
// failures (wrong server signature, no libsodium, server faults).
#include "net/rest_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "net/net_test_support.h"
#include "net/rest_auth.h"
#include "peers/http_peer.h"
#include "peers/test_pki.h"
#include "platform/event_wait.h"

namespace {

// Each test gets the same settings, language dictionary and user. A test that talks to the peer
// calls serve() before GetBaseUrl(), because serve() writes the peer's port into the settings.
class Rest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the first change and before the first ASSERT: gtest runs TearDown() even
        // when SetUp() fails, and TearDown() writes this copy back.
        saved_ = *config();
        ASSERT_TRUE(pki.write_ca(dir.filePath("ca.pem")));
        update_config([this](TNY_dadi_config& c) {
            c.Env_tls_ca_file = dir.filePath("ca.pem");
            c.Env_rest_api_ver = "1.0";
            c.Env_rest_api_tenant = "acme";
            // Both keys come from the authentication peer, so a signature made by one side can be
            // checked by the other.
            c.Env_rest_auth_server_public_key = auth.server_public_key_hex();
            c.Env_rest_auth_client_secret_key = auth.client_secret_key_hex();
            c.Env_rest_auth_login_key = "LK-0123456789abcdefg";
        });
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        load_rest_sodium();
        set_own_user_id("kim");
        set_own_user_pass("secret");
        // HandshakeCredentialForms ends with "stored-digest" set and TearDown() does not clear it;
        // without this reset it would replace the password in a later handshake.
        set_login_password_digest({});
        set_rest_tokens({});
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
        // HandshakeFailures switches this flag off for a while, so it is put back here even if
        // that test stops early.
        set_rest_sodium_loaded(true);
        set_own_user_pass({});
        set_rest_tokens({});
    }
    void serve(THttpPeer::Responder responder) {
        // The port is known once the peer exists, so the domain is written afterwards. A second
        // call builds the new peer before the assignment destroys the old one.
        peer = std::make_unique<THttpPeer>(std::move(responder), pki.server_ctx());
        update_config([this](TNY_dadi_config& c) {
            c.Env_rest_api_domain = QStringLiteral("127.0.0.1:%1").arg(peer->port());
        });
    }
    std::unique_ptr<TNY_rest_client_base> sync_client() {
        auto c = std::make_unique<TNY_rest_client_base>();
        // A synchronous Execute() returns after its callback has run, so a test can check results
        // on the next line without waiting for events.
        c->UseAsync = false;
        c->ReadTimeoutMs = 1000;
        return c;
    }
    // Bodies are in the order received. An index past the end gives an empty object rather than a
    // crash, so tests assert the size first.
    QJsonObject body(int i) const { return QJsonDocument::fromJson(auth.bodies.value(i)).object(); }

    TNY_dadi_config saved_;
    QTemporaryDir dir;
    TTestPki pki{{"localhost"}, {"127.0.0.1"}};
    THttpAuthService auth;
    // Declared after pki and auth, so it is destroyed before them while its TLS context and
    // responder are still valid.
    std::unique_ptr<THttpPeer> peer;
};

TEST_F(Rest, UrlResourceTokenAndRows) {
    update_config([](TNY_dadi_config& c) { c.Env_rest_api_domain.clear(); });
    EXPECT_EQ(TNY_rest_client_base().GetBaseUrl(), "https:///api/1.0");

    serve([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = R"({"code":"200","data":{"message":"hi"}})";
        return r;
    });
    set_rest_tokens({"JWT-1", {}, {}, {}});
    auto c = sync_client();
    c->SetUseJWTToken(true);
    // The query is there to be dropped, and the last path segment, "method", becomes Document.
    c->Url = c->GetBaseUrl() + "/svc/method?ignored=1";
    // The pair for "n" passes true at the end and gets no comma after it, while the pair for "a"
    // does; the quote inside the value must arrive escaped.
    c->JSONData = c->getJSONBracket(true) + c->getJSONPair("a", "x\"y", false, false) +
                  c->getJSONPair("n", 5, true) + c->getJSONBracket(false);
    QString seen;
    // JSONResult holds the reply during the callback and is empty once Execute() has returned, so
    // a caller that needs the raw text copies it here. getMessage() and getCode() still answer
    // afterwards.
    c->Execute([&](TNY_rest_client_base* s, const QString& reply) {
        seen = reply;
        EXPECT_EQ(s->JSONResult, reply);
    });
    EXPECT_FALSE(c->Working);
    EXPECT_FALSE(c->IsError());
    EXPECT_EQ(c->getMessage(), "hi");
    EXPECT_EQ(c->getCode(), 200);
    EXPECT_EQ(c->Document, "method");
    EXPECT_TRUE(c->JSONResult.isEmpty());
    EXPECT_FALSE(seen.isEmpty());
    auto req = peer->requests().back();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/api/1.0/svc/method");  // no query for POST
    EXPECT_EQ(req.header("Authorization"), "Bearer JWT-1");
    EXPECT_EQ(req.body, R"({"a":"x\"y","n":5})");

    c->Method = "GET";
    c->Url = c->GetBaseUrl() + "/svc/list";
    c->SetUseJWTToken(false);
    c->Execute({});
    req = peer->requests().back();
    // A GET without a query still ends with a question mark, unlike the POST above.
    EXPECT_EQ(req.target, "/api/1.0/svc/list?");
    EXPECT_EQ(req.header("Authorization"), "");
    EXPECT_TRUE(
        TNY_rest_client_base::getCorrID(1001).contains(QRegularExpression("^1001\\.\\d{17}$")));
}

TEST_F(Rest, ReplyCodesBecomeUserTexts) {
    struct Case {
        int status;
        QByteArray body;
        // True takes the text from the dictionary. The false rows show the server's message when
        // the reply has one, else a fixed English text. For 401 the "type" picks the entry: 103
        // gives 31004, the unlisted 999 gives 31008.
        bool client_language;
        QString error;
    } cases[] = {
        {401, R"({"code":"401","type":"103"})", true, dictionary_text(31004)},
        {401, R"({"code":"401","type":"999"})", true, dictionary_text(31008)},
        {403, R"({"code":"403","data":{"message":"no way"}})", false, "no way"},
        {404, R"({"code":"404"})", false, "Service[hello] is not found."},
        {404, R"({"code":"404"})", true, fill_text_argument(dictionary_text(30004), "hello")},
        {422, R"({"code":"422","data":{"field":"userid"}})", true,
         fill_text_argument(dictionary_text(30002), "userid")},
        {400, R"({"code":"400"})", false, "Validation error."},
    };
    for (const Case& k : cases) {
        serve(http_reply(k.status, k.body));
        auto c = sync_client();
        c->UseClientLanguage = k.client_language;
        // The last segment, "hello", is the service name that the 404 texts must contain.
        c->Url = c->GetBaseUrl() + "/crs-id-auth/hello";
        int error_code = 0;
        c->OnRestError = [&](TNY_rest_client_base*, const QString&, int code, const QString&) {
            error_code = code;
        };
        c->Execute({});
        // In each row the HTTP status equals the "code" in the body, so one number serves for
        // both.
        EXPECT_EQ(error_code, k.status);
        EXPECT_TRUE(c->IsError());
        EXPECT_EQ(c->Error, k.error) << k.body.toStdString();
    }

    serve(http_reply(200, R"({"code":"E100"})"));
    auto c = sync_client();
    c->Url = c->GetBaseUrl() + "/s/m";
    c->Execute({});
    // A code that is no number reads as 0, even though the HTTP status was 200.
    EXPECT_EQ(c->getCode(), 0);

    // A blank reply: no event, no rows.
    serve(http_reply(200, ""));
    bool completed = false;
    c->Execute([&](TNY_rest_client_base*, const QString&) { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(c->ResponseResult().Count(), 0);
    EXPECT_FALSE(c->Working);

    // No answer at all.
    peer->stop();
    c->Execute([&](TNY_rest_client_base*, const QString&) { completed = true; });
    EXPECT_FALSE(completed);
    // Without an answer Error is set but the callback is not run, so a caller has to look at Error
    // too.
    EXPECT_EQ(c->Error, dictionary_text(30001));
}

TEST_F(Rest, BackgroundCallCompletesOnTheMainThread) {
    // The slow reply keeps the call running long enough for Working to be seen as true right after
    // Execute().
    serve(http_reply(200, R"({"code":"200"})", THttpPeerMode::slow, 100));
    // UseAsync is left at its default here, which runs the call in the background.
    TNY_rest_client_base c;
    c.Url = c.GetBaseUrl() + "/s/m";
    std::atomic<bool> waiting{true};
    bool on_main = false;
    c.Execute([&](TNY_rest_client_base*, const QString&) {
        on_main = QThread::currentThread() == QCoreApplication::instance()->thread();
        waiting = false;
    });
    EXPECT_TRUE(c.Working);
    // The callback runs on this thread, so the wait has to let events through; a blocking wait
    // would hold up the completion it waits for. It ends when the flag drops or after 5000 ms.
    delay_while(5000, waiting);
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(on_main);
    EXPECT_FALSE(c.Working);
}

TEST_F(Rest, HandshakeStoresTheTokens) {
    serve(auth.responder());
    auto* a = ensure_rest_auth_client();
    // A second call returns the existing client, so handlers set through one pointer hold for
    // both.
    EXPECT_EQ(ensure_rest_auth_client(), a);
    a->UseAsync = false;
    a->ReadTimeoutMs = 1000;
    int success = 0, failed = 0;
    // Counted rather than flagged, so that a handler run twice would show.
    a->OnSuccess = [&](TNY_rest_client_base*, auto*) { ++success; };
    a->OnFail = [&](TNY_rest_client_base*, auto*) { ++failed; };
    TLogCapture log;
    // This one call drives all three requests; in synchronous mode the exchange is over when it
    // returns.
    a->Hello();
    EXPECT_EQ(success, 1) << a->Error.toStdString();
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(auth.client_signature_ok);
    const TNY_rest_tokens t = rest_tokens();
    EXPECT_EQ(t.user_jwt, "jwt-token-1");
    EXPECT_EQ(t.user_refresh_jwt, "refresh-1");
    EXPECT_EQ(t.user_sid, "sid-1");
    EXPECT_EQ(t.user_str_id, "str-7");
    ASSERT_EQ(auth.bodies.size(), 3);
    EXPECT_EQ(body(0).value("cmd").toString(), "1001");
    EXPECT_EQ(body(0).value("nonce").toString().size(), 24);
    EXPECT_EQ(body(1).value("product").toString(), "M");
    const QJsonObject third = body(2);
    // A digest goes out, not the password "secret" itself; HandshakeCredentialForms gets the same
    // digest from "  secret", so leading blanks do not count.
    EXPECT_EQ(third.value("userpwd").toString(),
              "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b");
    EXPECT_FALSE(third.contains("messengerloginkey"));
    // Tenant and user id joined by a dot: "acme" and "kim".
    EXPECT_EQ(third.value("bid").toString(), "acme.kim");
    // The last request hands back the server's nonce of 23 characters, not the client's own of 24
    // from the first request.
    EXPECT_EQ(third.value("nonce").toString(), "server-nonce-0123456789");
    const QString all = log.lines().join('\n');
    EXPECT_FALSE(all.contains(auth.client_secret_key_hex()));
    EXPECT_FALSE(all.contains("jwt-token-1"));
    // The shared client's handlers refer to local counters, so it is released before they go out
    // of scope.
    release_rest_auth_client();
}

TEST_F(Rest, HandshakeCredentialForms) {
    serve(auth.responder());
    // A stored digest goes before the password, a password is trimmed and hashed, and with neither
    // the login key is sent in a field of its own.
    struct Case {
        QString password, digest, field, value;
    } cases[] = {
        {"", "", "messengerloginkey", "LK-0123456789abcdefg"},
        {"  secret", "", "userpwd",
         "2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b"},
        {"secret", "stored-digest", "userpwd", "stored-digest"},
    };
    for (const Case& k : cases) {
        auth.bodies.clear();
        set_own_user_pass(k.password);
        set_login_password_digest(k.digest);
        TNY_rest_client_auth_pis a;
        a.UseAsync = false;
        a.Hello();
        ASSERT_EQ(auth.bodies.size(), 3);
        const QJsonObject third = body(2);
        EXPECT_EQ(third.value(k.field).toString(), k.value);
        // A missing field also reads as an empty text, so its absence has to be checked
        // separately.
        EXPECT_EQ(third.contains("userpwd"), k.field == "userpwd");
    }
}

TEST_F(Rest, HandshakeFailures) {
    serve(auth.responder());
    auto run = [&](TNY_rest_client_auth_pis& a, int& failed) {
        a.UseAsync = false;
        a.ReadTimeoutMs = 1000;
        a.OnFail = [&](TNY_rest_client_base*, auto*) { ++failed; };
        a.OnSuccess = [](TNY_rest_client_base*, auto*) { ADD_FAILURE() << "success"; };
        // Known old values show what a failure touches: user_jwt is emptied while user_refresh_jwt
        // stays.
        set_rest_tokens({"old-jwt", "keep-refresh", "keep-sid", "keep-str"});
        a.Hello();
    };
    {
        auth.sign_other_nonce = true;
        TNY_rest_client_auth_pis a;
        int failed = 0;
        run(a, failed);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(a.Error, dictionary_text(32002));
        // The client refuses the first reply, so the second request is not sent.
        EXPECT_EQ(auth.bodies.size(), 1);
        const TNY_rest_tokens t = rest_tokens();
        EXPECT_EQ(t.user_jwt, "");
        EXPECT_EQ(t.user_refresh_jwt, "keep-refresh");
        auth.sign_other_nonce = false;
    }
    {
        auth.bodies.clear();
        set_rest_sodium_loaded(false);
        TNY_rest_client_auth_pis a;
        int failed = 0;
        run(a, failed);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(a.Error, dictionary_text(32001));
        // The first hello goes out without libsodium; the failure comes when its reply has to be
        // handled.
        EXPECT_EQ(auth.bodies.size(), 1);
        set_rest_sodium_loaded(true);
    }
    for (int step : {1001, 1002, 1003}) {
        auth.bodies.clear();
        auth.fail_status = 503;
        auth.fail_step = step;
        TNY_rest_client_auth_pis a;
        int failed = 0;
        run(a, failed);
        EXPECT_EQ(failed, 1) << step;
        // The failing request is still received and nothing follows it: a fault at 1002 leaves 2
        // bodies.
        EXPECT_EQ(auth.bodies.size(), step - 1000) << step;
        EXPECT_EQ(a.state(), TNY_rest_client_auth_pis::State::failed);
    }
    auth.fail_status = 0;
}

TEST(RestSignature, HelpersAndLengths) {
    EXPECT_EQ(base64_length(0), 0);
    // Base64 writes 4 characters for each started group of 3 bytes: 64 bytes make 22 groups, so 88
    // characters.
    EXPECT_EQ(base64_length(64), 88);
    EXPECT_EQ(make_random_text(24).size(), 24);
    EXPECT_NE(make_random_text(24), make_random_text(24));
    // The set has no double quote and no backslash, so such a text needs no escaping inside JSON.
    const QString alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789~!@#$%^&*()_+-={}[]|:;<>,.?";
    for (QChar ch : make_random_text(200)) EXPECT_TRUE(alphabet.contains(ch));
    EXPECT_EQ(get_sha256_text("abc", 1, false),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // The path is split at dots. A null, an object or a missing member gives the default, and a
    // number is returned as text.
    const QJsonObject o =
        QJsonDocument::fromJson(R"({"strid":{"user":null,"n":12,"o":{}}})").object();
    EXPECT_EQ(json_find_value_str(o, "strid.user", "d"), "d");
    EXPECT_EQ(json_find_value_str(o, "strid.n", ""), "12");
    EXPECT_EQ(json_find_value_str(o, "strid.o", "d"), "d");
    EXPECT_EQ(json_find_value_str(o, "nope.x", ""), "");
    // This test does not use the Rest fixture, so it loads the library itself.
    load_rest_sodium();
    EXPECT_EQ(open_signed_text("c2hvcnQ="), "");  // shorter than a signature
}

}  // namespace
