// The layout's calls as the chat tab, the buddy tree, the person search and the notices answer
// them, and the chat tab's controls placed in the layout's chat cards.
#include "app/layout_wiring.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include "app/chat_tab_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/align_layout.h"
#include "controls/gradient_panel.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "dialogs/select_user.h"
#include "fetch/fetch_client.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/tab_buttons.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"
#include "main/main_badges.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/func_buttons.h"
#include "main_window/list_helpers.h"
#include "main_window/title_actions.h"
#include "memo/send_msg_open.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/ps_requests.h"
#include "model/user_names.h"
#include "net/rest_auth.h"
#include "trees/buddy_tree.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"
#include "views/chat_tab.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"

namespace {

// What the chat tab lent the layout, to hand back before the tab goes.
struct TLent {
    QPointer<TFM_main> window;
    QPointer<QWidget> tab_card;  // the chat tab's own card: the lent controls go back there
    TOnTreeviewWidget* layout_trees[3] = {};
    QLabel* layout_empty[3] = {};  // the layout's own empty-list panels of the room trees
    QWidget* tab_holders[3] = {};  // where the tab keeps each tree and its empty panel
    QLabel* layout_chat_empty = nullptr;
    QWidget* layout_chat_form = nullptr;
    QPointer<QWidget> chat_pane;
    TNY_main_layout_calls before;  // the main window's own card arrangement, kept and chained
    bool composed = false;
};

TLent g_lent;

TOnTreeviewWidget** layout_chat_trees(TNY_main_layout& m, int i) {
    TOnTreeviewWidget** places[] = {&m.TR_chat_list, &m.TR_open_chat_list, &m.TR_agile_chat_list};
    return places[i];
}

QLabel** layout_chat_empty(TNY_main_layout& m, int i) {
    QLabel** places[] = {&m.PA_chat_view, &m.PA_open_chat, &m.PA_agile_chat};
    return places[i];
}

// The chat tab's room trees take the places of the layout's own in its chat card, and its chat
// pane fills the right-hand chat card, so the tab routines, finds and paging of the layout act
// on the trees that hold the rooms. The layout's own controls stay, hidden, for the way back.
void lend_chat_tab(TNY_main_layout& m, TNY_chat_tab& tab) {
    TOnTreeviewWidget* trees[] = {tab.TR_chat_list, tab.TR_open_chat_list, tab.TR_agile_chat_list};
    QLabel* empties[] = {tab.PA_chat_view, tab.PA_open_chat, tab.PA_agile_chat};
    TNY_align_layout* card = TNY_align_layout::of(m.TR_chat_list);
    for (int i = 0; i < 3; ++i) {
        TOnTreeviewWidget*& slot = *layout_chat_trees(m, i);
        g_lent.layout_trees[i] = slot;
        g_lent.tab_holders[i] = trees[i]->parentWidget();
        slot->hide();
        trees[i]->setParent(m.CARD_tab_chat);
        if (card) card->addAligned(trees[i], alClient);
        trees[i]->hide();
        slot = trees[i];
        // The tree's empty panel shows where the tree is.
        QLabel*& empty = *layout_chat_empty(m, i);
        g_lent.layout_empty[i] = empty;
        empty->hide();
        empties[i]->setParent(m.CARD_tab_chat);
        if (card) card->addAligned(empties[i], alClient);
        empties[i]->hide();
        empty = empties[i];
    }
    QWidget* pane = tab.PA_tab_right_chat_form->parentWidget();
    TNY_align_layout* right = TNY_align_layout::of(m.PA_tab_right_chat_form);
    g_lent.layout_chat_empty = m.PA_tab_right_chat_empty;
    g_lent.layout_chat_form = m.PA_tab_right_chat_form;
    m.PA_tab_right_chat_empty->hide();
    m.PA_tab_right_chat_form->hide();
    pane->setParent(m.CARD_tab_right_chat);
    pane->setMinimumWidth(0);
    if (right) right->addAligned(pane, alClient);
    pane->show();
    m.PA_tab_right_chat_empty = tab.PA_tab_right_chat_empty;
    m.PA_tab_right_chat_form = tab.PA_tab_right_chat_form;
    g_lent.chat_pane = pane;

    g_lent.tab_card = tab.CARD_tab_chat;
    m.PA_tab_card->removeWidget(tab.CARD_tab_chat);
    tab.CARD_tab_chat->hide();
    // The tab's "my card shows" test now looks at the layout's chat card.
    tab.CARD_tab_chat = m.CARD_tab_chat;
}

void return_chat_tab(TNY_main_layout& m, TNY_chat_tab* tab) {
    if (!g_lent.tab_card) return;
    for (int i = 0; i < 3; ++i) {
        QWidget* holder = g_lent.tab_holders[i] ? g_lent.tab_holders[i] : g_lent.tab_card.data();
        TOnTreeviewWidget*& slot = *layout_chat_trees(m, i);
        slot->setParent(holder);
        // A found list's paging goes back to the tab's own read-more.
        if (slot->OnReadData && tab)
            slot->OnReadData = [tab](TOnTreeviewWidget* t) { tab->TR_chat_listOnReadData(t); };
        slot = g_lent.layout_trees[i];
        QLabel*& empty = *layout_chat_empty(m, i);
        empty->setParent(holder);
        empty = g_lent.layout_empty[i];
    }
    if (g_lent.chat_pane) g_lent.chat_pane->setParent(g_lent.tab_card);
    m.PA_tab_right_chat_empty = g_lent.layout_chat_empty;
    m.PA_tab_right_chat_form = g_lent.layout_chat_form;
    if (tab) tab->CARD_tab_chat = g_lent.tab_card;
    g_lent.tab_card = nullptr;
}

void fill_chat_calls(TNY_layout_calls& c, const QPointer<TFM_main>& form) {
    c.chat_view_transferring = [] {
        TNY_chat_tab* tab = main_chat_tab();
        return tab && tab->VIEW_chat->IsFileWork();
    };
    c.clear_chat_view = [] {
        if (TNY_chat_tab* tab = main_chat_tab()) tab->VIEW_chat->clear_all(true);
    };
    c.forget_chat_tab_room = [form] {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab) return;
        TNY_chat_room_item* room = tab->chat_tab_room;
        if (room && form && room->FMainForm == form.data()) room->FMainForm = nullptr;
        tab->chat_tab_room = nullptr;
    };
    c.sort_agile_list = [](TOnTreeviewWidget* tree) { PL_tr_chat_item_sort_agile(tree, true); };
    c.view_chat_collect_fetch = [](TOnTreeviewWidget* tree) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab) return;
        tab->FC_current_treeview = tree;
        tab->PL_view_chat_collect_fetch(false, false);
    };
    // A found list pages through the layout's read-more (further found rooms), not the tab's
    // server read.
    c.view_chat_collect_find = [form](const QString& text, TOnTreeviewWidget* tree) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab || !form) return;
        tab->PL_view_chat_collect_find(text, tree);
        if (!tree->OnReadData) return;
        TNY_tab_buttons& buttons = form->main_layout().tab_buttons();
        tree->OnReadData = [&buttons](TOnTreeviewWidget* t) { buttons.TR_chat_listOnReadData(t); };
    };
    c.view_data = [](const QString& kind, int offset) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab) return 0;
        const bool open = kind == u"open";
        TOnTreeviewWidget* tree = open ? tab->TR_open_chat_list : tab->TR_chat_list;
        TNY_chat_room_list& list = tab->list_of(tree);
        const QString& text = open ? tab->FC_open_find_text : tab->FC_chat_find_text;
        const bool self = !open && text == own_user_name();
        const QString keys = list.find_room_list(text, !open && tree->FViewOutRoom, self);
        const int before = tree->Items.Count();
        list.view_data(keys, kind, self, false, offset);
        return tree->Items.Count() - before;
    };
    // The rooms after the room of the tree's last row.
    c.find_data_offset = [](const QString& kind, const QString& text, TOnTreeviewWidget* tree) {
        TNY_chat_tab* tab = main_chat_tab();
        if (!tab || !tree) return 0;
        TNY_chat_room_list& list = tab->list_of(tree);
        const TOnTreeNode* last =
            tree->Items.Count() > 0 ? tree->Items.Item(tree->Items.Count() - 1) : nullptr;
        const auto* row = last ? last->DataAs<TNY_chatlist_item>() : nullptr;
        const TNY_chat_room_item* room =
            row && row->Flineinfo ? list.get_chat_item_in_chattingroom(row->Flineinfo->Linekey)
                                  : nullptr;
        const int offset = room ? room->Fidx : 0;
        const int before = tree->Items.Count();
        if (kind == u"open")
            list.find_open_data_offset(text, kind, offset, false);
        else
            list.find_data_offset(text, kind, false, offset, false);
        return tree->Items.Count() - before;
    };
}

