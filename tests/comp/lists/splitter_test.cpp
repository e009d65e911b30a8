// The splitter in an alignment layout and in a box: hover texture, dragging its neighbour
// down to MinSize, resize-button mode, border and grip.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "controls/align_layout.h"
#include "controls/on_splitter.h"
#include "lists_fixture.h"

namespace {

struct SplitWindow : ::testing::Test {
    QWidget window;
    QWidget* left = nullptr;
    QWidget* client = nullptr;
    TOnSplitter* split = nullptr;
    TNY_align_layout* layout = nullptr;
    void SetUp() override {
        window.resize(400, 200);
        layout = new TNY_align_layout(&window);
        left = new QWidget(&window);
        left->resize(120, 10);
        layout->addAligned(left, alLeft);
        split = new TOnSplitter(&window);
        split->SetAlign(alLeft);
        split->MinSize = 60;
        client = new QWidget(&window);
        layout->addAligned(client, alClient);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Pointer moves in the window's coordinates, as a real pointer goes while the bar moves.
    void drag(int dx) {
        const QPoint from = split->mapToParent(QPoint(4, 100));
        QTest::mousePress(split, Qt::LeftButton, {}, split->mapFromParent(from));
        QTest::mouseMove(split, split->mapFromParent(from + QPoint(dx / 2, 0)));
        QTest::mouseMove(split, split->mapFromParent(from + QPoint(dx, 0)));
        QTest::mouseRelease(split, Qt::LeftButton, {}, split->mapFromParent(from + QPoint(dx, 0)));
    }
};

QColor rgb(TColor c) {
    return QColor(color_red(c), color_green(c), color_blue(c));
}

}  // namespace

TEST_F(SplitWindow, StandsBetweenItsNeighbourAndTheClient) {
    EXPECT_EQ(split->width(), 8);
    EXPECT_EQ(split->geometry(), QRect(120, 0, 8, 200));
    EXPECT_EQ(client->geometry(), QRect(128, 0, 272, 200));
    EXPECT_EQ(split->cursor().shape(), Qt::SplitHCursor);
}

TEST_F(SplitWindow, DragResizesTheNeighbourButNotBelowMinSize) {
    drag(40);
    EXPECT_EQ(left->width(), 160);
    EXPECT_EQ(split->x(), 160);
    EXPECT_EQ(client->x(), 168);
    drag(-300);
    EXPECT_EQ(left->width(), 60);
    EXPECT_EQ(client->width(), 400 - 68);
    // Nor beyond what the client can give up.
    drag(1000);
    EXPECT_EQ(left->width(), 392);
    EXPECT_EQ(client->width(), 0);
}

// A client minimum keeps the client that wide; a drag that moved the bar says so once, a press
// and release in place does not.
TEST_F(SplitWindow, ADragKeepsTheClientMinimumAndTellsItMoved) {
    split->ClientMinSize = 150;
    int moved = 0;
    split->OnMoved = [&](TOnCustomSplitter*) { ++moved; };
    drag(1000);
    EXPECT_EQ(client->width(), 150);
    EXPECT_EQ(left->width(), 400 - 8 - 150);
    EXPECT_EQ(moved, 1);
    drag(0);
    EXPECT_EQ(moved, 1);
    drag(-40);
    EXPECT_EQ(left->width(), 400 - 8 - 150 - 40);
    EXPECT_EQ(moved, 2);
}

TEST_F(SplitWindow, ResizeButtonModeFlipsOncePerClickAndDragsNothing) {
    split->SetUseResizeButtton(true);
    int fired = 0;
    split->OnClickResizeButton = [&](TOnCustomSplitter*) { ++fired; };
    drag(50);
    EXPECT_EQ(left->width(), 120);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(split->ResizeButttonUp);
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(4, 50));
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(split->ResizeButttonUp);
    EXPECT_EQ(split->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(SplitWindow, HoverTextureBorderAndGrip) {
    split->SetTextureColor1(0xFFFFFF);
    split->SetTextureColor2(0x000000);
    QImage img = split->grab().toImage();
    // A standing bar: the second colour in its middle, the first at both ends.
    EXPECT_GT(img.pixelColor(4, 2).red(), 200);
    EXPECT_LT(img.pixelColor(4, 99).red(), 10);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(split, &enter);
    ASSERT_TRUE(split->MouseOver());
    img = split->grab().toImage();
    EXPECT_EQ(img.pixelColor(4, 0), rgb(split->ButtonHighlightColor()));
    EXPECT_EQ(split->ButtonHighlightColor(), make_rgb(0xCF, 0xCF, 0xFF));
    // Transparent and hovered: the highlight at opacity 100 over the window's green.
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0, 120, 0));
    window.setPalette(pal);
    split->SetTransparent(true);
    const QPoint mid = split->geometry().topLeft() + QPoint(4, 50);
    img = window.grab().toImage();
    EXPECT_NEAR(img.pixelColor(mid).red(), 0xCF * 100 / 255, 3);
    EXPECT_NEAR(img.pixelColor(mid).green(), (0xCF * 100 + 120 * 155) / 255, 3);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(split, &leave);
    split->SetUseBorder(true);
    split->SetBorderColor(0x0000FF);
    split->SetBitmapFile(lists_temp_dir + "/missing.png");
    img = window.grab().toImage();
    EXPECT_EQ(img.pixelColor(split->x(), 50), QColor(255, 0, 0));       // aligned left: left edge
    EXPECT_EQ(img.pixelColor(split->x() + 4, 100), QColor(0, 120, 0));  // no texture, no grip
    split->SetBitmapFile(make_png("grip.png", 4, 10, QColor(0, 0, 200)));
    img = window.grab().toImage();
    EXPECT_EQ(img.pixelColor(split->x() + 4, 100), QColor(0, 0, 200));
}

