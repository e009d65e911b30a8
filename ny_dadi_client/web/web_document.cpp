// Writing, navigating, waiting for and reading the web documents of the browser hosts.
#include "web/web_document.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "browser/web_container.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "platform/event_wait.h"
#include "web/web_html_pages.h"
#include "web/web_recolor.h"

TColor web_last_body_color = clNone;

bool TWebDocument::assigned() const {
    return host && host->WebBrowser();
}

QString web_script_literal(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[...]" without its brackets: one string literal.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

std::optional<QVariant> web_document_script(const TWebDocument& document, const QString& script,
                                            int timeout_ms) {
    if (!document) return std::nullopt;
    // Errors of the script come back as no answer.
    const QString guarded = QStringLiteral("(function(){try{return (function(){") + script +
                            QStringLiteral("})();}catch(e){return null;}})()");
    std::optional<QVariant> value = document.host->RunAppScript(guarded, timeout_ms);
    if (value && !value->isValid()) return std::nullopt;
    return value;
}

namespace {

QString data_root() {
    QString root = get_home_db_dir(false);
    if (!root.endsWith(u'/')) root += u'/';
    return root;
}

QString script_text(const TWebDocument& document, const QString& script) {
    return web_document_script(document, script).value_or(QVariant()).toString();
}

bool same_colour(TColor a, TColor b) {
    return color_to_rgb(a) == color_to_rgb(b);
}

// The body's bgcolor attribute: nullopt without a body, an empty text when it has none.
std::optional<QString> body_bgcolor(const TWebDocument& document) {
    const std::optional<QVariant> v =
        web_document_script(document, QStringLiteral("var b=document.body;if(!b)return null;"
                                                     "return [b.getAttribute('bgcolor')||''];"));
    if (!v || v->toList().isEmpty()) return std::nullopt;
    return v->toList().first().toString();
}

void recolour_when_differs(const TWebDocument& document, TColor background, bool store_colour) {
    if (background == clNone) return;
    const std::optional<QString> bg = body_bgcolor(document);
    if (!bg) return;
    add_log(QStringLiteral("[WEB_append_html] bgcolor=") + *bg, 0);
    if (config()->Env_apply_style_html) return;
    const TColor page = gfx_html_to_color(*bg);
    if (same_colour(background, page)) return;
    if (store_colour) web_last_body_color = page;
    WEB_set_font_HandleElements(document, background, false);
}

QList<QPair<QByteArray, QByteArray>> header_pairs(const QString& headers) {
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QString& line :
         headers.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) continue;
        out.append({line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8()});
    }
    return out;
}

TWebDocument finish_navigation(TOnNullWebContainer* browser) {
    WEB_wait_for_competed_document(browser);
    TWebDocument document{browser};
    return document ? document : TWebDocument{};
}

}  // namespace

TWebDocument WEB_load_html(TOnNullWebContainer* browser, TColor background,
                           const QString& folder_name, int reserved) {
    const auto settings = config();
    const QString page =
        make_msg_html_template(settings->Env_msg_font_name, settings->Env_msg_font_size,
                               settings->Env_skin_color, QString(), nullptr, nullptr, QString());
    return WEB_real_append_html(browser, TWebDocument{}, page, background, folder_name, reserved,
                                QString());
}

TWebDocument WEB_real_append_html(TOnNullWebContainer* browser, const TWebDocument& previous,
                                  const QString& html, TColor background,
                                  const QString& folder_name, int reserved,
                                  const QString& font_switch) {
    if (!browser) return {};
    // No message text in the trace: it may be private.
    add_log(QString(31, u'-'), 0);
    TWebDocument document;
    if (web_is_fragment(html)) {
        const auto settings = config();
        const QString font = !font_switch.isEmpty() && settings->Env_use_link_font
                                 ? settings->Env_alert_font_name
                                 : QString();
        const QString page = make_msg_html_template(
            font, 0, background, web_fragment_line_breaks(html), nullptr, nullptr, QString());
        document = WEB_write_html(browser, TWebDocument{}, page, folder_name, reserved);
        if (!document) {
            add_log(QStringLiteral("[WEB_append_html] the page did not load"), 1);
            return {};
        }
        recolour_when_differs(document, background, false);
    } else {
        document = WEB_write_html(browser, previous, html, folder_name, reserved);
        if (!document || !body_bgcolor(document)) {
            if (!document) add_log(QStringLiteral("[WEB_append_html] the page did not load"), 1);
            return document;
        }
        recolour_when_differs(document, background, true);
    }
    WEB_scroll_top(document);
    return document;
}

