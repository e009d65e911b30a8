// The chat room item: construction, key and folders, members and counts, the cache writes
// through the installed database layer, and the unread list.
#include "model/chat_room_item.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <deque>
#include <mutex>

#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "model/chat_line_text.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/chat_search_writer.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"

namespace {

// Guards the pointer alone. Work with the provider happens outside the lock, on the copy that
// chat_room_db_provider returns.
std::mutex g_provider_lock;
std::shared_ptr<TNY_chat_room_db_provider> g_provider;

// The latest line keys the search index was given in this run, so that a line stored twice
// (the live line and the same line in the catch-up after a renewal) costs no failed insert.
// Bounded: an older key is met by the index's unique key instead, with the same result, and a
// long session no longer keeps every key it stored.
constexpr qsizetype kSearchKeysKept = 4096;
// Guards the key set and its order list together, since the two must change as one.
std::mutex g_search_keys_lock;
QSet<QString> g_search_keys;
std::deque<QString> g_search_key_order;  // oldest first; a removed key may still stand here

// The caller must hold g_search_keys_lock. With 4096 keys kept, one more pushes out the oldest. A
// key removed and added again stands twice in the order list, and dropping its older entry forgets
// it early, which costs no more than one refused insert.
void remember_search_key(const QString& key) {
    if (g_search_keys.contains(key)) return;
    g_search_keys.insert(key);
    g_search_key_order.push_back(key);
    while (qsizetype(g_search_key_order.size()) > kSearchKeysKept) {
        g_search_keys.remove(g_search_key_order.front());
        g_search_key_order.pop_front();
    }
}

TNY_room_window_calls g_window_calls;

// The starting value of the date stamps until a real line or a saved date replaces it. It is as
// long as a stamp, so text comparison works.
const QString kZero17 = QStringLiteral("00000000000000000");

// SQLite's message text is the sole sign used here that a row exists already. Callers treat that
// case as success or as a reason to update instead.
bool is_unique_violation(const QString& error) {
    return error.contains(QLatin1String("UNIQUE constraint failed"));
}

QString with_slash(QString dir) {
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// Does nothing until the window layer has installed its calls.
void repaint_trees() {
    if (g_window_calls.repaint_chat_trees) g_window_calls.repaint_chat_trees();
}

void display_users(TNY_form* form) {
    if (form && g_window_calls.display_users) g_window_calls.display_users(form);
}

}  // namespace

// The limit counts UTF-8 bytes and not characters, because the key becomes a folder name: ten
// Hangul syllables count as thirty.
bool is_safe_room_key(const QString& key) {
    return is_safe_path_name(key) && key.toUtf8().size() <= kMaxRoomKeyBytes;
}

// Rooms that exist already keep the database object they got when they were built. A new provider
// reaches them only through the search index, which asks for it at every write.
void set_chat_room_db_provider(std::shared_ptr<TNY_chat_room_db_provider> provider) {
    std::lock_guard guard(g_provider_lock);
    g_provider = std::move(provider);
}

// Returns a shared copy, so the provider stays alive for the caller even if another one is
// installed meanwhile.
std::shared_ptr<TNY_chat_room_db_provider> chat_room_db_provider() {
    std::lock_guard guard(g_provider_lock);
    return g_provider;
}

// Both containers are emptied under one lock. Afterwards a line stored before goes to the index
// again and is met by its unique key.
void clear_chat_search_keys() {
    std::lock_guard guard(g_search_keys_lock);
    g_search_keys.clear();
    g_search_key_order.clear();
}

qsizetype chat_search_keys_kept() {
    std::lock_guard guard(g_search_keys_lock);
    // Counts the set and not the order list, which may still hold removed keys.
    return g_search_keys.size();
}

void set_room_window_calls(const TNY_room_window_calls& calls) {
    g_window_calls = calls;
}

const TNY_room_window_calls& room_window_calls() {
    return g_window_calls;
}

// ---- life -------------------------------------------------------------------------------------

TNY_chat_room_item::TNY_chat_room_item(TNY_chat_room_list* owner)
    : FOwner(owner), Fchat_setup_info(std::make_unique<TNY_chat_setup>()) {
    // A new room starts at the present moment in UTC. end_chat_date falls back to this field while
    // the list of lines is empty.
    Fstart_chat_date = get_utc_now_stamp(true);
    Fread_line_numdate = zero_line_stamp();
    Fread_file_line_numdate = Fread_pic_line_numdate = Fread_link_line_numdate = kZero17;
    Flast_line_numdate = Futc_line_numdate = kZero17;
    // The provider has to be installed before rooms are built. A room made without one keeps db_
    // null, and its cache calls return false.
    if (auto provider = chat_room_db_provider()) db_ = provider->make_room_db();
}

TNY_chat_room_item::~TNY_chat_room_item() {
    add_log("[TNY_chat_room_item.Destroy] room_key = " + Froom_key, 0);
    // The window is told first, while the room's data and caches are still there.
    if (Fform) room_window_calls().freed(Fform, this);
    clear_chat_data();
    // An exception that leaves a destructor ends the program, so a failure while closing the
    // caches is logged instead.
    try {
        release_caches();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TNY_chat_room_item.Destroy] ") + e.what(), 1);
    }
}

