// Contact lookups by id, e-mail, phone and condition, and the names of users who left.
#include "trees/contact_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/phone_rules.h"
#include "core/common_helpers_text.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "model/user_names.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

namespace {

// The registry's entry by kind; null for the kinds that are not looked up here.
TNY_contacts_item* entry_by_kind(const QString& key, TNY_search_condition kind,
                                 bool empno_fallback) {
    switch (kind) {
        case usc_phone:
            return find_contacts_item_of_phone(key);
        case usc_email:
            return find_contacts_item_of_email(key);
        case usc_sip:
        case usc_name:
        case usc_all_online:
        case usc_all_offline:
            return nullptr;
        default: {
            TNY_contacts_item* item = find_contacts_item_of_id(key);
            if (!item && empno_fallback && use_self_user_empno(*config(), false))
                item = find_contacts_item_of_empno(key);
            return item;
        }
    }
}

bool is_late_kind(TNY_search_condition kind) {
    return kind == usc_sip || kind == usc_name || kind == usc_all_online || kind == usc_all_offline;
}

}  // namespace

void TNY_contact_lookup::search_by_kind(const QString& key, TNY_search_condition kind,
                                        bool no_picture) {
    switch (kind) {
        case usc_id:
        case usc_friend:
            PL_search_condition(QStringLiteral("ID"), key, no_picture, {}, false, false);
            break;
        case usc_phone: {
            const QString phone_kind = config()->Env_find_ipphone_kind;
            const bool ok = PL_search_condition(phone_kind, key, true, {}, false, false);
            if (phone_kind == u"IPPHONE" && (!ok || get_ps_record_count() == 0))
                PL_search_condition(phone_kind, key, true, QStringLiteral("MOBILE"), false, false);
            break;
        }
        case usc_email:
            PL_search_condition(QStringLiteral("MAIL"), key, true, {}, false, false);
            break;
        default:
            break;
    }
}

TNY_contacts_item* TNY_contact_lookup::PL_get_contacts_item_userid(const QString& key, bool search,
                                                                   bool no_picture, bool refresh,
                                                                   const QString& caller,
                                                                   TNY_search_condition kind,
                                                                   bool force) {
    if (key.trimmed().isEmpty()) return nullptr;
    TNY_contacts_item* entry = nullptr;
    try {
        if (force) {
            // A forced lookup always shows pictures of the "ID" search.
            search_by_kind(key, kind, false);
            return entry = entry_by_kind(key, kind, true);
        }
        bool found = false;
        entry = find_contacts_item(found, key, kind);
        add_log(QStringLiteral("[PL_get_contacts_item_userid] %1 %2").arg(caller, key), 0);
        if (refresh) found = false;
        if (found || !search || is_late_kind(kind)) return entry;
        search_by_kind(key, kind, no_picture);
        entry = entry_by_kind(key, kind, false);
    } catch (const std::exception& e) {
        add_log(
            QStringLiteral("[PL_get_contacts_item_userid] error -> ") + QString::fromUtf8(e.what()),
            1);
    }
    return entry;
}

bool TNY_contact_lookup::PL_search_condition(const QString& kind, const QString& key,
                                             bool no_picture, const QString& retry_kind,
                                             bool show_error, bool wait_animation) {
    QString text;
    if (kind != u"IPPHONE") {
        text = kind + '|' + key;
    } else if (retry_kind.isEmpty()) {
        TNY_registry_lock lock;
        const TNY_contacts_item& self = self_contacts_item();
        const QString group = self.user_ipphone_dbgroup.isEmpty() ? self.user_ipphone_hostname
                                                                  : self.user_ipphone_dbgroup;
        text = kind + '|' + key + '\r' + group;
    } else if (retry_kind == u"MOBILE") {
        text = QStringLiteral("MOBILE|") + key;
    } else {
        text = key;
    }
    const bool ok = search_.PL_search_ps(PS_GET_CONDITION, false, 0, wait_animation, {},
                                         no_picture ? upict_none : upict_all_item, {}, text);
    if (!ok && show_error) ctx_.notice(dictionary_text(99020), 3000);
    return ok;
}

TNY_contacts_item* TNY_contact_lookup::PL_get_contacts_item_phone(const QString& number,
                                                                  bool search) {
    const QString dial = keep_dial_chars(number);
    if (dial.isEmpty()) return nullptr;
    if (ownerless_.contains(dial)) return nullptr;
    TNY_contacts_item* entry = PL_get_contacts_item_userid(
        dial, search, false, false, QStringLiteral("PL_get_contacts_item_phone"), usc_phone, false);
    const QString trunk = config()->Env_local_trunk.trimmed();
    if (!entry && !trunk.isEmpty())
        entry = PL_get_contacts_item_userid(trunk + dial, search, false, false,
                                            QStringLiteral("PL_get_contacts_item_phone"), usc_phone,
                                            false);
    if (entry) return entry;
    if (ownerless_.size() > 100) ownerless_.removeFirst();
    if (is_inner_phone(*config(), dial) >= 0) return nullptr;
    if (!ownerless_.contains(dial)) ownerless_ << dial;
    return nullptr;
}

QString TNY_contact_lookup::PL_expired_user(const QString& user_id) {
    if (user_id.isEmpty()) return {};
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["user_id"] = own_user_id().toStdString();
    j["dest_id"] = user_id.toStdString();
    if (!search_.PL_search_ps(6052, true, 0, false, {}, upict_buddy_treeview, {},
                              QString::fromStdString(j.dump())))
        return {};
    QString name;
    for (const QJsonValue& v : QJsonDocument::fromJson(ps_last_expired_users.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        name = html_decode_entities(o.value(QLatin1String("user_name")).toString());
        if (name.isEmpty()) name = o.value(QLatin1String("USER_NAME")).toString();
    }
    return name;
}
