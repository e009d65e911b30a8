// The function bar's overflow menu in the assembled client: its fixed items by the settings,
// the investment page and the message box they open, chosen by the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

#include "app/main_web_pages.h"
#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "layout/main_layout.h"
#include "main/main_menus.h"
#include "msgbox/inout_box.h"

namespace {

class MainMenusRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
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
    QStringList opened;
};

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
    const auto box = [] {
        TFM_inout_box* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TFM_inout_box*>(top); b && b->isVisible()) found = b;
        return found;
    };
    menu = open_more_menu();
    ASSERT_TRUE(menu);
    choose(menu, menus.PM_inout_box);
    ASSERT_TRUE(run_until([&] { return box() != nullptr; }, 10000));
    EXPECT_EQ(box()->FC_inout_kind, uibk_recv_msg);
    // Closed once it has read its first page (a reading box refuses to close).
    ASSERT_TRUE(run_until(
        [&] {
            if (TFM_inout_box* b = box()) b->close();
            return box() == nullptr;
        },
        10000));
    TNY_main_layout& m = form->main_layout();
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

}  // namespace
