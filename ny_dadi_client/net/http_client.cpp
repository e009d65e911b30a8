// HTTP requests over libcurl: easy-handle set-up shared by the blocking and the pumped run.
#include "net/http_client.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>

#include "config/dadi_config.h"
#include "net/net_settings.h"
#include "platform/event_wait.h"

namespace {

// The proxies of the environment, as libcurl would read them at each transfer.
struct TProxyEnvironment {
    QByteArray http, https, ftp, all, no_proxy;
};

TProxyEnvironment& proxy_environment() {
    static TProxyEnvironment e;
    return e;
}

// The first of the variables with a value (libcurl counts an empty one as unset).
QByteArray first_set(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (QByteArray value = qgetenv(name); !value.isEmpty()) return value;
    return {};
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        TProxyEnvironment& e = proxy_environment();
        // libcurl's own order; the upper-case http variable is never read (a web server's CGI
        // sets it from a request header).
        e.http = first_set({"http_proxy"});
        e.https = first_set({"https_proxy", "HTTPS_PROXY"});
        e.ftp = first_set({"ftp_proxy", "FTP_PROXY"});
        e.all = first_set({"all_proxy", "ALL_PROXY"});
        e.no_proxy = first_set({"no_proxy", "NO_PROXY"});
    });
}

// The environment's proxy for the address's scheme; empty for none.
const QByteArray& environment_proxy(const QByteArray& url) {
    const TProxyEnvironment& e = proxy_environment();
    const QByteArray scheme = url.left(url.indexOf(':')).toLower();
    const QByteArray& own = scheme == "https"  ? e.https
                            : scheme == "http" ? e.http
                            : scheme == "ftp"  ? e.ftp
                                               : e.all;
    return own.isEmpty() ? e.all : own;
}

struct Transfer {
    const TNY_http_request& request;
    TNY_http_result result;
    bool too_large = false;
    bool sink_failed = false;
    bool stopped = false;  // the progress callable said stop
    qint64 received = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    QByteArray url, method, ca_file, pin, agent, proxy, proxy_user, proxy_pass, login_user,
        login_pass;
    std::unique_ptr<QFile> upload;
    std::vector<QByteArray> keep;  // header lines and form texts live as long as the transfer
    char error[CURL_ERROR_SIZE] = {};

    explicit Transfer(const TNY_http_request& r) : request(r) {}
    ~Transfer() {
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->received + qint64(n) > t->request.max_reply_bytes) {
        t->too_large = true;
        return 0;  // aborts the transfer
    }
    t->received += qint64(n);
    if (t->request.sink) {
        if (!t->request.sink(data, qsizetype(n))) {
            t->sink_failed = true;
            return 0;
        }
    } else {
        t->result.body.append(data, qsizetype(n));
    }
    if (t->request.progress &&
        !t->request.progress(std::max<qint64>(t->result.content_length, 0), t->received)) {
        t->stopped = true;
        return 0;
    }
    return n;
}

