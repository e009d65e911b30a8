// The small web calls against the HTTP peer: address, method, body keys in order and reply
// form of every call; the phone secret; the SMS service and the login's SMS step.
#include "web/rest_web_calls.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <mutex>

#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "peers/http_peer.h"
#include "platform/ansi_codec.h"
#include "web_test_support.h"

namespace {

// The member names of a JSON object text in the order written.
QStringList keys_in_order(const QByteArray& body) {
    QStringList keys;
    static const QRegularExpression key(QStringLiteral("\"([A-Za-z_]+)\":"));
    auto it = key.globalMatch(QString::fromUtf8(body));
    while (it.hasNext()) keys << it.next().captured(1);
    return keys;
}

QString member(const QByteArray& body, const char* name) {
    return QJsonDocument::fromJson(body).object().value(QLatin1String(name)).toVariant().toString();
}

// The web server: the clock answers with a fixed time, every other path with its own name.
THttpPeerReply web_server(const THttpPeerRequest& r) {
    if (r.target == "/get_current_datetime")
        return {200, "application/json", R"({"current_date_time":"2024-01-02T03:04:05Z"})"};
    return {200, "application/json", "{\"path\":\"" + r.target + "\"}"};
}

class WebCalls : public ::testing::Test {
protected:
    void SetUp() override {
        set_own_user_id("kim@corp");
        update_config([&](TNY_dadi_config& c) {
            c.Env_http_ip = "127.0.0.1";
            c.Env_http_port = peer.port();
            c.Env_viewer_get_url.clear();
            c.Env_file_importing_cancel_url = peer.url("/import/cancel");
            c.Env_agile_workcard_url = peer.url("/agile/cards");
            c.Env_agile_doc_url = peer.url("/agile/docs");
        });
    }
    THttpPeer peer{web_server};
};

TEST_F(WebCalls, EveryCallPostsItsBodyToItsAddress) {
    const struct {
        std::function<QString()> call;
        const char* target;
        QStringList keys;
        const char* check_key;  // a member and its value, or nullptr
        const char* check_value;
    } rows[] = {
        {[] { return rcc_blind_conference_call("3001"); },
         "/rcc/v2/blind_conference_call",
         {"userId", "secret", "dest"},
         "dest",
         "3001"},
        {[] { return rcc_get_configuration(); },
         "/rcc/v2/get_configuration",
         {"userId", "secret"},
         "userId",
         "kim@corp"},
        {[] { return rcc_get_call_count("20240102"); },
         "/rcc/v2/get_call_count",
         {"userId", "date", "secret"},
         "date",
         "20240102"},
        {[] { return rcc_get_dnd(); }, "/rcc/v2/get_dnd", {"userId"}, nullptr, nullptr},
        {[] { return rcc_set_dnd(true); }, "/rcc/set_dnd", {"userId", "dndYn"}, "dndYn", "N"},
        {[] { return rcc_set_dnd(false); }, "/rcc/set_dnd", {"userId", "dndYn"}, "dndYn", "Y"},
        {[] { return rcc_get_forwarding(); },
         "/rcc/v2/get_forwarding",
         {"userId", "secret"},
         nullptr,
         nullptr},
        {[] { return rcc_make_or_end_call(true); },
         "/rcc/v2/end_call",
         {"userId", "secret"},
         nullptr,
         nullptr},
        {[] { return rcc_make_or_end_call(false); },
         "/rcc/v2/make_call",
         {"userId", "secret"},
         nullptr,
         nullptr},
        {[] { return rcc_set_forwarding(true); },
         "/rcc/v2/set_forwarding",
         {"userId", "forwordingOnYn", "secret"},
         "forwordingOnYn",
         "N"},
        {[] { return get_viewer_file_id("/f/a b.doc", "K1", "DOC"); },
         "/synap_view_job_m",
         {"user_id", "file_path", "data_key", "file_gubun"},
         "file_path",
         "/f/a b.doc"},
        {[] { return cancel_file_importing("R/1 x"); },
         "/import/cancel",
         {"userId", "roomkey"},
         "roomkey",
         "R/1%20x"},
        {[] { return get_agile_workcards("E1", "C1", "CB", "ko", "say \"hi\"", "RM"); },
         "/agile/cards",
         {"empNo", "cmpCd", "collabId", "chatRoomId", "trgtPage", "searchKeyword", "langCd"},
         "searchKeyword",
         "say \"hi\""},
        {[] { return get_agile_documents("C1", "CB", "OWN", "en", "x", "RM"); },
         "/agile/docs",
         {"cmpCd", "collabId", "chatRoomId", "ownTrgtSe", "pageNo", "searchText", "langCd"},
         "ownTrgtSe",
         "OWN"},
    };
    for (const auto& row : rows) {
        const int before = peer.request_count();
        const QString reply = row.call();
        const THttpPeerRequest seen = peer.requests().back();
        EXPECT_EQ(seen.method, "POST") << row.target;
        EXPECT_EQ(seen.target, row.target);
        EXPECT_EQ(keys_in_order(seen.body), row.keys) << row.target;
        if (row.check_key)
            EXPECT_EQ(member(seen.body, row.check_key), QString::fromUtf8(row.check_value))
                << row.target;
        // The whole reply comes back unchanged.
        EXPECT_EQ(reply, QStringLiteral("{\"path\":\"%1\"}").arg(row.target));
        // Calls with a secret ask the clock first.
        const bool secret = row.keys.contains("secret");
        EXPECT_EQ(peer.request_count() - before, secret ? 2 : 1) << row.target;
    }
    EXPECT_EQ(config()->Env_viewer_get_url, peer.url("/synap_view_job_m"));  // kept
    EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body)["pageNo"].toInt(), 1);
}

