// The certification server's reply on any bytes, served over loopback: the reply record
// (success, wrong password with its count, the other failure codes) and the success body
// with the enciphered password. Nothing faults, a wrong password is never taken as a login.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/dadi_config.h"
#include "fuzz_support.h"
#include "net/cs_client.h"

namespace {

TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_cs_ip = QStringLiteral("127.0.0.1");
        c.Env_cs_port = port;
        c.Env_login_encrypt_method = QStringLiteral("SHA-256");
    });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    server().answer(data, size);
    set_Self_user_pass_encrypt({});
    TNY_cs_packet_object cs(TFuzzServer::client_options());
    cs.command = CS_CERTIFY;
    cs.set_user_id(QStringLiteral("kim"));
    cs.password = QStringLiteral("pw");
    cs.auth_kind = QStringLiteral("NORMAL");
    cs.reply_timeout_ms = cs.body_timeout_ms = 2000;
    const bool ok = cs.Execute();
    std::int32_t code = 0;
    if (size >= 4) std::memcpy(&code, data, 4);
    // A wrong password or an unknown user never logs in (the reply is little-endian, as is
    // this machine).
    if (ok && (code == CS_WRONG_PASSWORD || code == 13036 || code == 13004)) __builtin_trap();
    return 0;
}
