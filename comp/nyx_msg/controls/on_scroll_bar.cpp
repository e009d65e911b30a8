// The scroll bar's layout, painting, pointer handling, repeat and auto-hide timers.
#include "controls/on_scroll_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "graphics/canvas.h"

namespace {
// Maps a range, page and position to a thumb on a track, and maps pointer, key, wheel and timer
// input back to a position. CalcLayout derives the rectangles from the current fields, and
// painting and hit testing read them from FButtons, so it must run before either. User input ends
// in SetPosition, which clamps and reports through OnChange, while the range writers change the
// position silently. One timer repeats held presses according to FTimerMode, and a second one
// collapses an auto-hiding bar.
constexpr int kFirstDelayMs = 500;
constexpr int kRepeatMs = 50;
constexpr int kHideDelayMs = 500;

// Right and bottom edges are excluded, so two touching rectangles never both claim a pixel.
bool contains(const TRect& r, int x, int y) {
    return !r.is_empty() && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}
}  // namespace

TOnScrollBar::TOnScrollBar(QWidget* parent) : QWidget(parent) {
    resize(200, 16);
    setFocusPolicy(Qt::NoFocus);
    // Hover colours and the pointer position kept for repeat_tick need move events with no button
    // down.
    setMouseTracking(true);
    repeat_timer_.callOnTimeout(this, [this] { repeat_tick(); });
    hide_timer_.setSingleShot(true);
    hide_timer_.callOnTimeout(this, [this] { hide_tick(); });
}

// ---- range ---------------------------------------------------------------------------------

int TOnScrollBar::clamp_position(int value) const {
    if (value < FMin) value = FMin;
    // The last position is the one whose page ends at the maximum: with 0 to 99 and page 10 it is
    // 90, showing 90 to 99.
    const int top = FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
    if (value > top) value = top;
    // A page larger than the range puts top below the minimum; this brings the result back to it.
    return std::max(value, FMin);
}

void TOnScrollBar::SimplySetPosition(int value) {
    value = clamp_position(value);
    if (value == FPosition) return;
    FPosition = value;
    update();
}

void TOnScrollBar::SetPosition(int value) {
    value = clamp_position(value);
    if (value == FPosition) return;
    // Stored before OnChange runs, so the handler reads the new position, and writing the same
    // value back from there ends at the test above.
    FPosition = value;
    update();
    if (OnChange) OnChange(this);
}

void TOnScrollBar::SetRange(int AMin, int AMax, int APageSize, int APosition) {
    FMin = AMin;
    FMax = AMax;
    FPageSize = std::max(0, APageSize);
    // Reads the three fields just stored, so they must be written first.
    const int clamped = clamp_position(APosition);
    // An auto-hiding bar is brought up only for an in-range position that really moved; a position
    // that had to be clamped is stored without showing it.
    if (clamped != APosition) {
        FPosition = clamped;
    } else if (clamped != FPosition) {
        FPosition = clamped;
        ShowScroll();
    }
    FPosition = clamp_position(FPosition);
    update();
}

void TOnScrollBar::SetMax(int value) {
    FMax = value;
    // With a minimum of 0, page 10 and position 90, a new maximum of 49 moves the position to 40,
    // so the last page shows 40 to 49. OnChange is not fired.
    if (FPageSize > 0) {
        if (value - FMin < FPageSize + FPosition)
            FPosition = std::max(FMin, value - FMin - FPageSize + 1);
    } else if (FPosition > value) {
        FPosition = value;
    }
    update();
}

void TOnScrollBar::SetMin(int value) {
    FMin = value;
    if (FPosition < value) FPosition = value;
    update();
}

void TOnScrollBar::SetPageSize(int value) {
    // With 0 to 99 and position 60, a page of 40 is accepted and 41 leaves the old page in place.
    // To change page and position together, use SetRange.
    if (FMax - FMin + 1 >= value + FPosition) FPageSize = std::max(0, value);
    update();
}

void TOnScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    update();
}

void TOnScrollBar::SetUseButton(bool on) {
    FUseButton = on;
    // Taken from the width at the time of the call and not updated by a later resize. Without
    // arrows, the 2 remains as the inset at each end of the track.
    FScrollbarBtnWidth = on ? std::min(width(), 16) : 2;
    update();
}

void TOnScrollBar::SetBoth(bool both) {
    if (both == FBoth) return;
    FBoth = both;
    update();
}

