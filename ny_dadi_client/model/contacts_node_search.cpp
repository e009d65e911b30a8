// The tree search index: the flat walk of a subtree, the users' search keys and their upkeep,
// and the match rule of the tree search.
#include "model/contacts_node_search.h"

#include <algorithm>

#include "core/common_helpers_text.h"
#include "core/personal_filter.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"

namespace {

// Between two fields of a key. A search text holding it is matched field by field instead,
// so a match never spans two fields.
constexpr char16_t kSeparator = 0xFFFF;
// The block of precomposed syllables.
constexpr char16_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;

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
    std::vector<User> old_users;
    std::vector<std::array<QString, f_count>> old_held;
    std::vector<std::pair<std::uintptr_t, std::int32_t>> old_by_address;
    // Texts of freed entries are never taken over: a new entry may have the old address.
    if (keys_made_ && entries_generation_ != contacts_entries_generation()) {
        keys_made_ = false;
        text_.clear();
        dead_ = 0;
    }
    if (keys_made_) {
        old_users.swap(users_);
        old_held.swap(held_);
        old_by_address.swap(by_address_);
    }
    items_.clear();
    users_.clear();
    held_.clear();
    by_address_.clear();
    unkeyed_.clear();
    rekeyed_users.clear();
    plain_ = true;
    add_children(root, -1, 1);
    held_.resize(users_.size());
    by_address_.reserve(users_.size());
    for (size_t i = 0; i < users_.size(); ++i)
        by_address_.emplace_back(std::uintptr_t(users_[i].entry), std::int32_t(i));
    std::sort(by_address_.begin(), by_address_.end());
    if (keys_made_) keep_keys(old_users, old_held, old_by_address);
    revision_ = now;
    built_ = true;
    return plain_;
}

void TNY_contacts_search_index::keep_keys(
    std::vector<User>& old_users, std::vector<std::array<QString, f_count>>& old_held,
    const std::vector<std::pair<std::uintptr_t, std::int32_t>>& old_by_address) {
    // Both address lists are sorted: one merge pairs each new user with an old one of the
    // same entry. The texts held are those of the last sync_keys; the changes logged since
    // are applied by the next one, as for users that stayed.
    qsizetype live = 0;
    size_t j = 0;
    for (size_t k = 0; k < by_address_.size();) {
        const std::uintptr_t entry = by_address_[k].first;
        while (j < old_by_address.size() && old_by_address[j].first < entry) ++j;
        const bool known = j < old_by_address.size() && old_by_address[j].first == entry;
        const std::int32_t from = known ? old_by_address[j].second : -1;
        bool moved = false;
        for (; k < by_address_.size() && by_address_[k].first == entry; ++k) {
            const auto i = size_t(by_address_[k].second);
            if (!known) {
                unkeyed_.push_back(std::int32_t(i));
                continue;
            }
            User& u = users_[i];
            const User& o = old_users[size_t(from)];
            u.name = o.name;
            u.name_len = o.name_len;
            u.key = o.key;
            u.common = o.common;
            u.end = o.end;
            // One entry can stand for several users: the first takes the texts, the others
            // share them.
            if (!moved) {
                held_[i] = std::move(old_held[size_t(from)]);
                moved = true;
                live += u.end - u.name;
                old_users[size_t(from)].item = std::int32_t(i);
            } else {
                held_[i] = held_[size_t(old_users[size_t(from)].item)];
            }
        }
    }
    dead_ = std::max<qsizetype>(0, text_.size() - live);
}

void TNY_contacts_search_index::sync_keys() {
    // Read before the texts are: a change made meanwhile moves it again.
    const std::uint64_t now = contacts_fields_revision();
    const std::uint64_t since = fields_revision_;
    if (!unkeyed_.empty()) {
        // Users new to the list since the texts were made: theirs are made from the entries
        // as they are now, so the changes logged since touch them no more.
        for (const std::int32_t i : unkeyed_) {
            for (int f = 0; f < f_count; ++f)
                held_[size_t(i)][size_t(f)] = field_of(*users_[size_t(i)].entry, f);
            make_key(size_t(i));
        }
        unkeyed_.clear();
    }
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
        entries_generation_ = contacts_entries_generation();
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
    ++keys_made_count_;
}

TNY_contacts_search_index::Query TNY_contacts_search_index::query(const QString& find,
                                                                  const QString& upper,
                                                                  bool all_fields) {
    Query q;
    q.find = &find;
    q.upper = &upper;
    q.all_fields = all_fields;
    q.field_by_field = upper.contains(QChar(kSeparator));
    if (find.isEmpty()) return q;
    // The initial-consonant rule compares first characters so: a typed syllable takes a name
    // syllable of the same initial and vowel (a run of 28 finals), a typed bare consonant a
    // name syllable of that initial (a run of 588) or itself, any other character itself.
    const char16_t t = find.front().unicode();
    if (t >= kFirstSyllable && t <= kLastSyllable) {
        q.lo = char16_t(kFirstSyllable + (t - kFirstSyllable) / 28 * 28);
        q.hi = char16_t(q.lo + 27);
        return q;
    }
    q.has_exact = true;
    q.exact = t;
    for (int k = 0; k < 19; ++k) {
        const auto first = char16_t(kFirstSyllable + k * 588);
        QChar initial, vowel, final_;
        if (TNY_hanguel_splite::Detail_SplitJaMo(QChar(first), initial, vowel, final_) &&
            initial.unicode() == t) {
            q.lo = first;
            q.hi = char16_t(first + 587);
            break;
        }
    }
    return q;
}

bool TNY_contacts_search_index::matches(const User& u, const QString& find, const QString& upper,
                                        bool all_fields) const {
    return matches(u, query(find, upper, all_fields));
}

bool TNY_contacts_search_index::matches(const User& u, const Query& q) const {
    const QString& find = *q.find;
    if (u.name_len >= find.size() && u.name_len > 0) {
        // Most names cannot match by their first character: the full rule only for the others.
        const char16_t n = text_.at(u.name).unicode();
        if (((q.has_exact && n == q.exact) || (n >= q.lo && n <= q.hi)) &&
            TNY_hanguel_splite::Check_SplitJaMo(
                QString::fromRawData(text_.constData() + u.name, find.size()), find))
            return true;
    }
    if (q.field_by_field) {
        const auto& held = held_[size_t(&u - users_.data())];
        for (int f = q.all_fields ? 0 : kAllOnly; f < f_count; ++f)
            if (held[size_t(f)].toUpper().contains(*q.upper)) return true;
        return false;
    }
    const std::int32_t from = q.all_fields ? u.key : u.common;
    return text_holds(QStringView(text_).sliced(from, u.end - from), *q.upper);
}
