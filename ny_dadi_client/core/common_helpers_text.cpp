// Dial strings, phone formats, colour texts, language codes, UTF-8 widths and size texts.
#include "core/common_helpers_text.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <cstring>

#include "core/token_strings.h"

// ---- phone numbers --------------------------------------------------------------------------

namespace {
bool is_dial_char(QChar c, bool with_signs) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || u == '#' || u == '*') return true;
    return with_signs && (u == '+' || u == '-');
}
}  // namespace

bool is_dial_text(const QString& text) {
    if (is_blank(text)) return false;
    for (QChar c : text)
        if (!is_dial_char(c, true)) return false;
    return true;
}

QString keep_dial_chars(const QString& text, bool with_signs) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (is_dial_char(c, with_signs)) out += c;
    return out;
}

QString strip_dial_prefix(const QString& number, const QString& prefix, bool always) {
    if (prefix.isEmpty() || number.size() <= 6 || !number.startsWith(prefix)) return number;
    const QString rest = number.mid(prefix.size());
    if (always) return rest;
    if (rest.size() >= 2 && rest[0] == QLatin1Char('0') && rest[1] >= QLatin1Char('0') &&
        rest[1] <= QLatin1Char('8'))
        return rest;
    return number;
}

QString format_phone_number(const QString& no_format, const QString& number,
                            const QString& strip_prefix, bool prefix_length_only,
                            const QStringList& blocks) {
    if (number.isEmpty()) return {};
    if (!no_format.isEmpty() &&
        (no_format.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ||
         number.startsWith(no_format)))
        return number;
    QString n = strip_prefix.isEmpty() ? number : strip_dial_prefix(number, strip_prefix, false);
    QString kept;
    for (QChar c : n)
        if (is_dial_char(c, false) || c == QLatin1Char('+')) kept += c;
    const int len = int(kept.size());
    int area = 0, middle = 0;
    if (len > 5) {
        for (const QString& entry : blocks) {
            if (entry.isEmpty()) continue;
            if (entry.startsWith(QLatin1Char('$'))) {
                const QString p = entry.mid(1);
                if (p.isEmpty() || !kept.startsWith(p)) continue;
                if (!prefix_length_only) return kept.mid(p.size());
                middle = int(p.size());
                break;
            }
            if (kept.startsWith(entry)) {
                middle = int(entry.size());
                break;
            }
        }
    }
    if (len > 8) area = kept.startsWith(QLatin1String("02")) ? 2 : (len < 12 ? 3 : len - 8);
    int tail;
    if (middle > 0) {
        tail = len - area - middle;
    } else {
        middle = len - area - 4;
        tail = 4;
    }
    if (len < 4)
        tail = len;
    else if (tail < 1)
        tail = 4;
    // A block entry as long as the number would repeat digits in two groups: the middle group
    // never reaches into the tail.
    middle = qMin(middle, len - area - tail);
    QString out = kept.right(tail);
    if (len > 4 && middle > 0) out = kept.mid(area, middle) + QLatin1Char('-') + out;
    if (len > 8) out = kept.left(area) + QLatin1Char('-') + out;
    return out;
}

QString format_local_phone(const QString& number, const QString& prefix) {
    return format_phone_number({}, strip_dial_prefix(number, prefix, true));
}

// ---- colours --------------------------------------------------------------------------------

std::int32_t contrast_text_color(std::int32_t colour) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return 0.299 * r + 0.587 * g + 0.114 * b <= 160 ? 0xFFFFFF : 0x000000;
}

