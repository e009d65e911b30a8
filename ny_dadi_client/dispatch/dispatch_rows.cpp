// The rows of the data layer's parsers and the dispatcher's own work messages.
#include "dispatch/dispatch_rows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <initializer_list>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/memo_helpers.h"
#include "dispatch/phone_events.h"
#include "fetch/fetch_jobs.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "messages/chat_in.h"
#include "messages/ns_server_cmds.h"
#include "ns/memo_packet.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "ns/ns_phone.h"
#include "ns/ns_requests.h"

namespace {

TNY_dispatch_calls g_calls;

constexpr int kErrorHintTitle = 91739;
constexpr int kErrorHintMs = 5000;
constexpr int kFetchDeleteLinkKey = 25821;
constexpr int kFetchCountLink = 25822;

// Through the call's own test, so an unset one is reported by name before it is skipped.
void call(const TNY_call<void()>& fn) {
    if (fn) fn();
}

void call(const TNY_call<void(const QString&)>& fn, const QString& text) {
    if (fn) fn(text);
}

void rows(std::initializer_list<int> numbers, const TNY_dispatch_handler& handler) {
    for (int n : numbers) set_dispatch_row(n, handler);
}

// A row whose handler is one call of a notification-client parser with the whole packet.
void parser_rows(std::initializer_list<int> numbers,
                 void (*parse)(TNY_ns_packet_object&, const QByteArray&)) {
    rows(numbers, [parse](TNY_message_recieved_data& r) {
        if (TNY_ns_packet_object* ns = ns_client()) parse(*ns, r.bytes());
    });
}

void packet_rows(std::initializer_list<int> numbers, void (*parse)(const QByteArray&)) {
    rows(numbers, [parse](TNY_message_recieved_data& r) { parse(r.bytes()); });
}

void button_data_ok(TNY_message_recieved_data& r) {
    if (g_calls.button_data_ok)
        g_calls.button_data_ok(r.bytes());
    else
        add_log(QStringLiteral("[PL_ns_processRecieved] PL_recieved_ns_button_data_ok is not "
                               "available."),
                3);
    if (config()->Env_use_func_user &&
        load_btnlist(QStringLiteral("PL_ns_processRecieved - NS_BUTTON_DATA_OK")))
        call(g_calls.make_func_more);
    func_btn_list().new_reposition_buttons(g_calls.func_more_height ? g_calls.func_more_height()
                                                                    : 180);
}

// How long an error shown to the user stays at least, and since when the newest one shows
// (invalid: none); each error display counts up.
constexpr int kErrorReadMs = 3000;
QElapsedTimer g_error_shown;
int g_error_serial = 0;

void error_display(TNY_message_recieved_data& r) {
    add_log(QStringLiteral("DATA_VELMOR_ERROR_DISPLAY=") + r.user_data, 3);
    if (!g_calls.show_error_hint) return;
    g_calls.show_error_hint(dictionary_text(kErrorHintTitle), r.user_data, kErrorHintMs);
    g_error_shown.start();
    ++g_error_serial;
}

// An error shown stays long enough to be read: the hide that the next error-free event posts
// (the dispatch link a failed login closes right after the refusal) comes when that time is
// over, unless another error showed meanwhile.
void error_hide(TNY_message_recieved_data&) {
    if (g_error_shown.isValid() && g_error_shown.elapsed() < kErrorReadMs) {
        const int serial = g_error_serial;
        QTimer::singleShot(int(kErrorReadMs - g_error_shown.elapsed()),
                           QCoreApplication::instance(), [serial] {
                               if (serial != g_error_serial) return;
                               g_error_shown.invalidate();
                               call(g_calls.hide_hint);
                           });
        return;
    }
    g_error_shown.invalidate();
    call(g_calls.hide_hint);
}

// Deletes a memo on the server, in the local memo file and in the views of its box.
void delete_memo(const QString& box, const QString& key,
                 const TNY_call<void(const QString&)>& view) {
    if (TNY_ns_packet_object* ns = ns_client()) send_delete_message_linekey(*ns, box, key, 0);
    db_delete_message_of_msg_key_kind(box, key);
    call(view, key);
}

void delete_link_key(TNY_message_recieved_data& r) {
    if (dml_execute_fetch(kFetchDeleteLinkKey, nullptr, r.user_ids, g_calls.fetch_error,
                          g_calls.network_error, {}, {}))
        call(g_calls.delete_link_view, r.user_ids);
}

}  // namespace

void set_dispatch_calls(const TNY_dispatch_calls& calls) {
    g_calls = calls;
}

