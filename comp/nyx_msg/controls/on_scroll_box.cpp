// The scroll box: attaching bars, range updates, the children's displacement, wheel, keys,
// auto-hiding bars, focus on click and the border.
//
// The displacement the children stand at is FOldVScrollBarPos / FOldHScrollBarPos with a bar
// and FSCurPosition without one; every change of a bar's position goes through the change
// handlers or is followed by them here, so the two never drift apart.
#include "controls/on_scroll_box.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "controls/align_layout.h"
#include "controls/on_scroll_bar.h"
#include "graphics/canvas.h"

// The 1-px border, drawn above the children so scrolled content never covers it.
class TOnScrollBox::Frame : public QWidget {
public:
    // The frame is a child of the box covering its whole rectangle, so without mouse transparency
    // it would take the clicks and moves on the border that belong to the box.
    explicit Frame(TOnScrollBox* box) : QWidget(box), box_(box) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor::fromRgba(gfx_rgb_to_pixel(box_->BorderColor())));
        // A one-pixel pen draws one pixel beyond the given width and height, hence the -1; without
        // it the right and bottom edges would fall outside the widget.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    // Only the frame's ring takes part: the children show through the inside.
    void resizeEvent(QResizeEvent*) override {
        QRegion outer(rect());
        setMask(outer.subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
    }

private:
    TOnScrollBox* box_;
};

TOnScrollBox::TOnScrollBox(QWidget* parent) : QWidget(parent) {
    resize(150, 150);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // reveal the bar as the pointer nears the right edge.
    setMouseTracking(true);
    // Qt itself gives focus by Tab only; focus by click goes through take_click_focus, which
    // honours CanFocused.
    setFocusPolicy(Qt::TabFocus);
}

TOnScrollBox::~TOnScrollBox() {
    // The bars outlive the box: they must not call back into it.
    for (TOnScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()})
        if (bar) bar->OnChange = bar->OnLastChange = nullptr;
}

// Collects the direct child widgets that scroll. An attached bar may itself be a child of the box,
// so it is left out along with the frame, or it would move with the content; child windows such as
// dialogs stand in screen coordinates and are skipped too.
QList<QWidget*> TOnScrollBox::content() const {
    QList<QWidget*> out;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == frame_ || w == FVScrollBar || w == FHScrollBar || w->isWindow()) continue;
        out.push_back(w);
    }
    return out;
}

int TOnScrollBox::ClientWidth() const {
    return std::max(0, width() - 2 * border());
}

int TOnScrollBox::ClientHeight() const {
    return std::max(0, height() - 2 * border());
}

// With a bar this is the position the children were last moved for, not the bar's own Position(),
// which can already be ahead while a change is being handled.
int TOnScrollBox::VerticalOffset() const {
    return FVScrollBar ? FOldVScrollBarPos : FSCurPosition;
}

int TOnScrollBox::HorizontalOffset() const {
    return FHScrollBar ? FOldHScrollBarPos : 0;
}

void TOnScrollBox::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

// Moves hidden children as well, so they are in the right place when shown again. The recorded
// offsets are not touched: a caller that means a real scroll must update FOldVScrollBarPos,
// FOldHScrollBarPos or FSCurPosition itself.
void TOnScrollBox::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    for (QWidget* w : content()) w->move(w->x() + dx, w->y() + dy);
}

// ---- properties ------------------------------------------------------------------------------

void TOnScrollBox::SetBorderStyle(bool single) {
    // The one-pixel shift of the children below is relative, so setting the same style twice must
    // not reach it.
    if (single == FBorderStyle) return;
    FBorderStyle = single;
    const int b = border();
    // Children keep their place inside the client area.
    ScrollBy(single ? 1 : -1, single ? 1 : -1);
    setContentsMargins(b, b, b, b);
    if (single && !frame_) frame_ = new Frame(this);
    if (frame_) {
        frame_->setVisible(single);
        frame_->setGeometry(rect());
        frame_->raise();
    }
    UpDateScrollRange(QStringLiteral("BorderStyle"));
}

void TOnScrollBox::SetBorderColor(TColor v) {
    FBorderColor = v;
    if (frame_) frame_->update();
}

// Setting true acts each time, even when it is already true: the content goes back to its top and
// is measured again.
void TOnScrollBox::SetAdjustTop(bool v) {
    FAdjustTop = v;
    if (v) AdjustScroll();
}

void TOnScrollBox::SetCanFocused(bool v) {
    FCanFocused = v;
}

// ---- bars ------------------------------------------------------------------------------------

