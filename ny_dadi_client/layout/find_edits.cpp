// The find edits' change checks, Enter and Esc handlers, finds and clear buttons.
#include "layout/find_edits.h"

#include <memory>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

namespace {

// Turns typing, keys and clear buttons into finds on the list now shown. A change is deferred to a
// check that updates the clear button and may end a find whose text has gone; Enter leads mostly
// to PL_find_current_tab and on to PL_find_tab, which picks the owner's call by
// FC_current_tab_kind_ctrl. The remembered FC_find_edit_..._txt strings are the shared state:
// compared with an edit, they tell a new find from a repeat, and an emptied edit from one that had
// no find. The order in which an edit and its remembered text change therefore matters.
void follow_text(TOnGraphicButton* clear, const QString& text) {
    clear->setEnabled(!text.isEmpty());
    clear->setVisible(!text.isEmpty());
}

}  // namespace

// The handlers hold a plain pointer to this object, so it must live for as long as the edits can
// still fire. Esc has one handler for all five edits, while Enter and changes have one each.
void TNY_find_edits::attach() {
    TNY_main_layout& m = m_;
    m.FC_find_edit->OnChange = [this] { PL_change_find_edit(); };
    m.FC_find_edit_chat->OnChange = [this] { PL_change_find_chat_edit(); };
    m.FC_find_edit_msg->OnChange = [this] { PL_change_find_msg_edit(); };
    m.FC_find_edit_phone->OnChange = [this] { PL_change_find_phone_edit(); };
    m.FC_find_edit_link->OnChange = [this] { PL_change_find_link_edit(); };
    m.FC_find_edit->OnEnterKey = [this](int& key) { PL_keypress_find_edit(key); };
    m.FC_find_edit_chat->OnEnterKey = [this](int& key) { PL_keypress_find_edit_chat(key); };
    m.FC_find_edit_msg->OnEnterKey = [this](int& key) { PL_keypress_find_edit_msg(key); };
    m.FC_find_edit_phone->OnEnterKey = [this](int& key) { PL_keypress_find_edit_phone(key); };
    m.FC_find_edit_link->OnEnterKey = [this](int& key) { PL_keypress_find_edit_link(key); };
    for (TNY_find_edit* e : {m.FC_find_edit, m.FC_find_edit_chat, m.FC_find_edit_msg,
                             m.FC_find_edit_phone, m.FC_find_edit_link})
        e->OnEscapeKey = [this](int& key) { PL_keydown_find_edit(key); };
}

// The posted check reads the edit when it runs, so it sees the text as it stands then, not as it
// was at the change.
void TNY_find_edits::defer(const QString& name, std::function<void()> fn) {
    // A check still queued when the layout goes is dropped with it.
    post_dadi_callback(name, std::move(fn), alive_);
}

// The caret is placed after the focus is taken, so that a selection made by taking the focus does
// not survive and further typing appends.
void TNY_find_edits::focus_end(TNY_find_edit* edit) {
    edit->setFocus();
    edit->SetSelStart(int(edit->Text().size()));
    edit->SetSelLength(0);
}

// On true the caller must return at once: the clear button and the finds are then left to the
// further check, which sees the cleaned text.
bool TNY_find_edits::remove_block_words(TNY_find_edit* edit) {
    QString text = edit->Text(), blocked;
    if (!remove_search_block_words(*config(), text, blocked)) return false;
    // The edit's change posts a further check, which finds nothing blocked.
    edit->SetText(text);
    m_.notice(fill_text_argument(dictionary_text(1000105), blocked), 3000);
    focus_end(edit);
    return true;
}

// Null is refused first, as it would otherwise equal a tree pointer that is null. The fourth tree
// counts here, although PL_find_tab leaves it out.
bool TNY_find_edits::is_org_tree(const void* control) const {
    return control && (control == m_.TR_org1_buddy || control == m_.TR_org2_buddy ||
                       control == m_.TR_org3_buddy || control == m_.TR_org4_buddy);
}

// ---- change handlers ---------------------------------------------------------------------

