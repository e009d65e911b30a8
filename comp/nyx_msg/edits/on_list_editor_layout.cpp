// The list editor's row layout: the available width, the input box's place, the six routines
// that set the paint window (which entries are painted and from which x), and the mouse.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

#include "edits/on_list_editor.h"
#include "graphics/graphic_colors.h"

// Width left for entries after margins, the input box (while it is visible), the badge, the drop
// button and both arrows. With the defaults, a 400 px control and a hidden box give 400 - 4 - 46 -
// 36 = 314; a visible 50 px box leaves 264. The result is not clamped, so a very narrow control
// yields a negative width. Showing or hiding the box changes the result, so a layout done before
// that no longer matches.
int TOnListEditor::AvailableWidth() const {
    int a = width() - 2 * ItemMargin;
    if (edit_visible()) a -= input_width();
    a -= FCountWidth + FDropButtonWidth;
    if (FArrowWidth > 0) a -= 2 * FArrowWidth + 4;
    return a;
}

int TOnListEditor::input_width() const {
    // Measured as the line draws it: its own font, its frame and the 2 px it keeps each side.
    const QLineEdit* line = FEdit->NativeEdit();
    const int wanted = line ? line->fontMetrics().horizontalAdvance(FEdit->Text()) +
                                  FEdit->width() - line->contentsRect().width() + 6
                            : text_width(FEdit->Text()) + 12;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow: at width 80 half the row is 40, so the bound stays at 50.
    return std::clamp(wanted, FEditInputWidth, std::max(FEditInputWidth, width() / 2));
}

// More than a query: it also styles and resizes the input box, and the resize must come before the
// height is used for centring.
QPoint TOnListEditor::GetEditPosition() {
    const TColor lighter = gfx_color_lighten(FBorderColor, 32);
    TOnEditStyle& style = FEdit->EditStyle();
    style.SetFocusColor(FColor);
    style.SetKillColor(FColor);
    style.SetBorderColor(lighter);
    style.SetBorderHotColor(lighter);
    style.SetBorderStyle(edit_bsSingle);
    style.SetBorderHotStyle(edit_bsSingle);
    const int input = input_width();
    FEdit->resize(input, PictureSize());
    const int m = ItemMargin;
    const int limit = AvailableWidth() - 4;
    int x;
    // While everything fits, the box follows the total width: with 264 available (limit 260),
    // entries of 100 and a 50 px box, 154 < 260 puts it at x = 102. Otherwise it goes right after
    // the last painted entry, using the DrawLeft and DrawWidth that the latest paint stored. With
    // no valid painted entry it falls back to the right of the row.
    if (FMaxWidth + FArrowIncrease + FCountHomeWidth + input + m + 2 < limit)
        x = Count() == 0 ? m + FMaxWidth : FMaxWidth + FArrowIncrease + m + FCountHomeWidth;
    else if (valid(FPaintEnd))
        x = FList->Items(FPaintEnd)->DrawLeft + FList->Items(FPaintEnd)->DrawWidth + m;
    else
        x = limit + input;
    return {x, (height() - FEdit->height()) / 2 - 1};
}

void TOnListEditor::MoveEdit() {
    // Called even while the box is hidden, because the call also updates its size and style.
    const QPoint at = GetEditPosition();
    if (edit_visible()) FEdit->move(at);
}

void TOnListEditor::SetEditPosition(int n) {
    FItemIndex = -1;
    FEditPos = n;
    // Must run before GetEditPosition, which reads the FPaintEnd set here.
    GetLastFormat();
    update();
    FEdit->move(GetEditPosition());
}

// Gives 0 for an empty list too, so callers still test Count() before indexing.
void TOnListEditor::reset_paint_start() {
    if (!valid(FPaintStart)) FPaintStart = 0;
}

