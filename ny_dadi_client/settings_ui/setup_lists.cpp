// The list views of the settings window, apart from the rich edits: both headers declare the
// same scroll-style enumeration, so no file includes both.
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "controls/on_list_view.h"
#include "graphics/canvas.h"
#include "settings_ui/setup_parts.h"

namespace setup_parts {

QWidget* list_view(QWidget* parent, const char* name, int columns) {
    auto* l = new TOnListview(parent);
    l->setObjectName(QLatin1String(name));
    l->SetViewStyle(vsReport);
    for (int i = 0; i <= columns; ++i) l->AddColumn({}, i == 0 ? 30 : 140);
    return l;
}

void set_list_columns(QWidget* list, const QStringList& titles) {
    auto* l = static_cast<TOnListview*>(list);
    for (int i = 0; i < titles.size() && i + 1 < l->ColumnCount(); ++i)
        l->Column(i + 1).Caption = titles.at(i);
    l->update();
}

}  // namespace setup_parts

namespace setup_parts {

namespace {

TOnListview* lv(const QWidget* w) {
    return static_cast<TOnListview*>(const_cast<QWidget*>(w));
}

// Mouse presses on the rows, after the view's own selection handling.
class TRowMouse : public QObject {
public:
    TRowMouse(QObject* parent, TNY_row_mouse_event event)
        : QObject(parent), event_(std::move(event)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && event_) {
            const auto* m = static_cast<QMouseEvent*>(e);
            event_(m->button() == Qt::RightButton, m->globalPosition().toPoint());
        }
        return false;
    }

private:
    TNY_row_mouse_event event_;
};

}  // namespace

void set_list_widths(QWidget* list, const std::vector<int>& widths) {
    TOnListview* l = lv(list);
    while (l->ColumnCount() < int(widths.size())) l->AddColumn({}, 0);
    for (size_t i = 0; i < widths.size(); ++i) {
        l->Column(int(i)).MinWidth = widths[i];
        l->SetColumnWidth(int(i), widths[i]);
    }
}

void clear_list(QWidget* list) {
    lv(list)->ClearItems();
}

void add_list_row(QWidget* list, const QStringList& texts, void* data) {
    lv(list)->AddItem({}, texts)->Data = data;
    lv(list)->ItemsChanged();
}

int list_rows(const QWidget* list) {
    return lv(list)->ItemCount();
}

QStringList list_row_texts(const QWidget* list, int row) {
    QStringList out;
    if (const TOnListViewItem* item = lv(list)->Item(row))
        for (const TOnListSubItem& s : item->sub_items) out << s.text;
    return out;
}

void* list_row_data(const QWidget* list, int row) {
    const TOnListViewItem* item = lv(list)->Item(row);
    return item ? item->Data : nullptr;
}

void* selected_row_data(const QWidget* list) {
    const TOnListViewItem* item = lv(list)->Selected();
    return item ? item->Data : nullptr;
}

void select_list_row(QWidget* list, int row) {
    lv(list)->SetItemIndex(row);
}

void set_multi_select(QWidget* list) {
    if (QAbstractItemView* v = lv(list)->View())
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

std::vector<int> selected_rows(const QWidget* list) {
    std::vector<int> out;
    if (QAbstractItemView* v = lv(list)->View())
        for (const QModelIndex& i : v->selectionModel()->selectedRows()) out.push_back(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

void on_row_mouse(QWidget* list, TNY_row_mouse_event event) {
    if (QAbstractItemView* v = lv(list)->View())
        v->viewport()->installEventFilter(new TRowMouse(list, std::move(event)));
}

QWidget* list_viewport(const QWidget* list) {
    QAbstractItemView* v = lv(list)->View();
    return v ? v->viewport() : nullptr;
}

void draw_setup_rows(QWidget* list, TColor selected, TColor frame) {
    TOnListview* l = lv(list);
    // Rows of 30 pixels, as the window's 30 x 30 header pictures make them.
    if (QAbstractItemView* v = l->View())
        v->setStyleSheet(QStringLiteral("QTreeView::item { height: 30px; }"));
    l->OnCustomDrawCell = [selected, frame](TOnListview* owner, TOnListViewItem* item, int column,
                                            QPainter* p, const QRect& r, bool& default_draw) {
        default_draw = false;
        if (!item) return;
        int row = -1;
        for (int i = 0; i < owner->ItemCount(); ++i)
            if (owner->Item(i) == item) row = i;
        QAbstractItemView* v = owner->View();
        const bool on = v && row >= 0 && v->selectionModel()->isRowSelected(row, {});
        p->save();
        p->fillRect(r, on ? QColor::fromRgba(gfx_rgb_to_pixel(selected)) : QColor(Qt::white));
        const QString text = column == 0 ? item->caption
                             : size_t(column - 1) < item->sub_items.size()
                                 ? item->sub_items[size_t(column - 1)].text
                                 : QString();
        p->setPen(Qt::black);
        p->drawText(r.adjusted(column == 0 ? 0 : 4, 0, 0, 0),
                    (column == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                        Qt::TextSingleLine,
                    text);
        if (on) {
            // A one-pixel frame round the row, one pixel inside it.
            p->setPen(QColor::fromRgba(gfx_rgb_to_pixel(frame)));
            p->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
            p->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
            if (column == 0) p->drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
            if (column == owner->ColumnCount() - 1)
                p->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
        }
        p->restore();
    };
}

QRect list_row_rect(const QWidget* list, int row) {
    QAbstractItemView* v = lv(list)->View();
    if (!v || !v->model()) return {};
    return v->visualRect(v->model()->index(row, 1));
}

}  // namespace setup_parts