TNY_dispatch_calls& dispatch_calls() {
    return g_calls;
}

void install_dispatch_rows() {
    g_error_shown.invalidate();
    ++g_error_serial;  // a hide still waiting is dropped
    // Packets read by the data layer alone.
    rows({3024}, [](TNY_message_recieved_data& r) { recieved_ds_tool_change_buddy(r.bytes()); });
    rows({3057}, [](TNY_message_recieved_data& r) { recieved_ds_tool_apply_env(r.bytes()); });
    parser_rows({4026}, recieved_ns_delete_message);
    rows({4030, 4041, 4052, 4054, 4055, 4056},
         [](TNY_message_recieved_data& r) { recieved_ns_change_user(r.cmd, r.bytes()); });
    rows({4034, 4037, 4038}, button_data_ok);
    rows({4035, 4036}, [](TNY_message_recieved_data& r) { recieved_ns_button_data(r.bytes()); });
    rows({4109, 4110}, [](TNY_message_recieved_data& r) {
        if (TNY_ns_packet_object* ns = ns_client()) ns->recieved_ns_state_list(r.bytes());
    });
    rows({4111}, [](TNY_message_recieved_data& r) {
        if (TNY_ns_packet_object* ns = ns_client()) ns->recieved_ns_phone_state_list(r.bytes());
    });
    packet_rows({4249, 4275, 4277}, recieved_ns_chatroom_unread_cnt);
    packet_rows({4250, 4276, 4278}, recieved_ns_chatline_unread_cnt);
    // The server's key for a line sent under the client's (the receive worker hands it over).
    packet_rows({4641}, recieved_ns_chat_linekey_response);
    parser_rows(
        {4657, 4660, 4661, 4663, 4664, 4666, 4667, 4668, 4669, 4670, 4685, 4686, 4688, 4689, 4773,
         4776, 4820, 4821, 4823, 4824, 4825, 4826, 4850, 4851, 4852, 4857, 4858, 4859, 4860},
        recieved_json_cmd);
    parser_rows({4680}, recieved_custom_json_data);
    parser_rows({4681, 4682, 4687}, recieved_ns_new_version);
    parser_rows({4757}, recieved_translate_callback);
    packet_rows({4758}, recieved_ns_set_trans_lang);
    packet_rows({4770, 4774, 4775}, update_reaction);
    parser_rows({4807}, recieved_check_msg_callback);
    rows({5010}, [](TNY_message_recieved_data& r) {
        if (TNY_ns_packet_object* ns = ns_client()) recieved_sb_chat_user_change(*ns, r.data);
    });
    parser_rows({10008}, recieved_hs_call_data);
    parser_rows({10010, 10011}, recieved_hs_data);
    parser_rows({10012}, recieved_hs_select_data_chat);
    parser_rows({10013}, recieved_hs_select_data_msg);
    parser_rows({11001}, recieved_count_put_data);
    parser_rows({11002}, recieved_count_user_put_data);
    rows({12006}, [](TNY_message_recieved_data& r) {
        if (TNY_ns_packet_object* ns = ns_client())
            recieved_ns_phone_recv_data(*ns, r.bytes(), main_phone_events());
    });

    // The work messages the dispatcher answers itself.
    rows({99945}, error_display);
    rows({100006}, [](TNY_message_recieved_data& r) {
        delete_memo(QStringLiteral("recv"), r.user_ids, g_calls.delete_recv_view);
    });
    rows({100007}, [](TNY_message_recieved_data& r) {
        delete_memo(QStringLiteral("send"), r.user_ids, g_calls.delete_send_view);
    });
    rows({100011}, [](TNY_message_recieved_data&) { call(g_calls.bring_to_front); });
    rows({100013}, error_hide);
    rows({100015}, delete_link_key);
    rows({100018},
         [](TNY_message_recieved_data& r) { PL_delete_view_unread_msg_list(r.user_ids); });
    rows({100017}, [](TNY_message_recieved_data&) {
        if (g_calls.start_fetch_thread) g_calls.start_fetch_thread(kFetchCountLink);
    });
    rows({100617}, [](TNY_message_recieved_data& r) {
        PL_data_velmor_call_history(r.user_ids, r.user_data.toInt());
    });
    rows({100623}, [](TNY_message_recieved_data&) { PL_check_popup_form(); });
    rows({100624}, [](TNY_message_recieved_data&) { PL_check_popup_rec_form(); });
    rows({108001}, [](TNY_message_recieved_data& r) { call(g_calls.search_ps_wait, r.user_ids); });
}
