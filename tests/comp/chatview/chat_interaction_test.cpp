// The transcript view driven as a person would: pointer moves, presses, drags past the edge,
// double and right clicks, keys, the clipboard and the events the view fires.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "chat_view_fixture.h"

namespace {

// 100 text lines from two senders, laid out and painted once.
struct InteractionFixture : ViewFixture {
    InteractionFixture() : ViewFixture(600, 400) {
        user(QStringLiteral("A"));
        user(QStringLiteral("B"));
        for (int i = 0; i < 100; ++i) {
            // Even rows belong to A and odd ones to B, so two neighbours never share a sender. The
            // last argument is 10 + i % 50: row 10 gives 20, which the copy test reads back as
            // 10:20, and row 50 starts again at 10.
            auto d = line(i % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                          QString::number(10 + i % 50));
            // The key carries the row number, so a test can ask for k50 and compare the answer
            // with row 50.
            d.Linekey = QStringLiteral("k%1").arg(i);
            view->add_text(d, QStringLiteral("line %1 text").arg(i), false);
        }
        // Layout comes before the scroll and the paint because at() and the tests read the boxes
        // it produces.
        view->format_chat();
        view->GotoTop();
        paint();
    }
    // repaint() paints at once, where update() would only queue it. The processEvents() call then
    // runs whatever was posted meanwhile, so positions read afterwards are settled.
    void paint() {
        view->repaint();
        QApplication::processEvents();
    }
    // There is no null check, so i must be an existing row. The reference is the view's own
    // object: the hit test below moves a row by writing through it.
    TNYChatDrawLineInfo& row(int i) { return *view->GetChatDrawLineInfo(i); }
    // The client point of character c (1-based) of the first text run of row i (its upper
    // part: the text of a row with a sender reaches into the next row's box).
    QPoint at(int i, int c) {
        // Characters are 7 px wide and the 3 px more land near the middle of one: c = 3 gives Left
        // + 14 + 3. Run boxes are in content coordinates, so the scroll position is subtracted; a
        // point is good only until the next scroll and must be taken again after it.
        const auto& R = row(i);
        for (const auto& run : R.ChatLines)
            if (run.kind == rvdtkNone)
                return {run.Left + 7 * (c - 1) + 3, run.Top + 2 - view->get_vert_pos()};
        // A row without a plain text run gives the point (0, 0), not an error, so callers should
        // pass only rows that have text.
        return {};
    }
};

}  // namespace

TEST(ChatInteraction, HitTestsOfRowsRunsAndCharacters) {
    InteractionFixture f;
    // The fixture leaves the view scrolled to the top, so content and client heights are equal
    // here and the boxes can be used as they are.
    const auto& R = f.row(5);
    const int ty = R.ChatLines[1].Top + 2;  // on the text run
    struct Case {
        int x, y, row, run, offs;
        bool over;
    };
    // The third case is 17 px into the run: 17 / 7 is 2 whole characters, hence the third one and
    // the 1-based offset 3. The fourth is 1 px in and gives offset 1.
    const Case cases[] = {
        {R.Left + R.Width + 100, ty, 5, -1, -1, true},          // right of the bubble: offset kept
        {20, ty, 5, -1, 1, true},                               // left of it: offset 1
        {R.ChatLines[1].Left + 7 * 2 + 3, ty, 5, 1, 3, false},  // on the third character
        {R.ChatLines[1].Left + 1, ty, 5, 1, 1, false},
    };
    for (const auto& c : cases) {
        // The offset goes in as -1, which is how the first case can tell that it came back
        // unchanged.
        int offs = -1, run = -1, row = -1;
        f.view->FindItemForSel(c.x, c.y, offs, run, row);
        EXPECT_EQ(row, c.row) << c.x;
        EXPECT_EQ(run, c.run) << c.x;
        EXPECT_EQ(offs, c.offs) << c.x;
        // SelOverRange() is state the view keeps from the latest hit test, so it has to be read
        // before the next call.
        EXPECT_EQ(f.view->SelOverRange(), c.over) << c.x;
    }
    // Two tiles side by side: the point on the second gives the second.
    auto& T = f.row(6);
    // Row 6 gets the top of row 5 and the span from x 300 to 400. The height no longer tells the
    // two apart, so x 320 must give row 6 and a point near the left of row 5 must give row 5.
    T.CtrlTop = R.CtrlTop;
    T.Top = R.Top;
    T.Left = T.CtrlLeft = 300;
    T.Width = T.CtrlWidth = 100;
    int o2 = -1, r2 = -1, l2 = -1;
    f.view->FindItemForSel(320, R.CtrlTop + 3, o2, r2, l2);
    EXPECT_EQ(l2, 6);
    f.view->FindItemForSel(R.Left + 3, R.CtrlTop + 3, o2, r2, l2);
    EXPECT_EQ(l2, 5);
    // A list-subject card whose subject is cut: only on its title, only when cut.
    auto* L5 = f.view->GetChatLineInfo(5);
    L5->extra_w().Subject = QStringLiteral("a subject far too long for the card");  // 35 x 7 px
    const int title_y = R.Top + 5 - f.view->get_vert_pos();
    EXPECT_TRUE(f.view->IsInCutSubjectRect(R.Left + 10, title_y, &R, L5));
    EXPECT_FALSE(f.view->IsInCutSubjectRect(R.Left + 10, R.Top - 5, &R, L5));
    EXPECT_FALSE(f.view->IsInCutSubjectRect(R.Left + 10, title_y, &R, nullptr));
    // Five characters need 35 px instead of 245 and fit, so the same point that was accepted above
    // is now refused: the cut decides, not the position alone.
    L5->extra_w().Subject = QStringLiteral("short");
    EXPECT_FALSE(f.view->IsInCutSubjectRect(R.Left + 10, title_y, &R, L5));
    // A separator gives offset 0 left of it.
    ViewFixture g;
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    d.write_date = QStringLiteral("2026-12-19");
    g.view->add_break(d, false);
    g.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("02")),
                     QStringLiteral("x"), false);
    g.view->repaint();
    const auto& S = *g.view->GetChatDrawLineInfo(0);
    int offs = -1, run = -1, row = -1;
    g.view->FindItemForSel(S.Left - 3, S.CtrlTop + 2, offs, run, row);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(offs, 0);
    // GetLineInfoAt() takes client coordinates and returns the line object itself, so the pointers
    // can be compared.
    EXPECT_EQ(f.view->GetLineInfoAt(f.at(7, 2).x(), f.at(7, 2).y()), f.view->GetChatLineInfo(7));
}

