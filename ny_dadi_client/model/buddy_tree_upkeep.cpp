// The buddy-tree upkeep: the roots, the comparers, the group routines and counters, the picture
// request, and the save of the buddy list with the default-contacts reader.
#include "model/buddy_tree_upkeep.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "treenodes/tree_nodes.h"

// Builds the two model roots, changes groups in the model tree together with their rows in a view,
// and recounts and sorts those rows. A group made without a parent goes under self_tree_user_node,
// so that root has to exist first. Sorting reads the entries' fields once into keys, under the
// registry lock, and gives the order compare_buddy_rows defines. Saving sends the model tree as
// XML through the client set beforehand and records text and date only after success;
// load_default_contacts picks user ids out of buddy_list_text when that holds JSON.
TNY_contacts_node* select_tree_user_node = nullptr;
QString buddy_list_text;

namespace {

// Borrowed, not deleted here. While it is null, save_buddy_to_server returns false and
// draw_buddy_treenode skips its reconnect test.
TNY_ns_packet_object* buddy_ns = nullptr;
// Empty until set_buddy_picture_requester is called; until then draw_buddy_treenode does nothing.
std::function<void(TNY_contacts_item*, TNY_picture_thread_type)> picture_requester;

// The caller owns the result; the matching clear function deletes it.
TNY_contacts_node* make_root() {
    auto* root = new TNY_contacts_node;
    root->Fcaption = QStringLiteral("ROOT");
    root->Flevel = 0;
    root->Fgroup = true;
    return root;
}

// Qt's compare promises a sign, not a size. Reducing it to -1, 0 or 1 lets callers negate and mix
// results freely.
int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// QString::compare without case, with ASCII letters folded here (sorting a list compares
// each name many times); from the first other character on, Qt compares the rest, which is the
// same because folding goes character by character.
int compare_ci(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = pa[i].unicode(), y = pb[i].unicode();
        // All units before i were found equal, so both texts can be cut at the same place and the
        // rest alone decides.
        if (x >= 0x80 || y >= 0x80)
            return sign(
                QStringView(a).sliced(i).compare(QStringView(b).sliced(i), Qt::CaseInsensitive));
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is the start of the other, and the shorter goes first: "Bob" against "bobby"
    // matches for three units, then 3 < 5 gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Users with buddy status "A" before the others, then by the key.
int accepted_first(const TNY_contacts_item* a, const TNY_contacts_item* b, const QString& ka,
                   const QString& kb) {
    const bool aa = a->user_f_status == QLatin1String("A");
    const bool ba = b->user_f_status == QLatin1String("A");
    // Differing status decides by itself; the keys count only between two accepted users or two
    // others.
    if (aa != ba) return aa ? -1 : 1;
    return compare_ci(ka, kb);
}

bool is_address_book(const TNY_contacts_item* u) {
    return u->user_gubun == QLatin1String("4");
}

// A sort text: an all-ASCII text is kept folded in the sort's pool and compares bytewise,
// which gives compare_ci's answer; any other text is compared by compare_ci. head holds the
// first eight folded bytes (zero-padded, first byte highest): most names differ there.
struct TSortText {
    // Points at the string inside the entry or node, which must stay alive and unchanged until the
    // sort ends.
    const QString* text = nullptr;
    std::uint64_t head = 0;
    // The text's range in the pool. An offset and not a pointer, because the pool may move its
    // storage while later keys are still being added.
    std::uint32_t at = 0, size = 0;
    bool ascii = false;
};

// A row's sort fields, read once per sort (compare_buddy_rows reads them at every comparison).
struct TSortKey {
    // A row without data, or with data that is neither a group nor a user, compares equal to
    // every row.
    enum Class : std::uint8_t { other, user, group } cls = other;
    // address_book is filled for kinds 1 and 2 only and stays false otherwise.
    bool accepted = false, address_book = false;
    const TNY_contacts_node* node = nullptr;  // of a group
    TSortText first;                          // the kind's text; a group's caption
    TSortText name;                           // the user's name, for the kinds that fall back to it
};

// The sort's lists, kept from one sort to the next: a sort's first small allocations after a
// large tree was freed can each cost a millisecond in the allocator.
struct TSortLists {
    std::string pool;
    std::vector<TSortKey> keys;
};
// One set per thread. Every TRowSorter of a thread works on the same lists, so a second sort
// started inside a running one would overwrite its keys.
TSortLists& sort_lists() {
    thread_local TSortLists lists;
    return lists;
}

// Turns one sibling list after another into keys and then into positions. Both lists are cleared,
// not freed, between calls, so one sorter can serve a whole tree.
class TRowSorter {
public:
    explicit TRowSorter(int kind)
        : kind_(kind), pool_(sort_lists().pool), keys_(sort_lists().keys) {}

    // For an empty or top-level list positions is left as it came. The first row speaks for all,
    // since siblings share a level.
    void order(const std::vector<TOnTreeNode*>& list, std::vector<int>& positions) {
        // Top-level rows compare equal (compare_buddy_rows): the list stays.
        if (list.empty() || list.front()->Level() < 1) return;
        pool_.clear();
        keys_.clear();
        for (const TOnTreeNode* row : list) keys_.push_back(key_of(row));
        sort_keys(positions);
    }

    // The same for rows not made yet, below the top level.
    void order(const std::vector<TNY_row_sort_item>& list, std::vector<int>& positions) {
        pool_.clear();
        keys_.clear();
        for (const auto& [group, user] : list) keys_.push_back(key_of(group, user));
        sort_keys(positions);
    }

private:
    // Afterwards positions[i] is the old index of the row that belongs at place i: captions "b",
    // "a" give 1, 0. The sort is stable, so rows with equal keys keep their present order.
    void sort_keys(std::vector<int>& positions) {
        positions.resize(keys_.size());
        for (size_t i = 0; i < positions.size(); ++i) positions[i] = int(i);
        std::stable_sort(positions.begin(), positions.end(),
                         [this](int a, int b) { return compare(keys_[a], keys_[b]) < 0; });
    }

    TSortText sort_text(const QString& text) {
        const std::size_t at = pool_.size(), n = std::size_t(text.size());
        const QChar* in = text.constData();
        char16_t any = 0;
        // Or-ing the units together shows in one pass whether any is 0x80 or above. Such a text
        // adds nothing to the pool.
        for (std::size_t i = 0; i < n; ++i) any |= in[i].unicode();
        if (any >= 0x80) return {&text, 0, 0, 0, false};
        pool_.resize(at + n);
        char* out = pool_.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t x = in[i].unicode();
            out[i] = char(x >= u'A' && x <= u'Z' ? x + 32 : x);
        }
        // Read with the first byte highest, the integers compare as the bytes do: "ab" starts 0x61
        // and "b" starts 0x62, so "ab" is smaller. The zero padding puts a shorter text before a
        // longer one that continues it.
        char head[8] = {};
        std::memcpy(head, out, std::min<std::size_t>(n, 8));
        return {&text, qFromBigEndian<quint64>(head), std::uint32_t(at), std::uint32_t(n), true};
    }

    [[nodiscard]] int compare_sort_text(const TSortText& a, const TSortText& b) const {
        // One text with other characters is enough to send both originals to compare_ci, as it has
        // no folded copy in the pool.
        if (!a.ascii || !b.ascii) return compare_ci(*a.text, *b.text);
        if (a.head != b.head) return a.head < b.head ? -1 : 1;
        // Reached with equal heads: "christina" and "christine" share their first eight bytes and
        // differ at the ninth. The result is reduced to -1 or 1 because compare_users negates it.
        if (const int c =
                std::memcmp(pool_.data() + a.at, pool_.data() + b.at, std::min(a.size, b.size)))
            return c < 0 ? -1 : 1;
        // Sizes are needed even for short texts, since a real zero character looks like padding in
        // the head.
        return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    }

    TSortKey key_of(const TOnTreeNode* row) {
        // The default key has class other, which compare treats as equal to anything.
        if (!row->HasData()) return {};
        return key_of(TNY_buddy_treeview::node_group(row), TNY_buddy_treeview::node_user(row));
    }

    TSortKey key_of(const TNY_contacts_node* g, const TNY_contacts_item* u) {
        TSortKey k;
        // A group wins when both pointers are set, as in compare_buddy_rows.
        if (g) {
            k.cls = TSortKey::group;
            k.node = g;
            k.first = sort_text(g->Fcaption);
            return k;
        }
        if (!u) return k;
        k.cls = TSortKey::user;
        k.accepted = u->user_f_status == QLatin1String("A");
        // Only the rank and department orders ask for it (one more entry field to fetch).
        if (kind_ == 1 || kind_ == 2) k.address_book = is_address_book(u);
        // Kinds 1 and 2 prepare two texts, because which one counts depends on the other row of
        // the pair: first if neither is an address-book entry, otherwise name.
        switch (kind_) {
            case 0:
                k.first = sort_text(u->user_name);
                break;
            case 1:
                k.first = sort_text(u->user_paycl_name);
                k.name = sort_text(u->user_name);
                break;
            case 2:
                k.first = sort_text(u->user_group_name);
                k.name = sort_text(u->user_name);
                break;
            case 3:
                k.first = sort_text(u->user_comp_name);
                break;
            case 4:
                k.first = sort_text(u->user_memo);
                break;
            default:
                break;
        }
        return k;
    }

    // compare_buddy_rows over the keys of two rows of one list.
    [[nodiscard]] int compare(const TSortKey& a, const TSortKey& b) const {
        if (a.cls == TSortKey::user && b.cls == TSortKey::user) return compare_users(a, b);
        if (a.cls == TSortKey::other || b.cls == TSortKey::other) return 0;
        // Users stand before groups in the same list.
        if (a.cls != b.cls) return a.cls == TSortKey::group ? 1 : -1;
        // The stored order comes first; the caption settles only equal Forder values.
        if (a.node->Forder != b.node->Forder) return a.node->Forder < b.node->Forder ? -1 : 1;
        return compare_sort_text(a.first, b.first);
    }

    [[nodiscard]] int compare_users(const TSortKey& a, const TSortKey& b) const {
        const auto accepted_then = [&](const TSortText& ka, const TSortText& kb) {
            if (a.accepted != b.accepted) return a.accepted ? -1 : 1;
            return compare_sort_text(ka, kb);
        };
        const bool neither_book = !a.address_book && !b.address_book;
        switch (kind_) {
            case 0:
            case 3:
            case 4:
                return accepted_then(a.first, b.first);
            case 1:
                // The minus sign turns the rank order round, so the rank text that sorts last
                // comes first, without regard to status. If either row is an address-book entry,
                // status and name decide.
                return neither_book ? -compare_sort_text(a.first, b.first)
                                    : accepted_then(a.name, b.name);
            case 2:
                // The opposite split to kind 1: status counts between two ordinary users, and the
                // name alone decides once an address-book entry is involved.
                return neither_book ? accepted_then(a.first, b.first)
                                    : compare_sort_text(a.name, b.name);
            default:
                return 0;
        }
    }

    int kind_;
    std::string& pool_;
    std::vector<TSortKey>& keys_;
};

// A row without a group, or a group without a parent node, is taken to hang under the buddy root.
TNY_contacts_node* row_parent_node(const TOnTreeNode* row) {
    const TNY_contacts_node* own = TNY_buddy_treeview::node_group(row);
    TNY_contacts_node* parent = own ? own->Fparent : nullptr;
    return parent ? parent : self_tree_user_node;
}

// Closes the row itself and then every row below it, so reopening it shows its subgroups closed.
void collapse_below(TOnTreeNode* row) {
    row->SetExpanded(false);
    for (int i = 0; i < row->Count(); ++i) collapse_below(row->Item(i));
}

// The row is selected into place: the selection tree's row, kept selected. It goes last, or
// first when the node is the first of the top level (the default group).
TOnTreeNode* add_group_row(TNY_buddy_treeview* view, TNY_tree_row* parent_row,
                           TNY_contacts_node* node, TNY_tree_row*& slot) {
    // Only the node at index 0 directly under the buddy root is inserted in front; the node must
    // therefore already be in the model when its row is made.
    TNY_tree_row* row =
        !parent_row && node->Fparent == self_tree_user_node && node->NodeIndex() == 0
            ? view->insert_row(parent_row, nullptr, QString(), node->FImageIndex, node, nullptr, 3)
            : view->add_row(parent_row, QString(), node->FImageIndex, node, nullptr, 3);
    // slot is the node's own field for this tree, Ftreenode or Fseltreenode, so the node can find
    // its row later.
    slot = row;
    // The level follows the row that was made, and the saved list writes it from here.
    node->Flevel = view->row_level(row);
    return TNY_buddy_treeview::node_of(row);
}

// Shared by calculate_online_treeview and its buddy variant.
void calculate_group(TNY_buddy_treeview* view, TOnTreeNode* row, bool buddy) {
    // Rows of another view's tree are ignored, and so are rows with an image above 1, which
    // is_group_treenode does not count as groups.
    if (!view || !row || row->Owner() != &view->tree() || row->ImageIndex > 1) return;
    TNY_contacts_node* node = TNY_buddy_treeview::node_group(row);
    if (!node) return;
    const auto cfg = config();
    // A positive Fuser_cnt takes precedence; otherwise the users are counted in the model.
    int total = node->Fuser_cnt > 0 ? node->Fuser_cnt : node->usercount();
    if (buddy && node->Fuser_cnt > 0) {
        TNY_registry_lock lock;
        // Users with status "W" are taken off the preset count, direct children only: a count of 5
        // with two of them shows 3. The lock is needed because other threads write entry fields.
        for (const TNY_contacts_node* child : node->subitems())
            if (child->Fdata && child->Fdata->user_f_status == QLatin1String("W")) --total;
    }
    // Goes into the log note only; the row text shows the total.
    const int online = buddy ? 0 : node->online_count();
    // Image 1 marks a row without children and 0 a closed one. An open row with children keeps its
    // image, except in the plain variant when the total is 0.
    if (!row->HasChildren()) {
        row->ImageIndex = row->SelectedIndex = 1;
    } else if (!row->Expanded() || (!buddy && total == 0)) {
        row->ImageIndex = row->SelectedIndex = 0;
    }
    if (!cfg->Env_all_buddy_no_sort) {
        TOnTreeview& tree = view->tree();
        TOnTreeNode* top = tree.TopItem();
        TOnTreeNode* selected = tree.Selected();
        // The selected row lies above the visible part. Selection and pick list are saved, taken
        // off while the rows are reordered, and put back afterwards.
        const bool above = selected && top && selected->AbsoluteIndex() < top->AbsoluteIndex();
        const QString note = QStringLiteral(
                                 "calculate_online_treeview[%1] online[%2/%3]. - "
                                 "TR_user_buddy.CustomSort - ")
                                 .arg(row->Text)
                                 .arg(online)
                                 .arg(total);
        if (above) {
            add_log(QStringLiteral("[DEBUG-True] ") + note + QStringLiteral("True"), 0);
            const std::vector<TOnTreeNode*> picked = tree.Selectlist;
            tree.SetSelected(nullptr);
            tree.ClearSelectNode();
            sort_treeview_by_kind(view);
            tree.Selectlist = picked;
            tree.SetSelected(selected);
        } else {
            add_log(QStringLiteral("[DEBUG-False] ") + note + QStringLiteral("True"), 0);
        }
    }
    // "Team" with 5 users reads "Team (5)", and with none just "Team". A buddy_no_save_self group
    // keeps the text it has.
    if (node->Fno_work != buddy_no_save_self)
        row->SetText(total != 0 ? QStringLiteral("%1 (%2)").arg(node->Fcaption).arg(total)
                                : node->Fcaption);
}

// Puts row after target among target's siblings (the "DOWN" side); false without a place.
bool place_after(TOnTreeNode* row, TOnTreeNode* target, const TNY_contacts_node* parent) {
    // Counted in the model, where the moving node already has its new place; callers move the node
    // before the row.
    const int children = parent ? parent->count() : 0;
    if (target->Index() + 1 == children) {
        row->MoveTo(target, naAdd);  // after the last sibling
        return true;
    }
    TOnTreeNode* next = target->getNextSibling();
    // Inserting the row before itself would be no move, so the sibling after it serves as the
    // mark.
    if (next == row) next = row->getNextSibling();
    if (!next) return false;
    row->MoveTo(next, naInsert);
    return true;
}

}  // namespace

