// The certification-server client against the local CS peer: every login cipher method, the
// request record, wrong-password counts, the sign-on marker, the reply-code texts and the
// connection failures.
#include "net/cs_client.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/window_hooks.h"
#include "net_test_support.h"
#include "peers/cs_peer.h"

namespace {

const QString kPassword = QString::fromUtf8("pa$s 한글9");

struct TLangEvent {
    QString text;
    bool hint;
    int lang_code;
};

class CsClient : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        set_local_address("10.1.2.3", "AA-BB-CC-DD-EE-FF");
        options.users = {{"kim", kPassword}};
        options.login_key = builtin_keys()->login_encrypt_key;
        options.ots_key = builtin_keys()->ots_key;
        options.aes_key = builtin_keys()->aes_key;
        options.success_body = "name=Kim\x07password=ENC-PW\x07level=3";
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        set_lx_hayyp_vbon({});
        set_Self_user_pass_encrypt({});
        release_dictionary();
    }
    // Points the settings at peer with method, and makes a client for the user.
    std::unique_ptr<TNY_cs_packet_object> client_for(quint16 port, const QString& method,
                                                     const QString& pw = kPassword) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_cs_ip = "127.0.0.1";
            c.Env_cs_port = port;
            c.Env_login_encrypt_method = method;
        });
        TNY_net_options o;
        o.retry_pause_ms = 0;
        o.connect_step_ms = 2000;
        auto cs = std::make_unique<TNY_cs_packet_object>(o);
        cs->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& t,
                                        bool h, int code) {
            events.push_back({t, h, code});
        };
        cs->command = CS_CERTIFY;
        cs->set_user_id("kim");
        cs->password = pw;
        cs->auth_kind = "NORMAL";
        return cs;
    }

    TNY_dadi_config saved_;
    TCsPeerOptions options;
    std::vector<TLangEvent> events;
};

TEST_F(CsClient, EveryMethodProvesThePasswordAndNothingSecretIsLogged) {
    const QStringList methods = {"BASE64",
                                 "AES-256",
                                 "OTS",
                                 "OTP",
                                 "DES",
                                 "SIMPLE-RC4-64",
                                 "RC4",
                                 "RC4-64",
                                 "SHA-256",
                                 "SHA-256-HEXA",
                                 "SHA-256-HEXA-LOW",
                                 "SHA1",
                                 "SHA1_256",
                                 "SHA1-HEXA",
                                 "SHA1_256-HEXA",
                                 "SHA1-HEXA-LOW",
                                 "SHA1_256-HEXA-LOW",
                                 "PLAIN-TEXT"};
    TLogCapture log;
    TCsPeer peer(options);
    for (const QString& method : methods) {
        SCOPED_TRACE(method.toStdString());
        set_Self_user_pass_encrypt({});
        auto cs = client_for(peer.port(), method);
        cs->checkPassword = method == "RC4";
        EXPECT_TRUE(cs->Execute(false));
        EXPECT_EQ(cs->result_code(), CS_SUCCESS);
        EXPECT_FALSE(cs->Connected());
        EXPECT_EQ(Self_user_pass_encrypt(), "ENC-PW");
        EXPECT_TRUE(cs->return_string().startsWith("name=Kim"));
        const TCsPeerRequest r = peer.requests().back();
        EXPECT_TRUE(r.accepted) << r.pwd.toStdString();
        EXPECT_EQ(r.command, CS_CERTIFY);
        EXPECT_EQ(r.size, 220 + r.body_length);
        EXPECT_EQ(r.body_length, r.cert.toUtf8().size());
        EXPECT_EQ(r.user_id, "kim");
        EXPECT_EQ(r.check, method == "RC4" ? QByteArray("CHECK") : QByteArray());
        EXPECT_EQ(r.client_info, "10.1.2.3|AA-BB-CC-DD-EE-FF");
        EXPECT_EQ(r.method, method);
        EXPECT_FALSE(r.has_domain);
        if (method == "OTP") {
            EXPECT_EQ(r.otp.size(), 4);
        } else if (method == "OTS") {
            EXPECT_EQ(r.otp.size(), 8);  // the 4 random characters enciphered, in hex
        } else {
            EXPECT_EQ(r.otp, "NO");
        }
        if (method == "SIMPLE-RC4-64") EXPECT_TRUE(r.pwd.isEmpty());
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(kPassword));
            EXPECT_FALSE(line.contains("<pwd>"));
            if (!r.pwd.isEmpty()) EXPECT_FALSE(line.contains(r.pwd));
            EXPECT_FALSE(line.contains("ENC-PW"));
        }
    }
    EXPECT_TRUE(events.empty());
    const TCsPeerRequest ots = peer.requests()[2];
    EXPECT_EQ(ots.cert, "<cert> <auth_kind>NORMAL</auth_kind> <method>OTS</method> <otp>" +
                            ots.otp + "</otp> <pwd>" + ots.pwd +
                            "</pwd> <mobile></mobile> </cert>");
}

