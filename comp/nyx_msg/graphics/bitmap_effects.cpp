// Pixel loops over ARGB32 scan lines: memory order blue, green, red, alpha.
#include "graphics/bitmap_effects.h"

#include <cmath>

#include "graphics/canvas.h"

namespace {

bool is_32bit(QImage::Format f) {
    return f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied ||
           f == QImage::Format_RGB32;
}

// Effects compute on plain ARGB32; a 32-bit bitmap is given back in its own form, any other
// becomes ARGB32.
QImage::Format to_argb32(QImage& img) {
    // Read before the conversion below, which replaces img and with it the format that
    // restore_format needs later.
    const QImage::Format f = img.format();
    if (!img.isNull() && f != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_ARGB32);
    return is_32bit(f) ? f : QImage::Format_ARGB32;
}

void restore_format(QImage& img, QImage::Format f) {
    if (!img.isNull() && img.format() != f) img = img.convertToFormat(f);
}

// The non-const scanLine detaches a shared QImage first, so writing through this pointer leaves
// other copies of the bitmap alone. The const overload below reads without that copy.
QRgb* row(QImage& img, int y) {
    return reinterpret_cast<QRgb*>(img.scanLine(y));
}

const QRgb* row(const QImage& img, int y) {
    return reinterpret_cast<const QRgb*>(img.constScanLine(y));
}

// A weight of 0 keeps d, and 255 stops just short of s when rising: d = 0, s = 255, w = 255 gives
// 65025 >> 8 = 254. The result stays between d and s, so the mask cuts nothing off.
int blend(int d, int s, int w) {
    return (d + (((s - d) * w) >> 8)) & 0xFF;
}

QRgb blend_pixel(QRgb d, QRgb s, QRgb w) {
    return (d & 0xFF000000u) | (QRgb(blend(qRed(d), qRed(s), qRed(w))) << 16) |
           (QRgb(blend(qGreen(d), qGreen(s), qGreen(w))) << 8) |
           QRgb(blend(qBlue(d), qBlue(s), qBlue(w)));
}

}  // namespace

void gfx_blend_bitmaps(const QImage& source, QImage& dest, const QImage& weights) {
    if (source.isNull() || dest.isNull() || weights.isNull()) return;
    // s and w keep their own hold on the pixels, so dest may be the same image as source: the
    // first write detaches dest and the reads still see the old values.
    const QImage s = source.convertToFormat(QImage::Format_ARGB32);
    const QImage w = weights.convertToFormat(QImage::Format_ARGB32);
    const QImage::Format format = to_argb32(dest);
    const int width = std::min({s.width(), dest.width(), w.width()});
    const int height = std::min({s.height(), dest.height(), w.height()});
    for (int y = 0; y < height; ++y) {
        const QRgb* sr = row(s, y);
        const QRgb* wr = row(w, y);
        QRgb* dr = row(dest, y);
        for (int x = 0; x < width; ++x) dr[x] = blend_pixel(dr[x], sr[x], wr[x]);
    }
    restore_format(dest, format);
}

// Builds one 256-entry table and maps the three colour channels through it. With a = 128 and i =
// 128 the curve is (1 - 1/e) * 256, so b = 162 and the entry is 128 + (127 * 162 >> 8) = 208.
// Black and white stay fixed, as b is 0 at i = 0 and the factor 255 - i is 0 at i = 255.
void gfx_bitmap_brighten(QImage& dest, const QImage& source, int a) {
    if (source.isNull()) return;
    int table[256];
    for (int i = 0; i < 256; ++i) {
        // A strong darkening makes the curve huge; any b below -65536 already gives 0.
        const double curve = (1.0 - std::exp(-double(i) * a / 16384.0)) * 256.0;
        const long long b = gfx_nearest(std::max(curve, -65536.0));
        // The negative side shifts a positive product, because >> rounds a negative one down and
        // could darken by one step more.
        const long long v = a >= 0 ? i + (((255 - i) * b) >> 8) : i - (((255 - i) * -b) >> 8);
        // Needed for darkening: i = 128 with a = -128 gives b = -440 and v = 128 - 218 = -90,
        // stored as 0.
        table[i] = int(std::clamp(v, 0LL, 255LL));
    }
    QImage out = source;
    const QImage::Format format = to_argb32(out);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* r = row(out, y);
        for (int x = 0; x < out.width(); ++x)
            r[x] = (r[x] & 0xFF000000u) | (QRgb(table[qRed(r[x])]) << 16) |
                   (QRgb(table[qGreen(r[x])]) << 8) | QRgb(table[qBlue(r[x])]);
    }
    restore_format(out, format);
    dest = out;
}

