// The leave-message exchange: the 4013 request, the receive thread that reads the server's
// pushes, and the hand-over of each message push to the main thread through the received-data
// queue.
//
// Ownership: the client owns its receive thread and joins it (on the next start, on a
// disconnect from the main thread and on destruction); the thread never frees itself. Its
// waits are cut into short slices so that it notices a stop request within one slice.
#include "net/ds_leave_message.h"

#include <QDeadlineTimer>

#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "net/ds_client.h"
#include "net/net_packet.h"
#include "platform/event_wait.h"

namespace {

constexpr int kLeaveRecordSize = 60;
// What a receive slice that simply ran out of time reports (net_socket.cpp).
const QLatin1String kReadTimedOut("Read timed out.");

}  // namespace

bool TNY_ds_packet_object::send_get_leave_msg(QString& raised) {
    if (!need_user_id(raised)) return false;
    add_log(QStringLiteral("[send_get_leave_msg] call...60=") + Fuser_id, 3);
    TNY_dadi_buffer b;
    b.SetSize(kLeaveRecordSize);
    b.AddInt32(NS_GET_LEAVE_MSG);
    b.AddInt32(kLeaveRecordSize);
    b.AddFixed(Fansi_user_id.left(50), 51);
    if (write_buffer(FTCP_client.get(), b.Memory(), b.Size(), CallbackErrorEvent)) return true;
    if (last_closed_gracefully()) return true;  // the receive thread then meets the close
    raised = append_last_network_error(QStringLiteral("write_buffer error..."));
    return false;
}

bool TNY_ds_packet_object::start_recv_thread() {
    if (FRecvRunning.load()) return true;
    join_recv_thread();  // a finished exchange's thread
    add_log(QStringLiteral("A thread is created for recieving messages."), 0);
    FRecvStop = false;
    FRecvThread = std::make_unique<TNY_thread>(false);
    FRecvThread->ThreadName = QLatin1String(kDsRecvThreadName);
    FRecvThread->sleep_time = 0;
    FRecvThread->OnExecute = [this](TNY_thread* t) { thread_execute(t); };
    FRecvThread->OnError = [this](TNY_thread* t, const QString& text, int flag) {
        recv_thread_error(t, text, flag);
    };
    FRecvRunning = true;
    FRecvThread->Start(true);
    return true;
}

void TNY_ds_packet_object::stop_recv_thread() {
    FRecvStop = true;
    if (FRecvThread) FRecvThread->stop_thread();
}

bool TNY_ds_packet_object::wait_recv_thread_end(int timeout_ms) {
    if (!FRecvThread) return false;
    const auto ended = [this](const QString&) {
        return !FRecvRunning.load() || FRecvThread->Finished();
    };
    delay_until(timeout_ms, {}, ended);
    return !ended({});
}

void TNY_ds_packet_object::join_recv_thread() {
    if (!FRecvThread) return;
    FRecvStop = true;
    FRecvThread->StopAndJoin();
    FRecvThread.reset();
    FRecvRunning = false;
    FRecvThreadId = std::thread::id();
}

void TNY_ds_packet_object::end_recv_thread() {
    FRecvRunning = false;
    report_error(QStringLiteral("[Dispatch server(recv_thread)] thread is terminated."), false);
}

void TNY_ds_packet_object::recv_thread_error(TNY_thread* /*thread*/, const QString& text,
                                             int flag) {
    report_error(text, flag == 1);
}

bool TNY_ds_packet_object::recv_read(char* dest, qint64 n, int timeout_ms, bool& stopped) {
    stopped = false;
    const QDeadlineTimer deadline =
        timeout_ms > 0 ? QDeadlineTimer(timeout_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    qint64 got = 0;
    while (got < n) {
        if (FRecvStop.load()) {
            stopped = true;
            return false;
        }
        int slice = recv_slice_ms;
        if (!deadline.isForever()) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0) {
                set_last_network_error(kReadTimedOut);
                return false;
            }
            slice = int(qMin<qint64>(slice, left));
        }
        TNY_net_failure failure;
        const qint64 r = FTCP_client->recv_some(dest + got, n - got, slice, &failure);
        if (r > 0) {
            got += r;
            continue;
        }
        if (!FTCP_client->PeerClosed() && failure.message == kReadTimedOut) continue;
        set_last_network_error(failure.message);
        return false;
    }
    return true;
}

