// The capture overlay's screen grab on a real X display (run under xvfb-run): a window of a
// known colour is shown and the desktop's pixels under it come back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "capture_overlay/capture_screen_grab.h"
#include "core/text_lookup.h"

TEST(CaptureScreenGrabX11, TheDesktopsPixelsComeBack) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget w(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(200, 30, 40));
    w.setPalette(p);
    w.setAutoFillBackground(true);
    w.setGeometry(100, 120, 200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    QString error = QStringLiteral("x");
    const QImage shot = capture_grab_screen(QRect(150, 150, 40, 30), &error);
    ASSERT_EQ(shot.size(), QSize(40, 30));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(shot.pixel(20, 15) & 0xFFFFFFu, qRgb(200, 30, 40) & 0xFFFFFFu);
    // Half outside the window: the left columns are the desktop's.
    const QImage edge = capture_grab_screen(QRect(80, 150, 40, 10), &error);
    ASSERT_EQ(edge.size(), QSize(40, 10));
    EXPECT_NE(edge.pixel(5, 5) & 0xFFFFFFu, qRgb(200, 30, 40) & 0xFFFFFFu);
    EXPECT_EQ(edge.pixel(35, 5) & 0xFFFFFFu, qRgb(200, 30, 40) & 0xFFFFFFu);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
