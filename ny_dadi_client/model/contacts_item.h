// The user registry: every person the client knows of is one TNY_contacts_item, registered once
// under its user id in user_registry and updated in place from then on. Trees, rows, rooms and
// pickers point at entries and never own them; only free_all_contacts_items frees entries.
//
// Threads: the registry is filled and read from the main thread, the presence worker and the
// person-server threads. Every access holds the registry's re-entrant lock: the routines below
// take it themselves, and a caller that reads or writes an entry's fields takes it with
// TNY_registry_lock for the time it touches them. An entry pointer stays valid until
// free_all_contacts_items, which runs only after the threads that use entries have stopped.
// The two back-link lists of an entry have locks of their own (never both held at once).
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/rect.h"
#include "core/thread_dictionary.h"
#include "model/search_text.h"
#include "net/fs_client.h"  // TNY_error_position

class TNY_contacts_node;
class TNY_tree_row;
struct TNY_contacts_user_data;
class TNY_contacts_item;

// A locked list of objects this entry points at but does not own.
template <typename T>
class TNY_link_list {
public:
    // Appends the object unless it is null or already listed; true when it was appended.
    bool add(T* item) {
        std::lock_guard lock(lock_);
        if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return false;
        items_.push_back(item);
        return true;
    }
    // Removes every occurrence; true when something was removed.
    bool remove(T* item) {
        std::lock_guard lock(lock_);
        const auto old = items_.size();
        std::erase(items_, item);
        return items_.size() != old;
    }
    void clear() {
        std::lock_guard lock(lock_);
        items_.clear();
    }
    [[nodiscard]] int count() const {
        std::lock_guard lock(lock_);
        return int(items_.size());
    }
    // Runs fn(items) with the list locked; fn may change the vector.
    template <typename Fn>
    auto with_locked(Fn&& fn) {
        std::lock_guard lock(lock_);
        return fn(items_);
    }

private:
    mutable std::recursive_mutex lock_;
    std::vector<T*> items_;
};

enum TNY_user_delete_kind { uudk_none = 0, uudk_nodelete = 1, uudk_selected_delete = 2 };

// Lookup kinds of find_contacts_item.
enum TNY_search_condition {
    usc_id = 0,
    usc_phone = 1,
    usc_email = 2,
    usc_empno = 3,
    usc_sip = 4,
    usc_friend = 5,
    usc_name = 6,
    usc_all_online = 7,
    usc_all_offline = 8
};

// Presence image indexes kept in user_state.
inline constexpr int kStateOffline = 9;

using TNY_calculate_event = std::function<void(TNY_contacts_item* Sender, TNY_tree_row* node)>;
using TNY_contacts_error_event =
    std::function<void(TNY_contacts_item* Sender, const QString& text, TNY_error_position pos)>;

// A flat copy of an entry's profile (Assign_record writes it).
struct TNY_contacts_record {
    QString user_id, user_tweet_id, user_pass, user_jumin, user_certnum, user_name, user_gbl_name,
        user_etc_name, user_nation_name;
    int user_state = 0, user_extstate = 0, user_phone_state = 0;
    QString user_is_install;
    int user_etc_state = 0;
    QString user_aliasname, user_paycl_code, user_payra_code, user_class_code, user_paycl_name,
        user_payra_name, user_class_name, user_group_code, user_group_name, user_add_group_code1,
        user_add_group_code2, user_add_group_code3, user_address, user_zipno, user_birthday,
        user_birth_gubun, user_tel_home, user_tel_office, user_tel_company, user_tel_mobile,
        user_tel_fax, user_tel_roming, user_tel_ipphone, user_tel_ipphone_trk, user_tel_ipphone_chl,
        user_tel_ipphone_ip, user_remote_tel_ipphone, user_ipphone_hostname, user_ipphone_dbgroup,
        user_tel_ipphone_kind, user_email, user_homepage, user_bigo, user_picture_pos;
    int user_sms_cnt = 0;
    QString user_field1, user_field2, user_field3, user_field4, user_field5, user_caption1,
        user_caption2, user_caption3, user_caption4, user_caption5, user_empno, user_certify,
        user_block, user_org_code, user_esg_grade, working_time_view_opt, absence_start_date,
        absence_end_date, user_writetime;
};

