// The owner-drawn list view: header sorting with its direction images, the painted header,
// the information caption, the add button, the border, external bars and the width file.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "controls/on_list_view.h"
#include "controls/on_list_view_parts.h"
#include "controls/on_scroll_bar.h"
#include "graphics/markup_pictures.h"
#include "lists_fixture.h"

namespace {

struct ReportView : ::testing::Test {
    QWidget window;
    TOnListview* lv = nullptr;
    TNY_image_list sort_images;
    void SetUp() override {
        window.resize(360, 220);
        lv = new TOnListview(&window);
        lv->setGeometry(10, 10, 300, 180);
        lv->AddColumn("Name", 100);
        lv->AddColumn("Team", 90);
        lv->AddColumn("Room", 80);
        lv->AddItem("Kim", {"Sales", "10"});
        lv->AddItem("Park", {"Audit", "9"});
        lv->AddItem("Lee", {"Build", "11"});
        QImage down(8, 8, QImage::Format_ARGB32_Premultiplied), up = down;
        down.fill(QColor(255, 0, 0));
        up.fill(QColor(0, 0, 255));
        sort_images.Width = 8;
        sort_images.Images = {down, up};
        lv->ColumnSortImages = &sort_images;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < lv->ItemCount(); ++i) out << lv->Item(i)->caption;
        return out;
    }
    void click_header(int column) {
        QHeaderView* h = lv->Header();
        const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        // The next click must not count as a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
    }
    QImage header_image() const { return lv->Header()->viewport()->grab().toImage(); }
};

// Where the sort image of a column lands in the header.
QColor sort_image_pixel(QImage img, TOnListview* lv, int column) {
    const int x = lv->Header()->sectionViewportPosition(column) + 1 + 3;
    return img.pixelColor(x, img.height() / 2 - 1);
}

}  // namespace

TEST_F(ReportView, HeaderClicksSortAscendingThenDescending) {
    click_header(0);  // ColumnSort off: nothing
    EXPECT_EQ(captions(), QStringList({"Kim", "Park", "Lee"}));
    lv->ColumnSort = true;
    click_header(0);
    EXPECT_EQ(captions(), QStringList({"Kim", "Lee", "Park"}));
    EXPECT_EQ(lv->ColumnSortIndex(), 0);
    EXPECT_EQ(lv->Column(0).Tag, 1);
    EXPECT_EQ(sort_image_pixel(header_image(), lv, 0), QColor(0, 0, 255));
    click_header(0);
    EXPECT_EQ(captions(), QStringList({"Park", "Lee", "Kim"}));
    EXPECT_EQ(lv->Column(0).Tag, 0);
    EXPECT_EQ(sort_image_pixel(header_image(), lv, 0), QColor(255, 0, 0));
    // Numbers written as text sort as text.
    click_header(2);
    EXPECT_EQ(captions(), QStringList({"Kim", "Lee", "Park"}));
}

