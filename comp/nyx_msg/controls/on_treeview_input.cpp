// The tree control's mouse, wheel, keyboard and focus handling, and the rubber band.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "controls/on_treeview_widget.h"
#include "forms/on_help_window.h"

namespace {
constexpr int kAddButtonHintMs = 3000;
constexpr int kWheelRows = 3;

QPoint pos_of(const QMouseEvent* e) {
    return e->position().toPoint();
}
}  // namespace

// ---- press ---------------------------------------------------------------------------------

void TOnTreeviewWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint p = pos_of(e);
    mouse_down_ = true;
    // The add button is tested before the rows, since it lies over them. Returning here, even with
    // no handler set, leaves the hot node, the selection and the band untouched.
    if (e->button() == Qt::LeftButton && IsInAddButtonRect(p.x(), p.y())) {
        // The add button swallows the press: the selection stays.
        if (OnAddButtonClick) {
            Hidehint(QStringLiteral("FHintWindow.HideHint-WM_LBUTTONDOWN"));
            const QPoint s = mapToGlobal(QPoint(add_button_rect_.Left, add_button_rect_.Top));
            OnAddButtonClick(this, s.x(), s.y(), add_button_rect_.Width(),
                             add_button_rect_.Height());
        }
        return;
    }
    FMouseUpped = false;
    FMouseLeft = FMouseDownLeft = p.x();
    TOnTreeNode* old_hot = Fhot_node;
    Fhot_node = GetNodeAt(p.x(), p.y());
    if (old_hot != Fhot_node) {
        InvalidateNode(old_hot);
        // InvalidateNode repaints the whole widget for a null node, so moving between a row and
        // the empty area costs a full repaint, and row to row only two rows.
        InvalidateNode(Fhot_node);
    }
    const unsigned hit = GetHitTestInfoAt(p.x(), p.y());
    if (e->button() == Qt::LeftButton) {
        // In this mode a left press off the rows ends here: no band starts, and neither OnClick
        // nor OnMouseDown fires.
        if (FUseButton && !Fhot_node) return;
        if (Fhot_node && OnUseBeforeMouseDown) OnUseBeforeMouseDown(this, Fhot_node, p.x(), p.y());
    }
    if (e->button() == Qt::RightButton && RightClickSelect) {
        // A right press off the rows passes null and so clears the selection; OnClick still fires,
        // but the popup needs a row to open under.
        SetSelectedNode(Fhot_node);
        update();
        if (OnClick) OnClick(this);
        if (RightPopupMenu && Fhot_node)
            RightPopupMenu->popup(mapToGlobal(QPoint(p.x(), DisplayRect(Fhot_node).Bottom + 2)));
    }
    band_moved_ = false;
    // The band can start only off a label, that is to the right of a row's text or below the last
    // row; a press on a label goes on to ordinary selection.
    if (UseMouseSelect && e->button() == Qt::LeftButton && !(hit & htOnItem)) {
        bool allow = true;
        if (OnUseMouseSelect) OnUseMouseSelect(this, Fhot_node, p.x(), p.y(), allow);
        if (allow) {
            band_ = true;
            // Tooltips and hot tracking are switched off for the length of the band. The old
            // values are parked in the two fields from which clear_band puts them back, so a band
            // has to end through clear_band.
            band_tool_tips_ = std::exchange(ToolTips, false);
            band_hot_track_ = std::exchange(HotTrack, false);
            Hidehint(QStringLiteral("FHintWindow.HideHint-MouseSelect"));
            SetSelectedNode(nullptr);
            Selections.clear();
            band_x_ = p.x();
            band_y_ = p.y();
            sel_rect_ = {p.x(), p.y(), p.x(), p.y()};
            // Both are null when the press lands below the rows. mouseMoveEvent then sets
            // start_node_ to the first row it reaches, while old_node_ stays as the fallback for a
            // release off the rows.
            start_node_ = old_node_ = Fhot_node;
            update();
            // The early return skips the call at the end of the method, so the owner is told of
            // the press here.
            if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), p.x(), p.y());
            return;
        }
    }
    if (e->button() == Qt::LeftButton && Fhot_node) {
        // Ctrl only adds: a row already in Selections stays there and is not listed twice. A press
        // without Ctrl empties the list, leaving the selected node alone.
        if (e->modifiers() & Qt::ControlModifier && MultiSelect) {
            if (std::find(Selections.begin(), Selections.end(), Fhot_node) == Selections.end())
                Selections.push_back(Fhot_node);
            InvalidateNode(Fhot_node);
        } else if (!Selections.empty()) {
            Selections.clear();
            update();
        }
        SetSelectedNode(Fhot_node);
        if (OnClick) OnClick(this);
    }
    if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), p.x(), p.y());
}

void TOnTreeviewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = pos_of(e);
    TOnTreeNode* node = GetNodeAt(p.x(), p.y());
    if (e->button() != Qt::LeftButton || !node) return;
    // The owners act on the selected row: it is the row double-clicked, also when no press
    // came first (a double click that the system reports alone).
    if (Selected() != node) SetSelectedNode(node);
    if (node->HasChildren() && !force_dblclick) {
        // Parents open their own way (the owner decides); no toggle here.
        if (OnParentDblClick) OnParentDblClick(this, node);
        return;
    }
    // A parent gets this far only with force_dblclick set; it toggles and then fires OnDblClick
    // like a leaf.
    if (node->HasChildren()) SetExpanded(node, !node->Expanded());
    if (OnDblClick) OnDblClick(this);
}

// ---- move ----------------------------------------------------------------------------------

void TOnTreeviewWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = pos_of(e);
    TOnTreeNode* previous = Fhot_node;
    FMouseLeft = p.x();
    Fhot_node = GetNodeAt(p.x(), p.y());

    if (!UseButtonArea) {
        VisibleButtonArea = true;
    } else {
        const bool inside = IsInButtonAreaRect(p.x(), p.y());
        if (inside != VisibleButtonArea) {
            VisibleButtonArea = inside;
            // Crossing the edge of the strip repaints just the strip, and the paint decides from
            // VisibleButtonArea whether the button is drawn.
            update(QRect(button_area_rect_.Left, button_area_rect_.Top, button_area_rect_.Width(),
                         button_area_rect_.Height()));
        }
    }

    if (IsInAddButtonRect(p.x(), p.y())) {
        // The old hint goes first because display_hint does nothing while one is showing. The flag
        // is still unset at this point, so this happens once per entry and not on each move over
        // the button.
        if (!in_add_button_) Hidehint(QStringLiteral("FHintWindow.HideHint-MouseMove"));
        setCursor(Qt::PointingHandCursor);
        const bool entering = !in_add_button_;
        in_add_button_ = true;
        if (entering && !AddButtonHint.isEmpty()) {
            const TRect b = add_button_rect_;
            const QPoint s = mapToGlobal(QPoint(b.Left, b.Top));
            display_hint({s.x(), s.y() + b.Height(), s.x() + b.Width(), s.y() + b.Height()},
                         AddButtonHint, kAddButtonHintMs);
        }
        return;
    }
    in_add_button_ = false;
    if (cursor().shape() != Qt::ArrowCursor) {
        Hidehint(QStringLiteral("FHintWindow.HideHint-MouseMove-crDefault"));
        if (!UserCursor) unsetCursor();
    }

    if (TOnScrollBar* bar = vbar_) {
        // The bar shows while the pointer is in a strip of the bar's default width at the right
        // edge: with a width of 300 and a default of 12, from x 288 to 300.
        if (p.x() >= width() - bar->DefaultWidth && p.x() <= width())
            bar->ShowScroll();
        else
            bar->HideScroll();
    }

    if (Fhot_node != previous) {
        if (UseGroupHint) {
            // Zero lifts the position check in group_hint, and a cleared changed_node_ makes
            // CheckScrollBars take the hot node rather than the selected one for the hint.
            hint_x_ = 0;
            changed_node_ = false;
            CheckScrollBars(true);
        }
        // Only the rows of the old and the new node repaint.
        if (Fhot_node && Fhot_use_track && !band_ && !FPaintMouseMove) {
            InvalidateNode(previous);
            InvalidateNode(Fhot_node);
        }
    }

    // A move without the left button means the release never arrived here; the band is dropped and
    // nothing is selected.
    if (UseMouseSelect && band_ && !(e->buttons() & Qt::LeftButton)) {
        clear_band();
        update();
    } else if (UseMouseSelect && band_) {
        band_moved_ = true;
        // Invalidated before and after the change: the first call erases the old outline, the
        // second draws the new one.
        invalidate_band();
        sel_rect_ = {std::min(band_x_, p.x()), std::min(band_y_, p.y()), std::max(band_x_, p.x()),
                     std::max(band_y_, p.y())};
        invalidate_band();
        if (!start_node_) start_node_ = Fhot_node;
    }
    // Last: the owner's handler may change the rows.
    if (OnMouseMove) OnMouseMove(this, e->button(), e->modifiers(), p.x(), p.y());
}

