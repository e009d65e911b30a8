// The transcript's scroller: positions kept here and clamped as a native bar would clamp them.
#include "chatview/on_chat_scroller.h"

#include <QKeyEvent>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>

// Turns navigation keys, wheel turns and scroll codes into a vertical position in rows and a
// horizontal one in pixels. Keys and codes pass through scroll_target, which only computes a
// wanted position; SetVertPos and SetHorzPos then clamp it, store it, shift the child widgets and
// notify. Since the setters clamp, callers may ask for positions out of range. The position is
// stored before the children move, so the hook and OnVScrolled already see the new one.
TOnChatScroller::TOnChatScroller(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

int TOnChatScroller::VScrollPage() const {
    const int page = std::max(1, height() / Fsmall_step);
    // A bar holding fewer rows than a page shrinks its page to the range.
    return std::min(page, Fy_size + 1);
}

int TOnChatScroller::VScrollMax() const {
    // The range counts rows 0 to Fy_size inclusive, hence the + 1: with 100 rows and a page of 20
    // the last position is 81. Short content gives 0.
    return std::max(0, Fy_size - VScrollPage() + 1);
}

void TOnChatScroller::SetScrollSize(int AWidth, int ARows) {
    Fx_size = std::max(0, AWidth);
    Fy_size = std::max(0, ARows);
    // Only the stored positions are clamped here; no child moves and no hook runs.
    Fvert_pos = std::clamp(Fvert_pos, 0, VScrollMax());
    Fhorz_pos = std::clamp(Fhorz_pos, 0, std::max(0, Fx_size - width()));
}

bool TOnChatScroller::SetVertPos(int ARow) {
    const int old = Fvert_pos;
    Fvert_pos = std::clamp(ARow, 0, VScrollMax());
    // Callers read false as "already there or held at an end"; wheelEvent relies on it.
    if (Fvert_pos == old) return false;
    move_children(0, (old - Fvert_pos) * Fsmall_step);
    ChangeVertScrolled(true, false);
    if (OnVScrolled) OnVScrolled(this);
    return true;
}

void TOnChatScroller::SetHorzPos(int APixel) {
    const int old = Fhorz_pos;
    Fhorz_pos = std::clamp(APixel, 0, std::max(0, Fx_size - width()));
    if (Fhorz_pos == old) return;
    move_children(old - Fhorz_pos, 0);
    ChangeVertScrolled(true, false);
    if (OnVScrolled) OnVScrolled(this);
}

void TOnChatScroller::move_children(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr) continue;
        int x = child->x();
        int top = child->y();
        if (dy != 0) {
            // The tag, not the widget's y, carries the true top, so clipping loses nothing: a tag
            // of 10500 sits at 10000, and after a move of -600 it lands at 9900. A child without a
            // tag counts from 0.
            const int tag = child->property(kChatChildTag).toInt() + dy;
            child->setProperty(kChatChildTag, tag);
            top = std::clamp(tag, -10000, 10000);
        }
        if (dx != 0) x += dx;
        if (x != child->x() || top != child->y()) child->move(x, top);
    }
}

// The position a scroll code asks for from current; false for codes that do not move.
static bool scroll_target(TOnChatScroller::TScrollCode code, int position, int current, int line,
                          int page, int end, bool tracking, int* target) {
    using S = TOnChatScroller;
    switch (code) {
        case S::SB_LINEUP:
            *target = current - line;
            return true;
        case S::SB_LINEDOWN:
            *target = current + line;
            return true;
        case S::SB_PAGEUP:
            *target = current - page;
            return true;
        case S::SB_PAGEDOWN:
            *target = current + page;
            return true;
        case S::SB_THUMBPOSITION:
            *target = position;
            return true;
        case S::SB_THUMBTRACK:
            *target = position;
            // With tracking off the drag is ignored until SB_THUMBPOSITION arrives.
            return tracking;
        case S::SB_TOP:
            *target = 0;
            return true;
        case S::SB_BOTTOM:
            *target = end;
            return true;
        case S::SB_ENDSCROLL:
            return false;
    }
    return false;
}

void TOnChatScroller::WMVScroll(TScrollCode code, int position) {
    int target = 0;
    // Steps are fixed at 2 rows a line and 10 a page, whatever the height. SB_BOTTOM asks for
    // Fy_size, which SetVertPos cuts to VScrollMax.
    if (scroll_target(code, position, Fvert_pos, 2, 10, Fy_size, Tracking, &target))
        SetVertPos(target);
}

void TOnChatScroller::WMHScroll(TScrollCode code, int position) {
    int target = 0;
    if (scroll_target(code, position, Fhorz_pos, Fsmall_step, 10 * Fsmall_step, Fx_size, Tracking,
                      &target))
        SetHorzPos(target);
}

void TOnChatScroller::ChangeVertScrolled(bool, bool) {}

void TOnChatScroller::keyPressEvent(QKeyEvent* event) {
    TScrollCode code = SB_ENDSCROLL;
    switch (event->key()) {
        case Qt::Key_PageUp:
            code = SB_PAGEUP;
            break;
        case Qt::Key_PageDown:
            code = SB_PAGEDOWN;
            break;
        case Qt::Key_Home:
            code = SB_TOP;
            break;
        case Qt::Key_End:
            code = SB_BOTTOM;
            break;
        case Qt::Key_Up:
            code = SB_LINEUP;
            break;
        case Qt::Key_Down:
            code = SB_LINEDOWN;
            break;
        case Qt::Key_Left:
            WMHScroll(SB_LINEUP);
            return QWidget::keyPressEvent(event);
        case Qt::Key_Right:
            WMHScroll(SB_LINEDOWN);
            return QWidget::keyPressEvent(event);
        default:
            return QWidget::keyPressEvent(event);
    }
    // With UseKeyDown set, vertical keys do nothing here but reach the base handler; Left and
    // Right have scrolled already.
    if (!UseKeyDown) {
        WMVScroll(code);
        // Told even when the position stayed put, so a derived view hears Home at the top.
        if (code == SB_TOP || code == SB_BOTTOM) ChangeVertScrolled(true, code == SB_TOP);
    }
    QWidget::keyPressEvent(event);
}

void TOnChatScroller::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (ReadingData || NoReadDataEvent) return;
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    int step = delta;
    if (MWheelData != 0) {
        // MWheelData rows per notch of 120; the finer steps of smooth wheels and touch pads
        // move their share, the remainder carried to the next turn the same way.
        if ((wheel_rest_ < 0) != (delta < 0)) wheel_rest_ = 0;
        // With MWheelData 3, a delta of 50 gives 150: one row, 30 carried.
        const int scaled = delta * MWheelData + wheel_rest_;
        step = scaled / 120;
        wheel_rest_ = scaled % 120;
        // Without this return, a turn too small for a row would be reported below as reaching an
        // end.
        if (step == 0) return;
    }
    if (!SetVertPos(Fvert_pos - step)) ChangeVertScrolled(false, delta >= 0);
}
