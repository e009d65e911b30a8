// The menus of the program as a whole in the assembled client: the main menu behind the
// caption's menu button, the function bar's overflow menu with its fixed items by the settings,
// the investment page and the message box they open, chosen by the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/chat_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_menus.h"
#include "main_window/main_skin.h"
#include "main_window/main_web_pages.h"
#include "msgbox/inout_box.h"
#include "settings_ui/setup_form.h"
#include "trees/person_trees.h"
#include "views/chat_tab.h"

namespace {

class MainMenusRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The skin beside the program: the caption pictures give the caption its height.
        ASSERT_TRUE(QFileInfo(root + "skin").isSymLink() ||
                    QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        set_web_page_opener({[this](const QString& url, const QString& options, const QString&,
                                    int kind, bool browser) {
            opened << QStringLiteral("%1 %2 %3").arg(url).arg(kind).arg(browser);
            (void)options;
        }});
    }
    void TearDown() override {
        set_web_page_opener({});
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // The overflow menu beside the function bar's "..." button. The settings load keeps that
    // button hidden in this build, so the menu is opened as the button's click opens it.
    QMenu* open_more_menu() {
        auto* more = form->findChild<QWidget*>("BTN_func_more");
        if (!more) return nullptr;
        form->menus().PL_popup_func_more(more);
        QMenu* menu = form->menus().PM_func_more;
        return run_until([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }
    static void choose(QMenu* menu, QAction* item) {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    // The message box window that shows (null for none).
    static TFM_inout_box* box() {
        TFM_inout_box* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TFM_inout_box*>(top); b && b->isVisible()) found = b;
        return found;
    }
    // Closed once it has read its first page (a reading box refuses to close).
    bool close_box() {
        return run_until(
            [] {
                if (TFM_inout_box* b = box()) b->close();
                return box() == nullptr;
            },
            10000);
    }
    // The caption's menu button clicked; the main menu once it shows (null without a button).
    QMenu* open_main_menu() {
        TOnSchemeForm* frame = form->Skin_form;
        for (int i = 0; frame && i < frame->BtnsCount(); ++i) {
            const TRect r = frame->Button(i).R;
            if (frame->Button(i).kind != 6) continue;
            // Clicked where a person clicks: on whatever the window shows at that point.
            const QPoint at =
                frame->mapTo(form.get(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            QWidget* under = form->childAt(at);
            if (!under) return nullptr;
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(form.get(), at), apart());
            QMenu* menu = form->menus().PM_main_menu;
            return run_until([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
        }
        return nullptr;
    }
    // The names of the items a person can choose.
    static QStringList offered(QMenu* menu) {
        QStringList out;
        for (const QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible() && item->isEnabled())
                out << item->objectName();
        return out;
    }
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // The post-it program beside the client: it writes down what it is asked into the file.
    bool make_postit_program(const QString& asked) {
        QFile script(root + "post_it/Tandrel_postit");
        if (!QDir().mkpath(root + "post_it") || !script.open(QIODevice::WriteOnly)) return false;
        script.write(("#!/bin/sh\necho \"$@\" >> '" + asked + "'\n").toUtf8());
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QStringList opened;
};

TEST_F(MainMenusRoad, TheCaptionsMenuButtonOpensTheMainMenuOfTheLoginCardAgainAfterALogout) {
    ASSERT_TRUE(start_client(company_rules()));
    TNY_main_menus& menus = form->menus();
    QMenu* menu = open_main_menu();
    ASSERT_TRUE(menu) << "no menu button on the login card's caption";
    // Under the button, below the caption buttons.
    EXPECT_GE(menu->pos().y(), form->Skin_form->mapToGlobal(QPoint(0, 0)).y() + 16);
    EXPECT_EQ(offered(menu), QStringList({"PM_main_setup", "PM_main_close"}));
    EXPECT_TRUE(menus.PM_main_new_chat->isVisible());
    // The version item carries the program's version and is never shown.
    EXPECT_EQ(menus.PM_main_prg_info->text(), "Program information 48");
    EXPECT_EQ(form->LB_version->text(), "Version 48");
    EXPECT_FALSE(menus.PM_main_prg_info->isVisible());
    grab_with("main-menu-login", menu);
    // Its settings item opens the settings window (modal: looked at and closed inside).
    bool seen = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        seen = true;
        setup->close();
    });
    choose(menu, menus.PM_main_setup);
    ASSERT_TRUE(run_until([&] { return seen && !shown<TFM_setup>(); }, 10000));
    // The logged-in card's caption has no menu button; back on the login card it is there.
    ASSERT_TRUE(log_in());
    EXPECT_EQ(open_main_menu(), nullptr);
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    choose(tray, menus.PM_tray_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    menu = open_main_menu();
    ASSERT_TRUE(menu) << "the menu button did not come back with the login card";
    EXPECT_EQ(offered(menu), QStringList({"PM_main_setup", "PM_main_close"}));
    menu->close();
}

// Logged in elsewhere: the notice with the other address comes with no menu left open over it,
// and the client goes back to its login card.
TEST_F(MainMenusRoad, ALoginElsewhereClosesTheOpenMenuBeforeItsNoticeShows) {
    control = true;
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    bool menu_at_notice = true;
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_message_box, [&](const TNY_dialog_question&) {
        menu_at_notice = tray->isVisible();
        return true;
    });
    // The addresses as XML after the packet's fixed slots.
    const QByteArray body = QByteArray(52, '\0') +
                            "<info><connect_ip>10.0.0.1</connect_ip><connect_peerip>10.1.2.3"
                            "</connect_peerip><connect_mac></connect_mac></info>";
    ASSERT_TRUE(tell_servers("pushhex demo1 3099 " + body.toHex()));
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 10000));
    EXPECT_FALSE(menu_at_notice);
    EXPECT_TRUE(script.asked().front().texts.values().contains("IP : 10.1.2.3"));
    EXPECT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
}

TEST_F(MainMenusRoad, TheOverflowMenuShowsItsItemsBySettingsAndOpensTheirPages) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_BOX_1"));
    rules.append(rule("FUNC_USER_41"));
    rules.append(rule("FUNC_KM_24", "https://invest.example/(%USER_ID%)/(%LANG%)"));
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    TNY_main_menus& menus = form->menus();
    QMenu* menu = open_more_menu();
    ASSERT_TRUE(menu);
    const struct {
        QAction* item;
        bool shown;
    } cases[] = {{menus.PM_inout_box, true},  {menus.PM_postit, true},
                 {menus.PM_investment, true}, {menus.PM_passchange, false},
                 {menus.PM_archive, false},   {menus.PM_dialpad, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.item->isVisible(), c.shown) << qPrintable(c.item->objectName());
    grab_with("main-func-more-menu", menu);
    // The investment page: the user's id and language filled in, the internal window.
    choose(menu, menus.PM_investment);
    ASSERT_TRUE(run_until([&] { return !opened.isEmpty(); }, 3000));
    EXPECT_EQ(opened.front().toStdString(), "https://invest.example/demo1/english 4 0");
    // The message box on the box of what the user looks at: the received memos from the
    // buddy list, the chats from the chat tab.
    menu = open_more_menu();
    ASSERT_TRUE(menu);
    choose(menu, menus.PM_inout_box);
    ASSERT_TRUE(run_until([&] { return box() != nullptr; }, 10000));
    EXPECT_EQ(box()->FC_inout_kind, uibk_recv_msg);
    ASSERT_TRUE(close_box());
    TNY_main_layout& m = form->main_layout();
    // From elsewhere: a move to where the pointer already is brings no event.
    QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
    QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
    QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
    ASSERT_TRUE(bar && run_until([bar] { return bar->isVisible(); }, 3000));
    TOnGraphicButton* chat_tab = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
                if (b->toolTip() == dictionary_text(800010)) chat_tab = b;
            return chat_tab != nullptr;
        },
        10000));
    QTest::mouseClick(chat_tab, Qt::LeftButton, {}, chat_tab->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }, 5000));
    menu = open_more_menu();
    ASSERT_TRUE(menu);
    choose(menu, menus.PM_inout_box);
    ASSERT_TRUE(run_until([&] { return box() != nullptr; }, 10000));
    EXPECT_EQ(box()->FC_inout_kind, uibk_chat);
}

