// The main window's phone events.
#include "dispatch/phone_events.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "core/callbacks.h"
#include "core/common_helpers_html.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "ns/ns_client.h"
#include "sound/sound_thread.h"

namespace {

// Callbacks into the windows. An unset one is skipped wherever it is used, or replaced by a
// fallback where the code names one, as with stop_sound.
TNY_phone_event_calls g_calls;
// The caller popup on screen, or null. Set only by the deferred step in open_caller_popup; cleared
// by close_popup and by forget_phone_popup.
TNY_call_form* g_popup = nullptr;
TNY_call_form* g_rec_popup = nullptr;
// Set on the first SUCC monitoring result and not reset here, so a later FAIL leaves it true.
bool g_monitor_started = false;
// The caller of the last popup when the registry does not know him (kept while it may show).
std::shared_ptr<TNY_contacts_item> g_unknown_caller;

// User state sent while a call runs. A user already in state 6 is not switched again, which
// protects the remembered earlier state.
constexpr int kOnThePhone = 6;
// A user in state 9 is left alone: a call does not replace it with 6, and hanging up does not
// restore it.
constexpr int kKeepState = 9;

void call(const std::function<void()>& fn) {
    if (fn) fn();
}

bool is(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == QLatin1String(w)) return true;
    return false;
}

// Runs fn through the deferred-callback queue, after the current packet.
void defer(const QString& name, std::function<void()> fn) {
    // The callback is heap-allocated and belongs to the queue once accepted. Only a refusal by
    // add_dadi_callback leaves it here to be deleted, and then fn never runs.
    auto* callback = new TNY_callback(
        0, {}, {}, [fn = std::move(fn)](int) { fn(); }, nullptr, {}, name);
    if (!add_dadi_callback(callback, 0)) delete callback;
}

void send_state(TNY_ns_packet_object* ns, int state) {
    if (ns) ns->send_user_state(state);
}

// Takes the global pointer by reference and clears it before closing the form, so code reached
// from the close already sees no popup and cannot close the same one twice.
void close_popup(TNY_call_form*& popup) {
    if (!popup) return;
    TNY_call_form* gone = popup;
    popup = nullptr;
    gone->close_popup();
}

// The caller of a popup from the caller information's "userId".
TNY_contacts_item* caller_of(const QString& cid_info, std::shared_ptr<TNY_contacts_item>& keep) {
    const QString id = get_json_value(cid_info, QStringLiteral("userId"));
    if (!id.isEmpty()) {
        if (TNY_contacts_item* known =
                g_calls.find_caller ? g_calls.find_caller(id) : find_contacts_item_of_id(id))
            return known;
    }
    keep = std::make_shared<TNY_contacts_item>();
    keep->user_id = id;
    return keep.get();
}

void open_caller_popup(TNY_contacts_item* caller, const QString& call_id) {
    // This copy keeps an unknown caller alive until the deferred step runs, even if another call
    // replaces g_unknown_caller first. It is null for a registered caller, which is how the lambda
    // knows to look the id up again.
    std::shared_ptr<TNY_contacts_item> keep = g_unknown_caller;
    const QString id = caller->user_id;
    defer(QStringLiteral("TFM_main.PL_ns_phone_call"), [keep, caller, id, call_id] {
        // A registered caller is looked up again: the entry may have gone meanwhile.
        TNY_contacts_item* who = keep ? keep.get() : find_contacts_item_of_id(id);
        if (!who || !g_calls.show_mcid_popup) return;
        g_popup = g_calls.show_mcid_popup(who);
        TNY_phone_users* table = FC_phone_users();
        TNY_phone_user_data* owner = table ? table->find_phone_of_call(call_id, {}) : nullptr;
        if (!owner) owner = self_phone_user();
        // The popup is also noted on the phone entry of the call, or on the own entry when the
        // call is not found. forget_phone_popup has to clear these pointers again when the form
        // goes.
        if (owner) owner->user_form = g_popup;
    });
}

}  // namespace

// Replaces the whole set, including callbacks assigned earlier through phone_event_calls().
void set_phone_event_calls(const TNY_phone_event_calls& calls) {
    g_calls = calls;
}

