// Fuzzes the private-profile reader: any bytes parse and every listed key reads; what is
// written back loads to the same sections, keys and values and writes back to the same
// bytes; a file read as UTF-8 writes back as it was read; writing a value keeps the file
// readable.
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/ini_file.h"

namespace {

QStringList content(const TNY_ini_file& ini) {
    QStringList out;
    for (const QString& section : ini.sections()) {
        out << u'[' + section + u']';
        for (const QString& key : ini.keys(section)) {
            out << key + u'=' + ini.read_string(section, key);
            (void)ini.read_integer(section, key, 0);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_ini_file ini;
    ini.load_bytes(bytes);
    const QByteArray first = ini.to_bytes();
    const QStringList read = content(ini);
    if (ini.encoding() == TNY_ini_file::Encoding::utf8 ||
        ini.encoding() == TNY_ini_file::Encoding::utf8_bom) {
        // Stateless: a sequence cut at the end is an error too, not a wait for more bytes.
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = check(bytes);  // decodes only when converted
        if (!check.hasError() && first != bytes) std::abort();
    }
    TNY_ini_file again;
    again.load_bytes(first);
    if (again.to_bytes() != first) std::abort();
    if (content(again) != read) std::abort();
    if (ini.write_string(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral(" v ")) &&
        ini.read_string(QStringLiteral("fuzz"), QStringLiteral("key")) != QStringLiteral(" v "))
        std::abort();
    return 0;
}
