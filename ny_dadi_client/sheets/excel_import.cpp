// The imports: a file read whole into rows, each row with a first value handed to the
// window's FOnUserDefinedImport, then the result of the kind built from the rows after the
// first; contacts are stored through save_addr.
#include "core/text_lookup.h"
#include "sheets/excel.h"
#include "sheets/excel_support.h"

namespace {

// The rows of the file with a first value, the header row included; false (with the notice)
// when the file cannot be read.
bool import_rows(QObject* owner, const QString& file_path, int columns, QList<QStringList>& kept) {
    kept.clear();
    TNY_sheet_table table;
    QString error;
    if (!read_sheet_file(file_path, columns, table, error)) {
        sheet_notice(owner, fill_text_argument(dictionary_text(99541), error));
        return false;
    }
    if (table.capped)
        sheet_notice(owner,
                     fill_text_argument(dictionary_text(99540), QString::number(kSheetMaxRows)));
    if (!table.unresolved.isEmpty()) {
        // The first few references say where to look; the rest would only fill the balloon.
        QStringList cells = table.unresolved.mid(0, 10);
        if (table.unresolved.size() > cells.size()) cells << QStringLiteral("...");
        sheet_notice(owner, fill_text_argument(dictionary_text(99542), cells.join(u", ")));
    }
    const TNY_xls_event& ev = xls_event();
    for (const QStringList& row : table.rows) {
        if (row.value(0).isEmpty()) continue;
        kept << row;
        if (ev.FOnUserDefinedImport) ev.FOnUserDefinedImport(row);
    }
    return true;
}

}  // namespace

bool import_excel_user_ids(QObject* owner, const QString& file_path, QString& ids) {
    ids.clear();
    QList<QStringList> rows;
    if (!import_rows(owner, file_path, 1, rows)) return false;
    for (qsizetype i = 1; i < rows.size(); ++i) ids += rows[i][0] + u',';
    return true;
}

bool import_excel_user_list(QObject* owner, const QString& file_path, QStringList& list) {
    list.clear();
    QList<QStringList> rows;
    if (!import_rows(owner, file_path, 9, rows)) return false;
    for (qsizetype i = 1; i < rows.size(); ++i) list << rows[i].join(u'|');
    return true;
}

bool import_excel_addr(QObject* owner, const QString& file_path) {
    QList<QStringList> rows;
    if (!import_rows(owner, file_path, 14, rows)) return false;
    return save_addr(owner, rows);
}
