// The chat lists' room orders.
#include "main_window/chat_list_sorts.h"

#include <QWidget>

#include "chatlines/chat_line_data.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "treenodes/tree_nodes.h"

namespace {

// The two rows' data, or null (logged with the order's name) when either is missing.
bool rows_of(TOnTreeNode* a, TOnTreeNode* b, const char* order, TNY_chatlist_item*& x,
             TNY_chatlist_item*& y) {
    // Each message starts with the order's name, so the log tells which comparison met the
    // incomplete row.
    const QString head = QStringLiteral("Error (%1) : ").arg(QLatin1String(order));
    if (!a && !b) {
        add_log(head + QStringLiteral("Do not assigned item1 or item2."), 0);
        return false;
    }
    if (!a || !b) {
        add_log(head + (a ? QStringLiteral("Do not assigned item2.")
                          : QStringLiteral("Do not assigned item1.")),
                0);
        return false;
    }
    // The outputs are written before they are checked, so a caller may use x and y only after a
    // true answer.
    x = a->DataAs<TNY_chatlist_item>();
    y = b->DataAs<TNY_chatlist_item>();
    if (!x || !y || !x->Flineinfo || !y->Flineinfo) {
        add_log(head + QStringLiteral("Do not assigned item1 data or item2 data."), 0);
        return false;
    }
    return true;
}

// Later dates first (dates compare as text).
int by_date(const TNY_chatlist_item& x, const TNY_chatlist_item& y) {
    // A compare above 0 means x carries the later date, and -1 puts it first; equal dates answer
    // 0.
    const int c = QString::compare(x.Flineinfo->real_date, y.Flineinfo->real_date);
    return c > 0 ? -1 : c < 0 ? 1 : 0;
}

int unread(const TNY_chatlist_item& x) {
    return x.Flineinfo->unread_count;
}

// Agile rows compare only within one group, level 1 or deeper; 0 otherwise.
bool same_group(const TOnTreeNode* a, const TOnTreeNode* b) {
    // Rows at level 0 answer false even though they share a parent, so the agile orders leave the
    // top rows equal and move only what lies below them.
    return a->Parent() == b->Parent() && a->Level() == b->Level() && a->Level() >= 1;
}

using Order = int (*)(TOnTreeNode*, TOnTreeNode*);

// Sorted through the tree's own sort; with force between the nodes' BeginUpdate and EndUpdate.
void sort_with(TOnTreeview& tree, bool force, Order order) {
    if (force) tree.Items.BeginUpdate();
    // The order is a plain function pointer copied into the lambda; the tree's extra sort argument
    // is not used.
    tree.CustomSort([order](TOnTreeNode* a, TOnTreeNode* b, intptr_t) { return order(a, b); });
    if (force) tree.Items.EndUpdate();
}

}  // namespace

