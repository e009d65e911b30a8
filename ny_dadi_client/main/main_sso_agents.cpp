// The single sign-on agents (A: a desktop window of the agent, B: an HTTPS service of the agent
// on the loopback address) and the sign-in service that confirms the user on another device.
#include <QLineEdit>
#include <QTimer>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "desktop/open_dialog_list.h"
#include "main/main_auto_login.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "net/http_client.h"
#include "platform/event_wait.h"

namespace {

QString security(const char* key, const QString& fallback = {}) {
    return prog_opt().security_value(QLatin1String(key), fallback).trimmed();
}

QString agent_url(const char* path) {
    QString base = security("sso_agent_url", QStringLiteral("https://127.0.0.1:40443"));
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QLatin1String(path);
}

// "AA-BB-CC-DD-EE-FF" from the address text, whatever its separators.
QString mac_text() {
    QString digits;
    for (QChar ch : local_mac())
        if (ch.isLetterOrNumber()) digits += ch.toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) pairs << digits.mid(i, 2);
    return pairs.join(QLatin1Char('-'));
}

}  // namespace

bool TNY_main_auto_login::PL_http_connect(const QString& url, QString& body) {
    TNY_http_request request = outside_request(QStringLiteral("GET"), url, 10000);
    // The sign-on agent may be certified by an authority of its own.
    request.tls.ca_file = security("sso_agent_ca_file", request.tls.ca_file);
    const TNY_http_result result = http_perform_here(request);
    body = QString::fromUtf8(result.body);
    if (!result.ok) {
        add_log(QStringLiteral("[PL_http_connect]Error - ") + result.error_text, 3);
        return false;
    }
    // The login token and the service answers are not logged: the answer may carry the id of
    // another device's confirmation.
    add_log(QStringLiteral("[PL_http_connect]Autl - ") + mask_url_query(url) +
                QStringLiteral(", AResult - ") + QString::number(result.status),
            3);
    return result.status == 200;
}

void TNY_main_auto_login::PL_request_agent_auth_id() {
    // There is no desktop window of the agent to ask on this platform.
    add_log(QStringLiteral("[PL_request_agent_auth_id] no agent window"), 3);
    w_.login().display_hint(10000107, 0, 3000);
}

bool TNY_main_auto_login::PL_check_sso_agent_installed() const {
    return !security("sso_agent_name").isEmpty();
}

bool TNY_main_auto_login::agent_check_login(int& error) {
    QString body;
    if (!PL_http_connect(agent_url("/IsLogin"), body)) {
        error = 10000100;
        add_log(QStringLiteral("[CheckLogin] ERROR - connect fail(IsLogin)"), 3);
        return false;
    }
    add_log(QStringLiteral("[CheckLogin] Initial IsLogin - ") + body, 3);
    for (int polls = 0; body != QLatin1String("1"); ++polls) {
        if (polls >= 100) return false;
        delay(poll_ms);
        if (!PL_http_connect(agent_url("/IsLogin"), body)) {
            error = 10000100;
            add_log(QStringLiteral("[CheckLogin] ERROR - connect fail(IsLogin) during polling"), 3);
            return false;
        }
        add_log(QStringLiteral("[CheckLogin] Polling IsLogin - ") + body, 3);
    }
    return true;
}

