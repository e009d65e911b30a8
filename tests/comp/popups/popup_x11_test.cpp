// Alerts and pop-ups on a real X display (run under xvfb-run, alone and with a window manager):
// an alert's window carries the skip-taskbar and skip-pager states beside the stays-on-top
// state, and again after it was hidden and shown; a pop-up is off the taskbar unless it keeps
// its parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "forms/ny_application.h"
#include "forms/ny_form.h"
#include "popups/on_ny_popup.h"
#include "qt_wait.h"
#include "x_wm_states.h"

namespace {

TEST(PopupAlertsX11, AnAlertStaysOutOfTheTaskbar) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TOnNyPopup c;
    TNY_PopupForm* f = c.ShowPopup("Read confirmation", "Your memo was read.", {}, "Ben", 0, 0, 0,
                                   nullptr, "key", {}, true);
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(f), 3000);
    EXPECT_TRUE(wm_states(f).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // A window manager drops the states at the unmap, so they are set again at the next show.
    // Without one nothing drops them: dropped here by hand, they come back.
    f->hide();
    QTest::qWait(50);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    XDeleteProperty(x11->display(), Window(f->winId()),
                    XInternAtom(x11->display(), "_NET_WM_STATE", False));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(f), 3000);
    c.ClosePopups();
}

TEST(PopupAlertsX11, APopupIsOffTheTaskbarUnlessItKeepsItsParent) {
    for (const bool keeps_parent : {false, true}) {
        SCOPED_TRACE(keeps_parent ? "use_parent" : "plain");
        TNY_form popup;
        popup.NoReadForm = popup.NoSaveForm = true;
        popup.use_form = true;  // placed without its loop
        popup.use_parent = keeps_parent;
        popup.resize(120, 80);
        popup.PL_popup(200, 200);
        popup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        if (keeps_parent) {
            QTest::qWait(200);  // what a window manager would do meanwhile
            EXPECT_FALSE(off_taskbar(&popup)) << wm_states(&popup).join(u' ').toStdString();
        } else {
            NY_TRY_VERIFY_WITH_TIMEOUT(off_taskbar(&popup), 3000);
        }
    }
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
