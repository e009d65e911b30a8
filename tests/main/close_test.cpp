// The close of the main window (tray, refusals, log purge, geometry, teardown, relaunch), the
// desktop's notices (sleep, lock, resolution, remote-PC commands, Esc), and the restart across
// two processes: this test acting as the running copy, the real client program as the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "login_fixture.h"
#include "main/main_auto_login.h"
#include "main/main_close.h"
#include "main/main_events.h"
#include "main_context/work_messages.h"
#include "model/chat_room_lists.h"
#include "ns/ns_client.h"

namespace {

// Makes a one-byte file, with its parent folders, whose modification time lies days_old times 24
// hours back; 0 leaves it at about now. The assertion ends just this helper, so after a failed
// open the calling test still goes on.
void touch(const QString& path, int days_old) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The time is set after the close, because the write itself would otherwise stamp the file
    // with the present time.
    std::filesystem::last_write_time(
        QFile::encodeName(path).toStdString(),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days_old));
}

}  // namespace

// Replaces what a close would do outside the window with recorders, so a test can run the whole
// close and stay alive. The counters are plain members that this class doesn't reset: a test that
// calls TearDown and SetUp in a loop carries quits and started over into the next round.
class CloseTest : public LoginTest {
protected:
    TNY_main_close& closing() { return window().closing(); }
    void boot_close(const QByteArray& ini = {}, const QByteArray& options = {}) {
        boot(ini, options);
        // The member is read at the moment of the call, so a test may change tray_shown before or
        // after the boot.
        closing().calls.tray_shown = [this] { return tray_shown; };
        closing().calls.quit = [this] { ++quits; };
        // Nothing is launched; the program and its arguments are kept as one line joined by
        // spaces, and the true returned reports a successful start.
        closing().calls.start_program = [this](const QString& p, const QStringList& a) {
            started << p + " " + a.join(' ');
            return true;
        };
    }
    int quits = 0;
    QStringList started;
    bool tray_shown = true;
};

// A desktop without a tray: the close keeps the window on the taskbar, minimised, and a
// restore brings it back as it was.
TEST_F(CloseTest, WithoutATrayTheWindowButtonMinimisesTheWindow) {
    tray_shown = false;
    boot_close();
    window().show();
    // QWidget::close() returns false when the close event was refused, which here means the window
    // was minimised instead of closed.
    EXPECT_FALSE(window().close());
    EXPECT_FALSE(window().Tray());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().isMinimized());
    EXPECT_FALSE(closing().finalized());
    window().PL_show_main();
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isMinimized());
}

TEST_F(CloseTest, TheWindowButtonHidesToTheTrayAndWorkInProgressRefusesTheProgramClose) {
    boot_close();
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().Tray());
    EXPECT_TRUE(logged("self_program_close is false."));

    // From here the close counts as the program's own and no longer as the window button, so it
    // would end the program if nothing held it. The three causes are set one at a time, each
    // cleared before the next, so a refusal can have just one reason.
    set_program_close();
    window().FC_loading_web_msg_doc = true;
    EXPECT_FALSE(window().close());
    // The refusal comes from the document being loaded; the log line gives the value of the chat
    // work flag, and False tells this case from the next one.
    EXPECT_TRUE(logged("is_dml_chat_work is False"));
    window().FC_loading_web_msg_doc = false;
    set_dml_chat_work(true);
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(logged("is_dml_chat_work is True"));
    set_dml_chat_work(false);
    // The third cause also tells the user why, with a balloon of 3000 ms, where the two before are
    // checked by their log lines.
    closing().calls.files_transferring = [] { return true; };
    EXPECT_FALSE(window().close());
    EXPECT_EQ(hints.last(), dictionary_text(91607) + "|" + dictionary_text(91739) + "|3000");
    EXPECT_FALSE(closing().finalized());
    EXPECT_EQ(quits, 0);

    // Nothing holds it any more: the teardown runs once and the loop is asked to end.
    closing().calls.files_transferring = nullptr;
    EXPECT_TRUE(window().close());
    EXPECT_TRUE(closing().finalized());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(logged("[PL_finalize_main] start."));
    EXPECT_TRUE(logged("[PL_finalize_main] end."));
}

