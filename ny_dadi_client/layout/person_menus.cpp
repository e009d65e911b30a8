// The person menu's items, its popup rule and its commands.
#include "layout/person_menus.h"

#include <QAction>
#include <QMenu>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/prog_opt.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "forms/ny_form_menus.h"
#include "layout/list_menus.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/user_names.h"

namespace {

// Builds two popup menus, one for person rows and one for group rows, and turns a chosen item into
// a call of the matching function in calls. Tables tie each item's field to its object name and
// caption number, so construction and captions run from the same data. A popup method first reads
// the tree's selected row and sets what is visible, and remembers the tree in tree_. The menu then
// opens, and a later click reaches run or run_group, which act on that remembered tree.
// make_popupmenus stands apart: it adds configured button items to any menu.
struct TItem {
    QAction* TNY_person_menus::*field;
    const char* name;
    int text;
    const char* picture;
};

// The order here is the order in the menu. A text of 0 means that assign_dictionary leaves the
// caption alone, as for PM_per_user, whose caption is written at each popup. A null picture gives
// an empty picture name.
constexpr TItem kItems[] = {
    {&TNY_person_menus::PM_per_user, "PM_per_user", 0, nullptr},
    {&TNY_person_menus::PM_user_chat, "PM_user_chat", 21281, "btn_tree_chat.png"},
    {&TNY_person_menus::PM_user_chat_nosave, "PM_user_chat_nosave", 700010, "btn_tree_chat.png"},
    {&TNY_person_menus::PM_user_msg, "PM_user_msg", 21280, "btn_msg_new.png"},
    {&TNY_person_menus::PM_user_notice, "PM_user_notice", 600331, nullptr},
    {&TNY_person_menus::PM_user_remote, "PM_user_remote", 21283, nullptr},
    {&TNY_person_menus::PM_user_mail, "PM_user_mail", 21327, nullptr},
    {&TNY_person_menus::PM_user_user_info, "PM_user_user_info", 8000421, nullptr},
    {&TNY_person_menus::PM_user_add_to_grp, "PM_user_add_to_grp", 8000402, nullptr},
    {&TNY_person_menus::PM_user_del_in_grp, "PM_user_del_in_grp", 21312, "btn_msg_delete.png"},
    {&TNY_person_menus::PM_user_move, "PM_user_move", 10000200, nullptr},
    {&TNY_person_menus::PM_user_copy, "PM_user_copy", 10000201, nullptr},
    {&TNY_person_menus::PM_user_all_select, "PM_user_all_select", 90929, nullptr},
    {&TNY_person_menus::PM_user_all_uncheck, "PM_user_all_uncheck", 91129, nullptr},
    {&TNY_person_menus::PM_edit_usermemo, "PM_edit_usermemo", 10000198, nullptr},
    {&TNY_person_menus::PM_del_usermemo, "PM_del_usermemo", 10000199, nullptr},
};

// The group counterpart of TItem, without a picture. Its text has no "0 means none" case, because
// assign_dictionary sets the caption of every group item.
struct TGroupItem {
    QAction* TNY_person_menus::*field;
    const char* name;
    int text;
};

// A new entry here must also get its visibility set in both PM_group_buddyPopup and
// other_group_popup. They share one menu, so an item that one of them skips would keep its state
// from the popup before.
constexpr TGroupItem kGroupItems[] = {
    {&TNY_person_menus::PM_grp_chat, "PM_grp_chat", 21281},
    {&TNY_person_menus::PM_grp_msg, "PM_grp_msg", 21280},
    {&TNY_person_menus::PM_grp_add_user, "PM_grp_add_user", 21294},
    {&TNY_person_menus::PM_grp_add_outuser, "PM_grp_add_outuser", 8000416},
    {&TNY_person_menus::PM_grp_mod, "PM_grp_mod", 8000436},
    {&TNY_person_menus::PM_grp_del, "PM_grp_del", 21293},
    {&TNY_person_menus::PM_add_deptgroup, "PM_add_deptgroup", 10000142},
    {&TNY_person_menus::PM_del_deptgroup, "PM_del_deptgroup", 10000141},
    {&TNY_person_menus::PM_grp_add_to_per_grp, "PM_grp_add_to_per_grp", 8000429},
};

// Only text is raised to upper case, so word must be given in capitals: "Chat" matches "CHAT", but
// a word written "chat" would match nothing.
bool upper_is(const QString& text, const char* word) {
    return text.toUpper() == QLatin1String(word);
}

}  // namespace

