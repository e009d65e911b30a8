// The address-book tree's moves, reorders and deletions, each stored as it happens.
#include <vector>

#include "addrbook/addr_node.h"
#include "addrbook/addr_node_support.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "localdb/addr_store.h"
#include "treenodes/tree_nodes.h"

namespace {

int group_command(int kind) {
    return kind == 0 ? 26005 : kind == 5 ? 26007 : 26006;
}

void expand_all(TOnTreeNode* node) {
    node->SetExpanded(true);
    for (int i = 0; i < node->Count(); ++i) expand_all(node->Item(i));
}

const QString& id_of(TNY_addr_node_ptr node) {
    return node->Data->addr_record.addr_id;
}

}  // namespace

void TNY_addr_node::store_group(int kind, TNY_addr_node_ptr node, int order) {
    const TNY_addr_item& e = *node->Data;
    TNY_addr_node_ptr parent = node->Parent();
    TNY_addr_group_record g;
    g.owner_id = own_user_id();
    g.group_id = e.addr_record.addr_id;
    g.upper_group_id = parent && parent->Data ? id_of(parent) : QString();
    g.level = e.Level;
    g.group_name = e.addr_record.addr_caption;
    g.group_order = order;
    QString error;
    if (!db_save_addr_group(true, kind, g.level, error, order, g.group_name, g.upper_group_id,
                            g.group_id))
        add_log("[addr_group] " + error, 1);
    addr_server_command({group_command(kind), kind, g});
}

void TNY_addr_node::reattach_children(TNY_addr_node_ptr from, TNY_addr_node_ptr to) {
    const std::vector<TNY_addr_node_ptr> children = from->Items();
    for (TNY_addr_node_ptr child : children) {
        TNY_addr_item* e = child->Data;
        if (!e) continue;
        TNY_addr_node_ptr moved = AddChild(to, e);
        if (e->TreeNode) e->TreeNode->SetData(moved);
        if (child == FEtcNode) FEtcNode = moved;
        if (e->addr_record.addr_kind == uak_group) {
            store_group(7, moved, e->addr_record.addr_seq);
            reattach_children(child, moved);
        }
    }
}

void TNY_addr_node::MoveTo(bool is_group, TNY_addr_node_ptr source, bool down_level,
                           TNY_addr_node_ptr target) {
    if (!source || !target || !source->Data || !target->Data || source == FRootNode) return;
    TNY_addr_item* e = source->Data;
    if (!is_group) {
        QString error;
        db_save_addr_user_rel(udml_update_swap, e->addr_record, &target->Data->addr_record, error);
        TNY_addr_node_ptr moved = AddChild(target, e);
        if (e->TreeNode) e->TreeNode->SetData(moved);
        detach_node(source);
        // The entry now names the group that holds its stored relation, so a second move
        // before the next load replaces the right one.
        e->addr_record.addr_group_id = id_of(target);
        e->addr_record.addr_group_id_db = id_of(target);
        e->addr_record.addr_group_name = target->Data->addr_record.addr_caption;
        return;
    }
    if (e->Level != target->Data->Level || down_level) {
        TNY_addr_node_ptr parent = down_level ? target : target->Parent();
        // A group cannot move into its own subtree: that subtree is freed below.
        if (!parent || addr_is_within(parent, source)) return;
        TNY_addr_node_ptr moved = AddChild(parent, e);
        if (e->TreeNode) e->TreeNode->SetData(moved);
        if (source == FEtcNode) FEtcNode = moved;
        store_group(7, moved, e->addr_record.addr_seq);
        reattach_children(source, moved);
        detach_node(source);
        return;
    }
    TNY_addr_node_ptr parent = target->Parent();
    // Only siblings are reordered.
    if (!parent || source->Parent() != parent || source == target) return;
    TNY_addr_record& s = e->addr_record;
    TNY_addr_record& t = target->Data->addr_record;
    if (s.addr_seq == t.addr_seq) {
        parent->Exchange(source->Index(), target->Index());
        for (int i = 0; i < parent->Count(); ++i) {
            TNY_addr_node_ptr child = parent->Get(i);
            if (!child->Data) continue;
            child->Data->addr_record.addr_seq = i + 1;
            store_group(7, child, i + 1);
        }
        return;
    }
    store_group(7, source, t.addr_seq);
    store_group(7, target, s.addr_seq);
    parent->Exchange(source->Index(), target->Index());
    std::swap(s.addr_seq, t.addr_seq);
}

