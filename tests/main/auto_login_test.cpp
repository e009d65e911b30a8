// The ways into the login besides the button, against the DS, CS and NS peers: the automatic
// check's paths, the link token, the HTTPS sign-on agent, the sign-in service, and the command
// words of a second start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QThread>

#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/shell_helpers.h"
#include "login_fixture.h"
#include "main/main_auto_login.h"
#include "main_context/work_messages.h"
#include "peers/test_pki.h"

namespace {

const QString kLinkKey = QStringLiteral("58260471935826047193582604719358");

// The current minute and the one before it, away from a minute's turn.
QString minute_stamp(int minutes_back) {
    if (QTime::currentTime().second() >= 57) QThread::sleep(4);
    return QDateTime::currentDateTime().addSecs(-60 * minutes_back).toString("yyyyMMddHHmm");
}

}  // namespace

class AutoLoginTest : public LoginTest {
protected:
    TNY_main_auto_login& autol() { return window().auto_login(); }

    // The saved id and its enciphered password, as an earlier login left them.
    void save_credentials(const QString& id, const QString& password) {
        update_config([id](TNY_dadi_config& c) {
            c.Env_userid = id;
            c.Env_save_user_id = c.Env_save_user_pass = c.Env_autologin = true;
        });
        as_user(id);
        set_own_user_pass(password);
        save_user_info(*config());
        set_own_user_pass({});
    }
    // The boxes as a person ticks them: the id, the password, then automatic login.
    void tick_auto_login() {
        window().login().CB_save_id->setChecked(true);
        window().login().CB_save_pass->setChecked(true);
        window().CB_auto_login->setChecked(true);
        ASSERT_TRUE(window().CB_auto_login->isChecked());
    }
};

TEST(LinkToken, DecodesOnlyWholeBlocksWithValidPaddingAndAnId) {
    const QString good = encode_link_token("kim", "202601011200", kLinkKey);
    const TNY_link_token t = decode_link_token(good.left(10) + "  " + good.mid(10), kLinkKey);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.id, "kim");
    EXPECT_EQ(t.expires, "202601011200");
    const QString bad_pad = aes_cbc_encrypt_text(kLinkKey.toUtf8(), "id=kim", false, true);
    QString flipped = bad_pad;
    flipped[flipped.size() - 1] = flipped.back() == 'A' ? 'B' : 'A';
    for (const QString& text : {QString("zz") + good.mid(2), good.left(good.size() - 2), flipped,
                                encode_link_token("", "202601011200", kLinkKey), QString()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(decode_link_token(text, kLinkKey).ok);
    }
    EXPECT_FALSE(decode_link_token(good, "short").ok);
    EXPECT_FALSE(decode_link_token(good, "68260471935826047193582604719358").ok);
}

TEST_F(AutoLoginTest, TheSavedPasswordLogsInAutomaticallyUnlessItIsMissingOrARestartAsks) {
    // Automatic login: kind 1 with the saved password, certified.
    boot();
    save_credentials("kim", kPassword);
    tick_auto_login();
    autol().PL_login_auto_check(true);
    EXPECT_EQ(window().ED_user_id->text(), "kim");
    ASSERT_EQ(cs->requests().size(), 1u);
    EXPECT_TRUE(cs->requests()[0].accepted);
    EXPECT_TRUE(is_logining());
    EXPECT_FALSE(log->lines().join('\n').contains(kPassword));
    TearDown();
    SetUp();

    // No saved password: the balloon and no login.
    boot();
    save_credentials("kim", {});
    tick_auto_login();
    autol().PL_login_auto_check(true);
    EXPECT_EQ(hints,
              QStringList({dictionary_text(21074) + "|" + dictionary_text(91739) + "|3000"}));
    EXPECT_EQ(window().login().login_starts(), 0);
    TearDown();
    SetUp();

    // "RESTART": the restart login (kind 3) with the stored restart password, no certification.
    boot("[general]\nlogin_check=1\n");
    save_credentials("kim", "not this one");
    set_own_user_pass(kPassword);
    window().login().calls.main_close = [] {};
    window().login().PL_restart_application();
    set_own_user_pass({});
    tick_auto_login();
    autol().start_words = {"RESTART"};
    autol().PL_login_auto_check(true);
    EXPECT_TRUE(cs->requests().empty());
    EXPECT_TRUE(is_logining());
    EXPECT_EQ(own_user_pass(), kPassword);
    EXPECT_TRUE(reg("restart_opt").isEmpty());
    TearDown();
    SetUp();

    // Remembered without automatic login: the password box is filled, nothing starts.
    boot();
    save_credentials("kim", kPassword);
    update_config([](TNY_dadi_config& c) {
        c.Env_save_user_pass_show = true;
        c.Env_save_user_pass = true;
    });
    autol().PL_login_auto_check(true);
    EXPECT_EQ(window().ED_password->text(), kPassword);
    EXPECT_EQ(config()->Env_userpw, kPassword);
    EXPECT_EQ(window().login().login_starts(), 0);
    EXPECT_TRUE(ds->requests().empty());
}

