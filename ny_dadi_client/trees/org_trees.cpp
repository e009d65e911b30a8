// The organisation trees of the main window.
#include "trees/org_trees.h"

#include <QElapsedTimer>
#include <memory>
#include <utility>
#include <vector>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "layout/main_tab_kind.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/ps_readers.h"
#include "model/ps_requests.h"
#include "model/ps_tree.h"
#include "model/user_names.h"

namespace {

// Time limit in milliseconds for a walk over the tree rows. It is tested between rows, so a server
// request made for one row can run past it.
constexpr int kFindWalkMs = 5000;

// A find text's display length: ASCII characters count 1, others 2.
int display_length(const QString& text) {
    int n = 0;
    // Counts UTF-16 units: "Kim" gives 3 and two Hangul syllables give 4. A character outside the
    // basic plane takes two units and so counts 4.
    for (const QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

TNY_contacts_group_item* row_item(const TOnTreeNode* row) {
    return row ? row->DataAs<TNY_contacts_group_item>() : nullptr;
}

}  // namespace

// One tree with its data and the links between the two. Both maps hold plain pointers to nodes of
// data and rows of the control, so whoever empties either side must empty the maps as well. The
// tree pointer turns null by itself when the widget is destroyed. The search slot keeps number 0.
struct TNY_org_trees::Slot {
    int number = 0;  // 1..4
    QPointer<TOnTreeviewWidget> tree;
    std::unique_ptr<TNY_ps_tree> data;
    // Data rows and the control rows that show them, both ways.
    QHash<const TNY_ps_tree_node*, TOnTreeNode*> rows;
    QHash<const TOnTreeNode*, TNY_ps_tree_node*> nodes;
};

TNY_org_trees::TNY_org_trees() = default;

// The slots are cleared explicitly because their group rows are also in the shared
// org_group_rows(), which outlives this object. A slot is null until bind() or bind_search() was
// called.
TNY_org_trees::~TNY_org_trees() {
    for (auto& s : slots_)
        if (s) clear(*s);
    if (search_) clear(*search_);
}

// The order of the arguments gives the slot numbers that PL_get_org_code relies on. Binding again
// empties the old slots first. A null tree still gets data, under a made-up name such as
// "TR_org1_buddy" for the first.
void TNY_org_trees::bind(TOnTreeviewWidget* org1, TOnTreeviewWidget* org2, TOnTreeviewWidget* org3,
                         TOnTreeviewWidget* org4) {
    TOnTreeviewWidget* trees[] = {org1, org2, org3, org4};
    for (int i = 0; i < 4; ++i) {
        if (slots_[i]) clear(*slots_[i]);
        slots_[i] = std::make_unique<Slot>();
        Slot& s = *slots_[i];
        s.number = i + 1;
        s.tree = trees[i];
        s.data = std::make_unique<TNY_ps_tree>(
            trees[i] ? trees[i]->objectName() : QStringLiteral("TR_org%1_buddy").arg(i + 1));
    }
}

// Empties the slot but leaves it bound. The control's rows go first because they point to items
// the data and the shared list still hold; the maps follow, then the data.
void TNY_org_trees::clear(Slot& slot) {
    if (slot.tree) slot.tree->Items.Clear();
    slot.rows.clear();
    slot.nodes.clear();
    if (slot.data) {
        slot.data->Clear();
        // The shared list is emptied by tree name, the same name add_top_row writes into
        // Ftreeview_name.
        org_group_rows().clear(slot.data->Name);
    }
}

void TNY_org_trees::clear_all() {
    for (auto& s : slots_)
        if (s) clear(*s);
    if (search_) clear(*search_);
    // Without this, a click on the button chosen before would find its caption unchanged in
    // PL_click_btn_org_select and leave the emptied fourth tree as it is.
    FC_selected_org_caption.clear();
}

// The returned data belongs to the slot: it is gone after the next bind_search(), so the caller
// must not keep the pointer beyond that. The search slot is separate from the four organisation
// slots, so slot_of() and holds() do not know its tree.
TNY_ps_tree* TNY_org_trees::bind_search(TOnTreeviewWidget* tree) {
    if (search_) clear(*search_);
    search_ = std::make_unique<Slot>();
    search_->tree = tree;
    search_->data =
        std::make_unique<TNY_ps_tree>(tree ? tree->objectName() : QStringLiteral("TR_user_search"));
    return search_->data.get();
}

void TNY_org_trees::PL_show_search_result() {
    if (!search_ || !search_->tree) return;
    // The person search refilled its data: the rows are made anew, every category open, as
    // they come into view (a broad search finds thousands of people).
    Slot& slot = *search_;
    // Only the rows and maps are dropped; the data stays, since it holds the new result to be
    // shown.
    slot.tree->Items.Clear();
    slot.rows.clear();
    slot.nodes.clear();
    int rows = 0, units = 0;
    // The whole result is counted up front, as rows and as the sum of their height kinds, because
    // the control is told both before the rows exist.
    slot.data->for_each([&](const TNY_ps_tree_node* n) {
        ++rows;
        units += n->HeightKind;
    });
    if (rows > 0) {
        // The data rows still to show, each with the row of its parent; the last comes next.
        using TTodo = std::vector<std::pair<TNY_ps_tree_node*, TOnTreeNode*>>;
        // Shared, because the callback below runs after this function has returned and continues
        // with the same remaining rows at each call.
        auto todo = std::make_shared<TTodo>();
        // Pushing in reverse puts the first child on top, which gives the normal tree order. With
        // roots A (children a1, a2) and B the stack starts as B, A; taking A adds a2 and a1, and
        // the rows come as A, a1, a2, B.
        const auto push_children = [todo](const auto& children, TOnTreeNode* parent) {
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                todo->emplace_back(it->get(), parent);
        };
        push_children(slot.data->roots(), nullptr);
        // A change of the data (the next search empties it first) ends the making: the
        // rows left would show freed nodes.
        const TNY_ps_tree* data = slot.data.get();
        const std::uint64_t revision = data->rows_revision();
        slot.tree->SetPendingRows(rows, units, [this, todo, push_children, data, revision](int n) {
            // The pointer is compared before anything is read through data: after another
            // bind_search() the old data no longer exists, and the short circuit keeps it
            // untouched.
            if (!search_ || search_->data.get() != data || data->rows_revision() != revision)
                return false;
            int made = 0;
            for (; made < n && !todo->empty(); ++made) {
                // The pair is copied out of the vector, since both the pop and the pushing of the
                // children change the storage it came from.
                const auto [node, parent] = todo->back();
                todo->pop_back();
                // The children are noted only with the row just made for their parent, so a child
                // can never be shown before its parent.
                push_children(node->children(), show_row(*search_, parent, *node));
            }
            return made > 0;
        });
        slot.tree->MakePendingRows(1);
    }
    slot.tree->show();
}

// Unlike clear(), this keeps the data, so PL_show_search_result() can make the rows again from it.
void TNY_org_trees::PL_clear_search_result() {
    if (!search_) return;
    if (search_->tree) search_->tree->Items.Clear();
    search_->rows.clear();
    search_->nodes.clear();
}

// Null is turned away first because a slot bound without a tree, or one whose widget was
// destroyed, holds null too and would match.
TNY_org_trees::Slot* TNY_org_trees::slot_of(const TOnTreeviewWidget* tree) const {
    if (!tree) return nullptr;
    for (const auto& s : slots_)
        if (s && s->tree == tree) return s.get();
    return nullptr;
}

bool TNY_org_trees::holds(const TOnTreeviewWidget* tree) const {
    return slot_of(tree) != nullptr;
}

// Kinds 1 and 2 take the number from the tab settings; other kinds take it from the tree. Only
// slots 2 and 3 stand for themselves there: the first, the fourth and an unknown tree give the
// name of tab 1. A number outside 1 to 3 gives an empty code.
QString TNY_org_trees::PL_get_org_code(int kind, const TOnTreeviewWidget* tree) const {
    int n = 1;
    if (kind == 1)
        n = self_dept_tab.load();
    else if (kind == 2)
        n = org_list_tab.load();
    else if (const Slot* s = slot_of(tree); s && (s->number == 2 || s->number == 3))
        n = s->number;
    return n >= 1 && n <= 3 ? org_tab_name(n) : QString();
}

// Brings the control up to the data below parent, or from the roots when parent is null. Known
// nodes are found through the map, so it can run after every request without making rows twice. It
// adds and renames rows but removes none; row must be the one that shows parent.
void TNY_org_trees::mirror(Slot& slot, TOnTreeNode* row, const TNY_ps_tree_node* parent) {
    if (!slot.tree) return;
    const auto& children = parent ? parent->children() : slot.data->roots();
    for (const auto& child : children) {
        TOnTreeNode* r = slot.rows.value(child.get());
        if (!r) {
            r = show_row(slot, row, *child);
        } else if (r->Text != child->Text) {
            // A class's own record came with its children: its row reads its name now.
            r->SetText(child->Text);
            r->SetHeight(child->HeightKind);
        }
        mirror(slot, r, child.get());
    }
}

// The one place where a row is made and entered in both maps. slot.tree must be set, and the node
// must not have a row yet, or the earlier row would lose its link from the node. A null parent
// makes a top row.
TOnTreeNode* TNY_org_trees::show_row(Slot& slot, TOnTreeNode* parent, TNY_ps_tree_node& node) {
    TOnTreeNode* r = slot.tree->Items.AddChild(parent, node.Text);
    // A row of the organisation (a class or a person of it), or a person alone (the person
    // search's hits).
    if (node.Row)
        r->SetData(node.Row);
    else if (node.User)
        r->SetData(node.User);
    const TNY_contacts_item* user = node.Row ? node.Row->Fuser_item : node.User;
    // People show their presence; classes their folder (0 closed, 1 open).
    r->SetImageIndex(user ? user->user_state : 0, user ? user->user_state : 0);
    r->SetHeight(node.HeightKind);
    slot.rows.insert(&node, r);
    slot.nodes.insert(r, &node);
    return r;
}

// Runs one request and waits for it. The answer goes into the slot's data only; the callers that
// expect rows run mirror() afterwards. False means failed or refused, and a refused call leaves
// ids untouched.
bool TNY_org_trees::search(int command, Slot& slot, TNY_ps_tree_node* parent, int class_id,
                           const QString& code, const QString& org_code, const QString& user_id,
                           QString* ids, TNY_ps_popup_menu* menu) {
    if (self_read_org_server) {
        // The wait of a running request lets other clicks through; they would reset the
        // shared event holder under it.
        add_log(QStringLiteral("[PL_search_ps_org] self_read_org_server is True"), 0);
        return false;
    }
    add_log(
        QStringLiteral("[PL_search_ps_org] Aorg_code=%1 Aclass_id=%2").arg(org_code).arg(class_id),
        0);
    // Set for the whole wait and reset after the try block. The catch is what lets the lines that
    // restore the handlers, the cursor and this flag run after an error; an early return in
    // between would block all later requests.
    self_read_org_server = true;
    TNY_ps_event& holder = ps_event_main();
    // The event holder is shared, so its handlers are kept and put back instead of being cleared.
    const auto previous = holder.FOnRegisterFirends;
    holder.FOnRegisterFirends = [this](TNY_ps_packet_object*, const QString& found) {
        add_log(QStringLiteral("[PL_on_register_friends] ") + found, 0);
        if (!found.isEmpty() && calls.register_friends) calls.register_friends(found);
    };
    const auto previous_read = holder.FOnAfterReadEvent;
    holder.FOnAfterReadEvent = [this](TNY_ps_packet_object*, int prev_state,
                                      TNY_contacts_item* user, TNY_ps_read_after_kind kind) {
        if (calls.after_read) calls.after_read(prev_state, user, kind);
    };
    QString out;
    bool ok = false;
    if (slot.tree) slot.tree->setCursor(Qt::BusyCursor);
    try {
        ok = search_ps_org(command, holder, command != 6030, {}, false, nullptr, menu, parent,
                           slot.data.get(), out, user_id, class_id, code, org_code);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_search_ps_org] ") + QString::fromUtf8(e.what()), 1);
    }
    holder.FOnRegisterFirends = previous;
    holder.FOnAfterReadEvent = previous_read;
    if (slot.tree) slot.tree->unsetCursor();
    self_read_org_server = false;
    add_log(QStringLiteral("[PL_search_ps_after_end] Set self_read_org_server to false"), 0);
    if (ids) *ids = out;
    return ok;
}

// The own department is tested first, so it wins when both settings name the same slot. In all
// three cases a tree that already has rows is left as it is, which makes repeated clicks cheap.
void TNY_org_trees::PL_org_slot_action(int n) {
    add_log(QStringLiteral("[PL_click_btn_org_select] Aorg_index=%1, Self_org_dynamic_idx=%2")
                .arg(n)
                .arg(org_list_tab.load()),
            0);
    if (n == self_dept_tab.load())
        PL_build_org(QStringLiteral("MYORG"));
    else if (n == org_list_tab.load())
        PL_build_org(QStringLiteral("DYNAMIC"));
    else
        PL_build_self_org(false, true);
}

void TNY_org_trees::PL_click_btn_org_select(const QString& code, int tag, const QString& caption) {
    // Refused before anything is changed, so neither the tab nor the find results move while a
    // request is running.
    if (self_read_org_server) {
        add_log(QStringLiteral("[PL_click_btn_org_select] self_read_org_server is True"), 0);
        return;
    }
    // The noted hits belong to the tree shown until now, and a find in the next one must not go on
    // from them.
    clear_search_org_keys();
    PM_find_org.Items.clear();
    const auto slot_action = [this](int n) { PL_org_slot_action(n); };
    const auto show = [this](int kind) {
        if (calls.show_tab) calls.show_tab(kind);
    };
    try {
        if (tag == 1) {
            // The organisation tab of the current slot: its card and tree.
            if (calls.show_org_tab) calls.show_org_tab();
            slot_action(1);
        } else if (tag == 2) {
            // The tab is shown before its tree is built because the build functions ask
            // calls.current_tree() which tree to fill.
            show(utstk_org2);
            slot_action(2);
        } else if (tag == 3) {
            show(utstk_org3);
            slot_action(3);
        } else if (tag == 99) {
            show(utstk_org_contacts);
        } else {
            add_log(QStringLiteral("[PL_click_btn_org_select] FC_selected_org_caption is ") +
                        FC_selected_org_caption,
                    0);
            show(utstk_org4);
            // All other buttons share the fourth tree. The same caption again just shows it;
            // another caption empties it and reads it anew.
            if (caption != FC_selected_org_caption) {
                FC_selected_org_caption = caption;
                PL_build_self_org(true, true);
            }
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_click_btn_org_select] ") + QString::fromUtf8(e.what()), 1);
    }
    (void)code;
    // Reached after an error too, but not after the refusal at the top.
    if (calls.after_select) calls.after_select();
}

// Fills the current tree with the organisation and opens its first row. With clear_first the tree
// is always read again; without it a tree that has rows is kept and nothing more happens, not even
// the find.
void TNY_org_trees::PL_build_self_org(bool clear_first, bool find_self) {
    TOnTreeviewWidget* tree = calls.current_tree ? calls.current_tree() : nullptr;
    Slot* slot = slot_of(tree);
    if (!slot) {
        add_log(QStringLiteral("[PL_build_self_org] The selected treeview do not exists."), 0);
        return;
    }
    if (clear_first)
        clear(*slot);
    else if (tree->Items.Count() > 0)
        return;
    const int command = config()->Env_use_org_get_manager ? 6106 : 6009;
    PL_get_parent_buddy(tree, command, {}, -1, PL_get_org_code(0, tree));
    if (TOnTreeNode* first = tree->Items.GetFirstNode()) {
        tree->SetExpanded(first, true);
        tree->MakeVisible(first);
    }
    // Action 0 selects the own person when his row is loaded, and otherwise his class once its
    // path has been read.
    if (find_self) PL_org_treeview_find_buddy(own_user_id(), tree, 0);
    // The first department opens with the own person's path when that goes through it; else
    // its rows are not read: open, it showed nothing under it, and the click meant to open it
    // closed it. (The find may have made the rows again.)
    if (TOnTreeNode* first = tree->Items.GetFirstNode();
        first && first->Expanded() && !first->HasChildren())
        tree->SetExpanded(first, false);
}

TNY_ps_tree_node* TNY_org_trees::add_top_row(Slot& slot, const QString& org_code) {
    auto* top = new TNY_contacts_group_item;
    // The item is created here, handed to the shared list and referred to by the new node. clear()
    // finds it again through the tree name set below.
    top->Fseq = 0;
    top->FText = dictionary_text(90974);
    top->FParent_node_id = 0;
    // PL_make_org_dest_list takes a top row by this field, so a row with an empty code is normally
    // not collected there.
    top->Forg_group_code = org_code;
    top->Ftreeview_name = slot.data->Name;
    top->Fread_ps = true;
    org_group_rows().add(top);
    return slot.data->add(nullptr, top->FText, 0, top, 3);
}

void TNY_org_trees::PL_build_org(const QString& kind) {
    TOnTreeviewWidget* tree = calls.current_tree ? calls.current_tree() : nullptr;
    Slot* slot = slot_of(tree);
    if (!slot) {
        add_log(QStringLiteral("[PL_build_self_org_person] The selected treeview do not exists."),
                0);
        return;
    }
    if (tree->Items.Count() > 0) {
        add_log(QStringLiteral("[PL_build_self_org_person] FL_treeview count is more than zero."),
                0);
        return;
    }
    QList<QPair<QString, QString>> tops;  // (organisation code, group code)
    if (kind == u"MYORG") {
        const QString org = PL_get_org_code(1, tree);
        QStringList codes{own_group_code()};
        {
            // The lock covers only the copying of the codes and is released before the requests
            // below, which wait for the server.
            TNY_registry_lock lock;
            const TNY_contacts_item& self = self_contacts_item();
            codes << self.user_add_group_code1 << self.user_add_group_code2
                  << self.user_add_group_code3;
        }
        for (const QString& code : codes)
            if (!code.trimmed().isEmpty()) tops.append({org, code});
    } else {
        for (const QString& entry : config()->Env_ps_user_org_groups) {
            // An entry is "organisation$group": "01$A200" gives "01" and "A200". Only the first
            // sign separates, and an entry without one has an empty group and is dropped below.
            const QString org = entry.section(u'$', 0, 0), group = entry.section(u'$', 1);
            add_log(QStringLiteral("[PL_build_self_org_dynamic] treeview_name[%1] org_code[%2] "
                                   "grp_code[%3]")
                        .arg(tree->objectName(), org, group),
                    0);
            if (!group.trimmed().isEmpty()) tops.append({org, group});
        }
    }
    TNY_ps_tree_node* first = nullptr;
    for (const auto& [org, group] : tops) {
        TNY_ps_tree_node* top = add_top_row(*slot, org);
        // The top row is shown before the request, so it is visible during the wait and has an
        // entry in the map if its text must be changed after a failure. The second call further
        // down brings in what was read.
        mirror(*slot, nullptr, nullptr);
        QString ids;
        if (search(6013, *slot, top, -1, group, org, {}, &ids)) {
            first = top;
        } else {
            const QString text = dictionary_text(90989).arg(org, group);
            // A group that failed keeps its top row, with the message as its name. The text is
            // changed in the node, its item and the control row, so they agree.
            top->Text = text;
            if (top->Row) top->Row->FText = text;
            if (TOnTreeNode* r = slot->rows.value(top)) r->SetText(text);
        }
        mirror(*slot, nullptr, nullptr);
    }
    // Each answered group replaces the one before, so the last that succeeded is opened here;
    // after failures alone nothing is. A top row that came without children is read through the
    // ordinary click action.
    if (TOnTreeNode* r = first ? slot->rows.value(first) : nullptr) {
        if (r->HasChildren())
            tree->SetExpanded(r, true);
        else
            PL_buddy_treeview_selected_node_action(tree, r, false);
    }
}

bool TNY_org_trees::PL_get_parent_buddy(TOnTreeviewWidget* tree, int command,
                                        const QString& user_id, int class_id,
                                        const QString& org_code) {
    Slot* slot = slot_of(tree);
    if (!slot) return false;
    add_log(QStringLiteral("[PL_get_parent_buddy] org_code[%1] class_id[%2] user_id[%3]")
                .arg(org_code)
                .arg(class_id)
                .arg(user_id),
            0);
    const bool ok = search(command, *slot, nullptr, class_id, {}, org_code, user_id, nullptr);
    // The whole tree is compared, since a path to a person can add rows on several levels. It also
    // runs after a failure, to show whatever did arrive.
    mirror(*slot, nullptr, nullptr);
    return ok;
}

// With an empty group_code the class is identified by the row, which must have an item and a known
// node. With a group_code the class id is -1 and the row may be null; the result then goes to the
// top level. The return value tells whether ids came back, done whether the request succeeded: an
// answer without ids gives done true and false as the result.
bool TNY_org_trees::PL_get_child_buddy(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                       const QString& org_code, const QString& group_code,
                                       bool* done) {
    if (done) *done = false;
    Slot* slot = slot_of(tree);
    if (!slot) return false;
    TNY_ps_tree_node* parent = row ? slot->nodes.value(row) : nullptr;
    int class_id = -1;
    if (group_code.isEmpty()) {
        const TNY_contacts_group_item* item = row_item(row);
        if (!item || !parent) return false;
        class_id = item->Fseq;
        add_log(QStringLiteral("[DEBUG] [START-Agroup_code space] PL_get_child_buddy. "
                               "(group_code[null] : %1 org_group_code : %2 position : "
                               "PL_buddy_treeview_selected_node_action)")
                    .arg(item->Fgroup_code, org_code),
                0);
    }
    QString ids;
    const bool ok = search(6013, *slot, parent, class_id, group_code, org_code, {}, &ids);
    // Only the part below the parent is compared, as that is where the answer was put.
    mirror(*slot, parent ? slot->rows.value(parent) : nullptr, parent);
    if (done) *done = ok;
    return ok && !ids.isEmpty();
}

void TNY_org_trees::set_expanding(bool on) {
    if (FC_expanded_treeview) *FC_expanded_treeview = on;
}

// Acts as a toggle: an open row closes, a loaded one opens without a request, and one without
// children is read first. keep_open turns off the closing, which lets PL_org_treeview_open_group
// call this for any class it meets.
void TNY_org_trees::PL_buddy_treeview_selected_node_action(TOnTreeviewWidget* tree,
                                                           TOnTreeNode* row, bool keep_open) {
    TNY_contacts_group_item* item = row_item(row);
    // People rows (image 2 and above) open nothing.
    if (!row || !slot_of(tree) || (item && item->Fuser_item)) return;
    if (row->Expanded()) {
        if (!keep_open) {
            set_expanding(false);
            tree->SetExpanded(row, false);
        }
        return;
    }
    if (row->HasChildren()) {
        tree->SetExpanded(row, true);
        return;
    }
    // The code of the row itself, when it has one, wins over the code of the tree.
    QString org = PL_get_org_code(0, tree);
    if (item && !item->Forg_code.isEmpty()) org = item->Forg_code;
    set_expanding(true);
    bool done = false;
    const bool users = PL_get_child_buddy(tree, row, org, {}, &done);
    // Only an answered request tells: a failed or refused one leaves the row as it was.
    if (done && !row->HasChildren()) {
        row->SetImageIndex(1, 1);  // an empty class
    } else if (done && item) {
        item->Fread_ps = true;
    }
    if (users || row->HasChildren()) tree->SetExpanded(row, true);
    if (!row->HasChildren()) set_expanding(false);
}

// Walks the loaded rows in tree order. With the setting on, classes are opened on the way,
// including a matching one, since the opening comes before the test. Null can also mean that the
// time ran out or that a row without an organisation item ended the walk.
TOnTreeNode* TNY_org_trees::find_row(TOnTreeviewWidget* tree, int seq) const {
    const bool expand = config()->Env_find_treeview_expand;
    QElapsedTimer timer;
    timer.start();
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && timer.elapsed() < kFindWalkMs;
         n = n->GetNext()) {
        const TNY_contacts_group_item* item = row_item(n);
        if (!item) break;
        if (expand && !item->Fuser_item && n->HasChildren()) tree->SetExpanded(n, true);
        if (item->Fseq == seq) return n;
    }
    return nullptr;
}

