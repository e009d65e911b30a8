// The capture overlay's annotation pieces (see capture_figures.h).
#include "graphics/capture_figures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "graphics/bitmap_effects.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"

namespace {

// Keeps and repaints rectangles of the capture picture: a record saves the pixels under a figure
// and later puts them back, while the free functions copy, veil, pixelate or frame an area in
// place. Raw copies run through clip_to and then copy_rows, which trusts its callers for bounds
// and a matching pixel format. Record keys come from one plain counter, so records are made on a
// single thread. Arrow heads are split into the geometry of the wing ends and the two strokes that
// join them to the tip.
int g_next_figure_key = 0;

// r clipped to the picture's bounds.
TRect clip_to(const QImage& picture, const TRect& r) {
    // A rectangle wholly outside comes back inverted, not empty at zero: Left 120, Right 150 on a
    // 100-pixel picture gives a width of -20, so callers must test the result.
    return TRect{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, picture.width()),
                 std::min(r.Bottom, picture.height())};
}

// Copies w x h pixels from source (sx, sy) to dest (dx, dy); both rectangles lie inside.
void copy_rows(QImage& dest, int dx, int dy, const QImage& source, int sx, int sy, int w, int h) {
    // A negative width turned into size_t would ask memcpy for a huge length.
    if (w <= 0 || h <= 0) return;
    // The source's pixel size serves both images, hence the need for equal formats.
    const int bpp = source.depth() / 8;
    for (int y = 0; y < h; ++y)
        std::memcpy(dest.scanLine(dy + y) + dx * bpp, source.constScanLine(sy + y) + sx * bpp,
                    size_t(w) * bpp);
}

}  // namespace

TNY_figure_bitmap::TNY_figure_bitmap() : FKey(++g_next_figure_key) {}

// Paints nothing; it only takes the record, so it has to run before the figure is painted on the
// source.
void TNY_figure_bitmap::Draw(const QImage& source, TNY_capture_draw_style style,
                             const TRect& figure, const TRect& pos) {
    if (source.isNull()) return;
    FPosRect = pos;
    FFigureRect = figure;
    Fdraw_style = style;
    // QImage::copy keeps the full size of pos and fills what lies beyond the source with zero
    // pixels, so the saved top-left always matches pos.
    FBitmap = source.copy(pos.Left, pos.Top, pos.Width(), pos.Height());
}

// The record survives, so it can be put back again. Overlapping figures must be undone newest
// first, since each record holds the pixels as they stood when it was taken.
void TNY_figure_bitmap::CancelDraw(QImage& canvas) const {
    if (FBitmap.isNull() || canvas.isNull()) return;
    const QImage saved =
        FBitmap.format() == canvas.format() ? FBitmap : FBitmap.convertToFormat(canvas.format());
    const TRect r =
        clip_to(canvas, TRect{FPosRect.Left, FPosRect.Top, FPosRect.Left + saved.width(),
                              FPosRect.Top + saved.height()});
    // With FPosRect.Left at -5, writing starts at column 0 and reading at saved column 5.
    copy_rows(canvas, r.Left, r.Top, saved, r.Left - FPosRect.Left, r.Top - FPosRect.Top, r.Width(),
              r.Height());
}

TRect gfx_normalize_rect(const TRect& r) {
    return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom)};
}

void gfx_copy_image_area(QImage& dest, const QImage& source, const TRect& r) {
    if (dest.isNull() || source.isNull()) return;
    if (dest.format() != source.format()) {
        QPainter p(&dest);
        // Source mode replaces pixels, alpha included, instead of blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect q(r.Left, r.Top, r.Width(), r.Height());
        p.drawImage(q, source, q);
        return;
    }
    const TRect c = clip_to(dest, clip_to(source, r));
    copy_rows(dest, c.Left, c.Top, source, c.Left, c.Top, c.Width(), c.Height());
}

void gfx_dim_bitmap_area(QImage& bitmap, int width, int height) {
    TNY_canvas canvas(&bitmap);
    gfx_alpha_shape(canvas, TRect{0, 0, width, height}, clBtnFace, psSolid, 0, kCaptureDimOpacity,
                    gfx_color_darken(clBtnFace, 128));
}

void gfx_mosaic_image_area(QImage& picture, const TRect& area, int block) {
    // Clipping comes before the cells are cut: an area starting at -3 has its first cell at column
    // 0.
    const TRect r = clip_to(picture, gfx_normalize_rect(area));
    if (r.is_empty() || block <= 0) return;
    QImage cells = picture.copy(r.Left, r.Top, r.Width(), r.Height());
    gfx_pixelate_bitmap(cells, block);
    if (cells.format() != picture.format()) cells = cells.convertToFormat(picture.format());
    copy_rows(picture, r.Left, r.Top, cells, 0, 0, r.Width(), r.Height());
}

void gfx_restore_image_area(QImage& picture, const QImage& source, TRect& out, QPoint a, QPoint b) {
    out = TRect{};
    const TRect e = gfx_normalize_rect(TRect{a.x(), a.y(), b.x(), b.y()});
    gfx_copy_image_area(picture, source, e);
    // The answer is not clipped to the picture.
    out = e;
    const TRect c = clip_to(picture, e);
    if (c.is_empty()) return;
    const QRgb frame = gfx_rgb_to_pixel(kCaptureFrameColor);
    // The frame lies inside e: its rows and columns are those of e's edges.
    auto put = [&](int x, int y) {
        if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom)
            reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = frame;
    };
    if (picture.depth() != 32) {
        QPainter p(&picture);
        p.setPen(QColor::fromRgb(frame));
        // drawRect covers one pixel more than its size: Left 10, Right 20 needs width 9 to paint
        // columns 10 to 19.
        p.drawRect(e.Left, e.Top, e.Width() - 1, e.Height() - 1);
        return;
    }
    for (int x = e.Left; x < e.Right; ++x) put(x, e.Top), put(x, e.Bottom - 1);
    for (int y = e.Top; y < e.Bottom; ++y) put(e.Left, y), put(e.Right - 1, y);
}

void gfx_arrow_wings(int s, int x1, int y1, int x2, int y2, QPoint& first, QPoint& second) {
    // A vertical line would divide by zero below; its wings are fixed at 10 pixels each way,
    // whatever the pen size.
    if (x1 == x2) {
        const int dy = y2 < y1 ? 10 : -10;
        first = QPoint(x2 + 10, y2 + dy);
        second = QPoint(x2 - 10, y2 + dy);
        return;
    }
    constexpr double pi = std::numbers::pi;
    // The wings stand 45 degrees off the line and are s + 15 long. For (0, 0) to (100, 0) with s =
    // 5 the angle is pi/4, q and r are both 14, and the ends are (86, 14) and (86, -14).
    const double a = (x2 < x1 ? 3 * pi / 4 : pi / 4) - std::atan(double(y1 - y2) / double(x1 - x2));
    const int q = int(std::cos(a) * (s + 15));
    const int r = int(std::sin(a) * (s + 15));
    first = QPoint(x2 - q, y2 + r);
    second = x1 > x2 ? QPoint(x2 + r, y2 + q) : QPoint(x2 - r, y2 - q);
}

void gfx_draw_arrow_head(QPainter& painter, int pen_size, int x1, int y1, int x2, int y2) {
    QPoint first, second;
    gfx_arrow_wings(pen_size, x1, y1, x2, y2, first, second);
    painter.drawLine(QPoint(x2, y2), first);
    painter.drawLine(QPoint(x2, y2), second);
}
