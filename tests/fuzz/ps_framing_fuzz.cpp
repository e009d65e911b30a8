// The presence-server client's reply framing on any bytes, served over loopback: the first
// input byte picks the command (user info, condition, organisation, JSON and text commands) and
// whether bodies are enciphered, the rest is what the server sends - heads, busy answers,
// continued parts, bodies. Each part reaches the reader whole and NUL-free; a failure ends the
// request as a reported failure, never a fault.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "net/ps_client.h"

namespace {

TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_ps_ip = QStringLiteral("127.0.0.1");
        c.Env_ps_port = port;
        c.Env_use_proxy = false;
    });
    return s;
}

const int kCommands[] = {6005, 6007, 6009, 6013, 6030, 6050, 6053, 6054,
                         6056, 6057, 6058, 6201, 6204, 6055, 6052, 6106};

// Takes every part and checks what the framing promises of it.
class TReader : public TNY_ps_reply_reader {
public:
    int parts = 0;
    void read(TNY_ps_packet_object& client, TNY_ps_reader, const QString& body) override {
        ++parts;
        if (body.contains(QChar(u'\0'))) __builtin_trap();
        if (parts > client.part_cap) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    server().answer(data + 1, size - 1);
    update_config([pick](TNY_dadi_config& c) {
        c.Env_ps_encrypt_method = pick & 0x80 ? QStringLiteral("OTS") : QString();
    });
    TReader reader;
    TNY_ps_packet_object ps(TFuzzServer::client_options());
    ps.Fcommand = kCommands[(pick & 0x7f) % std::size(kCommands)];
    ps.set_search_user_id(QStringLiteral("lee|park|"));
    ps.Fsearch_condition = QStringLiteral("user_name=Lee");
    ps.Fsearch_kind = QStringLiteral("ALL");
    ps.Fsearch_class_id = 1;
    ps.Fsearch_org_code = QStringLiteral("ORG001");
    ps.Fsearch_group_code = QStringLiteral("G1");
    ps.Forg_user_id = QStringLiteral("kim");
    ps.FReader = &reader;
    ps.reply_timeout_ms = 2000;
    ps.body_cap = 1 << 20;
    ps.part_cap = 64;
    try {
        (void)ps.Execute();
    } catch (const TNY_ps_exception&) {
        // A socket or reader failure, reported by Execute.
    }
    return 0;
}