TEST(ChatInteraction, DragPastTheEdgeScrollsAndEndsInSelect) {
    InteractionFixture f;
    // Rows 10 to 12 have to be in view before at() is asked for them, with plenty of rows left
    // below for the drag to scroll into.
    f.view->ScrollTo(f.row(8).CtrlTop);
    f.paint();
    int selects = 0;
    f.view->OnSelect = [&](QObject*) { ++selects; };
    const QPoint from = f.at(10, 1);
    QTest::mousePress(f.view.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(f.view.get(), f.at(12, 5));
    // The selection exists and follows the pointer during the drag, before any release.
    EXPECT_TRUE(f.view->Selection);
    EXPECT_EQ(f.view->SelEndNo, 12);
    // 30 px below the view: 10 rows a tick, ticks 100 ms apart.
    auto next_tick = [&](int from_pos) {
        // Waits in 5 ms slices with events running, so that the view's scroll timer can fire, and
        // stops at the first change of position. After 2 seconds without one it returns a step of
        // 0, which fails the check instead of hanging the test.
        QElapsedTimer t;
        t.start();
        while (f.view->VScrollPos() == from_pos && t.elapsed() < 2000) QTest::qWait(5);
        return std::pair{f.view->VScrollPos() - from_pos, t.elapsed()};
    };
    QTest::mouseMove(f.view.get(), QPoint(from.x(), f.view->height() + 30));
    auto [step, ms] = next_tick(f.view->VScrollPos());
    EXPECT_EQ(step, 10);
    // Only this second tick is timed. The wait for it starts right after the first tick, so it
    // spans a whole interval; 80 leaves some slack below the 100 ms.
    std::tie(step, ms) = next_tick(f.view->VScrollPos());
    EXPECT_EQ(step, 10);
    EXPECT_GE(ms, 80);
    // 10 px below: 5 rows.
    QTest::mouseMove(f.view.get(), QPoint(from.x() + 20, f.view->height() + 10));
    // The tick right after the move is not checked. The step is measured on the following one,
    // when the new distance is sure to count.
    next_tick(f.view->VScrollPos());
    std::tie(step, ms) = next_tick(f.view->VScrollPos());
    EXPECT_EQ(step, 5);
    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {},
                        QPoint(from.x() + 20, f.view->height() - 5));
    EXPECT_EQ(selects, 1);
    // The start is held as a row number, so it is still 10 although that row has moved on the
    // screen. The end depends on how many ticks ran, so only a lower bound is checked.
    EXPECT_EQ(f.view->SelStartNo, 10);
    EXPECT_GT(f.view->SelEndNo, 12);
    // No more scrolling once released.
    const int after = f.view->VScrollPos();
    // 150 ms is longer than one tick, so a timer still running would show as a changed position.
    QTest::qWait(150);
    EXPECT_EQ(f.view->VScrollPos(), after);
}

