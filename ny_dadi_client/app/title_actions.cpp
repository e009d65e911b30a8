// The title bar's create buttons: groups, chats by the shown tree, the open-room directory and
// the AI summary's checks.
#include "app/title_actions.h"

#include <chrono>

#include "app/compose_ns_connection.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "dialogs/select_user.h"
#include "layout/main_layout.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "memo/send_msg_open.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_node.h"
#include "model/contacts_user_data.h"
#include "model/list_rows.h"
#include "model/work_records.h"
#include "ns/ns_requests.h"
#include "room/open_chat_list.h"
#include "room/open_chat_wizard.h"
#include "treenodes/tree_nodes.h"
#include "trees/buddy_tree_edits.h"
#include "web/hint_windows.h"

namespace {

constexpr int kOpenChatCreate = 4661;
constexpr int kOpenListRead = 100631;
constexpr std::int64_t kSummaryGapMs = 3000;

// When the AI summary was last asked for (0: not since the start).
std::int64_t g_last_summary_ms = 0;

// The steady clock does not follow changes to the system time, so setting the clock cannot shorten
// or stretch the gap. The value means something only as a difference from another call's.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void notice(TFM_main& window, int text, int ms) {
    add_log(QStringLiteral("[title_actions] notice %1").arg(text), 0);
    display_hint(&window, dictionary_text(text), dictionary_text(91739), ms,
                 QStringLiteral("help_info.png"));
}

// The contacts node selected in the buddy tree: a group row's group, a person row's group;
// the chat part of the contacts when nothing is selected.
TNY_contacts_node* selected_contacts_node() {
    if (!self_tree_user_node) return nullptr;
    if (TNY_buddy_treeview* rows = ns_connection_parts().buddy_rows) {
        TOnTreeNode* row = rows->tree().Selected();
        if (row && TNY_buddy_treeview::node_user(row)) row = row->Parent();
        if (TNY_contacts_node* group = row ? TNY_buddy_treeview::node_group(row) : nullptr)
            return group;
    }
    // Without a chat group the root stands in, so the result is null only when there is no
    // contacts tree at all.
    TNY_contacts_node* chat = self_tree_user_node->find_code(QStringLiteral("chat"));
    return chat ? chat : self_tree_user_node;
}

}  // namespace

void reset_title_actions() {
    // Zero switches the gap check off for the next request.
    g_last_summary_ms = 0;
}

void PL_click_create_group(TFM_main& window) {
    QString name;
    if (showmodal_input(&window, uik_input, name, dictionary_text(11701),
                        dictionary_text(8000368)) != umk_ok)
        return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    // The target is looked up after the input dialog has closed, so the selection at that moment
    // decides where the group goes.
    TNY_contacts_node* node = selected_contacts_node();
    TNY_trees_context* trees = main_context().trees;
    if (!node || !trees) return;
    const int level = node->Flevel + 1;
    // Makes the caption unique at the new level: if "Team" is taken, "Team_1" is tried, then
    // "Team_2". Each try starts from the typed name, so suffixes do not pile up.
    QString caption = name;
    for (int i = 1; node->find_group_node(caption.trimmed(), level); ++i)
        caption = QStringLiteral("%1_%2").arg(name).arg(i);
    // The empty group's placeholder row goes once the group has a real child.
    if (node->Fcode == u"callAddress" || node->Fcode == u"chat")
        if (TOnTreeNode* row = TNY_buddy_treeview::node_of(node->Ftreenode))
            if (TOnTreeNode* first = row->getFirstChild();
                first && first->Text == dictionary_text(8000425))
                first->Delete();
    // The key joins the own user id with a UTC stamp, so it does not depend on the caption. The
    // order is the node's count taken before the group is added to it.
    TNY_contacts_group_data group{own_user_id() + get_utc_now_stamp(true), node->count(), 0,
                                  caption, QStringLiteral("ROOT")};
    TNY_contacts_node::add_grop_node(group.key, caption, buddy_save, node, level,
                                     group.order, nullptr, true, false, false, {}, 0, {});
    group.depth = 1;
    group.par_key = QStringLiteral("chat");
    const QString json = PL_make_contacts_json_data(*trees, group);
    add_log(QStringLiteral("add_contacts"), 0);
    add_log(json, 3);
}

