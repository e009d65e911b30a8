// The bench users and rooms of bench_support.h.
#include "bench_support.h"

#include "core/fetch_rows.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"

// Builds the users and rooms that benchmarks work on. A user is allocated here, gets its id and
// name, then passes through fill before it is registered, so fill may replace either and the
// registry receives the finished user. A room is made from a row put together in memory.
TNY_contacts_item* register_bench_user(const QString& id, const QString& name,
                                       const std::function<void(TNY_contacts_item&)>& fill) {
    auto* u = new TNY_contacts_item;
    u->user_id = id;
    u->user_name = name;
    if (fill) fill(*u);
    register_contacts_item(u, false);
    return u;
}

void register_bench_users(std::initializer_list<const char*> ids,
                          const std::function<void(TNY_contacts_item&)>& fill) {
    for (const char* id : ids) {
        const QString text = QString::fromLatin1(id);
        register_bench_user(text, text.toUpper(), fill);
    }
}

TNY_chat_room_item* make_bench_room(TNY_chat_room_list& list, const QString& key,
                                    const QString& entry_ids,
                                    const std::function<void(TNY_dadi_fetch_fields&)>& fill) {
    TNY_dadi_fetch_fields row;
    // fill sees an empty row: the key and the entry ids are added after it.
    if (fill) fill(row);
    row.AddString(QStringLiteral("room_key"), key);
    row.AddString(QStringLiteral("room_entry_ids"), entry_ids);
    return list.create_room_item(utnck_none, row, 0, false, false, false, false, true);
}