void TNY_find_edits::PL_change_find_edit() {
    defer(QStringLiteral("TFM_main.PL_change_find_edit"), [this] { PL_check_change_find_edit(); });
}

void TNY_find_edits::PL_change_find_chat_edit() {
    defer(QStringLiteral("TFM_main.PL_change_find_chat_edit"),
          [this] { PL_check_change_find_chat_edit(); });
}

void TNY_find_edits::PL_change_find_msg_edit() {
    defer(QStringLiteral("TFM_main.PL_change_find_msg_edit"),
          [this] { PL_check_change_find_msg_edit(); });
}

void TNY_find_edits::PL_change_find_phone_edit() {
    defer(QStringLiteral("TFM_main.PL_change_find_phone_edit"),
          [this] { PL_check_change_find_phone_edit(); });
}

void TNY_find_edits::PL_change_find_link_edit() {
    defer(QStringLiteral("TFM_main.PL_change_find_link_edit"),
          [this] { PL_check_change_find_link_edit(); });
}

void TNY_find_edits::PL_check_change_find_edit() {
    TNY_main_layout& m = m_;
    if (remove_block_words(m.FC_find_edit)) return;
    const QString text = m.FC_find_edit->Text();
    add_log(QStringLiteral("[PL_check_change_find_edit] ") + text, 0);
    // Taken before follow_text changes the button, so it holds the state left by the previous
    // check. Typing "a" into an empty edit records false, then "ab" records true. Esc reads this
    // flag to choose between simply emptying the edit and the full PL_click_find_refresh.
    FC_old_find_refresh_enbled = m.FC_find_refresh_srh->isEnabled();
    follow_text(m.FC_find_refresh_srh, text);
    // True once per find: the remembered text is cleared below, so another check of the empty edit
    // does not refresh the list again.
    const bool emptied = text.isEmpty() && !FC_find_edit_user_txt.isEmpty();
    if (m.FC_current_treeview == m.TR_user_buddy) {
        // The text condition fails just in the emptied case, which refreshes the whole list below
        // instead of waiting for the timer.
        if ((!text.isEmpty() || FC_find_edit_user_txt.isEmpty()) && config()->Env_use_live_filter)
            m.TM_search_buddy().start(200);
        if (emptied) {
            FC_find_edit_user_txt.clear();
            m.FC_buddy_sort_menu->setEnabled(true);
            if (m.calls.refresh_user_buddy) m.calls.refresh_user_buddy(false);
        }
        return;
    }
    // Another tree is showing. Typing runs nothing here and waits for Enter; only the removal of a
    // text that a buddy find had used goes further.
    if (!emptied) return;
    FC_find_edit_user_txt.clear();
    m.FC_buddy_sort_menu->setEnabled(true);
    if (m.FC_current_tab_kind_ctrl == m.TR_user_buddy)
        PL_find_current_tab();
    else if (m.FC_current_tab_kind_ctrl == m.TR_user_search)
        PL_click_find_refresh();
}

// Stopping the timer first makes each start run once. If "abc" was found and the user types "abcd"
// and goes back to "abc" before the timer fires, the text equals the remembered one and no second
// find runs.
void TNY_find_edits::TM_search_buddyTimer() {
    m_.TM_search_buddy().stop();
    const QString text = m_.FC_find_edit->Text();
    if (text.isEmpty() || text == FC_find_edit_user_txt) return;
    FC_find_edit_user_txt = text;
    PL_find_current_tab();
}

void TNY_find_edits::PL_check_change_find_chat_edit() {
    TNY_main_layout& m = m_;
    if (remove_block_words(m.FC_find_edit_chat)) return;
    const QString text = m.FC_find_edit_chat->Text();
    FC_old_chat_find_refresh_enbled = m.FC_chat_refresh_srh->isEnabled();
    follow_text(m.FC_chat_refresh_srh, text);
    // After the clear button on TR_chat_list this branch is skipped, since that find has already
    // emptied FC_find_edit_chat_txt when the deferred check runs. On the chat card
    // PL_click_find_refresh does no more than return the focus to the chat edit.
    if (text.isEmpty() && !FC_find_edit_chat_txt.isEmpty()) {
        FC_ran_find_data = true;
        PL_click_find_refresh();
    }
}

