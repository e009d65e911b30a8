// The dispatch server's replies on any bytes, served over loopback: the server list (each
// request kind), the rule list in plain and enciphered form with the rules then applied to
// a copy of the settings, and the connection test. Nothing faults, and every file the run
// writes stays in the temporary folder.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/dadi_rules_apply.h"
#include "fuzz_support.h"
#include "net/ds_client.h"

namespace {

TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_ds_ip = QStringLiteral("127.0.0.1");
        c.Env_ds_port = port;
    });
    return s;
}

const char* const kKinds[] = {"ALL-FIRST", "ALL", "PS", "PS-RETRY", "UPGRADE"};
const int kCommands[] = {DS_GET_SERVER_INFO, DS_GET_RULES, DS_GET_RULES_AES, DS_CHECK_SERVER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the request; the rest is what the server answers.
    const std::uint8_t pick = data[0];
    server().answer(data + 1, size - 1);
    TNY_ds_packet_object ds(TFuzzServer::client_options());
    ds.command = kCommands[pick % 4];
    ds.gubun = QString::fromLatin1(kKinds[(pick >> 2) % 5]);
    ds.set_user_id(QStringLiteral("kim"));
    ds.reply_timeout_ms = ds.body_timeout_ms = 2000;
    ds.body_cap = 1 << 20;
    const bool ok = ds.Execute();
    if (ok && ds.command != DS_CHECK_SERVER && ds.command != DS_GET_SERVER_INFO) {
        TNY_dadi_config copy = *config();
        bool apply_skin = false;
        TNY_rules_apply_env env;
        env.data_dir = env.program_data_dir = fuzz_application();
        env.local_ips = QStringLiteral("127.0.0.1");
        get_rules_on(copy, dadi_rules(), false, apply_skin, env);
    }
    dadi_rules().Clear();
    return 0;
}
