// The caller-information popup, wired.
#include "app/mcid_wiring.h"

#include <QApplication>
#include <QPointer>
#include <QUrl>

#include "addons/mcid_popup.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/phone_windows.h"
#include "dispatch/phone_events.h"
#include "forms/form_list.h"
#include "main/main_form.h"
#include "main_context/work_messages.h"
#include "main_window/buddy_commands.h"
#include "memo/memo_window_calls.h"
#include "memo/send_msg_open.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/select_users.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form_open.h"

namespace {

TFM_mcid* popup_of(TNY_call_form* form) {
    for (const QPointer<TNY_form>& f : mcid_picker_list().picker_forms())
        if (auto* popup = qobject_cast<TFM_mcid*>(f.data()); popup && popup->call_form() == form)
            return popup;
    return nullptr;
}

}  // namespace

void install_mcid_wiring(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    TNY_phone_event_calls& p = phone_event_calls();
    p.show_mcid_popup = [form](TNY_contacts_item* caller) -> TNY_call_form* {
        TFM_mcid* popup = show_mcid_popup(form, caller);
        return popup ? popup->call_form() : nullptr;
    };
    p.show_mcid_popup_url = [form](const QString& url) -> TNY_call_form* {
        TFM_mcid* popup = show_mcid_popup_url(form, nullptr, url);
        return popup ? popup->call_form() : nullptr;
    };
    p.change_screen = [](TNY_call_form* shown) {
        if (TFM_mcid* popup = popup_of(shown)) popup->PL_change_screen(true);
    };
    p.show_phone_enabled = [](TNY_call_form* shown) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* card = qobject_cast<TFM_person*>(w); card && card->call_form() == shown) {
                TNY_phone_user_data* self = self_phone_user();
                card->PL_visible_phone_state(self ? self->call_party : QString());
                return true;
            }
        return false;
    };
    TNY_mcid_calls& c = mcid_calls();
    c.answer_call = [](const QString& user_id, const QString& call_id) {
        answer_call(user_id, call_id);
    };
    c.clear_call = [](const QString& user_id, const QString& call_id) {
        TNY_phone_users* table = FC_phone_users();
        clear_call(user_id, call_id, table ? table->find_phone_of_callid(call_id) : nullptr);
    };
    c.open_chat = [](const QString& user_id) {
        if (!user_id.isEmpty()) (void)show_chat_form_of_users(user_id + u'|', false, 0);
    };
    c.open_memo = [](const QString& user_id) {
        TNY_contacts_item* person = find_contacts_item_of_id(user_id);
        if (!person) return;
        TNY_memo_recipients to;
        to.contacts = {person};
        (void)PL_show_send_msg_form(to, {}, {}, {}, {}, false, false, {}, false);
    };
    c.add_to_buddies = [form](const QString& user_id) {
        if (!form || user_id.isEmpty()) return;
        TNY_select_users_list users;
        make_select_users_of_ids(&users, user_id + u'|');
        if (!users.empty()) PL_add_user_to_user_buddy(form, true, &users, {}, usgk_current);
        free_ny_select_users(&users);
    };
    // A recorded call's address from the phone server opens only as a web page.
    c.open_url = [](const QString& url) {
        const QString scheme = QUrl(url).scheme().toLower();
        if (scheme == u"http" || scheme == u"https") (void)shell_open_url(url);
    };
    c.popup_closed = [](const TNY_call_form* popup) { forget_phone_popup(popup); };
    c.post_rec_closed = [] { PG_push_work_message(100624, nullptr); };
    // The popup flags the windows' Esc handlers read: the selection popups' and the memo
    // windows'.
    c.popup_flags = [](bool open) {
        picker_open_flag() = open;
        picker_open() = open;
        if (!open) return;
        picker_escape_pending() = true;
        picker_escape_guard() = true;
    };
    c.user_picture = [](const QString& user_id, const QString& name, const QString& pos) {
        TNY_phone_window_calls& w = phone_window_calls();
        w.fetch_picture(user_id, name, pos);
        const TNY_contacts_item* person = find_contacts_item_of_id(user_id);
        return person ? w.picture_file(person) : QString();
    };
}

void release_mcid_wiring() {
    for (const QPointer<TNY_form>& f : mcid_picker_list().picker_forms())
        if (f) delete f.data();
    mcid_calls() = {};
    TNY_phone_event_calls& p = phone_event_calls();
    p.show_mcid_popup = nullptr;
    p.show_mcid_popup_url = nullptr;
    p.change_screen = nullptr;
    p.show_phone_enabled = nullptr;
}
