// The vCard reader: lines unfolded, properties split, values decoded, cards gathered; and the
// contact properties read from a card.
#include <iconv.h>

#include <QDate>
#include <QStringDecoder>

#include "addrbook/vcard_import.h"
#include "core/log_thread.h"
#include "platform/ansi_codec.h"

namespace {

bool is_quoted_printable_head(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Logical lines: a line that starts with a blank or a tab continues the one before (without
// that one character); a quoted-printable value whose line ends with "=" goes on at the next
// line as it stands.
QList<QByteArray> logical_lines(const QByteArray& data) {
    QList<QByteArray> out;
    bool soft_break = false;
    for (QByteArray raw : data.split('\n')) {
        if (raw.endsWith('\r')) raw.chop(1);
        if (!out.isEmpty() && soft_break) {
            out.last().chop(1);
            out.last() += raw;
        } else if (!out.isEmpty() && (raw.startsWith(' ') || raw.startsWith('\t'))) {
            out.last() += raw.mid(1);
        } else {
            out << raw;
        }
        soft_break = out.last().endsWith('=') && is_quoted_printable_head(out.last());
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray quoted_printable_decode(const QByteArray& in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size() && hex_digit(in[i + 1]) >= 0 &&
            hex_digit(in[i + 2]) >= 0) {
            out += char(hex_digit(in[i + 1]) * 16 + hex_digit(in[i + 2]));
            i += 2;
        } else if (c == '=' && i + 1 == in.size()) {
            break;  // a soft break left at the end
        } else {
            out += c;
        }
    }
    return out;
}

bool is_utf8(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8);
    (void)decode.decode(bytes);
    return !decode.hasError();
}

// Bytes of a named character set; false when iconv does not know it or the bytes do not fit.
bool iconv_decode(const QByteArray& bytes, const QByteArray& charset, QString& out) {
    iconv_t cd = iconv_open("UTF-8", charset.constData());
    if (cd == iconv_t(-1)) return false;
    QByteArray in = bytes, result(bytes.size() * 4 + 4, '\0');
    char* src = in.data();
    char* dst = result.data();
    size_t src_left = size_t(in.size()), dst_left = size_t(result.size());
    const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == size_t(-1)) return false;
    result.truncate(result.size() - qsizetype(dst_left));
    out = QString::fromUtf8(result);
    return true;
}

// A value's bytes as text: its named character set, else UTF-8 when they are, else the ANSI
// code page (what version 2.1 writers use without a CHARSET).
QString decode_text(const QByteArray& bytes, const QByteArray& charset) {
    const QByteArray cs = charset.toUpper();
    if (cs.isEmpty() || cs == "UTF-8" || cs == "UTF8" || cs == "US-ASCII")
        return is_utf8(bytes) ? QString::fromUtf8(bytes) : from_ansi(bytes);
    QString out;
    if (iconv_decode(bytes, cs, out)) return out;
    return is_utf8(bytes) ? QString::fromUtf8(bytes) : from_ansi(bytes);
}

// Splits at sep outside double quotes.
QList<QByteArray> split_outside_quotes(const QByteArray& text, char sep) {
    QList<QByteArray> parts;
    QByteArray cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == sep && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

// One property line; false when it is none (no name before a colon).
bool read_property(const QByteArray& line, TNY_vcard_property& p) {
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0) return false;
    const QList<QByteArray> head = split_outside_quotes(line.left(colon), ';');
    QByteArray name = head[0].trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.mid(dot + 1);
    if (name.isEmpty()) return false;
    p.name = QString::fromLatin1(name);
    QByteArray encoding, charset;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = eq < 0 ? QByteArray() : param.left(eq).trimmed().toUpper();
        QByteArray value = eq < 0 ? param : param.mid(eq + 1).trimmed();
        if (key == "ENCODING") {
            encoding = value.toUpper();
        } else if (key == "CHARSET") {
            charset = value;
        } else if (key == "TYPE" || key.isEmpty()) {
            const QByteArray upper = value.toUpper();
            // Version 2.1 names the encoding without its key.
            if (key.isEmpty() &&
                (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT")) {
                encoding = upper;
                continue;
            }
            // A quoted list ("work,voice") is one value whose commas still separate types.
            value.replace('"', QByteArray());
            for (const QByteArray& t : value.split(','))
                if (!t.trimmed().isEmpty()) p.types << QString::fromLatin1(t.trimmed().toUpper());
        }
    }
    QByteArray value = line.mid(colon + 1);
    if (encoding == "QUOTED-PRINTABLE")
        value = quoted_printable_decode(value);
    else if (encoding == "BASE64" || encoding == "B")
        value.clear();  // pictures and sounds: no field reads them
    p.value = decode_text(value, charset);
    return true;
}

QString unescape(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The components of a structured value (split at unescaped ";"), unescaped.
QStringList components(const QString& v) {
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            cur += v[i];
            cur += v[++i];
        } else if (v[i] == u';') {
            parts << unescape(cur);
            cur.clear();
        } else {
            cur += v[i];
        }
    }
    parts << unescape(cur);
    return parts;
}

const TNY_vcard_property* first_of(const TNY_vcard& card, const char* name,
                                   const std::function<bool(const QStringList&)>& fits = {}) {
    for (const TNY_vcard_property& p : card)
        if (p.name == QLatin1String(name) && (!fits || fits(p.types))) return &p;
    return nullptr;
}

QString component(const TNY_vcard& card, const char* name, int index) {
    const TNY_vcard_property* p = first_of(card, name);
    return p ? components(p->value).value(index).trimmed() : QString();
}

