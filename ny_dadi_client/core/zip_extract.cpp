// The guarded zip extractor over libzip.
#include "core/zip_extract.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "core/cipher_hash.h"
#include "core/path_names.h"

namespace {

struct archive_closer {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct entry_closer {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using archive_ptr = std::unique_ptr<zip_t, archive_closer>;
using entry_ptr = std::unique_ptr<zip_file_t, entry_closer>;

// Entry names carry no reliable encoding mark: Korean archives are usually in the ANSI code
// page, newer ones in UTF-8.
QString entry_name_text(const char* raw) {
    const QByteArray bytes(raw);
    return ansi_or_utf8_to_text(bytes);
}

bool is_link_entry(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return S_ISLNK(attributes >> 16);
}

// Creates each missing level of rel (relative, "/"-separated, checked) below root. False when
// a level exists as anything but a real folder (a link there could lead outside root).
bool make_inner_dirs(const QString& root, const QString& rel) {
    QString path = root;
    for (const QString& part : rel.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        const QFileInfo info(path);
        if (info.isSymLink()) return false;
        if (info.exists()) {
            if (!info.isDir()) return false;
            continue;
        }
        if (!QDir().mkdir(path)) return false;
    }
    return true;
}

class extractor {
public:
    extractor(const QString& target, const TNY_zip_limits& limits)
        : root_(QDir::cleanPath(QDir(target).absolutePath())), limits_(limits) {}

    TNY_zip_result run(zip_t* z) {
        if (!QDir().mkpath(root_) || QFileInfo(root_).isSymLink()) return fail("no target folder");
        const zip_int64_t n = zip_get_num_entries(z, 0);
        if (n < 0 || n > limits_.max_entries) return fail("too many entries");
        for (zip_uint64_t i = 0; i < zip_uint64_t(n); ++i) extract_one(z, i);
        result_.ok = result_.error.isEmpty();
        return std::move(result_);
    }

    TNY_zip_result fail(const char* why) {
        result_.ok = false;
        result_.error = QString::fromLatin1(why);
        return std::move(result_);
    }

private:
    void refuse(const QString& name, const QString& why) {
        result_.refused << name;
        if (result_.error.isEmpty()) result_.error = why + QStringLiteral(": ") + name;
    }

    void extract_one(zip_t* z, zip_uint64_t index) {
        const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
        const QString name = raw ? entry_name_text(raw) : QString();
        const QString rel = zip_entry_target(name);
        if (rel.isEmpty()) return refuse(name, QStringLiteral("unsafe entry name"));
        if (is_link_entry(z, index)) return refuse(name, QStringLiteral("link entry"));
        if (rel.endsWith(u'/')) {
            if (!make_inner_dirs(root_, rel)) refuse(name, QStringLiteral("cannot make folder"));
            return;
        }
        const qsizetype slash = rel.lastIndexOf(u'/');
        if (slash > 0 && !make_inner_dirs(root_, rel.left(slash)))
            return refuse(name, QStringLiteral("cannot make folder"));
        const QString path = root_ + u'/' + rel;
        const QFileInfo existing(path);
        if (existing.isSymLink() || existing.isDir())
            return refuse(name, QStringLiteral("target is not a plain file"));

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            (st.size > zip_uint64_t(limits_.max_entry_bytes) ||
             st.size > zip_uint64_t(limits_.max_total_bytes - total_)))
            return refuse(name, QStringLiteral("entry too large"));

        entry_ptr in(zip_fopen_index(z, index, 0));
        if (!in) return refuse(name, QStringLiteral("cannot read entry"));
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return refuse(name, QStringLiteral("cannot write"));
        char buffer[64 * 1024];
        qint64 written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
            if (got < 0) {
                out.cancelWriting();
                return refuse(name, QStringLiteral("damaged entry"));
            }
            if (got == 0) break;
            written += got;
            if (written > limits_.max_entry_bytes || total_ + written > limits_.max_total_bytes) {
                out.cancelWriting();
                return refuse(name, QStringLiteral("entry too large"));
            }
            if (out.write(buffer, got) != got) {
                out.cancelWriting();
                return refuse(name, QStringLiteral("cannot write"));
            }
        }
        if (!out.commit()) return refuse(name, QStringLiteral("cannot write"));
        total_ += written;
        result_.files << path;
    }

    QString root_;
    TNY_zip_limits limits_;
    qint64 total_ = 0;
    TNY_zip_result result_;
};

TNY_zip_result open_failed(const QString& why) {
    TNY_zip_result r;
    r.error = why;
    return r;
}

}  // namespace

QString zip_entry_target(const QString& entry_name) {
    if (entry_name.isEmpty() || entry_name.startsWith(u'/') || entry_name.startsWith(u'\\'))
        return {};
    // A drive ("C:") makes the name absolute on the system the archive was made for.
    if (entry_name.size() >= 2 && entry_name[1] == u':' && entry_name[0].isLetter()) return {};
    QString normal = entry_name;
    normal.replace(u'\\', u'/');
    QStringList kept;
    for (const QString& part : normal.split(u'/')) {
        if (part.isEmpty() || part == QStringLiteral(".")) continue;
        if (!is_safe_path_name(part)) return {};
        kept << part;
    }
    if (kept.isEmpty()) return {};
    QString rel = kept.join(u'/');
    if (normal.endsWith(u'/')) rel += u'/';
    return rel;
}

TNY_zip_result zip_extract(const QString& zip_file, const QString& target_dir,
                           const TNY_zip_limits& limits) {
    int error = 0;
    archive_ptr z(zip_open(QFile::encodeName(zip_file).constData(), ZIP_RDONLY, &error));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        TNY_zip_result r = open_failed(QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return r;
    }
    return extractor(target_dir, limits).run(z.get());
}

TNY_zip_result zip_extract_bytes(const QByteArray& archive, const QString& target_dir,
                                 const TNY_zip_limits& limits) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &e);
    if (!src) {
        zip_error_fini(&e);
        return open_failed(QStringLiteral("out of memory"));
    }
    archive_ptr z(zip_open_from_source(src, ZIP_RDONLY, &e));
    if (!z) {
        zip_source_free(src);
        TNY_zip_result r = open_failed(QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return r;
    }
    zip_error_fini(&e);
    return extractor(target_dir, limits).run(z.get());
}
