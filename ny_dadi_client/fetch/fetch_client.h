// The fetch client: one query job per object, on the query server (SQL text or named
// queries behind the 876-byte fetch head) or on a local database, with the reply record, the
// XML row reader, the error reporter, the background fetch thread and the unit's shared
// state (thread registry, queue workers, chat-sync write flag, server database kind, login
// digest).
//
// Threads: a client belongs to one thread at a time (its caller's, a TNY_fetch_thread's or a
// queue worker's); its events run there. Only the view pointers may be cleared from another
// thread (set_fetch_thread_after_destroy_chat_form); request methods read them afresh at each
// use. The SQL cipher key (Env_sql_cipher_key) is a secret: never logged.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/dadi_buffer.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "fetch/sql_literals.h"
#include "net/network_component.h"

class TNY_chat_room_item;
class TNY_db_connection;
class TNY_sqlite_statement;
class TNY_tcp_client;
class TNY_fetch_packet_object;

// Command-code tests: the code lies in lo..hi; the code is one of list.
[[nodiscard]] inline bool code_in(int code, int lo, int hi) {
    return code >= lo && code <= hi;
}
[[nodiscard]] inline bool code_any_of(int code, std::initializer_list<int> list) {
    for (int x : list)
        if (x == code) return true;
    return false;
}

// The room sync's page writes that run while the next page is read (chat_search_sync.cpp);
// ending them waits for them.
struct TNY_chat_sync_writes;
// A line of another member the room sync stored that the user has not read yet.
struct TNY_synced_unread_line {
    QString line_key, send_id, chat_type, line_numdate, text;
    int unread_count = 0;
};
struct TNY_chat_sync_writes_end {
    void operator()(TNY_chat_sync_writes* writes) const;
};

enum TNY_fetch_connect_kind { ufck_all, ufck_pc_db, ufck_fetch };
enum TNY_fetch_read_after_kind { ufrak_refresh, ufrak_http_image };
enum TNY_fetch_ms_searh_kind {
    ufmsk_all,
    ufmsk_subject,
    ufmsk_content,
    ufmsk_sender,
    ufmsk_reciever,
    ufmsk_refer,
    ufmsk_refer_all,
    ufmsk_recv_all,
    ufmsk_send_all,
    ufmsk_sender_subject,
    ufmsk_reciever_subject
};

// Frame sizes and the codes of the fetch family.
inline constexpr int kFetchHeadSize = 876;
inline constexpr int kFetchReplySize = 208;
inline constexpr int FETCH_NO_SQL = 25001;
inline constexpr int FETCH_SELECT_SUCCESS = 25002;
inline constexpr int FETCH_NOT_CONNECT = 25008;
inline constexpr int FETCH_NOT_DB_CONNECT = 25009;
inline constexpr int FETCH_ERROR = 25010;
inline constexpr int FETCH_QUERY_ERROR = 25011;
inline constexpr int FETCH_ENV_MEM_ERROR = 25012;
inline constexpr int FETCH_ENV_DISK_ERROR = 25013;
inline constexpr int FETCH_SQL_REQUEST = 25014;
inline constexpr int FETCH_SQL_REQUEST_COMPRESS = 25814;
inline constexpr int FETCH_TIME_OUT = 25088;
// Each read of a reply waits at most this long for more bytes.
inline constexpr int kFetchReadTimeoutMs = 30000;
// Largest reply body accepted.
inline constexpr qint64 kFetchReplyCap = 256 * 1024 * 1024;
// Dictionary texts of the reporter.
inline constexpr int kFetchTextNotConnected = 99341;
inline constexpr int kFetchTextNetworkError = 99383;

// True for the failure codes of the reply record; every other code counts as success.
[[nodiscard]] bool is_fetch_failure_code(int code);

