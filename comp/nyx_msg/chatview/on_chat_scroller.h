// The scrolling base of the transcript view: a virtual canvas measured in rows of small_step
// pixels vertically and in pixels horizontally, the scroll codes of the navigation keys, the
// wheel, child controls that move with the content, and one hook for the derived view.
//
// Threads: main thread only.
#pragma once

#include <QWidget>
#include <functional>

class TOnChatScroller : public QWidget {
public:
    // Scroll codes of the keys and the attached bars.
    enum TScrollCode {
        SB_LINEUP = 0,
        SB_LINEDOWN,
        SB_PAGEUP,
        SB_PAGEDOWN,
        SB_THUMBPOSITION,
        SB_THUMBTRACK,
        SB_TOP,
        SB_BOTTOM,
        SB_ENDSCROLL
    };

    explicit TOnChatScroller(QWidget* parent = nullptr);

    bool Tracking = true;
    int MWheelData = 0;  // rows per wheel notch (120); 0 uses the raw delta
    bool UseKeyDown = true;
    bool ReadingData = false;
    bool NoReadDataEvent = false;
    std::function<void(QObject*)> OnVScrolled;

    [[nodiscard]] bool VScrollVisible() const { return FVScrollVisible; }
    void SetVScrollVisible(bool value) { FVScrollVisible = value; }
    bool HScrollVisible = false;

    // Content size: width in pixels, height in rows. Keeps the last page full.
    void SetScrollSize(int AWidth, int ARows);
    // Moves to a row (clamped to the range); true when the position changed.
    bool SetVertPos(int ARow);
    void SetHorzPos(int APixel);
    // Moves to the row holding a pixel offset.
    bool ScrollTo(int Avalue) { return SetVertPos(Avalue / Fsmall_step); }
    [[nodiscard]] int VScrollPos() const { return Fvert_pos; }
    [[nodiscard]] int HScrollPos() const { return Fhorz_pos; }
    // The largest reachable row.
    [[nodiscard]] int VScrollMax() const;
    [[nodiscard]] int VScrollPage() const;
    [[nodiscard]] int VScrollRange() const { return Fy_size; }
    [[nodiscard]] int small_step() const { return Fsmall_step; }
    void set_small_step(int step) { Fsmall_step = step > 0 ? step : Fsmall_step; }
    // Vertical and horizontal scroll messages.
    void WMVScroll(TScrollCode code, int position = 0);
    void WMHScroll(TScrollCode code, int position = 0);

protected:
    // AChange: the position changed; otherwise the wheel turned at an end (AMouseUpWheel: up).
    virtual void ChangeVertScrolled(bool AChange, bool AMouseUpWheel);
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void move_children(int dx, int dy);

    int Fsmall_step = 10;
    int Fhorz_pos = 0;
    int Fvert_pos = 0;
    int Fx_size = 0;
    int Fy_size = 0;

private:
    bool FVScrollVisible = false;
    int wheel_rest_ = 0;  // the part of a row the last wheel turns left, times 120
};

// The child-control property that holds a child's unclipped content top.
inline constexpr const char* kChatChildTag = "Tag";
