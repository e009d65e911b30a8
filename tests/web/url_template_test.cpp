// The link template engine: options, placeholder forms, the one-pass fill, the per-field step,
// the login token cache against the HTTP peer, and a sign-on link deciphered with OpenSSL.
#include "web/url_template.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "core/html_text.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/count_poller.h"
#include "net/cs_client.h"
#include "peers/http_peer.h"
#include "web_test_support.h"

namespace {

class LinkTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        set_link_settings();
        clear_band_token_cache();
        set_band_token_source({});
    }
    void TearDown() override { clear_band_token_cache(); }
    QString fill(const QString& tpl, const QString& options = {}) const {
        return make_link_url(tpl, options, other, "02-555", own);
    }
    TNY_link_own_values own = test_own_values();
    TNY_url_params_item other = test_other();
};

TEST_F(LinkTemplate, PlaceholderFormsAndOwnValues) {
    EXPECT_EQ(fill("(%USER_ID%)/(%user_id%)/(%User_Id%)"), "kim@corp/kim@corp/(%User_Id%)");
    EXPECT_EQ(fill("(%USER_ID(USER_NAME)%)"), QStringLiteral("kim@corp(김철수)"));
    EXPECT_EQ(fill("(%USER_DOMAIN%).(%user_domain%) {URL} (%USER_ALERT_TEL%)"),
              "corp.corp https://join.example/room 02-555");
    EXPECT_EQ(fill("(%LANG%)(%lang_lower%)(%LANG_UPPER%)(%HEX_COLOR_CODE%)"),
              "KoreankoreanKOREAN#1A52D6");
    EXPECT_EQ(fill("[(%USER_TOKEN%)(%USER_QUVA_TOKEN%)(%user_connect_ip%)]"), "[]");
    EXPECT_EQ(
        fill("(%USER_IP_ADDR%)|(%USER_IP_MAC%)|(%USER_EMPNO%)|(%user_field4%)|(%USER_CAPTION5%)"),
        "10.0.0.5, 10.0.0.6|AA-BB-CC-DD-EE-FF|E100|F4|C5");
    EXPECT_EQ(fill("(%QUERY_DATA%)"), "a%20b/c");
    EXPECT_EQ(fill("(%POLL%)&(%ROOM_KEY%)&(%DEST_USER_EMPNO%)"), "P1|P2&RK1&E200");
    // A joined placeholder takes the multi data although the single fields are filled.
    EXPECT_EQ(fill("(%DEST_USER_ID|DEST_USER_NAME%)"), "lee<lee>;park<park>");
    // Without a domain the domain placeholder stays as written.
    own.domain.clear();
    EXPECT_EQ(fill("x=(%USER_DOMAIN%)"), "x=(%USER_DOMAIN%)");
}

TEST_F(LinkTemplate, AValueHoldingAPlaceholderArrivesAsWritten) {
    own.name = "(%USER_PASS%)";
    other.user_name = "(%USER_ID%){URL}";
    EXPECT_EQ(fill("n=(%USER_NAME%)&d=(%DEST_USER_NAME%)&p=(%USER_PASS%)"),
              "n=(%USER_PASS%)&d=(%USER_ID%){URL}&p=pw&1");
    // An unknown name before a known one does not hide it.
    EXPECT_EQ(fill("(%(%USER_ID%)"), "(%kim@corp");
}

