// The XML server list of the dispatch server: which elements a request kind reads, how an
// address is picked from a "/"-list of addresses, and the settings and process-wide values the
// list fills. The settings change on one copy published at the end; the keys that must survive
// a restart are written to the settings file as they are read.
#include <mutex>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "net/ds_client.h"
#include "net/xml_reader.h"
#include "platform/ansi_codec.h"

std::atomic<int> fs_upgrade_count{0};
std::atomic<bool> send_msg_org_enabled{true};
std::atomic<bool> user_id_ime_alpha{false};

namespace {

std::mutex g_values_lock;
QString g_server_messenger_version;
QString g_server_upgrade_hash;
QString g_server_contact_hash;

QString locked_get(const QString& value) {
    std::lock_guard g(g_values_lock);
    return value;
}

void locked_set(QString& slot, const QString& value) {
    std::lock_guard g(g_values_lock);
    slot = value;
}

const QString kPcOnlyLogin = QStringLiteral("@PC_ONLY_LOGIN@");

int number_or(const QString& text, int fallback) {
    bool ok = false;
    const int v = trim_text(text).toInt(&ok);
    return ok ? v : fallback;
}

bool is_true_text(const QString& text) {
    return ascii_upper(trim_text(text)) == QLatin1String("TRUE");
}

// The entities a server puts into URL and option texts.
QString html_entity_decode(QString text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"},  {"&#40;", "("}, {"&#41;", ")"},
        {"&lt;", "<"},    {"&gt;", ">"},   {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        text.replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
    return text;
}

// Rule A: field server_ip_index of a "/"-list, or the list as it stands (index below 1, or a
// blank field).
QString pick_by_index(const QString& list) {
    const int index = server_ip_index.load();
    if (index < 1) return list;
    const QString field = get_token(index, list, QLatin1Char('/'));
    return is_blank(field) ? list : field;
}

// Rule B: the "IP" item of "IP=..,.." text, else the text; then rule A.
QString pick_keyed(const QString& pubip) {
    const QString ip =
        find_key_value(pubip, QStringLiteral("IP"), QStringLiteral(","), QStringLiteral("="));
    return pick_by_index(is_blank(ip) ? pubip : ip);
}

}  // namespace

QString server_messenger_version() {
    return locked_get(g_server_messenger_version);
}
void set_server_messenger_version(const QString& value) {
    locked_set(g_server_messenger_version, value);
}
QString server_upgrade_hash() {
    return locked_get(g_server_upgrade_hash);
}
void set_server_upgrade_hash(const QString& value) {
    locked_set(g_server_upgrade_hash, value);
}
QString server_contact_hash() {
    return locked_get(g_server_contact_hash);
}
void set_server_contact_hash(const QString& value) {
    locked_set(g_server_contact_hash, value);
}

bool is_all_kind(const QString& gubun, bool with_upgrade) {
    return gubun == QLatin1String("ALL") || gubun == QLatin1String("ALL-FIRST") ||
           (with_upgrade && gubun == QLatin1String("UPGRADE"));
}

QString pick_inside_outside_part(const QString& text, bool outside_user) {
    if (!text.contains(QLatin1Char('/'))) return text;
    return get_token(outside_user ? 2 : 1, text, QLatin1Char('/'));
}

int find_ds_ip_index(const QString& list, const QString& ds_ip) {
    const QStringList entries = list.split(QLatin1Char('/'));
    if (entries.size() < 2) return 0;
    for (int i = 0; i < entries.size(); ++i)
        if (trim_text(entries[i]) == trim_text(ds_ip)) return i + 1;
    return 0;
}

void TNY_ds_packet_object::splite_servers() {
    const QString kind = gubun;
    const bool retry = kind == QLatin1String("PS-RETRY") || kind == QLatin1String("FETCH-RETRY");
    const QString text = return_string();
    QString pc_only_auth_kind;
    bool pc_only_met = false;

    update_config([&](TNY_dadi_config& c) {
        if (kind == QLatin1String("UPGRADE")) {
            c.Env_domain_option = false;
            c.Env_use_username = false;
        }
        if (!retry) {
            if (!is_all_kind(kind)) c.Env_save_file_day = 30;
            use_server_ip_index = false;
            fs_upgrade_count = 0;
            server_ip_index = 0;
            c.Env_upgrade_option = 0;
        }
        add_log(QStringLiteral("[TRACE] splite_servers - gubun=%1=>%2").arg(kind, text), 3);
        TNY_xml_parser parser;
        parser.scan_xml_data(text);
        add_log(QStringLiteral("[TRACE-START] splite_servers - gubun=") + kind, 3);
        const TNY_xml_node& items = parser.XmlNode();
        for (int i = 0; i < items.Count(); ++i)
            apply_server_element(c, *items.Items(i), pc_only_auth_kind, pc_only_met);
        add_log(QStringLiteral("[TRACE-END] splite_servers - gubun=") + kind, 3);

        const QString system = QStringLiteral("system");
        c.UpdateString(system, QStringLiteral("ps_ip"), c.Env_ps_ip);
        c.UpdateString(system, QStringLiteral("ps_port"), QString::number(c.Env_ps_port));
        if (retry) {
            add_log(QStringLiteral("[TRACE-RETRY] splite_servers - gubun=") + kind, 3);
            return;
        }
        if (pc_only_met) c.Env_cert_user_method = pc_only_auth_kind;
        c.UpdateBool(system, QStringLiteral("domain_use"), !c.FC_domain_items.isEmpty());
        if (!is_blank(c.Env_domain_sep)) {
            c.UpdateString(system, QStringLiteral("domain_sep"), c.Env_domain_sep);
            c.UpdateString(system, QStringLiteral("domain_position"),
                           QString::number(c.Env_domain_position));
        }
        c.UpdateString(system, QStringLiteral("fbox_ip"), c.Env_fbox_ip);
        c.UpdateString(system, QStringLiteral("fbox_port"), QString::number(c.Env_fbox_port));
        c.UpdateString(system, QStringLiteral("fbox_name"), c.Env_fbox_name);
        if (is_blank(c.Env_svr_box_info))
            c.Env_svr_box_info = c.Env_fs_ip + QLatin1Char('|') + QString::number(c.Env_fs_port);
    });
    if (!retry && AfterSeverInfoEvent) AfterSeverInfoEvent(this);
}

void TNY_ds_packet_object::apply_server_element(TNY_dadi_config& c, const TNY_xml_node_item& item,
                                                QString& pc_only_auth_kind, bool& pc_only_met) {
    const QString kind = gubun;
    const QString tag = ascii_lower(item.NameTag());
    const auto attr = [&item](const char* name) {
        return TNY_xml_node::get_attr_content(&item, QLatin1String(name));
    };
    // Values this reader decodes itself.
    const auto raw_attr = [&item](const char* name) {
        return TNY_xml_node::get_attr_raw(&item, QLatin1String(name));
    };
    const auto is = [&kind](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k)) return true;
        return false;
    };
    const bool all = is_all_kind(kind);
    const bool outside = prog_opt().opt_is_out_user;
    const QString system = QStringLiteral("system");
    const auto write_port = [&c](const QString& section, const char* key, int port) {
        c.UpdateString(section, QLatin1String(key), QString::number(port));
    };

    if (tag == QLatin1String("contact_hash")) {
        set_server_contact_hash(attr("value"));
    } else if (tag == QLatin1String("upgrade_option")) {
        c.Env_upgrade_option = number_or(attr("value"), 2);
    } else if (tag == QLatin1String("upgrade_count")) {
        c.Env_same_upgrade_count = number_or(attr("value"), 0);
    } else if (tag == QLatin1String("current")) {
        if (kind != QLatin1String("UPGRADE")) {
            set_server_messenger_version(attr("ver"));
            set_server_upgrade_hash(attr("hash"));
        }
        if (c.Env_upgrade_old_ver) set_server_messenger_version(attr("ver"));
    } else if (tag == QLatin1String("ds")) {
        server_ip_index = find_ds_ip_index(attr("pubip"), c.Env_ds_ip);
        if (server_ip_index > 1) use_server_ip_index = true;
    } else if (tag == QLatin1String("cs")) {
        if (!all && !is({"CS"})) return;
        c.Env_cs_ip = pick_keyed(attr("pubip"));
        c.Env_cs_port = number_or(attr("port"), 12551);
    } else if (tag == QLatin1String("filebox")) {
        if (!all && !is({"FILEBOX"})) return;
        c.Env_filebox_ip = pick_keyed(attr("pubip"));
        c.Env_filebox_port = number_or(attr("port"), 12551);
    } else if (tag == QLatin1String("ns")) {
        if (!is({"ALL", "ALL-FIRST", "NS"})) return;
        c.Env_ns_ip = pick_by_index(attr("pubip"));
        c.Env_ns_port = number_or(attr("port"), 12571);
        c.Env_ns_timeout = number_or(attr("timeout"), 60);
        c.Env_ns_stat_btn = is_true_text(attr("stat_log"));
    } else if (tag == QLatin1String("ps")) {
        if (!all && !is({"PS", "PS-RETRY"})) return;
        c.Env_ps_ip = pick_by_index(attr("pubip"));
        c.Env_ps_port = number_or(pick_inside_outside_part(attr("port"), outside), 12573);
        c.UpdateString(system, QStringLiteral("ps_ip"), c.Env_ps_ip);
        write_port(system, "ps_port", c.Env_ps_port);
    } else if (tag == QLatin1String("fetch")) {
        if (!all && !is({"FETCH", "FETCH-RETRY"})) return;
        c.Env_fetch_ip = pick_by_index(attr("pubip"));
        c.Env_fetch_port = number_or(attr("port"), 12581);
    } else if (tag == QLatin1String("fs")) {
        if (!all && !is({"FS"})) return;
        c.Env_fs_ip = pick_inside_outside_part(attr("pubip"), outside);
        c.Env_fs_port = number_or(pick_inside_outside_part(attr("port"), outside), 12541);
        c.UpdateString(system, QStringLiteral("fs_ip"), c.Env_fs_ip);
        write_port(system, "fs_port", c.Env_fs_port);
        fs_upgrade_count = number_or(attr("count"), 0);
        if (server_ip_index < 1) {
            server_ip_index = find_ds_ip_index(c.Env_fs_ip, c.Env_ds_ip);
            if (server_ip_index > 1) use_server_ip_index = true;
        }
    } else if (tag == QLatin1String("fbox")) {
        if (!all && !is({"FBOX"})) return;
        c.Env_fbox_ip = pick_by_index(attr("pubip"));
        c.Env_fbox_port = number_or(attr("port"), 13001);
    } else if (tag == QLatin1String("http")) {
        if (!all && !is({"HTTP"})) return;
        c.Env_http_ip = pick_by_index(attr("pubip"));
        c.Env_http_port = number_or(pick_inside_outside_part(attr("port"), outside), 18080);
        c.UpdateString(QStringLiteral("user_rule"), QStringLiteral("http_ip"), c.Env_http_ip);
        write_port(QStringLiteral("user_rule"), "http_port", c.Env_http_port);
    } else if (tag == QLatin1String("rcc")) {
        if (!all && !is({"RCC"})) return;
        c.Env_rcc_ip = pick_by_index(attr("pubip"));
        c.Env_rcc_port = number_or(attr("port"), 12561);
        c.UpdateString(system, QStringLiteral("rcc_ip"), c.Env_rcc_ip);
        write_port(system, "rcc_port", c.Env_rcc_port);
    } else if (tag == QLatin1String("utile")) {
        if (!all && !is({"UTILE"})) return;
        c.Env_utile_ip = pick_by_index(attr("pubip"));
        c.Env_utile_port = number_or(attr("port"), 12561);
        c.UpdateString(system, QStringLiteral("utile_ip"), c.Env_utile_ip);
        write_port(system, "utile_port", c.Env_utile_port);
    } else if (tag == QLatin1String("vs")) {
        if (!all && !is({"VS"})) return;
        c.Env_vs_ip = pick_by_index(attr("pubip"));
        c.Env_vs_port = number_or(attr("port"), 12900);
        if (c.Env_vs_ip.isEmpty()) c.Env_send_video_yes = false;
    } else if (tag == QLatin1String("rs")) {
        if (!all && !is({"RS"})) return;
        c.Env_rs_src_ip = attr("pubip");
        c.Env_rs_ip = pick_by_index(c.Env_rs_src_ip);
        c.Env_rs_port = number_or(attr("port"), 12902);
        if (c.Env_rs_ip.isEmpty()) c.Env_send_remote_yes = false;
    } else if (tag == QLatin1String("sms")) {
        if (!all && !is({"SMS"})) return;
        c.Env_etc_ip = pick_by_index(attr("pubip"));
        c.Env_etc_port = number_or(attr("port"), 12910);
    } else if (!all) {
        // The rest of the list is read only by the kinds that fetch the whole list.
        return;
    }

    if (tag == QLatin1String("svr_box")) {
        c.Env_svr_box_info = attr("box_info");
    } else if (tag == QLatin1String("userauth")) {
        if (!is({"ALL", "UPGRADE"})) return;
        c.Env_cert_user_method = attr("method");
        if (c.Env_cert_user_method == QLatin1String("URL(CLIENT)")) {
            c.Env_cert_URL_URL = html_entity_decode(raw_attr("URL_URL"));
            c.Env_cert_URL_option = attr("URL_option");
        } else if (c.Env_cert_user_method == QLatin1String("LOCAL_ETC")) {
            c.Env_etc_1 = html_entity_decode(raw_attr("ETC_1"));
            c.Env_etc_2 = html_entity_decode(raw_attr("ETC_2"));
        }
    } else if (tag == QLatin1String("send_msg_org")) {
        send_msg_org_enabled = is_true_text(attr("use"));
    } else if (tag == QLatin1String("save_file")) {
        c.Env_save_file_day = number_or(attr("day"), 30);
    } else if (tag == QLatin1String("cert_use_username")) {
        c.Env_use_username = ascii_equal_ci(trim_text(attr("value")), QStringLiteral("TRUE"));
        if (c.Env_use_username &&
            ascii_equal_ci(QString::fromLatin1(ansi_code_page()), QStringLiteral("CP949")))
            user_id_ime_alpha = true;
    } else if (tag == QLatin1String("file_box_name")) {
        c.Env_fbox_name = attr("value");
    } else if (tag == QLatin1String("ns_timeout")) {
        c.Env_ns_timeout = number_or(attr("value"), 60);
    } else if (tag == QLatin1String("domain_setup")) {
        c.Env_domain_option = is_true_text(attr("value"));
        c.Env_domain_sep = attr("domain_sep");
        c.Env_domain_position = number_or(attr("domain_position"), 0);
    } else if (tag == QLatin1String("domain")) {
        const bool read = kind == QLatin1String("UPGRADE") ||
                          (kind == QLatin1String("ALL-FIRST") && c.FC_domain_auth_kind.isEmpty());
        if (!read) return;
        const auto clear_lists = [&c] {
            c.FC_domain_items.clear();
            c.FC_domain_key_items.clear();
            c.FC_domain_auth_kind.clear();
        };
        clear_lists();
        for (const QString& entry : attr("value").split(QChar(7))) {
            const QString name = trim_text(get_token(1, entry, QLatin1Char('|')));
            const QString key = trim_text(get_token(2, entry, QLatin1Char('|')));
            const QString auth = trim_text(get_token(3, entry, QLatin1Char('|')));
            if (!is_blank(name)) {
                c.FC_domain_items << name;
                c.FC_domain_key_items << key;
                c.FC_domain_auth_kind << auth;
            }
            if (key == kPcOnlyLogin) {
                pc_only_auth_kind = auth;
                pc_only_met = true;
                clear_lists();
                break;
            }
        }
    } else if (tag == QLatin1String("etc_option")) {
        c.Env_server_opt_1 = attr("etc_opt1");
        c.Env_server_opt_2 = attr("etc_opt2");
    } else if (tag == QLatin1String("block_word")) {
        c.Env_memeber_block_word = attr("value");
    } else if (tag == QLatin1String("member")) {
        c.Env_member_chg_pass = false;
        c.Env_member_enroll = false;
        c.Env_member_chg = false;
        c.Env_memeber_input_user = false;
        c.Env_pass_length = 0;
        c.Env_pass_change_day = 0;
        c.Env_pass_wrong_count = 0;
        c.Env_memeber_src_url = attr("url");
        c.Env_memeber_url_opt = attr("opt");
        const auto key = [](const QString& text, const char* name) {
            return find_key_value(text, QLatin1String(name), QStringLiteral(","),
                                  QStringLiteral("="));
        };
        // The switches sit in the source URL text; only CONFIRM_PASSWORD in the option text.
        const auto src_true = [&](const char* name) {
            return is_true_text(key(c.Env_memeber_src_url, name));
        };
        const QString url = key(c.Env_memeber_src_url, "URL");
        if (!is_blank(url)) c.Env_memeber_url = url;
        if (!c.Env_memeber_src_url.isEmpty()) {
            if (src_true("CHANGE_PASSWORD")) {
                c.Env_memeber_pass_url = c.Env_memeber_url;
                c.Env_memeber_pass_url_opt = c.Env_memeber_url_opt;
                if (!is_blank(url)) c.Env_memeber_chg_kind = QStringLiteral("URL_PASS");
                c.Env_member_chg_pass = true;
            }
            const QString saml = key(c.Env_memeber_src_url, "SAML_URL");
            if (!saml.isEmpty()) c.Env_saml_url = saml;
            if (src_true("DLL") && src_true("ENROLL")) c.Env_member_enroll = true;
            if (src_true("DLL") && src_true("CHANGE")) {
                if (!is_blank(url)) c.Env_memeber_chg_kind = QStringLiteral("URL_ALL");
                c.Env_member_chg = true;
            }
            c.Env_memeber_confirm_pass =
                is_true_text(key(c.Env_memeber_url_opt, "CONFIRM_PASSWORD"));
            c.Env_memeber_input_user = src_true("USER_CERTIFY");
        }
    } else if (tag == QLatin1String("wrong_password_lock")) {
        c.Env_cs_pass_lock = is_true_text(attr("value"));
        c.Env_cs_pass_wcnt = number_or(attr("wrong_cnt"), 0);
        c.Env_cs_pass_usec = number_or(attr("unlock_sec"), 0);
    }
}