TEST(ChatInteraction, CtrlCCopiesDraggedLinesWithNameAndTime) {
    InteractionFixture f;
    f.view->ScrollTo(f.row(9).CtrlTop);
    f.paint();
    QTest::mousePress(f.view.get(), Qt::LeftButton, {}, f.at(10, 1));
    QTest::mouseMove(f.view.get(), f.at(11, 3));
    QTest::mouseMove(f.view.get(), f.at(12, 5));
    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, f.at(12, 5));
    save_screen(grab(*f.view), QStringLiteral("chat_drag_selection.png"));
    // Cleared first, so that text left from before cannot pass for the result of the key.
    QApplication::clipboard()->clear();
    QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              QStringLiteral("[A name] [10:20] line 10 text\r\n\r\n"
                             "[B name] [10:21] line 11 text\r\n\r\n"
                             "[A name] [10:22] line 12 text\r\n")
                  .toStdString());
    // A drag inside one line copies the characters between the two ends, both included.
    QTest::mousePress(f.view.get(), Qt::LeftButton, {}, f.at(7, 6));
    QTest::mouseMove(f.view.get(), f.at(7, 11));
    QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, f.at(7, 11));
    QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("7 text"));
}

TEST(ChatInteraction, DoubleClickSelectsTheWordAndTheReleaseFiresNoClick) {
    InteractionFixture f;
    struct Case {
        int character;
        // The event's word and the copied text are kept apart because they differ for a
        // one-character word: the event says "7", while the selection covers 6 to 7 and copies the
        // blank as well.
        QString word, copied;
        int start, end;
    };
    // "line 7 text": a one-character word takes the next character too; a blank is no word.
    const Case cases[] = {{9, QStringLiteral("text"), QStringLiteral("text"), 8, 11},
                          {6, QStringLiteral("7"), QStringLiteral("7 "), 6, 7},
                          {2, QStringLiteral("line"), QStringLiteral("line"), 1, 4}};
    for (const auto& c : cases) {
        // Starts as a word that no case expects, so a handler that was never called is not
        // mistaken for an empty word.
        QString word = QStringLiteral("none");
        int persons = 0;
        // The handlers capture the locals of this pass by reference, so they are set anew for each
        // case.
        f.view->OnNYChatDblClick = [&](QObject*, const QString& w, TNYChatDrawLineInfo*, int) {
            word = w;
        };
        f.view->OnPersonClick = [&](QObject*, const TNYChatPersonInfo*, int, int) { ++persons; };
        // mouseDClick() also sends the presses and releases around the double click. The person
        // counter staying at 0 shows that none of them was taken as a click on a sender.
        QTest::mouseDClick(f.view.get(), Qt::LeftButton, {}, f.at(7, c.character));
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(persons, 0);
        EXPECT_TRUE(f.view->Selection);
        EXPECT_EQ(f.view->SelStartOffs, c.start);
        EXPECT_EQ(f.view->SelEndOffs, c.end);
        QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, QPoint(400, 300));
    }
    // On a blank: an empty word and no selection.
    QString word = QStringLiteral("none");
    // Set again because the handler from the loop refers to a variable that no longer exists.
    f.view->OnNYChatDblClick = [&](QObject*, const QString& w, TNYChatDrawLineInfo*, int) {
        word = w;
    };
    // Character 5 is the blank between "line" and "7".
    QTest::mouseDClick(f.view.get(), Qt::LeftButton, {}, f.at(7, 5));
    EXPECT_EQ(word, QString());
    EXPECT_FALSE(f.view->Selection);
}

