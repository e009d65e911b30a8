// The message page template, fragment line ends, the local picture rewrite over a small HTML
// tokenizer, the text of an HTML string and the hidden form page.
#include "web/web_html_pages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMutex>
#include <vector>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/path_names.h"

namespace {

const char* const kTemplateLines[] = {
    "<HTML>",
    "<HEAD>",
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />",
    "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=@SCALE@, "
    "maximum-scale=@SCALE@, minimum-scale=@SCALE@, user-scalable=no, "
    "target-densitydpi=medium-dpi\" />",
    "  <meta name=\"format-detection\" content=\"telephone=no\" />",
    "  <STYLE TYPE=\"text/css\">",
    "    P {margin:3px;}",
    "    IMG {border: 0;}",
    "    BODY {margin:0.3em; font-family:@DEFAULT_FONTNAME@; "
    "font-size:<%DEFAULT_FONT_SIZE%>; color:<%DEFAULT_FONT_COLOR%>; "
    "background-position:right bottom;}",
    "    TABLE {margin:0.3em; font-family:@DEFAULT_FONTNAME@; "
    "font-size:<%DEFAULT_FONT_SIZE%>; color:#000000;}",
    "  </STYLE>",
    "  <TITLE>no name</TITLE>",
    "</HEAD>",
    "<BODY background=\"@backgound_image@\" bgcolor=\"@BGCOLOR@\" "
    "style=\"BACKGROUND-REPEAT: no-repeat;\"> ",
    "<%DEFAULT_BODY%></BODY>",
    "</HTML>",
};

const char* const kBlankLines[] = {
    "<HTML>",
    "<HEAD>",
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />",
    "  <TITLE>no name</TITLE>",
    "</HEAD>",
    "<BODY bgcolor=\"#ffffff\">",
    "</BODY>",
    "</HTML>",
};

template <std::size_t N>
QString join_lines(const char* const (&lines)[N]) {
    QStringList out;
    for (const char* line : lines) out << QString::fromUtf8(line);
    return out.join(QStringLiteral("\r\n"));
}

QString menu_font_name() {
    if (!qApp) return QString();
    return QApplication::font("QMenu").family();
}

QMutex g_exists_lock;
std::function<bool(const QString&)> g_exists;

bool file_exists(const QString& path) {
    if (path.isEmpty()) return false;
    std::function<bool(const QString&)> exists;
    {
        QMutexLocker lock(&g_exists_lock);
        exists = g_exists;
    }
    return exists ? exists(path) : QFileInfo(path).isFile();
}

// ---- the tokenizer -------------------------------------------------------------------------

struct THtmlAttr {
    QString name;                  // lower case
    QString value;                 // entities decoded
    qsizetype begin = 0, end = 0;  // the whole attribute in the text
};

// One markup item: a start or end tag (name in lower case), or a comment / declaration (empty
// name). begin and end span it in the text.
struct THtmlTag {
    QString name;
    bool closing = false;
    std::vector<THtmlAttr> attrs;
    qsizetype begin = 0, end = 0;

    [[nodiscard]] const THtmlAttr* attr(const QString& n) const {
        for (const THtmlAttr& a : attrs)
            if (a.name == n) return &a;
        return nullptr;
    }
};

bool is_space(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

QString decode_entities(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype semi = c == u'&' ? text.indexOf(u';', i + 1) : -1;
        if (semi < 0 || semi - i > 10) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString value;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                value = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            const QString lower = name.toLower();
            if (lower == u"amp")
                value = QStringLiteral("&");
            else if (lower == u"lt")
                value = QStringLiteral("<");
            else if (lower == u"gt")
                value = QStringLiteral(">");
            else if (lower == u"quot")
                value = QStringLiteral("\"");
            else if (lower == u"apos")
                value = QStringLiteral("'");
            else if (lower == u"nbsp")
                value = QString(QChar(0xA0));
        }
        if (value.isEmpty()) {
            out += c;
            continue;
        }
        out += value;
        i = semi;
    }
    return out;
}

