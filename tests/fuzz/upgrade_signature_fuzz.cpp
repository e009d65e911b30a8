// The signature trailer of release packages on any file: the input as a package checked with a
// fixed release key, and, with the first byte odd, the input signed with that key, checked,
// changed at one byte the input picks and checked again. Only an unchanged signed package
// passes, and stripping it gives back exactly what was signed.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "upgrade/upgrade_signature.h"

namespace {

struct TKeys {
    QByteArray public_key, secret_key;
    TKeys() {
        if (!make_upgrade_key_pair(public_key, secret_key)) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static TKeys keys;
    QTemporaryDir dir(fuzz_application() + QStringLiteral("/sig-XXXXXX"));
    if (!dir.isValid()) return 0;
    const QString file = dir.path() + QStringLiteral("/package.zip");
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (!fuzz_write_file(file, body)) return 0;

    // Bytes that were never signed with the release key do not pass.
    qint64 signed_size = -1;
    if (verify_package_signature(file, keys.public_key, &signed_size) == TNY_sig_check::ok)
        __builtin_trap();
    if (verify_and_strip_signature(file, keys.public_key) || fuzz_read_file(file) != body)
        __builtin_trap();
    (void)verify_package_signature(file, {}, nullptr);
    if (data[0] % 2 == 0) return 0;

    // The release number signed with it comes back as it was.
    const quint32 release = quint32(size) * 2654435761u;
    if (!sign_package_file(file, keys.secret_key, release)) __builtin_trap();
    quint32 read_release = 0;
    if (verify_package_signature(file, keys.public_key, &signed_size, &read_release) !=
            TNY_sig_check::ok ||
        signed_size != body.size() || read_release != release)
        __builtin_trap();
    const QByteArray whole = fuzz_read_file(file);
    // One byte changed anywhere, signature and marker included, fails the check.
    QByteArray changed = whole;
    const qsizetype at = (body.isEmpty() ? 0 : std::uint8_t(body[0]) * 131) % whole.size();
    changed[at] = char(changed[at] ^ (data[0] | 1));
    if (!fuzz_write_file(dir.path() + QStringLiteral("/changed.zip"), changed)) return 0;
    if (verify_and_strip_signature(dir.path() + QStringLiteral("/changed.zip"), keys.public_key))
        __builtin_trap();
    if (!verify_and_strip_signature(file, keys.public_key) || fuzz_read_file(file) != body)
        __builtin_trap();
    return 0;
}
