// The login card set up from server answers (domain menu once, option links, chained check
// boxes, presence captions), the certification reply boxes, the logout by kind, the upgrade
// decision and the program close.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include "config/login_identity.h"
#include "config/names_search.h"
#include "core/common_helpers_text.h"
#include "forms/form_list.h"
#include "login_fixture.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "trees/tree_calls.h"

namespace {

int registry_size() {
    TNY_registry_lock lock;
    return int(lock.map().size());
}

}  // namespace

TEST_F(LoginTest, TheFirstServerListShapesTheLoginCardOnce) {
    list_extra =
        " <domain_setup value=\"FALSE\" domain_sep=\"@\" domain_position=\"2\"/>\n"
        " <domain value=\"Head office|hq|NORMAL\x07"
        "Corp|corp|NORMAL\"/>\n";
    boot();
    TFM_main& w = window();
    TNY_main_login& l = w.login();
    as_user("kim");
    ASSERT_TRUE(l.PL_ds_get_server_info("ALL-FIRST", "test", false));
    EXPECT_TRUE(l.domain_menu_built());
    ASSERT_EQ(l.PM_domain->actions().size(), 2);
    EXPECT_EQ(l.PM_domain->actions()[0]->text(), "Head office");
    EXPECT_TRUE(l.LA_domain_name->isVisible());
    // A second answer rebuilds nothing.
    update_config([](TNY_dadi_config& c) { c.FC_domain_items = QStringList{"Other"}; });
    ASSERT_TRUE(l.PL_ds_get_server_info("ALL-FIRST", "test", false));
    EXPECT_EQ(l.PM_domain->actions().size(), 2);
    EXPECT_TRUE(
        logged("[PL_after_server_info-END] DS_GET_SERVER_INFO self_set_domain_completed.."));

    // The member link: a lower-case web address shows it, NO_VISIBLE_MEMBER hides it again.
    struct Case {
        bool manage;
        QString url, options;
        bool visible;
    } cases[] = {
        {false, "http://member.example/", "", true},
        {false, "", "", false},
        {true, "", "", true},
        {true, "www.member.example", "NO_VISIBLE_MEMBER = true", false},
        {false, "", "CONFIRM_PASSWORD=TRUE", true},
    };
    for (const Case& c : cases) {
        update_config([&c](TNY_dadi_config& s) {
            s.Env_use_member_manage = c.manage;
            s.Env_memeber_url = c.url;
            s.Env_memeber_url_opt = c.options;
        });
        l.PL_apply_login_links();
        EXPECT_EQ(l.LA_opt1->isVisible(), c.visible) << c.url.toStdString();
    }
    EXPECT_EQ(l.LA_domain_name->text(), "Head office");
    w.login().LA_opt1->show();
    w.login().CB_save_id->show();
    w.login().CB_save_pass->show();
    QDir().mkpath(NY_SCREENS_DIR);
    w.resize(380, 640);
    w.grab().save(QStringLiteral(NY_SCREENS_DIR) + "/login_card.png");
}

