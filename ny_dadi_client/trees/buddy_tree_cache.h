// The buddy tree's local cache in the data folder's "contacts/": per kind the part's JSON text
// and its member ids, each one line of Base64 over UTF-16LE, and the codes of the groups the
// user left expanded, one per line. Names carry the user id, which passes the shared name
// check first: a refused id gets no cache.
//
// Threads: any thread; one build or the main thread writes at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// "<contacts folder><user id>_<suffix>"; empty for a refused id or without a folder tree.
[[nodiscard]] QString contacts_cache_path(const QString& user_id, const QString& suffix);
// Writes Base64 of the text's UTF-16LE bytes and a line break (temporary file + rename).
bool write_contacts_cache(const QString& path, QStringView text);
// The decoded text; nothing for a missing file or one that is no Base64 of UTF-16LE.
[[nodiscard]] std::optional<QString> read_contacts_cache(const QString& path);

// The expanded-group codes of the user ("<id>_groups.dat"); empty when none.
[[nodiscard]] QStringList read_expanded_groups(const QString& user_id);
void write_expanded_groups(const QString& user_id, const QStringList& codes);
