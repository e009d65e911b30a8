// The owner-drawn push button: defaults and writers, kinds, clicks that hand the modal result to
// the window, the outline of each box style, the gradient face, the pressed and disabled looks,
// hover and the frame animation.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <QTimer>

#include "buttons_fixture.h"
#include "controls/on_bit_btn.h"
#include "forms/ny_form.h"
#include "forms/scheme_form.h"
#include "graphics/markup_pictures.h"

namespace {

// Picture i gets a solid colour worked out from its index, so no two pictures look alike: i = 2
// gives (20, 235, 100). Keep count at 26 or less, since 10 * 26 = 260 is outside what QColor
// accepts. Buttons are given the address of the returned list, so a test declares the list before
// the button and it outlives the button.
TNY_image_list coloured_list(int count) {
    TNY_image_list list;
    list.Width = list.Height = 8;
    for (int i = 0; i < count; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(10 * i, 255 - 10 * i, 100));
        list.Images.push_back(image);
    }
    return list;
}

}  // namespace

TEST(BitBtn, NewButtonAndWriterLimits) {
    TOnBitBtn b;
    EXPECT_EQ(b.StartColor(), clWhite);
    EXPECT_EQ(b.EndColor(), TColor(0xF9F1E4));
    EXPECT_EQ(b.LineColor(), TColor(0xDEDCDA));
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_EQ(b.Margin(), -1);
    EXPECT_EQ(b.BoxStyle(), obs_roundrect);
    b.SetMargin(-5);
    EXPECT_EQ(b.Margin(), -1);
    // Starting from -1 a refused value and one reset to -1 would look the same. From 6 the
    // difference shows: -5 leaves 6 in place, so a negative margin is ignored.
    b.SetMargin(6);
    b.SetMargin(-5);
    EXPECT_EQ(b.Margin(), 6);
    b.SetLineWidth(0);
    EXPECT_EQ(b.LineWidth(), 1);
    b.SetLineWidth(-3);
    EXPECT_EQ(b.LineWidth(), 1);
}

TEST(BitBtn, KindsSetCaptionResultAndKeys) {
    struct Row {
        TOnBitBtnKind kind;
        const char* caption;
        int result;
        bool default_button, cancel_button;
    };
    // The modal results and flags belong to the kind alone; bkAll has the plain number 12, and
    // bkHelp leaves mrNone because it is meant to ask for help, not to end the window.
    const Row rows[] = {
        {bkOK, "OK", mrOk, true, false},        {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},    {bkNo, "&No", mrNo, false, true},
        {bkAll, "&All", 12, false, false},      {bkRetry, "&Retry", mrRetry, false, false},
        {bkHelp, "&Help", mrNone, false, false}};
    for (const Row& row : rows) {
        // A fresh button for each row, because Default and Cancel can outlive a change of kind, as
        // the second half shows, and would leak into the next row.
        TOnBitBtn b;
        b.SetKind(row.kind);
        EXPECT_EQ(b.GetKindCaption(), QString::fromUtf8(row.caption)) << row.kind;
        EXPECT_EQ(b.ModalResult, row.result) << row.kind;
        EXPECT_EQ(b.Default(), row.default_button) << row.kind;
        EXPECT_EQ(b.Cancel(), row.cancel_button) << row.kind;
    }

    // Leaving bkCustom drops the caption and the images; going back keeps Default and Cancel.
    const TNY_image_list list = coloured_list(2);
    TOnBitBtn b;
    // Caption and images are filled before the kind changes, so that there is something to lose.
    b.SetCaption("Send");
    b.SetImages(&list);
    b.SetKind(bkCancel);
    EXPECT_TRUE(b.Caption().isEmpty());
    EXPECT_EQ(b.Images(), nullptr);
    b.SetKind(bkCustom);
    // Going back to bkCustom clears the modal result but not the flags. Such a button no longer
    // closes a dialog with mrCancel, yet still counts as its Cancel button.
    EXPECT_EQ(b.ModalResult, mrNone);
    EXPECT_TRUE(b.Cancel());
    EXPECT_FALSE(b.Default());
}

