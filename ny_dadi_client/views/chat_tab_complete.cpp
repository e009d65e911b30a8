// TNY_chat_tab: the end of a history read (loading marks, the jump to the bottom, the line
// that says nothing older exists), the unread-count correction on the queued-fetch worker and
// the chat-edits worker.
//
// The correction's rows are read on the worker, but its changes to transcript lines are made
// on the main thread when the repaint callback runs: the worker never writes a line the
// painter may be drawing. The room's Fdml_working (which locks its history) is cleared there
// too, also when the correction failed or was refused; the job names its room by key, so a
// room freed meanwhile (a renewal, a window's close) is found gone and never touched.
#include <QMetaObject>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/log_thread.h"
#include "core/ny_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_jobs.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"
#include "views/chat_tab_history_read.h"

namespace {

constexpr int cum_pc = 0, cum_pc_svr = 2;
constexpr int kAdjustUnread = 25865;
constexpr int kSyncRoomLines = 25866;
constexpr int kStopSyncWaitMs = 30000;
const QString kCorrectionPosted = QStringLiteral("adjusted");

const char* true_false(bool on) {
    return on ? "True" : "False";
}

TNY_chat_room_item* find_room(const QString& key) {
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
        if (TNY_chat_room_item* r = list->get_chat_item_in_chattingroom(key)) return r;
    return nullptr;
}

// The room of a correction: a room window may also show a room of the message lists.
TNY_chat_room_item* find_corrected_room(const QString& key) {
    if (TNY_chat_room_item* r = find_room(key)) return r;
    for (int i = 0; i < 2; ++i)
        if (TNY_chat_room_item* r = chat_room_list_inout(i).get_chat_item_in_chattingroom(key))
            return r;
    return nullptr;
}

// The chat-edits worker: each turn runs one queued packet through the tab's body.
class TDmlChatWorker : public TNY_queue_thread<TNY_fetch_packet_object> {
public:
    explicit TDmlChatWorker(TNY_chat_tab* tab) : tab_(tab) {
        ThreadName = QStringLiteral("dml_chat");
    }
    ~TDmlChatWorker() override { StopAndJoin(); }

protected:
    void DoRun() override { tab_->PL_on_dml_chat_execute(); }

private:
    TNY_chat_tab* tab_;
};

}  // namespace

void TNY_chat_tab::loading_end(TNY_history_form& f) {
    if (f.loading_end)
        f.loading_end();
    else if (f.set_loading)
        f.set_loading(false);
    if (f.view) f.view->NoDraw = false;
}

void TNY_chat_tab::PL_view_chat_history_read_data_completed(TNY_fetch_packet_object* sender) {
    (void)sender;  // completions run through the read that made the request
}

