// Fills, gradients, frames, glyphs and translucent shapes on the canvas.
#include "graphics/draw_helpers.h"

#include <QPainter>
#include <cstdlib>

namespace {

// Point counters of the two dotted-frame walkers (main thread only).
int g_dotted_counter = 0;
// walk_frame resets the counter through its pointer and the pixel routine advances it; even counts
// paint the lightened pen colour, odd ones the pen colour itself.
int g_focus_counter = 0;

// Integer steps from s towards e, channel by channel, with red in the low byte. Band i = 0 is
// exactly s, but e is not reached: 0 to 200 in 4 bands gives 0, 50, 100, 150. n must not be 0.
TColor band_color(TColor s, TColor e, int i, int n) {
    auto ch = [i, n](int a, int b) { return a + (b - a) * i / n; };
    return ch(color_red(s), color_red(e)) | (ch(color_green(s), color_green(e)) << 8) |
           (ch(color_blue(s), color_blue(e)) << 16);
}

void line(TNY_canvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void focus_pixel_proc(int x, int y, TNY_canvas* canvas) {
    canvas->SetPixel(x, y,
                     (g_focus_counter & 1) ? canvas->Pen.Color : gfx_color_lighten(canvas->Pen.Color, 180));
    ++g_focus_counter;
}

// Each side restarts the count, so all four begin with a light pixel at their left or top end. The
// points lie on r.Right and r.Bottom themselves, unlike filled rectangles, which stop one pixel
// short. counter must be the one that proc advances.
void walk_frame(TNY_canvas& c, const TRect& r, TNY_line_point_proc proc, int* counter) {
    *counter = 0;
    gfx_line_dda(r.Left, r.Top, r.Right, r.Top, proc, &c);
    *counter = 0;
    gfx_line_dda(r.Right, r.Top, r.Right, r.Bottom, proc, &c);
    *counter = 0;
    gfx_line_dda(r.Left, r.Bottom, r.Right, r.Bottom, proc, &c);
    *counter = 0;
    gfx_line_dda(r.Left, r.Top, r.Left, r.Bottom, proc, &c);
}

}  // namespace

void gdi_fill_rect_color(TNY_canvas& canvas, const TRect& r, TColor colour) {
    canvas.FillRect(r, color_to_rgb(colour));
}

// The unnamed flag has no effect. The result tells whether anything was asked to be painted, which
// is not so for clNone.
bool gfx_fill_rect(TNY_canvas& canvas, const TRect& r, TColor colour, bool) {
    if (colour == clNone) return false;
    canvas.FillRect(r, colour);
    return true;
}

bool gfx_frame_rect(TNY_canvas& canvas, TRect& r, TColor colour, bool shrink) {
    const bool framed = colour != clNone;
    if (framed) canvas.FrameRect(r, colour);
    // Shrinks for clNone as well, so the inner layout is the same with and without a visible
    // frame.
    if (shrink) r = gfx_inset_rect(r, 1);
    return framed;
}

void gdi_clear_image(QImage& picture) {
    if (!picture.isNull()) picture.fill(gfx_rgb_to_pixel(clWindow));
}

void gfx_gradient_fill(TNY_canvas& canvas, const TRect& r, TColor start, bool allow_system_brush,
                       TOnGradientType type, TColor end) {
    if (start == clNone || r.is_empty()) return;
    // Colours are resolved before they are compared, so a system colour and an equal RGB value
    // count as the same and take the plain fill.
    const TColor s = color_to_rgb(start), e = color_to_rgb(end);
    if (s == e || type == gtNone) {
        gfx_fill_rect(canvas, r, start, allow_system_brush);
        return;
    }
    const int w = r.Width(), h = r.Height();
    switch (type) {
        case gtDown:
            // One fill per pixel row: black to white over 100 rows gives row 0 the value 0 and row
            // 99 the value 252.
            for (int i = 0; i < h; ++i)
                canvas.FillRect({r.Left, r.Top + i, r.Right, r.Top + i + 1}, band_color(s, e, i, h));
            break;
        case gtUp:
            // Mirrors gtDown by counting the bands backwards, so the start colour is on the bottom
            // row.
            for (int j = 0; j < h; ++j)
                canvas.FillRect({r.Left, r.Top + j, r.Right, r.Top + j + 1},
                                band_color(s, e, h - 1 - j, h));
            break;
        case gtRight:
            for (int i = 0; i < w; ++i)
                canvas.FillRect({r.Left + i, r.Top, r.Left + i + 1, r.Bottom}, band_color(s, e, i, w));
            break;
        case gtLeft:
            for (int j = 0; j < w; ++j)
                canvas.FillRect({r.Left + j, r.Top, r.Left + j + 1, r.Bottom},
                                band_color(s, e, w - 1 - j, w));
            break;
        case gtBounds: {
            // Only the outer thirds are painted, both fading from the end colour's side at the
            // edge to the start colour inwards. At a width of 90 the columns 0 to 29 and 60 to 89
            // are filled and the middle 30 keep what was there; below 3 pixels nothing is painted.
            const int n = w / 3;
            for (int j = 0; j < n; ++j) {
                canvas.FillRect({r.Left + j, r.Top, r.Left + j + 1, r.Bottom},
                                band_color(s, e, n - 1 - j, n));
                canvas.FillRect({r.Right - n + j, r.Top, r.Right - n + j + 1, r.Bottom},
                                band_color(s, e, j, n));
            }
            break;
        }
        default: break;
    }
}

// Note the argument order: end comes before start here, the reverse of gfx_gradient_fill.
void gfx_gradient_round_rect(TNY_canvas& canvas, int left, int top, TOnGradientType type,
                             TColor end, TColor start, int corner, int right, int bottom) {
    QPainter* p = canvas.painter();
    if (!p) return;
    QPainterPath clip;
    // corner is a diameter, so 12 gives a radius of 6.
    clip.addRoundedRect(QRectF(left, top, right - left, bottom - top), corner / 2.0, corner / 2.0);
    // Replaces the clip in force rather than narrowing it, and the ClearClip below leaves none, so
    // a caller with its own clip has to set it again.
    p->setClipPath(clip);
    gfx_gradient_fill(canvas, {left, top, right, bottom}, start, true, type, end);
    canvas.ClearClip();
}

void gfx_line_dda(int x1, int y1, int x2, int y2, TNY_line_point_proc proc, TNY_canvas* canvas) {
    const int dx = x2 - x1, dy = y2 - y1;
    // One point per step of the longer axis, with the end point left out: (0, 0) to (4, 2) visits
    // (0, 0), (1, 1), (2, 1), (3, 2). Equal end points give n = 0, so the loop and its division
    // are never entered.
    const int n = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < n; ++i)
        proc(x1 + int(std::lround(double(dx) * i / n)), y1 + int(std::lround(double(dy) * i / n)),
             canvas);
}

