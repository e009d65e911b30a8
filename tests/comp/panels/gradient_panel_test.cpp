// The gradient panel: gradients, borders and client insets, the frame shade once per
// appearance, the button menu layout and its modal run, the hide timer, and the skinned
// frame's inactive caption panel.
#include "controls/gradient_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "forms/common_form.h"
#include "forms/scheme_form.h"
#include "panels_fixture.h"
#include "qt_wait.h"

namespace {

QColor rgb(TColor c) {
    // Takes a colour through gfx_rgb_to_pixel, so an expected value is compared as a pixel and not
    // by the byte order of TColor.
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

// Channel distance of two colours.
int distance(const QColor& a, const QColor& b) {
    // The sum over three channels runs from 0 to 765, so a limit of 3 allows one step in each
    // channel, or three steps in one. Alpha is not compared.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

}  // namespace

TEST(GradientPanel, GradientsMeetWhereTheirStylesSay) {
    TOnGradientPanel panel;
    panel.resize(200, 100);
    // A new panel: button face on the left, window colour on the right.
    EXPECT_LE(distance(grabbed_pixel(&panel, 0, 50), rgb(clBtnFace)), 3);
    EXPECT_LE(distance(grabbed_pixel(&panel, 199, 50), rgb(clWindow)), 3);

    panel.SetBeginColor(make_rgb(255, 0, 0));
    panel.SetEndColor(make_rgb(0, 0, 255));
    // The two half styles run opposite ways: gtHalf has the begin colour in the middle column and
    // the end colour at both sides, while gtVertHalf has the end colour in the middle row and the
    // begin colour at top and bottom.
    panel.SetGradientStyle(gtHalf);
    // Over 100 columns a channel moves about 2.55 a column, and red falls while blue rises, so one
    // column off the middle costs about 5. The limit of 8 allows that.
    EXPECT_LE(distance(grabbed_pixel(&panel, 99, 50), QColor(255, 0, 0)), 8);
    EXPECT_LE(distance(grabbed_pixel(&panel, 0, 50), QColor(0, 0, 255)), 8);
    EXPECT_LE(distance(grabbed_pixel(&panel, 199, 50), QColor(0, 0, 255)), 8);
    panel.SetGradientStyle(gtVertHalf);
    // Only 50 rows carry each half here, about 5.1 a channel and 10 in distance for one row, hence
    // the wider limit of 12 than for the columns.
    EXPECT_LE(distance(grabbed_pixel(&panel, 100, 50), QColor(0, 0, 255)), 12);
    EXPECT_LE(distance(grabbed_pixel(&panel, 100, 0), QColor(255, 0, 0)), 12);
    EXPECT_LE(distance(grabbed_pixel(&panel, 100, 99), QColor(255, 0, 0)), 12);
}

TEST(GradientPanel, BordersInsetTheClientAndRoundTheShape) {
    TOnGradientPanel panel;
    panel.resize(100, 60);
    panel.SetBorderTop(true);
    // TRect holds left, top, right and bottom as coordinates, with right and bottom just past the
    // last pixel. The top border alone takes one row at the bottom as well, 60 - 1 = 59, and the
    // Qt margins have to agree with that.
    EXPECT_EQ(panel.ClientRect(), (TRect{0, 1, 100, 59}));
    EXPECT_EQ(panel.contentsMargins(), QMargins(0, 1, 0, 1));
    panel.SetBorderTop(false);
    panel.SetBorderBottom(true);
    panel.SetBorderGap(2);
    // The gap is added to the one-pixel border: 1 + 2 = 3 rows off the bottom, 60 - 3 = 57. The
    // top is back at 0 because its border was turned off.
    EXPECT_EQ(panel.ClientRect(), (TRect{0, 0, 100, 57}));
    panel.SetBorderSide(true);
    // Each side gives up the same 1 + 2 pixels, so left is 3 and right is 100 - 3 = 97.
    EXPECT_EQ(panel.ClientRect(), (TRect{3, 0, 97, 57}));

    panel.SetBorderStyle(bsSingle);
    // A single border replaces the separate ones: the bottom and side borders and the gap of 2 are
    // still set, yet the inset is 1 on each edge.
    EXPECT_EQ(panel.ClientRect(), (TRect{1, 1, 99, 59}));
    panel.SetBorderColor(clRed);
    panel.SetRoundRadius(8);
    // Rounding cuts the corner pixel out of the widget's mask but leaves the middle of the top
    // edge in it.
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(panel.mask().contains(QPoint(50, 0)));
    // The anti-aliased outline: red on the edge's middle, blended near it.
    const QImage img = panel.grab().toImage();
    EXPECT_GT(img.pixelColor(50, 1).red(), 150);
    EXPECT_LT(img.pixelColor(50, 1).green(), 150);
    EXPECT_GT(img.pixelColor(50, 3).green(), 200);
}

TEST(GradientPanel, FrameShadeIsDrawnOncePerAppearance) {
    QWidget owner;
    owner.resize(200, 120);
    owner.setAutoFillBackground(true);
    // The shade is laid over what ParentImageControl shows, so the owner gets a plain white
    // background to make the result computable.
    owner.setPalette(QPalette(QColor(255, 255, 255)));
    auto* panel = new TOnGradientPanel(&owner);
    panel->setGeometry(0, 0, 200, 30);
    panel->hide();
    panel->ParentImageControl = &owner;
    panel->FixFrame = true;
    panel->SetGradientStyle(gtFrame);
    panel->SetframeBrushColor(clBlack);
    owner.show();
    panel->ShowFrame();
    EXPECT_EQ(panel->height(), 30);
    const QColor first = grabbed_pixel(panel, 100, 15);
    EXPECT_TRUE(panel->FramePainted());
    EXPECT_NEAR(first.red(), 127, 3);                 // white under black at opacity 128
    EXPECT_EQ(grabbed_pixel(panel, 100, 15), first);  // not shaded twice
    // Hiding drops the painted state, so the next showing shades the owner's picture afresh.
    // Shading the shaded picture again would give about 127 * 127 / 255 = 63 instead of 127.
    panel->HideFrame();
    EXPECT_FALSE(panel->FramePainted());
    panel->ShowFrame();
    EXPECT_EQ(grabbed_pixel(panel, 100, 15), first);

    // Without FixFrame a frame takes its parent's height.
    panel->FixFrame = false;
    panel->ShowFrame();
    EXPECT_EQ(panel->height(), 120);
}

TEST(GradientPanel, HideTimerHidesUnlessShownAgain) {
    TOnGradientPanel panel;
    int hidden = 0;
    panel.OnHide = [&](QObject*) { ++hidden; };
    panel.UseHideTimer = true;
    panel.HideInterval = 150;
    panel.ShowFrame();
    panel.HideFrameTimer();
    // The frame counts as closed from the call on, while the widget stays visible until
    // HideInterval has run out.
    EXPECT_FALSE(panel.IsShowFrame());
    EXPECT_TRUE(panel.isVisible());
    QTest::qWait(60);
    // Shown again after about 60 of the 150 ms. The wait of 250 ms that follows reaches well past
    // the first deadline, so a timer still running would have hidden the panel and counted in
    // OnHide.
    panel.ShowFrame();
    QTest::qWait(250);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(hidden, 0);
    panel.HideFrameTimer();
    NY_TRY_VERIFY_WITH_TIMEOUT(!panel.isVisible(), 2000);
    EXPECT_EQ(hidden, 1);
    // Without the timer the frame hides at once and OnHide stays quiet.
    panel.UseHideTimer = false;
    panel.ShowFrame();
    panel.HideFrameTimer();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(hidden, 1);
}

namespace {

// A window with a panel holding a three-item button menu and a plain button beside it.
struct MenuWindow {
    QWidget window;
    // The children are made in the member initialisers with window as parent, so window has to
    // stay declared before them. It also deletes them.
    TOnGradientPanel* panel = new TOnGradientPanel(&window);
    QPushButton* other = new QPushButton("other", &window);
    int clicks[3] = {0, 0, 0};
    int other_clicks = 0;

    MenuWindow() {
        window.resize(400, 300);
        panel->setGeometry(0, 0, 300, 300);
        other->setGeometry(310, 10, 80, 30);
        QObject::connect(other, &QPushButton::clicked, [this] { ++other_clicks; });
        // The picture is 24 wide, which is where the right edge of 250 + 24 in the layout test
        // comes from.
        const QString pic = make_png("menu.png", 24, 24, [](QImage& i) { i.fill(Qt::blue); });
        const char* names[] = {"mail", "chat", "file"};
        for (int i = 0; i < 3; ++i) {
            auto* item = new TOnButtonMenuItem;
            item->BtnName = names[i];
            item->Caption = QString("Item %1").arg(i);
            item->ButtonFile = pic;
            // Only the middle item has BtnNoClick: a click on it closes the frame without calling
            // its OnClick.
            item->BtnNoClick = i == 1;
            item->OnClick = [this, i](QObject*) { ++clicks[i]; };
            panel->AddButtonMenu(item);
        }
        panel->MenuButtonTop = 200;
        panel->MenuButtonLeft = 250;
        // Hidden explicitly before the window is shown, because Qt shows a parent's other children
        // along with it. The panel then appears only through ShowModalFrame.
        panel->hide();
        window.show();
    }
    // Reads BtnRect as it stands at the call, so the menu must have been laid out by then: the
    // modal tests call this inside act. GetButtonMenu gives nullptr past the last item, so i must
    // be 0 to 2.
    QPoint centre(int i) const {
        const TRect r = panel->GetButtonMenu(i)->BtnRect;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Runs the modal frame; act runs once the frame is up.
    void run(const std::function<void()>& act) {
        // The timer has to be set first, since ShowModalFrame returns only when the frame closes,
        // and act is delivered by the events that run meanwhile. An act that does not close the
        // frame leaves the test waiting.
        QTimer::singleShot(50, [act] { act(); });
        panel->ShowModalFrame();
    }
};

}  // namespace

TEST(GradientPanel, ButtonMenuGrowsUpwardsFromItsTop) {
    MenuWindow w;
    w.panel->draw_button_menus();
    // The last item stands at MenuButtonTop and earlier ones go up by 36 each: 200, 164, 128. An
    // item is 156 - 128 = 28 high, which leaves 8 between items.
    EXPECT_EQ(w.panel->GetButtonMenu(2)->BtnRect.Top, 200);
    EXPECT_EQ(w.panel->GetButtonMenu(1)->BtnRect.Top, 164);
    EXPECT_EQ(w.panel->GetButtonMenu(0)->BtnRect.Top, 128);
    EXPECT_EQ(w.panel->GetButtonMenu(0)->BtnRect.Bottom, 156);
    EXPECT_EQ(w.panel->GetButtonMenu(0)->BtnRect.Right, 250 + 24);
    EXPECT_EQ(w.panel->GetButtonMenu(3), nullptr);
    EXPECT_EQ(w.panel->FindButtonMenu(w.centre(1).x(), w.centre(1).y()), w.panel->GetButtonMenu(1));
    EXPECT_EQ(w.panel->FindButtonMenu(10, 10), nullptr);
}

TEST(GradientPanel, ModalFrameEndsAtThePressThatReachesItsTarget) {
    MenuWindow w;
    // A menu button: its OnClick fires once, the frame closes.
    w.run([&] { QTest::mouseClick(w.panel, Qt::LeftButton, {}, w.centre(0)); });
    // One MenuWindow serves all four runs and its counters are not reset, so each later check
    // includes what earlier runs counted.
    EXPECT_EQ(w.clicks[0], 1);
    EXPECT_FALSE(w.panel->isVisible());
    EXPECT_FALSE(w.panel->IsShowFrame());
    // A button that only closes.
    w.run([&] { QTest::mouseClick(w.panel, Qt::LeftButton, {}, w.centre(1)); });
    EXPECT_EQ(w.clicks[1], 0);
    EXPECT_FALSE(w.panel->isVisible());
    // A press elsewhere closes the frame and still reaches its target.
    w.run([&] { QTest::mouseClick(w.other, Qt::LeftButton); });
    EXPECT_EQ(w.other_clicks, 1);
    EXPECT_FALSE(w.panel->isVisible());
    // Leaving the application closes it.
    w.run([] {
        QEvent leave(QEvent::ApplicationDeactivate);
        // Sent straight to the application object, so the frame gets it at once with no pointer or
        // real focus change involved.
        QCoreApplication::sendEvent(qApp, &leave);
    });
    EXPECT_FALSE(w.panel->isVisible());
    // The one click is still that of the first run: neither the press on the other button nor the
    // deactivation fired an item.
    EXPECT_EQ(w.clicks[0] + w.clicks[2], 1);
}

TEST(GradientPanel, InactiveSkinnedWindowShadesItsCaptionBand) {
    install_frame_panel_hook();
    TNY_common_form owner;
    owner.resize(300, 200);
    auto* frame = new TOnSchemeForm(&owner);
    frame->CaptionHeight = 30;
    frame->BorderColor = clRed;
    frame->inactive_color = clBlack;
    frame->ShowFrame = true;
    frame->SetSkinActive(true);
    owner.show();
    QEvent change(QEvent::ActivationChange);
    // Sent by hand so the handler runs now. The event carries no state of its own, so the result
    // depends on whether the window is active at that moment.
    QCoreApplication::sendEvent(&owner, &change);  // not the active window
    // The cast gives null both when there is no frame panel and when it is of another class, and
    // the assertion ends the test before it is used.
    auto* panel = qobject_cast<TOnGradientPanel*>(frame->FramePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The band is as wide as the owner and CaptionHeight high, and its brush is the inactive
    // colour lightened by 64, not the colour itself.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(panel->frameBrushColor(), gfx_color_lighten(clBlack, 64));
    EXPECT_EQ(panel->GradientStyle(), gtFrame);
    owner.activateWindow();
    // The window must really be active before the same event goes out again, or the handler would
    // still find it inactive and keep the panel up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QCoreApplication::sendEvent(&owner, &change);
    EXPECT_FALSE(panel->isVisible());
}

TEST(GradientPanel, SampledColoursAndTheFramePanelMaker) {
    TOnGradientPanel panel;
    panel.resize(120, 60);
    EXPECT_EQ(panel.erase_color(), clWindow);  // no picture: the begin colour
    EXPECT_EQ(panel.GetImageColor(-1, -1), clWindow);
    // Dark red at the top, light grey at the bottom.
    panel.SetBackgroundStyle(bsStretched);
    // The colours change at row 20 of the 80 x 40 picture. Stretched by 1.5 to 120 x 60, that
    // boundary lies at row 30.
    panel.SetBackImageFile(make_png("two_tone.png", 80, 40, [](QImage& img) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                img.setPixelColor(x, y, y < 20 ? QColor(120, 0, 0) : QColor(220, 220, 220));
    }));
    EXPECT_EQ(panel.erase_color(), make_rgb(120, 0, 0));
    EXPECT_EQ(panel.erase_bottom_color(), make_rgb(220, 220, 220));
    // Coordinates of -1 name no pixel: the answer is the same as erase_color, here the top colour
    // and, without a picture, the begin colour.
    EXPECT_EQ(panel.GetImageColor(-1, -1), make_rgb(120, 0, 0));
    EXPECT_EQ(panel.GetImageColor(10, 30), make_rgb(220, 220, 220));

    QWidget control;
    control.resize(150, 90);
    control.show();
    // The panel has two owners, the pointer and its parent control. Declared after control, the
    // pointer goes first and the panel takes itself off its parent. In the other order it would be
    // deleted twice.
    std::unique_ptr<TOnGradientPanel> frame(make_frame_panel(&control, clWhite, clNone));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), &control);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 150, 90));
    EXPECT_TRUE(frame->IsShowFrame());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->BorderStyle(), bsSingle);
    EXPECT_EQ(frame->BeginColor(), gfx_color_darken(clWhite, 128));
    EXPECT_EQ(frame->frameBrushColor(), clBlack);
    // With clNone as the third argument the border comes out as clBtnShadow.
    EXPECT_EQ(frame->BorderColor(), clBtnShadow);
}

