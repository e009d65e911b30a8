// The window manager's skip states through Xlib, on the application's own X connection. Kept
// apart: the X headers define names that clash with Qt's, so they come last.
#include "forms/taskbar_skip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// Watches its window's show events (before the X headers: their names clash with Qt's).
class TTaskbarSkipFilter : public QObject {
public:
    // The window is the filter's parent: it deletes the filter with itself, and eventFilter
    // compares against it.
    explicit TTaskbarSkipFilter(QWidget* window) : QObject(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            skip_taskbar_at_show(static_cast<QWidget*>(watched));
        // The event is passed on, so the window still handles its own show.
        return false;
    }
};

}  // namespace

void skip_taskbar_at_show(QWidget* window) {
    // A failed marking means no X display or no window, so no later request is queued either.
    if (!window || !keep_off_taskbar(window)) return;
    // A zero timer fires once control is back in the event loop. The window is the timer's
    // context, so its deletion cancels the call.
    QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
        if (w) ask_off_taskbar(w);
    });
}

void keep_off_taskbar_at_every_show(QWidget* window) {
    if (!window || window->findChild<TTaskbarSkipFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new TTaskbarSkipFilter(window));
}

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

bool keep_off_taskbar(QWidget* window) {
    // The interface is null when the application does not run on X11, which leads to the false
    // below.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window) return false;
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first map.
    const Window id = Window(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom wanted[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    // The states already set stay (a window shown again keeps what it had).
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 1024 atoms are read.
    if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // Xlib hands out format 32 data as an array of longs, also where a long has 64 bits, which
        // is why the cast to Atom fits.
        if (type == XA_ATOM && format == 32) {
            const auto* held = reinterpret_cast<const Atom*>(data);
            atoms.assign(held, held + count);
        }
        XFree(data);
    }
    // Adding only what is missing avoids duplicates at a second show: a window holding one of the
    // two states gets just the other.
    for (const Atom a : wanted)
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    // The property is replaced as a whole, so the list must carry the earlier states too.
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    // Xlib buffers requests; the flush sends them now.
    XFlush(display);
    return true;
}

bool ask_off_taskbar(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window || !window->isVisible()) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window->winId());
    e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
    e.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False));
    e.xclient.data.l[3] = 1;  // from an application
    // The event goes to the root window with the substructure masks, where the window manager
    // listens; the window field says which window is meant.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    return true;
}
