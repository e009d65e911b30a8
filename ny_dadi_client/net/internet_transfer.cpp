// The class-level HTTP helpers of the internet transfers: the request with its result text,
// file downloads through a ".part" file, the link-preview fetches and the form body.
#include "net/internet_transfer.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <mutex>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "net/http_client.h"
#include "net/net_settings.h"

namespace {

// Performs blocking HTTP requests and turns each outcome into one result text or a decoded page.
// DoHttpRequest is the centre: it checks the URL, builds the request from the time-outs, the proxy
// and the caller's headers, picks where the body goes, performs the request and words the result,
// with failures passing through failure_code. GetHttpFile and GetHttpData are calls of it with
// fixed arguments, while the two preview fetches go through preview_get and skip the result text.
// The only state shared between calls is the set of time-outs, copied in and out under its mutex.
std::mutex g_timeouts_lock;
TNY_internet_timeouts g_timeouts;

// The proxy of the settings onto a request (its TLS trust came with outside_request).
void apply_proxy(TNY_http_request& r) {
    TNY_net_options options;
    net_options_from_config(*config(), options);
    const TNY_proxy_options& p = options.proxy;
    // The kind is an index into kSchemes, so the range test has to come before the lookup. With
    // the proxy switched off, a blank address or another kind the request stays as it was.
    if (p.use && !p.ip.trimmed().isEmpty() && p.kind >= 0 && p.kind <= 2) {
        // With socks4a and socks5h libcurl leaves resolving the host name to the proxy; plain
        // socks4 and socks5 would resolve it on this machine.
        static const char* const kSchemes[] = {"http", "socks4a", "socks5h"};
        // Only the low 16 bits of the port count: 65616 becomes 80.
        r.proxy_url = QStringLiteral("%1://%2:%3")
                          .arg(QLatin1String(kSchemes[p.kind]), p.ip.trimmed())
                          .arg(p.port & 0xFFFF);
        r.proxy_user = p.user;
        r.proxy_pass = p.pass;
    }
}

// The WinINet-numbered error and the reason text of a failed transfer.
int failure_code(const TNY_http_result& res, QString& reason) {
    // Lower case once, so that the certificate tests below match whatever case the TLS library
    // uses.
    const QString text = res.error_text.toLower();
    switch (res.error) {
        case CURLE_OPERATION_TIMEDOUT:
            reason = QStringLiteral("Timeout.");
            return kInetErrTimeout;
        case CURLE_COULDNT_CONNECT:
            reason = QStringLiteral("Can not connect.");
            return kInetErrCannotConnect;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            // The reason stays empty here, as in the other cases that do not set it, so the whole
            // text becomes "12007|[HTTPOpenRequest]".
            return kInetErrNameNotResolved;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            reason = QStringLiteral("Reset.");
            return kInetErrAborted;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            reason = QStringLiteral("Reset.");
            return kInetErrReset;
        case CURLE_ABORTED_BY_CALLBACK:
            return kInetErrCancelled;
        case CURLE_WRITE_ERROR:
            // A write error covers two cases, told apart by the text alone: exactly "cancelled" is
            // a cancel (12017), anything else a local write fault (29).
            return text == QLatin1String("cancelled") ? kInetErrCancelled : kInetErrWriteFault;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
            // The date is tested before the name, so a text that mentions both is reported as
            // 12037. A certificate error matching neither test ends as 12045.
            if (text.contains(QLatin1String("expired")) ||
                text.contains(QLatin1String("not yet valid"))) {
                reason = QStringLiteral(
                    "SSL certificate date that was received from the server is bad. The "
                    "certificate is expired.");
                return kInetErrCertDate;
            }
            if (text.contains(QLatin1String("subject name")) ||
                text.contains(QLatin1String("host name"))) {
                reason = QStringLiteral(
                    "SSL certificate common name (host name field) is "
                    "incorrect.");
                return kInetErrCertName;
            }
            return kInetErrCertAuthority;
        default:
            // A positive system error number is passed on unchanged; without one the failure
            // counts as 12029, with an empty reason.
            return res.os_error > 0 ? res.os_error : kInetErrCannotConnect;
    }
}

QString failure_text(const TNY_http_result& res) {
    QString reason;
    const int code = failure_code(res, reason);
    return QString::number(code) + QLatin1Char('|') + reason + QStringLiteral("[HTTPOpenRequest]");
}

// Splits the URL; false for what no request can be made of.
bool url_splits(const QString& url) {
    // StrictMode refuses a malformed URL, where the tolerant default would try to repair it.
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    // An ftp URL is refused here too, so the helpers of this class that fetch by URL speak HTTP
    // and HTTPS only.
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty() && u.host().size() <= 256;
}

// The body of a download: written to "<target>.part" as it comes.
struct PartFile {
    QString part_path;
    QFile file;
    // Set when the file cannot be opened, written or flushed; DoHttpRequest reads it after the
    // transfer to choose the result.
    bool failed = false;
};

}  // namespace

