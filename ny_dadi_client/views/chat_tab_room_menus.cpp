// TNY_chat_tab: the room trees' right-click menu (open the room, pin it, its alerts, the
// floating title, a memo to its members, leaving it, its summary). A right click selects the
// row (and so loads its room into the chat pane); the menu works on the row's room.
#include <QAction>
#include <QMenu>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_rows.h"
#include "treenodes/tree_nodes.h"
#include "views/chat_tab.h"

namespace {

QAction* item_of(QMenu* menu, const char* name) {
    return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void set_caption(QAction* item, int text) {
    if (item) item->setText(dictionary_text(text));
}

// Runs a menu command with its exceptions logged under the tag, as the list's commands do.
template <typename F>
void logged(const char* tag, F&& command) {
    if (is_logouting()) return;
    try {
        command();
    } catch (const std::exception& e) {
        add_log(QString::fromLatin1(tag) + QString::fromUtf8(e.what()), 1);
    }
}

}  // namespace

void TNY_chat_tab::bind_room_list_menu(QMenu* menu) {
    PM_view_chat_list = menu;
    if (!menu) return;
    for (TOnTreeviewWidget* tree : {TR_chat_list, TR_open_chat_list, TR_agile_chat_list}) {
        tree->RightClickSelect = true;
        tree->RightPopupMenu = menu;
    }
    // The layout captions the items after login; they exist from here on so that their
    // commands can be bound now.
    for (const char* name :
         {"PM_view_chat_list_open_chat", "PM_view_chat_list_open_input", "PM_view_chat_list_pin",
          "PM_view_chat_list_alert", "PM_view_chat_list_floating", "PM_view_chat_list_open_msg",
          "PM_view_chat_list_goodbye", "PM_chat_room_summary"})
        if (!item_of(menu, name)) menu->addAction(QString())->setObjectName(QLatin1String(name));
    if (QAction* input = item_of(menu, "PM_view_chat_list_open_input")) input->setVisible(false);
    connect(menu, &QMenu::aboutToShow, this, [this] { PM_view_chat_listPopup(); });
    const auto on = [this, menu](const char* name, auto command) {
        if (QAction* item = item_of(menu, name)) connect(item, &QAction::triggered, this, command);
    };
    on("PM_view_chat_list_open_chat", [this] {
        logged("[PM_view_chat_list_open_chatClick] ", [this] {
            if (TNY_chat_room_item* room = selected_row_room(); room && calls.show_chat_form)
                calls.show_chat_form(room);
        });
    });
    on("PM_view_chat_list_pin", [this] { PL_chat_room_pin(nullptr); });
    on("PM_view_chat_list_alert", [this] {
        logged("[PM_view_chat_list_open_chatClick] ", [this] { PM_view_chat_list_alertClick(); });
    });
    on("PM_view_chat_list_floating", [this] {
        if (TNY_chat_room_item* room = selected_row_room(); room && calls.show_floating)
            calls.show_floating(room);
    });
    on("PM_view_chat_list_open_msg", [this] {
        logged("[PM_view_chat_list_open_msgClick] ", [this] {
            if (TNY_chat_room_item* room = selected_row_room(); room && calls.show_send_msg_to_room)
                calls.show_send_msg_to_room(room, false);
        });
    });
    on("PM_view_chat_list_goodbye", [this] {
        logged("[PM_view_chat_list_open_chatClick] ", [this] {
            if (TNY_chat_room_item* room = selected_row_room(); room && calls.exit_chat_room)
                calls.exit_chat_room(room);
        });
    });
    on("PM_chat_room_summary", [this] {
        if (is_logouting()) return;
        if (TNY_chat_room_item* room = selected_row_room(); room && calls.show_ai_summary)
            calls.show_ai_summary({}, room);
    });
}

void TNY_chat_tab::PM_view_chat_listPopup() {
    QMenu* menu = PM_view_chat_list;
    TOnTreeviewWidget* tree = FC_current_treeview;
    TOnTreeNode* node = tree ? tree->Selected() : nullptr;
    const auto* row = node ? node->DataAs<TNY_chatlist_item>() : nullptr;
    if (!menu || !row) return;
    const auto cfg = config();
    if (QAction* memo = item_of(menu, "PM_view_chat_list_open_msg"))
        memo->setVisible(cfg->Env_send_msg_yes);
    if (QAction* floating = item_of(menu, "PM_view_chat_list_floating")) floating->setVisible(true);
    QAction* goodbye = item_of(menu, "PM_view_chat_list_goodbye");
    QAction* pin = item_of(menu, "PM_view_chat_list_pin");
    if (TNY_chat_room_item* room = selected_row_room()) {
        if (goodbye)
            goodbye->setVisible(room->Froom_state != u"O" && room->Fupper_room_key != u"N" &&
                                calls.exit_chat_room.is_set());
        set_caption(item_of(menu, "PM_view_chat_list_alert"),
                    room->FNoUseAlertPopup ? 8000588 : 8000587);
        if (pin) pin->setVisible(room->Fchat_gubun != u"agile");
    } else {
        // A row whose room no list holds offers nothing that needs the room.
        for (QAction* item : {goodbye, pin})
            if (item) item->setVisible(false);
    }
    set_caption(pin, row->Fuse_pin ? 8000591 : 8000586);
    if (QAction* summary = item_of(menu, "PM_chat_room_summary"))
        summary->setVisible(cfg->Env_ai_chat_summary);
}

void TNY_chat_tab::PM_view_chat_list_alertClick() {
    TNY_chat_room_item* room = selected_row_room();
    if (!room) return;
    room->FNoUseAlertPopup = !room->FNoUseAlertPopup;
    room->save_pc_dates();
    const bool off = room->FNoUseAlertPopup;
    if (room->Fform && room->Fform != FMainForm && calls.set_window_alert)
        calls.set_window_alert(room->Fform, off);
    if (room == chat_tab_room) {
        BTN_chat_top_alert->Setdown(off);
        BTN_chat_top_alert->setProperty("pressed", off);
    }
    if (TNYChatLineInfo* line = room->FLineInfo)
        line->extra_w().Alert = off ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (FC_current_treeview) FC_current_treeview->update();
}
