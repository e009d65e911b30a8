// The splitter bar: texture, border and grip painting, hover, and the drag that resizes the
// neighbour through the parent's alignment layout.
#include "controls/on_splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/control_pictures.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"
#include "graphics/picture_cache.h"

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

TAlign TOnCustomSplitter::Align() const {
    const TNY_align_layout* layout = TNY_align_layout::of(this);
    const TAlign a = layout ? layout->alignOf(this) : alNone;
    return a == alNone ? alLeft : a;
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

void TOnCustomSplitter::update_cursor() {
    if (FUseResizeButtton)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(lying_across() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

bool TOnCustomSplitter::DoCanResize(int& new_size) const {
    if (FUseResizeButtton) return false;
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
        first.Right = second.Left = r.Width() / 2;
        t1 = gtLeft;
        t2 = gtRight;
    } else if (shape == Qt::SplitHCursor) {
        first.Bottom = second.Top = r.Height() / 2;
        t1 = gtDown;
        t2 = gtUp;
    }
    if (t1 != gtNone) {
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
    auto* layout = TNY_align_layout::of(this);
    FNeighbour = layout ? layout->neighbourBefore(this) : nullptr;
    if (!FNeighbour) return;
    const QPoint at = mapToParent(e->position().toPoint());
    FDownPos = lying_across() ? at.y() : at.x();
    FDownExtent = layout->extent(FNeighbour);
    FDragging = true;
}

void TOnCustomSplitter::mouseMoveEvent(QMouseEvent* e) {
    if (!FDragging || !FNeighbour) return;
    auto* layout = TNY_align_layout::of(this);
    if (!layout) return;
    const QPoint at = mapToParent(e->position().toPoint());
    const int delta = (lying_across() ? at.y() : at.x()) - FDownPos;
    const TAlign a = Align();
    int size = (a == alLeft || a == alTop) ? FDownExtent + delta : FDownExtent - delta;
    // Never more than the client panes can give up.
    const int room =
        layout->extent(FNeighbour) + std::max(0, layout->clientExtent(a) - ClientMinSize);
    size = std::min(size, room);
    if (!DoCanResize(size)) return;
    if (size != layout->extent(FNeighbour)) layout->setExtent(FNeighbour, size);
}

void TOnCustomSplitter::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const bool dragged = FDragging;
    FDragging = false;
    update();
    if (dragged && FNeighbour && OnMoved)
        if (auto* layout = TNY_align_layout::of(this);
            layout && layout->extent(FNeighbour) != FDownExtent)
            OnMoved(this);
    if (FUseResizeButtton && OnClickResizeButton) {
        ResizeButttonUp = !ResizeButttonUp;
        OnClickResizeButton(this);
    }
}

void TOnCustomSplitter::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}
