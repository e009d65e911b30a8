// Person names, hints and permissions: the display-name family behind nearly every visible
// person name, the name lists of id lists, the work-status badges, the permission flags of a
// user entry computed from the settings and the server-delivered rule lists, and the own
// profile (self_contacts_item) copied from the logged-in user's entry.
//
// Threads: the routines run on their caller's thread and read one settings snapshot each
// call. The own profile is guarded by the registry lock (TNY_registry_lock); the routines take
// it where they read it. A rule list with a "KIND" line publishes Env_can_send_file_ext.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"
#include "core/work_status_badges.h"

struct TNY_dadi_config;
class TNY_contacts_item;
class TNY_contacts_group_item;
struct TNY_select_users;

// The own profile: a copy of the logged-in user's entry (apply_self_user_info fills it). Read
// and written under the registry lock.
[[nodiscard]] TNY_contacts_item& self_contacts_item();

// The reserved ids of the buddy tree's pseudo rows.
inline const QString velmor_sys_chat_bot = QStringLiteral("velmor_sys_chat_bot");
inline const QString velmor_sys_birthday = QStringLiteral("velmor_sys_birthday");
inline const QString velmor_sys_self_group = QStringLiteral("velmor_sys_self_group");

// ---- names ------------------------------------------------------------------------------------

// The name kind: Env_user_view_kind_local when Env_user_view_kind is set, else 1.
[[nodiscard]] int user_name_kind(const TNY_dadi_config& c);
// The name of a person row (group_row with its entry) or an entry; kind 0 plain, 2 decorated,
// 9 (or both null) the logged-in user. Never empty for an entry: "No name[<id>]".
[[nodiscard]] QString get_user_display_name(const TNY_dadi_config& c,
                                            const TNY_contacts_group_item* group_row,
                                            const TNY_contacts_item* user, int kind, bool show_id,
                                            bool small);
[[nodiscard]] QString get_user_display_name(const TNY_contacts_group_item* group_row,
                                            const TNY_contacts_item* user, int kind, bool show_id,
                                            bool small);
// The name of a picked person (null: the logged-in user).
[[nodiscard]] QString get_user_display_name(const TNY_select_users* user, int kind, bool show_id,
                                            bool small);
[[nodiscard]] QString get_user_display_name_group(const TNY_contacts_group_item* group_row,
                                                  const TNY_contacts_item* user, int kind,
                                                  bool show_id, bool small);
[[nodiscard]] QString get_user_display_name_id(int mode, const TNY_contacts_item* user);
[[nodiscard]] QString get_user_paycl_name(const TNY_contacts_group_item* group_row,
                                          const TNY_contacts_item* user);
[[nodiscard]] QString get_user_payra_name(const TNY_contacts_group_item* group_row,
                                          const TNY_contacts_item* user);
[[nodiscard]] QString get_user_class_name(const TNY_contacts_group_item* group_row,
                                          const TNY_contacts_item* user);
[[nodiscard]] QString get_user_group_name(const TNY_contacts_group_item* group_row,
                                          const TNY_contacts_item* user);
[[nodiscard]] QString get_user_comp_name(const TNY_contacts_group_item* group_row,
                                         const TNY_contacts_item* user);
// The same two with the settings the caller has read.
[[nodiscard]] QString get_user_group_name(const TNY_dadi_config& c,
                                          const TNY_contacts_group_item* group_row,
                                          const TNY_contacts_item* user);
[[nodiscard]] QString get_user_comp_name(const TNY_dadi_config& c,
                                         const TNY_contacts_group_item* group_row,
                                         const TNY_contacts_item* user);
[[nodiscard]] QString get_chat_attend_sort_key(const TNY_contacts_item* user);
[[nodiscard]] QString get_user_hint_text(const TNY_contacts_item* user, int kind, bool show_id);
// The names of a "|" id list joined with sep (no trailing sep); at most max names when max > 0.
// Unregistered ids are skipped, or, for a single id, named from the "," list names. Mode 0
// plain, 1 decorated with Env_chat_display_kind, 4 with the department; other modes use the
// chat sender caption, which is the plain name here.
[[nodiscard]] QString get_user_names_of_ids(int mode, const QString& ids, QChar sep, bool show_id,
                                            const QString& names, int max);

// ---- permissions ------------------------------------------------------------------------------

[[nodiscard]] bool is_chat_state(bool all_online, int state);
[[nodiscard]] bool is_in_group_list(const QStringList& list, const QString& group,
                                    const QString& add1, const QString& add2, const QString& add3);
// True when the rule list restricts this user. A "KIND" line publishes its value, upper-cased,
// as Env_can_send_file_ext (the caller's snapshot c is not changed).
bool is_user_in_rule_list(const TNY_dadi_config& c, bool file_mode, const QStringList& list,
                          const QString& user_id, const QString& group, const QString& add1,
                          const QString& add2, const QString& add3, const QString& field5);
bool can_send_msg_to_user(const QString& user_id, const QString& group, const QString& add1,
                          const QString& add2, const QString& add3, const QString& field5);
bool can_chat_with_user(const QString& user_id, const QString& group, const QString& add1,
                        const QString& add2, const QString& add3, const QString& field5);
bool can_send_file_to_user(const QString& user_id, const QString& group, const QString& add1,
                           const QString& add2, const QString& add3, const QString& field5);
bool can_send_file_of_kind(const QString& file, const QString& user_id, const QString& group,
                           const QString& add1, const QString& add2, const QString& add3,
                           const QString& field5);
[[nodiscard]] bool is_file_ext_in_list(const QString& file, const QString& list);
[[nodiscard]] bool is_file_kind_allowed(const QString& file, const QString& list);
// Recomputes the eight user flags of the entry (button flags untouched) and marks it for the
// registry's lookup indexes. Nothing for null.
void set_user_enabled_flags(TNY_contacts_item* user);
// The same flags from one settings snapshot and the own id, without reindexing the entry: for
// callers that change only state and client codes (no lookup key) of many entries at once.
void refresh_user_enabled_flags(TNY_contacts_item* user, const TNY_dadi_config& settings,
                                const QString& own_id);

// ---- own user ---------------------------------------------------------------------------------

// When user is the logged-in user's entry: copies it into self_contacts_item and the own
// profile values, refills Env_ps_user_org_groups, then runs the login SMS check.
void apply_self_user_info(const TNY_contacts_item* user);

// What the login SMS check asks of the main window; installed with it. Unset members count as
// "no login card" and "check failed", and hints are not shown.
struct TNY_login_sms_calls {
    TNY_call<bool()> shows_login_card{"login_sms", "shows_login_card"};
    // The SMS verification step (asks for and checks the code sent to the own mobile).
    TNY_call<bool()> check_sms{"login_sms", "check_sms"};
    // A balloon at the main window: text, title, milliseconds.
    TNY_call<void(const QString& text, const QString& title, int ms)> display_hint{"login_sms",
                                                                                   "display_hint"};
};
void set_login_sms_calls(const TNY_login_sms_calls& calls);
// Only with Env_login_SMS_URL set, an own name and the login card still shown: with a mobile
// number the SMS step runs and a failure shows dictionary text 1000123; without a number the
// hint shows 1000124 (title 91739, 5000 ms each). True when the check ran and passed.
bool run_login_sms_check(const QString& own_name, const QString& own_mobile);
