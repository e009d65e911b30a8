// The login skin settings: the login and lock cards' sizes, colours and positions, read from
// section "login" of the form skin's "form_set.opt". Missing keys and a missing file give the
// defaults; colour defaults that depend on the panel's colour stay clNone for the card to
// derive.
//
// Threads: any (reads one file).
#pragma once

#include <QString>

#include "config/color_math.h"

struct TNY_login_skin_settings {
    int form_width = 500, form_height = 800;
    int logo_img_top = 10;
    bool login_no_visible_setup = false;
    int form_border_width = 0;
    TColor form_border_color = clNone;
    int logo_img_style = 0, logo_pos_style = 0;
    int edit_line_top = -1;
    int edit_id_top = -1, edit_pass_top = -1, edit_id_left = -1, edit_pass_left = -1;
    int edit_id_height = -1, edit_pass_height = -1;
    TColor edit_color = clWindow;
    TColor edit_line_color = clNone;
    int edit_line_width = 150, edit_line_height = 24;
    int btn_login_btn_top = -1, btn_login_btn_left = -1;
    int btn_login_height = 40, btn_login_width = 150;
    int btn_login_check_top = -1;
    TColor btn_login_line_color = clNone, btn_login_back_color = clNone;
    TColor btn_login_text_color = clNone, btn_login_title_color = clNone;
    TColor check_box_color = clNone, label_box_color = clNone;
    int btn_sign_use = 0;
    int btn_use = 1;
};

// Reads the settings from the file (section "login"); defaults for what is missing. A colour
// key that is absent keeps its default: edit_line_color = edit_color darkened by 32,
// btn_login_back_color = clBtnFace, btn_login_line_color = clBtnFace darkened by 32; a key
// written "clNone" stays clNone.
[[nodiscard]] TNY_login_skin_settings load_login_skin_settings(const QString& file);
