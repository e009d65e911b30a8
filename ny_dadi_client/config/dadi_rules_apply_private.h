// Inside the rule application: the run context with the lookups the steps use, the value
// conversions, and the step and reset tables that every family file contributes.
//
// A step is one row of a family's step table: its number (the run order), the rule code
// that labels it, and the routine that reads the rule set and changes the settings copy.
// The simple forms (switch, page address and options, ...) share generic routines that take
// their target fields from the row; steps with their own logic have a routine of their own.
// Main thread only, like the run.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"

struct TNY_rules_apply_env;

namespace rules_apply {

using TFlag = bool TNY_dadi_config::*;
using TText = QString TNY_dadi_config::*;
using TInt = int TNY_dadi_config::*;

// Value 1 and value 2 of a lookup; found tells whether a row answered.
struct TValues {
    QString v1, v2;
    bool found = false;
};

// One run of get_rules over a settings copy.
struct TRuleRun {
    TNY_dadi_config& c;
    const TNY_dadi_rules& rules;
    const QString lang;  // the UI language of the copy when the run started
    bool retry = false;
    QString program_data_dir;  // parent of the temporary download folder
    // Set when step 123 read its option form or step 124 found a COMPANY option: the program
    // option may then no longer override the remote-control company.
    bool rs_company_from_rule = false;
    QString label;  // label of the running step (for the error log)

    // Whether a row for the code exists.
    [[nodiscard]] bool exists(const char* code) const;
    // First row's values, trimmed.
    [[nodiscard]] TValues value(const char* code) const;
    // Values merged over every row (numbers to the largest), untrimmed.
    [[nodiscard]] TValues merged(const char* code) const;
    // One line per row: with sep the pieces of value 1; without, value 1 with CR and value 2
    // behind it when value 2 is not empty (only value 1 when only_v1).
    [[nodiscard]] QStringList list(const char* code, const QString& sep = {}, bool only_v1 = false,
                                   bool sort = false) const;
    // The non-blank fields of a comma list, as they stand (as_is) or reduced to dialable
    // characters.
    [[nodiscard]] QStringList separated(const QString& text, bool as_is) const;
    // Step log lines (type 0): "label=>value 1" for an acting value step, "label=>field=True".
    void log_value(const TValues& v) const;
    void log_switch(const char* field, bool on) const;
};

// ---- conversions ----------------------------------------------------------------------------

// The text as a decimal integer (surrounding blanks allowed, "$" hex too), else fallback.
[[nodiscard]] int number_of(const QString& text, int fallback);
// number_of with fallback -1.
[[nodiscard]] inline int integer_of(const QString& text) {
    return number_of(text, -1);
}
// Option key of an option text "k=v,k2=v2"; empty when absent.
[[nodiscard]] QString opt(const QString& text, const char* key);
// The text upper-cased equals "TRUE".
[[nodiscard]] bool is_true(const QString& text);
[[nodiscard]] inline bool opt_true(const QString& text, const char* key) {
    return is_true(opt(text, key));
}
// Option into a field by the field's type: a flag takes whether it is true, a text the text.
inline void set_opt(bool& field, const QString& text, const char* key) {
    field = opt_true(text, key);
}
inline void set_opt(QString& field, const QString& text, const char* key) {
    field = opt(text, key);
}
// A text into a field declared as a text or, where the settings keep only whether one is
// set, as a flag (true when the text is not empty).
inline void put_text(QString& field, const QString& text) {
    field = text;
}
inline void put_text(bool& field, const QString& text) {
    field = !text.isEmpty();
}
// A flag into a field declared as a flag or as a text ("TRUE" or empty).
inline void put_flag(bool& field, bool on) {
    field = on;
}
inline void put_flag(QString& field, bool on) {
    field = on ? QStringLiteral("TRUE") : QString();
}
// The permission lists of the rules that name groups and users ("|"-separated): whether one
// group equals the user's department code or an additional group code, or one user equals the
// user's id, ASCII case ignored.
[[nodiscard]] bool user_named_in(const QString& groups, const QString& users);
// The line form of the lists: value 1, with CR and value 2 behind it when value 2 is not empty.
[[nodiscard]] QString value_line(const QString& v1, const QString& v2);

// ---- steps ----------------------------------------------------------------------------------

struct TRuleStep;
using TStepRun = void (*)(TRuleRun&, const TRuleStep&);

struct TRuleStep {
    int number;
    const char* code;
    TStepRun run;
    // Targets of the generic routines; unused by steps with their own routine.
    TFlag flag = nullptr;
    bool on = true;
    TText text1 = nullptr;
    TText text2 = nullptr;
};

// Generic routines.
// A row exists: flag := on.
void switch_step(TRuleRun& r, const TRuleStep& s);
// flag := whether a row exists.
void row_step(TRuleRun& r, const TRuleStep& s);
// V1 not empty: text1 := V1; text2 (when given) := V2; flag (when given) := on.
void pair_step(TRuleRun& r, const TRuleStep& s);

// The step tables of the families, each in step order.
std::span<const TRuleStep> org_steps();
std::span<const TRuleStep> msg_steps();
std::span<const TRuleStep> phone_steps();
std::span<const TRuleStep> user_steps();
std::span<const TRuleStep> url_steps();
std::span<const TRuleStep> cust_steps();

// ---- reset ----------------------------------------------------------------------------------

struct TFlagReset {
    TFlag field;
    bool value;
};
struct TTextReset {
    TText field;
    const char* value;  // UTF-8
};
struct TIntReset {
    TInt field;
    int value;
};
struct TResetTable {
    std::span<const TFlagReset> flags;
    std::span<const TTextReset> texts;
    std::span<const TIntReset> ints;
    void (*extra)(TNY_dadi_config&) = nullptr;  // fields of other types and computed values
};
// The built-in values of the rule-controlled settings, one table per family.
TResetTable org_resets();
TResetTable msg_resets();
TResetTable phone_resets();
TResetTable user_resets();
TResetTable url_resets();
TResetTable cust_resets();
// The table of the fields that the run resets and no step sets.
TResetTable run_resets();
void apply_resets(TNY_dadi_config& c, const TResetTable& t);

// Step 100's base values of the phone settings and step 101 (in the phone family).
void phone_base_values(TNY_dadi_config& c);

// Plain text width of the two default buddy columns at the copy's scale: a fixed estimate per
// character (configuration has no font metrics).
[[nodiscard]] int estimated_text_width(const TNY_dadi_config& c, const QString& text);

}  // namespace rules_apply