TEST(ChatInteraction, LinkClickRightClickAndSenderHint) {
    InteractionFixture f;
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("30"));
    f.view->add_link(d, QStringLiteral("https://example.com/page"), false);
    f.view->GotoBottom();
    f.paint();
    // The link is the 101st line, so n is 100. Row n - 2 is then 98 from A, and row n - 3 is 97
    // from B, the sender the hint part expects.
    const int n = f.view->LineCount() - 1;
    const auto* boxes = f.view->GetLinkinfo(n);
    // back() on an empty list is undefined, so the test has to stop here if there is no link box.
    ASSERT_FALSE(boxes->empty());
    // A copy, so its url and caption can still be compared after the clicks, even if the view
    // rebuilds its boxes.
    const auto box = boxes->back();
    QString url, data;
    TNYChatLineInfo* line = nullptr;
    f.view->OnLink = [&](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                         const QString& c, const QString& u) {
        line = L;
        data = c;
        url = u;
    };
    const QPoint on_link(box.Left + box.Width / 2,
                         box.Top + box.Height / 2 - f.view->get_vert_pos());
    QTest::mouseMove(f.view.get(), on_link);
    EXPECT_EQ(f.view->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, on_link);
    EXPECT_EQ(line, f.view->GetChatLineInfo(n));
    EXPECT_EQ(url, box.url);
    EXPECT_EQ(data, box.Caption);
    // A right release: an empty word, style -99 and the screen position.
    QString word = QStringLiteral("none");
    int style = 0, sx = 0, sy = 0;
    TNYChatDrawLineInfo* row = nullptr;
    f.view->OnNYChatRightClick = [&](QObject*, const QString& w, TNYChatDrawLineInfo* r, int s,
                                     int x, int y) {
        word = w;
        row = r;
        style = s;
        sx = x;
        sy = y;
    };
    const QPoint p = f.at(n - 2, 3);
    QTest::mouseClick(f.view.get(), Qt::RightButton, {}, p);
    EXPECT_EQ(word, QString());
    EXPECT_EQ(style, -99);
    EXPECT_EQ(row, &f.row(n - 2));
    EXPECT_EQ(QPoint(sx, sy), f.view->mapToGlobal(p));
    // With the owner's menu the menu opens instead.
    int menus = 0;
    bool open_flag = false;
    // Put back to 0 so that the check after the menu can tell whether the right-click event fired
    // too.
    style = 0;
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    // aboutToShow comes before the menu is on the screen, so the flag is read a little later from
    // a timer. The timer also has to close the menu, because the click returns only when the menu
    // is gone.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++menus;
        QTimer::singleShot(20, &menu, [&] {
            open_flag = f.view->PopupMenuOpen();
            menu.close();
        });
    });
    f.view->PopupMenu = &menu;
    f.view->PopupAutoPopup = false;
    QTest::mouseClick(f.view.get(), Qt::RightButton, {}, p);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(open_flag);
    EXPECT_FALSE(f.view->PopupMenuOpen());
    EXPECT_EQ(style, 0);
    // The menu is a local declared after the fixture and is destroyed before the view, so the view
    // must not keep the pointer.
    f.view->PopupMenu = nullptr;
    // Hovering a sender shows the hint its handler gave.
    f.view->HintShow = true;
    f.view->OnPersonClick = [](QObject*, const TNYChatPersonInfo*, int, int) {};
    QString asked;
    // The view passes the hint by reference and shows what the handler leaves in it.
    f.view->OnInPerson = [&](QObject*, const QString& id, QString& hint) {
        asked = id;
        hint = QStringLiteral("Card of ") + id;
    };
    const auto& person = f.view->GetPersoninfo(n - 3)->front();
    // Below the picture of the row before (pictures are taller than these rows).
    const QPoint on_person(person.Left + person.Width - 2,
                           person.Top + 20 - f.view->get_vert_pos());
    QTest::mouseMove(f.view.get(), on_person);
    EXPECT_EQ(asked, QStringLiteral("B"));
    EXPECT_EQ(f.view->hint_text(), QStringLiteral("Card of B"));
    EXPECT_EQ(f.view->cursor().shape(), Qt::PointingHandCursor);
    // Fails only for a rectangle that is both empty and at top 0; an area or another top is enough
    // to pass.
    EXPECT_FALSE(f.view->ShowHintRect().is_empty() && f.view->ShowHintRect().Top == 0);
    // A move of at most half a character changes nothing, not even the cursor.
    QTest::mouseMove(f.view.get(), QPoint(on_person.x() + 4, on_person.y() + 2));
    // This point is 2 px beyond the right edge of the person's box (-2 + 4), so the hand cursor
    // shows that the small move was not hit-tested again.
    EXPECT_EQ(f.view->cursor().shape(), Qt::PointingHandCursor);
    // A click on the picture fires the person click with content coordinates.
    QPoint clicked;
    f.view->OnPersonClick = [&](QObject*, const TNYChatPersonInfo* p, int x, int y) {
        asked = p->user_id;
        clicked = QPoint(x, y);
    };
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, on_person);
    // Only y differs from the client point, by the scroll position; x is handed over as it is.
    EXPECT_EQ(clicked, QPoint(on_person.x(), on_person.y() + f.view->get_vert_pos()));
}

