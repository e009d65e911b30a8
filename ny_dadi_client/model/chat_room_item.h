// One chat room as the client knows it (TNY_chat_room_item): key, type, members, last line,
// counts, unread lines, work flags, per-room settings, and the two per-room SQLite caches in
// "<data>/cache/chat/<room key>/db_file" (line cache chat_room_<own id>.db with
// tbl_chat_line_recv, collect cache chat_collect_<own id>.db with tbl_collect).
//
// The database code lives one layer up (localdb/chat_room_db.h) and reaches the room through
// TNY_chat_room_db_provider, installed once at start-up: the model library does not link the
// database library. Without a provider the caches stay closed and every write answers false.
//
// The room key comes from peers and becomes a folder that is later removed recursively, so a
// key that is no safe file-name part (or longer than kMaxRoomKeyBytes) is refused; the same
// check guards every line key that becomes a file name.
//
// Threads: rooms are used on the main thread, except that the database worker writes their
// caches and the receive worker renames line keys. The unread list takes its own lock in every
// walk; readers of real_chat_data() hold it (with_locked) while they walk.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/call_slot.h"
#include "core/safe_thread_list.h"
#include "model/chat_line_record.h"

class TNY_form;            // a window bound to the room (window layer)
class TNYChatLineInfo;     // the transcript line of the room's row (transcript view)
class TOnTreeNode;         // a tree-view node (tree control)
class TNY_chat_room_list;  // model/chat_room_lists.h
class TNY_chat_room_item;
class TNY_chat_setup;           // model/chat_room_setup.h
enum TNY_dadi_ViewKinds : int;  // model/list_lines.h
class TOnTreeview;              // a tree view (tree control)
struct TNY_chatlist_item;       // model/list_rows.h

// Longest room key accepted as a folder name, in UTF-8 bytes.
inline constexpr int kMaxRoomKeyBytes = 128;

// True when the key may name a room folder or a line file: is_safe_path_name and at most
// kMaxRoomKeyBytes bytes. Any thread.
[[nodiscard]] bool is_safe_room_key(const QString& key);

enum TNY_dadi_new_chatview_kind { utnck_add = 0, utnck_insert, utnck_last, utnck_none };

// How add_chat counts a line.
enum TNY_chat_item_count {
    ucic_Read = 0,
    ucic_Read_nominus = 1,
    ucic_New = 2,              // a new line that counts
    ucic_is_svr_room_new = 3,  // new, in a room just made from the server's row (already counted)
    ucic_Send = 4              // a line of the own user
};

// ---- the database layer ---------------------------------------------------------------------

enum class TNY_room_db_file { line, collect };

// The two caches of one room. Writes answer true on success and false with the engine's
// message in *error; the room decides what counts as success. Any thread, one at a time.
class TNY_chat_room_db {
public:
    virtual ~TNY_chat_room_db() = default;
    // Sets the file, creates or opens it, connects with the journal set-up, creates the table
    // and its indexes when missing (*table_ok), disconnects again. False when the file could
    // not be created or opened.
    virtual bool open_cache(TNY_room_db_file which, const QString& path, bool* table_ok) = 0;
    [[nodiscard]] virtual bool connected(TNY_room_db_file which) const = 0;
    // A quick connect without the journal statements.
    virtual bool connect_quick(TNY_room_db_file which) = 0;
    virtual void disconnect(TNY_room_db_file which) = 0;
    // One request on tbl_chat_line_recv by data.dml (insert, update, update_delete, delete).
    virtual bool write_line(const TNY_chat_db_data& data, int chat_read, bool mention,
                            QString* error) = 0;
    virtual bool rename_line(const QString& old_key, const QString& new_key, QString* error) = 0;
    // One request on tbl_collect by data.dml (insert, update, delete).
    virtual bool write_collect(const TNY_chat_db_data& data, const QString& owner_id,
                               QString* error) = 0;
    // The greatest line key of at most 16 characters (with unread: the smallest among rows
    // with chat_read > 0, else the greatest); empty when none or on failure.
    [[nodiscard]] virtual QString top_line_key(bool unread) = 0;
    // The text lines ("U", "L") of the sender, or with files its file records ("R"), still under
    // a key left to the server ("NO_LINE_KEY_..."), oldest first, as key and text (a file
    // record's text is its description); empty when none or on failure.
    [[nodiscard]] virtual std::vector<std::pair<QString, QString>> unconfirmed_lines(
        const QString& room_key, const QString& sender_id, bool files) {
        (void)room_key, (void)sender_id, (void)files;
        return {};
    }
    // Runs "BEGIN" or "COMMIT" on the connected cache; false when not connected or refused.
    virtual bool batch(TNY_room_db_file which, bool begin) {
        (void)which, (void)begin;
        return false;
    }
};

