// The chat tab's "save contents" in the assembled client against the local servers: the demo
// team's room with thirty lines over two days on the query server, saved from the room menu as a
// text file and as a spreadsheet; and the main window's keys (Ctrl+L, Ctrl+F, Alt+N).
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QRegularExpression>

#include "app/chat_tab_wiring.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "dialogs/dial_pad.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/main_layout.h"
#include "main/main_login.h"
#include "search/search_form.h"
#include "sheets/excel.h"
#include "views/chat_input.h"
#include "views/chat_tab.h"
#include "views/chat_tab_export.h"

namespace {

const QString kRoom = QStringLiteral("ROOM_DEMO_TEAM");

class ChatExportRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        control = true;
        // With these settings a clicked room opens in the tab beside its list, which open_room()
        // relies on when it returns main_chat_tab().
        ASSERT_TRUE(start_client(company_rules(),
                                 "\n[chat]\nchat_use_open_window=0\n"
                                 "[program]\nvisible_right_tab=1\nuse_lock=1\nuse_dial_pad=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
    }
    // A line of the room kept on the query server, sent on the day of December at the local
    // hour and minute.
    QString keep_line(int day, int minute, const QString& type, const QString& sender,
                      const QString& text) {
        // Key and stamp describe the same moment, the key from local time and the stamp in UTC.
        // The key is built from this time alone, so the test gives every line of a day its own
        // minute.
        const QDateTime local(QDate(2026, 12, day), QTime(12, minute));
        const QString key = chat_export_line_key(to_tdatetime(local));
        const QString stamp = local.toUTC().toString("yyyyMMddhhmmsszzz");
        EXPECT_TRUE(tell_servers(
            ("line " + kRoom + ' ' + key + ' ' + stamp + ' ' + type + ' ' + sender + ' ' + text)
                .toUtf8()));
        return key;
    }
    template <class T>
    static T* shown() {
        // Hidden windows are skipped, so one that was closed but still exists does not count as
        // shown.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // True once a window of the kind showed; it is closed and the main window active again.
    template <class T>
    bool close_when_shown() {
        T* w = nullptr;
        if (!run_until([&] { return (w = shown<T>()) != nullptr; }, 5000)) return false;
        w->close();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    // Null when the chat tab does not show or the room's row cannot be clicked, so callers check
    // the result before using it.
    TNY_chat_tab* open_room() {
        if (!show_chat_tab()) return nullptr;
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        over(list);
        return click_room_row(list, kRoom) ? main_chat_tab() : nullptr;
    }
    // The room menu's save item of the kind, by clicks: the more button, the save submenu, the
    // item.
    void save_from_menu(TNY_chat_tab* tab, QAction* item) {
        // A failed ASSERT leaves only this helper, not the calling test; the caller then fails at
        // its own wait for the saved file.
        TOnGraphicButton* more = tab->BTN_chat_top_more;
        ASSERT_TRUE(more && more->isVisible());
        QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
        QMenu* menu = tab->PM_new_chat_menu;
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
        QAction* save = tab->PM_chat_save->menuAction();
        ASSERT_TRUE(save->isVisible());
        // The submenu is opened by a click on its entry in the parent menu, so the parent has to
        // be on screen first.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
        ASSERT_TRUE(run_until([&] { return tab->PM_chat_save->isVisible(); }, 3000));
        grab_with(item == tab->PM_chat_save_txt ? "chat-export-menu" : "chat-export-menu-xls",
                  tab->PM_chat_save);
        QTest::mouseClick(tab->PM_chat_save, Qt::LeftButton, {},
                          tab->PM_chat_save->actionGeometry(item).center());
    }
};

TEST_F(ChatExportRoad, TheRoomMenuSavesThirtyLinesOverTwoDaysAsTextAndAsSpreadsheet) {
    keep_line(1, 0, "I", "demo3", "demo1|demo2|demo3|");
    for (int i = 0; i < 30; ++i)
        keep_line(i < 15 ? 1 : 2, 1 + i % 15, "U", i % 2 ? "demo2" : "demo3",
                  QString("line %1").arg(i + 1));
    keep_line(2, 30, "O", "demo3", "demo3");
    TNY_chat_tab* tab = open_room();
    ASSERT_TRUE(tab);

    TNY_dialog_script script;
    const QString text_file = dir.path() + "/team.txt";
    // The answers are queued before the menu is clicked, in the order the dialogs come: first the
    // search range, then the file name.
    script.answer(umk_ok, server_search_range("20261201", "20261202"), udk_input);
    script.answer(umk_ok, text_file, udk_file_dialog);
    save_from_menu(tab, tab->PM_chat_save_txt);
    ASSERT_TRUE(run_until([&] { return QFile::exists(text_file); }, 10000));
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000693));
    QFile f(text_file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // A day heading is a line holding nothing but the date; one is expected for each day, in
    // order.
    EXPECT_EQ(lines.filter(QRegularExpression("^2026-12-0[12]$")),
              QStringList({"2026-12-01", "2026-12-02"}));
    // A chat line reads as sender, time and text, the first two in brackets.
    const QStringList said = lines.filter(QRegularExpression("^\\[.+\\] \\[.+\\] line \\d+$"));
    EXPECT_EQ(said.size(), 30);
    EXPECT_EQ(lines.size(), 32) << "two headings, thirty lines, no membership line";
    EXPECT_TRUE(said.value(0).endsWith(
        "[" + format_date_time("ampm hh:nn", to_tdatetime(QDateTime({2026, 12, 1}, {12, 1}))) +
        "] line 1"))
        << said.value(0).toStdString();

    const QString sheet_file = dir.path() + "/team.xlsx";
    script.answer(umk_ok, server_search_range("20261202", "20261202"), udk_input);
    script.answer(umk_ok, sheet_file, udk_file_dialog);
    save_from_menu(tab, tab->PM_chat_save_xls);
    ASSERT_TRUE(run_until([&] { return QFile::exists(sheet_file); }, 10000));
    QStringList rows;
    // The sheet is read back through the program's own import, which joins a row's cells with "|";
    // the first two are date and time.
    ASSERT_TRUE(import_excel_user_list(nullptr, sheet_file, rows));
    ASSERT_EQ(rows.size(), 15) << "the second day's lines";
    EXPECT_EQ(rows[0].section('|', 0, 1),
              "2026-12-02|" +
                  format_date_time("ampm hh:nn", to_tdatetime(QDateTime({2026, 12, 2}, {12, 1}))));
    EXPECT_TRUE(rows[0].contains(")|line 16|")) << rows[0].toStdString();
}

TEST_F(ChatExportRoad, CtrlLLocksBesideTheChatInputButNotInItAndCtrlFAsksForThePermission) {
    TNY_chat_tab* tab = open_room();
    ASSERT_TRUE(tab);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    tab->ED_chat->setFocus();
    // The focus may land on a child of the input, so both cases count, and the key goes to
    // whichever widget really has it.
    ASSERT_TRUE(run_until(
        [&] {
            return tab->ED_chat->hasFocus() ||
                   tab->ED_chat->isAncestorOf(QApplication::focusWidget());
        },
        3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    // The condition is never true, so this just runs the event loop for 300 ms and gives an
    // unwanted lock time to appear.
    run_until([] { return false; }, 300);
    EXPECT_EQ(form->visible_card(), mc_main) << "Ctrl+L in the chat input is no lock key";

    // Without the permission to view the organisation Ctrl+F opens nothing.
    update_config([](TNY_dadi_config& c) { c.Env_permit_member = false; });
    QTest::keyClick(form->main_layout().TR_chat_list, Qt::Key_F, Qt::ControlModifier);
    run_until([] { return false; }, 300);
    EXPECT_FALSE(shown<TFM_srh_user>());

    // With it the person search opens on its user tab.
    update_config([](TNY_dadi_config& c) { c.Env_permit_member = true; });
    QTest::keyClick(form->main_layout().TR_chat_list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(close_when_shown<TFM_srh_user>());

    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    // The focus has to leave the chat input first, since there the same key does not lock.
    list->setFocus();
    ASSERT_TRUE(run_until([&] { return list->hasFocus(); }, 3000));
    QTest::keyClick(list, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(run_until([&] { return form->visible_card() == mc_lock; }, 5000));
    grab("main-hotkey-lock");
}

TEST_F(ChatExportRoad, CtrlF3DimsCtrlF2UndimsCtrlTDialsAltNLogsOutAndF10PassesOn) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* list = form->main_layout().TR_user_buddy;
    // Counts the visible gradient panels directly under the form that cover it completely. The
    // checks compare with the count taken beforehand, so panels already there do no harm.
    const auto shades = [&] {
        int n = 0;
        for (auto* p : form->findChildren<TOnGradientPanel*>(Qt::FindDirectChildrenOnly))
            n += p->isVisible() && p->geometry() == form->rect();
        return n;
    };
    const int before = shades();
    QTest::keyClick(list, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(run_until([&] { return shades() == before + 1; }, 3000));
    grab("main-hotkey-shade");
    QTest::keyClick(list, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(run_until([&] { return shades() == before; }, 3000));

    QTest::keyClick(list, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(close_when_shown<TFM_dial>());

    QTest::keyClick(list, Qt::Key_F10);
    run_until([] { return false; }, 200);
    EXPECT_EQ(form->visible_card(), mc_main);
    // Logging out comes last because it leaves the main card that the earlier keys need.
    QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
}

TEST_F(ChatExportRoad, ANewVersionAnnouncedAsksBeforeItUpgradesAndCancelKeepsTheProgram) {
    TNY_dialog_script script;
    // The cancel is queued before the push, so it is ready when the question comes.
    script.answer(umk_cancel, {}, udk_message_box);
    ASSERT_TRUE(tell_servers("push demo1 4681 2.0.0"));
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 10000));
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(1));
    EXPECT_EQ(script.asked()[0].text("description"), dictionary_text(8000458));
    // An upgrade started in spite of the cancel gets 300 ms to show itself before the checks.
    run_until([] { return false; }, 300);
    EXPECT_FALSE(form->login().upgrading());
    EXPECT_EQ(form->visible_card(), mc_main);
}

}  // namespace
