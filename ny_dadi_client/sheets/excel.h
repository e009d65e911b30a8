// Spreadsheet export and import of lists: the members of an open chat, the recipients of a
// memo, listed memos, chat lines and the personal address book go out as ".xlsx" files; user
// ids, user lists and contacts come in from ".xlsx", legacy ".xls" and ".csv" files.
//
// The windows own their file dialogs and lists. Before a call they set the events of the one
// global TNY_xls_event: an export pulls its rows through FOnGetNextRecord and
// FOnGetColumnValue; an import hands each row it read to FOnUserDefinedImport, so the window
// fills its list view. Notices and questions reach the user through the calls of
// TNY_sheet_calls, which the assembled client installs (balloon and the shared message box).
//
// ".xls" (BIFF) is never written: every export writes the ".xlsx" format, whatever the path's
// extension says. An import reads the whole file first: a malformed file ends with a notice
// and hands over nothing.
//
// Threads: main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
struct TNY_addr_record;

// The three events the windows set before they call. Unset events: an export writes only its
// captions, an import only builds its result.
struct TNY_xls_event {
    // One imported row whose first value is not blank: the values in column order.
    std::function<void(const QStringList& values)> FOnUserDefinedImport;
    // Moves the export to row rec_no (0 for the first); false when there is no such row.
    std::function<bool(int rec_no)> FOnGetNextRecord;
    // The value of the column named column (the names of the export's column set) in row rec_no.
    std::function<QString(int rec_no, const QString& column)> FOnGetColumnValue;
};
// The global instance, made at first use; clear_xls_event empties its three events.
[[nodiscard]] TNY_xls_event& xls_event();
void clear_xls_event();

// The answer of a question box: its first, second or third button, or the box closed.
enum TNY_sheet_answer { usa_first, usa_second, usa_third, usa_closed };

// How the routines reach the user; each call is skipped (with one log line) while unset.
struct TNY_sheet_calls {
    // The animated notice balloon at owner for ms milliseconds with a click caption.
    std::function<void(QObject* owner, const QString& text, const QString& caption, int ms)>
        display_hint_animate;
    // The shared message box with a title and three buttons.
    std::function<TNY_sheet_answer(QObject* owner, const QString& title, const QString& first,
                                   const QString& second, const QString& third)>
        ask;
};
void set_sheet_calls(TNY_sheet_calls calls);
[[nodiscard]] const TNY_sheet_calls& sheet_calls();

// ---- exports: true when the file was written; a failure shows the balloon and leaves no file

// The title row of the open-chat member export: text 8000344 with the room's title in it.
[[nodiscard]] QString excel_open_list_title(const QString& room_title);
// Members of an open chat room: the title row merged over columns A to D, then the columns
// user_name, user_paycl_name, user_comp_name, user_group_name.
bool save_excel_open_list(QObject* owner, const QString& title, const QString& file_path);
// Recipients of a memo: the title row over columns A and B, then recv_name and read_date.
bool save_excel_recv_users(QObject* owner, const QString& title, const QString& file_path);
// Listed memos: send_date, subject, send_name, recv_name, recv_refer_name, contents.
bool save_excel_msg(QObject* owner, const QString& file_path);
// Chat lines: send_date, subject, send_name, contents.
bool save_excel_chat(QObject* owner, const QString& file_path);
// The address book: user_name, class_name, user_tel_mobile, user_email, user_tel_home,
// user_tel_office, user_tel_fax, user_company, user_company_dept, user_birthday, user_addr_no,
// user_address, user_office_addr_no, user_office_address.
bool save_excel(QObject* owner, const QString& file_path);
// The value of one column of the address-book export for a contact (empty for other names):
// the window's FOnGetColumnValue for save_excel can answer with it. Give it the entries of the
// flat book (self_find_addr_node), which hold every field; the tree's entries hold only some.
[[nodiscard]] QString excel_addr_value(const TNY_addr_record& contact, const QString& column);

// ---- imports: the file's kind by its extension (".csv", ".xls", else ".xlsx"); the first row
// is a header and is left out of every result. False (with a notice) when the file cannot be
// read.

// Column A of each row: ids is set to "id," per row after the first.
bool import_excel_user_ids(QObject* owner, const QString& file_path, QString& ids);
// Columns A to I of each row: rows is set to one text per row after the first, the nine values
// joined by "|".
bool import_excel_user_list(QObject* owner, const QString& file_path, QStringList& rows);
// Columns A to N of each row (the column order of save_excel); the rows after the first are
// stored as contacts through save_addr. False when the file cannot be read or the user ended
// the import at the duplicate question.
bool import_excel_addr(QObject* owner, const QString& file_path);
// Stores rows[1..] (caption first, then the other thirteen columns of save_excel in order) as
// contacts of the "addr_all_id" group of the address book; a name that exists already is
// asked about once (add as new, overwrite, or end), with a follow-up on how to go on. A row
// that fails shows the balloon and the import goes on. False when the user ended it or the
// address book has no root. Only the address database is written: the caller reloads its
// address-book trees afterwards.
bool save_addr(QObject* owner, const QList<QStringList>& rows);
