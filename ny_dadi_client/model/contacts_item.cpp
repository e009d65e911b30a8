// The user entry, its live-client codes, the registry and its lookups.
//
// Lookups other than by id go through hash indexes kept beside the registry and guarded by the
// registry lock. Entries are changed in place by their callers, so an entry is re-indexed
// lazily: register_contacts_item, set_user_enabled_flags (which every updater runs after
// changing an entry) and reindex_contacts_item mark it, and the next lookup re-reads the marked
// entries only. Keys that depend on settings (full IP-phone numbers, display names) are rebuilt
// when a new settings snapshot is published. When several entries match, the one registered
// first wins.
#include "model/contacts_item.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <limits>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/phone_rules.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "model/contacts_user_data.h"
#include "model/friends.h"
#include "model/user_names.h"

// ---- entry --------------------------------------------------------------------------------------

TNY_contacts_item::TNY_contacts_item() = default;

TNY_contacts_item::~TNY_contacts_item() {
    clear();
}

// FOnerror is whatever the last register_contacts_item call for this object passed in; while it is
// empty, errors are dropped silently.
void TNY_contacts_item::report_error(const QString& text, TNY_error_position pos) {
    if (FOnerror) FOnerror(this, text, pos);
}

// Resets only the rectangles listed. Others, such as Ftext_rect or Fclose_rect, keep their last
// value, so a new hit rectangle that must be emptied here has to be added to the list.
void TNY_contacts_item::initial_rect() {
    for (TRect* r :
         {&Fcheck_rect, &Fuser_rect, &Fweb_con_rect, &Fstate_rect, &Fsex_rect, &Foffice_tel_rect,
          &Fipphone_tel_rect, &Fmobile_tel_rect, &Fcomp_tel_rect, &Fmail_rect, &Fipphone_rect,
          &Fcelebrate_rect, &Fbirthday_rect, &Fhomepage_rect, &Ffile_rect, &Fmessage_rect,
          &Fcall_mobile_rect, &Fcall_office_rect, &Fchat_rect})
        *r = TRect{};
}

// Each call takes and releases the lock of its own list, so the two list locks are never held
// together.
void TNY_contacts_item::clear() {
    Fcontacts_nodes.clear();
    Ftreenode_items.clear();
}

// This is a list of values, not a bit test: 6 is busy and 7 is not, 9 is busy and 8 is not.
bool TNY_contacts_item::get_busy_chat() const {
    switch (user_extstate) {
        case 2:
        case 3:
        case 6:
        case 9:
        case 10:
        case 11:
        case 14:
        case 15:
            return true;
        default:
            return false;
    }
}

// Overwrites indexed fields (phones, mail, user_empno, user_sip_id) but marks nothing. After using
// it on a registered entry, run set_user_enabled_flags or reindex_contacts_item, or lookups go on
// answering by the old keys. user_id is copied too, while the registry keeps its old key: with
// another id, sync would no longer recognise the entry and would skip it.
void TNY_contacts_item::Assign(const TNY_contacts_item* a) {
    if (!a || a == this) return;
    assign_person_fields(*this, *a);
    assign_entry_fields(*this, *a);
    // Neither of the shared copy templates takes user_pass, so it is copied separately.
    user_pass = a->user_pass;
}

// Fields not named here, such as user_empno or user_tel_ipphone, keep their earlier values, so a
// reused entry can carry over data of the person it held before.
void TNY_contacts_item::assign_contacts(const TNY_contacts_user_data* a) {
    if (!a) return;
    user_id = a->key;
    user_name = a->name;
    user_paycl_name = a->paycl_name;
    user_comp_name = a->comp_name;
    user_group_code = a->par_key;
    user_group_name = a->dept_name;
    user_tel_mobile = a->tel_mobile;
    user_tel_office = a->tel_comp;
    user_tel_fax = a->fax;
    user_email = a->email;
    user_address = a->comp_addr;
    user_zipno = a->post_code;
    user_birthday = a->birth;
    user_memo = a->etc1;
    user_gubun = QStringLiteral("4");
}