// The person fields that a user entry, its saved record and a person-server reply item share,
// copied from one to the other (each Assign adds the fields of its own kind).
template <class To, class From>
void assign_person_fields(To& to, const From& from) {
    to.user_id = from.user_id;
    to.user_jumin = from.user_jumin;
    to.user_certnum = from.user_certnum;
    to.user_name = from.user_name;
    to.user_gbl_name = from.user_gbl_name;
    to.user_etc_name = from.user_etc_name;
    to.user_nation_name = from.user_nation_name;
    to.user_state = from.user_state;
    to.user_extstate = from.user_extstate;
    to.user_phone_state = from.user_phone_state;
    to.user_is_install = from.user_is_install;
    to.user_etc_state = from.user_etc_state;
    to.user_aliasname = from.user_aliasname;
    to.user_paycl_code = from.user_paycl_code;
    to.user_payra_code = from.user_payra_code;
    to.user_class_code = from.user_class_code;
    to.user_paycl_name = from.user_paycl_name;
    to.user_payra_name = from.user_payra_name;
    to.user_class_name = from.user_class_name;
    to.user_group_code = from.user_group_code;
    to.user_group_name = from.user_group_name;
    to.user_add_group_code1 = from.user_add_group_code1;
    to.user_add_group_code2 = from.user_add_group_code2;
    to.user_add_group_code3 = from.user_add_group_code3;
    to.user_address = from.user_address;
    to.user_zipno = from.user_zipno;
    to.user_birthday = from.user_birthday;
    to.user_birth_gubun = from.user_birth_gubun;
    to.user_tel_home = from.user_tel_home;
    to.user_tel_office = from.user_tel_office;
    to.user_tel_company = from.user_tel_company;
    to.user_tel_mobile = from.user_tel_mobile;
    to.user_tel_fax = from.user_tel_fax;
    to.user_tel_roming = from.user_tel_roming;
    to.user_tel_ipphone = from.user_tel_ipphone;
    to.user_tel_ipphone_trk = from.user_tel_ipphone_trk;
    to.user_tel_ipphone_chl = from.user_tel_ipphone_chl;
    to.user_tel_ipphone_ip = from.user_tel_ipphone_ip;
    to.user_remote_tel_ipphone = from.user_remote_tel_ipphone;
    to.user_ipphone_hostname = from.user_ipphone_hostname;
    to.user_ipphone_dbgroup = from.user_ipphone_dbgroup;
    to.user_tel_ipphone_kind = from.user_tel_ipphone_kind;
    to.user_email = from.user_email;
    to.user_homepage = from.user_homepage;
    to.user_bigo = from.user_bigo;
    to.user_picture_pos = from.user_picture_pos;
    to.user_sms_cnt = from.user_sms_cnt;
    to.user_field1 = from.user_field1;
    to.user_field2 = from.user_field2;
    to.user_field3 = from.user_field3;
    to.user_field4 = from.user_field4;
    to.user_field5 = from.user_field5;
    to.user_caption1 = from.user_caption1;
    to.user_caption2 = from.user_caption2;
    to.user_caption3 = from.user_caption3;
    to.user_caption4 = from.user_caption4;
    to.user_caption5 = from.user_caption5;
}

// The further fields that a user entry and a person-server reply item share (the saved record
// keeps only a few of them).
template <class To, class From>
void assign_entry_fields(To& to, const From& from) {
    to.user_empno = from.user_empno;
    to.user_gubun = from.user_gubun;
    to.user_emoticon = from.user_emoticon;
    to.user_view_org_groups = from.user_view_org_groups;
    to.user_certify = from.user_certify;
    to.user_block = from.user_block;
    to.user_esg_grade = from.user_esg_grade;
    to.user_writetime = from.user_writetime;
    to.connect_ip = from.connect_ip;
    to.connect_peerip = from.connect_peerip;
    to.user_sip_id = from.user_sip_id;
    to.user_sip_password = from.user_sip_password;
    to.user_xml_pic = from.user_xml_pic;
    to.connect_type_list = from.connect_type_list;
    to.absence_start_date = from.absence_start_date;
    to.absence_end_date = from.absence_end_date;
}

