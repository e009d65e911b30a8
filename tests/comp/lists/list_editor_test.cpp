// The list editor's entries, typing, results and keyboard and wheel navigation, driven with
// QTest on a shown window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "edits/on_list_editor.h"
#include "lists_fixture.h"

namespace {

struct EditorWindow : ::testing::Test {
    QWidget window;
    TOnListEditor* ed = nullptr;
    void SetUp() override {
        window.resize(300, 60);
        ed = new TOnListEditor(&window);
        ed->move(10, 10);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit* box() const { return ed->Edit()->NativeEdit(); }
    void click_empty_spot() {
        QTest::mouseClick(ed, Qt::LeftButton, {}, QPoint(ed->width() - 60, 12));
    }
    void type(const QString& text) { QTest::keyClicks(box(), text); }
    void key(Qt::Key k) { QTest::keyClick(box(), k); }
    void wheel(int delta) { send_wheel(ed, QPoint(20, 12), delta); }
};

}  // namespace

TEST_F(EditorWindow, StartsWithTheDefaultLook) {
    EXPECT_EQ(ed->size(), QSize(250, 24));
    EXPECT_EQ(ed->BorderColor(), TColor(0xB99D7F));
    EXPECT_EQ(ed->FocusedBorderColor, TColor(0xA28A70));
    EXPECT_EQ(ed->CountWidth(), 46);
    EXPECT_EQ(ed->ItemMargin, 2);
    EXPECT_EQ(ed->ItemIndex(), -1);
    EXPECT_EQ(ed->EditInputWidth(), 50);
}

TEST_F(EditorWindow, SeparatorAndEnterMakeEntries) {
    click_empty_spot();
    ASSERT_FALSE(ed->Edit()->isHidden());
    type("Kim;");
    ASSERT_EQ(ed->Count(), 1);
    EXPECT_EQ(ed->Values().Items(0)->DisplayText(), "Kim");
    EXPECT_EQ(ed->Values().Items(0)->Value(), "");
    EXPECT_EQ(box()->text(), "");

    type("Park");
    key(Qt::Key_Return);
    ASSERT_EQ(ed->Count(), 2);
    EXPECT_EQ(ed->Values().Items(1)->DisplayText(), "Park");
    EXPECT_EQ(ed->Values().Items(1)->Value(), "Park");
    EXPECT_GT(ed->Values().Items(1)->Width, 0);
    EXPECT_EQ(ed->MaxWidth(), ed->Values().Items(0)->Width + ed->Values().Items(1)->Width + 4);

    // A separator in an empty box, Enter in an empty box and Backspace add or remove nothing.
    type(";");
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    EXPECT_EQ(ed->Count(), 2);

    // Text left in the box with a separator typed into it: cleared with the entry.
    type("Lee");
    type(";");
    EXPECT_EQ(ed->Count(), 3);
    EXPECT_EQ(box()->text(), "");
}

// A name longer than the box widens it, entries before it making room, so that its start
// stays in sight; the box is back to its width once the name became an entry.
TEST_F(EditorWindow, ALongNameWidensTheBoxAndAllOfItShows) {
    click_empty_spot();
    type("Kim;");
    const QString name = "Cleo Demo";
    type(name);
    const int text = box()->fontMetrics().horizontalAdvance(name);
    ASSERT_GT(text, ed->EditInputWidth()) << "a name the box holds anyway";
    // The line scrolls once its text is wider than its contents less the 2 px on each side.
    EXPECT_LE(text, box()->contentsRect().width() - 4)
        << "the start of the name scrolled out of the box";
    EXPECT_LE(ed->Edit()->geometry().right(), ed->width()) << "the box runs past the editor";
    key(Qt::Key_Return);
    ASSERT_EQ(ed->Count(), 2);
    EXPECT_EQ(ed->Edit()->width(), ed->EditInputWidth());
}

TEST_F(EditorWindow, ReturnValueCanRefuseTypedText) {
    QString seen;
    ed->OnReturnValue = [&](TOnListEditor*, int, int, const QString& text, bool, bool& accept) {
        seen = text;
        accept = text != "nobody";
    };
    click_empty_spot();
    type("nobody");
    key(Qt::Key_Return);
    EXPECT_EQ(seen, "nobody");
    EXPECT_EQ(ed->Count(), 0);
    EXPECT_EQ(box()->text(), "nobody");
}

TEST_F(EditorWindow, DeleteNeedsPermissionAndReadOnlyTypesNothing) {
    ed->AddPair("u1", "Kim", "kim", "", false);
    ed->AddPair("u2", "Park", "park", "", false);
    bool allow = false;
    int asked = 0;
    ed->OnValueDelete = [&](TOnListEditor*, TOnListValue*, bool& a) {
        ++asked;
        a = allow;
    };
    ed->setFocus();
    ed->SetItemIndex(1);
    ed->DeleteItem();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ed->Count(), 2);
    allow = true;
    ed->SetItemIndex(1);
    ed->DeleteItem();
    EXPECT_EQ(ed->Count(), 1);
    EXPECT_EQ(ed->Values().Items(0)->UserId, "u1");

