// The base folders, the fixed folder tree and what decides them.
#include "core/folders.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
#include <mutex>

#include "core/folders_internal.h"
#include "core/path_names.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"

namespace {

std::mutex g_lock;
TNY_folder_options g_options;
QString g_program_path;
std::map<TShellFolder, QString> g_shell_overrides;
std::function<QDateTime()> g_clock;
TNY_folder_tree g_tree;

QString with_slash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString trailing(const QString& dir, bool no_trailing) {
    if (dir.isEmpty()) return dir;
    if (no_trailing) {
        QString d = dir;
        while (d.size() > 1 && d.endsWith(u'/')) d.chop(1);
        return d;
    }
    return with_slash(dir);
}

QString program_path() {
    {
        std::lock_guard g(g_lock);
        if (!g_program_path.isEmpty()) return g_program_path;
    }
    return QCoreApplication::applicationFilePath();
}

QString shell_folder(TShellFolder which) {
    {
        std::lock_guard g(g_lock);
        auto it = g_shell_overrides.find(which);
        if (it != g_shell_overrides.end()) return it->second;
    }
    switch (which) {
        case TShellFolder::documents:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        case TShellFolder::desktop:
            return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        case TShellFolder::downloads:
            return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Both application-data folders of the desktop are the XDG data home here.
        case TShellFolder::roaming_appdata:
        case TShellFolder::local_appdata:
            return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        case TShellFolder::program_files:
            return QStringLiteral("/opt");
    }
    return {};
}

// A private folder with all missing levels: the data root holds the user's history. An
// existing one is closed to other users as well (an older run may have made it open).
void make_private_path(const QString& dir) {
    constexpr QFile::Permissions kOwnerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (QFileInfo(dir).isDir()) {
        QFile::setPermissions(dir, kOwnerOnly);
        return;
    }
    QDir().mkpath(QFileInfo(QDir::cleanPath(dir)).path());
    QDir().mkdir(dir, kOwnerOnly);
}

}  // namespace

