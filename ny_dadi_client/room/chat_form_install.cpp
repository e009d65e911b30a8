// The call sets that reach chat room windows.
#include "room/chat_form_install.h"

#include <QApplication>

#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "room/chat_form_open.h"
#include "room/thread_form.h"

namespace {

TFM_chat* chat_of(TNY_form* form) {
    return qobject_cast<TFM_chat*>(form);
}

// A window that is open and not closing.
TFM_chat* live_chat(TNY_form* form) {
    TFM_chat* chat = chat_of(form);
    return chat && !chat->closing() ? chat : nullptr;
}

}  // namespace

void install_chat_room_windows() {
    TNY_chat_window_calls& c = chat_window_calls();
    TNY_chat_form_calls& chat = c.chat;
    chat.is_chat_form = [](TNY_form* f) { return chat_of(f) != nullptr; };
    chat.is_active = [](TNY_form* f) {
        TFM_chat* w = live_chat(f);
        return w && w->isActiveWindow();
    };
    chat.is_blinking = [](TNY_form* f) {
        TFM_chat* w = chat_of(f);
        return w && w->FC_blink_form;
    };
    chat.add_chat = [](TNY_form* f, TNY_chat_params& p, TNY_contacts_item* sender, bool insert) {
        if (TFM_chat* w = live_chat(f)) w->PL_add_chat(&p, sender, insert);
    };
    // Own replies come back to the room's thread window, which keeps those of its thread.
    chat.thread_add_chat = [](TNY_form* f, TNY_chat_params& p, TNY_contacts_item* sender,
                              bool insert) {
        if (auto* t = qobject_cast<TFM_thread*>(f)) t->PL_add_chat(&p, sender, insert);
    };
    chat.set_recommend = [](TNY_form* f, TNY_chat_params& p) {
        if (TFM_chat* w = live_chat(f)) w->PL_set_recommend(&p);
    };
    chat.add_info = [](TNY_form* f, int cmd, const QString& id, const QString& name) {
        if (TFM_chat* w = live_chat(f)) w->PL_add_info(cmd, id, name);
    };
    chat.read_chat_line = [](TNY_form* f, const QString& key, const QString& keys,
                             const QString& reader) {
        if (TFM_chat* w = live_chat(f)) w->PL_read_chat_line(key, keys, reader);
    };
    chat.shake_window = [](TNY_form* f, const QString& sender) {
        if (TFM_chat* w = live_chat(f)) w->PL_shake_window(sender);
    };
    // A notice line that arrived shows in the room's window.
    chat.check_room_notice = [](TNY_form* f) {
        if (TFM_chat* w = live_chat(f)) w->PL_check_room_notice();
    };
    chat.flash = [](TNY_form* f) {
        if (TFM_chat* w = live_chat(f)) QApplication::alert(w);
    };
    // An incoming line for a room without a window opens it hidden, in blink mode.
    c.main.show_chat_form = [](TNY_chat_room_item* room, bool top, int kind) {
        PL_show_chat_form(room, top, kind == ucom_no_activate ? ucom_plain : kind, nullptr, {}, {},
                          kind == ucom_no_activate, {});
    };

    TNY_room_window_calls r = room_window_calls();
    r.display_users = [](TNY_form* f) {
        if (TFM_chat* w = live_chat(f)) w->PL_room_display_users();
    };
    r.display_taskbar_count = [](TNY_form* f, int) {
        if (TFM_chat* w = live_chat(f)) w->PL_display_taskbar_count();
    };
    r.alert_state = [](TNY_form* f, const QString& id, int state) {
        if (TFM_chat* w = chat_of(f)) w->PL_alert_state_change(id, state);
    };
    r.close = [](TNY_form* f) {
        if (TFM_chat* w = live_chat(f)) w->close();
    };
    r.closing = [](TNY_form* f) {
        TFM_chat* w = chat_of(f);
        return w && w->closing();
    };
    r.freed = [](TNY_form* f, TNY_chat_room_item* room) {
        if (TFM_chat* w = chat_of(f)) w->forget_freed_room(room);
    };
    set_room_window_calls(r);
    // A line the NS client could not send, or whose answer never came, shows as not sent in
    // its room's window (a closed window shows it when it opens and reads its lines).
    set_line_unsent_handler([](TNY_chat_room_item* room, const QString& key, const QString&) {
        if (!room) return;
        if (TFM_chat* w = live_chat(room->Fform)) w->PL_show_line_unsent(key);
    });
}
