// The capture overlay's annotation pieces on real bitmaps.
#include "graphics/capture_figures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "graphics/canvas.h"

namespace {

// Runs the capture overlay's drawing pieces on small generated bitmaps and compares pixels or
// points with computed values. noise() fills a picture with a pattern that varies along both axes,
// so a restore or mosaic that reads from the wrong place shows up as a different colour. Tests
// keep an untouched copy where they need the earlier state. Rectangles exclude their right and
// bottom edges, which the loops and the frame checks depend on.
QImage noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return img;
}

TEST(CaptureFigures, NormalizeOrdersTheCorners) {
    EXPECT_EQ(gfx_normalize_rect(TRect{10, 20, 5, 8}), (TRect{5, 8, 10, 20}));
    EXPECT_EQ(gfx_normalize_rect(TRect{5, 8, 10, 20}), (TRect{5, 8, 10, 20}));
    // Only the vertical pair is reversed here, so each axis has to be ordered on its own.
    EXPECT_EQ(gfx_normalize_rect(TRect{5, 20, 10, 8}), (TRect{5, 8, 10, 20}));
}

TEST(CaptureFigures, DrawThenCancelRestoresTheCanvasExactly) {
    QImage canvas = noise(120, 90);
    const QImage before = canvas.copy();
    TNY_figure_bitmap fig;
    const TRect pos{10, 15, 100, 80};
    fig.Draw(canvas, NYDS_pen, TRect{20, 20, 60, 60}, pos);
    // The bitmap covers the whole of pos and not just the figure: 100 - 10 = 90 by 80 - 15 = 65.
    EXPECT_EQ(fig.Bitmap().size(), QSize(90, 65));
    EXPECT_EQ(fig.draw_style(), NYDS_pen);
    {
        QPainter p(&canvas);
        p.setPen(QPen(Qt::yellow, 9));
        p.drawLine(0, 0, 119, 89);  // also outside pos: only pos is put back
    }
    fig.CancelDraw(canvas);
    for (int y = pos.Top; y < pos.Bottom; ++y)
        for (int x = pos.Left; x < pos.Right; ++x)
            ASSERT_EQ(canvas.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    TNY_figure_bitmap other;
    // Each figure has its own key, even one that has not been drawn.
    EXPECT_NE(other.Key(), fig.Key());
}

TEST(CaptureFigures, ArrowWingsFollowTheTip) {
    struct Case {
        int s, x1, y1, x2, y2;
        QPoint a, b;
    };
    const Case cases[] = {
        {4, 0, 0, 0, 50, {10, 40}, {-10, 40}},   // vertical downwards
        {24, 0, 0, 0, 50, {10, 40}, {-10, 40}},  // whatever the pen width
        {4, 0, 50, 0, 0, {10, 10}, {-10, 10}},   // vertical upwards
        {0, 0, 0, 100, 0, {90, 10}, {90, -10}},  // to the right: L = 15, wings 10 back
        {0, 100, 0, 0, 0, {10, 10}, {10, -10}},  // to the left
    };
    for (const Case& c : cases) {
        QPoint a, b;
        // The order of the two wings is checked as well: for horizontal arrows the first is below
        // the line in both directions.
        gfx_arrow_wings(c.s, c.x1, c.y1, c.x2, c.y2, a, b);
        EXPECT_EQ(a, c.a) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_EQ(b, c.b) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(CaptureFigures, MosaicBlocksCountFromTheAreasCorner) {
    QImage img = noise(40, 40);
    const QImage before = img.copy();
    gfx_mosaic_image_area(img, TRect{5, 7, 12, 12}, 3);  // 7 x 5: partial cells at the edges
    for (int y = 7; y < 12; ++y)
        for (int x = 5; x < 12; ++x) {
            // Integer division snaps a pixel to the start of its cell: x = 9 gives 5 + 4 / 3 * 3 =
            // 8. Cells start at x = 5, 8 and 11, so the last column is one pixel wide.
            const int bx = 5 + (x - 5) / 3 * 3, by = 7 + (y - 7) / 3 * 3;
            ASSERT_EQ(img.pixel(x, y), before.pixel(bx, by)) << x << "," << y;
        }
    // This pixel and the next lie just outside the area on the left and right and must stay as
    // they were.
    EXPECT_EQ(img.pixel(4, 7), before.pixel(4, 7));
    EXPECT_EQ(img.pixel(12, 11), before.pixel(12, 11));
}

TEST(CaptureFigures, VeilAndFramedSelection) {
    QImage bright(60, 40, QImage::Format_RGB32);
    // Over black only the veil adds colour, so the expected value is simply the face colour times
    // 136 / 255.
    bright.fill(qRgb(0, 0, 0));
    QImage dark = bright.copy();
    gfx_dim_bitmap_area(dark, 60, 40);
    // Black under the button face at 136/255, the border in the face darkened by 128.
    const TColor face = color_to_rgb(clBtnFace);
    const QRgb mid = dark.pixel(30, 20);
    EXPECT_NEAR(qRed(mid), color_red(face) * 136 / 255, 2);
    EXPECT_NEAR(qGreen(mid), color_green(face) * 136 / 255, 2);
    const TColor edge = gfx_color_darken(clBtnFace, 128);
    EXPECT_NEAR(qRed(dark.pixel(0, 0)), color_red(edge) * 136 / 255, 2);

    bright.fill(qRgb(200, 210, 220));
    QImage shown = dark.copy();
    // The starting values are arbitrary, to show that the call overwrites them.
    TRect out{1, 1, 2, 2};
    // The corners are passed in reverse, so the helper has to order them before it copies.
    gfx_restore_image_area(shown, bright, out, QPoint(40, 30), QPoint(10, 5));
    EXPECT_EQ(out, (TRect{10, 5, 40, 30}));
    EXPECT_EQ(shown.pixel(10, 5), qRgb(0, 0, 96));
    // The frame lies inside the selection: with exclusive edges at 40 and 30, its last column is
    // 39 and its last row 29.
    EXPECT_EQ(shown.pixel(39, 29), qRgb(0, 0, 96));
    EXPECT_EQ(shown.pixel(25, 29), qRgb(0, 0, 96));
    EXPECT_EQ(shown.pixel(11, 6), qRgb(200, 210, 220));
    // The pixels just beyond two opposite corners keep the veil.
    EXPECT_EQ(shown.pixel(40, 30), dark.pixel(40, 30));
    EXPECT_EQ(shown.pixel(9, 5), dark.pixel(9, 5));
}

}  // namespace
