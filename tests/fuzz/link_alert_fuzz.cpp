// The link alert reader on random packets: the input as a whole received packet, and behind a
// valid head whose head slots and four part lengths come from the input, so that the length
// checks, the option texts and the part decoding are reached. Nothing may be read past the
// packet.
#include <cstdint>
#include <cstring>

#include "config/dadi_config.h"
#include "fuzz_support.h"
#include "ns/link_alert_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz_application();
        update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("ENGLISH"); });
        return true;
    }();
    (void)ready;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)recieved_new_link_alert(LINK_ALERT, raw, false);

    // The input's first 16 bytes are the part lengths, the next bytes up to the head's size
    // fill the slots from the action on, and the rest are the parts.
    namespace h = link_alert_head;
    QByteArray packet = make_link_alert_packet(TNY_link_alert_fields{});
    if (size >= 16) {
        std::memcpy(packet.data() + h::part_lengths, data, 16);
        const size_t room = h::part_lengths - h::action;
        const size_t filled = size - 16 < room ? size - 16 : room;
        std::memcpy(packet.data() + h::action, data + 16, filled);
        packet.append(reinterpret_cast<const char*>(data) + 16 + filled,
                      qsizetype(size - 16 - filled));
    }
    (void)recieved_new_link_alert(LINK_ALERT_DADI_NEW, packet, false);
    return 0;
}
