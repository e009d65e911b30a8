// The shortcut menu's commands and their keys.
#include "main_window/main_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "core/text_lookup.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "main_window/func_buttons.h"
#include "main_window/main_parts.h"
#include "memo/send_msg_open.h"
#include "room/chat_form_open.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"

namespace {

// Runs each shortcut on whatever the main window shows at the moment of the key press.
// wire_main_shortcuts builds the actions once; when the chat or memo action fires, its handler
// asks looked_at for a fresh snapshot and branches on the tab found there. On the message tab,
// shown_memos names the kind of list on screen, which decides whether the memo can be used and
// which of its id fields is read. Nothing is kept between presses.
enum class TShownMemos { other, received, links, sent };

[[nodiscard]] TShownMemos shown_memos(const TNY_message_tab& tab) {
    const QWidget* list = tab.FC_current_tab_kind_ctrl;
    // Without this check a null current list would equal a view pointer that is also null and pass
    // for a received list.
    if (!list) return TShownMemos::other;
    if (list == tab.VIEW_unread_msg_list || list == tab.VIEW_recv_msg_list)
        return TShownMemos::received;
    if (list == tab.VIEW_link_list) return TShownMemos::links;
    if (list == tab.VIEW_send_msg_list || list == tab.VIEW_send_msg_res_list)
        return TShownMemos::sent;
    return TShownMemos::other;
}

// What the user looks at: the message tab's selected memo and its list, the chat tab's room,
// or (neither tab) the people chosen in the current tree.
struct TLookedAt {
    enum { on_memos, on_room, on_people } tab = on_people;
    const TNYChatLineInfo* memo = nullptr;
    TShownMemos shown = TShownMemos::other;
    TNY_chat_room_item* room = nullptr;
};

[[nodiscard]] TLookedAt looked_at(TFM_main& w) {
    const TNY_main_layout& m = w.main_layout();
    const QWidget* tab = m.PA_tab_card ? m.PA_tab_card->currentWidget() : nullptr;
    TLookedAt at;
    // A null current widget must not match a card pointer that is null too. Once a card matches,
    // at.tab stays set even if its tab object is missing, so the handlers do nothing instead of
    // falling back to the chosen people.
    if (tab && tab == m.CARD_tab_msg) {
        at.tab = TLookedAt::on_memos;
        if (const TNY_message_tab* list = main_message_tab()) {
            at.memo = list->FC_select_tab_msg_lineinfo;
            at.shown = shown_memos(*list);
        }
    } else if (tab && tab == m.CARD_tab_chat) {
        at.tab = TLookedAt::on_room;
        if (const TNY_chat_tab* chat = main_chat_tab()) at.room = chat->chat_tab_room;
    }
    return at;
}

}  // namespace

void PM_shortcut_chatClick(TFM_main& w) {
    const TLookedAt at = looked_at(w);
    switch (at.tab) {
        case TLookedAt::on_memos: {
            if (!at.memo) return;
            QString ids;
            // Received and link memos lead to their sender, sent and reserved ones to the people
            // they went to; for other lists ids stays empty and no chat opens.
            if (at.shown == TShownMemos::received || at.shown == TShownMemos::links)
                ids = at.memo->sender_id;
            else if (at.shown == TShownMemos::sent)
                ids = at.memo->read_user_ids;
            if (!ids.isEmpty()) (void)show_chat_form_of_users(ids, get_main_topmost(), ucom_plain);
            return;
        }
        case TLookedAt::on_room:
            if (at.room)
                (void)PL_show_chat_form(at.room, get_main_topmost(), ucom_plain, nullptr, {}, {},
                                        false, {});
            return;
        case TLookedAt::on_people:
            if (const auto& chat = func_btn_calls().PL_chat_with_selected) chat();
            return;
    }
}

void PM_shortcut_msgClick(TFM_main& w) {
    const TLookedAt at = looked_at(w);
    switch (at.tab) {
        case TLookedAt::on_memos:
            // Received memos use the recipient ids here too, not the sender as the chat command
            // does. Link and unrecognised lists do nothing.
            if (at.memo && (at.shown == TShownMemos::received || at.shown == TShownMemos::sent))
                (void)show_send_msg_to_users(at.memo->read_user_ids, {}, nullptr, false, false);
            return;
        case TLookedAt::on_room:
            if (at.room) (void)show_send_msg_to_room(at.room, {}, nullptr);
            return;
        case TLookedAt::on_people:
            // Looked up at each press, so the call may be filled in after the wiring; an unset one
            // is skipped.
            if (const auto& memo = func_btn_calls().PL_send_msg_to_selected) memo();
            return;
    }
}

void wire_main_shortcuts(TFM_main& window) {
    const QPointer<TFM_main> form(&window);
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("PM_shortcut"));
    const struct {
        const char* name;
        int text;
        QKeySequence key;
        void (*run)(TFM_main&);
    } items[] = {
        {"PM_shortcut_msg", 500302, QKeySequence(Qt::CTRL | Qt::Key_B), PM_shortcut_msgClick},
        {"PM_shortcut_chat", 500301, QKeySequence(Qt::CTRL | Qt::Key_G), PM_shortcut_chatClick},
        {"PM_shortcut_setup", 21253, QKeySequence(Qt::Key_F11),
         [](TFM_main& w) {
             if (w.visible_card() != mc_login) w.menus().PM_main_setupClick();
         }},
        {"PM_shortcut_inout",
         8000882,
         {},
         [](TFM_main& w) {
             if (const auto& open = w.menus().calls.shortcut_inout) open();
         }},
        {"PM_shortcut_alram_box",
         2452,
         {},
         [](TFM_main&) {
             if (const auto& open = main_context().open_inout_box) open(6, {});
         }},
    };
    for (const auto& it : items) {
        QAction* item = menu->addAction(dictionary_text(it.text));
        item->setObjectName(QString::fromLatin1(it.name));
        // Items without a key stay in the menu only. The others are added to the window as well,
        // because a window shortcut fires through a widget of the active window and this menu is
        // never shown.
        if (!it.key.isEmpty()) {
            item->setShortcut(it.key);
            item->setShortcutContext(Qt::WindowShortcut);
            window.addAction(item);
        }
        // run is copied because items ends with this function while the connection lives on; form
        // turns null when the window is destroyed.
        QObject::connect(item, &QAction::triggered, menu, [form, run = it.run] {
            if (form) run(*form);
        });
    }
}