void gfx_dotted_pixel_proc(int x, int y, TNY_canvas* canvas) {
    // Skipped points do not advance the counter, so the pattern starts with the first point that
    // is on the canvas; focus_pixel_proc counts them all.
    if (x < 0 || y < 0) return;
    canvas->SetPixel(x, y, (g_dotted_counter & 1) ? canvas->Pen.Color
                                                  : gfx_color_lighten(canvas->Pen.Color, 180));
    ++g_dotted_counter;
}

void gfx_solid_pixel_proc(int x, int y, TNY_canvas* canvas) {
    if (x >= 0 && y >= 0) canvas->SetPixel(x, y, canvas->Pen.Color);
}

void gfx_dotted_frame(TNY_canvas& canvas, const TRect& r) {
    gfx_assert_main_thread();
    // Gives up only when both extents are missing; a rectangle flat in one direction is still
    // drawn as a dotted line.
    if (r.Width() <= 0 && r.Height() <= 0) return;
    walk_frame(canvas, r, gfx_dotted_pixel_proc, &g_dotted_counter);
}

void gfx_focus_dotted_frame(TNY_canvas& canvas, const TRect& r) {
    // The dot counter is shared by all canvases, so two threads drawing frames would upset each
    // other's pattern.
    gfx_assert_main_thread();
    walk_frame(canvas, r, focus_pixel_proc, &g_focus_counter);
}

