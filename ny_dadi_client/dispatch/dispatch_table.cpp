// The row table and the dispatch of one record.
#include "dispatch/dispatch_table.h"

#include <algorithm>
#include <unordered_map>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/work_queue.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "net/command_codes.h"

namespace {

// Packets relayed from the dispatch server, the notification server's packets and the work
// messages; every number the main window answers.
const std::vector<TNY_dispatch_row> kRows = {
    {3024, "recieved_ds_tool_change_buddy"},
    {3057, "recieved_ds_tool_apply_env"},
    {3099, "PL_recieved_dup_user"},
    {4006, "PL_recieved_ns_connect"},
    {4011, "PL_recieved_ns_send_msg"},
    {4018, "PL_recieved_ns_confirm_msg"},
    {4025, "PL_recieved_ns_send_msg"},
    {4026, "recieved_ns_delete_message"},
    {4030, "recieved_ns_change_user"},
    {4034, "PL_recieved_ns_button_data_ok"},
    {4035, "recieved_ns_button_data"},
    {4036, "recieved_ns_button_data"},
    {4037, "PL_recieved_ns_button_data_ok"},
    {4038, "PL_recieved_ns_button_data_ok"},
    {4041, "recieved_ns_change_user"},
    {4052, "recieved_ns_change_user"},
    {4054, "recieved_ns_change_user"},
    {4055, "recieved_ns_change_user"},
    {4056, "recieved_ns_change_user"},
    {4109, "recieved_ns_state_list"},
    {4110, "recieved_ns_state_list"},
    {4111, "recieved_ns_phone_state_list"},
    {4249, "recieved_ns_chatroom_unread_cnt"},
    {4250, "recieved_ns_chatline_unread_cnt"},
    {4254, "PL_recieved_deputy_list"},
    {4262, "PL_recieved_ns_unreadall_count"},
    {4275, "recieved_ns_chatroom_unread_cnt"},
    {4276, "recieved_ns_chatline_unread_cnt"},
    {4277, "recieved_ns_chatroom_unread_cnt"},
    {4278, "recieved_ns_chatline_unread_cnt"},
    {4610, "recieved_ns_change_buddy"},
    {4641, "recieved_ns_chat_linekey_response"},
    {4657, "recieved_json_cmd"},
    {4660, "recieved_json_cmd"},
    {4661, "recieved_json_cmd"},
    {4663, "recieved_json_cmd"},
    {4664, "recieved_json_cmd"},
    {4666, "recieved_json_cmd"},
    {4667, "recieved_json_cmd"},
    {4668, "recieved_json_cmd"},
    {4669, "recieved_json_cmd"},
    {4670, "recieved_json_cmd"},
    {4680, "recieved_custom_json_data"},
    {4681, "recieved_ns_new_version"},
    {4682, "recieved_ns_new_version"},
    {4685, "recieved_json_cmd"},
    {4686, "recieved_json_cmd"},
    {4687, "recieved_ns_new_version"},
    {4688, "recieved_json_cmd"},
    {4689, "recieved_json_cmd"},
    {4751, "PL_recieve_kick_out"},
    {4756, "PL_recieve_kick_out"},
    {4757, "recieved_translate_callback"},
    {4758, "recieved_ns_set_trans_lang"},
    {4770, "PL_update_reaction"},
    {4771, "PL_recieve_recv_emoticon"},
    {4773, "recieved_json_cmd"},
    {4774, "PL_update_reaction"},
    {4775, "PL_update_reaction"},
    {4776, "PL_recieve_change_pass"},
    {4806, "PL_reset_open_chat"},
    {4807, "PL_send_msg_result"},
    {4820, "recieved_json_cmd"},
    {4821, "recieved_json_cmd"},
    {4823, "recieved_json_cmd"},
    {4824, "recieved_json_cmd"},
    {4825, "recieved_json_cmd"},
    {4826, "recieved_json_cmd"},
    {4850, "recieved_json_cmd"},
    {4851, "recieved_json_cmd"},
    {4852, "recieved_json_cmd"},
    {4857, "recieved_json_cmd"},
    {4858, "recieved_json_cmd"},
    {4859, "recieved_json_cmd"},
    {4860, "recieved_json_cmd"},
    {5003, "PL_recieved_sb_chat_data"},
    {5010, "recieved_sb_chat_user_change"},
    {9001, "PL_recieved_link_alert"},
    {9002, "PL_recieved_link_alert"},
    {9004, "PL_recieved_link_alert"},
    {9005, "PL_recieved_link_alert"},
    {10008, "recieved_hs_call_data"},
    {10010, "recieved_hs_data"},
    {10011, "recieved_hs_data"},
    {10012, "recieved_hs_select_data_chat"},
    {10013, "recieved_hs_select_data_msg"},
    {11001, "recieved_count_put_data"},
    {11002, "recieved_count_user_put_data"},
    {12006, "recieved_ns_phone_recv_data"},
    {99926, "PL_data_velmor_display_count_btn"},
    {99943, "PL_data_velmor_refresh_current_treeview"},
    {99944, "PL_data_velmor_refresh_current_view"},
    {99945, "DATA_VELMOR_ERROR_DISPLAY"},
    {99946, "PL_data_velmor_ns_work"},
    {99947, "PL_data_changed_state"},
    {99948, "PL_data_changed_state_alert"},
    {99949, "PL_data_velmor_refresh_unread_count"},
    {99950, "PL_data_velmor_show_message_view"},
    {99951, "PL_data_velmor_show_chat"},
    {99955, "PM_main_logoutClick"},
    {99961, "PL_data_velmor_view_file"},
    {99964, "PL_data_velmor_chat_upload_file"},
    {99969, "PL_velmor_auto_idle"},
    {99970, "PL_velmor_auto_idle"},
    {99972, "PL_data_velmor_tr_user_buddy_visible"},
    {99973, "PL_data_velmor_chat_download_file"},
    {99976, "PL_data_velmor_open_link_alert"},
    {99977, "PL_data_velmor_display_func_btn_count"},
    {99978, "PL_velmor_auto_idle"},
    {99994, "PL_data_velmor_init_show_messenger"},
    {99997, "PL_data_velmor_form_show"},
    {99998, "PL_data_velmor_form_resize"},
    {100001, "PL_data_velmor_get_chat_history"},
    {100002, "PL_data_velmor_recreate_user_form"},
    {100003, "PL_data_velmor_get_chat_find_list"},
    {100004, "PL_data_velmor_refresh_treeview"},
    {100005, "PL_data_velmor_check_web_cam"},
    {100006, "DATA_VELMOR_DELETE_RECV_MSG"},
    {100007, "DATA_VELMOR_DELETE_SEND_MSG"},
    {100008, "PL_data_velmor_drop_file"},
    {100009, "PL_data_velmor_drop_file"},
    {100010, "PL_data_velmor_chat_invite_click"},
    {100011, "force_foreground_window"},
    {100012, "PL_data_velmor_change_filelist"},
    {100013, "hide_hint"},
    {100014, "PL_data_velmor_get_chat_history"},
    {100015, "DATA_VELMOR_DELETE_LINK_KEY"},
    {100017, "PL_start_fetch_thread"},
    {100018, "PL_delete_view_unread_msg_list"},
    {100019, "PL_data_velmor_show_inout_box"},
    {100023, "PL_restart_application"},
    {100024, "PL_refresh_self_image"},
    {100025, "PL_data_velmor_fail_logout"},
    {100027, "PL_data_velmor_send_clipborad_chat_data"},
    {100028, "PL_data_velmor_add_app_click_btn"},
    {100029, "PL_run_command_word"},
    {100600, "PL_data_velmor_file_translate_callback"},
    {100601, "PL_data_velmor_translate_file_download"},
    {100602, "PL_data_velmor_add_app_click_top_btn"},
    {100603, "PL_data_server_favor_message"},
    {100604, "PL_data_server_favor_message"},
    {100605, "PL_data_server_favor_message"},
    {100606, "PL_data_server_favor_message"},
    {100607, "PL_data_velmor_custom_data"},
    {100608, "PL_data_velmor_common_json_cmd"},
    {100609, "PL_data_velmor_goodbye_user"},
    {100610, "PL_data_velmor_goodbye_user_quiet"},
    {100611, "PL_data_velmor_show_send_msg_form"},
    {100612, "PL_data_velmor_show_blinked_chat"},
    {100613, "PL_data_velmor_show_msg_view"},
    {100614, "PL_data_velmor_show_server_msg"},
    {100615, "PL_data_velmor_show_chat_room"},
    {100616, "PL_ask_upgrade_now"},
    {100617, "PL_data_velmor_call_history"},
    {100618, "PL_data_velmor_run_func_btn"},
    {100619, "PL_send_line_state_2"},
    {100620, "PL_send_line_state_3"},
    {100621, "PL_external_check"},
    {100623, "PL_check_popup_form"},
    {100624, "PL_check_popup_rec_form"},
    {100625, "PL_data_velmor_view_file_2"},
    {100626, "PL_delete_message_of_msg_key_list"},
    {100628, "PL_data_velmor_refresh_call_count"},
    {100629, "PL_data_velmor_show_chat_2"},
    {100647, "PL_data_velmor_taskbar_check"},
    {100648, "PL_data_velmor_read_dept_group"},
    {100649, "PL_data_velmor_buddy_request_check"},
    {108001, "PL_search_ps_wait"},
};

std::unordered_map<int, TNY_dispatch_handler>& handlers() {
    static std::unordered_map<int, TNY_dispatch_handler> map;
    return map;
}

const TNY_dispatch_row* find_row(int number) {
    auto it = std::lower_bound(kRows.begin(), kRows.end(), number,
                               [](const TNY_dispatch_row& row, int n) { return row.number < n; });
    return it != kRows.end() && it->number == number ? &*it : nullptr;
}

// The idle and wake messages come with every change of the user's activity: no start line.
bool quiet(int number) {
    return number == 99969 || number == 99970;
}

// Writes the closing line however the handler ends.
struct TEndLine {
    ~TEndLine() { add_log(QStringLiteral("[PL_ns_processRecieved] end..."), 0); }
};

}  // namespace

