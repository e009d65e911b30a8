// The address-book tree: entries, look-ups, insertion, order, counts, groups and contacts
// made and copied, and the two global instances. Moves and deletions are in
// addr_node_move.cpp, the loads in addr_load.cpp.
#include "addrbook/addr_node.h"

#include <memory>

#include "addrbook/addr_node_support.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "graphics/canvas.h"
#include "graphics/draw_text.h"
#include "graphics/markup_text.h"
#include "localdb/addr_store.h"
#include "treenodes/tree_nodes.h"

// ---- entries --------------------------------------------------------------------------------

TNY_addr_item::TNY_addr_item(const TNY_addr_record& record) : addr_record(record) {}

// Copies the record and the rectangle alone. addr_node, TreeNode and Level stay as they were, so
// the copy does not take over the other entry's place in a tree.
void TNY_addr_item::Assign(const TNY_addr_item& other) {
    addr_record = other.addr_record;
    addr_rect = other.addr_rect;
}

// Counts contact nodes in the whole subtree, not distinct people: a contact copied into two
// subgroups adds 2 to the group above them. A contact's entry, or one not yet tied to a node,
// gives 0.
int TNY_addr_item::get_user_count() const {
    if (addr_record.addr_kind != uak_group || !addr_node) return 0;
    int count = 0;
    addr_node->ForEach(
        [&count](TNY_addr_node_ptr n) {
            if (n->Data && n->Data->addr_record.addr_kind == uak_user) ++count;
        },
        true);
    return count;
}

// ---- comparisons ----------------------------------------------------------------------------

