// Phone-number rules: internal or outside, prefixes, dial and display numbers.
#include "config/phone_rules.h"

#include <QStringList>
#include <atomic>
#include <mutex>

#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/token_strings.h"

namespace {
std::atomic<bool> g_phone_ready{false};
std::mutex g_tel_lock;
QString g_own_tel_trk, g_own_tel_chl;

// The length of the last entry of the list that starts the number, -1 for none.
int last_prefix_match(const QStringList& list, const QString& number) {
    int n = -1;
    for (const QString& entry : list)
        if (!entry.isEmpty() && number.startsWith(entry)) n = int(entry.size());
    return n;
}

bool match(const QStringList& list, const QString& number, int* n) {
    const int len = last_prefix_match(list, number);
    if (n) *n = len;
    return len >= 0;
}

QString prefix_of(const TNY_dadi_config& c) {
    return c.Env_send_ipphone_prefix;
}
}  // namespace

bool phone_ready() {
    return g_phone_ready.load();
}
void set_phone_ready(bool ready) {
    g_phone_ready = ready;
}
QString own_tel_trk() {
    std::lock_guard lock(g_tel_lock);
    return g_own_tel_trk;
}
QString own_tel_chl() {
    std::lock_guard lock(g_tel_lock);
    return g_own_tel_chl;
}
void set_own_tel_codes(const QString& trunk, const QString& channel) {
    std::lock_guard lock(g_tel_lock);
    g_own_tel_trk = trunk;
    g_own_tel_chl = channel;
}

bool enable_ipphone(const TNY_dadi_config& c) {
    return c.Env_send_ipphone_yes && !c.Env_send_ipphone_no_func && phone_ready();
}

QString no_prefix_num(const TNY_dadi_config& c, const QString& number) {
    const QString dial = keep_dial_chars(number);
    QString out = strip_dial_prefix(dial, prefix_of(c), false);
    if (out == dial && c.Env_send_ipphone_prefix_del)
        out = strip_dial_prefix(dial, prefix_of(c), true);
    return out;
}

bool except_include_did(const TNY_dadi_config& c, const QString& number, int* n) {
    return match(c.FC_did_include_blocks, number, n);
}
bool except_did(const TNY_dadi_config& c, const QString& number, int* n) {
    return match(c.FC_did_blocks, number, n);
}
bool except_inner_did(const TNY_dadi_config& c, const QString& number, int* n) {
    return match(c.FC_in_did_blocks, number, n);
}

