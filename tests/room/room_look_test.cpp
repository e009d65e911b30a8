// The room window's notice panel against the fetch peer (its states kept in the room's
// settings file), and the input box's mention picker and send keys against the NS peer.
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>

#include "config/small_lists.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "edits/on_list_editor.h"
#include "fetch/chat_content_requests.h"
#include "forms/form_helpers.h"
#include "markup_probe.h"
#include "model/chat_room_setup.h"
#include "peers/fetch_peer.h"
#include "room/chat_form_search.h"
#include "room/floating_form.h"
#include "room_fixture.h"
#include "views/chat_input.h"
#include "views/chat_input_mention.h"

namespace {

// Drives a room window with clicks and keys and checks its layout, its stored settings and the
// records it sends. Fetched notices come from a peer that answers out of a one-row SQL table,
// which start_fetch must set up before the window opens. The notice panel's state passes through
// the room's settings file, so tests write it before opening or reload it afterwards. Mentions and
// send keys are judged by the records that reached the NS peer. Answers arrive while events run,
// hence the waits before many of the checks.
class RoomLook : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        if (HasFatalFailure()) return;
        install_chat_content_requests();
    }
    // Starts a peer whose table holds a single notice from lee for the room, then points the
    // client's settings at it. The arguments are placed inside quoted SQL literals, so they must
    // hold no single quote.
    void start_fetch(const QString& room, const QString& key, const QString& text) {
        TFetchPeerOptions o;
        o.setup = {
            "create table notices(room_key text, line_key text, chat_type text, "
            "chat_contents text, chat_send_id text, chat_send_name text)",
            QStringLiteral("insert into notices values('%1', '%2', 'NT', '%3', 'lee', "
                           "'Lee')")
                .arg(room, key, text)};
        // The client asks by the query's name; the peer runs the SQL with the room key bound, so
        // another room gets no rows.
        o.queries = {{"CHAT_NOTICE_INFO", "select * from notices where room_key = :ROOM_KEY"}};
        fetch = std::make_unique<TFetchPeer>(o);
        // The port is known only once the peer exists, so the settings are changed after it is
        // made.
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = fetch->port();
        });
    }
    // The stored notice state of the room, read back from its settings file.
    static std::pair<int, QString> stored_notice(TNY_chat_room_item* room) {
        // Reloading makes the result depend on what was saved; the fields in memory alone would
        // hide a missing save.
        room->load_setup_info();
        const TNY_chat_setup& s = room->chat_setup_info();
        return {s.close_notice, s.notice_linekey};
    }
    // As the tests show, state 0 is a visible panel, 1 a panel folded away behind the transcript's
    // button, and 2 one closed for good. The key says which notice line the state belongs to: a
    // notice with another key starts again at 0.
    static void store_notice(TNY_chat_room_item* room, int state, const QString& key) {
        room->chat_setup_info().close_notice = state;
        room->chat_setup_info().notice_linekey = key;
        ASSERT_TRUE(room->save_setup_info());
    }
    // Types key by key into the input box, so an "@" and the letters after it pass through the
    // same handling as a user's.
    static void type(TFM_chat* chat, const QString& text) {
        chat->ED_chat->setFocus();
        QTest::keyClicks(chat->ED_chat, text);
    }
    static TFM_mention_form* picker(TFM_chat* chat) { return chat->FC_input->mention_form(); }
    // Polls for up to two seconds instead of expecting the picker to be open as soon as the last
    // key is handled.
    static bool wait_picker(TFM_chat* chat) {
        return QTest::qWaitFor([&] { return chat->PL_check_mention(); }, 2000);
    }
    static TNY_contacts_item* named(const QString& id) {
        TNY_contacts_item* u = make_chat_user(id);
        u->user_name = id;  // lower case: the picker's prefix match is case-sensitive
        return u;
    }
    // A window of a room with kiwi and kim (lower-case names) and its picker, opened by the
    // word typed.
    void open_picker(const QString& key, const QString& ids, const QString& word, TFM_chat*& chat,
                     TFM_mention_form*& form) {
        // The names are set before the window opens, since the picker matches on them. The window
        // and the picker come back through reference arguments because ASSERT macros need a void
        // function; callers wrap the call in ASSERT_NO_FATAL_FAILURE so that they do not go on
        // with null pointers.
        named("kiwi");
        named("kim");
        chat = open_shown(key, ids, 2);
        ASSERT_NE(chat, nullptr);
        type(chat, word);
        ASSERT_TRUE(wait_picker(chat));
        form = picker(chat);
    }
    // The chat commands of the records the peer got, in order (typing notices and lines).
    std::vector<int> sent_order() {
        // Keeps the order of arrival across different commands, which sent_cmd, asked for one
        // command at a time, cannot show.
        std::vector<int> out;
        for (auto& f : sent(SB_CHAT_DATA)) out.push_back(f.chat_cmd);
        return out;
    }

    // Null in tests that fetch no notice; otherwise the peer lives as long as the fixture.
    std::unique_ptr<TFetchPeer> fetch;
};

