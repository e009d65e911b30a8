// The presence queue: the batch records, the worker that splits batches into change lists, the
// global worker with its push routine, the NS wiring, and the main-thread apply.
#include "model/presence_queue.h"

#include <QElapsedTimer>
#include <array>
#include <exception>
#include <optional>

#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/ps_records.h"
#include "model/user_names.h"

namespace {

const QChar kLineSep(13);
const QChar kFieldSep(7);

struct TStateSlot {
    std::mutex lock;
    std::unique_ptr<TNY_dadi_state_queue> worker;
} g_state_slot;

// Strict parse: the whole text must be a number. "4" gives 4, while an empty text or "4x" gives
// the fallback, so a bad code never reaches the caller as an accidental 0 unless 0 is what it
// asked for.
[[nodiscard]] int code_or(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : fallback;
}

// The entry's client list already is exactly the listed codes ("0": none).
[[nodiscard]] bool same_connect_types(const QStringList& list, const QString& field) {
    // The comparison depends on order. With the list holding 1 and 4, "1|4" matches, "4|1" fails
    // at the first code, and "1" passes the loop but fails the final count (1 against 2). A
    // mismatch only makes the caller rebuild the list.
    if (field == QLatin1String("0")) return list.isEmpty();
    qsizetype i = 0;
    for (const QStringView code : QStringView(field).tokenize(QLatin1Char('|'))) {
        if (i >= list.size() || list[i] != code.trimmed()) return false;
        ++i;
    }
    return i == list.size();
}

// Field values repeat across the lines of a batch ("1", "0", "1|4"): a repeated value shares
// the string made for its last occurrence instead of allocating its own.
class TFieldStrings {
public:
    QString get(QStringView v) {
        // Blank values return before the search. The unused slots are empty strings, so they never
        // have to be told apart from stored values.
        if (v.isEmpty()) return {};
        for (const QString& s : last_)
            if (QStringView(s) == v) return s;
        // The eight slots are overwritten in turn: the ninth distinct value replaces the first.
        // Strings handed out earlier stay valid, because QString data is shared by reference count
        // and the slot only drops its own reference.
        last_[next_] = v.toString();
        const QString& made = last_[next_];
        next_ = (next_ + 1) % last_.size();
        return made;
    }

private:
    std::array<QString, 8> last_;
    size_t next_ = 0;
};

[[nodiscard]] bool is_buddy(const TNY_dadi_state& batch, const QString& id) {
    // A snapshot that is present decides alone, even when it is empty. Only a null pointer leads
    // to the friend set.
    if (batch.Fbuddy_ids) return batch.Fbuddy_ids->contains(id);
    return user_friends().find_user(id).has_value();
}

// The ids of the user nodes of the own buddy tree. Main thread (where the tree lives).
std::shared_ptr<const QSet<QString>> own_buddy_ids() {
    auto ids = std::make_shared<QSet<QString>>();
    // Without a tree the result is an empty set, not null, so is_buddy then answers no for
    // everyone instead of turning to the friend set.
    if (!self_tree_user_node) return ids;
    const std::vector<TNY_contacts_node_copy> nodes = self_tree_user_node->snapshot();
    // The nodes are copied first and the registry lock is taken afterwards, just for reading the
    // ids through the data pointers. Nodes without data add nothing.
    TNY_registry_lock lock;
    for (const TNY_contacts_node_copy& n : nodes)
        if (n.data) ids->insert(n.data->user_id);
    return ids;
}

}  // namespace

TNY_dadi_state::~TNY_dadi_state() {
    add_log(QStringLiteral("[TNY_dadi_state.Destroy]..."), 0);
}

// ---- the worker -------------------------------------------------------------------------------

TNY_dadi_state_queue::TNY_dadi_state_queue() {
    ThreadName = QStringLiteral("TNY_dadi_state_queue");
    add_log(QStringLiteral("Create a thread (TNY_dadi_state_queue)"), 3);
    // Started last, because DoRun may run at once: the name it logs, the handler mutex and the
    // handler are all set up by then.
    Start(true);
}