void TOnScrollBar::SetBothMarkerWidth(int width) {
    if (width >= 0) FBothMarkerWidth = width;
    update();
}

void TOnScrollBar::SetCanFocused(bool on) {
    FCanFocused = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

// ---- layout --------------------------------------------------------------------------------

void TOnScrollBar::CalcLayout() {
    const int W = width(), H = height(), b = FScrollbarBtnWidth;
    // Only a horizontal bar gives up room for the corner marker; the vertical rectangles below use
    // the full height.
    const int w = FBoth ? W - FBothMarkerWidth : W;
    const bool vertical = FKind == sbVertical;
    TRect first, second;
    // Without arrow buttons both rectangles stay empty, which is what makes painting and hit
    // testing pass over them.
    if (FUseButton) {
        first = vertical ? TRect{1, 1, W - 1, b + 1} : TRect{1, 1, b + 1, H - 1};
        second = vertical ? TRect{1, H - b - 1, W - 1, H - 1} : TRect{w - b - 1, 1, w - 1, H - 1};
    }
    FButtons[2].rect = first;
    FButtons[1].rect = second;
    FNewTrackArea =
        vertical ? TRect{1, b + 1, W - 1, H - b - 1} : TRect{b + 1, 1, w - b - 1, H - 1};
    const int start = vertical ? FNewTrackArea.Top : FNewTrackArea.Left;
    const int end = vertical ? FNewTrackArea.Bottom : FNewTrackArea.Right;
    const int L = end - start;

    int h = 0;
    double ratio = 0;
    if (FPageSize <= 0) {
        // With no page the thumb has a fixed length of about b, and the whole range from minimum
        // to maximum is reachable.
        h = b / 2;
        ratio = FMax == FMin ? 0 : double(FPosition - FMin) / double(FMax - FMin);
    } else {
        // A very large range would shrink the thumb to nothing, so it keeps a minimum length that
        // can still be grabbed.
        const int min_thumb = vertical ? std::min(H - 4, 16) : b;
        int m = gfx_nearest(double(FPageSize) / double(FMax - FMin + 1) * L);
        m = std::max(m, min_thumb);
        h = m / 2;
        // The number of steps the position can move. It is 0 or less once the page covers the
        // range, for example page 100 over 0 to 99, and the ratio is then a constant instead of a
        // division.
        const int denom = FMax - FPageSize - FMin + 1;
        if (vertical)
            ratio = denom > 0 ? double(FPosition - FMin) / denom : 0;
        else
            ratio = FMin < FMax - FPageSize + 1 ? double(FPosition - FMin) / denom : 1;
    }
    // These bound the thumb's centre, not its edge. For a vertical bar 200 high without arrows,
    // range 0 to 99, page 50 and position 25: the track is 3 to 197, h is 48, the centre may run
    // from 51 to 149, the ratio is 0.5, FBOffset is 49 and the thumb covers 52 to 148.
    FOffset1 = start + h;
    FOffset2 = end - h;
    FBOffset = gfx_nearest(ratio * (FOffset2 - FOffset1));
    const int a = FOffset1 + FBOffset - h, z = FOffset1 + FBOffset + h;
    FButtons[0].rect = vertical ? TRect{FNewTrackArea.Left, a, FNewTrackArea.Right, z}
                                : TRect{a, FNewTrackArea.Top, z, FNewTrackArea.Bottom};
    // Only the public rectangle is emptied for a disabled bar; the part keeps its geometry, so
    // part_at and paintEvent test isEnabled themselves.
    FThumbRect = isEnabled() ? FButtons[0].rect : TRect{};
}

// ---- painting ------------------------------------------------------------------------------

void TOnScrollBar::paintEvent(QPaintEvent*) {
    // FWMPaint turns away a paint that arrives while another is still running.
    if (width() <= 0 || height() <= 0 || FWMPaint) return;
    FWMPaint = true;
    QPainter painter(this);
    TNY_canvas canvas(&painter);
    // Done here so that setters need only call update after changing a field.
    CalcLayout();
    // Pure white is the see-through colour: parts in it leave what is beneath visible.
    const auto fill = [&](const TRect& r, TColor colour) {
        if (colour == clNone || color_to_rgb(colour) == 0xFFFFFF) return;
        canvas.FillRect(r, colour);
    };
    if (!Transparent) fill({0, 0, width(), height()}, BackColor);
    for (int i = 0; i < 3; ++i) {
        if (i == 0 && !isEnabled()) continue;
        const Part& part = FButtons[size_t(i)];
        if (part.rect.is_empty()) continue;
        TColor colour;
        // A dragged thumb keeps its active colour when the pointer slides off it, while an arrow
        // is highlighted only under the pointer.
        if (part.hot || (i == 0 && part.pressed))
            colour = i == 0 ? ThumbActiveColor : ThumbColor;
        else
            colour = i == 0 ? ThumbColor : (Transparent ? clNone : BackColor);
        fill(part.rect, colour);
    }
    if (FUseButton) {
        canvas.Pen.Color = ArrowColor;
        canvas.Pen.Width = 1;
        const auto line = [&](int x1, int y1, int x2, int y2) {
            canvas.MoveTo(x1, y1);
            canvas.LineTo(x2, y2);
        };
        for (int i = 1; i <= 2; ++i) {
            const TRect& r = FButtons[size_t(i)].rect;
            const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
            // Four parallel lines build each triangle. For the up arrow, k 0 is the tip at cy - 2
            // and k 3 the widest row at cy + 1; n counts the other way to turn the shape round.
            for (int k = 0; k <= 3; ++k) {
                const int n = 3 - k;
                if (FKind == sbVertical && i == 2)
                    line(cx - k, cy + k - 2, cx + k + 1, cy + k - 2);
                else if (FKind == sbVertical)
                    line(cx - n, cy - n + 2, cx + n + 1, cy - n + 2);
                else if (i == 2)
                    line(cx + k - 2, cy - k, cx + k - 2, cy + k + 1);
                else
                    line(cx - n + 2, cy + n, cx - n + 2, cy - n - 1);
            }
        }
    }
    FWMPaint = false;
}

// ---- pointer -------------------------------------------------------------------------------

int TOnScrollBar::part_at(int x, int y) const {
    // Uses the rectangles of the last layout. The thumb is tested first, so it wins where a short
    // bar makes parts overlap.
    for (int i = 0; i < 3; ++i) {
        if (i == 0 && !isEnabled()) continue;
        if (contains(FButtons[size_t(i)].rect, x, y)) return i;
    }
    return -1;
}

bool TOnScrollBar::before_thumb(int x, int y) const {
    return FKind == sbVertical ? y < FButtons[0].rect.Top : x < FButtons[0].rect.Left;
}

bool TOnScrollBar::after_thumb(int x, int y) const {
    return FKind == sbVertical ? y > FButtons[0].rect.Bottom : x > FButtons[0].rect.Right;
}

void TOnScrollBar::step(int delta) {
    SetPosition(FPosition + delta);
}

// Part 1 raises the position and the other arrow lowers it; the callback names follow the value,
// not the direction on screen.
void TOnScrollBar::arrow_step(int part) {
    if (part == 1) {
        if (OnUpButtonClick)
            OnUpButtonClick(this);
        else
            step(SmallChange);
    } else {
        if (OnDownButtonClick)
            OnDownButtonClick(this);
        else
            step(-SmallChange);
    }
}

void TOnScrollBar::start_repeat(int ms) {
    repeat_timer_.start(ms);
}

// Also forgets what was being repeated, so use it to end a press; update_hot stops the bare timer
// when it only wants a pause.
void TOnScrollBar::stop_repeat() {
    repeat_timer_.stop();
    FTimerMode = 0;
}

void TOnScrollBar::mousePressEvent(QMouseEvent* e) {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (OnMouseDown) OnMouseDown(this, e->button(), x, y);
    if (e->button() != Qt::LeftButton) return;
    if (FCanFocused && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        // Focus can be refused or moved on by a handler, and the press is then dropped before any
        // state is set.
        if (!hasFocus()) return;
    }
    FMouseD = true;
    // A setter may have changed the range since the last paint, so the rectangles are refreshed
    // before the hit test.
    CalcLayout();
    update_hot(x, y);
    FTimerMode = 0;
    FWaitMode = true;
    const int part = part_at(x, y);
    if (part > 0) {
        FCaptureButton = part;
        FButtons[size_t(part)].pressed = true;
        update();
        arrow_step(part);
        // The modes cross the part numbers: 2 repeats part 1 and 1 repeats part 2. Modes 3 and 4
        // page back and forward, and 0 means nothing repeats.
        FTimerMode = part == 1 ? 2 : 1;
        start_repeat(kFirstDelayMs);
    } else if (part == 0) {
        FCaptureButton = 0;
        FButtons[0].pressed = true;
        // The drag is measured from this pointer position and the thumb offset saved next to it.
        FOMPos = along(x, y);
        FOldBOffset = FBOffset;
        FOldPosition = FPosition;
        FDown = true;
    } else if (contains(FNewTrackArea, x, y)) {
        if (before_thumb(x, y)) {
            step(-LargeChange);
            FTimerMode = 3;
            start_repeat(kFirstDelayMs);
            if (OnPageUp) OnPageUp(this);
        } else {
            step(LargeChange);
            FTimerMode = 4;
            start_repeat(kFirstDelayMs);
            if (OnPageDown) OnPageDown(this);
        }
    }
}

void TOnScrollBar::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
}

