// Projection of a tree-model subtree into a tree view: the clearing pass, the fill pass with
// its group filters and the user search (initial consonants or a field text), and the copy
// builds of the pickers. Main thread only; entry fields are read under the registry lock.
#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/personal_filter.h"
#include "model/buddy_tree_upkeep.h"
#include "model/contacts_node.h"
#include "model/contacts_node_search.h"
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
    // Size and first letter first: a search keystroke asks this for every group.
    for (const char* c : codes) {
        const auto size = qsizetype(std::char_traits<char>::length(c));
        if (code.size() == size && code.front() == QLatin1Char(c[0]) &&
            code == QLatin1String(c, size))
            return true;
    }
    return false;
}

// A user's row of a search build, under parent.
TNY_tree_row* add_user_row(TNY_buddy_tree_view* view, TNY_tree_row* parent, TNY_contacts_item* user,
                           const TNY_dadi_config& settings, bool draw_pictures) {
    return view->add_row(
        parent,
        get_user_display_name(settings, nullptr, user, user_name_kind(settings), false, false),
        user->user_state, nullptr, user, draw_pictures ? 5 : 3);
}

// A search build's rows that a view holds unmade, owned by the view's maker: the matches and
// the groups above them as records of a tree, made depth first, each sibling list put in
// order by kind when it is first reached (as sorting the made rows would order it).
class TDeferredRows {
public:
    struct Rec {
        TNY_contacts_node* node = nullptr;
        TNY_contacts_item* user = nullptr;  // null: a group row
        std::int32_t parent = -1;           // the record of the group row above; -1: top level
        std::int32_t first_child = -1, last_child = -1, next_sibling = -1;
        bool gone = false;  // its node left the tree: never made
    };
    std::vector<Rec> recs;
    std::vector<std::int32_t> top;  // the top-level records
    const TNY_contacts_node* root = nullptr;
    TNY_buddy_tree_view* view = nullptr;
    std::shared_ptr<const TNY_dadi_config> settings;
    bool draw_pictures = false, first = false, sort = false;
    bool seltree = false;  // the rows are the nodes' second rows (Fseltreenode)
    std::uint64_t entries_generation = 0;

    TDeferredRows();
    ~TDeferredRows();
    TDeferredRows(const TDeferredRows&) = delete;
    TDeferredRows& operator=(const TDeferredRows&) = delete;

    [[nodiscard]] int height(const Rec& r) const {
        return r.user ? (draw_pictures ? 5 : 3) : (r.parent >= 0 ? 3 : 4);
    }
    void start() {
        rows.assign(recs.size(), nullptr);
        stack.clear();
        stack.push_back({top, 0});
    }
    bool make(int n);
    void tree_changed(const TNY_contacts_node* node);

private:
    struct Level {
        std::vector<std::int32_t> kids;
        size_t at = 0;
    };
    void enter(std::int32_t r);
    // Marks the record and its subtree gone; counts the rows and units not made among them.
    void drop(std::int32_t r, int& rows_left, int& units_left);

    std::vector<TNY_tree_row*> rows;  // per record, once made
    // The group records by node address, made at the first change of the tree.
    std::vector<std::pair<std::uintptr_t, std::int32_t>> groups;
    std::vector<Level> stack;
    std::vector<TNY_row_sort_item> sort_items;
    std::vector<int> positions;
};

std::atomic<int> deferred_count{0};
std::vector<TDeferredRows*>& deferred_list() {
    static std::vector<TDeferredRows*> list;
    return list;
}

// The lists of the last deferral freed, kept for the next: a keystroke's lists (a megabyte at
// 100,000 users) are then not new memory, whose first touch costs a page fault a page. The
// worker that made a tree's search index sizes them for it (reserve_deferred_lists).
struct TDeferredSpare {
    std::mutex lock;
    std::vector<TDeferredRows::Rec> recs;
    std::vector<TNY_tree_row*> rows;
};
TDeferredSpare& deferred_spare() {
    static TDeferredSpare spare;
    return spare;
}

