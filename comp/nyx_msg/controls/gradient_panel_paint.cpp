// Painting of the gradient panel: one composite per paint (image control or what lies behind,
// picture layer, gradient or frame shade, icon or person picture with caption), drawn once,
// then the border, the selection line and, during the modal frame, the button menu.
#include <QBitmap>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <exception>

#include "controls/canvas_try_lock.h"
#include "controls/control_pictures.h"
#include "controls/gradient_panel.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_text.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {

// Re-entry guard that also holds while an image control is rendered under the panel.
struct TPaintFlag {
    // The destructor stores false rather than the earlier value, so a guard may be made only after
    // the caller has found the flag down. Being a destructor, it also runs when painting throws.
    bool& flag;
    explicit TPaintFlag(bool& f) : flag(f) { flag = true; }
    ~TPaintFlag() { flag = false; }
};

}  // namespace

// Clips the widget to a rounded rectangle. The mask is built from the current width and height, so
// it has to be applied again after a resize or a change of round_radius_.
void TOnGradientPanel::apply_mask() {
    if (round_radius_ <= 0) {
        clearMask();
        return;
    }
    // One pixel larger each way, because the one-pixel outline of a width() by height() rectangle
    // also touches column width() and row height(). color0 stays hidden, color1 shows.
    QBitmap bits(width() + 1, height() + 1);
    bits.fill(Qt::color0);
    QPainter p(&bits);
    p.setBrush(Qt::color1);
    p.setPen(Qt::color1);
    // round_radius_ is a corner diameter: 20 gives corners of radius 10. paint_border halves it
    // the same way, so the border follows the mask.
    p.drawRoundedRect(QRect(0, 0, width(), height()), round_radius_ / 2.0, round_radius_ / 2.0);
    p.end();
    setMask(bits);
}

