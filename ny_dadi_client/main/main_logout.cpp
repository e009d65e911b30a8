// The logout with its clearing stages, the close of the user's windows, the upgrade check and
// decision, the program close (starting the upgrade program when one was decided) and the
// restart request.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/shell_unsupported.h"
#include "core/text_lookup.h"
#include "desktop/open_dialog_list.h"
#include "forms/form_list.h"
#include "layout/find_edits.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "main/main_badges.h"
#include "main/main_form.h"
#include "main/main_lock.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"
#include "trees/person_trees.h"
#include "trees/selected_users.h"
#include "trees/tree_calls.h"

namespace {

const QString kUpgradeProgram = QStringLiteral("Tandrel6_upgrade");
const QString kClientProgram = QStringLiteral("Tandrel6");

// Registered windows still open (backup windows are never closed and do not count).
bool windows_left(TNY_form_list& list) {
    for (int type = uft_modal; type <= uft_profile; ++type) {
        std::vector<TNY_form*> forms;
        list.find_form_list(forms, static_cast<TNY_form_type>(type));
        for (TNY_form* form : forms)
            if (form && form->isVisible()) return true;
    }
    return false;
}

}  // namespace

void TNY_main_login::PL_logout(TNY_logout_kind kind) {
    add_log(QStringLiteral("[PL_logout] start..."), 3);
    if (is_logouting()) {
        add_log(QStringLiteral("[PL_logout] is_logouting is true..."), 3);
        return;
    }
    w_.menus().PL_close_postit();
    clear_logining();
    set_logouting();
    if (calls.set_tray_icon) calls.set_tray_icon(false);
    set_logged_out(true);
    try {
        // A running download of a button's program stops (PL_cancel_file_transfer).
        if (const auto& cancel = main_lock_calls().cancel_file_transfer) cancel();
        clear_logining();
        set_own_user_pass(saved_pass_);
        PL_close_windows(kind != ulot_none);
        // The right-hand pane shows the emptied selected-users bar.
        if (TNY_main_layout& m = w_.main_layout(); m.FC_tab_right_visible && !m.FC_no_right_part) {
            w_.person_trees().selected_users.btn_clear_usersClick();
            if (m.PA_tab_right && m.CARD_tab_right_users)
                m.PA_tab_right->setCurrentWidget(m.CARD_tab_right_users);
            if (m.PA_tab_right_users_view) m.PA_tab_right_users_view->update();
        }
        add_log(QStringLiteral("[PL_logout] clear_components..."), 3);
        const auto c = config();
        if (!(c->Env_save_user_pass_show && c->Env_save_user_pass)) w_.ED_password->clear();
        add_log(QStringLiteral("[PL_logout] clear_before_variables..."), 3);
        clear_before_variables(kind);
        if (kind != ulot_relogin) {
            add_log(QStringLiteral("[PL_logout] DisConnectNormal..."), 3);
            set_use_computer(false);
            if (TNY_ns_packet_object* ns = ns_client()) ns->DisConnectNormal();
        }
        add_log(QStringLiteral("[PL_logout] clear_after_variables..."), 3);
        clear_after_variables(kind);
    } catch (...) {
        add_log(QStringLiteral("[PL_logout] ") + current_exception_text(), 1);
    }
    global_ds_client().DisConnect(QStringLiteral("PL_logout"));
    db_disconnect_chat_search();
    trim_working_set();
    clear_logouting();
    add_log(QStringLiteral("[PL_logout] end..."), 3);
}

void TNY_main_login::clear_before_variables(TNY_logout_kind kind) {
    upgrade_done_ = false;
    const auto c = config();
    if (!c->Env_use_lock_in_empty && (kind == ulot_none || kind == ulot_suspend)) {
        add_log(
            QStringLiteral("[PL_logout-clear_before_variables] ulot_none or ulot_suspend exit..."),
            3);
        return;
    }
    add_log(QStringLiteral("[PL_logout-clear_before_variables]..."), 3);
    w_.main_layout().finds().PL_clear_finds();
    w_.FC_first_load = true;
    w_.main_layout().FC_first_load = true;
    w_.FC_final_work = false;
    set_lx_hayyp_vbon({});
    if (calls.clear_news) calls.clear_news();
    if (calls.clear_recommend) calls.clear_recommend();
    if (calls.close_mention) calls.close_mention();
    // The chat tab lets go of its room before the rooms are freed.
    if (const auto& forget = w_.badges().calls.forget_chat_tab_room) forget();
    for (TNY_chat_room_list* rooms : {&chat_room_list_main(), &chat_room_list_agile(),
                                      &chat_room_list_openchat(), &chat_room_list_open()})
        rooms->clear_all_chat_rooms();
    for (TNY_msg_list* list :
         {&msg_list_link(), &msg_list_recv(), &msg_list_send(), &msg_list_res()})
        list->clear_all_msg_list();
    TUnReadCountRecord& counts = unread_counts();
    counts.chat_count = 0;
    counts.msg_count = 0;
    // The automatic logout fires once a login: the next login may reach its time again.
    if (TNY_ns_packet_object* ns = ns_client()) ns->FAutoLogoutTime = false;
}

