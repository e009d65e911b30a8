// The message tab's bars that arrivals bring, in the assembled client against the local
// servers: an urgent memo of the demo's bot raises the server's urgent count and the banner
// over the memo lists, whose close button hides it; the more menu's AI translation of a memo
// shows the service's answer (the local servers' plainly marked demo translation) under the
// translation bar, whose return button brings the memo back; the alert pane's browser, made
// with the first alert shown, fills its pane whatever the window's size and scale. Every step is
// an input event or an arrival from the servers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "controls/gradient_panel.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "forms/form_list.h"
#include "main/main_badges.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "model/list_rows.h"
#include "views/message_tab.h"

namespace {

class MainArrivalsRoad : public AssembledClient {
protected:
    MainArrivalsRoad() {
        control = true;
        bot = "demo3";
    }
    void SetUp() override {
        AssembledClient::SetUp();
        extra_memos.append(QJsonObject{{"key", "MEMO_ARRIVAL_PLAN"},
                                       {"from", "demo3"},
                                       {"to", QJsonArray{"demo1"}},
                                       {"subject", "Plan"},
                                       {"content", "<p>The plan of the week</p>"},
                                       {"date", "20261202090000"},
                                       {"kind", "COMMON"}});
        QJsonArray rules = company_rules();
        QJsonObject ai = rule("FUNC_AI_1", "demo-token");
        ai["value2"] = "TR_MSG_CONTENT";
        rules.append(ai);
        // The drawn skin: the badges paint its picture.
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(rules, "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
        answers = std::make_unique<TNY_dialog_script>();
    }
    void TearDown() override {
        answers.reset();
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    static void press(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // The message tab by its function-bar button, its received list filled.
    TNY_message_tab* show_memos() {
        TNY_message_tab* tab = main_message_tab();
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!tab || !memos) return nullptr;
        press(memos);
        TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
        return run_until([&] { return tree->Items.Count() > 0; }, 10000) ? tab : nullptr;
    }
    // The function bar's memo button (null while the bar has none).
    TOnGraphicButton* memo_button() const {
        const TNY_dadi_btn_object* object = func_btn_list().find_button("DEMO_MSG");
        for (TOnGraphicButton* b : form->findChildren<TOnGraphicButton*>("BTN_func_server"))
            if (object && func_btn_list().get_btn_info(b->property("Tag").toInt()) == object)
                return b;
        return nullptr;
    }
    // Its unread badge: -1 without the button.
    int memo_badge() const {
        const TOnGraphicButton* b = memo_button();
        return !b ? -1 : b->hot_count ? b->hot_count_int : 0;
    }
    // The red of the badge the button paints, in pixels, the bar brought out by the pointer.
    int badge_pixels() {
        TOnGraphicButton* b = func_button("DEMO_MSG");
        if (!b) return 0;
        const QImage shot = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                n += qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110;
            }
        return n;
    }
    // The dark and the light pixels inside the badge the button paints (its count drawn over
    // the badge picture).
    std::pair<int, int> badge_inks() {
        TOnGraphicButton* b = func_button("DEMO_MSG");
        if (!b) return {-1, -1};
        const QImage shot = b->grab().toImage();
        const TRect r = b->BadgeRect();
        int dark = 0, light = 0;
        for (int y = std::max(0, r.Top); y < std::min(shot.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(shot.width(), r.Right); ++x) {
                const int grey = qGray(shot.pixel(x, y));
                dark += grey < 90;
                light += grey > 230;
            }
        return {dark, light};
    }
    std::unique_ptr<TNY_dialog_script> answers;
};

TEST_F(MainArrivalsRoad, AnUrgentMemoRaisesTheBannerOverTheMemoListsWhoseCloseButtonHidesIt) {
    ASSERT_TRUE(show_memos());
    TNY_main_badges& badges = form->badges();
    ASSERT_TRUE(tell_servers("urgent demo1"));
    ASSERT_TRUE(run_until(
        [&] { return badges.PA_inout_top_menu && badges.PA_inout_top_menu->isVisible(); }, 15000));
    EXPECT_EQ(unread_counts().urgent_count, 1);
    EXPECT_EQ(badges.LA_urgency_info->text(),
              fill_text_argument(dictionary_text(8000220), QStringLiteral("1")));
    grab("main-urgent-banner");
    press(badges.BTN_urgency_close);
    EXPECT_TRUE(badges.PA_inout_top_menu->isHidden());
    // The next urgent memo raises the count again: the banner comes back with it.
    ASSERT_TRUE(tell_servers("urgent demo1"));
    ASSERT_TRUE(run_until([&] { return badges.PA_inout_top_menu->isVisible(); }, 15000));
    EXPECT_EQ(unread_counts().urgent_count, 2);
    EXPECT_EQ(badges.LA_urgency_info->text(),
              fill_text_argument(dictionary_text(8000220), QStringLiteral("2")));
}

TEST_F(MainArrivalsRoad, TheMemoBadgeCountsAnArrivingMemoAndGoesDownWhenItIsRead) {
    // The server's totals at the login: the demo's unread memos to Ada.
    ASSERT_TRUE(run_until([&] { return memo_badge() > 0; }, 15000)) << memo_badge();
    const int before = memo_badge();
    ASSERT_TRUE(tell_servers("urgent demo1"));
    ASSERT_TRUE(run_until([&] { return memo_badge() == before + 1; }, 15000)) << memo_badge();
    EXPECT_EQ(unread_counts().msg_count, before + 1);
    // The button paints the badge: the count in the window's badge colour over the plain badge
    // picture (not the "new" mark's picture, whose letter showed through the number).
    EXPECT_GT(badge_pixels(), 40);
    EXPECT_TRUE(func_button("DEMO_MSG")->HotImageFile().endsWith("/noti_badge.png"))
        << qPrintable(func_button("DEMO_MSG")->HotImageFile());
    EXPECT_GE(func_button("DEMO_MSG")->BadgeRect().Width(), 12);
    const auto [dark, light] = badge_inks();
    EXPECT_EQ(dark, 0);
    EXPECT_GT(light, 10);
    // The Messages button brings up the memo's window when one waits for the arrival (its
    // showing reads the memo); otherwise the memo is read from the message tab's list. Either
    // way the memo leaves the count.
    TNY_message_tab* tab = show_memos();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    TOnTreeNode* urgent = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !urgent; n = n->GetNext())
                if (const auto* row = n->DataAs<TNY_msglist_item>();
                    row && row->Fcontents.contains("server room", Qt::CaseInsensitive))
                    urgent = n;
            return urgent != nullptr;
        },
        10000));
    grab("main-memo-badge");
    if (urgent->DataAs<TNY_msglist_item>()->Funread) {
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, urgent), apart());
        ASSERT_TRUE(run_until(
            [&] { return tab->DED_msg_content->body_text().contains("closed for repairs"); },
            10000));
    } else {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TFM_recv_msg*>(w); window && window->isVisible())
                shown = true;
        EXPECT_TRUE(shown) << "the memo was read without a window that shows it";
    }
    EXPECT_TRUE(run_until([&] { return memo_badge() == before; }, 15000)) << memo_badge();
    EXPECT_EQ(unread_counts().msg_count, before);
}

