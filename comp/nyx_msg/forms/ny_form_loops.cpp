// The program's own modal and pop-up loops of TNY_form, and the placement of pop-ups and of
// windows beside another window.
//
// Both loops run a nested QEventLoop, so timers, queue pumps and other windows go on. An
// application event filter watches what is dispatched (presses, moves, Esc, close commands,
// the program losing the foreground) without consuming it; the end conditions are tested
// after the event was handled, on a short timer and right after each watched input. Only the
// innermost running loop watches, as a loop blocked under a nested one sees no messages.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <exception>
#include <vector>

#include "core/log_thread.h"
#include "core/process_state.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"

namespace {

// Where the next cascaded window goes; empty at start.
TRect g_cascade_rect;

bool is_empty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// w is the window or one of its children.
bool is_component_of(const QWidget* w, const QWidget* window) {
    return w && window && (w == window || window->isAncestorOf(w));
}

// w lies in a menu the window opened (the menu's parent is the window or one of its controls,
// through any menus between): part of the window for its loop.
bool in_own_menu(const QWidget* w, const QWidget* window) {
    for (const QWidget* top = w ? w->window() : nullptr; top && top->inherits("QMenu");) {
        const QWidget* owner = top->parentWidget();
        if (!owner) return false;
        if (is_component_of(owner, window)) return true;
        top = owner->window();
    }
    return false;
}

// w or one of its parents is of the class (or derives from it).
bool inherits_up(const QWidget* w, const char* class_name) {
    for (; w; w = w->parentWidget())
        if (w->inherits(class_name)) return true;
    return false;
}

// A close command: the window manager's or a program's close of an ordinary window. Pop-ups,
// menus, hints and alerts (tool and pop-up windows) closing do not count.
bool is_close_command(QObject* obj, QEvent* e) {
    if (e->type() != QEvent::Close) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || !w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip;
}

QString yes_no(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

// One running loop: what the filter saw since the last test of the end conditions.
class TNY_loop_watch : public QObject {
public:
    explicit TNY_loop_watch(TNY_form* form, bool popup)
        : form_(form), popup_(popup), level_(QThread::currentThread()->loopLevel() + 1) {
        stack().push_back(this);
        qApp->installEventFilter(this);
        QObject::connect(&tick_, &QTimer::timeout, this, [this] { test(); });
        tick_.start(10);
    }
    ~TNY_loop_watch() override {
        qApp->removeEventFilter(this);
        std::erase(stack(), this);
    }
    TNY_loop_watch(const TNY_loop_watch&) = delete;
    TNY_loop_watch& operator=(const TNY_loop_watch&) = delete;

    // Runs until the test ends it; errors escaping a handler are logged and the loop goes on.
    void run() {
        while (!done_) {
            int rc = 0;
            try {
                rc = loop_.exec();
            } catch (const std::exception& e) {
                add_log(QStringLiteral("[loop] ") + QString::fromUtf8(e.what()), 1);
            } catch (...) {
                add_log(QStringLiteral("[loop] unknown error"), 1);
            }
            // Once the application quits no loop runs again: exec returns at once, and
            // going round would spin forever. The owner sees the end and the loop stops.
            if (rc == -1 && !done_) {
                terminating = true;
                test();
                done_ = true;
            }
        }
    }
    void finish() {
        done_ = true;
        loop_.quit();
    }
    // The end conditions of the loop; set by the owner of the watch.
    std::function<void()> test_step;

    // Seen since the last test.
    bool close_command = false, press_outside = false, press_in_list = false,
         press_outside_parent = false, left_anchor = false, over_display = false, esc = false,
         deactivated = false, terminating = false;
    QString left_class;
    void clear() {
        close_command = press_outside = press_in_list = press_outside_parent = false;
        left_anchor = over_display = esc = deactivated = false;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (stack().empty() || stack().back() != this || done_) return false;
        if (e->type() == QEvent::Quit) terminating = true;
        // A window that closes inside a loop of its own run from this one (a file dialog, a
        // message box of the toolkit) ends that loop, not this one.
        if (is_close_command(obj, e))
            return QThread::currentThread()->loopLevel() > level_ ? false : note(close_command);
        if (!popup_ || !form_) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonDblClick:
                if (w && !is_component_of(w, form_) && !in_own_menu(w, form_)) {
                    press_in_list = inherits_up(w, "TOnCustomPopupListBox");
                    press_outside_parent =
                        form_->parent_form && !is_component_of(w, form_->parent_form);
                    return note(press_outside);
                }
                break;
            case QEvent::MouseMove:
                if (w && !is_component_of(w, form_) && !in_own_menu(w, form_))
                    moved_over(w, static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
                break;
            case QEvent::Enter:
                if (w && !is_component_of(w, form_) && !in_own_menu(w, form_))
                    moved_over(w, static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
                break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return note(esc);
                break;
            case QEvent::ApplicationDeactivate:
                return note(deactivated);
            default:
                break;
        }
        return false;
    }

private:
    static std::vector<TNY_loop_watch*>& stack() {
        static std::vector<TNY_loop_watch*> s;
        return s;
    }
    // Records the flag and tests right after the event was handled; never consumes it.
    bool note(bool& flag) {
        flag = true;
        if (!queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { test(); }, Qt::QueuedConnection);
        }
        return false;
    }
    void moved_over(QWidget* target, const QPoint& global) {
        QWidget* anchor = form_->PopupAtControl;
        if (!anchor) return;
        // The control under the pointer in the window the move is for; disabled controls
        // count too (childAt finds them).
        QWidget* top = target->window();
        QWidget* under = top->childAt(top->mapFromGlobal(global));
        if (!under) under = top;
        if (is_component_of(under, anchor)) return;
        left_class = QString::fromLatin1(under->metaObject()->className());
        over_display = inherits_up(under, "TOnCustomDisplayWindow");
        note(left_anchor);
    }
    void test() {
        queued_ = false;
        if (done_ || stack().empty() || stack().back() != this) return;
        if (QCoreApplication::closingDown()) terminating = true;
        if (test_step) test_step();
        clear();
    }

    QPointer<TNY_form> form_;
    bool popup_;
    int level_;  // the event loop depth of this watch's own loop
    bool done_ = false, queued_ = false;
    QEventLoop loop_;
    QTimer tick_;
};

// ---- the modal loop -------------------------------------------------------------------------

TNY_modal_kind TNY_form::ShowModalDelay(bool disable_task, bool power_suspend, bool top_most_on,
                                        bool program_close) {
    if (modal_running_ || looping) return DialogResult;
    QPointer<TNY_form> self(this);
    QPointer<QWidget> hide = hide_ctrl;
    std::vector<QPointer<QWidget>> disabled;
    // Whatever way the loop is left (also by an exception), what it disabled comes back.
    struct Restore {
        QPointer<QWidget>& hide;
        std::vector<QPointer<QWidget>>& disabled;
        QPointer<TNY_form>& self;
        ~Restore() {
            enable_control(hide);
            for (const QPointer<QWidget>& w : disabled) enable_control(w);
            if (self) self->modal_running_ = false;
        }
    } restore{hide, disabled, self};
    modal_running_ = true;
    // The window that asks is not freed while it waits for the answer: a close meanwhile (a
    // logout closes them all) frees it after its waiting code has read the answer.
    QWidget* asker = main_form ? main_form.data() : parent_form ? parent_form.data() : hide.data();
    const TDeleteHold asker_hold(asker != this ? asker : nullptr);

    disable_control(hide);
    if (disable_task)
        disabled = disable_task_windows(nullptr, this);
    else if (hide)
        disabled = disable_task_windows(hide, this);

    // A box not shown yet is shown once, by the step below: mapped, unmapped and mapped again
    // at once, it would reach a window manager still letting go of the first map, which drops
    // the states the window asked for (its taskbar button comes back).
    if (isMinimized() || blink_mode) ShowNormal();
    AnimateWindowForm(false, UsePopupForm, false, last_activation_tick, kOffScreenPoint,
                      kOffScreenPoint, this, windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    activateWindow();
    if (top_most_on) set_top_most_now(this, true);

    bool shown = isVisible();
    TNY_loop_watch watch(this, false);
    watch.test_step = [&] {
        if (!self) {
            watch.finish();
            return;
        }
        if (watch.close_command) DialogResult = umk_close;
        if (ModalResult != mrNone) DialogResult = umk_close;
        if (form_close) DialogResult = umk_cancel;
        if (power_suspend || is_pc_suspended()) DialogResult = umk_close;
        if (program_close || is_program_close()) {
            watch.finish();
            return;
        }
        if (watch.terminating) DialogResult = umk_close;
        // A dialog that left the screen would otherwise keep the loop forever.
        shown = shown || isVisible();
        if (DialogResult == umk_none && shown && !isVisible()) DialogResult = umk_cancel;
        if (DialogResult != umk_none) watch.finish();
    };
    watch.test_step();
    watch.run();
    return self ? DialogResult : umk_cancel;
}

// ---- the pop-up loop ------------------------------------------------------------------------

void TNY_form::loop_messages() {
    QPointer<TNY_form> self(this);
    if (QWidget* focus = focusWidget(); focus && focus->focusPolicy() != Qt::NoFocus) {
        focus->setFocus();
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &home);
    }
    looping = true;
    ModalResult = mrNone;
    QString reason = QStringLiteral("start");
    bool close_at_end = false;
    const QString name = objectName();

    TNY_loop_watch watch(this, true);
    watch.test_step = [&] {
        if (!self || !isVisible() || watch.terminating) {
            watch.finish();
            return;
        }
        const bool held = working || resizing;
        bool brk = false;
        if (watch.press_outside && !use_form && !held) {
            reason = QStringLiteral("break-FL_msg.hwnd <> Handle");
            if (!watch.press_in_list) {
                close_at_end = true;
                if (watch.press_outside_parent && parent_form) parent_form->form_close = true;
                brk = true;
            }
        }
        if (watch.left_anchor && !no_deactive && !no_mouse_move && PopupAtControl) {
            reason = QStringLiteral("break-FL_msg.hwnd <> Handle classname=") + watch.left_class;
            add_log(QStringLiteral("=====> [") + name + QStringLiteral("] PopupAtControl is same"),
                    0);
            if (!watch.over_display && !held) close_at_end = brk = true;
        }
        const bool free = !brk && !held;
        if (watch.close_command && free) {
            reason = QStringLiteral("break-SYSCOMMAND[") + name + u']';
            close_at_end = brk = true;
        }
        if (watch.esc && !brk && !held) {
            reason = QStringLiteral("break-ALT+VK_ESCAPE or ESC[") + name + u']';
            close_at_end = brk = true;
        }
        // Only a program that stays inactive (the person went to another one) closes the
        // pop-up: a window of ours going away deactivates it for a moment.
        const bool deactivated =
            watch.deactivated && QGuiApplication::applicationState() != Qt::ApplicationActive;
        if (deactivated && !use_form && !brk && !held) {
            reason = QStringLiteral("break-DEACTIVATE[") + name + u']';
            close_at_end = brk = true;
        }
        if (ModalResult != mrNone && !brk && !held) {
            reason = QStringLiteral("break-ModalResult[") + name + u']';
            brk = true;
        }
        if (parent_form) {
            reason = QStringLiteral("break-FC_parent_form[") + name + u']';
            if (parent_form->use_form && !brk && !held) close_at_end = brk = true;
        }
        if (form_close) {
            add_log(QStringLiteral("=====> [") + name + QStringLiteral("] FL_break=") +
                        yes_no(brk) + QStringLiteral(", FC_working=") + yes_no(working) +
                        QStringLiteral(", FC_resizing=") + yes_no(resizing),
                    0);
            if (!brk && !held) {
                reason = QStringLiteral("break-FC_form_close[") + name + u']';
                close_at_end = brk = true;
            }
        }
        if (use_parent && !brk && !held) {
            reason = QStringLiteral("break-FC_use_parent[") + name + u']';
            close_at_end = brk = true;
        }
        if (!brk) return;
        add_log(QStringLiteral("Break=====> [") + name + QStringLiteral("] loop_messages[") +
                    yes_no(close_at_end) + QStringLiteral("] ") + reason,
                0);
        if (OnPopupLoopBreak) {
            bool close = true;
            OnPopupLoopBreak(this, close);
            if (!self) {
                watch.finish();
                return;
            }
            if (!close) return;  // vetoed: the conditions are tested again next time
            close_at_end = true;
        }
        watch.finish();
    };
    watch.test_step();
    watch.run();
    if (!self) return;
    looping = false;
    popup_break_reason = reason;
    popup_closed_at_end = close_at_end;
    add_log(QStringLiteral("=====> [") + name + QStringLiteral("] loop_messages[") +
                yes_no(close_at_end) + QStringLiteral("] ") + reason,
            0);
    if (close_at_end) close();
}

// ---- pop-up placement -----------------------------------------------------------------------

void TNY_form::PL_popup(int x, int y) {
    if (looping) {
        move(x, y);
        return;
    }
    // A pop-up never takes the focus; only one that keeps its parent has a taskbar entry.
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint |
                                  Qt::WindowDoesNotAcceptFocus |
                                  (windowFlags() & Qt::WindowStaysOnTopHint);
    if (windowFlags() != flags) setWindowFlags(flags);
    UsePopupForm = true;
    no_taskbar_button = !use_parent;
    if (use_form)
        move(x, y);
    else
        AnimateWindowForm(false, true, true, last_activation_tick, y, x, this, true);
    if (recreate_form) use_form = true;
    if (PopupAtControl || recreate_form) {
        loop_messages();
    } else if (QWidget* focus = focusWidget(); focus && focus->focusPolicy() != Qt::NoFocus) {
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &home);
    }
}

void TNY_form::PL_popup_at_screen() {
    const TRect a = get_taskbar_work_area();
    int x = 0, y = 0;
    switch (popup_position) {
        case 1:
            x = a.Left, y = a.Bottom - height();
            break;
        case 2:
            x = a.Right - width(), y = a.Top;
            break;
        case 3:
            x = a.Left, y = a.Top;
            break;
        default:
            x = a.Right - width(), y = a.Bottom - height();
            break;
    }
    pos_rect = TRect{x, y, x + 20, y + 20};
    PL_popup(x, y);
}

void TNY_form::PL_popup_at_screen_parent() {
    const TRect a = get_taskbar_work_area();
    const int ph = parent_form ? parent_form->height() : 0;
    int x = 0, y = 0;
    switch (popup_position) {
        case 1:
            x = a.Left, y = a.Bottom - height() - ph;
            break;
        case 2:
            x = a.Right - width(), y = a.Top + ph;
            break;
        case 3:
            x = a.Left, y = a.Top;
            break;
        default:
            x = a.Right - width(), y = a.Bottom - height() - ph;
            break;
    }
    pos_rect = TRect{x, y, x + 20, y + 20};
    PL_popup(x, y);
}

void TNY_form::PL_popup_at_mouse() {
    QPoint p = QCursor::pos();
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1024, 768);
    if (p.x() + width() > screen.width()) p.setX(screen.width() - width());
    if (p.y() + height() > screen.height()) p.setY(screen.height() - height());
    pos_rect = TRect{p.x(), p.y(), p.x() + 20, p.y() + 20};
    PL_popup(p.x(), p.y());
}

