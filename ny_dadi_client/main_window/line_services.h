// The main window's services behind the transcript handlers: the query-server questions
// about a line, the document viewer, the customer's seed and document services and the REST
// token.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "fetch/fetch_client.h"

class TNYChatLineInfo;
class TNY_form;

// A fresh query client of the logged-in user, run synchronously (true when it answered).
struct TNY_line_query {
    TNY_fetch_packet_object client;
    TNY_line_query(int command, const QStringList& params);
    bool run();
};

// Who reacted to the line (33012): "<reaction>=<user id>," per row, the persons loaded through
// the person search; empty when none or after an error.
[[nodiscard]] QString PL_get_reaction_list(const QString& room_key, const QString& line_key,
                                           const QString& chat_kind);
// Whether the room holds the line (27012): 1 it does, 0 it does not, -1 the query failed.
[[nodiscard]] int PL_move_linekey(const QString& room_key, const QString& line_key);
// Opens the line's file in the document viewer; "200" when shown, else the failure code
// (404 extension not viewable, 405 no JSON answer, the service's code, 406 no id, 407 no path).
[[nodiscard]] QString PL_mobile_viewer(const TNYChatLineInfo& line, const QString& gubun,
                                       const QString& room_key);
// The notice text of a viewer failure code.
[[nodiscard]] QString PL_check_viewer_error_code(const QString& code);
// Renews the REST access token (synchronous exchange); true when a token is held afterwards.
bool PL_get_ny_token();
// Opens a link that asks for the web tokens ("NY_JWT"): the token renewed, the language, tokens
// and storage id appended for a trusted host, opened by the desktop; notice 8000866 and nothing
// opened without a token. Uses the window's transcript handlers; nothing without them.
void PL_open_with_login_tokens(TNY_form* window, const QString& url);
// The user's seed value from the customer's security service ("seed_service_url" of the
// "security" options); empty when none is set, on failure or for the answer "null".
[[nodiscard]] QString PL_get_seed_data();
// Downloads a collaboration document into folder/name and opens it; false when nothing was
// saved (no service set, a refused name, an empty or failed answer).
bool PL_down_doc(const QString& agile_code, const QString& room_key, const QString& name,
                 const QString& folder, const QString& target, const QString& server_name,
                 const QString& seed);
// The notice text shown in the room's notice window: the plain text when the line has no
// HTML, the mention marks written as plain "@".
[[nodiscard]] QString notice_text_of_line(const TNYChatLineInfo& line);
