// A light owner-drawn slider with real-valued limits: a two-tone groove and a thumb (a small
// gradient box or a picture) dragged with the left button. The owner sets Min, Max and
// Position from code and reacts through OnChange; an associated widget shows the value.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "graphics/canvas.h"

enum TOnSlideBarKind { sbnyVertical, sbnyHorizontal };
enum TOnSlidebarDrawStateFlag { dsDisabled = 1, dsHot = 2, dsFocused = 4 };

class TOnSlideBar : public QWidget {
    Q_OBJECT

public:
    explicit TOnSlideBar(QWidget* parent = nullptr);

    [[nodiscard]] TOnSlideBarKind Kind() const { return kind_; }
    // A change swaps width and height.
    void SetKind(TOnSlideBarKind v);
    [[nodiscard]] double Min() const { return min_; }
    // Above Max gives Max; the position is not re-clamped.
    void SetMin(double v);
    [[nodiscard]] double Max() const { return max_; }
    // Below Min gives Min; the position is not re-clamped.
    void SetMax(double v);
    double Step = 1;
    [[nodiscard]] double Position() const { return position_; }
    // Clamped, snapped to Step (halves to even), then OnChange and the associate's text.
    void SetPosition(double v);
    [[nodiscard]] const QString& PosImgFile() const { return pos_img_file_; }
    void SetPosImgFile(const QString& file);
    [[nodiscard]] bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // Receives the position as its text (a QLineEdit, a QLabel or any widget with a "text"
    // property).
    QPointer<QWidget> Associate;

    TColor LineColor = clBlack, HotLineColor = clBtnShadow;
    TColor BeginColor = clWindow, EndColor = clBtnFace;
    TColor DivBackColor = make_rgb(184, 184, 184), DivForColor = make_rgb(184, 184, 184);
    void SetColors(TColor line, TColor hot_line, TColor begin, TColor end);

    std::function<void(QObject*)> OnChange;
    // Replaces the whole drawing when set.
    std::function<void(TOnSlideBar*, TNY_canvas&)> OnDraw;

    [[nodiscard]] int DrawState() const { return state_; }
    // The thumb's area for the hot state, in the bar's coordinates.
    [[nodiscard]] TRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void set_state(int state);
    void move_to(const QPoint& p);
    // |Position - Min| over the range, times span, rounded; 0 for an empty range.
    [[nodiscard]] int offset(double span) const;

    TOnSlideBarKind kind_ = sbnyVertical;
    double min_ = 0, max_ = 100, position_ = 0;
    QString pos_img_file_;
    bool transparent_ = true;
    int state_ = 0;
};
