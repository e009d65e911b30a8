// The client's start steps and their end steps.
#include "app/client_start.h"

#include <QDate>
#include <exception>

#include "addrbook/addr_node.h"
#include "app/fetch_wiring.h"
#include "config/alert_group_list.h"
#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/ini_file.h"
#include "config/prog_opt.h"
#include "core/callbacks.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/safe_thread_list.h"
#include "core/schedules.h"
#include "core/work_queue.h"
#include "dispatch/memo_helpers.h"
#include "fetch/addr_server_sql.h"
#include "fetch/addr_sync_requests.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/chat_content_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/chat_search_sync.h"
#include "fetch/fetch_count_jobs.h"
#include "fetch/fetch_write_jobs.h"
#include "fetch/link_alert_requests.h"
#include "fetch/local_chat_requests.h"
#include "fetch/local_lookups.h"
#include "fetch/local_memo_requests.h"
#include "fetch/memo_list_requests.h"
#include "fetch/read_status_requests.h"
#include "fetch/rest_requests.h"
#include "fetch/short_requests.h"
#include "forms/form_geometry.h"
#include "forms/form_list.h"
#include "graphics/emoticons.h"
#include "localdb/addr_store.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "main_context/main_context.h"
#include "main_window/chat_list_store_job.h"
#include "messages/memo_in.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/buddy_tree_upkeep.h"
#include "model/call_table.h"
#include "model/presence_queue.h"
#include "model/user_drag_format.h"
#include "model/work_records.h"
#include "net/ds_client.h"
#include "net/http_client.h"
#include "ns/ns_client.h"
#include "sound/sound_thread.h"
#include "trees/tree_calls.h"
#include "web/control_factories.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"
#include "web/web_launchers.h"

namespace {

// A step of a facility this platform does not have.
TNY_start_step nothing_here(const char* name) {
    const QString text = QString::fromLatin1(name);
    return {text,
            [text] {
                add_log(QStringLiteral("[start step] ") + text + QStringLiteral(": not used here"),
                        0);
            },
            {}};
}

}  // namespace

bool TNY_start_steps::start() {
    for (; started_ < int(steps_.size()); ++started_) {
        const TNY_start_step& step = steps_[size_t(started_)];
        try {
            add_log(QStringLiteral("[start step] ") + step.name, 0);
            if (step.start) step.start();
        } catch (...) {
            add_log(QStringLiteral("[start step] ") + step.name + QStringLiteral(" failed: ") +
                        current_exception_text(),
                    1);
            return false;
        }
    }
    return true;
}

void TNY_start_steps::end() {
    while (started_ > 0) {
        const TNY_start_step& step = steps_[size_t(--started_)];
        try {
            if (step.end) step.end();
        } catch (...) {
            add_log(QStringLiteral("[end step] ") + step.name + QStringLiteral(" failed: ") +
                        current_exception_text(),
                    1);
        }
    }
}