// One user entry. Secrets: user_pass, user_jumin and user_sip_password are never logged and
// never written to any file.
class TNY_contacts_item {
public:
    TNY_contacts_item();
    ~TNY_contacts_item();
    TNY_contacts_item(const TNY_contacts_item&) = delete;
    TNY_contacts_item& operator=(const TNY_contacts_item&) = delete;

    // ---- back-links, hit rectangles, events
    TNY_link_list<TNY_contacts_node> Fcontacts_nodes;  // model nodes showing this user
    TNY_link_list<TNY_tree_row> Ftreenode_items;       // visual rows showing this user
    TRect Ftext_rect, Ftext1_rect, Ftext2_rect, Ftext3_rect, Ftext4_rect, Ftext5_rect, Fuser_rect,
        Fcheck_rect, Ficon_rect, Fmessage_rect, Fcall_mobile_rect, Fcall_office_rect, Fchat_rect,
        Fbirthday_rect, Fcelebrate_rect, Fstate_rect, Fjstate_rect, Fhomepage_rect, Fipphone_rect,
        Ffile_rect, Fweb_con_rect, Fcamera_rect, Fipphone_tel_rect, Foffice_tel_rect,
        Fmobile_tel_rect, Fcomp_tel_rect, Fmail_rect, Fmouse_rect, Fsex_rect, Fclose_rect,
        Fmore_rect, Fmore2_rect, Falias_rect, Fflex_work_rect, Fchat_list_rect, Fmsg_list_rect;
    int Falias_width = 0;
    TNY_user_delete_kind Fnodelete = uudk_none;
    TNY_calculate_event FOncalculate;
    TNY_contacts_error_event FOnerror;

    // ---- identity and names
    int user_search_type = 0;  // 1 own user or buddy, 2 known from a search or the chart
    // The texts the tree search looks in are TNY_search_text (see model/search_text.h).
    TNY_search_text user_id;
    QString user_tweet_id, user_pass, user_jumin, user_certnum;
    TNY_search_text user_name;
    QString user_gbl_name, user_etc_name, user_nation_name;

    // ---- presence
    int user_state = kStateOffline;  // state image index
    int user_state_prev = -1;
    int user_extstate = 0;  // bit 0: takes video calls
    int user_phone_state = 0;
    QString user_is_install;
    int user_etc_state = 0;
    QString user_aliasname;

    // ---- organisation
    QString user_paycl_code, user_payra_code, user_class_code;
    TNY_search_text user_paycl_name;
    QString user_payra_name, user_class_name;
    QString user_group_code;
    TNY_search_text user_group_name;
    QString user_add_group_code1, user_add_group_code2, user_add_group_code3;

    // ---- contact data
    QString user_address, user_zipno;
    QString user_birthday, user_real_birthday, user_birth_gubun;
    TNY_search_text user_tel_home, user_tel_office, user_tel_company, user_tel_mobile;
    QString user_tel_fax, user_tel_roming;
    TNY_search_text user_tel_ipphone;
    QString user_tel_ipphone_trk, user_tel_ipphone_chl, user_tel_ipphone_ip,
        user_remote_tel_ipphone, user_ipphone_hostname, user_ipphone_dbgroup, user_tel_ipphone_kind;
    QString user_email, user_homepage, user_bigo, user_picture_pos;
    int user_sms_cnt = 0;
    QString user_field1, user_field2, user_field3, user_field4, user_field5;
    QString user_caption1, user_caption2, user_caption3, user_caption4, user_caption5;
    QString user_member_class, user_empno, user_certify, user_block, user_org_code, user_esg_grade,
        user_gubun, user_emoticon, user_view_org_groups, user_writetime;
    int user_birth_left = 0;
    bool user_consult = false;
    QString connect_ip, connect_peerip;
    QString user_sip_id, user_sip_password;
    QString user_xml_pic;
    QString absence_start_date, absence_end_date;
    QStringList connect_type_list;  // live client codes, one decimal code per line

