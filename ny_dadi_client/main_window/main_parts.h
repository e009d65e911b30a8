// The parts that app/ composes over the main window, as the window's behaviour reaches them:
// the tabs (each set by its composition; null before it and after the tab goes) and the calls
// of the wired parts that the behaviour asks, filled by app/ where it composes each part. An
// unset call is skipped or answers its default.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <vector>

#include "core/call_slot.h"

class TFM_main;
class TNY_address_tab;
class TNY_chat_tab;
class TNY_contacts_item;
class TNY_form;
class TNY_message_tab;
class TNY_notice_tab;
class TNYChatLineInfo;
class TOnTreeviewWidget;

// The chat tab of the running main window.
[[nodiscard]] TNY_chat_tab* main_chat_tab();
void set_main_chat_tab(TNY_chat_tab* tab);
// The message tab of the running main window.
[[nodiscard]] TNY_message_tab* main_message_tab();
void set_main_message_tab(TNY_message_tab* tab);
// The notice tab of the running main window.
[[nodiscard]] TNY_notice_tab* main_notice_tab();
void set_main_notice_tab(TNY_notice_tab* tab);
// The address-book tab of the main window (not a window object: cleared by its release).
[[nodiscard]] TNY_address_tab* address_tab();
void set_address_tab(TNY_address_tab* tab);

struct TNY_main_parts_calls {
    // The news strip reads the news again (clear: from the first page); after a button package,
    // a shown strip reads a notice button's news it has not read yet.
    TNY_call<void(bool clear)> refresh_news{"main_parts", "refresh_news"};
    TNY_call<void()> news_after_buttons{"main_parts", "news_after_buttons"};
    // The room's notice line in its own window.
    TNY_call<void(TNYChatLineInfo* line, const QString& room_key, TNY_form* parent)>
        show_chat_line_popup{"main_parts", "show_chat_line_popup"};
    // The message-box kind the function bar's shortcut opens for the card shown.
    TNY_call<int(TFM_main&)> shortcut_inout_kind{"main_parts", "shortcut_inout_kind"};
    // The service tab's card shown (its tree built on first show).
    TNY_call<void(TFM_main&)> show_service_tab{"main_parts", "show_service_tab"};
    // The people of the tree's selection, by filter; none on the chat card.
    TNY_call<std::vector<TNY_contacts_item*>(TFM_main&, TOnTreeviewWidget* tree,
                                             const QString& filter, bool org_by_server)>
        users_of_current_tree{"main_parts", "users_of_current_tree"};
    // The logged-in user's memo about the user (empty when none).
    TNY_call<QString(const QString& user_id)> user_memo{"main_parts", "user_memo"};
    // The registry entry of an id, asking the person server when search is set.
    TNY_call<TNY_contacts_item*(const QString& id, bool search)> contact_of_id{"main_parts",
                                                                               "contact_of_id"};
    // A command line of the client in the room's transcript (kind "CO", "J", "O"...).
    TNY_call<void(const QString& room_key, const QString& kind, const QString& send_id,
                  const QString& chat_data)>
        add_chat_command_line{"main_parts", "add_chat_command_line"};
};

TNY_main_parts_calls& main_parts_calls();
