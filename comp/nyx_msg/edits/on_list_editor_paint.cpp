// Painting of the list editor: background and frame, the entry boxes in their looks with
// person pictures or initials, the hovered entry's close and switch buttons, the count badge
// and the two arrows. The row is composed off screen and copied once; painting writes back
// each painted entry's DrawLeft and DrawWidth, FDrawStart and the button and arrow rectangles.
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "controls/control_pictures.h"
#include "edits/on_list_editor.h"
#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_loading.h"

namespace {

constexpr unsigned kLine = tfSingleLine | tfVCenter | tfNoPrefix;

// The grey person shape of entries without a picture, encoded once.
const QByteArray& grey_person_bytes() {
    static const QByteArray bytes = [] {
        QImage grey = gfx_new_bitmap(150, 150, gfx_color_darken(clGray, 64));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "PNG");
        return out;
    }();
    return bytes;
}

// A button picture: a PNG greyed for a disabled control, its alpha kept or flattened.
QImage button_picture(const QString& file, bool disabled, bool keep_alpha, TColor back) {
    QImage p = gfx_cached_picture(file);
    if (p.isNull()) return p;
    if (ctl_is_png(file)) {
        if (disabled) p = ctl_greyed(p);
        if (!keep_alpha) p = ctl_over_colour(p, back);
    }
    return p;
}

}  // namespace

void TOnListEditor::DrawSmoothRoundRect(TNY_canvas& canvas, const TRect& r, int radius,
                                        TColor colour, int pen_width) {
    QPen pen(QColor::fromRgba(gfx_rgb_to_pixel(colour)));
    pen.setWidth(pen_width);
    gdi_draw_round_rect_path(canvas, pen, r.Left, r.Top, r.Width(), r.Height(), radius);
}

void TOnListEditor::CalcCountText() {
    const int n = FCountValue > 0 ? FCountValue : Count();
    FCountString = (n >= 1000 ? QStringLiteral("999+") : QString::number(n)) + CountCaption;
}

