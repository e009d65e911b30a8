// The dialect texts of the query server's SQL. Every blank, "( " and " )" pair and CR of these
// texts is part of what the server receives.
#include "fetch/sql_dialects.h"

namespace {

constexpr QChar CR = u'\r';

QString chat_from(TNY_fetch_DB_kind kind, bool lock_hints) {
    if (kind == fdk_oracle)
        return QStringLiteral(" FROM tbl_chat_recv a, ") +
               QStringLiteral("      tbl_chat_line b  ");
    if (kind == fdk_mssql && lock_hints)
        return QStringLiteral(" FROM tbl_chat_recv AS a with(nolock), ") +
               QStringLiteral("      tbl_chat_line AS b with(nolock) ");
    return QStringLiteral(" FROM tbl_chat_recv AS a, ") +
           QStringLiteral("      tbl_chat_line AS b  ");
}

QString chat_where() {
    return QStringLiteral(" WHERE a.chat_user_id = :chat_user_id ") +
           QStringLiteral("   AND a.room_key = :room_key  ") +
           QStringLiteral("   AND a.room_key = b.room_key ") +
           QStringLiteral("   AND a.line_key = b.line_key ") +
           QStringLiteral("   AND b.line_key <> 'DELETE_CHAT_RECV' ");
}

}  // namespace