TNY_dadi_state_queue::~TNY_dadi_state_queue() {
    // The join has to happen here and not be left to the base class. The thread runs this class's
    // DoRun and uses handler_lock_ and FOnAfterDoRun, which are destroyed as soon as this body
    // ends.
    StopAndJoin();
}

void TNY_dadi_state_queue::SetOnAfterDoRun(TNY_state_after_DoRun_Event handler) {
    // DoRun calls the handler while holding this same lock, so the swap waits for a running call
    // to finish. For that reason a handler must not call SetOnAfterDoRun itself: the mutex is not
    // recursive and the worker would block on itself.
    std::lock_guard g(handler_lock_);
    FOnAfterDoRun = std::move(handler);
}

bool TNY_dadi_state_queue::split_batch(const TNY_dadi_state& batch,
                                       std::vector<TNY_changed_dadi_state>& out) {
    const auto c = config();
    const bool show_connect = c->Env_show_connect;
    const bool phone = batch.Fkind == usk_phone;
    const bool trace = current_log() != nullptr;  // the per-line trace costs nothing without a log
    const QString own = own_user_id();
    const QString pos = QStringLiteral("TNY_dadi_state_queue");
    // Fields are read as views into the batch text: only the kept values become strings.
    const QStringView text(batch.Fstate_list);
    // Room for one change per line: three lines with two separators between them reserve three.
    // Alerts come on top and may still make the vector grow.
    out.reserve(out.size() + size_t(text.count(kLineSep)) + 1);
    TFieldStrings values;
    // The registry lock is taken for runs of lines, not once a line, and never for the whole
    // batch: the main thread waits at most one run.
    constexpr int kLinesPerLock = 256;
    std::optional<TNY_registry_lock> registry;
    int locked_lines = 0;
    for (const QStringView line : text.tokenize(kLineSep)) {
        if (line.trimmed().isEmpty()) continue;
        std::array<QStringView, 4> f;
        qsizetype count = 0;
        for (const QStringView field : line.tokenize(kFieldSep)) {
            // Only the first four fields are stored, but further ones are still counted. Fields
            // that are absent stay empty views, so a line of just id and state has an empty client
            // list and an empty logout mark below.
            if (count < qsizetype(f.size())) f[count] = field.trimmed();
            ++count;
        }
        // The test is on the number of fields, not on their content: a separator with nothing
        // after it still counts as a field.
        if (count < (phone ? 3 : 2)) {
            add_log(QStringLiteral("[TNY_dadi_state_queue] malformed line, rest of the batch "
                                   "dropped: ") +
                        line.toString(),
                    0);
            return false;
        }
        const QString id = f[0].toString();
        // The first line takes the lock with the counter at 0, and the counter reaches 256 at the
        // 257th line that is not blank, so one lock covers 256 of them. The old lock is released
        // before the next is requested, which is the gap where a waiting thread can get in.
        if (!registry || ++locked_lines == kLinesPerLock) {
            registry.reset();
            registry.emplace();
            locked_lines = 0;
        }
        // The direct map lookup comes first because it serves the usual case. The general search
        // runs only when the id is not a map key.
        const TNY_contacts_item* entry = registry->map().value(id, nullptr);
        if (!entry) {
            bool found = false;
            entry = find_contacts_item(found, id, usc_id);  // the other keys an id may be
        }
        if (!entry) continue;
        // Copied while the lock is held. These are the values from before this batch, since the
        // entry is written only when the main thread applies the changes.
        const int entry_state = entry->user_state, entry_extstate = entry->user_extstate;
        TNY_changed_dadi_state change;
        change.user_id = id;
        change.user_pos = pos;
        if (phone) {
            if (f[1] != QLatin1String("01")) continue;
            change.user_gubun = QStringLiteral("PHONE-STATE");
            change.user_phone_state = values.get(f[2]);
            if (trace)
                add_log(QStringLiteral("[Phone 상태변경]-") + id + QStringLiteral(" State[") +
                            change.user_phone_state + QLatin1Char(']'),
                        0);
            out.push_back(std::move(change));
            continue;
        }
        const QString state = values.get(f[1]);
        // Uses the same conversion that apply_changed_dadi_states uses for the entry, so both ends
        // agree on which codes count as offline.
        const bool offline = TNY_PS_recieved_items::str_to_state_imageindex(state) == kStateOffline;
        change.user_gubun = QStringLiteral("STATE");
        change.user_state = state;
        // A blank client list of a user who is not offline means the PC client.
        change.user_connect_type =
            f[2].isEmpty() && !offline ? QStringLiteral("1") : values.get(f[2]);
        change.user_mobile_logout = values.get(f[3]);
        // The batch has no field for this value, so it is taken from the entry. The common 0 uses
        // a literal and needs no allocation.
        change.user_exstate =
            entry_extstate == 0 ? QStringLiteral("0") : QString::number(entry_extstate);
        // An alert needs a real transition: the entry is still offline and the line says
        // otherwise. A user going from one online state to another gives only the "STATE" change.
        // The buddy test stands last because it is the costliest condition.
        if (show_connect && !offline && entry_state == kStateOffline && id != own &&
            is_buddy(batch, id)) {
            // Copied before change is moved into out further down, and pushed first, so the view
            // is told of the arrival before the state change.
            TNY_changed_dadi_state alert = change;
            alert.user_gubun = QStringLiteral("ALERT");
            alert.user_exstate.clear();
            out.push_back(std::move(alert));
        }
        if (trace)
            add_log(QStringLiteral("[상태변경]-") + id + QStringLiteral("[logout gubun : ") +
                        change.user_mobile_logout + QStringLiteral("] [") +
                        user_state_to_text(code_or(state, -1)) + QStringLiteral("] [") +
                        connect_type_to_text(
                            code_or(change.user_connect_type.section(QLatin1Char('|'), 0, 0), -1)) +
                        QLatin1Char(']'),
                    0);
        out.push_back(std::move(change));
    }
    return true;
}