size_t on_upload_read(char* dest, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = t->upload->read(dest, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Keeps the head of the last reply (a 100 Continue or a proxy's answer comes first) and
// reads its status text and announced length.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const QByteArray line(data, qsizetype(n));
    TNY_http_result& res = t->result;
    if (line.startsWith("HTTP/")) {
        res.headers.clear();
        res.content_length = -1;
        const QList<QByteArray> parts = line.trimmed().split(' ');
        res.status_text = parts.mid(2).join(' ');
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 v = line.mid(colon + 1).trimmed().toLongLong(&ok);
            if (ok && v >= 0) res.content_length = v;
        }
    }
    if (t->request.keep_headers && res.headers.size() + qsizetype(n) <= t->request.max_header_bytes)
        res.headers.append(line);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->request.cancel && t->request.cancel->load() ? 1 : 0;
}

long tls_version(int min_version) {
    switch (min_version) {
        case kTlsVersion10:
            return CURL_SSLVERSION_TLSv1_0;
        case kTlsVersion11:
            return CURL_SSLVERSION_TLSv1_1;
        case kTlsVersion13:
            return CURL_SSLVERSION_TLSv1_3;
        default:
            return CURL_SSLVERSION_TLSv1_2;
    }
}

// libcurl's pin form "sha256//<base64>", from 64 hex digits or base64.
QByteArray pin_text(const QString& pin) {
    QByteArray raw = pin.trimmed().toLatin1();
    if (raw.size() == 64) {
        const QByteArray bytes = QByteArray::fromHex(raw);
        if (bytes.size() == 32) raw = bytes.toBase64();
    }
    return "sha256//" + raw;
}

// Sets up the easy handle; false (with the result filled) when that fails.
bool prepare(Transfer& t) {
    global_init();
    const TNY_http_request& r = t.request;
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.result.error = CURLE_FAILED_INIT;
        t.result.error_text = QStringLiteral("cannot create an HTTP transfer");
        return false;
    }
    CURL* e = t.easy;
    t.url = r.url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, r.allow_ftp ? "http,https,ftp" : "http,https");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    if (r.connect_timeout_ms > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(r.connect_timeout_ms));
    if (r.stall_timeout_ms > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long((r.stall_timeout_ms + 999) / 1000));
    }
    if (!r.user_agent.isEmpty()) {
        t.agent = r.user_agent;
        curl_easy_setopt(e, CURLOPT_USERAGENT, t.agent.constData());
    }
    if (!r.login_user.isEmpty()) {
        t.login_user = r.login_user.toUtf8();
        t.login_pass = r.login_pass.toUtf8();
        curl_easy_setopt(e, CURLOPT_USERNAME, t.login_user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, t.login_pass.constData());
    }
    if (!r.upload_path.isEmpty()) {
        t.upload = std::make_unique<QFile>(r.upload_path);
        if (!t.upload->open(QIODevice::ReadOnly)) {
            t.result.error = CURLE_READ_ERROR;
            t.result.error_text = QStringLiteral("cannot read the file to upload");
            return false;
        }
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, on_upload_read);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.upload->size()));
    }
    // Both set, libcurl looks into no environment variable for the transfer (an empty proxy is
    // none, an empty exception list excepts nobody).
    t.proxy = r.proxy_url.isEmpty() ? environment_proxy(t.url) : r.proxy_url.toUtf8();
    const QByteArray& no_proxy = proxy_environment().no_proxy;
    curl_easy_setopt(e, CURLOPT_PROXY, t.proxy.constData());
    curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy.constData());
    if (!r.proxy_url.isEmpty() && !r.proxy_user.isEmpty()) {
        t.proxy_user = r.proxy_user.toUtf8();
        t.proxy_pass = r.proxy_pass.toUtf8();
        curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, t.proxy_user.constData());
        curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, t.proxy_pass.constData());
    }
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(r.timeout_ms > 0 ? r.timeout_ms : 0));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, tls_version(r.tls.min_version));
    if (!r.tls.ca_file.isEmpty()) {
        t.ca_file = r.tls.ca_file.toLocal8Bit();
        curl_easy_setopt(e, CURLOPT_CAINFO, t.ca_file.constData());
    }
    if (!r.tls.pin_sha256.isEmpty()) {
        t.pin = pin_text(r.tls.pin_sha256);
        curl_easy_setopt(e, CURLOPT_PINNEDPUBLICKEY, t.pin.constData());
    }

    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const auto& [name, value] : r.headers) {
        t.keep.push_back(name + ": " + value);
        t.headers = curl_slist_append(t.headers, t.keep.back().constData());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    if (t.upload) return true;
    t.method = r.method.toUpper().toLatin1();
    const bool sends_body = t.method != "GET" && t.method != "HEAD";
    if (!r.form.isEmpty() && sends_body) {
        t.mime = curl_mime_init(e);
        for (const TNY_http_form_part& part : r.form) {
            curl_mimepart* p = curl_mime_addpart(t.mime);
            t.keep.push_back(part.name.toUtf8());
            curl_mime_name(p, t.keep.back().constData());
            if (!part.file_path.isEmpty()) {
                t.keep.push_back(part.file_path.toLocal8Bit());
                if (curl_mime_filedata(p, t.keep.back().constData()) != CURLE_OK) {
                    t.result.error = CURLE_READ_ERROR;
                    t.result.error_text =
                        QStringLiteral("cannot read the file of part ") + part.name;
                    return false;
                }
            } else {
                t.keep.push_back(part.value.toUtf8());
                curl_mime_data(p, t.keep.back().constData(), size_t(t.keep.back().size()));
            }
        }
        curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
    } else if (sends_body) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.constData());
    }
    if (t.method == "GET")
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    else if (t.method == "HEAD")
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    else if (t.method != "POST")
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.constData());
    return true;
}

void finish(Transfer& t, CURLcode code) {
    TNY_http_result& res = t.result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
    if (type) res.content_type = type;
    long os_error = 0;
    curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &os_error);
    res.os_error = int(os_error);
    if (code == CURLE_OK) {
        res.ok = true;
        res.status = int(status);
        return;
    }
    res.ok = false;
    res.status = 0;
    res.error = int(code);
    if (t.too_large)
        res.error_text =
            QStringLiteral("reply larger than %1 bytes").arg(t.request.max_reply_bytes);
    else if (code == CURLE_ABORTED_BY_CALLBACK || t.stopped)
        res.error_text = QStringLiteral("cancelled");
    else if (t.sink_failed)
        res.error_text = QStringLiteral("write failed");
    else
        res.error_text = QString::fromUtf8(t.error[0] ? t.error : curl_easy_strerror(code));
    res.body.clear();  // a cut reply is no reply
}

}  // namespace

