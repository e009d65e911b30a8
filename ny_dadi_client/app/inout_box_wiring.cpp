// The message box window's calls as the main window's parts answer them.
#include "app/inout_box_wiring.h"

#include "dialogs/person.h"
#include "dispatch/arrival.h"
#include "dispatch/memo_helpers.h"
#include "localdb/memo_store.h"
#include "memo/memo_window_calls.h"
#include "messages/window_calls.h"
#include "model/contacts_item.h"
#include "msgbox/inout_box.h"

void install_inout_box_calls() {
    TNY_inout_box_calls calls;
    calls.search_ps_wait = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
        return true;
    };
    calls.display_hint = [](QWidget* at, const QString& text, const QString& title, int ms, bool) {
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(qobject_cast<TNY_form*>(at), text, title, ms);
    };
    // A shown unread memo: read in the store, the receipt to the sender, the lists in step.
    calls.read_msg = [](TFM_inout_box*, TNYChatLineInfo* line) {
        if (!line || line->unread_count <= 0) return;
        db_update_message_confirm(line->Linekey, false);
        PL_send_msg_confirm(*line);
    };
    calls.show_profile = [](const QString& id, const QRect& screen_rect) {
        TNY_contacts_item* contact = find_contacts_item_of_id(id);
        if (!contact) return;
        contact->Fmsg_list_rect = {screen_rect.left(), screen_rect.top(), screen_rect.right() + 1,
                                   screen_rect.bottom() + 1};
        show_user_profile_local(contact, nullptr);
    };
    set_inout_box_calls(calls);
    install_inout_box_opener();

    // The open box follows what other windows do with memos.
    memo_window_calls().msgbox_add_msg_list = [](const TNY_info_message_record& memo,
                                                 const QString& kind) {
        if (TFM_inout_box* box = inout_box()) box->PL_add_msg_list(memo, kind);
    };
    arrival_calls().add_msg_list = [](const TNY_info_message_record& memo, const QString& kind) {
        if (TFM_inout_box* box = inout_box()) box->PL_add_msg_list(memo, kind);
    };
    memo_list_calls().msgbox_sync = [](const QString& key) {
        if (TFM_inout_box* box = inout_box()) box->PL_msg_list_sync(key);
    };
}