// Items are created without captions. The two loops fill every action field before
// assign_dictionary, which dereferences each of them.
TNY_person_menus::TNY_person_menus(QWidget* parent) {
    PM_user_buddy = new QMenu(parent);
    PM_user_buddy->setObjectName(QStringLiteral("PM_user_buddy"));
    for (const TItem& it : kItems) {
        QAction* item = PM_user_buddy->addAction(QString());
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
        // The click passes the action itself, and run finds the command by comparing pointers with
        // the fields. The menu is the context object, so the connection ends with the menu; until
        // then this object must exist, since the lambda holds its address.
        QObject::connect(item, &QAction::triggered, PM_user_buddy, [this, item] { run(item); });
        // Sets the header apart from the commands. When the header is hidden, QMenu's default
        // separator collapsing keeps this line from showing at the top.
        if (it.field == &TNY_person_menus::PM_per_user) PM_user_buddy->addSeparator();
    }
    PM_group_buddy = new QMenu(parent);
    PM_group_buddy->setObjectName(QStringLiteral("PM_group_buddy"));
    for (const TGroupItem& it : kGroupItems) {
        QAction* item = PM_group_buddy->addAction(QString());
        item->setObjectName(QString::fromLatin1(it.name));
        this->*it.field = item;
        QObject::connect(item, &QAction::triggered, PM_group_buddy,
                         [this, item] { run_group(item); });
    }
    // The header item is the person's card.
    PM_per_user->setData(int(mtag_user));
    // The cast gives null for a parent that is no TNY_form, or for no parent at all; the menu then
    // works without this step.
    if (auto* form = qobject_cast<TNY_form*>(parent))
        form->PL_popup_menu_itrate(PM_user_buddy, true);
    if (auto* form = qobject_cast<TNY_form*>(parent))
        form->PL_popup_menu_itrate(PM_group_buddy, true);
    assign_dictionary();
}

TNY_person_menus::~TNY_person_menus() = default;

// Changes captions only, not items, connections or visibility, so it can be run again on finished
// menus.
void TNY_person_menus::assign_dictionary() {
    for (const TItem& it : kItems)
        if (it.text)
            (this->*it.field)
                ->setText(menu_caption(it.text,
                                       it.picture ? QString::fromLatin1(it.picture) : QString()));
    for (const TGroupItem& it : kGroupItems) (this->*it.field)->setText(menu_caption(it.text, {}));
}

