// The configured web pages and the hot clips.
#include "main_window/main_web_pages.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "dispatch/change_handlers.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "model/url_params_item.h"
#include "web/web_link_openers.h"

namespace {

// Becomes null by itself when the main window is destroyed, so an opening that comes late doesn't
// use a dead pointer.
QPointer<TFM_main> g_main;

void open_for_real(const QString& url, const QString& options, const QString& title, int kind,
                   bool browser) {
    // The browser gets the address alone; options, title and kind matter only for the program's
    // own window.
    if (browser) {
        PL_run_explorer(g_main, url, {}, TNY_url_params_item{}, QStringLiteral("GET"), {});
        return;
    }
    // Kind 9 opens a period page, any other kind, such as the usual 4, an ordinary web page.
    TFM_recv_msg* w = show_recv_msg_form_kind(g_main, url, {}, url, options, get_main_topmost(),
                                              kind == 9 ? umfk_period_web : umfk_web, {});
    if (!w) return;
    if (!title.isEmpty()) w->setWindowTitle(title);
    if (g_main) w->set_position_at_side(g_main, false, true);
}

TNY_web_page_opener& opener() {
    // One opener for the whole program, created at first use. set_web_page_opener replaces it in
    // place, so the next page already goes through the new one, and an empty function brings
    // open_for_real back.
    static TNY_web_page_opener o{open_for_real};
    return o;
}

QString option(const QString& options, const char* key) {
    return find_key_value(options, QLatin1String(key), QStringLiteral(","), QStringLiteral("="));
}

// Waits without blocking the window.
void wait_ms(int ms) {
    // Other events are handled while this loop runs, so code that calls it must expect program
    // state to change meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool is_web_page_address(const QString& url) {
    // An address without a scheme is refused too: a bare host name parses as a path and leaves the
    // host empty.
    const QUrl u(url.trimmed());
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

void set_web_page_opener(TNY_web_page_opener o) {
    opener() = o.open ? std::move(o) : TNY_web_page_opener{open_for_real};
}

bool& FC_hotclip_open() {
    static bool opened = false;
    return opened;
}

void PL_run_web(const QString& url, const QString& options) {
    // Configured pages are web pages: any other scheme would start a local program.
    if (!is_web_page_address(url)) {
        add_log(QStringLiteral("[PL_run_web] not a web address: refused"), 1);
        return;
    }
    if (option(options, "NY_WEB") != u"Y") {
        opener().open(url, options, {}, 4, true);
        return;
    }
    opener().open(url, options, get_multi_lang_name(option(options, "TITLE")), 4, false);
}

void PL_open_web_window(const QString& url, const QString& options, int kind) {
    if (!is_web_page_address(url)) {
        add_log(QStringLiteral("[PL_open_web_window] not a web address: refused"), 1);
        return;
    }
    opener().open(url, options, get_multi_lang_name(option(options, "TITLE")), kind, false);
}

bool PL_open_hot_clips_check() {
    QFile file(folder_tree().web_cache_dir + QStringLiteral("/nyx_hotclip.info"));
    // A missing or unreadable file means that no day was stored, so the clips may open.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QString until =
        rc4_decrypt_text(QString::fromLatin1(file.readAll()).trimmed(), config()->Env_temp_msg_key);
    // Compared as text, eight characters at most. The stored day itself already counts as reached,
    // and so does an empty text.
    return get_today_stamp(true) >= until.left(8);
}

void PL_open_hot_clips() {
    // A copy, because the wait below lets other code run that could change the configured list
    // during the loop.
    const QStringList clips = config()->FC_hot_clips;
    for (const QString& clip : clips) {
        if (config()->Env_hot_clip_one) FC_hotclip_open() = true;
        // Only the first bar separates: further bars stay part of the options.
        const QString url = utf8_or_text(clip.section(u'|', 0, 0)).trimmed();
        const QString options = utf8_or_text(clip.section(u'|', 1));
        if (url.isEmpty()) continue;
        if (!is_web_page_address(url)) {
            add_log(QStringLiteral("[PL_open_hot_clips] not a web address: refused"), 1);
            continue;
        }
        if (option(options, "NY_WEB") != u"Y") {
            opener().open(url, options, {}, 4, true);
        } else {
            const bool period = option(options, "USE_PERIOD") == u"Y";
            // The stored day is checked only for clips with USE_PERIOD=Y in an own window; browser
            // clips skip it.
            if (period && !PL_open_hot_clips_check()) continue;
            opener().open(url, options, get_multi_lang_name(option(options, "TITLE")),
                          period ? 9 : 4, false);
        }
        // Spaces the openings half a second apart. Skipped clips go on without waiting.
        wait_ms(500);
    }
}

void install_main_web_pages(TFM_main& window) {
    g_main = &window;
    if (TNY_change_handlers* handlers = ns_connection_parts().handlers) {
        handlers->calls.hotclip_open = [] { return FC_hotclip_open(); };
        handlers->calls.open_hot_clips = [] { PL_open_hot_clips(); };
    }
}
