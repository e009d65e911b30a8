// The upkeep of an entry's back-links to the visual rows that show it. Each routine holds the
// row list's lock for its whole walk; rows are reached through the TNY_tree_row interface that
// the tree views implement, so this layer knows no widget.
#include "core/log_thread.h"
#include "model/contacts_item.h"

bool TNY_contacts_item::update_treenode_items_imageindex() {
    return Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        for (TNY_tree_row* row : rows) {
            const TNY_contacts_item* user = row->user_item();
            if (user && user->user_id == user_id) row->set_image_index(user_state);
        }
        return true;
    });
}

void TNY_contacts_item::delete_treenode_item(const void* tree_view, bool calc, bool no_delete) {
    if (!tree_view) return;
    std::vector<TNY_tree_row*> taken;
    std::vector<TNY_tree_row*> parents;
    Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        // One pass that keeps the survivors, so removing a row never skips its neighbour.
        std::vector<TNY_tree_row*> keep;
        for (TNY_tree_row* row : rows) {
            TNY_tree_row* parent = row->parent();
            if (!parent) continue;  // unreadable parent: dropped from the list
            if (parent->tree_view() != tree_view) {
                keep.push_back(row);
                continue;
            }
            taken.push_back(row);
            parents.push_back(parent);
        }
        rows.swap(keep);
    });
    for (size_t i = 0; i < taken.size(); ++i) {
        if (!no_delete) taken[i]->delete_row();
        if (calc && FOncalculate) FOncalculate(this, parents[i]);
    }
}

void TNY_contacts_item::delete_treenode(const void* tree_view, TNY_tree_row* node, bool no_delete,
                                        bool stop_first) {
    if (!node) return;
    std::vector<TNY_tree_row*> taken;
    Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        for (auto it = rows.begin(); it != rows.end();) {
            if (*it != node) {
                ++it;
                continue;
            }
            add_log(QStringLiteral("[TNY_contacts_item.delete_treenode[%1] %2")
                        .arg(node->tree_view_name(), node->caption()),
                    0);
            taken.push_back(*it);
            it = rows.erase(it);
            if (stop_first) break;
        }
    });
    Q_UNUSED(tree_view);
    // The same row may have been listed twice; it is deleted once.
    if (!no_delete && !taken.empty()) node->delete_row();
}

void TNY_contacts_item::clear_treenode(const void* tree_view) {
    Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        std::erase_if(rows, [&](TNY_tree_row* row) {
            if (row->tree_view() != tree_view) return false;
            add_log(
                QStringLiteral("[clear_treenode-%1] %2").arg(row->tree_view_name(), row->caption()),
                0);
            return true;
        });
    });
}

bool TNY_contacts_item::refresh_treenode_items(const QString& /*pos*/) {
    return Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        for (TNY_tree_row* row : rows) row->redraw();
        return true;
    });
}

bool TNY_contacts_item::find_treenode_items(const TNY_tree_row* node) {
    if (!node) return false;
    const int index = node->absolute_index();
    return Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](TNY_tree_row* row) { return row->absolute_index() == index; });
    });
}

bool TNY_contacts_item::calculate_all_treenode_items(const void* tree_view) {
    std::vector<TNY_tree_row*> parents;
    Ftreenode_items.with_locked([&](std::vector<TNY_tree_row*>& rows) {
        for (TNY_tree_row* row : rows) {
            TNY_tree_row* parent = row->parent();
            if (parent && parent->tree_view() == tree_view) parents.push_back(parent);
        }
    });
    if (FOncalculate)
        for (TNY_tree_row* parent : parents) FOncalculate(this, parent);
    return true;
}
