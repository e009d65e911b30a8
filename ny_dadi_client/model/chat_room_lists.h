// The chat room lists (TNY_chat_room_list): each owns its rooms, makes them from the rows of room
// queries and the chat parser, finds a room by key, pages and searches rooms into a view,
// removes rooms with their caches and keeps the total of new lines. Seven lists live for the
// whole process, beside the three pinned-room key lists.
//
// A list shows its rooms as rows of tree views (TOnTreeview node model). Database jobs queued
// for a removed room carry a copy of what their handler reads, never the room.
//
// Threads: every walk holds the list's lock. Lookups hand back a room without the lock; the
// caller uses it on the main thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

#include "core/safe_thread_list.h"
#include "model/chat_room_item.h"
#include "model/work_records.h"

class TNY_dadi_fetch_fields;

// The rows a room builds in a tree view (add_view_lineinfo, copy_treeview_node) own their
// line object; free_chat_list_node frees both (other node data is left alone) and
// install_chat_list_deleter makes it the view's OnDeletion. A view without a deletion handler
// gets it when the first room row is built in it. Views that show rooms' rows are emptied
// through their list (the searches, clear_all_chat_rooms), which first makes the rooms forget
// their rows.
void free_chat_list_node(TOnTreeNode* node);
void install_chat_list_deleter(TOnTreeview* view);

class TNY_chat_room_list : public TNY_dadi_safe_thread_list<TNY_chat_room_item> {
public:
    TNY_chat_room_list();
    ~TNY_chat_room_list();

    bool FUseServeCount = false;
    TOnTreeview* Ftreeview = nullptr;
    TOnTreeview* Fopen_treeview = nullptr;
    TOnTreeview* Fagile_treeview = nullptr;
    bool Ffour_image = true;
    QString Flast_line_numdate;
    QString Forder_kind;
    std::atomic<bool> FSync_working{false};  // cleared by the chat-edits worker
    bool FChangedList = false;
    int Fchat_cnt = 0;
    std::function<void(TNY_chat_room_list*)> FOnChangeNewCount;

    [[nodiscard]] int new_chat_count() const { return Fnew_chat_count; }
    void set_new_chat_count(int value);
    // Sets the total without the change event.
    void set_new_chat_count_quiet(int value) { Fnew_chat_count = value; }

    void clear_all_chat_rooms();
    [[nodiscard]] TNY_chat_room_item* get_chat_item_in_chattingroom(const QString& room_key) const;
    [[nodiscard]] TNY_chat_room_item* find_index(int idx) const;
    TNY_chat_room_item* create_room_item(TNY_dadi_new_chatview_kind new_view,
                                         const TNY_dadi_fetch_fields& fields, int save_kind,
                                         bool nosave, bool openchat, bool agilechat, bool openlist,
                                         bool create);
    // False when "room_type" is not a number or the key is refused.
    bool create_room_item_inout(const TNY_dadi_fetch_fields& fields);

    bool view_data(const QString& keys, const QString& gubun, bool self, bool clear, int offset);
    bool find_data_offset(const QString& text, const QString& gubun, bool self, int offset,
                          bool clear);
    bool find_open_data_offset(const QString& text, const QString& gubun, int offset, bool clear);
    bool find_data(const QString& text, const QString& gubun, bool self);
    bool find_open_data(const QString& text, const QString& gubun);
    bool find_agile_data(const QString& text, const QString& gubun);
    QString find_room_list(const QString& keyword, bool outview, bool self);
    void clear_finded(const QString& gubun);
    bool copy_treeview_data(TOnTreeview* view, const QString& gubun);

    void delete_chat_item(TNY_chat_room_item* room, const QString& pos);
    // The room forgets its tree rows, which are freed (the room stays in the list).
    void forget_rows(TNY_chat_room_item* room);
    // The view emptied: the find marks of the kind cleared, rooms whose row it shows forget it.
    void clear_family(TOnTreeview* view, const QString& gubun);
    void delete_chat_no_data_item(TNY_chat_room_item* room);
    void delete_agile_room(const QString& agile_code);
    void edit_agile_child_room(const QString& agile_code, const QString& target_id);
    void edit_agile_child_room_state(const QString& agile_code, const QString& state);
    TNY_form* alert_state_to_chattingroom(const QString& user_id, int state);
    int get_new_chat_count(TNY_chat_room_item* room, const QString& send_id, bool is_delete,
                           int minus_count);
    void set_all_readed_svr_data();

private:
    int Fnew_chat_count = 0;
    void show_room(TNY_chat_room_item* room, bool first, bool openchat, bool agile, bool search);
    [[nodiscard]] TNY_chat_room_item* self_room() const;
    // The first room of each key, in list order; brought up to date at a look-up (only the
    // new rooms when rooms were only added since). Under the list's lock.
    mutable QHash<QString, TNY_chat_room_item*> Fkey_index;
    mutable quint64 Fkey_index_revision = ~quint64(0);
    mutable size_t Fkey_index_count = 0;
};

// The seven lists of the process (two for the message-box window's chat tab).
TNY_chat_room_list& chat_room_list_main();
TNY_chat_room_list& chat_room_list_open();
TNY_chat_room_list& chat_room_list_agile();
TNY_chat_room_list& chat_room_list_openchat();
TNY_chat_room_list& chat_room_list_inout(int which);  // 0 or 1
TNY_chat_room_list& chat_room_list_sync();
// The room when it is still in the main, agile, open or open-chat list under the key: a window
// that keeps a room it does not own looks it up again (its last chat window's close may have
// freed it). Null otherwise.
[[nodiscard]] TNY_chat_room_item* room_still_listed(TNY_chat_room_item* room, const QString& key);

// The pinned room keys of each family (main thread). Cleared at logout.
QStringList& pinned_chat_rooms();
QStringList& pinned_open_rooms();
QStringList& pinned_agile_rooms();

// The last-line text a room row shows for a line type and its display text.
[[nodiscard]] QString room_last_chat_text(const QString& chat_type, const QString& text);
