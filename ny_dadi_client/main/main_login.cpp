// The login sequence of the main window: the login button and Enter in the password edit, the
// local checks, the wait for the network, the per-user databases, the server list, the upgrade
// step, the rules, the certification, the restart option, the terms check and the start of the
// notification connection.
#include "main/main_login.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/on_help_window.h"
#include "localdb/db_files.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "net/network_component.h"
#include "net/rest_auth.h"
#include "net/udp_command_server.h"
#include "ns/ns_records.h"
#include "platform/event_wait.h"

namespace {

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

qint64 monotonic_ms() {
    // The clock starts on the first call, so results count from there and are useful only as
    // differences between two calls.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0, so that "no Enter yet" stays apart from the first tick.
    return clock.elapsed() + 1;
}

// A password with characters outside ASCII (the double-byte characters of the code page).
bool has_wide_chars(const QString& text) {
    // Works on UTF-16 units: "abc1" gives false, while "é" (U+00E9) is above 0x7F and gives true.
    for (QChar ch : text)
        if (ch.unicode() > 0x7F) return true;
    return false;
}

// Registry value that carries the encrypted password over a program restart.
// PL_get_restart_application reads it and login_steps empties it.
const QString kRestartOpt = QStringLiteral("restart_opt");

// Forwards key releases and text changes of the password edit.
class TPassKeyWatch : public QObject {
public:
    // Owned by the watched edit through the Qt parent. It keeps a plain reference to the login
    // object, which must be alive whenever the edit delivers a key.
    TPassKeyWatch(QObject* owner, TNY_main_login& login) : QObject(owner), login_(login) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease)
            login_.ED_passKeyUp(static_cast<QKeyEvent*>(event)->key());
        // The event is only observed; the base class returns false, so the edit still handles the
        // key itself.
        return QObject::eventFilter(watched, event);
    }

private:
    TNY_main_login& login_;
};

}  // namespace

QString login_registry_key() {
    // The Windows user name ends the key, which keeps the values of different accounts apart.
    return QString::fromUtf16(kTandrelRegKey) + windows_user();
}

// Hashes the UTF-8 bytes and returns 64 lower-case hex digits. Both sides of a comparison must
// come in this form; empty text also gives a full digest, not an empty string.
QString login_sha256_hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Position 1 puts the domain in front, any other value behind: with id "kim", domain "corp" and
// separator "@", 1 gives "corp@kim" and 2 gives "kim@corp". An empty id stays empty, so a domain
// alone cannot pass for a user.
QString join_domain_user_id(const QString& id, const QString& domain, const QString& sep,
                            int position) {
    if (id.isEmpty()) return {};
    return position == 1 ? domain + sep + id : id + sep + domain;
}

TNY_main_login::TNY_main_login(TFM_main& window) : w_(window) {
    hint_ = new TOnHelpWindow(&w_);
    build_card_controls();
    QObject::connect(w_.BTN_login, &QPushButton::clicked, &w_, [this] { BT_loginClick(); });
    w_.ED_password->installEventFilter(new TPassKeyWatch(w_.ED_password, *this));
    QObject::connect(w_.ED_password, &QLineEdit::textChanged, &w_, [this] { ED_passChange(); });
}

TNY_main_login::~TNY_main_login() {
    // The process's clients outlive the window: no event may reach it afterwards.
    TNY_ds_packet_object& ds = global_ds_client();
    ds.AfterSeverInfoEvent = nullptr;
    ds.CallbackErrorEvent = nullptr;
    TNY_cs_packet_object& cs = login_cs_client();
    cs.GotoUrlEvent = nullptr;
    cs.CallbackErrorEvent = nullptr;
}

// Both numbers are looked up in the dictionary; a title of 0 or less means a hint without a title.
void TNY_main_login::display_hint(int text, int title, int ms) {
    display_hint_text(dictionary_text(text), title > 0 ? dictionary_text(title) : QString(), ms);
}

