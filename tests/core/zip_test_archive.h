// Builds zip archives for tests with libzip: plain files, folders, links and names that no
// honest archiver would write.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

struct zip_test_entry {
    QByteArray name;  // raw entry name, stored as given
    QByteArray data;
    bool link = false;  // stored as a Unix symbolic link whose target is data
};

// Writes the archive to path; false when libzip refused.
inline bool write_test_zip(const QString& path, const std::vector<zip_test_entry>& entries) {
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    // Data must outlive zip_close, which is when libzip reads the sources.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const zip_test_entry& e : entries) {
        if (e.name.endsWith('/') && e.data.isEmpty() && !e.link) {
            if (zip_dir_add(z, e.name.constData(), ZIP_FL_ENC_RAW) < 0)
                return zip_discard(z), false;
            continue;
        }
        keep.push_back(e.data);
        zip_source_t* src =
            zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!src) return zip_discard(z), false;
        const zip_int64_t at = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW);
        if (at < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    return zip_close(z) == 0;
}
