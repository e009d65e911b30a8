// The tree control's loading animation played over the rows, its expansion events with the
// owner's open and closed pictures, and the mouse and key events owners use to set cursors
// and take keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "test_pictures.h"

namespace {

bool wait_for(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
}

// Four groups of six users in a 200 x 300 tree, the first group open; rows painted white by
// the owner, who records the rows it painted.
struct EventsFixture : ::testing::Test {
    QWidget form;
    TOnTreeviewWidget* tree = new TOnTreeviewWidget(&form);
    std::vector<TOnTreeNode*> groups;
    std::set<TOnTreeNode*> painted;
    QTemporaryDir dir;

    EventsFixture() {
        form.resize(220, 320);
        tree->setGeometry(10, 10, 200, 300);
        tree->ItemHeight = 20;
        for (int g = 0; g < 4; ++g) {
            TOnTreeNode* group = tree->Items.AddChild(nullptr, QStringLiteral("Team %1").arg(g));
            groups.push_back(group);
            for (int u = 0; u < 6; ++u)
                tree->Items.AddChild(group, QStringLiteral("User %1-%2").arg(g).arg(u));
        }
        groups[0]->SetExpanded(true);
        tree->OnAdvancedCustomDrawItem = [this](TOnTreeviewWidget*, TOnTreeNode* node,
                                                TNY_canvas& canvas, const TRect& r, unsigned,
                                                bool& default_draw) {
            painted.insert(node);
            canvas.FillRect(r, clWhite);
            canvas.Font.Color = clBlack;
            TRect text{r.Left + 8, r.Top, r.Right, r.Bottom};
            canvas.DrawText(node->Text, text, tfVCenter | tfSingleLine);
            default_draw = false;
        };
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
    }
    // Frames busy01..busy04 with 03 missing: red, green and blue discs on transparent
    // squares of 24 pixels.
    void load_frames() {
        const std::pair<const char*, QColor> frames[] = {
            {"busy01.png", Qt::red}, {"busy02.png", Qt::green}, {"busy04.png", Qt::blue}};
        for (const auto& [name, colour] : frames) {
            QImage frame(24, 24, QImage::Format_ARGB32);
            frame.fill(Qt::transparent);
            QPainter p(&frame);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRect(2, 2, 20, 20));
            p.end();
            ASSERT_TRUE(frame.save(dir.filePath(QString::fromLatin1(name))));
        }
        tree->LoadAniImagefile(dir.filePath(QStringLiteral("busy")), 4);
    }
    [[nodiscard]] QColor centre() const {
        return tree->grab().toImage().pixelColor(tree->width() / 2, tree->height() / 2);
    }
    QPoint row_point(TOnTreeNode* node, int x = 40) const {
        const TRect r = tree->DisplayRect(node);
        return {x, r.Top + r.Height() / 2};
    }
};

}  // namespace

