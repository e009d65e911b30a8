// The automatic-login check, the link login and the command words of a second start. The
// single sign-on agents and the sign-in service are in main_sso_agents.cpp.
#include "main/main_auto_login.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <cctype>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/login_identity.h"
#include "config/prog_opt.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/main_context.h"
#include "net/cs_client.h"
#include "net/ds_client.h"

namespace {

const QString kDefaultLinkKey = QStringLiteral("58260471935826047193582604719358");

bool security_on(const QString& key) {
    return prog_opt().security_value(key, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

// Hex digits only, whole AES blocks.
bool is_block_hex(const QString& text) {
    if (text.isEmpty() || text.size() % 32 != 0) return false;
    for (QChar ch : text)
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1())) || ch.unicode() > 0x7F)
            return false;
    return true;
}

}  // namespace

TNY_link_token decode_link_token(const QString& hex, const QString& key) {
    TNY_link_token token;
    QString compact = hex;
    compact.remove(QLatin1Char(' '));
    const QByteArray key_bytes = key.toUtf8();
    if (key_bytes.size() != 32 || !is_block_hex(compact)) return token;
    const QString plain = aes_cbc_decrypt_text(key_bytes, compact, true);
    if (plain.isEmpty()) return token;
    token.id =
        find_key_value(plain, QStringLiteral("id"), QStringLiteral("&"), QStringLiteral("="));
    token.expires = find_key_value(plain, QStringLiteral("expireddt"), QStringLiteral("&"),
                                   QStringLiteral("="));
    token.ok = !token.id.isEmpty();
    return token;
}

QString encode_link_token(const QString& id, const QString& expires, const QString& key) {
    return aes_cbc_encrypt_text(
        key.toUtf8(), QStringLiteral("id=") + id + QStringLiteral("&expireddt=") + expires, false,
        true);
}

TNY_main_auto_login::TNY_main_auto_login(TFM_main& window) : w_(window) {
    TM_login_check = new QTimer(&w_);
    TM_login_check->setSingleShot(true);
    TM_login_check->setInterval(poll_ms);
    QObject::connect(TM_login_check, &QTimer::timeout, &w_, [this] { TM_login_checkTimer(); });
    TNY_ini_file layout;
    if (!form_set_file().isEmpty() && layout.load(form_set_file()) == TNY_ini_file::Status::ok) {
        use_nac = layout.read_bool(QStringLiteral("login"), QStringLiteral("use_nac"), false);
        btn_sign_use =
            layout.read_integer(QStringLiteral("login"), QStringLiteral("btn_sign_use"), 0);
    }
}

TNY_main_auto_login::~TNY_main_auto_login() = default;

void TNY_main_auto_login::sign_on_login(const QString& id) {
    QString login_id;
    set_login_user_id(*config(), id, false, false, login_id);
    set_lx_hayyp_vbon(QString::fromLatin1(kSignOnMarker));
    w_.login().PL_login(0);
}

