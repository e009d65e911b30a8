// Background pictures: the guide-framed cut, the cover-filling crop, the placement of the
// anchored and centred styles, and that painting never cuts again.
#include "controls/panel_background.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "graphics/canvas.h"
#include "graphics/picture_cache.h"
#include "panels_fixture.h"

namespace {

QSize size_of(const QImage& img) {
    return img.isNull() ? QSize(0, 0) : img.size();
}

// A 40 x 30 picture with a guide ring: black in the guide column at rows [v0, v1] and in the
// guide row at columns [h0, h1]; the inside is grey.
QString guide_picture(const QString& name, int v0, int v1, int h0, int h1) {
    return make_png(name, 40, 30, [&](QImage& img) {
        img.fill(QColor(200, 200, 200));
        for (int y = 0; y < 30; ++y) img.setPixelColor(0, y, Qt::white);
        for (int x = 0; x < 40; ++x) img.setPixelColor(x, 0, Qt::white);
        for (int y = v0; y <= v1; ++y) img.setPixelColor(0, y, Qt::black);
        for (int x = h0; x <= h1; ++x) img.setPixelColor(x, 0, Qt::black);
    });
}

}  // namespace

TEST(PanelBackground, GuideFramedPictureCutsIntoSixPieces) {
    TOnPanelBackground back;
    back.BackgroundStyle = bsSplite;
    QString logged;
    back.OnLog = [&](const QString& t) { logged = t; };
    back.SetBackImageFile(guide_picture("guide.png", 10, 14, 12, 20), 200, 100);
    EXPECT_EQ(size_of(back.Fvtbitmap), QSize(38, 9));
    EXPECT_EQ(size_of(back.Fvbitmap), QSize(38, 4));
    EXPECT_EQ(size_of(back.Fvbbitmap), QSize(38, 14));
    EXPECT_EQ(size_of(back.Fhlbitmap), QSize(11, 28));
    EXPECT_EQ(size_of(back.Fhbitmap), QSize(8, 28));
    EXPECT_EQ(size_of(back.Fhrbitmap), QSize(18, 28));
    EXPECT_EQ(logged,
              "Fvbitmap=>38/4\rFvtbitmap=>38/9\rFvbbitmap=>38/14\rFhbitmap=>8/28\r"
              "Fhlbitmap=>11/28\rFhrbitmap=>18/28");

    // A run reaching the last row or column gives no pieces of its cut; a black corner pixel
    // starts both runs at 0, and the picture is refused.
    struct Case {
        int v0, v1, h0, h1;
        bool vertical, horizontal;
    } cases[] = {{10, 29, 12, 20, false, true},
                 {10, 14, 12, 39, true, false},
                 {0, 5, 12, 20, false, false},
                 {10, 14, 0, 20, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        back.SetBackImageFile(
            guide_picture(QString("guide%1.png").arg(n++), c.v0, c.v1, c.h0, c.h1), 200, 100);
        EXPECT_EQ(!back.Fvbitmap.isNull(), c.vertical) << c.v0 << "-" << c.v1;
        EXPECT_EQ(!back.Fvtbitmap.isNull() || !back.Fvbbitmap.isNull(), c.vertical);
        EXPECT_EQ(!back.Fhbitmap.isNull(), c.horizontal) << c.h0 << "-" << c.h1;
    }
}

TEST(PanelBackground, CoverFillingCropKeepsTheClientProportions) {
    // Columns carry their x in red, rows their y in green, so a pixel tells where it came from.
    auto coords = [](int w, int h) {
        return [w, h](QImage& img) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    img.setPixelColor(x, y, QColor(x * 255 / (w - 1), y * 255 / (h - 1), 0));
        };
    };
    TOnPanelBackground back;
    back.BackgroundStyle = bsResizeFill;
    back.SetBackImageFile(make_png("wide.png", 1000, 500, coords(1000, 500)), 400, 400);
    EXPECT_EQ(size_of(back.Fvbitmap), QSize(500, 500));
    EXPECT_EQ(back.FBackImageRect, (TRect{0, 0, 400, 400}));
    // Drawn unscaled: the client's first pixel is column 250 of the picture.
    EXPECT_EQ(back.Fibitmap.pixelColor(0, 0).red(), 250 * 255 / 999);
    EXPECT_EQ(back.Fibitmap.pixelColor(399, 0).red(), 649 * 255 / 999);

    back.SetBackImageFile(make_png("small.png", 300, 200, coords(300, 200)), 600, 300);
    EXPECT_EQ(size_of(back.Fvbitmap), QSize(300, 150));
    EXPECT_EQ(back.Fvbitmap.pixelColor(0, 0).green(), 25 * 255 / 199);
    EXPECT_EQ(size_of(back.Fibitmap), QSize(600, 300));

    // A resize crops again from the kept source; nothing is read again.
    const int cuts = back.CutCount();
    back.CutBackground(false, 300, 300);
    EXPECT_EQ(size_of(back.Fvbitmap), QSize(200, 200));
    EXPECT_EQ(back.CutCount(), cuts);
}

