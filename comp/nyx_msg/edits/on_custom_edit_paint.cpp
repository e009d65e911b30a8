// The standard edit's view data, layout and painting: the label box with its glyph and
// caption, the gap strips, and the text, placeholder or password mask of the text area.
#include <QFile>
#include <QLineEdit>

#include "edits/on_custom_edit.h"
#include "graphics/bitmap_effects.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"

// Gathers a snapshot of the edit's settings that layout and painting then work from: CalcViewInfo
// turns it into rectangles, DrawBorder paints the label and the strips around the text, and
// DrawClientArea paints the text. CalcViewInfo also writes the edit height back into the snapshot,
// and the label glyph is placed by it, so layout has to run before DrawBorder. The drop-down edit
// copies this result into its own larger view data.
std::unique_ptr<TOnEditViewData> TOnCustomEdit::CreateViewData(bool for_client_paint) const {
    auto v = std::make_unique<TOnCustomEditViewData>();
    FillViewData(*v, for_client_paint);
    v->DataLength = int(Text().size());
    v->CharCase = FCharCase;
    // The focus frame is for an edit without a native edit window of its own.
    v->FocusRect = !IsEditClass();
    v->PasswordChar = FPasswordChar;
    v->UseCustomPassword = FUseCustomPassword;
    v->EditAlignment = edit_alSingleLine;
    v->EmptyText = FEmptyText;
    const TOnEditLabel& l = *FEditLabel;
    v->LabelColor = l.Color();
    v->LabelBorderColor = l.BorderColor();
    v->LabelWidth = l.Width();
    v->LabelStyle = l.Style();
    v->LabelCaption = l.Caption();
    v->LabelAlignment = l.Alignment();
    // A borrowed pointer into FEditLabel: the view data must not be used after the label is gone.
    v->LabelGlyph = &l.Glyph();
    v->LabelCaptionStyle = l.CaptionStyle();
    v->LabelFont = l.Font();
    return v;
}

// Lays out the label and the text area. The view has to be a TOnCustomEditViewData or a class
// derived from it, since the cast below is unchecked.
void TOnCustomEdit::CalcViewInfo(TOnEditViewData& view, bool auto_size,
                                 TOnEditViewInfo& info) const {
    TOnInplaceEdit::CalcViewInfo(view, auto_size, info);
    auto& v = static_cast<TOnCustomEditViewData&>(view);
    // Taken before the area is trimmed, because the glyph is placed by the full height.
    v.EditHeight = info.ClientBounds.Height();
    info.ClientBounds.Left += v.LabelWidth;
    // EditBounds keeps the area at full height, while ClientBounds goes on to be narrowed to the
    // text line. With a height of 30 and a line of 20 the top moves down by 5; the bottom stays.
    info.EditBounds = info.ClientBounds;
    // One text line centred in the height.
    info.ClientBounds.Top += (info.ClientBounds.Height() - GetMinHeight(view)) / 2;
}

namespace {

TNY_text_style text_style_of(TOnCaptionStyle s) {
    return s == edit_csLowered ? tsLowered : (s == edit_csRaised ? tsRaised : tsNone);
}

// The glyph into the label box; answers the width the caption gives way to.
int draw_label_glyph(TNY_canvas& canvas, const TOnCustomEditViewData& v, const TRect& box) {
    // Each early return of 0 means that nothing was drawn and the caption may use the whole label
    // box.
    const TOnGlyph* g = v.LabelGlyph;
    if (!g || !g->Visible() || g->BitmapFile().isEmpty() || !QFile::exists(g->BitmapFile()))
        return 0;
    QImage picture;
    const bool png = g->BitmapFile().toUpper().endsWith(QLatin1String(".PNG"));
    // The two kinds of file grey differently: the PNG loader is told about the disabled state,
    // while another picture is greyed here after loading, and then only if the glyph allows it.
    if (png) {
        if (!eml_assign_png_image_file(picture, g->BitmapFile(), !v.Enabled, true)) return 0;
    } else {
        eml_assign_image_file(picture, g->BitmapFile());
        if (!v.Enabled && g->AllowGrayed()) gfx_gray_bitmap(picture, clBtnFace, clBtnShadow);
    }
    // The second loader's result is not tested above, so a failed load shows up here as a null
    // picture.
    if (picture.isNull()) return 0;
    const int w = picture.width(), h = picture.height(), m = g->Margin();
    // In a box starting at 2 and 80 wide, a picture 16 wide with a margin of 4 starts at 6 on the
    // left, or at 62 on the right, where it ends 4 before the box does.
    const int x = g->DisplayAlign() == daLeft ? box.Left + m : box.Left + v.LabelWidth - w - m;
    int y = box.Top;
    // With an edit height of 24, a picture 16 high and a margin of 4, the offset from the top is 5
    // for glTop, 4 for glCenter and 5 for glBottom.
    switch (g->ImageLayout()) {
        case glTop:
            y += m + 1;
            break;
        case glCenter:
            y += (v.EditHeight - h) / 2;
            break;
        case glBottom:
            y += v.EditHeight - h - m + 1;
            break;
    }
    if (png)
        canvas.Draw(x, y, picture);
    else
        eml_draw_bitmap(canvas, x, y, picture, true);
    return w + m;
}

}  // namespace