void TNY_main_auto_login::PL_login_auto_check(bool allow_login) {
    TNY_main_login& login = w_.login();
    const auto c = config();
    const QString first = first_word();
    if (first.contains(QLatin1String("://"))) {
        PL_url_handler_login(first);
        return;
    }
    if (use_nac) {
        PL_request_agent_auth_id();
        return;
    }
    const bool restart_empty = login.PL_get_restart_application().isEmpty();
    if (c->Env_use_ad_auth) {
        // The account name proves nothing by itself: only an installation that trusts the
        // desktop's sign-on turns this on.
        if (!security_on(QStringLiteral("use_account_login"))) {
            add_log(QStringLiteral("[PL_login_auto_check] account login not allowed"), 3);
            return;
        }
        const QString account = get_windows_user().trimmed();
        if (account.isEmpty()) return;
        QString login_id;
        set_login_user_id(*c, account, restart_empty, false, login_id);
        w_.ED_user_id->setText(login_id);
        set_lx_hayyp_vbon(QString::fromLatin1(kSignOnMarker));
        login.PL_login(0);
        return;
    }
    if (btn_sign_use > 0 && PL_check_sso_agent_installed()) {
        PL_sso_login_local_agent(0);
        return;
    }
    QString login_id;
    set_login_user_id(*c, c->Env_userid, restart_empty, false, login_id);
    w_.ED_user_id->setText(login_id);
    if (!w_.ED_user_id->text().isEmpty()) w_.ED_password->setFocus();
    const bool restart = first == QLatin1String("RESTART");
    if (w_.CB_auto_login->isChecked() && !w_.ED_user_id->text().isEmpty() && !restart) {
        const QString saved = read_saved_user_pass(*c, own_user_id());
        if (saved.isEmpty()) {
            login.display_hint(21074, 91739, 3000);
            w_.ED_password->setFocus();
            return;
        }
        w_.ED_password->setText(saved);
        login.set_saved_password(w_.ED_password->text());
        if (allow_login) {
            login.PL_enable_login_ctrls(false, QStringLiteral("PL_login_auto_check"));
            login.PL_login(1);
        }
        return;
    }
    if (restart) {
        w_.ActivateForm();
        login.PL_login(3);
        return;
    }
    if (c->Env_save_user_pass_show && c->Env_save_user_pass) {
        const QString saved = read_saved_user_pass(*c, own_user_id());
        update_config([&saved](TNY_dadi_config& s) { s.Env_userpw = saved; });
        w_.ED_password->setText(saved);
        login.set_saved_password(w_.ED_password->text());
    }
}

void TNY_main_auto_login::PL_url_handler_login(const QString& word) {
    const QString decoded = QUrl::fromPercentEncoding(word.toUtf8());
    const qsizetype at = decoded.indexOf(QLatin1String("://"));
    if (at < 0) return;
    const QString hex = decoded.mid(at + 3).trimmed();
    if (hex.isEmpty()) return;
    // The token carries no signature and skips the password check: it is accepted only where
    // the installation issues such links.
    if (!security_on(QStringLiteral("use_link_login"))) {
        add_log(QStringLiteral("[PL_url_handler_login] link login not allowed"), 3);
        return;
    }
    const QString key = prog_opt().security_value(QStringLiteral("uri_login_key"), kDefaultLinkKey);
    const QString now = get_now_stamp(false, true);
    const TNY_link_token token = decode_link_token(hex, key);
    if (!token.ok || token.expires.isEmpty() || now > token.expires) {
        add_log(QStringLiteral("[PL_url_handler_login] token refused"), 3);
        TNY_main_login& login = w_.login();
        if (login.calls.message_box)
            login.calls.message_box(QStringLiteral("Token Error"), {}, dictionary_text(90980), {});
        clear_logining();
        global_ds_client().DisConnect(QStringLiteral("uri scheme token error"));
        login.PL_program_close();
        return;
    }
    add_log(QStringLiteral("[PL_url_handler_login] ") + token.id, 3);
    sign_on_login(token.id);
}

void TNY_main_auto_login::PL_run_command_word(const QString& word) {
    add_log(QStringLiteral("[PL_run_command_word] ") +
                (word.contains(QLatin1String("://")) ? QStringLiteral("://") : word),
            3);
    auto run = [](const std::function<void()>& call) {
        if (call) call();
    };
    if (word.contains(QLatin1String("://"))) {
        if (w_.visible_card() == mc_login) PL_url_handler_login(word);
    } else if (word == QLatin1String("NEWCHAT") || word == QLatin1String("NEWMSG")) {
        if (calls.select_user)
            calls.select_user(word == QLatin1String("NEWCHAT") ? 0 : 5, get_main_topmost());
    } else if (word == QLatin1String("SETUP")) {
        run(calls.setup);
    } else if (word == QLatin1String("LOCK")) {
        run(calls.lock);
    } else if (word == QLatin1String("LOGOUT")) {
        // The main menu's logout: the login card comes back after it.
        if (calls.logout)
            calls.logout();
        else
            w_.menus().PM_main_logoutClick();
    } else if (word == QLatin1String("QUIT")) {
        if (calls.close)
            calls.close();
        else
            w_.login().PL_program_close();
    }
}
