// Painting of the graphic button: pictures and state frames, the box, the caption and picture
// layout, picture effects, the hover frame, the count badge and the lines.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <exception>

#include "controls/canvas_try_lock.h"
#include "controls/control_pictures.h"
#include "controls/graphic_button.h"
#include "graphics/bitmap_effects.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"

namespace {

// Gives a one-colour picture with the size of the given one. paintEvent passes two of them to
// gfx_blend_bitmaps beside p, so that the three pictures agree in width and height.
QImage filled(const QImage& like, TColor colour) {
    return gfx_new_bitmap(like.width(), like.height(), colour);
}

// One sample stands for the ground under a text when a contrasting colour is chosen. A null
// picture counts as white, so no pixel is read from it; a 36 by 36 picture is sampled at (18, 18).
TColor centre_pixel(const QImage& img) {
    return img.isNull() ? clWhite : gfx_pixel_to_rgb(img.pixel(img.width() / 2, img.height() / 2));
}

}  // namespace

// Leaves in p the whole picture or strip and in f the part that layout measures under ieOver. The
// file comes first and the image list is asked when the file gives no picture. Without ieOver or
// self_profile_use f stays null, and with no source both do, so callers test for null before
// reading pixels.
void TOnGraphicButton::pictures(QImage& p, QImage& f) {
    p = f = QImage();
    shown_frame_ = -1;
    pressed_frame_ = false;
    const QImage pic = gfx_cached_picture(bitmap_file_);
    if (!pic.isNull() && self_profile_use) {
        // The circle runs from 1 to 35 inside the 36 pixel square, so the outline, 2 pixels wide
        // and centred on the path, just fits from 0 to 2 at the left edge and is not cut.
        p = gfx_new_bitmap(36, 36, clNone);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addEllipse(QRectF(1, 1, 34, 34));
        painter.setClipPath(path);
        painter.drawImage(QRect(0, 0, 36, 36), pic);
        // The clip has to go before the outline is drawn: with it on, the outer half of the pen
        // would be lost.
        painter.setClipping(false);
        painter.setPen(QPen(QColor::fromRgba(self_color), 2));
        painter.drawPath(path);
        painter.end();
        // A slice of the round picture from its left edge, at least one pixel wide; with the
        // default frame size of 20 it is 20 by 36. The ieOver step below replaces it.
        f = p.copy(0, 0, std::max(1, frame_size_), 36);
    } else if (!pic.isNull()) {
        // The look of the picture: as it is, over the back colour, or greyed and flattened;
        // made again only when the picture or the look changes.
        int mode = 0;  // 0 as it is, 1 over the back colour, 2 + (1 greyed | 2 flattened)
        // Other formats keep mode 0. For a PNG the two flags add up: a disabled button without
        // OnlyUsePng and without a dark back colour in use gets 2 + 1 + 2 = 5, greyed and
        // flattened.
        if (ctl_is_png(bitmap_file_)) {
            if (UseBackColor && !gfx_is_light_color(BackColor))
                mode = 1;
            else
                mode = 2 + ((frame_count_ > 3 || !isEnabled()) ? 1 : 0) + (OnlyUsePng ? 0 : 2);
        }
        // Neither mode changes a pixel, so p shares the cached picture and no second copy is kept.
        if (mode == 0 || mode == 2) {
            p = pic;
        } else {
            // One finished look is kept, keyed by the source's cacheKey, the mode and the back
            // colour. Handing out the same image again also keeps p.cacheKey() steady, which the
            // cache of the brightened picture in paintEvent relies on.
            if (picture_source_ != pic.cacheKey() || picture_mode_ != mode ||
                picture_back_ != BackColor || picture_image_.isNull()) {
                if (mode == 1) {
                    picture_image_ = ctl_over_colour(pic, BackColor);
                } else {
                    // Greying comes before flattening, so the clBtnFace ground laid underneath
                    // keeps its own colour.
                    picture_image_ = (mode - 2) & 1 ? ctl_greyed(pic) : pic;
                    if ((mode - 2) & 2) picture_image_ = ctl_over_colour(picture_image_, clBtnFace);
                }
                picture_source_ = pic.cacheKey();
                picture_mode_ = mode;
                picture_back_ = BackColor;
            }
            p = picture_image_;
        }
    } else if (ImageList && ImageIndex >= 0 && ImageIndex < int(ImageList->Images.size())) {
        p = ImageList->Images[size_t(ImageIndex)];
    }
    if (Effect == ieOver && !p.isNull() && frame_size_ > 0) {
        const int frames = p.width() / frame_size_;
        // A strip of more than four frames holds a second half for the down state. With 160 pixels
        // and frames of 20 there are 8 frames and the offset is 4, so a down button with index 2
        // shows frame 6, cut from x = 120.
        const int offset = frames > 4 && down_ ? (frames / 2) : 0;
        int index = 0;
        if (!isEnabled()) {
            index = 3;
        } else if (down_ && (!Image_click_popup || popup_mouse_)) {
            // With Image_click_popup the pressed frame also needs popup_mouse_. pressed_frame_
            // records that the strip has a pressed look of its own, and paintEvent then leaves out
            // the dotted frame.
            index = 2;
            if (frames >= 3) pressed_frame_ = true;
        } else if (((mouse_ && !Image_click_popup) || (Image_click_popup && popup_mouse_)) &&
                   !down_) {
            index = 1;
        }
        shown_frame_ = index + offset;
        f = p.copy(shown_frame_ * frame_size_, 0, frame_size_, p.height());
    }
}

