// Painting of the section label, in the order the layers overlap: background, hover box,
// glyph, caption with comment (or the label table, or the plain caption), third caption,
// frame button, separator lines. Composed off screen and copied to the window in one step.
#include <QFileInfo>
#include <QPainter>

#include "controls/canvas_try_lock.h"
#include "controls/glyph_pictures.h"
#include "controls/on_section_label.h"
#include "graphics/bitmap_effects.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"
#include "graphics/shadow_text.h"

namespace {

// The markup calls take a single character for each emoticon delimiter, so an empty setting falls
// back to '/' and a longer one counts by its first character.
QChar first_or_slash(const QString& s) {
    return s.isEmpty() ? QChar(u'/') : s[0];
}

// Top is the absence of a flag, so 0 can be OR-ed in harmlessly; tlCenter reaches the default
// branch.
unsigned layout_flag(TTextLayout layout) {
    switch (layout) {
        case tlTop:
            return 0;
        case tlBottom:
            return tfBottom;
        default:
            return tfVCenter;
    }
}

// Removing the carriage returns first makes CRLF and LF text split alike. Empty parts are kept, so
// blank lines still take up a row and empty text gives one empty line.
QStringList text_lines(const QString& text) {
    QString t = text;
    t.remove(u'\r');
    return t.split(u'\n');
}

// One line of plain text at the vertical layout, cut with an ellipsis; or wrapped and placed
// as a block.
void draw_plain(TNY_canvas& canvas, const QString& text, const TRect& r, TTextLayout layout,
                bool word_break, unsigned align) {
    if (!word_break) {
        TRect d = r;
        canvas.DrawText(text, d,
                        align | tfNoPrefix | tfSingleLine | tfEndEllipsis | layout_flag(layout));
        return;
    }
    // The measuring pass works on its own copy, because tfCalcRect writes the needed size into the
    // rectangle instead of drawing.
    TRect m = r;
    canvas.DrawText(text, m, align | tfNoPrefix | tfWordBreak | tfCalcRect);
    const int h = m.Height();
    int top = r.Top;
    if (layout == tlCenter) top += (r.Height() - h) / 2;
    if (layout == tlBottom) top = r.Bottom - h;
    // With r from 0 to 50 and a block 20 high, top is 15 when centred and 30 at the bottom. A
    // block 70 high would centre at -10; the clamp brings it back to 0, so the first lines stay
    // visible and the overflow falls at the bottom.
    TRect d{r.Left, std::max(r.Top, top), r.Right, r.Bottom};
    canvas.DrawText(text, d, align | tfNoPrefix | tfWordBreak);
}

}  // namespace

void TOnSectionLabel::paintEvent(QPaintEvent*) {
    TNY_bitmap picture(width(), height());
    if (picture.Empty()) return;
    paint_label(picture.Canvas());
    QPainter p(this);
    p.drawImage(0, 0, picture.image());
}

