// Enumerations the owner-drawn controls share: horizontal alignment, vertical text layout and
// the outline shapes of buttons and panels.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

enum TOnBoxStyle {
    obs_roundrect,
    obs_roundrect_no_right,
    obs_roundrect_no_bottom,
    obs_rectangle,
    obs_rectangle_no_right,
    obs_rect_round_no_right,
    obs_rectangle_no_left_right,
    obs_rect_round_no_left_right,
    obs_rectangle_no_bottom,
    obs_rectangle_no_top_bottom,
    obs_none
};
