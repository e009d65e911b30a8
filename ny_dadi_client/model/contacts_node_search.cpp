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

// Puts with in place of the count elements at at, moving the rest only by the difference.
template <class T>
void splice(std::vector<T>& list, size_t at, size_t count, const std::vector<T>& with) {
    const size_t same = std::min(count, with.size());
    std::copy(with.begin(), with.begin() + std::ptrdiff_t(same), list.begin() + std::ptrdiff_t(at));
    const auto end = list.begin() + std::ptrdiff_t(at + same);
    if (with.size() > count)
        list.insert(end, with.begin() + std::ptrdiff_t(same), with.end());
    else
        list.erase(end, end + std::ptrdiff_t(count - same));
}

// Drops the numbers in [from, to) and moves those at or after to by delta, in order.
void renumber(std::vector<std::int32_t>& list, std::int32_t from, std::int32_t to,
              std::int32_t delta) {
    size_t kept = 0;
    for (const std::int32_t n : list) {
        if (n >= from && n < to) continue;
        list[kept++] = n >= to ? n + delta : n;
    }
    list.resize(kept);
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
    // Texts of freed entries are never taken over: a new entry may have the old address.
    bool whole = !built_ || !plain_;
    if (keys_made_ && entries_generation_ != contacts_entries_generation()) {
        clear_keys();
        whole = true;
    }
    if (whole || !patch(root, now)) {
        full_build(root);
        // The rows of the last search build are no longer described: the next one is made
        // afresh.
        built.view = nullptr;
        rekeyed_users.clear();
        orphans.clear();
    }
    revision_ = now;
    built_ = true;
    return plain_;
}

void TNY_contacts_search_index::clear_keys() {
    keys_made_ = false;
    keys_.clear();
    held_.clear();
    by_address_.clear();
    unkeyed_.clear();
    text_.clear();
    starts_.clear();
    dead_ = 0;
}

void TNY_contacts_search_index::full_build(const TNY_contacts_node& root) {
    ++full_rebuilds_;
    items_.clear();
    users_.clear();
    plain_ = true;
    add_children(root, -1, 1, items_, users_, 0, 0, plain_);
    assign_keys(users_);
    index_groups();
}

void TNY_contacts_search_index::index_groups() {
    groups_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].user < 0)
            groups_.emplace_back(std::uintptr_t(items_[i].node), std::int32_t(i));
    std::sort(groups_.begin(), groups_.end());
}