// Works out the content rectangle first, then draws each layer over the last. FContent has to be
// stored before any text is drawn, since paint_text, underline and paint_frame_button read it
// rather than receive it.
void TOnSectionLabel::paint_label(TNY_canvas& canvas) {
    // The guard lives until the function returns, so it spans all the layers below.
    const TOnCanvasTryLock lock(canvas, trylock);
    canvas.Pen = {clBlack, psSolid, 1};
    canvas.Font = FFont;
    line_count = 0;

    TRect R{0, 0, width(), height()};
    // In a control 100 wide, content of 60 gives 20 to 80 when centred and 0 to 68 otherwise, the
    // 8 being spare room on the right. Content of 95 that is not centred keeps the full width,
    // because 103 would not fit.
    if (FAutoSize) {
        const int a = ContentWidth();
        if (a <= R.Width()) {
            if (Fcaption_center) {
                R.Left = (R.Width() - a) / 2;
                R.Right = R.Left + a;
            } else if (a + 8 <= R.Width()) {
                R.Right = a + 8;
            }
        }
    }
    FContent = R;

    if (!FTransparent) canvas.FillRect(R, FColor);
    canvas.Brush.Style = bsClear;
    const bool box = Fuse_paint_box && (FHover || Fallways_paint_box);
    // With Fcaption_line set the hover cue is an underline, drawn later once the text width is
    // known, so the box is left out.
    if (box && !Fcaption_line) paint_hover_box(canvas, R);

    // r is what remains for text, while R stays whole for the separator lines. An indent of 4 and
    // a glyph 16 wide move r.Left by 4 + 16 + 4 = 24.
    TRect r = R;
    r.Left += FLeftIdent;
    paint_glyph(canvas, r);
    canvas.BkTransparent = true;
    // The pressed shift comes after paint_glyph, which applies the same one-pixel shift to its own
    // picture; moving r earlier would not move the glyph. FContent is not shifted, so underlines
    // stay put.
    if (FPress && Fuse_paint_box) r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};

    // These defaults serve the frame button when there is no comment: it is then placed from the
    // text's left edge with a width of 0.
    int comment_left = r.Left, comment_bottom = r.Bottom, widest = 0;
    const bool has_comment = !FCaption_comment.trimmed().isEmpty();
    // The first match wins, so a label with a comment is not laid out as a table even if its
    // caption contains the separator. A comment of blanks alone counts as none.
    if (has_comment)
        paint_with_comment(canvas, r, comment_left, comment_bottom, widest);
    else if (!FLabel_char.isEmpty() && FCaption.contains(FLabel_char))
        paint_table(canvas, r);
    else
        paint_caption(canvas, r);

    // The third caption belongs to the comment: without one it stays hidden.
    if (has_comment && !FCaption_comment2.isEmpty() && FCaption_comment2_left > 0) {
        canvas.Font = FCaption_font;
        TNY_markup_options o;
        paint_text(canvas, FCaption_comment2,
                   {FCaption_left + FCaption_comment2_left, r.Top - 2, R.Right, comment_bottom}, 0,
                   true, o);
    }
    paint_frame_button(canvas, comment_left, widest);

    // The separators come last so that no glyph or text covers them. Right and bottom edges are
    // exclusive, which makes these rectangles one pixel thick.
    if (FLineDraw) canvas.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom}, FLine);
    if (Fleft_linedraw) canvas.FillRect({0, 0, 1, height()}, FLine);
    if (Fright_linedraw) canvas.FillRect({R.Right - 1, 0, R.Right, height()}, FLine);
}

// Frectangle selects a dotted frame or an outlined gradient and returns; otherwise a polygon is
// built in FPoints. The brush is clear, so the polygon adds an outline and leaves the background
// visible.
void TOnSectionLabel::paint_hover_box(TNY_canvas& canvas, const TRect& R) {
    canvas.Pen = {FLineColor, psSolid, 1};
    canvas.Brush.Style = bsClear;
    // The gradient is painted after the outline, so it is kept one pixel inside to leave that
    // outline showing.
    const TRect inner = gfx_inset_rect(R, 1);
    if (Frectangle) {
        if (Fdda) {
            gfx_dotted_frame(canvas, {inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1});
        } else {
            canvas.Rectangle(R);
            gfx_gradient_fill(canvas, inner, FStartColor, false, gtDown, FEndColor);
        }
        return;
    }
    // The cut-corner polygon, on the content rectangle (centred content gets a centred box).
    const int c = FRoundValue, L = R.Left, T = R.Top, W = R.Right, H = R.Bottom;
    // W and H are the right and bottom edges, not sizes, and the last pixel is one less. For 0, 0,
    // 100, 20 and a cut of 3 the top edge runs from 3 to 96 and the right edge from 3 to 16 at x
    // 99. Without a cut the corner points coincide in pairs, which keeps the count at eight.
    if (c > 0)
        FPoints = {{{L, T + c},
                    {L + c, T},
                    {W - c - 1, T},
                    {W - 1, T + c},
                    {W - 1, H - c - 1},
                    {W - c - 1, H - 1},
                    {L + c, H - 1},
                    {L, H - c - 1}}};
    else
        FPoints = {{{L, T},
                    {W - 1, T},
                    {W - 1, T},
                    {W - 1, H - 1},
                    {W - 1, H - 1},
                    {L, H - 1},
                    {L, H - 1},
                    {L, T}}};
    canvas.Polygon(std::vector<QPoint>(FPoints.begin(), FPoints.end()));
}

