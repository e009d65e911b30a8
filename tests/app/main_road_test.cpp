// The main window used by clicks and keys against the local servers: the person trees, their
// person menu, the function bar's settings menu with logout and settings, the find box.
#include <gtest/gtest.h>
#include <zip.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

#include "app/phone_wiring.h"
#include "app/recommend_wiring.h"
#include "assembled_client.h"
#include "capture_overlay/capture_swatches.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_button_groups.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "desktop/on_auto_run.h"
#include "dialogs/backup_form.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/person.h"
#include "dispatch/json_commands.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_helpers.h"
#include "graphics/emoticons.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "main/main_close.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "memo/send_msg_form.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "room/chat_form.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

namespace {

class MainRoad : public AssembledClient {
protected:
    // The rules of the test's organisation.
    virtual QJsonArray rules() { return company_rules(); }
    // Runs before the client starts.
    virtual void before_start() {}
    void SetUp() override {
        AssembledClient::SetUp();
        before_start();
        ASSERT_TRUE(start_client(rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // The person row of a group, the group opened by a click first.
    TOnTreeNode* person(const QString& group, const QString& name) {
        TOnTreeNode* g = row(buddy(), group);
        if (!g) return nullptr;
        if (!g->Expanded()) {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), g), apart());
            if (!run_until([g] { return g->Expanded(); }, 3000)) return nullptr;
        }
        return row(buddy(), name);
    }
    // The own picture at the bottom of the function bar, shown by the pointer at the top of the
    // list; null when it does not show.
    QLabel* own_picture() {
        TNY_main_layout& m = form->main_layout();
        QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
        QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
        auto* picture = form->findChild<QLabel*>("IMG_self_picture");
        return picture && run_until([&] { return picture->isVisible(); }, 10000) ? picture
                                                                                 : nullptr;
    }
    // A shown top-level window of the class.
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_F(MainRoad, AClickOpensAndClosesAGroup) {
    TOnTreeNode* team = row(buddy(), "My team");
    ASSERT_FALSE(team->Expanded());
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    EXPECT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    EXPECT_TRUE(row(buddy(), "Ben Demo")->IsVisible());
    grab("main-group-open");
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    EXPECT_TRUE(run_until([team] { return !team->Expanded(); }, 3000));
    EXPECT_FALSE(row(buddy(), "Ben Demo")->IsVisible());
}

// The presence mark on the own picture of the function bar from the first login on, as on every
// later one.
TEST_F(MainRoad, TheOwnPictureOnTheFunctionBarCarriesTheOnlineMarkFromTheFirstLogin) {
    auto* state = form->findChild<TOnGraphicButton*>("BTN_self_state");
    ASSERT_TRUE(state);
    EXPECT_EQ(QFileInfo(state->BitmapFile()).fileName(), "state_0.png");
}

// A click on the own picture of the function bar opens the own profile card.
TEST_F(MainRoad, TheOwnPictureOnTheFunctionBarOpensTheOwnCard) {
    QLabel* picture = own_picture();
    ASSERT_TRUE(picture);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(4, picture->height() / 2));
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    EXPECT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo1");
    card->close();
}

// A client that ran on a taller screen left a main window taller than this one.
class MainRoadTallerScreen : public MainRoad {
protected:
    void before_start() override {
        main_form_ini = "[main_form]\nLeft=20\nTop=60\nWidth=420\nHeight=1400\n";
    }
};

// It opens within the screen: the own picture at the bottom of the function bar is in reach and
// opens the own card.
TEST_F(MainRoadTallerScreen, TheMainWindowSavedOnATallerScreenOpensWithinThisOne) {
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_LT(screen.height(), 1400);
    EXPECT_EQ(form->height(), screen.height());
    EXPECT_EQ(form->y(), screen.top());
    EXPECT_EQ(form->x(), 20);
    QLabel* picture = own_picture();
    ASSERT_TRUE(picture);
    const QRect shown(picture->mapToGlobal(QPoint()), picture->size());
    EXPECT_TRUE(screen.contains(shown)) << shown.y() << " " << shown.height();
    grab("main-taller-screen");
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(4, picture->height() / 2));
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    card->close();
}

// Ada logs in on a PC that has no picture of her: the function bar shows the one of the picture
// server once it came (her face's colour where the default picture has none).
TEST_F(MainRoad, TheFunctionBarShowsTheOwnPictureOfThePictureServer) {
    const auto* shown = form->findChild<QLabel*>("IMG_self_picture");
    ASSERT_TRUE(shown);
    ASSERT_TRUE(run_until([] { return !cached_person_picture("demo1").isEmpty(); }, 10000));
    const QImage served(cached_person_picture("demo1"));
    ASSERT_FALSE(served.isNull());
    const QRgb face = served.pixel(served.width() / 2, served.height() * 46 / 100);
    const auto shows_face = [&] {
        const QImage image = shown->pixmap().toImage();
        if (image.isNull()) return false;
        const QRgb c = image.pixel(image.width() / 2, image.height() * 46 / 100);
        return std::abs(qRed(c) - qRed(face)) + std::abs(qGreen(c) - qGreen(face)) +
                   std::abs(qBlue(c) - qBlue(face)) <
               40;
    };
    EXPECT_TRUE(run_until(shows_face, 5000));
    if (QWidget* bar = form->findChild<QWidget*>("PA_func_btns_more"))
        bar->grab().save(QStringLiteral(NY_SCREENS_DIR "/main-own-picture.png"));
}

TEST_F(MainRoad, DoubleClickAndEnterOnAPersonOpenTheChatWithThatPerson) {
    const struct {
        const char* how;
        const char* name;
        const char* id;
    } cases[] = {{"double click", "Ben Demo", "demo2"}, {"Enter", "Cleo Demo", "demo3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TOnTreeNode* n = person("My team", c.name);
        ASSERT_TRUE(n);
        const QPoint at = on_row(buddy(), n);
        if (QLatin1String(c.how) == "Enter") {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, at, apart());
            ASSERT_EQ(buddy()->Selected(), n);
            QTest::keyClick(buddy(), Qt::Key_Return);
        } else {
            // Apart from the group's click by more than the double-click interval.
            QTest::mouseDClick(buddy(), Qt::LeftButton, {}, at, apart());
        }
        TFM_chat* chat = nullptr;
        ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
        ASSERT_TRUE(chat->room_item());
        // The one-to-one room of the two.
        EXPECT_EQ(chat->room_item()->room_key(),
                  make_room_key(false, QStringLiteral("demo1|") + c.id, u'|', true));
        chat->close();
        run_until([] { return !shown<TFM_chat>(); }, 3000);
    }
}

