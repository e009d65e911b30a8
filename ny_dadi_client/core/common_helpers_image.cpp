// Picture sizes from file headers, the memo image package and JPEG writing.
#include "core/common_helpers_image.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/folders.h"
#include "core/path_names.h"

namespace {

quint32 le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (quint32(u[3]) << 24);
}
quint16 le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] | (u[1] << 8));
}
quint32 be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}
quint16 be16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16((u[0] << 8) | u[1]);
}
void put_le32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

// JPEG: walk the markers up to the first start-of-frame.
QSize jpeg_size(QFile& f) {
    f.seek(2);
    for (int guard = 0; guard < 10000; ++guard) {
        char m[4];
        if (f.read(m, 2) != 2) return {};
        if (uchar(m[0]) != 0xFF) return {};
        const uchar code = uchar(m[1]);
        if (code == 0xFF) {  // fill byte
            f.seek(f.pos() - 1);
            continue;
        }
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;
        if (f.read(m, 2) != 2) return {};
        const int len = be16(m);
        if (len < 2) return {};
        const bool sof =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (sof) {
            char s[5];
            if (f.read(s, 5) != 5) return {};
            return QSize(be16(s + 3), be16(s + 1));
        }
        if (!f.seek(f.pos() + len - 2)) return {};
    }
    return {};
}

}  // namespace

QSize gdi_get_image_size(const QString& file) {
    // No name measures as a missing file does, without the file engine's warning.
    if (file.isEmpty()) return QSize(0, 0);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QSize(0, 0);
    const QByteArray h = f.read(32);
    const char* p = h.constData();
    QSize size;
    if (h.size() >= 24 && h.startsWith("\x89PNG\r\n\x1a\n")) {
        size = QSize(int(be32(p + 16)), int(be32(p + 20)));
    } else if (h.size() >= 10 && (h.startsWith("GIF87a") || h.startsWith("GIF89a"))) {
        size = QSize(le16(p + 6), le16(p + 8));
    } else if (h.size() >= 26 && h.startsWith("BM")) {
        const qint32 w = qint32(le32(p + 18)), ht = qint32(le32(p + 22));
        size = QSize(w, ht < 0 ? -ht : ht);
    } else if (h.size() >= 4 && uchar(p[0]) == 0xFF && uchar(p[1]) == 0xD8) {
        size = jpeg_size(f);
    } else if (h.size() >= 22 && le16(p) == 0 && le16(p + 2) == 1 && le16(p + 4) > 0) {
        // ICO: the first directory entry; 0 stands for 256.
        size = QSize(uchar(p[6]) ? uchar(p[6]) : 256, uchar(p[7]) ? uchar(p[7]) : 256);
    }
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 65535 || size.height() > 65535)
        return QSize(0, 0);
    return size;
}

QSize gdi_strip_frame_rect(const QString& file, int n) {
    const QSize s = gdi_get_image_size(file);
    if (n <= 0 || s.isEmpty()) return s;
    return QSize(s.width() / n, s.height());
}

bool gfx_is_image_file(const QString& file) {
    static const char* const kExt[] = {".BMP", ".GIF", ".JPG", ".JPEG", ".PNG"};
    for (const char* e : kExt)
        if (file.endsWith(QLatin1String(e), Qt::CaseInsensitive)) return true;
    return false;
}

QString first_image_name(const QStringList& list) {
    for (const QString& s : list)
        if (gfx_is_image_file(s)) return s;
    return {};
}

// ---- image package --------------------------------------------------------------------------

namespace {

constexpr char kTag[] = "#IMGPKG";
constexpr int kNameField = 256;

// A text into a NUL-terminated field of 256 bytes: at most 255 bytes of UTF-8, cut on a
// character boundary.
void put_name(char* field, const QString& text) {
    QByteArray u = text.toUtf8();
    if (u.size() > kNameField - 1) {
        int n = kNameField - 1;
        while (n > 0 && (uchar(u[n]) & 0xC0) == 0x80) --n;
        u.truncate(n);
    }
    std::memcpy(field, u.constData(), size_t(u.size()));
}

}  // namespace

qint64 pack_images(const QString& package_file, const QString& key, const QStringList& files) {
    if (files.isEmpty()) return 0;
    QSaveFile out(package_file);
    if (!out.open(QIODevice::WriteOnly)) return 0;
    QByteArray header(kImagePackageHeaderSize, '\0');
    put_le32(header.data(), quint32(files.size()));
    std::memcpy(header.data() + 4, kTag, sizeof kTag - 1);
    out.write(header);

    std::vector<QByteArray> entries;
    qint64 pos = kImagePackageHeaderSize;
    for (int i = 0; i < files.size(); ++i) {
        QByteArray e(kImagePackageEntrySize, '\0');
        put_le32(e.data(), quint32(i + 1));
        put_name(e.data() + 4, QFileInfo(files[i]).fileName());
        put_name(e.data() + 260, key);
        QFile in(files[i]);
        const qint64 size = in.size();
        // Offsets are 32-bit: a file that would not fit stays without data.
        if (size < 0x80000000LL && pos + size < 0x80000000LL && in.open(QIODevice::ReadOnly)) {
            const QByteArray data = in.readAll();
            if (data.size() == size) {
                out.write(data);
                put_le32(e.data() + 516, quint32(size));
                put_le32(e.data() + 520, quint32(pos));
                put_le32(e.data() + 524, quint32(pos + size));
                pos += size;
            }
        }
        entries.push_back(e);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) out.write(*it);
    pos += qint64(entries.size()) * kImagePackageEntrySize;
    if (!out.commit()) return 0;
    return pos;
}

