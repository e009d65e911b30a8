// Fills, gradients, frames, shapes, bitmap effects, text painters and shadow text, painted
// into bitmaps and checked at the pixels that matter.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include "graphics/bitmap_effects.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/picture_loading.h"
#include "graphics/shadow_text.h"

namespace {

constexpr TColor kBack = 0x00102030;  // marks pixels nothing painted

TColor px(const QImage& img, int x, int y) {
    return gfx_pixel_to_rgb(img.pixel(x, y));
}

int grey(const QImage& img, int x, int y) {
    return color_red(px(img, x, y));
}

TEST(GraphicsDrawing, OnePixelLinesLeaveOutOnlyTheirEnd) {
    // Diagonals in the four directions and a straight line: every point but the last.
    const int lines[][4] = {{2, 2, 6, 6}, {6, 2, 2, 6}, {2, 6, 6, 2}, {6, 6, 2, 2}, {1, 8, 7, 8}};
    for (const auto& l : lines) {
        QImage img = gfx_new_bitmap(10, 10, kBack);
        {
            TNY_canvas c(&img);
            c.Pen = {clBlack, psSolid, 1};
            c.MoveTo(l[0], l[1]);
            c.LineTo(l[2], l[3]);
        }
        const int n = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
        const int sx = (l[2] > l[0]) - (l[2] < l[0]), sy = (l[3] > l[1]) - (l[3] < l[1]);
        int painted = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) painted += px(img, x, y) == clBlack;
        EXPECT_EQ(painted, n) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(px(img, l[0] + sx * k, l[1] + sy * k), clBlack) << "point " << k;
    }
}

