// The upgrade run: stops, download, checks, install, log and restart.
#include "upgrade/upgrade_work.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "config/prog_opt.h"
#include "core/folders.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "net/ds_client.h"
#include "platform/ansi_codec.h"
#include "upgrade/upgrade_fs_client.h"
#include "upgrade/upgrade_package.h"
#include "upgrade/upgrade_process.h"
#include "upgrade/upgrade_signature.h"

namespace {

// The file is fed through the hash as a stream, so a large package is not loaded whole. An empty
// string means the file could not be opened or read; check_package() counts that as a failed
// check.
QString PL_get_file_md5(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    if (!h.addData(&f)) return {};
    return QString::fromLatin1(h.result().toHex()).toLower();
}

// This is the name under which the program options hold the public key, not the key itself.
const QString kSignKey = QStringLiteral("upgrade_sign_public_key");

}  // namespace

// The order of the body matters: the settings path is built from data_dir_, and data_dir_ from
// run_program. The body reads args_ because the parameter args has already been moved from.
TNY_upgrade_work::TNY_upgrade_work(TNY_upgrade_args args, TNY_upgrade_view view)
    : installed_release(QByteArray(kClientReleaseNumber).toUInt()),
      args_(std::move(args)),
      view_(std::move(view)) {
    load_program_options();
    program_dir_ = get_exe_dir();
    data_dir_ = get_data_dir(args_.run_program);
    PL_add_log(QStringLiteral("[PL_load_config] ") + args_.run_program);
    settings_ = load_upgrade_settings(data_dir_ + QStringLiteral("nyx_config.ini"));
}

TNY_upgrade_work::~TNY_upgrade_work() = default;

// Lines gather in memory, each stamped when it is added, and reach the disk only through
// save_log().
void TNY_upgrade_work::PL_add_log(const QString& text) {
    log_ << u'[' +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz")) +
                u']' + text;
}

// Folder and name are joined without a separator, so data_dir_ has to end with one; the same holds
// for program_dir_ in the paths below.
QString TNY_upgrade_work::download_dir() const {
    return data_dir_ + QStringLiteral("image/download/");
}

QString TNY_upgrade_work::package_file() const {
    return download_dir() + QString::fromLatin1(kUpgradePackageName);
}

QString TNY_upgrade_work::form_skin_file(const QString& name) const {
    return program_dir_ + QStringLiteral("skin/form/default/") + name;
}

QString TNY_upgrade_work::skin_file(const QString& name) const {
    return program_dir_ + QStringLiteral("skin/default/") + name;
}

// Both early returns leave state_ at idle and the installation untouched.
void TNY_upgrade_work::start() {
    PL_add_log(QStringLiteral("[PL_load_config] ") + args_.run_program);
    if (!args_.valid) {
        view_.show_hint(QStringLiteral("The parameter is invalid. (") + args_.first_argument + u')',
                        dictionary_text(91739), 5000, skin_file(QStringLiteral("help_error.png")));
        return;
    }
    // Checked before anything is stopped: a bad version would only fail once the client is gone.
    if (!args_.version_is_number()) {
        view_.show_hint(fill_text_argument(dictionary_text(900892), args_.version),
                        dictionary_text(91739), 5000, skin_file(QStringLiteral("help_error.png")));
        return;
    }
    run();
}