void TNY_org_trees::PL_org_treeview_find_buddy(const QString& text, TOnTreeviewWidget* tree,
                                               int action) {
    Slot* slot = slot_of(tree);
    add_log(QStringLiteral("[PL_org_treeview_find_buddy] find=%1 count=%2")
                .arg(text)
                .arg(search_org_keys().size()),
            0);
    // The same find again goes on from the hit after the last one found.
    const bool again = text == search_org_find_text && tree == search_org_tree;
    // Read before the keys are cleared, because the list is filled afresh by the request below and
    // the position would be lost.
    const int noted = again ? search_org_key_index : -1;
    clear_search_org_keys();
    PM_find_org.Items.clear();
    search_org_find_text = text;
    search_org_tree = tree;
    if (!slot || text.isEmpty()) return;
    // The setting serves as a lower limit here. With a value of 4, "Kim" (3) is refused and two
    // Hangul syllables (4) pass; the notice then names 2 and 4.
    if (display_length(text) < max_search_length) {
        if (calls.notice)
            calls.notice(
                fill_text_argument(fill_text_argument(dictionary_text(4103),
                                                      QString::number(max_search_length / 2)),
                                   QString::number(max_search_length)),
                3000);
        return;
    }
    const QString org = PL_get_org_code(0, tree);
    if (!search(6030, *slot, nullptr, 0, text, org, {}, nullptr, &PM_find_org)) return;
    const int hits = int(search_org_keys().size());
    if (hits == 0) return;
    // Several people: the person chooses from the hits when they pop up by themselves.
    if (hits >= 2 && config()->Env_find_org_auto_popup && calls.find_box_text &&
        !calls.find_box_text().isEmpty())
        return;
    // With 3 hits a noted position 1 is used as it stands, while 3 is past the end and gives -1,
    // so the find starts over.
    const int start = noted >= 0 && noted < hits ? noted : -1;
    TNY_search_org_key_record hit;
    TOnTreeNode* found = nullptr;
    // Paired with EndUpdate() below; the code in between leaves its loops but never the function,
    // and a return added there would leave the update open.
    tree->Items.BeginUpdate();
    tree->Selections.clear();
    // The loaded rows first: the person's own row.
    for (int i = start;;) {
        get_search_org_key(i, hit);
        found = find_row(tree, hit.seq);
        add_log(
            QStringLiteral("[PL_org_treeview_find_buddy] find=%1 user_id=%2 found=%3")
                .arg(text, hit.user_id, found ? QStringLiteral("True") : QStringLiteral("False")),
            0);
        // With a noted position just that hit is tried. Otherwise the loop moves on to the next
        // hit until one has a loaded row.
        if (found || start >= 0) break;
        i = search_org_key_index + 1;
        if (i >= hits) break;
    }
    if (found) {
        for (TOnTreeNode* p = found->Parent(); p; p = p->Parent()) tree->SetExpanded(p, true);
    } else {
        // Not loaded yet: the path of classes down to the person comes into the tree, then the
        // person's class (action 0) or the person is selected.
        int i = start >= 0 ? start : std::max(0, search_org_key_index);
        search_org_key_index = i;
        add_log(QStringLiteral("[PL_org_treeview_find_buddy] index[%1] upper_id[%2] user_id[%3]")
                    .arg(i)
                    .arg(hit.upper_seq)
                    .arg(hit.user_id),
                0);
        for (; i < hits; ++i) {
            get_search_org_key(i, hit);
            // The classes above this hit are read and mirrored, and the next lines look for the
            // row again. Further hits are tried only when no position was noted.
            PL_get_parent_buddy(tree, 6031, hit.user_id, hit.upper_seq, org);
            tree->TopScroll();
            found = find_row(tree, action == 0 ? hit.upper_seq : hit.seq);
            if (found || start >= 0) break;
        }
        if (found)
            for (TOnTreeNode* p = found->Parent(); p; p = p->Parent()) tree->SetExpanded(p, true);
    }
    tree->Items.EndUpdate();
    if (found) {
        tree->SetSelectedNode(found);
        tree->MakeVisible(found);
        // Moves the position on only after a hit was selected; the next find with the same text
        // and tree starts from there.
        next_search_org_key();
    }
    if (config()->Env_find_org_treeview_focus) tree->setFocus();
}

