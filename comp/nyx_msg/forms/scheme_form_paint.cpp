// Painting of the skinned frame: caption strip, border, icon, caption texts, caption buttons
// and the transparency slider, all into one off-screen picture per paint.
#include <QPainter>

#include "forms/common_form.h"
#include "forms/scheme_form.h"
#include "graphics/draw_helpers.h"
#include "graphics/picture_cache.h"

namespace {

// Turns the skin's pictures and colours into one QImage of the window frame, which paintEvent then
// copies to the widget. The TOnScheme setters load pictures, keep CurrentColor and CaptionHeight
// of the owning form in step and ask for a repaint. PaintFrame picks the strip, samples
// CurrentColor from it and draws strip, border, icon and texts in that order. paint_buttons and
// paint_slider come last because they rely on the CurrentColor of the same pass. A null QImage
// stands for "no picture" throughout, so the drawing steps test for it and skip or fall back.
QImage load_strip(const QString& file) {
    return file.isEmpty() ? QImage() : gfx_cached_picture(file);
}

// A null picture or a point past the right or bottom edge gives the fallback; a strip 2 pixels
// wide has no column 2, so sampling it at (2, 2) leaves the caller's colour as it was.
TColor pixel_at(const QImage& picture, int x, int y, TColor fallback) {
    if (picture.isNull() || x >= picture.width() || y >= picture.height()) return fallback;
    return gfx_pixel_to_rgb(picture.pixel(x, y));
}

// Part of a picture drawn over what the canvas shows, blended by the picture's alpha.
void draw_part(TNY_canvas& canvas, const TRect& dest, const QImage& picture, const TRect& source) {
    // Without a painter or a picture nothing is drawn. Source and destination of different sizes
    // would make drawImage scale; the callers here pass equal sizes.
    QPainter* p = canvas.painter();
    if (!p || picture.isNull()) return;
    p->drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), picture,
                 QRect(source.Left, source.Top, source.Width(), source.Height()));
}

}  // namespace

// Set the active strip before the caption background: SetCaptionBackFile cuts its picture to the
// CaptionHeight stored here, and a height of 0 leaves it with no background.
void TOnScheme::SetActiveCaptionFile(const QString& file) {
    active_file_ = file;
    ActiveCaption = load_strip(file);
    if (!ActiveCaption.isNull())
        Owner->CurrentColor = pixel_at(ActiveCaption, 2, 2, Owner->CurrentColor);
    // No picture means a caption height of 0, not the height of the strip before it.
    Owner->CaptionHeight = ActiveCaption.isNull() ? 0 : ActiveCaption.height();
    Owner->ResetButtonPosition(false);
    Owner->update();
}

void TOnScheme::SetInactiveCaptionFile(const QString& file) {
    inactive_file_ = file;
    InactiveCaption = load_strip(file);
    Owner->update();
}

void TOnScheme::SetCaptionBackFile(const QString& file) {
    // The same name again is a no-op, so the picture is not cut anew when only the caption height
    // has changed.
    if (file == back_file_) return;
    back_file_ = file;
    const QImage picture = load_strip(file);
    // The gap is trimmed from all four sides. With a gap of 3, a picture 100 wide and a caption
    // height of 30, the copy starts at (3, 3) and is 94 x 24. Sizes that would leave nothing after
    // the trim give a null picture.
    const int g = CaptionBackGap, h = Owner->CaptionHeight;
    CaptionBackGround = picture.isNull() || picture.width() <= 2 * g || h <= 2 * g
                            ? QImage()
                            : picture.copy(g, g, picture.width() - 2 * g, h - 2 * g);
    if (!CaptionBackGround.isNull())
        Owner->CurrentColor = pixel_at(CaptionBackGround, 1, 1, Owner->CurrentColor);
    Owner->update();
}

void TOnScheme::SetFormIconFile(const QString& file) {
    icon_file_ = file;
    const QImage icon = load_strip(file);
    // An icon 32 pixels high with a top gap of 4 gives 36; without an icon the gap alone remains.
    LastTop = (icon.isNull() ? 0 : icon.height()) + top_gap_;
    Owner->update();
}