// Decides every item's visibility for the selected row without opening the menu. It returns false
// only when there is no tree or no selected row, and then tree_ and person_id_ keep their earlier
// values. A row without a person still returns true, with the header hidden.
bool TNY_person_menus::PM_user_buddyPopup(TOnTreeviewWidget* tree) {
    TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    if (!row) return false;
    tree_ = tree;
    const auto c = config();
    // Held until the method returns, because user and parent are used down to the last items. The
    // functions selected_count, check_group_chat and user_memo are therefore called with the lock
    // held.
    TNY_registry_lock lock;
    TNY_contacts_item* user = TNY_buddy_treeview::node_user(row);
    // The id is kept instead of the pointer, since the click comes after the lock is released; run
    // looks the person up again.
    person_id_ = user ? user->user_id : QString();
    // The flags of the parent group.
    const TNY_contacts_node* parent = TNY_buddy_treeview::node_group(row->Parent());
    // With no parent group all of these flags are false, so the row is treated as belonging to no
    // system group.
    const bool chat_bot = parent && parent->Fcode == velmor_sys_chat_bot;
    const bool birthday = parent && parent->Fcode == velmor_sys_birthday;
    const bool self_group = parent && parent->Fcode == velmor_sys_self_group;
    const bool contact_group = parent && (upper_is(parent->Fcontacts_type, "CHAT") ||
                                          upper_is(parent->Fcontacts_type, "CALLADDRESS"));
    // An empty Selections list still counts as one, the selected row, so the single-person items
    // stay available.
    const int count = std::max<int>(1, int(tree->Selections.size()));
    PM_user_all_uncheck->setVisible(c->Env_use_treeview_checkbox &&
                                    c->Env_visible_treeview_checkbox);
    PM_user_notice->setVisible(c->Env_use_msg_noti && c->Env_send_msg_yes);
    PM_user_chat->setVisible(c->Env_send_chat_yes && !c->Env_use_block_chat);
    PM_user_chat_nosave->setVisible(false);
    PM_user_msg->setVisible(c->Env_send_msg_yes && !c->Env_use_block_msg && !chat_bot);
    PM_user_remote->setVisible(c->Env_send_remote_yes && !birthday && !chat_bot && count == 1 &&
                               tree != TR_selected_users);
    PM_user_mail->setVisible(c->Env_prog_mail_yes && !chat_bot);
    PM_user_add_to_grp->setVisible(tree != TR_user_buddy && !c->Env_no_use_user_buddy);
    PM_user_del_in_grp->setVisible(tree == TR_user_buddy);
    PM_user_all_select->setVisible(tree == TR_user_search && tree->Items.Count() > 0);
    PM_user_user_info->setVisible(count == 1 && row->ImageIndex > 1);
    if (user) {
        // 1. The header: the person's card, or the count of a multi-selection.
        const bool header = c->get_draw_user_buddy(0) && !c->Env_no_visible_popup_userinfo;
        PM_per_user->setVisible(header);
        PM_per_user->setStatusTip(user->user_id);
        PM_per_user->setText(get_user_display_name(nullptr, user, 0, false, false));
        // In TR_selected_users every row counts, whatever is marked. With 5 rows there, selected
        // is 5 and the header gets mtag_user_count; with 1 row it gets mtag_user. In another tree
        // with a single selection, selected stays 0, which also gives mtag_user.
        int selected = 0;
        if (tree == TR_selected_users)
            selected = tree->Items.Count();
        else if (count > 1 && calls.selected_count)
            selected = calls.selected_count(tree);
        PM_per_user->setProperty("HelpContext", selected);
        PM_per_user->setData(int(selected > 1 ? mtag_user_count : mtag_user));
        // 2. Only contact groups other than the system groups give their people away.
        if (PM_user_del_in_grp->isVisible() && parent)
            PM_user_del_in_grp->setVisible(contact_group && !chat_bot && !birthday && !self_group);
        // 3. Chat and memo need an accepted buddy.
        const bool accepted = user->user_f_status == u"A" || tree != TR_user_buddy;
        // These are greyed out rather than hidden, so the user still sees them for a buddy not yet
        // accepted. In trees other than TR_user_buddy the status is not considered.
        PM_user_chat->setEnabled(accepted);
        PM_user_msg->setEnabled(accepted);
        // 4. Remote control of another person's PC, when he allows chats or the program
        // allows it anyway.
        PM_user_remote->setEnabled((user->user_chat_enabled || prog_opt().opt_use_remote) &&
                                   user->user_id.compare(own_user_id(), Qt::CaseInsensitive) != 0);
        // 5. Outside persons get neither.
        if (user->user_gubun == u"4") {
            // Must follow the general rules above, which may have made both items visible.
            // PM_user_notice is not touched here.
            PM_user_chat->setVisible(false);
            PM_user_msg->setVisible(false);
        }
    } else {
        PM_per_user->setVisible(false);
    }
    // Has the last word on the chat item: it can hide it but never bring it back, so it has to
    // come after all other chat rules.
    if (calls.check_group_chat && calls.check_group_chat(tree)) PM_user_chat->setVisible(false);
    // The memo items with the memo option; delete only when there is a memo.
    const bool memo = c->Env_use_usermemo && user;
    PM_edit_usermemo->setVisible(memo);
    // The short circuit keeps user_memo from being asked when the option is off or the row has no
    // person.
    PM_del_usermemo->setVisible(memo && calls.user_memo && !calls.user_memo(person_id_).isEmpty());
    PM_user_move->setVisible(tree == TR_user_buddy && user);
    PM_user_copy->setVisible(tree == TR_user_buddy && user);
    return true;
}

