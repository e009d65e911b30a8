// Opening links outside the client: in the default browser (the desktop opener), in a named
// browser, or through a hidden page on disk that submits a form by itself (for links sent
// with POST or to a chosen browser).
//
// This system has no browser the client can drive: the use-browser-window flag, window modes,
// titles, bars and positions of the openers all mean the default browser; get_explorer finds
// no window. A browser key names a program set for it (set_web_browser_program) or, when none
// is set, the usual program names looked up on the PATH; SAFARI, MARLO and IEX name none and
// open through the desktop.
//
// Hidden pages are written owner-only into a private folder of the user's runtime folder
// (they can hold passwords) and deleted at the next page, by the scheduled command 100033
// ten seconds later (delete_temp_files), and at exit (core/private_pages.h). The desktop
// opener and the browsers started here never get a web address that may carry a secret on
// their command line: such an address goes as a page of that kind.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// How programs and targets start; replaceable for tests. start gets the program and its
// arguments, open a file, folder or URL for the desktop opener; each answers whether it began.
struct TWebLauncher {
    std::function<bool(const QString& program, const QStringList& arguments)> start;
    std::function<bool(const QString& target)> open;
};
// Empty members restore the defaults (start_program and shell_open).
void set_web_launcher(TWebLauncher launcher);
// Through the launcher.
bool web_start(const QString& program, const QStringList& arguments);
bool web_open(const QString& target);
// Starts program with url as its one argument; a web address that may carry a secret goes as
// the path of an owner-only page that sends the browser on (core/private_pages.h), never on
// the command line. False when the page cannot be written or the program did not start.
bool web_start_url(const QString& program, const QString& url);

// The program of a browser key ("CHROME", "FIREFOX", ...; exact, upper case); an empty path
// clears it.
void set_web_browser_program(const QString& key, const QString& path);
// The program for a key: the set one when it exists, else the first of the key's usual names
// found on the PATH; empty when none (or for another key).
[[nodiscard]] QString get_browser_exe(const QString& key);
// The Chrome program the "WA=CHROME" links start (default "/opt/google/chrome/chrome").
void set_web_chrome_path(const QString& path);
[[nodiscard]] QString web_chrome_path();

// The folder of the hidden pages (created owner-only when missing); replaceable for tests
// (empty restores "<runtime folder>/open_html").
void set_hidden_page_folder(const QString& folder);
[[nodiscard]] QString hidden_page_folder();
// The pages written and not yet deleted.
[[nodiscard]] QStringList hidden_page_list();

struct TWeb_browser_information {
    QString Name, Path, Version;
};
// The default browser as the environment names it ($BROWSER), else the desktop opener.
[[nodiscard]] TWeb_browser_information get_default_browser();

// Finds no browser window here: the message stays empty (see the head comment).
void get_explorer(const QString& mode, const QString& url, QString& message, bool& found,
                  const QString& title, bool no_create);

void open_explorer_get(bool use_ie, const QString& mode, const QString& url, QString& message);
void open_explorer_window(bool use_ie, const QString& mode, const QString& url, QString& message,
                          const QString& browser_key, const QString& title, bool no_create,
                          int status_bar, int address_bar, int menu_bar, int resizable,
                          int tool_bar, int height, int width, int top, int left);
void open_explorer_post(bool use_ie, const QString& mode, const QString& url, QString& message);
void open_explorer_window_post(bool use_ie, const QString& mode, const QString& url,
                               QString& message, const QString& browser_key, const QString& title,
                               bool no_create, int status_bar, int address_bar, int menu_bar,
                               int resizable, int tool_bar, int height, int width, int top,
                               int left);
// The hidden page with the values as they stand in the URL, posted to the browser key.
void open_post_page(bool use_ie, const QString& url, QString& message, const QString& browser_key,
                    const QString& title);
// Opens the URL with the default browser; false, since no browser window is driven.
bool open_in_explorer_shell(bool use_ie, const QString& title, const QString& url);

// Writes the hidden page for url with method, opens it in the browser of the key (or through
// the desktop), and schedules its deletion; when the page cannot be written the URL itself is
// opened through the desktop opener (which keeps it off the command line as said above). The
// _raw form keeps the values URL-encoded. The use flag changes nothing.
void open_hidden_form_page(bool use_ie, const QString& url, const QString& method,
                           const QString& browser_key);
void open_hidden_form_page_raw(bool use_ie, const QString& url, const QString& method,
                               const QString& browser_key);
// Deletes every hidden page written so far, newest first.
void delete_temp_files();
// Nothing to bring forward on this system.
void focus_explorer_frame();
// The URL as an app window of a Chromium-family browser (EDGE, else CHROME) with its own
// profile in the web cache folder; nothing when none is found.
void open_edge_app_window(const QString& url, int width, int height);
