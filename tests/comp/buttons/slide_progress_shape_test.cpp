// The slide bar, the two-colour progress bar and the plain shape, driven and painted offscreen.
#include <QLineEdit>
#include <QTest>

#include "buttons_fixture.h"
#include "controls/custom_progress_bar.h"
#include "controls/on_shape.h"
#include "controls/on_slide_bar.h"

namespace {

TEST(SlideBar, PositionsSnapHalvesToEvenAndStayInTheRange) {
    TOnSlideBar bar;
    bar.SetMax(10);
    QLineEdit shown;
    bar.Associate = &shown;
    int changes = 0;
    bar.OnChange = [&](QObject*) { ++changes; };
    struct Case {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {7.2, 7}, {-3, 0}, {42, 10}};
    // Each case yields a value different from the one before it (2, 4, 7, 0, 10), so no step is a
    // repeat; the last one leaves 10 behind for the checks below.
    for (const Case& c : cases) {
        bar.SetPosition(c.in);
        EXPECT_EQ(bar.Position(), c.out) << c.in;
    }
    EXPECT_EQ(shown.text(), "10");
    const int before = changes;
    bar.SetPosition(10);
    EXPECT_EQ(changes, before) << "the same value fires nothing";
    bar.SetMax(-5);
    EXPECT_EQ(bar.Max(), 0) << "a maximum below the minimum is the minimum";
}

TEST(SlideBar, DraggingAVerticalBarReachesMaxAtTheTopAndMinAtTheBottom) {
    TOnSlideBar bar;
    bar.resize(20, 200);
    bar.SetMin(80);
    bar.SetMax(255);
    bar.show();
    // The drag starts at mid-height, so the end value has to come from where the mouse goes and
    // not from the press alone.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 100));
    QTest::mouseMove(&bar, QPoint(10, 0));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 0));
    EXPECT_EQ(bar.Position(), 255);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 100));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_EQ(bar.Position(), 80);
    QTest::mouseMove(&bar, QPoint(10, 150));
    EXPECT_EQ(bar.Position(), 80) << "a move without the button changes nothing";

    // Horizontal: the kind swaps the sides, the thumb is painted where the position puts it.
    bar.SetKind(sbnyHorizontal);
    EXPECT_EQ(bar.size(), QSize(200, 20));
    bar.BeginColor = bar.EndColor = clRed;
    bar.SetPosition(255);
    const QImage at_end = grab_widget(bar);
    EXPECT_EQ(pixel_at(at_end, 195, 10), clRed);
    EXPECT_NE(pixel_at(at_end, 5, 10), clRed);
    bar.SetMin(bar.Max());
    bar.grab();  // an empty range keeps the thumb at its start, no division by zero
}

TEST(ProgressBar, FillsItsShareOfTheWidthInTwoColours) {
    TCustomProgressBar bar;
    bar.resize(300, 10);
    bar.SetMax(3);
    struct Case {
        int position, right;
    } cases[] = {{1, 99}, {2, 201}, {3, 300}, {0, 0}};
    // The fill goes through a whole percentage: 1 of 3 is 33 %, and 33 % of 300 is 99; 2 of 3
    // rounds to 67 %, which gives 201 and not the exact 200.
    for (const Case& c : cases) {
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.FillRect().Right, c.right) << c.position;
    }
    bar.SetPosition(1);
    // With 99 columns filled, x = 50 lies in the fill and x = 250 in the rest.
    const QImage shot = grab_widget(bar);
    EXPECT_EQ(pixel_at(shot, 50, 5), make_rgb(105, 144, 237));
    EXPECT_EQ(pixel_at(shot, 250, 5), make_rgb(219, 228, 251));
    bar.SetMax(0);
    EXPECT_EQ(bar.Percent(), 0);
    EXPECT_TRUE(bar.FillRect().is_empty()) << "a maximum of 0 shows only the empty colour";
}

TEST(Shape, SquareAndCircleKeepTheirSidesEqual) {
    TShape shape;
    shape.resize(80, 40);
    shape.SetShape(stSquare);
    const TRect r = shape.FigureRect();
    EXPECT_EQ(r.Width(), r.Height());
    EXPECT_EQ(r.Left, 20) << "centred";
    TNY_brush brush;
    brush.Color = clBlue;
    shape.SetBrush(brush);
    shape.SetShape(stCircle);
    const QImage shot = grab_widget(shape);
    EXPECT_EQ(pixel_at(shot, 40, 20), clBlue);
    // (21, 1) lies inside the square's 20..60 by 0..40, but it is 19 away from the centre (40, 20)
    // on both axes, about 27 in all and beyond the radius of 20.
    EXPECT_NE(pixel_at(shot, 21, 1), clBlue) << "outside the circle";
}

}  // namespace
