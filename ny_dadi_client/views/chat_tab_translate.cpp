// TNY_chat_tab: the transcript menu's commands that go through outside services: a line's
// text translated into the room below it, a file line's translation, and the approval flow of
// a file brought in from a mobile device.
#include <QAction>
#include <QCursor>
#include <QMenu>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/ny_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "platform/event_wait.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/import_item.h"
#include "views/line_handlers.h"
#include "web/hint_windows.h"

namespace {

constexpr char kImportOptions[] = "UM=GET,WD=300,HG=500,WEB=IMPORTING";

}  // namespace

void TNY_chat_tab::PM_popup_chat_translateClick() {
    TNY_chat_room_item* room = chat_tab_room;
    TNYChatLineInfo* line = selected_line();
    if (!room || !line) return;
    if (find_local_ip_in_list()) return notice(8000539, 5000);
    if (!config()->Env_permit_chat_tr) return notice(8000568, 5000);
    const QString text = VIEW_chat->GetSelText(true, true, false, true, -1, -1, false);
    // The line may go while the dialog and the request wait: what the send needs is kept.
    const bool own = line->sender_id == own_user_id();
    const int below = line->LineNo + 1;
    TNY_chat_setup& setup = room->chat_setup_info();
    QString target;
    if (setup.select_tgt_lang < 0) {
        QString answer;
        if (showmodal_input(FMainForm, uik_translate_option, answer, dictionary_text(700055),
                            dictionary_text(21604)) != umk_ok)
            return;
        target = answer.section(u'|', 0, 0);
        const QString index = answer.section(u'|', 1, 1);
        if (!index.isEmpty()) {
            setup.select_tgt_lang = index.toInt();
            room->save_setup_info();
        }
    } else {
        target = dictionary_text(1000010 + std::clamp(setup.select_tgt_lang, 0, 3));
    }
    display_hint_animate(FMainForm, dictionary_text(700058), {}, 60000, kBusyFrameCount,
                         QLatin1String(kBusyFramePrefix));
    delay(10);
    const QString result = calls.translate
                               ? calls.translate({}, target, text.isEmpty() ? line->Text : text)
                               : QString();
    if (!result.isEmpty() && chat_tab_room == room) {
        VIEW_chat->insert_index = std::min(below, VIEW_chat->LineCount());
        sender->PL_send_chat(true, own, result);
    }
    hide_hint(false);
    VIEW_chat->insert_index = 0;
    if (result.isEmpty()) notice(700061, 3000);
}

void TNY_chat_tab::PM_popup_chat_file_translateClick() {
    TNYChatLineInfo* line = selected_line();
    if (!line || !calls.request_file_translate) return;
    const QString list = calls.translate_file_list ? calls.translate_file_list(line) : QString();
    if (list != u"[]" && !list.isEmpty()) {
        FC_pt = FMainForm->mapFromGlobal(QCursor::pos());
        if (calls.show_translation_picker) calls.show_translation_picker(line, list, FC_pt);
        return;
    }
    calls.request_file_translate(line);
}

void TNY_chat_tab::PM_popup_chat_importingClick() {
    TNY_chat_room_item* room = chat_tab_room;
    TNYChatLineInfo* line = selected_line();
    if (!room || !line) return;
    const QString state = PM_popup_chat_importing->toolTip();
    const QString key = room->room_key() + u'|' + line->Linekey;
    if (state == u"UPLOAD" || state == u"DENIED") {
        const QString url = file_import_page_url(key, room->Fchat_gubun);
        add_log(QStringLiteral("import url=") + url, 0);
        if (calls.show_web_window)
            calls.show_web_window(room->room_key(), 4, QLatin1String(kImportOptions), url);
    } else if (state == u"PROCEEDING") {
        if (showmodal_dialog(FMainForm, nullptr, dictionary_text(8000801), {},
                             dictionary_text(90978), dictionary_text(90979)) != umk_ok)
            return;
        const QString reply = calls.cancel_importing ? calls.cancel_importing(key) : QString();
        notice(reply.toUpper() == u"SUCCESS" ? 8000802 : 8000803, 5000);
    } else if (state == u"APPROVE") {
        if (line_handlers) line_handlers->PL_external_file_download(line, line->DrawLineInfo);
    }
}
