// The small web calls: telephone remote control and the server clock on the web server, the
// address checks, the document viewer job, the login token of links, the import cancel, the
// collaboration board's cards and documents, and the SMS verification service with the
// login's SMS step.
//
// Each call is one synchronous TNY_rest_client_work request (5000 ms) on the calling thread
// (the main thread: it keeps dispatching events meanwhile) and returns one text; an empty text
// means failure. Bodies are written by a JSON writer, so a value holding a quote stays one
// value. Query values are percent-encoded. Tokens, keys and codes are never logged.
#pragma once

#include <QString>
#include <functional>

// ---- web server (http://<Env_http_ip>:<Env_http_port>); whole JSON replies

[[nodiscard]] QString get_server_datetime();
[[nodiscard]] QString rcc_blind_conference_call(const QString& destination);
[[nodiscard]] QString rcc_get_configuration();
[[nodiscard]] QString rcc_set_configuration(const QString& json_text);
[[nodiscard]] QString rcc_get_call_count(const QString& date);
[[nodiscard]] QString rcc_get_dnd();
// "dndYn" "N" while do-not-disturb is on, else "Y".
[[nodiscard]] QString rcc_set_dnd(bool currently_on);
[[nodiscard]] QString rcc_get_forwarding();
[[nodiscard]] QString rcc_make_or_end_call(bool in_call);
[[nodiscard]] QString rcc_set_forwarding(bool currently_on);
// type "all" when empty.
[[nodiscard]] QString check_ip_blacklist(const QString& type);
// The "result" the allow-list server (Env_allow_ip_server1, or 2 when Env_ds_ip is
// Env_allow_ip_second_ds; "host" for port 12555 or "host:port") gives for the own id; empty
// when no server is set.
[[nodiscard]] QString check_allowed_address();
// Posts to Env_viewer_get_url; when that is empty, to the web server's default address, which
// is then kept in the setting.
[[nodiscard]] QString get_viewer_file_id(const QString& file_path, const QString& data_key,
                                         const QString& file_kind);
// The "accessToken" of the login URL for the own id.
[[nodiscard]] QString get_login_access_token();
[[nodiscard]] QString cancel_file_importing(const QString& room_key);
[[nodiscard]] QString get_agile_workcards(const QString& empno, const QString& company_code,
                                          const QString& collab_id, const QString& language,
                                          const QString& search_word, const QString& room_id);
[[nodiscard]] QString get_agile_documents(const QString& company_code, const QString& collab_id,
                                          const QString& owner_target, const QString& language,
                                          const QString& search_text, const QString& room_id);

// ---- SMS verification service (Env_login_SMS_URL)

[[nodiscard]] QString sms_get_access_token(const QString& client_id, const QString& client_key);
// "success" when the service sent the message, else the service's "code".
[[nodiscard]] QString sms_send_code(const QString& client_id, const QString& access_token,
                                    const QString& phone, const QString& reference_key,
                                    const QString& message, const QString& callback);
// The service's verdict on a code, lower case: "succ" when confirmed, "token_expired", or
// another code; empty when nothing came back.
[[nodiscard]] QString sms_check_code(const QString& client_id, const QString& access_token,
                                     const QString& reference_key);
// The same routines in the argument form of the login windows.
inline void check_sms_code(const QString& client_id, const QString& access_token,
                           const QString& code, QString& answer) {
    answer = sms_check_code(client_id, access_token, code);
}
inline void get_sms_access_token(const QString& client_id, const QString& client_key,
                                 QString& token) {
    token = sms_get_access_token(client_id, client_key);
}

// The check the code box runs for a typed code: "succ" only when the typed code equals the one
// sent (compared in constant time) and the service confirms it; an expired token is renewed
// (and stored) once and the check repeated. Any other text is a refusal.
using TNY_sms_code_check = std::function<QString(const QString& typed_code)>;
// Opens the code box over the main window and runs it modally; true only when it closed after
// an accepted code. Installed by the login window.
struct TNY_sms_code_box_texts {
    QString title, description, ok_caption, cancel_caption;
};
using TNY_sms_code_box =
    std::function<bool(const TNY_sms_code_box_texts& texts, const TNY_sms_code_check& check)>;
void set_sms_code_box(TNY_sms_code_box box);

// The login's SMS step: token, a six-digit code from the system generator sent to the own
// mobile number, then the code box. False on any failure (no token, a failed send, no box, a
// box closed without an accepted code). Main thread.
[[nodiscard]] bool PL_Check_SMS();