TEST_F(AutoLoginTest, TheAccountLoginNeedsTheInstallationsConsentAndUsesTheAccountName) {
    const QString account = get_windows_user().trimmed();
    ASSERT_FALSE(account.isEmpty());
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        cs_options.users = {{account, QStringLiteral("unknown")}};
        ds_options.rules_user_id = account.toUtf8();
        boot("use_ad_auth=1\n[general]\nsave_user_id=1\n",
             allowed ? "[security]\nuse_account_login=1\n" : QByteArray());
        ASSERT_TRUE(config()->Env_use_ad_auth);
        // The login flag off still logs in on this path.
        autol().PL_login_auto_check(false);
        if (!allowed) {
            EXPECT_EQ(window().login().login_starts(), 0);
            EXPECT_TRUE(ds->requests().empty());
        } else {
            EXPECT_EQ(window().login().login_starts(), 1);
            ASSERT_EQ(cs->requests().size(), 1u);
            EXPECT_EQ(QString::fromUtf8(cs->requests()[0].user_id), account);
            EXPECT_TRUE(lx_hayyp_vbon().isEmpty());  // gone with its login
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AutoLoginTest, ALinkTokenLogsInUntilItsMinuteHasPassed) {
    const QByteArray allow = "[security]\nuse_link_login=1\n";
    // Not allowed by the installation: nothing happens.
    boot();
    autol().start_words = {"tandrel://" + encode_link_token("kim", minute_stamp(0), kLinkKey)};
    autol().PL_login_auto_check(true);
    EXPECT_EQ(window().login().login_starts(), 0);
    EXPECT_TRUE(boxes.isEmpty());
    TearDown();
    SetUp();

    // The current minute logs in as the token's id, without a password.
    boot({}, allow);
    autol().start_words = {"tandrel://" + encode_link_token("kim", minute_stamp(0), kLinkKey)};
    autol().PL_login_auto_check(true);
    ASSERT_EQ(cs->requests().size(), 1u);
    EXPECT_EQ(cs->requests()[0].user_id, "kim");
    EXPECT_EQ(own_user_id(), "kim");
    EXPECT_TRUE(is_logining());
    EXPECT_FALSE(is_program_close());
    TearDown();
    SetUp();

    // A minute older, or a token that does not decipher: the box, the DS reason and the close.
    for (const QString& token :
         {encode_link_token("kim", minute_stamp(1), kLinkKey), QString("00ff00ff")}) {
        boot({}, allow);
        const QString ok = dictionary_text(90980);
        autol().start_words = {"tandrel://" + token};
        autol().PL_login_auto_check(true);
        EXPECT_EQ(boxes, QStringList({"Token Error||" + ok + "|"}));
        EXPECT_TRUE(logged("=>uri scheme token error"));
        EXPECT_TRUE(cs->requests().empty());
        EXPECT_TRUE(is_program_close());
        EXPECT_FALSE(is_logining());
        TearDown();
        SetUp();
    }
}

TEST_F(AutoLoginTest, CommandWordsRunExactlyAndTheLinkOnlyOnTheLoginCard) {
    boot();
    QStringList ran;
    TNY_command_word_calls& calls = autol().calls;
    calls.select_user = [&](int kind, bool) { ran << "picker " + QString::number(kind); };
    calls.setup = [&] { ran << "setup"; };
    calls.lock = [&] { ran << "lock"; };
    calls.logout = [&] { ran << "logout"; };
    calls.close = [&] { ran << "close"; };
    // Through the hand-over and the pump, as a second start delivers them.
    on_record = [this](TNY_message_recieved_data& r) {
        if (r.cmd == DATA_VELMOR_RESTART_APP_WORK) autol().PL_run_command_word(r.user_ids);
    };
    window().SetTray(true);
    for (const char* word :
         {"NEWCHAT", "NEWMSG", "SETUP", "LOCK", "LOGOUT", "QUIT", "newchat", "UPGRADE", "RESTART"})
        window().PL_copy_data(word);
    ASSERT_TRUE(run_until([&] { return records.filter("100029:").size() == 9; }));
    EXPECT_FALSE(window().Tray());
    EXPECT_EQ(ran, QStringList({"picker 0", "picker 5", "setup", "lock", "logout", "close"}));
    EXPECT_EQ(window().login().login_starts(), 0);

    // The capture answer goes to the chat tab, not to the words.
    QStringList captures;
    main_context().capture_answer = [&](bool ok, const QString& path) {
        captures << QString::number(ok) + path;
    };
    window().PL_copy_data("NYX_CAPTURE|TRUE|/tmp/shot.png");
    window().PL_copy_data("NYX_CAPTURE|FALSE|");
    EXPECT_EQ(captures, QStringList({"1/tmp/shot.png", "0"}));

    // A link word on the main card does nothing (the link login is not even allowed here,
    // so a refusal would show the token box).
    window().PL_change_visible_card_panel(mc_main, false, true);
    autol().PL_run_command_word("tandrel://00");
    EXPECT_TRUE(boxes.isEmpty());
    window().PL_change_visible_card_panel(mc_login, false, true);
    EXPECT_FALSE(logged("[PL_url_handler_login] link login not allowed"));
    autol().PL_run_command_word("tandrel://00");
    EXPECT_TRUE(logged("[PL_url_handler_login] link login not allowed"));
}

TEST_F(AutoLoginTest, TheLogoutWordLogsOutAndBringsTheLoginCardBack) {
    boot();
    type_and_log_in("kim", kPassword);
    ASSERT_TRUE(run_until([&] { return ns->count(4006) >= 1; }));
    window().PL_change_visible_card_panel(mc_main, false, true);
    ASSERT_EQ(window().visible_card(), mc_main);
    on_record = [this](TNY_message_recieved_data& r) {
        if (r.cmd == DATA_VELMOR_RESTART_APP_WORK) autol().PL_run_command_word(r.user_ids);
    };
    // No command of its own: the word runs the main menu's logout.
    window().PL_copy_data("LOGOUT");
    ASSERT_TRUE(run_until([&] { return window().visible_card() == mc_login; }));
    EXPECT_TRUE(logged("[PL_logout] end..."));
    EXPECT_FALSE(config()->Env_login_check);
    EXPECT_TRUE(window().ED_password->isEnabled());
    // On the login card the word does nothing more.
    window().PL_copy_data("LOGOUT");
    ASSERT_TRUE(run_until([&] { return records.filter("100029:").size() == 2; }));
    EXPECT_EQ(log->lines().filter("[PL_logout] start...").size(), 1);
}

// The loopback HTTPS agent of the organisation's single sign-on.
class AgentTest : public AutoLoginTest {
protected:
    void SetUp() override {
        AutoLoginTest::SetUp();
        pki = std::make_unique<TTestPki>(QStringList{"localhost"}, QStringList{"127.0.0.1"});
        ca = dir.path() + "/agent-ca.pem";
        ASSERT_TRUE(pki->write_ca(ca));
        agent = std::make_unique<THttpPeer>(
            [this](const THttpPeerRequest& r) {
                THttpPeerReply reply;
                reply.content_type = "text/plain";
                const QByteArray path = r.target;
                if (path == "/GetStatus") {
                    reply.status = status_code;
                    reply.body = status_body;
                } else if (path == "/GetLoginToken") {
                    reply.body = tokens.isEmpty() ? QByteArray() : tokens.takeFirst();
                } else if (path == "/IsLogin") {
                    reply.body = is_login.isEmpty() ? "0" : is_login.takeFirst();
                }
                return reply;
            },
            pki->server_ctx());
    }
    void TearDown() override {
        agent.reset();
        AutoLoginTest::TearDown();
    }
    void boot_agent() {
        boot({}, "[security]\nsso_agent_name=Corp Agent\nsso_agent_url=" + agent->url().toUtf8() +
                     "\nsso_agent_ca_file=" + ca.toUtf8() + "\n");
        autol().btn_sign_use = 1;
        autol().poll_ms = 10;
    }
    [[nodiscard]] int count(const QByteArray& path) const {
        int n = 0;
        for (const THttpPeerRequest& r : agent->requests()) n += r.target == path;
        return n;
    }

    std::unique_ptr<TTestPki> pki;
    QString ca;
    std::unique_ptr<THttpPeer> agent;
    int status_code = 200;
    QByteArray status_body = "OK";
    QList<QByteArray> tokens, is_login;
};

TEST_F(AgentTest, TheAgentsIdLogsInWithoutACertificationRequest) {
    // The token comes after the user logged in at the agent: two polls of IsLogin.
    tokens = {"", QByteArray("kim").toBase64()};
    is_login = {"0", "0", "1"};
    boot_agent();
    autol().PL_login_auto_check(true);
    EXPECT_EQ(count("/IsLogin"), 3);
    EXPECT_EQ(count("/GetLoginToken"), 2);
    EXPECT_EQ(own_user_id(), "kim");
    EXPECT_TRUE(cs->requests().empty());
    ASSERT_GE(ds_commands().size(), 2u);
    EXPECT_TRUE(is_logining());
    EXPECT_FALSE(window().login().FC_sso_login);  // cleared at the login's end
    EXPECT_TRUE(logged("[BT_signClick]LOGIN"));
    EXPECT_TRUE(logged("[BT_signClick]END"));
}

TEST_F(AgentTest, AgentFailuresShowTheirBalloons) {
    struct Case {
        int status;
        QByteArray body;
        QList<QByteArray> tokens, is_login;
        int text;
    } cases[] = {
        {500, "", {}, {}, 10000100},        {500, "EMERGENCY", {}, {}, 10000106},
        {500, "RETRY", {}, {}, 10000105},   {200, "OK", {"", ""}, {"1"}, 10000103},
        {200, "OK", {"%%%"}, {}, 10000104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        status_code = c.status;
        status_body = c.body;
        tokens = c.tokens;
        is_login = c.is_login;
        boot_agent();
        autol().PL_login_auto_check(true);
        EXPECT_EQ(window().login().login_starts(), 0);
        ASSERT_FALSE(hints.isEmpty());
        EXPECT_EQ(hints.last(), dictionary_text(c.text) + "||3000");
        TearDown();
        SetUp();
    }
    // Without the installation's agent setting the saved-id path runs instead.
    boot();
    autol().btn_sign_use = 1;
    autol().PL_login_auto_check(true);
    EXPECT_EQ(agent->request_count(), 0);
    // The agent that answers through a desktop window does not exist here: it says so.
    autol().use_nac = true;
    autol().PL_login_auto_check(true);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), dictionary_text(10000107) + "||3000");
    EXPECT_EQ(window().login().login_starts(), 0);
}

