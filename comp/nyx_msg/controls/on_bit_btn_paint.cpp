// Painting of the owner-drawn push button: the outline polygon, the gradient face, the layout of
// picture and caption, and the focus frame. The picture is composed off screen and copied to
// the window in one step.
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>

#include "controls/canvas_try_lock.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_image.h"
#include "graphics/bitmap_effects.h"
#include "graphics/markup_pictures.h"

namespace {

unsigned alignment_flag(TAlignment a) {
    switch (a) {
        case taLeftJustify:
            return tfLeft;
        case taRightJustify:
            return tfRight;
        default:
            return tfCenter;
    }
}

void move_rect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// The image list's picture of the index, or a null image.
QImage list_image(const TNY_image_list* list, int index) {
    if (!list || index < 0 || index >= int(list->Images.size())) return {};
    return list->Images[size_t(index)];
}

}  // namespace

void TOnBitBtn::paintEvent(QPaintEvent*) {
    TNY_bitmap picture(width(), height());
    if (picture.Empty()) return;
    TNY_canvas& canvas = picture.Canvas();
    canvas.Font = Font;
    TOnBitBtnDrawItem item;
    item.Canvas = &canvas;
    item.Rect = {0, 0, width(), height()};
    if (isDown()) item.State |= odsSelected;
    if (!isEnabled()) item.State |= odsDisabled;
    if (hasFocus()) item.State |= odsFocus;
    FCanvas = &canvas;
    struct Unbind {
        TNY_canvas*& canvas;
        ~Unbind() { canvas = nullptr; }
    } unbind{FCanvas};
    if (FOwnerDraw && OnButtonDraw)
        OnButtonDraw(this, item);
    else
        DrawButton(item);
    QPainter p(this);
    p.drawImage(0, 0, picture.image());
}

void TOnBitBtn::DrawButton(const TOnBitBtnDrawItem& item) {
    TNY_canvas& canvas = *FCanvas;
    const TOnCanvasTryLock lock(canvas, trylock);

    TRect content;
    DrawButtonFrame(item, content);
    DrawButtonGradient();
    TRect box = content;
    if ((item.State & odsSelected) && isEnabled()) move_rect(box, 1, 1);

    // Caption and picture side by side, each centred vertically.
    const QString caption = caption_text();
    const unsigned align = alignment_flag(FAlignment);
    TRect text_box{0, 0, 0, 0};
    canvas.DrawText(caption, text_box, align | tfCalcRect);
    const int image_index = CurrentImageIndex();
    const bool image = has_image(image_index);
    TRect image_box{0, 0, 0, 0};
    int gap = 0;
    if (image) {
        if (FImages) {
            image_box = {0, 0, FImages->Width - 1, FImages->Height - 1};
        } else {
            const QSize size = gdi_get_image_size(FBitmapFile);
            image_box = {0, 0, size.width(), size.height()};
        }
        gap = FSpacing;
    }
    const int total = image_box.Right + gap + text_box.Right;
    const int width = box.Width();
    const int offset = FMargin == -1 ? (width - total) / 2 : FMargin;
    if (FLayout == blImageLeft) {
        move_rect(image_box, offset, 0);
        move_rect(text_box, image_box.Right + gap - text_box.Left, 0);
    } else {
        move_rect(image_box, width - offset - image_box.Right, 0);
        move_rect(text_box, width - total - offset, 0);
    }
    move_rect(image_box, box.Left, box.Top + (box.Height() - image_box.Height()) / 2);
    move_rect(text_box, box.Left, box.Top + (box.Height() - text_box.Height()) / 2);

    DrawButtonText(text_box, isEnabled());
    if (image) DrawButtonImage(image_box, image_index);
    DrawButtonFocusRect(content);
}

bool TOnBitBtn::has_image(int image_index) const {
    if (!FBitmapFile.isEmpty()) return true;
    if (!FImageVisible) return false;
    return FImages ? image_index != -1 : FKind != bkCustom;
}

