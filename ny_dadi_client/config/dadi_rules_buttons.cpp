// The rule lookup that declares button groups: it lives apart from the rule set so that only
// code which uses button groups pulls in the group list.
#include "config/dadi_button_groups.h"
#include "config/dadi_rules.h"
#include "core/token_strings.h"

void TNY_dadi_rules::find_func_btn_values(const QString& Alang, const QString& Acode,
                                          TNY_dadi_button_group_list& Avalue1) const {
    const QString lang = trim_text(Alang);
    const TNY_dadi_func_kind kind = Acode == QLatin1String("COUNT BUTTON") ? utfk_count : utfk_func;
    for (int i = 0; i < Count(); ++i) {
        const TNY_dadi_rule_data& e = *items_[size_t(i)];
        if (e.func_value1 != Acode || !lang_matches(lang, e)) continue;
        const bool svc_tab = ascii_upper(e.func_value2) == QLatin1String("SVC_TAB=TRUE");
        if (TNY_dadi_button_group_info* group = Avalue1.Find_button(e.func_code)) {
            group->Fbtn_kind = kind;
            group->Fbtn_del_yn = false;
            if (!group->is_default_service()) group->Fbtn_svc_tab = svc_tab;
            continue;
        }
        auto group = std::make_unique<TNY_dadi_button_group_info>();
        group->Fbtn_kind = kind;
        group->Fbtn_code = e.func_code;
        group->Fbtn_order = button_order_text(i + 1);
        group->Fbtn_new = true;
        group->Fbtn_ver = QStringLiteral("1");
        group->Fbtn_filname_ini = e.func_code + QStringLiteral("_ver_1.dat");
        group->Fbtn_filname_zip = e.func_code + QStringLiteral(".zip");
        group->Fbtn_grp_name = e.func_name;
        if (!group->is_default_service()) group->Fbtn_svc_tab = svc_tab;
        Avalue1.Add_button(e.func_code, group);
    }
}
