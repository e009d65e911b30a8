// The DS requests beside the server list: the rule list (3094/3095) read into the rule set,
// the upgrade check (3091), the password change (3400), the token, enciphered user id, user
// text and highlight keyword requests (3420, 3424, 3432, 3430, 3431), and the buddy data and
// field texts (3020/3603, 3022, 4030, 4052). Each is one arm of Execute on the open connection;
// the fixed records are zero-filled, their text fields NUL-ended and cut at a character
// boundary so that the server never receives a broken UTF-8 sequence.
#include <QSet>
#include <mutex>

#include "config/dadi_config.h"
#include "config/dadi_rules.h"
#include "config/small_lists.h"
#include "core/builtin_keys.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "net/command_codes.h"
#include "net/ds_client.h"
#include "net/json_document.h"
#include "net/net_packet.h"
#include "net/xml_reader.h"
#include "platform/event_wait.h"

namespace {

constexpr int kRuleRecordSize = 220;
constexpr int kUpgradeHeadSize = 12;
constexpr int kPasswordRecordSize = 676;
constexpr int kTokenRecordSize = 608;
constexpr int kCryptoRecordSize = 420;
constexpr int kKeywordRecordSize = 128;
constexpr int kKeywordListRecordSize = 72;
constexpr int kUserTextRecordSize = 172;
constexpr int kBuddyRecordSize = 60;

std::mutex g_values_lock;
QString g_rule_user_id;
QString g_tevra_token;
QString g_crypto_id1;
QString g_crypto_id2;
QString g_crypto_first_method;
QString g_user_info_text;

QString locked_get(const QString& value) {
    std::lock_guard g(g_values_lock);
    return value;
}
void locked_set(QString& target, const QString& value) {
    std::lock_guard g(g_values_lock);
    target = value;
}

// At most width - 1 bytes of the UTF-8 text, never ending inside a character.
QByteArray field_bytes(const QByteArray& utf8, int width) {
    if (utf8.size() < width) return utf8;
    int n = width - 1;
    while (n > 0 && (std::uint8_t(utf8[n]) & 0xC0) == 0x80) --n;
    return utf8.left(n);
}

// Builds a zero-filled record through the packet buffer, field by field in order.
class TRecord {
public:
    TRecord(int command, int size) {
        buffer_.SetSize(size);
        buffer_.AddInt32(command);
        buffer_.AddInt32(size);
    }
    TRecord& int32(std::int32_t v) {
        buffer_.AddInt32(v);
        return *this;
    }
    TRecord& text(const QByteArray& utf8, int width) {
        buffer_.AddFixed(field_bytes(utf8, width), width);
        return *this;
    }
    TRecord& text(const QString& s, int width) { return text(s.toUtf8(), width); }
    TRecord& zero(int width) { return text(QByteArray(), width); }
    [[nodiscard]] QByteArray bytes() const { return buffer_.Bytes(); }

private:
    TNY_dadi_buffer buffer_;
};

// The 32-bit integer at offset of a received record (0 when it lies outside).
std::int32_t int32_at(const QByteArray& record, int offset) {
    if (offset < 0 || offset + 4 > record.size()) return 0;
    TNY_dadi_buffer b;
    b.WriteBuffer(record.constData() + offset, 4);
    std::int32_t v = 0;
    b.ReadInt32(v);
    return v;
}

QString text_at(const QByteArray& record, int offset, int width) {
    return get_fixed_field(record, offset, width, true);
}

QString rules_key() {
    return builtin_keys()->aes_key.left(16);
}

// The string value of member name of a JSON object; false when it is missing or no string.
bool json_member_string(const TJSONRootValue& root, const TJSONValue& object, const QString& name,
                        QString& out) {
    for (int i = object.first_child; i >= 0; i = root.values[size_t(i)].next_sibling) {
        const TJSONValue& v = root.values[size_t(i)];
        if (QStringView(root.text).mid(v.name_pos, v.name_len) != name) continue;
        if (v.kind != TJSONValue::String) return false;
        out = TNY_JSONDocument::value_text(root, v);
        return true;
    }
    return false;
}

}  // namespace

