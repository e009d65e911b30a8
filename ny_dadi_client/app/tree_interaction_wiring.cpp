// The person trees' drags, group-row buttons and the selected-users bar of the main window.
#include "app/tree_interaction_wiring.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/phone_packet.h"
#include "dialogs/select_user.h"
#include "dispatch/dispatch_table.h"
#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "layout/main_layout.h"
#include "layout/main_tab_kind.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/buddy_commands.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_commands.h"
#include "messages/buddy_change_in.h"
#include "model/buddy_treeview.h"
#include "model/contacts_node.h"
#include "model/select_users.h"
#include "ns/ns_commands.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"
#include "trees/person_trees.h"
#include "trees/tree_calls.h"
#include "web/drag_images.h"
#include "web/web_link_openers.h"

namespace {

// Groups with these codes are not offered as a target for adding: the popup leaves out its two
// group entries for them, and their caption is not taken over from a person's row.
bool system_group_code(const QString& code) {
    return code == velmor_sys_chat_bot || code == velmor_sys_birthday ||
           code == velmor_sys_self_group;
}

// Works out the group and the people of an add-button entry and runs the buddy tree's add
// command: from another tree the chosen people go into a group the picker names; on the buddy
// tree a new top-level group ("BTN_add_user"), people into the chosen group ("..._current") or
// a new group below it ("..._lower").
void PL_add_buddy_by_menu(TFM_main* form, TOnTreeviewWidget* tree, const QString& button) {
    if (!form) return;
    TNY_main_layout& m = form->main_layout();
    // On the buddy tree itself no people are passed along and the selected row may supply the
    // group; from any other tree the people are passed and the caption stays empty.
    const bool from_other_tree = tree != m.TR_user_buddy;
    QString caption;
    if (!from_other_tree)
        if (TOnTreeNode* row = m.TR_user_buddy->Selected()) {
            // For a person row the group is the one on its parent row; a group row supplies its
            // own caption, and only for the "current" button.
            if (TNY_buddy_treeview::node_user(row)) {
                const TNY_contacts_node* parent = TNY_buddy_treeview::node_group(row->Parent());
                if (parent && !system_group_code(parent->Fcode)) caption = parent->Fcaption;
            } else if (button == u"BTN_add_user_current") {
                if (const TNY_contacts_node* group = TNY_buddy_treeview::node_group(row))
                    caption = group->Fcaption;
            }
        }
    TNY_select_group_kind kind = usgk_upper;
    if (button == u"BTN_add_user_current") kind = usgk_current;
    if (button == u"BTN_add_user_lower") kind = usgk_lower;
    // Only the "current" kind keeps a caption. With a person of "Team" selected and "BTN_add_user"
    // clicked, the caption is first "Team" and is then cleared, because the kind is usgk_upper.
    if (kind != usgk_current) caption.clear();
    TNY_select_users_list users;
    if (from_other_tree) {
        // The selected-users bar supplies its own list of ids, while the other trees supply the
        // ids of their selected rows.
        const QString ids = tree == m.TR_selected_users
                                ? form->person_trees().selected_users.user_ids()
                                : selected_user_ids(tree);
        make_select_users_of_ids(&users, ids);
    }
    PL_add_user_to_user_buddy(form, from_other_tree, &users, caption, kind);
    // The list is released as soon as the add command returns, so that command must not hold on to
    // its entries.
    free_ny_select_users(&users);
}

}  // namespace

