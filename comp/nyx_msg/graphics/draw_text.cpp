// Text painters over TNY_canvas::DrawText.
#include "graphics/draw_text.h"

#include <QFontMetrics>

#include "graphics/draw_helpers.h"
#include "graphics/shaped_text.h"

namespace {

const QImage& scratch_bitmap() {
    gfx_assert_main_thread();
    static const QImage scratch = gfx_new_bitmap(1, 1);
    return scratch;
}

unsigned h_align(int align) {
    return align == 1 ? tfRight : (align == 2 ? tfCenter : tfLeft);
}

}  // namespace

void gfx_set_canvas_colors(TNY_canvas& canvas, TColor brush, TColor font, int font_style,
                           bool transparent) {
    canvas.Brush.Color = brush;
    canvas.Font.Color = font;
    canvas.Font.Style = font_style;
    canvas.Brush.Style = transparent ? bsClear : bsSolid;
    canvas.BkTransparent = transparent;
    canvas.BkColor = brush;
}

QSize gfx_text_size_font(const TNY_font& font, const QString& text) {
    if (text.isEmpty()) return {0, 0};
    return gfx_cached_text_size(font.to_qfont(), &scratch_bitmap(), text);
}

QSize gfx_text_size(const TNY_canvas& canvas, const QString& text) {
    return gfx_text_size_font(canvas.Font, text);
}

int gfx_text_width(const TNY_canvas& canvas, const QString& text) {
    return gfx_text_size(canvas, text).width();
}

int gfx_text_height(const TNY_canvas& canvas, const QString& text) {
    return gfx_text_size(canvas, text).height();
}

int gfx_text_extent_width(const TNY_canvas& canvas, const QString& text) {
    return canvas.TextWidth(text);
}

int gfx_text_height_wrapped(const TNY_canvas& canvas, const QString& text, bool word_break,
                            int alignment, int width) {
    const int w = width > 0 ? width : (canvas.width() > 0 ? canvas.width() : 10000);
    TRect r{0, 0, w, 0};
    TNY_canvas measure(const_cast<QImage*>(&scratch_bitmap()));
    measure.Font = canvas.Font;
    return measure.DrawText(text, r,
                            tfCalcRect | tfNoPrefix | tfExpandTabs | h_align(alignment) |
                                (word_break ? tfWordBreak : 0u));
}

int gfx_draw_text_ex(TNY_canvas& canvas, const QString& full_text, int length, int* out_height,
                     TColor text_colour, TColor back_colour, const TNY_font& font, TColor brush,
                     unsigned options, const TRect& text_rect, const TRect& fill_rect) {
    const QString text = length >= 0 ? full_text.left(length) : full_text;
    const TNY_font saved_font = canvas.Font;
    const TColor saved_bk = canvas.BkColor;
    const bool saved_mode = canvas.BkTransparent;
    canvas.Font = font;
    canvas.Font.Color = text_colour;
    canvas.BkColor = back_colour;

    const QSize size = gfx_text_size_font(font, text);
    int height = size.height();
    const bool measure = options & toMeasure;
    int result = 0;
    if (measure && out_height) {
        *out_height = height;
        if (height == 0) {
            canvas.Font = saved_font;
            canvas.BkColor = saved_bk;
            return 0;
        }
    }
    unsigned flags =
        tfExpandTabs | ((options & 3) == 2 ? tfRight : ((options & 3) == 1 ? tfCenter : 0u));
    const unsigned layout = options & 0x1C;
    const bool word_break = layout == toWordBreak;
    if (layout == toVCenter)
        flags |= tfSingleLine | tfVCenter;
    else if (layout == toBottom)
        flags |= tfSingleLine | tfBottom;
    else if (word_break)
        flags |= tfWordBreak;
    else
        flags |= tfSingleLine;
    if (options & toEndEllipsis) flags |= tfEndEllipsis;
    if (options & toPathEllipsis) flags |= tfPathEllipsis;
    if (!(options & toClipPrefix)) flags |= tfNoPrefix;
    const bool clipped = (options & toClipPrefix) || size.width() > text_rect.Width();
    if (!clipped) flags |= tfNoClip;

    TRect measured = text_rect;
    if (measure && word_break) {
        height = canvas.DrawText(text, measured, flags | tfCalcRect);
    } else {
        if (!(options & toNoFill)) canvas.FillRect(fill_rect, brush);
        canvas.BkTransparent = !(options & toOpaqueText);
        TRect r = text_rect;
        canvas.DrawText(text, r, flags);
        canvas.BkTransparent = saved_mode;
        if ((options & toFocusFrame) && (options & toFocusHugsText)) {
            canvas.DrawText(text, measured, flags | tfCalcRect);
            if (!word_break) measured.Top = measured.Bottom - size.height();
        }
    }
    if (measure) result = fill_rect.Height() - text_rect.Height() + height;
    if ((options & toFocusFrame) && !(measure && word_break)) {
        const bool hug = options & toFocusHugsText;
        if (!(hug && text.isEmpty())) {
            TRect f = hug ? measured : text_rect;
            f = {f.Left - 1, f.Top - 1, f.Right + 1, f.Bottom};
            const TNY_pen saved_pen = canvas.Pen;
            canvas.Pen.Color = gfx_color_darken(back_colour, 64);
            gfx_focus_dotted_frame(canvas, f);
            canvas.Pen = saved_pen;
        }
    }
    canvas.Font = saved_font;
    canvas.BkColor = saved_bk;
    canvas.BkTransparent = saved_mode;
    return result;
}

