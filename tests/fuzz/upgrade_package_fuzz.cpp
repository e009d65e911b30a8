// Fuzzes the release package unpacker: any bytes as the downloaded package unpack and install
// without a crash, and nothing is written outside the download, program and data folders.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "upgrade/upgrade_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_application();
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QString root = dir.path() + QStringLiteral("/");
    const QString download = root + QStringLiteral("download/");
    QDir().mkpath(download);
    const QString package = download + QStringLiteral("velmor_upgrade.zip");
    {
        QFile f(package);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TNY_upgrade_view view;
    TNY_upgrade_package p({download, root + QStringLiteral("prog/"), root + QStringLiteral("data/"),
                           QStringLiteral("Tandrel6_upgrade")},
                          view, {});
    p.install(package);
    for (const QString& top :
         QDir(root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden))
        if (top != QStringLiteral("download") && top != QStringLiteral("prog") &&
            top != QStringLiteral("data"))
            std::abort();
    return 0;
}