void TNY_dadi_state_queue::DoRun() {
    // A stopping worker leaves the batches still waiting unsplit.
    if (GetStopped()) return;
    std::unique_ptr<TNY_dadi_state> batch = Pop();
    if (!batch) return;
    if (current_log())
        add_log(QStringLiteral("Run a thread (%1) user_id[%2]").arg(ThreadName, batch->Fstate_list),
                0);
    QElapsedTimer timer;
    timer.start();
    auto changes = std::make_unique<TNY_changed_dadi_state_list>();
    try {
        // The result is not needed: when a malformed line ends the batch early, the changes split
        // before it are sent on just as those of a complete batch.
        split_batch(*batch, changes->Items);
    } catch (const std::exception& e) {
        // Ends the batch; what was split before still goes out.
        add_log(QStringLiteral("[TNY_dadi_state_queue] ") + QString::fromUtf8(e.what()), 0);
    }
    if (!changes->Items.empty()) {
        // Held during the call, which is what lets SetOnAfterDoRun promise that the old handler is
        // no longer running. Without a handler the list is freed when this function returns.
        std::lock_guard g(handler_lock_);
        if (FOnAfterDoRun) FOnAfterDoRun(this, std::move(changes));
    }
    add_log(QStringLiteral("[TNY_dadi_state_queue] elapse time. [%1 ms.]").arg(timer.elapsed()), 0);
}

// ---- the global worker ------------------------------------------------------------------------

void create_dadi_state_queue() {
    std::lock_guard g(g_state_slot.lock);
    if (g_state_slot.worker) return;
    g_state_slot.worker = std::make_unique<TNY_dadi_state_queue>();
    // Set before the slot lock is released. A push needs that lock too, so it cannot reach a
    // worker that has no event yet.
    g_state_slot.worker->OnQueueExeed = [](TNY_thread*, const QString& text, int) {
        add_log(QStringLiteral("[TNY_dadi_state_queue] ") + text, 1);
    };
}

