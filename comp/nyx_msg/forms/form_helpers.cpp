// Monitor layout, fitting, point tests, locale and key posting.
#include "forms/form_helpers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/event_wait.h"

namespace {

TNY_screen_layout& fixed_layout() {
    static TNY_screen_layout layout;
    return layout;
}

TRect to_trect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The widest band of the monitor that its work area leaves out, with its edge.
void find_taskbar(const TNY_monitor& m, TNY_screen_layout& out) {
    const int left = m.work.Left - m.bounds.Left, right = m.bounds.Right - m.work.Right;
    const int top = m.work.Top - m.bounds.Top, bottom = m.bounds.Bottom - m.work.Bottom;
    const int widest = std::max({left, right, top, bottom});
    if (widest <= 0) return;
    if (widest == bottom) {
        out.taskbar = {m.bounds.Left, m.work.Bottom, m.bounds.Right, m.bounds.Bottom};
        out.taskbar_edge = 3;
    } else if (widest == top) {
        out.taskbar = {m.bounds.Left, m.bounds.Top, m.bounds.Right, m.work.Top};
        out.taskbar_edge = 1;
    } else if (widest == left) {
        out.taskbar = {m.bounds.Left, m.bounds.Top, m.work.Left, m.bounds.Bottom};
        out.taskbar_edge = 0;
    } else {
        out.taskbar = {m.work.Right, m.bounds.Top, m.bounds.Right, m.bounds.Bottom};
        out.taskbar_edge = 2;
    }
}

int64_t distance2(const TRect& r, int x, int y) {
    const int64_t dx = x < r.Left ? r.Left - x : (x >= r.Right ? x - r.Right + 1 : 0);
    const int64_t dy = y < r.Top ? r.Top - y : (y >= r.Bottom ? y - r.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

}  // namespace

TNY_screen_layout screen_layout() {
    if (!fixed_layout().monitors.empty()) return fixed_layout();
    TNY_screen_layout layout;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QScreen* primary = QGuiApplication::primaryScreen();
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (primary)
            layout.monitors.push_back(
                {to_trect(primary->geometry()), to_trect(primary->availableGeometry())});
        for (QScreen* s : screens)
            if (s != primary)
                layout.monitors.push_back(
                    {to_trect(s->geometry()), to_trect(s->availableGeometry())});
    }
    if (layout.monitors.empty()) layout.monitors.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}});
    find_taskbar(layout.monitors.front(), layout);
    return layout;
}

void set_screen_layout(const TNY_screen_layout& layout) {
    fixed_layout() = layout;
}

namespace {

// The bounding box of every monitor.
TRect desktop_bounds() {
    const TNY_screen_layout l = screen_layout();
    TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TNY_monitor& m : l.monitors) {
        r.Left = std::min(r.Left, m.bounds.Left);
        r.Top = std::min(r.Top, m.bounds.Top);
        r.Right = std::max(r.Right, m.bounds.Right);
        r.Bottom = std::max(r.Bottom, m.bounds.Bottom);
    }
    return r;
}

}  // namespace

int get_desktop_width() {
    return desktop_bounds().Width();
}
int get_desktop_height() {
    return desktop_bounds().Height();
}

TRect get_primary_work_area() {
    return screen_layout().monitors.front().work;
}
int get_work_area_width() {
    return get_primary_work_area().Width();
}
int get_work_area_height() {
    return get_primary_work_area().Height();
}

int nearest_monitor(int x, int y) {
    const TNY_screen_layout l = screen_layout();
    int best = 0;
    int64_t best_d = INT64_MAX;
    for (size_t i = 0; i < l.monitors.size(); ++i) {
        const int64_t d = distance2(l.monitors[i].bounds, x, y);
        if (d < best_d) {
            best_d = d;
            best = int(i);
        }
    }
    return best;
}

TRect get_work_area_at(int x, int y) {
    return screen_layout().monitors[size_t(nearest_monitor(x, y))].work;
}

int get_monitor_index_at(int x, int y) {
    const TNY_screen_layout l = screen_layout();
    const TRect work = l.monitors[size_t(nearest_monitor(x, y))].work;
    for (size_t i = 0; i < l.monitors.size(); ++i)
        if (l.monitors[i].work == work) return int(i) + 1;
    return 1;
}

TRect get_monitor_rect_at(int x, int y) {
    return screen_layout().monitors[size_t(get_monitor_index_at(x, y) - 1)].bounds;
}

TRect get_form_work_area(const QWidget* window) {
    if (!window) return get_primary_work_area();
    const QPoint p = window->frameGeometry().topLeft();
    return screen_layout().monitors[size_t(get_monitor_index_at(p.x(), p.y()) - 1)].work;
}

void get_center_in_work_area(int width, int height, int monitor, int& x, int& y) {
    const TNY_screen_layout l = screen_layout();
    const size_t i = monitor >= 1 && size_t(monitor) <= l.monitors.size() ? size_t(monitor - 1) : 0;
    const TRect w = l.monitors[i].work;
    x = (w.Width() - width) / 2;
    y = (w.Height() - height) / 2 - 5;
}

TRect get_taskbar_rect() {
    return screen_layout().taskbar;
}

TRect get_taskbar_work_area() {
    const TNY_screen_layout l = screen_layout();
    if (l.taskbar_edge < 0) return {};
    return get_work_area_at(l.taskbar.Left + 5, l.taskbar.Top);
}

