// The reply-thread window against the fetch peer (pages of a thread, the room's threads) and
// the NS peer (a reply inside the thread), opened from the chat window's line menu.
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTreeWidget>

#include "core/folders.h"
#include "fetch/chat_history_requests.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "peers/fetch_peer.h"
#include "room/thread_form.h"
#include "room_fixture.h"

namespace {

// Gives a 16-character key, the day followed by n padded to eight digits: 23 becomes
// 2026120100000023. The fixed width matters because the queries compare and sort line_key as text;
// without the padding, 5 would sort after 23.
QString key_of(int n) {
    return QStringLiteral("20261201%1").arg(n, 8, 10, QLatin1Char('0'));
}

class RoomThread : public RoomTest {
protected:
    // A fatal assertion in RoomTest::SetUp returns from that function alone, hence the check
    // before going on. The peer is built before the config is written because the port comes from
    // it. It answers its named queries from the table filled here, where odd lines are from lee
    // and even ones from park.
    void SetUp() override {
        RoomTest::SetUp();
        if (HasFatalFailure()) return;
        install_chat_history_requests();
        TFetchPeerOptions o;
        o.setup = {
            "create table lines(room_key text, line_key text, line_num_date text, chat_type "
            "text, chat_send_id text, chat_send_name text, chat_contents text, thread_key text)"};
        // 23 lines of thread T1 (the first is its root), one line of thread T2, and a line
        // whose key is too long to be a line.
        for (int i = 1; i <= 23; ++i)
            o.setup << QStringLiteral(
                           "insert into lines values('R_TH', '%1', '%1', '%2', '%3', "
                           "'%3', '%4', '%5')")
                           .arg(key_of(i), i == 1 ? "U" : "RP", i % 2 ? "lee" : "park",
                                i == 1 ? QStringLiteral("line 1")
                                       : "RE_KEY=" + key_of(1) +
                                             "|RE_TYPE=U|RE_SENDER=lee|RE_TEXT=line 1|CONTENTS="
                                             "line " +
                                             QString::number(i),
                                key_of(1));
        o.setup << QStringLiteral(
                       "insert into lines values('R_TH', '%1', '%1', 'U', 'lee', "
                       "'lee', 'other thread', '%1')")
                       .arg(key_of(30));
        o.setup << QStringLiteral(
                       "insert into lines values('R_TH', '%1X', '%1', 'RP', 'lee', "
                       "'lee', 'too long', '%2')")
                       .arg(key_of(24), key_of(1));
        // The inner select takes the newest rows below LINE_KEY, and the outer one puts them back
        // in ascending order; a single ascending select with the limit would return the oldest
        // lines instead. The thread list picks the roots, rows whose key is their own thread key:
        // here key_of(1) and key_of(30).
        o.queries = {
            {"GET_TBL_CHAT_RECV_LINE_THREAD",
             "select * from (select * from lines where room_key = :ROOM_KEY and thread_key = "
             ":THREAD_KEY and line_key < :LINE_KEY order by line_key desc limit cast(:ROW as "
             "integer)) order by line_key"},
            {"GET_TBL_CHAT_THREAD_LIST",
             "select * from lines where room_key = :ROOM_KEY and line_key = thread_key "
             "limit cast(:ROW as integer)"}};
        fetch = std::make_unique<TFetchPeer>(o);
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = QStringLiteral("127.0.0.1");
            c.Env_fetch_port = fetch->port();
        });
    }
    // The thread windows go before the base teardown, and while the fetch peer, a fixture member,
    // still exists. topLevelWidgets returns its list by value, so deleting a window does not
    // disturb the loop.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TFM_thread*>(w)) delete t;
        RoomTest::TearDown();
    }
    // Keys come in view order, top to bottom, and rows without one are passed over. Day separators
    // and the end line have keys too, so callers that want message lines must filter the result.
    static QStringList keys_in(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i); l && !l->Linekey.isEmpty())
                out << l->Linekey;
        return out;
    }
    std::unique_ptr<TFetchPeer> fetch;
};