void free_dadi_state_queue() {
    std::unique_ptr<TNY_dadi_state_queue> worker;
    {
        std::lock_guard g(g_state_slot.lock);
        // Leaves the slot null, so a second call does nothing and create_dadi_state_queue can make
        // a new worker later.
        worker = std::move(g_state_slot.worker);
    }
    worker.reset();  // joined outside the lock: a push meanwhile finds no worker
}

TNY_dadi_state_queue* dadi_state_queue() {
    // The lock covers only the reading of the pointer. The worker itself lives until
    // free_dadi_state_queue, so the result must not be kept beyond that.
    std::lock_guard g(g_state_slot.lock);
    return g_state_slot.worker.get();
}

bool push_dadi_state(std::unique_ptr<TNY_dadi_state> batch) {
    if (!batch) return false;
    // Held across Add, so free_dadi_state_queue cannot take the worker away and destroy it between
    // the test and the call.
    std::lock_guard g(g_state_slot.lock);
    if (!g_state_slot.worker) {
        add_log(QStringLiteral("[push_dadi_state] no worker: batch discarded"), 0);
        return false;
    }
    return g_state_slot.worker->Add(batch);  // a batch not taken is freed here
}

bool push_ns_state_list(bool phone, const QString& list) {
    auto batch = std::make_unique<TNY_dadi_state>(phone ? usk_phone : usk_user, list);
    // Telephone batches carry no ids because split_batch finishes their lines before the buddy
    // test. The setting is read again when the batch is split: if it was switched on in between,
    // the null set makes is_buddy use the friend set.
    if (!phone && config()->Env_show_connect) batch->Fbuddy_ids = own_buddy_ids();
    return push_dadi_state(std::move(batch));
}

void connect_presence_queue(TNY_ns_packet_object* ns) {
    // Hooked before the queue is looked up, so lists are accepted even without a worker;
    // push_dadi_state then logs and discards them.
    if (ns)
        ns->FOnStateList = [](bool phone, const QString& list) { push_ns_state_list(phone, list); };
    TNY_dadi_state_queue* queue = dadi_state_queue();
    if (!queue) return;
    if (!ns) {
        queue->SetOnAfterDoRun(nullptr);
        return;
    }
    // The handler keeps the plain ns pointer and runs on the worker thread. The client therefore
    // has to outlive it, until the null call has replaced the handler.
    queue->SetOnAfterDoRun(
        [ns](TNY_dadi_state_queue*, std::unique_ptr<TNY_changed_dadi_state_list> changes) {
            // The queued record owns the list (99947), also when it cannot be queued.
            ns->add_msg_data_work(DATA_VELMOR_CHANGED_STATE, changes.release(), {}, {}, {});
        });
}

// ---- main thread: applying ------------------------------------------------------------------