// Hands out the live set, not a copy, so an assignment through it takes effect with the next
// event.
TNY_phone_event_calls& phone_event_calls() {
    return g_calls;
}

// Gives an empty name for states without a picture of their own, such as CS_HOLD;
// PL_set_phone_state_image then leaves the current picture in place.
QString phone_state_picture(const QString& state) {
    if (state == u"CS_ERROR") return QStringLiteral("btn_ipphone_stop.png");
    if (state == u"CS_FWD_ON") return QStringLiteral("btn_ipphone_fwd.png");
    if (is(state, {"CS_ALERTING", "CS_DIALING"})) return QStringLiteral("btn_ipphone_alert.png");
    if (state == u"CS_CONNECTED") return QStringLiteral("btn_ipphone_use.png");
    if (state == u"CS_DISCONNECTED") return QStringLiteral("btn_ipphone.png");
    return {};
}

// Handles monitoring results only. PL_start_ipphone_monitor also calls it with a SUCC record it
// builds itself, so the own phone entry is filled the same way on both paths. A code other than
// SUCC or FAIL is only logged.
void PL_ns_phone_result(TNY_ns_packet_object*, const TNY_info_ipphone_record& record) {
    if (!record.monitor) return;
    if (record.succ_code == u"SUCC") {
        g_monitor_started = true;
        if (TNY_phone_user_data* self = self_phone_user()) {
            QString number;
            add_trunk_num_text(*config(), {}, {}, &number, self_contacts_item().user_tel_ipphone);
            self->gubun = QStringLiteral("SNED");
            self->user_id = own_user_id();
            self->user_name = own_user_name();
            self->phone_num = number;
            self->errorcode.clear();
        }
        refresh_all_user_enabled_flags();
    } else if (record.succ_code == u"FAIL") {
        add_log(QStringLiteral("[PL_ns_phone_result-MONITORING-IPPHONE_TAG_FAIL] "
                               "Env_send_ipphone_yes is false"),
                0);
    }
    add_log(QStringLiteral("[PL_ns_phone_result-MONITORING] Result=") + record.succ_code, 3);
}

void PL_set_phone_state_image(const QString& state) {
    const QString picture = phone_state_picture(state);
    if (!picture.isEmpty() && g_calls.set_top_phone_picture) g_calls.set_top_phone_picture(picture);
}

