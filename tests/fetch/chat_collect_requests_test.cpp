// The chat collection: login pages turned into rooms until the cut-off day, the frames of the
// collection commands, the account guard, the open-room directory, the gates, and a room's
// collected items from its line cache.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch_lists_fixture.h"
#include "localdb/sqlite_db.h"

namespace {

// The peer's collection: rooms paged by their last line key, newest first.
TFetchPeerOptions collection(int rooms, int recent) {
    TFetchPeerOptions o;
    o.setup = {
        "create table rooms(room_key text, room_type text, last_line_key text, "
        "line_num_date text, chat_type text, chat_send_id text, chat_entry_ids text, "
        "chat_entry_names text, unread_count text, chat_encrypt_key text, chat_contents text, "
        "room_title text, agile_title text, chat_gubun text)",
        "begin"};
    // The inserts run between begin and commit, so the rooms go in as one transaction.
    for (int i = 1; i <= rooms; ++i) {
        // Rooms numbered up to recent are dated yesterday and the rest 60 days back. With
        // collection(25, 15), rooms 1 to 15 fall inside a 30-day window and rooms 16 to 25 outside
        // it.
        const QString date = datetime_to_stamp(true, server_now() - (i <= recent ? 1 : 60));
        // The key falls as the room number rises: i = 5 gives 99999999995, padded to twelve digits
        // and prefixed with 2026, so 2026099999999995. Room 1 therefore sorts first in descending
        // order. The unread count is i % 3, and the last contents carry a BEL character followed
        // by a tail.
        o.setup << QStringLiteral(
                       "insert into rooms values('room%1', '1', '%2', '%3', 'U', 'kim', "
                       "'me|u%1|', 'Me,U%1', '%4', '', 'last %1' || char(7) || 'tail', '', '', "
                       "'')")
                       .arg(i)
                       .arg(QStringLiteral("2026%1").arg(100000000000 - i, 12, 10, QChar('0')))
                       .arg(date)
                       .arg(i % 3);
    }
    o.setup << "commit";
    // Keys are compared as text, which agrees with their numeric order because they all have 16
    // digits. The start key 9999999999999999 lies above every room, and the last key of one page
    // then selects the rows below it.
    const char* page =
        "select * from rooms where last_line_key < :LAST_LINE_KEY order by last_line_key desc "
        "limit cast(:LIMIT as integer)";
    // Conditions such as :PAGE <> '' use a parameter without narrowing the rows by it.
    // GET_ROOM_LIST returns no rows because of limit 0, so it serves to check the request frame
    // alone. CREATE_OPEN_ROOM_LIST returns just room1, with a constant owner and maker, and needs
    // a keyword that is not empty.
    o.queries = {{"GET_CHAT_COLLRECT_PAGE", page},
                 {"GET_CHAT_COLLRECT", "select * from rooms order by last_line_key desc"},
                 {"GET_ROOM_LIST", "select * from rooms where :PAGE <> '' limit 0"},
                 {"GET_CHAT_ROOM_SEARCH", "select * from rooms where room_key = :ROOM_KEY"},
                 {"GET_OPEN_CHAT_ROOM_INFO", "select * from rooms where room_key = :ROOM_KEY"},
                 {"CREATE_OPEN_ROOM_LIST",
                  "select room_key, 'OWNER' chat_room_owner, 'MAKER' create_user_id, "
                  "'20260101' create_date from rooms where room_key = 'room1' and :KEYWORD <> ''"}};
    return o;
}

// The login pages of ten rooms (the request asks for 100).
TFetchPeerOptions in_pages_of_ten(TFetchPeerOptions o) {
    // The peer caps a page at ten rows whatever LIMIT says, so a few dozen rooms are enough to
    // need several pages. :LIMIT stays in the statement as a mere non-empty check.
    o.queries["GET_CHAT_COLLRECT_PAGE"] =
        "select * from rooms where last_line_key < :LAST_LINE_KEY and :LIMIT <> '' "
        "order by last_line_key desc limit 10";
    return o;
}

}  // namespace

using ChatCollect = FetchListTest;

