// The check box and the radio button: the drawn box and tick, the margins of the framed look,
// the screen-reader text and events of the Checked writer, the mouse and keys, the radio group
// rule and the radio accelerator.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "buttons_fixture.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "graphics/picture_loading.h"

namespace {

// The pixels of the six tick strokes, relative to the box's corner (each stroke leaves out its
// end point).
std::vector<QPoint> tick_pixels() {
    // Start x, start y, end x, end y. The first three strokes run down to the right, the other
    // three down to the left, and together they form a thick tick.
    static constexpr int strokes[6][4] = {{3, 4, 7, 8}, {3, 5, 6, 8}, {3, 6, 6, 9},
                                          {9, 2, 5, 6}, {9, 3, 5, 7}, {9, 4, 6, 7}};
    std::vector<QPoint> pixels;
    for (const auto& s : strokes) {
        // Each stroke is a true diagonal that runs downwards, so its height is also its number of
        // pixels and only x needs a direction: {3, 4, 7, 8} gives (3, 4), (4, 5), (5, 6) and (6,
        // 7).
        const int n = std::abs(s[3] - s[1]), sx = s[2] > s[0] ? 1 : -1;
        for (int k = 0; k < n; ++k) pixels.emplace_back(s[0] + sx * k, s[1] + k);
    }
    return pixels;
}

// What a screen reader would be told as the value of the widget; empty when the widget has no
// accessible object.
QString reader_value(QWidget* w) {
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(w);
    return object ? object->text(QAccessible::Value) : QString();
}

}  // namespace

TEST(CheckBox, DrawnBoxTickAndFrame) {
    TOnCheckBox box;
    EXPECT_EQ(box.size(), QSize(120, 20));
    box.SetColor(clWhite);
    box.SetColorInBrush(clBlack);
    box.SetColorBorder(clBlue);
    box.SetChecked(true);
    QImage image = grab_widget(box);
    const TRect r = box.BoxRect();
    // Right and bottom lie one past the box: 15 - 1 = 14 pixels wide, with the last one at offset
    // 13. In a height of 20 this leaves three rows above and three below.
    EXPECT_EQ(r, (TRect{1, 3, 15, 17}));
    EXPECT_EQ(box.CheckBoxWidth(), 14);
    for (const QPoint& p : tick_pixels())
        EXPECT_EQ(pixel_at(image, r.Left + p.x(), r.Top + p.y()), clBlack) << p.x() << "," << p.y();
    // Inside the box but right of the strokes, which end at offset 9, so a box filled with black
    // would not pass for a tick.
    EXPECT_NE(pixel_at(image, r.Left + 10, r.Top + 10), clBlack);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(13, 0), QPoint(0, 13), QPoint(13, 13)})
        EXPECT_EQ(pixel_at(image, r.Left + corner.x(), r.Top + corner.y()), clBlue);

    box.SetChecked(false);
    image = grab_widget(box);
    for (const QPoint& p : tick_pixels())
        EXPECT_NE(pixel_at(image, r.Left + p.x(), r.Top + p.y()), clBlack);

    // An index on the unchecked glyph does not take the drawn box's tick away.
    box.Glyph_uncheck().SetImageIndex(2);
    box.SetChecked(true);
    image = grab_widget(box);
    EXPECT_EQ(pixel_at(image, r.Left + 3, r.Top + 4), clBlack);

    // Glyph pictures that do not exist: no picture, the tick at the client's corner.
    TOnCheckBox glyphs;
    glyphs.SetColor(clWhite);
    glyphs.SetColorInBrush(clBlack);
    glyphs.Setimage_check(true);
    glyphs.Glyph_check().SetBitmapFile("/nonexistent/check.png");
    glyphs.SetChecked(true);
    image = grab_widget(glyphs);
    // With no picture the box is empty and starts at (0, 0), so the first tick pixel, offset (3,
    // 4), is also its place in the widget.
    EXPECT_EQ(glyphs.BoxRect(), TRect{});
    EXPECT_EQ(pixel_at(image, 3, 4), clBlack);
    EXPECT_EQ(glyphs.CheckBoxWidth(), 0);
}

TEST(CheckBox, FramedLookMovesTheBox) {
    struct Row {
        bool framed;
        TRect box;
    };
    // The frame moves the box four pixels right and one up and leaves its size at 14.
    for (const Row& row : {Row{false, {1, 3, 15, 17}}, Row{true, {5, 2, 19, 16}}}) {
        TOnCheckBox box;
        TOnRadioButton radio;
        box.SetUseRectangle(row.framed);
        radio.SetUseRectangle(row.framed);
        grab_widget(box);
        grab_widget(radio);
        EXPECT_EQ(box.BoxRect(), row.box) << row.framed;
        EXPECT_EQ(radio.BoxRect(), row.box) << row.framed;
    }
}