// Strokes the outline, fills the inside and shrinks r to the area left for picture and caption. It
// runs only when the key in paintEvent differs or no box picture exists, so a property newly read
// here must also join TBoxKey, or a change of it would keep showing the old box.
void TOnGraphicButton::paint_box(TNY_canvas& canvas, TRect& r) {
    // obs_rect_round_no_right is handled as a round style, while obs_rect_round_no_left_right is
    // in neither group and reaches the last branch, where it gets a plain gradient.
    const bool round = BoxStyle == obs_roundrect || BoxStyle == obs_roundrect_no_right ||
                       BoxStyle == obs_roundrect_no_bottom || BoxStyle == obs_rect_round_no_right;
    const bool square = BoxStyle == obs_rectangle || BoxStyle == obs_rectangle_no_right ||
                        BoxStyle == obs_rectangle_no_left_right ||
                        BoxStyle == obs_rectangle_no_bottom ||
                        BoxStyle == obs_rectangle_no_top_bottom;
    if (graphic_button_outline(BoxStyle, r.Width(), r.Height(), down_, points_) &&
        BoxStyle != obs_none) {
        canvas.Pen = {LineColor, psSolid, LineWidth};
        // The clear brush leaves the polygon unfilled; the fill follows below with its own,
        // smaller rectangle.
        canvas.Brush = {BackColor, bsClear};
        canvas.Polygon(std::vector<QPoint>(points_, points_ + 8));
    }
    if (!isEnabled() && DisableColor != clNone && BoxStyle != obs_none && Button == beAllways)
        return;
    if (round) {
        // The changes to r also move the content. For a client of 100 by 30 a down
        // obs_roundrect_no_bottom ends with {1, 2, 98, 31}, an up one with {1, 1, 100, 30}.
        ++r.Left;
        ++r.Top;
        if (down_) {
            if (BoxStyle == obs_roundrect_no_right || BoxStyle == obs_rect_round_no_right)
                r.Right += 2;
            if (BoxStyle == obs_roundrect_no_bottom) {
                ++r.Top;
                r.Right -= 2;
                ++r.Bottom;
            }
            canvas.Brush = {BackColor, bsSolid};
            canvas.Pen = {BackColor, psSolid, 1};
            canvas.RoundRect(r, 2, 2);
        } else {
            // The fill stops short of the right and bottom outline, as a region of the
            // rectangle would.
            gfx_gradient_round_rect(canvas, r.Left, r.Top, GradientType, EndColor, StartColor, 2,
                                    r.Right - 1, r.Bottom - 1);
        }
    } else if (square) {
        // Where a side has no outline the fill runs up to or past it. For 100 by 30 and not down,
        // obs_rectangle fills {1, 1, 99, 29}, while obs_rectangle_no_left_right fills {-1, 1, 99,
        // 29}.
        r.Left += BoxStyle == obs_rectangle_no_left_right ? -1 : 1;
        if (BoxStyle == obs_rectangle || BoxStyle == obs_rectangle_no_bottom ||
            BoxStyle == obs_rectangle_no_top_bottom)
            --r.Right;
        ++r.Top;
        --r.Bottom;
        const bool open_right =
            BoxStyle == obs_rectangle_no_right || BoxStyle == obs_rectangle_no_left_right;
        if (down_) {
            if (BoxStyle == obs_rectangle_no_bottom || BoxStyle == obs_rectangle_no_top_bottom)
                ++r.Bottom;
            if (open_right) ++r.Right;
            canvas.FillRect(r, BackColor);
        } else {
            if (open_right) --r.Right;
            gfx_gradient_fill(canvas, r, StartColor, false, GradientType, EndColor);
        }
    } else {
        // Styles left over here, obs_none among them, get a flat fill while down. When up they
        // stay unpainted and what lies beneath shows through, except for the one style with a
        // gradient.
        if (BoxStyle == obs_none && dec_top_bottom) {
            ++r.Top;
            --r.Bottom;
        }
        if (down_)
            canvas.FillRect(r, BackColor);
        else if (BoxStyle == obs_rect_round_no_left_right)
            gfx_gradient_fill(canvas, r, StartColor, false, GradientType, EndColor);
    }
}

