// TOnScrollBar: the flat, owner-drawn scroll bar that tree views, lists and the transcript
// attach beside themselves instead of native bars. The host keeps Min, Max, PageSize and
// Position equal to its own range through SetRange and scrolls itself in OnChange.
//
// The bar can show two arrow buttons, auto-hide (vertical bars only) half a second after the
// pointer leaves, and repeats a held arrow or track press: a step at once, the next after
// 500 ms, then one every 50 ms. Parts: index 0 thumb, 1 second arrow (down or right), 2 first
// arrow (up or left).
//
// Threads: main thread only.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "config/color_math.h"
#include "core/rect.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
// Which of its own scroll bars a control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Its own meta object lets findChildren and qobject_cast tell it from any other widget.
class TOnScrollBar : public QWidget {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TOnScrollBar*)>;

    explicit TOnScrollBar(QWidget* parent = nullptr);

    // ---- range and position
    [[nodiscard]] int Min() const { return FMin; }
    [[nodiscard]] int Max() const { return FMax; }
    [[nodiscard]] int PageSize() const { return FPageSize; }
    [[nodiscard]] int Position() const { return FPosition; }
    void SetMin(int value);
    void SetMax(int value);
    // Accepted only while the page still fits the range beyond the position.
    void SetPageSize(int value);
    // Clamps, stores when different, repaints and fires OnChange.
    void SetPosition(int value);
    // The same without OnChange.
    void SimplySetPosition(int value);
    // Stores the range and page, clamps the position into it (an out-of-range value becomes
    // the bound); never fires OnChange.
    void SetRange(int AMin, int AMax, int APageSize, int APosition);
    int SmallChange = 1;
    int LargeChange = 1;

    // ---- look
    [[nodiscard]] TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind kind);
    [[nodiscard]] bool UseButton() const { return FUseButton; }
    void SetUseButton(bool on);
    void SetBoth(bool both);
    [[nodiscard]] bool Both() const { return FBoth; }
    [[nodiscard]] int BothMarkerWidth() const { return FBothMarkerWidth; }
    void SetBothMarkerWidth(int width);  // below 0 ignored
    TColor BackColor = clWindow;
    TColor ArrowColor = clBtnShadow;
    TColor ThumbColor = clBtnFace;
    TColor ThumbActiveColor = 0xD2BDB6;
    // Paint nothing under the parts: what lies beneath the bar shows through.
    bool Transparent = false;
    void SetCanFocused(bool on);
    [[nodiscard]] bool CanFocused() const { return FCanFocused; }

    // ---- auto-hide (vertical bars)
    int DefaultWidth = 12;
    bool UseHideScoll = false;
    bool UseAlwaysVisibleScoll = false;
    [[nodiscard]] bool ScrollVisible() const { return FScrollVisible; }
    void ShowScroll();
    void HideScroll();

    // The thumb's rectangle at the last layout (empty for a disabled bar).
    [[nodiscard]] TRect ThumbRect() const { return FThumbRect; }
    [[nodiscard]] TRect TrackRect() const { return FNewTrackArea; }
    [[nodiscard]] TRect PartRect(int part) const { return FButtons[size_t(part)].rect; }
    // Runs the layout at the current size (also done before each paint and press).
    void CalcLayout();
    // The position a thumb offset stands for, ratio 0..1 along the track.
    [[nodiscard]] int PositionFromOffset(double ratio) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnLastChange;       // a thumb drag ended
    TNotifyEvent OnUpButtonClick;    // replaces the second arrow's step
    TNotifyEvent OnDownButtonClick;  // replaces the first arrow's step
    TNotifyEvent OnPageUp, OnPageDown;
    std::function<void(TOnScrollBar*, bool hide)> OnChangeVisible;
    std::function<void(TOnScrollBar*, Qt::MouseButton, int x, int y)> OnMouseDown;
    // The keys, before the bar's own arrow steps: a key set to 0 by OnKeyDown moves nothing.
    std::function<void(TOnScrollBar*, int&key, Qt::KeyboardModifiers)> OnKeyDown, OnKeyUp;
    std::function<void(TOnScrollBar*, QChar& key)> OnKeyPress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    struct Part {
        TRect rect;
        bool hot = false;
        bool pressed = false;
    };
    [[nodiscard]] int clamp_position(int value) const;
    [[nodiscard]] int along(int x, int y) const { return FKind == sbVertical ? y : x; }
    [[nodiscard]] int part_at(int x, int y) const;
    [[nodiscard]] bool before_thumb(int x, int y) const;
    [[nodiscard]] bool after_thumb(int x, int y) const;
    void step(int delta);
    void arrow_step(int part);
    void update_hot(int x, int y);
    void start_repeat(int ms);
    void stop_repeat();
    void repeat_tick();
    void hide_tick();

    int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
    TScrollBarKind FKind = sbHorizontal;
    bool FUseButton = false;
    int FScrollbarBtnWidth = 2;
    bool FBoth = false;
    int FBothMarkerWidth = 16;
    bool FCanFocused = false;
    bool FWMPaint = false;
    int FOffset1 = 0, FOffset2 = 0, FBOffset = 0;
    TRect FNewTrackArea, FThumbRect;
    bool FDown = false;
    int FOMPos = 0, FOldPosition = 0, FOldBOffset = 0;
    int FMouseX = -1, FMouseY = -1;
    bool FMouseD = false;
    bool FScrollVisible = false;
    bool FWaitMode = false;
    int FTimerMode = 0;
    int FActiveButton = -1;
    int FCaptureButton = -1;
    std::array<Part, 3> FButtons;
    QTimer repeat_timer_;
    QTimer hide_timer_;
};
