// The chat record reader on random packets: the input is taken as a whole received packet,
// and also with a valid head whose part lengths come from the input, so that the length
// checks and the part decoding are reached. Nothing may be read past the packet.
#include <cstdint>
#include <cstring>

#include "core/info_records.h"
#include "ns/chat_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_info_chat_record record;
    (void)recieved_splite_chat_record(raw, record);

    // A well-formed head with the input's first 16 bytes as part lengths and the rest as the
    // parts, cut to fit the packet's own length word.
    TNY_chat_packet_fields f;
    f.encrypt_key = size > 0 && data[0] & 1 ? QStringLiteral("OTS|1a2b3c4d")
                                            : QStringLiteral("OTS_AES256|AAAA");
    QByteArray packet = make_chat_packet(f);
    if (size >= 16) {
        std::memcpy(packet.data() + chat_head::part_lengths, data, 16);
        packet.truncate(chat_head::size);
        packet.append(reinterpret_cast<const char*>(data) + 16, qsizetype(size - 16));
    }
    (void)recieved_splite_chat_record(packet, record);
    (void)read_chat_options(QString::fromUtf8(raw));
    return 0;
}