// The fields of one fetch head; texts are the bytes to send, cut to their field's width less
// one byte by the encoder.
struct TNY_fetch_head {
    std::int32_t command = FETCH_SQL_REQUEST;
    QByteArray user_id;     // 51
    QByteArray key;         // 129
    QByteArray query_name;  // 101
    QByteArray params;      // 513
    std::int32_t db_kind = 2;
    std::int32_t page_rows = 0;
    std::int32_t paging = 0;
    std::int32_t statement_kind = 1;  // 1 select, 2 insert, 3 update, 4 delete
};
// The head and the body, ready to send.
[[nodiscard]] QByteArray encode_fetch_frame(const TNY_fetch_head& head, const QByteArray& body);

// What a transcript view offers a job: the waiting animation and the balloon hint. Main
// thread; a background job reaches it through deferred callbacks only.
class TNY_fetch_chat_view {
public:
    virtual ~TNY_fetch_chat_view() = default;
    virtual void start_wait_animation() = 0;
    virtual void stop_wait_animation() = 0;
    virtual void hide_hint() {}
};

// One request on the query server, as a request method fills it.
struct TNY_fetch_request {
    QString tag;            // the request's name in log lines and reports
    QByteArray key;         // request key (UTF-8); also stored in FsqlKey
    QByteArray query_name;  // named query, empty for SQL text
    QByteArray params;      // parameter field
    QByteArray body;        // SQL text (UTF-8 or enciphered) or the marker of a named query
    int statement_kind = 1;
    int page_rows = 0;
    bool paging = false;
    bool follow_compress = false;  // 25814 instead of 25014 when Env_compress_type is 1
};

// Reads the rows of a reply body into the client; returns the row count.
using TNY_fetch_row_reader =
    std::function<int(TNY_fetch_packet_object& client, const QString& body)>;

using TNY_fetch_after_read_event = std::function<void(
    TNY_fetch_packet_object* Sender, TNY_fetch_read_after_kind Akind, const QString& Asearch_ids)>;
using TNY_notify_event = std::function<void(TNY_fetch_packet_object* Sender)>;
using TNY_fetch_error_event =
    std::function<void(TNY_fetch_packet_object* Sender, const QString& Adata, int Aposition)>;

// Reads "row" elements of an XML body into result, one field per child element, names in
// lower case ("&amp;" turned back into "&"). Returns the rows added.
int read_xml_rows(const QString& body, TNY_dadi_fetch_result& result);

class TNY_fetch_packet_object : public TNY_network_component {
public:
    explicit TNY_fetch_packet_object(QObject* owner = nullptr, const TNY_net_options& options = {});
    ~TNY_fetch_packet_object() override;

    // Each read of a reply waits at most this long for more bytes.
    int read_timeout_ms = kFetchReadTimeoutMs;

    // ---- job fields (the caller fills them before Execute)
    std::int32_t command = -1;
    QString group_id;
    QString room_key;
    TNY_chat_room_item* room_item = nullptr;    // not owned
    TNY_db_connection* Query_select = nullptr;  // local database of the job; not owned
    TNY_fetch_DB_kind sqlDBKind = fdk_postsql;
    QStringList sql;  // SQL text, a URL, or the marker of a named query
    QString sqlOrder;
    QStringList sqlParams;  // positional parameters
    QStringList ContentsList;
    TNY_dadi_fetch_result sqlResult;
    QString Position, CheckDate, result_value, search_ids;
    int PageCount = 1;
    bool NewRead = false, NewOnlyData = false, UseAllRead = false, ForceAddTreeNode = false,
         read_pc = false, SetReadDate = false, NoEofCheck = false;
    TNY_fetch_ms_searh_kind InoutSearchKind = ufmsk_all;
    // Read gates of the memo boxes, written instead of the unit's gates when SetReadDate is set.
    TUnReadCountRecord ReadDateInfo;
    // Results: not reset by Execute (callers clear OccursError before reusing a client).
    bool OccursError = false;
    int RecordCount = 0, DataRowCount = 0, FetchRowCount = 0, DataTotalCount = 0;
    // Paging state of request methods.
    bool RunAfterReadEvent = false, AllReadEof = false, PC_read_chat_history = false,
         PC_read_msg_history = false;
    QString search_user_ids, UseAllReadLastKey, PrevParamKey = QStringLiteral("NO_KEY");
    QByteArray sqlKey;
    QStringList FileList;
    // The room sync's last page, still being written.
    std::unique_ptr<TNY_chat_sync_writes, TNY_chat_sync_writes_end> chat_sync_writes;
    // The room sync's lines of others still unread for the user, oldest first.
    std::vector<TNY_synced_unread_line> synced_unread;
    // Set by the owner of a paging job when it must end: no further page is asked for (the
    // page being written is finished). Outlives the job; null when none.
    const std::atomic<bool>* StopPaging = nullptr;
    [[nodiscard]] bool paging_stopped() const { return StopPaging && StopPaging->load(); }