void set_buddy_tree_ns_client(TNY_ns_packet_object* ns) {
    buddy_ns = ns;
}

void set_buddy_picture_requester(
    std::function<void(TNY_contacts_item* user, TNY_picture_thread_type kind)> request) {
    picture_requester = std::move(request);
}

// ---- roots -----------------------------------------------------------------------------------

void create_self_tree_user_node() {
    // A second call keeps the existing tree, so nodes and rows that point into it stay valid.
    if (self_tree_user_node) return;
    add_log(QStringLiteral("create_self_tree_user_node.."), 3);
    self_tree_user_node = make_root();
}

void clear_self_tree_user_node() {
    if (!self_tree_user_node) return;
    add_log(QStringLiteral("clear_self_tree_user_node.."), 3);
    delete self_tree_user_node;
    // Reset to null so that the create function builds a new root and other code sees that there
    // is none.
    self_tree_user_node = nullptr;
}

void create_select_tree_user_node() {
    if (select_tree_user_node) return;
    add_log(QStringLiteral("create_self_tree_user_node.."), 3);
    select_tree_user_node = make_root();
}

void clear_select_tree_user_node() {
    // Deleting null does nothing, so no test is needed.
    delete select_tree_user_node;
    select_tree_user_node = nullptr;
}

// ---- sorting ---------------------------------------------------------------------------------