namespace folders_detail {

QDateTime now() {
    std::function<QDateTime()> clock;
    {
        std::lock_guard g(g_lock);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace folders_detail

void set_folder_options(const TNY_folder_options& options) {
    std::lock_guard g(g_lock);
    g_options = options;
}

TNY_folder_options folder_options() {
    std::lock_guard g(g_lock);
    return g_options;
}

void set_program_path_override(const QString& exe_path) {
    std::lock_guard g(g_lock);
    g_program_path = exe_path;
}

QString program_file_name() {
    return QFileInfo(program_path()).fileName();
}

void set_shell_folder_override(TShellFolder which, const QString& path) {
    std::lock_guard g(g_lock);
    if (path.isEmpty())
        g_shell_overrides.erase(which);
    else
        g_shell_overrides[which] = path;
}

void set_folders_clock(std::function<QDateTime()> now) {
    std::lock_guard g(g_lock);
    g_clock = std::move(now);
}

QString get_program_dir(bool use_exe) {
    const QString exe_dir = with_slash(QFileInfo(program_path()).absolutePath());
    if (use_exe) return exe_dir;
    const QString key = QString::fromUtf16(kTandrelRegKey) + get_windows_user();
    const QString exe_file =
        reg_get_value(TRegRoot::current_user, key, QStringLiteral("ExeFile"), true).toString();
    if (exe_file.trimmed().isEmpty()) return exe_dir;
    return with_slash(QFileInfo(exe_file).absolutePath());
}

QString get_program_data_dir(bool use_exe, bool) {
    const TNY_folder_options o = folder_options();
    if (!o.no_file && o.use_prog_document) return ensure_documents_dir(false);
    return get_program_dir(use_exe);
}

QString get_home_db_dir(bool use_exe, bool) {
    if (folder_options().use_prog_home_db) return get_appdata_program_dir(false);
    return get_program_data_dir(use_exe);
}

QString get_appdata_program_dir(bool no_trailing) {
    const QString name = program_file_name().section(u'.', 0, 0);
    return trailing(with_slash(shell_folder(TShellFolder::roaming_appdata)) + name, no_trailing);
}

QString get_documents_dir(bool no_trailing) {
    return trailing(shell_folder(TShellFolder::documents), no_trailing);
}

QString ensure_documents_dir(bool no_trailing) {
    const QString dir = get_documents_dir(no_trailing);
    if (!dir.isEmpty()) QDir().mkpath(dir);
    return dir;
}

QString get_desktop_dir(bool no_trailing) {
    return trailing(shell_folder(TShellFolder::desktop), no_trailing);
}

QString get_program_files_dir(bool no_trailing) {
    return trailing(shell_folder(TShellFolder::program_files), no_trailing);
}

QString get_local_appdata_dir(bool no_trailing) {
    return trailing(shell_folder(TShellFolder::local_appdata), no_trailing);
}

QString get_downloads_dir(bool no_trailing) {
    return trailing(shell_folder(TShellFolder::downloads), no_trailing);
}

void start_private_files() {
    ::umask(077);
}

void make_folder_tree() {
    TNY_folder_tree t;
    const QString root = with_slash(get_home_db_dir(false));
    const QString prog = get_program_dir(true);
    t.home_db_dir = root;
    t.program_dir = prog;
    t.error_dir = root + "error/";
    t.picture_cache_dir = root + "cache";
    t.picture_change_dir = root + "cachechg";
    t.backup_dir = root + "backup/";
    t.history_dir = root + "history/";
    t.contacts_dir = root + "contacts/";
    t.web_cache_dir = root + "cache/web";
    t.chat_cache_dir = root + "cache/chat";
    t.msg_cache_dir = root + "cache/msg";
    t.msg_tmp_dir = root + "cache/msg_tmp";
    t.window_cache_dir = root + "cache/form";
    t.image_dir = root + "image";
    t.image_msg_dir = root + "image/msg";
    t.image_chat_dir = root + "image/chat";
    t.capture_dir = root + "capture";
    t.buttons_dir = root + "buttons";
    t.user_buttons_dir = root + "buttons/user_buttons";
    t.emoticon_tab_dir = root + "emoticons/tabkind";
    t.emoticons_dir = root + "emoticons";
    t.translate_dir = root + "translate";
    t.skin_background_dir = prog + "skin/background";
    {
        std::lock_guard g(g_lock);
        g_tree = t;
    }

    // The root's own parents are the user's folders, which a fresh account may lack; below it
    // each folder is made one level at a time, parents first.
    make_private_path(root);
    static const char* const kLevels[] = {"error",      "contacts",  "backup",        "history",
                                          "cache",      "cachechg",  "cache/web",     "cache/chat",
                                          "cache/form", "cache/msg", "cache/msg_tmp", "translate"};
    for (const char* sub : kLevels) force_dir(root + QLatin1String(sub));
    force_dir(t.skin_background_dir);
    static const char* const kMore[] = {"image",     "image/msg",        "image/chat",
                                        "capture",   "buttons",          "buttons/user_buttons",
                                        "emoticons", "emoticons/tabkind"};
    for (const char* sub : kMore) force_dir(root + QLatin1String(sub));
}

TNY_folder_tree folder_tree() {
    std::lock_guard g(g_lock);
    return g_tree;
}

QString get_chat_thumbnail_dir(const QString& room_key) {
    if (!is_safe_path_name(room_key)) return {};
    const QString room = get_program_data_dir(true) + "cache/chat/" + room_key;
    // The room's own folder may not exist yet for a new room; the thumbnails need both.
    force_dir(room);
    const QString dir = room + "/thumnail/";
    force_dir(dir);
    return dir;
}

bool force_dir(const QString& path) {
    if (path.isEmpty()) return false;
    QDir d(path);
    if (d.exists()) return true;
    return QDir().mkdir(path);
}

bool force_dirs(const QString& path) {
    if (path.isEmpty()) return false;
    return QDir().mkpath(path);
}