// The spare lists sized for a build of up to n records, their memory written.
void reserve_deferred_lists(size_t n) {
    TDeferredSpare& spare = deferred_spare();
    {
        std::lock_guard g(spare.lock);
        if (spare.recs.capacity() >= n && spare.rows.capacity() >= n) return;
    }
    std::vector<TDeferredRows::Rec> recs(n);
    std::vector<TNY_tree_row*> rows(n);
    recs.clear();
    rows.clear();
    std::lock_guard g(spare.lock);
    if (recs.capacity() > spare.recs.capacity()) spare.recs.swap(recs);
    if (rows.capacity() > spare.rows.capacity()) spare.rows.swap(rows);
}

TDeferredRows::TDeferredRows() {
    deferred_list().push_back(this);
    deferred_count.fetch_add(1, std::memory_order_relaxed);
    TDeferredSpare& spare = deferred_spare();
    std::lock_guard g(spare.lock);
    recs.swap(spare.recs);
    rows.swap(spare.rows);
}

TDeferredRows::~TDeferredRows() {
    std::erase(deferred_list(), this);
    deferred_count.fetch_sub(1, std::memory_order_relaxed);
    recs.clear();
    rows.clear();
    TDeferredSpare& spare = deferred_spare();
    std::lock_guard g(spare.lock);
    if (recs.capacity() > spare.recs.capacity()) spare.recs.swap(recs);
    if (rows.capacity() > spare.rows.capacity()) spare.rows.swap(rows);
}

void TDeferredRows::enter(std::int32_t r) {
    Level level;
    for (std::int32_t c = recs[size_t(r)].first_child; c >= 0; c = recs[size_t(c)].next_sibling)
        level.kids.push_back(c);
    if (sort && level.kids.size() > 1) {
        sort_items.clear();
        for (const std::int32_t c : level.kids) {
            const Rec& k = recs[size_t(c)];
            sort_items.emplace_back(k.user ? nullptr : k.node, k.user);
        }
        if (order_rows_by_kind(sort_items, positions)) {
            std::vector<std::int32_t> sorted;
            sorted.reserve(level.kids.size());
            for (const int p : positions) sorted.push_back(level.kids[size_t(p)]);
            level.kids.swap(sorted);
        }
    }
    stack.push_back(std::move(level));
}

bool TDeferredRows::make(int n) {
    // Entries freed at a logout are never read.
    if (entries_generation != contacts_entries_generation()) return false;
    TNY_registry_lock lock;  // entry fields are written by the presence worker
    int made = 0;
    // Never a group row last: its first child comes with it, so that it reads as a parent.
    bool open = false;
    while ((made < n || open) && !stack.empty()) {
        Level& level = stack.back();
        if (level.at == level.kids.size()) {
            stack.pop_back();
            continue;
        }
        const std::int32_t r = level.kids[level.at++];
        Rec& rec = recs[size_t(r)];
        if (rec.gone) continue;
        TNY_tree_row* parent_row = rec.parent >= 0 ? rows[size_t(rec.parent)] : nullptr;
        TNY_tree_row* row;
        if (!rec.user) {
            row = view->add_row(parent_row, QString(), rec.node->FImageIndex, rec.node, nullptr,
                                height(rec));
        } else {
            row = add_user_row(view, parent_row, rec.user, *settings, draw_pictures);
            if (draw_pictures && first) view->draw_buddy_treenode(rec.user);
            rec.user->Ftreenode_items.add(row);
        }
        rows[size_t(r)] = row;
        (seltree ? rec.node->Fseltreenode : rec.node->Ftreenode) = row;
        rec.node->Flevel = view->row_level(row);
        ++made;
        open = rec.first_child >= 0;
        if (open) enter(r);  // a reference into stack may move: taken last
    }
    view->draw_buddy_treenode(nullptr);
    return made > 0;
}

void TDeferredRows::drop(std::int32_t r, int& rows_left, int& units_left) {
    Rec& rec = recs[size_t(r)];
    if (rec.gone) return;
    rec.gone = true;
    if (!rows[size_t(r)]) {
        ++rows_left;
        units_left += height(rec);
    }
    for (std::int32_t c = rec.first_child; c >= 0; c = recs[size_t(c)].next_sibling)
        drop(c, rows_left, units_left);
}