// Adds widths from e towards the first entry until the row is full, then shifts FIncLeft so that
// entry e ends near the right edge. FIncLeft is added to, not set, so callers zero it first. With
// a = 100, margin 2 and three entries of 40, acc reaches 128 and FIncLeft becomes 100 - 128 - 2 =
// -30: the first entry is cut at the left and the last ends at 94. overflow_when_equal decides
// whether an exact fit counts as overflow.
bool TOnListEditor::backward_fill(int e, bool overflow_when_equal, int& start) {
    const int a = AvailableWidth();
    const int m = ItemMargin;
    int acc = m;
    auto over = [&](int v) { return overflow_when_equal ? v >= a : a < v; };
    for (int j = e; j >= 0; --j) {
        // Tested before entry j is added, so j is the entry at which the ones after it already
        // fill the row.
        if (over(acc)) {
            FIncLeft += a - (FList->Items(j)->Width + m + acc) - m;
            start = j;
            return true;
        }
        acc += FList->Items(j)->Width + m;
    }
    start = 0;
    if (over(acc)) {
        FIncLeft += a - acc - m;
        return true;
    }
    return false;
}

// Covers the case where the fill found room for everything, yet the last paint cut entry e short.
// The row moves left by the missing part: Width 60 painted as 45 gives FIncLeft = -15. A single
// entry is left alone, since start must be below FPaintEnd.
void TOnListEditor::fix_clipped_end(int e, int start, bool overflow) {
    const TOnListValue* v = FList->Items(e);
    if (v && start <= 0 && start < FPaintEnd && !overflow && v->DrawWidth < v->Width)
        FIncLeft = v->DrawWidth - v->Width;
}

void TOnListEditor::GetEndFormat() {
    reset_paint_start();
    FEditPos = Count();
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    FIncLeft = 0;
    FPaintEnd = Count() - 1;
    int start = 0;
    backward_fill(FPaintEnd, true, start);
    FPaintStart = start;
    // Marks entries at or before the start as off the left side. GetLeftFormat compares DrawLeft
    // with the row's left edge, so stepping back to one of them makes it the new first entry.
    if (FIncLeft < 0)
        for (int i = FPaintStart; i >= 0; --i) FList->Items(i)->DrawLeft = -100;
    DoLog(QStringLiteral("[GetEndFormat-] FPaintStart=%1 FIncLeft=%2")
              .arg(FPaintStart)
              .arg(FIncLeft));
}

void TOnListEditor::GetHomeFormat() {
    reset_paint_start();
    FEditPos = 0;
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    FIncLeft = 0;
    FPaintStart = 0;
    const int a = AvailableWidth();
    // Fills forwards from the first entry. The entry that reaches the available width is still
    // painted, possibly clipped: with a = 100 and widths of 40, acc runs 44, 86, 128, so FPaintEnd
    // = 2.
    int acc = ItemMargin + FCountHomeWidth;
    FPaintEnd = Count() - 1;
    for (int i = 0; i < Count(); ++i) {
        acc += FList->Items(i)->Width + ItemMargin;
        if (acc >= a) {
            FPaintEnd = i;
            break;
        }
    }
    DoLog(QStringLiteral("[GetHomeFormat] FPaintStart=%1 FPaintEnd=%2")
              .arg(FPaintStart)
              .arg(FPaintEnd));
}

void TOnListEditor::GetLeftFormat() {
    reset_paint_start();
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    if (!valid(FItemIndex)) return;
    const int m = ItemMargin;
    // The window restarts at the selected entry if that was last drawn at or beyond the left edge;
    // an entry further right keeps the current start and just has its end recomputed.
    if (FList->Items(FItemIndex)->DrawLeft <= m + FArrowIncrease + FCountHomeWidth) {
        FIncLeft = 0;
        FPaintStart = FItemIndex;
    }
    // Stops two "W" widths early: with 100 available and a "W" of 10, the limit is 80, and entries
    // of 40 give 44 then 86, ending the window at the second one.
    const int limit = AvailableWidth() - 2 * text_width(QStringLiteral("W"));
    int acc = FIncLeft + (FIncLeft <= 0 ? m : 0);
    FPaintEnd = Count() - 1;
    for (int i = FPaintStart; i < Count(); ++i) {
        acc += FList->Items(i)->Width + m;
        if (acc >= limit) {
            FPaintEnd = i;
            break;
        }
    }
    DoLog(QStringLiteral("[GetLeftFormat] FItemIndex=%1 FPaintStart=%2 FPaintEnd=%3")
              .arg(FItemIndex)
              .arg(FPaintStart)
              .arg(FPaintEnd));
}

