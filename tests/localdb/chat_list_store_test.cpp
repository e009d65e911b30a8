// The room list writers and the room search on real enciphered files.
#include "localdb/chat_list_store.h"

#include <QFileInfo>

#include "stores_fixture.h"

namespace {

// Builds a complete record from a key and a few varying fields, so a test states just what it
// cares about. The line key derives from the room key ("R1" gives "R1_L1"), and the other values
// are fixed; the row comparisons below spell several of them out, so changing a default here
// breaks those expected strings.
TNY_info_chat_record room(const QString& key, const QString& title, const QString& gubun = "chat",
                          const QString& state = "E", const QString& last = "20240101120000") {
    TNY_info_chat_record r;
    r.room_key = key;
    r.room_type = 2;
    r.room_title = title;
    r.room_favor = "0";
    r.room_favor_date = "20240101";
    r.room_state = state;
    r.line_key = key + "_L1";
    r.last_date = last;
    r.chat_type = "T";
    r.chat_data = "hello";
    r.attend_ids = "kim01|lee02|";
    r.attend_ids_noself = "lee02|";
    r.unread_count = 5;
    r.chat_gubun = gubun;
    r.room_members = "Kim,Lee";
    r.use_open_pass = "1";
    return r;
}

// The column order here is the field order of the ';'-joined strings the tests expect. %1 takes
// the room key, and the owner is fixed to kim01, so a row saved under another owner would read as
// missing.
const char kRowSql[] =
    "SELECT room_type, room_title, room_state, last_line_key, last_date_time, last_chat_type, "
    "last_chat_data, list_etc1, list_etc2, list_etc3, unread_count, room_gubun, room_users, "
    "use_pass, room_title_chg FROM tbl_chat_list WHERE room_key = '%1' AND owner_id = 'kim01'";

}  // namespace

// Saves the same room twice and compares the whole row, which shows both what an update rewrites
// and what it must leave as first stored.
TEST_F(Stores, ChatListSaveInsertsThenUpdatesOnlyTheUpdateColumns) {
    // Seeded with text so that the emptiness check below proves the call clears it on success.
    QString error = "stale";
    ASSERT_TRUE(db_insert_chat_list(false, room("R1", "First"), error));
    EXPECT_TRUE(error.isEmpty());
    const QString sql = QString(kRowSql).arg("R1");
    EXPECT_EQ(rows(paths.chat_list, sql),
              QStringList{"2;First;E;R1_L1;20240101120000;T;hello;kim01|lee02|;lee02|;;5;chat;"
                          "Kim,Lee;1;0"});

    // The second record differs from the first in both the updated and the kept columns; a column
    // with equal values in both saves would prove nothing.
    TNY_info_chat_record later = room("R1", "Renamed", "chat", "O", "20240202090000");
    later.room_type = 1;
    later.chat_type = "F";
    later.unread_count = 9;
    later.use_open_pass = "0";
    later.line_key = "R1_L2";
    later.chat_data = "bye";
    later.attend_ids = "kim01|";
    later.attend_ids_noself = "";
    later.room_members = "Kim";
    ASSERT_TRUE(db_insert_chat_list(false, later, error));
    // Room type 2, chat type T, unread count 5 and pass flag 1 survive from the first save
    // although the second carried 1, F, 9 and 0. Title, state, last line, date, text and the
    // member lists come from the second.
    EXPECT_EQ(rows(paths.chat_list, sql),
              QStringList{"2;Renamed;O;R1_L2;20240202090000;T;bye;kim01|;;;5;chat;Kim;1;0"});

    // Insert-only leaves a stored room alone; an update of another kind of room finds no row.
    TNY_info_chat_record other = later;
    other.room_title = "Ignored";
    ASSERT_TRUE(db_insert_chat_list(true, other, error));
    other.chat_gubun = "open";
    ASSERT_TRUE(db_insert_chat_list(false, other, error));
    // Field 1 is the title. value(0) gives an empty string when there is no row, so a lost room
    // fails the comparison instead of indexing out of range.
    EXPECT_EQ(rows(paths.chat_list, sql).value(0).section(';', 1, 1), "Renamed");
    EXPECT_TRUE(error_files("chat").isEmpty());
}

