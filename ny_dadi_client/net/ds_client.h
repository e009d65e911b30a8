// The dispatch-server (DS) client: the client's first contact, which tells it where every other
// server is. One request at a time: the caller sets command (and for the server list gubun and
// the user id) and calls Execute, which connects on demand, runs the request and disconnects
// unless the caller keeps the connection for the next request of the same flow.
//
// Here: the object and its connection handling, Execute, error reporting, check_error, the
// server-list request (3093) with the XML list it reads into the settings (ds_server_list.cpp),
// and the connection test (3005). The rule list, upgrade check, password change, the small
// per-user requests and the buddy data are in ds_requests.cpp; the leave-message exchange and
// its receive thread in ds_leave_message.cpp.
//
// Also the process-wide values the requests set, read by other layers.
//
// Threads: the client is main thread only; its waits keep the event loop running, so a window
// event may call Execute again meanwhile, which is refused as busy. While the leave-message
// receive thread runs it alone uses the socket: other requests are refused as busy, and a
// disconnect from the main thread stops and joins it first. The process-wide values may be
// read from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/dadi_buffer.h"
#include "core/work_queue.h"
#include "net/network_component.h"

class TNY_tcp_client;
class TNY_thread;
class TNY_xml_node_item;
class TNY_keyword_list;
struct TNY_dadi_config;

// DS command and reply codes used here.
inline constexpr int DS_SUCCESS = 3003;
inline constexpr int DS_NO_USERID = 3004;
inline constexpr int DS_CHECK_SERVER = 3005;
inline constexpr int DS_GET_SERVER_INFO = 3093;
inline constexpr int DS_GET_BUDDY_MEMORY = 3019;
inline constexpr int DS_GET_BUDDY_DATA = 3020;
inline constexpr int DS_GET_BUDDY_DATA_OK = 3021;
inline constexpr int DS_SAVE_BUDDY_DATA = 3022;
inline constexpr int DS_UPGRADE_CHECK = 3091;
inline constexpr int DS_UPGRADE_CHANGE = 3092;
inline constexpr int DS_GET_RULES = 3094;
inline constexpr int DS_GET_RULES_AES = 3095;  // the same request, reply body enciphered
inline constexpr int DS_NO_UPGRADE_CHANGE = 3095;
inline constexpr int DS_CHANGE_PASSWORD = 3400;
inline constexpr int DS_GET_TEVRA_TOKEN = 3420;
inline constexpr int DS_GET_CRYPTO_DATA = 3424;
inline constexpr int DS_SET_ALERT_KEYWORD = 3430;
inline constexpr int DS_GET_ALERT_KEYWORD = 3431;
inline constexpr int DS_GET_USER_INFO_TEXT = 3432;
inline constexpr int DS_GET_BUDDY_DATA_LZ = 3603;
inline constexpr int DS_GET_BUDDY_MEMORY_LZ = 3605;
inline constexpr int DS_GET_BUDDY_MEMORY_LZO = 3606;
inline constexpr int NS_GET_LEAVE_MSG = 4013;
inline constexpr int NS_CHANGE_ALIAS = 4030;
inline constexpr int NS_CHANGE_FIELD1 = 4052;
inline constexpr int DATA_NOT_ASSIGNED_UPGRADE = 99062;

// The client's own release number, compared with the server's messenger version.
inline constexpr char kClientReleaseNumber[] = "48";
// The date this release was built, as the version line shows it.
inline constexpr char kClientBuildDate[] = "2026-03-03";

// ---- process-wide values of the server list (any thread) ----------------------------------
extern std::atomic<int> fs_upgrade_count;
extern std::atomic<bool> send_msg_org_enabled;  // true at start
extern std::atomic<bool> user_id_ime_alpha;
[[nodiscard]] QString server_messenger_version();
void set_server_messenger_version(const QString& value);
[[nodiscard]] QString server_upgrade_hash();
void set_server_upgrade_hash(const QString& value);
[[nodiscard]] QString server_contact_hash();
void set_server_contact_hash(const QString& value);

// True for "ALL" and "ALL-FIRST", and for "UPGRADE" unless with_upgrade is false.
[[nodiscard]] bool is_all_kind(const QString& gubun, bool with_upgrade = true);
// The second "/"-part for outside users, the first for others; the text unchanged without "/".
[[nodiscard]] QString pick_inside_outside_part(const QString& text, bool outside_user);
// The 1-based position of ds_ip in the "/"-list; 0 when the list has fewer than two entries or
// lacks it.
[[nodiscard]] int find_ds_ip_index(const QString& list, const QString& ds_ip);