void TOnListEditor::GetRightFormat() {
    reset_paint_start();
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    // A negative FItemIndex means the last entry. An index past the end leaves the window as it
    // is.
    const int e = FItemIndex < 0 ? Count() - 1 : FItemIndex;
    if (e >= Count()) return;
    const TOnListValue* v = FList->Items(e);
    // The window is kept when the target was painted in full and lies within reach. An entry not
    // painted yet has DrawWidth 0, so one with a positive Width forces a refill.
    const bool stays = v->DrawWidth >= v->Width &&
                       (AvailableWidth() >= v->Left + v->Width + ItemMargin || FPaintEnd >= e);
    if (!stays) {
        FPaintEnd = e;
        FIncLeft = 0;
        int start = 0;
        const bool overflow = backward_fill(e, false, start);
        FPaintStart = start;
        fix_clipped_end(e, start, overflow);
    }
    FPaintStart = std::max(FPaintStart, 0);
    // A target of entry 0 would otherwise leave a window of one entry; the end is widened to the
    // last.
    if (FPaintEnd <= 0) FPaintEnd = Count() - 1;
    DoLog(QStringLiteral("[GetRightFormat] FIncLeft=%1 FPaintStart=%2 FPaintEnd=%3")
              .arg(FIncLeft)
              .arg(FPaintStart)
              .arg(FPaintEnd));
}

// Keeps the current scroll and corrects it, unlike the routines that start again from FIncLeft =
// 0. With a = 100, FIncLeft 0 and three entries of 40, acc stops at 126 and FIncLeft becomes -28.
void TOnListEditor::GetLastFormat() {
    reset_paint_start();
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    const int a = AvailableWidth();
    const int m = ItemMargin;
    FPaintEnd = Count() - 1;
    int acc = FIncLeft;
    for (int i = FPaintStart; i < Count() && acc < a; ++i) acc += FList->Items(i)->Width + m;
    if (acc >= a) FIncLeft += a - acc - m;
    // The x at which the second painted entry begins. At 0 or less the first is wholly out of
    // sight, so it is dropped and its successor starts at that same x, leaving the others where
    // they were.
    const int first = FList->Items(FPaintStart)->Width + m + FIncLeft;
    if (first <= 0) {
        FIncLeft = first;
        FPaintStart = FPaintStart + 1 < Count() ? FPaintStart + 1 : 0;
    }
    DoLog(QStringLiteral("[GetLastFormat] FPaintStart=%1 FIncLeft=%2")
              .arg(FPaintStart)
              .arg(FIncLeft));
}

void TOnListEditor::GetResizeFormat() {
    reset_paint_start();
    if (Count() == 0) {
        FPaintEnd = 0;
        return;
    }
    FPaintEnd = Count() - 1;
    FIncLeft = 0;
    int start = 0;
    const bool overflow = backward_fill(FPaintEnd, false, start);
    FPaintStart = start;
    fix_clipped_end(FPaintEnd, start, overflow);
    // Hidden entries get a left position outside the row and their full width, so clipping from
    // the old size is not carried over. At most 20 are reset, counting back from the start.
    for (int i = FPaintStart, n = 0; i >= 0 && n < 20; --i, ++n) {
        TOnListValue* v = FList->Items(i);
        v->DrawLeft = -100;
        v->DrawWidth = v->Width;
    }
    FItemIndex = FPaintEnd;
    DoLog(QStringLiteral("[GetResizeFormat] FIncLeft=%1").arg(FIncLeft));
}

