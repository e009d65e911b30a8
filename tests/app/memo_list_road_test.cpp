// The message tab's received list in the assembled client, logged in as demo1 with many memos
// from demo3 on the servers: opened from the function bar and read to its end with the wheel,
// it lists every memo once, newest first, each marked unread, and a click on the first row
// shows the newest memo in the detail pane. Every step is an input event.
#include <gtest/gtest.h>

#include <QWheelEvent>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "memo/recv_msg_view.h"
#include "model/list_rows.h"
#include "views/message_tab.h"

namespace {

constexpr int kMemos = 64;

class MemoListRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // One a minute, the last the newest; their order on the servers is not their dates'.
        for (int n = 0; n < kMemos; ++n) {
            const int i = (n * 37) % kMemos;
            extra_memos.append(
                QJsonObject{{"key", QStringLiteral("MEMO_LIST_%1").arg(i, 2, 10, QChar('0'))},
                            {"from", "demo3"},
                            {"to", QJsonArray{"demo1"}},
                            {"subject", QStringLiteral("Listed %1").arg(i, 2, 10, QChar('0'))},
                            {"content", QStringLiteral("<p>Memo number %1</p>").arg(i)},
                            {"date", QStringLiteral("20261203%1%2")
                                             .arg(9 + i / 60, 2, 10, QChar('0'))
                                             .arg(i % 60, 2, 10, QChar('0')) +
                                         "00"},
                            {"kind", "COMMON"}});
        }
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
    }
    // The keys of the received rows in list order.
    static QStringList keys(TOnTreeviewWidget* tree) {
        QStringList out;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const auto* r = n->DataAs<TNY_msglist_item>(); r && r->Flineinfo)
                out << r->Flineinfo->Linekey;
        return out;
    }
};

TEST_F(MemoListRoad, TheReceivedListReadToItsEndHoldsEveryMemoOnceNewestFirst) {
    TNY_message_tab* tab = main_message_tab();
    TOnGraphicButton* memos = func_button("DEMO_MSG");
    ASSERT_TRUE(tab && memos);
    QTest::mouseClick(memos, Qt::LeftButton, {}, memos->rect().center(), apart());
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() > 0; }, 10000));
    // A page is less than the list: the rest comes as the wheel reaches the end.
    EXPECT_LT(tree->Items.Count(), kMemos);
    const QPoint at = tree->rect().center();
    const auto wheel_down = [&] {
        QWheelEvent wheel(at, tree->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree, &wheel);
    };
    EXPECT_TRUE(run_until(
        [&] {
            wheel_down();
            return tree->Items.Count() >= kMemos + 2 && !tab->FC_loading;
        },
        30000))
        << tree->Items.Count();
    // More turns at the end bring nothing more.
    run_until(
        [&] {
            wheel_down();
            return false;
        },
        1000);
    // Newest first, the demo's older welcome and team lunch memos last; no row twice.
    QStringList expected;
    for (int i = kMemos - 1; i >= 0; --i)
        expected << QStringLiteral("MEMO_LIST_%1").arg(i, 2, 10, QChar('0'));
    expected << "MEMO_DEMO_WELCOME"
             << "MEMO_DEMO_POLL_OPEN";
    EXPECT_EQ(keys(tree).join(u','), expected.join(u','));
    // Each is unread, as the servers have it.
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* r = n->DataAs<TNY_msglist_item>();
            r && r->Flineinfo && r->Flineinfo->Linekey.startsWith("MEMO_LIST_"))
            EXPECT_EQ(r->Flineinfo->unread_count, 1) << qPrintable(r->Flineinfo->Linekey);

    // Back at the top, a click on the first row shows the newest memo.
    tree->TopScroll();
    QApplication::processEvents();
    TOnTreeNode* first = tree->Items.GetFirstNode();
    ASSERT_TRUE(first);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, first), apart());
    EXPECT_TRUE(run_until(
        [&] {
            return tab->FC_select_tab_msg_lineinfo &&
                   tab->FC_select_tab_msg_lineinfo->Linekey == u"MEMO_LIST_63" &&
                   tab->DED_msg_content &&
                   tab->DED_msg_content->body_text().contains("Memo number 63");
        },
        10000));
    grab("memo-list-read-to-end");
}

}  // namespace
