// The chat tab's input line: keys, typing notices, mentions, pasted pictures and links.
#include "views/chat_input.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_helpers.h"
#include "forms/picture_helpers.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/select_users.h"
#include "model/user_names.h"
#include "ns/ns_records.h"
#include "ns/ns_requests.h"
#include "views/chat_input_mention.h"
#include "views/chat_send.h"

namespace {

// Passed to send_typing when the input goes from empty to filled; kChatEndType follows when it is
// empty again.
constexpr int kChatStartType = 15004;
constexpr int kChatEndType = 15005;
// Used as both the width and the height limit of the preview made from a pasted picture.
constexpr int kPictureFit = 800;
constexpr int kPickerGap = 20;

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested
// wherever Enter matters.
bool is_enter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void remove_file(const QString& path) {
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

// Puts the canned phrase of the kind whose key (Ctrl or Alt with a digit) was pressed at the
// input's caret; false, and nothing changed, when no phrase has that key.
bool insert_phrase_of_key(QTextEdit* input, const QString& kind, int key,
                          Qt::KeyboardModifiers modifiers) {
    if (!input) return false;
    const std::optional<QString> phrase =
        hotkey_phrase_of_shortcut(kind, hotkey_shortcut_text(key, modifiers));
    if (!phrase) return false;
    // textCursor() hands out a copy. The insertion goes through that copy and replaces a selection
    // if there is one; setting it back leaves the visible caret behind the phrase.
    QTextCursor cursor = input->textCursor();
    cursor.insertText(*phrase);
    input->setTextCursor(cursor);
    return true;
}

}  // namespace

void fill_phrase_menu(QMenu* menu, const QString& kind,
                      const std::function<void(QAction*)>& picked) {
    if (!menu) return;
    // Actions made by addAction(text) belong to the menu, so clearing deletes them together with
    // their connections and a refill never runs picked twice for one click.
    menu->clear();
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    // A failed load is not reported: the menu is built from whatever the list holds, and without a
    // matching entry it ends up empty and hidden.
    if (!phrases.Filename.isEmpty()) (void)phrases.LoadFile();
    for (int i = 0; i < phrases.Count(); ++i) {
        const TNY_hotkey_info* entry = phrases.Items(i);
        if (!entry || entry->gubun != kind) continue;
        QAction* item = menu->addAction(entry->subject);
        item->setObjectName(entry->key);
        item->setProperty("Tag", 22);
        item->setShortcut(QKeySequence(entry->shortcut));
        // The phrase itself, deciphered or decoded (as stored when neither works).
        item->setToolTip(hotkey_phrase_text(*entry));
        // The item is sender and context at once, so the connection ends with it. picked is copied
        // into the lambda because the caller's function object may be gone by the time the item is
        // clicked.
        QObject::connect(item, &QAction::triggered, item, [item, picked] {
            if (picked) picked(item);
        });
    }
    menu->menuAction()->setVisible(!menu->isEmpty());
}

bool open_chat_link(const QString& url, QObject* owner) {
    // Surrounding blanks are cut before parsing, and the same trimmed text is what gets opened.
    // Text without a scheme, such as a bare host name, yields an empty scheme and is refused like
    // any other that is not listed.
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto")) {
        // Links come from other people: only web and mail addresses reach the desktop.
        add_log(QStringLiteral("[open_chat_link] refused a link of scheme \"%1\"").arg(scheme), 1);
        return false;
    }
    return shell_open(url.trimmed(), {}, owner);
}

namespace {
// The static is built on the first call, so the setter and PL_join_open_chat share one opener
// whatever the order of start-up. Until one is installed it is empty.
TNY_chat_form_opener& chat_form_opener() {
    static TNY_chat_form_opener opener;
    return opener;
}
}  // namespace

// Replaces the previous opener; installing an empty one makes PL_join_open_chat answer false
// again.
void set_chat_form_opener(TNY_chat_form_opener opener) {
    chat_form_opener() = std::move(opener);
}

bool PL_join_open_chat(const QString& Aroomkey, bool top_most) {
    TNY_chat_room_item* room = chat_room_list_open().get_chat_item_in_chattingroom(Aroomkey);
    // The opener is tested before the call because calling an empty std::function throws.
    if (!room || !chat_form_opener()) return false;
    TNY_form* form = chat_form_opener()(room, top_most);
    if (!form) return false;
    form->raise();
    form->activateWindow();
    return true;
}

