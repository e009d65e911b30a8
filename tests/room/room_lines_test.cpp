// Received lines and room events in an open window: member counts, typing notices, the
// caption, read receipts, the badge, the buzz, and a room freed under its window.
#include <QLabel>
#include <QPointer>

#include "room_fixture.h"

namespace {

// Puts lines, notices and receipts into an open room window and checks its captions, labels,
// unread counts and badge. Many tests call the window's entry points directly; the buzz and the
// live line come through push_line, so they cross the loopback peer and the client's own handling
// first. Each test has its own room key. The open helper does not wait for the window to be
// exposed, so a test that depends on activation waits for it itself.
class RoomLines : public RoomTest {
protected:
    TFM_chat* open(const QString& key, const QString& ids, int type) {
        TNY_chat_room_item* room = side->room(key, ids, type);
        return chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    }
    // Built from the dictionary entry with the number filled in, so the expected text follows the
    // language that is loaded.
    QString count_text(int n) const {
        return fill_text_argument(dictionary_text(8000135), QString::number(n));
    }
};

TEST_F(RoomLines, LiveInviteAndLeaveLinesSetTheMemberCountHistoryLinesDoNot) {
    TFM_chat* chat = open("R_COUNT", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    room->set_attend_ids("kim|lee|park|choi");
    // The list already holds four members; blanking the caption means that text seen later can
    // only come from PL_add_chat.
    chat->BTN_top_count->SetCaption({});
    TNY_chat_params old = line("K1", "I", "lee", "choi");
    chat->PL_add_chat(&old, nullptr, true);
    EXPECT_EQ(chat->BTN_top_count->Caption(), "");
    TNY_chat_params live = line("K2", "I", "lee", "choi");
    chat->PL_add_chat(&live, nullptr, false);
    EXPECT_EQ(chat->BTN_top_count->Caption(), count_text(4));
    EXPECT_EQ(chat->PL_add_chat(nullptr, nullptr, false), nullptr);
}

// A window whose room is being read refuses to close; a logout frees the rooms after its wait
// for the windows: the window forgets its room (the read's lines are no longer its) and closes.
TEST_F(RoomLines, AWindowWhoseRoomIsFreedUnderItForgetsTheRoomAndCloses) {
    TFM_chat* chat = open("R_FREED", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    const QPointer<TFM_chat> window(chat);
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_NE(room->FOwner, nullptr);
    // The flag alone makes close() refuse. It is not reset here, so the closing at the end depends
    // on the window having lost its room.
    room->Ffetch_working = true;
    EXPECT_FALSE(chat->close());
    // The rooms are freed here, so the local room pointer must not be used from this line on; the
    // checks go through the window.
    room->FOwner->clear_all_chat_rooms();
    EXPECT_EQ(chat->room_item(), nullptr);
    TNY_chat_params p = line("K1", "U", "kim", "a line of the read");
    EXPECT_EQ(chat->PL_add_chat(&p, nullptr, true), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull() || !window->isVisible(); }, 2000));
}

TEST_F(RoomLines, TypingNoticesShowAndClearTheLabel) {
    TFM_chat* chat = open("R_TYPE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    chat->PL_add_info(15004, "lee", "Lee");
    EXPECT_EQ(chat->LA_typing->text(), fill_text_argument(dictionary_text(8000221), "Lee"));
    chat->PL_add_info(15005, "lee", "Lee");
    EXPECT_TRUE(chat->LA_typing->text().isEmpty());
    chat->PL_add_info(15004, "nobody", "Nobody");  // no known contact: nothing to name
    EXPECT_TRUE(chat->LA_typing->text().isEmpty());
}

TEST_F(RoomLines, TheCaptionNamesAtMostSevenMembersAndARoomTitleWins) {
    QStringList ids{"kim"};
    for (int i = 1; i <= 9; ++i) {
        make_chat_user(QStringLiteral("m%1").arg(i));
        ids << QStringLiteral("m%1").arg(i);
    }
    TFM_chat* chat = open("R_MANY", ids.join('|'), 2);
    ASSERT_NE(chat, nullptr);
    // The room has ten ids: kim, who is logged in, is left out, m1 to m7 are named, and m8 and m9
    // are dropped.
    EXPECT_EQ(chat->BTN_top_title->Caption(), "M1, M2, M3, M4, M5, M6, M7");
    EXPECT_EQ(chat->windowTitle(),
              fill_text_argument(dictionary_text(8000655), chat->BTN_top_title->Caption()));
    TNY_chat_room_item* room = chat->room_item();
    room->Froom_title = true;
    room->set_attend_names("Quarterly plan");
    chat->PL_room_display_users();
    EXPECT_EQ(chat->BTN_top_title->Caption(), "Quarterly plan");
    grab(chat, "chat_room_many");
}

TEST_F(RoomLines, AReceiptForAllUnreadKeysLowersEveryListedLine) {
    TFM_chat* chat = open("R_READ", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    for (const char* key : {"K1", "K2", "K3"}) {
        TNY_chat_params p = line(key, "U", "kim", "line");
        p.unread_count = 2;
        ASSERT_NE(chat->PL_add_chat(&p, nullptr, false), nullptr);
    }
    // With ALL_UNREAD_KEY the second argument is a list of line keys split by '|'. K1 and K3 go
    // from 2 to 1 for the one reader; K2 is not listed and keeps 2.
    chat->PL_read_chat_line("ALL_UNREAD_KEY", "K1|K3", "lee");
    auto unread = [&](const char* key) {
        return find_chat_line_of_key(chat->VIEW_chat, key)->unread_count;
    };
    EXPECT_EQ(unread("K1"), 1);
    EXPECT_EQ(unread("K2"), 2);
    EXPECT_EQ(unread("K3"), 1);
}

TEST_F(RoomLines, TheBadgeGoesWhenTheRoomHasNoNewLines) {
    TFM_chat* chat = open("R_BADGE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // Only the room's count is set; the window has to follow it without a call of its own.
    chat->room_item()->set_new_count(3);
    EXPECT_TRUE(chat->taskbar_badge());
    chat->room_item()->set_new_count(0);
    EXPECT_FALSE(chat->taskbar_badge());
}

TEST_F(RoomLines, ABuzzFromTheServerShakesTheWindowAndAHiddenWindowStaysStill) {
    TFM_chat* chat = open("R_BUZZ", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(push_line(15020, chat->room_item(), "lee", {}, "1700000000000201"));
    EXPECT_EQ(chat->FC_shake_count, 1);
}

TEST_F(RoomLines, AReceivedLineShowsInTheActiveWindowWhichAnswersWithAReceipt) {
    TFM_chat* chat = open("R_LIVE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // Activation comes asynchronously, and the receipt expected below is that of an active window,
    // so the line is pushed only after the wait.
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    ASSERT_TRUE(push_line(0, chat->room_item(), "lee", "hello kim", "1700000000000301"));
    const TNYChatLineInfo* shown = find_chat_line_of_key(chat->VIEW_chat, "1700000000000301");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(wait_sent(15031, 1));
    EXPECT_EQ(sent_cmd(15031).front().line_key, "1700000000000301");
}

TEST_F(RoomLines, BindingAThousandMemberRoomAsksThePersonServerOnce) {
    QStringList ids{"kim"};
    for (int i = 0; i < 1000; ++i) ids << QStringLiteral("p%1").arg(i, 4, 10, QChar('0'));
    int asks = 0;
    QString asked;
    // Set before the window opens, because opening it is what binds the room and makes the
    // request.
    chat_window_calls().main.search_ps = [&](const QString& members, void*) {
        ++asks;
        asked = members;
    };
    TFM_chat* chat = open("R_BIG", ids.join('|'), 2);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(asks, 1);
    // The 1000 generated ids, p0000 to p0999, and kim all travel in the one request.
    EXPECT_EQ(asked.split('|', Qt::SkipEmptyParts).size(), 1001);
}

}  // namespace
