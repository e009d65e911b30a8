// The friend set (the users of the logged-in user's buddy list, one global user_friends) and
// TNY_select_users, one person picked in a user picker or recipient list.
//
// Threads: TNY_friends is used from the main thread and the buddy-tree builder; every
// operation takes its lock, and find_user hands out a copy, so no item pointer is read after
// the lock is released. TNY_select_users objects are not shared between threads.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TNY_contacts_item;

struct TNY_friends_item {
    QString user_id;
    int buddy_type = 0;
    bool user_new = false;  // added since the ids were last handed out
};

class TNY_friends {
public:
    TNY_friends() = default;
    ~TNY_friends() { clear(); }
    TNY_friends(const TNY_friends&) = delete;
    TNY_friends& operator=(const TNY_friends&) = delete;

    // While false the set frees the items it removes; while true it leaves them to their
    // owner (an item handed in with add_user then stays the caller's).
    bool FAutoFree = false;

    void clear();
    // A copy of the first item with exactly this id.
    [[nodiscard]] std::optional<TNY_friends_item> find_user(const QString& key) const;
    // False for an empty id or one already present; else appends it, marked new.
    bool add_friend_user(const QString& user_id);
    // Appends the item (the set takes it unless FAutoFree); a null or listed item is ignored.
    void add_user(TNY_friends_item* data);
    // Removes the item (by identity); frees it unless FAutoFree.
    void delete_user(TNY_friends_item* data);
    // Removes the first item with exactly this id, as delete_user does; false when none.
    bool delete_user_id(const QString& user_id);
    // Adds the "|"-separated ids not yet present, then returns every id (no_new_friend) or the
    // new ones only, each followed by "|", and clears every new mark.
    QString add_friends(const QString& user_ids, bool no_new_friend);
    // Every id followed by "|"; clears every new mark.
    QString get_friend_ids();
    [[nodiscard]] int Count() const;

private:
    void release(TNY_friends_item* item) const;
    void forget_id(const QString& user_id);
    mutable std::recursive_mutex lock_;
    std::vector<TNY_friends_item*> FItems;
    // How many items carry each id, so the id checks of large buddy lists are not linear.
    QHash<QString, int> id_counts_;
};

// The one friend set of the run.
[[nodiscard]] TNY_friends& user_friends();

struct TNY_select_users {
    QString select_kind, user_id, user_empno;
    int user_state = 0;
    int connect_type = 0;
    QString user_name, user_gbl_name, user_group_code, user_add_group_code1, user_add_group_code2,
        user_add_group_code3, user_tel_mobile, user_tel_home, user_tel_office, user_tel_company,
        user_tel_fax, user_ipphone_hostname, user_ipphone_dbgroup, user_tel_ipphone,
        user_tel_ipphone_trk, user_tel_ipphone_chl, user_email, user_field5;
    bool user_chat_enabled = false;
    bool user_msg_enabled = false;

    // select_kind "FIND", the rest from the entry (connect_type from get_connect_type), except
    // user_ipphone_dbgroup, which keeps its value. The caller holds the registry lock when the
    // entry is shared. Nothing for null.
    void assign_contact_item(const TNY_contacts_item* user);
    // The same from another pick (connect_type copied).
    void assign_item(const TNY_select_users* user);
};