bool TNY_contacts_search_index::patch(const TNY_contacts_node& root, std::uint64_t now) {
    const std::uint64_t log = contacts_tree_log_size();
    if (now - revision_ >= log) return false;
    // The items of the changed groups. A logged node is only compared until it is found in
    // the list: it may have been freed since (its removal is then logged on a node above).
    std::vector<std::int32_t> changed;
    for (std::uint64_t r = revision_ + 1; r <= now; ++r) {
        const auto [node, user_node] = contacts_tree_changed(r);
        // A user node's children (a shape the list does not describe) are seen by a whole walk.
        if (!node || user_node || node == &root) return false;
        const auto at = std::uintptr_t(node);
        const auto it = std::lower_bound(groups_.begin(), groups_.end(),
                                         std::pair<std::uintptr_t, std::int32_t>(at, -1));
        if (it != groups_.end() && it->first == at) changed.push_back(it->second);
        // Others are nodes outside this subtree (or new ones, hung under a logged node).
    }
    // Changes made meanwhile (on other threads, in other trees) may have written over the log.
    if (contacts_tree_revision() - revision_ >= log) return false;
    // The rows a search build left stay usable when they are moved along with the list.
    const bool keep_rows =
        built.view && built.rebuilds + 1 == rebuilds_ && rows.size() == items_.size();
    if (changed.empty()) {
        if (keep_rows) built.rebuilds = rebuilds_;
        return true;
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // Each group put in place moves the rest of the list: for many, one whole walk costs less.
    constexpr size_t kMostGroups = 32;
    if (changed.size() > kMostGroups) return false;
    // A group inside another changed one is walked with it.
    const std::vector<std::int32_t> all_changed = changed;
    std::erase_if(changed, [&](std::int32_t i) {
        for (std::int32_t p = items_[size_t(i)].parent; p >= 0; p = items_[size_t(p)].parent)
            if (std::binary_search(all_changed.begin(), all_changed.end(), p)) return true;
        return false;
    });

    // Each changed group's subtree is walked into a list of its own first: a shape the list
    // cannot describe leaves the index as it was, for the whole build.
    std::vector<Part> parts(changed.size());
    for (size_t k = 0; k < changed.size(); ++k) {
        Part& part = parts[k];
        part.at = changed[k];
        const Item& group = items_[size_t(part.at)];
        std::int32_t e = part.at + 1;
        while (size_t(e) < items_.size() && items_[size_t(e)].depth > group.depth) ++e;
        part.end = e;
        bool plain = true;
        const TNY_contacts_node& node = *group.node;
        part.has_children = node.count() > 0;
        if (node.Fdata && !part.has_children) plain = false;
        walk_part(node, part, all_changed, plain);
        if (!plain) return false;
    }
    // The users of each subtree, in list order: they follow the last user before it.
    for (Part& part : parts) {
        part.user_from = 0;
        for (std::int32_t i = part.at; i >= 0; --i)
            if (items_[size_t(i)].user >= 0) {
                part.user_from = items_[size_t(i)].user + 1;
                break;
            }
        part.user_to = part.user_from;
        for (std::int32_t i = part.at + 1; i < part.end; ++i)
            if (items_[size_t(i)].user >= 0) part.user_to = items_[size_t(i)].user + 1;
        if (part.walked.size() == part.users.size()) {
            assign_keys(part.users);
            continue;
        }
        // The users of kept subtrees have their keys.
        std::vector<User> walked;
        walked.reserve(part.walked.size());
        for (const std::int32_t u : part.walked) walked.push_back(part.users[size_t(u)]);
        assign_keys(walked);
        for (size_t n = 0; n < walked.size(); ++n)
            part.users[size_t(part.walked[n])].key = walked[n].key;
    }

    // The lists of a search build that hold places, the last part first, so the places before
    // it stay as they are (they are read against the list as it was).
    for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
        const Part& part = *p;
        const std::int32_t item_delta = std::int32_t(part.items.size()) - (part.end - part.at - 1);
        const std::int32_t user_delta =
            std::int32_t(part.users.size()) - (part.user_to - part.user_from);
        if (keep_rows) {
            // The subtree's rows go (the top ones, with what is below them, when the next
            // search build has the view); the rest move with their items.
            for (std::int32_t i = part.at + 1; i < part.end; ++i)
                if (rows[size_t(i)] && items_[size_t(i)].parent == part.at)
                    orphans.push_back(rows[size_t(i)]);
            splice(rows, size_t(part.at) + 1, size_t(part.end - part.at - 1),
                   std::vector<TNY_tree_row*>(part.items.size(), nullptr));
            renumber(made, part.at + 1, part.end, item_delta);
        }
        renumber(rekeyed_users, part.user_from, part.user_to, user_delta);
    }
    place_parts(parts);
    if (keep_rows) built.rebuilds = rebuilds_;
    return true;
}

void TNY_contacts_search_index::walk_part(const TNY_contacts_node& node, Part& part,
                                          const std::vector<std::int32_t>& changed,
                                          bool& plain) const {
    const std::int32_t depth = items_[size_t(part.at)].depth + 1;
    const auto base = part.at + 1;  // the walk numbers its items from the group's old place
    std::lock_guard g(node.lock_);
    for (TNY_contacts_node* child : node.Fsubitems) {
        if (!listed(*child, plain)) continue;
        const auto index = base + std::int32_t(part.items.size());
        if (child->Fgroup && child->count() > 0) {
            // A child group that was a child here before and holds no change below keeps its
            // subtree as the list has it, moved to its new place.
            const auto at = std::uintptr_t(child);
            const auto it = std::lower_bound(groups_.begin(), groups_.end(),
                                             std::pair<std::uintptr_t, std::int32_t>(at, -1));
            if (it != groups_.end() && it->first == at &&
                items_[size_t(it->second)].parent == part.at) {
                const std::int32_t from = it->second;
                std::int32_t to = from + 1;
                while (size_t(to) < items_.size() && items_[size_t(to)].depth > depth) ++to;
                const auto c = std::lower_bound(changed.begin(), changed.end(), from);
                if (c == changed.end() || *c >= to) {
                    const std::int32_t delta = index - from;
                    for (std::int32_t i = from; i < to; ++i) {
                        Item item = items_[size_t(i)];
                        item.parent = i == from ? part.at : item.parent + delta;
                        if (item.user >= 0) {
                            User user = users_[size_t(item.user)];
                            user.item = i + delta;
                            item.user = std::int32_t(part.users.size());
                            part.users.push_back(user);
                        }
                        part.items.push_back(item);
                    }
                    continue;
                }
            }
        }
        const auto users_before = std::int32_t(part.users.size());
        add_child(child, part.at, depth, part.items, part.users, base, 0, plain);
        for (auto u = users_before; u < std::int32_t(part.users.size()); ++u)
            part.walked.push_back(u);
    }
}

