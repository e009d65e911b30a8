// The splitter bar: texture, border and grip painting, hover, and the drag that resizes the
// neighbour through the parent's alignment layout, or its box layout.
#include "controls/on_splitter.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/control_pictures.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"
#include "graphics/picture_cache.h"

namespace {

// The box layout that places the bar, and the bar's index in it; null under any other layout.
QBoxLayout* box_of(const QWidget* bar, int* index = nullptr) {
    QWidget* parent = bar->parentWidget();
    auto* box = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    // indexOf gives -1 for a child of the parent that is not an item of its top layout, so a bar
    // inside a nested layout counts as having no box.
    const int i = box ? box->indexOf(bar) : -1;
    if (i < 0) return nullptr;
    if (index) *index = i;
    return box;
}

bool stacks_down(const QBoxLayout* box) {
    return box->direction() == QBoxLayout::TopToBottom ||
           box->direction() == QBoxLayout::BottomToTop;
}

// The box's widget of the largest stretch (its client), or null.
QWidget* box_client(const QBoxLayout* box) {
    QWidget* client = nullptr;
    // Starting from 0 means a widget without stretch never becomes the client, and the strict
    // comparison keeps the first of equals: stretches 0, 2, 2 give the second widget.
    int most = 0;
    for (int n = 0; n < box->count(); ++n)
        if (QWidget* w = box->itemAt(n)->widget(); w && box->stretch(n) > most) {
            most = box->stretch(n);
            client = w;
        }
    return client;
}

// The widget a bar in a box resizes: the one after it, or the one before it when the one after
// is the box's client; before says which.
QWidget* box_neighbour(const QWidget* bar, bool* before = nullptr) {
    int i = 0;
    QBoxLayout* box = box_of(bar, &i);
    if (!box) return nullptr;
    const auto widget_at = [box](int n) { return box->itemAt(n)->widget(); };
    QWidget* after = nullptr;
    // Spacers and nested layouts have no widget and are stepped over, so the bar can have a gap
    // beside it and still find its pane.
    for (int n = i + 1; n < box->count() && !after; ++n) after = widget_at(n);
    // In a box of list, bar, view, with the only stretch on the view, the widget after is the
    // client, so the search turns back and returns the list with before set to true.
    if (after && after != box_client(box)) {
        if (before) *before = false;
        return after;
    }
    for (int n = i - 1; n >= 0; --n)
        if (QWidget* w = widget_at(n)) {
            if (before) *before = true;
            return w;
        }
    return nullptr;
}

}  // namespace

TOnCustomSplitter::TOnCustomSplitter(QWidget* parent) : QWidget(parent) {
    resize(8, 100);
    setMouseTracking(true);
    update_cursor();
}

void TOnCustomSplitter::SetButtonHighlightColor(TColor v) {
    if (v == FButtonHighlightColor) return;
    FButtonHighlightColor = v;
    update();
}

void TOnCustomSplitter::SetTextureColor1(TColor v) {
    if (v == FTextureColor1) return;
    FTextureColor1 = v;
    update();
}

void TOnCustomSplitter::SetTextureColor2(TColor v) {
    if (v == FTextureColor2) return;
    FTextureColor2 = v;
    update();
}

void TOnCustomSplitter::SetBitmapFile(const QString& v) {
    FBitmapFile = v;
    update();
}

void TOnCustomSplitter::SetBorderColor(TColor v) {
    FBorderColor = v;
    update();
}

void TOnCustomSplitter::SetUseBorder(bool v) {
    FUseBorder = v;
    update();
}

void TOnCustomSplitter::SetTransparent(bool v) {
    if (v == FTransparent) return;
    FTransparent = v;
    update();
}

// The alignment layout answers first, then the box layout, and alLeft is the fallback. The drag
// direction, the cursor and the border side all follow from this one answer.
TAlign TOnCustomSplitter::Align() const {
    const TNY_align_layout* layout = TNY_align_layout::of(this);
    const TAlign a = layout ? layout->alignOf(this) : alNone;
    if (a != alNone) return a;
    // In a box the bar is aligned to the side of the widget it resizes.
    if (const QBoxLayout* box = box_of(this)) {
        bool before = false;
        box_neighbour(this, &before);
        if (stacks_down(box)) return before ? alTop : alBottom;
        return before ? alLeft : alRight;
    }
    return alLeft;
}

QWidget* TOnCustomSplitter::neighbour() const {
    if (auto* layout = TNY_align_layout::of(this)) return layout->neighbourBefore(this);
    return box_neighbour(this);
}

int TOnCustomSplitter::extent_of(const QWidget* w) const {
    if (auto* layout = TNY_align_layout::of(this)) return layout->extent(w);
    return lying_across() ? w->height() : w->width();
}

