// The installed window call sets and the shared chat values of the handlers.
#include "messages/window_calls.h"

#include <QSet>

#include "config/dadi_config.h"

namespace {

struct TRelay {
    QString ip, port;
};

TRelay& chosen_relay() {
    static TRelay relay;
    return relay;
}

QSet<QString>& busy_rooms() {
    static QSet<QString> rooms;
    return rooms;
}

}  // namespace

TNY_chat_window_calls& chat_window_calls() {
    static TNY_chat_window_calls calls;
    return calls;
}

void set_chat_window_calls(const TNY_chat_window_calls& calls) {
    chat_window_calls() = calls;
}

TNY_remote_info& remote_info() {
    static TNY_remote_info info;
    return info;
}

TNY_chat_room_item*& last_alerted_room() {
    static TNY_chat_room_item* room = nullptr;
    return room;
}

void set_remote_pc_relay(const QString& ip, const QString& port) {
    chosen_relay() = {ip.trimmed(), port.trimmed()};
}

bool is_configured_remote_relay(const QString& ip, const QString& port) {
    const QString i = ip.trimmed(), p = port.trimmed();
    if (i.isEmpty()) return false;
    const auto cfg = config();
    if (i == cfg->Env_rs_ip.trimmed() && p == QString::number(cfg->Env_rs_port)) return true;
    const TRelay& r = chosen_relay();
    return !r.ip.isEmpty() && i == r.ip && p == r.port;
}

TNY_room_handler_guard::TNY_room_handler_guard(const QString& room_key) : key_(room_key) {
    busy_ = busy_rooms().contains(key_);
    if (!busy_) busy_rooms().insert(key_);
}

TNY_room_handler_guard::~TNY_room_handler_guard() {
    if (!busy_) busy_rooms().remove(key_);
}

bool TNY_room_handler_guard::is_busy(const QString& room_key) {
    return busy_rooms().contains(room_key);
}

void reset_chat_window_state() {
    chat_window_calls() = TNY_chat_window_calls();
    remote_info() = TNY_remote_info();
    last_alerted_room() = nullptr;
    chosen_relay() = TRelay();
    busy_rooms().clear();
}
