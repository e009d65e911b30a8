// Room members in the server's order with the owner menu and the sort menu, and the find box
// of the reader list walking its matches.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "chatview/on_chat_view.h"
#include "controls/on_bit_btn.h"
#include "dialogs/dialog_answerer.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "view_kinds_fixture.h"

namespace {

// Drives the list popup as a user would, through mouse clicks, key presses and menu actions, and
// checks what it shows and which calls it makes. Each test swaps single entries in a copy of the
// current calls, installs that copy, and queues a callback with when_open before
// show_view_kinds_picker starts the popup's own loop. The callback runs inside that loop and
// stores what it sees in the test's locals, which are checked mostly after the popup has ended. So
// the queueing has to come before the show call, and the locals have to outlive it.
class ViewKindsMembers : public ViewKindsTest {
protected:
    // Right-clicks (or clicks) the picture of the user's row.
    static void right_click_person(TFM_view_kinds* f, const QString& id,
                                   Qt::MouseButton button = Qt::RightButton) {
        for (int i = 0; i < f->VIEW_content->LineCount(); ++i) {
            // Lines without person pictures give null here and are passed over.
            const auto* boxes = f->VIEW_content->GetPersoninfo(i);
            if (!boxes) continue;
            for (const TNYChatPersonInfo& p : *boxes)
                if (p.user_id == id) {
                    // The boxes are in content coordinates, the click in widget coordinates, so
                    // the scroll position comes off: Top 300, Height 40 and a scroll of 200 give y
                    // = 120.
                    const QPoint at(p.Left + p.Width / 2,
                                    p.Top + p.Height / 2 - f->VIEW_content->get_vert_pos());
                    QTest::mouseClick(f->VIEW_content, button, {}, at);
                    // Leaves both loops at once, because the click's handler may have closed the
                    // popup that owns these rows.
                    return;
                }
        }
        // Records a failure without stopping, so the callback still runs to its end.
        ADD_FAILURE() << "no picture of " << id.toStdString();
    }
};

TEST_F(ViewKindsMembers, ServerOrderOwnerMenuAndSort) {
    QStringList sorts, kicks;
    // Starts from the installed calls so that the fixture's person search stays wired; an empty
    // struct would lose it.
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.sort_user_list = [&](const QString& room, const QString& kind, const QString& sort) {
        sorts << room + "/" + kind + "/" + sort;
        // The order by name is deliberately not alphabetical (Park Sora, My Self, Kim Minji), so a
        // list sorted locally would fail the check.
        return sort == u"group" ? QString("kim|park|me|") : QString("park|me|kim|");
    };
    calls.open_out_user = [&](const QString& room, const QString& user, bool open) {
        kicks << room + "/" + user + (open ? "/open" : "/closed");
    };
    set_view_kinds_calls(calls);
    TNY_chat_room_item room(nullptr);
    room.Fchat_gubun = "open";
    room.Froom_type = 1;
    TNY_dialog_script script;
    // The kick asks for confirmation in a message box; this answers it with OK and keeps its text
    // for asked().
    script.answer(umk_ok, {}, udk_message_box);
    QStringList by_name, by_group;
    // Each flag starts at the value that fails its check, so a callback that never ran cannot
    // pass.
    bool owner_marked = false, own_menu = true, kick_offered = false;
    when_open([&](TFM_view_kinds* f) {
        by_name = rows(f);
        owner_marked = f->VIEW_content->FindUsers("me") && f->VIEW_content->FindUsers("me")->owner;
        QTest::qWait(20);
        grab_png(f, "view_kinds_room_members");
        right_click_person(f, "me");  // never on one's own row
        own_menu = f->PM_owner->isVisible();
        // Triggers the action without opening its menu; the list is read back right after, so the
        // new order has to be in place when trigger() returns.
        f->PM_sort_group->trigger();
        by_group = rows(f);
        QTest::qWait(20);
        right_click_person(f, "kim");
        kick_offered = f->PM_owner->isVisible() && f->PM_change_owner->isVisible();
        f->PM_owner->hide();
        f->PM_kick_user->trigger();
    });
    show_view_kinds_picker(&owner, utvk_chat_open_person_server, dictionary_text(500117),
                           "kim|park|me|", "open", &owner, true, nullptr, nullptr, "R1", "me",
                           &room);
    EXPECT_EQ(by_name, QStringList({"park", "me", "kim"}));
    EXPECT_EQ(by_group, QStringList({"kim", "park", "me"}));
    // Opening the popup asks for the order by name, and only the menu action asks for the one by
    // group.
    EXPECT_EQ(sorts, QStringList({"R1/open/name", "R1/open/group"}));
    EXPECT_TRUE(owner_marked);
    EXPECT_FALSE(own_menu);
    EXPECT_TRUE(kick_offered);
    // Stops here on a wrong count, since the next line indexes the first dialog.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(script.asked()[0].text("description").contains("Kim Minji"));
    EXPECT_EQ(kicks, QStringList({"R1/kim/open"}));
}

// A member's card shows with events running; the room window's font button clicked meanwhile
// closes the room's popups: the popup goes once the click on its member is done.
TEST_F(ViewKindsMembers, APopupClosedWhileAMembersCardShowsOutlivesTheClick) {
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.sort_user_list = [](const QString&, const QString&, const QString&) {
        return QString("park|me|kim|");
    };
    QStringList shown;
    calls.show_user_profile = [&](TNY_contacts_item* user, const TRect&,
                                  const std::function<void()>& done) {
        shown << user->user_id;
        close_view_kinds_pickers();
        // Flushes pending deferred deletes while the mouse click is still on the stack, so a popup
        // already handed to deleteLater would be freed under its own handler.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done) done();
    };
    set_view_kinds_calls(calls);
    TNY_chat_room_item room(nullptr);
    room.Fchat_gubun = "open";
    room.Froom_type = 1;
    QPointer<TFM_view_kinds> popup;
    when_open([&](TFM_view_kinds* f) {
        popup = f;
        QTest::qWait(20);
        right_click_person(f, "kim", Qt::LeftButton);
    });
    show_view_kinds_picker(&owner, utvk_chat_open_person_server, dictionary_text(500117),
                           "kim|park|me|", "open", &owner, true, nullptr, nullptr, "R1", "me",
                           &room);
    EXPECT_EQ(shown, QStringList({"kim"}));
    // Lets the event loop run so that a deletion held back until after the click can happen; the
    // QPointer then turns null.
    QTest::qWait(20);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

TEST_F(ViewKindsMembers, FindBoxWalksTheMatchesBackwardsAndWraps) {
    update_config([](TNY_dadi_config& c) { c.Env_use_search_recv = true; });
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.read_user_list = nullptr;  // nobody has read it
    set_view_kinds_calls(calls);
    // Has to precede the show call: the PS peer returns no record for an id missing from this
    // table.
    people.insert("kimchi", "Kim Chi");
    QStringList walk;
    bool strip = false;
    when_open([&](TFM_view_kinds* f) {
        QTest::mouseClick(f->BTN_search, Qt::LeftButton);
        strip = f->ED_srh_user->isVisible();
        f->ED_srh_user->setText("Kim");
        // Two rows match, so the third Return proves the wrap and the fourth that the walk goes on
        // from there.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(f->ED_srh_user, Qt::Key_Return);
            const TNYChatLineInfo* l = f->VIEW_content->SelectedLineInfo();
            walk << (l ? l->Linekey : "none");
        }
        f->ED_srh_user->setText("nobody");
        QTest::keyClick(f->ED_srh_user, Qt::Key_Return);
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_send_msg_person, dictionary_text(500167), "kim|lee|kimchi|",
                           "memo1", &owner, true, nullptr, nullptr);
    EXPECT_TRUE(strip);
    // Rows by name: Kim Chi, Kim Minji, Lee Jun. The last match first, then backwards, wrapping.
    EXPECT_EQ(walk, QStringList({"kim", "kimchi", "kim", "kimchi"}));
    // Exactly one hint: the search without a match gives it, and the four successful steps give
    // none.
    EXPECT_EQ(hints, QList<int>({10000046}));
}

TEST_F(ViewKindsMembers, GroupFindListsTheGroupsOfTheReplyAndAClickReportsOne) {
    const auto group = [](const char* seq, const char* code, const char* name) {
        return TPsFields{{"class_id", seq},
                         {"class_group_code", code},
                         {"class_group_name", name},
                         {"pull_group_name", QString("HQ>") + name},
                         {"class_org_group_code", "ORG1"}};
    };
    // The peer returns both groups whatever the search text is, so the text itself is checked
    // through searches.
    groups = {group("7", "G07", "Sales Team"), group("9", "G09", "Sales Korea")};
    QStringList shown, picked;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        picked << (l ? l->Linekey : "nil");
    };
    const auto open = [&] {
        // open runs twice, and rows left from an earlier run would spoil the comparison.
        shown.clear();
        when_open([&](TFM_view_kinds* f) {
            for (int i = 0; i < f->VIEW_content->LineCount(); ++i) {
                const TNYChatLineInfo* l = f->VIEW_content->PeekChatLineInfo(i);
                shown << l->Linekey + "=" + l->sender_name;
            }
            // Without a second row there is nothing to click, so the popup is closed here instead
            // of waiting for the fixture's 5 s limit.
            if (shown.size() < 2) return f->request_close();
            // The second row's name: the press selects it, the release reports it.
            const TNYChatDrawLineInfo* row = f->VIEW_content->GetChatDrawLineInfo(1);
            const QPoint at(
                row->PersonTextLeft + 4,
                row->PersonTextTop + row->PersonTextHeight / 2 - f->VIEW_content->get_vert_pos());
            QTest::mouseClick(f->VIEW_content, Qt::LeftButton, {}, at);
        });
        show_view_kinds_picker(&owner, utvk_group_find, dictionary_text(8000909), "#sales", {},
                               &owner, true, nullptr, select);
    };
    open();  // members may not search: nothing is asked
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(searches.isEmpty());

    update_config([](TNY_dadi_config& c) { c.Env_permit_member = true; });
    open();
    // A row's key is the group's code, not its class_id: G07 rather than 7.
    EXPECT_EQ(shown, (QStringList{"G07=Sales Team", "G09=Sales Korea"}));
    EXPECT_EQ(picked, QStringList{"G09"});
    // A single entry over both runs also confirms that the first one sent no search.
    ASSERT_EQ(searches.size(), 1);  // the text without its "#"
    EXPECT_TRUE(searches[0].contains("\"search_word\":\"sales\"")) << searches[0].toStdString();
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

}  // namespace
