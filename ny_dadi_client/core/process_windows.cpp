// Other programs' windows through libX11, loaded at run time.
#include "core/process_windows.h"

#include <dlfcn.h>

#include <QElapsedTimer>
#include <vector>

#include "core/shell_process.h"
#include "core/token_strings.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The WM_STATE of a minimised window (ICCCM).
constexpr long kIconicState = 3;

// The Xlib calls used here; one connection per call of the public routines.
struct Xlib {
    void* lib = nullptr;
    Display* display = nullptr;
    decltype(&XOpenDisplay) open_display = nullptr;
    decltype(&XCloseDisplay) close_display = nullptr;
    decltype(&XDefaultRootWindow) default_root = nullptr;
    decltype(&XQueryTree) query_tree = nullptr;
    decltype(&XFree) free_fn = nullptr;
    decltype(&XGetWindowProperty) get_property = nullptr;
    decltype(&XInternAtom) intern_atom = nullptr;
    decltype(&XGetWindowAttributes) get_attributes = nullptr;
    decltype(&XMapRaised) map_raised = nullptr;
    decltype(&XRaiseWindow) raise_window = nullptr;
    decltype(&XSetInputFocus) set_input_focus = nullptr;
    decltype(&XSendEvent) send_event = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetErrorHandler) set_error_handler = nullptr;
    XErrorHandler previous_handler = nullptr;

    template <class F>
    bool sym(F& fn, const char* name) {
        fn = reinterpret_cast<F>(::dlsym(lib, name));
        return fn != nullptr;
    }

    bool open() {
        lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        if (!sym(open_display, "XOpenDisplay") || !sym(close_display, "XCloseDisplay") ||
            !sym(default_root, "XDefaultRootWindow") || !sym(query_tree, "XQueryTree") ||
            !sym(free_fn, "XFree") || !sym(get_property, "XGetWindowProperty") ||
            !sym(intern_atom, "XInternAtom") || !sym(get_attributes, "XGetWindowAttributes") ||
            !sym(map_raised, "XMapRaised") || !sym(raise_window, "XRaiseWindow") ||
            !sym(set_input_focus, "XSetInputFocus") || !sym(send_event, "XSendEvent") ||
            !sym(sync, "XSync") || !sym(set_error_handler, "XSetErrorHandler"))
            return false;
        display = open_display(nullptr);
        if (!display) return false;
        // Windows vanish while they are read: such errors are expected and must not end the
        // process (Xlib's own handler exits).
        previous_handler = set_error_handler([](Display*, XErrorEvent*) { return 0; });
        return true;
    }

    ~Xlib() {
        if (display) {
            sync(display, False);
            set_error_handler(previous_handler);
            close_display(display);
        }
        if (lib) ::dlclose(lib);
    }

    // The property's bytes, or empty when the window has none of that type.
    QByteArray property(Window w, const char* name, Atom type, int* format = nullptr) {
        const Atom atom = intern_atom(display, name, False);
        Atom actual = 0;
        int actual_format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (get_property(display, w, atom, 0, 1024, False, type, &actual, &actual_format, &count,
                         &after, &data) != Success ||
            !data)
            return {};
        const int unit = actual_format == 32 ? int(sizeof(long)) : actual_format / 8;
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count) * unit);
        free_fn(data);
        if (format) *format = actual_format;
        return actual == None ? QByteArray() : bytes;
    }

    long pid_of(Window w) {
        int format = 0;
        const QByteArray b = property(w, "_NET_WM_PID", XA_CARDINAL, &format);
        if (format != 32 || b.size() < qsizetype(sizeof(long))) return 0;
        return *reinterpret_cast<const long*>(b.constData());
    }

    QString title_of(Window w) {
        const QByteArray utf8 =
            property(w, "_NET_WM_NAME", intern_atom(display, "UTF8_STRING", False));
        if (!utf8.isEmpty()) return QString::fromUtf8(utf8);
        return QString::fromLocal8Bit(property(w, "WM_NAME", XA_STRING));
    }

    // Normal (1), iconic (3) or withdrawn (0) as the window manager left it; -1 when unset.
    long wm_state(Window w) {
        const Atom state = intern_atom(display, "WM_STATE", False);
        int format = 0;
        const QByteArray b = property(w, "WM_STATE", state, &format);
        if (format != 32 || b.size() < qsizetype(sizeof(long))) return -1;
        return *reinterpret_cast<const long*>(b.constData());
    }

    bool exists(Window w) {
        XWindowAttributes a;
        return get_attributes(display, w, &a) != 0;
    }

    bool viewable(Window w) {
        XWindowAttributes a;
        return get_attributes(display, w, &a) != 0 && a.map_state == IsViewable;
    }

    std::vector<Window> children(Window w) {
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int n = 0;
        if (!query_tree(display, w, &root, &parent, &list, &n)) return {};
        std::vector<Window> out(list, list + n);
        if (list) free_fn(list);
        return out;
    }
};

}  // namespace

TNY_x_window find_window_of_process(const QString& exe_text, const QString& caption) {
    const int pid = find_process_id(exe_text);
    if (pid == 0) return 0;
    Xlib x;
    if (!x.open()) return 0;
    QElapsedTimer clock;
    clock.start();
    // Depth first from the root: a window, then its children, then its next sibling.
    std::vector<Window> pending{x.default_root(x.display)};
    while (!pending.empty()) {
        if (clock.elapsed() > 4999) return 0;
        const Window w = pending.back();
        pending.pop_back();
        if (x.pid_of(w) == pid && trim_text(x.title_of(w)) == caption && x.exists(w)) return w;
        const std::vector<Window> kids = x.children(w);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
    return 0;
}

TNY_x_window find_process_window(const QString& exe_text, const QString& caption, bool restore) {
    const QString text = exe_text;  // the caller's text may change while the walk waits
    const TNY_x_window w = find_window_of_process(text, caption);
    if (w && restore) restore_and_focus_x_window(w);
    return w;
}

bool restore_and_focus_x_window(TNY_x_window window) {
    if (!window) return false;
    Xlib x;
    if (!x.open() || !x.exists(Window(window))) return false;
    const Window w = Window(window);
    const Window root = x.default_root(x.display);
    if (!x.viewable(w) || x.wm_state(w) == kIconicState) x.map_raised(x.display, w);
    // Ask the window manager to activate it, as a pager does (source 2).
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = x.intern_atom(x.display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    x.send_event(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Without a window manager nobody answers that message: raise and focus it ourselves.
    x.raise_window(x.display, w);
    x.sync(x.display, False);
    if (x.viewable(w)) x.set_input_focus(x.display, w, RevertToParent, CurrentTime);
    x.sync(x.display, False);
    return true;
}

bool is_x_window_shown(TNY_x_window window) {
    if (!window) return false;
    Xlib x;
    if (!x.open()) return false;
    return x.viewable(Window(window)) && x.wm_state(Window(window)) != kIconicState;
}