TEST(SplitterAcross, LyingBarResizesTheTopPane) {
    QWidget window;
    window.resize(300, 300);
    auto* layout = new TNY_align_layout(&window);
    auto* top = new QWidget(&window);
    top->resize(10, 100);
    layout->addAligned(top, alTop);
    auto* split = new TOnSplitter(&window);
    split->SetAlign(alTop);
    auto* client = new QWidget(&window);
    layout->addAligned(client, alClient);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(split->geometry(), QRect(0, 100, 300, 8));
    EXPECT_EQ(split->cursor().shape(), Qt::SplitVCursor);
    const QPoint from = split->mapToParent(QPoint(150, 4));
    QTest::mousePress(split, Qt::LeftButton, {}, split->mapFromParent(from));
    QTest::mouseMove(split, split->mapFromParent(from + QPoint(0, 50)));
    QTest::mouseRelease(split, Qt::LeftButton, {}, split->mapFromParent(from + QPoint(0, 50)));
    EXPECT_EQ(top->height(), 150);
    EXPECT_EQ(client->geometry(), QRect(0, 158, 300, 142));
    // Lying across: the first colour in the middle, the second at both ends.
    split->SetTextureColor1(0xFFFFFF);
    split->SetTextureColor2(0x000000);
    const QImage img = split->grab().toImage();
    EXPECT_GT(img.pixelColor(149, 4).red(), 200);
    EXPECT_LT(img.pixelColor(1, 4).red(), 10);
}

namespace {

// A lying bar dragged by dy in two moves, the pointer's points in the parent, where it goes
// while the bar moves under it: each move reckons with the sizes the one before gave.
void drag_across(TOnSplitter* split, int dy) {
    const QPoint from = split->mapToParent(QPoint(split->width() / 2, 2));
    QTest::mousePress(split, Qt::LeftButton, {}, split->mapFromParent(from));
    QTest::mouseMove(split, split->mapFromParent(from + QPoint(0, dy / 2)));
    QTest::mouseMove(split, split->mapFromParent(from + QPoint(0, dy)));
    QTest::mouseRelease(split, Qt::LeftButton, {}, split->mapFromParent(from + QPoint(0, dy)));
    QApplication::processEvents();
}

}  // namespace

// In a box the bar resizes the widget after it by a fixed height, the box's stretching widget
// giving up the room but its minimum.
TEST(SplitterInABox, TheBarAboveTheBottomPaneGrowsItAsItGoesUp) {
    QWidget window;
    window.resize(300, 400);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* view = new QWidget(&window);
    box->addWidget(view, 1);
    auto* split = new TOnSplitter(&window);
    split->setFixedHeight(5);
    split->MinSize = 60;
    split->ClientMinSize = 100;
    box->addWidget(split);
    auto* bottom = new QWidget(&window);
    bottom->setFixedHeight(80);
    box->addWidget(bottom);
    int moved = 0;
    split->OnMoved = [&](TOnCustomSplitter*) { ++moved; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(split->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(split->Align(), alBottom);
    const auto drag = [&](int dy) { drag_across(split, dy); };
    drag(-50);
    EXPECT_EQ(bottom->height(), 130);
    EXPECT_EQ(split->y(), 400 - 130 - 5);
    EXPECT_EQ(moved, 1);
    drag(500);
    EXPECT_EQ(bottom->height(), 60) << "not below the bar's minimum";
    drag(-1000);
    EXPECT_EQ(view->height(), 100) << "the view keeps its minimum";
    EXPECT_EQ(bottom->height(), 400 - 5 - 100);
    EXPECT_EQ(moved, 3);
}

// Above the box's client the bar resizes the widget before it: a drag down grows it.
TEST(SplitterInABox, TheBarAboveTheClientGrowsThePaneBeforeItAsItGoesDown) {
    QWidget window;
    window.resize(300, 400);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* top = new QWidget(&window);
    top->setFixedHeight(80);
    box->addWidget(top);
    auto* split = new TOnSplitter(&window);
    split->setFixedHeight(5);
    split->ClientMinSize = 100;
    box->addWidget(split);
    auto* view = new QWidget(&window);
    box->addWidget(view, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(split->Align(), alTop);
    EXPECT_EQ(split->cursor().shape(), Qt::SplitVCursor);
    drag_across(split, 1000);
    EXPECT_EQ(view->height(), 100);
    EXPECT_EQ(top->height(), 400 - 5 - 100);
}

// A side narrower than its widget's minimum is laid at that minimum: the client starts after
// it instead of standing over its right part.
TEST(AlignLayout, ASideKeepsItsWidgetsMinimum) {
    QWidget window;
    window.resize(400, 200);
    auto* layout = new TNY_align_layout(&window);
    auto* left = new QWidget(&window);
    left->setMinimumWidth(150);
    left->resize(150, 10);
    layout->addAligned(left, alLeft);
    auto* client = new QWidget(&window);
    layout->addAligned(client, alClient);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    layout->setExtent(left, 100);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 150, 200));
    EXPECT_EQ(client->geometry(), QRect(150, 0, 250, 200));
    EXPECT_EQ(layout->extent(left), 150);
    EXPECT_EQ(layout->clientExtent(alLeft), 250);
}
