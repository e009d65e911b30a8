// The one zip extractor of the client (libzip): button packages, emoticon packs and every other
// archive that arrives from outside are unpacked through it.
//
// Why it is guarded: an archive's entry names come from whoever made the archive. An entry
// whose name is absolute ("/x", "\x", "C:x"), holds a ".." element, or has an element that
// fails the shared name check (is_safe_path_name), and an entry that is a symbolic link, is
// refused and never written; nothing is written through a link that already lies in the
// target. Entry sizes, the total size and the number of entries are capped, and the caps are
// enforced on the bytes actually inflated, not on the sizes the archive declares.
//
// Reentrant: no shared state; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TNY_zip_limits {
    qint64 max_entry_bytes = qint64(256) << 20;  // one entry, inflated
    qint64 max_total_bytes = qint64(1) << 30;    // every entry together, inflated
    int max_entries = 65536;                     // entries in the archive (folders included)
};

struct TNY_zip_result {
    // True when the archive was read and every entry was written.
    bool ok = false;
    // Full paths of the files written, in archive order.
    QStringList files;
    // Entry names that were refused (unsafe name, link, over a cap, unreadable).
    QStringList refused;
    // The first failure in words; empty when ok.
    QString error;
};

// Extracts every entry of zip_file in archive order into target_dir (created with all missing
// levels), with its stored sub-folders, replacing existing files. Each file is written to a
// temporary file beside it and renamed into place, so a failed entry leaves the old file whole.
// A refused entry is skipped and the others are still written; the result then is not ok.
// An archive over max_entries is refused whole. Does not delete zip_file.
[[nodiscard]] TNY_zip_result zip_extract(const QString& zip_file, const QString& target_dir,
                                         const TNY_zip_limits& limits = {});
// The same for an archive held in memory.
[[nodiscard]] TNY_zip_result zip_extract_bytes(const QByteArray& archive, const QString& target_dir,
                                               const TNY_zip_limits& limits = {});

// The relative path ("a/b.png") an entry name lands on below the target, with "\" read as a
// separator and empty or "." elements dropped; empty when the name is refused. A name ending
// in a separator names a folder (the result then ends with "/").
[[nodiscard]] QString zip_entry_target(const QString& entry_name);
