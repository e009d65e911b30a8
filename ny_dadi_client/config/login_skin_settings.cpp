// The login skin settings of the form skin's options file.
#include "config/login_skin_settings.h"

#include "config/color_text.h"
#include "config/ini_file.h"

namespace {

const QString kSection = QStringLiteral("login");

}  // namespace

TNY_login_skin_settings load_login_skin_settings(const QString& file) {
    TNY_login_skin_settings s;
    s.edit_line_color = gfx_color_darken(s.edit_color, 32);
    s.btn_login_line_color = gfx_color_darken(clBtnFace, 32);
    s.btn_login_back_color = clBtnFace;
    TNY_ini_file ini;
    const bool read = !file.isEmpty() && ini.load(file) == TNY_ini_file::Status::ok;
    auto number = [&](const char* key, int& value) {
        if (read) value = ini.read_integer(kSection, QString::fromLatin1(key), value);
    };
    auto colour = [&](const char* key, TColor& value) {
        if (!read) return;
        const QString* text = ini.find_value(kSection, QString::fromLatin1(key));
        if (text && !text->trimmed().isEmpty()) value = text_to_color(text->trimmed());
    };
    number("form_width", s.form_width);
    number("form_height", s.form_height);
    number("logo_img_top", s.logo_img_top);
    if (read)
        s.login_no_visible_setup =
            ini.read_bool(kSection, QStringLiteral("login_no_visible_setup"), false);
    number("form_border_width", s.form_border_width);
    colour("form_border_color", s.form_border_color);
    number("logo_img_style", s.logo_img_style);
    number("logo_pos_style", s.logo_pos_style);
    number("edit_line_top", s.edit_line_top);
    number("edit_id_top", s.edit_id_top);
    number("edit_pass_top", s.edit_pass_top);
    number("edit_id_left", s.edit_id_left);
    number("edit_pass_left", s.edit_pass_left);
    number("edit_id_height", s.edit_id_height);
    number("edit_pass_height", s.edit_pass_height);
    colour("edit_color", s.edit_color);
    // The line follows the edit colour unless the file names its own.
    s.edit_line_color = gfx_color_darken(s.edit_color, 32);
    colour("edit_line_color", s.edit_line_color);
    number("edit_line_width", s.edit_line_width);
    number("edit_line_height", s.edit_line_height);
    number("btn_login_btn_top", s.btn_login_btn_top);
    number("btn_login_btn_left", s.btn_login_btn_left);
    number("btn_login_height", s.btn_login_height);
    number("btn_login_width", s.btn_login_width);
    number("btn_login_check_top", s.btn_login_check_top);
    colour("btn_login_line_color", s.btn_login_line_color);
    colour("btn_login_back_color", s.btn_login_back_color);
    colour("btn_login_text_color", s.btn_login_text_color);
    colour("btn_login_title_color", s.btn_login_title_color);
    colour("check_box_color", s.check_box_color);
    colour("label_box_color", s.label_box_color);
    number("btn_sign_use", s.btn_sign_use);
    s.btn_use = 1;
    return s;
}
