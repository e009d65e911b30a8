// HTML clean-up and JSON member lookups.
#include "core/common_helpers_html.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include "core/token_strings.h"

namespace {
constexpr auto kCi = QRegularExpression::CaseInsensitiveOption;

QString remove_all(QString text, const QRegularExpression& re) {
    return text.remove(re);
}

// Every match becomes group 1, the target and (with_second) group 2. Built by hand because
// QString::replace would read "\1" inside the target as a back-reference.
QString replace_groups(const QString& text, const QRegularExpression& re, const QString& target,
                       bool with_second) {
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += m.captured(1) + target;
        if (with_second) out += m.captured(2);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
}  // namespace

QString strip_img_tags(const QString& html) {
    static const QRegularExpression re(QStringLiteral("<img[^>]*>"), kCi);
    return remove_all(html, re);
}

QString strip_tags(const QString& html) {
    static const QRegularExpression re(QStringLiteral("<[^>]+>"), kCi);
    return remove_all(html, re);
}

QString remove_whitespace(const QString& text) {
    static const QRegularExpression re(QStringLiteral("\\s+"), kCi);
    return remove_all(text, re);
}

QString strip_slash_segments(const QString& text) {
    static const QRegularExpression re(QStringLiteral("\\/.*?\\/"));
    return remove_all(text, re);
}

QString extract_img_src_name(const QString& html) {
    static const QRegularExpression re(QStringLiteral("src=\"([^\"]+)\""), kCi);
    QString last;
    int count = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        QString src = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        const qsizetype at = src.indexOf(QLatin1String("file:///"));
        if (at >= 0) src.remove(at, 8);
        src.replace(QLatin1Char('\\'), QLatin1Char('/'));
        last = src.section(QLatin1Char('/'), -1);
        ++count;
    }
    if (count == 0) return {};
    return last + QLatin1Char('|') + QString::number(count);
}

QString rewrite_editor_img_host(const QString& html, const QString& target) {
    static const QRegularExpression first(
        QStringLiteral("(<img[^>]*alt\\s*=\\s*[\"']img/parse-target[\"'][^>]*src\\s*=\\s*[\"'])"
                       "https?://[^/]+"),
        kCi);
    static const QRegularExpression second(
        QStringLiteral("(<img[^>]*src\\s*=\\s*[\"'])https?://[^/]+([^>]*alt\\s*=\\s*[\"']img/"
                       "parse-target[\"'])"),
        kCi);
    QString out = replace_groups(html, first, target, false);
    if (out != html) return out;
    return replace_groups(html, second, target, true);
}

QString remove_tag_blocks(const QString& text, const QString& tag, const QString& needle) {
    if (needle.isEmpty()) return text;
    QString s = text;
    const QString open = QLatin1Char('<') + tag,
                  close = QStringLiteral("</") + tag + QLatin1Char('>');
    for (qsizetype at = s.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(needle, 0, Qt::CaseInsensitive)) {
        const qsizetype lt = s.lastIndexOf(QLatin1Char('<'), at);
        if (!tag.isEmpty() && lt >= 0 && s.mid(lt).startsWith(open, Qt::CaseInsensitive)) {
            // Walk to the matching closing tag, counting nested openings.
            int depth = 0;
            qsizetype pos = lt, end = -1;
            while (pos < s.size()) {
                const qsizetype o = s.indexOf(open, pos, Qt::CaseInsensitive);
                const qsizetype c = s.indexOf(close, pos, Qt::CaseInsensitive);
                if (c < 0) break;
                if (o >= 0 && o < c) {
                    ++depth;
                    pos = o + open.size();
                } else {
                    --depth;
                    pos = c + close.size();
                    if (depth <= 0) {
                        end = pos;
                        break;
                    }
                }
            }
            if (end < 0) end = s.size();  // unclosed: the rest belongs to the element
            s.remove(lt, end - lt);
        } else {
            s.remove(at, needle.size());
        }
    }
    return s;
}

QString json_member_text(const QJsonObject& object, const QString& name) {
    const QJsonValue v = object.value(name);
    switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Double:
            return QString::number(v.toDouble(), 'g', 17);
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return {};
    }
}

