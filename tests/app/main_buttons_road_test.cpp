// The chat tab's meeting button, its notice text, the renewal of the lists after the
// notification link was lost and Alt+X, in the assembled client against the local servers with
// Cleo (a second client in a process of its own) in the room; and the alert tab's link button
// for a link that asks for the web tokens. Every step is an input event.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/link_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/person.h"
#include "edits/on_list_editor.h"
#include "forms/on_help_window.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main_window/list_helpers.h"
#include "meeting_peer.h"
#include "memo/recv_msg_form.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds_form.h"
#include "ns/link_alert_packet.h"
#include "ns/ns_client.h"
#include "opener_stub.h"
#include "peers/http_peer.h"
#include "room/chat_form.h"
#include "trees/selected_users.h"
#include "views/chat_tab.h"
#include "views/link_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"
#include "web/web_services.h"

namespace {

// The text of the balloon shown last (empty when none shows).
QString main_buttons_balloon() {
    // Either pointer may still be null, before a first balloon or once none is on display. Both
    // cases give an empty string, so a wait can poll this from the start and just goes on until
    // the expected text is there.
    TOnHelpWindow* hint = message_hint_window();
    return hint && hint->DisplayWindow() ? hint->DisplayWindow()->DisplayCaption : QString();
}

// Starts Ada's client with Cleo's beside it, so a test can act in one window and check what
// reaches the other side. The tests share the room key and the helper that checks a compose
// window's recipients.
class MainButtonsRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        // Set before the client starts, as in the other fixtures whose tests call tell_servers.
        control = true;
        // A failed assertion here leaves SetUp at once and GoogleTest then skips the test body, so
        // no test runs against a form that did not start.
        ASSERT_TRUE(start_with_cleo(company_rules(),
                                    "\n[chat]\nchat_recv_type_visible=1\n"
                                    "chat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
        form->resize(1000, 700);
    }
    TNY_chat_tab* open_cleos_room(const QString& first_line) {
        return open_room_with_line(key, first_line);
    }
    // True once a compose window shows with exactly these recipients.
    static bool compose_opened_to(const QStringList& ids) {
        // The recipients get a wait of their own, because the window may show before its field is
        // filled. The comparison takes the ids in order; SkipEmptyParts drops the empty piece of a
        // closing bar, so "demo3|" equals {"demo3"}.
        TFM_send_msg* compose = nullptr;
        if (!run_until([&] { return (compose = shown_window<TFM_send_msg>()) != nullptr; }, 10000))
            return false;
        return run_until(
            [&] { return compose->ED_dest_user->user_ids().split('|', Qt::SkipEmptyParts) == ids; },
            5000);
    }

    // Made with the fixture object, so it is ready before SetUp runs. Tests open the room by it
    // and later recognise the same room by it, in Cleo's received card and in the room list.
    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
};

TEST_F(MainButtonsRoad, TheMeetingButtonTellsWhenNoAccountIsThereAndMakesTheMeetingOnAFreeOne) {
    // The organisation's account list (none at first) and the meeting service, on one peer.
    std::atomic<bool> accounts{false};
    // The handler holds a reference to the flag, so the flag is declared first and outlives the
    // peer. It is atomic because the test flips it while the peer may be answering: the first
    // click meets no accounts, the second meets a free one.
    THttpPeer zoom(
        [&accounts](const THttpPeerRequest& r) { return meeting_service_reply(r, accounts); });
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_zoom = true;
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = zoom.port();
    });
    // The meeting service's hosts are replaced as well, so that both the account list and the
    // meeting creation arrive at the one peer and can be read back from its requests.
    zoom_hosts() = {zoom.url(), zoom.url("/")};
    // The meeting's start page goes to the desktop opener.
    set_shell_programs("true", "pkexec");
    TNY_chat_tab* tab = open_cleos_room("shall we meet?");
    ASSERT_TRUE(tab);
    TOnGraphicButton* button = tab->BTN_zoom;
    ASSERT_TRUE(button->isVisible());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // With the flag still false, the click must end in this notice and not in the picker.
    EXPECT_TRUE(run_until([] { return main_buttons_balloon() == dictionary_text(10000008); }));

    // In the picker: the free account's row, once the check has marked it, double-clicked.
    accounts = true;
    bool chosen = false;
    QTimer poll;
    // The timer is armed before the click because the picker has to be served while the click is
    // still being handled: chosen is checked straight after the click, with no wait in between.
    choose_free_meeting_account(
        poll, chosen, [&](QWidget* panel) { grab_with("main-chat-tab-zoom-accounts", panel); });
    // The answer is queued ahead of the click too. Its text becomes the meeting's title, which is
    // checked again in the card that Cleo receives.
    TNY_dialog_script script;
    script.answer(umk_ok, "Weekly");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    poll.stop();
    EXPECT_TRUE(chosen);
    // The card comes as a list of fields: field 2 is compared with the room key and field 5 holds
    // the meeting as JSON. value() gives an empty string for a field that is not there, so a short
    // card fails the checks without an index error.
    const QStringList card = cleo_newest("15779");
    ASSERT_FALSE(card.isEmpty()) << "the meeting card reaches the room";
    // The listener writes a backslash of the text twice.
    const QString text = card.value(5).replace("\\\\", "\\");
    // Text that does not parse gives an empty object, so the comparisons below fail and the first
    // prints the whole card.
    const QJsonObject meeting = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(meeting.value("join_url").toString(), "https://zoom.example/j/9")
        << card.join('|').toStdString();
    EXPECT_EQ(meeting.value("title").toString(), "Weekly");
    EXPECT_EQ(card.value(2), key);
    // The peer has seen other requests too, such as the account check, so all of them are
    // searched. In the path %40 is the encoded @, which makes the account free@corp; a meeting
    // made on another account would not match.
    bool made_on_free = false;
    for (const THttpPeerRequest& r : zoom.requests())
        made_on_free =
            made_on_free || (r.method == "POST" && r.target == "/v2/users/free%40corp/meetings");
    EXPECT_TRUE(made_on_free);
    // The hosts and the opener program are reached through functions and not held by the fixture,
    // so the test puts them back itself.
    zoom_hosts() = {};
    set_shell_programs("xdg-open", "pkexec");
}

