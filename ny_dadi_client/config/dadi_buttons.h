// Server-defined buttons: the button object, the locked button list and the loading of a button
// INI file (one per group, from a button package) into button objects with their pictures and
// order keys. Two lists exist: func_btn_list (the left function bar) and count_btn_list (the
// row of count buttons). The bars built from them are in config/button_bar_layout.h.
//
// Threads: the lists take their own lock for every lookup and change; loading, the remembered
// buttons and the bar model are main thread only. An object pointer handed out stays valid
// until the list is cleared or that object deleted (main thread).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "config/dadi_button_groups.h"
#include "core/safe_thread_list.h"

struct TNY_btn_bar_panel;
struct TNY_btn_bar_button;

enum TNY_dadi_btn_visible_kind : int {
    utbvk_ok,
    utbvk_ok_nomove,
    utbvk_only_popup,
    utbvk_only_service,
    utbvk_ok_or_service,
    utbvk_no
};
enum TNY_dadi_btn_run_type : int { utbrt_url, utbrt_exe };
enum TNY_dadi_btn_run_opt : int { utbro_in_messenger, utbro_none };
enum TNY_dadi_btn_pop_sel_opt : int { utbpso_online, utbpso_all, utbpso_login, utbpso_none };

// The outcome of one HTTP count request.
using TNY_HTTPActionResult = std::function<void(const QString& Aurl, const QString& ASN,
                                                const QString& AResult, bool AError)>;

// One server-defined button. Furl and Fafter_dn_run_file may name programs: they are started
// through the argument-list launcher only (core/shell_process.h), never through a shell.
struct TNY_dadi_btn_object {
    explicit TNY_dadi_btn_object(TNY_dadi_func_kind kind = utfk_none) : Fbtn_kind(kind) {}

    TNY_dadi_func_kind Fbtn_kind;
    TNY_dadi_btn_run_type Fbtn_run_type = utbrt_url;
    int Fbtn_index = 0;
    QString Fbtn_code;
    QString Fbtn_group_code;
    QString Fbtn_aliasname;
    QString Fbtn_count;
    TNY_dadi_btn_visible_kind Fbtn_visible_kind = utbvk_ok;
    bool Fbtn_noshow = false;
    QString Flocal_path;
    int Fbtn_method = 0;
    bool Fbtn_add = true;
    QString Fbtn_delimeter;
    int Fbtn_imageindex = 0;
    int Fbtn_refresh_time = 0;
    QString Furl_btn_image;
    int Furl_btn_image_height = 40;
    int Furl_btn_image_size = 40;
    int Furl_btn_frame_size = 0;
    QString Furl_btn_image_ver;
    QString Furl_btn_image_svr_ver;
    QString Fversion;
    QString Fversion_server;
    bool Fserver_use = false;
    QString Fserver_file;
    int Fserver_file_size = 0;
    QString Fafter_dn_run_file;
    QString Fcaption;
    QString Fbtn_order = QStringLiteral("00000");
    QString Furl;
    QString Furl_opt;
    QString Fbtn_system_name;
    TNY_dadi_btn_run_opt Furl_run_opt = utbro_none;
    QString Fpopup_caption;
    TNY_dadi_btn_pop_sel_opt Fpopup_select_opt = utbpso_all;
    QString Fpopup_url;
    QString Fpopup_url_opt;
    QString Fcount_view_url;
    QString Fcount_view_url_opt;

    // The option of Furl_opt (or of the given option text) named key: "" when absent.
    [[nodiscard]] QString url_option(const QString& key) const;
    // True when the option's value is "Y".
    [[nodiscard]] bool url_option_on(const QString& key) const;
    [[nodiscard]] bool popup_option_on(const QString& key) const;
};

// Fetches a button picture by URL into folder (reading the local cache when read_cache); true
// with the local file's name in file on success. Supplied by the picture client; while none is
// set every download fails and the standard pictures are used.
using TNY_button_picture_fetch =
    std::function<bool(const QString& url, const QString& folder, bool read_cache, QString& file)>;
void set_button_picture_fetch(TNY_button_picture_fetch fetch);

class TNY_dadi_btn_list : public TNY_dadi_safe_thread_list<TNY_dadi_btn_object> {
public:
    TNY_dadi_btn_list();
    ~TNY_dadi_btn_list();

    QString FFilename;      // the button INI file the next load reads
    QString FVer_Filename;  // the version file of this list
    int Fsort_count = 0;    // running number during a load, 0 between loads
    bool Fimage_read = true;
    bool FUseCount = false;  // the count-button list
    bool FUseFuncCount = false;
    bool FUseLocalCount = false;
    int FVisibleCount = -1;
    int FMaxCount = -1;  // positions from this one on get no bar button; <= 0: no limit
    TNY_btn_bar_panel* FParentPanel = nullptr;  // not owned
    int FShowWidth = 0;
    std::vector<std::unique_ptr<TNY_btn_bar_button>> Fbuttons;  // the bar's buttons, owned
    std::vector<TNY_dadi_btn_object*> FpopupMenus;              // not owned
    TNY_dadi_btn_object* Fprogram_search = nullptr;
    std::function<void(TNY_btn_bar_button*)> FOnClick;
    std::function<void(TNY_btn_bar_button*)> FOnMouseLeave;
    TNY_HTTPActionResult FOnHTTPActionResult;