TEST_F(MainMenusRoad, TheOverflowMenuTakesTheUsersAndTheBarsButtonsOnceEach) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([] { return func_btn_list().Count() > 1; }, 10000));
    const QString code = func_btn_list().get_btn_info(0)->Fbtn_code;
    const QString other = func_btn_list().get_btn_info(1)->Fbtn_code;
    TNY_main_menus& menus = form->menus();
    const auto hints = [&] {
        QStringList out;
        for (const QAction* item : menus.PM_func_more->actions())
            if (!item->data().toString().isEmpty()) out << item->data().toString();
        return out;
    };
    const QStringList saved = user_button_list();
    // The user's buttons placed there, whose code the server lists; twice gives no duplicate.
    user_button_list() = {code + "|Mine|MORE", "NO_SUCH|Gone|MORE", other + "|Bar|LEFT"};
    menus.PL_make_func_more();
    menus.PL_make_func_more();
    EXPECT_EQ(hints(), QStringList({code + "|MORE"}));
    // The bar's overflow: a key once; removing a key not listed changes nothing.
    menus.PL_add_func_more(other, "Wide", true);
    menus.PL_add_func_more(other, "Wide", true);
    menus.PL_add_func_more(other, "Other", false);
    EXPECT_EQ(hints(), QStringList({code + "|MORE", other + "|Wide|MORE2"}));
    menus.PL_add_func_more(other, "Wide", false);
    EXPECT_EQ(hints(), QStringList({code + "|MORE"}));
    user_button_list() = saved;
}