TEST_F(LoginTest, RulesChainTheCheckBoxesAndCaptionThePresenceMenu) {
    boot();
    TFM_main& w = window();
    TNY_main_login& l = w.login();
    update_config([](TNY_dadi_config& c) {
        c.Env_change_login_checkbox = true;
        c.Env_save_user_id_show = c.Env_save_user_pass_show = c.Env_auto_login_show = true;
    });
    l.CB_save_id->setChecked(true);
    l.CB_save_pass->setChecked(true);
    w.CB_auto_login->setChecked(true);
    l.PL_apply_login_checkboxes();
    EXPECT_TRUE(w.CB_auto_login->isEnabled());
    QTest::mouseClick(l.CB_save_id, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(l.CB_save_id->isChecked());
    EXPECT_FALSE(l.CB_save_pass->isChecked());
    EXPECT_FALSE(l.CB_save_pass->isEnabled());
    EXPECT_FALSE(w.CB_auto_login->isChecked());
    EXPECT_FALSE(w.CB_auto_login->isEnabled());

    QAction* away = l.state_items[1];
    const QString second = QStringLiteral("apart");
    away->setText("Away" + QString(QChar(20)) + second);
    l.PL_apply_state_menu(away, "Out for lunch", "COLOR=RED", false);
    EXPECT_EQ(away->text(), "Out for lunch" + QString(QChar(20)) + second);
    EXPECT_TRUE(away->isVisible());  // no VISIBLE entry: unchanged
    l.PL_apply_state_menu(away, "Gone", "VISIBLE=N, ONCLICK = false", false);
    EXPECT_FALSE(away->isVisible());
    EXPECT_TRUE(away->property("no_click").toBool());
    l.PL_apply_state_menu(away, "  ", "VISIBLE=Y", true);
    EXPECT_EQ(away->text(), "Gone" + QString(QChar(20)) + second);

    // A rule answer applies even on the main card and sets the title.
    as_user("kim");
    w.setWindowTitle("before");
    w.PL_change_visible_card_panel(mc_main, true, true);
    ASSERT_TRUE(l.PL_ds_get_rule_info(false));
    EXPECT_TRUE(logged("[PL_after_server_info-START] DS_NO_UPGRADE_CHANGE"));
    EXPECT_EQ(w.windowTitle(), get_program_title());
    EXPECT_NE(w.windowTitle(), "before");
}

TEST_F(LoginTest, CertificationReplyCodesShowTheirBoxes) {
    struct Case {
        int code;
        int title, text, ok, cancel;  // dictionary numbers; 0 for an empty part
    };
    const Case cases[] = {
        {13017, 99752, 99753, 90980, 0},
        {13045, 99752, 99753, 90980, 0},
        {13047, 99751, 0, 90980, 0},
        {13046, 99112, 0, 99755, 90979},
    };
    auto text = [](int n) { return n ? dictionary_text(n) : QString(); };
    for (const bool with_page : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            cs_options.locked_users = {"kim"};
            cs_options.locked_code = c.code;
            boot({}, with_page ? "reset_password_url=https://id.example/auth?lang%3D\n" : "");
            TNY_main_login& l = window().login();
            as_user("kim");
            set_own_user_pass(kPassword);
            ASSERT_TRUE(l.PL_ds_get_server_info("ALL-FIRST", "test", false));
            EXPECT_FALSE(l.PL_certify_user());
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(
                boxes[0],
                QStringList({text(c.title), text(c.text), text(c.ok), text(c.cancel)}).join('|'));
            if (c.code == 13046 && with_page)
                EXPECT_EQ(opened, QStringList({"https://id.example/auth?lang%3D" +
                                               language_code(config()->Env_language_name) +
                                               "&auth_type=RESET_PW"}));
            else
                EXPECT_TRUE(opened.isEmpty());
            boxes.clear();
            opened.clear();
            TearDown();
            SetUp();
        }
}

TEST_F(LoginTest, AnInitialPasswordIsChangedAtTheDispatchServer) {
    cs_options.locked_users = {"kim"};
    cs_options.locked_code = 13060;
    boot();
    TNY_main_login& l = window().login();
    as_user("kim");
    set_own_user_pass(kPassword);
    ASSERT_TRUE(l.PL_ds_get_server_info("ALL-FIRST", "test", false));
    bool asked_default = false;
    l.calls.password_input = [&](bool default_password, QString& fresh) {
        asked_default = default_password;
        fresh = "new-secret-9";
        return umk_ok;
    };
    EXPECT_TRUE(l.PL_certify_user());
    EXPECT_TRUE(asked_default);
    // The peer takes the change without an answer: it may still be reading it.
    EXPECT_TRUE(run_until([&] {
        const std::vector<int> commands = ds_commands();
        return !commands.empty() && commands.back() == DS_CHANGE_PASSWORD;
    }));
    EXPECT_EQ(own_user_pass(), "new-secret-9");
    EXPECT_EQ(hints.filter(dictionary_text(601137)).size(), 1);
    EXPECT_FALSE(log->lines().join('\n').contains("new-secret-9"));
    // Refused: the login fails with 700160.
    l.calls.password_input = [](bool, QString&) { return umk_cancel; };
    EXPECT_FALSE(l.PL_certify_user());
    EXPECT_EQ(boxes.filter(dictionary_text(700160)).size(), 1);
}

TEST_F(LoginTest, LogoutEmptiesTheUsersListsAndDisconnectsNormally) {
    boot();
    type_and_log_in("kim", kPassword);
    ASSERT_TRUE(run_until([&] { return ns->count(4006) >= 1 && ns_client()->Connected(); }));
    TNY_main_login& l = window().login();
    auto add_user = [](const QString& id) {
        auto* item = new TNY_contacts_item();
        item->user_id = id;
        register_contacts_item(item, false);
    };
    add_user("lee");
    add_user("park");
    TNY_chat_room_list& rooms = chat_room_list_main();
    rooms.Push(new TNY_chat_room_item(&rooms));
    QList<bool> closes;
    l.calls.close_windows = [&](bool all) { closes << all; };

    // A relogin keeps the registry and leaves the connection to the reconnect logic.
    l.PL_logout(ulot_relogin);
    EXPECT_EQ(registry_size(), 2);
    EXPECT_TRUE(ns_client()->Connected());
    EXPECT_EQ(rooms.Count(), 0);

    rooms.Push(new TNY_chat_room_item(&rooms));
    l.PL_logout(ulot_normal);
    EXPECT_EQ(registry_size(), 0);
    EXPECT_EQ(rooms.Count(), 0);
    EXPECT_FALSE(ns_client()->Connected());
    EXPECT_FALSE(ns_client()->NeedReConnect());
    EXPECT_TRUE(logged("=>PL_logout"));
    EXPECT_TRUE(is_logged_out());
    EXPECT_FALSE(is_logouting());
    EXPECT_EQ(closes, QList<bool>({true, true}));
    EXPECT_TRUE(window().ED_password->text().isEmpty());

    // The program close's kind keeps the rooms and the windows.
    rooms.Push(new TNY_chat_room_item(&rooms));
    l.PL_logout(ulot_none);
    EXPECT_EQ(rooms.Count(), 1);
    EXPECT_EQ(closes.last(), false);
    rooms.clear_all_chat_rooms();

    // One logout at a time.
    set_logouting();
    l.PL_logout(ulot_normal);
    EXPECT_TRUE(logged("[PL_logout] is_logouting is true..."));
    clear_logouting();
}

TEST_F(LoginTest, TheUpgradeDecisionAsksByOptionAndStartsTheUpgradeProgram) {
    struct Case {
        const char* what;
        int option, same_count;
        TNY_modal_kind answer;
        int asked;  // dictionary number of the question, 0 none
        bool goes;
    } cases[] = {
        {"option 1, no count", 1, 0, umk_ok, 0, true},
        {"option 1, below the server's count, declined", 1, 2, umk_ok, 99424, false},
        {"option 1, below the server's count, accepted", 1, 2, umk_cancel, 99424, true},
        {"option 1, at the server's count", 1, 3, umk_ok, 0, true},
        {"option 0, cancelled", 0, 0, umk_cancel, 99411, false},
        {"option 0, accepted", 0, 0, umk_ok, 99411, true},
        {"option 2", 2, 0, umk_cancel, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        QFile program(root + "Tandrel6_upgrade");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        TNY_main_login& l = window().login();
        as_user("kim");
        ASSERT_TRUE(l.PL_ds_get_server_info("ALL-FIRST", "test", false));
        update_config([&c](TNY_dadi_config& s) {
            s.Env_upgrade_option = c.option;
            s.Env_same_upgrade_count = c.same_count;
        });
        box_answer = c.answer;
        QStringList started;
        l.calls.start_program = [&](const QString& p, const QStringList& args) {
            started << p + " " + args.join(' ');
            return true;
        };
        EXPECT_EQ(l.PL_upgrade_program(), c.goes);
        EXPECT_EQ(boxes.size(), c.asked ? 1 : 0);
        if (c.asked) EXPECT_TRUE(boxes[0].startsWith(dictionary_text(c.asked) + "|"));
        EXPECT_EQ(reg("upgrading") == "TRUE", c.goes);
        EXPECT_EQ(is_program_close(), c.goes);
        if (c.goes)
            EXPECT_EQ(started, QStringList({root + "Tandrel6_upgrade /Tandrel6/kim/" +
                                            server_messenger_version()}));
        else
            EXPECT_TRUE(started.isEmpty());
        boxes.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, AMissingUpgradeProgramIsNamedAndTheClientStaysLoggedOut) {
    boot();
    TNY_main_login& l = window().login();
    update_config([](TNY_dadi_config& s) { s.Env_upgrade_option = 2; });
    bool started = false;
    l.calls.start_program = [&](const QString&, const QStringList&) { return started = true; };
    EXPECT_TRUE(l.PL_upgrade_program());
    EXPECT_FALSE(started);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(root + "Tandrel6_upgrade")) << boxes[0].toStdString();
    EXPECT_FALSE(is_program_close());
    EXPECT_TRUE(is_logged_out());
}

TEST_F(LoginTest, TheUsersWindowsCloseWithTheLogoutButNotWithTheProgramClose) {
    boot();
    TNY_main_login& l = window().login();
    auto* chat = new TNY_form();
    chat->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TNY_form> alive = chat;
    form_list()->add_form(uft_chat, chat, true, "chat-1");
    chat->NoReadForm = chat->NoSaveForm = chat->showing_end = true;
    chat->show();
    int cleared = 0;
    main_context().trees->calls.buddy.clear_all_treeview = [&](const QString& caller) {
        cleared += caller == "PL_logout";
    };
    l.PL_logout(ulot_none);
    EXPECT_TRUE(alive && alive->isVisible());
    QElapsedTimer timer;
    timer.start();
    l.PL_logout(ulot_normal);
    EXPECT_LT(timer.elapsed(), 5000);
    run_until([&] { return alive.isNull(); }, 1000);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(cleared, 2);
}

TEST_F(LoginTest, TheProgramCloseLogsOutClosesTheWindowAndEndsTheMessageLoop) {
    boot();
    TNY_main_login& l = window().login();
    QTimer::singleShot(0, &window(), [&l] { l.PL_program_close(); });
    // Bound to the test: a timer left behind would quit a later test's loops.
    QObject stop;
    QTimer::singleShot(5000, &stop, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(is_program_close());
    EXPECT_TRUE(is_logged_out());
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(logged("=>PL_logout"));
}