// A picture from the list wins over the file, and is_png then stays false. The file loader
// receives the disabled state, so it can take that into account itself.
QImage TOnSectionLabel::glyph_picture(bool& is_png) const {
    is_png = false;
    const QImage listed = glyph_list_picture(*FGlyph);
    if (!listed.isNull()) return listed;
    return load_glyph_file(FGlyph->BitmapFile(), !isEnabled(), is_png);
}

// Draws the glyph and moves r.Left past it for the text that follows. Without a usable picture r
// is left alone, so the caption starts at the indent.
void TOnSectionLabel::paint_glyph(TNY_canvas& canvas, TRect& r) {
    bool is_png = false;
    QImage picture = glyph_picture(is_png);
    FGlyph->IsPngImage = is_png;
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return;
    // The list is asked again because is_png is false both for a list picture and for a file that
    // is not a PNG, and the two are drawn differently below.
    const bool from_list = !glyph_list_picture(*FGlyph).isNull();
    if (!isEnabled() && FGlyph->AllowGrayed() && !is_png)
        gfx_gray_bitmap(picture, clBtnFace, clBtnShadow);
    const int pw = picture.width(), ph = picture.height(), m = FGlyph->Margin();
    // With a control 100 by 24, a 16 by 16 picture and a margin of 2, x is 82 on the right or 2
    // otherwise; y is 4 when centred, 3 at the top and 5 at the bottom.
    int x = FGlyph->DisplayAlign() == daRight ? width() - pw - m : m;
    int y = (height() - ph) / 2;
    if (FGlyph->ImageLayout() == glTop) y = m + 1;
    if (FGlyph->ImageLayout() == glBottom) y = height() - ph - m - 1;
    if (FPress && Fuse_paint_box) {
        ++x;
        ++y;
    }
    // List pictures carry their own transparency, like PNGs.
    draw_glyph_picture(canvas, x, y, picture, is_png || from_list);
    r.Left += pw + 4;
}

// Picks one of three renderers: markup first, then shadow, then plain. Markup text therefore gets
// no shadow and ignores flags, while options has no effect on the other two.
void TOnSectionLabel::paint_text(TNY_canvas& canvas, const QString& text, TRect r, unsigned flags,
                                 bool markup, const TNY_markup_options& options) {
    if (markup) {
        eml_draw_markup_text(canvas, r, FContent, text, first_or_slash(Femoticon_start),
                             first_or_slash(Femoticon_end), nullptr, system_imageList,
                             emoticon_list, options);
        return;
    }
    if (FShadow->Use()) {
        // The shadow path asks for a single line centred vertically, so Fwordbreak and
        // FCaption_layout apply to the plain path below.
        draw_shadow_text(canvas, text, &FMask, canvas.Font.Color, *FShadow,
                         tfExpandTabs | tfSingleLine | tfVCenter | flags, FContent, r, isEnabled());
        return;
    }
    draw_plain(canvas, text, r, FCaption_layout, Fwordbreak, flags);
}

// With a content bottom of 20 the line fills row 18, leaving row 19 to the bottom separator.
void TOnSectionLabel::underline(TNY_canvas& canvas, int left, int width) {
    canvas.FillRect({left, FContent.Bottom - 2, left + width, FContent.Bottom - 1}, FLineColor);
}

