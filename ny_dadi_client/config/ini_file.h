// Private-profile INI files: the program options file and the settings file are read and
// written through this class.
//
// Reading follows the private-profile rules the files were written for: section and key
// names compare without regard to ASCII case; blanks around names and values are dropped and
// so is one pair of matching quotes (" or ') around a value; when a section or a key appears
// twice the first one wins (later duplicates are kept in the file but never read); a
// section that appears twice reads as one, its keys taken from every copy. Lines
// starting with ";" or "#" are comments. Lines before the first section and lines without
// "=" are kept as they stand and read as nothing.
//
// Writing changes the text in memory line by line, so comments, unknown keys and the order of
// the file survive; save() writes "<file>.tmp" beside the target, syncs it and renames it
// over the old one, so a reader never sees half a file; a save cut short leaves only that
// file, which the next save reuses and the next load removes.
//
// Encoding: a UTF-16LE or UTF-8 byte-order mark wins; else text that is valid UTF-8 is read as
// UTF-8; else the ANSI code page (platform/ansi_codec.h). A file is written back in the
// encoding it was read in and with its own line ends; a new file is UTF-8 without a mark, CR LF.
//
// One object is not locked: use it from one thread at a time.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TNY_ini_file {
public:
    enum class Encoding { utf8, utf8_bom, utf16le_bom, ansi };
    enum class Status {
        ok,          // read (or written)
        missing,     // no file at that path; the object is empty
        unreadable,  // the file exists but could not be read, or is larger than kMaxFileBytes
        unwritable,  // the new file could not be written or put in place; the old one is whole
    };

    // Files larger than this are refused as unreadable rather than read into memory.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    TNY_ini_file() = default;
    explicit TNY_ini_file(const QString& path) : path_(path) {}

    // Reads the file at path (kept for save()). On anything but ok the object is empty. The
    // temporary file of a save that was cut short is removed first, unless a save holds it.
    Status load(const QString& path);
    // Parses bytes as the content of a file; detects the encoding as a file read would.
    void load_bytes(const QByteArray& bytes);

    [[nodiscard]] const QString& path() const { return path_; }
    void set_path(const QString& path) { path_ = path; }
    [[nodiscard]] Encoding encoding() const { return encoding_; }
    // True when the bytes read held a NUL outside UTF-16 text, the mark of a damaged file.
    [[nodiscard]] bool had_nul() const { return had_nul_; }

    // Section names in file order, first spelling, no duplicates.
    [[nodiscard]] QStringList sections() const;
    // Key names of the section (all its copies), in file order, first spelling, no duplicates.
    [[nodiscard]] QStringList keys(const QString& section) const;
    [[nodiscard]] bool has_section(const QString& section) const;
    [[nodiscard]] bool has_key(const QString& section, const QString& key) const;
    // The value of the key, or null when it is absent: one look-up for "has and read". The
    // pointer lives until the file changes.
    [[nodiscard]] const QString* find_value(const QString& section, const QString& key) const;

    // The value, or fallback when the section or key is missing.
    [[nodiscard]] QString read_string(const QString& section, const QString& key,
                                      const QString& fallback = {}) const;
    // The value as a 32-bit integer: decimal with an optional sign, or hexadecimal after
    // "0x" or "$"; fallback when missing or when the whole value is not such a number.
    [[nodiscard]] int read_integer(const QString& section, const QString& key, int fallback) const;
    // read_integer with fallback 1 or 0, true when not 0 (so "true" reads as the fallback).
    [[nodiscard]] bool read_bool(const QString& section, const QString& key, bool fallback) const;

    // Sets a value: the key that reads is rewritten in place, a new key goes after the last
    // key of the section's first copy, a new section at the end. A value with blanks at its ends or
    // wrapped in quotes is written in double quotes, so it reads back unchanged. False, and
    // nothing changed, for an empty key, a name holding "=", "[" or "]" where it would change
    // the line's meaning, or a line break anywhere.
    bool write_string(const QString& section, const QString& key, const QString& value);
    bool write_integer(const QString& section, const QString& key, int value) {
        return write_string(section, key, QString::number(value));
    }
    bool write_bool(const QString& section, const QString& key, bool value) {
        return write_string(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Removes every line of that key in the section; true when one was there.
    bool erase_key(const QString& section, const QString& key);
    // Removes the section with its lines (every copy of it); true when one was there.
    bool erase_section(const QString& section);

    // The file content in its encoding.
    [[nodiscard]] QByteArray to_bytes() const;
    // When a save waits for the disk: synced writes "<path>.tmp", syncs it and renames it over
    // the file; later renames at once and leaves the syncs of the file and its folder to the
    // syncs' thread (ini_file_wait_syncs), so the caller never waits for the disk. Readers see
    // the new content as soon as save returns either way, and saves replace the file in the
    // order they were made, so a later sync never puts an older copy back.
    enum class Sync { synced, later };
    // Writes to path() atomically ("<path>.tmp", then a rename; the old file's permissions
    // are kept, a new file is 0600). Saves of one file, from any thread or process, take
    // turns on a lock of that temporary file. The folder must exist. A failure leaves the
    // old file whole.
    Status save(Sync sync = Sync::synced) const;

private:
    enum class Kind { other, section, pair };
    struct Line {
        Kind kind = Kind::other;
        QString raw;       // the line as read (without its end)
        QString end;       // "\r\n", "\n", or "" for a last line without one
        QString name;      // section or key, trimmed
        QString value;     // pair: trimmed, quotes removed
        int section = -1;  // index of the section header line this line belongs to
    };

    [[nodiscard]] int find_section(const QString& section) const;
    [[nodiscard]] int find_pair(int section_line, const QString& key) const;
    void parse_text(const QString& text);
    void place_line(size_t at, Line line);

    // Name lookups go through an index built on first use and dropped whenever lines move,
    // so reading every key of a large file does not rescan it per key.
    void build_index() const;
    void drop_index() { index_ready_ = false; }
    // Keeps a built index over a new pair at line at of the section headed by head (the
    // lines from at on moved down by one), so filling a section key by key folds each name
    // once instead of rescanning the file per key.
    void index_pair_placed(size_t at, int head, const QString& key) const;

    QString path_;
    Encoding encoding_ = Encoding::utf8;
    QString eol_ = QStringLiteral("\r\n");  // the end of new lines: the file's first one
    bool had_nul_ = false;
    std::vector<Line> lines_;
    mutable bool index_ready_ = false;
    mutable QHash<QString, int> section_index_;  // folded section -> first header line
    // first header line of a folded section name -> folded key -> first pair line
    mutable QHash<int, QHash<QString, int>> pair_index_;
};

// Replaces the file at path with data the way TNY_ini_file::save does (its temporary file, lock,
// permissions and sync); false, the old file whole, when it could not. Any thread.
bool replace_file_contents(const QString& path, const QByteArray& data, TNY_ini_file::Sync sync);
// Hands the open descriptor of a file just put in place at path to the syncs' thread, which
// syncs it with its folder and closes it (a newer one for the same path replaces it unsynced);
// ini_file_wait_syncs waits for it too. Any thread.
void sync_file_later(const QString& path, int fd);
// Waits until the syncs of every save made with Sync::later before the call have ended (the
// program's end waits here, so what was saved is on the disk before it exits). Any thread.
void ini_file_wait_syncs();
// Tests: holds the syncs' thread while on (saves still write and rename), to show that no
// save waits for it.
void ini_file_hold_syncs(bool hold);
