// The list tabs: every tab opened by its entry routine, with its kind fields, current tree,
// title and prompt texts and right-hand card; the web tab and the right-hand pane; the
// address book while it loads; the notice tab's first view; repaint requests.
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "layout_fixture.h"

static_assert(utstk_buddy == 0 && utstk_chat == 1 && utstk_org_contacts == 2 && utstk_org4 == 6 &&
              utstk_search == 7 && utstk_web == 9 && utstk_msg == 10 && utstk_alram == 11 &&
              utstk_no_service == 15 && utstk_phone == 16 && utstk_alert == 17);

class ListTabsTest : public LayoutTest {
protected:
    TNY_main_layout& make_with_tabs() {
        update_config([](TNY_dadi_config& c) {
            c.Env_permit_member = true;
            c.FC_org_tab_list.clear();
            add_tab(c.FC_org_tab_list, "Contacts", "contacts");
            add_tab(c.FC_org_tab_list, "Company", "org");
            add_tab(c.FC_org_tab_list, "Search", "search");
            add_chat_tab_list(c);
            add_msg_tab_list(c);
        });
        TNY_main_layout& m = make();
        m.title_tabs().PL_make_title_tab_org_buttons();
        m.title_tabs().PL_make_title_tab_chat_buttons();
        m.title_tabs().PL_make_title_tab_msg_buttons();
        m.after_login();
        // The organisation selection of the trees opens the organisation tab.
        m.calls.click_btn_org_select = [this, &m](const QString& code, int tag) {
            calls << QStringLiteral("click_btn_org_select:%1:%2").arg(code).arg(tag);
            m.tabs().PL_change_visible_card_tab_panel(utstk_org1);
        };
        return m;
    }
};

