// The common form's show, hide, blink and flash routines.
#include "forms/common_form.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QRandomGenerator>
#include <QTimer>

#include "platform/event_wait.h"

// Shows, hides, blinks and flashes top-level windows, and turns the other windows of the
// application off and on again around a task. ShowBlink and ShowDelay bring a window up through
// AnimateWindowForm, while ShowForeground and ActivateForm use ShowNormal and then ask for the
// activation. The blink state set by SetBlink lives in two flags that are cleared at different
// moments. TaskDisable collects the windows it turned off in disabled_, and TaskEnable turns
// exactly those on again, so the two calls belong together.
TNY_common_form::TNY_common_form(QWidget* owner) : QWidget(owner, Qt::Window) {
    flash_timer_ = new QTimer(this);
    flash_timer_->setInterval(2000);
    flash_timer_->setSingleShot(true);
    QObject::connect(flash_timer_, &QTimer::timeout, this, [this] { PL_flash(); });
}

TNY_common_form::~TNY_common_form() = default;

void TNY_common_form::SetTray(bool on) {
    tray_ = on;
    if (on) {
        hide();
    } else {
        ShowForeground();
    }
}

void TNY_common_form::PL_flash() {
    flash_timer_->stop();
    // A tick that arrives after flash_stop ends here without an alert.
    if (!flashing_) return;
    ++flash_count_;
    // A duration of 0 keeps the alert going until the window becomes active.
    QApplication::alert(this, 0);
}

void TNY_common_form::flash_start() {
    flashing_ = true;
    // The timer is single-shot, so each start leads to one alert 2 seconds later; starting again
    // before that begins the wait anew.
    flash_timer_->start();
}

void TNY_common_form::flash_stop() {
    if (!flashing_) return;
    flashing_ = false;
    flash_timer_->start();  // its next tick only stops it
}

// blink_mode lasts until the window is activated, in changeEvent; blink_form ends as soon as
// ShowNormal or ShowDelay runs.
void TNY_common_form::SetBlink() {
    blink_mode = true;
    blink_form = true;
}

void TNY_common_form::ShowBlink() {
    SetBlink();
    // Comes up minimised and without taking the activation, so the user's current window keeps the
    // keyboard.
    AnimateWindowForm(true, false, true, last_activation_tick, kOffScreenPoint, kOffScreenPoint,
                      this, false);
    flash_start();
    DoBlinkShow();
}

void TNY_common_form::ShowNormal() {
    // Read here but not cleared: blink_mode stays set until the window really becomes active.
    const bool was_blinking = blink_mode;
    blink_form = false;
    if (was_blinking || isMinimized()) {
        hide();
        if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    } else if (!isVisible()) {
        show();  // a window hidden to the tray comes back
    }
}

void TNY_common_form::ShowForeground() {
    ShowNormal();
    force_foreground_window(this);
}

void TNY_common_form::ActivateForm() {
    raise();
    ShowForeground();
}

void TNY_common_form::ShowTop() {
    set_top_most_now(this, true);
}

// A minimised window counts as hidden, although Qt may still report it as visible.
bool TNY_common_form::IsHide() const {
    return !isVisible() || isMinimized();
}

void TNY_common_form::ShowHideForm(bool blink) {
    if (blink) SetBlink();
    hide();
}

void TNY_common_form::ShowForm() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    force_foreground_window(this);
}

void TNY_common_form::HideForm(bool hide_only) {
    // Leaves the minimised state behind on the hidden window, so the next ShowNormal takes its
    // restoring branch.
    if (!hide_only) setWindowState(windowState() | Qt::WindowMinimized);
    hide();
}

void TNY_common_form::ShowDelay(bool no_activate) {
    // A window not yet on screen is shown once, by the animation below: shown, hidden and shown
    // again at once, a window manager can take the hide after the first show and drop the second
    // show, leaving the window off the screen.
    if (showing_end || isVisible() || isMinimized() || blink_mode)
        ShowNormal();
    else
        blink_form = false;
    // The animated showing happens once; after that, calls end here and have done no more than
    // ShowNormal.
    if (showing_end) return;
    // Passes on the window's present stay-on-top flag, because AnimateWindowForm would otherwise
    // switch it off.
    AnimateWindowForm(false, UsePopupForm, no_activate, last_activation_tick, kOffScreenPoint,
                      kOffScreenPoint, this, windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    showing_end = true;
}

void TNY_common_form::TaskDisable(bool disable_task, QWidget* hide_control) {
    if (!disable_task && !hide_control) return;
    if (hide_control) disable_control(hide_control);
    // Added to what is already there, so windows from several calls wait together for one
    // TaskEnable.
    for (QPointer<QWidget>& w : disable_task_windows(hide_control, nullptr))
        disabled_.push_back(std::move(w));
}

// Takes only windows that are visible and enabled, so one that was already off is not turned on by
// mistake later. The window of hide_control and keep are left alone. A window destroyed in the
// meantime becomes a null entry, which enable_control ignores.
std::vector<QPointer<QWidget>> disable_task_windows(QWidget* hide_control, const QWidget* keep) {
    std::vector<QPointer<QWidget>> out;
    const QWidget* own = hide_control ? hide_control->window() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isEnabled() || w == own || w == keep) continue;
        disable_control(w);
        out.emplace_back(w);
    }
    return out;
}

