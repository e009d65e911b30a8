// Presence-server records: TNY_PS_recieved_item is one person or group as a PS reply describes
// it, TNY_PS_recieved_items the locked list of them with the parsers that turn one reply into
// records (the node XML of the user, condition and organisation commands, and the JSON person
// and group replies). Readers copy records into user entries (Assign_person) or group rows
// (Assign_group) and then drop the list.
//
// Threads: each list has its own re-entrant lock; records are not locked. The parsers never
// raise: unreadable input gives no records. Logged replies have sip_pass and user_jumin masked.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "model/contacts_item.h"  // TRect

class TNY_contacts_group_item;

// The number of records of the last person search (elements of the reply array); the PS
// client resets it before a search. Any thread.
extern std::atomic<int> ps_search_count;

class TNY_PS_recieved_item {
public:
    TNY_PS_recieved_item() = default;
    ~TNY_PS_recieved_item();
    TNY_PS_recieved_item(const TNY_PS_recieved_item&) = delete;
    TNY_PS_recieved_item& operator=(const TNY_PS_recieved_item&) = delete;

    QString gubun;  // "G" group, "P" person, "T" the requested group itself
    int group_seq = 0;
    QString group_name;
    int group_parent_id = 0;
    QString user_id, user_empno, user_jumin, user_certnum, user_name, user_gbl_name, user_etc_name,
        user_nation_name;
    int user_state = 0, user_extstate = 0, user_phone_state = 0;
    QString user_is_install;
    int user_etc_state = 0;
    QString user_aliasname;
    QString user_paycl_code, user_payra_code, user_class_code, user_paycl_name, user_payra_name,
        user_class_name;
    QString user_group_code, user_group_name, user_add_group_code1, user_add_group_code2,
        user_add_group_code3;
    QString user_address, user_zipno, user_birthday, user_birth_gubun;
    QString user_tel_home, user_tel_office, user_tel_company, user_tel_mobile, user_tel_fax,
        user_tel_roming, user_tel_ipphone, user_tel_ipphone_trk, user_tel_ipphone_chl,
        user_tel_ipphone_ip, user_remote_tel_ipphone, user_ipphone_hostname, user_ipphone_dbgroup,
        user_tel_ipphone_kind;
    QString user_email, user_homepage, user_bigo, user_picture_pos, user_gubun, user_emoticon,
        user_view_org_groups;
    int user_sms_cnt = 0;
    QString user_field1, user_field2, user_field3, user_field4, user_field5;
    QString user_caption1, user_caption2, user_caption3, user_caption4, user_caption5;
    QString user_member_class, user_certify, user_block, user_esg_grade, user_writetime, connect_ip,
        connect_peerip, user_sip_id, user_sip_password, user_xml_pic;  // secret: pw
    QStringList connect_type_list;
    QString org_code, group_code, group_code_name;
    QString group_field1, group_field2, group_field3, group_field4, group_field5;
    QString absence_start_date, absence_end_date, working_time_view_opt, file_acs;
    TRect file_acs_rect;
    QString lower_all_user, lower_user, lower_group, pull_group_name;
    QString user_work_name, user_comp_name, user_dispatch_group, user_work_place,
        user_virtual_group, user_office_work_name, user_work_type, user_role_group,
        user_work_status, user_duty_list, user_duty_list_lang, user_memo, user_goals,
        user_leadership, user_community, user_working_flag;

    // Copies every field of item except the group fields, file_acs_rect and the work fields.
    // Nothing for null.
    void Assign(const TNY_PS_recieved_item* item);
    // Copies the person and work fields into the entry (org_code to user_org_code); not the
    // group fields, file_acs or user_memo. The caller holds the registry lock for a
    // registered entry.
    void Assign_person(TNY_contacts_item* item) const;
    // Fills an organisation-group row from this record.
    void Assign_group(TNY_contacts_group_item* row) const;
    // Appends the code unless present.
    void add_connect_type(const QString& type);
    // 1, 2 or 3 when any code is that (in this order of preference); else the number of the
    // first code (0 for none or a code that is not a number).
    [[nodiscard]] int get_connect_type() const;
};

class TNY_PS_recieved_items {
public:
    TNY_PS_recieved_items() = default;
    TNY_PS_recieved_items(const TNY_PS_recieved_items&) = delete;
    TNY_PS_recieved_items& operator=(const TNY_PS_recieved_items&) = delete;

    void clear();
    [[nodiscard]] int Count() const;
    // The record at index (owned by the list); the caller keeps 0 <= index < Count().
    [[nodiscard]] TNY_PS_recieved_item* at(int index) const;
    // A copy of the record pointers taken under the lock; they stay valid until the list is
    // cleared or records are deleted.
    [[nodiscard]] std::vector<TNY_PS_recieved_item*> Items() const;
    // Refuses (false, the record stays the caller's) a record whose user_id is present; else
    // takes it.
    bool add_user(std::unique_ptr<TNY_PS_recieved_item>& item);
    // The same by the e-mail address (compared ignoring case).
    bool add_user_of_email(std::unique_ptr<TNY_PS_recieved_item>& item);
    [[nodiscard]] bool find_user_email(const QString& email) const;
    // True when a record has this user_id; then, unless state is -1, its user_state := state.
    bool find_user_id(const QString& user_id, int state);
    // Removes and frees the first record with this user_id; true when one was removed.
    bool delete_user_id(const QString& user_id, int state);

    // Node XML: node_start begins a record, node_end appends it; element names ignore case,
    // values are the attribute "value". With state_raw the user_state is taken as a number,
    // else through the state map.
    void splite_data(const QString& data, bool state_raw = false);
    // JSON person search: an array of persons, one record per user id; ps_search_count
    // becomes the number of array elements (0 when the reply is no array).
    void split_search_data(const QString& data);
    // JSON persons: array (array true) or an object with the arrays "user_name",
    // "user_group_name", "user_field1", "user_work_name"; one record per user id.
    void split_json_data(const QString& data, bool array);
    // JSON persons in an array or in the object member "result"; with class_group_name as the
    // group name fallback. field keeps one record per user id, detail keeps every one.
    void split_json_data_field(const QString& data, bool array);
    void split_json_data_detail(const QString& data, bool array);
    // JSON groups in the object member "result". Stops at a class_id that is not a number
    // (the records before it stay).
    void split_json_group_data(const QString& data);

    // The state map between state texts and state image indexes.
    [[nodiscard]] static int str_to_state_imageindex(const QString& state);
    [[nodiscard]] static QString state_imageindex_to_str(int index);

private:
    void append(std::unique_ptr<TNY_PS_recieved_item> item);
    [[nodiscard]] bool has_user(const QString& id) const;
    // Returns the number of array elements read.
    int split_persons(const QString& data, bool array, bool detail, bool unique,
                      const QStringList& members, bool log);

    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<TNY_PS_recieved_item>> FItems;
};