bool TNY_addr_node::MoveGroup(TOnTreeview* tree, TOnTreeNode* source, TOnTreeNode* target,
                              QString& direction) {
    if (!tree) return false;
    if (!source || !target) {
        add_log(QStringLiteral("[DEBUG] MoveGroup - not found data."), 0);
        return false;
    }
    TNY_addr_node_ptr from = source->DataAs<TNY_addr_tree_node>();
    TNY_addr_node_ptr to = target->DataAs<TNY_addr_tree_node>();
    if (!from || !to || !from->Data || !to->Data || addr_is_within(to, from)) return false;
    const bool expanded = source->Expanded();
    TOnTreeNode* source_parent = source->Parent();
    TOnTreeNode* target_parent = target->Parent();
    TNY_addr_node_ptr target_model_parent = to->Parent();
    const bool level_move = !direction.isEmpty();
    const bool reorder = source->Level() == target->Level() && !level_move;
    // A reorder moves siblings only; anything else would leave the view unlike the model.
    if (from == to || (reorder && from->Parent() != to->Parent())) return false;
    if (!reorder) {
        MoveTo(true, from, direction == QLatin1String("DOWNLEVEL"), to);
        if (direction == QLatin1String("DOWNLEVEL"))
            source->MoveTo(target, naAddChild);
        else if (direction == QLatin1String("UPLEVEL"))
            source->MoveTo(target_parent, naAddChild);
    } else {
        MoveTo(true, from, false, to);
        if (target->Index() < source->Index()) {
            direction = QStringLiteral("UP");
            source->MoveTo(target, naInsert);
        } else {
            direction = QStringLiteral("DOWN");
            if (TOnTreeNode* next = target->getNextSibling())
                source->MoveTo(next, naInsert);
            else
                source->MoveTo(target, naAdd);
        }
    }
    if (config()->get_draw_user_buddy(0)) {
        for (TOnTreeNode* n = source; n; n = n->GetNext()) {
            const TNY_addr_node_ptr m = n->DataAs<TNY_addr_tree_node>();
            if (m && m->Data && m->Data->addr_record.addr_kind == uak_user) n->SetHeight(2);
        }
    }
    if (direction == QLatin1String("UPLEVEL") || direction == QLatin1String("DOWNLEVEL")) {
        if (source_parent && source_parent->Count() == 0) source_parent->SetImageIndex(1, 1);
        if (target_model_parent) Sort(nullptr, target_model_parent);
    }
    if (expanded) expand_all(source);
    return true;
}

// ---- deletion -------------------------------------------------------------------------------

void TNY_addr_node::free_subtree(TNY_addr_node_ptr node) {
    if (FEtcNode && addr_is_within(FEtcNode, node)) FEtcNode = nullptr;
    addr_release_entries(node);
    delete node->Data;
    node->Data = nullptr;
    detach_node(node);
}

bool TNY_addr_node::DeleteNode(TNY_addr_node_ptr node, TNY_addr_kind kind) {
    (void)kind;  // what is stored follows the instance and the entry itself
    if (!node || node == FRootNode || !node->Data) return false;
    TNY_addr_item* e = node->Data;
    QString error;
    db_save_addr_user_rel(FNoTree ? udml_delete : udml_delete_rel, e->addr_record, nullptr, error);
    if (e->TreeNode) {
        TOnTreeNode* shown = e->TreeNode;
        // The tree-view subtree goes with it: its entries must not point at freed nodes.
        e->TreeNode = nullptr;
        node->ForEach(
            [](TNY_addr_node_ptr n) {
                if (n->Data) n->Data->TreeNode = nullptr;
            },
            true);
        shown->Delete();
    }
    free_subtree(node);
    return true;
}

void TNY_addr_node::DeleteTreeNode(const TNY_addr_item* entry, bool no_group) {
    if (!entry) return;
    const QString id = entry->addr_record.addr_id;
    TNY_addr_node_ptr start = no_group ? FEtcNode : FRootNode;
    std::vector<TNY_addr_node_ptr> found;
    if (start)
        start->ForEach(
            [&](TNY_addr_node_ptr n) {
                if (n->Data && n->Data->addr_record.addr_kind == uak_user &&
                    n->Data->addr_record.addr_id == id)
                    found.push_back(n);
            },
            true);
    for (TNY_addr_node_ptr n : found) DeleteNode(n);
    if (!no_group && FChatView && on_list_view_removed) on_list_view_removed(id);
    BuildCount();
}

void TNY_addr_node::DeleteGroupNode(TNY_addr_node_ptr group) {
    if (!group || !group->Data) return;
    const auto delete_below = [this](TNY_addr_node_ptr node, const auto& self) -> void {
        for (int i = node->Count() - 1; i >= 0; --i) {
            if (i >= node->Count()) continue;
            TNY_addr_node_ptr child = node->Get(i);
            if (child->Data && child->Data->addr_record.addr_kind == uak_group) self(child, self);
            DeleteNode(child);
        }
    };
    delete_below(group, delete_below);
    DeleteNode(group);
    BuildCount();
}