TEST_F(MainButtonsRoad, AClickOnTheNoticeTextOpensTheWholeNoticeInItsWindow) {
    TNY_chat_tab* tab = open_cleos_room("the meeting is at ten in room three");
    ASSERT_TRUE(tab);
    TNYChatLineInfo* cleos = line_of(tab->VIEW_chat, "the meeting is at ten in room three");
    ASSERT_TRUE(cleos);
    // The line becomes the room's notice through the transcript's menu.
    TOnChatView* v = tab->VIEW_chat;
    // The line is scrolled into view first, since a click needs a point inside the visible widget.
    // The short wait lets the view settle before the scroll position is read.
    v->GotoLine(cleos, false, false);
    run_until([] { return false; }, 100);
    QPoint at;
    // A line is drawn in several runs; the first one of plain text is taken, so that the click
    // falls on the words. Runs are placed in the whole transcript, hence the scroll position is
    // taken off: a run at Left 60, Top 500 with a scroll of 420 is clicked at (65, 83).
    for (const auto& run : cleos->DrawLineInfo->ChatLines)
        if (run.kind == rvdtkNone) {
            at = QPoint(run.Left + 5, run.Top + 3 - v->get_vert_pos());
            break;
        }
    QTest::mouseClick(v, Qt::RightButton, {}, at);
    QMenu* menu = tab->PM_chat_popup_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    // The item is clicked at its place in the open menu, not triggered by code, so a hidden or
    // misplaced item would be noticed.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(tab->PM_popup_add_notice).center());
    ASSERT_TRUE(run_until([&] { return tab->PA_chat_notice->isVisible(); }, 10000));

    QLabel* text = tab->LA_chat_notice_text2;
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, text->height() / 2));
    TFM_recv_msg* shown = nullptr;
    ASSERT_TRUE(run_until([&] { return (shown = shown_window<TFM_recv_msg>()) != nullptr; }));
    // Checked before the next line reads through it, so a window without a message ends the test
    // and does not crash it.
    ASSERT_TRUE(shown->msg_lineinfo());
    EXPECT_TRUE(shown->msg_lineinfo()->extra().html.contains("the meeting is at ten"))
        << shown->msg_lineinfo()->extra().html.toStdString();
    grab_with("main-chat-tab-notice-window", shown);
}