TEST(ChatInteraction, ShiftAndCtrlClicksPickLines) {
    InteractionFixture f;
    f.view->UseMultiSelect = true;
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, f.at(3, 2));
    QTest::mouseClick(f.view.get(), Qt::LeftButton, Qt::ShiftModifier, f.at(6, 2));
    // The plain click sets the start at row 3 and the shift click extends to row 6, both included:
    // 6 - 3 + 1 = 4.
    EXPECT_EQ(f.view->SelectedLineCount(), 4);
    for (int i = 3; i <= 6; ++i)
        EXPECT_TRUE(f.view->is_seleted_lineinfo(f.view->GetChatLineInfo(i)));
    QTest::mouseClick(f.view.get(), Qt::LeftButton, Qt::ShiftModifier, f.at(4, 2));
    // A shift click inside the picked range neither adds rows again nor shrinks the range to its
    // new end.
    EXPECT_EQ(f.view->SelectedLineCount(), 4);  // nothing twice
    QTest::mouseClick(f.view.get(), Qt::LeftButton, Qt::ControlModifier, f.at(5, 2));
    // Ctrl on a picked row takes just that row out and leaves 3, 4 and 6; the plain click on row 8
    // then replaces them all.
    EXPECT_EQ(f.view->SelectedLineCount(), 3);
    EXPECT_FALSE(f.view->GetChatLineInfo(5)->selected);
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, f.at(8, 2));
    EXPECT_EQ(f.view->SelectedLineCount(), 1);
    EXPECT_TRUE(f.view->GetChatLineInfo(8)->selected);
}