TEST_F(EventsFixture, LoadingAnimationPlaysItsFramesOverTheRows) {
    tree->ShowAni();  // no frames yet: nothing starts
    EXPECT_FALSE(tree->AniShow());

    load_frames();
    EXPECT_EQ(tree->AniImageFiles, (QStringList{dir.filePath(QStringLiteral("busy01.png")),
                                                dir.filePath(QStringLiteral("busy02.png")),
                                                dir.filePath(QStringLiteral("busy04.png"))}));
    EXPECT_EQ(centre(), QColor(Qt::white));
    tree->ShowAni();
    ASSERT_TRUE(tree->AniShow());
    EXPECT_EQ(tree->AniFrameIndex(), 0);
    EXPECT_EQ(tree->AniFrameRect(), (TRect{88, 138, 112, 162}));  // centred in the list
    EXPECT_EQ(centre(), QColor(Qt::red));
    EXPECT_EQ(tree->grab().toImage().pixelColor(88, 138), QColor(Qt::white));  // see-through
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    ASSERT_TRUE(form.grab().save(QStringLiteral(NY_SCREENS_DIR "/treeview_loading_animation.png")));

    // Each tick shows the next frame and repaints only the rows under it.
    QCoreApplication::processEvents();
    painted.clear();
    ASSERT_TRUE(wait_for([&] { return tree->AniFrameIndex() == 1; }));
    QCoreApplication::processEvents();
    ASSERT_FALSE(painted.empty());
    for (TOnTreeNode* node : painted) {
        const TRect r = tree->DisplayRect(node);
        EXPECT_TRUE(r.Bottom > 138 && r.Top < 162) << node->Text.toStdString();
    }
    EXPECT_EQ(centre(), QColor(Qt::green));
    ASSERT_TRUE(wait_for([&] { return tree->AniFrameIndex() == 2; }));
    EXPECT_EQ(centre(), QColor(Qt::blue));
    ASSERT_TRUE(wait_for([&] { return tree->AniFrameIndex() == 0; }));  // wraps to the first

    tree->StopAni();
    EXPECT_FALSE(tree->AniShow());
    EXPECT_EQ(centre(), QColor(Qt::white));
    const int stopped_at = tree->AniFrameIndex();
    QTest::qWait(130);
    EXPECT_EQ(tree->AniFrameIndex(), stopped_at);  // the timer is stopped
    tree->ShowAni();                               // and can start again
    EXPECT_TRUE(tree->AniShow());
    tree->StopAni();
}

TEST_F(EventsFixture, ExpansionEventsAndTheOwnersOpenAndClosedPictures) {
    load_frames();
    std::vector<std::string> seen;
    bool refuse = false;
    bool animated_inside = false, flag_inside = false;
    tree->OnExpanding = [&](TOnTreeview*, TOnTreeNode* n, bool& allow) {
        seen.push_back("expanding " + n->Text.toStdString());
        allow = !refuse;
    };
    tree->OnCollapsing = [&](TOnTreeview*, TOnTreeNode* n, bool& allow) {
        seen.push_back("collapsing " + n->Text.toStdString());
        allow = !refuse;
    };
    // As the picker does: open rows get picture 1, closed rows picture 0.
    tree->OnExpanded = [&](TOnTreeview*, TOnTreeNode* n) {
        seen.push_back("expanded " + n->Text.toStdString());
        animated_inside = tree->AniShow();
        flag_inside = tree->FExpanding;
        n->SetImageIndex(1, 1);
    };
    tree->OnCollapsed = [&](TOnTreeview*, TOnTreeNode* n) {
        seen.push_back("collapsed " + n->Text.toStdString());
        n->SetImageIndex(0, 0);
    };

    groups[1]->SetExpanded(true);  // through the node
    EXPECT_EQ(seen, (std::vector<std::string>{"expanding Team 1", "expanded Team 1"}));
    EXPECT_TRUE(animated_inside);  // the change ran under the animation and the flag
    EXPECT_TRUE(flag_inside);
    EXPECT_FALSE(tree->AniShow());
    EXPECT_FALSE(tree->FExpanding);
    EXPECT_EQ(groups[1]->ImageIndex, 1);
    EXPECT_EQ(groups[1]->SelectedIndex, 1);

    // A new picture repaints that row alone.
    QCoreApplication::processEvents();
    painted.clear();
    groups[1]->SetImageIndex(2, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(painted, std::set<TOnTreeNode*>{groups[1]});

    seen.clear();
    tree->SetSelectedNode(groups[1]->Item(2));
    refuse = true;
    tree->SetExpanded(groups[1], false);  // refused: stays open, selection stays
    EXPECT_EQ(seen, (std::vector<std::string>{"collapsing Team 1"}));
    EXPECT_TRUE(groups[1]->Expanded());
    EXPECT_EQ(tree->Selected(), groups[1]->Item(2));
    EXPECT_FALSE(tree->FExpanding);
    EXPECT_FALSE(tree->AniShow());
    refuse = false;

    seen.clear();
    tree->SetSelectedNode(groups[2]);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);  // keys go the same way
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_EQ(seen, (std::vector<std::string>{"expanding Team 2", "expanded Team 2",
                                              "collapsing Team 2", "collapsed Team 2"}));
    EXPECT_EQ(groups[2]->ImageIndex, 0);

    // An owner's running animation ends with the next expansion change.
    tree->ShowAni();
    groups[3]->SetExpanded(true);
    EXPECT_FALSE(tree->AniShow());

    // Rows without children and the builders' bulk expansion raise nothing.
    seen.clear();
    TOnTreeNode* leaf = groups[0]->Item(0);
    leaf->SetExpanded(true);
    tree->Items.ExpandAll();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(groups[2]->Expanded());
}