int addr_caption_compare(const QString& a, const QString& b) {
    // Only A to Z are folded; other characters compare by their UTF-16 code. "Kim" and "kim" give
    // 0, and "Kim" comes before "Kimberly" because a prefix goes first.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i].unicode()), y = fold(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Two contacts compare by caption before levels are looked at. On the same level a contact goes
// ahead of a group, and groups follow addr_seq. A missing entry, or a pair with different levels
// that is not two contacts, counts as equal.
int addr_model_compare(TNY_addr_node_ptr a, TNY_addr_node_ptr b) {
    if (!a || !b || !a->Data || !b->Data) return 0;
    const TNY_addr_item& x = *a->Data;
    const TNY_addr_item& y = *b->Data;
    const bool xu = x.addr_record.addr_kind == uak_user, yu = y.addr_record.addr_kind == uak_user;
    if (xu && yu)
        return addr_caption_compare(x.addr_record.addr_caption, y.addr_record.addr_caption);
    if (x.Level != y.Level) return 0;
    if (!xu && !yu)
        return x.addr_record.addr_seq < y.addr_record.addr_seq   ? -1
               : x.addr_record.addr_seq > y.addr_record.addr_seq ? 1
                                                                 : 0;
    return xu ? -1 : 1;
}

// Orders view nodes by the model entries behind them. Unlike addr_model_compare it looks at the
// level first, the deeper node ahead, and takes it from the view node.
int addr_view_compare(TOnTreeNode* a, TOnTreeNode* b) {
    const TNY_addr_node_ptr ma = a ? a->DataAs<TNY_addr_tree_node>() : nullptr;
    const TNY_addr_node_ptr mb = b ? b->DataAs<TNY_addr_tree_node>() : nullptr;
    if (!ma || !mb || !ma->Data || !mb->Data) return 0;
    const TNY_addr_record& x = ma->Data->addr_record;
    const TNY_addr_record& y = mb->Data->addr_record;
    const bool xu = x.addr_kind == uak_user, yu = y.addr_kind == uak_user;
    if (a->Level() != b->Level()) return a->Level() > b->Level() ? -1 : 1;
    if (!xu && !yu) return x.addr_seq < y.addr_seq ? -1 : x.addr_seq > y.addr_seq ? 1 : 0;
    if (xu && yu) return addr_caption_compare(x.addr_caption, y.addr_caption);
    return xu ? -1 : 1;
}

// The walk up starts at node itself, so a node is within itself; a null node gives false.
bool addr_is_within(TNY_addr_node_ptr node, TNY_addr_node_ptr ancestor) {
    for (TNY_addr_node_ptr n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// ---- the tree -------------------------------------------------------------------------------

TNY_addr_node::TNY_addr_node(const QString& caption, const QString& name, bool no_tree)
    : FName(name), FNoTree(no_tree) {
    TNY_addr_record root;
    init_addr_record(root);
    root.addr_id = QString::fromLatin1(kAddrRootId);
    root.addr_caption = caption;
    auto* entry = new TNY_addr_item(root);
    FRootNode = new TNY_addr_tree_node(entry);
    // Entry and node point at each other. Without this link get_user_count would return 0 for the
    // root.
    entry->addr_node = FRootNode;
    entry->Level = 0;
}

TNY_addr_node::~TNY_addr_node() {
    // Entries are reached through the nodes, so they must be freed before the nodes go.
    addr_release_entries(FRootNode);
    delete FRootNode->Data;
    delete FRootNode;
}

void addr_release_entries(TNY_addr_node_ptr node) {
    node->ForEach(
        [](TNY_addr_node_ptr n) {
            delete n->Data;
            // Leaves no pointer to a freed entry behind; the look-ups skip nodes whose Data is
            // null.
            n->Data = nullptr;
        },
        true);
}

void TNY_addr_node::detach_node(TNY_addr_node_ptr node) {
    node->SetParent(nullptr);
    delete node;
}

void TNY_addr_node::SetRootNodeCaption(const QString& text) {
    FRootNode->Data->addr_record.addr_caption = text;
}

int TNY_addr_node::get_text_width(const QString& text) const {
    if (!FCanvas || text.trimmed().isEmpty()) return 0;
    return eml_get_text_width(*FCanvas, text, false, true, u'/', u'/', &eml_emoticons()) +
           gfx_text_width(*FCanvas, QStringLiteral("W"));
}

TNY_addr_node_ptr TNY_addr_node::FindNode(TNY_addr_node_ptr start, const QString& id,
                                          bool recursive) const {
    // The walk goes on after a match, so for a contact that sits in several groups the last node
    // visited is returned.
    TNY_addr_node_ptr found = nullptr;
    (start ? start : FRootNode)
        ->ForEach(
            [&](TNY_addr_node_ptr n) {
                if (n->Data && n->Data->addr_record.addr_id == id) found = n;
            },
            recursive);
    return found;
}

TNY_addr_node_ptr TNY_addr_node::FindNodeOfTel(TNY_addr_node_ptr start, const QString& number,
                                               bool recursive) const {
    // A number without dialable characters would match every entry without a telephone.
    const QString dial = keep_dial_chars(number);
    if (dial.isEmpty()) return nullptr;
    TNY_addr_node_ptr found = nullptr;
    (start ? start : FRootNode)
        ->ForEach(
            [&](TNY_addr_node_ptr n) {
                if (!n->Data) return;
                const TNY_addr_record& r = n->Data->addr_record;
                // The fax number is not compared. Both sides pass through keep_dial_chars, so
                // characters it drops make no difference.
                for (const QString* tel :
                     {&r.addr_tel_mobile, &r.addr_tel_company, &r.addr_tel_home})
                    if (keep_dial_chars(*tel) == dial) {
                        found = n;
                        return;
                    }
            },
            recursive);
    return found;
}

TNY_addr_item* TNY_addr_node::FindAddrItem(TOnTreeNode* tree_node) const {
    const TNY_addr_node_ptr shown = tree_node ? tree_node->DataAs<TNY_addr_tree_node>() : nullptr;
    if (!shown || !shown->Data || shown->Data->addr_record.addr_kind != uak_user) return nullptr;
    // The view node may belong to the other instance's tree. Searching by id returns this
    // instance's own entry, so the flat tree can answer for a contact shown in the group tree.
    const TNY_addr_node_ptr found = FindNode(nullptr, shown->Data->addr_record.addr_id, true);
    return found ? found->Data : nullptr;
}

// ---- insertion ------------------------------------------------------------------------------

QString TNY_addr_node::new_entry_id(TNY_addr_node_ptr parent) const {
    // Has to run before the new node is added, as it uses the parent's present count: a parent on
    // level 1 with 4 children gives "addr_1_4_" plus the stamp.
    const int level = parent->Data ? parent->Data->Level : parent->Level();
    return QStringLiteral("addr_%1_%2_").arg(level).arg(parent->Count()) + get_now_stamp(true);
}

void TNY_addr_node::widen_columns(const TNY_addr_record& r) {
    if (!FCanvas) return;
    width_caption = std::max(width_caption, get_text_width(r.addr_caption));
    width_company = std::max(width_company, get_text_width(r.addr_company));
    width_class = std::max(width_class, get_text_width(r.addr_class));
    width_tel_mobile = std::max(width_tel_mobile, get_text_width(r.addr_tel_mobile));
    width_tel_company = std::max(width_tel_company, get_text_width(r.addr_tel_company));
    width_email = std::max(width_email, get_text_width(r.addr_mail));
}

// Puts the given entry itself into the tree, which frees it from then on, so it must come from new
// and the caller must not delete it. Its addr_seq is replaced by the last place; its group fields
// and the column widths are left alone. With a null parent it goes under the root unsorted.
TNY_addr_node_ptr TNY_addr_node::AddChild(TNY_addr_node_ptr parent, TNY_addr_item* entry) {
    if (!entry) return nullptr;
    TNY_addr_node_ptr p = parent ? parent : FRootNode;
    TNY_addr_record& r = entry->addr_record;
    if (r.addr_id.trimmed().isEmpty()) r.addr_id = new_entry_id(p);
    r.addr_seq = p->Count() + 1;
    TNY_addr_node_ptr node = p->Add(entry);
    entry->addr_node = node;
    entry->Level = node->Level();
    if (parent && !defer_sort_) Sort(nullptr, parent);
    return node;
}

TNY_addr_node_ptr TNY_addr_node::AddChild(TNY_addr_node_ptr parent, const TNY_addr_record& record) {
    TNY_addr_node_ptr p = parent ? parent : FRootNode;
    TNY_addr_record r = record;
    // A positive addr_seq is kept, so the group order read from the database survives. Zero or
    // less means the end: 4 under a parent with 3 children.
    if (r.addr_seq <= 0) r.addr_seq = p->Count() + 1;
    if (r.addr_id.trimmed().isEmpty()) r.addr_id = new_entry_id(p);
    // The group fields follow the parent, whatever the record held. CopyTo relies on this to turn
    // a copied record into a member of the new group.
    if (p->Data) {
        r.addr_group_id = p->Data->addr_record.addr_id;
        r.addr_group_name = p->Data->addr_record.addr_caption;
    }
    auto* entry = new TNY_addr_item(r);
    TNY_addr_node_ptr node = p->Add(entry);
    entry->addr_node = node;
    entry->Level = node->Level();
    widen_columns(r);
    if (!defer_sort_) Sort(nullptr, p);
    return node;
}

// ---- order and counts -----------------------------------------------------------------------

void TNY_addr_node::Sort(TOnTreeview* tree, TNY_addr_node_ptr node) {
    (node ? node : FRootNode)->Sort(addr_model_compare, false);
    // View nodes are separate from model nodes and need their own sort. AddChild passes null and
    // orders the model alone.
    if (tree)
        tree->CustomSort(
            [](TOnTreeNode* a, TOnTreeNode* b, intptr_t) { return addr_view_compare(a, b); });
}

void TNY_addr_node::SortAndCount(TNY_addr_node_ptr node) {
    Sort(FTreeview, node);
    BuildCount(node);
}

void TNY_addr_node::BuildCount(TNY_addr_node_ptr node) {
    if (FNoTree) return;
    const auto count = [](TNY_addr_node_ptr n) {
        if (n && n->Data) n->Data->addr_record.addr_user_count = n->Data->get_user_count();
    };
    if (node) {
        // A change under node affects its own total and those of its ancestors, so walking up is
        // enough. A null node recounts the root and every group instead.
        for (TNY_addr_node_ptr n = node; n; n = n->Parent()) count(n);
        return;
    }
    count(FRootNode);
    FRootNode->ForEach(
        [&](TNY_addr_node_ptr n) {
            if (n->Data && n->Data->addr_record.addr_kind == uak_group) count(n);
        },
        true);
}

void TNY_addr_node::SwapSeq(TNY_addr_node_ptr a, TNY_addr_node_ptr b) {
    // Just the numbers change places here; the nodes move at the next sort.
    if (!a || !b || !a->Data || !b->Data) return;
    std::swap(a->Data->addr_record.addr_seq, b->Data->addr_record.addr_seq);
}

// ---- groups and contacts --------------------------------------------------------------------

TOnTreeNode* TNY_addr_node::add_view_node(TNY_addr_node_ptr parent, TNY_addr_node_ptr node,
                                          const QString& caption, int height) {
    if (!FTreeview) return nullptr;
    TOnTreeNode* under = parent && parent->Data ? parent->Data->TreeNode : nullptr;
    TOnTreeNode* shown = FTreeview->Items.AddChild(under, caption);
    // The link goes both ways: the comparison and FindAddrItem get from the view node to the model
    // node, while TreeNode leads back and gives later children their view parent.
    shown->SetData(node);
    node->Data->TreeNode = shown;
    shown->SetHeight(height);
    return shown;
}

TNY_addr_node_ptr TNY_addr_node::MakeGroupNode(TNY_addr_node_ptr parent, const QString& caption) {
    // Without a tree view no group is made, neither in memory nor in the database.
    if (!FTreeview) return nullptr;
    TNY_addr_node_ptr p = parent ? parent : FRootNode;
    TNY_addr_record r;
    init_addr_record(r);
    r.addr_kind = uak_group;
    r.addr_caption = caption;
    TNY_addr_node_ptr node = AddChild(p, r);
    TOnTreeNode* shown = add_view_node(p, node, caption, 1);
    shown->SelectedIndex = 1;
    // Comes after AddChild, which fills in the id, the parent's group id and addr_seq.
    store_group(0, node, node->Data->addr_record.addr_seq);
    return node;
}

void TNY_addr_node::ModifyGroup(TNY_addr_node_ptr group, const QString& caption) {
    if (!group || !group->Data || group->Data->addr_record.addr_kind != uak_group) return;
    group->Data->addr_record.addr_caption = caption;
    store_group(4, group, group->Data->addr_record.addr_seq);
}

TNY_addr_node_ptr TNY_addr_node::MakeUserNode(TNY_addr_node_ptr parent, const TNY_addr_item* entry,
                                              bool build) {
    if (!entry) return nullptr;
    TNY_addr_node_ptr p = parent;
    // A contact without a parent goes to the top-level all group that LoadTable remembered, else
    // to one found by id, else to the root. The flat instance goes straight to the root.
    if (!p && !FNoTree) p = FEtcNode ? FEtcNode : FindNode(nullptr, kAddrAllId, true);
    if (!p) p = FRootNode;
    TNY_addr_node_ptr node = AddChild(p, entry->addr_record);
    // ApplyList sets this hook, so an open list gains the row at once.
    if (FChatView && on_list_view_added) on_list_view_added(node);
    if (!FNoTree && FTreeview) {
        const bool pictures = config()->get_draw_user_buddy(0);
        add_view_node(p, node, node->Data->addr_record.addr_caption, pictures ? 2 : 1);
        // A caller that adds many contacts can pass build as false and call SortAndCount once at
        // the end.
        if (build) SortAndCount(p);
    }
    return node;
}

void TNY_addr_node::CopyTo(TNY_addr_node_ptr contact, TNY_addr_node_ptr group) {
    if (!contact || !group || !contact->Data || !group->Data) return;
    // Makes a second entry with the same contact id; the original stays in its group.
    TNY_addr_node_ptr node = AddChild(group, contact->Data->addr_record);
    if (TOnTreeNode* shown = add_view_node(group, node, contact->Data->addr_record.addr_caption, 2);
        shown && group->Data->TreeNode)
        group->Data->TreeNode->SetExpanded(true);
    SortAndCount(group);
    QString error;
    // Writes the relation alone, not the contact again. AddChild has already put the new group's
    // id into the record.
    db_save_addr_user_rel(udml_insert_rel, node->Data->addr_record, nullptr, error);
}

// ---- the two instances ----------------------------------------------------------------------

namespace {
// Null before create_self_addr_nodes and after free_self_addr_nodes, so users of the two getters
// must check for null.
std::unique_ptr<TNY_addr_node> g_addr_node;
std::unique_ptr<TNY_addr_node> g_find_addr_node;
}  // namespace

TNY_addr_node* self_addr_node() {
    return g_addr_node.get();
}

TNY_addr_node* self_find_addr_node() {
    return g_find_addr_node.get();
}

void create_self_addr_nodes() {
    // Frees the previous pair first: node and entry pointers taken from it are invalid after this
    // call. The new trees hold just their roots until a load fills them.
    free_self_addr_nodes();
    g_addr_node = std::make_unique<TNY_addr_node>(QStringLiteral("root"),
                                                  QStringLiteral("self_addr_node"), false);
    g_find_addr_node = std::make_unique<TNY_addr_node>(QStringLiteral("root"),
                                                       QStringLiteral("self_find_addr_node"), true);
}

void free_self_addr_nodes() {
    g_addr_node.reset();
    g_find_addr_node.reset();
}
