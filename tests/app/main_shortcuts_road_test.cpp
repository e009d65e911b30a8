// The main window's shortcut keys in the assembled client: Ctrl+G a chat and Ctrl+B a memo for
// the person chosen in the buddy list or for the room the chat tab shows.
#include <gtest/gtest.h>

#include <QMenu>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/chat_tab_wiring.h"
#include "cleo_client.h"
#include "core/cipher_hash.h"
#include "edits/on_list_editor.h"
#include "layout/main_layout.h"
#include "main/main_menus.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "settings_ui/setup_form.h"
#include "views/chat_tab.h"

namespace {

// Drives the assembled client through one logged-in session per test. SetUp leaves the main window
// with the "My team" row present in the buddy list. Each test then sends real clicks and keys and
// polls the top-level windows for the form that should appear, so no shortcut handler is called
// directly.
class MainShortcutsRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        ASSERT_TRUE(start_client(
            company_rules(), "\n[chat]\nchat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        // Polled after the login because the tests look the team's row up at once and use it
        // without a null check. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // Gives the first visible top-level window of the type, or null. Null doubles as "not yet" or
    // "gone" in the run_until conditions.
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // The key pressed on the control of the main window, the window active as a person's is.
    void press(QWidget* on, Qt::Key key) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(on, key, Qt::ControlModifier);
    }
    // Leaves the main window up and closes the other visible forms, matched by class name through
    // the meta object, so a window of an earlier step can't be taken for the result of the next.
    static void close_all_but(QWidget* main) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main && top->isVisible() && top->inherits("TNY_form")) top->close();
    }
};

TEST_F(MainShortcutsRoad, CtrlGAndCtrlBOpenAChatAndAMemoForThePersonChosenInTheBuddyList) {
    TOnTreeNode* team = row(buddy(), "My team");
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    // The click has to expand the team before the row of a person in it is looked up.
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    ASSERT_TRUE(ben);
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), ben), apart());
    ASSERT_EQ(buddy()->Selected(), ben);
    press(buddy(), Qt::Key_G);
    TFM_chat* chat = nullptr;
    // The lambda assigns as well as tests: the pointer that ends the wait is the one checked
    // below.
    ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
    ASSERT_TRUE(chat->room_item());
    // The one-to-one room is keyed by both ids, while the memo further down is addressed to demo2
    // alone.
    EXPECT_EQ(chat->room_item()->room_key(),
              make_room_key(false, QStringLiteral("demo1|demo2"), u'|', true));
    close_all_but(form.get());
    ASSERT_TRUE(run_until([] { return !shown<TFM_chat>(); }, 5000));
    press(buddy(), Qt::Key_B);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return memo = shown<TFM_send_msg>(); }, 5000));
    // Empty parts are dropped, so "demo2" and "demo2|" both give the single id.
    EXPECT_EQ(memo->ED_dest_user->user_ids().split('|', Qt::SkipEmptyParts),
              QStringList({"demo2"}));
}

TEST_F(MainShortcutsRoad, OnTheChatTabCtrlGOpensTheShownRoomAndCtrlBAMemoToItsOtherMembers) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    over(list);
    ASSERT_TRUE(click_room_row(list, "ROOM_DEMO_TEAM"));
    press(list, Qt::Key_G);
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
    ASSERT_TRUE(chat->room_item());
    EXPECT_EQ(chat->room_item()->room_key(), "ROOM_DEMO_TEAM");
    grab_with("main-shortcut-chat", chat);
    close_all_but(form.get());
    ASSERT_TRUE(run_until([] { return !shown<TFM_chat>(); }, 5000));
    press(list, Qt::Key_B);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return memo = shown<TFM_send_msg>(); }, 5000));
    QStringList ids = memo->ED_dest_user->user_ids().split('|', Qt::SkipEmptyParts);
    // Sorted because the order of the members is not checked: "demo3|demo2" passes too.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"demo2", "demo3"}));
}

TEST_F(MainShortcutsRoad, F11OpensTheSettingsFromTheListsButNotFromTheLoginCard) {
    // The settings window is modal: it is looked at and closed from inside its loop.
    const auto settings_opened = [&] {
        bool seen = false;
        // Looked for while this call waits only.
        QObject looking;
        // `looking` is declared after `seen` and so destroyed before it, which matters because the
        // callback writes to `seen` by reference.
        once_window_shown<TFM_setup>(&looking, [&](TFM_setup* setup) {
            seen = true;
            setup->close();
        });
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return false;
        QTest::keyClick(buddy(), Qt::Key_F11);
        // The wait's own result is ignored. When no settings window comes, it runs its full 3000
        // ms and `seen` stays false, which is the answer expected on the login card.
        run_until([&] { return seen && !shown<TFM_setup>(); }, 3000);
        return seen;
    };
    EXPECT_TRUE(settings_opened());
    // Logged out from the tray menu.
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    tray->setActiveAction(form->menus().PM_tray_logout);
    QTest::keyClick(tray, Qt::Key_Return);
    // The second F11 must not be sent until the login card is up, or it would still reach the
    // logged-in window.
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    EXPECT_FALSE(settings_opened());
}

}  // namespace