QString ds_rule_user_id() {
    return locked_get(g_rule_user_id);
}
QString Self_user_tevra_token() {
    return locked_get(g_tevra_token);
}
QString crypto_user_id1() {
    return locked_get(g_crypto_id1);
}
QString crypto_user_id2() {
    return locked_get(g_crypto_id2);
}
QString crypto_first_method() {
    return locked_get(g_crypto_first_method);
}
QString ds_user_info_text() {
    return locked_get(g_user_info_text);
}
void reset_ds_request_values() {
    std::lock_guard g(g_values_lock);
    g_rule_user_id.clear();
    g_tevra_token.clear();
    g_crypto_id1.clear();
    g_crypto_id2.clear();
    g_crypto_first_method.clear();
    g_user_info_text.clear();
}

TNY_keyword_list& dadi_keyword_list() {
    static TNY_keyword_list list;
    return list;
}

// ---- shared steps ---------------------------------------------------------------------------

bool TNY_ds_packet_object::send_record(const QByteArray& record, const char* log_name,
                                       QString& raised) {
    if (write_buffer(FTCP_client.get(), record.constData(), record.size(), CallbackErrorEvent))
        return true;
    if (last_closed_gracefully()) return true;  // the reply read then finds the close
    raised = append_last_network_error(
        QStringLiteral("[%1] write_buffer error...").arg(QLatin1String(log_name)));
    return false;
}

bool TNY_ds_packet_object::read_record(QByteArray& reply, const char* log_name, QString& raised) {
    reply.fill('\0');
    if (read_buffer(FTCP_client.get(), reply.data(), reply.size(), CallbackErrorEvent,
                    reply_timeout_ms))
        return true;
    reply.fill('\0');
    if (last_closed_gracefully()) return true;
    raised = append_last_network_error(QStringLiteral("[%1] read_buffer error(code : %2)...")
                                           .arg(QLatin1String(log_name))
                                           .arg(Fresult_code) +
                                       QStringLiteral("[TCP_NORMAL_TIMEOUT_10SEC]"));
    return false;
}

bool TNY_ds_packet_object::read_body(qint64 count, const char* log_name, int code, QString& raised,
                                     const char* timeout_tag) {
    QByteArray body;
    if (!read_packet_body(FTCP_client.get(), body, count, body_cap, CallbackErrorEvent,
                          body_timeout_ms)) {
        raised = append_last_network_error(QStringLiteral("[%1] read_buffer error(code : %2)...")
                                               .arg(QLatin1String(log_name))
                                               .arg(code) +
                                           QLatin1String(timeout_tag));
        return false;
    }
    FBuffer.Clear();
    if (!body.isEmpty()) {
        FBuffer.SetSize(int(body.size()));
        FBuffer.WriteBuffer(body.constData(), int(body.size()));
    }
    return true;
}

bool TNY_ds_packet_object::need_user_id(QString& raised) const {
    if (!is_blank(Fuser_id)) return true;
    raised = dictionary_text(21081);
    return false;
}

bool TNY_ds_packet_object::need_params(const char* missing_text) {
    if (!is_blank(data_params_text())) return true;
    report_error(QString::fromLatin1(missing_text), false);
    return false;
}

// ---- rule list ------------------------------------------------------------------------------