int compare_buddy_rows(int kind, const TOnTreeNode* a, const TOnTreeNode* b) {
    // The slow reference form of TRowSorter's order; a change to a rule here has to be made in
    // TRowSorter::compare and compare_users as well.
    if (!a || !b || !a->HasData() || !b->HasData()) return 0;
    const int la = a->Level(), lb = b->Level();
    if (la < 1) return 0;
    // On unequal levels the deeper row goes first. Within one sibling list this does not arise.
    if (la != lb) return la < lb ? 1 : -1;
    const TNY_contacts_node* ga = TNY_buddy_treeview::node_group(a);
    const TNY_contacts_node* gb = TNY_buddy_treeview::node_group(b);
    const TNY_contacts_item* ua = ga ? nullptr : TNY_buddy_treeview::node_user(a);
    const TNY_contacts_item* ub = gb ? nullptr : TNY_buddy_treeview::node_user(b);
    if (ga && ub) return 1;
    if (ua && gb) return -1;
    if (ga && gb) {
        if (ga->Forder != gb->Forder) return ga->Forder < gb->Forder ? -1 : 1;
        return compare_ci(ga->Fcaption, gb->Fcaption);
    }
    if (!ua || !ub) return 0;
    switch (kind) {
        case 0:
            return accepted_first(ua, ub, ua->user_name, ub->user_name);
        case 3:
            return accepted_first(ua, ub, ua->user_comp_name, ub->user_comp_name);
        case 4:
            return accepted_first(ua, ub, ua->user_memo, ub->user_memo);
        case 1:
            if (!is_address_book(ua) && !is_address_book(ub))
                return -compare_ci(ua->user_paycl_name, ub->user_paycl_name);
            return accepted_first(ua, ub, ua->user_name, ub->user_name);
        case 2:
            if (!is_address_book(ua) && !is_address_book(ub))
                return accepted_first(ua, ub, ua->user_group_name, ub->user_group_name);
            return compare_ci(ua->user_name, ub->user_name);
        default:
            return 0;
    }
}

