// The call table of the telephone add-on: one TNY_phone_user_data per current call of the
// user's IP phone, kept by TNY_phone_users in a hash list keyed by call id, with lookups by
// every identifier a phone event or a window may carry, counts by state, removal, and the
// insert-or-update step that turns one phone event into table state. Beside the table lives
// the current-call record (self_phone_user), which mirrors the own line's latest event and is
// never in the table.
//
// Threads: every table operation takes the table's re-entrant lock for its whole run (released
// on every path, failures included). An entry a lookup returns stays valid until it is removed;
// its fields are written by the callers without the lock. The callers run on the main thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "config/alert_groups.h"  // TNY_menu_entry
#include "core/hash_list.h"

class TNY_thread;
class TNY_contacts_item;
struct TNY_info_ipphone_record;

// A window that shows a call; the phone windows implement it. close may throw a
// std::exception, which the table's close_forms swallows for an entry's own window.
class TNY_call_form {
public:
    virtual ~TNY_call_form() = default;
    // A popup notification closes through close_popup, any other form through close.
    [[nodiscard]] virtual bool is_popup_form() const { return false; }
    virtual void close() = 0;
    virtual void close_popup() { close(); }
    // A popup's answer button; other forms ignore it.
    virtual void enabled_answer(bool on) { (void)on; }
};

// One call. Rows without a meaning here are carried for the phone windows.
class TNY_phone_user_data {
public:
    TNY_phone_user_data() = default;
    // close_form, then stops and joins clear_thread when one is set.
    ~TNY_phone_user_data();
    TNY_phone_user_data(const TNY_phone_user_data&) = delete;
    TNY_phone_user_data& operator=(const TNY_phone_user_data&) = delete;

    TNY_call_form* Form = nullptr;       // the call's own window; not owned
    TNY_call_form* user_form = nullptr;  // the window showing the other party; not owned
    bool form_close = false;
    QString gubun;  // "RECV", "SNED" as the main window passes it
    int invoke_id = 0;
    QString crossRef_id;
    QString user_id;
    QString user_name;
    QString phone_num;  // the other party's number, dial characters only
    QString key_num;
    QString co_gubun = QStringLiteral("IN");
    QString inner_phone_num;
    QString join_phone_num;
    QString join_hold_num;
    QString join_user_id;
    QString join_user_name;
    QString join_hold_id;
    QString call_id;  // the table's key
    QString other_call_id;
    QString call_party;  // "CALLED", "CALLING", "IDLE" or another word as received
    QString call_state = QStringLiteral("CS_DISCONNECTED");
    QString call_state_prev = QStringLiteral("CS_DISCONNECTED");
    QString self_phone_num;
    QString call_command;
    QString caller_num;
    QString called_num;
    QString fwd_num;
    int state = 0;
    int phone_state = 0;
    bool change_state = false;
    bool fwd_use = false;
    bool dnd_use = false;
    QString answer_userid;
    QString errorcode;
    QString sms_message;
    bool conf_calling = false;  // a conference leg being called: the conference counts skip it
    bool conf_make = false;
    QString consult = QStringLiteral("OFF");
    bool crm_user = false;
    bool voice_record = false;
    bool voice_restart = false;
    bool voice_ars = false;
    bool voice_error = false;
    bool run_program = false;
    std::unique_ptr<TNY_thread> clear_thread;  // optional worker of the call, owned
    TNY_contacts_item* user_item = nullptr;    // the other party's registry entry; not owned

    // Clears caller_num, called_num and run_program, closes Form and user_form and forgets
    // both. A failure of a close passes to the caller.
    void close_form();
    // call_state is "CS_ALERTING", "CS_DIALING" or "CS_CONNECTED".
    [[nodiscard]] bool is_call_use() const;
    [[nodiscard]] bool is_call_alert() const;
    [[nodiscard]] bool is_call_connect() const;
    [[nodiscard]] bool is_call_transfer() const;  // the same test as is_call_connect
    // Passes the flag to a popup user_form; nothing otherwise.
    void enabled_answer(bool Abool);
};

class TNY_phone_users {
public:
    TNY_phone_users(int bucket_count, int hash_kind);
    ~TNY_phone_users();
    TNY_phone_users(const TNY_phone_users&) = delete;
    TNY_phone_users& operator=(const TNY_phone_users&) = delete;

    void Lock() { lock_.lock(); }
    void UnLock() { lock_.unlock(); }
    // Frees every entry, last bucket first; Count becomes 0.
    void Clear();
    [[nodiscard]] int Count() const;