TEST_F(LinkTemplate, OptionsAreReadStrictly) {
    // Lower-case keys are not keys; quoted values lose their quotes; a comma always splits.
    EXPECT_EQ(fill("(%USER_ID%)", "ue=BASE64"), "kim@corp");
    EXPECT_EQ(fill("(%USER_ID%)", " UE = \"BASE64\" "), "kim@corp");
    EXPECT_EQ(fill("(%USER_ID%)", "UE=\"BASE64\""), "a2ltQGNvcnA=");
    EXPECT_EQ(link_option_value("A=\"x,B=y\"", "B"), "y\"");
    EXPECT_EQ(fill("(%USER_ID%)|(%USER_ID_URL%)|(%USER_ID_URL_NODOMAIN%)", "DOMAIN_SEP=true"),
              "kim|kim|kim");
    // The composite takes the id and field 4 before any kind.
    EXPECT_EQ(fill("(%PIRTEL_ENC%)", "MENU_ID=M1,DOMAIN_SEP=TRUE"), "M1|kim|F4||ko");
    EXPECT_EQ(fill("https://s/a@RETURN_URL=https://back,X=1(%PIRTEL_ENC_URL%)", "MENU_ID=M1"),
              "https://s/a@RETURN_URL=https://back,X=1M1|kim@corp|F4||ko|https://back");
    // The URL forms of the id are untouched by the kinds.
    EXPECT_EQ(fill("(%USER_ID_URL%)|(%USER_ID%)", "UE=BASE64"), "kim@corp|a2ltQGNvcnA=");
}

TEST_F(LinkTemplate, RandomPrefix) {
    const QString url =
        fill("(%USER_ID%)|(%USER_ID_URL%)|(%USER_ID_URL_NODOMAIN%)", "RANDOM=TRUE,RANDOM_LENGTH=4");
    const QStringList parts = url.split('|');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(QRegularExpression("^[a-zA-Z]{4}kim@corp$").match(parts[0]).hasMatch())
        << url.toStdString();
    EXPECT_EQ(parts[1], parts[0]);
    EXPECT_EQ(parts[2], "kim");
    EXPECT_EQ(fill("(%USER_ID%)", "RANDOM=TRUE"), "kim@corp");
    EXPECT_EQ(fill("(%USER_ID%)", "RANDOM=true,RANDOM_LENGTH=4"), "kim@corp");
}

TEST_F(LinkTemplate, CallUrlEncodeKeepsTheDelimiters) {
    EXPECT_EQ(fill("https://w.example/경로/p.jsp?q=값&a=1", "CALL_URL_ENCODE=true"),
              "https://w.example/%EA%B2%BD%EB%A1%9C/p.jsp?q=%EA%B0%92&a=1");
    // Without "?" the whole template becomes the query.
    EXPECT_EQ(fill("https://w/p", "CALL_URL_ENCODE=TRUE"), "https://w/p?https://w/p");
}

TEST_F(LinkTemplate, PerFieldStepEncodesNamedQueryFields) {
    // The named value becomes the own e-mail, encoded, then encoded once more by the second
    // pass (its "%" become "%25"); every occurrence of the value text is replaced.
    EXPECT_EQ(fill("https://m/x?k=USER_EMAIL&mail=USER_EMAIL",
                   "UE=ENCODE_URI_COMPONENT_FIELD,ENCRYPT_FIELDS=mail"),
              "https://m/x?k=kim%25%34%30corp%25%32Eexample&mail=kim%25%34%30corp%25%32Eexample");
    EXPECT_EQ(fill("https://m/x?k=1&mail=a b", "UE=ENCODE_URI_COMPONENT_FIELD,ENCRYPT_FIELDS=mail"),
              "https://m/x?k=1&mail=a%20b");
    // The first field after "?" is never found.
    EXPECT_EQ(fill("https://m/x?mail=a b", "UE=ENCODE_URI_COMPONENT_FIELD,ENCRYPT_FIELDS=mail"),
              "https://m/x?mail=a b");
    EXPECT_EQ(fill("https://m/x?mail=a b", "UE=ENCODE_URI_COMPONENT_FIELD,ENCRYPT_FIELDS=x?mail"),
              "https://m/x?mail=a b");
    EXPECT_EQ(fill("https://m/x?k=1&f=F:/v", "UE=ENCODE_URI_FIELD,ENCRYPT_FIELDS=f"),
              "https://m/x?k=1&f=F:/v");  // uri_encode keeps ":" and "/" and letters
    EXPECT_EQ(fill("https://m/x?k=1&f=(%USER_FIELD1%)", "UE=x|ENCODE_URI,ENCRYPT_FIELDS=f"),
              "https://m/x?k=1&f=F%31");
}

