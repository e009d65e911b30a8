// The input-mask language: one classification pass over the mask, the routines on top.
#include "edits/edit_mask.h"

#include <QLocale>
#include <vector>

namespace {

// Interprets input masks: parse classifies each mask character in one pass, and the other
// functions answer from that result, so they agree on what is a directive, a literal or an input
// character. Mask offsets are 1-based in the function arguments but 0-based inside Parsed; edit
// positions are 0-based and count literals and input characters only. Nothing is cached, so a call
// parses the mask afresh. mask_edit_text turns a value into edit text, mask_accepts_char and
// mask_check_text test what is entered, and mask_text_value turns the text back into a value.
struct Parsed {
    std::vector<TOnMaskCharType> types;  // per mask offset (0-based here)
    std::vector<int> positions;          // mask index of each edit position
    bool reverse = false;
};

bool is_input_char(QChar c) {
    return QStringLiteral("09#LlAaCc").contains(c);
}

Parsed parse(const QString& mask) {
    Parsed p;
    const int n = int(mask.size());
    p.types.resize(n, mcNone);
    bool escaped = false, in_fields = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = mask[i];
        TOnMaskCharType t;
        // Tested first, so a character after a backslash is a literal even when it is a semicolon,
        // a directive or an input character.
        if (escaped) {
            t = mcLiteral;
            escaped = false;
        } else if (c == u';' && n >= 4 && i + 1 > n - 4) {
            // A semicolon separates fields only among the last four characters; further left it is
            // a literal. In "00-00;1;_" the semicolons at indexes 5 and 7 qualify, and the edit
            // text has 5 positions.
            t = mcFieldSeparator;
            in_fields = true;
        } else if (in_fields) {
            t = mcField;
        } else if (c == u'\\') {
            t = mcDirective;
            escaped = true;
        } else if (c == u'!' || c == u'<' || c == u'>') {
            t = mcDirective;
            if (c == u'!') p.reverse = true;
        } else if (is_input_char(c)) {
            t = QStringLiteral("0LAC").contains(c) ? mcMask : mcMaskOpt;
        } else if (c == u'/' || c == u':') {
            t = mcIntlLiteral;
        } else {
            t = mcLiteral;
        }
        p.types[i] = t;
        // Directives, separators and fields get no edit position, which is why mask offsets and
        // edit positions drift apart.
        if (t == mcLiteral || t == mcIntlLiteral || t == mcMask || t == mcMaskOpt)
            p.positions.push_back(i);
    }
    return p;
}

// The first separator character of a locale format that is not a letter or a quote.
QChar separator_of(const QString& format, QChar fallback) {
    // A short date format such as "dd.MM.yyyy" gives the dot; the fallback serves formats without
    // a separator.
    for (QChar c : format)
        if (!c.isLetterOrNumber() && c != u'\'' && c != u' ') return c;
    return fallback;
}

QChar literal_char(const QString& mask, int index, TOnMaskCharType t) {
    // Only an unescaped slash or colon follows the locale; an escaped one was classed as a plain
    // literal and stays as written.
    if (t != mcIntlLiteral) return mask[index];
    const QLocale locale;
    return mask[index] == u'/' ? separator_of(locale.dateFormat(QLocale::ShortFormat), u'/')
                               : separator_of(locale.timeFormat(QLocale::ShortFormat), u':');
}

bool is_literal(TOnMaskCharType t) {
    return t == mcLiteral || t == mcIntlLiteral;
}

}  // namespace

TOnMaskCharType mask_char_type(const QString& mask, int offset) {
    if (offset < 1 || offset > mask.size()) return mcNone;
    return parse(mask).types[offset - 1];
}

int mask_directives(const QString& mask, int offset) {
    const Parsed p = parse(mask);
    int out = p.reverse ? mdReverseDir : 0;
    int kase = 0;
    for (int i = 0; i < offset - 1 && i < int(mask.size()); ++i) {
        if (p.types[i] != mcDirective) continue;
        // The pair "<>" ends case conversion: in ">L<L<>L" the three letters get upper, lower and
        // no conversion. The type check keeps an escaped "<" from counting as half of the pair.
        if (mask[i] == u'>')
            kase =
                (i > 0 && p.types[i - 1] == mcDirective && mask[i - 1] == u'<') ? 0 : mdUpperCase;
        else if (mask[i] == u'<')
            kase = mdLowerCase;
    }
    out |= kase;
    if (offset >= 1 && offset <= mask.size() && is_literal(p.types[offset - 1]))
        out |= mdLiteralChar;
    return out;
}

