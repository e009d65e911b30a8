// JSON text to fetch rows: every record that opens an object starts a row ("@json_key@" and
// "level" fields), every simple value becomes a text field of the row started last ("null"
// becomes ""). TNY_json_document_work does this for any JSON text; the REST request object
// uses json_records_to_rows with its own options.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/fetch_rows.h"
#include "net/json_document.h"

struct TNY_json_rows_options {
    int level = -1;  // the document's level filter
    int to_level = -1;
    bool lower_case_key = false;  // "@json_key@" holds the key in lower case
    QString error_field_name;     // non-empty: fields of that name (ASCII case ignored) set error
    bool log_starts = false;      // object starts logged with type 3
};

// Appends the rows of the document's records to result, made straight from its parsed value
// (no splite needed; the records are not kept). Returns the number of rows made; error
// receives the value of the last error field met, if any.
int json_records_to_rows(const TNY_JSONDocument& doc, TNY_dadi_fetch_result& result,
                         const TNY_json_rows_options& options,
                         std::optional<QString>* error = nullptr);

// Converts JSON texts into rows. Owner thread only (the result itself is locked).
class TNY_json_document_work {
public:
    TNY_json_document_work();
    ~TNY_json_document_work();

    int Level = -1;
    int ToLevel = -1;
    int Count = 0;     // rows made by the last Execute
    QString JSONData;  // free slot for the owner

    // Replaces the rows with those of the text. A malformed text gives the rows read before
    // the fault; ParseError() then tells.
    void Execute(const QString& json_text);
    [[nodiscard]] TNY_dadi_fetch_fields* GetFields(int index) const;
    [[nodiscard]] bool ParseError() const;

    [[nodiscard]] TNY_JSONDocument& Document() { return *document_; }
    [[nodiscard]] TNY_dadi_fetch_result& Result() { return *result_; }

private:
    std::unique_ptr<TNY_JSONDocument> document_;
    std::unique_ptr<TNY_dadi_fetch_result> result_;
};
