// The chat pane's buttons of the main window.
#include "main_window/main_buttons.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "graphics/canvas.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/buddy_commands.h"
#include "main_window/main_commands.h"
#include "main_window/main_parts.h"
#include "memo/send_msg_open.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/select_users.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "room/font_picker.h"
#include "room/meeting_button.h"
#include "trees/person_trees.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/pane_layouts.h"

namespace {

// Gives the chat pane's buttons and the selected-users bar their click handlers. wire_main_buttons
// runs first and stores handlers that hold guarded pointers to the form and the tab, so a click
// after either is gone does nothing. The pane's handlers work on the room the tab shows at the
// moment of the click and send through the tab's sender or the client connection. The bar's
// handlers instead collect ids from the selected-users tree and open a chat, a memo, a buddy group
// change or a conference page for them.
constexpr int kChatPacket = 5003;
constexpr int kChatRemotePc = 15015;
constexpr int kChatWorkcard = 15786, kChatWorkdoc = 15787;

// The board share dialog of the shown board room; the chosen item goes into the room as the
// work card or document line. A cancelled dialog sends nothing.
void share_board(TNY_chat_tab& tab, bool workcard) {
    TNY_chat_room_item* room = tab.chat_tab_room;
    const auto& share = chat_room_form_calls().agile_share;
    if (!room || room->Fagile_code.isEmpty() || !share || !tab.sender) return;
    QString chosen;
    // The choice counts only if the dialog ended with OK, an item came back and the tab still
    // shows the room the dialog was opened for. Without the last test an item picked for one room
    // could be sent after the tab had moved to another.
    if (share(workcard ? QStringLiteral("WORKCARD") : QStringLiteral("DOC"), room, chosen) !=
            umk_ok ||
        chosen.isEmpty() || tab.chat_tab_room != room)
        return;
    TNY_ns_packet_object* ns = ns_client();
    // Without a connection sent is false, just as after a failed send, and the focus goes back to
    // the input.
    const bool sent =
        ns && send_chat_data(*ns, kChatPacket, workcard ? kChatWorkcard : kChatWorkdoc, room,
                             &tab.sender->FC_chat_font, chosen, true, {}, nullptr, tab.main_form(),
                             true, nullptr, false, {});
    if (!sent && tab.ED_chat) tab.ED_chat->setFocus();
}

void BTN_workcardClick(TNY_chat_tab& tab) {
    share_board(tab, true);
}

void BTN_workdocClick(TNY_chat_tab& tab) {
    share_board(tab, false);
}

// The schedule window in add mode for the shown room.
void BTN_scheduleClick(TNY_chat_tab& tab) {
    if (tab.sender) (void)tab.sender->PL_call_schedule(QStringLiteral("ADD"));
}

void remote_pc_click(TNY_chat_tab& tab) {
    TNY_chat_room_item* room = tab.chat_tab_room;
    if (!room) return;
    if (TNY_ns_packet_object* ns = ns_client())
        (void)send_remote_pc(*ns, kChatRemotePc, room, tab.main_form(), true, nullptr, {});
    // The partner's answer enables them again.
    PL_remote_btn_enable(tab, false);
    // PL_remote_btn_enable changes the tab's button only, so the room's own chat window is told
    // separately. The cast gives null when the room has no window or one of another class, and
    // then nothing more is done.
    if (auto* chat = qobject_cast<TFM_chat*>(room->FUserForm)) chat->PL_remote_btn_enable(false);
}

void font_click(TFM_main& window, TNY_chat_tab& tab) {
    if (!tab.chat_tab_room || !tab.sender) return;
    picker_open_flag() = true;
    // The picker edits the font in place and calls back when its window is gone, which may be
    // after show_font_picker returned: the font lives as long as the callback.
    auto edited = std::make_shared<TNYChatViewFontInfo>(tab.sender->FC_chat_font);
    const QPointer<TNY_chat_tab> guard = &tab;
    show_font_picker(
        &window, edited.get(), config()->Env_chat_edit_color,
        [guard, edited](TNY_select_view_font_picker* p) {
            // Cleared before the result is looked at, so a cancelled picker resets the flag too.
            // The font is applied only after OK and only while the tab still exists.
            picker_open_flag() = false;
            if (p && p->ok && guard) PL_select_font_at_chat_tab(*guard, *edited);
        },
        true, tab.BTN_font, dictionary_text(2505));
}

// The selected-users bar's top: its buttons placed again whenever it shows or changes size.
class TUsersTopLayout : public QObject {
public:
    // The bar is the parent, so this object goes when the bar does and bar_ needs no guard. The
    // controls are copied, so the caller has to fill them in before constructing it.
    TUsersTopLayout(QWidget* bar, TNY_chat_pane_controls controls, QLabel* title)
        : QObject(bar), controls_(controls), bar_(bar), title_(title) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Resize && event->type() != QEvent::Show) return false;
        ::PL_reposition_right_chat_title(controls_, TNY_chat_pane_state{});
        // The title spans the bar: laid out while the bar had no width it would stay that
        // narrow (the bar's card hidden behind another function's) and show nothing.
        if (title_)
            title_->setGeometry(title_->x(), (bar_->height() - title_->height()) / 2,
                                std::max(0, bar_->width() - 20), title_->height());
        // False lets the bar still handle the event itself.
        return false;
    }

