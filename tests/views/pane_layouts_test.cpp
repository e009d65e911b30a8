// The detail panes' layouts: where the controls of the chat pane and the memo detail go, from
// tables of settings and contents.
#include "views/pane_layouts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <memory>

#include "config/dadi_config.h"
#include "core/text_lookup.h"

namespace {

// Each test builds a pane out of bare widgets with fixed sizes, lets the layout function place
// them and compares the resulting geometry pixel by pixel. The layouts take their input from three
// sides: the control struct, a state struct and the process-wide configuration, which the fixture
// therefore puts back after each test. The widgets all hang under one root that is mostly never
// shown, so visibility is read with isHidden(), the widget's own flag, and not with isVisible().
// MemoPane adds the memo controls on top of the same helpers.
class PaneLayouts : public ::testing::Test {
protected:
    // A copy by value, so that later update_config calls in the test cannot change what TearDown
    // puts back.
    void SetUp() override { saved = *config(); }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }
    // The parent owns the widget, so callers keep plain pointers and never delete them. The widget
    // starts at 0,0 in its parent, and any other position found later comes from the layout.
    QWidget* make(QWidget* parent, int w, int h, const char* name = "") {
        auto* c = new QWidget(parent);
        c->setObjectName(name);
        c->resize(w, h);
        return c;
    }
    // Every call adds a new set of controls under root and leaves earlier sets alone, so a test
    // can call it again to start without the hidden flags or positions of a previous layout. The
    // expected numbers in the tests are derived from the sizes given here; changing one means
    // recalculating them.
    TNY_chat_pane_controls chat_pane() {
        TNY_chat_pane_controls c;
        c.PA_tab_right_chat_title = make(&root, 600, 100);
        QWidget* bar = c.PA_tab_right_chat_title;
        c.BTN_chat_top_title = make(bar, 100, 24);
        c.BTN_chat_top_count = make(bar, 50, 24);
        c.BTN_chat_top_desc = make(bar, 50, 24);
        for (QWidget** b : {&c.BTN_chat_top_more, &c.BTN_chat_top_alert, &c.BTN_chat_top_collect,
                            &c.BTN_chat_top_search, &c.BTN_chat_srh_close, &c.BTN_chat_srh_down,
                            &c.BTN_chat_srh_up})
            *b = make(bar, 24, 24);
        c.SHP_chat_srh_box = make(bar, 10, 10);
        c.LA_find_count = make(bar, 40, 16);
        c.ED_chat_search = make(bar, 10, 10);
        c.PA_tab_right_chat_btns = make(&root, 600, 40);
        for (int i = 0; i < 14; ++i)
            c.row_buttons.push_back(make(c.PA_tab_right_chat_btns, 30, 24));
        c.LA_typing = make(c.PA_tab_right_chat_btns, 80, 16);
        c.BTN_save = make(c.PA_tab_right_chat_btns, 30, 24);
        c.BTN_send = make(c.PA_tab_right_chat_btns, 60, 28);
        c.PA_tab_right_chat_bottom = make(&root, 600, 120);
        c.PA_chat_cwall = make(c.PA_tab_right_chat_bottom, 10, 10);
        // Has to be a real QLabel, because the customer strip test casts this pointer back to
        // QLabel to read its text.
        c.LA_chat_cwall = new QLabel(c.PA_chat_cwall);
        c.PA_tab_right_chat_edit = make(c.PA_tab_right_chat_bottom, 10, 10);
        c.PA_tab_right_users_top = make(&root, 300, 40);
        for (QWidget** b :
             {&c.btn_clear_users, &c.btn_action, &c.btn_select_msg, &c.btn_select_chat})
            *b = make(c.PA_tab_right_users_top, 20, 20);
        return c;
    }

    // Owns all the widgets the helpers make and destroys them with the fixture.
    QWidget root;
    TNY_dadi_config saved;
};

