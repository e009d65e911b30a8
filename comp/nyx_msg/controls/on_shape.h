// A plain outlined figure (rectangle, square, rounded, ellipse or circle) in a pen and a brush
// colour: the frames and markers laid over panels.
//
// Threads: main thread only.
#pragma once

#include <QWidget>

#include "graphics/canvas.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* parent = nullptr);

    [[nodiscard]] TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType v);
    [[nodiscard]] const TNY_pen& Pen() const { return pen_; }
    void SetPen(const TNY_pen& v);
    [[nodiscard]] const TNY_brush& Brush() const { return brush_; }
    void SetBrush(const TNY_brush& v);
    void SetPenColor(TColor v);
    void SetBrushColor(TColor v);

    // The figure's rectangle inside the control for the current size.
    [[nodiscard]] TRect FigureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeType shape_ = stRectangle;
    TNY_pen pen_;
    TNY_brush brush_;
};
