// The room windows on a real X display (run under xvfb-run, alone and with a window manager):
// the floating room title, a tool window, stays out of the desktop's taskbar and pager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "qt_wait.h"
#include "room/floating_form.h"
#include "window_test_main.h"
#include "x_wm_states.h"

namespace {

TEST(RoomX11, TheFloatingRoomTitleStaysOutOfTheTaskbar) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TFM_floating title(nullptr);
    title.NoSaveForm = true;
    title.Setroom_title(QStringLiteral("Design team"));
    title.move(600, 600);
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
    NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(&title), 3000);
    EXPECT_TRUE(wm_states(&title).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
}

}  // namespace

int main(int argc, char** argv) {
    TWindowTestStart start;
    start.platform = "xcb";
    // No OpenGL: the web engine the room library brings would make a context at the start, and
    // the display's GL driver keeps what it loaded for it past the leak check.
    start.before_application = [] { qputenv("QT_XCB_GL_INTEGRATION", "none"); };
    return run_window_tests(argc, argv, start);
}
