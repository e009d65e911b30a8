// The presence-server reply readers: the person step, the person and search readers with the
// "ALL" categories, the organisation-tree readers and the class-user menu reader.
#include "model/ps_readers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "model/ps_records.h"
#include "model/ps_tree.h"
#include "model/user_names.h"

namespace {

bool is_all_kind(const TNY_ps_packet_object& c) {
    return c.Fsearch_kind.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

// The after-read kind of a known user (new users: the same, except "no event" for the types
// that give uprsk_refresh).
TNY_ps_read_after_kind after_kind(TNY_picture_thread_type type, bool& for_new) {
    for_new = true;
    switch (type) {
        case upict_buddy_treeview:
            return uprsk_http_image;
        case upict_chat_item:
            return uprsk_http_image_chat;
        case upict_inout_item:
            return uprsk_http_image_inout;
        case upict_all_item:
        case upict_all_item_recall:
            return uprsk_http_image_all;
        default:
            for_new = false;
            return uprsk_refresh;
    }
}

void fire(TNY_ps_packet_object& c, int state, TNY_contacts_item* e, TNY_ps_read_after_kind k) {
    // The handler is optional. This runs outside the registry lock, since person_entry releases
    // its lock before it fires.
    if (c.FOnAfterReadEvent) c.FOnAfterReadEvent(&c, state, e, k);
}

void end_of_persons(TNY_ps_packet_object& c, const QString& reader, int count) {
    add_log(QStringLiteral("[%1] record count(%2)").arg(reader).arg(count), 3);
    // For these two types a last event with state -1 and no entry marks the end of the reply, even
    // when it held no records. Handlers have to expect the null entry.
    if (c.Fpicture_type == upict_all_item || c.Fpicture_type == upict_all_item_recall)
        fire(c, -1, nullptr, uprsk_http_image_all);
    add_log(QStringLiteral("[DEBUG] splite_xml_data end."), 3);
}

}  // namespace

TNY_contacts_group_items& org_group_rows() {
    return contacts_group_items1();
}

TNY_contacts_group_items& search_group_rows() {
    // Kept apart from the organisation rows, so a new search can clear its categories without
    // touching those.
    return contacts_group_items2();
}

QList<TNY_contacts_item*>& ps_found_users() {
    // Holds plain pointers to entries. read_users appends an entry only if it is not in the list
    // yet, and the list carries over from one reply to the next.
    static QList<TNY_contacts_item*> list;
    return list;
}

QStringList& search_org_keys() {
    static QStringList keys;
    return keys;
}

QString TNY_ps_readers::get_search_word(const QString& condition) {
    const QJsonDocument doc = QJsonDocument::fromJson(condition.toUtf8());
    // Text that is no JSON object gives an empty word, while an object without the member throws.
    // An empty word is contained in every string, so in an "ALL" search it puts each person under
    // all four categories.
    if (!doc.isObject()) return {};
    const QJsonValue v = doc.object().value(QStringLiteral("search_word"));
    if (v.isUndefined()) throw TNY_ps_exception("search_word: the member does not exist");
    if (v.isString()) return v.toString();
    // 17 digits keep a long number whole: 1012345678 stays "1012345678", where the default six
    // digits would give "1.01235e+09".
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    return {};
}

void TNY_ps_readers::clear_view(TNY_ps_packet_object&) {
    if (FViewControl) FViewControl->Clear();
}

void TNY_ps_readers::read(TNY_ps_packet_object& c, TNY_ps_reader kind, const QString& body) {
    // Several kinds share one reader and differ only in its last argument: true selects the
    // detailed search, or the tree form of the organisation readers.
    switch (kind) {
        case TNY_ps_reader::json_users:
            return read_json_users(c, body);
        case TNY_ps_reader::json_groups:
            return read_json_groups(c, body);
        case TNY_ps_reader::json_search_fields:
            return read_json_search(c, body, false);
        case TNY_ps_reader::json_search_detail:
            return read_json_search(c, body, true);
        case TNY_ps_reader::xml_users:
            return read_xml_users(c, body);
        case TNY_ps_reader::xml_base_groups:
            return read_xml_base(c, body, false);
        case TNY_ps_reader::xml_base_tree:
            return read_xml_base(c, body, true);
        case TNY_ps_reader::xml_child_groups:
            return read_xml_child(c, body, false);
        case TNY_ps_reader::xml_child_tree:
            return read_xml_child(c, body, true);
        case TNY_ps_reader::xml_class_users:
            return read_xml_class_users(c, body);
    }
}

// ---- the person step ----------------------------------------------------------------------

TNY_contacts_item* TNY_ps_readers::person_entry(TNY_ps_packet_object& c,
                                                const TNY_PS_recieved_item& r, bool lookup,
                                                bool fire_events, bool* was_new) {
    // The id is the registry key, so such a record cannot be stored. The null result makes the
    // callers skip it, and was_new is left as the caller set it.
    if (r.user_id.trimmed().isEmpty()) {
        add_log(QStringLiteral("[ps_readers] a person record without user id is skipped."), 0);
        return nullptr;
    }
    TNY_contacts_item* e = nullptr;
    bool is_new = false;
    {
        // One lock spans the lookup, the write and the registration, so no other thread can add
        // the same id in between or see a half-written entry under the lock.
        TNY_registry_lock lock;
        if (lookup) e = find_contacts_item_of_id(r.user_id);
        if (e) {
            r.Assign_person(e);
            // After Assign_person, because the new data can change the values the entry is found
            // by; the flags are then computed from the new data as well.
            reindex_contacts_item(e);
            set_user_enabled_flags(e);
            // Type 1 is kept once given. An entry of type 2 read by a buddy request becomes 1, and
            // an entry of type 1 read by another request stays 1; the remaining cases give 2.
            e->user_search_type = c.Fbuddy_user || e->user_search_type == 1 ? 1 : 2;
        } else {
            auto* fresh = new TNY_contacts_item;
            r.Assign_person(fresh);
            // The registry keeps one entry per id: when the id is present already (another
            // reply part or reader got there first) that entry takes the record instead.
            if (register_contacts_item(fresh, !c.Fbuddy_user)) {
                delete fresh;
                e = find_contacts_item_of_id(r.user_id);
                if (!e) return nullptr;
                r.Assign_person(e);
                reindex_contacts_item(e);
                set_user_enabled_flags(e);
            } else {
                e = fresh;
                is_new = true;
            }
        }
    }
    // Set before the early return, so callers that want no events still learn whether the entry
    // was made here.
    if (was_new) *was_new = is_new;
    if (!fire_events) return e;
    bool for_new = false;
    const TNY_ps_read_after_kind kind = after_kind(c.Fpicture_type, for_new);
    if (!is_new) {
        // Remembered across calls: the event for a new person carries this value, the state of the
        // last known person reported, not the new entry's own. A known person with state 3
        // followed by a new one gives 3 twice.
        last_state_ = e->user_state;
        fire(c, e->user_state, e, kind);
    } else if (for_new) {
        fire(c, last_state_, e, kind);
    }
    return e;
}

void TNY_ps_readers::add_to_return_list(TNY_contacts_item* e) {
    // A null list means that nobody asked for the result. Duplicates are recognised by user id,
    // not by pointer, and the first entry keeps its place.
    if (!Freturn_list || !e) return;
    for (const TNY_contacts_item* u : *Freturn_list)
        if (u->user_id == e->user_id) return;
    Freturn_list->append(e);
}

TNY_ps_tree_node* TNY_ps_readers::add_user_to_view(TNY_ps_packet_object&, TNY_contacts_item* e,
                                                   TNY_ps_tree_node* parent) {
    if (!FViewControl || !e) return nullptr;
    const auto c = config();
    TNY_ps_tree_node* node =
        FViewControl->add(parent, get_user_display_name(nullptr, e, 0, false, false), e->user_state,
                          nullptr, c->Env_view_use_pic ? 5 : 3);
    // The link goes both ways: the node leads to its user, and the entry knows its nodes. One
    // entry can have several nodes, as in an "ALL" search.
    node->User = e;
    e->Ftreenode_items.add(node);
    return node;
}

// ---- person readers -----------------------------------------------------------------------

void TNY_ps_readers::read_users(TNY_ps_packet_object& c, const TNY_PS_recieved_items& records,
                                const QString& reader, bool keep_found) {
    // Added to, not set, so the count grows over several replies of one request. It includes
    // records that are skipped below for lack of a user id.
    c.FRecordCount += records.Count();
    for (int i = 0; i < records.Count(); ++i) {
        TNY_contacts_item* e = person_entry(c, *records.at(i), true, true);
        if (!e) continue;
        add_to_return_list(e);
        add_user_to_view(c, e, nullptr);
        // Only the XML reader asks for this; the JSON users are not added to the found list.
        if (keep_found && !ps_found_users().contains(e)) ps_found_users().append(e);
    }
    end_of_persons(c, reader, records.Count());
}

void TNY_ps_readers::read_xml_users(TNY_ps_packet_object& c, const QString& body) {
    // Cleared before parsing, so a reply without records leaves an empty view and not the previous
    // result.
    if (FViewControl) FViewControl->Clear();
    TNY_PS_recieved_items records;
    records.splite_data(body);
    read_users(c, records, QStringLiteral("read_xml_users"), true);
}

void TNY_ps_readers::read_json_users(TNY_ps_packet_object& c, const QString& body) {
    if (FViewControl) FViewControl->Clear();
    TNY_PS_recieved_items records;
    records.split_json_data(body, false);
    read_users(c, records, QStringLiteral("read_json_users"), false);
}

void TNY_ps_readers::read_json_groups(TNY_ps_packet_object& c, const QString& body) {
    if (FViewControl) FViewControl->Clear();
    TNY_PS_recieved_items records;
    records.split_json_group_data(body);
    c.FRecordCount += records.Count();
    for (int i = 0; i < records.Count(); ++i) {
        auto* row = new TNY_contacts_group_item;
        records.at(i)->Assign_group(row);
        // The view's name marks which tree the row belongs to. Rows are made and stored even
        // without a view, then with an empty name.
        row->Ftreeview_name = FViewControl ? FViewControl->Name : QString();
        org_group_rows().add(row);
        if (FViewControl) FViewControl->add(nullptr, row->FText, 0, row, 5);
    }
    add_log(QStringLiteral("[read_json_groups] record count(%1)").arg(records.Count()), 3);
}

void TNY_ps_readers::read_json_search(TNY_ps_packet_object& c, const QString& body, bool detail) {
    TNY_ps_tree* tree = FViewControl;
    // Updates are held back while nodes are added and empty categories removed; EndUpdate at the
    // end is the counterpart.
    if (tree) {
        tree->Clear();
        tree->BeginUpdate();
    }
    TNY_PS_recieved_items records;
    if (detail)
        records.split_json_data_detail(body, true);
    else
        records.split_json_data_field(body, false);
    c.FRecordCount += records.Count();

    struct Category {
        const char* code;
        QString text;
        TNY_ps_tree_node* node = nullptr;
    };
    std::vector<Category> cats;
    QString word;
    // Without a view there are no categories: cats stays empty, the clean-up loop does nothing and
    // the search word is never tested.
    const bool all = tree && is_all_kind(c);
    if (tree) {
        word = get_search_word(c.Fsearch_condition);
        if (all) {
            search_group_rows().clear({});
            // The order is fixed: the matching below addresses these by index 0 to 3. A new
            // category belongs at the end, together with its own test.
            cats = {{"G_USERNAME", dictionary_text(8000405)},
                    {"G_GROUPNAME", dictionary_text(8000411)},
                    {"G_WORKNAME", dictionary_text(8000395)},
                    {"G_USERPHONE", dictionary_text(8000394)}};
            for (Category& cat : cats) {
                auto* row = new TNY_contacts_group_item;
                row->FText = cat.text;
                // The code serves as the row's name, by which the clean-up later removes the row
                // of an empty category.
                row->Ftreeview_name = QLatin1String(cat.code);
                search_group_rows().add(row);
                cat.node = tree->add(nullptr, cat.text, 0, row, 3);
            }
        }
    }
    const auto has = [&](const QString& field) {
        return field.contains(word, Qt::CaseInsensitive);
    };
    for (int i = 0; i < records.Count(); ++i) {
        bool is_new = false;
        // A detailed search skips the lookup and goes straight to registering. A known user is
        // still found there, because the registry refuses the second entry, so is_new stays
        // correct.
        TNY_contacts_item* e = person_entry(c, *records.at(i), !detail, true, &is_new);
        if (!e) continue;
        // Collects ids as "u1|u2|", with a closing separator. The field search lists only people
        // who were new here, the detailed search each person read.
        if (is_new || detail) c.Fregister_friends += e->user_id + QLatin1Char('|');
        add_to_return_list(e);
        if (!all) {
            add_user_to_view(c, e, nullptr);
            continue;
        }
        // The tests are independent, so one person can appear more than once: a word found in both
        // the name and the group name gives a node under each of the two categories. Someone who
        // matches nowhere gets no node but stays in the return list.
        if (has(e->user_id) || has(e->user_name)) add_user_to_view(c, e, cats[0].node);
        if (has(e->user_group_name)) add_user_to_view(c, e, cats[1].node);
        if (has(e->user_work_name)) add_user_to_view(c, e, cats[2].node);
        if (has(e->user_tel_office) || has(e->user_tel_company))
            add_user_to_view(c, e, cats[3].node);
    }
    for (const Category& cat : cats) {
        if (!cat.node->children().empty()) {
            cat.node->Expanded = true;
            continue;
        }
        // The node goes before its row, because it holds a pointer to that row. Categories with
        // people are expanded instead and keep both.
        tree->delete_node(cat.node);
        search_group_rows().clear(QLatin1String(cat.code));
    }
    end_of_persons(c,
                   detail ? QStringLiteral("read_json_search_detail")
                          : QStringLiteral("read_json_search_fields"),
                   records.Count());
    if (tree) {
        // Only after the empty categories are gone and the end event has fired, so the view shows
        // the finished result in one step; then it scrolls to the top.
        tree->EndUpdate();
        tree->TopScroll();
    }
}
