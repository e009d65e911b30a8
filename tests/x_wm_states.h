// The window manager states (_NET_WM_STATE) of a window on a real X display, by name and
// sorted; "no display" off X. With a window manager running, it writes them: a state asked for
// shows once it has handled the request (wait for it).
#pragma once

#include <QGuiApplication>
#include <QStringList>
#include <QWidget>

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

inline QStringList wm_states(QWidget* w) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return {"no display"};
    XSync(display, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QStringList names;
    if (XGetWindowProperty(display, Window(w->winId()),
                           XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return names;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, atoms[i]);
        names << QString::fromLatin1(name);
        XFree(name);
    }
    XFree(data);
    names.sort();
    return names;
}

// Both skip states: no taskbar button, no pager entry.
inline bool off_taskbar(QWidget* w) {
    const QStringList states = wm_states(w);
    return states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
           states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
}