// Works in order: copy the call onto the own phone entry, switch the user state, update the call
// table, serve the dial pad, clean up after a hang-up, and last open the caller popup if one is
// wanted. Several branches return early, so a step added at the end does not run for all events.
// Without an own phone entry the event is dropped.
void PL_ns_phone_call(TNY_ns_packet_object* Sender, const TNY_info_ipphone_record& record) {
    TNY_phone_user_data* self = self_phone_user();
    if (!self) return;
    const QString& party = record.call_party;
    const QString& state = record.call_state;
    self->call_id = record.call_id;
    self->call_party = party;
    self->call_state = state;
    self->co_gubun = record.call_co_gubun;
    TNY_contacts_item& own = self_contacts_item();
    if (is(party, {"CALLED", "CALLING"})) {
        PL_set_phone_state_image(state);
        // The tests for 6 and 9 keep the remembered state intact: once user_state reads 6, the
        // CS_CONNECTED that follows CS_ALERTING does not overwrite user_state_prev with 6.
        if (is(state, {"CS_DIALING", "CS_ALERTING", "CS_CONNECTED"}) &&
            own.user_state != kOnThePhone && own.user_state != kKeepState) {
            add_log(QStringLiteral("[PHONE_STATE_CHANGE] call_state=%1, user_state=%2")
                        .arg(state)
                        .arg(own.user_state),
                    3);
            // Remembers what to restore after the call. State 3 is kept as 3, while 0 or a
            // negative state becomes 2, so the hang-up does not send such a value back.
            own.user_state_prev = own.user_state <= 0 ? 2 : own.user_state;
            send_state(Sender, kOnThePhone);
        }
    }
    // The call table and whether the caller popup is wanted.
    const auto c = config();
    TNY_phone_users* table = FC_phone_users();
    bool popup = false;
    const bool held = is(state, {"CS_CONNECTED", "CS_HOLD"});
    // Outgoing calls are filed as SNED. A popup at CS_DIALING depends on the setting; CS_CONNECTED
    // and CS_HOLD only update the table here.
    if (party == u"CALLING" && (state == u"CS_DIALING" || held)) {
        if (table) table->insert_update_call_info(QStringLiteral("SNED"), self, record);
        if (state == u"CS_DIALING") {
            self->call_state_prev = state;
            popup = c->Env_send_ipphone_dial_alert_popup;
        }
    } else if (is(party, {"CALLED", "IDLE"}) && (state == u"CS_ALERTING" || held)) {
        if (table) table->insert_update_call_info(QStringLiteral("RECV"), self, record);
        if (state == u"CS_ALERTING") {
            // Remembered for the later CS_CONNECTED event: a call that was alerting before gets
            // its popup opened anew when answered, whereas one that was dialing does not.
            self->call_state_prev = state;
            popup = true;
        }
    }
    // answer_show is derived afresh on each call event as the opposite of dialing_no_show, so a
    // value set elsewhere does not last. The settings are then read again into s, because c was
    // taken before this change.
    update_config([](TNY_dadi_config& s) {
        s.Env_send_ipphone_answer_show = !s.Env_send_ipphone_dialing_no_show;
    });
    const auto s = config();
    TNY_phone_user_data* found = nullptr;
    if (is(party, {"CALLING", "CALLED", "IDLE"})) {
        const bool pad_open = g_calls.dial_pad_open && g_calls.dial_pad_open();
        // With the pad already open it is only refreshed and the event carries on below; the
        // branch that opens the pad can end the event instead.
        if (pad_open) {
            if (!s->Env_send_ipphone_dialing_no_show) call(g_calls.refresh_dial_pad);
        } else if (((s->Env_send_ipphone_answer_show && party == u"CALLED" &&
                     state == u"CS_CONNECTED") ||
                    (state == u"CS_DIALING" && s->Env_use_dial_pad)) &&
                   !s->Env_send_ipphone_dialing_no_show) {
            call(g_calls.show_dial_pad);
            call(g_calls.refresh_dial_pad);
            if (!s->Env_use_mcid_profile) PL_check_popup_form();
            // The pad takes the place of the caller popup: a popup wanted for CS_DIALING is not
            // opened once this return is taken.
            if (s->Env_send_ipphone_answer_show) return;
        }
        // With the profile setting on, an answered incoming call changes the screen of the popup
        // already open and stops here, so that popup is not closed and built again below.
        if (party == u"CALLED" && state == u"CS_CONNECTED" && s->Env_use_mcid_profile && g_popup) {
            if (g_calls.change_screen) g_calls.change_screen(g_popup);
            return;
        }
        if (is(state, {"CS_CONNECTED", "CS_DISCONNECTED"})) {
            if (state == u"CS_CONNECTED" && self->call_state_prev == u"CS_ALERTING") popup = true;
            if (g_calls.stop_sound)
                g_calls.stop_sound();
            else
                stop_sound();
            found = table ? table->find_phone_of_call(record.call_id, {}) : nullptr;
            if (found && found->Form && g_calls.show_phone_enabled)
                g_calls.show_phone_enabled(found->Form);
        }
        if (state == u"CS_DISCONNECTED") {
            add_log(QStringLiteral("[DEBUG] RECV IPPHONE_CS_DISCONNECTED"), 3);
            add_log(QStringLiteral("[PHONE_STATE_CHANGE] call_state=%1, user_state=%2, "
                                   "user_state_prev=%3")
                        .arg(state)
                        .arg(own.user_state)
                        .arg(own.user_state_prev),
                    3);
            // Restores the state from before the call, but only if the user is still in state 6; a
            // state changed by hand during the call stays. Example: state 3 before the call, 6
            // during it, 3 sent at the hang-up.
            if (own.user_state == kOnThePhone && own.user_state_prev != kKeepState &&
                own.user_state_prev != -1) {
                // A remembered 6 would leave the user on the phone after hanging up, so 2 is used
                // instead.
                if (own.user_state_prev == kOnThePhone) own.user_state_prev = 2;
                send_state(Sender, own.user_state_prev);
            }
            delete_phone_call_id(record.call_id, record.num, QStringLiteral("CS_DISCONNECTED"),
                                 record.call_count, record.call_nostate);
            found = nullptr;  // the entry may be gone
            // Counted after the deletion, so 0 means this was the last call; a missing table
            // counts as 0 too. The own form is closed only then, since other calls may still need
            // it.
            const int left = table ? table->Count() : 0;
            if (left == 0) {
                add_log(QStringLiteral("[DEBUG] self_phone_user.close_form"), 3);
                self->close_form();
            }
            // A pinned dial pad stays open even when the setting asks to close it on hang-up.
            if (s->Env_send_ipphone_hangup_close &&
                !(g_calls.dial_pad_pinned && g_calls.dial_pad_pinned()))
                call(g_calls.close_dial_pad);
            add_log(QStringLiteral("[%1][%2][call_id=%3] phone users count=%4")
                        .arg(party, state, record.call_id)
                        .arg(left),
                    0);
            PL_check_popup_form();
        }
    }
    if (!popup) return;
    // The old popup goes first, which also clears g_popup; otherwise the test below would block
    // the new one.
    PL_check_popup_form();
    add_log(record.cid_info, 0);
    std::shared_ptr<TNY_contacts_item> keep;
    TNY_contacts_item* caller = caller_of(record.cid_info, keep);
    // The call's details are written onto the contact item before the popup is built from it. For
    // a known caller that is the item the lookup returned, so they are set even when the settings
    // suppress the popup.
    caller->user_call_party = party;
    caller->user_callid = record.call_id;
    caller->mcid_phone = record.phone;
    caller->mcid_type = record.mcid_type;
    caller->cid_info = record.cid_info;
    caller->redirect_info = record.redirect_Info;
    add_log(QStringLiteral("[mcid_phone] = ") + record.phone, 0);
    add_log(QStringLiteral("[mcid_type] = ") + record.mcid_type, 0);
    add_log(QStringLiteral("[cid_info] = ") + record.cid_info, 0);
    add_log(QStringLiteral("[redirect_info] = ") + record.redirect_Info, 0);
    if (s->Env_alert_ipphone_no_popup || g_popup) return;
    // Must come before open_caller_popup, which reads this global to tell an unknown caller from a
    // registered one. For a registered caller keep is null, and the previous unknown caller is let
    // go.
    g_unknown_caller = keep;
    // found is set only on CS_CONNECTED, so a popup for a ringing or dialing call passes an empty
    // call id.
    open_caller_popup(caller, found ? found->call_id : QString());
}