// An installed hook replaces the built-in help window completely. Without one, title and text are
// joined by a carriage return into the single string that window takes.
void TNY_main_login::display_hint_text(const QString& text, const QString& title, int ms) {
    if (calls.display_hint) {
        calls.display_hint(text, title, ms);
        return;
    }
    hint_->DisplayHint(&w_, title.isEmpty() ? text : title + QLatin1Char('\r') + text, ms);
}

void TNY_main_login::hide_hint() {
    if (calls.hide_hint) {
        calls.hide_hint();
        return;
    }
    hint_->HideHint(false);
}

// Has to follow each change of the own password. The lock card compares with this hash, so a
// skipped call would leave it asking for the previous password.
void TNY_main_login::recompute_pass_hash() {
    pass_hash_ = login_sha256_hex(own_user_pass());
}

void TNY_main_login::BT_loginClick() {
    // Trimmed lengths count: 29 characters go through, 30 are refused before anything else of the
    // login starts.
    if (w_.ED_user_id->text().trimmed().size() >= 30 ||
        w_.ED_password->text().trimmed().size() >= 30) {
        display_hint(99341, 91739, 5000);
        return;
    }
    PL_login(0);
}

void TNY_main_login::ED_passChange() {
    w_.BTN_login->setEnabled(!w_.ED_password->text().isEmpty());
}

// Enter starts a login at most once in 2000 ms. With an accepted Enter at tick 5000, one at 6500
// is dropped and one at 7001 is accepted. A dropped Enter leaves the stored tick alone, so holding
// or repeating the key does not push the next chance further away.
void TNY_main_login::ED_passKeyUp(int key) {
    ED_passChange();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const qint64 now = calls.now_ms.is_set() ? calls.now_ms() : monotonic_ms();
    if (FC_LastEnterTick == 0 || now - FC_LastEnterTick > 2000) {
        FC_LastEnterTick = now;
        add_log(QStringLiteral("[ED_passKeyUp] Enter - True"), 3);
        PL_login(0);
    } else {
        add_log(QStringLiteral("[ED_passKeyUp] Enter - False"), 3);
    }
}

void TNY_main_login::PL_enable_login_ctrls(bool enable, const QString& caller) {
    add_log(QStringLiteral("[PL_enable_login_ctrls] ") + bool_text(enable) + QStringLiteral(" ") +
                caller,
            0);
    // Enabling the controls does not override the rule of ED_passChange: with an empty password
    // the button stays off.
    w_.BTN_login->setEnabled(enable && !w_.ED_password->text().isEmpty());
    // Read-only instead of disabled, so the typed text can still be selected while a login runs.
    w_.ED_user_id->setReadOnly(!enable);
    w_.ED_password->setReadOnly(!enable);
    delay(0);
}

QString TNY_main_login::PL_get_restart_application() const {
    const QString stored =
        reg_get_value(TRegRoot::current_user, login_registry_key(), kRestartOpt, true).toString();
    // Nothing stored means no restart login is pending, so there is nothing to decrypt.
    if (stored.isEmpty()) return {};
    return aes_cbc_decrypt_text(config()->Env_encrypt_Key.toUtf8(), stored);
}

void TNY_main_login::PL_set_program_title() {
    const QString title = get_program_title();
    w_.setWindowTitle(title);
    if (w_.TRAY_velmor) w_.TRAY_velmor->setToolTip(title);
}

bool TNY_main_login::PL_ds_get_server_info(const QString& gubun, const QString& position,
                                           bool no_connect) {
    add_log(QStringLiteral("[PL_ds_get_server_info] ") + position, 3);
    return global_ds_client().send_get_server_info(
        gubun, position, [this](TNY_ds_packet_object* ds) { PL_after_server_info(*ds); },
        calls.network_error, no_connect);
}

// Prepares the process-wide client for one request. Callbacks, command and user id are all set
// again because the same object serves every request and may still hold values of an earlier one.
// The caller then runs Execute().
TNY_ds_packet_object& TNY_main_login::ds_request(int command) {
    TNY_ds_packet_object& ds = global_ds_client();
    ds.CallbackErrorEvent = calls.network_error;
    ds.AfterSeverInfoEvent = [this](TNY_ds_packet_object* client) {
        PL_after_server_info(*client);
    };
    ds.command = command;
    ds.set_user_id(own_user_id());
    return ds;
}

