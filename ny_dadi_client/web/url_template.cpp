// The link template engine: options, own and other values, the kinds, the one-pass fill of the
// placeholders and the per-field step of the query.
#include "web/url_template.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <mutex>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/token_strings.h"
#include "core/url_info.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/count_poller.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "platform/ansi_codec.h"
#include "web/rest_web_calls.h"
#include "web/url_template_kinds.h"

namespace {

// ---- login token cache

std::mutex g_token_lock;    // guards the two texts below
std::mutex g_request_lock;  // one token request at a time
QString g_band_token;
std::function<QString()> g_token_source;
QString g_skin_title_color;  // under g_token_lock too

QString cached_band_token() {
    {
        std::lock_guard lock(g_token_lock);
        if (!g_band_token.isEmpty()) return g_band_token;
    }
    std::lock_guard request(g_request_lock);
    std::function<QString()> source;
    {
        std::lock_guard lock(g_token_lock);
        if (!g_band_token.isEmpty()) return g_band_token;  // another caller fetched it meanwhile
        source = g_token_source;
    }
    const QString token = source ? source() : get_login_access_token();
    std::lock_guard lock(g_token_lock);
    if (g_band_token.isEmpty()) g_band_token = token;
    return g_band_token;
}

// ---- placeholders

struct Row {
    const char* upper;
    const char* lower;  // nullptr: the upper-case form only
    int slot;           // a TNY_link_value, or one of the special values below
};

enum Special : int {
    sp_own_id = lv_count,  // "(%USER_ID%)": read back as step 14 says
    sp_id_name,
    sp_domain,
    sp_join_url,
    sp_empty,
    sp_lang,
    sp_lang_lower,
    sp_lang_upper,
    sp_color,
    sp_id_url,
    sp_id_url_nodomain,
};

const Row kOwnRows[] = {
    {"(%USER_ID_URL_NODOMAIN%)", "(%user_id_url_nodomain%)", sp_id_url_nodomain},
    {"(%USER_ID_URL%)", "(%user_id_url%)", sp_id_url},
    {"(%QUERY_DATA%)", nullptr, lv_query},
    {"(%USER_ID%)", "(%user_id%)", sp_own_id},
    {"(%USER_PASS%)", "(%user_pass%)", lv_password},
    {"(%USER_JUMIN%)", "(%user_jumin%)", lv_jumin},
    {"(%USER_JUMIN2%)", "(%user_jumin2%)", lv_jumin2},
    {"(%USER_NAME%)", "(%user_name%)", lv_name},
    {"(%USER_ID(USER_NAME)%)", "(%user_id(user_name)%)", sp_id_name},
    {"(%USER_PAYCL_NAME%)", "(%user_paycl_name%)", lv_paycl},
    {"(%USER_PAYRA_NAME%)", "(%user_payra_name%)", lv_payra},
    {"(%USER_CLASS_NAME%)", "(%user_class_name%)", lv_class_name},
    {"(%USER_DOMAIN%)", "(%user_domain%)", sp_domain},
    {"{URL}", nullptr, sp_join_url},
    {"(%USER_ALERT_TEL%)", "(%user_alert_tel%)", lv_alert_tel},
    {"(%USER_EMAIL%)", "(%user_email%)", lv_email},
    {"(%USER_FAX%)", "(%user_fax%)", lv_fax},
    {"(%USER_TEL_MOBILE%)", "(%user_tel_mobile%)", lv_mobile},
    {"(%USER_ORG_CODE%)", "(%user_org_code%)", lv_org_code},
    {"(%USER_FIELD1%)", "(%user_field1%)", lv_field1},
    {"(%USER_FIELD2%)", "(%user_field2%)", lv_field2},
    {"(%USER_FIELD3%)", "(%user_field3%)", lv_field3},
    {"(%USER_FIELD4%)", "(%user_field4%)", lv_field4},
    {"(%USER_FIELD5%)", "(%user_field5%)", lv_field5},
    {"(%USER_CAPTION1%)", "(%user_caption1%)", lv_caption1},
    {"(%USER_CAPTION2%)", "(%user_caption2%)", lv_caption2},
    {"(%USER_CAPTION3%)", "(%user_caption3%)", lv_caption3},
    {"(%USER_CAPTION4%)", "(%user_caption4%)", lv_caption4},
    {"(%USER_CAPTION5%)", "(%user_caption5%)", lv_caption5},
    {"(%USER_EMPNO%)", "(%user_empno%)", lv_empno},
    {"(%USER_TEVRA_TOKEN%)", "(%user_tevra_token%)", lv_tevra},
    {"(%USER_IP_ADDR%)", "(%user_ip_addr%)", lv_ip_addr},
    {"(%USER_IP_MAC%)", "(%user_ip_mac%)", lv_mac},
    {"(%USER_CONNECT_IP%)", "(%user_connect_ip%)", sp_empty},
    {"(%TIME_ENC%)", "(%time_enc%)", lv_time_stamp},
    {"(%LANG%)", "(%lang%)", sp_lang},
    {"(%LANG_LOWER%)", "(%lang_lower%)", sp_lang_lower},
    {"(%LANG_UPPER%)", "(%lang_upper%)", sp_lang_upper},
    {"(%USER_TOKEN%)", "(%user_token%)", sp_empty},
    {"(%USER_QUVA_TOKEN%)", "(%user_quva_token%)", sp_empty},
    {"(%ENC_USER_QUVA_TOKEN%)", "(%enc_user_quva_token%)", lv_quva},
    {"(%ROOM_KEY%)", "(%room_key%)", lv_poll_key},
    {"(%POLL%)", "(%poll%)", lv_poll_ids},
    {"(%USER_BAND_TOKEN%)", "(%user_band_token%)", lv_band_token},
    {"(%HEX_COLOR_CODE%)", "(%hex_color_code%)", sp_color},
    {"(%VOSKAR_ID%)", "(%voskar_id%)", lv_voskar},
    {"(%VOSKAR_ID_DATE%)", "(%voskar_id_date%)", lv_voskar_date},
    {"(%PIRTEL_ENC%)", "(%pirtel_enc%)", lv_composite1},
    {"(%PIRTEL_ENC_URL%)", "(%pirtel_enc_url%)", lv_composite2},
    {"(%DEST_USER_ID%)", nullptr, lv_dest_id},
    {"(%DEST_USER_NAME%)", nullptr, lv_dest_name},
    {"(%DEST_USER_EMPNO%)", nullptr, lv_dest_empno},
    {"(%DEST_USER_TEL_MOBILE%)", nullptr, lv_dest_mobile},
    {"(%DEST_USER_TEL_HOME%)", nullptr, lv_dest_home},
    {"(%DEST_USER_TEL_OFFICE%)", nullptr, lv_dest_office},
    {"(%DEST_USER_TEL_COMPANY%)", nullptr, lv_dest_company},
    {"(%DEST_USER_TEL_FAX%)", nullptr, lv_dest_fax},
    {"(%DEST_USER_TEL_IPPHONE%)", nullptr, lv_dest_ipphone},
    {"(%DEST_USER_EMAIL%)", nullptr, lv_dest_email},
};

// The joined placeholders all take the multi data.
const char* const kJoinedRows[] = {
    "(%DEST_USER_NAME<DEST_USER_ID>%)",
    "(%DEST_USER_NAME<DEST_USER_EMPNO>%)",
    "(%DEST_USER_NAME<DEST_USER_EMAIL>%)",
    "(%DEST_USER_ID(DEST_USER_NAME)%)",
    "(%DEST_USER_ID|DEST_USER_TEL_MOBILE%)",
    "(%DEST_USER_ID|DEST_USER_TEL_HOME%)",
    "(%DEST_USER_ID|DEST_USER_TEL_OFFICE%)",
    "(%DEST_USER_ID|DEST_USER_TEL_COMPANY%)",
    "(%DEST_USER_ID|DEST_USER_TEL_FAX%)",
    "(%DEST_USER_ID|DEST_USER_EMAIL%)",
    "(%DEST_USER_ID|DEST_USER_NAME%)",
    "(%DEST_USER_EMPNO|DEST_USER_NAME%)",
    "(%DEST_USER_NAME|DEST_USER_TEL_MOBILE%)",
    "(%DEST_USER_NAME|DEST_USER_TEL_HOME%)",
    "(%DEST_USER_NAME|DEST_USER_TEL_OFFICE%)",
    "(%DEST_USER_NAME|DEST_USER_TEL_COMPANY%)",
    "(%DEST_USER_NAME|DEST_USER_TEL_FAX%)",
    "(%DEST_USER_NAME|DEST_USER_EMAIL%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_TEL_MOBILE%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_TEL_HOME%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_TEL_OFFICE%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_TEL_COMPANY%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_TEL_FAX%)",
    "(%DEST_USER_ID|DEST_USER_NAME|DEST_USER_EMAIL%)",
};

// The slots whose values are secrets: the password, the resident numbers, the tokens and the
// enciphered sign-on codes.
bool is_secret_slot(int slot) {
    switch (slot) {
        case lv_password:
        case lv_jumin:
        case lv_jumin2:
        case lv_tevra:
        case lv_band_token:
        case lv_quva:
        case lv_voskar:
        case lv_voskar_date:
            return true;
        default:
            return false;
    }
}

// Replaces every known placeholder of text in one scan; values are never scanned again, and
// an unknown "(%...%)" stays as written. A placeholder of secrets that is filled sets
// *filled_secret.
QString fill_placeholders(const QString& text, const QHash<QString, QString>& values,
                          const QSet<QString>& secrets, bool* filled_secret) {
    QString out;
    out.reserve(text.size() + 64);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'(' && i + 1 < n && text[i + 1] == u'%') {
            const qsizetype close = text.indexOf(QLatin1String("%)"), i + 2);
            if (close >= 0) {
                const QString key = text.mid(i, close + 2 - i);
                const auto hit = values.constFind(key);
                if (hit != values.constEnd()) {
                    if (filled_secret && secrets.contains(key)) *filled_secret = true;
                    out += *hit;
                    i = close + 2;
                    continue;
                }
            }
        } else if (c == u'{' && QStringView(text).mid(i).startsWith(u"{URL}")) {
            const auto hit = values.constFind(QStringLiteral("{URL}"));
            if (hit != values.constEnd()) {
                out += *hit;
                i += 5;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Replaces every occurrence of a field's current value (a query field after the first) by its
// encoded form.
void encode_field_values(QString& result, const QStringList& fields,
                         QString (*encoder)(const QString&)) {
    for (const QString& field : fields) {
        const QString value = link_option_value(result, field, QLatin1Char('&'));
        if (!value.isEmpty()) result.replace(value, encoder(value));
    }
}

void per_field_step(QString& result, const QString& fields_text, const QString& first,
                    const QString& second, const TNY_link_values& values) {
    const QStringList fields = fields_text.split(QLatin1Char('|'));
    const QString first_upper = first.toUpper();
    const QString second_upper = second.toUpper();
    const bool component_field =
        first_upper.startsWith(QLatin1String("ENCODE_URI_COMPONENT_FIELD"));
    const bool uri_field = first_upper.startsWith(QLatin1String("ENCODE_URI_FIELD"));
    if (component_field || uri_field) {
        static const QHash<QString, int> named = {
            {QStringLiteral("USER_EMAIL"), lv_email},
            {QStringLiteral("USER_FIELD1"), lv_field1},
            {QStringLiteral("USER_FIELD2"), lv_field2},
            {QStringLiteral("USER_FIELD3"), lv_field3},
            {QStringLiteral("USER_FIELD4"), lv_field4},
            {QStringLiteral("USER_FIELD5"), lv_field5},
            {QStringLiteral("USER_CAPTION1"), lv_caption1},
            {QStringLiteral("USER_CAPTION2"), lv_caption2},
            {QStringLiteral("USER_CAPTION3"), lv_caption3},
            {QStringLiteral("USER_CAPTION4"), lv_caption4},
            {QStringLiteral("USER_CAPTION5"), lv_caption5},
            {QStringLiteral("USER_IP_ADDR"), lv_ip_addr},
            {QStringLiteral("USER_IP_MAC"), lv_mac},
        };
        const auto encoder = component_field ? uri_component_encode : uri_encode;
        const QLatin1String prefix(component_field
                                       ? "[DEBUG] ENCODE_URI_COMPONENT_FIELD => field : "
                                       : "[DEBUG] ENCODE_URI_FIELD => field : ");
        for (const QString& field : fields) {
            const QString value = link_option_value(result, field, QLatin1Char('&'));
            const auto slot = named.constFind(value.toUpper());
            if (value.isEmpty() || slot == named.constEnd()) continue;
            const QString encoded = encoder(values.v[*slot]);
            result.replace(value, encoded);
            add_log(prefix + value + QLatin1String(" value : ") + encoded, 0);
        }
    }
    const auto starts = [&](const char* name) {
        return first_upper.startsWith(QLatin1String(name)) ||
               second_upper.startsWith(QLatin1String(name));
    };
    if (starts("ENCODE_URI_COMPONENT"))
        encode_field_values(result, fields, uri_component_encode);
    else if (starts("ENCODE_URI"))
        encode_field_values(result, fields, uri_encode);
}

QString quva_token(const QString& client_id, const QString& link_key) {
    nlohmann::ordered_json json;
    json["client_id"] = client_id.toStdString();
    json["access_token"] = "";
    const QString text = QString::fromStdString(json.dump());
    return aes_cbc_encrypt_text(to_ansi(link_key), text, true, true).toLower();
}

}  // namespace

QString link_option_value(const QString& text, const QString& key, QChar item_sep, QChar key_sep) {
    for (const QString& raw : text.split(item_sep)) {
        const QString item = trim_text(raw);
        const qsizetype at = item.indexOf(key_sep);
        if (at < 0 || item.left(at) != key) continue;
        QString value = trim_text(item.mid(at + 1));
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

void set_band_token_source(std::function<QString()> source) {
    std::lock_guard lock(g_token_lock);
    g_token_source = std::move(source);
}

void clear_band_token_cache() {
    std::lock_guard lock(g_token_lock);
    g_band_token.clear();
}

void set_skin_title_color(const QString& hex_color) {
    std::lock_guard lock(g_token_lock);
    g_skin_title_color = hex_color;
}

QString skin_title_color() {
    std::lock_guard lock(g_token_lock);
    return g_skin_title_color;
}

void install_count_url_hook(TNY_http_action_thread& poller) {
    poller.MakeUrl = [](const QString& url_template, const QString& option_text) {
        return make_link_url(url_template, option_text);
    };
}

TNY_link_own_values current_link_own_values() {
    TNY_link_own_values own;
    const auto settings = config();
    own.user_id = own_user_id();
    own.user_id_nodomain = own_bare_user_id();
    own.domain = get_user_domain(*settings, own.user_id);
    const QString server_password = Self_user_pass_encrypt();
    own.password = server_password.isEmpty() ? own_user_pass() : server_password;
    {
        TNY_registry_lock lock;
        const TNY_contacts_item& self = self_contacts_item();
        own.name = self.user_name;
        own.paycl_name = self.user_paycl_name;
        own.payra_name = self.user_payra_name;
        own.class_name = self.user_class_name;
        own.mobile = self.user_tel_mobile;
        own.email = self.user_email;
        own.fax = self.user_tel_fax;
        own.org_code = self.user_org_code;
        const QString* fields[] = {&self.user_field1, &self.user_field2, &self.user_field3,
                                   &self.user_field4, &self.user_field5};
        const QString* captions[] = {&self.user_caption1, &self.user_caption2, &self.user_caption3,
                                     &self.user_caption4, &self.user_caption5};
        for (int k = 0; k < 5; ++k) {
            own.field[k] = *fields[k];
            own.caption[k] = *captions[k];
        }
        own.empno = self.user_empno;
        own.jumin = self.user_jumin;
    }
    own.jumin2 = own.jumin.mid(6, 7);
    own.tevra_token = Self_user_tevra_token();
    own.skin_title_color = skin_title_color();
    own.local_ips = get_local_ip(true);
    if (own.local_ips.isEmpty()) own.local_ips = QStringLiteral("127.0.0.1");
    // The address found at start-up; looked up afresh only when there was none.
    own.mac = local_mac();
    if (own.mac.isEmpty()) own.mac = get_mac_address(get_local_ip(false));
    return own;
}

QString make_link_url(const QString& url_template, const QString& options,
                      TNY_url_params_item other, const QString& alert_phone, bool* holds_secret) {
    return make_link_url(url_template, options, std::move(other), alert_phone,
                         current_link_own_values(), holds_secret);
}

QString make_link_url(const QString& url_template, const QString& options,
                      TNY_url_params_item other, const QString& alert_phone,
                      const TNY_link_own_values& own, bool* holds_secret) {
    if (holds_secret) *holds_secret = false;
    const auto settings = config();
    const TNY_dadi_config& c = *settings;
    const auto opt = [&](const char* key) {
        return link_option_value(options, QLatin1String(key));
    };

    add_log(QStringLiteral("[DEBUG] url : ") + url_template, 0);
    QString result = url_template;

    // The template URL-encoded first.
    if (opt("CALL_URL_ENCODE").toUpper() == QLatin1String("TRUE")) {
        const TWeb_URL_info info(QString(), result, true);
        result = url_encode_uri(info.HostName + info.Path + info.Document) + QLatin1Char('?') +
                 url_encode_params(info.Params);
    }

    // Options; "RETURN_URL" comes from the template's part after "@", which stays in the URL.
    const QString menu_id = opt("MENU_ID");
    const QString return_url =
        link_option_value(get_token(2, result, QLatin1Char('@')), QStringLiteral("RETURN_URL"));
    const QString ue = opt("UE");
    TNY_link_kind_keys keys;
    const qsizetype bar = ue.indexOf(QLatin1Char('|'));
    keys.first = bar < 0 ? ue : ue.left(bar);
    keys.second = bar < 0 ? QString() : ue.mid(bar + 1);
    const bool domain_sep = opt("DOMAIN_SEP").toUpper() == QLatin1String("TRUE");
    const QString fields_text = opt("ENCRYPT_FIELDS");
    keys.fields_named = count_tokens(fields_text, QLatin1Char('|')) > 0;
    keys.lower_hex = opt("LOWER") == QLatin1String("TRUE");
    const bool random = opt("RANDOM") == QLatin1String("TRUE");
    const int random_length = opt("RANDOM_LENGTH").toInt();
    keys.link_key = c.Env_link_encrypt_key;
    keys.link_iv = c.Env_link_encrypt_iv;
    keys.login_key = c.Env_login_encrypt_key;
    keys.template_key = opt("ENCRYPT_KEY");
    if (is_blank(keys.template_key)) keys.template_key = keys.link_key;

    TNY_link_values values;
    auto& v = values.v;
    v[lv_quva] = quva_token(opt("QUVA_CLIENT_ID"), keys.link_key);
    if (keys.link_key.size() == 16) {
        const QString user_code = QLatin1String("userCode=") + own.user_id;
        const QString date =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        v[lv_voskar] = aes128_cbc_encrypt_text(keys.link_key, user_code);
        v[lv_voskar_date] =
            aes128_cbc_encrypt_text(keys.link_key, user_code + QLatin1String("&date=") + date);
    }

    // The login token, asked for once per login.
    if (result.toUpper().contains(QLatin1String("(%USER_BAND_TOKEN%)")))
        other.user_band_token = cached_band_token();
    else
        other.user_band_token = [] {
            std::lock_guard lock(g_token_lock);
            return g_band_token;
        }();

    // Working values.
    QString own_id = domain_sep ? own.user_id_nodomain : own.user_id;
    if (random && random_length >= 1)
        own_id = QString::fromLatin1(random_letters(random_length)) + own_id;
    v[lv_own_id] = own_id;
    v[lv_password] = own.password;
    v[lv_jumin] = own.jumin;
    v[lv_jumin2] = own.jumin2;
    v[lv_name] = own.name;
    v[lv_paycl] = own.paycl_name;
    v[lv_payra] = own.payra_name;
    v[lv_class_name] = own.class_name;
    v[lv_mobile] = own.mobile;
    v[lv_email] = own.email;
    v[lv_fax] = own.fax;
    v[lv_org_code] = own.org_code;
    for (int k = 0; k < 5; ++k) {
        v[lv_field1 + k] = own.field[k];
        v[lv_caption1 + k] = own.caption[k];
    }
    v[lv_empno] = own.empno;
    v[lv_tevra] = own.tevra_token;
    v[lv_alert_tel] = alert_phone;
    v[lv_ip_addr] = own.local_ips;
    v[lv_mac] = own.mac;
    v[lv_multi] = other.user_multi_data;
    v[lv_query] = other.user_query_data;
    v[lv_dest_id] = other.user_id;
    v[lv_dest_name] = other.user_name;
    v[lv_dest_empno] = other.user_empno;
    v[lv_dest_mobile] = other.user_tel_mobile;
    v[lv_dest_home] = other.user_tel_home;
    v[lv_dest_office] = other.user_tel_office;
    v[lv_dest_company] = other.user_tel_company;
    v[lv_dest_fax] = other.user_tel_fax;
    v[lv_dest_ipphone] = other.user_tel_ipphone;
    v[lv_dest_email] = other.user_email;
    v[lv_poll_ids] = other.user_poll_ids;
    v[lv_poll_key] = other.user_poll_key;
    v[lv_band_token] = other.user_band_token;
    v[lv_time_stamp] = datetime_to_stamp(false, server_now()) + QLatin1String("00");
    v[lv_composite1] = menu_id + QLatin1Char('|') + own_id + QLatin1Char('|') + own.field[3] +
                       QLatin1String("||") + language_code(c.Env_language_name);
    v[lv_composite2] = v[lv_composite1] + QLatin1Char('|') + return_url;

    add_log(QStringLiteral("[DEBUG] FL_rep_fields(%1 : %2)")
                .arg(count_tokens(fields_text, QLatin1Char('|')))
                .arg(fields_text),
            0);
    add_log(QStringLiteral("[DEBUG] multi_data(") + other.user_multi_data + QLatin1Char(')'), 0);

    apply_link_kinds(values, keys);

    const QString query = url_encode_path(v[lv_query]);
    add_log(QStringLiteral("[DEBUG] query_data : [") + query + QLatin1Char(']'), 0);

    // The values by placeholder, then one scan of the URL.
    const QByteArray own_bytes = values.bytes(lv_own_id);
    const QString own_text =
        keys.first.isEmpty() ? ansi_or_utf8_to_text(own_bytes) : from_ansi(own_bytes);
    const auto special = [&](int slot) -> QString {
        switch (slot) {
            case sp_own_id:
                return own_text;
            case sp_id_name:
                return own_text + QLatin1Char('(') + v[lv_name] + QLatin1Char(')');
            case sp_domain:
                return own.domain;
            case sp_join_url:
                return c.Env_tandrel_con_join_url;
            case sp_lang:
                return c.Env_language_name;
            case sp_lang_lower:
                return c.Env_language_name.toLower();
            case sp_lang_upper:
                return c.Env_language_name.toUpper();
            case sp_color:
                return own.skin_title_color;
            case sp_id_url:
                return own_id;
            case sp_id_url_nodomain:
                return own.user_id_nodomain;
            case lv_query:
                return query;
            case sp_empty:
                return {};
            default:
                return v[slot];
        }
    };
    QHash<QString, QString> map;
    QSet<QString> secrets;
    for (const Row& row : kOwnRows) {
        // Without a domain the domain placeholders stay as written.
        if (row.slot == sp_domain && own.domain.isEmpty()) continue;
        const QString value = special(row.slot);
        map.insert(QLatin1String(row.upper), value);
        if (row.lower) map.insert(QLatin1String(row.lower), value);
        if (is_secret_slot(row.slot)) {
            secrets.insert(QLatin1String(row.upper));
            if (row.lower) secrets.insert(QLatin1String(row.lower));
        }
    }
    for (const char* joined : kJoinedRows) map.insert(QLatin1String(joined), v[lv_multi]);
    result = fill_placeholders(result, map, secrets, holds_secret);

    if (keys.fields_named) per_field_step(result, fields_text, keys.first, keys.second, values);
    return result;
}
