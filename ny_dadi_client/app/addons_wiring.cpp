// The add-on windows' wiring.
#include "app/addons_wiring.h"

#include <QPointer>
#include <map>

#include "addons/ai_form.h"
#include "addons/remote_pc.h"
#include "app/chat_tab_wiring.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/common_form.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/title_actions.h"
#include "memo/recv_msg_calls.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "settings_ui/upgrade_info.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/line_handlers.h"

namespace {

QPointer<TFM_main> g_main;
// The title buttons' handler the AI button passes the other buttons to.
std::function<void(const QString&)> g_title_click;
TNY_outside_remote_starter g_remote_starter;
// The open input translation window of each chat input's window (FC_chat_send_trans_form).
std::map<const TNY_form*, QPointer<TFM_ai>> g_trans_forms;

TFM_ai* place(TFM_ai* w, TNY_form* parent) {
    if (w && parent) w->set_position_at_side(parent, false, false);
    return w;
}

// Kind 0: one window per chat input; a second ask brings it forward.
void open_input_translation(TNY_form* parent, const TNY_chat_room_item* room, const QString& text) {
    if (!parent) return;
    if (QPointer<TFM_ai>& open = g_trans_forms[parent]; open) {
        restore_and_focus_form(open);
        return;
    }
    QString result;
    g_trans_forms[parent] = place(show_ai(g_main, uak_chat_send_trans, result,
                                          dictionary_text(8000531), parent, room, text, {}),
                                  parent);
}

// The room whose transcript a window shows: a room window's own, else the chat tab's.
TNY_chat_room_item* room_of(TNY_form* parent) {
    if (auto* chat = qobject_cast<TFM_chat*>(parent)) return chat->room_item();
    TNY_chat_tab* tab = main_chat_tab();
    return tab ? tab->chat_tab_room : nullptr;
}

void bind_room_window(TFM_chat* form) {
    const QPointer<TFM_chat> f(form);
    if (form->BTN_text_trans_ai)
        form->BTN_text_trans_ai->OnClick = [f](QObject*) {
            if (f && f->ED_chat)
                open_input_translation(f, f->room_item(), f->ED_chat->toPlainText());
        };
    // The board share buttons are the window's own (the work card and document commands).
}

// The AI translation of the chat pane's input.
void BTN_text_trans_aiClick(TFM_main& window) {
    TNY_chat_tab* t = main_chat_tab();
    if (t && t->ED_chat)
        open_input_translation(&window, t->chat_tab_room, t->ED_chat->toPlainText());
}

void bind_chat_tab(TFM_main& window) {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab) return;
    const QPointer<TFM_main> w(&window);
    if (tab->BTN_text_trans_ai)
        tab->BTN_text_trans_ai->OnClick = [w](QObject*) {
            if (w) BTN_text_trans_aiClick(*w);
        };
    // The board share buttons are wired with the chat pane's other buttons (main_buttons).
}

TOnChatRichEdit* chat_input_of(bool main, TNY_form* parent) {
    if (main) {
        TNY_chat_tab* tab = main_chat_tab();
        return tab ? tab->ED_chat : nullptr;
    }
    auto* chat = qobject_cast<TFM_chat*>(parent);
    return chat ? chat->ED_chat : nullptr;
}

}  // namespace

void install_addons_wiring(TFM_main& window) {
    g_main = &window;
    main_context().start.show_upgrade_info = [] { (void)show_upgrade_info(g_main); };

    TNY_ai_calls ai;
    ai.put_chat_input = [](bool main, TNY_form* parent, const QString& text) {
        if (TOnChatRichEdit* input = chat_input_of(main, parent)) {
            input->setPlainText(text);
            input->moveCursor(QTextCursor::End);
            input->update();
        }
    };
    ai.trans_form_closed = [](bool, TNY_form* parent) { g_trans_forms.erase(parent); };
    set_ai_calls(ai);

    // The summary card under the unread lines of a transcript: the room from that line on.
    const auto show_line_summary = [](const QString& line_key, const QString& title,
                                      TNY_form* parent) {
        QString result;
        place(show_ai(g_main, uak_chat_room_summary, result, title, parent, room_of(parent), {},
                      line_key),
              parent);
    };
    line_handler_calls().show_ai = show_line_summary;
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->line_handlers)
        tab->line_handlers->calls.show_ai = show_line_summary;

    recv_msg_calls().show_summary = [](TNY_form* memo_window, const QString& key) {
        QString result;
        place(show_ai(g_main, uak_msg_detail_summary, result, dictionary_text(10000115),
                      memo_window, nullptr, {}, key),
              memo_window);
    };

    // The memo tab's AI button: a summary of all unread memos. Other title buttons keep their
    // handler.
    TNY_layout_calls& layout = window.main_layout().calls;
    g_title_click = layout.title_button_click;
    layout.title_button_click = [](const QString& button) {
        if (button == u"FC_tab_msg_ai_menu") {
            QString result;
            if (g_main && PL_click_tab_msg_ai_allowed(*g_main))
                place(show_ai(g_main, uak_msg_all_summary, result, dictionary_text(10000115),
                              g_main, nullptr, {}, {}),
                      g_main);
            return;
        }
        if (g_title_click) g_title_click(button);
    };

    chat_room_form_calls().form_made = bind_room_window;
    // The line menu's AI entries of a room window: the line translated, or the room summed up
    // from the line on.
    chat_room_form_calls().show_ai = [](TFM_chat* owner, bool summary, const QString& text,
                                        const QString& line_key) {
        if (!owner || !g_main) return;
        QString result;
        place(show_ai(g_main, summary ? uak_chat_room_summary : uak_chat_line_trans, result,
                      dictionary_text(summary ? 10000115 : 8000531), owner, owner->room_item(),
                      summary ? QString() : text, summary ? line_key : QString()),
              owner);
    };
    bind_chat_tab(window);
    set_remote_pc_starter(&g_remote_starter);
    // The peer ended the share: the sharing server this program started stops.
    chat_window_calls().shell.kill_remote_server = [] { kill_remote_server(); };
}

void release_addons_wiring() {
    if (g_main) g_main->main_layout().calls.title_button_click = g_title_click;
    g_title_click = nullptr;
    set_remote_pc_starter(nullptr);
    chat_window_calls().shell.kill_remote_server = nullptr;
    kill_remote_server();
    chat_room_form_calls().form_made = nullptr;
    chat_room_form_calls().show_ai = nullptr;
    recv_msg_calls().show_summary = nullptr;
    line_handler_calls().show_ai = nullptr;
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->line_handlers)
        tab->line_handlers->calls.show_ai = nullptr;
    set_ai_calls({});
    main_context().start.show_upgrade_info = nullptr;
    g_trans_forms.clear();
    g_main = nullptr;
}