namespace {

// The focus control of each control turned off, by the control (window thread only).
QHash<const QWidget*, QPointer<QWidget>>& focus_while_disabled() {
    static QHash<const QWidget*, QPointer<QWidget>> kept;
    return kept;
}

}  // namespace

void disable_control(QWidget* control) {
    if (!control) return;
    // Has to be read before setEnabled(false), because Qt takes the focus away from a control that
    // is being disabled.
    QWidget* focus = control->window()->focusWidget();
    if (focus && (focus == control || control->isAncestorOf(focus)))
        focus_while_disabled().insert(control, focus);
    control->setEnabled(false);
}

void enable_control(QWidget* control) {
    if (!control) return;
    control->setEnabled(true);
    // take() also removes the entry, so a remembered focus is given back at most once.
    const QPointer<QWidget> focus = focus_while_disabled().take(control);
    // Nothing else took the focus in that window meanwhile; a control of an inactive window
    // takes it when the window is active again.
    if (focus && focus->window() == control->window() && !control->window()->focusWidget() &&
        focus->isEnabled() && focus->isVisible() && focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus(Qt::OtherFocusReason);
}

void TNY_common_form::TaskEnable(QWidget* hide_control) {
    for (const QPointer<QWidget>& w : disabled_) enable_control(w);
    disabled_.clear();
    // hide_control was turned off separately and is not in disabled_, so it needs its own step.
    if (hide_control && !hide_control->isEnabled()) enable_control(hide_control);
}

void TNY_common_form::changeEvent(QEvent* event) {
    // The activation step: a window the user activates is no longer blinking.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) blink_mode = false;
    QWidget::changeEvent(event);
}

// Prepares the window while it is hidden, then shows it, so the move and the flag change are not
// seen. For top and left, both 0 and kOffScreenPoint mean that the present coordinate stays.
void AnimateWindowForm(bool minimised, bool popup, bool no_activate, qint64& last_tick, int top,
                       int left, QWidget* window, bool stay_on_top) {
    if (!window) return;
    window->hide();
    QPoint at = window->pos();
    if (left != 0 && left != kOffScreenPoint) at.setX(left);
    if (top != 0 && top != kOffScreenPoint) at.setY(top);
    window->move(at);
    set_top_most_now(window, popup || stay_on_top);
    // Called before the window appears; windows that are not a TNY_common_form skip it.
    if (auto* form = dynamic_cast<TNY_common_form*>(window)) form->DoLoadForm();
    if (popup || no_activate) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (minimised)
            window->showMinimized();
        else
            window->show();
        // Set only around this one show; left on, it would keep later shows from activating the
        // window too.
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    last_tick = QDateTime::currentMSecsSinceEpoch();
}

bool force_foreground_window(QWidget* window) {
    if (!window) return false;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    // Tells the state right after the request. A window system may grant the activation later or
    // refuse it, so false can also mean not yet.
    return window->isActiveWindow();
}

void restore_and_focus_form(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    force_foreground_window(window);
}

void set_top_most_now(QWidget* window, bool on) {
    // Leaving early when the flag already matches also spares the window a needless re-creation.
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool visible = window->isVisible();
    const QPoint at = window->pos();
    // Changing a flag re-creates the native window hidden: show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->move(at);
    if (visible) {
        // The window is only coming back after the flag change, so it must not take the activation
        // from another one.
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void shake_form(QWidget* window, int count) {
    if (!window) return;
    const QPoint home = window->pos();
    for (int i = 0; i < count; ++i) {
        // bounded(40) gives 0 to 39, so each offset lies between -10 and 29. It is added to home,
        // not to the last position, so the window cannot wander off.
        const int dx = int(QRandomGenerator::global()->bounded(40)) - 10;
        const int dy = int(QRandomGenerator::global()->bounded(40)) - 10;
        window->move(home.x() + dx, home.y() + dy);
        delay(0);
    }
    window->move(home);
}