void TDeferredRows::tree_changed(const TNY_contacts_node* node) {
    // The records whose parent is the changed node: those no longer among its children and
    // not moved under another node are gone (the caller may free them). A moved one stays in
    // its place until the next build, as its row would.
    std::int32_t at = -1;
    if (node != root) {
        if (groups.empty()) {
            for (size_t i = 0; i < recs.size(); ++i)
                if (!recs[i].user)
                    groups.emplace_back(std::uintptr_t(recs[i].node), std::int32_t(i));
            std::sort(groups.begin(), groups.end());
        }
        const auto it = std::lower_bound(groups.begin(), groups.end(),
                                         std::make_pair(std::uintptr_t(node), std::int32_t(-1)));
        if (it == groups.end() || it->first != std::uintptr_t(node)) return;  // no match below
        at = it->second;
    }
    const auto& children = node->subitems();
    int rows_left = 0, units_left = 0;
    const auto check = [&](std::int32_t c) {
        const TNY_contacts_node* n = recs[size_t(c)].node;
        if (!recs[size_t(c)].gone && n->Fparent == node &&
            std::find(children.begin(), children.end(), n) == children.end())
            drop(c, rows_left, units_left);
    };
    if (at < 0) {
        for (const std::int32_t c : top) check(c);
    } else {
        for (std::int32_t c = recs[size_t(at)].first_child; c >= 0;
             c = recs[size_t(c)].next_sibling)
            check(c);
    }
    // Last: when nothing is left the view frees its maker, and with it this object.
    if (rows_left > 0) view->drop_deferred_rows(rows_left, units_left);
}

}  // namespace

bool deferred_rows_active() {
    return deferred_count.load(std::memory_order_relaxed) > 0;
}

void deferred_rows_tree_changed(const TNY_contacts_node* node) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    // A drop may end a deferral (the view frees its maker): walk a copy.
    const std::vector<TDeferredRows*> list = deferred_list();
    for (TDeferredRows* d : list)
        if (std::find(deferred_list().begin(), deferred_list().end(), d) != deferred_list().end())
            d->tree_changed(node);
}

// What one build needs while it walks.
struct TNY_contacts_node::ViewBuild {
    ViewKind kind;
    TNY_buddy_tree_view* view;
    QString find_data;  // as given
    QString find_trimmed;
    QString find_upper;
    bool first, is_draw_user_buddy, copy_mode, only_group, only_chat_group, use_seltree;
    std::shared_ptr<const TNY_dadi_config> settings;
    bool clears = false;  // the view is emptied first (else rows are added)

    TNY_tree_row*& row_of(TNY_contacts_node* n) const {
        return use_seltree ? n->Fseltreenode : n->Ftreenode;
    }

    // Groups left out of the view with their subtrees. top_level: false for the indexed
    // node's own children when the build leaves out the other groups.
    [[nodiscard]] bool skips_group(const QString& code, bool top_level, bool searching) const {
        if (only_chat_group &&
            (one_of(code, {"phoneaddr", "callAddress", "roleGroup", "callcenter"}) ||
             (!top_level && one_of(code, {"coop", "share", "agile", "dept"})) ||
             (code == QLatin1String("coop") && !settings->Env_view_use_portal_contacts) ||
             (code == QLatin1String("share") && !settings->Env_view_use_portal_share)))
            return true;
        if (copy_mode && is_reserved(code)) return true;
        return searching && one_of(code, {"coop", "share", "agile"});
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
                                    only_group, user_treeview, true, true, true, true);
}

void TNY_contacts_node::prepare_search_index() {
    if (count() == 0 || FPaintTreeview) return;
    if (!search_index_) search_index_.reset(new TNY_contacts_search_index);
    if (!search_index_->sync_tree(*this)) return;
    TNY_registry_lock lock;  // entry fields are written by the presence worker
    search_index_->sync_keys();
}