void gfx_draw_text_rect(TNY_canvas& canvas, const TRect& rect, bool fill, bool no_prefix,
                        int right_margin, int left_margin, bool ellipsis, bool word_wrap,
                        int valign, int align, const QString& text, int vinset, int hinset) {
    canvas.BkTransparent = true;
    unsigned flags = h_align(align);
    if (no_prefix || ellipsis) flags |= tfNoPrefix;
    if (ellipsis) flags |= tfEndEllipsis;
    if (!word_wrap) {
        flags |= tfSingleLine | (valign == 1 ? tfVCenter : (valign == 2 ? tfBottom : 0u));
        TRect r = rect;
        canvas.DrawText(text, r, flags);
        return;
    }
    if (fill) canvas.FillRect(rect);
    flags |= tfWordBreak;
    TRect r{rect.Left + hinset + left_margin, rect.Top + vinset, rect.Right - hinset - right_margin,
            rect.Bottom - vinset};
    if (valign == 1 || valign == 2) {
        TRect m = r;
        const int h = canvas.DrawText(text, m, flags | tfCalcRect);
        if (valign == 1) {
            const int room = (r.Height() - h) / 2;
            if (room > 0) r.Top += room;
        } else {
            r.Top = r.Bottom - h;
        }
    }
    canvas.DrawText(text, r, flags);
}

int gfx_draw_text_3d(const QString& caption, TNY_canvas& canvas, const TNY_font& font,
                     TColor colour, unsigned format, int align, bool show_prefix,
                     TNY_text_style style, TRect& r) {
    QString text = caption;
    if ((format & tfCalcRect) && (text.isEmpty() || (show_prefix && text == QLatin1String("&"))))
        text += u' ';
    if (!show_prefix) format |= tfNoPrefix;
    canvas.Font = font;
    format |= h_align(align == 1 ? 1 : (align == 2 ? 2 : 0));
    if (format & tfCalcRect) return canvas.DrawText(text, r, format);
    auto draw = [&](int dx, int dy, TColor c) {
        TRect q{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        canvas.Font.Color = c;
        return canvas.DrawText(text, q, format);
    };
    if (style == tsRaised) {
        draw(1, 1, colour == clWhite ? clBlack : clBtnHighlight);
        return draw(0, 0, colour);
    }
    if (style == tsLowered) {
        draw(-1, -1, colour == clWhite ? clBlack : clWhite);
        return draw(0, 0, colour);
    }
    return draw(0, 0, colour);
}

void gdi_draw_text(TNY_canvas& canvas, int align, TRect* out, bool draw, bool enabled,
                   const TNY_font& font, const QString& text, const TRect& r) {
    if (text.isEmpty()) return;
    const TNY_font saved = canvas.Font;
    canvas.Font = font;
    canvas.Font.Color = enabled ? font.Color : TColor(0x808080);
    const unsigned a = align == 1 ? tfRight : (align == 2 ? tfCenter : tfLeft);
    if (out) {
        TRect m = r;
        canvas.DrawText(text, m, tfWordBreak | tfCalcRect | a);
        *out = m;
    }
    if (draw) {
        const bool mode = canvas.BkTransparent;
        canvas.BkTransparent = true;
        TRect q = r;
        canvas.DrawText(text, q, tfSingleLine | tfVCenter | a);
        canvas.BkTransparent = mode;
    }
    canvas.Font = saved;
}
