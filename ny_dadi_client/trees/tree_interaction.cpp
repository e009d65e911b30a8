// The person trees' drags and group-row buttons.
#include "trees/tree_interaction.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"

namespace {

// The buddy-request group's caption: it never drags.
constexpr int kRequestGroupText = 8100014;

// The right edge is outside: Left 10 and Right 20 match x from 10 to 19. Only x is compared, so
// the caller must already have found the row.
bool in_x(const TRect& r, int x) {
    return !r.is_empty() && x >= r.Left && x < r.Right;
}

// A function-local static, so it is constructed at first use whatever the start-up order. While it
// is empty, drags run through Qt.
TNY_tree_drag_runner& drag_runner() {
    static TNY_tree_drag_runner runner;
    return runner;
}

}  // namespace

// Hands back the former runner so that the caller can restore it later.
TNY_tree_drag_runner set_tree_drag_runner(TNY_tree_drag_runner runner) {
    TNY_tree_drag_runner previous = std::move(drag_runner());
    drag_runner() = std::move(runner);
    return previous;
}

Qt::DropAction run_tree_drag(QWidget* source, QMimeData* data, const QPixmap& picture,
                             Qt::DropActions actions) {
    if (const TNY_tree_drag_runner& runner = drag_runner())
        return runner(source, data, picture, actions);
    // The QDrag takes ownership of the data, and Qt disposes of the QDrag itself. exec() returns
    // only when the drag has ended, and events are handled meanwhile.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (!picture.isNull()) drag->setPixmap(picture);
    return drag->exec(actions);
}

// A press only records where it happened; the drag starts from a later drag_detect() once the
// mouse has moved far enough. A new press replaces the old record.
void TNY_tree_interaction::arm(TOnTreeviewWidget* tree, TOnTreeNode* row, int x, int y) {
    armed_tree_ = tree;
    armed_row_ = row;
    armed_at_ = QPoint(x, y);
}

// The log line is for the armed tree only, but a release on any tree disarms.
void TNY_tree_interaction::release(TOnTreeviewWidget* tree) {
    if (armed_tree_ && armed_tree_ == tree)
        add_log(QStringLiteral("[TR_user_buddyMouseDown] DragDetectPlus is false"), 0);
    armed_tree_ = nullptr;
    armed_row_ = nullptr;
}

