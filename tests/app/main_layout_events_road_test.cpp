// The main window's layout events and its logout in the assembled client against the local
// servers: the list area's width is the mini form's width, the window with the right-hand pane
// keeps room for the list area and the pane, and the organisation strip's top tab row follows
// the window's width; a logout stops the chat tab's download that the file server holds up and
// lets the next login reach the automatic logout's time again; a chat file opened to the
// temporary folder keeps its own name there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "assembled_client.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "layout/title_tab_buttons.h"
#include "main/main_menus.h"

namespace {

class MainLayoutEventsRoad : public AssembledClient {
protected:
    static void press(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // The window's width around its list area.
    int frame() const {
        const TNY_main_layout& m = form->main_layout();
        return form->width() - m.CARD_buddy->width();
    }
    // The top tab buttons shown, and whether each ends inside the list area.
    static bool row_fits(const TNY_main_layout& m, int* shown) {
        *shown = 0;
        for (const TOnGraphicButton* b : m.title_tabs().FC_tit_tab_btns) {
            if (b->isHidden()) continue;
            ++*shown;
            if (b->geometry().right() >= m.PA_buddy->width()) return false;
        }
        return *shown > 0;
    }
};

TEST_F(MainLayoutEventsRoad, TheListAreasWidthIsTheMiniFormsAndTheTopRowFollowsTheWindow) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_ORG_30"));
    ASSERT_TRUE(start_client(rules, "[program]\nvisible_right_tab=1\n"));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    ASSERT_TRUE(run_until([&] { return m.FC_tab_right_visible && !m.FC_no_right_part; }, 10000));
    form->resize(1100, 700);
    ASSERT_TRUE(run_until([&] { return form->width() == 1100; }, 5000));

    // The pane off by its title button: the list area fills the window, whose width is the
    // mini form's from then on, frame included.
    press(m.FC_tab_visible_menu);
    ASSERT_TRUE(run_until([&] { return !m.FC_tab_right_visible; }, 5000));
    for (const int width : {640, 520, 700}) {
        form->resize(width, 700);
        EXPECT_TRUE(run_until(
            [&] {
                return form->width() == width &&
                       config()->Env_main_mini_form_width == m.PA_buddy->width() + frame();
            },
            5000))
            << width << ": mini " << config()->Env_main_mini_form_width << ", list "
            << m.PA_buddy->width() << ", frame " << frame();
        EXPECT_EQ(config()->Env_main_mini_form_width, width);
        int shown = 0;
        EXPECT_TRUE(row_fits(m, &shown)) << width;
        EXPECT_EQ(size_t(shown), m.title_tabs().FC_tit_tab_btns.size()) << width;
    }
    const int mini = config()->Env_main_mini_form_width;
    grab("main-layout-mini-form");