TEST_F(ChatCollect, LoginPagesBecomeRoomsUntilTheCutOffDay) {
    // Rooms 16 on are two months old.
    TFetchPeerOptions o = in_pages_of_ten(collection(25, 15));
    TFetchPeer peer(o);
    auto f = client(100633, peer.port(), {"30", "9999999999999999"});
    // With UseAllRead a single Execute goes on from page to page. The after-read event then fires
    // once for each page, which is what the counter relies on.
    f->UseAllRead = true;
    int pages = 0;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString& ids) {
        ++pages;
        // The call returns how many rooms it made, so equality with the row count means no row of
        // the page was dropped.
        EXPECT_EQ(chat_collect_rows_to_rooms(s->sqlResult, list, s->command, utnck_none),
                  s->sqlResult.Count());
        EXPECT_TRUE(ids.startsWith("me|u"));
    };
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError);
    // The second page holds the first room older than 30 days: it is the last page read.
    EXPECT_EQ(pages, 2);
    // The cut-off ends the paging but does not filter rows: the second page is rooms 11 to 20, and
    // rooms 16 to 20 are kept although they are too old. Rooms 21 to 25 are never asked for.
    EXPECT_EQ(list.Count(), 20);
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query_name, "GET_CHAT_COLLRECT_PAGE");
    EXPECT_EQ(seen[0].params, "LIMIT=100|LAST_LINE_KEY=9999999999999999");
    // The second request continues from room 10, the last row of page one: 100000000000 - 10 gives
    // the key ending in 990. The 30 days of the job's first parameter do not appear in the frame;
    // they are applied on the client's side.
    EXPECT_EQ(seen[1].params, "LIMIT=100|LAST_LINE_KEY=2026099999999990");
    EXPECT_TRUE(seen[0].key.startsWith("GET_CHAT_COLLRECT_PAGE_"));
    EXPECT_TRUE(seen[0].body.isEmpty());
    EXPECT_EQ(seen[0].statement_kind, 1);

    TNY_chat_room_item* room = list.get_chat_item_in_chattingroom("room5");
    ASSERT_TRUE(room);
    // The row holds 'me|u5|', and the trailing separator is gone in the room. The new count below
    // is 5 % 3 = 2.
    EXPECT_EQ(room->Fattend_ids, "me|u5");
    EXPECT_EQ(room->Fnew_count, 2);
    EXPECT_EQ(room->Flast_line_key, "2026099999999995");
    EXPECT_EQ(room->Froom_type, 1);
}

// Each next page is asked for while the rooms of the page before are made: the server sees
// every page once, in order, under the request key of the first page, and nothing after the
// last one.
TEST_F(ChatCollect, PagesAskedAheadAreEachSentOnceInOrder) {
    // All 25 rooms are recent, so the cut-off day never applies and the paging has to end by
    // itself, on the short third page.
    TFetchPeerOptions o = in_pages_of_ten(collection(25, 25));
    TFetchPeer peer(o);
    auto f = client(100633, peer.port(), {"30", "9999999999999999"});
    f->UseAllRead = true;
    std::vector<int> page_rows;
    int requests_when_made = 0;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                              const QString&) {
        // During the event sqlResult holds the current page alone, so the sizes recorded are 10,
        // 10 and 5 and not a running total.
        page_rows.push_back(s->sqlResult.Count());
        chat_collect_rows_to_rooms(s->sqlResult, list, s->command, utnck_none);
        if (page_rows.size() != 1) return;
        // The second page's request is on its way (to the peer's own thread) by now.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The wait is bounded: if the next page were not asked for early, the loop would give up
        // after two seconds with one request counted, and the check at the end of the test would
        // fail instead of hanging.
        while (peer.requests().size() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        requests_when_made = int(peer.requests().size());
    };
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError);
    EXPECT_EQ(page_rows, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(list.Count(), 25);
    const auto seen = peer.requests();
    // Rooms 21 to 25 make a page of five, after which no fourth request may follow, not even one
    // sent ahead.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].params, "LIMIT=100|LAST_LINE_KEY=9999999999999999");
    EXPECT_EQ(seen[1].params, "LIMIT=100|LAST_LINE_KEY=2026099999999990");
    EXPECT_EQ(seen[2].params, "LIMIT=100|LAST_LINE_KEY=2026099999999980");
    EXPECT_EQ(seen[1].key, seen[0].key);
    EXPECT_EQ(seen[2].key, seen[0].key);
    // The second page was asked for before the first page's rooms were made.
    EXPECT_EQ(requests_when_made, 2);
}

