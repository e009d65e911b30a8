// The call table, its entries, the two globals of the run and the removal of an ended call.
#include "model/call_table.h"

#include <exception>

#include "config/names_search.h"
#include "core/common_helpers_text.h"
#include "core/info_records.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "sound/sound_thread.h"

namespace {

// The first three strings are values of call_party, the CS_ ones values of call_state. Each test
// below compares them exactly and with case, so a party or state spelled otherwise matches none of
// them and falls through to the default of that test.
const QString kCalled = QStringLiteral("CALLED");
const QString kCalling = QStringLiteral("CALLING");
const QString kIdle = QStringLiteral("IDLE");
const QString kAlerting = QStringLiteral("CS_ALERTING");
const QString kDialing = QStringLiteral("CS_DIALING");
const QString kConnected = QStringLiteral("CS_CONNECTED");
const QString kHold = QStringLiteral("CS_HOLD");
const QString kHeld = QStringLiteral("CS_HELD");
const QString kTransferred = QStringLiteral("CS_TRANSFERRED");
const QString kBusy = QStringLiteral("CS_BUSY");
const QString kDisconnected = QStringLiteral("CS_DISCONNECTED");

// True for a party on either side of a call, CALLED or CALLING. IDLE is left out here; callers
// that accept it as well add their own condition on the state.
bool party_in_call(const QString& p) {
    return p == kCalled || p == kCalling;
}

// The wider test: IDLE passes too. An empty or unknown party still fails, so such an entry gets no
// menu line and fits none of the choices 4, 5 and 7 of get_phone_user.
bool party_listed(const QString& p) {
    return p == kCalled || p == kCalling || p == kIdle;
}

// The menu caption of an entry's state for the menu kind; empty when the kind does not list it.
QString menu_caption(const TNY_phone_user_data& e, int kind) {
    // Kind 2 lists all six states below, kind 1 only alerting, kind 3 only connected, kind 5 only
    // hold, and kind 4 alerting, connected and hold. For example, a CS_HOLD entry with kind 3
    // passes no line and returns the empty caption, which make_phone_menu takes as "skip this
    // entry". CS_HELD and CS_DISCONNECTED have no caption under any kind.
    const QString& s = e.call_state;
    auto in = [kind](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (k == kind) return true;
        return false;
    };
    if (s == kDialing && in({2})) return e.phone_num + QStringLiteral(" : Dialing...");
    if (s == kAlerting && in({1, 2, 4})) return e.phone_num + QStringLiteral(" : Alerting...");
    if (s == kConnected && in({2, 3, 4})) return e.phone_num + QStringLiteral(" : Connected...");
    if (s == kHold && in({2, 4, 5})) return e.phone_num + QStringLiteral(" : Hold...");
    if (s == kTransferred && in({2})) return e.phone_num + QStringLiteral(" : Transferred...");
    if (s == kBusy && in({2})) return QStringLiteral("Busy...");
    return {};
}

// Both stay null until create_phone_users and are null again after free_phone_users. The table
// holds one entry for each call, while the second object stands outside the table and mirrors the
// state of a current call.
std::unique_ptr<TNY_phone_users> g_phone_users;
std::unique_ptr<TNY_phone_user_data> g_self_phone_user;

}  // namespace

// ---- TNY_phone_user_data -----------------------------------------------------------------------

TNY_phone_user_data::~TNY_phone_user_data() {
    // A destructor must not let an exception out, or the program terminates; so the closing of the
    // forms and each step on the worker is caught here, and a failed close is only logged.
    try {
        close_form();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TNY_phone_user_data.Destroy] close_form error=") +
                    QString::fromUtf8(e.what()),
                1);
    } catch (...) {
        add_log(QStringLiteral("[TNY_phone_user_data.Destroy] close_form error"), 1);
    }
    // A suspended worker could not react to a stop request, so it is set running first and told to
    // stop second. When the resume throws, the stop request is skipped, but the thread object is
    // still released below.
    if (clear_thread) {
        bool resumed = true;
        try {
            if (clear_thread->GetSuspended()) clear_thread->ReStartThread();
        } catch (...) {
            resumed = false;
        }
        if (resumed) {
            try {
                clear_thread->stop_thread();
            } catch (...) {
            }
        }
        // The worker is joined here: nothing of the call outlives its entry.
        clear_thread.reset();
    }
}