TEST(BitBtn, ClicksHandTheModalResultToTheWindow) {
    TNY_form form;
    form.resize(200, 100);
    // The form is the Qt parent and deletes the button, so the test keeps only a plain pointer.
    auto* ok = new TOnBitBtn(&form);
    ok->SetKind(bkOK);
    ok->setGeometry(10, 10, 80, 26);
    int clicks = 0;
    ok->OnClick = [&](TOnBitBtn*) { ++clicks; };
    form.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult, mrOk);
    EXPECT_EQ(clicks, 1);

    // A fast second click arrives as a double click: it presses the button again.
    clicks = 0;
    // The plain click counts one. Qt reports the second press of a fast pair as a double-click
    // event in place of a press, so a release is sent by hand to complete it, which counts two.
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseDClick(ok, Qt::LeftButton);
    QTest::mouseRelease(ok, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);

    // Esc clicks the Cancel button of the active window.
    auto* cancel = new TOnBitBtn(&form);
    cancel->SetKind(bkCancel);
    cancel->setGeometry(100, 10, 80, 26);
    // A child added after its window was shown stays hidden until it is shown itself.
    cancel->show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus sits on the OK button, so the key reaches the Cancel button only by way of the window.
    // The result was mrOk from the earlier clicks, so mrCancel can only come from Esc.
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Escape);
    EXPECT_EQ(form.ModalResult, mrCancel);
}

TEST(BitBtn, HelpKindAsksTheWindowForTheNearestContext) {
    TNY_form form;
    auto* panel = new QWidget(&form);
    // The context is a dynamic property of the panel and the button is given none, so the search
    // has to climb from the button to its parent to find 42.
    panel->setProperty("HelpContext", 42);
    auto* help = new TOnBitBtn(panel);
    help->SetKind(bkHelp);
    int clicks = 0;
    help->OnClick = [&](TOnBitBtn*) { ++clicks; };
    help->Click();
    EXPECT_EQ(clicks, 1) << "without a help hook the button clicks as usual";
    int shown = 0;
    form.OnHelp = [&](int context) { shown = context; };
    // Once the window has a help hook, the hook takes the click: it receives 42 and OnClick is not
    // run, so the count stays at 1.
    help->Click();
    EXPECT_EQ(shown, 42);
    EXPECT_EQ(clicks, 1);
}

TEST(BitBtn, TheFrameWalkKeepsACaptionButtonOfHelpContext99Hidden) {
    TNY_form owner;
    TOnSchemeForm frame(&owner);
    auto* phone = new TOnBitBtn(&owner);
    auto* other = new TOnBitBtn(&owner);
    phone->SetHelpContext(99);
    frame.AddControl(phone);
    frame.AddControl(other);
    frame.VisibleControls(true);
    // The owner window is not shown in this test, so isVisible() would be false for both buttons.
    // isHidden() tells whether the button itself was hidden.
    EXPECT_TRUE(phone->isHidden());
    EXPECT_FALSE(other->isHidden());
    // The context is looked at on each walk and not remembered from AddControl: with 0 the same
    // call now shows the button.
    phone->SetHelpContext(0);
    frame.VisibleControls(true);
    EXPECT_FALSE(phone->isHidden());
    frame.VisibleControls(false);
    EXPECT_TRUE(phone->isHidden());
    EXPECT_TRUE(other->isHidden());
}

