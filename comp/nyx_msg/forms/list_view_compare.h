// The one comparison every owner-drawn list view sorts its rows with, by a column, and the
// process-wide direction it reads. A list view's sort sets the direction right before it sorts.
//
// Captions and sub-item texts compare with only the ASCII letters folded, everything else by
// UTF-16 code unit, so numbers written as text sort as text ("10" before "9"). A sub-item text
// that holds BEL (code 7) is a BEL-separated field list painted by its first field and sorted by
// its second.
//
// Threads: main thread (the direction is one plain flag for the whole process).
#pragma once

#include <QString>
#include <vector>

struct TOnListSubItem {
    QString text;
    int image_index = -1;
};

// One row: the caption (column 0), its picture, and the texts of columns 1, 2, ...
struct TOnListItem {
    QString caption;
    int image_index = -1;
    std::vector<TOnListSubItem> sub_items;
};

// True: ascending. Shared by every list view.
extern bool list_view_sort_ascending;

// Negative puts item1 first, positive item2, zero keeps them equal. Column 0 compares the
// captions, or the picture indexes as decimal texts when both captions are empty; column N
// compares sub-item N-1 the same way, and is equal when item1 lacks it. The result is negated
// for a descending sort, except -1 for an item that cannot be read (null, or item2 lacking the
// sub-item), which is never negated.
[[nodiscard]] int list_view_column_compare(const TOnListItem* item1, const TOnListItem* item2,
                                           int column);
