// The main window assembled from its parts, and taken apart again.
#include "app/client_window.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "app/addons_wiring.h"
#include "app/address_tab_wiring.h"
#include "app/chat_tab_menu_wiring.h"
#include "app/chat_tab_wiring.h"
#include "app/compose_auto_login.h"
#include "app/compose_dispatch.h"
#include "app/contacts_offer_wiring.h"
#include "app/dest_list_wiring.h"
#include "app/layout_wiring.h"
#include "app/line_handlers_wiring.h"
#include "app/link_box_wiring.h"
#include "app/link_tab_wiring.h"
#include "app/main_calls_wiring.h"
#include "app/main_menus_wiring.h"
#include "app/mcid_wiring.h"
#include "app/menu_users.h"
#include "app/message_tab_wiring.h"
#include "app/news_ticker_wiring.h"
#include "app/notice_tab_wiring.h"
#include "app/phone_tab_wiring.h"
#include "app/phone_wiring.h"
#include "app/recommend_wiring.h"
#include "app/room_windows.h"
#include "app/search_wiring.h"
#include "app/service_tab_wiring.h"
#include "app/setup_wiring.h"
#include "app/sms_wiring.h"
#include "app/survey_wiring.h"
#include "app/tree_interaction_wiring.h"
#include "app/view_kinds_calls.h"
#include "app/web_services_wiring.h"
#include "chatview/on_chat_view.h"
#include "controls/gradient_panel.h"
#include "controls/on_treeview_widget.h"
#include "forms/window_helpers.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_window/addr_menus.h"
#include "main_window/button_counts.h"
#include "main_window/debug_buttons.h"
#include "main_window/func_buttons.h"
#include "main_window/imported_files.h"
#include "main_window/list_helpers.h"
#include "main_window/list_person_clicks.h"
#include "main_window/main_buttons.h"
#include "main_window/main_commands.h"
#include "main_window/main_drop.h"
#include "main_window/main_look.h"
#include "main_window/main_skin.h"
#include "main_window/main_small_controls.h"
#include "main_window/member_exports.h"
#include "main_window/phone_controls.h"
#include "main_window/phone_menus.h"
#include "main_window/queue_worker_steps.h"
#include "main_window/room_view_updates.h"
#include "main_window/show_requests.h"
#include "main_window/show_server_msg.h"
#include "main_window/title_actions.h"
#include "msgbox/view_kinds.h"
#include "rows/persons_image.h"

void install_client_process_calls() {
    install_busy_cursor();
    install_frame_panel_hook();    // skinned frames get their inactive caption panel
    install_persons_image_call();  // room rows show their members' composite picture
    install_menu_user_lookup();    // user entries of the skinned menus
    install_room_window_block();   // chat room windows reach the handlers and the NS client
    install_view_kinds_calls();    // the list popup's read list and person search
}

namespace {

constexpr int kListClockMs = 30000;

// The list rows tell their times as "3 min ago": the lists shown are painted again every half
// minute, or a list left open would keep the time of its last paint.
void start_list_clock(TFM_main& window) {
    auto* clock = new QTimer(&window);
    clock->setObjectName(QStringLiteral("list_clock"));
    QObject::connect(clock, &QTimer::timeout, [] {
        // The list controls declare no meta object of their own: told apart by their class.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && (dynamic_cast<TOnTreeviewWidget*>(w) != nullptr ||
                                       dynamic_cast<TOnChatView*>(w) != nullptr))
                    w->update();
        }
    });
    clock->start(kListClockMs);
}

void install_worker_steps(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    install_queue_worker_steps(main_chat_tab(), [form] {
        if (!form) return;
        TNY_main_layout& m = form->main_layout();
        if (m.calls.view_link_find && m.FC_find_edit_link)
            m.calls.view_link_find(m.FC_find_edit_link->Text());
    });
}

}  // namespace