// One row of the per-user chat search index.
struct TNY_chat_search_row {
    QString room_key, line_key, line_num_date, chat_type, chat_send_id, chat_send_name,
        chat_contents, chat_title, chat_users, chat_gubun, chat_font_name, target_id, send_device;
};

// The per-user chat search index and the room caches' factory.
class TNY_chat_room_db_provider {
public:
    virtual ~TNY_chat_room_db_provider() = default;
    [[nodiscard]] virtual std::unique_ptr<TNY_chat_room_db> make_room_db() = 0;
    virtual bool open_search() = 0;
    virtual bool search_insert(const TNY_chat_search_row& row, QString* error) = 0;
    virtual bool search_update_title(const QString& room_key, const QString& line_key,
                                     const QString& title, QString* error) = 0;
    virtual bool search_delete(const QString& room_key, const QString& line_key,
                               QString* error) = 0;
    virtual bool search_rename(const QString& old_key, const QString& new_key, QString* error) = 0;
    virtual bool search_delete_room(const QString& room_key) = 0;
    // Opens one transaction on the search index (begin) or commits it; false when none was
    // opened (another writer's is open, or the layer has none).
    virtual bool search_batch(bool begin) {
        (void)begin;
        return false;
    }
};

// Installed at start-up before the first room is made; null removes it. Any thread.
void set_chat_room_db_provider(std::shared_ptr<TNY_chat_room_db_provider> provider);
[[nodiscard]] std::shared_ptr<TNY_chat_room_db_provider> chat_room_db_provider();
// Forgets the line keys the search index was given in this run (logout, tests).
void clear_chat_search_keys();
// How many of those keys are kept now (a bounded number of the latest).
[[nodiscard]] qsizetype chat_search_keys_kept();

// ---- the window layer -------------------------------------------------------------------------

// What rooms and lists ask of windows; each call is skipped while unset. Main thread.
struct TNY_room_window_calls {
    TNY_call<void(TNY_form*)> display_users{"room_window",
                                            "display_users"};  // PL_room_display_users
    TNY_call<void(TNY_form*, int)> display_taskbar_count{
        "room_window", "display_taskbar_count"};  // PL_display_taskbar_count
    TNY_call<void(TNY_form*, const QString&, int)> alert_state{
        "room_window", "alert_state"};                            // PL_alert_state_change
    TNY_call<void(TNY_form*)> close{"room_window", "close"};      // Close
    TNY_call<bool(TNY_form*)> closing{"room_window", "closing"};  // FC_form_close
    TNY_call<TNY_form*(const QString&)> find_form{"room_window",
                                                  "find_form"};  // TNY_form_list.find_form
    TNY_call<void(bool, const QString&)> delete_popup{"room_window",
                                                      "delete_popup"};  // popup list delete_form
    TNY_call<void()> repaint_chat_trees{"room_window",
                                        "repaint_chat_trees"};  // the main window's trees
    TNY_call<QString(const QString&)> user_names{"room_window", "user_names"};  // PL_get_username
    // The room is freed while its window still shows it (the window refused to close: a read
    // of the room still ran when a logout freed the rooms).
    TNY_call<void(TNY_form*, TNY_chat_room_item*)> freed{"room_window", "freed"};
};
void set_room_window_calls(const TNY_room_window_calls& calls);
[[nodiscard]] const TNY_room_window_calls& room_window_calls();

