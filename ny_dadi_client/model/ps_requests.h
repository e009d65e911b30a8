// How windows ask the presence server: search_ps_data (user and search requests) and
// search_ps_org (organisation requests) make, wire and run one client on the calling thread;
// TNY_ps_thread runs a prepared client on a worker and hands its replies to the main thread,
// where the readers apply them. Every client's events go through a TNY_ps_event holder, which
// passes them on with the client as sender.
//
// Also the process-wide results these routines leave (record count, last reply texts) and the
// organisation-search keys with which the main window steps through the hits of a find.
//
// Threads: search_ps_data, search_ps_org, the key routines and the last-result texts are main
// thread only. A PS thread runs the request on its worker; the holder's error and end events
// of that request are called on the worker, the readers and after-read events on the main
// thread once the request has ended, followed by the thread's OnTerminate.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "model/ps_readers.h"
#include "net/ps_client.h"

class TNY_contacts_item;
class TNY_ps_tree;
class TNY_ps_tree_node;

// The event holder: a window sets its events once; each request points Fnetwork_comp at its
// client, so a holder serves one request at a time.
class TNY_ps_event {
public:
    TNY_ps_packet_object* Fnetwork_comp = nullptr;  // not owned
    TNY_callback_network_error FCallbackErrorEvent;
    TNY_ps_after_read_event FOnAfterReadEvent;
    TNY_ps_notify_event FOnAfterEndEvent;
    TNY_ps_error_event FOnError;
    std::function<void(void* Sender)> FOnUsersClick;
    std::function<void(TNY_ps_packet_object* Sender, const QString& Auser_ids)> FOnRegisterFirends;

    void error_packet(TNY_ps_packet_object* Sender, const QString& Adata,
                      TNY_error_position Aposition);
    void callback_network_error(TNY_network_component* Sender, TNY_tcp_client* Aclient,
                                const QString& Aerror, bool Ahint, int Alang_code);
    void search_ps_after_read(TNY_ps_packet_object* Sender, int Aprev_state,
                              TNY_contacts_item* Auser, TNY_ps_read_after_kind Akind);
    void search_ps_after_end(TNY_ps_packet_object* Sender);
    void class_user_click(void* Sender);
    void register_friends(TNY_ps_packet_object* Sender, const QString& Auser_ids);
    // Points the client's events at this holder.
    void bind(TNY_ps_packet_object& client, bool users_click);
};

// The holders of the organisation searches of the main window and of the user picker.
[[nodiscard]] TNY_ps_event& ps_event_main();
[[nodiscard]] TNY_ps_event& ps_event_select();

// Records plus memory answers of the last request of search_ps_data or a PS thread.
extern std::atomic<int> ps_record_count;
[[nodiscard]] inline int get_ps_record_count() {
    return ps_record_count.load();
}
// The reply texts of the last successful request of each text command (main thread).
extern QString ps_last_user_buddy, ps_last_user_buddy_tree, ps_last_user_buddy_tree_group,
    ps_last_user_state, ps_last_expired_users, ps_last_group_userlist, ps_last_buddy_request_list;

// Lets the client's id routines ask the user registry and the friend set.
void bind_ps_registry(TNY_ps_packet_object& client);

// Runs one user or search request on this thread; with a given client only prepares it (for a
// PS thread) and returns false. True when Execute succeeded without a reported error.
// TNY_ps_exception passes through.
bool search_ps_data(int command, TNY_ps_event& holder, bool buddy, TNY_ps_packet_object* client,
                    TNY_ps_tree* view, TNY_picture_thread_type picture_type, const QString& kind,
                    const QString& text);
// Runs one organisation request on this thread. 6030 sends code as the condition, any other
// command as the group code. out_ids gets the class readers' ids on success.
bool search_ps_org(int command, TNY_ps_event& holder, bool buddy, const QString& kind,
                   bool keep_friends, QList<TNY_contacts_item*>* list, TNY_ps_popup_menu* menu,
                   TNY_ps_tree_node* parent_node, TNY_ps_tree* view, QString& out_ids,
                   const QString& org_user_id, int class_id, const QString& code,
                   const QString& org_code);

// ---- organisation-search keys (main thread) --------------------------------------------------

struct TNY_search_org_key_record {
    QString group_code;
    QString user_id;
    int seq = -1;
    int upper_seq = -1;
};
extern int search_org_key_index;
extern QString search_org_find_text;
extern const void* search_org_tree;
void clear_search_org_keys();
void next_search_org_key();
void get_search_org_key(int index, TNY_search_org_key_record& record);

// One prepared request on a worker thread. The owner keeps the object until OnTerminate has
// run (the destructor joins the worker).
class TNY_ps_thread {
public:
    TNY_ps_thread();
    ~TNY_ps_thread();
    TNY_ps_thread(const TNY_ps_thread&) = delete;
    TNY_ps_thread& operator=(const TNY_ps_thread&) = delete;

    QString FThreadName;
    QString Fkind;
    [[nodiscard]] TNY_ps_packet_object& ps_client() { return *Fps_client; }
    // The readers applied on the main thread (their views stay empty: thread requests carry
    // none, only registry entries change).
    [[nodiscard]] TNY_ps_readers& readers() { return readers_; }
    // Called on the main thread after the replies were applied.
    std::function<void(TNY_ps_thread*)> OnTerminate;

    // Starts the worker, which runs Execute once.
    void Start();
    // The worker's body: the request, once (a second call does nothing), then the replies
    // and the end notice are posted to the main thread.
    void Execute();
    [[nodiscard]] bool finished() const { return finished_.load(); }

private:
    class Deferred;
    std::unique_ptr<TNY_ps_packet_object> Fps_client;
    std::unique_ptr<Deferred> deferred_;
    TNY_ps_readers readers_;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> finished_{false};
    QObject context_;  // lives on the main thread; queued calls die with it
    std::thread worker_;
};
