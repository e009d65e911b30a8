// The outside web services against the HTTP peer standing in for the conference server, the
// organisation's web server and the video-meeting service: addresses, bodies, headers and
// the reading of good, garbage and failed replies; no secret or token in the log.
#include "web/web_services.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "log_capture.h"
#include "peers/http_peer.h"
#include "web_test_support.h"

namespace {

// The service: the pool, tokens per client, live meetings per user, meetings and users made.
THttpPeerReply service(const THttpPeerRequest& r) {
    THttpPeerReply reply;
    const QByteArray t = r.target;
    // Five entries, of which three enter the pool: c@corp has an empty client_id, and the second
    // a@corp, with acc9, repeats an id already taken. That leaves a, b and d, in this order.
    if (t == "/zoom/account/list") {
        reply.body =
            R"([{"zoom_id":"a@corp","account_id":"acc1","client_id":"c1",)"
            R"("client_secret":"s1","groups":[{"class_group_name":"Sales"}]},)"
            R"({"zoom_id":"b@corp","account_id":"acc2","client_id":"c2","client_secret":"s2"},)"
            R"({"zoom_id":"c@corp","account_id":"acc3","client_id":"","client_secret":"s3"},)"
            R"({"zoom_id":"a@corp","account_id":"acc9","client_id":"c9","client_secret":"s9"},)"
            R"({"zoom_id":"d@corp","account_id":"acc4","client_id":"c4","client_secret":"s4"}])";
    } else if (t == "/oauth/token") {
        // d@corp's client gets no token.
        const QByteArray basic = r.header("Authorization");
        // mid(6) cuts the word Basic and its space, and the first two characters of the decoded
        // pair are the client id, so c1:s1 gets the token tok-c1. A test can tell from a token
        // which client asked for it.
        if (basic == "Basic " + QByteArray("c4:s4").toBase64())
            reply.body = "garbage";
        else
            reply.body =
                R"({"access_token":"tok-)" + QByteArray::fromBase64(basic.mid(6)).left(2) + R"("})";
    } else if (t.startsWith("/v2/users/a%40corp/meetings?type=live")) {
        // The live meeting is what makes a@corp USE in the check. This branch has to stand before
        // the next one, whose prefix and ending match the same target and would answer with an
        // empty list.
        reply.body = R"({"meetings":[{"id":1}]})";
    } else if (t.startsWith("/v2/users/") && t.endsWith("?type=live")) {
        reply.body = R"({"meetings":[]})";
    } else if (t == "/v2/users/b%40corp/meetings") {
        reply.body =
            R"({"id":77,"join_url":"https:\/\/zoom.example\/j\/77","start_url":"https://zoom.example/s/77"})";
    } else if (t == "/v2/users") {
        reply.body = R"({"code":1005,"message":"User already in the account"})";
    } else if (t == "/startBroadCast") {
        reply.body = R"({"message":"started"})";
    } else {
        reply.status = 500;
        reply.body = "oops";
    }
    return reply;
}

class WebServices : public ::testing::Test {
protected:
    void SetUp() override {
        update_config([&](TNY_dadi_config& c) {
            c.Env_http_ip = "127.0.0.1";
            c.Env_http_port = peer.port();
            c.Env_use_ssl_handler = false;
            c.Env_conference_create_url = peer.url();
        });
        // Both entries lead to the one peer, so token and meeting requests stand in a single list
        // in the order they arrived, and the tests can pick them by index.
        zoom_hosts() = {peer.url(), peer.url("/")};
    }
    // The host list outlives the fixture; without this it would go on naming a peer that is gone.
    void TearDown() override { zoom_hosts() = {}; }
    THttpPeer peer{service};
};

}  // namespace

