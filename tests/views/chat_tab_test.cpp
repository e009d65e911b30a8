// The chat tab against the fetch and NS peers: the room tree read in pages, searched and
// clicked; a room's history from its cache and the server into the transcript; completion,
// the unread-count correction and its lock; live lines, typing and the title.
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "chat_tab_fixture.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "localdb/db_files.h"
#include "messages/window_calls.h"
#include "ns/chat_packet.h"
#include "views/chat_send.h"

TEST_F(ChatTabTest, RoomsArriveInPagesOfTwentyAsTheTreeScrolls) {
    TFetchPeerOptions o = server_options();
    for (int i = 1; i <= 45; ++i)
        o.setup << room_row(QStringLiteral("room%1").arg(i), QStringLiteral("kim|u%1|").arg(i), i);
    start_fetch(o);
    TOnTreeviewWidget* tree = tab->TR_chat_list;

    // An empty search text reads page 1 and asks once for the full background read.
    tab->PL_view_chat_collect_find({}, tree);
    EXPECT_EQ(tree->Items.Count(), 20);
    EXPECT_TRUE(tree->FFirstReadData);
    EXPECT_FALSE(tree->FLastReadData);
    ASSERT_TRUE(tree->OnReadData);
    EXPECT_EQ(jobs, QList<int>{100630});
    EXPECT_FALSE(tab->FC_loading);

    // Scrolled to the end twice: pages 2 and 3; the short third page ends paging.
    scroll_to_end(tree);
    EXPECT_EQ(tree->Items.Count(), 40);
    scroll_to_end(tree);
    EXPECT_EQ(tree->Items.Count(), 45);
    scroll_to_end(tree);
    EXPECT_EQ(requests_of("GET_ROOM_LIST").size(), 3u);
    EXPECT_TRUE(tree->FLastReadData);
    EXPECT_FALSE(tree->OnReadData);
    const auto pages = requests_of("GET_ROOM_LIST");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].params, "PAGE=1|ROW=20|OUT=N|ORDER=NEW");
    EXPECT_EQ(pages[1].params, "PAGE=2|ROW=20|OUT=N|ORDER=NEW");
    EXPECT_EQ(pages[2].params, "PAGE=3|ROW=20|OUT=N|ORDER=NEW");
    EXPECT_EQ(chat_room_list_main().Count(), 45);
    EXPECT_EQ(tree->FLastLineKey, QStringLiteral("2026099999999955"));

    // A second empty search reloads page 1 without another background request.
    tab->PL_view_chat_collect_find({}, tree);
    EXPECT_EQ(tree->Items.Count(), 20);
    EXPECT_EQ(jobs.size(), 1);

    // A search finds rooms by member name; no hit shows the empty panel with its text.
    tab->PL_view_chat_collect_find(QStringLiteral("nobody-here"), tree);
    EXPECT_TRUE(tab->PA_chat_view->isVisibleTo(tab->CARD_tab_chat));
    EXPECT_EQ(tab->PA_chat_view->text(), dictionary_text(99020));
    EXPECT_FALSE(tree->OnReadData);
}

TEST_F(ChatTabTest, PageReadsOfAllRowsOnlyMakeRoomsAndAnEmptyListShowsItsPanel) {
    TFetchPeerOptions o = server_options();
    for (int i = 1; i <= 25; ++i)
        o.setup << room_row(QStringLiteral("room%1").arg(i), QStringLiteral("kim|u%1|").arg(i), i);
    start_fetch(o);
    TOnTreeviewWidget* tree = tab->TR_chat_list;
    // The all-read flag: rooms are made, no row is added; with force-add they are.
    tab->FC_current_treeview = tree;
    tab->PL_view_chat_collect_fetch(true, false);
    EXPECT_EQ(chat_room_list_main().Count(), 20);
    EXPECT_EQ(tree->Items.Count(), 0);
    EXPECT_TRUE(tree->FLastReadData);
    EXPECT_FALSE(tree->FSyncData);
    tab->PL_view_chat_collect_fetch(true, true);
    EXPECT_EQ(tree->Items.Count(), 20);

    // An empty server list: the tree gives way to the empty-list panel.
    fetch.reset();
    start_fetch(server_options());
    chat_room_list_main().clear_all_chat_rooms();
    tab->PL_view_chat_collect_find({}, tree);
    EXPECT_EQ(tree->Items.Count(), 0);
    EXPECT_FALSE(tree->isVisibleTo(tab->CARD_tab_chat));
    EXPECT_EQ(tab->PA_chat_view->text(), dictionary_text(8000253));
    EXPECT_FALSE(tree->OnReadData);
}

