// The demo organisation's answers.
#include "demo_answers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <memory>
#include <mutex>

#include "core/builtin_keys.h"
#include "demo_boards.h"
#include "demo_buttons.h"
#include "demo_notices.h"
#include "demo_rooms.h"
#include "net/ds_client.h"
#include "ns/memo_packet.h"

namespace {

// The ampersand must be replaced first: the later replacements write ampersands of their own,
// which a later pass over "&" would escape again. For example a<b & c becomes a&lt;b &amp; c.
// Without the escapes a name or value holding a quote would end its XML attribute early.
QByteArray attr(const QString& text) {
    return text.toUtf8()
        .replace('&', "&amp;")
        .replace('"', "&quot;")
        .replace('<', "&lt;")
        .replace('>', "&gt;");
}

// A server name missing from the map gives "0", the default of the value type, so the XML stays
// well formed and announces port 0.
QByteArray port_text(const QMap<QString, quint16>& ports, const char* name) {
    return QByteArray::number(ports.value(QLatin1String(name)));
}

// SQL text literal for the fetch peer's set-up statements.
QString sql_text(const QString& text) {
    // A quote inside the text is doubled, which is how SQL writes it in a literal: O'Neil becomes
    // 'O''Neil'. The set-up statements are finished strings without bound parameters, so a text
    // put into them has to come through here.
    return "'" + QString(text).replace('\'', "''") + "'";
}

// One row per id of a key in a table of (key, user id) pairs.
void add_user_rows(QStringList& setup, const char* table, const QString& key,
                   const QStringList& ids) {
    // The order of the ids is the order of the rows. An empty list adds no statement, and an id
    // named twice gives two rows, as nothing here looks for duplicates.
    for (const QString& id : ids)
        setup << QStringLiteral("INSERT INTO %1 VALUES(%2, %3)")
                     .arg(QLatin1String(table), sql_text(key), sql_text(id));
}

}  // namespace

// Fills a fixed XML text with the ports in force. Two pairs are easy to miss: the utile element
// shares the "http" port, and the sms element takes the one named "etc". The ds element carries no
// port. The port numbers come from the map at the time of the call, so the map must be complete
// before the list is built.
QByteArray demo_server_list(const QMap<QString, quint16>& ports) {
    // The clients' own release: the demo has no release package to hand out, so it announces
    // no newer one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<server_info>\n <current ver=\"" +
           QByteArray(kClientReleaseNumber) +
           "\" hash=\"demo\"/>\n"
           " <ds pubip=\"127.0.0.1\"/>\n"
           " <cs pubip=\"IP=127.0.0.1,NAT=N\" port=\"" +
           port_text(ports, "cs") + "\"/>\n <ns pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "ns") + "\" timeout=\"90\"/>\n <fs pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "fs") + "\" count=\"1\"/>\n <ps pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "ps") + "\"/>\n <fetch pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "fetch") + "\"/>\n <http pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "http") + "\"/>\n <utile pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "http") + "\"/>\n <sms pubip=\"127.0.0.1\" port=\"" +
           port_text(ports, "etc") + "\"/>\n</server_info>\n";
}

// Writes one rule that holds the functions of org.rules followed by those of org.buttons, in the
// order of the data. Codes, kinds and names are escaped as they stand; the two values go through
// the lambda below, which also fills in the web address.
QByteArray demo_rules_xml(const TDemoOrg& org) {
    // Addresses of the demo's web server name it by "(%DEMO_HTTP%)": the port in force.
    const QString web = QStringLiteral("http://127.0.0.1:%1").arg(org.ports.value("http"));
    const auto value = [&web](QString v) {
        return attr(v.replace(QStringLiteral("(%DEMO_HTTP%)"), web));
    };
    // The default group's code is the MD5 of "DEFAULT".
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rules>\n"
        " <rule rule_code=\"5B39C8B553C821E7CDDC6DA64B5BD2EE\" lang_name=\"\">\n";
    // Both lists have the same element type, so one loop over two pointers writes them without
    // copying either. allow_dup is "1" for kind BTN and for code FUNC_COMP_6, "0" for the rest; a
    // new function that comes in several rows of one code has to be added to that condition.
    for (const auto* list : {&org.rules, &org.buttons})
        for (const TDemoFunction& f : *list)
            x += "  <function func_code=\"" + attr(f.code) + "\" func_kind=\"" + attr(f.kind) +
                 "\" func_name=\"" + attr(f.name) + "\" allow_dup=\"" +
                 // Button groups and server settings come in several rows of one code.
                 (f.kind == QLatin1String("BTN") || f.code == QLatin1String("FUNC_COMP_6") ? "1"
                                                                                           : "0") +
                 "\" func_value1=\"" + value(f.value1) + "\" func_value2=\"" + value(f.value2) +
                 "\"/>\n";
    return x + " </rule>\n</rules>\n";
}