void TOnScrollBox::place_vbar() {
    TOnScrollBar* bar = FVScrollBar;
    if (!bar) return;
    const TNY_align_layout* layout = TNY_align_layout::of(bar);
    if (layout && layout->alignOf(bar) != alNone) return;  // the layout places it
    // A bar inside the box is placed in the box's coordinates, any other in those of the box's
    // parent. For a 150 wide box at (10, 20) and a 16 wide bar, the bar goes to (134, 0) inside
    // the box or (144, 20) beside it in the parent.
    const QPoint origin = bar->parentWidget() == this ? QPoint(0, 0) : pos();
    bar->setGeometry(origin.x() + width() - bar->width(), origin.y(), bar->width(), height());
}

void TOnScrollBox::place_hbar() {
    TOnScrollBar* bar = FHScrollBar;
    if (!bar) return;
    const TNY_align_layout* layout = TNY_align_layout::of(bar);
    if (layout && layout->alignOf(bar) != alNone) return;
    // Inside the box the bar covers the bottom strip; outside, it hangs directly below the box.
    // With a height of 150 and a 16 high bar, y is 134 in the first case and the box's own y plus
    // 150 in the second.
    const QPoint origin = bar->parentWidget() == this ? QPoint(0, -bar->height()) : pos();
    bar->setGeometry(origin.x(), origin.y() + height(), width(), bar->height());
}

void TOnScrollBox::SetVertScrollBar(TOnScrollBar* bar) {
    if (bar == FVScrollBar) return;
    // This must run while the old bar is still attached, since VerticalOffset chooses its source
    // by whether there is a bar; after the swap the children's displacement could no longer be
    // undone.
    GoToTop();
    if (FVScrollBar) {
        FVScrollBar->OnChange = nullptr;
        FVScrollBar->OnLastChange = nullptr;
    }
    FVScrollBar = bar;
    FSPosition = FSCurPosition = 0;
    FOldVScrollBarPos = 0;
    if (bar) {
        bar->SetKind(sbVertical);
        place_vbar();
        // The position is set before OnChange is installed, so preparing the bar cannot call back
        // into the box.
        bar->SimplySetPosition(0);
        bar->SetCanFocused(false);
        bar->setEnabled(true);
        // The bar starts hidden, and GetVRange at the end shows it if the content is taller than
        // the client area.
        bar->setVisible(false);
        bar->OnChange = [this](TOnScrollBar*) { vbar_changed(); };
        bar->OnLastChange = [this](TOnScrollBar*) { update(); };
    }
    // GetVRange compares against FMaxBottom, so the content is measured first. This replaces a
    // height given earlier through SetBottom.
    SetMaxBottom();
    GetVRange(QStringLiteral("SetVScrollBar"));
}

void TOnScrollBox::SetHorzScrollBar(TOnScrollBar* bar) {
    if (bar == FHScrollBar) return;
    // Puts the children back at their unscrolled x before the record of how far they were moved is
    // cleared.
    ScrollBy(FOldHScrollBarPos, 0);
    if (FHScrollBar) {
        FHScrollBar->OnChange = nullptr;
        FHScrollBar->OnLastChange = nullptr;
    }
    FHScrollBar = bar;
    FOldHScrollBarPos = 0;
    if (bar) {
        bar->SetKind(sbHorizontal);
        place_hbar();
        bar->SimplySetPosition(0);
        bar->SetCanFocused(false);
        bar->setEnabled(true);
        bar->setVisible(false);
        bar->OnChange = [this](TOnScrollBar*) { hbar_changed(); };
        bar->OnLastChange = [this](TOnScrollBar*) { update(); };
    }
    GetHRange();
}

// Moves the children by the difference between the recorded and the new position: from 30 to 50
// they go up 20 pixels. A repeated call for the same position moves nothing, because the record is
// updated straight after.
void TOnScrollBox::vbar_changed() {
    if (!FVScrollBar) return;
    ScrollBy(0, FOldVScrollBarPos - FVScrollBar->Position());
    FOldVScrollBarPos = FVScrollBar->Position();
    FSPosition = FSCurPosition = FOldVScrollBarPos;
}

void TOnScrollBox::hbar_changed() {
    if (!FHScrollBar) return;
    ScrollBy(FOldHScrollBarPos - FHScrollBar->Position(), 0);
    FOldHScrollBarPos = FHScrollBar->Position();
}