TEST_F(WebCalls, ClockSecretBlacklistAndRawConfiguration) {
    EXPECT_EQ(get_server_datetime(), R"({"current_date_time":"2024-01-02T03:04:05Z"})");
    EXPECT_EQ(peer.requests().back().body, R"({"time_zone":"UTC","format":"ISO8601"})");

    (void)rcc_get_configuration();
    const QString secret = member(peer.requests().back().body, "secret");
    const QString plain = aes_cbc_decrypt_text(to_ansi(builtin_keys()->aes_key), secret);
    EXPECT_TRUE(
        QRegularExpression("^2024-01-02T03:04:05Z,kim@corp,\\d{16}$").match(plain).hasMatch())
        << plain.toStdString();

    (void)rcc_set_configuration(R"({"raw":true})");
    EXPECT_EQ(peer.requests().back().body, R"({"raw":true})");

    (void)check_ip_blacklist("");
    EXPECT_EQ(peer.requests().back().method, "GET");
    EXPECT_EQ(peer.requests().back().target, "/ip_blacklist_check?user_id=kim%40corp&type=all");
    (void)check_ip_blacklist("ip");
    EXPECT_TRUE(peer.requests().back().target.endsWith("&type=ip"));

    // A failed call gives an empty text.
    peer.set_responder(http_reply(500, R"({"path":"x"})"));
    EXPECT_EQ(rcc_get_dnd(), "");
}

TEST_F(WebCalls, AllowListServerAndLoginToken) {
    EXPECT_EQ(check_allowed_address(), "");  // no server configured: nothing asked
    EXPECT_EQ(peer.request_count(), 0);
    THttpPeer second(http_reply(200, R"({"result":"ALLOW"})"));
    update_config([&](TNY_dadi_config& c) {
        c.Env_allow_ip_server1 = "127.0.0.1:1";  // not reached
        c.Env_allow_ip_server2 = QStringLiteral("127.0.0.1:%1").arg(second.port());
        c.Env_allow_ip_second_ds = "10.9.9.9";
        c.Env_ds_ip = "10.9.9.9";
        c.Env_login_url = peer.url("/login/token");
    });
    EXPECT_EQ(check_allowed_address(), "ALLOW");
    EXPECT_EQ(second.requests().back().target, "/in_allow_ip?user_id=kim%40corp");

    peer.set_responder(http_reply(200, R"({"accessToken":"AT-9","other":"x"})"));
    EXPECT_EQ(get_login_access_token(), "AT-9");
    const QByteArray body = peer.requests().back().body;
    EXPECT_EQ(keys_in_order(body), (QStringList{"nyDadiId", "password"}));
    EXPECT_EQ(
        member(body, "password"),
        QString::fromLatin1(QCryptographicHash::hash("9617", QCryptographicHash::Sha256).toHex()));
    update_config([](TNY_dadi_config& c) { c.Env_login_token_password = "1234"; });
    (void)get_login_access_token();
    EXPECT_EQ(member(peer.requests().back().body, "password"), sha256_text("1234", false, true));
    update_config([](TNY_dadi_config& c) { c.Env_login_token_password = "9617"; });
}