void TOnScrollBar::update_hot(int x, int y) {
    int part = part_at(x, y);
    // While a part is held no other part lights up, so sliding from one arrow to the other does
    // not activate the second.
    if (FCaptureButton >= 0 && part != FCaptureButton) part = -1;
    if (part == FActiveButton) return;
    const int old = FActiveButton;
    FActiveButton = part;
    if (old >= 0) {
        FButtons[size_t(old)].hot = false;
        // Pauses the repeat of a held arrow but keeps FTimerMode, so that returning to it can
        // resume.
        if (old > 0 && FButtons[size_t(old)].pressed) repeat_timer_.stop();
    }
    if (part >= 0) {
        FButtons[size_t(part)].hot = true;
        if (part > 0 && FButtons[size_t(part)].pressed) {
            // The first delay has already been served, so the repeat resumes at the fast rate.
            FWaitMode = false;
            start_repeat(kRepeatMs);
        }
    }
    update();
}

void TOnScrollBar::mouseMoveEvent(QMouseEvent* e) {
    const int x = int(e->position().x()), y = int(e->position().y());
    if (FDown) {
        // Counted from the press, not from the last move, so rounding never builds up and
        // returning the pointer restores the position.
        const int delta = along(x, y) - FOMPos;
        if (FPageSize > 0) {
            const TRect& t = FButtons[0].rect;
            const int len = FKind == sbVertical ? t.Height() : t.Width();
            const int start = FKind == sbVertical ? FNewTrackArea.Top : FNewTrackArea.Left;
            const int end = FKind == sbVertical ? FNewTrackArea.Bottom : FNewTrackArea.Right;
            FOffset1 = start + len / 2;
            FOffset2 = end - len / 2;
        }
        const int span = FOffset2 - FOffset1;
        // Continuing the layout example, a drag of 10 pixels gives (10 + 49) / 98, about 0.602,
        // and position 30 of 0 to 50. The clamp holds the thumb at the ends when the pointer goes
        // past them.
        double ratio = span <= 0 ? 0 : double(delta + FOldBOffset) / span;
        if (std::isnan(ratio)) ratio = 1;
        ratio = std::clamp(ratio, 0.0, 1.0);
        SetPosition(PositionFromOffset(ratio));
        update();
    }
    // Kept for repeat_tick, which has no event to read the pointer from.
    FMouseX = x;
    FMouseY = y;
    update_hot(x, y);
}