// Only the entries whose places change are written: the span from the first part to the end
// of the last is made anew (the parts' walks, and between them the items moved by what the
// parts before them grew); past it items move only when the list's length changed, and
// otherwise only their parents can have moved, which only the subtrees of the groups around
// the last part reach.
void TNY_contacts_search_index::place_parts(std::vector<Part>& parts) {
    const size_t count = parts.size();
    // shift[k], user_shift[k]: how far the items and users between part k - 1 and part k move
    // (k = count: those after the last).
    std::vector<std::int32_t> shift(count + 1, 0), user_shift(count + 1, 0), ends(count);
    for (size_t k = 0; k < count; ++k) {
        const Part& part = parts[k];
        ends[k] = part.end;
        shift[k + 1] = shift[k] + std::int32_t(part.items.size()) - (part.end - part.at - 1);
        user_shift[k + 1] =
            user_shift[k] + std::int32_t(part.users.size()) - (part.user_to - part.user_from);
    }
    // The parts before an item outside every part: those that end at or before it.
    const auto gap_of = [&](std::int32_t i) {
        return size_t(std::upper_bound(ends.begin(), ends.end(), i) - ends.begin());
    };
    const auto moved = [&](std::int32_t i) { return i < 0 ? i : i + shift[gap_of(i)]; };

    // The shallowest group above the last part (or the part's own group) that moves: items
    // after the span are its children only while they lie deeper.
    std::int32_t moved_depth = -1;
    for (std::int32_t i = parts.back().at; i >= 0; i = items_[size_t(i)].parent)
        if (shift[gap_of(i)] != 0) moved_depth = items_[size_t(i)].depth;

    const auto span_from = size_t(parts.front().at) + 1, span_to = size_t(parts.back().end);
    const auto users_from = size_t(parts.front().user_from),
               users_to = size_t(parts.back().user_to);
    auto& span = span_items_;
    auto& span_users = span_users_;
    span.clear();
    span_users.clear();
    for (size_t k = 0; k < count; ++k) {
        Part& part = parts[k];
        if (k > 0) {
            // Between the last part and this one, this one's group included.
            const Part& before = parts[k - 1];
            for (auto i = size_t(before.end); i <= size_t(part.at); ++i) {
                Item item = items_[i];
                item.parent = moved(item.parent);
                if (item.user >= 0) item.user += user_shift[k];
                span.push_back(item);
            }
            for (auto u = size_t(before.user_to); u < size_t(part.user_from); ++u) {
                User user = users_[u];
                user.item += shift[k];
                span_users.push_back(user);
            }
        }
        // The walk numbered its items from the group's old place and its users from 0.
        const std::int32_t first_user = part.user_from + user_shift[k];
        for (Item item : part.items) {
            item.parent += shift[k];
            if (item.user >= 0) item.user += first_user;
            span.push_back(item);
        }
        for (User user : part.users) {
            user.item += shift[k];
            span_users.push_back(user);
        }
    }
    // The groups, before the places change: those inside a part go, the others move.
    std::erase_if(groups_, [&](std::pair<std::uintptr_t, std::int32_t>& g) {
        const size_t k = gap_of(g.second);
        if (k < count && g.second > parts[k].at) return true;
        g.second += shift[k];
        return false;
    });
    const auto groups_kept = std::ptrdiff_t(groups_.size());

    splice(items_, span_from, span_to - span_from, span);
    splice(users_, users_from, users_to - users_from, span_users);
    const size_t after = span_from + span.size();
    const std::int32_t tail_shift = shift[count], tail_user_shift = user_shift[count];
    if (tail_shift != 0 || tail_user_shift != 0) {
        for (size_t i = after; i < items_.size(); ++i) {
            Item& item = items_[i];
            item.parent = moved(item.parent);
            if (item.user >= 0) item.user += tail_user_shift;
        }
        if (tail_shift != 0)
            for (size_t u = users_from + span_users.size(); u < users_.size(); ++u)
                users_[u].item += tail_shift;
    } else if (moved_depth >= 0) {
        for (size_t i = after; i < items_.size() && items_[i].depth > moved_depth; ++i)
            items_[i].parent = moved(items_[i].parent);
    }
    for (size_t k = 0; k < count; ++k) {
        const Part& part = parts[k];
        items_[size_t(part.at + shift[k])].has_children = part.has_children;
        for (size_t j = 0; j < part.items.size(); ++j)
            if (part.items[j].user < 0)
                groups_.emplace_back(std::uintptr_t(part.items[j].node),
                                     part.at + 1 + shift[k] + std::int32_t(j));
    }
    std::sort(groups_.begin() + groups_kept, groups_.end());
    std::inplace_merge(groups_.begin(), groups_.begin() + groups_kept, groups_.end());
}

