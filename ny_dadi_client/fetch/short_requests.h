// The fetch server's small requests with fixed records of their own: survey data, the send
// survey data, a survey's user list, the work token, the sorting of a room's user list and
// three checks about chat lines. Each sends one record (with or without a text body) and reads
// one answer whose text goes to result_value. None is enciphered.
//
// Parameters come in sqlParams (p0, p1, p2). Threads: the job's thread.
#pragma once

#include <QByteArray>
#include <QString>

#include "fetch/fetch_client.h"

// What exchange_fixed_record read.
enum class TNY_record_answer { failed, empty, text };

// The answer's shape: a head of head_size bytes whose 32-bit field at length_at announces the
// text that follows; length_minus is taken off the announced number (a head that counts itself).
struct TNY_record_answer_shape {
    int head_size = 8;
    int length_at = 4;
    int length_minus = 8;
};

// Sends request (record and body) and reads the answer of that shape: drops waiting input,
// sends, reads the head and the announced text within read_timeout_ms each. A failure is
// reported ("[tag]write_buffer error...", "[tag]read_buffer error...[...]", a text longer than
// the reply cap); a length that is not positive is only logged and answers empty.
TNY_record_answer exchange_fixed_record(TNY_fetch_packet_object& client, const QString& tag,
                                        const QByteArray& request,
                                        const TNY_record_answer_shape& shape, QByteArray& text);

// 25100: survey data of survey p0 for the own user.
bool get_survey_data(TNY_fetch_packet_object& client);
// 25101 / 25104 (the job's command): the send survey data of p0.
bool get_send_survey_data(TNY_fetch_packet_object& client);
// 25102: the user list of survey p1, p0 the list kind (a number).
bool get_survey_userlist(TNY_fetch_packet_object& client);
// 25029: the work token of the own user.
bool get_swork_token(TNY_fetch_packet_object& client);
// 25027: the members of room p0 in the order of sort type p1 for room kind p2; true only for a
// non-empty answer.
bool sort_user_list(TNY_fetch_packet_object& client);
// 25035: a page of the sorted user list for the JSON text p0.
bool sort_user_list_page(TNY_fetch_packet_object& client);
// 25038: the read key of a chat search for the line key p0.
bool get_chat_search_read_linekey(TNY_fetch_packet_object& client);
// 25036: whether the lines of p0 are still being imported.
bool get_chat_importing_check(TNY_fetch_packet_object& client);
// 25030: which of the users of the text p0 are on vacation; the answer repeats p0 first.
bool get_chat_vacation_check(TNY_fetch_packet_object& client);

// The short request of the job's command (false with a report for a command without one).
bool run_short_request(TNY_fetch_packet_object& client);
// Installs run_short_request for the short-request step.
void install_short_requests();