TEST(PanelBackground, AnchoredAndCentredStylesPlaceThePicture) {
    // Red, with the keyed colour in its bottom-left pixel (the transparent colour of a bitmap).
    const QString logo = make_png("logo.png", 20, 10, [](QImage& img) {
        img.fill(Qt::red);
        img.setPixelColor(0, 9, Qt::magenta);
    });
    struct Case {
        TOnNYBackgroundStyle style;
        int gap;
        QPoint red;      // a pixel inside the picture
        QPoint not_red;  // a pixel just outside it
    } cases[] = {
        // Gap 10: 5 from the right, 15 above the bottom (rows 75..84 of 100).
        {bsBottomRight, 10, {176, 84}, {176, 85}},
        {bsBottomRight, 10, {194, 75}, {195, 75}},
        // Gap 0: centred vertically (rows 45..54).
        {bsBottomRight, 0, {190, 45}, {190, 44}},
        {bsBottomLeft, 10, {5, 85}, {4, 85}},
        {bsTopCenter, 10, {90, 0}, {89, 0}},
        {bsCenter, 10, {90, 45}, {90, 44}},
        {bsStretched, 10, {19, 9}, {20, 9}},
        {bsTiled, 10, {199, 99}, {0, 9}},
    };
    for (const Case& c : cases) {
        TOnPanelBackground back;
        back.BackgroundStyle = c.style;
        back.BackImageGap = c.gap;
        back.SetBackImageFile(logo, 200, 100);
        QImage work = gfx_new_bitmap(200, 100, clWhite);
        {
            TNY_canvas canvas(&work);
            back.PaintBackground(canvas, {0, 0, 200, 100}, clWhite, 200);
        }
        EXPECT_EQ(work.pixelColor(c.red), QColor(Qt::red)) << c.style << " gap " << c.gap;
        EXPECT_NE(work.pixelColor(c.not_red), QColor(Qt::red)) << c.style << " gap " << c.gap;
        if (c.style == bsTopCenter) {
            EXPECT_EQ(back.BackGroundLastY, 10);
        }
    }
}

TEST(PanelBackground, SplitStylePaintsBandsWithoutCuttingOrDecoding) {
    TOnPanelBackground back;
    back.BackgroundStyle = bsSplite;
    back.SetBackImageFile(guide_picture("band.png", 10, 14, 12, 20), 300, 80);
    const int cuts = back.CutCount();
    const int cached = gfx_picture_cache_count();
    QImage work = gfx_new_bitmap(300, 80, clWhite);
    for (int i = 0; i < 5; ++i) {
        TNY_canvas canvas(&work);
        back.PaintBackground(canvas, {0, 0, 300, 80}, clWhite, 300);
    }
    EXPECT_EQ(back.CutCount(), cuts);
    EXPECT_EQ(gfx_picture_cache_count(), cached);
    // The tiles cover the panel (grey inside), the guide never shows.
    EXPECT_EQ(work.pixelColor(299, 79), QColor(200, 200, 200));
    EXPECT_EQ(work.pixelColor(150, 40), QColor(200, 200, 200));
}
