// The alert tab of the assembled client against the demo's link alerts on the query server:
// the alert button of the function bar lists the alerts newest first, a click fills the alert
// pane (sender, subject, date, the address button only for an alert with a page) and the
// filters read the list again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "app/link_tab_wiring.h"
#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/call_slot.h"
#include "core/process_state.h"
#include "core/rect.h"
#include "dialogs/dialog_answerer.h"
#include "fetch/fetch_jobs.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_form.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "ns/link_alert_packet.h"
#include "popups/on_ny_popup.h"
#include "views/link_tab.h"

namespace {

class LinkRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The drawn skin beside the program: the rows show their marks.
        if (skin) ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        // Cleo is the person whose alerts were written by hand.
        ASSERT_TRUE(log_in("demo3", "demo3pw"));
        ASSERT_TRUE(start_button_ran());
        tab = main_link_tab();
        ASSERT_TRUE(tab);
    }
    TOnGraphicButton* alert_button() { return func_button("DEMO_ALERT"); }
    // The alert button pressed, the list of the demo's three alerts read; null when not.
    TOnTreeviewWidget* open_alert_list() {
        TOnGraphicButton* button = alert_button();
        if (!button) return nullptr;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
        TOnTreeviewWidget* tree = form->main_layout().TR_link_list;
        return run_until([&] { return tree->Items.Count() == 3; }, 10000) ? tree : nullptr;
    }
    static TNYChatLineInfo* line_of(TOnTreeNode* n) {
        const auto* item = n ? n->DataAs<TNY_msglist_item>() : nullptr;
        return item ? item->Flineinfo : nullptr;
    }
    static QStringList subjects(TOnTreeviewWidget* tree) {
        QStringList out;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNYChatLineInfo* l = line_of(n)) out << l->extra().Subject;
        return out;
    }
    void click_node(TOnTreeviewWidget* tree, TOnTreeNode* n) {
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, n), apart());
    }
    TNY_link_tab* tab = nullptr;
    bool skin = false;
};

TEST_F(LinkRoad, TheAlertButtonListsTheAlertsAndAClickFillsThePane) {
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* button = alert_button();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_link; }));
    TOnTreeviewWidget* tree = m.TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 3; }, 10000));
    EXPECT_TRUE(tree->isVisible());
    // The filters show their chosen entries whole beside their arrows.
    for (QComboBox* cb : {m.bars().CB_link_system, m.bars().CB_link_type}) {
        QStyleOptionComboBox o;
        o.initFrom(cb);
        o.editable = cb->isEditable();
        o.frame = cb->hasFrame();
        const QRect text =
            cb->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, cb);
        for (int i = 0; i < cb->count(); ++i)
            EXPECT_LE(cb->fontMetrics().horizontalAdvance(cb->itemText(i)), text.width())
                << qPrintable(cb->itemText(i));
    }
    EXPECT_EQ(subjects(tree), (QStringList{"Expense report approved", "Room booking confirmed",
                                           "Server maintenance"}));
    EXPECT_TRUE(config()->Env_use_save_server_alert);
    // A short page ends the paging; the next page would start below the last alert.
    EXPECT_TRUE(msg_list_link().FEndData);
    EXPECT_EQ(tree->FLastLineKey, "20261219080000");
    // Unread alerts carry their mark; a read one does not.
    TOnTreeNode* first = tree->Items.GetFirstNode();
    TOnTreeNode* second = first->GetNext();
    EXPECT_EQ(line_of(first)->unread_count, 1);
    EXPECT_EQ(line_of(second)->unread_count, 0);
    // Literal "\n" pairs become line breaks, tags go.
    EXPECT_EQ(line_of(first)->extra().html,
              "Your expense report 2026-118 was approved.\r\nThe amount is paid with the next "
              "salary.");
    EXPECT_EQ(line_of(second)->extra().html,
              "Meeting room 3 is booked for Thursday 10:00.\r\nBring the agenda.");

    click_node(tree, first);
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_link_lineinfo == line_of(first); }));
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_alert);
    EXPECT_TRUE(m.PA_tab_right_link_form->isVisible());
    EXPECT_FALSE(m.PA_tab_right_link_empty->isVisible());
    EXPECT_EQ(tab->LA_link_subject_text->text(), "Expense report approved");
    EXPECT_EQ(tab->LA_link_send_user->text(), "Ben Demo<demo2>");
    // The sender's picture beside his name.
    EXPECT_EQ(tab->IMG_link_users->property("persons").toString(), "demo2");
    EXPECT_FALSE(tab->IMG_link_users->pixmap().isNull());
    EXPECT_FALSE(tab->BTN_link_url->isVisible());  // "NO_URL"

    click_node(tree, second);
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_link_lineinfo == line_of(second); }));
    EXPECT_EQ(tab->LA_link_subject_text->text(), "Room booking confirmed");
    // No sender id: the sender's name alone.
    EXPECT_EQ(tab->LA_link_send_user->text(), "Groupware");
    EXPECT_EQ(tab->IMG_link_users->property("persons").toString(), "");
    EXPECT_TRUE(tab->BTN_link_url->isVisible());
    run_until([] { return false; }, 1000);
    grab("alert-tab");

    // The row's menu: no go-to for an alert without a page; delete asks, and with the alerts
    // kept on the server nothing goes before the server's answer.
    QTest::mouseClick(tree, Qt::RightButton, {}, on_row(tree, first), apart());
    ASSERT_TRUE(run_until([&] { return tab->PM_view_link_list->isVisible(); }));
    EXPECT_TRUE(tab->PM_view_link_open->isVisible());
    EXPECT_FALSE(tab->PM_view_link_goto_url->isVisible());
    EXPECT_TRUE(tab->PM_view_delete_link->isVisible());
    tab->PM_view_link_list->close();
    QTest::mouseClick(tree, Qt::RightButton, {}, on_row(tree, second), apart());
    ASSERT_TRUE(run_until([&] { return tab->PM_view_link_list->isVisible(); }));
    EXPECT_TRUE(tab->PM_view_link_goto_url->isVisible());
    {
        TNY_dialog_script script;
        script.answer(umk_ok, {}, udk_message_box);
        tab->PM_view_delete_link->trigger();
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(500198));
    }
    tab->PM_view_link_list->close();
    EXPECT_EQ(tree->Items.Count(), 3);

    // The unread switch reads the list again with only the unread alerts: the first was read
    // by its click (the server keeps that), the third was never opened.
    QLabel* unread = m.bars().LA_link_unread;
    ASSERT_TRUE(unread && unread->isVisible());
    QTest::mouseClick(unread, Qt::LeftButton, {}, unread->rect().center(), apart());
    ASSERT_TRUE(
        run_until([&] { return subjects(tree) == QStringList{"Server maintenance"}; }, 10000))
        << qPrintable(subjects(tree).join("|"));
    EXPECT_EQ(tab->FC_select_tab_link_lineinfo, nullptr);
}