int TOnCustomSplitter::client_extent() const {
    if (auto* layout = TNY_align_layout::of(this)) return layout->clientExtent(Align());
    const QBoxLayout* box = box_of(this);
    const QWidget* client = box ? box_client(box) : nullptr;
    // A missing or hidden client has no room to give. With a result of 0, mouseMoveEvent caps the
    // new size at the present one, so the neighbour cannot take more.
    if (!client || client->isHidden()) return 0;
    return lying_across() ? client->height() : client->width();
}

void TOnCustomSplitter::set_extent(QWidget* w, int size) {
    if (auto* layout = TNY_align_layout::of(this)) {
        layout->setExtent(w, size);
        return;
    }
    // In a box the size is pinned as both minimum and maximum, so the layout hands the change to
    // the widgets that stretch.
    if (lying_across())
        w->setFixedHeight(size);
    else
        w->setFixedWidth(size);
    // Laid out at once: the next move reckons with the sizes this one gave.
    if (QBoxLayout* box = box_of(this)) box->activate();
}

void TOnCustomSplitter::SetAlign(TAlign v) {
    QWidget* parent = parentWidget();
    if (!parent) return;
    auto* layout = TNY_align_layout::of(this);
    if (!layout) {
        if (parent->layout()) return;  // another kind of layout places the bar
        layout = new TNY_align_layout(parent);
    }
    if (layout->alignOf(this) == v) return;
    // The bar leaves the layout before it is added again under the new side. Its thickness is set
    // to 8 in between, and its length along the other axis is kept.
    layout->removeWidget(this);
    if (v == alLeft || v == alRight)
        resize(8, height());
    else
        resize(width(), 8);
    layout->addAligned(this, v);
    update_cursor();
    update();
}

void TOnCustomSplitter::SetUseResizeButtton(bool v) {
    FUseResizeButtton = v;
    update_cursor();
    update();
}

bool TOnCustomSplitter::lying_across() const {
    const TAlign a = Align();
    return a == alTop || a == alBottom;
}