TEST_F(PaneLayouts, TheChatTitleBarEndsUnderTheCountOrUnderTheOpenSearchRow) {
    TNY_chat_pane_controls c = chat_pane();
    TNY_chat_pane_state s;
    PL_reposition_right_chat_title(c, s);
    // Right-hand buttons from the right edge, 20 apart.
    EXPECT_EQ(c.BTN_chat_top_more->x(), 600 - 24 - 20);
    // The step is 24 for the button plus 20 of gap, so the fourth button from the right stands at
    // 600 - 176 = 424.
    EXPECT_EQ(c.BTN_chat_top_search->x(), 600 - 4 * 44);
    // The title fills what the buttons leave: it starts at 10 and ends 10 short of the search
    // button, here 424 - 20 = 404 wide.
    EXPECT_EQ(c.BTN_chat_top_title->geometry(), QRect(10, 4, c.BTN_chat_top_search->x() - 20, 24));
    EXPECT_EQ(c.BTN_chat_top_count->geometry(), QRect(10, 30, 90, 24));
    // The count ends at 30 + 24 = 54, and the bar closes 2 below it.
    EXPECT_EQ(c.PA_tab_right_chat_title->height(), 54 + 2);
    EXPECT_TRUE(c.SHP_chat_srh_box->isHidden());
    EXPECT_TRUE(c.BTN_chat_top_desc->isHidden());

    s.search_open = true;
    s.has_room = true;
    s.chat_gubun = "open";
    s.open_desc = "about us";
    PL_reposition_right_chat_title(c, s);
    // The open search row starts 2 below the closed bar's height of 56 and stops 10 short of the
    // close button.
    EXPECT_EQ(c.SHP_chat_srh_box->geometry(), QRect(10, 58, c.BTN_chat_srh_close->x() - 20, 30));
    EXPECT_EQ(c.PA_tab_right_chat_title->height(), 58 + 30 + 6);
    // QRect::right() is x + width - 1, so the + 1 gives the true edge. The button's own 24 and an
    // inset of 10 are then taken off.
    EXPECT_EQ(c.BTN_chat_srh_down->x(), c.SHP_chat_srh_box->geometry().right() + 1 - 24 - 10);
    EXPECT_EQ(c.BTN_chat_srh_up->x(), c.BTN_chat_srh_down->x() - 4 - 24);
    // The input lies 2 inside the box at the left, top and bottom: 10 + 2, 58 + 2 and 30 - 4.
    EXPECT_EQ(c.ED_chat_search->geometry(), QRect(12, 60, c.LA_find_count->x() - 20, 26));
    EXPECT_FALSE(c.BTN_chat_top_desc->isHidden());
    EXPECT_EQ(c.BTN_chat_top_desc->x(), 100);

    // Nothing moves while the right-hand pane is not in use.
    s.use_right = false;
    // Neither layout above yields a height of 7 (they give 56 and 94), so finding it unchanged
    // shows that the call left the bar alone.
    c.PA_tab_right_chat_title->resize(600, 7);
    PL_reposition_right_chat_title(c, s);
    EXPECT_EQ(c.PA_tab_right_chat_title->height(), 7);
}

// Hidden buttons take no slot. The step is the button's 30 plus a gap of 10, or of 6 with normal
// captions, which gives 10, 50, 90 or 10, 46, 82.
TEST_F(PaneLayouts, ChatButtonsFillFromTheLeftWithoutGapsForHiddenOnes) {
    struct Case {
        bool normal_caption;
        std::vector<int> hidden;
        std::vector<int> lefts;  // of the shown row buttons, in order
    };
    const Case cases[] = {
        {false, {}, {10, 50, 90, 130}},
        {true, {}, {10, 46, 82, 118}},
        {false, {1, 2}, {10, 50, 90, 130}},  // buttons 0, 3, 4, 5
        {false, {0}, {10, 50, 90, 130}},
    };
    for (const Case& k : cases) {
        TNY_chat_pane_controls c = chat_pane();
        update_config(
            [&](TNY_dadi_config& cfg) { cfg.Env_use_normal_btn_caption = k.normal_caption; });
        // Hiding comes before the layout call, since the layout reads the flags to decide which
        // buttons get a place.
        for (int i : k.hidden) c.row_buttons[size_t(i)]->hide();
        PL_reposition_right_chat_title(c, {});
        std::vector<int> lefts;
        // Only as many shown buttons are collected as the case lists; the typing label's position
        // below covers the full count.
        for (QWidget* b : c.row_buttons)
            if (!b->isHidden() && lefts.size() < k.lefts.size()) lefts.push_back(b->x());
        EXPECT_EQ(lefts, k.lefts);
        // The row is centred by a height of 28, that of the send button, and not by the button's
        // own 24, which would give 8 instead of 6.
        EXPECT_EQ(c.row_buttons.back()->y(), (40 - 28) / 2);
        EXPECT_EQ(c.BTN_send->pos(), QPoint(600 - 60 - 10, 6));
        EXPECT_EQ(c.LA_typing->y(), (40 - 16) / 2);
        const int step = 30 + (k.normal_caption ? 6 : 10);
        const int shown = 14 - int(k.hidden.size());
        // The label follows the last shown button. With buttons 1 and 2 hidden, 12 remain and it
        // stands at 10 + 12 * 40 = 490; the save button comes after its 80 and one more gap, at
        // 580.
        EXPECT_EQ(c.LA_typing->x(), 10 + shown * step);
        EXPECT_EQ(c.BTN_save->x(), 10 + shown * step + 80 + (k.normal_caption ? 6 : 10));
    }
}

