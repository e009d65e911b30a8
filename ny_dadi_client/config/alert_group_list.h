// The alert group list: named groups of alerts, each with a sound file and a number of days
// after which its alerts may be deleted. The settings code rebuilds the one instance
// (dadi_alert_list) from the user's settings after every rules load (setup_alert_voice); the
// list can also keep each group's sound file and days in an INI file of its own.
//
// This is not the link-alert group list of alert_groups.h (which drives a popup menu): it is
// the plain list the sound settings use. Main thread only.
#pragma once

#include <QString>
#include <memory>
#include <vector>

struct TNY_dadi_alert_info {
    QString Fdb_group_id;  // the group's id as the caller gives it
    QString Fgroup_code;   // upper-case hex MD5 of the ANSI bytes of the trimmed name
    QString Fgroup_name;   // trimmed
    qint32 Fdel_day = 0;
    QString Ffile_name;
};

class TNY_dadi_alert_list {
public:
    // The INI file of SaveFile, LoadFile and UpdateString.
    QString Filename;

    TNY_dadi_alert_list() = default;
    ~TNY_dadi_alert_list() { Clear(); }
    TNY_dadi_alert_list(const TNY_dadi_alert_list&) = delete;
    TNY_dadi_alert_list& operator=(const TNY_dadi_alert_list&) = delete;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TNY_dadi_alert_info* Items(int i) const {
        return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
    }
    // Frees every entry, last to first.
    void Clear();
    // The first entry whose id equals group_id, or whose group code is the digest of the
    // trimmed name; null when none. An empty group_id matches no id, so entries without one
    // are told apart by name.
    [[nodiscard]] TNY_dadi_alert_info* find_alert(const QString& group_id,
                                                  const QString& group_name) const;
    // Appends an entry unless the trimmed name is blank or find_alert finds one.
    void add_alert(const QString& group_id, const QString& group_name, qint32 del_day,
                   const QString& file_name);
    // Sets the sound file and days of the entry with that name (nothing when none).
    void update_alert(const QString& group_name, const QString& file_name, qint32 del_day);
    // Writes one key to Filename at once; a failure is logged (type 1).
    void UpdateString(const QString& section, const QString& ident, const QString& value) const;
    // Replaces Filename with one section per entry with a non-blank name (named by its group
    // code: group_name, file_name, del_day). The file is written whole or not at all; false,
    // logged, when it cannot be written.
    bool SaveFile() const;
    // Reads the sound file (when not empty) and the days (0 when missing) of the listed
    // entries from Filename; the file adds no entries. Nothing when the file is missing.
    void LoadFile();

private:
    std::vector<std::unique_ptr<TNY_dadi_alert_info>> items_;
};

// The one instance, empty at start.
[[nodiscard]] TNY_dadi_alert_list& dadi_alert_list();
