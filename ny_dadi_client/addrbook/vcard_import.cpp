// The vCard import into the address book.
//
// Why the duplicate question is asked for every card whose name exists: an answer given for
// one contact says nothing about the next, and an overwrite nobody chose loses a stored entry.
#include "addrbook/vcard_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <stdexcept>

#include "addrbook/addr_import.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "localdb/addr_store.h"

namespace {

// Fills a record from one card under the given id, which may be a new one or that of a stored
// entry. Properties the card lacks come back empty.
TNY_addr_record contact_of_card(const TNY_vcard& card, const QString& id, const QString& name) {
    const auto field = [&](const char* property) {
        return get_outlook_contact_field(QLatin1String(property), card);
    };
    const auto number = [&](const char* property) {
        return imported_phone_number(field(property));
    };
    TNY_addr_record r = new_imported_contact(id, name);
    r.addr_class = field("JobTitle");
    r.addr_home_addr_code = field("HomeAddressPostalCode");
    r.addr_home_addr = field("HomeAddress");
    r.addr_comp_addr_code = field("BusinessAddressPostalCode");
    r.addr_comp_addr = field("BusinessAddress");
    r.addr_birth = field("Birthday");
    // As YYYYMMDD this is 1 January 4501; it is taken as no birthday.
    if (r.addr_birth == u"45010101") r.addr_birth.clear();
    r.addr_company = field("CompanyName");
    r.addr_dept = field("Department");
    r.addr_tel_home = number("HomeTelephoneNumber");
    r.addr_tel_company = number("BusinessTelephoneNumber");
    r.addr_tel_mobile = number("MobileTelephoneNumber");
    r.addr_tel_fax = number("BusinessFaxNumber");
    r.addr_mail = field("Email1Address");
    return r;
}

}  // namespace

int import_outlook_contacts(TNY_addr_node_ptr target, const QString& file_path,
                            const TNY_vcard_import_calls& calls) {
    // Calling an unset std::function would throw, so a missing notice is passed over here.
    const auto notice = [&](const QString& text, int ms) {
        if (calls.notice) calls.notice(text, ms);
    };
    // Logs and shows the reason, then returns -1, so each early exit is a single return statement.
    const auto unread = [&](const QString& why) {
        add_log(
            QStringLiteral("[import_outlook_contacts] ") + file_path + QStringLiteral(": ") + why,
            1);
        notice(QStringLiteral("ERROR(") + why + u')', 3000);
        return -1;
    };
    if (!target)
        if (TNY_addr_node* book = self_addr_node()) target = book->RootNode();
    if (!target) return unread(dictionary_text(900982));
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) return unread(file.errorString());
    bool capped = false;
    const QList<TNY_vcard> cards = read_vcards(file, nullptr, &capped);
    // read_vcards ends the same way on a read error as at the end of the file, so the error is
    // asked for afterwards. Nothing has been stored by then.
    if (file.error() != QFileDevice::NoError) return unread(file.errorString());
    // A file over the limit is refused whole, including the cards already read. The message gets
    // the limit in megabytes, here 8.
    if (capped)
        return unread(fill_text_argument(dictionary_text(10000962),
                                         QString::number(kVcardMaxKeptBytes / (1024 * 1024))));
    TNY_imported_addr_ids ids(target);
    int stored = 0;
    for (const TNY_vcard& card : cards) {
        QString name;
        // The try block covers one card, so an exception costs that card alone and the loop goes
        // on.
        try {
            name = get_outlook_contact_field(QStringLiteral("FullName"), card).trimmed();
            if (name.isEmpty())
                name = vcard_name_of_parts(
                    get_outlook_contact_field(QStringLiteral("LastName"), card),
                    get_outlook_contact_field(QStringLiteral("FirstName"), card));
            // Leaves before ids.next(), so a card without a name uses up no id.
            if (name.isEmpty()) continue;
            // Drawn for every named card, before the duplicate question; after an overwrite this
            // id stays unused.
            const QString new_id = ids.next();
            const QString existing = db_find_addr_user_id(name);
            bool as_new = true;
            if (!existing.isEmpty()) {
                const TNY_vcard_answer answer =
                    calls.ask ? calls.ask(fill_text_argument(dictionary_text(30109), name),
                                          dictionary_text(90984), dictionary_text(90985),
                                          dictionary_text(90986))
                              : uva_first;
                // The third button and a closed box both end the import. The result is -1 even if
                // earlier cards were stored, and those stay.
                if (answer != uva_first && answer != uva_second) {
                    add_log(QStringLiteral("[import_outlook_contacts] ended at ") + name, 0);
                    return -1;
                }
                as_new = answer == uva_first;
            }
            // The id decides the target: an overwrite reuses the stored entry's id, a new entry
            // takes the fresh one.
            TNY_addr_record r = contact_of_card(card, as_new ? new_id : existing, name);
            // Needed for an overwrite only, and before the save, since the record was built from
            // the card alone.
            if (!as_new) keep_unlisted_addr_fields(existing, r);
            add_log(QStringLiteral("[load_outlook-") +
                        (as_new ? QStringLiteral("True") : QStringLiteral("False")) +
                        QStringLiteral("] ") + existing + QStringLiteral(", ") + name,
                    0);
            QString error;
            // A failed save is thrown so that it ends in the same notice as other errors of the
            // card, and the count below is not raised.
            if (!db_save_addr_user_rel(as_new ? udml_insert : udml_update, r, nullptr, error))
                throw std::runtime_error(
                    (error.isEmpty() ? QStringLiteral("not stored") : error).toStdString());
            ++stored;
        } catch (const std::exception& e) {
            notice(name + QStringLiteral(" : ERROR (") + QString::fromUtf8(e.what()) + u')', 5000);
        }
        // Lets the window handle waiting events between cards. It stands outside the try block, so
        // it also runs after a card that failed.
        QCoreApplication::processEvents();
    }
    return stored;
}
