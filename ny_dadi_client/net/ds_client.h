// The dispatch-server (DS) client: the client's first contact, which tells it where every other
// server is. One request at a time: the caller sets command (and for the server list gubun and
// the user id) and calls Execute, which connects on demand, runs the request and disconnects
// unless the caller keeps the connection for the next request of the same flow.
//
// Here: the object and its connection handling, Execute, error reporting, check_error, the
// server-list request (3093) with the XML list it reads into the settings (ds_server_list.cpp),
// and the connection test (3005). Further request kinds join Execute's dispatch.
//
// Also the process-wide values the server list sets, read by other layers.
//
// Threads: the client is main thread only; its waits keep the event loop running, so a window
// event may call Execute again meanwhile, which is refused as busy. The process-wide values
// may be read from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "core/dadi_buffer.h"
#include "net/network_component.h"

class TNY_tcp_client;
class TNY_xml_node_item;
struct TNY_dadi_config;

// DS command and reply codes used here.
inline constexpr int DS_SUCCESS = 3003;
inline constexpr int DS_NO_USERID = 3004;
inline constexpr int DS_CHECK_SERVER = 3005;
inline constexpr int DS_GET_SERVER_INFO = 3093;

// The client's own release number, compared with the server's messenger version.
inline constexpr char kClientReleaseNumber[] = "48";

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

class TNY_ds_packet_object : public TNY_network_component {
public:
    using TNotifyEvent = std::function<void(TNY_ds_packet_object* Sender)>;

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
    [[nodiscard]] QString error() const { return FError; }
    [[nodiscard]] bool Connected() const { return FConnected; }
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

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_dadi_safe_thread_buffer FBuffer;
    QStringList FDataParams;
    bool FConnected = false;
    bool FQuering = false;
    bool FNomalDisconnect = false;
    QString FError;
    QString Fuser_id;
    QByteArray Fansi_user_id;
    QString Freturn_user_id;
    int Fresult_code = 0;
};

// The process's one DS client, made on first use and freed at exit. Main thread.
[[nodiscard]] TNY_ds_packet_object& global_ds_client();
