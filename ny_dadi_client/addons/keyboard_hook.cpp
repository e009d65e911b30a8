// The keyboard activity hook over the application's event filter.
#include "addons/keyboard_hook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>

namespace {

std::function<quint32()>& tick_source() {
    static std::function<quint32()> tick;
    return tick;
}

quint32 now_tick() {
    if (tick_source()) return tick_source()();
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class TKeyboardHookFilter : public QObject {
public:
    quint32 last_key_tick = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        // Each key event reaches the filter once per receiver up the parent chain; noting the
        // tick again does no harm.
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) last_key_tick = now_tick();
        return QObject::eventFilter(watched, event);
    }
};

TKeyboardHookFilter* g_hook = nullptr;

}  // namespace

void install_keyboard_hook() {
    if (g_hook || !QCoreApplication::instance()) return;
    g_hook = new TKeyboardHookFilter;
    g_hook->last_key_tick = 0;
    QCoreApplication::instance()->installEventFilter(g_hook);
}

void uninstall_keyboard_hook() {
    if (!g_hook) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(g_hook);
    delete g_hook;
    g_hook = nullptr;
}

bool is_key_recent(quint32 span) {
    if (!g_hook) return false;
    if (g_hook->last_key_tick == 0) return true;
    return quint32(now_tick() - g_hook->last_key_tick) <= span;
}

bool is_keyboard_hook_installed() {
    return g_hook != nullptr;
}

void set_keyboard_hook_tick(std::function<quint32()> tick) {
    tick_source() = std::move(tick);
}