TEST_F(ListTabsTest, EveryTabByItsEntryRoutine) {
    TNY_main_layout& m = make_with_tabs();
    TNY_list_tabs& t = m.tabs();
    struct Case {
        const char* name;
        std::function<void()> open;
        TNY_dadi_screen_tab_kind kind;
        int title;  // -1: not checked
        TOnTreeviewWidget* tree;
        QWidget* right;
        TNY_find_edit* edit;
        QString prompt;
        const char* call;  // a call the tab's first view makes
    };
    const Case cases[] = {
        {"contacts", [&] { t.PL_change_visible_card_tab_panel(utstk_org_contacts); },
         utstk_org_contacts, 800009, m.TR_user_buddy, m.CARD_tab_right_users, m.FC_find_edit,
         TNY_title_find_bars::buddy_prompt(), nullptr},
        {"org",
         [&] {
             m.title_tabs().FC_current_org_tab_btn = m.title_tabs().FC_tit_tab_btns[1];
             t.PL_click_btn_top_org();
         },
         utstk_org1, 800009, m.TR_org1_buddy, m.CARD_tab_right_users, m.FC_find_edit,
         TNY_title_find_bars::buddy_prompt(), "click_btn_org_select:org:1"},
        {"search",
         [&] { t.PL_click_org_tab_search(); },
         utstk_search,
         800009,
         m.TR_user_search,
         m.CARD_tab_right_users,
         nullptr,
         {},
         nullptr},
        {"phone", [&] { t.PL_click_btn_top_phone(); }, utstk_phone, 99109, m.TR_phone_list,
         m.CARD_tab_right_phone, m.FC_find_edit_phone, dictionary_text(8000431), "read_call_list"},
        {"alert", [&] { t.PL_click_btn_top_alert(); }, utstk_alert, 8000623, m.TR_link_list,
         m.CARD_tab_right_alert, m.FC_find_edit_link, dictionary_text(8000877), "read_link_list"},
        {"chat", [&] { t.PL_click_btn_top_chat(); }, utstk_chat, 800010, m.TR_chat_list,
         m.CARD_tab_right_chat, m.FC_find_edit_chat, dictionary_text(99936),
         "view_chat_collect_find::TR_chat_list"},
        {"inout", [&] { t.PL_click_btn_top_inout(); }, utstk_msg, 800011, m.TR_recv_msg_list,
         m.CARD_tab_right_msg, m.FC_find_edit_msg, dictionary_text(8000633),
         "view_msg_find:msg_recv::0"},
        {"notice",
         [&] { t.PL_click_btn_top_notice(); },
         utstk_notice,
         -1,
         m.TR_recv_msg_list,
         m.CARD_tab_right_msg,
         nullptr,
         {},
         "noti_click:noti_part"},
        {"alram",
         [&] { t.PL_click_btn_top_alram_box(); },
         utstk_alram,
         -1,
         m.TR_recv_msg_list,
         m.CARD_tab_right_msg,
         nullptr,
         {},
         "inout_click:recv_link"},
        {"addr",
         [&] { t.PL_click_btn_top_addr(); },
         utstk_addr,
         21326,
         m.TR_user_addr,
         m.CARD_tab_right_addr,
         nullptr,
         {},
         "show_addr_list"},
        {"no_service",
         [&] { t.PL_change_visible_card_tab_panel(utstk_no_service); },
         utstk_no_service,
         -1,
         nullptr,
         m.CARD_tab_right_no_serivce,
         nullptr,
         {},
         nullptr},
    };
    TNY_dadi_screen_tab_kind before = m.FC_select_current_kind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.open();
        settle();
        grab((std::string("layout_tab_") + c.name).c_str());
        EXPECT_EQ(m.FC_selected_screen_tab_kind, c.kind);
        EXPECT_EQ(m.FC_select_current_kind, c.kind);
        EXPECT_EQ(m.FC_select_prev_kind, before);
        before = c.kind;
        if (c.title >= 0) EXPECT_EQ(m.LA_title->text(), dictionary_text(c.title));
        EXPECT_EQ(m.FC_current_treeview, c.tree);
        EXPECT_EQ(m.PA_tab_right->currentWidget(), c.right);
        if (c.edit) EXPECT_EQ(c.edit->EmptyText(), c.prompt);
        if (c.call) EXPECT_TRUE(calls.contains(c.call)) << calls.join(" ").toStdString();
        // The memo, notice, alarm and address tabs show views of their own over the card.
        const bool own_view = c.kind == utstk_msg || c.kind == utstk_notice ||
                              c.kind == utstk_alram || c.kind == utstk_addr;
        if (c.tree && !own_view) {
            EXPECT_EQ(m.FC_current_tab_kind_ctrl, c.tree);
            EXPECT_TRUE(c.tree->isVisibleTo(window));
        }
    }
    EXPECT_EQ(m.LA_title->text(), QString());
    // Without a current tree a repaint request does nothing.
    t.PL_refresh_current_treeview("test");
    EXPECT_EQ(t.refresh_count, 0);
}

