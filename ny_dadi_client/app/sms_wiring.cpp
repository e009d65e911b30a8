// The SMS window, wired.
#include "app/sms_wiring.h"

#include "addons/sms_form.h"
#include "main_context/main_context.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"

void install_sms_wiring() {
    sms_calls().send_sms_data = [](const QString& key, const QString& text, const QString& user_id,
                                   int dml) {
        TNY_ns_packet_object* ns = ns_client();
        return ns && send_sms_data(*ns, 7714, key, dml, user_id, text);
    };
}

void release_sms_wiring() {
    sms_calls() = {};
}
