// Fuzzes the memo image package reader: any bytes unpack without a crash, every written file
// lies inside the target folder, and the package is always deleted.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/common_helpers_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QString package = dir.path() + QStringLiteral("/p.dat");
    {
        QFile f(package);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString out = dir.path() + QStringLiteral("/out");
    const TNY_unpack_result r = unpack_images(out, package);
    if (QFile::exists(package)) std::abort();
    // Only the package and the target folder may exist in the temporary folder.
    const QStringList top = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    if (top.size() > 1 || (top.size() == 1 && top[0] != QStringLiteral("out"))) std::abort();
    if (r.written > 0 &&
        QDir(out).entryList(QDir::NoDotAndDotDot | QDir::Dirs | QDir::Hidden).size() != 0)
        std::abort();
    return 0;
}
