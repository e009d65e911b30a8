// The least sizes of the skinned windows in the assembled client: each window, opened as a
// person opens it, stays at least as large as its frame's minimum when it is made smaller, as a
// window manager makes it on a drag of its border. The program runs without the built skin, so
// the frames that draw no caption pictures hold their minimum too.
#include <QMenu>

#include "dialogs/dial_pad.h"
#include "forms/scheme_form.h"
#include "inout_box_road.h"
#include "layout/person_menus.h"
#include "memo/send_msg_form.h"
#include "room/chat_form.h"

namespace {

class WindowMinSizesRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_BOX_1"));
        ASSERT_TRUE(start_client(rules, "[program]\nuse_dial_pad=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    // The frame's minimum is at least least; made as small as can be, the window keeps it.
    static void expect_least(QWidget* w, QSize least, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(w);
        auto* frame = w->findChild<TOnSchemeForm*>();
        ASSERT_TRUE(frame);
        EXPECT_GE(frame->FormMinWidth(), least.width());
        EXPECT_GE(frame->FormMinHeight(), least.height());
        EXPECT_GE(w->minimumWidth(), frame->FormMinWidth());
        EXPECT_GE(w->minimumHeight(), frame->FormMinHeight());
        w->resize(100, 100);
        AssembledClient::run_until([] { return false; }, 50);
        EXPECT_GE(w->width(), frame->FormMinWidth());
        EXPECT_GE(w->height(), frame->FormMinHeight());
    }
};

TEST_F(WindowMinSizesRoad, EachSkinnedWindowKeepsItsLeastSize) {
    // The main window's card after the login.
    ASSERT_EQ(form->visible_card(), mc_main);
    expect_least(form.get(), QSize(360, 740), "main card");

    // The message box from the function bar's menu.
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    expect_least(box, QSize(760, box->findChild<TOnSchemeForm*>()->FormMinHeight()), "message box");
    box->close();

    // A chat window and a memo to a buddy from his row.
    TFM_chat* chat = open_chat_from_buddy_tree("My team", "Ben Demo");
    ASSERT_TRUE(chat);
    expect_least(chat, QSize(450, 400), "chat window");
    chat->close();
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    TNY_person_menus& menus = form->main_layout().person_menus();
    ASSERT_TRUE(choose_person(tree, "My team", "Ben Demo"));
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, tree->Selected()), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    QTest::mouseClick(menus.PM_user_buddy, Qt::LeftButton, {},
                      menus.PM_user_buddy->actionGeometry(menus.PM_user_msg).center());
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    expect_least(memo, QSize(450, 450), "memo compose");
    force_close_other_windows();

    // The dial pad by its key.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(tree, Qt::Key_T, Qt::ControlModifier);
    TFM_dial* dial = nullptr;
    ASSERT_TRUE(run_until([&] { return (dial = shown_window<TFM_dial>()) != nullptr; }, 5000));
    expect_least(dial, QSize(200, 200), "dial pad");
    dial->close();
}

}  // namespace
