// The organisation readers of the presence-server replies: the base tree (a whole level with
// its people), the child level below a given node, and the class-user menu with its search
// keys. Parent groups are found through the tree's sequence index.
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_readers.h"
#include "model/ps_records.h"
#include "model/ps_tree.h"
#include "model/user_names.h"

namespace {

bool is_top_group(const TNY_PS_recieved_item& r) {
    return r.group_seq == 1 || r.group_parent_id == 0;
}

// The person row and node of a record under parent; the user id goes to the friend list.
TNY_ps_tree_node* add_person_node(TNY_ps_packet_object& c, TNY_ps_tree* tree,
                                  TNY_ps_tree_node* parent, TNY_contacts_item* e,
                                  const TNY_PS_recieved_item& r, const QString& org_group) {
    auto* row = new TNY_contacts_group_item;
    r.Assign_group(row);
    row->Ftreeview_name = tree ? tree->Name : QString();
    row->Fuser_item = e;
    row->FText = e->user_id + QLatin1Char('[') + e->user_name + QLatin1Char(']');
    if (!org_group.isNull()) row->Forg_group_code = org_group;
    org_group_rows().add(row);
    TNY_ps_tree_node* node = nullptr;
    if (tree) {
        node = tree->add(parent, get_user_display_name(row, e, 0, false, false), e->user_state, row,
                         c.Fdraw_user_buddy_height ? 5 : 3);
        node->User = e;
        e->Ftreenode_items.add(node);
    }
    c.Fregister_friends += e->user_id + QLatin1Char('|');
    if (c.Fdraw_user_buddy && c.FOnAfterReadEvent) c.FOnAfterReadEvent(&c, 0, e, uprsk_http_image);
    return node;
}

}  // namespace

void TNY_ps_readers::read_xml_base(TNY_ps_packet_object& c, const QString& body,
                                   bool with_persons) {
    TNY_ps_tree* tree = FViewControl;
    TNY_PS_recieved_items records;
    records.splite_data(body);
    c.FRecordCount += records.Count();
    const auto cfg = config();
    const QString tree_name = tree ? tree->Name : QString();
    const bool by_class = c.Fsearch_class_id != -1;
    for (int i = 0; i < records.Count(); ++i) {
        const TNY_PS_recieved_item& r = *records.at(i);
        if (cfg->Env_org_group_no_topnode && is_top_group(r)) continue;
        TNY_ps_tree_node* parent = tree ? tree->find_group_by_seq(r.group_parent_id) : nullptr;
        if (r.gubun == QLatin1String("G")) {
            if (by_class && org_group_rows().find_group_item(usgk_group_code, r, tree_name))
                continue;
            if (by_class && !parent) {
                add_log(QStringLiteral("[read_xml_base_tree] no parent group(%1) for %2")
                            .arg(r.group_parent_id)
                            .arg(r.group_code),
                        0);
                continue;
            }
            auto* row = new TNY_contacts_group_item;
            r.Assign_group(row);
            row->Forg_code = r.org_code;
            row->Ftreeview_name = tree_name;
            const QString label = [&] {
                const QString l = get_multi_lang_name(row->FText);
                return l.isEmpty() ? dictionary_text(90870) : l;
            }();
            if (c.Fcommand == PS_GET_MY_MANAGER) row->FText = dictionary_text(700026);
            org_group_rows().add(row);
            if (tree) tree->add(parent, label, 0, row, r.group_parent_id == 1 ? 4 : 3);
        } else if (r.gubun == QLatin1String("P") && with_persons) {
            if (by_class && org_group_rows().find_group_item(usgk_group_seq, r, tree_name))
                continue;
            if (by_class && !parent) continue;
            TNY_contacts_item* e = person_entry(c, r, true, false);
            if (e) add_person_node(c, tree, parent, e, r, QString());
        }
    }
    if (tree && with_persons) {
        bool marked = false;
        tree->for_each([&](TNY_ps_tree_node* n) {
            if (marked || !n->is_group() || !n->Row) return;
            const auto& siblings = n->node_parent() ? n->node_parent()->children() : tree->roots();
            if (siblings.back().get() == n) {
                n->Row->Flast_group = true;
                marked = true;
            }
        });
    }
    add_log(QStringLiteral("[read_xml_base] record count(%1)").arg(records.Count()), 3);
    if (c.FOnAfterReadEvent) c.FOnAfterReadEvent(&c, -1, nullptr, uprsk_http_image);
}