TEST_F(MainMenusRoad,
       ALogoutEmptiesTheFindBoxAndTheUsersBarShowsTheOfflineTrayAndTheNextLoginShowsAll) {
    ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
    ASSERT_TRUE(log_in());
    form->resize(1000, 700);
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* buddy = m.TR_user_buddy;
    const auto people = [buddy] {
        QStringList names;
        for (TOnTreeNode* n = buddy->Items.GetFirstNode(); n; n = n->GetNext())
            if (n->Level() > 0) names << n->Text;
        return names;
    };
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    ASSERT_TRUE(start_button_ran());
    ASSERT_TRUE(m.FC_tab_right_visible);
    // Cleo joins the selected-users bar by a click on her row.
    TOnTreeNode* team = row(buddy, "My team");
    QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, row(buddy, "Cleo Demo")), apart());
    TOnTreeviewWidget* bar = m.TR_selected_users;
    ASSERT_TRUE(run_until([&] { return bar->Items.Count() == 1; }, 3000));
    // A find in force.
    auto* box = m.FC_find_edit->findChild<QLineEdit*>();
    box->setFocus();
    QTest::keyClicks(box, "Ben");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !people().contains("Cleo Demo"); }, 3000));
    // The tray shows the online picture while logged in, the offline one after the logout.
    const auto tray_shows = [&](TNY_skin_slot slot) {
        const QImage want = QIcon(skin_slot(slot)).pixmap(16, 16).toImage();
        return !want.isNull() && form->TRAY_velmor->icon().pixmap(16, 16).toImage() == want;
    };
    EXPECT_TRUE(tray_shows(TNY_skin_slot::tray_icon));
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    choose(tray, form->menus().PM_tray_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    EXPECT_TRUE(tray_shows(TNY_skin_slot::tray_offline_icon));
    EXPECT_TRUE(box->text().isEmpty()) << qPrintable(box->text());
    EXPECT_EQ(bar->Items.Count(), 0);
    EXPECT_EQ(form->person_trees().selected_users.user_ids(), "");
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_users);
    ASSERT_TRUE(log_in());
    form->resize(1000, 700);
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    team = row(buddy, "My team");
    QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, team), apart());
    EXPECT_TRUE(run_until([&] { return people().contains("Cleo Demo"); }, 5000))
        << qPrintable(people().join(','));
    EXPECT_TRUE(box->text().isEmpty());
    grab("main-second-login-after-find");
}

// With the settings' automatic start on, the post-it program starts once the main screen is up,
// given the user's enciphered id (the logout test below logs in with it off: nothing starts).
TEST_F(MainMenusRoad, TheLoginStartsThePostitProgramWhenTheSettingsSaySo) {
    const QString asked = dir.path() + "/postit_asked";
    ASSERT_TRUE(make_postit_program(asked));
    ASSERT_TRUE(start_client(company_rules(), "[postit]\nuse_auto_run_postit=1\n"));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until(
        [&] {
            QFile f(asked);
            return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("ENC(");
        },
        10000));
}