TWebDocument WEB_write_html(TOnNullWebContainer* browser, const TWebDocument& previous,
                            const QString& html, const QString& folder_name, int /*reserved*/) {
    if (!browser) return {};
    const QString page = html.isEmpty() ? web_blank_page() : html;
    WEB_clear_document(previous);
    const QString rewritten = WEB_replace_html(page, folder_name);
    // Message HTML comes from other people: its scripts never run, and it sees no local file
    // but the pictures of the data folder.
    browser->SetPageScripts(false);
    const QString root = data_root();
    if (browser->FileRoot() != root) browser->SetFileRoot(root);
    browser->LoadHtml(rewritten, QUrl::fromLocalFile(root));
    TWebDocument document = finish_navigation(browser);
    if (!document || browser->Loading()) return {};
    web_document_script(document, QStringLiteral("if(document.body)"
                                                 "document.body.setAttribute('scroll','auto');"
                                                 "return true;"));
    return document;
}

TWebDocument WEB_load_blank_document(TOnNullWebContainer* browser) {
    if (!browser) return {};
    browser->Navigate(QUrl(QStringLiteral("about:blank")));
    TWebDocument document = finish_navigation(browser);
    if (document)
        web_document_script(document, QStringLiteral("if(document.body)"
                                                     "document.body.setAttribute('scroll','auto');"
                                                     "return true;"));
    return document;
}

TWebDocument WEB_load_hidden_html(TOnNullWebContainer* browser, const QString& html,
                                  bool show_first) {
    QWidget* view = browser ? browser->ViewWidget() : nullptr;
    if (!view) return {};
    if (show_first) view->show();
    view->resize(1, 1);
    if (show_first) view->hide();
    return WEB_real_append_html(browser, TWebDocument{}, html, clWindow, QString(), 0, QString());
}

TWebDocument WEB_navigate_document(TOnNullWebContainer* browser, const QString& url) {
    if (!browser) return {};
    browser->Navigate(QUrl(url));
    return finish_navigation(browser);
}

TWebDocument WEB_navigate_post_document(TOnNullWebContainer* browser, const QString& url,
                                        int /*flags*/, const QString& /*target_frame*/,
                                        const QByteArray& post_data, const QString& headers) {
    if (!browser) return {};
    browser->NavigatePost(QUrl(url), post_data, header_pairs(headers));
    return finish_navigation(browser);
}

void WEB_clear_document(const TWebDocument& document) {
    web_document_script(document, QStringLiteral("document.open();document.close();return true;"),
                        1000);
}

void WEB_set_design_mode(const TWebDocument& document, bool on) {
    if (!document) return;
    const QString mode = script_text(document, QStringLiteral("return document.designMode;"));
    const bool change = !on || mode.toLower() == u"off" || mode.toLower() == u"inherit";
    if (!change) return;
    web_document_script(document, QStringLiteral("document.designMode=%1;return true;")
                                      .arg(on ? QStringLiteral("'on'") : QStringLiteral("'off'")));
    WEB_wait_for_competed_document(document);
}

void WEB_wait_for_competed_document(TOnNullWebContainer* browser) {
    if (!browser) return;
    QPointer<TOnNullWebContainer> host = browser;
    delay_until(5000, {}, [&](const QString&) { return !host || !host->Loading(); });
}

namespace {

void wait_ready_state(const TWebDocument& document, const QString& state, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (document) {
        const int left = limit_ms - int(clock.elapsed());
        const QString now =
            document.host->Loading()
                ? QString()
                : script_text(document, QStringLiteral("return document.readyState;")).toLower();
        if (now == state) return;
        process_pending_messages();
        if (left <= 0) return;
        delay(qMin(left, 10));
    }
}

}  // namespace

void WEB_wait_for_competed_document(const TWebDocument& document) {
    wait_ready_state(document, QStringLiteral("complete"), 3000);
}

void WEB_wait_for_loaded_document(const TWebDocument& document) {
    wait_ready_state(document, QStringLiteral("loaded"), 100);
}

QString WEB_get_document_text(const TWebDocument& document) {
    // The title counts as page text, as the readers expect to cut it off.
    const QString text =
        script_text(document, QStringLiteral("if(!document.body)return '';"
                                             "var t=document.title?document.title+'\\n':'';"
                                             "return t+document.documentElement.innerText;"));
    return web_text_after_title(text);
}

