// Picked-user lists, the destination-user values of link templates, and
// the chat tab's paging record.
#include "model/select_users.h"

#include "config/names_search.h"
#include "core/log_thread.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"

void make_select_users_of_ids(TNY_select_users_list* list, const QString& ids) {
    if (!list || ids.isEmpty()) return;
    // Empty parts are skipped, so "a||b" and "a|b|" both name just a and b.
    for (const QString& item : ids.split(u'|')) {
        if (item.isEmpty()) continue;
        if (item.contains(QLatin1String("VIRTUAL_GROUP"))) {
            // A virtual group is not looked up among the contacts. The whole item becomes the id
            // and the part after the first character 7 the name, which is empty when there is no
            // such character. No check for an equal entry is made, so a repeated group is listed
            // twice.
            auto* group = new TNY_select_users;
            group->user_id = item;
            group->user_name = item.section(QChar(7), 1, 1);
            group->user_group_code = QStringLiteral("SEND_ORG_ALL");
            list->push_back(group);
            continue;
        }
        bool found = false;
        // An id with no matching contact is dropped without a trace; a match goes through
        // add_select_user, which keeps ids unique.
        if (TNY_contacts_item* user = find_contacts_item(found, item, usc_id))
            add_select_user(list, user);
    }
}

void add_select_user(TNY_select_users_list* list, TNY_contacts_item* user) {
    if (!list || !user) return;
    // Held to the end, so the search, the flag update and the copy of the contact's fields happen
    // under one lock.
    TNY_registry_lock lock;
    TNY_select_users* picked = nullptr;
    for (TNY_select_users* p : *list)
        if (p && p->user_id == user->user_id) {
            picked = p;
            break;
        }
    // Comes before assign_contact_item, so the entry is filled from a contact whose flags are
    // already up to date.
    set_user_enabled_flags(user);
    // A user already in the list is refreshed in place and keeps both position and address. A new
    // entry is appended only after it is filled; the list then owns it until one of the two
    // functions below deletes it.
    const bool fresh = !picked;
    if (fresh) picked = new TNY_select_users;
    picked->assign_contact_item(user);
    if (fresh) list->push_back(picked);
}

void free_ny_select_users(TNY_select_users_list* list) {
    if (!list) return;
    // The index is a signed int because the loop ends at -1, where an empty list already starts.
    for (int i = int(list->size()) - 1; i >= 0; --i) {
        // A reference, so that the null below is written into the list itself and no slot keeps a
        // pointer to a deleted entry.
        TNY_select_users*& slot = (*list)[size_t(i)];
        if (!slot) {
            add_log(QStringLiteral("[free_ny_select_users] %1-object is nil...").arg(i), 0);
            continue;
        }
        add_log(QStringLiteral("[free_ny_select_users] ") + slot->user_name, 0);
        delete slot;
        slot = nullptr;
    }
    list->clear();
}

// Removes at most one entry, the last with this id: for a, b, a and id a, the entry at index 2
// goes. Pointers to that entry are invalid afterwards; an unknown id changes nothing.
void delete_ny_select_users(TNY_select_users_list* list, const QString& user_id) {
    if (!list) return;
    for (int i = int(list->size()) - 1; i >= 0; --i) {
        TNY_select_users* p = (*list)[size_t(i)];
        if (!p) {
            add_log(QStringLiteral("[delete_ny_select_users] %1-object is nil...").arg(i), 0);
            continue;
        }
        if (p->user_id != user_id) continue;
        add_log(QStringLiteral("[delete_ny_select_users] ") + p->user_name, 0);
        delete p;
        list->erase(list->begin() + i);
        return;
    }
}