void TNY_chat_room_item::release_caches() {
    FUserForm = nullptr;
    // A room that was never given a key has no place to save its dates.
    if (!Froom_key.isEmpty()) save_pc_dates();
    // The room is going: its connections close whatever work flags are left.
    if (db_) {
        db_->disconnect(TNY_room_db_file::line);
        db_->disconnect(TNY_room_db_file::collect);
        db_.reset();
    }
}

bool TNY_chat_room_item::uses_server_count() const {
    return FOwner && FOwner->FUseServeCount;
}

// ---- key and caches ---------------------------------------------------------------------------

bool TNY_chat_room_item::set_room_key(const QString& key) {
    // A refused key changes nothing in the room. The log names its length and not the key, which
    // may hold characters unfit for a log line.
    if (!is_safe_room_key(key)) {
        add_log(QStringLiteral("[set_room_key] room key refused (%1 characters)").arg(key.size()),
                1);
        return false;
    }
    Froom_key = key;
    // For a key "K1" and an own id "u1", the paths become cache/chat/K1/db_file/chat_room_u1.db
    // and chat_collect_u1.db below the home database folder, so two users of one machine do not
    // share a cache.
    Froom_cache_dir = with_slash(get_home_db_dir(false)) + "cache/chat/" + key;
    Froom_cache_db_dir = Froom_cache_dir + "/db_file";
    Froom_cache_clip_dir = Froom_cache_dir + "/clip";
    const QString own = own_user_id();
    // The key itself is valid, so the result stays true. On a new room the two file names remain
    // empty, and open_cache then refuses to open anything.
    if (!is_safe_path_name(own)) {
        add_log("[set_room_key] own user id is not a file name part", 1);
        return true;
    }
    Fdb_file = Froom_cache_db_dir + "/chat_room_" + own + ".db";
    Fcollect_db_file = Froom_cache_db_dir + "/chat_collect_" + own + ".db";
    // A cache not made yet is the usual case (caches are made on first use): only a file that
    // is there and cannot be written is worth a line, else every login logs every idle room.
    for (const QString& file : {Fdb_file, Fcollect_db_file})
        if (QFileInfo::exists(file) && !is_file_writable(file))
            add_log("[set_room_key-false] room_key=" + file, 3);
    return true;
}

bool TNY_chat_room_item::make_folders() {
    // The lock lives here and the work in make_folders_locked, because open_cache needs the same
    // work while its callers already hold the lock.
    std::lock_guard guard(Fcache_open_lock);
    return make_folders_locked();
}

