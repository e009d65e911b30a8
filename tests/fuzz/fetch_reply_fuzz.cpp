// The query server's reply on any bytes, served over loopback: the 208-byte reply record,
// the body with its rows (plain or paged request, the compressed form kept raw), and the
// paging end test over what was read. Nothing faults; a failed read counts no rows.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "config/dadi_config.h"
#include "fetch/fetch_client.h"
#include "fuzz_support.h"

namespace {

TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_fetch_ip = QStringLiteral("127.0.0.1");
        c.Env_fetch_port = port;
    });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte shapes the request; the rest is what the server answers.
    const std::uint8_t pick = data[0];
    server().answer(data + 1, size - 1);
    update_config([pick](TNY_dadi_config& c) { c.Env_compress_type = pick & 1; });
    TNY_fetch_packet_object fetch(nullptr, TFuzzServer::client_options());
    fetch.command = pick & 2 ? 25810 : 25811;
    fetch.read_timeout_ms = 2000;
    fetch.set_user_id(QStringLiteral("kim"));
    if (!fetch.Connect(ufck_fetch)) return 0;
    TNY_fetch_request r;
    r.tag = QStringLiteral("fuzz");
    r.key = "FUZZ_1";
    r.body = "select 1";
    r.paging = pick & 4;
    r.page_rows = 20;
    r.follow_compress = pick & 8;
    const bool ok = fetch.send_request(r);
    if (!ok && fetch.DataRowCount > 0) __builtin_trap();
    if (fetch.sqlResult.Count() < fetch.DataRowCount) __builtin_trap();
    (void)fetch.DataEof();
    fetch.DisConnect();
    return 0;
}
