// The owner-only pages: their folder and list, writing and deleting them, and the redirect
// page of a web address.
#include "core/private_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

#include "core/log_thread.h"
#include "core/schedules.h"
#include "platform/hand_over_socket.h"

namespace {

constexpr int kDeleteOpenHtml = 100033;  // DATA_VELMOR_DELETE_OPEN_HTML

std::mutex g_lock;  // guards the two below

QString& folder_override() {
    static QString folder;
    return folder;
}

// The pages written so far; the holder deletes what is left when the program ends.
struct TPrivatePages {
    QStringList files;
    ~TPrivatePages() {
        for (auto it = files.crbegin(); it != files.crend(); ++it) QFile::remove(*it);
    }
};

TPrivatePages& pages() {
    static TPrivatePages list;
    return list;
}

// Writes bytes owner-only into a new file; false when it exists already or cannot be written.
bool write_private_file(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    if (done != bytes.size()) {
        QFile::remove(path);
        return false;
    }
    return true;
}

// A new page file named by the local time; a second page in the same millisecond gets a
// number after the stamp. Why never a name used before in this run, even of a page deleted
// since: a browser still reading the old page by its name would get the new one.
QString new_page_path(const QString& folder) {
    static QString last_stamp;
    static int last_number = 0;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    int n = stamp == last_stamp ? last_number + 1 : 0;
    const auto path_of = [&](int number) {
        return folder + u'/' + stamp + (number ? u'_' + QString::number(number) : QString()) +
               QStringLiteral(".htm");
    };
    while (QFileInfo::exists(path_of(n))) ++n;
    last_stamp = stamp;
    last_number = n;
    return path_of(n);
}

QString folder_locked() {
    QString folder = folder_override();
    if (folder.isEmpty()) {
        const QString runtime = instance_runtime_dir();
        if (runtime.isEmpty()) return {};
        folder = runtime + QStringLiteral("/open_html");
    }
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat st {};
    // Ours alone: a folder of another user or open to others is not written into.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    if ((st.st_mode & 077) != 0) ::chmod(name.constData(), 0700);
    return folder;
}

}  // namespace

void set_private_page_folder(const QString& folder) {
    std::lock_guard guard(g_lock);
    folder_override() = folder;
}

QString private_page_folder() {
    std::lock_guard guard(g_lock);
    return folder_locked();
}

QString write_private_page(const QByteArray& bytes) {
    std::lock_guard guard(g_lock);
    const QString folder = folder_locked();
    const QString path = folder.isEmpty() ? QString() : new_page_path(folder);
    if (path.isEmpty() || !write_private_file(path, bytes)) return {};
    pages().files.append(path);
    add_dadi_schedule(kDeleteOpenHtml, QStringLiteral("open html 삭제"), 10, {QStringLiteral("0")});
    return path;
}

QStringList private_page_list() {
    std::lock_guard guard(g_lock);
    return pages().files;
}

void delete_private_pages() {
    std::lock_guard guard(g_lock);
    QStringList& files = pages().files;
    for (auto it = files.crbegin(); it != files.crend(); ++it) QFile::remove(*it);
    files.clear();
}

namespace {

thread_local int t_secret_links = 0;  // live marked TSecretLinkScopes of this thread

}  // namespace

TSecretLinkScope::TSecretLinkScope(bool secret) : secret_(secret) {
    if (secret_) ++t_secret_links;
}

TSecretLinkScope::~TSecretLinkScope() {
    if (secret_) --t_secret_links;
}

bool url_needs_private_page(const QString& url) {
    const QString text = url.trimmed();
    const QString scheme = text.section(u':', 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return t_secret_links > 0 || text.contains(u'?') || text.contains(u'#') || text.contains(u'@');
}

QByteArray redirect_page_text(const QString& url) {
    // The encoded form is plain ASCII, so the page needs no character set of its own.
    const QUrl parsed(url.trimmed());
    const QByteArray target = parsed.isValid() ? parsed.toEncoded() : QByteArray();
    if (target.isEmpty()) return {};
    const QByteArray attr = QString::fromLatin1(target).toHtmlEscaped().toLatin1();
    return "<!doctype html>\r\n<html><head><meta name=\"referrer\" content=\"no-referrer\">"
           "<meta http-equiv=\"refresh\" content=\"0;url=" +
           attr + "\"></head><body></body></html>\r\n";
}

QString command_line_url(const QString& url) {
    if (!url_needs_private_page(url)) return url;
    const QByteArray text = redirect_page_text(url);
    const QString page = text.isEmpty() ? QString() : write_private_page(text);
    // The address itself is never logged: it is what this page keeps private.
    if (page.isEmpty())
        add_log(QStringLiteral("[command_line_url] the page could not be written; not opened"), 1);
    return page;
}