// The HTTP peer's token service: one token per request, counted.
struct TokenService {
    THttpPeer peer{[this](const THttpPeerRequest& r) {
        seen.append(r.body);
        return THttpPeerReply{
            200, "application/json",
            QStringLiteral("{\"accessToken\":\"BT-%1\"}").arg(seen.size()).toUtf8()};
    }};
    QList<QByteArray> seen;
};

TEST_F(LinkTemplate, BandTokenIsAskedOncePerLogin) {
    TokenService service;
    set_own_user_id("kim@corp");
    update_config([&](TNY_dadi_config& c) { c.Env_login_url = service.peer.url("/api/token"); });
    EXPECT_EQ(fill("t=(%USER_BAND_TOKEN%)"), "t=BT-1");
    EXPECT_EQ(fill("again=(%user_band_token%)"), "again=BT-1");
    EXPECT_EQ(fill("no token here"), "no token here");
    ASSERT_EQ(service.peer.request_count(), 1);
    const QJsonObject body = QJsonDocument::fromJson(service.seen[0]).object();
    EXPECT_EQ(body.keys(), (QStringList{"nyDadiId", "password"}));
    EXPECT_EQ(body["nyDadiId"].toString(), "kim@corp");
    EXPECT_EQ(body["password"].toString(), sha256_text("9617", false, true));
    EXPECT_EQ(service.peer.requests()[0].target, "/api/token");

    clear_band_token_cache();  // logout
    EXPECT_EQ(fill("(%USER_BAND_TOKEN%)"), "BT-2");
    EXPECT_EQ(service.peer.request_count(), 2);
    // A failed request leaves the value empty and asks again next time.
    clear_band_token_cache();
    service.peer.set_responder(http_reply(500, "{}"));
    EXPECT_EQ(fill("[(%USER_BAND_TOKEN%)]"), "[]");
}

QByteArray url_decoded_bytes(const QString& text) {
    return QByteArray::fromBase64(url_decode(url_decode(text)).toLatin1());
}

