// The outside web services of the main window: the broadcast request of the conference server
// and the meeting accounts of the video-meeting service (the organisation's account pool from
// its web server, an access token per account, whether an account has a live meeting, and
// instant meetings or users made through the service's API).
//
// Every routine blocks its caller for the request (each bounded by its time-out); on the main
// thread the wait keeps dispatching events, so the windows repaint. Client secrets, tokens and
// the request bodies are never logged.
//
// Threads: any thread (reads the published settings snapshot); the pool is the caller's.
#pragma once

#include <QString>

class TNY_zoom_list;
class TNY_ns_packet_object;
struct TNY_zoom;

// The video-meeting service's public OAuth and API hosts (main thread; set before requests).
struct TNY_zoom_hosts {
    QString oauth = QStringLiteral("https://zoom.us");
    QString api = QStringLiteral("https://api.zoom.us");
};
[[nodiscard]] TNY_zoom_hosts& zoom_hosts();

// The account pool of the program (main thread).
[[nodiscard]] TNY_zoom_list& zoom_account_pool();

// Starts a broadcast on Env_conference_create_url "/startBroadCast": the cast code is the
// owner id and the local time "yyyymmddhhnnss"; "store" carries the password only when there
// is one. The cast code when the server answered with a non-empty "message", else empty.
QString PL_conference(const QString& owner_id, const QString& title, const QString& nick_name,
                      QString& cast_code, const QString& password);

// Adds the organisation's accounts ("/zoom/account/list" on Env_http_ip:Env_http_port) to the
// pool: those with a client id and a secret, none twice.
void PL_zoom_account_list(TNY_zoom_list& pool, const QString& org_code, const QString& group_code);
// The account's access token from the service's OAuth host (zoom_hosts().oauth); empty on
// failure. Also left in token.
QString PL_zoom_account_get_access_token(const TNY_zoom& account, QString& token);
// True when the user has at least one live meeting (zoom_hosts().api).
bool PL_zoom_account_status(const QString& zoom_id, const QString& token);
// Every pooled account's token and status: "ERROR" without a token, else "USE" with a live
// meeting and "NO_USE" without.
void PL_zoom_account_check(TNY_zoom_list& pool);
// kind "CREATE_MEET": an instant meeting of the user (own_email when zoom_user is empty); the
// reply text, with start and join URL in their JSON form (quoted, "\/" escapes kept).
// "CREATE_USER": "TRUE" when the service made the user (or has it: code 1005). Without a token
// "NO_ACCOUNT"; another kind or a failure: empty.
QString PL_zoom_create(const QString& kind, const QString& title, const QString& zoom_user,
                       const QString& token, const QString& own_email, const QString& own_id,
                       QString& start_url, QString& join_url);

// ---- AI summary start and automatic translation -------------------------------------------

// The line key a room's summary starts from, out of the query server's answer: true with the
// key for an object whose "result" is "100"; false (key untouched) otherwise.
bool read_summary_line_key(const QString& answer, QString& line_key);
// Asks the query server (25038) where the summary of the room starts; as read_summary_line_key.
bool PL_ai_chat_search_read_linekey(QString& line_key, const QString& room_key,
                                    const QString& chat_gubun);
// The room's automatic translation on (into target) or off at the notification server; the
// send's result.
bool PL_auto_translate(TNY_ns_packet_object& ns, bool use, const QString& room_key,
                       const QString& target);

// ---- single sign-on of a customer portal ------------------------------------------------------

// The portal's login page and its token refresh: this organisation has no portal, so both
// return at once; the service tree's add button and its token-refreshing services call them.
inline void PL_call_login_url() {}
inline void PL_get_tevra_token() {}
