// The list editor's painting: the paint window's write-back, entry looks by border style,
// pictures and initials, the hovered entry's buttons, the badge text and the left arrow.
#include <gtest/gtest.h>

#include <QTest>

#include "edits/on_list_editor.h"
#include "lists_fixture.h"

namespace {

struct PaintedEditor : ::testing::Test {
    QWidget window;
    TOnListEditor* ed = nullptr;
    void SetUp() override {
        window.resize(420, 60);
        ed = new TOnListEditor(&window);
        ed->move(10, 10);
        ed->resize(400, 30);
        // The focus elsewhere: the editor browses, its input box hidden.
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(0, 45, 10, 10);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }
    QImage grab() const { return ed->grab().toImage(); }
    TOnListValue* item(int i) const { return ed->Values().Items(i); }
};

QColor rgb(TColor c) {
    return QColor(color_red(c), color_green(c), color_blue(c));
}

}  // namespace

TEST_F(PaintedEditor, PaintWritesBackWhereEachEntryStands) {
    ed->AddPair("u1", "Kim", "", "", false);
    ed->AddPair("u2", "Park", "", "", false);
    grab();
    EXPECT_EQ(ed->PaintStart(), 0);
    EXPECT_EQ(ed->PaintEnd(), 1);
    EXPECT_EQ(item(0)->DrawLeft, ed->ItemMargin);
    EXPECT_GT(item(0)->DrawWidth, 0);
    EXPECT_EQ(item(1)->DrawLeft, item(0)->Width + ed->ItemMargin);
    EXPECT_EQ(ed->DrawStart(), 0);
    // Hit tests follow the drawn boxes.
    EXPECT_EQ(ed->ValueAtXY(item(1)->DrawLeft + 3, 5), item(1));
    EXPECT_EQ(ed->ValueAtXY(item(0)->DrawLeft + 3, 5), item(0));
}

TEST_F(PaintedEditor, SingleBorderEntriesAreFlatNoneShowTheGradient) {
    ed->ShowImage = false;
    ed->AddPair("u1", "Kimberley", "", "", false);
    const TOnItemAppearance& n = ed->Appearance().Normal;
    QImage img = grab();
    const int x = item(0)->DrawLeft + item(0)->DrawWidth - 6;
    const int top = 2 + 3, bottom = 2 + ed->PictureSize() - 3;
    EXPECT_EQ(img.pixelColor(x, top), rgb(n.ColorFrom()));
    EXPECT_EQ(img.pixelColor(x, bottom), rgb(n.ColorFrom()));

    ed->SetBorderStyle(false);
    img = grab();
    EXPECT_NE(img.pixelColor(x, top), img.pixelColor(x, bottom));
    EXPECT_EQ(img.pixelColor(x, 0), rgb(ed->Color()));  // no frame
}

TEST_F(PaintedEditor, InitialOnAGreyShapeOnlyWhenTheEntryIsWideEnough) {
    ed->AddPair("u1", "Kim", "", "", false);
    QImage img = grab();
    // The surface sits 2 px into the box; its middle shows the grey shape or the initial.
    const int side = ed->PictureSize() - 2;
    const QColor mid = img.pixelColor(item(0)->DrawLeft + 2 + 3, 2 + 2 + side / 2);
    EXPECT_LT(mid.red(), 0x90);
    EXPECT_EQ(mid.red(), mid.green());
    // The initial in light grey on it, in the middle of the shape.
    int light = 0;
    const int cx = item(0)->DrawLeft + 2 + side / 2, cy = 2 + 2 + side / 2;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
            if (img.pixelColor(x, y).red() > 0xD0) ++light;
    EXPECT_GT(light, 3);

    // A box narrower than the picture + 6 shows neither.
    item(0)->Width = ed->PictureSize() + 2;
    item(0)->DrawWidth = item(0)->Width;
    QImage narrow(ed->size(), QImage::Format_ARGB32_Premultiplied);
    narrow.fill(Qt::white);
    {
        TNY_canvas canvas(&narrow);
        QImage surface = gfx_new_bitmap(ed->PictureSize() - 2, ed->PictureSize() - 2, clWhite);
        ed->DrawItem(canvas, surface, false, item(0),
                     TRect{2, 2, 2 + ed->PictureSize(), 2 + ed->PictureSize()});
    }
    const QColor plain = narrow.pixelColor(item(0)->DrawLeft + 6, 2 + 6);
    EXPECT_EQ(plain, rgb(ed->Appearance().Normal.ColorFrom()));
}

