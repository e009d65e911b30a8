// The transcript handlers' calls as the program's parts answer them.
#include "app/line_handlers_wiring.h"

#include <QApplication>
#include <QFileInfo>
#include <QRect>

#include "app/chat_tab_wiring.h"
#include "app/phone_wiring.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/person.h"
#include "dispatch/dispatch_table.h"
#include "fetch/read_status_requests.h"
#include "forms/ny_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "messages/chat_out.h"
#include "messages/pending_uploads.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/url_params_item.h"
#include "msgbox/view_kinds.h"
#include "ns/memo_packet.h"
#include "platform/context_post.h"
#include "room/chat_form.h"
#include "rows/chat_line_builder.h"
#include "views/chat_tab.h"
#include "views/line_handlers.h"
#include "views/line_handlers_viewer.h"
#include "web/hint_windows.h"
#include "web/web_link_openers.h"

namespace {

bool stays_on_top(const QWidget* w) {
    return w && w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

TNY_chat_room_item* find_room(const QString& key) {
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
        if (TNY_chat_room_item* r = list->get_chat_item_in_chattingroom(key)) return r;
    return nullptr;
}

// The list popup at a point of a view: a zero-size anchor there, freed when the popup closes.
void show_picker_at(QWidget* parent, int x, int y, TNY_dadi_ViewKinds kind, const QString& title,
                    const QString& value, std::function<void(TNY_select_view_kinds_picker*)> closed,
                    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> chose) {
    auto* anchor = new TNYPositionXY(parent);
    anchor->move(x, y);
    anchor->X = x;
    anchor->Y = y;
    TNY_form* owner = parent ? qobject_cast<TNY_form*>(parent->window()) : nullptr;
    (void)show_view_kinds_picker(owner, kind, title, value, {}, anchor, false, std::move(closed),
                                 std::move(chose));
}

// The line of a work message as the NS file announcement reads it.
void fill_line(TNYChatLineInfo& L, const TNY_line_work_object& w) {
    L.Linekey = w.Linekey;
    L.line_type = w.line_type;
    L.file_name = w.file_name;
    L.extra_w().file_svr_name = w.file_svr_name;
    L.downurl = w.downurl;
    L.url = w.url;
    L.caption = w.caption;
    L.sender_id = w.sender_id;
    L.extra_w().ftp_host = w.ftp_host;
    L.extra_w().ftp_all_host = w.ftp_all_host;
    L.ftp_port = w.ftp_port;
    L.graphic_stream = w.graphic_stream;
    L.file_size = w.file_size;
    L.heavy_file = w.heavy_file;
    L.ftp_p2p = w.ftp_p2p;
    L.ftp_kind = w.ftp_kind;
    L.DownloadState = w.DownloadState;
    L.StyleNo = w.StyleNo;
}

// 99964: an upload finished; the room's views go to their end and the file goes out on NS.
void PL_data_velmor_chat_upload_file(TNY_message_recieved_data& r) {
    const auto* work = dynamic_cast<const TNY_line_work_object*>(r.user_obj);
    TNY_chat_room_item* room = find_room(r.user_data);
    if (!work || !room) return;
    auto to_end = [](TOnChatView* v) {
        if (!v) return;
        v->GotoBottom();
        v->update();
    };
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->chat_tab_room == room)
        to_end(tab->VIEW_chat);
    auto* window = qobject_cast<TFM_chat*>(room->Fform);
    if (window) to_end(window->VIEW_chat);
    TNY_ns_packet_object* ns = ns_client();
    TNYChatLineInfo line;
    fill_line(line, *work);
    if (!ns || !send_file_info(*ns, room, &line, {}, window)) {
        // Not sent: the room's window sends the file again when it opens next.
        mark_pending_upload_sent(work->Linekey, false);
        return;
    }
    if (config()->Env_use_send_file_histroy)
        send_file_history(*ns, QFileInfo(work->file_name).fileName(),
                          work->ftp_p2p ? QStringLiteral("3") : QStringLiteral("2"), r.user_ids);
}

// 99961: a download finished; a saved one shows its folder, a temporary one opens.
void PL_data_velmor_view_file(TNY_message_recieved_data& r) {
    const auto* work = dynamic_cast<const TNY_line_work_object*>(r.user_obj);
    if (!work) return;
    const QString path = work->downurl;
    add_log(QStringLiteral("[PL_data_velmor_view_file-folder open] open folder=%1, file=%2")
                .arg(r.user_ids.toUpper() == QLatin1String("TRUE") ? 1 : 0)
                .arg(path),
            0);
    const auto cfg = config();
    bool opened = true;
    if (r.user_data != QLatin1String("TEMP")) {
        if (cfg->Env_open_after_download && cfg->Env_comp_company != QLatin1String("KESTRUM_GROUP"))
            opened = shell_open(QFileInfo(path).absolutePath());
    } else {
        opened = shell_open(path);
    }
    if (!opened) add_log(QStringLiteral("[PL_data_velmor_view_file] cannot open ") + path, 1);
}

// 100625: a file fetched before opens again: a picture always, another file only with the
// open flag.
void PL_data_velmor_view_file_2(TNY_message_recieved_data& r) {
    const auto* work = dynamic_cast<const TNY_line_work_object*>(r.user_obj);
    const QString path = work ? work->downurl : r.user_data;
    if (path.isEmpty()) return;
    const bool picture = work ? work->ViewCtrlKind == vck_picture : false;
    if (!picture && r.user_ids.toUpper() != QLatin1String("TRUE")) return;
    if (!shell_open(path))
        add_log(QStringLiteral("[PL_data_velmor_view_file_2] cannot open ") + path, 1);
}

}  // namespace

