// The tree model node: children, ordering and moves, the lookups, counts, deletes with their
// back-links, the locked snapshot, and add_grop_node.
#include "model/contacts_node.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "core/log_thread.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node_search.h"
#include "model/friends.h"

// Keeps a tree in which each group or user node owns its children and a user node only points at
// its entry. add_grop_node fills a node and hands it to the parent's Add; a user node then joins
// its entry's node list. A change to a child list is made under that node's re-entrant lock and
// reported to tree_changed, which moves one revision shared by all trees and logs the node. A
// reader holding an older revision looks up the later ones through contacts_tree_changed. Nodes
// dropped along with their rows are unlinked from entry and view first and freed last.
TNY_contacts_root self_tree_user_node;

namespace {

// Starting at 1 keeps 0 out of the revisions handed out, so contacts_tree_changed can answer 0
// with a null node.
std::atomic<std::uint64_t> tree_revision{1};
// The log is a ring indexed by revision modulo this size: revision 1030 lands in slot 6 and
// overwrites revision 6.
constexpr std::uint64_t kTreeLogSize = 1024;
// The nodes, a user node's address with its lowest bit set.
std::atomic<std::uintptr_t> tree_changes[kTreeLogSize];

// The node whose child list changed; logged so that a search index can walk that node alone.
void tree_changed(const TNY_contacts_node* node) {
    // fetch_add returns the value before the addition, so r is the revision this change produced;
    // the first change gets 2.
    const std::uint64_t r = tree_revision.fetch_add(1, std::memory_order_acq_rel) + 1;
    // Node addresses are aligned, which leaves the lowest bit free for the kind. The kind is
    // stored now because the node may be freed before anyone reads the log.
    tree_changes[r % kTreeLogSize].store(std::uintptr_t(node) | (node->Fgroup ? 0 : 1),
                                         std::memory_order_relaxed);
    if (deferred_rows_active()) deferred_rows_tree_changed(node);
}

// The live tree (the one under self_tree_user_node) is changed on the main thread only; a tree
// still being built and not yet hung under the root may be filled by any one thread.
void assert_main_thread(const TNY_contacts_node* node) {
#ifndef NDEBUG
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the check passes.
    if (!app || QThread::currentThread() == app->thread()) return;
    const TNY_contacts_node* top = node;
    while (top->Fparent) top = top->Fparent;
    Q_ASSERT_X(top != self_tree_user_node, "TNY_contacts_node",
               "the buddy tree is changed on the main thread only");
#else
    (void)node;
#endif
}

bool is_user_of(const TNY_contacts_node* n, const QString& user_id) {
    return n->Fdata && n->Fdata->user_id == user_id;
}

// Sibling order: users by Fseq, groups of the same level by Fseq, a user before a group of
// the same level; anything else compares equal.
bool sort_before(const TNY_contacts_node* l, const TNY_contacts_node* r) {
    if (!l || !r) return false;
    // Two users are compared before levels are looked at: a level 3 user with Fseq 1 goes ahead of
    // a level 1 user with Fseq 2.
    if (!l->Fgroup && !r->Fgroup) return l->Fseq < r->Fseq;
    if (l->Flevel != r->Flevel) return false;
    if (l->Fgroup && r->Fgroup) return l->Fseq < r->Fseq;
    return !l->Fgroup;
}

}  // namespace

std::uint64_t contacts_tree_revision() {
    return tree_revision.load(std::memory_order_acquire);
}

TNY_contacts_tree_change contacts_tree_changed(std::uint64_t revision) {
    const std::uint64_t now = contacts_tree_revision();
    // Accepts only revisions whose slot has not been reused. With the current revision at 1500,
    // 477 is still answered (1500 - 477 = 1023), while 476 gives a null node because revision 1500
    // took its slot.
    if (revision == 0 || revision > now || now - revision >= kTreeLogSize) return {};
    const std::uintptr_t logged = tree_changes[revision % kTreeLogSize].load(std::memory_order_relaxed);
    return {reinterpret_cast<const TNY_contacts_node*>(logged & ~std::uintptr_t(1)),
            (logged & 1) != 0};
}

std::uint64_t contacts_tree_log_size() {
    return kTreeLogSize;
}

// Defined here because the header only forward-declares the index type, and deleting it needs the
// full definition.
void TNY_contacts_node::IndexFree::operator()(TNY_contacts_search_index* index) const {
    delete index;
}

// Frees the subtree but only forgets the rows. It does not take the node out of its parent's list
// or its entry's node list, so whoever deletes a linked node must do that first.
TNY_contacts_node::~TNY_contacts_node() {
    add_log(QStringLiteral("[TNY_contacts_node.Destroy] ") + Fcaption, 0);
    Ftreenode = nullptr;
    Fseltreenode = nullptr;
    ClearAll();
}

