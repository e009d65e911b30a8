// The outside openers: the default and named browsers, the hidden form pages and their
// deletion, and the app window of a Chromium-family browser.
#include "web/web_launchers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include "core/folders.h"
#include "core/log_thread.h"
#include "core/schedules.h"
#include "core/shell_helpers.h"
#include "core/shell_process.h"
#include "platform/ansi_codec.h"
#include "platform/hand_over_socket.h"
#include "web/web_html_pages.h"

namespace {

constexpr int kDeleteOpenHtml = 100033;  // DATA_VELMOR_DELETE_OPEN_HTML

TWebLauncher& launcher() {
    static TWebLauncher l;
    return l;
}

bool start(const QString& program, const QStringList& arguments) {
    if (launcher().start) return launcher().start(program, arguments);
    int pid = 0;
    return start_program(program, arguments, &pid) == 0;
}

bool open_target(const QString& target) {
    if (launcher().open) return launcher().open(target);
    return shell_open(target);
}

QHash<QString, QString>& browser_programs() {
    static QHash<QString, QString> programs;
    return programs;
}

QString& chrome_path() {
    static QString path = QStringLiteral("/opt/google/chrome/chrome");
    return path;
}

QString& page_folder_override() {
    static QString folder;
    return folder;
}

// The pages written so far; the holder deletes what is left when the program ends.
struct THiddenPages {
    QStringList files;
    ~THiddenPages() {
        for (auto it = files.crbegin(); it != files.crend(); ++it) QFile::remove(*it);
    }
};

THiddenPages& pages() {
    static THiddenPages list;
    return list;
}

const QHash<QString, QStringList>& usual_names() {
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("CHROME"),
         {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"),
          QStringLiteral("chromium"), QStringLiteral("chromium-browser")}},
        {QStringLiteral("FIREFOX"), {QStringLiteral("firefox"), QStringLiteral("firefox-esr")}},
        {QStringLiteral("OPERA"), {QStringLiteral("opera")}},
        {QStringLiteral("SEAMONKEY"), {QStringLiteral("seamonkey")}},
        {QStringLiteral("EDGE"),
         {QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-stable")}},
        {QStringLiteral("WHALE"), {QStringLiteral("naver-whale"), QStringLiteral("whale")}},
    };
    return names;
}

// Writes text owner-only into a new file; false when it exists already or cannot be written.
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
// number after the stamp.
QString new_page_path(const QString& folder) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QString path = folder + u'/' + stamp + QStringLiteral(".htm");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + u'/' + stamp + u'_' + QString::number(n) + QStringLiteral(".htm");
    return path;
}

void hidden_form_page(const QString& url, const QString& method, const QString& browser_key,
                      bool decode) {
    const QString folder = hidden_page_folder();
    const QString path = folder.isEmpty() ? QString() : new_page_path(folder);
    if (path.isEmpty() ||
        !write_private_file(path, to_ansi(hidden_form_page_text(url, method, decode)))) {
        add_log(QStringLiteral("[open_hidden_form_page] the page could not be written"), 1);
        open_target(url);
        return;
    }
    delete_temp_files();
    pages().files.append(path);
    const QString program = get_browser_exe(browser_key);
    if (!program.isEmpty())
        start(program, {path});
    else
        open_target(path);
    add_dadi_schedule(kDeleteOpenHtml, QStringLiteral("open html 삭제"), 10, {QStringLiteral("0")});
}

// The message of an opener that was asked to use the browser window.
void opener_result(bool use_ie, bool opened, QString& message) {
    if (!use_ie) return;
    message = opened ? QStringLiteral("TRUE")
                     : QStringLiteral(" => ") + QStringLiteral("the default browser did not start");
}

}  // namespace

bool web_start(const QString& program, const QStringList& arguments) {
    return start(program, arguments);
}

bool web_open(const QString& target) {
    return open_target(target);
}

void set_web_launcher(TWebLauncher l) {
    launcher() = std::move(l);
}

void set_web_browser_program(const QString& key, const QString& path) {
    if (path.isEmpty())
        browser_programs().remove(key);
    else
        browser_programs().insert(key, path);
}

