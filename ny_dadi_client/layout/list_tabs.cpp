// The list-tab switch of the buddy card and the tab entry routines.
#include "layout/list_tabs.h"

#include <QLabel>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "layout/tab_buttons.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

namespace {

// Calling an empty std::function throws std::bad_function_call, so a callback that was not set is
// skipped here.
void call(const std::function<void()>& fn) {
    if (fn) fn();
}

// The button last chosen, else the first of the row (none for an empty row).
TOnGraphicButton* current_or_first(TOnGraphicButton* current,
                                   const std::vector<TOnGraphicButton*>& row) {
    if (current) return current;
    return row.empty() ? nullptr : row.front();
}

}  // namespace

// Works in a fixed sequence: hide the old control, set up the card and tree of the new kind, build
// the find bar, move the kind history on, and finally choose the right-hand card. The last step
// reads the active card, so it has to follow the switch.
void TNY_list_tabs::PL_change_visible_card_tab_panel(TNY_dadi_screen_tab_kind kind) {
    TNY_main_layout& m = m_;
    call(m.calls.hide_hint);
    call(m.calls.clear_internet_doc);
    m.FC_selected_screen_tab_kind = kind;
    m.FC_no_right_part = false;
    // Opens the right-hand part only when the configuration wants it, the kind is not utstk_web
    // and it is still hidden, so an open pane is not laid out again at each tab change.
    if (config()->Env_visible_right_tab && kind != utstk_web && m.PA_tab_right_part->isHidden())
        m.right().PL_set_tab_right_visible(true);
    // Hides the control of the previous kind. Choosing the same kind again hides its tree too, and
    // make_current shows it once more.
    if (m.FC_current_tab_kind_ctrl) m.FC_current_tab_kind_ctrl->hide();

    // These five bars share one container with their trees and stand at its right edge, so two
    // visible at once would both take width from the tree.
    TOnScrollBar* const buddy_bars[] = {m.SCR_user_buddy_tree_vert, m.SCR_org1_buddy_tree_vert,
                                        m.SCR_org2_buddy_tree_vert, m.SCR_org3_buddy_tree_vert,
                                        m.SCR_user_search_tree_vert};
    // Sets the tree, the control to hide at the next switch and the scroll bar together;
    // PL_refresh_current_treeview and the sort menus work on the tree recorded here. The tree is
    // shown last, when the fields already agree.
    auto make_current = [&](TOnTreeviewWidget* tree, TOnScrollBar* bar) {
        m.FC_current_treeview = tree;
        m.FC_current_tab_kind_ctrl = tree;
        m.FC_current_tree_vert_scollbar = bar;
        TNY_main_layout::scroll_bar_top0(bar);
        tree->show();
    };
    // Shows one bar and hides the other four; null hides all five.
    auto only_bar = [&](TOnScrollBar* shown) {
        for (TOnScrollBar* b : buddy_bars) b->setVisible(b == shown);
    };
    switch (kind) {
        // Leaves FC_current_treeview as it was, as utstk_msg does too: their cards hold several
        // trees, and the entry routines press a view button after the switch.
        case utstk_chat:
            m.LA_title->setText(dictionary_text(800010));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_chat);
            m.PA_buddy_title->SetBottomBorder(false);
            m.FC_find_edit_chat->SetEmptyText(dictionary_text(99936));
            break;
        case utstk_org_contacts:
            m.LA_title->setText(dictionary_text(800009));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_buddy);
            make_current(m.TR_user_buddy, m.SCR_user_buddy_tree_vert);
            m.PA_org_tab->hide();
            m.PA_search_filter->hide();
            m.PA_search_tab->hide();
            only_bar(m.SCR_user_buddy_tree_vert);
            m.PA_buddy_title->SetBottomBorder(false);
            m.FC_find_edit->SetEmptyText(dictionary_text(91752));
            break;
        case utstk_org1:
        case utstk_org2:
        case utstk_org3: {
            m.LA_title->setText(dictionary_text(800009));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_buddy);
            // The three organisation trees live in the buddy card next to the contact tree, not in
            // CARD_tab_org1 to CARD_tab_org3, so the kind merely selects the tree and its bar:
            // utstk_org2 gives TR_org2_buddy and SCR_org2_buddy_tree_vert.
            TOnTreeviewWidget* tree = kind == utstk_org1   ? m.TR_org1_buddy
                                      : kind == utstk_org2 ? m.TR_org2_buddy
                                                           : m.TR_org3_buddy;
            TOnScrollBar* bar = kind == utstk_org1   ? m.SCR_org1_buddy_tree_vert
                                : kind == utstk_org2 ? m.SCR_org2_buddy_tree_vert
                                                     : m.SCR_org3_buddy_tree_vert;
            m.PA_org_tab->setVisible(m.title_tabs().PL_is_org_tab_visible());
            m.PA_search_filter->hide();
            m.PA_search_tab->hide();
            make_current(tree, bar);
            only_bar(nullptr);
            m.PA_buddy_title->SetBottomBorder(false);
            m.FC_find_edit->SetEmptyText(dictionary_text(91752));
            break;
        }
        // Sets no card: TR_user_search lies in the buddy card, so this kind expects that card to
        // be in front already.
        case utstk_search:
            m.LA_title->setText(dictionary_text(800009));
            make_current(m.TR_user_search, m.SCR_user_search_tree_vert);
            only_bar(m.SCR_user_search_tree_vert);
            m.PA_buddy_title->SetBottomBorder(true);
            m.bars().PL_search_company_set();
            break;
        case utstk_addr:
            m.LA_title->setText(dictionary_text(21326));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_addr);
            make_current(m.TR_user_addr, m.SCR_user_addr_tree_vert);
            m.SCR_user_addr_tree_vert->show();
            m.PA_buddy_title->SetBottomBorder(false);
            break;
        case utstk_msg:
            m.LA_title->setText(dictionary_text(800011));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_msg);
            m.PA_buddy_title->SetBottomBorder(false);
            break;
        case utstk_no_service:
            m.LA_title->clear();
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_no_service);
            // There is no list here, so the current tree is cleared and
            // PL_refresh_current_treeview then returns at once.
            m.FC_current_treeview = nullptr;
            // Chosen here because PL_change_visible_card_tab_right has no branch for this card and
            // leaves the choice alone.
            m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_no_serivce);
            break;
        case utstk_phone:
            m.LA_title->setText(dictionary_text(99109));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_phone);
            make_current(m.TR_phone_list, m.SCR_phone_tree_vert);
            m.SCR_phone_tree_vert->show();
            m.PA_buddy_title->SetBottomBorder(true);
            m.FC_find_edit_phone->SetEmptyText(dictionary_text(8000431));
            break;
        case utstk_alert:
            m.LA_title->setText(dictionary_text(8000623));
            m.PA_tab_card->setCurrentWidget(m.CARD_tab_link);
            make_current(m.TR_link_list, m.SCR_link_tree_vert);
            m.SCR_link_tree_vert->show();
            m.PA_buddy_title->SetBottomBorder(false);
            m.FC_find_edit_link->SetEmptyText(dictionary_text(8000877));
            break;
        // utstk_notice, utstk_alram and utstk_web arrive here, so title and card stay as they were
        // while the find bar and the kind history below are still updated.
        default:
            // The caller shows its own view.
            break;
    }
    m.bars().PL_make_title_find_bar(true);
    // The old kind is saved before it is overwritten: going from utstk_chat to utstk_msg leaves
    // utstk_chat as the previous one. Entering the same kind twice makes both fields equal.
    m.FC_select_prev_kind = m.FC_select_current_kind;
    m.FC_select_current_kind = kind;
    PL_change_visible_card_tab_right();
}

