// Token routines: reading, counting, adding and removing the fields of delimited texts, and
// the key/value and line lookups built on them. The small text helpers are in
// token_strings_text.cpp, the byte-field converters in token_strings_fields.cpp.
#include "core/token_strings.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr QChar kQuote = QLatin1Char('"');

bool is_space_or_control(QChar c) {
    return c.unicode() <= 0x20;
}

char16_t ascii_fold_up(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Reads a double-quoted run starting at text[i] == '"': "" inside stands for one quote, the
// run ends at the closing quote or at the end of the text. Leaves i after the closing quote.
QString read_quoted(const QString& text, qsizetype& i) {
    QString out;
    ++i;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == kQuote) {
            if (i + 1 < text.size() && text[i + 1] == kQuote) {
                out += kQuote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

// The loose split used for sorting and for comma lists: splits at d and at every run of
// blanks or control characters (leading ones skipped); a quoted run is one entry without its
// quotes; consecutive d give empty entries and a d at the very end adds one.
QStringList split_loose(const QString& text, QChar d) {
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip_blanks = [&] {
        while (i < n && is_space_or_control(text[i])) ++i;
    };
    skip_blanks();
    while (i < n) {
        if (text[i] == kQuote) {
            out << read_quoted(text, i);
        } else {
            const qsizetype start = i;
            while (i < n && !is_space_or_control(text[i]) && text[i] != d) ++i;
            out << text.mid(start, i - start);
        }
        skip_blanks();
        if (i < n && text[i] == d) {
            if (i + 1 == n) out << QString();
            ++i;
            skip_blanks();
        }
    }
    return out;
}

// Field n (1-based) of the plain split at every d; empty when n is outside the fields.
QString plain_field(const QString& text, QChar d, int n) {
    if (n < 1) return {};
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(d, start);
        if (next < 0) return {};
        start = next + 1;
    }
    const qsizetype end = text.indexOf(d, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// True when an entry reads back as itself from a text "e1 d e2 d ... d": no delimiter, no
// quote and no blank or control character in it.
bool reads_back_unchanged(const QString& entry, QChar d) {
    for (const QChar c : entry)
        if (c == d || c == kQuote || is_space_or_control(c)) return false;
    return !entry.isEmpty();
}

}  // namespace

QString trim_text(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_space_or_control(text[begin])) ++begin;
    while (end > begin && is_space_or_control(text[end - 1])) --end;
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

bool is_blank(const QString& text) {
    for (const QChar c : text)
        if (!is_space_or_control(c)) return false;
    return true;
}

QString ascii_upper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

QString ascii_lower(const QString& text) {
    // Most names are lower case already: share the text instead of copying it.
    const auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    const auto first = std::find_if(text.cbegin(), text.cend(), upper);
    if (first == text.cend()) return text;
    QString out = text;
    for (auto it = out.begin() + (first - text.cbegin()); it != out.end(); ++it)
        if (upper(*it)) *it = QChar(it->unicode() + 32);
    return out;
}

int ascii_compare_ci(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = ascii_fold_up(a[i].unicode());
        const char16_t y = ascii_fold_up(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

QStringList split_list(const QString& text, QChar d) {
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == kQuote) {
            out << read_quoted(text, i);
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != d) ++i;
            out << text.mid(start, i - start);
        }
        if (i < n && text[i] == d) {
            ++i;
            if (i == n) out << QString();
        }
        // Otherwise i is at the end, or after a closing quote: what follows up to the next d
        // is read as an entry of its own.
    }
    return out;
}

int count_tokens(const QString& text, QChar d) {
    if (text.isEmpty()) return 0;
    return int(text.count(d)) + 1;
}

QString get_token(int n, const QString& text, QChar d, QStringList* list, bool keep_blanks) {
    if (list && n <= 0) {
        // An empty text clears the list too, so a reused list never keeps the entries of an
        // earlier text.
        list->clear();
        if (text.isEmpty()) return {};
        *list = split_list(cut_last_delimiter(keep_blanks ? text : trim_text(text), d), d);
        return {};
    }
    if (text.isEmpty()) return {};
    if (list && list->size() > n) return list->at(n - 1);
    return plain_field(text, d, n);
}

QString add_token(const QString& list, const QString& token, QChar d) {
    QString out = list;
    append_token(out, token, d);
    return out;
}

void append_token(QString& list, const QString& token, QChar d) {
    if (list.isEmpty() || list.endsWith(d)) {
        list += token;
        list += d;
    } else {
        list += d;
        list += token;
    }
}

QString remove_token(const QString& list, const QString& token, QChar d) {
    if (list.isEmpty() || token.isEmpty() || d.isNull()) return list;
    const QString wrapped = d + list + d;
    const QString needle = d + token + d;
    const qsizetype at = wrapped.indexOf(needle);
    if (at < 0) return list;
    QString out = wrapped.left(at) + d + wrapped.mid(at + needle.size());
    // Drop the wrapping delimiter at each end again.
    out.remove(0, 1);
    if (!out.isEmpty()) out.chop(1);
    return out;
}

QString ids_without(const QString& ids, const QString& left_out) {
    QStringList out;
    for (const QString& raw : ids.split(u'|', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        if (id.isEmpty() || id == left_out || out.contains(id)) continue;
        out << id;
    }
    return out.join(u'|');
}

int count_token(const QString& text, const QString& token, QChar d) {
    QStringList list;
    get_token(0, text, d, &list);
    int found = 0;
    const int count = int(list.size());
    for (int n = 1; n <= count; ++n)
        if (get_token(n, text, d, &list) == token) ++found;
    return found;
}

int token_index(const QString& text, const QString& token, QChar d) {
    if (is_blank(text)) return -1;
    QStringList list;
    get_token(0, text, d, &list);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (trim_text(list[i]) == token) return int(i) + 1;
    return -1;
}

QString keep_first_tokens(const QString& text, int n, QChar d) {
    QStringList list;
    get_token(0, text, d, &list);
    QString out;
    const qsizetype take = std::clamp<qsizetype>(n, 0, list.size());
    for (qsizetype i = 0; i < take; ++i) out = add_token(out, list[i], d);
    return cut_last_delimiter(out, d);
}

QString sort_unique_tokens(const QString& text, QChar d) {
    QStringList entries = split_loose(text, d);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return ascii_compare_ci(a, b) < 0; });
    const bool keep_repeats = entries.size() < 3;
    // Entries that read back as themselves from the result text let a set answer "already in
    // the result" exactly as counting the result's fields would; other entries (quoted runs
    // with blanks, quotes or delimiters) are checked against the result text itself.
    const bool all_simple = std::all_of(entries.cbegin(), entries.cend(), [d](const QString& e) {
        return is_blank(e) || reads_back_unchanged(e, d);
    });
    QSet<QString> seen;
    QString out;
    for (const QString& entry : entries) {
        if (is_blank(entry)) continue;
        if (!keep_repeats) {
            if (all_simple) {
                if (seen.contains(entry)) continue;
                seen.insert(entry);
            } else if (count_token(out, entry, d) != 0) {
                continue;
            }
        }
        out += entry;
        out += d;
    }
    return cut_last_delimiter(out, d);
}

QString join_lines(const QStringList& lines, QChar d) {
    QString out;
    for (const QString& line : lines)
        if (!is_blank(line)) out = add_token(out, line, d);
    return out;
}

QString cut_last_delimiter(const QString& text, QChar d) {
    return text.endsWith(d) ? text.left(text.size() - 1) : text;
}

QString cut_first_char(const QString& text, QChar d) {
    return text.startsWith(d) ? text.mid(1) : text;
}

QString find_key_value(const QString& text, const QString& key, const QString& item_sep,
                       const QString& key_sep) {
    const QString trimmed = trim_text(text);
    if (trimmed.isEmpty() || key_sep.isEmpty()) return {};
    const QStringList items =
        item_sep.isEmpty() ? QStringList{trimmed} : split_list(trimmed, item_sep[0]);
    for (const QString& raw : items) {
        const QString item = trim_text(raw);
        const qsizetype at = item.indexOf(key_sep);
        if (at < 0) continue;
        const QString item_key = item.left(at);
        QString value = item.mid(at + key_sep.size());
        if (is_blank(item_key) || is_blank(value) || item_key != key) continue;
        if (value.startsWith(kQuote) && value.endsWith(kQuote))
            value = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
        return trim_text(value);
    }
    return {};
}

int find_line_index(const QStringList& lines, const QString& key, QChar d) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString first = d.isNull() ? lines[i] : plain_field(lines[i], d, 1);
        if (ascii_equal_ci(first, key)) return int(i);
    }
    return -1;
}

QString get_line_second_field(const QStringList& lines, const QString& key, QChar d) {
    if (d.isNull()) return {};
    for (const QString& line : lines)
        if (ascii_equal_ci(plain_field(line, d, 1), key)) return plain_field(line, d, 2);
    return {};
}

QString find_block_word(const QString& text, const QString& comma_list, bool whole_words) {
    if (text.isEmpty() || comma_list.isEmpty()) return {};
    const QString upper_text = ascii_upper(text);
    for (const QString& raw : split_loose(comma_list, QLatin1Char(','))) {
        const QString entry = trim_text(raw);
        // An empty entry would match anywhere and end the search with nothing found, so the
        // entries after it would never be tried: skip it instead.
        if (entry.isEmpty()) continue;
        if (find_text_bmh(ascii_upper(entry), upper_text, int(upper_text.size()), whole_words) >= 0)
            return entry;
    }
    return {};
}
