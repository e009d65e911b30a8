// The outside openers: the default and named browsers, the hidden form pages and their
// deletion, and the app window of a Chromium-family browser.
#include "web/web_launchers.h"

#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

#include "core/folders.h"
#include "core/log_thread.h"
#include "core/private_pages.h"
#include "core/shell_helpers.h"
#include "core/shell_process.h"
#include "platform/ansi_codec.h"
#include "web/web_html_pages.h"

namespace {

// The function-local static is created on first use and shared by the openers in this file.
// set_web_launcher replaces it as a whole, so a launcher with one empty member restores the
// default for that member alone.
TWebLauncher& launcher() {
    static TWebLauncher l;
    return l;
}

// A replaced launcher answers for itself. Otherwise start_program reports success as 0, which
// becomes true here; the process id it hands back is not kept, so nothing here can wait for the
// program or stop it.
bool start(const QString& program, const QStringList& arguments) {
    if (launcher().start) return launcher().start(program, arguments);
    int pid = 0;
    return start_program(program, arguments, &pid) == 0;
}

// A web address that may carry a secret goes to the opener as the page that leads to it.
bool open_target(const QString& target) {
    // Everything bound for the desktop opener is converted here first, and a replaced open
    // function sees the converted argument too. An empty result means there is nothing fit to pass
    // on, so the call fails before any opener runs.
    const QString argument = command_line_url(target);
    if (argument.isEmpty()) return false;
    if (launcher().open) return launcher().open(argument);
    return shell_open(argument);
}

// Programs set by key, which get_browser_exe looks at before the usual names. Keys are compared
// exactly, so "chrome" and "CHROME" are two entries.
QHash<QString, QString>& browser_programs() {
    static QHash<QString, QString> programs;
    return programs;
}

// Separate from the program of the "CHROME" key: set_web_browser_program does not change this
// path, and set_web_chrome_path does not change what get_browser_exe answers.
QString& chrome_path() {
    static QString path = QStringLiteral("/opt/google/chrome/chrome");
    return path;
}

// The order inside each list is the order of preference, since get_browser_exe returns the first
// name it finds. A key that is not in the table yields an empty list and so no program.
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

void hidden_form_page(const QString& url, const QString& method, const QString& browser_key,
                      bool decode) {
    // The pages before this one are read by now.
    delete_private_pages();
    // The page must be written after the deletion above, or it would be deleted before a browser
    // could read it. The decode flag goes to the page text and is the only difference between the
    // two public forms of this opener.
    const QString path = write_private_page(to_ansi(hidden_form_page_text(url, method, decode)));
    // Without a page the form cannot be submitted, so the bare URL is opened instead and the
    // method and the browser key no longer count.
    if (path.isEmpty()) {
        add_log(QStringLiteral("[open_hidden_form_page] the page could not be written"), 1);
        open_target(url);
        return;
    }
    // An empty key has no usual names, so unless a program was set for it the page goes to the
    // desktop opener. A program that is found gets the page's path as its only argument, never the
    // URL.
    const QString program = get_browser_exe(browser_key);
    if (!program.isEmpty())
        start(program, {path});
    else
        open_target(path);
}

// The message of an opener that was asked to use the browser window.
void opener_result(bool use_ie, bool opened, QString& message) {
    // Without the flag the message is left exactly as the caller passed it, not cleared.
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

// The conversion comes first, so when it gives nothing the program is not started at all.
bool web_start_url(const QString& program, const QString& url) {
    const QString argument = command_line_url(url);
    return !argument.isEmpty() && start(program, {argument});
}

void set_web_launcher(TWebLauncher l) {
    launcher() = std::move(l);
}

void set_web_browser_program(const QString& key, const QString& path) {
    // An empty path removes the entry rather than storing it, which brings the lookup of the usual
    // names back for that key.
    if (path.isEmpty())
        browser_programs().remove(key);
    else
        browser_programs().insert(key, path);
}

QString get_browser_exe(const QString& key) {
    const QString set = browser_programs().value(key);
    // A program that was set is final: if its file is not executable the answer is empty, and the
    // usual names are not tried.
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
    set_private_page_folder(folder);
}

QString hidden_page_folder() {
    return private_page_folder();
}

QStringList hidden_page_list() {
    return private_page_list();
}

TWeb_browser_information get_default_browser() {
    TWeb_browser_information info;
    // BROWSER may list several programs separated by colons and only the first counts:
    // "firefox:chromium" gives "firefox". An unset variable and a blank first entry both lead to
    // xdg-open.
    const QString env = qEnvironmentVariable("BROWSER").section(u':', 0, 0).trimmed();
    const QString program = env.isEmpty() ? QStringLiteral("xdg-open") : env;
    const QString found = QStandardPaths::findExecutable(program);
    // With firefox found as /usr/bin/firefox, Name is "firefox" and Path is "/usr/bin", the folder
    // without the file name. When the program is not found, Name still holds its file name, Path
    // is empty, and Version is not filled in either case.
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
    // The second attempt goes through a hidden page, but the message already holds the result of
    // the first one and is not updated.
    if (!opened) open_hidden_form_page(use_ie, url, QStringLiteral("GET"), QString());
}

void open_explorer_window(bool use_ie, const QString& /*mode*/, const QString& url,
                          QString& message, const QString& browser_key, const QString& /*title*/,
                          bool, int, int, int, int, int, int, int, int, int) {
    // Without the flag the hidden page is used at once, because that is the path that honours the
    // browser key. With the flag the desktop opener goes first and the key matters only if that
    // fails.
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
    // Uses the raw form, so the values are posted as they stand in the URL, where the other POST
    // openers ask for decoded ones.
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
    delete_private_pages();
}

void focus_explorer_frame() {}

void open_edge_app_window(const QString& url, int width, int height) {
    // EDGE is preferred and CHROME is the second choice. The desktop opener is no substitute here,
    // since the switches below need a Chromium-family program.
    QString program = get_browser_exe(QStringLiteral("EDGE"));
    if (program.isEmpty()) program = get_browser_exe(QStringLiteral("CHROME"));
    if (program.isEmpty()) return;
    QString cache = folder_tree().web_cache_dir;
    if (cache.isEmpty()) cache = get_home_db_dir(false) + QStringLiteral("cache/web");
    // The app window takes a URL: a page that carries the address goes as its file URL.
    const QString target = command_line_url(url);
    if (target.isEmpty()) return;
    // An unchanged target is the address itself. A changed one is the path of a local page, and
    // --app needs a URL, so the path is turned into file form.
    const QString app = target == url ? url : QUrl::fromLocalFile(target).toString();
    // The user data folder of its own keeps this window apart from the user's normal browser
    // profile. A width of 800 and a height of 600 give "--window-size=800,600".
    start(program, {QStringLiteral("--user-data-dir=") + cache,
                    QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                    QStringLiteral("--app=") + app});
}