QString html_color_to_bgr_text(const QString& text) {
    if (text.startsWith(QLatin1Char('$'))) return text;
    if (!text.startsWith(QLatin1Char('#'))) return {};
    const QString hex = text.mid(1);
    bool ok = false;
    hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) return QStringLiteral("$00000000");
    return QStringLiteral("$00") + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QString color_to_html(std::int32_t colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString flags_to_tf(int flags) {
    QString out;
    for (int bit = 0; bit < 4; ++bit)
        out += (flags >> bit) & 1 ? QLatin1Char('T') : QLatin1Char('F');
    return out;
}

int tf_to_flags(const QString& text) {
    int flags = 0;
    for (int bit = 0; bit < 4 && bit < text.size(); ++bit)
        if (text[bit] == QLatin1Char('T')) flags |= 1 << bit;
    return flags;
}

// ---- language -------------------------------------------------------------------------------

QString language_code(const QString& name, bool lower_only) {
    if (lower_only) return name.toLower();
    const QString u = ascii_upper(name);
    if (u == QLatin1String("KOREAN")) return QStringLiteral("ko");
    if (u == QLatin1String("ENGLISH")) return QStringLiteral("en");
    if (u == QLatin1String("JAPANESE")) return QStringLiteral("ja");
    if (u == QLatin1String("CHINESE")) return QStringLiteral("zh");
    if (u == QLatin1String("RUSSIAN")) return QStringLiteral("ru");
    if (u == QLatin1String("VIETNAMESE")) return QStringLiteral("vi");
    return {};
}

QString language_index(const QString& language_name) {
    static const char* const kNames[] = {"KOREAN",   "ENGLISH", "CHINESE",
                                         "JAPANESE", "RUSSIAN", "VIETNAMESE"};
    const QString u = ascii_upper(language_name);
    for (int i = 0; i < 6; ++i)
        if (u == QLatin1String(kNames[i])) return QString::number(i);
    return QStringLiteral("0");
}

// ---- texts ----------------------------------------------------------------------------------

QString remove_chars(const QString& text, const QString& set) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() > 0xFF || !set.contains(c)) out += c;
    return out;
}

int count_substring(const QString& text, const QString& sub, int start) {
    if (sub.isEmpty()) return 0;
    int n = 0;
    for (qsizetype i = text.indexOf(sub, qMax(start, 0)); i >= 0; i = text.indexOf(sub, i + 1)) ++n;
    return n;
}

bool text_holds(QStringView text, QStringView word) {
    const qsizetype n = word.size();
    if (n == 0) return true;
    const QChar first = word.front();
    for (qsizetype at = text.indexOf(first); at >= 0 && at + n <= text.size();
         at = text.indexOf(first, at + 1))
        if (text.sliced(at, n) == word) return true;
    return false;
}

namespace {
// Walks UTF-8 characters, adding their widths; returns the byte length kept and the width.
std::pair<int, int> utf8_walk(const QByteArray& s, int units, bool wide_double) {
    int pos = 0, width = 0;
    while (pos < s.size()) {
        const uchar b = uchar(s[pos]);
        int len, w;
        if (b < 0x80) {
            len = 1, w = 1;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, w = wide_double ? 2 : 1;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, w = wide_double ? 3 : 2;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, w = wide_double ? 3 : 2;
        } else {
            break;
        }
        if (pos + len > s.size()) break;
        bool ok = true;
        for (int i = 1; i < len; ++i) ok = ok && (uchar(s[pos + i]) & 0xC0) == 0x80;
        if (!ok) break;
        if (units >= 0 && width + w > units) break;
        width += w;
        pos += len;
    }
    return {pos, width};
}
}  // namespace

QString utf8_left(const QByteArray& utf8, int units, bool wide_double) {
    return QString::fromUtf8(utf8.left(utf8_walk(utf8, qMax(units, 0), wide_double).first));
}
QString utf8_left(const QString& text, int units, bool wide_double) {
    return utf8_left(text.toUtf8(), units, wide_double);
}
int utf8_display_len(const QByteArray& utf8) {
    return utf8_walk(utf8, -1, false).second;
}
int utf8_display_len(const QString& text) {
    return utf8_display_len(text.toUtf8());
}

QString unique_tokens(const QString& text, const QString& delimiter) {
    if (delimiter.isEmpty()) return text;
    QStringList seen;
    for (const QString& f : text.split(delimiter))
        if (!f.isEmpty() && !seen.contains(f)) seen << f;
    return seen.join(delimiter);
}

QString add_own_id_to_list(const QString& ids, const QString& own_id) {
    if (ids.split(QLatin1Char('|')).contains(own_id)) return ids;
    return own_id + QLatin1Char('|') + ids;
}

