// The dial pad's and the profile card's calls.
#include "app/phone_wiring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <memory>
#include <thread>

#include "app/compose_ns_connection.h"
#include "core/process_state.h"
#include "dialogs/phone_windows.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "messages/ns_server_cmds.h"
#include "ns/ns_requests.h"
#include "trees/contact_lookup.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"

namespace {

std::unique_ptr<TNY_contact_lookup> g_lookup;

TNY_contact_lookup* lookup() {
    if (g_lookup) return g_lookup.get();
    TNY_person_search* search = ns_connection_parts().search;
    TNY_trees_context* trees = main_context().trees;
    if (!search || !trees) return nullptr;
    g_lookup = std::make_unique<TNY_contact_lookup>(*trees, *search);
    return g_lookup.get();
}

// The picture server is asked on a worker while the event loop turns: the card stays painted
// and a card closed meanwhile is left alone by its caller.
void fetch_picture_keeping_events(const QString& user_id, const QString& name, const QString& pos) {
    auto request = std::make_shared<TNY_dadi_get_picture>(upict_user_form);
    request->user_id = user_id;
    request->user_name = name;
    request->user_pic_pos = pos;
    request->force_refresh = true;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([request, done] {
        int counter = 0;
        get_image_server(*request, counter, {});
        done->store(true);
    });
    while (!done->load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
}

}  // namespace

TNY_contacts_item* program_contact_of_id(const QString& id, bool search) {
    TNY_contact_lookup* l = lookup();
    if (!l || id.isEmpty()) return nullptr;
    return l->PL_get_contacts_item_userid(id, search, false, false, QStringLiteral("profile"),
                                          usc_id, false);
}

QString PL_get_user_memo(const QString& user_id) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns || user_id.isEmpty()) return {};
    QJsonObject o;
    o.insert(QStringLiteral("user_id"), own_user_id());
    o.insert(QStringLiteral("friend_id"), user_id);
    QString memo;
    if (!get_usermemo(*ns, NS_USER_MEMO,
                      QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)), &memo))
        return {};
    return memo;
}

int program_count_of_name(const QString& name) {
    const int known = count_contacts_items_of_name(name);
    if (known > 0 || name.trimmed().isEmpty()) return known;
    TNY_contact_lookup* l = lookup();
    if (!l || !l->PL_search_condition(QStringLiteral("NAME"), name, true, {}, false, false))
        return 0;
    return count_contacts_items_of_name(name);
}

void install_phone_window_calls() {
    TNY_phone_window_calls calls;
    calls.contact_of_id = [](const QString& id, bool search) {
        return program_contact_of_id(id, search);
    };
    calls.contact_of_phone = [](const QString& number) -> TNY_contacts_item* {
        TNY_contact_lookup* l = lookup();
        return l ? l->PL_get_contacts_item_phone(number, true) : nullptr;
    };
    calls.register_friends = [](const QString& id) {
        if (TNY_ns_packet_object* ns = ns_client()) register_friends(*ns, id, false);
    };
    calls.picture_file = [](const TNY_contacts_item* user) { return get_user_picture_file(user); };
    calls.fetch_picture = fetch_picture_keeping_events;
    calls.user_memo = PL_get_user_memo;
    calls.show_dummy_form = [] { show_dummy_form(false); };
    calls.display_hint = [](QObject* form, const QString& text, int ms) {
        display_hint(qobject_cast<QWidget*>(form), text, {}, ms, {});
    };
    set_phone_window_calls(calls);
}

void release_phone_window_calls() {
    set_phone_window_calls({});
    g_lookup.reset();
}
