// The main window's frame, colours, scale, size and card looks: the skinned frame and its
// border, the colours derived from the skin colour, the scale of fonts, bars and rows, the
// saved geometry and the small resize layouts, and the looks of the login, lock and buddy
// cards. install_main_skin_calls fills the layout's calls of these passes; each routine also
// runs alone on a main window (tests).
//
// Threads: main thread only.
#pragma once

#include "config/color_math.h"

class TFM_main;
class TOnGraphicButton;

// Fills the frame, colour, scale, size and card-look calls of the main window's layout
// (before the window is made, next to install_main_look_calls).
void install_main_skin_calls();

// ---- frame and colours ----------------------------------------------------------------------
void PL_apply_skin_form(TFM_main& w);
void PL_apply_form_border(TFM_main& w);
void PL_apply_skin_color(TFM_main& w, TColor colour);

// ---- scale ----------------------------------------------------------------------------------
void PL_apply_scale(TFM_main& w, bool reset_hint);
void PL_apply_scrollbars(TFM_main& w);
void PL_set_height_treeviews(TFM_main& w);

// ---- size -----------------------------------------------------------------------------------
void PL_load_form(TFM_main& w);
void PL_save_form(TFM_main& w);
void PL_resize_form(TFM_main& w);
// The extra width a notice tab button takes for its count: 0 without a count, else the count's
// text width (the badge picture's width + 8 when that is wider) + 14.
[[nodiscard]] int notice_count_width(const TOnGraphicButton& button);

// ---- card looks -----------------------------------------------------------------------------
void PL_apply_login_form(TFM_main& w);
void PL_reposition_login_card(TFM_main& w);
void PL_apply_lock_form(TFM_main& w);
void PL_reposition_lock_card(TFM_main& w);
void PL_draw_lock_picture(TFM_main& w);
void PL_apply_buddy_form(TFM_main& w);
void PL_show_mini_form_notice(TFM_main& w);

// ---- function-button bar --------------------------------------------------------------------
void PL_reposition_more_btn(TFM_main& w);
// Draws the own cached picture (the default one when none is cached) into the bar's own picture
// again: after an upload, a delete or the own picture's arrival from the picture server.
void PL_refresh_self_image(TFM_main& w);
void PL_click_self_profile_btn(TFM_main& w);
// The presence button on the own picture: the presence menu at the bar's corner.
void BTN_self_stateClick(TFM_main& w);
// The server's function buttons on the bar, above its lower part, made again from the button
// list (after a button package arrived, at the main card's first show).
void PL_make_func_buttons(TFM_main& w);
