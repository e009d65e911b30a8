// The main window's creation and first show, driven through the shared context's calls.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStackedWidget>

#include "app/compose_dispatch.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/skin_paths.h"
#include "desktop/on_auto_run.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/scheme_form.h"
#include "main/main_login.h"
#include "main_window/main_look.h"
#include "settings_ui/setup_calls.h"

class MainWindowTest : public ClientTest {
protected:
    // Records the creation and look steps.
    void record_steps() {
        TNY_main_context& c = main_context();
        c.start.creation_step = [this](const QString& s) { trace << s; };
        c.layout.load_image_file = [this] { trace << "images"; };
        c.layout.assign_dictionary = [this] { trace << "dictionary"; };
        c.layout.apply_skin_form = [this] { trace << "skin"; };
        c.layout.apply_form = [this] { trace << "form"; };
        c.layout.apply_scale = [this](bool) { trace << "scale"; };
        c.layout.apply_skin_color = [this](unsigned) { trace << "skin colour"; };
    }
    QStringList trace;
};

TEST_F(MainWindowTest, CreationRunsItsStepsInOrderAndEndsOnTheLoginCard) {
    record_steps();
    start();
    TFM_main& w = window();
    EXPECT_EQ(trace, QStringList({"settings", "language", "wiring", "images", "dictionary", "skin",
                                  "form", "scale", "skin colour"}));
    EXPECT_EQ(w.PA_main_card->currentWidget(), w.CARD_login);
    EXPECT_EQ(get_main_form(), &w);
    EXPECT_FALSE(application_terminate_requested());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(log->lines().filter("[VERSION] 48 2026-03-03").size(), 1);
}

TEST_F(MainWindowTest, TheLookPointsThePicturesAtTheProgramsSkinBeforeTheWindowTakesThem) {
    release_skin_paths();
    EXPECT_TRUE(skin_image("btn_tree_chat.png").isEmpty());
    install_main_look_calls();
    start();
    window();
    EXPECT_EQ(skin_image("btn_tree_chat.png"), root + "skin/default/btn_tree_chat.png");
    EXPECT_EQ(form_image("tit_contact.png"), root + "skin/form/default/tit_contact.png");
    release_skin_paths();
}

TEST_F(MainWindowTest, MissingLanguageLibraryShowsItsPathAndTheLoopEndsAtOnce) {
    const QString empty = dir.path() + "/nolib/";
    QDir().mkpath(empty);
    set_lang_library_dir(empty);
    start();
    TFM_main& w = window();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "The language dictionary dll file do not exist.[" + empty + "libTandrel_lang.so]");
    EXPECT_TRUE(application_terminate_requested());
    w.show();
    EXPECT_TRUE(w.isVisible());
    QElapsedTimer timer;
    timer.start();
    // Bound to the test: a timer left behind would quit a later test's loops.
    QObject stop;
    QTimer::singleShot(5000, &stop, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(MainWindowTest, FirstShowQueuesItsChecksOnceAndStoresTheVersion) {
    settings("[program]\nlatest_version=47\n");
    int notes = 0, upgrade_asked = 0;
    QList<bool> auto_checks;
    main_context().start.show_upgrade_info = [&] { ++notes; };
    main_context().start.ds_get_upgrade = [&](bool, bool&) { return ++upgrade_asked > 0; };
    main_context().start.login_auto_check = [&](bool allow) { auto_checks << allow; };
    start();
    TFM_main& w = window();
    w.show();
    EXPECT_TRUE(auto_checks.isEmpty());  // queued, not run inside the show
    ASSERT_TRUE(run_until([&] { return !auto_checks.isEmpty(); }));
    w.hide();
    w.show();
    run_until([] { return false; }, 100);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(upgrade_asked, 0);  // only with upgrade_old_ver
    EXPECT_EQ(auto_checks, QList<bool>({true}));
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(root + "nyx_config.ini"), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string("program", "latest_version", ""), "48");
}