int apply_changed_dadi_states(const std::vector<TNY_changed_dadi_state>& changes,
                              TNY_presence_view* view) {
    // The work goes in two passes: writing under the lock, then telling the view without it. These
    // records carry what the second pass needs. change points into the caller's vector, which must
    // stay unchanged during the call.
    struct TApplied {
        const TNY_changed_dadi_state* change;
        TNY_contacts_item* entry;  // null for an alert
        int old_state;
    };
    std::vector<TApplied> applied;
    applied.reserve(changes.size());
    const bool trace = current_log() != nullptr;
    QString code_text;
    const auto settings = config();
    const QString own_id = own_user_id();
    {
        // One lock for the whole list: the writes of a batch are one step for other threads.
        TNY_registry_lock lock;
        for (const TNY_changed_dadi_state& c : changes) {
            if (c.user_gubun == QLatin1String("ALERT")) {
                // Alerts write nothing and need no entry, but they keep their place in the order
                // and count in the result.
                applied.push_back({&c, nullptr, 0});
                continue;
            }
            const bool is_state = c.user_gubun == QLatin1String("STATE");
            if (!is_state && c.user_gubun != QLatin1String("PHONE-STATE")) continue;
            TNY_contacts_item* entry = lock.map().value(c.user_id, nullptr);
            if (!entry) {
                bool found = false;
                entry = find_contacts_item(found, c.user_id, usc_id);
            }
            if (!entry) continue;
            // Taken anew for each change. If a user listed twice goes from state A to B and then
            // to C, the view gets old states A and B.
            const int old_state = entry->user_state;
            applied.push_back({&c, entry, old_state});
            // A telephone change ends here: presence state, clients and permission flags are left
            // alone.
            if (!is_state) {
                entry->user_phone_state = code_or(c.user_phone_state, 0);
                continue;
            }
            bool refresh = false;
            // "no change" protects only the state; the client list below is still compared and
            // updated.
            if (c.user_state != QLatin1String("no change")) {
                entry->user_state = TNY_PS_recieved_items::str_to_state_imageindex(c.user_state);
                refresh = entry->user_state != old_state;
            }
            // The own state announced by this client says nothing about its clients.
            if (!c.user_send_state &&
                !same_connect_types(entry->connect_type_list, c.user_connect_type)) {
                // A cheap shared copy. Comparing it with the rebuilt list decides on the refresh
                // by what the entry really holds now, not by the text received.
                const QStringList before = entry->connect_type_list;
                entry->connect_type_clear();
                // For "0" the cleared list is already the right result.
                if (c.user_connect_type != QLatin1String("0"))
                    for (const QStringView code :
                         QStringView(c.user_connect_type).tokenize(QLatin1Char('|'))) {
                        code_text.setUnicode(code.data(), code.size());  // reuses its buffer
                        entry->add_connect_type(code_text);
                    }
                refresh = refresh || before != entry->connect_type_list;
            }
            if (trace && !c.user_send_state)
                add_log(QStringLiteral("[모바일 상태]-") + c.user_id + QLatin1Char('[') +
                            entry->connect_type_list.join(QLatin1Char('|')) + QLatin1Char(']'),
                        0);
            // The chat and memo flags depend on the state and on the live clients.
            if (refresh) refresh_user_enabled_flags(entry, *settings, own_id);
        }
    }
    // Without a view the entries are written all the same; only the notifications are left out.
    if (!view) return int(applied.size());
    for (const TApplied& a : applied) {
        if (a.entry)
            view->presence_changed(*a.change, a.entry, a.old_state);
        else
            view->presence_alert(*a.change);
    }
    // A batch in which no change was applied causes no repaint.
    if (!applied.empty()) view->presence_batch_done(int(applied.size()));
    return int(applied.size());
}

int apply_changed_dadi_state_work(const TNY_message_recieved_data& record,
                                  TNY_presence_view* view) {
    if (record.cmd != DATA_VELMOR_CHANGED_STATE && record.cmd != DATA_VELMOR_CHANGED_STATE_ALERT)
        return 0;
    // The list form is tried first. Its items keep their own kind even under the alert command;
    // only a single change is turned into an alert by the command. A null object fails both casts
    // and gives 0.
    if (const auto* list = dynamic_cast<const TNY_changed_dadi_state_list*>(record.user_obj))
        return apply_changed_dadi_states(list->Items, view);
    const auto* one = dynamic_cast<const TNY_changed_dadi_state*>(record.user_obj);
    if (!one) return 0;
    // The record is const and keeps its object, so the kind is changed on a copy.
    TNY_changed_dadi_state change = *one;
    if (record.cmd == DATA_VELMOR_CHANGED_STATE_ALERT) change.user_gubun = QStringLiteral("ALERT");
    return apply_changed_dadi_states({change}, view);
}