// No peer is involved: the XML goes straight into the row reader. The second and third rows leave
// out elements the first one has, so any value carried over from an earlier row would show up in
// the fields checked below.
TEST_F(ChatCollect, RowReaderClearsEveryElementAtEachRow) {
    // The plain text has a BEL character after its first words. The room's last data is expected
    // to stop there, so the deciphered text loses "BEL" as well as the control character.
    const QString secret = rc4_encrypt_text(QString::fromUtf8("첫 줄\aBEL"), "k9");
    const QString body =
        "<rows><row><room_key>A</room_key><room_type>2</room_type><chat_entry_ids>me|kim|"
        "</chat_entry_ids><chat_encrypt_key>OTP|k9</chat_encrypt_key><chat_contents>" +
        secret +
        "</chat_contents><room_title>T1</room_title><agile_title>T2</agile_title>"
        "<line_num_date>20261201120000000</line_num_date><unread_count>3</unread_count></row>"
        "<row><room_type>x</room_type><chat_contents>plain</chat_contents></row>"
        "<row><room_key>C</room_key><agile_title>early</agile_title><room_title>late</room_title>"
        "<chat_contents>" +
        secret + "</chat_contents><line_num_date>bad</line_num_date></row></rows>";
    // A bare packet object is enough here: the reader takes the command, the result list and the
    // event from it, and nothing is connected.
    TNY_fetch_packet_object f;
    f.command = 33037;
    QString ids;
    f.OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                             const QString& list) { ids = list; };
    // A row without a room key counts but is no room.
    EXPECT_EQ(splite_chat_collect(f, body), 3);
    ASSERT_EQ(f.sqlResult.Count(), 2);
    const TNY_dadi_fetch_fields* a = f.sqlResult.GetFields(0);
    EXPECT_EQ(a->FieldString("room_last_data"), QString::fromUtf8("첫 줄"));
    EXPECT_EQ(a->FieldString("room_entry_ids"), "me|kim");
    // room_title and agile_title both fill this one field, and the later element in the row wins.
    // The first row has T1 and then T2, which gives T2; the third has agile_title first, so "late"
    // from room_title replaces "early".
    EXPECT_EQ(a->FieldString("agile_title"), "T2");
    EXPECT_EQ(a->FieldInteger("room_unread_count"), 3);
    EXPECT_DOUBLE_EQ(a->FieldDate("room_last_date"),
                     stamp_to_datetime(true, "20261201120000000", false));
    // The third row has no cipher header of its own: its contents stay as received.
    const TNY_dadi_fetch_fields* c = f.sqlResult.GetFields(1);
    EXPECT_EQ(c->FieldString("room_key"), "C");
    EXPECT_EQ(c->FieldString("room_last_data"), secret);
    EXPECT_EQ(c->FieldString("agile_title"), "late");
    // The second row's room_type "x" must not leak into this one, which has no such element and
    // falls back to 0.
    EXPECT_EQ(c->FieldInteger("room_type"), 0);
    EXPECT_EQ(c->FieldString("room_entry_ids"), "");
    // A date that cannot be read becomes the current server time. Dates count in days, so the
    // tolerance of 1.0 / 24 is one hour.
    EXPECT_NEAR(c->FieldDate("room_last_date"), server_now(), 1.0 / 24);
    EXPECT_EQ(ids, "me|kim|");
}