bool TNY_tree_interaction::drag_detect(TOnTreeviewWidget* tree, int x, int y, bool left_held) {
    if (!armed_tree_ || armed_tree_ != tree) return false;
    // The button went up without release() being called: disarm, or a later move with the button
    // held could start a drag from an old press.
    if (!left_held) {
        armed_tree_ = nullptr;
        armed_row_ = nullptr;
        return false;
    }
    // The horizontal and vertical distances are added: with a start distance of 10, a move of 6
    // and 3 waits and one of 6 and 4 starts. The press stays armed while it waits.
    if ((QPoint(x, y) - armed_at_).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Disarmed before the drag starts, because the drag handles events while it runs; one press
    // thus gives at most one attempt.
    TOnTreeNode* row = armed_row_;
    armed_tree_ = nullptr;
    armed_row_ = nullptr;
    // The row must still be one of the tree's (the rows may have been rebuilt meanwhile).
    if (!row || tree->GetNodeAt(armed_at_.x(), armed_at_.y()) != row) return false;
    add_log(QStringLiteral("[TR_user_buddyMouseDown] DragDetectPlus is true"), 0);
    return start_drag(tree, row);
}

void TNY_tree_interaction::clear_drag() {
    // The tree's own flag must be reset before FC_drag_tree is set to null below.
    if (FC_drag_tree) FC_drag_tree->FDragged = false;
    FC_treeview_dragging = false;
    FC_dragging_group = false;
    Self_drag_source_ctrl_name.clear();
    FC_drag_user_text.clear();
    FC_drag_ids.clear();
    FC_drag_user.Clear();
    FC_current_treenode = nullptr;
    FC_drag_tree = nullptr;
}

// Fills the shared drag state, then blocks until the drag ends. The refusals before the state is
// touched simply return; the later ones go through clear_drag(). True means that a drag ran, even
// if nothing accepted it.
bool TNY_tree_interaction::start_drag(TOnTreeviewWidget* tree, TOnTreeNode* row) {
    if (!tree || !row) return false;
    const QString request_group = dictionary_text(kRequestGroupText);
    if (row->Text == request_group) return false;
    Self_drag_source_ctrl_name = tree->objectName();
    FC_current_treenode = row;
    FC_drag_tree = tree;
    FC_drag_user_text.clear();
    tree->FDragged = true;
    FC_treeview_dragging = true;
    FC_dragging_group = false;
    FC_drag_user.Clear();
    const QString ids = calls.selected_ids ? calls.selected_ids(tree) : QString();
    bool anybody = false;
    {
        // Held while the people are found and copied into the drag's list, and released before the
        // picture is made and the blocking drag runs.
        TNY_registry_lock lock;
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (const TNY_contacts_item* user = find_contacts_item_of_id(id)) {
                FC_drag_user.Add_user(user);
                anybody = true;
            }
    }
    const TNY_contacts_item* person = TNY_buddy_treeview::node_user(row);
    // A group row adds itself even when people were found; a person row does so only when none of
    // the ids was known, and then with its shown name and no id.
    if (!anybody || !person) {
        // The group itself travels too, under its shown name.
        TNY_select_users named;
        if (const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row))
            named.user_id = group->Fcode;
        named.user_name = row->Text;
        FC_drag_user.Add_user(&named);
    }
    QString name = row->Text;
    // Only a top-level group counts as a group drag. A group further down travels as the ids of
    // its people.
    const bool group_drag = !person && row->Level() == 0;
    if (group_drag) {
        if (const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row))
            name = group->Fcaption;
        FC_dragging_group = true;
    }
    QPixmap picture;
    // Without a picture there is no drag: an unset call cancels it just as a false answer does.
    if (!calls.drag_picture || !calls.drag_picture(tree, group_drag, name, ids, picture)) {
        clear_drag();
        return false;
    }
    FC_drag_user_text = group_drag ? name : ids;
    FC_drag_ids = group_drag ? QString() : ids;
    add_log(QStringLiteral("Drag user id=") + ids, 0);
    // With no known person the drag goes on only for a top-level group or for a group outside
    // TR_user_buddy. A nested group of the buddy tree is refused.
    const bool org_group = !person && tree->objectName() != u"TR_user_buddy";
    if (!anybody && !org_group && !group_drag) {
        clear_drag();
        return false;
    }
    const Qt::DropAction result = run_tree_drag(tree, FC_drag_user.make_mime_data(), picture,
                                                Qt::CopyAction | Qt::MoveAction);
    add_log(QStringLiteral("[@@DROP_text_srcAfterDrop@@] DragResult=%1").arg(int(result)), 0);
    // The drop target cleared the state on its drop or leave; a drag dropped nowhere did not.
    if (FC_drag_tree == tree) tree->FDragged = false;
    // Only the flags are reset here; ids, text and people stay as they are until clear_drag() or
    // the next start_drag().
    FC_treeview_dragging = false;
    FC_dragging_group = false;
    return true;
}

// Tests the parts in a fixed order, and the first match wins. The check box comes first and gives
// false, which leaves it to the caller. A matched part gives true even when its call is unset.
bool TNY_tree_interaction::group_zone(TOnTreeviewWidget* tree, TOnTreeNode* row,
                                      TNY_contacts_node* group, int x) {
    if (!group || in_x(group->Fcheck_rect, x)) return false;
    const auto c = config();
    if (in_x(group->Flink_rect, x)) {
        if (calls.open_phone_url) calls.open_phone_url(c->Env_call_link1_url);
        return true;
    }
    if (in_x(group->Flink2_rect, x)) {
        if (calls.open_phone_url) calls.open_phone_url(c->Env_call_link2_url);
        return true;
    }
    if (in_x(group->Fnote_rect, x)) {
        if (calls.open_phone_url) calls.open_phone_url(group->Fphone_url);
        return true;
    }
    // One rectangle with three uses: a group with a first phone number dials it, otherwise a group
    // not of type "dept" gets a new sub-group, and a "dept" group opens the choice of departments.
    if (in_x(group->Fmore_rect, x)) {
        if (!group->Fphone_no1.isEmpty()) {
            if (calls.dial) calls.dial(keep_dial_chars(group->Fphone_no1));
        } else if (group->Fcontacts_type != u"dept") {
            if (calls.new_sub_group) calls.new_sub_group(tree, row);
        } else if (calls.pick_departments) {
            calls.pick_departments(tree, row);
        }
        return true;
    }
    // Without a second number this part does not react, and the result is false.
    if (in_x(group->Fremote_rect, x) && !group->Fphone_no2.isEmpty()) {
        if (calls.dial) calls.dial(keep_dial_chars(group->Fphone_no2));
        return true;
    }
    return false;
}
