// Alert groups with their popup-menu model and INI file, and the message-box folders.
#include "config/alert_groups.h"

#include <QFile>
#include <algorithm>

#include "config/ini_file.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "platform/event_wait.h"

// ---- menu model -------------------------------------------------------------------------------

TNY_menu_entry* TNY_menu_entry::add(const QString& caption, const QString& hint, Click click) {
    auto entry = std::make_unique<TNY_menu_entry>();
    entry->Caption = caption;
    entry->Hint = hint;
    entry->OnClick = std::move(click);
    items_.push_back(std::move(entry));
    // Listeners hear of the entry once it is in the list, but before the caller has set its Tag or
    // check mark, because those are filled in after add returns.
    changed();
    return items_.back().get();
}

bool TNY_menu_entry::remove(TNY_menu_entry* entry) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == entry; });
    if (it == items_.end()) return false;
    // Erasing destroys the entry, so the caller's pointer is dead from here on and must not be
    // used again, not even to compare details.
    items_.erase(it);
    changed();
    return true;
}

void TNY_menu_entry::clear() {
    items_.clear();
    changed();
}

void TNY_menu_entry::set_checked(TNY_menu_entry* entry, bool checked) {
    // Only a direct child can be checked through this menu. An unchanged state returns early, so
    // listeners are not called for nothing.
    if (IndexOf(entry) < 0 || entry->Checked == checked) return;
    entry->Checked = checked;
    changed();
}

int TNY_menu_entry::IndexOf(const TNY_menu_entry* entry) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == entry) return int(i);
    return -1;
}

void TNY_menu_entry::changed() {
    if (OnChanged) OnChanged(this);
}

// ---- alert groups -----------------------------------------------------------------------------

int alert_delete_days(int del_day) {
    // del_day is a 1-based choice, not a number of days: 5 gives 5 days, but 6 gives 10 and 8
    // gives 30. Anything outside 1 to 8, such as 0, gives 0, which auto_delete_alert_data takes as
    // "never delete".
    static constexpr int days[] = {1, 2, 3, 4, 5, 10, 15, 30};
    return del_day >= 1 && del_day <= 8 ? days[del_day - 1] : 0;
}

QString alert_group_code(const QString& group_name) {
    // The name is trimmed before hashing, so " Ops " and "Ops" share one code. The code also names
    // the group's INI section, so changing how it is made would cut groups off from their saved
    // settings.
    return hash_text(trim_text(group_name), hash_md5, true);
}

TNY_alert_list::~TNY_alert_list() {
    ClearAll();
}

TNY_alert_info* TNY_alert_list::find_alert(const QString& group_id,
                                           const QString& group_name) const {
    const QString code = alert_group_code(group_name);
    // An empty id matches no group: groups without a server id are told apart by name only.
    for (const auto& g : items_)
        if ((!group_id.isEmpty() && g->db_group_id == group_id) ||
            (!code.isEmpty() && g->group_code == code))
            return g.get();
    return nullptr;
}

TNY_alert_info* TNY_alert_list::add_alert(const QString& group_id, const QString& group_name,
                                          bool all, const QString& alert_type, int del_day,
                                          const QString& file_name) {
    const QString name = trim_text(group_name);
    // Null means that nothing was added, either for a blank name or because the id or name is
    // already listed. The existing group is not returned; find_alert gives it.
    if (name.isEmpty() || find_alert(group_id, name)) return nullptr;
    auto group = std::make_unique<TNY_alert_info>();
    group->alert_index = Count();
    group->db_group_id = group_id;
    group->group_code = alert_group_code(name);
    group->group_name = name;
    group->file_name = file_name;
    group->del_day = del_day;
    group->alert_type = alert_type;
    TNY_alert_info* added = group.get();
    items_.push_back(std::move(group));
    if (all) AllAlertInfo = added;
    // Without a menu the group is still listed, but its MenuItem stays unset. Setting a menu later
    // does not create entries for groups added before.
    if (PopupMenuGroup) {
        TNY_menu_entry* entry = PopupMenuGroup->add(name, QStringLiteral("CHECK"), PopupMenuClick);
        entry->Tag = added;
        if (group_id == QStringView(kAllAlertGroupId)) {
            AllMenu = entry;
            PopupMenuGroup->set_checked(entry, true);
        }
        added->MenuItem = entry;
        // Called last, when the entry already has its Tag and check mark and the group points back
        // at it, so the handler can go from either one to the other.
        if (ChangeMenuItem) ChangeMenuItem(entry);
    }
    return added;
}