// ---- process-wide values of the other requests (any thread) ---------------------------------
// The user id as the server spells it in the last rules reply.
[[nodiscard]] QString ds_rule_user_id();
// The portal token of request 3420 (a secret: never logged).
[[nodiscard]] QString Self_user_tevra_token();
// The enciphered user ids of request 3424: slot 1 for the first method asked for since start,
// slot 2 for any other; crypto_first_method names that first method ("" before any request).
[[nodiscard]] QString crypto_user_id1();
[[nodiscard]] QString crypto_user_id2();
[[nodiscard]] QString crypto_first_method();
// The text of request 3432.
[[nodiscard]] QString ds_user_info_text();
// Empties all of the above (start-up and tests).
void reset_ds_request_values();
// The highlight keyword list that request 3431 refills. Main thread.
[[nodiscard]] TNY_keyword_list& dadi_keyword_list();

class TNY_ds_packet_object : public TNY_network_component, public TNY_recv_data_client {
public:
    using TNotifyEvent = std::function<void(TNY_ds_packet_object* Sender)>;
    // Handler of a queued leave-message packet, on the main thread; the record is freed after.
    using TNY_message_process_recieved =
        std::function<void(TNY_ds_packet_object* Sender, TNY_message_recieved_data& data)>;

    explicit TNY_ds_packet_object(const TNY_net_options& options = {});
    ~TNY_ds_packet_object() override;

    // Connects to Env_ds_ip:Env_ds_port with the user's proxy, or in connection-test mode
    // (UseCheck) to Options.host:Options.port with the proxy under test; 2 tries.
    bool Connect();
    // Marks the disconnect as asked for, logs it with position and closes.
    void DisConnect(const QString& position);
    // Runs the request in command. With Ano_disconnect a successful request leaves the
    // connection open for the next request of the flow; anything else disconnects. False on
    // any failure, already reported through CallbackErrorEvent; false (reported as busy, no
    // hint) while another Execute runs.
    bool Execute(bool Ano_disconnect = false);
    // Turns result_code into a reported error (with hint) and disconnects; true when the code
    // is 0 or below or DS_SUCCESS.
    bool check_error();
    // The server list on this client: sets the error event, command 3093, the logged-in
    // user's id, gubun and the after-list event, runs Execute(Ano_connect) and check_error.
    // True only when the request succeeded and the reply code is no error.
    bool send_get_server_info(const QString& Agubun, const QString& Aposition,
                              const TNotifyEvent& AServerInfoEvent,
                              const TNY_callback_network_error& Anetwork_error, bool Ano_connect);

    void AddDataParam(const QString& text) { FDataParams << text; }
    void ClearDataParam() { FDataParams.clear(); }
    void ClearDataBuffer() { FBuffer.Clear(); }
    // The parameter lines, each ended by CR LF.
    [[nodiscard]] QString data_params_text() const;

    // Request routines, run by Execute on the open connection. A failure that the request
    // raises sets raised and returns false; Execute reports it.
    bool get_server_info(QString& raised);
    bool check_server(QString& raised);
    // 3094/3095: the rule list into dadi_rules() and loaded_rule_codes. A reply that cannot be
    // read (no record, a body that does not arrive or does not decipher) is an error, so that
    // a login never goes on without its rules.
    bool get_rule_info(QString& raised);
    // Reads the rules text in the buffer (deciphered first for 3095) into the rule set. False
    // when a non-empty 3095 body does not decipher.
    bool read_rule_list();
    // 3091: the upgrade check; result_code becomes DS_UPGRADE_CHANGE or DS_NO_UPGRADE_CHANGE.
    bool get_upgade_info(QString& raised);
    // 3400: the new password (first parameter text), enciphered; nothing is read back.
    bool change_password(QString& raised);
    bool get_tevra_token(QString& raised);     // 3420
    bool get_crypto_data(QString& raised);     // 3424, parameters "option|method|number"
    bool set_alert_keyword(QString& raised);   // 3430, "kind|action|keyword|colour"
    bool get_alert_keyword(QString& raised);   // 3431, the JSON keyword lists
    bool get_user_info_text(QString& raised);  // 3432
    // 3020 (3603 when Env_compress_type is 1; any other compress type is refused before
    // sending): the buddy data stays in the buffer as received.
    bool get_buddy_data(QString& raised);
    bool save_buddy_data(QString& raised);  // 3022
    bool send_fields(QString& raised);      // 4030, 4052

