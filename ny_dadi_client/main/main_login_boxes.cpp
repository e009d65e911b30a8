// The login card's check boxes: their states from the settings, and what a click on each
// stores. With Env_change_login_checkbox the boxes depend on each other: the password is saved
// only with the id, automatic login only with the password.
#include <QCheckBox>
#include <QSignalBlocker>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "main/main_form.h"
#include "main/main_login.h"

namespace {

void set_box(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

}  // namespace

void TNY_main_login::PL_apply_login_check_states() {
    const auto c = config();
    set_box(CB_save_id, c->Env_save_user_id);
    set_box(CB_save_pass, c->Env_save_user_pass);
    set_box(w_.CB_auto_login, c->Env_autologin);
    set_box(CB_offline_login, c->Env_use_offline_login);
    update_config([](TNY_dadi_config& s) {
        s.Env_save_user_id_tmp = s.Env_save_user_id;
        s.Env_save_user_pass_tmp = s.Env_save_user_pass;
    });
    PL_apply_login_checkboxes();
}

void TNY_main_login::CB_auto_loginClick() {
    const bool on = w_.CB_auto_login->isChecked();
    update_config([&](TNY_dadi_config& c) {
        if (!c.Env_change_login_checkbox) {
            // Automatic login needs both saved; clearing it gives the user's own choice back.
            set_box(CB_save_id, on || c.Env_save_user_id_tmp);
            set_box(CB_save_pass, on || c.Env_save_user_pass_tmp);
            CB_save_id->setEnabled(!on);
            CB_save_pass->setEnabled(!on);
            if (c.Env_save_user_id_show) c.Env_save_user_id = CB_save_id->isChecked();
            if (c.Env_save_user_pass_show) c.Env_save_user_pass = CB_save_pass->isChecked();
            save_login_info(c);
        }
        save_auto_login(c, on);
    });
}

void TNY_main_login::CB_save_idClick() {
    const bool on = CB_save_id->isChecked();
    update_config([&](TNY_dadi_config& c) {
        c.Env_save_user_id = c.Env_save_user_id_tmp = on;
        if (c.Env_change_login_checkbox) {
            CB_save_pass->setEnabled(on);
            if (!on) {
                set_box(CB_save_pass, false);
                set_box(w_.CB_auto_login, false);
                w_.CB_auto_login->setEnabled(false);
                c.Env_save_user_pass = c.Env_save_user_pass_tmp = false;
                c.Env_autologin = false;
            }
            write_login_boxes(c);
        }
    });
}

void TNY_main_login::CB_save_passClick() {
    const bool on = CB_save_pass->isChecked();
    update_config([&](TNY_dadi_config& c) {
        c.Env_save_user_pass = c.Env_save_user_pass_tmp = on;
        if (c.Env_change_login_checkbox) {
            w_.CB_auto_login->setEnabled(on);
            if (!on) {
                set_box(w_.CB_auto_login, false);
                c.Env_autologin = false;
            }
            write_login_boxes(c);
        }
    });
}

void TNY_main_login::CB_offline_loginClick() {
    update_config(
        [&](TNY_dadi_config& c) { save_offline_login(c, CB_offline_login->isChecked()); });
}

void TNY_main_login::write_login_boxes(TNY_dadi_config& c) {
    // The three keys at once, then what the user chose not to keep goes.
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_id"),
                 CB_save_id->isChecked());
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("save_user_pass"),
                 CB_save_pass->isChecked());
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("autologin"),
                 w_.CB_auto_login->isChecked());
    check_user_info(c);
}
