// Text checks that carry fixed national rules: the personal-data filter that finds Korean
// resident registration numbers and payment-card numbers in a chat line, the password rules
// of the password-change dialog, and the Korean syllable split behind the initial-consonant
// search of the buddy and address-book trees.
// Plain functions and a stateless class: any thread.
#pragma once

#include <QChar>
#include <QString>
#include <array>

// ---- personal-data filter -----------------------------------------------------------------

// True when some 13-digit run of the text (optionally with separators after the sixth digit)
// passes resident_number_check.
[[nodiscard]] bool contains_resident_number(const QString& text);
// True when some 16-digit run of the text (optionally in groups of four) passes
// card_number_check.
[[nodiscard]] bool contains_card_number(const QString& text);
// The check digit of a resident registration number (foreign residents included) over the
// digits of the text; false with fewer than 13 digits.
[[nodiscard]] bool resident_number_check(const QString& text);
// The Luhn check of a 16-digit card number over the digits of the text; false with 15 digits
// or fewer.
[[nodiscard]] bool card_number_check(const QString& text);

// ---- password rules -----------------------------------------------------------------------

// The organisation's password rules (the caller fills them from the settings).
struct TNY_password_rules {
    bool upper = false;    // an upper-case letter is required
    bool lower = false;    // a lower-case letter is required
    bool number = false;   // a digit is required
    bool special = false;  // one of ~!@#$%^&* is required
    bool length = false;   // the minimum length applies
    int side_len = 0;      // keyboard-run length; 0 or less: no keyboard-run test
};

// Why a password failed, all false at the start.
enum TNY_password_flag {
    pwf_no_upper = 0,
    pwf_no_lower = 1,
    pwf_no_digit = 2,
    pwf_no_special = 3,
    pwf_keyboard_run = 4,
    pwf_too_short = 5,
};
using TNY_password_flags = std::array<bool, 6>;

// True when the password passes. On failure at most one flag is set (a password shorter than
// the keyboard-run length fails without one). The password is never logged.
[[nodiscard]] bool check_password_rules(const QString& password, int minimum_length,
                                        const TNY_password_rules& rules, TNY_password_flags& flags);

// ---- Korean syllable split ----------------------------------------------------------------

// Splits precomposed Hangul syllables (U+AC00..U+D7A3) into compatibility jamo and back, and
// matches names against a typed initial consonant or a partly typed name. A syllable without
// a final consonant has the blank U+0020 as its final (Null_check tells).
class TNY_hanguel_splite {
public:
    // Splits a syllable into initial, vowel and final; false, leaving the outputs alone, for
    // any character outside U+AC00..U+D7A3.
    static bool Detail_SplitJaMo(QChar ch, QChar& initial, QChar& vowel, QChar& final_);
    // The syllable of the three letters (taken by their positions in the letter tables);
    // U+0000 when none of them is found.
    [[nodiscard]] static QChar MergeJaMo(QChar vowel, QChar initial, QChar final_);
    // The syllables of the source recomposed, every other character dropped. no_complete:
    // true (the text can be searched for) for an empty source or when the last character is
    // U+DA0C or below: a syllable, a lone consonant, a letter; false after a character above
    // it (an emoji's second half, private use).
    [[nodiscard]] static QString SplitJaMo(const QString& Source, bool& no_complete);
    // True when a syllable of the name starts with the typed initial consonant and no
    // character above the syllable block follows it.
    [[nodiscard]] static bool Name_SplitJaMo(const QString& name, QChar initial);
    // True when the typed text matches the name position by position: the same characters,
    // a bare consonant for a syllable with that initial, the same syllable, or, at the last
    // position, a syllable still being typed (its final missing).
    [[nodiscard]] static bool Check_SplitJaMo(const QString& name, const QString& typed);
    // True for U+0000, a blank or another control character.
    [[nodiscard]] static bool Null_check(QChar ch);
    // True when the text holds a Hangul letter: a syllable, a conjoining or compatibility
    // jamo, or a half-width jamo.
    [[nodiscard]] static bool IsHangul(const QString& text);
    // True when the text ends in a finished syllable (U+AC00..U+D79F: the last four
    // syllables of the block are left out).
    [[nodiscard]] static bool IsHangulCompleted(const QString& text);
};