TEST_F(ChatCollect, CollectionFramesPerCommand) {
    TFetchPeer peer(collection(3, 3));
    // Each case pairs a command and its job parameters with what the peer must receive: query
    // name, parameter string and body marker. For the room lists, an offset of 40 becomes page 3
    // (40 / 20 + 1) and 19 becomes page 1, at 20 rows a page.
    const struct {
        int command;
        QStringList params;
        QByteArray name, fields, body;
    } cases[] = {
        {33037,
         {"100", "9999999999999999"},
         "GET_CHAT_COLLRECT_PAGE",
         "LIMIT=100|LAST_LINE_KEY=9999999999999999",
         ""},
        {33039, {"5", "7"}, "GET_CHAT_COLLRECT_PAGE", "LIMIT=5|LAST_LINE_KEY=7", "AGILE_CHAT"},
        {33061, chat_room_list_page_params(40, true, true), "GET_ROOM_LIST",
         "PAGE=3|ROW=20|OUT=Y|ORDER=UNREAD", "OPEN_CHAT"},
        {33060, chat_room_list_page_params(19, false, false), "GET_ROOM_LIST",
         "PAGE=1|ROW=20|OUT=N|ORDER=NEW", ""},
        {25801, {}, "GET_CHAT_COLLRECT", "", ""},
        {33015, {}, "GET_CHAT_COLLRECT", "", "AGILE_CHAT"},
        {25820, {"room2"}, "GET_CHAT_ROOM_SEARCH", "ROOM_KEY=room2", ""},
        {33017, {"room2"}, "GET_OPEN_CHAT_ROOM_INFO", "ROOM_KEY=room2", "OPEN_CHAT"},
    };
    // The peer keeps its requests across the jobs, so n rises by one for each command: a job that
    // sent two frames, or none, fails at its own case.
    size_t n = 0;
    for (const auto& c : cases) {
        auto f = client(c.command, peer.port(), c.params);
        ASSERT_TRUE(f->Execute()) << c.command;
        EXPECT_FALSE(f->OccursError) << c.command;
        const auto seen = peer.requests();
        ASSERT_EQ(seen.size(), ++n) << c.command;
        EXPECT_EQ(seen.back().query_name, c.name) << c.command;
        EXPECT_EQ(seen.back().params, c.fields) << c.command;
        EXPECT_EQ(seen.back().body, c.body) << c.command;
        // The frame carries 25014 whichever command the job has, so on the peer's side the cases
        // differ by query name, parameters and body.
        EXPECT_EQ(seen.back().command, 25014) << c.command;
        EXPECT_EQ(seen.back().statement_kind, 1) << c.command;
    }
    // 25801 keeps the last room's key as the collection gate.
    EXPECT_EQ(fetch_gate(TNY_fetch_gate::chat_collect), "2026099999999997");
    EXPECT_TRUE(notices.isEmpty());
}

// The guard refuses quietly: Execute still returns true and OccursError stays false. A refusal
// shows only in the empty result, the untouched peer and one notice per job, hence three notices
// for three commands.
TEST_F(ChatCollect, AnotherUsersJobSendsNothingAndAsksForANewLogin) {
    TFetchPeer peer(collection(3, 3));
    for (int command : {33037, 25801, 100633}) {
        auto f = client(command, peer.port(), {"100", "9999999999999999"});
        f->set_user_id("intruder");
        ASSERT_TRUE(f->Execute());
        EXPECT_FALSE(f->OccursError);
        EXPECT_EQ(f->sqlResult.Count(), 0);
    }
    EXPECT_TRUE(peer.requests().empty());
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0], dictionary_text(90211) + "|" + dictionary_text(91739) + "|3000");
    // Without a login nothing matches either.
    set_login_digest({});
    // This job is not given a foreign user id; clearing the login digest alone is enough to keep
    // it from sending. The step comes last because it changes the login state for whatever
    // follows.
    auto f = client(25801, peer.port());
    ASSERT_TRUE(f->Execute());
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(ChatCollect, OpenRoomDirectoryPageWithAKoreanKeyword) {
    TFetchPeer peer(collection(3, 3));
    // The parameters are order, keyword and page. Since '|' separates the fields of a frame, it is
    // taken out of the keyword: "개발|팀" is sent as "개발팀" and cannot start a field of its own.
    auto f = client(33013, peer.port(), {"NEW", QString::fromUtf8(" 개발|팀 ").trimmed(), "2"});
    f->set_user_id("intruder");  // the directory names the logged-in user, not the job's
    QString ids;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& list) { ids = list; };
    ASSERT_TRUE(f->Execute());
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query_name, "CREATE_OPEN_ROOM_LIST");
    EXPECT_EQ(seen[0].params, QString::fromUtf8("USER_ID=me|ORDER=NEW|LIMIT=20|PAGE=2|KEYWORD="
                                                "개발팀")
                                  .toUtf8());
    EXPECT_EQ(seen[0].body, "OPEN_CHAT");
    EXPECT_TRUE(seen[0].key.startsWith("ALL_OPEN_ROOM_LIST_PAGE_"));
    EXPECT_EQ(column(f->sqlResult, "open_owner"), QStringList{"OWNER"});
    // The event receives the maker first and then the owner, each closed by '|'.
    EXPECT_EQ(ids, "MAKER|OWNER|");
    EXPECT_EQ(fetch_gate(TNY_fetch_gate::open_chat_collect), "20260101");
}