void TOnScrollBox::set_bar_visible(TOnScrollBar* bar, bool visible) {
    // Laying out again can resize the box, and resizeEvent calls both range updates; while this
    // flag is set they return at once instead of re-entering from inside one another.
    FInCheckScrollBars = true;
    bar->setVisible(visible);
    if (visible) bar->raise();
    if (TNY_align_layout* layout = TNY_align_layout::of(this))
        if (layout->alignOf(this) != alNone) layout->setGeometry(layout->geometry());
    FInCheckScrollBars = false;
}

void TOnScrollBox::sync_both() {
    // Visibility is asked relative to the parent, so the answer is right even while the window
    // itself is not shown yet.
    if (FVScrollBar && FHScrollBar &&
        FHScrollBar->Both() != FVScrollBar->isVisibleTo(parentWidget()))
        FHScrollBar->SetBoth(FVScrollBar->isVisibleTo(parentWidget()));
}

// ---- ranges ----------------------------------------------------------------------------------

int TOnScrollBox::GetControlTop() const {
    int top = 0;
    for (QWidget* w : content()) top = std::min(top, w->y() - border());
    return top;
}

// Children at y 0 with height 40 and y 50 with height 100 give 150, plus an AddBottomSpace of 10
// makes 160. Without visible children the result is AddBottomSpace alone.
int TOnScrollBox::GetControlMaxHeight() const {
    int bottom = 0;
    for (QWidget* w : content())
        if (!w->isHidden()) bottom = std::max(bottom, std::abs(w->y() - border()) + w->height());
    return bottom + AddBottomSpace;
}

void TOnScrollBox::SetMaxBottom() {
    // Measured at the unscrolled places, so a scrolled box measures the same content.
    ScrollBy(0, VerticalOffset());
    // The absolute value in GetControlMaxHeight makes the shift necessary: a 20 high child at the
    // top, scrolled by 100, would stand at -100 and count as 120.
    FMaxBottom = GetControlMaxHeight();
    ScrollBy(0, -VerticalOffset());
}

// Only stores the height; the bar follows at the next GetVRange, and the next SetMaxBottom
// overwrites it.
void TOnScrollBox::SetBottom(int height) {
    FMaxBottom = height;
}

// The order matters: the range update reads the FMaxBottom that SetMaxBottom has just measured.
void TOnScrollBox::AdjustScroll() {
    GoToTop();
    SetMaxBottom();
    UpDateScrollRange(QStringLiteral("AdjustTop"));
}

void TOnScrollBox::GoToTop() {
    ScrollBy(0, VerticalOffset());
    // The records are cleared before the bar is moved, so if the bar does report the change,
    // vbar_changed finds a difference of 0 and leaves the children alone.
    FOldVScrollBarPos = 0;
    FSPosition = FSCurPosition = 0;
    if (FVScrollBar) FVScrollBar->SimplySetPosition(0);
}

void TOnScrollBox::UpDateScrollRange(const QString& from) {
    GetHRange();
    GetVRange(from);
}

void TOnScrollBox::GetVRange(const QString& from) {
    TOnScrollBar* bar = FVScrollBar;
    if (!bar || !parentWidget() || FInCheckScrollBars) return;
    const int page = ClientHeight();
    // isHidden tells the bar's own state; isVisible would also be false whenever the window around
    // it is not shown.
    const bool was_visible = !bar->isHidden();
    bool visible = was_visible;
    // Content exactly as tall as the client area needs no bar. With content 400 and page 150 the
    // highest position is 250; if the box grows to 200 it drops to 200, and children scrolled to
    // 250 come down by 50.
    if (page < FMaxBottom) {
        visible = true;
        place_vbar();
        bar->SetRange(0, FMaxBottom, page, bar->Position());
        // A grown box lowers the highest position: the children follow the bar.
        ScrollBy(0, FOldVScrollBarPos - bar->Position());
        // If SetRange already reported a lower position through OnChange, vbar_changed moved the
        // children and the difference above was 0; either way the record now matches the bar.
        FOldVScrollBarPos = bar->Position();
    } else {
        // Everything fits, so the children return to their unscrolled places. This and clearing
        // the record come before the range is emptied, so a callback from SetRange moves nothing a
        // second time.
        ScrollBy(0, FOldVScrollBarPos);
        FOldVScrollBarPos = 0;
        bar->SetRange(0, 0, 0, 0);
        visible = false;
    }
    FVSizeOffset = 0;
    FSPosition = FSCurPosition = bar->Position();
    log(QStringLiteral("[GetVRange] %1 max=%2 page=%3 pos=%4")
            .arg(from)
            .arg(FMaxBottom)
            .arg(page)
            .arg(bar->Position()));
    // Changing visibility can lay out the box again, so it is done only when the state really
    // differs.
    if (visible != was_visible) set_bar_visible(bar, visible);
    sync_both();
    // A self-hiding bar is shown only strictly between the two ends: with content 400 and page
    // 150, positions 1 to 249 show it, 0 and 250 hide it.
    if (bar->UseHideScoll) {
        if (bar->Position() > 0 && bar->Position() + bar->PageSize() < FMaxBottom)
            bar->ShowScroll();
        else
            bar->HideScroll();
    }
}