void TNY_contacts_node::prepare_detached_search_index() {
    if (count() == 0) return;
    if (!search_index_) search_index_.reset(new TNY_contacts_search_index);
    if (!search_index_->sync_tree(*this)) return;
    search_index_->make_first_keys();
    search_index_->prepare_search_lists();
    reserve_deferred_lists(search_index_->items().size());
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
    bool record = false;
    try {
        // A search shows only matches and the groups above them: those rows are built from
        // the index, not from a walk of the whole tree. While current, the index also serves
        // the clearing of the rows (other builds do not make it again).
        const bool search_build = !find_data.trimmed().isEmpty() && !only_group;
        if (search_build && !search_index_) search_index_.reset(new TNY_contacts_search_index);
        const bool flat = search_index_ && (search_build || search_index_->is_current()) &&
                          search_index_->sync_tree(*this);
        const bool clears = !copy_mode && !use_seltree;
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
        b.clears = clears;
        // A keystroke that narrows the search keeps the rows of the one before and removes
        // only what no longer matches, when nothing else changed the view or the tree since.
        const unsigned options = unsigned(kind) | unsigned(is_draw_user_buddy) << 2 |
                                 unsigned(only_chat_group) << 3 | unsigned(use_sort) << 4 |
                                 unsigned(use_other_group) << 5 | unsigned(expand) << 6;
        // A view that makes rows as they come into view is handed the matches unmade: a
        // keystroke then costs the rows shown, not one row per match.
        // A copy into a view its caller emptied (a picker's) is deferred as well.
        const bool copy_into_empty =
            copy_mode && use_seltree && !b.row_of(this) && !view->holds_rows();
        const bool defer =
            search_build && flat && (clears || copy_into_empty) && view->defers_rows();
        const bool may_keep = search_build && flat && clears && !first && !defer;
        bool deferred = false;
        if (search_build) {
            TNY_registry_lock lock;  // entry fields are written by the presence worker
            find_users(b, use_other_group);
        }
        if (search_index_ && !search_index_->orphans.empty()) {
            // Rows whose groups were walked again since the last search build.
            auto& built = search_index_->built;
            if (may_keep && built.view == view->view_id() &&
                built.view_revision == view->rows_revision()) {
                for (TNY_tree_row* row : search_index_->orphans) row->delete_row();
                built.view_revision = view->rows_revision();
            } else {
                built.view = nullptr;
            }
            search_index_->orphans.clear();
        }
        const bool kept = may_keep && keep_found_rows(b, options);
        if (search_index_) {
            search_index_->rekeyed_users.clear();
            if (!kept) search_index_->built.view = nullptr;
        }
        if (clears && !kept) {
            if (flat)
                clear_view_rows_flat();
            else
                clear_view_rows();
            view->clear_tree_view();
        }
        if (!kept) {
            TNY_registry_lock lock;
            if (search_build) {
                deferred = defer && defer_found_rows(b, use_sort);
                if (!deferred) make_found_rows(b);
            } else
                fill_view(b, use_other_group);
        }
        if (use_sort && !deferred) view->sort_treeview_by_kind();
        if (expand || !find_data.isEmpty() || only_group) view->expand_all();
        if (may_keep) {
            auto& built = search_index_->built;
            built.view = view->view_id();
            built.rebuilds = search_index_->rebuilds();
            built.settings = b.settings.get();
            built.options = options;
            record = true;
        }
    } catch (...) {
        ok = false;
        if (search_index_) search_index_->built.view = nullptr;
        add_log(QStringLiteral("[make_user_buddy_treeview] build failed"), 1);
    }
    view->TopScroll();
    if (record) search_index_->built.view_revision = view->rows_revision();
    FPaintTreeview = false;
    if (ok) add_log(QStringLiteral("[TRACE-END] make_user_buddy_treeview"), 3);
}

// The group rows of the main view are forgotten before the view is emptied; the users' rows
// need nothing here, because the view drops every back-link to the rows it removes.
void TNY_contacts_node::clear_view_rows() {
    std::lock_guard g(lock_);
    for (TNY_contacts_node* child : Fsubitems)
        if (child->count() > 0) child->clear_view_rows();
    Ftreenode = nullptr;
}