TEST_F(RoomThread, TheThreadLoadsInPagesOfTwentyAndAReplyGoesToItsLastLineOnce) {
    TFM_chat* chat = open_shown("R_TH", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // The clicked line is a reply, so its own key and its thread key differ. The window has to
    // open on key_of(1), the thread, and not on key_of(23), the line under the pointer.
    TNY_chat_params p = line(key_of(23), "RP", "lee", "line 23");
    p.threadKey = key_of(1);
    ASSERT_NE(chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false), nullptr);
    right_click(chat, key_of(23));
    ASSERT_TRUE(chat->PM_chat_popup_menu->isVisible());
    ASSERT_TRUE(chat->PM_popup_chat_thread->isVisible());
    // The click lands on the entry's place in the open menu, so the menu's own mouse handling is
    // exercised and not just the handler behind the entry.
    QTest::mouseClick(
        chat->PM_chat_popup_menu, Qt::LeftButton, {},
        chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_chat_thread).center());
    auto* thread = qobject_cast<TFM_thread*>(chat->room_item()->FThreadForm);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->thread_key(), key_of(1));

    // The newest page of 20 rows: lines 5 to 23 (the long key is skipped), and more to come.
    QStringList shown = keys_in(thread->VIEW_chat);
    const auto is_line = [](const QString& k) { return k.startsWith("202612010"); };
    shown.removeIf([&](const QString& k) { return !is_line(k); });  // day separators
    ASSERT_EQ(shown.size(), 19);
    EXPECT_EQ(shown.first(), key_of(5));
    EXPECT_EQ(shown.last(), key_of(23));
    EXPECT_TRUE(thread->FC_more);
    // The older page when the view reaches its top: four lines and the end line above them.
    ASSERT_TRUE(thread->VIEW_chat->OnPrevReadData);
    thread->VIEW_chat->OnPrevReadData(thread->VIEW_chat);
    EXPECT_FALSE(thread->FC_more);
    const QStringList all = keys_in(thread->VIEW_chat);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), "PREV_NO_LINE_KEY");
    QStringList lines = all;
    // The prefix alone would let the overlong key through: key_of(24) with its X has 17
    // characters, one more than a line key.
    lines.removeIf([&](const QString& k) { return !is_line(k) || k.size() != 16; });
    ASSERT_EQ(lines.size(), 23) << all.join(",").toStdString();
    EXPECT_EQ(lines.first(), key_of(1));
    EXPECT_FALSE(all.contains(key_of(24) + "X"));
    {
        // The end line's notice picture is drawn once, stretched across the line: a tiled one
        // repeats its frame every picture width.
        TOnChatView* view = thread->VIEW_chat;
        view->GotoTop();
        const int at = int(all.indexOf("PREV_NO_LINE_KEY"));
        const TNYChatDrawLineInfo* row = view->GetChatDrawLineInfo(at);
        ASSERT_NE(row, nullptr);
        const QImage shot = view->grab().toImage();
        // The row's Top counts from the start of the content, so the scroll position is subtracted
        // to get a place in the grabbed picture. The assertions below keep the samples inside the
        // picture and the line wide enough for columns 290 to 310 to stay clear of its right end.
        const int left = row->Left, top = row->Top - view->get_vert_pos();
        const int mid = top + row->Height / 2, width = row->Width;
        ASSERT_GT(width, 340);
        ASSERT_GE(top, 0);
        ASSERT_LT(top + row->Height, shot.height());
        const auto near = [&](int x, int y, QRgb want) {
            const QRgb got = shot.pixel(x, y);
            return std::abs(qRed(got) - qRed(want)) < 12 &&
                   std::abs(qGreen(got) - qGreen(want)) < 12 &&
                   std::abs(qBlue(got) - qBlue(want)) < 12;
        };
        // The reference colour is taken at the same height as the samples it is compared with, so
        // a vertical change of shade in the picture would not count as a frame.
        const QRgb fill = shot.pixel(left + 40, top + 4);
        for (int x = left + 290; x <= left + 310; ++x)
            EXPECT_TRUE(near(x, top + 4, fill)) << "frame inside the line at " << x - left;
        // The frame closes the box at both ends of the line.
        EXPECT_FALSE(near(left, mid, fill));
        EXPECT_FALSE(near(left + width - 1, mid, fill));
        grab(thread, "thread_window_top");
    }
    const auto seen = fetch->requests();
    ASSERT_GE(seen.size(), 3u);
    QStringList params;
    for (const auto& r : seen) params << QString::fromUtf8(r.params);
    // The first page has no line to start from, so it asks for keys below sixteen nines, which as
    // text lie above the keys of the table.
    EXPECT_TRUE(params.contains("ROOM_KEY=R_TH|LINE_KEY=9999999999999999|THREAD_KEY=" + key_of(1) +
                                "|ROW=20"));
    EXPECT_TRUE(params.contains("ROOM_KEY=R_TH|THREAD_KEY=9999999999999999|ROW=100"));
    // The room's threads: this one selected.
    ASSERT_EQ(thread->TR_chat_list->topLevelItemCount(), 2);
    ASSERT_NE(thread->TR_chat_list->currentItem(), nullptr);
    EXPECT_EQ(thread->TR_chat_list->currentItem()->data(0, Qt::UserRole).toString(), key_of(1));

    // A reply: its parent is the bottom line; the echo shows once.
    thread->ED_chat->setFocus();
    QTest::keyClicks(thread->ED_chat, "agreed");
    QTest::keyClick(thread->ED_chat, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(wait_sent(15784, 1));
    const TNY_chat_packet_fields sent = sent_cmd(15784).front();
    // The sent fields are made into a packet again and split as a received record, so the checks
    // see what another client would read.
    TNY_info_chat_record back;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(sent), back));
    EXPECT_TRUE(back.chat_data_desc.startsWith("RE_KEY=" + key_of(23) + "|RE_TYPE=RP|"));
    EXPECT_TRUE(back.chat_data_desc.endsWith("|CONTENTS=agreed"));
    EXPECT_EQ(read_chat_options(sent.option).thread_key, key_of(1));
    EXPECT_EQ(keys_in(thread->VIEW_chat).count(sent.line_key), 1);
    EXPECT_EQ(keys_in(thread->VIEW_chat).last(), sent.line_key);
    grab(thread, "thread_window");

    // Links open for web and mail addresses only; a mobile client's line only says so.
    QStringList opened;
    // The hook writes to a local list by reference, so it must not be called after this test's
    // body has ended.
    chat_room_form_calls().open_link = [&](const QString& url, QWidget*) { opened << url; };
    TNYChatLineInfo* last = find_chat_line_of_key(thread->VIEW_chat, key_of(23));
    ASSERT_NE(last, nullptr);
    TNYChatLinkInfo link;
    link.kind = rvlkLink;
    for (const char* url : {"https://intra.local/a", "file:///etc/passwd", "mailto:lee@x.local",
                            "javascript:alert(1)"})
        thread->VIEW_chat->OnLink(thread->VIEW_chat, last, last->DrawLineInfo, &link, {},
                                  QLatin1String(url));
    EXPECT_EQ(opened, (QStringList{"https://intra.local/a", "mailto:lee@x.local"}));
    // Same kind of web address as the one that opened above; only the sending device differs, so
    // the count stays at 2 and a hint appears.
    last->send_device = "M";
    thread->VIEW_chat->OnLink(thread->VIEW_chat, last, last->DrawLineInfo, &link, {},
                              "https://intra.local/b");
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(hints().contains(dictionary_text(8000658)));

    // A second ask brings the same window forward.
    EXPECT_EQ(show_thread_form(chat->room_item(), key_of(30)), thread);
    EXPECT_EQ(thread->thread_key(), key_of(1));
}

