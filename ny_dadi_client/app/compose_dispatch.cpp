// The dispatcher's rows that belong to the main window, and its calls.
#include "app/compose_dispatch.h"

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/chat_window_wiring.h"
#include "app/inout_box_wiring.h"
#include "app/input_dialog_wiring.h"
#include "app/main_badges_wiring.h"
#include "app/main_parts_wiring.h"
#include "app/memo_wiring.h"
#include "app/message_tab_wiring.h"
#include "app/sheets_wiring.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "dispatch/arrival.h"
#include "dispatch/dispatch_rows.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/error_callbacks.h"
#include "dispatch/json_commands.h"
#include "dispatch/ns_connection.h"
#include "dispatch/phone_events.h"
#include "forms/common_form.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_skin.h"
#include "messages/window_calls.h"
#include "model/contacts_node.h"
#include "model/list_lines.h"
#include "net/ds_client.h"
#include "ns/ns_client.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/tos_form.h"
#include "sound/sound_thread.h"
#include "views/message_tab.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"
#include "web/popup_alerts.h"

namespace {

// The login card's part of the error handlers.
void install_error_calls(const QPointer<TFM_main>& form) {
    TNY_error_window_calls calls;
    calls.login_card_showing = [form] { return form && form->visible_card() == mc_login; };
    calls.clear_password = [form] {
        if (form) form->ED_password->clear();
    };
    calls.tint_login_frame = [form] {
        // Red darkened by 32.
        if (form && form->SP_edit_box->isVisible())
            form->SP_edit_box->setStyleSheet(
                QStringLiteral("QFrame#SP_edit_box { border: 2px solid rgb(223, 0, 0); }"));
    };
    calls.enable_login_ctrls = [form](bool on, const QString&) {
        if (const auto& enable = main_context().start.enable_login_ctrls) {
            enable(on);
        } else if (form) {
            for (QWidget* w :
                 {static_cast<QWidget*>(form->ED_user_id), static_cast<QWidget*>(form->ED_password),
                  static_cast<QWidget*>(form->BTN_login)})
                w->setEnabled(on);
        }
    };
    calls.end_tree_sync = [form](const void* tree) {
        // Only a tree of the window is touched; the address alone is compared.
        if (!form) return;
        for (QWidget* w : form->findChildren<QWidget*>())
            if (auto* t = dynamic_cast<TOnTreeviewWidget*>(w);
                t && static_cast<const void*>(static_cast<TOnTreeview*>(t)) == tree) {
                t->FSyncData = false;
                return;
            }
    };
    set_error_window_calls(calls);
}

// The login concern's part of the start calls and its rows.
void install_login_calls(const QPointer<TFM_main>& form) {
    form->login().calls.network_error = PL_callback_network_error;
    TNY_main_start_calls& start = main_context().start;
    start.enable_login_ctrls = [form](bool on) {
        if (form) form->login().PL_enable_login_ctrls(on, QStringLiteral("start"));
    };
    start.set_program_title = [form] {
        if (form) form->login().PL_set_program_title();
    };
    start.ds_get_upgrade = [form](bool keep_connected, bool& offered) {
        if (!form) return false;
        const bool asked = form->login().PL_ds_get_upgrade(keep_connected);
        offered = asked && global_ds_client().result_code() == DS_UPGRADE_CHANGE;
        return asked;
    };
    start.upgrade_program = [form] { return form && form->login().PL_upgrade_program(); };
    set_dispatch_row(100023, [form](TNY_message_recieved_data&) {
        if (form) form->login().PL_restart_application();
    });
}

// The shared boxes: the controls' message texts, the login's questions, closing them at logout
// and the logout a history sync asks for.
void install_dialog_calls(const QPointer<TFM_main>& form) {
    install_dialog_message_box();
    install_sheet_calls();
    TNY_login_calls& login = form->login().calls;
    login.message_box = [form](const QString& title, const QString& description, const QString& ok,
                               const QString& cancel) {
        return showmodal_dialog(form, nullptr, title, description, ok, cancel);
    };
    login.close_dialogs = [] { dialog_form_list().close_dialogs(); };
    login.terms_dialog = [form] { return showmodal_tos(form); };
    TNY_dialog_calls calls = dialog_calls();
    calls.buddy_root = []() -> TNY_contacts_node* { return self_tree_user_node; };
    // A logout another window asks for ends on the login card, as the main menu's does.
    calls.another_logout = [form] {
        if (form) form->menus().PM_main_logoutClick();
    };
    set_dialog_calls(calls);
}

// What arriving lines, memos and alerts ask of the main window so far; the views, popups and
// read windows add theirs when they exist.
void install_arrival_calls(const QPointer<TFM_main>& form) {
    const auto shown = [form] { return form && form->visible_card() != mc_login; };
    TNY_chat_window_calls& chat = chat_window_calls();
    if (!chat.main.shows_buddy_or_lock.is_set()) chat.main.shows_buddy_or_lock = shown;
    TNY_arrival_calls& a = arrival_calls();
    a.shows_buddy_or_lock = shown;
    a.ask = [form](const QString& title, const QString& ok, const QString& cancel) {
        return showmodal_dialog(form, nullptr, title, {}, ok, cancel) == umk_ok;
    };
    a.play_sound = [](const QString& file, int ms) { play_sound(file, true, ms); };
    // Pins the server gave put their rooms at the top of the list they are in.
    a.sort_chat_tree = [](const QString& kind) {
        PL_tr_chat_item_sort(kind == QLatin1String("open") ? TR_open_chat_list() : TR_chat_list(),
                             true);
    };
    // The main window's alert pop-ups; a click hands the popup's key (and address) on.
    auto* popup = new TOnNyPopup(form.data());
    a.set_popup_icon = [popup](bool important) {
        popup->imagefile_icon =
            important ? skin_image(QStringLiteral("alert_icon.png")) : QString();
    };
    // The tray keeps the key and subject of the memo announced last.
    a.set_tray_memo = [](const QString& key, const QString& subject) {
        tray_key_data() = {key, subject};
    };
    // A memo listed while the memo tab shows no list makes that tab's list visible again.
    a.show_tab_kind_control = [] {
        TNY_message_tab* tab = main_message_tab();
        if (QWidget* list = tab ? tab->FC_current_tab_kind_ctrl : nullptr; list && list->isHidden())
            list->show();
    };
    a.alert_chat = [popup](TNY_contacts_item* sender, TNY_chat_room_item* room,
                           const TNY_info_chat_record&, std::function<void(const QString&)> click) {
        alert_chat(popup, sender, room,
                   [click](QObject*, const QString& key, const QString&, bool&) {
                       if (click) click(key);
                   });
    };
    a.alert_msg = [popup](const QString& sender, TNY_contacts_item* contact, const QString& kind,
                          const QString& key, const QString& subject,
                          std::function<void(const QString&)> click) {
        alert_msg(
            popup, kind, contact,
            [click](QObject*, const QString& k, const QString&, bool&) {
                if (click) click(k);
            },
            sender, key, subject);
    };
    a.alert_link = [popup](TNY_contacts_item* contact, const QString& sysname,
                           const QString& noti_type, const QString& url, const QString& noti_gubun,
                           const QString& send_name, const QString& key, const QString& subject,
                           std::function<void(const QString&, const QString&)> click) {
        alert_link(
            popup, contact, sysname, noti_type,
            [click](QObject*, const QString& k, const QString& u, bool&) {
                if (click) click(k, u);
            },
            url, noti_gubun, send_name, key, subject);
    };
}

}  // namespace