bool TNY_ds_packet_object::get_rule_info(QString& raised) {
    if (!need_user_id(raised)) return false;
    QString ip = local_ip();
    if (is_blank(ip)) ip = FTCP_client->LocalAddress();
    const QByteArray request =
        TRecord(command, kRuleRecordSize).text(Fansi_user_id, 51).zero(101).text(ip, 51).bytes();
    if (!write_buffer(FTCP_client.get(), request.constData(), request.size(), CallbackErrorEvent))
        return false;

    // Without its record the reply says nothing; taking it as code 0 would let the login go on
    // with no rules at all, so it is an error of its own.
    const QString unreadable =
        QStringLiteral("[get_rule_info] The rule list could not be read from the dispatch server.");
    QByteArray reply(kRuleRecordSize, '\0');
    if (!read_buffer(FTCP_client.get(), reply.data(), reply.size(), CallbackErrorEvent,
                     reply_timeout_ms)) {
        raised =
            append_last_network_error(unreadable + QStringLiteral("[TCP_NORMAL_TIMEOUT_10SEC]"));
        return false;
    }
    Fresult_code = int32_at(reply, 0);
    if (Fresult_code != DS_SUCCESS) return true;

    const std::int32_t lengths[2] = {int32_at(reply, 212), int32_at(reply, 216)};
    FBuffer.Clear();
    for (const std::int32_t length : lengths) {
        if (length <= 0) continue;
        // Body 2, when announced, replaces body 1; both are read so the stream stays in step.
        if (!read_body(length, "get_rule_info", Fresult_code, raised)) return false;
    }
    locked_set(g_rule_user_id, text_at(reply, 8, 51));
    if (!read_rule_list()) {
        raised = unreadable;
        return false;
    }
    return true;
}

bool TNY_ds_packet_object::read_rule_list() {
    QString text = return_string();
    // The rules carry the login, link and file cipher keys: only the size goes to the log.
    add_log(QStringLiteral("[read_rule_list] rules body of %1 characters").arg(text.size()), 3);
    if (command == DS_GET_RULES_AES && !text.isEmpty()) {
        text = aes_cbc_decrypt_text(rules_key().toUtf8(), text);
        // A body that does not decipher must not empty the rules as if none were given.
        if (text.isEmpty()) {
            add_log(QStringLiteral("[read_rule_list] the rules body does not decipher."), 1);
            return false;
        }
    }

    TNY_dadi_rules& rules = dadi_rules();
    rules.Clear();
    TNY_xml_parser parser;
    parser.scan_xml_data(text);
    QString codes;
    QSet<QString> seen;
    bool taking = false;
    QString rule_code, lang_name;
    const TNY_xml_node& items = parser.XmlNode();
    for (int i = 0; i < items.Count(); ++i) {
        const TNY_xml_node_item* item = items[i];
        const QString tag = ascii_lower(item->NameTag());
        if (tag == QLatin1String("rule")) {
            rule_code = TNY_xml_node::get_attr_content(item, QStringLiteral("rule_code"));
            lang_name = TNY_xml_node::get_attr_content(item, QStringLiteral("lang_name"));
            taking = !seen.contains(rule_code);
            if (taking) {
                seen.insert(rule_code);
                codes += rule_code + QChar(7);
            }
        } else if (tag == QLatin1String("function") && taking) {
            auto e = std::make_unique<TNY_dadi_rule_data>();
            e->rule_code = rule_code;
            e->lang_name = lang_name;
            e->func_code = TNY_xml_node::get_attr_content(item, QStringLiteral("func_code"));
            e->func_kind = TNY_xml_node::get_attr_content(item, QStringLiteral("func_kind"));
            e->func_name = TNY_xml_node::get_attr_content(item, QStringLiteral("func_name"));
            e->allow_dup =
                to_int_or_minus1(TNY_xml_node::get_attr_content(item, QStringLiteral("allow_dup")));
            e->func_value1 = TNY_xml_node::get_attr_content(item, QStringLiteral("func_value1"));
            e->func_value2 = TNY_xml_node::get_attr_content(item, QStringLiteral("func_value2"));
            rules.Add_function(e);  // a refused entry is freed with e
        }
    }
    set_loaded_rule_codes(codes);
    if (AfterSeverInfoEvent) AfterSeverInfoEvent(this);
    return true;
}

// ---- upgrade check --------------------------------------------------------------------------