void TNY_ps_readers::read_xml_child(TNY_ps_packet_object& c, const QString& body,
                                    bool with_persons) {
    TNY_ps_tree* tree = FViewControl ? FViewControl : FParentTree;
    TNY_ps_tree_node* parent = FViewParentNode;
    TNY_PS_recieved_items records;
    records.splite_data(body);
    c.FRecordCount += records.Count();
    const QString tree_name = tree ? tree->Name : QString();
    const QString parent_org_group =
        parent && parent->Row ? parent->Row->Forg_group_code : QString(QLatin1String(""));
    const QString parent_type = parent ? (parent->Model ? parent->Model->Fcontacts_type
                                          : parent->Row ? parent->Row->Fcontacts_type
                                                        : QString())
                                       : QString();
    const QString parent_code = parent ? (parent->Model ? parent->Model->Fgcode
                                          : parent->Row ? parent->Row->Fgroup_code
                                                        : QString())
                                       : QString();
    const bool dept_rule =
        with_persons && parent_type.compare(QLatin1String("DEPT"), Qt::CaseInsensitive) == 0;
    TNY_ps_tree_node* last_group = nullptr;
    for (int i = 0; i < records.Count(); ++i) {
        const TNY_PS_recieved_item& r = *records.at(i);
        if (r.gubun == QLatin1String("T")) {
            if (parent && parent->Row) {
                r.Assign_group(parent->Row);
                parent->Text = parent->Row->FText;
                parent->HeightKind = 4;
            }
        } else if (r.gubun == QLatin1String("G")) {
            const bool shown =
                dept_rule ? r.group_code == parent_code
                          : org_group_rows().find_group_item(usgk_group_code, r, tree_name);
            if (shown) continue;
            auto* row = new TNY_contacts_group_item;
            r.Assign_group(row);
            row->Ftreeview_name = tree_name;
            row->Forg_group_code = parent_org_group;
            if (dept_rule) row->Fcontacts_type = QStringLiteral("dept");
            org_group_rows().add(row);
            if (tree) {
                const QString l = get_multi_lang_name(row->FText);
                last_group = tree->add(parent, l.isEmpty() ? dictionary_text(90870) : l, 0, row, 3);
            }
        } else if (r.gubun == QLatin1String("P") && with_persons) {
            TNY_contacts_item* e = person_entry(c, r, true, false);
            if (!e) continue;
            add_person_node(c, tree, parent, e, r, parent_org_group);
            c.Freturn_user_ids += e->user_id + QLatin1Char('|');
        }
    }
    if (last_group && last_group->Row) last_group->Row->Flast_group = true;
    add_log(QStringLiteral("[read_xml_child] record count(%1)").arg(records.Count()), 3);
    if (c.FOnAfterReadEvent) {
        c.FOnAfterReadEvent(&c, -1, nullptr, uprsk_http_image);
        if (c.Fcommand == 6013) c.FOnAfterReadEvent(&c, -1, nullptr, uprsk_expand);
    }
}

void TNY_ps_readers::read_xml_class_users(TNY_ps_packet_object& c, const QString& body) {
    TNY_PS_recieved_items records;
    records.splite_data(body);
    c.FRecordCount += records.Count();
    const bool pic = config()->Env_view_use_pic;
    for (int i = 0; i < records.Count(); ++i) {
        const TNY_PS_recieved_item& r = *records.at(i);
        if (r.gubun != QLatin1String("P")) continue;
        const QString field5 =
            r.user_field5.trimmed().isEmpty() ? QString() : r.user_field5 + QStringLiteral("- ");
        const QString group = get_multi_lang_name(r.group_name);
        if (FPopupMenu) {
            if (person_entry(c, r, true, false)) {
                TNY_ps_menu_item item;
                item.Caption = QStringLiteral("%1 [%2%3] ")
                                   .arg(get_gbl_name(r.user_name, r.user_gbl_name), field5, group);
                item.Name = QStringLiteral("porg_srh_user_%1").arg(i) + get_now_stamp(true);
                item.Hint = r.user_id;
                item.Tag = pic ? 777 : 0;
                item.HelpContext = i;
                FPopupMenu->Items.push_back(item);
                if (!FPopupMenu->OnClick) FPopupMenu->OnClick = c.FOnUsersClick;
            }
        }
        search_org_keys().append(QStringLiteral("%1|%2|%3|%4%5|%6")
                                     .arg(r.user_id)
                                     .arg(r.group_seq)
                                     .arg(r.group_parent_id)
                                     .arg(field5, group, r.group_code));
    }
    add_log(QStringLiteral("[read_xml_class_users] record count(%1)").arg(records.Count()), 3);
}
