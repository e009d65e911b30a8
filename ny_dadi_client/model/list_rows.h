// The data objects behind the rows of the owner-drawn lists and trees: call-history rows, the
// items of a collaboration board, chat-data, open-chat, chat-list, saved-memo and message-list
// rows, and the organisation-group rows with their locked list. Rows hold their texts, a
// reference to the transcript line they show (owned by the list or view, never by the row) and
// the hit rectangles the row painters record.
//
// Threads: rows are not locked; each is filled and read on the thread of the list or window
// that owns it. TNY_contacts_group_items takes its lock in every operation.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

#include "model/contacts_item.h"  // TRect

class TNYChatLineInfo;
class TNY_dadi_fetch_fields;

// The texts of a transcript line that the row Assign routines read; the view fills it from its
// line object.
struct TNY_line_fields {
    QString Subject, caption, recv_date, Linekey, read_user_ids, refer_read_user_ids, sender_id,
        html;
    int unread_count = 0;
};

struct TNY_phone_list_data {
    int index = -1;
    QString searchPk, ringStartDatetime, dadiStartDatetime, dadiDurationTime, myPhoneNumber,
        otherUserType, otherUserId, otherPhoneNumber, otherUserName, otherDeptName, callType,
        redirectType, originalMemo, memo, redirectPhoneNumber, redirectUserName, redirectDeptName;
};
// A call of the call-history reply: every member of the row by its name ("index" a number).
[[nodiscard]] TNY_phone_list_data phone_call_of_row(const TNY_dadi_fetch_fields& row);

// ---- collaboration board items (Clear returns an item to its made state) ----------------------

struct TNY_agile_file_item {
    QString real_filename, local_filename, file_ext;
    int file_size = 0;
    QString reg_userid, reg_username;
    int file_order = 0;
    QString file_path, reg_date, file_url, doc_type;
    void Clear() { *this = TNY_agile_file_item{}; }
};

struct TNY_agile_link_item {
    QString link_cd, link_name, link_url, prod_userid, prod_username, reg_userid, reg_username,
        link_path, reg_date, link_type;
    void Clear() { *this = TNY_agile_link_item{}; }
};

struct TNY_agile_card_item {
    QString lane_name, task_name, card_status, begin_date, end_date, reg_date, reg_user, reg_name;
    int worker_cnt = 0;
    int chklist_cnt = 0;
    QString card_url;
    QStringList tgt_list;
    void Clear() { *this = TNY_agile_card_item{}; }
};

// ---- chat and message rows ---------------------------------------------------------------------

struct TNY_chat_data_item {
    QString Froom_key, Fline_key, Fsender_id, Fsender_name, Fsend_date, Fcontents;
    TNYChatLineInfo* Flineinfo = nullptr;
    TRect Fpic_rect;
};

struct TNY_open_chatlist_item {
    QString Froom_key, Ftitle, Fdescription, Fuser_cnt, Fmax_user_cnt, Fcreate_user_id,
        Fcreate_date;
    bool Fuse_pin = false;
    QString Fpinorder;
    QByteArray Fpic;  // the room picture
    TNYChatLineInfo* Flineinfo = nullptr;
    TRect Fpic_rect, Ftitle_rect, Fdescription_rect, Fuser_rect, Fcreate_user_rect, Fbutton_rect;

    void Assign(const QString& room_key, const QString& title, const QString& desc,
                const QString& user_cnt, const QString& max_user_cnt, const QString& create_user_id,
                const QString& create_date, TNYChatLineInfo* lineinfo);
};

struct TNY_chatlist_item {
    QString Ftitle;
    bool Fuse_pin = false;
    QString Fpinorder, Fuserids, Flastchat, Frecvtime, Funread, Fagile_key, Flast_linekey;
    bool Fchannel = false;
    bool Fgroup = false;
    QByteArray Fpic;
    TNYChatLineInfo* Flineinfo = nullptr;
    TRect Fpic_rect, Ftype_rect, Ftitle_rect, Fusercnt_rect, Flastchat_rect, Falert_rect,
        Funread_rect, Frecvtime_rect, Fsendmsg_rect, Ffavor_rect;