TEST_F(AgentTest, TheWaitForTheAgentEndsAfterAHundredPolls) {
    tokens = {""};
    boot_agent();
    autol().poll_ms = 1;
    autol().PL_login_auto_check(true);
    EXPECT_EQ(count("/IsLogin"), 101);
    EXPECT_EQ(window().login().login_starts(), 0);
    EXPECT_EQ(count("/GetLoginToken"), 1);
}

TEST_F(AutoLoginTest, TheSignInServiceIsPolledUntilItConfirmsOrGivesUp) {
    QList<QByteArray> answers;
    THttpPeer service([&](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "text/plain";
        reply.body = r.target.contains("event=register") ? "100"
                     : answers.isEmpty()                 ? "100|N"
                                                         : answers.takeFirst();
        return reply;
    });
    boot({}, "[security]\nsimple_login_page=https://sign.example/page?\nsimple_login_service=" +
                 service.url("/svc?").toUtf8() + "\n");
    autol().poll_ms = 5;
    TNY_main_login& l = window().login();
    // "200|N" neither counts nor stops; "100|N" counts; "100|kim" logs in.
    answers = {"200|N", "100|N", "100|kim"};
    autol().BT_simple_loginClick();
    ASSERT_EQ(opened.size(), 1);
    const QString key = l.FC_client_key;
    EXPECT_TRUE(key.contains(QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}_\\d{17}$")))
        << key.toStdString();
    EXPECT_EQ(opened[0], "https://sign.example/page?clientKey=" + key + "&lang=english");
    ASSERT_TRUE(run_until([&] { return l.login_starts() == 1; }));
    EXPECT_EQ(own_user_id(), "kim");
    EXPECT_EQ(service.request_count(), 4);
    EXPECT_TRUE(service.requests()[0].target.endsWith("event=register&clientKey=" + key.toUtf8()));
    EXPECT_TRUE(service.requests()[1].target.contains("event=search"));
    EXPECT_TRUE(l.FC_client_key.isEmpty());
    EXPECT_FALSE(log->lines().join('\n').contains(key));

    // A service that stops answering counts every failed poll and ends after 101 of them,
    // without a balloon.
    hints.clear();
    autol().BT_simple_loginClick();
    ASSERT_TRUE(run_until([&] { return service.request_count() >= 6; }));
    service.stop();
    ASSERT_TRUE(run_until([&] { return l.FC_client_key.isEmpty(); }, 20000));
    EXPECT_FALSE(autol().TM_login_check->isActive());
    EXPECT_EQ(l.FC_try_count, 0);
    EXPECT_TRUE(hints.isEmpty());
    EXPECT_EQ(l.login_starts(), 1);
}

TEST_F(AutoLoginTest, TheLoginBoxesStartFromTheSettingsAndStoreTheirClicks) {
    // The settings load chains the boxes: automatic login needs the saved password.
    boot("[general]\nsave_user_id=1\nsave_user_pass=1\nautologin=1\n");
    TNY_main_login& l = window().login();
    EXPECT_TRUE(l.CB_save_id->isChecked());
    EXPECT_TRUE(l.CB_save_pass->isChecked());
    EXPECT_TRUE(window().CB_auto_login->isChecked());
    TearDown();
    SetUp();
    boot("[general]\nsave_user_id=1\nsave_user_pass=0\nautologin=1\n");
    TNY_main_login& m = window().login();
    EXPECT_TRUE(m.CB_save_id->isChecked());
    EXPECT_FALSE(window().CB_auto_login->isChecked());
    EXPECT_FALSE(window().CB_auto_login->isEnabled());

    // Ticking the password enables automatic login; clearing the id clears and disables both
    // and writes the three keys.
    m.CB_save_pass->click();
    EXPECT_TRUE(config()->Env_save_user_pass);
    EXPECT_TRUE(window().CB_auto_login->isEnabled());
    window().CB_auto_login->click();
    EXPECT_TRUE(config()->Env_autologin);
    EXPECT_EQ(config()->ReadString("general", "autologin", {}), "1");
    m.CB_save_id->click();
    EXPECT_FALSE(m.CB_save_pass->isChecked());
    EXPECT_FALSE(m.CB_save_pass->isEnabled());
    EXPECT_FALSE(window().CB_auto_login->isChecked());
    EXPECT_FALSE(window().CB_auto_login->isEnabled());
    EXPECT_FALSE(config()->Env_autologin);
    EXPECT_EQ(config()->ReadString("general", "save_user_id", {}), "0");
    EXPECT_EQ(config()->ReadString("general", "autologin", {}), "0");
}