TNY_internet_timeouts internet_timeouts() {
    // The copy is made under the lock, so a caller gets one consistent set even while another
    // thread replaces it.
    std::lock_guard g(g_timeouts_lock);
    return g_timeouts;
}

void set_internet_timeouts(const TNY_internet_timeouts& timeouts) {
    std::lock_guard g(g_timeouts_lock);
    g_timeouts = timeouts;
}

QString content_type_extension(const QByteArray& content_type) {
    QByteArray type = content_type;
    const qsizetype semi = type.indexOf(';');
    // Parameters go first: "image/png; q=1" is cut to "image/png".
    if (semi >= 0) type.truncate(semi);
    const qsizetype slash = type.indexOf('/');
    QByteArray ext = slash < 0 ? QByteArray() : type.mid(slash + 1);
    const qsizetype dot = ext.indexOf('.');
    if (dot >= 0) ext.truncate(dot);
    // Only letters and digits: the text comes from the server and becomes part of a path.
    QString out;
    // Example: "image/svg+xml" arrives here as "svg+xml" and leaves as "svgxml". Without a slash,
    // or with nothing usable after it, the result is empty.
    for (char ch : ext)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
            out += QLatin1Char(ch);
    return out;
}

QString TOnInterNetDownLoad::DoHttpRequest(bool Ahead, const QString& AMethod,
                                           const QString& Acontent_type,
                                           const QStringList& Aheaders, const QString& AUrl,
                                           QByteArray* ArepHeader, const QByteArray& AContent,
                                           QByteArray* AResponse, const QString& AFileName,
                                           const TOnProcessNotify& AOnProgress) {
    // The number is filled in before the URL, so a "%1" inside the URL is not taken for a place
    // marker.
    if (!url_splits(AUrl))
        return QStringLiteral("%1|[%2] The url is invalid.").arg(kInetErrInvalidUrl).arg(AUrl);
    const bool put_image = AMethod.compare(QLatin1String("PUT_IMAGE"), Qt::CaseInsensitive) == 0;
    // This wins over both destinations: to_file below becomes false, and no ".part" file is made
    // even when AFileName is given.
    const bool skip_body = put_image || Ahead;
    const TNY_internet_timeouts times = internet_timeouts();

    TNY_http_request r = outside_request(put_image ? QStringLiteral("POST") : AMethod.toUpper(),
                                         AUrl, times.whole_ms);
    r.body = AContent;
    r.user_agent = kInternetAgent;
    r.connect_timeout_ms = times.connect_ms;
    r.stall_timeout_ms = times.io_ms;
    r.keep_headers = ArepHeader != nullptr;
    apply_proxy(r);
    if (!Acontent_type.isEmpty())
        r.headers.append({QByteArrayLiteral("Content-Type"), Acontent_type.toUtf8()});
    // The content type is already in the list, so a "Content-Type=..." line among these replaces
    // it instead of sending the header twice.
    for (const QString& line : Aheaders) {
        // The split is at the first "=", so a value may hold more of them: "X-Key=a=b" gives the
        // name "X-Key" and the value "a=b". A line without "=" or starting with it is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QByteArray name = line.left(eq).trimmed().toUtf8();
        // The same name replaces an earlier header.
        r.headers.removeIf(
            [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        r.headers.append({name, line.mid(eq + 1).toUtf8()});
    }

    // Lives until the end of the call and on the heap: the sink holds a plain pointer to it, which
    // must stay valid for the whole transfer.
    std::unique_ptr<PartFile> part;
    const bool to_file = !skip_body && !AResponse && !AFileName.isEmpty();
    if (skip_body) {
        // The reply head is all that is wanted; a body is read and dropped.
        r.sink = [](const char*, qsizetype) { return true; };
    } else if (to_file) {
        part = std::make_unique<PartFile>();
        const QFileInfo info(AFileName);
        QDir().mkdir(info.absolutePath());  // one level, as the callers expect
        part->part_path = AFileName + QStringLiteral(".part");
        part->file.setFileName(part->part_path);
        // A failed open does not return here. The request is still sent and its body read, since
        // it may matter to the server; the failure is reported after the reply.
        if (!part->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) part->failed = true;
        PartFile* p = part.get();
        r.sink = [p](const char* data, qsizetype n) {
            if (p->failed) return true;  // read on, write nothing: reported at the end
            if (p->file.write(data, n) != n) {
                p->failed = true;
                return false;
            }
            return true;
        };
        // Progress is wired up for file downloads only. Capturing the callback by reference works
        // because the request is performed before this call returns.
        if (AOnProgress)
            r.progress = [&AOnProgress](qint64 total, qint64 done) {
                // Starts as true, so a callback that ignores the flag lets the transfer go on. The
                // sender is null because no object stands behind a static helper.
                bool work = true;
                AOnProgress(nullptr, total, done, work);
                return work;
            };
    } else if (!AResponse) {
        // Neither a buffer nor a file was given. The sink is left unset only when AResponse is
        // given, because the body is then taken from res.body below.
        r.sink = [](const char*, qsizetype) { return true; };
    }

    add_log(QStringLiteral("[DoHttpRequest] %1 %2").arg(r.method, mask_url_query(AUrl)), 0);
    const TNY_http_result res = http_perform_here(r);
    // Filled before the result is tested, so the caller also gets whatever head came with a failed
    // transfer.
    if (ArepHeader) *ArepHeader = res.headers;

    // Closes before removing, because Windows does not delete a file that is still open. Without a
    // part file it does nothing.
    auto drop_part = [&] {
        if (!part) return;
        part->file.close();
        QFile::remove(part->part_path);  // only our own part file
    };

    if (!res.ok) {
        drop_part();
        add_log(QStringLiteral("[DoHttpRequest] failed %1: %2")
                    .arg(mask_url_query(AUrl), res.error_text),
                1);
        return failure_text(res);
    }
    QString result = res.status < 300
                         ? QString::number(res.status) + QStringLiteral("|[HttpQueryInfo-1]")
                         : QString::number(res.status) + QLatin1Char('|') +
                               QString::fromLatin1(res.status_text) +
                               QStringLiteral("[HttpQueryInfo-2]");
    // The body is handed over for every status, a 404 page included, so the caller has to look at
    // the code first. After a failed transfer the buffer is not touched.
    if (AResponse) *AResponse = res.body;
    if (part && res.status >= 300) {
        // An error page or a redirect without its target is no download: the file the
        // caller had stays.
        drop_part();
        return result;
    }
    if (part) {
        // The file buffers its last bytes: a write that fails there (a full disk) shows only
        // on the flush.
        if (!part->failed && !part->file.flush()) part->failed = true;
        // An open error gives 82 and any other failure 29, even though the server may have
        // answered 200.
        if (part->failed) {
            drop_part();
            // A file that could not be made or written is no download.
            return QStringLiteral("%1|Can not write the file.[HTTPOpenRequest]")
                .arg(part->file.error() == QFileDevice::OpenError ? kInetErrCannotMake
                                                                  : kInetErrWriteFault);
        }
        part->file.close();
        QString target = AFileName;
        // A name without an extension takes it from the reply: "pic" with "image/png" is stored as
        // "pic.png", so the file then has another name than the one passed in. A name ending in a
        // dot is kept.
        if (QFileInfo(AFileName).suffix().isEmpty() && !AFileName.endsWith(QLatin1Char('.')))
            target += QLatin1Char('.') + content_type_extension(res.content_type);
        // QFile::rename does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        if (!QFile::rename(part->part_path, target)) {
            QFile::remove(part->part_path);
            return QStringLiteral("%1|Can not write the file.[HTTPOpenRequest]")
                .arg(kInetErrCannotMake);
        }
    }
    return result;
}

QString TOnInterNetDownLoad::GetHttpFile(const QString& Aurl, const QString& Afilename,
                                         const TOnProcessNotify& AOnProgress) {
    return DoHttpRequest(false, QStringLiteral("GET"),
                         QStringLiteral("application/x-www-form-urlencoded"), {}, Aurl, nullptr, {},
                         nullptr, Afilename, AOnProgress);
}

QString TOnInterNetDownLoad::GetHttpData(const QString& Aurl) {
    QByteArray body;
    const QString res = DoHttpRequest(false, QStringLiteral("GET"),
                                      QStringLiteral("application/x-www-form-urlencoded"), {}, Aurl,
                                      nullptr, {}, &body, {}, {});
    const int code = get_http_result_code(res);
    // One test drops both kinds of failure: texts without a number give -1, and HTTP errors as
    // well as system numbers such as 12029 lie above 299.
    if (code < 0 || code > 299) return {};
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0) body.truncate(nul);
    return QString::fromUtf8(body);
}

