// File and folder utilities: safe and unique names, path limits, clean-up by age, cache file
// names and file kinds.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/folders.h"
#include "core/folders_internal.h"
#include "core/path_names.h"

using folders_detail::join;

namespace {

int utf8_length(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            n += 4;
            ++i;
        } else {
            n += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return n;
}

// The longest start of s that fits max_bytes in UTF-8, never splitting a character.
QString cut_utf8(const QString& s, int max_bytes) {
    int n = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        const char16_t c = s[i].unicode();
        const int w = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (n + w > max_bytes) break;
        n += w;
        i += pair ? 2 : 1;
    }
    return s.left(i);
}

QString remove_chars(const QString& name, QStringView forbidden, bool controls) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (forbidden.contains(c)) continue;
        if (controls && (c.unicode() < 0x20 || c.unicode() == 0x7F)) continue;
        out += c;
    }
    return out;
}

// The file exists and we may open it for writing with nobody else holding a lock on it: the
// closest we have to opening it without sharing.
bool openable_exclusively(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok;
}

QString day_stamp(const QDateTime& t, const char* format) {
    return t.toString(QLatin1String(format));
}

// Entries of one folder, without "." and "..", symbolic links listed as what they are (never
// followed into).
QFileInfoList entries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
}

bool is_real_dir(const QFileInfo& fi) {
    return fi.isDir() && !fi.isSymLink();
}

QString lower_ext(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

}  // namespace

QString safe_file_name(const QString& name) {
    // Control characters go too: they are no part of a name any file system shows.
    const QString out = remove_chars(name, u"\"*/:<>?\\|", true);
    if (out.isEmpty() || out == u"." || out == u"..")
        return QStringLiteral("empty_") + day_stamp(folders_detail::now(), "yyyyMMddHHmmss");
    return out;
}

QString clean_file_name(const QString& name) {
    return remove_chars(name, u"\\/:*?<>|\"", false);
}

QString fit_path_length(const QString& file, QString* error) {
    const qsizetype slash = file.lastIndexOf(u'/');
    const QString folder = file.left(slash + 1);
    const QString name = file.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    const int ext_bytes = utf8_length(ext);
    const int allowed =
        std::min(kMaxNameBytes - ext_bytes, (PATH_MAX - 1) - utf8_length(folder) - ext_bytes);
    if (utf8_length(base) <= allowed) return file;
    const QString cut = allowed > 0 ? cut_utf8(base, allowed) : QString();
    if (cut.isEmpty()) {
        if (error) *error = QString::fromUtf16(kPathTooLongText);
        return {};
    }
    return folder + cut + ext;
}

QString unique_file_name(const QString& folder, const QString& name, bool allow_unlocked) {
    if (!is_safe_path_name(name)) return {};
    const QString path = join(folder, name);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return name;
    if (!allow_unlocked && openable_exclusively(path)) return name;

    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    const QString want = base.trimmed();
    qint64 max = 0;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const qsizetype edot = entry.lastIndexOf(u'.');
        const QString stem = edot < 0 ? entry : entry.left(edot);
        if (!stem.endsWith(u')')) continue;
        const qsizetype open = stem.lastIndexOf(u'(');
        if (open < 0 || stem.left(open).trimmed() != want) continue;
        bool ok = false;
        const qint64 n = stem.mid(open + 1, stem.size() - open - 2).toLongLong(&ok);
        if (ok && n > max) max = n;
    }
    const QString candidate = base + u'(' + QString::number(max) + u')' + ext;
    if (!allow_unlocked && QFileInfo::exists(join(folder, candidate)) &&
        openable_exclusively(join(folder, candidate)))
        return candidate;
    return base + u'(' + QString::number(max + 1) + u')' + ext;
}