// The files are 10, 10 and 2 days old. With 7 or -7 the limit is seven days, so both old ones go,
// the one in a subfolder too, and the 2-day one stays. With 0 no file is deleted.
TEST_F(CloseTest, OldLogsGoByTheDaySettingWhateverItsSign) {
    for (const int days : {7, -7, 0}) {
        SCOPED_TRACE(days);
        boot_close("delete_log=1\ndelete_log_day=" + QByteArray::number(days) + "\n");
        ASSERT_TRUE(config()->Env_delete_log);
        const QString logs = folder_tree().error_dir;
        touch(logs + "/old/a.log", 10);
        touch(logs + "/b.log", 10);
        touch(logs + "/c.log", 2);
        QStringList animated;
        closing().calls.hint_animate = [&](const QString& t) { animated << t; };
        set_program_close();
        // The purge is part of the query, so calling the query directly checks it without running
        // the teardown.
        ASSERT_TRUE(closing().FormCloseQuery());
        // The animated hint is expected in all three rounds, even for 0, where no file goes.
        EXPECT_EQ(animated, QStringList({dictionary_text(99442)}));
        EXPECT_EQ(QFile::exists(logs + "/old/a.log"), days == 0);
        EXPECT_EQ(QFile::exists(logs + "/b.log"), days == 0);
        EXPECT_TRUE(QFile::exists(logs + "/c.log"));
        // A round needs a window booted with its own settings. SetUp follows TearDown even after
        // the last round, because the test framework calls TearDown once more at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(CloseTest, GeometryIsSavedOnlyFromTheBuddyCardAndTheSyncWaitIsBounded) {
    boot_close();
    set_program_close();
    const QString file = window().config_file();
    ASSERT_FALSE(file.isEmpty());
    // The file is removed first, so that finding it later proves the close wrote it and not the
    // boot.
    QFile::remove(file);
    ASSERT_TRUE(closing().FormCloseQuery());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(window().TRAY_velmor->isVisible());

    window().PL_change_visible_card_panel(mc_main, false, true);
    // Nothing clears this flag during the query, so the query has to use up its whole wait of 300
    // ms and then still agree to close. The upper check of 5000 ms leaves room for a slow machine.
    chat_room_list_main().FSync_working = true;
    closing().sync_wait_ms = 300;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(closing().FormCloseQuery());
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_LT(timer.elapsed(), 5000);
    chat_room_list_main().FSync_working = false;
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(CloseTest, TheTeardownKeepsRoomFilesEmptiesTheTemporaryFolderAndRelaunchesAfterARestart) {
    boot_close();
    const QString data = get_program_data_dir(true);
    const QString room = data + "cache/chat/R1/";
    // The mixed case of chat.DB and notes.Txt must not cost them their place; of these four files
    // just shot.png is expected to go.
    for (const char* name : {"chat.DB", "setup_chat.inf", "notes.Txt", "shot.png"})
        touch(room + name, 0);
    touch(data + "dn_temporary/part.bin", 0);
    const QString msg_cache = folder_tree().msg_cache_dir;
    QDir().mkpath(msg_cache + "/20200101");
    QDir().mkpath(msg_cache + "/fresh");
    // Aged by 61 days, 1464 hours, while the folder named fresh keeps the time of its creation and
    // has to survive.
    std::filesystem::last_write_time(
        QFile::encodeName(msg_cache + "/20200101").toStdString(),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 61));
    touch(dir.path() + "/dropped.tmp", 0);
    // This file lies directly in the test's folder and is expected to go because it is entered in
    // this list.
    window().FC_temporary_file << dir.path() + "/dropped.tmp";
    // Makes the teardown start the program again with the word RESTART, which the recorder keeps
    // as path, space, word. The running copy still ends, so quits is 1 as in a plain close.
    window().FC_restart = true;
    set_program_close();
    EXPECT_TRUE(window().close());

    EXPECT_TRUE(QFile::exists(room + "chat.DB"));
    EXPECT_TRUE(QFile::exists(room + "setup_chat.inf"));
    EXPECT_TRUE(QFile::exists(room + "notes.Txt"));
    EXPECT_FALSE(QFile::exists(room + "shot.png"));
    EXPECT_FALSE(QFile::exists(data + "dn_temporary/part.bin"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/dropped.tmp"));
    EXPECT_FALSE(QDir(msg_cache + "/20200101").exists());
    EXPECT_TRUE(QDir(msg_cache + "/fresh").exists());
    EXPECT_EQ(window().FC_udp_inf, nullptr);
    EXPECT_TRUE(main_closing_flag.load());
    EXPECT_EQ(started, QStringList({root + "Tandrel6 RESTART"}));
    EXPECT_TRUE(logged("[FormClose]RESTART"));
    EXPECT_EQ(quits, 1);
}

TEST_F(CloseTest, SleepLogsWakeRestartsAndLockSetsTheDesktopFlags) {
    boot_close("[general]\nlogin_check=1\n");
    TNY_main_events& events = window().events();
    // Going to sleep is only logged; the restart waits for the wake, which sets FC_restart and
    // asks for one close.
    events.WM_proc_power_broadcast(kPowerSuspend);
    EXPECT_TRUE(logged("대기 모드 진입"));
    EXPECT_EQ(main_closes, 0);
    events.WM_proc_power_broadcast(kPowerResumeAuto);
    EXPECT_TRUE(logged("대기모드 복귀"));
    EXPECT_EQ(main_closes, 1);
    EXPECT_TRUE(window().FC_restart);

    // On the login card a lock changes nothing; on the main card it marks the desktop.
    set_use_computer(true);
    events.WM_wtssession_change(kSessionLock);
    EXPECT_FALSE(is_workstation_locked());
    EXPECT_TRUE(is_use_computer());
    window().PL_change_visible_card_panel(mc_main, false, true);
    QStringList woke;
    events.calls.wake_auto_state = [&](const QString& reason) { woke << reason; };
    // The lock leaves the automatic state alone; only the unlock below calls wake_auto_state, and
    // it passes its reason.
    events.WM_wtssession_change(kSessionLock);
    EXPECT_TRUE(is_workstation_locked());
    EXPECT_FALSE(is_use_computer());
    EXPECT_TRUE(woke.isEmpty());
    events.WM_wtssession_change(kSessionUnlock);
    EXPECT_FALSE(is_workstation_locked());
    EXPECT_TRUE(is_use_computer());
    EXPECT_EQ(woke, QStringList({"WM_WTSSESSION_CHANGE-UNLOCK"}));
}

TEST_F(CloseTest, AResolutionChangeAsksForARestartOnOneMonitorOnly) {
    boot_close("use_change_dpi=1\n");
    ASSERT_TRUE(config()->Env_use_change_dpi);
    TNY_main_events& events = window().events();
    int monitors = 2;
    // The count is captured by reference, so setting monitors to 1 later takes effect without a
    // new hook.
    events.calls.monitor_count = [&] { return monitors; };
    const int base = events.scale_base_dpi;
    // The change is measured against scale_base_dpi: with a base of 96 this would report 144. Two
    // monitors suppress it, an unchanged value on one monitor does too, and only the third call
    // starts the timer.
    window().PL_dpi_changed_form(base + 48, base + 48);
    EXPECT_FALSE(window().TM_dpi->isActive());
    monitors = 1;
    window().PL_dpi_changed_form(base, base);
    EXPECT_FALSE(window().TM_dpi->isActive());
    window().PL_dpi_changed_form(base + 48, base + 48);
    ASSERT_TRUE(window().TM_dpi->isActive());
    EXPECT_EQ(window().TM_dpi->interval(), 5000);
    box_answer = umk_cancel;
    // The handler is called directly instead of waiting out the 5000 ms. Cancel leaves the program
    // running, OK asks for the close.
    events.TM_dpiTimer();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], dictionary_text(900912) + "|" + dictionary_text(900913) + "|" +
                            dictionary_text(90978) + "|" + dictionary_text(90979));
    EXPECT_EQ(main_closes, 0);
    box_answer = umk_ok;
    events.TM_dpiTimer();
    EXPECT_EQ(main_closes, 1);
}

TEST_F(CloseTest, RemotePcCommandsReportTheShareAndEscRespectsTheHandledFlag) {
    for (const bool use_remote : {false, true}) {
        SCOPED_TRACE(use_remote);
        boot_close({}, use_remote ? "use_remote=1\n" : QByteArray());
        QStringList sent;
        TNY_main_events& events = window().events();
        // An entry reads command, whether a room was given, user and data: "15013 0  D" is command
        // 15013 without a room, with an empty user, hence the two spaces, and data D.
        events.calls.send_remote_pc = [&](int command, TNY_chat_room_item* room,
                                          const QString& user, const QString& data) {
            sent << QStringLiteral("%1 %2 %3 %4").arg(command).arg(room != nullptr).arg(user, data);
        };
        // A reference to state kept outside the window, so it is cleared before use and again at
        // the round's end, or one round's share would leak into the next.
        TNY_remote_pc_state& share = remote_pc_state();
        share = {};
        share.active = true;
        share.room_key = "R-gone";
        share.user_id = "lee";
        share.remoted_user_id = "park";
        share.chat_data = "D";
        events.WM_remote_pc_command(kRemotePcStarted);
        events.WM_remote_pc_command(2025);
        share.sent = true;
        events.WM_remote_pc_command(kRemotePcEndFirst);
        EXPECT_FALSE(share.active);
        EXPECT_TRUE(share.room_key.isEmpty());
        EXPECT_EQ(share.sent, !use_remote);  // without the option the command stops early
        events.WM_remote_pc_end();
        if (use_remote)
            EXPECT_EQ(sent, QStringList({"15013 0  D", "15120 0 park D", "15120 0 lee D"}));
        else
            EXPECT_EQ(sent, QStringList({"15120 0 lee D"}));
        share = {};
        TearDown();
        SetUp();
    }

    boot_close();
    window().activateWindow();
    // The flag marks an Esc as already dealt with. The first key press only uses the flag up, and
    // the second, finding it cleared, hides the window to the tray without any teardown.
    set_esc_key_handled(true);
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(is_esc_key_handled());
    EXPECT_FALSE(window().Tray());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(window().Tray());
    EXPECT_FALSE(closing().finalized());
}