TNY_unpack_result unpack_images(const QString& folder, const QString& package_file) {
    TNY_unpack_result r;
    QFile in(package_file);
    if (!in.exists()) return r;
    if (in.open(QIODevice::ReadOnly)) {
        const qint64 total = in.size();
        const QByteArray header = in.read(kImagePackageHeaderSize);
        const qint64 n = header.size() == kImagePackageHeaderSize ? qint32(le32(header.data())) : 0;
        // The count must fit what was received before any entry is read.
        if (n > 0 && n <= kImagePackageMaxEntries &&
            kImagePackageHeaderSize + n * kImagePackageEntrySize <= total) {
            r.count = int(n);
            QDir().mkpath(folder);
            const QString base = QDir(folder).absolutePath();
            for (int k = 1; k <= n; ++k) {
                if (!in.seek(total - qint64(k) * kImagePackageEntrySize)) break;
                const QByteArray e = in.read(kImagePackageEntrySize);
                if (e.size() != kImagePackageEntrySize) break;
                const char* p = e.constData();
                const QString name = QString::fromUtf8(p + 4, int(qstrnlen(p + 4, kNameField - 1)));
                // Received names become file names: one safe component or nothing.
                if (!is_safe_path_name(name)) continue;
                const qint64 size = le32(p + 516), start = le32(p + 520);
                if (size > 0 && (start < kImagePackageHeaderSize || start + size > total)) continue;
                // A link planted under the entry's name would redirect the write elsewhere.
                const QString path = base + QLatin1Char('/') + name;
                const int fd = ::open(QFile::encodeName(path).constData(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (fd < 0) continue;
                QFile out;
                if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                    ::close(fd);
                    continue;
                }
                if (size > 0 && in.seek(start)) {
                    qint64 left = size;
                    while (left > 0) {
                        const QByteArray block = in.read(qMin<qint64>(left, 8192));
                        if (block.isEmpty() || out.write(block) != block.size()) break;
                        left -= block.size();
                    }
                }
                out.close();
                ++r.written;
                if (name.endsWith(QLatin1String(".pol"), Qt::CaseInsensitive)) r.poll_file = path;
            }
        }
        in.close();
    }
    QFile::remove(package_file);
    return r;
}

// ---- JPEG -----------------------------------------------------------------------------------

namespace {

struct jpeg_error_jump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void on_jpeg_error(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<jpeg_error_jump*>(cinfo->err)->jump, 1);
}

// Compresses into memory; kept apart from any C++ object with a destructor because of the
// longjmp on error.
bool compress_rgb(const std::uint8_t* rgb, int width, int height, int stride, int quality,
                  bool bgrx, unsigned char** out, unsigned long* out_size) {
    jpeg_compress_struct cinfo;
    jpeg_error_jump err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = on_jpeg_error;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = bgrx ? 4 : 3;
    cinfo.in_color_space = bgrx ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool write_jpeg(const QString& file, const std::uint8_t* pixels, int width, int height, int stride,
                int quality, bool bgrx) {
    const int row_bytes = width * (bgrx ? 4 : 3);
    if (!pixels || width <= 0 || height <= 0 || width > 65500 || height > 65500 ||
        stride < row_bytes)
        return false;
    unsigned char* mem = nullptr;
    unsigned long mem_size = 0;
    const bool ok =
        compress_rgb(pixels, width, height, stride, qBound(1, quality, 100), bgrx, &mem, &mem_size);
    bool written = false;
    if (ok && mem) {
        QSaveFile out(file);
        written =
            out.open(QIODevice::WriteOnly) &&
            out.write(reinterpret_cast<const char*>(mem), qint64(mem_size)) == qint64(mem_size) &&
            out.commit();
    }
    std::free(mem);
    return written;
}

}  // namespace

bool write_jpeg_rgb(const QString& file, const std::uint8_t* rgb, int width, int height, int stride,
                    int quality) {
    return write_jpeg(file, rgb, width, height, stride, quality, false);
}

bool write_jpeg_bgrx(const QString& file, const std::uint8_t* bgrx, int width, int height,
                     int stride, int quality) {
    return write_jpeg(file, bgrx, width, height, stride, quality, true);
}

QString save_picture_pack(const QString& folder, const QString& key, const QByteArray& pack) {
    const QString pack_name = key + QStringLiteral(".dat");
    if (!is_safe_path_name(key) || !is_safe_path_name(pack_name))
        return QStringLiteral("the memo key is no safe file name");
    if (folder.isEmpty() || !force_dirs(folder)) return QStringLiteral("no picture folder");
    const QString file = folder + QLatin1Char('/') + pack_name;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pack) != pack.size() || !out.commit())
        return out.errorString();
    const TNY_unpack_result r = unpack_images(folder + QLatin1Char('/') + key, file);
    if (r.count <= 0 || r.written < r.count)
        return QStringLiteral("%1 of %2 entries written").arg(r.written).arg(r.count);
    return {};
}