bool TNY_ds_packet_object::get_upgade_info(QString& raised) {
    const QByteArray text =
        (QLatin1String(kClientReleaseNumber) + QLatin1Char('|') + FTCP_client->Host).toUtf8();
    const int n = int(text.size());
    TNY_dadi_buffer request;
    request.SetSize(kUpgradeHeadSize + n);
    request.AddInt32(DS_UPGRADE_CHECK);
    request.AddInt32(kUpgradeHeadSize + n);
    request.AddInt32(n);
    request.AddBuffer(text);
    if (!send_record(request.Bytes(), "get_upgade_info", raised)) return false;

    QByteArray head(kUpgradeHeadSize, '\0');
    if (!read_record(head, "get_upgade_info", raised)) return false;
    const std::int32_t code = int32_at(head, 0);
    const std::int32_t count = int32_at(head, 8);
    add_log(QStringLiteral("[TRACE] get_upgade_info - command(%1) size(%2) count(%3)")
                .arg(code)
                .arg(int32_at(head, 4))
                .arg(count),
            0);
    Fresult_code = code;

    if (code == DS_UPGRADE_CHANGE) {
        if (!read_body(count, "get_upgade_info", code, raised)) return false;
        splite_servers();
    } else if (code == DATA_NOT_ASSIGNED_UPGRADE) {
        report_error(dictionary_text(21039), true);
        return false;
    }
    const QString server_version = server_messenger_version();
    add_log(QStringLiteral("  - server messenger version : ") + server_version, 0);
    add_log(QStringLiteral("  - client messenger version : ") + QLatin1String(kClientReleaseNumber),
            0);
    Fresult_code =
        config()->Env_upgrade_old_ver && server_version != QLatin1String(kClientReleaseNumber)
            ? DS_UPGRADE_CHANGE
            : DS_NO_UPGRADE_CHANGE;
    return true;
}

// ---- password change ------------------------------------------------------------------------

bool TNY_ds_packet_object::change_password(QString& raised) {
    if (!need_user_id(raised)) return false;
    if (!need_params("The parameter is null.")) return false;
    const QByteArray cipher =
        aes_cbc_encrypt_text(builtin_keys()->aes_key.toUtf8(), trim_text(data_params_text()))
            .toUtf8();
    // A cut cipher text would set a password nobody knows; refuse instead of sending it.
    if (cipher.isEmpty() || cipher.size() > 100) {
        raised = QStringLiteral(
            "[change_password] The new password is too long or cannot be "
            "enciphered.");
        return false;
    }
    const QByteArray request = TRecord(DS_CHANGE_PASSWORD, kPasswordRecordSize)
                                   .text(Fansi_user_id, 51)
                                   .text(cipher, 101)
                                   .bytes();
    process_pending_messages();
    // Nothing is read back: a write that did not go out is a failure, never "changed".
    if (!write_buffer(FTCP_client.get(), request.constData(), request.size(), CallbackErrorEvent)) {
        raised =
            append_last_network_error(QStringLiteral("[change_password] write_buffer error..."));
        return false;
    }
    return true;
}

// ---- small per-user requests ----------------------------------------------------------------

bool TNY_ds_packet_object::get_tevra_token(QString& raised) {
    if (!need_params("The parameter is null.")) return false;
    const QByteArray request = TRecord(DS_GET_TEVRA_TOKEN, kTokenRecordSize)
                                   .text(data_params_text(), 400)
                                   .zero(200)
                                   .bytes();
    if (!send_record(request, "get_tevra_token", raised)) return false;
    QByteArray reply(kTokenRecordSize, '\0');
    if (!read_record(reply, "get_tevra_token", raised)) return false;
    Fresult_code = int32_at(reply, 0);
    locked_set(g_tevra_token, text_at(reply, 408, 200));
    return true;
}

bool TNY_ds_packet_object::get_crypto_data(QString& raised) {
    if (!need_params("The parameter is null.")) return false;
    const QString params = trim_text(data_params_text());
    const QChar bar = QLatin1Char('|');
    const int option = get_token(1, params, bar).toInt();
    const QString method = get_token(2, params, bar);
    const QString number = get_token(3, params, bar);
    const QByteArray request = TRecord(DS_GET_CRYPTO_DATA, kCryptoRecordSize)
                                   .int32(option)
                                   .text(method, 8)
                                   .text(number, 400)
                                   .bytes();
    if (!send_record(request, "get_crypto_data", raised)) return false;
    QByteArray reply(kCryptoRecordSize, '\0');
    if (!read_record(reply, "get_crypto_data", raised)) return false;
    Fresult_code = int32_at(reply, 0);
    const QString result = text_at(reply, 20, 400);
    std::lock_guard g(g_values_lock);
    if (g_crypto_first_method.isEmpty()) g_crypto_first_method = method;
    (method == g_crypto_first_method ? g_crypto_id1 : g_crypto_id2) = result;
    return true;
}