// Draws the caption in C and the comment lines from L onwards. The three results go back to
// paint_label: comment_left and widest place the frame button, comment_bottom limits the third
// caption.
void TOnSectionLabel::paint_with_comment(TNY_canvas& canvas, const TRect& r, int& comment_left,
                                         int& comment_bottom, int& widest) {
    // Must be measured while the canvas still holds the caption's font, which is replaced before
    // the comment is drawn.
    const int caption_w = gfx_text_width(canvas, FCaption);
    const int comment_w = gfx_text_size_font(FCaption_font, FCaption_comment).width();
    TRect C = r;
    C.Right = FCaption_left > 0 ? FCaption_left - 5 : r.Right - comment_w - 4;
    // A caption column that would end beyond the available width is given up: with r from 0 to 60
    // and FCaption_left 80, the right edge of 75 falls back to 60.
    if (r.Width() <= C.Right) C.Right = r.Right;
    const int w_width = gfx_text_width(canvas, QStringLiteral("W"));
    int L = 0;
    if (FcommentAlign == taRightJustify) {
        L = C.Right + 2;
    } else if (FCaption_left <= 0) {
        // The gap parts a caption from its comment; a comment alone starts at the edge.
        L = C.Left + (FCaption.isEmpty() ? 0 : caption_w + w_width);
    } else {
        // The comment keeps its fixed column until the caption runs into it. With C.Left 0 and
        // FCaption_left 80, a caption of 60 leaves L at 80; a caption of 90 with a W of 10 pushes
        // L to 100, and C.Right follows to 95 so the caption is not cut at the old column.
        L = C.Left + caption_w <= FCaption_left ? FCaption_left : C.Left + caption_w + w_width;
        C.Right = L - 5;
    }

    TNY_markup_options o;
    // Wrapping and the ellipsis exclude each other: text that may wrap is not shortened.
    o.WordBreak = Fwordbreak;
    o.EndEllipsis = !Fwordbreak;
    paint_text(canvas, FCaption, C, 0, Femoticon, o);

    canvas.Font = FCaption_font;
    // W and g together cover a tall letter and a descender, so the step fits ordinary lines; a
    // height of 14 gives rows 18 apart.
    const int step = gfx_text_height(canvas, QStringLiteral("Wg")) + 4;
    o.Center = Fuse_width_center;
    const QChar start = first_or_slash(Femoticon_start), end = first_or_slash(Femoticon_end);
    int top = r.Top;
    widest = 0;
    for (const QString& line : text_lines(FCaption_comment)) {
        const TRect lr{L + FLeftIdent, top, r.Right, r.Bottom};
        // Plain lines bypass paint_text, which would apply Fwordbreak; a wrapped line would run
        // into the next row, as rows advance by a fixed step.
        if (Femoticon || FShadow->Use())
            paint_text(canvas, line, lr, 0, Femoticon, o);
        else
            draw_plain(canvas, line, lr, FCaption_layout, false, tfLeft);
        // Keeps the longest line, not the sum, so the underline and the frame button clear the
        // whole comment block.
        widest = std::max(widest, eml_get_wrap_text_extent(0, canvas, line, 2000, 100, start, end,
                                                           emoticon_list));
        top += step;
    }
    comment_left = L;
    comment_bottom = r.Bottom;
    if (Fuse_paint_box && (FHover || Fallways_paint_box) && Fcaption_line)
        underline(canvas, L, widest);
}