TEST_F(MainButtonsRoad, AfterTheLinkCameBackTheRoomAndMemoListsAreReadAgainAndTheRoomLetGo) {
    // The memo list shown first, its row marked as the test's.
    TNY_message_tab* memos = main_message_tab();
    TOnGraphicButton* memo_button = func_button("DEMO_MSG");
    ASSERT_TRUE(memos && memo_button);
    QTest::mouseClick(memo_button, Qt::LeftButton, {}, memo_button->rect().center(), apart());
    TOnTreeviewWidget* memo_tree = memos->ctl.TR_recv_msg_list;
    ASSERT_TRUE(run_until([&] { return memo_tree->Items.Count() > 0; }, 10000));
    // The count and the first row's text are kept, then that text is overwritten. The count alone
    // could not tell a list read again from one left as it was; the original text can come back
    // only if the row is filled anew.
    const int memo_rows = memo_tree->Items.Count();
    const QString memo_key = memo_tree->Items.GetFirstNode()->Text;
    memo_tree->Items.GetFirstNode()->Text = "read before";

    TNY_chat_tab* tab = open_cleos_room("before the link went");
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* rooms = form->main_layout().TR_chat_list;
    const int room_rows = rooms->Items.Count();
    ASSERT_GT(room_rows, 0);
    QTest::mouseClick(memo_button, Qt::LeftButton, {}, memo_button->rect().center(), apart());
    // The memo list must be the current one when the link drops, while the chat tab still holds
    // its room in the background. Both parts are checked after the reconnection.
    ASSERT_TRUE(run_until([&] { return memos->FC_current_tab_kind_ctrl == memo_tree; }, 5000));

    ASSERT_TRUE(tell_servers("drop demo1"));
    // The client finds the link gone at its next read and connects again.
    ASSERT_TRUE(run_until([&] { return tab->chat_tab_room == nullptr; }, 60000));
    // This wait comes after the one for the room being let go. Asked first, it could pass on the
    // old link, before the client has noticed the loss.
    ASSERT_TRUE(run_until([] { return ns_client() && ns_client()->Connected(); }, 30000));
    EXPECT_EQ(tab->PA_tab_right_chat_empty->text(), dictionary_text(8000118));
    // Searches by line key and passes over rows without data. The rows are walked afresh at each
    // call, because the list may be emptied and filled between two polls.
    const auto listed = [&](const QString& room_key) {
        for (TOnTreeNode* n = rooms->Items.GetFirstNode(); n; n = n->GetNext())
            if (TNY_chatlist_item* r = row_of(n);
                r && r->Flineinfo && r->Flineinfo->Linekey == room_key)
                return true;
        return false;
    };
    EXPECT_TRUE(run_until([&] { return listed(key) && listed("ROOM_DEMO_TEAM"); }, 15000));
    EXPECT_TRUE(run_until(
        [&] {
            // The first node is null while the list is being emptied and read, so it is tested
            // before its text. Count and text must both match in the same poll.
            TOnTreeNode* first = memo_tree->Items.GetFirstNode();
            return memo_tree->Items.Count() == memo_rows && first && first->Text == memo_key;
        },
        15000))
        << "the memo list read again";
    EXPECT_TRUE(msg_list_recv().FFirstReadData);
}

TEST_F(MainButtonsRoad, ContactsAddedElsewhereRebuildTheBuddyTreeFromTheServer) {
    // The group is renamed so that a rebuild shows: "My team" has to return and "stale" has to go.
    // The checks search by text and do not use the team pointer again, as a rebuilt tree may have
    // deleted that node.
    TOnTreeviewWidget* buddies = form->main_layout().TR_user_buddy;
    TOnTreeNode* team = nullptr;
    ASSERT_TRUE(run_until([&] { return (team = row(buddies, "My team")) != nullptr; }, 10000));
    team->Text = "stale";
    ASSERT_TRUE(tell_servers("push demo1 4858 {}"));
    EXPECT_TRUE(run_until([] { return main_buttons_balloon() == dictionary_text(8000667); }));
    EXPECT_TRUE(run_until(
        [&] { return row(buddies, "My team") != nullptr && row(buddies, "stale") == nullptr; },
        10000))
        << "the tree built again";
}

