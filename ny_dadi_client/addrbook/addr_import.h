// What the contact imports share (spreadsheet rows and vCard cards): the id a new contact
// gets, and the fields an overwrite keeps that no import carries.
//
// Threads: main thread only.
#pragma once

#include <QSet>
#include <QString>

#include "addrbook/addr_node.h"

// The ids of an import's new contacts: "addr_" + the node's level + "_" + its count of entries
// + "_" + the stamp "yyyymmddhhnnsszzz", each once. The node is read when the import starts:
// the import runs events (its questions), and the book may be built again meanwhile. Two
// contacts stored in the same millisecond would get the same id and the store would take the
// second for stored: the id waits for the clock instead.
class TNY_imported_addr_ids {
public:
    explicit TNY_imported_addr_ids(TNY_addr_node_ptr node);
    [[nodiscard]] QString next();

private:
    QString head_;
    QSet<QString> used_;
};
// The note and the picture of the stored contact id, from the book in memory, into r, so an
// overwrite keeps them.
void keep_unlisted_addr_fields(const QString& id, TNY_addr_record& r);
// A new contact of the "addr_all_id" group owned by the logged-in user, with the id and the
// name, the birthday kind "1"; its other fields initial.
[[nodiscard]] TNY_addr_record new_imported_contact(const QString& id, const QString& name);
// A number as the settings format phone numbers; one that starts with "+" as written; empty
// for a blank one.
[[nodiscard]] QString imported_phone_number(const QString& number);