TEST_F(CsClient, DomainElementOnlyForServerUrlLogins) {
    TCsPeer peer(options);
    auto cs = client_for(peer.port(), "SHA-256");
    cs->auth_kind = "URL(SERVER)";
    cs->user_domain = "corp.example";
    EXPECT_TRUE(cs->Execute());
    const TCsPeerRequest r = peer.requests().back();
    EXPECT_TRUE(r.has_domain);
    EXPECT_EQ(r.domain, "corp.example");
    EXPECT_TRUE(r.cert.endsWith("</pwd> <domain>corp.example</domain> <mobile></mobile> </cert>"));
}

TEST_F(CsClient, WrongPasswordCountsAreShownAndClearedBySignOn) {
    TCsPeer peer(options);
    auto cs = client_for(peer.port(), "RC4", "wrong");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(cs->Execute());
        EXPECT_EQ(cs->result_code(), CS_WRONG_PASSWORD);
        EXPECT_EQ(cs->wrongPassCnt(), n);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].text, "The password is incorrect. Failed attempts: 3");
    EXPECT_TRUE(events[2].hint);
    EXPECT_EQ(cs->error(), events[2].text);

    // A sign-on login has proved the identity: the wrong-password answer counts as success.
    set_lx_hayyp_vbon(kSignOnMarker);
    events.clear();
    EXPECT_TRUE(cs->Execute());
    EXPECT_EQ(cs->result_code(), CS_SUCCESS);
    EXPECT_EQ(cs->wrongPassCnt(), 4);
    EXPECT_TRUE(events.empty());

    set_lx_hayyp_vbon("something else");
    EXPECT_FALSE(cs->Execute());
}