// Decides by the card in front, not by the kind, so the organisation and search kinds reach the
// users card through CARD_tab_buddy. A card without a branch keeps the right-hand card that was
// there.
void TNY_list_tabs::PL_change_visible_card_tab_right() {
    TNY_main_layout& m = m_;
    QWidget* card = m.active_card();
    if (card == m.CARD_tab_buddy || card == m.CARD_tab_org1 || card == m.CARD_tab_org2 ||
        card == m.CARD_tab_org3 || card == m.CARD_tab_org4 || card == m.CARD_tab_search) {
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_users);
        // An empty selection hides its tree; this method never shows it again.
        if (m.TR_selected_users->Items.Count() == 0) m.TR_selected_users->hide();
        m.PA_tab_right_users_view->update();
    } else if (card == m.CARD_tab_chat) {
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_chat);
    } else if (card == m.CARD_tab_addr) {
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_addr);
    } else if (card == m.CARD_tab_phone) {
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_phone);
    } else if (card == m.CARD_tab_link) {
        // The list card says link and the right-hand card says alert, yet both belong to
        // utstk_alert.
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_alert);
    } else if (card == m.CARD_tab_msg || card == m.CARD_tab_notice) {
        m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_msg);
    }
}

void TNY_list_tabs::PL_refresh_current_treeview(const QString& reason) {
    TNY_main_layout& m = m_;
    if (!m.FC_current_treeview) return;
    QWidget* card = m.active_card();
    // Just the cards with people in them pass; for chats, memos, phone and the rest the request
    // ends here, neither logged nor counted.
    if (card != m.CARD_tab_buddy && card != m.CARD_tab_org1 && card != m.CARD_tab_org2 &&
        card != m.CARD_tab_org3 && card != m.CARD_tab_org4 && card != m.CARD_tab_search &&
        card != m.CARD_tab_addr)
        return;
    add_log(QStringLiteral("[PL_refresh_current_treeview] ") + reason, 0);
    ++refresh_count;
    // QWidget::update only schedules a paint and Qt merges several requests, so refresh_count can
    // be higher than the number of paints.
    m.FC_current_treeview->update();
}

