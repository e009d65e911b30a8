// The dialect texts as the fetch peer received them after the ":name" pass: every blank, CR,
// alias and page wrapper per database kind.
#include "fetch/sql_dialects.h"

#include <gtest/gtest.h>

#include "config/dadi_config.h"
#include "peers/fetch_peer.h"

namespace {

// The column list shared by the chat reads. The texts are compared exactly, so the runs of blanks
// inside belong to the expectation and must not be tidied.
const QString kSelect = QStringLiteral(
    "SELECT b.room_key, a.read_count, b.unread_count, b.line_key, b.line_number, "
    "b.line_num_date, b.chat_entry_ids, b.chat_entry_names,        b.chat_send_id, "
    "b.chat_send_name, b.chat_send_date, b.chat_type,        b.chat_font_name, b.chat_font_size, "
    "b.chat_font_color, b.chat_font_style,        b.chat_encrypt_key, b.chat_contents ");
// The shorter column list of the unread-count reads, which go through the same FROM and WHERE
// pieces.
const QString kUnreadSelect =
    QStringLiteral("SELECT b.room_key, b.line_key, b.line_num_date, b.unread_count ");
// The condition after the values are filled in: the room key r'1 appears as 'r''1' with its quote
// doubled. The blanks at both ends separate it from the pieces it is joined to.
const QString kWhere = QStringLiteral(
    " WHERE a.chat_user_id = 'me'    AND a.room_key = 'r''1'     AND a.room_key = b.room_key    "
    "AND a.line_key = b.line_key    AND b.line_key <> 'DELETE_CHAT_RECV' ");
// PostgreSQL receives bound values as E'...' literals.
const QString kWherePg = QStringLiteral(
    " WHERE a.chat_user_id = E'me'    AND a.room_key = E'r''1'     AND a.room_key = b.room_key    "
    "AND a.line_key = b.line_key    AND b.line_key <> 'DELETE_CHAT_RECV' ");
// Oracle accepts no AS before a table alias, so its FROM clause needs a text of its own.
const QString kFromOracle = QStringLiteral(" FROM tbl_chat_recv a,       tbl_chat_line b  ");
// The chat line reads on SQL Server carry a nolock hint on each table.
const QString kFromMssql =
    QStringLiteral(" FROM tbl_chat_recv AS a with(nolock),       tbl_chat_line AS b with(nolock) ");
// Plain AS aliases, used for PostgreSQL and MySQL and also for the SQL Server unread read, which
// has no hints.
const QString kFromAs = QStringLiteral(" FROM tbl_chat_recv AS a,       tbl_chat_line AS b  ");
// Closes the SQL Server page wrapper opened by "WITH Results_CTE AS (". The line breaks are bare
// CRs, and the 20 is the to_rows value.
const QString kRowNumberEnd = QStringLiteral(
    "\r ) a \r )\rSELECT * FROM Results_CTE with(nolock)\rWHERE RowNum > 0 AND RowNum <= 20 ");

}  // namespace

