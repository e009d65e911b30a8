// The profile card's actions: the live phone rows (answer, transfer or dial), copying texts,
// the web-fax link, dragging, keys and the close on deactivation.
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "dialogs/person.h"
#include "dialogs/phone_packet.h"
#include "dialogs/phone_windows.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "platform/event_wait.h"

namespace {

QString current_call_id() {
    const TNY_phone_user_data* self = self_phone_user();
    return self ? self->call_id : QString();
}

// The value of a key in "KEY=value,KEY=value" options; empty when absent.
QString option_value(const QString& options, const QString& key) {
    for (const QString& pair : options.split(QLatin1Char(','))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return {};
}

// Links come from the server rules: only web addresses are opened.
void open_web_link(const QString& link) {
    const QString scheme = QUrl(link).scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
        add_log(QStringLiteral("[TFM_person] link refused, not a web address"), 1);
        return;
    }
    phone_window_calls().open_url(link);
}

}  // namespace

void TFM_person::phone_row_click(QLabel* row) {
    if (!enable_ipphone(*config())) {
        phone_notice(this, dictionary_text(8000318), 5000);
        return;
    }
    QPointer<TFM_person> guard(this);
    const QString flag = user_item() ? user_item()->user_working_flag : QString();
    if (flag == QStringLiteral("1") || flag == QStringLiteral("2")) {
        const TNY_modal_kind answer =
            showmodal_dialog(this, nullptr, {}, dictionary_text(8000488), dictionary_text(90978),
                             dictionary_text(90979));
        if (!guard || answer != umk_ok) return;
    }
    const QString number = row->text().remove(QLatin1Char('-')).trimmed();
    if (number.isEmpty()) return;
    const QString state = get_call_state();
    if (state == QStringLiteral("CS_ALERTING")) {
        answer_call(own_user_id(), current_call_id());
        delay_until(10000, {}, [](const QString&) {
            return get_call_state() == QStringLiteral("CS_CONNECTED");
        });
        single_transfer_call(own_user_id(), current_call_id(), number, false, false);
    } else if (state == QStringLiteral("CS_CONNECTED")) {
        single_transfer_call(own_user_id(), current_call_id(), number, false, false);
    } else {
        const QString title = dictionary_text(10000157).replace(QLatin1String("%s"), number);
        const TNY_modal_kind answer = showmodal_dialog(
            this, nullptr, title, {}, dictionary_text(90978), dictionary_text(90979));
        if (guard && answer == umk_ok) make_call(own_user_id(), number, false, false);
    }
}

void TFM_person::copy_row_text(const QString& text) {
    if (text.isEmpty()) return;
    QApplication::clipboard()->setText(text);
    phone_notice(this, dictionary_text(8000804), 2000);
}

void TFM_person::fax_row_click() {
    if (!BTN_tel_fax->property("clickable").toBool()) return;
    QString number = BTN_tel_fax->text().trimmed();
    if (number.isEmpty()) return;
    const auto c = config();
    QString link = c->Env_profile_webfax_url;
    if (option_value(c->Env_profile_webfax_opt, QStringLiteral("ENC_PARAM"))
            .compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0)
        number = url_encode_path(number);
    open_web_link(link.replace(QStringLiteral("(%USER_FAX%)"), number));
}

void TFM_person::esg_click() {
    if (!is_own_card() || !user_item()) return;
    const auto c = config();
    bool ok = false;
    int grade = user_item()->user_esg_grade.trimmed().toInt(&ok);
    if (!ok) grade = 99;
    const QString link_template =
        grade >= 1 && grade <= 5 ? c->Env_profile_esg_url : c->Env_profile_esg_commit_url;
    if (link_template.isEmpty()) return;
    const QString self = own_user_id();
    QString link = link_template;
    link.replace(QStringLiteral("(%COMP_CODE%)"), self.left(2))
        .replace(QStringLiteral("(%EMP_NO%)"), self.mid(2))
        .replace(QStringLiteral("(%TARGET_ID%)"), user_item()->user_id)
        .replace(QStringLiteral("(%REQTIME%)"),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const int query = link.indexOf(QLatin1Char('?'));
    if (c->Env_use_esg_encrypt && query >= 0)
        link = link.left(query + 1) + url_encode_path(aes_cbc_encrypt_text(
                                          c->Env_encrypt_Key.toUtf8(), link.mid(query + 1)));
    open_web_link(link);
}

void TFM_person::vote_click() {
    const auto c = config();
    if (c->Env_profile_good_url.isEmpty() || !user_item()) return;
    const QString key = option_value(c->Env_profile_good_opt, QStringLiteral("KEY"));
    const QString iv = option_value(c->Env_profile_good_opt, QStringLiteral("IV"));
    const QString stamp = get_utc_now_stamp();
    const auto sealed = [&](const QString& id) {
        return url_encode_path(aes_cbc_encrypt_text2(id + QLatin1Char('_') + stamp, key, iv));
    };
    QString link = c->Env_profile_good_url;
    link.replace(QStringLiteral("(%USER_ID%)"), sealed(own_user_id()))
        .replace(QStringLiteral("(%TARGET_ID%)"), sealed(user_item()->user_id));
    open_web_link(link);
}

bool TFM_person::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == PA_main) {
        if (type == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            FC_drag = true;
        else if (type == QEvent::MouseMove && FC_drag && windowHandle()) {
            FC_drag = false;
            windowHandle()->startSystemMove();
        } else if (type == QEvent::MouseButtonRelease)
            FC_drag = false;
        return false;
    }
    if (type != QEvent::MouseButtonRelease) return TNY_form::eventFilter(watched, event);
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label) return false;
    if (button == Qt::RightButton &&
        (label == BTN_tel_company || label == BTN_tel_mobile || label == BTN_tel_fax)) {
        copy_row_text(label->text());
        return true;
    }
    if (button != Qt::LeftButton) return false;
    if (label == BTN_tel_company || label == BTN_tel_mobile)
        phone_row_click(label);
    else if (label == BTN_email || label == LA_company)
        copy_row_text(label->text());
    else if (label == BTN_tel_fax)
        fax_row_click();
    else
        return false;
    return true;
}

void TFM_person::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The first F4 is swallowed, so a held Alt+F4 does not close the card at once.
    if (event->key() == Qt::Key_F4 && !f4_swallowed_) {
        f4_swallowed_ = true;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_person::changeEvent(QEvent* event) {
    TNY_form::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !showing_end ||
        FC_user_close || no_deactive || !config()->Env_profile_autoclose)
        return;
    post_form_step(this, QStringLiteral("TFM_person.deactivate"), [this] {
        if (!isActiveWindow()) close();
    });
}
