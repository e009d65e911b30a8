// The shared contact group offer, wired.
#include "app/contacts_offer_wiring.h"

#include <QPointer>

#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/buddy_commands.h"
#include "main_window/room_json_commands.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"
#include "search/recv_contacts.h"

void install_contacts_offer_wiring(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    room_command_calls().show_recv_contacts = [form](const QString& group_name,
                                                     const QString& message,
                                                     const QString& group_id,
                                                     const QString& sender_name,
                                                     const QString& sender_id) {
        if (form)
            (void)show_recv_contacts(form, group_name, message, group_id, sender_name, sender_id);
    };
    TNY_recv_contacts_calls& c = recv_contacts_calls();
    c.check_group_name = [](const QString& name) { return PL_check_exist_group_name(name); };
    c.send_json = [](int command, const QString& json) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && ns->Connected() && send_json_cmd_packet(*ns, command, json);
    };
}

void release_contacts_offer_wiring() {
    if (TFM_recv_contacts* open = recv_contacts_form()) delete open;
    room_command_calls().show_recv_contacts = nullptr;
    recv_contacts_calls() = {};
}
