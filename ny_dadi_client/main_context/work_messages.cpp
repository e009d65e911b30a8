// The one routine that posts work messages.
#include "main_context/work_messages.h"

#include "core/log_thread.h"
#include "core/work_queue.h"
#include "main_context/main_context.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"

bool is_owning_work_message(int command) {
    return command == 99944 || command == 99947 || command == 99948 || command == 99995 ||
           command == 99996;
}

void PG_push_work_message(int command, TNY_work_object* object, const QString& user_ids,
                          const QString& data, const QString& temp_data) {
    add_log(QStringLiteral("[PG_push_work_message] command = ") + get_data_command_name(command),
            0);
    if (TNY_ns_packet_object* ns = ns_client()) {
        ns->add_msg_data_work(command, object, user_ids, data, temp_data);
        return;
    }
    if (object && is_owning_work_message(command)) delete object;
}