TEST_F(MainMenusRoad, ALogoutAsksARunningPostitProgramToQuitAndLeavesItAloneWhenNoneRuns) {
    const QString asked = dir.path() + "/postit_asked";
    ASSERT_TRUE(make_postit_program(asked));
    ASSERT_TRUE(start_client(company_rules()));
    const auto log_out = [&] {
        QMenu* tray = form->TRAY_velmor->contextMenu();
        tray->popup(form->mapToGlobal(QPoint(40, 40)));
        if (!run_until([tray] { return tray->isVisible(); }, 3000)) return false;
        choose(tray, form->menus().PM_tray_logout);
        return run_until([&] { return form->visible_card() == mc_login; }, 10000);
    };
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(log_out());
    run_until([] { return false; }, 500);
    EXPECT_FALSE(QFile::exists(asked)) << "asked to quit while it did not run";
    // A post-it program runs (a program of that name elsewhere): the logout asks it to quit.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/running"));
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.path() + "/running/Tandrel_postit"));
    QProcess running;
    running.start(dir.path() + "/running/Tandrel_postit", {"30"});
    ASSERT_TRUE(running.waitForStarted(5000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(log_out());
    EXPECT_TRUE(run_until(
        [&] {
            QFile f(asked);
            return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "MEMOQUIT";
        },
        5000));
    running.kill();
    running.waitForFinished(3000);
}

// The settings' logout time ends the session at that minute, as the main menu's Logout does.
TEST_F(MainMenusRoad, TheSettingsLogoutTimeEndsTheSessionOnTheLoginCard) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    // The minute of the server's clock, not one about to end.
    TNY_date_fields now = decode_date_time(utc_to_local(server_utc_now()));
    if (now.second >= 50) {
        run_until([] { return false; }, (61 - now.second) * 1000);
        now = decode_date_time(utc_to_local(server_utc_now()));
    }
    const QString minute = QStringLiteral("%1:%2")
                               .arg(now.hour, 2, 10, QLatin1Char('0'))
                               .arg(now.minute, 2, 10, QLatin1Char('0'));
    update_config([&](TNY_dadi_config& c) {
        c.Env_auto_logout_yes = true;
        c.Env_auto_logout_time = minute;
    });
    EXPECT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 8000))
        << "still logged in at " << qPrintable(minute);
}

TEST_F(MainMenusRoad, TheChatPanesTranscriptPaintsPersonsOfTheSetSizeOnlyWhenTheListsShowPictures) {
    for (const bool pictures : {true, false}) {
        SCOPED_TRACE(pictures ? "pictures" : "no pictures");
        ASSERT_TRUE(start_client(company_rules(), QByteArray("[program]\nview_use_pic=") +
                                                      (pictures ? "1" : "0") +
                                                      "\n[chat]\nchat_view_person_size=30\n"));
        ASSERT_TRUE(log_in());
        TOnChatView* chat = main_chat_tab()->VIEW_chat;
        ASSERT_EQ(config()->Env_view_use_pic, pictures);
        EXPECT_EQ(chat->NoDrawPerson, !pictures);
        EXPECT_EQ(chat->person_width(), pictures ? config()->get_scale_factor(30) : 14);
        EXPECT_EQ(chat->person_height(), pictures ? config()->get_scale_factor(30) : 20);
        TearDown();
        SetUp();
    }
}

TEST_F(MainMenusRoad, TheMessageBoxFunctionButtonOpensTheBoxOfWhatTheUserLooksAt) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    // The organisation's bar carries a message box button.
    auto* inout = new TNY_dadi_btn_object(utfk_func);
    inout->Fbtn_code = "TEST_INOUT";
    inout->Fcaption = "Box";
    inout->Furl_opt = "PROGRAM_INOUT_BOX=Y";
    func_btn_list().Push(inout);
    PL_make_func_buttons(*form);
    const auto click_bar = [&](const char* code) {
        TOnGraphicButton* b = func_button(code);
        if (b) QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center(), apart());
        return b != nullptr;
    };
    // From the buddy list the received memos, from the chat tab the chats.
    ASSERT_TRUE(click_bar("TEST_INOUT"));
    ASSERT_TRUE(run_until([&] { return box() != nullptr; }, 10000));
    EXPECT_EQ(box()->FC_inout_kind, uibk_recv_msg);
    ASSERT_TRUE(close_box());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(click_bar("DEMO_CHAT"));
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }, 5000));
    ASSERT_TRUE(click_bar("TEST_INOUT"));
    ASSERT_TRUE(run_until([&] { return box() != nullptr; }, 10000));
    EXPECT_EQ(box()->FC_inout_kind, uibk_chat);
}

}  // namespace
