// The room lists' and the chat tab's small operations as the running program fills them.
#include "main_window/list_helpers.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <memory>

#include "capture_overlay/capture_reply.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/capture_start.h"
#include "dialogs/msgbox.h"
#include "dispatch/dispatch_table.h"
#include "dispatch/ns_connection.h"
#include "forms/picture_helpers.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/line_services.h"
#include "main_window/main_parts.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "platform/event_wait.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/floating_form.h"
#include "trees/buddy_tree.h"
#include "views/chat_list_view.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "views/notice_tab.h"

namespace {

constexpr int kAskUpgrade = 100616;

QPointer<TFM_main> g_window;
// Leaving goes through the room list's own leave (its question, the rows, the notice).
std::unique_ptr<TNY_chat_list_view> g_leaver;
// The capture tool started from the chat tab; its answer is taken only while it runs.
QPointer<QProcess> g_capture_tool;
bool g_capture_waiting = false;

void fill_leaver(TFM_main& window, TNY_chat_tab& tab) {
    g_leaver = std::make_unique<TNY_chat_list_view>();
    TNY_chat_list_view& v = *g_leaver;
    v.form = &window;
    v.FC_select_tab_room_var = &tab.FC_select_tab_room_var;
    const QPointer<TNY_chat_tab> guard = &tab;
    v.calls.tab_room = [guard]() -> TNY_chat_room_item* {
        return guard ? guard->chat_tab_room : nullptr;
    };
    v.calls.set_tab_room = [guard](TNY_chat_room_item* room) {
        if (!guard) return;
        if (room)
            guard->chat_tab_room = room;
        else
            forget_tab_room(*guard);
    };
    v.calls.show_pane = [guard](bool shown) {
        if (!guard) return;
        if (shown) {
            guard->show_chat_pane();
            guard->PA_tab_right_chat_empty->hide();
        } else {
            guard->PA_tab_right_chat_form->hide();
            guard->PA_tab_right_chat_empty->show();
        }
    };
    // The left room's row goes from the ordinary tree unless that tree lists left rooms.
    v.calls.delete_selected_room_node = [guard] {
        if (!guard || guard->TR_chat_list->FViewOutRoom) return;
        if (TNY_chat_room_item* room = guard->selected_row_room())
            chat_room_list_main().forget_rows(room);
    };
}

void start_capture(TFM_main& window, TNY_chat_tab& tab) {
    if (g_capture_tool || !tab.chat_tab_room) return;
    const TNY_modal_kind answer =
        showmodal_dialog(&window, &window, dictionary_text(500321), {}, dictionary_text(90978),
                         dictionary_text(90979), {}, {}, QStringLiteral(" "));
    if (answer == umk_close) return;
    if (answer == umk_ok) {
        window.showMinimized();
        const QPointer<TFM_main> form = &window;
        delay_while_active(3000, [form] { return form && form->isActiveWindow(); });
    } else {
        delay(100);
    }
    if (!g_window) return;
    const auto& program = chat_room_form_calls().capture_program;
    const QString path = program.is_set() ? program() : capture_tool_program();
    // One argument: nothing of it reaches a shell.
    auto* tool = new QProcess(&window);
    tool->setProgram(path);
    tool->setArguments(
        {QString::number(std::uint64_t(window.winId())) + u'|' + config()->Env_language_name});
    tool->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(tool, &QProcess::finished, tool, [tool] {
        tool->deleteLater();
        // A tool that ended without its answer gives the window back as it was.
        if (g_capture_tool == tool && g_capture_waiting) PL_capture_answer(false, {});
    });
    window.working = true;
    g_capture_waiting = true;
    g_capture_tool = tool;
    tool->start();
    if (!tool->waitForStarted(5000)) {
        add_log(QStringLiteral("[TFM_main.BTN_captureClick] the capture tool did not start: ") +
                    tool->errorString(),
                1);
        tool->deleteLater();
        PL_capture_answer(false, {});
    }
}

// The picture the tool saved goes into the shown room when the user agrees.
void PL_send_capture_picture(bool came, const QString& file) {
    TFM_main* window = g_window;
    TNY_chat_tab* tab = main_chat_tab();
    if (!window) return;
    window->working = false;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->ShowForeground();
    TNY_chat_room_item* room = tab ? tab->chat_tab_room : nullptr;
    if (!came || !room) return;
    const QString folder =
        get_home_db_dir(true) + QStringLiteral("cache/chat/") + room->room_key() + u'/';
    force_dir(folder);
    const QString preview = image_to_thumbnail_data(folder, file, tab->VIEW_chat->ResizeImageWidth,
                                                    tab->VIEW_chat->ResizeImageHeight);
    const TNY_modal_kind answer =
        showmodal_dialog(window, window, dictionary_text(91633), preview, dictionary_text(90978),
                         dictionary_text(90979), {}, QString::fromLatin1(kMsgboxPicture));
    if (answer == umk_ok && tab->chat_tab_room == room) {
        window->FC_temporary_file << file;
        add_log(QStringLiteral("[svr_filename=") + file + u']', 0);
        tab->sender->PL_send_file_at_chat_tab(file);
    } else {
        QFile::remove(file);
    }
}

// The notification link came back after a resume or a loss: the room trees empty (their
// rooms go next), the shown room let go, then the lists read again.
void install_renewal_calls(TNY_chat_tab& tab) {
    TNY_ns_connection* connection = ns_connection_parts().connection;
    if (!connection) return;
    TNY_ns_connection_calls& c = connection->calls;
    const QPointer<TNY_chat_tab> guard = &tab;
    c.clear_chat_room_trees = [guard] {
        if (!guard) return;
        // The rooms are freed right after this: the tab lets its room go while it exists.
        if (TNY_chat_room_item* room = guard->chat_tab_room) {
            if (room->FMainForm == guard->main_form()) room->FMainForm = nullptr;
            guard->chat_tab_room = nullptr;
        }
        PL_clear_chat_room_list(chat_room_list_main(), false);
        PL_clear_chat_room_list(chat_room_list_agile(), false);
        PL_clear_chat_room_list(chat_room_list_open(), false);
        guard->TR_chat_list->FLoginData = false;
        guard->TR_open_chat_list->FLoginData = false;
    };
    c.reset_chat_tab = [guard](const QString& text) {
        if (!guard) return;
        guard->chat_tab_room = nullptr;
        guard->PA_tab_right_chat_form->hide();
        guard->PA_tab_right_chat_empty->setText(text);
        guard->PA_tab_right_chat_empty->show();
    };
    c.reread_views = [guard] {
        if (guard) {
            guard->TR_chat_list->FLastReadData = false;
            if (!guard->FC_current_treeview) guard->FC_current_treeview = guard->TR_chat_list;
            guard->PL_view_chat_collect_fetch(false, false);
        }
        PL_run_view_msg();
    };
    c.run_view_chat_collect = [guard] {
        if (guard) (void)guard->PL_run_view_chat_collect(true, true, false);
    };
    c.chat_history_loading = [] { return is_history_reading(); };
}

void release_renewal_calls() {
    TNY_ns_connection* connection = ns_connection_parts().connection;
    if (!connection) return;
    TNY_ns_connection_calls& c = connection->calls;
    c.clear_chat_room_trees = nullptr;
    c.reset_chat_tab = nullptr;
    c.reread_views = nullptr;
    c.run_view_chat_collect = nullptr;
    c.chat_history_loading = nullptr;
}

}  // namespace

