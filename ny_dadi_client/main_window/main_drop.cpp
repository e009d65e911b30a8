// The main window's drop target: what may drop where, and the work after a drop.
#include "main_window/main_drop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/callbacks.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/url_info.h"
#include "dialogs/msgbox.h"
#include "dispatch/dispatch_table.h"
#include "edits/on_chat_rich_edit.h"
#include "graphics/markup_pictures.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_commands.h"
#include "main_window/main_parts.h"
#include "memo/send_msg_open.h"
#include "messages/chat_out.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/model_routines.h"
#include "ns/ns_client.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_group_members.h"
#include "trees/person_trees.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "web/picture_queue.h"

namespace {

// Work number pushed by HandleFiles. compose_main_drop ties it to PL_data_velmor_drop_file(true),
// so the push and the dispatch row must use the same value.
constexpr int kDropFileWork = 100008;  // DATA_VELMOR_DROP_FILE
// The same pairing for HandleText, which ends in PL_data_velmor_drop_file(false).
constexpr int kDropTextWork = 100009;  // DATA_VELMOR_DROP_TEXT
// The strip at the bottom of the buddy and address trees where a drag scrolls.
constexpr int kScrollBand = 30;
// Dictionary number of a group caption. HandleText compares it with the target row's text, so the
// match depends on the row showing exactly the dictionary's wording.
constexpr int kRequestGroupText = 8100014;

// The one instance, owned by compose_main_drop and release_main_drop. The dispatch rows and the
// room windows' call read it each time they run, so they must allow for null.
TNY_main_drop* g_drop = nullptr;

// A person row is decided by its user id alone; the group code is looked at only when the row has
// no user.
bool birthday_or_own_group(const TOnTreeNode* row) {
    const TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
    if (user) return user->user_id == velmor_sys_birthday;
    const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    return group && group->Fcode == velmor_sys_self_group;
}

// A row without a user, such as a group, gives false.
bool chat_bot_or_birthday(const TOnTreeNode* row) {
    const TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
    return user && (user->user_id == velmor_sys_chat_bot || user->user_id == velmor_sys_birthday);
}

// The group a drop on this row belongs to: a group row is its own answer, any other row gives its
// parent. The result can be null.
TOnTreeNode* group_row_of(TOnTreeNode* row) {
    if (!row) return nullptr;
    return is_group_treenode(row) ? row : row->Parent();
}

// Strict test: a row is not its own ancestor, and a null row has none.
bool is_ancestor(const TOnTreeNode* ancestor, const TOnTreeNode* row) {
    for (const TOnTreeNode* n = row ? row->Parent() : nullptr; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

// Both click handlers capture this and use the menu as their context object, so they are
// disconnected when the menu goes. The menu must not outlive this object.
TNY_main_drop::TNY_main_drop(TFM_main& window) : w_(window) {
    FC_drop_target = new TOnCustomDropTarget(&window, this);
    FC_drop_target->OnLog = [](QObject*, const QString& text) { add_log(text, 0); };
    PM_edit_contacts = new QMenu(&window);
    PM_edit_contacts->setObjectName(QStringLiteral("PM_edit_contacts"));
    PM_move_contacts = PM_edit_contacts->addAction(dictionary_text(10000202));
    PM_move_contacts->setObjectName(QStringLiteral("PM_move_contacts"));
    PM_copy_contacts = PM_edit_contacts->addAction(dictionary_text(10000203));
    PM_copy_contacts->setObjectName(QStringLiteral("PM_copy_contacts"));
    QObject::connect(PM_move_contacts, &QAction::triggered, PM_edit_contacts,
                     [this] { PM_edit_contacts_click(false); });
    QObject::connect(PM_copy_contacts, &QAction::triggered, PM_edit_contacts,
                     [this] { PM_edit_contacts_click(true); });
}

// The menu is a child of the window and would otherwise live on until the window goes, with
// handlers pointing to a deleted object.
TNY_main_drop::~TNY_main_drop() {
    delete FC_drop_target;
    delete PM_edit_contacts;
}

// Passes alive_ along with the work, because the lambda posted by HandleText captures this and
// runs after the handler has returned.
void TNY_main_drop::post(const QString& name, std::function<void()> fn) {
    post_dadi_callback(name, std::move(fn), alive_);
}

// The address tree is left out on purpose of this test's users: tree_at accepts it by object name,
// but its drags do not count as people in HandleText and drop_on_people takes no ids from it.
bool TNY_main_drop::is_user_tree(const QWidget* w) const {
    const TNY_main_layout& m = w_.main_layout();
    return w && (w == m.TR_user_buddy || w == m.TR_org1_buddy || w == m.TR_org2_buddy ||
                 w == m.TR_org3_buddy || w == m.TR_org4_buddy || w == m.TR_user_search ||
                 w == m.TR_selected_users);
}

// childAt returns the innermost widget, which may be a child inside the tree, so the search climbs
// the parents until a known tree or the window is met. Null when the point is over none.
TOnTreeviewWidget* TNY_main_drop::tree_at(const QPoint& screen) const {
    QWidget* w = w_.childAt(w_.mapFromGlobal(screen));
    for (; w && w != &w_; w = w->parentWidget())
        if (is_user_tree(w) || w->objectName() == u"TR_user_addr")
            return dynamic_cast<TOnTreeviewWidget*>(w);
    return nullptr;
}

// Climbs like tree_at, but stops at the chat tab's view or its edit and returns whichever was hit.
QWidget* TNY_main_drop::chat_tab_at(const QPoint& screen) const {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab) return nullptr;
    QWidget* w = w_.childAt(w_.mapFromGlobal(screen));
    for (; w && w != &w_; w = w->parentWidget())
        if (w == tab->VIEW_chat || w == tab->ED_chat) return w;
    return nullptr;
}

// Compares pointers and never dereferences row, so it can be asked about a row kept since before a
// message loop. The cost is a walk through the tree's rows.
bool TNY_main_drop::holds(TOnTreeviewWidget* tree, const TOnTreeNode* row) {
    if (!tree || !row) return false;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (n == row) return true;
    return false;
}

// Empty unless a tree drag is running, even if ids of an earlier drag are still stored.
QString TNY_main_drop::dragged_users() const {
    const TNY_tree_interaction& drag = w_.person_trees().interaction;
    return drag.FC_treeview_dragging ? drag.FC_drag_ids : QString();
}

// Ends the drag as a whole: it also gives the chat edit back its input, which HandleDragEnter and
// HandleDragOver take away during a file drag.
void TNY_main_drop::clear_flags() {
    FC_dragover_files = false;
    w_.person_trees().interaction.clear_drag();
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->ED_chat) tab->ED_chat->setReadOnly(false);
}

void TNY_main_drop::HandleDragEnter(const TNY_drop_keys&, const QPoint& point) {
    // A read-only edit does not take the files itself. HandleDragLeave and clear_flags undo this,
    // so a new way out of a drag must do so too.
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->ED_chat)
        tab->ED_chat->setReadOnly(FC_drop_target->IsFileDrop());
    w_.raise();
    FC_dragover_files = true;
    if (TOnTreeviewWidget* tree = tree_at(point)) {
        // Remembered because HandleDragLeave gets no point; it and HandleDrop repaint this tree.
        // Entering outside a tree leaves the former value in place.
        w_.main_layout().FC_current_treeview = tree;
        tree->FDragged = true;
        add_log(QStringLiteral("[HandleDropEnter]...") + tree->objectName(), 0);
    }
}

