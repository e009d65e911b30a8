// Button groups and the two shared texts through which the group list meets the notification
// client (the kept group codes and the received package lines); the settings object's
// routines over its two group lists.
#include "config/dadi_button_groups.h"

#include <QDir>
#include <QFileInfo>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/path_names.h"

bool TNY_dadi_button_group_info::is_default_service() const {
    return Fbtn_code == QStringView(kDefaultServiceGroupCode);
}

TNY_dadi_button_group_list::TNY_dadi_button_group_list(const TNY_dadi_button_group_list& other) {
    items_.reserve(other.items_.size());
    for (const auto& g : other.items_)
        items_.push_back(std::make_unique<TNY_dadi_button_group_info>(*g));
}

TNY_dadi_button_group_list& TNY_dadi_button_group_list::operator=(
    const TNY_dadi_button_group_list& other) {
    if (this != &other) *this = TNY_dadi_button_group_list(other);
    return *this;
}

void TNY_dadi_button_group_list::Clear() {
    while (!items_.empty()) items_.pop_back();
}

TNY_dadi_button_group_info* TNY_dadi_button_group_list::Items(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TNY_dadi_button_group_info* TNY_dadi_button_group_list::Find_button(const QString& code) const {
    for (const auto& g : items_)
        if (g->Fbtn_code == code) return g.get();
    return nullptr;
}

TNY_dadi_button_group_info* TNY_dadi_button_group_list::Find_button_file(
    const QString& file) const {
    for (const auto& g : items_)
        if (g->Fbtn_filname_ini == file) return g.get();
    return nullptr;
}

void TNY_dadi_button_group_list::Update_version(const QString& code, const QString& version) {
    if (auto* g = Find_button(code)) g->Fbtn_ver = version;
}

bool TNY_dadi_button_group_list::Add_button(const QString& code,
                                            std::unique_ptr<TNY_dadi_button_group_info>& data) {
    if (!data || Find_button(code)) return false;
    items_.push_back(std::move(data));
    return true;
}

void TNY_dadi_button_group_list::Apply_delete_button_yes() {
    for (auto& g : items_)
        if (!g->is_default_service()) g->Fbtn_del_yn = true;
}

void TNY_dadi_button_group_list::Arrange_button(QString& result) {
    Arrange_button(result, folder_tree().buttons_dir);
}

void delete_button_group_files(const QString& folder, const QString& code) {
    if (folder.isEmpty() || !is_safe_path_name(code) || code.contains(u'*') || code.contains(u'?'))
        return;
    // A group's files are its button files, code "_ver_" version, and its package, code
    // ".zip"; matching anywhere in the name would take other groups' files (and any file) that
    // merely contain the code.
    const QString own = code + QStringLiteral("_ver_");
    const QString package = code + QStringLiteral(".zip");
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        if (f.fileName().startsWith(own) || f.fileName() == package) QFile::remove(f.filePath());
}

void TNY_dadi_button_group_list::Arrange_button(QString& result, const QString& folder) {
    result.clear();
    for (size_t i = items_.size(); i-- > 0;) {
        TNY_dadi_button_group_info& g = *items_[i];
        if (g.Fbtn_del_yn && !g.is_default_service()) {
            delete_button_group_files(folder, g.Fbtn_code);
            items_.erase(items_.begin() + std::ptrdiff_t(i));
        } else {
            result += g.Fbtn_code + QChar(7);
        }
    }
}

bool TNY_dadi_button_group_list::Check_change_version(const QString& code,
                                                      const QString& version) const {
    const auto* g = Find_button(code);
    return g && g->Fbtn_ver != version;
}

bool TNY_dadi_button_group_list::Check_service_tab() const {
    for (const auto& g : items_)
        if (g->Fbtn_svc_tab) return true;
    return false;
}

void TNY_dadi_button_group_list::add_service_tab(const QString& code, const QString& name) {
    auto g = std::make_unique<TNY_dadi_button_group_info>();
    g->Fbtn_code = code;
    g->Fbtn_grp_name = name;
    g->Fbtn_ver = QStringLiteral("1");
    g->Fbtn_svc_tab = true;
    Add_button(code, g);
}

QString button_order_text(int n) {
    const QString digits = QString::number(n);
    return digits.size() >= 5 ? digits.left(5) : digits.rightJustified(5, u'0');
}

QString& button_group_code_list() {
    static QString codes;
    return codes;
}

QStringList& button_package_list() {
    static QStringList lines;
    return lines;
}

// ---- the settings object's group lists

void TNY_dadi_config::assigned_buttons_version() {
    for (const auto& tab : Env_buttons_grp_caption)
        if (const auto* g = Env_buttons.Find_button(tab->Fbtn_code)) tab->Fbtn_ver = g->Fbtn_ver;
}

int TNY_dadi_config::get_button_count(TNY_dadi_func_kind kind) const {
    int n = 0;
    for (const auto& g : Env_buttons)
        if (g->Fbtn_kind == kind) ++n;
    return n;
}

bool TNY_dadi_config::find_button_name(const QString& name) const {
    for (const QString& line : Env_btn_novisible) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).mid(eq + 1) == name) return true;
    }
    return false;
}
