// The chat card's room list views: loading a row's room into the docked chat pane, the row
// buttons and keys, and leaving rooms from the list.
#include "views/chat_list_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "desktop/velmor_dialogs.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/select_users.h"

namespace {

// Accepts null, so a pane that lacks some of the buttons can leave them unset.
void set_shown(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

// The room of a row in the lists that rows come from, in that order.
TNY_chat_room_item* room_of(const QString& key, bool all_lists) {
    // With all_lists false only the main list is searched, which is what loading, opening and the
    // row buttons use. Leaving a single room passes true and goes on to the agile and then the
    // open list.
    if (key.isEmpty()) return nullptr;
    if (TNY_chat_room_item* r = chat_room_list_main().get_chat_item_in_chattingroom(key)) return r;
    if (!all_lists) return nullptr;
    if (TNY_chat_room_item* r = chat_room_list_agile().get_chat_item_in_chattingroom(key)) return r;
    return chat_room_list_open().get_chat_item_in_chattingroom(key);
}

// Env_auto_visible_final_key: the room shown last, in the settings and their file.
void remember_final_key(const QString& key) {
    // Both places are written: the first call changes the settings in memory, the second stores
    // the same key under "general" in the file.
    update_config([&](TNY_dadi_config& c) { c.Env_auto_visible_final_key = key; });
    config()->UpdateString(QStringLiteral("general"), QStringLiteral("auto_visible_final_key"),
                           key);
}

// Enter in the quick input sends it (swallowed).
class TQuickInputKeys : public QObject {
public:
    TQuickInputKeys(QObject* parent, std::function<void()> send)
        : QObject(parent), send_(std::move(send)) {}

protected:
    // Returning true ends the event here, so the line edit itself never sees Enter; other keys go
    // through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                send_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> send_;
};

constexpr int DATA_VELMOR_SHOW_CHAT = 99951;

}  // namespace

bool TNY_chat_list_view::loading() const {
    // Without a record nothing counts as loading, so clicks and leaving are then not held back.
    return FC_select_tab_room_var && FC_select_tab_room_var->loading_data;
}

// Sets each button from the settings, the current tree and the room. The room must not be null,
// and FC_current_tree has to be right before the call, since the schedule and work buttons depend
// on it.
void TNY_chat_list_view::show_pane_buttons(TNY_chat_room_item* room) {
    const auto cfg = config();
    const TNY_chat_pane_buttons& b = buttons;
    for (QWidget* w : {b.BTN_emo, b.BTN_font, b.BTN_capture}) set_shown(w, cfg->Env_send_chat_yes);
    set_shown(b.BTN_file, cfg->Env_send_file_yes);
    set_shown(b.BTN_schedule, FC_current_tree != uclt_open && cfg->Env_visible_schedule);
    // Needs a room of type 1 whose other member is not the own user, besides the setting.
    set_shown(b.BTN_remote_pc, room->Froom_type == 1 && cfg->Env_send_remote_yes &&
                                   room->Fattend_ids_noself != own_user_id());
    for (QWidget* w : {b.BTN_workcard, b.BTN_workdoc}) set_shown(w, FC_current_tree == uclt_agile);
    set_shown(b.BTN_text_trans_ai, cfg->Env_ai_chat_trans_send);
    set_shown(b.BTN_nudge, cfg->Env_user_nudge);
    set_shown(b.BTN_zoom, cfg->Env_use_zoom);
    // These four are hidden for every room, whatever the settings say.
    for (QWidget* w : {b.BTN_text_trans, b.BTN_save, b.BTN_emoji, b.BTN_conference})
        set_shown(w, false);
}

// Answers true only when the pane ends up showing the room, either newly loaded or already there.
// The refusals come before the tab room changes, so a refused click leaves the shown room in
// place.
bool TNY_chat_list_view::VIEW_chat_listClick(const QString& row_key) {
    if (row_key.isEmpty()) return false;
    if (calls.clear_input) calls.clear_input();
    if (loading()) {
        // The click has already moved the highlight; this puts it back on the row whose room is
        // being loaded.
        if (calls.reselect_row) calls.reselect_row(FC_selected_chat_line_key);
        add_log(QStringLiteral("[VIEW_chat_listClick] Data is loading..."), 3);
        return false;
    }
    // An unset use_right counts as a pane in use.
    const bool use_right = !calls.use_right || calls.use_right();
    // Refused before anything changes: while the transcript still transfers files of the
    // shown room, the tab must not start sending into another one.
    if (use_right && calls.transfers_running && calls.transfers_running()) {
        auto& hint = chat_window_calls().shell.display_hint;
        if (hint) hint(form, dictionary_text(91607), dictionary_text(91739), 3000);
        return false;
    }
    // Has to be read before set_tab_room replaces it: both the comparison below and load_room need
    // the room shown until now.
    TNY_chat_room_item* previous = calls.tab_room ? calls.tab_room() : nullptr;
    TNY_chat_room_item* room = room_of(row_key, false);
    FC_selected_chat_line_key = row_key;
    // Also called with null when the key is not in the main list, so the tab does not keep the
    // former room while another row is selected.
    if (calls.set_tab_room) calls.set_tab_room(room);
    if (!room) return false;
    // Without the right pane the click only stores the key for later; opening the room is left to
    // Enter or the row's button.
    if (!use_right) {
        remember_final_key(row_key);
        return false;
    }
    // A reload is skipped only if the room is the same, no jump to the newest line is pending and
    // the transcript has lines. An empty transcript, or an unset transcript_lines, therefore leads
    // to a full load.
    const bool same = previous == room &&
                      !(calls.goto_final_pending && calls.goto_final_pending()) &&
                      calls.transcript_lines && calls.transcript_lines() > 0;
    if (same) {
        if (calls.setup_look) calls.setup_look();
        return true;
    }
    if (calls.hide_bottom_notify) calls.hide_bottom_notify();
    show_pane_buttons(room);
    if (calls.layout_title) calls.layout_title();
    // The record is switched to the new room before load_room runs, and the typing and chatbot
    // marks of the previous room are cleared with it.
    if (FC_select_tab_room_var) {
        FC_select_tab_room_var->room_key = room->room_key();
        FC_select_tab_room_var->typing = false;
        FC_select_tab_room_var->chatbot = false;
    }
    if (calls.load_room) calls.load_room(room, previous);
    remember_final_key(room->room_key());
    // Shown only after load_room has run, so the pane does not appear before its content was read
    // in.
    if (calls.show_pane) calls.show_pane(true);
    return true;
}

// With the right pane Enter does the same as a click; without it the room's own window is opened,
// and a key that is not in the main list does nothing.
void TNY_chat_list_view::VIEW_chat_listKeyDown(int key, const QString& row_key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (!calls.use_right || calls.use_right()) {
        VIEW_chat_listClick(row_key);
        return;
    }
    if (TNY_chat_room_item* room = room_of(row_key, false))
        if (calls.open_chat_window) calls.open_chat_window(room);
}

void TNY_chat_list_view::VIEW_chat_listKeyUp(int key, const QString& row_key) {
    // Acts on the release of a moving key, with the key of the row the selection has moved to.
    if (is_line_move_key(key)) VIEW_chat_listClick(row_key);
}

void TNY_chat_list_view::VIEW_chat_listTopButtonClick(const QString& row_key, int button) {
    TNY_chat_room_item* room = room_of(row_key, false);
    const bool memo_first = config()->Env_use_top_msg_first;
    if (button == 0 || button == 1) {
        // With Env_use_top_msg_first set, button 0 is the memo and button 1 the chat; without it,
        // button 0 is the chat and button 1 the memo.
        const bool memo = (button == 0) == memo_first;
        if (!room) return;
        if (memo) {
            if (calls.show_send_msg_to_room) calls.show_send_msg_to_room(room);
        } else if (calls.open_chat_window) {
            calls.open_chat_window(room);
        }
    } else if (button == 2) {
        if (!calls.set_quick_input) return;
        // Used by direct callers that know only the row key. A press in an attached view goes to
        // toggle_quick_input instead, because that needs the view and the row.
        const bool attached = calls.has_quick_input && calls.has_quick_input(row_key);
        calls.set_quick_input(row_key, !attached);
    } else if (button == 3) {
        PL_exit_chat_room(row_key);
    }
}

// Only umk_ok counts as yes, so closing the question in another way keeps the room. A null room is
// allowed and, like any type but 1, gives no extra description.
bool TNY_chat_list_view::ask_leave(const TNY_chat_room_item* room) {
    const QString description =
        room && room->Froom_type == 1 ? dictionary_text(8000787) : QString();
    return showmodal_dialog(form, nullptr, dictionary_text(25504), description,
                            dictionary_text(90978), dictionary_text(90979)) == umk_ok;
}

// Order matters: ask, look the room up again, take it out of the pane and the tree, then send the
// notice. The result is that of the notice, and false if there is no client.
bool TNY_chat_list_view::PL_exit_chat_room(const QString& row_key) {
    if (row_key.isEmpty() || loading()) return false;
    if (!ask_leave(room_of(row_key, true))) return false;
    // The question runs events: the rooms may have been let go or read again meanwhile.
    TNY_chat_room_item* room = room_of(row_key, true);
    if (!room) return false;
    const bool agile_or_open =
        room->Fchat_gubun == QLatin1String("agile") || room->Fchat_gubun == QLatin1String("open");
    // The room left is shown no more, of any kind: its input would send into it again.
    if (calls.tab_room && calls.tab_room() == room) {
        if (calls.set_tab_room) calls.set_tab_room(nullptr);
        if (calls.show_pane) calls.show_pane(false);
    }
    // Agile and open rooms keep their node at this point; the other kinds lose the selected one.
    if (!agile_or_open && calls.delete_selected_room_node) calls.delete_selected_room_node();
    TNY_ns_packet_object* ns = calls.ns ? calls.ns() : ns_client();
    // Comes last because it still needs the room, and nothing here touches the room after it.
    return ns && send_goodbye_user(*ns, room, own_user_id(), form);
}

// One answer stands for all marked rooms. The result counts the rooms whose notice was sent, so it
// can be lower than the number of keys.
int TNY_chat_list_view::PL_exit_marked_rooms(const QStringList& marked_keys) {
    if (loading()) return 0;
    TNY_chat_room_item* shown = calls.tab_room ? calls.tab_room() : nullptr;
    if (!ask_leave(shown)) return 0;
    if (calls.shade_list) calls.shade_list(true);
    TNY_ns_packet_object* ns = calls.ns ? calls.ns() : ns_client();
    int left = 0;
    // Goes from the last marked key to the first and looks up each room only when its turn comes,
    // so no room pointer is carried over from one notice to the next.
    for (auto it = marked_keys.crbegin(); it != marked_keys.crend(); ++it) {
        TNY_chat_room_item* room = room_of(*it, false);
        // Keys that are not in the main list, or a missing client, are passed over without
        // stopping the rest.
        if (!room || !ns) continue;
        left += send_goodbye_user(*ns, room, own_user_id(), form) ? 1 : 0;
        if (calls.show_pane) calls.show_pane(false);
    }
    // There is no return between the two shade calls, so the list does not stay dimmed.
    if (calls.shade_list) calls.shade_list(false);
    return left;
}

// ---- the list view's own events ----------------------------------------------------------------

QString TNY_chat_list_view::key_of(const TNYChatLineInfo* row) {
    // A missing row gives an empty key, which VIEW_chat_listClick refuses at once.
    return row ? row->Linekey : QString();
}

TNY_chat_list_view::~TNY_chat_list_view() {
    // The handlers capture this object, and a view may live longer than it does. Views already
    // destroyed read as null through their QPointer and are skipped.
    for (const QPointer<TOnChatView>& v : views_) {
        if (!v) continue;
        v->OnSelect = v->OnAddBtnClick = v->OnReadData = nullptr;
        v->OnBottomInfoClick = nullptr;
        v->OnLink = nullptr;
        v->OnTopButtonClick = nullptr;
    }
    // The input is a child of a view and may have been deleted with it; the QPointer is then null
    // and the delete does nothing.
    delete PA_chat_edit.data();
}

// Can be called for several views. Each gets its own handlers, while all share the one quick
// input, which is built under the first view.
void TNY_chat_list_view::attach(TOnChatView* view) {
    if (!view) return;
    views_.emplace_back(view);
    // The handlers hold this guard instead of the raw pointer, so they see null once the view is
    // gone.
    QPointer<TOnChatView> guard(view);
    view->OnSelect = [this, guard](QObject*) {
        if (guard) VIEW_chat_listClick(key_of(guard->SelectedLineInfo()));
    };
    view->OnAddBtnClick = [this](QObject*) { VIEW_chat_listAddBtnClick(); };
    view->OnBottomInfoClick = [this, guard](QObject*, TNYChatLineInfo* row, TNYChatDrawLineInfo*) {
        VIEW_chat_listBottomInfoClick(guard, row);
    };
    view->OnLink = [this, guard](QObject*, TNYChatLineInfo* row, TNYChatDrawLineInfo*,
                                 const TNYChatLinkInfo* link, const QString&, const QString& url) {
        if (link)
            VIEW_chat_listLink(guard, row, link->kind, link->Left, link->MouseY, link->Caption,
                               url);
    };
    view->OnReadData = [this, guard](QObject*) { VIEW_chat_listReadData(guard); };
    view->OnTopButtonClick = [this, guard](QObject*, TNYChatLineInfo* row, TNYChatDrawLineInfo*,
                                           const TOnChatButton* button) {
        if (!guard || !row || !button) return;
        int index = -1;
        // The event carries only the button's address, so its index is found by comparing
        // addresses. A button not in TopButtons leaves -1 and the press is ignored.
        for (int i = 0; i < guard->TopButtons.Count(); ++i)
            if (&guard->TopButtons.Items(i) == button) index = i;
        if (index == 2)
            toggle_quick_input(guard, row);
        else if (index >= 0)
            VIEW_chat_listTopButtonClick(row->Linekey, index);
    };
    build_quick_input(view);
}

void TNY_chat_list_view::VIEW_chat_listAddBtnClick() {
    if (calls.show_select_user) {
        calls.show_select_user();
        return;
    }
    PL_show_select_user_form(form, usuk_chat, false, get_main_topmost(), nullptr, nullptr, {},
                             nullptr, false, {});
}

void TNY_chat_list_view::VIEW_chat_listBottomInfoClick(TOnChatView* view, TNYChatLineInfo* row) {
    if (!row) return;
    // The view is optional here: without it the message below is still pushed, only the jump to
    // the row is left out.
    if (view) view->GotoLine(row, true, false);
    if (calls.push_work_message) calls.push_work_message(DATA_VELMOR_SHOW_CHAT, row->Linekey);
}

void TNY_chat_list_view::VIEW_chat_listLink(TOnChatView* view, TNYChatLineInfo* row, int link_kind,
                                            int link_left, int mouse_y, const QString& caption,
                                            const QString& url) {
    if (!row || row->StyleNo != lk_list_subject) return;
    TNY_chat_room_item* room = room_of(row->Linekey, false);
    // The popup is set off by 10 pixels both ways: a link at left 40 with the mouse at 25 gives
    // the point (50, 35).
    if (link_kind == rvlkSubject) {
        if (room && calls.show_member_popup)
            calls.show_member_popup(room, view, QPoint(link_left + 10, mouse_y + 10));
    } else if (link_kind == rvlkBtn1) {
        add_log(QStringLiteral("==>%1=>%2").arg(caption, url), 4);
        // A running poll opens in any case, an ended one only if its row still has a url.
        const bool poll = row->ViewCtrlKind == vck_poll ||
                          (row->ViewCtrlKind == vck_poll_end && !row->url.isEmpty());
        if (poll && calls.show_poll) calls.show_poll(row->Linekey, row);
    }
}

void TNY_chat_list_view::VIEW_chat_listReadData(TOnChatView* view) {
    if (is_logouting()) {
        add_log(QStringLiteral("[VIEW_chat_listReadData] is_logouting[True]"), 4);
        return;
    }
    // One queued read at a time: further requests are dropped until the queued step has started.
    if (reading_ || !calls.read_next_page) return;
    // Not inside the view's own read event: the page read pumps events and adds rows.
    reading_ = true;
    (void)view;
    // queue_context_ is a member, so Qt discards the queued call when this object is destroyed,
    // and the lambda cannot run on a dead this.
    QMetaObject::invokeMethod(
        &queue_context_,
        [this] {
            // Cleared before the read, not after it: the read pumps events, and a request arriving
            // during it can then queue the following page. The slot is tested again because it may
            // have been unset since the queuing.
            reading_ = false;
            if (calls.read_next_page) calls.read_next_page();
        },
        Qt::QueuedConnection);
}

// ---- the quick input ---------------------------------------------------------------------------

void TNY_chat_list_view::build_quick_input(QWidget* parent) {
    // Only one quick input exists at a time. If the view that was its parent has been destroyed,
    // the QPointer is null and a new one is built with new child widgets.
    if (PA_chat_edit) return;
    PA_chat_edit = new QWidget(parent);
    PA_chat_edit->setObjectName(QStringLiteral("PA_chat_edit"));
    auto* box = new QVBoxLayout(PA_chat_edit);
    box->setContentsMargins(5, 5, 5, 5);
    ED_chat_data = new QLineEdit(PA_chat_edit);
    ED_chat_data->setObjectName(QStringLiteral("ED_chat_data"));
    ED_chat_data->setPlaceholderText(dictionary_text(99937));
    box->addWidget(ED_chat_data);
    auto* row = new QHBoxLayout;
    const auto button = [this](const char* name, int hint) {
        auto* b = new TOnGraphicButton(PA_chat_edit);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(dictionary_text(hint));
        b->setMinimumSize(30, 30);
        return b;
    };
    BTN_chat_emo = button("BTN_chat_emo", 2506);
    BTN_chat_file = button("BTN_chat_file", 2508);
    BTN_chat_send = button("BTN_chat_send", 2511);
    BTN_chat_send->SetBitmapFile(skin_image(QStringLiteral("btn_profile_send.png")));
    row->addWidget(BTN_chat_emo);
    row->addWidget(BTN_chat_file);
    row->addStretch(1);
    row->addWidget(BTN_chat_send);
    box->addLayout(row);
    BTN_chat_emo->OnClick = [this](QObject*) { BTN_chat_emoClick(); };
    BTN_chat_file->OnClick = [this](QObject*) { BTN_chat_fileClick(); };
    BTN_chat_send->OnClick = [this](QObject*) { PL_send_chat_data(nullptr, false); };
    // The filter is a child of the line edit and is freed together with it.
    ED_chat_data->installEventFilter(
        new TQuickInputKeys(ED_chat_data, [this] { PL_send_chat_data(nullptr, false); }));
    PA_chat_edit->hide();
}

void TNY_chat_list_view::toggle_quick_input(TOnChatView* view, TNYChatLineInfo* row) {
    if (!view || !row) return;
    // A row that already hosts a component loses it, which makes a second press on the button
    // close the input.
    if (row->UserComponent) {
        view->assign_component(row, nullptr);
        return;
    }
    // Builds again only if the input was destroyed with its former parent.
    build_quick_input(view);
    view->assign_component(row, PA_chat_edit);
    // Shown before the focus is set, since a hidden widget cannot take the focus at once.
    PA_chat_edit->show();
    ED_chat_data->setFocus();
}

bool TNY_chat_list_view::PL_send_chat_data(TNYChatLineInfo* line, bool picture) {
    const QString text = ED_chat_data ? ED_chat_data->text() : QString();
    // Blank text is refused only for a plain send; a chosen emoticon line may go out without any
    // text.
    if (!line && text.trimmed().isEmpty()) return false;
    const bool sent = calls.quick_send && calls.quick_send(text, line, picture);
    // The text is cleared only after a successful send, so after a failed one, or with quick_send
    // unset, it stays for another try.
    if (sent && ED_chat_data) ED_chat_data->clear();
    // Gives the focus back to the input whether or not the send worked, so typing can go on after
    // a button press.
    if (ED_chat_data) ED_chat_data->setFocus();
    return sent;
}

void TNY_chat_list_view::BTN_chat_emoClick() {
    if (!calls.show_emoticon_picker) return;
    // The picker calls back with the chosen line, which is sent straight away as a picture. The
    // callback holds this object, so it must not be called after the object is gone.
    calls.show_emoticon_picker(BTN_chat_emo,
                               [this](TNYChatLineInfo* line) { PL_send_chat_data(line, true); });
}

void TNY_chat_list_view::BTN_chat_fileClick() {
    // A set slot replaces the built-in dialog completely.
    if (calls.open_files_dialog) {
        calls.open_files_dialog(BTN_chat_file);
        return;
    }
    TVelmor_OpenDialog dialog(BTN_chat_file);
    dialog.setNameFilter(dictionary_text(3001));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.ExecuteDlg(form);  // the choice is not used further
}