// The same as clear_view_rows, over the index's list.
void TNY_contacts_node::clear_view_rows_flat() {
    for (const auto& item : search_index_->items())
        if (item.user < 0 && item.has_children) item.node->Ftreenode = nullptr;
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
            if (b.skips_group(child->Fcode, top_level, searching)) continue;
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
        if (b.settings->Env_display_contacts_type == 1 && user->user_state == kStateOffline)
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

void TNY_contacts_node::find_users(ViewBuild& b, bool top_level) {
    TNY_contacts_search_index& index = *search_index_;
    index.sync_keys();
    const auto& items = index.items();
    const auto& users = index.users();
    // An emptied view has no row for this node (the clearing forgets it).
    TNY_tree_row* top_row = b.clears ? nullptr : b.row_of(this);
    const int top_level_depth = top_row ? b.view->row_level(top_row) + 1 : 0;

    // Which nodes the walk would reach; the groups it reaches get their level and lose their
    // row, as an empty group of a search does.
    auto& shown = index.shown;
    shown.assign(items.size(), 0);
    // Group nodes lie apart in memory, and so do their codes' texts: the nodes are fetched
    // well ahead, the texts (found through the node) nearer.
    constexpr size_t kFar = 64, kNear = 16;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + kFar < items.size() && items[i + kFar].user < 0) {
            const TNY_contacts_node* next = items[i + kFar].node;
            __builtin_prefetch(&next->Fcode);
            __builtin_prefetch(&next->Flevel);
            __builtin_prefetch(&next->Ftreenode);
        }
        if (i + kNear < items.size() && items[i + kNear].user < 0)
            __builtin_prefetch(items[i + kNear].node->Fcode.constData());
        const auto& item = items[i];
        if (item.parent >= 0 && !shown[size_t(item.parent)]) continue;
        if (item.user >= 0) {
            shown[i] = 1;
            continue;
        }
        TNY_contacts_node* group = item.node;
        if (b.skips_group(group->Fcode, item.parent >= 0 || top_level, true)) continue;
        shown[i] = 1;
        group->Flevel = top_level_depth + item.depth - 1;
        b.row_of(group) = nullptr;
    }

    // The matches, from the index's texts alone: no entry is read.
    const bool all_fields = b.kind == ViewKind::all;
    auto& found = index.found;
    auto& matched = index.matched;
    found.clear();
    matched.assign(users.size(), 0);
    const auto query = TNY_contacts_search_index::query(b.find_data, b.find_upper, all_fields);
    if (query.field_by_field) {
        for (size_t i = 0; i < users.size(); ++i)
            if (shown[size_t(users[i].item)] && index.matches(users[i], query)) {
                found.push_back(std::int32_t(i));
                matched[i] = 1;
            }
        return;
    }
    // The field texts are searched in one scan of the whole buffer, the names user by user.
    auto& hits = index.key_hits;
    index.field_hits(query, hits);
    for (size_t i = 0; i < users.size(); ++i)
        if (shown[size_t(users[i].item)] &&
            (hits[size_t(users[i].key)] || index.name_matches(users[i], query))) {
            found.push_back(std::int32_t(i));
            matched[i] = 1;
        }
}