void PL_ns_phone_forward(TNY_ns_packet_object*, const TNY_info_ipphone_record& record) {
    add_log(QStringLiteral("[PL_ns_phone_forward] fwd=") +
                QLatin1String(record.fwd_use ? "True" : "False"),
            3);
    if (config()->Env_use_gnb_fwd && g_calls.set_fwd)
        g_calls.set_fwd(record.fwd_use ? QStringLiteral("Y") : QStringLiteral("N"));
}

// E closes the recording popup, S replaces it with one for the new address, and A does the same
// and also opens the address outside the program. Other types are ignored and leave an open popup
// alone.
void PL_ns_phone_rec(TNY_ns_packet_object*, const TNY_info_ipphone_record& record) {
    if (record.rec_type == u"E") {
        PL_check_popup_rec_form();
        return;
    }
    if (record.rec_type != u"S" && record.rec_type != u"A") return;
    PL_check_popup_rec_form();
    // Copied by value because the lambda runs after this handler has returned, when the record may
    // no longer exist.
    const QString url = record.rec_url;
    const bool open = record.rec_type == u"A";
    defer(QStringLiteral("TFM_main.PL_ns_phone_rec"), [url, open] {
        if (g_calls.show_mcid_popup_url) g_rec_popup = g_calls.show_mcid_popup_url(url);
        // An address from the phone system opens only as a web page.
        const QString scheme = QUrl(url).scheme().toLower();
        if (open && (scheme == u"http" || scheme == u"https") && g_calls.shell_open)
            g_calls.shell_open(url);
    });
}