void PL_clear_chat_room_list(TNY_chat_room_list& list, bool keep_last_read) {
    TNY_chat_tab* tab = main_chat_tab();
    if (!tab) return;
    TOnTreeviewWidget* tree = &list == &chat_room_list_main()    ? tab->TR_chat_list
                              : &list == &chat_room_list_agile() ? tab->TR_agile_chat_list
                              : &list == &chat_room_list_open()  ? tab->TR_open_chat_list
                                                                 : nullptr;
    if (!tree) return;
    list.clear_family(tree, {});
    tree->FLastLineKey = QStringLiteral("9999999999999999");
    tree->FFirstReadData = false;
    tree->FReloadData = false;
    if (!keep_last_read) tree->FLastReadData = false;
    list.Fchat_cnt = 0;
}

void PL_run_view_msg() {
    TUnReadCountRecord& counts = unread_counts();
    counts.msg_unread_first = true;
    counts.msg_recv_first = true;
    TNY_message_tab* m = main_message_tab();
    std::vector<QWidget*> memo_lists;
    const auto fresh = [&memo_lists](TOnChatView* view, bool memo) {
        if (!view) return;
        view->FirstReadData = false;
        view->set_LastReadData(false);
        if (memo) memo_lists.push_back(view);
    };
    if (m) {
        for (TOnChatView* v :
             {m->VIEW_unread_msg_list, m->VIEW_recv_msg_list, m->VIEW_recv_msg_im_list,
              m->VIEW_recv_msg_bl_list, m->VIEW_send_msg_list, m->VIEW_send_msg_res_list})
            fresh(v, true);
        memo_lists.insert(memo_lists.end(), {m->ctl.TR_recv_msg_list, m->ctl.TR_send_msg_list,
                                             m->ctl.TR_res_msg_list});
    }
    if (TNY_notice_tab* n = main_notice_tab()) {
        fresh(n->VIEW_noti_all, false);
        fresh(n->VIEW_noti_part, false);
    }
    for (TNY_msg_list* model : {&msg_list_recv(), &msg_list_send(), &msg_list_res()})
        model->FFirstReadData = false;
    if (!m || !m->FC_current_tab_kind_ctrl ||
        std::find(memo_lists.begin(), memo_lists.end(), m->FC_current_tab_kind_ctrl) ==
            memo_lists.end())
        return;
    m->FC_find_edit_msg.clear();
    m->PL_view_msg_find({}, false);
}

void PL_refresh_user_buddy(bool all) {
    TNY_buddy_tree* tree = ns_connection_parts().buddy_tree;
    if (!tree) return;
    if (all && tree->PL_get_user_buddy()) {
        tree->PL_build_user_buddy(true, false, true);
        return;
    }
    tree->PL_filter_user_buddy({});
}