bool PL_userlist_open_chat(TNY_ns_packet_object& ns, const QString& Ajson) {
    return send_open_chat(ns, 4668, Ajson);
}

// Modifiers are compared for equality, so a combination such as Ctrl+Shift+Enter matches none of
// the special cases and follows use_enter like a plain Enter.
TChatInputKey chat_input_key(int key, Qt::KeyboardModifiers held, bool use_enter,
                             bool use_chat_bot) {
    // Other bits have to go before the comparisons: Ctrl with the keypad Enter arrives as Control
    // plus Keypad, and without the mask it would not equal ControlModifier and would miss the line
    // break.
    held &= Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    if (is_enter(key)) {
        if (held == Qt::ControlModifier) return TChatInputKey::new_line;
        if (held == Qt::ShiftModifier)
            return use_chat_bot ? TChatInputKey::send : TChatInputKey::new_line;
        // Alt+Enter sends; the key itself adds nothing (it would break the emptied line).
        if (held == Qt::AltModifier) return TChatInputKey::send;
        return use_enter ? TChatInputKey::send : TChatInputKey::pass;
    }
    if (key == Qt::Key_S && held == Qt::AltModifier) return TChatInputKey::send;
    if (held == Qt::ControlModifier && (key == Qt::Key_E || key == Qt::Key_R || key == Qt::Key_I))
        return TChatInputKey::swallow;  // no alignment or italic shortcuts
    return TChatInputKey::pass;
}

namespace {

// The lambdas keep the bare pointers, so sender and record must outlive the input. target_ids and
// typing return references, which means the input edits the sender's list and the record's flag
// directly. The remaining members keep their defaults: Esc is not taken, the tab is never busy,
// and the tab's picker rules apply.
TNY_chat_input_host tab_host(TNY_chat_tab_sender* sender, TNY_chat_tab_view_record* record) {
    TNY_chat_input_host h;
    h.send = [sender] { sender->PL_send_chat(false, false, {}); };
    h.send_file = [sender](const QString& path) {
        return sender->PL_send_file_at_chat_tab(path) != nullptr;
    };
    h.target_ids = [sender]() -> QStringList& { return sender->FC_target_ids; };
    h.typing = [record]() -> bool& { return record->typing; };
    return h;
}

}  // namespace

TNY_chat_tab_input::TNY_chat_tab_input(TOnChatRichEdit* edit, QWidget* send_button,
                                       TNY_chat_tab_sender* sender,
                                       TNY_chat_tab_view_record* record, QWidget* owner_window)
    : TNY_chat_tab_input(edit, send_button, tab_host(sender, record), owner_window) {}

// The edit becomes the QObject parent, so this object is destroyed along with it. The host is
// moved in and its functions are called later without a test, so send, send_file, target_ids and
// typing must be filled.
TNY_chat_tab_input::TNY_chat_tab_input(TOnChatRichEdit* edit, QWidget* send_button,
                                       TNY_chat_input_host host, QWidget* owner_window)
    : QObject(edit),
      ED_chat(edit),
      BTN_send(send_button),
      owner_(owner_window),
      host_(std::move(host)) {
    edit->WantReturns = true;
    edit->EnabledPopup = false;  // the "@" word is looked up here, on key release
    // The key travels by reference: the handler sets it to 0 to report that it has dealt with the
    // key.
    auto down = [this](TOnChatRichEdit*, int& key, Qt::KeyboardModifiers m) {
        ED_chatKeyDown(key, m);
    };
    edit->realKeyDown = down;
    edit->OnKeyDown = down;
    // Read-only is lifted first, so the input is already writable when calls.entered runs.
    edit->OnSetFocus = [this](TOnChatRichEdit*) {
        ED_chatSetFocus();
        ED_chatEnter();
    };
    edit->OnKillFocus = [this](TOnChatRichEdit*) { ED_chatKillFocus(); };
    edit->OnURLClick = [this](TOnChatRichEdit*, const QString& url) { ED_chatURLClick(url); };
    // The edit delivers text, file, source while the method takes source, file, text. All three
    // are strings, so the compiler would not notice a mix-up here.
    edit->OnClipboardPaste = [this](TOnChatRichEdit*, bool include_text, const QString& text,
                                    const QString& file, const QString& src) {
        ED_chatClipboardPaste(include_text, src, file, text);
    };
    connect(edit, &QTextEdit::textChanged, this, &TNY_chat_tab_input::ED_chatChange);
    // Key releases arrive at the edit itself but mouse presses at its viewport, hence a filter on
    // each.
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    if (BTN_send) BTN_send->setEnabled(false);
}

