// The notice card of the assembled client against the demo's notice board: the notice button
// of the function bar shows the company notices page by page, the first one's detail with its
// file in the memo pane, a click on another notice shows that one, the department list reads
// its own notices and a find narrows a list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QWheelEvent>

#include "app/message_tab_wiring.h"
#include "app/notice_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "views/message_tab.h"
#include "views/notice_tab.h"

namespace {

class NoticeRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The memo pane beside the lists shows a clicked notice.
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        tab = main_notice_tab();
        ASSERT_TRUE(tab);
    }
    TOnGraphicButton* notice_button() { return func_button("DEMO_NOTICE"); }
    static QStringList subjects(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i)
            out << view->PeekChatLineInfo(i)->extra().Subject;
        return out;
    }
    // A left click on the view's line of that subject (found by probing the view).
    void click_line(TOnChatView* view, const QString& subject) {
        for (int y = 2; y < view->height(); y += 4)
            if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
                line && line->extra().Subject == subject) {
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, y), 300);
                return;
            }
        ADD_FAILURE() << subject.toStdString();
    }
    static void wheel_down(TOnChatView* view) {
        const QPointF at = view->rect().center();
        QWheelEvent e(at, view->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    TNY_notice_tab* tab = nullptr;
};

TEST_F(NoticeRoad, TheNoticeButtonListsTwoPagesAndAClickShowsTheDetail) {
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* button = notice_button();
    ASSERT_TRUE(button);
    // The department's notices come first, the first one in the memo pane.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), 300);
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_notice; }));
    TOnChatView* part = tab->VIEW_noti_part;
    ASSERT_TRUE(run_until([&] { return part->LineCount() == 2; }, 10000));
    EXPECT_TRUE(part->isVisible());
    EXPECT_EQ(subjects(part), (QStringList{"Sales meeting moved to Thursday", "Quarter targets"}));
    TNY_message_tab* memo = main_message_tab();
    ASSERT_TRUE(memo);
    ASSERT_TRUE(run_until(
        [&] { return memo->LA_msg_subject_text->text() == "Sales meeting moved to Thursday"; },
        10000));
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_msg);
    EXPECT_TRUE(m.PA_tab_right_msg_form->isVisible());
    EXPECT_EQ(tab->FC_select_tab_msg_lineinfo->sender_id, "demo2");
    EXPECT_EQ(config()->Env_auto_visible_final_noti_tab_idx, 2);

    // The company's notices: the first page, its first notice with its file.
    QTest::mouseClick(tab->BTN_noti_all, Qt::LeftButton, {}, tab->BTN_noti_all->rect().center(),
                      300);
    TOnChatView* all = tab->VIEW_noti_all;
    ASSERT_TRUE(run_until([&] { return all->LineCount() == 3; }, 10000));
    EXPECT_EQ(config()->Env_auto_visible_final_noti_tab_idx, 1) << "the list shown is kept";
    EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(subjects(all), (QStringList{"Year-end closing schedule",
                                          "New coffee machine on floor 3", "Security training"}));
    EXPECT_EQ(unread_counts().notice_all_page, "1");
    EXPECT_TRUE(unread_counts().noti_dml_user);
    ASSERT_TRUE(run_until([&] { return memo->LV_msg_files->LineCount() == 1; }, 10000));
    EXPECT_EQ(memo->LA_msg_subject_text->text(), "Year-end closing schedule");
    EXPECT_EQ(tab->FC_select_tab_msg_lineinfo->sender_id, "jhkim");

    // The wheel at the end of the list reads the second page, which ends the list.
    wheel_down(all);
    ASSERT_TRUE(run_until([&] { return all->LineCount() == 5; }, 10000));
    EXPECT_EQ(subjects(all).mid(3),
              (QStringList{"Parking lot repairs", "Welcome to the notice board"}));
    EXPECT_EQ(unread_counts().notice_all_page, "2");
    wheel_down(all);
    run_until([] { return false; }, 500);
    EXPECT_EQ(all->LineCount(), 5);

    // Another notice: its detail without files.
    click_line(all, "Security training");
    ASSERT_TRUE(
        run_until([&] { return memo->LA_msg_subject_text->text() == "Security training"; }, 10000));
    EXPECT_EQ(tab->FC_select_tab_msg_lineinfo->Linekey, "N103");
    EXPECT_FALSE(memo->PA_tab_right_msg_file->isVisible());
    run_until([] { return false; }, 1500);
    EXPECT_TRUE(tab->BTN_noti_all->isVisible());
    // Each tab draws its caption on one line: its text rows span no more than a line.
    for (TOnGraphicButton* b : {tab->BTN_noti_all, tab->BTN_noti_part}) {
        const QImage shot = b->grab().toImage();
        const QRgb back = shot.pixel(1, 1);
        int top = -1, bottom = -1;
        for (int y = 0; y < shot.height() - 4; ++y)  // the selection line lies at the bottom
            for (int x = 2; x < shot.width() - 2; ++x)
                if (qGray(shot.pixel(x, y)) < qGray(back) - 60) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        EXPECT_LE(bottom - top + 1, b->fontMetrics().height() + 4) << b->Caption().toStdString();
    }
    grab("notice-card");
    m.CARD_tab_notice->grab().save(QStringLiteral(NY_SCREENS_DIR "/notice-card-lists.png"));
}

