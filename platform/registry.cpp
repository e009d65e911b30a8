// The registry files. Text in UTF-8, one record a line:
//   TANDREL-REGISTRY 1            first line
//   K<TAB>path                    starts a key
//   V<TAB>type<TAB>name<TAB>data  a value of the key above; type sz, expand_sz, dword,
//                                 qword (decimal) or binary (hex)
// In paths, names and texts "%", TAB, CR, LF and the other control characters are written as
// "%" and two hex digits. Anything else in the file makes it corrupt.
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cctype>
#include <cerrno>
#include <mutex>

namespace {

constexpr char kHeader[] = "TANDREL-REGISTRY 1";
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Guards the two below. registry_file takes this lock itself, and a std::mutex cannot be locked
// twice by one thread, so it must not be called with the lock held.
std::mutex g_lock;
QString g_override[2];
std::function<bool()> g_before_rename;

int root_index(TRegRoot root) {
    return root == TRegRoot::local_machine ? 1 : 0;
}

// Key paths and value names are compared in this form only, which makes them case-insensitive; the
// stored spelling is kept for writing.
QString fold(const QString& s) {
    return s.toUpper();
}

QByteArray escape(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Escaping TAB and LF is what lets registry_parse split on them blindly. "%" must be
        // escaped too, or a text that really contains "%09" would come back as a TAB; it is
        // written as "%2509". The cast to unsigned keeps the bytes of multi-byte UTF-8 characters
        // out of the test for control characters.
        if (u < 0x20 || u == 0x7f || c == '%') {
            out += '%';
            // The padding keeps the code at two digits, as unescape expects: TAB is 9 and must be
            // written "%09", not "%9".
            out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

bool unescape(const QByteArray& field, QString* text) {
    QByteArray raw;
    raw.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '%') {
            raw += c;
            continue;
        }
        // Both digits must lie within the field: "%4" has size 2, so at i = 0 the test 2 >= 2
        // rejects it.
        if (i + 2 >= field.size()) return false;
        const char hi = field[i + 1], lo = field[i + 2];
        // The digits are checked one by one because toInt alone would also accept a sign, such as
        // "+5".
        if (!std::isxdigit(static_cast<unsigned char>(hi)) ||
            !std::isxdigit(static_cast<unsigned char>(lo)))
            return false;
        const int u = QByteArray(1, hi).append(lo).toInt(nullptr, 16);
        raw += char(u);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    *text = decoder.decode(raw);
    // The decoder converts when its result is assigned to the string, so the error state can be
    // asked only after that. Bytes that are not valid UTF-8 make the field, and with it the file,
    // corrupt.
    return !decoder.hasError();
}

// These words are the file format: parse_value must know each of them, and changing one makes
// existing files unreadable. The null for none tells registry_format to leave the value out.
const char* type_name(TRegType type) {
    switch (type) {
        case TRegType::sz:
            return "sz";
        case TRegType::expand_sz:
            return "expand_sz";
        case TRegType::dword:
            return "dword";
        case TRegType::qword:
            return "qword";
        case TRegType::binary:
            return "binary";
        case TRegType::none:
            break;
    }
    return nullptr;
}

bool parse_value(const QByteArray& type, const QByteArray& data, TRegValue* value) {
    bool ok = false;
    if (type == "sz" || type == "expand_sz") {
        value->type = type == "sz" ? TRegType::sz : TRegType::expand_sz;
        return unescape(data, &value->text);
    }
    if (type == "dword") {
        value->type = TRegType::dword;
        // Signed decimal, matching the qint32 that registry_format writes: "-1" is accepted, while
        // "4294967295" is out of range and fails.
        value->number = data.toInt(&ok);
        return ok;
    }
    if (type == "qword") {
        value->type = TRegType::qword;
        value->number = data.toLongLong(&ok);
        return ok;
    }
    if (type == "binary") {
        // fromHex skips characters that are not hex digits and copes with an odd count, so damaged
        // data would pass unnoticed without these two tests.
        if (data.size() % 2 != 0) return false;
        for (const char c : data)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value->type = TRegType::binary;
        value->bytes = QByteArray::fromHex(data);
        return true;
    }
    return false;
}

// Expects the path already folded by the caller, so that only the stored paths are folded in the
// loop. An empty list gives -1.
qsizetype index_of_key(const QList<TRegKey>& keys, const QString& folded) {
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (fold(keys[i].path) == folded) return i;
    return -1;
}

// Reads the whole file. A missing file is an empty registry.
TRegStatus read_file(const QString& path, QList<TRegKey>* keys) {
    keys->clear();
    if (path.isEmpty()) return TRegStatus::unreadable;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Only a file that does not exist counts as empty. Any other failure must stay distinct,
    // because registry_update_key would otherwise write a nearly empty registry over a file it
    // merely could not read.
    if (fd < 0) return errno == ENOENT ? TRegStatus::ok : TRegStatus::unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TRegStatus::unreadable;
    }
    if (st.st_size > kMaxFileSize) {
        ::close(fd);
        return TRegStatus::corrupt;
    }
    QByteArray data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return TRegStatus::unreadable;
        }
        if (n == 0) break;
        data.append(buf, n);
        // The size is tested again while reading, since the file can grow after fstat.
        if (data.size() > kMaxFileSize) {
            ::close(fd);
            return TRegStatus::corrupt;
        }
    }
    ::close(fd);
    // A file of zero bytes ends up here as corrupt, because the first line is missing; only an
    // absent file is an empty registry.
    if (!registry_parse(data, keys)) {
        keys->clear();
        return TRegStatus::corrupt;
    }
    return TRegStatus::ok;
}

