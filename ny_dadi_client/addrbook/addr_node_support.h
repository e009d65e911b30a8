// What the address-book tree's source files share: the orders of the model and of the tree
// view, and small walks.
#pragma once

#include <QString>

#include "addrbook/addr_node.h"

// Case-blind for ASCII letters only, ordinal otherwise.
[[nodiscard]] int addr_caption_compare(const QString& a, const QString& b);
// The order of a node's children.
[[nodiscard]] int addr_model_compare(TNY_addr_node_ptr a, TNY_addr_node_ptr b);
// The order of the tree view's nodes.
[[nodiscard]] int addr_view_compare(TOnTreeNode* a, TOnTreeNode* b);
// node is ancestor or lies in its subtree.
[[nodiscard]] bool addr_is_within(TNY_addr_node_ptr node, TNY_addr_node_ptr ancestor);
// Releases the entries below node (not node's own).
void addr_release_entries(TNY_addr_node_ptr node);