TEST_F(MainRoad, RightClickOnAPersonShowsHisMenuWhoseItemsOpenMemoAndProfile) {
    TOnTreeNode* ben = person("My team", "Ben Demo");
    ASSERT_TRUE(ben);
    TNY_person_menus& menus = form->main_layout().person_menus();
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    EXPECT_EQ(buddy()->Selected(), ben);
    for (QAction* item : {menus.PM_user_chat, menus.PM_user_msg, menus.PM_user_user_info}) {
        EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName());
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->objectName());
        EXPECT_FALSE(is_unassigned_text(item->text().section(QChar(0x14), 0, 0)))
            << qPrintable(item->text());
    }
    grab_with("main-person-menu", menus.PM_user_buddy);
    // The memo item, chosen by its key as a person would.
    menus.PM_user_buddy->setActiveAction(menus.PM_user_msg);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return memo = shown<TFM_send_msg>(); }, 5000));
    const QString ids = memo->ED_dest_user->user_ids();
    EXPECT_TRUE(ids.contains(QLatin1String("demo2"))) << qPrintable(ids);
    memo->close();
    // The profile item.
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    menus.PM_user_buddy->setActiveAction(menus.PM_user_user_info);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return card = shown<TFM_person>(); }, 5000));
    EXPECT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo2");
}

TEST_F(MainRoad, ThePersonMenusChatItemOpensTheRoomOfTheTwo) {
    TOnTreeNode* ben = person("My team", "Ben Demo");
    ASSERT_TRUE(ben);
    TNY_person_menus& menus = form->main_layout().person_menus();
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    menus.PM_user_buddy->setActiveAction(menus.PM_user_chat);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
    ASSERT_TRUE(chat->room_item());
    EXPECT_EQ(chat->room_item()->room_key(),
              make_room_key(false, QStringLiteral("demo1|demo2"), u'|', true));
}

