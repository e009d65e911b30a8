// The backup's zip writer over libzip.
#include "dialogs/backup_pack.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

// libzip writes no file at all for an archive without entries; this is the end record of an
// empty zip, so that an empty folder still travels as an archive.
constexpr char kEmptyZip[22] = {'P', 'K', 5, 6};

struct Entry {
    QString path;  // empty for a folder entry
    QString name;  // name inside the archive
};

bool write_zip(const std::vector<Entry>& entries, const QString& zip_file,
               const std::function<void()>& pump, QString* error) {
    QFile::remove(zip_file);
    if (entries.empty()) {
        QFile out(zip_file);
        if (out.open(QIODevice::WriteOnly) && out.write(kEmptyZip, sizeof kEmptyZip) == 22)
            return true;
        if (error) *error = out.errorString();
        return false;
    }
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zip_file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        if (error) *error = QStringLiteral("zip_open %1").arg(code);
        return false;
    }
    auto fail = [&](const QString& what) {
        if (error) *error = what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        QFile::remove(zip_file);
        return false;
    };
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.path.isEmpty()) {
            if (zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) < 0) return fail(e.name);
            continue;
        }
        zip_source_t* src = zip_source_file(za, QFile::encodeName(e.path).constData(), 0, -1);
        if (!src) return fail(e.name);
        const zip_int64_t index =
            zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return fail(e.name);
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0)
            return fail(e.name);
    }
    // The files are read and deflated while the archive closes: the pump runs from there.
    const std::function<void()>* state = pump ? &pump : nullptr;
    if (state)
        zip_register_progress_callback_with_state(
            za, 0.01, [](zip_t*, double, void* s) { (*static_cast<std::function<void()>*>(s))(); },
            nullptr, const_cast<std::function<void()>*>(state));
    if (zip_close(za) < 0) return fail(QStringLiteral("zip_close"));
    return true;
}

// The folder's files and folders as archive entries.
std::vector<Entry> folder_entries(const QString& folder) {
    std::vector<Entry> entries;
    const QDir root(folder);
    if (!root.exists()) return entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink()) continue;
        const QString rel = root.relativeFilePath(info.filePath());
        if (info.isDir())
            entries.push_back({{}, rel + QLatin1Char('/')});
        else if (info.isFile())
            entries.push_back({info.filePath(), rel});
    }
    return entries;
}

}  // namespace

bool zip_folder(const QString& folder, const QString& zip_file, const std::function<void()>& pump,
                QString* error) {
    // The files are read only as the archive closes: one that goes meanwhile (a database's
    // log, removed when its last connection closes) fails the archive, which is then made
    // again from the folder as it is by then.
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        const std::vector<Entry> entries = folder_entries(folder);
        if (write_zip(entries, zip_file, pump, error)) return true;
        const bool vanished = std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
            return !e.path.isEmpty() && !QFileInfo::exists(e.path);
        });
        if (!vanished || attempt == kTries) return false;
    }
}

bool zip_files(const QStringList& files, const QString& zip_file, const std::function<void()>& pump,
               QString* error) {
    std::vector<Entry> entries;
    for (const QString& f : files) entries.push_back({f, QFileInfo(f).fileName()});
    return write_zip(entries, zip_file, pump, error);
}