bool TNY_main_login::PL_ds_get_rule_info(bool no_disconnect) {
    add_log(QStringLiteral("[PL_ds_get_rule_info] Ano_connect[") + bool_text(no_disconnect) +
                QStringLiteral("]"),
            3);
    TNY_ds_packet_object& ds = ds_request(DS_NO_UPGRADE_CHANGE);
    // A request that failed before any reply leaves the code 0, which check_error alone
    // would call success: a login must never go on without its rules.
    const bool done = ds.Execute(no_disconnect);
    // Called in a statement of its own and not behind &&, so the check also runs when Execute()
    // failed.
    const bool checked = ds.check_error();
    return done && checked;
}

// Uses a client of its own on the stack, so testing another address leaves the shared client's
// options and connection alone.
bool TNY_main_login::PL_ds_check_server(const QString& address, int port) {
    TNY_net_options options;
    options.host = address;
    options.port = port;
    TNY_ds_packet_object check(options);
    check.UseCheck = true;
    check.CallbackErrorEvent = calls.network_error;
    check.command = DS_CHECK_SERVER;
    check.set_user_id(own_user_id());
    return check.Execute();
}

// Builds the full id from the typed one and the chosen domain, makes it the own id when it
// differs, and hands it back through user_id. Without domain items, or without a valid choice, the
// typed id is used as it is.
void TNY_main_login::PL_set_domain_user_id(QString& user_id) {
    const auto c = config();
    const QString typed = w_.ED_user_id->text().trimmed();
    QString id = typed;
    if (!c->FC_domain_items.isEmpty()) {
        const int index = domain_index();
        if (index >= 0) {
            // The choice is remembered in memory and in the stored settings, so the same domain is
            // preselected later.
            update_config([index](TNY_dadi_config& s) { s.Env_domain_default_idx = index; });
            c->UpdateInteger(QStringLiteral("system"), QStringLiteral("domain_default_idx"), index);
        }
        if (index >= 0 && index < c->FC_domain_items.size()) {
            // The key item wins over the shown domain text; the text is the fallback when the key
            // at that index is missing or empty.
            QString domain = c->FC_domain_key_items.value(index);
            if (domain.isEmpty()) domain = c->FC_domain_items.at(index);
            id = join_domain_user_id(typed, domain, get_domain_sep(*c), get_domain_position(*c));
        }
    }
    if (id != own_user_id()) {
        QString login_id;
        set_login_user_id(*config(), id, false, false, login_id);
    }
    user_id = id;
}

// Local checks before any credentials are sent: an id must exist, then a password, and the
// password may hold ASCII only. Configuration flags or the sign-on marker can waive the password
// part, but not the id.
bool TNY_main_login::PL_login_check_process() {
    const auto c = config();
    if (own_user_id().isEmpty()) {
        display_hint(21073, 91739, 3000);
        w_.ED_user_id->setFocus();
        return false;
    }
    const bool checks = !c->Env_no_login_screen && !c->Env_lx_hayyp_vbonword;
    // Filled from the edit only when no password is set yet, and rehashed at once so password and
    // hash stay a pair.
    if (own_user_pass().isEmpty()) {
        set_own_user_pass(w_.ED_password->text().trimmed());
        recompute_pass_hash();
        add_log(QStringLiteral("[PL_login_check_process pass null]"), 3);
    }
    // With the sign-on marker set, or with the checks switched off, an empty password is accepted
    // here.
    if (!checks || lx_hayyp_vbon() == QLatin1String(kSignOnMarker)) return true;
    const QString pass = own_user_pass();
    // Env_no_login_screen_btn lets an empty password through and also skips the character test.
    // Without it, "abc1" passes, "abcé" is refused with a hint, and an empty password falls to the
    // block below.
    if (!pass.isEmpty() || c->Env_no_login_screen_btn) {
        if (!c->Env_no_login_screen_btn && has_wide_chars(pass)) {
            clear_logining();
            display_hint(21076, 91739, 3000);
            return false;
        }
        return true;
    }
    clear_logining();
    display_hint(21074, 91739, 3000);
    w_.ED_password->setFocus();
    return false;
}

