// The web documents of the windows that show or edit message HTML (memo windows, message box,
// search, the main window's message views): writing a message page into a browser host,
// navigating it (also with POST), waiting for it, and reading its text, HTML, colours and
// local pictures back. A document is the page that one browser host shows; the routines
// reach it through the host's own script world, so they work with the page's scripts off.
//
// Every wait is bounded and keeps the event loop running: timers, input and other windows'
// handlers may run inside these calls, and the host may go away meanwhile (the document then
// reads as unassigned).
//
// Threads: main thread only.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "config/color_math.h"

class TOnNullWebContainer;

// The page of one browser host. Unassigned (nil) when it has no host or the host lost its
// view.
struct TWebDocument {
    QPointer<TOnNullWebContainer> host;

    [[nodiscard]] bool assigned() const;
    explicit operator bool() const { return assigned(); }
};

// The body colour of the last foreign page shown (clNone at start).
extern TColor web_last_body_color;

// How long a script of the document routines may take to answer.
inline constexpr int kWebScriptWait = 5000;

// Runs script in the host's own world over the document's page; nullopt for nil, no answer in
// time, or an error of the script.
std::optional<QVariant> web_document_script(const TWebDocument& document, const QString& script,
                                            int timeout_ms = kWebScriptWait);
// A text as a script literal.
[[nodiscard]] QString web_script_literal(const QString& text);

// An empty message page on the skin colour.
TWebDocument WEB_load_html(TOnNullWebContainer* browser, TColor background,
                           const QString& folder_name, int reserved = 0);
// Shows html: a fragment is wrapped into the message page (line ends as "<BR>"), a whole page
// is written as it is; a page whose body colour is not background is recoloured unless the
// style setting keeps pages as they come. Errors clear the document and are logged.
TWebDocument WEB_real_append_html(TOnNullWebContainer* browser, const TWebDocument& previous,
                                  const QString& html, TColor background,
                                  const QString& folder_name, int reserved,
                                  const QString& font_switch);
// Clears the previous document, rewrites the local pictures and shows the page with the page's
// scripts off and local files readable only below the data folder. An empty html shows the
// blank page. Nil without a browser or when the page did not load in time.
TWebDocument WEB_write_html(TOnNullWebContainer* browser, const TWebDocument& previous,
                            const QString& html, const QString& folder_name, int reserved = 0);
// An empty page (about:blank), waited for.
TWebDocument WEB_load_blank_document(TOnNullWebContainer* browser);
// Loads html into the host's view shrunk to 1 by 1 pixel (shown first when asked, then hidden
// again), on the window colour.
TWebDocument WEB_load_hidden_html(TOnNullWebContainer* browser, const QString& html,
                                  bool show_first);
// Navigates and waits; the document, or nil without a browser.
TWebDocument WEB_navigate_document(TOnNullWebContainer* browser, const QString& url);
// The same with POST of post_data; headers holds "Name: value" lines (CR and LF separate
// them). flags and target_frame are accepted and change nothing.
TWebDocument WEB_navigate_post_document(TOnNullWebContainer* browser, const QString& url, int flags,
                                        const QString& target_frame, const QByteArray& post_data,
                                        const QString& headers);
// Empties the page; nothing for nil.
void WEB_clear_document(const TWebDocument& document);
// Editing in place on or off; waits for the document afterwards.
void WEB_set_design_mode(const TWebDocument& document, bool on);

// Up to 5000 ms until the host's load has ended (or the host is gone).
void WEB_wait_for_competed_document(TOnNullWebContainer* browser);
// Up to 3000 ms until the document's ready state is "complete".
void WEB_wait_for_competed_document(const TWebDocument& document);
// Up to 100 ms until it is "loaded".
void WEB_wait_for_loaded_document(const TWebDocument& document);

// The page text after the title "no name" (not trimmed); empty for nil or without a body.
[[nodiscard]] QString WEB_get_document_text(const TWebDocument& document);
// The page's HEAD and BODY as stored: apostrophes as grave accents, trimmed. With
// set_link_targets every A without a target gets target "_blank" first.
[[nodiscard]] QString WEB_get_document_html(const TWebDocument& document, bool set_link_targets);
// The body's bgcolor as a colour (the window colour when it is no "#RRGGBB"); the skin colour
// without a body or bgcolor.
[[nodiscard]] TColor WEB_get_body_color(const TWebDocument& document);
// Recolours the page when colour differs from its body's bgcolor.
void WEB_adapt_to_color(const TWebDocument& document, TColor colour);
void WEB_scroll_top(const TWebDocument& document);
// The rectangle the content needs, its width kept below the work area of the screen at (x, y)
// minus margin minus 50, scaled; all zeros for nil.
[[nodiscard]] QRect WEB_get_document_rect(const TWebDocument& document, int x, int y, int margin);
// Adds the existing local files of the body background and of the pictures with file
// addresses to list; the list's count afterwards.
int WEB_get_local_files(const TWebDocument& document, QStringList& list);
// Points the document's IMG sources and BODY background at the local pictures.
void WEB_replace_image(const TWebDocument& document, const QString& folder_name);
