// The graphic button: strip measures and stored values, the hover animation's timing, state
// frames, the count badge, the box outlines, the layouts, and the mouse, accelerator and
// drop-down menu driven by QTest.
#include "controls/graphic_button.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "panels_fixture.h"
#include "qt_wait.h"

namespace {

// The index of a colour is its frame number in the strip, so a sampled pixel tells which frame was
// drawn: darkRed is frame 6.
const std::vector<QColor> kEight = {Qt::red,  Qt::green,   Qt::blue,    Qt::yellow,
                                    Qt::cyan, Qt::magenta, Qt::darkRed, Qt::darkGreen};

}  // namespace

TEST(GraphicButton, StripMeasuresAndStoredValues) {
    TOnGraphicButton b;
    b.SetHotImageFile(
        make_strip("hot100.png", 20, 20, {Qt::red, Qt::red, Qt::red, Qt::red, Qt::red}));
    EXPECT_EQ(b.HotImageWidth(), 100);
    // A strip 100 wide holds five frames of 20.
    EXPECT_EQ(b.FrameCount(), 5);
    b.Setframesize(30);
    // 100 is not a multiple of 30, and the count becomes 0 rather than a rounded 3. The request to
    // play that follows leaves hotplay off.
    EXPECT_EQ(b.FrameCount(), 0);
    b.Sethotplay(true);
    EXPECT_FALSE(b.hotplay());
    b.SethotInterval(0);
    // Values out of range are replaced, not stored: an interval of 0 becomes 150 and a negative
    // Multi_div becomes 0.
    EXPECT_EQ(b.hotInterval(), 150);
    b.SetMulti_div(-2);
    EXPECT_EQ(b.Multi_div(), 0);
    // A frame size that is set gives the image width. At 0 the button's own width stands in.
    EXPECT_EQ(b.GetImageWidth(), 30);
    b.Setframesize(0);
    EXPECT_EQ(b.GetImageWidth(), b.width());
}

TEST(GraphicButton, HoverFramesStepThenPauseOnTheFirst) {
    TOnGraphicButton b;
    b.resize(40, 40);
    b.SetHotImageFile(
        make_strip("hot5.png", 20, 20, {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::yellow}));
    b.SethotInterval(40);
    b.stopInterval = 600;
    b.show();
    b.Sethotplay(true);
    ASSERT_TRUE(b.hotplay());
    EXPECT_TRUE(b.trylock);
    std::vector<std::pair<int, qint64>> seen;  // frame, when it appeared
    QElapsedTimer clock;
    clock.start();
    // Polling every 2 ms or so against steps of 40 ms records each change of frame. Six steps and
    // the pause, about 240 + 640 ms, bring the eighth entry near 900 ms, so the limit of 1500
    // leaves room for a slow machine.
    while (clock.elapsed() < 1500 && seen.size() < 8) {
        if (seen.empty() || seen.back().first != b.hotframe())
            seen.emplace_back(b.hotframe(), clock.elapsed());
        QTest::qWait(2);
    }
    std::vector<int> frames;
    for (auto& s : seen) frames.push_back(s.first);
    // The checks below index up to seen[7], so a run that was too short has to stop here.
    ASSERT_GE(frames.size(), 8u);
    // Frame 0 is the state before the first step and does not come back: the five pictures count
    // from 1 to 5 and wrap to 1.
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 8),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 1, 2}));
    // Frame 1 after the wrap stays for the pause plus one interval.
    EXPECT_GE(seen[7].second - seen[6].second, 600);
    // The step from 5 to 1 comes without the pause, which begins only once frame 1 is showing
    // again.
    EXPECT_LT(seen[6].second - seen[5].second, 400);
    b.Sethotplay(false);
    EXPECT_FALSE(b.trylock);
}

