// The assembled client on a real X display (run under xvfb-run, alone and with a window
// manager), logged in against the local servers: its tray icon goes into a tray that starts
// after the client (a panel started later in the session), and Esc then hides the window into
// it.
#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <string>

#include "app/app_test_start.h"
#include "app/assembled_client.h"

// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace {

// A system tray as a desktop panel keeps one: the owner of the screen's tray selection,
// announced on the root window; it records the icons that ask to be docked.
class TTestTray {
public:
    TTestTray() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const int screen = DefaultScreen(display_);
        const Window root = RootWindow(display_, screen);
        const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
        const Atom selection = XInternAtom(display_, name.c_str(), False);
        opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
        window_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, selection, window_, CurrentTime);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = root;
        e.xclient.message_type = XInternAtom(display_, "MANAGER", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = CurrentTime;
        e.xclient.data.l[1] = long(selection);
        e.xclient.data.l[2] = long(window_);
        XSendEvent(display_, root, False, StructureNotifyMask, &e);
        XFlush(display_);
    }
    ~TTestTray() {
        if (display_) XCloseDisplay(display_);
    }
    TTestTray(const TTestTray&) = delete;
    TTestTray& operator=(const TTestTray&) = delete;

    [[nodiscard]] bool valid() const { return display_ != nullptr; }
    // Whether an icon asked to be docked (SYSTEM_TRAY_REQUEST_DOCK) so far.
    bool dock_asked() {
        while (display_ && XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == ClientMessage && e.xclient.message_type == opcode_ &&
                e.xclient.data.l[1] == 0)
                docked_ = true;
        }
        return docked_;
    }

private:
    Display* display_;
    Window window_ = 0;
    Atom opcode_ = 0;
    bool docked_ = false;
};

class TrayX11 : public AssembledClient {};

TEST_F(TrayX11, ATrayStartedAfterTheClientTakesItsIconAndEscHidesTheWindowIntoIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    ASSERT_TRUE(link_built_skin());  // the tray's pictures
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    TTestTray tray;
    ASSERT_TRUE(tray.valid());
    EXPECT_TRUE(run_until([&] { return tray.dock_asked(); }, 5000));
    // Esc on the window now puts it into the tray, not onto the taskbar.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return !form->isVisible() && form->Tray(); }, 3000));
    EXPECT_FALSE(form->isMinimized());
}

}  // namespace

int main(int argc, char** argv) {
    // No OpenGL: the web engine would make a context at the start, and the display's GL driver
    // keeps what it loaded for it past the leak check.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return run_app_tests(argc, argv, "xcb");
}