void fill_buddy_calls(TNY_layout_calls& c) {
    c.filter_user_buddy = [](const QString& text) {
        if (TNY_buddy_tree* tree = ns_connection_parts().buddy_tree)
            tree->PL_filter_user_buddy(text);
    };
    c.refresh_user_buddy = PL_refresh_user_buddy;
    c.reset_contacts = [] {
        if (TNY_buddy_tree* tree = ns_connection_parts().buddy_tree) tree->PL_reset_contacts();
    };
    c.sort_buddy_tree = [] {
        TNY_trees_context* trees = main_context().trees;
        if (trees && trees->buddy_view) trees->buddy_view->sort_treeview_by_kind();
    };
    c.user_search_buddy = [](const QString& text, const QString& type, const QString& company) {
        if (TNY_person_search* search = ns_connection_parts().search)
            search->PL_user_search_buddy(text, type, company);
    };
    c.clear_search_org_keys = [] { clear_search_org_keys(); };
    c.org_search_index = [] { return search_org_key_index; };
}

// The own picture asked of the picture server: the trees ask only for the rows they show, and
// the own row is seldom one of them, so the function bar kept the default picture. Its arrival
// draws it there (the picture handler posts the own picture's refresh); the bar draws nothing
// without the own entry either.
void request_own_picture() {
    if (const TNY_contacts_item* own = find_contacts_item_of_id(own_user_id()))
        request_user_picture(own, upict_all_item, false);
}

