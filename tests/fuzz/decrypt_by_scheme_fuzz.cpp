// Fuzzes the scheme-header reader with outside input: the first line is the header, the rest
// the payload; also the block-buffer decipherer over the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/cipher_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\n');
    const QString header = QString::fromUtf8(cut < 0 ? input : input.left(cut));
    const QString payload = cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 1));
    (void)decrypt_by_scheme(header, ots_key(), payload);
    (void)aes_cbc_decrypt_text("0123456789abcdef", payload, true);
    (void)des_decrypt_text(payload, header);

    char buffer[4096];
    const int count = int(size < sizeof buffer ? size : sizeof buffer);
    std::memcpy(buffer, data, std::size_t(count));
    const int left = aes_cbc_decrypt_buffer("0123456789abcdef0123456789abcdef", buffer,
                                            int(sizeof buffer), count);
    if (left < 0 || left > count) __builtin_trap();
    return 0;
}
