// The progress bar painted by the program in two flat colours (the share of each answer in
// vote results).
//
// Threads: main thread only.
#pragma once

#include <QWidget>

#include "graphics/canvas.h"

class TCustomProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit TCustomProgressBar(QWidget* parent = nullptr);

    [[nodiscard]] int Min() const { return min_; }
    void SetMin(int v);
    [[nodiscard]] int Max() const { return max_; }
    void SetMax(int v);
    [[nodiscard]] int Position() const { return position_; }
    // Kept within Min and Max.
    void SetPosition(int v);

    TColor FillColor = make_rgb(105, 144, 237);
    TColor EmptyColor = make_rgb(219, 228, 251);

    // Position / Max in whole percent, halves to even (0 for a Max below 1; Min plays no part).
    [[nodiscard]] int Percent() const;
    // The filled part of the client rectangle.
    [[nodiscard]] TRect FillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
};
