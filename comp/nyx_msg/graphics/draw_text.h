// Canvas state and text: colours and style in one call, measuring on the shared scratch
// bitmap (so no window's canvas is disturbed), and the three text painters: the option-word
// painter of the lists and buttons, the rectangle painter with margins and insets, and the
// plain, raised or lowered caption.
//
// Threads: main thread only (the scratch bitmap and the focus-frame counter are unit-wide).
#pragma once

#include <QSize>
#include <QString>

#include "graphics/canvas.h"

void gfx_set_canvas_colors(TNY_canvas& canvas, TColor brush, TColor font, int font_style,
                           bool transparent);
// Width and height of the text on the scratch bitmap; 0 x 0 for an empty text.
[[nodiscard]] QSize gfx_text_size_font(const TNY_font& font, const QString& text);
[[nodiscard]] QSize gfx_text_size(const TNY_canvas& canvas, const QString& text);
[[nodiscard]] int gfx_text_width(const TNY_canvas& canvas, const QString& text);
[[nodiscard]] int gfx_text_height(const TNY_canvas& canvas, const QString& text);
[[nodiscard]] int gfx_text_extent_width(const TNY_canvas& canvas, const QString& text);
// Height of the text laid out (tabs expanded) by alignment 0 left, 1 right, 2 centre, broken
// at words to the width when word_break (width <= 0: the canvas's width).
[[nodiscard]] int gfx_text_height_wrapped(const TNY_canvas& canvas, const QString& text,
                                          bool word_break, int alignment, int width = 0);

// Option word of gfx_draw_text_ex.
enum TNY_text_option : unsigned {
    toCenter = 0x1,
    toRight = 0x2,
    toVCenter = 0x4,    // single line, vertically centred
    toBottom = 0x8,     // single line, bottom-aligned
    toWordBreak = 0x10,  // several lines, broken at words
    toEndEllipsis = 0x100,
    toPathEllipsis = 0x200,
    toFocusFrame = 0x400,
    toFocusHugsText = 0x800,
    toNoFill = 0x1000,
    toClipPrefix = 0x2000,  // clip to the rectangle and underline "&" prefixes
    toMeasure = 0x4000,     // return the needed height (word-broken text is only measured)
    toOpaqueText = 0x8000,
};
// Draws length characters of the text (all for length < 0) into text_rect after filling
// fill_rect with the brush colour; the canvas's font and text colours are restored after.
// With toMeasure the result is the needed height plus the vertical margins between the two
// rectangles (0 when the text has no height; *out_height takes the one-line height); else 0.
int gfx_draw_text_ex(TNY_canvas& canvas, const QString& text, int length, int* out_height,
                     TColor text_colour, TColor back_colour, const TNY_font& font, TColor brush,
                     unsigned options, const TRect& text_rect, const TRect& fill_rect);
// valign 0 top, 1 centred, 2 bottom; align 0 left, 1 right, 2 centre.
void gfx_draw_text_rect(TNY_canvas& canvas, const TRect& r, bool fill, bool no_prefix,
                        int right_margin, int left_margin, bool ellipsis, bool word_wrap,
                        int valign, int align, const QString& text, int vinset, int hinset);

enum TNY_text_style { tsNone, tsRaised, tsLowered };
// The caption in the colour (raised or lowered with a highlight copy one pixel off); with
// tfCalcRect in format only r is measured (an empty caption measures one line).
int gfx_draw_text_3d(const QString& text, TNY_canvas& canvas, const TNY_font& font, TColor colour,
                     unsigned format, int align, bool show_prefix, TNY_text_style style, TRect& r);

// Text measured and optionally drawn in r: align 0 near, 1 far, 2 centre; grey when disabled.
// *out takes the measured box.
void gdi_draw_text(TNY_canvas& canvas, int align, TRect* out, bool draw, bool enabled,
                   const TNY_font& font, const QString& text, const TRect& r);
