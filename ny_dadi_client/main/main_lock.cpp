// The lock screen (see main_lock.h).
#include "main/main_lock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"

namespace {

// Written by PL_lock_program and read on unlock. -1 means no function button was pressed, and the
// unlock then clicks none.
int g_last_view = -1;

// Null until the lock card and its edit exist; each caller checks for that.
QLineEdit* lock_edit(TFM_main& w) {
    return w.CARD_lock ? w.CARD_lock->findChild<QLineEdit*>(QStringLiteral("ED_lock_pass"))
                       : nullptr;
}
QPushButton* lock_ok(TFM_main& w) {
    return w.CARD_lock ? w.CARD_lock->findChild<QPushButton*>(QStringLiteral("BT_lock_ok"))
                       : nullptr;
}

}  // namespace

TNY_main_lock_calls& main_lock_calls() {
    static TNY_main_lock_calls calls;
    return calls;
}

int FC_last_view() {
    return g_last_view;
}

// Returns the Tag of the first button found in the down state. A missing bar gives the same -1 as
// no pressed button, so callers need one test.
int PL_get_downbtn(TFM_main& w) {
    auto* bar = w.findChild<QWidget*>(QStringLiteral("PA_func_btns"));
    if (!bar) return -1;
    for (auto* b : bar->findChildren<TOnGraphicButton*>(QStringLiteral("BTN_func_server")))
        if (b->down()) return b->property("Tag").toInt();
    return -1;
}

void PL_wire_lock_card(TFM_main& w) {
    QLineEdit* edit = lock_edit(w);
    QPushButton* ok = lock_ok(w);
    // The mark sits on the button itself, so repeated calls do not connect twice and run the
    // unlock two times per click. A newly made button carries no mark and gets wired.
    if (!edit || !ok || ok->property("lock_wired").toBool()) return;
    ok->setProperty("lock_wired", true);
    QPointer<TFM_main> window(&w);
    QObject::connect(ok, &QPushButton::clicked, ok, [window] {
        if (window) BT_lock_okClick(*window);
    });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [window] {
        if (window) BT_lock_okClick(*window);
    });
}

void PL_lock_program(TFM_main& w) {
    // 1. Locking twice changes nothing; the login card has nothing to lock.
    if (w.visible_card() != mc_main) return;
    // 2.
    g_last_view = PL_get_downbtn(w);
    // 3. The taskbar has no thumbnail buttons here. 4.
    w.PL_change_visible_card_panel(mc_lock, false, false);
    // Wired at each lock too, in case the edit and button did not exist at an earlier attempt; a
    // repeat is harmless thanks to the mark.
    PL_wire_lock_card(w);
    if (QLineEdit* edit = lock_edit(w)) {
        // Text left from an earlier visit must not be there when the card appears.
        edit->clear();
        edit->setFocus();
    }
    // 5., 6.
    if (const auto& cancel = main_lock_calls().cancel_file_transfer) cancel();
    w.login().PL_close_windows(true);
}

void BT_lock_okClick(TFM_main& w) {
    QLineEdit* edit = lock_edit(w);
    // Ignores a click or Enter that arrives when the lock card is not the visible one, so the
    // remembered button is not clicked a second time.
    if (!edit || w.visible_card() != mc_lock) return;
    // 1. The text exactly as typed.
    if (login_sha256_hex(edit->text()) != w.login().password_hash()) {
        // 2. Neither the typed nor the stored password goes into the log.
        w.login().display_hint(11001, 91739, 2000);
        add_log(QStringLiteral("[LOCK SCREEN-Invalid password]"), 3);
        edit->clear();
        if (QPushButton* ok = lock_ok(w)) ok->setEnabled(false);
        edit->setFocus();
        return;
    }
    // 3.
    edit->clear();
    add_log(QStringLiteral("[LOCK SCREEN-Valid password] 1"), 3);
    add_log(QStringLiteral("[LOCK SCREEN-Valid password] 2"), 3);
    // The main card comes back first, so the remembered button acts on a visible main view.
    w.PL_change_visible_card_panel(mc_main, false, false);
    add_log(QStringLiteral("[LOCK SCREEN-Valid password] 3"), 3);
    if (g_last_view >= 0)
        if (const auto& click = main_lock_calls().click_func_btn) click(g_last_view);
}

void PL_recv_change_pass(TFM_main& w, const QString& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return;
    const QJsonObject o = doc.object();
    const QString id = o.value(QLatin1String("user_id")).toString();
    const QString hash = o.value(QLatin1String("password")).toString();
    // Notices for other users are ignored. An empty hash is dropped as well: a SHA-256 in hex has
    // 64 digits, so no typed password could ever match an empty one and the lock card would not
    // open again.
    if (id.isEmpty() || id != own_user_id() || hash.isEmpty()) return;
    // Takes effect at once: the next unlock compares against this hash.
    w.login().set_password_hash(hash);
}
