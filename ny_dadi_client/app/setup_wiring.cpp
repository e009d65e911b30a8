#include "app/setup_wiring.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

#include "app/phone_wiring.h"
#include "app/recommend_wiring.h"
#include "chatlines/chat_line_data.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "core/html_text.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/on_auto_run.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_skin.h"
#include "main_window/phone_controls.h"
#include "messages/ns_server_cmds.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "ns/ns_buttons_in.h"
#include "ns/ns_client.h"
#include "ns/ns_commands.h"
#include "ns/ns_requests.h"
#include "settings_ui/setup_calls.h"
#include "trees/buddy_requests.h"

namespace {

// The characters a status text never carries to the server.
QString strip_status(QString text) {
    for (QChar c : {u'"', u'&', u'\'', u'<', u'>'}) text.remove(c);
    return text;
}

}  // namespace

void install_setup_wiring(TFM_main& window) {
    QPointer<TFM_main> form(&window);
    TNY_setup_calls setup = setup_calls();
    setup.save_profile = [](const QString& alias, bool show_work_time) {
        TNY_contacts_item* own = program_contact_of_id(own_user_id(), false);
        TNY_ns_packet_object* ns = ns_client();
        if (!own || !ns) return;
        if (alias != own->user_aliasname) {
            const QString sent = strip_status(alias);
            own->user_aliasname = sent;
            send_user_data(*ns, 4030, sent);
        }
        if (config()->Env_use_set_profile_work)
            send_json_cmd_packet(
                *ns, 4951,
                QStringLiteral("{\"data\":{\"flag\":") +
                    json_escape_string(show_work_time ? QStringLiteral("Y") : QStringLiteral("N")) +
                    QStringLiteral(",\"user_id\":") + json_escape_string(own_user_id()) +
                    QStringLiteral("},\"type\":\"working_time_view_opt\"}"));
    };
    setup.recommend_list = [] { return &recommend_list(); };
    setup.send_recommend = [](int command, const QString& json, TNY_setup_answer_reply& reply) {
        TNY_ns_packet_object* ns = ns_client();
        if (!ns || !send_recommend(*ns, command, json)) return false;
        const TNY_recommend_reply r = ns->Replies.Frec.get();
        reply = {r.result, r.key, r.keyword, r.contents};
        return true;
    };
    setup.set_forwarding = [](const QString& state) { PL_set_fwd(state, true); };
    setup.restart_client = [form] {
        // After the settings window's loop has ended.
        QTimer::singleShot(0, form, [form] {
            if (form) form->login().PL_restart_application();
        });
    };
    setup.ds_check_server = [form](const QString& address, int port) {
        return form && form->login().PL_ds_check_server(address, port);
    };
    setup.buddy_requests = [] { return &req_buddy_list(); };
    setup.answer_buddy = [](const QString& user_id, const QString& g_id, int req_id) {
        if (TNY_buddy_requests* r = ns_connection_parts().requests)
            r->PL_send_ebron_buddy_response(user_id, g_id, false, req_id, QStringLiteral("A"));
    };
    setup.add_buddy_users = [](const QString& ids) {
        if (TNY_buddy_requests* r = ns_connection_parts().requests) r->PL_add_buddy_user(ids);
    };
    // The bar is made again from the packages, as at login, so the new placements count.
    setup.rebuild_function_bar = [form] {
        if (!form) return;
        form->menus().PL_make_func_more();
        func_btn_list().clear();
        config()->extract_buttons_from_zip(utfk_func);
        PL_make_func_buttons(*form);
        PG_push_work_message(DATA_VELMOR_REFRESH_UNREAD_COUNT, nullptr);
    };
    setup.run_upgrade_menu = [form] {
        if (form && form->menus().PM_main_prg_upgrade) form->menus().PM_main_prg_upgrade->trigger();
    };
    setup.ask_upgrade = [] { PG_push_work_message(DATA_VELMOR_ASK_UPGRADE, nullptr); };
    setup.refresh_self_image = [] {
        PG_push_work_message(DATA_VELMOR_REFRESH_SELF_IMAGE_WORK, nullptr);
    };
    setup.switch_autorun = [form](bool on) {
        if (form && form->AUTO_run) form->AUTO_run->set_Active(on);
    };
    setup.pick_color = [](TNY_form* owner, QWidget* anchor,
                          std::function<void(const QString&)> chosen) {
        picker_open_flag() = true;
        show_view_kinds_picker(
            owner, utvk_color, dictionary_text(500169), QStringLiteral("CLOSE_AFTER_CLICK"), {},
            anchor, false, [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; },
            [chosen](TNY_select_view_kinds_picker*, TNYChatLineInfo* line) {
                if (line) chosen(line->url);
            });
    };
    set_setup_calls(setup);
}

void release_setup_wiring() {
    TNY_setup_calls setup = setup_calls();
    setup.save_profile = nullptr;
    setup.recommend_list = nullptr;
    setup.send_recommend = nullptr;
    setup.set_forwarding = nullptr;
    setup.restart_client = nullptr;
    setup.ds_check_server = nullptr;
    setup.buddy_requests = nullptr;
    setup.answer_buddy = nullptr;
    setup.add_buddy_users = nullptr;
    setup.rebuild_function_bar = nullptr;
    setup.run_upgrade_menu = nullptr;
    setup.ask_upgrade = nullptr;
    setup.refresh_self_image = nullptr;
    setup.switch_autorun = nullptr;
    setup.pick_color = nullptr;
    set_setup_calls(setup);
}
