// A flat progress bar: a background colour, a bar colour, an optional border and an optional
// percentage in the middle.
//
// Threads: main thread only.
#pragma once

#include <QWidget>

#include "graphics/canvas.h"

class TOnProgressbar : public QWidget {
    Q_OBJECT

public:
    explicit TOnProgressbar(QWidget* parent = nullptr);

    [[nodiscard]] int Min() const { return min_; }
    [[nodiscard]] int Max() const { return max_; }
    // A maximum below the minimum is raised to it.
    void SetRange(int min, int max);
    void SetMax(int max) { SetRange(min_, max); }
    [[nodiscard]] int Position() const { return position_; }
    // Kept within the range.
    void SetPosition(int v);

    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor v);
    [[nodiscard]] TColor BarColor() const { return bar_color_; }
    void SetBarColor(TColor v);
    // clNone: no border.
    [[nodiscard]] TColor BorderColor() const { return border_color_; }
    void SetBorderColor(TColor v);
    [[nodiscard]] bool ShowPercent() const { return show_percent_; }
    void SetShowPercent(bool v);
    TNY_font Font;

    // The filled part for the current size and position.
    [[nodiscard]] TRect BarRect() const;
    [[nodiscard]] int Percent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
    TColor color_ = clBtnFace, bar_color_ = clHighlight, border_color_ = clNone;
    bool show_percent_ = true;
};
