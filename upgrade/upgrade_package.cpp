// Unpacking and installing the release package.
#include "upgrade/upgrade_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>

#include "core/path_names.h"
#include "core/text_lookup.h"
#include "core/zip_extract.h"
#include "platform/ansi_codec.h"

namespace {

constexpr qint64 kBlock = 8192;

qint32 get32(const char* p) {
    return qFromLittleEndian<qint32>(p);
}

// A field of one length byte and up to 255 characters.
QString short_string(const char* p) {
    return from_ansi(p + 1, quint8(p[0]));
}

QString marker_text(const QByteArray& header) {
    QByteArray m = header.mid(4, 112);
    if (const qsizetype nul = m.indexOf('\0'); nul >= 0) m.truncate(nul);
    return from_ansi(m).trimmed().toLower();
}

bool is_zip_file(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray magic = f.read(4);
    return magic == QByteArray("PK\x03\x04", 4) || magic == QByteArray("PK\x05\x06", 4);
}

// Copies count bytes from the open package at offset into a new file at path.
bool copy_range(QFile& in, qint64 offset, qint64 count, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !in.seek(offset)) return false;
    QByteArray block(int(std::min(std::max<qint64>(count, 1), kBlock)), '\0');
    for (qint64 left = count; left > 0;) {
        const qint64 n = in.read(block.data(), std::min(left, kBlock));
        if (n <= 0 || out.write(block.constData(), n) != n) return false;
        left -= n;
    }
    return true;
}

// Replaces dest by a copy of src: a temporary file beside it, renamed into place. The new file
// keeps the permissions of the one it replaces (a program stays runnable).
bool replace_file(const QString& src, const QString& dest, bool executable) {
    const QFileInfo d(dest);
    const QString temp = d.absolutePath() + QStringLiteral("/.") + d.fileName() + ".new";
    QFile::remove(temp);
    if (!QFile::copy(src, temp)) return false;
    QFile::Permissions perms = d.exists() ? QFile::permissions(dest) : QFile::permissions(src);
    if (executable) perms |= QFile::ExeOwner | QFile::ExeUser;
    QFile::setPermissions(temp, perms);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) !=
        0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

const QString kSetupFile = QStringLiteral("tandrel_setup");

}  // namespace

bool package_sub_folder(const QString& raw, QString& folder) {
    folder.clear();
    if (raw.trimmed().isEmpty()) return true;
    const QString rel = zip_entry_target(raw.trimmed() + u'/');
    if (rel.isEmpty()) return false;
    folder = rel;
    return true;
}

TNY_upgrade_package::TNY_upgrade_package(TNY_package_folders folders, const TNY_upgrade_view& view,
                                         std::function<void(const QString&)> log)
    : folders_(std::move(folders)), view_(view), log_(std::move(log)) {}

bool TNY_upgrade_package::fail(const QString& text) {
    error_ = text;
    if (log_) log_(QStringLiteral("[package] ") + text);
    return false;
}

int TNY_upgrade_package::PL_check_package(const QString& file) const {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -2;
    const QByteArray header = f.read(kPackageHeaderBytes);
    if (header.size() < kPackageHeaderBytes) return -2;
    if (!marker_text(header).contains(QStringLiteral("velmor_zip"))) return -1;
    return get32(header.constData());
}

bool TNY_upgrade_package::read_records(const QString& file,
                                       std::vector<TNY_package_record>& records) {
    records.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot open ") + file);
    const qint64 size = f.size();
    const QByteArray header = f.read(kPackageHeaderBytes);
    if (header.size() < kPackageHeaderBytes) return fail(QStringLiteral("shorter than its header"));
    const qint64 count = get32(header.constData());
    if (count < 0 || kPackageHeaderBytes + count * kPackageRecordBytes > size)
        return fail(QStringLiteral("entry count %1 does not fit the file").arg(count));
    const qint64 data_end = size - count * kPackageRecordBytes;
    for (qint64 i = 1; i <= count; ++i) {
        if (!f.seek(size - i * kPackageRecordBytes)) return fail(QStringLiteral("cannot read"));
        TNY_package_record r;
        r.raw = f.read(kPackageRecordBytes);
        if (r.raw.size() != kPackageRecordBytes) return fail(QStringLiteral("cannot read"));
        const char* p = r.raw.constData();
        r.name = short_string(p + 4);
        r.data_size = get32(p + 516);
        r.data_offset = get32(p + 520);
        if (!package_sub_folder(short_string(p + 260), r.sub_folder))
            return fail(QStringLiteral("entry %1 has an unsafe folder").arg(i));
        if (!r.name.isEmpty() && !is_safe_path_name(r.name))
            return fail(QStringLiteral("entry %1 has an unsafe name").arg(i));
        if (r.data_size < 0 || r.data_offset < kPackageHeaderBytes ||
            r.data_offset + r.data_size > data_end)
            return fail(QStringLiteral("entry %1 lies outside the data").arg(i));
        records.push_back(std::move(r));
    }
    return true;
}

