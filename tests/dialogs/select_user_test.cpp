// The user picker driven through its trees, search box and buttons (the seam off), against the
// PS peer for the server search and the NS peer for a new buddy group; the follow-up windows
// are stood in for by the picker's calls, which record what they were handed.
#include "select_user_fixture.h"

namespace {

// Three ways the call returns without a picker being worked by hand: a null owner gives
// umk_cancel, a block in the settings gives umk_cancel and a notice, and a script that answers
// udk_select_users supplies the result and the picks itself.
TEST_F(SelectUser, NilOwnerRefusalAndTheSeam) {
    EXPECT_EQ(PL_show_select_user_form(nullptr, usuk_chat, false, false, nullptr, nullptr, {},
                                       nullptr, false, {}),
              umk_cancel);
    EXPECT_EQ(running_box<TFM_select_user>(), nullptr);
    // The owner is valid from here on, so the umk_cancel that follows comes from the block alone,
    // and the notice text shows that the user is told why nothing opened.
    update_config([](TNY_dadi_config& c) { c.focus_work_chat_block = true; });
    EXPECT_EQ(PL_show_select_user_form(&test_owner(), usuk_chat, false, false, nullptr, nullptr, {},
                                       nullptr, false, {}),
              umk_cancel);
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(99702));
    // The chat block goes off in the same update that sets the memo block, so the refusals counted
    // below can only come from the memo block.
    update_config([](TNY_dadi_config& c) {
        c.focus_work_chat_block = false;
        c.focus_work_msg_block = true;
    });
    // Taken as a baseline because the loop checks how many notices come, not their text. Two
    // refused kinds must raise the count by exactly two, so a kind turned away silently would fail
    // here.
    const int notices = last_dialog_notice().count;
    for (TNY_select_users_kind kind : {usuk_msg, usuk_msg_noti})
        EXPECT_EQ(PL_show_select_user_form(&test_owner(), kind, false, false, nullptr, nullptr, {},
                                           nullptr, false, {}),
                  umk_cancel);
    EXPECT_EQ(last_dialog_notice().count, notices + 2);
    EXPECT_EQ(running_box<TFM_select_user>(), nullptr);
    update_config([](TNY_dadi_config& c) { c.focus_work_msg_block = false; });

    TNY_dialog_script script;
    // A scripted pick has the same form as a real result: each id is followed by a bar. From
    // "lee|kim|" the call fills the list with lee and kim and leaves the string as it is in
    // selected_users.
    script.answer(umk_ok, QStringLiteral("lee|kim|"), udk_select_users);
    TNY_select_users_list list;
    EXPECT_EQ(PL_show_select_user_form(&test_owner(), usuk_msg_invite, false, false, &list, nullptr,
                                       {}, nullptr, true, {}),
              umk_ok);
    ASSERT_EQ(script.asked().size(), 1u);
    // The script records the picker's kind as the variant, which is how a test can tell which of
    // the many pickers was asked for when all of them share udk_select_users.
    EXPECT_EQ(script.asked()[0].variant, int(usuk_msg_invite));
    EXPECT_EQ(ids_of(list), "lee,kim");
    EXPECT_EQ(select_user_result.selected_users, "lee|kim|");
    // The list belongs to the caller, also when a script filled it, so its entries are released
    // here after the last check has read them.
    free_ny_select_users(&list);
}

// An invitation: the room's members are presets without remove boxes; one buddy and one user
// found by the server are added; OK hands back only the two new ids.
TEST_F(SelectUser, InviteAddsABuddyAndAServerFindAndReturnsOnlyTheNewPicks) {
    TNY_select_users_list list;
    // The list is filled before the picker opens, which makes kim and lee presets. The true after
    // &list is passed by the tests whose list already has entries, and left out where the list
    // starts empty.
    make_select_users_of_ids(&list, QStringLiteral("kim|lee|"));
    const TNY_modal_kind r = open(
        usuk_chat_invite,
        [&](TFM_select_user* f) {
            EXPECT_EQ(f->windowTitle(), dictionary_text(500187));
            EXPECT_EQ(f->PA_card_panel->currentWidget(), f->PA_card_buddy);
            EXPECT_EQ(selected_rows(f), QStringList({"kim", "lee"}));
            // The no-delete mark sits on the contact itself, not on a row, so each tree that shows
            // kim meets the same refusal. It also means that the mark has to be taken off again
            // when the picker closes.
            EXPECT_EQ(find_contacts_item_of_id("kim")->Fnodelete, uudk_nodelete);
            EXPECT_EQ(rows_of(f->TR_sel_user_buddy), 4);
            // A preset cannot be dropped by a click, nor by Clear.
            click_row(f->TR_sel_user_buddy, "kim");
            // The click on the preset's row in the source tree is answered with a notice. The list
            // of picks is compared only after Clear, so that one check covers both attempts to
            // drop a preset.
            EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000600));
            f->BTN_clear_usersClick();
            EXPECT_EQ(selected_rows(f), QStringList({"kim", "lee"}));
            click_row(f->TR_sel_user_buddy, "park");
            click_row(f->TR_sel_user_buddy, "han");
            click_row(f->TR_sel_user_buddy, "han");  // a second click drops it again
            EXPECT_EQ(selected_rows(f), QStringList({"kim", "lee", "park"}));
            // Like the no-delete mark, the pick is held on the shared contact, which is what lets
            // rows of different trees agree on whether a person is chosen.
            EXPECT_TRUE(find_contacts_item_of_id("park")->selected);
            // The server search of the search tab.
            click_tab(f->BTN_srh);
            // The tab has to be switched first: on the buddy tab the same typing only filters the
            // local tree and no request goes out.
            type_enter(f, QStringLiteral("choi"));
            EXPECT_EQ(sent(6053).size(), 1u);
            EXPECT_EQ(f->PA_card_panel->currentWidget(), f->PA_card_userlist);
            EXPECT_EQ(rows_of(f->TR_userlist), 1);
            // Runs the event loop for a moment, so that work posted by the search and the paint of
            // the new row can finish before the row is clicked.
            QTest::qWait(30);
            click_row(f->TR_userlist, "choi");
            EXPECT_EQ(selected_rows(f), QStringList({"kim", "lee", "park", "choi"}));
            grab_png(f, "dialogs_select_user_invite");
            QTest::mouseClick(f->BTN_ok1, Qt::LeftButton);
        },
        &list, true);
    EXPECT_EQ(r, umk_ok);
    // The result holds the new picks only, the latest first: park was picked before choi and comes
    // out as "choi|park|". The caller's list differs on both counts, with the presets included and
    // everything in the order of the rows. Code that reads one must not assume the order of the
    // other.
    EXPECT_EQ(select_user_result.selected_users, "choi|park|");
    EXPECT_EQ(ids_of(list), "kim,lee,park,choi");
    expect_no_marks();
    // An invitation only hands its picks back to the caller; unlike the plain chat kind, its OK
    // must not start a chat of its own.
    EXPECT_TRUE(chats.isEmpty());
    free_ny_select_users(&list);
}