    // ---- leave messages (4013) ----
    // Starts the receive thread unless it runs; false when it could not be started.
    bool start_recv_thread();
    // Sends the 4013 record; run by Execute and again by the receive thread on 4021.
    bool send_get_leave_msg(QString& raised);
    // Queues one received push for the main thread (a copy of buffer's size bytes).
    void add_msg_data(int command, int size, const QByteArray& buffer);
    // Main thread: hands a queued record to OnProcessRecieved, then frees it.
    void DoProcess(std::unique_ptr<TNY_message_recieved_data> record) override;
    // Asks the receive thread to stop.
    void stop_recv_thread();
    // Keeps the event loop running until the receive thread has ended, 2,000 ms have passed or
    // the program closes; false when it has ended. Then joins it. Main thread.
    bool wait_recv_thread_end(int timeout_ms = 2000);
    [[nodiscard]] bool recv_thread_running() const { return FRecvRunning.load(); }
    TNY_message_process_recieved OnProcessRecieved;
    // How long one wait of the receive thread lasts before it looks at its stop flag.
    int recv_slice_ms = 100;
    // Reads the XML server list in the buffer into the settings (one publish) and the
    // process-wide values, by gubun.
    void splite_servers();

    // Set by the caller before Execute.
    int command = -1;
    QString gubun;
    bool UseCheck = false;
    TNotifyEvent AfterSeverInfoEvent;
    // Bounds of the reply reads; the cap bounds an announced body before anything is read.
    int reply_timeout_ms = 10000;
    int body_timeout_ms = 20000;
    qint64 body_cap = 8 * 1024 * 1024;

    void set_user_id(const QString& id);
    [[nodiscard]] QString user_id() const { return Fuser_id; }
    [[nodiscard]] QByteArray ansi_user_id() const { return Fansi_user_id; }
    [[nodiscard]] QString return_user_id() const { return Freturn_user_id; }
    [[nodiscard]] int result_code() const { return Fresult_code; }
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool Connected() const { return FConnected.load(); }
    [[nodiscard]] TNY_tcp_client* TCP_client() const { return FTCP_client.get(); }

    // The buffer's bytes: as UTF-8 text trimmed, as bytes, in place.
    [[nodiscard]] QString return_string() const;
    [[nodiscard]] QByteArray return_ansi_string() const;
    [[nodiscard]] const char* return_memory() const { return FBuffer.Memory(); }

private:
    void report_error(const QString& text, bool hint);
    void on_disconnected();
    // Applies one server-list element to the settings copy c.
    void apply_server_element(TNY_dadi_config& c, const TNY_xml_node_item& item,
                              QString& pc_only_auth_kind, bool& pc_only_met);
    void log_server_addresses() const;
    // Request helpers of ds_requests.cpp: one write of the record, and the fixed reply read
    // with the common pattern (a graceful close leaves the reply zero-filled).
    bool send_record(const QByteArray& record, const char* log_name, QString& raised);
    bool read_record(QByteArray& reply, const char* log_name, QString& raised);
    // Reads a body of count bytes (checked against body_cap) into FBuffer, emptied first; on a
    // failure raises "[<log_name>] read_buffer error(code : <code>)..." + the time-out tag.
    bool read_body(qint64 count, const char* log_name, int code, QString& raised,
                   const char* timeout_tag = "[TCP_NORMAL_TIMEOUT_20SEC]");
    bool need_user_id(QString& raised) const;
    bool need_params(const char* missing_text);
    // The receive thread's pass, its error event and its end.
    void thread_execute(TNY_thread* thread);
    void recv_thread_error(TNY_thread* thread, const QString& text, int flag);
    void end_recv_thread();
    // Reads n bytes on the receive thread in slices, looking at the stop flag between them;
    // timeout_ms 0 waits without bound. False on failure or stop.
    bool recv_read(char* dest, qint64 n, int timeout_ms, bool& stopped);
    void join_recv_thread();

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_dadi_safe_thread_buffer FBuffer;
    QStringList FDataParams;
    std::atomic<bool> FConnected{false};
    bool FQuering = false;
    std::atomic<bool> FNomalDisconnect{false};
    mutable std::mutex FErrorLock;  // the receive thread reports too
    QString FError;
    std::unique_ptr<TNY_thread> FRecvThread;
    std::atomic<bool> FRecvRunning{false};
    std::atomic<bool> FRecvStop{false};
    std::atomic<std::thread::id> FRecvThreadId{};
    QString Fuser_id;
    QByteArray Fansi_user_id;
    QString Freturn_user_id;
    int Fresult_code = 0;
};

// The process's one DS client, made on first use and freed at exit. Main thread.
[[nodiscard]] TNY_ds_packet_object& global_ds_client();
