// Presence-server records and their parsers: the element table of the node XML, the JSON key
// maps, the state map and the copies into user entries and group rows.
#include "model/ps_records.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "net/ps_client.h"
#include "net/rest_auth.h"  // json_find_value_str
#include "net/xml_reader.h"

namespace {

using R = TNY_PS_recieved_item;
using Setter = std::function<void(R&, const QString&)>;

int to_int(const QString& v, int fallback = 0) {
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

void add_connect_types(R& r, const QString& v) {
    for (const QString& code : v.split(QLatin1Char('|')))
        if (!code.isEmpty()) r.add_connect_type(code);
}

// Element names (lower case) of the node XML and what each sets.
const QHash<QString, Setter>& xml_setters() {
    static const QHash<QString, Setter> table = [] {
        QHash<QString, Setter> t;
        const auto as_is = [&](const char* name, QString R::*f) {
            t.insert(QLatin1String(name), [f](R& r, const QString& v) { r.*f = v; });
        };
        const auto decoded = [&](const char* name, QString R::*f) {
            t.insert(QLatin1String(name),
                     [f](R& r, const QString& v) { r.*f = html_entity_decode(v); });
        };
        const auto trimmed = [&](const char* name, QString R::*f) {
            t.insert(QLatin1String(name), [f](R& r, const QString& v) { r.*f = v.trimmed(); });
        };
        const auto integer = [&](const char* name, int R::*f) {
            t.insert(QLatin1String(name), [f](R& r, const QString& v) { r.*f = to_int(v); });
        };
        decoded("gubun", &R::gubun);
        integer("group_seq", &R::group_seq);
        integer("group_parent_id", &R::group_parent_id);
        decoded("group_name", &R::group_name);
        as_is("group_code", &R::group_code);
        t.insert(QStringLiteral("group_code_name"), [](R& r, const QString& v) {
            r.group_code_name = html_entity_decode(v);
            add_log(QStringLiteral("[group_code_name] ") + r.user_id + QLatin1Char('=') +
                        r.user_name + QLatin1Char('=') + r.group_code_name,
                    0);
        });
        decoded("group_field1", &R::group_field1);
        decoded("group_field2", &R::group_field2);
        decoded("group_field3", &R::group_field3);
        decoded("group_field4", &R::group_field4);
        decoded("group_field5", &R::group_field5);
        as_is("lower_all_user", &R::lower_all_user);
        as_is("lower_user", &R::lower_user);
        as_is("lower_group", &R::lower_group);
        as_is("org_code", &R::org_code);
        as_is("class_max_code", &R::org_code);
        as_is("user_id", &R::user_id);
        as_is("user_empno", &R::user_empno);
        as_is("user_jumin", &R::user_jumin);
        as_is("user_certnum", &R::user_certnum);
        decoded("user_name", &R::user_name);
        decoded("user_gbl_name", &R::user_gbl_name);
        decoded("user_nation_name", &R::user_nation_name);
        decoded("user_etc_name", &R::user_etc_name);
        decoded("user_aliasname", &R::user_aliasname);
        integer("user_extstate", &R::user_extstate);
        integer("user_phone_state", &R::user_phone_state);
        integer("user_etc_state", &R::user_etc_state);
        as_is("is_install", &R::user_is_install);
        decoded("user_paycl_name", &R::user_paycl_name);
        decoded("user_group_name", &R::user_group_name);
        decoded("user_address", &R::user_address);
        for (auto [n, f] : {std::pair{"user_payra_name", &R::user_payra_name},
                            {"user_class_name", &R::user_class_name},
                            {"user_group_code", &R::user_group_code},
                            {"user_add_group_code1", &R::user_add_group_code1},
                            {"user_add_group_code2", &R::user_add_group_code2},
                            {"user_add_group_code3", &R::user_add_group_code3},
                            {"user_zipno", &R::user_zipno},
                            {"user_birthday", &R::user_birthday},
                            {"user_birth_gubun", &R::user_birth_gubun},
                            {"user_tel_home", &R::user_tel_home},
                            {"user_certify", &R::user_certify},
                            {"user_block", &R::user_block},
                            {"user_gubun", &R::user_gubun},
                            {"user_view_org_groups", &R::user_view_org_groups},
                            {"emoticon", &R::user_emoticon},
                            {"member_class", &R::user_member_class},
                            {"user_dispatch_group", &R::user_dispatch_group},
                            {"user_work_place", &R::user_work_place},
                            {"user_office_work_name", &R::user_office_work_name},
                            {"user_virtual_group", &R::user_virtual_group},
                            {"user_work_type", &R::user_work_type},
                            {"user_role_group", &R::user_role_group},
                            {"user_work_status", &R::user_work_status},
                            {"working_flag", &R::user_working_flag},
                            {"community", &R::user_community}})
            as_is(n, f);
        for (auto [n, f] : {std::pair{"user_tel_office", &R::user_tel_office},
                            {"user_tel_company", &R::user_tel_company},
                            {"user_tel_mobile", &R::user_tel_mobile},
                            {"user_tel_fax", &R::user_tel_fax},
                            {"user_tel_roming", &R::user_tel_roming},
                            {"user_tel_ipphone", &R::user_tel_ipphone},
                            {"user_tel_ipphone_trk", &R::user_tel_ipphone_trk},
                            {"user_tel_ipphone_chl", &R::user_tel_ipphone_chl},
                            {"user_tel_ipphone_ip", &R::user_tel_ipphone_ip},
                            {"user_remote_tel_ipphone", &R::user_remote_tel_ipphone},
                            {"user_ipphone_hostname", &R::user_ipphone_hostname},
                            {"user_ipphone_dbgroup", &R::user_ipphone_dbgroup},
                            {"user_tel_ipphone_kind", &R::user_tel_ipphone_kind}})
            trimmed(n, f);
        t.insert(QStringLiteral("user_email"),
                 [](R& r, const QString& v) { r.user_email = html_entity_decode(v).trimmed(); });
        t.insert(QStringLiteral("user_sms_cnt"),
                 [](R& r, const QString& v) { r.user_sms_cnt = to_int(v, -1); });
        for (auto [n, f] : {std::pair{"user_homepage", &R::user_homepage},
                            {"user_bigo", &R::user_bigo},
                            {"user_picture_pos", &R::user_picture_pos},
                            {"user_field1", &R::user_field1},
                            {"user_field2", &R::user_field2},
                            {"user_field3", &R::user_field3},
                            {"user_field4", &R::user_field4},
                            {"user_field5", &R::user_field5},
                            {"user_caption1", &R::user_caption1},
                            {"user_caption2", &R::user_caption2},
                            {"user_caption3", &R::user_caption3},
                            {"user_caption4", &R::user_caption4},
                            {"user_caption5", &R::user_caption5},
                            {"connect_ip", &R::connect_ip},
                            {"connect_peerip", &R::connect_peerip},
                            {"user_xml_pic", &R::user_xml_pic},
                            {"port_sip_id", &R::user_esg_grade},
                            {"sip_id", &R::user_sip_id},
                            {"sip_pass", &R::user_sip_password},
                            {"absence_start_date", &R::absence_start_date},
                            {"absence_end_date", &R::absence_end_date},
                            {"working_time_view_opt", &R::working_time_view_opt},
                            {"user_work_name", &R::user_work_name},
                            {"user_comp_name", &R::user_comp_name},
                            {"user_duty_list", &R::user_duty_list},
                            {"user_duty_list_lang", &R::user_duty_list_lang},
                            {"user_memo", &R::user_memo},
                            {"user_goals", &R::user_goals},
                            {"user_leadership", &R::user_leadership}})
            decoded(n, f);
        t.insert(QStringLiteral("connect_type"), add_connect_types);
        return t;
    }();
    return table;
}

// JSON text of a member: a string's text, a number's digits, "" for missing or null.
QString json_text(const QJsonObject& o, const char* key) {
    return json_find_value_str(o, QLatin1String(key), QString());
}

// The person key map; detail adds class_group_name as the group name fallback.
void read_person(R& r, const QJsonObject& o, bool detail) {
    const auto d = [&](const char* k) { return html_entity_decode(json_text(o, k)); };
    const auto p = [&](const char* k) { return json_text(o, k); };
    r.user_id = p("user_id");
    r.user_state = TNY_PS_recieved_items::str_to_state_imageindex(p("user_state"));
    r.user_phone_state = to_int(p("user_phone_state"));
    r.user_aliasname = p("user_aliasname");
    r.user_name = d("user_name");
    r.user_paycl_name = d("user_paycl_name");
    r.user_class_name = p("user_class_name");
    r.user_payra_name = p("user_payra_name");
    r.user_group_name = d("user_group_name");
    r.user_tel_company = p("user_tel_company");
    r.user_tel_office = p("user_tel_office");
    r.user_tel_mobile = p("user_tel_mobile");
    r.user_picture_pos = p("user_picture_pos");
    r.org_code = p("class_max_code");
    r.user_email = p("user_email");
    r.user_tel_fax = p("user_tel_fax");
    r.user_work_name = d("user_work_name");
    r.user_member_class = p("member_class");
    r.user_comp_name = p("user_comp_name");
    r.user_dispatch_group = p("user_dispatch_group");
    r.user_work_place = d("user_work_place");
    r.user_office_work_name = d("user_office_work_name");
    r.user_virtual_group = d("user_virtual_group");
    r.user_work_type = d("user_work_type");
    r.user_role_group = d("user_role_group");
    r.user_work_status = d("user_work_status");
    r.user_working_flag = d("working_flag");
    r.user_duty_list = d("user_duty_list");
    r.user_duty_list_lang = d("user_duty_list_lang");
    r.user_memo = d("user_memo");
    r.user_goals = d("user_goals");
    r.user_community = d("community");
    r.user_leadership = d("user_leadership");
    add_connect_types(r, p("connect_type"));
    r.user_field1 = p("user_field1");
    r.user_field2 = p("user_field2");
    r.user_field3 = p("user_field3");
    r.user_field4 = p("user_field4");
    r.user_field5 = p("user_field5");
    r.user_caption1 = p("user_caption1");
    r.user_caption2 = p("user_caption2");
    r.user_caption3 = p("user_caption3");
    r.user_caption4 = p("user_caption4");
    r.user_caption5 = p("user_caption5");
    r.user_esg_grade = p("port_sip_id");
    if (detail && r.user_group_name.isEmpty()) r.user_group_name = d("class_group_name");
}

}  // namespace

std::atomic<int> ps_search_count{0};

// ---- record -----------------------------------------------------------------------------------

TNY_PS_recieved_item::~TNY_PS_recieved_item() {
    add_log(QStringLiteral("[TNY_PS_recieved_item.Destroy] ") + user_id, 0);
}

void TNY_PS_recieved_item::Assign(const TNY_PS_recieved_item* a) {
    if (!a || a == this) return;
    // Everything but the group fields, file_acs_rect and the work fields.
    assign_person_fields(*this, *a);
    assign_entry_fields(*this, *a);
    user_member_class = a->user_member_class;
    org_code = a->org_code;
    working_time_view_opt = a->working_time_view_opt;
    file_acs = a->file_acs;
}

int TNY_PS_recieved_item::get_connect_type() const {
    for (int code = 1; code <= 3; ++code)
        if (connect_type_list.contains(QString::number(code))) return code;
    return connect_type_list.isEmpty() ? 0 : to_int(connect_type_list.first());
}

void TNY_PS_recieved_item::add_connect_type(const QString& type) {
    if (!connect_type_list.contains(type)) connect_type_list << type;
}

void TNY_PS_recieved_item::Assign_person(TNY_contacts_item* e) const {
    if (!e) return;
    assign_person_fields(*e, *this);
    assign_entry_fields(*e, *this);
    e->user_member_class = user_member_class;
    e->user_org_code = org_code;
    e->working_time_view_opt = working_time_view_opt;
    e->user_work_name = user_work_name;
    e->user_comp_name = user_comp_name;
    e->user_dispatch_group = user_dispatch_group;
    e->user_work_place = user_work_place;
    e->user_virtual_group = user_virtual_group;
    e->user_office_work_name = user_office_work_name;
    e->user_work_type = user_work_type;
    e->user_role_group = user_role_group;
    e->user_work_status = user_work_status;
    e->user_duty_list = user_duty_list;
    e->user_duty_list_lang = user_duty_list_lang;
    e->user_goals = user_goals;
    e->user_leadership = user_leadership;
    e->user_community = user_community;
    e->user_working_flag = user_working_flag;
}

void TNY_PS_recieved_item::Assign_group(TNY_contacts_group_item* row) const {
    if (!row) return;
    row->Fseq = group_seq;
    row->FText = group_name;
    row->FParent_node_id = group_parent_id;
    row->Fuser_id = user_id;
    row->Fnation_name = user_nation_name;
    row->Forg_code = org_code;
    row->Fgroup_code = group_code;
    row->Fgroup_name = group_code_name;
    row->Flower_all_user = lower_all_user;
    row->Flower_user = lower_user;
    row->Flower_group = lower_group;
    row->Fpull_group_name = pull_group_name;
    QString short_name = group_name.section(QLatin1Char('('), 0, 0);
    if (short_name == group_name) short_name = group_name.section(QLatin1Char('['), 0, 0);
    row->FText_no_sep = short_name;
    row->Fpaycl_name = group_field1.isEmpty() ? user_paycl_name : group_field1;
    row->Fpayra_name = group_field2.isEmpty() ? user_payra_name : group_field2;
    row->Fclass_name = group_field3.isEmpty() ? user_class_name : group_field3;
    if (!row->Fpull_group_name.isEmpty())
        row->Fpull_group_name = remake_pull_group_name(*config(), row->Fpull_group_name);
}

// ---- list -------------------------------------------------------------------------------------

void TNY_PS_recieved_items::clear() {
    std::lock_guard g(lock_);
    FItems.clear();
}

int TNY_PS_recieved_items::Count() const {
    std::lock_guard g(lock_);
    return int(FItems.size());
}

TNY_PS_recieved_item* TNY_PS_recieved_items::at(int index) const {
    std::lock_guard g(lock_);
    return FItems[size_t(index)].get();
}

bool TNY_PS_recieved_items::has_user(const QString& id) const {
    std::lock_guard g(lock_);
    for (const auto& r : FItems)
        if (r->user_id == id) return true;
    return false;
}

std::vector<TNY_PS_recieved_item*> TNY_PS_recieved_items::Items() const {
    std::lock_guard g(lock_);
    std::vector<TNY_PS_recieved_item*> out;
    out.reserve(FItems.size());
    for (const auto& r : FItems) out.push_back(r.get());
    return out;
}

bool TNY_PS_recieved_items::add_user(std::unique_ptr<TNY_PS_recieved_item>& item) {
    std::lock_guard g(lock_);
    if (!item || has_user(item->user_id)) return false;
    FItems.push_back(std::move(item));
    return true;
}

bool TNY_PS_recieved_items::find_user_email(const QString& email) const {
    std::lock_guard g(lock_);
    for (const auto& r : FItems)
        if (r->user_email.compare(email, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TNY_PS_recieved_items::add_user_of_email(std::unique_ptr<TNY_PS_recieved_item>& item) {
    std::lock_guard g(lock_);
    if (!item || find_user_email(item->user_email)) return false;
    FItems.push_back(std::move(item));
    return true;
}

bool TNY_PS_recieved_items::find_user_id(const QString& user_id, int state) {
    std::lock_guard g(lock_);
    for (const auto& r : FItems) {
        if (r->user_id != user_id) continue;
        if (state != -1) r->user_state = state;
        return true;
    }
    return false;
}

bool TNY_PS_recieved_items::delete_user_id(const QString& user_id, int) {
    std::lock_guard g(lock_);
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [&](const auto& r) { return r->user_id == user_id; });
    if (it == FItems.end()) return false;
    FItems.erase(it);
    return true;
}

void TNY_PS_recieved_items::append(std::unique_ptr<TNY_PS_recieved_item> item) {
    std::lock_guard g(lock_);
    FItems.push_back(std::move(item));
}

int TNY_PS_recieved_items::str_to_state_imageindex(const QString& state) {
    bool ok = false;
    const int n = state.trimmed().toInt(&ok);
    if (!ok) return -1;
    if (n == 0 || n == 9) return 9;
    if (n >= 1 && n <= 7) return n + 1;
    if (n == 14) return 13;
    return -1;
}

QString TNY_PS_recieved_items::state_imageindex_to_str(int index) {
    if (index == 1 || index == 2) return QStringLiteral("1");
    if (index >= 3 && index <= 8) return QString::number(index - 1);
    return QStringLiteral("0");
}

void TNY_PS_recieved_items::splite_data(const QString& data, bool state_raw) {
    add_log(QStringLiteral("[splite_data] ") + ps_mask_secrets(data), 0);
    TNY_xml_parser parser;
    parser.scan_xml_data(data);
    const TNY_xml_node& nodes = parser.XmlNode();
    const auto& setters = xml_setters();
    std::unique_ptr<R> current;
    R* last = nullptr;  // the record appended last stays current until the next node_start
    for (int i = 0; i < nodes.Count(); ++i) {
        const TNY_xml_node_item* item = nodes.Items(i);
        if (!item || item->EndTag()) continue;
        const QString name = item->NameTag().toLower();
        if (name == QLatin1String("node_start")) {
            current = std::make_unique<R>();
            last = nullptr;
            continue;
        }
        R* target = current ? current.get() : last;
        if (!target) continue;
        if (name == QLatin1String("node_end")) {
            if (!current) continue;
            if (current->group_code_name.trimmed().isEmpty())
                current->group_code_name = current->user_group_name;
            last = current.get();
            append(std::move(current));
            continue;
        }
        // The setters decode the entities themselves.
        const QString value = TNY_xml_node::get_attr_raw(item, QStringLiteral("value"));
        if (name == QLatin1String("user_state")) {
            target->user_state = state_raw ? to_int(value) : str_to_state_imageindex(value);
            continue;
        }
        const auto it = setters.constFind(name);
        if (it != setters.constEnd()) it.value()(*target, value);
    }
}

int TNY_PS_recieved_items::split_persons(const QString& data, bool array, bool detail, bool unique,
                                         const QStringList& members, bool log) {
    if (log) add_log(QStringLiteral("[split_json_data] ") + ps_mask_secrets(data), 0);
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8());
    std::vector<QJsonArray> arrays;
    if (array) {
        if (doc.isArray()) arrays.push_back(doc.array());
    } else if (doc.isObject()) {
        for (const QString& m : members) {
            const QJsonValue v = doc.object().value(m);
            if (v.isArray()) arrays.push_back(v.toArray());
        }
    }
    QSet<QString> taken;
    int elements = 0;
    for (const QJsonArray& a : arrays) {
        elements += int(a.size());
        for (const QJsonValue& v : a) {
            if (!v.isObject()) continue;
            auto r = std::make_unique<R>();
            read_person(*r, v.toObject(), detail);
            if (unique) {
                if (taken.contains(r->user_id)) continue;
                taken.insert(r->user_id);
            }
            append(std::move(r));
        }
    }
    return elements;
}

void TNY_PS_recieved_items::split_search_data(const QString& data) {
    ps_search_count = split_persons(data, true, false, true, {}, false);
}

void TNY_PS_recieved_items::split_json_data(const QString& data, bool array) {
    split_persons(data, array, false, true,
                  {QStringLiteral("user_name"), QStringLiteral("user_group_name"),
                   QStringLiteral("user_field1"), QStringLiteral("user_work_name")},
                  true);
}

void TNY_PS_recieved_items::split_json_data_field(const QString& data, bool array) {
    split_persons(data, array, true, true, {QStringLiteral("result")}, true);
}

void TNY_PS_recieved_items::split_json_data_detail(const QString& data, bool array) {
    split_persons(data, array, true, false, {QStringLiteral("result")}, true);
}

void TNY_PS_recieved_items::split_json_group_data(const QString& data) {
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8());
    if (!doc.isObject()) return;
    for (const QJsonValue& v : doc.object().value(QStringLiteral("result")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        bool ok = false;
        const int seq = html_entity_decode(json_text(o, "class_id")).trimmed().toInt(&ok);
        if (!ok) return;
        auto r = std::make_unique<R>();
        r->group_seq = seq;
        r->group_code = html_entity_decode(json_text(o, "class_group_code"));
        r->group_name = html_entity_decode(json_text(o, "class_group_name"));
        r->pull_group_name = html_entity_decode(json_text(o, "pull_group_name"));
        r->org_code = html_entity_decode(json_text(o, "class_org_group_code"));
        append(std::move(r));
    }
}
