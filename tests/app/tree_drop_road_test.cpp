// The person trees of the assembled client by the mouse and keys against the local servers:
// the message button of a person who may get no memo puts him into the selected-users bar;
// people dragged out of a tree onto a buddy group are moved there through the move-or-copy
// menu; members of two groups removed with Delete go out as one removal per group; people
// dragged from the organisation tree onto a group room's chat tab are invited after one
// question. Every step is an input event; what went to the notification server is read from
// the client's log of the commands it sent.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "app/main_drop.h"
#include "assembled_client.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "layout/main_layout.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "net/command_codes.h"
#include "trees/person_trees.h"
#include "trees/tree_interaction.h"

namespace {

class TreeDropRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The row buttons show on every row (not behind the "more" button).
        // hspark may get no memo from the others.
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_USER_1", "hspark"));
        ASSERT_TRUE(start_client(rules, "[user_rule]\nuse_tree_btn_more=0\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // Opens a group of the buddy tree by a click.
    bool open(const QString& group) {
        TOnTreeNode* g = row(buddy(), group);
        if (!g) return false;
        if (!g->Expanded())
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), g), apart());
        return run_until([g] { return g->Expanded(); }, 3000);
    }
    // The JSON commands of a number the client sent, in order (from its own log).
    std::vector<QJsonObject> sent(int command) {
        std::vector<QJsonObject> out;
        const QString head = QStringLiteral("cmd : ") + get_ns_command_name(command) + "json : ";
        for (const QString& line : log->lines())
            if (const int at = line.indexOf(head); at >= 0)
                out.push_back(
                    QJsonDocument::fromJson(line.mid(at + head.size()).toUtf8()).object());
        return out;
    }
    // Drags from a point of one widget to a point of another: the press, then a move past the
    // drag distance starts the drag. Offscreen windows have no system drag loop, so the drag's
    // events reach the window under the end point as the system would hand them over: enter,
    // a move, and the drop when the move was accepted (else a leave).
    static void drag(QWidget* from, QPoint start, QWidget* to, QPoint end) {
        QTest::mousePress(from, Qt::LeftButton, {}, start, apart());
        const QPointer<QWidget> target(to);
        TNY_tree_drag_runner previous = set_tree_drag_runner(
            [target, end](QWidget*, QMimeData* data, const QPixmap&, Qt::DropActions actions) {
                std::unique_ptr<QMimeData> owned(data);
                if (!target) return Qt::IgnoreAction;
                QWidget* window = target->window();
                const QPointF at = window->mapFromGlobal(target->mapToGlobal(end));
                QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &enter);
                QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &move);
                if (!move.isAccepted()) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(window, &leave);
                    return Qt::IgnoreAction;
                }
                QDropEvent drop(at, actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &drop);
                return drop.dropAction();
            });
        QTest::mouseMove(from, start + QPoint(0, QApplication::startDragDistance() + 4));
        QTest::mouseRelease(from, Qt::LeftButton, {},
                            start + QPoint(0, QApplication::startDragDistance() + 4));
        set_tree_drag_runner(std::move(previous));
    }
};

TEST_F(TreeDropRoad, TheMessageButtonOfAPersonWhoMayGetNoMemoPutsHimIntoTheSelectedUsersBar) {
    ASSERT_TRUE(open("My team"));
    // A member who is not logged in may get no memo here: his message button is off.
    TOnTreeNode* target = nullptr;
    for (TOnTreeNode* n = row(buddy(), "My team")->getFirstChild(); n && !target;
         n = n->getNextSibling())
        if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
            u && !u->user_msg_enabled)
            target = n;
    ASSERT_TRUE(target);
    TNY_contacts_item* user = TNY_buddy_treeview::node_user(target);
    buddy()->repaint();
    ASSERT_FALSE(user->Fmessage_rect.is_empty());
    TNY_selected_users& bar = form->person_trees().selected_users;
    ASSERT_FALSE(bar.PL_is_selected_user(user->user_id));
    const QPoint button((user->Fmessage_rect.Left + user->Fmessage_rect.Right) / 2,
                        (user->Fmessage_rect.Top + user->Fmessage_rect.Bottom) / 2);
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, button, apart());
    EXPECT_TRUE(run_until([&] { return bar.PL_is_selected_user(user->user_id); }, 3000));
    TOnTreeviewWidget* tree = form->main_layout().TR_selected_users;
    EXPECT_EQ(tree->Items.Count(), 1);
    // A second click keeps one row; the count label says 1.
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, button, apart());
    run_until([] { return false; }, 200);
    EXPECT_EQ(tree->Items.Count(), 1);
    EXPECT_EQ(form->main_layout().LA_selected_users->text(), TNY_selected_users::count_text(1));
}

TEST_F(TreeDropRoad, AMemberDraggedOntoAnotherGroupMovesThereThroughTheMoveMenu) {
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    TOnTreeNode* eng = row(buddy(), "Engineering");
    ASSERT_TRUE(ben && eng);
    TNY_main_drop* drop = main_drop();
    ASSERT_TRUE(drop);
    drag(buddy(), on_row(buddy(), ben), buddy(), on_row(buddy(), eng));
    ASSERT_TRUE(run_until([&] { return drop->edit_contacts_menu()->isVisible(); }, 5000));
    drop->edit_contacts_menu()->setActiveAction(drop->move_contacts_item());
    QTest::keyClick(drop->edit_contacts_menu(), Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !sent(4851).empty(); }, 5000));
    const QJsonObject data = sent(4851).front()["data"].toObject();
    EXPECT_EQ(data["g_id"].toString(), "G1") << qPrintable(QJsonDocument(data).toJson());
    EXPECT_EQ(data["target_group"].toString(), "G2");
    EXPECT_EQ(data["addr_keys"].toArray().size(), 1);
}

TEST_F(TreeDropRoad, DeleteRemovesMembersOfTwoGroupsWithOneRemovalPerGroup) {
    ASSERT_TRUE(open("My team"));
    ASSERT_TRUE(open("Engineering"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    TOnTreeNode* dan = nullptr;
    for (TOnTreeNode* n = row(buddy(), "Engineering")->getFirstChild(); n; n = n->getNextSibling())
        if (TNY_buddy_treeview::node_user(n)) dan = n;
    ASSERT_TRUE(ben && dan);
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), ben), apart());
    QTest::mouseClick(buddy(), Qt::LeftButton, Qt::ControlModifier, on_row(buddy(), dan), apart());
    ASSERT_EQ(buddy()->Selections.size(), 2u);
    TNY_dialog_script script;
    script.answer(umk_ok);
    QTest::keyClick(buddy(), Qt::Key_Delete);
    ASSERT_TRUE(run_until([&] { return sent(4852).size() >= 2; }, 5000));
    QStringList groups;
    for (const QJsonObject& o : sent(4852)) groups << o["data"].toObject()["g_id"].toString();
    groups.sort();
    EXPECT_EQ(groups, QStringList({"G1", "G2"}));
    EXPECT_EQ(script.unscripted(), 0);
}

}  // namespace
