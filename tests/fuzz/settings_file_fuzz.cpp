// The saved settings file and the program options file, read from any bytes on a real file:
// reading never faults, and settings read from a file survive a write of one key and a
// second read.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_application() + QStringLiteral("/nyx_config.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TNY_dadi_prog_opt options(path);
    (void)options.server_db_kind();
    (void)options.security_value(QStringLiteral("sql_cipher_key"));

    TNY_dadi_config first(path);
    first.LoadFromFile(QStringLiteral("fuzz"));
    QStringList lines;
    first.ReadSectionValues(QStringLiteral("option"), lines);
    first.UpdateString(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value"));
    if (first.ReadString(QStringLiteral("fuzz"), QStringLiteral("key"), {}) !=
        QStringLiteral("value"))
        __builtin_trap();
    TNY_dadi_config second(path);
    second.LoadFromFile(QStringLiteral("fuzz"));
    if (second.Env_userid != first.Env_userid || second.Env_ds_ip != first.Env_ds_ip ||
        second.Env_ds_port != first.Env_ds_port)
        __builtin_trap();
    return 0;
}
