// Users, tree-model nodes and chat-list rows read out of tree views. A row's data is the
// object its builder stored: a user entry, an organisation-group row, a tree-model node or a
// chat-list row.
#include <QStringList>

#include "treenodes/tree_nodes.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/model_routines.h"

namespace {

// The user entry of a user row, directly or through its organisation-group row.
TNY_contacts_item* row_user(const TOnTreeNode* node) {
    if (!node) return nullptr;
    if (TNY_contacts_item* user = node->DataAs<TNY_contacts_item>()) return user;
    if (const TNY_contacts_group_item* row = node->DataAs<TNY_contacts_group_item>())
        return row->Fuser_item;
    return nullptr;
}

// Ids collected in front of each other, as the callers expect them.
QString front_joined(const QStringList& reversed) {
    return reversed.join(u'|');
}

QString collect_user_ids(const std::vector<TOnTreeNode*>& nodes,
                         std::vector<TNY_contacts_item*>* select_list, bool skip_no_delete) {
    QStringList ids;
    TNY_registry_lock lock;
    for (const TOnTreeNode* node : nodes) {
        TNY_contacts_item* user = row_user(node);
        if (!user) continue;
        if (skip_no_delete && user->Fnodelete == uudk_nodelete) continue;
        ids.prepend(user->user_id);
        if (select_list) select_list->push_back(user);
    }
    return front_joined(ids);
}

}  // namespace

TNY_contacts_item* get_treenode_user_item(const TOnTreeNode* node) {
    if (!node || node->HasChildren() || node->ImageIndex <= 1) return nullptr;
    return row_user(node);
}

TNY_contacts_node* get_treenode_contacts_node(const TOnTreeNode* node) {
    if (!node) return nullptr;
    if (TNY_contacts_node* own = node->DataAs<TNY_contacts_node>()) return own;
    if (row_user(node) && node->Parent()) return node->Parent()->DataAs<TNY_contacts_node>();
    return nullptr;
}

TOnTreeNode* find_agile_treenode(const TOnTreeview* view, const QString& agile_key) {
    if (!view) return nullptr;
    for (TOnTreeNode* node = view->Items.GetFirstNode(); node; node = node->GetNext())
        if (const TNY_chatlist_item* row = node->DataAs<TNY_chatlist_item>())
            if (row->Fagile_key == agile_key) return node;
    return nullptr;
}

QString get_treeview_node_codes(const TOnTreeview* view) {
    if (!view) return {};
    QStringList codes;
    for (const TOnTreeNode* node = view->Items.GetFirstNode(); node; node = node->GetNext())
        if (const TNY_contacts_node* model = node->DataAs<TNY_contacts_node>())
            codes.prepend(model->Fcode);
    return front_joined(codes);
}

QString get_treeview_user_ids(const TOnTreeview* view, std::vector<TNY_contacts_item*>* select_list,
                              bool skip_no_delete) {
    if (!view) return {};
    return collect_user_ids(view->Items.Nodes(), select_list, skip_no_delete);
}

QString get_selected_user_ids(const TOnTreeview* view,
                              std::vector<TNY_contacts_item*>* select_list) {
    if (!view) return {};
    return collect_user_ids(view->Selectlist, select_list, false);
}
