// ExecuteFetch: one job from its start to its end, by the command's rows of the dispatch.
#include <QElapsedTimer>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_jobs.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "platform/event_wait.h"

namespace {

constexpr int cum_pc = 0, cum_pc_svr = 2, cum_only_svr = 3;

bool marks_fetch_working(int c) {
    return code_any_of(c, {25809, 25815, 25825, 25856, 27049, 27059, 33000, 33028}) ||
           code_in(c, 27013, 27016);
}

bool shows_wait_animation(int c) {
    return code_any_of(c, {25801, 25809, 25815, 25825, 25826, 25828, 25835, 25852, 25855, 25856,
                           25860, 25861, 25867, 27049, 27059}) ||
           code_in(c, 25803, 25806) || code_in(c, 25811, 25813) || code_in(c, 25863, 25865) ||
           code_in(c, 27001, 27004) || code_in(c, 27012, 27016) || code_in(c, 33000, 33005) ||
           code_in(c, 33020, 33022) || code_in(c, 33043, 33046);
}

// The memo deletes and marks that run on the server first when the option says so.
bool server_memo_write(int c) {
    return code_in(c, 25817, 25819) || c == 25827 || c == 25830 || code_in(c, 25871, 25873);
}

bool is_message_box_list(int c) {
    return code_in(c, 25803, 25805) || code_any_of(c, {25835, 25852, 33002, 33003, 33020});
}

// The step of the requests after the loop, and whether its text result is kept.
TNY_fetch_step after_loop_step(int c, bool& keeps_text) {
    using S = TNY_fetch_step;
    keeps_text = code_in(c, 27005, 27010);
    if (code_any_of(c, {25860, 25861, 25863, 25864})) return S::get_notice;
    if (c == 33019) return S::save_memo;
    if (c == 33023) return S::change_chat_title;
    if (c == 33040) return S::get_alert_recv_list;
    if (c == 33041) return S::get_alert_local;
    if (c == 33018 || code_in(c, 27001, 27004)) return S::get_phone;
    if (c == 33032) return S::get_chat_line_search;
    if (c == 33026) return S::get_chat_room_search;
    if (c == 27017 || c == 27018) return S::get_chat_list;
    if (c == 33031) return S::get_msg;
    if (c == 33025) return S::get_msg_search;
    if (c == 33030) return S::get_file;
    if (c == 27005) return S::get_phone_call_id;
    if (c == 27006) return S::dml_phone_memo;
    if (c == 27007) return S::get_phone_memo;
    if (c == 27009) return S::get_msg_poll_last_url;
    if (c == 27008) return S::dml_notice;
    if (c == 27010) return S::dml_notice_file;
    return S::none;
}

// The single-request row of the command.
enum class Single {
    none,
    addr_up,
    addr_down,
    addr_dml,
    chat_dml,
    plain,
    completed,
    msg_dml,
    reply_key,
    link_dml,
    rest_dml,
    chat_search,
    find_content
};

Single single_kind(int c, TNY_fetch_step& step) {
    using S = TNY_fetch_step;
    step = S::none;
    if (c == 26000) return step = S::dml_addr_local_to_server, Single::addr_up;
    if (c == 26011) return step = S::get_addr_info, Single::addr_down;
    if (code_in(c, 26002, 26010)) return step = S::dml_addr_execute, Single::addr_dml;
    if (c == 25851 || c == 25854) return step = S::dml_execute_chat, Single::chat_dml;
    if (c == 33012) return step = S::get_chat_reaction_list, Single::plain;
    if (c == 33010) return step = S::get_chat_notice_check, Single::plain;
    if (code_any_of(c, {25027, 25029, 25030, 25035, 25036, 25038, 25100, 25101, 25102, 25104}))
        return step = S::short_request, Single::plain;
    if (c == 25807 || c == 25808) return step = S::get_count, Single::completed;
    if (c == 25822) return step = S::get_local_count, Single::completed;
    if (c == 25816) return step = S::get_msg_read_user_list, Single::completed;
    if (c == 33027) return step = S::get_message, Single::plain;
    if (server_memo_write(c)) return step = S::dml_execute, Single::msg_dml;
    if (c == 25831) return step = S::dml_local_msg_execute, Single::reply_key;
    if (code_any_of(c, {25821, 25823, 25829})) return step = S::dml_local_execute, Single::link_dml;
    if (c == 25862) return step = S::dml_rest_execute, Single::rest_dml;
    if (c == 25866) return step = S::dml_insert_chat_search, Single::chat_search;
    if (c == 25867) return step = S::find_chat_content_search, Single::find_content;
    return Single::none;
}

}  // namespace