// QMenu::popup returns at once without waiting for a choice, which is why the tree and the person
// are kept in members for run.
void TNY_person_menus::popup(TOnTreeviewWidget* tree, const QPoint& screen) {
    if (!PM_user_buddyPopup(tree)) return;
    PM_user_buddy->popup(screen);
}

// Acts on the tree of the last successful popup, not on whichever tree is current now. Each
// function in calls is tested first, so a command that has not been connected does nothing.
void TNY_person_menus::run(QAction* item) {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    add_log(QStringLiteral("[PM_user_buddy] ") + item->objectName(), 0);
    if (item == PM_user_chat) {
        // Chat, chat without saving and remote control share this one function and differ only in
        // the number passed: 0, 8 and 2.
        if (calls.PL_open_chat_with_selected) calls.PL_open_chat_with_selected(tree, 0);
    } else if (item == PM_user_chat_nosave) {
        if (calls.PL_open_chat_with_selected) calls.PL_open_chat_with_selected(tree, 8);
    } else if (item == PM_user_remote) {
        if (calls.PL_open_chat_with_selected) calls.PL_open_chat_with_selected(tree, 2);
    } else if (item == PM_user_msg || item == PM_user_notice) {
        if (calls.PL_send_msg_to_selected)
            calls.PL_send_msg_to_selected(tree, item == PM_user_notice);
    } else if (item == PM_user_user_info || item == PM_per_user) {
        // The person may have gone from the registry while the menu was open; a null result ends
        // the command quietly.
        TNY_contacts_item* user = find_contacts_item_of_id(person_id_);
        if (user && calls.show_user_info) calls.show_user_info(user);
    } else if (item == PM_user_del_in_grp) {
        if (calls.delete_from_group) calls.delete_from_group();
    } else if (item == PM_user_add_to_grp) {
        if (calls.add_to_group) calls.add_to_group(tree);
    } else if (item == PM_user_move || item == PM_user_copy) {
        // True moves and false copies; both items lead here.
        if (calls.move_to_group) calls.move_to_group(item == PM_user_move);
    } else if (item == PM_user_mail) {
        if (calls.PL_mail_to_selected) calls.PL_mail_to_selected(tree);
    } else if (item == PM_user_all_select) {
        // The old selection is dropped first, so no row appears twice. The walk goes over all
        // nodes and takes only those with a person, leaving group rows out. Selections is changed
        // directly, hence the update to repaint.
        tree->Selections.clear();
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (TNY_buddy_treeview::node_user(n)) tree->Selections.push_back(n);
        tree->update();
    } else if (item == PM_edit_usermemo) {
        if (calls.edit_user_memo) calls.edit_user_memo(tree, false);
    } else if (item == PM_del_usermemo) {
        if (calls.edit_user_memo) calls.edit_user_memo(tree, true);
    } else if (item == PM_user_all_uncheck) {
        tree->ClearCheckNodes();
        tree->update();
    }
}