TEST(BitBtn, OutlinePointsOfEachBoxStyle) {
    const int W = 60, H = 24;
    struct Row {
        TOnBoxStyle style;
        // Eight points, clockwise from the top left, two for each corner. A rounded corner is cut
        // by two pixels, so with W = 60 the top edge runs from (2, 0) to (57, 0) and the right
        // edge starts at (59, 2). A square corner repeats its point, which keeps the count at
        // eight. The open-right styles run to x = 60, one past the last column 59, so that edge
        // falls outside the widget.
        std::array<QPoint, 8> points;
    };
    const Row rows[] = {
        {obs_roundrect,
         {{{2, 0},
           {W - 3, 0},
           {W - 1, 2},
           {W - 1, H - 3},
           {W - 3, H - 1},
           {2, H - 1},
           {0, H - 3},
           {0, 2}}}},
        {obs_roundrect_no_right,
         {{{2, 0}, {W, 0}, {W, 2}, {W, H}, {W, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2}}}},
        {obs_roundrect_no_bottom,
         {{{2, 0},
           {W - 3, 0},
           {W - 1, 2},
           {W - 1, H},
           {W - 1, H - 1},
           {0, H - 1},
           {0, H - 1},
           {0, 2}}}},
        {obs_rectangle,
         {{{0, 0},
           {W - 1, 0},
           {W - 1, 0},
           {W - 1, H - 1},
           {W - 1, H - 1},
           {0, H - 1},
           {0, H - 1},
           {0, 0}}}},
        {obs_rectangle_no_right,
         {{{0, 0}, {W, 0}, {W, 0}, {W, H - 1}, {W, H - 1}, {0, H - 1}, {0, H - 1}, {0, 0}}}},
    };
    for (const Row& row : rows) {
        TOnBitBtn b;
        b.resize(W, H);
        b.SetBoxStyle(row.style);
        // The grab runs the paint first, so the points read below belong to the state just
        // painted.
        const QImage image = grab_widget(b);
        EXPECT_EQ(b.OutlinePoints(), row.points) << row.style;
        const bool right_edge =
            row.style != obs_roundrect_no_right && row.style != obs_rectangle_no_right;
        // Half the height is clear of the corners, so this pixel belongs to the right edge alone.
        // Comparing two booleans checks both that the edge is there and that it is missing where
        // the style opens.
        EXPECT_EQ(pixel_at(image, W - 1, H / 2) == b.LineColor(), right_edge) << row.style;
    }

    // The open-bottom style loses its bottom edge while pressed.
    TOnBitBtn b;
    b.resize(W, H);
    b.SetBoxStyle(obs_roundrect_no_bottom);
    EXPECT_EQ(pixel_at(grab_widget(b), W / 2, H - 1), b.LineColor());
    b.setDown(true);
    const QImage pressed = grab_widget(b);
    // Index 5 is the bottom left point. Pressing moves it from (0, 23) to (0, 24), one row below
    // the last one, so the bottom line is no longer seen.
    EXPECT_EQ(b.OutlinePoints()[5], QPoint(0, H));
    EXPECT_NE(pixel_at(pressed, W / 2, H - 1), b.LineColor());

    // Styles without points draw no outline.
    TOnBitBtn none;
    none.resize(W, H);
    none.SetBoxStyle(obs_none);
    const QImage plain = grab_widget(none);
    // The middle of the top and of the left edge, where the outlines of the other styles pass.
    EXPECT_NE(pixel_at(plain, W / 2, 0), none.LineColor());
    EXPECT_NE(pixel_at(plain, 0, H / 2), none.LineColor());
}

TEST(BitBtn, GradientBandsRunFromStartToEnd) {
    TOnBitBtn b;
    b.resize(40, 22);
    b.SetStartColor(make_rgb(0, 0, 0));
    b.SetEndColor(make_rgb(200, 100, 44));
    b.SetLineWidth(2);
    const QImage image = grab_widget(b);
    // Rounded styles leave one more pixel at the sides: the face spans x 3 .. 36, y 2 .. 19.
    const int n = 22 - 2 * 2;
    for (int i = 0; i < n; ++i) {
        // Integer division rounds down and i stops at n - 1, so the end colour itself is not
        // reached: band 9 is (100, 50, 22) and the last, band 17, is (188, 94, 41).
        const TColor want = make_rgb(200 * i / n, 100 * i / n, 44 * i / n);
        EXPECT_EQ(pixel_at(image, 3, 2 + i), want) << "band " << i;
        EXPECT_EQ(pixel_at(image, 36, 2 + i), want) << "band " << i;
    }
}

TEST(BitBtn, PressShiftsTheContentUnlessDisabled) {
    TOnBitBtn b;
    b.resize(80, 26);
    b.SetCaption("Send");
    // Equal start and end colours make the face flat. With a gradient the shifted caption would
    // lie on other bands and the comparison of the two copies would fail.
    b.SetStartColor(clWhite);
    b.SetEndColor(clWhite);
    const QImage up = grab_widget(b);
    b.setDown(true);
    const QImage down = grab_widget(b);
    EXPECT_NE(up, down);
    // Shifted by one pixel: the caption's pixels reappear one down and right.
    EXPECT_EQ(up.copy(4, 4, 70, 16), down.copy(5, 5, 70, 16));

    b.setDown(false);
    b.setEnabled(false);
    const QImage disabled_up = grab_widget(b);
    // The down state is still set on a disabled button, but the paint does not show it: the
    // picture equals the one taken before the press.
    b.setDown(true);
    EXPECT_EQ(grab_widget(b), disabled_up);
}