std::unique_ptr<TFM_main> make_client_window(const QStringList& start_words, bool desktop_notices) {
    install_main_look_calls();    // skin folders, pictures and texts of the window
    install_main_skin_calls();    // frame, colours, scale, size and card looks
    install_main_window_calls();  // the login controls and start tab its creation sets
    auto window = std::make_unique<TFM_main>();
    compose_main_dispatch(*window);
    compose_chat_tab(*window);     // the chat card: room trees, history, live lines
    compose_main_layout(*window);  // list tabs, bars and right pane over the parts
    // After the layout: it takes over the layout's memo calls and passes the rest on.
    compose_message_tab(*window);            // the memo trees and the memo pane
    compose_notice_tab(*window);             // the notice card's lists and their detail
    compose_news_ticker(*window);            // the news strip of the list area
    compose_link_tab(*window);               // the alert tab's link-alert tree and its pane
    compose_phone_tab(*window);              // the phone tab's call history and its pane
    install_worker_steps(*window);           // list loads and local writes on the queue workers
    fill_dest_list_calls(window.get());      // the selected people of the person trees
    wire_func_more_menu(*window);            // the function bar's more menu
    compose_main_commands(*window);          // trees' clicks and keys, person and main menus
    compose_address_tab(*window);            // the address-book tab's tree, list and commands
    compose_tree_interaction(*window);       // trees' drags, group buttons, selected-users bar
    compose_main_drop(*window);              // drops of files, text and people onto the window
    compose_main_calls(*window);             // view, wait, state, hint, fetch and bar calls
    compose_phone_controls(*window);         // the phone bar, phone buttons and call history
    compose_phone_menus(*window);            // call, call-centre, phone control, history menus
    compose_addr_menus(*window);             // the address list's keys, buttons and menus
    compose_list_person_clicks(*window);     // pictures and names of the list views' lines
    install_func_button_calls(*window);      // function buttons, lock card, password change
    compose_service_tab(*window);            // the service tab's tree of service buttons
    install_search_calls();                  // the search window and its function button
    install_contacts_offer_wiring(*window);  // the shared contact group offer
    install_sms_wiring(*window);             // the SMS window's request channel and drops
    install_debug_buttons(*window);          // the debug panel's test buttons
    install_imported_file_calls();           // the memo files' approval check
    install_main_small_controls(*window);    // the memo pane's person labels and subject
    install_member_exports(*window);         // the open chat's member list as a spreadsheet
    install_recommend_wiring(*window);       // "RECOMMEND_LIST" and the answer bars
    install_setup_wiring(*window);           // the settings window's saves and actions
    install_show_requests(*window);          // outside programs' compose and chat, start button
    install_show_server_msg();               // an outside program's memo by its key
    install_room_view_updates();             // reactions and auto-translate of shown rooms
    install_survey_wiring();                 // the survey window and the memo pane's survey
    // The parts were made after the window's own look ran: their pictures, texts and
    // options come with the sequence run once more.
    window->PL_apply_look();
    install_phone_window_calls();          // dial pad and profile card
    install_mcid_wiring(*window);          // the caller-information popup
    install_line_handler_calls();          // transcripts' links, cards and files
    install_addons_wiring(*window);        // update notes, AI, board share, remote PC
    install_chat_tab_menu_calls(*window);  // the chat tab's transcript and room menus
    wire_main_buttons(*window);            // the chat pane's font, remote, schedule, board
    install_link_box_wiring(*window);      // the link box from the link function button
    install_web_services_wiring();         // meetings of the chat window and the account popup
    install_button_counts();               // button counts read over the web
    install_title_actions(*window);        // the own picture and presence button of the title
    start_list_clock(*window);             // the lists' "n min ago" kept true
    compose_auto_login(*window, start_words, desktop_notices);
    return window;
}

void release_client_window(std::unique_ptr<TFM_main>& window) {
    remove_queue_worker_steps();
    release_list_helpers();
    release_auto_login();
    release_func_button_calls();
    release_main_small_controls();
    release_member_exports();
    release_recommend_wiring();
    release_setup_wiring();
    release_show_requests();
    release_show_server_msg();
    release_room_view_updates();
    close_view_kinds_pickers();
    release_survey_wiring();
    release_addons_wiring();
    release_contacts_offer_wiring();
    release_sms_wiring();
    release_mcid_wiring();
    release_link_box_wiring();
    release_web_services_wiring();
    release_button_counts();
    release_title_actions();
    release_line_handler_calls();
    release_phone_window_calls();
    release_list_person_clicks();
    release_addr_menus();
    release_phone_menus();
    release_phone_controls();
    release_main_calls();
    release_main_dispatch();
    release_main_drop();
    if (window) release_tree_interaction(*window);
    release_main_commands();
    release_address_tab();
    release_phone_tab();
    release_link_tab();
    release_service_tab();
    release_notice_tab();
    release_message_tab();
    release_main_layout();
    release_chat_tab();
    window.reset();
}
