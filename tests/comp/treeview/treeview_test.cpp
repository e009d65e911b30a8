// The tree control over 1,000 rows in groups, with an owner row painter and an attached
// vertical bar, driven by the wheel, the bar's thumb, clicks, a rubber band and double clicks.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <set>

#include "controls/on_treeview_widget.h"
#include "forms/on_help_window.h"
#include "graphics/canvas.h"
#include "test_pictures.h"

namespace {

void wheel(QWidget* w, QPoint at, int delta) {
    QWheelEvent e(at, w->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void enter(QWidget* w, QPoint at) {
    QEnterEvent e(at, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
}

// 50 groups of 19 users (1,000 rows), all expanded, in a 200 x 300 tree on a form with the
// bar at its right edge. The owner painter fills each row and records which it painted.
struct TreeFixture : ::testing::Test {
    QWidget form;
    TOnTreeviewWidget* tree = new TOnTreeviewWidget(&form);
    TOnScrollBar* bar = new TOnScrollBar(&form);
    std::vector<TOnTreeNode*> groups;
    std::set<TOnTreeNode*> painted;
    int reads = 0;

    TreeFixture() {
        form.resize(240, 320);
        tree->setGeometry(10, 10, 200, 300);
        tree->ItemHeight = 20;
        bar->resize(12, 300);
        tree->BeginUpdate();
        for (int g = 0; g < 50; ++g) {
            TOnTreeNode* group = tree->Items.AddChild(nullptr, QStringLiteral("Team %1").arg(g));
            groups.push_back(group);
            for (int u = 0; u < 19; ++u)
                tree->Items.AddChild(group, QStringLiteral("User %1-%2").arg(g).arg(u));
            group->SetExpanded(true);
        }
        tree->EndUpdate();
        tree->OnAdvancedCustomDrawItem = [this](TOnTreeviewWidget*, TOnTreeNode* node,
                                                TNY_canvas& canvas, const TRect& r, unsigned state,
                                                bool& default_draw) {
            painted.insert(node);
            const bool group = node->HasChildren();
            canvas.FillRect(r, (state & cdsSelected) ? 0xF0D0A0 : group ? 0xEEEEEE : clWhite);
            canvas.Font.Color = group ? 0x6B2408 : clBlack;
            canvas.Font.Style = group ? fsBold : 0;
            TRect text{r.Left + (group ? 8 : 28), r.Top, r.Right, r.Bottom};
            canvas.DrawText(node->Text, text, tfVCenter | tfSingleLine);
            default_draw = false;
        };
        tree->OnReadData = [this](TOnTreeviewWidget*) { ++reads; };
        tree->SetVScrollBar(bar);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();  // the bar update queued by the build
    }
    void repaint_now() {
        painted.clear();
        tree->repaint();
    }
    QPoint row_point(TOnTreeNode* node, int x = 40) const {
        const TRect r = tree->DisplayRect(node);
        return {x, r.Top + r.Height() / 2};
    }
};

}  // namespace

TEST_F(TreeFixture, PaintsOnlyTheRowsInViewAndFindsRowsByPosition) {
    EXPECT_EQ(tree->RowCount(), 1000);
    repaint_now();
    EXPECT_EQ(painted.size(), 15u);  // 300 px of 20 px rows
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Max(), 999);
    EXPECT_EQ(bar->PageSize(), 15);
    EXPECT_EQ(bar->geometry(), QRect(198, 10, 12, 300));

    TOnTreeNode* user = groups[0]->Item(3);
    EXPECT_EQ(tree->DisplayRect(user), (TRect{0, 80, 200, 100}));
    EXPECT_EQ(tree->GetNodeAt(50, 85), user);
    tree->SetItemHeight(user, 3);  // taller rows move the ones below
    EXPECT_EQ(tree->DisplayRect(groups[0]->Item(4)).Top, 140);
    EXPECT_EQ(tree->GetNodeAt(50, 135), user);
    EXPECT_EQ(tree->GetNodeAt(50, 1000), nullptr);
}

TEST_F(TreeFixture, WheelAndThumbDragKeepTreeAndBarInStep) {
    wheel(tree, {50, 50}, -120);
    EXPECT_EQ(tree->TopUnits(), 3);
    EXPECT_EQ(bar->Position(), 3);
    EXPECT_EQ(tree->TopItem(), groups[0]->Item(2));

    // Drag the thumb half way down the track.
    bar->CalcLayout();
    const TRect thumb = bar->ThumbRect();
    const QPoint grip(6, thumb.Top + 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, 140));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 140));
    EXPECT_GT(tree->TopUnits(), 400);
    EXPECT_EQ(tree->TopUnits(), bar->Position());
    repaint_now();
    EXPECT_TRUE(painted.count(tree->TopItem()));
    EXPECT_EQ(painted.size(), 15u);
}

