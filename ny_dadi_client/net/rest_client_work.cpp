// The synchronous REST request: URL split, body, send through the HTTP layer, reply to rows.
#include "net/rest_client_work.h"

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "net/json_rows.h"
#include "net/net_settings.h"

TNY_rest_client_work::TNY_rest_client_work()
    : document_(std::make_unique<TNY_JSONDocument>()),
      result_(std::make_unique<TNY_dadi_fetch_result>()) {
    net_tls_from_config(*config(), Tls);
}

TNY_rest_client_work::~TNY_rest_client_work() = default;

void TNY_rest_client_work::AddFile(const QString& name, const QString& file_path) {
    files_.append(TNY_http_form_part{name, QString(), file_path});
}

TNY_dadi_fetch_fields* TNY_rest_client_work::GetFields(int index) const {
    return result_->GetFields(index);
}

// Runs in a fixed order: URL, body or form, request, transfer, then the reply. Error is empty at
// the end only if the transfer, the HTTP status, the error field and the parse raised nothing.
void TNY_rest_client_work::Execute(bool keep_body) {
    const TNY_url_parts url = http_split_url(BaseUrl);
    // One trailing slash is dropped before the document is added: path "/api/1/", document "list"
    // and query "a=1" give "/api/1/list?a=1" for a GET.
    QString resource = url.path;
    if (resource.endsWith(QLatin1Char('/'))) resource.chop(1);
    if (!url.document.isEmpty()) resource += QLatin1Char('/') + url.document;
    if (Method == QLatin1String("GET")) resource += QLatin1Char('?') + url.query;
    // A DELETE carries its parameters in the query as well: it has no body.
    if (Method == QLatin1String("DELETE") && !url.query.isEmpty())
        resource += QLatin1Char('?') + url.query;

    // With keep_body the old body_ and form_ stay, and are sent again unless JSONData or
    // FormFields replace them below.
    if (!keep_body) {
        body_.clear();
        form_.clear();
    }
    add_log(QStringLiteral("[TNY_rest_client_work.Execute] url[%1] document[%2] resource[%3] "
                           "method[%4] json[%5] rowvalue[%6]")
                .arg(mask_url_query(BaseUrl), url.document, mask_url_query(resource), Method)
                .arg(ResponseJSON)
                .arg(RowvalueResult),
            0);

    const bool multipart = ascii_equal_ci(ContenType, QStringLiteral("multipart/form-data"));
    if (!JSONData.isEmpty()) {
        if (!multipart) {
            body_ = JSONData.toUtf8();
        } else {
            // The pairs are split at "|" and then at ",", counting from 1: "a,1|b,2" gives the
            // parts a = 1 and b = 2. A pair without a name is skipped.
            form_.clear();
            const int count = count_tokens(JSONData, QLatin1Char('|'));
            for (int i = 1; i <= count; ++i) {
                const QString pair = get_token(i, JSONData, QLatin1Char('|'));
                const QString name = get_token(1, pair, QLatin1Char(','));
                if (name.isEmpty()) continue;
                form_.append(
                    TNY_http_form_part{name, get_token(2, pair, QLatin1Char(',')), QString()});
            }
            // ContenType is multipart here, so without this flag the content type test after the
            // transfer would return before the reply is parsed. The flag stays set for later
            // calls.
            ResponseJSON = true;
        }
    }
    // FormFields count only when JSONData is empty. They need the same flag, so that the reply is
    // read as JSON.
    if (JSONData.isEmpty() && !FormFields.isEmpty()) {
        form_ = FormFields;
        ResponseJSON = true;
    }
    static const QStringList kMethods = {QStringLiteral("GET"), QStringLiteral("POST"),
                                         QStringLiteral("PUT"), QStringLiteral("DELETE")};
    if (kMethods.contains(Method)) method_ = Method;
    // Cleared before the transfer, so that after a failed one StatusCode gives 0 and not the
    // status of an earlier reply.
    Error.clear();
    status_ = 0;

    TNY_http_request request;
    request.method = method_;
    request.url = url.base + resource;
    request_url_ = request.url;
    request.timeout_ms = TimeoutMs;
    request.tls = Tls;
    request.headers.append(qMakePair(QByteArray("Accept"), ContenType.toUtf8()));
    request.headers.append(qMakePair(QByteArray("Accept-Charset"), QByteArray("utf-8")));
    request.headers.append(Headers);
    // Form parts win over a JSON body, and files come before the fields. body_ is sent only when
    // there are no parts at all.
    if (!files_.isEmpty() || !form_.isEmpty()) {
        request.form = files_ + form_;
    } else if (!body_.isEmpty()) {
        request.body = body_;
        request.headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    }

    const TNY_http_result reply = http_perform_here(request);
    // This return leaves the rows of the previous call in result_, so callers must test IsError
    // before they read rows.
    if (!reply.ok) {
        Error = reply.error_text.isEmpty() ? QStringLiteral("request failed") : reply.error_text;
        add_log(QStringLiteral("[TNY_rest_client_work.Execute] ") + Error, 1);
        return;
    }
    status_ = reply.status;
    // An HTTP failure stays a failure; its JSON body is still converted, and an error field
    // in it gives the more precise text.
    const bool http_failed = !reply.success();
    if (http_failed) {
        Error = QStringLiteral("HTTP %1").arg(reply.status);
        add_log(QStringLiteral("[TNY_rest_client_work.Execute] ") + Error, 1);
    }
    // The reply may carry tokens: its size and type are logged, never its text.
    add_log(QStringLiteral("[TNY_rest_client_work.Execute] reply %1 bytes type[%2]")
                .arg(reply.body.size())
                .arg(QString::fromLatin1(reply.content_type)),
            0);

    if (!ascii_equal_ci(ContenType, QStringLiteral("application/json")) && !ResponseJSON) return;
    const QString text = QString::fromUtf8(reply.body);
    // The raw text is stored without parsing, so an error field inside it is not noticed; only the
    // HTTP status can have set Error.
    if (RowvalueResult) {
        auto* row = new TNY_dadi_fetch_fields;
        row->KeyIndex = 0;
        row->AddString(QStringLiteral("result"), text);
        result_->Push(row);
        return;
    }
    result_->clear_object();
    document_->SetJsonText(text);
    TNY_json_rows_options options;
    options.level = Level;
    options.to_level = ToLevel;
    options.lower_case_key = true;
    options.error_field_name = error_field_name;
    options.log_starts = true;
    // The optional separates a reply without an error value from one whose value is empty; when it
    // is unset, Error is left alone.
    std::optional<QString> error_value;
    json_records_to_rows(*document_, *result_, options, &error_value);
    // With status 500, an empty error value keeps "HTTP 500", while "E12" replaces it. With status
    // 200, "E12" turns the call into a failure and an empty value leaves it good.
    if (error_value && !(http_failed && error_value->isEmpty())) Error = *error_value;
    // A cut or garbled reply is not a good one, even when its first part converted.
    if (Error.isEmpty() && document_->ParseError()) {
        // Reached only while Error is still empty, so an HTTP or service error is not overwritten
        // by the parse error.
        Error = QStringLiteral("malformed JSON reply at %1").arg(document_->ErrorPosition());
        add_log(QStringLiteral("[TNY_rest_client_work.Execute] ") + Error, 1);
    }
}