// Decides whether the dragged buddy row may land on target, which must not be null. The checks run
// from row validity over the special rows to the group rules, and the first failure refuses.
bool TNY_main_drop::buddy_move_allowed(TOnTreeviewWidget* tree, TOnTreeNode* target) const {
    const TNY_tree_interaction& drag = w_.person_trees().interaction;
    TOnTreeNode* source = drag.FC_current_treenode;
    // The source row was stored when the drag began, so it is looked up in the tree before
    // anything reads it.
    if (!holds(tree, source)) return false;
    // One special row refuses the whole multi-selection. The source is tested separately below, as
    // it need not be among the selections.
    for (const TOnTreeNode* n : tree->Selections)
        if (birthday_or_own_group(n)) return false;
    if (birthday_or_own_group(source)) return false;
    if (chat_bot_or_birthday(target)) return false;
    const bool group = is_group_treenode(source);
    const TNY_contacts_node* target_group = TNY_buddy_treeview::node_group(group_row_of(target));
    const TNY_contacts_node* source_group = TNY_buddy_treeview::node_group(group_row_of(source));
    if (!target_group || !source_group) return false;
    // With the own id "kim", the group with the code "kim_TEMP" takes nothing.
    if (target_group->Fcode == own_user_id() + QStringLiteral("_TEMP")) return false;
    // Rows move only between groups of the same contacts type, for groups and people alike.
    if (target_group->Fcontacts_type != source_group->Fcontacts_type) {
        add_log(QStringLiteral("[HandleDropOver- contacts_type diff.]"), 0);
        return false;
    }
    if (group) {
        // Groups reorder among the groups of their own parent only.
        if (!is_group_treenode(target) || target == source || target->Parent() != source->Parent())
            return false;
        return !is_ancestor(source, target) && !is_ancestor(target, source);
    }
    // Members go into another saved group.
    if (group_row_of(target) == source->Parent()) return false;
    return target_group->Fno_work == buddy_save;
}