QString get_browser_exe(const QString& key) {
    const QString set = browser_programs().value(key);
    if (!set.isEmpty()) return QFileInfo(set).isExecutable() ? set : QString();
    for (const QString& name : usual_names().value(key)) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

void set_web_chrome_path(const QString& path) {
    chrome_path() = path;
}

QString web_chrome_path() {
    return chrome_path();
}

void set_hidden_page_folder(const QString& folder) {
    page_folder_override() = folder;
}

QString hidden_page_folder() {
    QString folder = page_folder_override();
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

QStringList hidden_page_list() {
    return pages().files;
}

TWeb_browser_information get_default_browser() {
    TWeb_browser_information info;
    const QString env = qEnvironmentVariable("BROWSER").section(u':', 0, 0).trimmed();
    const QString program = env.isEmpty() ? QStringLiteral("xdg-open") : env;
    const QString found = QStandardPaths::findExecutable(program);
    const QFileInfo file(found.isEmpty() ? program : found);
    info.Name = file.fileName();
    info.Path = found.isEmpty() ? QString() : file.absolutePath();
    return info;
}

void get_explorer(const QString& /*mode*/, const QString& /*url*/, QString& message, bool& found,
                  const QString& /*title*/, bool /*no_create*/) {
    message.clear();
    found = false;
}

void open_explorer_get(bool use_ie, const QString& /*mode*/, const QString& url, QString& message) {
    const bool opened = open_target(url);
    opener_result(use_ie, opened, message);
    if (!opened) open_hidden_form_page(use_ie, url, QStringLiteral("GET"), QString());
}

void open_explorer_window(bool use_ie, const QString& /*mode*/, const QString& url,
                          QString& message, const QString& browser_key, const QString& /*title*/,
                          bool, int, int, int, int, int, int, int, int, int) {
    if (!use_ie) {
        open_hidden_form_page(use_ie, url, QStringLiteral("GET"), browser_key);
        return;
    }
    const bool opened = open_target(url);
    opener_result(use_ie, opened, message);
    if (!opened) open_hidden_form_page(use_ie, url, QStringLiteral("GET"), browser_key);
}

void open_explorer_post(bool use_ie, const QString& /*mode*/, const QString& url,
                        QString& message) {
    // No browser takes post data from the command line: the hidden page posts.
    open_hidden_form_page(use_ie, url, QStringLiteral("POST"), QString());
    opener_result(use_ie, true, message);
}

void open_explorer_window_post(bool use_ie, const QString& /*mode*/, const QString& url,
                               QString& message, const QString& browser_key,
                               const QString& /*title*/, bool, int, int, int, int, int, int, int,
                               int, int) {
    open_hidden_form_page(use_ie, url, QStringLiteral("POST"), browser_key);
    opener_result(use_ie, true, message);
}

void open_post_page(bool /*use_ie*/, const QString& url, QString& /*message*/,
                    const QString& browser_key, const QString& /*title*/) {
    open_hidden_form_page_raw(false, url, QStringLiteral("POST"), browser_key);
}

bool open_in_explorer_shell(bool /*use_ie*/, const QString& /*title*/, const QString& url) {
    open_target(url);
    return false;
}

void open_hidden_form_page(bool /*use_ie*/, const QString& url, const QString& method,
                           const QString& browser_key) {
    hidden_form_page(url, method, browser_key, true);
}

void open_hidden_form_page_raw(bool /*use_ie*/, const QString& url, const QString& method,
                               const QString& browser_key) {
    hidden_form_page(url, method, browser_key, false);
}

void delete_temp_files() {
    QStringList& files = pages().files;
    for (auto it = files.crbegin(); it != files.crend(); ++it) QFile::remove(*it);
    files.clear();
}

void focus_explorer_frame() {}

void open_edge_app_window(const QString& url, int width, int height) {
    QString program = get_browser_exe(QStringLiteral("EDGE"));
    if (program.isEmpty()) program = get_browser_exe(QStringLiteral("CHROME"));
    if (program.isEmpty()) return;
    QString cache = folder_tree().web_cache_dir;
    if (cache.isEmpty()) cache = get_home_db_dir(false) + QStringLiteral("cache/web");
    start(program, {QStringLiteral("--user-data-dir=") + cache,
                    QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                    QStringLiteral("--app=") + url});
}
