// Fuzzes the import readers: any bytes, under an ".xlsx", ".xls" or ".csv" name by the first
// byte (the reader goes by the content: a zip, a compound file, else CSV), give either a
// failure with its reason and no rows, or rows of exactly the columns asked for, never more
// than the row cap.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "sheets/excel_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QString& root = fuzz_application();
    static const char* const kinds[] = {"in.xlsx", "in.xls", "in.csv"};
    const QString file = root + QStringLiteral("/") + QLatin1String(kinds[data[0] % 3]);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const int columns = 1 + data[0] % 14;
    TNY_sheet_table table;
    QString error;
    const bool ok = read_sheet_file(file, columns, table, error);
    if (!ok && (error.isEmpty() || !table.rows.isEmpty())) std::abort();
    if (table.rows.size() > kSheetMaxRows) std::abort();
    for (const QStringList& row : table.rows)
        if (row.size() != columns) std::abort();
    QFile::remove(file);
    return 0;
}