// Runs again for each drag position. Setting effect to IgnoreAction refuses the drop; returning
// with effect untouched accepts it as it came in.
void TNY_main_drop::HandleDragOver(const TNY_drop_keys&, const QPoint& point,
                                   Qt::DropAction& effect) {
    const auto c = config();
    TNY_tree_interaction& drag = w_.person_trees().interaction;
    const bool files = FC_drop_target->IsFileDrop();
    // A file drop names no point: the work takes the last one of the drag.
    drop_point_ = point;
    // Cleared first and set again only over the chat tab, so after the last move it tells where a
    // file drop landed. HandleFiles relies on that.
    drop_ctrl_ = nullptr;
    TNY_chat_tab* tab = main_chat_tab();
    if (tab && tab->ED_chat) tab->ED_chat->setReadOnly(files);
    // Over the chat tab.
    if (QWidget* chat = chat_tab_at(point)) {
        if (files && !c->Env_send_file_yes) {
            add_log(QStringLiteral("[HandleDropOver] 1 - UG_NY_dadi_config.Env_send_file_yes is "
                                   "False"),
                    0);
            effect = Qt::IgnoreAction;
            return;
        }
        drop_ctrl_ = chat;
        return;
    }
    TOnTreeviewWidget* tree = tree_at(point);
    if (!tree) {
        add_log(QStringLiteral("[HandleDropOver]-not assigned treeview. "
                               "FC_drop_target.IsFileDrop[%1]")
                    .arg(files ? QStringLiteral("True") : QStringLiteral("False")),
                0);
        effect = Qt::IgnoreAction;
        return;
    }
    tree->FDragged = true;
    const QPoint local = tree->mapFromGlobal(point);
    TOnTreeNode* target = tree->GetNodeAt(local.x(), local.y());
    add_log(QStringLiteral("[HandleDropOver-1]-%1=%2, dwEffect=%3")
                .arg(tree->objectName(), drag.Self_drag_source_ctrl_name)
                .arg(int(effect)),
            0);
    const TNY_main_layout& m = w_.main_layout();
    const bool buddy = tree == m.TR_user_buddy;
    // Only drags that began in the buddy tree itself are held to the move rules. Over empty space
    // there is no target and this check is skipped.
    if (drag.FC_treeview_dragging && buddy && drag.Self_drag_source_ctrl_name == u"TR_user_buddy" &&
        target && !buddy_move_allowed(tree, target)) {
        effect = Qt::IgnoreAction;
        return;
    }
    // The edges of the buddy and address trees scroll and take nothing.
    if (buddy || tree->objectName() == u"TR_user_addr") {
        // One unit is scrolled per drag-over call. In a tree 400 high the limit is 370: y = 371
        // scrolls down, y = -1 scrolls up, and y = 370 goes on to the last check.
        if (local.y() < 0 || local.y() > tree->height() - kScrollBand) {
            add_log(QStringLiteral("[HandleDropOver]-1-DROPEFFECT_NONE"), 0);
            tree->SetTopUnits(local.y() < kScrollBand ? tree->TopUnits() - 1
                                                      : tree->TopUnits() + 1);
            effect = Qt::IgnoreAction;
            return;
        }
    } else if (tree != m.TR_selected_users && target) {
        // Rows of the remaining trees refuse, while their empty area goes on to the last check.
        add_log(QStringLiteral("[HandleDropOver]-2-DROPEFFECT_NONE"), 0);
        effect = Qt::IgnoreAction;
        return;
    }
    // Files need the file permission and anything else needs the message permission.
    if (chat_bot_or_birthday(target) || (files && !c->Env_send_file_yes) ||
        (!files && !c->Env_send_msg_yes)) {
        effect = Qt::IgnoreAction;
        tree->update();
    }
}

