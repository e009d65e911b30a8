// Projection of a tree-model subtree into a tree view: the clearing pass, the fill pass with
// its group filters and the user search (initial consonants or a field text), and the copy
// builds of the pickers. Main thread only; entry fields are read under the registry lock.
#include <QSet>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/personal_filter.h"
#include "model/contacts_node.h"
#include "model/user_names.h"

namespace {

QString yes_no(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool is_reserved(const QString& code) {
    return code == velmor_sys_chat_bot || code == velmor_sys_birthday ||
           code == velmor_sys_self_group;
}

bool one_of(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c)) return true;
    return false;
}

}  // namespace

// What one build needs while it walks.
struct TNY_contacts_node::ViewBuild {
    ViewKind kind;
    TNY_buddy_tree_view* view;
    QString find_data;  // as given
    QString find_trimmed;
    QString find_upper;
    bool first, is_draw_user_buddy, copy_mode, only_group, only_chat_group, use_seltree;
    std::shared_ptr<const TNY_dadi_config> settings;

    TNY_tree_row*& row_of(TNY_contacts_node* n) const {
        return use_seltree ? n->Fseltreenode : n->Ftreenode;
    }

    // A user matches the search by the initial consonants of the first characters of the name,
    // or by the search text inside one of the variant's fields.
    [[nodiscard]] bool matches(const TNY_contacts_item& u) const {
        const QString& name = u.user_name;
        if (name.size() >= find_data.size() &&
            TNY_hanguel_splite::Check_SplitJaMo(
                QString::fromRawData(name.constData(), find_data.size()), find_data))
            return true;
        const auto has = [&](const QString& field) { return field.toUpper().contains(find_upper); };
        if (kind == ViewKind::all && (has(u.user_id) || has(u.user_comp_name))) return true;
        return has(u.user_name) || has(u.user_group_name) || has(u.user_tel_home) ||
               has(u.user_tel_office) || has(u.user_tel_ipphone) || has(u.user_tel_company) ||
               has(u.user_tel_mobile) || has(u.user_paycl_name);
    }
};

bool TNY_contacts_node::is_no_expand_user_buddy(const TNY_contacts_node* row_node) {
    return row_node && is_reserved(row_node->Fcode);
}

void TNY_contacts_node::make_user_buddy_treeview(TNY_buddy_tree_view* view,
                                                 const QString& find_data, bool expand, bool first,
                                                 bool is_draw_user_buddy, bool copy_mode,
                                                 bool only_group, void*, bool only_chat_group,
                                                 bool use_seltree, bool use_sort,
                                                 bool use_other_group) {
    make_view(ViewKind::all, view, find_data, expand, first, is_draw_user_buddy, copy_mode,
              only_group, only_chat_group, use_seltree, use_sort, use_other_group);
}

void TNY_contacts_node::make_user_buddy_treeview_active(TNY_buddy_tree_view* view,
                                                        const QString& find_data, bool expand,
                                                        bool first, bool is_draw_user_buddy,
                                                        bool copy_mode, bool only_group, void*,
                                                        bool only_chat_group, bool use_seltree,
                                                        bool use_sort, bool use_other_group) {
    make_view(ViewKind::active, view, find_data, expand, first, is_draw_user_buddy, copy_mode,
              only_group, only_chat_group, use_seltree, use_sort, use_other_group);
}

void TNY_contacts_node::make_user_buddy_treeview_other(TNY_buddy_tree_view* view,
                                                       const QString& find_data, bool expand,
                                                       bool first, bool is_draw_user_buddy,
                                                       bool copy_mode, bool only_group, void*,
                                                       bool only_chat_group, bool use_seltree,
                                                       bool use_sort, bool use_other_group) {
    make_view(ViewKind::other, view, find_data, expand, first, is_draw_user_buddy, copy_mode,
              only_group, only_chat_group, use_seltree, use_sort, use_other_group);
}

void TNY_contacts_node::copy_user_buddy_treeview(TNY_buddy_tree_view* view,
                                                 const QString& find_data, bool is_draw_user_buddy,
                                                 bool only_group, void* user_treeview) {
    add_log(QStringLiteral("[TRACE-END] copy_user_buddy_treeview"), 3);
    make_user_buddy_treeview(view, find_data, false, false, is_draw_user_buddy, true, only_group,
                             user_treeview, true, true, false, true);
}

void TNY_contacts_node::copy_user_buddy_treeview_active(TNY_buddy_tree_view* view,
                                                        const QString& find_data,
                                                        bool is_draw_user_buddy, bool only_group,
                                                        void* user_treeview) {
    add_log(QStringLiteral("[TRACE-END] copy_user_buddy_treeview"), 3);
    make_user_buddy_treeview_active(view, find_data, false, false, is_draw_user_buddy, true,
                                    only_group, user_treeview, true, true, false, true);
}

