// Wires the input dialog's cards and the verification-code box to the main window.
#include "app/input_dialog_wiring.h"

#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/input_msgbox.h"
#include "dispatch/error_callbacks.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "web/rest_web_calls.h"

namespace {

QPointer<TFM_main> g_form;  // the window the calls were installed for

}  // namespace

void install_input_dialog_calls(const QPointer<TFM_main>& form) {
    g_form = form;
    TNY_dialog_calls calls = dialog_calls();
    calls.certify_user = [form] { return form && form->login().PL_certify_user(); };
    calls.login_password_changed = [form] {
        if (form) form->login().recompute_pass_hash();
    };
    calls.network_error = PL_callback_network_error;
    calls.down_sample = [](int kind, int format) { (void)PL_down_sample(kind == 1, format == 1); };
    set_dialog_calls(calls);

    // The forced change of a first login hands the new password back for the login to send;
    // the other kind changes it on the card itself.
    form->login().calls.password_input = [form](bool default_password, QString& new_password) {
        if (!form) return umk_close;
        QString text;
        const TNY_modal_kind result =
            showmodal_input(form, default_password ? uik_change_default_pass : uik_change_pass,
                            text, dictionary_text(600136));
        if (result == umk_ok) new_password = text;
        return result;
    };
    set_sms_code_box([form](const TNY_sms_code_box_texts& texts, const TNY_sms_code_check& check) {
        return form && showmodal_input_msgbox(form, nullptr, texts.title, texts.description,
                                              texts.ok_caption, texts.cancel_caption, {}, {},
                                              check) == umk_ok;
    });
}

void release_input_dialog_calls() {
    set_sms_code_box({});
    if (g_form) g_form->login().calls.password_input = nullptr;
    g_form = nullptr;
}
