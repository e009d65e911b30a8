// The find edits of the list tabs: what typing, Enter, Esc and the clear buttons do. Checks
// of a change run one turn of the callback pump later; blocked search words are removed at
// once; the buddy tree filters itself after a pause; Enter runs the find of the current list.
// The finds themselves belong to the lists' owners (TNY_layout_calls).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class TNY_find_edit;
class TNY_main_layout;
class TOnTreeviewWidget;

class TNY_find_edits {
public:
    explicit TNY_find_edits(TNY_main_layout& m) : m_(m) {}
    // Attaches the handlers to the five edits.
    void attach();

    // ---- change handlers: each defers its check
    void PL_change_find_edit();
    void PL_change_find_chat_edit();
    void PL_change_find_msg_edit();
    void PL_change_find_phone_edit();
    void PL_change_find_link_edit();
    void PL_check_change_find_edit();
    void PL_check_change_find_chat_edit();
    void PL_check_change_find_msg_edit();
    void PL_check_change_find_phone_edit();
    void PL_check_change_find_link_edit();

    // ---- Enter (key set to 0: swallowed) and Esc
    void PL_keypress_find_edit(int& key);
    void PL_keypress_find_edit_chat(int& key);
    void PL_keypress_find_edit_msg(int& key);
    void PL_keypress_find_edit_phone(int& key);
    void PL_keypress_find_edit_link(int& key);
    void PL_keydown_find_edit(int& key);

    // The caption of the ticked message search field (by the menu item's name; any other
    // name gives the all-fields caption).
    [[nodiscard]] static QString PL_get_msg_srh_caption(const QString& item);

    void PL_find_current_tab();
    void PL_find_tab(int index);
    void TM_search_buddyTimer();

    // ---- clear buttons
    void PL_click_find_refresh();
    void PL_click_chat_find_refresh();
    void PL_click_msg_find_refresh();
    void PL_click_phone_find_refresh();
    void PL_click_link_find_refresh();

    // A logout: every find edit emptied, no find in force, nothing left to run.
    void PL_clear_finds();

    // The last texts a find ran with (empty: no find in force).
    QString FC_find_edit_user_txt, FC_find_edit_org1_txt, FC_find_edit_org2_txt,
        FC_find_edit_org3_txt, FC_find_edit_search_txt, FC_find_edit_chat_txt,
        FC_find_edit_open_chat_txt, FC_find_edit_agile_chat_txt, FC_find_edit_msg_txt,
        FC_find_edit_msg_recv_txt, FC_find_edit_msg_send_txt, FC_find_edit_msg_send_res_txt,
        FC_find_edit_phone_txt, FC_find_edit_link_txt;
    bool FC_ran_find_data = false;
    bool FC_old_find_refresh_enbled = false;
    bool FC_old_chat_find_refresh_enbled = false;
    bool FC_find_buddy = false;
    // Per chat-room list (ordinary, open, agile): it shows a find result.
    bool chat_find_active[3] = {false, false, false};
    // The last organisation find.
    QString last_org_find_text;
    TOnTreeviewWidget* last_org_find_tree = nullptr;

private:
    // Posts fn as a named deferred callback (one pump turn later).
    void defer(const QString& name, std::function<void()> fn);
    // Removes the blocked words from the edit: true when there were some (the change ends).
    bool remove_block_words(TNY_find_edit* edit);
    void focus_end(TNY_find_edit* edit);
    [[nodiscard]] bool is_org_tree(const void* control) const;
    TNY_main_layout& m_;
    // Expires with the edits: checks queued before then are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