TEST_F(ChatTabHistory, ClickShowsCacheThenServerLinesWithOneSeparatorPerDay) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    EXPECT_EQ(room->FMainForm, host.get());
    EXPECT_TRUE(tab->PA_tab_right_chat_form->isVisibleTo(tab->CARD_tab_chat));
    QStringList expected{"PREV_NO_LINE_KEY", "day:20261201"};
    for (int i = 1; i <= 6; ++i) expected << line_key(i);
    expected << "day:20261202";
    for (int i = 7; i <= 14; ++i) expected << line_key(i);
    expected << "day:20261203";
    for (int i = 15; i <= 17; ++i) expected << line_key(i);
    EXPECT_EQ(transcript(), expected);
    EXPECT_TRUE(tab->VIEW_chat->FirstReadData);
    EXPECT_FALSE(tab->FC_select_tab_room_var.loading_data);
    EXPECT_FALSE(tab->FC_select_tab_room_var.first);
    EXPECT_FALSE(tab->FC_loading);
    EXPECT_EQ(tab->FC_select_tab_room_var.last_num_date, line_key(1));
    // The server was asked once, below the oldest cached line, for the first page.
    const auto asked = requests_of("GET_TBL_CHAT_RECV_LINE_CLUSTER");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].params, "ROOM_KEY=r1|LINE_KEY=" + line_key(13).toUtf8() + "|ROW=20");
    // The server's lines reached the room's cache.
    const QStringList cached = cache("r1");
    EXPECT_TRUE(std::any_of(cached.begin(), cached.end(),
                            [](const QString& l) { return l.startsWith(line_key(5)); }));
    // ... and every shown line the search index, committed with its page.
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s);
        EXPECT_EQ(s.db().scalar("select count(*) from tbl_chat_line_srh where room_key = 'r1'"),
                  "17");
    }
    // The NS peer got the read receipts of the room.
    ASSERT_TRUE(wait_sent(15031, 1));
    EXPECT_EQ(sent_cmd(15031).front().room_key, "r1");
    EXPECT_EQ(tab->BTN_chat_top_title->Caption(), "Lee");
    EXPECT_EQ(tab->BTN_chat_top_count->Caption(),
              fill_text_argument(dictionary_text(8000135), QString::number(room->Fattended_count)));

    // The same room clicked again with its lines shown reads nothing.
    click_row("r1");
    EXPECT_EQ(requests_of("GET_TBL_CHAT_RECV_LINE_CLUSTER").size(), 1u);
    EXPECT_EQ(transcript(), expected);
    grab(tab->CARD_tab_chat, "chat_tab");
}

TEST_F(ChatTabHistory, WithLinesKeptOnTheServerOnlyTheFirstReadSucceedsFromTheServer) {
    update_config([](TNY_dadi_config& c) { c.Env_use_save_option = 3; });
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    const QStringList shown = transcript();
    EXPECT_TRUE(shown.contains(line_key(1)) && shown.contains(line_key(12)))
        << shown.join(",").toStdString();
    EXPECT_TRUE(tab->VIEW_chat->FirstReadData);
    EXPECT_FALSE(tab->VIEW_chat->NoDraw);
    EXPECT_FALSE(tab->FC_select_tab_room_var.loading_data);
}

TEST_F(ChatTabHistory, UnreadLinesGetTheirCorrectionAppliedOnTheMainThread) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    // The server lines carry one unread reader each: the correction was queued.
    ASSERT_TRUE(side->pump_until(3000, [&] { return corrections.load() > 0; }));
    ASSERT_TRUE(side->pump_until(3000, [&] { return !room->Fdml_working; }));
    const TNYChatLineInfo* third = find_chat_line_of_key(tab->VIEW_chat, line_key(3));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->unread_count, 0);
    const TNYChatLineInfo* fourth = find_chat_line_of_key(tab->VIEW_chat, line_key(4));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->unread_count, 1);
}