void TNY_upgrade_work::run() {
    state_ = TNY_upgrade_state::working;
    PL_add_log(QStringLiteral("[PL_work_update] use document=") + (prog_opt().opt_use_prog_document
                                                                       ? QStringLiteral("True")
                                                                       : QStringLiteral("False")));
    PL_add_log(QStringLiteral("[PL_work_update] Check the program.(") + args_.run_program + u')');
    // Nothing here asks for raised rights: a folder the user cannot write is said before
    // anything is stopped.
    if (!QFileInfo(program_dir_).isWritable()) {
        PL_add_log(QStringLiteral("[PL_work_update] cannot write ") + program_dir_);
        view_.show_hint(fill_text_argument(dictionary_text(900890), program_dir_), {}, 10000,
                        skin_file(QStringLiteral("help_error.png")));
        // Nothing has been stopped yet. With the cancel meaning off, a press of the button takes
        // the starting branch of confirm().
        set_button_cancel(false);
        state_ = TNY_upgrade_state::stopped;
        return;
    }
    set_button_cancel(true);
    view_.set_caption(dictionary_text(900907));
    // The bar counts in percent while programs are stopped; the first download report replaces
    // this maximum with the package size.
    view_.set_max(100);
    stop_programs();
    // stop_programs() returns nothing, so a cancel during its waits shows only in cancelled_.
    // Without this test the download would still begin.
    if (cancelled_) return;

    view_.set_caption(dictionary_text(900905));
    PL_add_log(QStringLiteral("[PL_work_update] down dir=") + download_dir());
    PL_add_log(QStringLiteral("[PL_work_update] down_filename=") + package_file());
    QDir().mkpath(download_dir());
    if (!download()) {
        // The button keeps its cancel caption: pressing it closes without starting anything.
        state_ = TNY_upgrade_state::stopped;
        return;
    }
    // A cancel is no longer looked at from here on, so the button must not accept one. Each return
    // below has to enable it again, or the user is left with a dead button.
    view_.enable_button(false);
    if (!check_package()) {
        view_.enable_button(true);
        return;
    }
    view_.set_caption(dictionary_text(900906));
    view_.set_pos(0);
    TNY_upgrade_package package({download_dir(), program_dir_, data_dir_, program_file_name()},
                                view_, [this](const QString& t) { PL_add_log(t); });
    // A failed install ends like a failed check: the package is deleted and the state becomes
    // stopped.
    if (!package.install(package_file())) {
        refuse_package(900891, package.error());
        view_.enable_button(true);
        return;
    }
    // The package object ends with this method, while confirm() needs the flag later, so it is
    // kept in a member.
    setup_run_ = package.setup_run;
    view_.set_help(dictionary_text(900911));
    set_button_cancel(false);
    // Entries added after this point, such as those of start_program(), are not in the written
    // file.
    save_log();
    state_ = TNY_upgrade_state::done;
    view_.enable_button(true);
}

void TNY_upgrade_work::set_button_cancel(bool on) {
    cancel_caption_ = on;
    view_.set_button(on ? dictionary_text(900903) : dictionary_text(900904));
}

void TNY_upgrade_work::stop_programs() {
    const struct {
        int bar;
        QString name;
    } steps[] = {{30, args_.run_program},
                 {60, QString::fromLatin1(kPostitProgramName)},
                 {80, QString::fromLatin1(kDefaultClientName)}};
    // The programs are stopped one after another, so the waits add up: three at the default 5000
    // ms allow about 15 seconds.
    for (const auto& s : steps) {
        view_.set_pos(s.bar);
        stop_program_and_wait(program_dir_ + s.name, stop_wait_ms);
        // A cancel during the first wait leaves the other two programs running and the bar at 30.
        if (cancelled_) return;
    }
    view_.set_pos(100);
}

bool TNY_upgrade_work::download() {
    // The client is a member because cancel() must reach it while Execute() is running, and
    // check_package() reads its hash() afterwards.
    client_ = std::make_unique<TNY_fs_packet_object>(settings_.net);
    client_->old_exchange = settings_.upgrade_old_ver;
    client_->set_user_id(args_.user_id);
    client_->version = args_.version.toInt();
    client_->command = kUpgradeCommandDownload;
    // Folder and name together must give package_file(), the path that the check, the install and
    // the removal use.
    client_->params = {download_dir(), QString::fromLatin1(kUpgradePackageName)};
    client_->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*,
                                         const QString& error, bool, int) {
        PL_add_log(QStringLiteral("PL_callback_network_error=") + error);
        view_.show_hint(error, dictionary_text(91739), 5000,
                        skin_file(QStringLiteral("help_error.png")));
    };
    client_->OnProgress = [this](qint64 cur, qint64 total) { PL_download_progress(cur, total); };
    const bool ok = client_->Execute(false);
    // The flag turns the result to false after a cancel, whatever Execute() returned.
    return ok && !cancelled_;
}

void TNY_upgrade_work::PL_download_progress(qint64 cur_write, qint64 total_write) {
    // For example, a report of (0, 2000000) sets the maximum, and (500000, 2000000) then puts the
    // bar at a quarter.
    if (cur_write == 0) view_.set_max(total_write);
    view_.set_pos(cur_write);
}

// The user sees the text for text_number, while the detailed reason goes only to the log.
// setup_run_ is still false here, so a later confirm() does not start the setup program. The
// caller enables the button.
void TNY_upgrade_work::refuse_package(int text_number, const QString& why) {
    const QString text = dictionary_text(text_number);
    PL_add_log(QStringLiteral("[PL_work_update] refused: ") + why);
    view_.show_hint(text, {}, 10000, skin_file(QStringLiteral("help_error.png")));
    view_.set_caption(text);
    view_.set_pos(100);
    set_button_cancel(false);
    QFile::remove(package_file());
    state_ = TNY_upgrade_state::stopped;
}