// Builds the popup anew at each click, since its entries depend on the tree, the shown tab, the
// selected row and the settings. It returns while the menu is still open; the chosen entry runs
// later from the event loop.
void TR_user_buddyAddButtonClick(TFM_main& window, TOnTreeviewWidget* tree, const QPoint& at) {
    TNY_main_layout& m = window.main_layout();
    // The clicked tree becomes the current one. PL_click_create_chat in the title bar's code
    // branches on the same field, so this click also changes what that button sees.
    m.FC_current_treeview = tree;
    window.person_trees().FC_select_treeview = tree;
    const auto c = config();
    // The menu is a child of the window and is found again by its object name, so one menu serves
    // all the trees. Without the name each click would create another.
    QMenu* panel = window.findChild<QMenu*>(QStringLiteral("PopupPanel_buddy"));
    if (!panel) {
        panel = new QMenu(&window);
        panel->setObjectName(QStringLiteral("PopupPanel_buddy"));
    }
    // Removes the entries of the previous click together with their connections; otherwise they
    // would pile up and still act on the earlier tree.
    panel->clear();
    QFont font = panel->font();
    font.setBold(true);
    // Qt accepts only point sizes above zero, hence the lower bound: a setting of 9 gives 11, and
    // one of -4 gives 1 instead of -2.
    font.setPointSize(std::max(1, c->Env_font_size + 2));
    panel->setFont(font);
    // The entries run after this function has returned, when the window or the tree may be gone,
    // so they hold guarded pointers and check them first.
    const QPointer<TFM_main> form(&window);
    const QPointer<TOnTreeviewWidget> guarded(tree);
    const auto add = [&](const char* name, int text, std::function<void()> click) {
        QAction* item = panel->addAction(dictionary_text(text));
        item->setObjectName(QLatin1String(name));
        QObject::connect(item, &QAction::triggered, panel, std::move(click));
    };
    const TNY_dadi_screen_tab_kind tab = m.FC_selected_screen_tab_kind;
    const bool person_tab = tab == utstk_buddy || tab == utstk_org1 || tab == utstk_org2 ||
                            tab == utstk_org3 || tab == utstk_org4 || tab == utstk_search ||
                            tab == utstk_org_contacts;
    const bool bar = tree == m.TR_selected_users;
    // An empty bar has nobody to add, so it gets no add entry; the memo and chat entries do not
    // depend on this.
    const bool empty_bar = bar && tree->Items.Count() == 0;
    const bool buddy = tree == m.TR_user_buddy;
    if (person_tab && !empty_bar) {
        add("BTN_add_user", (bar || !buddy) ? 900922 : 500304, [form, guarded] {
            if (form && guarded)
                PL_add_buddy_by_menu(form, guarded, QStringLiteral("BTN_add_user"));
        });
        // Only the buddy tree's selection matters here. A person row, a system group or no
        // selection leaves just the "BTN_add_user" entry.
        const TOnTreeNode* row = buddy ? tree->Selected() : nullptr;
        const TNY_contacts_node* group = row && !TNY_buddy_treeview::node_user(row)
                                             ? TNY_buddy_treeview::node_group(row)
                                             : nullptr;
        if (group && !system_group_code(group->Fcode)) {
            add("BTN_add_user_current", 500341, [form, guarded] {
                if (form && guarded)
                    PL_add_buddy_by_menu(form, guarded, QStringLiteral("BTN_add_user_current"));
            });
            if (c->Env_create_low_level_group)
                add("BTN_add_user_lower", 500340, [form, guarded] {
                    if (form && guarded)
                        PL_add_buddy_by_menu(form, guarded, QStringLiteral("BTN_add_user_lower"));
                });
        }
    }
    // Captured by reference, so an entry uses the function that is set at the moment of the click
    // and does nothing if there is none.
    TNY_person_tree_calls& calls = window.person_trees().calls;
    // Sending must be switched on and blocking switched off; either setting alone can hide the
    // entry. The chat entry follows the same rule with its own pair.
    if (c->Env_send_msg_yes && !c->Env_use_block_msg)
        add("BTN_msg", 2801, [&calls, guarded] {
            if (guarded && calls.PL_send_msg_to_selected)
                calls.PL_send_msg_to_selected(guarded, false);
        });
    if (c->Env_send_chat_yes && !c->Env_use_block_chat)
        add("BTN_chat", 2800, [&calls, guarded] {
            if (guarded && calls.PL_chat_with_selected) calls.PL_chat_with_selected(guarded);
        });
    if (panel->actions().isEmpty()) return;
    panel->popup(at);
}