// The picker is created with owner_ and its OnPick and OnSearch capture this, so it must not
// outlive the input. If it has already gone, the QPointer is null and the delete does nothing.
TNY_chat_tab_input::~TNY_chat_tab_input() {
    delete FC_mention_form.data();
}

void TNY_chat_tab_input::PL_activation_changed() {
    // Looked at once the activation settled (the window system hands it over in steps, with
    // no active window between): the picker stays while it or the input's window is the
    // active one, and goes when another window (or another program) took over.
    QTimer::singleShot(200, this, [this] {
        if (!FC_mention_form || !FC_mention_form->isVisible()) return;
        const QWidget* active = QApplication::activeWindow();
        // activeWindow() is null while another program is in front; null equals neither window, so
        // the picker is hidden then too.
        if (active != FC_mention_form && (!ED_chat || active != ED_chat->window()))
            PL_mention_form(false);
    });
}

// Serves three watched objects: the edit, its viewport and the picker, which gets its filter in
// PL_mention_form.
bool TNY_chat_tab_input::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActivationChange && watched == FC_mention_form)
        PL_activation_changed();
    if (event->type() == QEvent::KeyRelease && watched == ED_chat) {
        int key = static_cast<QKeyEvent*>(event)->key();
        ED_chatKeyUp(key);
        // Releases that ED_chatKeyUp set to 0 stop here and do not reach the edit.
        if (key == 0) return true;
    } else if (event->type() == QEvent::MouseButtonPress && ED_chat &&
               watched == ED_chat->viewport()) {
        ED_chatMouseDown(static_cast<QMouseEvent*>(event)->button());
    }
    return QObject::eventFilter(watched, event);
}

void TNY_chat_tab_input::reset_room() {
    // The flag is cleared without send_typing, so no end notice leaves from here and the next
    // typed text counts as a new start.
    host_.typing() = false;
    PL_close_mention();
}

void TNY_chat_tab_input::send_typing(int chat_cmd) {
    TNY_chat_room_item* room = calls.room ? calls.room() : nullptr;
    // Once calls.ns is set its answer counts, even a null one, which sends nothing; ns_client() is
    // the fallback for an unset call.
    TNY_ns_packet_object* ns = calls.ns ? calls.ns() : ns_client();
    if (room && ns)
        send_chat_data(*ns, SB_CHAT_DATA, chat_cmd, room, nullptr, {}, true, {}, nullptr,
                       qobject_cast<TNY_form*>(owner_.data()), true, nullptr, false, {});
}

void TNY_chat_tab_input::ED_chatChange() {
    if (!ED_chat || FC_swapping) return;
    // A chip or emoticon alone is something to send, as typed text is.
    const bool has_text = !ED_chat->Text().isEmpty() || ED_chat->get_object_count() > 0;
    // Done before the notice checks, so the button also follows the text when notices are off or
    // no room is shown.
    if (BTN_send) BTN_send->setEnabled(has_text);
    if (!host_.typing_notices || !calls.room || !calls.room()) return;
    bool& typing = host_.typing();
    // Notices go out on a change of state, not per key. Typing "h" turns the flag on and sends the
    // start, "hi" sends nothing, and emptying the input turns it off and sends the end.
    if (!typing && has_text) {
        typing = true;
        send_typing(kChatStartType);
    } else if (typing && !has_text) {
        typing = false;
        send_typing(kChatEndType);
    }
}

