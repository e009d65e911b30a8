// The button edit and the combo edits on one form: a button edit of three buttons (the
// middle one hidden), an editable combo of fruit names and a list-only combo with images,
// driven by keys, clicks, drags and the wheel as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "edits/on_combo_edit.h"
#include "forms/ny_form.h"
#include "forms_fixture.h"
#include "graphics/markup_pictures.h"

namespace {

// Neighbouring buttons share an edge, so a click aimed at a border could land on either one; the
// middle belongs to one button.
QPoint centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The edits are children of the form, so deleting the form frees them. They stand 35 pixels apart
// from y 10, and the last ends at y 141; the strip below it stays bare, and one test clicks there
// at (350, 150).
class ComboForm : public TNY_form {
public:
    ComboForm() {
        setObjectName("FM_combo_t");
        resize(360, 160);
        buttons = new TOnButtonEdit(this);
        buttons->setObjectName("ED_buttons");
        buttons->setGeometry(10, 10, 330, 26);
        buttons->EditLabel().SetCaption("Path");
        // A new button edit already holds one button, so the first caption goes to item 0 and Add
        // is called just for B and C.
        buttons->EditButtons().GetItem(0)->SetCaption("A");
        buttons->EditButtons().Add()->SetCaption("B");
        buttons->EditButtons().Add()->SetCaption("C");
        buttons->EditButtons().GetItem(1)->SetVisible(false);
        fruit = new TOnComboEdit(this);
        fruit->setObjectName("CB_fruit");
        fruit->setGeometry(10, 45, 330, 26);
        fruit->EditLabel().SetCaption("Fruit");
        fruit->SetItems({"Apple", "Banana", "Cherry"});
        kind = new TOnComboEdit(this);
        kind->setObjectName("CB_kind");
        kind->setGeometry(10, 80, 330, 26);
        kind->EditLabel().SetCaption("Kind");
        kind->SetDropDownList(true);
        kind->SetItems({"Red", "Green", "Blue"});
        // One flat 16 by 16 square for each item, in item order. That is 256 pixels of one exact
        // colour, which the painting tests find by comparing pixels.
        for (QRgb c : {qRgb(220, 0, 0), qRgb(0, 180, 0), qRgb(0, 0, 230)}) {
            QImage img(16, 16, QImage::Format_ARGB32);
            img.fill(c);
            images.Images.push_back(img);
        }
        kind->EditComboStyle().SetImageList(&images);
        kind->SetItemIndex(0);
        empty = new TOnComboEdit(this);
        empty->setObjectName("CB_empty");
        empty->setGeometry(10, 115, 330, 26);
        empty->EditLabel().SetCaption("Empty");
    }
    TOnButtonEdit* buttons;
    TOnComboEdit *fruit, *kind, *empty;
    TNY_image_list images;
    QList<int> keys_reached;  // keys the edits left to the window

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Qt hands a key press on to the parent when the focused widget ignores it, so a key that
        // arrives here was not used by an edit. Modifiers are left out because QTest presses them
        // as keys of their own, and Alt+Down would otherwise add an Alt entry.
        const int k = e->key();
        if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Meta && k != Qt::Key_Alt)
            keys_reached << k;
    }
};

class DropDownEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Where a list opens depends on the monitor layout, so it is put in place before the form
        // appears.
        use_two_monitors();
        form = new ComboForm;
        form->move(100, 100);
        form->show();
        form->activateWindow();
        // The key helpers send to the focus widget, which exists only once the window is active.
        // If this fails, the test body is skipped but TearDown still deletes the form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override { delete form; }
    // One handled event can post another, and a list may open from the queue after the handler
    // that asked for it, so several passes are made.
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // An editable combo may pass its focus to an inner editor through a focus proxy.
    // QWidget::hasFocus follows the proxy too, so tests can ask the combo itself in either case.
    static void focus(TOnCustomEdit* e) {
        (e->focusProxy() ? e->focusProxy() : e)->setFocus(Qt::TabFocusReason);
        settle();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The key goes to whatever has the focus at that moment. An open list never has it, so list
    // keys travel through the edit.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focused(), Qt::Key(k), m);
        settle();
    }
    static void type(const QString& text) {
        QTest::keyClicks(focused(), text);
        settle();
    }
    // The index counts the visible buttons, not the collection: with B hidden, 1 means C.
    static void click_button(TOnCustomDropDownEdit* e, int i) {
        QTest::mouseClick(e, Qt::LeftButton, {}, centre(e->ButtonRects()[size_t(i)]));
        settle();
    }
    // Built by hand with no button held, so the list sees hovering and not a drag.
    static void hover(QWidget* w, const QPoint& p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, {});
        QApplication::sendEvent(w, &move);
    }
    // Rows are counted from the first one shown, so the point stays right in a scrolled list. With
    // a top margin of 1 and rows 16 high, row 2 of an unscrolled list gives y = 1 + 32 + 3 = 36.
    static QPoint row_point(TOnCustomPopupListBox* l, int row) {
        const QMargins m = l->FrameMargins();
        return {m.left() + 10, m.top() + (row - l->TopIndex()) * l->ItemHeight() + 3};
    }
    // The form with its open list painted where it lies on the screen.
    static QImage grab_with_list(QWidget* w, QWidget* list) {
        // The list is a window of its own and is missing from the form's grab, so both are painted
        // onto one canvas. The canvas grows to the right and downwards as far as the list reaches.
        QImage img = w->grab().toImage();
        if (list && list->isVisible()) {
            const QPoint at = list->pos() - w->pos();
            QImage out(qMax(img.width(), at.x() + list->width()),
                       qMax(img.height(), at.y() + list->height()), QImage::Format_ARGB32);
            out.fill(Qt::white);
            QPainter p(&out);
            p.drawImage(0, 0, img);
            p.drawImage(at, list->grab().toImage());
            return out;
        }
        return img;
    }
    ComboForm* form = nullptr;
};

}  // namespace

