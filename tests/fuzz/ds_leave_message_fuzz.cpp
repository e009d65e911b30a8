// The dispatch server's leave-message exchange on any pushed bytes, served over loopback: the
// client asks with 4013 and its receive thread reads heads and bodies until the server ends,
// asks for another round or sends garbage. Only the message pushes reach the main thread, each
// as the whole packet its head announced.
#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

#include "core/work_queue.h"
#include "fuzz_support.h"
#include "net/ds_client.h"
#include "net/ds_leave_message.h"
#include "platform/event_wait.h"

namespace {

TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_ds_ip = QStringLiteral("127.0.0.1");
        c.Env_ds_port = port;
    });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TNY_recv_queue queue;
    static const bool ready = [] {
        set_recv_dadi_queue(&queue);
        return true;
    }();
    (void)ready;
    server().answer(data, size);
    TNY_ds_packet_object ds(TFuzzServer::client_options());
    ds.command = NS_GET_LEAVE_MSG;
    ds.set_user_id(QStringLiteral("kim"));
    ds.reply_timeout_ms = ds.body_timeout_ms = 2000;
    ds.body_cap = 1 << 20;
    ds.recv_slice_ms = 20;
    ds.OnProcessRecieved = [](TNY_ds_packet_object*, TNY_message_recieved_data& d) {
        const QByteArray bytes = d.data.Bytes();
        if (!is_leave_msg_push(d.cmd) || d.size != bytes.size() || bytes.size() < 8 ||
            qFromLittleEndian<qint32>(bytes.constData()) != d.cmd ||
            qFromLittleEndian<qint32>(bytes.constData() + 4) != bytes.size())
            __builtin_trap();
    };
    if (ds.Execute(true))
        delay_until(5000, {}, [&](const QString&) { return !ds.recv_thread_running(); });
    ds.DisConnect(QStringLiteral("fuzz"));
    while (run_recv_queue_tick()) {
    }
    return 0;
}