void TNY_form::PL_popup_at(const TRect& r) {
    pos_left = false;
    int x = r.Left - 10, y = r.Bottom;
    edge = fit_popup_to_work_area(pos_left, x, y, width(), 0, height());
    pos_rect = r;
    pos_at = QPoint(x, y);
    if (edge != 3) {
        y -= r.Bottom - r.Top;
        if (y < 0) y = 0;
    }
    PL_popup(x, y);
}

void TNY_form::PL_popup_at_control(QWidget* control) {
    if (!control) return;
    const QRect g = control->geometry();
    pos_rect = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    const QPoint tl = parent->mapToGlobal(g.topLeft());
    PL_popup_at(TRect{tl.x() + 5, tl.y(), tl.x() + g.width(), tl.y() + g.height()});
}

void TNY_form::PL_popup_at_rect(QWidget* control, const TRect& client_rect) {
    if (!control) {
        PL_popup_at(client_rect);
        return;
    }
    TRect r = client_rect;
    if (r.Right == r.Left && r.Bottom == r.Top)
        r = TRect{0, control->height() - 1, control->width(), control->height() - 1};
    const QPoint tl = control->mapToGlobal(QPoint(r.Left, r.Top));
    const QPoint br = control->mapToGlobal(QPoint(r.Right, r.Bottom));
    PL_popup_at(TRect{tl.x() + 5, tl.y(), br.x(), br.y()});
}