class MainRoadMenus : public MainRoad {
protected:
    // The function bar comes when the pointer is at the top of the list; its settings button
    // opens the settings menu, whose item is chosen by its key.
    QMenu* open_setup_menu() {
        QWidget* setup = function_bar_button("BTN_func_setup");
        if (!setup) return nullptr;
        QTest::mouseClick(setup, Qt::LeftButton, {}, setup->rect().center(), apart());
        QMenu* menu = form->menus().PM_setup;
        return run_until([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }
    static void choose(QMenu* menu, QAction* item) {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
};

TEST_F(MainRoadMenus, LogoutFromTheFunctionBarReturnsToTheLoginCardAndASecondLoginShowsTheTrees) {
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    grab_with("main-setup-menu", menu);
    for (QAction* item :
         {form->menus().PM_go_setup, form->menus().PM_go_logout, form->menus().PM_go_exit})
        EXPECT_TRUE(item->isVisible() && item->isEnabled()) << qPrintable(item->objectName());
    choose(menu, form->menus().PM_go_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    EXPECT_TRUE(form->ED_user_id->isVisible());
    EXPECT_TRUE(form->ED_password->isEnabled());
    EXPECT_FALSE(ns_client()->Connected());
    EXPECT_EQ(buddy()->Items.Count(), 0);
    grab("main-after-logout");
    // The login mark was cleared: the next start logs in only when asked to.
    EXPECT_FALSE(config()->Env_login_check);
    ASSERT_TRUE(log_in());
    EXPECT_TRUE(
        run_until([&] { return row(buddy(), "My team") && row(buddy(), "Engineering"); }, 10000));
    grab("main-second-login");
    for (TOnTreeNode* n = buddy()->Items.GetFirstNode(); n; n = n->GetNext())
        qInfo() << "row" << n->Level() << n->Text << n->HasChildren() << n->Height() << n->Visible;
}

// Ada's prepared answers came with her login; Cleo logs in on the same program after her
// logout and is offered none of them.
TEST_F(MainRoadMenus, TheAnswersOfOneUserAreNotOfferedToTheNextWhoLogsIn) {
    PL_data_velmor_common_json_cmd(
        R"({"answer_list":[{"answer_id":"ANSWER_7","keyword":"meeting","answer_content":"Room 5"}]})",
        "RECOMMEND_LIST");
    ASSERT_TRUE(recommend_list().find_recommend("ANSWER_7"));
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    choose(menu, form->menus().PM_go_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in("demo3", "demo3pw"));
    ASSERT_TRUE(start_button_ran());
    EXPECT_EQ(recommend_list().find_recommend("ANSWER_7"), nullptr);
    EXPECT_EQ(recommend_list().Count(), 0);
}

TEST_F(MainRoadMenus, TheTrayMenuOffersWhatTheShownCardAllowsAndLocksLogsOutAndComesBack) {
    update_config([](TNY_dadi_config& c) { c.Env_use_lock = true; });
    TNY_main_menus& m = form->menus();
    QMenu* tray = form->TRAY_velmor->contextMenu();
    ASSERT_EQ(tray, m.PM_tray_menu);
    const std::vector<QAction*> all = {m.PM_tray_new_msg, m.PM_tray_new_chat, m.PM_tray_new_open,
                                       m.PM_tray_lock,    m.PM_tray_logout,   m.PM_tray_close};
    const auto open = [&] {
        tray->popup(form->mapToGlobal(QPoint(40, 40)));
        return run_until([tray] { return tray->isVisible(); }, 3000);
    };
    const auto enabled = [&] {
        std::vector<QAction*> on;
        for (QAction* item : all)
            if (item->isVisible() && item->isEnabled()) on.push_back(item);
        return on;
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(enabled(), all);
    grab_with("main-tray-menu", tray);
    // The lock card: open, logout and close.
    choose(tray, m.PM_tray_lock);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_lock; }, 5000));
    ASSERT_TRUE(open());
    EXPECT_EQ(enabled(),
              std::vector<QAction*>({m.PM_tray_new_open, m.PM_tray_logout, m.PM_tray_close}));
    choose(tray, m.PM_tray_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    // The login card: open and close; without the lock option and with logout closing the
    // program those items go.
    update_config([](TNY_dadi_config& c) {
        c.Env_use_lock = false;
        c.Env_user_logout_close = true;
    });
    ASSERT_TRUE(open());
    EXPECT_EQ(enabled(), std::vector<QAction*>({m.PM_tray_new_open, m.PM_tray_close}));
    EXPECT_FALSE(m.PM_tray_lock->isVisible());
    EXPECT_FALSE(m.PM_tray_logout->isVisible());
    tray->hide();
    update_config([](TNY_dadi_config& c) { c.Env_user_logout_close = false; });
}

// Esc sends the window to the tray; a double click on the icon (a click on trays that give
// only that) brings it back, the icon's menu request does not.
TEST_F(MainRoadMenus, TheWindowSentToTheTrayComesBackByTheIconsDoubleClick) {
    QSystemTrayIcon* tray = form->TRAY_velmor;
    form->closing().calls.tray_shown = [] { return true; };
    const auto to_tray = [&] {
        form->activateWindow();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        return run_until([&] { return !form->isVisible(); }, 3000) && form->Tray();
    };
    for (const auto why : {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Trigger}) {
        ASSERT_TRUE(to_tray()) << why;
        emit tray->activated(QSystemTrayIcon::Context);
        run_until([] { return false; }, 100);
        EXPECT_FALSE(form->isVisible());
        emit tray->activated(why);
        EXPECT_TRUE(run_until([&] { return form->isVisible(); }, 3000)) << why;
        EXPECT_FALSE(form->Tray());
        EXPECT_EQ(form->visible_card(), mc_main);
    }
}

// A logout from the tray while the window waits in it brings the window back on its login card,
// the password box taking the keys: the person logs in again where he sees it.
TEST_F(MainRoadMenus, ALogoutFromTheTrayBringsTheHiddenWindowBackOnItsLoginCard) {
    form->closing().calls.tray_shown = [] { return true; };
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(run_until([&] { return !form->isVisible() && form->Tray(); }, 3000));
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(QPoint(40, 40));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    choose(tray, form->menus().PM_tray_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    EXPECT_TRUE(run_until([&] { return form->isVisible() && !form->Tray(); }, 3000));
    EXPECT_TRUE(run_until([&] { return form->focusWidget() == form->ED_password; }, 3000));
    ASSERT_TRUE(log_in());
}

// The close button of the window's frame sends it to the tray, or minimises it on a desktop
// without a tray; the program goes on either way.
TEST_F(MainRoadMenus, TheCloseButtonSendsTheWindowToTheTrayOrMinimisesIt) {
    for (const bool tray : {true, false}) {
        form->closing().calls.tray_shown = [tray] { return tray; };
        form->ShowForeground();
        ASSERT_TRUE(run_until([&] { return form->isVisible() && !form->isMinimized(); }, 3000));
        ASSERT_TRUE(click_frame_button(form->Skin_form, 1)) << tray;
        if (tray)
            EXPECT_TRUE(run_until([&] { return !form->isVisible() && form->Tray(); }, 3000));
        else
            EXPECT_TRUE(run_until([&] { return form->isMinimized(); }, 3000));
        EXPECT_EQ(form->visible_card(), mc_main) << tray;
    }
    form->ShowForeground();
}

TEST_F(MainRoadMenus, ThePresenceMenuHidesItsStatesWithoutPresenceAndItsAliasItemOpensSettings) {
    TNY_main_login& login = form->login();
    QMenu* menu = login.PM_user_state;
    ASSERT_TRUE(menu && login.PM_change_alias);
    ASSERT_EQ(login.state_items.size(), 9);
    const auto open = [&] {
        menu->popup(form->mapToGlobal(QPoint(40, 40)));
        return run_until([menu] { return menu->isVisible(); }, 3000);
    };
    update_config([](TNY_dadi_config& c) { c.Env_no_use_state = true; });
    ASSERT_TRUE(open());
    for (QAction* item : login.state_items) EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(login.PM_change_alias->isVisible());
    EXPECT_FALSE(is_unassigned_text(login.PM_change_alias->text()));
    grab_with("main-presence-menu", menu);
    bool seen = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        seen = true;
        setup->close();
    });
    choose(menu, login.PM_change_alias);
    ASSERT_TRUE(run_until([&] { return seen && !shown<TFM_setup>(); }, 10000));
    update_config([](TNY_dadi_config& c) { c.Env_no_use_state = false; });
    ASSERT_TRUE(open());
    EXPECT_TRUE(login.state_items.front()->isVisible());
    menu->hide();
}

TEST_F(MainRoadMenus, SettingsFromTheFunctionBarOpenOnTheScreen) {
    // A narrow main window at the screen's left edge: centred on it, the wider settings
    // window would start left of the screen.
    const TRect work = get_work_area_at(0, 0);
    form->move(work.Left, work.Top);
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    // The settings window is modal: it is looked at and closed from inside its loop.
    QRect placed, screen;
    bool seen = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        seen = true;
        placed = setup->frameGeometry();
        const TRect at = get_work_area_at(placed.center().x(), placed.center().y());
        screen = QRect(at.Left, at.Top, at.Width(), at.Height());
        grab_with("main-settings", setup);
        setup->close();
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return seen && !shown<TFM_setup>(); }, 10000));
    EXPECT_GE(placed.left(), screen.left()) << placed.left();
    EXPECT_GE(placed.top(), screen.top()) << placed.top();
    EXPECT_LE(placed.right(), screen.right() + 1) << placed.right();
}

