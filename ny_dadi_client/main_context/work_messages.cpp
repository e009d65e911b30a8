// The one routine that posts work messages.
#include "main_context/work_messages.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/log_thread.h"
#include "core/work_queue.h"
#include "main_context/main_context.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"

namespace {

// The shares of the objects that waiting messages carry, by object (one entry per post).
std::mutex g_held_lock;
// A multimap, because the same object can be posted more than once: two posts make two entries,
// and releasing one leaves the other post's share in place.
std::unordered_multimap<const TNY_work_object*, std::shared_ptr<TNY_work_object>> g_held;

}  // namespace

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
    // No record will take ownership now, so an owned object is freed here; a lent one still
    // belongs to the poster.
    if (object && is_owning_work_message(command)) delete object;
}

void PG_push_held_work_message(int command, std::shared_ptr<TNY_work_object> object,
                               const QString& user_ids, const QString& data,
                               const QString& temp_data) {
    // An owning record deletes its object itself; with a shared_ptr also holding it, the object
    // would be freed twice.
    if (object && is_owning_work_message(command)) {
        add_log(QStringLiteral("[PG_push_held_work_message] refused for an owning command = ") +
                    get_data_command_name(command),
                1);
        return;
    }
    TNY_ns_packet_object* ns = ns_client();
    // Checked before a share is stored: a message that is never queued has no handler run after
    // which its share would be released.
    if (!ns || !recv_dadi_queue()) {
        add_log(
            QStringLiteral("[PG_push_work_message] command = ") + get_data_command_name(command),
            0);
        return;  // dropped; the share goes with this call
    }
    TNY_work_object* raw = object.get();
    if (raw) {
        const std::lock_guard lock(g_held_lock);
        // Stored before the post, since the main thread may handle the message and release the
        // share before PG_push_work_message returns.
        g_held.emplace(raw, std::move(object));
    }
    PG_push_work_message(command, raw, user_ids, data, temp_data);
}

void release_held_work_object(const TNY_work_object* object) {
    if (!object) return;
    std::shared_ptr<TNY_work_object> last;  // freed outside the lock
    const std::lock_guard lock(g_held_lock);
    const auto it = g_held.find(object);
    if (it == g_held.end()) return;
    last = std::move(it->second);
    g_held.erase(it);
}

int held_work_object_count() {
    const std::lock_guard lock(g_held_lock);
    return int(g_held.size());
}

void release_all_held_work_objects() {
    // The shares leave the map under the lock but are freed when gone is destroyed, after the lock
    // is released, so a destructor that calls back into these functions cannot deadlock.
    decltype(g_held) gone;
    {
        const std::lock_guard lock(g_held_lock);
        gone.swap(g_held);
    }
}
