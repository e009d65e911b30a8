// The tree search index: the flat walk of a subtree, the users' search keys and their upkeep,
// and the match rule of the tree search.
#include "model/contacts_node_search.h"

#include <algorithm>

#include "core/personal_filter.h"
#include "model/contacts_node.h"

namespace {

// Between two fields of a key. A search text holding it is matched field by field instead,
// so a match never spans two fields.
constexpr char16_t kSeparator = 0xFFFF;

const QString& field_of(const TNY_contacts_item& e, int f) {
    using I = TNY_contacts_search_index;
    switch (f) {
        case I::f_id:
            return e.user_id;
        case I::f_comp_name:
            return e.user_comp_name;
        case I::f_name:
            return e.user_name;
        case I::f_group_name:
            return e.user_group_name;
        case I::f_tel_home:
            return e.user_tel_home;
        case I::f_tel_office:
            return e.user_tel_office;
        case I::f_tel_ipphone:
            return e.user_tel_ipphone;
        case I::f_tel_company:
            return e.user_tel_company;
        case I::f_tel_mobile:
            return e.user_tel_mobile;
        default:
            return e.user_paycl_name;
    }
}

// The same text, not only equal contents: a field written since the copy has a text of its
// own (see the head comment of the header).
bool same_text(const QString& a, const QString& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

}  // namespace

bool TNY_contacts_search_index::reusable(const void* view, std::uint64_t view_revision,
                                         const void* settings, unsigned options) const {
    return built.view && built.view == view && built.view_revision == view_revision &&
           built.rebuilds == rebuilds_ && built.settings == settings && built.options == options &&
           is_current();
}

bool TNY_contacts_search_index::is_current() const {
    return built_ && revision_ == contacts_tree_revision();
}

bool TNY_contacts_search_index::sync_tree(const TNY_contacts_node& root) {
    const std::uint64_t now = contacts_tree_revision();
    if (built_ && now == revision_) return plain_;
    ++rebuilds_;
    items_.clear();
    users_.clear();
    held_.clear();
    text_.clear();
    dead_ = 0;
    plain_ = true;
    keys_made_ = false;
    add_children(root, -1, 1);
    held_.resize(users_.size());
    by_address_.clear();
    by_address_.reserve(users_.size());
    for (size_t i = 0; i < users_.size(); ++i)
        by_address_.emplace_back(std::uintptr_t(users_[i].entry), std::int32_t(i));
    std::sort(by_address_.begin(), by_address_.end());
    revision_ = now;
    built_ = true;
    return plain_;
}

void TNY_contacts_search_index::sync_keys() {
    // Read before the texts are: a change made meanwhile moves it again.
    const std::uint64_t now = contacts_fields_revision();
    const std::uint64_t since = fields_revision_;
    rekeyed_users.clear();
    if (keys_made_ && now == since) return;
    fields_revision_ = now;
    if (!keys_made_) {
        qsizetype size = 0;
        for (const User& u : users_)
            for (int f = 0; f < f_count; ++f) size += field_of(*u.entry, f).size() * 2 + 1;
        text_.reserve(size);
        for (size_t i = 0; i < users_.size(); ++i) {
            for (int f = 0; f < f_count; ++f) held_[i][size_t(f)] = field_of(*users_[i].entry, f);
            make_key(i);
        }
        keys_made_ = true;
        return;
    }
    std::vector<std::int32_t> changed;
    bool logged = now - since < search_text_detail::kLogSize;
    if (logged) {
        // Few changes: only the entries holding the logged texts are looked at.
        for (std::uint64_t r = since + 1; r <= now; ++r)
            users_of_field(contacts_fields_changed(r), changed);
        // Changes made meanwhile may have written over the log.
        logged = contacts_fields_revision() - since < search_text_detail::kLogSize;
    }
    if (logged) {
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (const std::int32_t u : changed) rekey_if_changed(size_t(u));
    } else {
        // The entries lie apart in memory: their fields are fetched a few users ahead.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < users_.size(); ++i) {
            if (i + kAhead < users_.size()) {
                const TNY_contacts_item& next = *users_[i + kAhead].entry;
                for (int f = 0; f < f_count; ++f) __builtin_prefetch(&field_of(next, f));
            }
            rekey_if_changed(i);
        }
    }
    if (dead_ > text_.size() / 2) {
        // Mostly texts made again: the buffer is filled anew.
        text_.clear();
        dead_ = 0;
        for (size_t i = 0; i < users_.size(); ++i) make_key(i);
    }
}