void TOnScrollBar::mouseReleaseEvent(QMouseEvent* e) {
    FMouseD = false;
    // Track paging captures no part, so it has to be stopped here; a held arrow is stopped further
    // down.
    if (FTimerMode >= 3) stop_repeat();
    const int captured = FCaptureButton;
    if (captured >= 0) {
        Part& part = FButtons[size_t(captured)];
        part.pressed = false;
        const int x = int(e->position().x()), y = int(e->position().y());
        if (!contains(part.rect, x, y)) {
            part.hot = false;
            if (FActiveButton == captured) FActiveButton = -1;
        }
        if (captured == 0) {
            FDown = false;
        } else {
            stop_repeat();
        }
        update();
    }
    // Released before the callback, so the handler finds no part captured. OnLastChange follows
    // every left release of the thumb, even if the position did not change.
    FCaptureButton = -1;
    if (captured == 0 && e->button() == Qt::LeftButton && OnLastChange) OnLastChange(this);
}

void TOnScrollBar::repeat_tick() {
    // The first tick only switches to the short interval and makes no step; stepping starts with
    // the next tick.
    if (FWaitMode) {
        FWaitMode = false;
        start_repeat(kRepeatMs);
        return;
    }
    switch (FTimerMode) {
        case 1:
            arrow_step(2);
            break;
        case 2:
            arrow_step(1);
            break;
        case 3:
            update_hot(FMouseX, FMouseY);
            // The previous step moved the position but may not have been painted yet, and an old
            // thumb rectangle would let paging overshoot the pointer.
            CalcLayout();
            if (before_thumb(FMouseX, FMouseY)) {
                step(-LargeChange);
                if (OnPageUp) OnPageUp(this);
            } else {
                stop_repeat();
            }
            break;
        case 4:
            update_hot(FMouseX, FMouseY);
            CalcLayout();
            if (after_thumb(FMouseX, FMouseY)) {
                step(LargeChange);
                if (OnPageDown) OnPageDown(this);
            } else {
                stop_repeat();
            }
            break;
        default:
            stop_repeat();
    }
}

