// The first show of the main window: the login card comes up, and the checks that follow it
// (update notes, upgrade question, automatic login, a downloaded upgrade program) run as a
// work message, so the window is painted before they start.
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <cstdio>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "platform/event_wait.h"

void TFM_main::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (event->spontaneous()) return;
    add_log(QStringLiteral("FormShow"), 0);
    showing_end = true;
    if (!first_show_) return;
    first_show_ = false;
    if (const auto& panels = main_context().layout.apply_main_panels) panels();
    PL_change_visible_card_panel(mc_login, true, true);
    PG_push_work_message(DATA_VELMOR_FORM_SHOW, nullptr);
}

void TFM_main::PL_data_velmor_form_show() {
    const TNY_main_start_calls& start = main_context().start;
    if (start.set_program_title) start.set_program_title();
    bool number_ok = false;
    const int latest = config()->Env_latest_version.trimmed().toInt(&number_ok);
    if (!number_ok || latest < 48) {
        if (start.show_upgrade_info) start.show_upgrade_info();
        config()->UpdateString(QStringLiteral("program"), QStringLiteral("latest_version"),
                               QStringLiteral("48"));
        update_config([](TNY_dadi_config& c) { c.Env_latest_version = QStringLiteral("48"); });
    }
    if (config()->Env_upgrade_old_ver) {
        bool offered = false;
        const bool asked =
            start.ds_get_upgrade &&
            start.ds_get_upgrade(CB_auto_login && CB_auto_login->isChecked(), offered);
        if (!asked) {
            if (start.login_auto_check) start.login_auto_check(false);
            return;
        }
        if (offered && start.upgrade_program && start.upgrade_program()) return;
    }
    if (start.login_auto_check) start.login_auto_check(true);
    if (start.enable_login_ctrls) start.enable_login_ctrls(true);
    PL_new_upgrade_file_copy();
}

void TFM_main::PL_new_upgrade_file_copy() {
    const QString name = QStringLiteral("Tandrel6_upgrade");
    const QString downloaded = get_home_db_dir(false) + QStringLiteral("image/download/") + name;
    const QFileInfo info(downloaded);
    if (!info.exists()) return;
    const QString date = info.lastModified().toString(QStringLiteral("yyyyMMdd"));
    // The file replaces a program that later runs: it must be a plain file that passes the
    // release check, whatever its date says.
    const auto& check = main_context().start.upgrade_file_ok;
    if (!info.isFile() || info.isSymLink() || !check || !check(downloaded)) {
        add_log(QStringLiteral("[PL_new_upgrade_file_copy] Do not copy a upgrade_file...[%1]")
                    .arg(date),
                3);
        return;
    }
    add_log(QStringLiteral("[PL_new_upgrade_file_copy] Copy a upgrade_file...[%1]").arg(date), 3);
    const QString target = get_program_dir(true) + name;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(downloaded, part)) return;
    QFile(part).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        return;
    }
    delay(0);
    QFile::remove(downloaded);
}