void TOnTreeviewWidget::invalidate_band() {
    update(QRect(sel_rect_.Left - 2, sel_rect_.Top - 2, sel_rect_.Width() + 4,
                 sel_rect_.Height() + 4));
}

// ---- release -------------------------------------------------------------------------------

void TOnTreeviewWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = pos_of(e);
    FMouseLeft = p.x();
    const bool was_down = mouse_down_;
    mouse_down_ = false;
    if (e->button() == Qt::LeftButton) FMouseUpped = true;
    if (was_down && e->button() == Qt::LeftButton)
        Hidehint(QStringLiteral("FHintWindow.HideHint-WM_LBUTTONUP"));
    if (IsInAddButtonRect(p.x(), p.y())) return;
    if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), p.x(), p.y());
    // The node is looked up again because the OnMouseUp handler may have changed the rows since
    // the last move.
    Fhot_node = GetNodeAt(p.x(), p.y());
    if (UseMouseSelect && band_ && e->button() == Qt::LeftButton) {
        end_node_ = Fhot_node ? Fhot_node : old_node_;
        // A press and release without a move between them passes false, so the band closes without
        // selecting any node.
        end_band(band_moved_);
    }
    clear_band();
    band_moved_ = false;
    CheckScrollBars(true);
}

void TOnTreeviewWidget::clear_band() {
    // The saved values are valid only while a band is open; without this test a second call would
    // write stale ones back. The start and end nodes are left alone because end_band reads them
    // after this call.
    if (band_) {
        ToolTips = band_tool_tips_;
        HotTrack = band_hot_track_;
    }
    band_ = false;
}

void TOnTreeviewWidget::end_band(bool select) {
    clear_band();
    update();
    if (!select || !start_node_ || !end_node_) return;
    // Every node between the two in tree order, children of collapsed nodes included.
    int a = start_node_->AbsoluteIndex(), b = end_node_->AbsoluteIndex();
    // Dragging upwards gives the indexes in reverse: a start at 7 and an end at 4 are swapped, and
    // the walk collects 4, 5, 6 and 7.
    if (a > b) std::swap(a, b);
    BeginUpdate();
    Selections.clear();
    int i = 0;
    for (TOnTreeNode* node = Items.GetFirstNode(); node && i <= b; node = node->GetNext(), ++i)
        if (i >= a) Selections.push_back(node);
    EndUpdate();
    update();
}

// ---- wheel and keys ------------------------------------------------------------------------

void TOnTreeviewWidget::wheelEvent(QWheelEvent* e) {
    // CheckReadData below can run the owner's handler, and a wheel event arriving from inside it
    // is dropped.
    if (wheeling_) return;
    wheeling_ = true;
    const int notches = e->angleDelta().y() / 120;
    // A full notch is 120, and finer devices send less, which divides to 0. Such a delta still
    // counts as one step: 240 gives 2, 40 gives 1 and -40 gives -1, each step worth three units.
    const int steps = notches != 0 ? notches : (e->angleDelta().y() > 0 ? 1 : -1);
    SetTopUnits(TopUnits() - steps * kWheelRows);
    if (e->buttons() == Qt::NoButton && e->modifiers() == Qt::NoModifier) CheckReadData();
    // Cleared before CheckScrollBars, which asks for no repaint of its own while the flag is set.
    wheeling_ = false;
    if (!in_check_bars_) CheckScrollBars(false);
    update();
}