// Emptying this edit runs no find by itself; the memo list changes on Enter or through the clear
// button.
void TNY_find_edits::PL_check_change_find_msg_edit() {
    if (remove_block_words(m_.FC_find_edit_msg)) return;
    follow_text(m_.FC_msg_refresh_srh, m_.FC_find_edit_msg->Text());
}

void TNY_find_edits::PL_check_change_find_phone_edit() {
    follow_text(m_.FC_phone_refresh_srh, m_.FC_find_edit_phone->Text());
}

void TNY_find_edits::PL_check_change_find_link_edit() {
    TNY_main_layout& m = m_;
    const QString text = m.FC_find_edit_link->Text();
    follow_text(m.FC_link_refresh_srh, text);
    // The remembered text is cleared before the find, so a later check of the still empty edit
    // does not run it again.
    if (!FC_find_edit_link_txt.isEmpty() && text.isEmpty()) {
        FC_find_edit_link_txt.clear();
        PL_find_current_tab();
        focus_end(m.FC_find_edit_link);
    }
}

// ---- Enter and Esc -------------------------------------------------------------------------

void TNY_find_edits::PL_keypress_find_edit(int& key) {
    // Cleared before any return, so the base edit never handles Enter, even when the text is
    // refused or nothing is to be found.
    key = 0;
    TNY_main_layout& m = m_;
    const QString text = m.FC_find_edit->Text();
    const QString trimmed = text.trimmed();
    const auto c = config();
    QWidget* ctrl = m.FC_current_tab_kind_ctrl;
    // Env_max_search_length acts as a minimum here, counted without outer spaces. With a value of
    // 2, " a " counts as 1 and is refused with a notice, while "ab" passes.
    auto too_short = [&] {
        if (trimmed.size() >= c->Env_max_search_length) return false;
        m.notice(dictionary_text(8000433), 3000);
        return true;
    };
    // Searches for FC_find_edit_search_txt, not for the edit's text, so each caller must store the
    // text there first.
    auto person_search = [&] {
        if (m.calls.user_search_buddy)
            m.calls.user_search_buddy(FC_find_edit_search_txt, m.bars().FC_search_type,
                                      m.bars().FC_search_company);
    };
    if (is_org_tree(ctrl)) {
        // False only for a blank text equal to the last search text; Enter then leads back to the
        // organisation tab unless the buddy tree is shown. A text that isn't blank is searched
        // again even when unchanged.
        if (text != FC_find_edit_search_txt || !trimmed.isEmpty()) {
            if (too_short()) return;
            FC_find_edit_search_txt = text;
            m.tabs().PL_change_visible_card_tab_panel(utstk_search);
            person_search();
        } else if (m.FC_current_treeview != m.TR_user_buddy) {
            m.title_tabs().PL_show_org_tab();
        }
        return;
    }
    if (ctrl == m.TR_user_buddy) {
        if (!c->Env_use_live_filter) {
            // Only a repeated blank text is dropped. Enter on the same real text runs the find
            // again.
            if (text == FC_find_edit_user_txt && trimmed.isEmpty()) return;
            if (too_short()) return;
            FC_find_edit_user_txt = text;
            PL_find_current_tab();
            return;
        }
        // With the live filter on and the buddy tree shown, the timer runs the find.
        if (!m.TR_user_buddy->isHidden() || text.isEmpty()) return;
        // Saved before the tab button is clicked, then written back into the edit, so the edit
        // shows the searched text whatever the tab change did to it.
        FC_find_edit_search_txt = text;
        TNY_title_tab_buttons& t = m.title_tabs();
        if (t.FC_tit_tab_btns.size() > 1) t.PL_click_title_tab_btn(t.FC_tit_tab_btns[1]);
        m.FC_find_edit->SetText(FC_find_edit_search_txt);
        m.tabs().PL_change_visible_card_tab_panel(utstk_search);
        person_search();
        // The contacts are reset a pump turn later, once the search call has returned. The lambda
        // holds the layout by reference, and the guard passed by defer drops it when these edits
        // go.
        defer(QStringLiteral("TFM_main.PL_change_find_edit"), [&m] {
            if (m.calls.reset_contacts) m.calls.reset_contacts();
        });
        return;
    }
    if (ctrl == m.TR_user_search) {
        FC_find_edit_search_txt = text;
        person_search();
        // An empty text is still handed to the search above, and then the find is reset as by the
        // clear button.
        if (text.isEmpty()) PL_click_find_refresh();
    }
}

