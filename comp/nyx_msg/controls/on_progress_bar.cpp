/*
 * Draws a flat bar whose filled width and percentage are both derived from the position within the
 * range. The setters keep minimum <= position <= maximum and schedule a repaint; paintEvent then
 * lays down background, bar, border and text in that order.
 */
#include "controls/on_progress_bar.h"

#include <QPainter>
#include <algorithm>

TOnProgressbar::TOnProgressbar(QWidget* parent) : QWidget(parent) {
    resize(150, 16);
}

void TOnProgressbar::SetRange(int min, int max) {
    min_ = min;
    // The maximum is raised before the clamp below, since std::clamp needs its lower bound not to
    // exceed the upper one.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    update();
}

void TOnProgressbar::SetPosition(int v) {
    v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    update();
}

void TOnProgressbar::SetColor(TColor v) {
    color_ = v;
    update();
}

void TOnProgressbar::SetBarColor(TColor v) {
    bar_color_ = v;
    update();
}

void TOnProgressbar::SetBorderColor(TColor v) {
    border_color_ = v;
    update();
}

void TOnProgressbar::SetShowPercent(bool v) {
    show_percent_ = v;
    update();
}

int TOnProgressbar::Percent() const {
    if (max_ == min_) return 0;
    // Multiplied in 64 bits so large positions do not overflow. The division cuts off: 199 of 200
    // gives 99, and 100 appears only at the maximum.
    return static_cast<int>(100LL * (position_ - min_) / (max_ - min_));
}

// A border takes one pixel on each side: 150 wide at 33 of 100 fills 48 of 148 pixels with a
// border, 49 of 150 without. An empty range fills nothing.
TRect TOnProgressbar::BarRect() const {
    const int inset = border_color_ == clNone ? 0 : 1;
    const int inner = std::max(width() - 2 * inset, 0);
    const int filled =
        max_ == min_
            ? 0
            : static_cast<int>(static_cast<long long>(inner) * (position_ - min_) / (max_ - min_));
    return TRect{inset, inset, inset + filled, std::max(height() - inset, inset)};
}

void TOnProgressbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    const TRect all{0, 0, width(), height()};
    canvas.FillRect(all, color_);
    const TRect bar = BarRect();
    if (!bar.is_empty()) canvas.FillRect(bar, bar_color_);
    if (border_color_ != clNone) {
        canvas.Pen.Color = border_color_;
        // A clear brush keeps the border rectangle from painting over the bar.
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(all);
    }
    if (show_percent_) {
        canvas.Font = Font;
        TRect text = all;
        canvas.DrawText(QString::number(Percent()) + u'%', text,
                        tfCenter | tfVCenter | tfSingleLine);
    }
}
