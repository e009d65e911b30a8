// Message HTML to text, entity and tag clean-up, JSON string literals, percent decoding and the
// memo reply header.
#include "core/html_text.h"

#include "core/common_helpers_html.h"
#include "core/token_strings.h"

namespace {

// The entity names that decode; anything longer than the longest cannot match.
constexpr int kEntityKeep = 6;

QChar decode_entity(const char16_t* text, int size) {
    struct Row {
        const char16_t* name;
        char16_t value;
    };
    static const Row rows[] = {{u"&quot", u'"'}, {u"&apos", u'\''}, {u"&gt", u'>'},
                               {u"&lt", u'<'},   {u"&amp", u'&'},   {u"&nbsp", u' '}};
    const QStringView seen(text, size);
    for (const Row& row : rows)
        if (seen.compare(QStringView(row.name), Qt::CaseInsensitive) == 0) return QChar(row.value);
    return QChar();
}

// Whether the tag text can name BODY, STYLE, SCRIPT or BR, or end STYLE or SCRIPT: it holds
// "<" before b or s, or "</" before s. U+017F, the long s, folds to "s" in the case-blind
// compare that decides.
bool names_special_tag(QStringView tag) {
    const auto b_or_s = [](char16_t c, bool b) {
        return c == u's' || c == u'S' || c == u'\u017F' || (b && (c == u'b' || c == u'B'));
    };
    for (qsizetype i = 0; i + 1 < tag.size(); ++i) {
        if (tag[i] != u'<') continue;
        const char16_t next = tag[i + 1].unicode();
        if (b_or_s(next, true)) return true;
        if (next == u'/' && i + 2 < tag.size() && b_or_s(tag[i + 2].unicode(), false)) return true;
    }
    return false;
}

// Where "<body" starts, in any case; -1 when nowhere. Only the places of "<" are compared.
qsizetype find_body_tag(const QString& html) {
    const QStringView all(html);
    for (qsizetype i = all.indexOf(u'<'); i >= 0 && i + 5 <= all.size();
         i = all.indexOf(u'<', i + 1))
        if (all.mid(i + 1, 4).compare(u"body", Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

QString html_to_plain_text(const QString& html) {
    const qsizetype body_at = find_body_tag(html);
    // Without a body tag no text is kept (only line breaks, which the trim drops): the source
    // stands as it is.
    if (body_at < 0) return html;
    const QString source = html.mid(body_at);
    const char16_t* s = reinterpret_cast<const char16_t*>(source.utf16());
    const qsizetype n = source.size();

    QString out;
    out.reserve(n / 2);
    bool in_tag = false, in_style = false, in_script = false, body = false;
    bool in_entity = false;
    char16_t entity[kEntityKeep];
    int entity_len = 0;  // characters collected; only the first kEntityKeep are kept
    qsizetype tag_start = 0;

    const auto entity_add = [&](char16_t c) {
        if (entity_len < kEntityKeep) entity[entity_len] = c;
        ++entity_len;
    };
    const auto ends_with_break = [&] {
        return !out.isEmpty() && (out.back() == u'\r' || out.back() == u'\n');
    };

    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (in_tag) {
            if (c != u'>') continue;
            in_tag = false;
            const QStringView tag(s + tag_start, i - tag_start);
            // Most tags name none of these: the case-blind searches are left out for them.
            if (!names_special_tag(tag)) continue;
            if (!body && tag.contains(u"<BODY", Qt::CaseInsensitive)) body = true;
            if (tag.contains(u"<STYLE", Qt::CaseInsensitive)) in_style = true;
            if (in_style && tag.contains(u"</STYLE", Qt::CaseInsensitive)) in_style = false;
            if (tag.contains(u"<SCRIPT", Qt::CaseInsensitive)) in_script = true;
            if (in_script && tag.contains(u"</SCRIPT", Qt::CaseInsensitive)) in_script = false;
            // A break before the body still writes its line end; nothing else does.
            if (tag.contains(u"<BR", Qt::CaseInsensitive)) out.append(QLatin1String("\r\n"));
            continue;
        }
        if (c == u'&') {
            in_entity = true;
            entity_len = 0;
            entity_add(c);
            continue;
        }
        if (c == u'<') {
            in_tag = true;
            tag_start = i;
            if (in_entity) entity_add(c);
            continue;
        }
        if (in_entity) {
            if (c != u';') {
                entity_add(c);
                continue;
            }
            in_entity = false;
            if (body && !in_style && !in_script && entity_len <= kEntityKeep) {
                const QChar decoded = decode_entity(entity, entity_len);
                if (!decoded.isNull()) out.append(decoded);
            }
            continue;
        }
        if (!body || in_style || in_script) continue;
        if (c == u'\r' && ends_with_break()) continue;
        out.append(QChar(c));
    }
    out = trim_text(out);
    return out.isEmpty() ? source : out;
}

QString html_to_text(const QString& html) {
    return html_to_plain_text(html);
}

QString strip_html_tags(const QString& text) {
    QString out = strip_tags(text);
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
    return out;
}

QString html_decode_entities(const QString& text) {
    static const char* const rows[][2] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    QString out = text;
    for (const auto& row : rows)
        out.replace(QLatin1String(row[0]), QLatin1String(row[1]), Qt::CaseInsensitive);
    return out;
}

namespace {

int hex_value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

int hex_run(const QString& text, qsizetype at, int digits) {
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (int k = 0; k < digits; ++k) {
        const int d = hex_value(text[at + k]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

QString url_decode(const QString& text) {
    QString out;
    QByteArray bytes;
    const auto flush = [&] {
        out += QString::fromUtf8(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'%') {
            // Characters that are not escapes keep their own UTF-8 form.
            if (c.unicode() < 0x80) {
                bytes.append(char(c.unicode()));
            } else {
                flush();
                out += c;
            }
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == u'u' || text[i + 1] == u'U')) {
            const int unit = hex_run(text, i + 2, 4);
            if (unit >= 0) {
                flush();
                out += QChar(char16_t(unit));
                i += 5;
                continue;
            }
        }
        const int byte = hex_run(text, i + 1, 2);
        if (byte >= 0) {
            bytes.append(char(byte));
            i += 2;
        }
        // Otherwise the lone "%" is skipped.
    }
    flush();
    return out;
}

QString json_escape_string(const QString& text) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'/':
                out += QLatin1String("\\/");
                break;
            case u'\b':
                out += QLatin1String("\\b");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\f':
                out += QLatin1String("\\f");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            default:
                if (c < 32 || c > 127) {
                    out += QLatin1String("\\u");
                    for (int shift = 12; shift >= 0; shift -= 4)
                        out += QLatin1Char(digits[(c >> shift) & 15]);
                } else {
                    out += ch;
                }
        }
    }
    out += u'"';
    return out;
}

QString make_reply_quote_header(const QString& sender_label, const QString& date_label,
                                const QString& subject_label, const QString& recipient_label,
                                const QString& reference_label, const QString& sender_names,
                                const QString& recipient_names, const QString& reference_names,
                                const QString& date_text, const QString& subject) {
    const auto angle_escape = [](QString t) {
        t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        return t;
    };
    const QString recipients = angle_escape(recipient_names);
    const QString references = angle_escape(reference_names);
    QString header = QLatin1String("----------> Original Message <----------<br>> ") +
                     sender_label + QLatin1String(" : ") + sender_names + QLatin1String("<br>") +
                     QLatin1String("> ") + recipient_label + QLatin1String(" : ") + recipients +
                     QLatin1String("<br>");
    if (!references.isEmpty())
        header += QLatin1String("> ") + reference_label + QLatin1String(" : ") + references +
                  QLatin1String("<br>");
    QString subj = angle_escape(subject);
    subj.replace(QLatin1Char('('), QLatin1String("&#40;"));
    subj.replace(QLatin1Char(')'), QLatin1String("&#41;"));
    header += QLatin1String("> ") + date_label + QLatin1String(" : ") + date_text +
              QLatin1String("<br>") + QLatin1String("> ") + subject_label + QLatin1String(" : ") +
              subj + QLatin1String("<br><br>");
    return header;
}
