// Names, search rows and organisation helpers of the settings.
#include "config/names_search.h"

#include <QMutex>
#include <QMutexLocker>

#include "config/alert_group_list.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

constexpr QChar kBel(u'\x07');
constexpr QChar kCr(u'\r');

struct ProfileTexts {
    QMutex lock;
    QString group_code, gbl_name, org_tab_name1 = QStringLiteral("ORG002"), org_tab_name4,
                                  org_tab_opt4;
};

ProfileTexts& profile() {
    static ProfileTexts p;
    return p;
}

QString read_text(QString ProfileTexts::*field) {
    ProfileTexts& p = profile();
    QMutexLocker guard(&p.lock);
    return p.*field;
}

void write_text(QString ProfileTexts::*field, const QString& value) {
    ProfileTexts& p = profile();
    QMutexLocker guard(&p.lock);
    p.*field = value;
}

// 1-based position of the UI language in the language list (ASCII case ignored, fields
// trimmed); -1 when it is not listed.
int ui_language_index(const TNY_dadi_config& c) {
    return token_index(ascii_upper(c.Env_use_gbl_name_lang), ascii_upper(c.Env_language_name),
                       u'|');
}

// The field of the UI language, or the first field when that is missing or blank.
QString multi_field(const TNY_dadi_config& c, const QString& text) {
    const QChar s = c.Env_use_gbl_name_sep;
    const int i = ui_language_index(c);
    const QString r = get_token(i > 0 ? i : 1, text, s);
    return is_blank(r) ? get_token(1, text, s) : r;
}

// The list's lines joined with ",", a line quoted (inner quotes doubled) when it holds a
// comma, a blank or a quote, so that the receiver splits it back into the same lines.
QString comma_text(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        bool quote = line.isEmpty();
        for (QChar ch : line)
            if (ch == u',' || ch == u'"' || ch.unicode() <= 0x20) quote = true;
        out << (quote ? u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"' : line);
    }
    return out.join(u',');
}

void add_tab(std::vector<TNY_dadi_string_object>& list, const QString& caption, const QString& code,
             const QString& key) {
    TNY_dadi_string_object item(-1, code, caption);
    item.StringSub2 = key;
    list.push_back(item);
}

void* tag_value(int n) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(n));
}

}  // namespace

QString own_group_code() {
    return read_text(&ProfileTexts::group_code);
}
void set_own_group_code(const QString& code) {
    write_text(&ProfileTexts::group_code, code);
}
QString own_gbl_name() {
    return read_text(&ProfileTexts::gbl_name);
}
void set_own_gbl_name(const QString& name) {
    write_text(&ProfileTexts::gbl_name, name);
}
QString org_tab_name1() {
    return read_text(&ProfileTexts::org_tab_name1);
}
void set_org_tab_name1(const QString& code) {
    write_text(&ProfileTexts::org_tab_name1, code);
}
QString org_tab_name4() {
    return read_text(&ProfileTexts::org_tab_name4);
}
QString org_tab_name(int n) {
    switch (n) {
        case 1:
            return org_tab_name1();
        case 2:
            return org_tab_name2();
        case 3:
            return org_tab_name3();
        case 4:
            return org_tab_name4();
        default:
            return {};
    }
}
QString org_tab_opt4() {
    return read_text(&ProfileTexts::org_tab_opt4);
}
void set_org_tab4(const QString& code, const QString& caption) {
    ProfileTexts& p = profile();
    QMutexLocker guard(&p.lock);
    p.org_tab_name4 = code;
    p.org_tab_opt4 = caption;
}

// ---- names ----------------------------------------------------------------------------------

QString get_multi_lang_name(const TNY_dadi_config& c, const QString& text) {
    const QChar s = c.Env_use_gbl_name_sep;
    QString r;
    if (count_tokens(text, s) > 1) {
        if (c.Env_use_gbl_name_multi) {
            r = multi_field(c, text);
        } else {
            r = get_token(ascii_equal_ci(c.Env_use_gbl_name_lang, c.Env_language_name) ? 1 : 2,
                          text, s);
            if (r.isEmpty()) r = text;
        }
    } else {
        r = c.Env_use_gbl_name_multi ? get_token(1, text, s) : text;
    }
    return trim_text(r);
}