// A changed list column has the buddy tree built again from the server's list: the chat kind's
// group, which the login took out of the tree, stays out (it came back as an empty group).
TEST_F(MainRoadMenus, AListColumnChangedInTheSettingsKeepsTheChatKindsGroupOutOfTheTree) {
    const auto chat_row = [] {
        const TNY_contacts_node* chat =
            self_tree_user_node ? self_tree_user_node->find_code(QStringLiteral("chat")) : nullptr;
        return chat && chat->Ftreenode;
    };
    ASSERT_TRUE(run_until(default_group_shown, 5000));
    ASSERT_FALSE(chat_row());
    const TNY_contacts_node* before = self_tree_user_node;
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    bool saved = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        QTest::mouseClick(setup->BTN_view, Qt::LeftButton, {}, setup->BTN_view->rect().center());
        TOnCheckBox* column = setup->CB_view_alias;
        if (!column->isVisible()) {
            setup->close();
            return;
        }
        QTest::mouseClick(column, Qt::LeftButton, {}, QPoint(6, column->height() / 2));
        QTest::mouseClick(setup->BTN_save, Qt::LeftButton, {}, setup->BTN_save->rect().center());
        saved = true;
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return saved && !shown<TFM_setup>(); }, 10000));
    ASSERT_TRUE(
        run_until([&] { return self_tree_user_node != before && row(buddy(), "My team"); }, 10000));
    run_until([] { return false; }, 1000);
    EXPECT_FALSE(chat_row());
}

// "Start when the computer starts" takes effect when the settings are saved: the session's
// start entry is written at once, and removed at once when it is unticked (it followed the
// setting only at the next start of the client).
TEST_F(MainRoadMenus, StartWithTheSessionFollowsTheSavedSettingAtOnce) {
    const QString entry = TOnAutoRun::entry_path(QStringLiteral("Tandrel6"));
    ASSERT_FALSE(entry.isEmpty());
    const auto save_ticked = [&](bool tick) {
        QMenu* menu = open_setup_menu();
        ASSERT_TRUE(menu);
        bool saved = false;
        once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
            TOnCheckBox* box = setup->CB_card_normal_autorun;
            if (box->Checked() != tick)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            saved = box->Checked() == tick;
            QTest::mouseClick(setup->BTN_save, Qt::LeftButton, {},
                              setup->BTN_save->rect().center());
        });
        choose(menu, form->menus().PM_go_setup);
        ASSERT_TRUE(run_until([&] { return saved && !shown<TFM_setup>(); }, 10000));
    };
    save_ticked(true);
    EXPECT_TRUE(config()->Env_autorun_windows);
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec="));
    file.close();
    save_ticked(false);
    EXPECT_FALSE(config()->Env_autorun_windows);
    EXPECT_FALSE(QFile::exists(entry));
}

// The company grants the backup of the local data (a server setting line).
class MainRoadBackup : public MainRoadMenus {
protected:
    QJsonArray rules() override {
        QJsonArray all = company_rules();
        QJsonObject backup =
            rule("FUNC_COMP_6",
                 "TYPE=BOOLEAN,SECTION=program,IDENT=use_data_backup,VALUE=TRUE,VERSION=1");
        backup["kind"] = "COMP";
        all.append(backup);
        return all;
    }
};

TEST_F(MainRoadBackup, TheSettingsWindowsBackupEndsWithSuccessAgainstTheLocalFileServer) {
    ASSERT_TRUE(config()->Env_use_data_backup);
    // No question is asked on the way: one (a failed send's) is cancelled and counted instead
    // of waiting for an answer.
    TNY_dialog_script script;
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    // The settings window is modal: its backup button is clicked from inside its loop, and the
    // backup window's button after it.
    bool clicked = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        if (!setup->BT_card_normal_backup->isVisible()) {
            setup->close();
            return;
        }
        QTest::mouseClick(setup->BT_card_normal_backup, Qt::LeftButton, {},
                          setup->BT_card_normal_backup->rect().center(), apart());
        TFM_backup_database* backup = backup_form();
        if (!backup || !QTest::qWaitForWindowExposed(backup)) return;
        clicked = true;
        grab_with("backup-before", backup);
        QTest::mouseClick(backup->BTN_upload, Qt::LeftButton, {},
                          backup->BTN_upload->rect().center(), apart());
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return clicked && !shown<TFM_setup>(); }, 10000));
    TFM_backup_database* backup = backup_form();
    ASSERT_TRUE(backup);
    ASSERT_TRUE(run_until([&] { return backup->FC_upload_end || !backup->FC_uploading; }, 30000));
    grab_with("backup-done", backup);
    EXPECT_TRUE(backup->FC_upload_end);
    EXPECT_EQ(backup->LA_upload_status->Caption(), dictionary_text(8000814));
    EXPECT_EQ(backup->BTN_upload->Caption(), dictionary_text(800111));
    // The run logged the client out, as it says it does; a second click closes the window.
    EXPECT_EQ(form->visible_card(), mc_login);
    QTest::mouseClick(backup->BTN_upload, Qt::LeftButton, {}, backup->BTN_upload->rect().center(),
                      apart());
    EXPECT_TRUE(run_until([] { return backup_form() == nullptr; }, 5000));
    EXPECT_EQ(script.unscripted(), 0);
}

class MainRoadFind : public AssembledClient {
protected:
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // The people the tree shows (their rows, open or not).
    static QStringList people(TOnTreeviewWidget* tree) {
        QStringList names;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (TNY_buddy_treeview::node_user(n)) names << n->Text;
        return names;
    }
    QLineEdit* find_box() { return form->main_layout().FC_find_edit->findChild<QLineEdit*>(); }
    void type(const QString& text) {
        QLineEdit* box = find_box();
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

TEST_F(MainRoadFind, TheFindBoxFiltersTheBuddyListOnEnterOrWhileTypingAndAnEmptyBoxShowsAll) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live filter" : "Enter");
        ASSERT_TRUE(start_client({}, live ? "[person]\nuse_live_filter=1\n" : ""));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return people(buddy()).contains("Cleo Demo"); }, 10000));
        type("Ben");
        if (!live) QTest::keyClick(find_box(), Qt::Key_Return);
        EXPECT_TRUE(run_until([&] { return !people(buddy()).contains("Cleo Demo"); }, 3000))
            << qPrintable(people(buddy()).join(','));
        EXPECT_TRUE(people(buddy()).contains("Ben Demo")) << qPrintable(people(buddy()).join(','));
        grab(live ? "main-find-live" : "main-find-enter");
        // Emptying the box shows everybody again, without Enter.
        find_box()->clear();
        QTest::keyClick(find_box(), Qt::Key_Backspace);
        EXPECT_TRUE(run_until([&] { return people(buddy()).contains("Cleo Demo"); }, 3000));
        TearDown();
        SetUp();
    }
}