QString WEB_get_document_html(const TWebDocument& document, bool set_link_targets) {
    QString script = QStringLiteral("if(!document.body)return '';");
    if (set_link_targets)
        script += QStringLiteral(
            "var a=document.getElementsByTagName('A');for(var i=0;i<a.length;i++){"
            "if(a[i].tagName==='A'&&!a[i].getAttribute('target'))"
            "a[i].setAttribute('Target','_blank');}");
    script += QStringLiteral("return document.documentElement.innerHTML;");
    return web_store_apostrophes(script_text(document, script)).trimmed();
}

TColor WEB_get_body_color(const TWebDocument& document) {
    const std::optional<QVariant> v = web_document_script(
        document, QStringLiteral("var b=document.body;if(!b||!b.hasAttribute('bgcolor'))"
                                 "return '';return [b.getAttribute('bgcolor')];"));
    if (v && v->typeId() == QMetaType::QVariantList && !v->toList().isEmpty())
        return gfx_html_to_color(v->toList().first().toString());
    return config()->Env_skin_color;
}

void WEB_adapt_to_color(const TWebDocument& document, TColor colour) {
    const std::optional<QString> bg = body_bgcolor(document);
    if (!bg) return;
    if (!same_colour(colour, gfx_html_to_color(*bg)))
        WEB_set_font_HandleElements(document, colour, false);
}

void WEB_scroll_top(const TWebDocument& document) {
    web_document_script(document, QStringLiteral("window.scrollTo(0,0);return true;"));
}

QRect WEB_get_document_rect(const TWebDocument& document, int x, int y, int margin) {
    const std::optional<QVariant> v = web_document_script(
        document,
        QStringLiteral("var b=document.body;if(!b)return null;"
                       "return [b.scrollLeft,b.scrollTop,b.scrollWidth,b.scrollHeight];"));
    const QVariantList sizes = v.value_or(QVariant()).toList();
    if (sizes.size() != 4 || (sizes[2].toInt() == 0 && sizes[3].toInt() == 0)) return {};
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    int width = sizes[2].toInt();
    if (screen) width = qMin(width, screen->availableGeometry().width() - margin - 50);
    const auto settings = config();
    const int left = sizes[0].toInt(), top = sizes[1].toInt();
    return QRect(QPoint(left, top), QPoint(left + settings->get_scale_factor(width + 20),
                                           top + settings->get_scale_factor(sizes[3].toInt())) -
                                        QPoint(1, 1));
}

namespace {

struct TPictureRefs {
    bool body = false;
    QString background;
    QStringList sources;
};

TPictureRefs picture_refs(const TWebDocument& document) {
    TPictureRefs refs;
    const std::optional<QVariant> v = web_document_script(
        document,
        QStringLiteral("var b=document.body;var s=[];var im=document.images;"
                       "for(var i=0;i<im.length;i++)s.push(im[i].getAttribute('src')||'');"
                       "return {body:!!b,bg:b?(b.getAttribute('background')||''):'',src:s};"));
    if (!v) return refs;
    const QVariantMap map = v->toMap();
    refs.body = map.value(QStringLiteral("body")).toBool();
    refs.background = map.value(QStringLiteral("bg")).toString();
    refs.sources = map.value(QStringLiteral("src")).toStringList();
    return refs;
}

}  // namespace

int WEB_get_local_files(const TWebDocument& document, QStringList& list) {
    const TPictureRefs refs = picture_refs(document);
    if (!refs.background.isEmpty() && QFileInfo(refs.background).isFile())
        list.append(refs.background);
    for (const QString& src : refs.sources) {
        if (!src.contains(QStringLiteral("file:///")) &&
            !src.contains(QStringLiteral("file:\\\\\\")))
            continue;
        const QString path = web_file_url_to_path(src);
        if (QFileInfo(path).isFile()) list.append(path);
    }
    return int(list.size());
}

void WEB_replace_image(const TWebDocument& document, const QString& folder_name) {
    const TPictureRefs refs = picture_refs(document);
    QJsonArray sources;
    for (const QString& src : refs.sources) {
        const QString replaced = web_local_image_source(src, folder_name);
        sources.append(replaced.isEmpty() ? QJsonValue() : QJsonValue(replaced));
    }
    const QString background =
        refs.body ? web_local_background(refs.background, folder_name) : QString();
    QJsonObject changes{{QStringLiteral("src"), sources}, {QStringLiteral("bg"), background}};
    web_document_script(
        document,
        QStringLiteral("var c=%1;var im=document.images;"
                       "for(var i=0;i<im.length&&i<c.src.length;i++)"
                       "if(c.src[i]!==null)im[i].setAttribute('src',c.src[i]);"
                       "if(c.bg&&document.body)document.body.setAttribute('background',c.bg);"
                       "return true;")
            .arg(QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))));
}
