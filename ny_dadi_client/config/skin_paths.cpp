// The skin path table, the picture caches and the measured sizes.
#include "config/skin_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>

#include "config/dadi_config.h"
#include "config/size_globals.h"
#include "config/skin_picture_names.h"
#include "core/common_helpers_image.h"
#include "core/folders.h"
#include "core/path_names.h"

// A skin change leaves open_chat_icon_cache and profile_picture_cache uncleared. Records are keyed
// by full path, so the former skin's pictures stay there beside the new ones until
// clear_image_cache runs on them, as release_skin_paths does.
TNY_image_cache agile_icon_cache, svc_tab_icon_cache, open_chat_icon_cache, profile_picture_cache,
    tree_button_cache, view_icon_cache, chat_kind_icon_cache, ipphone_icon_cache,
    day_state_icon_cache, state_icon_cache, state_small_icon_cache, profile_state_icon_cache;

std::atomic<int> title_tab_width{0}, title_tab_height{0}, org_more_frame_width{0},
    tree_btn_width{24}, tree_btn_height{20}, state_icon_height{16}, state_icon_width2{0},
    state_icon_height2{0}, state_plus_height{0}, state_plus_width{0}, check_width2{0},
    check_height2{0};
std::atomic<int> drag_image_size{0}, drag_image_size_addr{0}, profile_picture_width{0},
    profile_picture_height{0}, collect_thumb_width{0}, collect_thumb_height{0},
    collect_file_thumb_width{0}, collect_file_thumb_height{0};

