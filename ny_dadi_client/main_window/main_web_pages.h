// The configured web pages of the main window: a page opened in the outside browser or in an
// internal web window, the hot clips opened after login, and the date file that keeps a
// periodic hot clip away until its day.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TNY_form;
class TFM_main;

// Whether a page address may be opened at all: only http and https.
[[nodiscard]] bool is_web_page_address(const QString& url);

// What opens a page; the real opener by default, tests replace it. kind 4 internal window,
// 9 the periodic one; browser true: the outside browser by GET.
struct TNY_web_page_opener {
    std::function<void(const QString& url, const QString& options, const QString& title, int kind,
                       bool browser)>
        open;
};
void set_web_page_opener(TNY_web_page_opener opener);

// "NY_WEB" other than "Y": the outside browser by GET; else an internal web window titled by
// "TITLE" in the UI language, beside the main window. Addresses other than http and https are
// refused (logged).
void PL_run_web(const QString& url, const QString& options);
// A page in an internal web window of a kind (4, or 6 for the other engine), titled by
// "TITLE"; addresses other than http and https are refused (logged).
void PL_open_web_window(const QString& url, const QString& options, int kind);
// Opens every hot clip in order, 500 ms apart (the event loop runs meanwhile). A clip with
// "USE_PERIOD=Y" opens only when PL_open_hot_clips_check allows it. With Env_hot_clip_one on,
// FC_hotclip_open is set.
void PL_open_hot_clips();
// Allowed when the date file is missing or today ("yyyymmdd", server time) is not before the
// date it holds.
[[nodiscard]] bool PL_open_hot_clips_check();
// Whether a hot clip was opened in this run (with Env_hot_clip_one).
[[nodiscard]] bool& FC_hotclip_open();

// Puts the hot clips into the change handlers' calls of the running client.
void install_main_web_pages(TFM_main& window);