QString escape_attr(const QString& text) {
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

// Reads the item that starts at text[i] == '<'; false when it is no markup (a lone "<").
bool read_tag(const QString& text, qsizetype i, THtmlTag& tag) {
    const qsizetype n = text.size();
    tag = THtmlTag();
    tag.begin = i;
    if (text.mid(i, 4) == u"<!--") {
        const qsizetype close = text.indexOf(QStringLiteral("-->"), i + 4);
        tag.end = close < 0 ? n : close + 3;
        return true;
    }
    qsizetype p = i + 1;
    if (p < n && (text[p] == u'!' || text[p] == u'?')) {
        const qsizetype close = text.indexOf(u'>', p);
        tag.end = close < 0 ? n : close + 1;
        return true;
    }
    if (p < n && text[p] == u'/') {
        tag.closing = true;
        ++p;
    }
    if (p >= n || !text[p].isLetter()) return false;
    const qsizetype name_begin = p;
    while (p < n && !is_space(text[p]) && text[p] != u'>' && text[p] != u'/') ++p;
    tag.name = text.mid(name_begin, p - name_begin).toLower();
    while (p < n) {
        while (p < n && (is_space(text[p]) || text[p] == u'/')) ++p;
        if (p >= n) break;
        if (text[p] == u'>') {
            ++p;
            break;
        }
        THtmlAttr attr;
        attr.begin = p;
        const qsizetype an = p;
        while (p < n && !is_space(text[p]) && text[p] != u'>' && text[p] != u'=' &&
               !(text[p] == u'/' && p + 1 < n && text[p + 1] == u'>'))
            ++p;
        if (p == an) ++p;  // a stray character
        attr.name = text.mid(an, p - an).toLower();
        qsizetype q = p;
        while (q < n && is_space(text[q])) ++q;
        if (q < n && text[q] == u'=') {
            ++q;
            while (q < n && is_space(text[q])) ++q;
            if (q < n && (text[q] == u'"' || text[q] == u'\'')) {
                const QChar quote = text[q];
                const qsizetype close = text.indexOf(quote, q + 1);
                const qsizetype stop = close < 0 ? n : close;
                attr.value = decode_entities(text.mid(q + 1, stop - q - 1));
                p = close < 0 ? n : close + 1;
            } else {
                const qsizetype vb = q;
                while (q < n && !is_space(text[q]) && text[q] != u'>') ++q;
                attr.value = decode_entities(text.mid(vb, q - vb));
                p = q;
            }
        }
        attr.end = p;
        if (!tag.closing) tag.attrs.push_back(attr);
    }
    tag.end = p;
    return true;
}

// Calls visit for every text run and every tag in order; the contents of SCRIPT and STYLE
// come as one text run with raw set.
void scan_html(const QString& text,
               const std::function<void(const QString& run, bool raw)>& on_text,
               const std::function<void(const THtmlTag&)>& on_tag) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf(u'<', i);
        THtmlTag tag;
        qsizetype at = lt;
        while (at >= 0 && !read_tag(text, at, tag)) at = text.indexOf(u'<', at + 1);
        if (at < 0) {
            if (on_text) on_text(text.mid(i), false);
            return;
        }
        if (at > i && on_text) on_text(text.mid(i, at - i), false);
        if (on_tag) on_tag(tag);
        i = tag.end;
        if (!tag.closing && (tag.name == u"script" || tag.name == u"style")) {
            const qsizetype close =
                text.indexOf(QStringLiteral("</") + tag.name, i, Qt::CaseInsensitive);
            const qsizetype stop = close < 0 ? n : close;
            if (on_text) on_text(text.mid(i, stop - i), true);
            i = stop;
        }
    }
}

bool is_block(const QString& name) {
    static const QStringList blocks = {
        QStringLiteral("p"),         QStringLiteral("div"),   QStringLiteral("tr"),
        QStringLiteral("li"),        QStringLiteral("table"), QStringLiteral("title"),
        QStringLiteral("h1"),        QStringLiteral("h2"),    QStringLiteral("h3"),
        QStringLiteral("h4"),        QStringLiteral("h5"),    QStringLiteral("h6"),
        QStringLiteral("ul"),        QStringLiteral("ol"),    QStringLiteral("pre"),
        QStringLiteral("blockquote")};
    return blocks.contains(name);
}

}  // namespace