void TNY_list_tabs::PL_show_advert(bool show) {
    TNY_main_layout& m = m_;
    // A configured height of 0 hides the strip even when show is true, since visibility follows
    // the height.
    const int h = show ? config()->Env_main_advert_height : 0;
    m.PA_advert->setVisible(h > 0);
    m.PA_advert->resize(m.PA_advert->width(), h);
}

void TNY_list_tabs::PL_show_search_ctrls(bool show) {
    const auto c = config();
    // When the search part is switched off, the strip's size and visibility are both left
    // untouched.
    if (!c->Env_main_search_part) return;
    int h = show ? c->Env_main_search_ctrls_height : 0;
    // The height is the largest of the configured value, the font height and 40: 30 and 34 give
    // 40, while 30 and 52 give 52. With show false it starts from 0 but still ends at 40 or more,
    // so the hidden strip keeps a usable height.
    h = std::max(h, c->get_font_height(1));
    h = std::max(h, 40);
    m_.PA_search_ctrls->resize(m_.PA_search_ctrls->width(), h);
    m_.PA_search_ctrls->setVisible(show);
}

void TNY_list_tabs::PL_reset_top_buttons_down(bool keep) {
    if (!keep) call(m_.calls.reset_top_buttons_down);
}

// A call with a button does nothing here, and neither does one made during a login.
void TNY_list_tabs::PL_click_main_top_btn(TOnGraphicButton* button) {
    if (button || is_logining()) return;
    PL_reset_top_buttons_down(false);
}

void TNY_list_tabs::hide_create_buttons() {
    for (TOnGraphicButton* b :
         {m_.FC_create_group_menu, m_.FC_create_msg_menu, m_.FC_create_chat_menu,
          m_.FC_open_list_menu, m_.FC_tab_msg_ai_menu})
        b->hide();
}

