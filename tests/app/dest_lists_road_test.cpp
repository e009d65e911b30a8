// The person trees' menus in the organisation chart of the assembled client: a department
// whose people are not read yet is asked from the person server; the person menu's items.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "assembled_client.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/select_user.h"
#include "edits/on_list_editor.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "memo/send_msg_form.h"
#include "model/contacts_node.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"

namespace {

class DestListsRoad : public AssembledClient {
protected:
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // The organisation chart of the user's organisation, shown by its tab button.
    TOnTreeviewWidget* open_chart() {
        TNY_main_layout& m = form->main_layout();
        if (!run_until([&] { return m.PA_org_select->isVisible(); }, 10000)) return nullptr;
        TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
        if (!org) return nullptr;
        QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
        TOnTreeviewWidget* tree = m.TR_org1_buddy;
        return run_until([&] { return tree->isVisible() && row(tree, "Engineering"); }, 10000)
                   ? tree
                   : nullptr;
    }
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_F(DestListsRoad, AClosedDepartmentsMemoAndChatTakeItsPeopleAndThoseBelowFromTheServer) {
    ASSERT_TRUE(start_client({AssembledClient::rule("FUNC_ORG_30")}));
    ASSERT_TRUE(log_in());
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* tree = open_chart();
    ASSERT_TRUE(tree);
    TOnTreeNode* eng = row(tree, "Engineering");
    ASSERT_FALSE(eng->HasChildren());
    // A right press on the closed department opens its menu, without the buddy group edits.
    TNY_person_menus& menus = m.person_menus();
    const auto open_menu = [&] {
        QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, eng), apart());
        return run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000);
    };
    ASSERT_TRUE(open_menu());
    EXPECT_TRUE(menus.PM_grp_chat->isVisible());
    EXPECT_TRUE(menus.PM_grp_msg->isVisible());
    EXPECT_FALSE(menus.PM_grp_mod->isVisible());
    EXPECT_FALSE(menus.PM_grp_del->isVisible());
    grab_with("main-org-group-menu", menus.PM_group_buddy);
    // The memo goes to Engineering's own people and those of its two teams, read from the
    // person server: the tree holds none of them yet. (The compose window keeps the user's
    // accepted buddies among them.)
    menus.PM_group_buddy->setActiveAction(menus.PM_grp_msg);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return memo = shown<TFM_send_msg>(); }, 10000));
    QStringList ids = memo->ED_dest_user->user_ids().split(u'|', Qt::SkipEmptyParts);
    ids.sort();
    EXPECT_EQ(ids.join(','), "demo4,dwcho,jwkang,mhyoon,pnair,shjung");
    memo->close();
    // The chat takes the same people, with the user.
    ASSERT_TRUE(open_menu());
    menus.PM_group_buddy->setActiveAction(menus.PM_grp_chat);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 10000));
    ASSERT_TRUE(chat->room_item());
    const QStringList members = chat->room_item()->Fattend_ids.split(u'|', Qt::SkipEmptyParts);
    for (const char* id : {"demo1", "demo4", "shjung", "pnair"})
        EXPECT_TRUE(members.contains(QLatin1String(id)))
            << id << " " << qPrintable(members.join(','));
    EXPECT_FALSE(members.contains("demo2")) << qPrintable(members.join(','));
}

TEST_F(DestListsRoad, ADepartmentsPeopleGoIntoTheUsersOwnGroupThroughItsMenu) {
    ASSERT_TRUE(start_client({AssembledClient::rule("FUNC_ORG_30")}));
    ASSERT_TRUE(log_in());
    // The user's own groups are built in the background after login; the item offers them
    // once they are there.
    ASSERT_TRUE(run_until([] { return self_tree_user_node != nullptr; }, 10000));
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* tree = open_chart();
    ASSERT_TRUE(tree);
    TNY_person_menus& menus = m.person_menus();
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, row(tree, "Engineering")), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000));
    ASSERT_TRUE(menus.PM_grp_add_to_per_grp->isVisible());
    EXPECT_EQ(menus.PM_grp_add_to_per_grp->text().section(QChar(0x14), 0, 0),
              dictionary_text(8000429));
    // The picker of the user's groups is asked for the department's people (cancelled here).
    TNY_dialog_script script;
    script.answer(umk_cancel, {}, udk_select_users);
    menus.PM_group_buddy->setActiveAction(menus.PM_grp_add_to_per_grp);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 10000));
    EXPECT_EQ(script.asked().front().kind, udk_select_users);
    EXPECT_EQ(script.asked().front().variant, int(usuk_person_select_buddy));
}

TEST_F(DestListsRoad, ThePersonMenusRemoteItemIsOfferedForOthersButNeverForTheUser) {
    ASSERT_TRUE(start_client({rule("FUNC_REMOTE_1", "IP=127.0.0.1"), rule("FUNC_ORG_30")}));
    ASSERT_TRUE(log_in());
    TNY_main_layout& m = form->main_layout();
    // The user's department in the organisation chart: another person and the user.
    TOnTreeviewWidget* chart = open_chart();
    ASSERT_TRUE(chart && row(chart, "Ada Demo"));
    TNY_person_menus& menus = m.person_menus();
    const auto open_on = [&](const char* name) {
        TOnTreeNode* r = row(chart, name);
        if (!r) return false;
        QTest::mousePress(chart, Qt::RightButton, {}, on_row(chart, r), apart());
        return run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000);
    };
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {{"Ben Demo", true}, {"Ada Demo", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(open_on(c.name)) << c.name;
        EXPECT_TRUE(menus.PM_user_remote->isVisible()) << c.name;
        EXPECT_EQ(menus.PM_user_remote->isEnabled(), c.enabled) << c.name;
        if (c.enabled) grab_with("main-person-menu-remote", menus.PM_user_buddy);
        menus.PM_user_buddy->close();
        ASSERT_TRUE(run_until([&] { return !menus.PM_user_buddy->isVisible(); }, 3000));
    }
}

}  // namespace