QString make_msg_html_template(const QString& font_name, int size_index, TColor background,
                               const QString& content, const QStringList* font_names,
                               const QStringList* font_sizes, const QString& colour_switch) {
    const auto settings = config();
    QString page = join_lines(kTemplateLines);
    QString name = font_name;
    if (font_names ? !font_names->contains(name) : name.isEmpty()) name = menu_font_name();
    const QString size = font_sizes && size_index >= 0 && size_index < font_sizes->size()
                             ? font_sizes->at(size_index)
                             : QStringLiteral("12pt");
    const TColor back = background == clNone ? clWindow : background;
    const TColor text = colour_switch.isEmpty() ? gfx_contrast_color(back, clWindowText)
                                                : text_to_color(settings->Env_msg_font_color);
    page.replace(QStringLiteral("@SCALE@"), QString::number(double(settings->Env_scalefactor)));
    page.replace(QStringLiteral("@DEFAULT_FONTNAME@"), name);
    page.replace(QStringLiteral("<%DEFAULT_FONT_SIZE%>"), size);
    page.replace(QStringLiteral("<%DEFAULT_BODY%>"), content);
    page.replace(QStringLiteral("<%DEFAULT_FONT_COLOR%>"),
                 gfx_color_to_html(text == clNone ? clWindowText : text));
    page.replace(QStringLiteral("@BGCOLOR@"), gfx_color_to_html(back));
    return page;
}