void TOnListEditor::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    GetResizeFormat();
    update();
    // Follows GetResizeFormat because the box may be placed after the new FPaintEnd.
    MoveEdit();
}

// ---- hit tests -------------------------------------------------------------------------------

TOnListValue* TOnListEditor::ValueAtXY(int x, int) const {
    if (Count() == 0) return nullptr;
    // Tests from right to left, so the right-hand entry wins where two share an x. An entry
    // scrolled partly out is tested from the margin: DrawLeft -30 with DrawWidth 10 matches x from
    // 2 to 12.
    for (int i = std::min(FPaintEnd, Count() - 1); i >= std::max(FPaintStart, 0); --i) {
        TOnListValue* v = FList->Items(i);
        const int left = std::max(v->DrawLeft, ItemMargin);
        if (x >= left && x <= left + v->DrawWidth) return v;
    }
    return nullptr;
}

// Ignores y, so a button reacts over the full height of the control. An empty rectangle matches
// nothing.
static bool in_extent(const TRect& r, int x) {
    return !r.is_empty() && x >= r.Left && x <= r.Right;
}

bool TOnListEditor::IsCountRect(int x, int) const {
    return in_extent(FCountRect, x);
}

bool TOnListEditor::IsCloseRect(int x, int) const {
    return in_extent(FCloseRect, x);
}

bool TOnListEditor::IsSwitchRect(int x, int) const {
    return in_extent(FSwitchRect, x);
}

bool TOnListEditor::IsArrowRect(bool left, int x, int) const {
    return in_extent(left ? FArrowRect : FArrowRightRect, x);
}

// ---- mouse -----------------------------------------------------------------------------------

void TOnListEditor::set_cursor_hand(bool hand) {
    // Remembered because mouseMoveEvent uses the previous state to skip repeated repaints.
    FHand = hand;
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TOnListEditor::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    const int x = int(e->position().x()), y = int(e->position().y());
    if (IsArrowRect(true, x, y) || IsArrowRect(false, x, y) || IsCountRect(x, y)) {
        // Takes the focus unless the editor or a child already has it. The flag spans just the
        // setFocus call, whose focus event arrives before it returns; the arrow or badge action
        // itself waits for the release.
        if (!hasFocus() && !isAncestorOf(QApplication::focusWidget())) {
            FPressOnButtons = true;
            setFocus(Qt::MouseFocusReason);
            FPressOnButtons = false;
        }
        return;
    }
    TOnListValue* v = ValueAtXY(x, y);
    if (!v) return StartEdit();
    FMouseDown = true;
    setFocus(Qt::MouseFocusReason);
    FFocused = true;
    FItemIndex = v->Index();
    update();
    SetDragItem(v->UserId);
    FDragStart = {x, y};
}

// Brings a clipped entry into view: true when it did.
void TOnListEditor::bring_into_view(TOnListValue* v, bool* handled) {
    const int i = v->Index();
    *handled = true;
    // FItemIndex is set one beside the entry before the step: for a clipped first entry 3 it is 4
    // before GoToLeftItem, for a clipped last entry 6 it is 5 before GoToRightItem.
    if (i == FDrawStart) {
        FItemIndex = FDrawStart + 1;
        GoToLeftItem();
    } else if (i != FPaintEnd) {
        update();
    } else if (i > 1) {
        FItemIndex = i - 1;
        GoToRightItem();
    } else {
        *handled = false;
    }
}

