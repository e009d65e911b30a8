// The scroll box: content height, the bar's range and visibility, children and bar moving in
// step (wheel, keys, jumps, growth), the wheel without bars, and focus on click.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "controls/on_scroll_bar.h"
#include "controls/on_scroll_box.h"
#include "lists_fixture.h"

namespace {

struct BoxWindow : ::testing::Test {
    QWidget window;
    TOnScrollBox* box = nullptr;
    TOnScrollBar* bar = nullptr;
    QWidget* top_child = nullptr;
    QWidget* low_child = nullptr;
    void SetUp() override {
        window.resize(300, 400);
        box = new TOnScrollBox(&window);
        box->setGeometry(10, 10, 200, 200);
        top_child = new QWidget(box);
        top_child->setGeometry(5, 0, 150, 40);
        low_child = new QWidget(box);
        low_child->setGeometry(5, 260, 150, 40);  // lowest bottom 300
        bar = new TOnScrollBar(&window);
        bar->resize(12, 200);
        bar->SmallChange = 7;
        bar->LargeChange = 50;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void wheel(QWidget* w, int delta) { send_wheel(w, QPoint(20, 20), delta); }
    // Children stand exactly the bar's position above their unscrolled places.
    void expect_in_step() {
        const int p = bar->Position();
        EXPECT_EQ(top_child->y(), 0 - p);
        EXPECT_EQ(low_child->y(), 260 - p);
        EXPECT_EQ(box->VerticalOffset(), p);
    }
};

}  // namespace

TEST_F(BoxWindow, ContentHeightGivesTheBarItsRange) {
    box->SetVertScrollBar(bar);
    EXPECT_EQ(box->MaxBottom(), 310);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 310);
    EXPECT_EQ(bar->PageSize(), 200);
    EXPECT_EQ(bar->x(), box->x() + box->width() - bar->width());
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 111);
    expect_in_step();
    bar->SetPosition(-3);
    EXPECT_EQ(bar->Position(), 0);
    expect_in_step();
}

TEST_F(BoxWindow, TallEnoughBoxHidesTheBarAndReturnsTheChildren) {
    box->SetVertScrollBar(bar);
    bar->SetPosition(60);
    expect_in_step();
    box->resize(200, 310);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->Max(), 0);
    EXPECT_EQ(bar->PageSize(), 0);
    EXPECT_EQ(top_child->y(), 0);
    EXPECT_EQ(low_child->y(), 260);
}

TEST_F(BoxWindow, GrowthWhileScrolledLeavesNoEmptyBand) {
    box->SetVertScrollBar(bar);
    bar->SetPosition(111);
    box->resize(200, 260);  // the highest position is now 51
    EXPECT_EQ(bar->Position(), 51);
    expect_in_step();
    // The content ends at the client's bottom (the bar allows one pixel past its page).
    const int content_bottom = low_child->y() + low_child->height() + box->AddBottomSpace;
    EXPECT_GE(content_bottom, box->ClientHeight() - 1);
    EXPECT_LE(content_bottom, box->ClientHeight());
}