TEST_F(DropDownEditTest, VisibleButtonsLieAtTheRightAndReportTheirIndexInTheCollection) {
    TOnButtonEdit* e = form->buttons;
    const auto rects = e->ButtonRects();
    ASSERT_EQ(rects.size(), 2u);  // B is hidden and takes no room
    EXPECT_EQ(rects[1].Right, e->width() - 1);
    EXPECT_EQ(rects[0].Right, rects[1].Left);
    EXPECT_LE(e->TextAreaRect().right(), rects[0].Left);
    QList<int> clicked;
    e->OnButtonClick = [&](QWidget*, int i) { clicked << i; };
    click_button(e, 1);
    click_button(e, 0);
    // C was clicked first and reports 2, because hidden B keeps index 1 in the collection.
    EXPECT_EQ(clicked, (QList<int>{2, 0}));
    // A press released outside every button is no click.
    QTest::mousePress(e, Qt::LeftButton, {}, centre(rects[1]));
    // PressedButton counts visible buttons, so C is 1 here although its click reports 2.
    EXPECT_EQ(e->PressedButton(), 1);
    QTest::mouseMove(e, QPoint(20, 12));
    QTest::mouseRelease(e, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(e->PressedButton(), -1);
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(DropDownEditTest, ALoneButtonIsTheDefaultOfTheClickKeyAndTenIsTheMost) {
    TOnButtonEdit* e = form->buttons;
    QList<int> clicked;
    e->OnButtonClick = [&](QWidget*, int i) { clicked << i; };
    focus(e);
    // The first button was made default while it was alone; a hidden default is not clicked.
    EXPECT_TRUE(e->EditButtons().GetItem(0)->Default());
    // The default is exclusive: giving it to B takes it from A. B is hidden, so F2 then clicks
    // nothing and does not fall back to another button.
    e->EditButtons().GetItem(1)->SetDefault(true);
    EXPECT_FALSE(e->EditButtons().GetItem(0)->Default());
    key(Qt::Key_F2);
    EXPECT_TRUE(clicked.isEmpty());
    e->EditButtons().GetItem(2)->SetDefault(true);
    key(Qt::Key_F2);
    EXPECT_EQ(clicked, QList<int>{2});
    // Deleted from the end, so that index 1 still means B in the second call.
    e->EditButtons().Delete(2);
    e->EditButtons().Delete(1);
    // A lone button does not stay without the flag: after Changed it is the default again, and F2
    // reaches index 0.
    e->EditButtons().GetItem(0)->SetDefault(false);
    e->EditButtons().Changed();
    EXPECT_TRUE(e->EditButtons().GetItem(0)->Default());  // alone again: the default
    key(Qt::Key_F2);
    EXPECT_EQ(clicked, (QList<int>{2, 0}));
    EXPECT_EQ(e->Text(), "");  // the key is no text
    // One button is left, and nine more make ten. The next Add must throw, and the count after it
    // is still ten.
    for (int i = 0; i < 9; ++i) e->EditButtons().Add();
    try {
        e->EditButtons().Add();
        ADD_FAILURE() << "an eleventh button was made";
    } catch (const TOnEditError& err) {
        EXPECT_STREQ(err.what(), "You can create up to 10 buttons.");
    }
    EXPECT_EQ(e->EditButtons().Count(), 10);
}

TEST_F(DropDownEditTest, AStoredFormWithoutExistButtonsLoadsWithoutButtons) {
    TOnButtonEdit plain(form), kept(form);
    EXPECT_TRUE(plain.StoredExistButtons());
    // No ReadExistButtons comes between these two calls, so EndLoad takes the edit as stored
    // without buttons and the one it was created with goes.
    plain.BeginLoad();
    plain.EndLoad();
    EXPECT_EQ(plain.EditButtons().Count(), 0);
    EXPECT_TRUE(plain.ButtonRects().empty());
    EXPECT_FALSE(plain.StoredExistButtons());
    kept.BeginLoad();
    // Reading true keeps the initial button, so the one added next makes two.
    kept.ReadExistButtons(true);
    kept.EditButtons().Add();
    kept.EndLoad();
    EXPECT_EQ(kept.EditButtons().Count(), 2);
}

TEST_F(DropDownEditTest, TypedPrefixInOtherCaseStepsToTheNextItemAndPageKeysStopAtTheEnds) {
    TOnComboEdit* c = form->fruit;
    focus(c);
    // "aP" is matched to Apple without regard to case, so Down steps from item 0 to item 1 and not
    // to the first item.
    type("aP");
    key(Qt::Key_Down);
    EXPECT_EQ(c->Text(), "Banana");
    key(Qt::Key_PageDown);
    EXPECT_EQ(c->Text(), "Cherry");
    key(Qt::Key_Down);
    EXPECT_EQ(c->Text(), "Cherry");
    c->SetItemIndex(0);
    key(Qt::Key_Up);
    EXPECT_EQ(c->Text(), "Apple");
    // An index past the end, 5 of three items, changes nothing, whereas -1 further down is
    // accepted and empties the text.
    c->SetItemIndex(5);
    EXPECT_EQ(c->Text(), "Apple");
    // Text that matches no item is kept, with the index at -1.
    c->SetText("Durian");
    EXPECT_EQ(c->ItemIndex(), -1);
    c->SetItemIndex(-1);
    EXPECT_EQ(c->Text(), "");
    EXPECT_TRUE(c->Modified());
    // Even the presses that could not move any further were used up by the combo.
    EXPECT_TRUE(form->keys_reached.isEmpty());
}

TEST_F(DropDownEditTest, ACombinationWithoutItemsNeverDropsDownAndLeavesTheArrowsToTheWindow) {
    TOnComboEdit* c = form->empty;
    focus(c);
    key(Qt::Key_Down, Qt::AltModifier);
    click_button(c, 0);
    EXPECT_FALSE(c->PickList()->isVisible());
    EXPECT_FALSE(c->DroppedDown());
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    // Just the plain arrows arrive. Alt+Down is missing, so the combo uses that key up even though
    // it has nothing to open.
    EXPECT_EQ(form->keys_reached, (QList<int>{Qt::Key_Down, Qt::Key_Up}));
}

TEST_F(DropDownEditTest, KeysOpenMoveTakeAndCancelTheList) {
    TOnComboEdit* c = form->fruit;
    TOnCustomPopupListBox* list = c->PickList();
    focus(c);
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(c->DroppedDown());
    EXPECT_TRUE(c->hasFocus());  // the list never takes the focus
    // Under the edit, at its left, at least as wide, three rows high.
    const QPoint edit_bottom_left = c->mapToGlobal(QPoint(0, c->height()));
    EXPECT_EQ(list->x(), edit_bottom_left.x());
    // The list overlaps the edit by one pixel, so their borders share a line.
    EXPECT_EQ(list->y(), edit_bottom_left.y() - 1);
    EXPECT_GE(list->width(), c->width());
    // The 2 is the frame, one pixel above the rows and one below.
    EXPECT_EQ(list->height(), 3 * list->ItemHeight() + 2);
    // The empty text matches no row, so the list opens with none chosen: the first Down goes to
    // row 0, the second to row 1.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(c->Text(), "");  // the list moves, the text waits
    key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c->Text(), "Banana");
    EXPECT_TRUE(form->keys_reached.isEmpty());  // the Enter went nowhere else
    key(Qt::Key_F2);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->ItemIndex(), 1);  // the text's item
    // Up moves the list to Apple, and Escape then drops that choice, so the text stays Banana.
    key(Qt::Key_Up);
    key(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c->Text(), "Banana");
    key(Qt::Key_Up, Qt::AltModifier);
    key(Qt::Key_End);
    key(Qt::Key_Up, Qt::AltModifier);  // closes, taking the value
    EXPECT_EQ(c->Text(), "Cherry");
    EXPECT_TRUE(form->keys_reached.isEmpty());
}

