// The password check of the login at the certification server with the boxes of its reply
// codes, the password change at the dispatch server, the certification server's go-to-page
// event, and the terms-of-service agreement check over the organisation's HTTP service.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include "config/dadi_config.h"
#include "config/ini_file.h"
#include "config/login_identity.h"
#include "config/prog_opt.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "model/contacts_item.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "net/http_client.h"
#include "platform/event_wait.h"

namespace {

// The organisation's password-reset page: key "reset_password_url" of section "option" of the
// program options file; none by default, so that no outside address is built in.
QString reset_password_url() {
    TNY_ini_file ini;
    if (ini.load(get_program_dir(true) + QStringLiteral("nyx_prog.opt")) !=
        TNY_ini_file::Status::ok)
        return {};
    return ini.read_string(QStringLiteral("option"), QStringLiteral("reset_password_url"))
        .trimmed();
}

}  // namespace

TNY_cs_packet_object& login_cs_client() {
    static TNY_cs_packet_object client;
    return client;
}

bool TNY_main_login::PL_certify_user() {
    const auto c = config();
    const QString method = get_auth_method(*c, domain_index());
    add_log(QStringLiteral("PL_certify_user Auth : ") + method, 3);
    TNY_cs_packet_object& cs = login_cs_client();
    if (method == QLatin1String("URL(CLIENT)")) return cs.certify_user_url() != 0;
    if (method == QLatin1String("LOCAL_ETC")) {
        add_log(QStringLiteral("[AUTH SELECT-ETC1] ") + c->Env_etc_1, 0);
        add_log(QStringLiteral("[PL_certify_user - Result] ") +
                    (c->Env_etc_1 == QLatin1String("NO_PASSWORD") ? QStringLiteral("True")
                                                                  : QStringLiteral("False")),
                0);
    }
    cs.CallbackErrorEvent = calls.network_error;
    cs.GotoUrlEvent = [this] { PL_goto_url_event(); };
    cs.command = CS_CERTIFY;
    cs.set_user_id(own_user_id());
    cs.password = own_user_pass();
    cs.auth_kind = method;
    const bool boxes = prog_opt().opt_no_use_cs_hint;
    cs.NoUseErrorHint = boxes;
    bool result = cs.Execute();
    cs.password.clear();
    auto box = [this](const QString& title, const QString& text, const QString& ok,
                      const QString& cancel) {
        return calls.message_box ? calls.message_box(title, text, ok, cancel) : umk_close;
    };
    switch (cs.result_code()) {
        case 13017:
        case 13045:
            if (boxes)
                box(dictionary_text(99752), dictionary_text(99753), dictionary_text(90980), {});
            break;
        case 13047:
            if (boxes) box(dictionary_text(99751), {}, dictionary_text(90980), {});
            break;
        case 13046:
            if (boxes) {
                hide_hint();
                if (box(dictionary_text(99112), {}, dictionary_text(99755),
                        dictionary_text(90979)) == umk_ok) {
                    const QString page = reset_password_url();
                    if (!page.isEmpty()) {
                        const QString url = page + language_code(c->Env_language_name) +
                                            QStringLiteral("&auth_type=RESET_PW");
                        if (calls.open_url)
                            calls.open_url(url);
                        else
                            shell_open(url);
                    }
                }
            }
            break;
        case 13060:
            if (!PL_change_password(own_user_id(), true)) {
                hide_hint();
                if (boxes)
                    box(dictionary_text(700160), {}, dictionary_text(90980), {});
                else
                    display_hint(700160, 91739, 3000);
                return false;
            }
            result = true;
            break;
        default:
            break;
    }
    return result;
}

bool TNY_main_login::PL_change_password(const QString& user_id, bool default_password) {
    if (!PL_ds_get_server_info(QStringLiteral("ALL-FIRST"),
                               QStringLiteral("PL_reconnect_ns_client"), false)) {
        display_hint(500334, 91739, 5000);
        return false;
    }
    // The password change needs a known user; at a first login the registry is still empty,
    // so the own id counts as known.
    if (user_id.isEmpty() || (user_id != own_user_id() && !find_contacts_item_of_id(user_id))) {
        display_hint(601136, 0, 5000);
        return false;
    }
    const QString remembered = own_user_pass();
    QString new_password;
    const TNY_modal_kind answer =
        calls.password_input ? calls.password_input(default_password, new_password) : umk_close;
    if (answer != umk_ok) return false;
    if (!default_password && !PL_certify_user()) {
        delay(100);
        hide_hint();
        display_hint(601135, 0, 5000);
        set_own_user_pass(remembered);
        recompute_pass_hash();
        return false;
    }
    TNY_ds_packet_object& ds = global_ds_client();
    ds.CallbackErrorEvent = calls.network_error;
    ds.command = DS_CHANGE_PASSWORD;
    ds.set_user_id(user_id);
    ds.ClearDataParam();
    ds.AddDataParam(new_password);
    const bool done = ds.Execute();
    ds.ClearDataParam();
    if (!done) return false;
    set_own_user_pass(new_password);
    recompute_pass_hash();
    display_hint(601137, 0, 5000);
    return true;
}

void TNY_main_login::PL_goto_url_event() {
    const TNY_dadi_prog_opt& options = prog_opt();
    add_log(QStringLiteral("[PL_goto_url_event] ") + mask_url_query(options.opt_cs_chg_login_url),
            3);
    hide_hint();
    clear_logining();
    PL_enable_login_ctrls(true, QStringLiteral("PL_goto_url_event"));
    if (calls.message_box)
        calls.message_box(login_cs_client().error(), {}, dictionary_text(90980), {});
    if (options.opt_cs_chg_login_url.isEmpty()) return;
    const QString url = options.opt_cs_chg_login_url + options.opt_cs_chg_login_url_opt;
    if (calls.open_url)
        calls.open_url(url);
    else
        shell_open(url);
}

void TNY_main_login::PL_get_tos_check(bool search, QString& result) {
    result = QStringLiteral("NONE");
    TNY_http_request request = rest_json_post(
        search ? QStringLiteral("/terms_agree_search") : QStringLiteral("/terms_agree_save"), 3000);
    QJsonObject body;
    body.insert(QStringLiteral("user_id"), w_.ED_user_id->text());
    body.insert(QStringLiteral("terms_version"), QStringLiteral("1"));
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const TNY_http_result reply = http_perform_here(request);
    if (!reply.ok) {
        // No answer at all (refused, timed out): a failed request, which stops the login and
        // leaves the card for another try.
        add_log(QStringLiteral("[PL_get_tos_check] no answer: ") + reply.error_text, 3);
        result = QStringLiteral("ERROR");
        return;
    }
    if (!reply.success()) {
        result = QStringLiteral("ERROR");
        return;
    }
    if (!search) return;
    result = read_tos_check_answer(reply.body);
}

QString read_tos_check_answer(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) {
        add_log(QStringLiteral("[PL_get_tos_check]Json Error : ") + QString::fromUtf8(body), 0);
        return QStringLiteral("ERROR");
    }
    const QJsonObject answer = doc.object();
    const QString state = answer.value(QStringLiteral("result")).toString();
    if (state.toUpper() != QLatin1String("SUCCESS")) {
        add_log(QStringLiteral("[PL_get_tos_check]Result Error : ") + state, 0);
        return QStringLiteral("ERROR");
    }
    return answer.value(QStringLiteral("agreed")).toString().toUpper() == QLatin1String("Y")
               ? QStringLiteral("AGREED")
               : QStringLiteral("NOT_AGREED");
}