QString get_multi_lang_name(const QString& text) {
    return get_multi_lang_name(*config(), text);
}

QString get_gbl_name(const TNY_dadi_config& c, const QString& name, const QString& other) {
    const QChar s = c.Env_use_gbl_name_sep;
    if (count_tokens(name, s) <= 1) return c.Env_use_gbl_name_multi ? get_token(1, name, s) : name;
    if (c.Env_use_gbl_name_multi) return multi_field(c, name);
    if (ascii_equal_ci(c.Env_use_gbl_name_lang, c.Env_language_name)) return name;
    if (ascii_equal_ci(c.Env_use_gbl_name_lang, QStringLiteral("ALL")))
        return is_blank(other) ? name : name + u'(' + other + u')';
    return is_blank(own_gbl_name()) ? name : other;
}

QString get_gbl_name(const QString& name, const QString& other) {
    return get_gbl_name(*config(), name, other);
}

QString read_program_title(TNY_dadi_config& c) {
    const QString fixed = QStringLiteral("TANDREL");
    if (c.Env_program_title != fixed) set_main_program_title(c.Env_program_title);
    if (is_blank(main_program_title())) {
        set_main_program_title(fixed);
        c.Env_program_title = fixed;
    }
    return get_multi_lang_name(c, main_program_title());
}

QString get_program_title() {
    TNY_dadi_config c = *config();
    const QString before = c.Env_program_title;
    const QString title = read_program_title(c);
    if (c.Env_program_title != before)
        update_config([&](TNY_dadi_config& cur) { cur.Env_program_title = c.Env_program_title; });
    return title;
}

QString remake_pull_group_name(const TNY_dadi_config& c, const QString& path) {
    QString r;
    if (path.contains(QStringLiteral("||"))) {
        const QStringList pieces = path.split(QStringLiteral("||"));
        for (int i = 0; i + 1 < pieces.size(); ++i)
            r += get_multi_lang_name(c, pieces[i]) + QStringLiteral(" > ");
    } else if (path.contains(u'/')) {
        QStringList items = path.split(u'/');
        if (path.endsWith(u'/')) items.removeLast();
        const int n = items.size() == 1 ? 1 : items.size() - 1;
        for (int i = 0; i < n; ++i) r += get_multi_lang_name(c, items[i]) + QStringLiteral(" > ");
    }
    r = trim_text(r);
    if (r.endsWith(u'>')) r.chop(1);
    return r;
}

QString get_state_name(const TNY_dadi_config& c, int state) {
    const QString* caption = nullptr;
    switch (state) {
        case 0:
            caption = &c.Env_state_0_caption;
            break;
        case 1:
            caption = &c.Env_state_1_caption;
            break;
        case 2:
            caption = &c.Env_state_2_caption;
            break;
        case 3:
            caption = &c.Env_state_3_caption;
            break;
        case 4:
            caption = &c.Env_state_4_caption;
            break;
        case 5:
            caption = &c.Env_state_5_caption;
            break;
        case 6:
            caption = &c.Env_state_6_caption;
            break;
        case 8:
            caption = &c.Env_state_7_caption;
            break;
        case 13:
            caption = &c.Env_state_10_caption;
            break;
        case 7:
            return dictionary_text(21008);
        default:
            return QString::number(state);
    }
    if (!caption->isEmpty()) return get_multi_lang_name(c, *caption);
    switch (state) {
        case 0:
            return dictionary_text(21001);
        case 1:
            return dictionary_text(21002);
        case 2:
            return dictionary_text(21003);
        case 3:
            return dictionary_text(21004);
        case 4:
            return dictionary_text(21005);
        case 5:
            return dictionary_text(21006);
        case 6:
            return dictionary_text(21007);
        case 8:
            return dictionary_text(21009);
        default:
            return dictionary_text(700027);
    }
}

