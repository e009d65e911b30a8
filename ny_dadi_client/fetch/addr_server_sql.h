// The statements the query server runs on its address-book mirror (tbl_svr_users,
// tbl_svr_group, tbl_svr_users_rel): values written into the text by the dialect's literal
// encoder, last_date the current UTC time. Any thread.
#pragma once

#include <QString>
#include <functional>

#include "model/addr_records.h"

struct TNY_addr_server_op;

// kind: 0 insert, 4 update, 5 delete.
[[nodiscard]] QString make_svr_addr_user_sql(int kind, const TNY_addr_record& record);
// kind: 0 insert, 4 rename, 5 delete, 7 move.
[[nodiscard]] QString make_svr_addr_group_sql(int kind, const TNY_addr_group_record& record);
// kind: 2 insert, 5 delete every relation of the contact, 6 delete one, 7 update.
[[nodiscard]] QString make_svr_addr_rel_sql(int kind, const TNY_addr_rel_record& record);
// The statement of one writer operation; empty for an unknown kind or a value the dialect
// cannot carry.
[[nodiscard]] QString make_svr_addr_sql(const TNY_addr_server_op& op);

// A sender for set_addr_server_hook: builds each statement and hands it to send (command, SQL).
[[nodiscard]] std::function<void(const TNY_addr_server_op&)> addr_server_hook_to(
    std::function<bool(int command, const QString& sql)> send);
