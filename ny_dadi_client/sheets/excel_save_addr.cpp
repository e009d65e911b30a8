// Imported rows stored as contacts of the address book, with the question about names that
// exist already.
//
// Why the question comes at the first existing name wherever it stands: a book that starts
// with a new name must not overwrite the later existing ones unasked, so no decision stands
// before the user gave one. Why new ids wait for the clock: two rows stored in the same
// millisecond would get the same id, and the writer takes an id it already holds as stored,
// so the second contact would vanish without a word.
#include <QCoreApplication>
#include <QDate>
#include <QSet>

#include "addrbook/addr_import.h"
#include "addrbook/addr_node.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "localdb/addr_store.h"
#include "sheets/excel.h"
#include "sheets/excel_support.h"

namespace {

// What is done with a name that exists already, once the user said it for the rest.
enum class TStanding { ask, add_new, overwrite };

TNY_addr_record contact_of_row(const QStringList& row, const QString& id) {
    const auto phone = [&](int i) { return imported_phone_number(row.value(i)); };
    TNY_addr_record r = new_imported_contact(id, row.value(0).trimmed());
    r.addr_class = row.value(1);
    r.addr_tel_mobile = phone(2);
    r.addr_mail = row.value(3);
    r.addr_tel_home = phone(4);
    r.addr_tel_company = phone(5);
    r.addr_tel_fax = phone(6);
    r.addr_company = row.value(7);
    r.addr_dept = row.value(8);
    // The book keeps birthdays as "YYYYMMDD"; a date cell reads as "yyyy-MM-dd".
    const QDate birth = QDate::fromString(row.value(9), QStringLiteral("yyyy-MM-dd"));
    r.addr_birth = birth.isValid() ? birth.toString(QStringLiteral("yyyyMMdd")) : row.value(9);
    r.addr_home_addr_code = row.value(10);
    r.addr_home_addr = row.value(11);
    r.addr_comp_addr_code = row.value(12);
    r.addr_comp_addr = row.value(13);
    return r;
}

}  // namespace

bool save_addr(QObject* owner, const QList<QStringList>& rows) {
    TNY_addr_node* book = self_addr_node();
    if (!book || !book->RootNode()) return false;
    TNY_imported_addr_ids ids(book->RootNode());
    TStanding standing = TStanding::ask;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const QString caption = row.value(0).trimmed();
        if (caption.isEmpty()) continue;
        const QString new_id = ids.next();
        const QString existing = db_find_addr_user_id(caption);
        bool as_new = true;
        if (!existing.isEmpty()) {
            if (standing == TStanding::add_new) {
                as_new = true;
            } else if (standing == TStanding::overwrite) {
                as_new = false;
            } else {
                const TNY_sheet_answer first = sheet_ask(
                    owner, fill_text_argument(dictionary_text(30109), caption),
                    dictionary_text(90984), dictionary_text(90985), dictionary_text(90986));
                if (first != usa_first && first != usa_second) return false;
                as_new = first == usa_first;
                // The follow-up: the same answer for the rest, or ask again at the next name.
                // A closed box asks again too: nothing is overwritten that the user did not
                // choose.
                const TNY_sheet_answer rest =
                    sheet_ask(owner, dictionary_text(90987), dictionary_text(90984),
                              dictionary_text(90985), dictionary_text(90988));
                if (rest == usa_first) {
                    as_new = true;
                    standing = TStanding::add_new;
                } else if (rest == usa_second) {
                    as_new = false;
                    standing = TStanding::overwrite;
                }
            }
        }
        TNY_addr_record r = contact_of_row(row, as_new ? new_id : existing);
        if (!as_new) keep_unlisted_addr_fields(existing, r);
        add_log(QStringLiteral("[save_addr-") +
                    (as_new ? QStringLiteral("True") : QStringLiteral("False")) +
                    QStringLiteral("] ") + existing + QStringLiteral(", ") + caption,
                0);
        QString error;
        if (!db_save_addr_user_rel(as_new ? udml_insert : udml_update, r, nullptr, error)) {
            if (error.isEmpty()) error = QStringLiteral("not stored");
            sheet_notice(owner, caption + QStringLiteral(" : ERROR (") + error + u')');
        }
        QCoreApplication::processEvents();
    }
    return true;
}
