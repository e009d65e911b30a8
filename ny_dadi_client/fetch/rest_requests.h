// The fetch jobs that call REST services instead of the query server: the notice service's
// notice pages, notice writes, notice pictures and the unfinished-survey address, and the
// IP telephone system's call history and call memos. Each makes one synchronous request
// (TNY_rest_client_work) to the REST host of the link address in sql, or to an address of the
// settings; a REST failure leaves the rows or the result text empty, only a missing parameter
// is reported.
//
// Threads: the job's thread (blocked for the request).
#pragma once

#include <QString>

#include "fetch/fetch_client.h"

// 25860, 25861 (p0 the page shown, p1 the search word), 25863, 25864: a page of notices into
// sqlResult (noti_* fields); the reply's page size becomes fetch_notice_page_count.
bool get_notice(TNY_fetch_packet_object& client);
// 27008: writes the notice of p0..p4 (important, title, start, end, contents) with FileList.
bool dml_notice(TNY_fetch_packet_object& client);
// 27010: uploads the picture file p0; result_value the picture's address.
bool dml_notice_file(TNY_fetch_packet_object& client);
// 27009: the address of the own unfinished survey for the JSON text p0, into result_value.
bool get_msg_poll_last_url(TNY_fetch_packet_object& client);

// 27001 to 27004 (p0 the first row, p1 the search word) and 33018 (p0 the JSON body to
// Env_call_list_url): a page of the call history into sqlResult.
bool get_phone(TNY_fetch_packet_object& client);
// 27005: the call id of call p0, into result_value.
bool get_phone_call_id(TNY_fetch_packet_object& client);
// 27006: saves memo p1 of call p0; result_value the service's message.
bool dml_phone_memo(TNY_fetch_packet_object& client);
// 27007: the memo of call p0, into result_value.
bool get_phone_memo(TNY_fetch_packet_object& client);
// 33019: sends the memo edit of the JSON text p0 to Env_call_memo_edit_url; true on "success".
bool save_memo(TNY_fetch_packet_object& client);

// Installs the methods of these steps.
void install_rest_requests();