private:
    TNY_chat_pane_controls controls_;
    QWidget* bar_;
    QPointer<QLabel> title_;
};

// The bar's action button pops the selected-users menu up at the mouse, with the bar's first
// row selected: chat, memo, into a buddy group, and the bank's video meeting and lesson. Each item
// acts on every person in the bar, and on nobody when it is empty.
void build_right_popup(TFM_main& window, TOnGraphicButton& action, TOnTreeviewWidget& users) {
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("PM_right_popup"));
    const auto item = [menu](const char* name, int text) {
        QAction* a = menu->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* chat = item("PM_right_chat", 21281);
    QAction* memo = item("PM_right_msg", 21280);
    QAction* contacts = item("PM_right_add_contacts", 8000429);
    QAction* video = item("PM_right_video", 8000423);
    QAction* lesson = item("PM_right_video_edu", 8000424);
    const QPointer<TFM_main> form = &window;
    const QPointer<TOnTreeviewWidget> tree = &users;
    // The ids are read when an item is triggered, not when the menu is built; a tree that is gone
    // gives an empty list, which every item ignores.
    const auto people = [tree] { return tree ? selected_user_ids(tree, true) : QString(); };
    QObject::connect(chat, &QAction::triggered, menu, [people] {
        if (const QString ids = people(); !ids.isEmpty())
            (void)show_chat_form_of_users(ids, get_main_topmost(), 0);
    });
    QObject::connect(memo, &QAction::triggered, menu, [people] {
        if (const QString ids = people(); !ids.isEmpty())
            (void)show_send_msg_to_users(ids, {}, nullptr, false, false);
    });
    QObject::connect(contacts, &QAction::triggered, menu, [form, people] {
        const QString ids = people();
        if (!form || ids.isEmpty()) return;
        TNY_select_users_list picked;
        make_select_users_of_ids(&picked, ids);
        PL_add_user_to_user_buddy(form, true, &picked, {}, usgk_current);
        // The list filled by make_select_users_of_ids is released here, so this has to stay after
        // the call that reads it.
        free_ny_select_users(&picked);
    });
    // The two items differ only in the number handed to video_conference_url. It is captured under
    // a new initialiser because a structured binding cannot be captured directly before C++20.
    for (const auto& [a, conftype] : {std::pair{video, 22}, std::pair{lesson, 112}})
        QObject::connect(a, &QAction::triggered, menu, [people, conftype = conftype] {
            if (const QString ids = people(); !ids.isEmpty())
                (void)shell_open_url(video_conference_url(ids, conftype));
        });
    action.OnClick = [menu, video, lesson, tree](QObject*) {
        if (!tree || tree->Items.Count() == 0) return;
        tree->SetSelectedNode(tree->Items.GetFirstNode());
        // Tested at each click, so a changed setting shows or hides the two items without building
        // the menu again.
        const bool bank = config()->Env_comp_company == QLatin1String("KESTRUM_BANK");
        video->setVisible(bank);
        lesson->setVisible(bank);
        // popup returns at once, unlike exec, so the menu has to live on after this handler; the
        // window owns it and it is used again for each click.
        menu->popup(QCursor::pos());
    };
}