// The cases share one row and run in order, so each expected string includes what the earlier
// cases changed; reordering them means rewriting the strings.
TEST_F(Stores, ChatListWorkKindsSetTheirColumnsOnTheRowOfTheirKind) {
    QString error;
    ASSERT_TRUE(db_insert_chat_list(false, room("R1", "Old"), error));
    const QString sql =
        "SELECT room_title, list_etc1, list_etc2, room_users, room_state, "
        "room_title_chg FROM tbl_chat_list WHERE room_key = 'R1'";
    TNY_info_chat_record r = room("R1", "New");
    r.attend_ids = "a|";
    r.attend_ids_noself = "b|";
    r.room_members = "A,B";
    r.room_state = "X";
    // Kind 1 and the "open" case change nothing, the latter because the stored room is of kind
    // "chat". A title update also sets room_title_chg: "Titled" gives 1, an empty title puts it
    // back to 0.
    struct Case {
        int kind;
        QString gubun, title, want;
    } cases[] = {
        {1, "chat", "New", "Old;kim01|lee02|;lee02|;Kim,Lee;E;0"},
        {kChatListUpdateMembers, "open", "New", "Old;kim01|lee02|;lee02|;Kim,Lee;E;0"},
        {kChatListUpdateMembers, "chat", "New", "New;a|;b|;A,B;E;0"},
        {kChatListUpdateState, "chat", "New", "New;a|;b|;A,B;X;0"},
        {kChatListUpdateTitle, "chat", "Titled", "Titled;a|;b|;A,B;X;1"},
        {kChatListUpdateTitle, "chat", "", ";a|;b|;A,B;X;0"},
    };
    for (const Case& c : cases) {
        r.chat_gubun = c.gubun;
        r.room_title = c.title;
        error = "stale";
        // Success here means the statement ran, not that a row changed: the first two cases return
        // true and leave the row as it was.
        EXPECT_TRUE(db_update_chat_list(c.kind, r, error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(rows(paths.chat_list, sql), QStringList{c.want}) << c.kind;
    }
    EXPECT_TRUE(db_delete_chat_list("R1", false));
    EXPECT_TRUE(rows(paths.chat_list, sql).isEmpty());
}

TEST_F(Stores, ChatListFailureIsReportedLoggedAndFiledWithTheRoomKey) {
    // The table is dropped through the store's own connection, so the later calls fail in their
    // SQL and not in opening the file.
    ASSERT_TRUE(exec_on(chat_list_connection(), "DROP TABLE tbl_chat_list"));
    QString error;
    EXPECT_FALSE(db_insert_chat_list(false, room("R9", "x"), error));
    EXPECT_TRUE(error.contains("no such table")) << error.toStdString();
    EXPECT_TRUE(logged("[db_insert_chat_list] Error : [R9]no such table"));
    const QStringList files = error_files("chat");
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().endsWith("err_chat_list.err"));
    // "err_chat_list.err" is 17 characters long, so a prefix of 17 more must stand before it.
    EXPECT_EQ(QFileInfo(files[0]).fileName().size(), 17 + 17);
    EXPECT_EQ(QString::fromUtf8(bytes(files[0])), "error : " + error + "\r\nroom key : R9\r\n");

    // error still holds the insert's message here. The update clears it and reports its failure
    // through the return value and the log alone.
    EXPECT_FALSE(db_update_chat_list(kChatListUpdateState, room("R9", "x"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(logged("[db_update_chat_list] Error : [R9]"));
    EXPECT_FALSE(db_select_chat_list_room_type(2, "0", "9", error, "chat", false, "", 0, 50));
    EXPECT_TRUE(logged("DB error[db_select_chat_list_room_type] "));
}

TEST_F(Stores, RoomSearchFiltersByKindStateTypeDateAndKeyword) {
    QString error;
    // Each room differs in kind, state, type or date, so a filter that goes wrong shows up as a
    // particular key added or missing.
    struct R {
        const char *key, *gubun, *state, *last;
        int type;
    } stored[] = {
        {"chatE", "chat", "E", "20240105000000", 2}, {"chatO", "chat", "O", "20240104000000", 2},
        {"chatX", "chat", "X", "20240103000000", 2}, {"blankE", "", "E", "20240102000000", 2},
        {"openO", "open", "O", "20240106000000", 2}, {"agileX", "agile", "X", "20240107000000", 2},
        {"oneE", "chat", "E", "20240105000000", 1},  {"oldE", "chat", "E", "20231231235959", 2},
        {"edgeE", "chat", "E", "20240131000000", 2}};
    for (const R& r : stored) {
        TNY_info_chat_record c = room(r.key, QString("title ") + r.key, r.gubun, r.state, r.last);
        c.room_type = r.type;
        c.attend_ids_noself = QString(r.key) + "_id";
        ASSERT_TRUE(db_insert_chat_list(false, c, error));
    }
    // A failed search becomes the list "failed", so it can't pass for a search that found nothing.
    const auto keys = [](const std::optional<std::vector<TNY_local_chat_room>>& list) {
        QStringList k;
        if (!list) return QStringList{"failed"};
        for (const auto& r : *list) k << r.room_key;
        return k;
    };
    // The bounds equal the dates of oldE and edgeE. oldE stays out and edgeE is found: the lower
    // bound is exclusive, the upper inclusive.
    const QString from = "20231231235959", to = "20240131000000";
    QString ids;
    // Newest first. The room with a blank kind counts as "chat", while states O and X are left
    // out.
    EXPECT_EQ(keys(db_select_chat_list_room_type(2, from, to, ids, "chat", false, "", 0, 50)),
              (QStringList{"edgeE", "chatE", "blankE"}));
    EXPECT_EQ(ids, "edgeE_id|chatE_id|blankE_id|");
    // The flag adds the room in state O, placed by its date; the one in state X stays out.
    EXPECT_EQ(keys(db_select_chat_list_room_type(2, from, to, ids, "chat", true, "", 0, 50)),
              (QStringList{"edgeE", "chatE", "chatO", "blankE"}));
    // Emptied so that the check after the next two searches can show that open and agile rooms add
    // no ids. Those searches also find states O and X without the flag, and take the kind in
    // capitals.
    ids.clear();
    EXPECT_EQ(keys(db_select_chat_list_room_type(2, from, to, ids, "OPEN", false, "", 0, 50)),
              QStringList{"openO"});
    EXPECT_EQ(keys(db_select_chat_list_room_type(2, from, to, ids, "AGILE", false, "", 0, 50)),
              QStringList{"agileX"});
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(keys(db_select_chat_list_room_type(1, from, to, ids, "chat", false, "", 0, 50)),
              QStringList{"oneE"});
    EXPECT_EQ(keys(db_select_chat_list_room_type(2, from, to, ids, "chat", true, "chatE", 0, 50)),
              QStringList{"chatE"});
    const auto list = db_select_chat_list_room_type(2, from, to, ids, "chat", false, "edge", 0, 5);
    ASSERT_TRUE(list && list->size() == 1);
    const TNY_local_chat_room& r = list->front();
    // The state comes back empty although "E" was stored, so callers can't read it from this
    // result.
    EXPECT_EQ(QStringList({r.room_type, r.room_title, r.room_state, r.last_line_key, r.list_etc3,
                           r.room_gubun, r.room_users, r.room_title_chg}),
              QStringList({"2", "title edgeE", "", "edgeE_L1", "", "chat", "Kim,Lee", "0"}));
}

TEST_F(Stores, RoomSearchPagesAndMatchesKeywordsLiterally) {
    QString error, ids;
    // QString::arg reads up to two digits after the percent sign, so the marker is %10 and five
    // zeros follow it. With the final digit the date has 14 characters: i = 119 gives
    // 20240108000009. Day and digit together repeat after 140 rooms, so all 120 dates differ.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(
            db_insert_chat_list(false,
                                room(QString("P%1").arg(i, 3, 10, QChar('0')), "page", "chat", "E",
                                     QString("202401%1000000").arg(1 + i % 28, 2, 10, QChar('0')) +
                                         QString::number(i % 10)),
                                error));
    // Dates compare as text, so "0" and "9" enclose every date starting with "2".
    const auto page = [&](int offset) {
        return db_select_chat_list_room_type(2, "0", "9", ids, "chat", false, "page", offset, 50);
    };
    const auto first = page(0), last = page(100);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->size(), 50u);
    EXPECT_EQ(last->size(), 20u);
    for (size_t i = 1; i < first->size(); ++i)
        EXPECT_GE((*first)[i - 1].last_date_time, (*first)[i].last_date_time);
    EXPECT_GE(first->back().last_date_time, (*page(50))[0].last_date_time);

    // "500 off" and "axb" are decoys: were % and _ taken as wildcards, the keywords "50%" and
    // "a_b" would match two titles each. The title serves as the room key too.
    for (const char* title : {"it's here", "50% off", "500 off", "a_b", "axb", "back\\slash"})
        ASSERT_TRUE(db_insert_chat_list(false, room(title, title), error));
    struct Case {
        const char *keyword, *want;
    } cases[] = {{"'", "it's here"}, {"50%", "50% off"}, {"a_b", "a_b"}, {"\\", "back\\slash"}};
    for (const Case& c : cases) {
        const auto found =
            db_select_chat_list_room_type(2, "0", "9", ids, "chat", false, c.keyword, 0, 50);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 1u) << c.keyword;
        EXPECT_EQ(found->front().room_title, c.want);
    }
}

// A room saved with an empty state must be found with and without the flag that lets in rooms in
// state O.
TEST_F(Stores, ARoomWithoutAStateYetIsALiveRoomOfTheSearches) {
    QString error;
    TNY_info_chat_record c = room("fresh", "title fresh", "chat", "", "20240105000000");
    c.room_type = 1;
    ASSERT_TRUE(db_insert_chat_list(false, c, error)) << error.toStdString();
    QString ids;
    for (const bool left : {false, true}) {
        const auto list = db_select_chat_list_room_type(1, "20231231235959", "20240131000000", ids,
                                                        "chat", left, "", 0, 50);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 1u) << left;
        EXPECT_EQ(list->front().room_key, "fresh");
    }
}
