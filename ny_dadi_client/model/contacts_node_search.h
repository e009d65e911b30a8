// The search index of a tree-model subtree: its nodes as one flat list in the order of a
// depth-first walk (a node before its children), and per user entry the texts the tree search
// looks at (the name as it is, the searched fields in upper case) in one shared buffer. A
// search keystroke scans the buffer and builds rows only for the matching users and the
// groups above them; clearing a view walks the flat list instead of the tree.
//
// Keeping it current: when contacts_tree_revision() moved, the nodes whose child lists changed
// are read from the change log (contacts_tree_changed) and only their children are walked again
// (a child group with no change below keeps its part of the list) and put in place of what the
// list held for them, writing only the entries whose places changed (the rows a search build
// left move with them); after more changes than the log keeps, a change of the indexed node's own
// children or of a user node's, or many groups at once, the whole list is made again. Texts belong
// to entries, not to places in the list: a user that moved, or came back, keeps its texts, so only
// entries new to the index get texts made, on the next sync_keys. When contacts_fields_revision()
// moved (some entry's searched text was written), the entries whose texts changed are found: those
// holding the texts that the change log names (contacts_fields_changed), or after more changes than
// the log keeps, all in one pass. An entry's texts are made again when one of its fields no longer
// shares its text with the copy the index holds. The index holds a reference to every field text,
// so any write to a field (which copies a shared text first) gives the field a new text, and a
// freed text can never be taken for the held one. A keystroke with neither change reads no entry
// before matching.
//
// Main thread only, but for the first build of a tree no other thread reaches yet (on the
// worker that built it, make_first_keys); sync_keys and the matches under the registry lock
// (entry fields are read).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class TNY_contacts_item;
class TNY_contacts_node;
class TNY_tree_row;