TEST(CheckBox, OnlyTheWriterTellsTheScreenReader) {
    QWidget window;
    auto* box = new TOnCheckBox(&window);
    box->SetCaption("Alarm");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    EXPECT_EQ(box->ComponentName, QString::fromUtf8("체크박스"));
    // A reader asks for the object first; events follow only once it exists.
    ASSERT_NE(QAccessible::queryAccessibleInterface(box), nullptr);
    ReaderEvents events(box);

    box->SetChecked(true);
    const QString checked = QString::fromUtf8("Alarm 체크됨");
    EXPECT_EQ(box->AccessibleText(), checked);
    EXPECT_EQ(events.value_changes, 1);
    EXPECT_EQ(events.focus, 1);
    EXPECT_EQ(events.last_value, checked);
    EXPECT_EQ(reader_value(box), checked);
    box->SetChecked(true);
    // The writer compares first: a value equal to the current one sends no event.
    EXPECT_EQ(events.value_changes, 1) << "an unchanged value tells nothing";

    // Keys and the mouse toggle the state only.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->Checked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->Checked());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->Checked());
    // The box is unchecked by now, yet the text still says checked: it holds what the writer last
    // announced, not the current state.
    EXPECT_EQ(box->AccessibleText(), checked);
    EXPECT_EQ(events.value_changes, 1);
    EXPECT_EQ(events.focus, 1);

    // The keys left the box unchecked, so both calls are real changes and the counts go from 1 to
    // 3.
    box->SetChecked(true);
    box->SetChecked(false);
    EXPECT_EQ(box->AccessibleText(), QString::fromUtf8("Alarm 체크해제됨"));
    EXPECT_EQ(reader_value(box), box->AccessibleText());
    EXPECT_EQ(events.value_changes, 3);
    EXPECT_EQ(events.focus, 3);
}

TEST(CheckBox, NoControlIgnoresTheMouseNotTheKeys) {
    QWidget window;
    auto* box = new TOnCheckBox(&window);
    auto* other = new TOnCheckBox(&window);
    // Both boxes start at the same place with a height of 20, so one is moved clear of the other.
    other->move(0, 30);
    box->SetNoControl(true);
    int clicks = 0;
    box->OnClick = [&](TOnCheckControl*) { ++clicks; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Focus is parked on the other box, so that a click which wrongly took it would be noticed.
    other->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(clicks, 0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->Checked());

    // Without NoControl a click focuses, toggles and clicks.
    other->SetChecked(false);
    box->setFocus();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(other->Checked());
}

TEST(CheckBox, AcceleratorFocusesAndToggles) {
    QWidget window;
    auto* box = new TOnCheckBox(&window);
    auto* radio = new TOnRadioButton(&window);
    auto* focus = new TOnCheckBox(&window);
    box->SetCaption("&Alarm");
    radio->SetCaption("&Blue");
    radio->move(0, 30);
    focus->move(0, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A third control holds the focus at the start, so the box can be seen to receive it from the
    // accelerator.
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->Checked());
    // The radio button's accelerator only focuses it.
    QTest::keyClick(box, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(radio->hasFocus());
    EXPECT_FALSE(radio->Checked());
    QTest::keyClick(radio, Qt::Key_Space);
    EXPECT_FALSE(radio->Checked()) << "space does not check a radio button";
}

TEST(RadioButton, GroupRuleOnOneParent) {
    QWidget window, elsewhere;
    std::vector<TOnRadioButton*> a, b;
    for (int i = 0; i < 3; ++i) a.push_back(new TOnRadioButton(&window));
    for (int i = 0; i < 2; ++i) {
        b.push_back(new TOnRadioButton(&window));
        b.back()->GroupIndex = 1;
    }
    // Same group number as the first three but another parent, so it shows that a group does not
    // reach across parents.
    auto* far = new TOnRadioButton(&elsewhere);
    for (int i = 0; i < 5; ++i) (i < 3 ? a[i] : b[i - 3])->move(0, 25 * i);
    std::vector<QObject*> clicked;
    for (TOnRadioButton* r : {a[0], a[1], a[2], b[0], b[1], far})
        r->OnClick = [&](TOnCheckControl* s) { clicked.push_back(s); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    a[0]->SetChecked(true);
    b[1]->SetChecked(true);
    far->SetChecked(true);
    // Checking by the writer fires OnClick, one call for each button and in the order of the
    // calls.
    EXPECT_EQ(clicked, (std::vector<QObject*>{a[0], b[1], far}));
    clicked.clear();

    QTest::mouseClick(a[1], Qt::LeftButton);
    EXPECT_EQ(clicked, (std::vector<QObject*>{a[1]})) << "the unchecked ones fire nothing";
    EXPECT_FALSE(a[0]->Checked());
    EXPECT_TRUE(a[1]->Checked());
    EXPECT_TRUE(b[1]->Checked());
    EXPECT_TRUE(far->Checked());
    // The tab stop follows the check: it goes to the checked button and is taken from the one that
    // gave way.
    EXPECT_TRUE(a[1]->TabStop());
    EXPECT_FALSE(a[0]->TabStop());

    // A checked button stays as it is; unchecking by the writer fires nothing.
    clicked.clear();
    QTest::mouseClick(a[1], Qt::LeftButton);
    EXPECT_TRUE(a[1]->Checked());
    // The writer may leave a group with no checked button at all. The empty list below covers both
    // this call and the repeated click before it.
    a[1]->SetChecked(false);
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(a[1]->TabStop());
}

TEST(RadioButton, IndicatorDotFollowsTheState) {
    TOnRadioButton radio;
    radio.SetColor(clWhite);
    radio.SetColorBrush(clWhite);
    radio.SetColorInBrush(clBlack);
    radio.SetColorBorder(clBlue);
    QImage image = grab_widget(radio);
    const TRect r = radio.BoxRect();
    // Offset (6, 6) is near the middle of the 14 pixel box, where the dot appears; (7, 0) lies on
    // the top of the border.
    EXPECT_EQ(pixel_at(image, r.Left + 6, r.Top + 6), clWhite);
    EXPECT_EQ(pixel_at(image, r.Left + 7, r.Top), clBlue);
    radio.SetChecked(true);
    image = grab_widget(radio);
    EXPECT_EQ(pixel_at(image, r.Left + 6, r.Top + 6), clBlack);
    // Offset (2, 7) is between the left border and the dot, so it keeps the brush colour when the
    // button is checked.
    EXPECT_EQ(pixel_at(image, r.Left + 2, r.Top + 7), clWhite) << "the dot stays inside";
}