QStringList web_memo_content_hosts() {
    QStringList hosts;
    for (const QString& h : config()->Env_msg_content_hosts.split(u',', Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty()) hosts << h.trimmed().toLower();
    return hosts;
}

QString web_blank_page() {
    return join_lines(kBlankLines);
}

bool web_is_fragment(const QString& html) {
    return !html.contains(QStringLiteral("<body"), Qt::CaseInsensitive) &&
           !html.contains(QStringLiteral("<html"), Qt::CaseInsensitive);
}

QString web_fragment_line_breaks(const QString& html) {
    if (html.contains(QStringLiteral("<style"), Qt::CaseInsensitive)) return html;
    const QString br = QStringLiteral("<BR>");
    QString out = QString(html).replace(QStringLiteral("\r\n"), br);
    if (out.trimmed() != html.trimmed()) return out;
    out = QString(html).replace(u'\r', br);
    if (out == html) out = QString(html).replace(u'\n', br);
    return out;
}

QString web_restore_apostrophes(const QString& html) {
    return QString(html).replace(u'`', u'\'');
}

QString web_store_apostrophes(const QString& html) {
    return QString(html).replace(u'\'', u'`');
}

QString web_text_after_title(const QString& text) {
    const QString marker = QString::fromLatin1(kWebNoName);
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

QString web_message_image_folder() {
    QString folder = folder_tree().image_msg_dir;
    if (folder.isEmpty()) folder = get_home_db_dir(false) + QStringLiteral("image/msg");
    while (folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

void set_web_file_exists(std::function<bool(const QString&)> exists) {
    QMutexLocker lock(&g_exists_lock);
    g_exists = std::move(exists);
}

QString web_file_url_to_path(const QString& src) {
    if (!src.contains(QStringLiteral("file:///")) && !src.contains(QStringLiteral("file:\\\\\\")))
        return src;
    // The path keeps its leading "/" here: on this system a file URL's path is the path.
    QString path = src;
    path.replace(QStringLiteral("file://"), QString());
    path.replace(QStringLiteral("file:\\\\"), QString());
    path.replace(u'\\', u'/');
    path.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return path;
}

namespace {

// The file of the same name in the folder's message pictures, when the folder is a plain name
// and that file exists.
QString folder_candidate(const QString& path, const QString& folder_name) {
    if (path.isEmpty() || folder_name.isEmpty() || !is_safe_path_name(folder_name)) return {};
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || !is_safe_path_name(name)) return {};
    const QString candidate = web_message_image_folder() + u'/' + folder_name + u'/' + name;
    return file_exists(candidate) ? candidate : QString();
}

}  // namespace

QString web_local_image_source(const QString& src, const QString& folder_name) {
    const QString marker = QStringLiteral("@local_image@");
    if (src.contains(marker)) {
        QString root = get_home_db_dir(false);
        if (!root.endsWith(u'/')) root += u'/';
        QString out = src;
        out.remove(QStringLiteral("about:"));
        out.remove(QStringLiteral("blank"));
        out.replace(marker, root);
        return out;
    }
    const QString path = web_file_url_to_path(src);
    if (!path.isEmpty() && !folder_name.isEmpty()) return folder_candidate(path, folder_name);
    return path != src && file_exists(path) ? path : QString();
}

QString web_local_background(const QString& background, const QString& folder_name) {
    const QString path = web_file_url_to_path(background);
    if (file_exists(path)) return path != background ? path : QString();
    return folder_candidate(path, folder_name);
}

QString WEB_replace_html(const QString& html, const QString& folder_name, bool /*ignored*/) {
    struct TEdit {
        qsizetype begin, end;
        QString text;
    };
    std::vector<TEdit> edits;
    scan_html(html, {}, [&](const THtmlTag& tag) {
        if (tag.closing) return;
        const bool img = tag.name == u"img";
        const bool body = tag.name == u"body";
        if (!img && !body) return;
        const QString key = img ? QStringLiteral("src") : QStringLiteral("background");
        const THtmlAttr* attr = tag.attr(key);
        if (!attr) return;
        const QString replaced = img ? web_local_image_source(attr->value, folder_name)
                                     : web_local_background(attr->value, folder_name);
        if (replaced.isEmpty()) return;
        edits.push_back(
            {attr->begin, attr->end, key + QStringLiteral("=\"") + escape_attr(replaced) + u'"'});
    });
    QString out = html;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        out.replace(it->begin, it->end - it->begin, it->text);
    return web_restore_apostrophes(out);
}

QString WEB_html_to_text(const QString& html, bool drop_scheme) {
    QString source = html;
    if (drop_scheme) {
        source.remove(QStringLiteral("file://"));
        source.remove(QStringLiteral("http://"));
        source.remove(QStringLiteral("ftp://"));
    }
    QString out;
    bool pending_space = false;
    auto line_break = [&] {
        pending_space = false;
        if (!out.isEmpty() && !out.endsWith(u'\n')) out += QStringLiteral("\r\n");
    };
    scan_html(
        source,
        [&](const QString& run, bool raw) {
            if (raw) return;
            for (const QChar c : decode_entities(run)) {
                if (is_space(c)) {
                    pending_space = true;
                    continue;
                }
                if (pending_space && !out.isEmpty() && !out.endsWith(u'\n')) out += u' ';
                pending_space = false;
                out += c == QChar(0xA0) ? QChar(u' ') : c;
            }
        },
        [&](const THtmlTag& tag) {
            if (tag.name == u"br") {
                pending_space = false;
                out += QStringLiteral("\r\n");
            } else if (tag.name == u"td" || tag.name == u"th") {
                if (!tag.closing && !out.isEmpty() && !out.endsWith(u'\n')) out += u'\t';
                pending_space = false;
            } else if (is_block(tag.name)) {
                line_break();
            }
        });
    return web_text_after_title(out).trimmed();
}

QString hidden_form_page_text(const QString& url, const QString& method, bool decode) {
    const qsizetype q = url.indexOf(u'?');
    const QString action = q < 0 ? url : url.left(q);
    QString query = q < 0 ? QString() : url.mid(q + 1);
    if (q >= 0 && !query.endsWith(u'&')) query += u'&';
    const QString crlf = QStringLiteral("\r\n");
    QString page = QStringLiteral("<!doctype html>") + crlf +
                   QStringLiteral("<!-- saved from url=(0014)about:internet -->") + crlf;
    page += QStringLiteral("<html><title>hidden html document></title>");
    page += QStringLiteral("<body onload=\"nyxhiddenform.submit();\">") + crlf;
    page += QStringLiteral("<form name=\"nyxhiddenform\" method=\"") + escape_attr(method) +
            QStringLiteral("\" action=\"") + escape_attr(action) + QStringLiteral("\">") + crlf;
    for (const QString& part : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString name = eq < 0 ? part : part.left(eq);
        QString value = eq < 0 ? QString() : part.mid(eq + 1);
        if (decode) value = url_decode(value);
        page += QStringLiteral("<input type=\"hidden\" name=\"") + escape_attr(name) +
                QStringLiteral("\" value= \"") + escape_attr(value) + QStringLiteral("\">") + crlf;
    }
    page += QStringLiteral("</form>") + QStringLiteral("</body></html>") + crlf;
    return page;
}
