// The chat-room, memo, link-alert and search result rows: their time texts, titles, counts,
// marks and hit rectangles, painted on offscreen trees with the English dictionary.
#include "model/list_rows.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimeZone>
#include <memory>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "rows/buddy_row.h"
#include "rows/chat_list_rows.h"
#include "rows/list_row_rules.h"
#include "rows/memo_list_rows.h"
#include "rows/search_list_rows.h"

namespace {

// Builds a local time, as no zone is given. The fixture's clock is local as well, so differences
// between the two do not depend on the machine's zone.
TDateTime at(int y, int mo, int d, int h, int mi = 0) {
    return to_tdatetime(QDateTime(QDate(y, mo, d), QTime(h, mi)));
}
QString stamp(TDateTime v) {
    // Does no zone conversion: a test that needs a UTC stamp passes the value through local_to_utc
    // first.
    return datetime_to_stamp(true, v);
}
QString arg(int n, const QString& a) {
    // Takes the wording from the loaded dictionary, so the expected texts follow it and the tests
    // fix only which entry is used and with what argument.
    return fill_text_argument(dictionary_text(n), a);
}

// room_row builds a linked room, line and row item, and paint draws the item through the real
// painter, which leaves its hit rectangles in the item for the test to read. `lines` and `items`
// own their objects; `rooms` holds plain pointers in creation order, so rooms.back() is the room
// of the latest row. Rooms, contacts and clock are process-wide and are cleared after each test.
class ListRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString language = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(language));
    }
    void SetUp() override {
        set_clock([] { return QDateTime(QDate(2026, 3, 21), QTime(10, 0)); });
        set_own_user_id(QStringLiteral("me"));
        set_own_user_name(QStringLiteral("Me Myself"));
        update_config([](TNY_dadi_config& c) {
            c.Env_language_name = QStringLiteral("English");
            c.Env_font_size = 10;
            // The colour value is in blue-green-red order: 0x00F3FCEC shows as qRgb(0xEC, 0xFC,
            // 0xF3), the value the selection tests expect.
            c.Env_select_item_color = 0x00F3FCEC;
            c.Env_display_imoticon = true;
        });
        // Display names are "User " plus the id, which the title tests rely on. "nobody" is left
        // out so that it can stand for an unknown sender.
        for (const char* id : {"me", "kim", "lee", "park"}) {
            auto* u = new TNY_contacts_item;
            u->user_id = QString::fromLatin1(id);
            u->user_name = QStringLiteral("User ") + QString::fromLatin1(id);
            register_contacts_item(u, false);
        }
        tree.resize(360, 400);
        // The tests treat white as "nothing painted here", so the tree's own colour has to be
        // white too.
        tree.Color = clWhite;
    }
    void TearDown() override {
        // Pops until the list gives nothing back, so that no room key from this test can be found
        // by the next one.
        while (chat_room_list_main().Pop()) {
        }
        while (chat_room_list_open().Pop()) {
        }
        free_all_contacts_items();
        set_clock({});
    }

    // A room of the main list and its row.
    TNY_chatlist_item& room_row(const char* key, const char* ids, int unread = 0,
                                TNY_chat_room_list& list = chat_room_list_main()) {
        auto* room = new TNY_chat_room_item(&list);
        room->Froom_key = QString::fromLatin1(key);
        room->Fattend_ids = QString::fromLatin1(ids);
        // Skipping empty parts lets ids end with a bar: "me|kim|" becomes "kim", with no empty id
        // left in the joined list.
        QStringList others = room->Fattend_ids.split(u'|', Qt::SkipEmptyParts);
        others.removeAll(QStringLiteral("me"));
        room->Fattend_ids_noself = others.join(u'|');
        list.Push(room);
        rooms.push_back(room);
        auto line = std::make_unique<TNYChatLineInfo>();
        // The row finds its room through this key, so it has to equal Froom_key.
        line->Linekey = room->Froom_key;
        line->caption = QStringLiteral("hello");
        line->unread_count = unread;
        // An all-zero UTC stamp makes the row use real_date, which is 09:30, half an hour before
        // the fixture's clock.
        line->utc_date = QStringLiteral("00000000000000000");
        line->real_date = stamp(at(2026, 3, 21, 9, 30));
        auto item = std::make_unique<TNY_chatlist_item>();
        // Plain pointers tie item, line and room together. They stay valid when the unique_ptrs
        // move into the vectors, because the objects themselves do not move.
        item->Flineinfo = line.get();
        item->Fuserids = room->Fattend_ids;
        room->Fchat_list_item = item.get();
        lines.push_back(std::move(line));
        items.push_back(std::move(item));
        // Refers to the object on the heap, not to the vector's slot, so rows made earlier stay
        // usable after further room_row calls.
        return *items.back();
    }
    // Paints the row into a white image of the tree's width and 64 px.
    QImage paint(TNY_chatlist_item& item, const TNY_chatlist_flags& flags = {},
                 unsigned state = 0) {
        // Each call adds a new node for the item, so painting one row repeatedly leaves several
        // nodes that point to the same item.
        TOnTreeNode* node = tree.Items.Add(nullptr, {});
        node->SetData(&item);
        QImage image = gfx_new_bitmap(360, 64, clWhite);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_chatlist(nullptr, flags, &tree, node, canvas, {0, 0, 360, 64},
                                          state, 0, images, draw);
        canvas.flush();
        // `draw` goes in true and must come back false, which tells the tree not to draw the row
        // itself. Every test that paints through this helper checks it.
        EXPECT_FALSE(draw);
        return image;
    }

    TOnTreeviewWidget tree;
    std::vector<TNY_chat_room_item*> rooms;
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    std::vector<std::unique_ptr<TNY_chatlist_item>> items;
};

