// Alert groups and message-box folders.
//
// Link alerts (notices that outside systems send through the server) are filed in alert
// groups; TNY_alert_list holds the groups and keeps a popup menu model in step with them (one
// checkable entry per group), asks its owner to delete old alerts by each group's choice of
// days, and keeps per-group choices in an INI file. TNY_inout_box_infos holds the user's own
// message-box folders, into which received memos are sorted by subject.
//
// Menus and trees are models here (TNY_menu_entry, TNY_node_view); a window maps them to its
// widgets. Everything in this file is main thread only.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One entry of a popup menu, or a menu itself (its sub-entries), which owns its sub-entries.
// OnChanged of a menu is raised after its list of entries or an entry's check mark changes,
// so a view can rebuild what it shows.
class TNY_menu_entry {
public:
    using Click = std::function<void(TNY_menu_entry*)>;

    QString Caption;
    QString Hint;
    bool Checked = false;
    Click OnClick;
    void* Tag = nullptr;  // what the entry stands for; not owned
    std::function<void(TNY_menu_entry*)> OnChanged;

    // Appends a sub-entry and returns it (owned by this entry).
    TNY_menu_entry* add(const QString& caption, const QString& hint, Click click);
    // Removes and frees that sub-entry; false when it is not one.
    bool remove(TNY_menu_entry* entry);
    void clear();
    void set_checked(TNY_menu_entry* entry, bool checked);
    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TNY_menu_entry* Items(int i) const {
        return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
    }
    [[nodiscard]] int IndexOf(const TNY_menu_entry* entry) const;

private:
    void changed();
    std::vector<std::unique_ptr<TNY_menu_entry>> items_;
};

// A tree view as the lists fill it: cleared, then one top-level node per item.
class TNY_node_view {
public:
    virtual ~TNY_node_view() = default;
    virtual void clear() = 0;
    virtual void add_top_node(const QString& caption, void* data) = 0;
};

inline constexpr char16_t kAllAlertGroupId[] = u"ALL_ALERT_GROUP_ID";

struct TNY_alert_info {
    int alert_index = -1;
    TNY_menu_entry* MenuItem = nullptr;  // owned by the popup menu
    QString db_group_id;
    QString group_code;  // upper-case hex MD5 of the trimmed name
    QString group_name;  // trimmed
    int del_day = 0;     // 0 none; 1..8 mean 1, 2, 3, 4, 5, 10, 15, 30 days
    bool no_popup = false;
    QString file_name;
    QString alert_type;
};

// Days of a del_day choice; 0 for none or a choice outside 1..8.
[[nodiscard]] int alert_delete_days(int del_day);
// The group code of a name: upper-case hex MD5 of the trimmed name.
[[nodiscard]] QString alert_group_code(const QString& group_name);

class TNY_alert_list {
public:
    // Raised with the group, its id (empty for the all-alerts group), a done flag and the
    // days; a handler that finishes at once sets done.
    using AutoDelete =
        std::function<void(TNY_alert_info*, const QString& group_id, bool& done, int days)>;

    TNY_menu_entry* PopupMenuGroup = nullptr;  // not owned
    TNY_menu_entry::Click PopupMenuClick;
    std::function<void(TNY_menu_entry*)> ChangeMenuItem;
    AutoDelete AutoDeleteAlert;
    int SelectIndex = -1;
    TNY_menu_entry* SelectMenu = nullptr;
    TNY_menu_entry* AllMenu = nullptr;
    TNY_alert_info* AllAlertInfo = nullptr;
    // Set while auto_delete_alert_data waits for its handlers; a handler that finishes later
    // clears it.
    std::atomic<bool> AutoDeleteRunning{false};
    QString Filename;

    TNY_alert_list() = default;
    ~TNY_alert_list();
    TNY_alert_list(const TNY_alert_list&) = delete;
    TNY_alert_list& operator=(const TNY_alert_list&) = delete;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TNY_alert_info* find_alert(const QString& group_id,
                                             const QString& group_name) const;
    // Adds a group unless the trimmed name is blank or find_alert finds one; returns the new
    // group or null.
    TNY_alert_info* add_alert(const QString& group_id, const QString& group_name, bool all,
                              const QString& alert_type, int del_day, const QString& file_name);
    // Removes and frees the group with its menu entry: that very group when it is in the list,
    // else the first with its (non-empty) group id. False when none.
    bool delete_alert(TNY_alert_info* group);
    TNY_alert_info* update_alert(const QString& group_name, const QString& file_name, int del_day);
    TNY_alert_info* update_alert_type(const QString& group_name, const QString& alert_type);
    [[nodiscard]] TNY_alert_info* index_alert(int index) const;
    [[nodiscard]] TNY_alert_info* current_alert_info() const { return index_alert(SelectIndex); }
    void clear_popupmenu();
    void clear_popupmenu_check();
    void ClearAll();
    void Display(TNY_node_view* tree) const;
    // Raises AutoDeleteAlert for every group with a delete choice; when a handler ran and has
    // not reported done, waits up to 3000 ms (dispatching events) while AutoDeleteRunning
    // stays set. The flag is clear afterwards.
    void auto_delete_alert_data();

    // Replaces the file: one section per group (named by its group code) with group_name,
    // file_name, del_day and no_popup. False (logged) when it cannot be written.
    bool SaveFile() const;
    // Reads the stored choices of the groups already in the list.
    bool LoadFile();
    bool UpdateString(const QString& section, const QString& name, const QString& value) const;

private:
    void drop_references(TNY_alert_info* group);
    std::vector<std::unique_ptr<TNY_alert_info>> items_;
};

struct TNY_inout_box_info {
    TNY_inout_box_info();  // group_id = the current UTC stamp "yyyymmddhhnnsszzz"
    QString group_id;
    int group_order = 0;
    int group_type = 1;
    QString group_caption;
};

class TNY_inout_box_infos {
public:
    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] TNY_inout_box_info* Items(int i) const {
        return i >= 0 && i < Count() ? items_[size_t(i)].get() : nullptr;
    }
    // A new folder; a non-blank group_id replaces the stamp.
    TNY_inout_box_info* AddBox(const QString& group_id, const QString& caption);
    TNY_inout_box_info* ModifyBox(const QString& group_id, const QString& caption);
    bool DeleteBox(TNY_inout_box_info* box);
    [[nodiscard]] TNY_inout_box_info* findBox(const QString& group_id) const;
    // The group_id of the first folder whose caption, blanks removed, occurs in the subject,
    // blanks removed (case counts); empty when none. An empty caption never matches.
    [[nodiscard]] QString include_box_group_id(const QString& subject) const;
    // With fill_tree: the tree gets one top-level node per folder. With a menu entry: its
    // sub-entries become one per folder (caption, hint = group_id, Tag = the folder).
    void Display(bool fill_tree, TNY_node_view* tree, const TNY_menu_entry::Click& click,
                 TNY_menu_entry* menu) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TNY_inout_box_info>> items_;
};

// The process's alert groups (the link-alert menu) and message-box folders, made on first use.
// Main thread only.
[[nodiscard]] TNY_alert_list& alert_list();
[[nodiscard]] TNY_inout_box_infos& inout_box_infos();