TEST_F(CsClient, ReplyCodeTexts) {
    struct Case {
        int code;
        int count;
        bool no_hint_option;
        bool reported;
        QString text;
    };
    const Case cases[] = {
        {13005, 0, false, true, dictionary_text(21035)},
        {13036, 2, false, true,
         "The password is incorrect; the account will be locked soon. Failed attempts: 2"},
        {13007, 0, false, true, dictionary_text(21033)},
        {13004, 0, false, true, dictionary_text(21034) + " [CS_NO_USERID]"},
        {13099, 0, false, true, dictionary_text(21040) + "(CS_SERVER_BUSY)"},
        {13017, 0, false, true, dictionary_text(99118)},
        {13017, 0, true, false, {}},
        {13047, 0, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TCsPeerOptions o = options;
        o.wrong_code = c.code;
        o.fixed_wrong_count = c.count;
        TCsPeer peer(o);
        events.clear();
        auto cs = client_for(peer.port(), "RC4", "wrong");
        cs->NoUseErrorHint = c.no_hint_option;
        EXPECT_FALSE(cs->Execute());
        EXPECT_EQ(cs->result_code(), c.code);
        ASSERT_EQ(events.size(), c.reported ? 1u : 0u);
        if (c.reported) EXPECT_EQ(events[0].text, c.text);
    }
    EXPECT_FALSE(dictionary_text(21033).startsWith("No Assigned"));

    // Codes without a text count as success (13061 among them: its text is never filled).
    for (int code : {13061, 13099 + 1}) {
        TCsPeerOptions o = options;
        o.wrong_code = code;
        TCsPeer peer(o);
        events.clear();
        auto cs = client_for(peer.port(), "RC4", "wrong");
        EXPECT_TRUE(cs->Execute());
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(CsClient, ExecuteRefusesASecondEntryWhileOneRuns) {
    options.locked_users = {"kim"};
    TCsPeer peer(options);
    auto cs = client_for(peer.port(), "RC4");
    bool inner = true;
    cs->CallbackErrorEvent = [&](TNY_network_component*, TNY_tcp_client*, const QString& t, bool,
                                 int) {
        events.push_back({t, true, 0});
        inner = cs->Execute();
    };
    EXPECT_FALSE(cs->Execute());
    EXPECT_FALSE(inner);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, dictionary_text(21033));
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(CsClient, ConnectionFailuresAreReportedOnce) {
    {  // nothing listens
        quint16 port;
        {
            TCsPeer gone(options);
            port = gone.port();
        }
        auto cs = client_for(port, "RC4");
        EXPECT_FALSE(cs->Execute());
        ASSERT_EQ(events.size(), 2u);  // the connect helper's own report, then the module text
        EXPECT_EQ(events[1].text, dictionary_text(99341) + "\r[Module] CS_CERTIFY");
        EXPECT_TRUE(events[1].hint);
        EXPECT_EQ(events[1].lang_code, 99341);
    }
    {  // the server closes without an answer
        events.clear();
        options.close_early = true;
        TCsPeer peer(options);
        auto cs = client_for(peer.port(), "RC4");
        EXPECT_FALSE(cs->Execute());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().text,
                  "[CS_CERTIFY] [certify_user] read_buffer error(code : 0)..."
                  "[TCP_NORMAL_TIMEOUT_10SEC]");
        EXPECT_EQ(events.back().lang_code, -1);
    }
    {  // a success record whose size is below the record itself
        events.clear();
        options.close_early = false;
        options.answer_with_short_size = true;
        TCsPeer peer(options);
        auto cs = client_for(peer.port(), "RC4");
        EXPECT_FALSE(cs->Execute());
        EXPECT_TRUE(events.back().text.startsWith("[CS_CERTIFY] [certify_user] read_buffer"));
        EXPECT_TRUE(Self_user_pass_encrypt().isEmpty());
    }
}

TEST_F(CsClient, CipherMethodsWithoutTheirKeyAreRefusedBeforeSending) {
    TCsPeer peer(options);
    for (const QString& method : {QString("RC4"), QString("RC4-64")}) {
        events.clear();
        auto cs = client_for(peer.port(), method);
        update_config([](TNY_dadi_config& c) { c.Env_login_encrypt_key.clear(); });
        EXPECT_FALSE(cs->Execute());
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(
            events[0].text,
            "[CS_CERTIFY] [certify_user] no key for the login cipher method(" + method + ")...");
    }
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(CsClient, CustomerLibraryMethodsWithoutTheLibrarySendNoPassword) {
    TCsPeer peer(options);
    auto cs = client_for(peer.port(), "DLL_PASSWORD");
    EXPECT_FALSE(cs->Execute());
    EXPECT_TRUE(peer.requests().back().pwd.isEmpty());
    EXPECT_EQ(cs->result_code(), CS_WRONG_PASSWORD);
}

TEST_F(CsClient, BusyCursorShowsWhileTheRequestRunsAndIsRestoredOnEveryPath) {
    std::vector<bool> shown;
    set_busy_cursor_hook([&](bool busy) { shown.push_back(busy); });
    bool busy_at_error = false;
    {
        TCsPeer peer(options);
        auto cs = client_for(peer.port(), "RC4");
        EXPECT_TRUE(cs->Execute());
    }
    {  // nothing listens: the failure is reported while the cursor still shows
        quint16 port;
        {
            TCsPeer gone(options);
            port = gone.port();
        }
        auto cs = client_for(port, "RC4");
        cs->CallbackErrorEvent = [&](TNY_network_component*, TNY_tcp_client*, const QString&, bool,
                                     int) { busy_at_error = busy_cursor_shown(); };
        EXPECT_FALSE(cs->Execute());
    }
    set_busy_cursor_hook({});
    EXPECT_TRUE(busy_at_error);
    EXPECT_FALSE(busy_cursor_shown());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
