// TNY_person_trees: how the main window's person trees (the buddy tree, the organisation
// trees, the person-search result and the selected-users bar) answer the mouse and the keys:
// a press selects and opens or closes a group, a release on a row's part runs that part's
// command, a double click or Enter runs the row's action (a chat with the person, or a memo),
// a right press opens the person menu (or the own presence menu), the mouse over a tree shows
// the function bar and the hand pointer over the parts that react.
//
// The rows' parts are the rectangles the row painter stored in the row's person or group; a
// part the painter left empty never matches. What the commands open (chat and memo windows,
// the profile card, the menus) comes through TNY_person_tree_calls, which app/ fills; each is
// skipped while unset.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/call_slot.h"
#include "trees/selected_users.h"
#include "trees/tree_interaction.h"

class QTimer;
class TNY_contacts_group_item;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_contacts_item;
class TNY_contacts_node;

struct TNY_person_tree_calls {
    // The tree the commands and menus act on (FC_current_treeview) and the tree of the last
    // selection.
    TNY_call<void(TOnTreeviewWidget* tree)> set_current_tree{"person_tree", "set_current_tree"};
    // Opens or closes a group row, reading its content the first time; keep_open leaves an
    // open row open.
    TNY_call<void(TOnTreeviewWidget* tree, TOnTreeNode* row, bool keep_open)> node_action{
        "person_tree", "node_action"};
    // A chat with the chosen people of the tree; a memo to them (the notice kind with notice).
    TNY_call<void(TOnTreeviewWidget* tree)> PL_chat_with_selected{"person_tree",
                                                                  "PL_chat_with_selected"};
    TNY_call<void(TOnTreeviewWidget* tree, bool notice)> PL_send_msg_to_selected{
        "person_tree", "PL_send_msg_to_selected"};
    // The person's card beside the row (screen rectangle of the row).
    TNY_call<void(TNY_contacts_item* user, const QRect& screen)> show_user_info{"person_tree",
                                                                                "show_user_info"};
    // The person menu (PM_user_buddy) and the own presence menu (PM_user_state) at a screen
    // point.
    TNY_call<void(TOnTreeviewWidget* tree, const QPoint& screen)> show_person_menu{
        "person_tree", "show_person_menu"};
    TNY_call<void(const QPoint& screen)> show_state_menu{"person_tree", "show_state_menu"};
    // The group menu (PM_group_buddy) of the tree's selected group row at a screen point.
    TNY_call<void(TOnTreeviewWidget* tree, const QPoint& screen)> show_group_menu{
        "person_tree", "show_group_menu"};
    // The person joins the selected-users bar (buddy status "A"); the hint of a text number
    // while the right-hand pane shows.
    TNY_call<void(TNY_contacts_item* user)> add_selected_user{"person_tree", "add_selected_user"};
    TNY_call<bool()> right_pane_shown{"person_tree", "right_pane_shown"};
    TNY_call<void(int text)> show_hint{"person_tree", "show_hint"};
    // The list hover of the main window (the function bar shows near the top of a list).
    TNY_call<void(TOnTreeviewWidget* tree, const QPoint& pos)> list_hover{"person_tree",
                                                                          "list_hover"};
    // The person's information for the row under the mouse (the hover timer fired).
    TNY_call<void(TOnTreeviewWidget* tree, TOnTreeNode* row)> show_hover_info{"person_tree",
                                                                              "show_hover_info"};
    // Removes the selected person of the buddy tree from its group (Delete).
    TNY_call<void()> delete_from_group{"person_tree", "delete_from_group"};
    // The row's close button in the selected-users bar takes it out of the bar.
    TNY_call<void(TOnTreeNode* row)> delete_selected_user{"person_tree", "delete_selected_user"};
    // The own row's alias and job state changed; a person's homepage opened; a mail started.
    TNY_call<void()> change_alias{"person_tree", "change_alias"};
    TNY_call<void()> change_job_state{"person_tree", "change_job_state"};
    TNY_call<void(const QString& url)> open_homepage{"person_tree", "open_homepage"};
    TNY_call<void(TNY_contacts_item* user)> mail_to{"person_tree", "mail_to"};
    // Whether a call is active now; the call menu (PM_call_ctrl) at a screen point.
    TNY_call<bool()> call_active{"person_tree", "call_active"};
    TNY_call<void(TOnTreeviewWidget* tree, const QPoint& screen)> show_call_menu{"person_tree",
                                                                                 "show_call_menu"};
    // The birthday list beside the birthday row.
    TNY_call<void(TOnTreeviewWidget* tree, TOnTreeNode* row)> show_birthday_list{
        "person_tree", "show_birthday_list"};
    // A department found by the person search was activated: the organisation tree goes to it.
    TNY_call<void(const TNY_contacts_group_item& group)> goto_group_org{"person_tree",
                                                                        "goto_group_org"};
    // The program is closing: the trees do nothing.
    TNY_call<bool()> closing{"person_tree", "closing"};
};

class TNY_person_trees {
public:
    TNY_person_trees();
    ~TNY_person_trees();
    TNY_person_trees(const TNY_person_trees&) = delete;
    TNY_person_trees& operator=(const TNY_person_trees&) = delete;