// Builds each text for its database kind, sends it through a real connection and compares what the
// peer received. This covers the builder and the value pass together, which a check of the
// builder's return value would not.
TEST(SqlDialects, TextsAsTheServerReceivesThem) {
    TFetchPeer peer({});
    // The connection finds the peer through the global config, so the port has to be stored before
    // Connect is called.
    update_config([&](TNY_dadi_config& c) {
        c.Env_fetch_ip = "127.0.0.1";
        c.Env_fetch_port = peer.port();
        c.Env_SQL_Encode.clear();
    });
    TNY_net_options o;
    o.retry_pause_ms = 0;
    TNY_fetch_packet_object f(nullptr, o);
    f.command = 25865;
    // One connection serves all the cases; only the database kind changes between them.
    ASSERT_TRUE(f.Connect(ufck_fetch));
    // One set of values for all the builders; a name that a text does not use is simply ignored.
    // Both line_num_date names hold K, so the expected text is the same whichever one a builder
    // uses. The row count is an integer and therefore goes in without quotes: LIMIT 20, not LIMIT
    // '20'.
    const TNY_sql_values values{
        {"chat_user_id", QStringLiteral("me")}, {"room_key", QStringLiteral("r'1")},
        {"line_num_date", QStringLiteral("K")}, {"fr_line_num_date", QStringLiteral("K")},
        {"msg_user_id", QStringLiteral("me")},  {"msg_read_date", QStringLiteral("0%")},
        {"chat_state", QStringLiteral("1")},    {"to_rows", qint64(20)}};
    using B = QString (*)(TNY_fetch_DB_kind);
    // Each expected text is put together in the order the server reads it: wrapper start, columns,
    // FROM, WHERE, the builder's own key condition and order, then the row limit. The limit is
    // LIMIT for PostgreSQL and MySQL, ROWNUM around the query for Oracle, and ROW_NUMBER for SQL
    // Server.
    const struct {
        B builder;
        TNY_fetch_DB_kind kind;
        QString expected;
    } cases[] = {
        {sql_chat_recv_after_key, fdk_postsql,
         kSelect + kFromAs + kWherePg + "   AND a.line_key > E'K'  ORDER BY a.line_key  LIMIT 20 "},
        {sql_chat_recv_after_key, fdk_oracle,
         "SELECT * FROM ( " + kSelect + kFromOracle + kWhere +
             "   AND a.line_key > 'K'  ORDER BY b.line_key  ) \rWHERE ROWNUM > 0 AND ROWNUM <= "
             "20 "},
        {sql_chat_recv_after_key, fdk_mssql,
         "WITH Results_CTE AS ( SELECT a.*,        ROW_NUMBER() OVER (ORDER BY a.line_key ) AS "
         "RowNum \r  FROM ( " +
             kSelect + kFromMssql + kWhere + "   AND a.line_key > 'K' " + kRowNumberEnd},
        {sql_chat_recv_after_num_date, fdk_mysql,
         kSelect + kFromAs + kWhere +
             "   AND a.line_key > 'K'  ORDER BY b.line_num_date  LIMIT 20 "},
        {sql_chat_recv_after_num_date, fdk_oracle,
         "SELECT * FROM ( " + kSelect + kFromOracle + kWhere +
             "   AND a.line_key > 'K'  ORDER BY b.line_num_date)  WHERE ROWNUM > 0 AND ROWNUM "
             "<= 20"},
        {sql_chat_recv_after_num_date, fdk_mssql,
         "WITH Results_CTE AS ( SELECT a.*,        ROW_NUMBER() OVER (ORDER BY a.line_key DESC) "
         "AS RowNum \r  FROM ( " +
             kSelect + kFromMssql + kWhere + "   AND b.line_key < 'K' " + kRowNumberEnd},
        {sql_chat_unread_before_key, fdk_postsql,
         kUnreadSelect + kFromAs + kWherePg +
             "    AND (a.line_key < E'K')  ORDER BY b.line_key DESC  LIMIT 20"},
        {sql_chat_unread_before_key, fdk_oracle,
         "SELECT * FROM ( " + kUnreadSelect + kFromOracle + kWhere +
             "    AND (a.line_key < 'K')  ORDER BY b.line_key DESC )  WHERE ROWNUM > 0 AND "
             "ROWNUM <= 20"},
        // T-SQL knows no LIMIT: the ROW_NUMBER wrapper, and no lock hints on these reads.
        {sql_chat_unread_before_key, fdk_mssql,
         "WITH Results_CTE AS ( SELECT a.*,        ROW_NUMBER() OVER (ORDER BY a.line_key DESC ) "
         "AS RowNum \r  FROM ( " +
             kUnreadSelect + kFromAs + kWhere + "    AND (a.line_key < 'K') " + kRowNumberEnd},
        {sql_unread_msg_count, fdk_oracle,
         "SELECT COUNT(b.msg_key) cnt   FROM tbl_msg_recv a,        tbl_message b    WHERE "
         "(a.msg_key = b.msg_key)    AND (a.msg_user_id = 'me')    AND (a.msg_read_date LIKE "
         "'0%') "},
        {sql_unread_msg_count, fdk_mssql,
         "SELECT COUNT(b.msg_key) cnt   FROM tbl_msg_recv AS a,        tbl_message AS b    WHERE "
         "(a.msg_key = b.msg_key)    AND (a.msg_user_id = 'me')    AND (a.msg_read_date LIKE "
         "'0%') "},
        {sql_unread_chat_count, fdk_postsql,
         "SELECT SUM(a.unread_count) cnt  FROM tbl_chat_list AS a,       tbl_chat_room AS b   "
         "WHERE b.room_key = a.room_key    AND (a.chat_user_id  = E'me')    AND a.chat_state     = "
         "E'1'       AND a.unread_count > 0 "},
    };
    // Counts the requests sent so far. It is raised in the size check, so a failed fetch_sql
    // reports the case counted from 0 and a text mismatch reports it counted from 1.
    size_t n = 0;
    for (const auto& c : cases) {
        // The kind is needed twice and must agree: here it selects the literal form, such as E'me'
        // for PostgreSQL, and as the builder's argument it selects the text.
        f.sqlDBKind = c.kind;
        ASSERT_TRUE(f.fetch_sql("dialect", "KEY", c.builder(c.kind), values)) << n;
        const auto seen = peer.requests();
        // Exactly one request per case; a resend or an extra query would show up here.
        ASSERT_EQ(seen.size(), ++n);
        EXPECT_EQ(QString::fromUtf8(seen.back().body), c.expected) << n;
        // The SQL travels as the body itself, with no stored query named.
        EXPECT_TRUE(seen.back().query_name.isEmpty());
    }
    f.DisConnect();

    // A search fragment is one text for every dialect.
    for (int s = ufmsk_all; s <= ufmsk_reciever_subject; ++s) {
        // The loop counts in int and casts back, so it relies on the search kinds having
        // consecutive values between the two ends.
        const auto search = TNY_fetch_ms_searh_kind(s);
        // The fragment still holds the :key_data token, because the value is filled in later, in
        // the pass over the whole text. The ESCAPE clause makes # the character that takes a
        // following % or _ literally.
        EXPECT_TRUE(sql_msg_search(search, fdk_oracle).contains(":key_data ESCAPE '#'"));
        EXPECT_EQ(sql_msg_search(search, fdk_oracle), sql_msg_search(search, fdk_mssql));
        EXPECT_EQ(sql_msg_search(search, fdk_oracle), sql_msg_search(search, fdk_postsql));
    }
    // The local kind gets the same form of fragment; its leading blanks are part of the exact
    // text.
    EXPECT_EQ(sql_msg_search(ufmsk_sender, fdk_local),
              "   (b.msg_send_name     LIKE :key_data ESCAPE '#' )");
}
