// The memo services of the main window.
#include "dispatch/memo_helpers.h"

#include <mutex>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "dispatch/dispatch_rows.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_jobs.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "messages/memo_in.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"

namespace {

TNY_memo_list_calls g_calls;
constexpr int kReplyMark = 25831;
constexpr int kReadUsers = 25816;
constexpr int kReceivedBox = 25803;  // the received box, newest first

TNYChatLineInfo* find_line(TNY_memo_list list, const QString& key) {
    return g_calls.find_line ? g_calls.find_line(list, key) : nullptr;
}

void repaint(TNY_memo_list list) {
    if (g_calls.repaint) g_calls.repaint(list);
}

}  // namespace

void set_memo_list_calls(const TNY_memo_list_calls& calls) {
    g_calls = calls;
}

TNY_memo_list_calls& memo_list_calls() {
    return g_calls;
}

void PL_send_msg_confirm(TNYChatLineInfo& line) {
    if (line.unread_count <= 0) return;
    line.unread_count = 0;
    if (TNY_ns_packet_object* ns = ns_client()) send_confirm_msg(*ns, line.Linekey, line.sender_id);
    if (TNYChatLineInfo* received = find_line(ml_received, line.Linekey)) {
        received->unread_count = 0;
        repaint(ml_received);
    }
    if (g_calls.msgbox_sync) g_calls.msgbox_sync(line.Linekey);
}

void PL_send_msg_reply(const QString& key, const QString& type) {
    if (key.isEmpty() || type.isEmpty()) return;
    TNYChatLineInfo* line = find_line(ml_received, key);
    if (!line) return;
    line->extra_w().reply_type = type;
    PL_dml_execute_fetch(kReplyMark, key, {}, type);
    repaint(ml_received);
}

void PL_msg_list_sync(const QString& key) {
    if (key.isEmpty()) return;
    for (TNY_memo_list list : {ml_received, ml_sent, ml_reply}) {
        if (TNYChatLineInfo* line = find_line(list, key)) {
            line->unread_count = 0;
            repaint(list);
        }
    }
}

void PL_delete_view_unread_msg_list(const QString& key) {
    if (g_calls.delete_unread_line) g_calls.delete_unread_line(key);
}

bool PL_dml_execute_fetch(int command, const QString& key, const QString& sql,
                          const QString& value) {
    const TNY_dispatch_calls& calls = dispatch_calls();
    return dml_execute_fetch(command, nullptr, key, calls.fetch_error, calls.network_error, sql,
                             value);
}

bool PL_read_user_list_fetch(const QString& key, QStringList* list) {
    if (!list) return false;
    list->clear();
    const TNY_dispatch_calls& calls = dispatch_calls();
    TNY_fetch_packet_object client;
    client.command = kReadUsers;
    client.set_user_id(config()->Env_userid);
    client.sqlParams << key;
    client.sqlDBKind = server_db_kind();
    client.UseAllRead = true;
    client.OnError = calls.fetch_error;
    client.CallbackErrorEvent = calls.network_error;
    if (!client.Execute() || client.OccursError) return false;
    for (int i = 0; i < client.sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client.sqlResult.GetFields(i);
        *list << row->FieldString(QStringLiteral("msg_recv_id")) + QChar(7) +
                     row->FieldString(QStringLiteral("msg_read_date")) + QChar(7) +
                     row->FieldString(QStringLiteral("msg_read_stamp"));
    }
    return true;
}