void TNY_chat_tab::history_completed(const std::shared_ptr<HistoryRead>& read,
                                     TNY_fetch_packet_object& p) {
    read->completed = true;
    const QString cname = p.command_name();
    TNY_chat_room_item* R = read->live_room();
    if (R) {
        add_log(QStringLiteral("[PL_view_chat_history_read_data_completed]...FL_fetch.room_item."
                               "reading_svr_data[%1]")
                    .arg(true_false(R->Freading_svr_data)),
                0);
        R->FNewReaded = true;
        if (R->Freading_svr_data) {
            R->Freading_svr_data = false;
            R->Freaded_svr_data = true;
        }
    }
    TNY_history_form F;
    if (!read->form || !describe(read->form, F)) return;
    TOnChatView* V = F.view;
    if (!V) {
        loading_end(F);
        return;
    }
    const int c = p.command;
    const bool only_new = p.NewOnlyData;
    if (!only_new) {
        V->FirstReadData = p.DataEof();
        // The page is in: the wheel at the top may ask for the next older one (the view holds
        // its read event off from the ask until here).
        V->NoReadDataEvent = false;
        if (V->FirstReadData && R && (R->Froom_type == 1 || R->Froom_type == 2)) {
            add_log(QStringLiteral("[PL_view_chat_history_read_data_completed] The line of no "
                                   "earlier conversation is written."),
                    3);
            add_chat_info_line(V, dictionary_text(2906), {}, true,
                               QStringLiteral("PREV_NO_LINE_KEY"));
            // Put in after the page's own pass: it takes its place above the lines now, not
            // at the view's next full layout.
            V->format_after_insert_view();
        }
    }
    bool jumped = false;
    const bool pending = F.show_pending ? *F.show_pending : read->first;
    if (pending || only_new) {
        if (F.show_pending) *F.show_pending = false;
        if (R && R->Frefresh_chat_view) {
            V->NoDraw = false;
            V->GotoBottom();
            jumped = true;
            if (F.kind == TNY_history_form::chat_window)
                add_log(QStringLiteral("[PL_view_chat_history_read_data_completed-1] "
                                       "FL_view.GotoBottom-") +
                            cname,
                        0);
        }
    } else if (c == 25825 && F.find_history) {
        F.find_history(p.DataEof());
    }
    if (!jumped && R && (only_new || R->Freaded_svr_data) && p.RecordCount > 0 &&
        (c == 25815 || c == 25856)) {
        if (R->Freaded_svr_data) R->Frefresh_chat_view = true;
        if (R->Frefresh_chat_view) {
            add_log(
                QStringLiteral("[PL_view_chat_history_read_data_completed-2] GotoBottom-") + cname,
                0);
            V->NoDraw = false;
            V->GotoBottom();
        }
    }
    if (R) {
        R->Frefresh_chat_view = true;
        if (R->Fform)
            if (const auto& badge = room_window_calls().display_taskbar_count)
                badge(R->Fform, R->Fnew_count);
    }
    if (c == 25856) {
        add_log(
            QStringLiteral("[PL_view_chat_history_read_data_completed] FL_loading_proc-") + cname,
            0);
        loading_end(F);
        return;
    }
    if (c == 27013) V->GotoTop();
    if (config()->Env_chat_new_line && R && R->Fsofarline) {
        V->find_linekey(QStringLiteral("so_far_line_key"), true, false);
        R->Fsofarline = false;
    }
    loading_end(F);
    if (R && R->Funread_all_count > 0 && R->Fattend_ids_noself != own_user_id() &&
        F.kind != TNY_history_form::message_box && c != 25825 && !is_logouting())
        PL_fetch_thread_adjust_unread_count(read->form, R, p.DataRowCount);
}

// ---- the unread-count correction --------------------------------------------------------------

void TNY_chat_tab::PL_fetch_thread_adjust_unread_count(TNY_form* form, TNY_chat_room_item* room,
                                                       int rows) {
    if (config()->get_use_save_media() != cum_pc_svr || !room || !form) return;
    TNY_history_form F;
    if (!describe(form, F)) return;
    const QString key = room->room_key();
    const quint64 serial = ++correction_serial_;
    PendingCorrection& pending = pending_corrections_[key];
    QObject::disconnect(pending.form_gone);
    pending = {serial, room, {}};
    // A window that closes takes its correction along: the room's next read need not wait
    // for an answer nobody shows.
    if (form != FMainForm)
        pending.form_gone = QObject::connect(form, &QObject::destroyed, this, [this, key, serial] {
            if (TNY_chat_room_item* r = take_pending_correction(key, serial)) {
                add_log(QStringLiteral("[PL_fetch_thread_adjust_unread_count] given up with its "
                                       "window: ") +
                            key,
                        3);
                r->set_dml_working(false);
            }
        });
    room->set_dml_working(true);
    auto f = new_tab_fetch(kAdjustUnread);
    f->UseAllRead = false;
    f->room_key = key;
    // The job names the room by key only: its answer may come after the room was freed.
    f->room_item = nullptr;
    f->ViewControl = form;
    f->FetchRowCount = rows;
    f->sqlParams =
        QStringList{key, F.last_num_date_unread ? *F.last_num_date_unread : QString()};
    f->OnReadDataCompleted = [this, serial](TNY_fetch_packet_object* s) {
        PL_fetch_thread_adjust_unread_count_read_data_completed(s, serial);
    };
    if (!add_fetch_queue(std::move(f))) {
        add_log(QStringLiteral("[PL_fetch_thread_adjust_unread_count] not queued: ") + key, 1);
        if (TNY_chat_room_item* r = take_pending_correction(key, serial)) r->set_dml_working(false);
    }
}