// The demo's rules with the list of organisation tabs above the lists.
QJsonArray org_tab_rules() {
    return {AssembledClient::rule("FUNC_ORG_30")};
}

TEST_F(MainRoadFind, TheOrganisationTabShowsTheChartWhoseDepartmentsOpenAndItsFindShowsHits) {
    ASSERT_TRUE(start_client(org_tab_rules()));
    ASSERT_TRUE(log_in());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    TOnGraphicButton* contacts = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    ASSERT_TRUE(org && contacts);
    for (TOnGraphicButton* b : {org, contacts}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->toolTip(), b->Caption());
        EXPECT_FALSE(is_unassigned_text(b->toolTip()));
    }
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* tree = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() > 0; }, 10000));
    EXPECT_EQ(m.FC_current_treeview, tree);
    // A click on a department opens it with its people and sub-departments, read then.
    TOnTreeNode* eng = nullptr;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !eng; n = n->GetNext())
        if (n->Text == "Engineering") eng = n;
    ASSERT_TRUE(eng);
    const TRect r = tree->DisplayRect(eng);
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2),
                      apart());
    ASSERT_TRUE(run_until([&] { return eng->Expanded() && eng->HasChildren(); }, 10000));
    QStringList below;
    for (int i = 0; i < eng->Count(); ++i) below << eng->Item(i)->Text;
    EXPECT_TRUE(below.contains("Platform team") && below.contains("Dev Demo"))
        << qPrintable(below.join(','));
    grab("main-org-tab");
    // Back to the buddy list and again to the chart: the chart is kept.
    QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return buddy()->isVisible(); }, 3000));
    EXPECT_FALSE(tree->isVisible());
    const int rows = tree->Items.Count();
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return tree->isVisible(); }, 3000));
    EXPECT_EQ(tree->Items.Count(), rows);
    // The find box of the chart: Enter runs the person search, whose hits show.
    type("Priya");
    QTest::keyClick(find_box(), Qt::Key_Return);
    TOnTreeviewWidget* hits = m.TR_user_search;
    EXPECT_TRUE(
        run_until([&] { return hits->isVisible() && people(hits).contains("Priya Nair"); }, 10000))
        << qPrintable(people(hits).join(','));
    grab("main-search-hits");
}

TEST_F(MainRoadMenus, TheFunctionBarsTabsSwitchTheListCardsAndShowTheirTextsAsTooltips) {
    TNY_main_layout& m = form->main_layout();
    // Moved there from elsewhere: the window of an earlier test stood at the same place, and a
    // move to where the pointer already is brings no event.
    QTest::mouseMove(buddy(), buddy()->rect().center());
    QTest::mouseMove(buddy(), QPoint(20, 4));
    QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
    ASSERT_TRUE(bar && run_until([bar] { return bar->isVisible(); }, 3000));
    // The organisation's button package arrived: its five list tabs, its notice board, the
    // search window's and the alert box's buttons and its program button are on the bar.
    QList<TOnGraphicButton*> tabs;
    ASSERT_TRUE(run_until(
        [&] {
            return (tabs = bar->findChildren<TOnGraphicButton*>("BTN_func_server")).size() ==
                   func_button_count();
        },
        10000));
    const struct {
        int text;
        QWidget* card;
    } cases[] = {{800010, m.CARD_tab_chat}, {800011, m.CARD_tab_msg}, {800009, m.CARD_tab_buddy}};
    for (const auto& c : cases) {
        TOnGraphicButton* tab = nullptr;
        for (TOnGraphicButton* b : tabs)
            if (b->toolTip() == dictionary_text(c.text)) tab = b;
        ASSERT_TRUE(tab) << c.text;
        EXPECT_TRUE(tab->isVisible());
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center(), apart());
        EXPECT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == c.card; }, 5000))
            << c.text;
        EXPECT_TRUE(tab->down()) << c.text;
        grab(QStringLiteral("main-tab-%1").arg(c.text));
        if (c.card != m.CARD_tab_chat) continue;
        // The chosen list tab of the chat card reads on its back colour.
        auto* common = form->findChild<TOnGraphicButton*>("BTN_tab_chat_common");
        ASSERT_TRUE(common);
        EXPECT_TRUE(run_until([common] { return common->down(); }, 3000));
        EXPECT_GT(
            std::abs(gfx_color_luma_f(common->DownFontColor) - gfx_color_luma_f(common->BackColor)),
            100.0f);
        // On the chat card the pointer leaving the bar hides it; at the top of the room list
        // it comes back, so the other tabs stay in reach.
        QWidget* rooms = m.TR_chat_list;
        ASSERT_TRUE(rooms->isVisible());
        QTest::mouseMove(rooms, QPoint(rooms->width() / 2, rooms->height() / 2));
        ASSERT_TRUE(run_until([bar] { return !bar->isVisible(); }, 5000));
        const QPoint top = rooms->mapFromGlobal(bar->mapToGlobal(QPoint(bar->width() / 2, 0)));
        QTest::mouseMove(rooms, QPoint(top.x(), 4));
        EXPECT_TRUE(run_until([bar] { return bar->isVisible(); }, 3000));
    }
}

// The servers tell what the notification server received.
class MainRoadSettings : public MainRoadMenus {
protected:
    MainRoadSettings() { control = true; }
    // A click near the left edge of a page button, radio or button of the settings window.
    static void press(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2), apart());
    }
    // A picture of the user's own to choose in the file dialog; empty when it is not written.
    QString own_face() {
        const QString picture = dir.path() + "/me.png";
        QImage face(48, 48, QImage::Format_RGB32);
        face.fill(QColor(20, 120, 200));
        return face.save(picture) ? picture : QString();
    }
};

