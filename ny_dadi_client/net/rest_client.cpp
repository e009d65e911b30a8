// The REST client base: URL and request set-up, the synchronous and background runs, the
// reply to rows, and the reply codes to user texts.
#include "net/rest_client.h"

#include <QCoreApplication>
#include <QObject>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/json_document.h"
#include "net/net_settings.h"
#include "platform/context_post.h"

namespace {

// Trailing slashes are removed in every case, leading ones only on request. With leading set,
// "/api/1/" becomes "api/1"; without it, "/api/1". A text of slashes alone becomes empty.
QString strip_slashes(QString s, bool leading) {
    while (leading && s.startsWith(QLatin1Char('/'))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

}  // namespace

QString rest_access_token() {
    return rest_tokens().user_jwt;
}

// context_ is a QObject made here so that it belongs to the constructing thread; the completions
// of asynchronous calls are posted to it.
TNY_rest_client_base::TNY_rest_client_base()
    : TenantID(config()->Env_rest_api_tenant),
      result_(std::make_unique<TNY_table_fields>()),
      context_(std::make_unique<QObject>()) {
    net_tls_defaults();
}

TNY_rest_client_base::~TNY_rest_client_base() {
    // The join must come before context_ goes: the worker holds this and the raw context pointer,
    // and it posts to that context when its transfer ends. Destruction therefore waits for a
    // transfer still running.
    if (worker_.joinable()) worker_.join();
    context_.reset();  // completions still queued are dropped with it
}

void TNY_rest_client_base::net_tls_defaults() {
    net_tls_from_config(*config(), Tls);
}

// ServiceUrl replaces the scheme and host only; "/api/" and the version are appended to it as
// well, so it must not contain them.
QString TNY_rest_client_base::GetBaseUrl() const {
    const auto c = config();
    QString base =
        !is_blank(ServiceUrl) ? ServiceUrl : QStringLiteral("https://") + c->Env_rest_api_domain;
    return base + QStringLiteral("/api/") + c->Env_rest_api_ver;
}

// The token is copied at this moment. If user_jwt changes later, this client keeps sending the old
// one until SetUseJWTToken(true) is called again.
void TNY_rest_client_base::SetUseJWTToken(bool on) {
    use_jwt_ = on;
    JWTToken = on ? rest_access_token() : QString();
}

// Url, Method, the body and the other settings must be in place before this call, because Prepare
// reads them here. With UseAsync the function returns before the reply is in; without it, the
// events have already run on return.
void TNY_rest_client_base::Execute(const TNYRestResultEvent& completed) {
    Working = true;
    OnCompleted = completed;
    Prepare();
    RunRestAPI();
}

TNY_field_items* TNY_rest_client_base::GetFields(int index) const {
    return result_->GetFields(index);
}

void TNY_rest_client_base::AddFile(const QString& name, const QString& file_path) {
    files_.append(TNY_http_form_part{name, QString(), file_path});
}

// Builds a fresh request_ from the public fields, so no header or body of the previous call
// survives. The query of Url is sent for GET only; for other methods the resource ends at the
// document.
void TNY_rest_client_base::Prepare() {
    result_->ClearFields();
    request_ = TNY_http_request{};
    const TNY_url_parts url = http_split_url(Url);
    Document = url.document;
    if (Method == QLatin1String("GET"))
        resource_ = strip_slashes(url.path, false) + QLatin1Char('/') + url.document +
                    QLatin1Char('?') + url.query;
    else
        resource_ = strip_slashes(url.path, true) + QLatin1Char('/') + url.document;
    QString joined = resource_;
    // Outside GET the leading slashes were stripped, so "api/1/svc/list" needs one put back before
    // it is joined to the host part.
    if (!joined.startsWith(QLatin1Char('/'))) joined.prepend(QLatin1Char('/'));
    request_.url = url.base + joined;
    request_.headers.append({QByteArrayLiteral("Accept"), ContenType.toUtf8()});
    request_.headers.append(
        {QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("utf-8,*;q=0.8")});
    if (use_jwt_)
        request_.headers.append(
            {QByteArrayLiteral("Authorization"), "Bearer " + JWTToken.toUtf8()});
    request_.connect_timeout_ms = ConnectTimeoutMs;
    request_.stall_timeout_ms = ReadTimeoutMs;
    // The limit for the whole transfer is the sum of both settings: 5000 + 10000 = 15000 ms with
    // the defaults.
    request_.timeout_ms = ConnectTimeoutMs + ReadTimeoutMs;
    request_.tls = Tls;
    static const QStringList kMethods = {QStringLiteral("GET"), QStringLiteral("POST"),
                                         QStringLiteral("PUT"), QStringLiteral("DELETE")};
    // An unknown Method text is not copied, which leaves the default method of the new
    // TNY_http_request.
    if (kMethods.contains(Method)) request_.method = Method;
    QByteArray body;
    // In member-list mode each value goes out as a quoted string, numbers too: a member n with the
    // value 5 becomes {"n":"5"}. JSONData is the source only when this list is unused or empty.
    if (UseJSONObject && !json_members_.isEmpty()) {
        QStringList pairs;
        for (const auto& [name, value] : json_members_)
            pairs << QLatin1Char('"') + TNY_JSONDocument::escapeJSON(name) +
                         QStringLiteral("\":\"") + TNY_JSONDocument::escapeJSON(value) +
                         QLatin1Char('"');
        body = (QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
        json_members_.clear();  // the object is used once
    } else if (!is_blank(JSONData)) {
        body = JSONData.toUtf8();
    }
    // Attached files take precedence: the request is then a form and the JSON body is not sent.
    if (!files_.isEmpty()) {
        request_.form = files_;
    } else if (!body.isEmpty()) {
        request_.body = body;
        request_.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    }
}

void TNY_rest_client_base::RunRestAPI() {
    Error.clear();
    // While the program closes nothing is sent and no event fires; a caller notices only that
    // Working is false again.
    if (is_program_close()) {
        Working = false;
        return;
    }
    add_log(QStringLiteral("[rest] %1 %2").arg(request_.method, mask_url_query(request_.url)), 0);
    if (!UseAsync) {
        finish(http_perform_here(request_));
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the previous worker
    // is joined first. If its transfer is still running, the calling thread waits here.
    if (worker_.joinable()) worker_.join();
    QObject* context = context_.get();
    // The worker gets its own copy of request_, so a later Prepare cannot change the request
    // during the transfer. The reply is handed to finish through the context instead of being
    // processed on the worker.
    worker_ = std::thread([this, context, request = request_] {
        TNY_http_result reply = http_perform(request);
        post_to_context(context, [this, reply = std::move(reply)] { finish(reply); });
    });
}

// Both steps run for a failed call: the error handler first, then the completion. A 422 with a
// JSON body thus raises OnRestError, fills the rows that IsError reads, and still calls
// OnCompleted.
void TNY_rest_client_base::finish(const TNY_http_result& reply) {
    if (!reply.ok)
        DoHTTPProtocolError(-1, reply.error_text);
    else if (reply.status >= 400)
        DoHTTPProtocolError(reply.status, QString::fromLatin1(reply.status_text));
    DoCompleted(reply);
}

void TNY_rest_client_base::DoHTTPProtocolError(int code, const QString& text) {
    Working = false;
    // The resource and the text are filled in by one arg call, so a sequence such as "%20" in the
    // resource is not mistaken for a place marker.
    Error = QStringLiteral("HTTP error [%1] [%2] %3").arg(code).arg(resource_, text);
    if (code == -1 && UseClientLanguage) Error = dictionary_text(30001);
    add_log(QStringLiteral("[rest] HTTP error [%1] [%2]").arg(code).arg(mask_url_query(resource_)),
            1);
    if (OnRestError) OnRestError(this, resource_, code, text);
}

// Without an answer the text is empty, so the rows stay as Prepare cleared them and OnCompleted is
// not called. The same holds for a blank reply, or for another content type when ResponseJSON is
// off.
void TNY_rest_client_base::DoCompleted(const TNY_http_result& reply) {
    const QString text = reply.ok ? QString::fromUtf8(reply.body) : QString();
    const bool json = reply.content_type.toLower().startsWith("application/json") || ResponseJSON;
    if (json && !is_blank(text)) {
        result_->ClearFields();
        // The name has to be set before the conversion, which compares each field with it.
        result_->errorFieldName = error_field_name;
        result_->JSONToTableFields(text);
        JSONResult = text;
        // Cleared first: the event may start the next call.
        Working = false;
        if (OnCompleted) OnCompleted(this, text);
        JSONResult.clear();
        return;
    }
    Working = false;
    JSONResult.clear();
}

// Runs the same conversion and event without a transfer. A blank text changes nothing: rows,
// Working and JSONResult stay as they are.
void TNY_rest_client_base::DoCashCompleted(const QString& text) {
    if (is_blank(text)) return;
    const int before = result_->Count();
    result_->ClearFields();
    result_->JSONToTableFields(text);
    add_log(QStringLiteral("[rest] cached rows %1 -> %2").arg(before).arg(result_->Count()), 0);
    JSONResult = text;
    Working = false;
    if (OnCompleted) OnCompleted(this, text);
    JSONResult.clear();
}

// The choice depends on the "code" member of the JSON reply, not on the HTTP status. With any code
// not handled below, Error keeps the text set by DoHTTPProtocolError.
bool TNY_rest_client_base::IsError() {
    if (Error.isEmpty()) return false;
    const int code = getCode();
    const QString message = getMessage();
    if (code == 404) {
        Error = UseClientLanguage ? fill_text_argument(dictionary_text(30004), Document)
                : !message.isEmpty()
                    ? message
                    : QStringLiteral("Service[") + Document + QStringLiteral("] is not found.");
    } else if (code == 422 || code == 400) {
        const QString field = getField();
        if (UseClientLanguage)
            Error = !field.isEmpty() ? fill_text_argument(dictionary_text(30002), field)
                                     : fill_text_argument(dictionary_text(30003), message);
        else
            Error = !message.isEmpty() ? message : QStringLiteral("Validation error.");
    } else if (code == 401 || code == 403) {
        if (UseClientLanguage) {
            bool ok = false;
            // Types 100 to 106 map to the texts 31001 to 31007, so 103 gives 31001 + 3 = 31004.
            // Another number or a text that is no number gives 31008.
            const int type = getType().toInt(&ok);
            Error =
                dictionary_text(ok && type >= 100 && type <= 106 ? 31001 + (type - 100) : 31008);
        } else {
            Error =
                !message.isEmpty() ? message : QStringLiteral("The user failed a authorization.");
        }
    }
    return true;
}

// A missing code, one with other characters than digits, or one too large for int gives 0, which
// matches no branch of IsError.
int TNY_rest_client_base::getCode() const {
    const QString code = result_->GetValue(QString(), QStringLiteral("code"));
    return is_all_digits(code) ? code.toInt() : 0;
}

QString TNY_rest_client_base::getType() const {
    return result_->GetValue(QString(), QStringLiteral("type"));
}

// The nested "data" object is asked first, its message before its reason; the top-level message is
// the last resort.
QString TNY_rest_client_base::getMessage() const {
    QString m = result_->GetValue(QStringLiteral("data"), QStringLiteral("message"));
    if (m.isEmpty()) m = result_->GetValue(QStringLiteral("data"), QStringLiteral("reason"));
    if (m.isEmpty()) m = result_->GetValue(QString(), QStringLiteral("message"));
    return m;
}

QString TNY_rest_client_base::getField() const {
    const QString f = result_->GetValue(QStringLiteral("data"), QStringLiteral("field"));
    return f.isEmpty() ? result_->GetValue(QString(), QStringLiteral("field")) : f;
}

// In member-list mode the opening bracket empties the list and the result is an empty text, so the
// same building code works in both modes; Prepare then writes the braces.
QString TNY_rest_client_base::getJSONBracket(bool start) {
    if (UseJSONObject) {
        if (start) json_members_.clear();
        return {};
    }
    return start ? QStringLiteral("{") : QStringLiteral("}");
}

// In text mode ("a", "x", false, false) gives "a":"x", with the comma, which end = true leaves
// out. An empty field gives the bare value, as an array element needs. In member-list mode
// no_quote and end have no effect, and Prepare does the escaping.
QString TNY_rest_client_base::getJSONPair(const QString& field, const QString& value, bool no_quote,
                                          bool end) {
    if (UseJSONObject) {
        json_members_.append({field, value});
        return {};
    }
    QString out;
    if (!field.isEmpty()) out = QLatin1Char('"') + field + QStringLiteral("\":");
    const QString escaped = TNY_JSONDocument::escapeJSON(value);
    out += no_quote ? escaped : QLatin1Char('"') + escaped + QLatin1Char('"');
    if (!end) out += QLatin1Char(',');
    return out;
}

QString TNY_rest_client_base::getJSONPair(const QString& field, int value, bool end) {
    if (UseJSONObject) {
        json_members_.append({field, QString::number(value)});
        return {};
    }
    QString out;
    if (!field.isEmpty()) out = QLatin1Char('"') + field + QStringLiteral("\":");
    out += QString::number(value);
    if (!end) out += QLatin1Char(',');
    return out;
}

QString TNY_rest_client_base::getCorrID(int command) {
    return QString::number(command) + QLatin1Char('.') + get_utc_now_stamp(true);
}