namespace {

std::mutex g_loss_lock;
QString g_settled_before;  // under g_loss_lock: memos sent before this came on a working link
quint64 g_losses = 0;      // under g_loss_lock

// One read of the box, page by page; false when a page could not be read. Each page is a
// request of its own: the box list's own paging is off where the memo cache is used.
bool catch_up_once(const QString& own, const QString& settled_before, int& stored) {
    const TNY_dispatch_calls& calls = dispatch_calls();
    // From the newest memo on, no find text, no filter.
    QString before = QStringLiteral("9999999999999999");
    for (int page = 0; page < kMemoCatchUpPages; ++page) {
        TNY_fetch_packet_object client;
        client.command = kReceivedBox;
        client.set_user_id(own);
        client.sqlDBKind = server_db_kind();
        client.UseAllRead = false;
        // The memo lists' own paging keys are theirs: this read moves only its own.
        client.SetReadDate = true;
        client.Query_select = &msg_connection();
        client.OnError = calls.fetch_error;
        client.CallbackErrorEvent = calls.network_error;
        client.sqlParams << before << QString() << QStringLiteral("0");
        bool known = false;
        int rows = 0;
        QString oldest;
        client.OnAfterReadEvent = [&](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind,
                                      const QString&) {
            if (!f) return;
            for (int i = 0; i < f->sqlResult.Count(); ++i) {
                const TNY_dadi_fetch_fields* row = f->sqlResult.GetFields(i);
                if (!row) continue;
                TNY_info_message_record memo;
                init_info_message_record(memo);
                fetch_to_message_record(memo, *row);
                ++rows;
                // Newest first: the last row's date is where the next page starts.
                if (!memo.send_date.isEmpty()) oldest = memo.send_date;
                if (memo.msg_key.isEmpty()) continue;
                if (db_exists_message(memo.msg_key, memo.msg_kind)) {
                    // One the new link brought proves nothing about the older ones.
                    known = known || settled_before.isEmpty() ||
                            (!memo.send_date.isEmpty() &&
                             memo.send_date.left(14) < settled_before.left(14));
                    continue;
                }
                QString error;
                if (insert_tbl_message(memo, false, error)) {
                    ++stored;
                    // Filed as it would have been had it come on the link.
                    file_into_local_box(memo);
                } else if (!error.contains(QLatin1String("unique"), Qt::CaseInsensitive))
                    add_log(
                        QStringLiteral("[PL_catch_up_received_memos] not stored: ") + memo.msg_key,
                        1);
            }
        };
        if (!client.Execute() || client.OccursError) return false;
        // The pages older than a memo the file holds came while the link was up.
        if (known || rows == 0 || oldest.isEmpty() || oldest >= before) break;
        before = oldest;
    }
    return true;
}

}  // namespace

void note_memo_link_lost() {
    const QString settled =
        datetime_to_stamp(false, server_utc_now() - kMemoLinkLossSlackSeconds / 86400.0);
    std::lock_guard guard(g_loss_lock);
    if (g_settled_before.isEmpty() || settled < g_settled_before) g_settled_before = settled;
    ++g_losses;
}

int PL_catch_up_received_memos() {
    const QString own = own_user_id();
    if (own.isEmpty()) return -1;
    // Without a local memo file there is nothing to fill.
    const TNY_dadi_prog_opt& opt = prog_opt();
    if (!opt.opt_save_message_data && !opt.opt_use_message_cache) return 0;
    // The read waits with the events going on: a second call meanwhile has this one read
    // again, since a link lost meanwhile needs a read that began after it.
    static bool running = false, again = false;
    if (running) {
        again = true;
        return 0;
    }
    running = true;
    struct TDone {
        ~TDone() { running = false; }
    } done;
    int stored = 0;
    bool ran = false;
    do {
        again = false;
        QString settled_before;
        quint64 losses = 0;
        {
            std::lock_guard guard(g_loss_lock);
            settled_before = g_settled_before;
            losses = g_losses;
        }
        ran = catch_up_once(own, settled_before, stored);
        if (ran) {
            std::lock_guard guard(g_loss_lock);
            if (g_losses == losses) g_settled_before.clear();
        }
    } while (ran && again);
    add_log(QStringLiteral("[PL_catch_up_received_memos] %1 memo(s) stored").arg(stored), 3);
    return ran ? stored : -1;
}