void TNY_chat_tab::PL_fetch_thread_adjust_unread_count_read_data_completed(
    TNY_fetch_packet_object* p, quint64 serial) {
    if (!p) return;
    p->Position = QStringLiteral("loading_data");
    std::vector<Correction> found;
    if (!p->OccursError && p->ViewControl.load())
        for (int i = 0; i < p->sqlResult.Count(); ++i) {
            const TNY_dadi_fetch_fields* row = p->sqlResult.GetFields(i);
            found.push_back({serial, row->FieldString(QStringLiteral("line_key")),
                             row->FieldInteger(QStringLiteral("unread_count"))});
        }
    p->Position = QStringLiteral("adjusting_count=false");
    {
        std::lock_guard guard(corrections_lock_);
        corrections_.insert(corrections_.end(), found.begin(), found.end());
    }
    p->result_value = kCorrectionPosted;
    const QString key = p->room_key;
    QPointer<TNY_chat_tab> self(this);
    const auto end = [self, key, serial] {
        if (self) self->end_unread_correction(key, serial);
    };
    auto* cb = new TNY_callback(
        p->command, [end](int, void*) { end(); }, {}, {}, nullptr, {},
        QStringLiteral("TFM_main.PL_fetch_thread_adjust_unread_count_read_data_completed"));
    if (!add_dadi_callback(cb, 0)) {
        delete cb;
        post_to_context(this, end);
    }
}

TNY_chat_room_item* TNY_chat_tab::take_pending_correction(const QString& room_key,
                                                          quint64 serial) {
    const auto it = pending_corrections_.find(room_key);
    if (it == pending_corrections_.end() || it->serial != serial) return nullptr;
    const TNY_chat_room_item* was = it->room;
    QObject::disconnect(it->form_gone);
    pending_corrections_.erase(it);
    TNY_chat_room_item* room = find_corrected_room(room_key);
    return room == was ? room : nullptr;
}

void TNY_chat_tab::end_unread_correction(const QString& room_key, quint64 serial) {
    std::vector<Correction> mine;
    {
        std::lock_guard guard(corrections_lock_);
        auto it = std::stable_partition(corrections_.begin(), corrections_.end(),
                                        [&](const Correction& c) { return c.serial != serial; });
        mine.assign(it, corrections_.end());
        corrections_.erase(it, corrections_.end());
    }
    TNY_chat_room_item* room = take_pending_correction(room_key, serial);
    if (!room) {
        // The room was freed, or its window closed and let go of the lock: its next read
        // asks again.
        add_log(QStringLiteral("[PL_fetch_thread_adjust_unread_count_read_data_completed] "
                               "room %1 gone, %2 counts dropped")
                    .arg(room_key)
                    .arg(mine.size()),
                0);
        return;
    }
    std::vector<TOnChatView*> views;
    TNY_history_form window;
    if (room->Fform && describe(room->Fform, window) && window.view) views.push_back(window.view);
    if (room == chat_tab_room) views.push_back(VIEW_chat);
    const int media = config()->get_use_save_media();
    for (const Correction& c : mine) {
        bool changed = false;
        bool exists = false;
        QString caption;
        for (TOnChatView* view : views) {
            bool modified = false;
            TNYChatLineInfo* line = show_line_unread_count(*view, c.line_key, c.count, modified);
            changed = changed || modified;
            if (line) {
                exists = true;
                caption = line->caption;
            }
        }
        if (exists)
            add_log(QStringLiteral("PL_fetch_thread_adjust_unread_count_read_data_completed[%1] "
                                   "%2=>unread_count[%3]")
                        .arg(c.line_key, caption.left(20))
                        .arg(c.count),
                    0);
        else
            add_log(QStringLiteral("PL_fetch_thread_adjust_unread_count_read_data_completed[%1] "
                                   "Do not update unread count")
                        .arg(c.line_key),
                    0);
        if (changed && (media == cum_pc || media == cum_pc_svr))
            save_line_unread_count(room, c.line_key, c.count);
    }
    for (TOnChatView* view : views) view->refresh_all();
    room->set_dml_working(false);
}