// What an incoming line asks of the NS client, the main window and the transcript views;
// each call is skipped (or answers false) while unset. Main thread.
struct TNY_room_add_calls {
    TNY_call<bool()> ns_reconnecting{
        "room_add", "ns_reconnecting"};  // the NS client is reconnecting (Freconnecting)
    // The main window's chat tab shows this room.
    TNY_call<bool(const TNY_chat_room_item*)> main_chat_tab_shows{"room_add",
                                                                  "main_chat_tab_shows"};
    // The row's view hides its bottom notice for the row (hide_bottom_notify).
    TNY_call<void(TNYChatLineInfo*)> hide_bottom_notify{"room_add", "hide_bottom_notify"};
    // The owner's chat view refreshes the row (modify_viewCtrl, mode 1 or 2).
    TNY_call<void(TNY_chat_room_list*, TNYChatLineInfo*, int)> modify_view_ctrl{"room_add",
                                                                                "modify_view_ctrl"};
};
void set_room_add_calls(const TNY_room_add_calls& calls);
// Stores one line's unread count in the room's line cache (not when lines are kept on the
// server only); the own read state of the line stays what the room knows of it.
void save_line_unread_count(TNY_chat_room_item* room, const QString& line_key, int count);
// Frees a row's line object (the deleter of TNY_chat_room_item::Funplaced_line).
void free_row_line(TNYChatLineInfo* line);
[[nodiscard]] const TNY_room_add_calls& room_add_calls();

// ---- the room ---------------------------------------------------------------------------------

// One unread line.
class TNY_chat_data {
public:
    QString line_key, send_id, chat_type;
    bool unread_line = false;
    int unread_count = 0;
    QString line_num_date;  // 17-digit stamp
    QString chat_data;      // at most the first 100 characters
};

class TNY_chat_room_item {
public:
    explicit TNY_chat_room_item(TNY_chat_room_list* owner);
    ~TNY_chat_room_item();
    TNY_chat_room_item(const TNY_chat_room_item&) = delete;
    TNY_chat_room_item& operator=(const TNY_chat_room_item&) = delete;

    TNY_form* FMainForm = nullptr;
    TNY_form* FUserForm = nullptr;
    TNY_form* FThreadForm = nullptr;
    TNY_form* Fform = nullptr;
    TNY_form* FBoxform = nullptr;
    TNY_chat_room_list* FOwner = nullptr;
    TNY_dadi_new_chatview_kind FnewChatview = utnck_none;
    TNY_chatlist_item* Fchat_list_item = nullptr;  // not owned (the view's row data)
    TNYChatLineInfo* FLineInfo = nullptr;          // not owned; null = no row

    QString Froom_key;  // read only: set through set_room_key
    bool Froom_title = false;
    int Froom_type = 0;
    QString Fsend_id, Fsend_name;
    bool Fauto_trans_status = false;
    QString Fauto_trans_lang, Fcreate_room_date;
    QString Fattend_ids, Fattend_names, Fattend_ids_noself;  // write through the setters
    TDateTime Flast_chat_date = 0;
    QString Flast_chat_data, Ffile_chat_data, Fstart_chat_date, Fend_chat_date, Flast_line_key,
        Froom_members;
    int Fidx = 0;
    bool Freaded_svr_data = false, Freading_svr_data = false, Frefresh_chat_view = true,
         FNoUseAlertPopup = false, Fskip_message = false, Ffetch_working = false,
         Fdelete_working = false;
    // The sync and edit marks: set by the chat-edits and fetch workers, read by the windows and
    // by the fetch workers of other requests.
    std::atomic<bool> FSyncDataOk{false}, Fsync_dml_ok{false}, Fsync_dml_working{false},
        Fdml_working{false};
    QStringList Fpc_dates_on_disk;  // the read markers file's lines (a missing file's too)
    QString Fso_far_line_key, Fread_line_numdate, Fread_file_line_numdate, Fread_pic_line_numdate,
        Fread_link_line_numdate;
    // The newest line the cache held before this room object stored its first line: the
    // catch-up read of the room's first history read starts there (lines that came live
    // before the room was read lie above a gap). Empty until a line was stored. Main thread.
    QString Fcatch_up_from;
    bool Fcatch_up_taken = false;
    // Takes Fcatch_up_from once, before the room object's first line is stored.
    void take_catch_up_start();
    bool Fread_file_line_numdate_ok = false, Fread_pic_line_numdate_ok = false,
         Fread_link_line_numdate_ok = false;
    QString Flast_line_numdate, Futc_line_numdate, Fowner_id;
    int Fnew_count = 0;
    bool FNewReaded = false;
    QString Flink_filename, Fsender_id, FPopup_form_name;
    bool Ffinded = false;
    int Fattended_count = 0, Fread_line_key_count = 0, Funread_all_count = 0;
    TNYChatViewCtrlKind Fviewctrl_kind = vck_None;
    QString Fchat_type, Fchat_filename;
    long double Fchat_filesize = 0;
    QString Fchat_svr_filename;
    long double Fchat_svr_filesize = 0;
    QString Fchat_image_data, Fchat_ftp_kind, Fchat_ftp_ip;
    int Fchat_ftp_port = 0;
    QString Froom_cache_dir, Froom_cache_db_dir, Froom_cache_clip_dir, Fdb_file, Fcollect_db_file;
    bool Fcreate_db_connect = false, Fcollect_db_connect = false;
    QString Froom_new_title, Froom_favor, Froom_favor_date, Froom_state, Ftarget_id, Fis_target,
        Fmy_room_title, Fchat_gubun, Fout_line_key, Fupper_room_key, Fagile_code, Fis_fixedup,
        Ffixedup_order, Fchild_cnt, Fagile_title, Fthread_key, Fopen_title, Fopen_desc;
    bool Fopen_use_pic = false;
    QString Fopen_pic_url, Fopen_max_count, Fopen_cur_count, Fopen_create_date, Fopen_join_url,
        Fopen_owner;
    bool Fopen_use_pass = false, Fopen_use_alert = false, Fopen_join = false;
    QString Fopen_pass;
    TOnTreeNode* Ftreenode = nullptr;
    TOnTreeNode* Fgroup_treenode = nullptr;
    int Fcheck_count = 0;
    bool Fcheck_new = false;
    int Fai_count = 0;
    bool Fsofarline = false;

