// The memo head reader and the small memo record readers on random packets: the input as a
// whole received packet, and behind a valid head whose seven part lengths come from the input,
// so that the length checks and the part decoding are reached. Nothing may be read past the
// packet.
#include <cstdint>
#include <cstring>

#include "ns/memo_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_memo_packet_fields f;
    (void)split_memo_packet(raw, f);
    TNY_memo_confirm_fields c;
    (void)read_memo_confirm_record(raw, c);
    TNY_memo_delete_fields d;
    (void)read_delete_message_record(raw, d);
    (void)recieved_deputy_list(raw);

    QByteArray packet = make_memo_packet(TNY_memo_packet_fields{});
    if (size >= 28) {
        std::memcpy(packet.data() + memo_head::part_lengths, data, 28);
        packet.append(reinterpret_cast<const char*>(data) + 28, qsizetype(size - 28));
    }
    (void)split_memo_packet(packet, f);
    return 0;
}