TEST_F(MainWindowTest, UpgradeQuestionRunsWithUpgradeOldVer) {
    settings("[program]\nlatest_version=48\n[system]\nupgrade_old_ver=1\n");
    struct Case {
        bool asked, offered, accepted;
        QList<bool> checks;
    };
    const Case cases[] = {
        {false, false, false, {false}},  // the question failed: check without login
        {true, true, true, {}},          // accepted: the start ends here
        {true, true, false, {true}},
        {true, false, false, {true}},
    };
    start();
    TFM_main& w = window();
    for (const Case& c : cases) {
        QList<bool> checks;
        main_context().start.ds_get_upgrade = [&](bool, bool& offered) {
            offered = c.offered;
            return c.asked;
        };
        main_context().start.upgrade_program = [&] { return c.accepted; };
        main_context().start.login_auto_check = [&](bool allow) { checks << allow; };
        main_context().start.show_upgrade_info = [] { ADD_FAILURE() << "notes shown"; };
        w.PL_data_velmor_form_show();
        EXPECT_EQ(checks, c.checks);
    }
}

TEST_F(MainWindowTest, DownloadedUpgradeProgramIsCopiedOnlyWhenItPassesTheCheck) {
    start();
    TFM_main& w = window();
    const QString folder = root + "image/download/";
    QDir().mkpath(folder);
    const QString downloaded = folder + "Tandrel6_upgrade";
    const QString target = root + "Tandrel6_upgrade";
    auto place = [&](const QByteArray& bytes) {
        QFile f(downloaded);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    place("unsigned");
    main_context().start.upgrade_file_ok = [](const QString&) { return false; };
    w.PL_new_upgrade_file_copy();
    EXPECT_TRUE(QFileInfo::exists(downloaded));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(log->lines().filter("[PL_new_upgrade_file_copy] Do not copy a upgrade_file").size(),
              1);

    main_context().start.upgrade_file_ok = [](const QString&) { return true; };
    w.PL_new_upgrade_file_copy();
    EXPECT_FALSE(QFileInfo::exists(downloaded));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "unsigned");
}

TEST_F(MainWindowTest, SessionStartEntryFollowsTheSetting) {
    const QString entry = TOnAutoRun::entry_path("Tandrel6");
    ASSERT_FALSE(entry.isEmpty());
    settings("[general]\nautorun_windows=1\n");
    start();
    window();
    EXPECT_TRUE(QFileInfo::exists(entry));
    form.reset();
    settings("[general]\nautorun_windows=0\n");
    window();
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(MainWindowTest, AccessorsFollowTheOneMainWindow) {
    start();
    EXPECT_EQ(get_main_form(), nullptr);
    EXPECT_FALSE(get_main_topmost());
    TFM_main& w = window();
    EXPECT_EQ(get_main_form(), &w);
    w.Skin_form->SetTopmostPushed(true);
    EXPECT_TRUE(get_main_topmost());
    w.Skin_form->SetTopmostPushed(false);
    EXPECT_FALSE(get_main_topmost());
    w.Skin_form->SetTopmostPushed(true);
    form.reset();
    EXPECT_EQ(get_main_form(), nullptr);
    EXPECT_FALSE(get_main_topmost());
}

// The login asks its questions through the shared message box, which the test answers; the
// boxes still open at logout are closed.
TEST_F(MainWindowTest, TheLoginsQuestionsReachTheSharedBoxes) {
    start();
    TFM_main& w = window();
    compose_main_dispatch(w);
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_message_box);
    const TNY_login_calls& calls = w.login().calls;
    ASSERT_TRUE(calls.message_box);
    EXPECT_EQ(calls.message_box("Title", "Text", "OK", "Cancel"), umk_ok);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].owner, &w);
    EXPECT_EQ(script.asked()[0].text("description"), QStringLiteral("Text"));
    EXPECT_EQ(script.asked()[0].text("caption_cancel"), QStringLiteral("Cancel"));
    ASSERT_TRUE(calls.close_dialogs);
    ASSERT_TRUE(calls.terms_dialog);
    ASSERT_TRUE(dialog_calls().another_logout);
    ASSERT_TRUE(setup_calls().release_number);
    EXPECT_EQ(setup_calls().release_number(), QStringLiteral("48"));
    release_main_dispatch();
    EXPECT_FALSE(dialog_calls().another_logout);
    EXPECT_FALSE(setup_calls().release_number);
}
