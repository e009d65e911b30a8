// The room commands' window calls as the running program answers them.
#include "main_window/room_view_updates.h"

#include "chatview/on_chat_view.h"
#include "main_window/main_parts.h"
#include "messages/ns_server_cmds.h"
#include "room/chat_form.h"
#include "room/thread_form.h"
#include "views/chat_tab.h"

void install_room_view_updates() {
    TNY_server_cmd_calls& c = server_cmd_calls();
    // A null form is the main window's chat tab.
    c.update_reaction = [](TNY_form* form, const QString& line_key, const QString& reactions,
                           const QString& own) {
        if (!form) {
            if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->VIEW_chat)
                tab->VIEW_chat->update_line_like(line_key, reactions, own);
        } else if (auto* chat = qobject_cast<TFM_chat*>(form)) {
            chat->PL_update_reaction_lineinfo(line_key, reactions, own);
        } else if (auto* thread = qobject_cast<TFM_thread*>(form)) {
            thread->VIEW_chat->update_line_like(line_key, reactions, own);
        }
    };
    // The server's count of a line's readers, in a chat window or (null) the chat tab.
    const auto transcript = [](TNY_form* form) -> TOnChatView* {
        if (!form) {
            TNY_chat_tab* tab = main_chat_tab();
            return tab ? tab->VIEW_chat : nullptr;
        }
        auto* chat = qobject_cast<TFM_chat*>(form);
        return chat ? chat->VIEW_chat : nullptr;
    };
    c.set_line_unread = [transcript](TNY_form* form, const QString& line_key, int count) {
        TOnChatView* view = transcript(form);
        bool modified = false;
        if (view) (void)show_line_unread_count(*view, line_key, count, modified);
        return modified;
    };
    c.refresh_transcript = [transcript](TNY_form* form) {
        if (TOnChatView* view = transcript(form)) view->refresh_all();
    };
    // The chat tab has no auto-translate entry: only chat windows change their caption.
    c.apply_auto_translate = [](TNY_form* form, bool) {
        if (auto* chat = qobject_cast<TFM_chat*>(form)) chat->PL_apply_auto_translate(false);
    };
}

void release_room_view_updates() {
    TNY_server_cmd_calls& c = server_cmd_calls();
    c.update_reaction = nullptr;
    c.apply_auto_translate = nullptr;
    c.set_line_unread = nullptr;
    c.refresh_transcript = nullptr;
}
