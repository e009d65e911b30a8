// The Caps Lock state, read from the X server's keyboard indicators. Kept apart: the X
// headers define names that clash with Qt's, so they come last.
#include <QGuiApplication>

#include "edits/on_custom_edit.h"

// clang-format off
#include <X11/XKBlib.h>
// clang-format on

bool TOnCustomEdit::GetCapsLock() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    unsigned state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != 0) return false;
    return state & 1u;  // the first indicator is Caps Lock
}
