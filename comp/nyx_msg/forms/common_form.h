// The lowest window class of the component library, shared by the client, the capture tool
// and the upgrade program: where a window is in its showing life (opening, shown, working,
// ended), the tray and blink (shown but not activated) modes, the delayed taskbar flash, and
// the routines that show, hide, restore and raise a window without stealing activation when
// a message arrives.
//
// A window is placed before it first appears: the show step of the base form sets its
// geometry while the window is not mapped yet, instead of parking it off-screen (a far-away
// position overflows X11's 16-bit coordinates and is only a request on Wayland).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QTimer;

class TNY_common_form : public QWidget {
    Q_OBJECT

public:
    explicit TNY_common_form(QWidget* owner = nullptr);
    ~TNY_common_form() override;

    // ---- state ------------------------------------------------------------------------
    bool showing_end = false;  // finished showing; the base form refuses to close before
    bool opening = false;
    bool working_end = false;
    bool blink_mode = false;  // shown without activation; cleared when activated
    bool blink_form = false;  // was shown in blink mode
    bool UsePopupForm = false;
    bool start = true;
    QString form_caption;  // the taskbar tooltip
    bool top_most = false;
    [[nodiscard]] bool flashing() const { return flashing_; }
    [[nodiscard]] int flash_count() const { return flash_count_; }
    [[nodiscard]] QTimer* flash_timer() const { return flash_timer_; }
    // Milliseconds since the epoch of the last AnimateWindowForm (0 before).
    qint64 last_activation_tick = 0;

    [[nodiscard]] bool Tray() const { return tray_; }
    // true hides the window; false restores it in front.
    void SetTray(bool on);

    // ---- flashing ---------------------------------------------------------------------
    // Asks for one taskbar flash 2,000 ms later; flash_stop before then cancels it.
    void flash_start();
    void flash_stop();
    // The flash timer's tick: flashes once when still wanted.
    void PL_flash();

    // ---- showing ----------------------------------------------------------------------
    void SetBlink();
    // Shows the window minimised and inactive, flashing, until the user activates it.
    void ShowBlink();
    // Restores a minimised (or blink-shown) window and shows a hidden one; a visible normal
    // window is left alone.
    void ShowNormal();
    void ShowForeground();
    void ActivateForm();
    // Top-most at its place and size, without activation.
    void ShowTop();
    [[nodiscard]] bool IsHide() const;
    // With blink, SetBlink; the window leaves the screen (hidden) while it is prepared.
    void ShowHideForm(bool blink);
    // Brings the window up and to the front, activated.
    void ShowForm();
    // hide: hides; otherwise minimises and hides.
    void HideForm(bool hide);
    // Restores, and the first time animates the window up (activated unless no_activate),
    // then marks it shown (showing_end).
    virtual void ShowDelay(bool no_activate);
    // Disables every visible enabled top-level window of the program (disable_task), or the
    // control and every such window but the control's own (hide_control only); TaskEnable
    // gives them back.
    void TaskDisable(bool disable_task, QWidget* hide_control);
    void TaskEnable(QWidget* hide_control);

    // Overridable steps: after the window is shown in blink mode, and while it is being shown.
    virtual void DoBlinkShow() {}
    virtual void DoLoadForm() {}

protected:
    void changeEvent(QEvent* event) override;

private:
    QTimer* flash_timer_ = nullptr;
    bool flashing_ = false;
    int flash_count_ = 0;
    bool tray_ = false;
    std::vector<QPointer<QWidget>> disabled_;
};

// Hides the window, places it (a coordinate of 0 is kept, as is the off-screen point), shows
// it minimised or normal, with or without activation, top-most for pop-ups and stay-on-top
// windows; runs DoLoadForm of a common form before it appears and stamps last_tick.
void AnimateWindowForm(bool minimised, bool popup, bool no_activate, qint64& last_tick, int top,
                       int left, QWidget* window, bool stay_on_top);
// The visible, enabled top-level windows disabled for a modal window, keep and the
// control's own window left out; the caller enables the returned ones again (enable_control).
[[nodiscard]] std::vector<QPointer<QWidget>> disable_task_windows(QWidget* hide_control,
                                                                  const QWidget* keep);
// A window or control turned off while a modal window asks, and on again: the control inside
// it that had the keyboard focus gets it back (a disabled window loses its focus control, and
// would otherwise give the focus to its first control when it is active again).
void disable_control(QWidget* control);
void enable_control(QWidget* control);
// Restores a minimised window and raises and activates it; true when it is active afterwards.
bool force_foreground_window(QWidget* window);
// Restores and focuses a window (a minimised one is shown normal first).
void restore_and_focus_form(QWidget* window);
// Switches stay-on-top on or off, keeping the window's visibility and place.
void set_top_most_now(QWidget* window, bool on);
// count times moves the window by a random -10..29 pixels each way, then puts it back.
void shake_form(QWidget* window, int count);

// The point windows were parked at before they were placed; taken as "do not move".
inline constexpr int kOffScreenPoint = -65535;
