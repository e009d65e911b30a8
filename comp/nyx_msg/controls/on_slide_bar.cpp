/*
 * Turns mouse dragging into a value between two limits and draws a thumb at the matching place.
 * Mouse events change the bits in state_, and move_to converts a pointer position to a value while
 * dsFocused is set. SetPosition is the one path by which the value changes, so dragging and calls
 * from code share the same clamping, snapping and notification. Painting goes the other way, from
 * value to pixels, through offset.
 */
#include "controls/on_slide_bar.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <cmath>

#include "controls/glyph_pictures.h"
#include "graphics/draw_helpers.h"

TOnSlideBar::TOnSlideBar(QWidget* parent) : QWidget(parent) {
    resize(100, 50);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt sends move events only while a button is held, and the hot state could
    // not follow a hovering pointer.
    setMouseTracking(true);
    if (!isEnabled()) state_ |= dsDisabled;
}

void TOnSlideBar::SetKind(TOnSlideBarKind v) {
    if (v == kind_) return;
    kind_ = v;
    resize(height(), width());
    update();
}

void TOnSlideBar::SetMin(double v) {
    if (v == min_) return;
    min_ = v > max_ ? max_ : v;
    update();
}

void TOnSlideBar::SetMax(double v) {
    if (v == max_) return;
    max_ = v < min_ ? min_ : v;
    update();
}

void TOnSlideBar::SetPosition(double v) {
    if (v < min_)
        v = min_;
    else if (!(v <= max_))
        v = max_;
    if (v == position_) return;
    // nearbyint takes halves to the even multiple.
    position_ = Step <= 0 ? v : std::nearbyint(v / Step) * Step;
    // The value is stored before the callback, so a handler reads the new one. The associate is
    // updated afterwards and shows whatever position the handler left; the QPointer is null once
    // that widget is destroyed.
    if (OnChange) OnChange(this);
    if (Associate) Associate->setProperty("text", QString::number(position_));
    update();
}

void TOnSlideBar::SetPosImgFile(const QString& file) {
    pos_img_file_ = file;
    update();
}

void TOnSlideBar::SetTransparent(bool v) {
    transparent_ = v;
    setAttribute(Qt::WA_OpaquePaintEvent, !v);
    update();
}

void TOnSlideBar::SetColors(TColor line, TColor hot_line, TColor begin, TColor end) {
    LineColor = line;
    HotLineColor = hot_line;
    BeginColor = begin;
    EndColor = end;
    update();
}

// Callers pass the bar's length less the thumb's, so the thumb stays inside at both ends. For 0 to
// 100 at position 25, a span of 100 gives 25.
int TOnSlideBar::offset(double span) const {
    // With an empty range the thumb stays at its start.
    if (max_ <= min_) return 0;
    return static_cast<int>(std::nearbyint(span / (max_ - min_) * std::fabs(position_ - min_)));
}

// The area is larger than the drawn box, by 4 pixels along the bar and 6 across on either side,
// which makes the thumb easier to hit. Vertical bars count from the bottom.
TRect TOnSlideBar::ThumbRect() const {
    if (kind_ == sbnyHorizontal) {
        const int x = offset(width() - 14) + 2, y = height() / 2 - 5;
        return TRect{x - 4, y - 6, x + 10 + 4, y + 10 + 6};
    }
    const int x = width() / 2 - 5, y = height() - offset(height() - 14) - 12;
    return TRect{x - 6, y - 4, x + 10 + 6, y + 10 + 4};
}

// Move events arrive constantly, so an unchanged state must not cause a repaint.
void TOnSlideBar::set_state(int state) {
    if (state == state_) return;
    state_ = state;
    update();
}