TEST_F(BoxWindow, WheelKeysAndJumpsMoveBarAndChildrenTogether) {
    box->SetVertScrollBar(bar);
    wheel(box, -120);
    EXPECT_EQ(bar->Position(), 7);
    expect_in_step();
    wheel(box, 120);
    EXPECT_EQ(bar->Position(), 0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(bar->Position(), 110);
    expect_in_step();
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_EQ(bar->Position(), 60);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(bar->Position(), 67);
    QTest::keyClick(box, Qt::Key_Left);  // no horizontal bar: nothing
    EXPECT_EQ(bar->Position(), 67);
    expect_in_step();
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(bar->Position(), 0);
    expect_in_step();

    box->VScroll(90);
    EXPECT_EQ(bar->Position(), 90);
    expect_in_step();
    box->ScrollToControl(top_child);
    EXPECT_EQ(bar->Position(), 0);
    expect_in_step();
    box->ScrollToControl(low_child);
    EXPECT_EQ(low_child->y() + low_child->height(), box->ClientHeight());
    expect_in_step();
    box->GoToTop();
    EXPECT_EQ(bar->Position(), 0);
    expect_in_step();
    box->AdjustScroll();
    expect_in_step();
}

TEST_F(BoxWindow, HorizontalBarTakesLeftAndRight) {
    auto* hbar = new TOnScrollBar(&window);
    hbar->resize(200, 12);
    hbar->SmallChange = 10;
    auto* wide = new QWidget(box);
    wide->setGeometry(0, 50, 260, 20);
    wide->show();
    box->SetHorzScrollBar(hbar);
    EXPECT_FALSE(hbar->isHidden());
    EXPECT_EQ(hbar->Max(), 259);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(hbar->Position(), 10);
    EXPECT_EQ(wide->x(), -10);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(wide->x(), 0);
}

TEST_F(BoxWindow, WheelWithoutBarsMovesTwentyPixelsWithinTheContent) {
    box->SetMaxBottom();
    wheel(box, -120);
    EXPECT_EQ(top_child->y(), -20);
    for (int i = 0; i < 10; ++i) wheel(box, -120);
    EXPECT_EQ(top_child->y(), -(310 - 200));
    wheel(box, 120);
    EXPECT_EQ(top_child->y(), -90);
    box->NoScroll = true;
    wheel(box, 120);
    EXPECT_EQ(top_child->y(), -90);
    // Content that fits never moves.
    box->NoScroll = false;
    box->GoToTop();
    box->resize(200, 320);
    box->SetMaxBottom();
    wheel(box, -120);
    EXPECT_EQ(top_child->y(), 0);
}

TEST_F(BoxWindow, BorderIsAContentMargin) {
    box->SetBorderColor(0x0000FF);
    box->SetBorderStyle(true);
    EXPECT_EQ(box->ClientHeight(), 198);
    EXPECT_EQ(top_child->y(), 1);  // inside the frame
    top_child->setAutoFillBackground(true);
    top_child->move(0, 0);  // over the frame: the frame stays on top
    const QImage img = box->grab().toImage();
    EXPECT_EQ(img.pixelColor(10, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(0, 10), QColor(255, 0, 0));
}

TEST_F(BoxWindow, ClickOnAnUnfocusedCanFocusedBoxTakesTheFocus) {
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(220, 300, 40, 20);
    other->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(180, 150));
    EXPECT_FALSE(box->hasFocus());
    box->SetCanFocused(true);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(180, 150));
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(BoxWindow, AutoHidingBarShowsOnlyInTheMiddleOfTheRange) {
    bar->UseHideScoll = true;
    box->SetVertScrollBar(bar);
    EXPECT_FALSE(bar->ScrollVisible());
    bar->SetPosition(50);
    box->UpDateScrollRange("test");
    EXPECT_TRUE(bar->ScrollVisible());
    expect_in_step();
    bar->SetPosition(0);
    box->UpDateScrollRange("test");
    EXPECT_FALSE(bar->ScrollVisible());
}

TEST_F(BoxWindow, BarsOutliveTheBoxWithoutCallingBack) {
    box->SetVertScrollBar(bar);
    delete box;
    bar->SetPosition(30);
    EXPECT_EQ(bar->Position(), 30);
    // Attached again to a new box, and that box freed the other way round.
    box = new TOnScrollBox(&window);
    box->SetVertScrollBar(bar);
    delete bar;
    EXPECT_EQ(box->VertScrollBar(), nullptr);
    box->GoToTop();
    box->UpDateScrollRange("test");
}

TEST_F(BoxWindow, ScrollByMovesEveryChildAndLeavesTheBar) {
    box->SetVertScrollBar(bar);
    bar->SetPosition(30);
    box->ScrollBy(4, -6);
    EXPECT_EQ(top_child->pos(), QPoint(9, -36));
    EXPECT_EQ(low_child->pos(), QPoint(9, 224));
    EXPECT_EQ(bar->Position(), 30);
    box->ScrollBy(0, 0);
    EXPECT_EQ(top_child->pos(), QPoint(9, -36));
}