    TNY_fetch_after_read_event OnAfterReadEvent;
    TNY_notify_event OnReadDataCompleted;
    TNY_fetch_error_event OnError;

    // The views: may be cleared from the main thread while a background job runs.
    std::atomic<QObject*> ViewControl{nullptr};
    std::atomic<TNY_fetch_chat_view*> ChatView{nullptr};
    std::atomic<void*> TreeView{nullptr};

    void set_user_id(const QString& id);
    [[nodiscard]] QString user_id() const { return Fuser_id; }
    [[nodiscard]] QByteArray ansi_user_id() const { return Fansi_user_id; }
    [[nodiscard]] QString error() const { return FError; }
    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] bool DBConnected() const { return FDBConnected; }
    [[nodiscard]] bool Quering() const { return FQuering; }
    [[nodiscard]] TNY_tcp_client* TCP_client() const { return FTCP_client.get(); }
    // The command's log name ("Unknonw(<n>)" for numbers without one).
    [[nodiscard]] QString command_name() const;

    // Appends the path to FileList when the file exists.
    void AddFile(const QString& file_name);
    // Opens what the command needs; see fetch_client.cpp.
    bool Connect(TNY_fetch_connect_kind kind);
    void DisConnect();
    // Runs the job (ExecuteFetch, fetch_jobs.cpp). True when it ran to its end; false when it
    // stopped early or another job already runs on this object (the busy case is reported:
    // callers see OccursError). Callers test OccursError first.
    bool Execute();
    // The paging end test.
    [[nodiscard]] bool DataEof();

    // The reply body: raw bytes, and decoded (UTF-8, trimmed).
    [[nodiscard]] QByteArray return_ansi_string() const;
    [[nodiscard]] QString return_string() const;
    [[nodiscard]] const char* return_memory() const { return FBuffer.Memory(); }

    // The reporter: only the first failure of a job is reported (see fetch_client.cpp).
    void set_occurs_error(const QString& text, bool log_and_hint, int lang_code);
    void stop_wait_animation();

    // ---- request building blocks of the request methods
    // One request with the fetch frame: send, read the 208-byte record and the body within
    // kFetchReadTimeoutMs each, map failures, read rows with reader (read_xml_rows into
    // sqlResult when none). Needs the fetch server connection. True on success.
    bool send_request(const TNY_fetch_request& request, const TNY_fetch_row_reader& reader = {});
    // Sends a request before its turn (the next page while this one is written); the next
    // send_request of the same request then reads its reply without sending it again, and any
    // other request first reads and drops that reply. One at a time; false when nothing was
    // sent (not connected, one already ahead, the write failed), which leaves the request to
    // its own turn. Nothing is reported.
    bool send_request_ahead(const TNY_fetch_request& request);
    // A request was sent ahead and its reply is still unread.
    [[nodiscard]] bool has_request_ahead() const { return !FAheadFrame.isEmpty(); }
    // SQL text in the job's dialect: the template's ":name" tokens replaced in one pass,
    // enciphered when encipher and Env_SQL_Encode is "AES-256".
    bool fetch_sql(const QString& tag, const QByteArray& key, const QString& sql_template,
                   const TNY_sql_values& values, int statement_kind = 1, bool encipher = true,
                   const TNY_fetch_row_reader& reader = {});
    // The request fetch_sql sends, without sending it; false (reported) when the text could
    // not be made.
    bool sql_request(const QString& tag, const QByteArray& key, const QString& sql_template,
                     const TNY_sql_values& values, int statement_kind, bool encipher,
                     TNY_fetch_request& request);
    // A named query with "NAME=value|..." parameters and a marker body.
    bool fetch_named(const QString& tag, const QByteArray& key, const QString& query_name,
                     const std::vector<std::pair<QString, QString>>& params, TNY_param_bar bar,
                     const QString& marker = {}, const TNY_fetch_row_reader& reader = {});
    // A select on Query_select, or on connection when given (local SQLite): the program's own
    // SQL with every value bound. Rows go to sqlResult; named queries never run locally.
    bool local_select(const QString& tag, const QString& sql, const TNY_sql_values& values,
                      TNY_db_connection* connection = nullptr);
    // The same select with each row handed to row while the statement stands on it (nothing
    // kept in sqlResult, counters unchanged). Failures are reported as local_select does.
    bool local_select_each(const QString& tag, const QString& sql, const TNY_sql_values& values,
                           TNY_db_connection* connection,
                           const std::function<void(const TNY_sqlite_statement&)>& row);
    // A write on Query_select (or connection) with every value bound; the rows it changed go
    // to *changes. Failures are reported as "[tag] <engine message>"; a missing query object
    // answers false without a report.
    bool local_execute(const QString& tag, const QString& sql, const TNY_sql_values& values,
                       int* changes, TNY_db_connection* connection = nullptr);

    // Set while the job runs on a TNY_fetch_thread.
    [[nodiscard]] bool on_fetch_thread() const { return FUseThread; }
    // A job on the window thread lets the window's events run (nothing on a fetch thread). The
    // job's room may be closed and freed meanwhile: once its list no longer holds it, room_item
    // is null.
    void pump_events();