int get_taskbar_edge() {
    const TNY_screen_layout l = screen_layout();
    if (l.taskbar_edge < 0) return -1;
    if (l.taskbar_edge <= 3) return l.taskbar_edge;
    // An unknown edge: the side of the work area the taskbar lies on.
    const TRect w = get_taskbar_work_area();
    if (l.taskbar.Right <= w.Left) return 0;
    if (l.taskbar.Bottom <= w.Top) return 1;
    if (l.taskbar.Left >= w.Right) return 2;
    return 3;
}

TRect get_taskbar_area() {
    const int edge = get_taskbar_edge();
    const TRect w = get_taskbar_work_area(), t = get_taskbar_rect();
    switch (edge) {
        case 0:
            return {w.Left, w.Top, w.Left + t.Right, w.Bottom};
        case 1:
            return {w.Left, w.Top, w.Right, w.Top + t.Bottom};
        case 2:
            return {w.Right - t.Left, w.Top, w.Right, w.Bottom};
        case 3:
            return {w.Left, w.Bottom - t.Top, w.Right, w.Bottom};
        default:
            return {};
    }
}

void fit_form_to_work_area(QWidget* window, int max_width) {
    if (!window) return;
    const TRect w = get_primary_work_area();
    int width = int(std::lround(0.7 * w.Width()));
    const int height = int(std::lround(0.7 * w.Height()));
    if (max_width > 0 && max_width < width) width = max_width;
    window->resize(width, height);
}

int fit_popup_to_work_area(bool& moved_left, int& x, int& y, int width, int extra, int height) {
    const TRect w = get_work_area_at(x, y);
    if (x < w.Left) x = w.Left;
    if (y < w.Top) y = w.Top;
    moved_left = false;
    if (x + width > w.Right) {
        x = w.Right - width - 5;
        moved_left = true;
    }
    if (y + height > w.Bottom) {
        y = y - height - extra;
        if (y < w.Top) y = w.Top;
        return 1;
    }
    return 3;
}

void fit_dropdown_to_work_area(int& x, int& y, int width, int height, int extra) {
    const TRect w = get_work_area_at(x, y);
    if (x < w.Left) x = w.Left;
    if (x + width > w.Right) x = w.Right - width;
    if (y + height > w.Bottom) y = y - height - extra;
}

bool point_in_rect(int x, int y, const TRect& r) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

bool pt_in_rect_inclusive(int x, int y, const TRect& r) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

bool point_in_ellipse(int x, int y, const TRect& r) {
    const double a = r.Width() / 2.0, b = r.Height() / 2.0;
    if (a <= 0 || b <= 0) return false;
    const double dx = (x - (r.Left + a)) / a, dy = (y - (r.Top + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}

int hit_test_by_corner(int corner) {
    switch (corner) {
        case 0:
            return HTTOPLEFT;
        case 1:
            return HTTOPRIGHT;
        case 2:
            return HTBOTTOMLEFT;
        case 3:
            return HTBOTTOMRIGHT;
        default:
            return HTNOWHERE;
    }
}

void screen_to_window_point(const QWidget* window, int& x, int& y) {
    if (!window) return;
    const QPoint origin = window->frameGeometry().topLeft();
    x -= origin.x();
    y -= origin.y();
}

QString get_user_language_name() {
    const QLocale locale = QLocale::system();
    return QLocale::languageToString(locale.language()).toUpper();
}

bool is_korean_locale() {
    return get_user_language_name() == QLatin1String("KOREAN");
}

bool is_korean_language(const QString& language_name, int code_page) {
    const QString name = language_name.trimmed().toLower();
    return code_page == 949 || name == QLatin1String("korean") || name == QLatin1String("korea") ||
           name == QStringLiteral("한국어");
}

void post_key_to_window(QWidget* window, int key, int modifiers, bool extended) {
    if (!window) return;
    QPointer<QWidget> target = window->focusWidget() ? window->focusWidget() : window;
    Qt::KeyboardModifiers mods;
    if (modifiers & kmShift) mods |= Qt::ShiftModifier;
    if (modifiers & kmAlt) mods |= Qt::AltModifier;
    if (modifiers & kmCtrl) mods |= Qt::ControlModifier;
    if (extended) mods |= Qt::KeypadModifier;
    // Letters and digits carry their text, so edits type them as a keyboard would.
    QString text;
    if (!(modifiers & (kmCtrl | kmAlt)) && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const QChar c(key);
        text = (modifiers & kmShift) ? QString(c) : QString(c).toLower();
    }
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
    process_pending_messages();
}

// ---- hints ------------------------------------------------------------------------------

namespace {

int g_hint_hide_pause = 0;

// Shows a control's tooltip for the program's pause instead of Qt's own time; a control with a
// duration of its own keeps it.
class THintPauseFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || g_hint_hide_pause <= 0) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->toolTip().isEmpty() || w->toolTipDuration() > 0) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), w->toolTip(), w, {}, g_hint_hide_pause);
        return true;
    }
};

}  // namespace

void set_hint_hide_pause(int ms) {
    g_hint_hide_pause = ms;
    static THintPauseFilter* filter = nullptr;
    if (!filter && ms > 0 && qApp) {
        filter = new THintPauseFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

int hint_hide_pause() {
    return g_hint_hide_pause;
}