    // The pane back and off again: the mini width does not creep by the frame, and with the
    // pane the window cannot be narrower than the list area and the pane's minimum.
    for (int round = 0; round < 2; ++round) {
        press(m.FC_tab_visible_menu);
        ASSERT_TRUE(run_until([&] { return m.FC_tab_right_visible; }, 5000));
        EXPECT_TRUE(run_until(
            [&] {
                return form->minimumWidth() ==
                       config()->Env_main_mini_form_width + TNY_right_pane::kMinRightWidth;
            },
            5000))
            << form->minimumWidth();
        EXPECT_EQ(config()->Env_main_mini_form_width, mini) << round;
        form->resize(form->minimumWidth() - 100, 700);
        run_until([] { return false; }, 100);
        EXPECT_GE(form->width(), form->minimumWidth());
        press(m.FC_tab_visible_menu);
        ASSERT_TRUE(run_until([&] { return !m.FC_tab_right_visible; }, 5000));
        EXPECT_EQ(config()->Env_main_mini_form_width, mini) << round;
    }
    // A window too narrow for the row sends its end to the overflow menu and a wider one
    // brings it back, each laid out for the new width.
    form->resize(TNY_right_pane::kMinFormWidth, 700);
    int shown = 0;
    ASSERT_TRUE(run_until([&] { return row_fits(m, &shown); }, 5000));
    form->resize(900, 700);
    ASSERT_TRUE(run_until(
        [&] {
            int n = 0;
            return row_fits(m, &n) && size_t(n) == m.title_tabs().FC_tit_tab_btns.size();
        },
        5000));
    EXPECT_EQ(config()->Env_main_mini_form_width, 900);
    grab("main-layout-wide-mini-form");
}

// Ada's chat tab downloads Cleo's file from a file server that holds each download up for a
// while after its first block.
class LogoutTransfersRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        server_args = {"--hold-downloads", QString::number(kHoldMs)};
        const QJsonArray rules = {rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"),
                                  rule("FUNC_CLASS_1", "MEMBER=TRUE,FILE=TRUE")};
        ASSERT_TRUE(start_with_cleo(rules,
                                    "\n[chat]\nchat_recv_type_visible=1\n"
                                    "chat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
    }
    // The point of the line's link of the kind in the view (null when it shows none).
    static QPoint link_point(TOnChatView* view, int line, TNYChatLinkKind kind) {
        const TNYChatDrawLineInfo* row = view->GetChatDrawLineInfo(line);
        if (!row) return {};
        for (int y = row->Top; y < row->Top + row->Height; y += 2)
            for (int x = 0; x < view->width(); x += 2)
                if (const TNYChatLinkInfo* link = view->link_at(x, y - view->get_vert_pos());
                    link && link->kind == kind)
                    return QPoint(x + 1, y - view->get_vert_pos() + 1);
        return {};
    }
    static QString link_kinds(TOnChatView* view, int line) {
        QStringList kinds;
        if (const auto* links = view->GetLinkinfo(line))
            for (const TNYChatLinkInfo& l : *links)
                kinds << QStringLiteral("%1@%2,%3 %4x%5")
                             .arg(int(l.kind))
                             .arg(l.Left)
                             .arg(l.Top)
                             .arg(l.Width)
                             .arg(l.Height);
        const TNYChatDrawLineInfo* row = view->GetChatDrawLineInfo(line);
        if (row)
            kinds << QStringLiteral("row %1,%2 %3x%4 vert %5")
                         .arg(row->Left)
                         .arg(row->Top)
                         .arg(row->Width)
                         .arg(row->Height)
                         .arg(view->get_vert_pos());
        return kinds.join(' ');
    }
    // Logout from the settings menu of the function bar, which the pointer at the top of the
    // list brings out.
    bool log_out() {
        QWidget* list = form->main_layout().FC_current_treeview;
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        if (!list || !bar) return false;
        QTest::mouseMove(list, QPoint(20, 4));
        if (!run_until([bar] { return bar->isVisible(); }, 5000)) return false;
        auto* setup = bar->findChild<QWidget*>("BTN_func_setup");
        if (!setup || !setup->isVisible()) return false;
        QTest::mouseClick(setup, Qt::LeftButton, {}, setup->rect().center(), apart());
        QMenu* menu = form->menus().PM_setup;
        if (!run_until([menu] { return menu->isVisible(); }, 3000)) return false;
        menu->setActiveAction(form->menus().PM_go_logout);
        QTest::keyClick(menu, Qt::Key_Return);
        return run_until([&] { return form->visible_card() == mc_login; }, 20000);
    }
    // The room's tab with Cleo's file "report.txt" and a click on the line's open link, which
    // downloads the file into the program's temporary folder. The line's number, -1 on failure.
    int open_sent_report(TOnChatView*& view) {
        form->resize(1000, 700);
        TNY_chat_tab* tab = open_room_with_line(key, "the report follows");
        if (!tab) return -1;
        view = tab->VIEW_chat;
        send_file(key, "report.txt", "demo_report.txt", 30000);
        int line = -1;
        if (!run_until(
                [&] {
                    for (int i = view->LineCount() - 1; i >= 0 && line < 0; --i)
                        if (const TNYChatLineInfo* l = view->GetChatLineInfo(i);
                            l && l->StyleNo == lk_file &&
                            l->extra().file_svr_name == "demo_report.txt")
                            line = i;
                    return line >= 0;
                },
                10000))
            return -1;
        QPoint save;
        if (!run_until(
                [&] {
                    view->update();
                    save = link_point(view, line, rvlkTempSave);
                    return !save.isNull();
                },
                5000)) {
            ADD_FAILURE() << qPrintable(link_kinds(view, line));
            return -1;
        }
        QTest::mouseMove(view, save);
        QTest::mouseClick(view, Qt::LeftButton, {}, save);
        return line;
    }
    static constexpr int kHoldMs = 4000;
    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
};

TEST_F(LogoutTransfersRoad, ALogoutStopsTheChatTabsDownloadThatTheServerHoldsUp) {
    // A desktop opener that only writes down what it is given stands by for the end.
    const QString opened = record_opened_pages(dir.path());
    TOnChatView* view = nullptr;
    const int line = open_sent_report(view);
    ASSERT_GE(line, 0);
    // The first block came; the server holds the rest.
    TNYChatLineInfo* file = view->GetChatLineInfo(line);
    ASSERT_TRUE(run_until(
        [&] {
            const TNYChatDrawLineInfo* row = view->GetChatDrawLineInfo(line);
            return file->DownloadState == rdsDownloading && row && row->ProgressPos > 0;
        },
        10000));
    const QString target = file->downurl;
    ASSERT_FALSE(target.isEmpty());
    EXPECT_TRUE(view->IsFileWork());
    grab("logout-transfer-held");
    // The automatic logout's mark of this login (as if its time had come) goes with it too.
    ns_client()->FAutoLogoutTime = true;

    ASSERT_TRUE(log_out());
    EXPECT_FALSE(ns_client()->FAutoLogoutTime);
    // The transfer ended with the logout and left nothing behind: no file, no part of one.
    EXPECT_FALSE(view->IsFileWork());
    EXPECT_FALSE(QFileInfo::exists(target)) << qPrintable(target);
    EXPECT_FALSE(QFileInfo::exists(target + ".part")) << qPrintable(target);
    EXPECT_TRUE(opened_pages(opened).isEmpty());
    set_shell_programs("xdg-open", "pkexec");
}

// The file opened from its line keeps its own name in the temporary folder, not the line's
// text: the opener is handed "<temporary folder>/<line key>/report.txt", the whole file there.
TEST_F(LogoutTransfersRoad, AChatFileOpenedToTheTemporaryFolderKeepsItsOwnName) {
    const QString opened = record_opened_pages(dir.path());
    TOnChatView* view = nullptr;
    const int line = open_sent_report(view);
    ASSERT_GE(line, 0);
    TNYChatLineInfo* file = view->GetChatLineInfo(line);
    EXPECT_TRUE(file->caption.contains("report.txt")) << qPrintable(file->caption);
    ASSERT_TRUE(run_until([&] { return !opened_pages(opened).isEmpty(); }, 30000));
    const QString expected =
        get_program_data_dir(true) + "dn_temporary/" + file->Linekey + "/report.txt";
    EXPECT_EQ(QDir::cleanPath(file->downurl), QDir::cleanPath(expected));
    EXPECT_EQ(opened_pages(opened), QStringList{file->downurl});
    // The whole file the server offers under that server name, no part file beside it.
    EXPECT_GT(QFileInfo(expected).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(expected + ".part"));
    EXPECT_EQ(file->DownloadState, rdsComplete);
    set_shell_programs("xdg-open", "pkexec");
}

// A file the desktop cannot open (its opener ends with an error: no program for its kind, say)
// is said in a notice with the file's name; nothing else would show.
TEST_F(LogoutTransfersRoad, AChatFileTheDesktopCannotOpenIsSaidInANotice) {
    const QString failing = dir.path() + "/failing_opener";
    ASSERT_TRUE(write_program(failing, "#!/bin/sh\nexit 4\n"));
    set_shell_programs(failing, "pkexec");
    const int before = last_dialog_notice().count;
    TOnChatView* view = nullptr;
    const int line = open_sent_report(view);
    ASSERT_GE(line, 0);
    const QString said = fill_text_argument(dictionary_text(91717), QStringLiteral("report.txt"));
    EXPECT_TRUE(run_until(
        [&] { return last_dialog_notice().count > before && last_dialog_notice().text == said; },
        30000))
        << qPrintable(last_dialog_notice().text);
    set_shell_programs("xdg-open", "pkexec");
}

}  // namespace
