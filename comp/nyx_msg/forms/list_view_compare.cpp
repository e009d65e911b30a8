// The column comparison of the list views.
#include "forms/list_view_compare.h"

#include "core/token_strings.h"

bool list_view_sort_ascending = true;

namespace {

// The text a sub-item sorts by: its second BEL field when it has BEL, else all of it.
QString sort_key(const QString& text) {
    if (!text.contains(QChar(7))) return text;
    return get_token(2, text, QChar(7));
}

// Empty texts on both sides compare their pictures, as text.
int compare_cells(const QString& text1, int image1, const QString& text2, int image2, bool keyed) {
    if (text1.isEmpty() && text2.isEmpty())
        return ascii_compare_ci(QString::number(image1), QString::number(image2));
    if (!keyed) return ascii_compare_ci(text1, text2);
    return ascii_compare_ci(sort_key(text1), sort_key(text2));
}

}  // namespace

int list_view_column_compare(const TOnListItem* item1, const TOnListItem* item2, int column) {
    if (!item1 || !item2 || column < 0) return -1;
    int result = 0;
    if (column == 0) {
        result = compare_cells(item1->caption, item1->image_index, item2->caption,
                               item2->image_index, false);
    } else {
        const size_t sub = size_t(column - 1);
        if (item1->sub_items.size() <= sub) return 0;
        if (item2->sub_items.size() <= sub) return -1;
        const TOnListSubItem& a = item1->sub_items[sub];
        const TOnListSubItem& b = item2->sub_items[sub];
        result = compare_cells(a.text, a.image_index, b.text, b.image_index, true);
    }
    return list_view_sort_ascending ? result : -result;
}
