// Small text tests and helpers beside the token routines: URL and number tests, padding,
// searching (including the Boyer-Moore-Horspool search used for block words), prefix and
// suffix helpers and the attribute reader for markup tag texts.
#include <QHash>
#include <algorithm>
#include <array>

#include "core/token_strings.h"

namespace {

bool is_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool is_space_or_control(QChar c) {
    return c.unicode() <= 0x20;
}

// Horspool skip distances without a 65,536-entry table: code units below 256 in an array,
// the rest in a hash holding only the pattern's own code units.
class SkipTable {
public:
    explicit SkipTable(const QString& pattern) : m_(int(pattern.size())) {
        low_.fill(m_);
        for (int i = 0; i + 1 < m_; ++i) {
            const char16_t c = pattern[i].unicode();
            if (c < low_.size())
                low_[c] = m_ - 1 - i;
            else
                high_[c] = m_ - 1 - i;
        }
    }
    [[nodiscard]] int operator()(char16_t c) const {
        if (c < low_.size()) return low_[c];
        return high_.value(c, m_);
    }

private:
    int m_;
    std::array<int, 256> low_{};
    QHash<char16_t, int> high_;
};

}  // namespace

int has_url(const QString& text) {
    static const char* const kMarkers[] = {"www.", "youtu.be", "bit.ly", "http://", "https://"};
    const QString lower = ascii_lower(text);
    for (const char* marker : kMarkers) {
        const qsizetype at = lower.indexOf(QLatin1String(marker));
        if (at >= 0) return int(at) + 1;
    }
    return 0;
}

bool is_number_text(const QString& text) {
    if (is_blank(text)) return false;
    static const QString kExtra = QStringLiteral("+,-.Ee\\");
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return is_digit(c) || kExtra.contains(c); });
}

