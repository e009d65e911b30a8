// The registry stand-in: per root, one key/value file under the user's config folder that
// keeps the key paths, value names and value types the client reads and writes. Key paths are
// "\"-separated and, like value names, compared without regard to case; empty components
// (doubled or trailing "\") are ignored, so "A\\B\" and "a\b" are one key.
//
// A read sees the whole file as it was after some completed write: a write builds the new
// file beside the old one, syncs it and renames it over the old one, under an exclusive lock
// on "<file>.lock" shared by every process of the user. A file that fails to parse is read as
// empty (status corrupt); the next write keeps a copy of it as "<file>.bad" before replacing
// it. A file that cannot be read is never replaced. Nothing here logs: callers report.
//
// Any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

enum class TRegRoot { current_user, local_machine };

enum class TRegType { none, sz, expand_sz, dword, qword, binary };

struct TRegValue {
    TRegType type = TRegType::none;
    QString text;       // sz, expand_sz
    qint64 number = 0;  // dword (as a signed 32-bit value), qword
    QByteArray bytes;   // binary

    static TRegValue from_text(const QString& text) { return {TRegType::sz, text, 0, {}}; }
    static TRegValue from_int(qint32 n) { return {TRegType::dword, {}, n, {}}; }
};

struct TRegNamedValue {
    QString name;  // "" is the key's default value
    TRegValue value;
};

// One key with its values, in the order they were first written.
class TRegKey {
public:
    QString path;  // normalised spelling of the first writer
    QList<TRegNamedValue> values;

    // The value of that name (case-insensitive), or null.
    [[nodiscard]] const TRegValue* find(const QString& name) const;
    // Sets (replacing a value of that name, whatever its type) or adds the value.
    void set(const QString& name, const TRegValue& value);
    bool remove(const QString& name);
};

enum class TRegStatus {
    ok,          // done; a missing file reads as an empty registry
    corrupt,     // the file does not parse; read as empty
    unreadable,  // the file exists but cannot be read; nothing was changed
    unwritable,  // the new file could not be written or put in place; the old one is whole
};

// "A\\B\" -> "A\B". Empty for a path without components.
[[nodiscard]] QString registry_normal_path(const QString& key_path);

// The file of a root: an override, else the config folder's "Tandrel/registry.ini"
// (current user) or "Tandrel/registry-machine.ini" (local machine).
[[nodiscard]] QString registry_file(TRegRoot root);
// Replaces the file of a root (tests, a portable set-up); empty restores the default.
void set_registry_file(TRegRoot root, const QString& path);

// Reads one key. found tells whether the key exists. On corrupt or unreadable the key is
// reported missing.
TRegStatus registry_read_key(TRegRoot root, const QString& key_path, TRegKey* key, bool* found);

// Read-modify-write of one key under the lock: change gets the key (empty with the
// normalised path when missing) and returns whether anything is to be written; when it does,
// the key is created or replaced and the file rewritten. Result: ok; corrupt when the old
// file did not parse (change saw an empty registry; when it asked for a write, the old file
// was kept as "<file>.bad" and replaced); unreadable (change not called, nothing written);
// unwritable when the new file could not be put in place (the old one is unchanged). An empty
// key path is refused (unwritable).
TRegStatus registry_update_key(TRegRoot root, const QString& key_path,
                               const std::function<bool(TRegKey& key)>& change);

// Test hook: called after the new file is synced and before it is renamed into place; a
// false result stops the write there, leaving the temporary file as a crash would.
void set_registry_before_rename_hook(std::function<bool()> hook);

// The file text of a set of keys and its parser, exposed for the tests and the fuzz target.
[[nodiscard]] QByteArray registry_format(const QList<TRegKey>& keys);
// On failure keys is left empty.
bool registry_parse(const QByteArray& data, QList<TRegKey>* keys);