TEST(BitBtn, HoverReportsButPaintsNothing) {
    TNY_form form;
    auto* b = new TOnBitBtn(&form);
    b->SetCaption("Hover");
    b->resize(80, 26);
    form.show();
    int entered = 0, left = 0;
    b->OnMouseEnter = [&](TOnBitBtn*) { ++entered; };
    b->OnMouseLeave = [&](TOnBitBtn*) { ++left; };
    // Taken before the pointer enters, so an equal picture afterwards proves that hover changes no
    // pixel.
    const QImage before = grab_widget(*b);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->MouseInControl());
    EXPECT_EQ(grab_widget(*b), before);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);

    // The leave event has already ended the first hover, so a second enter would be counted if the
    // button were enabled.
    b->setEnabled(false);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(entered, 1) << "a disabled button reports no hover";
}

TEST(BitBtn, AnimationStepsThroughTheImageList) {
    const TNY_image_list list = coloured_list(16);
    TOnBitBtn b;
    b.SetImages(&list);
    b.SetImageIndex(10);
    b.SetAnimateFrames(3);
    b.SetAnimateInterval(60000);  // stepped by hand below
    b.SetAnimate(true);
    // The timer is reached as a child object of the button. The assertion comes before its first
    // use because findChild gives null when there is none.
    QTimer* timer = b.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    std::vector<int> shown{b.CurrentImageIndex()};
    for (int i = 0; i < 3; ++i) {
        // Invoking the signal by name runs the connected code at once, just as a real tick would,
        // so the test does not wait for the interval.
        QMetaObject::invokeMethod(timer, "timeout");
        shown.push_back(b.CurrentImageIndex());
    }
    // Three frames from image 10 give 10, 11 and 12, and the third tick wraps back to 10.
    EXPECT_EQ(shown, (std::vector<int>{10, 11, 12, 10}));

    // The hook overrides the index worked out from the frame. After the wrap the frame number is
    // 1, hence 101, and the value comes back as given although the list has just 16 images.
    b.OnGetAnimateIndex = [](TOnBitBtn*, std::uint8_t frame, int& index) { index = 100 + frame; };
    EXPECT_EQ(b.CurrentImageIndex(), 101);
    // Stopping puts the frame back to 0 and the index back to 10 even though the hook is still
    // set, so the hook has a say only while the animation runs.
    b.SetAnimate(false);
    EXPECT_EQ(b.CurrentAnimateFrame(), 0);
    EXPECT_EQ(b.CurrentImageIndex(), 10);
}

TEST(BitBtn, DisabledButtonPaintsItsListImageInFourGreyTones) {
    // Corner pixel: the key that stays; then one pixel of each band by R + G + B.
    const QRgb key = qRgb(255, 0, 255);
    // The sums are 50, 180, 330 and 570, one for each tone from black to white.
    const struct {
        QRgb source;
        TColor disabled;
    } bands[] = {{qRgb(10, 20, 20), clBlack},
                 {qRgb(50, 60, 70), clBtnShadow},
                 {qRgb(100, 110, 120), clBtnFace},
                 {qRgb(200, 190, 180), clWhite}};
    TNY_image_list list;
    list.Width = list.Height = 8;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(key);
    // Band i is column 2 + i from row 2 down, so two columns and two rows of the key colour remain
    // at the top left.
    for (int i = 0; i < 4; ++i)
        for (int y = 2; y < 8; ++y) image.setPixel(2 + i, y, bands[i].source);
    list.Images.push_back(image);
    TOnBitBtn b;
    b.resize(60, 30);
    b.SetImages(&list);
    b.SetImageIndex(0);
    const QImage enabled = grab_widget(b);
    // Where the image landed: the first pixel of the first band.
    QPoint at(-1, -1);
    // The search uses the enabled picture, because the disabled one no longer holds the source
    // colours. The inner break leaves one row only; the test on at.x() ends the outer loop.
    for (int y = 0; y < enabled.height() && at.x() < 0; ++y)
        for (int x = 0; x < enabled.width(); ++x)
            if (enabled.pixel(x, y) == bands[0].source) {
                at = {x, y};
                break;
            }
    ASSERT_GE(at.x(), 0);
    b.setEnabled(false);
    const QImage disabled = grab_widget(b);
    for (int i = 0; i < 4; ++i) {
        // Since at is image pixel (2, 2), this is column 2 + i in row 4, well inside band i.
        const QPoint p = at + QPoint(i, 2);
        EXPECT_EQ(enabled.pixel(p), bands[i].source) << i;
        // The mask drops the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(disabled.pixel(p) & 0xFFFFFFu, gfx_rgb_to_pixel(bands[i].disabled) & 0xFFFFFFu)
            << i;
    }
    EXPECT_EQ(disabled.pixel(at - QPoint(1, 1)), key);  // the key colour is left alone
}