void TNY_form::PL_popup_at_side(QWidget* control, const TRect& client_rect) {
    if (!control) return;
    TRect r = client_rect;
    if (is_empty(r)) r = TRect{0, control->height() - 1, control->width(), control->height() - 1};
    QWidget* via = control->parentWidget() ? control->parentWidget() : control;
    const auto to_screen = [&](int x, int y) {
        return control->parentWidget() ? via->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    };
    // Every point at the rectangle's height in the control: the right side's and the bottom
    // point's once left the control's own top out, which put the window that far above the row.
    const int top = control->y() + r.Top;
    QPoint tl = to_screen(control->x() - width() + 15, top);
    if (tl.x() < 0) tl = to_screen(control->x() + control->width() - 10, top);
    const QPoint br = to_screen(r.Right - width(), top);
    PL_popup_at(TRect{tl.x() + 5, tl.y(), br.x(), br.y()});
}

// ---- ordinary windows -----------------------------------------------------------------------

void TNY_form::set_position_at_center(QWidget* control) {
    if (!control) return;
    const QPoint p = control->mapToGlobal(QPoint(0, 0));
    const TRect a = get_work_area_at(p.x(), p.y());
    move((rect_width(a) - width()) / 2, (rect_height(a) - height()) / 2);
}

void TNY_form::set_position_at_side(QWidget* control, bool height_adjust, bool use_cascade) {
    if (!control) return;
    const QRect c = control->frameGeometry();
    int x = c.right() + 1 + 2, y = c.top();
    if (use_cascade) {
        if (!is_empty(g_cascade_rect) && form_list() &&
            form_list()->find_form_type(form_type) > 1) {
            x = g_cascade_rect.Left;
            y = g_cascade_rect.Top;
        } else {
            const int right = c.right() + 1;
            g_cascade_rect = TRect{right, c.top(), right + 30, c.top() + 30};
            x = g_cascade_rect.Left + 2;
            y = g_cascade_rect.Top;
        }
    }
    // Sizes are outer sizes, as the control's are: the frame counts.
    const QSize frame = frameGeometry().size() - size();
    if (height_adjust) resize(width(), c.height() - frame.height());
    const int outer_w = width() + frame.width(), outer_h = height() + frame.height();
    bool moved_left = false;
    int fx = x, fy = y;
    fit_popup_to_work_area(moved_left, fx, fy, outer_w, 0, outer_h);
    const TRect a = get_work_area_at(x, y);
    x = fx;
    y = fy;
    if (moved_left) {
        x = c.left() - outer_w - 2;
        y = c.top();
        if (x < a.Left) x = a.Left + 2;
    } else if (x + outer_w > a.Right) {
        x = a.Right - outer_w - 2;
    }
    // Beside the control's top a tall window would pass the work area's bottom, its buttons
    // out of reach: it ends there instead.
    if (y + outer_h > a.Bottom) y = a.Bottom - outer_h;
    if (y < a.Top) y = a.Top + 2;
    move(x, y);
    if (use_cascade) g_cascade_rect = TRect{x + 30, y + 30, x + 60, y + 60};
}
