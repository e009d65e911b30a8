// The personal-data filter, the password rules and the Korean syllable split.
#include "core/personal_filter.h"

#include <QRegularExpression>

#include "core/token_strings.h"

namespace {

// The patterns as the organisation's filter has always written them; '|' inside a class is a
// literal, the trailing '-' of each class the hyphen separator.
const QRegularExpression& resident_pattern() {
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe, so any thread may come first.
    static const QRegularExpression re(
        QStringLiteral("(\\d{6}[\\s|-|=|+|_|$|#|@|%|&|.|,|*|-]*\\d{7})|(\\d{6}\\d{7})"));
    return re;
}

// The separators may stand in any number and mixture between two groups, so "1234 - 5678" still
// joins up. The match keeps them, and card_number_check takes the digits out again.
const QRegularExpression& card_pattern() {
    static const QRegularExpression re(
        QStringLiteral("(\\d{4}[\\s|-|=|+|_|,|-]*\\d{4}[\\s|-|=|+|_|,|-]*\\d{4}[\\s|-|=|+|_|,|-]*"
                       "\\d{4})|(\\d{4}\\d{4}\\d{4}\\d{4})"));
    return re;
}

// A pattern only finds candidates by shape; check decides on the whole match, separators included.
// The first candidate that passes ends the search.
bool any_match_passes(const QRegularExpression& re, const QString& text,
                      bool (*check)(const QString&)) {
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext())
        if (check(it.next().captured(0))) return true;
    return false;
}

// No range check here: the callers test the digit count first, and the result is a value from 0 to
// 9 only for the characters '0' to '9'.
int digit_at(const QString& digits, int i) {
    return digits.at(i).unicode() - u'0';
}

bool matches(const QString& pattern, const QString& text) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// The order of the three letter tables is the order in which Unicode numbers the syllables.
// Splitting and merging work by position, so a moved or missing letter would shift every result.
// This one holds 19 letters, vowels() 21 and finals() 28.
const QString& initials() {
    static const QString t = QString::fromUtf8("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
    return t;
}
const QString& vowels() {
    static const QString t = QString::fromUtf8("ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ");
    return t;
}
// The blank at position 0 stands for "no final consonant" and must stay first.
const QString& finals() {
    static const QString t =
        QString::fromUtf8(" ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ");
    return t;
}

// The block holds 19 * 21 * 28 = 11172 syllables, which fills U+AC00..U+D7A3 exactly, so no index
// into the tables can overrun inside it.
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
// A text whose last character lies above this one (the second half of a surrogate pair, the
// private-use area) is taken as not yet complete; everything else, a lone consonant
// included, can be searched for.
constexpr char16_t kLastSearchable = 0xDA0C;

}  // namespace

// ---- personal-data filter -----------------------------------------------------------------

bool resident_number_check(const QString& text) {
    static constexpr int weights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    const QString digits = digits_of(text);
    if (digits.size() < 13) return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digit_at(digits, i) * weights[i];
    const int r = sum % 11;
    // Equals (11 - r) % 10, written out: r = 3 gives 8, while r = 0 and r = 1 would give the
    // two-digit 11 and 10 and become 1 and 0.
    int c = r == 0 ? 1 : r == 1 ? 0 : 11 - r;
    const int seventh = digit_at(digits, 6);
    // A seventh digit of 5 or 6 moves the check digit up by two, within one digit: 8 becomes 10
    // and wraps to 0.
    if (seventh == 5 || seventh == 6) {
        c += 2;
        if (c >= 10) c -= 10;
    }
    // A match of resident_pattern has exactly 13 digits, so the last one is the thirteenth, the
    // one left out of the sum.
    return digit_at(digits, int(digits.size()) - 1) == c;
}