// The bar's clear, memo and chat buttons: the memo and the chat go to the people chosen in the
// bar (none chosen: nothing).
void build_selected_users_buttons(TFM_main& window) {
    TNY_main_layout& m = window.main_layout();
    QWidget* bar = m.PA_tab_right_users_top;
    TOnTreeviewWidget* users = m.TR_selected_users;
    if (!bar || !users) return;
    TNY_chat_pane_controls c;
    c.PA_tab_right_users_top = bar;
    auto* clear =
        notice_bar_button(bar, "btn_clear_users", QStringLiteral("btn_clear_users.png"), 20, 20);
    auto* memo =
        notice_bar_button(bar, "btn_select_msg", QStringLiteral("btn_select_msg.png"), 20, 20);
    auto* chat =
        notice_bar_button(bar, "btn_select_chat", QStringLiteral("btn_select_chat.png"), 20, 20);
    auto* action =
        notice_bar_button(bar, "btn_action", QStringLiteral("btn_action_users.png"), 20, 20);
    c.btn_clear_users = clear;
    c.btn_action = action;
    c.btn_select_msg = memo;
    c.btn_select_chat = chat;
    // Made after the four buttons are entered in c, because it keeps its own copy. The bar owns
    // it, so no pointer is kept here.
    new TUsersTopLayout(bar, c, m.LA_selected_users);
    const QPointer<TFM_main> form = &window;
    const QPointer<TOnTreeviewWidget> tree = users;
    clear->OnClick = [form](QObject*) {
        if (form) form->person_trees().selected_users.btn_clear_usersClick();
    };
    memo->OnClick = [tree](QObject*) {
        if (!tree) return;
        const QString ids = selected_user_ids(tree, true);
        if (!ids.isEmpty()) (void)show_send_msg_to_users(ids, {}, nullptr, false, false);
    };
    chat->OnClick = [tree](QObject*) {
        if (!tree) return;
        const QString ids = selected_user_ids(tree, true);
        if (!ids.isEmpty()) (void)show_chat_form_of_users(ids, get_main_topmost(), 0);
    };
    build_right_popup(window, *action, *users);
}

}  // namespace

void PL_select_font_at_chat_tab(TNY_chat_tab& tab, const TNYChatViewFontInfo& font) {
    TNY_chat_room_item* room = tab.chat_tab_room;
    if (!room || !tab.sender) return;
    // The sender takes the font first, as later sends such as share_board read it from there.
    tab.sender->FC_chat_font = font;
    TNY_chat_setup& setup = room->chat_setup_info();
    setup.select_fontname = font.FontName;
    setup.select_fontsize = font.FontSize;
    setup.select_fontstyle = font.FontStyle;
    setup.select_fontcolor = color_to_text(TColor(font.FontColor));
    room->save_setup_info();
    // Without an input the font is still kept in the sender and in the room's saved setup.
    if (!tab.ED_chat) return;
    const auto cfg = config();
    TNY_font typed;
    typed.Name = font.FontName;
    // Scaling and contrast apply to the input only. The setup above saved the size and colour as
    // picked, so the display scale never gets into the saved values.
    typed.Size = cfg->get_scale_font_size(font.FontSize);
    typed.Style = font.FontStyle;
    typed.Color = gfx_contrast_color(tab.ED_chat->Color(), TColor(font.FontColor));
    tab.ED_chat->SetFont(typed);
    if (cfg->Env_change_font_size) tab.ED_chat->SetEmptyFont(typed);
    tab.ED_chat->setFocus();
}

void PL_remote_btn_enable(TNY_chat_tab& tab, bool enable) {
    if (tab.BTN_remote_pc) tab.BTN_remote_pc->setEnabled(enable);
    // Logs the state asked for, -1 for enabled and 0 for disabled, even when the tab has no such
    // button.
    add_log(QStringLiteral("[PL_remote_btn_enable]BTN_enabled-") +
                (enable ? QStringLiteral("-1") : QStringLiteral("0")),
            0);
}

void wire_main_buttons(TFM_main& window) {
    TNY_chat_tab* t = main_chat_tab();
    // Without a chat tab nothing is wired, the selected-users bar included, so the tab has to be
    // composed, with its buttons, before this runs.
    if (!t) return;
    TNY_chat_tab& tab = *t;
    const QPointer<TFM_main> form = &window;
    const QPointer<TNY_chat_tab> guard = &tab;
    tab.BTN_font->OnClick = [form, guard](QObject*) {
        if (form && guard) font_click(*form, *guard);
    };
    tab.BTN_remote_pc->OnClick = [guard](QObject*) {
        if (guard) remote_pc_click(*guard);
    };
    tab.BTN_schedule->OnClick = [guard](QObject*) {
        if (guard) BTN_scheduleClick(*guard);
    };
    tab.BTN_workcard->OnClick = [guard](QObject*) {
        if (guard) BTN_workcardClick(*guard);
    };
    tab.BTN_workdoc->OnClick = [guard](QObject*) {
        if (guard) BTN_workdocClick(*guard);
    };
    build_selected_users_buttons(window);
    // The meeting of the shown room, made as a chat window makes it.
    tab.BTN_zoom->OnClick = [form, guard](QObject*) {
        if (!form || !guard) return;
        TNY_meeting_window meeting;
        meeting.form = form;
        // The room is handed over as a call, so whoever asks gets the room shown at that moment,
        // or null once the tab is gone, rather than a pointer taken at the click.
        meeting.room = [guard]() -> TNY_chat_room_item* {
            return guard ? guard->chat_tab_room : nullptr;
        };
        PL_meeting_button_click(meeting, guard->BTN_zoom);
    };
}