// Below a day the elapsed time decides, beyond that the calendar. Two cases are both 30 hours old:
// Dec 31 04:00 seen on Jan 1 at 10:00 is the previous day and gets the yesterday text, while Dec
// 30 20:00 seen on Jan 1 at 02:00 is two dates back and gets a date. The date carries its year
// only when the year differs from the current one.
TEST_F(ListRows, RelativeTimeTexts) {
    const struct {
        TDateTime stamp, now;
        QString expected;
    } cases[] = {
        {at(2026, 3, 21, 9, 30), at(2026, 3, 21, 10), arg(800002, "30")},
        {at(2026, 3, 21, 5), at(2026, 3, 21, 10), arg(800003, "5")},
        {at(2026, 3, 21, 10), at(2026, 3, 21, 10), dictionary_text(800004)},
        {at(2026, 3, 20, 9), at(2026, 3, 21, 10), dictionary_text(8000222)},
        // Under a day the hours count, though the date changed.
        {at(2026, 3, 20, 23), at(2026, 3, 21, 8), arg(800003, "9")},
        // A month's last day seen on the next month's first.
        {at(2026, 1, 31, 9), at(2026, 2, 1, 10), dictionary_text(8000222)},
        {at(2025, 12, 31, 20), at(2026, 1, 1, 6), arg(800003, "10")},
        {at(2025, 12, 31, 4), at(2026, 1, 1, 10), dictionary_text(8000222)},
        {at(2025, 12, 30, 20), at(2026, 1, 1, 2), QStringLiteral("2025-12-30")},
        {at(2026, 3, 19, 10), at(2026, 3, 21, 10), QStringLiteral("03-19")},
    };
    // The stamp is passed both as a time and as text, and is printed on failure to tell the cases
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(row_relative_time_text(c.stamp, c.now, stamp(c.stamp)), c.expected)
            << stamp(c.stamp).toStdString();
    // The all-zero UTC stamp falls back to the local one.
    EXPECT_EQ(row_time_text(QStringLiteral("00000000000000000"), stamp(at(2026, 3, 21, 9, 30)),
                            true, false),
              arg(800002, "30"));
    // The message box reads the stamp as local time against the local clock.
    EXPECT_EQ(row_time_text(stamp(at(2026, 3, 21, 9, 30)), {}, false, true), arg(800002, "30"));
}