void TNY_find_edits::PL_keypress_find_edit_chat(int& key) {
    key = 0;
    TNY_main_layout& m = m_;
    // Refused before the text is remembered, so pressing Enter again with the same text works once
    // FSyncData is off.
    if (m.FC_current_treeview && m.FC_current_treeview->FSyncData) {
        m.notice(dictionary_text(8000788), 3000);
        return;
    }
    const QString text = m.FC_find_edit_chat->Text();
    if (text == FC_find_edit_chat_txt) return;
    FC_find_edit_chat_txt = text;
    PL_find_current_tab();
}

void TNY_find_edits::PL_keypress_find_edit_msg(int& key) {
    key = 0;
    const QString text = m_.FC_find_edit_msg->Text();
    // A changed text meets a second test in PL_find_tab, against the remembered text of the memo
    // list being shown.
    if (text == FC_find_edit_msg_txt) return;
    FC_find_edit_msg_txt = text;
    PL_find_current_tab();
}

// No text is compared, so Enter on an unchanged number repeats the find; the link edit does the
// same.
void TNY_find_edits::PL_keypress_find_edit_phone(int& key) {
    key = 0;
    PL_find_current_tab();
}

void TNY_find_edits::PL_keypress_find_edit_link(int& key) {
    key = 0;
    PL_find_current_tab();
}

// The key needs no clearing here, because TNY_find_edit::KeyDown sets it to 0 after the handler
// returns.
void TNY_find_edits::PL_keydown_find_edit(int&) {
    // Whichever edit had the key, Esc acts on the main find edit.
    if (FC_old_find_refresh_enbled)
        PL_click_find_refresh();
    else
        m_.FC_find_edit->SetText({});
}

QString TNY_find_edits::PL_get_msg_srh_caption(const QString& item) {
    if (item == u"PM_msg_srh_subject") return dictionary_text(10000061);
    if (item == u"PM_msg_srh_content") return dictionary_text(10000062);
    if (item == u"PM_msg_srh_sender") return dictionary_text(10000063);
    if (item == u"PM_msg_srh_reciver") return dictionary_text(10000064);
    if (item == u"PM_msg_srh_refer") return dictionary_text(10000065);
    if (item == u"PM_msg_srh_refer_all") return dictionary_text(10000205);
    if (item == u"PM_msg_srh_reciver_all") return dictionary_text(10000066);
    if (item == u"PM_msg_srh_sender_all") return dictionary_text(10000067);
    return dictionary_text(10000060);
}

// ---- finds ---------------------------------------------------------------------------------

void TNY_find_edits::PL_find_current_tab() {
    TNY_main_layout& m = m_;
    // Must come before PL_find_tab, which overwrites both remembered values. Finding "abc" twice
    // in the same tree keeps the search keys; a changed text or a move to another tree clears
    // them.
    if (is_org_tree(m.FC_current_tab_kind_ctrl) && (m.FC_find_edit->Text() != last_org_find_text ||
                                                    last_org_find_tree != m.FC_current_treeview)) {
        if (m.calls.clear_search_org_keys) m.calls.clear_search_org_keys();
    }
    PL_find_tab(m.calls.org_search_index ? m.calls.org_search_index() : 0);
}