// Reddish pixels of a row as the screen shows it (the window's last painted picture, not a
// fresh paint): the unread mark's.
int shown_red_pixels(QWidget* window, TOnTreeviewWidget* tree, TOnTreeNode* n) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    const TRect r = tree->DisplayRect(n);
    const QPoint at = tree->mapTo(window, QPoint(r.Left, r.Top));
    int red = 0;
    for (int y = at.y(); y < at.y() + r.Height(); ++y)
        for (int x = at.x(); x < at.x() + r.Width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110) ++red;
        }
    return red;
}

class LinkMarks : public LinkRoad {
protected:
    void SetUp() override {
        skin = true;
        LinkRoad::SetUp();
    }
};

// The alert button counts the unread alerts the server keeps, from the login on; reading one
// takes its mark off the row on the screen and one off the count.
TEST_F(LinkMarks, TheAlertCountFollowsTheServersAlertsAndAReadAlertLosesItsMark) {
    TOnGraphicButton* button = alert_button();
    ASSERT_TRUE(button);
    // The login's own count of alerts ran on its thread: Cleo's two unread ones stay counted.
    ASSERT_TRUE(wait_fetch_threads(10000));
    run_until([] { return false; }, 300);
    EXPECT_EQ(unread_counts().link_count, 2);
    EXPECT_TRUE(button->hot_count);
    EXPECT_EQ(button->hot_count_int, 2);

    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    TOnTreeNode* first = tree->Items.GetFirstNode();
    ASSERT_EQ(line_of(first)->unread_count, 1);
    run_until([] { return false; }, 300);
    EXPECT_GT(shown_red_pixels(form.get(), tree, first), 20);

    click_node(tree, first);
    ASSERT_TRUE(run_until([&] { return line_of(first)->unread_count == 0; }, 5000));
    EXPECT_TRUE(run_until([&] { return button->hot_count_int == 1; }, 5000))
        << button->hot_count_int;
    EXPECT_EQ(unread_counts().link_count, 1);
    run_until([] { return false; }, 300);
    EXPECT_EQ(shown_red_pixels(form.get(), tree, first), 0);
}