bool TNY_chat_room_item::make_folders_locked() {
    // Success is remembered and saves the disk check next time, while a failure is tried again at
    // the next call. Before a key is set the folder name is empty and nothing is made.
    if (!Ffolders_made && !Froom_cache_db_dir.isEmpty())
        Ffolders_made = force_dirs(Froom_cache_db_dir) && force_dir(Froom_cache_clip_dir);
    return Ffolders_made;
}

bool TNY_chat_room_item::prepare_caches() {
    bool ok = true;
    for (TNY_room_db_file which : {TNY_room_db_file::line, TNY_room_db_file::collect}) {
        // Taken anew for each of the two files, so another thread waiting for a cache can get in
        // between.
        std::lock_guard guard(Fcache_open_lock);
        const bool marked =
            which == TNY_room_db_file::line ? Fcreate_db_connect : Fcollect_db_connect;
        // open_cache stands before ok in the condition, so the second cache is opened even when
        // the first one failed.
        if (!marked) ok = open_cache(which) && ok;
    }
    return ok;
}

// The caller must hold Fcache_open_lock. The mark is set only if the file opened and its table is
// in order. A file that opened with a bad table still returns true, but stays unmarked and goes
// through the full opening again next time.
bool TNY_chat_room_item::open_cache(TNY_room_db_file which) {
    const bool line = which == TNY_room_db_file::line;
    bool& marked = line ? Fcreate_db_connect : Fcollect_db_connect;
    marked = false;
    const QString& file = line ? Fdb_file : Fcollect_db_file;
    if (!db_ || file.isEmpty()) return false;
    if (!make_folders_locked()) return false;
    bool table_ok = false;
    const bool ok = db_->open_cache(which, file, &table_ok);
    marked = ok && table_ok;
    return ok;
}

bool TNY_chat_room_item::connect_cache(TNY_room_db_file which) {
    if (!db_) return false;
    {
        // Covers just the first opening. Once a cache is marked, later calls skip open_cache and
        // use the cheaper connect_quick when the connection was closed.
        std::lock_guard guard(Fcache_open_lock);
        const bool marked =
            which == TNY_room_db_file::line ? Fcreate_db_connect : Fcollect_db_connect;
        if (!marked && !open_cache(which)) return false;
    }
    // The first opening may have left the connection open, in which case there is nothing more to
    // do.
    if (db_->connected(which)) return true;
    return db_->connect_quick(which);
}

bool TNY_chat_room_item::batch_cache_writes(bool begin) {
    if (!db_) return false;
    bool ok = true;
    for (TNY_room_db_file which : {TNY_room_db_file::line, TNY_room_db_file::collect}) {
        // Only the beginning of a batch opens a cache. The end touches just those still connected,
        // so it does not open a file merely to finish a batch that was not started in it.
        if (begin && !connect_cache(which)) {
            ok = false;
            // The other cache still gets its batch, and the caller learns of the failure from the
            // result.
            continue;
        }
        if (db_->connected(which)) ok = db_->batch(which, begin) && ok;
    }
    return ok;
}

bool TNY_chat_room_item::connect_database() {
    return connect_cache(TNY_room_db_file::line);
}

bool TNY_chat_room_item::connect_database_collect() {
    return connect_cache(TNY_room_db_file::collect);
}

void TNY_chat_room_item::disconnect_database() {
    // While either work flag is set the connection stays open, so a window that closes cannot cut
    // off writes still under way.
    if (db_ && !Fdml_working && !Fsync_dml_working) db_->disconnect(TNY_room_db_file::line);
}

void TNY_chat_room_item::disconnect_database_collect() {
    if (db_ && !Fdml_working && !Fsync_dml_working) db_->disconnect(TNY_room_db_file::collect);
}

void TNY_chat_room_item::set_dml_working(bool on) {
    Fdml_working = on;
    // The end of the work closes the line cache unless a window still shows the room. The flag is
    // cleared before, otherwise disconnect_database would refuse.
    if (!on && !FMainForm && !FUserForm && !Fform && !FBoxform) disconnect_database();
}

