// The tabs above the lists of the assembled client mark the list shown, whichever control
// switched it.
#include <QTimer>

#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "controls/on_treeview_widget.h"
#include "layout/title_tab_buttons.h"
#include "main_window/func_buttons.h"

namespace {

class ListTabMarksRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The demo's own rules, whose members may open the chart.
        ASSERT_TRUE(start_client({}));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    // The codes of the tabs above the lists drawn chosen.
    QStringList marked_tabs() {
        QStringList out;
        for (TOnGraphicButton* b : form->main_layout().title_tabs().FC_tit_tab_btns)
            if (b->down()) out << b->Code;
        return out;
    }
    // The captions of the function buttons drawn pressed.
    QStringList pressed_func_buttons() {
        QStringList out;
        for (TOnGraphicButton* b : form->findChildren<TOnGraphicButton*>("BTN_func_server"))
            if (b->down()) out << b->Caption();
        return out;
    }
    // The caption of the function button that shows the organisation's lists.
    QString org_func_button() {
        for (TOnGraphicButton* b : form->findChildren<TOnGraphicButton*>("BTN_func_server"))
            if (const TNY_dadi_btn_object* o =
                    func_btn_list().get_btn_info(b->property("Tag").toInt());
                o && func_btn_choice(*o) == TNY_func_btn_choice::org_list)
                return b->Caption();
        return {};
    }
};

}  // namespace

TEST_F(ListTabMarksRoad, TheTabsAboveTheListsMarkTheListShown) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return marked_tabs() == QStringList{"contacts"}; }, 5000))
        << qPrintable(marked_tabs().join(','));
    // The chat list by the function bar: neither tab is the list shown.
    ASSERT_TRUE(show_tab(800010, m.CARD_tab_chat));
    EXPECT_TRUE(run_until([&] { return marked_tabs().isEmpty(); }, 5000))
        << qPrintable(marked_tabs().join(','));
    EXPECT_EQ(pressed_func_buttons().size(), 1);
    // The contacts tab brings the buddy tree back, and is marked again.
    auto* contacts = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    ASSERT_NE(contacts, nullptr);
    QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center());
    ASSERT_TRUE(run_until([&] { return m.TR_user_buddy->isVisible(); }, 5000));
    EXPECT_TRUE(run_until([&] { return marked_tabs() == QStringList{"contacts"}; }, 5000))
        << qPrintable(marked_tabs().join(','));
    // The function bar no longer marks the chat list, but the organisation's button.
    const QString org_button = org_func_button();
    ASSERT_FALSE(org_button.isEmpty());
    EXPECT_EQ(pressed_func_buttons().join(u','), org_button);
    // The chart from there: its own tab alone.
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    ASSERT_TRUE(run_until([&] { return m.TR_org1_buddy->isVisible(); }, 5000));
    EXPECT_TRUE(run_until([&] { return marked_tabs() == QStringList{"org"}; }, 5000))
        << qPrintable(marked_tabs().join(','));
    // And back to the contacts after the chat list.
    ASSERT_TRUE(show_tab(800010, m.CARD_tab_chat));
    QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center());
    EXPECT_TRUE(run_until([&] { return m.TR_user_buddy->isVisible(); }, 5000));
    EXPECT_TRUE(run_until([&] { return marked_tabs() == QStringList{"contacts"}; }, 5000))
        << qPrintable(marked_tabs().join(','));
    EXPECT_EQ(pressed_func_buttons().join(u','), org_button);
}

// With the organisation tabs in the caption, a tab chosen there raises the function button of
// the list shown before.
TEST_F(ListTabMarksRoad, ATabOfTheCaptionRaisesTheFunctionButtonOfTheListBefore) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800010, m.CARD_tab_chat));
    ASSERT_EQ(pressed_func_buttons().size(), 1);
    update_config([](TNY_dadi_config& c) { c.Env_main_top_visible_org = false; });
    auto* contacts = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    ASSERT_NE(contacts, nullptr);
    QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center());
    ASSERT_TRUE(run_until([&] { return m.TR_user_buddy->isVisible(); }, 5000));
    EXPECT_TRUE(pressed_func_buttons().isEmpty()) << qPrintable(pressed_func_buttons().join(','));
    update_config([](TNY_dadi_config& c) { c.Env_main_top_visible_org = true; });
}

// The chat list and the memo list left open tell their rows' times as "n min ago": each is
// painted again on its own as the minutes pass, with nothing else happening.
TEST_F(ListTabMarksRoad, TheListsLeftOpenArePaintedAgainAsTheMinutesPass) {
    TNY_main_layout& m = form->main_layout();
    // The half-minute clock, sped up.
    auto* clock = form->findChild<QTimer*>("list_clock");
    ASSERT_NE(clock, nullptr);
    clock->setInterval(200);
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    };
    const auto paints_alone = [](QWidget* list) {
        run_until([] { return false; }, 300);
        PaintCount count;
        list->installEventFilter(&count);
        run_until([] { return false; }, 1000);
        list->removeEventFilter(&count);
        return count.paints;
    };
    ASSERT_TRUE(show_tab(800010, m.CARD_tab_chat));
    ASSERT_TRUE(run_until([&] { return m.TR_chat_list->isVisible(); }, 5000));
    EXPECT_GE(paints_alone(m.TR_chat_list), 3);
    ASSERT_TRUE(show_tab(800011, m.CARD_tab_msg));
    ASSERT_TRUE(run_until([&] { return m.TR_recv_msg_list->isVisible(); }, 5000));
    EXPECT_GE(paints_alone(m.TR_recv_msg_list), 3);
}
