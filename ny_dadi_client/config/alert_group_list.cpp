// The alert group list and its INI file.
#include "config/alert_group_list.h"

#include <QFileInfo>

#include "config/alert_groups.h"
#include "config/ini_file.h"
#include "core/log_thread.h"
#include "core/token_strings.h"

// Keeps alert groups in memory, one owned entry per group, and carries their sound file and day
// count to and from an INI file. The hash of a group's trimmed name is both its lookup key and its
// INI section name, so an entry finds its stored values again as long as the name stays the same.
// Loading only fills entries already listed, so groups are added first and loaded after.
// update_alert changes memory alone and UpdateString the file alone; SaveFile writes the whole
// list out.
void TNY_dadi_alert_list::Clear() {
    while (!items_.empty()) items_.pop_back();
}

// Id and name are tested together on each entry, so list order decides: an earlier entry that
// matches by name wins over a later one that matches by id.
TNY_dadi_alert_info* TNY_dadi_alert_list::find_alert(const QString& group_id,
                                                     const QString& group_name) const {
    const QString code = alert_group_code(group_name);
    // An empty id is not an id: matching it would make update_alert change whichever entry
    // happens to lack one instead of the named group.
    for (const auto& e : items_)
        if ((!group_id.isEmpty() && e->Fdb_group_id == group_id) ||
            (!code.isEmpty() && e->Fgroup_code == code))
            return e.get();
    return nullptr;
}

void TNY_dadi_alert_list::add_alert(const QString& group_id, const QString& group_name,
                                    qint32 del_day, const QString& file_name) {
    const QString name = trim_text(group_name);
    // A repeated group is ignored, not merged: the first entry keeps its own sound file and days,
    // and update_alert is the way to change them.
    if (name.isEmpty() || find_alert(group_id, name)) return;
    auto e = std::make_unique<TNY_dadi_alert_info>();
    e->Fdb_group_id = group_id;
    e->Fgroup_code = alert_group_code(name);
    e->Fgroup_name = name;
    e->Ffile_name = file_name;
    e->Fdel_day = del_day;
    items_.push_back(std::move(e));
}

void TNY_dadi_alert_list::update_alert(const QString& group_name, const QString& file_name,
                                       qint32 del_day) {
    // The empty id makes this a search by name only. The new values are taken as they are, so an
    // empty file name clears the sound.
    if (TNY_dadi_alert_info* e = find_alert(QString(), group_name)) {
        e->Ffile_name = file_name;
        e->Fdel_day = del_day;
    }
}

void TNY_dadi_alert_list::UpdateString(const QString& section, const QString& ident,
                                       const QString& value) const {
    TNY_ini_file ini;
    const TNY_ini_file::Status read = ini.load(Filename);
    QString error;
    // A missing file counts as an empty one, so the first write can create it. After any other
    // read failure nothing is saved, since saving would replace settings that could not be read.
    if (read != TNY_ini_file::Status::ok && read != TNY_ini_file::Status::missing)
        error = QStringLiteral("cannot read ") + Filename;
    else if (!ini.write_string(section, ident, value))
        error = QStringLiteral("bad section or key name");
    else {
        ini.set_path(Filename);
        if (ini.save() != TNY_ini_file::Status::ok)
            error = QStringLiteral("cannot write ") + Filename;
    }
    if (!error.isEmpty()) add_log(QStringLiteral("[TNY_dadi_alert_list-UpdateString] ") + error, 1);
}

bool TNY_dadi_alert_list::SaveFile() const {
    // Built in memory and put in place in one step: a failed write leaves the old file whole
    // rather than a file holding only the first groups.
    TNY_ini_file ini(Filename);
    for (const auto& e : items_) {
        if (is_blank(e->Fgroup_name)) continue;
        if (!ini.write_string(e->Fgroup_code, QStringLiteral("group_name"), e->Fgroup_name) ||
            !ini.write_string(e->Fgroup_code, QStringLiteral("file_name"), e->Ffile_name) ||
            !ini.write_integer(e->Fgroup_code, QStringLiteral("del_day"), e->Fdel_day))
            break;
    }
    if (ini.save() != TNY_ini_file::Status::ok) {
        add_log(QStringLiteral("[TNY_dadi_alert_list-SaveFile] cannot write ") + Filename, 1);
        return false;
    }
    return true;
}

void TNY_dadi_alert_list::LoadFile() {
    if (!QFileInfo::exists(Filename)) return;
    TNY_ini_file ini;
    if (ini.load(Filename) != TNY_ini_file::Status::ok) return;
    for (const auto& e : items_) {
        const QString file = ini.read_string(e->Fgroup_code, QStringLiteral("file_name"));
        if (!file.isEmpty()) e->Ffile_name = file;
        // Unlike the sound file, the days are overwritten even when the key is absent: an entry
        // added with 5 days drops to 0 if its section has no del_day.
        e->Fdel_day = ini.read_integer(e->Fgroup_code, QStringLiteral("del_day"), 0);
    }
}

TNY_dadi_alert_list& dadi_alert_list() {
    static TNY_dadi_alert_list list;
    return list;
}
