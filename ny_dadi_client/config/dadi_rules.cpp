// The rule set: the keep-or-drop policy for received entries and the lookups of the settings
// code. The button-group lookup lives beside the group list (dadi_rules_buttons.cpp).
#include "config/dadi_rules.h"

#include <algorithm>
#include <mutex>

#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/token_strings.h"

namespace {

// The integer value of a text, 0 when it does not convert (also for an empty text).
int int_or_zero(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

std::mutex g_codes_lock;
QString g_loaded_rule_codes;

}  // namespace

QString default_rule_code() {
    static const QString code = hash_text(QStringLiteral("DEFAULT"), hash_md5, true);
    return code;
}

bool TNY_dadi_rules::lang_matches(const QString& Alang, const TNY_dadi_rule_data& entry) {
    return entry.lang_name.isEmpty() || ascii_equal_ci(entry.lang_name, Alang);
}

void TNY_dadi_rules::Clear() {
    while (!items_.empty()) items_.pop_back();
}

bool TNY_dadi_rules::Add_function(std::unique_ptr<TNY_dadi_rule_data>& Adata) {
    if (!Adata) return false;
    // The lookup hands out const entries; the set itself may change its own.
    auto* existing =
        const_cast<TNY_dadi_rule_data*>(find_func_lang_code(Adata->lang_name, Adata->func_code));
    if (existing && existing->allow_dup == 0) {
        if (!is_number_text(existing->func_value1) && !is_number_text(existing->func_value2))
            return false;
        if (existing->rule_code == default_rule_code()) {
            existing->rule_code = Adata->rule_code;
            existing->func_value1 = Adata->func_value1;
            existing->func_value2 = Adata->func_value2;
            return false;
        }
    }
    items_.push_back(std::move(Adata));
    return true;
}

const TNY_dadi_rule_data* TNY_dadi_rules::find_func_lang_code(const QString& Alang,
                                                              const QString& Acode) const {
    const QString lang = trim_text(Alang);
    for (const auto& e : items_)
        if (e->func_code == Acode && ascii_equal_ci(e->lang_name, lang)) return e.get();
    return nullptr;
}

const TNY_dadi_rule_data* TNY_dadi_rules::find_func_code(const QString& Alang,
                                                         const QString& Acode) const {
    const QString lang = trim_text(Alang);
    for (const auto& e : items_)
        if (e->func_code == Acode && lang_matches(lang, *e)) return e.get();
    return nullptr;
}

const TNY_dadi_rule_data* TNY_dadi_rules::find_func_code_value(bool Agubun, const QString& Alang,
                                                               const QString& Acode,
                                                               QString& Avalue1,
                                                               QString& Avalue2) const {
    Avalue1.clear();
    Avalue2.clear();
    if (!Agubun) {
        const TNY_dadi_rule_data* e = find_func_code(Alang, Acode);
        if (e) {
            Avalue1 = trim_text(e->func_value1);
            Avalue2 = trim_text(e->func_value2);
        }
        return e;
    }
    const QString lang = trim_text(Alang);
    const auto merge = [](QString& running, const QString& value) {
        if (!is_number_text(value) || int_or_zero(value) > int_or_zero(running)) running = value;
    };
    const TNY_dadi_rule_data* last = nullptr;
    QString v1, v2;
    for (const auto& e : items_) {
        if (e->func_code != Acode || !lang_matches(lang, *e)) continue;
        merge(v1, e->func_value1);
        merge(v2, e->func_value2);
        last = e.get();
    }
    if (!last) return nullptr;
    Avalue1 = utf8_or_text(v1);
    Avalue2 = utf8_or_text(v2);
    return last;
}

void TNY_dadi_rules::find_func_code_values(const QString& Alang, const QString& Acode,
                                           QStringList& Avalue1, bool Agubun, bool Asort,
                                           const QString& Asep) const {
    const QString lang = trim_text(Alang);
    QStringList lines;
    for (const auto& e : items_) {
        if (e->func_code != Acode || !lang_matches(lang, *e)) continue;
        if (!Asep.isEmpty()) {
            const QChar sep = Asep.at(0);
            const int n = count_tokens(e->func_value1, sep);
            if (n == 0) {
                lines << QString();
                continue;
            }
            for (int i = 1; i <= n; ++i) {
                const QString field = trim_text(get_token(i, e->func_value1, sep));
                if (!field.isEmpty()) lines << field;
            }
        } else if (!Agubun && !e->func_value2.isEmpty()) {
            lines << e->func_value1 + QLatin1Char('\r') + e->func_value2;
        } else {
            lines << e->func_value1;
        }
    }
    if (Asort) {
        const auto key = [](const QString& line) {
            return int_or_zero(get_token(2, line, QLatin1Char('\r')));
        };
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const QString& a, const QString& b) { return key(a) < key(b); });
    }
    Avalue1 = lines;
}

void TNY_dadi_rules::find_func_sep_values(const QString& Adata, QStringList& Avalue1, bool Agubun,
                                          QChar /*Asep*/) const {
    Avalue1.clear();
    const QChar comma = QLatin1Char(',');
    const int n = count_tokens(Adata, comma);
    for (int i = 1; i <= n; ++i) {
        const QString field = get_token(i, Adata, comma);
        if (is_blank(field)) continue;
        Avalue1 << (Agubun ? field : keep_dial_chars(field, false));
    }
}

const TNY_dadi_rule_data* TNY_dadi_rules::find_func_kind_name(const QString& Akind,
                                                              const QString& Aname) const {
    for (const auto& e : items_)
        if (e->func_kind == Akind && e->func_name == Aname) return e.get();
    return nullptr;
}

void TNY_dadi_rules::find_func_kind_name_value(const QString& Akind, const QString& Aname,
                                               QString& Avalue1, QString& Avalue2) const {
    Avalue1.clear();
    Avalue2.clear();
    if (const TNY_dadi_rule_data* e = find_func_kind_name(Akind, Aname)) {
        Avalue1 = e->func_value1;
        Avalue2 = e->func_value2;
    }
}

TNY_dadi_rules& dadi_rules() {
    static TNY_dadi_rules rules;
    return rules;
}

QString loaded_rule_codes() {
    std::lock_guard g(g_codes_lock);
    return g_loaded_rule_codes;
}

void set_loaded_rule_codes(const QString& codes) {
    std::lock_guard g(g_codes_lock);
    g_loaded_rule_codes = codes;
}
