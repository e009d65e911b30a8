// The error handlers of the main window, run on the main thread from a snapshot of the sender.
#include "dispatch/error_callbacks.h"

#include <QCoreApplication>
#include <QThread>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "messages/ns_server_cmds.h"
#include "net/command_codes.h"
#include "net/cs_client.h"
#include "ns/ns_client.h"
#include "platform/context_post.h"

namespace {

TNY_error_window_calls g_calls;

constexpr int kErrorDisplay = 99945;
constexpr int kErrorHide = 100013;
constexpr int kWrongPassword = 13005;
constexpr int kWrongPasswordLocked = 13036;

// What the handlers read of the sender, taken on the thread that reports.
struct TSenderSnapshot {
    bool fetch = false, ns = false, cs = false, own_thread = false;
    int fetch_command = -1;
    QString room_key;
    // The fetch client's tree; only compared on the main thread, never reached through here.
    const void* tree = nullptr;
    int cs_result = 0;
    // The sender is the NS client and the failed connection its second (etc) link.
    bool ns_etc_link = false;
};

TSenderSnapshot snapshot(TNY_network_component* sender, TNY_tcp_client* client) {
    TSenderSnapshot s;
    if (!sender) return s;
    s.own_thread = sender->FUseThread;
    if (auto* fetch = dynamic_cast<TNY_fetch_packet_object*>(sender)) {
        s.fetch = true;
        s.fetch_command = fetch->command;
        s.room_key = fetch->room_key;
        s.tree = fetch->TreeView.load();
    } else if (auto* ns = dynamic_cast<TNY_ns_packet_object*>(sender)) {
        s.ns = ns == ns_client();
        s.ns_etc_link = client && client != &ns->tcp_client();
    } else if (auto* cs = dynamic_cast<TNY_cs_packet_object*>(sender)) {
        s.cs = true;
        s.cs_result = cs->result_code();
    }
    return s;
}

void on_main(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    post_to_context(app, std::move(fn));
}

// Taking the call itself, not its function: an unset call is then reported by name.
void call(const TNY_call<void()>& fn) {
    if (fn) fn();
}

bool is_chat_read(int command) {
    return command == 25809 || command == 25811 || command == 25815 || command == 25856;
}

// The shared step for a failed chat read.
void PL_erorr_chat_form(const TSenderSnapshot& s) {
    if (!s.fetch) return;
    add_log(QStringLiteral("[PL_erorr_chat_form] ") + get_fetch_command_name(s.fetch_command), 0);
    if (!is_chat_read(s.fetch_command)) return;
    if (s.tree && g_calls.end_tree_sync) g_calls.end_tree_sync(s.tree);
    TNY_chat_room_item* room = find_pushed_room(s.room_key);
    if (!room) {
        add_log(QStringLiteral("[PL_erorr_chat_form] Did not find a room item...."), 0);
        return;
    }
    if (!(g_calls.release_chat_window && g_calls.release_chat_window(room)))
        call(g_calls.release_chat_tab);
    add_log(QStringLiteral("[PL_erorr_chat_form] Refresh the TOnChatView"), 3);
}

void handle_protocol_error(const TSenderSnapshot& s, const QString& data,
                           TNY_error_position position) {
    const bool graded = position != uep_normal;
    if (graded) {
        call(g_calls.release_main);
        PL_erorr_chat_form(s);
    }
    set_dml_chat_work(false);
    if (graded) {
        call(g_calls.release_buddy_page);
        if (g_calls.release_msgbox) g_calls.release_msgbox(true);
        call(g_calls.release_collection_view);
    }
    switch (position) {
        case uep_error:
            add_log(QStringLiteral("[Error-uep_error] ") + data, 3);
            break;
        case uep_normal:
            add_log(data, 0);
            break;
        case uep_error_display: {
            add_log(QStringLiteral("[Error-uep_error_display] ") + data, 3);
            TNY_ns_packet_object* ns = ns_client();
            if (!(ns && ns->reconnecting()) && !s.ns)
                PG_push_work_message(kErrorDisplay, nullptr, {}, data);
            break;
        }
        case uep_error_buddy:
            add_log(QStringLiteral("[Error-uep_error_buddy] ") + data, 3);
            break;
    }
}

void handle_network_error(const TSenderSnapshot& s, const QString& error, bool hint) {
    add_log(QStringLiteral("[NETWORK] ") + error, 1);
    set_dml_chat_work(false);
    call(g_calls.release_main);
    call(g_calls.release_buddy_page);
    PL_erorr_chat_form(s);
    if (g_calls.release_msgbox) g_calls.release_msgbox(false);
    call(g_calls.release_collection_view);
    const bool login_card = g_calls.login_card_showing && g_calls.login_card_showing();
    if (hint) {
        TNY_ns_packet_object* ns = ns_client();
        const bool quiet_reconnect = ns && !s.ns_etc_link && ns->reconnecting();
        if (!s.fetch && !quiet_reconnect) PG_push_work_message(kErrorDisplay, nullptr, {}, error);
        if (!(s.own_thread && config()->Env_safe_thread_mode) && login_card && s.cs) {
            if (s.cs_result == kWrongPassword || s.cs_result == kWrongPasswordLocked)
                call(g_calls.clear_password);
            call(g_calls.tint_login_frame);
        }
    } else {
        PG_push_work_message(kErrorHide, nullptr, {}, error);
    }
    if (login_card) {
        clear_logining();
        if (g_calls.enable_login_ctrls)
            g_calls.enable_login_ctrls(true, QStringLiteral("PL_callback_network_error"));
    }
}

}  // namespace

void set_error_window_calls(const TNY_error_window_calls& calls) {
    g_calls = calls;
}

TNY_error_window_calls& error_window_calls() {
    return g_calls;
}

void PL_callback_network_error(TNY_network_component* Sender, TNY_tcp_client* Aclient,
                               const QString& Aerror, bool Ahint, int) {
    const TSenderSnapshot s = snapshot(Sender, Aclient);
    on_main([s, Aerror, Ahint] { handle_network_error(s, Aerror, Ahint); });
}

void PL_error_packet_object(TNY_network_component* Sender, const QString& Adata,
                            TNY_error_position Aposition) {
    const TSenderSnapshot s = snapshot(Sender, nullptr);
    on_main([s, Adata, Aposition] { handle_protocol_error(s, Adata, Aposition); });
}
