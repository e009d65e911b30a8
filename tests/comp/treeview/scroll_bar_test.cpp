// The scroll bar: range clamps, layout, repeat timing, track paging, dragging, auto-hide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "controls/on_scroll_bar.h"

namespace {

void press(TOnScrollBar& bar, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(&bar, b, {}, p);
}

// A vertical 12 x 200 bar, range 0..99, page 10, as hosts attach it.
struct VerticalBar {
    TOnScrollBar bar;
    int changes = 0;
    VerticalBar() {
        bar.SetKind(sbVertical);
        bar.resize(12, 200);
        bar.SetRange(0, 99, 10, 0);
        bar.OnChange = [this](TOnScrollBar*) { ++changes; };
        bar.show();
    }
};

}  // namespace

TEST(ScrollBar, DefaultsAndPositionClamps) {
    TOnScrollBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.PageSize(), 0);
    EXPECT_EQ(bar.Kind(), sbHorizontal);
    EXPECT_EQ(bar.size(), QSize(200, 16));
    EXPECT_FALSE(bar.UseButton());

    int changes = 0;
    bar.OnChange = [&](TOnScrollBar*) { ++changes; };
    bar.SetRange(0, 99, 10, 95);  // stored as the last full page, silently
    EXPECT_EQ(bar.Position(), 90);
    EXPECT_EQ(changes, 0);
    const struct { int set, want; } cases[] = {{89, 89}, {99, 90}, {-5, 0}, {90, 90}};
    for (const auto& c : cases) {
        bar.SetPosition(c.set);
        EXPECT_EQ(bar.Position(), c.want) << c.set;
    }
    EXPECT_EQ(changes, 4);  // every change of the stored value fires
    bar.SetPosition(90);
    EXPECT_EQ(changes, 4);  // the same value does not
}

TEST(ScrollBar, VerticalLayoutWithoutArrows) {
    VerticalBar v;
    v.bar.CalcLayout();
    EXPECT_EQ(v.bar.TrackRect(), (TRect{1, 3, 11, 197}));
    EXPECT_EQ(v.bar.ThumbRect(), (TRect{1, 3, 11, 21}));
    v.bar.setEnabled(false);
    v.bar.CalcLayout();
    EXPECT_TRUE(v.bar.ThumbRect().is_empty());  // a disabled bar has no thumb
}

TEST(ScrollBar, HeldArrowRepeatsAndPausesOffTheArrow) {
    VerticalBar v;
    v.bar.SetUseButton(true);
    v.bar.CalcLayout();
    const TRect down = v.bar.PartRect(1);
    const QPoint on(down.Left + 3, down.Top + 3);
    press(v.bar, on);
    EXPECT_EQ(v.bar.Position(), 1);  // at once
    QTest::qWait(300);
    EXPECT_EQ(v.bar.Position(), 1);  // still in the first delay
    QTest::qWait(420);               // 500 ms, then steps of 50 ms
    const int held = v.bar.Position();
    EXPECT_GE(held, 3);
    QTest::mouseMove(&v.bar, QPoint(6, 100));  // off the arrow: paused
    const int paused = v.bar.Position();
    QTest::qWait(200);
    EXPECT_EQ(v.bar.Position(), paused);
    QTest::mouseMove(&v.bar, on);  // back: resumes at 50 ms
    QTest::qWait(200);
    EXPECT_GT(v.bar.Position(), paused);
    QTest::mouseRelease(&v.bar, Qt::LeftButton, {}, on);
    const int released = v.bar.Position();
    QTest::qWait(150);
    EXPECT_EQ(v.bar.Position(), released);
}

TEST(ScrollBar, HeldTrackPagesUntilTheThumbPassesThePointer) {
    VerticalBar v;
    v.bar.LargeChange = 10;
    const QPoint at(6, 120);
    QTest::mouseMove(&v.bar, at);
    press(v.bar, at);
    EXPECT_EQ(v.bar.Position(), 10);
    QTest::qWait(1200);
    v.bar.CalcLayout();
    const TRect thumb = v.bar.ThumbRect();
    EXPECT_LE(thumb.Top, 120);  // stopped once the thumb reached the pointer
    EXPECT_GE(thumb.Bottom, 110);
    const int stopped = v.bar.Position();
    QTest::qWait(200);
    EXPECT_EQ(v.bar.Position(), stopped);
    QTest::mouseRelease(&v.bar, Qt::LeftButton, {}, at);
}

TEST(ScrollBar, DraggingPinsAtBothEnds) {
    VerticalBar v;
    int last = 0;
    v.bar.OnLastChange = [&](TOnScrollBar*) { ++last; };
    press(v.bar, QPoint(6, 10));
    QTest::mouseMove(&v.bar, QPoint(6, 400));
    EXPECT_EQ(v.bar.Position(), 90);  // Max - PageSize + 1
    QTest::mouseMove(&v.bar, QPoint(6, -300));
    EXPECT_EQ(v.bar.Position(), 0);
    QTest::mouseMove(&v.bar, QPoint(6, 100));
    EXPECT_GT(v.bar.Position(), 40);
    EXPECT_LT(v.bar.Position(), 60);
    QTest::mouseRelease(&v.bar, Qt::LeftButton, {}, QPoint(6, 100));
    EXPECT_EQ(last, 1);
}