void delete_old_files(const QString& folder, const QString& pattern, bool recurse, int days) {
    const QString cutoff = day_stamp(folders_detail::now().addDays(-days), "yyyyMMdd");
    const bool all = pattern == u"*.*";
    for (const QFileInfo& fi : entries(folder)) {
        if (is_real_dir(fi)) {
            if (recurse && all) {
                delete_old_files(fi.absoluteFilePath(), pattern, true, days);
                QDir().rmdir(fi.absoluteFilePath());
            }
            continue;
        }
        bool drop = fi.fileName().contains(pattern);
        if (!drop && all) drop = days == 0 || day_stamp(fi.lastModified(), "yyyyMMdd") <= cutoff;
        if (drop) QFile::remove(fi.absoluteFilePath());
    }
}

void delete_old_files_by_time(const QString& folder, const QString& pattern, bool recurse,
                              bool keep_recent) {
    const QString now = day_stamp(folders_detail::now(), "yyyyMMddHHmmss");
    const bool all = pattern == u"*.*";
    for (const QFileInfo& fi : entries(folder)) {
        if (is_real_dir(fi)) {
            if (recurse && all) {
                delete_old_files(fi.absoluteFilePath(), pattern, true, 0);
                QDir().rmdir(fi.absoluteFilePath());
            }
            continue;
        }
        bool drop = fi.fileName().contains(pattern);
        if (!drop && all)
            drop = !keep_recent || day_stamp(fi.lastModified(), "yyyyMMddHHmmss") <= now;
        if (drop) QFile::remove(fi.absoluteFilePath());
    }
}

void delete_old_folders(const QString& folder, int days, bool by_month) {
    const char* format = by_month ? "yyyyMM" : "yyyyMMdd";
    const QString cutoff = day_stamp(folders_detail::now().addDays(-days), format);
    for (const QFileInfo& fi : entries(folder)) {
        if (!is_real_dir(fi)) continue;
        if (day_stamp(fi.lastModified(), format) <= cutoff) QDir().rmdir(fi.absoluteFilePath());
    }
}

void delete_cache_files(const QString& folder) {
    for (const QFileInfo& fi : entries(folder)) {
        if (is_real_dir(fi)) {
            delete_cache_files(fi.absoluteFilePath());
            continue;
        }
        const QString ext = lower_ext(fi.fileName());
        if (ext == u".txt" || ext == u".db" || ext == u".inf") continue;
        QFile::remove(fi.absoluteFilePath());
    }
}

void move_all_files(const QString& from, const QString& to, bool make_emoticon_dir,
                    QString* take_name) {
    for (const QFileInfo& fi : entries(from)) {
        if (is_real_dir(fi)) continue;
        const QString stem = fi.completeBaseName();
        if (take_name) *take_name = stem;
        if (make_emoticon_dir && is_safe_path_name(stem))
            force_dir(join(folder_tree().emoticons_dir, stem));
        QFile::rename(fi.absoluteFilePath(), join(to, fi.fileName()));
    }
}

void delete_files_in_list(const QStringList& files) {
    for (const QString& f : files)
        if (QFileInfo(f).isFile()) QFile::remove(f);
}

QString url_to_cache_file(const QString& url_or_name, const QString& folder) {
    const QString text = url_or_name.trimmed();
    if (text.isEmpty()) return {};
    QString name = text;
    if (text.contains(u"HTTP:", Qt::CaseInsensitive) ||
        text.contains(u"HTTPS:", Qt::CaseInsensitive)) {
        name = text.section(u'/', -1);
        if (name.contains(u'?')) name = name.section(u'?', -1);
        if (name.contains(u'=')) name = name.section(u'=', -1);
    }
    if (!is_safe_path_name(name)) return {};
    return folder.isEmpty() ? name : join(folder, name);
}

qint64 get_file_size(const QString& file) {
    const QFileInfo fi(file);
    return fi.isFile() ? fi.size() : -1;
}

double get_file_size_unit(const QString& file, int unit) {
    const qint64 size = get_file_size(file);
    if (size < 0) return 0;
    if (unit == 1) return std::round(double(size) / 1024.0);
    if (unit == 2) return std::round(double(size) / 1024.0 / 1024.0);
    return double(size);
}