void TOnListEditor::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    const int x = int(e->position().x()), y = int(e->position().y());
    const bool in_left = IsArrowRect(true, x, y), in_right = IsArrowRect(false, x, y);
    const bool in_count = IsCountRect(x, y);
    if (in_left || in_right || in_count) {
        FInLeftArrow = in_left;
        FInRightArrow = in_right;
        FInCount = in_count;
        if (!FHand) {
            QToolTip::hideText();
            update();
        }
        return set_cursor_hand(true);
    }
    if (FInCount) {
        FInCount = false;
        QToolTip::hideText();
        update();
    }
    TOnListValue* v = ValueAtXY(x, y);
    if (!v) {
        QToolTip::hideText();
        if (!FHand) update();
        return set_cursor_hand(false);
    }
    set_cursor_hand(true);
    if (v->Index() == FMoveItemIndex) {
        // Checked before the drag test, so moving over the close or switch button does not start a
        // drag.
        if (IsCloseRect(x, y) || IsSwitchRect(x, y)) {
            FInLeftArrow = FInRightArrow = false;
            update();
            return;
        }
        const QPoint d = QPoint(x, y) - FDragStart;
        // A drag needs 6 px of movement on either axis, so a slightly shaky click stays a click.
        // FDidDrag keeps OnStartDrag from firing again and makes the release skip DoValueClick.
        if ((e->buttons() & Qt::LeftButton) && FDragItem && !FDidDrag &&
            (std::abs(d.x()) > 5 || std::abs(d.y()) >= 6)) {
            FDidDrag = true;
            if (OnStartDrag) OnStartDrag(this, FDragItem);
        }
        return;
    }
    FInLeftArrow = FInRightArrow = false;
    FMoveItemIndex = v->Index();
    if (v->DrawWidth >= v->Width) {
        update();
    } else {
        bool handled = false;
        bring_into_view(v, &handled);
    }
    QToolTip::hideText();
}

void TOnListEditor::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    FMouseDown = false;
    const int x = int(e->position().x()), y = int(e->position().y());
    TOnListValue* v = ValueAtXY(x, y);
    // The close and switch tests look at x alone, so the entry under the pointer must also be the
    // hovered one.
    const bool on_hovered = v && v->Index() == FMoveItemIndex;
    if (on_hovered && IsCloseRect(x, y)) {
        FItemIndex = v->Index();
        return DeleteItem();
    }
    if (on_hovered && IsSwitchRect(x, y)) {
        if (OnSwitchClick) OnSwitchClick(this);
        return;
    }
    if (IsArrowRect(true, x, y)) {
        FItemIndex = FDrawStart;
        return GoToLeftItem();
    }
    if (IsArrowRect(false, x, y)) {
        FItemIndex = FPaintEnd;
        return GoToRightItem();
    }
    if (IsCountRect(x, y)) {
        if (OnCountClick) OnCountClick(this);
        return;
    }
    if (!v) return;
    const bool had_box = edit_visible();
    // Hidden before any scrolling, because a visible box takes its width out of AvailableWidth.
    if (had_box) FEdit->hide();
    bool handled = false;
    if (v->DrawWidth < v->Width) {
        bring_into_view(v, &handled);
    } else if (had_box) {
        FItemIndex = v->Index() + 1;
        GoToLeftItem();
    }
    FSelectedIndex = v->Index();
    if (FDidDrag)
        FDidDrag = false;
    else
        DoValueClick(v);
}

void TOnListEditor::wheelEvent(QWheelEvent* e) {
    // Accepting the event keeps a parent from scrolling as well.
    e->accept();
    if (e->angleDelta().y() > 0)
        GoToLeftItem();
    else
        GoToRightItem();
}

void TOnListEditor::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    update();
}

void TOnListEditor::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // NoMouseLeave preserves the selected and hovered entry after the pointer leaves. FFocused is
    // just the focused look; the keyboard focus is not touched here.
    if (!NoMouseLeave) {
        FItemIndex = FMoveItemIndex = -1;
        FFocused = false;
    }
    FInCount = FInLeftArrow = FInRightArrow = false;
    set_cursor_hand(false);
    update();
}

bool TOnListEditor::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && Count() > 0) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPoint at = help->pos();
        QString hint;
        if (IsCountRect(at.x(), at.y())) {
            hint = CountHint;
        } else if (TOnListValue* v = ValueAtXY(at.x(), at.y())) {
            hint = v->Value();
            // The entry's value is the default text, which DoValueHint may replace through the
            // reference; an empty result shows no tip.
            DoValueHint(v->Index(), hint);
        }
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(e);
}
