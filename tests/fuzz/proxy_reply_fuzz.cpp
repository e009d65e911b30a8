// The proxy handshakes on any proxy answer, served over loopback: the first input byte picks the
// kind (HTTP CONNECT, SOCKS 4, SOCKS 5, each with and without a login), the rest is what the
// proxy sends. A tunnel is taken only on the protocol's own success answer, and no password
// reaches the failure text.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "net/net_socket.h"
#include "net/network_component.h"

namespace {

const QString kPassword = QStringLiteral("Pr0xySecret");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TFuzzReplyPeer peer;
    fuzz_application();
    const QByteArray reply(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    peer.set_reply(reply);
    const int kind = data[0] % 3;
    const bool login = (data[0] / 3) % 2 == 1;
    TNY_net_options options = TFuzzServer::client_options();
    // A name for the kinds that pass it on, an address for SOCKS 4 (resolved here).
    options.host = kind == 1 ? QStringLiteral("127.0.0.1") : QStringLiteral("files.example.test");
    options.port = 443;
    options.proxy = {true,
                     kind,
                     QStringLiteral("127.0.0.1"),
                     peer.port(),
                     login ? QStringLiteral("anna") : QString(),
                     login ? kPassword : QString()};
    TNY_network_component owner(options);
    TNY_tcp_client client(&owner);
    owner.apply_options(client);
    owner.set_proxy_coninfo(&client.IOHandler);
    const bool ok = connect_client(&client, 1, {});
    if (last_network_error().contains(kPassword)) __builtin_trap();
    if (ok) {
        // The success answers: "HTTP/1.x 2xx", SOCKS 4 version 0 code 90, SOCKS 5 version 5.
        if (kind == 0 && !reply.startsWith("HTTP/")) __builtin_trap();
        if (kind == 1 && (reply.size() < 8 || reply[1] != 90)) __builtin_trap();
        if (kind == 2 && (reply.size() < 2 || reply[0] != 5)) __builtin_trap();
    }
    return 0;
}
