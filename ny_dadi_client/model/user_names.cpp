// The display-name family, the hint texts of an entry, the name lists of id lists and the
// work-status badges.
#include "model/user_names.h"

#include <QDate>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/list_rows.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Name through the translator when global names are on, else plain.
QString translated(const TNY_dadi_config& c, const QString& name, const QString& other) {
    return c.Env_use_gbl_name ? get_gbl_name(c, name, other) : name;
}

// Name of kind k 1..3 of an entry's fields; other kinds give nothing.
QString entry_name(const TNY_dadi_config& c, const TNY_contacts_item& e, int k) {
    switch (k) {
        case 1:
            // Trimmed either way, so a name of blanks reads as no name.
            return trim_text(c.Env_use_gbl_name ? get_gbl_name(c, e.user_name, e.user_gbl_name)
                                                : QString(e.user_name));
        case 2:
            return translated(c, e.user_gbl_name, e.user_gbl_name);
        case 3:
            return e.user_etc_name;
        default:
            return {};
    }
}

bool shows_id(const TNY_dadi_config& c, const QString& id, bool show_id) {
    return show_id && c.Env_view_user_id && id != velmor_sys_chat_bot && id != velmor_sys_birthday;
}

QString no_name(const QString& id) {
    return QStringLiteral("No name[") + id + QLatin1Char(']');
}

QString own_name(const TNY_dadi_config& c, int kind) {
    TNY_registry_lock lock;
    const TNY_contacts_item& self = self_contacts_item();
    if (kind == 2) return no_user_text();
    QString name;
    switch (user_name_kind(c)) {
        case 2:
            name = translated(c, self.user_gbl_name, self.user_gbl_name);
            break;
        case 3:
            name = self.user_etc_name;
            break;
        case 1:
            name = translated(c, self.user_name, self.user_gbl_name);
            break;
        default:
            name = self.user_name;
            break;
    }
    return is_blank(name) ? QString(self.user_name) : name;
}

// Blank stays blank; else trimmed, or in the UI language with global names.
QString field_text(const TNY_dadi_config& c, const QString& text) {
    if (is_blank(text)) return {};
    return c.Env_use_gbl_name ? get_multi_lang_name(c, text) : trim_text(text);
}

enum class Title { paycl, payra, klass };

QString title_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                   const TNY_contacts_item* user, Title t) {
    QString v;
    if (row) {
        v = t == Title::paycl   ? row->Fpaycl_name
            : t == Title::payra ? row->Fpayra_name
                                : row->Fclass_name;
    } else {
        TNY_registry_lock lock;
        const TNY_contacts_item& e = user ? *user : self_contacts_item();
        v = t == Title::paycl   ? e.user_paycl_name
            : t == Title::payra ? e.user_payra_name
                                : e.user_class_name;
    }
    return field_text(c, v);
}

QString group_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                   const TNY_contacts_item* user) {
    const TNY_contacts_item* entry = user ? user : row ? row->Fuser_item : nullptr;
    QString v;
    if (row) {
        v = row->Fgroup_name;
        if (v.isEmpty() && entry) v = entry->user_group_name;
    } else if (entry) {
        v = entry->user_group_name;
    } else {
        TNY_registry_lock lock;
        v = self_contacts_item().user_group_name;
    }
    if (is_blank(v)) return {};
    if (!c.Env_use_gbl_name) return v;
    v = get_multi_lang_name(c, v);
    if (is_halden_bank(c) && entry && !is_blank(entry->user_field3))
        v += QLatin1Char('-') + entry->user_field3;
    return v;
}

// Steps shared by the plain and the group variant: the own user, then the entry's name.
QString base_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                  const TNY_contacts_item* user, int kind, bool show_id, bool* own) {
    *own = kind == 9 || (!row && !user);
    if (*own) return own_name(c, kind);
    const TNY_contacts_item* entry = row ? row->Fuser_item : user;
    if (!entry) return {};
    QString name = entry_name(c, *entry, user_name_kind(c));
    // The fallback stands in for the name only: the id suffix still follows.
    if (name.isEmpty()) name = no_name(entry->user_id);
    if (shows_id(c, entry->user_id, show_id))
        name += QStringLiteral(" <") + entry->user_id + QLatin1Char('>');
    return name;
}

}  // namespace