void TOnScrollBox::GetHRange() {
    TOnScrollBar* bar = FHScrollBar;
    if (!bar || !parentWidget() || FInCheckScrollBars) return;
    int right = 0;
    for (QWidget* w : content())
        if (!w->isHidden()) right = std::max(right, w->x() - border() + w->width());
    // The children are measured where they stand, so the bar's position is added back: a 300 wide
    // child at x 0, scrolled by 40, ends at 260, and 260 + 40 gives 300 again.
    const int extent = bar->Position() + right;
    const bool was_visible = !bar->isHidden();
    bool visible = was_visible;
    if (extent > ClientWidth()) {
        visible = true;
        place_hbar();
        bar->SetRange(0, extent - 1, ClientWidth(), bar->Position());
        ScrollBy(FOldHScrollBarPos - bar->Position(), 0);
        FOldHScrollBarPos = bar->Position();
    } else {
        ScrollBy(FOldHScrollBarPos, 0);
        FOldHScrollBarPos = 0;
        bar->SetRange(0, 0, 0, 0);
        visible = false;
    }
    FHSizeOffset = 0;
    if (visible != was_visible) set_bar_visible(bar, visible);
    sync_both();
}

void TOnScrollBox::VScroll(int position) {
    TOnScrollBar* bar = FVScrollBar;
    // A page size of 0 means that no range is set, as after GetVRange found that everything fits,
    // so there is nowhere to jump.
    if (!bar || bar->PageSize() <= 0) return;
    // The highest useful position shows the last page: with Max 400 and page 150, a request for
    // 1000 becomes 250.
    bar->SetPosition(std::min(position, bar->Max() - bar->PageSize()));
}

void TOnScrollBox::HScroll(int position) {
    TOnScrollBar* bar = FHScrollBar;
    if (!bar || bar->PageSize() <= 0) return;
    bar->SetPosition(std::min(position, bar->Max() - bar->PageSize()));
}

void TOnScrollBox::ScrollToControl(QWidget* control) {
    // The coordinates below are relative to the box, so they would mean nothing for a deeper
    // descendant.
    if (!control || control->parentWidget() != this) return;
    const int b = border();
    if (FVScrollBar && !FVScrollBar->isHidden()) {
        // With a client height of 150, a control at top 180 and height 40 ends at 220, so the
        // position rises by 70. Only the bar is set; its OnChange moves the children.
        const int top = control->y() - b, bottom = top + control->height();
        if (top < 0)
            FVScrollBar->SetPosition(FVScrollBar->Position() + top);
        else if (bottom > ClientHeight())
            FVScrollBar->SetPosition(FVScrollBar->Position() + bottom - ClientHeight());
    }
    if (FHScrollBar && !FHScrollBar->isHidden()) {
        const int left = control->x() - b, right = left + control->width();
        if (left < 0)
            FHScrollBar->SetPosition(FHScrollBar->Position() + left);
        else if (right > ClientWidth())
            FHScrollBar->SetPosition(FHScrollBar->Position() + right - ClientWidth());
    }
}

// ---- events ----------------------------------------------------------------------------------

void TOnScrollBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize old = e->oldSize();
    FHSizeOffset = (old.width() > 0 && width() > old.width()) ? width() - old.width() : 0;
    FVSizeOffset = (old.height() > 0 && height() > old.height()) ? height() - old.height() : 0;
    if (frame_) frame_->setGeometry(rect());
    place_vbar();
    place_hbar();
    GetVRange(QStringLiteral("SetBounds"));
    GetHRange();
}

// A bar that is not a child of the box stands in the parent's coordinates and has to be moved
// along.
void TOnScrollBox::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    place_vbar();
    place_hbar();
}

