// Button groups: the server's rule set names groups of function and count buttons, and for each
// group the client fetches a button package and remembers the version it holds. The settings
// object keeps two group lists (Env_buttons: every group; Env_buttons_grp_caption: the function
// groups shown as tabs, plus the default service group).
//
// Threads: main thread only, no lock. A group list is a value: copying the settings snapshot
// copies the groups, so a published snapshot never changes under its readers. Group pointers
// returned by the lookups stay valid until that list is changed or destroyed.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What a button group or a button belongs to (the order of the values is stored nowhere but
// kept as the server protocol numbers them).
enum TNY_dadi_func_kind : int { utfk_none, utfk_func, utfk_count, utfk_all };

// The code of the service group that is always present; rules never take its service-tab flag
// and clean-up never removes it.
inline constexpr char16_t kDefaultServiceGroupCode[] = u"velmor_default_service";
// Dictionary number of the default service group's name.
inline constexpr int kDefaultServiceGroupText = 91750;

struct TNY_dadi_button_group_info {
    QString Fbtn_ver;                              // package version held ("1" when made by a rule)
    QString Fbtn_order = QStringLiteral("00000");  // order prefix of the group's buttons
    bool Fbtn_new = false;                         // made by a rule, package not yet asked for
    TNY_dadi_func_kind Fbtn_kind = utfk_none;
    QString Fbtn_code;
    QString Fbtn_grp_name;
    bool Fbtn_del_yn = false;  // marked for removal by the next Arrange_button
    QString Fbtn_filname_zip;
    QString Fbtn_filname_ini;
    bool Fbtn_svc_tab = false;

    [[nodiscard]] bool is_default_service() const;
};

// An ordered list of groups that owns them. Lookups compare codes exactly.
class TNY_dadi_button_group_list {
public:
    TNY_dadi_button_group_list() = default;
    TNY_dadi_button_group_list(const TNY_dadi_button_group_list& other);
    TNY_dadi_button_group_list& operator=(const TNY_dadi_button_group_list& other);
    TNY_dadi_button_group_list(TNY_dadi_button_group_list&&) noexcept = default;
    TNY_dadi_button_group_list& operator=(TNY_dadi_button_group_list&&) noexcept = default;
    ~TNY_dadi_button_group_list() = default;

    // Frees every group, last to first.
    void Clear();
    [[nodiscard]] int Count() const { return int(items_.size()); }
    // The group at a position; nullptr outside 0..Count()-1.
    [[nodiscard]] TNY_dadi_button_group_info* Items(int index) const;

    [[nodiscard]] TNY_dadi_button_group_info* Find_button(const QString& code) const;
    [[nodiscard]] TNY_dadi_button_group_info* Find_button_file(const QString& file) const;
    // Fbtn_ver of the first group with the code; a code no group has changes nothing.
    void Update_version(const QString& code, const QString& version);
    // Takes the group unless one with its code is present; then the caller keeps it (data is
    // left untouched and the result is false).
    bool Add_button(const QString& code, std::unique_ptr<TNY_dadi_button_group_info>& data);
    // Marks every group but the default service group for removal.
    void Apply_delete_button_yes();
    // Visits the groups last to first: a marked group (never the default service group) has
    // every file of folder whose name contains its code deleted and is removed; every other
    // group appends its code and a BEL to result (so the kept codes come in reverse order).
    // A code that is not a safe file name deletes no file (it could select every file). The
    // first form uses the button folder of the folder tree.
    void Arrange_button(QString& result);
    void Arrange_button(QString& result, const QString& folder);
    // True when a group with the code exists and holds another version; false without group.
    [[nodiscard]] bool Check_change_version(const QString& code, const QString& version) const;
    [[nodiscard]] bool Check_service_tab() const;
    // Adds a service-tab group (version "1", no files, not new, not marked) by Add_button.
    void add_service_tab(const QString& code, const QString& name);

    [[nodiscard]] auto begin() const { return items_.begin(); }
    [[nodiscard]] auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<TNY_dadi_button_group_info>> items_;
};

// The order prefix of a group made from the rule at 1-based position n: five characters,
// left-padded with "0" (a longer number keeps its first five characters).
[[nodiscard]] QString button_order_text(int n);

// Deletes the package files of one button group from folder: the files (not folders) named
// code + "_ver_" + version, with any extension, and the package code + ".zip". Names that only
// contain the code (another group's "hotmail_ver_1.dat" or "hotmail.zip" for "mail", a user's
// file) stay. A code that is not one safe name, or holds a wildcard, deletes nothing. Failures
// are ignored. Any thread.
void delete_button_group_files(const QString& folder, const QString& code);

// Codes of the groups kept by the last Arrange_button, each followed by BEL; sent with the
// notification-server login. Main thread.
QString& button_group_code_list();
// One line per package received since start-up: "FUNC|" or "COUNT|" and the package path
// without extension (button folder, "/", code, "_ver_", version). Lines are never removed.
// Main thread.
QStringList& button_package_list();
