// The rule set the dispatch server hands out at login: entries naming a rule code, the UI
// language they apply to and one or two values, kept in reply order, with the policy that
// decides which received entries the set takes and the lookups by which the settings code turns
// rule codes into settings. The DS client fills it; nothing here parses XML or touches settings.
//
// Compare rules of every lookup: Alang is trimmed first; a language matches an entry when both
// upper-cased (ASCII letters only) are equal or when the entry's lang_name is empty; codes,
// kinds and names compare exactly. Scans run from the first entry; the first match wins unless
// a routine says otherwise. Lookups that find nothing return null and leave outputs empty.
//
// Threads: no lock. The set is filled and then read one step after the other on the main
// thread during login. loaded_rule_codes is the exception: any thread (guarded).
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TNY_dadi_button_group_list;

// One rule entry (all fields empty or 0 when created).
struct TNY_dadi_rule_data {
    QString rule_code;  // code of the rule group that brought the entry
    QString lang_name;  // UI language; empty: every language
    QString func_code;  // the code the settings code looks up, e.g. "FUNC_COMP_6"
    QString func_kind;  // free kind text, read only by the kind/name lookups
    QString func_name;  // display name; for button groups the group name
    // 0: at most one entry per language and code; anything else (the DS client stores -1 for a
    // missing or non-numeric attribute): further entries for that language and code are taken.
    std::int32_t allow_dup = 0;
    QString func_value1;
    QString func_value2;
};

class TNY_dadi_rules {
public:
    // Removes and frees every entry, last to first.
    void Clear();

    // Offers a received entry to the set. True: appended, the set owns it (Adata is null
    // afterwards). False: not appended, Adata stays with the caller. Never fails.
    // An earlier entry of the same language (exact, no wildcard) and code with allow_dup 0
    // decides: with no numeric value the new entry is dropped; with one, and when the earlier
    // entry came from the default rule group, the earlier entry takes the new rule code and
    // values in place (false); otherwise the new entry is appended beside it.
    bool Add_function(std::unique_ptr<TNY_dadi_rule_data>& Adata);

    // First entry whose lang_name equals Alang (upper-cased, no empty-language wildcard) and
    // whose func_code is Acode.
    [[nodiscard]] const TNY_dadi_rule_data* find_func_lang_code(const QString& Alang,
                                                                const QString& Acode) const;
    // First entry with a matching language and func_code Acode.
    [[nodiscard]] const TNY_dadi_rule_data* find_func_code(const QString& Alang,
                                                           const QString& Acode) const;
    // Agubun false: the first match's two values, trimmed; returns that entry.
    // Agubun true: merges every match, value by value: a number text replaces the running value
    // only when its integer value is greater (unparsable and empty count 0), any other text
    // replaces it always; untrimmed; each result then through utf8_or_text. Returns the last
    // match. So numbers merge to their maximum, and all-zero or negative numbers give "".
    const TNY_dadi_rule_data* find_func_code_value(bool Agubun, const QString& Alang,
                                                   const QString& Acode, QString& Avalue1,
                                                   QString& Avalue2) const;
    // Replaces Avalue1 with the values of every match in list order. With Asep: func_value1
    // split at Asep's first character, each field trimmed and kept when not empty (an empty
    // value gives one empty line). Without: func_value1, or with Agubun false and a non-empty
    // func_value2 "value1 CR value2", untrimmed. Asort orders the lines by the integer value of
    // their second CR-field (unparsable or missing: 0), ascending, equal keys in list order.
    void find_func_code_values(const QString& Alang, const QString& Acode, QStringList& Avalue1,
                               bool Agubun, bool Asort, const QString& Asep) const;
    // Clears Avalue1 and fills it with the fields of the comma list Adata that are not blank:
    // as they stand with Agubun, else reduced to digits, "#" and "*". The split is always at
    // ","; Asep is accepted for the callers' sake and not used.
    void find_func_sep_values(const QString& Adata, QStringList& Avalue1, bool Agubun,
                              QChar Asep = QLatin1Char(',')) const;
    // Creates or refreshes the button groups that the matching entries with func_value1 equal
    // to Acode ("FUNCTION BUTTON" or "COUNT BUTTON") declare. Defined beside the group list.
    void find_func_btn_values(const QString& Alang, const QString& Acode,
                              TNY_dadi_button_group_list& Avalue1) const;
    // First entry with that func_kind and func_name, in any language.
    [[nodiscard]] const TNY_dadi_rule_data* find_func_kind_name(const QString& Akind,
                                                                const QString& Aname) const;
    // Both outputs emptied, then the values of that first match, untrimmed.
    void find_func_kind_name_value(const QString& Akind, const QString& Aname, QString& Avalue1,
                                   QString& Avalue2) const;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    // Entry i (0-based) or null.
    [[nodiscard]] const TNY_dadi_rule_data* Items(int i) const {
        return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
    }
    // True when Alang (trimmed by the caller) matches the entry's language as the lookups do.
    [[nodiscard]] static bool lang_matches(const QString& Alang, const TNY_dadi_rule_data& entry);

private:
    std::vector<std::unique_ptr<TNY_dadi_rule_data>> items_;
};

// The rule code of the default rule group: MD5 of the ANSI bytes of "DEFAULT", 32 upper-case
// hexadecimal digits.
[[nodiscard]] QString default_rule_code();

// The client's one rule set, made on first use. Main thread.
[[nodiscard]] TNY_dadi_rules& dadi_rules();

// Every rule code accepted from the last rules reply, each followed by BEL (code 7); sent by
// the notification-server login. Any thread.
[[nodiscard]] QString loaded_rule_codes();
void set_loaded_rule_codes(const QString& codes);
