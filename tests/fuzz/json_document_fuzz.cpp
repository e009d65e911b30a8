// libFuzzer target for the JSON document and JSON to rows: any bytes, read as UTF-8, must
// parse, flatten and convert without a fault, and a clean parse must flatten to start and end
// records in pairs, one row per start record.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/json_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_json_document_work work;
    work.Execute(text);
    TNY_JSONDocument& doc = work.Document();
    doc.splite();  // the rows were made without keeping records
    int starts = 0, ends = 0;
    doc.ForEachRecord(-1, -1, [&](const TJSONPairValue& r) {
        starts += r.gubun == TJSONWorkKind::jwk_start;
        ends += r.gubun == TJSONWorkKind::jwk_end;
    });
    if (starts != ends || starts != work.Count) std::abort();
    if (!doc.ParseError() && !text.isEmpty() && doc.IsActive() && doc.JsonText() != text)
        std::abort();
    TJSONList<TJSONPairValue> list;
    list.Level = 0;
    list.ToLevel = 2;
    doc.GetListLevel(list);
    (void)doc.EstimatedByteSize();
    (void)TNY_JSONDocument::escapeJSON(text);
    return 0;
}