    // Inserts the entry in call-id order into its bucket: true and the table owns it (Adata
    // becomes null). A present call id: false with Abool true, the table and Adata unchanged.
    // A null entry: false, Abool false.
    bool add_phone(std::unique_ptr<TNY_phone_user_data>& Adata, bool& Abool);
    // Hashed lookups (bucket of the key, binary search in it).
    [[nodiscard]] TNY_phone_user_data* find_phone_of_callid(const QString& AKey);
    bool delete_phone_of_callid(const QString& Akey);
    // Sets phone_num of the call's entry under the lock; false when there is none.
    bool update_call_id(const QString& Acallid, const QString& Aphone_num);
    // By call id, else (Anum not blank) by number.
    [[nodiscard]] TNY_phone_user_data* find_phone_of_call(const QString& Acall_id,
                                                          const QString& Anum);
    [[nodiscard]] TNY_call_form* find_phone_of_callid_form(const QString& AKey);

    // Applies one phone event (see call_table.cpp): updates the entry of its call id or makes
    // one. Null for a missing current-call record, an event without call id, or a
    // "CS_DISCONNECTED" event of an unknown call.
    TNY_phone_user_data* insert_update_call_info(const QString& Agubun,
                                                 TNY_phone_user_data* Aself_phone_user,
                                                 const TNY_info_ipphone_record& Aphone_info);

    // Scans, first bucket first: the first entry that matches, exactly and case-sensitively.
    [[nodiscard]] TNY_phone_user_data* find_phone_of_callid_all(const QString& Akey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_tel(const QString& AKey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_key_num(const QString& Akey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_inner_tel(const QString& Akey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_crossRef_id(const QString& AKey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_invoke_id(int AKey);
    [[nodiscard]] TNY_phone_user_data* find_phone_of_form(const TNY_call_form* Aform);
    [[nodiscard]] TNY_call_form* find_phone_of_tel_form(const QString& AKey);
    // The key ends with the entry's call id (an empty call id matches every key).
    [[nodiscard]] TNY_phone_user_data* find_phone_of_conf_tel(const QString& Akey);

    // Removals by scan: the first match is freed; true when one was.
    bool delete_phone_of_call_id_all(const QString& AKey);
    bool delete_phone_of_tel(const QString& Akey);
    bool delete_phone_of_conf_tel(const QString& AKey);

    [[nodiscard]] int call_phone_count();
    [[nodiscard]] int find_phone_of_tel_call_count(const QString& Akey);
    [[nodiscard]] int called_phone_count();
    [[nodiscard]] bool exists_called();
    [[nodiscard]] int conf_call_phone_count();
    [[nodiscard]] int conf_connected_phone_count();
    // The last alerting entry in scan order that is not a conference leg being called.
    [[nodiscard]] TNY_phone_user_data* conf_call_phone_number();
    // The first entry in scan order of the kind 1 to 7 (see call_table.cpp); null otherwise.
    [[nodiscard]] TNY_phone_user_data* get_phone_user(int Agubun);

    // Every entry showing that form as user_form forgets it (the form is not closed).
    void set_user_form_nil(const TNY_call_form* Aform);
    // close_form of every entry; a std::exception of an entry's own window is swallowed and
    // the reference cleared all the same.
    void close_forms();
    // Fills Amenu with one sub-entry per listed call for the menu kind 1 to 5 (see
    // call_table.cpp); owner_draw (may be empty) is the owner form's owner-drawing step for each
    // new sub-entry.
    void make_phone_menu(const std::function<void(TNY_menu_entry*)>& owner_draw,
                         TNY_menu_entry& Amenu, const TNY_menu_entry::Click& AOnClick, int Agubun);

private:
    using Bucket = std::vector<TNY_phone_user_data*>;
    // Binary search of a bucket kept in ordinal call-id order; position is the match or the
    // insertion point.
    static bool search_call_id(const Bucket& bucket, const QString& call_id, int& position);
    TNY_phone_user_data* first_match(const std::function<bool(const TNY_phone_user_data&)>& f);
    int count_matches(const std::function<bool(const TNY_phone_user_data&)>& f);
    bool delete_first_match(const std::function<bool(const TNY_phone_user_data&)>& f);

    TNY_HashList<TNY_phone_user_data> HashList;
    mutable std::recursive_mutex lock_;
    int Count_ = 0;
};

// The table of the run (requested bucket count 16, hash kind 1) and the current-call record,
// made by create_phone_users at start-up and freed by free_phone_users at the end; null before
// and after. Main thread.
void create_phone_users();
void free_phone_users();
[[nodiscard]] TNY_phone_users* FC_phone_users();
[[nodiscard]] TNY_phone_user_data* self_phone_user();

// Removes an ended call from FC_phone_users: by call id, else the first entry of that call id
// found by scan, else by phone number when one is given; true when an entry was removed. With
// call id "CLEAR_ALL" or a call count of 0 every call window is closed and the table emptied.
// When calls remain, the current-call record takes the call fields of the first. The ringing
// sound is stopped. Main thread.
bool delete_phone_call_id(const QString& call_id, const QString& phone_num, const QString& position,
                          int call_count, const QString& nostate);