TEST_F(MainButtonsRoad, ClearingARoomListEmptiesItsTreeAndResetsItsPagingButKeepsTheRooms) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* rooms = form->main_layout().TR_chat_list;
    // A painted row proves that the tree holds something; otherwise finding it empty below would
    // show nothing.
    ASSERT_TRUE(painted_row(rooms, "ROOM_DEMO_TEAM"));
    const int held = chat_room_list_main().Count();
    // The paging state is spoilt again in each round, so the second does not just find what the
    // first reset. Only FLastReadData depends on the argument: it stays true with keep and becomes
    // false without. The tree itself is already empty in the second round.
    for (const bool keep : {true, false}) {
        rooms->FLastLineKey = "20261201000000";
        rooms->FFirstReadData = rooms->FLastReadData = rooms->FReloadData = true;
        chat_room_list_main().Fchat_cnt = 7;
        PL_clear_chat_room_list(chat_room_list_main(), keep);
        EXPECT_EQ(rooms->Items.Count(), 0);
        // Compared as text, this value is greater than a date key such as 20261201000000, since 9
        // comes after 2.
        EXPECT_EQ(rooms->FLastLineKey, "9999999999999999");
        EXPECT_FALSE(rooms->FFirstReadData);
        EXPECT_FALSE(rooms->FReloadData);
        EXPECT_EQ(rooms->FLastReadData, keep);
        EXPECT_EQ(chat_room_list_main().Fchat_cnt, 0);
        // The room objects outlive their rows: the call takes away the tree's nodes but leaves the
        // list's own entries.
        EXPECT_EQ(chat_room_list_main().Count(), held);
    }
    // A list of no tree of the tab is left alone.
    chat_room_list_openchat().Fchat_cnt = 3;
    // The count of 3 is the marker: it would be 0 had the call reset this list. It is set back by
    // hand afterwards.
    PL_clear_chat_room_list(chat_room_list_openchat(), false);
    EXPECT_EQ(chat_room_list_openchat().Fchat_cnt, 3);
    chat_room_list_openchat().Fchat_cnt = 0;
}

TEST_F(MainButtonsRoad, ABoardRoomMadeElsewhereEmptiesTheBoardTreeAndReadsItAgain) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* boards = main_chat_tab()->TR_agile_chat_list;
    // Asks the server how many such requests it has received. The lambda returns a value, so it
    // uses EXPECT_TRUE; ASSERT_TRUE would need a void function.
    const auto reads = [&] {
        QStringList asked;
        EXPECT_TRUE(tell_servers("asked GET_CHAT_COLLRECT", &asked));
        return asked.size();
    };
    // Taken before the push, so that the list's first reading, made when the tab was shown, is not
    // mistaken for the new one.
    const qsizetype before = reads();
    boards->FLastLineKey = "20261201000000";
    // A stale count tells a reset from an addition: four rooms added to the 2 would give 6, and
    // the test wants 4.
    chat_room_list_agile().Fchat_cnt = 2;
    ASSERT_TRUE(tell_servers(R"(push demo1 4660 {"event":"CREATE_ROOM","agile_roomkey":"B1"})"));
    EXPECT_TRUE(run_until([&] { return reads() > before; }, 10000)) << "the board list read again";
    // Ada's four board rooms, counted afresh rather than on top of the stale two.
    EXPECT_TRUE(run_until([] { return chat_room_list_agile().Fchat_cnt == 4; }, 10000))
        << chat_room_list_agile().Fchat_cnt;
}

