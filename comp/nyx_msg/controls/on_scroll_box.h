// TOnScrollBox: a container whose child widgets are scrolled by moving them, driven by
// TOnScrollBar bars that a window attaches (the box does not own them), or by the wheel alone
// when none is attached. A bar position of p means every child stands p pixels above (or left
// of) its unscrolled place; the box keeps that displacement and the bars' positions in step
// through every range update, resize and jump, so no empty band opens below the content.
//
// Windows rearrange the children, then call AdjustScroll; one may set the content height
// itself (SetBottom). The optional 1-px border is a content margin: children stand inside it.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "config/color_math.h"
#include "controls/on_scroll_bar.h"
#include "forms/component_log.h"

class TOnScrollBox : public QWidget {
public:
    explicit TOnScrollBox(QWidget* parent = nullptr);
    ~TOnScrollBox() override;

    [[nodiscard]] TOnScrollBar* VertScrollBar() const { return FVScrollBar; }
    void SetVertScrollBar(TOnScrollBar* bar);
    [[nodiscard]] TOnScrollBar* HorzScrollBar() const { return FHScrollBar; }
    void SetHorzScrollBar(TOnScrollBar* bar);
    // bsNone (false) or a 1-px frame in BorderColor (true).
    [[nodiscard]] bool BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(bool single);
    [[nodiscard]] TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);
    int AddBottomSpace = 10;
    [[nodiscard]] bool AdjustTop() const { return FAdjustTop; }
    void SetAdjustTop(bool v);
    [[nodiscard]] bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool v);
    bool NoScroll = false;
    TNY_component_log OnLog;

    // GoToTop, SetMaxBottom, UpDateScrollRange.
    void AdjustScroll();
    // The content back at its top: bars at 0, every child at its unscrolled place.
    void GoToTop();
    // The smallest top of the children, at most 0 (0 without children).
    [[nodiscard]] int GetControlTop() const;
    // The largest |top| + height of the visible children, plus AddBottomSpace.
    [[nodiscard]] int GetControlMaxHeight() const;
    void SetMaxBottom();
    void SetBottom(int height);
    [[nodiscard]] int MaxBottom() const { return FMaxBottom; }
    void UpDateScrollRange(const QString& from);
    void GetVRange(const QString& from);
    void GetHRange();
    // Jumps with the bars (only when a bar has a page): the children follow.
    void HScroll(int position);
    void VScroll(int position);
    // Scrolls a direct child that lies partly outside into view, per axis with a visible bar.
    void ScrollToControl(QWidget* control);
    // Moves every child by (dx, dy) pixels; the bars stay where they are.
    void ScrollBy(int dx, int dy);

    // The client area (inside the border) and the children's coordinates in it.
    [[nodiscard]] int ClientWidth() const;
    [[nodiscard]] int ClientHeight() const;
    // The content's current scroll offsets (what the children are moved by).
    [[nodiscard]] int VerticalOffset() const;
    [[nodiscard]] int HorizontalOffset() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void childEvent(QChildEvent*) override;

private:
    class Frame;
    [[nodiscard]] QList<QWidget*> content() const;
    [[nodiscard]] int border() const { return FBorderStyle ? 1 : 0; }
    void place_vbar();
    void place_hbar();
    void vbar_changed();
    void hbar_changed();
    void set_bar_visible(TOnScrollBar* bar, bool visible);
    void sync_both();
    void log(const QString& text);
    [[nodiscard]] bool take_click_focus();

    QPointer<TOnScrollBar> FVScrollBar, FHScrollBar;
    int FMaxBottom = 0;
    int FOldVScrollBarPos = 0, FOldHScrollBarPos = 0;
    int FSPosition = 0, FSCurPosition = 0;
    int FVSizeOffset = 0, FHSizeOffset = 0;
    bool FInCheckScrollBars = false;
    bool FClicksDisabled = false;
    bool FCanFocused = false;
    bool FBorderStyle = false;
    TColor FBorderColor = 0;
    bool FAdjustTop = false;
    Frame* frame_ = nullptr;
};