// The search builds' rows that views hold unmade (contacts_node_view.cpp) are told of every
// change of a child list (after it), so that the rows of nodes that left the tree are never
// made. Any thread; only the main thread's changes reach the views.
[[nodiscard]] bool deferred_rows_active();
void deferred_rows_tree_changed(const TNY_contacts_node* node);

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
        std::int32_t key = 0;  // the entry's texts (one per entry, shared by its users)
    };

    // Brings the flat list up to date when the tree changed since it was made. False when the
    // subtree holds a shape the list does not describe (a user node with children): callers
    // then walk the tree.
    bool sync_tree(const TNY_contacts_node& root);
    // True when the list was made and the tree has not changed since.
    [[nodiscard]] bool is_current() const;
    // Brings the users' texts up to date with their entries (see above). Under the registry
    // lock.
    void sync_keys();
    // The same, taking the registry lock itself, and for an index whose texts were never made
    // only while the entries' fields are copied (the texts are made from the copies): for a
    // tree no other thread reaches yet, on the worker that built it.
    void make_first_keys();
    // The lists a search build fills (below) sized and written once, so that the first
    // keystroke finds their memory in place: for the worker that made the index.
    void prepare_search_lists();
    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] const std::vector<User>& users() const { return users_; }
    // Counts of list changes (whole or in part), of whole list builds, of entries whose texts
    // were made again, and of texts made, for tests.
    [[nodiscard]] int rebuilds() const { return rebuilds_; }
    [[nodiscard]] int full_rebuilds() const { return full_rebuilds_; }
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
    // The two halves of matches() for all users at once: by the name's initial consonants or
    // syllables, and per key whether its fields searched hold the upper-case text, found in one
    // scan of the whole buffer (not for a text holding the separator: field_by_field).
    [[nodiscard]] bool name_matches(const User& u, const Query& q) const;
    void field_hits(const Query& q, std::vector<char>& hit) const;

    // Lists of a search build, kept here so that a keystroke allocates nothing: per item
    // whether the build reaches it and its row, the users that match, per user whether it
    // matches, and the items given rows, in the order they were made.
    std::vector<char> shown;
    std::vector<TNY_tree_row*> rows;
    std::vector<std::int32_t> found;
    std::vector<char> matched;
    std::vector<char> key_hits;  // per key, of field_hits
    std::vector<std::int32_t> made;
    std::vector<std::int32_t> merged;       // the next made, while rows are kept
    std::vector<TNY_tree_row*> last_child;  // per parent item + 1, while rows are kept
    std::vector<std::int32_t> rec_of;       // per item, of a build handed over unmade

    // The users whose texts were made again since the last search build (which empties it):
    // their rows cannot be kept.
    std::vector<std::int32_t> rekeyed_users;
    // Rows of the last search build whose places in the list were walked again: the next
    // search build deletes them from its view before it keeps the others (or, for another
    // view or a view changed since, keeps none).
    std::vector<TNY_tree_row*> orphans;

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
    // One entry's texts: where its key lies in the buffer (apart from the held copies of its
    // fields, so that a keystroke's scan reads a short record per user).
    struct Key {
        // In the text buffer: the name, then the upper-case fields each followed by a
        // separator; the fields of every view start at common, the key ends at end.
        std::int32_t name = 0, name_len = 0, key = 0, common = 0, end = 0;
        bool made = false;     // texts made (else waiting for sync_keys)
        bool rekeyed = false;  // made again since the last search build
    };
    struct Held {
        TNY_contacts_item* entry = nullptr;
        std::array<QString, f_count> fields;
    };

    // A changed group's subtree walked again, before it is put in place.
    struct Part {
        std::int32_t at = 0, end = 0;             // the subtree's items: [at + 1, end)
        std::int32_t user_from = 0, user_to = 0;  // and its users
        std::vector<Item> items;                  // numbered from at + 1
        std::vector<User> users;                  // numbered from 0
        std::vector<std::int32_t> walked;         // the users walked again, not kept
        bool has_children = false;
    };

    void full_build(const TNY_contacts_node& root);
    // Walks again only the children of the nodes the change log names since revision_; false
    // when it cannot (the log ran over, the indexed node or a user node changed, a shape the
    // list does not describe).
    bool patch(const TNY_contacts_node& root, std::uint64_t now);
    // Walks the group's children again into the part; a child group whose subtree holds no
    // changed group (changed: sorted items) keeps its items and users with their keys.
    void walk_part(const TNY_contacts_node& node, Part& part,
                   const std::vector<std::int32_t>& changed, bool& plain) const;
    // Puts the walked subtrees (in list order, none inside another) in place of theirs and
    // moves the items, users and groups after them.
    void place_parts(std::vector<Part>& parts);
    void add_children(const TNY_contacts_node& node, std::int32_t parent, std::int32_t depth,
                      std::vector<Item>& items, std::vector<User>& users, std::int32_t item_base,
                      std::int32_t user_base, bool& plain) const;
    // Whether a child goes into the list (a group, or a user with an entry); a shape the list
    // does not describe clears plain.
    static bool listed(const TNY_contacts_node& child, bool& plain);
    // The child's item (and user), and below a group its subtree.
    void add_child(TNY_contacts_node* child, std::int32_t parent, std::int32_t depth,
                   std::vector<Item>& items, std::vector<User>& users, std::int32_t item_base,
                   std::int32_t user_base, bool& plain) const;
    // The entries' keys for users made by a walk: the one held for the entry, or a new one.
    void assign_keys(std::vector<User>& users);
    void index_groups();
    void clear_keys();
    void make_key(size_t key);
    // The fields of the entries new to the index copied (under the registry lock), then their
    // texts made from the copies (no lock needed).
    void hold_new_texts();
    void make_held_keys();
    // Makes the entry's texts again when one of its fields changed.
    void rekey_if_changed(size_t key);
    // Adds the keys of the entry that holds the field at this address.
    void keys_of_field(const void* field, std::vector<std::int32_t>& out) const;

    std::uint64_t revision_ = 0;
    std::uint64_t fields_revision_ = 0;
    bool built_ = false;
    bool plain_ = true;  // no user node with children below
    bool keys_made_ = false;
    int rebuilds_ = 0;
    int full_rebuilds_ = 0;
    int rekeyed_ = 0;
    int keys_made_count_ = 0;
    std::uint64_t entries_generation_ = 0;  // of the entries the texts were made from
    std::vector<std::int32_t> unkeyed_;     // keys without texts yet
    std::vector<Item> items_;
    std::vector<User> users_;
    std::vector<Item> span_items_;  // of place_parts, kept so that a change allocates little
    std::vector<User> span_users_;
    std::vector<Key> keys_;
    std::vector<Held> held_;                                           // per key
    std::vector<std::pair<std::uintptr_t, std::int32_t>> by_address_;  // entry, key; sorted
    // The group nodes of the list with their items, sorted by address: a logged node is looked
    // up here, never read, until it is known to be in the list.
    std::vector<std::pair<std::uintptr_t, std::int32_t>> groups_;
    QString text_;
    // Where each key's texts start in the buffer, in buffer order; a key made again leaves its
    // old start here, which no longer matches the key's own.
    std::vector<std::pair<std::int32_t, std::int32_t>> starts_;
    qsizetype dead_ = 0;  // characters of texts made again since the buffer was filled
};