// The tree currently shown picks the kind of chat: a people picker for the chat list, the create
// dialog for the agile and open lists. With another tree shown the click does nothing.
void PL_click_create_chat(TFM_main& window) {
    TNY_main_layout& m = window.main_layout();
    TOnTreeviewWidget* tree = m.FC_current_treeview;
    if (tree == m.TR_chat_list) {
        (void)PL_show_select_user_form(&window, usuk_chat, false, get_main_topmost(), nullptr,
                                       nullptr, {}, nullptr, false, {});
    } else if (tree && tree == m.TR_agile_chat_list) {
        // Collects the group rows the new chat could belong to. A row counts only if its room is
        // found in the agile room list and the room's state is neither "N" nor "S". The entries
        // point at the rows' own data and are not copies.
        std::vector<TNY_chatlist_item*> spaces;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            auto* row = n->DataAs<TNY_chatlist_item>();
            if (!row || !row->Fgroup) continue;
            const TNY_chat_room_item* room =
                chat_room_list_agile().get_chat_item_in_chattingroom(row->Fagile_key);
            if (room && room->Froom_state != u"N" && room->Froom_state != u"S")
                spaces.push_back(row);
        }
        // With no usable space the user gets a notice and the dialog does not open.
        if (spaces.empty()) return notice(window, 8000252, 3000);
        QString json;
        (void)show_create_open_chat(QStringLiteral("AGILE"), spaces, nullptr, json);
    } else if (tree && tree == m.TR_open_chat_list) {
        QString json;
        // The create request goes out only after the dialog was confirmed, returned some JSON and
        // a client exists.
        if (show_create_open_chat(QStringLiteral("OPEN"), {}, nullptr, json) == umk_ok &&
            !json.isEmpty())
            if (TNY_ns_packet_object* ns = ns_client()) send_open_chat(*ns, kOpenChatCreate, json);
    }
}

void PL_click_open_list(TFM_main& window) {
    TOnTreeviewWidget* tree = window.main_layout().TR_open_chat_list;
    // FLoginData marks that the list has been asked for. It is set before the job is queued, so
    // later clicks open the window without queuing another read while the flag stands.
    if (tree && !tree->FLoginData) {
        tree->FLoginData = true;
        auto job = std::make_unique<TNY_message_send_data>();
        job->cmd = kOpenListRead;
        push_message_send_data(std::move(job));
    }
    (void)show_openchat_list();
}

bool PL_click_tab_msg_ai_allowed(TFM_main& window) {
    // Tested before the gap, so a click refused for lack of unread messages does not start the
    // waiting time.
    if (unread_counts().msg_count <= 0) {
        notice(window, 10000140, 2000);
        return false;
    }
    const std::int64_t now = now_ms();
    // The limit itself is still refused: after a request at 10000, a click at 13000 gets the
    // notice and one at 13001 passes. A refused click leaves the stored time alone, so repeated
    // clicking does not prolong the wait.
    if (g_last_summary_ms != 0 && now - g_last_summary_ms <= kSummaryGapMs) {
        notice(window, 10000135, 2000);
        return false;
    }
    g_last_summary_ms = now;
    return true;
}

// The result tells whether the button name is one handled here, not whether the action succeeded:
// a cancelled dialog still gives true. Names are compared exactly, and an unknown one gives false
// with nothing done.
bool PL_title_button_click(TFM_main& window, const QString& button) {
    if (button == u"FC_create_group_menu") {
        PL_click_create_group(window);
    } else if (button == u"FC_create_msg_menu") {
        (void)show_send_msg_to_users({}, {}, nullptr, false, false);
    } else if (button == u"FC_create_chat_menu") {
        PL_click_create_chat(window);
    } else if (button == u"FC_open_list_menu") {
        PL_click_open_list(window);
    } else {
        return false;
    }
    return true;
}