TEST_F(SelectUser, OkStartsTheFollowUpByKind) {
    // A chat without picks closes with OK and starts nothing.
    EXPECT_EQ(open(usuk_chat, [](TFM_select_user* f) { f->BTN_ok1Click(); }), umk_ok);
    EXPECT_TRUE(chats.isEmpty());
    EXPECT_EQ(open(usuk_chat,
                   [](TFM_select_user* f) {
                       click_row(f->TR_sel_user_buddy, "lee");
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    // Exactly one entry, although this is the second chat picker closed with OK: the first had no
    // picks and added nothing.
    EXPECT_EQ(chats, QStringList({"lee"}));
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(open(usuk_msg_noti,
                   [](TFM_select_user* f) {
                       EXPECT_EQ(f->windowTitle(), dictionary_text(500222));
                       click_row(f->TR_sel_user_buddy, "kim");
                       click_row(f->TR_sel_user_buddy, "han");
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    // Both picks go into a single memo, in the order they were clicked. One memo for each person
    // would give two entries here.
    EXPECT_EQ(memos, QStringList({"kim,han/SEND_DEST_NOTICE"}));
    // Forwarding: the chat-list tab is there (in the hidden strip), no search bar, no tab shown.
    EXPECT_EQ(open(usuk_chat_forward,
                   [](TFM_select_user* f) {
                       // isHidden() reports the widget's own state and not that of its parents, so
                       // the button can read as shown while the strip around it is hidden.
                       // isVisible() would be false here and could not tell the two apart.
                       EXPECT_FALSE(f->BTN_chat_list->isHidden());
                       EXPECT_EQ(f->BTN_chat_list->Caption(), dictionary_text(25241));
                       EXPECT_TRUE(f->PA_kind->isHidden());
                       EXPECT_TRUE(f->PA_buddy_find->isHidden());
                       // With no tab shown there is no source tree to fill, so the four buddies
                       // the other kinds list are absent here.
                       EXPECT_EQ(f->TR_sel_user_buddy->Items.Count(), 0);
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    // Cancel and Esc leave no marks.
    EXPECT_EQ(open(usuk_chat,
                   [](TFM_select_user* f) {
                       // A pick is made before both Cancel and Esc, since without one there would
                       // be no mark on a contact that the close could fail to clear.
                       click_row(f->TR_sel_user_buddy, "park");
                       QTest::mouseClick(f->BTN_cancel, Qt::LeftButton);
                   }),
              umk_cancel);
    expect_no_marks();
    EXPECT_EQ(open(usuk_chat,
                   [](TFM_select_user* f) {
                       click_row(f->TR_sel_user_buddy, "park");
                       QTest::keyClick(f, Qt::Key_Escape);
                   }),
              umk_cancel);
    expect_no_marks();
    // Still the one chat with lee: neither the forwarding OK without picks nor the two cancelled
    // pickers added another.
    EXPECT_EQ(chats.size(), 1);
}

// Memo recipients: presets and a recipient group can be removed; OK returns all picks, the
// group's code after the ids.
TEST_F(SelectUser, RecipientPresetsAreRemovableAndGroupsComeAfterTheIds) {
    TNY_select_users_list list;
    // A recipient group travels in the same string as the ids, as three fields split by the \a
    // character. The row in the picker shows the middle field, while the whole string comes back
    // in the result.
    const QString group = QStringLiteral("VIRTUAL_GROUP\aSales team\aG77");
    // The group takes a closing bar just as an id does, so the string holds two entries, lee and
    // the group. The fields inside the group must not be split by a bar, or the group would read
    // as several recipients.
    make_select_users_of_ids(&list, QStringLiteral("lee|") + group + u'|');
    EXPECT_EQ(open(
                  usuk_msg_invite,
                  [&](TFM_select_user* f) {
                      // selected_rows names a person by id and a recipient group by its caption,
                      // which is why "lee" and "Sales team" can be looked for in one list.
                      EXPECT_TRUE(selected_rows(f).contains("lee"));
                      EXPECT_TRUE(selected_rows(f).contains("Sales team"));
                      // A click on a preset row of the list removes it in this kind.
                      click_row(f->TR_sel_selected_users, "lee");
                      EXPECT_FALSE(selected_rows(f).contains("lee"));
                      click_row(f->TR_sel_user_buddy, "kim");
                      f->BTN_ok1Click();
                  },
                  &list, true),
              umk_ok);
    // Unlike the invitation, this kind returns the presets that are left along with the new picks.
    // The group was there before kim was clicked, yet comes after her, because ids are written
    // first and groups last whatever the order of picking.
    EXPECT_EQ(select_user_result.selected_users, "kim|" + group + u'|');
    expect_no_marks();
    free_ny_select_users(&list);
}

// The same user picked in the buddy tree and found again by the server is one row and one
// list entry; a click on the found row drops the pick.
TEST_F(SelectUser, OneUserFromTwoTreesIsOnePick) {
    {
        // The lock guards the values the PS peer answers from. The block ends before the picker
        // opens, so the lock is not held while a search is being answered.
        std::lock_guard g(found_lock);
        // Makes the server's answer a person who is already a buddy, so that two trees end up with
        // a row for the same contact.
        found_id = QStringLiteral("park");
        found_name = QStringLiteral("Park Sora");
    }
    TNY_select_users_list list;
    EXPECT_EQ(open(
                  usuk_msg_invite,
                  [&](TFM_select_user* f) {
                      click_row(f->TR_sel_user_buddy, "park");
                      click_tab(f->BTN_srh);
                      type_enter(f, QStringLiteral("park"));
                      ASSERT_EQ(rows_of(f->TR_userlist), 1);
                      EXPECT_EQ(selected_rows(f), QStringList({"park"}));
                      // The caller's list follows the picks while the picker is still open and is
                      // not just written at OK: it has one entry here and none after the next
                      // click.
                      EXPECT_EQ(list.size(), 1u);
                      // The pick was made in the buddy tree and is dropped from the search result.
                      // That works because the pick belongs to the person, not to the row that was
                      // clicked first.
                      click_row(f->TR_userlist, "park");
                      EXPECT_TRUE(selected_rows(f).isEmpty());
                      EXPECT_TRUE(list.empty());
                      click_row(f->TR_userlist, "park");
                      f->BTN_ok1Click();
                  },
                  &list),
              umk_ok);
    EXPECT_EQ(select_user_result.selected_users, "park|");
    // After pick, drop and pick again through two trees there is one entry, so the drop really
    // removed the old one instead of leaving it behind a second.
    EXPECT_EQ(list.size(), 1u);
    expect_no_marks();
    free_ny_select_users(&list);
}

// Covers both sides of the search box: the local filter of the buddy tab, which must never send a
// request, and the checks that PL_search_users_server makes on the setting and the text before it
// sends one.
TEST_F(SelectUser, SearchBoxRefusalsLocalFilterAndNoResult) {
    EXPECT_EQ(open(usuk_chat,
                   [this](TFM_select_user* f) {
                       // The buddy tab filters locally, never asking the server.
                       type_enter(f, QStringLiteral("Kim"));
                       EXPECT_EQ(rows_of(f->TR_sel_user_buddy), 1);
                       // A lone consonant is what the box holds while a Hangul syllable is still
                       // being typed. Taken as it stands, the text would match nobody and empty
                       // the tree in the middle of the typing; the one row found for "Kim" has to
                       // stay.
                       type_enter(f, QStringLiteral("Kim\u3131"));  // a lone jamo: unchanged
                       EXPECT_EQ(rows_of(f->TR_sel_user_buddy), 1);
                       // Emptying the box is enough to bring back all four buddies, without Enter.
                       // The short wait lets the picker take up the change before the rows are
                       // counted.
                       f->ED_user_search->clear();
                       QTest::qWait(20);
                       EXPECT_EQ(rows_of(f->TR_sel_user_buddy), 4);
                       EXPECT_TRUE(ps.requests().empty());

                       click_tab(f->BTN_srh);
                       // Each row holds the text, the value of Env_search_gubun and the notice
                       // expected. "kim" is long enough and is refused for the setting alone,
                       // while "k" passes the setting and is refused as too short.
                       const struct {
                           const char* text;
                           int gubun, notice;
                       } refused[] = {{"kim", 0, 10071}, {"", 1, 4102}, {"k", 1, 4103}};
                       for (const auto& c : refused) {
                           // The setting is written anew for each row. The last row leaves it at
                           // 1, and the search after the loop depends on that: with 0 it would be
                           // refused as "kim" was.
                           update_config([&](TNY_dadi_config& v) { v.Env_search_gubun = c.gubun; });
                           // Calls the search method directly, so the refusals are those of the
                           // method itself and hold for whatever route leads to it.
                           f->PL_search_users_server(QString::fromUtf8(c.text), "NAMEGROUP");
                           // Only the first ten characters are compared, because a notice can have
                           // values filled in further on, as the one for "k" has its 1 and 2.
                           EXPECT_TRUE(last_dialog_notice().text.startsWith(
                               dictionary_text(c.notice).left(10)))
                               << c.text;
                       }
                       EXPECT_TRUE(last_dialog_notice().text.contains("1") &&
                                   last_dialog_notice().text.contains("2"));
                       EXPECT_TRUE(ps.requests().empty());
                       // One Hangul syllable counts 2 and passes.
                       f->PL_search_users_server(QStringLiteral("\uAE40"), "NAMEGROUP");
                       // The syllable is one character like the refused "k", but counts as two and
                       // so meets the minimum. It is also the first request of the whole test, as
                       // everything before it was filtered locally or refused.
                       EXPECT_EQ(sent(6053).size(), 1u);
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// A find on the buddy card of many matches makes the rows that come into view, as the buddy
// list does; the rest are made when read, in the order a full build gives, and pick as any.
TEST_F(SelectUser, BuddyCardFindsMakeTheRowsInViewAndTheRestWhenRead) {
    // Adds 3000 people to the Team group of the shared model before the picker opens, so a find of
    // "Kang" matches far more rows than one screen can show. The states run 0, 1, 2 in turn to
    // give the ordering a mix to work on.
    for (int i = 0; i < 3000; ++i) {
        auto* u = new TNY_contacts_item;
        u->user_id = QStringLiteral("kang%1").arg(i);
        // The number is padded to four digits, so sorting by name follows the number: "Kang 0002"
        // comes before "Kang 0010", whereas "Kang 2" would come after "Kang 10".
        u->user_name = QStringLiteral("Kang %1").arg(i, 4, 10, QLatin1Char('0'));
        u->user_state = i % 3;
        register_contacts_item(u, false);
        TNY_contacts_node::add_grop_node(u->user_id, {}, buddy_save, team, 3, 0, u, false, false,
                                         true, {}, 0, {});
    }
    EXPECT_EQ(open(usuk_chat,
                   [this](TFM_select_user* f) {
                       type_enter(f, QStringLiteral("Kang"));
                       TOnTreeviewWidget* tree = f->TR_sel_user_buddy;
                       // More than 2500 of the 3000 rows are still unmade, so fewer than 500 were
                       // built by the find. This has to be read before the loop over Nodes()
                       // below, which makes all the rest.
                       EXPECT_GT(tree->PendingRows(), 2500);
                       // What a full build gives, for the order: the same find without deferral.
                       TOnTreeview plain;
                       // Wraps a tree that is no widget, so the find can be built there in full
                       // and give the order to expect without touching the picker's own tree.
                       TNY_buddy_treeview view(plain);
                       self_tree_user_node->copy_user_buddy_treeview_active(
                           &view, QStringLiteral("Kang"), false, false, nullptr);
                       QStringList expected, shown;
                       // node_user gives null for a group row, so the loops here collect people
                       // only, in tree order.
                       for (TOnTreeNode* n : plain.Items.Nodes())
                           if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n))
                               expected << u->user_id;
                       // The comparison tree is only a local, so its rows are taken out again
                       // before it ends and before the picker's tree is read.
                       clear_treenode_in_treeview(&view, false);
                       for (TOnTreeNode* n : tree->Items.Nodes())
                           if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n))
                               shown << u->user_id;
                       EXPECT_EQ(tree->PendingRows(), 0);
                       EXPECT_EQ(shown.size(), 3000);
                       // Comparing the whole sequence and not just the number catches a row that
                       // is made late and then put in the wrong place, for instance at the end
                       // instead of among its neighbours.
                       EXPECT_EQ(shown, expected);
                       // The last person is far below the first screen, so this picks a row that
                       // was not made by the find itself.
                       click_row(tree, QStringLiteral("kang2999"));
                       EXPECT_EQ(selected_rows(f), QStringList{"kang2999"});
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// A server find of many people makes the rows that come into view; the rest come when read,
// in the reply's order, each person once, and pick as any.
TEST_F(SelectUser, ServerFindsMakeTheRowsInViewAndTheRestWhenRead) {
    // The peer now answers a find with 3000 people, named choi0 to choi2999 in that order.
    found_count = 3000;
    EXPECT_EQ(open(usuk_chat,
                   [this](TFM_select_user* f) {
                       click_tab(f->BTN_srh);
                       type_enter(f, QStringLiteral("choi"));
                       TOnTreeviewWidget* tree = f->TR_userlist;
                       EXPECT_EQ(f->PA_card_panel->currentWidget(), f->PA_card_userlist);
                       EXPECT_TRUE(f->PA_user_empty->isHidden());
                       EXPECT_EQ(tree->RowCount(), 3000);  // the scroll range counts them all
                       (void)tree->grab();                 // the first screen painted
                       // Checked after a paint, because painting is what makes rows: the screenful
                       // in view exists by now and the bulk must still be pending, although
                       // RowCount() already gives 3000.
                       EXPECT_GT(tree->PendingRows(), 2500);
                       grab_png(f, "dialogs_select_user_many_found");
                       QStringList shown, expected;
                       for (TOnTreeNode* n : tree->Items.Nodes())
                           if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n))
                               shown << u->user_id;
                       // The numbers are not padded on purpose of the check: in the reply's order
                       // choi2 stands before choi10, while a sort by id would turn them round.
                       // Equality of the two lists also rules out a person listed twice or left
                       // out.
                       for (int i = 0; i < 3000; ++i) expected << QStringLiteral("choi%1").arg(i);
                       EXPECT_EQ(tree->PendingRows(), 0);
                       EXPECT_EQ(shown, expected);
                       click_row(tree, QStringLiteral("choi2999"));
                       EXPECT_EQ(selected_rows(f), QStringList{"choi2999"});
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// This kind lists groups without their people and accepts exactly one. The result gives the
// group's name and level as plain values, and its node and parent node through calls that look the
// node up again.
TEST_F(SelectUser, ChoosingOneBuddyGroup) {
    EXPECT_EQ(open(usuk_person_select_buddy,
                   [](TFM_select_user* f) {
                       // Below the chat group (which never counts): Team and Night.
                       TOnTreeNode* groups[2] = {};
                       int n = 0;
                       // Asking for a parent skips the top group, and the n < 2 test keeps the
                       // writes inside the two-element array should the model ever have more
                       // groups.
                       for (TOnTreeNode* node : f->TR_sel_user_buddy->Items.Nodes())
                           if (TNY_buddy_treeview::node_group(node) && node->Parent() && n < 2)
                               groups[n++] = node;
                       ASSERT_EQ(n, 2);
                       EXPECT_EQ(rows_of(f->TR_sel_user_buddy), 0);  // groups only
                       EXPECT_EQ(f->windowTitle(), dictionary_text(8000402));
                       auto click = [f](TOnTreeNode* n, Qt::KeyboardModifiers m) {
                           const TRect r = f->TR_sel_user_buddy->DisplayRect(n);
                           QTest::mouseClick(f->TR_sel_user_buddy, Qt::LeftButton, m,
                                             QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
                       };
                       click(groups[0], {});
                       // The Ctrl click adds Night to the selection instead of replacing Team, so
                       // OK finds two groups. It must answer with a notice and leave the window
                       // open, which is what the two checks after it look at.
                       click(groups[1], Qt::ControlModifier);
                       f->BTN_ok1Click();
                       EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000419));
                       ASSERT_TRUE(f->isVisible());
                       // A plain click brings the selection back to Team alone, so the same OK
                       // button now closes the picker.
                       click(groups[0], {});
                       grab_png(f, "dialogs_select_user_groups");
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    EXPECT_EQ(select_user_result.selected_group, "Team");
    EXPECT_EQ(select_user_result.selected_level, team->Flevel);
    // team and chat are the fixture's nodes of the shared model. The result must lead to those
    // very nodes and not to copies that the picker made for its own tree.
    EXPECT_EQ(select_user_result.selected_con_node(), team);
    EXPECT_EQ(select_user_result.selected_con_pnode(), chat);
    clear_self_tree_user_node();  // the model goes: the result no longer reaches a node
    EXPECT_EQ(select_user_result.selected_con_node(), nullptr);
    // The name was copied into the result and outlives the model, while the node does not. A
    // caller that keeps the result across a rebuild of the buddy list can use the text but must
    // check the node for null.
    EXPECT_EQ(select_user_result.selected_group, "Team");
}

// The organisation tree of the department kind: the base level, a group's children once, and
// a department picked once however often its add box is clicked; presence registration of the
// tree's users is undone at the close.
TEST_F(SelectUser, DepartmentsLoadOneLevelAtATimeAndArePickedOnce) {
    // The arguments are the department's number, the number of the one above it, the caption and
    // the code. Sales is 2 under 1 (Velmor), and East is 3 under 2 (Sales).
    const auto group = org_group;
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest&) {
            if (command == 6009)
                return ps_xml_reply({group(1, 0, "Velmor", "C1"), group(2, 1, "Sales", "S1")});
            // One reply serves both kinds of picker: it has a department and a person below Sales.
            // The department kind makes one row of it, the chat kind two.
            return ps_xml_reply(
                {group(3, 2, "East", "E1"), ps_xml_record({{"gubun", "P"},
                                                           {"user_id", "yoon"},
                                                           {"user_name", "Yoon Ari"},
                                                           {"group_seq", "2"},
                                                           {"user_state", "1"}})});
        };
    }
    QStringList registered, unregistered, saved;
    // Starts from the calls already in place and replaces three, so the others keep working as the
    // fixture set them up.
    TNY_select_user_calls calls = select_user_calls();
    calls.register_friends = [&](const QString& ids) { registered << ids; };
    calls.unregister_friends = [&](const QString& ids) { unregistered << ids; };
    calls.save_user_buddy_tree_dept = [&](const QStringList& lines) { saved = lines; };
    set_select_user_calls(calls);
    // Counts over every request the peer has had in this test, not just those of the current
    // picker. Checks after the first picker therefore need a count taken beforehand to compare
    // with.
    auto requests = [this](int command) {
        int n = 0;
        for (const TPsPeerRequest& r : ps.requests()) n += org_command(r.command) == command;
        return n;
    };
    // Returns null as long as the row is missing, so it can serve as the condition of a wait as
    // well as a plain lookup.
    auto sales_row = [](TFM_select_user* f) -> TOnTreeNode* {
        for (TOnTreeNode* n : f->TR_sel_org->Items.Nodes())
            if (n->Text == "Sales") return n;
        return nullptr;
    };
    EXPECT_EQ(open(usuk_add_group,
                   [&](TFM_select_user* f) {
                       EXPECT_EQ(f->PA_card_panel->currentWidget(), f->PA_card_org);
                       // The organisation's first level comes in after the window shows.
                       ASSERT_TRUE(wait_until(3000, [&] { return sales_row(f) != nullptr; }));
                       EXPECT_EQ(requests(6009), 1);
                       TOnTreeNode* sales = sales_row(f);
                       const TRect r = f->TR_sel_org->DisplayRect(sales);
                       const QPoint middle(r.Left + 60, (r.Top + r.Bottom) / 2);
                       QTest::mouseClick(f->TR_sel_org, Qt::LeftButton, {}, middle);
                       // The load runs after the click: the row is selected at once.
                       EXPECT_EQ(f->TR_sel_org->Selected(), sales);
                       ASSERT_TRUE(wait_until(2000, [&] { return sales->Expanded(); }));
                       EXPECT_EQ(requests(6013), 1);
                       ASSERT_EQ(sales->Count(), 1);  // departments only
                       EXPECT_EQ(sales->Item(0)->Text, "East");
                       QTest::mouseClick(f->TR_sel_org, Qt::LeftButton, {}, middle);  // closes
                       EXPECT_FALSE(sales->Expanded());
                       QTest::mouseClick(f->TR_sel_org, Qt::LeftButton, {}, middle);  // opens
                       ASSERT_TRUE(wait_until(2000, [&] { return sales->Expanded(); }));
                       // The count is still 1 after closing and opening the group again: the
                       // children loaded the first time are kept and not asked for twice.
                       EXPECT_EQ(requests(6013), 1);
                       // The add box picks the department itself; a second pick adds nothing.
                       f->TR_sel_org->repaint();
                       // The box's place is stored on the row's data by the painter, which is why
                       // the tree is repainted first. repaint() draws at once, whereas update()
                       // would only queue the paint and the box could still be empty here.
                       const TRect box = sales->DataAs<TNY_contacts_group_item>()->Fmore_rect;
                       ASSERT_FALSE(box.is_empty());
                       QTest::mouseClick(
                           f->TR_sel_org, Qt::LeftButton, {},
                           QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
                       ASSERT_TRUE(wait_until(2000, [&] { return !selected_rows(f).isEmpty(); }));
                       // Goes to the method directly for the second pick, and the result must
                       // still be the one Sales row.
                       f->PL_add_selected_group(sales);
                       EXPECT_EQ(selected_rows(f), QStringList({"Sales"}));
                       QTest::qWait(30);
                       grab_png(f, "dialogs_select_user_departments");
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    ASSERT_EQ(saved.size(), 1);
    // A picked department is saved as its code, then the caption, the number 2 and the
    // organisation. Only the start of the line is compared.
    EXPECT_TRUE(saved[0].startsWith("S1=Sales|2|ORG002|")) << saved[0].toStdString();
    // The child reply did contain yoon, but this kind makes no row for people, so there is nobody
    // whose presence would have to be watched.
    EXPECT_TRUE(registered.isEmpty());
    // Other kinds show the people of a group, registered for presence until the close.
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       click_tab(f->BTN_org);
                       TOnTreeNode* sales = sales_row(f);
                       ASSERT_NE(sales, nullptr);
                       // Loads the children by a direct call and not by a click, so they can be
                       // counted on the next line without a wait.
                       f->PL_load_org_children(sales, false);
                       ASSERT_EQ(sales->Count(), 2);
                       QTest::qWait(30);
                       click_row(f->TR_sel_org, "yoon");
                       EXPECT_EQ(selected_rows(f), QStringList({"yoon"}));
                       EXPECT_EQ(registered.join('|'), "yoon");
                       // The ids stay registered for as long as the window is open; the matching
                       // call comes only after the close, with the same id. Each registration
                       // needs that counterpart, also when the picker is cancelled.
                       EXPECT_TRUE(unregistered.isEmpty());
                       grab_png(f, "dialogs_select_user_org");
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    EXPECT_EQ(unregistered.join('|'), "yoon");
    EXPECT_FALSE(find_contacts_item_of_id("yoon")->selected);
    // The add box of a group never opened loads the group and picks its people; the group
    // stays shut.
    const int asked = requests(6013);
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       click_tab(f->BTN_org);
                       TOnTreeNode* sales = sales_row(f);
                       ASSERT_NE(sales, nullptr);
                       ASSERT_FALSE(sales->Expanded());
                       f->TR_sel_org->repaint();  // the painter places the add box
                       const TRect box = sales->DataAs<TNY_contacts_group_item>()->Fmore_rect;
                       ASSERT_FALSE(box.is_empty());
                       QTest::mouseClick(
                           f->TR_sel_org, Qt::LeftButton, {},
                           QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
                       ASSERT_TRUE(wait_until(2000, [&] { return !selected_rows(f).isEmpty(); }));
                       EXPECT_EQ(requests(6013), asked + 1);
                       EXPECT_FALSE(sales->Expanded());
                       // The loaded reply held East as well, but the add box of this kind picks
                       // the people and not the department below.
                       EXPECT_EQ(selected_rows(f), QStringList({"yoon"}));
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    EXPECT_FALSE(find_contacts_item_of_id("yoon")->selected);

    // The first look at the tree finds the own user: its department has no row yet, so the
    // path to the department above it is asked for, and that row is chosen.
    {
        std::lock_guard g(found_lock);
        // From here the lookup of the own user answers with department 3 below 2. The first level
        // holds only 1 and 2, so department 3 has no row at the moment the picker looks for it.
        org_answer = [&](int command, const TPsPeerRequest&) {
            if (command == 6009)
                return ps_xml_reply({group(1, 0, "Velmor", "C1"), group(2, 1, "Sales", "S1")});
            if (command == 6030 || command == 6033)  // the user lookup, packed or not
                return ps_xml_reply({ps_xml_record({{"gubun", "P"},
                                                    {"user_id", "me"},
                                                    {"user_name", "Me"},
                                                    {"group_seq", "3"},
                                                    {"group_parent_id", "2"},
                                                    {"group_code", "E1"}})});
            return ps_xml_reply({group(3, 2, "East", "E1")});
        };
    }
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       const auto lookups = [&] { return requests(6030) + requests(6033); };
                       // The earlier chat pickers opened the same tab, so the number of lookups so
                       // far is noted and the checks look for one more. Two commands are added up
                       // because the lookup may go out as either.
                       const int before = lookups();
                       click_tab(f->BTN_org);
                       EXPECT_EQ(lookups(), before + 1);
                       // Counts since the start of the test. The single path request asks for
                       // number 2, the parent given in the lookup's reply, and not for the own
                       // department's number 3.
                       int paths = 0;
                       for (const TPsPeerRequest& r : ps.requests())
                           if (org_command(r.command) == 6031) {
                               ++paths;
                               EXPECT_EQ(r.class_id, 2);
                           }
                       EXPECT_EQ(paths, 1);
                       TOnTreeNode* chosen = f->TR_sel_org->Selected();
                       ASSERT_NE(chosen, nullptr);
                       // Sales is number 2, the parent of the own department and the closest one
                       // that has a row.
                       EXPECT_EQ(chosen->Text, "Sales");
                       click_tab(f->BTN_org);  // once per window
                       EXPECT_EQ(lookups(), before + 1);
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// Makes a buddy group from inside the picker and follows it to the NS peer. It needs a logged-in
// client that is also set as the buddy tree's client, and that second setting is taken back after
// the picker has closed.
TEST_F(SelectUser, NewBuddyGroupGoesToTheServerEscaped) {
    login();
    set_ns_client(ns.get());
    set_buddy_tree_ns_client(ns.get());
    TNY_dialog_script script;
    // The script would otherwise have a say in every dialog, the picker included. With this the
    // picker runs for real, and only the input box that its button opens is answered.
    script.pass(udk_select_users);
    // The name has the characters that XML cannot carry bare inside an attribute, double quotes
    // and angle brackets, so unescaped writing would break the packet.
    script.answer(umk_ok, QStringLiteral("A \"new\" <team>"), udk_input);
    EXPECT_EQ(open(usuk_select_buddy,
                   [](TFM_select_user* f) {
                       EXPECT_FALSE(f->BTN_add_group->isHidden());
                       QTest::mouseClick(f->BTN_add_group, Qt::LeftButton);
                       // No row is clicked between adding the group and OK: the new group is
                       // already the chosen one, and the result names it.
                       f->BTN_ok1Click();
                   }),
              umk_ok);
    set_buddy_tree_ns_client(nullptr);
    // The result keeps the name as it was typed. Escaping belongs to the packet alone; a name
    // escaped earlier would show the entities to the user.
    EXPECT_EQ(select_user_result.selected_group, "A \"new\" <team>");
    EXPECT_TRUE(select_user_result.selected_code.startsWith("GROUP_"));
    // The packet reaches the peer independently of the picker's close, so the test waits up to
    // three seconds for it before reading what was received.
    ASSERT_TRUE(peer->wait_for(3000, [](const std::vector<TPeerPacket>& p) {
        return std::any_of(p.begin(), p.end(),
                           [](const TPeerPacket& k) { return k.command == NS_CHANGE_BUDDY; });
    }));
    QString xml;
    // The XML is read from byte 50 of the body on. Should several such packets have come, the last
    // one is the one checked.
    for (const TPeerPacket& p : peer->received())
        if (p.command == NS_CHANGE_BUDDY) xml = QString::fromUtf8(p.body.mid(50));
    // The new group hangs directly under the root, at parent level 0. The match is literal down to
    // the \r between the lines and the two blanks after gubun, so a change in how the packet is
    // laid out fails here.
    EXPECT_TRUE(
        xml.contains("<contacts type=\"ADD_GROUP\">\r<node gubun=\"G\"  pid=\"\" "
                     "pname=\"ROOT\" plevel=\"0\" id=\"GROUP_0_"))
        << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(" />\r</contacts>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(name="A &quot;new&quot; &lt;team&gt;" />)")) << xml.toStdString();
}

// The add box of a department: without its children the people come from one request for the
// department (only its own people, not those of the departments below); with "all users"
// answered, every person of that request.
TEST_F(SelectUser, GroupPicksReadTheDepartmentsPeopleFromTheServer) {
    // Held by reference in the answer function, so changing it between the two pickers changes the
    // reply to 6013 without installing a new function: first an empty reply, which counts as
    // failed, later the department East.
    bool children_fail = true;
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest&) -> QByteArray {
            if (command == 6009)
                return ps_xml_reply(
                    {org_group(1, 0, "Velmor", "C1"), org_group(2, 1, "Sales", "S1")});
            if (command == 6013)
                return children_fail ? QByteArray() : ps_xml_reply({org_group(3, 2, "East", "E1")});
            // Three people come back for Sales, but moon carries the code and number of East. She
            // is the one that tells the two ways of picking apart.
            if (command == 6015)
                return ps_xml_reply({org_person("yoon", "Yoon Ari", "S1"),
                                     org_person("seo", "Seo Jin", "S1"),
                                     org_person("moon", "Moon Ha", "E1", 3)});
            return {};
        };
    }
    auto group_reads = [this] {
        std::vector<TPsPeerRequest> out;
        for (TPsPeerRequest& r : ps.requests())
            if (org_command(r.command) == 6015) out.push_back(std::move(r));
        return out;
    };
    // An ASSERT inside a lambda leaves only the lambda and the test body goes on. The wait for
    // picked rows after each call is what catches a box that was never clicked.
    auto click_add_box = [](TFM_select_user* f, TOnTreeNode* row) {
        f->TR_sel_org->repaint();  // the painter places the add box
        const TRect box = row->DataAs<TNY_contacts_group_item>()->Fmore_rect;
        ASSERT_FALSE(box.is_empty());
        QTest::mouseClick(f->TR_sel_org, Qt::LeftButton, {},
                          QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    };
    TNY_select_users_list list;
    EXPECT_EQ(open(
                  usuk_msg_invite,
                  [&](TFM_select_user* f) {
                      click_tab(f->BTN_org);
                      TOnTreeNode* sales = row_captioned(f->TR_sel_org, "Sales");
                      ASSERT_NE(sales, nullptr);
                      click_add_box(f, sales);
                      ASSERT_TRUE(wait_until(2000, [&] { return !selected_rows(f).isEmpty(); }));
                      // The failed child request shows on the row; the people still came.
                      EXPECT_TRUE(sales->Text.startsWith(dictionary_text(90989).left(8)));
                      const auto reads = group_reads();
                      ASSERT_EQ(reads.size(), 1u);
                      // The people are asked for by the number of Sales and the organisation's
                      // code, in one request, although loading the children had failed just
                      // before.
                      EXPECT_EQ(reads[0].class_id, 2);
                      EXPECT_EQ(reads[0].org_code, "ORG002");
                      // moon is in the reply but has the code E1 and not S1, so a plain department
                      // pick leaves her out. The two rows keep the reply's order, while the result
                      // further down lists the latest first, "seo|yoon|".
                      EXPECT_EQ(selected_rows(f), QStringList({"yoon", "seo"}));
                      f->BTN_ok1Click();
                  },
                  &list),
              umk_ok);
    EXPECT_EQ(select_user_result.selected_users, "seo|yoon|");
    free_ny_select_users(&list);

    children_fail = false;
    // With this setting the picker asks a question before it picks a department. The scripted OK
    // is the "all users" answer and lets moon in as well.
    update_config([](TNY_dadi_config& c) { c.Env_select_user_all = true; });
    TNY_dialog_script script;
    script.pass(udk_select_users);
    script.answer(umk_ok, {}, udk_message_box);
    EXPECT_EQ(open(usuk_msg_invite,
                   [&](TFM_select_user* f) {
                       click_tab(f->BTN_org);
                       TOnTreeNode* sales = row_captioned(f->TR_sel_org, "Sales");
                       ASSERT_NE(sales, nullptr);
                       click_add_box(f, sales);
                       ASSERT_TRUE(wait_until(2000, [&] { return selected_rows(f).size() == 3; }));
                       EXPECT_EQ(selected_rows(f), QStringList({"yoon", "seo", "moon"}));
                       // Two in all, so one more for this picker: taking in the people of the
                       // departments below needs no request of its own for East.
                       EXPECT_EQ(group_reads().size(), 2u);
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    // Dialogs that the script lets pass are recorded too, which is why the picker itself stands
    // first and the question is at index 1.
    ASSERT_EQ(script.asked().size(), 2u);  // the picker, then the question
    EXPECT_EQ(script.asked()[1].kind, udk_message_box);
    EXPECT_EQ(script.asked()[1].text("title"), dictionary_text(10000154));
    for (const char* id : {"yoon", "seo", "moon"})
        EXPECT_FALSE(find_contacts_item_of_id(id)->selected) << id;
}

// A kind group of the buddy list reads its branch when first opened: its people are asked for,
// its groups and known people become rows; a group of the branch then reads its children.
TEST_F(SelectUser, KindGroupsReadTheirBranchWhenFirstOpened) {
    TNY_contacts_node* coop =
        TNY_contacts_node::add_grop_node("coop", "Partners", buddy_save, self_tree_user_node, 1, 5,
                                         nullptr, false, false, true, {}, 0, {});
    // The type is what the request for the branch is made from: it appears in the JSON that is
    // checked below, next to the group's own id.
    coop->Fcontacts_type = "coop";
    update_config([](TNY_dadi_config& c) { c.Env_view_use_portal_contacts = true; });
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest&) -> QByteArray {
            // Four entries that lead to two rows. "k1" becomes the group Lab and "km" the known
            // person park. "nobody" is asked for but is not a known contact and gets no row, and
            // the entry with gubun 7 is left out.
            if (command == 6204)
                return R"({"data":{"coop":[
                  {"gubun":"3","g_depth":1,"item_seq":1,"id":"k1","upper_g_id":"coop",
                   "name":"Lab","g_code":"D7","c_id":"41","org_code":"O1","user_cnt":"3"},
                  {"gubun":"0","g_depth":2,"item_seq":1,"id":"km","upper_g_id":"k1","u_id":"park"},
                  {"gubun":"0","id":"kx","u_id":"nobody"},
                  {"gubun":"7","id":"zz","name":"skipped"}]}})";
            // The person belongs to department 41, the c_id that the branch gave for Lab.
            if (command == 6013) return ps_xml_reply({org_person("yoon", "Yoon Ari", "D7", 41)});
            return ps_xml_reply({});
        };
    }
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       TOnTreeNode* partners = nullptr;
                       for (TOnTreeNode* n : f->TR_sel_user_buddy->Items.Nodes())
                           if (TNY_buddy_treeview::node_group(n) == coop) partners = n;
                       ASSERT_NE(partners, nullptr);
                       ASSERT_EQ(partners->Count(), 0);
                       auto click = [f](TOnTreeNode* n) {
                           const TRect r = f->TR_sel_user_buddy->DisplayRect(n);
                           QTest::mouseClick(f->TR_sel_user_buddy, Qt::LeftButton, {},
                                             QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
                       };
                       click(partners);
                       ASSERT_TRUE(wait_until(2000, [&] { return partners->Expanded(); }));
                       ASSERT_EQ(sent(6204).size(), 1u);
                       EXPECT_EQ(sent(6204)[0].text,
                                 R"({"data":{"g_id":"coop","reg_u_id":"me"},"type":"coop"})");
                       const auto users = sent(6005);
                       ASSERT_EQ(users.size(), 1u);
                       // The ids of the branch are asked for in one request, and park is among
                       // them although she is already known.
                       EXPECT_EQ(users[0].ids(), QStringList({"park", "nobody"}));
                       ASSERT_EQ(partners->Count(), 2);  // the group and the known person
                       TOnTreeNode* lab = partners->Item(0);
                       EXPECT_EQ(TNY_buddy_treeview::node_group(lab)->Fcaption, "Lab");
                       EXPECT_EQ(TNY_buddy_treeview::node_user(partners->Item(1))->user_id, "park");
                       // The Right key opens a group as a click does.
                       f->TR_sel_user_buddy->SetSelectedNode(lab);
                       QTest::keyClick(f->TR_sel_user_buddy, Qt::Key_Right);
                       // The children are there as soon as the key has been handled, so no wait is
                       // needed. The count of 1 is yoon from the 6013 reply.
                       ASSERT_EQ(lab->Count(), 1);
                       EXPECT_TRUE(lab->Expanded());
                       int children = 0;
                       for (const TPsPeerRequest& r : ps.requests())
                           if (org_command(r.command) == 6013) {
                               // The request takes its number from Lab's c_id and its organisation
                               // from Lab's org_code, so both must survive the way from the JSON
                               // reply to the group's node.
                               ++children;
                               EXPECT_EQ(r.class_id, 41);
                               EXPECT_EQ(r.org_code, "O1");
                           }
                       EXPECT_EQ(children, 1);
                       QTest::qWait(30);
                       click_row(f->TR_sel_user_buddy, "yoon");
                       EXPECT_EQ(selected_rows(f), QStringList({"yoon"}));
                       grab_png(f, "dialogs_select_user_branch");
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    EXPECT_FALSE(find_contacts_item_of_id("yoon")->selected);
    // The shared node still has no children: what the picker read went into its own copy of the
    // branch, and the main buddy list is not changed by browsing here.
    EXPECT_EQ(coop->count(), 0);  // the branch stayed the picker's
}

// The tab strip over the organisation card shows with two organisations configured, switches
// the organisation by its labels, and builds the own department from its own request; with one
// organisation it stays hidden.
TEST_F(SelectUser, OrganisationTabStripSwitchesOrganisations) {
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest& r) -> QByteArray {
            // The organisation asked for decides the reply, so the rows that appear show which one
            // the picker really loaded.
            if (command == 6009 && r.org_code == "ORG777")
                return ps_xml_reply({org_group(7, 0, "Partner Co", "P1")});
            if (command == 6009)
                return ps_xml_reply(
                    {org_group(1, 0, "Velmor", "C1"), org_group(2, 1, "Sales", "S1")});
            if (command == 6013) return ps_xml_reply({org_person("yoon", "Yoon Ari", "E1")});
            return {};
        };
    }
    update_config([](TNY_dadi_config& c) {
        c.Env_use_org_tab = true;
        c.Env_use_contacts_tab = true;
        add_org_tab_list(c);
    });
    set_org_tab_opt(1, "Velmor");
    set_org_tab_opt(2, "Partner");
    // This code is what makes a second organisation available. It is cleared further down, and the
    // strip then stays hidden although the tab settings are unchanged.
    set_org_tab_name2("ORG777");
    set_own_group_code("E1");
    // Lists the organisations in the order they were asked for, so a wrong order and a needless
    // second load both show up as a different list.
    auto bases = [this] {
        QStringList orgs;
        for (const TPsPeerRequest& r : ps.requests())
            if (org_command(r.command) == 6009) orgs << r.org_code;
        return orgs;
    };
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       click_tab(f->BTN_org);
                       EXPECT_EQ(f->BTN_org->Caption(), dictionary_text(90927));
                       EXPECT_EQ(bases(), QStringList({"ORG002"}));
                       ASSERT_FALSE(f->PA_org_tab->isHidden());
                       // The labels and their holders are indexed from 0: with two organisations
                       // the holders 0 and 1 are in use and 2 has to be hidden.
                       EXPECT_FALSE(f->SP_org[1]->isHidden());
                       EXPECT_TRUE(f->SP_org[2]->isHidden());
                       EXPECT_EQ(f->LA_org[1]->text(), "Partner");
                       QTest::mouseClick(f->LA_org[1], Qt::LeftButton);
                       EXPECT_EQ(bases(), QStringList({"ORG002", "ORG777"}));
                       EXPECT_NE(row_captioned(f->TR_sel_org, "Partner Co"), nullptr);
                       // The tag property marks the label of the organisation on show with 1 and
                       // the others with 0, so a switch has to change two labels and not just the
                       // clicked one.
                       EXPECT_EQ(f->LA_org[1]->property("tag").toInt(), 1);
                       EXPECT_EQ(f->LA_org[0]->property("tag").toInt(), 0);
                       grab_png(f, "dialogs_select_user_org_tabs");
                       // The own-department tab: its caption, and the own department's people.
                       self_dept_tab = 1;
                       set_self_dept_caption("My team");
                       QTest::mouseClick(f->LA_org[0], Qt::LeftButton);
                       EXPECT_EQ(f->LA_org[0]->text(), "My team");
                       // The own department is asked for with -1 in place of a department number,
                       // and just once.
                       int own = 0;
                       for (const TPsPeerRequest& r : ps.requests())
                           if (org_command(r.command) == 6013) {
                               ++own;
                               EXPECT_EQ(r.class_id, -1);
                           }
                       EXPECT_EQ(own, 1);
                       TOnTreeNode* top = f->TR_sel_org->Items.GetFirstNode();
                       ASSERT_NE(top, nullptr);
                       ASSERT_EQ(top->Count(), 1);
                       EXPECT_EQ(TNY_buddy_treeview::node_user(top->Item(0))->user_id, "yoon");
                       // An empty search box brings the strip back with the card.
                       type_enter(f, "kim");
                       EXPECT_TRUE(f->PA_org_tab->isHidden());
                       // Emptying the box is followed by a wait because the card and its strip may
                       // come back a little later than the change of the text.
                       f->ED_user_search->clear();
                       ASSERT_TRUE(wait_until(1000, [f] { return !f->PA_org_tab->isHidden(); }));
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    set_org_tab_name2({});
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       click_tab(f->BTN_org);
                       EXPECT_TRUE(f->PA_org_tab->isHidden());
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    // The own organisation groups: one top row each; a failed one names its codes.
    update_config([](TNY_dadi_config& c) {
        // Each entry is an organisation and a group code split by a dollar sign. The second has no
        // code and gets no row, so three entries lead to two top rows.
        c.Env_ps_user_org_groups = {"ORG002$E1", "ORG900$", "ORG901$X9"};
    });
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest& r) -> QByteArray {
            if (command == 6013 && r.org_code == "ORG002")
                return ps_xml_reply({org_person("yoon", "Yoon Ari", "E1")});
            return {};
        };
    }
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       // Builds the tree by a direct call, so the outcome does not depend on which
                       // tab or label would lead to it.
                       f->PL_build_self_org_dynamic();
                       std::vector<TOnTreeNode*> tops;
                       for (TOnTreeNode* n = f->TR_sel_org->Items.GetFirstNode(); n;
                            n = n->getNextSibling())
                           tops.push_back(n);
                       ASSERT_EQ(tops.size(), 2u);
                       EXPECT_EQ(tops[0]->Count(), 1);
                       // ORG901 got an empty reply. Its row stays in the tree with the failure
                       // text, into which the organisation and the group code are filled, so the
                       // user can see which of several groups is missing.
                       EXPECT_EQ(tops[1]->Text, dictionary_text(90989).arg("ORG901", "X9"));
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
}

// Beside its owner with pictures (left of it: no room on the right), centred on it and kept on
// the screen without; the hand over a remove box; the picked list's width kept under the
// window's key.
TEST_F(SelectUser, PlacedByItsOwnerWithHandCursorAndKeptPanelWidth) {
    // Puts the owner far enough right that the picker cannot stand beside it on that side and has
    // to go to the left.
    test_owner().move(650, 0);
    update_config([](TNY_dadi_config& c) { c.Env_view_use_pic = true; });
    QString file;
    EXPECT_EQ(open(usuk_msg_invite,
                   [&](TFM_select_user* f) {
                       const QRect o = test_owner().frameGeometry();
                       // The picker's right edge ends 10 pixels before the owner. On a screen 800
                       // wide the picker is 560 wide, and with the owner at 650 that gives 650 -
                       // 10 - 560 = 80.
                       EXPECT_EQ(f->x(), o.left() - 10 - f->width());
                       EXPECT_EQ(f->y(), o.top());
                       const QRect area = f->screen()->availableGeometry();
                       // Seven tenths of the usable screen width, up to 800: a width of 1000 gives
                       // 700, while 1600 would give 1120 and is held at 800.
                       EXPECT_EQ(f->width(), std::min(area.width() * 7 / 10, 800));
                       // The file name is asked for while the window still exists, as the file can
                       // only be read after the close has written it.
                       file = f->config_file();
                       click_row(f->TR_sel_user_buddy, "kim");
                       f->TR_sel_selected_users->repaint();
                       // The remove box is stored on the contact when its row in the picked list
                       // is painted, hence the repaint() before it is read.
                       const TNY_contacts_item* kim = find_contacts_item_of_id("kim");
                       ASSERT_FALSE(kim->Fclose_rect.is_empty());
                       const TRect b = kim->Fclose_rect;
                       QTest::mouseMove(f->TR_sel_selected_users,
                                        QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
                       EXPECT_EQ(f->TR_sel_selected_users->cursor().shape(),
                                 Qt::PointingHandCursor);
                       const TRect t = f->TR_sel_selected_users->DisplayRect(
                           f->TR_sel_selected_users->Items.GetFirstNode());
                       // Moves 40 pixels left of the box in the same row, to show that the hand
                       // belongs to the box alone and the cursor goes back to the arrow.
                       QTest::mouseMove(f->TR_sel_selected_users,
                                        QPoint(b.Left - 40, (t.Top + t.Bottom) / 2));
                       EXPECT_EQ(f->TR_sel_selected_users->cursor().shape(), Qt::ArrowCursor);
                       grab_png(f, "dialogs_select_user_pictures");
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    ASSERT_FALSE(file.isEmpty());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The picker was left with Cancel, so the panel's width is kept whichever way the window
    // closes.
    EXPECT_TRUE(saved.readAll().contains("PA_selected_users"));
    update_config([](TNY_dadi_config& c) { c.Env_view_use_pic = false; });
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       const QPoint centre = test_owner().frameGeometry().center();
                       const QRect area = f->screen()->availableGeometry();
                       // The wanted place is limited to the screen. QRect::right() is the last
                       // pixel inside, hence the + 1: on a screen 800 wide a picker of 560 may
                       // start at 799 + 1 - 560 = 240 at most, so a centre of 700, which asks for
                       // 420, ends at 240.
                       EXPECT_EQ(f->x(), std::clamp(centre.x() - f->width() / 2, area.left(),
                                                    area.right() + 1 - f->width()));
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    // The owner window is shared, so it goes back to the corner and leaves later placement as it
    // was.
    test_owner().move(0, 0);
}

// A second picker opened over New chat's takes the groups' picker rows for its own copy; once
// it closes, a rebuild of the buddy list frees the groups under the first picker, which must
// let go of every row of them (a pointer over a row read the freed group, so did the close).
TEST_F(SelectUser, APickerOverAnotherLeavesItNoRowOfAGroupFreedByARebuild) {
    // One way in which the two pickers are used before the rebuild. What matters is whether a tree
    // holds the groups or the outcome of a find, since the two are built differently.
    struct Case {
        const char* name;
        const char* first_find;   // typed into New chat's picker before the second opens
        const char* second_find;  // typed into the second picker
    };
    const Case cases[] = {
        {"both browsed", "", ""}, {"second searched", "", "Kim"}, {"first searched", "Lee", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each pass ends with the model gone and self_tree_user_node null, so the next one has to
        // make the tree again before it opens a picker.
        if (!self_tree_user_node) make_buddy_tree();  // the last case's rebuild freed it
        // Both are set deep inside nested callbacks. Without them, a callback that never ran would
        // let the pass succeed with nothing checked.
        bool second_ran = false, rebuilt = false;
        EXPECT_EQ(open(usuk_chat,
                       [&](TFM_select_user* first) {
                           if (*k.first_find) type_enter(first, QLatin1String(k.first_find));
                           ASSERT_GT(first->TR_sel_user_buddy->Items.Count(), 0);
                           // Has to be scheduled before the second picker is opened: that call
                           // returns only when its window is closed, so the code that works and
                           // closes it must run from the event loop inside the call.
                           later(80, [&, first] {
                               // Two pickers of the same type are open, so the search leaves out
                               // the first and also waits for one that has got as far as being
                               // shown; a window still under construction is not to be driven.
                               TFM_select_user* second =
                                   running_box<TFM_select_user>([first](TFM_select_user* f) {
                                       return f != first && (f->working_end || f->showing_end);
                                   });
                               ASSERT_NE(second, nullptr);
                               QTest::qWait(30);
                               if (*k.second_find) type_enter(second, QLatin1String(k.second_find));
                               EXPECT_GT(second->TR_sel_user_buddy->Items.Count(), 0);
                               second_ran = true;
                               second->BTN_cancelClick();
                           });
                           // The first picker is the owner of the second, and main_view stands for
                           // the main window's buddy list, which is emptied below when the list is
                           // rebuilt.
                           PL_show_select_user_form(first, usuk_msg, false, false, nullptr, nullptr,
                                                    {}, &main_view, false, {});
                           EXPECT_TRUE(second_ran);
                           // The buddy list built again: its rows go first, then the old model.
                           clear_treenode_in_treeview(&main_view, false);
                           // The rows of the main view were cleared just before, because they
                           // refer to the nodes freed here. The fixture's chat and team point into
                           // the same model and are set to null with it.
                           self_tree_user_node->delete_contacts_node();
                           clear_self_tree_user_node();
                           chat = team = nullptr;
                           rebuilt = true;
                           // No group row is left (they were all of the old model), and the pointer
                           // goes over every row left.
                           TOnTreeviewWidget* tree = first->TR_sel_user_buddy;
                           for (TOnTreeNode* n : tree->Items.Nodes()) {
                               EXPECT_EQ(TNY_buddy_treeview::node_group(n), nullptr)
                                   << n->Text.toStdString();
                               // The row is scrolled into view first, since the pointer can only
                               // be sent over a row that has a place on the screen.
                               tree->MakeVisible(n);
                               const TRect r = tree->DisplayRect(n);
                               // Crosses the row in steps of 16 pixels and not at a single point,
                               // so that the text and the small boxes of a row are all likely to
                               // be touched; each can read the row's data in its own way.
                               for (int x = r.Left + 2; x < r.Right; x += 16)
                                   QTest::mouseMove(tree, QPoint(x, (r.Top + r.Bottom) / 2));
                           }
                           // The close is part of the check: it clears marks and rows at a time
                           // when the groups it once showed no longer exist.
                           first->BTN_cancelClick();
                       }),
                  umk_cancel);
        EXPECT_TRUE(rebuilt);
        expect_no_marks();
    }
}

// A department of the buddy list opened in the picker reads its people below it; when the
// buddy list is built again the department group goes, and neither the picker's close nor its
// pointer may read it (the picker's copy of the branch named the freed group).
TEST_F(SelectUser, ADepartmentOpenedInThePickerLetsGoOfItsGroupWhenTheListIsBuiltAgain) {
    {
        std::lock_guard g(found_lock);
        org_answer = [&](int command, const TPsPeerRequest&) -> QByteArray {
            if (command == 6013) return ps_xml_reply({org_person("yoon", "Yoon Ari", "G2")});
            return ps_xml_reply({});
        };
    }
    bool rebuilt = false;
    EXPECT_EQ(open(usuk_chat,
                   [&](TFM_select_user* f) {
                       TOnTreeviewWidget* tree = f->TR_sel_user_buddy;
                       TOnTreeNode* night = nullptr;
                       for (TOnTreeNode* n : tree->Items.Nodes())
                           if (TNY_contacts_node* g = TNY_buddy_treeview::node_group(n))
                               if (g->Fcaption == "Night") {
                                   night = n;
                                   // Giving the group an organisation code makes it a department,
                                   // so opening it asks the server for its people.
                                   g->Forg_code = "ORG002";
                               }
                       ASSERT_NE(night, nullptr);
                       tree->MakeVisible(night);
                       QTest::qWait(10);
                       const TRect r = tree->DisplayRect(night);
                       QTest::mouseClick(tree, Qt::LeftButton, {},
                                         QPoint(r.Left + 40, (r.Top + r.Bottom) / 2));
                       // The one child is yoon from the 6013 reply. From here on the picker has a
                       // branch of its own below a group that belongs to the shared model.
                       ASSERT_TRUE(wait_until(2000, [&] { return night->Count() == 1; }));
                       clear_treenode_in_treeview(&main_view, false);
                       // Same order as a real rebuild: the main view's rows first, then the nodes,
                       // then the fixture's pointers. The picker stays open throughout and has to
                       // give up the freed group by itself.
                       self_tree_user_node->delete_contacts_node();
                       clear_self_tree_user_node();
                       chat = team = nullptr;
                       rebuilt = true;
                       // Goes over whatever rows are left, the opened branch included if it is
                       // still there, since a hover reads the data behind a row.
                       for (TOnTreeNode* n : tree->Items.Nodes()) {
                           tree->MakeVisible(n);
                           const TRect b = tree->DisplayRect(n);
                           QTest::mouseMove(tree, QPoint(b.Left + 40, (b.Top + b.Bottom) / 2));
                       }
                       f->BTN_cancelClick();
                   }),
              umk_cancel);
    // Shows that the test got past the click and the load; an ASSERT that failed earlier would
    // have left the lambda before the rebuild.
    EXPECT_TRUE(rebuilt);
}

}  // namespace