    // Frees every object and forgets every remembered button, the popup buttons and
    // Fprogram_search.
    void clear();
    // Frees every bar button.
    void clear_buttons();
    // Loads FFilename (see dadi_buttons.cpp); Aclear runs clear() first. A missing file loads
    // nothing; a file that declares no buttons is deleted. A Boolean key holding neither a
    // number nor true/false stops the load (error logged, earlier buttons stay).
    void set_buttons(TNY_dadi_func_kind Akind, bool Aclear, const QString& Aorder);
    // Stable sort by Fbtn_order, ASCII case ignored.
    void button_sort();
    [[nodiscard]] TNY_dadi_btn_object* get_btn_info(int Aindex) const;
    [[nodiscard]] static TNY_dadi_btn_visible_kind get_visible_kind(int Avalue);
    [[nodiscard]] static TNY_dadi_btn_pop_sel_opt get_select_opt(int Avalue);
    [[nodiscard]] TNY_dadi_btn_object* find_button(const QString& Acode) const;
    [[nodiscard]] TNY_dadi_btn_object* find_button_name(const QString& Aname) const;
    [[nodiscard]] TNY_dadi_btn_object* find_button_systemname(const QString& Asystemname) const;
    [[nodiscard]] TNY_dadi_btn_object* find_group_button(const QString& Agrp_code,
                                                         const QString& Acode) const;
    void delete_buttons(const QString& Agroup_code);
    // Writes one key to the version file at once; a failure is logged.
    void UpdateString(const QString& ASection, const QString& Aident, const QString& AValue);
    // Appends the built-in buttons.
    void default_func_buttons();
    void build_buttons() { clear(); }

    // ---- the bar (config/button_bar_layout.cpp)
    [[nodiscard]] TNY_btn_bar_button* find_button_tag(int Atag) const;
    void make_buttons();
    void reposition_buttons();
    void new_reposition_buttons(int Asize);
    void reposition_count_buttons(bool Avisible);
    void apply_count(const QString& Adata);
    void display_count(const QString& Adata, bool Atest);
    static void set_button_hint(TNY_btn_bar_button& Abtn, const QString& Aopt);

private:
    [[nodiscard]] TNY_dadi_btn_object* find_if(
        const std::function<bool(const TNY_dadi_btn_object&)>& match) const;
};

// The two lists (made at first use, freed at exit).
TNY_dadi_btn_list& func_btn_list();
TNY_dadi_btn_list& count_btn_list();

// Remembered buttons: references into func_btn_list (nullptr when absent); main thread.
struct TNY_remembered_buttons {
    TNY_dadi_btn_object *mail_btn = nullptr, *notice_btn = nullptr, *poll_btn = nullptr,
                        *migration_btn = nullptr, *addr_btn = nullptr, *inout_box_btn = nullptr,
                        *svc_tab_btn = nullptr, *alram_box_btn = nullptr, *logout_btn = nullptr;
    TNY_btn_bar_button *inout_box_button = nullptr, *svc_tab_button = nullptr,
                       *alram_box_button = nullptr, *pressed_func_button = nullptr;
    // Raised by make_buttons when a count button asks for local counts.
    bool use_local_count = false;
};
TNY_remembered_buttons& remembered_buttons();

// The user's button list: lines whose fields are split at "|" (code first, place third),
// filled by the loader of the user's button file. Main thread.
QStringList& user_button_list();
// The user's button file, user_buttons_dir + "/" + own id + ".dat", stored in
// user_button_list_file(); when it exists its lines replace user_button_list() (true). Each
// step is logged with the reason. False for a missing file or an own id that is no safe name.
bool load_btnlist(const QString& reason);
[[nodiscard]] QString& user_button_list_file();

// Sets the two version files (nyx_btn_func.ver, nyx_btn_count.ver in the button folder) and
// turns picture reading on for both lists. Main thread, at main-window creation.
void set_button_ver_files();
void set_button_ver_files(const QString& buttons_folder);
// Turns picture reading on for both lists (at logout).
void set_button_image_read();

// ---- packages (config/dadi_button_packages.cpp)

// Unpacks zip_file into target: the zip's own folder when target is empty, the program data
// folder when it is "VELMOR_MESSENGER_DIR", else target (created with every missing level),
// through the guarded extractor (core/zip_extract.h). The zip is deleted afterwards, also when
// the extraction failed, so a damaged package is not tried again. A missing zip does nothing
// and reports success. False, with the reason in *error, when an entry was refused or failed.
bool unzip_file(const QString& zip_file, const QString& target, QString* error = nullptr);
