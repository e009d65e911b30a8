// TNY_chat_tab: history requests and the after-read step that turns a page of rows (from the
// room's line cache, then from the server) into transcript lines, day separators, the marker
// of how far the user read, the new-lines separator, the room's unread list and its caches.
//
// Rows arrive newest first for older pages and oldest first for new lines; lines are inserted
// at the top (older pages) or appended (new lines) in reply order, so the transcript stays in
// time order either way.
#include <QPointer>

#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "localdb/chat_room_db.h"
#include "localdb/chat_search_store.h"
#include "localdb/db_files.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "messages/window_calls.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/user_names.h"
#include "model/work_records.h"
#include "net/command_codes.h"
#include "ns/ns_client.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"
#include "views/chat_tab_history_read.h"

namespace {

// Rows whose line key is longer than this are passed over in history_after_read.
constexpr int kMaxLineKey = 16;
// Start key for a read with nothing to go on from: sixteen nines sort above any other key of
// sixteen digits, so the page begins at the newest line.
const QString kTopKey = QStringLiteral("9999999999999999");
// Not the key of a chat line. The read-so-far line and the new-lines marker are stored under it,
// so either can be found and removed again by key.
const QString kSoFarKey = QStringLiteral("so_far_line_key");
constexpr int cum_pc_svr = 2;

// A counter and not a flag, because a read may run events that start another one.
// is_history_reading stays true until the last of them has ended.
std::atomic<int> g_history_reading{0};

const char* true_false(bool on) {
    return on ? "True" : "False";
}

bool any_of(int c, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// The commands that PL_view_chat_history picks for the first page of a main, agile or open room.
// The new-lines marker and the repeated first read depend on this test.
bool is_first_page_command(int c) {
    return any_of(c, {25815, 27014, 27015});
}

// The first eight characters of the stamp, the form that is compared with real_date.left(8) of the
// lines shown.
QString day_of(const TNY_dadi_fetch_fields& row) {
    return datetime_to_stamp(false, row.FieldDate(QStringLiteral("line_num_date"))).left(8);
}

// These types do not count as new lines when the place of the new-lines marker is worked out.
bool membership_type(const QString& t) {
    return t == u"I" || t == u"O" || t == u"FO" || t == u"CO" || t == u"OC" || t == u"TR";
}

// Any kind other than "agile" and "open" falls to the main list, an empty one included.
TNY_chat_room_list& list_of_gubun(const QString& gubun) {
    if (gubun == u"agile") return chat_room_list_agile();
    if (gubun == u"open") return chat_room_list_open();
    return chat_room_list_main();
}

}  // namespace

bool is_history_reading() {
    return g_history_reading.load() > 0;
}

// The stored pointer is just compared, not followed, so this works after the room was freed. Null
// means the list no longer holds the room or holds another object under the same key.
TNY_chat_room_item* TNY_chat_tab::HistoryRead::live_room() const {
    return list && list->get_chat_item_in_chattingroom(room_key) == room ? room : nullptr;
}

// Fills the record that lets one after-read serve the tab and the room windows. For the tab its
// pointers lead straight into FC_select_tab_room_var, so a write through them changes the tab's
// paging state. Other forms are described by calls.describe_form; without it the result is false.
bool TNY_chat_tab::describe(TNY_form* form, TNY_history_form& out) {
    if (!form) return false;
    if (form == FMainForm) {
        TNY_chat_tab_view_record& v = FC_select_tab_room_var;
        out.kind = TNY_history_form::chat_tab;
        out.form = form;
        out.view = VIEW_chat;
        out.last_num_date = &v.last_num_date;
        out.last_num_date_unread = &v.last_num_date_unread;
        out.history_date = &v.history_date;
        out.history_last_date = &v.history_last_date;
        out.show_pending = &v.first;
        out.first_load = true;
        out.active = calls.is_active ? calls.is_active() : FMainForm->isActiveWindow();
        out.set_loading = [this](bool on) { FC_select_tab_room_var.loading_data = on; };
        out.add_chat = [this](TNY_chat_params& p, bool insert) {
            PL_add_chat_at_chat_tab(&p, nullptr, {}, insert);
        };
        out.loading_end = [this] { FC_select_tab_room_var.loading_data = false; };
        out.set_recommend = [this] { PL_set_recommend(nullptr); };
        out.find_history = [this](bool eof) { PL_find_chat_data_history(eof); };
        out.find_chat_data = [this] { VIEW_chat->find_chatData(); };
        return true;
    }
    return calls.describe_form && calls.describe_form(form, out);
}

// ---- requests ---------------------------------------------------------------------------------

void TNY_chat_tab::PL_view_chat_history_all(int request, TNY_form* form, const QString& line_key,
                                            bool waiting, bool first, TNY_chat_room_item* room) {
    // Wraps one read with the work around it: finding out what the local caches miss, reading,
    // syncing the gap, and bringing the asking window back into use. The room and the form may
    // vanish during the read, so both are checked again after it.
    if (!form || !room) return;
    // Matched by the decrement near the end. A return added between the two would leave
    // is_history_reading true.
    ++g_history_reading;
    add_log(QStringLiteral("[PL_view_chat_history_all] Afirst=%1").arg(true_false(first)), 0);
    // The room's first read since it was made (a login or a renewed link): lines that came
    // while the client was away lie between the newest one stored here and the page shown,
    // so they are fetched into the local caches behind the read.
    QString stored_last;
    const bool catch_up =
        first && request == 100001 && !room->Freaded_svr_data && !room->Freading_svr_data;
    // Asked before the read, because the read itself stores lines and would move the newest stored
    // key past the gap.
    if (catch_up) db_get_chat_line_srh_last_key(room->room_key(), false, stored_last);
    // Lines that came live before this read lie above what the room held before them.
    if (catch_up && room->Fcatch_up_taken && !room->Fcatch_up_from.isEmpty() &&
        (stored_last.isEmpty() || room->Fcatch_up_from < stored_last))
        stored_last = room->Fcatch_up_from;
    // A sync of the room's earlier copy that stopped short (a renewal freed it) left a gap
    // below the lines stored since.
    if (catch_up) {
        // The sync starts from the lowest of the keys at hand. If the store ends at 5000, live
        // lines began above 4200 and an unfinished sync stopped at 3900, it starts at 3900. An
        // empty key counts as unknown and does not win.
        const QString left = take_unfinished_sync(room->room_key());
        if (!left.isEmpty() && (stored_last.isEmpty() || left < stored_last)) stored_last = left;
    }
    if (catch_up)
        add_log(QStringLiteral("[PL_view_chat_history_all] stored up to [%1]").arg(stored_last), 0);
    // Set after catch_up was worked out, since that test asks whether a read is already running.
    room->Freading_svr_data = true;
    room->Frefresh_chat_view = true;
    // A copy of the key is kept because the room may be gone after the read, and the key is what
    // finds out.
    const QString key = room->room_key();
    TNY_chat_room_list& list = list_of_gubun(room->Fchat_gubun);
    const QPointer<TNY_form> window(form);
    const bool ok =
        PL_view_chat_history(request, form, room->Fchat_gubun, line_key, false, first, key);
    // The read may have pumped events: its window may have closed meanwhile.
    if (!window) form = nullptr;
    // Without a stored key there is no gap to fill. Otherwise the sync runs only if the list still
    // gives the same room object.
    if (catch_up && !stored_last.isEmpty() && list.get_chat_item_in_chattingroom(key) == room)
        PL_sync_room_lines(room, stored_last);
    // The read may have pumped events; the room is used again only while its list has it.
    if (list.get_chat_item_in_chattingroom(key) != room) room = nullptr;
    if (room && config()->Env_use_translate && chat_tab_room && calls.trans_lang) {
        const QString lang = calls.trans_lang(chat_tab_room->room_key());
        if (!lang.isEmpty() && lang != u"none") {
            chat_tab_room->Fauto_trans_status = true;
            chat_tab_room->Fauto_trans_lang = lang;
        }
    }
    // After a successful first read whose server data is still to come, the asking window is not
    // enabled here. In the other cases a room window is enabled, so a failed or refused read does
    // not lock it.
    if (room && !room->Freaded_svr_data && ok && !is_logouting() && request == 100001) {
        add_log(QStringLiteral("[PL_view_chat_history_all]...Aroom_item.reading_svr_data[%1]")
                    .arg(true_false(room->Freading_svr_data)),
                0);
    } else {
        TNY_history_form f;
        if (describe(form, f) && f.kind != TNY_history_form::chat_tab && f.enable) f.enable();
    }
    if (waiting && first && ok && VIEW_chat) VIEW_chat->hide_hint();
    --g_history_reading;
    // After a read around a given line the view is redrawn. The line count is tested first, so
    // that index 1 exists.
    if (request == 27013) {
        TNY_history_form f;
        if (describe(form, f) && f.view && f.view->LineCount() > 1 &&
            f.view->GetChatDrawLineInfo(1))
            f.view->refresh_force();
    }
}

// Picks the command, works out the key to read from, and runs one fetch whose rows go to
// history_after_read. False means that the fetch failed; a request turned down before it, for
// example for an unknown room, returns true.
bool TNY_chat_tab::PL_view_chat_history(int request, TNY_form* form, const QString& gubun,
                                        const QString& line_key, bool new_read, bool first,
                                        const QString& room_key) {
    // The command of the request.
    int command = 0;
    // The order of the tests decides: a read around a line and a find go before new_read, and
    // new_read before first. For an agile room, request 100001 with first set gives 27014, and
    // without it 27049 for an older page.
    if (request == 27013)
        command = 27013;
    else if (request == 100014)
        command = 25825;
    else if (new_read)
        command = 25856;
    else if (first)
        command = gubun == u"agile" ? 27014 : gubun == u"open" ? 27015 : 25815;
    else
        command = gubun == u"agile" ? 27049 : gubun == u"open" ? 27059 : 25809;
    const QString name = get_fetch_command_name(command);
    const QString head =
        QStringLiteral("[PL_view_chat_history-%1, ANewRead[%2] ").arg(name, true_false(new_read));
    if (room_key.isEmpty() || is_logouting()) {
        add_log(head + QStringLiteral("The room key is null"), 0);
        return true;
    }
    TNY_history_form f;
    if (!describe(form, f)) {
        add_log(head + QStringLiteral("Do not assigned the form."), 0);
        return true;
    }
    TNY_chat_room_list& list = list_of_gubun(gubun);
    TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(room_key);
    if (!room) {
        add_log(head + QStringLiteral("Do not assigned the room item."), 0);
        return true;
    }
    // While other work on the room's lines is going on, a read of older lines is skipped. A read
    // of new lines goes through.
    if ((room->Fdml_working || room->Fsync_dml_working) && !new_read) {
        add_log(
            head + QStringLiteral("dml_working value is %1").arg(true_false(room->Fdml_working)),
            0);
        add_log(head + QStringLiteral("sync_dml_working value is %1")
                           .arg(true_false(room->Fsync_dml_working)),
                0);
        return true;
    }
    if (new_read) room->FNewReaded = false;
    TOnChatView* view = f.view;
    if (view && view->FirstReadData && !new_read) {
        // Everything is shown already: a find looks in the transcript itself.
        if (request == 27013 && !line_key.isEmpty()) view->find_linekey(line_key, true, true);
        return true;
    }
    auto f_client = new_tab_fetch(command);
    TNY_fetch_packet_object& p = *f_client;
    // Drawing stops for the reads that fill or rebuild the view. An older page is left out here,
    // so scrolling up keeps the picture. history_after_read turns drawing on again once rows are
    // in.
    if (view && !any_of(command, {25809, 27049, 27059})) view->NoDraw = true;
    const auto c = config();
    // Needs both new lines, counted or asked for, and the storage option that compares equal to
    // cum_pc_svr.
    p.NewRead = (room->Fnew_count > 0 || new_read) && c->get_use_save_media() == cum_pc_svr;
    p.NewOnlyData = p.UseAllRead = new_read;
    p.ViewControl = form;
    p.room_key = room_key;
    p.room_item = room;
    // The room's line cache goes in with every storage option: even with lines kept on the
    // server only, the first page is read from the cache.
    const std::unique_ptr<TNY_db_connection> cache = open_room_line_query(*room);
    // The client borrows the connection, so the owner above must live until Execute has returned.
    p.Query_select = cache.get();

    // Both handlers share this record and keep it alive. It holds the room's key beside its
    // pointer, which is what lets live_room check the room later.
    auto read = std::make_shared<HistoryRead>();
    read->form = form;
    read->room = room;
    read->room_key = room_key;
    read->list = &list;
    read->request = request;
    read->command = command;
    read->new_read = new_read;
    read->first = first;
    read->line_key = line_key;
    // The key: below the oldest line shown, or after the newest one for new lines.
    QString key = kTopKey;
    if (f.set_loading) f.set_loading(true);
    if (new_read) {
        // New lines start after the newest line shown. An empty view has none, so the room's own
        // newest date is taken.
        key = view && view->LineCount() > 0 ? view->GetLastLinekey() : QString();
        if (key.isEmpty()) key = room->get_top_line_num_date(false, false);
    } else if (f.last_num_date) {
        // Older pages go on from the point the last page reached. A form without such a field
        // reads from the top key.
        key = *f.last_num_date;
    }
    if (f.last_num_date_unread) *f.last_num_date_unread = key;
    read->key = key;
    // The order is fixed: the start key first, where PL_view_chat_history_fetch_after_read expects
    // it, then the room, then the extras of the command.
    p.sqlParams = QStringList{key, room_key};
    if (command == 27013) p.sqlParams << line_key << room->Fchat_gubun;
    // The number of new lines goes along so that the page can reach back to the first of them.
    // With automatic translation on it is doubled: 12 new lines send "24".
    if (c->Env_chat_new_line && is_first_page_command(command))
        p.sqlParams << QString::number(room->Fauto_trans_status ? room->Fnew_count * 2
                                                                : room->Fnew_count);
    p.OnAfterReadEvent = [this, read](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                      const QString& ids) {
        if (!s) {
            add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read] Did not assigned "
                                   "Sender."),
                    1);
            return;
        }
        history_after_read(read, *s, ids);
    };
    p.OnReadDataCompleted = [this, read](TNY_fetch_packet_object* s) {
        if (s) history_completed(read, *s);
    };
    add_log(QStringLiteral("@@@@[PL_view_chat_history-CREATE] Aroom_key[%1] line_num_date[%2] "
                           "Afirst[%3] ANewRead[%4] command[%5]")
                .arg(room_key, key, true_false(first), true_false(new_read), name),
            0);
    p.Execute();
    const bool result = !p.OccursError;
    // A failed read ends like a finished one: the form is not left loading.
    if (!result && f.set_loading && read->form && !read->completed) loading_end(f);
    add_log(QStringLiteral("@@@@>[PL_view_chat_history-DESTROY] Aroom_key[%1] Afirst[%2] "
                           "ANewRead[%3] Result[%4] command[%5]")
                .arg(room_key, true_false(first), true_false(new_read), true_false(result), name),
            0);
    return result;
}

