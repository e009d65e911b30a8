// Person searches: the three ways a search runs, the text search and its request texts, and
// the members of virtual groups.
#include "trees/person_search.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "model/user_names.h"
#include "platform/event_wait.h"
#include "trees/tree_calls.h"

using ordered_json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

ordered_json field_array(std::initializer_list<const char*> names) {
    ordered_json a = ordered_json::array();
    for (const char* n : names) a.push_back(n);
    return a;
}

const QString kGroup = QStringLiteral("GROUP");

bool in_virtual_groups(const TNY_dadi_config& c, const QString& company) {
    return !company.isEmpty() && c.Env_virtual_group_list.contains(company);
}

// The organisation code of a text search; null (empty) in the common form where the company
// would stand.
QString org_group_code(const TNY_dadi_config& c, const QString& kind, const QString& company,
                       bool common) {
    if (in_virtual_groups(c, company)) return company;
    if (c.Env_user_srh_myorg) {
        TNY_registry_lock lock;
        return self_contacts_item().user_org_code;
    }
    if (common) return {};
    if (!c.Env_virtual_group_list.isEmpty() && kind == kGroup) {
        // The organisation tabs known here, then the first extra organisation group.
        const QString extra = c.FC_org_etc_groups.isEmpty()
                                  ? QString()
                                  : get_token(1, c.FC_org_etc_groups.first(), QChar('\r'));
        return QStringList{org_tab_name1(), extra}.join('|');
    }
    return company.toUpper();
}

QString dump(const ordered_json& j) {
    return QString::fromStdString(j.dump());
}

}  // namespace

QString PL_make_ps_json_field_data(const TNY_dadi_config& c, const QString& text,
                                   const QString& kind, const QString& company) {
    ordered_json j = ordered_json::object();
    j["user_id"] = utf8(own_user_id());
    j["search_word"] = utf8(text);
    j["org_group_code"] = utf8(org_group_code(c, kind, company, false));
    if (kind == kGroup) {
        j["view_row"] = "9999";
        j["last_row"] = "0";
        return dump(j);
    }
    if (kind == u"ALL")
        j["search_field"] =
            field_array({"user_id", "user_name", "user_group_name", "user_work_name",
                         "user_tel_office", "user_tel_company", "user_tel_mobile"});
    else if (kind == u"NAME")
        j["search_field"] = field_array({"user_name", "user_id"});
    else if (kind == u"NAMEGROUP")
        j["search_field"] = field_array({"user_id", "user_name", "user_group_name"});
    else if (kind == u"WORK")
        j["search_field"] = field_array({"user_work_name"});
    else if (kind == u"PHONE")
        j["search_field"] = field_array({"user_tel_office", "user_tel_company", "user_tel_mobile"});
    else
        j["search_field"] = ordered_json::array();
    return dump(j);
}

namespace {

// The short field names of the second and third forms; "ALL" is the caller's.
ordered_json short_fields(const QString& kind, const ordered_json& all) {
    if (kind == u"ALL") return all;
    if (kind == u"NAME") return field_array({"name"});
    if (kind == u"WORK") return field_array({"workname"});
    if (kind == u"PHONE") return field_array({"phone"});
    return ordered_json::array();
}

}  // namespace

QString PL_make_ps_json_field_data_all(const TNY_dadi_config& c, const QString& text,
                                       const QString& kind, bool detail, const QString& company) {
    ordered_json j = ordered_json::object();
    j["user_id"] = utf8(own_user_id());
    j["search_word"] = utf8(text);
    j["org_group_code"] = utf8(org_group_code(c, kind, company, false));
    j["search_type"] = detail ? "detail" : "general";
    j["view_row"] = "9999";
    j["last_row"] = "0";
    if (kind != kGroup)
        j["search_field"] =
            short_fields(kind, field_array({"name", "comp_name", "department", "phone", "paycl",
                                            "payra", "email", "workname", "ufield1"}));
    return dump(j);
}

QString PL_make_ps_json_field_data_users(const TNY_dadi_config& c, const QString& text,
                                         const QString& kind, bool detail, const QString& company) {
    ordered_json j = ordered_json::object();
    j["user_id"] = utf8(own_user_id());
    j["search_word"] = utf8(text);
    const QString org = org_group_code(c, kind, company, true);
    j["org_group_code"] = org.isEmpty() ? ordered_json(nullptr) : ordered_json(utf8(org));
    j["match_type"] = "or";
    j["sort_by"] = "name";
    j["sort_order"] = "desc";
    j["equals"] = "LIKE";
    j["page"] = 1;
    j["view_size"] = 9999;
    if (!detail && kind != kGroup) {
        ordered_json all = ordered_json::array();
        if (!c.Env_search_type_all_field.trimmed().isEmpty()) {
            for (const QString& f : c.Env_search_type_all_field.split(','))
                if (!f.trimmed().isEmpty()) all.push_back(utf8(f.trimmed()));
        } else {
            all =
                field_array({"name", "comp_name", "department", "phone", "paycl", "payra", "email",
                             "workname", "ufield1", "ufield2", "ufield3", "ufield4", "ufield5"});
        }
        j["search_field"] = short_fields(kind, all);
    }
    return dump(j);
}

