// The tables of every file, the upgrade of older files and the unique indexes the writers
// rely on.
#include "localdb/db_schema.h"

#include "localdb_fixture.h"

namespace {

// "name type" of every column, in order.
QStringList columns_of(const QString& path, const QString& table) {
    TNY_sqlite_db db;
    if (!db.open(path, LocalDb::key(), false)) return {db.error()};
    QStringList out;
    TNY_sqlite_statement st = db.prepare("PRAGMA table_info(" + table + ")");
    while (st.next()) {
        QString c = st.text(1) + ' ' + st.text(2);
        if (!st.is_null(4)) c += " DEFAULT " + st.text(4);
        out << c;
    }
    return out;
}

// "name unique columns" of every index of a table, sorted by name.
QStringList indexes_of(const QString& path, const QString& table) {
    TNY_sqlite_db db;
    if (!db.open(path, LocalDb::key(), false)) return {db.error()};
    QStringList names;
    TNY_sqlite_statement st = db.prepare(
        "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=:t ORDER BY name");
    st.bind("t", table);
    while (st.next()) names << st.text(0);
    QStringList out;
    for (const QString& n : names) {
        QString unique;
        TNY_sqlite_statement list = db.prepare("PRAGMA index_list(" + table + ")");
        while (list.next())
            if (list.text(1) == n) unique = list.int64(2) ? "unique" : "plain";
        QStringList cols;
        TNY_sqlite_statement info = db.prepare("PRAGMA index_info(" + n + ")");
        while (info.next()) cols << info.text(2);
        out << n + ' ' + unique + ' ' + cols.join(',');
    }
    return out;
}

QStringList split(const char* text) {
    return QString::fromUtf8(text).split(u'|');
}

TEST_F(LocalDb, EveryTableHasItsColumnsAndIndexesAsListed) {
    ASSERT_TRUE(db_create_all_tables());
    TNY_room_db_files room;
    ASSERT_TRUE(db_room_files("room", &room));
    TNY_db_connection rc("room"), cc("collect");
    ASSERT_TRUE(db_create_database(room.room_db, rc) && db_connect_session(rc, false));
    ASSERT_TRUE(db_create_table_or_index_of_chat_room(rc));
    ASSERT_TRUE(db_create_database(room.collect_db, cc) && db_connect_session(cc, false));
    ASSERT_TRUE(db_create_table_or_index_of_chat_collect(cc));
    db_close_all();
    db_close_connection(rc);
    db_close_connection(cc);
    const TNY_db_file_paths p = db_file_paths();

    const struct {
        QString file;
        const char* table;
        const char* columns;
        const char* indexes;
    } tables[] = {
        {p.msg, "tbl_group_message",
         "owner_id nvarchar(50)|group_id nvarchar(32)|group_name text|group_type integer|"
         "group_order integer|filename text",
         "tbl_group_message_idx1 unique group_id,owner_id|"
         "tbl_group_message_idx2 plain group_name"},
        {p.msg_usr, "tbl_message_userlist",
         "msg_key nvarchar(70)|msg_owner_id nvarchar(50)|user_id nvarchar(50)|user_name text|"
         "msg_read_date nvarchar(15)",
         "tbl_message_userlist_idx1 unique msg_key,msg_owner_id,user_id"},
        {p.msg, "tbl_message",
         "msg_key nvarchar(70)|group_id nvarchar(32)|msg_gubun nvarchar(10)|"
         "msg_kind nvarchar(10)|msg_subject text|msg_owner_id nvarchar(50)|"
         "msg_send_id nvarchar(50)|msg_send_name nvarchar(100)|msg_send_date nvarchar(18)|"
         "msg_res_gubun integer|msg_res_date nvarchar(18)|msg_recv_date nvarchar(18)|"
         "msg_read_date nvarchar(18)|msg_recv_ids text|msg_refer_recv_ids text|"
         "msg_hidden_recv_ids text|msg_recv_name text|msg_refer_recv_name text|"
         "msg_hidden_recv_name text|msg_file_list text|msg_srh_content text|msg_etc1 text|"
         "msg_etc2 text|msg_etc3 text|msg_back_image text|msg_content text|"
         "msg_reply_key nvarchar(70)|msg_reply_type nvarchar(10)",
         "tbl_message_idx1 unique msg_kind,group_id,msg_key,msg_owner_id|"
         "tbl_message_idx2 plain msg_kind,msg_gubun|tbl_message_idx3 plain group_id|"
         "tbl_message_idx4 plain msg_owner_id|"
         "tbl_message_idx5 plain msg_owner_id,msg_kind,msg_send_date"},
        {p.link, "tbl_group_alram",
         "owner_id nvarchar(50)|group_id nvarchar(32)|group_name text|group_type integer|"
         "group_order integer|filename text",
         "tbl_group_alram_idx1 unique owner_id,group_id|tbl_group_alram_idx2 plain group_name"},
        {p.link, "tbl_alram_message",
         "msg_key nvarchar(70)|group_id nvarchar(32)|msg_system text|msg_owner_id nvarchar(50)|"
         "msg_subject text|msg_send_id nvarchar(50)|msg_send_name text|"
         "msg_send_date nvarchar(18)|msg_recv_id nvarchar(50)|msg_recv_name text|"
         "msg_recv_date nvarchar(18)|msg_read_date nvarchar(18)|msg_url_option text|"
         "msg_url text|msg_srh_content text|msg_etc1 text|msg_etc2 text|msg_etc3 text|"
         "msg_content text",
         "tbl_alram_message_idx1 unique msg_owner_id,msg_key|"
         "tbl_alram_message_idx2 plain msg_subject|tbl_alram_message_idx3 plain msg_owner_id|"
         "tbl_alram_message_idx4 plain group_id|tbl_alram_message_idx5 plain msg_read_date"},
        {p.chat_search, "tbl_chat_line_srh",
         "room_key nvarchar(70)|line_key nvarchar(70)|line_num_date nvarchar(18)|"
         "chat_type nvarchar(2)|chat_send_id nvarchar(50)|chat_send_name text|chat_title text|"
         "chat_users text|chat_gubun text|chat_contents text|chat_font_name nvarchar(100)|"
         "target_id nvarchar(50)|send_device nvarchar(2)",
         "tbl_chat_line_srh_idx1 unique room_key,line_key|tbl_chat_line_srh_idx2 plain line_key|"
         "tbl_chat_line_srh_idx3 plain room_key,line_num_date"},
        {p.chat_list, "tbl_chat_list",
         "owner_id nvarchar(50)|room_key nvarchar(128)|room_type nvarchar(1)|room_title text|"
         "room_favor integer|room_favor_date nvarchar(18)|room_state nvarchar(1)|"
         "last_line_key nvarchar(70)|last_date_time nvarchar(18)|last_chat_type nvarchar(2)|"
         "last_chat_data text|list_etc1 text|list_etc2 text|list_etc3 text|"
         "unread_count integer|room_gubun nvarchar(10)|room_users text|use_pass nvarchar(1)|"
         "room_title_chg integer DEFAULT 0|open_desc nvarchar(300)",
         "tbl_chat_list_idx1 unique owner_id,room_type,room_key|"
         "tbl_chat_list_idx2 plain owner_id,room_type,unread_count|"
         "tbl_chat_list_idx3 plain owner_id,room_type,last_date_time|"
         "tbl_chat_list_idx4 plain owner_id,room_type,room_state"},
        {p.collection, "tbl_collection",
         "owner_id nvarchar(50)|gubun nvarchar(10)|msg_key nvarchar(70)|room_key nvarchar(70)|"
         "line_key nvarchar(70)|send_date nvarchar(18)|send_id nvarchar(50)|send_name text|"
         "subject text|content text|etc1 text|etc2 text",
         "tbl_collection_idx1 unique owner_id,content|"
         "tbl_collection_idx2 unique owner_id,gubun,room_key,line_key|"
         "tbl_collection_idx3 unique owner_id,gubun,msg_key"},
        {p.addr, "tbl_group",
         "owner_id nvarchar(50)|group_id nvarchar(100)|upper_group_id nvarchar(100)|"
         "level integer|group_name text|group_count integer|group_order integer",
         "tbl_group_idx1 unique group_id,owner_id"},
        {p.addr, "tbl_users",
         "user_owner_id nvarchar(50)|user_id nvarchar(100)|user_name text|class_name text|"
         "group_id nvarchar(100)|user_addr_no nvarchar(10)|user_address text|"
         "user_office_addr_no nvarchar(10)|user_office_address text|user_birthday nvarchar(8)|"
         "user_birth_gubun nvarchar(1)|user_celday nvarchar(8)|user_cel_gubun nvarchar(1)|"
         "user_company text|user_company_dept text|user_tel_home nvarchar(30)|"
         "user_tel_office nvarchar(30)|user_tel_mobile nvarchar(30)|user_tel_fax nvarchar(30)|"
         "user_email text|user_homepage text|user_bigo text|user_picture text",
         "tbl_users_idx1 unique user_id,user_owner_id"},
        {p.addr, "tbl_users_rel",
         "user_owner_id nvarchar(50)|user_id nvarchar(32)|group_id nvarchar(32)",
         "tbl_users_rel_idx2 unique user_owner_id,user_id"},
        {room.room_db, "tbl_chat_line_recv",
         "room_key nvarchar(70)|line_key nvarchar(70)|reply_line_key nvarchar(70)|"
         "svr_update nvarchar(1)|line_num_date nvarchar(18)|line_number Integer DEFAULT 0|"
         "chat_read Integer DEFAULT 0|unread_count Integer DEFAULT 0|chat_send_id nvarchar(50)|"
         "chat_send_name text|chat_send_date nvarchar(18)|chat_type nvarchar(2)|"
         "chat_font_name nvarchar(100)|chat_font_size Integer DEFAULT 9|"
         "chat_font_color nvarchar(20)|chat_font_style Integer DEFAULT 0|"
         "chat_encrypt_key nvarchar(128)|chat_contents text|chat_etc1 text|chat_etc2 text|"
         "chat_etc3 text|chat_etc4 text|chat_etc5 text",
         "tbl_chat_line_recv_idx1 unique room_key,line_key|"
         "tbl_chat_line_recv_idx2 plain room_key,chat_type|"
         "tbl_chat_line_recv_idx3 plain room_key,line_num_date|"
         "tbl_chat_line_recv_idx4 plain line_key|"
         "tbl_chat_line_recv_idx5 plain room_key,chat_send_id,chat_contents,line_key"},
        {room.collect_db, "tbl_collect",
         "owner_id nvarchar(50)|line_key nvarchar(70)|chat_type nvarchar(2)|chat_contents text|"
         "chat_etc1 text|chat_etc2 text",
         "tbl_collect_idx1 unique owner_id,line_key|tbl_collect_idx2 plain owner_id,chat_type"},
    };
    for (const auto& t : tables) {
        EXPECT_EQ(columns_of(t.file, t.table), split(t.columns)) << t.table;
        EXPECT_EQ(indexes_of(t.file, t.table), split(t.indexes)) << t.table;
    }
    // Both memo files hold the same three tables.
    for (const QString& f : {p.msg, p.msg_usr})
        EXPECT_EQ(
            column(f, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", key()),
            (QStringList{"tbl_group_message", "tbl_message", "tbl_message_userlist"}));

    // A new address file holds exactly the two starting groups, "ALL" ordered last.
    EXPECT_EQ(column(p.addr,
                     "SELECT owner_id || '|' || group_id || '|' || upper_group_id || '|' || level "
                     "|| '|' || group_name || '|' || group_count || '|' || group_order "
                     "FROM tbl_group ORDER BY group_order",
                     key()),
              (QStringList{"kim01|addr_root_id|start_root|0|ROOT|0|0",
                           "kim01|addr_all_id|addr_root_id|1|ALL|0|2147483647"}));
}

// Older files made by hand, plain; the login enciphers and upgrades them.
void make_old_file(const QString& path, const QStringList& statements) {
    QDir().mkpath(QFileInfo(path).path());
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(path, {}, true));
    for (const QString& s : statements) ASSERT_TRUE(db.exec(s)) << s.toStdString();
}

TEST_F(LocalDb, OlderFilesGainTheirMissingColumnsAndTheNewIndexes) {
    const QString chat_list = root + "data/chat/chat_list_kim01.db";
    const QString chat_search = root + "data/chat/chat_data_kim01.db";
    const QString addr = root + "data/addr/addr_data_kim01.db";
    make_old_file(chat_list, {"CREATE TABLE tbl_chat_list (owner_id nvarchar(50), "
                              "room_key nvarchar(128), room_title text)",
                              "INSERT INTO tbl_chat_list VALUES ('kim01', 'r1', 'old room')"});
    make_old_file(chat_search, {"CREATE TABLE tbl_chat_line_srh (room_key nvarchar(70), "
                                "line_key nvarchar(70), chat_title text)"});
    make_old_file(addr, {"CREATE TABLE tbl_group (owner_id nvarchar(50), group_id nvarchar(100))",
                         "CREATE TABLE tbl_users_rel (user_owner_id nvarchar(50), "
                         "user_id nvarchar(32), group_id nvarchar(32))",
                         "CREATE UNIQUE INDEX tbl_users_rel_idx1 ON tbl_users_rel "
                         "(user_owner_id, user_id, group_id)"});

    EXPECT_TRUE(db_create_all_tables());
    db_close_all();
    EXPECT_EQ(columns_of(chat_list, "tbl_chat_list"),
              (QStringList{"owner_id nvarchar(50)", "room_key nvarchar(128)", "room_title text",
                           "use_pass nvarchar(1)", "room_users text", "room_gubun nvarchar(10)",
                           "open_desc nvarchar(300)", "room_title_chg integer DEFAULT 0"}));
    EXPECT_EQ(
        column(chat_list, "SELECT room_title || '/' || room_title_chg FROM tbl_chat_list", key()),
        QStringList{"old room/0"});
    // chat_title was there already; the others come in their order.
    EXPECT_EQ(columns_of(chat_search, "tbl_chat_line_srh"),
              (QStringList{"room_key nvarchar(70)", "line_key nvarchar(70)", "chat_title text",
                           "chat_send_name text", "chat_users text", "chat_gubun text",
                           "chat_font_name nvarchar(100)", "target_id nvarchar(50)",
                           "send_device nvarchar(2)"}));
    // The search file of any age gets the index the search pages walk (the one of the lines'
    // dates needs that column, which this file lacks: it is read without it).
    EXPECT_EQ(indexes_of(chat_search, "tbl_chat_line_srh"),
              QStringList{"tbl_chat_line_srh_idx2 plain line_key"});
    EXPECT_EQ(indexes_of(addr, "tbl_users_rel"),
              QStringList{"tbl_users_rel_idx2 unique user_owner_id,user_id"});
    // An existing group table gets no starting rows.
    EXPECT_EQ(column(addr, "SELECT count(*) FROM tbl_group", key()), QStringList{"0"});

    // Adding a column that exists fails quietly and changes nothing.
    db_exec_quiet(chat_list_connection(), "ALTER TABLE tbl_chat_list ADD COLUMN use_pass text");
    db_close_all();
    EXPECT_EQ(columns_of(chat_list, "tbl_chat_list").size(), 8);
}

TEST_F(LocalDb, UniqueIndexesMakeSecondInsertsDuplicateKeyErrors) {
    ASSERT_TRUE(db_create_all_tables());
    {
        TNY_db_session s(msg_connection());
        ASSERT_TRUE(s);
        const char* insert =
            "INSERT INTO tbl_message (msg_key, group_id, msg_kind, msg_owner_id) "
            "VALUES (:k, :g, 'recv', 'kim01')";
        const struct {
            const char* group;
            bool stored;
        } cases[] = {{"recv", true}, {"recv", false}, {"FAVOR_GROUP", true}};
        for (const auto& c : cases) {
            TNY_sqlite_statement st = s.prepare(insert);
            st.bind("k", "M1");
            st.bind("g", c.group);
            EXPECT_EQ(st.exec(), c.stored) << c.group;
            if (!c.stored) {
                EXPECT_TRUE(is_duplicate_key_error(st.error()));
            }
        }
    }
    TNY_db_session s(collection_connection());
    ASSERT_TRUE(s);
    EXPECT_TRUE(
        s.exec("INSERT INTO tbl_collection (owner_id, gubun, msg_key, content) "
               "VALUES ('kim01', 'msg', 'M1', 'same text')"));
    EXPECT_FALSE(
        s.exec("INSERT INTO tbl_collection (owner_id, gubun, room_key, line_key, content) "
               "VALUES ('kim01', 'chat', 'R', 'L', 'same text')"));
    EXPECT_TRUE(is_duplicate_key_error(s.error()));
}

TEST_F(LocalDb, AFailedAddressStepIsLoggedAndReported) {
    // A view in the way of tbl_users: the address step counts tables only and fails to create
    // the table.
    const QString addr = root + "data/addr/addr_data_kim01.db";
    make_old_file(addr, {"CREATE VIEW tbl_users AS SELECT 1 AS x"});
    EXPECT_FALSE(db_create_all_tables());
    EXPECT_TRUE(logged("db_create_table_or_index_of_addr()=> "));
    // The other files were set up all the same.
    TNY_db_session s(link_connection());
    ASSERT_TRUE(s);
    EXPECT_EQ(s.db().scalar("SELECT count(*) FROM tbl_alram_message"), "0");
}

}  // namespace
