// The help window: shown without the focus, its hide interval, the click veto, the right-edge
// rule of DisplayHintXY, the bounded DelayShow and the animation gap.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "forms/on_help_window.h"
#include "popups/on_hint_window.h"
#include "test_pictures.h"

namespace {
// Each fixture test gets a shown form with one control near the right edge and a help object of
// its own, displays a balloon through it and checks the window that window() returns. The hint
// window tests stand apart and build their own form. Waits go through QTest::qWait, which keeps
// events running, so hide and animation timers can fire meanwhile. On teardown the help object
// goes first, then the form, which deletes the control as its child.
struct HelpFixture : ::testing::Test {
    QWidget form;
    QWidget* control = new QWidget(&form);
    TOnHelpWindow help;
    HelpFixture() {
        form.setGeometry(1500, 100, 400, 300);
        control->setGeometry(300, 50, 80, 30);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Some tests ask for the window before anything is displayed, to measure it or to read its
    // frame state, so it has to exist without a show.
    TOnCustomDisplayWindow* window() const { return help.DisplayWindow(); }
};
}  // namespace

TEST_F(HelpFixture, ShowsWithoutFocusAndIntervalZeroStaysUp) {
    QWidget* active = QApplication::activeWindow();
    help.DisplayHint(control, QStringLiteral("Saved"), 0);
    ASSERT_TRUE(window()->isVisible());
    EXPECT_TRUE(window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(QApplication::activeWindow(), active);
    // A change of activation can arrive after the show has returned, so the active window is
    // checked again once events have run.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(help.Showing());

    // A show on top of a visible balloon brings its own interval: the earlier 0 would have kept it
    // up, the 100 ms now hide it.
    help.DisplayHint(control, QStringLiteral("Saved"), 100);
    QTest::qWait(250);
    EXPECT_FALSE(window()->isVisible());
}

// A window named as the place stands under the balloon, whichever window is active (none just
// after a modal box closed): the balloon is centred on it, not on the active one or the screen.
TEST_F(HelpFixture, AWindowAsThePlaceCentresTheBalloonOnIt) {
    QWidget other;
    // Placed well to the left of the form, so a balloon centred on the form would miss by far.
    other.setGeometry(200, 150, 500, 400);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    for (QWidget* active : {static_cast<QWidget*>(&form), static_cast<QWidget*>(nullptr)}) {
        QApplication::setActiveWindow(active);
        help.DisplayHint(&other, QStringLiteral("Your vote was sent."), 0);
        ASSERT_TRUE(window()->isVisible());
        // The frame geometry includes a window manager's borders; without any it equals the plain
        // geometry.
        const QRect shown = window()->geometry(), under = other.frameGeometry();
        EXPECT_LE(std::abs(shown.center().x() - under.center().x()), 2)
            << shown.center().x() << " / " << under.center().x();
        EXPECT_LE(std::abs(shown.center().y() - under.center().y()), 2)
            << shown.center().y() << " / " << under.center().y();
        // Hidden between the passes, so the second one tests a fresh show and not the window left
        // from the first.
        help.HideHint(true);
    }
}

TEST_F(HelpFixture, BeforeHideCanVetoTheClick) {
    bool allow = false;
    int hides = 0;
    // The flag is captured by reference and read at each click, so the same handler refuses the
    // first click and lets the second through.
    help.OnBeforeHideEvent = [&](TOnHelpWindow*, bool& can) { can = allow; };
    help.OnHideEvent = [&](TOnHelpWindow*, bool) { ++hides; };
    help.DisplayHint(control, QStringLiteral("Click me"), 0);
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window()->isVisible());
    allow = true;
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(help.Showing());
    // A refused click must not report a hide, so two clicks count as one.
    EXPECT_EQ(hides, 1);
}

TEST_F(HelpFixture, NearTheRightEdgeEndsLeftOfThePositionControl) {
    help.DisplayHintXY(&form, control, QStringLiteral("A rather long help text for the edge"), 70,
                       10, 0, false, true);
    const int control_left = control->mapToGlobal(QPoint(0, 0)).x();
    // The control starts at about 1500 + 300 = 1800, so with the offset of 70 a balloon wider than
    // 50 passes 1920. If it fitted, the edge rule below would not be reached.
    ASSERT_GT(control_left + 70 + window()->width(), 1920);  // would leave the monitor
    // The form is another control: its left edge + form width - control width.
    EXPECT_EQ(window()->geometry().right() + 1, form.x() + form.width() - control->width() - 5);
}

TEST_F(HelpFixture, DelayShowReturnsOnceHidden) {
    help.DisplayHint(control, QStringLiteral("Wait"), 0);
    // Interval 0 sets no hide of its own, so this timer is what ends the wait. It can fire only
    // because DelayShow lets events run while it blocks.
    QTimer::singleShot(150, [this] { help.HideHint(true); });
    QElapsedTimer clock;
    clock.start();
    help.DelayShow();
    EXPECT_LT(clock.elapsed(), 2000);
    // The lower limit leaves some slack below the timer's 150 ms but still shows that the call
    // waited.
    EXPECT_GE(clock.elapsed(), 100);
}

TEST_F(HelpFixture, TwoShowsWithin250MsAreNotAnimated) {
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    help.DisplayHint(control, QStringLiteral("One"), 0);
    EXPECT_TRUE(window()->LastShowAnimated());
    help.HideHint(true);
    help.DisplayHint(control, QStringLiteral("Two"), 0);
    EXPECT_FALSE(window()->LastShowAnimated());
    help.HideHint(true);
    // Longer than the 250 ms gap, so the third show counts as a separate one and is animated
    // again.
    QTest::qWait(300);
    help.DisplayHint(control, QStringLiteral("Three"), 0);
    EXPECT_TRUE(window()->LastShowAnimated());
    // The effect setting belongs to the application, not to this window, so it would carry over
    // into the tests after this one.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

TEST_F(HelpFixture, SizeGrowsWithClickCaptionAndLines) {
    TOnCustomDisplayWindow* w = window();
    w->DisplayCaption = QStringLiteral("One line");
    // Switched on before the first measurement, so the growth checked at the end comes from the
    // click caption's text and not from this flag.
    w->UseClick = true;
    const QSize one = w->CalcDisplaySize();
    w->DisplayCaption = QStringLiteral("One line\r\nTwo lines");
    const QSize two = w->CalcDisplaySize();
    EXPECT_GT(two.height(), one.height());
    w->ClickCaption = QStringLiteral("Click here to open the whole conversation");
    const QSize click = w->CalcDisplaySize();
    EXPECT_GT(click.height(), two.height());
    // The caption is longer than either text line, so it decides the width as well as adding
    // height.
    EXPECT_GT(click.width(), two.width());
}

TEST(HintWindow, TakesEveryTooltipWithTheLabelColumn) {
    QWidget form;
    form.resize(300, 200);
    auto* label = new QWidget(&form);
    label->setGeometry(10, 10, 100, 20);
    label->setToolTip(QStringLiteral("Name|Kim Minsu"));
    form.show();
    TOnHintWindow hints(&form);
    hints.label_char = QStringLiteral("|");
    hints.label_width = 60;
    hints.SetEnabled(true);
    TOnInternalHintWindow* window = hints.HintWindow();

    const auto tooltip = [&] {
        // The event is sent straight to the widget, which skips the hover delay, and the return
        // value tells whether someone handled it.
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        return QApplication::sendEvent(label, &e);
    };
    EXPECT_TRUE(tooltip());  // taken from Qt's own tooltip
    ASSERT_TRUE(window->HintShow());
    EXPECT_TRUE(window->isVisible());
    // The hint keeps the cursor's x and stands 20 pixels lower: 5, 5 becomes 5, 25.
    EXPECT_EQ(window->pos(), label->mapToGlobal(QPoint(5, 25)));
    const int with_label = window->width();
    window->HideHint();

    // The flag lasts for one hint: label_char is empty while that hint shows, and hiding puts the
    // separator back and clears the flag. Without the hide the next hint would lose its column
    // too.
    window->No_Label_char = true;  // one hint without the column
    tooltip();
    const int without = window->width();
    EXPECT_NE(without, with_label);
    EXPECT_TRUE(hints.label_char.isEmpty());
    window->HideHint();
    EXPECT_EQ(hints.label_char, QStringLiteral("|"));  // back after it hid
    EXPECT_FALSE(window->No_Label_char);
    tooltip();
    EXPECT_EQ(window->width(), with_label);
    // Saving a picture does not create missing folders.
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    window->grab().save(QStringLiteral(NY_SCREENS_DIR "/hint_window.png"));

    hints.SetEnabled(false);  // Qt's tooltips again
    EXPECT_FALSE(window->isVisible());
    // Once disabled, Qt may still handle the event and return true, so the check is that this does
    // not bring up the hint window.
    EXPECT_FALSE(tooltip() && window->HintShow());
}

TEST_F(HelpFixture, AnimationStepsThroughTheReadableFrames) {
    QTemporaryDir dir;
    QStringList frames;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("f%1.png").arg(i);
        // The middle one is missing.
        frames << (i == 1 ? dir.filePath(name)
                          : save_test_png(dir.path(), name, 16, QColor(40 * i, 90, 200)));
    }
    help.ImageFiles = frames;
    help.FrameDelay = 30;
    help.DisplayAnimate(control, QStringLiteral("Loading"), 0);
    EXPECT_EQ(window()->FrameIndex(), 0);
    QSet<int> seen;
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(30);
        seen.insert(window()->FrameIndex());
    }
    // Indexes count the loaded frames, not the files: files 0 and 2 become frames 0 and 1. Ten
    // waits of 30 ms leave room for several steps, so both are seen and an index of 2 would show
    // up as a failure.
    EXPECT_EQ(seen, (QSet<int>{0, 1}));  // two readable frames, wrapping
    help.HideHint(true);
}