TEST(GradientPanel, PersonPictureWithInitialsOnTheFrame) {
    QWidget owner;
    owner.resize(120, 120);
    owner.setAutoFillBackground(true);
    owner.setPalette(QPalette(QColor(255, 255, 255)));
    auto* panel = new TOnGradientPanel(&owner);
    panel->setGeometry(0, 0, 120, 120);
    panel->ParentImageControl = &owner;
    panel->SetGradientStyle(gtFrame);
    panel->UsePaintPerson = panel->UseInitialName = true;
    panel->PersonEmptyFile =
        make_png("empty_person.png", 50, 50, [](QImage& i) { i.fill(QColor(0, 120, 0)); });
    panel->person_username = "Kim";
    panel->UseInitialColor = clWhite;
    panel->hide();
    owner.show();
    panel->ShowFrame();
    const QImage img = panel->grab().toImage();
    // Centred 50 x 50 circle: green at its middle ring, the initial in white at the centre.
    EXPECT_NEAR(img.pixelColor(61, 45).green(), 120, 8);
    // The circle spans 35 to 85, as (120 - 50) / 2 = 35. This point lies 10 rows under its top
    // edge and 15 above its centre, clear of both the rim and the letter.
    EXPECT_LT(img.pixelColor(61, 45).red(), 20);
    EXPECT_GT(img.pixelColor(5, 5).red(), 100);  // the shaded white outside
    bool white = false;
    // Where the strokes fall depends on the font, so one pure white pixel in the middle square is
    // enough. The owner's white cannot be mistaken for it, since green covers this area.
    for (int y = 50; y < 72 && !white; ++y)
        for (int x = 50; x < 72; ++x) white |= img.pixelColor(x, y) == QColor(255, 255, 255);
    EXPECT_TRUE(white);
}
