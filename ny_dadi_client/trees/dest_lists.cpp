// Collecting the people of chosen tree rows.
#include "trees/dest_lists.h"

#include <algorithm>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/user_names.h"
#include "treenodes/tree_nodes.h"

namespace {

constexpr int kStateOffline = 9;

class TCollector {
public:
    TCollector(const QString& filter, std::vector<TNY_contacts_item*>& out)
        : filter_(filter),
          out_(out),
          self_(own_user_id()),
          all_online_(config()->Env_chat_all_online) {}

    bool passes(const TNY_contacts_item& u) const {
        const bool self = u.user_id.compare(self_, Qt::CaseInsensitive) == 0;
        if (filter_ == u"online") return is_chat_state(all_online_, u.user_state);
        if (filter_ == u"online or noself")
            return !self && is_chat_state(all_online_, u.user_state);
        if (filter_ == u"no_offline") return !self && u.user_state != kStateOffline;
        return true;
    }
    void add(TNY_contacts_item* u) {
        if (std::find(out_.begin(), out_.end(), u) == out_.end()) out_.push_back(u);
    }
    void group(const TOnTreeNode* row) {
        for (int i = 0; i < row->Count(); ++i) {
            const TOnTreeNode* child = row->Item(i);
            TNY_contacts_item* u = TNY_buddy_treeview::node_user(child);
            if (!u) {
                if (child->HasChildren()) group(child);
            } else if (u->user_gubun != u"4" && passes(*u)) {
                add(u);
            }
        }
    }

private:
    const QString& filter_;
    std::vector<TNY_contacts_item*>& out_;
    const QString self_;
    const bool all_online_;
};

bool is_chat_bot_group(const TOnTreeNode* row) {
    const TNY_contacts_node* g = row ? TNY_buddy_treeview::node_group(row) : nullptr;
    return g && !TNY_buddy_treeview::node_user(row) && g->Fcode == velmor_sys_chat_bot;
}

}  // namespace

std::vector<TNY_contacts_item*> PL_make_dest_list(const QString& filter,
                                                  const std::vector<const TOnTreeNode*>& rows) {
    std::vector<TNY_contacts_item*> out;
    TCollector collect(filter, out);
    const bool several = rows.size() >= 2;
    for (const TOnTreeNode* row : rows) {
        if (!row) continue;
        TNY_contacts_item* u = TNY_buddy_treeview::node_user(row);
        if (several && (u ? is_chat_bot_group(row->Parent()) : is_chat_bot_group(row))) continue;
        if (!u) {
            if (row->HasChildren() || is_group_treenode(row)) collect.group(row);
            continue;
        }
        if (u->user_gubun == u"4" || u->user_f_status == u"W") continue;
        if (!collect.passes(*u) || u->user_id == velmor_sys_birthday) continue;
        collect.add(u);
    }
    return out;
}
