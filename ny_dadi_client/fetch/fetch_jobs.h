// Fetch job dispatch: which connection a command opens, which single request or paging
// request it runs, what runs after the loop, the paging end test with its page sizes, the
// background fetch thread with its registry, the queued-fetch worker and the small-job
// routine dml_execute_fetch.
//
// The request methods themselves belong to the request families; each installs its method
// for its step with set_fetch_request_method. A step whose method is not installed fails the
// job with a report, so a missing method never reads as success.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "fetch/fetch_client.h"

enum class TNY_fetch_step {
    none,
    // paging requests
    get_alert_server,
    get_chat_history_cluster,
    sync_msg_data,
    get_chat_collect_page,
    get_chat_collect,
    get_open_chat_collect,
    get_new_chat_collect,
    get_local_chat_find_list,
    get_local_chat_collect,
    get_chat_unread_list,
    get_chat_unread_user_list,
    get_local_msg_history,
    get_local_chatlist_inout,
    get_local_chatdata_inout,
    get_local_chat_history_goto,
    get_local_message,
    get_local_message_find,
    get_linekey_exist,
    get_message,
    get_adjust_unread_count,
    get_chat_history,
    get_chat_thread,
    get_local_chat_history,
    get_recv_link_group_server,
    get_recv_link_server,
    get_recv_link,
    // single requests
    dml_addr_local_to_server,
    get_addr_info,
    dml_addr_execute,
    dml_execute_chat,
    get_chat_reaction_list,
    get_chat_notice_check,
    short_request,
    get_count,
    get_local_count,
    get_msg_read_user_list,
    dml_execute,
    dml_local_msg_execute,
    dml_local_execute,
    dml_rest_execute,
    dml_insert_chat_search,
    find_chat_content_search,
    // after the loop
    get_notice,
    save_memo,
    change_chat_title,
    get_alert_recv_list,
    get_alert_local,
    get_phone,
    get_chat_line_search,
    get_chat_room_search,
    get_chat_list,
    get_msg,
    get_msg_search,
    get_file,
    get_phone_call_id,
    dml_phone_memo,
    get_phone_memo,
    get_msg_poll_last_url,
    dml_notice,
    dml_notice_file,
    count_
};

// A request method: runs one request of the job; arg is the source or mode text some take
// ("Server", "No NewRead", "HISTORY", "NEWADDCHAT", a table name). True on success.
using TNY_fetch_request_method =
    std::function<bool(TNY_fetch_packet_object& client, const QString& arg)>;
// Installs (or, with an empty method, removes) the method of a step. Any thread; normally at
// start-up before jobs run.
void set_fetch_request_method(TNY_fetch_step step, TNY_fetch_request_method method);
// The method of a request that takes no argument text.
[[nodiscard]] inline TNY_fetch_request_method plain_fetch_method(
    bool (*method)(TNY_fetch_packet_object& client)) {
    return [method](TNY_fetch_packet_object& f, const QString&) { return method(f); };
}
[[nodiscard]] bool has_fetch_request_method(TNY_fetch_step step);
// Runs the installed method of the step on the client; a step without one fails the job with
// the report "[<command name>] The request method(<n>) is not available.".
bool run_fetch_step(TNY_fetch_packet_object& client, TNY_fetch_step step, const QString& arg = {});

// What the connection step of a command opens.
enum class TNY_fetch_connect_step { none, all, pc_db, fetch };
// The connection row of the command (ignoring an already open connection).
[[nodiscard]] TNY_fetch_connect_step fetch_connect_step(int command);
// The request of the paging loop for the command (none: the loop runs nothing) and whether
// the loop ends after that one request.
struct TNY_fetch_paging_row {
    TNY_fetch_step step = TNY_fetch_step::none;
    bool ends = false;
};
[[nodiscard]] TNY_fetch_paging_row fetch_paging_row(int command);
// The page size DataEof compares against: -1 never ends by count, 0 ends at once.
[[nodiscard]] int fetch_page_size(const TNY_fetch_packet_object& client);

// Rows per page of the notice lists: 20 at start, then the page size of the last notice reply.
extern std::atomic<int> fetch_notice_page_count;

// ---- background jobs ------------------------------------------------------------------------

// One background job: the thread runs its client's Execute once and then frees itself and
// the client; its registry entry lives from Start to the end of the run. Handlers of the
// client run on the thread: they reach windows through deferred callbacks only.
class TNY_fetch_thread {
public:
    explicit TNY_fetch_thread(const QString& name = {});
    ~TNY_fetch_thread();
    TNY_fetch_thread(const TNY_fetch_thread&) = delete;
    TNY_fetch_thread& operator=(const TNY_fetch_thread&) = delete;

    QString FThreadName;
    // The job; made with FUseThread set. Fill it before Start.
    [[nodiscard]] TNY_fetch_packet_object& client() { return *Ffetch_client; }
    [[nodiscard]] int handle() const { return handle_; }
    // Starts the run; ownership passes to the run, which frees the object at its end.
    static int Start(std::unique_ptr<TNY_fetch_thread> thread);

private:
    void run();
    std::unique_ptr<TNY_fetch_packet_object> Ffetch_client;
    int handle_;
};

// Running background jobs (handles), and a bounded wait until none runs (true when none).
[[nodiscard]] int fetch_thread_count();
bool wait_fetch_threads(int timeout_ms);
// Detaches every running background job from a window that is closing: their clients lose
// ViewControl and ChatView. Main thread.
void set_fetch_thread_after_destroy_chat_form(QObject* window);

// The queued-fetch worker: the handler set by the main window executes each queued client on
// the worker's thread; the client is freed afterwards. add_fetch_queue ignores null and gives
// false (and frees the client) when no worker runs.
using TNY_fetch_queue_handler = std::function<void(TNY_fetch_packet_object& client)>;
void start_fetch_queue(TNY_fetch_queue_handler handler);
void stop_fetch_queue();
bool add_fetch_queue(std::unique_ptr<TNY_fetch_packet_object> client);

// One write or small job on a temporary client (see fetch_jobs.cpp). True when it ran
// without an error report.
bool dml_execute_fetch(int command, TNY_chat_room_item* room, const QString& key,
                       const TNY_fetch_error_event& on_error,
                       const TNY_callback_network_error& network_error, const QString& sql,
                       const QString& value);
