// The window helpers on a small form with a list view, a node tree, a panel and an edit, driven
// on shown, hidden, minimised and closed windows.
#include "forms/window_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "config/dadi_config.h"
#include "core/window_hooks.h"
#include "forms/form_helpers.h"
#include "forms/ny_form.h"
#include "treenodes/tree_nodes.h"

namespace {

// Drives the window helpers against live widgets: emptying lists and trees, row heights, focus and
// restoring, the cursor, saving chat text, stacking controls and tooltip times. SmallForm supplies
// a real window, and its show() has to run before checks that depend on focus or screen positions.
// CountingTree takes the place of a painting control and logs repaint requests. The busy cursor
// hook and the hint pause are program-wide, so the tests that set them also reset them.
struct SmallForm {
    SmallForm() {
        form = new TNY_form();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->resize(400, 300);
        list = new QTreeWidget(form);
        list->setColumnCount(4);
        panel = new QWidget(form);
        panel->setGeometry(200, 10, 100, 100);
        edit = new QLineEdit(form);
        edit->setGeometry(10, 200, 150, 24);
        edit->setText("hello");
        // The caret starts at the end of "hello", so a later move to 0 can be noticed.
        edit->setCursorPosition(5);
    }
    // Deleting through the guarded pointer does nothing when closing has already freed the form.
    ~SmallForm() { delete form.data(); }
    void show() {
        form->show();
        form->activateWindow();
        // A fatal assertion returns from the function it stands in, so this helper must return
        // void, and a failure leaves show() but not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QTest::qWait(20);
    }
    // WA_DeleteOnClose lets close() free the form, so a plain pointer would dangle afterwards.
    QPointer<TNY_form> form;
    QTreeWidget* list;
    QWidget* panel;
    QLineEdit* edit;
};

// A node model that records what a painting control would be asked to repaint.
struct CountingTree : TOnTreeview {
    std::vector<TOnTreeNode*> repainted;
    void NodeChanged(TOnTreeNode* node) override { repainted.push_back(node); }
};

TEST(WindowHelpers, ListViewAndNodeTreeAreEmptiedOnce) {
    SmallForm f;
    for (int i = 0; i < 3; ++i) new QTreeWidgetItem(f.list, QStringList{"a", "b", "c", "10"});
    clear_list_view(f.list);
    EXPECT_EQ(f.list->topLevelItemCount(), 0);
    // Painting must be switched on again after the clear, or the list would stay frozen.
    EXPECT_TRUE(f.list->updatesEnabled());
    QListWidget plain;
    plain.addItems({"x", "y"});
    clear_list_view(&plain);
    EXPECT_EQ(plain.count(), 0);

    CountingTree tree;
    TOnTreeNode* group = tree.Items.AddChild(nullptr, "group");
    tree.Items.AddChild(group, "kim");
    tree.Items.AddChild(nullptr, "other");
    int nested = 0;
    // A deletion handler that clears again while the first clear runs is refused.
    tree.OnDeletion = [&](TOnTreeview* t, TOnTreeNode*) {
        ++nested;
        clear_owner_tree_view(t, 99);
    };
    clear_owner_tree_view(&tree, 22);
    EXPECT_EQ(tree.Items.Count(), 0);
    // One call per node: "group", its child "kim", and "other". Each tried a nested clear with
    // height 99, and the 22 below shows that none took effect.
    EXPECT_EQ(nested, 3);
    EXPECT_FALSE(tree.FClearing);
    EXPECT_EQ(tree.ItemHeight, 22);
    EXPECT_EQ(tree.repainted, std::vector<TOnTreeNode*>{nullptr});  // every row
    clear_owner_tree_view(&tree, 0);                                // no height asked
    EXPECT_EQ(tree.ItemHeight, 22);
}

TEST(WindowHelpers, NodeHeightAndRedrawReachTheControl) {
    CountingTree tree;
    TOnTreeNode* node = tree.Items.AddChild(nullptr, "kim");
    tree.Items.AddChild(nullptr, "lee");
    // The tree argument may be null, as the node leads to its own tree.
    set_tree_node_height(nullptr, node, 5);
    EXPECT_EQ(node->Height(), 5);
    // Row 1 starts where row 0 ends, so its top equals the first node's height in units.
    EXPECT_EQ(tree.RowTopUnits(1), 5);  // the rows below moved
    set_tree_node_height(&tree, node, 0);
    // A height of 0 is raised to 1, so a row never collapses.
    EXPECT_EQ(node->Height(), 1);
    EXPECT_EQ(tree.RowTopUnits(1), 1);
    redraw_tree_node(node);
    redraw_tree_node(nullptr);
    // One entry in total: neither the height changes nor the null node asked for a repaint.
    EXPECT_EQ(tree.repainted, std::vector<TOnTreeNode*>{node});
}

TEST(WindowHelpers, RestoreFocusAndActiveStateOnShownHiddenMinimisedAndClosed) {
    SmallForm f;
    f.show();
    EXPECT_TRUE(is_form_active(f.form));

    f.form->showMinimized();
    QTest::qWait(20);
    EXPECT_FALSE(is_form_active(f.form));
    restore_and_focus_window(f.form);
    QTest::qWait(20);
    EXPECT_FALSE(f.form->isMinimized());
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(is_form_active(f.form));

    f.form->hide();
    restore_and_focus_window(f.form);
    EXPECT_FALSE(f.form->isVisible());  // a hidden window stays hidden
    EXPECT_FALSE(is_form_active(f.form));

    // Focus: only a shown, enabled control of a shown parent; Home moves the caret.
    f.show();
    f.edit->setEnabled(false);
    safe_set_focus(f.edit, true);
    EXPECT_NE(f.form->focusWidget(), f.edit);
    // A refused focus must not move the caret either.
    EXPECT_EQ(f.edit->cursorPosition(), 5);
    f.edit->setEnabled(true);
    safe_set_focus(f.edit, true);
    EXPECT_EQ(f.form->focusWidget(), f.edit);
    EXPECT_EQ(f.edit->cursorPosition(), 0);
    QLineEdit orphan;
    orphan.show();
    safe_set_focus(&orphan, false);  // no parent: refused
    EXPECT_FALSE(orphan.hasFocus());

    // A window whose close has begun, then a deleted one, is never touched.
    f.form->showMinimized();
    QTest::qWait(20);
    // The window still exists but counts as closing, so restoring it has to be refused on this
    // flag alone.
    f.form->form_close = true;
    restore_and_focus_window(f.form);
    EXPECT_TRUE(f.form->isMinimized());
    EXPECT_FALSE(is_form_active(f.form));
    // Focus is first put elsewhere; edit held it already, and a refusal would otherwise go
    // unnoticed.
    f.list->setFocus();
    safe_set_focus(f.edit, false);
    EXPECT_NE(f.form->focusWidget(), f.edit);
    f.form->form_close = false;
    f.form->showing_end = true;
    QPointer<TNY_form> gone = f.form;
    f.form->close();
    QTest::qWait(20);
    // Fatal, because the calls below are meant to receive a null pointer and not a live form.
    ASSERT_TRUE(gone.isNull());
    restore_and_focus_window(gone);
    EXPECT_FALSE(is_form_active(gone));
}

TEST(WindowHelpers, CursorOverPanelAndOpenMenu) {
    SmallForm f;
    f.show();
    QCursor::setPos(f.panel->mapToGlobal(QPoint(50, 50)));
    QPoint at;
    EXPECT_TRUE(cursor_over_panel(f.panel, &at));
    EXPECT_EQ(at, f.panel->mapToGlobal(QPoint(50, 50)));
    // This point is inside the form but left of the panel, which starts at x = 200.
    QCursor::setPos(f.form->mapToGlobal(QPoint(5, 280)));
    EXPECT_FALSE(cursor_over_panel(f.panel));
    f.panel->hide();
    // The point lies within the panel's rectangle, x 200 to 300 and y 10 to 110, so only its being
    // hidden can make the answer false.
    QCursor::setPos(f.form->mapToGlobal(QPoint(250, 50)));
    EXPECT_FALSE(cursor_over_panel(f.panel));

    EXPECT_FALSE(is_menu_open());
    QMenu menu;
    menu.addAction("one");
    // popup() returns at once, unlike exec(), so the test can look at the menu while it is open.
    menu.popup(QPoint(10, 10));
    QTest::qWait(20);
    EXPECT_TRUE(is_menu_open());
    menu.hide();
    EXPECT_FALSE(is_menu_open());
}

TEST(WindowHelpers, BusyCursorOverridesTheScreenCursorOnce) {
    install_busy_cursor();
    set_busy_cursor(true);
    // Qt keeps override cursors on a stack. A second push here would survive the single restore
    // below, so the repeated call has to be ignored.
    set_busy_cursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    set_busy_cursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // one restore undid one override
    set_busy_cursor_hook({});
}

TEST(WindowHelpers, SaveChatTextWritesTheSelectionOrEverything) {
    QTemporaryDir dir;
    update_config([](TNY_dadi_config& c) { c.Env_open_after_download = false; });
    QString asked_ext;
    // Builds a replacement for the file dialog that notes the extension it is offered and returns
    // a path, or an empty string for a cancelled dialog. The name is captured by value because the
    // inner lambda outlives this call.
    const auto ask_for = [&](const QString& name) {
        return [&asked_ext, name, &dir](QWidget*, const QString& ext, const QString&) {
            asked_ext = ext;
            return name.isEmpty() ? QString() : dir.path() + "/" + name;
        };
    };
    QString selected = QString::fromUtf8("고른 줄");
    // The selection is read through a reference each time, so clearing the variable later makes
    // the same view report no selection.
    TNY_chat_text_source view{[&] { return selected; }, [] { return QString("all\r\nlines"); }};
    const QString first = save_chat_text_as(nullptr, view, "Text (*.txt)|*.txt", ask_for("a"));
    EXPECT_EQ(asked_ext, "txt");
    // The answer "a" had no extension, so the one from the filter was added.
    ASSERT_EQ(first, dir.path() + "/a.txt");
    QFile a(first);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(a.readAll()), selected);
    selected.clear();
    const QString second = save_chat_text_as(nullptr, view, {}, ask_for("b.log"));
    QFile b(second);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The file is read in binary mode, so this also shows that the line ends were written
    // unchanged.
    EXPECT_EQ(b.readAll(), "all\r\nlines");
    EXPECT_TRUE(save_chat_text_as(nullptr, view, {}, ask_for("")).isEmpty());  // cancelled
}