void PL_check_popup_form() {
    close_popup(g_popup);
}

void PL_check_popup_rec_form() {
    close_popup(g_rec_popup);
}

bool ipphone_monitor_started() {
    return g_monitor_started;
}

TNY_call_form* FC_phone_user_form() {
    return g_popup;
}

TNY_call_form* FC_phone_user_rec_form() {
    return g_rec_popup;
}

// To be called when a popup form goes away by itself. It removes the form from both globals, the
// call table and the own phone entry, so none of them keeps a pointer to a freed form. Only
// addresses are compared; the form is not touched here.
void forget_phone_popup(const TNY_call_form* form) {
    if (g_popup == form) g_popup = nullptr;
    if (g_rec_popup == form) g_rec_popup = nullptr;
    if (TNY_phone_users* table = FC_phone_users()) table->set_user_form_nil(form);
    if (TNY_phone_user_data* self = self_phone_user())
        if (self->user_form == form) self->user_form = nullptr;
}

// Needs the phone setting, an own phone number and a dbgroup; if one is missing the phone controls
// are hidden and monitoring does not start.
void PL_start_ipphone_monitor() {
    const auto c = config();
    if (!c->Env_send_ipphone_yes) {
        call(g_calls.hide_phone_controls);
        return;
    }
    const TNY_contacts_item& own = self_contacts_item();
    if (own.user_tel_ipphone.isEmpty() || own.user_ipphone_dbgroup.isEmpty()) {
        add_log(QStringLiteral("ipphone or dbgroup is null."), 0);
        add_log(QStringLiteral("Self_user_tel_ipphone=%1, Self_user_ipphone_dbgroup=%2")
                    .arg(own.user_tel_ipphone, own.user_ipphone_dbgroup),
                0);
        call(g_calls.hide_phone_controls);
        return;
    }
    if (g_calls.place_top_phone_button)
        g_calls.place_top_phone_button(c->Env_send_iphone_use_state);
    // No answer is awaited: a successful result is made up locally and sent through the normal
    // handler, which sets the started flag and fills the own phone entry before the settings are
    // read below.
    TNY_info_ipphone_record result;
    result.monitor = true;
    result.succ_code = QStringLiteral("SUCC");
    PL_ns_phone_result(ns_client(), result);
    if (TNY_phone_user_data* self = self_phone_user()) self->user_id = own_user_id();
    call(g_calls.reposition_phone_tab);
    call(g_calls.read_phone_settings);
    call(g_calls.send_service_state);
}

void PL_phone_popup_answer(const QString& call_id) {
    TNY_phone_users* table = FC_phone_users();
    TNY_phone_user_data* entry = table ? table->find_phone_of_callid(call_id) : nullptr;
    if (!entry) return;
    // The answer control is switched off before the request goes out, so a second press does not
    // meet an enabled control.
    entry->enabled_answer(false);
    if (g_calls.answer_call) g_calls.answer_call(entry->user_id, call_id);
}

void PL_phone_popup_hangup(const QString& call_id) {
    TNY_phone_users* table = FC_phone_users();
    TNY_phone_user_data* entry = table ? table->find_phone_of_callid(call_id) : nullptr;
    if (!g_calls.clear_call) return;
    // A call id missing from the table still leads to a request, with the own user id, an empty
    // call id and no entry.
    if (entry)
        g_calls.clear_call(entry->user_id, call_id, entry);
    else
        g_calls.clear_call(own_user_id(), {}, nullptr);
}

TNY_ns_phone_event_object main_phone_events() {
    TNY_ns_phone_event_object events;
    events.FOnResult = PL_ns_phone_result;
    events.FOnCall = PL_ns_phone_call;
    events.FOnForward = PL_ns_phone_forward;
    events.FOnRec = PL_ns_phone_rec;
    // Events the main window does not use get a handler that does nothing, so these slots are
    // callable rather than empty.
    const auto ignore = [](TNY_ns_packet_object*, const TNY_info_ipphone_record&) {};
    events.FOnMonitorError = ignore;
    events.FOnCause = ignore;
    events.FOnCatchCall = ignore;
    events.FOnError = ignore;
    events.FOnDND = ignore;
    return events;
}