// chat_row_texts works out the texts without painting, so most of this needs no image. Rows are
// made in a fixed order because rooms[1] is used further down.
TEST_F(ListRows, MemberCountsTitlesAndLastLines) {
    TNY_chatlist_item& two = room_row("R2", "me|kim|");
    TNY_chatlist_item& three = room_row("R3", "me|kim|lee|");
    TNY_chatlist_item& open = room_row("O1", "me|kim|", 0, chat_room_list_open());
    // Overwrites the joined list with one that ends in a bar, to check that the bar adds no
    // member: kim and the own user still make 2.
    rooms.back()->Fattend_ids_noself = QStringLiteral("kim|");
    // A normal room of two shows no count, as its title already names the one other person; from
    // three on it appears.
    EXPECT_FALSE(chat_row_texts({}, two).count_shown);
    EXPECT_EQ(chat_row_texts({}, two).title, QStringLiteral("User kim"));
    const TNY_chat_row_texts t3 = chat_row_texts({}, three);
    EXPECT_TRUE(t3.count_shown);
    // The count includes the own user, while the title lists only the others.
    EXPECT_EQ(t3.members, 3);
    EXPECT_EQ(t3.title, QStringLiteral("User kim, User lee"));
    TNY_chatlist_flags open_list;
    open_list.is_open = true;
    const TNY_chat_row_texts to = chat_row_texts(open_list, open);
    EXPECT_TRUE(to.count_shown);
    EXPECT_EQ(to.members, 2);
    // An open room its maker is alone in counts one.
    TNY_chatlist_item& alone = room_row("O2", "me|", 0, chat_room_list_open());
    // Without other ids only the own user is left to count.
    rooms.back()->Fattend_ids_noself.clear();
    EXPECT_EQ(chat_row_texts(open_list, alone).members, 1);
    TNY_chatlist_flags thread;
    thread.is_thread = true;
    // The thread flag hides the count for the very row that showed 3 above.
    EXPECT_FALSE(chat_row_texts(thread, three).count_shown);

    // A slash pair around a mention is removed, even when the name holds a blank, as in "/@a b/".
    // Slashes that enclose no mention stay, as in "a/b c/d".
    const struct {
        const char* in;
        const char* out;
    } repairs[] = {
        {"/@kim/ hi", "@kim hi"}, {"x/@a b/ @kim", "x@a b @kim"}, {"a/b c/d", "a/b c/d"}};
    for (const auto& r : repairs) {
        three.Flineinfo->caption = QString::fromUtf8(r.in);
        EXPECT_EQ(chat_row_texts({}, three).last, QString::fromUtf8(r.out)) << r.in;
    }
    // rooms[1] belongs to `three`, the second row made. The fixed text must replace the caption
    // still left over from the loop above.
    rooms[1]->Fviewctrl_kind = vck_remote_pc;
    EXPECT_EQ(chat_row_texts({}, three).last, dictionary_text(2570));
    // A row whose room is in no list is left blank.
    TNY_chatlist_item& gone = room_row("G1", "me|kim|");
    // The room itself stays in the list; only the row's key no longer leads to it.
    gone.Flineinfo->Linekey = QStringLiteral("nowhere");
    EXPECT_FALSE(chat_row_texts({}, gone).found);
    // A marker value: if it survives the painting, the painter left before writing any rectangle.
    gone.Ftitle_rect = {1, 2, 3, 4};
    paint(gone);
    EXPECT_EQ(gone.Ftitle_rect, (TRect{1, 2, 3, 4}));
}

