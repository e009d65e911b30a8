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
};

// The most rows an import reads; the rest of a longer file is left out with a notice.
inline constexpr int kSheetMaxRows = 200000;

// Reads the first columns of the first sheet of an ".xlsx" file (libzip and the XML reader),
// an ".xls" file (FreeXL), or the fields of a ".csv" file, by the file's extension. Rows whose
// cells are all blank are kept (the callers skip blank first cells). False with error set when
// the file cannot be read or is malformed; rows is then empty.
bool read_sheet_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_xlsx_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_xls_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);
bool read_csv_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error);

// "A" for 0, "Z" for 25, "AA" for 26; the 0-based column of a cell reference ("B12" -> 1),
// -1 when it has no letters.
[[nodiscard]] QString sheet_column_letters(int column);
[[nodiscard]] int sheet_reference_column(const QString& reference);