// ---- cache writes -----------------------------------------------------------------------------
// Line texts are message bodies and never reach the log; only keys do.

bool TNY_chat_room_item::dml_chat_line_recv(const TNY_chat_db_data& data, bool no_connect) {
    // no_connect is for a caller that has connected already, such as one writing inside a batch.
    // The test of db_ below is still needed, because that path skips the one in connect_cache.
    if (!no_connect && !connect_database()) return false;
    if (!db_) return false;
    const TNY_info_chat_record& info = data.chat_info;
    // A sync writes thousands of lines: the text is only made when it is logged.
    if (log_wanted(0)) add_log("[dml_chat_line_recv] line_key=" + info.line_key, 0);
    switch (data.dml) {
        case uddk_insert:
        case uddk_update:
        case uddk_update_delete:
        case uddk_delete:
            break;
        default:
            return false;
    }
    // 1 means unread. In a list with server counts, an inserted line with unread_count 3 is stored
    // as 1 and one with 0 as 0, whatever the caller passed. Elsewhere the caller's value counts.
    int chat_read = uses_server_count() ? (info.unread_count > 0 ? 1 : 0) : data.chat_read;
    // An update decides by unread_line in both kinds of list, so a line read here becomes 0 even
    // if others have not read it yet.
    if (data.dml == uddk_update) chat_read = info.unread_line ? 1 : 0;
    const bool mention = token_index(info.target_id, own_user_id(), u'|') > 0;
    QString error;
    // A line that is in the cache already counts as stored, since the same line may arrive live
    // and again in a catch-up.
    if (db_->write_line(data, chat_read, mention, &error) || is_unique_violation(error))
        return true;
    add_log("[dml_chat_line_recv] " + error, 1);
    return false;
}

std::vector<std::pair<QString, QString>> TNY_chat_room_item::unconfirmed_own_lines(bool files) {
    // An empty list therefore means either that nothing waits or that the cache could not be
    // opened.
    if (!connect_database()) return {};
    return db_->unconfirmed_lines(room_key(), own_user_id(), files);
}

bool TNY_chat_room_item::dml_chat_line_recv_update(const QString& old_key, const QString& new_key) {
    if (!connect_database()) return false;
    QString error;
    // An own line is stored under a temporary key first, and takes the new key here once that is
    // known.
    if (db_->rename_line(old_key, new_key, &error)) return true;
    if (is_unique_violation(error)) {
        // The line is kept under the new key already (a page brought it before the answer): its
        // copy under the old key goes, or it would wait for its key, sent again at every run.
        TNY_chat_db_data old;
        old.dml = uddk_delete;
        old.chat_info.room_key = room_key();
        old.chat_info.line_key = old_key;
        if (db_->write_line(old, 0, false, &error)) return true;
    }
    add_log("[dml_chat_line_recv_update] " + error, 1);
    return false;
}