TEST_F(HelpFixture, FramesAreReadOnceUntilTheirListChanges) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("f0.png"));
    const QString small = save_test_png(dir.path(), QStringLiteral("f1.png"), 16, Qt::red);
    const QString big = save_test_png(dir.path(), QStringLiteral("f2.png"), 24, Qt::blue);
    EXPECT_FALSE(window()->LoadedFrames());
    // The size reported while no frames are loaded.
    EXPECT_EQ(window()->FrameSize(), 32);

    help.ImageFiles = {missing, small, big};
    help.DisplayAnimate(control, QStringLiteral("Loading"), 0);
    EXPECT_TRUE(window()->LoadedFrames());
    // The unreadable file is skipped and does not stop the rest from loading.
    EXPECT_EQ(window()->FrameCount(), 2);
    EXPECT_EQ(window()->FrameSize(), 16);  // the first readable frame's height
    help.HideHint(true);

    // A frame written after the list was read counts only once the list is another.
    save_test_png(dir.path(), QStringLiteral("f0.png"), 20, Qt::green);
    help.DisplayAnimate(control, QStringLiteral("Loading"), 0);
    // The first file exists by now, but the list is the same, so the frames read before are
    // reused; a new read would give 3.
    EXPECT_EQ(window()->FrameCount(), 2);
    help.HideHint(true);
    help.ImageFiles = {missing, big};
    help.DisplayAnimate(control, QStringLiteral("Loading"), 0);
    EXPECT_EQ(window()->FrameCount(), 2);
    // The count is 2 with either list, so the height is what proves the new read: 20 from the file
    // written later, where the old frames gave 16.
    EXPECT_EQ(window()->FrameSize(), 20);
    help.HideHint(true);
}