TEST_F(TreeFixture, AddButtonSitsAtTheBottomAndSwallowsItsClick) {
    QTemporaryDir dir;
    const QString file =
        save_test_png(dir.path(), QStringLiteral("add.png"), 20, QColor(0, 120, 215));
    ASSERT_FALSE(file.isEmpty());
    tree->SetAddButtonFile(file);
    tree->CalcButtonRects();
    EXPECT_EQ(tree->AddButtonRect(), (TRect{170, 272, 190, 292}));
    EXPECT_EQ(tree->ButtonAreaRect(), (TRect{0, 262, 200, 297}));

    TOnTreeNode* before = groups[0];
    tree->SetSelectedNode(before);
    int clicks = 0;
    QPoint at;
    tree->OnAddButtonClick = [&](TOnTreeviewWidget*, int l, int t, int w, int h) {
        ++clicks;
        at = {l, t};
        EXPECT_EQ(QSize(w, h), QSize(20, 20));
    };
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(180, 280));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(at, tree->mapToGlobal(QPoint(170, 272)));
    EXPECT_EQ(tree->Selected(), before);

    tree->UseButtonArea = true;  // shown only while the pointer is in the strip
    QTest::mouseMove(tree, QPoint(50, 100));
    EXPECT_FALSE(tree->VisibleButtonArea);
    QTest::mouseMove(tree, QPoint(50, 265));
    EXPECT_TRUE(tree->VisibleButtonArea);
}

TEST_F(TreeFixture, RubberBandSelectsTheAbsoluteRangeIncludingCollapsedChildren) {
    tree->UseMouseSelect = true;
    tree->SetExpanded(groups[1], false);  // rows: group 0 (20), group 1 collapsed, group 2...
    tree->SetTopUnits(10);
    TOnTreeNode* from = groups[0]->Item(17);
    TOnTreeNode* to = groups[2]->Item(0);
    const QPoint a = row_point(from, 190), b = row_point(to, 190);
    ASSERT_EQ(tree->GetHitTestInfoAt(a.x(), a.y()) & htOnRight, unsigned(htOnRight));

    // Released without moving: nothing.
    QTest::mousePress(tree, Qt::LeftButton, {}, a);
    QTest::mouseRelease(tree, Qt::LeftButton, {}, a);
    EXPECT_TRUE(tree->Selections.empty());

    QTest::mousePress(tree, Qt::LeftButton, {}, a);
    EXPECT_TRUE(tree->MouseSelect());
    QTest::mouseMove(tree, b, -1);
    QMouseEvent move(QEvent::MouseMove, b, tree->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tree, &move);
    EXPECT_TRUE(tree->MoveSelect());
    QTest::mouseRelease(tree, Qt::LeftButton, {}, b);
    EXPECT_FALSE(tree->MouseSelect());
    // 17, 18 of group 0, group 1 with its 19 hidden users, group 2 and its first user.
    ASSERT_EQ(tree->Selections.size(), 2u + 20u + 2u);
    EXPECT_EQ(tree->Selections.front(), from);
    EXPECT_EQ(tree->Selections.back(), to);
    EXPECT_TRUE(tree->IsNodeSelected(groups[1]->Item(5)));
}

