// The painting pieces of the screen-capture overlay's annotation tools: the undo record of one
// drawn figure (the pixels it covered), the arrow head of the arrow tool, the mosaic, the veil
// over the area outside the selection, the bright and framed selection, and the ordering of a
// dragged rectangle's corners. The overlay decides when each is used.
//
// Pictures are 32-bit bitmaps (QImage); area copies go row by row, so a copy costs only the
// pixels of its rectangle, whatever the size of the full-screen picture.
//
// Threads: main thread (the overlay's pictures).
#pragma once

#include <QImage>
#include <QPoint>

#include "config/color_math.h"
#include "core/rect.h"

class QPainter;

// The tool of the capture overlay, in this order.
enum TNY_capture_draw_style {
    NYDS_capture,  // selecting the capture area (the start state)
    NYDS_pen,
    NYDS_rect,
    NYDS_circle,
    NYDS_line,
    NYDS_line_arrow,
    NYDS_erase,
    NYDS_mosaic,
    NYDS_edit
};

// The frame drawn inside a selected area: navy darkened by 64, RGB 0, 0, 96.
inline constexpr TColor kCaptureFrameColor = gfx_color_darken(make_rgb(0, 0, 128), 64);
// The opacity of the veil over the area outside the selection.
inline constexpr int kCaptureDimOpacity = 136;

// One undo record: the area of the picture a figure covered, saved before the figure was drawn.
class TNY_figure_bitmap {
public:
    TNY_figure_bitmap();
    // Records the figure and saves the source's pixels at pos (clipped to the source); nothing
    // without a source picture.
    void Draw(const QImage& source, TNY_capture_draw_style style, const TRect& figure,
              const TRect& pos);
    // Puts the saved pixels back at PosRect's top-left corner, at the saved size.
    void CancelDraw(QImage& canvas) const;

    [[nodiscard]] int Key() const { return FKey; }
    [[nodiscard]] const TRect& PosRect() const { return FPosRect; }
    [[nodiscard]] const TRect& FigureRect() const { return FFigureRect; }
    [[nodiscard]] TNY_capture_draw_style draw_style() const { return Fdraw_style; }
    [[nodiscard]] const QImage& Bitmap() const { return FBitmap; }

private:
    int FKey = 0;  // unique per record of the process
    TRect FPosRect, FFigureRect;
    TNY_capture_draw_style Fdraw_style = NYDS_capture;
    QImage FBitmap;
};

// (min(left, right), min(top, bottom), max(left, right), max(top, bottom)).
[[nodiscard]] TRect gfx_normalize_rect(const TRect& r);
// Copies the area r of source into dest at the same place (clipped to both); the formats
// must match (the overlay's pictures all share one).
void gfx_copy_image_area(QImage& dest, const QImage& source, const TRect& r);
// The translucent veil over (0, 0, width, height): button face with a one-pixel border of the
// button face darkened by 128, blended at kCaptureDimOpacity.
void gfx_dim_bitmap_area(QImage& bitmap, int width, int height);
// Pixelates r of the picture in block x block cells counted from r's top-left corner, each
// the colour of its top-left pixel (partial cells at the right and bottom edges).
void gfx_mosaic_image_area(QImage& picture, const TRect& r, int block);
// Orders the corners a and b into e, copies source's pixels at e into picture, frames e
// inside in kCaptureFrameColor and answers e in out (the caller repaints it).
void gfx_restore_image_area(QImage& picture, const QImage& source, TRect& out, QPoint a, QPoint b);
// The two wing ends of an arrow head for the line from (x1, y1) to the tip (x2, y2) drawn
// with the pen size.
void gfx_arrow_wings(int pen_size, int x1, int y1, int x2, int y2, QPoint& first, QPoint& second);
// Draws the two wings from the tip with the painter's pen.
void gfx_draw_arrow_head(QPainter& painter, int pen_size, int x1, int y1, int x2, int y2);
