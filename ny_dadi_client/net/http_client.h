// The one HTTP layer of the client, over libcurl: one request, its reply code and body. Used
// by the REST request object and by the internet transfers.
//
// TLS is always verified (chain and host name); a CA file, a key pin and the lowest version
// come from TNY_tls_options. Only http and https are spoken (ftp when a request allows it)
// and redirects are not followed. The reply body is capped (max_reply_bytes): a longer reply
// is a failure, not a cut text. A body that ends before its announced length is a failure
// too. URLs go to the log only through mask_url_query.
//
// A request may hand the body to a sink instead of collecting it (downloads to a file), and
// follow the transfer through a progress callable that can stop it.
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
#include <functional>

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

    int connect_timeout_ms = 0;  // > 0: bound of the connection set-up alone
    // > 0: the transfer fails when no byte moves for this long (send and receive time-out).
    int stall_timeout_ms = 0;
    QByteArray user_agent;  // empty: none sent
    // Proxy in libcurl's form ("http://host:port", "socks5h://host:port"); empty: none. The
    // password is a secret.
    QString proxy_url;
    QString proxy_user, proxy_pass;
    bool allow_ftp = false;          // ftp:// URLs besides http and https
    QString login_user, login_pass;  // server log-in (FTP); the password is a secret
    // Non-empty: the file is uploaded (FTP STOR); method and body are then ignored.
    QString upload_path;
    bool keep_headers = false;  // the raw reply head into TNY_http_result::headers
    qint64 max_header_bytes = 16 * 1024;
    // Set: the body goes here block by block instead of into TNY_http_result::body; false
    // stops the transfer (it then fails with "write failed"). Called on the transfer's thread.
    std::function<bool(const char* data, qsizetype size)> sink;
    // Set: called after every received block with the announced length (0 when unknown) and
    // the bytes received so far; false stops the transfer ("cancelled").
    std::function<bool(qint64 total, qint64 done)> progress;
    // Set: called once the reply head is complete, before the first body byte reaches the
    // sink, with the head's status and Content-Type.
    std::function<void(int status, const QByteArray& content_type)> on_head;
};

struct TNY_http_result {
    bool ok = false;  // a reply arrived (whatever its status)
    int status = 0;   // HTTP status; 0 without a reply
    int error = 0;    // libcurl's code when !ok
    QString error_text;
    QByteArray content_type;
    QByteArray body;
    QByteArray headers;          // with keep_headers: the raw head of the last reply (capped)
    QByteArray status_text;      // the reason phrase of the status line
    qint64 content_length = -1;  // announced length; -1 when none
    int os_error = 0;            // errno of a failed connect, when libcurl knows it
    [[nodiscard]] bool success() const { return ok && status >= 200 && status <= 299; }
};

// The library's start and the proxy variables of the environment (http_proxy, https_proxy,
// ftp_proxy, all_proxy, no_proxy), read once: on the main thread before any other thread runs.
// A transfer then reads no environment: another library that sets a variable meanwhile (the web
// engine as it starts) cannot pull it from under a transfer's feet. Made by the first transfer
// when nothing called it.
void http_global_init();

// Blocking, on the calling thread (any thread).
[[nodiscard]] TNY_http_result http_perform(const TNY_http_request& request);
// The same, dispatching the calling thread's events every few milliseconds while it waits.
[[nodiscard]] TNY_http_result http_perform_pumped(const TNY_http_request& request);
// http_perform_pumped on the main thread of a running application, else http_perform.
[[nodiscard]] TNY_http_result http_perform_here(const TNY_http_request& request);

// The one start of a request to an outside server: method, url and time-out, with the
// settings' TLS trust (CA file, key pin and lowest version, net_tls_from_config). Why every
// caller builds on it: a request left with the system store alone would let a certificate the
// organisation never issued, or a key other than its pin, see the tokens and passwords sent.
// Any thread.
[[nodiscard]] TNY_http_request outside_request(const QString& method, const QString& url,
                                               int timeout_ms = 5000);

// A JSON POST to the settings' REST server (https with Env_use_ssl_handler) at path, carrying
// the API token as its bearer; the body is the caller's. Built on outside_request.
[[nodiscard]] TNY_http_request rest_json_post(const QString& path, int timeout_ms);

// The URL with every query value and any user-info password replaced by "***".
[[nodiscard]] QString mask_url_query(const QString& url);

// A URL in the parts the REST requests build their resource from.
struct TNY_url_parts {
    QString base;      // protocol "://" host [":" port]
    QString path;      // between the authority and the document, up to and including the last "/"
    QString document;  // after the last "/"
    QString query;     // after "?", without any "#" part
};
[[nodiscard]] TNY_url_parts http_split_url(const QString& url);