TFM_recv_msg* show_chat_notice_copy(TNY_form* owner, const QString& room_key,
                                    const TNYChatLineInfo& line, bool top_most,
                                    const QString* html) {
    // The window outlives the caller's line (a room's or tab's notice is replaced, a copy on
    // the stack goes): it keeps a copy of its own.
    auto copy = std::make_unique<TNYChatLineInfo>();
    copy->AssigneLineinfo(&line);
    // The line's own texts, which the assignment leaves to the view that lists the line.
    copy->Text = line.Text;
    copy->caption = line.caption;
    copy->line_type = line.line_type;
    if (html) copy->extra_w().html = *html;
    TFM_recv_msg* w = show_recv_msg_form_chat_notice(owner, room_key, QStringLiteral("title"),
                                                     copy.get(), top_most);
    if (w && w->FC_msg_lineinfo == copy.get()) w->FC_retried_line = std::move(copy);
    return w;
}

void PL_show_chat_line_popup(TNYChatLineInfo* line, const QString& room_key, TNY_form* parent) {
    if (!line) return;
    // The notice's mention marks read as plain "@".
    const QString text = notice_text_of_line(*line);
    TFM_recv_msg* w = show_chat_notice_copy(parent, room_key, *line, stays_on_top(parent),
                                            text == line->extra().html ? nullptr : &text);
    if (TNY_form* main = get_main_form(); w && main && parent == main)
        w->set_position_at_side(main, false, false);
}