bool order_rows_by_kind(const std::vector<TNY_row_sort_item>& list, std::vector<int>& positions) {
    const int kind = config()->Env_display_contacts_sort_type;
    // False tells the caller that positions was not filled: a kind outside 0 to 4, or fewer than
    // two rows, leaves nothing to order.
    if (kind < 0 || kind > 4 || list.size() < 2) return false;
    TNY_registry_lock lock;  // the keys are entry fields the presence worker writes
    TRowSorter sorter(kind);
    sorter.order(list, positions);
    return positions.size() == list.size();
}

void sort_treeview_by_kind(TNY_buddy_treeview* view) {
    if (!view) return;
    const int kind = config()->Env_display_contacts_sort_type;
    if (kind < 0 || kind > 4) return;
    TNY_registry_lock lock;  // the keys are entry fields the presence worker writes
    TRowSorter sorter(kind);
    // The callback may run for many sibling lists. The lock stays held for the whole call because
    // the keys point into the entries' strings.
    view->tree().OrderSiblings(
        [&sorter](const std::vector<TOnTreeNode*>& list, std::vector<int>& positions) {
            sorter.order(list, positions);
        });
}

// Compares the shown text with case, so a count added by calculate_group is part of what is
// compared.
int compare_treenode_text(const TOnTreeNode* a, const TOnTreeNode* b) {
    if (!a || !b) return 0;
    return sign(QString::compare(a->Text, b->Text, Qt::CaseSensitive));
}