TEST_F(DropDownEditTest, ClicksAndDragsTakeARowAndAReleaseOutsideTakesNothing) {
    TOnComboEdit* c = form->fruit;
    TOnCustomPopupListBox* list = c->PickList();
    focus(c);
    click_button(c, 0);
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(c->hasFocus());
    hover(list, row_point(list, 2));
    EXPECT_EQ(list->ItemIndex(), 2);  // the selection follows the pointer
    QTest::mouseClick(list, Qt::LeftButton, {}, row_point(list, 2));
    settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c->Text(), "Cherry");
    // Pressed on a row, released outside: closed, nothing taken.
    click_button(c, 0);
    ASSERT_TRUE(list->isVisible());
    QTest::mousePress(list, Qt::LeftButton, {}, row_point(list, 0));
    // The point lies above the list and to the right of it, clear of each row.
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(list->width() + 30, -40));
    settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c->Text(), "Cherry");
    // A press anywhere else closes it, takes nothing and goes no further.
    click_button(c, 0);
    ASSERT_TRUE(list->isVisible());
    QList<int> clicked;
    form->buttons->OnButtonClick = [&](QWidget*, int i) { clicked << i; };
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(350, 150));  // the bare form
    settle();
    EXPECT_FALSE(list->isVisible());
    click_button(c, 0);
    ASSERT_TRUE(list->isVisible());
    // The press falls on another control's button, yet it does no more than close the list: the
    // handler set above records no click.
    click_button(form->buttons, 0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(c->Text(), "Cherry");
    // A press on the arrow dragged into the list and released on a row takes that row.
    const QPoint arrow = centre(c->ButtonRects()[0]);
    // The arrow opens the list on the press, not on the release, so one drag can go from the arrow
    // to a row.
    QTest::mousePress(c, Qt::LeftButton, {}, arrow);
    settle();
    ASSERT_TRUE(list->isVisible());
    // The edit got the press and keeps the mouse for the whole drag, so the row's point is taken
    // from list to screen and then into the edit's coordinates.
    const QPoint row1 = c->mapFromGlobal(list->mapToGlobal(row_point(list, 1)));
    QMouseEvent move(QEvent::MouseMove, QPointF(row1), QPointF(c->mapToGlobal(row1)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(c, &move);
    // Once the drag has reached the list the arrow is no longer held, so the release takes a row
    // instead of counting as a click on the arrow.
    EXPECT_EQ(c->PressedButton(), -1);
    EXPECT_EQ(list->ItemIndex(), 1);
    QTest::mouseRelease(c, Qt::LeftButton, {}, row1);
    settle();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c->Text(), "Banana");
}

TEST_F(DropDownEditTest, WheelScrollsAnOpenListAndStepsAClosedOne) {
    TOnComboEdit* c = form->fruit;
    QStringList many;
    // Padding to two digits gives "Item 00" to "Item 11".
    for (int i = 0; i < 12; ++i) many << QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0'));
    c->SetItems(many);
    focus(c);
    // A delta of 120 is one notch of a common wheel. The event goes to the combo even while the
    // list is open, and the combo decides whether to scroll or to step.
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(20, 10), QPointF(c->mapToGlobal(QPoint(20, 10))), QPoint(),
                      QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c, &e);
        settle();
    };
    // No item is chosen yet, so the first step lands on item 0.
    wheel(-120);  // toward the user: the next item
    EXPECT_EQ(c->Text(), "Item 00");
    wheel(-120);
    EXPECT_EQ(c->Text(), "Item 01");
    wheel(120);
    EXPECT_EQ(c->Text(), "Item 00");
    key(Qt::Key_F2);
    TOnCustomPopupListBox* list = c->PickList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->VisibleRows(), 7);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(list->TopIndex(), 2);
    EXPECT_EQ(c->Text(), "Item 00");  // scrolling chooses nothing
    for (int i = 0; i < 10; ++i) wheel(-120);
    // Twelve items less seven visible rows leave 5 as the highest top row; ten more notches from 2
    // would otherwise reach 12.
    EXPECT_EQ(list->TopIndex(), 5);  // the last page
    key(Qt::Key_Escape);
}

