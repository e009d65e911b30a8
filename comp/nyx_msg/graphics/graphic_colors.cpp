// Sampling colours from canvases and bitmaps.
#include "graphics/graphic_colors.h"

#include "graphics/canvas.h"

namespace {

// Majority of dark samples along the row; *dark and *light take the last of each.
bool dark_majority(const TNY_canvas& canvas, int x, int y, int width, TColor* dark, TColor* light) {
    const int step = width / 20;
    const int samples = step > 0 ? 20 : width;
    int n_dark = 0, n_light = 0;
    for (int i = 0; i < samples; ++i) {
        const TColor c = canvas.Pixel(x + i * step, y);
        if (gfx_is_dark_sample(c)) {
            *dark = c;
            ++n_dark;
        } else {
            *light = c;
            ++n_light;
        }
    }
    return n_dark > n_light;
}

}  // namespace

TColor gfx_sample_dominant_color(const TNY_canvas& canvas, int x, int y, int width,
                                 TColor default_colour) {
    if (qint64(x) * y <= 0) return default_colour;
    if (width <= 0) return canvas.Pixel(x, y);
    TColor dark = default_colour, light = default_colour;
    return dark_majority(canvas, x, y, width, &dark, &light) ? dark : light;
}

TColor gfx_contrast_color_at(const TNY_canvas& canvas, int x, int y, int width, TColor text) {
    if (text == clNone) text = clWindowText;
    if (qint64(x) * y <= 0) return text;
    if (width / 20 == 0) return gfx_contrast_color(canvas.Pixel(x, y), text);
    TColor dark = text, light = text;
    return gfx_contrast_color(dark_majority(canvas, x, y, width, &dark, &light) ? dark : light,
                              text);
}

TColor gfx_bitmap_pixel_color(const QImage& bitmap, int row, int column, bool column_mode) {
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0) return clWhite;
    if (column < 0 || column >= bitmap.width()) return clWhite;
    if (!column_mode) {
        if (row < 0 || row >= bitmap.height()) return clWhite;
        return gfx_pixel_to_rgb(bitmap.pixel(column, row));
    }
    TColor best = clWhite;
    int best_sum = 3 * 255;
    for (int y = 0; y < bitmap.height(); ++y) {
        const QRgb p = bitmap.pixel(column, y);
        const int sum = qRed(p) + qGreen(p) + qBlue(p);
        if (sum < best_sum) {
            best_sum = sum;
            best = gfx_pixel_to_rgb(p);
        }
    }
    return best;
}