// The room is freed (as a renewal frees the rooms) while the servers hold its unread-count
// correction back, and its key's next room asks for its own. The late answer never touches
// the freed room nor unlocks the next one; that one's own answer applies and unlocks it.
TEST_F(ChatTabHistory, ALateCorrectionOfAFreedRoomLeavesTheNextRoomOfItsKeyToItsOwn) {
    corrections_answered = 0;
    click_row("r1");
    ASSERT_TRUE(side->pump_until(3000, [&] { return corrections.load() == 1; }));
    ASSERT_TRUE(room->Fdml_working);
    tab->chat_tab_room = nullptr;
    chat_room_list_main().clear_all_chat_rooms();
    room = nullptr;
    tab->PL_view_chat_collect_fetch(false, false);
    TNY_chat_room_item* again = chat_room_list_main().get_chat_item_in_chattingroom("r1");
    ASSERT_TRUE(again);
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, again);
    // Its correction waits on the worker behind the first.
    ASSERT_TRUE(again->Fdml_working);
    corrections_answered = 1;
    ASSERT_TRUE(side->pump_until(3000, [&] { return corrections.load() == 2; }));
    side->pump_until(300, [] { return false; });
    EXPECT_TRUE(again->Fdml_working);
    const TNYChatLineInfo* third = find_chat_line_of_key(tab->VIEW_chat, line_key(3));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->unread_count, 1);
    corrections_answered = 2;
    ASSERT_TRUE(side->pump_until(3000, [&] { return !again->Fdml_working; }));
    EXPECT_EQ(third->unread_count, 0);
}

// A room window's history read lets events run: a window closed and freed during the read is
// not described again once the read is over.
TEST_F(ChatTabHistory, AWindowFreedWhileItsHistoryIsReadIsLeftAlone) {
    auto* window = new TNY_form();
    window->setObjectName("room window");
    room->Fform = window;
    room->Freaded_svr_data = true;  // a later read: the window is enabled again at its end
    QStringList described;
    auto* view = new TOnChatView(window);  // goes with the window
    QString last, last_unread, history, history_last;
    bool pending = false, freed = false;
    tab->calls.describe_form = [&](TNY_form* f, TNY_history_form& out) {
        described << (freed ? "after: " : "before: ") + f->objectName();
        out.kind = TNY_history_form::chat_window;
        out.form = f;
        out.view = view;
        out.last_num_date = &last;
        out.last_num_date_unread = &last_unread;
        out.history_date = &history;
        out.history_last_date = &history_last;
        out.show_pending = &pending;
        // The window closes as the read starts (a logout, a click on its close button).
        out.set_loading = [&](bool on) {
            if (!on || freed) return;
            room->Fform = nullptr;
            delete window;
            freed = true;
        };
        return true;
    };
    tab->PL_data_velmor_get_chat_history(100001, "r1|", "FALSE", "CHAT_FORM");
    EXPECT_TRUE(freed);
    EXPECT_EQ(described, QStringList{"before: room window"});
}

TEST_F(ChatTabHistory, ACorrectionThatCannotBeQueuedLeavesTheHistoryUnlocked) {
    stop_fetch_queue();
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    EXPECT_FALSE(room->Fdml_working);
    EXPECT_EQ(corrections.load(), 0);
}

TEST_F(ChatTabHistory, ClicksDuringALoadChangeNothing) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    const QStringList shown = transcript();
    // While a history read is still marked as running, another row does not load.
    tab->FC_select_tab_room_var.loading_data = true;
    click_row("r2");
    EXPECT_EQ(tab->chat_tab_room, room);
    EXPECT_EQ(transcript(), shown);
    TOnTreeNode* selected = tab->TR_chat_list->Selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->DataAs<TNY_chatlist_item>()->Flineinfo->Linekey, "r1");
    tab->FC_select_tab_room_var.loading_data = false;
    // Nor while a tab read runs, nor while the transcript still transfers files.
    tab->FC_loading = true;
    click_row("r2");
    EXPECT_EQ(tab->chat_tab_room, room);
    tab->FC_loading = false;
    // A history read of a room being written is refused.
    TNY_chat_room_item* r2 = chat_room_list_main().get_chat_item_in_chattingroom("r2");
    ASSERT_TRUE(r2);
    r2->set_dml_working(true);
    const size_t before = requests_of("GET_TBL_CHAT_RECV_LINE_CLUSTER").size();
    click_row("r2");
    EXPECT_EQ(tab->chat_tab_room, r2);
    EXPECT_EQ(requests_of("GET_TBL_CHAT_RECV_LINE_CLUSTER").size(), before);
    EXPECT_EQ(tab->VIEW_chat->LineCount(), 0);
    r2->set_dml_working(false);
}