bool except_phone(const TNY_dadi_config& c, const QString& number) {
    int n = -1;
    QString rest = number;
    if (except_did(c, number, &n) || except_inner_did(c, number, &n)) rest = number.mid(n);
    for (const QString& entry : c.FC_in_tel_blocks)
        if (entry.compare(rest, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int is_inner_phone(const TNY_dadi_config& c, const QString& number) {
    const QString d = keep_dial_chars(number);
    int n = -1;
    if (except_include_did(c, d, &n) && n > 0) return n;
    if (except_did(c, d, &n) && n > 0) return n;
    if (except_phone(c, d)) return 0;
    const QString prefix = prefix_of(c);
    add_log(QStringLiteral("[is_inner_phone] prefix[%1] inner_tel_count[%2]")
                .arg(prefix)
                .arg(c.Env_inner_tel_count),
            0);
    int len = c.Env_inner_tel_count;
    if (!prefix.isEmpty() && d.startsWith(prefix)) len += int(prefix.size());
    add_log(QStringLiteral("[is_inner_phone] length[%1]").arg(len), 0);
    if (len < 1) return 0;
    return len < number.size() ? -1 : 0;
}

int is_inner_phone_except_phone(const TNY_dadi_config& c, const QString& number) {
    const QString d = keep_dial_chars(number);
    int n = -1;
    if (except_include_did(c, d, &n)) return n;
    if (except_did(c, d, &n)) return n;
    return except_phone(c, d) ? 0 : -1;
}

QString add_prefix_num(const TNY_dadi_config& c, const QString& number) {
    const QString prefix = prefix_of(c);
    add_log(QStringLiteral("[add_prefix_num] prefix[%1]").arg(prefix), 0);
    if (prefix.isEmpty() || !c.Env_send_ipphone_yes) return number;
    if (prefix == QLatin1String("0") || !number.startsWith(prefix)) return prefix + number;
    return number;
}

void check_add_prefix_phone_num(const TNY_dadi_config& c, bool inner, const QString& number,
                                QString* result, bool manual, QString* dest_in) {
    add_log(QStringLiteral("[check_add_prefix_phone_num] inner[%1] manual[%2]")
                .arg(inner ? 1 : 0)
                .arg(manual ? 1 : 0),
            0);
    QString num = number;
    if (c.Env_send_ipphone_prefix_count > 0) {
        const int a = inner ? is_inner_phone(c, num) : is_inner_phone_except_phone(c, num);
        QString in = QStringLiteral("0");
        int dummy = -1;
        if (a <= 0) {
            const int b = is_inner_phone(c, num);
            if (b < 0) {
                num = add_prefix_num(c, num);
                add_log(QStringLiteral("[check_add_prefix_phone_num] outside[%1] length[%2]")
                            .arg(num)
                            .arg(b),
                        0);
            } else {
                if (c.Env_inner_tel_count > 0 && !except_include_did(c, num, &dummy))
                    num = num.right(c.Env_inner_tel_count);
                in = QStringLiteral("1");
                add_log(QStringLiteral("[check_add_prefix_phone_num] inner[%1] length[%2]")
                            .arg(num)
                            .arg(b),
                        0);
            }
        } else {
            in = QStringLiteral("1");
            if (!except_include_did(c, num, &dummy))
                num = c.Env_inner_count > 0 ? num.right(c.Env_inner_count) : QString();
            add_log(
                QStringLiteral("[check_add_prefix_phone_num] did[%1] length[%2]").arg(num).arg(a),
                0);
        }
        if (dest_in) *dest_in = in;
        if (result) *result = keep_dial_chars(num);
        return;
    }
    if (inner || manual) {
        if (result) *result = keep_dial_chars(num);
        return;
    }
    const QString out = keep_dial_chars(add_prefix_num(c, num));
    add_log(QStringLiteral("[check_add_prefix_phone_num] number[%1]").arg(out), 0);
    if (result) *result = out;
}

QString make_trunk_phone_text(const TNY_dadi_config& c, const QString& trunk,
                              const QString& channel, const QString& number) {
    QString text;
    if (trunk.isEmpty())
        text = c.Env_send_add_channel ? channel + number : number;
    else
        text = c.Env_send_add_channel ? trunk + channel + number : trunk + number;
    return format_phone_number(c.Env_user_no_format_tel, text, {}, false, c.FC_did_include_blocks);
}

QString add_trunk_num_text(const TNY_dadi_config& c, const QString& trunk, const QString& channel,
                           QString* result, const QString& number) {
    const QString text = make_trunk_phone_text(c, trunk, channel, number);
    if (result) *result = text;
    return text;
}

QString add_local_trunk_dial(const TNY_dadi_config& c, const QString& number) {
    const QString trunk = trim_text(c.Env_local_trunk);
    if (trunk.isEmpty()) return number;
    return keep_dial_chars(format_phone_number({}, strip_dial_prefix(number, trunk, true)));
}

QString add_trunk_num_dial(const TNY_dadi_config& c, const TNY_person_phone* person, bool company,
                           QString* result) {
    QString out;
    if (person) {
        const QString n = company ? person->user_tel_company : person->user_tel_ipphone;
        const QString& t = person->user_tel_ipphone_trk;
        const QString& ch = person->user_tel_ipphone_chl;
        if (!c.Env_send_same_no_trk) {
            out = c.Env_send_add_channel ? t + ch + n : t + n;
        } else {
            const QString own_chl = own_tel_chl();
            const bool other_channel = !ch.isEmpty() && !own_chl.isEmpty() && ch != own_chl;
            const bool with_channel = other_channel && c.Env_send_add_channel;
            if (t == own_tel_trk())
                out = with_channel ? ch + n : n;
            else
                out = with_channel ? t + ch + n : t + n;
        }
    }
    if (result) *result = out;
    return out;
}

QString add_trunk_num_display(const TNY_dadi_config& c, const TNY_person_phone* person,
                              bool company, QString* result) {
    QString out;
    if (person) {
        const QString n = company ? person->user_tel_company : person->user_tel_ipphone;
        if (c.Env_send_same_no_trk && person->user_tel_ipphone_trk == own_tel_trk())
            out = n;
        else
            out = person->user_tel_ipphone_trk + n;
    }
    if (result) *result = out;
    return out;
}

bool enable_ipphone() {
    return enable_ipphone(*config());
}
int is_inner_phone(const QString& number) {
    return is_inner_phone(*config(), number);
}
QString add_prefix_num(const QString& number) {
    return add_prefix_num(*config(), number);
}
QString no_prefix_num(const QString& number) {
    return no_prefix_num(*config(), number);
}
