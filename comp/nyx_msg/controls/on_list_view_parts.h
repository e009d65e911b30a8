// The inner parts of TOnListview: its item model, the header that the control paints, the
// row delegate (custom drawing and the multiply look) and the overlay that shows the
// information caption and the add button above the rows. Private to the list view's files.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "controls/on_list_view.h"

class TOnListModel : public QAbstractTableModel {
public:
    explicit TOnListModel(TOnListview* owner) : owner_(owner) {}
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void reset_all() {
        beginResetModel();
        endResetModel();
    }
    void rows_changed() { emit layoutChanged(); }
    void row_added(int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    }
    void column_added(int column) {
        beginInsertColumns({}, column, column);
        endInsertColumns();
    }

private:
    TOnListview* owner_;
};

class TOnListHeader : public QHeaderView {
public:
    explicit TOnListHeader(TOnListview* owner);
    // The header's client rectangle at the last paint.
    [[nodiscard]] TRect HeaderRect() const { return rect_; }
    TRect rect_;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    TOnListview* owner_;
};

// The report rows: a transparent list multiplies whole rows, selection band included, over
// what lies below.
class TOnListTree : public QTreeView {
public:
    explicit TOnListTree(TOnListview* owner) : QTreeView(owner), owner_(owner) {}

protected:
    void drawRow(QPainter* p, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    TOnListview* owner_;
};

class TOnListDelegate : public QStyledItemDelegate {
public:
    explicit TOnListDelegate(TOnListview* owner) : QStyledItemDelegate(owner), owner_(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A cell whose text the column cuts shows the whole text as its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    TOnListview* owner_;
};

// Above the rows: the information caption and the add button; clicks pass through to the rows
// (the control's filter on the rows takes the add button's press).
class TOnListview::Overlay : public QWidget {
public:
    explicit Overlay(TOnListview* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TOnListview* owner_;
};