int sort_recent_proc(TOnTreeNode* a, TOnTreeNode* b) {
    TNY_chatlist_item *x = nullptr, *y = nullptr;
    if (!rows_of(a, b, "sort_recent_proc", x, y)) return 0;
    // A pinned row goes before an unpinned one whatever their dates. Past this line both rows have
    // the same flag, so testing x alone covers both.
    if (x->Fuse_pin != y->Fuse_pin) return x->Fuse_pin ? -1 : 1;
    if (x->Fuse_pin) {
        // Pinned rows run in ascending text order of Fpinorder: "1" against "2" compares below 0,
        // answers -1 and stays first.
        const int c = QString::compare(x->Fpinorder, y->Fpinorder);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return by_date(*x, *y);
}

int sort_noread_proc(TOnTreeNode* a, TOnTreeNode* b) {
    TNY_chatlist_item *x = nullptr, *y = nullptr;
    if (!rows_of(a, b, "sort_noread_proc", x, y)) return 0;
    if (x->Fuse_pin != y->Fuse_pin) return x->Fuse_pin ? -1 : 1;
    // Equal pin orders compare equal, so the order stays strict and the sort keeps them stable.
    if (x->Fuse_pin) {
        // Pinned rows run the other way round than in sort_recent_proc: "2" against "1" compares
        // above 0, answers -1 and goes first.
        const int c = QString::compare(x->Fpinorder, y->Fpinorder);
        return c > 0 ? -1 : c < 0 ? 1 : 0;
    }
    const bool xu = unread(*x) > 0, yu = unread(*y) > 0;
    const bool xn = unread(*x) < 1, yn = unread(*y) < 1;
    // Only having unread messages or not counts here, not how many: rooms with 5 and 1 unread are
    // ordered by date, as are two rooms with none.
    if ((xu && yu) || (xn && yn)) return by_date(*x, *y);
    if (xu && yn) return -1;
    // What is left is x read and y unread, so y goes first.
    return 1;
}

int sort_agile_recent_proc(TOnTreeNode* a, TOnTreeNode* b) {
    TNY_chatlist_item *x = nullptr, *y = nullptr;
    // rows_of has to run first: it rejects null nodes, which same_group would dereference.
    if (!rows_of(a, b, "sort_recent_proc", x, y) || !same_group(a, b)) return 0;
    // A channel against an ordinary room answers 1 and so goes below it, before unread counts or
    // dates are looked at.
    if (x->Fchannel != y->Fchannel) return x->Fchannel ? 1 : -1;
    return by_date(*x, *y);
}

int sort_agile_noread_proc(TOnTreeNode* a, TOnTreeNode* b) {
    TNY_chatlist_item *x = nullptr, *y = nullptr;
    if (!rows_of(a, b, "sort_noread_proc", x, y) || !same_group(a, b)) return 0;
    if (x->Fchannel != y->Fchannel) return x->Fchannel ? 1 : -1;
    const bool xu = unread(*x) > 0, yu = unread(*y) > 0;
    if (xu != yu) return xu ? -1 : 1;
    // Unlike sort_noread_proc, the number matters here: 5 unread goes before 2. Equal counts, and
    // two rooms without unread messages, fall through to the date.
    if (xu && unread(*x) != unread(*y)) return unread(*x) > unread(*y) ? -1 : 1;
    return by_date(*x, *y);
}

void tr_chat_item_sort(TOnTreeview* tree, bool force) {
    if (!tree) {
        add_log(QStringLiteral("[PL_tr_chat_item_sort] not assigned treeview"), 0);
        return;
    }
    sort_with(*tree, force, tree->FOrderType != 0 ? sort_noread_proc : sort_recent_proc);
}

void tr_chat_item_sort_agile(TOnTreeview* tree, bool force) {
    if (!tree) {
        add_log(QStringLiteral("[PL_tr_chat_item_sort_agile] not assigned treeview"), 0);
        return;
    }
    // A hidden list is sorted when it shows.
    const auto* widget = dynamic_cast<const QWidget*>(tree);
    // A tree that is a widget is asked for its real visibility, which is also false while a parent
    // is hidden; another tree has only its Visible flag.
    if (widget ? !widget->isVisible() : !tree->Visible) {
        add_log(QStringLiteral("[PL_tr_chat_item_sort_agile] Atreeview visible"), 0);
        return;
    }
    sort_with(*tree, force,
              tree->FOrderType != 0 ? sort_agile_noread_proc : sort_agile_recent_proc);
}

void install_chat_list_sorts() {
    // A copy of the current calls is changed and set again, so entries that were filled in before
    // stay as they are.
    TNY_list_line_calls calls = list_line_calls();
    calls.tr_chat_item_sort = tr_chat_item_sort;
    calls.tr_chat_item_sort_agile = tr_chat_item_sort_agile;
    // Link alert captions come as HTML.
    calls.html_to_text = [](const QString& html) { return html_to_text(html); };
    set_list_line_calls(calls);
}
