// Colour arithmetic, text forms and the sampling routines.
#include <gtest/gtest.h>

#include "config/color_text.h"
#include "graphics/canvas.h"
#include "graphics/graphic_colors.h"

namespace {

// Checks colour mixing, contrast choices, text forms, palettes and pixel sampling against fixed
// values. Arithmetic cases are held in one table of computed and expected colours, and many sit
// right at a threshold, so a changed comparison or rounding shows up. The sampling test paints
// known stripes on a small bitmap and then reads them back through the same canvas.
TEST(GraphicsColors, ArithmeticAndThresholds) {
    const TColor grey156 = make_rgb(156, 156, 156), grey157 = make_rgb(157, 157, 157);
    // The first blend argument carries the weight: 255 gives it alone, 0 gives the second. The
    // alpha mix reaches only 254 at its largest weight, as 255 * 255 / 256 does. In text forms an
    // unreadable channel becomes 255, a channel of 300 wraps to 300 - 256 = 44, and hex digits
    // without "#" fall back to clWindow.
    struct Case {
        TColor got, want;
    } cases[] = {
        {gfx_color_blend(clWhite, clBlack, 255), clWhite},
        {gfx_color_blend(clWhite, clBlack, 0), clBlack},
        {gfx_color_blend(make_rgb(200, 0, 0), make_rgb(100, 0, 0), 128), make_rgb(150, 0, 0)},
        // A weight of 256 or more is clamped, not carried into the next channel.
        {gfx_color_alpha_mix(clWhite, clBlack, 256), gfx_color_alpha_mix(clWhite, clBlack, 255)},
        {gfx_color_alpha_mix(clWhite, clBlack, 255), make_rgb(254, 254, 254)},
        {gfx_color_shade(clBlack, 10), gfx_color_lighten(clBlack, 16)},
        {gfx_color_shade(clWhite, 10), gfx_color_darken(clWhite, 10)},
        {gfx_color_brighten_dark(make_rgb(30, 30, 30)), gfx_color_lighten(make_rgb(30, 30, 30), 98)},
        {gfx_color_shade_strong(make_rgb(30, 30, 30), 10), gfx_color_lighten(make_rgb(30, 30, 30), 58)},
        {gfx_color_shade_strong(clWhite, 10), gfx_color_darken(clWhite, 10)},
        {gfx_contrast_color(clBlack, clBlack), clWhite},
        {gfx_contrast_color(clWhite, clWhite), clBlack},
        // Luma 156 counts as dark on both sides; 157 as light.
        {gfx_contrast_color(grey156, grey156), gfx_color_lighten(grey156, 99)},
        {gfx_contrast_color(grey157, grey157), gfx_color_darken(grey157, 157)},
        {gfx_contrast_color(grey156, grey157), grey157},
        {gfx_contrast_color(clWhite, clNone), gfx_contrast_color(clWhite, clWindowText)},
        {gfx_color_from_text(QStringLiteral("RGB(10,20,x)")), make_rgb(10, 20, 255)},
        {gfx_color_from_text(QStringLiteral("rgb(300,0,0)")), make_rgb(44, 0, 0)},
        {gfx_color_from_text(QStringLiteral("#FF0000")), clRed},
        {gfx_color_from_text(QStringLiteral("FF0000")), clWindow},
        {gfx_color_from_name(QStringLiteral("sKY bLUE")), make_rgb(166, 202, 240)},
        {gfx_color_from_name(QStringLiteral("Sky")), clNone},
    };
    // The index is printed because a failing pair alone would not tell which row it came from.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;

    EXPECT_EQ(gfx_color_to_html(clRed), QStringLiteral("#FF0000"));
    EXPECT_EQ(gfx_color_to_imagelist(clNone), 0xFFFFFFFFu);
    EXPECT_EQ(gfx_color_to_imagelist(clDefault), 0xFF000000u);
    // The channels are reordered to put red highest, and alpha is set to opaque.
    EXPECT_EQ(gdi_color_to_argb(make_rgb(1, 2, 3)), 0xFF010203u);
    EXPECT_EQ(gdi_argb_red(0xFF010203u), 1);
    EXPECT_EQ(gdi_color_channel(3, make_rgb(1, 2, 3)), 3);
    // Channels are numbered from 1 for red to 3 for blue; 4 is out of range and gives 0.
    EXPECT_EQ(gdi_color_channel(4, make_rgb(1, 2, 3)), 0);
    std::uint8_t bytes[3];
    gdi_color_to_rgb_bytes(make_rgb(1, 2, 3), bytes);
    // The byte form starts with blue, the reverse of the arguments of make_rgb.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_TRUE(gfx_is_light_color(make_rgb(129, 129, 129)));
    EXPECT_FALSE(gfx_is_light_color(make_rgb(128, 128, 128)));
    // Pure black does not count as a dark sample, although a mid grey of 100 does.
    EXPECT_FALSE(gfx_is_dark_sample(clBlack));
    EXPECT_TRUE(gfx_is_dark_sample(make_rgb(100, 100, 100)));
    // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(gfx_nearest(2.5), 2);
    EXPECT_EQ(gfx_nearest(3.5), 4);
    EXPECT_EQ(gfx_nearest(-2.5), -2);
}

TEST(GraphicsColors, Palettes) {
    EXPECT_EQ(gfx_font_palette().count, 10);
    EXPECT_EQ(gfx_theme_palette().count, 36);
    EXPECT_EQ(gfx_theme_palette().entries[35].color, make_rgb(160, 26, 92));
    EXPECT_EQ(gfx_bubble_palette().entries[0].color, make_rgb(244, 246, 248));
    // The entry number runs from 1 to 36 here, while the entries array above is indexed from 0 to
    // 35.
    for (int i = 1; i <= 36; ++i) EXPECT_FALSE(gfx_is_light_theme_entry(i));
}

TEST(GraphicsColors, SamplingPixels) {
    // Row 5: ten dark samples then ten light ones (step 2 over width 40).
    QImage img = gfx_new_bitmap(60, 10, clWhite);
    TNY_canvas canvas(&img);
    // The right edge is excluded, so dark covers x = 1 to 20 and light x = 21 to 40. Samples at 1,
    // 3 ... 39 then split ten to ten.
    canvas.FillRect({1, 5, 21, 6}, make_rgb(50, 50, 50));
    canvas.FillRect({21, 5, 41, 6}, make_rgb(200, 200, 200));
    canvas.flush();
    // On a tie the light colour wins.
    EXPECT_EQ(gfx_sample_dominant_color(canvas, 1, 5, 40, clRed), make_rgb(200, 200, 200));
    // A start at x = 0 is refused and returns the given default.
    EXPECT_EQ(gfx_sample_dominant_color(canvas, 0, 5, 40, clRed), clRed);
    // With a width of 0 the colour still comes from the bitmap, at the dark start point, and not
    // from the default.
    EXPECT_EQ(gfx_sample_dominant_color(canvas, 2, 5, 0, clRed), make_rgb(50, 50, 50));
    canvas.FillRect({1, 6, 41, 7}, make_rgb(50, 50, 50));
    canvas.flush();
    EXPECT_EQ(gfx_sample_dominant_color(canvas, 1, 6, 40, clRed), make_rgb(50, 50, 50));
    EXPECT_EQ(gfx_contrast_color_at(canvas, 1, 6, 40, make_rgb(40, 40, 40)),
              gfx_contrast_color(make_rgb(50, 50, 50), make_rgb(40, 40, 40)));

    // A null image reads as white, and so does a row outside the bitmap below.
    EXPECT_EQ(gfx_bitmap_pixel_color(QImage(), 0, 0, false), clWhite);
    QImage bmp = gfx_new_bitmap(3, 3, clWhite);
    bmp.setPixel(1, 2, gfx_rgb_to_pixel(make_rgb(10, 20, 30)));
    bmp.setPixel(1, 0, gfx_rgb_to_pixel(make_rgb(100, 100, 100)));
    // The helper takes the row before the column, the opposite of setPixel, so (2, 1) reads the
    // pixel set at x = 1, y = 2.
    EXPECT_EQ(gfx_bitmap_pixel_color(bmp, 2, 1, false), make_rgb(10, 20, 30));
    EXPECT_EQ(gfx_bitmap_pixel_color(bmp, 3, 1, false), clWhite);
    // With the flag true, rows count from the bottom, so row 0 is y = 2. Counted from the top, it
    // would have given the grey of 100.
    EXPECT_EQ(gfx_bitmap_pixel_color(bmp, 0, 1, true), make_rgb(10, 20, 30));
    EXPECT_EQ(gfx_bitmap_pixel_color(bmp, 0, 0, true), clWhite);
}

}  // namespace