// Paints from the bottom up: the parent's background, box, picture, initials and state picture,
// hover frame, caption, badge, WorkCaption and lines. The order matters for data too: paint_box
// settles r, r and the picture size settle t, and image_rect_ then places the state picture, the
// hover frame and the badges.
void TOnGraphicButton::paintEvent(QPaintEvent*) {
    if (!isVisible()) return;
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TOnCanvasTryLock lock(canvas, trylock);
    // Cleared before anything can throw, so a paint that draws no badge or stops halfway reports
    // an empty one.
    badge_rect_ = {};
    badge_text_.clear();
    try {
        QImage hot = gfx_cached_picture(hot_file_);
        if (!hot.isNull() && ctl_is_png(hot_file_) && !isEnabled()) hot = ctl_greyed(hot);
        TRect r{0, 0, width(), height()};
        canvas.Font = Font;
        // Copies the piece of the parent's background that lies under the button.
        // DrawWindowBackground without DrawChildren keeps the parent from painting its children,
        // this button included, and the test against this prevents a button from rendering itself
        // inside its own paint.
        if (ParentImageControl && ParentImageControl != this) {
            QImage under(size(), QImage::Format_ARGB32_Premultiplied);
            under.fill(Qt::transparent);
            ParentImageControl->render(
                &under, QPoint(),
                QRegion(QRect(ParentImageControl->mapFromGlobal(mapToGlobal(QPoint())), size())),
                QWidget::DrawWindowBackground);
            canvas.Draw(0, 0, under);
        }
        QImage p, f;
        pictures(p, f);
        // Layout measures l: under ieOver that is a single frame, since the width of the whole
        // strip would push the caption away.
        const QImage& l = Effect == ieOver ? f : p;
        const bool enabled = isEnabled();
        if (!UseNoBoxRect && !use_select_line_) {
            // An enabled button has its box permanently, on hover with beMouseon, or while down. A
            // disabled one is filled only when DisableColor is clNone; otherwise outline_only lets
            // paint_box stroke the outline and return with r unchanged.
            const bool box = enabled
                                 ? (Button == beAllways || (Button == beMouseon && mouse_) || down_)
                                 : DisableColor == clNone;
            const bool outline_only =
                !enabled && DisableColor != clNone && BoxStyle != obs_none && Button == beAllways;
            if (box || outline_only) {
                const TBoxKey key{width(),        height(),    int(BoxStyle), int(GradientType),
                                  LineWidth,      int(Button), down_,         enabled,
                                  dec_top_bottom, LineColor,   BackColor,     StartColor,
                                  EndColor,       DisableColor};
                // The shrunken rectangle is stored with the picture, because paint_box does not
                // run on a hit and the layout below still needs its r. Width and height are in the
                // key, so a resize makes the box again.
                if (!(key == box_key_) || box_image_.isNull()) {
                    box_key_ = key;
                    box_image_ = gfx_new_bitmap(width(), height(), clNone);
                    box_rect_ = r;
                    TNY_canvas box(&box_image_);
                    paint_box(box, box_rect_);
                }
                canvas.Draw(0, 0, box_image_);
                r = box_rect_;
            }
        }
        const bool caption = !caption_.isEmpty();
        const bool shown = caption && UseCaption;
        TRect t = r;
        if (caption) {
            switch (ImageLayout) {
                case ilTop:
                case ilTopCenter:
                    // With r {1, 1, 99, 69}, a picture 32 high and no gap, t becomes {3, 41, 97,
                    // 73}. Its bottom lies below r on purpose of the sum: the same ImageGap and 4
                    // pixels are added there.
                    t = {r.Left + 2, l.height() + r.Top + ImageGap + 8, r.Right - 2,
                         ImageGap + r.Bottom + 4};
                    break;
                case ilBottom:
                    t = {r.Left + 2, 2, r.Right - 2, r.Bottom - l.height() - 2};
                    break;
                case ilLeft:
                    // A picture 24 wide with r.Left 1 and no gap starts the text at 27. With
                    // use_bitmap_margin and the default text margin it starts at 37, and the right
                    // edge moves by the same 10 pixels.
                    t = use_bitmap_margin
                            ? TRect{l.width() + r.Left + ImageGap + left_add_txt_margin + 2, 2,
                                    r.Right + left_add_txt_margin - 2, r.Bottom - 2}
                            : TRect{l.width() + r.Left + ImageGap + 2, 2, r.Right - 2,
                                    r.Bottom - 2};
                    break;
                case ilRight:
                    t = {2, 2, r.Right - l.width() - 2, r.Bottom - 2};
                    break;
            }
            if ((hot_count_int_use || hot_count_small_use) && hot_count_int > 0 && !UseCaption)
                t.Right -= hot_width_ + 2;
            // The caption lies over the picture here, so it gets an area of the full box size
            // whatever the layout chose.
            if (OverlapCaption) t = {0, 0, r.Width(), r.Height()};
        }
        int e = t.Right;
        const int h = height(), w = width();
        if (!p.isNull()) {
            int left = 0, top = 0;
            switch (ImageLayout) {
                case ilTop:
                    left = ImageGap;
                    // Centres picture and caption as one block, as t.Bottom - t.Top is the
                    // caption's height. With h = 70, a picture 32 high and t from 41 to 73 the top
                    // is (70 + 41 - 32 - 73) / 2 = 3.
                    top = shown ? (h + t.Top - l.height() - t.Bottom) / 2 : (h - l.height()) / 2;
                    break;
                case ilTopCenter:
                    top = shown ? std::max(0, (h - l.height() - t.Height()) / 2)
                                : (h - l.height()) / 2;
                    left = (w - l.width()) / 2 + ImageGap;
                    break;
                case ilBottom:
                    left = (e - l.width()) / 2;
                    top = shown ? h - l.height() - 2 : (h - l.height()) / 2;
                    break;
                case ilLeft:
                    left = use_bitmap_margin ? left_add_img_margin : 0;
                    top = (h - l.height()) / 2;
                    break;
                case ilRight:
                    // Without OverlapCaption, t already ends l.width() + 2 before r.Right, so e +
                    // 2 puts the picture flush with r.Right: for r.Right 99 and a width of 16, e
                    // is 81 and the picture spans 83 to 99. Image_click_popup keeps 4 pixels free
                    // there.
                    left = shown && Image_click_popup ? r.Right - l.width() - 4
                           : shown                    ? e + 2
                                                      : e - l.width() - 2;
                    top = (h - l.height()) / 2;
                    break;
            }
            image_rect_ = {left, top, left + l.width(), top + l.height()};
            e = image_rect_.Right;
            // Pressing moves the picture by one pixel after it is placed. paint_caption shifts its
            // text likewise, and whatever is placed from image_rect_ later in the paint follows.
            if (press_ && enabled && use_press) {
                ++image_rect_.Left, ++image_rect_.Top, ++image_rect_.Right, ++image_rect_.Bottom;
            }
        }
        auto draw = [&](const QImage& img) {
            // Needed before the bottom left pixel is read below, since a null picture has no row
            // to read. That pixel gives the transparent colour, except for a PNG with OnlyUsePng,
            // which is drawn as it is.
            if (img.isNull()) return;
            if (OnlyUsePng && ctl_is_png(bitmap_file_))
                canvas.Draw(image_rect_.Left, image_rect_.Top, img);
            else
                canvas.DrawTransparent(image_rect_.Left, image_rect_.Top, img,
                                       gfx_pixel_to_rgb(img.pixel(0, img.height() - 1)));
        };
        // A button with a WorkCaption takes the hover look without the pointer.
        const bool hover = mouse_ || !WorkCaption.isEmpty();
        // While the hover animation is on, the still picture and the dotted frame are both left
        // out and the strip frame further down takes their place.
        if (!p.isNull() && !hotplay_) {
            if (hover && enabled) {
                if (Effect == ieBlend) {
                    QImage dest = filled(p, BackColor);
                    gfx_blend_bitmaps(p, dest, filled(p, BlendColor));
                    draw(dest);
                } else {
                    draw(Effect == ieOver ? f : p);
                }
            } else if (enabled || AllwaysBitmapPaint) {
                // Under ieBright the lighter picture is the resting look; hovering or being down
                // shows the picture unchanged.
                if (Effect == ieBright && !down_) {
                    // Brightening runs again only for another picture, back colour or Value. The
                    // cacheKey comparison works because pictures() returns the same shared image
                    // while nothing about it changes.
                    if (bright_image_.isNull() || bright_source_ != p.cacheKey() ||
                        bright_back_ != BackColor || bright_value_ != Value) {
                        // The picture's own pixels are brightened, then laid on the back
                        // colour: a transparent ground stays the button's ground instead of a
                        // lighter tile on the panel.
                        QImage lit;
                        gfx_bitmap_brighten(lit, p, Value);
                        bright_image_ = ctl_over_colour(lit, BackColor);
                        bright_source_ = p.cacheKey();
                        bright_back_ = BackColor;
                        bright_value_ = Value;
                    }
                    draw(bright_image_);
                } else {
                    draw(Effect == ieOver ? f : p);
                }
            } else if (Effect == ieOver) {
                // The strip brings its own disabled frame, index 3 in pictures(), so no blend is
                // applied.
                draw(f);
            } else {
                QImage dest = filled(p, BackColor);
                gfx_blend_bitmaps(p, dest,
                                  filled(p, DisableColor == clNone ? BackColor : DisableColor));
                draw(dest);
            }
            // The dotted frame marks an enabled down button whose picture has no pressed frame of
            // its own.
            if (!pressed_frame_ && down_ && enabled && !Image_click_popup) {
                canvas.Pen = {gfx_color_darken(BackColor, 64), psSolid, 1};
                gfx_dotted_frame(canvas, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
            }
        }
        if (InitialName && !f.isNull()) {
            // Without a colour of its own the text is contrasted with the centre pixel of f. These
            // initials replace the caption: paint_caption is skipped below when InitialName is
            // set.
            const TColor colour = InitialFontColor != clNone
                                      ? InitialFontColor
                                      : gfx_contrast_color(centre_pixel(f), Font.Color);
            eml_draw_initial_name(canvas, image_rect_, caption_, colour, Font.Size, false, false);
        }
        if (self_profile_use && !StateFile.isEmpty()) {
            const QImage state = gfx_cached_picture(StateFile);
            if (!state.isNull())
                canvas.Draw(image_rect_.Right - state.width(), image_rect_.Bottom - state.height(),
                            state);
        }
        if (hotplay_ && !hot.isNull() && hot_frame_ > 0 && frame_size_ > 0) {
            // Zero means that no position was given, so the frame follows the picture; for the
            // side layouts it is centred vertically instead.
            const int x = hot_left != 0 ? hot_left : image_rect_.Left;
            const int y =
                hot_top != 0 ? hot_top
                : (ImageLayout == ilTop || ImageLayout == ilTopCenter || ImageLayout == ilBottom)
                    ? image_rect_.Top
                    : (h - hot.height()) / 2;
            canvas.Draw(x, y,
                        hot.copy((hot_frame_ - 1) * frame_size_, 0, frame_size_, hot.height()));
        }
        // Top of the caption's badge, kept at least 2 pixels down: an inner height of 28 and a
        // strip 16 high give 6.
        const int v = std::max(2, (r.Height() - hot_height_) / 2);
        if (caption && !InitialName) paint_caption(canvas, t, p, f, v, hot);
        // Count badge.
        if ((hot_count_int_use || hot_count_small_use) && hot_count && !hot.isNull()) {
            QString text;
            // A count below 1 shows a badge only for the small style. The text decides here
            // whether there is a badge at all, and may be emptied again further down.
            if (hot_count_int < 1) {
                if (hot_count_small_use) text = QStringLiteral("N");
            } else {
                text =
                    use_hot_count_new_char ? QStringLiteral("N") : QString::number(hot_count_int);
            }
            if (!text.isEmpty()) {
                TRect b{30, 6, 48, 24};
                // The small mark sits right of the first caption line, taken as centred: with t 96
                // wide and a first line of 40, x is 48 + 20 + 4 = 72. A positive
                // use_hot_image_left or use_hot_image_top replaces its coordinate.
                if (no_fix_text_left) {
                    const int first = canvas.TextWidth(caption_.section(u'\n', 0, 0));
                    int x = t.Width() / 2 + first / 2 + 4, y = 8;
                    if (use_hot_image_left > 0) x = use_hot_image_left;
                    if (use_hot_image_top > 0) y = use_hot_image_top;
                    b = {x, y, x + 5, y + 5};
                }
                // Emptied only after the test above, so the badge is still drawn, without a
                // number. BadgeRect() is then set while BadgeText() is empty.
                if (!hot_count_use) text.clear();
                const TNY_badge_button button{width(), 0};
                eml_draw_count_badge(&button, canvas, b, image_rect_.Left, hot, hot_count_new,
                                     hot_count_front, hot_count_top, UseCaption, !OnlyUsePng);
                badge_rect_ = b;
                badge_text_ = text;
                if (!hot_count_small_use && !text.isEmpty()) {
                    TRect tr{b.Left, std::max(0, b.Top - 1), b.Right, std::max(0, b.Bottom - 1)};
                    canvas.Font.Color = hotFontColor;
                    canvas.Font.Style = hotFontStyle;
                    canvas.DrawText(text, tr, tfCenter | tfVCenter | tfSingleLine | tfNoPrefix);
                    canvas.Font = Font;
                }
            }
        }
        if (!WorkCaption.isEmpty()) {
            canvas.Font = Font;
            if (DisableColor != clNone) canvas.Font.Color = DisableColor;
            gfx_draw_text_rect(canvas, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, false,
                               false, 0, 0, false, true, 1, 0, WorkCaption, 0, 0);
            canvas.Font = Font;
        }
        // Covers the middle half of the height: with r {1, 1, 99, 29} the line runs from y = 7 to
        // 22. A down button with a box goes without it.
        if (UseRightLine && !use_select_line_ && (UseNoBoxRect || !down_)) {
            canvas.Pen = {clBtnShadow, psSolid, 1};
            canvas.MoveTo(r.Right - 1, r.Height() / 4);
            canvas.LineTo(r.Right - 1, r.Bottom - r.Height() / 4);
        }
        // The box is skipped in this mode, so r is still the whole client; of the four rows
        // filled, the lower two fall outside the widget and two remain visible.
        if (use_select_line_ && down_)
            canvas.FillRect({r.Left, r.Bottom - 2, r.Right, r.Bottom + 2}, SelectLineColor);
    } catch (const std::exception&) {
        // A failed paint leaves the control as it was.
    }
}

// Draws either the caption as the number on a badge (classic) or an ordinary caption. t is a copy,
// so shifting and narrowing it here does not disturb the badge that paintEvent places from its own
// t afterwards.
void TOnGraphicButton::paint_caption(TNY_canvas& canvas, TRect t, const QImage& p, const QImage& f,
                                     int v, const QImage& hot) {
    const bool classic = hot_count && !hot.isNull() && !hot_count_int_use && !hot_count_small_use;
    TRect badge;
    if (classic) {
        // Wide enough for the text and never narrower than the strip frame. The badge reaches a
        // third of p's width to the left of t: for t.Left 27 and a picture of 24 it starts at 19.
        const int bw = std::max(canvas.TextWidth(caption_), hot_width_);
        badge = {t.Left - p.width() / 3, v, t.Left - p.width() / 3 + bw, v + hot_height_};
        const TNY_badge_button button{width(), 0};
        eml_draw_count_badge(&button, canvas, badge, image_rect_.Left, hot, hot_count_new, false,
                             false, UseCaption, !OnlyUsePng);
    }
    // Comes after the badge is drawn, so a press moves an ordinary caption while the classic badge
    // and its number stay in place.
    if (press_ && use_press) {
        ++t.Left, ++t.Top, ++t.Right, ++t.Bottom;
    }
    canvas.Font = Font;
    if (!isEnabled() && DisableColor != clNone) canvas.Font.Color = DisableColor;
    // Placed after the badge, which therefore appears even when the caption itself is switched
    // off.
    if (!UseCaption) return;
    if (classic) {
        canvas.Font.Color = hotFontColor;
        canvas.Font.Style = hotFontStyle;
        TRect r{badge.Left + (caption_.size() == 1 ? 2 : 0), std::max(0, badge.Top - 1),
                badge.Right, std::max(0, badge.Bottom - 1)};
        canvas.DrawText(caption_, r, tfCenter | tfVCenter | tfSingleLine);
        canvas.Font = Font;
        return;
    }
    // The colour the text is expected to stand on: the middle of the picture frame when it
    // overlaps, otherwise the back colour in use or the start of the gradient.
    const TColor back = OverlapCaption ? centre_pixel(f) : (UseBackColor ? BackColor : StartColor);
    TColor colour = Font.Color;
    if (OverlapCaption || UseBackTextColor) colour = gfx_contrast_color(back, Font.Color);
    if (down_) colour = UseBackTextColor ? gfx_contrast_color(back, DownFontColor) : DownFontColor;
    // A disabled button with a DisableColor keeps the colour set above; the contrast and down
    // colours apply to the others.
    if (isEnabled() || DisableColor == clNone) canvas.Font.Color = colour;
    const bool badge_in_use =
        (hot_count_int_use && hot_count_int > 0) || (hot_count_small_use && hot_count_int < 1);
    // Keeps the text clear of the badge. A count of 12 that measures less than a strip 18 wide
    // takes 18 + 10 = 28 pixels off the right side.
    if (badge_in_use &&
        (ImageLayout == ilBottom || ImageLayout == ilLeft || ImageLayout == ilRight) &&
        !no_fix_text_left)
        t.Right -= std::max(canvas.TextWidth(QString::number(hot_count_int)), hot_width_) + 10;
    const int align = Alignment == taRightJustify ? 1 : (Alignment == taLeftJustify ? 0 : 2);
    const int valign = MultiEllipsis && !no_button_style ? 0 : 1;
    // A one-line caption that fits is laid out once, as a single line.
    const bool wrap = !EndEllipsis && (caption_.contains(u'\n') || MultiEllipsis ||
                                       canvas.TextWidth(caption_) > t.Width());
    gfx_draw_text_rect(canvas, t, false, no_button_style, 0, 0, MultiEllipsis || EndEllipsis, wrap,
                       valign, align, caption_, 0, 0);
    canvas.Font = Font;
}