void TNY_chat_tab::PL_fetch_thread_execute(TNY_fetch_packet_object& client) {
    if (main_closing_flag.load()) return;
    client.Execute();
    // A correction that ended without its result still unlocks the room's history.
    if (client.command == kAdjustUnread && client.result_value != kCorrectionPosted &&
        client.OnReadDataCompleted) {
        client.OccursError = true;
        client.OnReadDataCompleted(&client);
    }
}

// ---- the chat-edits worker ----------------------------------------------------------------------

bool TNY_chat_tab::add_dml_chat_queue(std::unique_ptr<TNY_fetch_packet_object> client) {
    if (!client) return false;
    if (!dml_worker_) dml_worker_ = std::make_unique<TDmlChatWorker>(this);
    return dml_worker_->Add(client);
}

void TNY_chat_tab::PL_sync_room_lines(TNY_chat_room_item* room, const QString& after) {
    if (!room || after.isEmpty()) return;
    // The rooms are being freed: a sync now would write into a room that is gone.
    if (syncs_stopping_.load()) return;
    auto f = new_tab_fetch(kSyncRoomLines);
    f->room_key = room->room_key();
    f->room_item = room;
    f->sqlParams = QStringList{after};
    f->StopPaging = &syncs_stopping_;
    // The room's cache is not in step with the server until the sync has run.
    room->FSyncDataOk = false;
    chat_room_list_main().FSync_working = true;
    add_log(QStringLiteral("[PL_sync_room_lines] %1 after %2").arg(room->room_key(), after), 3);
    if (!add_dml_chat_queue(std::move(f)))
        add_log(QStringLiteral("[PL_sync_room_lines] not queued: ") + room->room_key(), 1);
}

void TNY_chat_tab::stop_room_syncs() {
    if (!dml_worker_) return;
    syncs_stopping_ = true;
    dml_worker_->DoClear();
    // The worker's own turn count, not the program's work flag: a lost link's error handlers
    // clear that flag while a sync still writes its page into the room. The sync ends after
    // that page; its reads time out, so this ends.
    const auto running = [this] { return dml_turns_.load() > 0; };
    while (running()) {
        delay_while_active(kStopSyncWaitMs, running);
        if (running()) add_log(QStringLiteral("[stop_room_syncs] a room sync is still running"), 1);
    }
    syncs_stopping_ = false;
}

QString TNY_chat_tab::take_unfinished_sync(const QString& room_key) {
    std::lock_guard guard(unfinished_syncs_lock_);
    return unfinished_syncs_.take(room_key);
}