TEST_F(PaneLayouts, PlacedControlsKeepTheirAnchoredEdgesAndTheScaleWidensTheMargins) {
    TNY_chat_pane_controls c = chat_pane();
    PL_reposition_right_chat_title(c, {});
    // Right-anchored buttons follow the right edge; the input stretches with its panel.
    const int more_gap = 600 - c.BTN_chat_top_more->x();
    const int send_gap = 600 - c.BTN_send->x();
    root.show();  // a shown pane gets its resize events at once
    // The layout function is not called again after these resizes, so the positions checked below
    // come from the anchoring that the first call set up.
    c.PA_tab_right_chat_title->resize(800, c.PA_tab_right_chat_title->height());
    c.PA_tab_right_chat_btns->resize(800, 40);
    c.PA_tab_right_chat_bottom->resize(800, 150);
    EXPECT_EQ(800 - c.BTN_chat_top_more->x(), more_gap);
    EXPECT_EQ(c.BTN_chat_top_title->x(), 10);
    EXPECT_EQ(800 - c.BTN_send->x(), send_gap);
    EXPECT_EQ(c.PA_tab_right_chat_edit->geometry(), QRect(10, 5, 800 - 20, 150 - 10));

    // At 150 % the margins grow with the scale.
    root.hide();
    TNY_chat_pane_controls big = chat_pane();
    TNY_chat_pane_state s;
    s.scale = 1.5;
    PL_reposition_right_chat_title(big, s);
    EXPECT_EQ(big.BTN_chat_top_title->pos(), QPoint(15, 6));
    // Margins, row heights and the count's width all scale: 4 becomes 6, 24 becomes 36, 2 becomes
    // 3 and 90 becomes 135.
    EXPECT_EQ(big.BTN_chat_top_count->geometry(), QRect(15, 6 + 36 + 3, 135, 36));
    EXPECT_EQ(big.PA_tab_right_chat_title->height(), 6 + 36 + 3 + 36 + 3);
    // Only the margin grows here, from 10 to 15; the button keeps the width of 60 it was made
    // with.
    EXPECT_EQ(big.BTN_send->x(), 600 - 60 - 15);
    // The top margin of 5 becomes 7.5 and is rounded to 8, while the height loses both margins
    // unrounded, 2 * 7.5 = 15. Rounding each margin first would give 104 instead of 105.
    EXPECT_EQ(big.PA_tab_right_chat_edit->geometry(), QRect(15, 8, 600 - 30, 120 - 15));
}

TEST_F(PaneLayouts, TheCustomerStripSitsAboveTheInput) {
    TNY_chat_pane_controls c = chat_pane();
    PL_reposition_right_chat_title(c, {});
    EXPECT_TRUE(c.PA_chat_cwall->isHidden());
    EXPECT_EQ(c.PA_tab_right_chat_edit->geometry(), QRect(10, 5, 580, 110));
    // The same controls are laid out again after the setting changes, so the strip has to appear
    // on a pane that was already placed without it.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_comp_company = kChatCwallCompany; });
    PL_reposition_right_chat_title(c, {});
    EXPECT_FALSE(c.PA_chat_cwall->isHidden());
    EXPECT_EQ(c.PA_chat_cwall->height(), 30);
    // The strip's 30 moves the input's top from 5 to 35 and comes off its height, 110 - 30 = 80.
    EXPECT_EQ(c.PA_tab_right_chat_edit->geometry(), QRect(10, 35, 580, 120 - 30 - 10));
    EXPECT_EQ(static_cast<QLabel*>(c.LA_chat_cwall)->text(), QString::fromUtf8(kChatCwallText));
    EXPECT_EQ(c.LA_chat_cwall->geometry(), QRect(8, 5, 600 - 16, 20));
    // The user-list bar from the right, 5 from the edge and 10 apart.
    EXPECT_EQ(c.btn_clear_users->pos(), QPoint(300 - 20 - 5, 10));
    // The fourth button from the right has four widths, three gaps and the edge to its right: 300
    // - 5 - 80 - 30 = 185.
    EXPECT_EQ(c.btn_select_chat->x(), 300 - 5 - 4 * 20 - 3 * 10);
}