int user_name_kind(const TNY_dadi_config& c) {
    return c.Env_user_view_kind.isEmpty() ? 1 : c.Env_user_view_kind_local;
}

QString get_user_display_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                              const TNY_contacts_item* user, int kind, bool show_id, bool small) {
    bool own = false;
    QString name = base_name(c, row, user, kind, show_id, &own);
    if (own) return name;
    const TNY_contacts_item* entry = row ? row->Fuser_item : user;
    if (!entry) return name;
    const bool after = c.Env_chat_display_kind_after == QLatin1String("1");
    const int d = to_int_or_minus1(c.Env_user_name_opt) < 0 ? 0 : c.Env_user_name_opt.toInt();
    if (!row) {
        if (kind != 2) return name;
        const QString S = small ? QStringLiteral("/S_FONT_SIZE=-/") : QString();
        const QString E = small ? QStringLiteral("/E_FONT_SIZE/") : QString();
        auto decorate = [&](const QString& value) {
            if (is_blank(value)) return;
            name = after ? name + QLatin1Char(' ') + S + value + E
                         : S + value + E + QLatin1Char(' ') + name;
        };
        if (d == 3 || d == 5) decorate(get_user_payra_name(nullptr, entry));
        if (d == 2 || d == 6) decorate(get_user_paycl_name(nullptr, entry));
        if (d == 4 || d == 7) decorate(get_user_class_name(nullptr, entry));
        if (d == 8) decorate(group_name(c, nullptr, entry));
        if (d == 10)
            name += QLatin1Char(' ') + S + QLatin1Char('(') + trim_text(entry->user_id) +
                    QLatin1Char(')') + E;
        if (d == 9) {
            const QString cap = trim_text(entry->user_caption3);
            if (!cap.isEmpty())
                name = after ? name + QLatin1Char(' ') + S + QLatin1Char('(') + cap +
                                   QLatin1Char(')') + E
                             : S + cap + E + QLatin1Char(' ') + name;
        }
        return name;
    }
    // A person row: its own name fields win over the entry's.
    const int k = user_name_kind(c);
    if (!row->Fnation_name.isEmpty()) {
        if (k == 1 || k == 2)
            name = translated(c, row->Fnation_name, entry->user_gbl_name);
        else if (k == 3)
            name = entry->user_etc_name;
        else
            name = row->Fnation_name;
    } else {
        name = entry_name(c, *entry, k);
    }
    if (name.isEmpty()) name = no_name(entry->user_id);
    if (shows_id(c, entry->user_id, show_id))
        name += QStringLiteral(" <") + row->Fuser_id + QLatin1Char('>');
    if (kind == 2) {
        auto decorate = [&](const QString& value) {
            if (is_blank(value)) return;
            name = after ? name + QLatin1Char(' ') + value : value + QLatin1Char(' ') + name;
        };
        if (d == 3 || d == 5) decorate(row->Fpayra_name);
        if (d == 2 || d == 6) decorate(row->Fpaycl_name);
        if (d == 4 || d == 7) decorate(row->Fclass_name);
    }
    return name;
}

QString get_user_display_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user,
                              int kind, bool show_id, bool small) {
    return get_user_display_name(*config(), row, user, kind, show_id, small);
}

QString get_user_display_name(const TNY_select_users* user, int kind, bool show_id, bool small) {
    const auto c = config();
    if (!user || kind == 9)
        return get_user_display_name(*c, nullptr, nullptr, kind, show_id, small);
    switch (user_name_kind(*c)) {
        case 1:
            return translated(*c, user->user_name, user->user_gbl_name);
        case 2:
            return translated(*c, user->user_gbl_name, user->user_gbl_name);
        default:
            return user->user_name;
    }
}

QString get_user_display_name_group(const TNY_contacts_group_item* row,
                                    const TNY_contacts_item* user, int kind, bool show_id,
                                    bool small) {
    const auto c = config();
    bool own = false;
    QString name = base_name(*c, row, user, kind, show_id, &own);
    if (own || row || !user || kind != 2) return name;
    const QString S = small ? QStringLiteral("/S_FONT_SIZE=-/") : QString();
    const QString E = small ? QStringLiteral("/E_FONT_SIZE/") : QString();
    return name + QLatin1Char(' ') + S + QLatin1Char('(') + group_name(*c, nullptr, user) +
           QLatin1Char(')') + E;
}

