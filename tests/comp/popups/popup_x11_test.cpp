// An alert on a real X display (run under xvfb-run): its window carries the skip-taskbar and
// skip-pager states when it is mapped, beside the stays-on-top states the platform sets, and
// again after it was hidden and shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "forms/ny_application.h"
#include "forms/ny_form.h"
#include "popups/on_ny_popup.h"

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace {

// The names of the window's _NET_WM_STATE atoms.
QStringList wm_states(QWidget* w) {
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

TEST(PopupAlertsX11, AnAlertStaysOutOfTheTaskbar) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TOnNyPopup c;
    TNY_PopupForm* f = c.ShowPopup("Read confirmation", "Your memo was read.", {}, "Ben", 0, 0, 0,
                                   nullptr, "key", {}, true);
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const QStringList expected = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_STAYS_ON_TOP"};
    EXPECT_EQ(wm_states(f).join(u' '), expected.join(u' '));
    // Without a window manager nothing drops the states at the unmap; a window manager does,
    // so they are set again at the next show. Dropped here by hand, they come back.
    f->hide();
    QTest::qWait(50);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    XDeleteProperty(x11->display(), Window(f->winId()),
                    XInternAtom(x11->display(), "_NET_WM_STATE", False));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(wm_states(f).join(u' '), expected.join(u' '));
    c.ClosePopups();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TNY_application app(argc, argv);
    QTemporaryDir dir;
    set_form_cache_dir(dir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
