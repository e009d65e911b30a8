// The phone page's apply: the page's values to the phone server in one request and, when it
// accepts them, the main window's forwarding state and the three local phone settings.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_custom_edit.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"
#include "web/rest_web_calls.h"

using namespace setup_parts;

bool TFM_setup::PL_apply_phone_config() {
    const auto c = config();
    const TNY_setup_calls& calls = setup_calls();
    TNY_setup_profile own;
    const bool found = calls.own_contact && calls.own_contact(own_user_id(), own);
    if (!c->Env_change_ipt_popupmenu || !found || own.ipphone.isEmpty() ||
        own.ipphone_dbgroup.isEmpty())
        return true;
    const QString now = calls.phone_server_datetime.is_set() ? calls.phone_server_datetime()
                                                             : get_server_datetime();
    QString stamp;
    if (!now.isEmpty())
        stamp = QJsonDocument::fromJson(now.toUtf8())
                    .object()
                    .value(QStringLiteral("current_date_time"))
                    .toVariant()
                    .toString();
    const auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    const QString fwd = yn(CB_phone_fwd->Checked());
    // Written by hand: the server reads the members in this order.
    const auto member = [](const char* name, const QJsonValue& v) {
        QJsonObject o{{QLatin1String(name), v}};
        const QByteArray t = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(t.mid(1, t.size() - 2));
    };
    const QString device_hard = u'{' + member("phoneType", QStringLiteral("HARD")) + u',' +
                                member("dndOnYn", yn(RB_phone_hard_check->Checked())) + u'}';
    const QString device_soft = u'{' + member("phoneType", QStringLiteral("SOFT")) + u',' +
                                member("dndOnYn", yn(RB_phone_soft_check->Checked())) + u'}';
    const QString json = u'{' + member("userId", own_user_id()) + u',' +
                         member("secret", make_request_token(stamp)) + u',' +
                         member("extensionNumber", ED_phone_num->Text()) + u',' +
                         QStringLiteral("\"deviceList\":[") + device_hard + u',' + device_soft +
                         QStringLiteral("],") + member("forwordingOnYn", fwd) + u',' +
                         member("forwordingNumber", ED_phone_fwd->Text()) + u'}';
    const QString answer = calls.phone_set_configuration.is_set()
                               ? calls.phone_set_configuration(json)
                               : rcc_set_configuration(json);
    if (answer.isEmpty()) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject() || doc.object().value(QStringLiteral("result")).toVariant().toString() !=
                               QLatin1String("true"))
        return false;
    if (calls.set_forwarding) calls.set_forwarding(fwd);
    update_config([](TNY_dadi_config& w) {
        w.UpdateBool(QStringLiteral("ipphone"), QStringLiteral("ipphone_dialing_no_show"),
                     w.Env_send_ipphone_dialing_no_show);
        w.UpdateBool(QStringLiteral("ipphone"), QStringLiteral("ipphone_hangup_close"),
                     w.Env_send_ipphone_hangup_close);
        w.UpdateBool(QStringLiteral("ipphone"), QStringLiteral("alert_ipphone_no_popup"),
                     w.Env_alert_ipphone_no_popup);
    });
    return true;
}

void TFM_setup::BTN_phone_applyClick() {
    const bool ok = PL_apply_phone_config();
    dialog_notice(this, dictionary_text(ok ? 700142 : 8000574), 5000, uni_error);
}
