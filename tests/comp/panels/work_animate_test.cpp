// The work animation: frame file names, centring over the parent, the stopped states, and the
// interval worker.
#include "controls/work_animate.h"

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>

#include "panels_fixture.h"
#include "qt_wait.h"

TEST(WorkAnimation, FrameNamesAndCentring) {
    QWidget parent;  // outlives the animater, which moves into it
    TOnWorkAnimater ani;
    ani.LoadImagefile("busy_", 12);
    ASSERT_EQ(ani.ImageFiles().size(), 12);
    EXPECT_EQ(ani.ImageFiles()[0], "busy_01.png");
    EXPECT_EQ(ani.ImageFiles()[8], "busy_09.png");
    EXPECT_EQ(ani.ImageFiles()[11], "busy_12.png");
    ani.LoadImagefile("busy_", 0);
    EXPECT_TRUE(ani.ImageFiles().isEmpty());
    // Starting with no frames listed leaves it stopped.
    ani.StartAnimation();
    EXPECT_FALSE(ani.Animate());

    const QString base = panels_temp_dir + "/work_";
    for (int i = 1; i <= 3; ++i)
        make_png(QString("work_%1.png").arg(i, 2, 10, QChar('0')), 24, 24,
                 [i](QImage& img) { img.fill(QColor(80 * i, 0, 0)); });
    parent.resize(300, 200);
    parent.show();
    ani.SetFrameDelay(10);
    ani.StartAnimation(&parent, base, true, 0, 3);
    EXPECT_EQ(ani.parentWidget(), &parent);
    EXPECT_TRUE(ani.Animate());
    EXPECT_EQ(ani.size(), QSize(24, 24));
    // Centred by the size it had before the frames were loaded.
    EXPECT_EQ(ani.pos(), QPoint((300 - 32) / 2 - 2, (200 - 32) / 2 - 2));
    NY_TRY_VERIFY(ani.FrameIndex() > 0);
    // A positive top is used as it is; listed frames are kept without rebuild.
    ani.StartAnimation(&parent, "ignored_", false, 40, 3);
    EXPECT_EQ(ani.y(), 40);
    EXPECT_EQ(ani.ImageFiles()[0], base + "01.png");
    ani.StopAnimation();
    EXPECT_FALSE(ani.isVisible());
    EXPECT_FALSE(ani.Animate());
}

TEST(WorkAnimation, FrameThatCannotBeDrawnStops) {
    QWidget parent;
    parent.resize(100, 100);
    make_png("gap_01.png", 16, 16, [](QImage& img) { img.fill(Qt::blue); });
    TOnWorkAnimater ani(&parent);
    ani.SetFrameDelay(5);
    ani.StartAnimation(&parent, panels_temp_dir + "/gap_", true, 0, 3);  // 02 and 03 missing
    EXPECT_EQ(ani.FrameSize(), 16);
    NY_TRY_VERIFY(!ani.Animate());
    EXPECT_EQ(ani.FrameIndex(), 1);
}

TEST(WorkAnimation, IntervalWorkerRunsUntilStopped) {
    std::atomic<int> rounds{0};
    std::atomic<bool> ended{false};
    TOnWorkAniThread worker;
    worker.Interval = 5;
    worker.OnExecute = [&](TOnWorkAniThread*) { ++rounds; };
    worker.OnTerminate = [&](TOnWorkAniThread*) { ended = true; };
    worker.Start();
    NY_TRY_VERIFY(rounds.load() >= 3);
    worker.Stop_execute();
    NY_TRY_VERIFY(ended.load());
    const int after = rounds.load();
    QTest::qWait(30);
    EXPECT_EQ(rounds.load(), after);
    // A throwing handler ends the loop.
    ended = false;
    worker.OnExecute = [](TOnWorkAniThread*) { throw std::runtime_error("frame"); };
    worker.Start();
    NY_TRY_VERIFY(ended.load());
    EXPECT_FALSE(worker.Running());
}