void TOnTreeviewWidget::move_selection(int rows) {
    const int count = RowCount();
    if (count == 0) return;
    const int at = Selected() ? NodeRow(Selected()) : -1;
    // With nothing selected, or a selection in no visible row, any key starts at row 0. Otherwise
    // the target is clamped: in 10 rows, 8 plus 5 ends at row 9, which is also how Home and End
    // work with a whole RowCount.
    const int to = std::clamp(at < 0 ? 0 : at + rows, 0, count - 1);
    TOnTreeNode* node = RowNode(to);
    SetSelectedNode(node);
    MakeVisible(node);
}

void TOnTreeviewWidget::keyPressEvent(QKeyEvent* e) {
    if (FUseButton) return;  // the rows' own buttons take the keys
    CheckReadData();
    int key = e->key();
    if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
    // A handler that leaves the key at 0 has used it up; only the bars are brought up to date
    // then.
    if (key == 0) {
        CheckScrollBars(true);
        return;
    }
    TOnTreeNode* node = Selected();
    switch (key) {
        case Qt::Key_Up:
            move_selection(-1);
            break;
        case Qt::Key_Down:
            move_selection(1);
            break;
        case Qt::Key_PageUp:
            move_selection(-PageUnits());
            break;
        case Qt::Key_PageDown:
            move_selection(PageUnits());
            break;
        case Qt::Key_Home:
            move_selection(-RowCount());
            break;
        case Qt::Key_End:
            move_selection(RowCount());
            break;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            if (node && node->HasChildren()) SetExpanded(node, true);
            break;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            // The first press closes an open parent; on a closed node or a leaf the selection
            // climbs to the parent node, and on a top-level one nothing happens.
            if (node && node->Expanded() && node->HasChildren())
                SetExpanded(node, false);
            else if (node && node->Parent())
                SetSelectedNode(node->Parent());
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
    }
    CheckScrollBars(true);
}

void TOnTreeviewWidget::keyReleaseEvent(QKeyEvent* e) {
    if (FUseButton) return;
    CheckScrollBars(true);
    QWidget::keyReleaseEvent(e);
}

// ---- enter, leave, focus -------------------------------------------------------------------

void TOnTreeviewWidget::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    // Hover starts from the selected row, so the first move onto another row counts as a change
    // and brings up its group hint.
    Fhot_node = Selected();
    clear_band();
    band_moved_ = mouse_leaved_ = changed_node_ = false;
    in_focused_ = true;
    if (vbar_) vbar_->ShowScroll();
}

void TOnTreeviewWidget::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    in_focused_ = changed_node_ = false;
    // The row is invalidated while Fhot_node still names it, and band_ is tested below before
    // clear_band resets it; in the other order the old highlight or outline would stay on screen.
    InvalidateNode(Fhot_node);
    Fhot_node = nullptr;
    if (band_) update();
    clear_band();
    band_moved_ = false;
    mouse_leaved_ = true;
    FMouseLeft = mapFromGlobal(QCursor::pos()).x();
    if (vbar_) vbar_->HideScroll();
    if (OnMouseLeave) OnMouseLeave(this);
    if (UseButtonArea && VisibleButtonArea) {
        VisibleButtonArea = false;
        update();
    }
    const QPoint c = mapFromGlobal(QCursor::pos());
    // If the pointer still stands on the add button, the flag and the hint stay as they are, so
    // coming back does not count as a new entry.
    if (!IsInAddButtonRect(c.x(), c.y())) {
        in_add_button_ = false;
        Hidehint(QStringLiteral("FHintWindow.HideHint-CMMouseLeave"));
    }
}

void TOnTreeviewWidget::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    in_focused_ = true;
    changed_node_ = false;
    InvalidateNode(Selected());
}

void TOnTreeviewWidget::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    in_focused_ = changed_node_ = false;
    Hidehint(QStringLiteral("FHintWindow.HideHint-WMKillFocus"));
    InvalidateNode(Selected());
}