int mask_edit_length(const QString& mask) {
    return int(parse(mask).positions.size());
}

bool mask_save_literals(const QString& mask) {
    const Parsed p = parse(mask);
    // The first separator decides: ";0" after the mask body means the value is kept without
    // literals; anything else, or no field at all, means with them.
    for (int i = 0; i + 1 < int(mask.size()); ++i)
        if (p.types[i] == mcFieldSeparator)
            return !(p.types[i + 1] == mcField && mask[i + 1] == u'0');
    return true;
}

QChar mask_blank_char(const QString& mask) {
    const int n = int(mask.size());
    if (n < 4) return u'_';
    const Parsed p = parse(mask);
    if (p.types[n - 2] != mcFieldSeparator || p.types[n - 1] != mcField) return u'_';
    int separators = 0;
    // Two separators are needed to tell the blank field from the literals field: "00-00;1" ends in
    // a field too, but that "1" is not the blank, so the underscore is used.
    for (int i = n - 4; i <= n - 2; ++i)
        if (p.types[i] == mcFieldSeparator) ++separators;
    return separators >= 2 ? mask[n - 1] : QChar(u'_');
}

bool mask_is_reverse(const QString& mask) {
    return parse(mask).reverse;
}

int mask_to_edit_offset(const QString& mask, int offset) {
    const Parsed p = parse(mask);
    int count = 0;
    for (int index : p.positions)
        if (index < offset) ++count;
    return count;
}

int edit_to_mask_offset(const QString& mask, int position) {
    const Parsed p = parse(mask);
    // Callers test for an offset above 0, so -1 stands for a position outside the edit text.
    if (position < 0 || position >= int(p.positions.size())) return -1;
    return p.positions[position] + 1;
}

bool mask_is_literal_at(const QString& mask, int position) {
    const int offset = edit_to_mask_offset(mask, position);
    return offset > 0 && is_literal(mask_char_type(mask, offset));
}

QChar mask_literal_at(const QString& mask, int position) {
    const Parsed p = parse(mask);
    if (position < 0 || position >= int(p.positions.size())) return {};
    const int index = p.positions[position];
    return is_literal(p.types[index]) ? literal_char(mask, index, p.types[index]) : QChar();
}

bool mask_is_required_at(const QString& mask, int position) {
    const int offset = edit_to_mask_offset(mask, position);
    return offset > 0 && mask_char_type(mask, offset) == mcMask;
}

bool mask_accepts_char(const QString& mask, int position, QChar& ch) {
    const int offset = edit_to_mask_offset(mask, position);
    if (offset < 1) return false;
    const TOnMaskCharType t = mask_char_type(mask, offset);
    if (t != mcMask && t != mcMaskOpt) return false;
    bool ok = false;
    switch (mask[offset - 1].unicode()) {
        case u'0':
        case u'9':
            ok = ch.isDigit();
            break;
        case u'#':
            ok = ch.isDigit() || ch == u' ' || ch == u'+' || ch == u'-';
            break;
        case u'L':
        case u'l':
            ok = ch.isLetter();
            break;
        case u'A':
        case u'a':
            ok = ch.isLetterOrNumber();
            break;
        default:
            ok = true;
            break;  // "C", "c"
    }
    if (!ok) return false;
    // The case is applied only after the character passed, so a refused ch goes back to the caller
    // unchanged.
    const int d = mask_directives(mask, offset);
    if (d & mdUpperCase) ch = ch.toUpper();
    if (d & mdLowerCase) ch = ch.toLower();
    return true;
}