TEST_F(LinkTemplate, SignOnLinkDeciphersBackToTheOwnValues) {
    TokenService service;
    update_config([&](TNY_dadi_config& c) { c.Env_login_url = service.peer.url("/token"); });
    const QString tpl =
        "https://sso.example.com/portal/login.jsp?go=1&uid=(%USER_ID%)&pw=(%USER_PASS%)"
        "&name=(%USER_NAME%)&emp=(%USER_EMPNO%)&dest=(%DEST_USER_ID%)&dname=(%DEST_USER_NAME%)"
        "&sel=(%DEST_USER_NAME<DEST_USER_ID>%)&q=(%QUERY_DATA%)&band=(%USER_BAND_TOKEN%)"
        "&mail=(%USER_EMAIL%)&pirtel=(%PIRTEL_ENC%)&lang=(%LANG%)&ts=(%TIME_ENC%)&mob=(%USER_TEL_"
        "MOBILE%)"
        "&pad=0123456789";
    ASSERT_GE(tpl.size(), 300);
    own.password = "s3cret";
    const auto field = [](const QString& url, const char* key) {
        return link_option_value(url, QLatin1String(key), QLatin1Char('&'));
    };

    // AES-ECB under the 16-character key, which runs as a 24-byte key, path-encoded.
    const QString aes = make_link_url(tpl, "UE=AES_128,MENU_ID=M9", other, {}, own);
    const QByteArray key24 = QByteArray(kLinkKey) + QByteArray(8, '\0');
    EXPECT_EQ(aes_ecb_decrypt(key24, url_decoded_bytes(field(aes, "uid"))), "kim@corp");
    EXPECT_EQ(aes_ecb_decrypt(key24, url_decoded_bytes(field(aes, "pw"))), "s3cret");
    EXPECT_EQ(aes_ecb_decrypt(key24, url_decoded_bytes(field(aes, "pirtel"))),
              "M9|kim@corp|F4||ko");
    EXPECT_EQ(field(aes, "name"), QStringLiteral("김철수"));  // not in the pair set
    // With a second kind that matches, the values are URI-encoded instead of enciphered.
    const QString encoded =
        make_link_url(tpl, "UE=AES_128|ENCODE_URI_ALL,MENU_ID=M9", other, {}, own);
    EXPECT_EQ(url_decode(field(encoded, "uid")), "kim@corp");
    EXPECT_EQ(url_decode(field(encoded, "pw")), "s3cret");
    EXPECT_EQ(url_decode(field(encoded, "pirtel")), "M9|kim@corp|F4||ko");
    EXPECT_EQ(url_decode(field(encoded, "name")), QStringLiteral("김철수"));
    EXPECT_EQ(field(encoded, "emp"), "E%31%30%30");
    EXPECT_EQ(url_decode(field(encoded, "dname")), QStringLiteral("이영희"));
    EXPECT_EQ(url_decode(field(encoded, "sel")), "lee<lee>;park<park>");
    EXPECT_EQ(field(encoded, "q"), "a%20b/c");  // no kind touches the query data
    EXPECT_EQ(url_decode(field(encoded, "band")), "BT-1");
    EXPECT_EQ(field(encoded, "mail"), "kim@corp.example");  // not in the second kind's set
    EXPECT_EQ(field(encoded, "pad"), "0123456789");

    // RC4 under the RC4 cipher text of the link key; the own id and password, hex.
    const QString rc4 = make_link_url(tpl, "UE=SIMPLE_RC4_USERID", other, {}, own);
    const QByteArray rc4_key = rc4_apply(kLinkKey, kLinkKey).toHex();
    EXPECT_EQ(rc4_apply(rc4_key, QByteArray::fromHex(field(rc4, "uid").toLatin1())), "kim@corp");
    EXPECT_EQ(rc4_apply(rc4_key, QByteArray::fromHex(field(rc4, "pw").toLatin1())), "s3cret");
    EXPECT_EQ(field(rc4, "name"), QStringLiteral("김철수"));
    EXPECT_EQ(field(rc4, "band"), "BT-1");
    EXPECT_EQ(service.peer.request_count(), 1);  // two links, one token request
}

TEST_F(LinkTemplate, CurrentOwnValuesComeFromTheLogin) {
    update_config([](TNY_dadi_config& c) {
        c.Env_domain_sep = "@";
        c.Env_domain_position = 2;
    });
    QString login_id;
    set_login_user_id(*config(), "park@dept", false, false, login_id);
    set_own_user_id("park@dept");
    set_own_user_pass("typed");
    set_Self_user_pass_encrypt("");
    {
        TNY_registry_lock lock;
        TNY_contacts_item& self = self_contacts_item();
        self.user_name = "Park";
        self.user_jumin = "9001021234567";
        self.user_field4 = "G4";
    }
    TNY_link_own_values own_now = current_link_own_values();
    EXPECT_EQ(own_now.user_id, "park@dept");
    EXPECT_EQ(own_now.domain, "dept");
    EXPECT_EQ(own_now.password, "typed");
    EXPECT_EQ(own_now.name, "Park");
    EXPECT_EQ(own_now.jumin2, "1234567");
    EXPECT_FALSE(own_now.local_ips.isEmpty());
    set_Self_user_pass_encrypt("server-pw");  // the server's value wins
    EXPECT_EQ(current_link_own_values().password, "server-pw");
    EXPECT_EQ(make_link_url("(%USER_ID%):(%USER_PASS%):(%USER_FIELD4%)", {}),
              "park@dept:server-pw:G4");
    set_Self_user_pass_encrypt("");
}

TEST_F(LinkTemplate, CountPollerBuildsItsUrlsWithTheEngine) {
    set_own_user_id("kim@corp");
    TNY_http_action_thread poller;
    install_count_url_hook(poller);
    ASSERT_TRUE(poller.MakeUrl);
    EXPECT_EQ(poller.MakeUrl("https://mail/count?u=(%USER_ID%)", "UE=BASE64_USERID"),
              "https://mail/count?u=a2ltQGNvcnA=");
}

}  // namespace