// Splits each line at the separator into a label column and a value column; a line without a value
// becomes a heading across the full width. FLabel_char must not be empty, which paint_label checks
// before calling.
void TOnSectionLabel::paint_table(TNY_canvas& canvas, const TRect& r) {
    canvas.Font = FCaption_font;
    const int line_h = gfx_text_height(canvas, QStringLiteral("Wg"));
    const QChar sep = FLabel_char[0];
    TNY_markup_options o;
    o.EndEllipsis = true;
    int top = r.Top;
    for (const QString& line : text_lines(FCaption)) {
        const QStringList fields = line.split(sep);
        // Splitting yields at least one field even for an empty line, so the index is valid.
        const QString label = fields[0].trimmed();
        // Three or more fields: the value keeps every later field, run together.
        const QString value =
            fields.size() == 2 ? fields[1].trimmed() : fields.mid(1).join(QString());
        if (!value.isEmpty()) {
            // With r.Left 0 and FLabel_width 80 the label takes 0 to 80 and the value starts at
            // 82. Plain labels are right-aligned, so their separators line up beside the values.
            const TRect lr{r.Left, top, r.Left + FLabel_width, top + line_h + 2};
            const TRect vr{lr.Right + 2, top, r.Right, lr.Bottom};
            const QString shown = label + FLabel_char + u' ';
            if (Femoticon) {
                paint_text(canvas, shown, lr, 0, true, o);
                paint_text(canvas, value, vr, 0, true, o);
            } else {
                draw_plain(canvas, shown, lr, tlTop, false, tfRight);
                draw_plain(canvas, value, vr, tlTop, false, tfLeft);
            }
            top += line_h + 2;
        } else {
            const TRect lr{r.Left, top, r.Right, top + line_h};
            if (Femoticon)
                paint_text(canvas, label + u' ', lr, 0, true, o);
            else
                draw_plain(canvas, label + u' ', lr, tlTop, false, tfLeft);
            top += line_h;
        }
    }
}

// r is a copy, so the shift by FCaption_left does not reach the caller. The plain branch calls
// draw_plain directly and gives one vertically centred line whatever FCaption_layout and
// Fwordbreak hold.
void TOnSectionLabel::paint_caption(TNY_canvas& canvas, TRect r) {
    if (FCaption_left > 0) r.Left += FCaption_left;
    const unsigned align = Fcaption_center ? tfCenter : tfLeft;
    if (Femoticon) {
        TNY_markup_options o;
        o.TopAlign = true;
        paint_text(canvas, FCaption, r, 0, true, o);
    } else if (FShadow->Use()) {
        paint_text(canvas, FCaption, r, align, false, {});
    } else {
        draw_plain(canvas, FCaption, r, tlCenter, false, align);
    }
}

// Places an optional picture and an optional caption to the right of the text. With left 40,
// widest 60 and a frame 16 wide, the picture starts at 110 and the caption at 130; without a
// picture the caption starts at 114.
void TOnSectionLabel::paint_frame_button(TNY_canvas& canvas, int left, int widest) {
    int frame_w = 0;
    if (QFileInfo::exists(FButtonImageFile)) {
        bool is_png = false;
        const QImage strip = load_glyph_file(FButtonImageFile, false, is_png);
        // The strip holds its frames side by side: 48 pixels and 3 frames give 16 each, and
        // hovering copies the one starting at 16. A count below 1 means a single frame and avoids
        // a division by zero.
        frame_w = FButtonframecount >= 1 ? strip.width() / FButtonframecount : strip.width();
        const int frame = FHover ? 1 : 0;
        const QImage picture = strip.copy(frame * frame_w, 0, frame_w, strip.height());
        draw_glyph_picture(canvas, left + widest + 10,
                           FContent.Top + (FContent.Height() - strip.height()) / 2, picture,
                           is_png);
    }
    if (FButtonCaption.isEmpty()) return;
    canvas.Font.Style = 0;
    // The size is relative to the font the last text step left on the canvas: FCaption_font after
    // a comment or a table, FFont after a plain caption.
    canvas.Font.Size -= 1;
    const TRect br{left + widest + frame_w + 14, FContent.Top, FContent.Right, FContent.Bottom};
    draw_plain(canvas, FButtonCaption, br, tlCenter, false, tfLeft);
    if (Fuse_paint_box && (FHover || Fallways_paint_box) && Fcaption_line)
        underline(canvas, br.Left,
                  eml_get_wrap_text_extent(0, canvas, FButtonCaption, br.Width(), 100,
                                           first_or_slash(Femoticon_start),
                                           first_or_slash(Femoticon_end), emoticon_list));
}
