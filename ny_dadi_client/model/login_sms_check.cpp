// The login check by SMS after the own profile arrives.
#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "model/user_names.h"

namespace {

TNY_login_sms_calls& sms_calls() {
    static TNY_login_sms_calls calls;
    return calls;
}

}  // namespace

void set_login_sms_calls(const TNY_login_sms_calls& calls) {
    sms_calls() = calls;
}

bool run_login_sms_check(const QString& own_name, const QString& own_mobile) {
    const TNY_login_sms_calls& calls = sms_calls();
    if (config()->Env_login_SMS_URL.isEmpty() || own_name.isEmpty()) return false;
    if (!calls.shows_login_card || !calls.shows_login_card()) return false;
    const auto hint = [&calls](int text) {
        if (calls.display_hint)
            calls.display_hint(dictionary_text(text), dictionary_text(91739), 5000);
    };
    if (own_mobile.isEmpty()) {
        hint(1000124);
        return false;
    }
    if (calls.check_sms && calls.check_sms()) return true;
    hint(1000123);
    return false;
}