// The order decides who gets a key: the open picker, then Esc for the window, then the busy test,
// the phrase keys, and last the send and line-break rules. A key left unchanged is not claimed by
// this handler.
void TNY_chat_tab_input::ED_chatKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (!ED_chat) return;
    if (PL_check_mention()) {
        // Without this branch Enter would reach chat_input_key and could send the line with the
        // unfinished "@" word in it.
        if (is_enter(key) || key == Qt::Key_Up || key == Qt::Key_Down) {
            PL_send_key_mention(key);
            key = 0;
            return;
        }
        if (key == Qt::Key_Escape) {
            PL_close_mention();
            key = 0;
            return;
        }
    }
    if (key == Qt::Key_Escape) {
        if (host_.escape()) key = 0;
        return;
    }
    if (host_.busy()) return;
    // The phrase menu shows each phrase's key; the key works while the menu is closed too.
    if (insert_phrase_of_key(ED_chat, QStringLiteral("chat"), key, shift)) {
        key = 0;
        return;
    }
    const auto cfg = config();
    switch (chat_input_key(key, shift, cfg->Env_chat_use_enter, cfg->Env_use_chat_bot)) {
        case TChatInputKey::pass:
            return;
        case TChatInputKey::new_line:
            key = 0;
            ED_chat->insert_chat_line();
            return;
        case TChatInputKey::swallow:
            key = 0;
            return;
        case TChatInputKey::send:
            // Marked as handled before the send, so Enter does not add a line break to the line
            // the send has emptied.
            key = 0;
            host_.send();
            return;
    }
}

void TNY_chat_tab_input::ED_chatKeyUp(int& key) {
    if (is_enter(key) || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
        key == Qt::Key_Down) {
        // These keys did their work on the press. Going on would search again and rebuild the
        // picker's tree right after an arrow key was handed to it.
        key = 0;
        return;
    }
    if (key == Qt::Key_Escape) {
        PL_close_mention();
        return;
    }
    const QString word = PL_mention_check(false);
    if (!word.isEmpty()) {
        // The callback may run after the input was destroyed; the QPointer is null then, where a
        // plain this would dangle.
        QPointer<TNY_chat_tab_input> self(this);
        // Keys typed before the picker appears still count: it opens filtered by the word the
        // caret is at then.
        auto open = [self](int) {
            if (self) self->show_mention_for_caret();
        };
        // After the key's own work has finished: one turn of the callback pump later.
        auto* cb =
            new TNY_callback(0, {}, {}, open, nullptr, {}, QStringLiteral("TFM_main.ED_chatKeyUp"));
        // A refused callback still belongs to this method, so it is deleted here and a zero timer
        // does the same job.
        if (!add_dadi_callback(cb, 0)) {
            delete cb;
            QTimer::singleShot(0, this, [this] { show_mention_for_caret(); });
        }
    } else {
        PL_mention_form(false);
    }
    // Filters a picker that is already open; a new one is filtered in show_mention_for_caret. A
    // word of one character searches with an empty keyword, the same one that fills a new picker,
    // while two characters or more are passed as typed.
    if (PL_check_mention()) PL_search_mention(word.size() < 2 ? QString() : word);
}

void TNY_chat_tab_input::show_mention_for_caret() {
    // The word is read again because the caret may have moved on since the release; with no word
    // left the picker is hidden.
    const QString word = PL_mention_check(false);
    if (word.isEmpty()) {
        PL_mention_form(false);
        return;
    }
    PL_mention_form(true);
    if (PL_check_mention()) PL_search_mention(word.size() < 2 ? QString() : word);
}

void TNY_chat_tab_input::ED_chatMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) PL_close_mention();
}

void TNY_chat_tab_input::ED_chatEnter() {
    if (ED_chat) ED_chat->setReadOnly(false);
    if (calls.entered) calls.entered();
}

void TNY_chat_tab_input::ED_chatSetFocus() {
    if (ED_chat) ED_chat->setReadOnly(false);
}

void TNY_chat_tab_input::ED_chatKillFocus() {
    // The picker appearing may take the window's activation: the typing goes on meanwhile.
    if (PL_check_mention()) return;
    // ED_chatSetFocus and ED_chatEnter make the input writable again when the focus returns.
    if (ED_chat) ED_chat->setReadOnly(true);
}

void TNY_chat_tab_input::ED_chatURLClick(const QString& url) {
    if (calls.open_link)
        calls.open_link(url);
    else
        open_chat_link(url, owner_);
}

