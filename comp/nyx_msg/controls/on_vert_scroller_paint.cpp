// The news ticker's painting: background, border, the up and down buttons and the shown
// entry with its tagged text runs.
#include <QPainter>
#include <algorithm>

#include "config/color_text.h"
#include "controls/on_vert_scroller.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

namespace {

// Painting runs in layers: background and border, then the two buttons, then the shown entry,
// which is rendered into a bitmap of its own and copied to the current scroll position. The button
// rectangles worked out on the way are left in uprect and downrect. PaintItem walks the entry's
// text once, gathers plain characters into a run and draws that run as soon as a tag ends it, so
// each run appears in the font state that held before the tag.
constexpr int kMaxTagLength = 31;   // "<", up to 29 characters, ">"
constexpr int kMaxFaceLength = 64;  // a face name from the news text
constexpr int kMinFontSize = 6, kMaxFontSize = 72;

bool is_png(const QString& file) {
    return file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

// A colour of a news text: a colour name or number, or "#RRGGBB"; false for anything else.
bool news_color(const QString& value, TColor* colour) {
    // The parsed number is thrown away; the parse and the length test only decide whether the text
    // may go to gfx_html_to_color. "#FF8000" passes, while "#FFF" parses but fails on its length.
    if (value.startsWith(u'#')) {
        bool ok = false;
        (void)value.mid(1).toUInt(&ok, 16);
        if (!ok || value.size() != 7) return false;
        *colour = gfx_html_to_color(value);
        return true;
    }
    return text_to_color_checked(value, colour);
}

// The frame of a four-frame strip.
QImage strip_frame(const QImage& strip, int frame, int frame_width) {
    // Frames lie side by side, so with 16-pixel frames frame 2 starts at x = 32.
    return strip.copy(frame * frame_width, 0, frame_width, strip.height());
}

}  // namespace

void TOnVertScroller::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    TRect area = GetWorkRect();
    canvas.FillRect(area, FItems.Count() > 0 && FShown ? FShown->Background() : Color);
    if (Border) {
        if (BorderTop) {
            canvas.FillRect(TRect{area.Left, area.Top, area.Right, area.Top + 1}, BorderColor);
            ++area.Top;
        }
        if (BorderBottom) {
            canvas.FillRect(TRect{area.Left, area.Bottom - 1, area.Right, area.Bottom},
                            BorderColor);
            --area.Bottom;
        }
        // Border with neither side chosen means a full frame; with a side chosen, that edge alone
        // is drawn.
        if (!BorderTop && !BorderBottom) {
            canvas.FrameRect(area, BorderColor);
            area = TRect{area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1};
        }
    }
    if (!FShown) return;
    int frame_width = 0;
    // The down button is handled inside this branch too, so an empty upbmp means no buttons at
    // all.
    if (!upbmp.isEmpty()) {
        const QImage up = is_png(upbmp) ? gfx_cached_picture(upbmp) : QImage();
        frame_width = up.width() / 4;
        // A strip that is no PNG or narrower than its four frames leaves the entry out.
        if (frame_width < 4) return;
        // Pressed wins over hover.
        const int frame = FUpPressed ? 2 : FUpHover ? 1 : 0;
        const int h = up.height();
        const int x = BtnHorz ? width() - 2 * frame_width - 8 : width() - frame_width - 8;
        const int y = BtnHorz ? (height() - h) / 2 : (height() / 2 - h) / 2;
        // The rectangle is stored without the one-pixel shift that a pressed button is drawn with,
        // so it does not move under the mouse.
        uprect = TRect{x, y, x + frame_width, y + h};
        const int shift = FUpPressed ? 1 : 0;
        canvas.Draw(x + shift, y + shift, strip_frame(up, frame, frame_width));
        const QImage down = is_png(downbmp) ? gfx_cached_picture(downbmp) : QImage();
        if (!down.isNull()) {
            const int dframe = FDownPressed ? 2 : FDownHover ? 1 : 0;
            const int dh = down.height();
            const int dx = width() - frame_width - 8;
            // Stacked buttons are centred in the upper and lower half. With a height of 40 and
            // frames 12 high, up starts at (20 - 12) / 2 = 4 and down at 20 + 4 = 24.
            const int dy = BtnHorz
                               ? (height() - dh) / 2
                               : height() / 2 + (height() / 2 - (uprect.Bottom - uprect.Top)) / 2;
            downrect = TRect{dx, dy, dx + frame_width, dy + dh};
            const int dshift = FDownPressed ? 1 : 0;
            canvas.Draw(dx + dshift, dy + dshift, strip_frame(down, dframe, frame_width));
        }
    }
    int w = width() - 2;
    if (frame_width > 0) w = BtnHorz ? width() - 2 * frame_width - 4 : width() - frame_width - 2;
    if (w <= 0 || height() <= 0) return;
    QImage bitmap = gfx_new_bitmap(w, height(), FShown->Background());
    PaintItem(FShown, bitmap);
    canvas.DrawTransparent(0, FPosition, bitmap, FShown->Background());
}