TEST_F(TreeFixture, MouseUseEventsSeeThePressedRowAndMayVetoTheBand) {
    struct Seen {
        TOnTreeNode* node;
        int x, y;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> before, band;
    bool allow = false;
    tree->UseMouseSelect = true;
    tree->OnUseBeforeMouseDown = [&](TOnTreeviewWidget*, TOnTreeNode* n, int x, int y) {
        before.push_back({n, x, y});
    };
    tree->OnUseMouseSelect = [&](TOnTreeviewWidget*, TOnTreeNode* n, int x, int y, bool& ok) {
        band.push_back({n, x, y});
        ok = allow;
    };
    TOnTreeNode* user = groups[0]->Item(2);
    const QPoint right = row_point(user, 190), label = row_point(user, 40);

    // Right of the row's text: the owner vetoes the band, the press goes on as a click.
    QTest::mousePress(tree, Qt::LeftButton, {}, right);
    QTest::mouseRelease(tree, Qt::LeftButton, {}, right);
    EXPECT_EQ(band, (std::vector<Seen>{{user, right.x(), right.y()}}));
    EXPECT_EQ(before, (std::vector<Seen>{{user, right.x(), right.y()}}));
    EXPECT_FALSE(tree->MouseSelect());
    EXPECT_EQ(tree->Selected(), user);

    // Allowed, the band starts and the selection goes.
    allow = true;
    QTest::mousePress(tree, Qt::LeftButton, {}, right);
    EXPECT_TRUE(tree->MouseSelect());
    EXPECT_EQ(tree->Selected(), nullptr);
    QTest::mouseRelease(tree, Qt::LeftButton, {}, right);

    // On the text no band is asked for; a right press reaches neither event.
    band.clear();
    before.clear();
    QTest::mousePress(tree, Qt::LeftButton, {}, label);
    QTest::mouseRelease(tree, Qt::LeftButton, {}, label);
    QTest::mousePress(tree, Qt::RightButton, {}, label);
    QTest::mouseRelease(tree, Qt::RightButton, {}, label);
    EXPECT_TRUE(band.empty());
    EXPECT_EQ(before, (std::vector<Seen>{{user, label.x(), label.y()}}));
    EXPECT_FALSE(tree->MouseSelect());
}

TEST_F(TreeFixture, TheBarCheckReportsTheRangeBeforeAndAfterItSetsTheBar) {
    QStringList shown, logged;
    tree->OnDisplayData = [&](TOnTreeviewWidget*, const QString& text) { shown << text; };
    tree->OnLog = [&](TOnTreeviewWidget*, const QString& text) { logged << text; };
    wheel(tree, QPoint(50, 50), -120);
    // 1,000 rows of one unit, 15 in view of 300 pixels.
    const auto has = [](const QStringList& lines, const QString& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.startsWith(start); });
    };
    EXPECT_TRUE(has(shown, " pos="));
    EXPECT_TRUE(has(logged, " pos="));
    EXPECT_TRUE(shown.contains("after min=0 max=999 page=15"));
    EXPECT_TRUE(has(shown, "min =>0\rmax =>999\rpage =>15"));
    tree->OnDisplayData = nullptr;  // the lists go before the tree
    tree->OnLog = nullptr;
}

TEST_F(TreeFixture, DoubleClickOnAParentRaisesTheEventInsteadOfToggling) {
    std::vector<TOnTreeNode*> raised;
    tree->OnParentDblClick = [&](TOnTreeviewWidget*, TOnTreeNode* n) { raised.push_back(n); };
    const QPoint p = row_point(groups[0]);
    QTest::mouseDClick(tree, Qt::LeftButton, {}, p);
    EXPECT_EQ(raised, std::vector<TOnTreeNode*>{groups[0]});
    EXPECT_TRUE(groups[0]->Expanded());

    tree->force_dblclick = true;
    QTest::mouseDClick(tree, Qt::LeftButton, {}, p);
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_FALSE(groups[0]->Expanded());
    EXPECT_EQ(tree->RowCount(), 1000 - 19);
    EXPECT_EQ(tree->DisplayRect(groups[1]).Top, 20);
}

TEST_F(TreeFixture, ReadMoreFiresOncePerCheckAtTheEnd) {
    tree->OnReadData = [this](TOnTreeviewWidget* t) {
        ++reads;
        t->RefreshScrollbar();  // a nested check while loading does nothing more
    };
    reads = 0;
    wheel(tree, {50, 50}, -120);
    EXPECT_EQ(reads, 0);
    bar->SetPosition(bar->Max());  // the user drags to the end
    EXPECT_EQ(tree->TopUnits(), 1000 - 15);
    EXPECT_EQ(reads, 1);
    wheel(tree, {50, 50}, -120);  // one more check at the end: one more read
    EXPECT_GE(reads, 2);
    const int after = reads;
    wheel(tree, {50, 50}, 120 * 10);  // back up: no read
    EXPECT_EQ(reads, after);
}

