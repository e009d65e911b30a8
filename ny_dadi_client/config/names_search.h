// Names, search rows and organisation helpers of the settings: which of a person's or
// department's names to show in the UI language, how a department path or a presence state
// reads, the chat, memo and organisation tabs, the organisation popup menu, the person-server
// search kind and keyword, the search block words, remote-control auto-accept, time zones and
// the rebuild of the alert group list.
//
// Routines take the settings snapshot they read (or the object they change, for use inside
// update_config). The plain overloads read the current snapshot. The profile and organisation
// texts below sit behind one lock: any thread reads them by copy, the main thread writes them.
#pragma once

#include <QString>

#include "config/alert_groups.h"  // TNY_menu_entry

struct TNY_dadi_config;

// ---- own profile and organisation tabs ------------------------------------------------------

// The own department code and other-language name (empty until the own profile arrives).
[[nodiscard]] QString own_group_code();
void set_own_group_code(const QString& code);
[[nodiscard]] QString own_gbl_name();
void set_own_gbl_name(const QString& name);
// The first organisation tab's code ("ORG002" at start) and the fourth tab's code and caption
// (empty at start).
[[nodiscard]] QString org_tab_name1();
void set_org_tab_name1(const QString& code);
[[nodiscard]] QString org_tab_name4();
// The organisation code of tab n (1..4); empty for any other n.
[[nodiscard]] QString org_tab_name(int n);
[[nodiscard]] QString org_tab_opt4();
void set_org_tab4(const QString& code, const QString& caption);

// ---- names ----------------------------------------------------------------------------------

// The field of a multi-language name text for the UI language, trimmed. Fields are split at
// Env_use_gbl_name_sep; Env_use_gbl_name_lang names their languages ("korean|english|...").
[[nodiscard]] QString get_multi_lang_name(const TNY_dadi_config& c, const QString& text);
[[nodiscard]] QString get_multi_lang_name(const QString& text);
// The name to show for a person or group, given its name text and other-language name.
[[nodiscard]] QString get_gbl_name(const TNY_dadi_config& c, const QString& name,
                                   const QString& other);
[[nodiscard]] QString get_gbl_name(const QString& name, const QString& other);
// The program title: sets main_program_title from Env_program_title ("TANDREL" for both when
// the title is blank) and returns it in the UI language.
QString read_program_title(TNY_dadi_config& c);
// read_program_title of the current settings (publishes them when the title changed). Main
// thread.
QString get_program_title();
// A department path ("a||b||c" or "a/b/c") for display: every level but the last, each in the
// UI language, joined with " > " (trailing ">" removed, the blank before it kept). Empty for a
// path without separators.
[[nodiscard]] QString remake_pull_group_name(const TNY_dadi_config& c, const QString& path);
// The caption of a presence state; any unknown state gives its number.
[[nodiscard]] QString get_state_name(const TNY_dadi_config& c, int state);
// The caption of a call-state word ("normal", "pickup", ...); another word unchanged.
[[nodiscard]] QString get_call_state_name(const QString& word);
// The user count shown for a department row (any type with the texts Flower_all_user,
// Flower_user and Flower_group), by the Env_lower_* switches.
template <class Group>
[[nodiscard]] QString get_group_user_count(const TNY_dadi_config& c, const Group& group);
// The four-digit code of a group company of the customer table; "9999" for any other code.
[[nodiscard]] QString get_group_company_code(const QString& code);
// The customer switch "DOVUREDIDI" is set in Env_comp_company or Env_comp_unique.
[[nodiscard]] bool is_halden_bank(const TNY_dadi_config& c);

// ---- tabs and menus -------------------------------------------------------------------------

// Refill FC_chat_tab_list, FC_msg_tab_list and FC_org_tab_list with their fixed tabs.
void add_chat_tab_list(TNY_dadi_config& c);
void add_msg_tab_list(TNY_dadi_config& c);
void add_org_tab_list(TNY_dadi_config& c);
// Fills a popup menu model with the organisation views: trims it to 0 entries (full) or 3, then
// (full only) one entry per organisation tab except search, contacts and the fourth tab, then
// one per line of FC_org_etc_groups. Each entry's Hint is the view's code and its Tag the
// entry's number as an integer (org_menu_tag reads it back).
void make_org_popup_menu(const TNY_dadi_config& c, bool full, TNY_menu_entry& menu,
                         const TNY_menu_entry::Click& click);
[[nodiscard]] int org_menu_tag(const TNY_menu_entry* entry);

// ---- search ---------------------------------------------------------------------------------

// The person-server search kind and keyword for the find text by Env_search_gubun; a gubun
// this does not know leaves kind as the caller passed it.
void get_search_values(const TNY_dadi_config& c, const QString& find_text, QString& kind,
                       QString& keyword);
// True when one of the comma-separated Env_search_block_words occurs in the text (exact,
// case-sensitive); an empty word ends the list.
[[nodiscard]] bool PL_search_check_block_words(const TNY_dadi_config& c, const QString& text);
// The find boxes' rule: when the text holds a blocked word, every listed word is removed from
// it and blocked takes the whole list for the notice, its words apart by blanks ("bad worse");
// false, both unchanged, when it holds none.
bool remove_search_block_words(const TNY_dadi_config& c, QString& text, QString& blocked);
// Whether a remote-control request from the sender is accepted without asking.
[[nodiscard]] bool get_auto_remote_yes(const TNY_dadi_config& c, const QString& sender_id);
[[nodiscard]] inline int get_videodevice() {
    return 0;
}
// The server's current UTC time shifted by the offset of the FC_time_zones line of the code,
// as "yyyymmddhhnnsszzz"; empty when no line has that code.
[[nodiscard]] QString is_time_zone(const TNY_dadi_config& c, const QString& code);

// ---- alert groups ---------------------------------------------------------------------------

// Rebuilds dadi_alert_list(): the all-alerts group, then one group per line "name=file" of the
// settings file's section "alert_voice" (id: MD5 of own id + name, sound in the program
// folder's "Sound/"). Main thread.
void setup_alert_voice(const TNY_dadi_config& c);

// ---- template bodies ------------------------------------------------------------------------

#include "config/dadi_config.h"

template <class Group>
QString get_group_user_count(const TNY_dadi_config& c, const Group& group) {
    if (c.Env_lower_all_user) return group.Flower_all_user;
    if (c.Env_lower_user) return group.Flower_user;
    if (c.Env_lower_group) return group.Flower_group;
    return group.Flower_user;
}