TEST_F(MainRoadSettings, TheSettingsPagesSaveAHotKeyAnAnswerAndTheStatusTextAtClose) {
    // The files and the answer list outlive the test: later tests find them as they were.
    struct TRestore {
        QString buttons = user_button_list_file();
        std::optional<QByteArray> kept;
        TRestore() {
            QFile f(buttons);
            if (f.open(QIODevice::ReadOnly)) kept = f.readAll();
        }
        ~TRestore() {
            QFile::remove(hotkey_file_name());
            if (kept) {
                QFile f(buttons);
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(*kept);
            } else if (!buttons.isEmpty()) {
                QFile::remove(buttons);
            }
            user_button_list().clear();
            (void)load_btnlist(QStringLiteral("test"));
            for (int i = recommend_list().Count() - 1; i >= 0; --i)
                if (recommend_list().Items(i)->keyword == u"meeting")
                    recommend_list().delete_recommend(recommend_list().Items(i)->key);
        }
    } restore;
    update_config([](TNY_dadi_config& c) {
        c.Env_use_set_profile_work = true;
        c.Env_setup_save_button_use = false;
        c.Env_user_change_picture = true;
    });
    // The picture the user picks in the file dialog.
    const QString picture = own_face();
    ASSERT_FALSE(picture.isEmpty());
    TNY_dialog_script script;
    script.answer(umk_ok, picture, udk_file_dialog);
    QString more_hint;
    const int buttons_before = func_btn_list().Count();
    // The function-button package, packed again in place of its unpacked list before the
    // close: the list comes back, and the zip goes, only when the package is unpacked again.
    QString package;
    for (const QString& line : button_package_list())
        if (line.startsWith(QLatin1String("FUNC|"))) package = line.mid(5);
    QByteArray button_file;
    {
        QFile dat(package + ".dat");
        ASSERT_TRUE(dat.open(QIODevice::ReadOnly)) << package.toStdString();
        button_file = dat.readAll();
    }
    const auto pack_again = [&] {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(package + ".zip").constData(),
                            ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!z) return false;
        const QByteArray name = QFileInfo(package + ".dat").fileName().toUtf8();
        zip_source_t* src =
            zip_source_buffer(z, button_file.constData(), zip_uint64_t(button_file.size()), 0);
        const bool added = src && zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE) >= 0;
        if (!added && src) zip_source_free(src);
        return zip_close(z) == 0 && added && QFile::remove(package + ".dat");
    };
    // The pointer comes to the top of the list from below, so the function bar shows.
    QTest::mouseMove(buddy(), QPoint(20, buddy()->height() / 2));
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    bool done = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* f) {
        const auto line = [](TOnEdit* e) -> QWidget* {
            if (QLineEdit* l = e->NativeEdit()) {
                l->setFocus();
                l->end(false);
                return l;
            }
            return e;
        };
        press(f->BTN_hotkey);
        press(f->RB_hotkey_chat);
        QTest::keyClicks(line(f->ED_hotkey_subject), "Thanks");
        f->ED_hotkey_contents->setFocus();
        QTest::keyClicks(f->ED_hotkey_contents, "Thank you very much");
        QTest::keyClick(line(f->ED_hotkey_input), Qt::Key_2, Qt::ControlModifier);
        press(f->BTN_hotkey_save);
        grab_with("settings-hotkey-page", f);
        press(f->BTN_recommend);
        QTest::keyClicks(line(f->ED_recommend_keyword), "meeting");
        f->ED_recommend_contents->setFocus();
        QTest::keyClicks(f->ED_recommend_contents, "I am in a meeting");
        press(f->BTN_recommend_save);
        grab_with("settings-recommend-page", f);
        press(f->BTN_profile);
        f->ED_profile_state->setFocus();
        f->ED_profile_state->selectAll();
        QTest::keyClicks(f->ED_profile_state, "Out <today> & 'back' soon");
        // The picture changes at once: the window has no save button.
        press(f->BTN_chg_self_pic);
        if (run_until([f] { return f->PM_pic->isVisible(); }, 3000))
            choose(f->PM_pic, f->PM_pic_chg);
        grab_with("settings-profile-page", f);
        // The first function button goes to the bar's "more" menu.
        if (!f->BTN_funcbtn->isHidden()) {
            press(f->BTN_funcbtn);
            for (TOnBitBtn* b : f->FC_more_list)
                if (b) {
                    more_hint = b->toolTip();
                    press(b);
                    break;
                }
            grab_with("settings-funcbtn-page", f);
        }
        done = pack_again();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return done && !shown<TFM_setup>(); }, 20000));
    EXPECT_FALSE(QFile::exists(package + ".zip"));
    {
        QFile dat(package + ".dat");
        ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
        EXPECT_EQ(dat.readAll(), button_file);
    }
    TNY_hotkey_list saved;
    saved.Filename = hotkey_file_name();
    ASSERT_TRUE(saved.LoadFile()) << saved.Filename.toStdString();
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.Items(0)->shortcut, QStringLiteral("Ctrl+2"));
    EXPECT_EQ(hotkey_phrase_text(*saved.Items(0)), QStringLiteral("Thank you very much"));
    // The server took the answer under a key of its own.
    QString answer_key;
    for (int i = 0; i < recommend_list().Count(); ++i)
        if (recommend_list().Items(i)->keyword == u"meeting")
            answer_key = recommend_list().Items(i)->key;
    EXPECT_TRUE(answer_key.startsWith("ANSWER_")) << qPrintable(answer_key);
    const TNY_contacts_item* own = program_contact_of_id("demo1", false);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->user_aliasname, QStringLiteral("Out today  back soon"));
    // The upload kept the picture as the own cached one.
    QFile kept(folder_tree().picture_cache_dir + "/demo1");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    QFile chosen(picture);
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), chosen.readAll());
    // The function bar's own picture shows it.
    const auto* own_picture = form->findChild<QLabel*>("IMG_self_picture");
    ASSERT_TRUE(own_picture);
    const auto shows_chosen = [own_picture] {
        const QImage shown = own_picture->pixmap().toImage();
        if (shown.isNull()) return false;
        const QRgb c = shown.pixel(shown.width() / 2, shown.height() / 2);
        return std::abs(qRed(c) - 20) < 12 && std::abs(qGreen(c) - 120) < 12 &&
               std::abs(qBlue(c) - 200) < 12;
    };
    EXPECT_TRUE(run_until(shows_chosen, 5000));
    EXPECT_EQ(script.unscripted(), 0);
    // The notification server got the answer, the stripped status text and the work-time
    // choice.
    QStringList seen;
    ASSERT_TRUE(tell_servers("seen 4654,4030,4951", &seen));
    ASSERT_EQ(seen.size(), 3) << seen.join('\n').toStdString();
    // The profile page is saved before the answers.
    EXPECT_TRUE(seen[0].startsWith("seen 4030") && seen[0].contains("Out today  back soon"))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[1].startsWith("seen 4951") &&
                seen[1].contains(R"({"data":{"flag":"N","user_id":"demo1"},)"
                                 R"("type":"working_time_view_opt"})"))
        << seen[1].toStdString();
    EXPECT_TRUE(seen[2].startsWith("seen 4654") &&
                seen[2].contains(R"({"user_id":"demo1","keyword":"meeting",)"
                                 R"("answer_content":"I am in a meeting"})"))
        << seen[2].toStdString();
    ASSERT_TRUE(config()->Env_use_func_user);
    ASSERT_FALSE(more_hint.isEmpty());
    const QStringList hint = more_hint.split('|');
    QFile buttons(user_button_list_file());
    ASSERT_TRUE(buttons.open(QIODevice::ReadOnly)) << user_button_list_file().toStdString();
    EXPECT_TRUE(QString::fromUtf8(buttons.readAll())
                    .split("\r\n")
                    .contains(hint.value(0) + '|' + hint.value(1) + "|MORE"));
    // The bar was made again from the packages at close: each button once, the moved one in
    // the "more" menu.
    EXPECT_EQ(func_btn_list().Count(), buttons_before);
    bool in_more = false;
    for (const QAction* item : form->menus().PM_func_more->actions())
        in_more = in_more || item->data().toString() == hint.value(0) + "|MORE";
    EXPECT_TRUE(in_more) << hint.value(0).toStdString();
    // The next login gets the answer back from the server.
    recommend_list().delete_recommend(answer_key);
    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    EXPECT_TRUE(run_until(
        [&] {
            const TNY_recommend_info* back = recommend_list().find_recommend(answer_key);
            return back && back->contents == u"I am in a meeting";
        },
        10000));
}

