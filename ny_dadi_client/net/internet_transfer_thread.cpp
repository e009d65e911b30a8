// The transfer thread of the internet transfers (one file up or down over HTTP or FTP), the
// URL test of chat texts and the picture sources of an HTML text.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include "core/common_helpers_html.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "net/http_client.h"
#include "net/internet_transfer.h"

// Moves one file on a thread of its own and passes messages and byte counts to callbacks. The
// caller fills in the public fields and then calls Start; Execute checks them, runs download or
// upload and keeps the outcome in FFTPResult. Texts are guarded by lock_ and the counts are
// atomic, so both can be read while the transfer runs. The callbacks are queued through context_,
// which belongs to the thread that constructs the object, so that thread needs a running event
// loop. The fields themselves have no lock and must not change after Start.
TOnInterNetDownLoad::TOnInterNetDownLoad() : context_(std::make_unique<QObject>()) {}

TOnInterNetDownLoad::~TOnInterNetDownLoad() {
    // The thread uses the members of this object, so it has to end before they are destroyed.
    WaitFor();
}

void TOnInterNetDownLoad::Start() {
    // A thread that has finished but was not joined is still joinable, so a second call before
    // WaitFor does nothing.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Execute(); });
}

void TOnInterNetDownLoad::WaitFor() {
    // A thread cannot join itself; a call from the transfer thread returns at once without
    // waiting.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

QString TOnInterNetDownLoad::RetError() const {
    std::lock_guard g(lock_);
    return FRetError;
}

QString TOnInterNetDownLoad::LogMessage() const {
    std::lock_guard g(lock_);
    return FLogMsg;
}

// Stores the message and hands it with the counts to the main thread. The call is queued on
// a context that dies with this object, so a report never reaches a freed transfer.
void TOnInterNetDownLoad::report(const QString& text) {
    {
        // The lock is released before the callbacks run. It is not recursive, so a callback that
        // reads LogMessage would otherwise hang when called directly.
        std::lock_guard g(lock_);
        FLogMsg = text;
    }
    // The counts are taken now and travel with the message, so a call delivered late still shows
    // the numbers that belong to its text.
    const qint64 total = FTotal.load(), done = FReaded.load();
    auto deliver = [this, text, total, done] {
        if (OnMessage) OnMessage(this, text);
        if (OnProcess) OnProcess(this, total, done);
    };
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, and the callbacks run on
    // the calling thread.
    if (!app) return deliver();
    QMetaObject::invokeMethod(context_.get(), deliver, Qt::QueuedConnection);
}

QString TOnInterNetDownLoad::target_url() const {
    const int port = Port > 0 ? Port : (HttpDownLoad ? 80 : 21);
    QString path;
    // The remote directory counts for FTP only; for HTTP any path has to be part of DestFilename.
    if (!HttpDownLoad && !is_blank(RemoteDir)) path = RemoteDir.trimmed() + QLatin1Char('/');
    path += DestFilename;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return QStringLiteral("%1://%2:%3/")
               .arg(HttpDownLoad ? QStringLiteral("http") : QStringLiteral("ftp"), HostName)
               .arg(port) +
           path;
}

void TOnInterNetDownLoad::Execute() {
    FFTPResult = false;
    auto fail = [this](const QString& text) {
        {
            std::lock_guard g(lock_);
            FRetError = text;
        }
        report(text);
    };
    if (is_blank(HostName)) return fail(QStringLiteral("The server ip address is null."));
    if (!HttpDownLoad && is_blank(LoginName)) return fail(QStringLiteral("The user id is null."));
    if (!HttpDownLoad && Password.isEmpty()) return fail(QStringLiteral("The user pass is null."));
    report(QStringLiteral("> ") + HostName + QStringLiteral(" connect..."));
    // The result is stored after download or upload has sent its last message, so a callback may
    // still see the old value; it is settled once WaitFor has returned.
    FFTPResult = DownUpYn ? download() : upload();
}

namespace {

TNY_http_request transfer_request(const QString& url, bool ftp, const QString& user,
                                  const QString& pass) {
    const TNY_internet_timeouts times = internet_timeouts();
    TNY_http_request r = outside_request(QStringLiteral("GET"), url, times.whole_ms);
    r.allow_ftp = ftp;
    r.user_agent = "Velmor";
    r.connect_timeout_ms = times.connect_ms;
    r.stall_timeout_ms = times.io_ms;
    // The cast comes first because 4 << 30 does not fit an int; the limit is 4294967296 bytes.
    r.max_reply_bytes = qint64(4) << 30;
    // Name and password go out for FTP only; an HTTP transfer ignores them.
    if (ftp) {
        r.login_user = user;
        r.login_pass = pass;
    }
    return r;
}

}  // namespace

bool TOnInterNetDownLoad::download() {
    const QString local = LocalFilename;
    const QString part_path = local + QStringLiteral(".part");
    QFile file(part_path);
    // Each failure after this point leaves through here, so the part file is closed and removed,
    // and the result is false.
    auto fail = [&](const QString& text) {
        file.close();
        QFile::remove(part_path);  // only our own part file
        {
            std::lock_guard g(lock_);
            FRetError = text;
        }
        report(text);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("[") + local + QStringLiteral("] Do not create a file..."));
    TNY_http_request r = transfer_request(target_url(), !HttpDownLoad, LoginName, Password);
    r.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("*/*")});
    r.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")});
    bool write_failed = false;
    r.sink = [&](const char* data, qsizetype n) {
        if (file.write(data, n) != n) {
            write_failed = true;
            return false;
        }
        return true;
    };
    // The counts are stored before report, which reads them for OnProcess. The message rounds down
    // to whole K: 1536 bytes show as 1. Returning true means that progress does not stop a
    // transfer.
    r.progress = [this](qint64 total, qint64 done) {
        FTotal = quint32(total);
        FReaded = quint32(done);
        report(QStringLiteral(">  Downloaded file size(%1 K bytes) / Total file size(%2 K bytes)")
                   .arg(done / 1024)
                   .arg(total / 1024));
        return true;
    };
    const TNY_http_result res = http_perform(r);
    // Tested before res.ok: stopping the sink ends the transfer as well, and the message should
    // name the local file and not the remote one.
    if (write_failed)
        return fail(QStringLiteral("[") + local + QStringLiteral("] It fails to write a file."));
    if (!res.ok)
        return fail(QStringLiteral("[") + DestFilename + QStringLiteral("] ") + res.error_text);
    // FTP has no status line worth testing; libcurl fails a missing FTP file itself.
    if (HttpDownLoad && !res.success())
        return fail(QStringLiteral("[") + DestFilename +
                    QStringLiteral("] Do not exists a file...(") + QString::number(res.status) +
                    QLatin1Char(')'));
    // Over HTTP a negative length fails the download, even when the status was a success and a
    // body was written.
    if (HttpDownLoad && res.content_length < 0)
        return fail(QStringLiteral("[") + DestFilename +
                    QStringLiteral("] Do not exists a file..."));
    file.close();
    // As rename does not overwrite, the old file is removed first, and only after the checks above
    // have passed.
    QFile::remove(local);
    if (!QFile::rename(part_path, local))
        return fail(QStringLiteral("[") + local + QStringLiteral("] Do not create a file..."));
    return true;
}

