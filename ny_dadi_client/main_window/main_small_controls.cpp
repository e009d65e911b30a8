// The main window's small controls (see main_small_controls.h).
#include "main_window/main_small_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "dispatch/json_commands.h"
#include "layout/layout_panels.h"
#include "main/main_form.h"
#include "main_window/main_parts.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "msgbox/view_kinds.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"

namespace {

// Answers clicks on the selected memo's detail labels and picture, and closes the chat tab's
// notice when a CHANGE_NOTICE command names the room shown there. install_main_small_controls
// registers the command handler and wires the clicks; release_main_small_controls takes back the
// handler only. The clicks read the message tab's selected memo when they happen, so they follow
// the selection. A single received person goes to show_profile, which does nothing for an id it
// finds no contact for; other cases open a picker.
void show_profile(const QString& id, QWidget* anchor) {
    if (TNY_contacts_item* user = find_contacts_item_of_id(id))
        (void)show_user_profile_local(user, anchor);
}

}  // namespace

void LA_msg_recv_userClick(TFM_main& w, QLabel* sender) {
    TNY_message_tab* tab = main_message_tab();
    TNYChatLineInfo* line = tab ? tab->FC_select_tab_msg_lineinfo : nullptr;
    if (!tab || !line || !sender) return;
    // 1. The ids the label stands for.
    QString ids;
    if (sender == tab->LA_msg_send_user)
        ids = line->sender_id;
    else if (sender == tab->LA_msg_recv_user)
        ids = line->read_user_ids;
    else if (sender == tab->LA_msg_recv_refer_user)
        ids = line->extra().refer_read_user_ids;
    else if (sender == tab->LA_msg_recv_hidden_refer_user)
        ids = line->extra().hidden_refer_read_user_ids;
    else
        return;
    const QWidget* list = tab->FC_current_tab_kind_ctrl;
    const bool sent = list && list == tab->ctl.TR_send_msg_list;
    const bool reserved = list && list == tab->ctl.TR_res_msg_list;
    // 3. The persons among the first ten fields.
    int count = 0;
    // A sent memo opens the picker whatever the count, so counting is skipped. Empty fields do not
    // count: "a|b|" splits into three fields and gives 2, "a|" gives 1, and an empty list gives 0,
    // which also opens the picker.
    if (!sent) {
        const QStringList fields = ids.split(u'|');
        for (int i = 0; i < fields.size() && i < 10; ++i)
            if (!fields[i].trimmed().isEmpty()) ++count;
    }
    // 4. The picker under the label.
    if (count != 1 || sent || reserved) {
        // The sender label keeps the received kind even on a sent or reserved memo. Only the sent
        // kind passes the memo's Linekey.
        const bool recv = !(sent || reserved) || sender == tab->LA_msg_send_user;
        // Raised before the picker is made, so that a close callback running during the call still
        // leaves the flag false.
        picker_open_flag() = true;
        (void)show_view_kinds_picker(
            &w, recv ? utvk_recv_msg_person : utvk_send_msg_person, dictionary_text(500167), ids,
            recv ? QString() : line->Linekey, sender, false,
            [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; }, {});
        return;
    }
    // 5. Exactly one received person.
    QString id = ids.trimmed();
    // The count ignores a closing bar, so "a|" arrives here as one person and must become "a"
    // before the lookup.
    if (id.endsWith(u'|')) id.chop(1);
    show_profile(id, sender);
}

void PL_close_chat_notice() {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab) return;
    if (tab->PA_chat_notice) tab->PA_chat_notice->hide();
    if (tab->VIEW_chat) {
        tab->VIEW_chat->NoticeVisible = false;
        tab->VIEW_chat->update();
    }
}

void PL_change_notice(const QString& json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    // Text that does not parse gives an empty object and ends here. The result must be the string
    // "100"; a JSON number reads as an empty string and is ignored.
    if (o.value(QLatin1String("result")).toString() != QLatin1String("100")) return;
    const QString key = o.value(QLatin1String("room_key")).toString();
    if (key.isEmpty()) return;
    TNY_chat_room_item* room = nullptr;
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_openchat()})
        if ((room = list->get_chat_item_in_chattingroom(key))) break;
    // Room windows carry no notice bar here; the main window's chat tab does.
    TNY_chat_tab* tab = main_chat_tab();
    // Without the test on room, an unknown key would match a chat tab that has no room, as both
    // pointers are null.
    if (room && tab && tab->chat_tab_room == room) PL_close_chat_notice();
}

void install_main_small_controls(TFM_main& window) {
    // Registered before the message tab is checked, so the command works even when there is no tab
    // to wire.
    set_json_cmd_handler(QStringLiteral("CHANGE_NOTICE"), PL_change_notice);
    TNY_message_tab* tab = main_message_tab();
    if (!tab) return;
    QPointer<TFM_main> form(&window);
    for (QLabel* label : {tab->LA_msg_send_user, tab->LA_msg_recv_user, tab->LA_msg_recv_refer_user,
                          tab->LA_msg_recv_hidden_refer_user})
        if (label)
            on_click(label, [form, label] {
                if (form) LA_msg_recv_userClick(*form, label);
            });
    // The sender's picture opens the sender's card.
    if (QLabel* picture = tab->IMG_msg_users)
        on_click(picture, [tab, picture] {
            // Only the first field of sender_id is looked up: "a|b" opens the card of "a".
            if (const TNYChatLineInfo* line = tab->FC_select_tab_msg_lineinfo)
                show_profile(line->sender_id.section(u'|', 0, 0), picture);
        });
    // A click on the subject copies it.
    if (QLabel* subject = tab->LA_msg_subject_text)
        on_click(subject, [form, subject] {
            // An empty subject leaves the clipboard as it was and shows no hint.
            if (!form || subject->text().isEmpty()) return;
            QApplication::clipboard()->setText(subject->text());
            display_hint(form, dictionary_text(8000804), {}, 2000, {});
        });
}

void release_main_small_controls() {
    set_json_cmd_handler(QStringLiteral("CHANGE_NOTICE"), {});
}
