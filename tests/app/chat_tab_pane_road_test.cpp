// The chat tab's pane in the assembled client: a logout takes down the mention picker open over
// its input (and a running download of a button's program); a resize of its transcript takes
// down the line-action bar that stood at a line. Every step is an input event.
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWheelEvent>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "context_click.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_splitter.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/main_layout.h"
#include "main/main_lock.h"
#include "main/main_menus.h"
#include "model/chat_room_item.h"
#include "views/chat_input.h"
#include "views/chat_input_mention.h"
#include "views/chat_tab.h"

namespace {

class ChatTabPaneRoad : public CleoClient {
protected:
    static void pick(QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    // The chat tab with the team room shown in it.
    TNY_chat_tab* team_room_tab() {
        if (!start_client({rule("FUNC_CHAT_1"), rule("FUNC_MSG_1")},
                          "\n[chat]\nchat_use_open_window=0\n[program]\nvisible_right_tab=1\n") ||
            !log_in())
            return nullptr;
        form->resize(1000, 700);
        if (!start_button_ran() || !show_chat_tab()) return nullptr;
        over(form->main_layout().TR_chat_list);
        if (!click_room_row(form->main_layout().TR_chat_list, "ROOM_DEMO_TEAM")) return nullptr;
        return main_chat_tab();
    }
};

}  // namespace

TEST_F(ChatTabPaneRoad, ALogoutTakesDownTheMentionPickerOfTheChatTab) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    tab->ED_chat->setFocus();
    QTest::keyClicks(tab->ED_chat, "@");
    TFM_mention_form* picker = nullptr;
    ASSERT_TRUE(run_until(
        [&] { return (picker = tab->input->mention_form()) != nullptr && picker->isVisible(); },
        5000));
    grab("logout-mention-picker-before");
    const QPointer<TFM_mention_form> shown(picker);
    // The download's cancel, as the lock card also asks for it, counted here.
    TNY_main_lock_calls& lock = main_lock_calls();
    const auto cancel = lock.cancel_file_transfer;
    int cancels = 0;
    lock.cancel_file_transfer = [&cancels] { ++cancels; };
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    pick(tray, form->menus().PM_tray_logout);
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    // Hidden and let go: the next login builds its own.
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    EXPECT_EQ(tab->input->mention_form(), nullptr);
    lock.cancel_file_transfer = cancel;
    EXPECT_EQ(cancels, 1);
}

// The chat tab's member picker goes when another window becomes the active one.
TEST_F(ChatTabPaneRoad, TheMentionPickerGoesWhenAnotherWindowBecomesActive) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    tab->ED_chat->setFocus();
    QTest::keyClicks(tab->ED_chat, "@");
    ASSERT_TRUE(run_until(
        [&] { return tab->input->mention_form() && tab->input->mention_form()->isVisible(); },
        5000));
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(run_until(
        [&] { return !tab->input->mention_form() || !tab->input->mention_form()->isVisible(); },
        3000));
}

TEST_F(ChatTabPaneRoad, AResizeOfTheTranscriptTakesDownTheLineBar) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    tab->ED_chat->setFocus();
    QTest::keyClicks(tab->ED_chat, "Lunch at noon?");
    QTest::keyClick(tab->ED_chat, Qt::Key_Return);
    TOnChatView* v = tab->VIEW_chat;
    ASSERT_TRUE(run_until([&] { return line_of(v, "Lunch at noon?"); }, 10000));
    // The mouse goes down the transcript until the bar stands at the line.
    for (int y = 2; y < v->height() && !tab->PA_more->isVisible(); y += 4)
        QTest::mouseMove(v, QPoint(v->width() / 2, y));
    ASSERT_TRUE(tab->PA_more->isVisible());
    grab("chat-tab-line-bar-before-resize");
    form->resize(900, 600);
    ASSERT_TRUE(run_until([&] { return tab->PA_tab_right_chat_view->width() < 690; }, 3000));
    EXPECT_FALSE(tab->PA_more->isVisible());
    EXPECT_FALSE(tab->PA_reaction->isVisible());
}