void TOnScheme::SetUseTopButton(bool on) {
    use_top_button_ = on;
    Owner->ResetButtonPosition(true);
    Owner->update();
}

void TOnScheme::SetTopGap(int gap) {
    top_gap_ = gap;
    Owner->update();
}

// Returns a null picture without an owner or with an empty area. With measure_only it also returns
// null, but CurrentColor has been refreshed by then; CaptionHeight, icon_width_ and text_top_
// change only in a full paint.
QImage TOnSchemeForm::PaintFrame(bool measure_only) {
    if (!owner_ || owner_->width() <= 0 || owner_->height() <= 0) return {};
    const bool active = FormActive || owner_->isActiveWindow();
    const int fw = owner_->width(), fh = owner_->height();

    // The strip: the background picture, else the active or inactive strip; a fill colour
    // replaces it (a 30-pixel band when the skin has no strip).
    const bool use_back =
        Scheme.CaptionBackGround.width() >= 11 && Scheme.CaptionBackGround.height() >= 11;
    // An inactive window without an inactive strip of its own keeps the active one.
    QImage strip = use_back ? Scheme.CaptionBackGround
                            : (active || Scheme.InactiveCaption.isNull() ? Scheme.ActiveCaption
                                                                         : Scheme.InactiveCaption);
    // An inactive window with no inactive colour falls back to blend_color; if that is clNone too,
    // the strip picture stays.
    const TColor fill = active || inactive_color == clNone ? blend_color : inactive_color;
    if (fill != clNone && !use_back) {
        // The fill takes the size of the strip it replaces, so the caption height does not change
        // with the colour.
        strip = gfx_new_bitmap(std::max(1, strip.isNull() ? fw : strip.width()),
                               strip.isNull() ? 30 : strip.height(), fill);
    }
    // Sampled after the fill, so the colour follows what is really shown. This must stay above the
    // measure_only return, which exists for this result.
    if (!strip.isNull()) CurrentColor = pixel_at(strip, 2, 2, CurrentColor);
    const TColor title = LoginColor != clNone ? LoginColor : CurrentColor;
    if (measure_only) return {};

    QImage out = gfx_new_bitmap(fw, fh, color_);
    TNY_canvas canvas(&out);

    // Strip tiles from the left border to the right one.
    CaptionHeight = strip.isNull() ? 0 : strip.height();
    // The same inset is used on the right, so the strip spans x0 to fw - x0.
    const int x0 = LeftDistance > 0 ? LeftDistance + border_width_ : border_width_;
    const int y0 = border_width_ + (UseSizeableFrame && !no_form_size_ ? 1 : 0);
    if (!strip.isNull()) {
        // A narrow strip is repeated at its own width. With fw 500, x0 2 and a strip of 200, tiles
        // start at 2, 202 and 402, and the last is cut to 96. A strip at least as wide as the
        // frame is stretched to the inner width instead.
        if (strip.width() < fw) {
            for (int x = x0; x < fw - x0; x += strip.width()) {
                const int w = std::min(strip.width(), fw - x0 - x);
                draw_part(canvas, {x, y0, x + w, y0 + strip.height()}, strip,
                          {0, 0, w, strip.height()});
            }
        } else {
            canvas.StretchDraw({x0, y0, fw - x0, y0 + strip.height()}, strip);
        }
    }
    if (UseDrawLineCaption && !no_form_size_ && !strip.isNull()) {
        const TColor a = pixel_at(strip, 1, strip.height() - 1, clNone);
        // Equal colours in the last two rows mean the strip ends without a line of its own; then a
        // shade of that colour is drawn over its last row.
        if (a == pixel_at(strip, 1, strip.height() - 2, clNone))
            canvas.FillRect({DrawLineLeft + border_width_, y0 + CaptionHeight - 1,
                             fw - border_width_, y0 + CaptionHeight},
                            gfx_color_shade_strong(a, 16));
    }

    // Border.
    if (FormBorderStyle == fbsSingle && UseDrawBorder && border_width_ > 0) {
        const TColor pen = active ? title : gfx_color_lighten(title, 48);
        TRect r{0, 0, fw, fh};
        for (int i = 0; i < border_width_; ++i) gfx_frame_rect(canvas, r, pen, true);
    }

    // Icon and texts.
    const QImage icon = load_strip(Scheme.FormIconFile());
    icon_width_ = icon.isNull() ? 0 : icon.width();
    canvas.Font = Caption.Font;
    // "W" and "g" together cover a capital's height and a descender, so the line height does not
    // depend on the caption's letters.
    const int line = canvas.TextHeight(QStringLiteral("Wg"));
    const int box_h =
        Scheme.UseTopButton()
            ? (icon.isNull() ? SKIN_FORM_BtnHeight : icon.height()) + border_width_ + 4
            : line;
    const int icon_h = icon.isNull() ? 0 : icon.height();
    int icon_top = 0, text_top = 0;
    // Without an active strip, icon and text are centred in 26 pixels; with the top button they
    // hang from the top; otherwise they are centred on the active strip, even while another strip
    // is shown. A strip of 30, an icon of 16 and a text line of 14 give icon_top 7 and text_top 8,
    // so text_top_ becomes 7.
    if (Scheme.ActiveCaption.isNull()) {
        icon_top = (26 - icon_h) / 2;
        text_top = (26 - box_h) / 2;
    } else if (Scheme.UseTopButton()) {
        icon_top = text_top = Scheme.TopGap() + border_width_ + 4;
    } else {
        icon_top = (Scheme.ActiveCaption.height() - icon_h) / 2;
        text_top = (Scheme.ActiveCaption.height() - box_h) / 2;
    }
    text_top_ = std::min(icon_top, text_top);
    if (!icon.isNull()) canvas.Draw(Formiconleft, icon_top, icon);
    TColor text_colour = gfx_contrast_color(title, Caption.Font.Color);
    if (!active) text_colour = gfx_color_darken(text_colour, 64);
    const unsigned flags = tfSingleLine | tfVCenter | tfEndEllipsis | tfNoPrefix;
    if (!Caption.Text.isEmpty()) {
        canvas.Font.Color = text_colour;
        // With an icon 16 wide, Caption.Left 4 and Formiconleft 6 the text starts at 30. It ends
        // Caption.Left + 10 before the buttons, or before the frame's edge while buttons_left_ is
        // not positive. A window too narrow for that gets no caption.
        const int left = icon_width_ + Caption.Left + Formiconleft + 4;
        const int right = (buttons_left_ > 0 ? buttons_left_ : fw) - Caption.Left - 10;
        TRect r{left, text_top, right, text_top + box_h};
        if (r.Right > r.Left) canvas.DrawText(Caption.Text, r, flags);
    }
    if (!SecondCaption.Text.isEmpty()) {
        canvas.Font = SecondCaption.Font;
        canvas.Font.Color = text_colour;
        TRect r{SecondCaption.Left, text_top, fw - SecondCaption.Left, icon_top + box_h};
        canvas.DrawText(SecondCaption.Text, r, flags);
    }
    paint_buttons(canvas, active);
    canvas.flush();
    return out;
}