// A click shows the alert's content with events running: the unread switch pressed meanwhile
// reads the list again and frees the clicked row. The click ends without it (the alert stays
// unread, to be marked by its next click).
TEST_F(LinkRoad, TheListReadAgainWhileAnAlertIsShownEndsTheClickWithoutIt) {
    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    TOnTreeNode* third = tree->Items.GetFirstNode()->GetNext()->GetNext();
    ASSERT_GT(line_of(third)->unread_count, 0);
    QLabel* unread = form->main_layout().bars().LA_link_unread;
    ASSERT_TRUE(unread && unread->isVisible());
    tab->calls.show_content = [unread](const QString&, const QString&) {
        QTest::mouseClick(unread, Qt::LeftButton, {}, unread->rect().center(), apart());
    };
    click_node(tree, third);
    const QStringList unread_ones{"Expense report approved", "Server maintenance"};
    ASSERT_TRUE(run_until([&] { return subjects(tree) == unread_ones; }, 10000))
        << qPrintable(subjects(tree).join("|"));
    EXPECT_EQ(tab->FC_select_tab_link_lineinfo, nullptr);
    EXPECT_FALSE(tab->FC_msg_loading);
}

// The bottom bar reads and deletes every alert of the chosen system on the server, each after
// its question; the server's answer reads the list again.
TEST_F(LinkRoad, TheBottomButtonsReadAndDeleteEveryAlertOnTheServer) {
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    const auto unread = [&] {
        int n = 0;
        for (TOnTreeNode* r = tree->Items.GetFirstNode(); r; r = r->GetNext())
            if (const TNYChatLineInfo* l = line_of(r)) n += l->unread_count;
        return n;
    };
    ASSERT_EQ(unread(), 2);
    TOnBitBtn* read_all = m.bars().BTN_link_all_read;
    TOnBitBtn* delete_all = m.bars().BTN_link_all_delete;
    ASSERT_TRUE(read_all && read_all->isVisible() && delete_all && delete_all->isVisible());
    grab("alert-tab-bottom-buttons");
    {
        // A cancelled question sends nothing: the alerts stay unread.
        TNY_dialog_script script;
        script.answer(umk_cancel, {}, udk_message_box);
        QTest::mouseClick(read_all, Qt::LeftButton, {}, read_all->rect().center(), apart());
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000885));
    }
    run_until([] { return false; }, 500);
    EXPECT_EQ(unread(), 2);
    {
        TNY_dialog_script script;
        script.answer(umk_ok, {}, udk_message_box);
        QTest::mouseClick(read_all, Qt::LeftButton, {}, read_all->rect().center(), apart());
        ASSERT_EQ(script.asked().size(), 1u);
    }
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 3 && unread() == 0; }, 10000));
    {
        TNY_dialog_script script;
        script.answer(umk_ok, {}, udk_message_box);
        QTest::mouseClick(delete_all, Qt::LeftButton, {}, delete_all->rect().center(), apart());
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000886));
    }
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 0; }, 10000));
}

// An alert deleted from the link store leaves the alert list and the pane that showed it: by
// the row menu with the alerts kept locally, and by the read window's delete of one alert.
TEST_F(LinkRoad, AnAlertDeletedFromTheStoreLeavesTheListAndItsPane) {
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    QStringList unset;
    set_unset_call_observer([&](const QString& name) { unset << name; });
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = false; });
    TOnTreeNode* first = tree->Items.GetFirstNode();
    const QString first_key = line_of(first)->Linekey;
    click_node(tree, first);
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_link_lineinfo == line_of(first); }));
    ASSERT_TRUE(m.PA_tab_right_link_form->isVisible());
    QTest::mouseClick(tree, Qt::RightButton, {}, on_row(tree, first), apart());
    ASSERT_TRUE(run_until([&] { return tab->PM_view_link_list->isVisible(); }));
    {
        TNY_dialog_script script;
        script.answer(umk_ok, {}, udk_message_box);
        tab->PM_view_link_list->setActiveAction(tab->PM_view_delete_link);
        QTest::keyClick(tab->PM_view_link_list, Qt::Key_Return);
        ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 2; }, 10000));
        EXPECT_EQ(script.asked().size(), 1u);
    }
    EXPECT_EQ(subjects(tree), (QStringList{"Room booking confirmed", "Server maintenance"}));
    EXPECT_EQ(msg_list_link().find_msg_key(first_key), nullptr);
    EXPECT_EQ(tab->FC_select_tab_link_lineinfo, nullptr);
    // The pane no longer shows the deleted alert.
    EXPECT_FALSE(m.PA_tab_right_link_form->isVisible());
    EXPECT_TRUE(m.PA_tab_right_link_empty->isVisible());

    // The read window's delete posts the alert's key to the dispatcher: once the link store
    // deleted it, its row goes; the other row stays.
    const QString last_key = line_of(tree->Items.GetFirstNode()->GetNext())->Linekey;
    PG_push_work_message(100015, nullptr, last_key);
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 1; }, 10000));
    EXPECT_EQ(subjects(tree), QStringList{"Room booking confirmed"});
    EXPECT_EQ(msg_list_link().find_msg_key(last_key), nullptr);
    set_unset_call_observer({});
    EXPECT_FALSE(unset.contains("dispatch.delete_link_view")) << qPrintable(unset.join('|'));
}