namespace {
// One path step: a member name with any number of "[n]" indexes.
bool walk(QJsonValue& v, const QString& step) {
    const qsizetype br = step.indexOf(QLatin1Char('['));
    const QString name = br < 0 ? step : step.left(br);
    if (!name.isEmpty()) {
        if (!v.isObject() || !v.toObject().contains(name)) return false;
        v = v.toObject().value(name);
    }
    for (qsizetype p = br; p >= 0 && p < step.size();) {
        const qsizetype e = step.indexOf(QLatin1Char(']'), p);
        if (e < 0) return false;
        bool ok = false;
        const int i = step.mid(p + 1, e - p - 1).toInt(&ok);
        if (!ok || !v.isArray() || i < 0 || i >= v.toArray().size()) return false;
        v = v.toArray().at(i);
        p = e + 1;
        if (p < step.size() && step[p] != QLatin1Char('[')) return false;
    }
    return true;
}

QString to_json_text(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Null:
            return QStringLiteral("null");
        default: {
            // A scalar written through a one-element array keeps JSON's own quoting.
            const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            return QString::fromUtf8(a.mid(1, a.size() - 2));
        }
    }
}
}  // namespace

QString get_json_value(const QString& json, const QString& path, bool raw) {
    if (json.trimmed().isEmpty() || path.trimmed().isEmpty()) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return {};
    QJsonValue v = doc.object();
    for (const QString& step : path.split(QLatin1Char('.')))
        if (!walk(v, step)) return {};
    QString out = to_json_text(v);
    if (raw) return out;
    if (out.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    // Only a string has quotes to drop; numbers and Booleans keep every digit.
    if (v.isString()) out = out.mid(1, out.size() - 2);
    return out.replace(QLatin1String("\\/"), QLatin1String("/"));
}

int json_item_seq(const QJsonValue& value) {
    const QJsonValue v = value.toObject().value(QLatin1String("item_seq"));
    if (!value.isObject() || !v.isDouble()) return 2147483647;
    return v.toInt();
}

bool json_name_equals(const QJsonValue& value, const QString& text) {
    return value.isObject() && value.toObject()
                                       .value(QLatin1String("name"))
                                       .toString()
                                       .compare(text, Qt::CaseInsensitive) == 0;
}

// ---- link and picture tests ------------------------------------------------------------

bool is_plain_word(const QString& text) {
    if (is_blank(text)) return false;
    for (const QChar ch : text)
        if (ch.isDigit() || ch.unicode() <= 32 || ch.unicode() >= 127) return false;
    return true;
}

bool IsCheckURL(const QString& text, bool accept_schemes) {
    if (text.size() < 5) return false;
    for (const QChar ch : text)
        if (ch.unicode() < 33 || ch.unicode() > 126) return false;
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("www.")) || lower.contains(QLatin1String("youtu.")) ||
        lower.contains(QLatin1String("bit.")) || lower.contains(QLatin1String("news:")))
        return text.size() > 6;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const bool mail_like = text.size() <= 12 && lower.startsWith(QLatin1String("mailto:")) &&
                           at > 0 && dot > 4 && text.size() - at - 1 >= 2;
    // A long text that fails the word test may still pass as an address with a scheme.
    if ((text.size() > 12 || mail_like) && is_plain_word(text.left(dot < 0 ? text.size() : dot)))
        return true;
    if (!accept_schemes) return false;
    if (lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")))
        return true;
    return lower.contains(QLatin1String("ftp://")) && text.size() > 10 && dot > 6;
}

namespace {

QString decode_img_entities(QString v) {
    v.replace(QLatin1String("&quot;"), QLatin1String("\""));
    v.replace(QLatin1String("&#39;"), QLatin1String("'"));
    v.replace(QLatin1String("&lt;"), QLatin1String("<"));
    v.replace(QLatin1String("&gt;"), QLatin1String(">"));
    v.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return v;
}

}  // namespace

QStringList get_html_image_urls(const QString& html) {
    QStringList out;
    if (is_blank(html)) return out;
    // Comments hold no elements.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString text = html;
    text.replace(comment, QString());
    static const QRegularExpression img(QStringLiteral("<img\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(
        QStringLiteral("(?:^|\\s)src\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = img.globalMatch(text); it.hasNext();) {
        const QString attrs = it.next().captured(1);
        const QRegularExpressionMatch m = src.match(attrs);
        if (!m.hasMatch()) continue;
        QString value = m.captured(1);
        if (value.isEmpty()) value = m.captured(2);
        if (value.isEmpty()) value = m.captured(3);
        value = decode_img_entities(value.trimmed());
        if (value.contains(QLatin1String("about:"))) value.remove(0, 6);
        if (!is_blank(value) && html.contains(value)) out << value;
    }
    return out;
}