void TOnSchemeForm::paint_buttons(TNY_canvas& canvas, bool active) {
    if (!ShowCaption) return;
    const bool light = gfx_is_light_color(LoginColor != clNone ? LoginColor : CurrentColor);
    const QString file = light ? (active ? strip_active_ : strip_inactive_)
                               : (active ? strip_dark_active_ : strip_dark_inactive_);
    // A variant without a file of its own falls back to the scheme's common button strip.
    const QImage strip = load_strip(file.isEmpty() ? Scheme.CaptionButtonsFile : file);
    const int frame_w =
        strip.isNull() ? 0 : caption_strip_frame_width(strip.width(), BtnMenuFrameSize);
    // A strip that is a single frame has no state pictures, so frame_left gives 0 for any state.
    const bool one_frame = strip.isNull() || frame_w == strip.width();
    // State frames: 0 normal, 1 hover, 2 pressed, 3 inactive.
    const auto frame_left = [&](int state) { return one_frame ? 0 : state * frame_w; };
    for (int i = 0; i < buttons_count_; ++i) {
        const TOnSkinBtnRect& b = buttons_[i];
        if (b.kind < 0) continue;
        // The slider is handled before the test for a missing strip because it does not use that
        // picture.
        if (b.kind == 0) {
            if (show_alpha_) paint_slider(canvas, b);
            continue;
        }
        if (strip.isNull()) {
            // Without a strip the close button still shows what it does.
            if (b.kind == 1) gfx_draw_close_glyph(canvas, b.R);
            continue;
        }
        // Later tests win: hover replaces the normal or inactive state, and pressed replaces
        // hover. An inactive window therefore still shows hover and press.
        int state = active ? 0 : 3;
        if (b.kind == move_kind_ && !b.pushed) state = 1;
        if (b.kind == down_kind_ || b.pushed) state = 2;
        int slot = 0, width = SKIN_FORM_BtnWidth;
        // A frame starts with a cell BtnMenuWidth wide, used by kind 6, followed by slots of
        // SKIN_FORM_BtnWidth. With a frame of 200, a menu cell of 30 and buttons of 25, slot 3 in
        // the hover state starts at 200 + 30 + 75 = 305.
        int left = frame_left(state) + BtnMenuWidth;
        switch (b.kind) {
            case 1:
                slot = 0;
                break;
            case 2:
                // Slot 3 is shared: kind 2 shows it while maximised and kind 3 while minimised.
                slot = owner_ && owner_->isMaximized() ? 3 : 2;
                break;
            case 3:
                slot = owner_ && owner_->isMinimized() ? 3 : 1;
                break;
            case 4:
                slot = 4;
                break;
            case 5:
                slot = b.checked ? 6 : 5;
                break;
            case 6:
                left = frame_left(state);
                width = BtnMenuWidth;
                break;
        }
        if (b.kind != 6) left += slot * SKIN_FORM_BtnWidth;
        draw_part(canvas, {b.R.Left, b.R.Top, b.R.Left + width, b.R.Top + SKIN_FORM_BtnHeight},
                  strip, {left, 0, left + width, SKIN_FORM_BtnHeight});
    }
}

