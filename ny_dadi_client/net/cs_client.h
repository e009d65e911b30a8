// The certification-server client: one request (13001) that proves the user's password at
// login, encoded by the configured login cipher method, and the mapping of the reply code to
// a user text. One global instance is driven by the main window's login routine; each Execute
// connects, sends, reads and disconnects.
//
// Also the two process-wide values the request touches: the enciphered own password that a
// success reply may carry, and the sign-on marker set by the main window's sign-on logins.
//
// Threads: the client is main thread only (its waits keep the event loop running). The
// process-wide values may be read and written from any thread. The password, the
// certification text and the enciphered own password are secrets: never logged.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "core/dadi_buffer.h"
#include "net/network_component.h"

class TNY_tcp_client;

// The text the main window's sign-on logins put into the sign-on marker.
inline constexpr char kSignOnMarker[] = "LX_HAYYP_VBON";

// The own password as enciphered by the server (from a success reply); any thread.
[[nodiscard]] QString Self_user_pass_encrypt();
void set_Self_user_pass_encrypt(const QString& value);
// The sign-on marker: holds kSignOnMarker while a sign-on login runs, else empty. Only logins
// that proved the identity beforehand set it; a typed password never does. Any thread.
[[nodiscard]] QString lx_hayyp_vbon();
void set_lx_hayyp_vbon(const QString& value);

// CS reply codes the client acts on.
inline constexpr int CS_CERTIFY = 13001;
inline constexpr int CS_SUCCESS = 13002;
inline constexpr int CS_WRONG_PASSWORD = 13005;

inline constexpr int kCsRecordSize = 220;

class TNY_cs_packet_object : public TNY_network_component {
public:
    explicit TNY_cs_packet_object(const TNY_net_options& options = {});
    ~TNY_cs_packet_object() override;

    // Connects to Env_cs_ip:Env_cs_port (low 16 bits) with the user's proxy, 2 tries.
    bool Connect();
    void DisConnect();
    // Runs the request named by command (13001 only), then disconnects unless
    // Ano_disconnect. False at once while another Execute runs; false on any failure
    // (already reported through CallbackErrorEvent).
    bool Execute(bool Ano_disconnect = false);
    // The 13001 request on the open connection. Errors inside are reported as
    // "[<command name>] <text>" and give false; otherwise the result of check_error.
    bool certify_user();
    // Turns result_code into a user text and reports it; true when there is no text.
    bool check_error();
    bool certify_user_sso(const QString&) { return true; }
    bool certify_user_no_pass() { return true; }
    int certify_user_url() { return 1; }

    // Set by the caller before Execute.
    int command = -1;
    QString auth_kind;  // the login domain's authentication kind, e.g. "URL(SERVER)"
    QString otp = QStringLiteral("NO");
    QString password;  // as typed; secret
    bool checkPassword = false;
    bool NoUseErrorHint = false;
    // The logged-in user's fourth caption field (sent as the domain for "URL(SERVER)") and
    // user kind (decides the plain form of the customer-library methods); set by the login
    // routine.
    QString user_domain;
    QString user_kind;
    // Assigned by the main window; this client never calls it.
    std::function<void()> GotoUrlEvent;
    // Bounds of the reply reads.
    int reply_timeout_ms = 10000;
    int body_timeout_ms = 20000;

    void set_user_id(const QString& id);
    [[nodiscard]] QString user_id() const { return Fuser_id; }
    [[nodiscard]] QByteArray ansi_user_id() const { return Fansi_user_id; }
    [[nodiscard]] QString return_user_id() const { return Freturn_user_id; }
    [[nodiscard]] int result_code() const { return Fresult_code; }
    [[nodiscard]] QString result_code_str() const { return Fresult_code_str; }
    [[nodiscard]] int wrongPassCnt() const { return FwrongPassCnt; }
    [[nodiscard]] QString error() const { return FError; }
    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] TNY_tcp_client* TCP_client() const { return FTCP_client.get(); }

    // The reply body of the last success reply.
    [[nodiscard]] QString return_string() const;
    [[nodiscard]] QByteArray return_ansi_string() const;
    [[nodiscard]] const char* return_memory() const { return FBuffer.Memory(); }

private:
    void report_error(const QString& text, bool hint, int lang_code);
    // The request itself; a failure sets raised and returns false.
    bool run_certify(QString& raised);
    // Encodes the password by Env_login_encrypt_method; false (and raised) when the method's
    // key is missing.
    bool encode_password(QString& pwd, QString& otp_out, QByteArray& id_bytes, QString& raised);

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_dadi_safe_thread_buffer FBuffer;
    bool FConnected = false;
    bool FQuering = false;
    QString FError;
    QString Fuser_id;
    QByteArray Fansi_user_id;
    QString Freturn_user_id;
    int FwrongPassCnt = 0;
    int Fresult_code = 0;
    QString Fresult_code_str;
};
