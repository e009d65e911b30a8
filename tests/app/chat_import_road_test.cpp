// The demo's site room in its chat window: the files Ben sent from his phone offer their import
// on the line menu by the state the query server keeps, and the item acts by that state: a
// waiting request is withdrawn at the organisation's web server, a file not yet asked for opens
// its import page, which files the request.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "forms/on_help_window.h"
#include "memo/recv_msg_form.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "web/hint_windows.h"

namespace {

constexpr char kSite[] = "ROOM_DEMO_SITE";
constexpr char kReadings[] = "1796116620000203";

class ChatImportRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        // The chat tab shows the clicked room beside its list; Ctrl+G opens its window.
        ASSERT_TRUE(start_client(
            company_rules(), "\n[chat]\nchat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    // The site room's window, opened from the chat tab's row with Ctrl+G.
    TFM_chat* open_site_window() {
        if (!show_chat_tab()) {
            ADD_FAILURE() << "no chat tab";
            return nullptr;
        }
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        over(list);
        if (!click_room_row(list, kSite)) {
            QStringList rows;
            for (TOnTreeNode* n = list->Items.GetFirstNode(); n; n = n->GetNext())
                if (TNY_chatlist_item* r = row_of(n))
                    rows << (r->Flineinfo ? r->Flineinfo->Linekey : "?") + ":" +
                                QString::number(r->Ftitle_rect.is_empty());
            TNY_chat_tab* tab = main_chat_tab();
            ADD_FAILURE() << "the site room's row was not clicked: " << rows.join(' ').toStdString()
                          << " shown "
                          << (tab && tab->chat_tab_room
                                  ? tab->chat_tab_room->room_key().toStdString()
                                  : "-");
            return nullptr;
        }
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
        QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
        TFM_chat* chat = nullptr;
        run_until(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible() &&
                                                                w->room_item() &&
                                                                w->room_item()->room_key() == kSite)
                        chat = w;
                return chat != nullptr;
            },
            10000);
        return chat;
    }
    static TNYChatLineInfo* line_of_key(TFM_chat* chat, const QString& key) {
        TNYChatLineInfo* found = nullptr;
        run_until(
            [&] {
                for (int i = 0; i < chat->VIEW_chat->LineCount() && !found; ++i)
                    if (TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                        l && l->Linekey == key && l->DrawLineInfo)
                        found = l;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // A right click inside the line's bubble; true once the line menu opened.
    static bool right_click_file(TFM_chat* chat, const QString& key) {
        TNYChatLineInfo* l = line_of_key(chat, key);
        if (!l) return false;
        chat->VIEW_chat->GotoBottom();
        chat->VIEW_chat->refresh_force();
        QApplication::processEvents();
        const TNYChatDrawLineInfo* d = l->DrawLineInfo;
        if (!d) return false;
        // A file's box, else the line's first run of text.
        QPoint at(d->CtrlLeft + d->CtrlWidth / 2, d->CtrlTop + d->CtrlHeight / 2);
        if (d->CtrlWidth <= 0)
            for (const auto& run : d->ChatLines)
                if (run.kind == rvdtkNone) {
                    at = QPoint(run.Left + 3, run.Top + 2);
                    break;
                }
        at.ry() -= chat->VIEW_chat->get_vert_pos();
        QTest::mouseClick(chat->VIEW_chat, Qt::RightButton, {}, at);
        return run_until([&] { return chat->PM_chat_popup_menu->isVisible(); }, 3000);
    }
    static void choose(QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    static QString balloon() {
        TOnHelpWindow* hint = message_hint_window();
        return hint && hint->DisplayWindow() ? hint->DisplayWindow()->DisplayCaption : QString();
    }
    static TFM_recv_msg* import_page() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_recv_msg*>(top);
                w && w->isVisible() && w->msg_kind() == umfk_web)
                return w;
        return nullptr;
    }
    TNY_dialog_script script;
};

}  // namespace

TEST_F(ChatImportRoad, AWaitingImportIsWithdrawnAndTheImportPageAsksForTheFileAgain) {
    EXPECT_TRUE(config()->Env_use_file_importing);
    TFM_chat* chat = open_site_window();
    ASSERT_NE(chat, nullptr);
    TNYChatLineInfo* readings = line_of_key(chat, kReadings);
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(readings->send_device, "M");

    // The request for the readings waits for its approval: the item offers to withdraw it.
    ASSERT_TRUE(right_click_file(chat, kReadings));
    ASSERT_TRUE(chat->PM_popup_chat_importing->isVisible());
    EXPECT_EQ(chat->PM_popup_chat_importing->text(), dictionary_text(8000799));
    EXPECT_EQ(chat->PM_popup_chat_importing->toolTip(), "PROCEEDING");
    EXPECT_EQ(line_of_key(chat, kReadings)->extra().ext_filepath, "meter_readings.xlsx");
    QTest::qWait(100);
    chat->PM_chat_popup_menu->grab().save(QStringLiteral(NY_SCREENS_DIR "/chat-import-menu.png"));
    script.answer(umk_ok, {}, udk_message_box, [](const TNY_dialog_question& q) {
        return q.text("title") == dictionary_text(8000801);
    });
    choose(chat->PM_chat_popup_menu, chat->PM_popup_chat_importing);
    EXPECT_TRUE(run_until([] { return balloon() == dictionary_text(8000802); }, 10000))
        << qPrintable(balloon());
    EXPECT_EQ(script.pending(), 0);

    // Withdrawn, the file may be asked for again: the item opens the import page for it.
    ASSERT_TRUE(right_click_file(chat, kReadings));
    ASSERT_TRUE(chat->PM_popup_chat_importing->isVisible());
    EXPECT_EQ(chat->PM_popup_chat_importing->text(), dictionary_text(8000782));
    choose(chat->PM_chat_popup_menu, chat->PM_popup_chat_importing);
    TFM_recv_msg* page = nullptr;
    ASSERT_TRUE(run_until([&] { return page = import_page(); }, 10000));
    // The demo's page address names the user, the file (its room key, "|" and line key) and the
    // language; the "&" of its query came escaped in the rule delivery.
    ASSERT_FALSE(own_user_id().isEmpty());
    EXPECT_EQ(page->FC_url, "http://127.0.0.1:" + QString::number(ports.value("http")) +
                                "/nyweb/file/importing?sendID=" + own_user_id() +
                                "&roomKey=ROOM%5FDEMO%5FSITE%7C" + kReadings +
                                "&lang=" + config()->Env_language_name.toLower());
    grab_with("chat-import-page", page);
    // A page has no copies, blind copies or survey: their rows stay away.
    for (QLabel* title :
         {page->LA_msg_refer_title, page->LA_msg_hidden_refer_title, page->LA_msg_survey})
        EXPECT_TRUE(title->isHidden()) << qPrintable(title->objectName());
    page->close();

    // The page filed the request: it waits again.
    ASSERT_TRUE(run_until(
        [&] {
            if (!right_click_file(chat, kReadings)) return false;
            const bool waiting = chat->PM_popup_chat_importing->isVisible() &&
                                 chat->PM_popup_chat_importing->toolTip() == "PROCEEDING";
            chat->PM_chat_popup_menu->close();
            return waiting;
        },
        10000));
    // The text line from the phone offers no import.
    ASSERT_TRUE(right_click_file(chat, "1796116500000201"));
    EXPECT_FALSE(chat->PM_popup_chat_importing->isVisible());
    chat->PM_chat_popup_menu->close();
}