void TNY_chat_tab::PL_on_dml_chat_execute() {
    ++dml_turns_;
    struct TTurnEnd {
        std::atomic<int>& turns;
        ~TTurnEnd() { --turns; }
    } turn_end{dml_turns_};
    if (!dml_worker_ || main_closing_flag.load()) {
        chat_room_list_main().FSync_working = false;
        return;
    }
    std::unique_ptr<TNY_fetch_packet_object> p = dml_worker_->Pop();
    if (dml_worker_->QueueCount() == 0) chat_room_list_main().FSync_working = false;
    if (!p) return;
    set_dml_chat_work(true);
    TNY_chat_room_item* room = p->room_item;
    if (room) room->Fsync_dml_working = true;
    const bool room_sync = p->command == kSyncRoomLines;
    const QString key = p->room_key;
    try {
        p->Execute();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_on_dml_chat_execute] ") + QString::fromUtf8(e.what()), 1);
    }
    // A stopped sync has not brought the room in step.
    const bool complete = !p->OccursError && !p->paging_stopped();
    if (room) {
        if (complete) {
            room->Fsync_dml_ok = p->RecordCount > 0;
            add_log(QStringLiteral("[PL_on_dml_chat_execute] sync_dml_ok(%1)=%2")
                        .arg(true_false(room->Fsync_dml_ok), room->Froom_members),
                    3);
            room->FSyncDataOk = true;
            room->save_pc_dates();
        }
        room->Fsync_dml_working = false;
    }
    set_dml_chat_work(false);
    if (room_sync) {
        std::lock_guard guard(unfinished_syncs_lock_);
        if (complete)
            unfinished_syncs_.remove(key);
        else if (!p->sqlParams.isEmpty() && !p->sqlParams[0].isEmpty())
            unfinished_syncs_.insert(key, p->sqlParams[0]);
    }
    if (room_sync && room && !p->OccursError && p->RecordCount > 0) {
        QPointer<TNY_chat_tab> self(this);
        post_to_context(this, [self, key, unread = std::move(p->synced_unread)] {
            if (self) self->show_synced_lines(key, unread);
        });
    }
}

void TNY_chat_tab::read_synced_lines(TNY_chat_room_item* room, const TNY_history_form& f,
                                     const std::vector<TNY_synced_unread_line>& unread) {
    // Only a window the person has in front of them reads; a hidden or blinking one lists the
    // lines as unread and reads them once it is shown and active.
    if (unread.empty() || !f.view || !f.view->isVisible()) return;
    const int before = room->real_chat_data().Count();
    for (const TNY_synced_unread_line& line : unread) {
        TNY_chat_params p;
        p.line_key = line.line_key;
        p.send_id = line.send_id;
        p.chat_type = line.chat_type;
        p.utc_line_numdate = line.line_numdate;
        p.unread_count = line.unread_count;
        p.last_chat_data = line.text;
        p.unread_line = true;
        room->add_real_chat(p);
    }
    const int added = room->real_chat_data().Count() - before;
    add_log(QStringLiteral("[read_synced_lines] %1 unread[%2] active[%3]")
                .arg(room->room_key())
                .arg(added)
                .arg(true_false(f.active)),
            3);
    if (added <= 0 || !f.active) return;
    // The receipt names the lines just listed, as the window's own reads do.
    room->Fread_line_key_count = before + 1;
    if (TNY_ns_packet_object* ns = ns_client()) send_unread_line_key(*ns, room);
}

void TNY_chat_tab::show_synced_lines(const QString& room_key,
                                     const std::vector<TNY_synced_unread_line>& unread) {
    TNY_chat_room_item* room = find_room(room_key);
    TNY_history_form f;
    if (!room || !room->Fform || !describe(room->Fform, f) || !f.view) return;
    read_synced_lines(room, f, unread);
    // A window whose first read was refused while the sync wrote reads its first page now;
    // one that shows lines reads those after its newest.
    if (f.view->LineCount() == 0)
        PL_view_chat_history_all(100001, room->Fform, {}, false, true, room);
    else
        PL_view_chat_history(100001, room->Fform, room->Fchat_gubun, {}, true, false, room_key);
}

TNYChatLineInfo* show_line_unread_count(TOnChatView& view, const QString& line_key, int count,
                                        bool& modified) {
    TNYChatLineInfo* line = view.modify_unread_count(line_key, count, modified);
    if (!modified && line && line->LineNo > 0) {
        TNYChatLineInfo* before = view.GetChatLineInfo(line->LineNo - 1);
        if (before && before->Linekey == line_key) {
            before->unread_count = count;
            view.refresh_all();
        }
    }
    return line;
}
