// The user picker's look with the shipped skin: the skinned frame and its caption, the colour
// and scale steps on trees, bars and tab buttons, the empty panels, the search box's focus
// colours, the organisation button's picture menu and the tree a server search registers.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "config/alert_groups.h"
#include "config/color_math.h"
#include "config/skin_paths.h"
#include "controls/on_scroll_bar.h"
#include "forms/scheme_form.h"
#include "select_user_fixture.h"
#include "web/control_factories.h"

namespace {

class SelectUserLook : public SelectUser {
protected:
    void SetUp() override {
        SelectUser::SetUp();
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            skin_data.path() + "/");
        update_config([](TNY_dadi_config& c) { c.Env_skin_color = TColor(0x00E8DCD0); });
    }
    QTemporaryDir skin_data;
};

// The frame carries the body below its caption; the trees, bars and tabs take the settings'
// colours and sizes; the right side shows its empty text until someone is picked; the search
// box colours its panel while it has the focus; a server search registers the search tree
// until the picker goes.
TEST_F(SelectUserLook, SkinFrameColoursEmptyPanelsAndSearchFocus) {
    EXPECT_EQ(
        open(usuk_mention,
             [&](TFM_select_user* f) {
                 const auto c = config();
                 ASSERT_TRUE(f->Skin_form->SkinActive());
                 EXPECT_EQ(f->Skin_form->Caption.Text, dictionary_text(8000719));
                 EXPECT_EQ(f->Skin_form->BorderWidth(), c->Env_tit_form_border_width);
                 EXPECT_GT(f->Skin_form->CaptionHeight, 0);
                 EXPECT_EQ(f->PA_form->y(),
                           f->Skin_form->CaptionHeight + f->Skin_form->BorderWidth());
                 EXPECT_TRUE(f->PA_left->parentWidget() == f->PA_form);
                 // Trees, their bars, the tab buttons.
                 EXPECT_EQ(f->TR_sel_user_buddy->Color, c->get_treeview_color());
                 EXPECT_EQ(f->TR_sel_user_buddy->font().pointSize(), c->Env_font_size + 1);
                 EXPECT_EQ(f->treeview_sel_st_color, gfx_color_darken(c->get_select_color(), 48));
                 EXPECT_EQ(f->TR_sel_user_buddy->VScrollBar(), f->SCR_user_buddy_tree_vert);
                 EXPECT_EQ(f->TR_sel_selected_users->VScrollBar(), f->SCR_selected_tree_vert);
                 EXPECT_EQ(f->SCR_user_buddy_tree_vert->ThumbColor, c->Env_scrollbar_color);
                 EXPECT_EQ(f->SCR_user_buddy_tree_vert->UseHideScoll, c->Env_use_scroll_hide);
                 EXPECT_EQ(f->SCR_user_buddy_tree_vert->DefaultWidth, c->get_scale_factor(10));
                 EXPECT_EQ(f->BTN_buddy->cursor().shape(), Qt::PointingHandCursor);
                 EXPECT_EQ(f->BTN_buddy->Font.Color, TColor(12432813));
                 EXPECT_TRUE(f->BTN_buddy->down());
                 EXPECT_FALSE(f->BTN_org->down());
                 EXPECT_TRUE(f->BTN_srh->isHidden());
                 EXPECT_FALSE(f->BTN_clear_users->BitmapFile().isEmpty());
                 // Nothing picked: the right side's text, gone with the first pick.
                 EXPECT_FALSE(f->PA_right->isHidden());
                 EXPECT_EQ(f->PA_right->Caption(), dictionary_text(8000120));
                 click_row(f->TR_sel_user_buddy, "kim");
                 EXPECT_TRUE(f->PA_right->isHidden());
                 EXPECT_FALSE(f->PA_selected_users->isHidden());
                 // Focus in and out of the search box.
                 f->FC_find_focus_color = TColor(0x00C0FFEE);
                 f->ED_user_search->setFocus();
                 f->TR_sel_user_buddy->setFocus();
                 EXPECT_EQ(f->PA_buddy_find->Color(), f->FC_find_kill_color);
                 f->ED_user_search->setFocus();
                 EXPECT_EQ(f->PA_buddy_find->Color(), TColor(0x00C0FFEE));
                 EXPECT_NE(f->PA_buddy_find->Color(), c->Env_skin_color);
                 EXPECT_EQ(f->PA_buddy_find->Font.Color, c->Env_panel_font_color);
                 grab_png(f, "dialogs_select_user_look");
                 // The server search registers the search tree.
                 EXPECT_EQ(registered_select_tree(), nullptr);
                 click_tab(f->BTN_srh);
                 type_enter(f, QStringLiteral("choi"));
                 EXPECT_EQ(registered_select_tree(), f->TR_sel_user_search);
                 EXPECT_TRUE(f->PA_search_buddy_treeview->Caption().isEmpty());
                 repaint_registered_select_tree();
                 f->BTN_cancelClick();
             }),
        umk_cancel);
    EXPECT_EQ(registered_select_tree(), nullptr);
    expect_no_marks();
}

