// The client's folders and the file utilities the rest of the client uses.
//
// Every file the client writes lies under one data root; program-relative files (skins,
// helpers, the options file) lie in the program folder. Both are decided here from the
// program options, which the configuration layer passes in with set_folder_options() before
// make_folder_tree() runs. The desktop's special folders are the XDG folders
// (QStandardPaths). Paths use "/"; the base folders end with "/" (unless no_trailing), and
// the slash_form arguments are kept for callers and change nothing.
//
// Names from outside (room keys, received file names, URL parts) go through
// is_safe_path_name (core/path_names.h) before they become part of a path; a routine refuses
// such a name with an empty result rather than building a path with it.
//
// Unless said otherwise every routine may be called from any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// ---- what the program options decide -------------------------------------------------------

struct TNY_folder_options {
    bool no_file = true;             // the options file did not exist
    bool use_prog_document = false;  // data folder under Documents (honoured only with a file)
    bool use_prog_home_db = false;   // data root in the user's application-data folder
};
void set_folder_options(const TNY_folder_options& options);
[[nodiscard]] TNY_folder_options folder_options();

// ---- replaceable facts of the machine (tests, portable set-ups) ---------------------------

// The running program's full path; empty restores QCoreApplication::applicationFilePath.
void set_program_path_override(const QString& exe_path);
// The program's own file name ("Tandrel6", "a.b.exe").
[[nodiscard]] QString program_file_name();

enum class TShellFolder {
    documents,
    desktop,
    downloads,
    roaming_appdata,
    local_appdata,
    program_files
};
// Replaces one desktop folder; empty restores the XDG one.
void set_shell_folder_override(TShellFolder which, const QString& path);

// The clock of the name stamps and of the age rules (local time). Empty restores the system
// clock. Set it at start-up or in tests, before other threads use these routines.
void set_folders_clock(std::function<QDateTime()> now);

// ---- base folders ---------------------------------------------------------------------------

// The program folder: with use_exe the running program's folder; otherwise the folder of the
// file named by the value "ExeFile" under the client's registry key and the user name (the key
// is created when missing), the running program's folder when that value is empty.
[[nodiscard]] QString get_program_dir(bool use_exe);
// The program folder, or the Documents folder (created when missing) when the options file
// exists and asks for it.
[[nodiscard]] QString get_program_data_dir(bool use_exe, bool slash_form = false);
// The data root: the application-data folder of the program (use_prog_home_db) or
// get_program_data_dir.
[[nodiscard]] QString get_home_db_dir(bool use_exe, bool slash_form = false);
// The application-data folder + the program's file name up to its first ".".
[[nodiscard]] QString get_appdata_program_dir(bool no_trailing = false);

[[nodiscard]] QString get_documents_dir(bool no_trailing = false);
// get_documents_dir, created when missing.
QString ensure_documents_dir(bool no_trailing = false);
[[nodiscard]] QString get_desktop_dir(bool no_trailing = false);
[[nodiscard]] QString get_program_files_dir(bool no_trailing = false);
[[nodiscard]] QString get_local_appdata_dir(bool no_trailing = false);
[[nodiscard]] QString get_downloads_dir(bool no_trailing = false);

// ---- the folder tree ------------------------------------------------------------------------

// The fixed folders. As callers expect, the data root, the program folder, error_dir,
// backup_dir, history_dir and contacts_dir end with "/"; the others do not.
struct TNY_folder_tree {
    QString home_db_dir, program_dir;
    QString error_dir, picture_cache_dir, picture_change_dir, backup_dir, history_dir, contacts_dir,
        web_cache_dir, chat_cache_dir, msg_cache_dir, msg_tmp_dir, window_cache_dir, image_dir,
        image_msg_dir, image_chat_dir, capture_dir, buttons_dir, user_buttons_dir, emoticon_tab_dir,
        emoticons_dir, translate_dir, skin_background_dir;
};
// The first call of every program (and of the test programs that write files): sets the file
// mode mask so that every file and folder the process creates is its user's alone (077). The
// data root, made by make_folder_tree, is also closed to others when it already exists.
void start_private_files();

// Sets the folder tree from get_home_db_dir(false) and get_program_dir(true) and creates the
// folders that are missing, parent first, one level at a time: a folder whose parent cannot
// be made is skipped (so "skin/background" appears only where the program folder has "skin").
// The data root is made (or, when it exists, set) readable by its owner only, since it holds
// the message store. Failures are ignored. Main thread, at start, after the options are loaded.
void make_folder_tree();
// The tree as make_folder_tree set it (all empty before).
[[nodiscard]] TNY_folder_tree folder_tree();