// ---- SMS

struct SmsService {
    QByteArray check_answer = R"({"message":"Success","data":{"CODE":"SUCC"}})";
    QByteArray send_answer = R"({"message":"success"})";
    QByteArray token_answer = R"({"access_token":"AT1"})";
    QList<QByteArray> token_answers;  // consumed first, one per token request
    THttpPeer peer{[this](const THttpPeerRequest& r) {
        if (r.target == "/oauth/token") {
            QByteArray answer = token_answer;
            {
                std::lock_guard lock(mutex);
                if (!token_answers.isEmpty()) answer = token_answers.takeFirst();
            }
            return THttpPeerReply{200, "application/json", answer};
        }
        if (r.target == "/api/send/sms")
            return THttpPeerReply{200, "application/json", send_answer};
        std::lock_guard lock(mutex);
        QByteArray answer = check_answer;
        if (!check_answers.isEmpty()) answer = check_answers.takeFirst();
        return THttpPeerReply{200, "application/json", answer};
    }};
    QList<QByteArray> check_answers;
    std::mutex mutex;
};

// The form field names of a multipart body in order.
QStringList form_names(const QByteArray& body) {
    QStringList names;
    static const QRegularExpression name(QStringLiteral("name=\"([a-z_]+)\""));
    auto it = name.globalMatch(QString::fromUtf8(body));
    while (it.hasNext()) names << it.next().captured(1);
    return names;
}

class Sms : public ::testing::Test {
protected:
    void SetUp() override {
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        update_config([&](TNY_dadi_config& c) {
            c.Env_login_SMS_URL = service.peer.url();
            c.Env_login_SMS_ID = "client";
            c.Env_login_SMS_KEY = "key";
            c.Env_login_SMS_PHONE = "1588-0000";
            c.Env_login_SMS_ACCESS_TOKEN.clear();
        });
        TNY_registry_lock lock;
        self_contacts_item().user_tel_mobile = "010-1234-5678";
    }
    void TearDown() override { set_sms_code_box({}); }
    SmsService service;
};

TEST_F(Sms, ServiceCallsCarryBasicAuthAndOrderedFields) {
    EXPECT_EQ(sms_get_access_token("client", "key"), "AT1");
    THttpPeerRequest seen = service.peer.requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("Authorization"), "Basic " + QByteArray("client:key").toBase64());
    EXPECT_TRUE(seen.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_EQ(form_names(seen.body), QStringList{"grant_type"});
    EXPECT_TRUE(seen.body.contains("client_credentials"));

    // A message with "," and "|" arrives whole.
    EXPECT_EQ(sms_send_code("client", "AT1", "01012345678", "123456", "code, 123456 | ok", "1588"),
              "success");
    seen = service.peer.requests().back();
    EXPECT_EQ(seen.target, "/api/send/sms");
    EXPECT_EQ(seen.header("Authorization"), "Basic " + QByteArray("client:AT1").toBase64());
    EXPECT_EQ(form_names(seen.body), (QStringList{"phone", "callback", "message", "refkey"}));
    EXPECT_TRUE(seen.body.contains("code, 123456 | ok"));
    service.send_answer = R"({"message":"fail","code":"E42"})";
    EXPECT_EQ(sms_send_code("client", "AT1", "0", "1", "m", "c"), "E42");

    EXPECT_EQ(sms_check_code("client", "AT1", "12 34&x"), "succ");
    seen = service.peer.requests().back();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/api/result_log/byRefkey?refkey=12%2034%26x");
    service.check_answer = R"({"message":"fail","code":"TOKEN_EXPIRED"})";
    EXPECT_EQ(sms_check_code("client", "AT1", "1"), "token_expired");
    QString answer;
    check_sms_code("client", "AT1", "1", answer);
    EXPECT_EQ(answer, "token_expired");
}

