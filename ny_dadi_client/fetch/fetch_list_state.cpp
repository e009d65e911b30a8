// The list gates and the account guard.
#include "fetch/fetch_list_state.h"

#include <array>
#include <mutex>

#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "net/rest_auth.h"

namespace {

std::mutex g_lock;
std::array<QString, size_t(TNY_fetch_gate::count_)> g_gates;
bool g_gates_set = false;
TNY_fetch_account_notice g_notice;

void reset_locked() {
    const QString now = get_utc_now_stamp(true);
    for (size_t i = 0; i < g_gates.size(); ++i) g_gates[i] = now;
    g_gates[size_t(TNY_fetch_gate::chat_collect)] = QStringLiteral("9999999999999999");
    g_gates[size_t(TNY_fetch_gate::open_chat_collect)] = QStringLiteral("99999999999999999");
    g_gates[size_t(TNY_fetch_gate::reply)].clear();
    g_gates_set = true;
}

}  // namespace

QString fetch_gate(TNY_fetch_gate gate) {
    std::lock_guard lock(g_lock);
    if (!g_gates_set) reset_locked();
    return g_gates[size_t(gate)];
}

void set_fetch_gate(TNY_fetch_gate gate, const QString& value) {
    std::lock_guard lock(g_lock);
    if (!g_gates_set) reset_locked();
    g_gates[size_t(gate)] = value;
}

void reset_fetch_gates() {
    std::lock_guard lock(g_lock);
    reset_locked();
}

void set_fetch_account_notice(TNY_fetch_account_notice notice) {
    std::lock_guard lock(g_lock);
    g_notice = std::move(notice);
}

bool fetch_account_matches(const TNY_fetch_packet_object& client) {
    const QString digest = login_digest();
    return !digest.isEmpty() && get_sha256_text(client.user_id(), 1, true) == digest &&
           get_sha256_text(QString::fromUtf8(client.ansi_user_id()), 1, true) == digest;
}

bool fetch_account_guard(const TNY_fetch_packet_object& client) {
    if (fetch_account_matches(client)) return true;
    add_log(QStringLiteral("[%1] The job's user id is not the logged-in user: nothing is sent.")
                .arg(client.command_name()),
            1);
    TNY_fetch_account_notice notice;
    {
        std::lock_guard lock(g_lock);
        notice = g_notice;
    }
    if (notice) notice(dictionary_text(90211), dictionary_text(91739), 3000);
    return false;
}