// Person rows are refused here, and trees other than TR_user_buddy go to other_group_popup. The
// result tells whether at least one item is visible, so that popup_group does not open an empty
// menu.
bool TNY_person_menus::PM_group_buddyPopup(TOnTreeviewWidget* tree) {
    TOnTreeNode* row = tree ? tree->Selected() : nullptr;
    if (!row || TNY_buddy_treeview::node_user(row)) return false;
    if (tree != TR_user_buddy) return other_group_popup(tree, row);
    const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row);
    if (!group || TNY_buddy_treeview::node_user(row)) return false;
    tree_ = tree;
    const auto c = config();
    // Top rows have level 0; several rules below apply only to groups beneath them.
    const int level = row->Level();
    // 1. One group that the server keeps.
    const bool allowed =
        tree->Selections.size() <= 1 && level >= 0 && group->Fno_work != buddy_no_save;
    const bool call_address = upper_is(group->Fcontacts_type, "CALLADDRESS");
    const bool own_family = upper_is(group->Fcontacts_type, "CHAT") || call_address;
    // 3. and 5.
    const bool talk = level >= 0 && group->Fno_work == buddy_save && !call_address;
    bool chat = c->Env_send_chat_yes && !c->Env_use_block_chat && allowed && talk;
    bool msg = c->Env_send_msg_yes && !c->Env_use_block_msg && allowed && talk;
    bool add_user = allowed && !call_address;
    bool edit = allowed;
    // These two groups can be neither renamed nor deleted, but chat, memo and adding people are
    // left as they are. For the user id u100 the code compared is u100_TEMP, with case respected.
    if (group->Fcode == own_user_id() + QStringLiteral("_TEMP") ||
        group->Fcaption == dictionary_text(8100014))
        edit = false;
    // Takes away editing and adding people only; a group of another type, such as DEPT, can still
    // offer chat and memo.
    if (!own_family) {
        edit = false;
        add_user = false;
    }
    if (group->Fno_save) chat = msg = add_user = edit = false;
    // Has to come after the Fno_save step, because it sets chat and memo anew from the settings
    // alone. For a DEPT group at level 1 with Fno_save set, the step above clears all four flags,
    // then chat and msg return if the settings allow them, while add_user and edit stay false.
    if (c->Env_contacts_dept && level > 0 && !call_address) {
        chat = c->Env_send_chat_yes && !c->Env_use_block_chat;
        msg = c->Env_send_msg_yes && !c->Env_use_block_msg;
    }
    PM_grp_chat->setVisible(chat);
    PM_grp_msg->setVisible(msg);
    PM_grp_add_user->setVisible(add_user);
    // An outside contact goes into a group of the call address book.
    const bool add_outside = allowed && level > 0 && call_address && !group->Fno_save;
    PM_grp_add_outuser->setVisible(add_outside);
    PM_grp_mod->setVisible(edit);
    PM_grp_del->setVisible(edit);
    // A department group of the contacts leaves them by its own item.
    const bool del_dept =
        c->Env_contacts_dept && level == 1 && upper_is(group->Fcontacts_type, "DEPT");
    PM_del_deptgroup->setVisible(del_dept);
    // This item and the next belong to other_group_popup and are hidden here in case that method
    // showed them last time.
    PM_add_deptgroup->setVisible(false);
    PM_grp_add_to_per_grp->setVisible(false);
    return chat || msg || add_user || add_outside || edit || del_dept;
}

// A department row of an organisation tree or the search result: chat and memo with its
// people (a top row too when the settings allow its menu).
bool TNY_person_menus::other_group_popup(TOnTreeviewWidget* tree, const TOnTreeNode* row) {
    tree_ = tree;
    const auto c = config();
    // The top-level setting lifts both limits, the level and the single selection. In the search
    // tree chat and memo ignore this flag: with two rows marked there, allowed may be false, yet
    // both items still follow their settings.
    const bool allowed =
        c->Env_use_top_level_popup || (tree->Selections.size() <= 1 && row->Level() > 0);
    const bool search = tree == TR_user_search;
    const bool chat = c->Env_send_chat_yes && !c->Env_use_block_chat && (allowed || search);
    const bool msg = c->Env_send_msg_yes && !c->Env_use_block_msg && (allowed || search);
    // An organisation group joins the contacts as a department group.
    const bool add_dept = c->Env_contacts_dept && !search && !c->Env_no_use_user_buddy && allowed;
    PM_grp_chat->setVisible(chat);
    PM_grp_msg->setVisible(msg);
    for (QAction* item :
         {PM_grp_add_user, PM_grp_add_outuser, PM_grp_mod, PM_grp_del, PM_del_deptgroup})
        item->setVisible(false);
    PM_add_deptgroup->setVisible(add_dept);
    // The group's people into one of the user's own groups.
    const bool to_own = !search && !c->Env_no_use_user_buddy && allowed;
    PM_grp_add_to_per_grp->setVisible(to_own);
    return chat || msg || add_dept || to_own;
}

