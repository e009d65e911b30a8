// The section label: which captions show when, where comment lines and table values land, the
// content rectangle of a centred auto-sized label, the popup menu and the hover state after a
// click.
#include <gtest/gtest.h>

#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>

#include "buttons_fixture.h"
#include "controls/on_section_label.h"
#include "graphics/draw_text.h"

namespace {

// A label on a white ground with black text, so ink is easy to find.
void plain_label(TOnSectionLabel& l, int w = 200, int h = 40) {
    l.resize(w, h);
    l.SetColor(clWhite);
    l.SetLineDraw(false);
    TNY_font f = l.Font();
    f.Color = clBlack;
    l.SetFont(f);
    l.SetCaption_font(f);
}

// Rows of the area that hold any dark pixel.
std::vector<int> ink_rows(const QImage& image, int x0, int x1) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                break;
            }
    return rows;
}

}  // namespace

TEST(SectionLabel, CaptionsThatCountAsAbsent) {
    // A comment of blanks is no comment; the third caption shows only beside a comment.
    TOnSectionLabel bare, blank, third;
    for (TOnSectionLabel* l : {&bare, &blank, &third}) {
        plain_label(*l);
        l->SetCaption("Members");
    }
    blank.SetCaption_comment("   ");
    third.SetCaption_comment2("hidden");
    third.SetCaption_comment2_left(40);
    const QImage want = grab_widget(bare);
    EXPECT_EQ(grab_widget(blank), want);
    EXPECT_EQ(grab_widget(third), want);
    third.SetCaption_comment("3");
    EXPECT_NE(grab_widget(third), want);

    // A Label_char missing from the caption leaves a plain caption.
    TOnSectionLabel table;
    plain_label(table);
    table.SetCaption("Members");
    table.SetLabel_char("|");
    EXPECT_EQ(grab_widget(table), want);
}

TEST(SectionLabel, CommentLinesStepByTextHeightPlusFour) {
    TOnSectionLabel l;
    plain_label(l, 200, 60);
    l.SetCaption("A");
    l.SetCaption_left(60);
    l.SetCaption_layout(tlTop);
    l.SetCaption_comment("W\nW");
    const std::vector<int> rows = ink_rows(grab_widget(l), 60, 200);
    ASSERT_FALSE(rows.empty());
    const int step = gfx_text_size_font(l.Caption_font(), "Wg").height() + 4;
    // The second line's ink is the first line's, moved down by one step.
    std::vector<int> first, second;
    for (int y : rows) (y < rows.front() + step ? first : second).push_back(y);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i] - first[i], step);
}

TEST(SectionLabel, TableLineOfThreeFieldsRunsTheValueTogether) {
    TOnSectionLabel three, two;
    for (TOnSectionLabel* l : {&three, &two}) {
        plain_label(*l);
        l->SetLabel_char(":");
        l->SetLabel_width(60);
    }
    three.SetCaption("Time:10:30\nName");
    two.SetCaption("Time:1030\nName");
    EXPECT_EQ(grab_widget(three), grab_widget(two));
    // The label column is right-aligned: its ink ends near the column edge, the value after it.
    const QImage image = grab_widget(three);
    int last_label_x = -1;
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 18; ++y)
            if (qGray(image.pixel(x, y)) < 128) last_label_x = x;
    EXPECT_GT(last_label_x, 40);
}

TEST(SectionLabel, CentredAutoSizeCoversOnlyTheContent) {
    QWidget parent;
    parent.resize(300, 40);
    auto* l = new TOnSectionLabel(&parent);
    l->setGeometry(0, 0, 300, 30);
    l->SetCaption("Centre");
    l->SetAutoSize(true);
    l->Setcaption_center(true);
    l->SetColor(clRed);
    l->Setuse_paint_box(true);
    l->Setallways_paint_box(true);
    l->SetLineColor(clBlue);
    const int a = l->ContentWidth();
    ASSERT_LT(a, 300);
    const QImage image = grab_widget(*l);
    const TRect& r = l->ContentRect();
    EXPECT_EQ(r.Left, (300 - a) / 2);
    EXPECT_EQ(r.Width(), a);
    EXPECT_NE(pixel_at(image, 2, 15), clRed) << "the background stays outside the content";
    EXPECT_EQ(pixel_at(image, r.Left + a / 2, 3), clRed);
    EXPECT_EQ(pixel_at(image, r.Left, 15), clBlue) << "the hover box frames the content";
    EXPECT_EQ(pixel_at(image, r.Right - 1, 15), clBlue);

    // Content wider than the label keeps the whole client area.
    l->SetCaption(QString(80, u'W'));
    grab_widget(*l);
    EXPECT_EQ(l->ContentRect(), (TRect{0, 0, 300, 30}));
}

TEST(SectionLabel, ClicksOpenThePopupMenuBelowTheLabel) {
    QWidget window;
    window.setGeometry(100, 100, 300, 100);
    auto* l = new TOnSectionLabel(&window);
    l->setGeometry(20, 10, 120, 24);
    QMenu menu;
    menu.addAction("Copy");
    l->PopupMenu = &menu;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint below = l->mapToGlobal(QPoint(0, l->height()));

    QTest::mouseClick(l, Qt::RightButton);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), below);
    menu.hide();

    l->PopupMenuClick = false;
    QTest::mouseClick(l, Qt::LeftButton);
    EXPECT_FALSE(menu.isVisible());
    l->PopupMenuClick = true;
    int clicks = 0;
    l->OnClick = [&](TOnSectionLabel*) { ++clicks; };
    QTest::mouseClick(l, Qt::LeftButton);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(clicks, 1);
    menu.hide();
}

TEST(SectionLabel, HoverIsTestedAgainAtTheCursorAfterAClick) {
    QWidget window;
    window.setGeometry(100, 100, 300, 100);
    auto* l = new TOnSectionLabel(&window);
    l->setGeometry(20, 10, 120, 24);
    l->Setuse_paint_box(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(l, &enter);
    ASSERT_TRUE(l->Hovered());

    // The mouse went elsewhere (a menu took it away): the click leaves the label unhovered.
    QCursor::setPos(window.mapToGlobal(QPoint(250, 80)));
    QTest::mouseClick(l, Qt::LeftButton);
    EXPECT_FALSE(l->Hovered());
    QCursor::setPos(l->mapToGlobal(QPoint(10, 10)));
    QTest::mouseClick(l, Qt::LeftButton);
    EXPECT_TRUE(l->Hovered());
    EXPECT_FALSE(l->Pressed());
}
