// The demo organisation's answers.
#include "demo_answers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/builtin_keys.h"

namespace {

QByteArray attr(const QString& text) {
    return text.toUtf8()
        .replace('&', "&amp;")
        .replace('"', "&quot;")
        .replace('<', "&lt;")
        .replace('>', "&gt;");
}

QByteArray port_text(const QMap<QString, quint16>& ports, const char* name) {
    return QByteArray::number(ports.value(QLatin1String(name)));
}

// SQL text literal for the fetch peer's set-up statements.
QString sql_text(const QString& text) {
    return "'" + QString(text).replace('\'', "''") + "'";
}

// The names of the ids, comma-separated.
QString names_of(const TDemoOrg& org, const QStringList& ids) {
    QStringList names;
    for (const QString& id : ids) names << org.person(id)->name;
    return names.join(',');
}

// One row per id of a key in a table of (key, user id) pairs.
void add_user_rows(QStringList& setup, const char* table, const QString& key,
                   const QStringList& ids) {
    for (const QString& id : ids)
        setup << QStringLiteral("INSERT INTO %1 VALUES(%2, %3)")
                     .arg(QLatin1String(table), sql_text(key), sql_text(id));
}

}  // namespace

QByteArray demo_server_list(const QMap<QString, quint16>& ports) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<server_info>\n"
           " <current ver=\"51\" hash=\"demo\"/>\n"
           " <ds pubip=\"127.0.0.1\"/>\n"
           " <cs pubip=\"IP=127.0.0.1,NAT=N\" port=\"" +
           port_text(ports, "cs") + "\"/>\n <ns pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "ns") + "\" timeout=\"90\"/>\n <fs pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "fs") + "\" count=\"1\"/>\n <ps pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "ps") + "\"/>\n <fetch pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "fetch") + "\"/>\n <http pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "http") + "\"/>\n</server_info>\n";
}

QByteArray demo_rules_xml(const TDemoOrg& org) {
    // The default group's code is the MD5 of "DEFAULT".
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>\n"
        " <rule rule_code=\"5B39C8B553C821E7CDDC6DA64B5BD2EE\" lang_name=\"\">\n";
    for (const auto* list : {&org.rules, &org.buttons})
        for (const TDemoFunction& f : *list)
            x += "  <function func_code=\"" + attr(f.code) + "\" func_kind=\"" + attr(f.kind) +
                 "\" func_name=\"" + attr(f.name) + "\" allow_dup=\"" +
                 (f.kind == QLatin1String("BTN") ? "1" : "0") + "\" func_value1=\"" +
                 attr(f.value1) + "\" func_value2=\"" + attr(f.value2) + "\"/>\n";
    return x + " </rule>\n</rules>\n";
}

