// The receive worker of the notification client: one packet per pass, the server's send check
// answered at once, replies for waiting callers handed over, server close and broken streams
// ending the link, everything pushed queued for the main thread in arrival order.
#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <set>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "net/command_codes.h"
#include "net/net_socket.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"

namespace {

// A body grows by this much as its bytes arrive, so a head alone never makes a large buffer.
constexpr qint64 kBodyStep = 64 * 1024;
// The size of one read ahead of the packets; longer reads go straight to their packet.
constexpr qsizetype kReadAhead = 64 * 1024;
const QString kTimedOut = QStringLiteral("Read timed out.");

bool is_quiet(int command) {
    return command == 4109 || command == 4110 || command == 4111 || command == 99947;
}

// Packets the main thread handles (or only logs in its dispatcher).
const std::set<int>& pushed_commands() {
    static const std::set<int> codes = [] {
        std::set<int> s = {3024, 3057, 3099, 4006, 4011, 4025, 4018, 4026, 4030, 4041, 4052, 4054,
                           4055, 4056, 4034, 4035, 4036, 4037, 4038, 4109, 4110, 4111, 4249, 4275,
                           4277, 4250, 4276, 4278, 4262, 4254, 4610, 4657, 4660, 4661, 4663, 4664,
                           4685, 4686, 4688, 4689, 4773, 4776, 4820, 4821, 4850, 4851, 4852, 4857,
                           4858, 4859, 4680, 4681, 4682, 4687, 4757, 4758, 4770, 4774, 4775, 4807,
                           4751, 4756, 4771, 4806, 5003, 5010, 9001, 9002, 9004, 9005, 10008, 10010,
                           10011, 10012, 10013, 11001, 11002, 12006,
                           // only logged by the dispatcher
                           3044, 3072, 3503, 4008, 4045, 4046, 4051, 4091, 4096, 4097, 4201, 4203,
                           4205, 4251, 4261, 4762, 4860, 5012, 5015, 5017, 12001, 12008, 12090,
                           18001, 19001, 19999, 20001, 20002, 20999, 99010};
        for (int c = 4666; c <= 4670; ++c) s.insert(c);
        for (int c = 4823; c <= 4826; ++c) s.insert(c);
        for (int c = 10004; c <= 10007; ++c) s.insert(c);
        return s;
    }();
    return codes;
}

// Replies that a caller on the main thread waits for, consumed on this thread.
bool is_reply_command(int command) {
    switch (command) {
        case 4256:
        case 4272:
        case 4640:
        case 4641:
        case 4654:
        case 4655:
        case 4656:
        case 4684:
        case 4759:
        case 4800:
        case 4804:
            return true;
        default:
            return false;
    }
}

}  // namespace

TNY_error_position TNY_ns_packet_object::recv_error_position() const {
    return FNormalDisconnect.load() ? uep_error : uep_error_display;
}

void TNY_ns_packet_object::drop_link(TNY_thread* worker) {
    tcp_disconnected();
    worker->stop_thread();
}

int TNY_ns_packet_object::read_exact(TNY_thread* worker, char* dest, qint64 count, int silence_ms) {
    TNY_tcp_client* client = FTCP_client.get();
    qint64 silent_for = 0;
    while (count > 0) {
        if (worker->GetStopped()) return 0;
        if (!stream_read_ && in_pos_ < in_len_) {
            const qint64 take = std::min<qint64>(count, in_len_ - in_pos_);
            std::memcpy(dest, in_buf_.constData() + in_pos_, size_t(take));
            in_pos_ += take;
            dest += take;
            count -= take;
            continue;
        }
        TNY_net_failure failure;
        const int slice = std::max(1, Timings.read_slice_ms);
        qint64 got;
        if (stream_read_) {
            got = (*stream_read_)(dest, count);
            if (got <= 0) failure.message = QStringLiteral("End of the stream.");
        } else if (count >= kReadAhead) {
            got = client->recv_some(dest, count, slice, &failure);
        } else {
            // A short read fills the read-ahead buffer with whatever has arrived.
            if (in_buf_.size() < kReadAhead) in_buf_.resize(kReadAhead);
            got = client->recv_some(in_buf_.data(), kReadAhead, slice, &failure);
            if (got > 0) {
                in_pos_ = 0;
                in_len_ = got;
                silent_for = 0;
                continue;
            }
        }
        if (got > 0) {
            dest += got;
            count -= got;
            silent_for = 0;
            continue;
        }
        const bool timed_out =
            !stream_read_ && failure.message == kTimedOut && !client->PeerClosed();
        if (timed_out) {
            silent_for += slice;
            if (silence_ms <= 0 || silent_for < silence_ms) continue;
        }
        if (worker->GetStopped()) return 0;
        const QString text = QStringLiteral("[read_buffer] IP[%1] Port[%2] %3")
                                 .arg(client->Host)
                                 .arg(client->Port)
                                 .arg(failure.message);
        add_log(text, 1);
        if (CallbackErrorEvent) CallbackErrorEvent(this, client, text, false, 0);
        return -1;
    }
    return 1;
}

void TNY_ns_packet_object::receive_from(const TNY_ns_stream_read& read) {
    TNY_thread pass(false);  // never started: the passes only use its stop flag
    stream_read_ = &read;
    FConnected.store(true);
    while (!pass.GetStopped()) recv_thread_execute(&pass);
    stream_read_ = nullptr;
}