bool TNY_contacts_node::Add(TNY_contacts_node* node) {
    if (!node) return false;
    assert_main_thread(this);
    std::lock_guard g(lock_);
    if (std::find(Fsubitems.begin(), Fsubitems.end(), node) != Fsubitems.end()) return false;
    // find_child_node takes lock_ again on the same thread, which works only because the mutex is
    // recursive.
    if (!node->Fgroup && node->Fdata && find_child_node(node->Fdata->user_id)) return false;
    Fsubitems.push_back(node);
    node->Fseq = int(Fsubitems.size()) - 1;
    tree_changed(this);
    return true;
}

void TNY_contacts_node::Delete(TNY_contacts_node* node) {
    assert_main_thread(this);
    std::lock_guard g(lock_);
    // The revision moves only when something was really removed, so deleting a node that is not
    // listed leaves search indexes current.
    if (std::erase(Fsubitems, node)) tree_changed(this);
}

void TNY_contacts_node::ClearAll() {
    std::lock_guard g(lock_);
    // The children are moved out before any is freed, so the list is already empty while their
    // destructors run, each clearing its own subtree in turn.
    const std::vector<TNY_contacts_node*> children = std::move(Fsubitems);
    Fsubitems.clear();
    if (!children.empty()) tree_changed(this);
    for (TNY_contacts_node* child : children) delete child;
}

void TNY_contacts_node::Sort() {
    assert_main_thread(this);
    std::lock_guard g(lock_);
    tree_changed(this);
    // For an empty list all_of returns true without calling the lambda, so Fsubitems[0] is not
    // read.
    const bool one_level =
        std::all_of(Fsubitems.begin(), Fsubitems.end(),
                    [&](const TNY_contacts_node* n) { return n->Flevel == Fsubitems[0]->Flevel; });
    if (one_level) {
        // Among siblings of one level the order is a proper ordering: users first, by Fseq.
        std::stable_sort(Fsubitems.begin(), Fsubitems.end(), sort_before);
        return;
    }
    // Mixed levels compare equal across levels, which no library sort accepts; an insertion
    // sort stays in bounds whatever the comparison says.
    for (size_t i = 1; i < Fsubitems.size(); ++i)
        for (size_t j = i; j > 0 && sort_before(Fsubitems[j], Fsubitems[j - 1]); --j)
            std::swap(Fsubitems[j], Fsubitems[j - 1]);
}

void TNY_contacts_node::SortAll() {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* child : Fsubitems) {
        // Sort reorders the child's own list, not the one being walked here, so the loop stays
        // valid.
        if (child->Fgroup) child->Sort();
        if (child->count() > 0) child->SortAll();
    }
}

int TNY_contacts_node::NodeIndex() const {
    if (!Fparent) return -1;
    std::lock_guard g(Fparent->lock_);
    const auto& items = Fparent->Fsubitems;
    // The position is searched for rather than taken from Fseq, because the two can differ, for
    // instance after MoveFirst.
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

void TNY_contacts_node::MoveFirst() {
    if (!Fparent) return;
    assert_main_thread(this);
    std::lock_guard g(Fparent->lock_);
    auto& items = Fparent->Fsubitems;
    const auto at = std::find(items.begin(), items.end(), this);
    if (at == items.end()) return;
    // Rotating keeps the order of the others: moving C in A, B, C gives C, A, B.
    std::rotate(items.begin(), at, at + 1);
    tree_changed(Fparent);
}

// Works in two ways: a reorder inside one parent's list, or a move into target as a child. A
// target without a parent is refused, so the root cannot receive a node this way.
bool TNY_contacts_node::MoveTo(TNY_contacts_node* target, bool down_level) {
    if (!target || !target->Fparent || !Fparent || target == this) return false;
    assert_main_thread(this);
    // NodeIndex releases the lock before returning; the indexes still hold further down because
    // the live lists are changed only on this thread.
    const int cur = NodeIndex();
    const int dest = target->NodeIndex();
    if (cur < 0 || dest < 0) return false;
    if (Flevel == target->Flevel && !down_level) {
        // Reordering is among the children of one parent; across parents it would move
        // whatever happens to sit at our index in the other list.
        if (target->Fparent != Fparent) return false;
        std::lock_guard g(Fparent->lock_);
        auto& items = Fparent->Fsubitems;
        Fseq = dest;
        target->Fseq = cur;
        TNY_contacts_node* moving = items[size_t(cur)];
        items.erase(items.begin() + cur);
        items.insert(items.begin() + dest, moving);
        tree_changed(Fparent);
        return true;
    }
    // A node cannot become a child of itself or of one of its descendants.
    for (const TNY_contacts_node* p = target; p; p = p->Fparent)
        if (p == this) return false;
    // Remembered because Fparent is overwritten before the old parent's change is logged.
    TNY_contacts_node* old_parent = Fparent;
    // Both locks are taken together with deadlock avoidance, since the two nodes may stand in any
    // relation in the tree. If target is already the parent, the same recursive mutex is simply
    // locked twice.
    std::scoped_lock g(old_parent->lock_, target->lock_);
    std::erase(old_parent->Fsubitems, this);
    Fparent = target;
    Flevel = target->Flevel + 1;
    target->Fsubitems.push_back(this);
    Fseq = int(target->Fsubitems.size()) - 1;
    // A log slot names one node, so a move between lists needs one entry for each of them.
    tree_changed(old_parent);
    tree_changed(target);
    return true;
}

// With src 4 and tgt 2, order 4 becomes 2, 2 becomes 3 and 3 becomes 4; the else chain keeps the
// moved group from being shifted as well. Only Forder changes: the children stay in place and the
// revision does not move.
void TNY_contacts_node::modify_order(int src, int tgt) {
    if (src == tgt) return;
    assert_main_thread(this);
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems) {
        if (!n->Fgroup) continue;
        if (n->Forder == src)
            n->Forder = tgt;
        else if (tgt < src && n->Forder >= tgt && n->Forder < src)
            ++n->Forder;
        else if (src < tgt && n->Forder > src && n->Forder <= tgt)
            --n->Forder;
    }
}