QString mask_format_text(const QString& mask, const QString& value, QChar blank) {
    const Parsed p = parse(mask);
    const int n = int(p.positions.size());
    QString out(n, blank);
    auto place = [&](int pos, int& vi, int step) {
        const int index = p.positions[pos];
        // A literal uses up no character of the value, so the value must come without literals.
        // "123" in "00-00" gives "12-3_"; with a leading "!" it is filled from the right and gives
        // "_1-23".
        if (is_literal(p.types[index])) {
            out[pos] = literal_char(mask, index, p.types[index]);
            return;
        }
        if (vi >= 0 && vi < value.size()) {
            out[pos] = value[vi];
            vi += step;
        }
    };
    if (p.reverse) {
        int vi = int(value.size()) - 1;
        for (int pos = n - 1; pos >= 0; --pos) place(pos, vi, -1);
    } else {
        int vi = 0;
        for (int pos = 0; pos < n; ++pos) place(pos, vi, 1);
    }
    return out;
}

QString mask_pad_literals(const QString& mask, const QString& value, QChar blank) {
    const Parsed p = parse(mask);
    const int n = int(p.positions.size());
    QString out;
    int vi = 0, pos = 0;
    auto fit = [&](QString field, int width) {
        // An overlong field loses characters on the side where padding would go: the left in a
        // reverse mask, else the right.
        if (field.size() > width) field = p.reverse ? field.right(width) : field.left(width);
        const QString pad(width - int(field.size()), blank);
        return p.reverse ? pad + field : field + pad;
    };
    while (pos < n) {
        int width = 0;
        while (pos + width < n && !is_literal(p.types[p.positions[pos + width]])) ++width;
        const int lit_pos = pos + width;
        if (lit_pos >= n) {  // the last field takes the rest
            out += fit(value.mid(vi), width);
            break;
        }
        const int index = p.positions[lit_pos];
        const QChar lit = literal_char(mask, index, p.types[index]);
        const qsizetype found = value.indexOf(lit, vi);
        const QString field = found < 0 ? value.mid(vi) : value.mid(vi, found - vi);
        // The search goes on behind the literal found: "1-2" in "00-00" gives "1_-2_". When the
        // literal is missing, this field takes the rest of the value and the later ones stay
        // blank.
        vi = found < 0 ? int(value.size()) : int(found) + 1;
        out += fit(field, width);
        out += lit;
        pos = lit_pos + 1;
    }
    // Spaces at input positions become blanks again, the counterpart of the replacement in
    // mask_text_value; literal spaces are left alone.
    for (int i = 0; i < n && i < out.size(); ++i)
        if (!is_literal(p.types[p.positions[i]]) && out[i] == u' ') out[i] = blank;
    return out;
}

QString mask_text_value(const QString& mask, const QString& edit_text) {
    const Parsed p = parse(mask);
    const QChar blank = mask_blank_char(mask);
    QString value;
    for (int pos = 0; pos < int(p.positions.size()) && pos < edit_text.size(); ++pos)
        if (!is_literal(p.types[p.positions[pos]])) value += edit_text[pos];
    // Blanks are trimmed only on the side that filling leaves open: the front in a reverse mask,
    // else the end.
    if (p.reverse)
        while (!value.isEmpty() && value.front() == blank) value.remove(0, 1);
    else
        while (!value.isEmpty() && value.back() == blank) value.chop(1);
    // Inner blanks become spaces to hold their place: with "00-00;1;_" the text "1_-2_" is reduced
    // to "1 2" and saved as "1 -2 ".
    if (blank != u' ') value.replace(blank, u' ');
    return mask_save_literals(mask) ? mask_format_text(mask, value, u' ') : value;
}

QString mask_edit_text(const QString& mask, const QString& value) {
    const QChar blank = mask_blank_char(mask);
    return mask_save_literals(mask) ? mask_pad_literals(mask, value, blank)
                                    : mask_format_text(mask, value, blank);
}

bool mask_check_text(const QString& mask, const QString& edit_text, bool ignore_blank,
                     int& position) {
    const Parsed p = parse(mask);
    const QChar blank = mask_blank_char(mask);
    for (int pos = 0; pos < int(p.positions.size()); ++pos) {
        const int index = p.positions[pos];
        if (p.types[index] != mcMask) continue;
        // Text shorter than the mask counts as blank in its missing positions.
        const QChar c = pos < edit_text.size() ? edit_text[pos] : blank;
        // ignore_blank excuses the blank character only; a space still fails at a required
        // position unless the mask has "C" there.
        if ((c == blank && !ignore_blank) || (c == u' ' && mask[index] != u'C')) {
            position = pos;
            return false;
        }
    }
    // Position 0 can also be a failing position, so only the return value tells success.
    position = 0;
    return true;
}