void TNY_contacts_search_index::rekey_if_changed(size_t i) {
    const TNY_contacts_item& e = *users_[i].entry;
    auto& held = held_[i];
    bool same = true;
    for (int f = 0; f < f_count && same; ++f) same = same_text(held[size_t(f)], field_of(e, f));
    if (same) return;
    for (int f = 0; f < f_count; ++f) held[size_t(f)] = field_of(e, f);
    dead_ += users_[i].end - users_[i].name;
    make_key(i);
    ++rekeyed_;
    rekeyed_users.push_back(std::int32_t(i));
}

void TNY_contacts_search_index::users_of_field(const void* field,
                                               std::vector<std::int32_t>& out) const {
    if (!field) return;
    const auto at = std::uintptr_t(field);
    // The last entry starting at or before the field, when the field lies inside it; one
    // entry can stand for several users (a user in two groups).
    auto it = std::upper_bound(by_address_.begin(), by_address_.end(), at,
                               [](std::uintptr_t a, const auto& e) { return a < e.first; });
    if (it == by_address_.begin()) return;
    const std::uintptr_t entry = std::prev(it)->first;
    if (at - entry >= sizeof(TNY_contacts_item)) return;
    for (--it; it->first == entry; --it) {
        out.push_back(it->second);
        if (it == by_address_.begin()) break;
    }
}

// The walk of the tree build: groups and their subtrees, and users with an entry.
void TNY_contacts_search_index::add_children(const TNY_contacts_node& node, std::int32_t parent,
                                             std::int32_t depth) {
    std::lock_guard g(node.lock_);
    for (TNY_contacts_node* child : node.Fsubitems) {
        const bool children = child->count() > 0;
        if (child->Fgroup && child->Fdata && !children) plain_ = false;
        if (!child->Fgroup) {
            if (children) plain_ = false;
            if (!child->Fdata) continue;
        }
        const auto index = std::int32_t(items_.size());
        Item item;
        item.node = child;
        item.parent = parent;
        item.depth = depth;
        item.has_children = children;
        if (!child->Fgroup) {
            item.user = std::int32_t(users_.size());
            User u;
            u.entry = child->Fdata;
            u.item = index;
            users_.push_back(u);
        }
        items_.push_back(item);
        if (child->Fgroup && children) add_children(*child, index, depth + 1);
    }
}

void TNY_contacts_search_index::make_key(size_t user) {
    User& u = users_[user];
    const auto& held = held_[user];
    u.name = std::int32_t(text_.size());
    u.name_len = std::int32_t(held[f_name].size());
    text_ += held[f_name];
    u.key = std::int32_t(text_.size());
    for (int f = 0; f < f_count; ++f) {
        if (f == kAllOnly) u.common = std::int32_t(text_.size());
        text_ += held[size_t(f)].toUpper();
        text_ += QChar(kSeparator);
    }
    u.end = std::int32_t(text_.size());
}

bool TNY_contacts_search_index::matches(const User& u, const QString& find, const QString& upper,
                                        bool all_fields) const {
    if (u.name_len >= find.size() &&
        TNY_hanguel_splite::Check_SplitJaMo(
            QString::fromRawData(text_.constData() + u.name, find.size()), find))
        return true;
    if (upper.contains(QChar(kSeparator))) {
        const auto& held = held_[size_t(&u - users_.data())];
        for (int f = all_fields ? 0 : kAllOnly; f < f_count; ++f)
            if (held[size_t(f)].toUpper().contains(upper)) return true;
        return false;
    }
    const std::int32_t from = all_fields ? u.key : u.common;
    return QStringView(text_).sliced(from, u.end - from).contains(upper);
}