TEST_F(ChatTabHistory, ArrowKeysAreThrottledToOneIn500Milliseconds) {
    std::int64_t now = 1000;
    tab->calls.tick_ms = [&] { return now; };
    EXPECT_FALSE(tab->TR_chat_listKeyDown(tab->TR_chat_list, Qt::Key_Down));
    now += 200;
    EXPECT_TRUE(tab->TR_chat_listKeyDown(tab->TR_chat_list, Qt::Key_Down));
    now += 400;
    EXPECT_FALSE(tab->TR_chat_listKeyDown(tab->TR_chat_list, Qt::Key_Up));
    EXPECT_FALSE(tab->TR_chat_listKeyDown(tab->TR_chat_list, Qt::Key_Left));
    tab->FC_loading = true;
    now += 1000;
    EXPECT_TRUE(tab->TR_chat_listKeyDown(tab->TR_chat_list, Qt::Key_Down));
}

TEST_F(ChatTabHistory, RelayedLinesOfTheShownRoomAppearAtTheBottom) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    const int before = tab->VIEW_chat->LineCount();
    ASSERT_TRUE(push(record(0, "r1", "kim|lee|", "lee", "hello there", "2026123100000001")));
    EXPECT_EQ(tab->VIEW_chat->GetLastLinekey(), "2026123100000001");
    EXPECT_GT(tab->VIEW_chat->LineCount(), before);
    // One for another room does not reach the transcript.
    const int now = tab->VIEW_chat->LineCount();
    side->room("r9", "kim|park|", 1);
    ASSERT_TRUE(push(record(0, "r9", "kim|park|", "park", "elsewhere", "2026123100000002")));
    EXPECT_EQ(tab->VIEW_chat->LineCount(), now);
    TNY_chat_params p;
    p.line_key = "2026123100000003";
    tab->PL_add_chat_at_chat_tab(&p, nullptr, "r9", false);
    EXPECT_EQ(tab->VIEW_chat->LineCount(), now);

    // The typing notice names a known sender; another command empties it.
    tab->PL_add_info_at_chat_tab(15004, "lee", "Lee");
    EXPECT_EQ(tab->LA_typing->text(), fill_text_argument(dictionary_text(8000221), "Lee"));
    tab->PL_add_info_at_chat_tab(15004, "stranger", "X");
    EXPECT_EQ(tab->LA_typing->text(), fill_text_argument(dictionary_text(8000221), "Lee"));
    tab->PL_add_info_at_chat_tab(15005, "lee", "Lee");
    EXPECT_TRUE(tab->LA_typing->text().isEmpty());
}

TEST_F(ChatTabTest, TitleNamesAtMostSevenMembersAndTheMemoRoomShowsTheUser) {
    const QString self_key = make_room_key(false, "kim|kim", u'|', true);
    TNY_chat_room_item* self = add_room(self_key, "kim|");
    ASSERT_TRUE(self);
    tab->chat_tab_room = self;
    tab->PL_display_attended_users_at_chat_tab();
    EXPECT_EQ(tab->BTN_chat_top_title->Caption(), "Kim");
    EXPECT_EQ(tab->BTN_chat_top_count->Caption(),
              fill_text_argument(dictionary_text(8000135), "1"));

    TNY_chat_room_item* group = add_room("g1", "kim|lee|park|choi|jung|kang|yoon|jang|lim|");
    ASSERT_TRUE(group);
    tab->chat_tab_room = group;
    tab->PL_display_attended_users_at_chat_tab();
    EXPECT_EQ(tab->BTN_chat_top_title->Caption(), "Lee, Park, Choi, Jung, Kang, Yoon, Jang");
    EXPECT_FALSE(tab->BTN_chat_top_desc->isVisibleTo(tab->CARD_tab_chat));
    EXPECT_EQ(tab->FC_form_caption, tab->BTN_chat_top_title->Caption());
    tab->chat_tab_room = nullptr;
}

