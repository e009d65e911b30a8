// The SQL texts that the fetch client sends as text to the query server, per server dialect:
// Oracle (aliases without "AS", ROWNUM page wrapper), MS SQL ("with(nolock)" on the chat line
// reads, ROW_NUMBER page wrapper) and the LIMIT kinds (everything else). The builders only
// assemble text; the request methods replace the ":name" tokens afterwards with
// replace_sql_params, so no value ever passes through here.
//
// Any thread; nothing here keeps state.
#pragma once

#include <QString>

#include "fetch/fetch_client.h"

// ---- memo search fragments (the same text in every dialect) ----
[[nodiscard]] QString sql_msg_search_all(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_subject(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_content(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_sender(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_reciever(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_refer(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_refer_all(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_recv_all(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_send_all(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_sender_subject(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_msg_search_reciever_subject(TNY_fetch_DB_kind kind);
// The fragment of a search kind (":key_data" is the word's token).
[[nodiscard]] QString sql_msg_search(TNY_fetch_ms_searh_kind search, TNY_fetch_DB_kind kind);

// ---- counts ----
[[nodiscard]] QString sql_unread_msg_count(TNY_fetch_DB_kind kind);
[[nodiscard]] QString sql_unread_chat_count(TNY_fetch_DB_kind kind);

// ---- received chat lines ----
[[nodiscard]] QString sql_chat_recv_select(TNY_fetch_DB_kind kind);
// One page of lines for the chat search index. The MS SQL form reads the lines before the
// key, newest first, where the others read the lines after it, oldest first.
[[nodiscard]] QString sql_chat_recv_after_num_date(TNY_fetch_DB_kind kind);
// One page of history after a line key.
[[nodiscard]] QString sql_chat_recv_after_key(TNY_fetch_DB_kind kind);

// ---- lines not yet read ----
[[nodiscard]] QString sql_chat_unread_select(TNY_fetch_DB_kind kind);
// One page of older lines, newest first.
[[nodiscard]] QString sql_chat_unread_before_key(TNY_fetch_DB_kind kind);

// ---- page wrappers (inner text, order clause) ----
[[nodiscard]] QString sql_rownum_page(const QString& inner, const QString& order);
[[nodiscard]] QString sql_row_number_page(const QString& inner, const QString& order);
