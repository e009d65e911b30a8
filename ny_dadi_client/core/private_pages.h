// Owner-only pages that hand an address to a browser: the hidden form pages of the link openers
// and the pages that send the browser on to a web address.
//
// Why: whatever stands on a command line is readable by every local user of the PC
// (/proc/<pid>/cmdline) for as long as the program runs, and a web address with a query, a
// fragment or user info may carry a password or a login token; so does any address a caller
// filled a secret into (TSecretLinkScope), wherever in it. Such an address reaches the
// browser inside a page only its owner can read; the command line names the page.
//
// Pages are written 0600 into the folder "open_html" of the user's runtime folder (0700, ours
// alone) and deleted by delete_private_pages: the scheduled command 100033 ten seconds after a
// page, the next hidden form page, the start and the end of the program.
//
// Threads: any thread; one lock guards the list and the folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The folder of the pages; replaceable for tests (empty restores "<runtime folder>/open_html").
void set_private_page_folder(const QString& folder);
// The folder, made owner-only when missing; empty when it cannot be made or is not ours.
[[nodiscard]] QString private_page_folder();

// Writes bytes as a new page (named by the local time, ".htm") and schedules the deletion;
// the page's path, or empty when it cannot be written (nothing is left behind).
[[nodiscard]] QString write_private_page(const QByteArray& bytes);
// The pages written and not yet deleted, oldest first.
[[nodiscard]] QStringList private_page_list();
// Deletes every page written so far, newest first.
void delete_private_pages();

// True for an http or https address whose query, fragment or user info may carry a secret
// (judged on the text: "?", "#" or "@" anywhere in it), and for every http or https address
// while a TSecretLinkScope lives on the calling thread.
[[nodiscard]] bool url_needs_private_page(const QString& url);

// Marks what is opened on this thread while it lives as carrying a secret: the caller filled a
// password, a token or another secret into the address, and the address's text cannot tell
// (a template may put it anywhere, its path included). Scopes nest; an unmarked scope
// (secret false) changes nothing.
class TSecretLinkScope {
public:
    explicit TSecretLinkScope(bool secret = true);
    ~TSecretLinkScope();
    TSecretLinkScope(const TSecretLinkScope&) = delete;
    TSecretLinkScope& operator=(const TSecretLinkScope&) = delete;

private:
    bool secret_;
};
// The page that sends the browser on to url at once; url stands in it in its encoded form.
// Empty for a text that is no URL.
[[nodiscard]] QByteArray redirect_page_text(const QString& url);
// What a command line may hold for url: url itself, or, when url_needs_private_page, the path
// of a new redirect page; empty when that page cannot be written (then open nothing).
[[nodiscard]] QString command_line_url(const QString& url);