bool card_number_check(const QString& text) {
    const QString digits = digits_of(text);
    if (digits.size() <= 15) return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        int d = digit_at(digits, i);
        if (i % 2 == 0) {  // positions 1, 3, ..., 15
            d *= 2;
            // A doubled digit counts as the sum of its own digits: 8 gives 16, which adds 7.
            if (d >= 10) d = d / 10 + d % 10;
        }
        sum += d;
    }
    // The check digit fills the sum up to the next multiple of ten: 29 needs 1. The outer % 10
    // turns the 10 that a sum of 30 would give into 0.
    return digit_at(digits, 15) == (10 - sum % 10) % 10;
}

bool contains_resident_number(const QString& text) {
    return any_match_passes(resident_pattern(), text, resident_number_check);
}

bool contains_card_number(const QString& text) {
    return any_match_passes(card_pattern(), text, card_number_check);
}

// ---- password rules -----------------------------------------------------------------------

bool check_password_rules(const QString& password, int minimum_length,
                          const TNY_password_rules& rules, TNY_password_flags& flags) {
    // The flags are only ever set here, so the caller passes them all false; a flag left from an
    // earlier call would stay.
    if (rules.length && password.size() < minimum_length) {
        flags[pwf_too_short] = true;
        return false;
    }
    const int n = rules.side_len;
    if (n >= 1 && password.size() < n) return false;
    if (n >= 1) {
        static const QString rows[] = {QStringLiteral("!@#$%^&*()_+"),
                                       QStringLiteral("1234567890-="),
                                       QStringLiteral("QWERTYUIOP[]"), QStringLiteral("ASDFGHJKL"),
                                       QStringLiteral("ZXCVBNM,./")};
        // Upper-casing both sides makes the letter rows blind to case. With n = 4, "xqWeR1"
        // becomes "XQWER1" and its run "QWER" fails it. Rows are read left to right only, and a
        // run must lie within one row; the longest has 12 characters, so a larger n finds none.
        const QString upper = ascii_upper(password);
        // A longer run lies in a row only when its first n characters do, so testing every
        // run of exactly n characters decides it.
        for (const QString& row : rows)
            for (int start = 0; start + n <= upper.size(); ++start)
                if (row.contains(QStringView(upper).mid(start, n))) {
                    flags[pwf_keyboard_run] = true;
                    return false;
                }
    }
    struct Class {
        bool on;
        QString pattern;
        int flag;  // -1: none
    };
    // Tested in this order, and the first unmet rule returns, so its flag is the only one set. The
    // length entry differs from the size test above: size() counts UTF-16 units, the pattern
    // counts whole characters and '.' does not match a line break. With a minimum of 8, six
    // letters and an emoji have size 8 but fail here, without a flag.
    const Class classes[] = {
        {rules.lower, QStringLiteral("^(.*[a-z])"), pwf_no_lower},
        {rules.upper, QStringLiteral("^(.*[A-Z])"), pwf_no_upper},
        {rules.number, QStringLiteral("^(.*[0-9])"), pwf_no_digit},
        {rules.length,
         QStringLiteral("(^.{") + QString::number(qMax(0, minimum_length)) + QStringLiteral(",}$)"),
         -1},
        {rules.special, QStringLiteral("(.*[~!@#$%^&*])"), pwf_no_special},
    };
    for (const Class& c : classes) {
        if (!c.on || matches(c.pattern, password)) continue;
        if (c.flag >= 0) flags[size_t(c.flag)] = true;
        return false;
    }
    return true;
}

// ---- Korean syllable split ----------------------------------------------------------------

bool TNY_hanguel_splite::Detail_SplitJaMo(QChar ch, QChar& initial, QChar& vowel, QChar& final_) {
    // Only the precomposed syllable block decomposes; anything else would index past the
    // letter tables.
    if (ch.unicode() < kFirstSyllable || ch.unicode() > kLastSyllable) return false;
    // 588 is 21 * 28, the syllables per initial. U+D55C (한) gives 10588: 10588 / 588 = 18 (ㅎ), the
    // rest 4 / 28 = 0 (ㅏ), and 10588 % 28 = 4 (ㄴ).
    const int i = ch.unicode() - kFirstSyllable;
    initial = initials().at(i / 588);
    vowel = vowels().at((i % 588) / 28);
    final_ = finals().at(i % 28);
    return true;
}