// ---- groups ----------------------------------------------------------------------------------

int make_treeview_groupname(TNY_buddy_treeview* view, TNY_contacts_node* parent,
                            const QString& code, TNY_contacts_node* node,
                            TNY_buddy_treeview* sel_view, int order, const QString& caption) {
    if (!view) return 0;
    if (!parent) parent = self_tree_user_node;
    if (!parent) return 0;
    // With a node given, code and order are not used and the model stays as it is; the call then
    // only makes its rows.
    if (!node) {
        node = new TNY_contacts_node;
        node->Fgroup = true;
        node->Fcode = code;
        node->Fcaption = caption;
        node->Fparent = parent;
        node->Forder = order;
        // Until Add accepts it, the node belongs to this function and has to be freed here.
        if (!parent->Add(node)) {
            delete node;
            return 0;
        }
        // The zero-based place among the siblings: the third child gets 2.
        node->Fseq = parent->count() - 1;
    }
    // With a selection view the group gets a row in both trees, each hung under the parent's row
    // of that same tree.
    if (sel_view) {
        TOnTreeNode* sel = add_group_row(sel_view, parent->Fseltreenode, node, node->Fseltreenode);
        sel_view->tree().SetSelected(sel);
        add_group_row(view, parent->Ftreenode, node, node->Ftreenode)->SetHeight(3);
    } else {
        add_group_row(view, parent->Ftreenode, node, node->Ftreenode);
    }
    add_log(QStringLiteral("[TRACE] make_treeview_groupname=>") + caption, 0);
    return 0;
}

