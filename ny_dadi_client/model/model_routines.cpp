// The text routines, the birthday list, the file-send check and the mail and remote-PC
// starters of the data model.
#include "model/model_routines.h"

#include <QSet>
#include <QUrl>
#include <cmath>
#include <mutex>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/log_thread.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/friends.h"
#include "model/user_names.h"

namespace {

constexpr QChar kBel = QChar(7);

// A dictionary text with its "%s" (or "%d") places filled from args in order, in one pass, so
// an argument that itself holds "%s" is never filled again.
QString fill_text_arguments(const QString& text, const QStringList& args) {
    QString out;
    out.reserve(text.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() &&
            (text[i + 1] == u's' || text[i + 1] == u'd') && next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString two_digits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::mutex g_birthday_lock;
QStringList g_birthday_list;  // guarded by g_birthday_lock

TNY_model_message_box* g_message_box = nullptr;  // main thread
TNY_model_link_opener* g_link_opener = nullptr;
TNY_remote_pc_starter* g_remote_starter = nullptr;

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The non-blank fields of a "|" list, in order.
QStringList id_fields(const QString& ids) {
    QStringList out;
    for (const QString& id : ids.split(u'|'))
        if (!is_blank(id)) out << id.trimmed();
    return out;
}

void open_mail_link(QObject* owner, const std::vector<TNY_select_users>& users) {
    const TNY_dadi_btn_object* button = remembered_buttons().mail_btn;
    if (button) {
        if (g_link_opener) {
            g_link_opener->run_explorer(owner, button->Furl, button->Furl_opt, users,
                                        button->Fbtn_delimeter, QStringLiteral("GET"));
        } else {
            add_log(QStringLiteral("[send_mailto_users] no link opener for the mail button"), 1);
        }
        return;
    }
    QStringList addresses;
    for (const TNY_select_users& u : users) addresses << u.user_email;
    const QString url = make_mailto_url(addresses);
    if (g_link_opener)
        g_link_opener->open_url(url);
    else
        shell_open(url, {}, owner);
}

}  // namespace

// ---- texts ------------------------------------------------------------------------------------

bool try_stamp_to_datetime(const QString& stamp, TDateTime& value) {
    if (stamp.size() < 8) return false;
    TNY_date_fields f;
    f.year = stamp.mid(0, 4).toInt();
    f.month = stamp.mid(4, 2).toInt();
    f.day = stamp.mid(6, 2).toInt();
    if (f.year <= 0 || f.month <= 0 || f.day <= 0) return false;
    if (stamp.size() >= 14) {
        bool ok_h = false, ok_n = false, ok_s = false;
        f.hour = stamp.mid(8, 2).toInt(&ok_h);
        f.minute = stamp.mid(10, 2).toInt(&ok_n);
        f.second = stamp.mid(12, 2).toInt(&ok_s);
        if (!ok_h || !ok_n || !ok_s) return false;
    }
    if (stamp.size() > 16) {
        bool ok = false;
        f.msec = stamp.mid(14, 3).toInt(&ok);
        if (!ok) return false;
    }
    return encode_date_time(f, &value);
}

QString get_elapsed_time_text(const QString& stamp, bool from_utc) {
    TDateTime value = 0;
    if (!try_stamp_to_datetime(stamp, value)) return {};
    if (from_utc) value = utc_to_local(value);
    const TDateTime now = local_now();
    const double day_now = std::floor(now);
    const double day_value = std::floor(value);
    if (day_now != day_value) {
        if (std::fabs(day_now - day_value) == 1.0) return dictionary_text(8000222);
        const TNY_date_fields d = decode_date_time(value);
        const QString month_day = two_digits(d.month) + u'-' + two_digits(d.day);
        if (d.year == decode_date_time(now).year) return month_day;
        return QString::number(d.year) + u'-' + month_day;
    }
    const qint64 minutes = (datetime_to_msec(now) - datetime_to_msec(value)) / 60000;
    if (minutes < 1) return dictionary_text(800004);
    if (minutes < 60)
        return fill_text_arguments(dictionary_text(800002), {QString::number(minutes)});
    return fill_text_arguments(dictionary_text(800003), {QString::number(minutes / 60)});
}

QString get_user_names_text_of_ids(const QString& ids) {
    QStringList names;
    TNY_registry_lock lock;
    for (const QString& id : id_fields(ids))
        if (const TNY_contacts_item* user = find_contacts_item_of_id(id))
            names << get_user_display_name(nullptr, user, 0, false, false);
    if (names.isEmpty()) return dictionary_text(8000257);
    return names.join(QStringLiteral(", "));
}

QString get_first_name_and_count_text(const QString& ids, const QString& delimiter,
                                      const QString& fallback_name) {
    QStringList unique;
    QSet<QString> seen;
    const QStringList parts = delimiter.isEmpty() ? QStringList{ids} : ids.split(delimiter);
    for (const QString& part : parts) {
        const QString id = part.trimmed();
        if (id.isEmpty() || seen.contains(id)) continue;
        seen.insert(id);
        unique << id;
    }
    if (unique.isEmpty()) return {};
    QString name = fallback_name;
    {
        TNY_registry_lock lock;
        for (const QString& id : unique)
            if (const TNY_contacts_item* user = find_contacts_item_of_id(id)) {
                name = get_multi_lang_name(user->user_name);
                break;
            }
    }
    if (unique.size() == 1) return name;
    return fill_text_arguments(dictionary_text(8000306),
                               {name, QString::number(unique.size() - 1)});
}

// ---- the birthday list ------------------------------------------------------------------------

QStringList birthday_list() {
    std::lock_guard lock(g_birthday_lock);
    return g_birthday_list;
}

void set_birthday_list(const QStringList& entries) {
    std::lock_guard lock(g_birthday_lock);
    g_birthday_list = entries;
}

QString get_birthday_user_ids(const QString& date) {
    QStringList ids;
    for (const QString& entry : birthday_list()) {
        const QString id = entry.section(kBel, 0, 0);
        const QString birthday = entry.section(kBel, 1, 1);
        if (id.isEmpty()) continue;
        if (date.isEmpty() || birthday.startsWith(date)) ids << id;
    }
    return ids.join(u'|');
}

void add_birthday_nodes(TOnTreeview* /*view*/, const QString& /*date*/) {}

// ---- window services --------------------------------------------------------------------------

void set_model_message_box(TNY_model_message_box* box) {
    g_message_box = box;
}

void set_model_link_opener(TNY_model_link_opener* opener) {
    g_link_opener = opener;
}

void set_remote_pc_starter(TNY_remote_pc_starter* starter) {
    g_remote_starter = starter;
}

// ---- file send --------------------------------------------------------------------------------

bool check_send_file(QObject* owner, bool show_message,
                     const std::vector<const TNY_select_users*>* users, const QStringList* files) {
    if (!users) {
        add_log(QStringLiteral("[check_send_file] Alist is nil..."), 0);
        return false;
    }
    if (!files) {
        add_log(QStringLiteral("[check_send_file] Afiles is nil..."), 0);
        return false;
    }
    const bool check_kinds = !is_blank(config()->Env_can_send_file_ext);
    // One name per failed test, so a user who fails both is named twice.
    QStringList excluded;
    for (auto it = users->rbegin(); it != users->rend(); ++it) {
        const TNY_select_users* u = *it;
        if (!u) continue;
        add_log(QStringLiteral("[check_send_file] Afiles"), 0);
        const QString name = get_gbl_name(u->user_name, u->user_gbl_name);
        if (check_kinds) {
            for (const QString& file : *files)
                if (!can_send_file_of_kind(file, u->user_id, u->user_group_code,
                                           u->user_add_group_code1, u->user_add_group_code2,
                                           u->user_add_group_code3, u->user_field5)) {
                    excluded << name;
                    break;
                }
        }
        if (!can_send_file_to_user(u->user_id, u->user_group_code, u->user_add_group_code1,
                                   u->user_add_group_code2, u->user_add_group_code3,
                                   u->user_field5))
            excluded << name;
    }
    if (excluded.isEmpty()) {
        add_log(QStringLiteral("[check_send_file] end..."), 0);
        return true;
    }
    QString names = excluded.join(u',');
    if (excluded.size() > 5)
        names = excluded.first() + u' ' +
                fill_text_arguments(dictionary_text(3110), {QString::number(excluded.size() - 1)});
    if (show_message && g_message_box)
        g_message_box->show_message(owner, dictionary_text(90980),
                                    fill_text_arguments(dictionary_text(500177), {names}));
    add_log(QStringLiteral("[check_send_file] FL_except_name=") + names, 0);
    return false;
}

bool check_send_file(QObject* owner, bool show_message,
                     const std::vector<const TNY_contacts_item*>* users, const QStringList* files) {
    if (!users) {
        add_log(QStringLiteral("[check_send_file] Alist is nil..."), 0);
        return false;
    }
    std::vector<TNY_select_users> picked(users->size());
    std::vector<const TNY_select_users*> list;
    {
        TNY_registry_lock lock;
        for (size_t i = 0; i < users->size(); ++i) {
            if (!(*users)[i]) continue;
            picked[i].assign_contact_item((*users)[i]);
            list.push_back(&picked[i]);
        }
    }
    return check_send_file(owner, show_message, &list, files);
}

// ---- mail -------------------------------------------------------------------------------------

QString make_mailto_url(const QStringList& addresses) {
    QStringList parts;
    for (const QString& address : addresses) {
        const QString a = address.trimmed();
        if (a.isEmpty()) continue;
        // "?", "&", "=" and the rest would start or extend the link's header fields.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(a, QByteArrayLiteral("@.+-_")));
    }
    return QStringLiteral("mailto:") + parts.join(u';');
}

void send_mailto_users(QObject* owner, const TNY_contacts_item* user) {
    std::vector<TNY_select_users> users;
    if (user) {
        TNY_registry_lock lock;
        users.emplace_back().assign_contact_item(user);
    }
    open_mail_link(owner, users);
}

void send_mailto_users(QObject* owner, const std::vector<const TNY_select_users*>& users) {
    std::vector<TNY_select_users> copies;
    for (const TNY_select_users* u : users)
        if (u) copies.emplace_back().assign_item(u);
    open_mail_link(owner, copies);
}

void send_mailto_users(QObject* owner, const QStringList& lines) {
    std::vector<TNY_select_users> users;
    for (const QString& line : lines) {
        TNY_select_users& u = users.emplace_back();
        u.user_id = line.section(kBel, 0, 0);
        u.user_name = line.section(kBel, 1, 1);
        u.user_email = line.section(kBel, 2, 2);
    }
    open_mail_link(owner, users);
}

// ---- remote PC --------------------------------------------------------------------------------

bool set_remote_pc_server() {
    if (!g_remote_starter) return false;
    QString ip;
    int port = 0, relay = 0;
    if (!g_remote_starter->choose_relay_server(ip, port, relay)) return false;
    update_config([&](TNY_dadi_config& c) {
        c.Env_rs_ip = ip;
        c.Env_rs_port = port;
        c.Env_rs_relay_port = relay;
    });
    return true;
}

int ny_self_call_pcshare(bool self, QObject* owner, TNY_chat_room_item* room,
                         const QString& user_ids, const TNY_remote_info& remote) {
    const auto c = config();
    const QString ip = remote.remote_ip.isEmpty() ? c->Env_rs_ip : remote.remote_ip;
    const QString port =
        remote.remote_port.isEmpty() ? QString::number(c->Env_rs_port) : remote.remote_port;
    const QString room_key = room ? room->room_key() : QString();

    if (c->Env_rs_company == QStringLiteral("LINUX")) {
        if (!g_remote_starter) {
            add_log(QStringLiteral("[ny_self_call_pcshare===>] no remote starter"), 1);
            return 0;
        }
        set_remote_pc_server();
        g_remote_starter->store_share(self, room_key);
        return g_remote_starter->start_outside_viewer(self, owner, user_ids);
    }

    const QString ids = room ? room->Fattend_ids_noself : user_ids;
    add_log(QStringLiteral("[ny_self_call_pcshare===>] self=%1=>%2,%3,%4")
                .arg(bool_text(self), ip, port, ids),
            3);
    const QStringList fields = id_fields(ids);
    if (fields.size() != 1) return 0;
    QString name;
    {
        TNY_registry_lock lock;
        const TNY_contacts_item* user = find_contacts_item_of_id(fields.first());
        if (!user) return 0;
        name = get_gbl_name(user->user_name, user->user_gbl_name);
    }
    if (!g_remote_starter) {
        add_log(QStringLiteral("[ny_self_call_pcshare===>] no remote starter"), 1);
        return 0;
    }
    g_remote_starter->store_share(self, room_key);
    TNY_remote_info info = TNY_remote_info::Create(ip, port, fields.first(), name);
    info.room_key = room_key;
    QString status;
    const int result = g_remote_starter->start_remote_host(owner, info, status);
    add_log(QStringLiteral("[ny_self_call_pcshare===>] ") + status, 3);
    return result;
}