TEST(GraphicsDrawing, GradientTypes) {
    struct Case {
        TOnGradientType type;
        int w, h;
        TColor start;
        std::vector<int> want;  // channel of row (down/up) or column (others); -1 untouched
    } cases[] = {
        {gtDown, 1, 4, clBlack, {0, 63, 127, 191}},
        {gtUp, 1, 4, clBlack, {191, 127, 63, 0}},
        {gtRight, 4, 1, clBlack, {0, 63, 127, 191}},
        {gtLeft, 4, 1, clBlack, {191, 127, 63, 0}},
        {gtBounds, 9, 1, clBlack, {170, 85, 0, -1, -1, -1, 0, 85, 170}},
        {gtBounds, 2, 1, clBlack, {-1, -1}},
        {gtNone, 3, 1, clBlack, {0, 0, 0}},
        {gtHalf, 3, 1, clBlack, {-1, -1, -1}},
        {gtDown, 1, 3, clNone, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        QImage img = gfx_new_bitmap(c.w, c.h, kBack);
        {
            TNY_canvas canvas(&img);
            gfx_gradient_fill(canvas, {0, 0, c.w, c.h}, c.start, false, c.type, clWhite);
        }
        for (size_t i = 0; i < c.want.size(); ++i) {
            const bool rows = c.type == gtDown || c.type == gtUp;
            const TColor got = rows ? px(img, 0, int(i)) : px(img, int(i), 0);
            if (c.want[i] < 0)
                EXPECT_EQ(got, kBack) << c.type << " at " << i;
            else
                EXPECT_EQ(got, make_rgb(c.want[i], c.want[i], c.want[i])) << c.type << " at " << i;
        }
    }
    // Equal colours are one solid fill.
    QImage img = gfx_new_bitmap(2, 2, kBack);
    TNY_canvas canvas(&img);
    gfx_gradient_fill(canvas, {0, 0, 2, 2}, clRed, false, gtDown, clRed);
    canvas.flush();
    EXPECT_EQ(px(img, 1, 1), clRed);
}

TEST(GraphicsDrawing, FramesAndShapes) {
    QImage img = gfx_new_bitmap(20, 20, clWhite);
    TNY_canvas canvas(&img);
    canvas.Pen.Color = clBlack;
    gfx_dotted_frame(canvas, {2, 2, 10, 10});
    const TColor light = gfx_color_lighten(clBlack, 180);
    EXPECT_EQ(px(img, 2, 2), light);  // top starts lightened (left side overpaints it too)
    EXPECT_EQ(px(img, 3, 2), clBlack);
    EXPECT_EQ(px(img, 10, 2), light);  // the right side restarts its count
    EXPECT_EQ(px(img, 10, 3), clBlack);
    EXPECT_EQ(px(img, 2, 10), light);     // bottom
    EXPECT_EQ(px(img, 10, 10), clWhite);  // each line leaves out its end point

    // A negative radius is the pen width of a square shape.
    QImage shape = gfx_new_bitmap(20, 20, clWhite);
    {
        TNY_canvas c(&shape);
        gfx_alpha_shape(c, {0, 0, 10, 10}, clRed, psSolid, -3, 255, clBlue);
        gfx_alpha_shape(c, {10, 10, 20, 20}, clRed, psSolid, 0, 255, clBlue);
        gfx_alpha_shape(c, {5, 15, 5, 20}, clLime, psSolid, 0, 255, clLime);  // empty: nothing
    }
    EXPECT_EQ(px(shape, 2, 5), clBlue);
    EXPECT_EQ(px(shape, 3, 5), clRed);
    EXPECT_EQ(px(shape, 10, 15), clBlue);
    EXPECT_EQ(px(shape, 11, 15), clRed);
    EXPECT_EQ(px(shape, 5, 17), clWhite);

    // Half opacity lands between the colours.
    QImage half = gfx_new_bitmap(4, 4, clBlack);
    {
        TNY_canvas c(&half);
        gfx_alpha_rect(c, {0, 0, 4, 4}, clWhite, 128, 0, clWhite);
    }
    EXPECT_NEAR(grey(half, 2, 2), 128, 2);

    // 3-D frame: top-left and bottom-right colours, the rectangle given back inset.
    QImage f3 = gfx_new_bitmap(10, 10, clWhite);
    TRect r{0, 0, 10, 10};
    {
        TNY_canvas c(&f3);
        gfx_frame_3d(c, r, clRed, 2, clBlue);
    }
    EXPECT_EQ(px(f3, 0, 5), clRed);
    EXPECT_EQ(px(f3, 5, 0), clRed);
    EXPECT_EQ(px(f3, 9, 5), clBlue);
    EXPECT_EQ(px(f3, 5, 9), clBlue);
    EXPECT_EQ(px(f3, 1, 5), clRed);
    EXPECT_EQ(px(f3, 2, 5), clWhite);
    EXPECT_EQ(r, (TRect{2, 2, 8, 8}));

    // A keyed round rectangle keeps the corners underneath.
    QImage keyed = gfx_new_bitmap(20, 20, clLime);
    {
        TNY_canvas c(&keyed);
        gfx_round_rect_keyed(c, {0, 0, 20, 20}, clRed, psSolid, 10, clRed);
    }
    EXPECT_EQ(px(keyed, 0, 0), clLime);
    EXPECT_EQ(px(keyed, 10, 10), clRed);

    const QImage dots = gfx_make_ellipsis_glyph(20);
    EXPECT_EQ(dots.size(), QSize(14, 4));
    EXPECT_EQ(gfx_make_ellipsis_glyph(5).width(), 1);
}

TEST(GraphicsDrawing, BitmapEffects) {
    QImage picture = gfx_new_bitmap(4, 4, clWhite);
    for (int i = 0; i < 16; ++i)
        picture.setPixel(i % 4, i / 4, gfx_rgb_to_pixel(make_rgb(i * 16, 255 - i * 10, i)));
    QImage same;
    gfx_bitmap_brighten(same, picture, 0);
    EXPECT_EQ(same, picture);
    QImage brighter;
    gfx_bitmap_brighten(brighter, picture, 4000);
    EXPECT_GT(color_red(px(brighter, 1, 0)), color_red(px(picture, 1, 0)));
    QImage darker;
    gfx_bitmap_brighten(darker, picture, -4000);
    EXPECT_LT(color_red(px(darker, 1, 1)), color_red(px(picture, 1, 1)));

    QImage mosaic = picture;
    gfx_pixelate_bitmap(mosaic, 1);
    EXPECT_EQ(mosaic, picture);
    gfx_pixelate_bitmap(mosaic, 3);
    EXPECT_EQ(px(mosaic, 2, 2), px(picture, 0, 0));
    EXPECT_EQ(px(mosaic, 3, 3), px(picture, 3, 3));
    EXPECT_EQ(px(mosaic, 3, 1), px(picture, 3, 0));

    // Brightness bands of the glyph recolouring, by R + G + B.
    struct Band {
        int sum;
        TColor want;
    } bands[] = {{60, clBlack}, {61, clBlue}, {250, clBlue},
                 {251, clRed},  {550, clRed}, {551, clWhite}};
    QImage glyph = gfx_new_bitmap(int(std::size(bands)) + 1, 1, clLime);  // corner stays
    for (size_t i = 0; i < std::size(bands); ++i) {
        const int s = bands[i].sum;
        glyph.setPixel(int(i) + 1, 0, gfx_rgb_to_pixel(make_rgb(s / 3, s / 3, s - 2 * (s / 3))));
    }
    gfx_gray_bitmap(glyph, clRed, clBlue);
    EXPECT_EQ(px(glyph, 0, 0), clLime);
    for (size_t i = 0; i < std::size(bands); ++i)
        EXPECT_EQ(px(glyph, int(i) + 1, 0), bands[i].want) << bands[i].sum;

    // Blend by weights: 0 keeps the destination, 255 almost the source.
    QImage dst = gfx_new_bitmap(2, 1, clBlack);
    QImage weights = gfx_new_bitmap(2, 1, clBlack);
    weights.setPixel(1, 0, gfx_rgb_to_pixel(clWhite));
    gfx_blend_bitmaps(gfx_new_bitmap(2, 1, clWhite), dst, weights);
    EXPECT_EQ(px(dst, 0, 0), clBlack);
    EXPECT_EQ(px(dst, 1, 0), make_rgb(254, 254, 254));

    // Skin recolouring: white stays, the key channels take the replacement, others blend.
    QImage skin = gfx_new_bitmap(3, 1, clWhite);
    skin.setPixel(1, 0, gfx_rgb_to_pixel(make_rgb(156, 154, 166)));
    skin.setPixel(2, 0, gfx_rgb_to_pixel(make_rgb(0, 0, 0)));
    gfx_recolor_skin_bitmap(skin, clRed, clRed, false, false, clBlack, clLime);
    EXPECT_EQ(px(skin, 0, 0), clWhite);
    EXPECT_EQ(px(skin, 1, 0), clLime);
    EXPECT_EQ(px(skin, 2, 0), clRed);
}

TEST(GraphicsDrawing, TextPainters) {
    QImage img = gfx_new_bitmap(200, 60, clWhite);
    TNY_canvas canvas(&img);
    TNY_font font;
    int h = -1;
    EXPECT_EQ(gfx_draw_text_ex(canvas, QString(), -1, &h, clBlack, clWhite, font, clRed, toMeasure,
                               {0, 0, 100, 20}, {0, 0, 100, 20}),
              0);
    EXPECT_EQ(h, 0);
    canvas.flush();
    EXPECT_EQ(px(img, 5, 5), clWhite);  // nothing drawn, not even the fill

    const int line = gfx_text_height(canvas, QStringLiteral("Wg"));
    ASSERT_GT(line, 0);
    // Measuring returns the text height plus the margins between the rectangles.
    EXPECT_EQ(gfx_draw_text_ex(canvas, QStringLiteral("Hello"), -1, &h, clBlack, clWhite, font,
                               clRed, toMeasure | toVCenter, {0, 4, 100, 24}, {0, 0, 100, 30}),
              10 + line);
    canvas.flush();
    EXPECT_EQ(px(img, 150, 1), clWhite);
    EXPECT_EQ(px(img, 99, 29), clRed);  // the fill rectangle was filled
    EXPECT_EQ(px(img, 100, 29), clWhite);
    // Word-broken text is only measured, and a narrow width needs more lines.
    const QString words = QStringLiteral("one two three four five six");
    const int wrapped = gfx_draw_text_ex(canvas, words, -1, &h, clBlack, clWhite, font, clLime,
                                         toMeasure | toWordBreak, {0, 0, 40, 20}, {0, 0, 40, 20});
    EXPECT_GT(wrapped, 2 * line);
    canvas.flush();
    EXPECT_NE(px(img, 39, 19), clLime);

    // A focus frame lies one pixel outside the text rectangle.
    canvas.FillRect({0, 0, 200, 60}, clWhite);
    gfx_draw_text_ex(canvas, QStringLiteral("x"), -1, nullptr, clBlack, clWhite, font, clWhite,
                     toFocusFrame | toNoFill, {20, 20, 60, 40}, {20, 20, 60, 40});
    canvas.flush();
    EXPECT_EQ(px(img, 19, 19), gfx_color_lighten(gfx_color_darken(clWhite, 64), 180));
    EXPECT_EQ(px(img, 20, 19), gfx_color_darken(clWhite, 64));

    // Calculate mode with an empty caption measures one line.
    TRect r{0, 0, 100, 0};
    EXPECT_EQ(gfx_draw_text_3d(QString(), canvas, font, clBlack, tfCalcRect | tfSingleLine, 0,
                               false, tsRaised, r),
              line);
    EXPECT_EQ(r.Height(), line);
    // Raised caption: the offset copy in the highlight colour, the caption in its colour.
    QImage cap = gfx_new_bitmap(100, 30, clBlack);
    {
        TNY_canvas c(&cap);
        TRect cr{2, 2, 98, 28};
        TNY_font big;
        big.Size = 16;
        big.Style = fsBold;
        gfx_draw_text_3d(QStringLiteral("IIII"), c, big, clRed, tfSingleLine, 0, false, tsRaised,
                         cr);
    }
    int red = 0, high = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            red += px(cap, x, y) == clRed;
            high += px(cap, x, y) == color_to_rgb(clBtnHighlight);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(high, 2);
}

// Rows of img from top to bottom (exclusive) holding any pixel other than white.
bool ink_in_rows(const QImage& img, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(bottom, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px(img, x, y) != clWhite) return true;
    return false;
}

TEST(GraphicsDrawing, WordBrokenTextWithAnEllipsisShowsWholeLinesOnly) {
    const QString text = QStringLiteral("This memo was edited by its sender and reads anew");
    TNY_font font;
    font.Color = clBlack;
    const QFont f = font.to_qfont();
    QImage probe = gfx_new_bitmap(1, 1, clWhite);
    const QFontMetrics fm(f, &probe);
    const int line = fm.height();
    // The canvas's painting of a text in a box h high, and QPainter's of shown.
    const auto canvas_paint = [&](const QString& t, int h) {
        QImage img = gfx_new_bitmap(160, 80, clWhite);
        TNY_canvas c(&img);
        c.Font = font;
        c.BkTransparent = true;
        TRect r{0, 0, 120, h};
        c.DrawText(t, r, tfWordBreak | tfEndEllipsis | tfNoPrefix);
        c.flush();
        return img;
    };
    const auto painter_paint = [&](const QString& shown, int h, int qf) {
        QImage img = gfx_new_bitmap(160, 80, clWhite);
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        p.setClipRect(QRect(0, 0, 120, h));
        p.drawText(QRect(0, 0, 120, h), Qt::AlignLeft | Qt::AlignTop | qf, shown);
        return img;
    };
    // A box of one line and a half: the first line alone, the rest of the text after an
    // ellipsis on it, exactly as a one-line elided text; nothing of the second line.
    const QImage one = canvas_paint(text, line + line / 2);
    EXPECT_TRUE(one ==
                painter_paint(fm.elidedText(text, Qt::ElideRight, 120), line, Qt::TextSingleLine));
    EXPECT_FALSE(ink_in_rows(one, line, 80));
    // Two whole lines: both painted, nothing below them.
    const QImage two = canvas_paint(text, 2 * line + 4);
    EXPECT_TRUE(ink_in_rows(two, 0, line));
    EXPECT_TRUE(ink_in_rows(two, line, 2 * line));
    EXPECT_FALSE(ink_in_rows(two, 2 * line, 80));
    // A text that fits its box paints as the plain word-broken text does.
    for (const QString& fits : {QStringLiteral("short"), QStringLiteral("one\ntwo")})
        EXPECT_TRUE(canvas_paint(fits, 3 * line) == painter_paint(fits, 3 * line, Qt::TextWordWrap))
            << fits.toStdString();
}

// Counts pixels that are neither the background nor the text colour.
int halo_pixels(const QImage& img, TColor back, TColor text) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const TColor c = px(img, x, y);
            n += c != back && c != text && color_red(c) < color_red(back) - 40;
        }
    return n;
}

