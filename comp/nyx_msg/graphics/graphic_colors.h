// The colour routines that read pixels: the prevailing colour under a line of a canvas, the
// readable text colour over it, and a pixel of a 32-bit bitmap. The arithmetic lives in
// config/color_math.h and the text forms in config/color_text.h.
//
// Threads: any (the canvas or bitmap is the caller's).
#pragma once

#include <QImage>

#include "config/color_math.h"

class TNY_canvas;

// Of 20 samples along row y from x over width (the point itself when width <= 0), the last
// dark sample when dark ones are the majority, else the last light one; the default when
// x * y <= 0.
[[nodiscard]] TColor gfx_sample_dominant_color(const TNY_canvas& canvas, int x, int y, int width,
                                               TColor default_colour);
// gfx_contrast_color of the text over the prevailing colour of that row (width <= 19: the
// pixel at (x, y)); the text colour when x * y <= 0.
[[nodiscard]] TColor gfx_contrast_color_at(const TNY_canvas& canvas, int x, int y, int width,
                                           TColor text);
// The pixel at (column, row), white outside or for an empty bitmap; in column mode the
// darkest pixel of the column that is darker than white (white when none).
[[nodiscard]] TColor gfx_bitmap_pixel_color(const QImage& bitmap, int row, int column,
                                            bool column_mode);