// Unlike clear_flags this keeps the drag's ids and source: the drag may come back, or a room
// window may still ask dragged_users for them.
void TNY_main_drop::HandleDragLeave() {
    const TNY_tree_interaction& drag = w_.person_trees().interaction;
    TOnTreeviewWidget* tree = w_.main_layout().FC_current_treeview;
    add_log(QStringLiteral("[HandleDropLeave-space]-%1=%2")
                .arg(tree ? tree->objectName() : QString(), drag.Self_drag_source_ctrl_name),
            0);
    FC_dragover_files = false;
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->ED_chat) tab->ED_chat->setReadOnly(false);
    if (tree) {
        tree->FDragged = false;
        tree->update();
    }
}

// The drag state ends here. The later work reads the drop_ copies made by HandleText, not the
// interaction cleared by this call.
void TNY_main_drop::HandleDrop(const TNY_drop_keys&, const QPoint&) {
    const TNY_tree_interaction& drag = w_.person_trees().interaction;
    TOnTreeviewWidget* tree = w_.main_layout().FC_current_treeview;
    add_log(QStringLiteral("[HandleDrop-space]-%1=%2")
                .arg(tree ? tree->objectName() : QString(), drag.Self_drag_source_ctrl_name),
            0);
    clear_flags();
    if (tree) tree->update();
}

// Only stores the files and pushes the work, which shows the dialogs. Where they go comes from
// drop_point_ and drop_ctrl_ as the last HandleDragOver left them.
void TNY_main_drop::HandleFiles(const QStringList& files) {
    FC_dragover_files = false;
    if (!config()->Env_send_file_yes) return;
    add_log(QStringLiteral("[HandleFiles]") + files.join(u','), 0);
    FC_drop_file = files;
    // Without this reset, people left from an earlier text drop would make the work on the chat
    // tab invite them instead of sending the files.
    drop_users_ = false;
    drop_source_.clear();
    drop_ids_.clear();
    PG_push_work_message(kDropFileWork, nullptr);
}

