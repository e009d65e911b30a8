// The login from the login card against the DS, CS, NS and HTTP peers: the main road to the
// notification connection, the certification and local-check failures, the terms answers, the
// length and Enter-repeat guards, the domain id, the restart login and the database failure.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "login_fixture.h"
#include "net/rest_auth.h"
#include "net/udp_command_server.h"

TEST_F(LoginTest, TheLoginCardLogsInThroughDsAndCsAndStartsTheNotificationConnection) {
    boot();
    reg_set_value(TRegRoot::current_user, login_registry_key(), "restart_opt", "left over");
    type_and_log_in("kim", kPassword);

    // DS: the server list with ALL-FIRST, then the rules; CS: the password of kim.
    const std::vector<int> commands = ds_commands();
    ASSERT_GE(commands.size(), 2u)
        << log->lines().join('\n').toStdString() << hints.join('\n').toStdString()
        << boxes.join('\n').toStdString();
    EXPECT_EQ(commands[0], DS_GET_SERVER_INFO);
    EXPECT_TRUE(ds->requests()[0].fields.contains("ALL-FIRST"));
    EXPECT_EQ(commands[1], DS_NO_UPGRADE_CHANGE);
    ASSERT_EQ(cs->requests().size(), 1u);
    EXPECT_EQ(cs->requests()[0].user_id, "kim");
    EXPECT_TRUE(cs->requests()[0].accepted);
    // The terms were searched for the typed id.
    ASSERT_EQ(http->request_count(), 1);
    EXPECT_EQ(http->requests()[0].target, "/terms_agree_search");
    EXPECT_TRUE(http->requests()[0].body.contains("\"user_id\":\"kim\""));

    EXPECT_TRUE(reg("restart_opt").isEmpty());
    EXPECT_TRUE(window().FC_udp_inf->active());
    EXPECT_TRUE(is_logining());  // until the notification server answers
    ASSERT_TRUE(run_until([&] { return ns->count(4006) >= 1; }));
    EXPECT_TRUE(records.contains("99946:"));
    EXPECT_EQ(window().login().password_hash(), login_sha256_hex(kPassword));
    EXPECT_EQ(window().login().saved_password(), kPassword);
    const QString all = log->lines().join('\n');
    EXPECT_FALSE(all.contains(kPassword));
    EXPECT_FALSE(all.contains(login_sha256_hex(kPassword)));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LoginTest, AWrongPasswordEndsAtTheCertificationAndGivesTheCardBack) {
    boot();
    type_and_log_in("kim", "wrong");
    ASSERT_EQ(cs->requests().size(), 1u);
    EXPECT_FALSE(cs->requests()[0].accepted);
    EXPECT_TRUE(logged("=>PL_login-4"));
    EXPECT_FALSE(is_logining());
    EXPECT_EQ(http->request_count(), 0);
    run_until([] { return false; }, 200);
    EXPECT_FALSE(records.contains("99946:"));
    EXPECT_EQ(ns->connections(), 0);
    EXPECT_FALSE(window().FC_udp_inf->active());
    EXPECT_TRUE(window().BTN_login->isEnabled());
    EXPECT_FALSE(window().ED_user_id->isReadOnly());
}