void TOnListEditor::paintEvent(QPaintEvent*) {
    if (FBeginUpdate) return;
    QImage bitmap = gfx_new_bitmap(width(), height(), clNone);
    if (bitmap.isNull()) return;
    const int h = PictureSize();
    const int y0 = FBorderStyle ? (height() - h - 4) / 2 + 1 : (height() - h - 2) / 2;
    const int m = ItemMargin;
    const int a = AvailableWidth();
    const int w_w = text_width(QStringLiteral("W"));
    const TColor pen = FFocused ? FocusedBorderColor : FBorderColor;
    const TColor brush = FFocused ? FocusedColor : FColor;
    {
        TNY_canvas canvas(&bitmap);
        canvas.Font = FFont;
        // A transparent editor leaves the bitmap clear: the parent shows through.
        if (!FUseTransparent) canvas.FillRect(TRect{0, 0, width(), height()}, brush);
        canvas.Brush.Color = brush;
        if (Count() == 0 || !valid(FPaintStart)) {
            if (Count() == 0 && !edit_visible() && !FEmptyText.isEmpty()) {
                TRect r{2 * m, 0, width(), height()};
                canvas.Font.Color = EmptyColor;
                canvas.DrawText(FEmptyText, r, kLine);
            }
            draw_count(canvas);
        } else {
            QImage surface = gfx_new_bitmap(std::max(1, h - 2), std::max(1, h - 2), brush);
            FDrawStart = -1;
            int x = FIncLeft;
            int last = FPaintStart;
            for (int i = FPaintStart; i <= std::min(FPaintEnd, Count() - 1); ++i) {
                TOnListValue* v = FList->Items(i);
                last = i;
                int right = x + v->Width;
                v->DrawLeft = x;
                if (right + 2 * m >= a) right = a;
                if (right >= w_w) {
                    const int left = std::max(x, m);
                    surface.fill(Qt::transparent);
                    surface.fill(QColor::fromRgba(gfx_rgb_to_pixel(brush)));
                    DrawItem(canvas, surface, FFocused && i == FItemIndex, v,
                             TRect{left, y0, right, y0 + h});
                    if (FDrawStart == -1 && right > left &&
                        FArrowIncrease + FCountHomeWidth < v->DrawLeft)
                        FDrawStart = i;
                }
                x += v->Width + m;
                if (x >= a) break;
            }
            if (FReadOnly && FPaintEnd < Count() - 1) {
                const TOnListValue* v = FList->Items(last);
                TRect r{v->DrawLeft + v->DrawWidth, y0, v->DrawLeft + v->DrawWidth + 3 * w_w,
                        y0 + h};
                canvas.Font.Color = FAppearance->Normal.TextColor();
                canvas.DrawText(QStringLiteral("..."), r, kLine | tfEndEllipsis);
            }
            draw_count(canvas);
            draw_arrows(canvas, y0, h);
        }
        if (FBorderStyle) {
            TRect frame{0, 0, width(), height()};
            if (FUseLine) frame.Top = frame.Bottom - 1;
            canvas.FrameRect(frame, pen);
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, bitmap);
    DoLog(QStringLiteral("[PAINT] FPaintStart=%1 FPaintEnd=%2 FDrawStart=%3")
              .arg(FPaintStart)
              .arg(FPaintEnd)
              .arg(FDrawStart));
}

void TOnListEditor::DrawItem(TNY_canvas& canvas, QImage& surface, bool selected, TOnListValue* item,
                             const TRect& r) {
    const int m = ItemMargin;
    const int a = AvailableWidth();
    const int shift = FArrowIncrease + FCountHomeWidth;
    TRect box{r.Left + shift, r.Top, r.Right + shift + m, r.Bottom};
    if (box.Right >= a + 2 * FArrowWidth + FCountHomeWidth + 2) box.Right = a + FArrowIncrease - m;
    const int index = item->Index();
    const bool current = index == FItemIndex && !FReadOnly && (hasFocus() || edit_visible());
    const TOnItemAppearance& look = (selected || current)     ? FAppearance->Selected
                                    : index == FMoveItemIndex ? FAppearance->Hot
                                                              : FAppearance->Normal;
    canvas.Font.Color = gfx_contrast_color(look.ColorFrom(), look.TextColor());
    canvas.Pen.Color = look.BorderColor();
    canvas.Brush.Color = look.ColorFrom();
    canvas.Brush.Style = bsSolid;
    if (!FUseTransparent && !look.UseUnderline()) {
        canvas.FillRect(box, look.ColorFrom());
        gfx_gradient_fill(canvas, box, look.ColorFrom(), false, gtDown, look.ColorTo());
    }
    item->DrawLeft = box.Left;
    item->DrawWidth = box.Width();
    int u = 0;
    if (look.UseUnderline()) {
        u = look.UnderlineSize() > 0 ? look.UnderlineSize() : 1;
        canvas.Pen.Color = gfx_color_darken(look.BorderColor(), 64);
        canvas.Brush.Color = gfx_color_darken(look.ColorFrom(), 32);
        canvas.Rectangle(TRect{box.Left, box.Bottom - u, box.Right, box.Bottom});
    } else if (FBorderStyle) {
        canvas.RoundRect(box, look.Rounding(), look.Rounding());
    }
    TRect t{box.Left + 1, box.Top - u + 1, box.Right - 2, box.Bottom - u - 2};
    const bool picture = surface.width() + 6 <= item->DrawWidth;
    if (picture) {
        const TRect e{0, 0, surface.width(), surface.height()};
        const unsigned argb = gdi_color_to_argb(look.ColorFrom());
        bool initial = false;
        // A picture that cannot be read is drawn as none: the entry's initial on the empty
        // picture, never a blank square.
        if (!item->ImagePos.isEmpty() && !gfx_cached_picture(item->ImagePos).isNull()) {
            gdi_draw_shaped_image_file(PersonShapeKind, e, surface, false, 3.5, argb, false,
                                       item->ImagePos);
            initial = item->ImagePos == EmptyPicture;
        } else {
            initial = true;
            if (!EmptyPicture.isEmpty() && QFileInfo::exists(EmptyPicture))
                gdi_draw_shaped_image_file(PersonShapeKind, e, surface, false, 3.5, argb, false,
                                           EmptyPicture);
            else
                gdi_draw_shaped_image_stream(PersonShapeKind, e, surface, false, PersonShapeDiv,
                                             argb, false, grey_person_bytes());
        }
        if (initial && !item->DisplayText().isEmpty()) {
            TNY_canvas face(&surface);
            face.Font = canvas.Font;
            face.Font.Style |= fsBold;
            face.Font.Color = 0xF6F6F6;
            TRect er = e;
            face.DrawText(item->DisplayText().left(1), er, kLine | tfCenter);
        }
    }
    if (IsDragOver && item == FDragItem) {
        DrawSmoothRoundRect(canvas, TRect{box.Left, box.Top, box.Right - 3, box.Bottom + 1}, 10,
                            DragColor, 2);
    }
    if (index == FMoveItemIndex) {
        FCloseRect = FSwitchRect = TRect{};
        const QImage close =
            button_picture(CloseImageFile, !isEnabled(), CountOnlyPng, look.ColorFrom());
        if (!close.isNull()) {
            FCloseRect =
                TRect{box.Right - close.width(), (box.Height() - close.height()) / 2 + box.Top,
                      box.Right, box.Bottom};
            canvas.Draw(FCloseRect.Left, FCloseRect.Top, close);
            t.Right -= FCloseRect.Width() + 4;
        }
        const QImage sw =
            button_picture(SwitchImageFile, !isEnabled(), CountOnlyPng, look.ColorFrom());
        if (!sw.isNull()) {
            FSwitchRect = TRect{t.Right - sw.width(), (box.Height() - sw.height()) / 2 + box.Top,
                                t.Right, box.Bottom};
            canvas.Draw(FSwitchRect.Left, FSwitchRect.Top, sw);
            t.Right -= sw.width();
        }
    }
    if (picture && ShowImage) t.Left += surface.width();
    t.Left += FAppearance->Normal.Rounding() / 2;
    unsigned flags = kLine;
    const int w_w = text_width(QStringLiteral("W"));
    if (FReadOnly && index == Count() - 1 && t.Width() < w_w) {
        t.Right += text_width(item->DisplayText());
        flags |= tfEndEllipsis;
    }
    canvas.DrawText(item->DisplayText(), t, flags);
    DoLog(QStringLiteral(".........width=%1 %2").arg(t.Width()).arg(item->DisplayText()));
    if (picture && ShowImage) canvas.Draw(box.Left + 2, box.Top - u + 2, surface);
}

void TOnListEditor::draw_count(TNY_canvas& canvas) {
    if (FCountWidth <= 0) return;
    CalcCountText();
    const int w = text_width(FCountString) + 8;
    if (FCountWidth < w) FCountWidth = w;
    FCountHomeWidth = FCountHome ? FCountWidth : 0;
    const TRect area{0, 0, w, height() - 4};
    if (area.is_empty()) return;
    canvas.Font.Color = CountFontColor;
    const QImage p = FCountImageFile.isEmpty()
                         ? QImage()
                         : button_picture(FCountImageFile, !isEnabled(), true, FColor);
    if (p.isNull()) {
        TRect all{0, 0, width(), height()};
        canvas.DrawText(FCountString, all, kLine | tfCenter);
        return;
    }
    QImage b = p;
    if (FCountValue > 0 && p.width() < w) {
        // Stretched by repeating the middle column between the two halves.
        b = gfx_new_bitmap(w, p.height(), clNone);
        QPainter sp(&b);
        const int half = p.width() / 2;
        sp.drawImage(0, 0, p, 0, 0, half, p.height());
        for (int x = half; x < w - (p.width() - half); ++x)
            sp.drawImage(x, 0, p, half, 0, 1, p.height());
        sp.drawImage(w - (p.width() - half), 0, p, half, 0, p.width() - half, p.height());
    }
    FCountWidth = b.width() + 8;
    const int c = width() - 4;
    const int arrows = (FUseArrowRight ? 2 : 1) * FArrowWidth;
    TRect r = FCountHome ? TRect{2, 2, b.width() + 10, height() - 4}
                         : TRect{c - arrows - FCountWidth + 1, 2,
                                 c - arrows - FAppearance->Normal.Rounding() - 2, height() - 4};
    FCountRect = r;
    const int y = (r.Height() - b.height()) / 2 + r.Top;
    canvas.Draw(r.Left, y, b);
    if (FCountValue > 0 && !FCountString.isEmpty()) {
        TRect tr{r.Left, y, r.Left + b.width(), y + b.height()};
        canvas.DrawText(FCountString, tr, kLine | tfCenter);
    }
    if (FInCount) {
        const TOnItemAppearance& s = FAppearance->Selected;
        gfx_alpha_shape(canvas, FCountRect, s.ColorFrom(), psSolid, s.Rounding(), 64,
                        s.BorderColor());
    }
}

void TOnListEditor::draw_arrows(TNY_canvas& canvas, int top, int h) {
    if (FArrowWidth < 1 || !valid(FPaintStart)) return;
    const int c = width() - 4;
    const TOnItemAppearance& s = FAppearance->Selected;
    auto one = [&](bool left, TRect r, const QString& file, bool enabled, bool hot) -> TRect {
        if (!file.isEmpty() && !gfx_cached_picture(file).isNull())
            gfx_draw_image_file(canvas, file, r, FColor, false, enabled, true, FColor);
        else
            gfx_draw_scroll_arrow(canvas, r, left, FAppearance->Hot.ColorFrom(), enabled);
        if (hot)
            gfx_alpha_shape(canvas, r, s.ColorFrom(), psSolid, s.Rounding(), 80, s.BorderColor());
        return r;
    };
    const bool left_enabled = FDrawStart >= 1 && (FItemIndex >= 1 || FItemIndex == -1);
    const TRect lr = FUseArrowRight ? TRect{c - 2 * FArrowWidth, top, c - FArrowWidth, top + h}
                                    : TRect{2, top, 2 + FArrowWidth, top + h};
    FArrowRect = one(true, lr, ArrowLeftFile, left_enabled, FInLeftArrow);
    const bool right_enabled = FItemIndex < Count() - 1 && FPaintEnd < Count() - 1;
    FArrowRightRect = one(false, TRect{c - FArrowWidth, top, c, top + h}, FArrowRightFile,
                          right_enabled, FInRightArrow);
}
