// The badges' and layout events' calls of the main window.
#include "app/main_badges_wiring.h"

#include <QPointer>

#include "app/chat_tab_wiring.h"
#include "app/phone_wiring.h"
#include "core/shell_helpers.h"
#include "dialogs/dial_pad.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/select_user.h"
#include "dispatch/phone_events.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_badges.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main_context/main_context.h"
#include "model/call_table.h"
#include "model/friends.h"
#include "model/select_users.h"
#include "room/chat_form_open.h"
#include "sound/sound_thread.h"
#include "views/chat_tab.h"

// Fills the badges' calls with lambdas that look up the chat tab, the form list and the dial pad
// at each call, so a window that is closed or not yet made gives null, false or no action. Those
// that need the main window hold it through a QPointer, which turns null once the window is
// destroyed. The badge rows are registered after their calls are filled, and the phone events'
// calls follow as a set of their own.
void compose_main_badges(TFM_main& window) {
    QPointer<TFM_main> form = &window;
    TNY_main_badge_calls& c = window.badges().calls;
    c.message_box = [form](const QString& title, const QString& text, const QString& ok) {
        if (form) showmodal_dialog(form, nullptr, title, text, ok, {});
    };
    c.chat_tab_room = [] {
        TNY_chat_tab* tab = main_chat_tab();
        return tab ? tab->chat_tab_room : nullptr;
    };
    c.forget_chat_tab_room = [] {
        if (TNY_chat_tab* tab = main_chat_tab()) {
            // Cleared before the syncs stop, so chat_tab_room already answers null while the rooms
            // wait to be freed.
            tab->chat_tab_room = nullptr;
            // The rooms are freed next: no sync may still be writing one.
            tab->stop_room_syncs();
        }
        // What the user typed before a renewal is not given to the next one.
        clear_kept_chat_inputs();
    };
    c.profile_card_open = [](const QString& id) {
        return form_list() && form_list()->find_profile_form(id) != nullptr;
    };
    c.show_user_profile = [](TNY_contacts_item* user, int, int) {
        // The card opens at the user's mouse rectangle, which the handler set to the point.
        show_user_profile_local(user, nullptr);
    };
    c.pick_users = [form](int kind, const QString& preselected, TNY_chat_room_item*,
                          QString& picked) {
        // Returning here leaves picked as the caller passed it.
        if (!form) return false;
        TNY_select_users_list list;
        make_select_users_of_ids(&list, preselected);
        const bool ok =
            PL_show_select_user_form(form, TNY_select_users_kind(kind), false, get_main_topmost(),
                                     &list, nullptr, {}, nullptr, false, {}) == umk_ok;
        // The ids are copied out before the list's entries are freed. picked is written whatever
        // the dialog returned, so the caller must go by the result, not by the text: entries a and
        // b give "a|b", no entries an empty string.
        QStringList ids;
        for (const TNY_select_users* u : list) ids << u->user_id;
        free_ny_select_users(&list);
        picked = ids.join(u'|');
        return ok;
    };
    c.new_room_members = [form](TNY_chat_room_item* room, const QString& picked) {
        // An empty result stands for a window that is gone as well as for a failed check; the
        // offline count is not passed on.
        QString accepted;
        int offline = 0;
        if (!form ||
            !check_chat_invite_users(form, picked, accepted, offline, nullptr, room, false))
            return QString();
        return accepted;
    };
    c.show_chat_form = [](const QString& ids) {
        show_chat_form_of_users(ids, get_main_topmost(), 0);
    };
    window.badges().install_rows();
    compose_main_phone_events(window);
}

// Only the calls that act on the main window capture form. The pad is fetched through dial_pad()
// each time, so one closed and opened again is found without new wiring.
void compose_main_phone_events(TFM_main& window) {
    QPointer<TFM_main> form = &window;
    TNY_phone_event_calls c;
    c.dial_pad_open = [] { return dial_pad() != nullptr; };
    c.dial_pad_pinned = [] {
        TFM_dial* pad = dial_pad();
        // No pad, or a pad without its skin form, counts as not pinned.
        return pad && pad->Skin_form && pad->Skin_form->TopmostPushed();
    };
    // A caller the registry does not know yet is searched at the person server.
    c.find_caller = [](const QString& id) { return program_contact_of_id(id, true); };
    c.show_dial_pad = [form] {
        if (form) show_dial_pad(form, {}, get_main_topmost(), false);
    };
    c.refresh_dial_pad = [] {
        TNY_phone_user_data* self = self_phone_user();
        // Redrawn only when both the pad and the own phone entry exist, since the number comes
        // from that entry.
        if (TFM_dial* pad = dial_pad(); pad && self) pad->PL_draw_user_of_number(self->phone_num);
    };
    c.close_dial_pad = [] {
        if (TFM_dial* pad = dial_pad()) pad->close();
    };
    c.shell_open = [](const QString& url) { shell_open(url); };
    // The ring is the one sound thread's playback.
    c.stop_sound = [] { stop_sound(); };
    c.hide_phone_controls = [form] {
        if (form && form->main_layout().PA_buddy_bottom)
            form->main_layout().PA_buddy_bottom->hide();
    };
    c.send_service_state = [] { send_service_state(); };
    c.answer_call = [](const QString& user_id, const QString& call_id) {
        answer_call(user_id, call_id);
    };
    c.clear_call = [](const QString& user_id, const QString& call_id,
                      const TNY_phone_user_data* call) { clear_call(user_id, call_id, call); };
    set_phone_event_calls(c);
}