bool modify_treeview_groupname(TNY_buddy_treeview* view, TOnTreeNode* row, const QString& caption) {
    if (!view) return false;
    TNY_contacts_node* node = TNY_buddy_treeview::node_group(row);
    if (!row || !node) {
        add_log(QStringLiteral("[DEBUG] modify_treeview_groupname - not found data."), 0);
        return false;
    }
    // The node is changed first, because calculate_online_treeview builds the row text anew from
    // Fcaption and the total.
    node->Fcaption = caption;
    row->SetText(caption);
    calculate_online_treeview(view, row);
    return true;
}

bool move_treeview_groupname(TNY_buddy_treeview* view, TOnTreeNode* row, TOnTreeNode* target,
                             QString& direct) {
    if (!view) return false;
    if (!row || !target) {
        add_log(QStringLiteral("[DEBUG] move_treeview_groupname - not found data."), 0);
        return false;
    }
    TNY_contacts_node* node = TNY_buddy_treeview::node_group(row);
    TNY_contacts_node* target_node = TNY_buddy_treeview::node_group(target);
    if (!node || !target_node) return false;
    TOnTreeview& tree = view->tree();
    // Open and checked state are read before the move and put back after it.
    const bool expanded = row->Expanded();
    const bool checked = tree.StateChecked(row);
    // direct works both ways. Any non-blank text on entry, or rows of different levels, asks for a
    // place below the target; on return it names what was done: "UP", "DOWN" or "DOWNLEVEL".
    if (row->Level() != target->Level() || !direct.trimmed().isEmpty()) {
        if (direct != QLatin1String("DOWNLEVEL")) direct = QStringLiteral("DOWN");
        // The row goes under the target, so the model node does too: a sibling swap here
        // would leave the model and the rows apart.
        if (!node->MoveTo(target_node, true)) return false;
        row->MoveTo(target, naAddChild);
    } else {
        // The model moves first, so a refusal returns with the rows untouched.
        if (!node->MoveTo(target_node, false)) return false;
        // The rows have not moved yet, so their indexes still give the old places: row 3 dropped
        // on target 1 goes before it, row 1 dropped on target 3 goes after it.
        if (target->Index() < row->Index()) {
            direct = QStringLiteral("UP");
            row->MoveTo(target, naInsert);
        } else {
            direct = QStringLiteral("DOWN");
            if (!place_after(row, target, row_parent_node(target))) return false;
        }
    }
    if (config()->Env_use_treeview_checkbox) tree.SetChecked(row, checked);
    if (self_tree_user_node) self_tree_user_node->SortAll();
    set_user_rows_height(view, row);
    if (expanded) row->SetExpanded(true);
    return true;
}