int TNY_org_trees::PL_org_tree_of_code(const QString& org_code) const {
    if (org_code.isEmpty()) return 0;
    // The slot of the own department is passed over because it is filled with the user's
    // departments, not with the whole organisation. The first match wins, and 0 means none.
    for (int n = 1; n <= 3; ++n)
        if (n != self_dept_tab.load() && org_tab_name(n) == org_code) return n;
    return 0;
}

// Looks for the class by reading its way there: each class met before it is opened, and read when
// it has no rows, so GetNext() reaches the new rows. With A (A1, A2) and B, a search for A2 reads
// A and A1 but never B. When nothing is found, the rows opened so far stay open.
TOnTreeNode* TNY_org_trees::PL_org_treeview_open_group(int seq, TOnTreeviewWidget* tree) {
    if (!slot_of(tree)) return nullptr;
    QElapsedTimer timer;
    timer.start();
    TOnTreeNode* found = nullptr;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !found && timer.elapsed() < kFindWalkMs;
         n = n->GetNext()) {
        const TNY_contacts_group_item* item = row_item(n);
        if (!item || item->Fuser_item) continue;
        if (item->Fseq == seq)
            found = n;
        else
            PL_buddy_treeview_selected_node_action(tree, n, true);
    }
    if (!found) return nullptr;
    // Opening the direct parent is enough, as the walk has already opened the classes above it.
    if (TOnTreeNode* parent = found->Parent()) tree->SetExpanded(parent, true);
    tree->SetSelectedNode(found);
    PL_buddy_treeview_selected_node_action(tree, found, true);
    // Everything read below it shows open.
    std::vector<TOnTreeNode*> below{found};
    // Works on the rows already there and sends no requests; the list of rows still to visit
    // replaces recursion.
    while (!below.empty()) {
        TOnTreeNode* n = below.back();
        below.pop_back();
        if (n->HasChildren()) tree->SetExpanded(n, true);
        for (int i = 0; i < n->Count(); ++i) below.push_back(n->Item(i));
    }
    tree->MakeVisible(found);
    return found;
}