TEST_F(MainButtonsRoad, TheSelectedUsersBarsButtonsChatWithWriteToAndClearThePeopleInIt) {
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(m.FC_tab_right_visible);
    // Cleo and Ben join the bar by clicks on their rows.
    ASSERT_TRUE(choose_person(m.TR_user_buddy, "My team", "Cleo Demo"));
    TOnTreeviewWidget* bar = m.TR_selected_users;
    // One person is picked, so demo3 must be the sole other member of the room and the sole
    // recipient of the memo below.
    ASSERT_TRUE(run_until([&] { return bar->isVisible() && bar->Items.Count() == 1; }, 3000));
    auto* chat = m.PA_tab_right_users_top->findChild<TOnGraphicButton*>("btn_select_chat");
    auto* memo = m.PA_tab_right_users_top->findChild<TOnGraphicButton*>("btn_select_msg");
    auto* clear = m.PA_tab_right_users_top->findChild<TOnGraphicButton*>("btn_clear_users");
    ASSERT_TRUE(chat && memo && clear);
    // The buttons are placed by the layout after the bar appears, so their order is waited for
    // before exact positions are compared.
    ASSERT_TRUE(run_until([&] { return chat->isVisible() && clear->x() > memo->x(); }, 3000));
    EXPECT_GT(memo->x(), chat->x());
    // QRect::right() is the last pixel inside, one less than x plus width, hence the extra 1. With
    // a bar 300 wide and the button at x 271, 24 wide, right() is 294 and the gap is 300 - 294 - 1
    // = 5.
    EXPECT_EQ(m.PA_tab_right_users_top->width() - clear->geometry().right() - 1, 5);
    grab("main-selected-users-buttons");

    QTest::mouseClick(chat, Qt::LeftButton, {}, chat->rect().center());
    TFM_chat* room = nullptr;
    ASSERT_TRUE(run_until([&] { return (room = shown_window<TFM_chat>()) != nullptr; }, 10000));
    ASSERT_TRUE(room->room_item());
    EXPECT_EQ(room->room_item()->Fattend_ids_noself, "demo3");
    room->close();

    // The chat window had taken the front. The main window is brought back before its next button
    // is clicked, and the bar must still hold its person.
    form->activateWindow();
    ASSERT_EQ(bar->Items.Count(), 1) << "the people stay in the bar";
    QTest::mouseClick(memo, Qt::LeftButton, {}, memo->rect().center());
    EXPECT_TRUE(compose_opened_to({"demo3"}));
    force_close_other_windows();

    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_TRUE(run_until([&] { return bar->Items.Count() == 0; }, 3000));
}

// The bar's action button pops the selected-users menu up; its chat and memo items go to the
// people in the bar, and the bank's video item stays hidden elsewhere.
TEST_F(MainButtonsRoad, TheSelectedUsersBarsActionMenuChatsWithAndWritesToThePeopleInIt) {
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(choose_person(m.TR_user_buddy, "My team", "Cleo Demo"));
    TOnTreeviewWidget* bar = m.TR_selected_users;
    ASSERT_TRUE(run_until([&] { return bar->isVisible() && bar->Items.Count() == 1; }, 3000));
    // The bar's title counts the people, its count in the count's colour, no tags shown.
    EXPECT_FALSE(m.LA_selected_users->text().contains("FONT_COLOR"));
    // The pattern ties the number to its colour: the 1 must stand directly inside the tag that
    // carries it. Case is ignored because the hex digits may be written either way.
    EXPECT_TRUE(m.LA_selected_users->text().contains("#7A858F\">1<", Qt::CaseInsensitive))
        << qPrintable(m.LA_selected_users->text());
    auto* action = m.PA_tab_right_users_top->findChild<TOnGraphicButton*>("btn_action");
    auto* memo = m.PA_tab_right_users_top->findChild<TOnGraphicButton*>("btn_select_msg");
    ASSERT_TRUE(action && memo);
    ASSERT_TRUE(run_until([&] { return action->isVisible(); }, 3000));
    EXPECT_GT(action->x(), memo->x());
    auto* menu = form->findChild<QMenu*>("PM_right_popup");
    ASSERT_TRUE(menu);
    // Opens the menu by the button each time and clicks the item where it is drawn. It returns
    // false for a menu that does not open or an item that is missing or hidden, so the caller's
    // assertion stops the test.
    const auto pick = [&](const char* item) {
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        if (!run_until([&] { return menu->isVisible(); }, 3000)) return false;
        grab("main-selected-users-menu");
        QAction* a = menu->findChild<QAction*>(item);
        if (!a || !a->isVisible()) return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return true;
    };
    ASSERT_TRUE(pick("PM_right_chat"));
    // No click in this test went to the bar's own row, so the selection must come from the button
    // or its menu.
    EXPECT_EQ(bar->Selected(), bar->Items.GetFirstNode());
    for (const char* bank_only : {"PM_right_video", "PM_right_video_edu"})
        EXPECT_FALSE(menu->findChild<QAction*>(bank_only)->isVisible()) << bank_only;
    TFM_chat* room = nullptr;
    ASSERT_TRUE(run_until([&] { return (room = shown_window<TFM_chat>()) != nullptr; }, 10000));
    ASSERT_TRUE(room->room_item());
    EXPECT_EQ(room->room_item()->Fattend_ids_noself, "demo3");
    room->close();
    form->activateWindow();
    ASSERT_TRUE(pick("PM_right_msg"));
    EXPECT_TRUE(compose_opened_to({"demo3"}));
    force_close_other_windows();
}

