// REST result rows from any JSON text: the rows convert, sort both ways and answer every
// lookup without a fault, and sorting keeps every row.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "net/rest_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_table_fields table;
    table.errorFieldName = QStringLiteral("error");
    table.JSONToTableFields(text);
    const int rows = table.Count();
    for (int i = 0; i < rows; ++i) {
        const TNY_field_items* row = table.GetFields(i);
        if (!row) __builtin_trap();
        (void)table.find_fields(row->ParentIndex);
        (void)row->FieldString(QStringLiteral("id"));
        (void)row->FieldInteger(QStringLiteral("count"));
        (void)table.GetArray(row->Name, row->ParentIndex);
    }
    (void)table.GetValue(QStringLiteral("result"), QStringLiteral("code"));
    (void)table.GetKey({QStringLiteral("data"), QStringLiteral("list")});
    table.SortAsc();
    table.SortDesc();
    if (table.Count() != rows) __builtin_trap();
    return 0;
}