void TOnBitBtn::compute_points() {
    const int W = width(), H = height();
    const int B = FIsdown ? H : H - 1;
    auto set = [this](std::array<QPoint, 8> p) { FPoint = p; };
    switch (FBoxStyle) {
        case obs_roundrect:
            set({{{2, 0},
                  {W - 3, 0},
                  {W - 1, 2},
                  {W - 1, H - 3},
                  {W - 3, H - 1},
                  {2, H - 1},
                  {0, H - 3},
                  {0, 2}}});
            break;
        case obs_roundrect_no_right:
            set({{{2, 0}, {W, 0}, {W, 2}, {W, H}, {W, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2}}});
            break;
        case obs_roundrect_no_bottom:
            set({{{2, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H}, {W - 1, B}, {0, B}, {0, B}, {0, 2}}});
            break;
        case obs_rectangle:
            set({{{0, 0},
                  {W - 1, 0},
                  {W - 1, 0},
                  {W - 1, H - 1},
                  {W - 1, H - 1},
                  {0, H - 1},
                  {0, H - 1},
                  {0, 0}}});
            break;
        case obs_rectangle_no_right:
            set({{{0, 0}, {W, 0}, {W, 0}, {W, H - 1}, {W, H - 1}, {0, H - 1}, {0, H - 1}, {0, 0}}});
            break;
        default:
            break;
    }
}

void TOnBitBtn::DrawButtonFrame(const TOnBitBtnDrawItem& item, TRect& content) {
    TNY_canvas& canvas = *FCanvas;
    FIsdown = (item.State & odsSelected) && !(item.State & odsDisabled);
    compute_points();
    // The styles without outline points draw no outline rather than another style's.
    if (FBoxStyle <= obs_rectangle_no_right) {
        canvas.Pen = {FLineColor, psSolid, FLineWidth};
        canvas.Brush = {FStartColor, bsClear};
        canvas.Polygon(std::vector<QPoint>(FPoint.begin(), FPoint.end()));
    }
    content = {item.Rect.Left + 4, item.Rect.Top + 4, item.Rect.Right - 4, item.Rect.Bottom - 4};
}

void TOnBitBtn::DrawButtonGradient() {
    const int lw = FLineWidth;
    const bool square = FBoxStyle == obs_rectangle || FBoxStyle == obs_rectangle_no_right;
    const TRect r = square ? TRect{lw, lw, width() - lw, height() - lw}
                           : TRect{lw + 1, lw, width() - lw - 1, height() - lw};
    gfx_gradient_fill(*FCanvas, r, FStartColor, false, FStyle, FEndColor);
}

void TOnBitBtn::DrawButtonText(const TRect& text_bounds, bool text_enabled) {
    TNY_canvas& canvas = *FCanvas;
    canvas.Brush.Style = bsClear;
    canvas.BkTransparent = true;
    canvas.Font = Font;
    if (!text_enabled) canvas.Font.Color = gfx_contrast_color(FStartColor, clBtnShadow);
    TRect r = text_bounds;
    canvas.DrawText(caption_text(), r, alignment_flag(FAlignment) | tfVCenter);
}

void TOnBitBtn::DrawButtonImage(const TRect& image_bounds, int image_index) {
    TNY_canvas& canvas = *FCanvas;
    if (FImages) {
        QImage bitmap = list_image(FImages, image_index);
        if (bitmap.isNull()) return;
        if (!isEnabled()) gfx_gray_bitmap(bitmap, clBtnFace, clBtnShadow);
        // List pictures carry their own transparency.
        canvas.Draw(image_bounds.Left, image_bounds.Top, bitmap);
        return;
    }
    if (!QFileInfo::exists(FBitmapFile)) return;
    QImage bitmap;
    if (QFileInfo(FBitmapFile).suffix().toUpper() == QLatin1String("PNG"))
        eml_assign_png_image_file(bitmap, FBitmapFile, !isEnabled(), false);
    else
        eml_assign_image_file(bitmap, FBitmapFile);
    eml_draw_bitmap(canvas, image_bounds.Left, image_bounds.Top, bitmap, true);
}

void TOnBitBtn::DrawButtonFocusRect(const TRect& content) {
    if (!use_focus_rect || !FIsFocused) return;
    TNY_canvas& canvas = *FCanvas;
    canvas.Pen.Color = clWindowFrame;
    canvas.Brush.Color = clBtnFace;
    gfx_focus_dotted_frame(canvas,
                           {content.Left, content.Top, content.Right - 1, content.Bottom - 1});
}