void TNY_list_tabs::PL_click_btn_top_org() {
    TNY_title_tab_buttons& t = m_.title_tabs();
    TOnGraphicButton* button = t.FC_current_org_tab_btn;
    // Without an earlier choice the first button of the row is used; an empty row ends the routine
    // with nothing switched.
    if (!button && !t.FC_tit_tab_btns.empty()) button = t.FC_tit_tab_btns.front();
    if (!button) return;
    t.PL_reposition_title_top_tab_button();
    t.PL_click_title_tab_btn(button);
}

void TNY_list_tabs::PL_click_org_tab_search() {
    PL_change_visible_card_tab_panel(utstk_search);
}

void TNY_list_tabs::PL_click_btn_top_addr() {
    const TNY_layout_calls& c = m_.calls;
    // A missing callback counts as no address book, whereas a missing loading callback below
    // counts as not loading. Both checks come before the switch, so a refusal leaves the present
    // tab in place.
    if (!c.addr_book_exists || !c.addr_book_exists()) return;
    if (c.addr_book_loading && c.addr_book_loading()) {
        m_.notice(dictionary_text(900982), 5000);
        return;
    }
    // No create button of another list stays in the title bar: the memo list's would write a
    // memo from the book.
    hide_create_buttons();
    PL_change_visible_card_tab_panel(utstk_addr);
    call(c.show_addr_list);
}

void TNY_list_tabs::PL_click_btn_top_phone() {
    hide_create_buttons();
    PL_change_visible_card_tab_panel(utstk_phone);
    // Follows the switch, which has made TR_phone_list the current tree.
    m_.tab_buttons().PL_click_tab_phone_btn();
}

void TNY_list_tabs::PL_click_btn_top_alert() {
    hide_create_buttons();
    PL_change_visible_card_tab_panel(utstk_alert);
    m_.tab_buttons().PL_click_tab_alert_btn();
}

void TNY_list_tabs::PL_click_btn_top_chat() {
    PL_change_visible_card_tab_panel(utstk_chat);
    TNY_tab_buttons& b = m_.tab_buttons();
    // Presses the view chosen last, so coming back to the tab returns to it. With no choice and an
    // empty row the card changes and no button is pressed.
    if (TOnGraphicButton* button =
            current_or_first(b.FC_current_chat_view_btn, m_.title_tabs().FC_chat_tab_btns))
        b.PL_click_tab_chat_btn(button);
}

void TNY_list_tabs::PL_click_btn_top_inout() {
    PL_change_visible_card_tab_panel(utstk_msg);
    TNY_tab_buttons& b = m_.tab_buttons();
    if (TOnGraphicButton* button =
            current_or_first(b.FC_current_inout_view_btn, m_.title_tabs().FC_msg_tab_btns))
        b.PL_click_tab_msg_btn(button);
}

void TNY_list_tabs::PL_click_btn_top_alram_box() {
    hide_create_buttons();
    // The switch has no case for utstk_alram; the content comes from the inout_click call that
    // follows.
    PL_change_visible_card_tab_panel(utstk_alram);
    if (m_.calls.inout_click) m_.calls.inout_click(QStringLiteral("recv_link"));
}

void TNY_list_tabs::PL_click_btn_top_notice() {
    hide_create_buttons();
    PL_change_visible_card_tab_panel(utstk_notice);
    // An earlier choice wins; otherwise the configuration picks "noti_all" or "noti_part". The
    // default is not stored, so a later change of that setting still takes effect.
    QString code = FC_current_noti_view_btn;
    if (code.isEmpty())
        code = config()->Env_main_only_use_all_noti ? QStringLiteral("noti_all")
                                                    : QStringLiteral("noti_part");
    if (m_.calls.noti_click) m_.calls.noti_click(code);
}
