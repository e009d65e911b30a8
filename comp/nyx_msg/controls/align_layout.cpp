// The alignment layout: sides first in the order of their widgets, the client widgets last.
#include "controls/align_layout.h"

#include <QWidget>
#include <algorithm>

TNY_align_layout::TNY_align_layout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TNY_align_layout::~TNY_align_layout() {
    // Deleting a QWidgetItem leaves its widget alone; the widget belongs to its Qt parent.
    for (Entry& e : entries_) delete e.item;
}

void TNY_align_layout::addAligned(QWidget* widget, TAlign align) {
    if (!widget || align == alNone) return;
    // Makes the widget a child of the layout's own widget, the relation that of() later follows
    // back to this layout.
    addChildWidget(widget);
    // The size is read once, here: a later resize of the widget doesn't change its extent,
    // setExtent does.
    const int extent = (align == alLeft || align == alRight) ? widget->width() : widget->height();
    entries_.push_back({new QWidgetItem(widget), align, extent});
    invalidate();
}

void TNY_align_layout::addItem(QLayoutItem* item) {
    entries_.push_back({item, alClient, 0});
    invalidate();
}

QLayoutItem* TNY_align_layout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[size_t(index)].item : nullptr;
}

QLayoutItem* TNY_align_layout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[size_t(index)].item;
    // The item now belongs to the caller, and the entries behind it move down one index.
    entries_.erase(entries_.begin() + index);
    invalidate();
    return item;
}

int TNY_align_layout::laid_extent(const Entry& e) {
    // A widget's own minimum and maximum hold: it could not be laid narrower, and the next
    // side would stand over it.
    const QWidget* w = e.item->widget();
    if (!w || e.align == alClient) return e.extent;
    const bool across = e.align == alLeft || e.align == alRight;
    const int low = across ? w->minimumWidth() : w->minimumHeight();
    const int high = across ? w->maximumWidth() : w->maximumHeight();
    // The inner max keeps the bounds in order, as std::clamp requires. The stored extent stays as
    // set: 20 with a minimum of 50 is laid at 50, and at 20 again once the minimum is dropped.
    return std::clamp(e.extent, low, std::max(low, high));
}

const TNY_align_layout::Entry* TNY_align_layout::find(const QWidget* widget) const {
    for (const Entry& e : entries_)
        if (e.item->widget() == widget) return &e;
    return nullptr;
}

TAlign TNY_align_layout::alignOf(const QWidget* widget) const {
    const Entry* e = find(widget);
    return e ? e->align : alNone;
}

int TNY_align_layout::extent(const QWidget* widget) const {
    const Entry* e = find(widget);
    return e ? laid_extent(*e) : 0;
}

void TNY_align_layout::setExtent(const QWidget* widget, int value) {
    auto* e = const_cast<Entry*>(find(widget));
    if (!e) return;
    e->extent = std::max(0, value);
    setGeometry(geometry());
}

QWidget* TNY_align_layout::neighbourBefore(const QWidget* widget) const {
    const Entry* self = find(widget);
    if (!self) return nullptr;
    QWidget* before = nullptr;
    // For a list, a hidden panel and a splitter added to the left in that order, the splitter gets
    // the list: hidden widgets take no space and are passed over.
    for (const Entry& e : entries_) {
        if (&e == self) return before;
        if (e.align == self->align && e.item->widget() && !e.item->widget()->isHidden())
            before = e.item->widget();
    }
    return nullptr;
}

// Sides on the other axis don't count: with a width of 500, a left widget of 120, a right one of
// 80 and a top one, alLeft gives 300. The result is below 0 when the sides want more than the area
// has.
int TNY_align_layout::clientExtent(TAlign side) const {
    const bool across = side == alLeft || side == alRight;
    int left = across ? geometry().width() : geometry().height();
    for (const Entry& e : entries_) {
        if (e.item->widget() && e.item->widget()->isHidden()) continue;
        const bool e_across = e.align == alLeft || e.align == alRight;
        if (e.align != alClient && e_across == across) left -= laid_extent(e);
    }
    return left;
}

TNY_align_layout* TNY_align_layout::of(const QWidget* widget) {
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return parent ? dynamic_cast<TNY_align_layout*>(parent->layout()) : nullptr;
}

QSize TNY_align_layout::sizeHint() const {
    return geometry().size().isValid() ? geometry().size() : QSize(100, 100);
}

void TNY_align_layout::setGeometry(const QRect& r) {
    // The base class stores the rectangle that geometry() returns; setExtent and clientExtent rely
    // on it.
    QLayout::setGeometry(r);
    QRect rest = r;
    auto place = [&](TAlign align) {
        for (Entry& e : entries_) {
            if (e.align != align || !e.item->widget() || e.item->widget()->isHidden()) continue;
            const int extent = laid_extent(e);
            QRect g;
            switch (align) {
                case alTop:
                    g = QRect(rest.left(), rest.top(), rest.width(), extent);
                    rest.setTop(rest.top() + extent);
                    break;
                case alBottom:
                    // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 299
                    // and an extent of 30 the widget gets rows 270 to 299, and rest then ends at
                    // 269.
                    g = QRect(rest.left(), rest.bottom() + 1 - extent, rest.width(), extent);
                    rest.setBottom(rest.bottom() - extent);
                    break;
                case alLeft:
                    g = QRect(rest.left(), rest.top(), extent, rest.height());
                    rest.setLeft(rest.left() + extent);
                    break;
                case alRight:
                    g = QRect(rest.right() + 1 - extent, rest.top(), extent, rest.height());
                    rest.setRight(rest.right() - extent);
                    break;
                default:
                    g = rest;
                    break;
            }
            e.item->widget()->setGeometry(g);
        }
    };
    // Top and bottom go first and so span the full width. In a 400 by 300 area, a top widget of 40
    // leaves a left one 260 high.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}