namespace {

bool on_window_thread() {
    // Without an application object the answer is false, and the search writes then run directly
    // on the calling thread.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// What the search copy keeps of a line's text: a file line's description without the picture
// after it, hex digits that any number or word of the letters a to f would be found in.
QString searchable_contents(const QString& type, const QString& text) {
    // Other types are indexed whole, as is a file text without a separator. From "a.png|9|..."
    // followed by BEL and "ffd8", just the part before BEL remains.
    if (type != u"R" && type != u"S") return text;
    const qsizetype at = text.indexOf(chat_file_picture_separator(text));
    return at < 0 ? text : text.left(at);
}

// The search index rows of a line, written on the caller's thread.
bool write_search_line(const QString& room_key, const TNY_chat_db_data& data, bool no_connect) {
    auto provider = chat_room_db_provider();
    if (!provider) return false;
    // open_search is called before each write unless the caller says the index is open. If it
    // fails, nothing is written and the key is not remembered.
    if (!no_connect && !provider->open_search()) return false;
    const TNY_info_chat_record& info = data.chat_info;
    QString error;
    if (data.dml == uddk_insert) {
        {
            // Stored in this run already: the same as meeting the unique key, a success.
            std::lock_guard guard(g_search_keys_lock);
            // The lock is let go before the insert, so two threads may both pass this test with
            // the same key. The later one then meets the unique key below and still succeeds.
            if (g_search_keys.contains(info.line_key)) return true;
        }
        if (log_wanted(0)) add_log("[dml_chat_line_search] line_key=" + info.line_key, 0);
        TNY_chat_search_row row;
        row.room_key = room_key;
        row.line_key = info.line_key;
        row.line_num_date = data.line_num_date;
        row.chat_type = info.chat_type;
        row.chat_send_id = info.send_id;
        row.chat_send_name = info.send_name;
        row.chat_contents = searchable_contents(info.chat_type, info.chat_data_desc);
        row.chat_title = info.attend_names;
        row.chat_users = info.room_members;
        row.chat_gubun = info.chat_gubun;
        row.chat_font_name = info.font_info.FontName;
        row.target_id = info.target_id;
        row.send_device = info.send_device;
        bool ok = provider->search_insert(row, &error);
        // The row exists from an earlier run. Its title is brought up to date, and a failure of
        // that is logged without turning the result into an error, so the key is remembered all
        // the same.
        if (!ok && is_unique_violation(error)) {
            QString update_error;
            if (!provider->search_update_title(info.room_key, info.line_key, info.attend_names,
                                               &update_error))
                add_log("[dml_chat_line_search][UPDATE_FAIL] " + update_error, 1);
            ok = true;
        }
        if (!ok) {
            add_log("[dml_chat_line_search] " + error, 1);
            return false;
        }
        // Remembered only once stored, so a failed insert is tried again next time.
        std::lock_guard guard(g_search_keys_lock);
        remember_search_key(info.line_key);
        return true;
    }
    if (data.dml == uddk_delete || data.dml == uddk_update_delete) {
        add_log("[dml_chat_line_search] line_key=" + info.line_key, 0);
        {
            std::lock_guard guard(g_search_keys_lock);
            // Forgotten before the row is deleted. If the key stayed in the set, a later insert of
            // the same line would be skipped as already stored.
            g_search_keys.remove(info.line_key);
        }
        if (provider->search_delete(info.room_key, info.line_key, &error)) return true;
        add_log("[dml_chat_line_search] " + error, 1);
        return false;
    }
    // The read state is not kept in the search index.
    return data.dml == uddk_update;
}

bool rename_search_line(const QString& old_key, const QString& new_key) {
    auto provider = chat_room_db_provider();
    if (!provider || !provider->open_search()) return false;
    QString error;
    // A row that already stands under the new key counts as a finished rename.
    if (!provider->search_rename(old_key, new_key, &error) && !is_unique_violation(error)) {
        add_log("[dml_chat_line_search_update] " + error, 1);
        return false;
    }
    std::lock_guard guard(g_search_keys_lock);
    // The new key is remembered only if the old one was, so a line stored in an earlier run does
    // not enter the set by being renamed.
    if (g_search_keys.remove(old_key)) remember_search_key(new_key);
    return true;
}

}  // namespace

bool TNY_chat_room_item::dml_chat_line_search(const TNY_chat_db_data& data, bool no_connect) {
    // While queued writes wait, this one joins the queue instead of overtaking them: a delete run
    // at once could come before the insert of the same line and leave the row behind. True then
    // means queued, not written.
    if (on_window_thread() && chat_search_writes_pending()) return post_chat_line_search(data);
    return write_search_line(Froom_key, data, no_connect);
}

bool TNY_chat_room_item::post_chat_line_search(const TNY_chat_db_data& data) {
    // A thread other than the window's may wait for the index, so it writes directly and gets the
    // true result.
    if (!on_window_thread()) return write_search_line(Froom_key, data, false);
    post_chat_search_write(
        [room_key = Froom_key, data] { write_search_line(room_key, data, false); });
    return true;
}

bool TNY_chat_room_item::dml_chat_line_search_update(const QString& old_key,
                                                     const QString& new_key) {
    if (!on_window_thread()) return rename_search_line(old_key, new_key);
    // Goes through the same queue as the inserts, so a rename finds the line that was posted
    // before it. Failures appear in the log only.
    post_chat_search_write([old_key, new_key] { rename_search_line(old_key, new_key); });
    return true;
}

bool TNY_chat_room_item::dml_chat_line_collect(const TNY_chat_db_data& data, bool no_connect) {
    if (!no_connect && !connect_database_collect()) return false;
    if (!db_) return false;
    // Unlike the line cache, the collect cache does not take uddk_update_delete.
    if (data.dml != uddk_insert && data.dml != uddk_update && data.dml != uddk_delete) return false;
    QString error;
    if (db_->write_collect(data, own_user_id(), &error) || is_unique_violation(error)) return true;
    add_log("[dml_chat_line_collect] " + error, 1);
    return false;
}

void TNY_chat_room_item::dml_delete_line_key(const QString& line_key, bool all) {
    if (line_key.trimmed().isEmpty()) return;
    // When the newest line goes, the room's type becomes "D", for which add_treeview_lineinfo
    // shows the fixed deleted text.
    if (line_key == Flast_line_key) {
        Fchat_type = QStringLiteral("D");
        if (FLineInfo) repaint_trees();
    }
    TNY_chat_db_data data;
    // all chooses between the two kinds of deletion. The same kind goes to the line cache and to
    // the search index, where both kinds remove the row.
    data.dml = all ? uddk_update_delete : uddk_delete;
    data.chat_info.room_key = Froom_key;
    data.chat_info.line_key = line_key;
    dml_chat_line_recv(data, false);
    dml_chat_line_search(data, false);
}

void TNY_chat_room_item::take_catch_up_start() {
    if (Fcatch_up_taken) return;
    // Set before the read, so this happens once per room even if the cache cannot be opened. A
    // later read could find lines stored since and move the start past the missing ones.
    Fcatch_up_taken = true;
    if (connect_database()) Fcatch_up_from = db_->top_line_key(false);
}

QString TNY_chat_room_item::get_top_line_num_date(bool read, bool unread) {
    QString result = Fread_line_numdate;
    // The cache is asked when no stamp is known yet or when the caller insists. If it cannot be
    // opened or holds no key, the known value is returned unchanged.
    if ((result == zero_line_stamp() || read) && connect_database()) {
        const QString key = db_->top_line_key(unread);
        if (!key.isEmpty()) {
            Fread_line_numdate = key;
            result = key;
        }
    }
    return result;
}

// ---- members and counts -----------------------------------------------------------------------

bool TNY_chat_room_item::is_self_room() const {
    const QString own = own_user_id();
    // Needed because all_of is true for an empty list, which would make a room without known
    // members a room with oneself.
    if (own.isEmpty() || Fattend_ids.isEmpty()) return false;
    const QStringList ids = Fattend_ids.split(u'|', Qt::SkipEmptyParts);
    return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return id == own; });
}