void TNY_contacts_search_index::assign_keys(std::vector<User>& users) {
    // The users by entry, merged with the sorted keys: one pass finds each entry's key. The
    // entries new to the index get keys in the users' order, so that a keystroke's scan reads
    // the keys (and their texts) mostly in the order they lie in.
    std::vector<std::pair<std::uintptr_t, std::int32_t>> wanted;
    wanted.reserve(users.size());
    for (size_t i = 0; i < users.size(); ++i)
        wanted.emplace_back(std::uintptr_t(users[i].entry), std::int32_t(i));
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::int32_t> first_user;  // of each entry new to the index
    // A few users (a group walked again) look their entries up; many go through in one merge.
    const bool few = wanted.size() * 64 < by_address_.size();
    size_t j = 0;
    for (size_t k = 0; k < wanted.size();) {
        const std::uintptr_t entry = wanted[k].first;
        if (few)
            j = size_t(std::lower_bound(by_address_.begin(), by_address_.end(),
                                        std::pair<std::uintptr_t, std::int32_t>(entry, -1)) -
                       by_address_.begin());
        else
            while (j < by_address_.size() && by_address_[j].first < entry) ++j;
        std::int32_t key;
        if (j < by_address_.size() && by_address_[j].first == entry) {
            key = by_address_[j].second;
        } else {
            key = -1 - std::int32_t(first_user.size());
            first_user.push_back(wanted[k].second);  // the sort kept users of one entry in order
        }
        for (; k < wanted.size() && wanted[k].first == entry; ++k)
            users[size_t(wanted[k].second)].key = key;
    }
    if (first_user.empty()) return;
    std::vector<std::int32_t> order(first_user.size());
    for (size_t n = 0; n < order.size(); ++n) order[n] = std::int32_t(n);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return first_user[size_t(a)] < first_user[size_t(b)];
    });
    std::vector<std::int32_t> key_of(first_user.size());
    const auto middle = by_address_.size();
    for (const std::int32_t n : order) {
        const auto key = std::int32_t(keys_.size());
        key_of[size_t(n)] = key;
        keys_.emplace_back();
        Held held;
        held.entry = users[size_t(first_user[size_t(n)])].entry;
        by_address_.emplace_back(std::uintptr_t(held.entry), key);
        held_.push_back(std::move(held));
        unkeyed_.push_back(key);
    }
    for (User& u : users)
        if (u.key < 0) u.key = key_of[size_t(-1 - u.key)];
    std::sort(by_address_.begin() + std::ptrdiff_t(middle), by_address_.end());
    std::inplace_merge(by_address_.begin(), by_address_.begin() + std::ptrdiff_t(middle),
                       by_address_.end());
}

void TNY_contacts_search_index::hold_new_texts() {
    // Entries new to the index: their texts are made from the entries as they are now, so the
    // changes logged since touch them no more.
    for (const std::int32_t i : unkeyed_) {
        Held& h = held_[size_t(i)];
        for (int f = 0; f < f_count; ++f) h.fields[size_t(f)] = field_of(*h.entry, f);
    }
}

void TNY_contacts_search_index::make_held_keys() {
    if (!keys_made_) {
        // Every text made in one pass, the buffer sized first.
        qsizetype size = 0;
        for (const Held& h : held_)
            for (const QString& field : h.fields) size += field.size() * 2 + 1;
        text_.reserve(size);
    }
    for (const std::int32_t i : unkeyed_) make_key(size_t(i));
    unkeyed_.clear();
}