// Draws depth nested one-pixel rings and leaves r as the area inside them: {0, 0, 10, 10} with
// depth 1 becomes {1, 1, 9, 9}. The pen is restored, the pen position is not.
void gfx_frame_3d(TNY_canvas& canvas, TRect& r, TColor top_left, int depth, TColor bottom_right) {
    const TNY_pen saved = canvas.Pen;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    // Lines name the pixels they hit, so the exclusive edges move in by one for the loop and are
    // moved back after it.
    --r.Right;
    --r.Bottom;
    for (int k = 0; k < depth; ++k) {
        canvas.Pen.Color = top_left;
        canvas.MoveTo(r.Left, r.Bottom);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        canvas.Pen.Color = bottom_right;
        canvas.MoveTo(r.Right, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
        // Runs to Left - 1 because LineTo omits its end point; the bottom-left corner thus takes
        // the bottom_right colour, being painted last.
        canvas.LineTo(r.Left - 1, r.Bottom);
        r = gfx_inset_rect(r, 1);
    }
    ++r.Right;
    ++r.Bottom;
    canvas.Pen = saved;
}

void gfx_draw_edge_3d(TNY_canvas& canvas, const TRect& r, bool raised) {
    if (r.is_empty()) return;
    auto top_left = [&](const TRect& q, TColor c) {
        canvas.FillRect({q.Left, q.Top, q.Right, q.Top + 1}, c);
        canvas.FillRect({q.Left, q.Top, q.Left + 1, q.Bottom}, c);
    };
    auto bottom_right = [&](const TRect& q, TColor c) {
        canvas.FillRect({q.Left, q.Bottom - 1, q.Right, q.Bottom}, c);
        canvas.FillRect({q.Right - 1, q.Top, q.Right, q.Bottom}, c);
    };
    if (raised) {
        bottom_right(r, cl3DDkShadow);
        // Stops one pixel short at the right and bottom so that the highlight does not cover the
        // shadow at the top-right and bottom-left corners. In the sunken case the order of
        // painting gives those two corners to the highlight.
        top_left({r.Left, r.Top, r.Right - 1, r.Bottom - 1}, clBtnHighlight);
    } else {
        top_left(r, cl3DDkShadow);
        bottom_right(r, clBtnHighlight);
    }
}

// first colours the line on r's edge, colour the one beside it, one pixel further in.
void gfx_draw_etched_line(TNY_canvas& canvas, const TRect& r, bool vertical, TColor colour,
                          TColor first) {
    const TNY_pen saved = canvas.Pen;
    const int px = canvas.PenX, py = canvas.PenY;
    canvas.Pen = TNY_pen{first, psSolid, 1};
    if (vertical)
        line(canvas, r.Left, r.Top, r.Left, r.Bottom);
    else
        line(canvas, r.Left, r.Top, r.Right, r.Top);
    canvas.Pen.Color = colour;
    if (vertical)
        line(canvas, r.Left + 1, r.Top, r.Left + 1, r.Bottom);
    else
        line(canvas, r.Left, r.Top + 1, r.Right, r.Top + 1);
    canvas.Pen = saved;
    // line() moves the pen position, so it is put back for a caller in the middle of a MoveTo and
    // LineTo run.
    canvas.MoveTo(px, py);
}

// Uses whatever pen the caller has set, and leaves the pen position at r's top-left corner.
void gfx_draw_rect_lines(TNY_canvas& canvas, const TRect& r) {
    line(canvas, r.Left, r.Top, r.Right, r.Top);
    line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    line(canvas, r.Right, r.Bottom - 1, r.Left, r.Bottom - 1);
    line(canvas, r.Left, r.Bottom, r.Left, r.Top);
}

// The first colour is ignored. Both strips lie inside r and share the bottom-right corner square.
void gfx_draw_shadow_edges(TNY_canvas& canvas, const TRect& r, int width, TColor, TColor brush) {
    canvas.FillRect({r.Left, r.Bottom - width, r.Right, r.Bottom}, brush);
    canvas.FillRect({r.Right - width, r.Top, r.Right, r.Bottom}, brush);
}

// A negative amount enlarges the rectangle. Nothing stops an amount above half the size from
// inverting it, so callers that need an area must test the result.
TRect gfx_inset_rect(const TRect& r, int amount) {
    return {r.Left + amount, r.Top + amount, r.Right - amount, r.Bottom - amount};
}

void gfx_copy_bitmap_rect(TNY_canvas& canvas, int x, int y, const TRect& source,
                          const QImage& bitmap) {
    // The destination gets the source's size, so the pixels are copied without scaling.
    canvas.CopyRect({x, y, x + source.Width(), y + source.Height()}, bitmap, source);
}

void gfx_draw_close_glyph(TNY_canvas& canvas, const TRect& r) {
    if (r.is_empty()) return;
    const int m = std::max(2, std::min(r.Width(), r.Height()) / 4);
    const TNY_pen saved = canvas.Pen;
    canvas.Pen = TNY_pen{clBtnText, psSolid, 1};
    line(canvas, r.Left + m, r.Top + m, r.Right - m, r.Bottom - m);
    // Starts one column further in and ends one further out to allow for the omitted end point. In
    // a 16 x 16 box at 0 with m = 4, both strokes cover columns 4 to 11 and rows 4 to 11.
    line(canvas, r.Right - m - 1, r.Top + m, r.Left + m - 1, r.Bottom - m);
    canvas.Pen = saved;
}

void gfx_draw_scroll_arrow(TNY_canvas& canvas, const TRect& r, bool left, TColor colour,
                           bool enabled) {
    if (r.is_empty()) return;
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const int s = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const TNY_pen saved_pen = canvas.Pen;
    const TNY_brush saved_brush = canvas.Brush;
    const TColor glyph = enabled ? clBtnText : clGrayText;
    canvas.Pen = TNY_pen{glyph, psSolid, 1};
    canvas.Brush = TNY_brush{glyph, bsSolid};
    // In a 16 x 16 box at 0, s is 4 and cx is 8: the left arrow has its tip at 5 and base at 9,
    // the right one its tip at 11 and base at 7.
    const int tip = left ? cx - s / 2 - 1 : cx + s / 2 + 1;
    const int base = left ? tip + s : tip - s;
    canvas.Polygon({QPoint(tip, cy), QPoint(base, cy - s), QPoint(base, cy + s)});
    canvas.Pen = saved_pen;
    canvas.Brush = saved_brush;
    // Comes after the arrow on purpose: the veil tints the glyph together with its ground.
    gfx_alpha_shape(canvas, r, colour, psSolid, 0, 64, gfx_color_darken(colour, 128));
}

QImage gfx_make_ellipsis_glyph(int width) {
    const int bw = width < 7 ? 1 : width - 6;
    QImage img = gfx_new_bitmap(bw, 4, clWhite);
    if (img.isNull()) return img;
    // Spreads three 2-pixel dots with a gap of 1 to 3. For width 20, bw is 14, g is 3 and x0 is 1,
    // so the dots start at columns 1, 6 and 11 and leave one column free at either side.
    const int g = std::clamp((bw - 6) / 2, 1, 3);
    const int x0 = (bw - 2 * g - 6) / 2;
    // In a narrow bitmap x0 turns negative and the bounds test drops the dots' outer pixels: with
    // bw = 1 only column 0 of the middle dot remains.
    for (const int x : {x0, x0 + g + 2, x0 + 2 * g + 4})
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 1; dy < 3; ++dy)
                if (x + dx >= 0 && x + dx < bw) img.setPixel(x + dx, dy, 0xFF000000u);
    return img;
}