QString get_call_state_name(const QString& word) {
    const QString w = word.toLower();
    if (w == u"normal") return dictionary_text(10000165);
    if (w == u"pickup") return dictionary_text(10000166);
    if (w == u"transfer") return dictionary_text(10000167);
    if (w == u"conference") return dictionary_text(10000168);
    if (w == u"forward") return dictionary_text(10000169);
    if (w == u"transferer") return dictionary_text(10000170);
    if (w == u"pickupfrom") return dictionary_text(10000171);
    return word;
}

QString get_group_company_code(const QString& code) {
    // The group companies of the one customer that uses this; an installation without them
    // keeps the table empty, and every code then reads as "other".
    static const QStringList companies;
    const int i = companies.indexOf(code);
    return i >= 0 ? QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0')) : QStringLiteral("9999");
}

bool is_halden_bank(const TNY_dadi_config& c) {
    const QString sw = QStringLiteral("DOVUREDIDI");
    return c.Env_comp_company == sw || c.Env_comp_unique == sw;
}

// ---- tabs and menus -------------------------------------------------------------------------

void add_chat_tab_list(TNY_dadi_config& c) {
    c.FC_chat_tab_list.clear();
    add_tab(c.FC_chat_tab_list, dictionary_text(800017), {}, QStringLiteral("chat_common"));
    if (!c.Env_no_use_collab_tab)
        add_tab(c.FC_chat_tab_list, dictionary_text(800018), {}, QStringLiteral("chat_agile"));
    add_tab(c.FC_chat_tab_list, dictionary_text(800019), {}, QStringLiteral("chat_open"));
}

void add_msg_tab_list(TNY_dadi_config& c) {
    c.FC_msg_tab_list.clear();
    add_tab(c.FC_msg_tab_list, dictionary_text(8000122), {}, QStringLiteral("msg_recv"));
    add_tab(c.FC_msg_tab_list, dictionary_text(8000123), {}, QStringLiteral("msg_send"));
    add_tab(c.FC_msg_tab_list, dictionary_text(8000124), {}, QStringLiteral("msg_res"));
}

void add_org_tab_list(TNY_dadi_config& c) {
    c.FC_org_tab_list.clear();
    add_tab(c.FC_org_tab_list, dictionary_text(21202), {}, QStringLiteral("contacts"));
    add_tab(c.FC_org_tab_list, dictionary_text(90927), org_tab_name1(), QStringLiteral("org"));
}

void make_org_popup_menu(const TNY_dadi_config& c, bool full, TNY_menu_entry& menu,
                         const TNY_menu_entry::Click& click) {
    const int keep = full ? 0 : 3;
    while (menu.Count() > keep) menu.remove(menu.Items(menu.Count() - 1));
    if (full) {
        const QString name4 = org_tab_name4(), opt4 = org_tab_opt4();
        int n = 0;
        for (const TNY_dadi_string_object& item : c.FC_org_tab_list) {
            ++n;
            if (item.StringSub2 == u"search" || item.StringSub2 == u"contacts") continue;
            if (item.StringSub1 == name4 && item.StringData == opt4) continue;
            menu.add(get_multi_lang_name(c, item.StringData), item.StringSub1, click)->Tag =
                tag_value(n);
        }
    }
    const int base = full ? int(c.FC_org_tab_list.size()) + 1 : 3;
    for (int i = 0; i < c.FC_org_etc_groups.size(); ++i) {
        const QString& line = c.FC_org_etc_groups[i];
        menu.add(get_multi_lang_name(c, get_token(2, line, kCr)), get_token(1, line, kCr), click)
            ->Tag = tag_value(base + i);
    }
}

int org_menu_tag(const TNY_menu_entry* entry) {
    return entry ? int(reinterpret_cast<intptr_t>(entry->Tag)) : 0;
}

// ---- search ---------------------------------------------------------------------------------

