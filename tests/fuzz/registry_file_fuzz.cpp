// The registry file on any bytes: the parser takes a file or refuses it whole; what it takes
// formats back to a file that parses to the same keys and values and formats to the same bytes.
// Read through the registry calls, a refused file reads as empty, and a write over it keeps
// the refused file aside instead of losing it.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/registry.h"

namespace {

bool same(const QList<TRegKey>& a, const QList<TRegKey>& b) {
    return registry_format(a) == registry_format(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TRegKey> keys;
    const bool parsed = registry_parse(bytes, &keys);
    if (parsed) {
        const QByteArray formatted = registry_format(keys);
        QList<TRegKey> again;
        if (!registry_parse(formatted, &again) || !same(keys, again) ||
            registry_format(again) != formatted)
            __builtin_trap();
    } else if (!keys.isEmpty()) {
        __builtin_trap();
    }

    static QTemporaryDir dir(fuzz_application() + QStringLiteral("/reg-XXXXXX"));
    const QString file = dir.path() + QStringLiteral("/registry.ini");
    QFile::remove(file + QStringLiteral(".bad"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 0;
    }
    set_registry_file(TRegRoot::current_user, file);
    const QString path = QStringLiteral("Software\\Tandrel\\fuzz");
    for (const TRegKey& k : keys)
        for (const auto& v : k.values) {
            TRegKey read;
            bool found = false;
            (void)registry_read_key(TRegRoot::current_user, k.path, &read, &found);
            if (!found || !read.find(v.name)) __builtin_trap();
        }
    const TRegStatus written = registry_update_key(TRegRoot::current_user, path, [](TRegKey& k) {
        k.set(QStringLiteral("probe"), TRegValue::from_text(QStringLiteral("1")));
        return true;
    });
    if (written != (parsed ? TRegStatus::ok : TRegStatus::corrupt)) __builtin_trap();
    if (!parsed) {
        // The file that did not parse was kept aside, whole.
        QFile bad(file + QStringLiteral(".bad"));
        if (!bad.open(QIODevice::ReadOnly) || bad.readAll() != bytes) __builtin_trap();
    }
    set_registry_file(TRegRoot::current_user, {});
    return 0;
}
