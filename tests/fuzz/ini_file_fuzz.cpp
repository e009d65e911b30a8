// Fuzzes the private-profile reader: any bytes parse, every listed key reads, writing a value
// keeps the file readable, and an unchanged file writes back as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TNY_ini_file ini;
    ini.load_bytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray first = ini.to_bytes();
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section)) {
            (void)ini.read_string(section, key);
            (void)ini.read_integer(section, key, 0);
        }
    TNY_ini_file again;
    again.load_bytes(first);
    if (again.to_bytes() != first) std::abort();
    if (ini.write_string(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral(" v ")) &&
        ini.read_string(QStringLiteral("fuzz"), QStringLiteral("key")) != QStringLiteral(" v "))
        std::abort();
    return 0;
}