namespace {

TNY_http_result preview_get(const QString& url, bool agent) {
    const TNY_internet_timeouts times = internet_timeouts();
    TNY_http_request r = outside_request(QStringLiteral("GET"), url, times.whole_ms);
    r.connect_timeout_ms = times.preview_connect_ms;
    r.stall_timeout_ms = times.io_ms;
    // 8 << 20 is 8388608 bytes, the limit for a preview page.
    r.max_reply_bytes = 8 << 20;
    // Without the flag the request keeps the agent that outside_request gave it; GetUrlToHtml asks
    // for that, GetUrlContent for the client's own.
    if (agent) r.user_agent = kInternetAgent;
    r.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")});
    apply_proxy(r);
    return http_perform_here(r);
}

QByteArray charset_of(const QByteArray& content_type) {
    for (const QByteArray& part : content_type.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            // "charset=" has 8 characters. From text/html; charset="euc-kr" the quoted value is
            // taken and returned as euc-kr.
            QByteArray v = p.mid(8).trimmed();
            // The size test keeps a lone quote, which both starts and ends with a quote, from
            // being cut as a pair.
            if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2) v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

}  // namespace

QString TOnInterNetDownLoad::GetUrlToHtml(const QString& Aurl) {
    if (!url_splits(Aurl)) return QStringLiteral("ERR");
    const TNY_http_result res = preview_get(Aurl, false);
    // Only the transfer is judged, not the status, so the text of an error page is returned as
    // well.
    if (!res.ok) return QStringLiteral("ERR");
    QString text;
    const QByteArray charset = charset_of(res.content_type);
    // No charset means UTF-8; a name Qt does not know makes the decoder invalid, and the body is
    // then read as UTF-8 too.
    QStringDecoder decoder(charset.isEmpty() ? QByteArrayLiteral("UTF-8") : charset);
    if (decoder.isValid())
        text = decoder.decode(res.body);
    else
        text = QString::fromUtf8(res.body);
    if (text.trimmed().isEmpty()) return QStringLiteral("ERR");
    return text;
}

QString TOnInterNetDownLoad::GetUrlContent(const QString& Aurl) {
    if (!url_splits(Aurl)) return QStringLiteral("ERR");
    const TNY_http_result res = preview_get(Aurl, true);
    if (!res.ok) return QStringLiteral("ERR");
    QString text = QString::fromUtf8(res.body);
    // An empty body, or one starting with a zero character, gives an empty text here and not "ERR"
    // as in GetUrlToHtml.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

void TOnInterNetDownLoad::DoPostReqStream(QString& Aurl, QByteArray& Astream) {
    QString query;
    const qsizetype q = Aurl.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        query = Aurl.mid(q + 1);
        Aurl.truncate(q);
        if (!query.endsWith(QLatin1Char('&'))) query += QLatin1Char('&');
    } else {
        query = Aurl;
    }
    const QStringList fields = query.split(QLatin1Char('&'));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QString field = fields[i];
        if (is_blank(field)) continue;
        // An escaped question mark is turned back before the field is encoded as a whole.
        field.replace(QLatin1String("%3F"), QLatin1String("?"), Qt::CaseInsensitive);
        Astream += url_encode_uri(field).toUtf8();
        if (i + 1 < fields.size()) Astream += '&';
    }
}

// ---- routines -------------------------------------------------------------------------------

int get_http_result_code(const QString& text) {
    if (text.isEmpty()) return -1;
    const QString first = text.section(QLatin1Char('|'), 0, 0).trimmed();
    bool ok = false;
    // A number too large for an int also fails the conversion and gives -1.
    const int code = first.toInt(&ok);
    return ok ? code : -1;
}

bool is_wininet_net_error(int code) {
    return code == 12002 || code == 12029 || code == 12030 || code == 12031 || code == 12038;
}

qint64 get_content_length(const QString& header_lines) {
    const QStringList lines = header_lines.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String("Content-Length"))) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) return 0;
        bool ok = false;
        const qint64 v = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

QString wininet_error_text(int code, const QString& text) {
    // The code is filled in first, so place markers inside the server's text stay as they are.
    return QStringLiteral("\r\rError(%1): %2").arg(code).arg(text.left(8194));
}
