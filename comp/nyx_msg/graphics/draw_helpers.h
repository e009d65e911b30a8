// Painting routines shared by the owner-drawn controls and windows: solid and gradient fills,
// frames (solid, dotted, 3-D, etched), translucent and keyed shapes, glyphs, and the
// anti-aliased rounded paths of the profile pictures and frames.
//
// Every routine works on a canvas, keeps nothing after it returns and frees its temporary
// bitmaps on every path. clNone as a fill or frame colour paints nothing.
//
// Threads: main thread, except that canvases over bitmaps of their own may be painted on any
// thread; the dotted-frame point counters are unit-wide (main thread only, asserted).
#pragma once

#include <QImage>
#include <QPainterPath>

#include "graphics/canvas.h"

enum TOnGradientType {
    gtDown,
    gtUp,
    gtRight,
    gtLeft,
    gtBounds,
    gtHalf,
    gtVertHalf,
    gtNone,
    gtFrame,
    gtFrameAll
};

// ---- fills and frames -----------------------------------------------------------------------

void gdi_fill_rect_color(TNY_canvas& canvas, const TRect& r, TColor colour);
// Solid fill; false (nothing painted) for clNone. System colours resolve through the fixed
// palette, so allow_system_brush changes nothing here.
bool gfx_fill_rect(TNY_canvas& canvas, const TRect& r, TColor colour,
                   bool allow_system_brush = false);
// 1-pixel frame inside r; with shrink r is inset by 1 afterwards (also for clNone).
bool gfx_frame_rect(TNY_canvas& canvas, TRect& r, TColor colour, bool shrink);
// Fills the picture with clWindow.
void gdi_clear_image(QImage& picture);

// Gradient of 1-pixel bands from start to end (band i of n: start + (end - start) i / n per
// channel). Equal colours or gtNone fill with the start colour; gtHalf, gtVertHalf, gtFrame and
// gtFrameAll paint nothing here (their controls compose them).
void gfx_gradient_fill(TNY_canvas& canvas, const TRect& r, TColor start, bool allow_system_brush,
                       TOnGradientType type, TColor end);
// The gradient clipped to a rounded rectangle with corner ellipse corner x corner; the
// canvas's clip is removed afterwards.
void gfx_gradient_round_rect(TNY_canvas& canvas, int left, int top, TOnGradientType type,
                             TColor end, TColor start, int corner, int right, int bottom);

// ---- dotted frames and the line walker ------------------------------------------------------

using TNY_line_point_proc = void (*)(int x, int y, TNY_canvas* canvas);
// Calls proc for every point of the line from (x1, y1) towards (x2, y2), the end left out.
void gfx_line_dda(int x1, int y1, int x2, int y2, TNY_line_point_proc proc, TNY_canvas* canvas);
// Dotted frame in the pen colour: each side restarts the count, even points lightened by 180.
void gfx_dotted_frame(TNY_canvas& canvas, const TRect& r);
void gfx_dotted_pixel_proc(int x, int y, TNY_canvas* canvas);
void gfx_solid_pixel_proc(int x, int y, TNY_canvas* canvas);
// The focus-frame variant (own counter, negative points painted too), for gfx_draw_text_ex.
void gfx_focus_dotted_frame(TNY_canvas& canvas, const TRect& r);

// ---- frames, edges and glyphs ---------------------------------------------------------------

// depth nested 1-pixel frames, top and left in top_left, right and bottom in bottom_right; r
// comes back inset by depth (right and bottom as the frames left them, plus 1).
void gfx_frame_3d(TNY_canvas& canvas, TRect& r, TColor top_left, int depth, TColor bottom_right);
void gfx_draw_edge_3d(TNY_canvas& canvas, const TRect& r, bool raised);
void gfx_draw_etched_line(TNY_canvas& canvas, const TRect& r, bool vertical, TColor colour,
                          TColor first);
void gfx_draw_rect_lines(TNY_canvas& canvas, const TRect& r);
void gfx_draw_shadow_edges(TNY_canvas& canvas, const TRect& r, int width, TColor colour,
                           TColor brush);
[[nodiscard]] TRect gfx_inset_rect(const TRect& r, int amount);
void gfx_copy_bitmap_rect(TNY_canvas& canvas, int x, int y, const TRect& source,
                          const QImage& bitmap);
void gfx_draw_close_glyph(TNY_canvas& canvas, const TRect& r);
void gfx_draw_scroll_arrow(TNY_canvas& canvas, const TRect& r, bool left, TColor colour,
                           bool enabled);
// Three 2 x 2 black dots on white, width - 6 wide (1 below 7) and 4 high.
[[nodiscard]] QImage gfx_make_ellipsis_glyph(int width);

// ---- translucent and keyed shapes -----------------------------------------------------------

// A filled rectangle (radius < 1; a negative radius is the pen width) or rounded rectangle
// (corner ellipse radius x radius), blended at the opacity 0..255.
void gfx_alpha_shape(TNY_canvas& canvas, const TRect& r, TColor brush, TPenStyle pen_style,
                     int radius, int opacity, TColor pen);
void gfx_alpha_rect(TNY_canvas& canvas, const TRect& r, TColor brush, int opacity, int radius,
                    TColor pen);
void gfx_opaque_shape(TNY_canvas& canvas, const TRect& r, TColor brush, int radius, TColor pen);
// An opaque rounded rectangle whose corners keep what the canvas showed.
void gfx_round_rect_keyed(TNY_canvas& canvas, const TRect& r, TColor brush, TPenStyle pen_style,
                          int radius, TColor pen);
void gfx_alpha_blend_bitmap(TNY_canvas& canvas, const TRect& r, const QImage& bitmap,
                            int opacity);
// The speech-balloon outline: tail side 0 at the top right, any other at the top left.
void gfx_draw_balloon_frame(TNY_canvas& canvas, int tail_side, const TRect& r, TColor brush,
                            TColor pen, bool without_tail, int tail_width);

// ---- anti-aliased shapes --------------------------------------------------------------------

// A rounded frame (corner nearest(width / divisor), square for divisor <= 0) on a surface
// cleared to the colour; nothing for pen_width <= 0.
void gdi_draw_round_frame(TNY_canvas& canvas, const TRect& r, TColor colour, int divisor,
                          int pen_width);
[[nodiscard]] QPainterPath gdi_make_round_rect_path(qreal left, qreal top, qreal width,
                                                    qreal height, qreal radius);
[[nodiscard]] QPainterPath gdi_make_rect_path(qreal left, qreal top, qreal width, qreal height);
void gdi_draw_round_rect_path(TNY_canvas& canvas, const QPen& pen, qreal left, qreal top,
                              qreal width, qreal height, qreal radius);