TEST_F(ListTabsTest, SearchKeepsTheCardAndTurnsTheBorderOn) {
    TNY_main_layout& m = make_with_tabs();
    m.tabs().PL_change_visible_card_tab_panel(utstk_org_contacts);
    EXPECT_FALSE(m.PA_buddy_title->BottomBorder());
    m.tabs().PL_click_org_tab_search();
    EXPECT_EQ(m.active_card(), m.CARD_tab_buddy);
    EXPECT_TRUE(m.PA_buddy_title->BottomBorder());
    EXPECT_TRUE(m.SCR_user_search_tree_vert->isVisibleTo(window));
    EXPECT_FALSE(m.SCR_user_buddy_tree_vert->isVisibleTo(window));
    // The filters' entries show whole, the type's label after the company's combo, also in the
    // larger font the window's looks give the combos after the strip was made.
    TNY_title_find_bars& bars = m.bars();
    for (QComboBox* cb : {bars.CB_search_company, bars.CB_search_type}) {
        QFont f = cb->font();
        f.setPointSize(f.pointSize() + 3);
        cb->setFont(f);
    }
    m.PA_search_filter->hide();
    m.PA_search_filter->show();
    for (QComboBox* cb : {bars.CB_search_company, bars.CB_search_type}) {
        QStyleOptionComboBox o;
        o.initFrom(cb);
        const int field =
            cb->style()
                ->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, cb)
                .width();
        for (int i = 0; i < cb->count(); ++i)
            EXPECT_GE(field, cb->fontMetrics().horizontalAdvance(cb->itemText(i)) + 4)
                << qPrintable(cb->itemText(i));
    }
    EXPECT_GE(bars.LA_search_type->x(), bars.CB_search_company->geometry().right() + 8);
    // The first company is chosen without a search; a change of either filter searches.
    EXPECT_EQ(bars.CB_search_company->currentIndex(), 0);
    EXPECT_EQ(bars.FC_search_company, dictionary_text(4000019));
    EXPECT_EQ(count("user_search_buddy"), 0);
    m.FC_find_edit->SetText("kim");
    bars.CB_search_type->setCurrentIndex(1);
    bars.CB_search_company->addItem("Branch", "B01");
    bars.CB_search_company->setCurrentIndex(1);
    EXPECT_EQ(calls.filter("user_search_buddy"),
              (QStringList{"user_search_buddy:kim:GROUP", "user_search_buddy:kim:GROUP"}));
    EXPECT_EQ(bars.FC_search_company, "B01");
    EXPECT_EQ(m.finds().FC_find_edit_search_txt, "kim");
    m.tabs().PL_click_org_tab_search();
    EXPECT_EQ(bars.FC_search_company, dictionary_text(4000019));
    EXPECT_EQ(count("user_search_buddy"), 2);
    // The buddy card repaints its tree; the chat card does not.
    m.tabs().PL_refresh_current_treeview("test");
    EXPECT_EQ(m.tabs().refresh_count, 1);
    m.tabs().PL_click_btn_top_chat();
    m.tabs().PL_refresh_current_treeview("test");
    EXPECT_EQ(m.tabs().refresh_count, 1);
}

TEST_F(ListTabsTest, WebTabNeverOpensTheRightPane) {
    update_config([](TNY_dadi_config& c) { c.Env_visible_right_tab = true; });
    TNY_main_layout& m = make_with_tabs();
    m.tabs().PL_change_visible_card_tab_panel(utstk_web);
    EXPECT_TRUE(m.PA_tab_right_part->isHidden());
    EXPECT_EQ(m.FC_select_current_kind, utstk_web);
    m.tabs().PL_click_btn_top_chat();
    EXPECT_FALSE(m.PA_tab_right_part->isHidden());
    EXPECT_TRUE(m.FC_tab_right_visible);
    // The right card follows the list card.
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_chat);
    m.tabs().PL_click_btn_top_phone();
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_phone);
}

TEST_F(ListTabsTest, AddressBookStillLoadingAndNoticeStart) {
    TNY_main_layout& m = make_with_tabs();
    addr_loading = true;
    m.tabs().PL_click_btn_top_addr();
    EXPECT_EQ(notices, QStringList{dictionary_text(900982) + "|5000"});
    EXPECT_EQ(m.FC_select_current_kind, utstk_buddy);
    EXPECT_EQ(count("show_addr_list"), 0);
    // With only the all-notices view the tab starts there.
    update_config([](TNY_dadi_config& c) { c.Env_main_only_use_all_noti = true; });
    m.tabs().PL_click_btn_top_notice();
    EXPECT_TRUE(calls.contains("noti_click:noti_all"));
    m.tabs().FC_current_noti_view_btn = "noti_part";
    m.tabs().PL_click_btn_top_notice();
    EXPECT_TRUE(calls.contains("noti_click:noti_part"));
}
