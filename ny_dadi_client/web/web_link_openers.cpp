// The link openers: the options of a link, the outside opener's choice among the launchers,
// the in-window opener with its recolouring and zoom, and the login call.
#include "web/web_link_openers.h"

#include <QFileInfo>
#include <exception>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/private_pages.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/internet_transfer.h"
#include "platform/ansi_codec.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/url_template.h"
#include "web/web_edit_commands.h"
#include "web/web_launchers.h"
#include "web/web_recolor.h"

namespace {

// Letter case is ignored but blanks are not: "true" counts, while " TRUE", "Y", "1" and an empty
// value are all false.
bool is_true(const QString& value) {
    return value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// Three states: 1 for shown, 0 for hidden and -1 for not given. The comparison is exact, so "y"
// reads as not given.
int bar_state(const QString& value) {
    if (value == u"Y") return 1;
    if (value == u"N") return 0;
    return -1;
}

// The whole value must be a number: "640" gives 640 and "0" stays 0, while an empty value or
// "640px" gives -1. A written "-1" therefore cannot be told from a missing one.
int number_or_unset(const QString& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : -1;
}

void notice(int text_number, const QString& argument = {}) {
    QString text = dictionary_text(text_number);
    // The argument fills the place marker of the dictionary text. Without an argument the text is
    // shown as it stands, place marker included.
    if (!argument.isEmpty()) text = text.arg(argument);
    display_hint(nullptr, text, dictionary_text(91739), 3000,
                 skin_image(QStringLiteral("help_error.png")));
}

// The outside opener with options; false when a CHECK, HANDY or HANDY_REFRESH step ended it.
bool open_with_options(const TWebOpenerOptions& o, bool use_ie, const QString& url,
                       QString& message) {
    // The steps run in a fixed order: check, handy, handy refresh, then the launch. Each of the
    // first three can end the call, so a link with both HANDY and a method never reaches a
    // browser.
    if (o.check) {
        bool found = false;
        // get_explorer clears the message and finds no window, so on this system the check does
        // not stop the link and the steps below go on.
        get_explorer(QStringLiteral("CHECK"), QString(), message, found, o.title, false);
        if (message == u"TRUE") {
            notice(99406, message);
            focus_explorer_frame();
            return false;
        }
    }
    // The finished URL is handed to the click-and-view receiver instead of a browser. Whether or
    // not it is taken, the link ends here; a refusal only adds a notice.
    if (o.handy) {
        if (!notify_click_and_view(url)) notice(99407);
        return false;
    }
    if (!o.handy_refresh.isEmpty()) {
        if (!notify_code(o.handy_refresh)) notice(99407);
        return false;
    }
    // The method is compared exactly, so any text other than upper-case "GET" takes the posting
    // branches below.
    if (o.method == u"GET") {
        if (o.wa.compare(QLatin1String("CHROME"), Qt::CaseInsensitive) == 0) {
            // WA=CHROME uses the Chrome path set on its own, not the program of the CHROME key.
            // When that file is missing or not executable, a hidden GET page goes to the browser
            // named in the options.
            const QString chrome = web_chrome_path();
            if (!chrome.isEmpty() && QFileInfo(chrome).isExecutable())
                web_start_url(chrome, url);
            else
                open_hidden_form_page(use_ie, url, QStringLiteral("GET"), o.browser);
        } else {
            open_explorer_window(use_ie, o.mode, url, message, o.browser, o.title, o.execute,
                                 o.status_bar, o.address_bar, o.menu_bar, o.resizable, o.tool_bar,
                                 o.height, o.width, o.top, o.left);
        }
    } else if (o.utf8) {
        // UTF8=TRUE selects the raw page, which keeps the values encoded as in the URL. The other
        // branch has them decoded before they are posted.
        open_post_page(use_ie, url, message, o.browser, o.title);
    } else {
        open_explorer_window_post(use_ie, o.mode, url, message, o.browser, o.title, o.execute,
                                  o.status_bar, o.address_bar, o.menu_bar, o.resizable, o.tool_bar,
                                  o.height, o.width, o.top, o.left);
    }
    return true;
}

}  // namespace

TWebOpenerOptions read_opener_options(const QString& options) {
    // Captures the option text by reference, which is fine because the lambda does not outlive
    // this call. Each option is a separate lookup, so the order of the keys in the text does not
    // matter here.
    auto value = [&options](const char* key) {
        return link_option_value(options, QString::fromLatin1(key));
    };
    TWebOpenerOptions o;
    o.method = value("UM").trimmed();
    // GET is the default here only. PL_run_in_explorer reads UM itself and posts when it is
    // missing.
    if (o.method.isEmpty()) o.method = QStringLiteral("GET");
    o.mode = value("WB");
    o.left = number_or_unset(value("LT"));
    o.top = number_or_unset(value("TP"));
    o.width = number_or_unset(value("WD"));
    o.height = number_or_unset(value("HG"));
    o.tool_bar = bar_state(value("IT"));
    o.resizable = bar_state(value("IR"));
    o.menu_bar = bar_state(value("IM"));
    o.address_bar = bar_state(value("IA"));
    o.status_bar = bar_state(value("IS"));
    o.browser = value("BROWSER");
    o.execute = is_true(value("EXECUTE"));
    o.use_ie = is_true(value("IE"));
    o.utf8 = is_true(value("UTF8"));
    o.title = utf8_or_text(value("TITLE"));
    o.check = is_true(value("CHECK"));
    o.handy = is_true(value("HANDY"));
    o.handy_refresh = value("HANDY_REFRESH");
    o.wa = value("WA");
    return o;
}

void PL_run_explorer(QWidget* /*owner*/, const QString& url_template, const QString& options,
                     const TNY_url_params_item& other, const QString& method,
                     const QString& alert_phone) {
    // "NO_URL" is a template that stands for no link. It is refused before the template is
    // expanded, so nothing is logged or opened for it.
    if (url_template.isEmpty() || url_template == u"NO_URL") return;
    bool use_ie = config()->Env_use_internet_explorer;
    bool secret = false;
    // make_link_url must run before the scope below is built, because it sets the secret flag the
    // scope takes. The scope then lasts to the end of the function and covers every opener called
    // from here.
    const QString url = make_link_url(url_template, options, other, alert_phone, &secret);
    // A link with a secret filled in reaches any opener only through an owner-only page.
    const TSecretLinkScope private_link(secret);
    add_log(QStringLiteral("[DEBUG] PL_run_explorer."), 0);
    add_log(QStringLiteral("[DEBUG] method : ") + method, 0);
    // Declared outside the try block so that the catch handler can still log whatever an opener
    // had written before it threw.
    QString message;
    try {
        if (!options.trimmed().isEmpty()) {
            const TWebOpenerOptions o = read_opener_options(options);
            add_log(QStringLiteral("[DEBUG] UM method : ") + o.method, 0);
            // The option can only switch the flag on: with the setting true, a link cannot turn it
            // off by leaving IE out.
            if (!use_ie) use_ie = o.use_ie;
            // A step that ended the link has already told the user what was needed, so the closing
            // test of the message is skipped as well.
            if (!open_with_options(o, use_ie, url, message)) return;
        } else if (method == u"SSO" || method == u"ZELT_SSO") {
            // Single sign-on links open through their own path.
        } else if (method == u"GET") {
            open_explorer_get(use_ie, QString(), url, message);
        } else {
            open_explorer_post(use_ie, QString(), url, message);
        }
    } catch (const std::exception& error) {
        add_log(QStringLiteral("Error (PL_run_explorer) : ") + message + QStringLiteral(" = ") +
                    QString::fromLocal8Bit(error.what()),
                1);
    }
    if (message != u"TRUE") add_log(QStringLiteral("[ERROR-PL_run_explorer] ") + message, 1);
}

TWebDocument PL_run_in_explorer(TOnNullWebContainer* browser, const TWebDocument& current,
                                const QString& url_template, const QString& options,
                                const TNY_url_params_item& other, const QString& alert_phone) {
    if (url_template.isEmpty()) return {};
    const QString url = make_link_url(url_template, options, other, alert_phone);
    add_log(QStringLiteral("[DEBUG] PL_run_in_explorer."), 0);
    // For a POST the URL is split at the question mark: "page?a=1&b=2" gives the target "page" and
    // the form "a=1&b=2". A GET navigates to the whole URL and uses neither part.
    const QString target = url.section(u'?', 0, 0);
    const QString form = url.section(u'?', 1, 1);
    // One byte per character, in the system code page.
    const QByteArray body = to_ansi(form);
    // A plain header line: the engine takes one name and value per header.
    const QString header = QStringLiteral("Content-Type: application/x-www-form-urlencoded");
    // The old document is cleared before the new navigation starts, so the caller should go on
    // with the returned document and not with the one it passed in.
    WEB_clear_document(current);
    TWebDocument document;
    if (link_option_value(options, QStringLiteral("UM")) == u"GET")
        document = WEB_navigate_document(browser, url);
    else
        document = WEB_navigate_post_document(browser, target, 0, QString(), body, header);
    if (!document) return document;
    // Asks for two things at once, whether the body has a bgcolor and what it says. It has to run
    // before the recolouring, which adds a bgcolor to a body without one and would hide that
    // difference.
    const std::optional<QVariant> bg = web_document_script(
        document,
        QStringLiteral("var b=document.body;if(!b)return null;"
                       "return [b.hasAttribute('bgcolor'),b.getAttribute('bgcolor')||''];"));
    // No answer from the script ends the work here: the document is returned as it is, with
    // neither recolouring nor zoom.
    if (!bg) return document;
    const QVariantList attr = bg->toList();
    // The shared colour changes only for a page that names its own background. Otherwise it keeps
    // its earlier value, and that value is compared with the skin colour below.
    if (attr.size() == 2 && attr[0].toBool())
        web_last_body_color = gfx_html_to_color(attr[1].toString());
    const auto settings = config();
    // Recolouring needs the web colour setting on, the HTML style setting off, and a background
    // that differs from the skin. Both colours are reduced to RGB first, so two forms of the same
    // colour count as equal.
    if (settings->Env_apply_web_color && !settings->Env_apply_style_html &&
        color_to_rgb(settings->Env_skin_color) != color_to_rgb(web_last_body_color)) {
        add_log(QStringLiteral("-------------WEB_run_in_explorer-WEB_set_font_HandleElements"), 0);
        WEB_set_font_HandleElements(document, settings->Env_skin_color, false);
    }
    WEB_set_zoom(document, settings->get_html_scale_factor());
    return document;
}

void call_login_url(const QString& url_template, const QString& options) {
    if (url_template.isEmpty()) return;
    // Expanded with empty options and default parameters. The option text serves only to find the
    // method below.
    const QString url = make_link_url(url_template, QString(), TNY_url_params_item{});
    QString method =
        find_key_value(options, QStringLiteral("UM"), QStringLiteral(","), QStringLiteral("="));
    if (method.isEmpty()) method = QStringLiteral("GET");
    QByteArray answer;
    // The answer body is received but not used; only the status inside the result text matters.
    const QString result = TOnInterNetDownLoad::DoHttpRequest(
        false, method, QStringLiteral("application/x-www-form-urlencoded"), {}, url, nullptr, {},
        &answer, QString(), {});
    const int code = get_http_result_code(result);
    if (code >= 300)
        add_log(QStringLiteral("[call_login_url - DoHttpRequest] http error = ") +
                    QString::number(code),
                0);
}