bool TNY_upgrade_package::extract_file(const QString& file) {
    file_list.clear();
    std::vector<TNY_package_record> records;
    if (!read_records(file, records)) return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot open ") + file);
    view_.set_max(qint64(records.size()));
    qint64 i = 0;
    for (TNY_package_record& r : records) {
        const QString folder = folders_.download_dir + r.sub_folder;
        QDir().mkpath(folder);
        view_.set_help(r.name);
        const QString path = folder + r.name;
        if (log_) log_(QStringLiteral("[PL_extract_file] extrac_file=") + path);
        if (!r.name.isEmpty()) {
            if (!copy_range(in, r.data_offset, r.data_size, path))
                return fail(QStringLiteral("cannot write ") + path);
            file_list.push_back(std::move(r));
        }
        view_.set_pos(++i);
    }
    return true;
}

bool TNY_upgrade_package::unzip(const QString& zip_file) {
    const TNY_zip_result z = zip_extract(zip_file, folders_.download_dir);
    const QDir base(folders_.download_dir);
    for (const QString& written : z.files) {
        const QString name = base.relativeFilePath(written);
        view_.set_help(name);
        zip_file_list << name;
        if (log_) log_(QStringLiteral("[PL_extract_zip_progress] filename=") + name);
        view_.paint();
    }
    if (!z.ok) error_ = z.error.isEmpty() ? z.refused.join(u',') : z.error;
    return z.ok;
}

void TNY_upgrade_package::install_zip_list() {
    view_.set_caption(dictionary_text(900909));
    view_.set_pos(0);
    view_.set_max(zip_file_list.size());
    for (qsizetype i = 0; i < zip_file_list.size(); ++i) {
        view_.set_pos(i + 1);
        const QString& entry = zip_file_list.at(i);
        const qsizetype slash = entry.lastIndexOf(u'/');
        overwrite_file(entry.left(slash + 1), entry.mid(slash + 1));
    }
}

bool TNY_upgrade_package::install_plain_entries(const QString& package) {
    if (!extract_file(package)) return false;
    view_.set_caption(dictionary_text(900909));
    view_.set_pos(0);
    view_.set_max(qint64(file_list.size()));
    qint64 handled = 0;
    for (auto it = file_list.rbegin(); it != file_list.rend(); ++it) {
        if (!it->name.toLower().endsWith(QStringLiteral(".zip")))
            overwrite_file(it->sub_folder, it->name);
        if (std::next(it) == file_list.rend()) view_.set_caption(dictionary_text(900910));
        view_.set_pos(++handled);
        view_.paint();
    }
    file_list.clear();
    return true;
}

bool TNY_upgrade_package::install(const QString& package) {
    const int count = PL_check_package(package);
    if (count == -2) return fail(QStringLiteral("shorter than its header"));
    if (count >= 0) {
        if (!extract_file(package)) return false;
        if (file_list.empty()) return install_plain_entries(package);
        zip_file_list.clear();
        for (const TNY_package_record& r : file_list) {
            const QString zip = folders_.download_dir + r.sub_folder + r.name;
            if (log_) log_(QStringLiteral("[PL_work_update] extract_filename=") + zip);
            // An entry the extractor refuses makes the package a bad one: nothing is installed.
            if (!unzip(zip)) return fail(QStringLiteral("entry ") + r.name + ": " + error_);
        }
        install_zip_list();
        return true;
    }
    if (!is_zip_file(package)) return install_plain_entries(package);
    zip_file_list.clear();
    if (!unzip(package)) return install_plain_entries(package);
    install_zip_list();
    return true;
}

bool TNY_upgrade_package::overwrite_file(const QString& sub_folder, const QString& name) {
    view_.set_help(name);
    view_.paint();
    QString sub;
    if (!package_sub_folder(sub_folder, sub) || !is_safe_path_name(name)) return false;
    const bool to_data = sub.toLower().contains(QStringLiteral("emoticons")) ||
                         name.toLower() == QStringLiteral("nyx_config.ini");
    const QString dest_dir = (to_data ? folders_.data_dir : folders_.program_dir) + sub;
    const QString src_dir = folders_.download_dir + sub;
    QDir().mkpath(dest_dir);
    const QString src = src_dir + name;
    const QString dest = dest_dir + name;
    // The running program cannot replace itself; the client takes the new copy over from the
    // download folder at its next start.
    if (name.compare(folders_.own_file_name, Qt::CaseInsensitive) == 0) return false;
    if (log_) log_(QStringLiteral("[PL_overwrite_file] src_file=") + src + "==>dest_file=" + dest);
    const bool setup = name.toLower() == kSetupFile;
    if (!QFileInfo(src).isFile() || !replace_file(src, dest, setup)) return false;
    if (setup) setup_run = true;
    if (log_) log_(QStringLiteral("[PL_overwrite_file-delete file] src_file=") + src);
    QFile::remove(src);
    return true;
}
