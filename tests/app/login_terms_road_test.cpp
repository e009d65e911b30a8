// The login's failures in the assembled client: with the terms service unreachable the login
// stops with the check's error, the link to the dispatch server is closed and the login card
// stays for another try; the program goes on running. A wrong password keeps the card with the
// server's error in view.
#include <QTcpServer>

#include "assembled_client.h"
#include "core/process_state.h"
#include "forms/on_help_window.h"
#include "web/hint_windows.h"

namespace {

class LoginTermsRoad : public AssembledClient {};

TEST_F(LoginTermsRoad, AnUnreachableTermsServiceStopsTheLoginAndKeepsTheCard) {
    // The rules name a web server whose port nobody listens on: the terms request is refused.
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    QJsonArray rules = company_rules();
    rules.append(QJsonObject{{"code", "FUNC_SVR_5"},
                             {"kind", "USER"},
                             {"name", "FUNC_SVR_5"},
                             {"value1", "127.0.0.1"},
                             {"value2", QString::number(closed)}});
    ASSERT_TRUE(start_client(rules));
    TFM_main& w = *form;
    QTest::keyClicks(w.ED_user_id, "demo1");
    QTest::keyClicks(w.ED_password, "demo1pw");
    QTest::mouseClick(w.BTN_login, Qt::LeftButton);
    // The balloon the login shows meanwhile.
    QStringList shown;
    const auto balloon = [&] {
        TOnHelpWindow* hint = message_hint_window();
        if (hint && hint->DisplayWindow() && hint->DisplayWindow()->isVisible())
            shown << hint->DisplayWindow()->DisplayCaption;
    };
    ASSERT_TRUE(run_until(
        [&] {
            balloon();
            return log->lines().filter("=>PL_get_tos_check").size() > 0;
        },
        30000))
        << qPrintable(shown.join(" / "));
    ASSERT_TRUE(run_until(
        [&] {
            balloon();
            return w.BTN_login->isEnabled() && !is_logining();
        },
        10000));
    EXPECT_FALSE(shown.filter(dictionary_text(91814)).isEmpty()) << qPrintable(shown.join(" / "));
    EXPECT_TRUE(shown.filter(dictionary_text(91813)).isEmpty());
    EXPECT_FALSE(is_program_close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.visible_card(), mc_login);
    EXPECT_FALSE(ns_client() && ns_client()->Connected());
    grab("login-terms-unreachable");
}

// The certification server refuses the password: its error stays in the balloon over the card
// (the dispatch link the failed login closes right after must not take it away), and the
// password box is emptied for the next try.
TEST_F(LoginTermsRoad, AWrongPasswordKeepsTheCardWithTheServersErrorInView) {
    ASSERT_TRUE(start_client({}));
    TFM_main& w = *form;
    QTest::keyClicks(w.ED_user_id, "demo1");
    QTest::keyClicks(w.ED_password, "not-the-password");
    QTest::mouseClick(w.BTN_login, Qt::LeftButton);
    const auto balloon = [] {
        TOnHelpWindow* hint = message_hint_window();
        return hint && hint->DisplayWindow() && hint->DisplayWindow()->isVisible()
                   ? hint->DisplayWindow()->DisplayCaption
                   : QString();
    };
    ASSERT_TRUE(
        run_until([&] { return !is_logining() && w.ED_password->text().isEmpty(); }, 30000));
    // A second later the person still reads why.
    run_until([] { return false; }, 1000);
    EXPECT_TRUE(balloon().contains(QStringLiteral("password is incorrect")))
        << qPrintable(balloon());
    EXPECT_EQ(w.visible_card(), mc_login);
    grab("login-wrong-password");
}

}  // namespace