TEST_F(RoomLook, TheTopBarHasItsTwoRowsAndTheSearchRowAndTheToolbarItsPictureButtons) {
    TFM_chat* chat = open_shown("R_BARS", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    // The title over the member count; the window's buttons on the right at top 14.
    EXPECT_EQ(chat->PA_main_top->height(), 56);
    // The title covers 4 to 28 and the count 30 to 54, which leaves 2 pixels at the foot of the 56
    // high bar.
    EXPECT_EQ(chat->BTN_top_title->geometry().topLeft(), QPoint(10, 4));
    EXPECT_EQ(chat->BTN_top_title->height(), 24);
    EXPECT_EQ(chat->BTN_top_count->geometry(), QRect(10, 30, 90, 24));
    for (TOnGraphicButton* b :
         {chat->BTN_top_search, chat->BTN_top_collect, chat->BTN_top_alert, chat->BTN_top_more})
        if (b->isVisible()) {
            EXPECT_EQ(b->y(), 14) << qPrintable(b->objectName());
            // One frame of its strip and 2 (the alert's strip holds both states: 8 frames).
            EXPECT_EQ(b->width(), 26) << qPrintable(b->objectName());
        }
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the true edge;
    // the button ends 20 before the bar's own edge.
    EXPECT_EQ(chat->BTN_top_more->geometry().right() + 1, chat->PA_main_top->width() - 20);
    EXPECT_LE(chat->BTN_top_title->geometry().right(), chat->BTN_top_search->x() - 10);
    // The search row makes the bar 94 high.
    QTest::mouseClick(chat->BTN_top_search, Qt::LeftButton);
    EXPECT_EQ(chat->PA_main_top->height(), 94);
    // The search row starts 4 below the member count, at 58, and so has 36 of the 94 pixels. A
    // second click on the same button takes the row away again.
    EXPECT_EQ(chat->FC_find->PA_search->geometry().top(), 30 + 24 + 4);
    QTest::mouseClick(chat->BTN_top_search, Qt::LeftButton);
    EXPECT_EQ(chat->PA_main_top->height(), 56);
    // The toolbar's picture buttons: one frame and 2 wide, 10 apart from x = 10.
    QList<int> lefts;
    for (TOnGraphicButton* b :
         {chat->BTN_emo, chat->BTN_font, chat->BTN_file, chat->BTN_nudge, chat->BTN_capture})
        if (b->isVisible()) {
            EXPECT_EQ(b->width(), 26) << qPrintable(b->objectName());
            lefts << b->x();
        }
    ASSERT_GE(lefts.size(), 3);
    // Each button is 26 wide with a gap of 10, so the left edges are 36 apart: 10, 46, 82. Just
    // the first three visible ones are compared, whichever buttons the settings show.
    EXPECT_EQ(lefts.mid(0, 3), (QList<int>{10, 46, 82}));
    grab(chat, "chat_window_bars");
}

TEST_F(RoomLook, AFoldedNoticeShowsItsButtonAndANewNoticeLineUnfoldsItAndResetsTheState) {
    start_fetch("R_NOTE", "N1", "first notice");
    TNY_chat_room_item* room = side->room("R_NOTE", "kim|lee|park", 2);
    // Stored under N1, the key the server will answer with, so the state applies to the notice
    // when it arrives.
    store_notice(room, 1, "N1");
    TFM_chat* chat = open_shown("R_NOTE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // The panel is hidden before the answer too, so the checks below mean something only once the
    // notice line has been received.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->FC_notice_line != nullptr; }, 3000));
    EXPECT_TRUE(chat->VIEW_chat->NoticeVisible);
    EXPECT_FALSE(chat->PA_notice->isVisible());

    // Another line is pinned: the server answers it and the panel comes back folded.
    ASSERT_EQ(fetch->execute("update notices set line_key = ?1, chat_contents = ?2",
                             {"N2", "second notice"}),
              1);
    // The table was changed first, so a request caused by this push finds N2. That key differs
    // from the stored N1, and so the folded-away state is dropped.
    ASSERT_TRUE(push_line(15782, room, "lee", "second notice", "N2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->PA_notice->isVisible(); }, 3000));
    EXPECT_FALSE(chat->VIEW_chat->NoticeVisible);
    EXPECT_EQ(chat->PA_notice->height(), 40);
    EXPECT_EQ(chat->PA_notice->x(), 2);
    // The panel stands 2 in from the left, and the 4 taken off the width leave 2 on the right as
    // well.
    EXPECT_EQ(chat->PA_notice->width(), chat->PA_main_top->width() - 4);
    EXPECT_EQ(chat->PA_notice->y(), chat->VIEW_chat->y() + 2);
    EXPECT_EQ(chat->LA_notice_text->text(), "second notice");
    EXPECT_EQ(chat->BTN_notice->size(), QSize(16, 18));
    EXPECT_FALSE(chat->BTN_notice_close->isVisible());
    EXPECT_EQ(stored_notice(room), std::make_pair(0, QString("N2")));
    // One request belongs to the opening and at least one more to the pushed line.
    const int requests = int(fetch->requests().size());
    EXPECT_GE(requests, 2);
}

// The notice bar's click shows the notice in a window of its own, which waits with events
// running: the room window closed meanwhile (a logout, the room left) goes after the click, not
// under the label that still handles it.
TEST_F(RoomLook, ARoomWindowClosedWhileItsNoticeOpensGoesAfterTheClick) {
    TFM_chat* chat = open_shown("R_NOTE_CLOSE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNYChatLineInfo line;
    line.Text = "Meeting at ten";
    line.Linekey = "N1";
    line.sender_name = "Lee";
    // The notice is handed straight to the window, so this test needs no fetch peer.
    chat->PL_add_notice(&line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->LA_notice_text->isVisible(); }, 2000));
    const QPointer<TFM_chat> alive(chat);
    int shown = 0;
    // Runs inside the label's click handler. It closes the window and then delivers the deferred
    // deletions at once, the harshest form of what events running in a nested wait could do. The
    // window still has to exist afterwards, because the handler returns into it.
    chat_room_form_calls().show_notice_form = [&](TNY_form*, const QString&, TNYChatLineInfo& l,
                                                  bool) {
        ++shown;
        EXPECT_EQ(l.Text, "Meeting at ten");
        alive->force_close = true;
        alive->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive.isNull());
    };
    QTest::mouseClick(chat->LA_notice_text, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    // With the click finished, the postponed deletion must still happen, or the window would stay
    // behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}

// A peer pins a notice written as markup that points at a picture on the reader's disk, under
// a sender name of the same kind: the notice bar shows both as written and reads nothing.
TEST_F(RoomLook, ANoticeInMarkupShowsAsWrittenAndNoPictureOfTheReaderIsRead) {
    TMarkupProbe probe;
    // If the probe were not watching, the check that no picture was read would pass without
    // proving anything.
    ASSERT_TRUE(probe.watching());
    start_fetch("R_MARK", "N1", "first notice");
    TFM_chat* chat = open_shown("R_MARK", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // Waits for the fetched notice first, so that its late arrival cannot replace the one under
    // test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->PA_notice->isVisible(); }, 3000));
    TNYChatLineInfo line;
    line.Linekey = "N2";
    line.line_type = "NT";
    line.Text = probe.text("Your session expired");
    line.sender_id = "lee";
    line.sender_name = probe.text("Admin");
    chat->PL_add_notice(&line);
    // Unfolds the panel so that the sender's label is shown too; the grab after it forces both
    // labels to be painted before they are checked.
    QTest::mouseClick(chat->BTN_notice_updown, Qt::LeftButton, {},
                      chat->BTN_notice_updown->rect().center());
    (void)chat->grab();
    for (QLabel* l : {chat->LA_notice_text, chat->LA_notice_sender}) {
        SCOPED_TRACE(l->objectName().toStdString());
        // The label still holds the markup's own characters from the start. The next check adds
        // that painting them gives text and no picture.
        EXPECT_TRUE(l->text().startsWith("<img")) << l->text().toStdString();
        EXPECT_FALSE(TMarkupProbe::paints_picture(l));
    }
    EXPECT_FALSE(probe.picture_read());
}

TEST_F(RoomLook, TheNoticePanelExpandsFoldsAwayAndClosesForGood) {
    start_fetch("R_FOLD", "N7", "short");
    TFM_chat* chat = open_shown("R_FOLD", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->PA_notice->isVisible(); }, 3000));
    // Nothing was stored for this room, so the first notice seen is recorded with its key and
    // state 0.
    EXPECT_EQ(stored_notice(room), std::make_pair(0, QString("N7")));

    // Expanded: 100 for a line that fits, 110 once it breaks, with the sender and buttons.
    QTest::mouseClick(chat->BTN_notice_updown, Qt::LeftButton);
    EXPECT_EQ(chat->notice_updown_tag(), 1);
    EXPECT_EQ(chat->PA_notice->height(), 100);
    EXPECT_TRUE(chat->BTN_notice_close->isVisible());
    EXPECT_EQ(chat->LA_notice_sender->text(), "Lee");
    EXPECT_EQ(chat->BTN_notice_close->width(), 160);
    // The dividing line marks half the width, and each button is centred in its half. With a half
    // of 300 the close button stands at (300 - 160) / 2 = 70 and the hide button at 370.
    const int half = chat->SP_line->x();
    EXPECT_EQ(chat->BTN_notice_close->x(), (half - 160) / 2);
    EXPECT_EQ(chat->BTN_notice_hide->x(), half + (half - 160) / 2);
    grab(chat, "chat_room_notice_expanded");
    struct Case {
        const char* text;
        int height;
    } cases[] = {{"two\nlines", 110}, {"short", 100}};
    for (const Case& c : cases) {
        TNYChatLineInfo line;
        line.Linekey = "N7";
        line.Text = c.text;
        line.sender_name = "Lee";
        // Sets the text and asks for the expanded layout directly. The short text comes after the
        // broken one to show that the height also goes back from 110 to 100.
        chat->FC_notice_text = c.text;
        chat->PL_notice_resize(true, 0);
        EXPECT_EQ(chat->PA_notice->height(), c.height) << c.text;
    }
    // There is no line break in this text; its width alone forces the taller panel and the cut at
    // the end. The two accepted endings are the single ellipsis character and three dots.
    chat->FC_notice_text = QString(400, u'w');
    chat->PL_notice_resize(true, 0);
    EXPECT_EQ(chat->PA_notice->height(), 110);  // does not fit on one line
    EXPECT_TRUE(chat->LA_notice_text->text().endsWith(QStringLiteral("…")) ||
                chat->LA_notice_text->text().endsWith(QStringLiteral("...")));

    // Folded away: the transcript's button; from it the panel comes back folded.
    QTest::mouseClick(chat->BTN_notice_hide, Qt::LeftButton);
    EXPECT_FALSE(chat->PA_notice->isVisible());
    EXPECT_TRUE(chat->VIEW_chat->NoticeVisible);
    EXPECT_EQ(stored_notice(room), std::make_pair(1, QString("N7")));
    // The transcript reports a click on its floating button through this callback, so calling it
    // stands for the click.
    chat->VIEW_chat->OnNoticeFloatBtnClick(chat->VIEW_chat);
    EXPECT_TRUE(chat->PA_notice->isVisible());
    EXPECT_EQ(chat->PA_notice->height(), 40);
    EXPECT_FALSE(chat->VIEW_chat->NoticeVisible);
    // Bringing the panel back is saved as well; otherwise a window opened later would find it
    // folded away.
    EXPECT_EQ(stored_notice(room).first, 0);

    // Closed for good: a window opened later for the room shows nothing of it.
    QTest::mouseClick(chat->BTN_notice_updown, Qt::LeftButton);
    QTest::mouseClick(chat->BTN_notice_close, Qt::LeftButton);
    EXPECT_FALSE(chat->PA_notice->isVisible());
    EXPECT_EQ(stored_notice(room), std::make_pair(2, QString("N7")));
    // The first window must really be gone before the room is opened again, so that what is
    // checked is a new window that read the stored state.
    chat->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TFM_chat* again = open_shown("R_FOLD", "kim|lee|park", 2);
    ASSERT_NE(again, nullptr);
    // The server still answers with N7, the key stored with state 2. The short pump after the
    // answer gives a panel shown by mistake the time to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->FC_notice_line != nullptr; }, 3000));
    pump(50);
    EXPECT_FALSE(again->PA_notice->isVisible());
    EXPECT_FALSE(again->VIEW_chat->NoticeVisible);
}

TEST_F(RoomLook, AMentionPickedByKeysGoesOutByNameWithItsTargetBetweenTheTypingNotices) {
    TFM_chat* chat = nullptr;
    TFM_mention_form* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_picker("R_MENTION", "kiwi|kim|lee", "@ki", chat, form));
    // "lee" does not begin with "ki" and so is not offered.
    EXPECT_EQ(form->listed_ids(), (QStringList{"kiwi", "kim"}));
    // Each row is 48 high with 10 added for the list: two rows make 106, and the bottom panel
    // comes on top of that.
    EXPECT_EQ(form->height(), 2 * 48 + 10 + form->PA_bottom->height());
    const QPoint corner = chat->ED_chat->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(form->pos(), corner + QPoint(0, 20));

    QTest::keyClick(chat->ED_chat, Qt::Key_Down);
    EXPECT_EQ(form->selected_row(), 1);
    QTest::keyClick(chat->ED_chat, Qt::Key_Down);  // wraps to the first
    EXPECT_EQ(form->selected_row(), 0);
    QTest::keyClick(chat->ED_chat, Qt::Key_Up);  // and back to the last
    EXPECT_EQ(form->selected_row(), 1);
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    // Return is used up by the picker: it puts in the chip and closes the list, so the line stays
    // in the input box.
    EXPECT_FALSE(chat->PL_check_mention());
    EXPECT_EQ(chat->FC_target_ids, QStringList{"kim"});
    EXPECT_TRUE(sent_cmd(15030).empty());  // Enter in the picker never sends
    EXPECT_EQ(picker(chat), form);         // kept hidden for the next "@"
    type(chat, " hello");
    // Kim once more: each chip is a mention of its own.
    type(chat, " @kim");
    ASSERT_TRUE(wait_picker(chat));
    EXPECT_EQ(form->listed_ids(), QStringList{"kim"});
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    // Targets are kept one for each chip, in order and without merging, so two mentions of kim
    // give two entries.
    EXPECT_EQ(chat->FC_target_ids, (QStringList{"kim", "kim"}));
    QTest::keyClick(chat->ED_chat, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(wait_sent(15030, 1));
    // The closing notice is waited for as well, since the order check below needs all three
    // records to have arrived.
    ASSERT_TRUE(wait_sent(15005, 1));
    const TNY_chat_packet_fields line = sent_cmd(15030).front();
    TNY_info_chat_record back;
    // The record is read back with the receiving side's own routine, so the text compared is what
    // another member would get.
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(line), back));
    EXPECT_EQ(back.chat_data_desc, "/@kim/ hello /@kim/");
    EXPECT_TRUE(line.option.contains("\"targetID\":\"kim|kim\"")) << line.option.toStdString();
    // One typing notice for the whole line: the chip alone already counts as input.
    EXPECT_EQ(sent_order(), (std::vector<int>{15004, 15030, 15005}));
    // Sending empties the targets; left in place, they would go out again with the next line.
    EXPECT_TRUE(chat->FC_target_ids.isEmpty());
}

TEST_F(RoomLook, TheRoomPickerMatchesNamePrefixesInTheirCaseAndNumbersChipsOfOnePerson) {
    named("Kate");
    TFM_chat* chat = nullptr;
    TFM_mention_form* form = nullptr;
    // kim is in the room's ids twice, which lets the first check show that the list holds a member
    // only once.
    ASSERT_NO_FATAL_FAILURE(open_picker("R_PREFIX", "kiwi|kim|Kate|kim", "@", chat, form));
    EXPECT_EQ(form->listed_ids(), (QStringList{"kiwi", "kim", "Kate"}));  // each member once
    // Three rows come to 3 * 48 + 10 = 154 plus the bottom panel, and the height is capped at 200.
    EXPECT_EQ(form->height(), std::min(200, 3 * 48 + 10 + form->PA_bottom->height()));
    struct Case {
        const char* word;
        QStringList ids;
    } cases[] = {{"@", {"kiwi", "kim", "Kate"}},
                 {"@k", {"kiwi", "kim"}},
                 {"@Ka", {"Kate"}},
                 {"@ka", {}},
                 {"@kim", {"kim"}}};
    for (const Case& c : cases) {
        // The filter is called with the word directly, "@" included. "@ka" finds nobody although
        // Kate is a member, because her name begins with a capital.
        form->PL_make_user_tree(c.word);
        EXPECT_EQ(form->listed_ids(), c.ids) << c.word;
    }
    form->PL_make_user_tree("@zz");
    // With no match the picker shrinks to its bottom panel and 4 more.
    EXPECT_EQ(form->height(), 4 + form->PA_bottom->height());

    // Without room below the input on its monitor the picker opens above the point.
    QTest::keyClick(chat->ED_chat, Qt::Key_Escape);
    const QPoint corner = chat->ED_chat->mapToGlobal(QPoint(0, 0));
    TNY_screen_layout small;
    // The monitor ends 100 below the input's top, and the picker would start 20 below it, which
    // leaves 80. Three rows need at least 154, so the picker cannot fit and has to end at that
    // starting point instead.
    small.monitors.push_back({{0, 0, 2000, corner.y() + 100}, {0, 0, 2000, corner.y() + 100}});
    set_screen_layout(small);
    // The input still holds the earlier "@"; clearing it makes the next one start a new word.
    chat->ED_chat->Clear();
    type(chat, "@");
    ASSERT_TRUE(wait_picker(chat));
    EXPECT_EQ(form->y(), corner.y() + 20 - form->height());
    // The layout is not a property of the window, so it is put back before the test goes on.
    set_screen_layout({});

    // Esc closes the picker, not the window; two picks of one person number 0 and 1.
    QTest::keyClick(chat->ED_chat, Qt::Key_Escape);
    EXPECT_FALSE(chat->PL_check_mention());
    EXPECT_TRUE(chat->isVisible());
    chat->ED_chat->Clear();
    TNY_contacts_item* kim = find_contacts_item_of_id("kim");
    chat->FC_input->PL_add_mention(kim);
    chat->FC_input->PL_add_mention(kim);
    EXPECT_EQ(chat->FC_target_ids, (QStringList{"kim", "kim"}));
    const QString text = chat->ED_chat->convert_object_string();
    // In the editor's own text a chip carries the id and a numbered name, which tells two chips of
    // one person apart. The sent line has the plain name instead.
    EXPECT_TRUE(text.contains("/@kim|kim_0/")) << text.toStdString();
    EXPECT_TRUE(text.contains("/@kim|kim_1/")) << text.toStdString();
}

TEST_F(RoomLook, ToolbarButtonsStandInTheirOrderWithoutGapsAndTheInputAreaFollowsTheCompany) {
    struct Case {
        const char* company;
        int area, edit_top;
    } cases[] = {{"", 70, 5}, {"KESTRUM_GS", 90, 35}};
    for (const Case& c : cases) {
        update_config([&](TNY_dadi_config& cfg) { cfg.Env_comp_company = c.company; });
        TFM_chat* chat = open_shown(QStringLiteral("R_BAR_%1").arg(c.area), "kim|lee|park", 2);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->PA_chat_bottom->height(), c.area) << c.company;
        EXPECT_EQ(chat->PA_chat_cwall->isVisible(), c.edit_top == 35) << c.company;
        EXPECT_EQ(chat->PA_chat_edit->geometry(),
                  QRect(10, c.edit_top, chat->PA_chat_bottom->width() - 20,
                        c.area - 10 - (c.edit_top - 5)))
            << c.company;
        EXPECT_EQ(chat->ED_chat->size(), chat->PA_chat_edit->size());

        // Visibility is set by hand so that the result does not depend on which buttons the
        // settings show. The font button, hidden between emoticon and file, must leave no gap once
        // PL_resize_form has laid the row out again.
        for (TOnGraphicButton* b : chat->PA_btns->findChildren<TOnGraphicButton*>())
            b->setVisible(b == chat->BTN_emo || b == chat->BTN_file || b == chat->BTN_capture ||
                          b == chat->BTN_send);
        chat->PL_resize_form();
        EXPECT_EQ(chat->BTN_emo->x(), 10);
        EXPECT_EQ(chat->BTN_file->x(), chat->BTN_emo->geometry().right() + 1 + 10);
        EXPECT_EQ(chat->BTN_capture->x(), chat->BTN_file->geometry().right() + 1 + 10);
        // The send button is placed from the right edge, not in the row of the others, and so
        // moves with the panel's width.
        EXPECT_EQ(chat->BTN_send->x(), chat->PA_btns->width() - chat->BTN_send->width() - 8);
        // The window never gets narrower than 450; the send button follows its width.
        chat->resize(300, chat->height());
        // The request for 300 is raised to the minimum instead of being refused.
        EXPECT_EQ(chat->width(), 450);
        chat->resize(700, chat->height());
        pump(20);
        EXPECT_EQ(chat->BTN_send->x(), chat->PA_btns->width() - chat->BTN_send->width() - 8);
        chat->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RoomLook, ARoomBackgroundIsItsColourOrItsPictureStretchedOrTiled) {
    // The colour changes with both x and y, so a stretched picture and a tiled one look different
    // in the saved image. The largest values are 60 + 119 = 179 and 140 + 89 = 229, within a byte.
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(60 + x, 140 + y, 200));
    const QString file = dir.path() + "/back.png";
    ASSERT_TRUE(picture.save(file));
    struct Case {
        const char* key;
        int kind, pic_kind;
        bool edit;
        TOnNYBackgroundStyle style;
        bool white_box;
    } cases[] = {{"R_BACK_FILL", 1, 1, false, bsStretched, true},
                 {"R_BACK_TILE", 1, 0, true, bsTiled, false},
                 {"R_BACK_COLOUR", 0, 0, false, bsNoBitmap, false}};
    for (const Case& c : cases) {
        TNY_chat_room_item* room = side->room(c.key, "kim|lee|park", 2);
        TNY_chat_setup& s = room->chat_setup_info();
        s.select_kind = c.kind;
        // The picture is named in the colour case too, where back_picture must still be null:
        // select_kind decides, not the presence of a file name.
        s.select_picture = file;
        s.select_pic_kind = c.pic_kind;
        // The white box needs a picture and select_edit off. The tiled case fails the second
        // condition and the colour case the first, so both keep the configured edit colour.
        s.select_edit = c.edit;
        s.select_color = "$00FF8000";
        // Saved before the window opens, because the background is checked right after the opening
        // with no further call.
        ASSERT_TRUE(room->save_setup_info());
        TFM_chat* chat = open_shown(c.key, "kim|lee|park", 2);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->VIEW_chat->BackgroundStyle, c.style) << c.key;
        EXPECT_EQ(chat->back_picture().isNull(), c.kind == 0) << c.key;
        if (c.kind == 1) EXPECT_EQ(chat->back_stretched(), c.pic_kind == 1) << c.key;
        EXPECT_EQ(chat->ED_chat->Color(), c.white_box ? clWhite : config()->Env_chat_edit_color)
            << c.key;
        // Over the input area the picture shows through the input area's panel.
        EXPECT_EQ(chat->PA_chat_bottom->autoFillBackground(), !c.white_box) << c.key;
        if (c.kind == 0) EXPECT_EQ(chat->VIEW_chat->BackgroundBitmap.isNull(), true);
        if (c.white_box) {
            type(chat, "a line over the picture");
            pump(50);
            grab(chat, "chat_room_picture_background");
        }
        chat->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Two settings the window changes for the session only.
    EXPECT_TRUE(config()->Env_use_chat_top_bitmap);
    // Both values differ from what the file may hold: they are in force in memory, while the
    // checks below look for them in the saved text and must not find them. Without a settings file
    // there is nothing to read.
    EXPECT_FALSE(config()->Env_main_use_hint);
    const QString file_name = config()->FFilename;
    if (!file_name.isEmpty() && QFile::exists(file_name)) {
        QFile f(file_name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        EXPECT_FALSE(saved.contains("use_chat_top_bitmap=1"));
        EXPECT_FALSE(saved.contains("main_use_hint=0"));
    }
}

TEST_F(RoomLook, CannedChatPhrasesAreDecodedAndReplaceTheSelection) {
    make_folder_tree();  // the phrase file lives in the program's buttons folder
    // The entries cover both encodings, a text that cannot be decoded, and a phrase of another
    // kind. They are saved because the window builds its menu from the stored list, not from this
    // object.
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    ASSERT_FALSE(phrases.Filename.isEmpty());
    phrases.add_hotkey(
        "H1", "chat", "AES", "Ctrl+1",
        aes_cbc_encrypt_text(QByteArray("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*"), "회의는 3시입니다"),
        "Meeting");
    phrases.add_hotkey("H2", "chat", "BASE64", "",
                       QString::fromLatin1(QByteArray("on my way").toBase64()), "Coming");
    // '*' and '!' are outside the Base64 alphabet, so decoding fails and the phrase is offered as
    // it was written.
    phrases.add_hotkey("H3", "chat", "BASE64", "", "not*base64!", "Broken");
    phrases.add_hotkey("H4", "note", "BASE64", "", "eA==", "Memo only");
    ASSERT_TRUE(phrases.SaveFile());
    TFM_chat* chat = open_shown("R_PHRASE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    chat->PL_create_hotkey_menu();
    const QList<QAction*> items = chat->PM_chat_edit_popup_ord->actions();
    ASSERT_EQ(items.size(), 3);  // the chat phrases only
    struct Case {
        const char* subject;
        const char* phrase;
    } cases[] = {
        {"Meeting", "회의는 3시입니다"}, {"Coming", "on my way"}, {"Broken", "not*base64!"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->text(), cases[i].subject);
        // The menu shows the subject, while the tooltip carries the decoded phrase.
        EXPECT_EQ(items[i]->toolTip(), QString::fromUtf8(cases[i].phrase)) << cases[i].subject;
        EXPECT_EQ(items[i]->property("Tag").toInt(), 22);
    }
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+1"));
    type(chat, "say XX now");
    QTextCursor c = chat->ED_chat->textCursor();
    // Positions 4 to 6 select the "XX" of "say XX now"; the text on both sides has to stay.
    c.setPosition(4);
    c.setPosition(6, QTextCursor::KeepAnchor);
    chat->ED_chat->setTextCursor(c);
    items[1]->trigger();
    EXPECT_EQ(chat->ED_chat->Text(), "say on my way now");
    // The caret stands right behind the inserted phrase: "on my way" has 9 characters, so 4 + 9 =
    // 13.
    EXPECT_EQ(chat->ED_chat->textCursor().position(), 4 + 9);
}

TEST_F(RoomLook, TheFloatingTitleOpensOncePerRoomAndItsDoubleClickAsksForTheChatWindow) {
    TNY_chat_room_item* room = side->room("R_FLOAT", "kim|lee|park", 2);
    // The title is the first name in the list, after the colour prefix and its marker are taken
    // off and the spaces trimmed, which leaves "Design team".
    room->Fattend_names = "$00FF0000/E_FONT_COLOR/  Design team|Lee|Park";
    QPointer<TFM_floating> first = PL_show_floating_form(room);
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    EXPECT_EQ(first->pos(), QPoint(600, 600));
    EXPECT_EQ(first->key(), "float_R_FLOAT");
    EXPECT_EQ(forms.find_form("float_R_FLOAT"), first.data());
    EXPECT_EQ(first->form_type, uft_message);
    EXPECT_EQ(first->LA_title->text(), "Design team");
    EXPECT_EQ(PL_show_floating_form(room), first.data());  // the open one comes forward
    int floating = 0;
    // Counts the real top-level windows, in case a second one was made although the first was
    // returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        floating += qobject_cast<TFM_floating*>(w) != nullptr;
    EXPECT_EQ(floating, 1);
    struct Case {
        const char* names;
        const char* title;
    } titles[] = {{"Lee|Park", "Lee"}, {"Plain", "Plain"}, {"/E_FONT_COLOR/  x|y", "x"}};
    // Covers a list without a prefix, a name without any '|', and a marker with no colour before
    // it.
    for (const Case& c : titles) EXPECT_EQ(floating_room_title(c.names), c.title) << c.names;

    // Laid out: chat button at 4, close button 10 from the right, the title between.
    EXPECT_EQ(first->BTN_chat->x(), 4);
    EXPECT_EQ(first->BTN_close->geometry().right() + 1, first->width() - 10);
    EXPECT_EQ(first->LA_title->x(), first->BTN_chat->geometry().right() + 1 + 4);
    // Five pixels inside the right edge counts as the sizing zone; a point at 30 is well inside
    // the window.
    EXPECT_TRUE(first->at_size_edge(QPoint(first->width() - 5, 10)));
    EXPECT_FALSE(first->at_size_edge(QPoint(30, 10)));

    // A click on the title leaves the window where it is, and so does the pointer moving on
    // after it; a drag with the button down moves it, one from the right edge sizes it.
    const auto mouse = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The global position is worked out when the event is sent, so it takes in how far the
        // window has moved by then. As in Qt's own events, a move names no button of its own, and
        // the held one appears only in the button state.
        QMouseEvent e(type, at, w->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(w, &e);
    };
    const QPoint at = first->pos();
    QWidget* title = first->LA_title;
    mouse(title, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
    mouse(title, QEvent::MouseButtonRelease, {20, 10}, Qt::NoButton);
    mouse(title, QEvent::MouseMove, {60, 30}, Qt::NoButton);
    EXPECT_EQ(first->pos(), at);
    mouse(title, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
    mouse(title, QEvent::MouseMove, {60, 30}, Qt::LeftButton);
    // The window has already moved by now, so this same local point lies further along on the
    // screen; the release must not move the window a second time.
    mouse(title, QEvent::MouseButtonRelease, {60, 30}, Qt::NoButton);
    // The pointer went from 20, 10 to 60, 30, which is a shift of 40, 20.
    EXPECT_EQ(first->pos(), at + QPoint(40, 20));
    const int width = first->width();
    QWidget* panel = first->PA_form;
    // Three pixels from the edge lies in the sizing zone, so the same press and drag widen the
    // window by 30 and leave its position alone.
    const QPoint edge(first->width() - 3, 10);
    mouse(panel, QEvent::MouseButtonPress, edge, Qt::LeftButton);
    mouse(panel, QEvent::MouseMove, edge + QPoint(30, 0), Qt::LeftButton);
    mouse(panel, QEvent::MouseButtonRelease, edge + QPoint(30, 0), Qt::NoButton);
    EXPECT_EQ(first->width(), width + 30);
    EXPECT_EQ(first->pos(), at + QPoint(40, 20));

    QTest::mouseDClick(first->LA_title, Qt::LeftButton);
    // The recorder writes command, key, text and data with colons between them; the two at the end
    // mean that text and data were empty.
    EXPECT_TRUE(work.contains("100629:R_FLOAT::")) << work.join(", ").toStdString();
    QTest::mouseClick(first->BTN_close, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(forms.find_form("float_R_FLOAT"), nullptr);
}

TEST_F(RoomLook, TheMemberCountOpensTheMemberListAndAChipTheMembersCard) {
    QStringList shown;
    std::function<void()> card_closed;
    // Replaces just the calls this test watches and leaves the fixture's others in place.
    TNY_chat_room_form_calls& c = chat_room_form_calls();
    c.show_room_members = [&](TNY_form*, TNY_chat_room_item* room, const QPoint&) {
        shown << "members:" + room->room_key();
    };
    c.show_profile = [&](TNY_contacts_item* user, QWidget*, std::function<void()> closed) {
        shown << "card:" + user->user_id;
        // Keeping the callback lets the test decide when the card closes, so the state can be
        // checked both while it is open and after.
        card_closed = std::move(closed);
    };
    TFM_chat* chat = open_shown("R_CHIPS", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TOnListEditor* chips = chat->ED_enter_ids;
    // The count as the editor reports its click (it draws no count picture here), then the
    // chip of lee clicked where a person sees it.
    ASSERT_TRUE(chips->OnCountClick);
    // Calls the handler in place of a click, with the editor as the sender.
    chips->OnCountClick(chips);
    QPoint lee;
    // Walks along the chips' middle line to the first pixel that belongs to lee, then goes 4
    // further in to click inside the chip and not on its border.
    for (int x = 0; x < chips->width() && lee.isNull(); ++x)
        if (TOnListValue* v = chips->ValueAtXY(x, chips->height() / 2); v && v->UserId == "lee")
            lee = QPoint(x + 4, chips->height() / 2);
    ASSERT_FALSE(lee.isNull());
    QTest::mouseClick(chips, Qt::LeftButton, {}, lee);
    EXPECT_EQ(shown, (QStringList{"members:R_CHIPS", "card:lee"}));
    EXPECT_EQ(chat->FC_hint_user_id, "lee");
    EXPECT_EQ(chat->FC_user_id, "lee");
    // Starts with some text, so that an empty result shows the handler cleared it and did not
    // merely leave it alone.
    QString hint = "x";
    chips->OnValueHint(chips, chips->ValueAtXY(lee.x(), lee.y()), hint);
    EXPECT_TRUE(hint.isEmpty());  // no hint over the member whose card is open
    ASSERT_TRUE(card_closed);
    card_closed();
    // Closing the card frees the member for hints again, and the same point then gives a hint that
    // names lee.
    EXPECT_TRUE(chat->FC_hint_user_id.isEmpty());
    chips->OnValueHint(chips, chips->ValueAtXY(lee.x(), lee.y()), hint);
    EXPECT_TRUE(hint.contains("lee")) << hint.toStdString();
}

TEST_F(RoomLook, SendKeysFollowTheSettings) {
    TFM_chat* chat = open_shown("R_KEYS", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // With use_enter on, plain Enter sends, Ctrl+Enter does not, and Shift+Enter sends only when
    // the chat bot setting is on as well. With it off, plain Enter stays in the text while
    // Alt+Enter and Alt+S send.
    struct Case {
        bool use_enter, chat_bot;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool sends;
    } cases[] = {
        {true, false, Qt::Key_Return, Qt::ControlModifier, false},
        {true, false, Qt::Key_Return, Qt::ShiftModifier, false},
        {true, true, Qt::Key_Return, Qt::ShiftModifier, true},
        {false, false, Qt::Key_Return, Qt::NoModifier, false},
        {false, false, Qt::Key_Return, Qt::AltModifier, true},
        {false, false, Qt::Key_S, Qt::AltModifier, true},
        {true, false, Qt::Key_Return, Qt::NoModifier, true},
    };
    // The peer's records add up over the whole loop, so each case is compared with the running
    // total and not with one.
    size_t sent_lines = 0;
    for (const Case& c : cases) {
        update_config([&](TNY_dadi_config& cfg) {
            cfg.Env_chat_use_enter = c.use_enter;
            cfg.Env_use_chat_bot = c.chat_bot;
        });
        chat->ED_chat->Clear();
        type(chat, "line");
        QTest::keyClick(chat->ED_chat, c.key, c.mods);
        if (c.sends) {
            ++sent_lines;
            // A line may go out under either of two commands, so their counts are added.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return sent_cmd(15030).size() + sent_cmd(0).size() >= sent_lines; }, 3000))
                << int(c.key) << " " << int(c.mods);
            EXPECT_TRUE(chat->ED_chat->Text().isEmpty());
        } else {
            // A line sent by mistake would need a moment to reach the peer; without the pause the
            // unchanged count would prove little.
            pump(30);
            EXPECT_EQ(sent_cmd(15030).size() + sent_cmd(0).size(), sent_lines);
            // Compares only the start, since a key that does not send may have added a line break
            // after the word.
            EXPECT_TRUE(chat->ED_chat->Text().startsWith("line")) << int(c.mods);
        }
    }
}

}  // namespace