void TNY_alert_list::drop_references(TNY_alert_info* group) {
    // The list keeps several plain pointers to a group and its menu entry. They are compared and
    // reset before remove destroys the entry, and before delete_alert destroys the group, so none
    // is left dangling.
    if (AllAlertInfo == group) AllAlertInfo = nullptr;
    if (group->MenuItem) {
        if (AllMenu == group->MenuItem) AllMenu = nullptr;
        if (SelectMenu == group->MenuItem) SelectMenu = nullptr;
        if (PopupMenuGroup) PopupMenuGroup->remove(group->MenuItem);
        group->MenuItem = nullptr;
    }
}

bool TNY_alert_list::delete_alert(TNY_alert_info* group) {
    if (!group) return false;
    // The very object first: groups without a server id share the empty id, and deleting by
    // id alone would take the wrong one.
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == group; });
    // The fallback serves a caller holding a separate object with the same server id. The group
    // passed in is read here, so it must still be alive even when it is not in the list.
    if (it == items_.end() && !group->db_group_id.isEmpty())
        it = std::find_if(items_.begin(), items_.end(),
                          [&](const auto& p) { return p->db_group_id == group->db_group_id; });
    if (it == items_.end()) return false;
    // The references dropped are those of the listed group, which after a match by id is not the
    // object passed in. This must come before the erase, which frees that group.
    drop_references(it->get());
    items_.erase(it);
    return true;
}

TNY_alert_info* TNY_alert_list::update_alert(const QString& group_name, const QString& file_name,
                                             int del_day) {
    TNY_alert_info* g = find_alert(QString(), group_name);
    if (g) {
        g->file_name = file_name;
        g->del_day = del_day;
    }
    return g;
}

TNY_alert_info* TNY_alert_list::update_alert_type(const QString& group_name,
                                                  const QString& alert_type) {
    TNY_alert_info* g = find_alert(QString(), group_name);
    if (g) g->alert_type = alert_type;
    return g;
}

