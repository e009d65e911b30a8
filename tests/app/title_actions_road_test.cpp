// The title bar's create-group button in the assembled client against the local servers: a
// name asked in the input dialog, made unique below the selected group and sent to the
// notification server.
#include <QLabel>
#include <QMenu>

#include "assembled_client.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "layout/main_layout.h"
#include "main/main_login.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"

namespace {

class TitleActionsRoad : public AssembledClient {
protected:
    // Set in the constructor because the test framework builds the fixture before it runs SetUp,
    // so the flag already holds when the base class starts its work.
    TitleActionsRoad() { control = true; }
};

}  // namespace

TEST_F(TitleActionsRoad, AGroupNamedTwiceBelowOneGroupGetsAFreeName) {
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800009, m.CARD_tab_buddy));
    TOnTreeviewWidget* buddy = m.TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    TOnTreeNode* team_row = row(buddy, "My team");
    QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, team_row), apart());
    TNY_contacts_node* team = TNY_buddy_treeview::node_group(team_row);
    ASSERT_TRUE(team);
    // The click on the team's row comes first: the button is waited for with that group selected,
    // since the new groups are expected below it.
    ASSERT_TRUE(run_until([&] { return m.FC_create_group_menu->isVisible(); }, 3000));
    // Counted before the clicks, so groups already below the team do not disturb the check for two
    // more.
    const int before = team->count();
    for (int i = 0; i < 2; ++i) {
        // A fresh script for each pass, in place before the click, keeps asked() at one dialog per
        // pass. It is read right after the click with no wait.
        TNY_dialog_script script;
        // The blanks around the name must be gone from the result: the first pass gives "Team",
        // and the second finds that taken and gives "Team_1".
        script.answer(umk_ok, "  Team ", udk_input);
        QTest::mouseClick(m.FC_create_group_menu, Qt::LeftButton, {},
                          m.FC_create_group_menu->rect().center(), apart());
        ASSERT_EQ(script.asked().size(), 1u) << i;
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000368));
        EXPECT_EQ(script.asked()[0].text("empty_text"), dictionary_text(11701));
    }
    ASSERT_EQ(team->count(), before + 2);
    for (const char* name : {"Team", "Team_1"}) {
        const TNY_contacts_node* made = team->find_group_node(name, team->Flevel + 1);
        ASSERT_TRUE(made) << name;
        EXPECT_TRUE(made->Fcode.startsWith("demo1")) << qPrintable(made->Fcode);
    }
    EXPECT_FALSE(team->find_group_node("Team_2", team->Flevel + 1));
    // Each name went once (beside the login's default group).
    QStringList sent;
    // The closing quote belongs to the pattern, so "Team" does not also count the line that
    // carries "Team_1".
    const auto named = [&sent](const char* name) {
        return sent.filter(QStringLiteral("\"g_name\":\"%1\"").arg(name)).size();
    };
    EXPECT_TRUE(run_until(
        [&] {
            // Emptied on each poll so that the counts come from the latest answer alone; a name
            // sent twice then gives 2 and fails the test for exactly one.
            sent.clear();
            return tell_servers("json 4850", &sent) && named("Team") == 1 && named("Team_1") == 1;
        },
        10000))
        << qPrintable(sent.join('\n'));
    grab("title-actions-groups");
}

TEST_F(TitleActionsRoad, TheOwnPictureShowsWithItsPresenceButtonWhoseClickOpensTheStateMenu) {
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_USER_92", "CHANGE_PICTURE=N"));
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    QLabel* image = nullptr;
    TOnGraphicButton* state = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            // Both widgets are looked up again on each poll, as they may not exist yet on the
            // first; the pointers found last serve the checks below.
            image = form->findChild<QLabel*>("FC_self_image");
            state = form->findChild<TOnGraphicButton*>("FC_self_state_btn");
            return image && state && image->isVisible() && state->isVisible();
        },
        10000));
    const int side = config()->get_scale_factor(40);
    EXPECT_EQ(image->size(), QSize(side, side));
    QMenu* menu = form->login().PM_user_state;
    ASSERT_TRUE(menu);
    QTest::mouseClick(state, Qt::LeftButton, {}, state->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    // The menu's top lies 2 pixels under the button's lower edge: a button 20 high puts it 22
    // below the button's top. Both sides are screen coordinates, and only the height is compared.
    EXPECT_EQ(menu->pos().y(), state->mapToGlobal(QPoint(0, state->height() + 2)).y());
    grab_with("title-actions-own-picture", menu);
    // An open popup holds the mouse and keyboard, so it is closed before the fixture is torn down.
    menu->hide();
}