void TNY_main_login::clear_after_variables(TNY_logout_kind kind) {
    TNY_trees_context* trees = main_context().trees;
    // The bar's rows point at the user entries freed below.
    w_.person_trees().selected_users.btn_clear_usersClick();
    // The tree's rows go first (each takes its links out of the model), then the buddy model,
    // which points at the user entries, then the entries.
    if (trees && trees->calls.buddy.clear_all_treeview)
        trees->calls.buddy.clear_all_treeview(QStringLiteral("PL_logout"));
    if (kind == ulot_normal) {
        add_log(QStringLiteral("clear_after_variables"), 3);
        if (trees && trees->free_buddy_model) trees->free_buddy_model();
        free_all_contacts_items();
    } else {
        add_log(QStringLiteral("clear_contacts_item_in_memory_user_list"), 3);
        if (trees && trees->buddy_view) clear_all_users_treenode(trees->buddy_view);
    }
}

void TNY_main_login::PL_close_windows(bool close_all) {
    close_open_dialogs();
    if (calls.close_dialogs) calls.close_dialogs();
    // Unset, the open-window list closes them below.
    if (calls.close_windows.is_set()) {
        calls.close_windows(close_all || config()->Env_use_lock_in_empty);
        return;
    }
    TNY_form_list* list = form_list();
    if (!list || !(close_all || config()->Env_use_lock_in_empty)) return;
    list->close_all_forms(true);
    delay_until(5000, {}, [list](const QString&) {
        if (!windows_left(*list)) return true;
        list->close_all_forms(true);
        return false;
    });
}

bool TNY_main_login::PL_ds_get_upgrade(bool no_disconnect) {
    add_log(QStringLiteral("[PL_ds_get_upgrade] Ano_connect=") +
                (no_disconnect ? QStringLiteral("True") : QStringLiteral("False")),
            3);
    TNY_ds_packet_object& ds = ds_request(DS_UPGRADE_CHECK);
    ds.gubun = QStringLiteral("UPGRADE");
    const bool result = ds.Execute(no_disconnect);
    if (!config()->Env_upgrade_old_ver) upgrade_done_ = result;
    return result;
}

bool TNY_main_login::PL_upgrade_program() {
    upgrading_ = false;
    const auto c = config();
    add_log(QStringLiteral("[PL_upgrade_program] ") + QString::number(c->Env_upgrade_option), 0);
    auto ask = [this](int title) {
        return calls.message_box ? calls.message_box(dictionary_text(title), {},
                                                     dictionary_text(90978), dictionary_text(90979))
                                 : umk_close;
    };
    if (c->Env_upgrade_option == 1) {
        if (c->Env_same_upgrade_count > 0 && c->Env_same_upgrade_count < fs_upgrade_count.load() &&
            ask(99424) == umk_ok)
            return false;
    } else if (c->Env_upgrade_option == 0) {
        if (ask(99411) != umk_ok) return false;
    }
    delay(0);
    PL_upgrade_now();
    return true;
}

void TNY_main_login::PL_upgrade_now() {
    upgrading_ = true;
    reg_set_value(TRegRoot::current_user, login_registry_key(), QStringLiteral("upgrading"),
                  QStringLiteral("TRUE"));
    PL_program_close();
}

void TNY_main_login::close_main_window() {
    set_program_close();
    // The program keeps running without windows (the tray); a closed main window ends it.
    if (w_.close()) QCoreApplication::quit();
}

void TNY_main_login::PL_program_close() {
    PL_logout(ulot_none);
    if (!upgrading_) {
        close_main_window();
        return;
    }
    // Started as the user: the upgrade program itself says so when it cannot write the
    // program folder.
    const QString program = get_program_dir(true) + kUpgradeProgram;
    add_log(QStringLiteral("[UPGRADE]") + program, 3);
    if (QFileInfo(program).isFile()) {
        add_log(QStringLiteral("[PL_program_close] ") + program, 3);
        const QStringList arguments{QLatin1Char('/') + kClientProgram + QLatin1Char('/') +
                                    own_user_id() + QLatin1Char('/') + server_messenger_version()};
        const bool started = calls.start_program ? calls.start_program(program, arguments)
                                                 : QProcess::startDetached(program, arguments);
        if (!started) add_log(QStringLiteral("[PL_program_close] start failed"), 1);
        delay(1000);
        close_main_window();
        return;
    }
    QString text = dictionary_text(900914);
    if (text.isEmpty()) text = QStringLiteral("Does not exists the upgrade file. [%s]");
    text.replace(QStringLiteral("%s"), program);
    if (calls.message_box)
        calls.message_box(text, {}, dictionary_text(90980), {});
    else
        display_hint_text(text, {}, 5000);
}

void TNY_main_login::PL_restart_application() {
    w_.FC_restart = true;
    w_.form_close = true;
    const QString password = own_user_pass();
    reg_set_value(TRegRoot::current_user, login_registry_key(), QStringLiteral("restart_opt"),
                  password.isEmpty()
                      ? QString()
                      : aes_cbc_encrypt_text(config()->Env_encrypt_Key.toUtf8(), password));
    if (calls.main_close)
        calls.main_close();
    else
        PL_program_close();
}