TEST_F(NoticeRoad, FromTheChatListTheTitleShowsWholeAndNoCreateButtonStays) {
    TNY_main_layout& m = form->main_layout();
    // The chat list's title is shorter than the notices' and its bar has its create button.
    TOnGraphicButton* chat = func_button("DEMO_CHAT");
    ASSERT_TRUE(chat);
    QTest::mouseClick(chat, Qt::LeftButton, {}, chat->rect().center(), 300);
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }));
    ASSERT_TRUE(run_until([&] { return m.FC_create_chat_menu->isVisibleTo(form.get()); }));
    TOnGraphicButton* button = notice_button();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), 300);
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_notice; }));
    QApplication::processEvents();
    EXPECT_EQ(m.LA_title->text(), "Notices");
    EXPECT_GE(m.LA_title->width(), m.LA_title->fontMetrics().horizontalAdvance("Notices"))
        << "the title as wide as the chat list's";
    EXPECT_FALSE(m.FC_create_chat_menu->isVisibleTo(form.get()));
}

TEST_F(NoticeRoad, AFindStartsTheListAgainAndNoMatchShowsTheEmptyPanel) {
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* button = notice_button();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), 300);
    ASSERT_TRUE(run_until([&] { return tab->VIEW_noti_part->LineCount() == 2; }, 10000));
    QTest::mouseClick(tab->BTN_noti_all, Qt::LeftButton, {}, tab->BTN_noti_all->rect().center(),
                      300);
    TOnChatView* all = tab->VIEW_noti_all;
    ASSERT_TRUE(run_until([&] { return all->LineCount() == 3; }, 10000));
    wheel_down(all);
    ASSERT_TRUE(run_until([&] { return all->LineCount() == 5; }, 10000));

    // A find starts from the first page again.
    tab->PL_view_notice_find(QStringLiteral("parking"));
    EXPECT_EQ(unread_counts().notice_all_page, "0");
    ASSERT_TRUE(run_until([&] { return all->LineCount() == 1; }, 10000));
    EXPECT_EQ(subjects(all), QStringList{"Parking lot repairs"});

    tab->PL_view_notice_find(QStringLiteral("no such notice"));
    ASSERT_TRUE(run_until([&] { return tab->PA_tab_noti_view->isVisible(); }, 10000));
    EXPECT_EQ(all->LineCount(), 0);
    EXPECT_FALSE(all->isVisible());
    EXPECT_EQ(tab->PA_tab_noti_view->text(), dictionary_text(99020));
    EXPECT_FALSE(m.PA_tab_right_msg_form->isVisible());
}

}  // namespace

namespace {

// The hover button's point on the line of that subject (the view probed for the line, the
// pointer moved there so that the row paints its buttons).
QPoint hover_line(TOnChatView* view, const QString& subject) {
    for (int y = 2; y < view->height(); y += 4)
        if (const TNYChatLineInfo* line = view->GetLineInfoAt(view->width() / 2, y);
            line && line->extra().Subject == subject) {
            QTest::mouseMove(view, QPoint(view->width() / 2, y));
            AssembledClient::run_until([] { return false; }, 50);
            view->repaint();
            return {view->width() / 2, y};
        }
    return {-1, -1};
}

// Signed in as Ben, who wrote the department's first notice.
class NoticeWriter : public NoticeRoad {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in("demo2", "demo2pw"));
        ASSERT_TRUE(start_button_ran());
        tab = main_notice_tab();
        ASSERT_TRUE(tab);
    }
};

TEST_F(NoticeWriter, TheDeleteHoverButtonShowsOnOwnNoticesAndDeletesAfterTheQuestion) {
    TOnGraphicButton* button = notice_button();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), 300);
    TOnChatView* part = tab->VIEW_noti_part;
    ASSERT_TRUE(run_until([&] { return part->isVisible() && part->LineCount() == 2; }, 10000));
    ASSERT_EQ(part->TopButtons.Count(), 2);
    // The skin's pictures, which the test's program folder lacks.
    for (int i = 0; i < 2; ++i) {
        TOnChatButton& b = part->TopButtons.Items(i);
        if (!QFileInfo::exists(b.BitmapFile())) {
            QDir().mkpath(QFileInfo(b.BitmapFile()).path());
            QImage picture(20, 20, QImage::Format_ARGB32);
            picture.fill(i ? Qt::darkRed : Qt::darkGray);
            ASSERT_TRUE(picture.save(b.BitmapFile()));
        }
        const QString file = b.BitmapFile();
        b.SetBitmapFile({});
        b.SetBitmapFile(file);
    }
    ASSERT_GE(hover_line(part, "Quarter targets").y(), 0);
    EXPECT_FALSE(part->TopButtons.Items(1).Visible);
    ASSERT_GE(hover_line(part, "Sales meeting moved to Thursday").y(), 0);
    EXPECT_TRUE(part->TopButtons.Items(1).Visible);
    const QRect del = part->TopButtons.Items(1).BitmapRect;
    ASSERT_FALSE(del.isEmpty());
    grab("notice-hover-delete");
    // Cancelled first, then confirmed: the notice goes from the list and from the board.
    TNY_dialog_script script;
    script.answer(umk_cancel, {}, udk_message_box);
    QTest::mouseClick(part, Qt::LeftButton, {}, del.center(), apart());
    ASSERT_TRUE(run_until([&] { return script.asked().size() == 1; }, 3000));
    EXPECT_TRUE(script.asked()[0].texts.values().contains(dictionary_text(600317)));
    EXPECT_EQ(part->LineCount(), 2);
    script.answer(umk_ok, {}, udk_message_box);
    ASSERT_GE(hover_line(part, "Sales meeting moved to Thursday").y(), 0);
    QTest::mouseClick(part, Qt::LeftButton, {}, part->TopButtons.Items(1).BitmapRect.center(),
                      apart());
    ASSERT_TRUE(run_until([&] { return part->LineCount() == 1; }, 5000));
    EXPECT_EQ(subjects(part), QStringList{"Quarter targets"});
}

}  // namespace