// Each form pointer is cleared before its form is closed. Closing may lead back into this entry or
// the table, which then no longer finds the form, and a second run, such as the one from the
// destructor after close_forms, has nothing left to close.
void TNY_phone_user_data::close_form() {
    caller_num.clear();
    called_num.clear();
    run_program = false;
    if (TNY_call_form* form = Form) {
        Form = nullptr;
        form->close();
    }
    if (TNY_call_form* form = user_form) {
        user_form = nullptr;
        // A popup is taken down by its own call; other forms get the plain close. The local
        // pointer is needed because the field is already null.
        if (form->is_popup_form())
            form->close_popup();
        else
            form->close();
    }
}

// Alerting, dialing and connected count as in use. A call on hold does not, so a caller that must
// include held calls has to test for them itself.
bool TNY_phone_user_data::is_call_use() const {
    return call_state == kAlerting || call_state == kDialing || call_state == kConnected;
}

bool TNY_phone_user_data::is_call_alert() const {
    return call_state == kAlerting;
}

bool TNY_phone_user_data::is_call_connect() const {
    return call_state == kConnected;
}

// The same condition as is_call_connect: a call can be transferred only while it is connected, not
// while it rings or is on hold.
bool TNY_phone_user_data::is_call_transfer() const {
    return call_state == kConnected;
}

void TNY_phone_user_data::enabled_answer(bool Abool) {
    // Does nothing without a user form or when that form is not a popup, so it may be called in
    // any state of the entry.
    if (user_form && user_form->is_popup_form()) user_form->enabled_answer(Abool);
}

// ---- TNY_phone_users ---------------------------------------------------------------------------

TNY_phone_users::TNY_phone_users(int bucket_count, int hash_kind)
    : HashList(bucket_count, hash_kind) {}

// Clear deletes the entries, since the buckets hold plain owning pointers that would not free
// anything by themselves.
TNY_phone_users::~TNY_phone_users() {
    Clear();
}

// Empties bucket by bucket, from the last to the first. The lock stays held while the entries are
// destroyed, so it has to be one that the same thread may take again: a destructor that calls back
// into the table locks it a second time.
void TNY_phone_users::Clear() {
    std::lock_guard lock(lock_);
    for (auto bucket = HashList.HashTable.rbegin(); bucket != HashList.HashTable.rend(); ++bucket) {
        // Taken out first: an entry's destructor may call back into the table.
        Bucket taken;
        taken.swap(*bucket);
        for (TNY_phone_user_data* entry : taken) delete entry;
    }
    Count_ = 0;
}

int TNY_phone_users::Count() const {
    std::lock_guard lock(lock_);
    return Count_;
}