bool TNY_contacts_node::keep_found_rows(ViewBuild& b, unsigned options) {
    TNY_contacts_search_index& index = *search_index_;
    TNY_buddy_tree_view* view = b.view;
    if (!index.reusable(view->view_id(), view->rows_revision(), b.settings.get(), options))
        return false;
    const auto& items = index.items();
    const auto& users = index.users();
    auto& rows = index.rows;
    auto& made = index.made;
    // A much wider search adds more rows than it keeps: emptying the view and building it
    // afresh costs less than placing each new row among the kept ones.
    size_t adds = 0;
    for (const std::int32_t u : index.found) adds += !rows[size_t(users[size_t(u)].item)];
    if (adds > made.size() / 2) return false;
    // The rows of users that no longer match go (and those whose texts changed, to be made
    // again), then the groups left empty; the rows were made top-down, so going back through
    // them meets a group after everything below it.
    for (const std::int32_t u : index.rekeyed_users) index.matched[size_t(u)] = 0;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        TNY_tree_row*& row = rows[size_t(*it)];
        const auto& item = items[size_t(*it)];
        const bool keep =
            item.user >= 0 ? index.matched[size_t(item.user)] != 0 : view->child_row_count(row) > 0;
        if (keep) continue;
        row->delete_row();
        row = nullptr;
    }
    std::erase_if(made, [&](std::int32_t i) { return !rows[size_t(i)]; });

    // The new matches join the kept rows in tree order: both lists are in it, so one merge
    // places each new row after the last row placed under the same parent.
    auto& merged = index.merged;
    auto& last = index.last_child;  // per parent item (+1; 0: the top), the last row placed
    merged.clear();
    last.assign(items.size() + 1, nullptr);
    const auto place = [&](std::int32_t i, TNY_tree_row* row) {
        rows[size_t(i)] = row;
        last[size_t(items[size_t(i)].parent + 1)] = row;
        merged.push_back(i);
    };
    const auto add = [&](std::int32_t i, const QString& text, int image, TNY_contacts_node* group,
                         TNY_contacts_item* user, int height) {
        const auto& item = items[size_t(i)];
        TNY_tree_row* parent = item.parent >= 0 ? rows[size_t(item.parent)] : nullptr;
        place(i, view->insert_row(parent, last[size_t(item.parent + 1)], text, image, group, user,
                                  height));
    };
    std::vector<std::int32_t> chain;
    size_t k = 0;
    for (const std::int32_t u : index.found) {
        const auto& user_item = users[size_t(u)];
        const std::int32_t at = user_item.item;
        for (; k < made.size() && made[k] < at; ++k) place(made[k], rows[size_t(made[k])]);
        if (k < made.size() && made[k] == at) {
            place(made[k], rows[size_t(made[k])]);
            ++k;
            continue;
        }
        TNY_contacts_item* user = user_item.entry;
        if (b.kind == ViewKind::active && user->user_f_status == QLatin1String("W")) continue;
        chain.clear();
        for (std::int32_t p = items[size_t(at)].parent; p >= 0 && !rows[size_t(p)];
             p = items[size_t(p)].parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TNY_contacts_node* group = items[size_t(*it)].node;
            add(*it, QString(), group->FImageIndex, group, nullptr,
                items[size_t(*it)].parent >= 0 ? 3 : 4);
        }
        add(at,
            get_user_display_name(*b.settings, nullptr, user, user_name_kind(*b.settings), false,
                                  false),
            user->user_state, nullptr, user, b.is_draw_user_buddy ? 5 : 3);
        user->Ftreenode_items.add(rows[size_t(at)]);
    }
    for (; k < made.size(); ++k) place(made[k], rows[size_t(made[k])]);
    made.swap(merged);
    constexpr size_t kAhead = 8;  // model nodes lie apart in memory: fetched ahead
    for (size_t m = 0; m < made.size(); ++m) {
        if (m + kAhead < made.size()) {
            const TNY_contacts_node* next = items[size_t(made[m + kAhead])].node;
            __builtin_prefetch(&next->Flevel, 1);
            __builtin_prefetch(&next->Ftreenode, 1);
        }
        TNY_contacts_node* node = items[size_t(made[m])].node;
        b.row_of(node) = rows[size_t(made[m])];
        node->Flevel = view->row_level(rows[size_t(made[m])]);
    }
    view->draw_buddy_treenode(nullptr);
    return true;
}