// The own picture chosen in the file dialog of the profile page: the dialog lists pictures, and
// the settings window stays open behind it whether the dialog is cancelled or a picture taken.
TEST_F(MainRoadSettings, TheProfilePicturesFileDialogListsPicturesAndLeavesTheSettingsOpen) {
    update_config([](TNY_dadi_config& c) {
        c.Env_setup_save_button_use = true;
        c.Env_user_change_picture = true;
    });
    const QString picture = own_face();
    ASSERT_FALSE(picture.isEmpty());
    TNY_dialog_script script;
    script.pass(udk_file_dialog);
    script.pass(udk_file_dialog);
    // The dialog shown: its filters, then Esc, or the picture's path typed and Enter.
    QStringList filters;
    const auto answer_dialog = [&](bool take) {
        QTimer::singleShot(200, form.get(), [&, take] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            filters = dialog->nameFilters();
            if (!take) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) return;
            name->setFocus();
            QTest::keyClicks(name, picture);
            QTest::keyClick(name, Qt::Key_Return);
        });
    };
    QTest::mouseMove(buddy(), QPoint(20, buddy()->height() / 2));
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    bool cancelled_open = false, taken_open = false, done = false;
    QString shown_file;
    QPointer<TFM_setup> setup;
    // Each step runs from the settings window's own loop and returns to it, which goes on
    // unless the dialog's end ended it too.
    const auto change_picture = [&](bool take) {
        press(setup->BTN_chg_self_pic);
        if (!run_until([&] { return setup && setup->PM_pic->isVisible(); }, 3000)) return;
        answer_dialog(take);
        choose(setup->PM_pic, setup->PM_pic_chg);
    };
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* f) {
        setup = f;
        press(f->BTN_profile);
        change_picture(false);
        QTimer::singleShot(500, form.get(), [&] {
            cancelled_open = setup && setup->isVisible();
            if (!cancelled_open) {
                done = true;
                return;
            }
            change_picture(true);
            QTimer::singleShot(500, form.get(), [&] {
                taken_open = setup && setup->isVisible();
                done = true;
                if (!setup) return;
                shown_file = setup->FC_pic_file;
                QTest::keyClick(setup, Qt::Key_Escape);
            });
        });
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return done && !shown<TFM_setup>(); }, 20000));
    EXPECT_TRUE(cancelled_open);
    EXPECT_TRUE(taken_open);
    EXPECT_TRUE(filters.join(' ').contains("*.png")) << filters.join('|').toStdString();
    EXPECT_EQ(shown_file, picture) << qPrintable(shown_file);
}