void TNY_ns_packet_object::recv_thread_execute(TNY_thread* worker) {
    int command = 0;
    // Texts naming the packet are made only for a line that is written.
    const auto where = [&command] {
        return QStringLiteral("[Notification server(recv_thread)-%1] ")
            .arg(get_ns_command_name(command));
    };
    try {
        if (!FConnected.load()) {
            DoError(QStringLiteral("[The connection has been disconnected to the notification "
                                   "server(recv_thread).]"),
                    recv_error_position());
            drop_link(worker);
            return;
        }
        char head[8];
        const int r = read_exact(worker, head, 8, 0);
        if (r == 0) return;
        if (r < 0) {
            DoError(
                QStringLiteral("[Notification server(recv_thread)] Read_buffer "
                               "error[NormalDisconnect=%1]...time out[TCP_NORMAL_TIMEOUT_30SEC]")
                    .arg(FNormalDisconnect.load() ? QStringLiteral("True")
                                                  : QStringLiteral("False")),
                recv_error_position());
            drop_link(worker);
            return;
        }
        const QByteArray head_bytes = QByteArray::fromRawData(head, 8);
        command = get_ns_int32(head_bytes, 0);
        const int size = get_ns_int32(head_bytes, 4);
        if (command <= 0) {
            if (size <= 0) return;
            DoError(where() + QStringLiteral("packet size is %1").arg(size), recv_error_position());
            DoLogOut(QStringLiteral("thread_execute-(FL_packet.Size > 0)"));
            drop_link(worker);
            return;
        }
        if (size <= 0) {
            DoError(where() + QStringLiteral("packet size is zero."), recv_error_position());
            return;
        }
        // A size that cannot hold its own head, or beyond the cap, means the stream has lost
        // its framing: nothing after it can be trusted, so the link is rebuilt.
        const qint64 cap = config()->Env_ns_max_packet_size;
        if (size < 8 || size > cap) {
            add_log(
                where() +
                    QStringLiteral("broken stream, announced size %1 (cap %2)").arg(size).arg(cap),
                1);
            DoError(where() + QStringLiteral("packet size is %1").arg(size), recv_error_position());
            drop_link(worker);
            return;
        }
        if (!is_quiet(command) && log_wanted(3))
            add_log(QStringLiteral("==========[RECV NS CLIENT(2026-03-03)]===== command[%1] "
                                   "size[%2]")
                        .arg(get_ns_command_name(command))
                        .arg(size - 8),
                    3);
        if (size == 8) {
            // A server close needs no body to be obeyed.
            if (command == NS_SERVER_CLOSE || command == NS_SERVER_BUSY) {
                route_packet(worker, command, QByteArray(head, 8));
                return;
            }
            if (command == NS_CHECK_SEND)
                send_data(command, head, 8);
            else
                DoError(where() + QStringLiteral("FL_data_size size is zero."),
                        recv_error_position());
            return;
        }
        qint64 want = size - 8;
        QByteArray packet;
        packet.reserve(8 + std::min(want, kBodyStep));
        packet.append(head, 8);
        while (want > 0) {
            const qint64 step = std::min(want, kBodyStep);
            const qsizetype at = packet.size();
            packet.resize(at + step);
            const int got = read_exact(worker, packet.data() + at, step, Timings.body_wait_ms);
            if (got == 0) return;
            if (got < 0) {
                DoError(QStringLiteral("[Notification server(recv_thread)] Read_buffer "
                                       "error...time out[TCP_NORMAL_TIMEOUT_60SEC] size(%1)")
                            .arg(size),
                        recv_error_position());
                drop_link(worker);
                return;
            }
            want -= step;
        }
        route_packet(worker, command, packet);
    } catch (const std::exception& e) {
        if (!last_closed_gracefully())
            DoError(where() + QString::fromUtf8(e.what()), recv_error_position());
        DoLogOut(QStringLiteral("Notification server(recv_thread) thread_execute-exception"));
        drop_link(worker);
    }
}

void TNY_ns_packet_object::route_packet(TNY_thread* worker, int command, const QByteArray& packet) {
    const int size = int(packet.size());
    // A packet's log line is made only when it is written.
    const bool logging = log_wanted(3);
    const auto plain_log = [&] {
        if (logging)
            add_log(QStringLiteral("==========[RECV NS CLIENT]===== command[%1] size[%2]")
                        .arg(get_ns_command_name(command))
                        .arg(size),
                    3);
    };
    if (is_reply_command(command)) {
        plain_log();
        store_ns_reply(*this, command, packet);
        if (FOnReplyPacket) FOnReplyPacket(command, packet);
        return;
    }
    if (command == 4683) {
        plain_log();
        return;
    }
    if (command == 4801 || command == 4802) {
        if (logging)
            add_log(QStringLiteral("==========[RECV NS SURVEY]===== command[%1] size[%2]")
                        .arg(get_ns_command_name(command))
                        .arg(size),
                    3);
        return;
    }
    if (command == NS_DUMMY) return;
    if (command == NS_SERVER_CLOSE || command == NS_SERVER_BUSY) {
        DoError(QStringLiteral("[Notification server-NS_CONNECT] [%1]")
                    .arg(get_ns_command_name(command)),
                recv_error_position());
        drop_link(worker);
        return;
    }
    if (pushed_commands().count(command)) {
        if (command == NS_CHATLINE_UNREAD_CNT && config()->Env_no_display_unread_count) return;
        const bool duplicate_login = command == DS_DUP_USER;
        if (duplicate_login) DisConnectNormal();
        if (logging && !is_quiet(command))
            add_log(QStringLiteral("==========[RECV NS CLIENT-push(2026-03-03)]===== "
                                   "command[%1] size[%2]")
                        .arg(get_ns_command_name(command))
                        .arg(size),
                    3);
        add_msg_data(command, size, packet);
        // The other login took over the link: read nothing more from it.
        if (duplicate_login) worker->stop_thread();
        return;
    }
    plain_log();
}
