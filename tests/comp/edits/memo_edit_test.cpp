// The memo on a form beside a push button: its lines through the line list, typed keys, Enter
// and Tab by the memo's settings, the wheel rule and the length limit, driven as a person would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "edits/on_memo_edit.h"
#include "forms/ny_form.h"

namespace {

class MemoForm : public TNY_form {
public:
    MemoForm() {
        setObjectName("FM_memo_t");
        resize(320, 200);
        memo = new TOnMemo(this);
        memo->setObjectName("ED_memo");
        memo->move(10, 10);
        button = new QPushButton(QStringLiteral("OK"), this);
        button->setGeometry(10, 150, 80, 26);
    }
    TOnMemo* memo;
    QPushButton* button;
};

class MemoEdit : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<MemoForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        memo()->setFocus();
        QApplication::processEvents();
    }
    TOnMemo* memo() { return form->memo; }
    TOnMemoStrings& lines() { return memo()->Lines(); }
    QPlainTextEdit* window() { return memo()->findChild<QPlainTextEdit*>(); }
    void wheel(int delta) {
        QWidget* view = window()->viewport();
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    std::unique_ptr<MemoForm> form;
};

TEST_F(MemoEdit, ANewMemoHasTheDefaultSizeAndSettings) {
    EXPECT_EQ(memo()->size(), QSize(250, 100));
    EXPECT_TRUE(memo()->WordWrap());
    EXPECT_TRUE(memo()->WantReturns());
    EXPECT_FALSE(memo()->WantTabs());
    EXPECT_EQ(memo()->ScrollBars(), ssNone);
    EXPECT_FALSE(memo()->AutoSelect());
    EXPECT_EQ(lines().Count(), 0);
}

TEST_F(MemoEdit, TheLineListCountsAndEditsTheWindowsLines) {
    struct Case {
        const char* text;
        void (*edit)(TOnMemoStrings&);
        const char* after;
        int count;
    } cases[] = {
        // A final break does not count; adding keeps the text ending in a break.
        {"a\n", [](TOnMemoStrings& l) { l.Add("b"); }, "a\nb\n", 2},
        // Adding to an empty memo stores the text alone.
        {"", [](TOnMemoStrings& l) { l.Add("b"); }, "b", 1},
        // After a last line without a break the new line gets one before it.
        {"a", [](TOnMemoStrings& l) { l.Add("b"); }, "a\nb", 2},
        // Past the end after an empty last line: nothing.
        {"a\n", [](TOnMemoStrings& l) { l.Insert(5, "x"); }, "a\n", 1},
        {"a\n", [](TOnMemoStrings& l) { l.Insert(2, "x"); }, "a\n", 1},
        {"a\nc", [](TOnMemoStrings& l) { l.Insert(1, "b"); }, "a\nb\nc", 3},
        {"a\nb\nc", [](TOnMemoStrings& l) { l.Put(1, "B"); }, "a\nB\nc", 3},
        {"a\nb\nc", [](TOnMemoStrings& l) { l.Delete(0); }, "b\nc", 2},
        // The last line leaves the break before it.
        {"a\nb", [](TOnMemoStrings& l) { l.Delete(1); }, "a\n", 1},
        {"a\nb", [](TOnMemoStrings& l) { l.Delete(7); }, "a\nb", 2},
        {"a\r\nb\rc", [](TOnMemoStrings&) {}, "a\nb\nc", 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(lines().SetText(c.text));
        c.edit(lines());
        EXPECT_EQ(memo()->Text(), QString(c.after)) << c.text;
        EXPECT_EQ(lines().Count(), c.count) << c.text;
    }
    lines().SetText("one\ntwo\n");
    EXPECT_EQ(lines().Get(1), "two");
    EXPECT_EQ(lines().Get(2), "");
    EXPECT_EQ(lines().IndexOf("two"), 1);
    EXPECT_EQ(lines().Strings(), QStringList({"one", "two"}));
}

TEST_F(MemoEdit, TheSameTextSendsNoChangeAndTooLongATextKeepsTheOld) {
    int changes = 0;
    memo()->OnChange = [&] { ++changes; };
    ASSERT_TRUE(lines().SetText("same"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(lines().SetText("same"));
    EXPECT_EQ(changes, 1);
    memo()->SetMaxLength(6);
    EXPECT_FALSE(lines().SetText("far too long"));
    EXPECT_EQ(memo()->Text(), "same");
    EXPECT_EQ(changes, 1);
    // Typing stops at the limit too.
    window()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window(), "xyz");
    EXPECT_EQ(memo()->Text(), "samexy");
}

TEST_F(MemoEdit, EnterAndTabStayInTheMemoOrLeaveItByItsSettings) {
    QTest::keyClicks(window(), "hello");
    QTest::keyClick(window(), Qt::Key_Return);
    QTest::keyClicks(window(), "world");
    EXPECT_EQ(memo()->Text(), "hello\nworld");
    EXPECT_EQ(lines().Count(), 2);
    EXPECT_EQ(memo()->GetCaretPos(), QPoint(5, 1));

    // Without WantReturns, Enter goes on to the window and adds nothing.
    memo()->SetWantReturns(false);
    bool reached = false;
    struct Catch : QObject {
        bool* reached;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                *reached = true;
            return false;
        }
    } spy;
    spy.reached = &reached;
    form->installEventFilter(&spy);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(memo()->Text(), "hello\nworld");
    EXPECT_TRUE(reached);
    form->removeEventFilter(&spy);

    // Tab moves on unless the memo wants it.
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_FALSE(window()->hasFocus());
    memo()->setFocus();
    memo()->SetWantTabs(true);
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_TRUE(window()->hasFocus());
    EXPECT_EQ(memo()->Text(), "hello\nworld\t");
}

TEST_F(MemoEdit, TheWheelMovesTheCaretFiveLinesOnlyWithoutScrollBarsAndWithTheFocus) {
    QStringList many;
    for (int i = 0; i < 20; ++i) many << QString::number(i);
    lines().Assign(many);
    ASSERT_EQ(lines().Count(), 20);
    memo()->SetSelStart(0);
    wheel(-120);
    EXPECT_EQ(memo()->GetCaretPos().y(), 5);
    wheel(-120);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(memo()->GetCaretPos().y(), 19);  // the last line, not past it
    wheel(120);
    EXPECT_EQ(memo()->GetCaretPos().y(), 14);
    // With scroll bars the window scrolls and the caret stays.
    memo()->SetScrollBars(ssVertical);
    wheel(120);
    EXPECT_EQ(memo()->GetCaretPos().y(), 14);
    memo()->SetScrollBars(ssNone);
    form->button->setFocus();
    wheel(120);
    EXPECT_EQ(memo()->GetCaretPos().y(), 14);
}

}  // namespace
