/*
 * Keeps a position inside a range and paints its share of the maximum as a flat bar from the left
 * edge. The setters hold minimum, position and maximum in that order and ask for a repaint, which
 * goes from Percent through FillRect to two fills.
 */
#include "controls/custom_progress_bar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

TCustomProgressBar::TCustomProgressBar(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted: no erase before the paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, 16);
}

void TCustomProgressBar::SetMin(int v) {
    min_ = v;
    // std::clamp needs ordered bounds, so a minimum above the maximum pulls the maximum up first.
    if (max_ < min_) max_ = min_;
    position_ = std::clamp(position_, min_, max_);
    update();
}

void TCustomProgressBar::SetMax(int v) {
    max_ = std::max(v, min_);
    position_ = std::clamp(position_, min_, max_);
    update();
}

void TCustomProgressBar::SetPosition(int v) {
    v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    update();
}

int TCustomProgressBar::Percent() const {
    if (max_ < 1) return 0;
    return static_cast<int>(std::nearbyint(100.0 * position_ / max_));
}

TRect TCustomProgressBar::FillRect() const {
    // Rounded to the nearest pixel.
    const int right = static_cast<int>((static_cast<long long>(width()) * Percent() + 50) / 100);
    // At width 150 and 33 percent, right is (4950 + 50) / 100 = 50.
    return TRect{0, 0, right, height()};
}

void TCustomProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    canvas.FillRect(TRect{0, 0, width(), height()}, EmptyColor);
    const TRect filled = FillRect();
    if (!filled.is_empty()) canvas.FillRect(filled, FillColor);
}
