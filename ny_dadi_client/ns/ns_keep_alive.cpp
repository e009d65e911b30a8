// The keep-alive worker's pass (due schedules, idle and automatic close, automatic logout, the
// keep-alive record), the presence record and the small presence helpers: the own-state change
// record, the idle work messages and the hand-over of the presence-list packets.
#include <chrono>
#include <memory>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/idle_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"

namespace {

// The clock of TNY_thread's send stamps (milliseconds of the steady clock, 32 bits).
std::uint32_t tick32() {
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t idle_ms() {
    return idle_seconds() * 1000;
}

}  // namespace

bool TNY_ns_packet_object::send_state_packet(int command, const QString& user_id,
                                             bool reconnect_mark, int state) {
    if (!FConnected.load()) return false;
    const QString own = this->user_id();
    // A record about the own user names it once; one about another user names both.
    const QString target = user_id == own ? QString() : user_id;
    return add_send_data(command,
                         make_ns_state_packet(command, own, target, reconnect_mark, state));
}

void TNY_ns_packet_object::keep_alive_wait(TNY_thread* worker) {
    std::unique_lock g(wake_lock_);
    wake_cv_.wait_for(g, std::chrono::milliseconds(Timings.keep_alive_pass_ms),
                      [worker] { return worker->GetStopped(); });
}

void TNY_ns_packet_object::keep_alive_thread_execute(TNY_thread* worker) {
    if (!FConnected.load() || worker->GetStopped() || worker->sending()) return;
    const auto c = config();

    if (TNY_schedule_list* list = dadi_schedule_list())
        run_due_schedules(list, get_now_stamp(), Fcallback_key_array);

    const std::int64_t now = steady_ms();
    if (now - last_idle_check_ms_ >= Timings.idle_check_ms) {
        last_idle_check_ms_ = now;
        worker->Dotick_idle();
        const TNY_kind_idle kind = check_idle();
        if (FOnCheckIdle) FOnCheckIdle(this, kind);
        worker->Dotick_idle();
        if (check_auto_close() && FOnCheckAutoClose) FOnCheckAutoClose(this);
    }

    if (c->Env_auto_logout_yes && !FAutoLogoutTime.load() && !c->Env_auto_logout_time.isEmpty()) {
        const TNY_date_fields f = decode_date_time(utc_to_local(server_utc_now()));
        const QString hhmm = QStringLiteral("%1:%2")
                                 .arg(f.hour, 2, 10, QLatin1Char('0'))
                                 .arg(f.minute, 2, 10, QLatin1Char('0'));
        if (hhmm == c->Env_auto_logout_time) {
            FAutoLogoutTime.store(true);
            add_msg_data_work(DATA_VELMOR_LOGOUT, nullptr, {}, {}, {});
        }
    }

    const std::int64_t due_ms = std::int64_t(c->Env_user_keep_alive) * Timings.keep_alive_unit_ms;
    const std::uint32_t quiet_ms = tick32() - worker->tick_value();
    if (quiet_ms >= due_ms && FCanSendKeepAlive.load()) {
        const QString today = get_today_stamp(true);
        if (FLastCheckDate != today) {
            const bool first = FLastCheckDate.isEmpty();
            FLastCheckDate = today;
            if (!first) add_msg_data_work(DATA_VELMOR_REFRESH_CALL_COUNT, nullptr, {}, {}, {});
        }
        send_state_packet(TCP_KEEPALIVE, user_id(), Freconnecting.load(), Fuser_state.load());
    }
}

TNY_kind_idle TNY_ns_packet_object::check_idle() {
    const int interval = away_time_ms.load();
    if (interval <= 0 || config()->Env_empty <= 0) return uki_none;
    const std::int64_t a = idle_ms();
    const bool in_use = is_use_computer();
    const bool locked = is_desktop_locked();
    TNY_kind_idle result = uki_none;
    if (FCheckIdleState.load() && Fkind_idle.load() == uki_none && a >= interval &&
        (locked || in_use)) {
        const int queued = recv_dadi_queue() ? recv_dadi_queue()->Count() : 0;
        add_log(QStringLiteral("[check_idle] idle[%1] idle_interval[%2] is_use_computer[%3] "
                               "Is_locked_pc_desktop[%4] queue_count[%5]")
                    .arg(a)
                    .arg(interval)
                    .arg(in_use ? QStringLiteral("True") : QStringLiteral("False"),
                         locked ? QStringLiteral("True") : QStringLiteral("False"))
                    .arg(queued),
                3);
        result = Fuser_state.load() == 0 ? uki_idle : uki_fwd;
        Fkind_idle.store(result);
        return result;
    }
    if (a < interval && !is_pc_suspended() && Fkind_idle.load() == uki_idle) {
        Fkind_idle.store(uki_wake);
        result = uki_wake;
    }
    if (a < interval) FCheckIdleState.store(true);
    return result;
}

bool TNY_ns_packet_object::check_auto_close() const {
    const int minutes = config()->Env_messenger_auto_close;
    return minutes > 0 && idle_ms() >= std::int64_t(minutes) * 60000;
}

bool TNY_ns_packet_object::is_online(int kind) const {
    const int state = Fuser_state.load();
    if (kind == 1) return state == 0;
    if (kind == 2) return state != 6 && state != 8;
    return false;
}

// ---- presence helpers -------------------------------------------------------------------------

void TNY_changed_dadi_state::Assigned(const TNY_changed_dadi_state& other,
                                      const QString& position) {
    user_gubun = other.user_gubun;
    user_id = other.user_id;
    user_state = other.user_state;
    user_phone_state = other.user_phone_state;
    user_exstate = other.user_exstate;
    user_connect_type = other.user_connect_type;
    user_mobile_logout = other.user_mobile_logout;
    user_send_state = other.user_send_state;
    user_pos = position;
}

QString ns_state_code_of_image_index(int index) {
    if (index == 1 || index == 2) return QStringLiteral("1");
    if (index >= 3 && index <= 8) return QString::number(index - 1);
    return QStringLiteral("0");
}

int idle_work_message(TNY_kind_idle kind) {
    switch (kind) {
        case uki_idle:
            return DATA_VELMOR_AUTO_IDLE;
        case uki_fwd:
            return DATA_VELMOR_AUTO_IDLE_LOCK;
        case uki_wake:
            return DATA_VELMOR_AUTO_IDLE_CLICK;
        case uki_none:
            break;
    }
    return 0;
}

void TNY_ns_packet_object::send_user_state(int state) {
    auto change = std::make_unique<TNY_changed_dadi_state>();
    change->user_gubun = QStringLiteral("STATE");
    change->user_id = user_id();
    change->user_state = ns_state_code_of_image_index(state);
    change->user_send_state = true;
    change->user_pos = QStringLiteral("send_user_state=%1").arg(state);
    // The queued record owns the change (99947) and frees it, also when it cannot be queued.
    add_msg_data_work(DATA_VELMOR_CHANGED_STATE, change.release(), {}, {}, {});
}

void TNY_ns_packet_object::post_idle_work(TNY_kind_idle kind) {
    if (const int work = idle_work_message(kind)) add_msg_data_work(work, nullptr, {}, {}, {});
}

namespace {

QString packet_body(const QByteArray& packet) {
    return packet.size() > 8 ? QString::fromUtf8(packet.constData() + 8, packet.size() - 8)
                             : QString();
}

}  // namespace

void TNY_ns_packet_object::recieved_ns_state_list(const QByteArray& packet) {
    const QString body = packet_body(packet);
    add_log(QStringLiteral("[recieved_ns_state_list] ") + body, 0);
    if (!body.isEmpty() && FOnStateList) FOnStateList(false, body);
}

void TNY_ns_packet_object::recieved_ns_phone_state_list(const QByteArray& packet) {
    const QString body = packet_body(packet);
    add_log(QStringLiteral("[recieved_ns_phone_state_list] ") + body, 0);
    if (!body.isEmpty() && FOnStateList) FOnStateList(true, body);
}