TEST(GraphicButton, StateFramesOfAnOverStrip) {
    TOnGraphicButton b;
    b.resize(60, 30);
    b.Effect = ieOver;
    b.SetBitmapFile(make_strip("over8.png", 20, 20, kEight));
    b.OnlyUsePng = true;
    b.show();
    // ShownFrame tells what the last paint used, so the button is painted by grab() before it is
    // read. Without that it could still give the frame of the previous state.
    auto frame_shown = [&] {
        (void)b.grab();
        return b.ShownFrame();
    };
    EXPECT_EQ(frame_shown(), 0);
    b.setEnabled(false);
    EXPECT_EQ(frame_shown(), 3);
    // Enabled again before Setdown, so that frame 6 answers to the down state alone and not to a
    // mix with the disabled one.
    b.setEnabled(true);
    b.Setdown(true);
    EXPECT_EQ(frame_shown(), 6);
    // The picture drawn is that frame.
    const TRect r = b.image_rect();
    // The point 10, 10 is the middle of a 20 x 20 frame, away from its neighbours in the strip,
    // and darkRed is kEight[6].
    EXPECT_EQ(b.grab().toImage().pixelColor(r.Left + 10, r.Top + 10), QColor(Qt::darkRed));
}

// A click that runs a loop of its own (a picker) while the pointer goes away: after it the
// button is at rest, not hovered by the place of the click's release.
TEST(GraphicButton, AClickWhoseLoopTookThePointerAwayLeavesTheButtonAtRest) {
    QWidget window;
    window.resize(200, 100);
    auto* b = new TOnGraphicButton(&window);
    b->setGeometry(10, 10, 60, 30);
    b->Effect = ieOver;
    b->SetBitmapFile(make_strip("over4.png", 20, 20, {Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    b->OnlyUsePng = true;
    b->OnClick = [&window](QObject*) {
        QEventLoop loop;
        // Queued before the loop starts, so it runs inside it: the pointer leaves for 180, 80
        // while the click handler has not returned. The release was at 30, 15, inside the button,
        // and must not count as the pointer's place afterwards.
        QTimer::singleShot(0, [&] {
            QTest::mouseMove(&window, QPoint(180, 80));
            loop.quit();
        });
        loop.exec();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(b, QPoint(30, 15));
    // The hover has to be there before the click, or the check after it would pass without
    // anything having been cleared.
    NY_TRY_VERIFY(b->Hovered());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_FALSE(b->Hovered());
    (void)b->grab();
    EXPECT_EQ(b->ShownFrame(), 0);
}

// A click that waits with events running, in which the button goes (its bar made again by a
// setting saved meanwhile): the click ends without the button, by the mouse and by its key.
TEST(GraphicButton, AButtonFreedDuringItsClickIsLeftAlone) {
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "key" : "mouse");
        QWidget window;
        window.resize(200, 100);
        // QPointer turns null when the button is deleted, which lets the test ask afterwards
        // whether it is gone.
        QPointer<TOnGraphicButton> b = new TOnGraphicButton(&window);
        b->setGeometry(10, 10, 60, 30);
        b->SetCaption("&Send");
        int clicks = 0;
        b->OnClick = [&](QObject*) {
            // Counted before the loop runs. After it the button and the OnClick it holds are gone,
            // so nothing captured may be used once exec returns.
            ++clicks;
            QEventLoop loop;
            QTimer::singleShot(0, [&] {
                delete b.data();
                loop.quit();
            });
            loop.exec();
        };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The accelerator is a key sent to the window, so the window must be active before Alt+S,
        // the letter after the ampersand in the caption, can reach the button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (by_key)
            QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(b.isNull());
    }
}

TEST(GraphicButton, CountBadgeShowsTheCountOrAMark) {
    // Red, keyed on its top-left pixel.
    const QString badge = make_png("badge.png", 18, 18, [](QImage& i) {
        i.fill(Qt::red);
        i.setPixelColor(0, 0, Qt::magenta);
    });
    struct Case {
        bool new_char, count_use;
        QString text;
    } cases[] = {{false, true, "7"}, {true, true, "N"}, {false, false, ""}};
    // The mark takes the place of the number when use_hot_count_new_char is set, 7 turning into N.
    // Without hot_count_use the badge is still drawn, but its text is empty.
    for (const Case& c : cases) {
        TOnGraphicButton b;
        b.resize(80, 40);
        b.SetHotImageFile(badge);
        b.hot_count = b.hot_count_int_use = true;
        b.hot_count_use = c.count_use;
        b.use_hot_count_new_char = c.new_char;
        b.hot_count_int = 7;
        b.show();
        const QImage img = b.grab().toImage();
        EXPECT_EQ(b.BadgeRect(), (TRect{30, 6, 48, 24})) << c.text.toStdString();
        EXPECT_EQ(b.BadgeText(), c.text);
        // The badge starts at 30, 6, so this is its own pixel 1, 1, diagonally next to the keyed
        // corner.
        EXPECT_EQ(img.pixelColor(31, 7), QColor(Qt::red));
    }
}

TEST(GraphicButton, BoxOutlinesOfEveryStyle) {
    // Filled anew by each call with the eight points of the outline. On a box of 20 x 10 the last
    // column and row are 19 and 9, and a rounded corner is cut by 2: 19 - 2 = 17. A side left open
    // is moved one pixel out, to 20 or -1, so its line falls outside the box.
    QPoint p[8];
    struct Case {
        TOnBoxStyle style;
        bool down;
        std::vector<QPoint> points;
    } cases[] = {
        {obs_roundrect,
         false,
         {{2, 0}, {17, 0}, {19, 2}, {19, 7}, {17, 9}, {2, 9}, {0, 7}, {0, 2}}},
        {obs_roundrect_no_right,
         false,
         {{2, 0}, {20, 0}, {20, 2}, {20, 10}, {20, 9}, {2, 9}, {0, 7}, {0, 2}}},
        {obs_roundrect_no_bottom,
         true,
         {{2, 0}, {17, 0}, {19, 2}, {19, 10}, {19, 10}, {0, 10}, {0, 10}, {0, 2}}},
        {obs_roundrect_no_bottom,
         false,
         {{2, 0}, {17, 0}, {19, 2}, {19, 10}, {19, 9}, {0, 9}, {0, 9}, {0, 2}}},
        {obs_rectangle,
         false,
         {{0, 0}, {19, 0}, {19, 0}, {19, 9}, {19, 9}, {0, 9}, {0, 9}, {0, 0}}},
        {obs_rectangle_no_right,
         false,
         {{0, 0}, {20, 0}, {20, 0}, {20, 9}, {20, 9}, {0, 9}, {-1, 9}, {0, 0}}},
        {obs_rect_round_no_right,
         false,
         {{0, 0}, {20, 0}, {20, 0}, {20, 10}, {20, 9}, {2, 9}, {0, 7}, {0, 2}}},
        {obs_rectangle_no_left_right,
         false,
         {{-1, 0}, {20, 0}, {20, 0}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, 9}, {20, 9}}},
        {obs_rectangle_no_bottom,
         true,
         {{0, 0}, {19, 0}, {19, 0}, {19, 9}, {19, 10}, {0, 10}, {0, 10}, {0, 0}}},
        {obs_rectangle_no_top_bottom,
         false,
         {{0, -1}, {19, -1}, {19, -1}, {19, 9}, {19, 9}, {0, 9}, {0, 9}, {0, -1}}},
    };
    for (const Case& c : cases) {
        // An assertion and not an expectation: p is shared by all cases, and after a refusal it
        // could still hold the points of the one before.
        ASSERT_TRUE(graphic_button_outline(c.style, 20, 10, c.down, p)) << c.style;
        EXPECT_EQ(std::vector<QPoint>(p, p + 8), c.points) << c.style;
    }
    // These two styles have no outline of eight points, which the function reports by returning
    // false.
    EXPECT_FALSE(graphic_button_outline(obs_rect_round_no_left_right, 20, 10, false, p));
    EXPECT_FALSE(graphic_button_outline(obs_none, 20, 10, false, p));

    // A painted rectangle box shows the line colour on its edge and the gradient inside.
    TOnGraphicButton b;
    b.resize(40, 20);
    b.BoxStyle = obs_rectangle;
    b.LineColor = clRed;
    b.show();
    const QImage img = b.grab().toImage();
    EXPECT_EQ(img.pixelColor(20, 0), QColor(Qt::red));
    EXPECT_GE(img.pixelColor(20, 10).red(), 239);
    EXPECT_GE(img.pixelColor(20, 10).blue(), 231);
}

TEST(GraphicButton, CaptionAndPictureLayouts) {
    const QString pic = make_png("pic16.png", 16, 16, [](QImage& i) { i.fill(Qt::blue); });
    struct Case {
        TOnImageLayout layout;
        bool caption;
        TRect image;
    } cases[] = {
        {ilLeft, true, {0, 12, 16, 28}},        {ilLeft, false, {0, 12, 16, 28}},
        {ilTopCenter, false, {42, 12, 58, 28}}, {ilRight, false, {82, 12, 98, 28}},
        {ilBottom, true, {41, 22, 57, 38}},
    };
    // The 16 x 16 picture in a 100 x 40 button is centred at (40 - 16) / 2 = 12 down and (100 -
    // 16) / 2 = 42 across. On the right and at the bottom 2 pixels stay free: 100 - 2 - 16 = 82
    // and 40 - 2 - 16 = 22.
    for (const Case& c : cases) {
        // A new button for each case keeps a caption or layout from carrying over to the next.
        TOnGraphicButton b;
        b.resize(100, 40);
        b.SetBitmapFile(pic);
        b.ImageLayout = c.layout;
        if (c.caption) b.SetCaption("Go");
        b.show();
        (void)b.grab();
        EXPECT_EQ(b.image_rect(), c.image) << c.layout << " caption " << c.caption;
    }
}

TEST(GraphicButton, HoverPressClickAcceleratorAndMenu) {
    QWidget window;
    window.resize(200, 100);
    auto* b = new TOnGraphicButton(&window);
    b->setGeometry(10, 10, 100, 30);
    b->SetCaption("&Send");
    int clicks = 0, enters = 0, leaves = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    b->OnMouseEnter = [&](QObject*) { ++enters; };
    b->OnMouseLeave = [&](QObject*) { ++leaves; };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseMove(b, QPoint(50, 15));
    NY_TRY_VERIFY(b->Hovered());
    EXPECT_EQ(enters, 1);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_TRUE(b->Pressed());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(clicks, 1);
    // The point 180, 80 is outside the button, which ends at 110, 40. The leave may arrive later
    // than the move, so the next line polls for it.
    QTest::mouseMove(&window, QPoint(180, 80));
    NY_TRY_VERIFY(!b->Hovered());
    EXPECT_EQ(leaves, 1);

    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // The key makes a full click, the second in all, and leaves no pressed state behind.
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b->Pressed());
    b->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // Still 2: a disabled button ignores its accelerator.
    EXPECT_EQ(clicks, 2);
    b->setEnabled(true);

    QMenu menu;
    menu.addAction("Forward");
    b->PopupMenu = &menu;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 15));
    NY_TRY_VERIFY(menu.isVisible());
    // The menu opens with its top-left corner at the button's bottom-left one, in screen
    // coordinates.
    EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(0, b->height())));
    // Closed before the next press, which an open popup would otherwise take for itself.
    menu.hide();

    // With no_down_action a press does not mark the button pressed.
    b->no_down_action = true;
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_FALSE(b->Pressed());
    // Ends the press begun above, so no mouse button stays down when the test finishes.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 15));
}