TEST(WindowHelpers, StackingBelowInAColumnAndInARow) {
    QWidget form;
    form.resize(600, 400);
    QWidget a(&form), b(&form), c(&form);
    a.setGeometry(10, 0, 50, 20);
    b.setGeometry(10, 0, 50, 30);
    c.setGeometry(10, 0, 50, 40);

    int top = 5;
    // With no control above, the gap is added to the running top: 5 + 4 = 9.
    stack_control_below(nullptr, &a, top, 4);
    EXPECT_EQ(top, 9);
    EXPECT_EQ(a.y(), 9);
    stack_control_below(&a, &b, top, 4);  // 9 + 20 + 8 + 4
    EXPECT_EQ(b.y(), 41);

    top = 10;
    // The first control sits at the top itself, which then moves on by the extra only: 10 + 6 =
    // 16.
    stack_control_vertical(&a, top, true, 6, false, {});
    EXPECT_EQ(a.y(), 10);
    EXPECT_EQ(top, 16);
    stack_control_vertical(&b, top, false, 6, false, {});  // below the running top by its height
    // 16 plus b's own height of 30 is 46, and the extra of 6 makes the next top 52.
    EXPECT_EQ(b.y(), 46);
    EXPECT_EQ(top, 52);
    stack_control_vertical(&c, top, false, 6, true, {});  // toggled without caption: hidden
    // isHidden() is asked because the form is never shown, so isVisible() would be false for every
    // child.
    EXPECT_TRUE(c.isHidden());
    EXPECT_EQ(c.y(), 52);
    EXPECT_EQ(top, 52);
    stack_control_vertical(&c, top, false, 6, true, "caption");
    EXPECT_FALSE(c.isHidden());
    // With a caption the control takes part again: 52 + 40 = 92, then 92 + 6 = 98.
    EXPECT_EQ(c.y(), 92);
    EXPECT_EQ(top, 98);

    const QFontMetrics fm(form.font());
    int left = 5;
    stack_control_horizontal(&form, &a, nullptr, true, 3, left, "Send");
    EXPECT_EQ(a.x(), 5);
    // A captioned control is as wide as its text plus one "W" plus the extra.
    EXPECT_EQ(a.width(), fm.horizontalAdvance("Send") + fm.horizontalAdvance("W") + 3);
    stack_control_horizontal(&form, &b, &a, false, 40, left, {});
    // Without a caption a positive extra is the width itself.
    EXPECT_EQ(b.width(), 40);
    EXPECT_EQ(b.x(), 5 + a.width() + 2);
    EXPECT_EQ(left, b.x());
    const int after_b = left;
    // A negative extra replaces the usual gap of 2, so c stands 10 pixels after b's 40.
    stack_control_horizontal(&form, &c, &b, false, -10, left, {});  // apart by -extra
    EXPECT_EQ(c.x(), after_b + 40 + 10);
    const int before_hidden = c.x();
    left = before_hidden;
    b.hide();
    stack_control_horizontal(&form, &b, &c, false, 0, left, {});  // hidden: only moved
    EXPECT_EQ(b.x(), before_hidden + c.width() + 2);
    // A hidden control is positioned but does not advance the running left, so the next one takes
    // the place it would have had.
    EXPECT_EQ(left, before_hidden);
    stack_control_horizontal(&form, &a, &b, false, 0, left, "Send");  // after a hidden one
    EXPECT_EQ(a.x(), before_hidden);
}

}  // namespace

namespace {

TEST(HintPause, TooltipsStayUpForTheProgramsPause) {
    QWidget w;
    w.resize(100, 30);
    w.setToolTip(QStringLiteral("A hint"));
    w.show();
    // Sending the help event directly shows the tooltip at once, without a real mouse or the hover
    // delay.
    const auto hint_at = [&w] {
        QHelpEvent e(QEvent::ToolTip, QPoint(10, 10), w.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&w, &e);
    };
    set_hint_hide_pause(200);
    hint_at();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        << "hidden after the pause, long before Qt's own ten seconds";
    set_hint_hide_pause(0);
    hint_at();
    // Three times the earlier pause of 200 ms, so a pause left in force would have hidden the hint
    // by now.
    QTest::qWait(600);
    EXPECT_TRUE(QToolTip::isVisible()) << "without a pause Qt's own time holds";
    QToolTip::hideText();
}

}  // namespace