// Runs one login from start to end. Kind 0 takes id and password from the card; other kinds start
// with the password saved by the last successful login, and kind 3 later replaces it with the one
// stored for a restart. Early returns come before set_logining(); after it, login_steps does the
// work and login_closing_block settles either outcome.
void TNY_main_login::PL_login(int kind) {
    FC_client_key.clear();
    FC_try_count = 0;
    add_log(QStringLiteral("[PL_login] is_logining[%1] loginClick[%2]")
                .arg(bool_text(is_logining()))
                .arg(kind),
            3);
    clear_logouting();
    // Two guards are needed: is_logining() is set only after the databases are open, so
    // key_waiting_ covers the wait for the file key before that.
    if (is_logining() || key_waiting_) return;
    if (is_confirm_syncing()) {
        display_hint(8000845, 0, 3000);
        return;
    }
    ++login_starts_;
    FC_work_buddy = false;
    // Emptied for each login; a value left from an earlier sign-on would make login_steps skip the
    // domain handling of a typed id.
    sso_user_id_.clear();
    if (kind == 0) {
        // After a suspend the old session is logged out first, and the suspend and resume marks
        // are cleared so the next login does not do it again.
        if (is_pc_suspended() || self_suspend_login) {
            add_log(QStringLiteral("[PL_login] pc_suspended"), 0);
            clear_pc_suspended();
            clear_pc_resume();
            PL_logout(ulot_relogin);
        }
        int tries = config()->Env_connect_delay_time;
        const bool up = PL_connect_login_delay(tries, config()->Env_ds_ip, connect_pause_ms,
                                               calls.network_alive);
        if (!up) {
            // Nothing has been marked as logging in yet, so a plain return is enough and the user
            // can try again.
            display_hint(99341, 91739, 5000);
            return;
        }
        set_own_user_pass(w_.ED_password->text().trimmed());
        recompute_pass_hash();
        // With the marker the id comes from the process state, not from the edit. Remembering it
        // in sso_user_id_ tells login_steps not to build an id from the edit and the domain.
        if (lx_hayyp_vbon() == QLatin1String(kSignOnMarker)) {
            w_.ED_user_id->setText(own_user_id());
            sso_user_id_ = own_user_id();
        }
        if (w_.ED_user_id->text() != own_user_id()) {
            QString login_id;
            set_login_user_id(*config(), w_.ED_user_id->text(), false, false, login_id);
            // The id may come back changed from set_login_user_id; the edit shows the one in use.
            w_.ED_user_id->setText(login_id);
        }
    } else {
        set_own_user_pass(saved_pass_);
        recompute_pass_hash();
    }
    if (!wait_for_file_key()) return;
    // A login whose files cannot be opened would run without its address book and caches: say
    // so and give the card back instead of stopping without a word.
    if (!db_create_all_tables()) {
        add_log(QStringLiteral("[PL_login] db_create_all_tables failed"), 1);
        set_lx_hayyp_vbon({});
        if (calls.message_box)
            calls.message_box(dictionary_text(91817), {}, dictionary_text(90980), {});
        else
            display_hint(91817, 91739, 5000);
        if (const auto& layout = main_context().layout.apply_login_form) layout();
        PL_enable_login_ctrls(true, QStringLiteral("PL_login"));
        return;
    }
    // From here a second PL_login is turned away until the state is cleared.
    set_logining();
    set_logged_out(false);
    user_hash_ = login_sha256_hex(own_user_id());
    // The fetch client's account guard compares every list request against it.
    set_login_digest(user_hash_);
    save_login_info(*config());
    w_.BTN_login->setEnabled(false);
    display_hint(500319, 0, 0);
    delay(10);
    bool success = false;
    // An exception in a step must not leave the card disabled. It is logged and counted as a
    // failed login, even when it came after success had been set, and the closing block then
    // restores the controls.
    try {
        login_steps(kind, success);
    } catch (...) {
        add_log(QStringLiteral("[PL_login] ") + current_exception_text(), 1);
        success = false;
    }
    login_closing_block(success);
}