TEST(HintWindow, CountsTheLinesItCentres) {
    QWidget form;
    TOnHintWindow hints(&form);
    TOnInternalHintWindow* window = hints.HintWindow();
    const TRect one = window->CalcHintRect(400, QStringLiteral("One line"));
    EXPECT_EQ(window->TextLineCount(), 1);
    const TRect three = window->CalcHintRect(400, QStringLiteral("One\rTwo\rThree"));
    EXPECT_EQ(window->TextLineCount(), 3);
    // One line takes 1 + 1 = 2 line heights and three take 3 + 1 = 4, hence exactly double. A lone
    // carriage return is enough to break a line.
    EXPECT_EQ(three.Height(), 2 * one.Height());  // a line height more than the lines
    (void)window->CalcHintRect(400, QStringLiteral("Single again"));
    // The count starts over with each call, so a single line after three gives 1 again.
    EXPECT_EQ(window->TextLineCount(), 1);
}

TEST_F(HelpFixture, AvatarWithInitialsAndClickCaptionScreenshot) {
    QTemporaryDir dir;
    const QString file =
        save_test_png(dir.path(), QStringLiteral("face.png"), 48, QColor(120, 170, 230));
    ASSERT_FALSE(file.isEmpty());
    help.BitmapFile = file;
    help.person_shape = rvdsCircle;
    help.person_width = help.person_height = 40;
    help.UseInitialName = true;
    help.UseInitialColor = clWhite;
    help.User_name = QStringLiteral("김민수");
    help.ClickCaption = QStringLiteral("Click to open");
    help.DisplayHint(control, QStringLiteral("New message from Kim\rTwo files attached"), 0);
    ASSERT_TRUE(window()->isVisible());
    // The picture alone takes 40, so the window must be more than twice as wide to leave room for
    // the text.
    EXPECT_GT(window()->width(), 40 + 40);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    ASSERT_TRUE(window()->grab().save(QStringLiteral(NY_SCREENS_DIR "/help_window.png")));
}