    // ---- key, members, counts ----
    [[nodiscard]] const QString& room_key() const { return Froom_key; }
    // Stores the key and names the room's folders and both caches; the folders and the cache
    // files are made on first use, so a login with thousands of rooms makes and opens none
    // (writers of the room's files make the folders they write into). A key that is not
    // is_safe_room_key is refused: nothing is stored or made, one log line, false.
    bool set_room_key(const QString& key);
    // Makes the room's folders unless that is done (any thread); false when one cannot be made.
    bool make_folders();
    void set_attend_ids(const QString& ids);
    void set_attend_names(const QString& names);
    // The SIP ids of the registered members other than the own user, '|' separated.
    [[nodiscard]] QString attend_sip_ids_noself() const;
    void set_new_count(int count);
    // Lowers the room's count (not below 0) and the owner's total by what the room lost.
    void dec_new_count(int count);
    void set_dml_working(bool on);

    // ---- caches ----
    // Makes or opens both cache files with their tables unless that is done; false when one
    // cannot be made. For readers that open the line cache on a connection of their own.
    bool prepare_caches();
    bool connect_database();
    // The own text lines (with files: file records) of the room's cache that no server answer
    // renamed (oldest first).
    [[nodiscard]] std::vector<std::pair<QString, QString>> unconfirmed_own_lines(
        bool files = false);
    bool connect_database_collect();
    void disconnect_database();
    void disconnect_database_collect();
    bool dml_chat_line_recv(const TNY_chat_db_data& data, bool no_connect);
    bool dml_chat_line_recv_update(const QString& old_key, const QString& new_key);
    // The search index writes. On the window thread a rename always, and any other write while
    // earlier ones wait, goes to the search writer (chat_search_writer.h) so that their order
    // holds; true then means queued. post_chat_line_search queues on the window thread always
    // (lines that come, pages of history) and writes at once on any other thread.
    bool dml_chat_line_search(const TNY_chat_db_data& data, bool no_connect);
    bool post_chat_line_search(const TNY_chat_db_data& data);
    bool dml_chat_line_search_update(const QString& old_key, const QString& new_key);
    bool dml_chat_line_collect(const TNY_chat_db_data& data, bool no_connect);
    // Opens one transaction on the line cache and on the collection (begin) or commits both,
    // so a batch of line writes costs one sync per file; the caches stay connected meanwhile.
    // False when a cache could not be connected or the engine refused. Caller's thread.
    bool batch_cache_writes(bool begin);
    void dml_delete_line_key(const QString& line_key, bool all);
    QString get_top_line_num_date(bool read, bool unread);

