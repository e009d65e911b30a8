// TNY_align_layout: the alignment layout of a window's client area. Each widget it holds is
// aligned to one side or fills what is left: top widgets stack down from the top in the order
// they were added, bottom ones up from the bottom, then left ones from the left, right ones
// from the right, and client widgets take the rest. An aligned widget keeps its extent across
// the side (height for top and bottom, width for left and right); the rest follows the area.
// Splitters resize their neighbour by changing its extent.
//
// Threads: main thread only.
#pragma once

#include <QLayout>
#include <vector>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TNY_align_layout : public QLayout {
public:
    explicit TNY_align_layout(QWidget* parent = nullptr);
    ~TNY_align_layout() override;

    // Adds the widget with its alignment; its current size gives the extent. alNone widgets
    // are not laid out and not added.
    void addAligned(QWidget* widget, TAlign align);
    [[nodiscard]] TAlign alignOf(const QWidget* widget) const;
    [[nodiscard]] int extent(const QWidget* widget) const;
    // Changes an aligned widget's extent (not below 0) and lays the area out again.
    void setExtent(const QWidget* widget, int value);
    // The aligned widget before the given one on the same side, or null: the one a splitter
    // placed after it resizes.
    [[nodiscard]] QWidget* neighbourBefore(const QWidget* widget) const;
    // The width (left, right) or height (top, bottom) that client widgets have left.
    [[nodiscard]] int clientExtent(TAlign side) const;
    // The layout that holds the widget (its parent's alignment layout), or null.
    [[nodiscard]] static TNY_align_layout* of(const QWidget* widget);

    // ---- QLayout
    void addItem(QLayoutItem* item) override;
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    [[nodiscard]] int count() const override { return int(entries_.size()); }
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    struct Entry {
        QLayoutItem* item;
        TAlign align;
        int extent;
    };
    [[nodiscard]] const Entry* find(const QWidget* widget) const;
    [[nodiscard]] static int laid_extent(const Entry& e);
    std::vector<Entry> entries_;
};
