// The button, count, deputy and emoticon handlers of the main window.
#include "dispatch/change_handlers.h"

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/json_rows.h"
#include "net/rest_rows.h"
#include "ns/memo_packet.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

namespace {

constexpr int kRunFuncBtn = 100618;
constexpr int kBuddyVisible = 99972;

// Taking the call itself, not its function: an unset call is then reported by name.
void call(const TNY_call<void()>& fn) {
    if (fn) fn();
}

}  // namespace

TNY_deputy_state& deputy_state() {
    static TNY_deputy_state state;
    return state;
}

void TNY_change_handlers::PL_recieved_ns_button_data_ok(const QByteArray& packet) {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns) return;
    TNY_button_bar_calls bar;
    bar.rebuild_func_buttons = calls.rebuild_func_buttons;
    bar.rebuild_count_buttons = calls.rebuild_count_buttons;
    bar.count_panel_has_height = calls.count_panel_has_height;
    bar.hide_hint = calls.hide_hint;
    recieved_ns_button_data_ok(*ns, packet, bar);
    if (config()->Env_use_service_tab) call(calls.build_service_tab);
    call(calls.make_user_popup_items);
    auto* callback = new TNY_callback(
        0, {}, {},
        [this](int) {
            call(calls.login_after_change_state);
            if (!(calls.hotclip_open && calls.hotclip_open())) call(calls.open_hot_clips);
            PG_push_work_message(kRunFuncBtn, nullptr);
        },
        nullptr, {}, QStringLiteral("TFM_main.PL_recieved_ns_button_data_ok"));
    if (!add_dadi_callback(callback, 0)) delete callback;
}

void TNY_change_handlers::PL_recieved_ns_unreadall_count(const QByteArray& packet) {
    if (TNY_ns_packet_object* ns = ns_client())
        recieved_ns_unreadall_count(*ns, packet, calls.refresh_unread_counts);
}

void TNY_change_handlers::PL_recieved_deputy_list(const QByteArray& packet) {
    TNY_deputy_state& deputy = deputy_state();
    deputy = {};
    TNY_json_document_work work;
    work.ToLevel = 3;
    work.Execute(recieved_deputy_list(packet));
    QString ids, start, end;
    int rows = 0;
    for (int i = 0; i < work.Count; ++i) {
        const TNY_dadi_fetch_fields* row = work.GetFields(i);
        if (!row) continue;
        // A member of an object in a list is named after the list: "<key>.<member>".
        const QString key = row->FieldString(QStringLiteral("@json_key@"));
        const auto field = [&](const char* name) {
            const QString plain = QLatin1String(name);
            return row->Fields(plain) ? plain : key + QLatin1Char('.') + plain;
        };
        // Only the deputy objects; the enclosing objects carry no deputy.
        if (!row->Fields(field("deputy_id"))) continue;
        ++rows;
        ids += row->FieldString(field("deputy_id")) + QLatin1Char('|');
        start = row->FieldString(field("deputy_st_date"));
        end = row->FieldString(field("deputy_end_date"));
    }
    if (rows == 0) return;
    deputy.ids = ids;
    deputy.start_date = start;
    deputy.end_date = end;
    add_log(QStringLiteral("deputy user     : %1\r\ndeputy st date  : %2\r\ndeputy end date : %3")
                .arg(ids, start, end),
            3);
}

void TNY_change_handlers::PL_recieve_recv_emoticon() {
    const QString own = own_user_id();
    if (calls.search_profiles) calls.search_profiles(own);
    if (calls.loading_profiles) delay_while_active(profile_wait_ms, calls.loading_profiles);
    if (TNY_contacts_item* self = find_contacts_item_of_id(own)) apply_self_user_info(self);
    call(calls.start_emoticon_download);
}

void TNY_change_handlers::PL_chat_rooms_change_new_count(const TNY_chat_room_list& list) {
    add_log(QStringLiteral("[PL_chat_rooms_change_new_count] count=%1").arg(list.new_chat_count()),
            3);
    if (calls.set_chat_badge) (void)calls.set_chat_badge(list.new_chat_count());
}

void TNY_change_handlers::PL_data_velmor_tr_user_buddy_visible() {
    add_log(QStringLiteral("PL_data_velmor_tr_user_buddy_visible"), 3);
    if (calls.select_first_buddy_row) (void)calls.select_first_buddy_row();
}

void TNY_change_handlers::PL_click_user_popup_btn(const QString& hint) {
    bool ok = false;
    const int index = hint.section(QLatin1Char('|'), 1, 1).toInt(&ok);
    const std::vector<TNY_dadi_btn_object*>& items = func_btn_list().FpopupMenus;
    if (!ok || index < 0 || index >= int(items.size()) || !items[size_t(index)]) return;
    TNY_dadi_btn_object* button = items[size_t(index)];
    if (button == func_btn_list().Fprogram_search) {
        const QString name =
            calls.first_user_of_current_tree ? calls.first_user_of_current_tree() : QString();
        if (!name.isEmpty() && calls.run_btn_popup_url) calls.run_btn_popup_url(button, name);
        return;
    }
    if (calls.click_main_func_btn) calls.click_main_func_btn(button);
}

void TNY_change_handlers::install() {
    dispatch_calls().button_data_ok = [this](const QByteArray& packet) {
        PL_recieved_ns_button_data_ok(packet);
    };
    set_dispatch_row(
        4262, [this](TNY_message_recieved_data& r) { PL_recieved_ns_unreadall_count(r.bytes()); });
    set_dispatch_row(4254,
                     [this](TNY_message_recieved_data& r) { PL_recieved_deputy_list(r.bytes()); });
    set_dispatch_row(4771, [this](TNY_message_recieved_data&) { PL_recieve_recv_emoticon(); });
    set_dispatch_row(kBuddyVisible, [this](TNY_message_recieved_data&) {
        PL_data_velmor_tr_user_buddy_visible();
    });
    chat_room_list_main().FOnChangeNewCount = [this](TNY_chat_room_list* list) {
        if (list) PL_chat_rooms_change_new_count(*list);
    };
}

void TNY_change_handlers::release() {
    dispatch_calls().button_data_ok = nullptr;
    for (int n : {4262, 4254, 4771, kBuddyVisible}) set_dispatch_row(n, {});
    chat_room_list_main().FOnChangeNewCount = nullptr;
}