// The cursor does more than show the mode: paintEvent reads its shape back to choose the border
// and the texture halves. Whatever changes the alignment or the button mode has to call this
// before the repaint.
void TOnCustomSplitter::update_cursor() {
    if (FUseResizeButtton)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(lying_across() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

bool TOnCustomSplitter::DoCanResize(int& new_size) const {
    if (FUseResizeButtton) return false;
    // The minimum is applied after mouseMoveEvent has capped the size by the client's room, so
    // MinSize has the last word: with MinSize 30, a request for 12 ends at 30.
    new_size = std::max(new_size, MinSize);
    return true;
}

// ---- painting --------------------------------------------------------------------------------

void TOnCustomSplitter::paintEvent(QPaintEvent*) {
    const Qt::CursorShape shape = cursor().shape();
    if (shape == Qt::SplitVCursor && x() < 0) return;
    QImage bitmap = gfx_new_bitmap(width(), height(), clNone);
    if (bitmap.isNull()) return;
    TNY_canvas canvas(&bitmap);
    const TRect r{0, 0, width(), height()};
    const TAlign align = Align();
    if (FUseBorder) {
        TRect line = r;
        // The line is one pixel thick: an alBottom bar has it on its top row, an alLeft bar 8 wide
        // on column 0, and an alRight bar on column 7.
        if (shape != Qt::SplitHCursor) {  // lying across, or a resize button
            if (align == alBottom)
                line.Bottom = 1;
            else
                line.Top = r.Bottom - 1;
        } else if (align == alLeft) {
            line.Right = 1;
        } else {
            line.Left = r.Right - 1;
        }
        canvas.FillRect(line, FBorderColor);
    }
    // Two halves, the second colour towards the ends of a lying bar.
    TRect first = r, second = r;
    TOnGradientType t1 = gtNone, t2 = gtNone;
    if (shape == Qt::SplitVCursor || shape == Qt::PointingHandCursor) {
        // Both halves share the middle edge, so an odd length leaves no gap: a width of 101 gives
        // 0 to 50 and 50 to 101.
        first.Right = second.Left = r.Width() / 2;
        t1 = gtLeft;
        t2 = gtRight;
    } else if (shape == Qt::SplitHCursor) {
        first.Bottom = second.Top = r.Height() / 2;
        t1 = gtDown;
        t2 = gtUp;
    }
    if (t1 != gtNone) {
        // A transparent bar gets a fill only under the pointer; without hover neither branch runs
        // and just the border and grip are painted.
        if (FMouseOver && FTransparent) {
            gfx_alpha_shape(canvas, r, FButtonHighlightColor, psSolid, 0, 100, FTextureColor2);
        } else if (!FTransparent) {
            const TColor from = FMouseOver ? FButtonHighlightColor : FTextureColor1;
            gfx_gradient_fill(canvas, first, from, false, t1, FTextureColor2);
            gfx_gradient_fill(canvas, second, from, false, t2, FTextureColor2);
        }
    }
    paint_grip(canvas);
    canvas.flush();
    QPainter p(this);
    p.drawImage(0, 0, bitmap);
}

void TOnCustomSplitter::paint_grip(TNY_canvas& canvas) const {
    if (FBitmapFile.isEmpty()) return;
    QImage grip = gfx_cached_picture(FBitmapFile);
    if (grip.isNull()) return;
    if (ctl_is_png(FBitmapFile) && !isEnabled()) grip = ctl_greyed(grip);
    // A picture larger than the bar gets a negative offset and is cut evenly: 20 wide on a bar of
    // 8 starts at -6.
    canvas.Draw((width() - grip.width()) / 2, (height() - grip.height()) / 2, grip);
}

// ---- mouse -----------------------------------------------------------------------------------

void TOnCustomSplitter::enterEvent(QEnterEvent*) {
    FMouseOver = true;
    update();
    if (OnMouseEnter) OnMouseEnter();
}

void TOnCustomSplitter::leaveEvent(QEvent*) {
    FMouseOver = false;
    update();
    if (OnMouseLeave) OnMouseLeave();
}

void TOnCustomSplitter::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    update();
    if (FUseResizeButtton) return;
    FNeighbour = neighbour();
    if (!FNeighbour) return;
    // The point is taken in the parent's coordinates because the bar itself moves during the drag;
    // measured in the bar, the distance would shrink each time the layout caught up.
    const QPoint at = mapToParent(e->position().toPoint());
    FDownPos = lying_across() ? at.y() : at.x();
    FDownExtent = extent_of(FNeighbour);
    FDragging = true;
}

void TOnCustomSplitter::mouseMoveEvent(QMouseEvent* e) {
    if (!FDragging || !FNeighbour) return;
    const QPoint at = mapToParent(e->position().toPoint());
    const int delta = (lying_across() ? at.y() : at.x()) - FDownPos;
    const TAlign a = Align();
    // A neighbour on the left or top grows with the pointer, one on the right or bottom shrinks:
    // from 200, a move of +15 gives 215 or 185.
    int size = (a == alLeft || a == alTop) ? FDownExtent + delta : FDownExtent - delta;
    // Never more than the client panes can give up.
    const int now = extent_of(FNeighbour);
    // With the neighbour at 200, the client at 150 and ClientMinSize 100, the client can give 50,
    // so the size stops at 250.
    size = std::min(size, now + std::max(0, client_extent() - ClientMinSize));
    if (!DoCanResize(size)) return;
    if (size != now) set_extent(FNeighbour, size);
}

void TOnCustomSplitter::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool dragged = FDragging;
    FDragging = false;
    update();
    // The extent is compared with the one at the press, so a plain click, or a drag brought back
    // to its start, does not fire OnMoved. FNeighbour is a QPointer and is null here if the pane
    // was destroyed meanwhile.
    if (dragged && FNeighbour && OnMoved && extent_of(FNeighbour) != FDownExtent) OnMoved(this);
    if (FUseResizeButtton && OnClickResizeButton) {
        // The flag flips before the call, so the handler sees the new state. With no handler set
        // it does not flip at all.
        ResizeButttonUp = !ResizeButttonUp;
        OnClickResizeButton(this);
    }
}

void TOnCustomSplitter::showEvent(QShowEvent* e) {
    // A box layout that took the bar after it was made tells its way only now.
    update_cursor();
    QWidget::showEvent(e);
}

void TOnCustomSplitter::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

TOnSplitter* make_lying_splitter(QWidget* parent, const QString& name, int min_size,
                                 int client_min_size) {
    auto* bar = new TOnSplitter(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(5);
    bar->SetTransparent(true);
    bar->MinSize = min_size;
    bar->ClientMinSize = client_min_size;
    return bar;
}

namespace {

// An event filter that copies the pane's shown state to the bar. It is a child of the bar and so
// is deleted with it, and pane_ is only compared, never dereferenced.
class TShownWith : public QObject {
public:
    TShownWith(TOnSplitter* bar, QWidget* pane) : QObject(bar), bar_(bar), pane_(pane) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // These two events report the pane's own show and hide, even while the window around it is
        // hidden, so the bar keeps in step before the window first appears.
        if (watched == pane_ && (type == QEvent::ShowToParent || type == QEvent::HideToParent))
            bar_->setVisible(type == QEvent::ShowToParent);
        return false;
    }

private:
    TOnSplitter* bar_;
    QWidget* pane_;
};

}  // namespace

void show_with(TOnSplitter* bar, QWidget* pane) {
    // isHidden is asked rather than isVisible, which would also be false while only the parent is
    // not shown yet, and would hide the bar for good.
    bar->setVisible(!pane->isHidden());
    pane->installEventFilter(new TShownWith(bar, pane));
}
