// Inside the spreadsheet library: the notice and question helpers over TNY_sheet_calls, and
// the readers that turn a file into rows of text cells.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "sheets/excel.h"

// Logs the text and shows it in the balloon at owner (caption text 91739) for ms.
void sheet_notice(QObject* owner, const QString& text, int ms = 5000);
// Asks through the installed call; usa_closed when none is installed.
TNY_sheet_answer sheet_ask(QObject* owner, const QString& title, const QString& first,
                           const QString& second, const QString& third);

// Rows of a file, each with exactly `columns` cells (missing cells read as ''), in file order.
struct TNY_sheet_table {
    QList<QStringList> rows;
    bool capped = false;  // the file held more rows than kSheetMaxRows; the rest was left out
    // References ("B4") of the cells read that hold a formula without a stored result; they
    // read as ''.
    QStringList unresolved;
};

// The most rows an import reads; the rest of a longer file is left out with a notice.
inline constexpr int kSheetMaxRows = 200000;

// Reads the first columns of the first sheet of an ".xlsx" file (libzip and the XML reader),
// a legacy ".xls" file (our compound-file and BIFF reader), or the fields of a CSV file,
// chosen by the file's first bytes whatever its name says: a zip is ".xlsx", a compound file
// ".xls", anything else CSV. Numbers read as the spreadsheet shows them without grouping,
// date cells as "yyyy-MM-dd" (times "HH:mm:ss", both "yyyy-MM-dd HH:mm:ss"), formulas as
// their stored results. Rows whose cells are all blank are kept (the callers skip blank first
// cells). False with error set when the file cannot be read, is malformed or holds no rows;
// rows is then empty.
bool read_sheet_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_xlsx_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_xls_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_csv_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
// The rows of CSV text as RFC 4180 reads it: fields quoted or not, "" inside quotes for a
// quote, commas and line breaks inside quotes, CR LF or LF between rows. A line with nothing
// on it is no row. Fields are trimmed; an unclosed quote runs to the end of the text.
void read_csv_text(const QString& text, int columns, TNY_sheet_table& table);

// What a number format shows: a plain number, a date, a time of day, or both.
enum TNY_sheet_number_kind { snk_number, snk_date, snk_time, snk_date_time };
// The kind of a built-in format id, or of a format code when the id is not built-in (code
// may be empty).
[[nodiscard]] TNY_sheet_number_kind sheet_number_kind(int format_id, const QString& code);
// A cell's number as text: integral values without a fraction or exponent, others with up to
// 15 significant digits; a date or time serial (days since 1899-12-30, or since 1904-01-01 in
// a 1904 book) in the form of the kind; a serial that is no date reads as a number.
[[nodiscard]] QString sheet_number_text(double value, TNY_sheet_number_kind kind,
                                        bool date_1904 = false);

// The largest ".xls" or CSV file read.
inline constexpr qint64 kMaxSheetFileBytes = qint64(64) << 20;
// The whole file's bytes; false with the reason when it cannot be read or is over the cap.
bool read_sheet_bytes(const QString& file_path, QByteArray& bytes, QString& error);

// "A" for 0, "Z" for 25, "AA" for 26; the 0-based column of a cell reference ("B12" -> 1),
// -1 when it has no letters.
[[nodiscard]] QString sheet_column_letters(int column);
[[nodiscard]] int sheet_reference_column(const QString& reference);