void TNY_chat_room_item::set_attend_ids(const QString& ids) {
    // Without the cut, "a|b|" and "a|b" would count as different and redraw the windows for
    // nothing. Both give a count of 2, with the own user included.
    const QString value = cut_last_delimiter(ids, u'|');
    if (value == Fattend_ids) return;
    Fattend_ids = value;
    Fattend_ids_noself = remove_token(value, own_user_id(), u'|');
    Fattended_count = count_tokens(value, u'|');
    // A titled room shows its title, so the member names are not made anew. The open windows are
    // still told that the members changed.
    if (Froom_title) {
        display_users(Fform);
        display_users(FMainForm);
        return;
    }
    // In a room with oneself the list without the own id is empty and would give no name, so the
    // full list is used there.
    if (is_self_room())
        set_attend_names(get_user_names_of_ids(0, Fattend_ids, u',', false, {}, 0));
    else
        set_attend_names(get_user_names_of_ids(4, Fattend_ids_noself, u',', false, {}, 0));
}

void TNY_chat_room_item::set_attend_names(const QString& names) {
    add_log("[set_attend_names] " + Fattend_names + "=" + names, 0);
    // The same names cause no redraw, which also keeps repeated member messages cheap.
    if (names == Fattend_names) return;
    Fattend_names = names;
    display_users(Fform);
    display_users(FMainForm);
}