TEST(ScrollBar, RightClickOnlyReportsThePress) {
    VerticalBar v;
    int downs = 0;
    v.bar.OnMouseDown = [&](TOnScrollBar*, Qt::MouseButton, int, int) { ++downs; };
    press(v.bar, QPoint(6, 150), Qt::RightButton);
    QTest::mouseRelease(&v.bar, Qt::RightButton, {}, QPoint(6, 150));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(v.bar.Position(), 0);
    EXPECT_EQ(v.changes, 0);
}

TEST(ScrollBar, AutoHideShrinksAVerticalBarAfterHalfASecond) {
    QWidget host;
    host.resize(300, 200);
    auto* bar = new TOnScrollBar(&host);
    bar->SetKind(sbVertical);
    bar->setGeometry(288, 0, 12, 200);
    bar->UseHideScoll = true;
    bar->SetRange(0, 99, 10, 0);
    std::vector<bool> seen;
    bar->OnChangeVisible = [&](TOnScrollBar*, bool hide) { seen.push_back(hide); };
    host.show();
    bar->ShowScroll();
    EXPECT_EQ(bar->width(), 12);
    bar->HideScroll();
    QTest::qWait(300);
    EXPECT_EQ(bar->width(), 12);
    QTest::qWait(350);
    EXPECT_EQ(bar->width(), 0);
    bar->ShowScroll();
    EXPECT_EQ(bar->geometry(), QRect(288, 0, 12, 200));
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));

    bar->UseAlwaysVisibleScoll = true;  // never shrinks
    bar->HideScroll();
    QTest::qWait(600);
    EXPECT_EQ(bar->width(), 12);
}

TEST(ScrollBar, WhitePartsShowWhatIsBeneath) {
    QWidget host;
    host.resize(20, 200);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    host.setPalette(pal);
    auto* bar = new TOnScrollBar(&host);
    bar->SetKind(sbVertical);
    bar->setGeometry(0, 0, 12, 200);
    bar->SetRange(0, 99, 10, 0);
    bar->BackColor = 0xFFFFFF;
    bar->ThumbColor = 0x0000FF;  // red thumb
    host.show();
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(shot.pixelColor(6, 150), QColor(10, 200, 30));  // white track: host shows
    EXPECT_EQ(shot.pixelColor(6, 10), QColor(255, 0, 0));
}

TEST(ScrollBar, KeysAndWheelOnlyWhenFocusable) {
    VerticalBar v;
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(6, 50), v.bar.mapToGlobal(QPointF(6, 50)), {}, {0, delta},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v.bar, &e);
    };
    QTest::keyClick(&v.bar, Qt::Key_Down);
    wheel(-120);
    EXPECT_EQ(v.bar.Position(), 0);
    v.bar.SetCanFocused(true);
    const struct {
        Qt::Key key;
        int want;
    } keys[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Up, 1}, {Qt::Key_Left, 0}};
    for (const auto& k : keys) {
        QTest::keyClick(&v.bar, k.key);
        EXPECT_EQ(v.bar.Position(), k.want) << k.key;
    }
    wheel(-120);
    EXPECT_EQ(v.bar.Position(), 1);
    wheel(120);
    EXPECT_EQ(v.bar.Position(), 0);
}

TEST(ScrollBar, KeysReachTheHandlersFirstAndAZeroedKeyMovesNothing) {
    VerticalBar v;
    v.bar.SetCanFocused(true);
    std::vector<int> down, up;
    QString typed;
    v.bar.OnKeyDown = [&](TOnScrollBar*, int& key, Qt::KeyboardModifiers) {
        down.push_back(key);
        if (key == Qt::Key_Up) key = 0;  // the host takes Up for itself
    };
    v.bar.OnKeyUp = [&](TOnScrollBar*, int& key, Qt::KeyboardModifiers) { up.push_back(key); };
    v.bar.OnKeyPress = [&](TOnScrollBar*, QChar& c) { typed += c; };
    QTest::keyClick(&v.bar, Qt::Key_Down);
    QTest::keyClick(&v.bar, Qt::Key_Down);
    QTest::keyClick(&v.bar, Qt::Key_Up);
    QTest::keyClick(&v.bar, Qt::Key_A);
    EXPECT_EQ(v.bar.Position(), 2);
    EXPECT_EQ(down, (std::vector<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_A}));
    EXPECT_EQ(up, down);
    EXPECT_EQ(typed, QStringLiteral("a"));
}

TEST(ScrollBar, PositionFromOffsetSpansTheLastFullPage) {
    VerticalBar v;  // 0..99, page 10: the last full page starts at 90
    const struct {
        double ratio;
        int want;
    } cases[] = {{0.0, 0}, {0.5, 45}, {1.0, 90}};
    for (const auto& c : cases) EXPECT_EQ(v.bar.PositionFromOffset(c.ratio), c.want) << c.ratio;
    v.bar.SetRange(10, 30, 0, 10);  // no page: the whole range
    EXPECT_EQ(v.bar.PositionFromOffset(1.0), 30);
    EXPECT_EQ(v.bar.PositionFromOffset(0.25), 15);
    v.bar.SetBothMarkerWidth(-1);
    EXPECT_EQ(v.bar.BothMarkerWidth(), 16);
    v.bar.SetBothMarkerWidth(0);
    EXPECT_EQ(v.bar.BothMarkerWidth(), 0);
}
