// The room trees' sort menus, the list views' menu captions and the frame's tab buttons.
#include "layout/list_menus.h"

#include <QMenu>
#include <QRegularExpression>

#include "config/dadi_rules_globals.h"
#include "forms/scheme_form.h"
#include "layout_fixture.h"

class ListMenusTest : public LayoutTest {
protected:
    // The chat tab on the list of code, as the user opens it.
    TNY_main_layout& chat_tab(const char* code) {
        TNY_main_layout& m = make_tabs();
        m.tabs().PL_click_btn_top_chat();
        settle();
        pick_list(m, code);
        return m;
    }
    void pick_list(TNY_main_layout& m, const char* code) {
        for (TOnGraphicButton* b : m.title_tabs().FC_chat_tab_btns)
            if (b->Code == QLatin1String(code)) click(b);
    }
    // Opens the sort menu by its button and picks the item with the mouse.
    void pick_sort(TNY_main_layout& m, QAction* item) {
        click(m.FC_chat_sort_menu);
        auto* menu = static_cast<QMenu*>(item->parent());
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
    }
};

TEST_F(ListMenusTest, SortItemsMarkTheOrderAndReadTheCurrentTree) {
    struct Case {
        const char* code;
        bool read_before;
        const char* expected;
    } cases[] = {{"chat_common", false, "view_chat_collect_find:dev:TR_chat_list"},
                 {"chat_open", false, "view_chat_collect_find:dev:TR_open_chat_list"},
                 {"chat_agile", true, "sort_agile_list:TR_agile_chat_list"},
                 {"chat_agile", false, "view_chat_collect_fetch:TR_agile_chat_list"}};
    TNY_main_layout& m = chat_tab("chat_common");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.read_before ? " read" : " fresh"));
        pick_list(m, c.code);
        TNY_list_menus& menus = m.menus();
        TOnTreeviewWidget* tree = m.FC_current_treeview;
        tree->FFirstReadData = c.read_before;
        QAction* noread = tree == m.TR_chat_list        ? menus.PM_chat_col_noread
                          : tree == m.TR_open_chat_list ? menus.PM_open_chat_col_noread
                                                        : menus.PM_agile_chat_col_noread;
        m.FC_find_edit_chat->SetText("dev");
        calls.clear();
        pick_sort(m, noread);
        EXPECT_TRUE(noread->isChecked());
        EXPECT_FALSE(static_cast<QMenu*>(noread->parent())->actions().value(0)->isChecked());
        EXPECT_EQ(tree->FOrderType, 1);
        EXPECT_EQ(calls.filter(QRegularExpression("^(view_chat|sort_agile)")),
                  QStringList{c.expected});
    }
}

TEST_F(ListMenusTest, SyncingTreeRefusesAndOtherMenusLeaveItAlone) {
    TNY_main_layout& m = chat_tab("chat_common");
    TNY_list_menus& menus = m.menus();
    m.TR_chat_list->FFirstReadData = true;
    m.TR_chat_list->FSyncData = true;
    calls.clear();
    pick_sort(m, menus.PM_chat_col_noread);
    EXPECT_EQ(notices, QStringList{dictionary_text(8000788) + "|3000"});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(m.TR_chat_list->FOrderType, 0);
    // An item of another tree's menu does not order the current tree.
    m.TR_chat_list->FSyncData = false;
    menus.PM_chat_col_orderClick(menus.PM_open_chat_col_noread);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(m.TR_chat_list->FOrderType, 0);
}

TEST_F(ListMenusTest, BuddySortStoresTheOrderAndSortsInPlaceWhileAFindShows) {
    TNY_main_layout& m = make();
    int sorted = 0;
    m.calls.sort_buddy_tree = [&sorted] { ++sorted; };
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    m.bars().PL_make_title_find_bar(true);
    TNY_list_menus& menus = m.menus();
    click(m.FC_buddy_sort_menu);
    ASSERT_TRUE(menus.PM_buddy_opt->isVisible());
    EXPECT_TRUE(menus.PM_buddy_sort_name->isChecked());
    EXPECT_FALSE(menus.PM_buddy_view_all->isVisible());
    EXPECT_EQ(menus.PM_buddy_sort_company->text(), QStringLiteral("회사명 순"));
    calls.clear();
    QTest::mouseClick(menus.PM_buddy_opt, Qt::LeftButton, {},
                      menus.PM_buddy_opt->actionGeometry(menus.PM_buddy_sort_paycl).center());
    settle();
    EXPECT_EQ(config()->Env_display_contacts_sort_type, 1);
    EXPECT_TRUE(settings_text().contains("display_contacts_sort_type=1"));
    EXPECT_EQ(calls.filter("refresh_user_buddy"), QStringList{"refresh_user_buddy:0"});
    // The same order again does nothing; with a find in force the rows are sorted in place.
    calls.clear();
    menus.PM_buddy_sortClick(1);
    EXPECT_TRUE(calls.isEmpty());
    m.finds().FC_find_edit_user_txt = "kim";
    menus.PM_buddy_sortClick(4);
    EXPECT_EQ(sorted, 1);
    EXPECT_TRUE(calls.isEmpty());
    click(m.FC_buddy_sort_menu);
    EXPECT_TRUE(menus.PM_buddy_sort_memo->isChecked());
    EXPECT_FALSE(menus.PM_buddy_sort_paycl->isChecked());
    menus.PM_buddy_opt->hide();
}

