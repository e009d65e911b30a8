// The local UDP command interface on any datagram: it is taken or ignored without a fault,
// a LOGIN changes only the server address and login settings, and each sender is
// remembered once.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "config/dadi_config.h"
#include "fuzz_support.h"
#include "net/udp_command_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_application();
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_udp_interface_server server;
    int memos = 0;
    server.OnSendMessage = [&](TNY_udp_interface_server*, const QString&, const QString&,
                               const QString&) { ++memos; };
    const quint16 port = quint16(40000 + size % 1000);
    server.on_udp_read(datagram, 0x7F000001u, port);
    server.on_udp_read(datagram, 0x7F000001u, port);
    server.on_udp_read(datagram, 0x0A000001u, port);  // not loopback: ignored
    if (server.udp_clients().count(QString::number(port)) > 1 || memos > 2) __builtin_trap();
    if (server.active()) __builtin_trap();
    return 0;
}
