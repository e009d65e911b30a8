// The person menu of the main window's person trees (PM_user_buddy): which commands the
// settings, the tree, the selection and the person allow, and what each runs. Its header item
// shows the person's card; the commands hand the tree's chosen people to the chat, memo,
// profile and group routines, which app/ installs through TNY_person_menu_calls (each is
// skipped while unset). The presence menu's popup rule is here too.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

#include "core/call_slot.h"

class QAction;
class QMenu;
class QWidget;
class TOnTreeNode;
class TOnTreeviewWidget;
class TNY_contacts_item;

struct TNY_person_menu_calls {
    // Chat with the tree's chosen people; with mode 8 the chat whose lines are not kept.
    TNY_call<void(TOnTreeviewWidget* tree, int mode)> PL_open_chat_with_selected{
        "person_menu", "PL_open_chat_with_selected"};
    // A memo to them (notice: the notice kind).
    TNY_call<void(TOnTreeviewWidget* tree, bool notice)> PL_send_msg_to_selected{
        "person_menu", "PL_send_msg_to_selected"};
    // The person's card.
    TNY_call<void(TNY_contacts_item* user)> show_user_info{"person_menu", "show_user_info"};
    // The selected people out of their buddy group (asked first); into a personal group.
    TNY_call<void()> delete_from_group{"person_menu", "delete_from_group"};
    TNY_call<void(TOnTreeviewWidget* tree)> add_to_group{"person_menu", "add_to_group"};
    // The selected person moved or copied to another buddy group.
    TNY_call<void(bool move)> move_to_group{"person_menu", "move_to_group"};
    // A mail to the chosen people.
    TNY_call<void(TOnTreeviewWidget* tree)> PL_mail_to_selected{"person_menu",
                                                                "PL_mail_to_selected"};
    // The number of chosen people of the tree (for the header of a multi-selection).
    TNY_call<int(TOnTreeviewWidget* tree)> selected_count{"person_menu", "selected_count"};
    // Department rows open no group chat (group chat off, outside the buddy tree).
    TNY_call<bool(TOnTreeviewWidget* tree)> check_group_chat{"person_menu", "check_group_chat"};
    // The group menu's commands on the buddy tree's selected group: users added to it, its new
    // name asked and sent, the group deleted (asked first).
    TNY_call<void()> add_users_to_group{"person_menu", "add_users_to_group"};
    TNY_call<void()> rename_group{"person_menu", "rename_group"};
    // The private memo about a person: read from the server; edited, or deleted after a
    // question, for the tree's selected person.
    TNY_call<QString(const QString& user_id)> user_memo{"person_menu", "user_memo"};
    TNY_call<void(TOnTreeviewWidget* tree, bool remove)> edit_user_memo{"person_menu",
                                                                        "edit_user_memo"};
    TNY_call<void()> delete_group{"person_menu", "delete_group"};
    // The organisation group selected in the tree added to the contacts as a department
    // group (refused when the contacts hold it already).
    TNY_call<void(TOnTreeviewWidget* tree)> add_dept_group{"person_menu", "add_dept_group"};
    // The buddy tree's selected department group taken out of the contacts.
    TNY_call<void()> delete_dept_group{"person_menu", "delete_dept_group"};
    // The address entry editor for a new outside contact under the call address group.
    TNY_call<void(const QString& group_code)> add_outside_contact{"person_menu",
                                                                  "add_outside_contact"};
};

class TNY_person_menus {
public:
    // The menus are made on parent (the main window) and skinned by it.
    explicit TNY_person_menus(QWidget* parent);
    ~TNY_person_menus();
    TNY_person_menus(const TNY_person_menus&) = delete;
    TNY_person_menus& operator=(const TNY_person_menus&) = delete;

    TNY_person_menu_calls calls;
    // The trees the menu tells apart; set by the layout.
    TOnTreeviewWidget *TR_user_buddy = nullptr, *TR_user_search = nullptr,
                      *TR_selected_users = nullptr;

    QMenu* PM_user_buddy = nullptr;
    QAction *PM_per_user = nullptr, *PM_user_chat = nullptr, *PM_user_chat_nosave = nullptr,
            *PM_user_msg = nullptr, *PM_user_notice = nullptr, *PM_user_remote = nullptr,
            *PM_user_mail = nullptr, *PM_user_add_to_grp = nullptr, *PM_user_del_in_grp = nullptr,
            *PM_user_move = nullptr, *PM_user_copy = nullptr, *PM_user_all_select = nullptr,
            *PM_user_user_info = nullptr, *PM_user_all_uncheck = nullptr,
            *PM_edit_usermemo = nullptr, *PM_del_usermemo = nullptr;

    // The captions of the items (the window's texts pass).
    void assign_dictionary();
    // Decides the items for the tree's selected row; false when there is nothing to show (no
    // tree or no selected row).
    bool PM_user_buddyPopup(TOnTreeviewWidget* tree);
    // Shows the menu for the tree at a screen point (after the popup rule).
    void popup(TOnTreeviewWidget* tree, const QPoint& screen);

    // The group menu of the buddy tree's group rows.
    QMenu* PM_group_buddy = nullptr;
    QAction *PM_grp_chat = nullptr, *PM_grp_msg = nullptr, *PM_grp_add_user = nullptr,
            *PM_grp_mod = nullptr, *PM_grp_del = nullptr, *PM_add_deptgroup = nullptr,
            *PM_del_deptgroup = nullptr, *PM_grp_add_to_per_grp = nullptr,
            *PM_grp_add_outuser = nullptr;
    // Decides the group items for the tree's selected row; false when the row is no group the
    // menu may act on.
    bool PM_group_buddyPopup(TOnTreeviewWidget* tree);
    void popup_group(TOnTreeviewWidget* tree, const QPoint& screen);
    // The tree the menu was last opened for.
    [[nodiscard]] TOnTreeviewWidget* menu_tree() const { return tree_; }

private:
    void run(QAction* item);
    void run_group(QAction* item);
    bool other_group_popup(TOnTreeviewWidget* tree, const TOnTreeNode* row);
    TOnTreeviewWidget* tree_ = nullptr;
    QString person_id_;  // the person of the selected row when the menu opened
};

// The entries of the function list's popup buttons in a menu: the entries made before (hint
// "user_popup|...") go, then one entry per popup button (hint "user_popup|<n>", n its position
// among them), captioned in the UI language, drawn by the window's menus, clicks to on_click.
void make_popupmenus(QWidget* form, QMenu* menu, const std::function<void(QAction*)>& on_click);