// Works from the bottom up: a child with children is emptied by recursion before its own rows and
// the node itself go.
void TNY_contacts_node::delete_contacts_node() {
    assert_main_thread(this);
    std::lock_guard g(lock_);
    // Walks a copy because both branches erase from Fsubitems.
    const std::vector<TNY_contacts_node*> children = Fsubitems;
    for (TNY_contacts_node* child : children) {
        try {
            if (child->count() > 0) {
                child->delete_contacts_node();
                // The group's own rows go with it (the list's, a picker's copy, and a row whose
                // slot a later copy took), so no view keeps a row of a freed node.
                for (TNY_tree_row** slot : {&child->Ftreenode, &child->Fseltreenode})
                    if (TNY_tree_row* row = *slot) {
                        *slot = nullptr;
                        // The slot is already null here, so nothing reached from delete_row finds
                        // this row through it.
                        row->delete_row();
                    }
                TNY_buddy_treeview::drop_group_rows(child);
                std::erase(Fsubitems, child);
                tree_changed(this);
                delete child;
            } else {
                drop_user_child(child, nullptr);
            }
        } catch (...) {
            // A failure at one child is logged and the loop goes on with the next.
            add_log(QStringLiteral("[delete_contacts_node] failed at ") + child->Fcaption, 1);
        }
    }
}

// Frees child, so callers must not touch it afterwards, nor go on iterating over Fsubitems, from
// which it was erased.
void TNY_contacts_node::drop_user_child(TNY_contacts_node* child, TNY_tree_row* row) {
    std::erase(Fsubitems, child);
    tree_changed(this);
    if (!row) row = child->Ftreenode;
    if (row) {
        // The entry's row list lets go of the row before the view deletes it, so the list never
        // holds a deleted row.
        if (child->Fdata) child->Fdata->Ftreenode_items.remove(row);
        row->delete_row();
        child->Ftreenode = nullptr;
    }
    // An empty group's row in a picker's copy.
    if (TNY_tree_row* sel = child->Fseltreenode; sel && !child->Fdata) {
        child->Fseltreenode = nullptr;
        sel->delete_row();
    }
    // Both calls need the node itself, so they come before the delete.
    if (child->Fdata)
        child->Fdata->Fcontacts_nodes.remove(child);
    else
        TNY_buddy_treeview::drop_group_rows(child);
    delete child;
}

void TNY_contacts_node::delete_of_user_id(const QString& user_id) {
    assert_main_thread(this);
    std::lock_guard g(lock_);
    for (TNY_contacts_node* child : Fsubitems) {
        if (!is_user_of(child, user_id)) continue;
        drop_user_child(child, nullptr);
        // The erase has invalidated the loop's iterators, so the walk must end here.
        return;
    }
}