QByteArray demo_contacts_answer(const TDemoOrg& org, const QString& user_id) {
    QJsonArray groups;
    if (const TDemoPerson* p = org.person(user_id)) {
        int seq = 0;
        for (const TDemoGroup& g : p->groups) {
            QJsonArray members;
            int m = 0;
            for (const QString& id : g.members)
                members.append(QJsonObject{{"gubun", "0"},
                                           {"g_depth", 2},
                                           {"item_seq", ++m},
                                           {"id", g.code + "_" + id},
                                           {"upper_g_id", g.code},
                                           {"u_id", id},
                                           {"f_status", "A"}});
            groups.append(QJsonObject{{"gubun", "3"},
                                      {"g_depth", 1},
                                      {"item_seq", ++seq},
                                      {"id", g.code},
                                      {"upper_g_id", "chat"},
                                      {"name", g.name},
                                      {"subArray", members}});
        }
    }
    // A new hash each start, so a client never keeps a part from an older data file.
    const QJsonObject data{
        {"hash",
         QJsonObject{
             {"addr_hash", "DEMO" + QString::number(qint64(QDateTime::currentMSecsSinceEpoch()))},
             {"call_hash", "0"}}},
        {"contacts", QJsonArray{QJsonObject{{"chat", QJsonObject{{"chat", groups}}}}}}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

QByteArray demo_profiles(const TDemoOrg& org, const QStringList& ids,
                         const TDemoPresence& presence) {
    QList<QByteArray> records;
    for (const QString& id : ids) {
        const TDemoPerson* p = org.person(id);
        if (!p) continue;
        const TDemoDepartment* d = org.department(p->department);
        records << ps_xml_record({{"gubun", "P"},
                                  {"user_id", p->id},
                                  {"user_name", p->name},
                                  {"user_state", QString::number(presence ? presence(p->id) : 0)},
                                  {"user_status", "A"},
                                  {"user_group_code", p->department},
                                  {"user_group_name", d ? d->name : QString()},
                                  {"user_comp_name", org.name},
                                  {"user_tel_office", p->office_phone},
                                  {"user_tel_mobile", p->mobile_phone}});
    }
    return ps_xml_reply(records);
}

TDsPeerOptions demo_ds_options(const TDemoOrg& org, const QMap<QString, quint16>& ports) {
    TDsPeerOptions o;
    o.port = ports.value(QStringLiteral("ds"));
    o.server_list = demo_server_list(ports);
    o.rules_user_id.clear();  // each asking user's own
    o.rules_body1 = demo_rules_xml(org);
    o.rules_key =
        builtin_keys()->aes_key.left(16).toLatin1();  // AES-128 under the key's first half
    return o;
}

TCsPeerOptions demo_cs_options(const TDemoOrg& org, quint16 port) {
    TCsPeerOptions o;
    o.port = port;
    for (const TDemoPerson& p : org.people) o.users.insert(p.id, p.password);
    o.login_key = builtin_keys()->login_encrypt_key;
    o.ots_key = builtin_keys()->ots_key;
    o.aes_key = builtin_keys()->aes_key;
    return o;
}

TNsPeerOptions demo_ns_options(const TDemoOrg& org, quint16 port) {
    TNsPeerOptions o;
    o.port = port;
    o.relay_chat = true;
    o.relay_memo = true;
    o.server_utc.clear();  // the clock of this machine
    for (const TDemoPerson& p : org.people) {
        QStringList ids;
        for (const TDemoGroup& g : p.groups) ids << g.members;
        ids.removeDuplicates();
        o.watched.insert(p.id, ids);
    }
    return o;
}

TPsPeerOptions demo_ps_options(const TDemoOrg& org, quint16 port, TDemoPresence presence) {
    TPsPeerOptions o;
    o.port = port;
    o.respond = [org, presence](const TPsPeerRequest& r) {
        switch (r.command) {
            case 6201: {
                const QString user = QJsonDocument::fromJson(r.text.toUtf8())
                                         .object()
                                         .value("data")
                                         .toObject()
                                         .value("reg_u_id")
                                         .toString();
                return std::vector<TPsPeerReply>{{6201, demo_contacts_answer(org, user)}};
            }
            case 6005:
            case 6006:
                return std::vector<TPsPeerReply>{
                    {r.command, demo_profiles(org, r.ids(), presence)}};
            default:
                // 6055, 6058 and the rest: nothing pending.
                return std::vector<TPsPeerReply>{{r.command, {}}};
        }
    };
    return o;
}

TFetchPeerOptions demo_fetch_options(const TDemoOrg& org, quint16 port) {
    TFetchPeerOptions o;
    o.port = port;
    o.setup << QStringLiteral(
        "CREATE TABLE rooms(room_key TEXT, room_type TEXT, room_title TEXT, chat_entry_ids TEXT,"
        " chat_entry_names TEXT, line_num_date TEXT, unread_count TEXT, chat_gubun TEXT)");
    o.setup << QStringLiteral("CREATE TABLE members(room_key TEXT, user_id TEXT)");
    for (const TDemoRoom& r : org.rooms) {
        o.setup << QStringLiteral(
                       "INSERT INTO rooms VALUES(%1, '2', %2, %3, %4, '20261201090000',"
                       " '0', 'chat')")
                       .arg(sql_text(r.key), sql_text(r.title), sql_text(r.members.join('|') + '|'),
                            sql_text(names_of(org, r.members)));
        add_user_rows(o.setup, "members", r.key, r.members);
    }
    o.setup << QStringLiteral(
        "CREATE TABLE memos(msg_key TEXT, msg_gubun TEXT, msg_subject TEXT, msg_send_id TEXT,"
        " msg_send_name TEXT, msg_send_date TEXT, msg_recv_ids TEXT, msg_recv_name TEXT,"
        " msg_read_date TEXT, msg_res_date TEXT, msg_content TEXT, msg_file_list TEXT)");
    o.setup << QStringLiteral("CREATE TABLE memo_to(msg_key TEXT, user_id TEXT)");
    for (const TDemoMemo& m : org.memos) {
        o.setup << QStringLiteral(
                       "INSERT INTO memos VALUES(%1, 'COMMON', %2, %3, %4, %5, %6, %7,"
                       " '', '', %8, '')")
                       .arg(sql_text(m.key), sql_text(m.subject), sql_text(m.from),
                            sql_text(org.person(m.from)->name), sql_text(m.date),
                            sql_text(m.to.join('|') + '|'), sql_text(names_of(org, m.to)),
                            sql_text(m.content));
        add_user_rows(o.setup, "memo_to", m.key, m.to);
    }
    // The memo boxes of the asking user by page (older than DATE, LIMIT rows), newest first, and
    // one memo by its key.
    const QString received = QStringLiteral(
        "SELECT m.* FROM memos m JOIN memo_to t ON t.msg_key = m.msg_key WHERE t.user_id ="
        " :ASKING_USER AND m.msg_send_date < :DATE%1 ORDER BY m.msg_send_date DESC LIMIT "
        "CAST(:LIMIT AS INTEGER)");
    o.queries.insert(QStringLiteral("NEW_GET_MSG_RECV"), received.arg(QString()));
    o.queries.insert(QStringLiteral("NEW_GET_MSG_UNREAD"),
                     received.arg(QStringLiteral(" AND m.msg_read_date = ''")));
    o.queries.insert(QStringLiteral("NEW_GET_MSG_SEND"),
                     QStringLiteral("SELECT * FROM memos WHERE msg_send_id = :ASKING_USER AND"
                                    " msg_send_date < :DATE ORDER BY msg_send_date DESC LIMIT"
                                    " CAST(:LIMIT AS INTEGER)"));
    // No reserved memos in the demo.
    o.queries.insert(QStringLiteral("NEW_GET_MSG_RES"),
                     QStringLiteral("SELECT * FROM memos WHERE 0 AND :DATE AND :LIMIT"));
    const QString one = QStringLiteral("SELECT * FROM memos WHERE msg_key = :MSG_KEY");
    o.queries.insert(QStringLiteral("GET_MSG_VIEW_MSG_RECV"), one);
    o.queries.insert(QStringLiteral("NEW_GET_MSG_INFO"), one);
    // The rooms of the asking user, newest first.
    o.queries.insert(QStringLiteral("GET_ROOM_LIST"),
                     QStringLiteral("SELECT r.* FROM rooms r JOIN members m ON m.room_key ="
                                    " r.room_key WHERE m.user_id = :ASKING_USER ORDER BY"
                                    " r.line_num_date DESC"));
    return o;
}

THttpPeer::Responder demo_http_responder() {
    return [](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/terms_agree_"))
            reply.body = R"({"result":"SUCCESS","agreed":"Y"})";
        return reply;
    };
}
