// The shadow halo: a byte mask with a one-cell border blurred in place, then blended.
#include "graphics/shadow_text.h"

#include <QPainter>

// Draws a caption as plain text, engraved text or text over a blurred halo, with the choice made
// in draw_shadow_text from the arguments and a TOnShadow. The halo is built from a white-on-black
// stencil of the text, turned into a byte mask, blurred, blended with the canvas pixels and copied
// back before the final text goes on top. TOnShadow holds the settings and calls OnChange from its
// setters; the drawing reads neither Use nor Distance.
TOnShadow::TOnShadow(std::function<void()> on_change) : OnChange(std::move(on_change)) {}

// The channels are resolved here once, so the blending loop can use them directly. Their initial
// zeros match the default clBlack.
void TOnShadow::SetColor(TColor c) {
    if (c == FColor) return;
    FColor = c;
    const TColor rgb = color_to_rgb(c);
    FC_sr = color_red(rgb);
    FC_sg = color_green(rgb);
    FC_sb = color_blue(rgb);
    changed();
}

void TOnShadow::SetBlurCount(int n) {
    if (n == FBlurCount) return;
    FBlurCount = n;
    changed();
}

void TOnShadow::SetDistance(int d) {
    if (d == FDistance) return;
    FDistance = d;
    changed();
}

void TOnShadow::SetUse(bool v) {
    FUse = v;
    changed();
}

void draw_shadow_text(TNY_canvas& canvas, const QString& caption, std::vector<std::uint8_t>* mask,
                      TColor text_colour, const TOnShadow& shadow, unsigned format,
                      const TRect& area, TRect& text_rect, bool enabled) {
    QString text = caption;
    const bool calc = format & tfCalcRect;
    // An empty caption, or a lone mnemonic mark, is measured with a space added so that there is a
    // character to measure.
    if (calc && (text.isEmpty() || text == QLatin1String("&"))) text += u' ';
    if (!enabled) {
        // The light copy is offset by one pixel and drawn first, so the dark text covers it except
        // along the lower right. It uses its own rectangle, leaving text_rect to the second call.
        TRect r{text_rect.Left + 1, text_rect.Top + 1, text_rect.Right + 1, text_rect.Bottom + 1};
        canvas.Font.Color = clBtnHighlight;
        canvas.DrawText(text, r, format);
        canvas.Font.Color = clBtnShadow;
        canvas.DrawText(text, text_rect, format);
        return;
    }
    canvas.Font.Color = color_to_rgb(text_colour);
    if (calc || shadow.Color() == clNone || shadow.BlurCount() <= 0) {
        canvas.DrawText(text, text_rect, format);
        return;
    }
    const int W = area.Width(), H = text_rect.Height();
    QImage bitmap;
    if (!shadow.ShadowBuffered && W > 0 && H > 0) {
        bitmap = gfx_new_bitmap(W, H, clBlack);
        if (!bitmap.isNull()) {
            TNY_canvas stencil(&bitmap);
            stencil.Font = canvas.Font;
            stencil.Font.Color = clWhite;
            TRect r = text_rect;
            stencil.DrawText(text, r, format);
        }
    }
    if (!bitmap.isNull()) {
        // The extra cell on each side stays 0 and lets the blur read four neighbours without edge
        // checks.
        const int mw = W + 2, mh = H + 2;
        std::vector<std::uint8_t> own;
        std::vector<std::uint8_t>& m = mask ? *mask : own;
        // A buffer kept by the caller only grows; a larger one works because rows are addressed by
        // mw, and just the part in use is cleared.
        if (m.size() < size_t(mw) * mh) m.resize(size_t(mw) * mh);
        std::fill(m.begin(), m.begin() + ptrdiff_t(mw) * mh, 0);
        // Each pass stamps the text back to 255 before blurring, so the halo spreads without the
        // text fading away.
        for (int pass = 0; pass < shadow.BlurCount(); ++pass) {
            for (int y = 0; y < H; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
                for (int x = 0; x < W; ++x)
                    if (qBlue(row[x]) != 0) m[size_t(y + 1) * mw + x + 1] = 255;
            }
            for (int y = 1; y <= H; ++y)
                for (int x = 1; x <= W; ++x) {
                    const size_t i = size_t(y) * mw + x;
                    // Working in place, cells above and to the left already hold new values. A
                    // single lit pixel gives 63 above it and 63 to its left, then 31 for itself.
                    // The sum is at most 1020, so the result fits a byte.
                    m[i] = std::uint8_t((m[i - mw] + m[i + mw] + m[i - 1] + m[i + 1]) >> 2);
                }
        }
        // The canvas under the halo becomes the compositing surface.
        for (int y = 0; y < H; ++y) {
            // The stencil is no longer needed once the mask exists, so its bitmap is reused for
            // the result.
            auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
            for (int x = 0; x < W; ++x) {
                const TColor under = canvas.Pixel(area.Left + x, y);
                const QRgb px = under == clNone ? 0xFFFFFFFFu : gfx_rgb_to_pixel(under);
                const int v = m[size_t(y + 1) * mw + x + 1];
                // With v = 63, a canvas channel of 200 and a black shadow give 200 * 192 >> 8 =
                // 150. Shifting by 8 divides by 256, so even at v = 0 a 255 becomes 254.
                auto ch = [v](int c, int s) { return (c * (255 - v) + s * v) >> 8; };
                row[x] = qRgb(ch(qRed(px), shadow.FC_sr), ch(qGreen(px), shadow.FC_sg),
                              ch(qBlue(px), shadow.FC_sb));
            }
        }
        canvas.CopyRect({area.Left, 0, area.Left + W, H}, bitmap, {0, 0, W, H});
    }
    canvas.Font.Color = color_to_rgb(text_colour);
    canvas.DrawText(text, text_rect, format);
}
