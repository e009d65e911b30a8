// The presence queue: the notification server sends presence in batches (one packet lists many
// users with their states, or their telephone states); each batch becomes a TNY_dadi_state on
// dadi_state_queue, a worker that splits it into per-user changes. The worker hands every
// batch's changes over as ONE change list, which travels to the main thread as work message
// 99947; there apply_changed_dadi_state_work writes the entries (presence state, telephone
// state, live clients) and tells the view (TNY_presence_view).
//
// Batch text: lines separated by CR, fields by BEL.
// - presence line: user id, state code, client codes ("|"-separated, "0" for none), mobile
//   logout mark;
// - telephone line: user id, line kind (only "01" is used), telephone state.
//
// Threads:
// - Batches are made on the main thread (push_ns_state_list, from the NS handlers) and consumed
//   by the worker. The worker reads entries only under the registry lock and writes none; it
//   tests buddies against a snapshot of the own buddy tree taken on the main thread with the
//   batch (or, for a batch without one, the locked friend set), never the live tree.
// - Entries are written on the main thread only, under the registry lock, when it takes the
//   change list; a burst costs one main-thread turn per batch, not one per user.
#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ny_thread.h"
#include "core/work_queue.h"
#include "ns/ns_client.h"  // TNY_changed_dadi_state

class TNY_contacts_item;

enum TNY_state_kind { usk_user, usk_phone };

// One batch: its kind and the packet body.
class TNY_dadi_state {
public:
    TNY_dadi_state(TNY_state_kind kind, const QString& list) : Fkind(kind), Fstate_list(list) {}
    ~TNY_dadi_state();
    TNY_dadi_state(const TNY_dadi_state&) = delete;
    TNY_dadi_state& operator=(const TNY_dadi_state&) = delete;

    TNY_state_kind Fkind;
    QString Fstate_list;
    // The user ids of the own buddy tree when the batch was made; null: test the friend set.
    std::shared_ptr<const QSet<QString>> Fbuddy_ids;
};

// The changes of one batch, in line order ("ALERT" before "STATE" for a user). The object of
// work message 99947; the record owns it.
class TNY_changed_dadi_state_list : public TNY_work_object {
public:
    std::vector<TNY_changed_dadi_state> Items;
    [[nodiscard]] QString work_object_class() const override {
        return QStringLiteral("TNY_changed_dadi_state_list");
    }
    [[nodiscard]] QString work_object_user_id() const override {
        return Items.empty() ? QString() : Items.front().user_id;
    }
};

class TNY_dadi_state_queue;
// Gets each batch's changes (never an empty list) on the worker thread; the handler owns them.
using TNY_state_after_DoRun_Event = std::function<void(
    TNY_dadi_state_queue* Sender, std::unique_ptr<TNY_changed_dadi_state_list> changes)>;

class TNY_dadi_state_queue : public TNY_queue_thread<TNY_dadi_state> {
public:
    // Named "TNY_dadi_state_queue" and started; it waits for the first batch.
    TNY_dadi_state_queue();
    ~TNY_dadi_state_queue() override;

    // Any thread. Once it returns, the previous handler is not running and is never called
    // again; null drops the changes.
    void SetOnAfterDoRun(TNY_state_after_DoRun_Event handler);

    // The changes of one batch, appended to out in line order. Reads entries under the registry
    // lock and changes nothing. False when a malformed line (a presence line without a state,
    // a telephone line without its state) ended the batch: the changes of the lines before it
    // stay in out. Any thread.
    static bool split_batch(const TNY_dadi_state& batch, std::vector<TNY_changed_dadi_state>& out);

protected:
    void DoRun() override;

private:
    std::mutex handler_lock_;
    TNY_state_after_DoRun_Event FOnAfterDoRun;
};

// ---- the one global worker (made by the model's start-up, freed at its end) -------------------

// Makes the worker unless it exists. Main thread.
void create_dadi_state_queue();
// Takes the worker out of the global, then stops, joins and frees it with its waiting batches.
void free_dadi_state_queue();
// The worker, or null. For installing the handler.
[[nodiscard]] TNY_dadi_state_queue* dadi_state_queue();
// Hands a batch to the worker; a null batch is ignored. True when queued; otherwise the batch
// is freed (no worker, a stopping worker, or 5,001 batches waiting, which also fires the
// worker's queue-exceeded event). Any thread.
bool push_dadi_state(std::unique_ptr<TNY_dadi_state> batch);

// Wraps a presence list from the NS client as a batch (phone: telephone states) and pushes it;
// a presence batch carries the own buddy tree's ids when buddies coming online are announced
// (Env_show_connect). Main thread.
bool push_ns_state_list(bool phone, const QString& list);

// Wires the NS client to the queue: its presence lists are pushed, each batch's changes come
// back through its add_msg_data_work as work message 99947. Null unhooks the queue's handler
// (call it before the client is freed). Main thread.
void connect_presence_queue(TNY_ns_packet_object* ns);

// ---- main thread: applying the changes ---------------------------------------------------------

// What shows presence (the main window's trees, pickers and chat windows). Main thread; called
// without the registry lock held; entry pointers stay valid until logout.
class TNY_presence_view {
public:
    virtual ~TNY_presence_view() = default;
    // A "STATE" or "PHONE-STATE" change was written to the entry; old_state is its user_state
    // before this change. The entry already holds the whole list's writes (a user listed twice
    // shows the later values): take this change's values from change.
    virtual void presence_changed(const TNY_changed_dadi_state& change, TNY_contacts_item* entry,
                                  int old_state) = 0;
    // A buddy came online (announce it); its "STATE" change follows.
    virtual void presence_alert(const TNY_changed_dadi_state& change) = 0;
    // Every change of one work message is applied: one repaint per batch.
    virtual void presence_batch_done(int count) = 0;
};

// Applies the changes in order. "STATE": the entry's user_state becomes the state image index
// of the code (unless the code is "no change"); for changes from a batch (not the own state
// announced by this client) the entry's live clients become the listed codes ("0": none).
// "PHONE-STATE": the entry's user_phone_state becomes the number (0 when it is none). The
// permission flags follow a change of state or clients. Changes of users without an entry are
// skipped. Returns the number of changes applied. view may be null.
int apply_changed_dadi_states(const std::vector<TNY_changed_dadi_state>& changes,
                              TNY_presence_view* view);
// The dispatcher's handler of 99947 and 99948: applies the record's object when it is a change
// list or a single change (99948: an alert); anything else does nothing (0).
int apply_changed_dadi_state_work(const TNY_message_recieved_data& record, TNY_presence_view* view);