private:
    bool ExecuteFetch();
    // The address-book download of 26011 and the search-index copy of 25866.
    void run_address_download();
    bool run_chat_search_insert();
    bool uses_local_database() const;
    [[nodiscard]] QByteArray request_frame(const TNY_fetch_request& request,
                                           bool* compressed) const;
    bool write_frame(const QByteArray& frame);
    // Reads the reply owed to the request sent ahead and drops it.
    bool drop_reply_ahead();

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_dadi_safe_thread_buffer FBuffer;
    bool FConnected = false;
    bool FDBConnected = false;
    bool FQuering = false;
    // The frame of the request sent ahead whose reply is still unread; empty when none.
    QByteArray FAheadFrame;
    QString FError;
    QString Fuser_id;
    QByteArray Fansi_user_id;
};

// ---- unit state -----------------------------------------------------------------------------

// Server database kind handed to new clients (fdk_postsql, fdk_oracle or fdk_mssql by program
// option); set once when the main window is made. Any thread.
[[nodiscard]] TNY_fetch_DB_kind server_db_kind();
void set_server_db_kind(TNY_fetch_DB_kind kind);
// Maps the program option's number (4 Oracle, 2 MS SQL, else PostgreSQL).
[[nodiscard]] TNY_fetch_DB_kind server_db_kind_from_option(int option);
// SHA-256 (lower-case hex) of the logged-in user's id, stored when a login starts. Any thread.
[[nodiscard]] QString login_digest();
void set_login_digest(const QString& digest);

// The chat-sync write flag; the main window does not close while it is set. Any thread.
void set_dml_chat_work(bool on);
[[nodiscard]] bool is_dml_chat_work();