    // Title, last text, time, unread count and key from the line; pin fields and the last line
    // key are left as they are.
    void Assign(TNYChatLineInfo* lineinfo, const TNY_line_fields& line, const QString& attend_ids,
                bool group, bool channel);
};

struct TNY_temp_msg_item {
    QString Fdatetime, Ftitle, Fcontents, Ffilename, Fuserlist;
};

struct TNY_msglist_item {
    QString Fmsg_key, Frecv_ids, Frefer_ids, Fsend_id, Fdatetime, Fcontents, Fmsg_type;
    bool Funread = true;
    TNYChatLineInfo* Flineinfo = nullptr;
    TRect Fpic_rect, Fstate_rect, Fsender_rect, Fcontents_rect, Fnoti_rect, Fvote_rect, Ffile_rect,
        Frecvtime_rect;
    QByteArray Fpic;

    void Assign(TNYChatLineInfo* lineinfo, const TNY_line_fields& line, const QString& msg_type,
                const QByteArray& pic);
};

// ---- organisation-group rows -------------------------------------------------------------------

class TNY_contacts_group_item {
public:
    bool Fhttp = false;
    int Fseq = 0;
    bool Fread_ps = false;
    QString Ftreeview_name, Forg_code, Forg_group_code;
    bool Flast_group = false;
    QString FText, FText_no_sep;
    int FParent_node_id = 0;
    TRect Ftext_rect, Ficon_rect, Fcheck_rect;
    QString Fuser_id, Fgroup_code, Fgroup_name, Fpaycl_name, Fpayra_name, Fclass_name, Fnation_name;
    TNY_contacts_item* Fuser_item = nullptr;  // not owned
    TRect Fipphone_tel_rect, Foffice_tel_rect, Fmobile_tel_rect, Fcomp_tel_rect, Fmail_rect,
        Fmore_rect, Flink_rect, Flink2_rect, Fweb_con_rect;
    QString Fpull_group_name, Flower_all_user, Flower_user, Flower_group, Fcontacts_type;

    void initial_rect();
};

enum TNY_search_group_kind { usgk_group_code = 0, usgk_group_seq = 1 };

// The locked list of organisation-group rows; it owns its rows. Rows of several trees share one
// list and are told apart by Ftreeview_name.
class TNY_contacts_group_items {
public:
    TNY_contacts_group_items() = default;
    ~TNY_contacts_group_items() { clear({}); }
    TNY_contacts_group_items(const TNY_contacts_group_items&) = delete;
    TNY_contacts_group_items& operator=(const TNY_contacts_group_items&) = delete;

    // Takes the row; a null row or one already listed is ignored.
    void add(TNY_contacts_group_item* data);
    // Frees every row (empty key) or the rows of that tree only.
    void clear(const QString& key);
    [[nodiscard]] int Count() const;
    // Whether a row of the tree matches the record's organisation, group and parent (and, for
    // usgk_group_seq, its sequence number).
    bool find_group_item(TNY_search_group_kind kind, const QString& org_code,
                         const QString& group_code, int group_parent_id, int group_seq,
                         const QString& treeview_name) const;
    template <class Record>
    bool find_group_item(TNY_search_group_kind kind, const Record& r,
                         const QString& treeview_name) const {
        return find_group_item(kind, r.org_code, r.group_code, int(r.group_parent_id),
                               int(r.group_seq), treeview_name);
    }
    // Runs fn(rows) with the list locked; the rows stay the list's.
    template <typename Fn>
    auto with_locked(Fn&& fn) const {
        std::lock_guard lock(lock_);
        return fn(static_cast<const std::vector<TNY_contacts_group_item*>&>(FItems));
    }

private:
    mutable std::recursive_mutex lock_;
    std::vector<TNY_contacts_group_item*> FItems;
};

// The two lists of the run.
[[nodiscard]] TNY_contacts_group_items& contacts_group_items1();
[[nodiscard]] TNY_contacts_group_items& contacts_group_items2();