// Sorts the drop by place. The chat tab and other targets go to the work message, people on the
// selected-users bar are added at once, and the buddy tree moves, copies or adds people, depending
// on the drag's source.
void TNY_main_drop::HandleText(const QString& text, const QPoint& point) {
    add_log(QStringLiteral("[HandleText] ") + text, 0);
    FC_drop_text = text;
    drop_point_ = point;
    const TNY_tree_interaction& drag = w_.person_trees().interaction;
    // People travel only in drags that started in this program's person trees.
    drop_users_ = drag.FC_treeview_dragging && is_user_tree(drag.FC_drag_tree);
    drop_source_ = drop_users_ ? drag.Self_drag_source_ctrl_name : QString();
    drop_ids_ = drop_users_ ? drag.FC_drag_ids : QString();
    TNY_main_layout& m = w_.main_layout();
    if (QWidget* chat = chat_tab_at(point)) {
        drop_ctrl_ = chat;
        PG_push_work_message(kDropTextWork, nullptr);
        return;
    }
    // Sends the work down the people route, which finds the tree again from drop_point_.
    drop_ctrl_ = nullptr;
    TOnTreeviewWidget* tree = tree_at(point);
    if (tree == m.TR_selected_users) {
        if (drop_users_)
            w_.person_trees().selected_users.PL_add_selected_users_by_ids(drop_ids_);
        else
            PG_push_work_message(kDropTextWork, nullptr);
        return;
    }
    if (tree && tree == m.TR_user_buddy) {
        const QPoint local = tree->mapFromGlobal(point);
        TOnTreeNode* target = tree->GetNodeAt(local.x(), local.y());
        if (drop_users_ && drop_source_ == u"TR_user_buddy") {
            // Kept in fields because both the posted work and the later menu click need the rows
            // after this method has returned.
            FC_src_node = drag.FC_current_treenode;
            FC_tgt_node = target;
            FC_contacts_X = local.x();
            FC_contacts_Y = local.y();
            const bool group = drag.FC_dragging_group;
            // A dragged group is dropped silently on the row with this caption; dragged people are
            // not stopped here.
            if (group && target && target->Text == dictionary_text(kRequestGroupText)) return;
            QPointer<TOnTreeviewWidget> guarded(tree);
            post(QStringLiteral("TFM_main.HandleText"), [this, guarded, group, point] {
                // The tree may be gone or its rows rebuilt by the time this runs. A drop on empty
                // space also ends here, since holds gives false for a null target.
                if (!guarded || !holds(guarded, FC_src_node) || !holds(guarded, FC_tgt_node))
                    return;
                TNY_buddy_group_members* members = ns_connection_parts().members;
                // A group is moved straight away, while people first get the menu that asks
                // whether to move or copy.
                if (group) {
                    if (members)
                        members->PL_user_buddy_drag_drop(ns_connection_parts().buddy_rows,
                                                         FC_src_node, FC_tgt_node);
                } else {
                    PL_show_edit_contacts_menu(FC_src_node, FC_tgt_node, point);
                }
            });
            return;
        }
        if (drop_users_ && drop_source_ == u"TR_selected_users") {
            const TNY_contacts_node* group = TNY_buddy_treeview::node_group(group_row_of(target));
            TNY_buddy_group_members* members = ns_connection_parts().members;
            // Without a group under the pointer nothing is added, and the drop still ends here
            // instead of becoming a memo.
            if (group && members)
                members->PL_add_users_to_buddy_group(
                    ns_connection_parts().buddy_rows, group->Fcaption, group->Flevel,
                    drop_ids_.split(u'|', Qt::SkipEmptyParts), usc_id, true);
            return;
        }
    }
    if (tree && tree->objectName() == u"TR_user_addr") {
        // The address book's own drags are the address tab's.
        add_log(QStringLiteral("[HandleText] address-book drop: not handled here"), 0);
        return;
    }
    // Whatever no branch above has taken is left to the work, including text dropped on the buddy
    // tree from outside.
    PG_push_work_message(kDropTextWork, nullptr);
}

void TNY_main_drop::PL_show_edit_contacts_menu(TOnTreeNode* source, TOnTreeNode* target,
                                               const QPoint& at) {
    FC_src_node = source;
    FC_tgt_node = target;
    // popup returns at once, so the choice arrives later through PM_edit_contacts_click, which
    // reads the two rows stored above.
    PM_edit_contacts->popup(at + QPoint(0, 5));
}

void TNY_main_drop::PM_edit_contacts_click(bool copy) {
    TNY_buddy_group_members* members = ns_connection_parts().members;
    TNY_buddy_treeview* rows = ns_connection_parts().buddy_rows;
    TOnTreeviewWidget* tree = w_.main_layout().TR_user_buddy;
    // The menu ran a loop: the rows must still be the tree's.
    if (!members || !rows || !holds(tree, FC_src_node) || !holds(tree, FC_tgt_node)) return;
    // The choice travels as a field of members, not as an argument, so it must be set before the
    // call below.
    members->FC_copy_contacts = copy;
    members->PL_user_buddy_drag_drop(rows, FC_src_node, FC_tgt_node);
}