const std::vector<TNY_dispatch_row>& dispatch_rows() {
    return kRows;
}

QString dispatch_row_handler(int number) {
    const TNY_dispatch_row* row = find_row(number);
    return row ? QString::fromLatin1(row->handler) : QString();
}

bool set_dispatch_row(int number, TNY_dispatch_handler handler) {
    if (!find_row(number)) {
        add_log(QStringLiteral("[set_dispatch_row] no row for %1.").arg(number), 3);
        return false;
    }
    if (handler)
        handlers()[number] = std::move(handler);
    else
        handlers().erase(number);
    return true;
}

bool has_dispatch_handler(int number) {
    return handlers().count(number) > 0;
}

void clear_dispatch_handlers() {
    handlers().clear();
}

void PL_ns_processRecieved(TNY_message_recieved_data* record) {
    if (is_program_close() || !ns_client() || is_logouting()) return;
    if (!record) {
        add_log(QStringLiteral("[PL_ns_processRecieved] do not exists the object."), 0);
        return;
    }
    const int number = record->cmd;
    if (!quiet(number))
        add_log(QStringLiteral("[PL_ns_processRecieved] start[%1/%2]...")
                    .arg(get_ns_command_name(number), get_data_command_name(number)),
                0);
    TEndLine end;
    const TNY_dispatch_row* row = find_row(number);
    if (!row) return;
    auto it = handlers().find(number);
    if (it == handlers().end()) {
        add_log(QStringLiteral("[PL_ns_processRecieved] %1 is not available: %2 dropped.")
                    .arg(QString::fromLatin1(row->handler))
                    .arg(number),
                3);
        return;
    }
    // A copy: a handler may replace its own row while it runs.
    const TNY_dispatch_handler handler = it->second;
    handler(*record);
}

void install_dispatcher() {
    main_context().dispatch = [](TNY_message_recieved_data& record) {
        // A held object lives until the record is done with, however the handler ends.
        struct TRelease {
            TNY_message_recieved_data& r;
            ~TRelease() {
                if (!r.FreeUserObj) release_held_work_object(r.user_obj);
            }
        } release{record};
        PL_ns_processRecieved(&record);
    };
}