    // ---- permission flags (set_user_enabled_flags)
    bool user_msg_enabled = false, user_chat_enabled = false, user_snd_file_enabled = false,
         user_video_enabled = false, user_home_enabled = false, user_mail_enabled = false,
         user_phone_enabled = false, user_job_enabled = false;
    bool btn_msg_enabled = false, btn_chat_enabled = false, btn_snd_file_enabled = false;

    // ---- call and work data
    QString user_callid, user_called_num, user_join_num, user_call_party;
    bool user_paint_line = false;
    QString mcid_phone, mcid_type, cid_info, redirect_info;
    bool refind = false, selected = false;
    QString user_work_name;
    TNY_search_text user_comp_name;
    QString user_dispatch_group, user_virtual_group, user_office_work_name, user_work_place,
        user_work_type, user_role_group, user_work_status, user_duty_list, user_duty_list_lang,
        user_memo, user_goals, user_leadership, user_community;
    QString user_f_status;  // buddy request: "A" accepted, "W" waiting
    QString user_working_flag, working_time_view_opt;

    // ---- operations
    void initial_rect();
    // Empties both back-link lists (the nodes and rows themselves are left alone).
    void clear();
    [[nodiscard]] bool online_user() const { return user_state != kStateOffline; }
    // user_extstate is one of the busy values 2, 3, 6, 9, 10, 11, 14, 15.
    [[nodiscard]] bool get_busy_chat() const;
    // Copies the profile of another entry (not back-links, rectangles, events, search type,
    // previous state, flags, call, work and buddy-status fields). Nothing for null.
    void Assign(const TNY_contacts_item* item);
    // Writes every record field from this entry, except user_tweet_id and user_org_code.
    void Assign_record(TNY_contacts_record& data) const;
    // Fills the entry from a contact of the personal address book (id from its key, the
    // department from its parent key) and marks it an outside person (user_gubun "4").
    // Nothing for null.
    void assign_contacts(const TNY_contacts_user_data* item);
    // Clears the eight action flags and the three button flags (video, mail and job stay).
    void enable_buttons(int gubun);

    // ---- live clients (see the table in contacts_item.cpp)
    [[nodiscard]] int get_connect_type() const;
    bool add_connect_type(const QString& type);
    void delete_connect_type(const QString& type);
    void connect_type_clear() { connect_type_list.clear(); }
    [[nodiscard]] bool connect_type_in_app() const;
    [[nodiscard]] bool connect_type_only_app() const;
    [[nodiscard]] bool connect_type_web_or_mobile() const;
    [[nodiscard]] bool connect_type_web_con() const;
    [[nodiscard]] bool connect_type_only_con() const;
    [[nodiscard]] bool connect_type_only_mobile() const;
    [[nodiscard]] bool connect_type_mobile() const;
    [[nodiscard]] bool connect_type_any() const { return connect_type_list.size() > 1; }

    // ---- visual-row back-links (contacts_item_links.cpp); each locks Ftreenode_items
    // Every row showing this entry gets image index user_state. False after an error.
    bool update_treenode_items_imageindex();
    [[nodiscard]] int get_treenode_items_count() const { return Ftreenode_items.count(); }
    // Drops (and, unless no_delete, deletes) every row whose parent row belongs to tree_view;
    // with calc, FOncalculate gets each parent. A row without a readable parent is dropped.
    void delete_treenode_item(const void* tree_view, bool calc, bool no_delete);
    // Drops each row identical to node; deletes it unless no_delete; stops after the first with
    // stop_first.
    void delete_treenode(const void* tree_view, TNY_tree_row* node, bool no_delete,
                         bool stop_first);
    // Drops every row of tree_view from the list (rows stay in their view).
    void clear_treenode(const void* tree_view);
    bool refresh_treenode_items(const QString& pos);
    // True when one of the rows has the absolute index of node.
    bool find_treenode_items(const TNY_tree_row* node);
    bool calculate_all_treenode_items(const void* tree_view);