// Takes charge of both files: they are removed on each way out, except the source when send_file
// took it over. A paste without a usable picture falls back to its text.
void TNY_chat_tab_input::ED_chatClipboardPaste(bool Ainclude_text, const QString& Asrc_filename,
                                               const QString& Afilename, const QString& Atext) {
    (void)Ainclude_text;
    TNY_chat_room_item* room = calls.room ? calls.room() : nullptr;
    if (!room || !ED_chat) {
        remove_file(Asrc_filename);
        remove_file(Afilename);
        return;
    }
    const QString picture =
        Asrc_filename.isEmpty()
            ? QString()
            : image_to_thumbnail_data(room->Froom_cache_clip_dir + QStringLiteral("/resize"),
                                      Asrc_filename, kPictureFit, kPictureFit);
    // Empty when there was no source file as well as when no preview could be made.
    if (picture.isEmpty()) {
        ED_chat->AddText(Atext);
        remove_file(Asrc_filename);
        remove_file(Afilename);
        return;
    }
    // The starting value is the answer that inserts the text, so with Env_send_file_yes off no
    // question appears and the paste goes in as text.
    TNY_modal_kind answer = umk_btn3;
    if (config()->Env_send_file_yes)
        answer = showmodal_dialog(owner_, nullptr, dictionary_text(91738), picture,
                                  dictionary_text(90978), dictionary_text(8000528),
                                  dictionary_text(90979), QString::fromLatin1(kMsgboxPicture));
    // The question ran events: the room may have gone meanwhile (left, or a logout).
    room = calls.room ? calls.room() : nullptr;
    bool keep_source = false;
    if (answer == umk_ok) {
        // The file stays while its upload line needs it.
        keep_source = host_.send_file(Asrc_filename);
    } else if (answer == umk_btn2) {
        if (room && calls.show_send_msg_to_room)
            calls.show_send_msg_to_room(room, QStringLiteral("SEND_CLIPBOARD"));
    } else if (answer == umk_btn3) {
        ED_chat->AddText(Atext);
    }
    // An answer other than the three above inserts and sends nothing, and both files still go.
    if (!keep_source) remove_file(Asrc_filename);
    remove_file(Afilename);
}

// ---- mentions --------------------------------------------------------------------------------

TFM_mention_form* TNY_chat_tab_input::mention_form() const {
    return FC_mention_form;
}

// A picker that exists but is hidden counts as closed, so the keys go to the input again.
bool TNY_chat_tab_input::PL_check_mention() const {
    return FC_mention_form && FC_mention_form->isVisible();
}

void TNY_chat_tab_input::PL_close_mention() {
    if (!FC_mention_form) return;
    FC_mention_form->hide();
    // A room window keeps its picker for the next "@"; the tab builds one per use.
    if (host_.room_rules) return;
    // Deletion is deferred because this can run inside the picker's own OnPick, through
    // PL_add_mention. The pointer is cleared at once, so the next "@" builds a new picker instead
    // of reviving the one about to go.
    FC_mention_form->deleteLater();
    FC_mention_form = nullptr;
}

void TNY_chat_tab_input::PL_send_key_mention(int key) {
    if (FC_mention_form) FC_mention_form->PL_recv_key(key);
}

void TNY_chat_tab_input::PL_search_mention(const QString& keyword) {
    if (!FC_mention_form) return;
    FC_mention_form->PL_make_user_tree(keyword);
    // A room window's picker changes height with its rows: placed again to stay by the input.
    if (!FC_mention_form->isVisible() || host_.room_rules) place_mention_form();
}

QString TNY_chat_tab_input::PL_mention_check(bool Aclear) {
    return mention_check(ED_chat, Aclear);
}

void TNY_chat_tab_input::place_mention_form() {
    if (!FC_mention_form || !ED_chat) return;
    const QPoint at = ED_chat->mapToGlobal(QPoint(0, 0));
    int top = at.y() + kPickerGap;
    const TNY_screen_layout screens = screen_layout();
    // The limit comes from the monitor nearest the input's corner, so the picker is measured
    // against the screen the input is on.
    const TRect monitor = screens.monitors[size_t(nearest_monitor(at.x(), at.y()))].bounds;
    const int bottom = monitor.Bottom;
    // Example: input at 900, picker 300 high, monitor bottom 1080. 920 + 300 passes 1080, so the
    // tab's picker moves to 600 and ends at the input's top edge, while a room window's goes to
    // 620 and ends 20 pixels lower.
    if (top + FC_mention_form->height() > bottom)
        top = (host_.room_rules ? top : at.y()) - FC_mention_form->height();
    // Shown first: the form places itself when it first appears; the picker goes under the input.
    if (!FC_mention_form->isVisible()) FC_mention_form->show();
    FC_mention_form->move(at.x(), top);
    FC_mention_form->raise();
}

