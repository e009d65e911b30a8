// The message page and the text side of the web documents: the page template that wraps a
// message into the user's font and colours, the blank page, the line ends of a fragment, the
// rewrite of local picture references, the text of an HTML string and the hidden form page.
// All of it works on the HTML text with a small tokenizer; no browser is involved.
//
// Message HTML is stored and sent with every apostrophe written as a grave accent; pages are
// shown with the apostrophes back (web_restore_apostrophes), and the document readers make the
// exchange the other way (web_store_apostrophes).
//
// Plain functions; the template reads the current settings. Any thread, except
// make_msg_html_template, which asks the application for its menu font (main thread).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "config/color_math.h"

// The marker title of the message pages: the text readers cut everything up to and
// including its first occurrence.
inline constexpr char kWebNoName[] = "no name";

// The message page: the template with the scale, font name, font size, content, text colour
// and background colour put in, in this order (so a content holding the two colour
// placeholders gets them replaced too). font_names and font_sizes are the items of the font
// combos (null when the caller has none). An empty colour_switch takes a text colour readable
// on the background; any other text the message font colour of the settings. A background of
// clNone is the window colour.
[[nodiscard]] QString make_msg_html_template(const QString& font_name, int size_index,
                                             TColor background, const QString& content,
                                             const QStringList* font_names,
                                             const QStringList* font_sizes,
                                             const QString& colour_switch);
// The hosts whose content a memo page may fetch (Env_msg_content_hosts): every other remote
// address stays unread, so that a sender learns nothing of who read a memo and when.
[[nodiscard]] QStringList web_memo_content_hosts();

// The page shown for no HTML at all: an empty white body.
[[nodiscard]] QString web_blank_page();

// True for a content fragment: the HTML holds neither "<body" nor "<html" (any case).
[[nodiscard]] bool web_is_fragment(const QString& html);
// A fragment's line ends as "<BR>": CR LF, else CR alone, else LF alone; a fragment that holds
// "<style" keeps its line ends.
[[nodiscard]] QString web_fragment_line_breaks(const QString& html);

// Grave accents back to apostrophes (before a page is shown) and the other way (as stored).
[[nodiscard]] QString web_restore_apostrophes(const QString& html);
[[nodiscard]] QString web_store_apostrophes(const QString& html);
// The text after the first "no name" (the whole text when there is none).
[[nodiscard]] QString web_text_after_title(const QString& text);

// The folder of the message pictures (image/msg in the data folder), without a trailing "/".
[[nodiscard]] QString web_message_image_folder();
// The file test of the picture rewrites; replaceable for tests (empty restores QFile::exists).
void set_web_file_exists(std::function<bool(const QString&)> exists);

// The source an IMG gets for src: a "@local_image@" source points at the data folder; a file
// URL is cleaned to a path and, with a folder name, the file of the same name in that folder
// of the message pictures is used when it exists; a plain existing path is kept. Empty when
// the source stays as it is.
[[nodiscard]] QString web_local_image_source(const QString& src, const QString& folder_name);
// The same for the BODY background: the plain path first, the folder's file second.
[[nodiscard]] QString web_local_background(const QString& background, const QString& folder_name);
// A file URL ("file:///..." or "file:\\\...") as the path it names ("%20" as a blank); other
// texts unchanged.
[[nodiscard]] QString web_file_url_to_path(const QString& src);

// The HTML with its IMG sources and BODY background pointed at the local pictures and every
// grave accent turned into an apostrophe: the text a message page is shown from.
[[nodiscard]] QString WEB_replace_html(const QString& html, const QString& folder_name,
                                       bool ignored = false);
// The text of an HTML string as a page shows it, cut after the title "no name" and trimmed.
// With drop_scheme every "file://", "http://" and "ftp://" is removed first.
[[nodiscard]] QString WEB_html_to_text(const QString& html, bool drop_scheme);

// The hidden form page that posts (or gets) url by itself: the action is the part before the
// first "?", one hidden input per "&"-separated parameter of the query. With decode the values
// are URL-decoded. Action, names and values are HTML-escaped: the page runs a script on load.
// Ends with CR LF.
[[nodiscard]] QString hidden_form_page_text(const QString& url, const QString& method, bool decode);
