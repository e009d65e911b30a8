// Which collector a tree takes, and the person-server requests behind the collectors.
#include "app/dest_list_wiring.h"

#include <QStackedWidget>

#include "controls/on_treeview_widget.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_window/compose_ns_connection.h"
#include "model/contacts_item.h"
#include "model/ps_requests.h"
#include "net/ds_client.h"
#include "trees/buddy_tree.h"
#include "trees/dest_lists.h"
#include "trees/org_trees.h"
#include "trees/person_search.h"

void fill_dest_list_calls(const QPointer<TFM_main>& form) {
    TNY_dest_list_calls& c = dest_list_calls();
    c.buddy_group_members = [](const QString& json) -> QString {
        TNY_buddy_tree* buddy = ns_connection_parts().buddy_tree;
        if (!buddy || !buddy->PL_get_user_buddy_tree_group(json)) return {};
        return ps_last_user_buddy_tree_group;
    };
    c.search_users = [](const QString& ids) {
        if (TNY_person_search* search = ns_connection_parts().search)
            (void)search->PL_search_ps(6006, false, 0, false, {}, upict_none, {}, ids);
    };
    c.org_group_users = [form](int command, int class_id, const QString& org_code) {
        std::vector<TNY_contacts_item*> out;
        // The organisation trees share one event holder: no request beside theirs.
        if (!form || form->org_trees().self_read_org_server) return out;
        QList<TNY_contacts_item*> found;
        QString ids;
        try {
            if (!search_ps_org(command, ps_event_main(), false, {}, true, &found, nullptr, nullptr,
                               nullptr, ids, {}, class_id, {}, org_code))
                return out;
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[PL_get_user_list_in_part_from_server] ") +
                        QString::fromUtf8(e.what()),
                    1);
            return out;
        }
        for (TNY_contacts_item* u : found)
            if (u) {
                TNY_contacts_item* entry = find_contacts_item_of_id(u->user_id);
                out.push_back(entry ? entry : u);
            }
        return out;
    };
}

std::vector<TNY_contacts_item*> PL_get_users_of_current_tree(TFM_main& w, TOnTreeviewWidget* tree,
                                                             const QString& filter,
                                                             bool org_by_server) {
    TNY_main_layout& m = w.main_layout();
    if (!tree ||
        (m.PA_tab_card && m.CARD_tab_chat && m.PA_tab_card->currentWidget() == m.CARD_tab_chat))
        return {};
    std::vector<const TOnTreeNode*> rows(tree->Selections.begin(), tree->Selections.end());
    if (rows.empty() && tree->Selected()) rows.push_back(tree->Selected());
    if (tree == m.TR_selected_users) {
        rows.clear();
        for (int i = 0; i < tree->Items.Count(); ++i) rows.push_back(tree->Items.Item(i));
        return PL_make_dest_list(filter, rows);
    }
    if (tree == m.TR_user_buddy) return PL_make_buddy_dest_list(rows, true);
    TNY_org_trees& org = w.org_trees();
    const bool org_tree = org.holds(tree);
    if (tree != m.TR_user_search && !org_tree) return {};
    if (org_tree && !org_by_server) return PL_make_dest_list(filter, rows);
    TNY_org_dest_args args;
    args.filter = filter;
    args.org_code = org.PL_get_org_code(0, tree);
    // A top row of a tree that is neither the own department's nor the department lists'.
    args.stop_at_top = send_msg_org_enabled && org.PL_get_org_code(1, tree).isEmpty() &&
                       org.PL_get_org_code(2, tree).isEmpty();
    return PL_make_org_dest_list(args, rows);
}