void delete_treeview_group(TNY_buddy_treeview* view, TOnTreeNode* row, const QString& code) {
    if (!view) return;
    // The code is looked up only when no row is given.
    if (!row) row = find_treeview_group_name_or_user(view, true, code, QString());
    TNY_contacts_node* node = TNY_buddy_treeview::node_group(row);
    if (!node) return;
    // Read before the node is freed, since free_group_node needs it to unlink the node.
    TNY_contacts_node* parent = node->Fparent ? node->Fparent : self_tree_user_node;
    // Rows first: their deletion hook still reads the model nodes to unlink them.
    row->Delete();
    free_group_node(node, parent);
}

// Deletes node, so the caller must not use it afterwards. Unlinking and dropping the rows come
// first because both still take the live pointer, and a row left behind would point at freed
// memory.
void free_group_node(TNY_contacts_node* node, TNY_contacts_node* parent) {
    node->delete_contacts_node();
    if (parent) parent->Delete(node);
    // Its rows in every view, a picker's copies too.
    TNY_buddy_treeview::drop_group_rows(node);
    delete node;
}

void refresh_group_treenode(TNY_buddy_treeview* view, TOnTreeNode* row, bool sort, bool parents) {
    if (!view || !row) return;
    calculate_online_treeview(view, row);
    // Going upward from the row renews the totals shown by every group around it.
    if (parents)
        for (TOnTreeNode* p = row->Parent(); p; p = p->Parent()) calculate_online_treeview(view, p);
    if (sort) sort_treeview_by_kind(view);
    // Comes last and closes the whole branch, whatever was open before.
    collapse_below(row);
}

void calculate_online_treeview(TNY_buddy_treeview* view, TOnTreeNode* row) {
    calculate_group(view, row, false);
}

void calculate_online_treeview_buddy(TNY_buddy_treeview* view, TOnTreeNode* row) {
    calculate_group(view, row, true);
}

