// Skin folders and picture paths: where every picture of the current skin lies, the in-memory
// copies of the pictures the list painters draw most, the sizes measured from a few pictures
// and the fixed layout sizes of the main window and some lists.
//
// Pictures are named by file name; skin_image() gives the full path of a name of the skin
// picture folder, form_image() of the form skin folder. Paths are set whether or not the
// files exist; only the icons fall back to "ny_dadi_prg.ico" when missing.
//
// Threads: main thread only (set at skin change, read by the windows and painters); no lock.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

struct TNY_dadi_config;

// ---- picture caches -------------------------------------------------------------------------

// One cached picture: its file name and bytes.
struct TNYX_btn_memory {
    QString btn_filename;
    QByteArray btn_stream;
    bool isbitmap = false;
};

// A list of cached pictures keyed by full path, in insertion order; owns its records.
class TNY_image_cache {
public:
    [[nodiscard]] int count() const { return int(items_.size()); }
    [[nodiscard]] bool contains(const QString& path) const { return index_.contains(path); }
    // The copy cached under the path; nullptr when absent.
    [[nodiscard]] const TNYX_btn_memory* find(const QString& path) const;
    [[nodiscard]] const QString& key(int i) const { return items_[size_t(i)].first; }

private:
    friend void add_image_cache(TNY_image_cache&, const QString&, bool);
    friend void clear_image_cache(TNY_image_cache&);
    std::vector<std::pair<QString, std::unique_ptr<TNYX_btn_memory>>> items_;
    QHash<QString, int> index_;
};

extern TNY_image_cache agile_icon_cache, svc_tab_icon_cache, open_chat_icon_cache,
    profile_picture_cache, tree_button_cache, view_icon_cache, chat_kind_icon_cache,
    ipphone_icon_cache, day_state_icon_cache, state_icon_cache, state_small_icon_cache,
    profile_state_icon_cache;

// Most entries profile_picture_cache takes: nothing is added while it holds more.
inline constexpr int kProfileCacheLimit = 1000;

// Puts a copy of the file under its path into the cache. A file that is missing or empty adds
// nothing (state_icon_cache alone keeps an empty copy for a missing file); a cached path is
// read again only with reload. Read errors keep what the cache had.
void add_image_cache(TNY_image_cache& list, const QString& file_name, bool reload);
// Frees every cached copy, last to first, and empties the cache.
void clear_image_cache(TNY_image_cache& list);

// ---- folders and paths ----------------------------------------------------------------------

// The skin name and form skin name with their trailing "/" ("default/" before the first skin).
[[nodiscard]] QString skin_name();
[[nodiscard]] QString form_skin_name();
// program folder + "skin/" + skin name; program folder + "skin/form/" + form skin name; both
// end with "/". The form options file "form_set.opt" in the form skin folder. The emoticon
// folder: data root + "emoticons/default" (no trailing "/"). All empty before the first set.
[[nodiscard]] QString skin_dir();
[[nodiscard]] QString form_skin_dir();
[[nodiscard]] QString form_set_file();
[[nodiscard]] QString emoticon_dir();
// The folder of every emoticon group, the default set's and each pack's: data root +
// "emoticons" (the emoticon folder's parent; no trailing "/"). Empty before the first set.
[[nodiscard]] QString emoticon_groups_dir();

// The path of a picture of the skin picture folder by its file name; empty for a name the
// skin does not know and before the first set_image_directory.
[[nodiscard]] QString skin_image(const QString& file_name);
// The same for a picture of the form skin folder.
[[nodiscard]] QString form_image(const QString& file_name);
// A picture the form skin folder may hold, else the skin picture folder's of that name (the
// frames' icons are skin pictures).
[[nodiscard]] QString form_or_skin_image(const QString& file_name);

// Pictures whose file depends on the skin or a setting.
enum class TNY_skin_slot {
    window_icon,
    tray_icon,  // online
    tray_offline_icon,
    no_person,  // the picture of users without a profile picture
    no_person2,
    no_person3,
    no_person4,
};
[[nodiscard]] QString skin_slot(TNY_skin_slot slot);

// The first path when that file exists, else the second.
[[nodiscard]] QString file_or_fallback(const QString& file, const QString& fallback);

// Sets the form skin name and folder, every form picture entry and the title-tab sizes.
void set_form_skin_directory(const QString& skin_name, const QString& program_dir);
// Sets the skin name and folder, the emoticon folder, every skin picture entry and slot, clears
// and refills ten caches (not the open-chat and profile caches), measures the skin pictures
// and sets the per-skin layout sizes. The no-person slots follow Env_use_buddy_initial_name.
void set_image_directory(const TNY_dadi_config& c, const QString& skin_name,
                         const QString& program_dir, const QString& data_root);
void set_image_directory(const QString& skin_name, const QString& program_dir,
                         const QString& data_root);
// At exit: clears every cache and empties every path (the names go back to "default/").
void release_skin_paths();

// The no-person picture for a name or id, chosen by its first character.
[[nodiscard]] QString default_person_picture(const QString& text);
// The person's own picture as the picture queue stored it (the changed-picture folder first,
// then the picture cache, each "<folder>/<user id>"); empty when pictures are off or none is
// stored.
[[nodiscard]] QString cached_person_picture(const QString& user_id);
// The file of an entry of the presence picture list that trees, views and lists draw from, by a
// user entry's state index: 2 online to 9 offline ("state_0.png" to "state_7.png"), 10 and -1
// the unknown state ("state_8.png"), 13 on leave ("state_9.png"), 14 and 15 the mobile pair
// ("state_m_off.png", "state_m_on.png"), 11 and 12 the check box; empty for any other index.
// (state_list_picture_name of skin_picture_names.h as a text).
[[nodiscard]] QString state_list_picture(int index);
// The reaction picture of a reaction text ("SMILE", "LIKE=..."); empty for an unknown one.
[[nodiscard]] QString reaction_picture(const QString& text);

// ---- measured sizes -------------------------------------------------------------------------
// Set from the pictures of the new skin; check_height lives in config/size_globals.h.

extern std::atomic<int> title_tab_width, title_tab_height, org_more_frame_width, tree_btn_width,
    tree_btn_height, state_icon_height, state_icon_width2, state_icon_height2, state_plus_height,
    state_plus_width, check_width2, check_height2;

// ---- layout sizes in pixels -----------------------------------------------------------------
// main_right_open_margin and main_full_form_width_default live in config/size_globals.h.

inline constexpr int tree_picture_slot_width = 48;
inline constexpr int main_form_min_height = 740;
inline constexpr int main_form_min_width = 360;
inline constexpr int main_mini_form_width_default = 380;
inline constexpr int main_left_form_width_default = 360;
inline constexpr int main_right_min_width = 480;
// Set at every set_image_directory (0 before).
extern std::atomic<int> drag_image_size, drag_image_size_addr, profile_picture_width,
    profile_picture_height, collect_thumb_width, collect_thumb_height, collect_file_thumb_width,
    collect_file_thumb_height;