TEST_F(WebServices, ThePoolTakesAccountsWithClientAndSecretOnceAndTheCheckMarksEachAccount) {
    // The capture starts before the list call, as the client secrets already arrive in that reply.
    TLogCapture log;
    TNY_zoom_list pool;
    PL_zoom_account_list(pool, "ORG1", "G7");
    ASSERT_EQ(peer.request_count(), 1);
    const THttpPeerRequest list = peer.requests()[0];
    EXPECT_EQ(list.method, "POST");
    EXPECT_EQ(list.body, R"({"org_group_code":"ORG1","class_group_code":"G7"})");
    ASSERT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.Items(0)->zoom_id, "a@corp");
    EXPECT_EQ(pool.Items(0)->account_id, "acc1");
    EXPECT_EQ(pool.Items(0)->group_name, "Sales");
    EXPECT_EQ(pool.Items(1)->group_name, "");
    EXPECT_FALSE(pool.find_zoom_id("c@corp"));

    // The accounts are checked in pool order, which fixes the indexes below: 0 is the list call, 1
    // the token request for c1 and 2 the query for live meetings with that token. d@corp gets
    // garbage instead of a token and ends as ERROR.
    PL_zoom_account_check(pool);
    EXPECT_EQ(pool.Items(0)->status, "USE");
    EXPECT_EQ(pool.Items(0)->access_token, "tok-c1");
    EXPECT_EQ(pool.Items(1)->status, "NO_USE");
    EXPECT_EQ(pool.Items(2)->status, "ERROR");
    const THttpPeerRequest token = peer.requests()[1];
    EXPECT_EQ(token.target, "/oauth/token");
    EXPECT_EQ(token.header("Authorization"), "Basic " + QByteArray("c1:s1").toBase64());
    EXPECT_EQ(token.body, "grant_type=account_credentials&account_id=acc1");
    EXPECT_EQ(peer.requests()[2].header("Authorization"), "Bearer tok-c1");
    const QString all = log.lines().join('\n');
    for (const char* secret : {"s1", "s2", "tok-c1", "tok-c2", "YzE6czE"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
}

TEST_F(WebServices, MeetingsAndUsersAreMadeWithTheirBodiesAndReadAsTheCallersNeed) {
    QString start, join;
    // The fourth argument is the access token. When it is empty the call ends before a request is
    // sent.
    EXPECT_EQ(PL_zoom_create("CREATE_MEET", "Plan", "", "", "b@corp", "kim", start, join),
              "NO_ACCOUNT");
    EXPECT_EQ(peer.request_count(), 0);
    const QString meet =
        PL_zoom_create("CREATE_MEET", "Plan 회의", "", "tok", "b@corp", "kim", start, join);
    EXPECT_TRUE(meet.contains("\"id\":77"));
    // The quotes belong to the expected value: both addresses come back as JSON strings with their
    // quotes. The reply escapes the slashes of join_url only, and both must come out plain.
    EXPECT_EQ(join, R"("https://zoom.example/j/77")");
    EXPECT_EQ(start, R"("https://zoom.example/s/77")");
    const THttpPeerRequest made = peer.requests().back();
    // Characters outside ASCII travel as escapes.
    EXPECT_EQ(
        made.body,
        R"({"topic":"Plan \ud68c\uc758","type":"1","duration":"60","timezone":"Asia/Seoul"})");
    EXPECT_EQ(made.header("Authorization"), "Bearer tok");
    EXPECT_EQ(PL_zoom_create("CREATE_USER", "", "", "tok", "b@corp", "kim", start, join), "TRUE");
    EXPECT_EQ(peer.requests().back().body,
              R"({"action":"custCreate","user_info":{"email":"b@corp","first_name":"kim",)"
              R"("last_name":"","type":1}})");
    // A meeting for a user the service does not answer for, and another kind: nothing.
    EXPECT_EQ(PL_zoom_create("CREATE_MEET", "x", "z@corp", "tok", "b@corp", "kim", start, join),
              "");
    // join held the address of meeting 77 after the first success; it must be empty now, or a
    // caller could take the old address for the failed meeting.
    EXPECT_TRUE(join.isEmpty());
    EXPECT_EQ(PL_zoom_create("OTHER", "x", "", "tok", "b@corp", "kim", start, join), "");
}

TEST_F(WebServices, TheBroadcastSendsTheStoreOnlyWithAPassword) {
    for (const QString password : {QString(), QStringLiteral("pw&1")}) {
        QString code;
        // code is filled through a reference and EXPECT_EQ compares after the call, so this checks
        // that the returned code and the filled one agree.
        EXPECT_EQ(PL_conference("kim", "Town hall", "Kim", code, password), code);
        EXPECT_TRUE(code.startsWith("kim"));
        EXPECT_EQ(code.size(), 3 + 14);
        // QUrlQuery does not read a plus as a space, so the title matches only when its space was
        // sent as %20. An unescaped & in pw&1 would end the store value at pw.
        const QUrlQuery sent(QString::fromUtf8(peer.requests().back().body));
        EXPECT_EQ(sent.queryItemValue("castCode"), code);
        EXPECT_EQ(sent.queryItemValue("castTitle", QUrl::FullyDecoded), "Town hall");
        EXPECT_EQ(sent.queryItemValue("castPath"), "1");
        EXPECT_EQ(sent.hasQueryItem("store"), !password.isEmpty());
        if (!password.isEmpty())
            EXPECT_EQ(sent.queryItemValue("store", QUrl::FullyDecoded), password);
    }
    QString code;
    EXPECT_EQ(PL_conference("", "Town hall", "Kim", code, {}), "");
    update_config([&](TNY_dadi_config& c) { c.Env_conference_create_url = peer.url("/none"); });
    EXPECT_EQ(PL_conference("kim", "Town hall", "Kim", code, {}), "");
}

TEST(WebServicesSummary, OnlyAResultOf100GivesTheSummarysLineKey) {
    // The result decides, not the key: 100 without search_linekey still counts as found and
    // replaces "kept" by an empty key. In the failed cases the caller's value must stay as it was.
    const struct {
        const char* answer;
        bool found;
        const char* key;
    } cases[] = {
        {R"({"result":"100","search_linekey":"1700000000000123"})", true, "1700000000000123"},
        {R"({"result":"100"})", true, ""},
        {R"({"result":"200","search_linekey":"1700000000000123"})", false, "kept"},
        {R"(["100"])", false, "kept"},
        {"garbage", false, "kept"},
        {"", false, "kept"},
    };
    for (const auto& c : cases) {
        QString key = "kept";
        EXPECT_EQ(read_summary_line_key(QString::fromUtf8(c.answer), key), c.found) << c.answer;
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.answer;
    }
}