// Binary search in one bucket, which is kept sorted by call_id in case-sensitive order. On a miss,
// position is where the id has to be inserted. With ids A, C, E and the key D: middle 1 is C, so
// low becomes 2; middle 2 is E, so high becomes 1; the loop ends with position 2, between C and E.
bool TNY_phone_users::search_call_id(const Bucket& bucket, const QString& call_id, int& position) {
    position = 0;
    // An empty id is never reported as found, and its position 0 is also its right place in the
    // order, because an empty string sorts before all others.
    if (bucket.empty() || call_id.isEmpty()) return false;
    int low = 0;
    int high = int(bucket.size()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const TNY_phone_user_data* entry = bucket[size_t(middle)];
        if (!entry) break;
        // The order must be the same as the one used for inserting. Changing the call_id of an
        // entry inside the table would break the sorting and hide entries from this search; an
        // entry that needs another id has to be taken out and added again.
        const int c = QString::compare(entry->call_id, call_id, Qt::CaseSensitive);
        if (c == 0) {
            position = middle;
            return true;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    position = low;
    return false;
}

// Takes ownership only on success: Adata is then null. On failure the caller still owns the
// object, and Abool tells the two failures apart, true for an id already in the table and false
// for a null Adata.
bool TNY_phone_users::add_phone(std::unique_ptr<TNY_phone_user_data>& Adata, bool& Abool) {
    Abool = false;
    if (!Adata) return false;
    std::lock_guard lock(lock_);
    Bucket& bucket = HashList.GetHashTable(Adata->call_id);
    int position = 0;
    if (search_call_id(bucket, Adata->call_id, position)) {
        Abool = true;
        return false;
    }
    // Inserting at the position of the failed search keeps the bucket sorted, which the next
    // search relies on.
    bucket.insert(bucket.begin() + position, Adata.release());
    ++Count_;
    return true;
}

// Looks only in the bucket that the key hashes to. The result still belongs to the table and is
// valid until that entry is deleted; the lock is released on return and does not protect it
// further.
TNY_phone_user_data* TNY_phone_users::find_phone_of_callid(const QString& AKey) {
    std::lock_guard lock(lock_);
    Bucket& bucket = HashList.GetHashTable(AKey);
    int position = 0;
    return search_call_id(bucket, AKey, position) ? bucket[size_t(position)] : nullptr;
}

bool TNY_phone_users::delete_phone_of_callid(const QString& Akey) {
    std::lock_guard lock(lock_);
    Bucket& bucket = HashList.GetHashTable(Akey);
    int position = 0;
    if (!search_call_id(bucket, Akey, position)) return false;
    TNY_phone_user_data* entry = bucket[size_t(position)];
    // The entry leaves the bucket and the count before it is deleted, so code that its destructor
    // reaches sees a table without it.
    bucket.erase(bucket.begin() + position);
    --Count_;
    delete entry;
    return true;
}

// Changes the phone number of the entry with this id; the id itself stays, so the sorting of the
// bucket is not touched. The lock is held from the search to the write, so another thread cannot
// delete the entry in between.
bool TNY_phone_users::update_call_id(const QString& Acallid, const QString& Aphone_num) {
    std::lock_guard lock(lock_);
    TNY_phone_user_data* entry = find_phone_of_callid(Acallid);
    if (!entry) return false;
    entry->phone_num = Aphone_num;
    return true;
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_call(const QString& Acall_id,
                                                         const QString& Anum) {
    // The id has priority. The number is tried only when the id is unknown, and a blank number is
    // not searched, since it would match an entry that has no number yet.
    if (TNY_phone_user_data* entry = find_phone_of_callid(Acall_id)) return entry;
    if (!Anum.trimmed().isEmpty()) return find_phone_of_tel(Anum);
    return nullptr;
}

TNY_call_form* TNY_phone_users::find_phone_of_callid_form(const QString& AKey) {
    // Held over both the search and the reading of Form, so the entry cannot be deleted between
    // them. The search locks again on the same thread.
    std::lock_guard lock(lock_);
    TNY_phone_user_data* entry = find_phone_of_callid(AKey);
    return entry ? entry->Form : nullptr;
}

// Applies one phone event: it first copies the event to the caller's own record, then updates the
// entry of that call or adds one. A null result means that the event had no id, that there was no
// own record, or that it reported the end of a call the table does not hold.
TNY_phone_user_data* TNY_phone_users::insert_update_call_info(
    const QString& Agubun, TNY_phone_user_data* Aself_phone_user,
    const TNY_info_ipphone_record& Aphone_info) {
    const TNY_info_ipphone_record& ev = Aphone_info;
    if (!Aself_phone_user || ev.call_id.isEmpty()) return nullptr;
    std::lock_guard lock(lock_);
    TNY_phone_user_data& self = *Aself_phone_user;
    // The own record is written before the table is looked at, so it follows the event even when
    // null is returned for a disconnect. It takes the number as received, whereas entries store it
    // filtered by keep_dial_chars.
    self.call_party = ev.call_party;
    self.call_state = ev.call_state;
    self.call_id = ev.call_id;
    self.phone_num = ev.num;
    self.join_phone_num = ev.join_num;
    self.join_user_id = ev.join_id;
    self.join_user_name = ev.join_name;

    if (TNY_phone_user_data* entry = find_phone_of_callid_all(ev.call_id)) {
        // A hold event records the id as the held call as well, in the entry and in the own
        // record, so that it can still be found there after later events change the state.
        if (ev.call_state == kHold) {
            entry->join_hold_id = ev.call_id;
            self.join_hold_id = ev.call_id;
        } else {
            entry->call_id = ev.call_id;
        }
        // An event without a number keeps the number already known. The filtered form is what
        // find_phone_of_tel compares with, so a search key has to be in that form too.
        if (!ev.num.isEmpty()) entry->phone_num = keep_dial_chars(ev.num, false);
        entry->co_gubun = ev.call_co_gubun;
        entry->call_party = ev.call_party;
        entry->call_state = ev.call_state;
        entry->join_phone_num = ev.join_num;
        entry->join_user_id = ev.join_id;
        entry->join_user_name = ev.join_name;
        return entry;
    }
    // An unknown call that is already over gets no entry; otherwise a late disconnect would leave
    // an entry behind for a call that no longer exists.
    if (ev.call_state == kDisconnected) return nullptr;

    auto entry = std::make_unique<TNY_phone_user_data>();
    // UPDATE names the kind of event and not a kind of call, so a new entry made by it keeps its
    // default gubun.
    if (Agubun != QStringLiteral("UPDATE")) entry->gubun = Agubun;
    entry->user_id = own_user_id();
    entry->user_name = get_gbl_name(own_user_name(), own_gbl_name());
    entry->self_phone_num = self.phone_num;
    entry->phone_num = keep_dial_chars(ev.num, false);
    entry->key_num = ev.key_num;
    entry->co_gubun = ev.call_co_gubun;
    entry->call_id = ev.call_id;
    // A call first seen in one of these three states missed the hold event that would have set the
    // field, so the id is noted at creation.
    if (ev.call_state == kHold || ev.call_state == kHeld || ev.call_state == kTransferred) {
        entry->join_hold_id = ev.call_id;
        self.join_hold_id = ev.call_id;
    }
    entry->call_party = ev.call_party;
    entry->call_state = ev.call_state;
    entry->join_phone_num = ev.join_num;
    entry->join_user_id = ev.join_id;
    entry->join_user_name = ev.join_name;
    // The plain pointer is taken now because add_phone empties the unique_ptr when it succeeds.
    TNY_phone_user_data* added = entry.get();
    bool duplicate = false;
    // The scan above found no entry of this id, and the lock is held, so the add succeeds.
    if (!add_phone(entry, duplicate)) return find_phone_of_callid(ev.call_id);
    return added;
}

// The shared walk behind the lookups by anything other than the hashed id. It goes through the
// buckets in order, and by id inside a bucket, so with several matches the winner depends on the
// ids and not on which call came first. The predicate runs under the lock and should be short.
TNY_phone_user_data* TNY_phone_users::first_match(
    const std::function<bool(const TNY_phone_user_data&)>& f) {
    std::lock_guard lock(lock_);
    for (const Bucket& bucket : HashList.HashTable)
        for (TNY_phone_user_data* entry : bucket)
            if (entry && f(*entry)) return entry;
    return nullptr;
}

int TNY_phone_users::count_matches(const std::function<bool(const TNY_phone_user_data&)>& f) {
    std::lock_guard lock(lock_);
    int n = 0;
    for (const Bucket& bucket : HashList.HashTable)
        for (const TNY_phone_user_data* entry : bucket)
            if (entry && f(*entry)) ++n;
    return n;
}

bool TNY_phone_users::delete_first_match(const std::function<bool(const TNY_phone_user_data&)>& f) {
    std::lock_guard lock(lock_);
    for (Bucket& bucket : HashList.HashTable)
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (*it && f(**it)) {
                // The order matters: erase makes the iterator invalid, so the pointer is saved
                // first and the method returns without going on with the loop. Deleting last means
                // the destructor meets a table that no longer has the entry.
                TNY_phone_user_data* entry = *it;
                bucket.erase(it);
                --Count_;
                delete entry;
                return true;
            }
    return false;
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_callid_all(const QString& Akey) {
    // Compares the id with every entry instead of using the hash, so it finds an entry whatever
    // bucket it is in, at the cost of a full walk.
    return first_match([&](const TNY_phone_user_data& e) { return e.call_id == Akey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_tel(const QString& AKey) {
    return first_match([&](const TNY_phone_user_data& e) { return e.phone_num == AKey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_key_num(const QString& Akey) {
    return first_match([&](const TNY_phone_user_data& e) { return e.key_num == Akey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_inner_tel(const QString& Akey) {
    return first_match([&](const TNY_phone_user_data& e) { return e.inner_phone_num == Akey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_crossRef_id(const QString& AKey) {
    return first_match([&](const TNY_phone_user_data& e) { return e.crossRef_id == AKey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_invoke_id(int AKey) {
    return first_match([&](const TNY_phone_user_data& e) { return e.invoke_id == AKey; });
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_form(const TNY_call_form* Aform) {
    return first_match([&](const TNY_phone_user_data& e) { return e.user_form == Aform; });
}

TNY_call_form* TNY_phone_users::find_phone_of_tel_form(const QString& AKey) {
    std::lock_guard lock(lock_);
    TNY_phone_user_data* entry = find_phone_of_tel(AKey);
    return entry ? entry->Form : nullptr;
}

TNY_phone_user_data* TNY_phone_users::find_phone_of_conf_tel(const QString& Akey) {
    // The key may have other characters in front of the id: the key "77-A12" matches the entry
    // with id "A12". The entry's id has to be the end of the key, not the other way round.
    return first_match([&](const TNY_phone_user_data& e) { return Akey.endsWith(e.call_id); });
}

bool TNY_phone_users::delete_phone_of_call_id_all(const QString& AKey) {
    return delete_first_match([&](const TNY_phone_user_data& e) { return e.call_id == AKey; });
}

bool TNY_phone_users::delete_phone_of_tel(const QString& Akey) {
    return delete_first_match([&](const TNY_phone_user_data& e) { return e.phone_num == Akey; });
}

bool TNY_phone_users::delete_phone_of_conf_tel(const QString& AKey) {
    return delete_first_match(
        [&](const TNY_phone_user_data& e) { return AKey.endsWith(e.call_id); });
}

int TNY_phone_users::call_phone_count() {
    // Counts by walking the buckets, where Count returns the kept number.
    return count_matches([](const TNY_phone_user_data&) { return true; });
}

int TNY_phone_users::find_phone_of_tel_call_count(const QString& Akey) {
    return count_matches([&](const TNY_phone_user_data& e) { return e.phone_num == Akey; });
}

int TNY_phone_users::called_phone_count() {
    // CALLED and CALLING entries count in any state, IDLE ones only when connected or on hold. So
    // a CALLING entry that is busy counts, and an IDLE one that is alerting does not.
    return count_matches([](const TNY_phone_user_data& e) {
        return party_in_call(e.call_party) ||
               (e.call_party == kIdle && (e.call_state == kConnected || e.call_state == kHold));
    });
}

bool TNY_phone_users::exists_called() {
    // Narrower than called_phone_count: alerting and dialing count for any party, connected only
    // for CALLED or CALLING, and hold only for CALLED. A table with just a CALLING entry on hold
    // gives false here, although called_phone_count gives 1.
    return first_match([](const TNY_phone_user_data& e) {
               const QString& s = e.call_state;
               return s == kAlerting || s == kDialing ||
                      (s == kConnected && party_in_call(e.call_party)) ||
                      (s == kHold && e.call_party == kCalled);
           }) != nullptr;
}

int TNY_phone_users::conf_call_phone_count() {
    return count_matches(
        [](const TNY_phone_user_data& e) { return !e.conf_calling && e.call_state == kAlerting; });
}

int TNY_phone_users::conf_connected_phone_count() {
    return count_matches(
        [](const TNY_phone_user_data& e) { return !e.conf_calling && e.call_state == kConnected; });
}

TNY_phone_user_data* TNY_phone_users::conf_call_phone_number() {
    TNY_phone_user_data* last = nullptr;
    // The predicate always returns false, so first_match goes through the whole table and the last
    // fitting entry stays in last. Its own result is null and is dropped.
    first_match([&](const TNY_phone_user_data& e) {
        if (!e.conf_calling && e.call_state == kAlerting)
            last = const_cast<TNY_phone_user_data*>(&e);
        return false;
    });
    return last;
}

// Agubun selects the condition, and the first entry in table order that fits is returned: 1 takes
// any entry, 4 connected calls, 5 calls on hold, and 7 either of these two.
TNY_phone_user_data* TNY_phone_users::get_phone_user(int Agubun) {
    std::function<bool(const TNY_phone_user_data&)> fits;
    switch (Agubun) {
        case 1:
            fits = [](const TNY_phone_user_data&) { return true; };
            break;
        case 2:
            // Unlike called_phone_count, an IDLE entry on hold does not fit here, so that count
            // can be 1 while this choice finds nothing.
            fits = [](const TNY_phone_user_data& e) {
                return party_in_call(e.call_party) ||
                       (e.call_party == kIdle && e.call_state == kConnected);
            };
            break;
        case 3:
            fits = [](const TNY_phone_user_data& e) {
                return e.call_party == kCalled && e.call_state == kAlerting;
            };
            break;
        case 4:
            fits = [](const TNY_phone_user_data& e) {
                return party_listed(e.call_party) && e.call_state == kConnected;
            };
            break;
        case 5:
            fits = [](const TNY_phone_user_data& e) {
                return party_listed(e.call_party) && e.call_state == kHold;
            };
            break;
        case 6:
            // What is left for CALLED and IDLE once hold, alerting and connected are excluded,
            // such as dialing, busy or held. CALLING never fits.
            fits = [](const TNY_phone_user_data& e) {
                const QString& s = e.call_state;
                return (e.call_party == kCalled || e.call_party == kIdle) && s != kHold &&
                       s != kAlerting && s != kConnected;
            };
            break;
        case 7:
            fits = [](const TNY_phone_user_data& e) {
                return party_listed(e.call_party) &&
                       (e.call_state == kHold || e.call_state == kConnected);
            };
            break;
        default:
            // Returning here also keeps an empty function from reaching first_match, where calling
            // it would throw.
            return nullptr;
    }
    return first_match(fits);
}

// To be used when a form goes away: every entry that shows it drops its pointer, not just the
// first, so none is left pointing at a freed form. The field Form is not touched.
void TNY_phone_users::set_user_form_nil(const TNY_call_form* Aform) {
    std::lock_guard lock(lock_);
    for (Bucket& bucket : HashList.HashTable)
        for (TNY_phone_user_data* entry : bucket)
            if (entry && entry->user_form == Aform) entry->user_form = nullptr;
}

// Closes the windows of all calls but keeps the entries and the count. The pointers are cleared
// first, as in close_form, so the entries' destructors do not close the same forms again.
void TNY_phone_users::close_forms() {
    std::lock_guard lock(lock_);
    for (Bucket& bucket : HashList.HashTable)
        for (TNY_phone_user_data* entry : bucket) {
            if (!entry) continue;
            entry->caller_num.clear();
            entry->called_num.clear();
            entry->run_program = false;
            if (TNY_call_form* form = entry->Form) {
                entry->Form = nullptr;
                try {
                    form->close();
                } catch (const std::exception& e) {
                    add_log(QStringLiteral("[close_forms] ") + QString::fromUtf8(e.what()), 1);
                }
            }
            if (TNY_call_form* form = entry->user_form) {
                entry->user_form = nullptr;
                if (form->is_popup_form())
                    form->close_popup();
                else
                    form->close();
            }
        }
}

// Fills Amenu with one item for each call that the menu kind lists. The lock covers the counting
// and the walk, so the count and the items describe the same state of the table.
void TNY_phone_users::make_phone_menu(const std::function<void(TNY_menu_entry*)>& owner_draw,
                                      TNY_menu_entry& Amenu, const TNY_menu_entry::Click& AOnClick,
                                      int Agubun) {
    std::lock_guard lock(lock_);
    const int called = called_phone_count();
    // A single call needs no choice: the menu gets a call id as its Hint and no items, and its own
    // OnClick stays in place.
    if (called == 1) {
        if (TNY_phone_user_data* only = get_phone_user(1)) {
            Amenu.Hint = only->call_id;
            return;
        }
    }
    if (called == 0) return;
    for (const Bucket& bucket : HashList.HashTable)
        for (const TNY_phone_user_data* entry : bucket) {
            if (!entry || !party_listed(entry->call_party)) continue;
            // With several calls the click belongs to the items, so the menu's own handler is
            // removed.
            Amenu.OnClick = {};
            if (entry->call_id.trimmed().isEmpty()) continue;
            const QString caption = menu_caption(*entry, Agubun);
            if (caption.isEmpty()) continue;
            TNY_menu_entry* item = Amenu.add(caption, entry->call_id, AOnClick);
            // The items carry the tag of their menu, so a handler shared by several menus can tell
            // which one was used.
            item->Tag = Amenu.Tag;
            if (owner_draw) owner_draw(item);
        }
}

// ---- the globals and the removal of an ended call ----------------------------------------------

void create_phone_users() {
    // Each object is made only if it is missing, so a second call keeps the running table and its
    // entries.
    if (!g_phone_users) g_phone_users = std::make_unique<TNY_phone_users>(16, 1);
    if (!g_self_phone_user) g_self_phone_user = std::make_unique<TNY_phone_user_data>();
}

void free_phone_users() {
    // reset makes the global null before it deletes the table, so code reached from an entry's
    // destructor gets null from FC_phone_users, while the own record still exists until the next
    // line.
    g_phone_users.reset();
    g_self_phone_user.reset();
}

TNY_phone_users* FC_phone_users() {
    return g_phone_users.get();
}

TNY_phone_user_data* self_phone_user() {
    return g_self_phone_user.get();
}

// Removes one ended call, or all of them, then brings the own record in line with what is left.
// The result tells whether a single entry was matched and removed; emptying the whole table does
// not set it.
bool delete_phone_call_id(const QString& call_id, const QString& phone_num, const QString& position,
                          int call_count, const QString& nostate) {
    TNY_phone_users* table = g_phone_users.get();
    if (!table) return false;
    add_log(QStringLiteral("[DEBUG] ***** delete_phone_call_id - FC_phone_users.called_phone_count "
                           "[%1] call count[%2] position(%3)")
                .arg(QString::number(table->called_phone_count()), QString::number(call_count),
                     position),
            0);
    // Three attempts, from exact to loose: the hashed id, the id over all buckets, and last the
    // number. The number may belong to several entries, of which only the first is removed.
    bool removed = table->delete_phone_of_callid(call_id);
    if (!removed) removed = table->delete_phone_of_call_id_all(call_id);
    if (!removed && !phone_num.isEmpty()) removed = table->delete_phone_of_tel(phone_num);

    // Either the special id or a count of 0 empties the table. With CLEAR_ALL and an empty number
    // the attempts above normally match nothing, so the table is emptied and the result is still
    // false.
    if (call_id == QStringLiteral("CLEAR_ALL") || call_count == 0) {
        add_log(QStringLiteral("[DEBUG] delete_phone_call_id - Call id is clear call. call id[%1] "
                               "call count[%2]")
                    .arg(call_id, QString::number(call_count)),
                3);
        // The forms are closed while their entries still exist; Clear then deletes entries that
        // hold no form any more.
        table->close_forms();
        table->Clear();
    }
    if (TNY_phone_user_data* self = g_self_phone_user.get()) {
        // Any remaining entry will do, the first in table order. After a clearing there is none,
        // and the own record keeps its old values. The phone number is not among the copied
        // fields.
        if (const TNY_phone_user_data* first = table->get_phone_user(1)) {
            self->call_id = first->call_id;
            self->call_party = first->call_party;
            self->call_state = first->call_state;
            self->join_phone_num = first->join_phone_num;
            self->join_user_id = first->join_user_id;
            self->join_user_name = first->join_user_name;
            self->join_hold_id = first->join_hold_id;
            add_log(QStringLiteral("[DEBUG] delete_phone_call_id - self_phone_user call id[%1] "
                                   "party[%2] state[%3]")
                        .arg(self->call_id, self->call_party, self->call_state),
                    0);
        }
    }
    add_log(QStringLiteral("delete_phone_call_id - call id(%1) phone users count(%2) "
                           "called_count(%3) position(%4) nostate[%5].")
                .arg(call_id, QString::number(table->Count()),
                     QString::number(table->called_phone_count()), position, nostate),
            3);
    // Runs whether or not an entry was removed; only the early return for a missing table skips
    // it.
    stop_sound();
    return removed;
}