void install_line_handler_calls() {
    TNY_line_handler_calls c;
    c.hint = [](TNY_form* form, const QString& text, const QString& title, int ms, TNY_hint_icon) {
        display_hint(form, text, title, ms, {});
    };
    c.ns = [] { return ns_client(); };
    // A file-server error of a transfer, from the file thread: shown as a balloon at the
    // window in front; other file-server messages are only logged.
    c.ftp_error = [](const QString& text, bool error) {
        add_log(error ? QStringLiteral("[Error] ") + text : text, 3);
        if (!error) return;
        post_to_context(qApp, [text] {
            auto* form = dynamic_cast<TNY_form*>(QApplication::activeWindow());
            display_hint(form ? form : get_main_form(), text, {}, 3000, {});
        });
    };
    // No taskbar here shows a transfer's progress: the button keeps the window's title.
    c.reset_taskbar = [](TNY_form* form, const QString& tool_tip) {
        if (form && form->windowTitle() != tool_tip) form->setWindowTitle(tool_tip);
    };
    c.push_work = [](int command, std::shared_ptr<TNY_line_work_object> object, const QString& ids,
                     const QString& data, const QString& temp) {
        // The message holds a share of the line copy until the dispatcher is done with it.
        if (object)
            PG_push_held_work_message(command, std::move(object), ids, data, temp);
        else
            PG_push_work_message(command, nullptr, ids, data, temp);
    };
    c.run_explorer = [](TNY_form* owner, const QString& url, const QString& options,
                        const QString& method) {
        PL_run_explorer(owner, url, options, TNY_url_params_item{}, method, {});
    };
    c.show_web_window = [](const QString& url, const QString& options, const QString& line_key,
                           TNY_form* parent) {
        (void)show_recv_msg_form_kind(parent, line_key, {}, url, options, stays_on_top(parent),
                                      umfk_web, {});
    };
    c.show_poll_line = [](const QString& room_key, TNYChatLineInfo* line, TNY_form* parent) {
        (void)show_recv_msg_form_poll_line(parent, room_key, line, stays_on_top(parent));
    };
    // The caption is the window's fixed word, as the notice window reads it.
    c.show_notice_form = PL_show_chat_line_popup;
    c.start_pcshare = [](TNY_chat_room_item* room, const QString& user_id) {
        const auto& start = chat_window_calls().shell.start_pcshare;
        return start && start(true, room, user_id, remote_info());
    };
    // The card stands beside the sender's picture: the rectangle is in the view's coordinates.
    c.show_profile = [](const QString& user_id, const QRect& rect, TOnChatView* view) {
        TNY_contacts_item* contact = program_contact_of_id(user_id, true);
        if (!contact) return;
        {
            TNY_registry_lock lock;
            contact->Fmouse_rect = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        }
        // Tag 99: the card places itself beside that rectangle of the anchor.
        if (view) view->setProperty("Tag", 99);
        (void)show_user_profile_local(contact, view);
    };
    c.get_ny_token = [] { return PL_get_ny_token(); };
    c.get_seed_data = [] { return PL_get_seed_data(); };
    c.down_doc = [](const QString& agile_code, const QString& room_key, const QString& name,
                    const QString& folder, const QString& target, const QString& server_name,
                    const QString& seed) {
        (void)PL_down_doc(agile_code, room_key, name, folder, target, server_name, seed);
    };
    c.mobile_viewer = [](TNYChatLineInfo* line, const QString& gubun, const QString& room_key) {
        return line ? PL_mobile_viewer(*line, gubun, room_key) : QStringLiteral("404");
    };
    c.check_viewer_error_code = PL_check_viewer_error_code;
    c.move_linekey = PL_move_linekey;
    c.show_text_viewer = [](TNYChatLineInfo* line) {
        (void)show_capture_view(get_main_form(), false, {}, line);
    };
    c.get_reaction_list = PL_get_reaction_list;
    c.show_reaction_list = [](const QString& list, int x, int y, TOnChatView* view) {
        show_picker_at(view, x, y, utvk_reaction_list, dictionary_text(8000112), list, {}, {});
    };
    c.view_unread_count_list = [](int query, TNY_form* parent, int y, int x,
                                  const QString& line_key, TNY_chat_room_item* room,
                                  TOnChatView* view) {
        show_chat_unread_users(
            query, parent, view, {}, {}, [](const QString&) {}, y, x, line_key, room);
    };
    set_line_handler_calls(c);
    // The chat tab is made with the main window, before this install: it takes the set now.
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->line_handlers) {
        // The tab keeps what only it answers: its own input.
        TNY_line_handler_calls own = c;
        own.set_input_text = tab->line_handlers->calls.set_input_text;
        tab->line_handlers->calls = own;
    }

    // Who has not read a line: the person list at the point of the view, or, when everyone
    // has, the line's unread marks cleared.
    TNY_unread_users_calls unread;
    unread.open_view_kind_picker = [](QObject*, QObject* parent, int x, int y, int kind,
                                      const QString& title, const QString& ids,
                                      const std::function<void(const QString&)>&) {
        picker_open_flag() = true;
        show_picker_at(qobject_cast<QWidget*>(parent), x, y, TNY_dadi_ViewKinds(kind), title, ids,
                       [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; }, {});
    };
    unread.is_transcript_view = [](QObject* parent) {
        return dynamic_cast<TOnChatView*>(parent) != nullptr;
    };
    unread.apply_unread_line_keys = [](QObject* view, TNY_chat_room_item* room,
                                       const QString& line_key) {
        (void)apply_unread_line_keys(dynamic_cast<TOnChatView*>(view), room, line_key, line_key,
                                     {});
    };
    set_unread_users_calls(unread);

    set_dispatch_row(99961, PL_data_velmor_view_file);
    set_dispatch_row(100625, PL_data_velmor_view_file_2);
    set_dispatch_row(99964, PL_data_velmor_chat_upload_file);
}

void release_line_handler_calls() {
    if (TNY_chat_tab* tab = main_chat_tab(); tab && tab->line_handlers)
        tab->line_handlers->calls = {};
    set_dispatch_row(99961, {});
    set_dispatch_row(100625, {});
    set_dispatch_row(99964, {});
    set_unread_users_calls({});
    set_line_handler_calls({});
}