// Builds the chat groups of the data file as the JSON tree the contacts answer carries: one object
// for a group, its members in subArray. An unknown user gets an empty array, the same as a person
// without groups. demo_contacts_answer uses it when no kept groups are handed in.
QJsonArray demo_chat_groups(const TDemoOrg& org, const QString& user_id) {
    QJsonArray groups;
    if (const TDemoPerson* p = org.person(user_id)) {
        // Groups are numbered from 1 across the person, members from 1 again within their group,
        // because the counter for members is declared inside the loop.
        int seq = 0;
        for (const TDemoGroup& g : p->groups) {
            QJsonArray members;
            int m = 0;
            // The row id joins group code and user id, so one person in two groups has two
            // different rows: user demo2 in groups G1 and G2 becomes G1_demo2 and G2_demo2. u_id
            // keeps the plain user id, and upper_g_id names the group's row, which ties the member
            // to it.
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
    return groups;
}

// Joins two sources: the chat groups, from kept when it holds a value and otherwise from the data
// file, and the call groups, which come from the data file in both cases. An unknown user still
// gets a well-formed answer, with no call groups.
QByteArray demo_contacts_answer(const TDemoOrg& org, const QString& user_id,
                                const std::optional<QJsonArray>& kept) {
    QJsonArray call_groups;
    // The test is whether kept has a value, not whether the array has entries. An empty array
    // therefore stands as the user's groups, and the data file's groups do not come back for a
    // user who has none left.
    const QJsonArray groups = kept ? *kept : demo_chat_groups(org, user_id);
    if (const TDemoPerson* p = org.person(user_id)) {
        int call_seq = 0;
        for (const TDemoGroup& g : p->call_groups) {
            // The group's outside entries, as the address book keeps them.
            QJsonArray entries;
            int e = 0;
            // These rows take the entry's own id without the group code in front, unlike the chat
            // members. The data file must therefore give outside entries ids that differ from each
            // other across groups if the rows are to stay distinct.
            for (const TDemoAddress& a : g.entries)
                entries.append(QJsonObject{{"gubun", "1"},
                                           {"g_depth", 2},
                                           {"item_seq", ++e},
                                           {"id", a.id},
                                           {"upper_g_id", g.code},
                                           {"name", a.name},
                                           {"u_job_position", a.title},
                                           {"u_company_name", a.company},
                                           {"u_dept_name", a.department},
                                           {"u_company_number", a.office_phone},
                                           {"u_cel_phone", a.mobile_phone},
                                           {"u_fax_number", a.fax},
                                           {"u_email", a.email},
                                           {"u_etc1", a.memo}});
            call_groups.append(QJsonObject{{"gubun", "3"},
                                           {"g_depth", 1},
                                           {"item_seq", ++call_seq},
                                           {"id", g.code},
                                           {"upper_g_id", "callAddress"},
                                           {"name", g.name},
                                           {"subArray", entries}});
        }
    }
    // A new hash each start, so a client never keeps a part from an older data file.
    const QString stamp = "DEMO" + QString::number(qint64(QDateTime::currentMSecsSinceEpoch()));
    QJsonArray contacts{QJsonObject{{"chat", QJsonObject{{"chat", groups}}}}};
    // The address part is left out altogether when there are no call groups, and call_hash is then
    // "0" instead of the stamp. The two conditions belong together: a stamp without the part would
    // announce contents that the answer does not hold.
    if (!call_groups.isEmpty())
        contacts.append(QJsonObject{{"callAddress", QJsonObject{{"callAddress", call_groups}}}});
    // addr_hash and call_hash share the one stamp, made from the millisecond time at which this
    // answer is built, such as DEMO1700000000000.
    const QJsonObject data{
        {"hash",
         QJsonObject{{"addr_hash", stamp}, {"call_hash", call_groups.isEmpty() ? "0" : stamp}}},
        {"contacts", contacts}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// The records follow the order of the asked ids. An id that names nobody is skipped without a
// mark, so the reply can hold fewer records than were asked for, and an id asked twice is answered
// twice.
QByteArray demo_profiles(const TDemoOrg& org, const QStringList& ids,
                         const TDemoPresence& presence) {
    QList<QByteArray> records;
    for (const QString& id : ids)
        if (const TDemoPerson* p = org.person(id))
            records << ps_xml_record(demo_person_fields(org, *p, presence));
    // An empty list still goes through ps_xml_reply, so the asker gets a reply without records.
    // demo_org_answer differs here: it returns empty bytes when it found nothing.
    return ps_xml_reply(records);
}

namespace {

// Guards g_status_messages, which is read while person records are built and changed when a
// message is kept. The functions below hold it just for the map access, not during database work.
std::mutex g_status_lock;
// A copy in memory of the status_messages table, user id to message. It lets demo_person_fields
// give a message without a fetch peer at hand; demo_read_status_messages fills it and
// demo_keep_status_message keeps it in step with the table.
QHash<QString, QString> g_status_messages;

}  // namespace

// Has to run before person records are asked for if messages kept earlier are to show in them. It
// also creates the table that demo_keep_status_message writes to.
void demo_read_status_messages(TFetchPeer& fetch) {
    // IF NOT EXISTS leaves a table from an earlier run with its rows, so the messages in it are
    // read back below. The primary key on user_id is what makes the later INSERT OR REPLACE
    // replace a user's row.
    fetch.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS status_messages(user_id TEXT PRIMARY"
                                 " KEY, message TEXT)"),
                  {});
    // The rows are read before the lock is taken, so a slow query does not hold up threads that
    // are building person records.
    const std::vector<QStringList> rows =
        fetch.rows(QStringLiteral("SELECT user_id, message FROM status_messages"), {});
    std::lock_guard guard(g_status_lock);
    // Rows from the table replace entries of the same user; an entry in memory without a row
    // stays. value() gives an empty text for a missing column instead of failing.
    for (const QStringList& r : rows) g_status_messages.insert(r.value(0), r.value(1));
}

// Offsets are given in packet terms, while body starts after the first 8 bytes: packet offset 8 is
// body offset 0, and the message at 60 is body offset 52. Returns true when the message is in both
// the table and the map, false when the sender does not fit or the write changed nothing.
bool demo_keep_status_message(TFetchPeer& fetch, const QString& login, const QByteArray& body) {
    // The sender's id at 8 of the packet (51 bytes), the message after the 60-byte head.
    const QString sender = QString::fromUtf8(body.mid(0, 51)).section(QChar(0), 0, 0);
    // The id in the packet must equal the id of the logged-in connection, case included, so a
    // message is kept just for the user who sent it. An empty login would otherwise match a packet
    // with an empty sender field.
    if (login.isEmpty() || sender != login) return false;
    // section() up to the first NUL drops the padding after the text. mid() past the end gives
    // empty bytes, so a body that stops at the head yields an empty message, which is stored and
    // clears what was shown before.
    const QString message = QString::fromUtf8(body.mid(60 - 8)).section(QChar(0), 0, 0).trimmed();
    // The table is written first and the map follows after success. A failed write thus leaves the
    // old message in both places, and what people see is what the next start will read back.
    if (fetch.execute(QStringLiteral("INSERT OR REPLACE INTO status_messages VALUES(?1, ?2)"),
                      {login, message}) <= 0)
        return false;
    std::lock_guard guard(g_status_lock);
    g_status_messages.insert(login, message);
    return true;
}

// Gives an empty text for a user without a message, which is also what a person record then shows.
// The value is copied while the lock is held, so the caller needs no lock to use it.
QString demo_status_message(const QString& user_id) {
    std::lock_guard guard(g_status_lock);
    return g_status_messages.value(user_id);
}

// Builds the record that the XML replies and, through person_json, the JSON replies share, so a
// field added here appears in both. p must be an element of org.people itself, not a copy: its row
// number comes from its address in that vector. The third person gets kDemoPersonSeq + 2.
TPsFields demo_person_fields(const TDemoOrg& org, const TDemoPerson& p,
                             const TDemoPresence& presence) {
    // May be null when the person's department code is not in the data. The record is still
    // complete then: the organisation falls back to org.code, the parent row is 0 and the
    // department's names are empty.
    const TDemoDepartment* d = org.department(p.department);
    const QString organisation = d ? d->organisation : org.code;
    // A person's row seq lies above every class id, so no row of a tree takes another's.
    const int index = int(&p - org.people.data());
    // An empty presence function is allowed and gives state 0. user_aliasname is read through
    // demo_status_message, which takes g_status_lock, so this must not be called with that lock
    // held: std::mutex does not let a thread lock it twice.
    return {{"gubun", "P"},
            {"group_seq", QString::number(kDemoPersonSeq + index)},
            {"group_parent_id", QString::number(d ? d->seq : 0)},
            {"group_code", p.department},
            {"group_name", d ? d->name : QString()},
            {"org_code", organisation},
            {"user_id", p.id},
            {"user_name", p.name},
            {"user_state", QString::number(presence ? presence(p.id) : 0)},
            {"user_status", "A"},
            {"user_paycl_name", p.title},
            {"user_work_name", p.job},
            {"user_group_code", p.department},
            {"user_group_name", d ? d->name : QString()},
            {"user_comp_name", org.organisation_name(organisation)},
            {"user_aliasname", demo_status_message(p.id)},
            {"user_tel_office", p.office_phone},
            {"user_tel_mobile", p.mobile_phone},
            {"emoticon", p.emoticon_packs.join(u'|')}};
}

namespace {

TPsFields group_fields(const TDemoDepartment& d, const char* gubun, const TDemoOrg& org) {
    // A department whose parent code names no department is a top one and gets parent id 0. The
    // caller chooses gubun: "T" for the department that was asked for by 6013, "G" in the other
    // replies.
    const TDemoDepartment* parent = org.department(d.parent);
    return {{"gubun", QLatin1String(gubun)},
            {"group_seq", QString::number(d.seq)},
            {"group_parent_id", QString::number(parent ? parent->seq : 0)},
            {"group_code", d.code},
            {"group_name", d.name},
            {"org_code", d.organisation},
            {"lower_all_user", QString::number(org.people_of(d.code).size())}};
}

// A department's child departments and then its people.
void add_children(QList<QByteArray>& records, const TDemoOrg& org, const TDemoDepartment& d,
                  const TDemoPresence& presence) {
    // Goes one level down and no further; a deeper level comes when the client asks for a child in
    // turn. Children are written before people, and the row of d itself is the caller's to write.
    for (const TDemoDepartment* child : org.departments_under(d.organisation, d.code))
        records << ps_xml_record(group_fields(*child, "G", org));
    for (const TDemoPerson* p : org.people_of(d.code))
        records << ps_xml_record(demo_person_fields(org, *p, presence));
}

// Whether the text holds the word, ignoring case.
bool holds(const QString& text, const QString& word) {
    // The test for an empty word is needed because contains() is true for an empty text. Without
    // it a search with no word would find the whole organisation instead of nobody.
    return !word.isEmpty() && text.contains(word, Qt::CaseInsensitive);
}

// The person's text of a search field, in either naming of the search requests.
QString person_field(const TDemoOrg& org, const TDemoPerson& p, const QString& field) {
    // Maps a field name of a request to the text searched in. Two namings lead to the same text,
    // such as "user_name" and "name". A person without a known department has an empty department
    // name and counts as belonging to org.code.
    const TDemoDepartment* d = org.department(p.department);
    if (field == u"user_id") return p.id;
    if (field == u"user_name" || field == u"name") return p.name;
    if (field == u"user_group_name" || field == u"department") return d ? d->name : QString();
    if (field == u"user_tel_office") return p.office_phone;
    if (field == u"user_tel_mobile") return p.mobile_phone;
    // The space keeps the two numbers apart: with 12 and 34 joined directly, a search for 23 would
    // match across the seam.
    if (field == u"phone") return p.office_phone + u' ' + p.mobile_phone;
    if (field == u"paycl") return p.title;
    if (field == u"user_work_name") return p.job;
    if (field == u"comp_name") return org.organisation_name(d ? d->organisation : org.code);
    // An unknown field gives an empty text, which holds() does not match with any word, so such a
    // field finds nobody and does no other harm to the search.
    return {};
}

// The fields searched when neither the caller nor the request names one. The list is built at the
// first call and shared by reference after that; C++ makes the start of a static local
// thread-safe.
const QStringList& all_search_fields() {
    static const QStringList fields{"user_id",         "user_name",       "user_group_name",
                                    "user_tel_office", "user_tel_mobile", "paycl",
                                    "comp_name"};
    return fields;
}

// The people a JSON search condition finds, file order.
std::vector<const TDemoPerson*> search_people(const TDemoOrg& org, const QString& condition,
                                              QStringList fields = {}) {
    // Text that is not a JSON object parses to an empty object. The word is then empty and holds()
    // refuses it, so a malformed condition finds nobody instead of failing.
    const QJsonObject c = QJsonDocument::fromJson(condition.toUtf8()).object();
    const QString word = c.value("search_word").toString().trimmed();
    // Fields given by the caller win over those of the request. 6050 relies on this: it runs one
    // search for each of its own fields with the same condition text.
    if (fields.isEmpty())
        for (const QJsonValue& f : c.value("search_field").toArray()) fields << f.toString();
    if (fields.isEmpty()) fields = all_search_fields();
    // A company code narrows the search to that organisation; anything else searches all.
    const QString scope = c.value("org_group_code").toString().toUpper();
    // A code that organisation_name does not know leaves scoped false, so the search runs over
    // everybody. The code is compared in upper case, so the organisations in the data need
    // upper-case codes to be matched.
    const bool scoped = !scope.isEmpty() && !org.organisation_name(scope).isEmpty();
    std::vector<const TDemoPerson*> out;
    for (const TDemoPerson& p : org.people) {
        const TDemoDepartment* d = org.department(p.department);
        // Within a scoped search a person without a known department is left out, since no
        // organisation can be read for him.
        if (scoped && (!d || d->organisation != scope)) continue;
        for (const QString& f : fields)
            if (holds(person_field(org, p, f), word)) {
                out.push_back(&p);
                // The first matching field is enough. Without the break a person whose id and name
                // both hold the word would be listed twice.
                break;
            }
    }
    // The pointers lead into org.people, so they are good as long as org lives and its list of
    // people does not change.
    return out;
}

// Carries over the XML record's fields by name and adds the department again under the two names
// class_max_code and class_group_name. All values that come from the record are texts here, the
// state and the row numbers included.
QJsonObject person_json(const TDemoOrg& org, const TDemoPerson& p, const TDemoPresence& presence) {
    QJsonObject o;
    for (const auto& [name, value] : demo_person_fields(org, p, presence)) o.insert(name, value);
    const TDemoDepartment* d = org.department(p.department);
    o.insert("class_max_code", d ? d->organisation : org.code);
    o.insert("class_group_name", d ? d->name : QString());
    return o;
}

// QJsonDocument has one constructor for arrays and one for objects, hence the choice. A value that
// is neither would come out as an empty object, so callers pass just these two kinds.
QByteArray json_bytes(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

}  // namespace

// Answers the questions about the organisation tree. Records are gathered in the order the client
// is to read them and wrapped once at the end. The organisation asked for is checked against that
// of the department or person found, so a class id of another organisation gives an empty answer.
QByteArray demo_org_answer(const TDemoOrg& org, const TPsPeerRequest& r,
                           const TDemoPresence& presence) {
    QList<QByteArray> records;
    // The 68xx commands are folded onto the 60xx ones: 6809 - 800 is 6009 and 6815 becomes 6015.
    // One switch therefore serves both ranges, and the tests inside it must use command, not
    // r.command.
    const int command = r.command >= 6800 && r.command < 6900 ? r.command - 800 : r.command;
    switch (command) {
        case 6009:  // the top departments of an organisation, their children and people
            // An empty parent code asks for the top departments. Each is followed directly by its
            // own children and people, so the rows of one top department stand together.
            for (const TDemoDepartment* top : org.departments_under(r.org_code, {})) {
                records << ps_xml_record(group_fields(*top, "G", org));
                add_children(records, org, *top, presence);
            }
            break;
        case 6013: {  // one department by class id or code: itself, its children, its people
            const TDemoDepartment* d =
                r.class_id == -1 ? org.department(r.group_code) : org.department_of_seq(r.class_id);
            // Covers both ways of asking: a department that was not found and one that belongs to
            // another organisation leave the records empty.
            if (!d || d->organisation != r.org_code) break;
            records << ps_xml_record(group_fields(*d, "T", org));
            add_children(records, org, *d, presence);
            break;
        }
        case 6030:
        case 6033: {  // people of an organisation whose name or id holds the text
            // An empty or blank text finds nobody, because holds() refuses an empty word. The text
            // is matched anywhere within the name or the id, ignoring case.
            const QString word = r.tail.trimmed();
            for (const TDemoPerson& p : org.people) {
                const TDemoDepartment* d = org.department(p.department);
                if (d && d->organisation == r.org_code &&
                    (holds(p.name, word) || holds(p.id, word)))
                    records << ps_xml_record(demo_person_fields(org, p, presence));
            }
            break;
        }
        case 6031: {  // the path of departments down to one person, with all that department
                      // holds: the chart shows it read, sub-departments and people alike
            const TDemoPerson* p = org.person(r.tail.trimmed());
            // The person is looked up first and may be missing; the null then passes on to d, so
            // the one test below covers an unknown person, an unknown department and a foreign
            // organisation.
            const TDemoDepartment* d = p ? org.department(p->department) : nullptr;
            if (!d || d->organisation != r.org_code) break;
            QList<QByteArray> path;
            // Climbs from the person's department to the top and prepends at each step, so the top
            // department comes first and a parent's row stands before its child's. The loop ends
            // at a department whose parent is not found, so the parent codes in the data must not
            // form a ring.
            for (const TDemoDepartment* up = d; up; up = org.department(up->parent))
                path.prepend(ps_xml_record(group_fields(*up, "G", org)));
            records << path;
            // The department's own row is already the last of the path, so what is added here is
            // just its children and people.
            add_children(records, org, *d, presence);
            break;
        }
        case 6032: {  // one department by class id, with its people
            const TDemoDepartment* d = org.department_of_seq(r.class_id);
            if (!d || d->organisation != r.org_code) break;
            records << ps_xml_record(group_fields(*d, "G", org));
            // Unlike 6013 this leaves out the sub-departments: the reply is the department's row
            // and those of its people.
            for (const TDemoPerson* member : org.people_of(d->code))
                records << ps_xml_record(demo_person_fields(org, *member, presence));
            break;
        }
        case 6015:
        case 6017:
        case 6018: {  // the people of a department and of those below it: all, online, not offline
            const TDemoDepartment* d = org.department_of_seq(r.class_id);
            if (!d || d->organisation != r.org_code) break;
            // A walk level by level, with the vector as its queue. The loop goes by index because
            // push_back may move the vector's storage, which would break an iterator or a range
            // loop; the department pointers themselves lead into org and stay good.
            std::vector<const TDemoDepartment*> walk{d};
            for (std::size_t i = 0; i < walk.size(); ++i) {
                for (const TDemoPerson* p : org.people_of(walk[i]->code)) {
                    const int state = presence ? presence(p->id) : 0;
                    // 6017 keeps just state 2, and 6018 drops just state 9. 6015 passes everybody.
                    // Without a presence function the state is 0 for everyone, so 6017 then finds
                    // nobody while 6018 gives the same people as 6015.
                    if ((command == 6017 && state != 2) || (command == 6018 && state == 9))
                        continue;
                    records << ps_xml_record(demo_person_fields(org, *p, presence));
                }
                for (const TDemoDepartment* child :
                     org.departments_under(walk[i]->organisation, walk[i]->code))
                    walk.push_back(child);
            }
            break;
        }
        default:
            return {};
    }
    // Finding nothing gives the same empty bytes as an unknown command, not a reply without
    // records.
    return records.isEmpty() ? QByteArray() : ps_xml_reply(records);
}

// The shape of the JSON depends on the command: an object of lists for 6050, an object with
// "result" for 6053 and 6054, a bare array for the others. The search itself is the same for the
// person commands; a command not listed gives empty bytes.
QByteArray demo_search_answer(const TDemoOrg& org, const TPsPeerRequest& r,
                              const TDemoPresence& presence) {
    QJsonArray found;
    switch (r.command) {
        case 6050: {  // one list per field, each person once
            QJsonObject lists;
            // Shared by the four field searches, so their order matters: a person whose name and
            // department both hold the word appears under user_name, which is searched first, and
            // is missing from user_group_name.
            QSet<QString> taken;
            for (const char* field :
                 {"user_name", "user_group_name", "user_field1", "user_work_name"}) {
                QJsonArray list;
                for (const TDemoPerson* p : search_people(org, r.text, {QLatin1String(field)}))
                    if (!taken.contains(p->id)) {
                        taken.insert(p->id);
                        list.append(person_json(org, *p, presence));
                    }
                // The list goes in even when it is empty, so the four names are present in the
                // answer. user_field1 is a field person_field does not know, which leaves its list
                // empty.
                lists.insert(QLatin1String(field), list);
            }
            return json_bytes(lists);
        }
        case 6053:
            for (const TDemoPerson* p : search_people(org, r.text))
                found.append(person_json(org, *p, presence));
            return json_bytes(QJsonObject{{"result", found}});
        case 6051:
        case 6056:
        case 6059:
        case 6060:
            for (const TDemoPerson* p : search_people(org, r.text))
                found.append(person_json(org, *p, presence));
            return json_bytes(found);
        case 6054: {  // departments whose name holds the word
            const QString word = QJsonDocument::fromJson(r.text.toUtf8())
                                     .object()
                                     .value("search_word")
                                     .toString()
                                     .trimmed();
            // Goes through the departments of the whole data file; the org_group_code of the
            // condition plays no part here, unlike in the searches for people. An empty word finds
            // no department, as holds() refuses it.
            for (const TDemoDepartment& d : org.departments)
                if (holds(d.name, word))
                    found.append(QJsonObject{
                        {"class_id", d.seq},
                        {"class_group_code", d.code},
                        {"class_group_name", d.name},
                        {"pull_group_name", org.organisation_name(d.organisation) + " > " + d.name},
                        {"class_org_group_code", d.organisation}});
            return json_bytes(QJsonObject{{"result", found}});
        }
        default:
            return {};
    }
}

// Gathers what the ds peer needs into one value. The server list and the rules are built here
// once, so ports must already hold the numbers in force and a later change of org does not reach
// them.
TDsPeerOptions demo_ds_options(const TDemoOrg& org, const QMap<QString, quint16>& ports) {
    TDsPeerOptions o;
    o.port = ports.value(QStringLiteral("ds"));
    o.server_list = demo_server_list(ports);
    o.rules_user_id.clear();  // each asking user's own
    o.rules_body1 = demo_rules_xml(org);
    // Sixteen characters in Latin-1 are sixteen bytes, one for each character, which is the
    // 128-bit key length named beside the line.
    o.rules_key =
        builtin_keys()->aes_key.left(16).toLatin1();  // AES-128 under the key's first half
    return o;
}

TCsPeerOptions demo_cs_options(const TDemoOrg& org, quint16 port) {
    TCsPeerOptions o;
    o.port = port;
    // Users are held by id, so of two people with the same id the later one's password would
    // replace the earlier one's. Ids in the data have to differ.
    for (const TDemoPerson& p : org.people) o.users.insert(p.id, p.password);
    o.login_key = builtin_keys()->login_encrypt_key;
    o.ots_key = builtin_keys()->ots_key;
    o.aes_key = builtin_keys()->aes_key;
    return o;
}

// Gives the confirmation that fits the request's type and keeps nothing: "c" is answered with
// success_create_dept, "d" with success_delete_dept. A body that is no JSON object has an empty
// type and so gets "fail".
QByteArray demo_dept_contacts_answer(const TPeerPacket& request) {
    const QString type =
        QJsonDocument::fromJson(request.body).object().value(QLatin1String("type")).toString();
    const char* answer = type == u"c"   ? "success_create_dept"
                         : type == u"d" ? "success_delete_dept"
                                        : "fail";
    return QJsonDocument(QJsonObject{{"type", QLatin1String(answer)}})
        .toJson(QJsonDocument::Compact);
}

namespace {

// The open room's row of the room lists with its members and last line time, in place of the
// one it had.
void write_open_room_row(const TDemoOrg& org, TFetchPeer& fetch, const QString& room,
                         const QStringList& ids, const QString& last) {
    // The rooms table has no unique key, so an INSERT OR REPLACE would leave the old row beside
    // the new one and list the room twice. Removing the row first is what makes this a
    // replacement; callers run it within their transaction, so the gap between the two statements
    // belongs to it.
    fetch.execute(QStringLiteral("DELETE FROM rooms WHERE room_key = ?1"), {room});
    // The member ids end with a bar too: demo1 and demo2 are stored as "demo1|demo2|", the form
    // the set-up rows have. The title stays empty because the room lists take an open room's title
    // from its open-room row.
    fetch.execute(QStringLiteral("INSERT INTO rooms VALUES(?1, '2', '', ?2, ?3, ?4, '0', 'open')"),
                  {room, ids.join(u'|') + u'|', org.names_of(ids), last});
}

}  // namespace

// The answer's result is "100" for a join that holds, "101" for a wrong password and "102" for an
// unknown room or person. Room key and user id go back as they came in, whatever the result. The
// checks write nothing, so a refused join leaves the tables as they were.
QByteArray demo_open_join_answer(const TDemoOrg& org, TFetchPeer& fetch,
                                 const TPeerPacket& request) {
    // One join at a time, in one transaction: the member rows and the room row change together.
    return fetch.in_transaction([&] {
        const QJsonObject o = QJsonDocument::fromJson(request.body).object();
        const QString room = o.value(QLatin1String("room_key")).toString();
        const QString user = o.value(QLatin1String("user_id")).toString();
        // Does two jobs: an empty text means the room is not in open_rooms, and "2" means it asks
        // for a password. Rooms of hidden_open_rooms are not looked up, so a join to one of them
        // by its key gives "102".
        const QString kind = fetch.value(
            QStringLiteral("SELECT secret_gubun FROM open_rooms WHERE room_key = ?1"), {room});
        // A room made here asks for its own password; the demo's for the demo's.
        QString pass = fetch.value(
            QStringLiteral("SELECT pass FROM open_passwords WHERE room_key = ?1"), {room});
        // The rooms made by the set-up have no row in open_passwords. For them the expected text
        // is the SHA-256 of the demo password in lower-case hex, so secret_pass must arrive as
        // such a digest.
        if (pass.isEmpty())
            pass = QString::fromLatin1(
                QCryptographicHash::hash(kDemoOpenRoomPassword, QCryptographicHash::Sha256)
                    .toHex());
        // Starts from success and lets a failed check change it. An unknown room or person is
        // tested first, so the password plays no part in that case.
        QString result = QStringLiteral("100");
        if (kind.isEmpty() || !org.person(user))
            result = QStringLiteral("102");
        else if (kind == u"2" && o.value(QLatin1String("secret_pass")).toString() != pass)
            result = QStringLiteral("101");
        // The query selects the constant 1, so a non-empty text means that a row exists.
        const bool member =
            !fetch
                 .value(QStringLiteral("SELECT 1 FROM open_members WHERE room_key = ?1 AND"
                                       " user_id = ?2"),
                        {room, user})
                 .isEmpty();
        // Somebody who is already a member gets "100" without a write. The member tables have no
        // unique key, so a second pair of rows would list him twice.
        if (result == u"100" && !member) {
            // Two tables record the same membership for different readers: open_members tells the
            // directory whether the user has joined, members makes the room appear in his room
            // lists. One without the other would show the room in just one of the two places.
            fetch.execute(QStringLiteral("INSERT INTO open_members VALUES(?1, ?2)"), {room, user});
            fetch.execute(QStringLiteral("INSERT INTO members VALUES(?1, ?2)"), {room, user});
            // Read back after the insert, so the newcomer is among the ids that go into the room
            // row.
            QStringList ids;
            for (const QStringList& row :
                 fetch.rows(QStringLiteral("SELECT user_id FROM open_members WHERE room_key = ?1"),
                            {room}))
                ids << row.value(0);
            // The room keeps its last line's time (a room made here its own).
            QString last = fetch.value(
                QStringLiteral("SELECT line_num_date FROM rooms WHERE room_key = ?1"), {room});
            // A room of the directory that nobody here has joined yet has no row in rooms, so
            // there is no time to keep and a fixed demo time stands in. From then on the row
            // exists and keeps its time over later joins.
            if (last.isEmpty()) last = demo_stamp(QStringLiteral("20261220090000"));
            write_open_room_row(org, fetch, room, ids, last);
        }
        return QJsonDocument(QJsonObject{{"result", result}, {"room_key", room}, {"user_id", user}})
            .toJson(QJsonDocument::Compact);
    });
}

// Makes the room in one transaction: its directory row, a password row when needed, the member
// rows and the room-list row. A refusal returns "102" with an empty key before anything is
// written, and invited is then left untouched. On success invited receives the members other than
// the creator.
QByteArray demo_open_create_answer(const TDemoOrg& org, TFetchPeer& fetch, const QString& login,
                                   const QByteArray& body, QStringList* invited) {
    return fetch.in_transaction([&] {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        const QString creator = login.toLower();
        const QString title = o.value(QLatin1String("room_title")).toString().trimmed();
        const auto answer = [&](const char* result, const QString& room) {
            return QJsonDocument(QJsonObject{{"result", QLatin1String(result)},
                                             {"room_key", room},
                                             {"create_user_id", creator}})
                .toJson(QJsonDocument::Compact);
        };
        // The creator named in the request must be the logged-in user, compared in lower case, and
        // must be a person of the demo. The title was trimmed before, so one of blanks counts as
        // empty.
        if (creator.isEmpty() || !org.person(creator) || title.isEmpty() ||
            o.value(QLatin1String("create_user_id")).toString().toLower() != creator)
            return answer("102", {});
        const QDateTime now = QDateTime::currentDateTime();
        // The key is a prefix and the time in milliseconds, for example OPEN_NEW_1700000000000.
        // The prefix keeps it apart from the OPEN_DEMO_ keys of the set-up.
        const QString room = QStringLiteral("OPEN_NEW_") + QString::number(now.toMSecsSinceEpoch());
        // The creator must stay first: the line that fills invited drops the first id to get the
        // others.
        QStringList ids{creator};
        // Ids that name nobody are dropped without an error, and so is one already taken, the
        // creator's included, which keeps the member rows free of duplicates.
        for (const QJsonValue& v : o.value(QLatin1String("invite_users")).toArray())
            if (const QString id = v.toObject().value(QLatin1String("user_id")).toString();
                org.person(id) && !ids.contains(id))
                ids << id;
        // Just "2" makes a room with a password; a missing field or another value gives an open
        // one. The alert setting works the other way round: just "N" turns it off.
        const bool secret = o.value(QLatin1String("secret_gubun")).toString() == u"2";
        const QString alert = o.value(QLatin1String("in_out_alert")).toString() == u"N"
                                  ? QStringLiteral("N")
                                  : QStringLiteral("Y");
        // Two digits are added to the 14 of date and time to reach the 16 that the set-up rooms
        // have, such as 2026120209000001. With equal widths the texts sort in order of time, which
        // the directory's ORDER BY create_date needs.
        const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral("00");
        // In the directory; one with a password asks for it at a join.
        fetch.execute(QStringLiteral("INSERT INTO open_rooms VALUES(?1, '2', ?2, ?3, '100', ?4, ?5,"
                                     " ?6, ?6, ?7, ?8, 'N', 'open', 'E')"),
                      {room, title, o.value(QLatin1String("description")).toString(),
                       QString::number(ids.size()), stamp, creator,
                       secret ? QStringLiteral("2") : QStringLiteral("1"), alert});
        // The password is stored as the request gives it, and a join compares secret_pass with it
        // unchanged. Both requests must therefore send it in the same form.
        if (secret)
            fetch.execute(QStringLiteral("INSERT INTO open_passwords VALUES(?1, ?2)"),
                          {room, o.value(QLatin1String("secret_pass")).toString()});
        for (const QString& id : ids) {
            fetch.execute(QStringLiteral("INSERT INTO open_members VALUES(?1, ?2)"), {room, id});
            fetch.execute(QStringLiteral("INSERT INTO members VALUES(?1, ?2)"), {room, id});
        }
        // Comes after the member rows and takes the stamp as the time of the last line, so the new
        // room sorts as a recent one in its members' lists.
        write_open_room_row(org, fetch, room, ids, stamp);
        if (invited) *invited = ids.mid(1);
        return answer("100", room);
    });
}

// Adds a channel room to a board and returns its members, the creator first. An empty list means
// refused: nothing was written and room_key is unchanged. Unlike demo_open_create_answer it hands
// back the creator too, so a caller that wants just the others has to skip the first.
QStringList demo_board_channel_create(const TDemoOrg& org, TFetchPeer& fetch, const QString& login,
                                      const QByteArray& body, QString* room_key) {
    return fetch.in_transaction([&]() -> QStringList {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        const QString creator = login.toLower();
        const QString board = o.value(QLatin1String("agile_code")).toString();
        const QString title = o.value(QLatin1String("channel_name")).toString().trimmed();
        const auto member_of_board = [&](const QString& id) {
            return demo_board_member(fetch, board, id);
        };
        // Besides a title and a matching user id, the creator must be a member of the board
        // itself. An unknown board code has no members to match, so it is refused by the same
        // test.
        if (creator.isEmpty() || title.isEmpty() ||
            o.value(QLatin1String("user_id")).toString().toLower() != creator ||
            !member_of_board(creator))
            return {};
        QStringList ids{creator};
        // dest_id is a list parted by bars, such as "demo2|Demo3|". The pieces are trimmed and put
        // in lower case, which gives demo2 and demo3; the empty piece after the last bar is
        // skipped. People who are not on the board are left out without an error.
        for (const QString& id : o.value(QLatin1String("dest_id")).toString().split(u'|'))
            if (const QString m = id.trimmed().toLower();
                !m.isEmpty() && !ids.contains(m) && org.person(m) && member_of_board(m))
                ids << m;
        const QDateTime now = QDateTime::currentDateTime();
        const QString room = QStringLiteral("AGILE_CH_") + QString::number(now.toMSecsSinceEpoch());
        fetch.execute(QStringLiteral("INSERT INTO rooms VALUES(?1, '2', ?2, ?3, ?4, ?5, '0',"
                                     " 'agile')"),
                      {room, title, ids.join(u'|') + u'|', org.names_of(ids),
                       now.toString(QStringLiteral("yyyyMMddhhmmss"))});
        // ?2 is used twice: the board's code is the key of its top room, so it is both the
        // channel's parent and its agile_code. The set-up rows of boards follow the same rule,
        // with "N" as the parent of a top room.
        fetch.execute(QStringLiteral("INSERT INTO boards VALUES(?1, ?2, ?2, ?3, '0')"),
                      {room, board, title});
        // child_cnt is a text column, as the answers carry it, so the count goes to a number and
        // back: "2" becomes "3". The update finds the board's own row because its code is its room
        // key.
        fetch.execute(QStringLiteral("UPDATE boards SET child_cnt = CAST(CAST(child_cnt AS"
                                     " INTEGER) + 1 AS TEXT) WHERE room_key = ?1"),
                      {board});
        for (const QString& id : ids)
            fetch.execute(QStringLiteral("INSERT INTO members VALUES(?1, ?2)"), {room, id});
        if (room_key) *room_key = room;
        return ids;
    });
}

namespace {

// The pair has a direction: "demo1|demo2" is what demo1 wrote about demo2, and "demo2|demo1" is
// another memo. Lower case on both sides lets edit() and read() meet on the same row however the
// ids are written.
QString memo_key(const QJsonObject& o) {
    return o.value(QLatin1String("user_id")).toString().toLower() + u'|' +
           o.value(QLatin1String("friend_id")).toString().toLower();
}

QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// No translation service runs here: the answer is the text given, under a mark that says so
// and names the language asked for (letters and dashes only).
QByteArray demo_translation(const QByteArray& request) {
    const QJsonObject o = QJsonDocument::fromJson(request).object();
    // The cut to 12 characters comes before the clean-up, so the name in the mark can be shorter
    // than 12 but not longer.
    QString language = o.value(QLatin1String("targetLang")).toString().left(12);
    // The name is put into HTML below without escaping, so characters such as the angle brackets
    // and the ampersand must not remain in it.
    language.remove(QRegularExpression(QStringLiteral("[^A-Za-z-]")));
    const QString text = o.value(QLatin1String("text")).toString();
    const QString mark = QStringLiteral("[Demo translation into %1]").arg(language);
    // An HTML text gets the mark as a paragraph of its own in front; a plain text gets it on the
    // same line. With targetLang "pt-BR" and the plain text "Hi" the contents are "[Demo
    // translation into pt-BR] Hi".
    const QString contents =
        o.value(QLatin1String("isHtml")).toBool()
            ? QStringLiteral("<p><b>") + mark + QStringLiteral("</b></p>") + text
            : mark + u' ' + text;
    return compact({{"result", "success"}, {"contents", contents}});
}

}  // namespace

// Saving an empty memo is how one is removed, so no row with an empty text is written. The
// answer's result is "100" when the change held and "200" when the statement failed.
QByteArray TDemoUserMemos::edit(const TPeerPacket& request) {
    const QJsonObject o = QJsonDocument::fromJson(request.body).object();
    const QString memo = o.value(QLatin1String("memo")).toString();
    // The two branches judge success differently. A delete that finds no row changes 0 rows and
    // still leaves the wanted state, so 0 counts as success; a write has to change at least one
    // row.
    const bool kept =
        memo.isEmpty()
            ? fetch_.execute(QStringLiteral("DELETE FROM user_memos WHERE pair = ?1"),
                             {memo_key(o)}) >= 0
            : fetch_.execute(QStringLiteral("INSERT OR REPLACE INTO user_memos VALUES(?1, ?2)"),
                             {memo_key(o), memo}) > 0;
    return compact({{"result", kept ? "100" : "200"}});
}

QByteArray TDemoUserMemos::read(const TPeerPacket& request) {
    const QJsonObject o = QJsonDocument::fromJson(request.body).object();
    const std::vector<QStringList> rows =
        fetch_.rows(QStringLiteral("SELECT memo FROM user_memos WHERE pair = ?1"), {memo_key(o)});
    // Having no memo is not an error: the result is "100" as well, and the memo field is simply
    // absent. A reader has to test for the field and not for the result.
    if (rows.empty() || rows.front().isEmpty()) return compact({{"result", "100"}});
    return compact({{"result", "100"}, {"memo", rows.front().front()}});
}

// 4654 adds an answer, 4656 changes one, and another command that arrives here deletes, so the
// caller must pass just the commands meant for it. Refusals, whatever their cause, share the one
// result "200".
QByteArray TDemoRecommendAnswers::change(std::int32_t command, const QString& login,
                                         const TPeerPacket& request) {
    const QJsonObject o = QJsonDocument::fromJson(request.body).object();
    const QString user = o.value(QLatin1String("user_id")).toString();
    const QString id = o.value(QLatin1String("answer_id")).toString();
    const QString keyword = o.value(QLatin1String("keyword")).toString();
    const QString content = o.value(QLatin1String("answer_content")).toString();
    const QByteArray refused = compact({{"result", "200"}});
    // The user named in the request must be the logged-in one, ignoring case. The statements below
    // then use login and not the request's spelling, so a user's rows are stored under one form of
    // his id.
    if (login.isEmpty() || user.compare(login, Qt::CaseInsensitive) != 0) return refused;
    // The transaction joins the insert to the query for the highest id. Another user's insert
    // between the two would otherwise give this user the number of the other's answer.
    return fetch_.in_transaction([&] {
        if (command == 4654) {
            if (keyword.isEmpty() || content.isEmpty()) return refused;
            fetch_.execute(QStringLiteral("INSERT INTO recommend_answers(user_id, keyword, content)"
                                          " VALUES(?1, ?2, ?3)"),
                           {login, keyword, content});
            // The column is AUTOINCREMENT, so a new row's id is above the earlier ones and MAX(id)
            // is the row just made. Row 12 goes out as ANSWER_12, the form that the change and the
            // deletion take apart again.
            const QString made = "ANSWER_" + fetch_.value(QStringLiteral("SELECT MAX(id) FROM"
                                                                         " recommend_answers"),
                                                          {});
            return compact({{"result", "100"},
                            {"answer_id", made},
                            {"keyword", keyword},
                            {"answer_content", content}});
        }
        // ANSWER_ is seven characters, so mid(7) leaves the number: ANSWER_12 gives 12. An id
        // without the prefix gives an empty text, which matches no integer id, so it ends as a
        // refusal below and not as a special case here.
        const QString row = id.startsWith(QLatin1String("ANSWER_")) ? id.mid(7) : QString();
        // Both statements name the owner beside the id, so an answer of another user counts as not
        // found. The deletion binds two values and the update four, which is why ?3 and ?4 stand
        // first in its text.
        const int changed =
            command == 4656
                ? fetch_.execute(QStringLiteral("UPDATE recommend_answers SET keyword = ?3,"
                                                " content = ?4 WHERE id = ?1 AND user_id = ?2"),
                                 {row, login, keyword, content})
                : fetch_.execute(QStringLiteral("DELETE FROM recommend_answers WHERE id = ?1 AND"
                                                " user_id = ?2"),
                                 {row, login});
        if (changed <= 0) return refused;
        // A deletion answers with the id alone; a change also gives back the new texts.
        if (command == 4655) return compact({{"result", "100"}, {"answer_id", id}});
        return compact({{"result", "100"},
                        {"answer_id", id},
                        {"keyword", keyword},
                        {"answer_content", content}});
    });
}

// The user id must be spelt as the login was when the answers were stored, since the comparison in
// the query is exact. Ordering by id gives the answers in the order they were added.
QByteArray TDemoRecommendAnswers::list(const QString& user) {
    QJsonArray answers;
    for (const QStringList& r :
         fetch_.rows(QStringLiteral("SELECT id, keyword, content FROM recommend_answers WHERE"
                                    " user_id = ?1 ORDER BY id"),
                     {user}))
        answers.append(QJsonObject{{"answer_id", "ANSWER_" + r.value(0)},
                                   {"keyword", r.value(1)},
                                   {"answer_content", r.value(2)}});
    // A user without answers gets empty bytes and not an object with an empty list.
    if (answers.isEmpty()) return {};
    return QJsonDocument(QJsonObject{{"answer_list", answers}}).toJson(QJsonDocument::Compact);
}

// Chooses a package for the buttons whose value1 is "FUNCTION BUTTON". value2 "SVC_TAB=TRUE", in
// any case of letters, selects the service package; otherwise value2 is read as a comma list in
// which LINK, SEARCH and ALRAM each switch on one part of the button package. Buttons with another
// value1 get none.
TNsPeerOptions demo_ns_options(const TDemoOrg& org, quint16 port) {
    TNsPeerOptions o;
    o.port = port;
    // The function-button groups hand out their package with the list tabs.
    for (const TDemoFunction& b : org.buttons)
        if (b.value1 == QLatin1String("FUNCTION BUTTON") &&
            b.value2.toUpper() == QLatin1String("SVC_TAB=TRUE"))
            o.button_packages.insert(b.code,
                                     {QLatin1String(kDemoButtonVersion),
                                      demo_service_package(b.code, org.ports.value("http"))});
        else if (b.value1 == QLatin1String("FUNCTION BUTTON"))
            o.button_packages.insert(
                b.code,
                {QLatin1String(kDemoButtonVersion),
                 demo_button_package(b.code, org.ports.value("http"),
                                     b.value2.split(u',').contains(QLatin1String("LINK")),
                                     b.value2.split(u',').contains(QLatin1String("SEARCH")),
                                     b.value2.split(u',').contains(QLatin1String("ALRAM")))});
    // These two switches belong with the watched lists below: the peer relays between the demo's
    // clients, and watched tells it whose members each user follows.
    o.relay_chat = true;
    o.relay_memo = true;
    o.server_utc.clear();  // the clock of this machine
    for (const TDemoPerson& p : org.people) {
        // Gathers the members of the person's chat groups into one list. Somebody in two groups is
        // named twice at first, hence the removal of duplicates. A person without groups gets an
        // empty list, not a missing entry.
        QStringList ids;
        for (const TDemoGroup& g : p.groups) ids << g.members;
        ids.removeDuplicates();
        o.watched.insert(p.id, ids);
    }
    return o;
}

// Sets up the responder that sends a request on to the function that builds its answer. presence,
// kept and pending may be empty functions: then states are 0, the chat groups come from the data
// file and the pending list is an empty array.
TPsPeerOptions demo_ps_options(const TDemoOrg& org, quint16 port, TDemoPresence presence,
                               TDemoKeptGroups kept, TDemoPendingRequests pending) {
    TPsPeerOptions o;
    o.port = port;
    // The captures are copies because the responder is called after this function has returned.
    // The copy of org also serves demo_person_fields: people are looked up in the copy, so their
    // addresses and the start of the vector belong to the same object.
    o.respond = [org, presence, kept, pending](const TPsPeerRequest& r) {
        switch (r.command) {
            case 6058:
                return std::vector<TPsPeerReply>{
                    {6058, pending ? pending(r.text) : QByteArray("[]")}};
            case 6201: {
                // The user id lies in data.reg_u_id of the request. When a level is missing the
                // chain of value() calls ends in an empty text, and the answer is then that of an
                // unknown user.
                const QString user = QJsonDocument::fromJson(r.text.toUtf8())
                                         .object()
                                         .value("data")
                                         .toObject()
                                         .value("reg_u_id")
                                         .toString();
                return std::vector<TPsPeerReply>{
                    {6201, demo_contacts_answer(org, user, kept ? kept(user) : std::nullopt)}};
            }
            case 6005:
            case 6006:
                return std::vector<TPsPeerReply>{
                    {r.command, demo_profiles(org, r.ids(), presence)}};
            case 6007: {
                // A search by condition ("ID|<user id>"): the person of that id; no other
                // condition finds anyone here.
                const QString kind = r.text.section(u'|', 0, 0).trimmed();
                // Takes everything after the first bar, further bars included. For "ID|demo1" the
                // kind is ID and the key demo1; a text without a bar has an empty key and gets an
                // empty reply.
                const QString key = r.text.section(u'|', 1).trimmed();
                return std::vector<TPsPeerReply>{
                    {6007, kind.compare(u"ID", Qt::CaseInsensitive) == 0 && !key.isEmpty()
                               ? demo_profiles(org, {key}, presence)
                               : QByteArray()}};
            }
            // A command reaches demo_org_answer just by being named in this list. The reply keeps
            // the number that was asked, so 6809 is answered as 6809 although it is worked out as
            // 6009.
            case 6009:
            case 6809:
            case 6013:
            case 6813:
            case 6030:
            case 6033:
            case 6830:
            case 6031:
            case 6831:
            case 6032:
            case 6015:
            case 6815:
            case 6017:
            case 6817:
            case 6018:
            case 6818:
                return std::vector<TPsPeerReply>{{r.command, demo_org_answer(org, r, presence)}};
            case 6050:
            case 6051:
            case 6053:
            case 6054:
            case 6056:
            case 6059:
            case 6060:
                return std::vector<TPsPeerReply>{{r.command, demo_search_answer(org, r, presence)}};
            default:
                // 6055 and the rest: nothing pending.
                return std::vector<TPsPeerReply>{{r.command, {}}};
        }
    };
    return o;
}

// Describes the demo's database as a list of set-up statements and a table of named queries with
// their parameters. The order of the statements counts: a table must be created before the rows
// that go into it, and hidden_open_rooms copies its columns from open_rooms. Texts of the data
// file enter the statements through sql_text.
TFetchPeerOptions demo_fetch_options(const TDemoOrg& org, quint16 port) {
    TFetchPeerOptions o;
    o.port = port;
    // The table has no unique key, so code that renews a room's row has to delete the old one
    // first, as write_open_room_row does. Counts and dates are texts throughout, since the answers
    // carry them as such.
    o.setup << QStringLiteral(
        "CREATE TABLE rooms(room_key TEXT, room_type TEXT, room_title TEXT, chat_entry_ids TEXT,"
        " chat_entry_names TEXT, line_num_date TEXT, unread_count TEXT, chat_gubun TEXT)");
    o.setup << QStringLiteral("CREATE TABLE members(room_key TEXT, user_id TEXT)");
    // The lines each member has to read (the others' lines since he joined, until his receipt
    // names them): the rooms' unread counts.
    o.setup << QStringLiteral(
        "CREATE TABLE line_unread(room_key TEXT, user_id TEXT, line_key TEXT, PRIMARY"
        " KEY(room_key, user_id, line_key))");
    // The primary key starts with the room, so it does not help a search by user alone. Counting a
    // user's unread lines over his rooms is such a search.
    o.setup << QStringLiteral("CREATE INDEX line_unread_user ON line_unread(user_id)");
    // The names members give a room for themselves (an ordinary room's rename).
    o.setup << QStringLiteral(
        "CREATE TABLE my_titles(room_key TEXT, user_id TEXT, title TEXT, PRIMARY KEY(room_key,"
        " user_id))");
    // The WHERE EXISTS lets the rename through just for a member of the room; for others the
    // SELECT gives no row and nothing is stored. The primary key of room and user makes a second
    // rename replace the first, and the shared title in rooms stays as it is.
    o.queries.insert(QStringLiteral("UPDATE_CHAT_ROOM_MY_TITLE"),
                     QStringLiteral("INSERT OR REPLACE INTO my_titles SELECT :ROOM_KEY,"
                                    " :ASKING_USER, :ROOM_TITLE WHERE EXISTS (SELECT 1 FROM members"
                                    " WHERE room_key = :ROOM_KEY AND user_id = :ASKING_USER)"));
    // Each user's pinned rooms by room kind, in the order of the user's last pin list.
    o.setup << QStringLiteral(
        "CREATE TABLE pins(user_id TEXT, chat_gubun TEXT, room_key TEXT, pin_order TEXT,"
        " PRIMARY KEY(user_id, room_key))");
    // The task-board rooms: a board's top room (parent "N") and its channels, each with the
    // board's code (its top room's key) and its own title.
    o.setup << QStringLiteral(
        "CREATE TABLE boards(room_key TEXT PRIMARY KEY, upper_room_key TEXT, agile_code TEXT,"
        " agile_title TEXT, child_cnt TEXT)");
    // Each room gives one row in rooms, one in members for every member and, for a board room, one
    // in boards.
    for (const TDemoRoom& r : org.rooms) {
        // A room's date is its newest line's, which the list shows beside it.
        QString last = demo_stamp(QStringLiteral("20261201090000"));
        // The stamps are digits from the year down, so the greater text is the later time. The
        // start value also acts as a floor: a room without lines, or with older ones, shows that
        // date.
        for (const TDemoLine& l : r.lines) last = std::max(last, l.date);
        // The values are handed to one arg() call, which fills the places in a single pass. A
        // title that happens to hold "%3" therefore stays as it is and does not swallow the next
        // value.
        o.setup << QStringLiteral("INSERT INTO rooms VALUES(%1, '2', %2, %3, %4, %6, '0', %5)")
                       .arg(sql_text(r.key), sql_text(r.title), sql_text(r.members.join('|') + '|'),
                            sql_text(org.names_of(r.members)), sql_text(r.kind), sql_text(last));
        add_user_rows(o.setup, "members", r.key, r.members);
        // A board's top room has no parent: it gets "N" as its parent and its own key as
        // agile_code. A channel gets the parent's key for both. The last value counts the rooms
        // that name this one as their parent, so it is 0 for a channel without rooms below it.
        if (r.kind == u"agile")
            o.setup << QStringLiteral("INSERT INTO boards VALUES(%1, %2, %3, %4, '%5')")
                           .arg(sql_text(r.key), sql_text(r.parent.isEmpty() ? "N" : r.parent),
                                sql_text(r.parent.isEmpty() ? r.key : r.parent), sql_text(r.title))
                           .arg(std::count_if(
                               org.rooms.begin(), org.rooms.end(),
                               [&r](const TDemoRoom& c) { return c.parent == r.key; }));
    }
    o.setup << QStringLiteral(
        "CREATE TABLE memos(msg_key TEXT, msg_gubun TEXT, msg_subject TEXT, msg_send_id TEXT,"
        " msg_send_name TEXT, msg_send_date TEXT, msg_recv_ids TEXT, msg_recv_name TEXT,"
        " msg_read_date TEXT, msg_res_date TEXT, msg_content TEXT, msg_file_list TEXT,"
        " use_survey_opt TEXT)");
    // One row for each recipient: the received box and the unread count join on it, while
    // msg_recv_ids in memos holds the same people as one text for display.
    o.setup << QStringLiteral("CREATE TABLE memo_to(msg_key TEXT, user_id TEXT)");
    // When each recipient first read a memo (keep_memo_read).
    o.setup << QStringLiteral(
        "CREATE TABLE memo_reads(msg_key TEXT, user_id TEXT, read_date TEXT, PRIMARY KEY(msg_key,"
        " user_id))");
    // The private memos people keep about each other (TDemoUserMemos), by "<user>|<friend>".
    o.setup << QStringLiteral("CREATE TABLE user_memos(pair TEXT PRIMARY KEY, memo TEXT)");
    // The urgent memos and their recipients, for the unread totals (demo_unread_totals).
    o.setup << QStringLiteral("CREATE TABLE urgent_memos(msg_key TEXT, user_id TEXT)");
    // The recommended answers people keep (TDemoRecommendAnswers).
    o.setup << QStringLiteral(
        "CREATE TABLE recommend_answers(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT,"
        " keyword TEXT, content TEXT)");
    // Who sent each urgent memo on which day (this machine's date), for the day's count.
    o.setup << QStringLiteral(
        "CREATE TABLE urgent_sent(msg_key TEXT PRIMARY KEY, send_id TEXT, send_day TEXT)");
    // The demo's survey for a survey memo the store does not hold (demo_surveys.h answers the
    // others).
    if (!org.survey.isEmpty()) o.survey_replies[25100] = "{\"SurveyContents\":" + org.survey + "}";
    // The sender's name is read through org.person without a test, so a memo's sender must be a
    // person of the data file. Recipients are not looked up that way.
    for (const TDemoMemo& m : org.memos) {
        // The places are filled out of numeric order because they follow the table's columns; a
        // column added to memos needs its place here as well. msg_read_date starts as an empty
        // text, which the unread query tests. The last column is added after arg() and says "1"
        // when the memo has a survey.
        o.setup << QStringLiteral(
                       "INSERT INTO memos VALUES(%1, %9, %2, %3, %4, %5, %6, %7,"
                       " '', %11, %8, %10, ")
                           .arg(sql_text(m.key), sql_text(m.subject), sql_text(m.from),
                                sql_text(org.person(m.from)->name), sql_text(m.date),
                                sql_text(m.to.join('|') + '|'), sql_text(org.names_of(m.to)),
                                sql_text(m.content), sql_text(m.kind), sql_text(m.files),
                                sql_text(m.reserved)) +
                       (m.survey_reply.isEmpty() && !m.survey ? QStringLiteral("'0')")
                                                              : QStringLiteral("'1')"));
        add_user_rows(o.setup, "memo_to", m.key, m.to);
        // Its survey, for whoever opens it: the sender's box asks as a sent survey, the
        // recipients' as a received one.
        if (!m.survey_reply.isEmpty()) {
            // The same reply is stored under two keys, "25100:<memo key>" and "25101:<memo key>",
            // so the sender's and the recipients' question find it without a case of their own.
            for (const int command : {25100, 25101})
                o.survey_replies_of_key.insert(QString::number(command) + u':' + m.key,
                                               m.survey_reply.toUtf8());
            // The lists of voters go in under "25102:" and the map's own key, one reply for each
            // entry, as an object whose userList holds the ids.
            for (auto it = m.voters.begin(); it != m.voters.end(); ++it)
                o.survey_replies_of_key.insert(
                    QStringLiteral("25102:") + it.key(),
                    QJsonDocument(QJsonObject{{"userList", QJsonArray::fromStringList(it.value())}})
                        .toJson(QJsonDocument::Compact));
        }
    }
    // The memo boxes of the asking user by page (older than DATE, LIMIT rows), newest first, and
    // one memo by its key.
    // A received memo carries when the asking user read it.
    const QString received =
        QStringLiteral(
            "SELECT m.msg_key, m.msg_gubun, m.msg_subject, m.msg_send_id, m.msg_send_name,"
            " m.msg_send_date, m.msg_recv_ids, m.msg_recv_name, COALESCE(r.read_date,"
            " m.msg_read_date) AS msg_read_date, m.msg_res_date, m.msg_content, m.msg_file_list,"
            " m.use_survey_opt FROM memos m JOIN memo_to t ON t.msg_key = m.msg_key LEFT JOIN"
            " memo_reads r ON r.msg_key = m.msg_key AND r.user_id = t.user_id WHERE t.user_id ="
            " :ASKING_USER AND ") +
        QLatin1String(kMemoDue) +
        QStringLiteral(
            " AND m.msg_send_date < :DATE%1 ORDER BY m.msg_send_date DESC LIMIT "
            "CAST(:LIMIT AS INTEGER)");
    // The boxes are paged by date: DATE is an excluded upper bound, so passing the date of the
    // last memo received gives the next older page. The empty argument removes the place for a
    // further condition, which gives the whole received box.
    o.queries.insert(QStringLiteral("NEW_GET_MSG_RECV"), received.arg(QString()));
    // Unread needs both tests: no row of this user in memo_reads and no read date stored in the
    // memo itself. The LEFT JOIN gives NULL for the missing row, which is why the first test is IS
    // NULL.
    o.queries.insert(
        QStringLiteral("NEW_GET_MSG_UNREAD"),
        received.arg(QStringLiteral(" AND r.read_date IS NULL AND m.msg_read_date = ''")));
    // The sent box holds the memos that went; the reserved box those waiting for their time.
    const QString sent = QStringLiteral(
        "SELECT * FROM memos m WHERE m.msg_send_id = :ASKING_USER AND %1%2 AND m.msg_send_date <"
        " :DATE ORDER BY m.msg_send_date DESC LIMIT CAST(:LIMIT AS INTEGER)");
    // The two boxes of the sender share one text and differ by the NOT before the same condition,
    // so a memo leaves the reserved box by the same test that lets it into the sent one.
    o.queries.insert(QStringLiteral("NEW_GET_MSG_SEND"),
                     sent.arg(QString(), QLatin1String(kMemoDue)));
    o.queries.insert(QStringLiteral("NEW_GET_MSG_RES"),
                     sent.arg(QStringLiteral("NOT "), QLatin1String(kMemoDue)));
    const QString one = QStringLiteral("SELECT * FROM memos WHERE msg_key = :MSG_KEY");
    o.queries.insert(QStringLiteral("GET_MSG_VIEW_MSG_RECV"), one);
    o.queries.insert(QStringLiteral("NEW_GET_MSG_INFO"), one);
    // The rooms of the asking user, those pinned first in their pin order, then newest first,
    // each with its last line (the list shows it under the room's name; a member change is no
    // room's last line) and the count of lines he has to read.
    // The open-room list (marker "OPEN_CHAT") holds the user's open rooms with their open-room
    // fields; the other lists the rest.
    const QString user_rooms = QStringLiteral(
        "SELECT r.room_key, r.room_type, r.room_title, r.chat_entry_ids, r.chat_entry_names,"
        " r.line_num_date, (SELECT COUNT(*) FROM line_unread u WHERE u.room_key = r.room_key AND"
        " u.user_id = :ASKING_USER) AS unread_count, r.chat_gubun,"
        " COALESCE(t.title, r.room_title) AS my_room_title, l.chat_type, "
        "l.chat_send_id, l.chat_send_name, "
        "l.chat_contents,"
        " l.chat_font_name, l.line_key AS last_line_key, o.title, o.description, o.max_user_cnt,"
        " o.join_user_cnt, o.create_date, o.chat_room_owner, o.secret_gubun, o.in_out_alert,"
        " CASE WHEN o.room_key IS NULL THEN '' ELSE 'Y' END AS is_join, o.room_state,"
        " CASE WHEN p.room_key IS NULL THEN 'N' ELSE 'Y' END AS is_fixedup,"
        " COALESCE(p.pin_order, '') AS fixedup_order, b.upper_room_key, b.agile_code,"
        " b.agile_title, b.child_cnt"
        " FROM rooms r JOIN members m ON m.room_key = r.room_key"
        " LEFT JOIN boards b ON b.room_key = r.room_key"
        " LEFT JOIN pins p ON p.room_key = r.room_key AND p.user_id = :ASKING_USER"
        " LEFT JOIN my_titles t ON t.room_key = r.room_key AND t.user_id = :ASKING_USER"
        " LEFT JOIN lines l ON l.rowid = (SELECT rowid FROM lines WHERE"
        " room_key = r.room_key AND chat_type NOT IN ('I', 'O', 'FO') ORDER BY CAST(line_key AS"
        " INTEGER) DESC LIMIT 1)"
        " LEFT JOIN (SELECT * FROM open_rooms UNION ALL SELECT * FROM hidden_open_rooms) o"
        " ON o.room_key = r.room_key WHERE m.user_id = :ASKING_USER AND %1"
        " ORDER BY COALESCE(b.upper_room_key, 'N') <> 'N', p.room_key IS NULL,"
        " CAST(p.pin_order AS INTEGER), r.line_num_date DESC");
    // A board's channels come after the top rooms, which the client places them under.
    const QString of_kind = user_rooms.arg(QStringLiteral(
        "r.chat_gubun = CASE COALESCE(:MARKER, '') WHEN 'OPEN_CHAT' THEN 'open' WHEN"
        " 'AGILE_CHAT' THEN 'agile' ELSE r.chat_gubun END AND (COALESCE(:MARKER, '') <> '' OR"
        " r.chat_gubun NOT IN ('open', 'agile'))"));
    // Both names run the same query, steered by the marker. OPEN_CHAT gives the open rooms and
    // AGILE_CHAT the board rooms; an empty or missing marker gives the kinds other than these two.
    // Another marker passes both parts of the condition and gives rooms of every kind.
    o.queries.insert(QStringLiteral("GET_ROOM_LIST"), of_kind);
    o.queries.insert(QStringLiteral("GET_CHAT_COLLRECT"), of_kind);
    // One room of the asking user by its key, as the lists give it (a room a line brings in
    // before the lists are read keeps its title).
    o.queries.insert(QStringLiteral("GET_CHAT_ROOM_SEARCH"),
                     user_rooms.arg(QStringLiteral("r.room_key = :ROOM_KEY")));
    // The base query joins members on the asking user, so an open room is described here just for
    // its members; the directory's query serves those who have not joined. The open-room fields
    // come from open_rooms and hidden_open_rooms together, so a hidden room is found too.
    o.queries.insert(
        QStringLiteral("GET_OPEN_CHAT_ROOM_INFO"),
        user_rooms.arg(QStringLiteral("r.chat_gubun = 'open' AND r.room_key = :ROOM_KEY")));
    // The organisation's open rooms (45, every fifth with a password), listed a page at a time
    // by date or title and filtered by a keyword in the title.
    o.setup << QStringLiteral(
                   "CREATE TABLE open_rooms AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                   " i + 1 FROM n WHERE i < 45) SELECT printf('OPEN_DEMO_%02d', i) AS room_key,"
                   " '2' AS room_type, printf('Open room %02d', i) AS title,"
                   " printf('Topic number %d', i) AS description, '100' AS max_user_cnt,"
                   " CAST(i % 7 + 1 AS TEXT) AS join_user_cnt, replace(date('%1', '+' || (i % 28)"
                   " || ' days'), '-', '') || '090000' || printf('%02d', i) AS create_date,"
                   " 'demo2' AS chat_room_owner, 'demo2' AS create_user_id,"
                   " CASE WHEN i % 5 = 0 THEN '2' ELSE '1' END AS secret_gubun,"
                   " 'Y' AS in_out_alert, 'N' AS is_join, 'open' AS chat_gubun,"
                   " 'E' AS room_state FROM n")
                   .arg(demo_stamp(QStringLiteral("2026-12-01 09:00:00")).left(10));
    // The open rooms demo1 is in: one demo1 made hidden (the directory does not list it) and
    // one of the directory's. Both are rooms of the room list, with their members.
    o.setup << QStringLiteral("CREATE TABLE hidden_open_rooms AS SELECT * FROM open_rooms WHERE 0");
    // The table was made with WHERE 0, which copies the columns of open_rooms but none of its
    // rows. The fourteen values must follow that column order, since the statement names no
    // columns.
    o.setup << QStringLiteral(
                   "INSERT INTO hidden_open_rooms VALUES('OPEN_DEMO_OWN', '2', 'Launch lounge',"
                   " 'Where the launch is planned', '100', '2', %1, 'demo1', 'demo1', '1', 'Y',"
                   " 'N', 'open', 'E')")
                   .arg(sql_text(demo_stamp(QStringLiteral("2026122009000001"))));
    o.setup << QStringLiteral("CREATE TABLE open_members(room_key TEXT, user_id TEXT)");
    // The passwords (digests) of the rooms made here that ask for one.
    o.setup << QStringLiteral("CREATE TABLE open_passwords(room_key TEXT PRIMARY KEY, pass TEXT)");
    const QStringList pair{QStringLiteral("demo1"), QStringLiteral("demo2")};
    // The loop stops at once when either person is missing from the data file, so a demo with
    // other people starts without these two memberships. The member text in the statement is
    // written out, so it has to change together with pair.
    for (const QString& key : {QStringLiteral("OPEN_DEMO_OWN"), QStringLiteral("OPEN_DEMO_02")}) {
        if (!org.person(pair[0]) || !org.person(pair[1])) break;
        add_user_rows(o.setup, "open_members", key, pair);
        add_user_rows(o.setup, "members", key, pair);
        o.setup << QStringLiteral(
                       "INSERT INTO rooms VALUES(%1, '2', '', 'demo1|demo2|', %2, %3, '0',"
                       " 'open')")
                       .arg(sql_text(key), sql_text(org.names_of(pair)),
                            sql_text(demo_stamp(QStringLiteral("20261220090000"))));
    }
    // Pages count from 1: with LIMIT 20, page 3 skips 40 rows and so shows the last 5 of the 45
    // rooms made above. When ORDER is not 'title' the CASE gives NULL for every row, so
    // create_date alone decides. instr() minds the case of letters, and an empty keyword matches
    // every title in SQLite.
    o.queries.insert(
        QStringLiteral("CREATE_OPEN_ROOM_LIST"),
        QStringLiteral("SELECT room_key, room_type, title, description, max_user_cnt,"
                       " join_user_cnt, create_date, chat_room_owner, create_user_id,"
                       " secret_gubun, in_out_alert, CASE WHEN EXISTS (SELECT 1 FROM"
                       " open_members m WHERE m.room_key = o.room_key AND m.user_id ="
                       " :USER_ID) THEN 'Y' ELSE 'N' END AS is_join, chat_gubun, room_state"
                       " FROM open_rooms o WHERE instr(title,"
                       " :KEYWORD) > 0 ORDER BY CASE WHEN :ORDER = 'title' THEN title END,"
                       " create_date DESC LIMIT CAST(:LIMIT AS INTEGER) OFFSET"
                       " (CAST(:PAGE AS INTEGER) - 1) * CAST(:LIMIT AS INTEGER)"));
    return o;
}

namespace {

// A drawn head-and-shoulders picture of 120 x 120 (the size the client keeps), its colours
// picked by the id, so that the people who have a picture look apart.
QByteArray demo_portrait(const QString& id) {
    // The same id gives the same picture at each start. The number may wrap round for long ids,
    // which is well defined for unsigned. For "ab" it is 97 * 31 + 98 = 3105.
    unsigned seed = 0;
    for (const QChar c : id) seed = seed * 31 + c.unicode();
    const QColor backs[] = {{0x9C, 0xC9, 0xE8}, {0xB8, 0xDE, 0xB0}, {0xF2, 0xCF, 0x9B},
                            {0xD7, 0xC1, 0xE8}, {0xF0, 0xB7, 0xB0}, {0xA8, 0xDC, 0xD6}};
    const QColor skins[] = {
        {0xF1, 0xC8, 0xA8}, {0xE0, 0xAC, 0x86}, {0xC6, 0x8C, 0x64}, {0x8D, 0x5C, 0x3E}};
    const QColor hairs[] = {{0x2B, 0x1D, 0x14},
                            {0x5A, 0x3A, 0x22},
                            {0x9A, 0x6B, 0x3A},
                            {0x1C, 0x1C, 0x24},
                            {0x7A, 0x7A, 0x80}};
    const QColor shirts[] = {{0x2F, 0x55, 0x8C},
                             {0x6B, 0x2D, 0x4F},
                             {0x3D, 0x6B, 0x3A},
                             {0x44, 0x44, 0x4C},
                             {0xB0, 0x5A, 0x2A}};
    // Each colour reads the seed from another bit on, so that two ids with the same background can
    // still differ in the rest. The remainder keeps the index inside the list whatever its length.
    // Seed 3105 gives background 3105 % 6 = 3, skin 388 % 4 = 0, hair 48 % 5 = 3 and shirt 6 % 5 =
    // 1.
    const auto pick = [&seed](const auto& list, int shift) {
        return list[(seed >> shift) % std::size(list)];
    };
    const QColor back = pick(backs, 0), skin = pick(skins, 3), hair = pick(hairs, 6),
                 shirt = pick(shirts, 9);
    // A new QImage holds undefined pixels, so the gradient has to cover the whole of it before the
    // figure is drawn.
    QImage image(120, 120, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, back.lighter(115));
    sky.setColorAt(1, back.darker(110));
    p.fillRect(image.rect(), sky);
    // Without this each shape would get the painter's default outline.
    p.setPen(Qt::NoPen);
    // The figure is painted from back to front, so the order of the shapes matters: shoulders,
    // neck, head, hair. The shoulders are an ellipse from y 88 to 158, of which the picture's edge
    // at 120 leaves the upper part.
    p.setBrush(shirt);
    p.drawEllipse(QRectF(14, 88, 92, 70));
    // The neck is a little darker than the face, which sets the chin off. It spans y 70 to 92 and
    // the head, drawn after it, reaches down to 78, so its upper end is hidden.
    p.setBrush(skin.darker(108));
    p.drawRect(QRectF(51, 70, 18, 22));
    p.setBrush(skin);
    p.drawEllipse(QRectF(37, 24, 46, 54));
    p.setBrush(hair);
    // Qt counts these angles in sixteenths of a degree, so 180 * 16 is a half turn. From 0 it runs
    // counter-clockwise, which gives the upper half of the ellipse: the hair on top of the head.
    p.drawChord(QRectF(35, 18, 50, 44), 0, 180 * 16);
    // Bit 12 of the seed decides, so it does not follow the background's choice directly. For seed
    // 3105 it is 0 and the hair stays short.
    if ((seed >> 12) % 2) {  // longer hair
        p.drawRoundedRect(QRectF(33, 34, 9, 34), 4, 4);
        p.drawRoundedRect(QRectF(78, 34, 9, 34), 4, 4);
    }
    // The painter is finished before the image is encoded, so that the drawing is complete and the
    // image is no longer in use by it.
    p.end();
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPEG", 90);
    return jpeg;
}

}  // namespace

namespace {

// The named fields of a multipart form's body (the request's boundary); empty for any other
// body.
QHash<QByteArray, QByteArray> form_fields(const THttpPeerRequest& r) {
    // Cuts the body at the boundary lines and stores each part's data under its field name; a name
    // that comes twice keeps its later data. The data are bytes and are not decoded, which lets a
    // picture pass through unchanged.
    QHash<QByteArray, QByteArray> fields;
    const QByteArray type = r.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) return fields;
    // In the body a boundary line starts with two dashes more than the value in the header:
    // boundary=XY in the header is --XY between the parts.
    const QByteArray boundary = "--" + type.mid(at + 9).trimmed();
    qsizetype part = r.body.indexOf(boundary);
    while (part >= 0) {
        // Steps over the boundary and the line end after it, two bytes, to the first header line
        // of the part.
        const qsizetype head = part + boundary.size() + 2;
        const qsizetype data = r.body.indexOf("\r\n\r\n", head);
        // The search includes the line end before the boundary, because that line end belongs to
        // the boundary and not to the data.
        const qsizetype next = r.body.indexOf("\r\n" + boundary, head);
        // After the closing boundary there is no further one, so next is -1 and the loop ends
        // here. A body that was cut off ends the same way, with the parts read so far. A blank
        // line found beyond the next boundary would belong to another part.
        if (data < 0 || next < 0 || data > next) break;
        const QByteArray headers = r.body.mid(head, data - head);
        // filename=" ends in the same letters, so the first hit is taken: it is the field's name
        // when that parameter stands before the file name in the header line.
        const qsizetype name = headers.indexOf("name=\"");
        if (name >= 0) {
            const qsizetype end = headers.indexOf('"', name + 6);
            // The name begins after the 6 characters of name=". The data begin after the 4 bytes
            // of the blank line, and taking off the same 4 makes the length end right before the
            // next boundary's line end.
            fields.insert(headers.mid(name + 6, end - name - 6),
                          r.body.mid(data + 4, next - data - 4));
        }
        // Skips that line end, so part stands on the boundary itself again, as in the first round.
        part = next + 2;
    }
    return fields;
}

// The pictures of the picture server by path, the uploads and deletions of their owners kept.
struct TDemoPictures {
    // Held for each look-up and change in the responder. The filling at the start needs no lock,
    // as no responder exists yet.
    std::mutex lock;
    QHash<QByteArray, QByteArray> by_path;
};

}  // namespace

// Returns the function that answers the demo's web requests, tried in this order: pictures, the
// picture forms, notices, emoticon packs, then two fixed addresses. org is read just during this
// call, for the first portraits; the responder keeps the port and the pictures.
THttpPeer::Responder demo_http_responder(const TDemoOrg& org, quint16 port) {
    // The responder owns the pictures through a shared pointer, so its copies work on the same set
    // and the set lives as long as the last of them. Uploads stay in memory and are gone after a
    // restart, when the drawn portraits are made anew.
    auto pictures = std::make_shared<TDemoPictures>();
    for (const TDemoPerson& person : org.people)
        if (person.picture)
            pictures->by_path.insert("/picture/" + person.id.toUtf8() + ".jpg",
                                     demo_portrait(person.id));
    return [port, pictures](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/picture/")) {
            // A query part is cut off before the look-up: "/picture/demo1.jpg?v=2" is stored as
            // "/picture/demo1.jpg".
            const qsizetype query = r.target.indexOf('?');
            std::lock_guard guard(pictures->lock);
            const auto found =
                pictures->by_path.constFind(query < 0 ? r.target : r.target.left(query));
            const bool known = found != pictures->by_path.constEnd();
            reply.content_type = "image/jpeg";
            reply.status = known ? 200 : 404;
            // The bytes are copied into the reply while the guard is still held. The iterator must
            // not be used after that, since an upload may rearrange the hash.
            reply.body = known ? *found : QByteArray();
            // A HEAD request gets the length the picture has but no body, so the length must be
            // noted before the body is cleared. An unknown picture has an empty body and announces
            // 0 with its 404.
            if (r.method == "HEAD") {
                reply.announce_length = reply.body.size();
                reply.body.clear();
            }
            return reply;
        }
        // The profile page's upload and deletion of the own picture.
        if (r.method == "POST") {
            const QHash<QByteArray, QByteArray> form = form_fields(r);
            const QByteArray command = form.value("CMD"), user = form.value("USER_ID");
            if (command == "PROFILE_PICTURE_UPDATE" || command == "PROFILE_PICTURE_DELETE") {
                // The id becomes part of a path. With a question mark in it the picture would be
                // stored under a key that the look-up, which cuts at that mark, could not reach; a
                // slash would make a further path level, and an empty id would name nobody.
                if (user.isEmpty() || user.contains('/') || user.contains('?')) {
                    reply.status = 400;
                    return reply;
                }
                std::lock_guard guard(pictures->lock);
                const QByteArray path = "/picture/" + user + ".jpg";
                // Removing a picture that is not there changes nothing and is answered like one
                // that was. After a deletion the path gives 404; the drawn portrait does not come
                // back while the program runs.
                if (command == "PROFILE_PICTURE_DELETE")
                    pictures->by_path.remove(path);
                else
                    pictures->by_path.insert(path, form.value("PIC_FILE"));
                return reply;
            }
        }
        // These helpers say by their result whether the request was theirs and fill in reply when
        // it was, so the first that accepts ends the search.
        if (demo_notice_answer(r, port, reply)) return reply;
        if (demo_emoticon_pack_answer(r, reply)) return reply;
        if (r.target.startsWith("/terms_agree_"))
            reply.body = R"({"result":"SUCCESS","agreed":"Y"})";
        // A request that fits none of the cases falls through to here and gets the reply as it was
        // constructed.
        if (r.target == "/ai/translate") reply.body = demo_translation(r.body);
        return reply;
    };
}

// Notes an urgent memo for the day's count and for the recipients' unread totals. Returns the
// recipients newly noted, so a memo that arrives a second time gives an empty list, the same as
// one that is not urgent or cannot be read.
QStringList keep_urgent_memo(TFetchPeer& fetch, const QByteArray& body) {
    TNY_memo_packet_fields f;
    if (!split_memo_packet(ns_peer_packet(NS_SEND_MSG, body), f) || f.msg_key.isEmpty()) return {};
    const QJsonObject option = QJsonDocument::fromJson(f.option.toUtf8()).object();
    // The option is compared as text, so a JSON number 1 does not count as urgent. An option that
    // is missing or is no JSON gives an empty text and ends here too.
    if (option.value(QLatin1String("useUrgentOpt")).toString() != u"1") return {};
    // msg_key is the table's primary key and OR IGNORE keeps the first row, so a repeated memo is
    // counted once for the day. The day is written as yyyyMMdd, the form demo_urgent_count_answer
    // compares with.
    fetch.execute(QStringLiteral("INSERT OR IGNORE INTO urgent_sent VALUES(?1, ?2, ?3)"),
                  {f.msg_key, f.send_id, QDate::currentDate().toString(u"yyyyMMdd")});
    QStringList kept;
    // urgent_memos has no unique key, so the statement itself checks for the pair. It changes a
    // row just for a new pair, and that count is what decides whether the id goes into the
    // returned list.
    for (const QString& id : ns_peer_memo_recipients(body))
        if (fetch.execute(QStringLiteral("INSERT INTO urgent_memos SELECT ?1, ?2 WHERE NOT EXISTS"
                                         " (SELECT 1 FROM urgent_memos WHERE msg_key = ?1 AND"
                                         " user_id = ?2)"),
                          {f.msg_key, id}) > 0)
            kept << id;
    return kept;
}

QByteArray demo_urgent_count_answer(TFetchPeer& fetch, const QByteArray& body) {
    // Reads a fixed-width text field: the offset is that of the packet, 8 more than in body, and
    // the text ends at its first NUL. Past the end of a short body it gives an empty text.
    const auto text_at = [&](int packet_offset, int width) {
        return QString::fromUtf8(body.mid(packet_offset - 8, width)).section(QChar(0), 0, 0);
    };
    // In body terms the user lies at 8 to 67 and the day at 68 to 79. The day comes from the
    // asking client, while the stored days are those of this machine.
    const QString user = text_at(16, 60), day = text_at(76, 12);
    const int sent =
        fetch
            .value(QStringLiteral("SELECT COUNT(*) FROM urgent_sent WHERE send_id = ?1 AND"
                                  " send_day = ?2"),
                   {user, day})
            .toInt();
    // The counts at 8 and 12 of the packet, the id from 16.
    QByteArray answer(88 - 8, '\0');
    // The answer is zero-filled, so the bytes not written stay NUL. Packet offset 8 is the start
    // of answer, hence the sent count at 0 and the daily limit at 4, both little-endian whatever
    // the machine.
    qToLittleEndian<qint32>(sent, answer.data());
    qToLittleEndian<qint32>(kDemoUrgentMemosADay, answer.data() + 4);
    // At most 59 bytes go into the field of 60, which leaves a NUL at its end.
    const QByteArray id = user.toUtf8().left(59);
    // As many bytes are replaced as are put in, so the answer keeps its 80 bytes and the fields
    // their places.
    answer.replace(8, id.size(), id);
    return answer;
}

QByteArray demo_unread_totals(TFetchPeer& fetch, const QString& user) {
    // A query handed in here must use ?1 for the user and give one number. Text that is no number,
    // such as that of a missing row, becomes 0.
    const auto count = [&](const QString& sql) { return fetch.value(sql, {user}).toInt(); };
    // The lines a member has to read, by the kind of their room.
    const auto lines = [&](const char* kinds) {
        // The condition on the room's kind is joined to the SQL as it stands, so it has to be a
        // fixed text like those below. Lines of a room without a row in rooms are not counted,
        // because the JOIN drops them.
        return fetch
            .value(QStringLiteral("SELECT COUNT(*) FROM line_unread u JOIN rooms r ON r.room_key ="
                                  " u.room_key WHERE u.user_id = ?1 AND ") +
                       QLatin1String(kinds),
                   {user})
            .toInt();
    };
    // The user at 8 of the packet, then from 60: memos, chat lines, alerts, urgent memos, and the
    // lines of board and open rooms.
    QByteArray body(84 - 8, '\0');
    // At most 49 bytes are written at the start of the 52 that lie before the first total, so a
    // NUL follows the id.
    const QByteArray id = user.toUtf8().left(49);
    body.replace(0, id.size(), id);
    // The order of this list is the order in the packet; a total moved here would be read as
    // another one. Memos are unread when no memo_reads row exists for the user and the memo is
    // due; urgent memos are counted by their rows in urgent_memos.
    const int totals[] = {
        count(QStringLiteral("SELECT COUNT(*) FROM memo_to t WHERE t.user_id = ?1 AND NOT EXISTS"
                             " (SELECT 1 FROM memo_reads r WHERE r.msg_key = t.msg_key AND"
                             " r.user_id = t.user_id) AND EXISTS (SELECT 1 FROM memos m WHERE"
                             " m.msg_key = t.msg_key AND ") +
              QLatin1String(kMemoDue) + u')'),
        lines("r.chat_gubun NOT IN ('agile', 'open')"),
        count("SELECT COUNT(*) FROM link_alerts WHERE alert_recv_id = ?1 AND"
              " (alert_read_date = '' OR instr(alert_read_date, '00000000') > 0)"),
        count("SELECT COUNT(*) FROM urgent_memos WHERE user_id = ?1"),
        lines("r.chat_gubun = 'agile'"),
        lines("r.chat_gubun = 'open'")};
    // The totals start at packet offset 60, body offset 52, four bytes apart: the sixth lies at 72
    // to 75, which fills the 76 bytes exactly. A seventh total would need a larger body.
    for (int i = 0; i < 6; ++i) qToLittleEndian<qint32>(totals[i], body.data() + 60 - 8 + 4 * i);
    return body;
}

// The file is made from constants alone, a heading and 400 numbered lines, so its bytes and length
// are the same at every call, which a size announced before a download relies on.
QByteArray demo_report_file() {
    QByteArray text = "Demo report: a file of the demo's file server, nothing real.\n";
    for (int i = 1; i <= 400; ++i)
        text += "Line " + QByteArray::number(i) + " of the demo report, kept to be downloaded.\n";
    return text;
}