// Receives a posted history request and starts the read. ids has up to three parts,
// "room|line|found": a line part turns it into a read around that line, and found is TRUE, FALSE
// or missing. clear is TRUE when the transcript is to be emptied first.
void TNY_chat_tab::PL_data_velmor_get_chat_history(int command, const QString& ids,
                                                   const QString& clear, const QString& form_word) {
    // Reset by the guard below on each return, so the early exits need no code of their own.
    FC_loading = true;
    struct Finally {
        bool& flag;
        ~Finally() { flag = false; }
    } finally{FC_loading};
    const QString room_key = get_token(1, ids, u'|');
    const QString line_key = get_token(2, ids, u'|');
    const QString found = get_token(3, ids, u'|');
    const bool chat_form = form_word == u"CHAT_FORM";
    const bool tab = form_word == u"TAB_FORM";
    // Every poster names its target in the data and the clear flag in tmp; a message whose
    // texts came the other way round names no window.
    if (!chat_form && !tab) {
        add_log(QStringLiteral("[PL_data_velmor_get_chat_history] no target window [%1]")
                    .arg(form_word),
                1);
        return;
    }
    TNY_chat_room_item* room = nullptr;
    // The first list that knows the key wins. Just a room window goes on to the two inout lists;
    // for the tab a room in none of the three ends the request.
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
        if (!room) room = list->get_chat_item_in_chattingroom(room_key);
    if (chat_form)
        for (int i = 0; i < 2 && !room; ++i)
            room = chat_room_list_inout(i).get_chat_item_in_chattingroom(room_key);
    if (!room) return;
    // The tab reloads only the room it shows.
    if (tab && room != chat_tab_room) return;
    // A room without an open window may give a null form here; PL_view_chat_history_all then
    // returns without reading.
    TNY_form* form = tab ? FMainForm : room->Fform;
    // Emptied before the read, so that the page does not join on to old lines.
    if (tab && clear == u"TRUE") VIEW_chat->clear_all(true);
    const int request = line_key.isEmpty() ? command : 27013;
    PL_view_chat_history_all(request, form, line_key, false, clear == u"TRUE", room);
    // A read around a hit of the tab's search shows that hit.
    if (tab && !line_key.isEmpty() && room == chat_tab_room) PL_find_history_read_done(line_key);
    // A missing found part, as step_find sends it, does neither. FALSE shows the hint, and TRUE
    // marks the hits among the lines just read.
    if (found == u"FALSE") {
        if (calls.display_hint)
            calls.display_hint(dictionary_text(99020), dictionary_text(91739), 5000);
    } else if (found == u"TRUE") {
        TNY_history_form f;
        if (describe(form, f) && f.find_chat_data) f.find_chat_data();
    }
}

