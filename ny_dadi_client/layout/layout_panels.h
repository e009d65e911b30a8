// The small widgets the main window's layout builds at run time: a flat bar panel with an
// optional bottom border, a rounded frame shape behind a find edit, and the find edit, which
// hands Enter and Esc to its owner's handlers before the edit sees them.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "config/color_math.h"
#include "edits/control_colors.h"
#include "edits/on_custom_edit.h"

class TNY_bar_panel : public QWidget {
public:
    explicit TNY_bar_panel(const QString& name, QWidget* parent, TColor colour = clWindow);
    TColor Color = clWindow;
    [[nodiscard]] bool BottomBorder() const { return bottom_border_; }
    void SetBottomBorder(bool on);
    TColor BorderColor = 0xE6E2DE;
    // After every change of size (the anchored controls follow).
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool bottom_border_ = false;
};

// A rounded rectangle: pen and brush colours.
class TNY_round_shape : public QWidget {
public:
    explicit TNY_round_shape(const QString& name, QWidget* parent);
    TColor Pen = 0xF8F6F4;
    TColor Brush = clWindow;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TOnBitBtn;
class TOnSchemeForm;

// Runs fn when the widget is clicked with the left button (a label's click).
void on_click(QWidget* widget, std::function<void()> fn);

// The window's skinned frame; null for a window without one.
[[nodiscard]] TOnSchemeForm* skin_frame(QWidget* form);
// The caption colour of the window's skinned frame (white without a frame).
[[nodiscard]] TColor frame_title_color(QWidget* form);

class TNY_find_edit : public TOnCustomEdit {
public:
    explicit TNY_find_edit(const QString& name, QWidget* parent);
    // Enter (the handler may set key to 0 to swallow it) and Esc; other keys pass.
    std::function<void(int&key)> OnEnterKey, OnEscapeKey;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
};