void TNY_contacts_node::delete_of_user_item(TNY_contacts_item* item, TNY_tree_row* row) {
    if (!item) return;
    assert_main_thread(this);
    std::lock_guard g(lock_);
    for (TNY_contacts_node* child : Fsubitems) {
        // Matches by user id and not by entry pointer, so a child holding another entry object
        // with the same id is found too.
        if (!is_user_of(child, item->user_id)) continue;
        drop_user_child(child, row);
        return;
    }
}

void TNY_contacts_node::delete_birthday(const QString& date) {
    std::vector<TNY_contacts_item*> gone;
    {
        std::lock_guard g(lock_);
        for (const TNY_contacts_node* child : Fsubitems)
            if (child->Fdata && child->Fdata->user_real_birthday != date &&
                child->Fdata->user_id != velmor_sys_birthday)
                gone.push_back(child->Fdata);
    }
    // Deleting inside the walk above would erase from the list being iterated, so the entries are
    // collected first and removed here.
    for (TNY_contacts_item* item : gone) delete_of_user_item(item, nullptr);
}

int TNY_contacts_node::count() const {
    std::lock_guard g(lock_);
    return int(Fsubitems.size());
}

int TNY_contacts_node::usercount() const {
    std::lock_guard g(lock_);
    return int(std::count_if(Fsubitems.begin(), Fsubitems.end(),
                             [](const TNY_contacts_node* n) { return !n->Fgroup; }));
}

// Counts nodes, not people: a user online in two groups below adds 2.
int TNY_contacts_node::online_count() const {
    std::lock_guard g(lock_);
    int n = 0;
    for (const TNY_contacts_node* child : Fsubitems) {
        if (child->Fgroup) {
            n += child->online_count();
        } else if (child->Fdata && child->Fdata->user_state != kStateOffline &&
                   child->Fdata->user_state != -1) {
            ++n;
        }
    }
    return n;
}

QString TNY_contacts_node::get_subitem_text() const {
    std::lock_guard g(lock_);
    // For a group Team with children Ann and Bob the result is <Team>, CR, Ann, CR, Bob, with no
    // CR at the end.
    QString text = QLatin1Char('<') + Fcaption + QLatin1Char('>');
    for (const TNY_contacts_node* child : Fsubitems) text += QChar(13) + child->Fcaption;
    return text;
}

void TNY_contacts_node::get_subitem_text_all(QString& text) const {
    std::lock_guard g(lock_);
    for (const TNY_contacts_node* child : Fsubitems) {
        if (!child->Fgroup) continue;
        // Unlike get_subitem_text, each entry ends with a CR, so the text closes with one.
        text += child->Fcaption + QLatin1Char('|') + child->Fcode + QChar(13);
        child->get_subitem_text_all(text);
    }
}

void TNY_contacts_node::get_subitem_code_all(QStringList& codes) const {
    std::lock_guard g(lock_);
    for (const TNY_contacts_node* child : Fsubitems) {
        if (!child->Fgroup) continue;
        codes << child->Fcode;
        child->get_subitem_code_all(codes);
    }
}

TNY_contacts_node* TNY_contacts_node::find_child_node(const QString& id) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems)
        if (n->Fcode == id) return n;
    return nullptr;
}

TNY_contacts_item* TNY_contacts_node::find_user_item_target_node(const QString& user_id) const {
    std::lock_guard g(lock_);
    for (const TNY_contacts_node* n : Fsubitems)
        if (is_user_of(n, user_id)) return n->Fdata;
    return nullptr;
}

QString TNY_contacts_node::find_uid(const QString& user_id) const {
    if (user_id.isEmpty()) return {};
    std::lock_guard g(lock_);
    // Compares the id stored in the node, without reading the entry, and returns the node's key.
    for (const TNY_contacts_node* n : Fsubitems)
        if (!n->Fgroup && n->Fu_id == user_id) return n->Fcode;
    return {};
}

TNY_contacts_node* TNY_contacts_node::find_code_user(const QString& code) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems)
        if (!n->Fgroup && n->Fcode == code) return n;
    return nullptr;
}

TNY_contacts_node* TNY_contacts_node::find_code(const QString& code) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems) {
        if (!n->Fgroup) continue;
        if (n->Fcode == code) return n;
        // An earlier group's whole subtree is searched before the next sibling, so a deep match
        // there wins over a later direct child.
        if (TNY_contacts_node* found = n->find_code(code)) return found;
    }
    return nullptr;
}

TNY_contacts_node* TNY_contacts_node::find_contacts_code(const QString& code,
                                                         const QString& type) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems) {
        if (!n->Fgroup) continue;
        if (n->Fcode == code && n->Fcontacts_type == type) return n;
        if (TNY_contacts_node* found = n->find_contacts_code(code, type)) return found;
    }
    return nullptr;
}