void TOnVertScroller::PaintItem(TVertScrollerItem* item, QImage& bitmap) {
    TNY_canvas canvas(&bitmap);
    const int bw = bitmap.width(), bh = bitmap.height();
    const TColor back = item->Background();
    canvas.FillRect(TRect{0, 0, bw, bh}, back);
    const QImage picture =
        item->BitmapFile().isEmpty() ? QImage() : gfx_cached_picture(item->BitmapFile());
    // A picture taller than the bitmap starts at 0, so it loses its lower part and not its top.
    const int top = std::max((bh - picture.height()) / 2, 0);
    const int margin = item->Margin();
    const QString& text = item->Text();
    if (text.isEmpty() && !picture.isNull()) {
        canvas.Draw((bw - picture.width()) / 2 + 2, top, picture);
        return;
    }
    if (!picture.isNull()) canvas.Draw(margin, top, picture);
    // With a margin of 8 and a picture 20 wide, the text starts at 8 + 20 + 8 = 36.
    int left = picture.isNull() ? margin : margin + picture.width() + margin;
    const int right = bw - margin;
    TNY_font& font = item->font_for_paint();
    // There is one saved value for each kind of tag, not a stack: after COLOR=RED and then
    // COLOR=BLUE, /COLOR goes back to red, and a second /COLOR stays there.
    TColor saved_colour = font.Color;
    int saved_size = 0;
    QString saved_face;
    TNY_markup_options options;
    options.EndEllipsis = true;
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        canvas.Font = font;
        // The contrast adjustment goes to the canvas font only; the entry's font keeps the colour
        // that was asked for.
        canvas.Font.Color = gfx_contrast_color(back, font.Color);
        canvas.BkTransparent = true;
        const TRect r{left, 0, right, bh};
        eml_draw_markup_text(canvas, r, r, run, u'/', u'/', nullptr, nullptr, nullptr, options);
        left += eml_get_text_width(canvas, run, false, false);
        run.clear();
    };
    auto set_style = [&](int bit, bool on) {
        font.Style = on ? (font.Style | bit) : (font.Style & ~bit);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype close = c == u'<' ? text.indexOf(u'>', i + 1) : -1;
        // A "<" with no ">" after it, or with one too far away, counts as a plain character.
        // Scanning goes on right behind it, so later tags are still found.
        if (close < 0 || close - i + 1 > kMaxTagLength) {
            run += c;
            continue;
        }
        const QString tag = text.mid(i + 1, close - i - 1);
        const QString upper = tag.toUpper();
        i = close;
        // The pending run has to be drawn before the tag touches the font, or the characters in
        // front of the tag would take the new style.
        flush();
        const qsizetype eq = upper.indexOf(u'=');
        const QString name = eq < 0 ? upper : upper.left(eq);
        // The value is cut from the upper-cased tag, so colour and face names arrive here in
        // capitals.
        const QString value = eq < 0 ? QString() : upper.mid(eq + 1).trimmed();
        if ((name == u"HOT" || name == u"NEW") && eq < 0) {
            const int index = name == u"HOT" ? ImageIndex_hot : ImageIndex_new;
            if (ImageList) {
                ImageList->Draw(canvas, left + 1, 0, index);
                left += ImageList->Width + 2;
            }
        } else if (eq < 0 && (name == u"BOLD" || name == u"/BOLD")) {
            set_style(fsBold, name == u"BOLD");
        } else if (eq < 0 && (name == u"ITALIC" || name == u"/ITALIC")) {
            set_style(fsItalic, name == u"ITALIC");
        } else if (eq < 0 && (name == u"UNDERLINE" || name == u"/UNDERLINE")) {
            set_style(fsUnderline, name == u"UNDERLINE");
        } else if (eq < 0 && (name == u"STRIKEOUT" || name == u"/STRIKEOUT")) {
            set_style(fsStrikeOut, name == u"STRIKEOUT");
        } else if (eq >= 0 && name == u"COLOR") {
            saved_colour = font.Color;
            TColor colour = clNone;
            if (!value.isEmpty() && news_color(value, &colour)) font.Color = colour;
        } else if (eq < 0 && name == u"/COLOR") {
            font.Color = saved_colour;
        } else if (eq >= 0 && name == u"FONT_SIZE") {
            saved_size = font.Size;
            bool ok = false;
            const int size = value.toInt(&ok);
            // Text that is no number gives 9; 2 becomes 6 and 100 becomes 72.
            font.Size = std::clamp(ok ? size : 9, kMinFontSize, kMaxFontSize);
        } else if (eq < 0 && name == u"/FONT_SIZE") {
            if (saved_size > 0) font.Size = saved_size;
        } else if (eq >= 0 && name == u"FONT_NAME") {
            saved_face = font.Name;
            if (!value.isEmpty()) font.Name = value.left(kMaxFaceLength);
        } else if (eq < 0 && name == u"/FONT_NAME") {
            if (!saved_face.isEmpty()) font.Name = saved_face;
        } else {
            // An unknown tag is shown as text in its original spelling, which is why tag is used
            // here and not upper.
            run += u'<' + tag + u'>';
        }
    }
    // Draws what follows the last tag, or the whole text when it has no tags.
    flush();
}