bool write_all(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Makes the rename itself last through a power loss, as syncing a file does not cover its folder
// entry. Failure is ignored: the new file is already in place by then.
void sync_folder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes data to path through "<path>.tmp": sync, rename, sync the folder. A corrupt old
// file is moved to "<path>.bad" just before the rename.
TRegStatus replace_file(const QString& path, const QByteArray& data, bool keep_bad,
                        const std::function<bool()>& before_rename) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray tmp = target + ".tmp";
    const int fd =
        ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return TRegStatus::unwritable;
    // The mode given to open applies only when the file is created, so fchmod also covers a
    // leftover temporary file. The data must be synced before the rename, or a crash could leave
    // the final name pointing at incomplete content.
    const bool written = ::fchmod(fd, 0600) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    // close comes first in the test so that it runs even when the write failed; its own error
    // counts, since some file systems report a failed write only there.
    if (::close(fd) != 0 || !written) {
        ::unlink(tmp.constData());
        return TRegStatus::unwritable;
    }
    // A hook that returns false ends the save with the temporary file still there and the target
    // untouched, the same state a kill at this point leaves. sweep_stale_temp clears it on a later
    // read.
    if (before_rename && !before_rename()) return TRegStatus::unwritable;
    if (keep_bad) ::rename(target.constData(), (target + ".bad").constData());
    if (::rename(tmp.constData(), target.constData()) != 0) {
        ::unlink(tmp.constData());
        return TRegStatus::unwritable;
    }
    sync_folder(QFileInfo(path).absolutePath());
    return TRegStatus::ok;
}

// Removes the temporary file of a save that was cut short (a kill between its write and its
// rename), unless a save of the file runs now: such a save holds the lock file.
void sweep_stale_temp(const QString& file) {
    const QByteArray tmp = QFile::encodeName(file + QStringLiteral(".tmp"));
    struct stat st {};
    // In the usual case there is no temporary file, and a read pays for just this one call.
    if (::lstat(tmp.constData(), &st) != 0) return;
    const int lock_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(),
                               O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (lock_fd < 0) return;
    // LOCK_NB keeps a reader from waiting for a writer. If the lock is taken, the temporary file
    // may belong to the running save and must stay.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(tmp.constData());
        ::flock(lock_fd, LOCK_UN);
    }
    ::close(lock_fd);
}

}  // namespace