TEST(ChatInteraction, KeysMoveTheSelectedLineSelectAllAndCopy) {
    InteractionFixture f;
    f.view->setFocus();
    QTest::keyClick(f.view.get(), Qt::Key_Down);
    EXPECT_EQ(f.view->SelectedLineInfo()->LineNo, 1);
    f.view->SetSelectedLineInfo(f.view->GetChatLineInfo(3));
    QTest::keyClick(f.view.get(), Qt::Key_PageUp);
    EXPECT_EQ(f.view->SelectedLineInfo()->LineNo, 0);
    QTest::keyClick(f.view.get(), Qt::Key_End);
    EXPECT_EQ(f.view->SelectedLineInfo()->LineNo, 99);
    EXPECT_TRUE(f.view->IsTail());
    QTest::keyClick(f.view.get(), Qt::Key_Down);
    EXPECT_EQ(f.view->SelectedLineInfo()->LineNo, 99);
    QTest::keyClick(f.view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(f.view->SelectionExists());
    EXPECT_EQ(f.view->SelStartNo, 0);
    EXPECT_EQ(f.view->SelEndNo, 99);
    // Ctrl+Home still navigates with a selection.
    QTest::keyClick(f.view.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.view->SelectedLineInfo()->LineNo, 0);
    EXPECT_EQ(f.view->get_vert_pos(), 0);
}

TEST(ChatInteraction, CopyFormsOfOneLineSeparatorsTabsAndRanges) {
    ViewFixture f;
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    d.write_date = QStringLiteral("2026-12-19");
    f.view->add_break(d, false);
    f.view->add_text(ViewFixture::line(QStringLiteral("A"), QStringLiteral("02")),
                     QStringLiteral("hello"), false);
    f.view->add_text(ViewFixture::line(QStringLiteral("B"), QStringLiteral("03")),
                     QStringLiteral("a\t    b\t   c"), false);
    f.view->repaint();
    auto& v = *f.view;
    // Sets the selection fields directly, without the mouse. Rows are 0 for the separator, 1 for A
    // and 2 for B. Offsets of 0 at both ends leave no character range, so even select(1, 1) gives
    // the whole line with its name and time.
    auto select = [&](int a, int b) {
        v.SelStartNo = a;
        v.SelEndNo = b;
        v.SelChatStartNo = v.SelChatEndNo = 1;
        v.SelStartOffs = v.SelEndOffs = 0;
    };
    select(1, 1);
    EXPECT_EQ(v.GetSelText(false, false, false, false, -1, -1, false),
              QStringLiteral("[A name]\r\n[10:02] hello\r\n"));
    v.SaveTimePosition = rvstpNameafter;
    EXPECT_EQ(v.GetSelText(false, false, false, false, -1, -1, false),
              QStringLiteral("[A name][10:02]\r\nhello\r\n"));
    // This form stays on one line, without a line end, and keeps the time after a blank even while
    // SaveTimePosition moves it in the form above.
    EXPECT_EQ(v.SelectedText(), QStringLiteral("[A name] [10:02] hello"));
    select(0, 1);
    EXPECT_TRUE(v.GetSelText(false, false, false, false, -1, -1, false)
                    .startsWith(QStringLiteral("-----[2026-12-19]-----\r\n")));
    // Two rows are selected, but one is the separator, so this does not count as several lines;
    // adding the second text line does.
    EXPECT_FALSE(v.SelectionMultiExists());
    select(0, 2);
    EXPECT_TRUE(v.SelectionMultiExists());
    // The tagged save form.
    EXPECT_EQ(v.GetSaveText(false),
              QStringLiteral("SAY_DAY-----[2026-12-19]-----\r\n\r\nSAY_USER[A name]\r\n[10:02] "
                             "hello\r\nSAY_USER[B name]\r\n[10:03] a\t    b\t   c\r\n"));
    // The subject and the dates are read after GetSaveText() has run. The subject is the first
    // text line, not the separator in row 0, and the two dates follow the first and the last text
    // line.
    EXPECT_EQ(v.SaveSubject, QStringLiteral("hello"));
    EXPECT_EQ(v.SaveStartDate, QStringLiteral("20261219102"
                                              "00"));
    EXPECT_EQ(v.SaveEndDate, QStringLiteral("20261219103"
                                            "00"));
    // A TAB and four blanks become a TAB; three blanks stay.
    v.ReplaceTab = true;
    // ReplaceTab was off for the save form above, which is why that one still holds the four
    // blanks.
    select(2, 2);
    v.CopyText(true, true);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\t   c\r\n"));
}

TEST(ChatInteraction, PictureLineCopiesThePictureAndSaveWritesUtf8) {
    QTemporaryDir dir;
    ViewFixture f;
    auto d = ViewFixture::line(QStringLiteral("A"), QStringLiteral("01"));
    d.file_name = QStringLiteral("C:/somewhere/shot.png");
    // The 30 x 20 picture exists only at downurl, so the size found on the clipboard later shows
    // that it was read from there and not from file_name.
    d.downurl = png_file(dir, QStringLiteral("shot.png"), 30, 20, make_rgb(10, 200, 30));
    auto* L = f.view->add_file(d, QStringLiteral("shot.png"), false);
    L->file_image = true;
    f.view->add_text(ViewFixture::line(QStringLiteral("B"), QStringLiteral("02")),
                     QStringLiteral("안녕하세요 € ünï"), false);
    f.view->repaint();
    auto& v = *f.view;
    v.SelStartNo = v.SelEndNo = 0;
    QApplication::clipboard()->clear();
    // The call has a side effect: the picture goes to the clipboard while the returned text is
    // only a fixed marker. With the fourth argument also true, as below, the file name is returned
    // instead.
    EXPECT_EQ(v.GetSelText(false, true, false, false, -1, -1, false),
              QStringLiteral("IMAGE-VELMOR"));
    const QImage pasted = QApplication::clipboard()->image();
    EXPECT_EQ(pasted.size(), QSize(30, 20));
    EXPECT_EQ(v.GetSelText(false, true, false, true, -1, -1, false), QStringLiteral("shot.png"));
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(v.SaveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These three bytes are the UTF-8 byte order mark. The text mixes Korean, the euro sign and
    // accented letters to show that nothing is lost on the way.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("안녕하세요 € ünï\r\n")));
    ViewFixture empty;
    // With no lines there is nothing to save: the call reports false and leaves no file behind.
    EXPECT_FALSE(empty.view->SaveToFile(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.txt"))));
}

TEST(ChatInteraction, GoingToLinesByKey) {
    InteractionFixture f;
    auto& v = *f.view;
    EXPECT_EQ(v.find_linekey(QStringLiteral("   "), true, false), nullptr);
    EXPECT_EQ(v.get_vert_pos(), 0);
    // The second argument decides about scrolling: with false the line is found and the view stays
    // at 0.
    EXPECT_EQ(v.find_linekey(QStringLiteral("k50"), false, false), v.GetChatLineInfo(50));
    EXPECT_EQ(v.get_vert_pos(), 0);
    v.find_linekey(QStringLiteral("k50"), true, false);
    const int base = f.row(50).baseline;
    // The baseline goes 220 px below the top, and integer division rounds the position down to a
    // whole step. For instance, a step of 20 and a baseline of 1530 would give 1310 / 20 * 20 =
    // 1300.
    EXPECT_EQ(v.get_vert_pos(), (base - 220) / v.small_step() * v.small_step());
    EXPECT_EQ(v.SelectedLineInfo(), nullptr);
    v.GotoLine(v.GetChatLineInfo(60), true, true);
    // GotoLine() uses no 220 px offset, and with its last argument true it also selects the line,
    // which find_linekey() above did not.
    EXPECT_EQ(v.get_vert_pos(), f.row(60).baseline / v.small_step() * v.small_step());
    EXPECT_EQ(v.SelectedLineInfo(), v.GetChatLineInfo(60));
    // Wholly inside the band, strictly: a row whose top is the band's top touches its edge.
    int edge = 30;
    while (edge < 60 && f.row(edge).CtrlTop % v.small_step() != 0) ++edge;
    // Scroll positions are whole steps, so only a row whose top is a multiple of the step can
    // stand exactly at the view's top. The assertion below stops the test if the search ended
    // without such a row.
    v.ScrollTo(f.row(edge).CtrlTop);
    f.paint();
    ASSERT_EQ(v.get_vert_pos(), f.row(edge).CtrlTop);
    EXPECT_FALSE(v.CheckGotoLine(v.GetChatLineInfo(edge)));
    EXPECT_TRUE(v.CheckGotoLine(v.GetChatLineInfo(edge + 2)));
    EXPECT_FALSE(v.CheckGotoLine(v.GetChatLineInfo(edge - 1)));
    EXPECT_FALSE(v.CheckGotoLine(v.GetChatLineInfo(90)));
    // A view lower than that offset (a small window with its find row open) still shows the
    // line it goes to.
    v.resize(v.width(), 120);
    f.paint();
    v.find_linekey(QStringLiteral("k50"), true, false);
    f.paint();
    EXPECT_TRUE(v.CheckGotoLine(v.GetChatLineInfo(50))) << v.get_vert_pos() << " " << base;
}

TEST(ChatInteraction, FloatingDateAndItsHint) {
    InteractionFixture f;
    auto& v = *f.view;
    for (int i = 0; i < v.LineCount(); ++i)
        v.GetChatDrawLineInfo(i)->write_date = QStringLiteral("2026-12-19");
    v.UseVisibleCurrentDate = true;
    v.DisplayCurrentDate(&f.row(3), {}, 0);
    EXPECT_TRUE(v.date_timer().isActive());
    // A time of 0 stands for the default of 2000 ms; another value, like the 500 below, is used as
    // given.
    EXPECT_EQ(v.date_timer().interval(), 2000);
    EXPECT_TRUE(v.VisibleCurrentDate());
    v.DisplayCurrentDate(&f.row(3), {}, 500);
    EXPECT_EQ(v.date_timer().interval(), 500);
    // Longer than the 500 ms interval, so the timer has fired and hidden the date by itself.
    QTest::qWait(600);
    EXPECT_FALSE(v.VisibleCurrentDate());
    // In the hint window with the sequence number.
    v.UseHintCurrentDate = v.UseHintSequence = true;
    v.ScrollTo(f.row(38).CtrlTop);
    f.paint();
    v.activateWindow();
    QApplication::setActiveWindow(&v);
    v.setFocus();
    v.DisplayCurrentDate(&f.row(41), {}, 0);
    // The number at the end counts from 1, so row 41 shows 42.
    EXPECT_EQ(v.date_hint_text(), QStringLiteral("2026-12-19 /emo_seq.png/42"));
    // An information line hides the hint and starts no timer.
    v.date_timer();
    v.DateTimer();
    v.add_info(ViewFixture::line(QStringLiteral("A"), QStringLiteral("40")), QStringLiteral("note"),
               QString(), false);
    auto* info = v.GetChatDrawLineInfo(v.LineCount() - 1);
    // What follows means something only for an information row, so the test stops if the last row
    // is of another style.
    ASSERT_EQ(info->StyleNo, lk_info);
    v.DisplayCurrentDate(info, {}, 0);
    EXPECT_FALSE(v.date_timer().isActive());
    EXPECT_EQ(v.date_hint_text(), QString());
    // Neither in a thumbnail grid nor in a disabled view.
    v.setEnabled(false);
    v.DisplayCurrentDate(&f.row(41), {}, 0);
    // The same row started the date display before, so the disabled view is what prevents it now.
    EXPECT_FALSE(v.date_timer().isActive());
}

TEST(ChatInteraction, SingleClickAndLinksOnThePress) {
    InteractionFixture f;
    auto& v = *f.view;
    v.add_link(ViewFixture::line(QStringLiteral("A"), QStringLiteral("30")),
               QStringLiteral("https://example.com/a"), false);
    v.GotoBottom();
    f.paint();
    const int n = v.LineCount() - 1;
    const auto box = v.GetLinkinfo(n)->back();
    const QPoint on_link(box.Left + 3, box.Top + box.Height / 2 - v.get_vert_pos());
    int links = 0, presses_seen = 0;
    QStringList words;
    v.OnLink = [&](QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                   const QString&, const QString&) { ++links; };
    v.OnNYChatDblClick = [&](QObject*, const QString& w, TNYChatDrawLineInfo*, int) { words << w; };
    // Single-click mode: a link fires the link only, a word fires the double-click event.
    v.SingleClick = true;
    QTest::mouseClick(&v, Qt::LeftButton, {}, on_link);
    EXPECT_EQ(links, 1);
    EXPECT_TRUE(words.isEmpty());
    QTest::mouseClick(&v, Qt::LeftButton, {}, f.at(n - 2, 9));
    EXPECT_EQ(words, QStringList{QStringLiteral("text")});
    // Links on the press (views without text selection): the release fires none.
    v.SingleClick = false;
    v.MouseDownLink = true;
    v.AllowSelection = false;
    QTest::mousePress(&v, Qt::LeftButton, {}, on_link);
    // Taken between press and release to tell which of them fired: one link from the single click
    // above plus one from this press makes 2, and the release must add none.
    presses_seen = links;
    QTest::mouseRelease(&v, Qt::LeftButton, {}, on_link);
    EXPECT_EQ(presses_seen, 2);
    EXPECT_EQ(links, 2);
}

// A click's handler may wait with events running (a person's card, the view's menu) while the
// view's window goes: the click ends without the freed view.
TEST(ChatInteraction, AViewFreedWhileItsClickWaitsIsLeftAlone) {
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "person");
        // A new fixture for each pass, because each pass destroys its view.
        InteractionFixture f;
        f.view->GotoBottom();
        f.paint();
        // A QPointer turns null when its object is destroyed, so it can be asked about the view
        // after the owner has let it go.
        QPointer<TOnChatView> view = f.view.get();
        // Freed from inside the wait, as a window closed meanwhile frees its view.
        const auto free_in_wait = [&] {
            // A zero timer runs only when events are processed, so the view is freed inside the
            // handler's wait, with its own mouse handling still on the call stack.
            QTimer::singleShot(0, [&] {
                f.view.reset();
                // The menu is not owned by the view and outlives it, so it must be closed here or
                // the click would go on waiting.
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
        };
        int clicks = 0;
        QMenu popup;
        popup.addAction(QStringLiteral("Copy"));
        QPoint at;
        if (menu) {
            f.view->PopupMenu = &popup;
            f.view->PopupAutoPopup = false;
            QObject::connect(&popup, &QMenu::aboutToShow, [&] {
                ++clicks;
                free_in_wait();
            });
            at = f.at(f.view->LineCount() - 2, 3);
        } else {
            f.view->OnPersonClick = [&](QObject*, const TNYChatPersonInfo*, int, int) {
                ++clicks;
                QEventLoop loop;
                // The freeing is queued before the quit, so the view is already gone when exec()
                // returns into the view's click code.
                free_in_wait();
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
                loop.exec();
            };
            const int n = f.view->LineCount();
            const auto& person = f.view->GetPersoninfo(n - 3)->front();
            at = QPoint(person.Left + person.Width / 2,
                        person.Top + person.Height / 2 - f.view->get_vert_pos());
        }
        QTest::mouseClick(view.data(), menu ? Qt::RightButton : Qt::LeftButton, {}, at);
        // One click shows that the wait was reached, and the null pointer that the view was freed
        // during it.
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(view.isNull());
    }
}

// Lines that come one after the other, each laid out as it is appended: a view showing its last
// row follows every one of them to the end; a view scrolled up to read stays where it is.
TEST(ChatInteraction, AViewAtItsEndFollowsEachNewLineAndAScrolledUpOneStays) {
    for (const bool at_end : {true, false}) {
        InteractionFixture f;
        // End brings the view to its last row, while Page Down leaves it a page below the top and
        // well short of the end.
        QTest::keyClick(f.view.get(), at_end ? Qt::Key_End : Qt::Key_PageDown);
        f.paint();
        ASSERT_EQ(f.view->IsTail(), at_end);
        const int before = f.view->get_vert_pos();
        for (int k = 0; k < 3; ++k) {
            auto d = ViewFixture::line(QStringLiteral("B"), QString::number(20 + k));
            d.Linekey = QStringLiteral("new%1").arg(k);
            f.view->add_text(d, QStringLiteral("new line %1").arg(k), false);
            // Painted after each line, so that following is checked for every single line and not
            // just once for all three.
            f.paint();
            if (at_end) {
                EXPECT_TRUE(f.view->IsTail()) << k;
                EXPECT_EQ(f.view->LastLineVisible(), f.view->LineCount() - 1) << k;
            } else {
                EXPECT_EQ(f.view->get_vert_pos(), before) << k;
            }
        }
        // Makes sure the new lines really needed scrolling; otherwise the view could be at its end
        // without having followed anything.
        if (at_end) EXPECT_GT(f.view->get_vert_pos(), before);
    }
}
