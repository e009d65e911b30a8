// The friend set and the picked-user record.
#include "model/friends.h"

#include <algorithm>

#include "core/log_thread.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"

// Callers take the item out of FItems and id_counts_ under the lock first, so no lookup can still
// reach it when it is deleted here.
void TNY_friends::release(TNY_friends_item* item) const {
    if (!FAutoFree) delete item;
}

// The caller holds lock_. With two items of one id the count goes from 2 to 1 and the entry stays;
// the next call erases it, so contains() means that at least one listed item has the id.
void TNY_friends::forget_id(const QString& user_id) {
    auto it = id_counts_.find(user_id);
    if (it != id_counts_.end() && --it.value() <= 0) id_counts_.erase(it);
}

void TNY_friends::clear() {
    std::vector<TNY_friends_item*> taken;
    {
        std::lock_guard lock(lock_);
        // The swap empties the set in one step under the lock; the items are then released outside
        // it.
        taken.swap(FItems);
        id_counts_.clear();
    }
    for (auto* item : taken) release(item);
}

std::optional<TNY_friends_item> TNY_friends::find_user(const QString& key) const {
    std::lock_guard lock(lock_);
    if (!id_counts_.contains(key)) return std::nullopt;
    for (const auto* item : FItems)
        if (item->user_id == key) return *item;
    return std::nullopt;
}

bool TNY_friends::add_friend_user(const QString& user_id) {
    if (user_id.isEmpty()) return false;
    std::lock_guard lock(lock_);
    if (id_counts_.contains(user_id)) return false;
    FItems.push_back(new TNY_friends_item{user_id, 0, true});
    ++id_counts_[user_id];
    return true;
}

// Only the pointer is checked for a duplicate, so two different items may carry the same id; this
// is why id_counts_ counts instead of being a plain set. The id of a listed item must not change,
// because its count is kept under that id.
void TNY_friends::add_user(TNY_friends_item* data) {
    if (!data) return;
    std::lock_guard lock(lock_);
    if (std::find(FItems.begin(), FItems.end(), data) != FItems.end()) return;
    FItems.push_back(data);
    ++id_counts_[data->user_id];
}

void TNY_friends::delete_user(TNY_friends_item* data) {
    {
        std::lock_guard lock(lock_);
        auto it = std::find(FItems.begin(), FItems.end(), data);
        if (it == FItems.end()) return;
        // The id is read from the item, so this has to come before release, which may delete it.
        forget_id(data->user_id);
        FItems.erase(it);
    }
    release(data);
}

bool TNY_friends::delete_user_id(const QString& user_id) {
    TNY_friends_item* item = nullptr;
    {
        std::lock_guard lock(lock_);
        if (!id_counts_.contains(user_id)) return false;
        auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const TNY_friends_item* i) { return i->user_id == user_id; });
        if (it == FItems.end()) return false;
        item = *it;
        forget_id(user_id);
        FItems.erase(it);
    }
    release(item);
    return true;
}

QString TNY_friends::add_friends(const QString& user_ids, bool no_new_friend) {
    // With "a" listed and not new, "a|b" returns "b|", or "a|b|" when no_new_friend is true. A
    // trailing bar gives an empty piece, which add_friend_user refuses.
    if (!user_ids.isEmpty())
        for (const QString& id : user_ids.split(QLatin1Char('|'))) add_friend_user(id);
    QString result;
    // The lock is taken afresh after the additions, so an id that another thread adds in between
    // is returned here too and loses its new mark.
    std::lock_guard lock(lock_);
    for (auto* item : FItems) {
        if (no_new_friend || item->user_new) result += item->user_id + QLatin1Char('|');
        item->user_new = false;
    }
    return result;
}

QString TNY_friends::get_friend_ids() {
    QString result;
    std::lock_guard lock(lock_);
    add_log(QStringLiteral("[get_friend_ids] friends count=> %1").arg(FItems.size()), 3);
    for (auto* item : FItems) {
        result += item->user_id + QLatin1Char('|');
        item->user_new = false;
    }
    return result;
}

int TNY_friends::Count() const {
    std::lock_guard lock(lock_);
    return int(FItems.size());
}

TNY_friends& user_friends() {
    // Built on the first call, so it does not depend on the order in which other files initialise
    // their globals.
    static TNY_friends friends;
    return friends;
}

void TNY_select_users::assign_contact_item(const TNY_contacts_item* u) {
    if (!u) return;
    select_kind = QStringLiteral("FIND");
    user_id = u->user_id;
    user_empno = u->user_empno;
    user_state = u->user_state;
    connect_type = u->get_connect_type();
    user_name = u->user_name;
    user_gbl_name = u->user_gbl_name;
    user_group_code = u->user_group_code;
    user_add_group_code1 = u->user_add_group_code1;
    user_add_group_code2 = u->user_add_group_code2;
    user_add_group_code3 = u->user_add_group_code3;
    user_tel_mobile = u->user_tel_mobile;
    user_tel_home = u->user_tel_home;
    user_tel_office = u->user_tel_office;
    user_tel_company = u->user_tel_company;
    user_tel_fax = u->user_tel_fax;
    user_ipphone_hostname = u->user_ipphone_hostname;
    user_tel_ipphone = u->user_tel_ipphone;
    user_tel_ipphone_trk = u->user_tel_ipphone_trk;
    user_tel_ipphone_chl = u->user_tel_ipphone_chl;
    user_email = u->user_email;
    user_field5 = u->user_field5;
    user_chat_enabled = u->user_chat_enabled;
    user_msg_enabled = u->user_msg_enabled;
}

void TNY_select_users::assign_item(const TNY_select_users* u) {
    if (!u || u == this) return;
    // The whole-record copy overwrites this field, so its value is saved before and put back
    // after.
    const QString keep = user_ipphone_dbgroup;
    *this = *u;
    select_kind = QStringLiteral("FIND");
    user_ipphone_dbgroup = keep;
}