void TNY_contacts_node::make_found_rows(ViewBuild& b) {
    TNY_contacts_search_index& index = *search_index_;
    const auto& items = index.items();
    const auto& users = index.users();
    const auto& found = index.found;
    TNY_buddy_tree_view* view = b.view;
    TNY_tree_row* top_row = b.row_of(this);
    auto& rows = index.rows;
    auto& made = index.made;
    rows.assign(items.size(), nullptr);
    made.clear();

    // Entries lie apart in memory and each row reads several of their fields: they are
    // fetched a few matches ahead.
    std::vector<std::int32_t> chain;
    constexpr size_t kEntryAhead = 12, kFieldAhead = 6;
    for (size_t k = 0; k < found.size(); ++k) {
        if (k + kEntryAhead < found.size()) {
            const TNY_contacts_item* e = users[size_t(found[k + kEntryAhead])].entry;
            __builtin_prefetch(&e->user_name);
            __builtin_prefetch(&e->user_state);
            __builtin_prefetch(&e->Ftreenode_items);
        }
        if (k + kFieldAhead < found.size()) {
            const TNY_contacts_item* e = users[size_t(found[k + kFieldAhead])].entry;
            __builtin_prefetch(e->user_name.constData());
            __builtin_prefetch(&e->user_f_status);
        }
        const auto& u = users[size_t(found[k])];
        TNY_contacts_item* user = u.entry;
        if (b.kind == ViewKind::active && user->user_f_status == QLatin1String("W")) continue;
        const auto& item = items[size_t(u.item)];
        // The groups above that have no row yet, made from the top down.
        chain.clear();
        for (std::int32_t p = item.parent; p >= 0 && !rows[size_t(p)]; p = items[size_t(p)].parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto& group = items[size_t(*it)];
            TNY_tree_row* parent_row = group.parent >= 0 ? rows[size_t(group.parent)] : top_row;
            TNY_tree_row* row = view->add_row(parent_row, QString(), group.node->FImageIndex,
                                              group.node, nullptr, parent_row ? 3 : 4);
            rows[size_t(*it)] = row;
            made.push_back(*it);
            b.row_of(group.node) = row;
            group.node->Flevel = view->row_level(row);
        }
        TNY_tree_row* parent_row = item.parent >= 0 ? rows[size_t(item.parent)] : top_row;
        TNY_tree_row* row = add_user_row(view, parent_row, user, *b.settings, b.is_draw_user_buddy);
        if (b.is_draw_user_buddy && b.first) view->draw_buddy_treenode(user);
        rows[size_t(u.item)] = row;
        made.push_back(u.item);
        item.node->Flevel = view->row_level(row);
        b.row_of(item.node) = row;
        user->Ftreenode_items.add(row);
    }
    view->draw_buddy_treenode(nullptr);
}

bool TNY_contacts_node::defer_found_rows(ViewBuild& b, bool sort) {
    TNY_contacts_search_index& index = *search_index_;
    const auto& items = index.items();
    const auto& users = index.users();
    auto d = std::make_shared<TDeferredRows>();
    d->root = this;
    d->view = b.view;
    d->settings = b.settings;
    d->draw_pictures = b.is_draw_user_buddy;
    d->first = b.first;
    d->sort = sort;
    d->seltree = b.use_seltree;
    d->entries_generation = contacts_entries_generation();
    // The records of the matches and of the groups above them, in the order of the index.
    auto& rec_of = index.rec_of;
    rec_of.assign(items.size(), -1);
    auto& recs = d->recs;
    recs.reserve(index.found.size() + index.found.size() / 4);
    int units = 0;
    const auto add = [&](std::int32_t item, TNY_contacts_item* user) {
        const std::int32_t parent = items[size_t(item)].parent;
        TDeferredRows::Rec r;
        r.node = items[size_t(item)].node;
        r.user = user;
        r.parent = parent >= 0 ? rec_of[size_t(parent)] : -1;
        const auto at = std::int32_t(recs.size());
        if (r.parent >= 0) {
            auto& p = recs[size_t(r.parent)];
            if (p.last_child >= 0)
                recs[size_t(p.last_child)].next_sibling = at;
            else
                p.first_child = at;
            p.last_child = at;
        } else {
            d->top.push_back(at);
        }
        units += d->height(r);
        recs.push_back(r);
        rec_of[size_t(item)] = at;
    };
    std::vector<std::int32_t> chain;
    const auto& found = index.found;
    const bool active = b.kind == ViewKind::active;
    // Entries lie apart in memory: the status an active build reads is fetched ahead.
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < found.size(); ++k) {
        if (active && k + kAhead < found.size())
            __builtin_prefetch(&users[size_t(found[k + kAhead])].entry->user_f_status);
        const auto& u = users[size_t(found[k])];
        TNY_contacts_item* user = u.entry;
        if (active && user->user_f_status == QLatin1String("W")) continue;
        chain.clear();
        for (std::int32_t p = items[size_t(u.item)].parent; p >= 0 && rec_of[size_t(p)] < 0;
             p = items[size_t(p)].parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) add(*it, nullptr);
        add(u.item, user);
    }
    if (recs.empty()) return true;  // nothing to show: the emptied view stays empty
    d->start();
    const int rows = int(recs.size());
    b.view->defer_rows(rows, units, [d](int n) { return d->make(n); });
    return true;
}
