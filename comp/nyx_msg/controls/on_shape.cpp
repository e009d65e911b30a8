/*
 * Draws one of six figures with a stored pen and brush. The setters store a value and request a
 * repaint; paintEvent then loads both into a fresh canvas and draws inside the rectangle
 * FigureRect computes at that moment. Nothing about the geometry is cached, so a new size or pen
 * width takes effect at the next paint.
 */
#include "controls/on_shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    pen_.Color = clBlack;
    brush_.Color = clWhite;
    resize(65, 65);
}

void TShape::SetShape(TShapeType v) {
    if (shape_ == v) return;
    shape_ = v;
    update();
}

void TShape::SetPen(const TNY_pen& v) {
    pen_ = v;
    update();
}

void TShape::SetBrush(const TNY_brush& v) {
    brush_ = v;
    update();
}

void TShape::SetPenColor(TColor v) {
    pen_.Color = v;
    update();
}

void TShape::SetBrushColor(TColor v) {
    brush_.Color = v;
    update();
}

TRect TShape::FigureRect() const {
    // The pen's inner half stays inside the control.
    const int inset = pen_.Width / 2;
    int x = inset, y = inset;
    int w = width() - pen_.Width + 1, h = height() - pen_.Width + 1;
    // The equal-sided figures use the shorter side and are centred. At 65 by 45 with a pen of 3,
    // the area is 63 by 43, so the side is 43 and x moves from 1 to 11.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    // A pen wider than the control would give negative sizes; they become 0.
    return TRect{x, y, x + std::max(w, 0), y + std::max(h, 0)};
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    canvas.Pen = pen_;
    canvas.Brush = brush_;
    const TRect r = FigureRect();
    const int corner = std::min(r.Width(), r.Height()) / 4;
    switch (shape_) {
        case stRectangle:
        case stSquare:
            canvas.Rectangle(r);
            break;
        case stRoundRect:
        case stRoundSquare:
            canvas.RoundRect(r, corner, corner);
            break;
        case stEllipse:
        case stCircle:
            canvas.Ellipse(r);
            break;
    }
}