void get_search_values(const TNY_dadi_config& c, const QString& find_text, QString& kind,
                       QString& keyword) {
    keyword = find_text;
    const QString own = own_user_id();
    switch (c.Env_search_gubun) {
        case 1:
            kind = c.Env_search_type == 1   ? QStringLiteral("ONLINE")
                   : c.Env_search_type == 2 ? QStringLiteral("OFFLINE")
                                            : QStringLiteral("ALL");
            break;
        case 2:
            kind = QStringLiteral("ID");
            break;
        case 3:
            kind = QStringLiteral("NAME");
            break;
        case 4:
            kind = QStringLiteral("ALL-GROUP");
            keyword = own + kBel + find_text + kBel + comma_text(c.Env_ps_org_groups);
            break;
        case 6:
            kind = QStringLiteral("VIEW-GROUP");
            keyword = own + kBel + find_text + kBel + comma_text(c.Env_ps_user_org_groups);
            break;
        case 7:
            kind = QStringLiteral("ALL-VIEW-GROUP");
            keyword = own + kBel + find_text + kBel + comma_text(c.Env_ps_org_groups) + u',' +
                      comma_text(c.Env_ps_user_org_groups);
            break;
        case 8:
            kind = QStringLiteral("ALL_GROUP_CODE");
            keyword = QStringLiteral("KEY=") + find_text + kCr + QStringLiteral("GROUP_CODE=") +
                      own_group_code();
            break;
        default:
            break;
    }
}

bool PL_search_check_block_words(const TNY_dadi_config& c, const QString& text) {
    if (c.Env_search_block_words.isEmpty()) return false;
    for (const QString& word : c.Env_search_block_words.split(u',')) {
        if (word.isEmpty()) return false;
        if (text.contains(word)) return true;
    }
    return false;
}

bool remove_search_block_words(const TNY_dadi_config& c, QString& text, QString& blocked) {
    if (!PL_search_check_block_words(c, text)) return false;
    QStringList words;
    for (const QString& word : c.Env_search_block_words.split(u',')) {
        if (word.isEmpty()) break;
        text.remove(word);
        words << word;
    }
    // The list with its commas taken out, kept apart so the words read as words.
    blocked = words.join(u' ');
    return true;
}

bool get_auto_remote_yes(const TNY_dadi_config& c, const QString& sender_id) {
    if (!c.Env_auto_remote_yes_of_sender || c.Env_auto_remote_user_id.isEmpty())
        return c.Env_auto_remote_yes;
    for (const QString& id : c.Env_auto_remote_user_id.split(u','))
        if (trim_text(id) == sender_id) return true;
    return false;
}

QString is_time_zone(const TNY_dadi_config& c, const QString& code) {
    for (const QString& line : c.FC_time_zones) {
        if (get_token(1, line, kCr) != code) continue;
        const QString offset = trim_text(get_token(2, line, kCr));
        const int hours = trim_text(get_token(1, offset, u':')).toInt();
        int minutes = trim_text(get_token(2, offset, u':')).toInt();
        // "-5:30" is five and a half hours behind: the minutes share the sign of the hours.
        if (offset.startsWith(u'-')) minutes = -qAbs(minutes);
        return datetime_to_stamp(true, server_utc_now() + hours / 24.0 + minutes / 1440.0);
    }
    return {};
}

// ---- alert groups ---------------------------------------------------------------------------

void setup_alert_voice(const TNY_dadi_config& c) {
    TNY_dadi_alert_list& list = dadi_alert_list();
    list.Clear();
    list.add_alert(QString::fromUtf16(kAllAlertGroupId), dictionary_text(2461), 0, {});
    QStringList lines;
    c.ReadSectionValues(QStringLiteral("alert_voice"), lines);
    const QString own = own_user_id();
    const QString sounds = get_program_dir(true) + QStringLiteral("Sound/");
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString file = eq < 0 ? QString() : line.mid(eq + 1);
        list.add_alert(hash_text(own + trim_text(name), hash_md5, true), name, 0, sounds + file);
    }
}