// The on-screen image of a control over the part (control coordinates), without this panel:
// the control itself, then each of its other visible children.
QImage TOnGradientPanel::image_of(QWidget* control, const QRect& part) {
    QImage img(part.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // DrawChildren is left out on purpose of the loop below: with it the control would render this
    // panel into its own background.
    control->render(&img, QPoint(), QRegion(part), QWidget::DrawWindowBackground);
    for (QObject* o : control->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        // An ancestor of the panel is skipped as well as the panel itself, since the render below
        // includes children and would reach the panel through it.
        if (!child || child == this || !child->isVisible() || child->isWindow() ||
            child->isAncestorOf(this) || !child->geometry().intersects(part))
            continue;
        // Turns the child's position into image coordinates: a child at (50, 40) with a part
        // starting at (30, 10) lands at (20, 30). Children come in stacking order, so later ones
        // cover earlier ones.
        child->render(&img, child->pos() - part.topLeft(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return img;
}

void TOnGradientPanel::paintEvent(QPaintEvent*) {
    // Rendering a control under the panel can ask the panel to paint again; such a nested call
    // draws nothing and leaves the outer paint to finish.
    if (painting_) return;
    TPaintFlag flag(painting_);
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TOnCanvasTryLock lock(canvas, trylock);
    TRect r = ClientRect();
    try {
        QImage composite;
        // r goes in by reference and may come back with a higher bottom edge, leaving room for the
        // selection line; paint_border below works with the reduced rectangle.
        paint_composite(composite, r);
        // The bottom left pixel of the composite serves as the transparent colour, so every pixel
        // of that colour lets the background through.
        if (Back_transparent)
            canvas.DrawTransparent(0, 0, composite,
                                   gfx_pixel_to_rgb(composite.pixel(0, composite.height() - 1)));
        else
            painter.drawImage(0, 0, composite);
        // Stored before the border, the selection line and the menus are drawn, so the fallback in
        // the handler shows the composite without them.
        last_composite_ = composite;
        paint_border(canvas, r);
        if (use_select_line_) {
            // With height 100, SelectLineWidth 3 and a gap of 2 the bar runs from y 93 to 98, and
            // it is inset by the same gap left and right.
            const int g = border_gap_;
            canvas.Brush = {gfx_color_darken(SelectLineColor, 32), bsSolid};
            canvas.Pen = {gfx_color_darken(SelectLineColor, 64), psSolid, 1};
            canvas.Rectangle({g, height() - SelectLineWidth - 2 * g, width() - g, height() - g});
        }
        if (menus_shown_) paint_button_menus(canvas);
    } catch (const std::exception& e) {
        // The previous image stays.
        if (!last_composite_.isNull()) painter.drawImage(0, 0, last_composite_);
        log(QStringLiteral("[ERROR-") + objectName() + QStringLiteral("] ") +
            QString::fromUtf8(e.what()));
    }
}

// Builds the picture in layers, each covering the one before: what lies behind, the picture layer,
// the gradient or shade, the icon with caption, and the erase rectangle. Both composite and r are
// results for the caller.
void TOnGradientPanel::paint_composite(QImage& composite, TRect& r) {
    const int w = width(), h = height();
    // At least one pixel each way, so an empty panel still gives an image whose corner pixel can
    // be read.
    composite = gfx_new_bitmap(std::max(1, w), std::max(1, h), clNone);
    TNY_canvas canvas(&composite);
    // A shaded frame is drawn once per appearance; later paints show the same image.
    if ((gradient_ == gtFrame) && frame_paint_ && !frame_image_.isNull() &&
        frame_image_.size() == composite.size()) {
        // The size test above makes a resized panel leave this shortcut. On this path the sampled
        // top and bottom colours keep the values of the earlier paint.
        composite = frame_image_;
        return;
    }
    // With FixFrame the panel shows the piece of the control directly beneath it at natural size:
    // a panel at global (300, 200) over a control at (100, 50) takes the piece starting at (200,
    // 150). Otherwise the whole control is stretched into r. Going through global coordinates lets
    // the two have different parents.
    if (ParentImageControl) {
        if (FixFrame)
            composite =
                image_of(ParentImageControl,
                         QRect(ParentImageControl->mapFromGlobal(mapToGlobal(QPoint())), size()));
        else
            canvas.StretchDraw(r, image_of(ParentImageControl, ParentImageControl->rect()));
    } else if (transparent_ && parentWidget()) {
        // geometry() is already in the parent's coordinates, which is what image_of expects for
        // its part.
        composite = image_of(parentWidget(), geometry());
    }
    canvas.flush();
    // composite may have been assigned a different image above, so the remaining layers go through
    // a canvas made after that.
    TNY_canvas out(&composite);

    if (back_.Active() && !transparent_ && !erase_use) {
        QImage work = gfx_new_bitmap(std::max(1, r.Width()), std::max(1, r.Height()), clNone);
        {
            TNY_canvas wc(&work);
            back_.PaintBackground(wc, {0, 0, r.Width(), r.Height()}, erase_color(), w);
            wc.flush();
        }
        // In this style the picture moves up by BackgroundTop: with a height of 100 and a top of
        // 20, rows 20 to 100 of work land on rows 0 to 80, and the lowest 20 rows keep what was
        // there. A negative top counts as 0.
        const int skip = back_.BackgroundStyle == bsSplite ? std::max(0, back_.BackgroundTop) : 0;
        out.CopyRect({r.Left, r.Top, r.Right, r.Bottom - skip}, work,
                     {0, skip, r.Width(), r.Height()});
        // Keeps the gradient from covering the picture. This changes the member, so the gradient
        // stays off in later paints until it is set again.
        gradient_ = gtNone;
    }
    if (SelectLineWidth > 0) {
        out.FillRect({0, 0, w, h}, color_);
        // A line width of 3 takes 4 pixels off the bottom. Gradient, icon, colour sampling and the
        // caller's border all use the shortened r.
        r.Bottom -= SelectLineWidth + 1;
    }
    switch (gradient_) {
        case gtHalf: {
            // Both halves share mid as their boundary, so an odd width leaves no gap: 101 pixels
            // split into 50 and 51. The two fills use the same colours in opposite directions.
            const int mid = r.Left + r.Width() / 2;
            gfx_gradient_fill(out, {r.Left, r.Top, mid, r.Bottom}, begin_color_, false, gtLeft,
                              end_color_);
            gfx_gradient_fill(out, {mid, r.Top, r.Right, r.Bottom}, begin_color_, false, gtRight,
                              end_color_);
            break;
        }
        case gtVertHalf: {
            const int mid = r.Top + r.Height() / 2;
            gfx_gradient_fill(out, {r.Left, r.Top, r.Right, mid}, begin_color_, false, gtDown,
                              end_color_);
            gfx_gradient_fill(out, {r.Left, mid, r.Right, r.Bottom}, begin_color_, false, gtUp,
                              end_color_);
            break;
        }
        case gtNone:
            break;
        case gtFrame:
        case gtFrameAll:
            // gtFrameAll shades on each paint. gtFrame shades once, and only when shown and
            // visible; frame_paint_ then lets the finished image be kept at the end and reused by
            // the shortcut at the top.
            if (gradient_ == gtFrameAll || (!frame_paint_ && show_frame_ && isVisible())) {
                if (gradient_ == gtFrame) frame_paint_ = true;
                gfx_alpha_shape(out, {0, 0, w, h}, frame_brush_, psClear, 0, frame_opacity_,
                                clNone);
            }
            break;
        default:
            // The remaining values are handed on as the fill direction itself.
            gfx_gradient_fill(out, r, begin_color_, false, gradient_, end_color_);
            break;
    }
    // The icon and caption belong to the style without a background bitmap. The plain fill is
    // needed only when neither a gradient nor the surroundings supply a background.
    if (back_.BackgroundStyle == bsNoBitmap) {
        if (!transparent_ && gradient_ == gtNone) out.FillRect(r, begin_color_);
        paint_icon(out, r);
    }
    // Drawn after the icon, so it covers whatever part of icon or caption lies inside erase_rect.
    if (erase_use) {
        out.Brush = {erase_color(), bsSolid};
        out.Pen = {erase_color(), psSolid, 1};
        out.Rectangle(erase_rect);
    }
    // Pending drawing has to reach the image before its pixels are read below.
    out.flush();
    // Column 1 needs a width of at least 2. For a 100 pixel high panel with full r, rows 5 and 85
    // are sampled; the limits keep the rows inside the image when r has been shortened.
    if (w > 1 && h > 15) {
        TopColor = erase_color_ = gfx_pixel_to_rgb(composite.pixel(1, std::min(h - 1, r.Top + 5)));
        BottomColor = erase_bottom_color_ =
            gfx_pixel_to_rgb(composite.pixel(1, std::clamp(r.Bottom - 15, 0, h - 1)));
    }
    if (gradient_ == gtFrame && frame_paint_) frame_image_ = composite;
}

// Lays out the icon and the caption together. A missing icon has size 0 by 0, so the caption is
// still placed and drawn.
void TOnGradientPanel::paint_icon(TNY_canvas& canvas, const TRect& r) {
    QImage icon;
    if (UsePaintPerson && gradient_ == gtFrame) {
        // The person picture samples its background from the composite, so everything drawn so far
        // must be in the bitmap first.
        canvas.flush();
        icon = canvas.bitmap() ? person_picture(*canvas.bitmap()) : QImage();
    } else if (!back_.BackImageFile().isEmpty()) {
        icon = gfx_cached_picture(back_.BackImageFile());
        if (!icon.isNull() && !isEnabled()) icon = ctl_greyed(icon);
    }
    const int iw = icon.width(), ih = icon.height();
    int left = 0, top = 0;
    if (!caption_.isEmpty()) {
        canvas.Font = Font;
        const int c = eml_get_wrap_text_extent(1, canvas, caption_, r.Width() - 10, 256, u'/', u'/',
                                               &eml_emoticons());
        TRect text;
        if (bitmap_layout_ == ipCenter) {
            // For a 200 by 100 area, a 40 by 40 icon and a text height of 20, the icon goes to
            // (80, 10) and the text to rows 60 to 80. Text that would pass the lower edge is cut
            // off 10 pixels above it.
            left = (r.Width() - iw) / 2;
            top = (r.Height() - ih) / 2 - c;
            text = {r.Left + 5, top + ih + 10, r.Width() - 5, top + ih + 10 + c};
            if (text.Bottom > r.Height()) text.Bottom = r.Height() - 10;
        } else {
            // The icon starts 5 pixels in and the text at its width plus 10, which leaves 5 pixels
            // between them: a 32 pixel icon ends at 37, the text begins at 42.
            left = r.Left + 5;
            top = (r.Bottom - ih - r.Top) / 2 - 1;
            const TRect client = ClientRect();
            text = {client.Left + iw + 10, client.Top + 2, client.Right - 2,
                    client.Bottom - border_gap_ - 2};
        }
        const int align = Alignment == taRightJustify ? 1 : (Alignment == taLeftJustify ? 0 : 2);
        canvas.Font = Font;
        gfx_draw_text_rect(canvas, text, false, false, 0, 0, false, true, 1, align, caption_, 0, 0);
    } else {
        left = (width() - iw) / 2 + 1;
        top = (height() - ih) / 2 + 1;
    }
    // Must come before the corner pixel is read, as a null image has no pixels.
    if (icon.isNull()) return;
    if (Back_transparent)
        canvas.DrawTransparent(left, top, icon, gfx_pixel_to_rgb(icon.pixel(0, ih - 1)));
    else
        canvas.Draw(left, top, icon);
}

QImage TOnGradientPanel::person_picture(const QImage& composite) const {
    QImage icon = gfx_new_bitmap(PersonWidth, PersonHeight, clNone);
    if (icon.isNull()) return icon;
    TColor back = color_;
    if (!composite.isNull()) {
        // The canvas needs a writable image while composite is const. QImage shares its data until
        // written to, so the original stays unchanged.
        QImage copy = composite;
        TNY_canvas c(&copy);
        back = gfx_sample_dominant_color(c, 2, 2, 10, color_);
    }
    icon.fill(QColor::fromRgb(gfx_rgb_to_pixel(back)));
    const int shape = person_shape == rvdsCircle      ? 1
                      : person_shape == rvdsRectangle ? 2
                      : person_shape == rvdsRoundRect ? 3
                                                      : 4;
    const unsigned argb = gfx_rgb_to_pixel(back) | 0xFF000000u;
    // A path that is set but has no file behind it counts as no picture: PersonEmptyFile is drawn
    // instead, with the initial over it when UseInitialName is on.
    const bool own = !PersonFile.isEmpty() && QFileInfo::exists(PersonFile);
    gdi_draw_shaped_image_file(shape, {0, 0, PersonWidth, PersonHeight}, icon, false, person_round,
                               argb, true, own ? PersonFile : PersonEmptyFile);
    if (!own && UseInitialName) {
        TNY_canvas c(&icon);
        eml_draw_initial_name(c, {0, 0, PersonWidth, PersonHeight}, person_username,
                              UseInitialColor, Font.Size, false, false);
    }
    return icon;
}

// A single border draws the whole frame and returns; otherwise each side has its own switch.
void TOnGradientPanel::paint_border(TNY_canvas& canvas, const TRect& r) {
    canvas.Pen = {border_color_, psSolid, 1};
    if (border_style_ == bsSingle) {
        if (round_radius_ < 1) {
            canvas.FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, border_color_);
        } else {
            QPen pen(QColor::fromRgb(gfx_rgb_to_pixel(border_color_)), 1.5);
            // Inset by 1.5 on each side, hence the 3.0 off width and height, so the 1.5 wide
            // stroke stays inside the widget.
            gdi_draw_round_rect_path(canvas, pen, 1.5, 1.5, width() - 3.0, height() - 3.0,
                                     round_radius_ / 2.0);
        }
        return;
    }
    // g is the distance of a line from its edge, s the amount cut from both ends of the horizontal
    // lines.
    const int g = border_gap_, s = border_gap_use_ ? border_gap_ : border_gap_left_;
    const int x1 = r.Right, y1 = r.Bottom;
    auto line = [&](int ax, int ay, int bx, int by) {
        canvas.MoveTo(ax, ay);
        canvas.LineTo(bx, by);
    };
    if (border_top_) line(s, g, x1 - s, g);
    if (border_bottom_) line(s, y1 - g, x1 - s, y1 - g);
    if (border_right_) line(x1 - g, 0, x1 - g, y1 + 1);
    if (border_left_) line(r.Left + g, 0, r.Left + g, y1 + 1);
    if (border_side_) {
        line(g, g, g, y1 - g);
        // The right line moves further in by right_border_gap_: with a right edge of 200, g 2 and
        // a gap of 10 it stands at x 188.
        line(x1 - g - right_border_gap_, g, x1 - g - right_border_gap_, y1 - g + 1);
    }
}

void TOnGradientPanel::paint_button_menus(TNY_canvas& canvas) {
    canvas.Font = Font;
    for (const auto& item : menus_) {
        const QImage pic = gfx_cached_picture(item->ButtonFile);
        const TRect& b = item->BtnRect;
        if (!item->Caption.isEmpty()) {
            // The font is saved before the colour turns white and put back afterwards, so the
            // change ends with this caption.
            TNY_font font = Font;
            canvas.Font.Color = clWhite;
            // Room for the picture plus 10 pixels is kept free on the right: a button from 0 to
            // 120 with a 24 pixel picture gives text up to 86.
            gfx_draw_text_rect(canvas, {b.Left, b.Top, b.Right - pic.width() - 10, b.Bottom}, false,
                               false, 0, 0, false, true, 1, 1, item->Caption, 0, 0);
            canvas.Font = font;
        }
        if (pic.isNull()) continue;
        const bool png = ctl_is_png(item->ButtonFile);
        // PNG pictures bring their own transparency; for others the bottom left pixel names the
        // transparent colour. All items share MenuButtonLeft, and only the row comes from the
        // item's rectangle.
        if (png)
            canvas.Draw(MenuButtonLeft, b.Top, isEnabled() ? pic : ctl_greyed(pic));
        else
            canvas.DrawTransparent(MenuButtonLeft, b.Top, pic,
                                   gfx_pixel_to_rgb(pic.pixel(0, pic.height() - 1)));
    }
}