TEST_F(PaneLayouts, TheMemoFilePanelGrowsPerLineUpToItsCap) {
    // The height is 4 plus 44 per line, up to 220: four lines give 180, and five would give 224
    // and are cut to the cap.
    const std::pair<int, int> cases[] = {{0, 4}, {1, 48}, {3, 136}, {4, 180}, {5, 220}, {9, 220}};
    for (const auto& [lines, height] : cases) EXPECT_EQ(msg_file_panel_height(lines), height);
}

class MemoPane : public PaneLayouts {
protected:
    // The base SetUp has to run as well, or TearDown would write an unfilled copy over the
    // configuration.
    void SetUp() override {
        PaneLayouts::SetUp();
        pane = make(&root, 500, 48);
        c.PA_tab_right_msg_title = pane;
        c.PA_tab_right_msg_btns = make(&root, 500, 40);
        for (QWidget** b :
             {&c.BTN_tab_chat_msg, &c.BTN_tab_delete_msg, &c.BTN_tab_forward_msg,
              &c.BTN_tab_more_msg, &c.BTN_tab_new_msg, &c.BTN_tab_next_unread, &c.BTN_tab_print_msg,
              &c.BTN_tab_reply_msg, &c.BTN_tab_reply_all_msg, &c.BTN_tab_resend_msg,
              &c.BTN_tab_save_msg, &c.BTN_tab_send_msg, &c.BTN_tab_translate_msg,
              &c.BTN_tab_edit_msg, &c.BTN_tab_cancel_msg, &c.BTN_tab_content_summary})
            *b = make(c.PA_tab_right_msg_btns, 30, 24);
        c.SP_res_panel = make(pane, 10, 40);
        c.BTN_res_date = make(c.SP_res_panel, 10, 24);
        c.IMG_msg_users = make(pane, 42, 42);
        c.BTN_urgency_icon = make(pane, 16, 16);
        c.LA_msg_send_user = make(pane, 10, 18);
        c.LA_msg_send_date = make(pane, 10, 16);
        for (QWidget** l : {&c.LA_msg_subject_title, &c.LA_msg_subject_text, &c.LA_msg_recv_title,
                            &c.LA_msg_recv_user, &c.LA_msg_file_title, &c.LA_msg_filelist})
            *l = make(pane, 10, 18);
        c.BTN_msg_recv_open = make(pane, 20, 18);
        c.BTN_msg_file_open = make(pane, 20, 18);
        c.PA_tab_right_msg_file = make(&root, 500, 10);
        c.PA_tab_right_msg_file_view = make(c.PA_tab_right_msg_file, 10, 10);
    }
    // Names come out in the order of the table, not in their order on screen, so expected lists
    // must follow the table. Buttons missing from it, such as print or translate, are not checked
    // by the tests that use this list.
    QStringList shown_buttons() const {
        QStringList out;
        const std::pair<const char*, QWidget*> all[] = {
            {"delete", c.BTN_tab_delete_msg},       {"forward", c.BTN_tab_forward_msg},
            {"more", c.BTN_tab_more_msg},           {"reply", c.BTN_tab_reply_msg},
            {"reply_all", c.BTN_tab_reply_all_msg}, {"resend", c.BTN_tab_resend_msg},
            {"edit", c.BTN_tab_edit_msg},           {"cancel", c.BTN_tab_cancel_msg},
            {"summary", c.BTN_tab_content_summary}, {"res_date", c.SP_res_panel}};
        for (const auto& [name, w] : all)
            if (!w->isHidden()) out << name;
        return out;
    }
    TNY_msg_pane_controls c;
    QWidget* pane = nullptr;
};

