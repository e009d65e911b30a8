// The message tab's memo lists with row buttons in the assembled client, logged in as demo1
// with a memo from demo3: with the top buttons sent to the tab, the alert box's button of the
// function bar brings the tab's box bar; its received button lists the box's memos, the
// pointer over a row brings the row's buttons, the star marks the memo and copies it into the
// favourites folder, and the reply button opens the compose window to the sender. Every step
// is an input event.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "edits/on_list_editor.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "memo/send_msg_form.h"
#include "views/message_tab.h"

namespace {

// The keys of the memos the folder holds in the folder file.
QStringList star_folder_keys(const QString& group_id) {
    TNY_db_session s(msg_usr_connection());
    if (!s) return {"no session"};
    TNY_sqlite_statement st =
        s.prepare(QStringLiteral("SELECT msg_key FROM tbl_message WHERE group_id = :group_id"));
    QStringList out;
    if (!st.bind("group_id", group_id)) return {"no bind"};
    while (st.next()) out << st.text(0);
    return out;
}

class MessageTabLinesRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        extra_memos.append(QJsonObject{{"key", "MEMO_ROAD_STAR"},
                                       {"from", "demo3"},
                                       {"to", QJsonArray{"demo1"}},
                                       {"subject", "Budget"},
                                       {"content", "<p>The budget of the quarter</p>"},
                                       {"date", "20261202090000"},
                                       {"kind", "CONFIRM"}});
    }
    void start(QJsonArray rules = company_rules()) {
        ASSERT_TRUE(start_client(rules,
                                 "[program]\nvisible_right_tab=1\n"
                                 "main_topbtn_open_inout_box=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
    }
    static void press(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // The received (or unread) list of the tab's box bar, reached from the memo tab and the
    // alert box's button, once it lists the box's three memos.
    TOnChatView* received_list(TNY_message_tab*& tab, bool unread_only = false) {
        tab = main_message_tab();
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!tab || !memos) return nullptr;
        press(memos);
        TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
        if (!run_until([&] { return tree->Items.Count() == 3; }, 10000)) return nullptr;
        TOnGraphicButton* alerts = func_button("DEMO_ALRAM");
        if (!alerts) return nullptr;
        press(alerts);
        if (!run_until([&] { return tab->PA_inout_top_menu->isVisible(); }, 5000)) return nullptr;
        press(unread_only ? tab->BTN_recv_msg_noread : tab->BTN_recv_msg);
        TOnChatView* view = unread_only ? tab->VIEW_unread_msg_list : tab->VIEW_recv_msg_list;
        if (!run_until([&] { return view->isVisible() && view->LineCount() == 3; }, 10000))
            return nullptr;
        // The skin's pictures, which the test's program folder lacks.
        for (int i = 0; i < view->TopButtons.Count(); ++i) {
            TOnChatButton& b = view->TopButtons.Items(i);
            if (!QFileInfo::exists(b.BitmapFile())) {
                QDir().mkpath(QFileInfo(b.BitmapFile()).path());
                QImage picture(20, 20, QImage::Format_ARGB32);
                picture.fill(QColor::fromHsv(40 * i, 160, 200));
                if (!picture.save(b.BitmapFile())) return nullptr;
            }
            const QString file = b.BitmapFile();
            b.SetBitmapFile({});
            b.SetBitmapFile(file);
        }
        return view;
    }
    // Moves the pointer over the row of the memo so that its buttons show; the row's line.
    static TNYChatLineInfo* hover_memo(TOnChatView* view, const QString& key) {
        for (int y = 2; y < view->height(); y += 4)
            if (TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
                line && line->Linekey == key) {
                QTest::mouseMove(view, QPoint(view->width() / 2, y));
                run_until([] { return false; }, 50);
                view->repaint();
                return line;
            }
        return nullptr;
    }
    // Clicks the row button of the memo's row.
    static bool click_row_button(TOnChatView* view, const QString& key, int index) {
        if (!hover_memo(view, key)) return false;
        const QRect r = view->TopButtons.Items(index).BitmapRect;
        if (r.isEmpty()) return false;
        QTest::mouseClick(view, Qt::LeftButton, {}, r.center(), apart());
        return true;
    }
};

TEST_F(MessageTabLinesRoad, TheStarOfAReceivedRowMarksTheMemoAndCopiesItIntoTheFavourites) {
    start();
    TNY_message_tab* tab = nullptr;
    TOnChatView* view = received_list(tab);
    ASSERT_TRUE(view);
    // New memo, reply, chat, open, delete, star.
    ASSERT_EQ(view->TopButtons.Count(), 6);
    TNYChatLineInfo* line = hover_memo(view, "MEMO_ROAD_STAR");
    ASSERT_TRUE(line);
    grab("message-tab-row-buttons");
    // The bar lies above the list.
    EXPECT_LE(tab->PA_inout_top_menu->geometry().bottom(), view->geometry().top());
    ASSERT_TRUE(click_row_button(view, "MEMO_ROAD_STAR", 5));
    ASSERT_TRUE(run_until([&] { return line->extra().Favor == u"TRUE"; }, 5000));
    EXPECT_TRUE(run_until(
        [] { return star_folder_keys(QLatin1String(kFavorGroupId)).contains("MEMO_ROAD_STAR"); },
        5000))
        << star_folder_keys(QLatin1String(kFavorGroupId)).join(',').toStdString();
    grab("message-tab-row-starred");
    // Unstarring keeps the copy.
    ASSERT_TRUE(click_row_button(view, "MEMO_ROAD_STAR", 5));
    ASSERT_TRUE(run_until([&] { return line->extra().Favor == u"FALSE"; }, 5000));
    EXPECT_TRUE(star_folder_keys(QLatin1String(kFavorGroupId)).contains("MEMO_ROAD_STAR"));
    // The reply button writes to the sender.
    ASSERT_TRUE(click_row_button(view, "MEMO_ROAD_STAR", 1));
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo3"); }, 5000))
        << memo->ED_dest_user->user_ids().toStdString();
    force_close_other_windows();
}

TEST_F(MessageTabLinesRoad, TheUnreadButtonListsTheUnreadMemosWithTheirRowButtons) {
    start();
    TNY_message_tab* tab = nullptr;
    // Both memos of the box are unread.
    TOnChatView* view = received_list(tab, true);
    ASSERT_TRUE(view);
    EXPECT_FALSE(tab->VIEW_recv_msg_list->isVisible());
    EXPECT_EQ(view->TopButtons.Count(), 6);
    ASSERT_TRUE(hover_memo(view, "MEMO_ROAD_STAR"));
    grab("message-tab-unread-list");
}

TEST_F(MessageTabLinesRoad, WithMemosBlockedTheRowKeepsChatOpenDeleteAndStar) {
    // The organisation blocks memos for its people.
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_MSG_25"));
    start(rules);
    ASSERT_TRUE(config()->Env_use_block_msg);
    TNY_message_tab* tab = nullptr;
    TOnChatView* view = received_list(tab);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->TopButtons.Count(), 4);
    // The second button opens the memo's window.
    ASSERT_TRUE(click_row_button(view, "MEMO_ROAD_STAR", 1));
    QWidget* opened = nullptr;
    EXPECT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != form.get() && top->isVisible() && top->inherits("TNY_form"))
                    opened = top;
            return opened != nullptr;
        },
        10000));
    if (opened) grab_with("message-tab-row-open-blocked", opened);
    force_close_other_windows();
}

}  // namespace