void TNY_person_menus::popup_group(TOnTreeviewWidget* tree, const QPoint& screen) {
    if (!PM_group_buddyPopup(tree)) return;
    PM_group_buddy->popup(screen);
}

// Shares tree_ with the person menu, so it relies on the popup method having run just before the
// menu opened.
void TNY_person_menus::run_group(QAction* item) {
    TOnTreeviewWidget* tree = tree_;
    if (!tree) return;
    add_log(QStringLiteral("[PM_group_buddy] ") + item->objectName(), 0);
    if (item == PM_grp_chat) {
        if (calls.PL_open_chat_with_selected) calls.PL_open_chat_with_selected(tree, 0);
    } else if (item == PM_grp_msg) {
        if (calls.PL_send_msg_to_selected) calls.PL_send_msg_to_selected(tree, false);
    } else if (item == PM_grp_add_user) {
        if (calls.add_users_to_group) calls.add_users_to_group();
    } else if (item == PM_grp_add_outuser) {
        // The group is read from the row selected at the time of the click; if there is none,
        // nothing is called.
        if (const TNY_contacts_node* group = TNY_buddy_treeview::node_group(tree->Selected());
            group && calls.add_outside_contact)
            calls.add_outside_contact(group->Fcode);
    } else if (item == PM_grp_mod) {
        if (calls.rename_group) calls.rename_group();
    } else if (item == PM_grp_del) {
        if (calls.delete_group) calls.delete_group();
    } else if (item == PM_grp_add_to_per_grp) {
        if (calls.add_to_group) calls.add_to_group(tree);
    } else if (item == PM_add_deptgroup) {
        if (calls.add_dept_group) calls.add_dept_group(tree);
    } else if (item == PM_del_deptgroup) {
        if (calls.delete_dept_group) calls.delete_dept_group();
    }
}

// Can be called repeatedly on the same menu: items of an earlier call are recognised by their
// status tip and removed before the new ones are added. Other items stay, and the new ones go to
// the end.
void make_popupmenus(QWidget* form, QMenu* menu, const std::function<void(QAction*)>& on_click) {
    if (!menu) return;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items[i]->statusTip().section(u'|', 0, 0) == u"user_popup") {
            // removeAction only detaches the action, so it is deleted separately. The loop runs
            // over a copy of the action list, which the removal does not shift.
            menu->removeAction(items[i]);
            delete items[i];
        }
    const std::vector<TNY_dadi_btn_object*>& buttons = func_btn_list().FpopupMenus;
    for (int n = 0; n < int(buttons.size()); ++n) {
        const TNY_dadi_btn_object* b = buttons[size_t(n)];
        // Skipped entries still use up their number: for a list of button, null, button the tips
        // are user_popup|0 and user_popup|2, so the number remains the index in FpopupMenus.
        if (!b) continue;
        const QString caption = b->Fpopup_caption.isEmpty() ? b->Fcaption : b->Fpopup_caption;
        QAction* item = menu->addAction(get_gbl_name(caption, {}));
        item->setObjectName(QStringLiteral("pmenuBtn_func_%1_%2").arg(n).arg(get_now_stamp(true)));
        item->setStatusTip(QStringLiteral("user_popup|%1").arg(n));
        item->setData(22);
        // on_click is captured by value, because the caller's reference may be gone by the time of
        // the click. An empty function is accepted and makes the click do nothing.
        QObject::connect(item, &QAction::triggered, menu, [item, on_click] {
            if (on_click) on_click(item);
        });
    }
    if (auto* f = qobject_cast<TNY_form*>(form)) f->PL_popup_menu_itrate(menu, true);
}