QString stamp_to_minute_text(const QString& stamp) {
    if (is_blank(stamp)) return {};
    const QString s = stamp.left(12);
    return s.mid(0, 4) + QLatin1Char('-') + s.mid(4, 2) + QLatin1Char('-') + s.mid(6, 2) +
           QLatin1Char(' ') + s.mid(8, 2) + QLatin1Char(':') + s.mid(10, 2);
}

// ---- sizes ----------------------------------------------------------------------------------

QString thousands_text(double value) {
    const qint64 v = qint64(std::llround(value));
    QString digits = QString::number(v < 0 ? -v : v);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

QString size_text(qint64 bytes) {
    if (bytes <= 1024) return thousands_text(double(bytes)) + QStringLiteral(" Bytes");
    const double mb = double(bytes) / 1048576.0;
    if (mb >= 1) return thousands_text(mb) + QStringLiteral(" MB");
    return thousands_text(double(bytes) / 1024.0) + QStringLiteral(" KB");
}

double size_total_in_unit(double bytes, bool as_text, int unit, QString* text) {
    const double kb = bytes / 1024.0;
    const double mb = bytes / 1048576.0;
    if (!as_text) return unit == 2 ? mb : unit == 1 ? kb : bytes;
    const auto out = [text](double value, const char* name) {
        if (text) *text = thousands_text(value) + QLatin1Char(' ') + QLatin1String(name);
        return value;
    };
    if (mb >= 1) return out(mb, "MB");
    if (kb >= 1) return out(kb, "Kb");
    return out(bytes, "Bytes");
}

// ---- emoticons and small values -------------------------------------------------------------

int emoticon_font_size(int size) {
    if (size < 0) return 10;
    return int(std::nearbyint(size / 1.3));  // default rounding mode: half to even
}

int emoticon_size_for_font(int font_size, int default_size) {
    if (font_size <= 12) return 20;
    if (font_size == 13) return 26;
    return default_size;
}

QString zero_line_stamp() {
    return QString(16, QLatin1Char('0'));
}

int whole_real_to_int(double value) {
    bool ok = false;
    const int v = QString::number(value, 'g', 17).toInt(&ok);
    return ok ? v : 0;
}

void zero_and_copy(void* destination, const void* source, int length) {
    if (length <= 0 || !destination) return;
    std::memset(destination, 0, size_t(length));
    if (source) std::memcpy(destination, source, size_t(length));
}

QString file_filter_text(const QString& extension, const QString& description,
                         const QString& rest) {
    return extension.mid(1) + QLatin1Char(' ') + description.toLower() + QStringLiteral(" (*") +
           extension + QStringLiteral(")|*") + extension + QLatin1Char('|') + rest;
}

QString hit_text_in_rects(const QStringList& rects, const QStringList& payloads, int x, int y) {
    for (int i = 0; i < rects.size() && i < payloads.size(); ++i) {
        const QStringList f = rects[i].split(QLatin1Char(','));
        if (f.size() < 4) continue;
        const int l = f[0].trimmed().toInt(), t = f[1].trimmed().toInt(),
                  w = f[2].trimmed().toInt(), h = f[3].trimmed().toInt();
        if (x >= l && x <= l + w && y >= t && y <= t + h)
            return payloads[i].section(QChar(0x14), 2, 2);
    }
    return {};
}

int zone_offset_hours(const QString& zone) {
    const QString z = zone.toLower();
    if (z == QLatin1String("asia/seoul") || z == QLatin1String("asia/tokyo")) return 9;
    if (z == QLatin1String("america/new_york")) return -4;
    if (z == QLatin1String("america/los_angeles")) return -7;
    return 0;
}

QString iso_to_zone_text(const QString& iso_utc, const QString& zone) {
    QDateTime t = QDateTime::fromString(iso_utc, Qt::ISODate);
    if (!t.isValid()) return {};
    t = t.toUTC().addSecs(qint64(zone_offset_hours(zone)) * 3600);
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