// Paints fill and outline at full strength on a bitmap of their own and blends that once, so
// places where the outline covers the fill are not blended twice.
void gfx_alpha_shape(TNY_canvas& canvas, const TRect& r, TColor brush, TPenStyle pen_style,
                     int radius, int opacity, TColor pen) {
    if (r.Width() < 1 || r.Height() < 1) return;
    QImage shape = gfx_new_bitmap(r.Width(), r.Height(), brush);
    if (shape.isNull()) return;
    {
        TNY_canvas c(&shape);
        c.Brush = TNY_brush{brush, bsSolid};
        // A negative radius carries a pen width instead: -3 means square corners and a 3-pixel
        // pen, while 0 means square corners and a 1-pixel pen.
        c.Pen = TNY_pen{pen, pen_style, radius < 0 ? -radius : 1};
        if (radius < 1)
            c.Rectangle({0, 0, r.Width(), r.Height()});
        else
            c.RoundRect({0, 0, r.Width(), r.Height()}, radius, radius);
    }
    canvas.AlphaDraw(r, shape, opacity);
}

void gfx_alpha_rect(TNY_canvas& canvas, const TRect& r, TColor brush, int opacity, int radius,
                    TColor pen) {
    gfx_alpha_shape(canvas, r, brush, psSolid, radius, opacity, pen);
}

void gfx_opaque_shape(TNY_canvas& canvas, const TRect& r, TColor brush, int radius, TColor pen) {
    gfx_alpha_shape(canvas, r, brush, psSolid, radius, 255, pen);
}

// White is the key colour: the corners outside the curve stay white and are left out of the copy.
// A brush or pen of exactly clWhite is left out with them, so the ground shows through there.
void gfx_round_rect_keyed(TNY_canvas& canvas, const TRect& r, TColor brush, TPenStyle pen_style,
                          int radius, TColor pen) {
    if (r.is_empty()) return;
    QImage shape = gfx_new_bitmap(r.Width(), r.Height(), clWhite);
    if (shape.isNull()) return;
    {
        TNY_canvas c(&shape);
        c.Brush = TNY_brush{brush, bsSolid};
        c.Pen = TNY_pen{pen, pen_style, 1};
        c.RoundRect({0, 0, r.Width(), r.Height()}, radius, radius);
    }
    canvas.DrawTransparent(r.Left, r.Top, shape, clWhite);
}

void gfx_alpha_blend_bitmap(TNY_canvas& canvas, const TRect& r, const QImage& bitmap,
                            int opacity) {
    canvas.AlphaDraw(r, bitmap, opacity);
}