// Does nothing unless a drag is on and the range is not empty. On a bar 200 long with limits 0 and
// 100, a pointer at 50 gives 25 horizontally and 75 vertically, where values grow upwards. Points
// outside the bar are clamped by SetPosition.
void TOnSlideBar::move_to(const QPoint& p) {
    if (!(state_ & dsFocused) || !(min_ < max_)) return;
    const double range = max_ - min_;
    if (kind_ == sbnyHorizontal) {
        const double w = width() > 0 ? width() : 0.000001;
        SetPosition(min_ + p.x() / w * range);
    } else {
        const double h = height() > 0 ? height() : 0.000001;
        SetPosition(min_ + (h - p.y()) / (h / range));
    }
}

void TOnSlideBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) set_state(state_ | dsFocused);
}

void TOnSlideBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Has to run before dsFocused is cleared, or move_to would ignore it. This is also what makes
    // a click without a drag move the thumb, since the press just sets the flag.
    move_to(e->position().toPoint());
    set_state(state_ & ~dsFocused);
}

void TOnSlideBar::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TRect t = ThumbRect();
    const bool hot = p.x() >= t.Left && p.x() < t.Right && p.y() >= t.Top && p.y() < t.Bottom;
    set_state(hot ? state_ | dsHot : state_ & ~dsHot);
    move_to(p);
}

void TOnSlideBar::leaveEvent(QEvent*) {
    // dsFocused is kept, so a drag goes on when the pointer leaves the bar.
    set_state(state_ & ~dsHot);
}

void TOnSlideBar::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange)
        set_state(isEnabled() ? state_ & ~dsDisabled : state_ | dsDisabled);
    QWidget::changeEvent(e);
}

void TOnSlideBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    if (OnDraw) {
        OnDraw(this, canvas);
        return;
    }
    canvas.Pen.Color = state_ & (dsHot | dsFocused) ? HotLineColor : LineColor;
    // Saved because groove changes the pen colour and the thumb's outline needs it back.
    const TColor pen = canvas.Pen.Color;
    const bool horizontal = kind_ == sbnyHorizontal;
    // The two-tone groove.
    const auto groove = [&](int x0, int y0, int x1, int y1, int dx, int dy) {
        canvas.Pen.Color = DivBackColor;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        canvas.Pen.Color = DivForColor;
        canvas.MoveTo(x0 + dx, y0 + dy);
        canvas.LineTo(x1 + dx, y1 + dy);
        canvas.Pen.Color = pen;
    };
    bool is_png = false;
    // An unset or absent file leaves the picture null, which selects the drawn box below.
    const QImage picture = pos_img_file_.isEmpty() || !QFileInfo::exists(pos_img_file_)
                               ? QImage()
                               : load_glyph_file(pos_img_file_, !isEnabled(), is_png);
    const auto thumb_box = [&](const TRect& box, int corner) {
        canvas.Brush.Style = bsClear;
        canvas.RoundRect(box, corner, corner);
        gfx_gradient_fill(canvas, TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1},
                          BeginColor, false, gtDown, EndColor);
    };
    if (horizontal) {
        const int y = height() / 2 - 1;
        groove(0, y, width(), y, 0, 1);
        if (!picture.isNull()) {
            draw_glyph_picture(canvas, offset(width() - picture.width()),
                               (height() - picture.height()) / 2, picture, is_png);
        } else {
            const int o = offset(width() - 10);
            thumb_box(TRect{o, height() / 2 - 5, o + 10, height() / 2 + 5}, 2);
        }
        return;
    }
    const int x = width() / 2 - 1;
    groove(x, 0, x, height(), 0, 0);
    // Measured up from the bottom: at height 110 with limits 0 and 100, position 25 puts the
    // centre at 80, and the minimum puts it at 105, so the box ends exactly at the lower edge.
    const int cy = height() - offset(height() - 10) - 5;
    const TRect box{width() / 2 - 5, cy - 5, width() / 2 + 5, cy + 5};
    if (!picture.isNull())
        draw_glyph_picture(canvas, box.Left, box.Top, picture, is_png);
    else
        thumb_box(box, 4);
}