TEST_F(ReportView, SortClickHandlerReplacesTheBuiltInSort) {
    lv->ColumnSort = true;
    int fired = 0;
    lv->OnSortClick = [&](TOnListview*) { ++fired; };
    click_header(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(captions(), QStringList({"Kim", "Park", "Lee"}));
    EXPECT_EQ(lv->ColumnSortIndex(), 1);
}

TEST_F(ReportView, HeaderIsPaintedWithGradientLinesAndMoreColumnsMark) {
    lv->SetHeaderColors(0xFFFFFF, 0x808080, 0x0000FF);  // red lines ($BBGGRR)
    QImage img = header_image();
    const int h = img.height();
    EXPECT_EQ(img.pixelColor(40, h - 1), QColor(255, 0, 0));                  // bottom line
    EXPECT_GT(img.pixelColor(40, 1).red(), img.pixelColor(40, h - 3).red());  // gradient down
    const int sep = lv->Header()->sectionSize(0) - 1;
    EXPECT_EQ(img.pixelColor(sep, h / 2), QColor(255, 0, 0));  // separator
    // Columns beyond the right edge: the mark's longest stroke at width + 2 - 13.
    lv->SetColumnWidth(2, 300);
    img = header_image();
    EXPECT_EQ(img.pixelColor(img.width() + 2 - 13, img.height() / 2), QColor(255, 0, 0));
}

TEST_F(ReportView, InfoCaptionIsADarkBoxUntilItsInterval) {
    lv->DisplayInfo("Two\rlines", 150);
    ASSERT_TRUE(lv->VisibleInfoCaption());
    QImage img = lv->grab().toImage();
    const TRect r = lv->InfoCaptionRect();
    ASSERT_FALSE(r.is_empty());
    const QPoint in = lv->View()->geometry().topLeft() + QPoint(r.Left + 2, r.Top + 2);
    const QColor c = img.pixelColor(in);
    // $414141 at opacity 245 over the white rows.
    EXPECT_NEAR(c.red(), (0x41 * 245 + 255 * 10) / 255, 3);
    EXPECT_EQ(c.green(), c.red());
    const int line_h = r.Height() / 3;
    EXPECT_EQ(r.Height(), 3 * line_h);  // two lines and one more
    QTest::qWait(300);
    EXPECT_FALSE(lv->VisibleInfoCaption());
    EXPECT_NE(lv->grab().toImage().pixelColor(in), c);
}

TEST_F(ReportView, AddButtonPressFiresWithScreenPlaceAndSelectsNothing) {
    lv->SetAddButtonFile(make_png("add.png", 20, 16, QColor(0, 160, 0)));
    lv->grab();
    const TRect b = lv->AddButtonRect();
    ASSERT_EQ(b.Width(), 20);
    QRect seen;
    lv->OnAddButtonClick = [&](TOnListview*, int l, int t, int w, int h) {
        seen = QRect(l, t, w, h);
    };
    // A row under the button: fill the list so rows reach the bottom.
    for (int i = 0; i < 20; ++i) lv->AddItem(QString("Row %1").arg(i));
    QWidget* vp = lv->View()->viewport();
    const QPoint at = vp->mapFrom(lv->View(), QPoint(b.Left + 5, b.Top + 5));
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    EXPECT_EQ(seen.size(), QSize(20, 16));
    EXPECT_EQ(seen.topLeft(), lv->View()->mapToGlobal(QPoint(b.Left, b.Top)));
    EXPECT_EQ(lv->ItemIndex(), -1);
    // Elsewhere a press selects as usual.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(lv->ItemIndex(), 0);
}

TEST_F(ReportView, TopBottomLineDrawsNoSideBorders) {
    lv->SetBorderColor(0x0000FF);
    QImage img = lv->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 60), QColor(255, 0, 0));
    lv->SetTopBottom_line(true);
    img = lv->grab().toImage();
    EXPECT_EQ(img.pixelColor(60, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(60, img.height() - 1), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(0, 60), QColor(255, 0, 0));
    EXPECT_NE(img.pixelColor(img.width() - 1, 60), QColor(255, 0, 0));
}

TEST_F(ReportView, ExternalBarsFollowTheRows) {
    TOnScrollBar vbar(&window), hbar(&window);
    vbar.setGeometry(312, 10, 12, 180);
    hbar.setGeometry(10, 192, 300, 12);
    for (int i = 0; i < 40; ++i) lv->AddItem(QString("Row %1").arg(i), {"x", "y"});
    lv->SetVScrollBar(&vbar);
    lv->SetHScrollBar(&hbar);
    EXPECT_EQ(lv->View()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(vbar.isHidden());
    EXPECT_TRUE(hbar.isHidden());  // 270 px of columns fit
    EXPECT_EQ(vbar.Max(), 42);
    EXPECT_GT(vbar.PageSize(), 3);
    EXPECT_EQ(vbar.LargeChange, vbar.PageSize());
    vbar.SetPosition(5);
    EXPECT_EQ(lv->View()->verticalScrollBar()->value(), 5);
    lv->SetColumnWidth(1, 300);
    QCoreApplication::processEvents();  // the view lays its columns out
    lv->UpDateScrollBars();
    EXPECT_FALSE(hbar.isHidden());
    EXPECT_TRUE(hbar.Both());
    hbar.SetPosition(40);
    EXPECT_EQ(lv->View()->horizontalScrollBar()->value(), 40);
}

TEST_F(ReportView, WidthFileLoadsOnlyAMatchingCount) {
    const QString file = lists_temp_dir + "/widths.txt";
    auto write = [&](const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    lv->Filename = file;
    write("120\n60\n");
    lv->LoadFromToFileColumns();
    EXPECT_EQ(lv->ColumnWidth(0), 100);
    EXPECT_FALSE(lv->loadcolumns);
    write("-5\nabc\n70\n");
    lv->LoadFromToFileColumns();
    EXPECT_TRUE(lv->loadcolumns);
    EXPECT_EQ(lv->ColumnWidth(0), 20);
    EXPECT_EQ(lv->ColumnWidth(1), 10);
    EXPECT_EQ(lv->ColumnWidth(2), 70);
    // Saving writes one width per line; loads are done once.
    lv->SetColumnWidth(0, 55);
    lv->SaveToFileColumns();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "55\n10\n70\n");
}

TEST_F(ReportView, ColumnResizeEndFiresOnce) {
    int column = -2, width = 0, fired = 0;
    lv->OnEndColumnResizeEvent = [&](TOnListview*, int c, int w) {
        ++fired;
        column = c;
        width = w;
    };
    QHeaderView* h = lv->Header();
    QWidget* vp = h->viewport();
    const int edge = h->sectionSize(0) - 1;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(edge, 5));
    QTest::mouseMove(vp, QPoint(edge + 20, 5));
    QTest::mouseMove(vp, QPoint(edge + 30, 5));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(edge + 30, 5));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(width, lv->ColumnWidth(0));
    EXPECT_GT(width, 100);
}

