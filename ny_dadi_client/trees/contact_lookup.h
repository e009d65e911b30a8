// Person entries by id, e-mail or phone number: the registry first, the person server when
// the entry is missing (or a refresh is asked), with number clean-up, the local trunk prefix
// and a memory of numbers nobody owns; the name of a user who left the organisation.
//
// Threads: main thread only (the searches block it with the event loop running).
#pragma once

#include <QString>
#include <QStringList>

#include "model/contacts_item.h"  // TNY_search_condition

class TNY_person_search;
struct TNY_trees_context;

class TNY_contact_lookup {
public:
    TNY_contact_lookup(TNY_trees_context& context, TNY_person_search& search)
        : ctx_(context), search_(search) {}

    // The entry of the key, or null. force searches the server first; otherwise the registry
    // answers and the server is asked when it lacks the entry (or refresh is set) and search
    // is set. Errors are logged and give the entry found so far.
    TNY_contacts_item* PL_get_contacts_item_userid(const QString& key, bool search, bool no_picture,
                                                   bool refresh, const QString& caller,
                                                   TNY_search_condition kind, bool force);
    // The entry owning the number. A number nobody owns is remembered (at most 101, internal
    // extensions never) and not looked up again.
    TNY_contacts_item* PL_get_contacts_item_phone(const QString& number, bool search);
    // One condition search (6007) "<kind>|<key>"; see the .cpp for the phone forms.
    bool PL_search_condition(const QString& kind, const QString& key, bool no_picture,
                             const QString& retry_kind, bool show_error, bool wait_animation);
    // The name the server still knows for a user id; empty when none.
    QString PL_expired_user(const QString& user_id);

    [[nodiscard]] const QStringList& ownerless_numbers() const { return ownerless_; }
    void clear_ownerless_numbers() { ownerless_.clear(); }

private:
    // The server searches of a lookup (none for the kinds the registry alone answers).
    void search_by_kind(const QString& key, TNY_search_condition kind, bool no_picture);

    TNY_trees_context& ctx_;
    TNY_person_search& search_;
    QStringList ownerless_;
};