// The record receives user_pass and user_jumin in plain form, so the rule that these are never
// logged or written to a file extends to every record filled here.
void TNY_contacts_item::Assign_record(TNY_contacts_record& d) const {
    assign_person_fields(d, *this);
    d.user_pass = user_pass;
    d.user_empno = user_empno;
    d.user_certify = user_certify;
    d.user_block = user_block;
    d.user_esg_grade = user_esg_grade;
    d.working_time_view_opt = working_time_view_opt;
    d.absence_start_date = absence_start_date;
    d.absence_end_date = absence_end_date;
    d.user_writetime = user_writetime;
}

void TNY_contacts_item::enable_buttons(int /*gubun*/) {
    user_msg_enabled = user_chat_enabled = user_snd_file_enabled = false;
    user_home_enabled = user_phone_enabled = false;
    btn_msg_enabled = btn_chat_enabled = btn_snd_file_enabled = false;
}

// ---- live clients -------------------------------------------------------------------------------
// Codes: 0 OUT, 1 APP (PC clients), 2 WEB, 3 CON (web clients), 4 to 7 mobile. A line that is
// no number reads as 0. Comparisons with 4 and above are unsigned: a negative code is large.

namespace {

// Because 0 is also a PC code, one unreadable line is enough to make connect_type_in_app true and
// connect_type_only_mobile false.
int code_of(const QString& line) {
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool is_pc_code(int c) {
    return c == 0 || c == 1;
}

bool is_mobile_code(int c) {
    return unsigned(c) >= 4u;
}

}  // namespace

// The order of preference is 1, 2, 3, whatever the order of the list: lines "5", "3", "1" give 1.
int TNY_contacts_item::get_connect_type() const {
    for (int want : {1, 2, 3})
        for (const QString& line : connect_type_list)
            if (code_of(line) == want) return want;
    // Reached only when no line is 1, 2 or 3. The first line then decides, so "5", "4" gives 5; an
    // empty list gives 0.
    return connect_type_list.isEmpty() ? 0 : code_of(connect_type_list.first());
}

// Compares by number and stores the plain decimal form: " 02 " is kept as "2", and a later "2" is
// refused as a duplicate. Code 0 is never stored by this route.
bool TNY_contacts_item::add_connect_type(const QString& type) {
    bool ok = false;
    const int code = type.trimmed().toInt(&ok);
    if (!ok || code == 0) return false;
    for (const QString& line : connect_type_list)
        if (code_of(line) == code) return false;
    connect_type_list.append(QString::number(code));
    return true;
}

// Unlike add_connect_type this accepts 0, and "0" removes every line that reads as 0, unreadable
// ones included. An argument that is no number removes nothing.
void TNY_contacts_item::delete_connect_type(const QString& type) {
    bool ok = false;
    const int code = type.trimmed().toInt(&ok);
    if (!ok) return;
    connect_type_list.removeIf([code](const QString& line) { return code_of(line) == code; });
}

// An entry without any client code counts as a PC client here, whereas connect_type_only_app
// returns false for it.
bool TNY_contacts_item::connect_type_in_app() const {
    if (connect_type_list.isEmpty()) return true;
    return std::any_of(connect_type_list.begin(), connect_type_list.end(),
                       [](const QString& l) { return is_pc_code(code_of(l)); });
}

bool TNY_contacts_item::connect_type_only_app() const {
    bool app = false, other = false;
    for (const QString& line : connect_type_list) {
        const int c = code_of(line);
        // Code 0 counts as the PC client only while the user is online. Lines "1" and "0"
        // therefore give true for an online user and false for an offline one.
        if (c == 1 || (c == 0 && online_user()))
            app = true;
        else
            other = true;
    }
    add_log(QStringLiteral("[connect_type_only_app]FL_cnt - %1 | FL_app - %2 | FL_other - %3")
                .arg(connect_type_list.size())
                .arg(app ? "True" : "False", other ? "True" : "False"),
            3);
    return !connect_type_list.isEmpty() && app && !other;
}

bool TNY_contacts_item::connect_type_web_or_mobile() const {
    return !connect_type_list.isEmpty() && !connect_type_in_app();
}

// The first line with a code from 0 to 3 decides and mobile codes are passed over, so the order of
// the list matters: "5", "3" gives true, "1", "3" gives false.
bool TNY_contacts_item::connect_type_web_con() const {
    for (const QString& line : connect_type_list) {
        const int c = code_of(line);
        if (is_pc_code(c)) return false;
        if (c == 2 || c == 3) return true;
    }
    return false;
}

// Scans like connect_type_web_con, but code 2 does not end the search: "2", "3" gives true, "2"
// alone gives false.
bool TNY_contacts_item::connect_type_only_con() const {
    for (const QString& line : connect_type_list) {
        const int c = code_of(line);
        if (is_pc_code(c)) return false;
        if (c == 3) return true;
    }
    return false;
}

// A PC code anywhere makes this false, but web codes do not: "2", "5" gives true here and false in
// connect_type_mobile.
bool TNY_contacts_item::connect_type_only_mobile() const {
    bool mobile = false;
    for (const QString& line : connect_type_list) {
        const int c = code_of(line);
        if (is_pc_code(c)) return false;
        if (c >= 4 && c <= 7) mobile = true;
    }
    return mobile;
}

// Every line must be mobile, with no upper limit: a lone "8" passes here but not in
// connect_type_only_mobile, which stops at 7.
bool TNY_contacts_item::connect_type_mobile() const {
    if (connect_type_list.isEmpty()) return false;
    return std::all_of(connect_type_list.begin(), connect_type_list.end(),
                       [](const QString& l) { return is_mobile_code(code_of(l)); });
}

// ---- registry and indexes -----------------------------------------------------------------------

namespace {

using Bucket = QVector<TNY_contacts_item*>;
using KeyMap = QHash<QString, Bucket>;

// ik_n is the number of kinds and sizes the key and map arrays. A new kind goes before it and
// needs its own add call in RegistryIndex::index.
enum IndexKind { ik_phone_all, ik_phone_ip, ik_mobile, ik_email, ik_empno, ik_sip, ik_name, ik_n };

// Remembers the keys an entry was filed under. Entries are changed in place, so the old keys can't
// be worked out from the fields when the entry has to leave its buckets. A seq of 0 means no
// number has been given yet.
struct EntryKeys {
    quint64 seq = 0;
    QStringList keys[ik_n];
};

// Guarded by the registry lock.
struct RegistryIndex {
    // Holding the snapshot also keeps it alive, so a new one can't get the same address and be
    // taken for the old one when sync compares pointers.
    std::shared_ptr<const TNY_dadi_config> cfg;  // the snapshot the keys were built with
    quint64 next_seq = 0;
    QHash<TNY_contacts_item*, EntryKeys> entries;
    KeyMap maps[ik_n];
    QSet<TNY_contacts_item*> dirty;

