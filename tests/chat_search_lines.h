// A line of the chat search index written as the room caches write it, for the tests of the
// windows that search stored chats.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"

// The line of the room: key (also its number date), type, text, sender lee in a room of Kim and
// Lee titled "Team", of the room kind gubun, sent from the device ("M" mobile, "P" desktop, ""
// as a line stored before the device was kept).
inline void index_chat_line(const QString& room_key, const QString& key, const QString& type,
                            const QString& text, const QString& gubun = "chat",
                            const QString& device = {}) {
    TNY_db_session s(chat_search_connection());
    ASSERT_TRUE(s);
    TNY_sqlite_statement st = s.prepare(
        "insert into tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
        "chat_send_id, chat_users, chat_title, chat_gubun, chat_contents, send_device) "
        "values(:r, :k, :k, :t, 'lee', 'Kim,Lee', 'Team', :g, :c, :d)");
    st.bind(":r", room_key);
    st.bind(":k", key);
    st.bind(":t", type);
    st.bind(":g", gubun);
    st.bind(":c", text);
    st.bind(":d", device);
    ASSERT_TRUE(st.exec()) << st.error().toStdString();
}