TEST_F(TreeFixture, GroupHintShowsTheParentRightOfTheTree) {
    tree->UseGroupHint = true;
    TOnTreeNode* user = groups[0]->Item(4);
    enter(tree, QPoint(40, 5));
    QTest::mouseMove(tree, row_point(user));
    TOnCustomDisplayWindow* hint = tree->HintWindow()->DisplayWindow();
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->DisplayCaption, QStringLiteral("Team 0"));
    const QPoint right = tree->mapToGlobal(QPoint(tree->width() + 2, 0));
    EXPECT_EQ(hint->x(), right.x());
    EXPECT_EQ(hint->y(), right.y() + tree->DisplayRect(user).Top + 5 + 5);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    hint->grab().save(QStringLiteral(NY_SCREENS_DIR "/treeview_group_hint.png"));
    QTest::qWait(1100);
    EXPECT_FALSE(hint->isVisible());  // 1,000 ms

    QTest::mouseMove(tree, row_point(groups[1]));  // a top-level row: no hint
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(TreeFixture, HotNodeChangeRepaintsOnlyItsRowsAndFrozenPaintsNothing) {
    tree->Fhot_use_track = true;
    QTest::mouseMove(tree, row_point(groups[0]->Item(1)));
    QTest::qWait(20);
    painted.clear();
    QTest::mouseMove(tree, row_point(groups[0]->Item(5)));
    QTest::qWait(20);
    EXPECT_EQ(painted, (std::set<TOnTreeNode*>{groups[0]->Item(1), groups[0]->Item(5)}));

    tree->FNoCustomDraw = true;
    repaint_now();
    EXPECT_TRUE(painted.empty());
    tree->FNoCustomDraw = false;
}

TEST_F(TreeFixture, UseButtonSwallowsKeysAndEmptyPresses) {
    tree->SetSelectedNode(groups[0]);
    tree->FUseButton = true;
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->Selected(), groups[0]);
    tree->FUseButton = false;
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->Selected(), groups[0]->Item(0));
    QTest::keyClick(tree, Qt::Key_End);
    EXPECT_EQ(tree->Selected(), groups.back()->GetLastChild());
    EXPECT_EQ(tree->TopUnits(), 1000 - 15);  // kept in view
}

TEST_F(TreeFixture, ScrollUpDwonBringsTheSelectedNodeIntoView) {
    TOnTreeNode* far = groups[30]->Item(4);
    tree->SetSelectedNode(far);
    ASSERT_GT(tree->DisplayRect(far).Top, tree->height());
    tree->ScrollUpDwon(true, 1);
    const TRect r = tree->DisplayRect(far);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Bottom, tree->height());
    EXPECT_EQ(bar->Position(), tree->TopUnits());
}

TEST_F(TreeFixture, DestroyedBarIsForgottenAndTheTreeScrollsOn) {
    delete bar;
    bar = nullptr;
    EXPECT_EQ(tree->VScrollBar(), nullptr);
    wheel(tree, {50, 50}, -240);
    EXPECT_EQ(tree->TopUnits(), 6);
    groups[3]->Delete();
    EXPECT_EQ(tree->RowCount(), 980);
}

TEST_F(TreeFixture, Screenshot) {
    tree->SetSelectedNode(groups[0]->Item(2));
    tree->Selections = {groups[0]->Item(4), groups[0]->Item(5)};
    tree->SetExpanded(groups[1], false);
    bar->ThumbColor = 0xC0C0C0;
    bar->BackColor = 0xF4F4F4;
    tree->SetTopUnits(12);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    ASSERT_TRUE(form.grab().save(QStringLiteral(NY_SCREENS_DIR "/treeview.png")));
}

// The node model's callers (the buddy tree binding, the row builders) reach the control
// through the one tree type.
TEST_F(TreeFixture, ModelCallsReachTheControl) {
    TOnTreeview& model = *tree;
    tree->SetTopUnits(40);
    EXPECT_EQ(model.TopItem(), groups[2]);
    model.TopScroll();
    EXPECT_EQ(tree->TopUnits(), 0);
    EXPECT_EQ(bar->Position(), 0);
    QTest::qWait(20);
    painted.clear();
    groups[0]->Item(3)->SetText(QStringLiteral("Renamed"));  // its row alone repaints
    QTest::qWait(20);
    EXPECT_EQ(painted, std::set<TOnTreeNode*>{groups[0]->Item(3)});
    groups[0]->SetExpanded(false);  // a change in the model relays the control out
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->Max(), 1000 - 19 - 1);
}

TEST_F(TreeFixture, DestroyedTreeLeavesItsBarHarmless) {
    delete tree;
    tree = nullptr;
    bar->SetPosition(50);  // no call reaches the gone tree
    EXPECT_EQ(bar->Position(), 50);
}