// Each mark is 14 wide with a gap of 6, so every mark shown moves the title right by 20: 65
// without marks, 85 with one, 105 with two.
TEST_F(ListRows, MarksMoveTheTitleAndGroupRowsStartAtTheEdge) {
    TNY_chatlist_item& plain = room_row("P0", "me|kim|");
    paint(plain);
    // The picture is 44 px square and centred in the 64 px row: (64 - 44) / 2 = 10.
    EXPECT_EQ(plain.Fpic_rect, (TRect{15, 10, 59, 54}));
    EXPECT_EQ(plain.Ftitle_rect.Left, 59 + 6);
    TNY_chatlist_item& pinned = room_row("P1", "me|kim|");
    pinned.Fuse_pin = true;
    paint(pinned);
    EXPECT_EQ(pinned.Ftitle_rect.Left, 59 + 6 + 14 + 6);  // the pin right after the picture
    // rooms.back() is still the pinned row's room, so this row now carries both marks.
    rooms.back()->Froom_state = QStringLiteral("O");
    paint(pinned);
    EXPECT_EQ(pinned.Ftitle_rect.Left, 59 + 6 + 14 + 6 + 14 + 6);  // after the left-room mark
    TNY_chatlist_flags box;
    // The pin goes but the left-room mark stays, so the title is back at 85.
    box.is_inout = true;
    paint(pinned, box);
    EXPECT_EQ(pinned.Ftitle_rect.Left, 59 + 6 + 14 + 6);  // no pin in the message box
    TNY_chatlist_item& group = room_row("G2", "me|kim|lee|");
    // Set on the row item alone; the room keeps its real ids. Without a picture the title and last
    // line start at the left margin of 6.
    group.Fuserids = QStringLiteral("GROUP");
    paint(group);
    EXPECT_EQ(group.Fpic_rect, TRect{});
    EXPECT_EQ(group.Ftitle_rect.Left, 6);
    EXPECT_EQ(group.Flastchat_rect.Left, 6);
}

// The height of the last-line rectangle tells how many lines the painter reserved, at 16 px each.
TEST_F(ListRows, LongLastLinesTakeTwoLinesExceptOnChannelRows) {
    const QString longer = QStringLiteral("a last line much wider than the room the row has left");
    TNY_chatlist_item& plain = room_row("L1", "me|kim|");
    plain.Flineinfo->caption = QStringLiteral("short");
    paint(plain);
    EXPECT_EQ(plain.Flastchat_rect.Height(), 16);  // one line: title 19, gap 16, margins 4
    // The same row is painted again with only its caption changed, so the text's width alone
    // accounts for the second line.
    plain.Flineinfo->caption = longer;
    paint(plain);
    EXPECT_EQ(plain.Flastchat_rect.Height(), 32);
    TNY_chatlist_item& channel = room_row("L2", "me|kim|");
    // The row's channel mark and the agile flag are set together; this pair holds the long text to
    // one line.
    channel.Fchannel = true;
    channel.Flineinfo->caption = longer;
    TNY_chatlist_flags agile;
    agile.is_agile = true;
    paint(channel, agile);
    EXPECT_EQ(channel.Flastchat_rect.Height(), 16);
}

// Checks the texts alone, without a tree or an image.
TEST_F(ListRows, ChatDataRowsShowBreaksAsBlanksAndLocalTimes) {
    TNY_chat_data_item item;
    // "\r\n" must become one blank, not two, and a lone "\r" counts as a break as well.
    item.Fcontents = QStringLiteral("first\r\nsecond\rthird");
    // The clock reads 10:00 local time; a local stamp of 09:00 is an hour ago.
    item.Fsend_date = stamp(at(2026, 3, 21, 9));
    const TNY_chat_data_texts t = chat_data_texts(item);
    EXPECT_EQ(t.text, QStringLiteral("first second third"));
    EXPECT_EQ(t.time, arg(800003, "1"));
    // Exactly 24 hours back is no longer counted in hours: the text is yesterday's, not "24
    // hours".
    item.Fsend_date = stamp(at(2026, 3, 20, 10));
    EXPECT_EQ(chat_data_texts(item).time, dictionary_text(8000222));
}