bool TNY_ds_packet_object::set_alert_keyword(QString& raised) {
    if (!need_user_id(raised)) return false;
    if (!need_params("The parameter is null.")) return false;
    const QString params = trim_text(data_params_text());
    const QChar bar = QLatin1Char('|');
    const QByteArray request = TRecord(DS_SET_ALERT_KEYWORD, kKeywordRecordSize)
                                   .text(Fansi_user_id, 60)
                                   .text(get_token(1, params, bar), 4)
                                   .text(get_token(2, params, bar), 4)
                                   .text(get_token(3, params, bar), 40)
                                   .text(get_token(4, params, bar), 8)
                                   .zero(4)
                                   .bytes();
    if (!send_record(request, "set_alert_keyword", raised)) return false;
    QByteArray reply(kKeywordRecordSize, '\0');
    if (!read_record(reply, "set_alert_keyword", raised)) return false;
    const bool done = text_at(reply, 124, 4) == QLatin1String("A02");
    Fresult_code = done ? 0 : 1;
    return done;
}

bool TNY_ds_packet_object::get_alert_keyword(QString& raised) {
    if (!need_user_id(raised)) return false;
    const QByteArray request = TRecord(DS_GET_ALERT_KEYWORD, kKeywordListRecordSize)
                                   .text(Fansi_user_id, 60)
                                   .int32(0)
                                   .bytes();
    if (!send_record(request, "get_alert_keyword", raised)) return false;
    QByteArray reply(kKeywordListRecordSize, '\0');
    if (!read_record(reply, "get_alert_keyword", raised)) return false;
    Fresult_code = int32_at(reply, 0);
    if (Fresult_code != DS_GET_ALERT_KEYWORD) return true;

    if (!read_body(int32_at(reply, 68), "get_alert_keyword", Fresult_code, raised,
                   "[TCP_NORMAL_TIMEOUT_10SEC]"))
        return false;
    const QString text = return_string();
    TNY_JSONDocument doc;
    doc.SetJsonText(text);
    const TJSONRootValue* root = doc.RootValue();
    // An unreadable body keeps the list the user has instead of wiping it.
    if (!root || doc.ParseError() || root->values.empty() ||
        root->root().kind != TJSONValue::Object) {
        add_log(QStringLiteral("[get_alert_keyword] parsing error.. json data = ") + text, 3);
        return true;
    }
    TNY_keyword_list& list = dadi_keyword_list();
    list.Clear();
    const auto& values = root->values;
    for (int i = root->root().first_child; i >= 0; i = values[size_t(i)].next_sibling) {
        const TJSONValue& member = values[size_t(i)];
        const QStringView name = QStringView(root->text).mid(member.name_pos, member.name_len);
        const QString kind = name == QLatin1String("important") ? QStringLiteral("I")
                             : name == QLatin1String("block")   ? QStringLiteral("B")
                                                                : QString();
        if (kind.isEmpty() || member.kind != TJSONValue::Array) continue;
        for (int j = member.first_child; j >= 0; j = values[size_t(j)].next_sibling) {
            const TJSONValue& element = values[size_t(j)];
            if (element.kind != TJSONValue::Object) continue;
            QString keyword, color;
            if (!json_member_string(*root, element, QStringLiteral("keyword"), keyword) ||
                !json_member_string(*root, element, QStringLiteral("color"), color))
                continue;
            list.add_keyword(kind, keyword, color);
        }
    }
    return true;
}