    // ---- hint texts (user_names.cpp)
    [[nodiscard]] QString get_field_name(int gubun, bool space) const;
    [[nodiscard]] QString get_birth_hint() const;
    [[nodiscard]] QString get_caption5_hint() const { return {}; }
    [[nodiscard]] QString get_terminal_string() const;

private:
    void report_error(const QString& text, TNY_error_position pos);
};

// A visual tree row as the data model sees it; the tree views implement it.
class TNY_tree_row {
public:
    virtual ~TNY_tree_row() = default;
    // Identity of the tree view the row belongs to, and its name for logs.
    [[nodiscard]] virtual const void* tree_view() const = 0;
    [[nodiscard]] virtual QString tree_view_name() const = 0;
    [[nodiscard]] virtual TNY_tree_row* parent() const = 0;
    // The user entry in the row's data (directly or through its organisation row), or null.
    [[nodiscard]] virtual TNY_contacts_item* user_item() const = 0;
    [[nodiscard]] virtual QString caption() const = 0;
    [[nodiscard]] virtual int absolute_index() const = 0;
    virtual void set_image_index(int index) = 0;
    virtual void redraw() = 0;
    // Removes the row from its tree view and frees it.
    virtual void delete_row() = 0;
};

// ---- the registry -----------------------------------------------------------------------------

using TNY_user_registry = TNYThreadDictionary<QString, TNY_contacts_item*>;

// The one registry (made on first use, never replaced).
[[nodiscard]] TNY_user_registry& user_registry();

// Holds the registry lock for a scope (re-entrant): take it around reads and writes of entry
// fields that other threads may touch.
class TNY_registry_lock {
public:
    TNY_registry_lock() : map_(user_registry().LockPointer()) {}
    ~TNY_registry_lock() { user_registry().UnlockPointer(); }
    TNY_registry_lock(const TNY_registry_lock&) = delete;
    TNY_registry_lock& operator=(const TNY_registry_lock&) = delete;
    [[nodiscard]] QHash<QString, TNY_contacts_item*>& map() const { return *map_; }

private:
    QHash<QString, TNY_contacts_item*>* map_;
};

// The entry of the kind's key, or null. found tells whether the lookup of the kind itself
// succeeded (usc_empno: found and online); a blank key returns null and leaves it untouched.
TNY_contacts_item* find_contacts_item(bool& found, const QString& key, TNY_search_condition kind);
// Registry lookup by exact id; null for a blank or unknown key.
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_id(const QString& key);
// Indexed lookups (first registered entry wins when several match; ids compare case-folded
// where noted in the .cpp).
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_email(const QString& key);
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_empno(const QString& key);
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_sip(const QString& key);
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_name(const QString& key);
// How many entries show that display name.
[[nodiscard]] int count_contacts_items_of_name(const QString& key);
[[nodiscard]] TNY_contacts_item* find_contacts_item_of_phone(const QString& key);
// Registers the entry unless its id is present (then the present one stays and the result is
// true); sets its events, search type and permission flags. False for null or a new id.
// The registry owns a newly registered entry.
bool register_contacts_item(TNY_contacts_item* item, bool search,
                            TNY_calculate_event on_calculate = {},
                            TNY_contacts_error_event on_error = {});
// Tells the lookup indexes that the entry's phone, mail, employee number, SIP id or name
// fields changed. Callers that change those fields of a registered entry call it (under the
// registry lock or not).
void reindex_contacts_item(TNY_contacts_item* item);
// Frees every entry and empties the registry, under its lock. Only after every thread that
// uses entries has stopped.
void free_all_contacts_items();
// Moves each time free_all_contacts_items ran: a later entry may lie where a freed one did.
[[nodiscard]] std::uint64_t contacts_entries_generation();
void refresh_all_user_enabled_flags();
void clear_all_users_treenode(const void* tree_view);

// Log names of a wire presence code and of a client code.
[[nodiscard]] QString user_state_to_text(int code);
[[nodiscard]] QString connect_type_to_text(int code);
// Wire presence code to state image index (table of the registry) and back (-1 for an image
// index no wire code gives).
[[nodiscard]] int wire_state_to_image_index(int code);
[[nodiscard]] int image_index_to_wire_state(int index);