QString TNY_chat_room_item::attend_sip_ids_noself() const {
    QStringList out;
    // Held through the whole loop, because the contact found is read through a plain pointer that
    // another thread could otherwise remove.
    TNY_registry_lock lock;
    for (const QString& id : Fattend_ids_noself.split(u'|', Qt::SkipEmptyParts))
        if (const TNY_contacts_item* user = find_contacts_item_of_id(id)) out << user->user_sip_id;
    return out.join(u'|');
}

void TNY_chat_room_item::set_new_count(int count) {
    // Sets the room's own count and leaves the list's total alone, unlike dec_new_count, so a
    // caller has to correct the total itself.
    Fnew_count = count;
    add_log(QStringLiteral("[TNY_chat_room_item.set_new_count] Acount=%1").arg(count), 0);
    // The room's row shows the count (its badge) and takes its place in the list's order.
    update_chat_line_info_count(FLineInfo, this, FOwner ? FOwner->Forder_kind : QString());
    repaint_trees();
    if (Fform && g_window_calls.display_taskbar_count)
        g_window_calls.display_taskbar_count(Fform, Fnew_count);
}

void TNY_chat_room_item::dec_new_count(int count) {
    if (count < 0) return;
    auto line = [&](const char* when) {
        add_log(QStringLiteral("[TNY_chat_room_item.dec_new_count] %1 Fnew_count=%2 Acount=%3 "
                               "FOwner.new_chat_count=%4")
                    .arg(QLatin1String(when))
                    .arg(Fnew_count)
                    .arg(count)
                    .arg(FOwner ? FOwner->new_chat_count() : 0),
                0);
    };
    line("before");
    const int old = Fnew_count;
    // The count stops at zero, and the total falls by what was really taken off. With 2 new lines
    // here and a total of 7, taking off 5 gives 0 and 5, not 0 and 2.
    Fnew_count = std::max(0, old - count);
    if (FOwner) FOwner->set_new_chat_count(FOwner->new_chat_count() - (old - Fnew_count));
    line("after");
    update_chat_line_info_count(FLineInfo, this, FOwner ? FOwner->Forder_kind : QString());
}

// ---- unread lines -----------------------------------------------------------------------------

void TNY_chat_room_item::add_real_chat(const TNY_chat_params& params) {
    // The list holds unread lines, one entry per key. A line that arrives twice keeps its first
    // entry.
    if (!params.unread_line || find_linekey(params.line_key)) return;
    // Text lines are taken in any case, other types only while somebody still has them unread.
    if (!is_text_chat_type(params.chat_type) && params.unread_count <= 0) return;
    auto* entry = new TNY_chat_data;
    entry->line_key = params.line_key;
    entry->send_id = params.send_id;
    entry->chat_type = params.chat_type;
    entry->line_num_date = params.utc_line_numdate;
    entry->unread_count = params.unread_count;
    entry->unread_line = true;
    // Only a short preview is kept in memory, as the full text is stored in the line cache.
    entry->chat_data = params.last_chat_data.left(100);
    Freal_chat_data.Push(entry);
}