// The search box's reset button, shown once something is typed, holds its whole picture: the
// skin's strip of four frames is no picture to draw whole in a button of one frame.
TEST_F(SelectUserLook, TheSearchResetButtonShowsItsPictureWhole) {
    EXPECT_EQ(open(usuk_mention,
                   [](TFM_select_user* f) {
                       f->ED_user_search->setFocus();
                       QTest::keyClicks(f->ED_user_search, QStringLiteral("ki"));
                       ASSERT_TRUE(wait_until(1000, [f] { return f->BTN_reset->isVisible(); }));
                       const QImage shot = f->BTN_reset->grab().toImage();
                       // Inside the button's rounded frame the picture leaves a white ring.
                       const int w = shot.width(), h = shot.height();
                       int edge = 0, inside = 0;
                       for (int y = 2; y < h - 2; ++y)
                           for (int x = 2; x < w - 2; ++x) {
                               const bool drawn = shot.pixel(x, y) != qRgb(255, 255, 255);
                               const bool ring = x == 2 || y == 2 || x == w - 3 || y == h - 3;
                               (ring ? edge : inside) += drawn ? 1 : 0;
                           }
                       EXPECT_EQ(edge, 0) << "the picture runs over the button's edge";
                       EXPECT_GT(inside, 10) << "no picture";
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// The department kind's right side and the agile card without members have their own texts.
TEST_F(SelectUserLook, EmptyTextsOfTheDepartmentAndAgileKinds) {
    EXPECT_EQ(open(usuk_add_group,
                   [](TFM_select_user* f) {
                       EXPECT_EQ(f->PA_right->Caption(), dictionary_text(10000057));
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    EXPECT_EQ(open(usuk_add_agile_user,
                   [](TFM_select_user* f) {
                       EXPECT_EQ(f->PA_card_panel->currentWidget(), f->PA_card_agile);
                       EXPECT_TRUE(f->TR_user_agile->isHidden());
                       EXPECT_FALSE(f->PA_agile_treeview->isHidden());
                       EXPECT_EQ(f->PA_agile_treeview->Caption(), dictionary_text(8000521));
                       grab_png(f, "dialogs_select_user_agile_empty");
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// With more than one organisation view the organisation button shows its four-frame strip;
// a click on the picture opens the views, the shown one checked, and choosing another builds
// that organisation; each build ends with the spacer row.
TEST_F(SelectUserLook, OrganisationButtonPictureOpensTheViews) {
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest& r) -> QByteArray {
            if (command == 6009 && r.org_code == "ORG777")
                return ps_xml_reply({org_group(7, 0, "Partner Co", "P1")});
            if (command == 6009) return ps_xml_reply({org_group(1, 0, "Velmor", "C1")});
            return {};
        };
    }
    update_config([](TNY_dadi_config& c) {
        c.Env_use_org_tab = true;
        c.Env_use_contacts_tab = true;
        c.Env_adjust_treeview_node = true;  // with pictures: a spacer row ends the tree
        c.Env_view_use_pic = true;
        add_org_tab_list(c);
    });
    set_org_tab_opt(1, "Velmor");
    set_org_tab_opt(2, "Partner");
    set_org_tab_name2("ORG777");
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       ASSERT_GT(f->PM_org_tab->Count(), 1);
                       const QImage strip(skin_image(QStringLiteral("btn_org_more.png")));
                       ASSERT_FALSE(strip.isNull());
                       EXPECT_EQ(f->BTN_org->framesize(), strip.width() / 4);
                       EXPECT_EQ(f->BTN_org->BitmapFrameCount(), 4);
                       EXPECT_EQ(f->BTN_org->PopupMenu.data(), f->PM_org_popup);
                       click_tab(f->BTN_org);
                       auto last_top = [f] {
                           TOnTreeNode* n = f->TR_sel_org->Items.GetFirstNode();
                           while (n && n->getNextSibling()) n = n->getNextSibling();
                           return n ? n->Text : QString();
                       };
                       EXPECT_EQ(last_top(), "NO_DRAW_TREENODE");
                       // The strip is hidden in every kind: shown here to reach the picture.
                       f->PA_kind->show();
                       f->PA_kind->raise();
                       f->BTN_org->repaint();
                       const TRect pic = f->BTN_org->image_rect();
                       ASSERT_FALSE(pic.is_empty());
                       QTest::mousePress(
                           f->BTN_org, Qt::LeftButton, {},
                           QPoint((pic.Left + pic.Right) / 2, (pic.Top + pic.Bottom) / 2));
                       ASSERT_TRUE(wait_until(1000, [f] { return f->PM_org_popup->isVisible(); }));
                       const QList<QAction*> views = f->PM_org_popup->actions();
                       ASSERT_EQ(views.size(), f->PM_org_tab->Count());
                       EXPECT_TRUE(views[0]->isChecked());
                       EXPECT_FALSE(views[1]->isChecked());
                       EXPECT_EQ(views[1]->text(), f->PM_org_tab->Items(1)->Caption);
                       views[1]->trigger();
                       f->PM_org_popup->hide();
                       EXPECT_EQ(f->FC_selected_org_menu_item, f->PM_org_tab->Items(1));
                       EXPECT_TRUE(views[1]->isChecked());
                       EXPECT_FALSE(views[0]->isChecked());
                       EXPECT_EQ(f->BTN_org->Caption(), f->PM_org_tab->Items(1)->Caption);
                       QStringList orgs;
                       for (const TPsPeerRequest& r : ps.requests())
                           if (org_command(r.command) == 6009) orgs << r.org_code;
                       EXPECT_EQ(orgs.size(), 2);
                       EXPECT_EQ(last_top(), "NO_DRAW_TREENODE");
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    set_org_tab_name2({});
    update_config([](TNY_dadi_config& c) { c.Env_adjust_treeview_node = false; });
}

// OK shades the picker while it starts the follow-up, and the shade goes with the picker.
TEST_F(SelectUserLook, OkShadesTheWindowWhileItStartsTheChat) {
    bool shaded = false;
    QString started;
    TNY_select_user_calls calls = select_user_calls();
    calls.show_chat_form = [&](const TNY_select_users_list& l, bool) -> QWidget* {
        TOnGradientPanel* shade = find_shade_frame(running_box<TFM_select_user>());
        shaded = shade && !shade->isHidden();
        started = ids_of(l);
        return nullptr;
    };
    set_select_user_calls(calls);
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       EXPECT_EQ(find_shade_frame(f), nullptr);
                       click_row(f->TR_sel_user_buddy, "lee");
                       f->BTN_ok1Click();
                       EXPECT_EQ(find_shade_frame(f), nullptr);
                   }),
              umk_ok);
    EXPECT_TRUE(shaded);
    EXPECT_EQ(started, "lee");
    expect_no_marks();
}

// The frame's only caption button closes the picker as Cancel does; Esc first closes an open
// popup picker (its flag), then the picker.
TEST_F(SelectUserLook, FrameCloseButtonAndEscWithAPopupOpen) {
    EXPECT_EQ(open(usuk_chat,
                   [](TFM_select_user* f) {
                       ASSERT_EQ(f->Skin_form->BtnsCount(), 1);
                       click_row(f->TR_sel_user_buddy, "park");
                       const TRect b = f->Skin_form->Button(0).R;
                       const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
                       QTest::mousePress(f->Skin_form, Qt::LeftButton, {}, at);
                       QTest::mouseRelease(f->Skin_form, Qt::LeftButton, {}, at);
                   }),
              umk_cancel);
    expect_no_marks();
    EXPECT_TRUE(chats.isEmpty());
    bool stayed = false;
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       picker_popup_flag() = true;
                       QTest::keyClick(f, Qt::Key_Escape);
                       QTest::qWait(20);
                       stayed = f->isVisible() && f->DialogResult == umk_none;
                       EXPECT_FALSE(picker_popup_flag());
                       QTest::keyClick(f, Qt::Key_Escape);
                   }),
              umk_cancel);
    EXPECT_TRUE(stayed);
}

// Opening and shutting a group of the source trees switches its picture (1 open, 0 shut).
TEST_F(SelectUserLook, OpenedAndShutGroupsSwitchTheirPicture) {
    EXPECT_EQ(open(usuk_chat,
                   [](TFM_select_user* f) {
                       TOnTreeNode* team = nullptr;
                       for (TOnTreeNode* n : f->TR_sel_user_buddy->Items.Nodes())
                           if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                               g && g->Fcode == "G1")
                               team = n;
                       ASSERT_NE(team, nullptr);
                       f->TR_sel_user_buddy->SetExpanded(team, !team->Expanded());
                       f->TR_sel_user_buddy->SetExpanded(team, true);
                       EXPECT_EQ(team->ImageIndex, 1);
                       EXPECT_EQ(team->SelectedIndex, 1);
                       f->TR_sel_user_buddy->SetExpanded(team, false);
                       EXPECT_EQ(team->ImageIndex, 0);
                       EXPECT_EQ(team->SelectedIndex, 0);
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

}  // namespace
