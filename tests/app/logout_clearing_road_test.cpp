// What a logout of the assembled client takes down beside the lists: the mention picker that is
// open over the chat tab's input, and a running download of a button's program. Every step is an
// input event.
#include <QMenu>
#include <QSystemTrayIcon>

#include "cleo_client.h"
#include "edits/on_chat_rich_edit.h"
#include "main/main_lock.h"
#include "main/main_menus.h"
#include "model/chat_room_item.h"
#include "views/chat_input.h"
#include "views/chat_input_mention.h"
#include "views/chat_tab.h"

namespace {

class LogoutClearingRoad : public CleoClient {
protected:
    static void pick(QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
};

}  // namespace

TEST_F(LogoutClearingRoad, ALogoutTakesDownTheMentionPickerOfTheChatTab) {
    ASSERT_TRUE(start_client({rule("FUNC_CHAT_1"), rule("FUNC_MSG_1")},
                             "\n[chat]\nchat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
    ASSERT_TRUE(log_in());
    form->resize(1000, 700);
    ASSERT_TRUE(start_button_ran());
    ASSERT_TRUE(show_chat_tab());
    over(form->main_layout().TR_chat_list);
    ASSERT_TRUE(click_room_row(form->main_layout().TR_chat_list, "ROOM_DEMO_TEAM"));
    TNY_chat_tab* tab = main_chat_tab();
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