bool has(const QStringList& types, const char* type) {
    return types.contains(QLatin1String(type));
}

// An address of the kind ("HOME" or "WORK"; an address without a kind is the business one):
// the whole address, or its postal code.
QString address(const TNY_vcard& card, const char* kind, bool postal_code) {
    const bool work = QLatin1String(kind) == QLatin1String("WORK");
    const TNY_vcard_property* p = first_of(card, "ADR", [&](const QStringList& t) {
        return has(t, kind) || (work && !has(t, "HOME") && !has(t, "WORK"));
    });
    if (!p) return {};
    const QStringList c = components(p->value);
    if (postal_code) return c.value(5).trimmed();
    QStringList parts;
    for (int i : {0, 1, 2, 3, 4, 6})
        if (const QString s = c.value(i).simplified(); !s.isEmpty()) parts << s;
    return parts.join(u' ');
}

QString phone(const TNY_vcard& card, const std::function<bool(const QStringList&)>& fits) {
    const TNY_vcard_property* p = first_of(card, "TEL", fits);
    if (!p) return {};
    QString v = unescape(p->value).trimmed();
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) v = v.mid(4);
    return v.trimmed();
}

// "YYYYMMDD" of a date value ("1990-01-31", "19900131", with or without a time); empty for a
// date without a year or one that is no date.
QString date_value(const TNY_vcard& card, const char* name) {
    const TNY_vcard_property* p = first_of(card, name);
    if (!p) return {};
    QString v = p->value.trimmed();
    if (v.startsWith(QLatin1String("--"))) return {};
    v = v.section(u'T', 0, 0).remove(u'-');
    if (v.size() < 8) return {};
    v = v.left(8);
    const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? v : QString();
}

}  // namespace

QList<TNY_vcard> read_vcards(const QByteArray& data, int* skipped) {
    QList<TNY_vcard> cards;
    int left_out = 0;
    TNY_vcard card;
    bool open = false, malformed = false;
    int depth = 0, line_no = 0, start_line = 0;
    const auto drop = [&](const char* why) {
        ++left_out;
        add_log(QStringLiteral("[read_vcards] card of line %1 skipped: ").arg(start_line) +
                    QLatin1String(why),
                0);
    };
    for (const QByteArray& raw : logical_lines(data.left(kVcardMaxFileSize))) {
        ++line_no;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        const QByteArray upper = line.toUpper();
        const bool begin = upper.startsWith("BEGIN:") && upper.mid(6).trimmed() == "VCARD";
        const bool end = upper.startsWith("END:") && upper.mid(4).trimmed() == "VCARD";
        if (!open) {
            if (begin) {
                open = true;
                malformed = false;
                depth = 0;
                start_line = line_no;
                card.clear();
            }
            continue;
        }
        // A card inside a card (an agent) is passed over.
        if (begin) {
            ++depth;
            continue;
        }
        if (end) {
            if (depth > 0) {
                --depth;
                continue;
            }
            open = false;
            if (malformed)
                drop("a line is no property");
            else
                cards << card;
            continue;
        }
        if (depth > 0) continue;
        TNY_vcard_property p;
        if (read_property(line, p))
            card << p;
        else
            malformed = true;
    }
    if (open) drop("no END");
    if (skipped) *skipped = left_out;
    return cards;
}

QString get_outlook_contact_field(const QString& property, const TNY_vcard& card) {
    const auto text = [&](const char* name) {
        const TNY_vcard_property* p = first_of(card, name);
        return p ? unescape(p->value).trimmed() : QString();
    };
    const auto not_fax_or_cell = [](const QStringList& t) {
        return !has(t, "FAX") && !has(t, "CELL") && !has(t, "PAGER");
    };
    if (property == u"FullName") return text("FN");
    if (property == u"LastName") return component(card, "N", 0);
    if (property == u"FirstName") return component(card, "N", 1);
    if (property == u"JobTitle") return text("TITLE");
    if (property == u"CompanyName") return component(card, "ORG", 0);
    if (property == u"Department") return component(card, "ORG", 1);
    if (property == u"HomeAddress") return address(card, "HOME", false);
    if (property == u"HomeAddressPostalCode") return address(card, "HOME", true);
    if (property == u"BusinessAddress") return address(card, "WORK", false);
    if (property == u"BusinessAddressPostalCode") return address(card, "WORK", true);
    if (property == u"HomeTelephoneNumber")
        return phone(card,
                     [&](const QStringList& t) { return has(t, "HOME") && not_fax_or_cell(t); });
    if (property == u"BusinessTelephoneNumber") {
        const QString work =
            phone(card, [&](const QStringList& t) { return has(t, "WORK") && not_fax_or_cell(t); });
        if (!work.isEmpty()) return work;
        // A number without a kind is a voice number: the business one.
        return phone(card, [&](const QStringList& t) {
            return !has(t, "HOME") && !has(t, "WORK") && not_fax_or_cell(t);
        });
    }
    if (property == u"MobileTelephoneNumber")
        return phone(card, [](const QStringList& t) { return has(t, "CELL"); });
    if (property == u"BusinessFaxNumber")
        return phone(card, [](const QStringList& t) { return has(t, "FAX") && !has(t, "HOME"); });
    if (property == u"Email1Address") return text("EMAIL");
    if (property == u"WebPage") return text("URL");
    if (property == u"Birthday") return date_value(card, "BDAY");
    if (property == u"Anniversary") {
        const QString v = date_value(card, "ANNIVERSARY");
        return v.isEmpty() ? date_value(card, "X-ANNIVERSARY") : v;
    }
    return {};
}