// Looks at direct children only. A child counts when it carries a group item without a user, or
// carries no data but has a group image.
bool exists_part(const TOnTreeNode* row) {
    if (!row) return false;
    add_log(QStringLiteral("[exists_part] ") + row->Text, 0);
    for (int i = 0; i < row->Count(); ++i) {
        const TOnTreeNode* child = row->Item(i);
        if (const auto* org = child->DataAs<TNY_contacts_group_item>())
            if (!org->Fuser_item) return true;
        if (!child->HasData() && is_group_treenode(child)) return true;
    }
    return false;
}

bool is_group_treenode(const TOnTreeNode* row) {
    // Images 0 and 1 are the ones calculate_group gives to groups; a null row is no group.
    return row && row->ImageIndex < 2;
}

// ---- pictures --------------------------------------------------------------------------------

void draw_buddy_treenode(TNY_contacts_item* user, TNY_picture_thread_type kind, bool) {
    // No pictures are asked for while the program closes or the connection is being rebuilt.
    if (is_program_close() || (buddy_ns && buddy_ns->reconnecting())) return;
    if (!picture_requester) return;
    // A upict_all_item request goes through even when the setting turns buddy pictures off.
    if (config()->get_draw_user_buddy(0) || kind == upict_all_item) picture_requester(user, kind);
}

// ---- server and defaults ---------------------------------------------------------------------

bool save_buddy_to_server(bool direct) {
    if (!self_tree_user_node) return false;
    const QString text = self_tree_user_node->get_save_buddy_xml();
    if (text.isEmpty() || !buddy_ns) return false;
    // Everything below runs only after a successful send, so a failed one leaves the kept text and
    // the stored date as they were.
    if (!save_buddy_data(*buddy_ns, text, direct)) return false;
    buddy_list_text = text.trimmed();
    // One stamp serves both the configuration in memory and the stored value, so the two agree.
    // The stored key ends in the user's id, which keeps a date per user.
    const QString stamp = get_now_stamp(true);
    update_config([&](TNY_dadi_config& c) { c.Env_contacts_date = stamp; });
    config()->UpdateString(QStringLiteral("system"),
                           QStringLiteral("contacts_date_") + own_user_id(), stamp);
    return true;
}

QString load_default_contacts() {
    using json = nlohmann::json;
    // With exceptions turned off, text that is not JSON gives a discarded value; that is no
    // object, so the result is empty.
    const json doc = json::parse(buddy_list_text.toStdString(), nullptr, false);
    if (!doc.is_object()) return {};
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_object()) return {};
    const auto contacts = data->find("contacts");
    if (contacts == data->end() || !contacts->is_array()) return {};
    const QStringList keys = config()->Env_default_contacts.split(u',');
    QString ids;
    // A missing key or a value that is not a string reads as an empty text instead of throwing.
    const auto text_of = [](const json& v, const char* key) {
        const auto it = v.find(key);
        return it != v.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                : QString();
    };
    // Held in a std::function so that it can call itself for nested groups.
    std::function<void(const json&)> walk = [&](const json& items) {
        for (const json& item : items) {
            if (!item.is_object()) continue;
            const QString gubun = text_of(item, "gubun");
            // Type "3" is a group and is entered, "0" is a user whose id is added; other types are
            // passed over. Each id ends in a bar, so users kim and lee give "kim|lee|".
            if (gubun == QLatin1String("3")) {
                const auto sub = item.find("subArray");
                if (sub != item.end() && sub->is_array()) walk(*sub);
            } else if (gubun == QLatin1String("0")) {
                ids += text_of(item, "u_id") + u'|';
            }
        }
    };
    for (const json& element : *contacts) {
        if (!element.is_object()) continue;
        // Each configured key is expected twice, one inside the other: for the key "chat", an
        // object "chat" that holds an array "chat". Elements of another shape are skipped. Ids
        // follow the order of the document, then of the setting, and repeats are kept.
        for (const QString& key : keys) {
            const std::string k = key.toStdString();
            const auto outer = element.find(k);
            if (outer == element.end() || !outer->is_object()) continue;
            const auto inner = outer->find(k);
            if (inner != outer->end() && inner->is_array()) walk(*inner);
        }
    }
    return ids;
}
