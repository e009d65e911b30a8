// Fuzzes the guarded zip extractor: any archive bytes extract without a crash, and every file
// that lands anywhere in the temporary folder lies inside the target folder.
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/zip_extract.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QString target = dir.path() + QStringLiteral("/a/b");
    TNY_zip_limits limits;
    limits.max_entry_bytes = 1 << 20;
    limits.max_total_bytes = 4 << 20;
    limits.max_entries = 512;
    const TNY_zip_result r = zip_extract_bytes(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), target, limits);
    const QString inside = QFileInfo(target).canonicalFilePath() + QStringLiteral("/");
    QDirIterator it(dir.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.isSymLink()) std::abort();
        if (f.isDir()) continue;
        if (!f.canonicalFilePath().startsWith(inside)) std::abort();
    }
    for (const QString& file : r.files)
        if (!QFileInfo(file).canonicalFilePath().startsWith(inside)) std::abort();
    return 0;
}