void TNY_find_edits::PL_find_tab(int index) {
    TNY_main_layout& m = m_;
    const TNY_layout_calls& c = m.calls;
    FC_ran_find_data = true;
    QWidget* ctrl = m.FC_current_tab_kind_ctrl;
    const QString text = m.FC_find_edit->Text();
    if (ctrl == m.TR_user_buddy) {
        // A live filter still waiting would otherwise follow this find with one of its own.
        m.TM_search_buddy().stop();
        FC_find_edit_user_txt = text;
        // A text of spaces alone counts as no find: it is remembered as typed, but the full list
        // is refreshed.
        if (!text.trimmed().isEmpty()) {
            if (c.filter_user_buddy) c.filter_user_buddy(text);
            FC_find_buddy = true;
        } else if (c.refresh_user_buddy) {
            c.refresh_user_buddy(false);
        }
    } else if (is_org_tree(ctrl) && ctrl != m.TR_org4_buddy) {
        // The cast holds because the pointer has just been matched with one of the first three
        // organisation trees. These values are what PL_find_current_tab compares next time.
        auto* tree = static_cast<TOnTreeviewWidget*>(ctrl);
        last_org_find_tree = tree;
        last_org_find_text = text;
        (tree == m.TR_org1_buddy   ? FC_find_edit_org1_txt
         : tree == m.TR_org2_buddy ? FC_find_edit_org2_txt
                                   : FC_find_edit_org3_txt) = text;
        (void)index;
        if (c.org_treeview_find_buddy) c.org_treeview_find_buddy(text, tree, true);
        // A buddy filter ran earlier. The first organisation find after it resets the contacts
        // once and drops the mark.
        if (FC_find_buddy) {
            FC_find_buddy = false;
            if (c.reset_contacts) c.reset_contacts();
        }
    } else if (ctrl == m.TR_recv_msg_list || ctrl == m.TR_send_msg_list ||
               ctrl == m.TR_res_msg_list) {
        const QString msg = m.FC_find_edit_msg->Text();
        const QString& last = ctrl == m.TR_recv_msg_list   ? FC_find_edit_msg_recv_txt
                              : ctrl == m.TR_send_msg_list ? FC_find_edit_msg_send_txt
                                                           : FC_find_edit_msg_send_res_txt;
        const QString code = ctrl == m.TR_recv_msg_list   ? QStringLiteral("msg_recv")
                             : ctrl == m.TR_send_msg_list ? QStringLiteral("msg_send")
                                                          : QStringLiteral("msg_res");
        // Runs only when the text differs from the list's last one. That last text is just read
        // here; this method doesn't store the new one.
        if (msg != last && c.view_msg_find) c.view_msg_find(code, msg, false);
    } else if (ctrl == m.TR_phone_list) {
        if (c.view_phone_find) c.view_phone_find(m.FC_find_edit_phone->Text());
    } else if (ctrl == m.TR_link_list) {
        if (c.view_link_find) c.view_link_find(m.FC_find_edit_link->Text());
    } else if (ctrl == m.TR_user_search) {
        // Stored without outer spaces, whereas Enter on the same tab stores the text as typed.
        FC_find_edit_search_txt = text.trimmed();
        if (c.user_search_buddy)
            c.user_search_buddy(FC_find_edit_search_txt, m.bars().FC_search_type,
                                m.bars().FC_search_company);
    } else if (ctrl == m.TR_chat_list || ctrl == m.TR_open_chat_list ||
               ctrl == m.TR_agile_chat_list) {
        const QString chat = m.FC_find_edit_chat->Text();
        // The number picks both the remembered text and the chat_find_active entry, so the order
        // here must match that array. For "  " the text is stored as typed, the entry becomes
        // false and the find gets an empty text.
        const int list = ctrl == m.TR_chat_list ? 0 : ctrl == m.TR_open_chat_list ? 1 : 2;
        (list == 0   ? FC_find_edit_chat_txt
         : list == 1 ? FC_find_edit_open_chat_txt
                     : FC_find_edit_agile_chat_txt) = chat;
        chat_find_active[list] = !chat.trimmed().isEmpty();
        if (c.view_chat_collect_find)
            c.view_chat_collect_find(chat.trimmed(), static_cast<TOnTreeviewWidget*>(ctrl));
    }
}

// ---- clear buttons ---------------------------------------------------------------------------