TEST(GraphicsDrawing, RepeatedLinesPaintAsQPainterDoes) {
    // One-line texts come from the shaped-line table from the second paint on; boxes and
    // pixels must stay those of QPainter::drawText for every alignment, elided or not, with
    // and without a background.
    const QString texts[] = {QStringLiteral("Kim Minsu (kim)"), QStringLiteral("가나다 mixed 123"),
                             QStringLiteral("trailing  "),
                             QStringLiteral("A very long name that is cut")};
    const unsigned aligns[] = {tfLeft,    tfCenter,           tfRight,
                               tfVCenter, tfBottom | tfRight, tfVCenter | tfCenter};
    for (const QString& text : texts)
        for (const unsigned align : aligns)
            for (const bool elide : {false, true})
                for (const bool transparent : {true, false}) {
                    const unsigned flags =
                        tfSingleLine | tfNoPrefix | align | (elide ? tfEndEllipsis : 0u);
                    QImage want = gfx_new_bitmap(160, 30, clWhite);
                    TNY_font font;
                    font.Style = fsBold;
                    font.Color = clBlack;
                    {
                        QPainter p(&want);
                        const QFont f = font.to_qfont();
                        p.setFont(f);
                        const QRect target(5, 3, 110, 24);
                        int qf = Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
                        if (align & tfCenter) qf = (qf & ~Qt::AlignLeft) | Qt::AlignHCenter;
                        if (align & tfRight) qf = (qf & ~Qt::AlignLeft) | Qt::AlignRight;
                        if (align & tfVCenter) qf = (qf & ~Qt::AlignTop) | Qt::AlignVCenter;
                        if (align & tfBottom) qf = (qf & ~Qt::AlignTop) | Qt::AlignBottom;
                        const QString shown =
                            elide ? QFontMetrics(f, &want).elidedText(text, Qt::ElideRight, 110)
                                  : text;
                        p.setClipRect(target);
                        if (!transparent)
                            p.fillRect(p.boundingRect(target, qf, shown), QColor(255, 255, 0));
                        p.drawText(target, qf, shown);
                    }
                    for (int pass = 0; pass < 2; ++pass) {
                        QImage got = gfx_new_bitmap(160, 30, clWhite);
                        TRect r{5, 3, 115, 27}, measured = r;
                        {
                            TNY_canvas c(&got);
                            c.Font = font;
                            c.BkTransparent = transparent;
                            c.BkColor = clYellow;
                            c.DrawText(text, r, flags);
                            c.DrawText(text, measured, flags | tfCalcRect);
                        }
                        const QRect box =
                            QFontMetrics(font.to_qfont(), &got)
                                .boundingRect(QRect(0, 0, 10000, 100), Qt::TextSingleLine,
                                              elide ? QFontMetrics(font.to_qfont(), &got)
                                                          .elidedText(text, Qt::ElideRight, 110)
                                                    : text);
                        EXPECT_EQ(measured.Width(), box.width()) << text.toStdString();
                        EXPECT_EQ(measured.Height(), box.height());
                        EXPECT_TRUE(got == want) << text.toStdString() << " align " << align
                                                 << " elide " << elide << " pass " << pass;
                    }
                }
}