void compose_main_dispatch(TFM_main& window) {
    install_main_parts_calls();
    install_dispatch_rows();
    install_arrival_rows();
    QPointer<TFM_main> form = &window;
    set_dispatch_row(DATA_VELMOR_FORM_SHOW, [form](TNY_message_recieved_data&) {
        if (form) form->PL_data_velmor_form_show();
    });
    // Posted by the profile page's upload and delete and by the own picture's arrival.
    set_dispatch_row(DATA_VELMOR_REFRESH_SELF_IMAGE_WORK, [form](TNY_message_recieved_data&) {
        if (form) PL_refresh_self_image(*form);
    });
    TNY_dispatch_calls& calls = dispatch_calls();
    calls.bring_to_front = [form] {
        if (form) force_foreground_window(form);
    };
    // A server client's error the user should see: the error balloon over the main window.
    calls.show_error_hint = [form](const QString& title, const QString& text, int ms) {
        if (form) display_hint(form, text, title, ms, skin_image(QStringLiteral("help_error.png")));
    };
    // The error balloon goes again when the error it told of is over.
    calls.hide_hint = [] { hide_hint(false); };
    calls.func_more_height = [form] { return form ? form->FC_func_btns_more_height : 180; };
    calls.fetch_error = [](TNY_fetch_packet_object* sender, const QString& data, int position) {
        PL_error_packet_object(sender, data, static_cast<TNY_error_position>(position));
    };
    calls.network_error = PL_callback_network_error;
    install_error_calls(form);
    install_login_calls(form);
    install_dialog_calls(form);
    install_input_dialog_calls(form);
    install_arrival_calls(form);
    install_memo_window_calls();
    install_chat_window_wiring(window);
    install_inout_box_calls();
    install_json_cmd_rows();
    compose_main_badges(window);
    TNY_setup_calls setup;
    setup.release_number = [] { return QString::fromLatin1(kClientReleaseNumber); };
    setup.build_date = [] { return QString::fromLatin1(kClientBuildDate); };
    set_setup_calls(setup);
    if (TNY_ns_packet_object* ns = ns_client()) {
        ns->CallbackErrorEvent = PL_callback_network_error;
        ns->FOnError = [](TNY_ns_packet_object* sender, const QString& text,
                          TNY_error_position position) {
            PL_error_packet_object(sender, text, position);
        };
    }
    compose_ns_connection(window);
    if (TNY_ns_connection* connection = ns_connection_parts().connection;
        connection && !connection->calls.start_monitors.is_set())
        connection->calls.start_monitors = PL_start_ipphone_monitor;
    install_dispatcher();
}

void release_main_dispatch() {
    release_ns_connection();
    TNY_main_start_calls& start = main_context().start;
    start.enable_login_ctrls = nullptr;
    start.set_program_title = nullptr;
    start.ds_get_upgrade = nullptr;
    start.upgrade_program = nullptr;
    set_error_window_calls({});
    release_input_dialog_calls();
    set_dialog_calls({});
    set_arrival_calls({});
    release_memo_window_calls();
    release_chat_window_wiring();
    set_setup_calls({});
    if (TNY_ns_packet_object* ns = ns_client()) {
        ns->CallbackErrorEvent = nullptr;
        ns->FOnError = nullptr;
    }
    main_context().dispatch = nullptr;
    clear_dispatch_handlers();
    set_dispatch_calls({});
    clear_json_cmd_handlers();
    set_phone_event_calls({});
    release_all_held_work_objects();
}