void forget_tab_room(TNY_chat_tab& tab) {
    if (TNY_chat_room_item* room = tab.chat_tab_room; room && room->FMainForm == tab.main_form())
        room->FMainForm = nullptr;
    tab.chat_tab_room = nullptr;
    tab.PA_tab_right_chat_form->hide();
    tab.PA_tab_right_chat_empty->show();
}

void PL_capture_answer(bool ok, const QString& path) {
    if (!g_capture_waiting) {
        add_log(QStringLiteral("[PL_capture_answer] an answer no capture waits for is ignored"), 1);
        return;
    }
    g_capture_waiting = false;
    g_capture_tool = nullptr;
    // The path is the tool's word only: it must name a picture of the tool's own form in the
    // capture folder.
    const QString file =
        ok ? capture_reply_path(capture_reply_bytes(true, path), chat_capture_dir()) : QString();
    if (ok && file.isEmpty())
        add_log(QStringLiteral("[PL_capture_answer] a picture outside the capture folder is "
                               "ignored"),
                1);
    PL_send_capture_picture(!file.isEmpty(), file);
}

void PL_ask_upgrade_now(TFM_main& window) {
    // Test ids are kept from the upgrade where the settings say so.
    if (config()->Env_no_use_dev_upgrade && own_user_id().toUpper().startsWith(u"VOV")) return;
    if (showmodal_dialog(&window, &window, dictionary_text(1), dictionary_text(8000458),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    window.login().PL_upgrade_now();
}

void install_list_helpers(TFM_main& window, TNY_chat_tab& tab) {
    g_window = &window;
    set_dispatch_row(kAskUpgrade, [](TNY_message_recieved_data&) {
        if (g_window) PL_ask_upgrade_now(*g_window);
    });
    fill_leaver(window, tab);
    TNY_chat_tab_calls& c = tab.calls;
    c.exit_chat_room = [](TNY_chat_room_item* room) {
        if (g_leaver && room) (void)g_leaver->PL_exit_chat_room(room->room_key());
    };
    c.set_window_alert = [](TNY_form* f, bool off) {
        if (auto* chat = qobject_cast<TFM_chat*>(f); chat && chat->BTN_top_alert)
            chat->BTN_top_alert->Setdown(off);
    };
    c.show_floating = [](TNY_chat_room_item* room) { (void)PL_show_floating_form(room); };
    c.show_chat_line_popup = [form_ptr = QPointer<TFM_main>(&window)](TNYChatLineInfo* line) {
        TNY_chat_tab* t = main_chat_tab();
        if (form_ptr && t && t->chat_tab_room)
            main_parts_calls().show_chat_line_popup(line, t->chat_tab_room->room_key(), form_ptr);
    };
    // The transcript menu's captures: the selected lines or the visible part as a picture, as
    // the chat window's menu makes it.
    c.capture = [form_ptr = QPointer<TFM_main>(&window)](bool selected) {
        TNY_chat_tab* t = main_chat_tab();
        if (!form_ptr || !t || !t->chat_tab_room) return;
        const QPointer<TNY_chat_tab> guard = t;
        capture_chat_transcript(form_ptr, t->VIEW_chat, t->chat_tab_room, !selected,
                                [guard](const QString& file) {
                                    if (guard && guard->chat_tab_room)
                                        guard->sender->PL_send_file_at_chat_tab(file);
                                });
    };
    const QPointer<TFM_main> form = &window;
    const QPointer<TNY_chat_tab> guard = &tab;
    tab.BTN_capture->OnClick = [form, guard](QObject*) {
        if (form && guard) start_capture(*form, *guard);
    };
    main_context().capture_answer = PL_capture_answer;
    install_renewal_calls(tab);
    // A room left from its window: its row leaves the list of its kind unless that list shows
    // left rooms, and the chat tab stops showing it.
    chat_room_form_calls().tidy_left_room = [guard](TNY_chat_room_item* room) {
        if (!room || !guard) return;
        const bool agile = room->Fchat_gubun == QLatin1String("agile");
        const bool open = room->Fchat_gubun == QLatin1String("open");
        TNY_chat_room_list& list = agile  ? chat_room_list_agile()
                                   : open ? chat_room_list_open()
                                          : chat_room_list_main();
        TOnTreeviewWidget* tree = agile  ? guard->TR_agile_chat_list
                                  : open ? guard->TR_open_chat_list
                                         : guard->TR_chat_list;
        if (list.get_chat_item_in_chattingroom(room->room_key()) == room && tree &&
            !tree->FViewOutRoom) {
            list.forget_rows(room);
            tree->update();
        }
        if (guard->chat_tab_room == room) forget_tab_room(*guard);
    };
    chat_room_form_calls().debug_shown = [form] {
        return form && form->layout_events().debug_visible();
    };
}

void release_list_helpers() {
    release_renewal_calls();
    set_dispatch_row(kAskUpgrade, nullptr);
    main_context().capture_answer = nullptr;
    chat_room_form_calls().tidy_left_room = nullptr;
    chat_room_form_calls().debug_shown = nullptr;
    g_leaver.reset();
    g_window = nullptr;
    g_capture_waiting = false;
}