void TNY_main_auto_login::PL_sso_login_local_agent(int) {
    TNY_main_login& login = w_.login();
    login.FC_sso_login = false;
    add_log(QStringLiteral("[BT_signClick]START"), 3);
    login.display_hint(10000102, 0, 3000);
    delay(10);
    int error = 0;
    [&] {
        QString body;
        const bool up = PL_http_connect(agent_url("/GetStatus"), body);
        if (!up && body != QLatin1String("OK")) {
            if (body.isEmpty())
                error = 10000100;
            else if (body == QLatin1String("EMERGENCY"))
                error = 10000106;
            else if (body == QLatin1String("RETRY"))
                error = 10000105;
            add_log(QStringLiteral("[BT_signClick]ERROR - ") + body, 3);
            return;
        }
        login.hide_hint();
        QString token;
        if (!PL_http_connect(agent_url("/GetLoginToken"), token)) {
            error = 10000100;
            add_log(QStringLiteral("[BT_signClick]ERROR - connect fail(GetUserID)"), 3);
            return;
        }
        if (token.trimmed().isEmpty()) {
            const bool logged_in = agent_check_login(error);
            close_open_dialogs();
            if (calls.close_dialogs) calls.close_dialogs();
            if (!logged_in) return;
            if (!PL_http_connect(agent_url("/GetLoginToken"), token)) {
                error = 10000100;
                add_log(QStringLiteral("[BT_signClick]ERROR - connect fail(GetUserID)"), 3);
                return;
            }
            if (token.trimmed().isEmpty()) {
                error = 10000103;
                add_log(QStringLiteral("[BT_signClick]ERROR - NO USERID"), 3);
                return;
            }
        }
        const QByteArray raw = token.trimmed().toLatin1();
        const auto decoded =
            QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        const QString id = decoded ? QString::fromUtf8(*decoded).trimmed() : QString();
        add_log(QStringLiteral("[BT_signClick]GetLoginToken id - ") + id, 3);
        if (id.isEmpty()) {
            login.display_hint(10000104, 0, 3000);
            return;
        }
        add_log(QStringLiteral("[BT_signClick]LOGIN"), 3);
        login.FC_sso_login = true;
        sign_on_login(id);
    }();
    add_log(QStringLiteral("[BT_signClick]END"), 3);
    if (error) login.display_hint(error, 0, 3000);
}

QString TNY_main_auto_login::service_url(const QString& query) const {
    return security("simple_login_service") + query + w_.login().FC_client_key;
}

void TNY_main_auto_login::BT_simple_loginClick() {
    TNY_main_login& login = w_.login();
    if (!login.FC_client_key.isEmpty()) {
        login.FC_client_key.clear();
        login.FC_try_count = 0;
        TM_login_check->stop();
    }
    login.FC_client_key = mac_text() + QLatin1Char('_') + get_utc_now_stamp(true);
    login.FC_try_count = 0;
    if (PL_call_simple_login()) PL_start_simple_login_timer();
}

bool TNY_main_auto_login::PL_call_simple_login() {
    QString url = security("simple_login_page");
    if (url.isEmpty()) return false;
    url += QStringLiteral("clientKey=(%CLIENT_KEY%)&lang=(%LANG%)");
    url.replace(QStringLiteral("(%CLIENT_KEY%)"), w_.login().FC_client_key);
    url.replace(QStringLiteral("(%LANG%)"), language_code(config()->Env_language_name, true));
    add_log(QStringLiteral("[PL_call_simple_login] ") + mask_url_query(url), 3);
    TNY_main_login& login = w_.login();
    if (login.calls.open_url)
        login.calls.open_url(url);
    else
        shell_open(url);
    return true;
}

void TNY_main_auto_login::PL_start_simple_login_timer() {
    const QString url = service_url(QStringLiteral("event=register&clientKey="));
    add_log(QStringLiteral("[PL_start_simple_login_timer] ") + mask_url_query(url), 3);
    QString body;
    PL_http_connect(url, body);
    if (body.trimmed() == QLatin1String("100")) {
        TM_login_check->setInterval(poll_ms);
        TM_login_check->start();
    }
}

void TNY_main_auto_login::TM_login_checkTimer() {
    TM_login_check->stop();
    TNY_main_login& login = w_.login();
    if (login.FC_client_key.isEmpty()) {
        login.FC_try_count = 0;
        return;
    }
    if (login.FC_try_count > 100) {
        login.FC_client_key.clear();
        login.FC_try_count = 0;
        return;
    }
    const QString url = service_url(QStringLiteral("event=search&clientKey="));
    add_log(QStringLiteral("[TM_login_checkTimer] ") + mask_url_query(url), 3);
    QString body;
    // A failed request counts as a poll, so a service that is down ends the polling like one
    // that never confirms; nothing is shown for it.
    if (!PL_http_connect(url, body)) {
        ++login.FC_try_count;
    } else {
        const qsizetype bar = body.indexOf(QLatin1Char('|'));
        const QString code = (bar < 0 ? body : body.left(bar)).trimmed();
        const QString value = bar < 0 ? QString() : body.mid(bar + 1).trimmed();
        if (code == QLatin1String("100") && !value.isEmpty() && value != QLatin1String("N")) {
            sign_on_login(value);
            return;
        }
        if (code == QLatin1String("100")) ++login.FC_try_count;
    }
    TM_login_check->setInterval(poll_ms);
    TM_login_check->start();
}
