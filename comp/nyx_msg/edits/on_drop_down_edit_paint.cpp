// The drop-down edit's buttons: their pictures, placement and painting in the frame.
#include <QFile>
#include <QPainter>

#include "edits/on_drop_down_edit.h"
#include "graphics/bitmap_effects.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"

namespace {

// The built-in arrow of a combo button: a 7 x 4 black triangle on transparent.
QImage down_arrow_picture() {
    // QImage leaves new pixels uninitialised, so the transparent fill has to come before the
    // triangle is set.
    QImage img(7, 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Row y covers x from y to 6 - y, so the rows hold 7, 5, 3 and 1 pixels and the tip lies at
    // (3, 3).
    for (int y = 0; y < 4; ++y)
        for (int x = y; x < 7 - y; ++x) img.setPixel(x, y, qRgba(0, 0, 0, 255));
    return img;
}

}  // namespace

// Sources are tried in order: the glyph's image list, the built-in picture for the button kind,
// then the glyph's file. is_png goes back to DrawBorder, which does not grey a picture marked with
// it. A null result means there is nothing to paint.
QImage TOnCustomDropDownEdit::GetGlyphBitmap(const TOnDropDownEditViewData&,
                                             const TOnEditButtonInfo& button, bool& is_png) const {
    is_png = false;
    const TOnGlyph* g = button.Glyph;
    // An index outside the list, negative or too large, falls through to the built-in pictures
    // instead of reading past the end.
    if (g && g->ImageList && g->ImageIndex() >= 0 &&
        g->ImageIndex() < int(g->ImageList->Images.size()))
        return g->ImageList->Images[size_t(g->ImageIndex())];
    QImage picture;
    switch (button.Kind) {
        case edit_bkEllipsis:
            picture = gfx_make_ellipsis_glyph(button.Width);
            break;
        case edit_bkDown:
            picture = down_arrow_picture();
            break;
        case edit_bkGlyph:
            break;
    }
    // A glyph file replaces the built-in picture of a combo button only when there is none;
    // the skin's arrow is given to combos as their glyph of kind edit_bkGlyph or over it.
    if (g && !g->BitmapFile().isEmpty() && QFile::exists(g->BitmapFile()) &&
        (picture.isNull() || button.Kind == edit_bkDown)) {
        // Loading goes into a separate image, so a file that gives no picture leaves the built-in
        // arrow standing.
        QImage file;
        // The loader follows the end of the file name, in upper or lower case, not the file's
        // content.
        if (g->BitmapFile().toUpper().endsWith(QLatin1String(".PNG"))) {
            is_png = eml_assign_png_image_file(file, g->BitmapFile(), false, true);
        } else {
            eml_assign_image_file(file, g->BitmapFile());
        }
        if (!file.isNull()) picture = file;
    }
    return picture;
}

// Returns the top left corner for the picture in r. A button without a glyph object counts as
// centred both ways with a margin of 0.
QPoint TOnCustomDropDownEdit::GetGlyphPosition(const TOnDropDownEditViewData& view,
                                               const QImage& bitmap, bool pushed, const TRect& r,
                                               const TOnEditButtonInfo& button) const {
    const TOnGlyph* g = button.Glyph;
    const int glyph_margin = g ? g->Margin() : 0;
    // The horizontal margin counts only beside a caption; the vertical cases below use
    // glyph_margin with or without one.
    const int margin = button.Caption.isEmpty() ? 0 : glyph_margin;
    const int w = bitmap.width(), h = bitmap.height();
    int x;
    switch (g ? g->DisplayAlign() : daCenter) {
        case daLeft:
            x = r.Left + margin;
            break;
        case daRight:
            x = r.Right - w - margin;
            break;
        default: {
            const int diff = r.Width() - w;
            // A push moves the picture right only when the spare width is odd: 9 spare pixels give
            // 4, pushed 5, while 10 give 5 in both states.
            x = r.Left + diff / 2 + (pushed && (diff % 2) ? 1 : 0);
            break;
        }
    }
    // Without a caption, left alignment is overridden by centring and a push shifts by one
    // whatever the parity: Left 100, width 17 and a picture of 7 give 105, pushed 106. Right
    // alignment keeps the x from above.
    if (button.Caption.isEmpty() && g && g->DisplayAlign() != daRight)
        x = r.Left + (r.Width() - w) / 2 + (pushed ? 1 : 0);
    int y;
    switch (g ? g->ImageLayout() : glCenter) {
        case glTop:
            y = r.Top + glyph_margin + 1;
            break;
        case glBottom:
            y = r.Bottom - h - glyph_margin;
            break;
        default:
            y = r.Top + (r.Height() - h) / 2;
            break;
    }
    // The conditions share one step, so a pushed button under a 3D border moves down by 1, not 2.
    if (view.BorderStyle == edit_bs3D || view.BorderStyle == edit_bsFlatLowered ||
        view.BorderStyle == edit_bsFlatRaised || pushed)
        ++y;
    return {x, y};
}

// The inherited frame goes first and the buttons are painted over it. View data of another type
// has no buttons, so the work ends after the frame.
void TOnCustomDropDownEdit::DrawBorder(TNY_canvas& canvas, const TOnEditViewInfo& info,
                                       const TOnEditViewData& view) const {
    TOnCustomMaskEdit::DrawBorder(canvas, info, view);
    const auto* v = dynamic_cast<const TOnDropDownEditViewData*>(&view);
    if (!v) return;
    const std::vector<TRect> rects = ButtonRects();
    for (int i = 0; i < v->ButtonCount && i < int(rects.size()); ++i) {
        const TOnEditButtonInfo& b = v->Buttons[size_t(i)];
        // r is a copy that the styles below may narrow; glyph and caption are then placed in what
        // is left of it.
        TRect r = rects[size_t(i)];
        // Pushed needs the same index in both fields, and hot needs PressedButtonIndex at -1, so
        // no button is hot while another is pressed.
        const bool pushed = v->PressedButtonIndex == i && v->ActiveButtonIndex == i;
        const bool hot = v->ActiveButtonIndex == i && v->PressedButtonIndex == -1;
        canvas.FillRect(r, b.Color);
        switch (v->ButtonStyle) {
            case edit_bvs3D:
                if (i == 0) {
                    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, cl3DDkShadow);
                    ++r.Left;
                }
                gfx_draw_edge_3d(canvas, r, !pushed);
                break;
            case edit_bvsFlat: {
                canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, cl3DDkShadow);
                if (i == 0) ++r.Left;
                // The frame is drawn on a copy, so r keeps its size for the glyph and caption.
                TRect e = r;
                if (pushed)
                    gfx_frame_3d(canvas, e, clBtnShadow, 1, clBtnHighlight);
                else
                    gfx_frame_3d(canvas, e, clBtnHighlight, 1, clBtnShadow);
                break;
            }
            case edit_bvsSimple:
                // This covers the fill with b.Color above, so a button's own colour does not show
                // in the simple style.
                canvas.FillRect(r, v->BkColor);
                // The hot and the pressed button show a light frame of their own.
                if (hot || pushed) {
                    TRect f = gfx_inset_rect(r, 1);
                    canvas.FillRect(f, gfx_color_shade(v->BkColor, pushed ? 32 : 16));
                }
                break;
            case edit_bvsDefault:
                break;
        }
        int caption_offset = 0;
        // A button with no glyph object still gets its built-in picture; a glyph that is not
        // visible suppresses it and leaves the caption offset at 0.
        if (!b.Glyph || b.Glyph->Visible()) {
            bool png = false;
            QImage picture = GetGlyphBitmap(*v, b, png);
            if (!picture.isNull()) {
                // A built-in picture without a glyph object is not greyed, since AllowGrayed
                // belongs to the glyph.
                if (!v->Enabled && !png && b.Glyph && b.Glyph->AllowGrayed())
                    gfx_gray_bitmap(picture, clBtnFace, clBtnShadow);
                const QPoint at = GetGlyphPosition(*v, picture, pushed, r, b);
                canvas.Draw(at.x(), at.y(), picture);
                caption_offset = picture.width() + (b.Glyph ? b.Glyph->Margin() : 0);
            }
        }
        if (b.Caption.isEmpty()) continue;
        TRect tr = r;
        // Moving the four sides together shifts the caption by one pixel down and right without
        // changing the room it has.
        if (pushed) {
            ++tr.Left;
            ++tr.Top;
            ++tr.Right;
            ++tr.Bottom;
        }
        tr.Left += 2;
        const TOnGlyph* label_glyph = v->LabelGlyph;
        if (label_glyph && label_glyph->DisplayAlign() != daLeft)
            tr.Right -= caption_offset;
        else
            tr.Left += caption_offset;
        gfx_draw_text_3d(b.Caption, canvas, v->LabelFont, v->LabelFont.Color,
                         tfSingleLine | tfVCenter, 0, true, tsNone, tr);
    }
}
