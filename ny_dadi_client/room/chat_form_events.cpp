// TFM_chat: the transcript's handlers bound to this room and window, the hover rule, and the
// search bar's wiring (the top bar's search button, the main window's hit list and history
// completions).
#include <QVBoxLayout>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/window_helpers.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_search.h"
#include "views/line_handlers.h"

// Links the transcript view and the search row to the room window through callbacks.
// PL_bind_transcript completes a set of line handler calls, builds FC_handlers from it, and then
// creates FC_find and gives it its own callbacks. The short methods further down pass results on
// to these two objects and test the pointer first, so a call that comes before binding does
// nothing. A double-clicked word travels the other way, from the transcript into the input box.
void TFM_chat::PL_bind_transcript() {
    // Works on a copy of the table, so the callbacks below that capture this window do not end up
    // in the shared one. Entries tested with "if" keep a value that is already set; call_schedule
    // and set_input_text are replaced in every case.
    TNY_line_handler_calls c = line_handler_calls();
    if (!c.hint)
        c.hint = [](TNY_form* form, const QString& text, const QString& title, int ms,
                    TNY_hint_icon) {
            if (const auto& hint = chat_window_calls().shell.display_hint)
                hint(form, text, title, ms);
        };
    if (!c.ns) c.ns = chat_room_ns;
    if (!c.start_pcshare)
        c.start_pcshare = [](TNY_chat_room_item* room, const QString& user_id) {
            // Accepting a request shares this side's screen with the requester.
            const auto& start = chat_window_calls().shell.start_pcshare;
            return start && start(true, room, user_id, remote_info());
        };
    // A schedule card asks this window's schedule page.
    c.call_schedule = [this] { PL_call_schedule({}); };
    c.set_input_text = [this](const QString& text) { put_into_input(ED_chat, text); };
    FC_handlers = new TNY_line_handlers(
        this, VIEW_chat, [this] { return FC_room_item; }, c);
    FC_handlers->OnPrevReadData = [this] { PL_view_chat_data(false, false); };
    FC_handlers->bind();
    VIEW_chat->OnNYChatMouseMove = [this](QObject*, TNYChatLinkKind, const TNYChatPersonInfo*,
                                          const TNYChatLinkInfo*, int, TNYChatLineInfo* line) {
        // A line the hover rule rejects stores null, so FC_mouse_line does not go on pointing at
        // the line hovered before.
        FC_mouse_line = TNY_line_handlers::hover_allowed(line) ? line : nullptr;
    };

    VIEW_chat->OnNYChatDblClick = [this](QObject*, const QString& word, TNYChatDrawLineInfo* R,
                                         int) { VIEW_chatNYChatDblClick(word, R); };

    // The search row stands in the top bar, under the member count.
    FC_find = new TNY_chat_find(PA_main_top, VIEW_chat);
    FC_find->room_key = [this] { return FC_room_item ? FC_room_item->room_key() : QString(); };
    FC_find->loading = [this] { return FC_loading_data; };
    FC_find->set_loading = [this](bool on) { Setloading_data(on); };
    FC_find->push_work = [](int command, const QString& ids, const QString& data,
                            const QString& temp) {
        // Both tables are read when work is pushed, so a function installed after binding is still
        // found. The line handlers' push_work goes first, the room form's is the fallback, and
        // with neither set the work is dropped.
        auto& line_calls = line_handler_calls();
        if (line_calls.push_work) {
            line_calls.push_work(command, nullptr, ids, data, temp);
            return;
        }
        auto& push = chat_room_form_calls().push_work_message;
        if (push) push(command, ids, data, temp);
    };
    FC_find->notice = [this](int text_no, int ms) {
        chat_hint(nullptr, dictionary_text(text_no), ms);
    };
    FC_find->read_older_page = [this] { PL_view_chat_data(false, true); };
    FC_find->toggle_bar = [this] { BTN_top_searchClick(); };
    BTN_top_search->OnClick = [this](QObject*) { BTN_top_searchClick(); };
}

void TFM_chat::VIEW_chatNYChatDblClick(const QString& word, TNYChatDrawLineInfo* R) {
    if (form_close || word.isEmpty() || R == nullptr || R->StyleNo == lk_file ||
        !config()->Env_chat_dbl_click_to_copy)
        return;
    // The text has to be read before Clear. With " hello " in the box and the word "world" the
    // result is "hello world "; an empty box gives "world ".
    const QString before = ED_chat->Text().trimmed();
    ED_chat->Clear();
    ED_chat->AddText(before.isEmpty() ? word + u' ' : before + u' ' + word + u' ');
    safe_set_focus(ED_chat, false);
}

void TFM_chat::BTN_top_searchClick() {
    if (!FC_find || form_close) return;
    // isHidden reports the row's own state, so the toggle also works while a parent widget is not
    // shown. The top bar is laid out after the change because its arrangement has to match the new
    // state.
    const bool show = FC_find->PA_search->isHidden();
    FC_find->PA_search->setVisible(show);
    PL_layout_top_bar();
    if (show) FC_find->ED_search->setFocus();
}

void TFM_chat::PL_add_chat_find_list(const QString& line_key) {
    if (FC_find) FC_find->PL_add_chat_find_list(line_key);
}

void TFM_chat::PL_clear_chat_find_list() {
    if (FC_find) FC_find->PL_clear_chat_find_list();
}

void TFM_chat::PL_find_chat_data(bool found) {
    // Completions are ignored once the window is closing, while adding to and clearing the hit
    // list need only FC_find.
    if (FC_find && !form_close) FC_find->PL_find_chat_data(found);
}

void TFM_chat::PL_find_chat_data_history(bool end_of_data) {
    if (FC_find && !form_close) FC_find->PL_find_chat_data_history(end_of_data);
}

void TFM_chat::PL_enable_form() {
    if (FC_find) FC_find->PL_enable_form();
}

void TFM_chat::PL_reply_jump(const QString& line_key) {
    if (FC_handlers) FC_handlers->PL_reply_jump(line_key);
}

void TFM_chat::PL_update_reaction_lineinfo(const QString& line_key, const QString& summary,
                                           const QString& own) {
    if (!form_close) VIEW_chat->update_line_like(line_key, summary, own);
}