std::vector<TNY_start_step> client_start_steps() {
    std::vector<TNY_start_step> steps;
    // First made, last ended: the log takes the lines of every other end step.
    steps.push_back({QStringLiteral("log"), {}, [] { stop_log(); }});
    steps.push_back({QStringLiteral("sound"), {}, [] { stop_sound(); }});
    steps.push_back({QStringLiteral("graphics"), [] { install_gif_animation_maker(); }, {}});
    steps.push_back(
        {QStringLiteral("window helpers"), [] { set_default_form_size_from_work_area(); }, {}});
    steps.push_back(nothing_here("rich-text editor, OLE and COM"));
    steps.push_back({QStringLiteral("drag formats"), [] { register_user_drag_formats(); },
                     [] { unregister_user_drag_formats(); }});
    steps.push_back(nothing_here("timer resolution"));
    steps.push_back({QStringLiteral("common helpers"),
                     [] {
                         reset_process_state();
                         server_time_offset.store(0);
                         init_process_state(
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
                     },
                     {}});
    steps.push_back(nothing_here("browser emulation"));
    // Before the first thread: the HTTP library reads the environment here, once.
    steps.push_back({QStringLiteral("HTTP"), [] { http_global_init(); }, {}});
    // The hidden form pages of the outside browsers can hold passwords: none outlives the run.
    steps.push_back({QStringLiteral("hidden web pages"), {}, [] { delete_temp_files(); }});
    steps.push_back({QStringLiteral("server rules"),
                     [] {
                         (void)dadi_rules();
                         (void)dadi_alert_list();
                     },
                     {}});
    steps.push_back({QStringLiteral("local database"),
                     [] {
                         db_create_components();
                         install_chat_room_db();
                         install_memo_read_recorder();
                     },
                     [] { db_free_components(); }});
    steps.push_back({QStringLiteral("fetch client"),
                     [] {
                         install_local_lookups();
                         install_local_chat_requests();
                         install_local_memo_requests();
                         install_chat_search_sync();
                         install_chat_content_requests();
                         install_chat_history_requests();
                         install_chat_collect_requests();
                         install_memo_list_requests();
                         install_link_alert_requests();
                         install_read_status_requests();
                         install_fetch_write_jobs();
                         install_fetch_count_jobs();
                         install_short_requests();
                         install_addr_sync_requests();
                         install_rest_requests();
                         // The address book mirrors its changes with the main window's handlers.
                         set_addr_server_hook(
                             addr_server_hook_to([](int command, const QString& sql) {
                                 return PL_dml_execute_fetch(command, {}, sql, {});
                             }));
                     },
                     [] { set_addr_server_hook({}); }});
    steps.push_back({QStringLiteral("DS client"), [] { (void)global_ds_client(); }, {}});
    steps.push_back({QStringLiteral("NS client"),
                     [] {
                         auto* ns = new TNY_ns_packet_object();
                         set_ns_client(ns);
                         set_buddy_tree_ns_client(ns);
                     },
                     [] {
                         TNY_ns_packet_object* ns = ns_client();
                         set_buddy_tree_ns_client(nullptr);
                         set_ns_client(nullptr);
                         delete ns;
                     }});
    steps.push_back({QStringLiteral("data model"),
                     [] {
                         set_recv_dadi_queue(new TNY_recv_queue());
                         set_dadi_callback_queue(new TNY_callback_queue());
                         // The due work the keep-alive pass hands to the callback queue.
                         set_dadi_schedule_list(new TNY_schedule_list());
                         create_phone_users();
                         create_self_tree_user_node();
                         create_select_tree_user_node();
                         create_dadi_state_queue();
                         connect_presence_queue(ns_client());
                         create_work_queue_workers();
                         install_chat_list_store_job();
                         create_self_addr_nodes();
                     },
                     [] {
                         // The NS workers and the DS receive thread feed the queues freed
                         // here: they stop and are joined first.
                         if (TNY_ns_packet_object* ns = ns_client()) ns->end_link();
                         global_ds_client().DisConnect(QStringLiteral("end steps"));
                         free_self_addr_nodes();
                         free_work_queue_workers();
                         connect_presence_queue(nullptr);
                         free_dadi_state_queue();
                         clear_select_tree_user_node();
                         clear_self_tree_user_node();
                         free_phone_users();
                         TNY_schedule_list* schedules = dadi_schedule_list();
                         set_dadi_schedule_list(nullptr);
                         delete schedules;
                         TNY_callback_queue* callbacks = dadi_callback_queue();
                         set_dadi_callback_queue(nullptr);
                         delete callbacks;
                         TNY_recv_queue* records = recv_dadi_queue();
                         set_recv_dadi_queue(nullptr);
                         delete records;
                     }});
    // The call sets that older parts keep where they are used, referenced from the context.
    steps.push_back({QStringLiteral("main window context"),
                     [] {
                         TNY_main_context& c = main_context();
                         c.chat_calls = &chat_window_calls();
                         c.server_cmds = &server_cmd_calls();
                         c.trees = new TNY_trees_context();
                         c.unread_users = new TNY_unread_users_calls();
                     },
                     [] {
                         TNY_main_context& c = main_context();
                         set_unread_users_calls({});
                         delete c.unread_users;
                         delete c.trees;
                         c = TNY_main_context{};
                     }});
    steps.push_back({QStringLiteral("base forms"), [] { set_form_list(new TNY_form_list()); },
                     [] {
                         TNY_form_list* list = form_list();
                         set_form_list(nullptr);
                         delete list;
                     }});
    // The options decide the data root, which holds the settings file.
    steps.push_back({QStringLiteral("settings"),
                     [] {
                         const TNY_dadi_prog_opt& options = create_prog_opt();
                         create_config(get_home_db_dir(false) + QStringLiteral("nyx_config.ini"),
                                       &options);
                         install_fetch_db_kind();  // the query client's dialect, by option
                     },
                     // What was saved reaches the disk before the program ends.
                     [] { ini_file_wait_syncs(); }});
    // Notice windows, the focus window and the picture queue, after the settings they read.
    steps.push_back({QStringLiteral("web services"),
                     [] {
                         start_hint_windows();
                         start_dummy_form();
                         start_picture_queue();
                     },
                     [] {
                         free_picture_queue();
                         close_dummy_form();
                         free_shade_frames();
                         free_menu_items(kMenuKindAll);
                         free_hint_windows();
                     }});
    return steps;
}
