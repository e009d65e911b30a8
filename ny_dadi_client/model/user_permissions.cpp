// The permission flags of a user entry, the server-delivered rule lists that restrict memos,
// chats and files, and the copy of the own entry into the own profile.
#include <QFile>
#include <QFileInfo>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/names_search.h"
#include "config/phone_rules.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

// The own values the rules compare with, copied under the registry lock.
struct OwnRuleValues {
    QString group, add1, add2, add3, field5;
};

OwnRuleValues own_rule_values() {
    TNY_registry_lock lock;
    const TNY_contacts_item& s = self_contacts_item();
    return {s.user_group_code, s.user_add_group_code1, s.user_add_group_code2,
            s.user_add_group_code3, s.user_field5};
}

// Whether one of the non-blank codes is an item of the "|" list.
bool any_code_in(const QStringList& items, std::initializer_list<const QString*> codes) {
    for (const QString* code : codes)
        if (!code->isEmpty() && items.contains(*code)) return true;
    return false;
}

// Publishes the rule list's file kinds when they changed (a "KIND" line may be read on several
// threads at once; they write the same value).
void publish_file_ext(const QString& value) {
    if (config()->Env_can_send_file_ext == value) return;
    update_config([&](TNY_dadi_config& c) { c.Env_can_send_file_ext = value; });
}

// The executable kind of a file by its header: 0 none, 1 unreadable, 2 DOS program, 3 PE
// program, 4 NE program, 5 PE library, 6 NE library, 7 LE.
int get_exe_kind(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray head = f.read(64);
    if (head.size() < 64 || !head.startsWith("MZ")) return 0;
    const quint32 at = quint8(head[60]) | quint32(quint8(head[61])) << 8 |
                       quint32(quint8(head[62])) << 16 | quint32(quint8(head[63])) << 24;
    if (at < 64 || !f.seek(at)) return 2;
    const QByteArray next = f.read(64);
    if (next.startsWith(QByteArray("PE\0\0", 4))) {
        if (next.size() < 24) return 3;
        const int flags = quint8(next[22]) | quint8(next[23]) << 8;
        return flags & 0x2000 ? 5 : 3;
    }
    if (next.startsWith("NE")) {
        if (next.size() < 14) return 4;
        const int flags = quint8(next[12]) | quint8(next[13]) << 8;
        return flags & 0x8000 ? 6 : 4;
    }
    if (next.startsWith("LE")) return 7;
    return 2;
}

QString before_sep(const QString& text, QChar sep) {
    const int at = text.indexOf(sep);
    return at < 0 ? text : text.left(at);
}

}  // namespace

TNY_contacts_item& self_contacts_item() {
    static TNY_contacts_item self;
    return self;
}

bool is_chat_state(bool all_online, int state) {
    if (all_online) return state != 0 && state != kStateOffline;
    return state == 2 || state == 6;
}

bool is_in_group_list(const QStringList& list, const QString& group, const QString& add1,
                      const QString& add2, const QString& add3) {
    if (list.isEmpty()) return true;
    return any_code_in(list, {&group, &add1, &add2, &add3});
}

