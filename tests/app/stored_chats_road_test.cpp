// The stored conversations in the assembled client, every step an input event: Ada (demo1)
// writes to Cleo from the buddy tree; the message box's chat card lists the room from the local
// room list and shows its transcript from the room's own cache; the search window's chat card
// finds the line by content, shows it marked and finds it again with its find bar.
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include "chat_typing.h"
#include "chatview/on_chat_view.h"
#include "edits/on_chat_rich_edit.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "memo/send_msg_form.h"
#include "room/chat_form.h"
#include "search/search_form.h"

namespace {

class StoredChatsRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_BOX_1"));
        ASSERT_TRUE(start_client(rules));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) {
                static_cast<TNY_form*>(top)->force_close = true;
                top->close();
            }
        if (HasFailure())
            for (const QString& l : log->lines()) qInfo().noquote() << l;
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    static void grab(QWidget* w, const char* name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
    }
    // Ada's line to Cleo, typed in the room window opened from the buddy tree.
    bool write_to_cleo(const QString& text) {
        TOnTreeNode* team = row(buddy(), "My team");
        if (!team) return false;
        if (!team->Expanded()) {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
            if (!run_until([team] { return team->Expanded(); }, 3000)) return false;
        }
        TOnTreeNode* cleo = row(buddy(), "Cleo Demo");
        if (!cleo) return false;
        QTest::mouseDClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), cleo), apart());
        TFM_chat* chat = nullptr;
        run_until(
            [&] {
                chat = shown_window<TFM_chat>();
                return chat && chat->room_item();
            },
            5000);
        if (!chat) return false;
        chat->activateWindow();
        QTest::qWaitForWindowActive(chat);
        type_into_chat_input(chat->ED_chat, text);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        const bool shown = run_until(
            [&] {
                for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
                    if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
                        l && l->Text == text && l->Linekey.size() <= 16)
                        return true;
                return false;
            },
            10000);
        chat->close();
        return shown;
    }
    static TNYChatLineInfo* shown_line(TOnChatView* view, const QString& text) {
        for (int i = 0; i < view->LineCount(); ++i)
            if (TNYChatLineInfo* l = view->GetChatLineInfo(i); l && l->Text == text) return l;
        return nullptr;
    }
};

}  // namespace

TEST_F(StoredChatsRoad, TheBoxListsTheRoomAndShowsItsStoredLine) {
    const QString text = QStringLiteral("harbour plan for the box");
    ASSERT_TRUE(write_to_cleo(text));
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_NE(box, nullptr);
    click(box->BTN_top_chat);
    ASSERT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_chat);
    // The room reaches the local room list through the database worker.
    ASSERT_TRUE(run_until(
        [&] {
            if (box->TR_chat_list->Items.Count() > 0) return true;
            click(box->BTN_chat_common);
            return false;
        },
        10000));
    TOnTreeNode* node = box->TR_chat_list->Items.Item(0);
    const TRect r = box->TR_chat_list->DisplayRect(node);
    QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {},
                      QPoint(r.Right - 20, (r.Top + r.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return shown_line(box->VIEW_chat, text) != nullptr; }, 5000));
    EXPECT_TRUE(box->PA_card_chat_sub_client->isVisible());
    EXPECT_TRUE(box->BTN_chat_title->Caption().contains("Cleo"))
        << qPrintable(box->BTN_chat_title->Caption());
    grab(box, "stored-chats-box");

    // The contents search lists the line; its click opens the transcript at it, marked.
    click(box->FC_find_chat_popup_menu);
    ASSERT_TRUE(run_until([&] { return box->PM_chat_opt->isVisible(); }, 3000));
    box->PM_chat_opt->setActiveAction(box->PM_chat_srh_contents);
    QTest::keyClick(box->PM_chat_opt, Qt::Key_Return);
    box->FC_find_chat_edit->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "harbour");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(run_until(
        [&] { return box->FC_chat_data_view && box->TR_chat_list->Items.Count() == 1; }, 5000));
    node = box->TR_chat_list->Items.Item(0);
    const TRect f = box->TR_chat_list->DisplayRect(node);
    QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {},
                      QPoint(f.Right - 20, (f.Top + f.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return box->VIEW_chat->FindWord == "harbour"; }, 5000));
    EXPECT_NE(shown_line(box->VIEW_chat, text), nullptr);
}

TEST_F(StoredChatsRoad, TheSearchWindowFindsTheLineAndItsFindBarFindsItAgain) {
    const QString text = QStringLiteral("harbour plan for the search");
    ASSERT_TRUE(write_to_cleo(text));
    TOnGraphicButton* button = func_button("DEMO_SEARCH");
    ASSERT_NE(button, nullptr);
    click(button);
    TFM_srh_user* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000));
    click(w->BTN_search_chat);
    ASSERT_EQ(w->CARD_search->currentWidget(), w->CARD_chat);
    // The content search of the room's kind (a one-to-one room, or a group one).
    bool found = false;
    for (TOnGraphicButton* kind : {w->BTN_chat_1, w->BTN_chat_n}) {
        click(kind);
        run_until([&] { return !w->FC_loading; }, 5000);
        w->CB_search_chat_type->setFocus();
        QTest::keyClick(w->CB_search_chat_type, Qt::Key_Down);
        if (w->CB_search_chat_type->currentIndex() != 1) w->CB_search_chat_type->setCurrentIndex(1);
        w->ED_search_chat_keyword->setFocus();
        QTest::keyClicks(w->ED_search_chat_keyword, "harbour");
        QTest::keyClick(w->ED_search_chat_keyword, Qt::Key_Return);
        run_until([&] { return !w->FC_loading; }, 5000);
        if (w->TR_search_chat_list->Items.Count() > 0) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    TOnTreeNode* node = w->TR_search_chat_list->Items.Item(0);
    const TRect r = w->TR_search_chat_list->DisplayRect(node);
    QTest::mouseClick(w->TR_search_chat_list, Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return shown_line(w->VIEW_chat, text) != nullptr; }, 5000));
    EXPECT_EQ(w->VIEW_chat->FindWord, "harbour");

    // The find bar of the viewer finds the one line again.
    click(w->BTN_top_search);
    ASSERT_TRUE(w->SHP_srh_box->isVisible());
    w->ED_search->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "harbour");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->LA_find_count->text(), "1/1");
    EXPECT_FALSE(w->BTN_srh_up->isEnabled());
    grab(w, "stored-chats-search");

    // The viewer's menu writes a memo to the room's members, here without the conversation.
    TNY_dialog_script script;
    script.answer(umk_btn2);
    click(w->BTN_top_more);
    ASSERT_TRUE(run_until([&] { return w->PM_new_chat_menu->isVisible(); }, 3000));
    w->PM_new_chat_menu->setActiveAction(w->PM_chat_msg);
    QTest::keyClick(w->PM_new_chat_menu, Qt::Key_Return);
    EXPECT_TRUE(run_until([] { return shown_window<TFM_send_msg>() != nullptr; }, 5000));
}
