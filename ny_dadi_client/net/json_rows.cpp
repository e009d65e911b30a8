// JSON records to fetch rows.
#include "net/json_rows.h"

#include "core/log_thread.h"
#include "core/token_strings.h"

namespace {

// Replies carry access tokens and passwords; their values never reach the trace.
bool secret_member(const QString& key) {
    return key.contains(QLatin1String("token"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("secret"), Qt::CaseInsensitive);
}

}  // namespace

int json_records_to_rows(const TNY_JSONDocument& doc, TNY_dadi_fetch_result& result,
                         const TNY_json_rows_options& options, std::optional<QString>* error) {
    static const QString kKey = QStringLiteral("@json_key@");
    static const QString kLevel = QStringLiteral("level");
    static const QString kNull = QStringLiteral("null");
    // Building trace lines costs more than the conversion; only when a log is listening.
    const bool trace = current_log() != nullptr;
    int row_number = 0;
    int made = 0;
    TNY_dadi_fetch_fields* row = nullptr;  // the row whose KeyIndex is row_number
    doc.ForEachValueRecord(options.level, options.to_level, [&](const TJSONPairValue& rec) {
        if (trace)
            add_log(QStringLiteral("[json] %1 %2=%3 level[%4]")
                        .arg(json_work_kind_name(rec.gubun), rec.KeyName,
                             secret_member(rec.KeyName) ? QStringLiteral("***") : rec.Value)
                        .arg(rec.Level),
                    0);
        switch (rec.gubun) {
            case TJSONWorkKind::jwk_start: {
                ++row_number;
                auto* fresh = new TNY_dadi_fetch_fields;
                fresh->KeyIndex = row_number;
                fresh->AddString(kKey,
                                 options.lower_case_key ? ascii_lower(rec.KeyName) : rec.KeyName);
                fresh->AddInteger(kLevel, rec.Level);
                result.PushNew(fresh);
                row = fresh;
                ++made;
                if (options.log_starts)
                    add_log(QStringLiteral("[json] row %1 key[%2] level[%3]")
                                .arg(row_number)
                                .arg(rec.KeyName)
                                .arg(rec.Level),
                            3);
                else if (trace)
                    add_log(
                        QStringLiteral("[json] row %1 key[%2]").arg(row_number).arg(rec.KeyName),
                        0);
                break;
            }
            case TJSONWorkKind::jwk_field: {
                const QString& value = rec.Value == kNull ? QString() : rec.Value;
                if (error && !options.error_field_name.isEmpty() &&
                    ascii_equal_ci(rec.KeyName, options.error_field_name))
                    *error = value;
                if (row) row->AddString(rec.KeyName, value);
                break;
            }
            case TJSONWorkKind::jwk_end:
                break;
        }
    });
    return made;
}

TNY_json_document_work::TNY_json_document_work()
    : document_(std::make_unique<TNY_JSONDocument>()),
      result_(std::make_unique<TNY_dadi_fetch_result>()) {}

TNY_json_document_work::~TNY_json_document_work() = default;

void TNY_json_document_work::Execute(const QString& json_text) {
    document_->SetJsonText(json_text);
    result_->clear_object();
    Count = 0;
    TNY_json_rows_options options;
    options.level = Level;
    options.to_level = ToLevel;
    Count = json_records_to_rows(*document_, *result_, options);
}

TNY_dadi_fetch_fields* TNY_json_document_work::GetFields(int index) const {
    return result_->GetFields(index);
}

bool TNY_json_document_work::ParseError() const {
    return document_->ParseError();
}