void TNY_contacts_search_index::make_first_keys() {
    if (keys_made_) {
        TNY_registry_lock lock;
        sync_keys();
        return;
    }
    std::uint64_t now = 0, generation = 0;
    {
        // Only the copies need the entries; the texts are made from the copies unlocked.
        TNY_registry_lock lock;
        now = contacts_fields_revision();
        generation = contacts_entries_generation();
        hold_new_texts();
    }
    make_held_keys();
    keys_made_ = true;
    fields_revision_ = now;
    entries_generation_ = generation;
}

void TNY_contacts_search_index::prepare_search_lists() {
    shown.assign(items_.size(), 0);
    matched.assign(users_.size(), 0);
    key_hits.assign(keys_.size(), 0);
    found.assign(users_.size(), 0);
    found.clear();
    rec_of.assign(items_.size(), -1);
}

void TNY_contacts_search_index::sync_keys() {
    // Read before the texts are: a change made meanwhile moves it again.
    const std::uint64_t now = contacts_fields_revision();
    const std::uint64_t since = fields_revision_;
    hold_new_texts();
    make_held_keys();
    if (!keys_made_) {
        keys_made_ = true;
        fields_revision_ = now;
        entries_generation_ = contacts_entries_generation();
        return;
    }
    if (now == since) return;
    fields_revision_ = now;
    std::vector<std::int32_t> changed;
    bool logged = now - since < search_text_detail::kLogSize;
    if (logged) {
        // Few changes: only the entries holding the logged texts are looked at.
        for (std::uint64_t r = since + 1; r <= now; ++r)
            keys_of_field(contacts_fields_changed(r), changed);
        // Changes made meanwhile may have written over the log.
        logged = contacts_fields_revision() - since < search_text_detail::kLogSize;
    }
    std::vector<std::int32_t> rekeyed;
    const int before = rekeyed_;
    if (logged) {
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (const std::int32_t k : changed) rekey_if_changed(size_t(k));
    } else {
        // The entries lie apart in memory: their fields are fetched a few keys ahead.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (i + kAhead < keys_.size()) {
                const TNY_contacts_item& next = *held_[i + kAhead].entry;
                for (int f = 0; f < f_count; ++f) __builtin_prefetch(&field_of(next, f));
            }
            rekey_if_changed(i);
        }
    }
    if (rekeyed_ != before) {
        // The users of the entries made again: their rows cannot be kept.
        for (size_t u = 0; u < users_.size(); ++u) {
            Key& k = keys_[size_t(users_[u].key)];
            if (k.rekeyed) rekeyed_users.push_back(std::int32_t(u));
        }
        for (Key& k : keys_) k.rekeyed = false;
    }
    if (dead_ > text_.size() / 2) {
        // Mostly texts made again: the buffer is filled anew.
        text_.clear();
        starts_.clear();
        dead_ = 0;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].made) make_key(i);
    }
}

void TNY_contacts_search_index::rekey_if_changed(size_t i) {
    Key& k = keys_[i];
    if (!k.made) return;
    Held& h = held_[i];
    const TNY_contacts_item& e = *h.entry;
    bool same = true;
    for (int f = 0; f < f_count && same; ++f) same = same_text(h.fields[size_t(f)], field_of(e, f));
    if (same) return;
    for (int f = 0; f < f_count; ++f) h.fields[size_t(f)] = field_of(e, f);
    dead_ += k.end - k.name;
    make_key(i);
    ++rekeyed_;
    k.rekeyed = true;
}

void TNY_contacts_search_index::keys_of_field(const void* field,
                                              std::vector<std::int32_t>& out) const {
    if (!field) return;
    const auto at = std::uintptr_t(field);
    // The last entry starting at or before the field, when the field lies inside it.
    auto it = std::upper_bound(by_address_.begin(), by_address_.end(), at,
                               [](std::uintptr_t a, const auto& e) { return a < e.first; });
    if (it == by_address_.begin()) return;
    --it;
    if (at - it->first >= sizeof(TNY_contacts_item)) return;
    out.push_back(it->second);
}

// The walk of the tree build: groups and their subtrees, and users with an entry. Items are
// numbered from item_base, users from user_base.
void TNY_contacts_search_index::add_children(const TNY_contacts_node& node, std::int32_t parent,
                                             std::int32_t depth, std::vector<Item>& items,
                                             std::vector<User>& users, std::int32_t item_base,
                                             std::int32_t user_base, bool& plain) const {
    std::lock_guard g(node.lock_);
    for (TNY_contacts_node* child : node.Fsubitems)
        if (listed(*child, plain))
            add_child(child, parent, depth, items, users, item_base, user_base, plain);
}