TEST_F(ChatCollect, CollectedItemsOfARoomFromItsLineCache) {
    auto row = std::make_unique<TNY_dadi_fetch_fields>();
    row->AddString("room_key", "room1");
    TNY_chat_room_item* room =
        list.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
    // prepare_caches has to succeed before the file is opened, because the inserts below count on
    // tbl_chat_line_recv being there already.
    ASSERT_TRUE(room && room->prepare_caches());
    {
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(room->Fdb_file, {}, false));
        // The columns are line key, date, chat type, contents and the mark stored in chat_etc5. L3
        // is a file line with too few parts, and L6 is marked but of type RP; neither turns up in
        // any of the results expected below.
        const char* lines[][5] = {
            {"L1", "20261201", "R",
             "photo.JPG|100|srv1"
             "\r"
             "thumb",
             ""},
            {"L2", "20261202", "R", "report.pdf|200|srv2|x", ""},
            {"L3", "20261203", "R", "short|1", ""},
            {"L4", "20261204", "NT", "the notice", "Y"},
            {"L5", "20261205", "U", "marked line", "Y"},
            {"L6", "20261206", "RP", "marked reply", "Y"},
        };
        for (const auto& l : lines) {
            TNY_sqlite_statement st = db.prepare(
                "insert into tbl_chat_line_recv(room_key, line_key, line_num_date, chat_type, "
                "chat_send_id, chat_contents, chat_etc4, chat_etc5) "
                "values('room1', :k, :d, :t, 'kim', :c, 'PC', :m)");
            st.bind(":k", l[0]);
            st.bind(":d", l[1]);
            st.bind(":t", l[2]);
            st.bind(":c", QString::fromUtf8(l[3]));
            st.bind(":m", l[4]);
            st.next();
        }
    }
    auto cache = open_room_line_query(*room);
    ASSERT_TRUE(cache);
    // One cache serves four commands: 25812 picks the picture, 25813 the other file, 33022 the
    // notice and 33021 the marked lines, newest first. L4 is both a notice and marked, so it is
    // listed by the last two.
    const struct {
        int command;
        QStringList keys;
    } cases[] = {{25812, {"L1"}}, {25813, {"L2"}}, {33022, {"L4"}}, {33021, {"L5", "L4"}}};
    for (const auto& c : cases) {
        // No peer runs in this test, and the items come from Query_select. The date 99999999 lies
        // above every line, so the reading starts at the newest.
        auto f = client(c.command, 1, {"99999999"});
        f->room_key = "room1";
        f->Query_select = cache.get();
        ASSERT_TRUE(f->Execute()) << c.command;
        EXPECT_EQ(column(f->sqlResult, "line_key"), c.keys) << c.command;
    }
    auto f = client(25812, 1, {"99999999"});
    f->Query_select = cache.get();
    // Connecting by hand in place of Execute lets the reader be called twice on the same result;
    // DisConnect at the end completes the pair.
    ASSERT_TRUE(f->Connect(ufck_pc_db));
    ASSERT_TRUE(get_local_chat_collect(*f));
    ASSERT_TRUE(get_local_chat_collect(*f));  // the same line twice is one item
    ASSERT_EQ(f->sqlResult.Count(), 1);
    const TNY_dadi_fetch_fields* item = f->sqlResult.GetFields(0);
    // The contents "photo.JPG|100|srv1\rthumb" are split at the carriage return into file
    // information and thumbnail, and the name is the part before the first '|'. The upper-case
    // extension still counts as a picture.
    EXPECT_EQ(item->FieldString("chat_filename"), "photo.JPG");
    EXPECT_EQ(item->FieldString("chat_image"), "thumb");
    EXPECT_EQ(item->FieldString("chat_fileinfo"), "photo.JPG|100|srv1");
    EXPECT_EQ(item->FieldString("send_device"), "PC");
    EXPECT_EQ(item->FieldString("read_media"), "SERVER");
    // The reader moves the date parameter from 99999999 to the date of the line it read, which is
    // where the next page would go on.
    EXPECT_EQ(f->sqlParams[0], "20261201");
    f->DisConnect();
}