TEST_F(ChatTabTest, AClosedAgileRoomIsNeitherShownNorOpened) {
    TNY_dadi_fetch_fields row;
    row.AddString("room_key", "a1");
    row.AddString("room_entry_ids", "kim|lee|");
    row.AddString("room_state", "N");
    row.AddString("upper_room_key", "N");
    TNY_chat_room_item* r =
        chat_room_list_agile().create_room_item(utnck_add, row, 0, false, false, true, false, true);
    ASSERT_TRUE(r);
    r->Froom_state = "N";
    TOnTreeNode* n = nullptr;
    for (TOnTreeNode* node : tab->TR_agile_chat_list->Items.Nodes())
        if (auto* item = node->DataAs<TNY_chatlist_item>(); item && !item->Fgroup) n = node;
    ASSERT_TRUE(n);
    tab->TR_agile_chat_list->SetSelectedNode(n);
    bool opened = false;
    tab->calls.show_chat_form = [&](TNY_chat_room_item*) { opened = true; };
    tab->TR_chat_listClick(tab->TR_agile_chat_list);
    EXPECT_EQ(tab->chat_tab_room, nullptr);
    EXPECT_EQ(tab->PA_tab_right_chat_empty->text(), dictionary_text(8000549));
    EXPECT_FALSE(tab->PA_tab_right_chat_form->isVisibleTo(tab->CARD_tab_chat));
    tab->TR_chat_listDblClick(tab->TR_agile_chat_list);
    EXPECT_FALSE(opened);
    EXPECT_EQ(hints, QStringList{dictionary_text(8000549)});
}

TEST_F(ChatTabHistory, ReceiptsNeedTheChatCardAndTheShownRoom) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    ASSERT_TRUE(wait_sent(15031, 1));
    const size_t sent = sent_cmd(15031).size();
    // Another card in front: nothing is sent and the pending mark stays.
    set_chat_tab_read_pending(true);
    tab->calls.chat_card_active = [] { return false; };
    tab->PL_send_unread_at_chat_tab();
    EXPECT_TRUE(chat_tab_read_pending());
    tab->calls.chat_card_active = [] { return true; };
    room->FMainForm = nullptr;
    tab->PL_send_unread_at_chat_tab();
    EXPECT_TRUE(chat_tab_read_pending());
    room->FMainForm = host.get();
    tab->PL_send_unread_at_chat_tab();
    EXPECT_FALSE(chat_tab_read_pending());
    EXPECT_TRUE(wait_sent(15031, sent + 1));
}

TEST_F(ChatTabHistory, TheChatEditsWorkerMarksTheRoomAndTheProgramWhileItWrites) {
    std::atomic<bool> marked{false};
    fetch.reset();
    TFetchPeerOptions o = server_options();
    o.sql_answer = [&](const TFetchPeerRequest&) {
        marked = is_dml_chat_work() && room->Fsync_dml_working;
        return QByteArray(
            "<rows><row><line_key>1</line_key><unread_count>0</unread_count>"
            "</row></rows>");
    };
    start_fetch(o);
    auto p = std::make_unique<TNY_fetch_packet_object>();
    p->command = 25865;
    p->set_user_id("kim");
    p->room_item = room;
    p->room_key = "r1";
    p->sqlParams = QStringList{"r1", line_key(1)};
    ASSERT_TRUE(tab->add_dml_chat_queue(std::move(p)));
    ASSERT_TRUE(side->pump_until(3000, [&] { return room->FSyncDataOk.load(); }));
    EXPECT_TRUE(marked.load());
    EXPECT_TRUE(side->pump_until(1000, [&] { return !room->Fsync_dml_working; }));
    EXPECT_TRUE(room->Fsync_dml_ok);
    EXPECT_FALSE(is_dml_chat_work());
}

namespace {

// What the shown room's members read of a sent record.
QString read_back(const TNY_chat_packet_fields& f) {
    TNY_info_chat_record back;
    return recieved_splite_chat_record(make_chat_packet(f), back) ? back.chat_data_desc
                                                                  : QString("unreadable");
}

}  // namespace

TEST_F(ChatTabHistory, TheSendButtonSendsTheTypedLineIntoTheShownRoom) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    tab->ED_chat->setFocus();
    QTest::keyClicks(tab->ED_chat, QStringLiteral("hello from the tab"));
    EXPECT_TRUE(tab->BTN_send->isEnabled());
    QTest::mouseClick(tab->BTN_send, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(TNY_chat_tab_sender::kChatPlain, 1));
    const TNY_chat_packet_fields line = sent_cmd(TNY_chat_tab_sender::kChatPlain).front();
    EXPECT_EQ(line.room_key, "r1");
    EXPECT_EQ(read_back(line), QStringLiteral("hello from the tab"));
    EXPECT_TRUE(tab->ED_chat->toPlainText().isEmpty());
}