TEST_F(PaintedEditor, OnlyTheHoveredEntryShowsItsButtons) {
    ed->CloseImageFile = make_png("close.png", 8, 8, QColor(200, 0, 0));
    ed->SwitchImageFile = make_png("switch.png", 8, 8, QColor(0, 150, 0));
    ed->AddPair("u1", "Kimberley", "", "", false);
    ed->AddPair("u2", "Parkinson", "", "", false);
    ed->SetCountWidth(0);  // no count text across the row
    grab();
    EXPECT_TRUE(ed->CloseRect().is_empty());
    QTest::mouseMove(ed, QPoint(item(1)->DrawLeft + 10, 12));
    QImage img = grab();
    ASSERT_EQ(ed->MoveItemIndex(), 1);
    const TRect c = ed->CloseRect(), s = ed->SwitchRect();
    ASSERT_FALSE(c.is_empty());
    EXPECT_GE(c.Left, item(1)->DrawLeft);
    EXPECT_LE(c.Right, item(1)->DrawLeft + item(1)->DrawWidth);
    EXPECT_EQ(img.pixelColor(c.Left + 2, c.Top + 2), QColor(200, 0, 0));
    EXPECT_EQ(s.Right, c.Left - 6);  // before the close button, inside the text box
    EXPECT_EQ(img.pixelColor(s.Left + 2, s.Top + 2), QColor(0, 150, 0));
    // The first entry, not hovered, shows no close picture.
    for (int x = item(0)->DrawLeft; x < item(0)->DrawLeft + item(0)->DrawWidth; ++x)
        ASSERT_NE(img.pixelColor(x, c.Top + 2), QColor(200, 0, 0)) << x;

    // A press and release on the close button removes the hovered entry.
    QTest::mouseClick(ed, Qt::LeftButton, {}, QPoint(c.Left + 2, c.Top + 2));
    EXPECT_EQ(ed->Count(), 1);
    EXPECT_EQ(ed->Values().Items(0)->UserId, "u1");
}

TEST_F(PaintedEditor, BadgeCountsUpToNineHundredNinetyNinePlus) {
    ed->AddPair("u1", "Kim", "", "", false);
    grab();
    EXPECT_EQ(ed->CountString(), "1");
    ed->SetCountValue(1000);
    grab();
    EXPECT_EQ(ed->CountString(), "999+");
    ed->SetCountValue(-1);
    ed->BeginUpdate();
    for (int i = 0; i < 1000; ++i) ed->Values().AddPair(QString::number(i), "N", "", "");
    ed->EndUpdate();
    EXPECT_EQ(ed->CountString(), "999+");
}

TEST_F(PaintedEditor, LeftArrowIsDisabledWhileTheFirstEntryIsWhole) {
    for (int i = 0; i < 8; ++i)
        ed->AddPair(QString("u%1").arg(i), QString("Person %1").arg(i), "", "", false);
    ed->GoToHomeItem();
    QImage home = grab();
    EXPECT_EQ(ed->DrawStart(), 0);
    const TRect a = ed->ArrowRect();
    ASSERT_FALSE(a.is_empty());
    ed->GoToEndItem();
    ed->SetItemIndex(-1);
    QImage end = grab();
    EXPECT_GE(ed->DrawStart(), 1);
    EXPECT_EQ(ed->ArrowRect(), a);
    // Enabled and disabled arrows are painted apart.
    EXPECT_NE(home.copy(a.Left, a.Top, a.Width(), a.Height()),
              end.copy(a.Left, a.Top, a.Width(), a.Height()));
}

TEST_F(PaintedEditor, ClicksOnEntriesArrowsAndTheBadge) {
    ed->SetCountImageFile(make_png("badge.png", 30, 18, QColor(240, 240, 200)));
    for (int i = 0; i < 8; ++i)
        ed->AddPair(QString("u%1").arg(i), QString("Person %1").arg(i), "", "", false);
    int counts = 0;
    TOnListValue* clicked = nullptr;
    ed->OnCountClick = [&](TOnListEditor*) { ++counts; };
    ed->OnValueClick = [&](TOnListEditor*, TOnListValue* v) { clicked = v; };
    ed->GoToHomeItem();
    grab();
    ASSERT_FALSE(ed->CountRect().is_empty());
    QTest::mouseClick(ed, Qt::LeftButton, {}, QPoint(ed->CountRect().Left + 3, 12));
    EXPECT_EQ(counts, 1);

    const QPoint on_second(item(1)->DrawLeft + 10, 12);
    QTest::mouseMove(ed, on_second);
    QTest::mouseClick(ed, Qt::LeftButton, {}, on_second);
    EXPECT_EQ(clicked, item(1));
    EXPECT_EQ(ed->SelectedIndex(), 1);
    EXPECT_EQ(ed->ItemIndex(), 1);

    // The right arrow brings later entries in; the left one goes back.
    const int end_before = ed->PaintEnd();
    ASSERT_LT(end_before, ed->Count() - 1);
    const TRect right = ed->ArrowRightRect();
    for (int i = 0; i < 8; ++i) {
        QTest::mouseClick(ed, Qt::LeftButton, {}, QPoint(right.Left + 3, 12));
        grab();
    }
    EXPECT_EQ(ed->PaintEnd(), ed->Count() - 1);
    EXPECT_GE(ed->DrawStart(), 1);
    const TRect left = ed->ArrowRect();
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(ed, Qt::LeftButton, {}, QPoint(left.Left + 3, 12));
        grab();
    }
    EXPECT_EQ(ed->PaintStart(), 0);
    EXPECT_EQ(ed->DrawStart(), 0);
}