namespace {

// The slash is part of the name, because folder paths are built by plain appending: skin_dir ends
// in the name, and a picture's file name is then added directly.
const QString kDefaultName = QStringLiteral("default/");

// Everything the path getters answer from. The images and forms tables map a bare file name to its
// full path, and an entry says nothing about whether the file exists. slot_paths is indexed by the
// TNY_skin_slot value, so its size must grow with that enumeration (no_person4 is 6, hence 7
// entries).
struct skin_state {
    QString skin_name = kDefaultName, form_skin_name = kDefaultName;
    QString skin_dir, form_skin_dir, form_set_file, emoticon_dir;
    QHash<QString, QString> images, forms;
    std::array<QString, 7> slot_paths;
};

// The single instance is built on the first call. The public getters return strings by value, so a
// caller's copy is unaffected when a skin change rewrites the state.
skin_state& state() {
    static skin_state s;
    return s;
}

// An empty folder stays empty instead of becoming "/", so a path built on it is relative
// ("skin/default/") and does not point at the file system root.
QString with_slash(const QString& dir) {
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Looks each name up in the images table, which must therefore be filled first: an unknown name
// gives an empty path, and add_image_cache ignores that.
void fill(TNY_image_cache& cache, std::initializer_list<const char*> names) {
    for (const char* n : names) add_image_cache(cache, skin_image(QLatin1String(n)), true);
}

// Adds ten pictures, digits 0 to 9: stem "state_" and ext ".png" give "state_0.png" to
// "state_9.png".
void fill_numbered(TNY_image_cache& cache, const char* stem, const char* ext) {
    for (int i = 0; i <= 9; ++i)
        add_image_cache(
            cache, skin_image(QLatin1String(stem) + QString::number(i) + QLatin1String(ext)), true);
}

// Needs both the images table and the slots of the new skin. Records keep insertion order and
// key(i) exposes it, so rearranging these names changes the positions a caller sees.
void fill_caches(const skin_state& s) {
    fill(agile_icon_cache, {"icon_agile_ch.png", "icon_agile_open.png", "icon_agile_close.png"});
    fill(svc_tab_icon_cache, {"btn_svc_tab.png"});
    fill(open_chat_icon_cache, {"open_public_ko.png", "open_private_ko.png", "open_public_en.png",
                                "open_private_en.png"});
    // Takes the slot and not a fixed name, since the file depends on Env_use_buddy_initial_name.
    // With reload set, a path already cached is read again as long as the cache is within its
    // limit.
    add_image_cache(profile_picture_cache, s.slot_paths[size_t(TNY_skin_slot::no_person)], true);
    fill(profile_picture_cache, {"chat_bot_person.png"});
    fill(tree_button_cache, {"btn_tree_msg.png",
                             "btn_tree_chat.png",
                             "btn_tree_file.png",
                             "btn_web_con.png",
                             "btn_web_conf.png",
                             "back_download.png",
                             "back_upgrade.png",
                             "btn_tree_sndfile.png",
                             "btn_con_mobile.png",
                             "btn_con_any.png",
                             "btn_con_pc.png",
                             "btn_con_none.png",
                             "btn_tree_home.png",
                             "btn_camera.png",
                             "btn_work.png",
                             "btn_birth.png",
                             "btn_birth_prev.png",
                             "btn_input_mark.png",
                             "btn_celebrate.png",
                             "btn_tree_close.png",
                             "btn_more_popup.png",
                             "btn_select_dir.png",
                             "btn_tree_tel_mobile.png",
                             "btn_tree_tel_office.png",
                             "btn_tree_x_chat.png",
                             "noti_badge.png",
                             "btn_tree_open.png",
                             "btn_tree_create_group.png",
                             "btn_tree_callcenter_call.png",
                             "btn_tree_callcenter_note.png",
                             "btn_tree_callcenter_remote.png",
                             "tree_phone_absent.png",
                             "tree_phone_recv.png",
                             "tree_phone_send.png",
                             "tree_call_status.png",
                             "tree_call_msg.png",
                             "tree_ext_user.png"});
    fill(view_icon_cache,
         {"view_list_urgency.png", "view_list_urgency_ok.png", "btn_room_lock.png",
          "btn_room_exit.png", "tree_msg_file.png", "tree_msg_vote.png", "view_not_read.png",
          "btn_room_pin.png", "view_list_reply.png", "view_list_forward.png"});
    fill(chat_kind_icon_cache, {"img_chat_gubun_chat.png", "img_chat_gubun_open.png",
                                "img_chat_gubun_saq.png", "img_msg_gubun.png"});
    fill(ipphone_icon_cache,
         {"btn_ipphone.png", "btn_ipphone_dnd.png", "btn_ipphone_fwd.png", "btn_ipphone_stop.png",
          "btn_ipphone_camp.png", "btn_ipphone_use.png", "btn_ipphone_alert.png",
          "btn_mobile_fwd.png", "btn_ipphone_conf.png"});
    fill(day_state_icon_cache, {"day_off.png",
                                "day_off_am.png",
                                "day_off_pm.png",
                                "day_sick.png",
                                "day_work_off.png",
                                "day_out.png",
                                "day_edu.png",
                                "day_etc.png",
                                "day_smart_work.png",
                                "day_out_act.png",
                                "day_flex_work.png",
                                "day_shorten_preg_wm.png",
                                "day_domestic_btrip.png",
                                "day_abroad_btrip.png",
                                "day_downtown_btrip.png",
                                "day_merit_trainning.png",
                                "day_research_year_end.png",
                                "day_out_act_two.png",
                                "day_off_am_half.png",
                                "day_off_pm_half.png"});
    // Positions after a clear: state_plus 0, state_minus 1, state_0 to state_9 at 2 to 11, the
    // check box at 12 and 13, the mobile pair at 14 and 15. A missing file still takes its place
    // as an empty record, which keeps the later positions from shifting.
    fill(state_icon_cache, {"state_plus.png", "state_minus.png"});
    fill_numbered(state_icon_cache, "state_", ".png");
    fill(state_icon_cache,
         {"btn_check_on.png", "btn_check_off.png", "state_m_off.png", "state_m_on.png"});
    fill(state_small_icon_cache, {"state_plus_s.png", "state_minus_s.png"});
    fill_numbered(profile_state_icon_cache, "profile_state_", ".png");
    fill(profile_state_icon_cache, {"profile_state_m_off.png", "profile_state_m_on.png"});
}

// Reads the sizes through skin_image, so it must run after the images table points at the new
// skin; earlier it would measure the previous skin's files.
void measure_skin() {
    const QSize open = gdi_get_image_size(skin_image(QStringLiteral("btn_tree_open.png")));
    tree_btn_width = open.width();
    // Two pixels are added to the picture's own height: an 18 pixel picture gives 20.
    tree_btn_height = open.height() + 2;
    org_more_frame_width =
        gdi_strip_frame_rect(skin_image(QStringLiteral("btn_org_more.png")), 4).width();
    const QSize st = gdi_get_image_size(skin_image(QStringLiteral("state_0.png")));
    state_icon_height = st.height();
    // The second pair of state sizes replaces a measurement below 1 by 22, while state_icon_height
    // takes the measured height unchanged.
    state_icon_width2 = st.width() < 1 ? 22 : st.width();
    state_icon_height2 = st.height() < 1 ? 22 : st.height();
    const QSize plus = gdi_get_image_size(skin_image(QStringLiteral("state_plus.png")));
    state_plus_height = plus.height();
    state_plus_width = plus.width();
    const QSize check = gdi_get_image_size(skin_image(QStringLiteral("btn_check_on.png")));
    // check_height is the global shared through size_globals.h; check_height2 receives the same
    // value for users of this header.
    check_height = check.height();
    check_width2 = check.width();
    check_height2 = check.height();
}

}  // namespace

// ---- caches ---------------------------------------------------------------------------------

const TNYX_btn_memory* TNY_image_cache::find(const QString& path) const {
    // The index gives the position in items_. The record itself sits behind a unique_ptr, so the
    // returned pointer survives growth of the list and a reload, but not clear_image_cache.
    const auto it = index_.constFind(path);
    return it == index_.constEnd() ? nullptr : items_[size_t(*it)].second.get();
}

void add_image_cache(TNY_image_cache& list, const QString& file_name, bool reload) {
    // Caches are told apart by address. The test is "more than", so an add at 1000 entries still
    // goes through and the cache stops at 1001. Because it comes first, a cache past the limit
    // does not re-read its existing entries either.
    if (&list == &profile_picture_cache && list.count() > kProfileCacheLimit) return;
    if (file_name.isEmpty()) return;
    QFile f(file_name);
    const bool exists = f.exists();
    QByteArray bytes;
    // An empty result stands for three cases alike: the file is missing, cannot be opened or has
    // no content. The separate exists flag lets the code below single out the missing one.
    if (exists && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    const auto it = list.index_.constFind(file_name);
    if (it == list.index_.constEnd()) {
        // Without bytes no record is made, except in state_icon_cache for a file that does not
        // exist. A file there that exists but is empty or unreadable is still left out.
        if (bytes.isEmpty() && !(&list == &state_icon_cache && !exists)) return;
        auto copy = std::make_unique<TNYX_btn_memory>();
        copy->btn_filename = file_name;
        copy->btn_stream = bytes;
        // The size before the append is the new record's position, so the index entry has to be
        // written before emplace_back.
        list.index_.insert(file_name, int(list.items_.size()));
        list.items_.emplace_back(file_name, std::move(copy));
    } else if (reload && !bytes.isEmpty()) {
        // The record is overwritten in place, keeping its position and address: pointers obtained
        // from find stay valid and now show the new bytes.
        TNYX_btn_memory& copy = *list.items_[size_t(*it)].second;
        copy.btn_filename = file_name;
        copy.btn_stream = bytes;
    }
}

// Pointers obtained from find dangle after this call. The index must be emptied together with the
// list, or find would use positions that no longer exist.
void clear_image_cache(TNY_image_cache& list) {
    while (!list.items_.empty()) list.items_.pop_back();
    list.index_.clear();
}

// ---- folders and paths ----------------------------------------------------------------------

QString skin_name() {
    return state().skin_name;
}
QString form_skin_name() {
    return state().form_skin_name;
}
QString skin_dir() {
    return state().skin_dir;
}
QString form_skin_dir() {
    return state().form_skin_dir;
}
QString form_set_file() {
    return state().form_set_file;
}
QString emoticon_dir() {
    return state().emoticon_dir;
}
// Drops the last path segment: "D:/data/emoticons/default" becomes "D:/data/emoticons". This
// relies on emoticon_dir having no trailing slash; with one, only the empty last segment would be
// removed.
QString emoticon_groups_dir() {
    const QString dir = state().emoticon_dir;
    return dir.isEmpty() ? dir : dir.section(u'/', 0, -2);
}
QString skin_image(const QString& file_name) {
    return state().images.value(file_name);
}
QString form_image(const QString& file_name) {
    return state().forms.value(file_name);
}
// The choice depends on whether the form table knows the name, not on the disk: a known form
// picture wins even if its file is absent.
QString form_or_skin_image(const QString& file_name) {
    const QString form = form_image(file_name);
    return form.isEmpty() ? skin_image(file_name) : form;
}
// The enumerator is the array index, so the order in TNY_skin_slot and the size of slot_paths
// belong together.
QString skin_slot(TNY_skin_slot slot) {
    return state().slot_paths[size_t(slot)];
}

// Only the first path is checked; the fallback is returned as given.
QString file_or_fallback(const QString& file, const QString& fallback) {
    return QFileInfo::exists(file) ? file : fallback;
}

// Touches the form paths and title-tab sizes only; the skin pictures and the caches stay as they
// are until set_image_directory is called.
void set_form_skin_directory(const QString& skin_name, const QString& program_dir) {
    skin_state& s = state();
    s.form_skin_name = skin_name + QLatin1Char('/');
    s.form_skin_dir = with_slash(program_dir) + QStringLiteral("skin/form/") + s.form_skin_name;
    s.form_set_file = s.form_skin_dir + QStringLiteral("form_set.opt");
    s.forms.clear();
    for (const char* n : kFormPictureNames)
        s.forms.insert(QLatin1String(n), s.form_skin_dir + QLatin1String(n));
    const QString tab = form_image(QStringLiteral("tit_contact.png"));
    const QSize size = QFileInfo::exists(tab) ? gdi_get_image_size(tab) : QSize();
    if (QFileInfo::exists(tab)) {
        // A tab is a third of the picture's width, rounded down, and at least 40 high: a 200 by 32
        // picture gives 66 by 40. Without the file both sizes are 40.
        title_tab_width = size.width() / 3;
        title_tab_height = qMax(size.height(), 40);
    } else {
        title_tab_width = 40;
        title_tab_height = 40;
    }
}

// The order matters: the caches are emptied, then the images table, then the slots are set, and
// only then are the caches filled and the pictures measured, since both steps look paths up in the
// new tables.
void set_image_directory(const TNY_dadi_config& c, const QString& skin_name,
                         const QString& program_dir, const QString& data_root) {
    for (TNY_image_cache* cache :
         {&agile_icon_cache, &svc_tab_icon_cache, &tree_button_cache, &view_icon_cache,
          &chat_kind_icon_cache, &ipphone_icon_cache, &day_state_icon_cache, &state_icon_cache,
          &state_small_icon_cache, &profile_state_icon_cache})
        clear_image_cache(*cache);

    skin_state& s = state();
    // Lies under the data root and does not depend on the skin name, so changing the skin alone
    // leaves it the same.
    s.emoticon_dir = with_slash(data_root) + QStringLiteral("emoticons/default");
    s.skin_name = skin_name + QLatin1Char('/');
    s.skin_dir = with_slash(program_dir) + QStringLiteral("skin/") + s.skin_name;
    s.images.clear();
    for (const char* n : kSkinPictureNames)
        s.images.insert(QLatin1String(n), s.skin_dir + QLatin1String(n));

    // Icons fall back to the program icon, so a window never shows without one.
    const QString prg = s.skin_dir + QStringLiteral("ny_dadi_prg.ico");
    s.slot_paths[size_t(TNY_skin_slot::window_icon)] = prg;
    s.slot_paths[size_t(TNY_skin_slot::tray_icon)] = prg;
    s.slot_paths[size_t(TNY_skin_slot::tray_offline_icon)] =
        s.images.value("ny_dadi_prg_offline.ico");
    // The fallback is written into the images table itself, so skin_image returns the replacement
    // too. The disk is checked only here; an icon file added later is noticed at the next call.
    for (const char* n : {"ny_dadi_chat.ico", "ny_dadi_msg.ico", "ny_dadi_lock.ico",
                          "ny_dadi_logout.ico", "ny_dadi_quit.ico", "ny_dadi_setup.ico"})
        s.images[QLatin1String(n)] = file_or_fallback(s.images.value(QLatin1String(n)), prg);

    // The first picture has no number and the others count from 2: "no_person.png",
    // "no_person2.png" to "no_person4.png", or the same with "no_person_color". The slots are
    // addressed as no_person + i, so those four enumerators must stay consecutive.
    const char* stem = c.Env_use_buddy_initial_name ? "no_person_color" : "no_person";
    for (int i = 0; i < 4; ++i) {
        const QString name =
            QLatin1String(stem) + (i ? QString::number(i + 1) : QString()) + QStringLiteral(".png");
        s.slot_paths[size_t(TNY_skin_slot::no_person) + size_t(i)] = s.images.value(name);
    }

    fill_caches(s);
    measure_skin();

    // These sizes are fixed numbers, not measured from the skin, so they are the same after each
    // call.
    drag_image_size = 60;
    drag_image_size_addr = 50;
    profile_picture_width = 120;
    profile_picture_height = 120;
    collect_thumb_width = 125;
    collect_thumb_height = 125;
    collect_file_thumb_width = 200;
    collect_file_thumb_height = 150;
}

// Uses the configuration current at the time of the call, so config() must already give a valid
// object.
void set_image_directory(const QString& skin_name, const QString& program_dir,
                         const QString& data_root) {
    set_image_directory(*config(), skin_name, program_dir, data_root);
}

// Covers all twelve caches, including the two a skin change keeps. The measured and layout sizes
// are not reset and hold their last values.
void release_skin_paths() {
    for (TNY_image_cache* cache :
         {&agile_icon_cache, &svc_tab_icon_cache, &open_chat_icon_cache, &profile_picture_cache,
          &tree_button_cache, &view_icon_cache, &chat_kind_icon_cache, &ipphone_icon_cache,
          &day_state_icon_cache, &state_icon_cache, &state_small_icon_cache,
          &profile_state_icon_cache})
        clear_image_cache(*cache);
    state() = skin_state{};
}

QString cached_person_picture(const QString& user_id) {
    // The id becomes a file name below, so it has to pass is_safe_path_name before it is joined to
    // a folder.
    if (!config()->Env_use_picture || user_id.isEmpty() || !is_safe_path_name(user_id)) return {};
    const TNY_folder_tree t = folder_tree();
    for (const QString& dir : {t.picture_change_dir, t.picture_cache_dir}) {
        // Without this skip an empty folder would turn the path into "/" + id, a file in the root.
        if (dir.isEmpty()) continue;
        const QString file = dir + u'/' + user_id;
        if (QFileInfo::exists(file)) return file;
    }
    return {};
}

QString default_person_picture(const QString& text) {
    const QChar c = text.isEmpty() ? QChar() : text.at(0);
    TNY_skin_slot slot = TNY_skin_slot::no_person;
    if (!c.isNull()) {
        if (QStringLiteral("BFJNRVZ37").contains(c))
            slot = TNY_skin_slot::no_person2;
        else if (QStringLiteral("CGKOSW048").contains(c))
            slot = TNY_skin_slot::no_person3;
        else if (QStringLiteral("DHLPTX159").contains(c))
            slot = TNY_skin_slot::no_person4;
    }
    return skin_slot(slot);
}

// Returns the bare file name, not a path; skin_image turns it into one. An index without a picture
// gives an empty string.
QString state_list_picture(int index) {
    // The list follows the user entry's index, which puts the server's online state at 2.
    const char* name = state_list_picture_name(index);
    return name ? QString::fromLatin1(name) : QString();
}

QString reaction_picture(const QString& text) {
    // Only the part before the first "=" counts, in any case: "like=3" becomes "LIKE" and leads to
    // "reaction_like.png". Text without "=" is taken whole.
    const QString kind = text.section(QLatin1Char('='), 0, 0).toUpper();
    static const QStringList kKinds = {QStringLiteral("SMILE"),   QStringLiteral("AMAZE"),
                                       QStringLiteral("CURIOUS"), QStringLiteral("CRY"),
                                       QStringLiteral("ANGRY"),   QStringLiteral("LIKE"),
                                       QStringLiteral("LOVE"),    QStringLiteral("CHECK")};
    // Checking against the fixed list keeps arbitrary message text from being built into a picture
    // name.
    if (!kKinds.contains(kind)) return {};
    return skin_image(QStringLiteral("reaction_") + kind.toLower() + QStringLiteral(".png"));
}