    // ---- unread lines ----
    void add_real_chat(const TNY_chat_params& params);
    [[nodiscard]] TNY_chat_data* find_linekey(const QString& line_key) const;
    void set_unread_linekey_real_data(const QString& line_key);
    // Collects the unread keys of others from the newest entry down to start (1-based) and
    // removes every walked entry; count is set to the number collected.
    QString get_unread_linekey_list(int start, int& count);
    void clear_chat_data();
    [[nodiscard]] TNY_dadi_safe_thread_list<TNY_chat_data>& real_chat_data() {
        return Freal_chat_data;
    }
    [[nodiscard]] QString start_chat_date() const;
    [[nodiscard]] QString end_chat_date() const;

    // ---- per-room settings and read markers (model/chat_room_setup.cpp) ----
    [[nodiscard]] TNY_chat_setup& chat_setup_info() { return *Fchat_setup_info; }
    [[nodiscard]] QString setup_file_path() const;
    // The writers answer false when the file could not be written.
    bool save_setup_info();
    bool load_setup_info();
    void init_setup_info();
    void assigne_setup_info(TNY_chat_setup& target) const;
    // The read markers file "<room key>.txt". save_pc_dates writes (and syncs) it only when
    // its lines differ from what the file holds, as last read or written; so a logout that
    // releases thousands of rooms read at login writes none of them.
    bool save_pc_dates();
    void read_pc_dates();
    [[nodiscard]] QString get_cache_pc_down_url(const QString& line_key) const;

    // The list's setting: new-line counts come from the server.
    [[nodiscard]] bool uses_server_count() const;

    // ---- the incoming line and the room's list row (model/chat_room_add.cpp) ----
    // Main thread: they touch tree views and windows.

    // Takes the line as the room's last line: counts it, updates or builds the room's row,
    // writes it into the line cache and the search index, queues the collection item and the
    // chat-list job, and fills Aparam (required) for the transcript. Returns the line's display
    // text; empty and nothing done without an owner or params.
    QString add_chat(TNY_info_chat_record Achat_info, TNY_contacts_item* Asend_user,
                     TNY_chat_item_count Agubun, TNY_chat_params* Aparam, bool Anopic);
    // Builds the room's row in Aother_view or the owner's tree view; nothing when it has one.
    void add_view_lineinfo(bool Ainsert, bool Aopenchat, bool Aagilechat, bool Aopenlist,
                           bool Aagile_search, TOnTreeview* Aother_view);
    // Appends a plain row for Aitem to the owner's tree view (a deleted last line shows the
    // deleted-line text).
    void add_treeview_lineinfo(TNY_chat_room_item* Aitem);
    // Appends a copy of the room's row to Aview; nothing without a row.
    void copy_treeview_node(TOnTreeview* Aview);
    // After the row was rewritten: cuts the last text and saves the row's thumbnail.
    void modify_view_after_update_lineinfo();
    void chat_view_hide_bottom();
    void refresh_chat_collect();
    // The row's line object while no node owns it (an out room in a view that hides out
    // rooms); a row in a view is owned by its node's row object.
    std::unique_ptr<TNYChatLineInfo, void (*)(TNYChatLineInfo*)> Funplaced_line{nullptr,
                                                                                &free_row_line};

private:
    bool open_cache(TNY_room_db_file which);
    // Held while a cache is checked and made: its first use may come from any thread.
    std::mutex Fcache_open_lock;
    bool Ffolders_made = false;  // under Fcache_open_lock
    bool make_folders_locked();
    bool connect_cache(TNY_room_db_file which);
    [[nodiscard]] bool is_self_room() const;
    void release_caches();

    TNY_dadi_safe_thread_list<TNY_chat_data> Freal_chat_data;
    std::unique_ptr<TNY_chat_setup> Fchat_setup_info;
    std::unique_ptr<TNY_chat_room_db> db_;
};

// The people popup's kind for the room's members: an open room's or not, read from the server
// when the room has a row in a room tree.
[[nodiscard]] TNY_dadi_ViewKinds room_members_view_kind(const TNY_chat_room_item& room);
