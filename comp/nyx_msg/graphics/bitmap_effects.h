// Per-pixel effects on 32-bit bitmaps (QImage, converted to ARGB32 where needed): blending by
// a weights bitmap, the brightness curve, tinted copies, mosaic and the two recolourings of
// glyphs and skin pictures. The alpha byte is left as it was.
//
// Threads: any (the bitmaps are the caller's).
#pragma once

#include <QImage>

#include "config/color_math.h"

class TNY_canvas;

// dst := dst + ((src - dst) w) >> 8 per channel over the source's size, w from weights.
void gfx_blend_bitmaps(const QImage& source, QImage& dest, const QImage& weights);
// dest := source through a brightness curve: a positive strength brightens, a negative one
// darkens, 0 copies.
void gfx_bitmap_brighten(QImage& dest, const QImage& source, int strength);
// Draws the bitmap blended over the tint with the weight colour, keyed on its bottom-left
// pixel, at (x, y).
void gfx_draw_tinted_copy(TNY_canvas& canvas, int x, int y, TColor weight, TColor tint,
                          const QImage& bitmap);
// Mosaic of block x block cells, each the colour of its top-left pixel; nothing for block <= 0.
void gfx_pixelate_bitmap(QImage& bitmap, int block);
// Every pixel not of the corner colour becomes black, dark, mid or white by R + G + B
// (bands at 61, 251 and 551).
void gfx_gray_bitmap(QImage& bitmap, TColor mid, TColor dark);
// Recolours a skin caption-button picture for the back colour (see the button painters).
void gfx_recolor_skin_bitmap(QImage& bitmap, TColor back, TColor compare, bool darken_weights,
                             bool recolor_white, TColor weight, TColor key);