// Judges the badge by how far left it reaches, not by reading its digits.
TEST_F(ListRows, TheBadgeShowsTheWholeCountAndNoneAtZero) {
    // The row background left of the time column, where only a wide badge reaches.
    const auto badge_at = [](const QImage& image, int x) {
        // Samples one pixel at y 44; anything but white counts as badge. The tests use x 336,
        // close to the right edge, and x 299, which only a wide badge reaches.
        return image.pixel(x, 64 - 14 - 6) != qRgb(255, 255, 255);
    };
    TNY_chatlist_item& none = room_row("B0", "me|kim|", 0);
    const QImage blank = paint(none);
    EXPECT_FALSE(badge_at(blank, 360 - 16 - 8));
    // One digit covers the near point but must not reach the far one.
    TNY_chatlist_item& few = room_row("B1", "me|kim|", 7);
    const QImage small = paint(few);
    EXPECT_TRUE(badge_at(small, 360 - 16 - 8));
    EXPECT_FALSE(badge_at(small, 360 - 16 - 45));
    // Six digits must reach the far point; a count cut to a short form would stay narrow.
    TNY_chatlist_item& many = room_row("B2", "me|kim|", 987654);
    const QImage wide = paint(many);
    EXPECT_TRUE(badge_at(wide, 360 - 16 - 45));
    // The last line makes room for the wide badge.
    EXPECT_LT(many.Flastchat_rect.Right, few.Flastchat_rect.Right);
}

// The pixel at (200, 3) lies in the top strip of the row, so it shows the background and not the
// text.
TEST_F(ListRows, FolderHeadersAndPinnedRowsHaveTheirBackgrounds) {
    TNY_chatlist_item& pinned = room_row("F1", "me|kim|");
    pinned.Fuse_pin = true;
    EXPECT_EQ(paint(pinned).pixel(200, 3), qRgb(0xF4, 0xF6, 0xF8));
    TNY_chatlist_item& folder = room_row("F2", "me|kim|");
    // The folder mark is set together with the agile flag, as the channel mark is in the test
    // above.
    folder.Fgroup = true;
    folder.Ftitle_rect = {};
    TNY_chatlist_flags agile;
    agile.is_agile = true;
    EXPECT_EQ(paint(folder, agile).pixel(200, 3), qRgb(0xDE, 0xE2, 0xE6));
    EXPECT_EQ(folder.Ftitle_rect, TRect{});  // a header writes no hit rectangle
    // A selected row shows the selection colour.
    TNY_chatlist_item& chosen = room_row("F3", "me|kim|");
    // cdsSelected is passed as the row's state; the colour expected is the one configured in
    // SetUp.
    EXPECT_EQ(paint(chosen, {}, cdsSelected).pixel(200, 3), qRgb(0xEC, 0xFC, 0xF3));
}

// One line record is changed step by step, so each check depends on the fields set before it. The
// flag tells sent memos (true) from received ones (false).
TEST_F(ListRows, MemoTimesAndRetrievalStates) {
    TNYChatLineInfo line;
    // Both stamps name the same moment, one in UTC and one in local time, so either reading gives
    // 20 minutes before the clock.
    line.utc_date = stamp(local_to_utc(at(2026, 3, 21, 9, 40)));
    line.real_date = stamp(at(2026, 3, 21, 9, 40));
    EXPECT_EQ(memo_row_time_text(line, false), arg(800002, "20"));
    line.retrieved = true;
    // For a retrieved sent memo this code picks the text shown instead of a time.
    line.extra_w().msg_res_gubun = QStringLiteral("30");
    EXPECT_EQ(memo_row_time_text(line, true), dictionary_text(10000273));
    line.extra_w().msg_res_gubun = QStringLiteral("20");
    EXPECT_EQ(memo_row_time_text(line, true), dictionary_text(10000274));
    EXPECT_EQ(memo_row_time_text(line, false), arg(800002, "20"));  // received: its time
    // Once a res_date is set it replaces the memo's own time: 05:00 is 5 hours before the clock,
    // where 09:40 had given 20 minutes.
    line.extra_w().res_date = stamp(local_to_utc(at(2026, 3, 21, 5)));
    EXPECT_EQ(memo_row_time_text(line, false), arg(800003, "5"));
}