// Hiding keeps the object for the next use; PL_close_mention is the one that discards the tab's
// picker.
void TNY_chat_tab_input::PL_mention_form(bool Avisible) {
    if (!Avisible) {
        if (FC_mention_form) FC_mention_form->hide();
        return;
    }
    TNY_chat_room_item* room = calls.room ? calls.room() : nullptr;
    if (!room) return;
    if (!FC_mention_form) {
        // Built again whenever the last one went (closed by the system, its owner gone).
        auto* form = new TFM_mention_form(
            owner_, host_.room_rules ? TMentionRules::room : TMentionRules::tab);
        form->FC_key = room->room_key();
        form->FC_userlist = room->Fattend_ids;
        form->FC_parent = owner_ ? owner_->objectName() : QString();
        form->OnPick = [this](TNY_contacts_item* user) { PL_add_mention(user); };
        if (host_.room_rules && host_.other_mentions)
            form->OnSearch = [this] { PL_add_other_mention(); };
        FC_mention_form = form;
        // Lets eventFilter see the picker's ActivationChange, which is what starts
        // PL_activation_changed.
        form->installEventFilter(this);
        if (calls.search_ps) calls.search_ps(room->Fattend_ids);
        // Filled before it is placed, since place_mention_form reckons with the picker's height.
        form->PL_make_user_tree({});
    }
    place_mention_form();
}

void TNY_chat_tab_input::insert_mention_chip(TNY_contacts_item* user) {
    const QString name = get_user_display_name(nullptr, user, 0, false, false);
    QStringList& targets = host_.target_ids();
    // The chip's number is its position in the id list: with two ids present the new chip gets 2
    // and its id becomes the third entry. The id is added only after the bitmap went in, so a
    // failed insertion does not shift later numbers.
    const int index = int(targets.size());
    if (ED_chat->InsertBitmap(make_mention_chip(name),
                              mention_chip_text(name, user->user_id, index), index))
        targets << user->user_id;
}

void TNY_chat_tab_input::PL_add_mention(TNY_contacts_item* Auser) {
    if (Auser && ED_chat) {
        // The "@" word gives way to the chip as one change: no typing end in between.
        FC_swapping = true;
        PL_mention_check(true);
        insert_mention_chip(Auser);
        FC_swapping = false;
        // The change handler ignored the edits made during the swap, so it is run once here for
        // the final content.
        ED_chatChange();
    }
    // Also reached with a null user: the picker closes and the text stays as it was.
    PL_close_mention();
}

void TNY_chat_tab_input::PL_add_mention_list(const QString& Auser_ids) {
    if (!ED_chat) return;
    // Cleared once, ahead of the first chip, even if none of the ids turns out to be known.
    PL_mention_check(true);
    auto& lookup = chat_window_calls().main.get_contacts_item_userid;
    // Empty parts are dropped, so "a||b" gives a and b; an id without a contact is passed over and
    // the rest still go in.
    for (const QString& id : Auser_ids.split(u'|', Qt::SkipEmptyParts)) {
        TNY_contacts_item* u = lookup ? lookup(id, false) : find_contacts_item_of_id(id);
        if (u) insert_mention_chip(u);
    }
}

void TNY_chat_tab_input::PL_add_other_mention() {
    TNY_chat_room_item* room = calls.room ? calls.room() : nullptr;
    if (!room) return;
    TNY_select_users_list picked;
    const bool top = calls.stay_on_top && calls.stay_on_top();
    if (PL_show_select_user_form(qobject_cast<TNY_form*>(owner_.data()), usuk_mention, false, top,
                                 &picked, room, {}, nullptr, false, {}) == umk_ok) {
        QStringList ids;
        // The ids are copied out as strings, because the entries themselves are released at the
        // end.
        for (const TNY_select_users* u : picked) ids << u->user_id;
        PL_add_mention_list(ids.join(u'|'));
    }
    // Runs for a cancelled choice as well, so entries left in the list are released either way.
    free_ny_select_users(&picked);
}

void TNY_chat_tab_input::PL_members_popup_closed(bool click_invite) {
    constexpr int DATA_VELMOR_CHAT_INVITE_CLICK = 100010;
    TNY_chat_room_item* room = calls.room ? calls.room() : nullptr;
    if (!click_invite || !room || !calls.push_work_message) return;
    // The second argument carries the room's key here, not user ids.
    calls.push_work_message(DATA_VELMOR_CHAT_INVITE_CLICK, room->room_key());
}
