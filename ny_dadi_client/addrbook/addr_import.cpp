// The contact imports' shared steps.
#include "addrbook/addr_import.h"

#include <QThread>

#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/process_state.h"

// Prepares the records an import hands to the address book. A new contact gets an id from the
// node's level and count, read once, plus a clock stamp, while an overwrite takes its note and
// picture from the trees in memory. Phone numbers are trimmed and, unless international, grouped
// by the settings.
TNY_imported_addr_ids::TNY_imported_addr_ids(TNY_addr_node_ptr node)
    : head_(QStringLiteral("addr_%1_%2_").arg(node->Level()).arg(node->Count())) {}

QString TNY_imported_addr_ids::next() {
    for (;;) {
        const QString id = head_ + get_now_stamp(true);
        if (!used_.contains(id)) {
            used_.insert(id);
            return id;
        }
        QThread::usleep(200);
    }
}

void keep_unlisted_addr_fields(const QString& id, TNY_addr_record& r) {
    // The flat instance goes first: LoadAddrTable reads the note and picture columns into it,
    // while LoadTable leaves both fields at their initial values.
    for (TNY_addr_node* book : {self_find_addr_node(), self_addr_node()}) {
        if (!book) continue;
        const TNY_addr_node_ptr node = book->FindNode(nullptr, id, true);
        // With no contact of this id in either tree, r stays as the caller filled it.
        if (!node || !node->Data || node->Data->addr_record.addr_kind != uak_user) continue;
        r.addr_bigo = node->Data->addr_record.addr_bigo;
        r.addr_picture = node->Data->addr_record.addr_picture;
        return;
    }
}

TNY_addr_record new_imported_contact(const QString& id, const QString& name) {
    TNY_addr_record r;
    init_addr_record(r);
    r.addr_kind = uak_user;
    r.addr_owner_id = own_user_id();
    r.addr_id = id;
    r.addr_caption = name;
    r.addr_group_id = QString::fromLatin1(kAddrAllId);
    r.addr_birth_gubun = QStringLiteral("1");
    return r;
}

QString imported_phone_number(const QString& number) {
    const QString n = number.trimmed();
    // The settings' grouping is for the numbers of this country: an international number
    // stays as it was written.
    if (n.isEmpty() || n.startsWith(u'+')) return n;
    const auto c = config();
    return format_phone_number(c->Env_user_no_format_tel, n, {}, false, c->FC_did_include_blocks);
}