bool TOnInterNetDownLoad::upload() {
    const QString local = LocalFilename;
    // Unlike in download, nothing is removed here: the local file is the source and stays.
    auto fail = [&](const QString& text) {
        {
            std::lock_guard g(lock_);
            FRetError = text;
        }
        report(text);
        return false;
    };
    QFile file(local);
    if (!file.exists())
        return fail(QStringLiteral("[") + local + QStringLiteral("] Do not exists a file..."));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("[") + local + QStringLiteral("] Do not open a file..."));
    FTotal = quint32(file.size());
    TNY_http_request r = transfer_request(target_url(), !HttpDownLoad, LoginName, Password);
    if (HttpDownLoad) {
        r.method = QStringLiteral("POST");
        r.body = file.readAll();
        // An HTTP upload holds the whole file in memory; a size that differs means the read was
        // cut short, and nothing is sent.
        if (r.body.size() != file.size())
            return fail(QStringLiteral("[") + local + QStringLiteral("] It fails to read a file."));
    } else {
        // For FTP only the path is handed on, and the request carries no body.
        r.upload_path = local;
    }
    file.close();
    const TNY_http_result res = http_perform(r);
    // The number in the message is the HTTP status when a reply came, such as "Error(404): ", else
    // the error of the transfer.
    if (!res.ok || (HttpDownLoad && !res.success()))
        return fail(QStringLiteral("[") + DestFilename +
                    QStringLiteral("] It fails to write a file.") +
                    wininet_error_text(res.ok ? res.status : res.error, res.error_text));
    // No progress callback is set for uploads, so the count stays at 0 and jumps to the total once
    // the transfer has succeeded.
    FReaded = FTotal.load();
    report(QStringLiteral(">  Uploadable file size(%1 K bytes) / Total file size(%2 K bytes)")
               .arg(FReaded.load() / 1024)
               .arg(FTotal.load() / 1024));
    return true;
}

// ---- texts ----------------------------------------------------------------------------------

// The text tests live with the HTML helpers of the core; these names stay for the callers.
bool is_url_text(const QString& text, bool accept_schemes) {
    return IsCheckURL(text, accept_schemes);
}
QStringList html_img_sources(const QString& html) {
    return get_html_image_urls(html);
}