TNY_contacts_node* TNY_contacts_node::find_group_node(const QString& caption, int level) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems) {
        if (!n->Fgroup) continue;
        if (n->Fcaption == caption && n->Flevel == level) return n;
        if (TNY_contacts_node* found = n->find_group_node(caption, level)) return found;
    }
    return nullptr;
}

TNY_contacts_node* TNY_contacts_node::find_parent_node(const TNY_contacts_node* from,
                                                       const QString& code) {
    if (!from) return nullptr;
    std::lock_guard g(from->lock_);
    for (TNY_contacts_node* n : from->Fsubitems) {
        // Descends before testing the group itself: if group G has code 7 and holds a user with
        // code 7, the user is returned. Despite the name, the result is the matching node and not
        // its parent.
        if (n->Fgroup)
            if (TNY_contacts_node* found = find_parent_node(n, code)) return found;
        if (n->Fcode == code) return n;
    }
    return nullptr;
}

TNY_contacts_node* TNY_contacts_node::find_user_id(const QString& user_id) const {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* n : Fsubitems) {
        // Only groups are entered; children hung under a user node are not searched.
        if (n->Fgroup) {
            if (TNY_contacts_node* found = n->find_user_id(user_id)) return found;
        } else if (is_user_of(n, user_id)) {
            return n;
        }
    }
    return nullptr;
}

std::vector<TNY_contacts_node_copy> TNY_contacts_node::snapshot() const {
    std::vector<TNY_contacts_node_copy> out;
    snapshot_into(out, 1);
    return out;
}

void TNY_contacts_node::snapshot_into(std::vector<TNY_contacts_node_copy>& out, int depth) const {
    std::lock_guard g(lock_);
    for (const TNY_contacts_node* n : Fsubitems) {
        out.push_back({n->Fcode, n->Fcaption, n->Fu_id, n->Fcontacts_type, n->Flevel, depth,
                       n->Fgroup, n->Fno_work, n->Fdata});
        // Descends into user nodes as well as groups. Depth grows by one per step whatever Flevel
        // says, so depths 1, 2, 2, 1 read as two children, the first with two of its own.
        n->snapshot_into(out, depth + 1);
    }
}

TNY_contacts_node* TNY_contacts_node::add_grop_node(const QString& code, const QString& caption,
                                                    TNY_no_work_type no_work,
                                                    TNY_contacts_node* parent, int level, int order,
                                                    TNY_contacts_item* user_item, bool create_group,
                                                    bool work_group, bool no_add_friends,
                                                    const QString& gcode, int cid,
                                                    const QString& org_code) {
    auto* node = new TNY_contacts_node;
    node->Fcode = code;
    node->Fgcode = gcode;
    node->Fseq2 = cid;
    node->Forg_code = org_code;
    node->Fcaption = caption;
    node->Fno_work = no_work;
    node->Fparent = parent ? parent : self_tree_user_node;
    node->Fdata = user_item;
    // The entry alone decides the kind: a node made without one is a group.
    node->Fgroup = user_item == nullptr;
    node->Flevel = level;
    node->Forder = order;
    node->Fcreate_group = create_group;
    node->Fwork_group = work_group;
    if (user_item) node->Fu_id = user_item->user_id;
    // Comes after the fields are set because Add reads Fgroup and Fdata to refuse a duplicate
    // user. A refused node is in no list yet, so it can simply be deleted.
    if (!node->Fparent || !node->Fparent->Add(node)) {
        delete node;
        return nullptr;
    }
    // Groups have no entry to link. A user node placed under the root through a null parent also
    // returns here, without joining the node list or the friend set.
    if (!parent || !user_item) return node;
    user_item->Fcontacts_nodes.add(node);
    if (!no_add_friends && user_item->user_gubun != QLatin1String("4"))
        user_friends().add_friend_user(user_item->user_id);
    return node;
}

void unlink_tree_row(TNY_tree_row* row, TNY_contacts_node* group, TNY_contacts_item* user) {
    const auto unlink = [row](TNY_contacts_node* n) {
        // A slot is cleared only if it holds this very row, so removing a picker's row leaves the
        // link to the main tree's row intact.
        if (n->Ftreenode == row) n->Ftreenode = nullptr;
        if (n->Fseltreenode == row) n->Fseltreenode = nullptr;
    };
    if (group) unlink(group);
    if (!user) return;
    user->Ftreenode_items.remove(row);
    // A user may be shown by several nodes, so each node of the entry is checked, under the list's
    // lock.
    user->Fcontacts_nodes.with_locked([&](std::vector<TNY_contacts_node*>& nodes) {
        for (TNY_contacts_node* n : nodes) unlink(n);
    });
}