QString sql_msg_search_all(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_subject     LIKE :key_data ESCAPE '#' OR     b.msg_send_name   LIKE :key_data "
        "ESCAPE '#' OR     b.msg_recv_name   LIKE :key_data ESCAPE '#' OR     b.msg_file_list   "
        "LIKE :key_data ESCAPE '#' OR     b.msg_srh_content LIKE :key_data ESCAPE '#') ");
}
QString sql_msg_search_subject(TNY_fetch_DB_kind) {
    return QStringLiteral("   (b.msg_subject     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_content(TNY_fetch_DB_kind) {
    return QStringLiteral("   (b.msg_srh_content     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_sender(TNY_fetch_DB_kind) {
    return QStringLiteral("   (b.msg_send_name     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_reciever(TNY_fetch_DB_kind) {
    return QStringLiteral("   (b.msg_recv_name     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_refer(TNY_fetch_DB_kind) {
    return QStringLiteral("   (b.msg_refer_recv_name     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_refer_all(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_refer_recv_name  LIKE :key_data ESCAPE '#' OR     b.msg_hidden_recv_name LIKE "
        ":key_data ESCAPE '#' )");
}
QString sql_msg_search_recv_all(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_subject          LIKE :key_data ESCAPE '#' OR     b.msg_srh_content      LIKE "
        ":key_data ESCAPE '#' OR     b.msg_recv_name        LIKE :key_data ESCAPE '#' OR     "
        "b.msg_refer_recv_name  LIKE :key_data ESCAPE '#' OR     b.msg_hidden_recv_name LIKE "
        ":key_data ESCAPE '#' )");
}
QString sql_msg_search_send_all(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_subject          LIKE :key_data ESCAPE '#' OR     b.msg_srh_content      LIKE "
        ":key_data ESCAPE '#' OR     b.msg_send_name        LIKE :key_data ESCAPE '#' OR     "
        "b.msg_refer_recv_name  LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_sender_subject(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_subject       LIKE :key_data ESCAPE '#' OR     b.msg_srh_content   LIKE "
        ":key_data ESCAPE '#' OR     b.msg_send_name     LIKE :key_data ESCAPE '#' )");
}
QString sql_msg_search_reciever_subject(TNY_fetch_DB_kind) {
    return QStringLiteral(
        "   (b.msg_subject       LIKE :key_data ESCAPE '#' OR     b.msg_srh_content   LIKE "
        ":key_data ESCAPE '#' OR     b.msg_recv_name     LIKE :key_data ESCAPE '#' )");
}

QString sql_msg_search(TNY_fetch_ms_searh_kind search, TNY_fetch_DB_kind kind) {
    switch (search) {
        case ufmsk_all:
            return sql_msg_search_all(kind);
        case ufmsk_subject:
            return sql_msg_search_subject(kind);
        case ufmsk_content:
            return sql_msg_search_content(kind);
        case ufmsk_sender:
            return sql_msg_search_sender(kind);
        case ufmsk_reciever:
            return sql_msg_search_reciever(kind);
        case ufmsk_refer:
            return sql_msg_search_refer(kind);
        case ufmsk_refer_all:
            return sql_msg_search_refer_all(kind);
        case ufmsk_recv_all:
            return sql_msg_search_recv_all(kind);
        case ufmsk_send_all:
            return sql_msg_search_send_all(kind);
        case ufmsk_sender_subject:
            return sql_msg_search_sender_subject(kind);
        case ufmsk_reciever_subject:
            return sql_msg_search_reciever_subject(kind);
    }
    return sql_msg_search_all(kind);
}

QString sql_unread_msg_count(TNY_fetch_DB_kind kind) {
    const QString from = kind == fdk_oracle ? QStringLiteral("  FROM tbl_msg_recv a, ") +
                                                  QStringLiteral("       tbl_message b   ")
                                            : QStringLiteral("  FROM tbl_msg_recv AS a, ") +
                                                  QStringLiteral("       tbl_message AS b   ");
    return QStringLiteral("SELECT COUNT(b.msg_key) cnt ") + from +
           QStringLiteral(" WHERE (a.msg_key = b.msg_key) ") +
           QStringLiteral("   AND (a.msg_user_id = :msg_user_id) ") +
           QStringLiteral("   AND (a.msg_read_date LIKE :msg_read_date) ");
}

QString sql_unread_chat_count(TNY_fetch_DB_kind kind) {
    const QString from = kind == fdk_oracle ? QStringLiteral(" FROM tbl_chat_list a, ") +
                                                  QStringLiteral("      tbl_chat_room b  ")
                                            : QStringLiteral(" FROM tbl_chat_list AS a, ") +
                                                  QStringLiteral("      tbl_chat_room AS b  ");
    return QStringLiteral("SELECT SUM(a.unread_count) cnt ") + from +
           QStringLiteral(" WHERE b.room_key = a.room_key ") +
           QStringLiteral("   AND (a.chat_user_id  = :chat_user_id) ") +
           QStringLiteral("   AND a.chat_state     = :chat_state    ") +
           QStringLiteral("   AND a.unread_count > 0 ");
}

QString sql_chat_recv_select(TNY_fetch_DB_kind kind) {
    return QStringLiteral(
               "SELECT b.room_key, a.read_count, b.unread_count, b.line_key, b.line_number, "
               "b.line_num_date, b.chat_entry_ids, b.chat_entry_names,        b.chat_send_id, "
               "b.chat_send_name, b.chat_send_date, b.chat_type,        b.chat_font_name, "
               "b.chat_font_size, b.chat_font_color, b.chat_font_style,        "
               "b.chat_encrypt_key, b.chat_contents ") +
           chat_from(kind, true) + chat_where();
}

QString sql_chat_recv_after_num_date(TNY_fetch_DB_kind kind) {
    const QString select = sql_chat_recv_select(kind);
    if (kind == fdk_oracle)
        return QStringLiteral("SELECT * FROM ( ") + select +
               QStringLiteral("   AND a.line_key > :line_num_date ") +
               QStringLiteral(" ORDER BY b.line_num_date) ") +
               QStringLiteral(" WHERE ROWNUM > 0 AND ROWNUM <= :to_rows");
    if (kind == fdk_mssql)
        return QStringLiteral(
                   "WITH Results_CTE AS ( SELECT a.*,        ROW_NUMBER() OVER (ORDER BY "
                   "a.line_key DESC) AS RowNum ") +
               CR + QStringLiteral("  FROM ( ") + select +
               QStringLiteral("   AND b.line_key < :line_num_date ") + CR +
               QStringLiteral(" ) a ") + CR + QStringLiteral(" )") + CR +
               QStringLiteral("SELECT * FROM Results_CTE with(nolock)") + CR +
               QStringLiteral("WHERE RowNum > 0 AND RowNum <= :to_rows ");
    return select + QStringLiteral("   AND a.line_key > :line_num_date ") +
           QStringLiteral(" ORDER BY b.line_num_date ") + QStringLiteral(" LIMIT :to_rows ");
}

QString sql_chat_recv_after_key(TNY_fetch_DB_kind kind) {
    const QString inner =
        sql_chat_recv_select(kind) + QStringLiteral("   AND a.line_key > :line_num_date ");
    if (kind == fdk_oracle) return sql_rownum_page(inner, QStringLiteral("ORDER BY b.line_key "));
    if (kind == fdk_mssql) return sql_row_number_page(inner, QStringLiteral("a.line_key "));
    return inner + QStringLiteral(" ORDER BY a.line_key ") + QStringLiteral(" LIMIT :to_rows ");
}

QString sql_chat_unread_select(TNY_fetch_DB_kind kind) {
    return QStringLiteral("SELECT b.room_key, b.line_key, b.line_num_date, b.unread_count ") +
           chat_from(kind, false) + chat_where();
}

QString sql_chat_unread_before_key(TNY_fetch_DB_kind kind) {
    const QString inner =
        sql_chat_unread_select(kind) + QStringLiteral("    AND (a.line_key < :fr_line_num_date) ");
    if (kind == fdk_oracle)
        return QStringLiteral("SELECT * FROM ( ") + inner +
               QStringLiteral(" ORDER BY b.line_key DESC ) ") +
               QStringLiteral(" WHERE ROWNUM > 0 AND ROWNUM <= :to_rows");
    // T-SQL has no LIMIT: the server would refuse the statement.
    if (kind == fdk_mssql) return sql_row_number_page(inner, QStringLiteral("a.line_key DESC "));
    return inner + QStringLiteral(" ORDER BY b.line_key DESC ") + QStringLiteral(" LIMIT :to_rows");
}

QString sql_rownum_page(const QString& inner, const QString& order) {
    return QStringLiteral("SELECT * FROM ( ") + inner + QLatin1Char(' ') + order +
           QStringLiteral(" ) ") + CR + QStringLiteral("WHERE ROWNUM > 0 AND ROWNUM <= :to_rows ");
}

QString sql_row_number_page(const QString& inner, const QString& order) {
    return QStringLiteral("WITH Results_CTE AS ( SELECT a.*,        ROW_NUMBER() OVER (ORDER BY ") +
           order + QStringLiteral(") AS RowNum ") + CR + QStringLiteral("  FROM ( ") + inner + CR +
           QStringLiteral(" ) a ") + CR + QStringLiteral(" )") + CR +
           QStringLiteral("SELECT * FROM Results_CTE with(nolock)") + CR +
           QStringLiteral("WHERE RowNum > 0 AND RowNum <= :to_rows ");
}
