// The search index of a tree-model subtree: its nodes as one flat list in the order of a
// depth-first walk (a node before its children), and per user the texts the tree search
// looks at (the name as it is, the searched fields in upper case) in one shared buffer. A
// search keystroke scans the buffer and builds rows only for the matching users and the
// groups above them; clearing a view walks the flat list instead of the tree.
//
// Keeping it current: the list is made again when contacts_tree_revision() moved (a child
// list of some node changed); the users it held before keep their texts (found by entry), so
// only users new to the list get texts made, on the next sync_keys. When contacts_fields_revision()
// moved (some entry's searched text was written), the users whose texts changed are found: those of
// the entries holding the texts that the change log names (contacts_fields_changed), or after more
// changes than the log keeps, all users in one pass. A user's texts are made again when one of its
// entry's fields no longer shares its text with the copy the index holds. The index holds a
// reference to every field text, so any write to a field (which copies a shared text first) gives
// the field a new text, and a freed text can never be taken for the held one. A keystroke with
// neither change reads no entry before matching.
//
// Main thread only; sync_keys and the matches under the registry lock (entry fields are read).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class TNY_contacts_item;
class TNY_contacts_node;
class TNY_tree_row;

class TNY_contacts_search_index {
public:
    // Fields searched by text; the first kAllOnly are searched by the full view only.
    enum Field {
        f_id,
        f_comp_name,
        f_name,
        f_group_name,
        f_tel_home,
        f_tel_office,
        f_tel_ipphone,
        f_tel_company,
        f_tel_mobile,
        f_paycl_name,
        f_count
    };
    static constexpr int kAllOnly = 2;

    struct Item {
        TNY_contacts_node* node = nullptr;
        std::int32_t parent = -1;  // index of the group item above; -1: the indexed node
        std::int32_t depth = 1;    // the indexed node's children: 1
        std::int32_t user = -1;    // index into the users; -1 for a group
        bool has_children = false;
    };
    struct User {
        TNY_contacts_item* entry = nullptr;
        std::int32_t item = 0;
        // In the text buffer: the name, then the upper-case fields each followed by a
        // separator; the fields of every view start at common, the key ends at end.
        std::int32_t name = 0, name_len = 0, key = 0, common = 0, end = 0;
    };

    // Makes the flat list again when the tree changed since it was made. False when the
    // subtree holds a shape the list does not describe (a user node with children): callers
    // then walk the tree.
    bool sync_tree(const TNY_contacts_node& root);
    // True when the list was made and the tree has not changed since.
    [[nodiscard]] bool is_current() const;
    // Brings the users' texts up to date with their entries (see above).
    void sync_keys();
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] const std::vector<User>& users() const { return users_; }
    // Counts of list builds, of users whose texts were made again, and of texts made, for
    // tests.
    [[nodiscard]] int rebuilds() const { return rebuilds_; }
    [[nodiscard]] int rekeyed() const { return rekeyed_; }
    [[nodiscard]] int keys_made() const { return keys_made_count_; }

    // True when the user matches find (upper: find in upper case): the initial consonants or
    // syllables of the name's first characters, or upper inside one of the fields searched
    // (every field when all_fields, else those after the first kAllOnly).
    [[nodiscard]] bool matches(const User& u, const QString& find, const QString& upper,
                               bool all_fields) const;
    // The same with what a keystroke's find gives made once for all users: among them the
    // first characters a name can start with to match by its initial consonants or syllables.
    struct Query {
        const QString* find = nullptr;
        const QString* upper = nullptr;
        bool all_fields = false;
        bool field_by_field = false;  // upper holds the key's separator
        bool has_exact = false;       // a first character that is no syllable matches itself
        char16_t exact = 0;
        char16_t lo = 1, hi = 0;  // the syllables a name may start with (none: lo > hi)
    };
    [[nodiscard]] static Query query(const QString& find, const QString& upper, bool all_fields);
    [[nodiscard]] bool matches(const User& u, const Query& q) const;

    // Lists of a search build, kept here so that a keystroke allocates nothing: per item
    // whether the build reaches it and its row, the users that match, per user whether it
    // matches, and the items given rows, in the order they were made.
    std::vector<char> shown;
    std::vector<TNY_tree_row*> rows;
    std::vector<std::int32_t> found;
    std::vector<char> matched;
    std::vector<std::int32_t> made;
    std::vector<std::int32_t> merged;       // the next made, while rows are kept
    std::vector<TNY_tree_row*> last_child;  // per parent item + 1, while rows are kept

    // The users whose texts were made again since the last search build (which empties it):
    // their rows cannot be kept.
    std::vector<std::int32_t> rekeyed_users;

    // The rows a search build left in a view, so that the next keystroke can keep them: valid
    // while the view's rows, this list and the build's options are as they were (see
    // reusable()); the rows of users made again since (rekeyed_users) are not kept.
    struct Built {
        const void* view = nullptr;  // null: nothing to keep
        std::uint64_t view_revision = 0;
        int rebuilds = 0;
        const void* settings = nullptr;
        unsigned options = 0;
    } built;
    [[nodiscard]] bool reusable(const void* view, std::uint64_t view_revision, const void* settings,
                                unsigned options) const;

private:
    void add_children(const TNY_contacts_node& node, std::int32_t parent, std::int32_t depth);
    // After a new list: the texts of the users the old list held move over; the others wait
    // in unkeyed_ for sync_keys (entry fields are read under the registry lock only).
    void keep_keys(std::vector<User>& old_users,
                   std::vector<std::array<QString, f_count>>& old_held,
                   const std::vector<std::pair<std::uintptr_t, std::int32_t>>& old_by_address);
    void make_key(size_t user);
    // Makes the user's texts again when one of its entry's fields changed.
    void rekey_if_changed(size_t user);
    // Adds the users whose entry holds the field at this address.
    void users_of_field(const void* field, std::vector<std::int32_t>& out) const;

    std::uint64_t revision_ = 0;
    std::uint64_t fields_revision_ = 0;
    bool built_ = false;
    bool plain_ = true;  // no user node with children below
    bool keys_made_ = false;
    int rebuilds_ = 0;
    int rekeyed_ = 0;
    int keys_made_count_ = 0;
    std::uint64_t entries_generation_ = 0;  // of the entries the texts were made from
    std::vector<std::int32_t> unkeyed_;     // users of a new list without texts yet
    std::vector<Item> items_;
    std::vector<User> users_;
    std::vector<std::array<QString, f_count>> held_;                   // per user
    std::vector<std::pair<std::uintptr_t, std::int32_t>> by_address_;  // entry, user; sorted
    QString text_;
    qsizetype dead_ = 0;  // characters of texts made again since the buffer was filled
};
