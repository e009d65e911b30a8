// The address book in the user's address database (tbl_group, tbl_users, tbl_users_rel): the
// group writer, the contact writer with its relation kinds, the contact-name look-up, and the
// seam through which the contact writer hands its server-mirror statements to the query
// client (the statements are built by fetch/addr_server_sql.h; the main window installs it).
//
// Every routine works for the logged-in user, binds every value and opens the address
// connection for the length of one call. Threads: the main thread, or the query client's
// thread for its server-to-local and first-upload paths; the connection's session lock
// keeps them apart.
#pragma once

#include <QString>
#include <functional>
#include <variant>

#include "model/addr_records.h"

// One statement for the server mirror: the command code (26002 to 26010), the builder kind
// and the record the statement is made from.
struct TNY_addr_server_op {
    int command = 0;
    int kind = 0;
    std::variant<TNY_addr_record, TNY_addr_group_record, TNY_addr_rel_record> record;
};
using TNY_addr_server_hook = std::function<void(const TNY_addr_server_op& op)>;
// Installs the sender (empty: nothing is sent). Main thread, before any address-book work.
void set_addr_server_hook(TNY_addr_server_hook hook);
// Hands op to the installed sender; nothing without one.
void addr_server_command(const TNY_addr_server_op& op);

// The group writer. kind: 0 insert, 4 rename, 5 delete, 7 move, 8 insert or replace. With
// own_connection the call opens and closes the address connection itself; otherwise the
// caller holds a session on it. A failure puts "[DB_ERROR] " + message into error (not
// logged) and gives false.
bool db_save_addr_group(bool own_connection, int kind, int level, QString& error, int order,
                        const QString& group_name, const QString& upper_group_id,
                        const QString& group_id);

// The contact writer: the local statements of kind for the record (a copy is taken), then
// its server statements. target: the group a relation is made to or moved to, or null. On
// success (also when the kind runs nothing) stamps Env_last_date_addr. A failure logs
// "[DB_ERROR] " + message, puts it into error unless it is a duplicate key, sends nothing
// more and gives false.
bool db_save_addr_user_rel(TNY_dml_kind kind, TNY_addr_record record, const TNY_addr_record* target,
                           QString& error);

// The user_id of the first stored contact named name, or empty.
[[nodiscard]] QString db_find_addr_user_id(const QString& name);