TEST_F(EventsFixture, MouseAndKeyEventsForTheOwnersCursorsAndKeys) {
    // The owner shows a hand over a user's device mark: the first 16 pixels of a row.
    tree->UserCursor = true;
    TOnTreeNode* user = groups[0]->Item(1);
    std::vector<QPoint> moves;
    tree->OnMouseMove = [&](TOnTreeviewWidget* t, Qt::MouseButton, Qt::KeyboardModifiers, int x,
                            int y) {
        moves.emplace_back(x, y);
        if (t->GetNodeAt(x, y) == user && x < 16)
            t->setCursor(Qt::PointingHandCursor);
        else
            t->unsetCursor();
    };
    QTest::mouseMove(tree, row_point(user, 8));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), row_point(user, 8));
    EXPECT_EQ(tree->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(tree, row_point(user, 9));  // the control keeps the owner's cursor
    EXPECT_EQ(tree->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(tree, row_point(user, 80));
    EXPECT_EQ(tree->cursor().shape(), Qt::ArrowCursor);

    // A press reaches the owner after the row was chosen; the release follows.
    TOnTreeNode* selected_at_press = nullptr;
    std::vector<std::string> mouse;
    tree->OnMouseDown = [&](TOnTreeviewWidget* t, Qt::MouseButton b, Qt::KeyboardModifiers m, int,
                            int) {
        selected_at_press = t->Selected();
        mouse.push_back(b == Qt::LeftButton && m == Qt::ShiftModifier ? "down shift" : "down");
    };
    tree->OnMouseUp = [&](TOnTreeviewWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        mouse.push_back("up");
    };
    QTest::mouseClick(tree, Qt::LeftButton, Qt::ShiftModifier, row_point(groups[0]->Item(3)));
    EXPECT_EQ(mouse, (std::vector<std::string>{"down shift", "up"}));
    EXPECT_EQ(selected_at_press, groups[0]->Item(3));

    // The add button takes its press alone.
    const QString plus = save_test_png(dir.path(), QStringLiteral("plus.png"), 20, Qt::darkBlue);
    tree->SetAddButtonFile(plus);
    tree->repaint();
    mouse.clear();
    moves.clear();
    const TRect b = tree->AddButtonRect();
    const QPoint on_button(b.Left + 5, b.Top + 5);
    QTest::mouseMove(tree, on_button);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_button);
    EXPECT_TRUE(mouse.empty());
    EXPECT_TRUE(moves.empty());

    // A key the owner clears never reaches the control.
    tree->setFocus();
    tree->SetSelectedNode(groups[1]);
    tree->OnKeyDown = [](TOnTreeviewWidget*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Right) key = 0;
    };
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_FALSE(groups[1]->Expanded());
    QTest::keyClick(tree, Qt::Key_Down);  // other keys go on
    EXPECT_EQ(tree->Selected(), groups[2]);
    tree->FUseButton = true;  // rows with buttons take no keys at all
    int keys = 0;
    tree->OnKeyDown = [&keys](TOnTreeviewWidget*, int&, Qt::KeyboardModifiers) { ++keys; };
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(tree->Selected(), groups[2]);
}