void gfx_draw_balloon_frame(TNY_canvas& canvas, int tail_side, const TRect& r, TColor brush,
                            TColor pen, bool without_tail, int t) {
    if (r.Width() < 4 || r.Height() < 4) return;
    // The outline is laid out one pixel smaller each way than r and stretched to r at the end.
    const int W = r.Width() - 1, H = r.Height() - 1;
    std::vector<QPoint> pts;
    if (tail_side == 0) {
        // The tail is at the top right: with W = 100 and t = 8 its tip is at (99, 0) and the
        // body's right side at x = 91.
        pts = {{2, 0},     {W - 1, 0},         {W - t - 1, t},     {W - t - 1, H - 3},
               {W - t - 3, H - 1}, {2, H - 1}, {0, H - 3},         {0, 2},
               {2, 0}};
    } else {
        // Only the left-hand tail can be left out. The body still starts at x = t, with a 2-pixel
        // bevel in place of the tail, so the content keeps its position.
        const bool cut = without_tail && t > 0;
        const int x0 = cut ? t + 2 : 0;
        pts = {{x0, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H - 3}, {W - 3, H - 1}, {t + 2, H - 1},
               {t, H - 3}};
        if (cut) {
            pts.push_back({t, 2});
            pts.push_back({t + 2, 0});
        } else {
            pts.push_back({t, t});
            pts.push_back({0, 0});
        }
    }
    QImage shape = gfx_new_bitmap(W, H, clWhite);
    if (shape.isNull()) return;
    {
        TNY_canvas c(&shape);
        c.Brush = TNY_brush{brush, bsSolid};
        c.Pen = TNY_pen{pen, psSolid, 1};
        c.Polygon(pts);
    }
    // scaled() defaults to nearest-pixel sampling, which mixes no colours, so the white key stays
    // exact.
    canvas.DrawTransparent(r.Left, r.Top, shape.scaled(r.Width(), r.Height()), clWhite);
}

void gdi_draw_round_frame(TNY_canvas& canvas, const TRect& r, TColor colour, int divisor,
                          int pen_width) {
    if (pen_width <= 0 || r.is_empty()) return;
    QPainter* p = canvas.painter();
    if (!p) return;
    // divisor sets the corner diameter as a share of the width: 100 with divisor 5 gives a
    // diameter of 20 and a radius of 10. Zero or less gives square corners.
    const QPainterPath path =
        divisor > 0 ? gdi_make_round_rect_path(r.Left, r.Top, r.Width(), r.Height(),
                                               gfx_nearest(double(r.Width()) / divisor) / 2.0)
                    : gdi_make_rect_path(r.Left, r.Top, r.Width(), r.Height());
    canvas.FillRect(r, colour);
    // The canvas lends its own painter, so the hints, pen and brush set here must not last into
    // later drawing.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->setPen(QPen(QColor::fromRgb(gfx_rgb_to_pixel(colour)), pen_width));
    p->setBrush(Qt::NoBrush);
    // The stroke is centred on the path, so half of pen_width falls outside r.
    p->drawPath(path);
    p->restore();
}

QPainterPath gdi_make_round_rect_path(qreal left, qreal top, qreal width, qreal height,
                                      qreal radius) {
    QPainterPath path;
    // The arcs need the full box of each corner circle. Qt counts angles counterclockwise from
    // three o'clock, so 180 with a sweep of -90 runs clockwise from the left side to the top;
    // arcTo adds the straight sides between corners. The radius is not limited here: 2 * radius
    // has to fit in both width and height, or the arcs cross.
    const qreal d = 2 * radius;
    path.arcMoveTo(left, top, d, d, 180);
    path.arcTo(left, top, d, d, 180, -90);
    path.arcTo(left + width - d, top, d, d, 90, -90);
    path.arcTo(left + width - d, top + height - d, d, d, 0, -90);
    path.arcTo(left, top + height - d, d, d, 270, -90);
    path.closeSubpath();
    return path;
}

QPainterPath gdi_make_rect_path(qreal left, qreal top, qreal width, qreal height) {
    QPainterPath path;
    path.addRect(left, top, width, height);
    path.closeSubpath();
    return path;
}

void gdi_draw_round_rect_path(TNY_canvas& canvas, const QPen& pen, qreal left, qreal top,
                              qreal width, qreal height, qreal radius) {
    QPainter* p = canvas.painter();
    if (!p) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(pen);
    // Only the outline is drawn, whatever brush the painter held before.
    p->setBrush(Qt::NoBrush);
    p->drawPath(gdi_make_round_rect_path(left, top, width, height, radius));
    p->restore();
}