QString get_user_display_name_id(int mode, const TNY_contacts_item* user) {
    QString name = get_user_display_name(nullptr, user, 2, true, false);
    if (mode == 1) {
        const QString group = get_user_group_name(nullptr, user);
        if (!is_blank(group)) name += QLatin1Char('/') + group;
    }
    return name;
}

QString get_user_paycl_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user) {
    return title_name(*config(), row, user, Title::paycl);
}

QString get_user_payra_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user) {
    return title_name(*config(), row, user, Title::payra);
}

QString get_user_class_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user) {
    return title_name(*config(), row, user, Title::klass);
}

QString get_user_group_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user) {
    return group_name(*config(), row, user);
}

QString get_user_group_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                            const TNY_contacts_item* user) {
    return group_name(c, row, user);
}

QString get_user_comp_name(const TNY_contacts_group_item* row, const TNY_contacts_item* user) {
    return get_user_comp_name(*config(), row, user);
}

QString get_user_comp_name(const TNY_dadi_config& c, const TNY_contacts_group_item* row,
                           const TNY_contacts_item* user) {
    const TNY_contacts_item* entry = user ? user : row ? row->Fuser_item : nullptr;
    QString v;
    if (entry) {
        v = entry->user_comp_name;
    } else if (!row) {
        TNY_registry_lock lock;
        v = self_contacts_item().user_comp_name;
    }
    if (is_blank(v)) return {};
    return c.Env_use_gbl_name ? get_multi_lang_name(c, v) : v;
}

QString get_chat_attend_sort_key(const TNY_contacts_item* u) {
    if (!u) return {};
    const QString& n = u->user_name;
    const QString us = QStringLiteral("_");
    switch (config()->Env_chat_attend_sort_kind) {
        case 2:
            return n + us + u->user_payra_code;
        case 3:
            return n + us + u->user_paycl_code;
        case 4:
            return n + us + u->user_class_code;
        case 5:
            return u->user_payra_code + us + n;
        case 6:
            return u->user_paycl_code + us + n;
        case 7:
            return u->user_class_code + us + n;
        default:
            return n;
    }
}

QString get_user_hint_text(const TNY_contacts_item* u, int kind, bool show_id) {
    if (!u) return {};
    QString s = QStringLiteral("/S_FONT_BOLD/") +
                get_user_display_name(nullptr, u, kind, show_id, false) + QStringLiteral(" (") +
                u->user_id + QLatin1Char(')') + QString(13, QLatin1Char(' ')) +
                QStringLiteral("/E_FONT_BOLD/") + kCrLf + kCrLf;
    if (!u->user_comp_name.isEmpty())
        s += dictionary_text(8000372) + QStringLiteral(" : ") + u->user_comp_name + kCrLf;
    if (!u->user_group_name.isEmpty())
        s += dictionary_text(8000373) + QStringLiteral(" : ") + u->user_group_name + kCrLf;
    if (!u->user_aliasname.isEmpty())
        s += QString::fromUtf8("상태명") + QStringLiteral(" : ") + u->user_aliasname;
    return s;
}

namespace {

// "(" + the non-blank parts joined by "/" + ")", or nothing when all are blank.
QString paren_parts(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!is_blank(p)) kept << p;
    return kept.isEmpty() ? QString()
                          : QLatin1Char('(') + kept.join(QLatin1Char('/')) + QLatin1Char(')');
}

QString chat_display_suffix(const TNY_dadi_config& c, const TNY_contacts_item& e) {
    const QString dept = group_name(c, nullptr, &e);
    const int k = c.Env_chat_display_kind.trimmed().toInt();
    if (k >= 1 && k <= 3) return paren_parts({dept});
    if (k >= 4 && k <= 6) return paren_parts({dept, e.user_tel_company, e.user_tel_mobile});
    if (k >= 7 && k <= 9) return paren_parts({e.user_tel_company});
    if (k >= 10 && k <= 12) return paren_parts({dept, e.user_tel_office, e.user_tel_mobile});
    if (k == 13) return paren_parts({dept, e.user_tel_office, e.user_tel_mobile, e.user_email});
    if (k == 14) return is_blank(dept) ? QString() : QLatin1Char('/') + dept;
    if (k == 15) return paren_parts({e.user_caption3});
    return {};
}

}  // namespace