    // Works from the remembered keys, not from the current fields, and drops buckets that become
    // empty so that outdated keys don't pile up.
    void unindex(TNY_contacts_item* item) {
        auto it = entries.find(item);
        if (it == entries.end()) return;
        for (int k = 0; k < ik_n; ++k)
            for (const QString& key : it->keys[k]) {
                auto b = maps[k].find(key);
                if (b == maps[k].end()) continue;
                b->removeAll(item);
                if (b->isEmpty()) maps[k].erase(b);
            }
        // Only the keys go. The record and its seq stay, so an entry that is re-indexed keeps its
        // rank among entries with the same key.
        for (auto& list : it->keys) list.clear();
    }

    void index(TNY_contacts_item* item, const TNY_dadi_config& c) {
        unindex(item);
        EntryKeys& e = entries[item];
        // register_contacts_item has normally set the number already; this covers an entry that
        // reached the registry by another way.
        if (e.seq == 0) e.seq = ++next_seq;
        // Files an entry at most once under a key of one kind, even when two of its fields hold
        // the same number. count relies on this.
        auto add = [&](IndexKind k, const QString& key) {
            if (key.isEmpty() || e.keys[k].contains(key)) return;
            e.keys[k].append(key);
            maps[k][key].append(item);
        };
        // A blank number has no full number (the trunk alone would match any caller id that
        // happens to equal it).
        auto full = [&](const QString& number) {
            return is_blank(number)
                       ? QString()
                       : keep_dial_chars(make_trunk_phone_text(c, item->user_tel_ipphone_trk,
                                                               item->user_tel_ipphone_chl, number));
        };
        const QString ip_full = full(item->user_tel_ipphone);
        // Company and IP-phone numbers are filed twice, reduced by keep_dial_chars and as the full
        // number built from the settings. Lookups compare the caller's key as it stands, so it
        // must already be in one of these forms.
        for (const QString& n :
             {keep_dial_chars(item->user_tel_home), keep_dial_chars(item->user_tel_office),
              keep_dial_chars(item->user_tel_mobile), keep_dial_chars(item->user_tel_company),
              keep_dial_chars(item->user_tel_ipphone), full(item->user_tel_company), ip_full})
            add(ik_phone_all, n);
        add(ik_phone_ip, keep_dial_chars(item->user_tel_ipphone));
        add(ik_phone_ip, ip_full);
        add(ik_mobile, keep_dial_chars(item->user_tel_mobile));
        add(ik_email, item->user_email.toLower());
        add(ik_empno, item->user_empno.toLower());
        // The user id is filed among the employee numbers, so find_contacts_item_of_empno also
        // finds a person by id, and in any letter case.
        add(ik_empno, item->user_id.toLower());
        add(ik_sip, item->user_sip_id.toLower());
        // The name is not lowercased, so name lookups and counts need the exact display name.
        add(ik_name, get_user_display_name(c, nullptr, item, 0, false, false));
    }