// The body is cut before the second break, and the break between the two lines that stay is kept.
TEST_F(ListRows, LinkAlertBodiesKeepTwoLines) {
    EXPECT_EQ(link_alert_body(QStringLiteral("one\r\ntwo\r\nthree")), QStringLiteral("one\r\ntwo"));
    // "\r\r\n" counts as one break and comes out as "\r\n"; taken as two breaks it would use up
    // the second line.
    EXPECT_EQ(link_alert_body(QStringLiteral("one\r\r\ntwo\r\r\nthree")),
              QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(link_alert_body(QStringLiteral("one\ntwo\nthree")), QStringLiteral("one\ntwo"));
    // Without a break the text comes back unchanged.
    EXPECT_EQ(link_alert_body(QStringLiteral("single")), QStringLiteral("single"));
}

// The order of precedence is selection, then importance tint, then white.
TEST_F(ListRows, LinkAlertTintsGiveWayToTheSelection) {
    TNYChatLineInfo line;
    line.extra_w().Subject = QStringLiteral("Build failed");
    line.extra_w().html = QStringLiteral("pipeline 42");
    line.extra_w().Value1 = QStringLiteral("CI");
    TNY_msglist_item item;
    // The item points to `line`, so changing Value5 between paints is enough to restyle the same
    // node.
    item.Flineinfo = &line;
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    node->SetData(&item);
    const auto paint_link = [&](const char* importance, unsigned state) {
        line.extra_w().Value5 = QString::fromLatin1(importance);
        QImage image = gfx_new_bitmap(360, 70, clWhite);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_linklist(nullptr, &tree, node, canvas, {0, 0, 360, 70}, state, 0,
                                          images, draw);
        canvas.flush();
        // A single pixel near the top right corner, used as a sample of the row's background.
        return image.pixel(350, 2);
    };
    EXPECT_EQ(paint_link("I", 0), qRgb(0xFD, 0xEB, 0xB2));
    EXPECT_EQ(paint_link("E", 0), qRgb(0xFF, 0xE3, 0xE3));
    // The same importance gave the red tint without the selection.
    EXPECT_EQ(paint_link("E", cdsSelected), qRgb(0xEC, 0xFC, 0xF3));
    EXPECT_EQ(paint_link("", 0), qRgb(255, 255, 255));
}

// Compares the painted row with the skin image pixel by pixel, so a mark that is moved, scaled or
// covered fails.
TEST_F(ListRows, AForwardedUnreadMemoShowsItsMarkLeftOfTheUnreadMark) {
    TNYChatLineInfo line;
    line.sender_name = QStringLiteral("User kim");
    line.extra_w().Subject = QStringLiteral("Minutes");
    line.extra_w().reply_type = QStringLiteral("F");
    // The unread mark must be present too, since the test is about the forward mark's place beside
    // it.
    line.unread_count = 1;
    TNY_msglist_item item;
    item.Fsend_id = QStringLiteral("GROUP");
    item.Flineinfo = &line;
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    node->SetData(&item);
    QImage image = gfx_new_bitmap(360, 64, clWhite);
    TNY_canvas canvas(&image);
    bool images = true, draw = true;
    custom_drawitem_treeview_msglist(nullptr, false, false, &tree, node, canvas, {0, 0, 360, 64}, 0,
                                     0, images, draw);
    canvas.flush();
    const QImage forward = buddy_row_detail::skin_picture(QStringLiteral("view_list_forward.png"));
    ASSERT_FALSE(forward.isNull());
    // The forward mark's own pixels stand at x right - 50, over the row's white.
    int same = 0, total = 0;
    for (int y = 0; y < forward.height(); ++y)
        for (int x = 0; x < forward.width(); ++x) {
            // Half-transparent edge pixels blend with the row and would not equal the source, so
            // only opaque ones are compared.
            if (qAlpha(forward.pixel(x, y)) < 255) continue;
            ++total;
            // The mark's top left corner is at (310, 32). The comparison adds 1 for a match and 0
            // otherwise.
            same += image.pixel(360 - 50 + x, 64 - 32 + y) == (forward.pixel(x, y) | 0xFF000000u);
        }
    // Without an opaque pixel, 0 == 0 would let the next check pass for nothing.
    ASSERT_GT(total, 0);
    EXPECT_EQ(same, total);
    EXPECT_EQ(item.Fpic_rect, TRect{});  // "GROUP": no picture
}

// Whether the image's opaque pixels show at (x, y) of the painted row.
bool shows(const QImage& row, const QImage& image, int x, int y) {
    // Exact comparison without tolerance. An image with no opaque pixel gives false, so an empty
    // picture cannot pass as shown.
    int same = 0, total = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            if (qAlpha(image.pixel(i, j)) < 255) continue;
            ++total;
            same += row.pixel(x + i, y + j) == (image.pixel(i, j) | 0xFF000000u);
        }
    return total > 0 && same == total;
}