// The tab rows again (the settings may have changed them since the first connection), then the
// bars; the own picture once the card shows.
void arrange_buddy_card(TNY_main_layout& m) {
    build_tab_bars(m);
    m.after_login();
    request_own_picture();
}

}  // namespace

void build_tab_bars(TNY_main_layout& m) {
    TNY_title_tab_buttons& t = m.title_tabs();
    t.PL_make_title_tab_org_info();
    t.PL_make_title_tab_org_buttons();
    t.PL_reposition_org_tab_labels();
    t.PL_make_chat_tab_info();
    t.PL_make_title_tab_chat_buttons();
    update_config([](TNY_dadi_config& c) { add_msg_tab_list(c); });
    t.PL_make_title_tab_msg_buttons();
}

// The start tab: 0 the organisation tabs (the buddy list without them), 1 chat, 10 memos.
// While the main card shows, through the tab's entry routine, so that its list shows and is
// read (the function button that would run it at start is not there); behind the login and
// lock cards only the kind changes, and nothing is read.
void change_main_tab(TFM_main& window, int tab) {
    TNY_main_layout& m = window.main_layout();
    TNY_list_tabs& tabs = m.tabs();
    if (window.visible_card() != mc_main) {
        tabs.PL_change_visible_card_tab_panel(TNY_dadi_screen_tab_kind(tab));
    } else if (tab == 1) {
        tabs.PL_click_btn_top_chat();
    } else if (tab == 10) {
        tabs.PL_click_btn_top_inout();
    } else if (!m.title_tabs().FC_tit_tab_btns.empty()) {
        tabs.PL_click_btn_top_org();
    } else {
        tabs.PL_change_visible_card_tab_panel(utstk_org_contacts);
    }
}

void compose_main_layout(TFM_main& window) {
    if (g_lent.composed) return;
    g_lent.composed = true;
    g_lent.window = &window;
    TNY_main_layout& m = window.main_layout();
    const QPointer<TFM_main> form(&window);
    if (TNY_chat_tab* tab = main_chat_tab()) lend_chat_tab(m, *tab);

    TNY_layout_calls& c = m.calls;
    c.show_notice = [form](const QString& text, const QString& title, int ms) {
        if (form) display_hint(form, text, title, ms, {});
    };
    c.hide_hint = [] { hide_hint(false); };
    fill_chat_calls(c, form);
    fill_buddy_calls(c);
    // The create buttons of the title bar, by the shown list.
    c.title_button_click = [form](const QString& button) {
        if (form && !PL_title_button_click(*form, button))
            add_log(QStringLiteral("[title_button_click] ") + button + QStringLiteral(": not here"),
                    0);
    };
    // A list tab of the caption chosen: the function button of the list left before is raised.
    c.reset_top_buttons_down = [form] {
        if (form) raise_func_buttons(*form);
    };
    c.press_org_func_button = [form] {
        if (form) press_org_func_button(*form);
    };
    // Today's missed calls go to the phone function button's badge.
    c.sync_phone_btn = [form](int) {
        if (form) form->badges().pl_sync_phone_btn();
    };
    TNY_main_badge_calls& badges = window.badges().calls;
    if (!badges.missed_call_count.is_set()) {
        badges.missed_call_count = [form] {
            return form ? form->main_layout().bars().FC_today_call_counts[2] : 0;
        };
    }
    c.has_ip_phone = [] {
        TNY_registry_lock lock;
        const TNY_contacts_item& self = self_contacts_item();
        return !self.user_tel_ipphone.isEmpty() && !self.user_ipphone_dbgroup.isEmpty();
    };

    TNY_main_layout_calls& look = main_context().layout;
    g_lent.before = look;
    look.arrange_buddy_card = [form, earlier = look.arrange_buddy_card] {
        if (earlier) earlier();
        if (form) arrange_buddy_card(form->main_layout());
    };
    // Replaces the one set before the window was made, which reached the same routine.
    look.change_tab = [form](int tab) {
        if (form) change_main_tab(*form, tab);
    };
}

void release_main_layout() {
    if (!g_lent.composed) return;
    g_lent.composed = false;
    TNY_main_layout_calls& look = main_context().layout;
    look.arrange_buddy_card = g_lent.before.arrange_buddy_card;
    look.change_tab = g_lent.before.change_tab;
    if (g_lent.window) {
        TNY_main_layout& m = g_lent.window->main_layout();
        return_chat_tab(m, main_chat_tab());
        m.calls = {};
    }
    g_lent = {};
}