void TOnScrollBox::wheelEvent(QWheelEvent* e) {
    // Accepted even when nothing scrolls, so the wheel does not pass on to a scrolling parent.
    e->accept();
    if (NoScroll) return;
    const bool down = e->angleDelta().y() < 0;
    // The horizontal bar gets the wheel only when there is no vertical one.
    TOnScrollBar* bar = FVScrollBar ? FVScrollBar.data() : FHScrollBar.data();
    if (bar) {
        bar->SetPosition(bar->Position() + (down ? bar->SmallChange : -bar->SmallChange));
        UpDateScrollRange(QStringLiteral("WMMouseWheel"));
        return;
    }
    // Without a bar each wheel event steps 20 pixels. With content 400 and client height 150,
    // going down from 240 stops at 250, not 260.
    if (down)
        FSPosition = std::min(FSCurPosition + 20, FMaxBottom - ClientHeight());
    else
        FSPosition = FSCurPosition - 20;
    // Catches the step above the top and also content shorter than the client area, where the
    // limit for going down is negative.
    FSPosition = std::max(FSPosition, 0);
    ScrollBy(0, FSCurPosition - FSPosition);
    FSCurPosition = FSPosition;
}

void TOnScrollBox::keyPressEvent(QKeyEvent* e) {
    TOnScrollBar* v = FVScrollBar;
    TOnScrollBar* h = FHScrollBar;
    switch (e->key()) {
        case Qt::Key_PageUp:
            if (v) v->SetPosition(v->Position() - v->LargeChange);
            break;
        case Qt::Key_PageDown:
            if (v) v->SetPosition(v->Position() + v->LargeChange);
            break;
        case Qt::Key_End:
            if (v) v->SetPosition(v->Max() - v->PageSize());
            break;
        case Qt::Key_Home:
            if (v) v->SetPosition(0);
            break;
        case Qt::Key_Left:
            if (h) h->SetPosition(h->Position() - h->SmallChange);
            break;
        case Qt::Key_Up:
            if (v) v->SetPosition(v->Position() - v->SmallChange);
            break;
        case Qt::Key_Right:
            if (h) h->SetPosition(h->Position() + h->SmallChange);
            break;
        case Qt::Key_Down:
            if (v) v->SetPosition(v->Position() + v->SmallChange);
            break;
        default:
            // The base class ignores the key, which lets it travel on to the parent; the keys
            // handled above are accepted even when the bar is absent.
            QWidget::keyPressEvent(e);
            UpDateScrollRange(QStringLiteral("WMKeyDown"));
            return;
    }
    e->accept();
    UpDateScrollRange(QStringLiteral("WMKeyDown"));
}

// Returns true when the click may go on: the box takes no focus, already has it, or has just
// received it. On false the press handlers swallow the click.
bool TOnScrollBox::take_click_focus() {
    if (!FCanFocused || hasFocus()) return true;
    FClicksDisabled = true;
    setFocus(Qt::MouseFocusReason);
    FClicksDisabled = false;
    // Asked again because setFocus need not succeed, and a focus handler may have passed the focus
    // on.
    return hasFocus();
}

void TOnScrollBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !take_click_focus()) return e->accept();
    QWidget::mousePressEvent(e);
}

void TOnScrollBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !take_click_focus()) return e->accept();
    QWidget::mouseDoubleClickEvent(e);
}

void TOnScrollBox::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    TOnScrollBar* bar = FVScrollBar;
    if (!bar) return;
    const int x = int(e->position().x());
    // Only a strip as wide as the bar at the right edge reveals it: with width 150 and
    // DefaultWidth 16, that is x from 134 to 150.
    if (x < width() - bar->DefaultWidth || x > width()) {
        bar->HideScroll();
        return;
    }
    // The range update may itself hide the bar at either end of the content, so ShowScroll has to
    // come after it.
    if (bar->UseHideScoll) UpDateScrollRange(QStringLiteral("MouseMove"));
    bar->ShowScroll();
}

void TOnScrollBox::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (!FVScrollBar) return;
    if (FVScrollBar->UseHideScoll) UpDateScrollRange(QStringLiteral("CMMouseEnter"));
    FVScrollBar->ShowScroll();
}

void TOnScrollBox::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (FVScrollBar) FVScrollBar->HideScroll();
}

void TOnScrollBox::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // hideEvent may have hidden bars outside the box; the range update finds them hidden and shows
    // those that are needed.
    UpDateScrollRange(QStringLiteral("Visible"));
}

void TOnScrollBox::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A hidden box takes its bars along; showing it again shows the ones its range needs.
    if (e->spontaneous()) return;
    // Bars inside the box disappear with it; those placed elsewhere would stay on screen and are
    // hidden explicitly.
    for (TOnScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()})
        if (bar && bar->parentWidget() != this) bar->hide();
}

void TOnScrollBox::childEvent(QChildEvent* e) {
    QWidget::childEvent(e);
    // Qt puts a new child on top of its siblings, which would cover the border.
    if (e->added() && frame_ && e->child() != frame_) frame_->raise();
}