QString text_search_json(const TNY_dadi_config& c, const QString& text, const QString& kind,
                         const QString& company) {
    if (c.Env_use_search_all_dual)
        return PL_make_ps_json_field_data_all(c, text, kind, false, company);
    if (c.Env_use_search_common)
        return PL_make_ps_json_field_data_users(c, text, kind, false, company);
    return PL_make_ps_json_field_data(c, text, kind, company);
}

int text_search_command(const TNY_dadi_config& c, const QString& kind) {
    if (kind == kGroup) return 6054;
    if (c.Env_use_search_all_dual) return 6056;
    if (c.Env_use_search_common) return 6059;
    return 6053;
}

QString virtual_group_text(const QString& answer, QString& ids) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    QStringList all;
    bool recv = false, cc = false;
    QString out;
    for (const QJsonValue& v : doc.object().value(QLatin1String("search_user")).toArray()) {
        const QJsonObject g = v.toObject();
        QStringList group_ids;
        for (const QJsonValue& id : g.value(QLatin1String("user_ids")).toArray()) {
            const QString text = id.isString() ? id.toString() : id.toVariant().toString();
            if (!text.isEmpty()) group_ids << text;
        }
        if (group_ids.isEmpty()) continue;
        const QString name = g.value(QLatin1String("group_name")).toString();
        const QString joined = group_ids.join('|');
        if (name == u"recv") {
            out += joined + '\r';
            recv = true;
        } else if (name == u"cc") {
            out += (recv ? QString() : QStringLiteral("\r")) + joined + '\r';
            cc = true;
        } else if (name == u"bcc") {
            out += (!recv && !cc  ? QStringLiteral("\r\r")
                    : recv && !cc ? QStringLiteral("\r")
                                  : QString()) +
                   joined;
        } else {
            continue;
        }
        all += group_ids;
    }
    ids = all.join('|');
    return out;
}

QString first_user_ids(const QString& ids, int max_ids) {
    QStringList list = ids.split('|', Qt::SkipEmptyParts);
    if (max_ids > 0 && list.size() > max_ids) list = list.mid(0, max_ids);
    return list.join('|');
}

// ---- the searches ---------------------------------------------------------------------------

TNY_person_search::TNY_person_search(TNY_trees_context& context) : ctx_(context) {
    setup_event(FC_ps_event);
}

TNY_person_search::~TNY_person_search() {
    thread_.reset();  // joins its worker
}

void TNY_person_search::setup_event(TNY_ps_event& event) const {
    if (ctx_.calls.setup_ps_event) ctx_.calls.setup_ps_event(event);
}

bool TNY_person_search::PL_search_ps(int command, bool buddy_user, int max_ids, bool wait_animation,
                                     TNY_search_view view, TNY_picture_thread_type picture,
                                     const QString& kind, const QString& ids) {
    if (is_program_close() || ids.trimmed().isEmpty()) return false;
    const void* control = view.control ? view.control : view.tree;
    if (wait_animation) ctx_.wait_animation(control, true);
    const QString find = first_user_ids(ids, max_ids);
    add_log(QStringLiteral("[PL_search_ps] The user_ids to should find is below."), 0);
    add_log(QStringLiteral("[PL_search_ps-source] ") + ids, 0);
    add_log(QStringLiteral("[PL_search_ps-find] ") + find, 0);
    auto event = std::make_unique<TNY_ps_event>();
    setup_event(*event);
    bool ok = false;
    try {
        ok = search_ps_data(command, *event, buddy_user, nullptr, view.tree, picture, kind,
                            max_ids > 0 ? find : ids);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_search_ps] error -> ") + QString::fromUtf8(e.what()), 1);
    }
    if (wait_animation) ctx_.wait_animation(control, false);
    return ok;
}

void TNY_person_search::PL_search_ps_thread(int command, bool buddy_user, int max_ids,
                                            bool wait_animation, TNY_search_view view,
                                            TNY_picture_thread_type picture, const QString& ids) {
    (void)wait_animation;
    if (is_program_close() || ids.trimmed().isEmpty()) return;
    // One background search is tracked at a time; a second waits for the first to end.
    if (ctx_.FC_loading_user_buddy.load()) delay_while(20000, ctx_.FC_loading_user_buddy);
    // A search still out after the wait (its server silent) is set aside to end on its own:
    // joining its worker here held the window until the server answered, if ever.
    if (thread_ && !thread_->finished()) retired_.push_back(std::move(thread_));
    std::erase_if(retired_, [](const std::unique_ptr<TNY_ps_thread>& t) { return t->finished(); });
    thread_.reset();
    ctx_.FC_loading_user_buddy = true;
    thread_ = std::make_unique<TNY_ps_thread>();
    thread_->OnTerminate = [this](TNY_ps_thread* ended) {
        add_log(QStringLiteral("[PL_search_ps_thread_terminate] Thread is terminated."), 0);
        // A search set aside ends after the one that replaced it began.
        if (ended == thread_.get()) ctx_.FC_loading_user_buddy = false;
    };
    const QString find = first_user_ids(ids, max_ids);
    add_log(QStringLiteral("[PL_search_ps_thread] The user_ids to should find is below."), 0);
    add_log(QStringLiteral("[PL_search_ps_thread-source] ") + ids, 0);
    add_log(QStringLiteral("[PL_search_ps_thread-find] ") + find, 0);
    (void)search_ps_data(command, FC_ps_event, buddy_user, &thread_->ps_client(), view.tree,
                         picture, {}, max_ids > 0 ? find : ids);
    thread_->Start();
}

