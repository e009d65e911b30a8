// TOnCheckBox: the owner-drawn check box of every dialog. The box is drawn (a gradient square
// with a tick) or taken from the two state glyphs; the caption sits beside it. A screen reader
// hears the caption with the checked state.
//
// The Checked writer is the one path that updates the screen-reader text and tells the reader
// (a value change, then the focus); the mouse and keys toggle the state directly.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "controls/on_check_control.h"

class QAccessibleEvent;

// Where the check box sends its screen-reader events: Qt's accessibility update unless set
// (tests; Qt drops the events while no reader is active, as under the offscreen platform).
// An empty sink restores Qt's.
void set_reader_event_sink(std::function<void(QAccessibleEvent*)> sink);

class TOnCheckBox : public TOnCheckControl {
    Q_OBJECT

public:
    explicit TOnCheckBox(QWidget* parent = nullptr);

    void SetChecked(bool v) override;

    [[nodiscard]] bool FocusPaintLine() const { return FFocusPaintLine; }
    void SetFocusPaintLine(bool v) { assign(FFocusPaintLine, v); }
    TColor StartColor = clWindow, EndColor = clBtnFace;  // kept for the owner
    int ImeMode = 0;                                     // kept for the owner
    // PNG glyphs loaded over the skin colour.
    bool UseBackColor = false;
    TColor BackColor = clWindow;

    // The reader's default name and the text the Checked writer last set.
    QString ComponentName;
    [[nodiscard]] const QString& AccessibleText() const { return FAccessibleText; }
    // The box takes the picture size of the checked glyph's file.
    void Reset();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    [[nodiscard]] QImage state_picture(const TOnGlyph& glyph, bool& is_png) const override;
    void paint_drawn_box(TNY_canvas& canvas) override;
    void paint_missing_picture(TNY_canvas& canvas) override;
    void paint_decoration(TNY_canvas& canvas, int caption_width) override;

private:
    void toggle();
    void retest_hover();
    // The tick (checked, no checked picture index) and the box frame.
    void paint_marks(TNY_canvas& canvas);

    bool FFocusPaintLine = false;
    QString FAccessibleText;
    bool FAccessibleMade = false;
};