bool TNY_ds_packet_object::get_user_info_text(QString& raised) {
    if (!need_user_id(raised)) return false;
    const QByteArray request = TRecord(DS_GET_USER_INFO_TEXT, kUserTextRecordSize)
                                   .int32(0)
                                   .text(Fansi_user_id, 60)
                                   .text(Fansi_user_id, 100)
                                   .bytes();
    if (!send_record(request, "get_user_info_text", raised)) return false;
    QByteArray reply(kUserTextRecordSize, '\0');
    if (!read_record(reply, "get_user_info_text", raised)) return false;
    Fresult_code = int32_at(reply, 0);
    locked_set(g_user_info_text, text_at(reply, 72, 100));
    return true;
}

// ---- buddy data and field texts -------------------------------------------------------------

bool TNY_ds_packet_object::get_buddy_data(QString& raised) {
    // Only 0 and 1 name a request; any other compress type would send the command 0.
    const int compress = config()->Env_compress_type;
    if (compress != 0 && compress != 1) {
        raised =
            QStringLiteral("get_buddy_data : the compress type %1 is not supported.").arg(compress);
        return false;
    }
    if (!need_user_id(raised)) return false;
    const int sent = compress == 0 ? DS_GET_BUDDY_DATA : DS_GET_BUDDY_DATA_LZ;
    const QByteArray request = TRecord(sent, kBuddyRecordSize).text(Fansi_user_id, 51).bytes();
    if (!send_record(request, "get_buddy_data", raised)) return false;
    QByteArray reply(kBuddyRecordSize, '\0');
    if (!read_record(reply, "get_buddy_data", raised)) return false;
    const std::int32_t code = int32_at(reply, 0);
    Fresult_code = code;
    if (code == DS_GET_BUDDY_DATA_OK) {
        report_error(QStringLiteral("get_buddy_data[DS_GET_BUDDY_DATA_OK] : Get the member file "
                                    "from the DS server."),
                     false);
        return true;
    }
    Freturn_user_id = text_at(reply, 8, kBuddyRecordSize - 8);
    if (code == DS_GET_BUDDY_MEMORY || code == DS_GET_BUDDY_MEMORY_LZ ||
        code == DS_GET_BUDDY_MEMORY_LZO) {
        if (!read_body(qint64(int32_at(reply, 4)) - kBuddyRecordSize, "get_buddy_data", code,
                       raised))
            return false;
    }
    return true;
}

namespace {

// The 60-byte head {command, 60 + n, user id} and the n text bytes, as one record.
QByteArray head_and_text(int command, const QByteArray& user_id, const QByteArray& text) {
    const int n = int(text.size());
    TNY_dadi_buffer b;
    b.SetSize(kBuddyRecordSize + n);
    b.AddInt32(command);
    b.AddInt32(kBuddyRecordSize + n);
    b.AddFixed(field_bytes(user_id, 51), 51);
    b.AddFixed({}, kBuddyRecordSize - 8 - 51);
    b.AddBuffer(text);
    return b.Bytes();
}

}  // namespace

bool TNY_ds_packet_object::save_buddy_data(QString& raised) {
    if (!need_user_id(raised)) return false;
    if (!need_params("save_buddy_data : It do not exist the buddy data to save.")) return false;
    const QByteArray record =
        head_and_text(DS_SAVE_BUDDY_DATA, Fansi_user_id, trim_text(data_params_text()).toUtf8());
    // Nothing is read back: data that did not go out is never reported as saved.
    if (!write_buffer(FTCP_client.get(), record.constData(), record.size(), CallbackErrorEvent)) {
        raised =
            append_last_network_error(QStringLiteral("[save_buddy_data] write_buffer error..."));
        return false;
    }
    return true;
}

bool TNY_ds_packet_object::send_fields(QString& raised) {
    if (!need_user_id(raised)) return false;
    if (!need_params("send_fields : It do not exist the buddy data to save.")) return false;
    const QByteArray record =
        head_and_text(command, Fansi_user_id, trim_text(data_params_text()).toUtf8());
    if (!write_buffer(FTCP_client.get(), record.constData(), record.size(), CallbackErrorEvent)) {
        raised = append_last_network_error(QStringLiteral("[send_fields] write_buffer error..."));
        return false;
    }
    return true;
}