TEST_F(MemoPane, EachBoxOffersItsButtonsAndAPassedReservationCannotBeEdited) {
    struct Case {
        TNY_msg_pane_list list;
        const char* value2;
        const char* res_date;
        bool retrieved, summary;
        QStringList buttons;
    };
    // Received memos lose the reply buttons when Value2 is NO_READ. A reservation can be edited
    // only while its date lies ahead, and once retrieved it offers delete in place of cancel.
    const Case cases[] = {
        {umpl_recv, "true", "", false, false, {"delete", "forward", "more", "reply", "reply_all"}},
        {umpl_recv,
         "NO_READ",
         "",
         false,
         true,
         {"delete", "forward", "more", "summary", "res_date"}},
        {umpl_send, "", "", false, false, {"delete", "forward", "more", "resend"}},
        {umpl_res, "", "20301231120000", false, false, {"more", "edit", "cancel", "res_date"}},
        {umpl_res, "", "20200101120000", false, false, {"more", "cancel", "res_date"}},
        {umpl_res, "", "20301231120000", true, false, {"delete", "more", "edit", "res_date"}},
    };
    // All cases run on the same controls, so each layout must also show again what the case before
    // it had hidden.
    for (const Case& k : cases) {
        TNY_msg_pane_state s;
        s.list = k.list;
        s.line.Value2 = k.value2;
        s.line.res_date = k.res_date;
        s.line.retrieved = k.retrieved;
        s.ai_summary = k.summary;
        // A fixed current time keeps the cases independent of the clock. Both times are written
        // year first with 14 digits, so comparing them as text orders them by time.
        s.now = "20261220010000";
        PL_reposition_right_msg_title(c, s, true);
        EXPECT_EQ(shown_buttons(), k.buttons) << k.value2 << k.res_date;
        if (k.list == umpl_res && !k.retrieved) {
            EXPECT_EQ(c.BTN_tab_cancel_msg->toolTip(),
                      dictionary_text(QString(k.res_date) > s.now ? 8000631 : 99931));
        }
    }
}

TEST_F(MemoPane, ButtonsStandFromTheRightAndTheRowsSetThePaneHeight) {
    TNY_msg_pane_state s;
    s.list = umpl_recv;
    s.line.Value2 = "TRUE";
    s.line.urgency = true;
    s.user_pictures = true;
    s.file_lines = 5;
    PL_reposition_right_msg_title(c, s, true);
    EXPECT_EQ(c.BTN_tab_more_msg->x(), 500 - 30 - 10);
    EXPECT_EQ(c.BTN_tab_delete_msg->x(), 460 - 6 - 30);
    // The step is 30 + 6 = 36, and reply to all is four steps left of the button at 460, at 316.
    EXPECT_EQ(c.BTN_tab_reply_all_msg->x(), 460 - 4 * 36);
    EXPECT_EQ(c.BTN_tab_more_msg->y(), 8);
    EXPECT_EQ(c.IMG_msg_users->geometry(), QRect(16, 14, 42, 42));
    // The picture ends at 16 + 42 = 58, and the sender's column begins 8 further on. The icon
    // pushes only the name to the right; the date stays at 66.
    EXPECT_EQ(c.BTN_urgency_icon->pos(), QPoint(66, 16));
    EXPECT_EQ(c.LA_msg_send_user->x(), 66 + 16 + 4);
    EXPECT_EQ(c.LA_msg_send_date->x(), 66);
    // Top margin, name height, date height and a gap: 56.
    const int first_row = 12 + 18 + 16 + 10;
    EXPECT_EQ(c.LA_msg_subject_title->geometry(), QRect(16, first_row, 80, 18));
    EXPECT_EQ(c.LA_msg_subject_text->x(), 106);
    EXPECT_EQ(c.LA_msg_recv_title->y(), first_row + 28);
    EXPECT_EQ(c.BTN_msg_recv_open->x(), 500 - 20 - 20);
    EXPECT_EQ(c.LA_msg_filelist->y(), first_row + 2 * 28 + 3);
    EXPECT_EQ(c.LA_msg_filelist->width(), c.BTN_msg_file_open->x() - 10 - 106);
    EXPECT_EQ(c.PA_tab_right_msg_file->height(), 220);
    // The view keeps 16 free on the left and 14 on the right: 500 - 30 = 470.
    EXPECT_EQ(c.PA_tab_right_msg_file_view->geometry(), QRect(16, 0, 470, 220));
    // 48 + three rows of 18 + 10, + 16.
    EXPECT_EQ(pane->height(), 48 + 3 * 28 + 16);

    s.keep_height = true;
    // A height the rows would not produce, as they come to 148, so it survives only if keep_height
    // is honoured.
    pane->resize(500, 99);
    PL_reposition_right_msg_title(c, s, true);
    EXPECT_EQ(pane->height(), 99);
}

}  // namespace
