// Phone-number rules of the settings: whether a number is an internal extension or an outside
// number, the outside-line prefix, the number to dial and the number to show for a person.
// Their parameters are settings the server rules set (Env_send_ipphone_*, Env_inner_*,
// FC_did_*, FC_in_*), plus the own trunk and channel codes kept here.
//
// Routines take the settings snapshot they read; the plain overloads read the current one.
// The phone-state values below are process-wide: any thread reads them, the main thread
// writes them.
#pragma once

#include <QString>

struct TNY_dadi_config;

// ---- process-wide phone state ---------------------------------------------------------------

// The phone server accepted this client's registration ("SUCC").
[[nodiscard]] bool phone_ready();
void set_phone_ready(bool ready);
// The logged-in user's own trunk and channel codes (empty until the own profile arrives).
[[nodiscard]] QString own_tel_trk();
[[nodiscard]] QString own_tel_chl();
void set_own_tel_codes(const QString& trunk, const QString& channel);

// The phone numbers of a person the dial and display rules read (filled from the person's
// entry by the data model).
struct TNY_person_phone {
    QString user_tel_company;
    QString user_tel_ipphone;
    QString user_tel_ipphone_trk;
    QString user_tel_ipphone_chl;
};

// ---- rules ----------------------------------------------------------------------------------

// IP-phone calling is on, its functions are not switched off and the phone server is ready.
[[nodiscard]] bool enable_ipphone(const TNY_dadi_config& c);
// The number's dial characters without the outside prefix (strip_dial_prefix, not forced);
// when that removed nothing and Env_send_ipphone_prefix_del is set, removed again forced.
[[nodiscard]] QString no_prefix_num(const TNY_dadi_config& c, const QString& number);
// True when the number begins with an entry of FC_did_include_blocks, FC_did_blocks or
// FC_in_did_blocks; *n is the length of the last matching entry in list order, -1 for none.
bool except_include_did(const TNY_dadi_config& c, const QString& number, int* n);
bool except_did(const TNY_dadi_config& c, const QString& number, int* n);
bool except_inner_did(const TNY_dadi_config& c, const QString& number, int* n);
// The number without the leading DID prefix (FC_did_blocks, else FC_in_did_blocks) is one of
// FC_in_tel_blocks (case ignored).
[[nodiscard]] bool except_phone(const TNY_dadi_config& c, const QString& number);
// A DID prefix length above 0, 0 for an internal number, -1 for an outside number.
[[nodiscard]] int is_inner_phone(const TNY_dadi_config& c, const QString& number);
// On the dial characters: the include-DID length, else the DID length, else 0 when
// except_phone, else -1.
[[nodiscard]] int is_inner_phone_except_phone(const TNY_dadi_config& c, const QString& number);
// The number with the outside prefix in front when the prefix is set, IP-phone calling is on
// and the number does not begin with it (a prefix "0" is always added).
[[nodiscard]] QString add_prefix_num(const TNY_dadi_config& c, const QString& number);
// The number to dial (*result, dial characters) and whether it is internal (*dest_in "1") or
// outside ("0"). *dest_in is left as it is when the prefix rules are off.
void check_add_prefix_phone_num(const TNY_dadi_config& c, bool inner, const QString& number,
                                QString* result, bool manual, QString* dest_in);
// trunk + channel + number (Env_send_add_channel) or trunk + number, formatted with
// Env_user_no_format_tel and FC_did_include_blocks.
QString add_trunk_num_text(const TNY_dadi_config& c, const QString& trunk, const QString& channel,
                           QString* result, const QString& number);
// The same text (used by the person model).
[[nodiscard]] QString make_trunk_phone_text(const TNY_dadi_config& c, const QString& trunk,
                                            const QString& channel, const QString& number);
// With Env_local_trunk set: the number without the local trunk code, formatted, as dial
// characters; otherwise the number unchanged.
[[nodiscard]] QString add_local_trunk_dial(const TNY_dadi_config& c, const QString& number);
// The number to dial for a person (company number with company, else the IP-phone number);
// empty for no person.
QString add_trunk_num_dial(const TNY_dadi_config& c, const TNY_person_phone* person, bool company,
                           QString* result);
// The number to show for a person.
QString add_trunk_num_display(const TNY_dadi_config& c, const TNY_person_phone* person,
                              bool company, QString* result);

// Plain forms over the current settings.
[[nodiscard]] bool enable_ipphone();
[[nodiscard]] int is_inner_phone(const QString& number);
[[nodiscard]] QString add_prefix_num(const QString& number);
[[nodiscard]] QString no_prefix_num(const QString& number);