    TNY_person_tree_calls calls;
    // The drags out of the trees and the group rows' buttons.
    TNY_tree_interaction interaction;
    // The selected-users bar (TR_selected_users).
    TNY_selected_users selected_users;

    // The trees the handlers serve; buddy is TR_user_buddy, search TR_user_search, selected
    // TR_selected_users (any may be null). Wires the trees' events (PL_apply_form's step).
    void attach(TOnTreeviewWidget* buddy, const std::vector<TOnTreeviewWidget*>& org,
                TOnTreeviewWidget* search, TOnTreeviewWidget* selected);
    // Unhooks every attached tree.
    void detach();

    // ---- the handlers -------------------------------------------------------------------------
    void PL_treeview_mouse_enter(TOnTreeviewWidget* tree);
    void TR_user_buddyMouseDown(TOnTreeviewWidget* tree, Qt::MouseButton button,
                                Qt::KeyboardModifiers shift, int x, int y);
    void TR_user_buddyMouseMove(TOnTreeviewWidget* tree, Qt::KeyboardModifiers shift, int x, int y);
    void TR_user_buddyMouseUp(TOnTreeviewWidget* tree, Qt::MouseButton button,
                              Qt::KeyboardModifiers shift, int x, int y);
    void PL_treeview_dblclick(TOnTreeviewWidget* tree);
    // Key down: Enter runs the node action, Right opens a closed row, Delete takes the person
    // out of the buddy group; a handled key is set to 0.
    void PL_treeview_keydown(TOnTreeviewWidget* tree, int& key, Qt::KeyboardModifiers shift);
    // Double click and Enter.
    void PL_treeview_node_action(TOnTreeviewWidget* tree);
    void PL_treeview_expanded(TOnTreeviewWidget* tree, TOnTreeNode* row);
    void PL_treeview_collapsed(TOnTreeviewWidget* tree, TOnTreeNode* row);
    void TR_user_buddyExpanding(TOnTreeviewWidget* tree, TOnTreeNode* row, bool& allow);
    void TR_user_buddyCollapsing(TOnTreeviewWidget* tree, TOnTreeNode* row, bool& allow);

    // Whether a double click on the row must not open a group chat (departments with group
    // chat switched off, outside the buddy tree).
    [[nodiscard]] bool PL_check_group_chat(TOnTreeviewWidget* tree) const;

    // ---- state --------------------------------------------------------------------------------
    TOnTreeviewWidget* FC_select_treeview = nullptr;
    TOnTreeNode* FC_selected_treenode = nullptr;  // the row of the last left press
    // A group is being loaded and opened: releases are ignored meanwhile.
    bool FC_expanded_treeview = false;
    // The person under the mouse at the last press (the menus act on it); null for a group.
    TNY_contacts_item* current_contact = nullptr;
    // The hover timer (500 ms) and what it was armed for (the row only compared: it may be
    // gone by the time the timer fires).
    QTimer* FC_HoverTimer = nullptr;
    QPointer<TOnTreeviewWidget> FC_HoverTV;
    TOnTreeNode* FC_HoverNode = nullptr;
    QPoint FC_HoverPos;

    [[nodiscard]] TOnTreeviewWidget* buddy_tree() const { return buddy_; }
    [[nodiscard]] TOnTreeviewWidget* search_tree() const { return search_; }
    [[nodiscard]] TOnTreeviewWidget* selected_tree() const { return selected_; }

private:
    // The row's person and group (null when the row holds the other kind).
    [[nodiscard]] static TNY_contacts_item* person_of(const TOnTreeNode* row);
    [[nodiscard]] static TNY_contacts_node* group_of(const TOnTreeNode* row);
    // The row is the user's own entry in the own group.
    [[nodiscard]] static bool own_row(const TOnTreeNode* row);
    [[nodiscard]] bool in_own_group(const TOnTreeNode* row) const;
    // The person-row zones of a release; true when one acted.
    bool person_zone(TOnTreeviewWidget* tree, TOnTreeNode* row, TNY_contacts_item* user, int x,
                     int y);
    void popup_at(TOnTreeviewWidget* tree, int x, int y, bool person);
    // The phone parts of a person row: the IP-phone button and the numbers; true when one
    // acted.
    bool phone_zone(TOnTreeviewWidget* tree, TOnTreeNode* row, TNY_contacts_item* user, int x,
                    int y);
    // A Ctrl press adds the row to the chosen rows (with the row of the last plain press); a
    // Shift press chooses the rows from that row to this one.
    void extend_selection(TOnTreeviewWidget* tree, TOnTreeNode* row, TOnTreeNode* previous,
                          bool range);
    void post(const QString& name, std::function<void()> fn);

    std::vector<QPointer<TOnTreeviewWidget>> attached_;
    TOnTreeviewWidget* buddy_ = nullptr;
    TOnTreeviewWidget* search_ = nullptr;
    TOnTreeviewWidget* selected_ = nullptr;
    // The rows chosen with Ctrl, Shift or Ctrl+A (the control forgets them at a plain press),
    // and the pressed one of them that the next release leaves alone.
    std::vector<TOnTreeNode*> multi_;
    QPointer<TOnTreeviewWidget> multi_tree_;
    TOnTreeNode* trim_row_ = nullptr;
    // A double click on a buddy group asked for its expansion.
    bool expand_asked_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