TEST_F(TreeFixture, LoadingAnimationCollectsFramesAndShowsNothing) {
    QTemporaryDir dir;
    ASSERT_FALSE(save_test_png(dir.path(), QStringLiteral("busy01.png"), 8, Qt::red).isEmpty());
    ASSERT_FALSE(save_test_png(dir.path(), QStringLiteral("busy03.png"), 8, Qt::red).isEmpty());
    tree->LoadAniImagefile(dir.filePath(QStringLiteral("busy")), 3);
    EXPECT_EQ(tree->AniImageFiles, (QStringList{dir.filePath(QStringLiteral("busy01.png")),
                                                dir.filePath(QStringLiteral("busy03.png"))}));
    const QImage before = tree->grab().toImage();
    tree->ShowAni();
    EXPECT_EQ(tree->grab().toImage(), before);
}

TEST_F(TreeFixture, ClippedRowTextShowsInAToolTipUnlessABandRuns) {
    TOnTreeNode* user = groups[0]->Item(2);
    user->Text = QStringLiteral("Kim Minsoo of the overseas sales and support department");
    const auto tip_at = [this](QPoint p) {
        QToolTip::hideText();  // hides after a short delay
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        QHelpEvent help(QEvent::ToolTip, p, tree->mapToGlobal(p));
        QApplication::sendEvent(tree, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tip_at(row_point(user)), user->Text);
    EXPECT_EQ(tip_at(row_point(groups[0]->Item(3))), QString());  // fits its row
    tree->ToolTips = false;
    EXPECT_EQ(tip_at(row_point(user)), QString());
    tree->ToolTips = true;

    // A rubber band switches tool tips and hot tracking off and gives them back.
    tree->UseMouseSelect = true;
    tree->HotTrack = true;
    const QPoint a = row_point(groups[0]->Item(5), 190);
    QTest::mousePress(tree, Qt::LeftButton, {}, a);
    ASSERT_TRUE(tree->MouseSelect());
    EXPECT_FALSE(tree->ToolTips);
    EXPECT_FALSE(tree->HotTrack);
    EXPECT_EQ(tip_at(row_point(user)), QString());
    QTest::mouseRelease(tree, Qt::LeftButton, {}, a);
    EXPECT_TRUE(tree->ToolTips);
    EXPECT_TRUE(tree->HotTrack);
    EXPECT_EQ(tip_at(row_point(user)), user->Text);
    QToolTip::hideText();
}

TEST_F(TreeFixture, CheckedIndexReadsAndWritesTheNativeCheckImage) {
    TOnTreeNode* node = tree->Items.Item(3);
    // A node with no check image reads checked; only image 1 reads unchecked.
    struct Case {
        int image;
        bool checked;
    } cases[] = {{0, true}, {1, false}, {2, true}, {-1, true}};
    for (const Case& c : cases) {
        node->CheckImage = c.image;
        EXPECT_EQ(tree->GetCheckedIndex(3), c.checked) << c.image;
        EXPECT_EQ(TOnTreeviewWidget::IsChecked(node), c.checked) << c.image;
    }
    tree->SetCheckedIndex(3, false);
    EXPECT_EQ(node->CheckImage, 1);
    tree->SetCheckedIndex(3, true);
    EXPECT_EQ(node->CheckImage, 0);
    // Apart from the owner-drawn check state.
    EXPECT_EQ(node->StateIndex, -1);
    EXPECT_TRUE(tree->CheckNodes.empty());
    // Negative and missing indexes: false, and nothing written.
    EXPECT_FALSE(tree->GetCheckedIndex(-1));
    EXPECT_FALSE(tree->GetCheckedIndex(5000));
    tree->SetCheckedIndex(-1, false);
    tree->SetCheckedIndex(5000, false);
    EXPECT_FALSE(TOnTreeviewWidget::IsChecked(nullptr));

    // A write ends a rubber band.
    tree->UseMouseSelect = true;
    QTest::mousePress(tree, Qt::LeftButton, {}, row_point(groups[0]->Item(5), 190));
    ASSERT_TRUE(tree->MouseSelect());
    tree->SetCheckedIndex(3, false);
    EXPECT_FALSE(tree->MouseSelect());
    QTest::mouseRelease(tree, Qt::LeftButton, {}, row_point(groups[0]->Item(5), 190));
}