bool TNY_main_login::wait_for_file_key() {
    if (db_login_key_ready()) return true;
    // The files' key takes a few hundred milliseconds to derive, on a thread of its own: the
    // window paints and takes input meanwhile, while the queued packets wait as they would
    // for the open itself. A click or Enter in between starts no second login.
    key_waiting_ = true;
    // The earlier state is put back afterwards instead of simply enabling the button, which may
    // have been off for an empty password.
    const bool button = w_.BTN_login->isEnabled();
    w_.BTN_login->setEnabled(false);
    {
        // The block's end releases the hold, so queued packets flow again before the login goes
        // on.
        TNY_pump_hold hold;
        // Past the bound the first open waits for what is left, as before.
        delay_until(30000, {}, [](const QString&) { return db_login_key_ready(); });
    }
    key_waiting_ = false;
    w_.BTN_login->setEnabled(button);
    // Tells only whether the program is still running. After 30000 ms without a key this still
    // returns true, and opening the databases waits for the rest.
    return !app_terminating();
}

// The network steps in their fixed order: server list, upgrade, lock check, local checks, rules,
// then certification. Each early return leaves success false, and PL_login acts on success, not on
// the return value.
bool TNY_main_login::login_steps(int kind, bool& success) {
    TNY_ds_packet_object& ds = global_ds_client();
    // 7. The server list.
    if (!PL_ds_get_server_info(QStringLiteral("ALL-FIRST"),
                               QStringLiteral("BT_loginClick-ALL-FIRST"), true)) {
        // The state is cleared on the way out, so a new attempt is not turned away.
        clear_logining();
        return false;
    }
    // 8. The upgrade.
    if (config()->Env_upgrade_old_ver && !upgrade_done_) {
        const bool asked = PL_ds_get_upgrade(w_.CB_auto_login->isChecked());
        hide_hint();
        if (!asked) {
            if (const auto& check = main_context().start.login_auto_check) check(false);
            return false;
        }
        // The login stops only when the server reports a change and PL_upgrade_program() returns
        // true; otherwise it goes on with the running version.
        if (ds.result_code() == DS_UPGRADE_CHANGE && PL_upgrade_program()) return false;
    }
    // 9. Locks and local checks.
    if (config()->Env_cs_pass_lock) {
        display_hint(99756, 91739, 3000);
        clear_logining();
        ds.DisConnect(QStringLiteral("PL_login-lock_pass"));
        return false;
    }
    if (kind == 0) {
        // An id from single sign-on is already complete and must not get a domain added.
        if (sso_user_id_.isEmpty()) {
            QString id;
            PL_set_domain_user_id(id);
        }
        if (!PL_login_check_process()) {
            ds.DisConnect(QStringLiteral("PL_login-3"));
            return false;
        }
    }
    // 10. The rules.
    const bool marker = lx_hayyp_vbon() == QLatin1String(kSignOnMarker);
    if (!PL_ds_get_rule_info(true)) {
        clear_logining();
        if (marker) set_lx_hayyp_vbon({});
        return false;
    }
    if (config()->Env_file_updown_check) calls.call_file_updown_list();
    if (config()->Env_use_func_user) load_btnlist(QStringLiteral("PL_login"));
    // 11. Certification and restart.
    if (kind == 0) {
        // A sign-on login skips certification. On failure the marker is dropped too, so the next
        // attempt asks for a password.
        if (!FC_sso_login && !PL_certify_user()) {
            if (lx_hayyp_vbon() == QLatin1String(kSignOnMarker)) set_lx_hayyp_vbon({});
            clear_logining();
            ds.DisConnect(QStringLiteral("PL_login-4"));
            return false;
        }
        // Sets the login-check option; a later kind 3 login is refused when that option is off.
        update_config([](TNY_dadi_config& c) { login_check(c, true); });
        save_user_info(*config());
        add_log(QStringLiteral("[PL_login] ult_click..."), 3);
    } else if (kind == 1) {
        if (!PL_certify_user()) {
            if (lx_hayyp_vbon() == QLatin1String(kSignOnMarker)) set_lx_hayyp_vbon({});
            clear_logining();
            ds.DisConnect(QStringLiteral("PL_login-5"));
            return false;
        }
    } else if (kind == 3) {
        // A restart login is allowed only while the option is on. Otherwise it ends quietly, with
        // the hint removed and no error shown.
        if (!config()->Env_login_check) {
            hide_hint();
            ds.DisConnect(QStringLiteral("PL_login-6"));
            clear_logining();
            return false;
        }
        // The stored password must be read before the value is emptied below; the hash and the
        // saved copy then follow from it.
        set_own_user_pass(PL_get_restart_application());
        // The password stays at rest no longer than this read.
        reg_set_value(TRegRoot::current_user, login_registry_key(), kRestartOpt, QString());
        recompute_pass_hash();
        saved_pass_ = own_user_pass();
    }
    if (kind == 1 || kind == 3) {
        update_config([](TNY_dadi_config& c) { login_check(c, true); });
        add_log(QStringLiteral("[PL_login]..."), 3);
    }
    // Kept for the next login of a kind other than 0, which has no card input to read.
    saved_pass_ = own_user_pass();
    // The one place that sets success, reached after every step has passed.
    success = true;
    // Emptied after any successful login, so a password stored for a restart does not remain once
    // it is no longer needed.
    reg_set_value(TRegRoot::current_user, login_registry_key(), kRestartOpt, QString());
    return true;
}