TEST_F(LoginTest, LocalChecksAndLocksStopBeforeTheRules) {
    struct Case {
        const char* what;
        QString id, password;
        QByteArray list_extra;
        int hint;
        const char* reason;
    } cases[] = {
        {"no password", "kim", "", "", 21074, "=>PL_login-3"},
        {"a wide password", "kim", "비밀", "", 21076, "=>PL_login-3"},
        {"the password lock", "kim", kPassword, " <wrong_password_lock value=\"true\"/>\n", 99756,
         "=>PL_login-lock_pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list_extra = c.list_extra;
        boot();
        type_and_log_in(c.id, c.password);
        EXPECT_EQ(ds_commands(), std::vector<int>({DS_GET_SERVER_INFO}));
        EXPECT_TRUE(cs->requests().empty());
        EXPECT_EQ(hints.filter(dictionary_text(c.hint) + "|").size(), 1)
            << hints.join('\n').toStdString();
        EXPECT_TRUE(logged(c.reason));
        EXPECT_FALSE(is_logining());
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, ThirtyCharactersStartNothingAndTwentyNineDo) {
    boot();
    TNY_main_login& l = window().login();
    const QString thirty(30, 'a'), twenty_nine(29, 'a');
    struct Case {
        QString id, password;
        bool starts;
    } cases[] = {
        {thirty, "x", false}, {"kim", "  " + thirty + "  ", false}, {twenty_nine, "x", true}};
    for (const Case& c : cases) {
        hints.clear();
        const int before = l.login_starts();
        type_and_log_in(c.id, c.password);
        EXPECT_EQ(l.login_starts() - before, c.starts ? 1 : 0) << c.id.size();
        EXPECT_EQ(hints.contains(dictionary_text(99341) + "|" + dictionary_text(91739) + "|5000"),
                  !c.starts);
    }
    // Only the 29-character login reached the dispatch server.
    EXPECT_EQ(ds_commands(), std::vector<int>({DS_GET_SERVER_INFO, DS_NO_UPGRADE_CHANGE}));
}

TEST_F(LoginTest, EnterRepeatsWithinTwoSecondsStartOneLogin) {
    for (const int gap : {1500, 2500}) {
        SCOPED_TRACE(gap);
        boot();
        TFM_main& w = window();
        qint64 now = 10000;
        w.login().calls.now_ms = [&now] { return now; };
        QTest::keyClicks(w.ED_user_id, "kim");
        QTest::keyClicks(w.ED_password, kPassword);
        QTest::keyClick(w.ED_password, Qt::Key_Return);
        now += gap;
        QTest::keyClick(w.ED_password, Qt::Key_Return);
        const QStringList lines = log->lines();
        EXPECT_EQ(lines.filter("[PL_login] is_logining[False]").size(), 1);
        // The second attempt of the 2500 ms case returns at once: the first is still running.
        EXPECT_EQ(lines.filter("[PL_login] is_logining[True]").size(), gap > 2000 ? 1 : 0);
        EXPECT_EQ(lines.filter("[ED_passKeyUp] Enter - False").size(), gap > 2000 ? 0 : 1);
        EXPECT_EQ(cs->requests().size(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, TermsAnswersDecideWhetherTheLoginGoesOn) {
    struct Case {
        const char* what;
        THttpPeerReply reply;
        TNY_modal_kind dialog;
        bool goes_on;
        int closes, dialogs;
        int hint;  // 0: none
    };
    THttpPeerReply agreed_later;
    agreed_later.body = R"({"result":"success","agreed":"N"})";
    THttpPeerReply failed;
    failed.body = R"({"result":"FAIL","agreed":"Y"})";
    THttpPeerReply none;
    none.mode = THttpPeerMode::close;
    const Case cases[] = {
        {"not agreed, then agreed", agreed_later, umk_ok, true, 0, 1, 0},
        {"not agreed, refused", agreed_later, umk_cancel, false, 1, 1, 0},
        {"not agreed, closed", agreed_later, umk_close, false, 0, 1, 0},
        {"error", failed, umk_ok, false, 0, 0, 91814},
        {"no answer", none, umk_ok, false, 0, 0, 91814},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const THttpPeerReply reply = c.reply;
        terms = [reply](const THttpPeerRequest&) { return reply; };
        terms_answer = c.dialog;
        boot();
        type_and_log_in("kim", kPassword);
        EXPECT_EQ(terms_shown, c.dialogs);
        EXPECT_EQ(main_closes, c.closes);
        EXPECT_EQ(is_logining(), c.goes_on);
        EXPECT_EQ(logged("=>PL_get_tos_check"), !c.goes_on);
        EXPECT_EQ(window().FC_udp_inf->active(), c.goes_on);
        if (c.hint) EXPECT_EQ(hints.filter(dictionary_text(c.hint)).size(), 1);
        if (c.goes_on) {
            const auto requests = http->requests();
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].target, "/terms_agree_save");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, ADomainJoinsTheIdByItsPositionAndIsRemembered) {
    list_extra =
        " <domain_setup value=\"TRUE\" domain_sep=\"x\" domain_position=\"1\"/>\n"
        " <domain value=\"Head office|hq|NORMAL\x07"
        "Corp|corp|NORMAL\"/>\n";
    for (const int position : {1, 2}) {
        SCOPED_TRACE(position);
        cs_options.users = {{position == 1 ? "corpxkim" : "kimxcorp", kPassword}};
        ds_options.rules_user_id = position == 1 ? "corpxkim" : "kimxcorp";
        boot("[system]\ndomain_position=" + QByteArray::number(position) + "\n");
        update_config([position](TNY_dadi_config& c) { c.Env_domain_position = position; });
        TFM_main& w = window();
        // The first server list builds the domain menu; the user picks the second domain.
        as_user("kim");
        ASSERT_TRUE(w.login().PL_ds_get_server_info("ALL-FIRST", "test", false));
        update_config([position](TNY_dadi_config& c) {
            c.Env_domain_position = position;
            c.Env_domain_sep = "x";
        });
        ASSERT_EQ(w.login().PM_domain->actions().size(), 2);
        w.login().PM_domain->actions()[1]->trigger();
        EXPECT_EQ(w.login().LA_domain_name->text(), "Corp");
        QString id;
        QTest::keyClicks(w.ED_user_id, "kim");
        w.login().PL_set_domain_user_id(id);
        EXPECT_EQ(id, position == 1 ? "corpxkim" : "kimxcorp");
        EXPECT_EQ(own_user_id(), id);
        EXPECT_EQ(config()->Env_domain_default_idx, 1);
        EXPECT_EQ(config()->ReadString("system", "domain_default_idx", {}), "1");
        TearDown();
        SetUp();
    }
    EXPECT_EQ(join_domain_user_id("", "corp", "x", 1), "");
}

TEST_F(LoginTest, ARestartLoginUsesTheStoredPasswordOnceAndNeedsAutomaticLogin) {
    for (const bool auto_login : {true, false}) {
        SCOPED_TRACE(auto_login);
        boot(auto_login ? "[general]\nlogin_check=1\n" : "[general]\nlogin_check=0\n");
        TNY_main_login& l = window().login();
        set_own_user_pass(kPassword);
        l.calls.main_close = [] {};
        l.PL_restart_application();
        EXPECT_TRUE(window().FC_restart);
        const QString stored = reg("restart_opt");
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(kPassword));
        EXPECT_EQ(l.PL_get_restart_application(), kPassword);
        // The next start logs in with kind 3.
        set_own_user_pass({});
        QString login_id;
        set_login_user_id(*config(), "kim", false, false, login_id);
        l.PL_login(3);
        EXPECT_TRUE(cs->requests().empty());  // no certification on a restart
        if (auto_login) {
            EXPECT_TRUE(is_logining());
            EXPECT_EQ(own_user_pass(), kPassword);
            EXPECT_TRUE(reg("restart_opt").isEmpty());
        } else {
            EXPECT_FALSE(is_logining());
            EXPECT_TRUE(logged("=>PL_login-6"));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, ADatabaseThatCannotBeOpenedShowsAMessageAndGivesTheCardBack) {
    boot();
    type_and_log_in("../kim", kPassword);
    EXPECT_TRUE(ds->requests().empty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dictionary_text(91817) + "|"));
    EXPECT_FALSE(is_logining());
    EXPECT_TRUE(window().BTN_login->isEnabled());
}

TEST_F(LoginTest, ASignOnMarkerNeverOutlivesItsLogin) {
    boot();
    set_lx_hayyp_vbon(kSignOnMarker);
    QString login_id;
    set_login_user_id(*config(), "kim", false, false, login_id);
    window().ED_password->setText("anything");
    window().login().PL_login(0);
    // The marker let the wrong password through, and is gone afterwards.
    EXPECT_TRUE(is_logining());
    EXPECT_TRUE(lx_hayyp_vbon().isEmpty());
    EXPECT_FALSE(log->lines().join('\n').contains(kSignOnMarker));
}

TEST_F(LoginTest, TheRestTokenIsAskedForOnlyWithATenant) {
    for (const bool tenant : {false, true}) {
        SCOPED_TRACE(tenant);
        release_rest_auth_client();
        if (tenant)
            ds_options.rules_body1.replace(
                " </rule>",
                "  <function func_code=\"FUNC_NY_1\" func_kind=\"USER\" func_name=\"REST\""
                " allow_dup=\"0\" func_value1=\"TENANT=t1,DOMAIN=127.0.0.1,VER=v1,PORT=1\""
                " func_value2=\"\"/>\n </rule>");
        boot();
        type_and_log_in("kim", kPassword);
        ASSERT_TRUE(is_logining());
        EXPECT_EQ(config()->Env_rest_api_tenant, tenant ? "t1" : "");
        // The exchange started (it fails here: nothing answers on that port).
        EXPECT_EQ(rest_auth_client() != nullptr, tenant);
        if (tenant) EXPECT_NE(rest_auth_client()->state(), TNY_rest_client_auth_pis::State::idle);
        release_rest_auth_client();
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, TheConnectionTestAsksTheGivenAddressOnly) {
    boot();
    TDsPeer other(TDsPeerOptions{});
    as_user("kim");
    EXPECT_TRUE(window().login().PL_ds_check_server("127.0.0.1", other.port()));
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].command, DS_CHECK_SERVER);
    EXPECT_TRUE(ds->requests().empty());  // the settings' server is left alone
    other.stop();
    EXPECT_FALSE(window().login().PL_ds_check_server("127.0.0.1", other.port()));
}