TEST_F(RoomThread, AReplyTooLongOrWithABlockedWordStaysInTheBoxAndAnUnreachableServerIsSaid) {
    TFM_chat* chat = open_shown("R_TH", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TFM_thread* thread = qobject_cast<TFM_thread*>(show_thread_form(chat->room_item(), key_of(1)));
    ASSERT_NE(thread, nullptr);
    bool alive = true;
    chat_room_form_calls().network_alive = [&](const QString&) { return alive; };
    // The limit of 10 lets each text fail on one check alone: the first has 24 characters, "a
    // secret" has 8 and so reaches the word check, and "fine" passes both and fails on the
    // connection.
    update_config([](TNY_dadi_config& c) {
        c.Env_send_chat_data_size = 10;
        c.Env_chat_block_words = "secret";
        c.Env_send_chat_block_words.clear();
    });
    const struct {
        const char* text;
        bool reachable;
        int notice;
    } cases[] = {
        {"far too long for the box", true, 8691002},
        {"a secret", true, 60200},
        {"fine", false, 99341},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        alive = c.reachable;
        side->calls.clear();
        thread->ED_chat->Clear();
        thread->ED_chat->setFocus();
        QTest::keyClicks(thread->ED_chat, c.text);
        QTest::mouseClick(thread->BTN_send, Qt::LeftButton);
        // That nothing was sent cannot be waited for, so a wrong packet is given some time to
        // arrive before the check.
        pump(100);
        EXPECT_TRUE(sent_cmd(15784).empty());
        EXPECT_EQ(thread->ED_chat->Text(), QString::fromUtf8(c.text));
        ASSERT_FALSE(hints().isEmpty());
        // The dictionary text may hold placeholders that the shown hint has filled in, so only the
        // part before its first percent sign is compared.
        EXPECT_TRUE(hints().front().startsWith(dictionary_text(c.notice).section('%', 0, 0)))
            << hints().front().toStdString();
    }
    // The same button now sends, which shows that the refusals above came from the checks and not
    // from a button that does nothing.
    alive = true;
    thread->ED_chat->Clear();
    QTest::keyClicks(thread->ED_chat, "short");
    QTest::mouseClick(thread->BTN_send, Qt::LeftButton);
    EXPECT_TRUE(wait_sent(15784, 1));
}

TEST_F(RoomThread, AStickerGoesOutAsTheRepliesPictureAndADefaultEmoticonIntoTheBox) {
    TFM_chat* chat = open_shown("R_TH", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TFM_thread* thread = qobject_cast<TFM_thread*>(show_thread_form(chat->room_item(), key_of(1)));
    ASSERT_NE(thread, nullptr);
    // The button bar under the input: 32 high, the emoticon button 10 in and 2 down, send at
    // its right end.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(thread));
    EXPECT_EQ(thread->PA_btns->height(), 32);
    // Picture buttons of four frames are one frame wide and 2.
    EXPECT_EQ(thread->BTN_emo->geometry(), QRect(10, 2, 26, 24));
    EXPECT_EQ(thread->BTN_send->geometry(), QRect(thread->PA_btns->width() - 26 - 8, 2, 26, 24));
    EXPECT_GE(thread->PA_btns->y(), thread->ED_chat->geometry().bottom());
    TNYChatLineInfo picked;
    // The picker is replaced by one that chooses at once. It hands out a pointer to picked, so
    // changing picked later changes what the next click on the button chooses.
    chat_room_form_calls().pick_emoticon = [&](TNY_form* owner, QWidget* anchor,
                                               std::function<void(TNYChatLineInfo*)> chosen) {
        EXPECT_EQ(owner, thread);
        EXPECT_EQ(anchor, thread->BTN_emo);
        chosen(&picked);
    };
    picked.extra_w().Subject = "bears";
    picked.file_name = dir.path() + "/emoticons/bears/wave.png";
    QTest::mouseClick(thread->BTN_emo, Qt::LeftButton);
    ASSERT_TRUE(thread->VIEW_chat->EmoticonInfoVisible);
    QTest::mouseClick(thread->BTN_send, Qt::LeftButton);  // nothing typed: the sticker alone
    ASSERT_TRUE(wait_sent(15784, 1));
    EXPECT_TRUE(sent_cmd(15784).front().font.FontName.startsWith("EMOTICON\rbears\rwave.png"));
    EXPECT_FALSE(thread->VIEW_chat->EmoticonInfoVisible);
    QFile fav(get_home_db_dir(true) + "data/chat/kim_fav.dat");
    ASSERT_TRUE(fav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(fav.readAll()).contains("bears\\wave.png"));

    // The second pick is a default emoticon: it becomes an object in the input box, and the
    // sticker preview over the view stays hidden.
    default_emoticon("thread_smile", 602, picked);
    QTest::mouseClick(thread->BTN_emo, Qt::LeftButton);
    EXPECT_FALSE(thread->VIEW_chat->EmoticonInfoVisible);
    EXPECT_EQ(thread->ED_chat->get_object_count(), 1);
    grab(thread, "thread_window_emoticon");
}

}  // namespace