void http_global_init() {
    global_init();
}

TNY_http_result http_perform(const TNY_http_request& request) {
    Transfer t(request);
    if (!prepare(t)) return t.result;
    finish(t, curl_easy_perform(t.easy));
    return t.result;
}

TNY_http_result http_perform_pumped(const TNY_http_request& request) {
    Transfer t(request);
    if (!prepare(t)) return t.result;
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), t.easy) != CURLM_OK) {
        t.result.error = CURLE_FAILED_INIT;
        t.result.error_text = QStringLiteral("cannot start an HTTP transfer");
        return t.result;
    }
    CURLcode code = CURLE_OK;
    for (int still = 1; still;) {
        if (curl_multi_perform(multi.get(), &still) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!still) break;
        curl_multi_poll(multi.get(), nullptr, 0, 10, nullptr);
        process_pending_messages();
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) code = msg->data.result;
    curl_multi_remove_handle(multi.get(), t.easy);
    finish(t, code);
    return t.result;
}

TNY_http_request outside_request(const QString& method, const QString& url, int timeout_ms) {
    TNY_http_request request;
    request.method = method;
    request.url = url;
    request.timeout_ms = timeout_ms;
    net_tls_from_config(*config(), request.tls);
    return request;
}

TNY_http_request rest_json_post(const QString& path, int timeout_ms) {
    const auto c = config();
    TNY_http_request request = outside_request(
        QStringLiteral("POST"),
        (c->Env_use_ssl_handler ? QStringLiteral("https://") : QStringLiteral("http://")) +
            c->Env_http_ip + u':' + QString::number(c->Env_http_port) + path,
        timeout_ms);
    using THeader = QPair<QByteArray, QByteArray>;
    request.headers.append(THeader("Accept", "application/json"));
    request.headers.append(THeader("Accept-Charset", "utf-8"));
    request.headers.append(THeader("Content-Type", "application/json"));
    request.headers.append(THeader("Authorization", "Bearer " + c->Env_api_token.toUtf8()));
    return request;
}

TNY_http_result http_perform_here(const TNY_http_request& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) return http_perform_pumped(request);
    return http_perform(request);
}

QString mask_url_query(const QString& url) {
    QString out = url;
    // user:password@ in the authority
    const qsizetype scheme = out.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = out.indexOf(QLatin1Char('/'), start);
        const qsizetype q = out.indexOf(QLatin1Char('?'), start);
        if (end < 0 || (q >= 0 && q < end)) end = q < 0 ? out.size() : q;
        const qsizetype at = out.lastIndexOf(QLatin1Char('@'), end - 1);
        if (at >= start) {
            const qsizetype colon = out.indexOf(QLatin1Char(':'), start);
            if (colon >= 0 && colon < at)
                out.replace(colon + 1, at - colon - 1, QLatin1String("***"));
        }
    }
    const qsizetype q = out.indexOf(QLatin1Char('?'));
    if (q < 0) return out;
    qsizetype hash = out.indexOf(QLatin1Char('#'), q);
    if (hash < 0) hash = out.size();
    const QStringList pairs = out.mid(q + 1, hash - q - 1).split(QLatin1Char('&'));
    QStringList masked;
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq >= 0)
            masked << pair.left(eq + 1) + QLatin1String("***");
        else
            masked << (pair.isEmpty() ? pair : QStringLiteral("***"));
    }
    return out.left(q + 1) + masked.join(QLatin1Char('&')) + out.mid(hash);
}

TNY_url_parts http_split_url(const QString& url) {
    TNY_url_parts parts;
    qsizetype pos = url.indexOf(QLatin1String("://"));
    const qsizetype authority = pos < 0 ? 0 : pos + 3;
    qsizetype end = authority;
    while (end < url.size() && url[end] != QLatin1Char('/') && url[end] != QLatin1Char('?') &&
           url[end] != QLatin1Char('#'))
        ++end;
    parts.base = url.left(end);
    qsizetype q = url.indexOf(QLatin1Char('?'), end);
    qsizetype hash = url.indexOf(QLatin1Char('#'), end);
    if (hash >= 0 && q > hash) q = -1;
    const qsizetype path_end = q >= 0 ? q : (hash >= 0 ? hash : url.size());
    const QString path_doc = url.mid(end, path_end - end);
    const qsizetype slash = path_doc.lastIndexOf(QLatin1Char('/'));
    parts.path = path_doc.left(slash + 1);
    parts.document = path_doc.mid(slash + 1);
    if (q >= 0) parts.query = url.mid(q + 1, (hash >= 0 ? hash : url.size()) - q - 1);
    return parts;
}