// The bar above the input: dragged up, it gives the input the transcript's height (the
// transcript keeping a few lines); dragged down, never below the input's first height.
TEST_F(ChatTabPaneRoad, TheBarAboveTheInputGivesItTheHeightItIsDraggedTo) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    QWidget* bar = tab->SPLIT_tab_right_chat_part;
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
    const int input = tab->ED_chat->height(), area = tab->PA_tab_right_chat_bottom->height();
    const int view = tab->VIEW_chat->height();
    ASSERT_GE(input, 60);
    // The pointer's points in the pane, where it goes while the bar moves under it.
    const auto drag = [&](int dy) {
        const QPoint from = bar->mapToParent(QPoint(bar->width() / 2, 2));
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFromParent(from));
        QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(0, dy / 2)));
        QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(0, dy)));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(from + QPoint(0, dy)));
        QApplication::processEvents();
    };
    drag(-100);
    EXPECT_EQ(tab->PA_tab_right_chat_bottom->height(), area + 100);
    EXPECT_EQ(tab->ED_chat->height(), input + 100);
    EXPECT_EQ(tab->VIEW_chat->height(), view - 100);
    tab->ED_chat->setFocus();
    QTest::keyClicks(tab->ED_chat, "Room for a longer note");
    grab("chat-tab-taller-input");
    QTest::keyClick(tab->ED_chat, Qt::Key_Return);
    EXPECT_TRUE(
        run_until([&] { return line_of(tab->VIEW_chat, "Room for a longer note"); }, 10000));
    drag(-2000);
    EXPECT_GE(tab->PA_tab_right_chat_view->height(), 120);
    drag(2000);
    EXPECT_EQ(tab->PA_tab_right_chat_bottom->height(), area);
    EXPECT_EQ(tab->ED_chat->height(), input);
}

// The line bar stays while the pointer is over it and goes when the pointer leaves the
// transcript (from the transcript or from the bar); the reaction bar goes at a press in the
// transcript and at a scroll.
TEST_F(ChatTabPaneRoad, TheLineBarsGoWhenThePointerLeavesTheTranscript) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    tab->ED_chat->setFocus();
    TOnChatView* v = tab->VIEW_chat;
    // Lines enough for the transcript to scroll.
    for (int i = 1; !v->VScrollMax() && i < 40; ++i) {
        QTest::keyClicks(tab->ED_chat, QStringLiteral("Agenda item %1").arg(i));
        QTest::keyClick(tab->ED_chat, Qt::Key_Return);
        run_until([&] { return line_of(v, QStringLiteral("Agenda item %1").arg(i)); }, 10000);
    }
    QTest::keyClicks(tab->ED_chat, "Coffee at three?");
    QTest::keyClick(tab->ED_chat, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return line_of(v, "Coffee at three?"); }, 10000));
    ASSERT_GT(v->VScrollMax(), 0);
    const auto bar_up = [&] { return line_bar_up(v, tab->PA_more); };
    ASSERT_TRUE(bar_up());
    point_at(tab->PA_more, tab->PA_more->rect().center());
    EXPECT_TRUE(tab->PA_more->isVisible());
    QTest::mouseClick(tab->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(tab->PA_reaction->isVisible());
    point_at(v, QPoint(20, 20));
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(tab->PA_reaction->isVisible());
    // Away from the transcript to the input.
    ASSERT_TRUE(bar_up());
    point_at(tab->ED_chat, tab->ED_chat->rect().center());
    EXPECT_FALSE(tab->PA_more->isVisible());
    // Over the bar, then away.
    ASSERT_TRUE(bar_up());
    point_at(tab->PA_more, tab->PA_more->rect().center());
    ASSERT_TRUE(tab->PA_more->isVisible());
    point_at(tab->ED_chat, tab->ED_chat->rect().center());
    EXPECT_FALSE(tab->PA_more->isVisible());
    // A scroll takes the reaction bar down.
    ASSERT_TRUE(bar_up());
    QTest::mouseClick(tab->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(tab->PA_reaction->isVisible());
    const int top = v->get_vert_pos();
    const QPoint at(v->width() / 2, v->height() / 2);
    QWheelEvent wheel(at, v->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &wheel);
    ASSERT_NE(v->get_vert_pos(), top);
    EXPECT_FALSE(tab->PA_reaction->isVisible());
}

// The room's vacation check asks the server once for the shown room and ends at its answer (the
// room has no vacation line): the lines typed one after another each go at their Enter.
TEST_F(ChatTabPaneRoad, LinesTypedOneAfterAnotherEachGoAtTheirEnter) {
    control = true;
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    tab->ED_chat->setFocus();
    const QStringList lines{"First of three", "Second of three", "Third of three"};
    qint64 longest = 0;
    for (const QString& text : lines) {
        QTest::keyClicks(tab->ED_chat, text);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(tab->ED_chat, Qt::Key_Return);
        longest = std::max(longest, clock.elapsed());
        EXPECT_TRUE(tab->ED_chat->Text().isEmpty()) << qPrintable(text);
    }
    EXPECT_LT(longest, 900);  // the unanswered wait took 1,000 ms a line
    for (const QString& text : lines)
        EXPECT_TRUE(run_until([&] { return line_of(tab->VIEW_chat, text); }, 10000))
            << qPrintable(text);
    const QStringList asked = json_seen("4804");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains("ROOM_DEMO_TEAM")) << qPrintable(asked.front());
}