// The vowel comes first in the parameters, before the initial. A syllable without a final needs
// the blank U+0020, because a letter that is not found counts as position 0 and shifts the result.
QChar TNY_hanguel_splite::MergeJaMo(QChar vowel, QChar initial, QChar final_) {
    const int a = int(initials().indexOf(initial)) + 1;
    const int b = int(vowels().indexOf(vowel)) + 1;
    const int c = int(finals().indexOf(final_)) + 1;
    if (a == 0 && b == 0 && c == 0) return QChar(0);
    // Positions count from 1 here, so the constant is 0xAC00 - 588 - 28 - 1 = 43415. For 한: 588 *
    // 19 + 28 * 1 + 5 + 43415 = 54620, which is U+D55C.
    return QChar(char16_t((588 * a + 28 * b + c + 43415) % 65536));
}

QString TNY_hanguel_splite::SplitJaMo(const QString& Source, bool& no_complete) {
    QString out;
    no_complete = true;
    for (const QChar ch : Source) {
        QChar initial, vowel, final_;
        if (Detail_SplitJaMo(ch, initial, vowel, final_)) out += MergeJaMo(vowel, initial, final_);
        // Overwritten on each pass, so the last character alone decides.
        no_complete = ch.unicode() <= kLastSearchable;
    }
    return out;
}

bool TNY_hanguel_splite::Name_SplitJaMo(const QString& name, QChar initial) {
    bool result = false;
    for (const QChar ch : name) {
        QChar first, vowel, final_;
        if (Detail_SplitJaMo(ch, first, vowel, final_)) {
            if (first == initial) result = true;
        } else if (ch.unicode() > kLastSyllable) {
            // Takes back an earlier hit, but a later syllable can set it again: for ㄱ, "김"
            // followed by an emoji is false, an emoji followed by "김" is true. Characters below
            // the block change nothing.
            result = false;
        }
    }
    return result;
}

bool TNY_hanguel_splite::Check_SplitJaMo(const QString& name, const QString& typed) {
    if (is_blank(name) || is_blank(typed) || name.size() != typed.size()) return false;
    const qsizetype last = name.size() - 1;
    for (qsizetype k = 0; k <= last; ++k) {
        const QChar n = name.at(k), t = typed.at(k);
        // Detail_SplitJaMo leaves its outputs alone for a character that is no syllable, so the
        // U+0000 set here is what marks that case below.
        QChar ni(0), nv(0), nf(0), ti(0), tv(0), tf(0);
        Detail_SplitJaMo(n, ni, nv, nf);
        Detail_SplitJaMo(t, ti, tv, tf);
        if (ni.isNull()) {
            // A name character that is no syllable matches only itself.
            if (!ti.isNull() || t != n) return false;
        } else if (ti.isNull()) {
            // A bare consonant typed for a syllable.
            if (t != ni) return false;
        } else {
            if (ni != ti || nv != tv) return false;
            const bool name_final = !Null_check(nf), typed_final = !Null_check(tf);
            if (!name_final && typed_final) return false;
            // Finals compare as whole letters: 갑 does not match 값, because ㅂ and ㅄ are different
            // table entries.
            if (name_final && typed_final && nf != tf) return false;
            // 김하 matches the name 김한, since its last syllable may still be growing; 하김 does not
            // match 한김.
            if (name_final && !typed_final && k != last) return false;
        }
    }
    return true;
}

bool TNY_hanguel_splite::Null_check(QChar ch) {
    return ch.unicode() <= 0x20;
}

bool TNY_hanguel_splite::IsHangul(const QString& text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E) ||
            (c >= 0xA960 && c <= 0xA97F) || (c >= kFirstSyllable && c <= kLastSyllable) ||
            (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC))
            return true;
    }
    return false;
}

bool TNY_hanguel_splite::IsHangulCompleted(const QString& text) {
    // back() needs a non-empty string.
    if (text.isEmpty()) return false;
    const char16_t c = text.back().unicode();
    return c >= kFirstSyllable && c <= 0xD79F;
}
