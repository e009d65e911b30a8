// The main window's handling of the phone events that the notification client fires while it
// reads a 12006 packet: the monitoring result, a call's state changes (the top phone button,
// the presence while a call runs, the call table, the dial pad and the caller popup), the
// forwarding state and the recordings. The popups open through deferred callbacks, after the
// packet has been handled.
//
// The phone windows (dial pad, caller and recording popups, profile cards) and the top phone
// button are reached through TNY_phone_event_calls; app/ installs them, each is skipped while
// unset (or answers its stated default).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "core/info_records.h"
#include "ns/ns_phone.h"

class TNY_call_form;
class TNY_phone_user_data;
class TNY_contacts_item;
class TNY_ns_packet_object;
struct TNY_phone_list_data;

struct TNY_phone_event_calls {
    // The top phone button shows the skin picture (false: there is no such button).
    TNY_call<bool(const QString& picture)> set_top_phone_picture{"phone_event",
                                                                 "set_top_phone_picture"};
    // The dial pad: open; pinned; its number display refreshed; opened; closed.
    TNY_call<bool()> dial_pad_open{"phone_event", "dial_pad_open"};
    TNY_call<bool()> dial_pad_pinned{"phone_event", "dial_pad_pinned"};
    TNY_call<void()> refresh_dial_pad{"phone_event", "refresh_dial_pad"};
    TNY_call<void()> show_dial_pad{"phone_event", "show_dial_pad"};
    TNY_call<void()> close_dial_pad{"phone_event", "close_dial_pad"};
    // The caller popup of a contact (top-most), and the recording popup of an address; each
    // gives the window it opened (null when none).
    TNY_call<TNY_call_form*(TNY_contacts_item* caller)> show_mcid_popup{"phone_event",
                                                                        "show_mcid_popup"};
    TNY_call<TNY_call_form*(const QString& url)> show_mcid_popup_url{"phone_event",
                                                                     "show_mcid_popup_url"};
    // The caller popup switched to its in-call screen.
    TNY_call<void(TNY_call_form* popup)> change_screen{"phone_event", "change_screen"};
    // A profile card shows the call's phone state as enabled (false when form is no card).
    TNY_call<bool(TNY_call_form* form)> show_phone_enabled{"phone_event", "show_phone_enabled"};
    // The contact of an id, searched at the person server when not yet known (null: none).
    TNY_call<TNY_contacts_item*(const QString& user_id)> find_caller{"phone_event", "find_caller"};
    // The forwarding shown on the phone controls ("Y" or "N").
    TNY_call<void(const QString& on)> set_fwd{"phone_event", "set_fwd"};
    // Opens an address with the desktop.
    TNY_call<void(const QString& url)> shell_open{"phone_event", "shell_open"};
    // The ringing sound stopped; default: the sound thread's stop.
    TNY_call<void()> stop_sound{"phone_event", "stop_sound"};
    // ---- the monitoring start and the popup's buttons
    // The phone controls of the buddy card (its bottom bar and the phone function button).
    TNY_call<void()> hide_phone_controls{"phone_event", "hide_phone_controls"};
    // The top phone button hidden (or shown) and the title buttons laid out again.
    TNY_call<void(bool hidden)> place_top_phone_button{"phone_event", "place_top_phone_button"};
    // The phone tab laid out; do-not-disturb, forwarding and today's counts read.
    TNY_call<void()> reposition_phone_tab{"phone_event", "reposition_phone_tab"};
    TNY_call<void()> read_phone_settings{"phone_event", "read_phone_settings"};
    // The service-state request of the own user.
    TNY_call<void()> send_service_state{"phone_event", "send_service_state"};
    // The answer and clear requests of a call (user id, call id; the call's entry or null).
    TNY_call<void(const QString& user_id, const QString& call_id)> answer_call{"phone_event",
                                                                               "answer_call"};
    TNY_call<void(const QString& user_id, const QString& call_id, const TNY_phone_user_data* call)>
        clear_call{"phone_event", "clear_call"};
    // ---- the call history of the phone tab
    // The call-history tree shown; a row put at its top; the tree repainted.
    TNY_call<void()> show_phone_list{"phone_event", "show_phone_list"};
    TNY_call<void(TNY_phone_list_data* row)> show_call_first{"phone_event", "show_call_first"};
    TNY_call<void()> repaint_phone_list{"phone_event", "repaint_phone_list"};
    // Today's counts (received, sent, missed) stored and shown on the controls.
    TNY_call<void(int received, int sent, int missed)> set_today_call_counts{
        "phone_event", "set_today_call_counts"};
    // The period chosen is today (false: another period).
    TNY_call<bool()> phone_period_today{"phone_event", "phone_period_today"};
    // The pressed call-kind filter: "all", "received", "sent", "missed"; empty when none.
    TNY_call<QString()> pressed_phone_filter{"phone_event", "pressed_phone_filter"};
};
void set_phone_event_calls(const TNY_phone_event_calls& calls);
[[nodiscard]] TNY_phone_event_calls& phone_event_calls();

// The skin picture of a call state for the top phone button (empty: keep the picture).
[[nodiscard]] QString phone_state_picture(const QString& state);

void PL_ns_phone_result(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record);
void PL_set_phone_state_image(const QString& state);
void PL_ns_phone_call(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record);
void PL_ns_phone_forward(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record);
void PL_ns_phone_rec(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record);
// The caller popup and the recording popup closed (when one is open).
void PL_check_popup_form();
void PL_check_popup_rec_form();
// The popups the main window keeps (null when none).
[[nodiscard]] TNY_call_form* FC_phone_user_form();
[[nodiscard]] TNY_call_form* FC_phone_user_rec_form();
// A popup that closed itself is forgotten (its window goes).
void forget_phone_popup(const TNY_call_form* form);

// The first-connect start of the own phone's monitoring: without the phone right or without
// the own extension and its group only the phone controls hide.
void PL_start_ipphone_monitor();
// The incoming-call popup's buttons for a call id.
void PL_phone_popup_answer(const QString& call_id);
void PL_phone_popup_hangup(const QString& call_id);

// The monitoring of the own phone was confirmed.
[[nodiscard]] bool ipphone_monitor_started();

// A call-history push (json, kind): kind 1 a finished call (a row added to the phone list,
// today's counts from "todayCnt"), kind 2 a call's memo changed. A row whose "searchPk" is
// listed already is dropped and moves nothing.
void PL_data_velmor_call_history(const QString& json, int kind);
// Whether a call of callType passes the pressed filter (see pressed_phone_filter).
[[nodiscard]] bool call_passes_filter(const QString& call_type, const QString& filter);

// The main window's phone events (the 12006 row reads packets with them); the monitoring
// errors, causes, caught calls, errors and do-not-disturb events are taken and do nothing.
[[nodiscard]] TNY_ns_phone_event_object main_phone_events();