// The pointer is handed out after the lock is released. It must be used before the entry is
// removed by get_unread_linekey_list or clear_chat_data, and null means the key is not in the
// list.
TNY_chat_data* TNY_chat_room_item::find_linekey(const QString& line_key) const {
    return Freal_chat_data.with_locked([&](const auto& items) -> TNY_chat_data* {
        for (TNY_chat_data* e : items)
            if (e->line_key == line_key) return e;
        return nullptr;
    });
}

void TNY_chat_room_item::set_unread_linekey_real_data(const QString& line_key) {
    Freal_chat_data.with_locked([&](const auto& items) {
        for (TNY_chat_data* e : items)
            if (e->line_key == line_key) e->unread_line = false;
    });
}

// Takes the entries from position start, counted from 1, to the end. With unread k1, k2, k3 and
// start 2, it returns "k3|k2" with count 2 and keeps k1. A list with server counts gets just the
// highest key, "k3".
QString TNY_chat_room_item::get_unread_linekey_list(int start, int& count) {
    start = std::max(start, 1);
    count = 0;
    const QString own = own_user_id();
    const bool server = uses_server_count();
    QString result;
    QStringList keys;
    Freal_chat_data.with_locked([&](const auto& items) {
        add_log(QStringLiteral("[get_unread_linekey_list] count=%1").arg(items.size()), 0);
        // The loop removes entries from the live list, so it walks over a copy of the pointers to
        // keep its positions valid.
        const std::vector<TNY_chat_data*> walk(items.begin(), items.end());
        for (int i = int(walk.size()) - 1; i >= start - 1; --i) {
            TNY_chat_data* e = walk[size_t(i)];
            if (e->unread_line && e->send_id != own) {
                e->unread_line = false;
                ++count;
                if (!server)
                    keys << e->line_key;
                else if (e->line_key > result)
                    result = e->line_key;
            }
            // Removes every entry the walk passes, including own lines and lines already read,
            // which were not counted.
            Freal_chat_data.delete_item(e);
        }
        // items refers to the live list, so this sees what is left after the removals.
        if (items.empty()) Fread_line_key_count = 0;
    });
    if (count == 0) return {};
    return server ? result : keys.join(u'|');
}

void TNY_chat_room_item::clear_chat_data() {
    Freal_chat_data.clear_object();
}

QString TNY_chat_room_item::start_chat_date() const {
    return Freal_chat_data.with_locked([&](const auto& items) {
        // The entries stand in order of arrival, so the first one marks the start. Without entries
        // the value of Fend_chat_date is given.
        return items.empty() ? Fend_chat_date : items.front()->line_num_date;
    });
}

QString TNY_chat_room_item::end_chat_date() const {
    return Freal_chat_data.with_locked([&](const auto& items) {
        return items.empty() ? Fstart_chat_date : items.back()->line_num_date;
    });
}

void save_line_unread_count(TNY_chat_room_item* room, const QString& line_key, int count) {
    constexpr int lines_on_server_only = 3;
    // With this setting the line cache is not updated, so the count is not written either.
    if (!room || config()->get_use_save_media() == lines_on_server_only) return;
    TNY_chat_db_data data;
    data.dml = uddk_update;
    data.chat_info.room_key = room->room_key();
    data.chat_info.line_key = line_key;
    data.chat_info.unread_count = count;
    const TNY_chat_data* line = room->find_linekey(line_key);
    // A line that is no longer in the room's unread list is written as read, since
    // dml_chat_line_recv takes the read state of an update from this field.
    data.chat_info.unread_line = line && line->unread_line;
    room->dml_chat_line_recv(data, false);
}

TNY_dadi_ViewKinds room_members_view_kind(const TNY_chat_room_item& room) {
    const bool open = room.Fchat_gubun == u"open";
    // A room with a node in its list's tree gets the server kinds. One that was never placed
    // there, or only in another view, gets the plain ones.
    if (room.Ftreenode) return open ? utvk_chat_open_person_server : utvk_chat_person_server;
    return open ? utvk_chat_open_person : utvk_chat_person;
}
