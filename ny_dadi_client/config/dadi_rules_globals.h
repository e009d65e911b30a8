// Process-wide values that the rule application sets beside the settings object: the
// organisation tabs 2 and 3 and the captions of tabs 1 to 3, the own-department and
// organisation-list tabs, the window that places secondary windows, the fetch client's page
// sizes, and the parts of the own profile that the permission rules compare against.
//
// Threads: integers are atomics; texts sit behind one lock and are read by copy. The main
// thread writes them (the rule run, the own-profile arrival); any thread reads them.
// Tab 1's code and tab 4 live in config/names_search.h with the other organisation texts.
#pragma once

#include <QString>
#include <atomic>

class QObject;

// ---- organisation tabs ----------------------------------------------------------------------

[[nodiscard]] QString org_tab_name2();
[[nodiscard]] QString org_tab_name3();
void set_org_tab_name2(const QString& code);
void set_org_tab_name3(const QString& code);
// Captions of tabs 1 to 3 (n outside 1..3: empty / ignored).
[[nodiscard]] QString org_tab_opt(int n);
void set_org_tab_opt(int n, const QString& caption);
// Which of the tabs 1 to 3 shows the own department / the own organisation list (0: none).
extern std::atomic<int> self_dept_tab;
extern std::atomic<int> org_list_tab;
[[nodiscard]] QString self_dept_caption();
void set_self_dept_caption(const QString& caption);
[[nodiscard]] QString org_list_caption();
void set_org_list_caption(const QString& caption);

// The window relative to which secondary windows are placed on several monitors; none when
// null. Main thread only.
extern QObject* placement_parent_form;

// ---- fetch client page sizes ----------------------------------------------------------------

// Rows per page of the paged fetch queries (10 at start).
extern std::atomic<int> fetch_page_count;
// Chat lines per page and of the first page of a chat history (20 each at start).
extern std::atomic<int> chat_page_data_count;
extern std::atomic<int> chat_page_data_first_count;

// ---- own profile ----------------------------------------------------------------------------

// The three additional group codes (n = 1..3) and the member class of the logged-in user;
// empty until the own profile arrives.
[[nodiscard]] QString own_add_group_code(int n);
void set_own_add_group_code(int n, const QString& code);
[[nodiscard]] QString own_member_class();
void set_own_member_class(const QString& member_class);

// ---- office network -------------------------------------------------------------------------

// True when one of this PC's addresses (core local_ip list, comma-separated) has its first
// three parts in office_ip_prefixes(); that address is then remembered in office_ip(). False
// (office_ip() empty) when the prefix list is empty or nothing matches. local_ips overrides the
// PC's address list (tests); empty means the PC's own.
bool find_local_ip_in_list(const QString& local_ips = {});
[[nodiscard]] QString office_ip();
// For each entry of blocked_ips(), logs it with the PC's addresses; the first entry that
// occurs in the address text switches sending and downloading files off (published settings).
// True when one did. local_ips as for find_local_ip_in_list.
bool check_blocked_ip(const QString& local_ips = {});

// Every value above to its start value (tests, a fresh start).
void reset_rules_globals();
