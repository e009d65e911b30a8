// Login identity, saved credentials and login programs: the login id with or without its
// domain, the certification method of the chosen domain, the user id kept in the settings
// file, the password kept in the registry of the user's account, the login check-box flags,
// and the programs the organisation runs after a successful login.
//
// The password is a secret: it is kept enciphered (AES-CBC under the installation's key
// setting Env_builtin_aes_key) in the registry stand-in, whose file only the user may read,
// and it is never logged, nor are the parameters of a login program once it has been filled
// in. Login programs start from argument lists, never through a shell.
//
// The login texts sit behind one lock: any thread reads them by copy; the main thread writes
// them. Routines that change settings take the object they change (use them inside
// update_config); every file and registry write is on disk when the call returns.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct TNY_dadi_config;

// ---- login texts ----------------------------------------------------------------------------

// The password entered at login. Secret.
[[nodiscard]] QString own_user_pass();
void set_own_user_pass(const QString& password);
// The own id without its domain, and the own id as a search pattern.
[[nodiscard]] QString own_bare_user_id();
[[nodiscard]] QString search_user_id();
// Index of the chosen login domain; -1 for none (the start value).
[[nodiscard]] int domain_index();
void set_domain_index(int index);
// The own employee number, from the own profile.
[[nodiscard]] QString own_empno();
void set_own_empno(const QString& empno);

// ---- domain and user id ---------------------------------------------------------------------

[[nodiscard]] QString get_domain_sep(const TNY_dadi_config& c);  // "@" when not set
[[nodiscard]] QChar get_domain_sep_char(const TNY_dadi_config& c);
// 1: the domain stands before the id ("domain@id"); any other value: after it.
[[nodiscard]] int get_domain_position(const TNY_dadi_config& c);
[[nodiscard]] bool include_domain_user_id(const TNY_dadi_config& c);
// Whether the login box offers a domain choice.
[[nodiscard]] bool get_domain_visible(const TNY_dadi_config& c);
// The domain part of an id; empty when it holds none.
[[nodiscard]] QString get_user_domain(const TNY_dadi_config& c, const QString& id);
// The certification method of the login domain at index (empty for a negative index or one
// past the list); "LOCAL" when local certification is on.
[[nodiscard]] QString get_auth_method(const TNY_dadi_config& c, int index);
[[nodiscard]] bool get_change_password(const TNY_dadi_config& c);
[[nodiscard]] bool use_self_user_empno(const TNY_dadi_config& c, bool need_empno);
// The id with or without its domain; keep asks to keep it where the server expects ids with
// their domain.
[[nodiscard]] QString make_domain_user_id(const TNY_dadi_config& c, const QString& id, bool keep);
// Sets own_user_id (prefix + typed id with with_prefix), the bare and search ids, and the id
// the login request uses (login_id). With clear, when the login box shows "save id" unticked
// and automatic login is off, all of them are emptied.
void set_login_user_id(const TNY_dadi_config& c, const QString& typed_id, bool clear,
                       bool with_prefix, QString& login_id, const QString& prefix = {});

// ---- saved credentials and login flags ------------------------------------------------------

// The registry key of the saved passwords: the client's key followed by the account name.
[[nodiscard]] QString saved_password_key();
// Writes "system" "userid" (Triple-DES text form of own_user_id) and the enciphered
// own_user_pass under own_user_id; then check_user_info when Env_change_login_checkbox.
void save_user_info(const TNY_dadi_config& c);
// Empties what the user chose not to keep: the saved id, and the password value (which stays,
// empty).
void check_user_info(const TNY_dadi_config& c);
// The saved password of user_id for the login box; empty when none is saved or it cannot be
// deciphered (another key, a damaged value).
[[nodiscard]] QString read_saved_user_pass(const TNY_dadi_config& c, const QString& user_id);
void save_login_info(const TNY_dadi_config& c);
void save_auto_login(TNY_dadi_config& c, bool flag);
void login_check(TNY_dadi_config& c, bool flag);
void save_offline_login(TNY_dadi_config& c, bool flag);

// ---- login programs -------------------------------------------------------------------------

// Starts one login program; true when it started. The default starts it detached
// (run_program_args), through the elevator when as_admin. Replaceable for tests.
using TNY_login_program_starter =
    std::function<bool(const QString& program, const QStringList& arguments, bool as_admin)>;
// Empty restores the default.
void set_login_program_starter(TNY_login_program_starter starter);
// Runs FC_login_programs in order: KILL ends processes by name, CHECK stops the list when
// the program runs, CHECK_CLOSE also closes the main window, RUN starts an existing program
// with its parameters (placeholders "(%USER_ID%)" and "(%USER_PASS%)" filled in). Main thread,
// once after a successful login.
void run_login_programs(const TNY_dadi_config& c);
// Arguments of a login program: the parameter text "," + options split as a command line
// (blanks separate, double quotes group), then the placeholders filled in each argument, so a
// filled-in value never becomes more than one argument.
[[nodiscard]] QStringList login_program_arguments(const QString& program_opt,
                                                  const QString& user_id, const QString& user_pass);