TEST(GraphicsDrawing, ShadowText) {
    TOnShadow shadow;
    int repaints = 0;
    shadow.OnChange = [&] { ++repaints; };
    shadow.SetColor(clBlack);  // unchanged: no repaint
    shadow.SetUse(false);      // always repaints
    shadow.SetDistance(5);
    shadow.SetColor(clRed);
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(shadow.FC_sr, 255);
    shadow.SetColor(clBlack);

    TNY_font font;
    font.Size = 14;
    font.Style = fsBold;
    auto paint = [&](int blur, TColor colour, bool enabled) {
        QImage img = gfx_new_bitmap(120, 40, clWhite);
        TNY_canvas c(&img);
        c.Font = font;
        shadow.SetBlurCount(blur);
        shadow.SetColor(colour);
        TRect tr{10, 5, 110, 35};
        std::vector<std::uint8_t> mask;
        draw_shadow_text(c, QStringLiteral("Shadow"), &mask, clWhite, shadow,
                         tfSingleLine | tfVCenter, {0, 0, 120, 40}, tr, enabled);
        c.flush();
        return img;
    };
    // White text on white: only a halo shows.
    EXPECT_EQ(halo_pixels(paint(0, clBlack, true), clWhite, clWhite), 0);
    EXPECT_EQ(halo_pixels(paint(4, clNone, true), clWhite, clWhite), 0);
    EXPECT_GT(halo_pixels(paint(4, clBlack, true), clWhite, clWhite), 30);
    const QImage engraved = paint(4, clBlack, false);
    int shadow_px = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) shadow_px += px(engraved, x, y) == color_to_rgb(clBtnShadow);
    EXPECT_GT(shadow_px, 10);
}

}  // namespace