// Joins the bar, the add buttons, the drag calls and the buddy-change message to this window.
// Every function stored here that needs the window holds it through a guarded pointer, and
// release_tree_interaction takes the calls back.
void compose_tree_interaction(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    TNY_main_layout& m = window.main_layout();
    TNY_selected_users& bar = window.person_trees().selected_users;
    bar.bind(m.TR_selected_users, m.LA_selected_users, m.PA_tab_right_users_form,
             m.PA_tab_right_users_empty);
    // The bar's rows are painted as the person rows of the trees, with their close button.
    if (m.TR_selected_users) {
        m.TR_selected_users->ItemHeight = config()->get_treeview_item_height(0);
        hook_row_painter(m.TR_selected_users, [](TOnTreeviewWidget* t, TOnTreeNode* n,
                                                 TNY_canvas& canvas, const TRect& r, unsigned state,
                                                 int stage, bool& pictures, bool& plain) {
            TNY_buddy_paint_args args;
            args.use_pic = config()->Env_view_use_pic;
            args.is_selected_list = true;
            custom_drawitem_treeview_buddy(args, t, n, canvas, r, state, stage, pictures, plain);
        });
    }
    // Without a window the right pane counts as hidden.
    bar.right_pane_shown = [form] { return form && form->main_layout().FC_tab_right_visible; };
    bar.layout_right = [form] {
        if (!form) return;
        TNY_main_layout& layout = form->main_layout();
        layout.PA_tab_right_users_empty->hide();
        layout.PA_tab_right_users_form->raise();
    };
    for (TOnTreeviewWidget* tree :
         {m.TR_user_buddy, m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy,
          m.TR_user_search, m.TR_selected_users})
        if (tree)
            tree->OnAddButtonClick = [form](TOnTreeviewWidget* t, int left, int top, int, int h) {
                // The popup opens at the lower left corner of the button: left 40, top 100 and
                // height 24 give the point (40, 124).
                if (form) TR_user_buddyAddButtonClick(*form, t, QPoint(left, top + h));
            };
    TNY_tree_interaction_calls& c = window.person_trees().interaction.calls;
    c.selected_ids = [](TOnTreeviewWidget* tree) { return selected_user_ids(tree, false); };
    c.drag_picture = [](TOnTreeviewWidget* tree, bool group, const QString& name,
                        const QString& ids, QPixmap& picture) {
        TNY_image_list card;
        TNY_font font;
        font.Name = config()->Env_font_name;
        font.Size = config()->Env_font_size;
        (void)tree;
        // The name is handed over only for a dragged group; for people the ids alone describe the
        // drag. On failure the caller's picture stays as it was.
        if (!make_drag_image(card, font, clWindow, group, {}, group ? name : QString(),
                             QStringLiteral("|"), ids))
            return false;
        // A card without images still counts as success but leaves the picture unchanged.
        if (!card.Images.empty()) picture = QPixmap::fromImage(card.Images.front());
        return true;
    };
    c.open_phone_url = [form](const QString& url) {
        if (form && !url.trimmed().isEmpty())
            PL_run_explorer(form, url, {}, {}, QStringLiteral("GET"), {});
    };
    c.dial = [](const QString& number) {
        if (!number.isEmpty()) make_call({}, number, false, true);
    };
    c.new_sub_group = [form](TOnTreeviewWidget*, TOnTreeNode* row) {
        if (form) PL_create_buddy_sub_group(form, row);
    };
    // A change of the buddy list made on the user's other device; the tree's pointer handler
    // rests while rows go.
    set_dispatch_row(NS_CHANGE_BUDDY, [form](TNY_message_recieved_data& r) {
        // The buddy view is looked up for each message, so one that arrives without a window or
        // view is dropped.
        TNY_trees_context* trees = main_context().trees;
        auto* view = trees ? dynamic_cast<TNY_buddy_treeview*>(trees->buddy_view) : nullptr;
        if (!form || !view) return;
        const QPointer<TOnTreeviewWidget> tree(form->main_layout().TR_user_buddy);
        // Holds the tree's mouse-move handler while rows are removed. The callback below refers to
        // this local variable, so it may be called only until this function returns.
        TOnTreeviewWidget::TMouseEvent resting;
        recieved_ns_change_buddy(r.bytes(), view, [tree, &resting](bool attached) {
            if (!tree) return;
            // The calls must come in pairs, false and then true. False moves the handler out and
            // leaves the tree without one; true puts it back. A true with no false before it would
            // replace the tree's handler with an empty one.
            if (attached) {
                tree->OnMouseMove = std::move(resting);
                resting = nullptr;
            } else {
                resting = std::exchange(tree->OnMouseMove, nullptr);
            }
        });
    });
    c.pick_departments = [form](TOnTreeviewWidget*, TOnTreeNode*) {
        if (form)
            (void)PL_show_select_user_form(form, usuk_add_group, false, get_main_topmost(), nullptr,
                                           nullptr, {}, ns_connection_parts().buddy_rows, false,
                                           {});
    };
}

void release_tree_interaction(TFM_main& window) {
    // The handler is withdrawn first, so later buddy changes no longer reach this window's tree
    // through it.
    set_dispatch_row(NS_CHANGE_BUDDY, {});
    TNY_main_layout& m = window.main_layout();
    // The same trees as in compose_tree_interaction: one added to that list has to be added here
    // too, or it keeps its button handler.
    for (TOnTreeviewWidget* tree :
         {m.TR_user_buddy, m.TR_org1_buddy, m.TR_org2_buddy, m.TR_org3_buddy, m.TR_org4_buddy,
          m.TR_user_search, m.TR_selected_users})
        if (tree) tree->OnAddButtonClick = nullptr;
    window.person_trees().interaction.calls = {};
    // Drops a drag still under way. The SMS window's calls read this same state, so they find no
    // dragged people afterwards.
    window.person_trees().interaction.clear_drag();
    TNY_selected_users& bar = window.person_trees().selected_users;
    bar.right_pane_shown = nullptr;
    bar.layout_right = nullptr;
}