TEST_F(ReportView, TransparentRowsMultiplyOverTheParent) {
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0, 120, 0));
    window.setPalette(pal);
    lv->SetBorderStyle(false);
    const QPoint empty = lv->geometry().topLeft() + lv->View()->geometry().topLeft() +
                         lv->View()->viewport()->geometry().topLeft() + QPoint(150, 140);
    EXPECT_EQ(window.grab().toImage().pixelColor(empty), QColor(255, 255, 255));
    lv->SetTransparent(true);
    EXPECT_EQ(window.grab().toImage().pixelColor(empty), QColor(0, 120, 0));
    // A selected row's highlight darkens the background instead of covering it.
    lv->SetItemIndex(0);
    const QPoint row = lv->geometry().topLeft() + lv->View()->geometry().topLeft() +
                       lv->View()->viewport()->geometry().topLeft() + QPoint(150, 4);
    const QColor c = window.grab().toImage().pixelColor(row);
    EXPECT_EQ(c.red(), 0);
    EXPECT_LE(c.green(), 120);
    EXPECT_EQ(c.blue(), 0);
}

TEST_F(ReportView, ListAndIconViewsKeepTheRowsAndTheirBars) {
    TOnScrollBar vbar(&window), hbar(&window);
    for (int i = 0; i < 60; ++i) lv->AddItem(QString("Person %1").arg(i));
    lv->SetViewStyle(vsList);
    lv->SetVScrollBar(&vbar);
    lv->SetHScrollBar(&hbar);
    QCoreApplication::processEvents();
    lv->UpDateScrollBars();
    EXPECT_EQ(lv->Header(), nullptr);
    EXPECT_EQ(lv->View()->model()->rowCount(), 63);
    EXPECT_TRUE(vbar.isHidden());  // a list view scrolls sideways only
    EXPECT_FALSE(hbar.isHidden());
    hbar.SetPosition(hbar.Position() + 1);
    EXPECT_EQ(lv->View()->horizontalScrollBar()->value(), hbar.Position());
    lv->SetItemIndex(5);
    EXPECT_EQ(lv->ItemIndex(), 5);
    EXPECT_EQ(lv->Selected()->caption, "Person 2");

    lv->SetViewStyle(vsIcon);
    QCoreApplication::processEvents();
    lv->UpDateScrollBars();
    EXPECT_EQ(lv->View()->model()->rowCount(), 63);
    EXPECT_FALSE(vbar.isHidden());
    vbar.SetPosition(vbar.Position() + 10);
    EXPECT_EQ(lv->View()->verticalScrollBar()->value(), vbar.Position());
    // Back to the report: the columns keep their widths.
    lv->SetViewStyle(vsReport);
    EXPECT_EQ(lv->ColumnWidth(0), 100);
    EXPECT_EQ(lv->Header()->count(), 3);
}