// Invites the dragged people to the room shown in the chat tab: the ids are checked, the user is
// asked, and the room's type decides between a new chat form and an invitation.
void TNY_main_drop::drop_users_on_chat_tab() {
    TNY_chat_tab* tab = main_chat_tab();
    TNY_chat_room_item* room = tab ? tab->chat_tab_room : nullptr;
    if (!room) return;
    QString accepted;
    int offline = 0;
    // A failed check and a check that accepts nobody end alike, with a short notice and no
    // question.
    if (!check_chat_invite_users(&w_, drop_ids_, accepted, offline, nullptr, room, false) ||
        accepted.isEmpty()) {
        w_.main_layout().notice(dictionary_text(600235), 3000);
        return;
    }
    // Empty parts are skipped, so "a|b|" counts as 2.
    const int count = int(accepted.split(u'|', Qt::SkipEmptyParts).size());
    if (showmodal_dialog(&w_, nullptr, dictionary_text(500333),
                         fill_text_argument(dictionary_text(500332), QString::number(count)),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    // The question ran a loop: the tab may show another room by now.
    if (!w_.main_layout().FC_tab_right_visible || !tab || tab->chat_tab_room != room) return;
    // For this room type a chat form is opened for the accepted people and the present ones
    // together, and the shown room's own list stays as it is.
    if (room->Froom_type == 1) {
        show_chat_form_of_users(accepted + room->Fattend_ids_noself, get_main_topmost(), 0);
    } else if (TNY_ns_packet_object* ns = ns_client()) {
        // The separator is added only where it is missing: "a|b" and "c|" give "a|b|c|", and so do
        // "a|b|" and "c|". The list is updated before the invitation goes out; without a client
        // neither happens.
        room->set_attend_ids(room->Fattend_ids +
                             (room->Fattend_ids.endsWith(u'|') ? QString() : QStringLiteral("|")) +
                             accepted);
        send_invite_user(*ns, room, accepted, &w_, true);
    }
}

void TNY_main_drop::drop_files_on_chat_tab() {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab || !tab->chat_tab_room || !tab->sender) return;
    // A copy, because another drop during the question could replace FC_drop_file. The files sent
    // are then the ones the user was asked about.
    const QStringList files = FC_drop_file;
    QStringList names;
    // The question shows bare file names; the full paths are what is sent.
    for (const QString& f : files) names << QFileInfo(f).fileName();
    if (showmodal_dialog(&w_, nullptr, dictionary_text(500331), names.join(u'\n'),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    // The question ran a loop: the tab may show another room by now, or none.
    tab = main_chat_tab();
    if (!tab || !tab->chat_tab_room || !tab->sender || !w_.main_layout().FC_tab_right_visible)
        return;
    // Each file is its own send call, in the order of the drop.
    for (const QString& f : files) tab->sender->PL_send_file_at_chat_tab(f);
}

// Opens the message window for the people under the drop: with the files attached, or with the
// text as a memo.
void TNY_main_drop::drop_on_people(bool files) {
    QString ids;
    TOnTreeviewWidget* tree = tree_at(drop_point_);
    if (tree && is_user_tree(tree)) {
        const QPoint local = tree->mapFromGlobal(drop_point_);
        // The row under the pointer becomes the selection, so it decides who receives. On empty
        // space the existing selection counts, and on the selected-users bar everyone in it.
        if (tree != w_.main_layout().TR_selected_users)
            if (TOnTreeNode* row = tree->GetNodeAt(local.x(), local.y()))
                tree->SetSelectedNode(row);
        ids = tree == w_.main_layout().TR_selected_users
                  ? w_.person_trees().selected_users.user_ids()
                  : selected_user_ids(tree, false);
    }
    // Also reached over the address tree or outside the trees, where no ids are collected; the
    // drop then leaves only a log line.
    if (ids.isEmpty()) {
        add_log(QStringLiteral("[PL_data_velmor_drop_file-FL_user_list is zero]"), 0);
        return;
    }
    if (files) {
        std::vector<const TNY_contacts_item*> users;
        {
            // The lock covers just the lookups; the inner braces end it before check_send_file is
            // called with the window.
            TNY_registry_lock lock;
            for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
                if (const TNY_contacts_item* u = find_contacts_item_of_id(id)) users.push_back(u);
        }
        if (!check_send_file(&w_, true, &users, &FC_drop_file)) return;
        (void)show_send_msg_to_users(ids, FC_drop_file.join(u'|'), nullptr, false, false);
        return;
    }
    (void)show_send_msg_html(ids, memo_html_of_text(FC_drop_text));
}

// Both work messages end here. A dropped web address may first turn into a picture file, then the
// drop goes to the chat tab if drop_ctrl_ is set, else to the people at drop_point_.
void TNY_main_drop::PL_data_velmor_drop_file(bool files) {
    const QString source = drop_source_;
    add_log(QStringLiteral("[PL_data_velmor_drop_file-space]-%1=%2")
                .arg(w_.main_layout().FC_current_treeview
                         ? w_.main_layout().FC_current_treeview->objectName()
                         : QString(),
                     source),
            0);
    // Its destructor runs on each return below, so neither files nor a chat target carry over to
    // the next drop. The fields keep their values until then, also while the questions are open.
    struct Finally {
        TNY_main_drop* self;
        ~Finally() {
            self->FC_drop_file.clear();
            self->drop_ctrl_ = nullptr;
        }
    } finally{this};
    if (files && FC_drop_file.isEmpty()) return;
    // A picture address becomes a dropped picture file.
    if (!files && !drop_users_) {
        const QString address = FC_drop_text.trimmed();
        const QString lower = address.toLower();
        if (lower.startsWith(QLatin1String("http://")) ||
            lower.startsWith(QLatin1String("https://"))) {
            const TWeb_URL_info info = get_url_info(QStringLiteral("GET"), address, false);
            // If the parameters themselves name a picture, the whole address gives the file name;
            // otherwise the query is cut off first. The download below uses the uncut address
            // either way.
            const QString cut = is_image_file_ext(info.Params) ? address : url_without_query(info);
            const QString name = url_to_cache_file(cut, {});
            // The name is derived from foreign text, so it must pass as a path name and as a
            // picture before anything is fetched. If a step fails, files stays false and the
            // address goes on as plain text.
            if (!name.isEmpty() && is_safe_path_name(name) && is_image_file_ext(name)) {
                const QString folder = get_home_db_dir(true) + QStringLiteral("cache/web");
                QDir().mkpath(folder);
                QString file;
                if (download_image_package(address, folder, false, &file) && !file.isEmpty()) {
                    // From here on the drop counts as a file drop, with the downloaded file as its
                    // only entry.
                    FC_drop_file = {file};
                    files = true;
                }
            }
        }
    }
    if (drop_ctrl_) {
        // People come before files and text, since a drag of people also arrives as text.
        if (drop_users_) {
            drop_users_on_chat_tab();
            return;
        }
        TNY_chat_tab* tab = main_chat_tab();
        if (files) {
            drop_files_on_chat_tab();
            return;
        }
        // setPlainText replaces what the edit held; it does not insert at the cursor.
        if (tab && tab->ED_chat && w_.main_layout().FC_tab_right_visible)
            tab->ED_chat->setPlainText(FC_drop_text);
        return;
    }
    drop_on_people(files);
}

// A second call releases the former instance first, so the rows and the call below never serve
// two.
void compose_main_drop(TFM_main& window) {
    release_main_drop();
    g_drop = new TNY_main_drop(window);
    set_dispatch_row(kDropFileWork, [](TNY_message_recieved_data&) {
        if (g_drop) g_drop->PL_data_velmor_drop_file(true);
    });
    set_dispatch_row(kDropTextWork, [](TNY_message_recieved_data&) {
        if (g_drop) g_drop->PL_data_velmor_drop_file(false);
    });
    // The room windows take the people dragged out of the main window's trees.
    TNY_chat_room_form_calls calls = chat_room_form_calls();
    // The current set of calls is read, one member changed and the set written back, which keeps
    // the calls that others have put in.
    calls.dragged_users = [] { return g_drop ? g_drop->dragged_users() : QString(); };
    set_chat_room_form_calls(calls);
}

// Does nothing when nothing is composed. The rows and the call are emptied before the delete, so
// no new work reaches the object while it goes.
void release_main_drop() {
    if (!g_drop) return;
    set_dispatch_row(kDropFileWork, {});
    set_dispatch_row(kDropTextWork, {});
    TNY_chat_room_form_calls calls = chat_room_form_calls();
    calls.dragged_users = nullptr;
    set_chat_room_form_calls(calls);
    delete g_drop;
    g_drop = nullptr;
}

// Null before compose_main_drop and after release_main_drop.
TNY_main_drop* main_drop() {
    return g_drop;
}