int to_int_or_minus1(const QString& text) {
    if (!is_number_text(text)) return -1;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

bool is_all_digits(const QString& text) {
    if (is_blank(text)) return false;
    return std::all_of(text.cbegin(), text.cend(), is_digit);
}

bool is_hex_text(const QString& text) {
    if (is_blank(text)) return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return is_digit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

QString keep_number_chars(const QString& text, bool digits_only) {
    QString out = QStringLiteral("0");
    if (is_blank(text)) return out;
    static const QString kExtra = QStringLiteral("+-.Ee");
    for (const QChar c : text)
        if (is_digit(c) || (!digits_only && kExtra.contains(c))) out += c;
    return out;
}

QString digits_of(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (is_digit(c)) out += c;
    return out;
}

QString digits_only19(const QString& text) {
    if (is_blank(text)) return {};
    return digits_of(text).left(19);
}

QString repeat_text(const QString& text, int n) {
    return n <= 0 ? QString() : text.repeated(n);
}

QString pad_or_cut(const QString& text, int width, const QString& fill, bool left) {
    if (text.size() > width) return text.left(std::max(width, 0));
    const QString padding = repeat_text(fill, int(width - text.size()));
    return left ? padding + text : text + padding;
}

int find_text_pos(const QString& sub, const QString& text) {
    if (sub.isEmpty()) return 0;
    return int(text.indexOf(sub)) + 1;
}

int pos_from(const QString& sub, const QString& text, int from) {
    if (sub.isEmpty() || from > text.size()) return 0;
    return int(text.indexOf(sub, std::max(from, 1) - 1)) + 1;
}

QString text_after(const QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

QString surround_if_text(const QString& text, const QString& prefix, const QString& suffix) {
    return is_blank(text) ? QString() : prefix + text + suffix;
}

QString wrap_if_text(const QString& text, const QString& prefix, const QString& suffix,
                     const QString& tail) {
    return is_blank(text) ? text : prefix + text + suffix + tail;
}

QString append_if_text(const QString& text, const QString& affix, bool before, bool line_break) {
    if (is_blank(text)) return text;
    if (before && affix.isEmpty()) return text;
    QString out = before ? affix + text : text + affix;
    if (line_break) out += QStringLiteral("\r\n");
    return out;
}

QString join_nonblank(const QString& a, const QString& b, const QString& separator) {
    return a.isEmpty() ? b : a + separator + b;
}

QString ensure_prefix(const QString& text, QChar prefix) {
    return text.startsWith(prefix) ? text : prefix + text;
}

QString ensure_suffix(const QString& text, QChar suffix) {
    if (text.isEmpty() || text.endsWith(suffix)) return text;
    return text + suffix;
}

QString cut_last_char(const QString& text, QChar c) {
    return text.endsWith(c) ? text.left(text.size() - 1) : text;
}

QString cut_first_word(QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char(' '));
    if (at < 0) {
        QString all = text;
        text.clear();
        return all;
    }
    QString word = text.left(at + 1);
    text.remove(0, at + 1);
    return word;
}

QString cut_through_marker(QString& text, const QString& marker, int* pos) {
    const qsizetype at = marker.isEmpty() ? -1 : text.indexOf(marker);
    if (pos) *pos = int(at) + 1;
    if (at < 0) {
        text.clear();
        return {};
    }
    text.remove(0, at + marker.size());
    return marker;
}

int find_break_pos(const QString& text, int from, const QString& break_chars, bool blank_breaks) {
    for (qsizetype i = std::min<qsizetype>(from, text.size()) - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (break_chars.contains(c) || (blank_breaks && c == QLatin1Char(' '))) return int(i) + 1;
    }
    return 0;
}

QString shorten_middle(const QString& file_name, const QString& sample) {
    const qsizetype target = sample.size() + 2;
    // A name that already fits is left whole; cutting it would repeat its middle.
    if (file_name.size() <= target) return file_name;
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : file_name.mid(dot);
    const QString base = file_name.left(file_name.size() - ext.size());
    const qsizetype head = std::max<qsizetype>(sample.size() - ext.size() - 2, 0);
    return base.left(head) + QStringLiteral("..") + base.right(2) + ext;
}

int find_text_bmh(const QString& pattern, const QString& text, int text_length, bool whole_words) {
    const int m = int(pattern.size());
    if (m == 0) return 0;
    const int length = std::clamp(text_length, 0, int(text.size()));
    const SkipTable skip(pattern);
    int pos = m - 1;
    while (pos < length) {
        int k = 0;
        while (k < m && pattern[m - 1 - k] == text[pos - k]) ++k;
        if (k == m) {
            const int j = pos - m + 1;
            const bool counted = !whole_words || ((j == 0 || !text[j - 1].isLetter()) &&
                                                  (pos >= length - 1 || !text[pos + 1].isLetter()));
            if (counted) return j;
        }
        pos += skip(text[pos].unicode());
    }
    return -1;
}

QString get_attribute_value(const QString& tag, const QString& name, QChar sep, QChar assign) {
    const QString trimmed = trim_text(tag);
    if (trimmed.isEmpty()) return {};
    QString name_buf;
    QString value_buf;
    QString result;
    bool reading_value = false;
    bool wanted = true;  // the first attribute's value stands when no name matches
    int quote_level = 0;
    for (const QChar c : trimmed) {
        if (c == assign && quote_level == 0) {
            if (ascii_equal_ci(trim_text(name_buf), name)) wanted = true;
            reading_value = true;
            continue;
        }
        if (reading_value) {
            if (c == sep && quote_level == 0) {
                reading_value = false;
                if (wanted) {
                    result = trim_text(value_buf);
                    wanted = false;
                }
                name_buf.clear();
                value_buf.clear();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote_level = quote_level == 0 ? 1 : quote_level - 1;
            } else if (wanted) {
                value_buf += c;
            }
            continue;
        }
        if (!is_space_or_control(c)) name_buf += c;
    }
    if (wanted) result = trim_text(value_buf);
    return result;
}