// Runs after every attempt that reached the login steps, whether it worked or not. The terms check
// can still turn a success into a refusal. A failure gives the card back; a success starts the UDP
// server and queues the work message for the notification connection.
void TNY_main_login::login_closing_block(bool success) {
    FC_sso_login = false;
    // The marker lets a later password check pass without a password: it never outlives the
    // login that set it.
    set_lx_hayyp_vbon({});
    // The terms are asked for only after a successful login, and not when the configuration
    // switches them off.
    if (success && use_tos && !config()->Env_nouse_tos) {
        QString result;
        PL_get_tos_check(true, result);
        bool refused = false, close_program = false;
        if (result == QLatin1String("NOT_AGREED")) {
            // Without an installed dialog the answer is umk_close: the login is refused but the
            // program stays open. umk_cancel refuses and also closes the program, and umk_ok sends
            // the consent with a second call.
            const TNY_modal_kind answer = calls.terms_dialog ? calls.terms_dialog() : umk_close;
            if (answer == umk_ok) {
                QString saved;
                PL_get_tos_check(false, saved);
            } else {
                refused = true;
                close_program = answer == umk_cancel;
            }
        } else if (result == QLatin1String("NONE")) {
            display_hint(91813, 0, 3000);
            delay(2000);
            // "NONE" refuses and closes the program, while "ERROR" below only refuses, so the user
            // can try again. The pause gives time to read the hint.
            refused = close_program = true;
        } else if (result == QLatin1String("ERROR")) {
            display_hint(91814, 0, 3000);
            delay(2000);
            refused = true;
        }
        if (refused) {
            success = false;
            // The steps had succeeded, so the connection they left open is closed here before the
            // failure path runs.
            global_ds_client().DisConnect(QStringLiteral("PL_get_tos_check"));
        }
        if (close_program) {
            if (calls.main_close)
                calls.main_close();
            else
                PL_program_close();
        }
    }
    if (!success) {
        if (const auto& layout = main_context().layout.apply_login_form) layout();
        clear_logining();
        // While the program is closing, the controls are left alone.
        if (!is_program_close()) PL_enable_login_ctrls(true, QStringLiteral("PL_login"));
        return;
    }
    if (w_.FC_udp_inf) w_.FC_udp_inf->run_udp_server();
    PG_push_work_message(DATA_VELMOR_NS_WORK, nullptr);
    hide_hint();
    // Without a tenant in the configuration, no REST client is created at this point.
    if (!config()->Env_rest_api_tenant.isEmpty()) ensure_rest_auth_client()->Hello();
}