    ed->SetReadOnly(true);
    click_empty_spot();
    EXPECT_TRUE(ed->Edit()->isHidden());
    QChar c(u'x');
    ed->EditKeyPress(c);
    EXPECT_TRUE(c.isNull());
}

TEST_F(EditorWindow, ResultsLeaveGroupsOutUnlessAsked) {
    ed->AddPair("kim01", "Kim", "", "", false);
    ed->AddPair("VIRTUAL_GROUP_7", "Team", "", "", false);
    ed->AddPair("park02", "Park", "", "", false);
    EXPECT_EQ(ed->GetInputUserid(",", false), "kim01,park02");
    EXPECT_EQ(ed->GetInputUserid(",", true), "kim01,VIRTUAL_GROUP_7,park02");
    EXPECT_EQ(ed->GetInputGroupid(","), "VIRTUAL_GROUP_7");
    EXPECT_EQ(ed->user_ids(), "kim01|VIRTUAL_GROUP_7|park02|");
    EXPECT_EQ(ed->FindUserid("park02"), ed->Values().Items(2));
    EXPECT_EQ(ed->FindDisplayText("Team"), ed->Values().Items(1));
    EXPECT_EQ(ed->FindUserid("nobody"), nullptr);

    ed->Clear();
    EXPECT_EQ(ed->Count(), 0);
    EXPECT_EQ(ed->ItemIndex(), -1);
    EXPECT_EQ(ed->SelectedIndex(), -1);
    EXPECT_EQ(ed->MaxWidth(), 0);
    EXPECT_EQ(ed->GetInputUserid(",", true), "");
}

TEST_F(EditorWindow, ArrowKeysLeaveTheBoxOnlyAtItsEnds) {
    ed->AddPair("u1", "Kim", "", "", false);
    ed->AddPair("u2", "Park", "", "", false);
    click_empty_spot();
    type("Le");
    QTest::keyClick(box(), Qt::Key_Right);  // caret at the end: to the entries
    EXPECT_EQ(ed->ItemIndex(), 1);

    ed->SetItemIndex(-1);
    box()->setCursorPosition(1);
    QTest::keyClick(box(), Qt::Key_Right);  // inside the text
    EXPECT_EQ(ed->ItemIndex(), -1);
    box()->setCursorPosition(1);
    QTest::keyClick(box(), Qt::Key_Left);
    EXPECT_EQ(ed->ItemIndex(), -1);
    box()->setCursorPosition(0);
    QTest::keyClick(box(), Qt::Key_Left);  // at the start, nothing selected
    EXPECT_EQ(ed->ItemIndex(), 1);
    QTest::keyClick(box(), Qt::Key_Left);
    EXPECT_EQ(ed->ItemIndex(), 0);
}

TEST_F(EditorWindow, WheelMovesOneEntryPerNotch) {
    for (int i = 0; i < 4; ++i)
        ed->AddPair(QString("u%1").arg(i), QString("Name%1").arg(i), "", "", false);
    ed->SetItemIndex(2);
    wheel(120);
    EXPECT_EQ(ed->ItemIndex(), 1);
    wheel(-120);
    EXPECT_EQ(ed->ItemIndex(), 2);
}