// Paints from the outside in: the border, the strips between border and text, then the label. The
// label must follow the strips, since the left strip runs over its place.
void TOnCustomEdit::DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                               const TOnEditViewData& view) const {
    TOnInplaceEdit::DrawBorder(canvas, info, view);
    const auto& v = static_cast<const TOnCustomEditViewData&>(view);
    const int b = info.BorderSize;
    TRect inner = info.BorderRect;
    // Only a side whose border is drawn gives up its width.
    if (info.FlagLeft) inner.Left += b;
    if (info.FlagTop) inner.Top += b;
    if (info.FlagRight) inner.Right -= b;
    if (info.FlagBottom) inner.Bottom -= b;
    const TRect& cb = info.ClientBounds;
    canvas.FillRect({inner.Left, inner.Top, inner.Right, cb.Top + 1}, v.BkColor);
    canvas.FillRect({inner.Left, inner.Top, inner.Left + cb.Left + 4, inner.Bottom}, v.BkColor);
    // Wrapped text can end above the bottom of the edit, which leaves one more strip to fill.
    if (v.EditAlignment == edit_alMultiLine)
        canvas.FillRect({inner.Left, cb.Bottom, inner.Right, info.EditBounds.Bottom}, v.BkColor);
    canvas.FillRect({cb.Right - 4, inner.Top, inner.Right, inner.Bottom}, v.BkColor);
    if (v.LabelWidth <= 0) return;

    const TRect box{inner.Left, inner.Top, inner.Left + v.LabelWidth, inner.Bottom};
    canvas.FillRect(box, v.LabelColor);
    switch (v.LabelStyle) {
        case edit_lsSingle:
            // The label's frame is left out when the edit has no border. Otherwise it reaches one
            // pixel out to the left, top and bottom, onto the border beside it, and takes the hot
            // colour while the edit is selected.
            if (v.BorderStyle != edit_bsNone) {
                TRect f{box.Left - 1, box.Top - 1, box.Right, box.Bottom + 1};
                gfx_frame_rect(canvas, f, v.Selected ? v.BorderHotColor : v.LabelBorderColor,
                               false);
            }
            break;
        case edit_lsFlatLowered: {
            TRect f = box;
            gfx_frame_3d(canvas, f, clBtnShadow, 1, clBtnHighlight);
            break;
        }
        case edit_lsFlatRaised: {
            TRect f = box;
            gfx_frame_3d(canvas, f, clBtnHighlight, 1, clBtnShadow);
            break;
        }
        case edit_lsNone:
            break;
    }
    // Drawn before the caption is tested, so a label with a glyph and no caption still shows the
    // glyph.
    const int offset = draw_label_glyph(canvas, v, box);
    if (v.LabelCaption.isEmpty()) return;
    TRect r = box;
    // Without a glyph the offset is 0, and the caption starts 4 pixels into the box. A left glyph
    // 16 wide with a margin of 4 moves it to 24; a right glyph shortens the caption's room from
    // the other end.
    const bool glyph_left = !v.LabelGlyph || v.LabelGlyph->DisplayAlign() == daLeft;
    if (glyph_left)
        r.Left = box.Left + offset + 4;
    else {
        r.Left += 4;
        r.Right -= offset;
    }
    if (v.LabelAlignment == taRightJustify) r.Right -= 10;
    const int align =
        v.LabelAlignment == taRightJustify ? 1 : (v.LabelAlignment == taCenter ? 2 : 0);
    gfx_draw_text_3d(v.LabelCaption, canvas, v.LabelFont, v.LabelFont.Color,
                     tfSingleLine | tfVCenter | tfExpandTabs, align, true,
                     text_style_of(v.LabelCaptionStyle), r);
}