void gfx_draw_tinted_copy(TNY_canvas& canvas, int x, int y, TColor weight, TColor tint,
                          const QImage& bitmap) {
    if (bitmap.isNull()) return;
    QImage result = gfx_new_bitmap(bitmap.width(), bitmap.height(), tint);
    const QImage weights = gfx_new_bitmap(bitmap.width(), bitmap.height(), weight);
    if (result.isNull() || weights.isNull()) return;
    gfx_blend_bitmaps(bitmap, result, weights);
    // The key is read after blending, when the background has already changed colour; the bitmap's
    // own corner colour might no longer match.
    canvas.DrawTransparent(x, y, result, gfx_pixel_to_rgb(result.pixel(0, result.height() - 1)));
}

void gfx_pixelate_bitmap(QImage& bitmap, int n) {
    if (n <= 0 || bitmap.isNull()) return;
    const QImage::Format format = to_argb32(bitmap);
    for (int y = 0; y < bitmap.height(); ++y) {
        // Working in place is possible because a cell's top-left pixel is written with its own
        // value, so it still holds the source colour when the rest of the cell reads it. For n =
        // 4, the pixel at (6, 9) takes the colour of (4, 8).
        const QRgb* top = row(bitmap, y - y % n);
        QRgb* r = row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) r[x] = top[x - x % n];
    }
    restore_format(bitmap, format);
}

void gfx_gray_bitmap(QImage& bitmap, TColor mid, TColor dark) {
    if (bitmap.width() < 1 || bitmap.height() < 1) return;
    const QImage::Format format = to_argb32(bitmap);
    const QRgb corner = row(bitmap, 0)[0] & 0xFFFFFFu;
    const QRgb m = gfx_rgb_to_pixel(mid) & 0xFFFFFFu, d = gfx_rgb_to_pixel(dark) & 0xFFFFFFu;
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* r = row(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb c = r[x] & 0xFFFFFFu;
            if (c == corner) continue;
            const int s = qRed(c) + qGreen(c) + qBlue(c);
            // Each limit belongs to the band above it: a sum of 60 gives black and 61 gives d;
            // (100, 100, 60) adds up to 260 and gives m.
            const QRgb band = s < 61 ? 0u : (s < 251 ? d : (s < 551 ? m : 0xFFFFFFu));
            r[x] = (r[x] & 0xFF000000u) | band;
        }
    }
    restore_format(bitmap, format);
}

void gfx_recolor_skin_bitmap(QImage& bitmap, TColor back, TColor compare, bool darken_weights,
                             bool recolor_white, TColor weight, TColor key) {
    if (bitmap.isNull()) return;
    QImage work = bitmap;
    const QImage::Format format = to_argb32(work);
    QImage dest =
        gfx_new_bitmap(work.width(), work.height(), back).convertToFormat(QImage::Format_ARGB32);
    if (dest.isNull()) return;
    const QRgb w = gfx_rgb_to_pixel(darken_weights ? gfx_color_darken(weight, 160) : weight);
    const TColor replacement =
        color_to_rgb(compare) != color_to_rgb(back) ? gfx_color_darken(back, 32) : key;
    const QRgb repl = gfx_rgb_to_pixel(replacement) & 0xFFFFFFu;
    // Each channel is looked up in its own set, so mixed triples such as (156, 200, 245) match
    // too, beside those at equal positions in the lists.
    auto one_of = [](int v, std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), v) != set.end();
    };
    for (int y = 0; y < work.height(); ++y) {
        const QRgb* s = row(work, y);
        QRgb* d = row(dest, y);
        for (int x = 0; x < work.width(); ++x) {
            const QRgb p = s[x];
            const QRgb alpha = p & 0xFF000000u;
            if ((p & 0xFFFFFFu) == 0xFFFFFFu && !recolor_white) {
                d[x] = alpha | 0xFFFFFFu;
            } else if (one_of(qRed(p), {156, 174, 179, 184, 199}) &&
                       one_of(qGreen(p), {154, 187, 196, 200, 211}) &&
                       one_of(qBlue(p), {166, 209, 221, 226, 245})) {
                d[x] = alpha | repl;
            } else {
                // d still holds the back colour, so the picture is mixed into it by w; the alpha
                // comes from the picture, as dest's own alpha only reflects the fill.
                d[x] = (blend_pixel(d[x], p, w) & 0xFFFFFFu) | alpha;
            }
        }
    }
    restore_format(dest, format);
    bitmap = dest;
}