TEST_F(DropDownEditTest, TheListOpensAboveAnEditNearTheBottomOfTheWorkArea) {
    TOnComboEdit* c = form->fruit;
    c->SetItems({"1", "2", "3", "4", "5", "6", "7", "8"});
    const QPoint edit_top = c->mapToGlobal(QPoint(0, 0));
    const QPoint edit_right = c->mapToGlobal(QPoint(c->width(), 0));
    // A monitor whose work area ends just under the edit and a little right of it.
    TNY_screen_layout layout;
    // Leaves 30 pixels below the edit, too little for eight rows, and 50 to its right.
    const TRect work{0, 0, edit_right.x() + 50, edit_top.y() + c->height() + 30};
    layout.monitors.push_back({work, work});
    set_screen_layout(layout);
    focus(c);
    key(Qt::Key_F2);
    TOnCustomPopupListBox* list = c->PickList();
    ASSERT_TRUE(list->isVisible());
    // The one-pixel overlap holds above the edit as well, here with its top border.
    EXPECT_EQ(list->y() + list->height(), edit_top.y() + 1);
    EXPECT_EQ(list->x(), edit_top.x());
    key(Qt::Key_Escape);
    // Wider than the room right of it: kept within the work area.
    c->DropDownWidth = 400;
    key(Qt::Key_F2);
    EXPECT_EQ(list->x() + list->width(), work.Right);
    key(Qt::Key_Escape);
    // The layout is not part of the form and would outlast it, so the usual one is put back.
    use_two_monitors();
}

