// The address book in the tree view: the rebuild from the model, the find-text match both
// views share, the content lines of a list row, and the drag lines of a group's contacts.
#include "addrbook/addr_views.h"

#include "addrbook/addr_node.h"
#include "config/dadi_config.h"
#include "core/personal_filter.h"
#include "forms/window_helpers.h"
#include "model/user_drag_format.h"
#include "treenodes/tree_nodes.h"

namespace {

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Holds the settings of one rebuild, fixed while the recursion runs. contact_height is the row
// height of a contact in row units; groups get one.
struct TreeFill {
    TOnTreeview* tree;
    QString find_text;
    bool filtering;
    int contact_height;

    // Links both ways: the row carries the model node, and the item's TreeNode points back at the
    // row. Needs a node with Data, which walk checks beforehand.
    TOnTreeNode* add_node(TOnTreeNode* parent, TNY_addr_node_ptr node, int height) const {
        TNY_addr_item* item = node->Data;
        TOnTreeNode* shown = tree->Items.AddChild(parent, item->addr_record.addr_caption);
        shown->SetData(node);
        item->TreeNode = shown;
        set_tree_node_height(tree, shown, height);
        return shown;
    }

    // Goes depth first. A group's row is made before its children, because they need it as their
    // parent.
    void walk(TNY_addr_node_ptr parent, TOnTreeNode* shown_parent) const {
        for (TNY_addr_node_ptr child : parent->Items()) {
            TNY_addr_item* item = child ? child->Data : nullptr;
            if (!item) continue;
            if (item->addr_record.addr_kind == uak_user) {
                if (addr_find_match(item->addr_record, find_text))
                    add_node(shown_parent, child, contact_height);
                continue;
            }
            TOnTreeNode* shown = add_node(shown_parent, child, 1);
            if (child->Empty())
                shown->SetImageIndex(1, 1);
            else
                walk(child, shown);
            // Tested after the recursion, when hidden subgroups are already gone. If A holds only
            // B and no contact in B matches, B is deleted first, then A has no children and goes
            // too.
            if (filtering && !shown->HasChildren()) {
                // While filtering, a group without a matching contact below it is hidden.
                item->TreeNode = nullptr;
                // The item's link is cleared before this, so it never points at a deleted row.
                shown->Delete();
            } else if (!filtering && child->Level() == 1) {
                shown->SetExpanded(true);
            }
        }
    }
};

// Forgets every tree-view node the entries point at before the tree view drops them.
void unlink_tree_nodes(TNY_addr_node_ptr node) {
    // The null test also covers null children, so the recursion can pass them on unchecked.
    if (!node) return;
    if (node->Data) node->Data->TreeNode = nullptr;
    for (TNY_addr_node_ptr child : node->Items()) unlink_tree_nodes(child);
}

}  // namespace

bool addr_find_match(const TNY_addr_record& record, const QString& find_text) {
    // Must come first: find_text.at(0) below needs a text with at least one character.
    if (blank(find_text)) return true;
    if (TNY_hanguel_splite::Name_SplitJaMo(record.addr_caption.toUpper(), find_text.at(0)))
        return true;
    for (const QString* field : {&record.addr_caption, &record.addr_tel_mobile,
                                 &record.addr_tel_company, &record.addr_mail, &record.addr_company})
        if (field->contains(find_text, Qt::CaseSensitive)) return true;
    return false;
}

// Keeps the tree even when it is null, which ends the call before any row is touched.
void TNY_addr_node::ApplyView(TOnTreeview* tree, const QString& find_text) {
    FTreeview = tree;
    if (!tree) return;
    const auto c = config();
    // Has to run before the clearing, or entries would keep pointers to rows that no longer exist.
    unlink_tree_nodes(FRootNode);
    // The tree keeps the row unit its window gave it.
    clear_owner_tree_view(tree, 0);
    const TreeFill fill{tree, find_text, !blank(find_text), c->get_draw_user_buddy(0) ? 2 : 1};
    tree->Items.BeginUpdate();
    // Stays null when the root is not shown, and the first level of groups then becomes the top
    // level of the tree.
    TOnTreeNode* top = nullptr;
    if (c->Env_address_use_root_node && FRootNode && FRootNode->Data) {
        top = tree->Items.AddChild(nullptr, FRootNode->Data->addr_record.addr_caption);
        top->SetData(FRootNode);
        FRootNode->Data->TreeNode = top;
    }
    if (FRootNode) fill.walk(FRootNode, top);
    // A filtered tree is opened completely so that each match shows; otherwise just the first row
    // is opened here, besides the groups walk expanded.
    if (fill.filtering)
        tree->Items.ExpandAll();
    else if (TOnTreeNode* first = tree->TopItem())
        first->SetExpanded(true);
    tree->Items.EndUpdate();
    tree->TopScroll();
}

// Builds up to three lines parted by "\r": phones, mail, remarks. Mobile 010-1, office 02-2 and
// mail a@b give "/emo_mobile.png/010-1  /emo_tel.png/02-2\r/emo_mail.png/a@b".
QString TNY_addr_node::GetNodeChatViewContent(TNY_addr_node_ptr node) {
    if (!node || !node->Data) return {};
    const TNY_addr_record& r = node->Data->addr_record;
    const QString cr = QStringLiteral("\r");
    QString content;
    if (!blank(r.addr_tel_mobile)) content = QStringLiteral("/emo_mobile.png/") + r.addr_tel_mobile;
    const bool office = !blank(r.addr_tel_company);
    if (!content.isEmpty()) {
        if (office) content += QStringLiteral("  /emo_tel.png/") + r.addr_tel_company + cr;
    } else if (office) {
        content = QStringLiteral("/emo_tel.png/") + r.addr_tel_company + cr;
    }
    // Both office branches end the phone line themselves, so this adds the break only without an
    // office number. Mail thus stays on the second line even when both numbers are blank.
    if (!office) content += cr;
    if (!blank(r.addr_mail)) content += QStringLiteral("/emo_mail.png/") + r.addr_mail;
    QString remarks = r.addr_bigo;
    remarks.remove(u'\n');
    if (!blank(remarks)) content += cr + remarks;
    return content;
}

// Fills the drag data and returns its label: group "Team" with Kim and Lee gives
// "[Team]\rKim,Lee".
QString TNY_addr_node::GetChildUsers(TNY_addr_node_ptr group, TNY_user_DataFormat* drag) {
    if (!group || !group->Data || !drag) return {};
    QStringList names;
    group->ForEach(
        [&](TNY_addr_node_ptr node) {
            if (!node->Data || node->Data->addr_record.addr_kind != uak_user) return;
            drag->Add_user(node->Data);
            names << node->Data->addr_record.addr_caption;
        },
        true);
    const QString head = u'[' + group->Data->addr_record.addr_caption + u']';
    // Without contacts the group itself becomes the single dragged entry, and the label is its
    // bracketed name alone.
    if (names.isEmpty()) {
        drag->Add_user(group->Data);
        return head;
    }
    return head + u'\r' + names.join(u',');
}

void TNY_user_DataFormat::Add_user(const TNY_addr_item* item) {
    if (!item) return;
    const TNY_addr_record& r = item->addr_record;
    // The fields go by position: the three empty ones keep the fax number in tenth place. A kind
    // other than uak_group is written as USER.
    add_fields({r.addr_id,
                r.addr_group_id,
                r.addr_caption,
                QStringLiteral("9"),
                r.addr_kind == uak_group ? QStringLiteral("GROUP") : QStringLiteral("USER"),
                r.addr_tel_mobile,
                {},
                {},
                {},
                r.addr_tel_fax});
}