// The call type is compared without regard to case, the filter exactly: type "Receive" passes
// "received", but a filter "Received" or an empty one lets nothing through.
bool call_passes_filter(const QString& call_type, const QString& filter) {
    const QString type = call_type.toUpper();
    if (filter == u"all") return true;
    if (filter == u"received") return type == u"RECEIVE";
    if (filter == u"sent") return type == u"SEND";
    if (filter == u"missed") return type == u"MISSED";
    return false;
}

namespace {

// Going through QVariant accepts numbers as well as strings: 12 and "12" both give "12". A missing
// key gives an empty text.
QString text_of(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toVariant().toString();
}

// Reads 3 and "3" alike as 3; a missing or non-numeric value gives 0.
int int_of(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toVariant().toInt();
}

std::unique_ptr<TNY_phone_list_data> call_row_of(const QJsonObject& o) {
    auto row = std::make_unique<TNY_phone_list_data>();
    row->searchPk = text_of(o, "searchPk");
    row->ringStartDatetime = text_of(o, "ringStartDatetime");
    row->dadiStartDatetime = text_of(o, "dadiStartDatetime");
    row->dadiDurationTime = text_of(o, "dadiDurationTime");
    row->myPhoneNumber = text_of(o, "myPhoneNumber");
    row->otherUserType = text_of(o, "otherUserType");
    row->otherUserId = text_of(o, "otherUserId");
    row->otherPhoneNumber = text_of(o, "otherPhoneNumber");
    row->otherUserName = text_of(o, "otherUserName");
    row->otherDeptName = text_of(o, "otherDeptName");
    row->callType = text_of(o, "callType");
    row->redirectType = text_of(o, "redirectType");
    row->originalMemo = text_of(o, "originalMemo");
    row->memo = text_of(o, "memo");
    row->redirectPhoneNumber = text_of(o, "redirectPhoneNumber");
    row->redirectUserName = text_of(o, "redirectUserName");
    row->redirectDeptName = text_of(o, "redirectDeptName");
    return row;
}

}  // namespace

// Kind 2 changes the memo of a listed call found by search_pk; kind 1 adds a new call. Text that
// is not a JSON object is logged and otherwise ignored, as are other kinds.
void PL_data_velmor_call_history(const QString& json, int kind) {
    add_log(json, 0);
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject o = doc.object();
    if (kind == 2) {
        if (phone_list().modify_list(text_of(o, "search_pk"), text_of(o, "memo")))
            call(g_calls.repaint_phone_list);
        return;
    }
    if (kind != 1) return;
    call(g_calls.show_phone_list);
    std::unique_ptr<TNY_phone_list_data> row = call_row_of(o);
    const QJsonValue today = o.value(QLatin1String("todayCnt"));
    // The day's counts are taken before the duplicate check below, so a call pushed twice still
    // refreshes them.
    if (today.isObject()) {
        const QJsonObject counts = today.toObject();
        add_log(QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact)), 0);
        if (g_calls.set_today_call_counts)
            g_calls.set_today_call_counts(int_of(counts, "recvCnt"), int_of(counts, "sendCnt"),
                                          int_of(counts, "missedCnt"));
    }
    TNY_phone_list_data* added = row.get();
    // A row the list has already (the same call pushed again) is dropped: showing it again
    // or moving the read offset would skip a row of the next page.
    if (!phone_list().add_list(added)) return;
    // The list owns the row only after accepting it. Until this release the unique_ptr still holds
    // it, so a refused duplicate is freed on return.
    row.release();
    const bool today_shown = g_calls.phone_period_today && g_calls.phone_period_today();
    const QString filter =
        g_calls.pressed_phone_filter ? g_calls.pressed_phone_filter() : QString();
    // A row outside the shown period or filter stays in the list, but is not shown and does not
    // move the offset.
    if (!today_shown || !call_passes_filter(added->callType, filter)) return;
    if (g_calls.show_call_first) g_calls.show_call_first(added);
    // The new row at the front pushes the others down by one. With 50 rows read, the next page
    // must start at 51, or the last row shown would be read again.
    phone_list().FOffset += 1;
}