// "kim" is a registered contact but has no picture set here, so the row must still reserve the
// usual place and fill it.
TEST_F(ListRows, AMemoWithoutAStoredPictureShowsTheDefaultOne) {
    TNYChatLineInfo line;
    line.sender_name = QStringLiteral("User kim");
    TNY_msglist_item item;
    item.Fsend_id = QStringLiteral("kim");
    item.Flineinfo = &line;
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    node->SetData(&item);
    QImage image = gfx_new_bitmap(360, 64, clWhite);
    TNY_canvas canvas(&image);
    bool images = true, draw = true;
    custom_drawitem_treeview_msglist(nullptr, false, false, &tree, node, canvas, {0, 0, 360, 64}, 0,
                                     0, images, draw);
    canvas.flush();
    EXPECT_EQ(item.Fpic_rect, (TRect{15, 10, 59, 54}));
    // The centre of the rectangle above: (15 + 59) / 2 = 37 and (10 + 54) / 2 = 32.
    EXPECT_NE(image.pixel(37, 32), qRgb(255, 255, 255));
}

// A received memo's mark depends on whether it was read, a sent memo's does not.
TEST_F(ListRows, UrgentMemosOfTheSearchWindowShowTheirMark) {
    TNYChatLineInfo line;
    line.sender_name = QStringLiteral("User kim");
    line.urgency = true;
    TNY_msglist_item item;
    item.Fsend_id = QStringLiteral("GROUP");
    item.Flineinfo = &line;
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    node->SetData(&item);
    // Only the type and the shared line differ between calls; each call paints into a fresh image.
    const auto paint_box = [&](const char* type) {
        item.Fmsg_type = QString::fromLatin1(type);
        QImage image = gfx_new_bitmap(360, 64, clWhite);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_msg_box(nullptr, &tree, node, canvas, {0, 0, 360, 64}, 0, 0,
                                         images, draw);
        canvas.flush();
        return image;
    };
    const QImage urgent = buddy_row_detail::skin_picture(QStringLiteral("view_list_urgency.png"));
    const QImage read = buddy_row_detail::skin_picture(QStringLiteral("view_list_urgency_ok.png"));
    ASSERT_FALSE(urgent.isNull());
    // If both skin images were the same, the checks below could not tell the two states apart.
    ASSERT_NE(urgent, read);
    // One line of body: the block is 16 + 23 high, its top at (64 - 39) / 2; the mark 3 lower.
    const int x = 6, y = (64 - 39) / 2 + 3;
    // Only the top left 14 by 11 px of each image is compared, placed at x 6 and y 12 + 3 = 15.
    const QImage urgent_box = urgent.copy(0, 0, 14, 11), read_box = read.copy(0, 0, 14, 11);
    EXPECT_TRUE(shows(paint_box("send"), urgent_box, x, y));  // read or not
    // unread_count has not been set yet, so the memo counts as read; the next step sets it to 1
    // and the mark must change.
    EXPECT_TRUE(shows(paint_box("recv"), read_box, x, y));
    line.unread_count = 1;
    EXPECT_TRUE(shows(paint_box("recv"), urgent_box, x, y));
}