TEST_F(ListMenusTest, OrganisationFilterOffersTheTabsWithACodeAndShowsTheChosenOne) {
    TNY_main_layout& m = make();
    set_org_tab_name1("ORG001");
    set_org_tab_name2({});
    set_org_tab_name3("ORG003");
    set_org_tab_opt(1, "Company");
    set_org_tab_opt(3, "Partner");
    int built = 0;
    m.calls.build_org_tree = [&built](int tab, bool) { built = tab; };
    TNY_list_menus& menus = m.menus();
    m.title_tabs().FC_current_org_tab = 1;
    click(m.FC_buddy_org_filter);
    ASSERT_TRUE(menus.PM_new_org_tab->isVisible());
    EXPECT_TRUE(menus.PM_org1->isVisible());
    EXPECT_FALSE(menus.PM_org2->isVisible());
    EXPECT_EQ(menus.PM_org3->text(), "Partner");
    EXPECT_TRUE(menus.PM_org1->isChecked());
    calls.clear();
    QTest::mouseClick(menus.PM_new_org_tab, Qt::LeftButton, {},
                      menus.PM_new_org_tab->actionGeometry(menus.PM_org3).center());
    settle();
    EXPECT_EQ(m.title_tabs().FC_current_org_tab, 3);
    EXPECT_EQ(m.FC_select_current_kind, utstk_org3);
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(calls.contains("clear_search_org_keys"));
    set_org_tab_name1({});
    set_org_tab_name3({});
    set_org_tab_opt(1, {});
    set_org_tab_opt(3, {});
}

TEST_F(ListMenusTest, ViewMenuCaptionsCarryThePictureOfTheirCommand) {
    int inits = 0;
    TNY_main_layout& m = make();
    m.calls.init_view_lists = [&inits] { ++inits; };
    m.after_login();
    TNY_list_menus& menus = m.menus();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(menus.PM_view_chat_list->actions().size(), 8);
    EXPECT_EQ(menus.PM_view_msg->actions().size(), 5);
    EXPECT_EQ(menus.PM_view_smsg->actions().size(), 5);
    const auto item = [](QMenu* menu, const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    };
    const QString open_chat = dictionary_text(500103) + QChar(20) + skin_image("btn_tree_chat.png");
    EXPECT_EQ(item(menus.PM_view_chat_list, "PM_view_chat_list_open_chat")->text(), open_chat);
    EXPECT_EQ(item(menus.PM_view_msg, "PM_view_msg_open_chat")->text(), open_chat);
    EXPECT_EQ(item(menus.PM_view_smsg, "PM_view_smsg_open_chat")->text(), open_chat);
    EXPECT_EQ(item(menus.PM_view_chat_list, "PM_view_chat_list_pin")->text(),
              dictionary_text(8000586));
    EXPECT_EQ(item(menus.PM_view_smsg, "PM_view_smsg_retrieve_msg")->text(),
              dictionary_text(99931) + QChar(20) + skin_image("btn_msg_retrieve.png"));
    QAction* input = item(menus.PM_view_chat_list, "PM_view_chat_list_open_input");
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(input->statusTip(), "CHECK");
    // A second login captions the same items again.
    m.after_login();
    EXPECT_EQ(menus.PM_view_msg->actions().size(), 5);
}

TEST_F(ListMenusTest, FrameDropsTheTabButtonsWithoutTopOrganisationTabs) {
    TNY_main_layout& m = make();
    auto* frame = new TOnSchemeForm(nullptr);
    frame->setParent(window);
    auto* tab = new TOnGraphicButton(window);
    tab->Code = "org";
    auto* plain = new TOnGraphicButton(window);
    for (QWidget* w : {static_cast<QWidget*>(tab), static_cast<QWidget*>(plain)})
        frame->AddControl(w);
    update_config([](TNY_dadi_config& c) { c.Env_main_top_visible_org = true; });
    m.title_tabs().PL_make_title_tab_org_buttons();
    EXPECT_EQ(frame->InControls.size(), 2u);
    update_config([](TNY_dadi_config& c) { c.Env_main_top_visible_org = false; });
    m.title_tabs().PL_make_title_tab_org_buttons();
    ASSERT_EQ(frame->InControls.size(), 1u);
    EXPECT_EQ(frame->InControls.front().data(), plain);
}