void TNY_contacts_node::make_view(ViewKind kind, TNY_buddy_tree_view* view,
                                  const QString& find_data, bool expand, bool first,
                                  bool is_draw_user_buddy, bool copy_mode, bool only_group,
                                  bool only_chat_group, bool use_seltree, bool use_sort,
                                  bool use_other_group) {
    if (!view || count() == 0 || FPaintTreeview) return;
    add_log(QStringLiteral("[TRACE-START] make_user_buddy_treeview. ItemHeight[%1] Afirst[%2] "
                           "Ais_draw_user_buddy[%3]")
                .arg(view->item_height())
                .arg(yes_no(first), yes_no(is_draw_user_buddy)),
            3);
    FPaintTreeview = true;
    bool ok = true;
    try {
        if (!copy_mode && !use_seltree) {
            clear_view_rows(view);
            view->clear_tree_view();
        }
        ViewBuild b{kind,
                    view,
                    find_data,
                    find_data.trimmed(),
                    find_data.toUpper(),
                    first,
                    is_draw_user_buddy,
                    copy_mode,
                    only_group,
                    only_chat_group,
                    use_seltree,
                    config()};
        {
            TNY_registry_lock lock;  // entry fields are written by the presence worker
            fill_view(b, use_other_group);
        }
        if (use_sort) view->sort_treeview_by_kind();
        if (expand || !find_data.isEmpty() || only_group) view->expand_all();
    } catch (...) {
        ok = false;
        add_log(QStringLiteral("[make_user_buddy_treeview] build failed"), 1);
    }
    view->TopScroll();
    FPaintTreeview = false;
    if (ok) add_log(QStringLiteral("[TRACE-END] make_user_buddy_treeview"), 3);
}

void TNY_contacts_node::clear_view_rows(TNY_buddy_tree_view* view) {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* child : Fsubitems) {
        if (child->count() > 0) {
            child->clear_view_rows(view);
        } else if (child->Fdata && child->Fdata->get_treenode_items_count() > 0) {
            try {
                child->Fdata->delete_treenode_item(view->view_id(), false, true);
            } catch (...) {
                add_log(QStringLiteral("[make_user_buddy_treeview] clearing ") + child->Fcaption,
                        1);
            }
        }
    }
    Ftreenode = nullptr;
}

void TNY_contacts_node::fill_view(ViewBuild& b, bool top_level) {
    TNY_buddy_tree_view* view = b.view;
    TNY_tree_row* parent_row = b.row_of(this);
    const bool searching = !b.find_trimmed.isEmpty();
    const bool trace = log_wanted(0);
    for (TNY_contacts_node* child : Fsubitems) {
        if (trace)
            add_log(QStringLiteral("[make_user_buddy_treeview] parent[%1:%2] node[%3:%4] count[%5]")
                        // One pass, so a "%n" inside a caption is never taken for a marker.
                        .arg(Fcode, Fcaption, child->Fcaption, child->Fcode,
                             QString::number(child->count())),
                    0);
        if (child->Fgroup) {
            const QString& code = child->Fcode;
            if (b.only_chat_group &&
                (one_of(code, {"phoneaddr", "callAddress", "roleGroup", "callcenter"}) ||
                 (!top_level && one_of(code, {"coop", "share", "agile", "dept"})) ||
                 (code == QLatin1String("coop") && !b.settings->Env_view_use_portal_contacts) ||
                 (code == QLatin1String("share") && !b.settings->Env_view_use_portal_share)))
                continue;
            if (b.copy_mode && is_reserved(code)) continue;
            if (searching && one_of(code, {"coop", "share", "agile"})) continue;
            TNY_tree_row*& row = b.row_of(child);
            row = view->add_row(parent_row, QString(), child->FImageIndex, child, nullptr,
                                parent_row ? 3 : 4);
            child->Flevel = view->row_level(row);
            if (child->count() > 0) child->fill_view(b, true);
            if (!b.only_group && !b.find_data.isEmpty() && view->child_row_count(row) == 0) {
                row->delete_row();
                row = nullptr;
            }
            continue;
        }
        TNY_contacts_item* user = child->Fdata;
        if (b.only_group || !user) continue;
        if (b.kind == ViewKind::active && user->user_f_status == QLatin1String("W")) continue;
        if (searching
                ? !b.matches(*user)
                : (b.settings->Env_display_contacts_type == 1 && user->user_state == kStateOffline))
            continue;
        TNY_tree_row*& row = b.row_of(child);
        row = view->add_row(parent_row,
                            get_user_display_name(*b.settings, nullptr, user,
                                                  user_name_kind(*b.settings), false, false),
                            user->user_state, nullptr, user, b.is_draw_user_buddy ? 5 : 3);
        if (b.is_draw_user_buddy && b.first) view->draw_buddy_treenode(user);
        child->Flevel = view->row_level(row);
        user->Ftreenode_items.add(row);
        if (b.find_data.isEmpty())
            view->calculate_online_treeview(parent_row, b.kind == ViewKind::active);
    }
    view->draw_buddy_treenode(nullptr);
}