TEST_F(MainRoadSettings, AFontSwatchClickPicksTheColourThatTheSaveKeeps) {
    const QString chat_before = config()->Env_chat_font_color;
    const QString msg_before = config()->Env_msg_font_color;
    struct TBack {
        QString chat, msg;
        ~TBack() {
            update_config([this](TNY_dadi_config& c) {
                c.Env_chat_font_color = chat;
                c.Env_msg_font_color = msg;
            });
        }
    } back{chat_before, msg_before};
    update_config([](TNY_dadi_config& c) { c.Env_setup_save_button_use = false; });
    const auto& palette = TNY_capture_swatches::palette();
    QTest::mouseMove(buddy(), QPoint(20, buddy()->height() / 2));
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    // Each step waits for the one before; the picker runs a loop of its own.
    struct TStep {
        TOnGraphicButton* TFM_setup::*page;
        TShape* TFM_setup::*swatch;
        int colour;
    };
    const TStep steps[] = {{&TFM_setup::BTN_chat, &TFM_setup::SP_chat_fontcolor, 2},
                           {&TFM_setup::BTN_msg, &TFM_setup::SP_msg_fontcolor, 7}};
    QStringList painted;
    bool done = false;
    std::function<void(int)> step = [&](int i) {
        auto* f = shown<TFM_setup>();
        if (!f) return;
        if (i == int(std::size(steps))) {
            done = true;
            QTest::keyClick(f, Qt::Key_Escape);
            return;
        }
        TOnGraphicButton* page = f->*steps[i].page;
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(6, page->height() / 2), apart());
        TShape* swatch = f->*steps[i].swatch;
        // Only the left button opens the picker.
        QTest::mouseClick(swatch, Qt::RightButton, {}, swatch->rect().center(), apart());
        QTest::qWait(200);
        if (current_view_kinds_form()) return;
        QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center(), apart());
        QTimer::singleShot(400, form.get(), [&, i, swatch] {
            TFM_view_kinds* picker = current_view_kinds_form();
            if (!picker || !picker->VIEW_color->isVisible()) {
                // No picker: the settings window closes and the test fails, without waiting.
                if (auto* f = shown<TFM_setup>()) f->close();
                return;
            }
            grab_with(QStringLiteral("settings-swatch-picker-%1").arg(i), picker);
            const TRect r = picker->VIEW_color->items().at(size_t(steps[i].colour)).rect;
            QTest::mouseClick(picker->VIEW_color, Qt::LeftButton, {},
                              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            QTimer::singleShot(300, form.get(), [&, i, swatch] {
                painted << color_to_text(swatch->Brush().Color);
                if (i == 1) grab_with("settings-msg-swatch", shown<TFM_setup>());
                step(i + 1);
            });
        });
    };
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup*) { step(0); });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return done && !shown<TFM_setup>(); }, 20000));
    ASSERT_EQ(painted.size(), 2);
    EXPECT_EQ(painted[0], color_to_text(palette[2]));
    EXPECT_EQ(painted[1], color_to_text(palette[7]));
    // The save at close keeps both colours.
    EXPECT_EQ(text_to_color(config()->Env_chat_font_color), palette[2]);
    EXPECT_EQ(text_to_color(config()->Env_msg_font_color), palette[7]);
    // Both pickers went with their click.
    EXPECT_EQ(view_kinds_picker_count(), 0);
    EXPECT_FALSE(picker_open_flag());
}

// With the drawn skin beside the program: its emoticon set.
class MainRoadSettingsSkin : public MainRoadSettings {
protected:
    void before_start() override {
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
    }
};

// The function bar's own buttons show the frame of their state: the one under the pointer its
// hover frame, the others their normal one.
TEST_F(MainRoadSettingsSkin, TheFunctionBarsButtonUnderThePointerShowsItsHoverFrame) {
    auto* setup = function_bar_button<TOnGraphicButton>("BTN_func_setup");
    auto* help = function_bar_button<TOnGraphicButton>("BTN_func_help");
    ASSERT_TRUE(setup && help);
    QTest::mouseMove(setup, setup->rect().center());
    ASSERT_TRUE(run_until([&] { return setup->Hovered(); }, 2000));
    (void)setup->grab();
    (void)help->grab();
    EXPECT_EQ(setup->ShownFrame(), 1);
    EXPECT_EQ(help->ShownFrame(), 0);
}

TEST_F(MainRoadSettingsSkin, AHotKeyPhrasesEmoticonShowsAsItsPictureAndStaysAKeyAfterAChange) {
    struct TRemove {
        ~TRemove() { QFile::remove(hotkey_file_name()); }
    } remove;
    const TNY_emoticon_data* emoticon = nullptr;
    for (int i = 0; i < 1000 && !emoticon; ++i) emoticon = eml_emoticons().find_data(i);
    ASSERT_TRUE(emoticon && !emoticon->key.isEmpty()) << "the shipped emoticon set is loaded";
    const QString phrase = "Hi /" + emoticon->key + "/ there";
    update_config([](TNY_dadi_config& c) { c.Env_setup_save_button_use = false; });
    QTest::mouseMove(buddy(), QPoint(20, buddy()->height() / 2));
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    QString shown_text;
    bool done = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* f) {
        press(f->BTN_hotkey);
        press(f->RB_hotkey_chat);
        if (QLineEdit* l = f->ED_hotkey_subject->NativeEdit()) {
            l->setFocus();
            QTest::keyClicks(l, "Wave");
        }
        f->ED_hotkey_contents->setFocus();
        QTest::keyClicks(f->ED_hotkey_contents, phrase);
        if (QLineEdit* l = f->ED_hotkey_input->NativeEdit()) {
            l->setFocus();
            QTest::keyClick(l, Qt::Key_4, Qt::ControlModifier);
        }
        press(f->BTN_hotkey_save);
        // The row picked again: the key is a picture in the editor.
        QWidget* rows = setup_parts::list_viewport(f->LV_hotkey);
        QTest::mouseClick(rows, Qt::LeftButton, {},
                          setup_parts::list_row_rect(f->LV_hotkey, 0).center(), apart());
        shown_text = f->ED_hotkey_contents->toPlainText();
        grab_with("settings-hotkey-emoticon", f);
        press(f->BTN_hotkey_edit);
        done = true;
        QTest::keyClick(f, Qt::Key_Escape);
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return done && !shown<TFM_setup>(); }, 20000));
    EXPECT_EQ(shown_text, QString("Hi ") + QChar::ObjectReplacementCharacter + " there");
    TNY_hotkey_list saved;
    saved.Filename = hotkey_file_name();
    ASSERT_TRUE(saved.LoadFile());
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(hotkey_phrase_text(*saved.Items(0)), phrase);
}

}  // namespace

// The stored chat font ("맑은 고딕") is not on this machine: the settings' chat page shows the
// family the chat is drawn in, where its box was empty, and closing the page keeps the stored
// name.
TEST_F(MainRoadMenus, TheChatPageShowsTheFontTheChatIsDrawnIn) {
    const QString stored = config()->Env_chat_font_name;
    ASSERT_FALSE(QFontDatabase::families().contains(stored)) << qPrintable(stored);
    QMenu* menu = open_setup_menu();
    ASSERT_TRUE(menu);
    bool seen = false;
    QString family;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* f) {
        seen = true;
        QTest::mouseClick(f->BTN_chat, Qt::LeftButton);
        family = f->CB_chat_fontname->Text();
        grab_with("main-settings-chat-font", f);
        f->close();
    });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return seen && !shown<TFM_setup>(); }, 10000));
    EXPECT_EQ(family, QFontInfo(QFont(stored)).family());
    EXPECT_EQ(config()->Env_chat_font_name, stored);
}