bool TNY_person_search::PL_search_ps_wait(int command, bool check_count, bool wait_animation,
                                          TNY_search_view view, TNY_picture_thread_type picture,
                                          const QString& ids, bool buddy_user) {
    (void)command;  // always a 6005 search
    if (ids.isEmpty()) return true;
    bool result = false;
    int attempts = 0;
    delay_until(30000, {}, [&](const QString&) {
        if (is_program_close()) {
            result = false;
            return true;
        }
        result =
            PL_search_ps(PS_GET_USERS_INFO, buddy_user, 0, wait_animation, view, picture, {}, ids);
        if (result && check_count && !ids.trimmed().isEmpty()) result = get_ps_record_count() > 0;
        if (!result) delay(retry_pause_ms);
        ++attempts;
        // The second attempt's result stands: a retry that loads the users reports success.
        return result || attempts >= 2;
    });
    return result;
}

bool TNY_person_search::PL_search_user(int command, const QString& json, const QString& retry_kind,
                                       bool show_error, bool wait_animation, TNY_search_view view,
                                       const QString& kind) {
    (void)retry_kind;
    const bool ok =
        PL_search_ps(command, false, 0, wait_animation, view, upict_all_item, kind, json);
    if (!ok && show_error) ctx_.notice(dictionary_text(99020), 3000);
    return ok;
}

void TNY_person_search::PL_user_search_buddy(const QString& text, const QString& kind,
                                             const QString& company) {
    const auto c = config();
    const TNY_search_tab_calls& tab = ctx_.calls.search_tab;
    auto no_result = [&] {
        if (ctx_.search_view) ctx_.search_view->Clear();
        if (tab.show_no_result) tab.show_no_result(dictionary_text(500185));
    };
    if (c->Env_search_gubun == 0) {
        ctx_.notice(dictionary_text(10071), 3000);
        return;
    }
    if (text.isEmpty()) {
        no_result();
        ctx_.FC_find_edit_search_txt.clear();
        if (tab.show_org_card) tab.show_org_card(ctx_.FC_current_org_tab == 1 ? 1 : 2);
        return;
    }
    if (text.trimmed().size() < c->Env_max_search_length) {
        ctx_.notice(dictionary_text(8000433), 3000);
        return;
    }
    delay(10);
    if (tab.show_search_filter) tab.show_search_filter();
    if (ctx_.search_view) ctx_.search_view->Clear();
    const QString json = text_search_json(*c, text, kind, company);
    add_log(QStringLiteral("[PL_user_search_buddy] ") + json, 0);
    const bool ok = PL_search_user(text_search_command(*c, kind), json, {}, false, false,
                                   {ctx_.search_view, nullptr}, kind);
    const int count = get_ps_record_count();
    if (ok && count > 0) {
        if (tab.clear_no_result) tab.clear_no_result();
        if (count > 10 && !c->Env_no_find_user_result_hint)
            ctx_.notice(dictionary_text(2471).replace(QLatin1String("%s"), QString::number(count)),
                        3000);
        else
            ctx_.hide_notice();
    } else {
        no_result();
    }
    if (c->Env_use_goto_org_1 && count == 1 && kind != kGroup) {
        if (tab.goto_org_of_first_row) tab.goto_org_of_first_row();
    } else if (ctx_.search_view && ctx_.search_view->count() > 0 && tab.show_result_tree) {
        tab.show_result_tree(true);
    }
}

QString TNY_person_search::PL_get_virtual_group_user(const QString& json) {
    if (json.isEmpty()) return {};
    TNY_ps_event event;
    setup_event(event);
    bool ok = false;
    try {
        ok = search_ps_data(6057, event, true, nullptr, nullptr, upict_none, {}, json);
    } catch (const std::exception& e) {
        add_log(
            QStringLiteral("[PL_get_virtual_group_user] error -> ") + QString::fromUtf8(e.what()),
            1);
    }
    if (!ok) return {};
    QString ids;
    const QString text = virtual_group_text(ps_last_group_userlist, ids);
    PL_search_ps(PS_GET_USERS_INFO, true, 0, false, {}, upict_inout_item, {}, ids);
    return text;
}
