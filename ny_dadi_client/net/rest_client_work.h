// TNY_rest_client_work: one synchronous REST request whose JSON reply becomes fetch rows.
// Workers and windows use it for every simple REST call. Execute blocks the calling thread
// for up to the 5000 ms time-out; on the main thread it keeps dispatching events meanwhile.
// One thread at a time.
#pragma once

#include <QString>
#include <memory>

#include "core/fetch_rows.h"
#include "net/http_client.h"
#include "net/json_document.h"

class TNY_rest_client_work {
public:
    static constexpr int kTimeoutMs = 5000;

    TNY_rest_client_work();
    ~TNY_rest_client_work();
    TNY_rest_client_work(const TNY_rest_client_work&) = delete;
    TNY_rest_client_work& operator=(const TNY_rest_client_work&) = delete;

    QString Error;  // empty after a good request
    int Level = -1;
    int ToLevel = -1;
    QString Method = QStringLiteral("POST");  // GET, POST, PUT or DELETE
    QString BaseUrl;                          // full URL: path, document and query
    QString JSONData;                         // the request body (or "name,value|..." pairs)
    QString ContenType = QStringLiteral("application/json");
    bool ResponseJSON = false;    // treat the reply as JSON whatever the content type
    bool RowvalueResult = false;  // keep the raw reply as one row "result"
    QString error_field_name = QStringLiteral("err_code");
    // Further request headers ("Authorization" and the like). Secrets: never logged.
    QList<QPair<QByteArray, QByteArray>> Headers;
    // Form fields sent as multipart form data, in order, when JSONData is empty: values may
    // hold "," and "|", which the text form of JSONData cannot carry.
    QList<TNY_http_form_part> FormFields;
    TNY_tls_options Tls;         // CA file, pin and lowest version of https requests
    int TimeoutMs = kTimeoutMs;  // kept at the 5000 ms of the protocol; tests shorten it

    // Adds a file part, sent as multipart form data.
    void AddFile(const QString& name, const QString& file_path);
    // Sends the request and reads the reply into ResponseResult. keep_body keeps the body of
    // the previous request when JSONData is empty.
    void Execute(bool keep_body = false);
    [[nodiscard]] bool IsError() const { return !Error.isEmpty(); }
    [[nodiscard]] TNY_dadi_fetch_fields* GetFields(int index) const;
    [[nodiscard]] TNY_dadi_fetch_result& ResponseResult() { return *result_; }
    // HTTP status of the last reply, 0 without one.
    [[nodiscard]] int StatusCode() const { return status_; }
    // The URL the last Execute asked for (not masked: do not log it as it is).
    [[nodiscard]] const QString& RequestUrl() const { return request_url_; }

private:
    std::unique_ptr<TNY_JSONDocument> document_;
    std::unique_ptr<TNY_dadi_fetch_result> result_;
    QList<TNY_http_form_part> files_;
    QByteArray body_;
    QList<TNY_http_form_part> form_;
    QString method_ = QStringLiteral("GET");  // the request's method; kept for other texts
    int status_ = 0;
    QString request_url_;
};
