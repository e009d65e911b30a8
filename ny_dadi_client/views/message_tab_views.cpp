// TNY_message_tab: lines added to the memo trees from outside (a memo sent here or from
// another device), the key look-up, and retracted memos.
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/info_records.h"
#include "model/list_lines.h"
#include "treenodes/tree_nodes.h"
#include "views/message_tab.h"

namespace {

// The line of every row of the tree, last first, until visit returns true.
template <class Visit>
void for_each_line_backwards(TOnTreeviewWidget* tree, Visit visit) {
    if (!tree) return;
    for (int i = tree->Items.Count() - 1; i >= 0; --i) {
        TOnTreeNode* node = tree->Items.Item(i);
        const auto* item = node ? node->DataAs<TNY_msglist_item>() : nullptr;
        if (item && item->Flineinfo && visit(node, *item->Flineinfo)) return;
    }
}

}  // namespace

TOnTreeviewWidget* TNY_message_tab::tree_of_kind(int view_kind) const {
    switch (view_kind) {
        case utvk_recv_msg:
            return ctl.TR_recv_msg_list;
        case utvk_send_msg:
            return ctl.TR_send_msg_list;
        case utvk_send_msg_res:
            return ctl.TR_res_msg_list;
        default:
            return nullptr;
    }
}

TNYChatLineInfo* TNY_message_tab::PL_append_inout_view(int view_kind,
                                                       const TNY_info_message_record& memo) {
    TOnTreeviewWidget* tree = tree_of_kind(view_kind);
    if (!tree) return nullptr;
    return make_msg_lineinfo(tree, view_kind, memo, QStringLiteral("RECENT"));
}

TNYChatLineInfo* TNY_message_tab::line_of_key(int view_kind, const QString& key) const {
    TNYChatLineInfo* found = nullptr;
    for_each_line_backwards(tree_of_kind(view_kind), [&](TOnTreeNode*, TNYChatLineInfo& l) {
        if (l.Linekey == key) found = &l;
        return found != nullptr;
    });
    return found;
}

bool TNY_message_tab::view_has_key(int view_kind, const QString& key) const {
    return line_of_key(view_kind, key) != nullptr;
}

bool TNY_message_tab::PL_delete_view_unread_msg_list(const QString& key) {
    TNYChatLineInfo* line =
        VIEW_unread_msg_list ? VIEW_unread_msg_list->find_linekey(key, false, false) : nullptr;
    if (!line) return false;
    const bool right = calls.use_right ? calls.use_right() : true;
    if ((!FC_selected_line_info || FC_selected_line_info == line) && right &&
        ctl.PA_tab_right_msg_form)
        ctl.PA_tab_right_msg_form->hide();
    if (FC_selected_line_info == line) FC_selected_line_info = nullptr;
    if (FC_select_tab_msg_lineinfo == line) FC_select_tab_msg_lineinfo = nullptr;
    VIEW_unread_msg_list->delete_linekey(key);
    return true;
}

void TNY_message_tab::PL_retrieve_view(const QString& key) {
    if (key.isEmpty()) return;
    // A retracted memo leaves the received list while someone still has it unread.
    TOnTreeviewWidget* recv = ctl.TR_recv_msg_list;
    TOnTreeNode* gone = nullptr;
    for_each_line_backwards(recv, [&](TOnTreeNode* node, TNYChatLineInfo& l) {
        if (l.Linekey != key) return false;
        if (l.unread_count > 0) gone = node;
        return true;
    });
    if (gone) {
        if (FC_select_tab_msg_lineinfo) {
            const auto* item = gone->DataAs<TNY_msglist_item>();
            if (item && item->Flineinfo == FC_select_tab_msg_lineinfo)
                FC_select_tab_msg_lineinfo = nullptr;
        }
        recv->Items.Delete(gone);
    }
    if (recv) recv->update();
    const QString now = get_utc_now_stamp().left(14);
    for (TOnTreeviewWidget* tree : {ctl.TR_send_msg_list, ctl.TR_res_msg_list}) {
        for_each_line_backwards(tree, [&](TOnTreeNode*, TNYChatLineInfo& l) {
            if (l.Linekey != key) return false;
            l.retrieved = true;
            l.extra_w().msg_res_gubun =
                l.extra().res_date < now ? QStringLiteral("20") : QStringLiteral("30");
            return true;
        });
        if (tree) tree->update();
    }
}
