// The connection information of the local command interface from the data model.
#include "model/udp_connect_values.h"

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

TNY_udp_connect_values udp_connect_values() {
    TNY_udp_connect_values v;
    v.user_id = own_user_id();
    {
        TNY_registry_lock lock;
        const TNY_contacts_item& self = self_contacts_item();
        v.ipphone = self.user_tel_ipphone;
        v.ipphone_trk = self.user_tel_ipphone_trk;
    }
    v.has_call_table = FC_phone_users() != nullptr;
    if (v.has_call_table && self_phone_user()) v.call_state = self_phone_user()->call_state;
    v.logined = TNY_dadi_config::is_ns_client_connected();
    return v;
}