TEST_F(DropDownEditTest, DroppedDownSetInsideAKeyHandlerOpensAfterIt) {
    TOnComboEdit* c = form->fruit;
    bool visible_inside = true;
    c->OnChange = [&] {
        // The handler runs for other changes of the text too; this keeps it to the one key typed
        // below.
        if (c->Text() != "b") return;
        c->SetDroppedDown(true);
        visible_inside = c->PickList()->isVisible();
    };
    focus(c);
    // Sent without the key helper, which would run the event queue and open the list before the
    // next line can see it still closed.
    QTest::keyClick(focused(), Qt::Key_B);
    EXPECT_FALSE(visible_inside);
    settle();
    EXPECT_TRUE(c->PickList()->isVisible());
    // "b" begins Banana, but opening the list chooses a row by the whole text, so none is chosen.
    EXPECT_EQ(c->PickList()->ItemIndex(), -1);
    c->SetDroppedDown(false);
    EXPECT_FALSE(c->PickList()->isVisible());
    EXPECT_EQ(c->Text(), "b");
}

TEST_F(DropDownEditTest, ListOnlyComboStepsWithEveryArrowAndPaintsTheChosenImage) {
    TOnComboEdit* c = form->kind;
    // With the inner editor hidden, the combo takes the focus itself. There is no caret to move,
    // so Left, Right, Home and End are free to step through the items.
    EXPECT_FALSE(c->NativeEdit()->isVisible());
    EXPECT_EQ(c->Text(), "Red");
    focus(c);
    EXPECT_TRUE(c->hasFocus());
    key(Qt::Key_Right);
    EXPECT_EQ(c->Text(), "Green");
    key(Qt::Key_End);
    EXPECT_EQ(c->Text(), "Blue");
    key(Qt::Key_Left);
    EXPECT_EQ(c->Text(), "Green");
    key(Qt::Key_Home);
    EXPECT_EQ(c->Text(), "Red");
    type("x");
    EXPECT_EQ(c->Text(), "Red");  // no typing in a list-only combo
    // The chosen item's image is painted left of its text.
    key(Qt::Key_End);
    auto blue_pixels = [&] {
        const QImage img = c->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(0, 0, 230);
        return n;
    };
    // A whole image is 256 pixels, so more than 100 shows it was drawn without tying the test to
    // its exact size.
    EXPECT_GT(blue_pixels(), 100);
    // A press on the text drops it down; the rows show their images.
    QTest::mouseClick(c, Qt::LeftButton, {}, c->TextAreaRect().center());
    settle();
    TOnCustomPopupListBox* list = c->PickList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->ItemIndex(), 2);
    // Moves the list from Blue to Green while the text still says Blue; the Return at the end
    // takes Green.
    key(Qt::Key_Up);
    // Saving an image does not create folders, so the folder has to exist first.
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(grab_with_list(form, list).save(NY_SCREENS_DIR "/forms_combo_list_open.png"));
    const QImage rows = list->grab().toImage();
    int red = 0;
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x) red += rows.pixel(x, y) == qRgb(220, 0, 0);
    EXPECT_GT(red, 100);
    key(Qt::Key_Return);
    EXPECT_EQ(c->Text(), "Green");
}

