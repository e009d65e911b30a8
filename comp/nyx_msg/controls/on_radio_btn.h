// TOnRadioButton: the owner-drawn radio button. A check box with a round or rounded-square
// indicator and the group rule: checking one button unchecks the others of its GroupIndex on
// the same parent. Checking through the writer fires OnClick; the mouse can only check an
// unchecked button; the accelerator only focuses. A checked button is in the Tab order, an
// unchecked one is not.
//
// Threads: main thread only.
#pragma once

#include "controls/on_check_control.h"

class TOnRadioButton : public TOnCheckControl {
    Q_OBJECT

public:
    explicit TOnRadioButton(QWidget* parent = nullptr);

    void SetChecked(bool v) override;

    int GroupIndex = 0;  // buttons of one parent with the same index form a group
    [[nodiscard]] bool ShapeRound() const { return FShapeRound; }
    void SetShapeRound(bool v) { assign(FShapeRound, v); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    [[nodiscard]] QImage state_picture(const TOnGlyph& glyph, bool& is_png) const override;
    void paint_drawn_box(TNY_canvas& canvas) override;
    void paint_missing_picture(TNY_canvas&) override {}
    void paint_decoration(TNY_canvas& canvas, int caption_width) override;

private:
    [[nodiscard]] bool takes_mouse(const QMouseEvent* event) const;
    bool FShapeRound = true;
};