// Paints the text area or, with CalcHeight set, just measures it. False means that nothing was
// painted and the native window's own painting is to stand.
bool TOnCustomEdit::DrawClientArea(TNY_canvas& canvas, const TRect& r, bool is_control,
                                   TOnEditViewData& view) const {
    auto& v = static_cast<TOnCustomEditViewData&>(view);
    // While the user types, the native window's painting stands.
    if (v.IsEditClass && is_control && !v.Data.isEmpty()) return false;
    v.Brush = v.BkColor;
    QString text = v.Data;
    if (v.CharCase == ecUpperCase) text = text.toUpper();
    if (v.CharCase == ecLowerCase) text = text.toLower();
    // One mask character stands for each character, so "abc" shows as "***" when no other
    // character is set. An empty text stays empty, which lets the placeholder below appear.
    if ((!v.PasswordChar.isNull() || v.UseCustomPassword) && !text.isEmpty())
        text = QString(text.size(), v.PasswordChar.isNull() ? QChar(u'*') : v.PasswordChar);
    // The text sits where the native window draws it, so it does not move with the focus.
    TRect tr{r.Left + v.OffsetSize.Left, r.Top + v.OffsetSize.Top, r.Right - v.OffsetSize.Right,
             r.Bottom};
    if (v.Alignment == taRightJustify)
        tr.Right -= 2;
    else
        tr.Left += 2;
    tr.Top += 1;
    // Measuring writes its results into the view and leaves before any painting. A total height of
    // 34 with lines of 17 gives 2 lines; a zero in either value gives 0 and avoids the division.
    if (v.CalcHeight) {
        int line = 0;
        v.LineHeight = gfx_draw_text_ex(canvas, text, -1, &line, v.TextColor, v.BkColor, v.EditFont,
                                        v.Brush, toWordBreak | toMeasure, tr, r);
        v.LineTextHeight = line;
        v.LineCount = v.LineHeight && v.LineTextHeight ? v.LineHeight / v.LineTextHeight : 0;
        return true;
    }
    unsigned options =
        v.Alignment == taRightJustify ? toRight : (v.Alignment == taCenter ? toCenter : 0u);
    switch (v.EditAlignment) {
        // Nothing to add: CalcViewInfo has already centred the single line.
        case edit_alSingleLine:
            break;
        case edit_alVCenter:
            options |= toVCenter;
            break;
        case edit_alBottom:
            options |= toBottom;
            break;
        case edit_alMultiLine:
            options |= toWordBreak;
            break;
    }
    if (v.FocusRect && v.Focused) options |= toFocusFrame;
    if (v.Transparent) options |= toNoFill;
    if (v.NoTransparentText) options |= toOpaqueText;
    if (v.EndEllipsis) options |= toEndEllipsis;
    // Over the native painting (an empty focused edit) the caret is kept: no fill.
    if (is_control) options |= toNoFill;
    // Tested on the displayed text, so the placeholder shows exactly when there is no text, and it
    // uses the text's rectangle and alignment.
    if (text.isEmpty() && !v.EmptyText.isEmpty()) {
        // The grey is worked out against the background, so that it can be read on a dark edit as
        // well.
        const TColor grey = gfx_contrast_color(v.BkColor, gfx_color_darken(clSilver, 64));
        // A one-line hint longer than the edit ends in an ellipsis rather than a cut letter.
        const unsigned hint = options & toWordBreak ? options : options | toEndEllipsis;
        gfx_draw_text_ex(canvas, v.EmptyText, -1, nullptr, grey, v.BkColor, v.EditFont, v.Brush,
                         hint, tr, r);
    } else {
        gfx_draw_text_ex(canvas, text, -1, nullptr, v.TextColor, v.BkColor, v.EditFont, v.Brush,
                         options, tr, r);
    }
    return true;
}