void TOnSchemeForm::paint_slider(TNY_canvas& canvas, const TOnSkinBtnRect& b) {
    const int t = b.R.Top - 2;
    SlidebarColor = gfx_color_lighten(CurrentColor, 54);
    const int mid = t + slide_height_ / 2 - 1;
    canvas.FillRect({b.R.Left, mid, b.R.Right, mid + 1}, gfx_color_darken(SlidebarColor, 32));
    canvas.FillRect({b.R.Left, mid + 1, b.R.Right, mid + 2}, SlidebarColor);
    // An empty range counts as 1, which keeps the divisions below defined.
    const int span = slide_max_ - slide_min_ == 0 ? 1 : slide_max_ - slide_min_;
    const int offset = std::abs(slide_position_ - slide_min_);
    const QImage knob = load_strip(slide_file_);
    if (!knob.isNull()) {
        // The knob's travel is the slider width less the knob, so it stays inside at both ends.
        // Width 100, knob 10, range 0 to 200 and position 100 give an offset of 45.
        const int x = b.R.Left + gfx_nearest(double(slide_width_ - knob.width()) / span * offset);
        canvas.Draw(x, t + (slide_height_ - knob.height()) / 2, knob);
        return;
    }
    // The drawn knob is 10 pixels wide around x, hence the 5 pixels kept free at both ends. Width
    // 110, range 0 to 100 and position 50 put its centre at 55.
    const int x = b.R.Left + 5 + gfx_nearest(double(slide_width_ - 10) / span * offset);
    TRect r{x - 1 - 4, mid - 4, x + 1 + 4, mid + 2 + 4};
    canvas.Pen.Color = SlidebarPenColor;
    canvas.Brush.Style = bsClear;
    canvas.RoundRect(r, 2, 2);
    // Filled one pixel inside the outline, so the outline drawn before stays visible.
    gfx_gradient_fill(canvas, gfx_inset_rect(r, 1), gfx_color_lighten(SlidebarColor, 64), false,
                      gtDown, gfx_color_lighten(SlidebarColor, 80));
}

void TOnSchemeForm::paintEvent(QPaintEvent*) {
    const QImage picture = PaintFrame(false);
    // Nothing is painted when there is no frame to show.
    if (picture.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture);
}