TEST_F(DropDownEditTest, DoubleClickSelectStepsRoundAndFontNamesComeSorted) {
    TOnComboEdit* c = form->fruit;
    c->DoubleClickSelect = true;
    // The last of the three items, so that the double click has to wrap; the Down key would stop
    // here instead.
    c->SetItemIndex(2);
    focus(c);
    QTest::mouseDClick(c->NativeEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(c->Text(), "Apple");  // past the last, back to the first
    c->LoadFontName();
    // The expected list is built here by the same rules: empty names and names starting with @ are
    // left out, and the order ignores case.
    QStringList expected;
    for (const QString& f : QFontDatabase::families())
        if (!f.isEmpty() && !f.startsWith(u'@')) expected << f;
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(c->Items(), expected);
    EXPECT_TRUE(c->Sorted());
}

TEST_F(DropDownEditTest, DestroyingAComboWithItsListOpenFreesTheListFirst) {
    auto* c = new TOnComboEdit(form);
    c->setGeometry(10, 150, 200, 26);
    c->SetItems({"one", "two"});
    c->show();
    focus(c);
    key(Qt::Key_F2);
    // A QPointer becomes null when its object is destroyed, so the list can be asked about after
    // the combo is gone.
    QPointer<TOnCustomPopupListBox> list = c->PickList();
    ASSERT_TRUE(list && list->isVisible());
    delete c;
    EXPECT_TRUE(list.isNull());
    // Runs the event loop once more, so that work still queued at the delete would show up inside
    // this test.
    settle();
}

TEST_F(DropDownEditTest, EmoticonModePaintsTheMarkupInsteadOfItsTags) {
    TOnComboEdit* c = form->fruit;
    c->SetText("/S_FONT_COLOR=clRed/Hot/E_FONT_COLOR/");
    // Counts reddish or dark pixels within loose limits, since smoothed letters are seldom one
    // exact colour. It stops at the right of the text area to leave the arrow button out.
    auto count = [&](bool red) {
        const QImage img = c->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < c->TextAreaRect().right(); ++x) {
                const QColor p = img.pixelColor(x, y);
                n += red ? (p.red() > 150 && p.green() < 90 && p.blue() < 90)
                         : (p.red() < 90 && p.green() < 90 && p.blue() < 90);
            }
        return n;
    };
    // Measured while the tags are still drawn as plain text, as the figure to compare with once
    // the mode is on.
    const int plain_dark = count(false);
    EXPECT_EQ(count(true), 0);
    // The tags in this text begin and end with a slash, so both markers are set to it before the
    // mode is turned on.
    c->emoticon_start = c->emoticon_end = "/";
    c->set_emoticon(true);
    EXPECT_GT(count(true), 10);               // "Hot" in red
    EXPECT_LT(count(false), plain_dark / 2);  // no tag letters
}

TEST_F(DropDownEditTest, RowsTakeTheBarOddAndEvenColoursAndImagesOnTheRight) {
    TOnComboEdit* c = form->kind;
    TOnComboStyle& s = c->EditComboStyle();
    s.ColorsOddEven = true;
    s.ColorOdd = make_rgb(250, 200, 0);
    s.ColorEven = make_rgb(0, 200, 250);
    s.ColorBar = make_rgb(90, 0, 90);
    s.Imagepos = lb_imageright;
    focus(c);
    key(Qt::Key_F2);
    TOnCustomPopupListBox* list = c->PickList();
    ASSERT_TRUE(list->isVisible());
    const QImage img = list->grab().toImage();
    // Reads a pixel near the left edge, before the text begins, so it gives the row's background.
    auto at_row = [&](int row) { return img.pixel(2, row_point(list, row).y()); };
    EXPECT_EQ(at_row(0), qRgb(90, 0, 90));  // the chosen row's bar
    // Odd and even go by the index from zero: the second row, index 1, takes ColorOdd. Row 0 would
    // be even, but the bar of the chosen row covers it.
    EXPECT_EQ(at_row(1), qRgb(250, 200, 0));
    EXPECT_EQ(at_row(2), qRgb(0, 200, 250));
    // Red's image is counted separately in each half of the list, so an image left in its usual
    // place would show up in the left count.
    int left = 0, right = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(220, 0, 0)) ++(x < img.width() / 2 ? left : right);
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 100);
    key(Qt::Key_Escape);
}

TEST_F(DropDownEditTest, CommittedTextPassesTheSameRulesAsTypedKeys) {
    TOnComboEdit* c = form->fruit;
    focus(c);
    // An input method delivers finished text as a commit event and not as key presses, so it
    // reaches the editor by another way and needs its own check.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("사과"));
    QApplication::sendEvent(c->NativeEdit(), &commit);
    EXPECT_EQ(c->Text(), QStringLiteral("사과"));
    // From here a commit, a typed letter and an arrow key are each tried, and the text must
    // survive all three.
    c->SetReadOnly(true);
    QInputMethodEvent again;
    again.setCommitString(QStringLiteral("배"));
    QApplication::sendEvent(c->NativeEdit(), &again);
    type("x");
    EXPECT_EQ(c->Text(), QStringLiteral("사과"));
    key(Qt::Key_Down);  // a read-only combo does not step
    EXPECT_EQ(c->Text(), QStringLiteral("사과"));
}