namespace {

// A sampler of the painters for a person to look at (build/test/screens/), with the balloon
// checks: the tail corner is filled, the cut corner of a tail-less balloon is not.
TEST(GraphicsDrawing, SamplerSheetAndBalloons) {
    QImage sheet = gfx_new_bitmap(360, 205, clWhite);
    TNY_canvas c(&sheet);
    gfx_gradient_fill(c, {10, 10, 110, 50}, make_rgb(59, 110, 231), false, gtDown, clWhite);
    gfx_gradient_fill(c, {120, 10, 220, 50}, make_rgb(59, 110, 231), false, gtBounds, clWhite);
    c.Pen.Color = clNavy;
    gfx_dotted_frame(c, {230, 10, 350, 50});
    gfx_alpha_rect(c, {10, 60, 110, 100}, clRed, 96, 12, clMaroon);
    gfx_round_rect_keyed(c, {120, 60, 220, 100}, make_rgb(244, 246, 248), psSolid, 20, clGray);
    gfx_draw_balloon_frame(c, 0, {230, 60, 350, 110}, make_rgb(255, 236, 150), clOlive, false, 8);
    gfx_draw_balloon_frame(c, 1, {230, 120, 350, 170}, make_rgb(219, 228, 251), clNavy, true, 8);
    gfx_draw_balloon_frame(c, 1, {10, 120, 110, 170}, make_rgb(219, 228, 251), clNavy, false, 8);
    TNY_font font;
    font.Size = 10;
    gfx_draw_text_ex(c, QStringLiteral("A long caption that ends in an ellipsis"), -1, nullptr,
                     clBlack, clWhite, font, clBtnFace, toVCenter | toEndEllipsis,
                     {120, 110, 220, 130}, {120, 110, 220, 130});
    TRect t{120, 140, 220, 170};
    gfx_draw_text_3d(QStringLiteral("Raised"), c, font, clGray, tfSingleLine, 2, false, tsRaised,
                     t);
    gfx_draw_scroll_arrow(c, {10, 175, 30, 195}, true, clBtnFace, true);
    gfx_draw_close_glyph(c, {40, 175, 60, 195});
    // A profile picture: a gradient photo in a soft-edged circle and a rounded square.
    QImage photo = gfx_new_bitmap(60, 60);
    {
        TNY_canvas pc(&photo);
        gfx_gradient_fill(pc, {0, 0, 60, 60}, make_rgb(230, 120, 40), false, gtRight, clNavy);
    }
    QByteArray photo_png;
    {
        QBuffer b(&photo_png);
        b.open(QIODevice::WriteOnly);
        photo.save(&b, "PNG");
    }
    QImage circle, square;
    gdi_draw_shaped_image_stream(1, {0, 0, 40, 40}, circle, false, 0, 0xFFFFFFFFu, false,
                                 photo_png);
    gdi_draw_shaped_image_stream(2, {0, 0, 40, 40}, square, true, 0, 0xFFFFFFFFu, true, photo_png);
    c.Draw(70, 158, circle);
    c.Draw(120 + 100 - 40, 158, square);
    c.flush();
    EXPECT_EQ(px(sheet, 10 + 5, 120 + 2), make_rgb(219, 228, 251));  // tail at the top left
    EXPECT_EQ(px(sheet, 230, 120), clWhite);                         // cut corner
    EXPECT_EQ(px(sheet, 350 - 3, 60 + 1), make_rgb(255, 236, 150));  // tail at the top right
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(sheet.save(QStringLiteral(NY_SCREENS_DIR "/graphics_sampler.png")));
}

}  // namespace