TEST_F(Sms, LoginStepFailsClosed) {
    // No token: nothing is sent and no box opens.
    service.token_answer = R"({"error":"denied"})";
    bool opened = false;
    set_sms_code_box([&](const TNY_sms_code_box_texts&, const TNY_sms_code_check&) {
        opened = true;
        return true;
    });
    EXPECT_FALSE(PL_Check_SMS());
    EXPECT_EQ(service.peer.request_count(), 1);
    EXPECT_FALSE(opened);
    // A failed send.
    service.token_answer = R"({"access_token":"AT1"})";
    service.send_answer = R"({"message":"fail","code":"E1"})";
    EXPECT_FALSE(PL_Check_SMS());
    EXPECT_FALSE(opened);
    // No box installed.
    service.send_answer = R"({"message":"success"})";
    set_sms_code_box({});
    EXPECT_FALSE(PL_Check_SMS());
}

TEST_F(Sms, BoxAcceptsOnlyTheSentCodeConfirmedByTheService) {
    QString sent_code;
    QStringList answers;
    TNY_sms_code_box_texts texts;
    set_sms_code_box([&](const TNY_sms_code_box_texts& t, const TNY_sms_code_check& check) {
        texts = t;
        for (const auto& r : service.peer.requests())
            if (r.target == "/api/send/sms") {
                const QString body = QString::fromUtf8(r.body);
                const auto m = QRegularExpression("name=\"refkey\"\\r\\n\\r\\n(\\d+)").match(body);
                sent_code = m.captured(1);
            }
        answers << check("000000");  // the service says "succ", but it is not the code sent
        answers << check(sent_code);
        return answers.last() == "succ";
    });
    EXPECT_TRUE(PL_Check_SMS());
    ASSERT_EQ(sent_code.size(), 6);
    EXPECT_EQ(answers, (QStringList{"", "succ"}));
    EXPECT_EQ(texts.title, dictionary_text(1000120));
    EXPECT_EQ(texts.ok_caption, "OK");
    const THttpPeerRequest send = [&] {
        for (const auto& r : service.peer.requests())
            if (r.target == "/api/send/sms") return r;
        return THttpPeerRequest{};
    }();
    EXPECT_TRUE(send.body.contains("01012345678"));
    EXPECT_TRUE(send.body.contains("1588-0000"));
    EXPECT_TRUE(send.body.contains(("Your verification code is " + sent_code).toUtf8()));
    EXPECT_EQ(config()->Env_login_SMS_ACCESS_TOKEN, "AT1");
}

TEST_F(Sms, ExpiredTokenIsRenewedOnceAndStored) {
    service.token_answers = {R"({"access_token":"AT1"})", R"({"access_token":"AT2"})"};
    service.check_answers = {R"({"message":"fail","code":"token_expired"})"};
    QString result;
    set_sms_code_box([&](const TNY_sms_code_box_texts&, const TNY_sms_code_check& check) {
        QString code;
        for (const auto& r : service.peer.requests())
            if (r.target == "/api/send/sms")
                code = QRegularExpression("name=\"refkey\"\\r\\n\\r\\n(\\d+)")
                           .match(QString::fromUtf8(r.body))
                           .captured(1);
        result = check(code);
        return result == "succ";
    });
    EXPECT_TRUE(PL_Check_SMS());
    EXPECT_EQ(result, "succ");
    EXPECT_EQ(config()->Env_login_SMS_ACCESS_TOKEN, "AT2");
    const THttpPeerRequest last = service.peer.requests().back();
    EXPECT_EQ(last.header("Authorization"), "Basic " + QByteArray("client:AT2").toBase64());
}

}  // namespace
