// The vCard reader: lines unfolded, properties split, values decoded, cards gathered; and the
// contact properties read from a card.
#include <QBuffer>
#include <QDate>
#include <QStringDecoder>
#include <QUrl>
#include <cctype>

#include "addrbook/vcard_import.h"
#include "core/log_thread.h"
#include "platform/ansi_codec.h"

namespace {

bool is_quoted_printable_head(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// A property whose value no field reads and which may be large: pictures, sounds, keys, and
// anything in base64.
bool is_binary_head(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return false;
    const QList<QByteArray> head = line.left(colon).toUpper().split(';');
    QByteArray name = head[0].trimmed();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.mid(dot + 1);
    if (name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY") return true;
    for (const QByteArray& param : head.mid(1)) {
        const QByteArray p = param.trimmed();
        if (p == "BASE64" || p == "ENCODING=BASE64" || p == "ENCODING=B") return true;
    }
    return false;
}

// A line of base64 digits: version 2.1 writers that do not indent a picture's lines.
bool is_base64_line(const QByteArray& line) {
    if (line.isEmpty()) return false;
    for (const char c : line)
        if (!std::isalnum(uchar(c)) && c != '+' && c != '/' && c != '=') return false;
    return true;
}

// Logical lines from a device: a line that starts with a blank or a tab continues the one
// before (without that one character); a quoted-printable value whose line ends with "=" goes
// on at the next line as it stands. The value of a binary property is dropped as it is read,
// so a phone's export with a picture on every card keeps only the cards' text.
class TLogicalLines {
public:
    explicit TLogicalLines(QIODevice& in) : in_(in) {}
    bool next(QByteArray& line) {
        if (!has_pending_ && !raw(pending_)) return false;
        has_pending_ = false;
        line = pending_;
        const bool binary = is_binary_head(line);
        if (binary) line.truncate(line.indexOf(':') + 1);
        for (QByteArray r; raw(r);) {
            const bool soft = !binary && line.endsWith('=') && is_quoted_printable_head(line);
            const bool folded = r.startsWith(' ') || r.startsWith('\t');
            if (!soft && !folded && !(binary && is_base64_line(r))) {
                pending_ = r;
                has_pending_ = true;
                break;
            }
            if (binary || line.size() >= kVcardMaxLineBytes) continue;
            if (soft) line.chop(1);
            line += folded && !soft ? r.mid(1) : r;
        }
        return true;
    }

private:
    // One physical line without its line end, cut at kVcardMaxLineBytes; false at the end.
    bool raw(QByteArray& line) {
        line.clear();
        bool any = false;
        char buf[16384];
        for (;;) {
            const qint64 n = in_.readLine(buf, sizeof buf);
            if (n <= 0) break;
            any = true;
            if (line.size() < kVcardMaxLineBytes)
                line.append(buf, qsizetype(std::min<qint64>(n, kVcardMaxLineBytes - line.size())));
            if (buf[n - 1] == '\n') break;
        }
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        return any;
    }
    QIODevice& in_;
    QByteArray pending_;
    bool has_pending_ = false;
};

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
    // The decoder works when its result is taken: only then does it know of an error.
    const QString text = decode.decode(bytes);
    return !decode.hasError();
}

// The iconv name of a CHARSET: the names Korean mail programs give the Korean ANSI code page
// (which iconv does not know, or knows as its smaller EUC-KR part) are code page 949.
QByteArray iconv_name(const QByteArray& charset) {
    const QByteArray cs = charset.trimmed().toUpper();
    static const char* const kKorean[] = {"KS_C_5601-1987", "KS_C_5601",  "KSC5601", "KSC_5601",
                                          "EUC-KR",         "EUCKR",      "CP949",   "UHC",
                                          "MS949",          "WINDOWS-949"};
    for (const char* name : kKorean)
        if (cs == name) return QByteArrayLiteral("CP949");
    return cs;
}

// A value's bytes as text: its named character set, else UTF-8 when they are, else the ANSI
// code page (what version 2.1 writers use without a CHARSET).
QString decode_text(const QByteArray& bytes, const QByteArray& charset) {
    const QByteArray cs = iconv_name(charset);
    QString out;
    if (!cs.isEmpty() && cs != "UTF-8" && cs != "UTF8" && cs != "US-ASCII" &&
        from_code_page(cs, bytes, out))
        return out;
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
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        // A tel: address: the number, without its parameters (";ext=5555",
        // ";phone-context=..."), which the book has no place for.
        v = QUrl::fromPercentEncoding(v.mid(4).section(u';', 0, 0).toUtf8());
    }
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

QList<TNY_vcard> read_vcards(QIODevice& in, int* skipped, bool* capped) {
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
    qint64 kept = 0;
    if (capped) *capped = false;
    TLogicalLines lines(in);
    for (QByteArray raw; lines.next(raw);) {
        ++line_no;
        if ((kept += raw.size()) > kVcardMaxKeptBytes) {
            if (capped) *capped = true;
            break;
        }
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

QList<TNY_vcard> read_vcards(const QByteArray& data, int* skipped) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return read_vcards(buffer, skipped);
}

QString vcard_name_of_parts(const QString& family, const QString& given) {
    const auto east_asian = [](const QString& s) {
        for (const QChar c : s) {
            const QChar::Script script = c.script();
            if (script == QChar::Script_Hangul || script == QChar::Script_Han ||
                script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
                return true;
        }
        return false;
    };
    if (east_asian(family) || east_asian(given)) return (family + given).trimmed();
    return QStringList{given, family}.join(u' ').simplified();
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