void TNY_find_edits::PL_click_find_refresh() {
    TNY_main_layout& m = m_;
    QWidget* card = m.active_card();
    TNY_find_edit* focused = nullptr;
    // Only this card runs a find; the chat and memo cards just get their edit focused, and other
    // cards get nothing.
    if (card == m.CARD_tab_buddy) {
        FC_old_find_refresh_enbled = false;
        m.FC_find_refresh_srh->setEnabled(false);
        FC_ran_find_data = false;
        m.FC_buddy_sort_menu->setEnabled(true);
        m.TM_search_buddy().stop();
        m.FC_find_edit->SetText({});
        // Runs at once on the empty text. On the buddy tab this also empties
        // FC_find_edit_user_txt, so the check posted by SetText finds nothing emptied and doesn't
        // refresh a second time.
        PL_find_current_tab();
        if (m.FC_current_treeview != m.TR_user_buddy) m.title_tabs().PL_show_org_tab();
        focused = m.FC_find_edit;
    } else if (card == m.CARD_tab_chat) {
        focused = m.FC_find_edit_chat;
    } else if (card == m.CARD_tab_msg) {
        focused = m.FC_find_edit_msg;
    }
    if (focused) focus_end(focused);
}

void TNY_find_edits::PL_clear_finds() {
    TNY_main_layout& m = m_;
    // The remembered texts go first, so that the edits' change checks find nothing to undo.
    for (QString* text :
         {&FC_find_edit_user_txt, &FC_find_edit_org1_txt, &FC_find_edit_org2_txt,
          &FC_find_edit_org3_txt, &FC_find_edit_search_txt, &FC_find_edit_chat_txt,
          &FC_find_edit_open_chat_txt, &FC_find_edit_agile_chat_txt, &FC_find_edit_msg_txt,
          &FC_find_edit_msg_recv_txt, &FC_find_edit_msg_send_txt, &FC_find_edit_msg_send_res_txt,
          &FC_find_edit_phone_txt, &FC_find_edit_link_txt, &last_org_find_text})
        text->clear();
    last_org_find_tree = nullptr;
    FC_ran_find_data = FC_find_buddy = false;
    FC_old_find_refresh_enbled = FC_old_chat_find_refresh_enbled = false;
    for (bool& active : chat_find_active) active = false;
    // With the live filter on, the check posted by the emptied main edit may start this timer
    // again; its handler then returns on the empty text.
    m.TM_search_buddy().stop();
    for (TNY_find_edit* edit : {m.FC_find_edit, m.FC_find_edit_chat, m.FC_find_edit_msg,
                                m.FC_find_edit_phone, m.FC_find_edit_link})
        if (edit) edit->SetText({});
    if (m.FC_buddy_sort_menu) m.FC_buddy_sort_menu->setEnabled(true);
}

void TNY_find_edits::PL_click_chat_find_refresh() {
    TNY_main_layout& m = m_;
    // With no find run there is no list to restore, so emptying the edit is enough.
    if (!FC_ran_find_data) {
        m.FC_find_edit_chat->SetText({});
        return;
    }
    FC_old_find_refresh_enbled = false;
    m.FC_chat_refresh_srh->setEnabled(false);
    FC_ran_find_data = false;
    m.FC_find_edit_chat->SetText({});
    PL_find_current_tab();
    focus_end(m.FC_find_edit_chat);
}

void TNY_find_edits::PL_click_msg_find_refresh() {
    TNY_main_layout& m = m_;
    m.FC_msg_refresh_srh->setEnabled(false);
    m.FC_find_edit_msg->SetText({});
    // Lets the same text be found again: after "abc" is cleared and retyped, Enter compares it
    // with an empty text and runs the find.
    FC_find_edit_msg_txt.clear();
    PL_find_current_tab();
    focus_end(m.FC_find_edit_msg);
}

void TNY_find_edits::PL_click_phone_find_refresh() {
    // The edit must be empty before the find, because PL_find_tab passes on whatever the edit
    // holds at that moment. The link button below relies on the same order.
    m_.FC_find_edit_phone->SetText({});
    PL_find_current_tab();
    focus_end(m_.FC_find_edit_phone);
}

void TNY_find_edits::PL_click_link_find_refresh() {
    m_.FC_find_edit_link->SetText({});
    PL_find_current_tab();
    focus_end(m_.FC_find_edit_link);
}