// An alert pushed by the notification server while the list shows joins its top; a click
// reads it, which the link store keeps.
class LinkPush : public LinkRoad {
protected:
    void SetUp() override {
        control = true;
        LinkRoad::SetUp();
    }
    // Ben's groupware alert to Cleo.
    bool push(const char* key, const char* subject, const char* contents = "Pushed.") {
        return push_link_alert(QStringLiteral("demo3"), QString::fromLatin1(key),
                               QString::fromLatin1(subject), QString::fromLatin1(contents));
    }
};

TEST_F(LinkPush, APushedAlertJoinsTheTopOfTheListAndAClickMarksItRead) {
    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    // The user takes alerts (the settings' alert page).
    update_config([](TNY_dadi_config& c) { c.Env_recv_alert = true; });
    ASSERT_TRUE(push("PUSH1", "Leave request approved", "Your leave on Friday was approved."));
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 4; }, 10000))
        << qPrintable(subjects(tree).join("|"));
    EXPECT_EQ(subjects(tree).value(0), "Leave request approved");
    // Its alert pops up; a click on it shows the alert in its window (parked until then).
    TNY_PopupForm* alert = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (alert = shown_window<TNY_PopupForm>()) != nullptr; }, 5000));
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            read = shown_window<TFM_recv_msg>();
            return read && read->FC_key == "PUSH1" && !read->blink_form &&
                   QRect(0, 0, 1600, 1000).contains(read->geometry());
        },
        10000));
    read->close();
    TOnTreeNode* pushed = tree->Items.GetFirstNode();
    ASSERT_TRUE(line_of(pushed));
    EXPECT_EQ(line_of(pushed)->Linekey, "PUSH1");
    EXPECT_EQ(line_of(pushed)->unread_count, 1);
    tree->repaint();
    click_node(tree, pushed);
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_link_lineinfo == line_of(pushed); }));
    EXPECT_EQ(tab->LA_link_subject_text->text(), "Leave request approved");
    ASSERT_TRUE(run_until([&] { return line_of(pushed)->unread_count == 0; }, 5000));
    grab("alert-tab-pushed");
}

// While the list shows the alerts of a typed word, a pushed alert without it joins the list
// hidden, one with it shown.
TEST_F(LinkPush, APushedAlertKeepsToTheListsFindText) {
    TOnTreeviewWidget* tree = open_alert_list();
    ASSERT_TRUE(tree);
    update_config([](TNY_dadi_config& c) { c.Env_recv_alert = true; });
    TNY_main_layout& m = form->main_layout();
    type_into(m.FC_find_edit_link, "Room");
    QTest::keyClick(m.FC_find_edit_link->NativeEdit(), Qt::Key_Return);
    ASSERT_TRUE(
        run_until([&] { return subjects(tree) == QStringList{"Room booking confirmed"}; }, 10000))
        << qPrintable(subjects(tree).join("|"));
    const auto node_of = [&](const QString& key) -> TOnTreeNode* {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (line_of(n) && line_of(n)->Linekey == key) return n;
        return nullptr;
    };
    ASSERT_TRUE(push("PUSH_OTHER", "Leave request approved"));
    ASSERT_TRUE(push("PUSH_ROOM", "Room 4 is free"));
    ASSERT_TRUE(run_until([&] { return node_of("PUSH_OTHER") && node_of("PUSH_ROOM"); }, 10000));
    EXPECT_FALSE(node_of("PUSH_OTHER")->Visible);
    EXPECT_TRUE(node_of("PUSH_ROOM")->Visible);
}

}  // namespace