void TNY_ds_packet_object::thread_execute(TNY_thread* thread) {
    FRecvThreadId = std::this_thread::get_id();
    if (!FRecvRunning.load() || thread->GetStopped()) return;
    const auto finish = [&] {
        thread->stop_thread();
        end_recv_thread();
    };
    if (FRecvStop.load()) {
        finish();
        return;
    }
    std::int32_t command = 0;
    QString name = get_ds_command_name(command);
    try {
        if (!FTCP_client->Connected()) {
            report_error(QStringLiteral("[The connection has been disconnected to the dispatch "
                                        "server(recv_thread).]"),
                         false);
            finish();
            return;
        }
        char head[kPacketHeadSize];
        bool stopped = false;
        if (!recv_read(head, kPacketHeadSize, 0, stopped)) {
            // Asked to stop: the main thread closes the connection once it has joined.
            if (!stopped) {
                report_error(QStringLiteral("[Dispatch server(recv_thread)] Read_buffer "
                                            "error[NormalDisconnect=%1]...time "
                                            "out[TCP_NORMAL_TIMEOUT_30SEC]")
                                 .arg(FNomalDisconnect.load() ? -1 : 0),
                             false);
                DisConnect(QStringLiteral("thread_execute-1"));
            }
            finish();
            return;
        }
        const TNY_packet_head h = decode_packet_head(head);
        command = h.command;
        name = get_ds_command_name(command);
        if (h.command > 0 && h.size <= 0) {
            report_error(
                QStringLiteral("[Dispatch server(recv_thread)-%1] packet size is zero.").arg(name),
                false);
            return;
        }
        if (h.command > 0 && h.size <= kPacketHeadSize) {
            report_error(
                QStringLiteral("[Dispatch server(recv_thread)-%1] FL_data_size size is zero.")
                    .arg(name),
                false);
            return;
        }
        if (h.command <= 0) {
            if (h.size > 0) {
                report_error(QStringLiteral("[Dispatch server(recv_thread)-%1] packet size is %2")
                                 .arg(name)
                                 .arg(h.size),
                             false);
                DisConnect(QStringLiteral("thread_execute-2"));
                finish();
            }
            return;
        }
        // An announced size is checked against the cap before anything is allocated.
        const qint64 body_size = qint64(h.size) - kPacketHeadSize;
        if (!check_announced_length(FTCP_client.get(), body_size, body_cap, CallbackErrorEvent)) {
            DisConnect({});
            finish();
            return;
        }
        // The body grows with the bytes that arrive, under one deadline: an announced size
        // alone takes no memory.
        QByteArray buffer(head, kPacketHeadSize);
        const QDeadlineTimer deadline = body_timeout_ms > 0
                                            ? QDeadlineTimer(body_timeout_ms)
                                            : QDeadlineTimer(QDeadlineTimer::Forever);
        bool received = true;
        while (received && buffer.size() < h.size) {
            const qint64 have = buffer.size();
            const qint64 step = qMin<qint64>(kPacketBodyStep, h.size - have);
            buffer.resize(have + step);
            const int left =
                deadline.isForever() ? 0 : int(qMax<qint64>(1, deadline.remainingTime()));
            received = recv_read(buffer.data() + have, step, left, stopped);
        }
        if (!received) {
            if (!stopped) {
                report_error(QStringLiteral("[Dispatch server(recv_thread)] Read_buffer "
                                            "error...time out[TCP_NORMAL_TIMEOUT_60SEC] size(%1)")
                                 .arg(h.size),
                             false);
                DisConnect({});
            }
            finish();
            return;
        }
        add_log(QStringLiteral("==========[RECV DS]===== command[%1] size[%2]")
                    .arg(name)
                    .arg(body_size),
                3);
        if (is_leave_msg_push(h.command)) {
            add_msg_data(h.command, h.size, buffer);
        } else if (h.command == NS_END_LEAVE_MSG) {
            DisConnect(QStringLiteral("thread_execute-NS_END_LEAVE_MSG"));
            finish();
        } else if (h.command == NS_MORE_LEAVE_MSG) {
            QString raised;
            if (!send_get_leave_msg(raised)) {
                report_error(
                    QStringLiteral("[Dispatch server(recv_thread)-%1] %2").arg(name, raised), true);
                DisConnect(QStringLiteral("thread_execute-exception"));
                finish();
            }
        }
    } catch (const std::exception& e) {
        report_error(QStringLiteral("[Dispatch server(recv_thread)-%1] %2")
                         .arg(name, QString::fromUtf8(e.what())),
                     true);
        DisConnect(QStringLiteral("thread_execute-exception"));
        finish();
    }
}

void TNY_ds_packet_object::add_msg_data(int command, int size, const QByteArray& buffer) {
    if (size <= 0 || size > buffer.size()) return;
    auto record = std::make_unique<TNY_message_recieved_data>();
    record->client = this;
    record->cmd = command;
    record->size = size;
    record->command_name = get_ds_command_name(command);
    record->data.SetSize(size);
    record->data.WriteBuffer(buffer.constData(), size);
    TNY_message_recieved_data::QueueTimer(record);  // without a queue the record is freed here
}

void TNY_ds_packet_object::DoProcess(std::unique_ptr<TNY_message_recieved_data> record) {
    if (record && OnProcessRecieved) OnProcessRecieved(this, *record);
}
