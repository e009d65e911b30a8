// Colour values in the Windows convention and the arithmetic the settings and the skin use.
//
// A colour is a 32-bit value $00BBGGRR; a negative value is a system colour (code in the low
// byte), resolved through one fixed palette because this program has no system colour scheme.
// clNone ($1FFFFFFF) means "not set, use the fallback" and clDefault ($20000000) "keep the
// caller's colour". All routines are constexpr so that defaults can be computed at compile
// time; results are plain RGB values (system colours resolved first).
#pragma once

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours: clSystemColor | index of the Windows colour scheme.
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

// Named plain colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// The fixed stand-in for the system colour scheme (a light desktop theme), by index.
inline constexpr TColor kSystemPalette[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};

// RGB of a colour: system colours through the palette (black for an unknown index); other
// values unchanged (clNone and clDefault keep their bits, as the platform does).
[[nodiscard]] constexpr TColor color_to_rgb(TColor c) {
    if (c < 0) {
        const unsigned index = static_cast<unsigned>(c) & 0xFFu;
        return index < 31 ? kSystemPalette[index] : 0;
    }
    return c;
}

[[nodiscard]] constexpr int color_red(TColor c) {
    return c & 0xFF;
}
[[nodiscard]] constexpr int color_green(TColor c) {
    return (c >> 8) & 0xFF;
}
[[nodiscard]] constexpr int color_blue(TColor c) {
    return (c >> 16) & 0xFF;
}
[[nodiscard]] constexpr TColor make_rgb(int r, int g, int b) {
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

// Each channel c becomes c - a*c/255. Channels saturate at 0 and 255, so that an amount past
// 255 (a shade adds 6 or 48 to its amount) gives black or white instead of wrapping around.
[[nodiscard]] constexpr TColor gfx_color_darken(TColor colour, int a) {
    const TColor c = color_to_rgb(colour);
    auto ch = [a](int v) { return v - a * v / 255; };
    return make_rgb(ch(color_red(c)), ch(color_green(c)), ch(color_blue(c)));
}

// Each channel c becomes c + a*(255-c)/255.
[[nodiscard]] constexpr TColor gfx_color_lighten(TColor colour, int a) {
    const TColor c = color_to_rgb(colour);
    auto ch = [a](int v) { return v + a * (255 - v) / 255; };
    return make_rgb(ch(color_red(c)), ch(color_green(c)), ch(color_blue(c)));
}

// Per channel (a*w + b*(256-w)) / 256, w the same channel of weights: a weight channel of 0
// gives b, 255 almost a.
[[nodiscard]] constexpr TColor gfx_color_multiply_blend(TColor a, TColor b, TColor weights) {
    const TColor ca = color_to_rgb(a), cb = color_to_rgb(b), cw = color_to_rgb(weights);
    auto ch = [](int x, int y, int w) { return (x * w + y * (256 - w)) / 256; };
    return make_rgb(ch(color_red(ca), color_red(cb), color_red(cw)),
                    ch(color_green(ca), color_green(cb), color_green(cw)),
                    ch(color_blue(ca), color_blue(cb), color_blue(cw)));
}

// Light: the average of the three channels is above 128.
[[nodiscard]] constexpr bool gfx_is_light_color(TColor colour) {
    const TColor c = color_to_rgb(colour);
    return (color_red(c) + color_green(c) + color_blue(c)) / 3 > 128;
}

// Nearest integer, halves to the even neighbour (the rounding of every floating result).
[[nodiscard]] constexpr int gfx_nearest(double x) {
    long long f = static_cast<long long>(x);
    if (static_cast<double>(f) > x) --f;  // floor
    const double d = x - static_cast<double>(f);
    if (d > 0.5 || (d == 0.5 && f % 2 != 0)) ++f;
    return static_cast<int>(f);
}

// A light colour darkened by a, a dark one lightened by a + 6 (hover and pressed shades).
[[nodiscard]] constexpr TColor gfx_color_shade(TColor colour, int a) {
    return gfx_is_light_color(colour) ? gfx_color_darken(colour, a)
                                      : gfx_color_lighten(colour, a + 6);
}

// A dark colour lifted by 128 minus its channel average, so that near-black counts as a tone
// of its own; light colours are returned as RGB.
[[nodiscard]] constexpr TColor gfx_color_brighten_dark(TColor colour) {
    if (gfx_is_light_color(colour)) return color_to_rgb(colour);
    const TColor c = color_to_rgb(colour);
    const int b = gfx_nearest((color_red(c) + color_green(c) + color_blue(c)) / 3.0);
    return gfx_color_lighten(colour, 128 - b);
}

// Darkened by a when the colour after gfx_color_brighten_dark is light, else lightened by a + 48.
[[nodiscard]] constexpr TColor gfx_color_shade_strong(TColor colour, int a) {
    return gfx_is_light_color(gfx_color_brighten_dark(colour)) ? gfx_color_darken(colour, a)
                                                               : gfx_color_lighten(colour, a + 48);
}

// 0.299 R + 0.587 G + 0.114 B in single precision, each product rounded to float first.
[[nodiscard]] constexpr float gfx_color_luma_f(TColor colour) {
    const TColor c = color_to_rgb(colour);
    const float r = 0.299f * float(color_red(c));
    const float g = 0.587f * float(color_green(c));
    const float b = 0.114f * float(color_blue(c));
    return r + g + b;
}

// A text colour readable on the background: both lumas at most 156 lighten the text by 255
// minus its luma, both above 156 darken it by its luma, otherwise the text colour; a black
// background gives white. clNone as text means clWindowText.
[[nodiscard]] constexpr TColor gfx_contrast_color(TColor background, TColor text) {
    if (text == clNone) text = clWindowText;
    if (color_to_rgb(background) == clBlack) return clWhite;
    const float lb = gfx_color_luma_f(background), lt = gfx_color_luma_f(text);
    if (lb <= 156.0f && lt <= 156.0f) return gfx_color_lighten(text, 255 - gfx_nearest(lt));
    if (lb > 156.0f && lt > 156.0f) return gfx_color_darken(text, gfx_nearest(lt));
    return color_to_rgb(text);
}

// Dark sample: weighted brightness 0.25 R + 0.625 G + 0.125 B above 0 and at most 128 (pure
// black counts as not dark). The brightness goes to *weight when given.
[[nodiscard]] constexpr bool gfx_is_dark_sample(TColor colour, float* weight = nullptr) {
    const TColor c = color_to_rgb(colour);
    const float w = 0.25f * float(color_red(c)) + 0.625f * float(color_green(c)) +
                    0.125f * float(color_blue(c));
    if (weight) *weight = w;
    return w > 0.0f && w <= 128.0f;
}

// Per channel x2 + w (x1 - x2) / 255: weight 255 gives c1, 0 gives c2.
[[nodiscard]] constexpr TColor gfx_color_blend(TColor c1, TColor c2, int w) {
    const TColor a = color_to_rgb(c1), b = color_to_rgb(c2);
    auto ch = [w](int x1, int x2) { return (x2 + w * (x1 - x2) / 255) & 0xFF; };
    return ch(color_red(a), color_red(b)) | (ch(color_green(a), color_green(b)) << 8) |
           (ch(color_blue(a), color_blue(b)) << 16);
}

// Per channel (x1 w + x2 (255 - w)) >> 8. The weight is kept to 0..255 (a larger weight would
// carry into the neighbouring channel).
[[nodiscard]] constexpr TColor gfx_color_alpha_mix(TColor c1, TColor c2, int w) {
    w = w < 0 ? 0 : (w > 255 ? 255 : w);
    const TColor a = color_to_rgb(c1), b = color_to_rgb(c2);
    auto ch = [w](int x1, int x2) { return (x1 * w + x2 * (255 - w)) >> 8; };
    return ch(color_red(a), color_red(b)) | (ch(color_green(a), color_green(b)) << 8) |
           (ch(color_blue(a), color_blue(b)) << 16);
}

// The image-list colour value: 0xFFFFFFFF for clNone, 0xFF000000 for clDefault, else RGB.
[[nodiscard]] constexpr std::uint32_t gfx_color_to_imagelist(TColor colour) {
    if (colour == clNone) return 0xFFFFFFFFu;
    if (colour == clDefault) return 0xFF000000u;
    return static_cast<std::uint32_t>(color_to_rgb(colour));
}

// Channel 1 red, 2 green, 3 blue of the resolved colour; 0 for any other selector.
[[nodiscard]] constexpr int gdi_color_channel(int selector, TColor colour) {
    const TColor c = color_to_rgb(colour);
    switch (selector) {
        case 1: return color_red(c);
        case 2: return color_green(c);
        case 3: return color_blue(c);
        default: return 0;
    }
}

// out[0] blue, out[1] green, out[2] red.
constexpr void gdi_color_to_rgb_bytes(TColor colour, std::uint8_t out[3]) {
    const TColor c = color_to_rgb(colour);
    out[0] = std::uint8_t(color_blue(c));
    out[1] = std::uint8_t(color_green(c));
    out[2] = std::uint8_t(color_red(c));
}

// Opaque 0xAARRGGBB (red and blue in the order of 32-bit pixels) and its channels.
[[nodiscard]] constexpr std::uint32_t gdi_color_to_argb(TColor colour) {
    const TColor c = color_to_rgb(colour);
    return 0xFF000000u | (std::uint32_t(color_red(c)) << 16) |
           (std::uint32_t(color_green(c)) << 8) | std::uint32_t(color_blue(c));
}
[[nodiscard]] constexpr int gdi_argb_red(std::uint32_t argb) {
    return int((argb >> 16) & 0xFF);
}
[[nodiscard]] constexpr int gdi_argb_green(std::uint32_t argb) {
    return int((argb >> 8) & 0xFF);
}
[[nodiscard]] constexpr int gdi_argb_blue(std::uint32_t argb) {
    return int(argb & 0xFF);
}