// The pointer leads into values and is no longer valid once the key is changed by set or remove,
// or destroyed.
const TRegValue* TRegKey::find(const QString& name) const {
    const QString folded = fold(name);
    for (const auto& v : values)
        if (fold(v.name) == folded) return &v.value;
    return nullptr;
}

void TRegKey::set(const QString& name, const TRegValue& value) {
    const QString folded = fold(name);
    // Replacing in place keeps the order of the values and the first spelling of the name: setting
    // "PORT" where "Port" exists changes only the value.
    for (auto& v : values) {
        if (fold(v.name) == folded) {
            v.value = value;
            return;
        }
    }
    values.append({name, value});
}

bool TRegKey::remove(const QString& name) {
    const QString folded = fold(name);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (fold(values[i].name) == folded) {
            values.removeAt(i);
            return true;
        }
    }
    return false;
}

// Drops leading, trailing and doubled backslashes, so "\Software\\App\" becomes "Software\App". A
// path of backslashes alone becomes empty, which the callers treat as no key.
QString registry_normal_path(const QString& key_path) {
    return key_path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

QString registry_file(TRegRoot root) {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        const QString& over = g_override[root_index(root)];
        // The return value is copied while the guard still holds the lock, so a change of the
        // override on another thread cannot disturb it.
        if (!over.isEmpty()) return over;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) return {};
    return base + (root == TRegRoot::local_machine ? QStringLiteral("/Tandrel/registry-machine.ini")
                                                   : QStringLiteral("/Tandrel/registry.ini"));
}

void set_registry_file(TRegRoot root, const QString& path) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_override[root_index(root)] = path;
}

void set_registry_before_rename_hook(std::function<bool()> hook) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_before_rename = std::move(hook);
}

QByteArray registry_format(const QList<TRegKey>& keys) {
    QByteArray out = QByteArray(kHeader) + '\n';
    for (const auto& key : keys) {
        out += "K\t" + escape(key.path) + '\n';
        for (const auto& v : key.values) {
            const char* type = type_name(v.value.type);
            // A value of type none has no form in the file and is dropped, so it is gone after the
            // next read.
            if (!type) continue;
            QByteArray data;
            switch (v.value.type) {
                case TRegType::sz:
                case TRegType::expand_sz:
                    data = escape(v.value.text);
                    break;
                case TRegType::dword:
                    // The cast keeps the text within what parse_value accepts for a dword:
                    // 4294967295 is written as -1.
                    data = QByteArray::number(qint32(v.value.number));
                    break;
                case TRegType::qword:
                    data = QByteArray::number(v.value.number);
                    break;
                case TRegType::binary:
                    data = v.value.bytes.toHex();
                    break;
                case TRegType::none:
                    break;
            }
            out += "V\t" + QByteArray(type) + '\t' + escape(v.name) + '\t' + data + '\n';
        }
    }
    return out;
}

bool registry_parse(const QByteArray& data, QList<TRegKey>* out) {
    out->clear();
    // Parsing fills a local list that is handed over only at the end, so a failure halfway leaves
    // the caller's list empty and not partly filled.
    QList<TRegKey> parsed;
    QList<TRegKey>* keys = &parsed;
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines[0] != kHeader) return false;
    // An index and not a pointer, because appending a key may move the list's elements. -1 means
    // that no key has started, which makes a value line before the first key corrupt.
    qsizetype current = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) {
            if (i == lines.size() - 1) break;  // the final newline
            return false;
        }
        for (const char c : line)  // the writer escapes every control character but TAB
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
        // Empty fields are kept, so a value with an empty name or empty text still has its four
        // fields.
        const QList<QByteArray> fields = line.split('\t');
        if (fields[0] == "K" && fields.size() == 2) {
            QString path;
            if (!unescape(fields[1], &path)) return false;
            path = registry_normal_path(path);
            if (path.isEmpty()) return false;
            // A key that appears twice, even in different case, is merged into its first entry; a
            // later value of the same name replaces the earlier one.
            current = index_of_key(*keys, fold(path));
            if (current < 0) {
                keys->append(TRegKey{path, {}});
                current = keys->size() - 1;
            }
        } else if (fields[0] == "V" && fields.size() == 4 && current >= 0) {
            QString name;
            TRegValue value;
            if (!unescape(fields[2], &name) || !parse_value(fields[1], fields[3], &value))
                return false;
            (*keys)[current].set(name, value);
        } else {
            return false;
        }
    }
    *out = std::move(parsed);
    return true;
}

