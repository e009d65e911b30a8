// The buddy tree's cache files and the expanded-group list.
#include "trees/buddy_tree_cache.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"

// Maps a user id and a suffix to a cache file and stores two shapes through one writer: a text as
// a single Base64 line, and group codes as plain UTF-8 lines. An empty path is the shared signal
// for "no cache": writes then fail without a log entry and reads give nothing. Folder and name are
// joined without a separator, so contacts_dir must already end in one.
QString contacts_cache_path(const QString& user_id, const QString& suffix) {
    const QString dir = folder_tree().contacts_dir;
    const QString name = user_id + '_' + suffix;
    if (dir.isEmpty() || user_id.isEmpty() || !is_safe_path_name(user_id) ||
        !is_safe_path_name(name))
        return {};
    return dir + name;
}

namespace {

bool write_bytes(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return false;
    QSaveFile f(path);
    // The old file is replaced only at commit(), so a failed write leaves the earlier cache as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        add_log(QStringLiteral("[contacts cache] cannot write ") + path, 1);
        return false;
    }
    return true;
}

}  // namespace

bool write_contacts_cache(const QString& path, QStringView text) {
    QStringEncoder to_utf16(QStringEncoder::Utf16LE);
    // "A" becomes the bytes 41 00 and the line QQA=.
    QByteArray line = QByteArray(to_utf16(text)).toBase64();
    line += '\n';
    return write_bytes(path, line);
}

std::optional<QString> read_contacts_cache(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The strict option would refuse the closing line break, hence the trim. An empty file decodes
    // to an empty text, not to nullopt.
    const auto decoded = QByteArray::fromBase64Encoding(f.readAll().trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() % 2 != 0) {
        add_log(QStringLiteral("[contacts cache] unreadable ") + path, 1);
        return std::nullopt;
    }
    QStringDecoder from_utf16(QStringDecoder::Utf16LE);
    return QString(from_utf16(decoded.decoded));
}

QStringList read_expanded_groups(const QString& user_id) {
    QFile f(contacts_cache_path(user_id, QStringLiteral("groups.dat")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // Each code ends in a line break, so the split leaves an empty last part that must be dropped.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void write_expanded_groups(const QString& user_id, const QStringList& codes) {
    QByteArray text;
    for (const QString& c : codes) text += c.toUtf8() + '\n';
    write_bytes(contacts_cache_path(user_id, QStringLiteral("groups.dat")), text);
}
