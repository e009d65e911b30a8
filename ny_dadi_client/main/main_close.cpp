// The close query, the teardown of the main window and the relaunch after a restart request.
#include "main/main_close.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStackedWidget>
#include <QSystemTrayIcon>

#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_unsupported.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "fetch/fetch_client.h"
#include "forms/scheme_form.h"
#include "localdb/db_files.h"
#include "main/main_events.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "net/udp_command_server.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

namespace {

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Tells the skinned frame, if there is one, that the close it began does not go ahead.
// FormCloseQuery calls it on every path that returns false.
void refuse(TFM_main& w) {
    if (w.Skin_form) w.Skin_form->NoClose();
}

}  // namespace

// The checks run from cheapest to slowest, and nothing is deleted, hidden or saved for good until
// the refusals are behind. Only the last path returns true.
bool TNY_main_close::FormCloseQuery() {
    if (calls.shade_frame) calls.shade_frame(false);
    if (!is_program_close()) {
        add_log(QStringLiteral("self_program_close is false."), 3);
        refuse(w_);
        trim_working_set();
        // Without an icon in a tray (a desktop without one) a hidden window had no way back:
        // it is minimised instead. The program's own end asks every window to close and goes
        // only when none stays on screen: the window hides then.
        const bool tray = calls.tray_shown.is_set()
                              ? calls.tray_shown()
                              : QSystemTrayIcon::isSystemTrayAvailable() && w_.TRAY_velmor &&
                                    w_.TRAY_velmor->isVisible();
        if (tray || application_terminate_requested())
            w_.SetTray(true);
        else
            w_.showMinimized();
        return false;
    }
    const bool chat_work = is_dml_chat_work();
    // Either condition blocks the close, but the log shows only chat_work: a logged False means
    // FC_loading_web_msg_doc was the reason.
    if (w_.FC_loading_web_msg_doc || chat_work) {
        add_log(QStringLiteral("is_dml_chat_work is ") + bool_text(chat_work), 3);
        refuse(w_);
        return false;
    }
    if (calls.files_transferring && calls.files_transferring()) {
        refuse(w_);
        // Unlike the refusal above, this one gives the user a hint.
        w_.login().display_hint(91607, 91739, 3000);
        return false;
    }
    const auto c = config();
    if (c->Env_delete_log) {
        if (calls.shade_frame) calls.shade_frame(true);
        if (calls.hint_animate) calls.hint_animate(dictionary_text(99442));
        // The setting may hold the days with either sign: 30 and -30 both become -30, and -days
        // then passes 30. A setting of 0 stays 0 and deletes nothing.
        const int days = c->Env_delete_log_day > 0 ? -c->Env_delete_log_day : c->Env_delete_log_day;
        if (days < 0) delete_old_files(folder_tree().error_dir, QStringLiteral("*.*"), true, -days);
        if (calls.hide_hint_animate) calls.hide_hint_animate();
    }
    // The login card is placed by its own rule in PL_position_main_form, so the form is not saved
    // while that card shows.
    w_.NoSaveForm = w_.visible_card() == mc_login;
    if (w_.TRAY_velmor) w_.TRAY_velmor->hide();
    // Waits until the room-list sync is over or sync_wait_ms has run out. The result is not looked
    // at: the close goes on either way.
    delay_until(sync_wait_ms, {},
                [](const QString&) { return !chat_room_list_main().FSync_working; });
    if (!w_.NoSaveForm) w_.PL_save_form();
    return true;
}

// The teardown comes before the relaunch, so the databases are closed and the UDP server is
// stopped before the new process starts and wants them.
void TNY_main_close::FormClose() {
    PL_finalize_main();
    if (w_.FC_restart) {
        add_log(QStringLiteral("[FormClose]RESTART"), 3);
        // The two parts are joined without a separator, so get_program_dir(true) has to end with
        // one.
        const QString program = get_program_dir(true) + program_file_name();
        const QStringList arguments{QStringLiteral("RESTART")};
        const bool started = calls.start_program.is_set()
                                 ? calls.start_program(program, arguments)
                                 : QProcess::startDetached(program, arguments);
        // A failed start is only logged. This process still ends.
        if (!started) add_log(QStringLiteral("[FormClose] the restart did not start"), 1);
    }
    // The process ends when the message loop returns: the program block's end steps stop and
    // join the queue workers and flush the log writer first.
    if (calls.quit.is_set())
        calls.quit();
    else
        QCoreApplication::quit();
}

// Runs once. The flag is set before the first step, so a second call, even one made from inside a
// step, returns at once.
void TNY_main_close::PL_finalize_main() {
    if (finalized_) return;
    finalized_ = true;
    add_log(QStringLiteral("[PL_finalize_main] start."), 3);
    try {
        // Raised before anything is torn down, so code that reads the flag learns of the close
        // before the room lists are emptied.
        main_closing_flag.store(true);
        for (TNY_chat_room_list* rooms :
             {&chat_room_list_main(), &chat_room_list_agile(), &chat_room_list_openchat()})
            rooms->clear_all_chat_rooms();
        TNY_phone_list& calls_list = phone_list();
        calls_list.FOffset = 0;
        calls_list.FLastReadData = false;
        calls_list.FEndData = false;
        chat_room_list_open().clear_all_chat_rooms();
        const TNY_folder_tree folders = folder_tree();
        // An empty path must not reach a function that deletes folders.
        if (!folders.msg_cache_dir.isEmpty()) delete_old_folders(folders.msg_cache_dir, 60, false);
        const QString data = get_program_data_dir(true);
        delete_old_files(data + QStringLiteral("dn_temporary"), QStringLiteral("*.*"), false, 0);
        delete_cache_files(data + QStringLiteral("cache/chat"));
        // The list is emptied after its files are deleted, so it no longer names files that are
        // gone.
        delete_files_in_list(w_.FC_temporary_file);
        w_.FC_temporary_file.clear();
        db_close_all();
        if (calls.free_web_views) calls.free_web_views();
        if (w_.FC_udp_inf) {
            // The server is stopped before its object is deleted, and the pointer is nulled so
            // that later checks of FC_udp_inf see no server.
            w_.FC_udp_inf->stop_udp_server();
            delete w_.FC_udp_inf;
            w_.FC_udp_inf = nullptr;
        }
        if (calls.delete_web_temp_files) calls.delete_web_temp_files();
        // The link ends before the pumps go: its workers push into them until joined.
        if (TNY_ns_packet_object* ns = ns_client()) ns->end_link();
        free_recv_queue_timer();
        free_callback_queue_timer();
        // The flag is true only when both lock signals were connected. Otherwise the watch object
        // stays until the destructor of TNY_main_events removes it.
        if (w_.FC_sessionNotification) w_.events().stop_session_notices();
        if (calls.release_dictionary) calls.release_dictionary();
    } catch (...) {
        // An exception skips the remaining steps but does not leave this method, so FormClose
        // still reaches the relaunch and the end of the message loop.
        add_log(QStringLiteral("[PL_finalize_main] ") + current_exception_text(), 1);
    }
    add_log(QStringLiteral("[PL_finalize_main] end."), 3);
}