bool is_user_in_rule_list(const TNY_dadi_config& c, bool file_mode, const QStringList& list,
                          const QString& user_id, const QString& group, const QString& add1,
                          const QString& add2, const QString& add3, const QString& field5) {
    if (list.isEmpty()) return false;
    const QString text = list.join(QStringLiteral("\r\n"));
    const OwnRuleValues own = own_rule_values();
    auto value_of = [](const QString& line, const char* key) {
        return find_key_value(line, QLatin1String(key), QStringLiteral(","), QStringLiteral("="));
    };

    // Master-detail: the own department's line names the departments that are restricted.
    if (text.contains(QLatin1String("MASTER_DETAIL_GROUP"))) {
        for (const QString& line : list) {
            if (!line.contains(QLatin1String("MASTER_DETAIL_GROUP"))) continue;
            const QStringList parts = value_of(line, "MASTER_DETAIL_GROUP").split(QLatin1Char('/'));
            if (parts.first() != own.group) continue;
            const QStringList groups = parts.value(1).split(QLatin1Char('|'));
            return any_code_in(groups, {&group, &add1, &add2, &add3});
        }
        return false;
    }

    // Appointed departments, or the affiliation of the own user as reference.
    if (text.contains(QLatin1String("APPOINT_GROUP"))) {
        QStringList values;
        for (const QString& line : list)
            if (line.contains(QLatin1String("APPOINT_GROUP")))
                values << value_of(line, "APPOINT_GROUP");
        const QStringList tokens = values.join(QLatin1Char('|')).split(QLatin1Char('|'));
        QString reference;
        bool appointed = false;
        for (const QString& t : tokens) {
            if (ascii_upper(t) == QLatin1String("USE_USER_FIELD5")) {
                reference = own.field5;
                break;
            }
            if (!t.isEmpty() &&
                (t == own.group || t == own.add1 || t == own.add2 || t == own.add3)) {
                appointed = true;
                break;
            }
        }
        if (!is_blank(reference)) return !is_blank(field5) && field5 != reference;
        return appointed && any_code_in(tokens, {&group, &add1, &add2, &add3});
    }

    if (text.isEmpty()) return false;

    static const char* const keys[] = {"USERS", "START", "LENGTH", "GROUPS", "INOUT", "COMPANY"};
    if (std::none_of(std::begin(keys), std::end(keys),
                     [&](const char* k) { return text.contains(QLatin1String(k)); }))
        return std::any_of(list.begin(), list.end(),
                           [&](const QString& line) { return ascii_equal_ci(line, user_id); });

    // Keyed form: each line gives one value, its first matching word deciding.
    int start = -1, length = -1;
    QString users, groups, company, mode;
    QString file_ext = c.Env_can_send_file_ext;
    for (const QString& line : list) {
        if (line.contains(QLatin1String("START")))
            start = to_int_or_minus1(value_of(line, "START"));
        else if (line.contains(QLatin1String("LENGTH")))
            length = to_int_or_minus1(value_of(line, "LENGTH"));
        else if (line.contains(QLatin1String("USERS")))
            users = value_of(line, "USERS");
        else if (line.contains(QLatin1String("GROUPS")))
            groups = value_of(line, "GROUPS");
        else if (line.contains(QLatin1String("COMPANY")))
            company = value_of(line, "COMPANY");
        else if (line.contains(QLatin1String("INOUT")))
            mode = ascii_upper(value_of(line, "INOUT"));
        else if (line.contains(QLatin1String("KIND"))) {
            file_ext = ascii_upper(value_of(line, "KIND"));
            publish_file_ext(file_ext);
        }
    }

    if (mode == QLatin1String("USER_FIELD5") && field5 != own.field5) return true;
    if (mode == QLatin1String("RULE")) {
        const bool own_in =
            is_in_group_list(c.FC_inner_groups, own.group, own.add1, own.add2, own.add3);
        const bool user_in = is_in_group_list(c.FC_inner_groups, group, add1, add2, add3);
        if (own_in != user_in && (file_mode || is_blank(file_ext))) return true;
    }
    if (!company.isEmpty()) {
        if (company == QLatin1String("OTHER_COMPANY") && group != QLatin1String("SEND_ORG_ALL") &&
            field5 != own.field5)
            return true;
        const QChar sep = c.Env_use_gbl_name_sep;
        const QString mine = before_sep(field5, sep);
        for (const QString& item : company.split(QLatin1Char('|')))
            if (!item.isEmpty() && before_sep(item, sep) == mine) return true;
    }
    if (!groups.isEmpty() &&
        any_code_in(groups.split(QLatin1Char('|')), {&group, &add1, &add2, &add3}))
        return true;
    if (!users.isEmpty()) {
        for (const QString& item : users.split(QLatin1Char('|'))) {
            if (item.isEmpty()) continue;
            if (start < 0 || length < 1) {
                if (item == user_id) return true;
            } else if (item == user_id.mid(start - 1, length)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

bool can_reach(const TNY_dadi_config& c, const QStringList& no_users,
               const QStringList& dest_groups, const QString& id, const QString& group,
               const QString& a1, const QString& a2, const QString& a3, const QString& f5) {
    return !is_user_in_rule_list(c, false, no_users, id, group, a1, a2, a3, f5) &&
           is_in_group_list(dest_groups, group, a1, a2, a3);
}

}  // namespace

bool can_send_msg_to_user(const QString& id, const QString& group, const QString& a1,
                          const QString& a2, const QString& a3, const QString& f5) {
    const auto c = config();
    return can_reach(*c, c->FC_no_msg_users, c->FC_dest_msg_groups, id, group, a1, a2, a3, f5);
}

bool can_chat_with_user(const QString& id, const QString& group, const QString& a1,
                        const QString& a2, const QString& a3, const QString& f5) {
    const auto c = config();
    return can_reach(*c, c->FC_no_chat_users, c->FC_dest_chat_groups, id, group, a1, a2, a3, f5);
}

bool can_send_file_to_user(const QString& id, const QString& group, const QString& a1,
                           const QString& a2, const QString& a3, const QString& f5) {
    const auto c = config();
    return can_reach(*c, c->FC_no_file_users, c->FC_dest_file_groups, id, group, a1, a2, a3, f5);
}

bool is_file_ext_in_list(const QString& file, const QString& list) {
    if (is_blank(file)) return false;
    if (is_blank(list)) return true;
    const QString ext = ascii_upper(QFileInfo(file).suffix());
    return list.split(QLatin1Char(',')).contains(ext);
}

bool is_file_kind_allowed(const QString& file, const QString& list) {
    if (is_blank(list)) return true;
    const QStringList items = list.split(QLatin1Char('|'));
    const int kind = get_exe_kind(file);
    if (kind >= 2 && kind <= 4 && items.contains(QLatin1String("EXE"))) return false;
    if ((kind == 5 || kind == 6) && items.contains(QLatin1String("DLL"))) return false;
    const QString ext = ascii_upper(QFileInfo(file).suffix());
    return !(!ext.isEmpty() && items.contains(ext));
}

bool can_send_file_of_kind(const QString& file, const QString& id, const QString& group,
                           const QString& a1, const QString& a2, const QString& a3,
                           const QString& f5) {
    if (is_blank(file)) return false;
    const auto c = config();
    if (!is_user_in_rule_list(*c, true, c->FC_no_file_users, id, group, a1, a2, a3, f5))
        return true;
    const QString ext = config()->Env_can_send_file_ext;  // a "KIND" line may just have set it
    return is_blank(ext) || !is_file_kind_allowed(file, ext);
}

void set_user_enabled_flags(TNY_contacts_item* u) {
    if (!u) return;
    refresh_user_enabled_flags(u, *config(), own_user_id());
    // Updaters run this after changing an entry: its lookup keys may have changed too.
    reindex_contacts_item(u);
}

void refresh_user_enabled_flags(TNY_contacts_item* u, const TNY_dadi_config& settings,
                                const QString& own_id) {
    if (!u) return;
    const TNY_dadi_config* c = &settings;
    TNY_registry_lock lock;  // the entry may be shared
    const bool stored_on_pc = c->get_use_save_media() == 0 && !c->get_use_chat_form();
    bool chat = !stored_on_pc && c->Env_send_chat_yes && !c->focus_work_chat_block;
    u->user_msg_enabled = u->user_snd_file_enabled = u->user_video_enabled = false;
    u->user_phone_enabled = u->user_mail_enabled = u->user_job_enabled = false;
    if (stored_on_pc && is_chat_state(c->Env_chat_all_online, u->user_state))
        chat = c->Env_send_chat_yes && !c->Env_use_block_chat;
    const QString &g = u->user_group_code, &a1 = u->user_add_group_code1,
                  &a2 = u->user_add_group_code2, &a3 = u->user_add_group_code3,
                  &f5 = u->user_field5;
    if (!can_reach(*c, c->FC_no_chat_users, c->FC_dest_chat_groups, u->user_id, g, a1, a2, a3, f5))
        chat = false;
    if (chat) {
        chat = !c->Env_use_block_chat && u->user_block != QLatin1String("0") &&
               u->user_block != QLatin1String("1");
        if (u->get_busy_chat()) chat = false;
    }
    u->user_chat_enabled = chat;

    bool memo = false;
    if (c->Env_send_msg_yes && u->user_state != -9) {
        memo = (!c->Env_use_block_msg && u->connect_type_in_app()) || u->connect_type_mobile();
        if (c->Env_use_send_block_msg &&
            (u->user_block == QLatin1String("0") || u->user_block == QLatin1String("2")))
            memo = false;
    }
    if (!can_reach(*c, c->FC_no_msg_users, c->FC_dest_msg_groups, u->user_id, g, a1, a2, a3, f5))
        memo = false;
    u->user_msg_enabled = memo;

    const bool own = u->user_id == own_id;
    if (!own) {
        bool file = false;
        if (is_chat_state(c->Env_chat_all_online, u->user_state) && !u->connect_type_web_con())
            file = c->Env_send_file_yes;
        if (!can_reach(*c, c->FC_no_file_users, c->FC_dest_file_groups, u->user_id, g, a1, a2, a3,
                       f5))
            file = false;
        u->user_snd_file_enabled = file;
    }
    if (!u->user_email.isEmpty()) u->user_mail_enabled = c->Env_prog_mail_yes;
    if (!u->user_homepage.isEmpty()) u->user_home_enabled = true;
    if (!u->user_field1.isEmpty()) u->user_job_enabled = true;
    if (enable_ipphone(*c) && !(u->user_tel_ipphone.isEmpty() && u->user_tel_home.isEmpty() &&
                                u->user_tel_office.isEmpty() && u->user_tel_company.isEmpty() &&
                                u->user_tel_mobile.isEmpty()))
        u->user_phone_enabled = true;
    u->user_video_enabled = (c->Env_send_video_con_yes || c->Env_send_video_yes) &&
                            u->user_state != kStateOffline && (u->user_extstate & 1) && !own;
}

void apply_self_user_info(const TNY_contacts_item* u) {
    if (!u || u->user_id.isEmpty() || u->user_id != own_user_id()) return;
    QStringList org_groups;
    bool refill_org_groups = false;
    QString own_name, own_mobile;
    {
        TNY_registry_lock lock;
        TNY_contacts_item& self = self_contacts_item();
        self.Assign(u);
        self.user_comp_name = u->user_comp_name;
        self.user_member_class = u->user_member_class;
        self.user_org_code = u->user_org_code;
        self.working_time_view_opt = u->working_time_view_opt;
        self.user_working_flag = u->user_working_flag;
        if (self.user_ipphone_dbgroup.isEmpty())
            self.user_ipphone_dbgroup = self.user_ipphone_hostname;
        if (self.user_remote_tel_ipphone.isEmpty())
            self.user_remote_tel_ipphone = self.user_tel_mobile;
        if (self.user_jumin.isEmpty()) self.user_jumin = u->user_certnum;
        if (!is_blank(self.user_view_org_groups))
            for (const QString& item : self.user_view_org_groups.split(QLatin1Char('|'))) {
                const QString org = item.section(QLatin1Char('$'), 0, 0);
                for (const QString& code :
                     item.section(QLatin1Char('$'), 1).split(QLatin1Char(',')))
                    if (!is_blank(code)) org_groups << org + QLatin1Char('$') + code;
            }
        set_own_user_name(self.user_name);
        set_own_gbl_name(self.user_gbl_name);
        set_own_group_code(self.user_group_code);
        set_own_empno(self.user_empno);
        set_own_tel_codes(self.user_tel_ipphone_trk, self.user_tel_ipphone_chl);
        refill_org_groups = !is_blank(self.user_view_org_groups);
        own_name = self.user_name;
        own_mobile = self.user_tel_mobile;
    }
    if (refill_org_groups)
        update_config([&](TNY_dadi_config& c) { c.Env_ps_user_org_groups = org_groups; });
    run_login_sms_check(own_name, own_mobile);
}