TNY_alert_info* TNY_alert_list::index_alert(int index) const {
    // Counts by present position in the list, so deleting a group shifts those behind it: after
    // removing index 1, the former index 2 is found at 1.
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

void TNY_alert_list::clear_popupmenu() {
    // The groups outlive the menu entries here, so their links are cleared before the menu frees
    // what they point to. AllAlertInfo is reset too, although its group remains listed.
    for (const auto& g : items_) g->MenuItem = nullptr;
    if (PopupMenuGroup) PopupMenuGroup->clear();
    SelectMenu = nullptr;
    SelectIndex = -1;
    AllMenu = nullptr;
    AllAlertInfo = nullptr;
}

void TNY_alert_list::clear_popupmenu_check() {
    if (!PopupMenuGroup) return;
    // Only the check marks go. SelectMenu and SelectIndex keep their values, and listeners are
    // told just for entries that were checked.
    for (int i = 0; i < PopupMenuGroup->Count(); ++i)
        PopupMenuGroup->set_checked(PopupMenuGroup->Items(i), false);
}

void TNY_alert_list::ClearAll() {
    // The menu goes first: its entries carry group pointers in Tag, and clear_popupmenu walks the
    // groups, so both must still exist at this point.
    clear_popupmenu();
    items_.clear();
}

void TNY_alert_list::Display(TNY_node_view* tree) const {
    if (!tree) return;
    tree->clear();
    // Each node carries a plain pointer to its group, so the tree has to be filled again after
    // groups are deleted or cleared.
    for (const auto& g : items_) tree->add_top_node(g->group_name, g.get());
}

void TNY_alert_list::auto_delete_alert_data() {
    // Raised before the first handler runs, so work started by a handler can already see it or
    // lower it. It is down again on every normal way out.
    AutoDeleteRunning.store(true);
    bool handler_ran = false;
    bool done = false;
    for (const auto& g : items_) {
        const int days = alert_delete_days(g->del_day);
        if (days == 0 || !AutoDeleteAlert) continue;
        // The group that stands for all alerts is passed to the handler with an empty id in place
        // of its reserved one. With del_day 7 on it, the handler gets an empty id and 15 days.
        const QString id =
            g->db_group_id == QStringView(kAllAlertGroupId) ? QString() : g->db_group_id;
        // Reset for each group, so one handler's "done" does not carry over to the next.
        done = false;
        AutoDeleteAlert(g.get(), id, done, days);
        handler_ran = true;
    }
    // The last handler's answer decides: when it has finished, nothing is left to wait for.
    if (!handler_ran || done) AutoDeleteRunning.store(false);
    if (handler_ran) delay_while(3000, AutoDeleteRunning);
    AutoDeleteRunning.store(false);
}

bool TNY_alert_list::SaveFile() const {
    if (Filename.isEmpty()) return false;
    if (QFile::exists(Filename)) QFile::remove(Filename);
    // The file is built from the listed groups alone. Keys that UpdateString wrote to other
    // sections are not carried over by a full save.
    TNY_ini_file ini(Filename);
    for (const auto& g : items_) {
        if (is_blank(g->group_name)) continue;
        ini.write_string(g->group_code, QStringLiteral("group_name"), g->group_name);
        ini.write_string(g->group_code, QStringLiteral("file_name"), g->file_name);
        ini.write_integer(g->group_code, QStringLiteral("del_day"), g->del_day);
        ini.write_bool(g->group_code, QStringLiteral("no_popup"), g->no_popup);
    }
    if (ini.save() != TNY_ini_file::Status::ok) {
        add_log(QStringLiteral("[TNY_alert_list.SaveFile] error=cannot write ") + Filename, 1);
        return false;
    }
    return true;
}

bool TNY_alert_list::LoadFile() {
    if (Filename.isEmpty()) return false;
    TNY_ini_file ini;
    if (ini.load(Filename) != TNY_ini_file::Status::ok) return false;
    for (const auto& g : items_) {
        const QString file = ini.read_string(g->group_code, QStringLiteral("file_name"));
        if (!file.isEmpty()) g->file_name = file;
        const int days = ini.read_integer(g->group_code, QStringLiteral("del_day"), 0);
        // Missing or 0 days leave the group's present value alone, so a stored 0 cannot switch
        // deletion off on load. no_popup differs: without a stored value it becomes false.
        if (days > 0) g->del_day = days;
        g->no_popup = ini.read_bool(g->group_code, QStringLiteral("no_popup"), false);
    }
    return true;
}

bool TNY_alert_list::UpdateString(const QString& section, const QString& name,
                                  const QString& value) const {
    if (Filename.isEmpty()) return false;
    TNY_ini_file ini;
    const auto status = ini.load(Filename);
    ini.set_path(Filename);
    bool ok = status == TNY_ini_file::Status::ok || status == TNY_ini_file::Status::missing;
    // The chain stops at the first failure, so a file that exists but could not be read is never
    // saved over, and a refused section or key name leaves the file as it was.
    ok = ok && ini.write_string(section, name, value) && ini.save() == TNY_ini_file::Status::ok;
    if (!ok)
        add_log(QStringLiteral("[TNY_alert_list.UpdateString] error=cannot write ") + Filename, 1);
    return ok;
}

// ---- message-box folders ----------------------------------------------------------------------

TNY_inout_box_info::TNY_inout_box_info() : group_id(get_utc_now_stamp(true)) {}

TNY_inout_box_info* TNY_inout_box_infos::AddBox(const QString& group_id, const QString& caption) {
    auto box = std::make_unique<TNY_inout_box_info>();
    // The constructor has already given the box an id made from the current UTC time, and a blank
    // group_id keeps it. Ids are not checked for repeats; findBox returns the first match.
    if (!is_blank(group_id)) box->group_id = group_id;
    box->group_caption = caption;
    items_.push_back(std::move(box));
    return items_.back().get();
}

TNY_inout_box_info* TNY_inout_box_infos::ModifyBox(const QString& group_id,
                                                   const QString& caption) {
    TNY_inout_box_info* box = findBox(group_id);
    if (box) box->group_caption = caption;
    return box;
}

bool TNY_inout_box_infos::DeleteBox(TNY_inout_box_info* box) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == box; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

TNY_inout_box_info* TNY_inout_box_infos::findBox(const QString& group_id) const {
    for (const auto& b : items_)
        if (b->group_id == group_id) return b.get();
    return nullptr;
}

namespace {
QString without_blanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() > 0x20) out.append(c);
    return out;
}
}  // namespace

QString TNY_inout_box_infos::include_box_group_id(const QString& subject) const {
    const QString haystack = without_blanks(subject);
    for (const auto& b : items_) {
        const QString caption = without_blanks(b->group_caption);
        // The first box in list order wins, not the longest caption. With boxes "Work" and "Work
        // Plan", the subject "Re: Work Plan" becomes "Re:WorkPlan" and goes to "Work". A blank
        // caption is skipped because empty text is contained in every subject.
        if (!caption.isEmpty() && haystack.contains(caption, Qt::CaseSensitive)) return b->group_id;
    }
    return {};
}

void TNY_inout_box_infos::Display(bool fill_tree, TNY_node_view* tree,
                                  const TNY_menu_entry::Click& click, TNY_menu_entry* menu) const {
    if (fill_tree && tree) {
        tree->clear();
        for (const auto& b : items_) tree->add_top_node(b->group_caption, b.get());
    }
    if (menu) {
        menu->clear();
        // The entry shows the caption, keeps the box id as its hint and points at the box through
        // Tag. The menu must be rebuilt after DeleteBox, or that pointer refers to a freed box.
        for (const auto& b : items_) menu->add(b->group_caption, b->group_id, click)->Tag = b.get();
    }
}

TNY_alert_list& alert_list() {
    static TNY_alert_list list;
    return list;
}

TNY_inout_box_infos& inout_box_infos() {
    static TNY_inout_box_infos boxes;
    return boxes;
}