TRegStatus registry_read_key(TRegRoot root, const QString& key_path, TRegKey* key, bool* found) {
    *found = false;
    *key = TRegKey{registry_normal_path(key_path), {}};
    // The empty path names no key: found stays false and the file is not touched.
    if (key->path.isEmpty()) return TRegStatus::ok;
    const QString file = registry_file(root);
    if (!file.isEmpty()) sweep_stale_temp(file);
    QList<TRegKey> keys;
    const TRegStatus status = read_file(file, &keys);
    const qsizetype i = index_of_key(keys, fold(key->path));
    if (i >= 0) {
        *key = keys[i];
        *found = true;
    }
    // The status is returned apart from found: ok with found false means the key is absent, while
    // corrupt or unreadable means that nothing can be said about it. In all these cases key holds
    // the normalized path and no values.
    return status;
}

TRegStatus registry_update_key(TRegRoot root, const QString& key_path,
                               const std::function<bool(TRegKey& key)>& change) {
    const QString path = registry_normal_path(key_path);
    const QString file = registry_file(root);
    if (path.isEmpty() || file.isEmpty()) return TRegStatus::unwritable;
    std::function<bool()> hook;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The hook is copied so that it runs without g_lock held and may itself call functions
        // that take it.
        hook = g_before_rename;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) return TRegStatus::unwritable;

    // One writer at a time across processes; readers need no lock since the rename is atomic.
    const int lock_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(),
                               O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) return TRegStatus::unwritable;
    // The lock sits on a separate file because each save replaces the registry file, and a lock on
    // the old one would not stop a writer that opens the new one. Each call opens its own
    // descriptor, so threads of one process exclude each other too. For the same reason change
    // must not update the same registry file: the inner call would wait forever.
    while (::flock(lock_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(lock_fd);
            return TRegStatus::unwritable;
        }
    }
    QList<TRegKey> keys;
    // Read under the lock, so that what another process saved just before is part of what is
    // written back.
    TRegStatus status = read_file(file, &keys);
    // With an unreadable file change is not called and nothing is written. With a corrupt one the
    // list is empty, so the new file holds only the key changed here, and the old content survives
    // in the ".bad" file.
    if (status != TRegStatus::unreadable) {
        const bool corrupt = status == TRegStatus::corrupt;
        const qsizetype i = index_of_key(keys, fold(path));
        TRegKey key = i >= 0 ? keys[i] : TRegKey{path, {}};
        // Comparing the written form ignores whatever would not reach the file: adding only a
        // value of type none to an existing key causes no save.
        const QByteArray before = i >= 0 ? registry_format({keys[i]}) : QByteArray();
        // A change that leaves the key as the file holds it writes nothing: the same bytes
        // again would cost two syncs (several at each start) and protect nothing.
        if (change(key) && (corrupt || i < 0 || registry_format({key}) != before)) {
            // change may have assigned a whole new key without a path. A key line with an empty
            // path would make registry_parse reject the entire file.
            if (key.path.isEmpty()) key.path = path;
            if (i >= 0)
                keys[i] = key;
            else
                keys.append(key);
            const TRegStatus written = replace_file(file, registry_format(keys), corrupt, hook);
            if (written != TRegStatus::ok) status = written;
        }
    }
    ::flock(lock_fd, LOCK_UN);
    ::close(lock_fd);
    // After a corrupt file was replaced successfully the status is still corrupt, so the caller
    // learns that the earlier content was set aside. A failed save takes precedence and gives
    // unwritable.
    return status;
}