// Works in three steps over one p: CLEAR empties it, ASSIGN runs once per user and adds that
// user's values, and LAST trims the end. With separator ";" and users u1, then u2, user_id grows
// from "u1;" to "u2;u1;" and ends as "u2;u1".
void fill_dest_url_params(const QString& mode, TNY_url_params_item& p, const QString& url,
                          const QString& sep, const TNY_select_users* user) {
    // The fields that ASSIGN builds up with separators, so LAST has to trim each. The poll and
    // band fields are not among them and are only cleared.
    QString* const listed[] = {&p.user_id,          &p.user_empno,     &p.user_name,
                               &p.user_tel_mobile,  &p.user_tel_home,  &p.user_tel_office,
                               &p.user_tel_company, &p.user_tel_fax,   &p.user_tel_ipphone,
                               &p.user_email,       &p.user_multi_data};
    if (mode == QLatin1String("CLEAR")) {
        for (QString* f : listed) f->clear();
        p.user_poll_ids.clear();
        p.user_poll_key.clear();
        p.user_band_token.clear();
        return;
    }
    if (mode == QLatin1String("LAST")) {
        for (QString* f : listed)
            if (!sep.isEmpty() && f->endsWith(sep)) f->chop(sep.size());
        const std::pair<const char*, const QString*> traces[] = {
            {"[PARAM-user id] ", &p.user_id},
            {"[PARAM-user_name] ", &p.user_name},
            {"[PARAM-user_tel_mobile] ", &p.user_tel_mobile},
            {"[PARAM-user_email] ", &p.user_email},
            {"[PARAM-Multi-data] ", &p.user_multi_data}};
        // Runs after the trimming, so the log shows the final values.
        for (const auto& [label, value] : traces)
            if (!value->isEmpty()) add_log(QLatin1String(label) + *value, 0);
        return;
    }
    // Only ASSIGN needs a user; an unknown mode leaves p as it was.
    if (mode != QLatin1String("ASSIGN") || !user) return;
    const QString id = user->user_id;
    const QString name = get_gbl_name(user->user_name, user->user_gbl_name);
    const QString empno = user->user_empno;
    const QString mail = user->user_email;
    // Puts the value in front, so the user assigned last comes first. The url is only searched for
    // the marker, not changed. Passing false for when skips an empty value, which would otherwise
    // leave a bare separator.
    const auto put = [&](const char* marker, QString& f, const QString& value, bool when = true) {
        if (when && url.contains(QLatin1String(marker))) f = value + sep + f;
    };
    // Holds references: value reads from the user and field writes into p, so the table is valid
    // only during this call.
    struct Tel {
        const char* code;
        const QString& value;
        QString& field;
    };
    const Tel tels[] = {{"MOBILE", user->user_tel_mobile, p.user_tel_mobile},
                        {"HOME", user->user_tel_home, p.user_tel_home},
                        {"OFFICE", user->user_tel_office, p.user_tel_office},
                        {"COMPANY", user->user_tel_company, p.user_tel_company},
                        {"FAX", user->user_tel_fax, p.user_tel_fax},
                        {"IPPHONE", user->user_tel_ipphone, p.user_tel_ipphone}};
    put("(%DEST_USER_ID%)", p.user_id, id);
    put("(%DEST_USER_EMPNO%)", p.user_empno, empno, !empno.isEmpty());
    put("(%DEST_USER_NAME%)", p.user_name, name);
    for (const Tel& t : tels) {
        // For code MOBILE this builds "(%DEST_USER_TEL_MOBILE%)".
        const QByteArray marker = QByteArray("(%DEST_USER_TEL_") + t.code + "%)";
        put(marker.constData(), t.field, t.value, !t.value.isEmpty());
    }
    put("(%DEST_USER_EMAIL%)", p.user_email, mail, !mail.isEmpty());
    // All combined forms share this one field. If the url holds both the name<id> and the id|name
    // marker, user Ann with id a1 and separator ";" gives "a1|Ann;Ann<a1>;", the later put in
    // front.
    QString& multi = p.user_multi_data;
    put("(%DEST_USER_NAME<DEST_USER_ID>%)", multi, name + u'<' + id + u'>');
    put("(%DEST_USER_NAME<DEST_USER_EMPNO>%)", multi, name + u'<' + empno + u'>');
    put("(%DEST_USER_NAME<DEST_USER_EMAIL>%)", multi, name + u'<' + mail + u'>', !mail.isEmpty());
    put("(%DEST_USER_ID(DEST_USER_NAME)%)", multi, id + u'(' + name + u')');
    put("(%DEST_USER_EMPNO(DEST_USER_NAME)%)", multi, empno + u'(' + name + u')');
    // The combined forms: "<id or name>|<value>" for the numbers (IP phone excepted) and mail.
    const std::pair<const char*, const QString*> values[] = {
        {"TEL_MOBILE", &user->user_tel_mobile}, {"TEL_HOME", &user->user_tel_home},
        {"TEL_OFFICE", &user->user_tel_office}, {"TEL_COMPANY", &user->user_tel_company},
        {"TEL_FAX", &user->user_tel_fax},       {"EMAIL", &user->user_email}};
    // Each head is paired with each value: head ID and code TEL_MOBILE form
    // "(%DEST_USER_ID|DEST_USER_TEL_MOBILE%)", which yields "a1|555" for id a1 and number 555.
    const std::pair<const char*, QString> heads[] = {{"ID", id}, {"NAME", name}};
    for (const auto& [head, lead] : heads)
        for (const auto& [code, value] : values) {
            const QByteArray marker =
                QByteArray("(%DEST_USER_") + head + "|DEST_USER_" + code + "%)";
            put(marker.constData(), multi, lead + u'|' + *value, !value->isEmpty());
        }
    // The closing "%)" is part of the marker, so this one is not found inside the longer
    // three-part markers below.
    put("(%DEST_USER_ID|DEST_USER_NAME%)", multi, id + u'|' + name);
    put("(%DEST_USER_EMPNO|DEST_USER_NAME%)", multi, empno + u'|' + name);
    for (const auto& [code, value] : values) {
        const QByteArray marker =
            QByteArray("(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_") + code + "%)";
        put(marker.constData(), multi, id + u'|' + name + u'|' + *value, !value->isEmpty());
    }
}

void clear_chat_tab_view_record(TNY_chat_tab_view_record& record) {
    record.first = true;
    // No digit string of up to sixteen characters compares greater than this as text.
    record.last_num_date = QStringLiteral("9999999999999999");
    record.last_num_date_unread = QStringLiteral("9999999999999999");
    record.history_date.clear();
    record.history_last_date = QStringLiteral("NO");
}

QString msg_form_kind_to_text(TNY_msg_form_kind kind) {
    switch (kind) {
        case umfk_recv:
            return QStringLiteral("umfk_recv");
        case umfk_send:
            return QStringLiteral("umfk_send");
        case umfk_link:
            return QStringLiteral("umfk_link");
        case umfk_web:
            return QStringLiteral("umfk_web");
        case umfk_web_poll:
            return QStringLiteral("umfk_web_poll");
        case umfk_web_notice:
            return QStringLiteral("umfk_web_notice");
        case umfk_chat_notice:
            return QStringLiteral("umfk_chat_notice");
        // An enumerator added without a case here ends up as "None", and the default keeps the
        // compiler from warning about it.
        default:
            return QStringLiteral("None");
    }
}