bool TNY_contacts_search_index::listed(const TNY_contacts_node& child, bool& plain) {
    const bool children = child.count() > 0;
    if (child.Fgroup && child.Fdata && !children) plain = false;
    if (!child.Fgroup) {
        if (children) plain = false;
        if (!child.Fdata) return false;
    }
    return true;
}

void TNY_contacts_search_index::add_child(TNY_contacts_node* child, std::int32_t parent,
                                          std::int32_t depth, std::vector<Item>& items,
                                          std::vector<User>& users, std::int32_t item_base,
                                          std::int32_t user_base, bool& plain) const {
    const bool children = child->count() > 0;
    const auto index = item_base + std::int32_t(items.size());
    Item item;
    item.node = child;
    item.parent = parent;
    item.depth = depth;
    item.has_children = children;
    if (!child->Fgroup) {
        item.user = user_base + std::int32_t(users.size());
        User u;
        u.entry = child->Fdata;
        u.item = index;
        users.push_back(u);
    }
    items.push_back(item);
    if (child->Fgroup && children)
        add_children(*child, index, depth + 1, items, users, item_base, user_base, plain);
}

void TNY_contacts_search_index::make_key(size_t key) {
    Key& k = keys_[key];
    const auto& held = held_[key].fields;
    k.name = std::int32_t(text_.size());
    starts_.emplace_back(k.name, std::int32_t(key));
    k.name_len = std::int32_t(held[f_name].size());
    text_ += held[f_name];
    k.key = std::int32_t(text_.size());
    for (int f = 0; f < f_count; ++f) {
        if (f == kAllOnly) k.common = std::int32_t(text_.size());
        text_ += held[size_t(f)].toUpper();
        text_ += QChar(kSeparator);
    }
    k.end = std::int32_t(text_.size());
    k.made = true;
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

bool TNY_contacts_search_index::name_matches(const User& user, const Query& q) const {
    const QString& find = *q.find;
    const Key& u = keys_[size_t(user.key)];
    if (u.name_len < find.size() || u.name_len == 0) return false;
    // Most names cannot match by their first character: the full rule only for the others.
    const char16_t n = text_.at(u.name).unicode();
    return ((q.has_exact && n == q.exact) || (n >= q.lo && n <= q.hi)) &&
           TNY_hanguel_splite::Check_SplitJaMo(
               QString::fromRawData(text_.constData() + u.name, find.size()), find);
}

void TNY_contacts_search_index::field_hits(const Query& q, std::vector<char>& hit) const {
    hit.assign(keys_.size(), 0);
    const QStringView text(text_);
    const QStringView word(*q.upper);
    const qsizetype n = word.size();
    if (n == 0) {
        std::fill(hit.begin(), hit.end(), 1);
        return;
    }
    const QChar first = word.front();
    size_t cursor = 0;
    for (qsizetype at = text.indexOf(first); at >= 0 && at + n <= text.size();
         at = text.indexOf(first, at + 1)) {
        if (n > 1 && text.sliced(at + 1, n - 1) != word.sliced(1)) continue;
        // The key whose texts hold the hit: the last start at or before it.
        while (cursor + 1 < starts_.size() && starts_[cursor + 1].first <= at) ++cursor;
        if (cursor >= starts_.size() || starts_[cursor].first > at) continue;
        const auto key = size_t(starts_[cursor].second);
        const Key& k = keys_[key];
        if (k.name != starts_[cursor].first) continue;  // a text made again since
        if (at + n > k.end) continue;
        if (at < (q.all_fields ? k.key : k.common)) continue;
        hit[key] = 1;
        at = k.end - 1;  // one hit a key is enough
    }
}

bool TNY_contacts_search_index::matches(const User& user, const Query& q) const {
    if (name_matches(user, q)) return true;
    const Key& u = keys_[size_t(user.key)];
    if (q.field_by_field) {
        const auto& held = held_[size_t(user.key)].fields;
        for (int f = q.all_fields ? 0 : kAllOnly; f < f_count; ++f)
            if (held[size_t(f)].toUpper().contains(*q.upper)) return true;
        return false;
    }
    const std::int32_t from = q.all_fields ? u.key : u.common;
    return text_holds(QStringView(text_).sliced(from, u.end - from), *q.upper);
}