    // next_seq is not reset and numbering simply goes on. Dropping cfg forces the next sync to
    // rebuild from the registry.
    void clear() {
        entries.clear();
        for (auto& m : maps) m.clear();
        dirty.clear();
        cfg.reset();
    }

    // Brings the indexes up to date; the registry lock is held.
    void sync(const QHash<QString, TNY_contacts_item*>& reg) {
        auto c = config();
        // New settings can change the keys of any entry, so the whole registry is indexed again.
        // This covers the marked entries too, which is why their marks are dropped first.
        if (c != cfg) {
            cfg = c;
            dirty.clear();
            for (auto* item : reg) index(item, *c);
            return;
        }
        if (dirty.isEmpty()) return;
        for (TNY_contacts_item* item : std::as_const(dirty)) {
            // Marked objects that never made it into the registry (a duplicate id) are skipped.
            auto it = reg.constFind(item->user_id);
            if (it != reg.cend() && *it == item) index(item, *c);
        }
        dirty.clear();
    }

    // The first registered entry of the key's bucket that passes the test.
    template <typename Pred>
    TNY_contacts_item* first(IndexKind k, const QString& key, Pred&& ok) const {
        // A bucket is not in registration order, because re-indexing moves an entry to its end. If
        // entries 1 and 2 share a mail address and entry 1 is re-indexed, the bucket holds 2, 1;
        // comparing seq still returns entry 1.
        auto b = maps[k].constFind(key);
        if (b == maps[k].cend()) return nullptr;
        TNY_contacts_item* best = nullptr;
        quint64 best_seq = std::numeric_limits<quint64>::max();
        for (TNY_contacts_item* item : *b) {
            const quint64 s = entries.value(item).seq;
            if (s < best_seq && ok(item)) {
                best = item;
                best_seq = s;
            }
        }
        return best;
    }
    TNY_contacts_item* first(IndexKind k, const QString& key) const {
        return first(k, key, [](TNY_contacts_item*) { return true; });
    }
    [[nodiscard]] int count(IndexKind k, const QString& key) const {
        auto b = maps[k].constFind(key);
        return b == maps[k].cend() ? 0 : int(b->size());
    }
};

RegistryIndex& registry_index() {
    static RegistryIndex index;
    return index;
}

// Runs fn(index) with the registry locked and the indexes current.
template <typename Fn>
TNY_contacts_item* indexed_lookup(const QString& key, Fn&& fn) {
    // The lock covers both the refresh and the search, so no entry can be marked or registered in
    // between. It is released on return: a caller that goes on to read fields of the result takes
    // it again, or holds it around the whole call.
    if (is_blank(key)) return nullptr;
    TNY_registry_lock lock;
    RegistryIndex& index = registry_index();
    index.sync(lock.map());
    return fn(index);
}

}  // namespace

TNY_user_registry& user_registry() {
    static TNY_user_registry registry;
    return registry;
}

// Only sets a mark, so many changes to one entry cost a single re-read at the next lookup.
void reindex_contacts_item(TNY_contacts_item* item) {
    if (!item) return;
    TNY_registry_lock lock;
    registry_index().dirty.insert(item);
}

// Goes straight to the registry, not through the indexes: pending marks have no effect, and the
// letter case of the id must match.
TNY_contacts_item* find_contacts_item_of_id(const QString& key) {
    if (is_blank(key)) return nullptr;
    TNY_contacts_item* item = nullptr;
    return user_registry().TryGetValue(key, item) ? item : nullptr;
}

TNY_contacts_item* find_contacts_item_of_email(const QString& key) {
    return indexed_lookup(key, [&](RegistryIndex& i) { return i.first(ik_email, key.toLower()); });
}

TNY_contacts_item* find_contacts_item_of_empno(const QString& key) {
    return indexed_lookup(key, [&](RegistryIndex& i) { return i.first(ik_empno, key.toLower()); });
}

TNY_contacts_item* find_contacts_item_of_sip(const QString& key) {
    return indexed_lookup(key, [&](RegistryIndex& i) { return i.first(ik_sip, key.toLower()); });
}

TNY_contacts_item* find_contacts_item_of_name(const QString& key) {
    return indexed_lookup(key, [&](RegistryIndex& i) { return i.first(ik_name, key); });
}

// A result above 1 means the name is ambiguous and find_contacts_item_of_name returns just the
// earliest registered of these entries.
int count_contacts_items_of_name(const QString& key) {
    if (is_blank(key)) return 0;
    TNY_registry_lock lock;
    RegistryIndex& index = registry_index();
    index.sync(lock.map());
    return index.count(ik_name, key);
}

TNY_contacts_item* find_contacts_item_of_phone(const QString& key) {
    return indexed_lookup(key, [&](RegistryIndex& i) -> TNY_contacts_item* {
        // The setting picks the search: "PHONE" looks in all numbers, "IPPHONE" in the IP-phone
        // numbers of the own group and then in mobile numbers, any other value in the IP-phone
        // numbers of everyone. cfg is set here because indexed_lookup has just run sync.
        const QString kind = i.cfg->Env_find_ipphone_kind;
        if (kind == QLatin1String("PHONE")) return i.first(ik_phone_all, key);
        if (kind != QLatin1String("IPPHONE")) return i.first(ik_phone_ip, key);
        const TNY_contacts_item& self = self_contacts_item();
        const QString group = self.user_ipphone_dbgroup.isEmpty() ? self.user_ipphone_hostname
                                                                  : self.user_ipphone_dbgroup;
        // The group may match either field, so an own host name also matches an entry whose
        // database group has that text. Without the filter, the same short number in another group
        // could be returned.
        if (auto* hit = i.first(ik_phone_ip, key, [&](TNY_contacts_item* e) {
                return e->user_ipphone_dbgroup == group || e->user_ipphone_hostname == group;
            }))
            return hit;
        return i.first(ik_mobile, key);
    });
}

// Check found and the result separately, as an entry can come back with found false: by employee
// number for usc_id and usc_friend, or offline for usc_empno.
TNY_contacts_item* find_contacts_item(bool& found, const QString& key, TNY_search_condition kind) {
    if (is_blank(key)) return nullptr;
    switch (kind) {
        case usc_id:
        case usc_friend: {
            if (TNY_contacts_item* item = find_contacts_item_of_id(key)) {
                // A known user who is not a friend ends the search here, without the try by
                // employee number.
                if (kind == usc_friend && !user_friends().find_user(key)) {
                    found = false;
                    return nullptr;
                }
                found = true;
                return item;
            }
            // The id itself is unknown, so found stays false even if the employee number leads to
            // an entry.
            found = false;
            return use_self_user_empno(*config(), false) ? find_contacts_item_of_empno(key)
                                                         : nullptr;
        }
        case usc_phone: {
            auto* item = find_contacts_item_of_phone(key);
            found = item != nullptr;
            return item;
        }
        case usc_email: {
            auto* item = find_contacts_item_of_email(key);
            found = item != nullptr;
            return item;
        }
        case usc_empno: {
            // The lookups below lock again, which works because the lock is re-entrant.
            TNY_registry_lock lock;  // the state is read where the entry was found
            TNY_contacts_item* item = find_contacts_item_of_id(key);
            if (!item && use_self_user_empno(*config(), false))
                item = find_contacts_item_of_empno(key);
            found = item && item->user_state != kStateOffline;
            return item;
        }
        case usc_sip: {
            auto* item = find_contacts_item_of_sip(key);
            found = item != nullptr;
            return item;
        }
        case usc_name: {
            auto* item = find_contacts_item_of_name(key);
            found = item != nullptr;
            return item;
        }
        case usc_all_online:
        case usc_all_offline:
            found = false;
            return nullptr;
    }
    return nullptr;
}

// The events, search type and flags go to the object passed in, not to another entry already
// present under its id. Passing an entry that is itself registered also returns true and renews
// its set-up, so true alone doesn't mean that the caller owns the object.
bool register_contacts_item(TNY_contacts_item* item, bool search, TNY_calculate_event on_calculate,
                            TNY_contacts_error_event on_error) {
    if (!item) return false;
    TNY_registry_lock lock;  // test-and-add and the set-up below are one step
    auto& map = lock.map();
    const bool present = map.contains(item->user_id);
    if (!present) {
        map.insert(item->user_id, item);
        RegistryIndex& index = registry_index();
        // The number is given now and not at the next sync, because a full rebuild walks the hash
        // in no useful order and would number new entries at random.
        index.entries[item].seq = ++index.next_seq;  // registration order decides ties
    }
    item->FOncalculate = std::move(on_calculate);
    item->FOnerror = std::move(on_error);
    if (!search) {
        item->user_search_type = 1;
    } else {
        // A search never lowers a type of 1: a buddy who turns up in a search stays 1, an entry of
        // type 0 becomes 2, and the own user ends as 1 either way.
        if (item->user_search_type != 1) item->user_search_type = 2;
        if (item->user_id == own_user_id()) item->user_search_type = 1;
    }
    set_user_enabled_flags(item);
    registry_index().dirty.insert(item);
    return present;
}

namespace {
// Atomic so that contacts_entries_generation can read it without the registry lock.
std::atomic<std::uint64_t> entries_generation{0};
}

std::uint64_t contacts_entries_generation() {
    return entries_generation.load();
}

void free_all_contacts_items() {
    TNY_registry_lock lock;
    entries_generation.fetch_add(1);
    // The pointers are copied out first, so the registry and the indexes are already empty when
    // the entries are deleted and no lookup can reach a freed one.
    const QList<TNY_contacts_item*> items = lock.map().values();
    lock.map().clear();
    registry_index().clear();
    for (TNY_contacts_item* item : items) delete item;
}

void refresh_all_user_enabled_flags() {
    TNY_registry_lock lock;
    for (TNY_contacts_item* item : std::as_const(lock.map())) set_user_enabled_flags(item);
}

// Takes the list lock of each entry while holding the registry lock. Code that waits for the
// registry lock from inside with_locked of such a list could deadlock with this.
void clear_all_users_treenode(const void* tree_view) {
    TNY_registry_lock lock;
    for (TNY_contacts_item* item : std::as_const(lock.map())) item->clear_treenode(tree_view);
}

// ---- presence and client code tables ------------------------------------------------------------

QString user_state_to_text(int code) {
    // Indexed by the wire code, not by the image index in user_state. Codes 0 and 9 both read as
    // offline, and 14 gives "None" although it has an image.
    static const char* const names[] = {
        "OFFLINE(0)", "ONLINE(1)", "AWAY(2)",    "OTHER_WORKING(3)", "EXTERNAL_AFFAIRS(4)",
        "CALLING(5)", "EATING(6)", "MEETING(7)", "DISP_OFFLINE(8)",  "OFFLINE(9)"};
    return code >= 0 && code <= 9 ? QString::fromLatin1(names[code]) : QStringLiteral("None");
}

QString connect_type_to_text(int code) {
    static const char* const names[] = {
        "OUT",        "APP",           "WEB", "CON", "MOBILE_ANDROID", "MOBILE_ANDROID_TAB",
        "MOBILE_IOS", "MOBILE_IOS_PAD"};
    return code >= 0 && code <= 7 ? QString::fromLatin1(names[code]) : QStringLiteral("None");
}

// Wire codes 1 to 7 move up by one, so 3 becomes image 4. Codes without an image, 8 among them,
// give -1, which callers must not use as an index.
int wire_state_to_image_index(int code) {
    if (code == 0 || code == 9) return kStateOffline;
    if (code >= 1 && code <= 7) return code + 1;
    if (code == 14) return 13;
    return -1;
}

// Not a full inverse: wire codes 0 and 9 share the offline image, so 9 comes back as 0. Image 4
// gives 3 again.
int image_index_to_wire_state(int index) {
    if (index == kStateOffline) return 0;
    if (index >= 2 && index <= 8) return index - 1;
    if (index == 13) return 14;
    return -1;
}