QString get_user_names_of_ids(int mode, const QString& ids, QChar sep, bool show_id,
                              const QString& names, int max) {
    const auto c = config();
    const QStringList list = ids.split(QLatin1Char('|'));
    const QStringList fallback = names.split(QLatin1Char(','));
    int real_ids = 0;
    for (const QString& id : list)
        if (!id.isEmpty()) ++real_ids;
    QString result;
    int count = 0;
    TNY_registry_lock lock;  // entries are read while they are named
    for (int i = 0; i < list.size(); ++i) {
        bool found = false;
        QString name;
        if (const TNY_contacts_item* e = find_contacts_item(found, list[i], usc_id)) {
            switch (mode) {
                case 0:
                    name = get_user_display_name(*c, nullptr, e, 0, false, false);
                    break;
                case 1:
                    name = get_user_display_name(*c, nullptr, e, 2, false, false);
                    break;
                case 4:
                    name = get_user_display_name_group(nullptr, e, 2, false, false);
                    break;
                default:
                    name = get_user_display_name(*c, nullptr, e, 0, false, false);
                    break;
            }
            if (mode == 1) name += chat_display_suffix(*c, *e);
            if (show_id && !is_blank(e->user_id))
                name += QLatin1Char('(') + e->user_id + QLatin1Char(')');
            while (name.contains(QLatin1String("//"))) name.replace(QLatin1String("//"), "/");
            name.replace(QLatin1String("/)"), QLatin1String(")"));
        } else if (real_ids <= 1 && i < fallback.size() && !fallback[i].isEmpty()) {
            name = fallback[i];
        } else {
            continue;
        }
        result = add_token(result, name, sep);
        if (max > 0 && ++count >= max) break;
    }
    if (result.endsWith(sep)) result.chop(1);
    return result;
}

// ---- entry hints --------------------------------------------------------------------------------

QString TNY_contacts_item::get_field_name(int gubun, bool space) const {
    const QString* fields[] = {&user_field1, &user_field2, &user_field3, &user_field4,
                               &user_field5};
    if (gubun < 1 || gubun > 5) return {};
    QString v = *fields[gubun - 1];
    v.replace(QLatin1String("<BR>"), space ? QStringLiteral(" ") : kCrLf);
    if (is_blank(v)) return {};
    const auto c = config();
    return c->Env_use_gbl_name ? get_multi_lang_name(*c, v) : v;
}

QString TNY_contacts_item::get_birth_hint() const {
    const QString kind =
        dictionary_text(trim_text(user_birth_gubun) == QLatin1String("1") ? 99720 : 99721);
    const QString day = kind + stamp_to_display(user_birthday, QStringLiteral("BIRTH"), false);
    if (user_birth_left <= 0) return dictionary_text(21191) + QStringLiteral(" : ") + day;
    // The text is a format with a text and a day count.
    QString f = dictionary_text(21192);
    f.replace(QLatin1String("%s"), day);
    f.replace(QLatin1String("%d"), QString::number(user_birth_left));
    return f;
}

QString TNY_contacts_item::get_terminal_string() const {
    QString s;
    for (const QString& line : connect_type_list) {
        int text = 0;
        switch (line.trimmed().toInt()) {
            case 4:
                text = 99520;
                break;
            case 5:
                text = 99521;
                break;
            case 6:
                text = 99522;
                break;
            case 7:
                text = 99523;
                break;
            case 10:
                text = 99525;
                break;
            case 1:
                text = 99524;
                break;
            default:
                continue;
        }
        s += QLatin1Char('\r') + QStringLiteral("/S_FONT_BOLD/") + dictionary_text(text) +
             QStringLiteral("/E_FONT_BOLD/");
    }
    return s;
}