// The input's edit menu: files a file manager copied go into the shown room after the question,
// a copied text goes in at the caret.
TEST_F(ChatTabPaneRoad, TheInputsEditMenuPastesCopiedFilesIntoTheRoomAndTextAtTheCaret) {
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(config()->Env_send_file_yes);
    const auto paste_from_menu = [&] {
        context_click(tab->ED_chat->viewport(), tab->ED_chat->viewport()->rect().center());
        QMenu* menu = tab->PM_chat_edit_popup_menu;
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
        pick(menu, tab->PM_chat_edit_popup_paste);
    };
    // The room's transcript shows a line of the file.
    const auto file_line_shows = [&](const QString& name) {
        return run_until(
            [&] {
                for (int i = 0; i < tab->VIEW_chat->LineCount(); ++i)
                    if (const TNYChatLineInfo* l = tab->VIEW_chat->PeekChatLineInfo(i);
                        l && QFileInfo(l->file_name).fileName() == name)
                        return true;
                return false;
            },
            10000);
    };
    ASSERT_TRUE(copy_as_a_file_manager(dir.path() + "/minutes.txt", "what was agreed"));
    TNY_dialog_script script;
    script.answer(umk_ok);
    paste_from_menu();
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 5000));
    EXPECT_EQ(script.asked().front().text("title"),
              fill_text_argument(dictionary_text(10068), "1"));
    EXPECT_TRUE(file_line_shows("minutes.txt"));
    EXPECT_TRUE(tab->ED_chat->toPlainText().isEmpty());

    QApplication::clipboard()->setText("see you at noon");
    paste_from_menu();
    EXPECT_TRUE(run_until([&] { return tab->ED_chat->toPlainText() == "see you at noon"; }, 3000))
        << qPrintable(tab->ED_chat->toPlainText());
    EXPECT_EQ(script.asked().size(), 1u);

    // Ctrl+V does what the menu's Paste does: the copied file goes in, not its path.
    tab->ED_chat->Clear();
    ASSERT_TRUE(copy_as_a_file_manager(dir.path() + "/agenda.txt", "items"));
    script.answer(umk_ok);
    tab->ED_chat->setFocus();
    QTest::keyClick(tab->ED_chat, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(run_until([&] { return script.asked().size() == 2; }, 5000));
    EXPECT_TRUE(file_line_shows("agenda.txt"));
    EXPECT_TRUE(tab->ED_chat->toPlainText().isEmpty()) << qPrintable(tab->ED_chat->toPlainText());
}

// The input's picture buttons show one frame of their skin strips: beside the first frame a
// button wider than it (the send button is 64 wide) shows only its ground, and the pointer on a
// button shows its hover frame.
TEST_F(ChatTabPaneRoad, TheInputButtonsShowOneFrameOfTheirPictureStrips) {
    ASSERT_TRUE(link_built_skin());
    TNY_chat_tab* tab = team_room_tab();
    ASSERT_TRUE(tab);
    for (TOnGraphicButton* b : {tab->BTN_emo, tab->BTN_font, tab->BTN_send}) {
        ASSERT_TRUE(b->isVisible()) << qPrintable(b->objectName());
        ASSERT_GT(b->framesize(), 0) << qPrintable(b->objectName());
        const QImage face = b->grab().toImage();
        const QRgb ground = face.pixel(face.width() - 1, face.height() / 2);
        int inked = 0;
        for (int x = b->framesize() + 2; x < face.width(); ++x)
            for (int y = 0; y < face.height(); ++y) inked += face.pixel(x, y) != ground;
        EXPECT_EQ(inked, 0) << qPrintable(b->objectName()) << " " << face.width() << " wide";
    }
    const QImage idle = tab->BTN_emo->grab().toImage();
    QTest::mouseMove(tab->BTN_emo, tab->BTN_emo->rect().center());
    ASSERT_TRUE(run_until([&] { return tab->BTN_emo->ShownFrame() == 1; }, 2000));
    EXPECT_NE(tab->BTN_emo->grab().toImage(), idle);
    grab("chat-tab-input-buttons");
}