// The first painting composes the sender's picture and stores it, encoded, in the item; the second
// must reuse it and give an identical row.
TEST_F(ListRows, TheSearchWindowsMemoRowKeepsTheComposedPicture) {
    TNYChatLineInfo line;
    line.sender_name = QStringLiteral("User kim");
    line.extra_w().Subject = QStringLiteral("Minutes");
    TNY_msglist_item item;
    item.Fsend_id = QStringLiteral("kim");
    item.Flineinfo = &line;
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    node->SetData(&item);
    const auto paint_box = [&] {
        QImage image = gfx_new_bitmap(360, 64, clWhite);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_msg_box(nullptr, &tree, node, canvas, {0, 0, 360, 64}, 0, 0,
                                         images, draw);
        canvas.flush();
        return image;
    };
    const QImage first = paint_box();
    // Stops here when nothing was stored, as the size and reuse checks would then say nothing.
    ASSERT_FALSE(item.Fpic.isEmpty());
    EXPECT_EQ(QImage::fromData(item.Fpic).size(), QSize(44, 44));
    // A copy of the bytes, so a picture composed anew with a different result shows up as a
    // difference.
    const QByteArray kept = item.Fpic;
    const QImage second = paint_box();
    EXPECT_EQ(item.Fpic, kept);
    EXPECT_EQ(first, second);
    EXPECT_EQ(item.Fpic_rect, (TRect{15, 10, 59, 54}));
}

// One room record and one memo record are changed step by step; each check builds on the fields
// left by the earlier ones.
TEST_F(ListRows, SearchResultTexts) {
    TNY_local_chat_room room;
    room.room_gubun = QStringLiteral("OPEN");
    room.room_title = QStringLiteral("Lunch club");
    room.list_etc2 = QStringLiteral("kim|lee");
    TNY_search_chat_texts t = search_chat_texts(room);
    EXPECT_EQ(t.title, QStringLiteral("Lunch club"));
    EXPECT_TRUE(t.picture);  // the picture test is exact
    room.room_gubun = QStringLiteral("open");
    EXPECT_FALSE(search_chat_texts(room).picture);
    // For this kind the title is built from the ids in list_etc2, although a stored title is
    // present.
    room.room_gubun = QStringLiteral("chat");
    EXPECT_EQ(search_chat_texts(room).title, QStringLiteral("User kim, User lee"));
    // This mark brings the stored title back for the same kind of room.
    room.room_title_chg = QStringLiteral("1");
    EXPECT_EQ(search_chat_texts(room).title, QStringLiteral("Lunch club"));

    // For this type the data is a list of KEY=value parts split by bars, and only the CONTENTS
    // value is shown.
    room.last_chat_type = QStringLiteral("RP");
    room.last_chat_data = QStringLiteral("KEY=1|CONTENTS=see you");
    EXPECT_EQ(search_chat_texts(room).last, QStringLiteral("see you"));
    // The data still holds the earlier text, so the type alone must lead to the fixed wording.
    room.last_chat_type = QStringLiteral("P");
    EXPECT_EQ(search_chat_texts(room).last, dictionary_text(8000551));
    room.room_type = QStringLiteral("2");
    room.list_etc1 = QStringLiteral("me|kim|lee");
    EXPECT_EQ(search_chat_texts(room).members, 3);
    // list_etc1 still has three ids; this room type gives 0 whatever the list holds.
    room.room_type = QStringLiteral("1");
    EXPECT_EQ(search_chat_texts(room).members, 0);

    TNY_local_message memo;
    // A sent memo names its first recipient and counts the rest: three ids give "User kim" and 2
    // more.
    memo.msg_kind = QStringLiteral("send");
    memo.msg_recv_ids = QStringLiteral("kim|lee|park");
    EXPECT_EQ(search_msg_title(memo), QStringLiteral("User kim and 2 more"));
    memo.msg_kind = QStringLiteral("recv");
    // The id is not registered, so the title falls back to the name stored with the memo.
    memo.msg_send_id = QStringLiteral("nobody");
    memo.msg_send_name = QStringLiteral("Outside Sender");
    EXPECT_EQ(search_msg_title(memo), QStringLiteral("Outside Sender"));
    // Calendar days: 23:50 seen at 00:10 is yesterday.
    set_clock([] { return QDateTime(QDate(2026, 3, 21), QTime(0, 10)); });
    // Only 20 minutes have passed, yet the text is yesterday's. The relative row times above would
    // count such a gap in minutes or hours, so the two rules must be kept apart.
    memo.msg_send_date = stamp(local_to_utc(at(2026, 3, 20, 23, 50)));
    EXPECT_EQ(search_msg_time(memo), dictionary_text(8000222));
}

}  // namespace
