// Theme colours, font sizes and the scale factor of the settings object. The scale factor
// 0.96 stands for 100 %; every pixel size goes through get_scale_factor.
#include <cmath>
#include <cstdlib>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/size_globals.h"

namespace {

constexpr float kBaseFactor = 0.96f;

// v * a / c in 64 bits, rounded to the nearest integer (halves away from zero); -1 when c is 0.
int mul_div(int v, int a, int c) {
    if (c == 0) return -1;
    const long long num = static_cast<long long>(v) * a;
    const long long q = (std::llabs(num) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>((num < 0) != (c < 0) ? -q : q);
}

// factor * 100 to the nearest integer, halves to even.
int percent(float factor) {
    return static_cast<int>(std::nearbyint(static_cast<double>(factor) * 100.0));
}

bool is_set(TColor c) {
    return c != clNone;
}

// The theme's variant of a colour family (theme outside 0..3 counts as theme 0).
TColor variant(int thema, TColor base, TColor dark, TColor etc1, TColor etc2) {
    switch (thema) {
        case 1:
            return dark;
        case 2:
            return etc1;
        case 3:
            return etc2;
        default:
            return base;
    }
}

}  // namespace

// ---- theme colours

TColor TNY_dadi_config::thema_skin_color() const {
    switch (Env_thema) {
        case 1:
            return is_set(Env_skin_thema_dark) ? Env_skin_thema_dark
                                               : gfx_color_darken(clBtnShadow, 174);
        case 2:
            return Env_skin_thema_etc1;
        case 3:
            return Env_skin_thema_etc2;
        default:
            return Env_skin_thema_white;  // theme 0 and any unknown theme
    }
}

TColor TNY_dadi_config::get_news_backColor() const {
    const TColor c = variant(Env_thema, Env_news_bk_color, Env_news_bk_color_dark,
                             Env_news_bk_color_etc1, Env_news_bk_color_etc2);
    if (is_set(c)) return c;
    return is_set(Env_news_bk_color) ? Env_news_bk_color : thema_skin_color();
}

TColor TNY_dadi_config::get_main_func_btns_backcolor() const {
    const TColor c =
        variant(Env_thema, Env_main_func_btns_backcolor, Env_main_func_btns_backcolor_dark,
                Env_main_func_btns_backcolor_etc1, Env_main_func_btns_backcolor_etc2);
    if (is_set(c)) return c;
    return is_set(Env_main_func_btns_backcolor) ? Env_main_func_btns_backcolor : thema_skin_color();
}

TColor TNY_dadi_config::get_main_count_btns_backcolor() const {
    const TColor c =
        variant(Env_thema, Env_main_count_btns_backcolor, Env_main_count_btns_backcolor_dark,
                Env_main_count_btns_backcolor_etc1, Env_main_count_btns_backcolor_etc2);
    if (is_set(c)) return c;
    return is_set(Env_main_count_btns_backcolor) ? Env_main_count_btns_backcolor
                                                 : thema_skin_color();
}

TColor TNY_dadi_config::get_chat_back_color() const {
    const TColor c = variant(Env_thema, Env_chat_back_color, Env_chat_back_color_dark,
                             Env_chat_back_color_etc1, Env_chat_back_color_etc2);
    return is_set(c) ? c : Env_chat_back_color;
}

TColor TNY_dadi_config::get_chat_btns_back_color() const {
    const TColor c = variant(Env_thema, Env_chat_btns_back_color, Env_chat_btns_back_color_dark,
                             Env_chat_btns_back_color_etc1, Env_chat_btns_back_color_etc2);
    return is_set(c) ? c : Env_chat_btns_back_color;
}

bool TNY_dadi_config::is_thema_skin_color(TColor colour) const {
    const TColor rgb = color_to_rgb(colour);
    for (TColor c :
         {Env_skin_thema_white, Env_skin_thema_dark, Env_skin_thema_etc1, Env_skin_thema_etc2})
        if (color_to_rgb(c) == rgb) return true;
    return false;
}

TColor TNY_dadi_config::get_btn_send_chat_color() const {
    return is_set(Env_btn_send_chat_color) ? Env_btn_send_chat_color : clWindowText;
}

TColor TNY_dadi_config::get_menu_color() const {
    const TColor c = text_to_color(Env_menu_color);
    return is_set(c) ? c : Env_skin_color;
}

TColor TNY_dadi_config::get_treeview_color() const {
    return text_to_color(Env_treeview_color);
}
TColor TNY_dadi_config::get_select_color() const {
    return text_to_color(Env_select_color);
}
TColor TNY_dadi_config::get_select_line_color() const {
    return text_to_color(Env_select_line_color);
}
TColor TNY_dadi_config::get_selected_color() const {
    return text_to_color(Env_selected_color);
}

TColor TNY_dadi_config::get_msg_ftp_color() const {
    return is_set(Env_msg_ftp_color) ? Env_msg_ftp_color : gfx_color_darken(get_select_color(), 64);
}

TColor TNY_dadi_config::get_edit_color() const {
    if (!gfx_is_light_color(Env_skin_color)) return Env_skin_color;
    return gfx_color_multiply_blend(gfx_color_lighten(Env_skin_color, 24), clWindow, clWindow);
}

TColor TNY_dadi_config::get_offline_font_color(TColor colour) const {
    if (Env_offline_font_color == clDefault) return colour;
    if (is_set(Env_offline_font_color)) return Env_offline_font_color;
    const TColor tree = get_treeview_color();
    if (gfx_is_light_color(tree)) return clBtnShadow;
    return gfx_color_darken(gfx_contrast_color(tree, clWindowText), 32);
}

void TNY_dadi_config::auto_change_color(TColor colour) {
    Env_skin_color = colour;
    const bool light = gfx_is_light_color(colour);
    if (!is_set(Env_main_func_btns_backcolor)) Env_main_func_btns_backcolor = clDefault;
    if (!is_set(Env_main_count_btns_backcolor)) Env_main_count_btns_backcolor = colour;
    const TColor tab_down =
        light ? gfx_color_multiply_blend(gfx_color_darken(0x00800000, 32), clBtnFace, clBtnShadow)
              : gfx_color_multiply_blend(clWindow, 0x00800000, clBtnShadow);
    if (!is_set(Env_btn_tab_down_color)) Env_btn_tab_down_color = tab_down;
    if (light) Env_btn_use_back_color = false;
    if (Env_main_top_visible_org) {
        if (Env_tit_top_btn_bottom_gap < 2) Env_tit_top_btn_bottom_gap = 2;
        if (!is_set(Env_tit_tab_btn_down_line_color)) Env_tit_tab_btn_down_line_color = tab_down;
    } else {
        Env_tit_top_btn_bottom_gap = 30;
        Env_tit_tab_btn_down_line_color = colour;
    }
    if (!is_set(Env_count_color)) Env_count_color = clWindow;
    if (!is_set(Env_person_count_color)) Env_person_count_color = clWindow;
    if (!is_set(text_to_color(Env_treeview_color))) Env_treeview_color = color_to_text(colour);
    const TColor tree = get_treeview_color();
    if (!is_set(Env_treeview_group_back_color))
        Env_treeview_group_back_color = gfx_color_shade_strong(tree, 24);
    if (!is_set(Env_treeview_group_line_color))
        Env_treeview_group_line_color = gfx_color_shade(Env_treeview_group_back_color, 32);
    const TColor readable = gfx_contrast_color(tree, clWindowText);
    if (!is_set(Env_user_color)) Env_user_color = readable;
    if (!is_set(Env_group_color)) Env_group_color = gfx_color_darken(readable, 16);
    if (!is_set(text_to_color(Env_select_color)))
        Env_select_color = color_to_text(gfx_color_shade_strong(colour, 128));
    if (!is_set(text_to_color(Env_selected_color)))
        Env_selected_color = color_to_text(gfx_color_shade_strong(0x00800000, 96));
    if (!is_set(text_to_color(Env_alias_color))) {
        Env_alias_color = gfx_is_light_color(tree) ? color_to_text(gfx_color_lighten(readable, 64))
                                                   : color_to_text(gfx_color_darken(clWindow, 64));
    }
}

// ---- fonts and sizes

int TNY_dadi_config::get_font_size(int add) const {
    if (Env_scalefactor == kBaseFactor) return Env_font_size + add;
    const int size = Env_scalefactor > kBaseFactor ? Env_font_size - 2 : Env_font_size;
    return get_scale_factor(add + size);
}

int TNY_dadi_config::get_popup_font_size() const {
    return Env_popup_font_size > 0 ? Env_popup_font_size : get_font_size(0);
}

int TNY_dadi_config::get_font_height(int n) const {
    int h = 0;
    if (Env_scalefactor == kBaseFactor)
        h = n * Env_font_height + 2;
    else
        h = n < 2 ? get_scale_factor(Env_font_height) : get_scale_factor(n * Env_font_height);
    return h < check_height.load() ? check_height.load() : h;
}

int TNY_dadi_config::get_edit_height(int add) const {
    if (Env_scalefactor == kBaseFactor) return add + Env_font_height + 10;
    return get_scale_factor(add + Env_font_height + 8);
}

int TNY_dadi_config::get_tit_top_btn_left_first_gap() const {
    return get_scale_factor(Env_tit_top_btn_left_first_gap);
}
int TNY_dadi_config::get_tit_top_btn_left_gap() const {
    return get_scale_factor(Env_tit_top_btn_left_gap);
}
int TNY_dadi_config::get_tit_top_btn_caption_left_gap() const {
    return get_scale_factor(Env_tit_top_btn_caption_left_gap);
}

// ---- scale

int TNY_dadi_config::get_scale_factor(int v) const {
    return mul_div(v, percent(Env_scalefactor), percent(Env_scalefactor_d));
}

int TNY_dadi_config::get_current_ppi_scale_factor(int v) {
    return mul_div(v, 116, 96);
}

float TNY_dadi_config::get_scale_factor_ppi() {
    switch (static_cast<int>(std::lround(screen_ppi.load()))) {
        case 96:
            return 0.96f;
        case 120:
            return 1.16f;
        case 144:
            return 1.38f;
        case 168:
            return 1.5f;
        default:
            return 1.0f;
    }
}

int TNY_dadi_config::get_html_scale_factor() const {
    const double zoom = screen_ppi.load() / 96.0 * static_cast<double>(Env_scalefactor) * 100.0;
    return static_cast<int>(std::nearbyint(zoom)) + 10;
}

void TNY_dadi_config::set_scale_factor_index(int index) {
    static constexpr float factors[6] = {0.0f, 1.06f, 1.14f, 1.22f, 1.30f, 1.38f};
    if (index == 0)
        Env_scalefactor = get_scale_factor_ppi();
    else if (index >= 1 && index <= 5)
        Env_scalefactor = factors[index];
}

void TNY_dadi_config::set_scale_factor(float factor) {
    if (factor > 0) {
        Env_scalefactor_d = Env_scalefactor;
        Env_scalefactor = factor;
    } else {
        Env_scalefactor = Env_scalefactor_d = kBaseFactor;
    }
}

void TNY_dadi_config::set_default_form_size_scale() {
    for (std::atomic<int>* size : {&default_form_height, &default_form_width,
                                   &main_right_open_margin, &main_full_form_width_default})
        size->store(get_current_ppi_scale_factor(size->load()));
}