bool TNY_fetch_packet_object::ExecuteFetch() {
    using S = TNY_fetch_step;
    if (app_terminating() || is_program_close()) return false;
    if (is_logouting()) {
        stop_wait_animation();
        return false;
    }
    if (FQuering) {
        // A second Execute while the job runs (re-entered from an event): refused without
        // touching the running job, and never taken for a finished one.
        add_log(QStringLiteral("[Execute] command[%1] busy: a job is running on this client.")
                    .arg(command_name()),
                3);
        return false;
    }
    Position.clear();
    CheckDate.clear();
    PageCount = 1;
    PrevParamKey = QStringLiteral("NO_KEY");
    RunAfterReadEvent = false;
    FQuering = true;
    const int c = command;
    const QString name = command_name();
    TNY_chat_room_item* const room = room_item;
    const bool marked = room && marks_fetch_working(c);
    if (marked) room->Ffetch_working = true;
    if (!FUseThread && shows_wait_animation(c))
        if (TNY_fetch_chat_view* view = ChatView.load()) view->start_wait_animation();
    QElapsedTimer clock;
    clock.start();
    search_user_ids.clear();
    sqlResult.clear_object();

    const auto finish = [&](bool ok) {
        // The timing line is built only when the log keeps it.
        if (ok && log_wanted(3))
            add_log(QStringLiteral("[DEBUG] command[%1] elapse time[%2 ms]")
                        .arg(name)
                        .arg(clock.elapsed()),
                    3);
        stop_wait_animation();
        DisConnect();
        FBuffer.Clear();
        FQuering = false;
        // A room closed during the job is forgotten by the pumps (freed with its list entry).
        if (marked && room_item == room) room->Ffetch_working = false;
        return ok;
    };
    const auto completed = [&] {
        if (OnReadDataCompleted) OnReadDataCompleted(this);
    };

    try {
        const auto media = config()->get_use_save_media();
        // Connection step.
        switch (fetch_connect_step(c)) {
            case TNY_fetch_connect_step::none:
                FConnected = true;
                break;
            case TNY_fetch_connect_step::all:
                if (FConnected) break;
                // A memo delete or mark without its server step is a job on the memo file
                // alone: it must not need (or wait for) the fetch server.
                if (server_memo_write(c) && !prog_opt().opt_delete_server_message_term)
                    Connect(ufck_pc_db);
                else if ((c == 25827 || c == 25830) && media == cum_only_svr)
                    Connect(ufck_fetch);
                else
                    Connect(ufck_all);
                break;
            case TNY_fetch_connect_step::pc_db:
                if (!FConnected) Connect(ufck_pc_db);
                break;
            case TNY_fetch_connect_step::fetch:
                if (!FConnected && !Connect(ufck_fetch)) return finish(false);
                break;
        }

        // Single requests.
        TNY_fetch_step step = S::none;
        const Single single = single_kind(c, step);
        switch (single) {
            case Single::none:
                break;
            case Single::addr_up:
                if (!FConnected || !run_fetch_step(*this, step)) return finish(false);
                completed();
                return finish(true);
            case Single::addr_down:
                if (!FConnected) return finish(false);
                run_address_download();
                completed();
                return finish(true);
            case Single::addr_dml:
            case Single::chat_dml:
                if (single == Single::addr_dml && !FConnected) return finish(false);
                if (!run_fetch_step(*this, step)) return finish(false);
                completed();
                return finish(true);
            case Single::plain:
                return finish(
                    run_fetch_step(*this, step, c == 33027 ? QStringLiteral("Server") : QString()));
            case Single::completed:
                if (!run_fetch_step(*this, step)) return finish(false);
                completed();
                return finish(true);
            case Single::msg_dml:
                if (prog_opt().opt_delete_server_message_term &&
                    !run_fetch_step(*this, S::dml_execute))
                    return finish(false);
                if (Query_select && !run_fetch_step(*this, S::dml_local_msg_execute))
                    return finish(false);
                completed();
                return finish(true);
            case Single::reply_key:
                return finish(!Query_select || run_fetch_step(*this, step));
            case Single::link_dml:
                run_fetch_step(*this, step);
                completed();
                return finish(true);
            case Single::rest_dml:
                run_fetch_step(*this, step);
                return finish(true);
            case Single::chat_search:
                return finish(run_chat_search_insert());
            case Single::find_content:
                if (!db_connect_chat_search() || !run_fetch_step(*this, step)) return finish(false);
                if (OnAfterReadEvent) {
                    add_log(QStringLiteral("[Execute] command[%1] Run the FOnAfterReadEvent.")
                                .arg(name),
                            3);
                    OnAfterReadEvent(this, ufrak_refresh, search_user_ids);
                }
                return finish(true);
        }

        // The paging loop.
        const TNY_fetch_paging_row row = fetch_paging_row(c);
        const bool use_cache = prog_opt().opt_use_message_cache;
        for (;;) {
            bool ok = true;
            bool leave = row.ends;
            if (is_message_box_list(c)) {
                if (!FConnected && !Connect(ufck_fetch)) break;
                if (use_cache) {
                    UseAllRead = false;
                    NewOnlyData = false;
                    ok = run_fetch_step(*this, S::get_message, QStringLiteral("No NewRead"));
                } else {
                    NoEofCheck = true;
                    if (UseAllRead && NewOnlyData && NewRead) {
                        UseAllRead = false;
                        NewOnlyData = false;
                    }
                    ok = run_fetch_step(*this, S::get_message, QStringLiteral("Server"));
                    if (!ok) NoEofCheck = false;
                }
            } else if (c == 25856) {
                if (!FConnected && !Connect(ufck_fetch)) break;
                ok = run_fetch_step(*this, S::get_chat_history, QStringLiteral("NEWADDCHAT"));
            } else if (c == 33000) {
                ok = run_fetch_step(*this, S::get_local_chat_history);
            } else if (row.step == S::get_local_chat_history) {
                if (!run_fetch_step(*this, S::get_local_chat_history)) {
                    if (room_item && (media == cum_pc || media == cum_pc_svr)) {
                        const bool done = room_item->Fsync_dml_ok;
                        add_log(
                            QStringLiteral("[get_local_chat_history] command[%1] "
                                           "room_item.sync_dml_ok is %2.")
                                .arg(name, done ? QStringLiteral("true") : QStringLiteral("false")),
                            3);
                        if (done) break;
                    }
                    if (!FConnected && !Connect(ufck_fetch)) break;
                    PC_read_chat_history = false;
                    ok = run_fetch_step(*this, S::get_chat_history, QStringLiteral("HISTORY"));
                }
            } else if (c == 25806) {
                ok = run_fetch_step(*this, config()->Env_use_save_server_alert
                                               ? S::get_recv_link_server
                                               : S::get_recv_link);
            } else if (row.step != S::none) {
                ok = run_fetch_step(*this, row.step);
            }
            if (leave || !ok) break;
            if (!UseAllRead || DataEof()) break;
            ++PageCount;
        }

        // After the loop.
        bool keeps_text = false;
        const TNY_fetch_step after = after_loop_step(c, keeps_text);
        const bool after_ok = after == S::none || run_fetch_step(*this, after);
        // A room title the server did not take is no success: the caller renames on success.
        if (after == S::change_chat_title && !after_ok) return finish(false);
        if (OnAfterReadEvent && UseAllRead && !RunAfterReadEvent) {
            add_log(QStringLiteral("[Execute] command[%1] Run the FOnAfterReadEvent.").arg(name),
                    3);
            OnAfterReadEvent(this, ufrak_refresh, search_user_ids);
        }
        if (OnReadDataCompleted) {
            add_log(QStringLiteral("[DEBUG] command[%1] FOnReadDataCompleted...").arg(name), 3);
            OnReadDataCompleted(this);
        }
        return finish(true);
    } catch (const std::exception& e) {
        const QString text =
            QStringLiteral("[%1-%2] %3").arg(name, Position, QString::fromUtf8(e.what()));
        set_occurs_error(text, true, -1);
        add_log(QStringLiteral("[ERROR] ") + text, 3);
        finish(false);
        throw;
    }
}
