// TFM_chat: the input box's handlers (the shared chat input of views/chat_input.h bound to
// this window: send keys, typing notices, mentions, pasted pictures, links, the writable state
// that follows the focus) and the file button.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_list_editor.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "views/chat_input.h"
#include "views/chat_send.h"

// Joins the input box to the room window: sending, pasting, Esc, links, the context menu, the
// member chips and the file button. PL_bind_input first fills a host with callbacks into the
// window, builds FC_input from it, and only then fills the calls table, which is a member of that
// new object. The callbacks read the window's fields when they run, so they see a changed room or
// a window that has begun to close. Pasting files is put off with a zero timer, and the deferred
// code tests form_close again because the state may have changed by then.
void TFM_chat::PL_bind_input() {
    TNY_chat_input_host host;
    host.send = [this] { PL_send_chat(false, false, {}); };
    // A pasted picture that goes out as a file stays while its upload line needs it.
    host.send_file = [this](const QString& path) { return PL_add_file(path) != nullptr; };
    // This callback and the next return references, so the input object works on the window's own
    // fields and not on copies.
    host.target_ids = [this]() -> QStringList& { return FC_target_ids; };
    host.typing = [this]() -> bool& { return FC_typing; };
    host.busy = [this] { return working || form_close; };
    host.room_rules = true;
    // The box's Esc is the window's: handled here, it goes no further (the window would take
    // it a second time once the guard is cleared).
    host.escape = [this] {
        // If closing is refused, the guard is cleared. An Esc that meets a set guard therefore
        // only resets it, and the next one can close the window if nothing else forbids it.
        if (PL_can_close_by_escape())
            close();
        else
            escape_guard() = false;
        return true;
    };
    // The host is moved away here, so its callbacks must all be set above this line.
    FC_input = new TNY_chat_tab_input(ED_chat, BTN_send, std::move(host), this);
    build_input_menu();
    // Ctrl+V takes files a file manager copied as the menu's Paste does.
    ED_chat->OnPasteFiles = [this](TOnChatRichEdit*, const QMimeData* data) {
        // False means the paste was not taken over: the clipboard holds no local files, or sending
        // files is switched off.
        if (clipboard_local_files(data).isEmpty() || !config()->Env_send_file_yes) return false;
        // After the key: the files' question is a window of its own.
        QTimer::singleShot(0, this, [this] {
            if (!form_close) PL_paste_clipboard_files();
        });
        return true;
    };
    PL_bind_member_chips();
    TNY_chat_tab_input_calls& c = FC_input->calls;
    // A closing window reports no room, even though FC_room_item may still be set.
    fill_room_input_calls(c, this, [this] { return form_close ? nullptr : FC_room_item; });
    c.show_send_msg_to_room = [](TNY_chat_room_item* room, const QString& mode) {
        if (const auto& show = chat_room_form_calls().show_send_msg_to_room) show(room, mode);
    };
    c.push_work_message = [](int command, const QString& ids) {
        if (const auto& push = chat_room_form_calls().push_work_message) push(command, ids, {}, {});
    };
}

// Fills the entries that need nothing from TFM_chat, so it works for any TNY_form that can supply
// a room. PL_bind_input adds show_send_msg_to_room and push_work_message itself.
void fill_room_input_calls(TNY_chat_tab_input_calls& c, TNY_form* window,
                           std::function<TNY_chat_room_item*()> room) {
    c.room = std::move(room);
    c.ns = [] { return chat_room_ns(); };
    // Focusing the input only makes it writable here: the window marks lines read when it
    // is activated.
    c.entered = [] {};
    c.search_ps = [](const QString& ids) {
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    };
    // The callbacks hold the window weakly. Once it is destroyed, stay_on_top answers false and
    // links open with a null owner.
    const QPointer<TNY_form> owner = window;
    c.open_link = [owner](const QString& url) {
        if (const auto& open = chat_room_form_calls().open_link)
            open(url, owner);
        else
            open_chat_link(url, owner);
    };
    c.stay_on_top = [owner] {
        return owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
}

void TFM_chat::build_input_menu() {
    PM_chat_edit_popup = new QMenu(this);
    PM_chat_edit_popup->setObjectName(QStringLiteral("PM_chat_edit_popup"));
    const struct {
        const char* name;
        int text;
        // A null slot marks the paste entry, which goes through PM_chat_edit_popup_pasteClick so
        // that copied files can be sent; the others call the editor directly.
        void (QTextEdit::*slot)();
    } items[] = {{"PM_chat_edit_popup_undo", 20006, &QTextEdit::undo},
                 {"PM_chat_edit_popup_cut", 20007, &QTextEdit::cut},
                 {"PM_chat_edit_popup_copy", 20001, &QTextEdit::copy},
                 {"PM_chat_edit_popup_paste", 20005, nullptr},
                 {"PM_chat_edit_popup_selectAll", 20003, &QTextEdit::selectAll}};
    for (const auto& item : items) {
        QAction* action = PM_chat_edit_popup->addAction(dictionary_text(item.text));
        action->setObjectName(QLatin1String(item.name));
        if (item.slot)
            connect(action, &QAction::triggered, ED_chat, item.slot);
        else
            connect(action, &QAction::triggered, this, [this] { PM_chat_edit_popup_pasteClick(); });
    }
    PM_chat_edit_popup_ord = PM_chat_edit_popup->addMenu(dictionary_text(20008));
    PM_chat_edit_popup_ord->setObjectName(QStringLiteral("PM_chat_edit_popup_ord"));
    // With this policy Qt emits the signal connected below instead of showing the editor's
    // standard menu.
    ED_chat->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ED_chat, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The phrase submenu is filled at each opening, before the menu appears.
        PL_create_hotkey_menu();
        PM_chat_edit_popup->popup(ED_chat->mapToGlobal(at));
    });
}