TEST_F(MainButtonsRoad, AltXLogsOutAndClosesTheProgram) {
    form->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key is held back
    // until the activation has really happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* list = form->main_layout().TR_user_buddy;
    QTest::keyClick(list, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(run_until([&] { return !form->isVisible(); }, 10000));
    EXPECT_TRUE(is_program_close());
    // A client object already gone counts as logged out, just as one that is still there without a
    // connection.
    EXPECT_TRUE(run_until([] { return !ns_client() || !ns_client()->Connected(); }, 10000));
    // Exactly one line: none would mean that the close handler did not run, two that it ran twice
    // for one key press.
    EXPECT_TRUE(log->lines().filter("[PM_main_closeClick]").size() == 1);
}

// The alert tab logged in as Cleo, alerts pushed by the notification server.
class MainLinkTokensRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        control = true;
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in("demo3", "demo3pw"));
        ASSERT_TRUE(start_button_ran());
    }
    // Gives null for a missing node and for a row without data, so callers can test the result
    // alone.
    static TNYChatLineInfo* line_of(TOnTreeNode* n) {
        const auto* item = n ? n->DataAs<TNY_msglist_item>() : nullptr;
        return item ? item->Flineinfo : nullptr;
    }
    TOnTreeNode* node_of(TOnTreeviewWidget* tree, const QString& alert_key) {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNYChatLineInfo* l = line_of(n); l && l->Linekey == alert_key) return n;
        return nullptr;
    }
};

