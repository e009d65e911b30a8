// The button bars' layout model: which objects get a bar button, the special buttons, the
// vertical and row layouts, and counts.
#include "config/button_bar_layout.h"

#include "buttons_fixture.h"
#include "config/prog_opt.h"

namespace {

using ButtonBar = ButtonsFixture;

TEST_F(ButtonBar, MakeButtonsChoosesWhatIsShownAndRemembers) {
    settings([](TNY_dadi_config& c) {
        c.Env_use_logout_left_btn = true;
        c.Env_btn_novisible = {"1=Hidden"};
        c.Env_prog_mail_yes = false;
        c.Env_main_func_always = true;
    });
    TNY_btn_bar_panel panel;
    TNY_dadi_btn_list& l = func_btn_list();
    l.FParentPanel = &panel;
    l.FMaxCount = 3;
    load(l, utfk_func, "g_ver_1.dat",
         button_ini("g", {{{"btn_code=addr", "btn_url_exe_opt=PROGRAM_ADDR=Y,SN=ADDR"}},
                          {{"btn_code=pop", "btn_visible=2", "btn_popup_name=P",
                            "btn_popup_url=https://p"}},
                          {{"btn_code=svc", "btn_visible=3", "btn_url_exe_opt=PROGRAM_NOTICE=Y"}},
                          {{"btn_code=hid", "btn_name=Hidden"}},
                          {{"btn_code=mail", "btn_popup_opt=MAIL=Y,PROGRAM_SEARCH=Y",
                            "btn_popup_name=Search", "btn_popup_url=https://s"}},
                          {{"btn_code=late"}}}));
    // Positions: addr 0, pop 1, svc 2, hid 3, mail 4, late 5, logout 6.
    l.make_buttons();
    TNY_remembered_buttons& r = remembered_buttons();
    ASSERT_EQ(l.Fbuttons.size(), 2u);  // addr; from position 3 on only the logout button
    EXPECT_EQ(l.Fbuttons[0]->Object, l.find_button("addr"));
    EXPECT_EQ(l.Fbuttons[0]->Code, "ADDR");
    EXPECT_EQ(l.Fbuttons[0]->Tag, 0);
    EXPECT_EQ(l.Fbuttons[0]->Width, 30);
    EXPECT_EQ(l.Fbuttons[0]->Height, 30);
    EXPECT_EQ(l.Fbuttons[1]->Object, r.logout_btn);
    EXPECT_EQ(l.Fbuttons[1]->Tag, 6);
    EXPECT_EQ(r.addr_btn, l.find_button("addr"));
    EXPECT_EQ(r.notice_btn, l.find_button("svc"));
    EXPECT_EQ(r.mail_btn, l.find_button("mail"));
    EXPECT_EQ(l.Fprogram_search, l.find_button("mail"));
    EXPECT_EQ(l.FpopupMenus,
              (std::vector<TNY_dadi_btn_object*>{l.find_button("pop"), l.find_button("mail")}));
    EXPECT_TRUE(config()->Env_prog_mail_yes);
    // Shown unless the program options hide the left menu (another test may have set them).
    EXPECT_EQ(panel.Visible, !prog_opt().opt_no_visible_left_menu);

    // find_button_tag maps an object's index to the bar button that shows it.
    EXPECT_EQ(l.find_button_tag(r.logout_btn->Fbtn_index), l.Fbuttons[1].get());
    EXPECT_EQ(l.find_button_tag(l.find_button("late")->Fbtn_index), nullptr);
    EXPECT_EQ(l.find_button_tag(-5), nullptr);

    // Freed objects are forgotten by the bar buttons and the remembered buttons.
    l.delete_buttons("TANDREL_PROGRAM");
    EXPECT_EQ(r.logout_btn, nullptr);
    EXPECT_EQ(l.Fbuttons[1]->Object, nullptr);
    l.delete_buttons("g");
    EXPECT_EQ(r.mail_btn, nullptr);
    EXPECT_EQ(l.Fprogram_search, nullptr);
    EXPECT_TRUE(l.FpopupMenus.empty());
    EXPECT_EQ(l.Fbuttons[0]->Object, nullptr);
    load(l, utfk_func, "g_ver_2.dat",
         button_ini("g", {{{"btn_code=addr", "btn_url_exe_opt=PROGRAM_ADDR=Y,SN=ADDR"}},
                          {{"btn_code=mail", "btn_popup_opt=MAIL=Y"}},
                          {{"btn_code=late"}}}));

    // Without a limit every shown object gets a button; without a panel nothing is built.
    l.FMaxCount = 0;
    l.make_buttons();
    EXPECT_EQ(l.Fbuttons.size(), 4u);  // addr, mail, late, logout
    settings([](TNY_dadi_config& c) { c.Env_main_func_always = false; });
    l.make_buttons();
    EXPECT_FALSE(panel.Visible);
    l.FParentPanel = nullptr;
    l.Fbuttons.clear();
    l.make_buttons();
    EXPECT_TRUE(l.Fbuttons.empty());
}

TEST_F(ButtonBar, CountListLocalCountsServiceTabAndPoller) {
    std::vector<QString> polled;
    int started = 0;
    TNY_button_bar_hooks hooks;
    hooks.start_count_poller = [&](const TNY_HTTPActionResult&) { ++started; };
    hooks.add_count_poll = [&](const QString& name, const QString& url, const QString&) {
        polled.push_back(name + "|" + url);
    };
    set_button_bar_hooks(hooks);
    TNY_btn_bar_panel panel;
    TNY_dadi_btn_list& l = count_btn_list();
    l.FUseCount = true;
    l.FParentPanel = &panel;
    load(l, utfk_count, "c_ver_1.dat",
         button_ini("c", {{{"btn_code=a", "btn_name=A", "btn_url_exe=https://a",
                            "btn_url_exe_opt=USE_LOCAL_COUNT=Y"}},
                          {{"btn_code=b", "btn_url_exe_opt=SVC_TAB=TRUE"}}}));
    l.make_buttons();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(polled, std::vector<QString>{"A|https://a"});
    EXPECT_TRUE(remembered_buttons().use_local_count);
    ASSERT_EQ(l.Fbuttons.size(), 1u);
}

TEST_F(ButtonBar, FunctionBarStacksAndCountsWhatFits) {
    settings([](TNY_dadi_config& c) { c.Env_scalefactor = 0.96f; });  // no DPI scaling
    TNY_btn_bar_panel panel;
    panel.Height = 120;
    TNY_dadi_btn_list& l = func_btn_list();
    l.FParentPanel = &panel;
    load(l, utfk_func, "g_ver_1.dat",
         button_ini("g", {{{"btn_code=a", "btn_name=a"}},
                          {{"btn_code=b", "btn_name=b"}},
                          {{"btn_code=c", "btn_name=c"}}}));
    l.make_buttons();
    ASSERT_EQ(l.Fbuttons.size(), 3u);
    l.reposition_buttons();
    std::vector<int> tops;
    for (const auto& b : l.Fbuttons) tops.push_back(b->Top);
    EXPECT_EQ(tops, (std::vector<int>{0, 54, 108}));  // 50 high, 4 apart
    EXPECT_EQ(l.FVisibleCount, 2);
    EXPECT_EQ(panel.Width, 50);
    EXPECT_EQ(l.FShowWidth, 50);

    // In 120 less 10 of room: a (0..50) leaves room for one more, b (50..100) does not.
    std::vector<std::pair<QString, bool>> more;
    TNY_button_bar_hooks hooks;
    hooks.add_func_more = [&](TNY_dadi_btn_object* b, bool add) {
        more.emplace_back(b->Fbtn_code, add);
    };
    set_button_bar_hooks(hooks);
    l.new_reposition_buttons(10);
    EXPECT_TRUE(l.Fbuttons[0]->Visible);
    EXPECT_FALSE(l.Fbuttons[1]->Visible);
    EXPECT_FALSE(l.Fbuttons[2]->Visible);
    EXPECT_EQ(l.Fbuttons[1]->Top, 50);
    EXPECT_EQ(more,
              (std::vector<std::pair<QString, bool>>{{"a", false}, {"b", true}, {"c", true}}));
}

TEST_F(ButtonBar, CountRowHeightAndPlaces) {
    settings([](TNY_dadi_config& c) { c.Env_main_count_btns_height = 35; });
    TNY_btn_bar_panel panel;
    TNY_dadi_btn_list& l = count_btn_list();
    l.FUseCount = true;
    l.FParentPanel = &panel;
    l.reposition_count_buttons(true);
    EXPECT_EQ(panel.Height, 35);
    l.reposition_count_buttons(false);
    EXPECT_EQ(panel.Height, 0);

    picture(skin + "tall.png", 80, 31);  // 4 frames of 20 by 31
    load(l, utfk_count, "c_ver_1.dat",
         button_ini("c", {{{"btn_code=a", "btn_url_exe_opt=PNG=tall.png"}},
                          {{"btn_code=b", "btn_url_exe_opt=PNG=tall.png"}}}));
    l.make_buttons();
    ASSERT_EQ(l.Fbuttons.size(), 2u);
    l.reposition_count_buttons(false);
    EXPECT_EQ(panel.Height, 35);  // first button's height + 4, whatever the flag says
    EXPECT_EQ(l.Fbuttons[0]->Left, 5);
    EXPECT_EQ(l.Fbuttons[1]->Left, 30);
    EXPECT_EQ(l.Fbuttons[0]->Top, 2);
}

TEST_F(ButtonBar, CountsMatchSystemNames) {
    TNY_btn_bar_panel panel;
    TNY_dadi_btn_list& l = func_btn_list();
    l.FParentPanel = &panel;
    load(l, utfk_func, "g_ver_1.dat",
         button_ini("g", {{{"btn_code=up", "btn_url_exe_opt=SN=MAIL"}},
                          {{"btn_code=low", "btn_url_exe_opt=SN=memo"}}}));
    l.apply_count("mail\a7");
    l.apply_count("memo\a3");
    l.apply_count("MAIL\ax");  // not a number counts as 0
    EXPECT_EQ(l.find_button("up")->Fbtn_count, "0");
    EXPECT_TRUE(l.find_button("low")->Fbtn_count.isEmpty());  // lower-case names never match

    l.make_buttons();
    ASSERT_EQ(l.Fbuttons.size(), 2u);
    l.display_count("nobody\a5", false);
    EXPECT_EQ(l.Fbuttons[0]->hot_count_int, 0);
    EXPECT_EQ(l.Fbuttons[1]->hot_count_int, 0);
    l.display_count("Memo\a5", false);
    EXPECT_EQ(l.Fbuttons[1]->hot_count_int, 5);
    EXPECT_FALSE(l.Fbuttons[1]->hot_count);
    l.FUseFuncCount = true;
    l.display_count("mail\a4", true);
    EXPECT_EQ(l.Fbuttons[0]->hot_count_int, 4);
    EXPECT_TRUE(l.Fbuttons[0]->hot_count);
    EXPECT_TRUE(l.Fbuttons[0]->hot_count_int_use);
    EXPECT_EQ(l.Fbuttons[1]->hot_count_int, 5);  // the walk ended at the match
    l.display_count(" \a9", true);
    EXPECT_EQ(l.Fbuttons[0]->hot_count_int, 4);
}

TEST(ButtonHints, BuiltInIconNames) {
    EXPECT_EQ(button_hint_text("icon_001.png"), 800009);
    EXPECT_EQ(button_hint_text("ICON_004.PNG"), 8000489);
    EXPECT_EQ(button_hint_text("ICON_005.PNG"), 99109);
    EXPECT_EQ(button_hint_text("icon_006.png"), 0);
    TNY_btn_bar_button b;
    b.Hint = "own";
    TNY_dadi_btn_list::set_button_hint(b, "PNG=other.png");
    EXPECT_EQ(b.Hint, "own");
}

}  // namespace