// get_program_data_dir(true) + "cache/chat/" + room_key + "/thumnail/", the last level created
// when missing. Empty for a room key that is not a safe name.
[[nodiscard]] QString get_chat_thumbnail_dir(const QString& room_key);

// ---- folder and file utilities --------------------------------------------------------------

// Creates the folder when missing (one level). True when it exists afterwards.
bool force_dir(const QString& path);
// Creates each level of a path from the left. True when it exists afterwards.
bool force_dirs(const QString& path);

// The name without " * / : < > ? \ | and without control characters; when nothing usable is
// left (nothing, ".", ".."), "empty_" and the current "yyyymmddhhnnss".
[[nodiscard]] QString safe_file_name(const QString& name);
// The name without \ / : * ? < > | and ".
[[nodiscard]] QString clean_file_name(const QString& name);

// The text fit_path_length reports when a path cannot be shortened enough.
inline constexpr char16_t kPathTooLongText[] = u"경로가 너무 길어 저장할 수 없습니다.";
// The file's path with its base name cut (on a character boundary) so that the name fits the
// file system's limit of 255 UTF-8 bytes and the whole path its PATH_MAX; the extension stays.
// When no character of the base name could stay: empty, with *error = kPathTooLongText.
[[nodiscard]] QString fit_path_length(const QString& file, QString* error = nullptr);

// A name for saving name into folder: name itself when no such file exists, or when
// allow_unlocked is off and the existing file can be opened for writing and locked (it may be
// overwritten); else "base(n).ext" after the highest n already in the folder. Empty when name
// is not a safe name.
[[nodiscard]] QString unique_file_name(const QString& folder, const QString& name,
                                       bool allow_unlocked);

// Deletes the files of folder whose name contains pattern; with the pattern "*.*" every file
// whose last-write day is on or before today moved back by days (every file for days 0); with
// recurse ("*.*" only) the same in sub-folders, removing each emptied one. Errors of single
// files are ignored.
void delete_old_files(const QString& folder, const QString& pattern, bool recurse, int days);
// The same to the second: with keep_recent files written after the current time (a clock
// set back) are kept, without it every file of "*.*" goes. Sub-folders use delete_old_files.
void delete_old_files_by_time(const QString& folder, const QString& pattern, bool recurse,
                              bool keep_recent);
// Removes the empty sub-folders last changed on or before today moved back by days (compared
// by month with by_month). Errors are ignored.
void delete_old_folders(const QString& folder, int days, bool by_month);
// Deletes every file but *.txt, *.db and *.inf (any case) in folder and its sub-folders.
void delete_cache_files(const QString& folder);
// Moves every file of from into to. take_name (when given) receives the last moved file's
// name without extension; with make_emoticon_dir the folder emoticons_dir + that name is
// created first. Errors are ignored.
void move_all_files(const QString& from, const QString& to, bool make_emoticon_dir,
                    QString* take_name = nullptr);
// Deletes every listed file that exists.
void delete_files_in_list(const QStringList& files);

// The cache file of a picture: a URL's last "/" part, cut to its last "?" part and then its
// last "=" part; any other text is taken as the name. With a folder, folder + "/" + name.
// Empty for a blank text and for a name that is not safe.
[[nodiscard]] QString url_to_cache_file(const QString& url_or_name, const QString& folder);

[[nodiscard]] qint64 get_file_size(const QString& file);  // -1 when missing
// The size in bytes (unit 0), KB (1) or MB (2), rounded; 0 when missing.
[[nodiscard]] double get_file_size_unit(const QString& file, int unit);
// The last-write time in local time as a day count since 1899-12-30; 0 when missing.
[[nodiscard]] double file_time(const QString& file);
// The trimmed content of a small file as an integer; 0 when missing or not a number.
[[nodiscard]] int read_int_file(const QString& file);
// The file exists and may be written.
[[nodiscard]] bool is_file_writable(const QString& file);
// The path as the desktop shows it (the absolute, cleaned path).
[[nodiscard]] QString shell_display_path(const QString& path);
// The file name and its folder's own name.
void split_folder_name(const QString& file, QString* file_name, QString* folder_name);

// "CAP", "PIC", "VID", "AUD", "DOC", "APK", "IPA", "EXE" or "DEF" by extension.
[[nodiscard]] QString file_kind_code(const QString& file);
[[nodiscard]] bool is_image_file(const QString& file);
[[nodiscard]] bool is_executable_file(const QString& file);
// The kind of a DOS/Windows program file: 0 none, 1 read error, 2 DOS, 3 PE, 4 NE, 5 PE DLL,
// 6 NE DLL, 7 LE.
[[nodiscard]] int exe_type(const QString& file);