TEST_F(MainLinkTokensRoad, ALinkAskingForTheWebTokensNeedsOneAndAPlainLinkOpensAsItIs) {
    TOpenerStub opener;
    ASSERT_TRUE(opener.ready());
    const auto opened = [&] { return opener.opened(); };
    // The host is trusted with the tokens; no token service answers here.
    update_config([](TNY_dadi_config& c) {
        c.Env_recv_alert = true;
        c.Env_token_trusted_hosts = "portal.example.com";
    });
    TNY_link_tab* tab = main_link_tab();
    ASSERT_TRUE(tab);
    TOnGraphicButton* alerts = func_button("DEMO_ALERT");
    ASSERT_TRUE(alerts);
    QTest::mouseClick(alerts, Qt::LeftButton, {}, alerts->rect().center(), apart());
    TOnTreeviewWidget* tree = form->main_layout().TR_link_list;
    // The three alerts Cleo already has are loaded before anything is pushed, so the new rows
    // arrive in a filled list.
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 3; }, 10000));
    struct Pushed {
        const char* key;
        const char* options;
        const char* url;
    };
    const Pushed pushed[] = {{"JWT1", "NY_JWT", "https://portal.example.com/approve/1"},
                             {"PLAIN1", "", "https://portal.example.com/plain/2"}};
    for (const Pushed& p : pushed) {
        TNY_link_alert_fields a;
        a.action = "NEW";
        a.msg_key = p.key;
        a.sysname = "Portal";
        a.send_id = "demo2";
        a.send_name = "Ben Demo";
        a.subject = QString("Approval ") + p.key;
        a.link_opt = p.options;
        a.url = p.url;
        a.contents = "An approval waits for you.";
        a.recvids = "demo3";
        // The packet's first eight bytes are left out and the rest is sent as hex, two digits a
        // byte, so binary content passes through a text command: a packet of 12 bytes would be
        // sent as 8 digits.
        ASSERT_TRUE(tell_servers("pushhex demo3 9001 " + make_link_alert_packet(a).mid(8).toHex()));
    }
    ASSERT_TRUE(run_until([&] { return node_of(tree, "JWT1") && node_of(tree, "PLAIN1"); }, 10000));

    // Each case expects either a balloon or an opened address; the field left empty decides which
    // widget is clicked and which check is skipped.
    struct Case {
        const char* key;
        QString balloon, opened;
    };
    const Case cases[] = {{"JWT1", dictionary_text(8000866), QString()},
                          {"PLAIN1", QString(), "https://portal.example.com/plain/2"}};
    for (const Case& c : cases) {
        // A balloon from before may still be on display. Its caption is cleared so that an old
        // text cannot satisfy the wait below.
        if (TOnHelpWindow* hint = message_hint_window(); hint && hint->DisplayWindow())
            hint->DisplayWindow()->DisplayCaption.clear();
        TOnTreeNode* n = node_of(tree, c.key);
        // repaint() draws at once and not at a later turn of the event loop, so the row's position
        // is asked of the tree as it now stands.
        tree->repaint();
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, n), apart());
        // Compares the pointer, not the text: the tab must have taken this row's own line before
        // its link is clicked, or the click could act on the alert chosen before.
        ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_link_lineinfo == line_of(n); }))
            << c.key;
        ASSERT_TRUE(run_until([&] { return tab->BTN_link_url->isVisible(); })) << c.key;
        // The plain link by its subject, which opens it as the button does.
        QWidget* opener = c.balloon.isEmpty() ? static_cast<QWidget*>(tab->LA_link_subject_text)
                                              : tab->BTN_link_url;
        // Inside the loop this name means the widget and hides the stub declared above; the stub
        // is still read through opened().
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        if (!c.balloon.isEmpty()) {
            EXPECT_TRUE(run_until([&] { return main_buttons_balloon() == c.balloon; })) << c.key;
        }
        if (!c.opened.isEmpty()) {
            EXPECT_TRUE(run_until([&] { return opened() == c.opened; }, 5000))
                << c.key << " " << opened().toStdString();
        }
        // Gives a late opening time to show up, which matters for the token link, where nothing
        // may open.
        run_until([] { return false; }, 300);
    }
    EXPECT_EQ(opened(), "https://portal.example.com/plain/2") << "nothing else opened";
    grab("main-link-tab-tokens");
    // The sender's picture opens his card.
    QTest::mouseClick(tab->IMG_link_users, Qt::LeftButton, {},
                      tab->IMG_link_users->rect().center());
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    // The last alert clicked was sent by demo2. A card without a person gives an empty id, which
    // fails the comparison without a crash.
    EXPECT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo2");
    card->close();
}

}  // namespace

// The selected-users bar keeps its title after another function was shown: laid out while its
// card was hidden, the title kept no width and the bar showed no "Selected".
TEST_F(MainButtonsRoad, TheSelectedUsersTitleStaysAfterTheChatListWasShown) {
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    QLabel* title = m.LA_selected_users;
    // The title must fill the bar but for 20 pixels: 300 in a bar of 320. The lower bound of 100
    // is needed because a collapsed bar of 20 would otherwise accept a title of width 0.
    const auto spans_the_bar = [&] {
        return title->isVisible() && title->width() == m.PA_tab_right_users_top->width() - 20 &&
               title->width() > 100;
    };
    for (const char* function : {"DEMO_CHAT", "DEMO_MSG"}) {
        TOnGraphicButton* away = func_button(function);
        ASSERT_TRUE(away) << function;
        QTest::mouseClick(away, Qt::LeftButton, {}, away->rect().center());
        // The bar must really be hidden before the way back, since being laid out while hidden is
        // the state this test is about.
        ASSERT_TRUE(run_until([&] { return !m.PA_tab_right_users_top->isVisible(); }, 3000))
            << function;
        TOnGraphicButton* org = func_button("DEMO_ORG");
        ASSERT_TRUE(org);
        QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
        ASSERT_TRUE(choose_person(m.TR_user_buddy, "My team", "Cleo Demo")) << function;
        // The widths are polled because the layout may settle some turns after the bar appears; on
        // failure both are printed.
        EXPECT_TRUE(run_until(spans_the_bar, 3000))
            << function << " " << title->width() << " of " << m.PA_tab_right_users_top->width();
        // The label is that for one person in both rounds, so choosing Cleo a second time must not
        // count her twice.
        EXPECT_EQ(title->text(), TNY_selected_users::count_label_text(1)) << function;
    }
    grab("main-selected-users-title-after-chat");
}