// ---- the after-read ---------------------------------------------------------------------------

void TNY_chat_tab::PL_view_chat_history_fetch_after_read(TNY_fetch_packet_object* sender,
                                                         const QString& user_ids) {
    // Entry for fetches that PL_view_chat_history did not start. It rebuilds the shared record
    // from the sender and goes the common way; request, first and the line key keep their
    // defaults.
    if (!sender) {
        add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read] Did not assigned Sender."),
                1);
        return;
    }
    auto read = std::make_shared<HistoryRead>();
    read->form = qobject_cast<TNY_form*>(sender->ViewControl.load());
    read->room = sender->room_item;
    read->room_key = sender->room_key;
    // The room's kind is read here to choose its list, so the sender's room must still exist at
    // this point. The later check by live_room needs that list.
    read->list = sender->room_item ? &list_of_gubun(sender->room_item->Fchat_gubun) : nullptr;
    read->command = sender->command;
    read->new_read = sender->NewOnlyData;
    read->key = sender->sqlParams.value(0);
    history_after_read(read, *sender, user_ids);
}

// Turns one batch of rows into transcript lines. It first works out days and read state, then adds
// each line to the view, the room and the caches, and last formats the view, reports the read
// position and decides on a second first-page read. Rows run oldest first for new lines and newest
// first otherwise.
void TNY_chat_tab::history_after_read(const std::shared_ptr<HistoryRead>& read,
                                      TNY_fetch_packet_object& p, const QString& ids) {
    const QString tag = QStringLiteral("[PL_view_chat_history_fetch_after_read]");
    if (is_program_close()) {
        add_log(tag + QStringLiteral(" The current work is closing."), 1);
        return;
    }
    TNY_history_form F;
    if (!read->form || !describe(read->form, F)) {
        add_log(tag + QStringLiteral(" Did not assigned ViewControl."), 1);
        return;
    }
    TOnChatView* V = F.view;
    if (!V) {
        add_log(tag + QStringLiteral(" Did not assigned view."), 1);
        return;
    }
    // Null if the room has left its list. The lines are still shown then, but nothing is counted,
    // cached or reported.
    TNY_chat_room_item* R = read->live_room();
    const int c = p.command;
    const QString cname = p.command_name();
    const bool N = p.NewOnlyData;
    const auto cfg = config();
    const QString own = own_user_id();
    QString TL = zero_line_stamp();
    int dml_fail = 0, prev_count = 0, M = 0;
    if (any_of(c, {25815, 25825, 25856, 27014, 27015, 33000}) && R && R->Frefresh_chat_view) {
        V->NoDraw = true;
        add_log(tag.left(tag.size() - 1) +
                    QStringLiteral("] command[%1] FL_view.NoDraw is True.").arg(cname),
                3);
    }
    const TNY_dadi_fetch_result& rows = p.sqlResult;
    const int count = rows.Count();
    const auto row = [&](int i) { return rows.GetFields(i); };
    // Rows that fail this test are skipped in the search for the first day and in the main loop.
    const auto valid = [&](int i) {
        return row(i)->FieldString(QStringLiteral("line_key")).size() <= kMaxLineKey;
    };
    if (count == 0) {
        add_log(tag + QStringLiteral(" sqlResult is zero."), 0);
    } else {
        // Arms the countdown that places the new-lines marker. It starts at the number of new
        // lines and runs in the main loop.
        if (cfg->Env_chat_new_line && R && R->Fnew_count != 0 && is_first_page_command(c)) {
            R->Fcheck_count = R->Fnew_count;
            R->Fcheck_new = true;
            // Taken over just when it is 0: a repeated first read comes with a changed Fnew_count,
            // and the total gathered before must survive it.
            if (R->Fai_count == 0) R->Fai_count = R->Fnew_count;
        }
        if (!ids.isEmpty()) {
            if (calls.search_ps) calls.search_ps(ids);
            if (calls.register_friends) calls.register_friends(ids);
        }
        if (R && p.NewRead) TL = R->get_top_line_num_date(false, false);

        // The day of the first line handled.
        QString D;
        // The first row may be one that is skipped, so the day is taken from the first usable one.
        for (int i = 0; i < count; ++i)
            if (valid(i)) {
                D = day_of(*row(i));
                break;
            }
        // New lines get a separator if their day differs from that of the last line shown. An
        // empty view has no line to compare with and gets none.
        if (N) {
            if (V->LineCount() > 0) {
                const TNYChatLineInfo* last = V->PeekChatLineInfo(V->LineCount() - 1);
                if (last && last->real_date.left(8) != D) add_chat_date_break(V, false, D, {});
            }
        }
        // "NO" is the mark for a day that is not set yet, so later pages leave the value alone.
        if (*F.history_last_date == u"NO") *F.history_last_date = D;

        // The room's unread list and how far the user has read, oldest line first.
        if (R) {
            R->Funread_all_count = 0;
            // Taken before the page's lines join the room's list; the loop below lowers it for
            // each line found to be read.
            prev_count = R->real_chat_data().Count() - 1;
            add_log(tag.left(tag.size() - 1) + QStringLiteral("] FL_prev_count[%1/%2] "
                                                              "FL_top_line_date[%3]")
                                                   .arg(prev_count)
                                                   .arg(count)
                                                   .arg(TL),
                    3);
            if (F.kind == TNY_history_form::chat_window || R->FMainForm) {
                for (int n = 0; n < count; ++n) {
                    // Gives oldest-first order for both row orders. For an older page of 5 rows, n
                    // = 0 picks row 4; for new lines it picks row 0.
                    const int i = N ? n : count - 1 - n;
                    const TNY_dadi_fetch_fields& r = *row(i);
                    const int read_count = r.FieldInteger(QStringLiteral("read_count"));
                    const QString type = r.FieldString(QStringLiteral("chat_type"));
                    // The walk ends at the first line that is unread by the user, has no unread
                    // count left, is no text line or is the user's own. The last line before it
                    // becomes the read-so-far point. With prev_count 10 and three such lines, 7
                    // remains.
                    if (read_count < 1 || r.FieldInteger(QStringLiteral("unread_count")) < 1 ||
                        !is_text_chat_type(type) ||
                        r.FieldString(QStringLiteral("chat_send_id")) == own)
                        break;
                    R->Fso_far_line_key = r.FieldString(QStringLiteral("line_key"));
                    prev_count = std::max(prev_count - 1, 0);
                }
            }
            if (N && R->FSyncDataOk && !R->Fso_far_line_key.trimmed().isEmpty()) {
                add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read-1] It readed so "
                                       "far."),
                        0);
                // The marker moves: the old one is removed first, so that two lines do not share
                // its key.
                V->delete_linekey(kSoFarKey);
                add_chat_info_line(V, dictionary_text(500318), {}, false, kSoFarKey);
            }
        } else {
            add_log(tag + QStringLiteral(" Did not assigned room_item."), 1);
        }

        // The lines, in reply order; one transaction for the page's cache writes.
        const bool batch = R && R->batch_cache_writes(true);
        // The search index is another file: its rows go to the search writer, which gives
        // those of the page one transaction off the window thread.
        // The members other than the user, named once for the page's cache rows.
        QString members;
        if (R) {
            members = get_user_names_of_ids(0, remove_token(R->Fattend_ids, own, u'|'), u',', false,
                                            {}, 0);
            // If no name can be found for the ids, the room's stored member text is used.
            if (members.isEmpty()) members = R->Froom_members;
        }
        // Lines that came while the first page was asked for were added below what the view
        // held: the page brings them too, and they move into its order.
        const bool shown_before = !N && is_first_page_command(c) && V->LineCount() > 0;
        // Stays true when no row was usable, and then no closing separator is added after the
        // loop.
        bool first_row = true;
        for (int i = 0; i < count; ++i) {
            if (!valid(i)) continue;
            const TNY_dadi_fetch_fields& r = *row(i);
            const QString d = day_of(r);
            if (!N && first_row) {
                // The page goes on from the day at the top (the page before it, or a line that
                // arrived before the first page): that day's separator moves up.
                const TNYChatLineInfo* top = V->LineCount() > 0 ? V->PeekChatLineInfo(0) : nullptr;
                // The page before this one ended by putting its oldest day on top. If this page
                // begins on the same day, that separator would split the day, so it is removed and
                // set again further up.
                if (d == *F.history_date ||
                    (top && top->StyleNo == lk_break && top->real_date.left(8) == d)) {
                    V->delete_line_break(0);
                    add_log(QStringLiteral("PL_view_chat_history_fetch_after_read-delete_line_"
                                           "break(0)...date(%1)")
                                .arg(d),
                            0);
                }
                *F.history_date = d;
            }
            first_row = false;
            const QString type = r.FieldString(QStringLiteral("chat_type"));
            const QString data = r.FieldString(QStringLiteral("chat_data"));
            const QString font_name = r.FieldString(QStringLiteral("chat_font_name"));
            TNY_chat_params params;
            QString ftp_kind, ftp_ip, display;
            // Splits the raw data of a file or picture line into its parts and gives the text to
            // display; the skip test and the stored preview below use that text.
            split_chat_file_info(type, data, font_name, params.chat_filename,
                                 params.chat_svr_filename, params.chat_svr_filesize,
                                 params.chat_image_data, ftp_kind, ftp_ip, params.ftp_port, false,
                                 display);
            const QString key = r.FieldString(QStringLiteral("line_key"));
            const QString rdate = r.FieldString(QStringLiteral("line_num_rdate"));
            if (type != u"I" && type != u"O" && display.trimmed().isEmpty()) {
                if (!N) *F.last_num_date = rdate;
                continue;
            }
            // Rows come newest first, so a day is complete when the first line of an earlier day
            // appears, and its separator then goes on top. For days 0502, 0502, 0501 the separator
            // of 0502 is inserted at the third row; that of 0501 follows after the loop.
            if (!N && d != *F.history_date) {
                add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read-break line-loop] "
                                       "date[%1]<>%2] linekey[%3]")
                            .arg(*F.history_date, d, key),
                        0);
                add_chat_date_break(V, true, *F.history_date, {});
                *F.history_date = d;
            }
            params.history = true;
            params.line_key = key;
            params.chat_type = type;
            params.unread_count = r.FieldInteger(QStringLiteral("unread_count"));
            params.send_id = r.FieldString(QStringLiteral("chat_send_id"));
            params.send_name = r.FieldString(QStringLiteral("chat_send_name"));
            params.viewctrl_kind =
                chat_type_to_viewctrl_kind(type, params.chat_filename, params.chat_image_data);
            params.chat_data = data;
            params.chat_date = r.FieldDate(QStringLiteral("chat_send_date"));
            params.send_date = r.FieldString(QStringLiteral("chat_send_date_str"));
            params.utc_line_numdate = rdate;
            params.line_numdate = r.FieldString(QStringLiteral("line_num_date_db"));
            params.last_line_numdate = params.send_date.left(14);
            params.ftp_p2p = ftp_kind == u"P2P_SERVER";
            params.ftp_host = ftp_ip;
            params.target_id = r.FieldString(QStringLiteral("target_id"));
            params.chat_like = r.FieldString(QStringLiteral("chat_like"));
            params.my_like = r.FieldString(QStringLiteral("my_like"));
            params.send_device = r.FieldString(QStringLiteral("send_device"));
            params.threadKey = r.FieldString(QStringLiteral("threadKey"));
            params.font_info.FontName =
                font_name.trimmed().isEmpty() ? cfg->Env_font_name : font_name;
            params.font_info.FontSize = r.FieldInteger(QStringLiteral("chat_font_size"));
            // Sizes up to 8, with 0 among them, are replaced by the configured size.
            if (params.font_info.FontSize <= 8) params.font_info.FontSize = cfg->Env_chat_font_size;
            params.font_info.FontStyle =
                tf_to_flags(r.FieldString(QStringLiteral("chat_font_style")));
            params.font_info.FontColor =
                text_to_color(r.FieldString(QStringLiteral("chat_font_color")));
            // A line of the kind vck_emo keeps its raw data as the last text; the others keep the
            // display text.
            params.last_chat_data = params.viewctrl_kind == vck_emo ? data : display;
            if (R) {
                // Rows from the server and rows from the cache show their unread state in
                // different fields: read_count for the first, unread_count for the second.
                const bool server = r.FieldString(QStringLiteral("is_server")) == u"TRUE";
                params.unread_line = server ? r.FieldInteger(QStringLiteral("read_count")) > 0
                                            : params.unread_count > 0;
                R->add_real_chat(params);
                R->Funread_all_count += params.unread_count;
                TNY_chat_db_data db;
                // Built from params, so the fields above must be complete by now. The member names
                // are filled in afterwards.
                db.splite_chat_data(R, &params, uddk_insert);
                db.chat_info.room_members = members;
                // A failed cache write is counted for the log and does not keep the line from
                // being shown.
                if (!R->dml_chat_line_recv(db, batch)) ++dml_fail;
                R->post_chat_line_search(db);
                // Lines of the types R and D are also handed to the collection, as cmd 0 and 1.
                // The part before the first bar is the content, so "notes|x" gives "notes"; an
                // empty part sends nothing.
                if ((type == u"R" || type == u"D") && !data.section(u'|', 0, 0).isEmpty()) {
                    auto job = std::make_unique<TNY_collection_data>();
                    job->cmd = type == u"R" ? 0 : 1;
                    job->gubun = R->Fchat_gubun;
                    job->room_key = R->room_key();
                    job->line_key = key;
                    job->send_date = params.send_date;
                    job->send_id = params.send_id;
                    job->send_name = params.send_name;
                    job->content = data.section(u'|', 0, 0);
                    push_collection_data(std::move(job));
                }
            }
            if (N) params.send_to_me = true;
            // The copy that came live is removed before the page's own is inserted, or the line
            // would appear twice and out of order.
            if (shown_before && V->find_linekey(key, false, false)) V->delete_linekey(key);
            params.hand_over = !N;  // an older line: nothing here reads it back
            if (F.add_chat) F.add_chat(params, !N);
            // Overwritten by each older line, so after the loop it holds the oldest one, where the
            // next page goes on.
            if (!N) *F.last_num_date = params.utc_line_numdate;
            add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read-read_so_far_linekey] "
                                   "dml_fail_cnt=%1")
                        .arg(dml_fail),
                    0);
            // The marker goes in directly after the line that the read-so-far walk ended on, while
            // that line is still the newest insertion at the top.
            if (!N && R && key == R->Fso_far_line_key && R->FSyncDataOk) {
                add_log(
                    QStringLiteral("[PL_view_chat_history_fetch_after_read-2] It readed so far."),
                    0);
                add_chat_info_line(V, dictionary_text(500318), {}, true, kSoFarKey);
            }
            // Counts down over the rows that are not membership lines. With 3 new lines and rows
            // text, I, text, text, the count goes 3, 2, 2, 1, 0, and the marker goes in after the
            // fourth row. Once it is 0, older rows are no longer looked at here.
            if (cfg->Env_chat_new_line && R && R->Fcheck_count != 0) {
                if (!membership_type(type)) {
                    --R->Fcheck_count;
                    if (R->Fcheck_count == 0) {
                        // The summary button needs enough new lines and the setting. On an
                        // older-first insertion it goes in before the marker, so the marker ends
                        // up above it.
                        if (R->Fai_count >= cfg->Env_chat_ai_cnt && cfg->Env_ai_chat_summary)
                            add_chat_center_button(V, !N, dictionary_text(10000132));
                        add_chat_new_line_marker(V, !N, dictionary_text(10000134), kSoFarKey);
                        R->Fsofarline = true;
                        R->Fcheck_new = false;
                    }
                } else if (type != u"TR") {
                    // Lines that took room on the page without being new messages. TR lines
                    // neither lower the count nor add to this.
                    ++M;
                }
            }
        }
        // Ends the transaction only if this call began it.
        if (R && batch) R->batch_cache_writes(false);
        if (R) push_db_send_data(TNY_db_send_data::of_room(kChatListSaveRow, *R));
        // Closes the page with the separator of its oldest day. If the next page goes on with that
        // day, it takes this one away again.
        if (!N && !first_row) {
            add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read-display_history_date-"
                                   "break line-last] date[%1]")
                        .arg(*F.history_date),
                    0);
            add_chat_date_break(V, true, *F.history_date, {});
        }
        if (dml_fail > 0) add_log(tag + QStringLiteral(" dml_fail_cnt=%1").arg(dml_fail), 1);
    }

    if (count > 0) {
        // Layout comes before drawing is turned on again, so the view does not paint half-built
        // lines. New lines need just the end formatted; an inserted page formats the view and
        // returns to the line it was read from, except for a read around a line.
        if (N && R && R->Frefresh_chat_view) {
            V->format_tail();
        } else if (F.first_load && R && R->Frefresh_chat_view) {
            V->format_after_insert_view();
            if (c != 27013) V->find_linekey(read->key, true, false);
        }
        V->NoDraw = false;
        // The read position is reported just for an active form, so lines that arrive in a window
        // in the background are not reported as read.
        if (R && F.active) {
            add_log(QStringLiteral("[PL_view_chat_history_fetch_after_read-send_unread_line_key] "
                                   "FL_prev_count[%1]")
                        .arg(prev_count),
                    0);
            R->Fread_line_key_count = prev_count;
            if (TNY_ns_packet_object* ns = ns_client()) send_unread_line_key(*ns, R);
        }
        if (F.set_recommend) F.set_recommend();
    }
    // Membership lines took room the new lines should have had: the first page is read once
    // more with that many lines.
    if (cfg->Env_chat_new_line && R) {
        // No second read if there were no membership lines, or if new and membership lines
        // together exceed a page. With a page of 30, 28 and 3 stop here, while 20 and 3 go on.
        if (chat_page_data_count < R->Fnew_count + M || M < 1) {
            R->Fai_count = 0;
        } else if (is_first_page_command(c) && F.kind != TNY_history_form::message_box) {
            // Adds the membership lines to the running total and makes their number the new count
            // for the second read; 20 and 3 give a total of 23 and a new count of 3.
            R->Fai_count += M;
            R->Fnew_count = M;
            // Posted, not called, so this read finishes first. The clear flag is FALSE, so the
            // lines already shown stay.
            if (calls.push_work_message)
                calls.push_work_message(100001, R->room_key(),
                                        F.kind == TNY_history_form::chat_window
                                            ? QStringLiteral("CHAT_FORM")
                                            : QStringLiteral("TAB_FORM"),
                                        QStringLiteral("FALSE"));
        }
    }
}