double file_time(const QString& file) {
    const QFileInfo fi(file);
    if (!fi.exists()) return 0;
    const QDateTime t = fi.lastModified();
    return double(QDate(1899, 12, 30).daysTo(t.date())) +
           double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

int read_int_file(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const int n = QString::fromUtf8(f.read(256)).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool is_file_writable(const QString& file) {
    const QFileInfo fi(file);
    return fi.exists() && fi.isWritable();
}

QString shell_display_path(const QString& path) {
    if (path.isEmpty()) return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void split_folder_name(const QString& file, QString* file_name, QString* folder_name) {
    const QFileInfo fi(file);
    if (file_name) *file_name = fi.fileName();
    if (folder_name) *folder_name = QFileInfo(fi.path()).fileName();
}

QString file_kind_code(const QString& file) {
    const QString ext = lower_ext(file);
    if (ext == u".jpg" && QFileInfo(file).fileName().contains(u"Screen_capture_"))
        return QStringLiteral("CAP");
    static const struct {
        const char16_t* ext;
        const char* code;
    } kKinds[] = {{u".jpg", "PIC"}, {u".jpeg", "PIC"}, {u".png", "PIC"}, {u".gif", "PIC"},
                  {u".bmp", "PIC"}, {u".webp", "PIC"}, {u".mp4", "VID"}, {u".avi", "VID"},
                  {u".mov", "VID"}, {u".mkv", "VID"},  {u".mp3", "AUD"}, {u".wav", "AUD"},
                  {u".doc", "DOC"}, {u".docx", "DOC"}, {u".xls", "DOC"}, {u".xlsx", "DOC"},
                  {u".ppt", "DOC"}, {u".pptx", "DOC"}, {u".pdf", "DOC"}, {u".apk", "APK"},
                  {u".ipa", "IPA"}, {u".exe", "EXE"}};
    for (const auto& k : kKinds)
        if (ext == QStringView(k.ext)) return QLatin1String(k.code);
    return QStringLiteral("DEF");
}

bool is_image_file(const QString& file) {
    const QString ext = lower_ext(file);
    return ext == u".jpg" || ext == u".jpeg" || ext == u".png" || ext == u".bmp" || ext == u".gif";
}

bool is_executable_file(const QString& file) {
    if (file.toLower().contains(u"www")) return false;
    const QString ext = lower_ext(file);
    return ext == u".exe" || ext == u".bat" || ext == u".com" || ext == u".dll" || ext == u".ocx";
}

int exe_type(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const qint64 size = f.size();
    const QByteArray head = f.read(64);
    if (head.size() < 64 || !head.startsWith("MZ")) return 0;
    auto u16 = [](const QByteArray& b, int at) {
        return int(quint8(b[at])) | (int(quint8(b[at + 1])) << 8);
    };
    const qint64 dos_size = qint64(u16(head, 4)) * 512 + u16(head, 2) - 512;
    if (dos_size > size || dos_size < u16(head, 24)) return 0;
    if (size <= 64) return 2;
    const qint64 offset = qint64(quint32(u16(head, 60)) | (quint32(u16(head, 62)) << 16));
    if (offset + 2 > size) return 2;
    if (!f.seek(offset)) return 1;
    const QByteArray sig = f.read(2);
    if (sig.size() != 2) return 1;
    if (sig == "LE") return 7;
    if (sig == "NE") {
        if (!f.seek(offset + 13)) return 1;
        const QByteArray flags = f.read(1);
        if (flags.size() != 1) return 1;
        return (quint8(flags[0]) & 0x80) ? 6 : 4;
    }
    if (sig == "PE") {
        if (!f.seek(offset + 4)) return 1;
        const QByteArray header = f.read(20);
        if (header.size() != 20) return 1;
        return (u16(header, 18) & 0x2000) ? 5 : 3;
    }
    return 2;
}