bool TNY_upgrade_work::check_package() {
    if (!settings_.upgrade_old_ver) {
        view_.set_caption(dictionary_text(8000720));
        view_.set_pos(0);
        const QString md5 = PL_get_file_md5(package_file());
        // The test for empty is needed on its own: an unreadable file would otherwise match an
        // empty hash from the client.
        if (md5.isEmpty() || md5 != client_->hash().toLower()) {
            refuse_package(8000745, QStringLiteral("MD5 ") + md5 + " != " + client_->hash());
            return false;
        }
    }
    // The MD5 comes from the same server as the package; the signature is what proves it.
    const QByteArray key = upgrade_public_key_from_text(prog_opt().security_value(kSignKey));
    // With an empty key the verification is never called, so this starting value is what the
    // refusal reports.
    TNY_sig_check check = TNY_sig_check::no_key;
    quint32 release = 0;
    if (key.isEmpty() || !verify_and_strip_signature(package_file(), key, &check, &release)) {
        refuse_package(check == TNY_sig_check::no_release ? 900894 : 900891, sig_check_text(check));
        return false;
    }
    // Why: an older release is as well signed as the current one; whoever answers in the file
    // server's place could hand it out to bring back what a later release mended.
    PL_add_log(QStringLiteral("[PL_work_update] signed release=%1, installed=%2, announced=%3")
                   .arg(release)
                   .arg(installed_release)
                   .arg(args_.version));
    // An equal release passes, so the same one can be installed again: with 120 installed, 119 is
    // refused and 120 accepted. The announced version is only logged and decides nothing.
    if (release < installed_release) {
        refuse_package(900893, QStringLiteral("release %1 is older than the installed %2")
                                   .arg(release)
                                   .arg(installed_release));
        return false;
    }
    return true;
}

// QSaveFile replaces the old log only at commit(), so a failed write leaves the previous one in
// place. Failure is silent and does not affect the upgrade.
void TNY_upgrade_work::save_log() {
    QSaveFile f(data_dir_ + QString::fromLatin1(kUpgradeLogName));
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const QString& line : log_) f.write(to_ansi(line) + "\r\n");
    f.commit();
}

bool TNY_upgrade_work::start_program(const QString& program, const QStringList& arguments) {
    // Recorded before the attempt, so both fields are set even when the start fails.
    started_program = program;
    started_arguments = arguments;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(program_dir_);
    // The detached program outlives this one, so it is given null devices instead of this
    // program's streams.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const bool ok = p.startDetached();
    PL_add_log(QStringLiteral("[BTN_okClick] start ") + program + (ok ? " ok" : " failed"));
    return ok;
}

// During the stops client_ is still null and the flag alone ends the run. The flag is never
// cleared, so a cancelled object cannot complete another run.
void TNY_upgrade_work::cancel() {
    cancelled_ = true;
    if (client_) client_->cancel_download();
}

bool TNY_upgrade_work::confirm() {
    if (cancel_caption_) {
        cancel();
        return true;
    }
    // The key the client reads at its start.
    reg_set_value(TRegRoot::current_user, QString::fromUtf16(kTandrelRegKey) + get_windows_user(),
                  QStringLiteral("upgrading"), QStringLiteral("FALSE"));
    const QString setup = program_dir_ + QString::fromLatin1(kSetupProgramName);
    // The first match wins: setup program, configured program, client. If setup is wanted but its
    // file is missing, the choice falls through to the next.
    if (setup_run_ && QFileInfo(setup).isFile()) {
        start_program(setup, {});
    } else if (!settings_.upgrade_after_run_program.isEmpty()) {
        // "NO" in any letter case starts nothing at all; it does not fall back to the client.
        if (settings_.upgrade_after_run_program.compare(QStringLiteral("NO"),
                                                        Qt::CaseInsensitive) != 0) {
            const QString p = settings_.upgrade_after_run_program;
            // A relative setting such as "tools/run" is taken from program_dir_, an absolute path
            // as it stands.
            start_program(QDir::isAbsolutePath(p) ? p : program_dir_ + p,
                          {QStringLiteral("UPGRADE")});
        }
    } else if (QFileInfo(program_dir_ + args_.run_program).isFile()) {
        start_program(program_dir_ + args_.run_program, {QStringLiteral("UPGRADE")});
    }
    return true;
}