TEST_F(MainArrivalsRoad, TheAiTranslationOfAMemoShowsTheTranslationBarWhoseReturnBringsItBack) {
    TNY_message_tab* tab = show_memos();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    TOnTreeNode* plan = nullptr;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* row = n->DataAs<TNY_msglist_item>();
            row && row->Flineinfo && row->Flineinfo->Linekey == u"MEMO_ARRIVAL_PLAN")
            plan = n;
    ASSERT_TRUE(plan);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, plan), apart());
    ASSERT_TRUE(run_until(
        [&] { return tab->DED_msg_content->body_text().contains("plan of the week"); }, 10000));
    const QString before = tab->DED_msg_content->document_html();
    press(tab->BTN_tab_more_msg);
    QMenu* menu = tab->PM_new_msg_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    ASSERT_TRUE(tab->PM_msg_trans->isVisible());
    answers->answer(umk_ok, "auto|en", udk_input);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tab->PM_msg_trans).center());
    ASSERT_TRUE(run_until(
        [&] { return tab->DED_msg_content->body_text().contains("[Demo translation into en]"); },
        15000))
        << qPrintable(tab->DED_msg_content->body_text());
    EXPECT_TRUE(tab->DED_msg_content->body_text().contains("plan of the week"));
    ASSERT_TRUE(tab->PA_msg_notice && tab->BTN_trans && tab->BTN_trans_return);
    EXPECT_TRUE(tab->PA_msg_notice->isVisible());
    EXPECT_TRUE(tab->BTN_trans->isVisible());
    EXPECT_TRUE(tab->BTN_trans_return->isVisible());
    EXPECT_TRUE(tab->ED_trans_text->toPlainText().contains(dictionary_text(10000129)));
    run_until([] { return false; }, 300);  // the page painted as a person sees it
    grab("main-translation-bar");
    press(tab->BTN_trans_return);
    ASSERT_TRUE(run_until(
        [&] { return !tab->DED_msg_content->body_text().contains("Demo translation"); }, 10000));
    EXPECT_EQ(tab->DED_msg_content->document_html(), before);
    EXPECT_TRUE(tab->PA_msg_notice->isHidden());
}

class LinkContentRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        // Cleo is the person whose alerts were written by hand.
        ASSERT_TRUE(log_in("demo3", "demo3pw"));
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        update_config([](TNY_dadi_config& c) { c.Env_scalefactor = 1.0f; });
        if (form) form->PL_apply_scale(true);
        AssembledClient::TearDown();
    }
    // Whether the browser fills the alert pane's content panel, which fills the space the pane
    // leaves below its title.
    static bool fills(const QWidget* browser) {
        const QWidget* panel = browser->parentWidget();
        return browser->isVisible() && browser->geometry() == panel->rect() &&
               panel->width() == panel->parentWidget()->width() && panel->height() > 100;
    }
};

TEST_F(LinkContentRoad, TheAlertPanesBrowserFillsItsPaneAtEverySizeAndScale) {
    TNY_main_layout& m = form->main_layout();
    form->resize(1000, 700);
    TOnGraphicButton* button = func_button("DEMO_ALERT");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    TOnTreeviewWidget* tree = m.TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 3; }, 10000));
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()), apart());
    TNY_message_tab* memo = main_message_tab();
    ASSERT_TRUE(memo);
    ASSERT_TRUE(run_until([&] { return memo->DED_link_content != nullptr; }, 10000));
    QWidget* browser = memo->DED_link_content;
    ASSERT_TRUE(run_until([&] { return fills(browser); }, 10000));
    EXPECT_TRUE(memo->DED_link_content->body_text().contains("expense report"))
        << qPrintable(memo->DED_link_content->body_text());
    run_until([] { return false; }, 500);  // the page painted as a person sees it
    grab("alert-pane-browser");
    for (const QSize size : {QSize(1200, 800), QSize(1100, 760)}) {
        form->resize(size);
        EXPECT_TRUE(
            run_until([&] { return form->height() == size.height() && fills(browser); }, 5000))
            << size.width() << "x" << size.height() << ": " << browser->width() << "x"
            << browser->height() << " in " << browser->parentWidget()->width() << "x"
            << browser->parentWidget()->height();
    }
    // The main window's scale pass, as the registry's scale broadcast runs it.
    update_config([](TNY_dadi_config& c) { c.Env_scalefactor = 1.5f; });
    form->PL_apply_scale(true);
    EXPECT_TRUE(run_until([&] { return fills(browser); }, 5000));
    run_until([] { return false; }, 500);
    grab("alert-pane-browser-150");
}

}  // namespace
