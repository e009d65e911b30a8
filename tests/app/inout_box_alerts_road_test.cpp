// The message box's alert box in the assembled client: two alerts the notification server
// pushed to demo1 are kept in the alert store; the alert box's button of the function bar opens
// the box on them, and the options menu's read-all asks, marks them read and, with the alerts
// kept on the server, tells the notification server.
#include <QMenu>

#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "inout_box_road.h"
#include "localdb/link_alert_store.h"
#include "ns/link_alert_packet.h"

namespace {

class InoutBoxAlertsRoad : public InoutBoxRoad {
protected:
    void SetUp() override {
        InoutBoxRoad::SetUp();
        control = true;
        alerts_on_clients = true;
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        // The user takes alerts (the settings' alert page).
        update_config([](TNY_dadi_config& c) { c.Env_recv_alert = true; });
        // The program's start hands the store's new folders to the alert list.
        install_link_alert_hooks({});
    }
    void TearDown() override {
        set_link_group_registrar({});
        InoutBoxRoad::TearDown();
    }
    bool push_alert(const char* key, const char* subject) {
        return push_link_alert(QStringLiteral("demo1"), QString::fromLatin1(key),
                               QString::fromLatin1(subject),
                               QStringLiteral("%1 is waiting for you.").arg(subject));
    }
    // The chosen folder's row as painted: its bar along the bottom (the first pixel row mostly
    // of the bar's colour) and, just above the bar's width, a row of the tree's colour alone, so
    // the caption stands clear of the bar.
    static ::testing::AssertionResult caption_clear_of_bar(TOnTreeviewWidget* tree,
                                                           TOnTreeNode* node) {
        const TRect r = tree->DisplayRect(node);
        const QImage row = tree->grab(QRect(r.Left, r.Top, r.Width(), r.Height()))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
        const QRgb bar = row.pixel(row.width() / 2, row.height() - 6);
        const QRgb back = row.pixel(1, 1);
        int top = -1;
        for (int y = 0; y < row.height() && top < 0; ++y) {
            int same = 0;
            for (int x = 0; x < row.width(); ++x) same += row.pixel(x, y) == bar;
            if (same > row.width() / 2) top = y;
        }
        if (top < 1 || bar == back)
            return ::testing::AssertionFailure() << "no bar under the caption";
        int left = 0, right = row.width() - 1;
        while (left < right && row.pixel(left, top) != bar) ++left;
        while (right > left && row.pixel(right, top) != bar) --right;
        for (int x = left; x <= right; ++x)
            if (row.pixel(x, top - 1) != back)
                return ::testing::AssertionFailure()
                       << "the caption touches the bar at x " << x << " (row " << row.height()
                       << " high, bar from " << top << ")";
        return ::testing::AssertionSuccess();
    }
    // The box from the alert box's button of the function bar.
    TFM_inout_box* open_alert_box() {
        TOnGraphicButton* alerts = func_button("DEMO_ALRAM");
        if (!alerts) return nullptr;
        QTest::mouseClick(alerts, Qt::LeftButton, {}, alerts->rect().center(), apart());
        TFM_inout_box* box = nullptr;
        run_until([&] { return (box = shown_window<TFM_inout_box>()) && box->FC_link_box; }, 10000);
        return box;
    }
};

TEST_F(InoutBoxAlertsRoad, TheAlertBoxButtonListsThePushedAlertsAndReadAllTellsTheServer) {
    ASSERT_TRUE(push_alert("BOXALERT1", "Travel request"));
    ASSERT_TRUE(push_alert("BOXALERT2", "Expense report"));
    // Both reached the main window's count.
    ASSERT_TRUE(run_until([] { return unread_counts().link_count >= 2; }, 10000));
    TFM_inout_box* box = open_alert_box();
    ASSERT_TRUE(box);
    TOnChatView* list = box->VIEW_msg_list;
    // The systems the servers name at the login come first, then the sending system's folder:
    // the box opens on the first; a click on the sender's folder lists its two alerts.
    TOnTreeviewWidget* folders = box->TR_msg_box;
    ASSERT_TRUE(run_until([&] { return folders->Items.Count() == 3; }, 5000));
    EXPECT_EQ(folders->Selected(), folders->Items.GetFirstNode());
    EXPECT_EQ(folders->Items.GetFirstNode()->Text, "ERP");
    EXPECT_TRUE(caption_clear_of_bar(folders, folders->Items.GetFirstNode()));
    TOnTreeNode* groupware = row(folders, "Groupware");
    ASSERT_TRUE(groupware);
    QTest::mouseClick(folders, Qt::LeftButton, {}, on_row(folders, groupware), apart());
    ASSERT_TRUE(run_until([&] { return list->isVisible() && list->LineCount() == 2; }, 10000))
        << list->LineCount();
    EXPECT_EQ(folders->Selected(), groupware);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(list->GetChatLineInfo(i)->unread_count, 1);
    // Each row reads as a list row: its sender, the subject and the short text in a few lines
    // (without the sender's card the text stood one character a line beside a long date).
    const int text_line = list->fontMetrics().height();
    for (int i = 0; i < 2; ++i) {
        const TNYChatDrawLineInfo* r = list->GetChatDrawLineInfo(i);
        ASSERT_TRUE(r);
        EXPECT_LT(r->CtrlHeight, 6 * text_line) << "row " << i;
    }
    grab_with("inout-box-alerts", box);

    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = true; });
    TNY_dialog_script answers;
    answers.answer(umk_ok, {}, udk_message_box);
    QTest::mouseClick(box->FC_find_popup_menu, Qt::LeftButton, {},
                      box->FC_find_popup_menu->rect().center(), apart());
    QMenu* menu = box->PM_link_opt;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    grab_with("inout-box-alert-options", menu);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(box->PM_link_opt_read_all).center());
    ASSERT_TRUE(run_until([&] { return answers.asked().size() == 1; }, 3000));
    // The list starts again with both alerts read.
    ASSERT_TRUE(run_until(
        [&] {
            return list->LineCount() == 2 && list->GetChatLineInfo(0)->unread_count == 0 &&
                   list->GetChatLineInfo(1)->unread_count == 0;
        },
        10000));
    // The server logs the packet when it has read it, which may be after the list came back.
    QStringList told;
    run_until(
        [&] {
            told.clear();
            return tell_servers("packets 4647", &told) && !told.isEmpty();
        },
        5000);
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join('\n'));
    EXPECT_TRUE(told[0].contains("READ")) << qPrintable(told[0]);
    EXPECT_TRUE(told[0].contains("Groupware")) << qPrintable(told[0]);
}

}  // namespace
