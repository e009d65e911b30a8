// The one HTTP layer of the client, over libcurl: one request, its reply code and body. Used
// by the REST request object and by the internet transfers.
//
// TLS is always verified (chain and host name); a CA file, a key pin and the lowest version
// come from TNY_tls_options. Only http and https are spoken and redirects are not followed.
// The reply body is capped (max_reply_bytes): a longer reply is a failure, not a cut text.
// URLs go to the log only through mask_url_query.
//
// http_perform runs on the calling thread and blocks it. On the main thread use
// http_perform_pumped, which drives the same transfer in short slices and dispatches the
// thread's events between them, so windows keep painting.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

#include "net/net_options.h"

struct TNY_http_form_part {
    QString name;
    QString value;      // the text of a plain part
    QString file_path;  // non-empty: the part carries this file
};

struct TNY_http_request {
    QString method = QStringLiteral("GET");  // GET, POST, PUT, DELETE, HEAD, PATCH
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;  // name, value
    QByteArray body;                               // sent when form is empty
    QList<TNY_http_form_part> form;                // non-empty: multipart/form-data
    int timeout_ms = 5000;                         // whole transfer, connection included
    TNY_tls_options tls;                           // `use` is ignored: https decides
    qint64 max_reply_bytes = 64 << 20;
    // Set from any thread to abandon the transfer (it then fails with "cancelled").
    const std::atomic<bool>* cancel = nullptr;
};

struct TNY_http_result {
    bool ok = false;  // a reply arrived (whatever its status)
    int status = 0;   // HTTP status; 0 without a reply
    int error = 0;    // libcurl's code when !ok
    QString error_text;
    QByteArray content_type;
    QByteArray body;
    [[nodiscard]] bool success() const { return ok && status >= 200 && status <= 299; }
};

// Blocking, on the calling thread (any thread).
[[nodiscard]] TNY_http_result http_perform(const TNY_http_request& request);
// The same, dispatching the calling thread's events every few milliseconds while it waits.
[[nodiscard]] TNY_http_result http_perform_pumped(const TNY_http_request& request);
// http_perform_pumped on the main thread of a running application, else http_perform.
[[nodiscard]] TNY_http_result http_perform_here(const TNY_http_request& request);

// The URL with every query value and any user-info password replaced by "***".
[[nodiscard]] QString mask_url_query(const QString& url);