void TOnScrollBar::wheelEvent(QWheelEvent* e) {
    if (!FCanFocused) {
        // Lets the parent handle the wheel when the bar itself does not take the focus.
        e->ignore();
        return;
    }
    step(e->angleDelta().y() < 0 ? SmallChange : -SmallChange);
}

int TOnScrollBar::PositionFromOffset(double ratio) const {
    // The same span that clamp_position allows, so ratio 1 lands on the last valid position: 50
    // for 0 to 99 with page 50.
    const int range = FPageSize > 0 ? FMax - FMin - FPageSize + 1 : FMax - FMin;
    return FMin + gfx_nearest(range * ratio);
}

void TOnScrollBar::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    // The key is passed by reference, and the value the handler leaves in it decides the step
    // below.
    if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
    if (OnKeyPress && !e->text().isEmpty()) {
        QChar c = e->text().at(0);
        OnKeyPress(this, c);
    }
    if (!FCanFocused) return QWidget::keyPressEvent(e);
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step(-SmallChange);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step(SmallChange);
            break;
        default:
            QWidget::keyPressEvent(e);
    }
}

void TOnScrollBar::keyReleaseEvent(QKeyEvent* e) {
    int key = e->key();
    if (OnKeyUp) OnKeyUp(this, key, e->modifiers());
    QWidget::keyReleaseEvent(e);
}

void TOnScrollBar::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
    HideScroll();
}

void TOnScrollBar::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The repaint lays the bar out again, which empties or restores ThumbRect and the drawn thumb.
    if (e->type() == QEvent::EnabledChange) update();
}

// ---- auto-hide -----------------------------------------------------------------------------

void TOnScrollBar::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    ShowScroll();
}

void TOnScrollBar::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // Does nothing while a button is held, so the bar stays up during a drag that leaves it.
    HideScroll();
    if (FCaptureButton < 0 && !FDown && FActiveButton >= 0) {
        FButtons[size_t(FActiveButton)].hot = false;
        FActiveButton = -1;
        update();
    }
    if (FMouseD && FTimerMode == 4) stop_repeat();
}

void TOnScrollBar::ShowScroll() {
    // Comes before the tests so that a pending collapse is cancelled even when the rest is
    // skipped.
    hide_timer_.stop();
    if (!UseHideScoll || FScrollVisible || FMax <= 0 || FMax < FPageSize) return;
    FScrollVisible = true;
    if (QWidget* p = parentWidget()) {
        if (FKind == sbVertical)
            setGeometry(p->width() - DefaultWidth, y(), DefaultWidth, height());
        else
            setGeometry(p->x(), p->height() - 6, p->width(), 6);
    }
    raise();
    if (OnChangeVisible) OnChangeVisible(this, false);
}

void TOnScrollBar::HideScroll() {
    hide_timer_.stop();
    if (FKind != sbVertical || !UseHideScoll || UseAlwaysVisibleScoll || FMouseD || width() <= 0)
        return;
    // Cleared at once although the bar keeps its width until the timer fires; this lets ShowScroll
    // bring it back during the delay.
    FScrollVisible = false;
    hide_timer_.start(kHideDelayMs);
}

void TOnScrollBar::hide_tick() {
    // Collapses to zero width instead of hiding the widget, and ShowScroll restores the width. The
    // options are tested again because they may have changed during the delay.
    if (FKind == sbVertical && UseHideScoll && !FScrollVisible) resize(0, height());
    if (OnChangeVisible) OnChangeVisible(this, true);
}

void TOnScrollBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    update();
}
