// The member list of an open chat room saved as a spreadsheet when the server answers the
// member-list request ("OPEN_USERLIST"): the user picks the file, each member gives one row
// of name, position, company and department.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>

class TFM_main;

// The rows of the answer's "join_users": name, position, company and department joined by
// BEL, each entity-decoded and in the UI language; elements that are no objects are skipped.
[[nodiscard]] QStringList open_list_rows(const QString& json);
// Asks for the file and exports the rows under the title of the room; nothing on a cancel.
void PL_save_to_open_list_excel(TFM_main& w, const QString& json, const QString& title);

// Answers "OPEN_USERLIST"; release_member_exports takes the handler off.
void install_member_exports(TFM_main& window);
void release_member_exports();