void TFM_chat::PM_chat_edit_popup_pasteClick() {
    if (!ED_chat->isEnabled()) return;
    // After the menu has closed: the files' question is a window of its own.
    QTimer::singleShot(0, this, [this] {
        // Tested again because the window may have begun to close, or the box been disabled,
        // between the click and the timer.
        if (form_close || !ED_chat->isEnabled()) return;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // Files are tested before text because a file manager may put the paths on the clipboard
        // as text too. With file sending off, such a clipboard is pasted as that text.
        if (!clipboard_local_files(data).isEmpty() && config()->Env_send_file_yes) {
            PL_paste_clipboard_files();
        } else if (data && data->hasText()) {
            // Inserts plain text only, so formatting from the source is dropped. Content without
            // text is left to the editor's own paste.
            ED_chat->textCursor().insertText(data->text());
        } else {
            ED_chat->paste();
        }
    });
}

void TFM_chat::PL_create_hotkey_menu() {
    fill_phrase_menu(PM_chat_edit_popup_ord, QStringLiteral("chat"),
                     [this](QAction* item) { PL_ordinary_event(item); });
}

void TFM_chat::PL_ordinary_event(QAction* item) {
    if (!item || form_close) return;
    QTextCursor cursor = ED_chat->textCursor();
    // The phrase is taken from the action's tooltip, not its caption, and replaces any selected
    // text.
    cursor.insertText(item->toolTip());
    // textCursor returns a copy, so it is set back to move the visible cursor behind the inserted
    // phrase.
    ED_chat->setTextCursor(cursor);
}

void TFM_chat::PL_bind_member_chips() {
    ED_enter_ids->OnCountClick = [this](TOnListEditor*) { ED_enter_idsCountClick(); };
    ED_enter_ids->OnValueClick = [this](TOnListEditor*, TOnListValue* v) {
        if (v) ED_enter_idsValueClick(v->UserId);
    };
    ED_enter_ids->OnValueHint = [this](TOnListEditor*, TOnListValue* v, QString& hint) {
        TNY_contacts_item* user = v ? find_contacts_item_of_id(v->UserId) : nullptr;
        // The member whose card is open needs no hint over it.
        hint =
            !user || v->UserId == FC_hint_user_id ? QString() : get_user_hint_text(user, 0, true);
    };
}

void TFM_chat::ED_enter_idsCountClick() {
    if (form_close || !FC_room_item) return;
    ED_enter_ids->update();
    if (const auto& show = chat_room_form_calls().show_room_members)
        show(this, FC_room_item, ED_enter_ids->mapToGlobal(QPoint(0, ED_enter_ids->height())));
}

void TFM_chat::ED_enter_idsValueClick(const QString& user_id) {
    // The chip with this fixed id stands for no member; clicking it opens the member list, as a
    // click on the count does.
    if (user_id == u"VELMOR_CHAT_ROOM_TITLE") {
        ED_enter_idsCountClick();
        return;
    }
    TNY_contacts_item* user = find_contacts_item_of_id(user_id);
    const auto& show = chat_room_form_calls().show_profile;
    if (!user || !show || form_close) return;
    // Set before the card opens, so OnValueHint gives no hint for this member until the callback
    // clears the id. That callback may outlive the window, hence the QPointer.
    FC_hint_user_id = user_id;
    FC_user_id = user->user_id;
    show(user, ED_enter_ids, [self = QPointer<TFM_chat>(this)] {
        if (self) self->FC_hint_user_id.clear();
    });
}

// Returns the flag itself, so assigning to the result changes it. Without a shared flag, a single
// static one serves all chat windows.
bool& TFM_chat::escape_guard() {
    static bool guard = false;
    auto& shared = chat_room_form_calls().escape_guard;
    bool* flag = shared ? shared() : nullptr;
    return flag ? *flag : guard;
}

// Each condition refuses on its own, and the user's setting is asked last. The guard is only read
// here; clearing it is left to the Esc handler.
bool TFM_chat::PL_can_close_by_escape() {
    if (form_close || !showing_end || working || FC_loading_data || !FC_first_load_data)
        return false;
    if (escape_guard() || (FC_room_item && FC_room_item->Ffetch_working)) return false;
    return config()->Env_chat_close_escape;
}

bool TFM_chat::PL_check_mention() const {
    // Before PL_bind_input has created FC_input, the answer is false.
    return FC_input && FC_input->PL_check_mention();
}

void TFM_chat::BTN_fileClick() {
    if (form_close || !FC_room_item) return;
    const QStringList files = choose_files_to_send(this, &FC_dialog_file_open);
    add_log(QStringLiteral("[TFM_chat.BTN_fileClick] %1 file(s)").arg(files.size()), 0);
    for (const QString& file : files) {
        // Tested before each file: if the window starts closing while one is added, the rest are
        // skipped.
        if (form_close) return;
        PL_add_file(file);
    }
}
