// The person trees of the assembled client by the mouse and keys against the local servers:
// the message button of a person who may get no memo puts him into the selected-users bar;
// people dragged out of a tree onto a buddy group are moved there through the move-or-copy
// menu; members of two groups removed with Delete go out as one removal per group; people
// dragged from the organisation tree onto a group room's window are invited after one
// question, which the window then tells. Every step is an input event; what went to the
// notification server is read from the client's log of the commands it sent.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "addons/sms_form.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/select_user.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/on_help_window.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "main_window/compose_ns_connection.h"
#include "main_window/main_drop.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "net/command_codes.h"
#include "room/chat_form.h"
#include "rows/chat_line_builders.h"
#include "trees/person_trees.h"
#include "trees/tree_interaction.h"
#include "web/hint_windows.h"

namespace {

class TreeDropRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The skin beside the program, as it is shipped: the trees' add button has its picture.
        QFile::link(QFileInfo(NY_LOCAL_SERVERS).absolutePath() + "/skin", root + "skin");
        // The row buttons show on every row (not behind the "more" button).
        // hspark may get no memo from the others.
        QJsonArray rules;
        rules.append(rule("FUNC_USER_1", "hspark"));
        rules.append(rule("FUNC_ORG_30"));  // the organisation tab
        for (const QJsonValue& r : extra_rules()) rules.append(r);
        ASSERT_TRUE(start_client(rules, "[user_rule]\nuse_tree_btn_more=0\n" + extra_ini()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // More settings of a test's own fixture.
    virtual QByteArray extra_ini() const { return {}; }
    virtual QJsonArray extra_rules() const { return {}; }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    static TNY_buddy_treeview& buddy_rows() { return *ns_connection_parts().buddy_rows; }
    // True once the tree's rows stayed as they are for half a second (a server's answer may
    // build the tree again, more than once).
    bool rows_settled() {
        std::uint64_t seen = buddy_rows().rows_revision();
        QElapsedTimer still;
        still.start();
        return run_until(
            [&] {
                if (const std::uint64_t now = buddy_rows().rows_revision(); now != seen) {
                    seen = now;
                    still.restart();
                }
                return still.elapsed() >= 500;
            },
            10000);
    }
    // The row of the group of that caption (a group made in the tree draws its caption).
    TOnTreeNode* group_row(const QString& caption) {
        for (TOnTreeNode* n = buddy()->Items.GetFirstNode(); n; n = n->GetNext())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n);
                g && g->Fcaption == caption)
                return n;
        return nullptr;
    }
    // A moment after the tree shows, the login's default-group step (the contacts hold no
    // group of their own: one is sent to the server) takes the empty chat group off the top of
    // the tree, and the server's answer puts the default group's row there: every row moves.
    // Clicks and drops on rows wait for both.
    bool settled() {
        return run_until([&] { return !sent(4850).empty() && group_row("Default group"); }, 10000);
    }
    // Opens a group of the buddy tree by a click.
    bool open(const QString& group) { return open_row(settled() ? row(buddy(), group) : nullptr); }
    // The same for a group's row (kind rows draw their caption: their row text is empty).
    bool open_row(TOnTreeNode* g) {
        if (!g || !settled()) return false;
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
    // A file from the desktop dropped on a person's row, as the system hands the drag to the
    // window (enter, move, drop): the memo it opens, null when none showed. accepted tells
    // whether the window took the drag.
    TFM_send_msg* memo_by_file_drop(TOnTreeNode* person, const QString& path,
                                    bool* accepted = nullptr) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        return memo_by_drop(person, data, accepted);
    }
    // What another program drags onto a person of the buddy tree, dropped there; the memo window
    // that opens.
    TFM_send_msg* memo_by_drop(TOnTreeNode* person, QMimeData& data, bool* accepted = nullptr) {
        const QPoint at = form->mapFromGlobal(buddy()->mapToGlobal(on_row(buddy(), person)));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &move);
        if (accepted) *accepted = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &drop);
        TFM_send_msg* memo = nullptr;
        run_until(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* w = qobject_cast<TFM_send_msg*>(top); w && w->isVisible()) memo = w;
                return memo != nullptr;
            },
            5000);
        return memo;
    }
    static void drag(QWidget* from, QPoint start, QWidget* to, QPoint end,
                     const std::function<void(const QMimeData&)>& probe = {},
                     bool* accepted = nullptr) {
        drag_between(from, start, to, end, probe, accepted);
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
    EXPECT_EQ(form->main_layout().LA_selected_users->text(),
              TNY_selected_users::count_label_text(1));
    grab("tree-selected-users-bar");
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
    drop->edit_contacts_menu()->grab().save(QStringLiteral(NY_SCREENS_DIR "/") +
                                            "tree-move-menu.png");
    drop->edit_contacts_menu()->setActiveAction(drop->move_contacts_item());
    QTest::keyClick(drop->edit_contacts_menu(), Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !sent(4851).empty(); }, 5000));
    const QJsonObject data = sent(4851).front()["data"].toObject();
    EXPECT_EQ(data["g_id"].toString(), "G1") << qPrintable(QJsonDocument(data).toJson());
    EXPECT_EQ(data["target_group"].toString(), "G2");
    EXPECT_EQ(data["addr_keys"].toArray().size(), 1);
}

TEST_F(TreeDropRoad, AGroupDragCarriesItsCaptionAndReordersAndTheTreesEdgeTakesNothing) {
    TNY_tree_interaction& state = form->person_trees().interaction;
    TOnTreeNode* eng = row(buddy(), "Engineering");
    TOnTreeNode* support = row(buddy(), "Support desk");
    ASSERT_TRUE(eng && support);
    const std::uint64_t rows = buddy_rows().rows_revision();
    bool group = false, accepted = false;
    QString text, lines;
    drag(
        buddy(), on_row(buddy(), eng), buddy(), on_row(buddy(), support),
        [&](const QMimeData& data) {
            group = state.FC_dragging_group;
            text = state.FC_drag_user_text;
            lines = data.text();
        },
        &accepted);
    EXPECT_TRUE(group);
    EXPECT_EQ(text, "Engineering");
    EXPECT_TRUE(lines.contains("Engineering")) << qPrintable(lines);
    EXPECT_TRUE(accepted);
    // Group onto group: the new order goes to the server, no move menu; the server's answer
    // builds the tree again (its rows are new).
    ASSERT_TRUE(run_until([&] { return !sent(4851).empty(); }, 5000));
    EXPECT_FALSE(main_drop()->edit_contacts_menu()->isVisible());
    EXPECT_FALSE(state.FC_dragging_group);  // cleared by the drop
    ASSERT_TRUE(run_until([&] { return buddy_rows().rows_revision() != rows; }, 5000));
    ASSERT_TRUE(rows_settled());
    // A member dragged into the bottom strip of the tree is refused (the tree scrolls).
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    const int sent_before = int(sent(4851).size());
    drag(buddy(), on_row(buddy(), ben), buddy(), QPoint(40, buddy()->height() - 10), {}, &accepted);
    EXPECT_FALSE(accepted);
    run_until([] { return false; }, 300);
    EXPECT_FALSE(main_drop()->edit_contacts_menu()->isVisible());
    EXPECT_EQ(int(sent(4851).size()), sent_before);
    // A member onto his own group is refused too.
    drag(buddy(), on_row(buddy(), ben), buddy(), on_row(buddy(), row(buddy(), "My team")), {},
         &accepted);
    EXPECT_FALSE(accepted);
}

TEST_F(TreeDropRoad, TheAddButtonsEntriesFitTheTreeAndItsNewGroupGoesToTheServer) {
    // Nothing chosen: a new group, a memo and a chat; a chosen group adds people to it.
    const auto entries = [&] {
        const TRect r = buddy()->AddButtonRect();
        QTest::mouseClick(buddy(), Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), apart());
        QMenu* panel = form->findChild<QMenu*>("PopupPanel_buddy");
        QStringList names;
        if (!panel || !run_until([panel] { return panel->isVisible(); }, 3000)) return names;
        for (QAction* a : panel->actions()) names << a->objectName();
        return names;
    };
    buddy()->repaint();
    ASSERT_FALSE(buddy()->AddButtonRect().is_empty()) << qPrintable(buddy()->AddButtonFile());
    EXPECT_EQ(entries(), QStringList({"BTN_add_user", "BTN_msg", "BTN_chat"}));
    QMenu* panel = form->findChild<QMenu*>("PopupPanel_buddy");
    grab_with("tree-add-button", panel);
    panel->hide();
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), row(buddy(), "Support desk")),
                      apart());
    EXPECT_EQ(entries(),
              QStringList({"BTN_add_user", "BTN_add_user_current", "BTN_msg", "BTN_chat"}));
    // The new group: named in the input dialog, sent with 4850.
    TNY_dialog_script script;
    script.answer(umk_ok, "Friends");
    for (QAction* a : panel->actions())
        if (a->objectName() == u"BTN_add_user") panel->setActiveAction(a);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !sent(4850).empty(); }, 5000));
    EXPECT_TRUE(QJsonDocument(sent(4850).back()).toJson().contains("Friends"));
}

// The servers keep the buddy list as the client changed it: a group made from the add button
// is there after the next login, and the login's default group is not made again.
TEST_F(TreeDropRoad, ANewGroupIsThereAfterTheNextLogin) {
    ASSERT_TRUE(settled());
    buddy()->repaint();
    const TRect r = buddy()->AddButtonRect();
    ASSERT_FALSE(r.is_empty());
    QTest::mouseClick(buddy(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), apart());
    QMenu* panel = form->findChild<QMenu*>("PopupPanel_buddy");
    ASSERT_TRUE(panel && run_until([panel] { return panel->isVisible(); }, 3000));
    TNY_dialog_script script;
    script.answer(umk_ok, "Friends");
    for (QAction* a : panel->actions())
        if (a->objectName() == u"BTN_add_user") panel->setActiveAction(a);
    QTest::keyClick(panel, Qt::Key_Return);
    // The server's answer gives the group its row.
    ASSERT_TRUE(run_until([&] { return group_row("Friends"); }, 5000));
    grab("tree-new-group");
    const size_t groups_sent = sent(4850).size();
    EXPECT_EQ(groups_sent, 2u);  // the login's default group, then "Friends"

    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    EXPECT_TRUE(run_until([&] { return group_row("Friends"); }, 5000));
    EXPECT_TRUE(group_row("Default group"));
    grab("tree-new-group-next-login");
    run_until([] { return false; }, 500);
    EXPECT_EQ(sent(4850).size(), groups_sent);
}

// The default group the first login makes stands where the next login's tree puts it.
TEST_F(TreeDropRoad, TheLoginsDefaultGroupStandsWhereTheNextLoginPutsIt) {
    ASSERT_TRUE(settled());
    const auto groups = [&] {
        QStringList captions;
        for (TOnTreeNode* n = buddy()->Items.GetFirstNode(); n; n = n->getNextSibling())
            if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n))
                captions << g->Fcaption;
        return captions;
    };
    ASSERT_TRUE(run_until([&] { return group_row("Default group"); }, 5000));
    run_until([] { return false; }, 300);
    const QStringList first = groups();
    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return group_row("Default group"); }, 10000));
    run_until([] { return false; }, 300);
    EXPECT_EQ(groups().join(u',').toStdString(), first.join(u',').toStdString());
}

TEST_F(TreeDropRoad, AFileFromTheDesktopDroppedOnAPersonOpensAMemoToHimWithTheFile) {
    ASSERT_TRUE(config()->Env_send_file_yes);
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    const QString path = dir.path() + "/report.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("quarterly numbers");
    file.close();
    bool accepted = false;
    TFM_send_msg* memo = memo_by_file_drop(ben, path, &accepted);
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(memo);
    // The recipient and the file are filled in once the window shows, which under load may
    // take a moment.
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo2"); }, 5000))
        << qPrintable(memo->ED_dest_user->user_ids());
    EXPECT_TRUE(run_until([&] { return memo->LV_files->LineCount() == 1; }, 5000));
}

// A text of several lines dragged from another program onto a person: the memo to him holds
// it with its lines.
TEST_F(TreeDropRoad, ATextOfSeveralLinesDroppedOnAPersonOpensAMemoToHimWithItsLines) {
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    QMimeData data;
    data.setText("Minutes of Monday\nthe second point");
    TFM_send_msg* memo = memo_by_drop(ben, data);
    ASSERT_TRUE(memo);
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo2"); }, 5000))
        << qPrintable(memo->ED_dest_user->user_ids());
    ASSERT_TRUE(run_until([&] { return memo->DED_content->loaded(); }, 10000));
    EXPECT_TRUE(run_until(
        [&] { return memo->DED_content->text().contains("Minutes of Monday\nthe second point"); },
        5000))
        << qPrintable(memo->DED_content->text());
}

TEST_F(TreeDropRoad, APersonDraggedFromTheBuddyTreeOntoAMemoJoinsItsRecipients) {
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    TOnTreeNode* cleo = row(buddy(), "Cleo Demo");
    ASSERT_TRUE(ben && cleo);
    const QString cleo_id = TNY_buddy_treeview::node_user(cleo)->user_id;
    // A memo to Ben, opened by a file from the desktop dropped on his row.
    const QString path = dir.path() + "/agenda.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("agenda");
    file.close();
    TFM_send_msg* memo = memo_by_file_drop(ben, path);
    ASSERT_TRUE(memo);
    ASSERT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo2"); }, 5000));
    // Cleo dragged out of the buddy tree and dropped on the memo's subject joins To.
    bool accepted = false;
    drag(buddy(), on_row(buddy(), cleo), memo->ED_subject, memo->ED_subject->rect().center(), {},
         &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains(cleo_id); }, 5000))
        << qPrintable(memo->ED_dest_user->user_ids());
    EXPECT_EQ(memo->ED_dest_user->Count(), 2);
    EXPECT_TRUE(memo->ED_subject->Text().isEmpty()) << "people are no subject text";
    QDir().mkpath(NY_SCREENS_DIR);
    memo->grab().save(QStringLiteral(NY_SCREENS_DIR "/memo-people-dropped.png"));
}

TEST_F(TreeDropRoad, AGroupsMoreButtonMakesASubGroupWithAFreeName) {
    buddy()->repaint();
    TOnTreeNode* group_row = nullptr;
    const TNY_contacts_node* group = nullptr;
    QStringList seen;
    for (TOnTreeNode* n = buddy()->Items.GetFirstNode(); n && !group_row; n = n->getNextSibling())
        if (const TNY_contacts_node* g = TNY_buddy_treeview::node_group(n)) {
            seen << QStringLiteral("%1:%2:%3")
                        .arg(g->Fcaption, g->Fcontacts_type)
                        .arg(g->Fmore_rect.Left);
            if (!g->Fmore_rect.is_empty()) {
                group_row = n;
                group = g;
            }
        }
    ASSERT_TRUE(group_row) << qPrintable(seen.join(','));
    // "My team" is taken: the new group is "My team_1".
    TNY_dialog_script script;
    script.answer(umk_ok, "My team");
    const TRect r = buddy()->DisplayRect(group_row);
    QTest::mouseClick(
        buddy(), Qt::LeftButton, {},
        QPoint((group->Fmore_rect.Left + group->Fmore_rect.Right) / 2, (r.Top + r.Bottom) / 2),
        apart());
    ASSERT_TRUE(run_until([&] { return !sent(4850).empty(); }, 5000));
    const QByteArray json = QJsonDocument(sent(4850).back()).toJson();
    EXPECT_TRUE(json.contains("My team_1")) << json.constData();
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].kind, udk_input);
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

TEST_F(TreeDropRoad, TwoPeopleDraggedFromTheOrganisationOntoAGroupRoomAreInvitedAfterOneQuestion) {
    TNY_main_layout& m = form->main_layout();
    // A group room with Ben and Cleo: both chosen in the buddy list, Enter opens its window.
    ASSERT_TRUE(open("My team"));
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), row(buddy(), "Ben Demo")),
                      apart());
    QTest::mouseClick(buddy(), Qt::LeftButton, Qt::ControlModifier,
                      on_row(buddy(), row(buddy(), "Cleo Demo")), apart());
    QTest::keyClick(buddy(), Qt::Key_Return);
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible()) chat = w;
            return chat && chat->room_item();
        },
        5000));
    ASSERT_NE(chat->room_item()->Froom_type, 1);
    const QString room_key = chat->room_item()->room_key();
    // Two people of the organisation chart, chosen with a click and a Ctrl click.
    TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_TRUE(org);
    form->activateWindow();
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    TOnTreeviewWidget* tree = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && row(tree, "Engineering"); }, 10000))
        << tree->isVisible() << " " << tree->Items.Count() << " "
        << (tree->Items.GetFirstNode() ? qPrintable(tree->Items.GetFirstNode()->Text) : "-");
    TOnTreeNode* eng = row(tree, "Engineering");
    const TRect r = tree->DisplayRect(eng);
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(r.Left + 40, (r.Top + r.Bottom) / 2),
                      apart());
    ASSERT_TRUE(run_until([&] { return eng->Expanded() && row(tree, "Dev Demo"); }, 10000));
    TOnTreeNode* platform = row(tree, "Platform team");
    ASSERT_TRUE(platform);
    const TRect pr = tree->DisplayRect(platform);
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(pr.Left + 40, (pr.Top + pr.Bottom) / 2),
                      apart());
    TOnTreeNode* priya = nullptr;
    ASSERT_TRUE(
        run_until([&] { return platform->Expanded() && (priya = row(tree, "Priya")); }, 10000));
    // Two members of the opened class, both in view.
    TOnTreeNode* jiwon = row(tree, "강지원");
    ASSERT_TRUE(jiwon);
    // The news strip below the lists leaves the tree a little shorter.
    tree->MakeVisible(priya);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, jiwon), apart());
    QTest::mouseClick(tree, Qt::LeftButton, Qt::ControlModifier, on_row(tree, priya), apart());
    ASSERT_EQ(tree->Selections.size(), 2u);
    // Dropped on the room's transcript: one question with the count, then the invitation.
    TNY_dialog_script script;
    script.answer(umk_ok);
    drag(tree, on_row(tree, priya), chat->VIEW_chat, chat->VIEW_chat->rect().center());
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 5000));
    ASSERT_EQ(script.asked().size(), 1u);
    QStringList texts;
    for (const QString& t : script.asked()[0].texts) texts << t;
    EXPECT_TRUE(texts.contains(fill_text_argument(dictionary_text(500332), "2")))
        << qPrintable(texts.join(" / "));
    // The room window took both people and the invitation went to the server.
    const QString invite = QStringLiteral("chat cmd : ") + get_chat_command_name(15001);
    ASSERT_TRUE(run_until(
        [&] {
            for (const QString& l : log->lines())
                if (l.contains(invite)) return true;
            return false;
        },
        5000));
    QString taken;
    for (const QString& l : log->lines())
        if (l.contains("[TFM_chat-HandleText-select_id]")) taken = l;
    EXPECT_TRUE(taken.contains("jwkang") && taken.contains("pnair")) << qPrintable(taken);
    EXPECT_EQ(chat->room_item()->room_key(), room_key);
    // The window tells whom its user invited, as the members' windows do: the room's first two
    // members, then the two dropped.
    const auto shown = [&](const QString& names) {
        const QString text = fill_text_arguments(dictionary_text(91623), "Ada Demo", names);
        TOnChatView* v = chat->VIEW_chat;
        for (int i = 0; i < v->LineCount(); ++i)
            if (const TNYChatLineInfo* l = v->GetChatLineInfo(i); l && l->Text == text) return true;
        return false;
    };
    EXPECT_TRUE(run_until([&] { return shown(QStringLiteral("강지원, Priya Nair")); }, 5000));
    EXPECT_TRUE(shown("Cleo Demo, Ben Demo"));
}

// The window wide, with its right-hand pane where the selected-users bar lives.
class TreeDropRoadWide : public TreeDropRoad {
protected:
    QByteArray extra_ini() const override { return "[program]\nvisible_right_tab=1\n"; }
};

TEST_F(TreeDropRoadWide, PeopleDroppedOnTheSelectedUsersBarJoinItOnce) {
    form->resize(1000, 700);
    run_until([] { return false; }, 200);
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(m.FC_tab_right_visible);
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    TOnTreeNode* cleo = row(buddy(), "Cleo Demo");
    // Cleo joins the bar by a click on her row; the bar shows.
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), cleo), apart());
    TOnTreeviewWidget* bar = m.TR_selected_users;
    ASSERT_TRUE(run_until([&] { return bar->isVisible() && bar->Items.Count() == 1; }, 3000));
    // Ben and Cleo dragged onto the bar: Ben joins, Cleo stays once.
    QTest::mouseClick(buddy(), Qt::LeftButton, Qt::ControlModifier, on_row(buddy(), ben), apart());
    drag(buddy(), on_row(buddy(), ben), bar, QPoint(bar->width() / 2, bar->height() - 20));
    ASSERT_TRUE(run_until([&] { return bar->Items.Count() == 2; }, 3000));
    EXPECT_EQ(form->person_trees().selected_users.user_ids(), "demo3|demo2");
    EXPECT_EQ(m.LA_selected_users->text(), TNY_selected_users::count_label_text(2));
    grab("tree-selected-users-bar-wide");
    // A row's close button takes the person out again.
    bar->repaint();
    TOnTreeNode* first = bar->Items.GetFirstNode();
    const TNY_contacts_item* cleo_user = TNY_buddy_treeview::node_user(first);
    ASSERT_TRUE(cleo_user && !cleo_user->Fclose_rect.is_empty());
    const TRect shown = bar->DisplayRect(first);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint((cleo_user->Fclose_rect.Left + cleo_user->Fclose_rect.Right) / 2,
                             (shown.Top + shown.Bottom) / 2),
                      apart());
    ASSERT_TRUE(run_until([&] { return bar->Items.Count() == 1; }, 3000));
    EXPECT_EQ(form->person_trees().selected_users.user_ids(), "demo2");
}

TEST_F(TreeDropRoad, TheGroupMenuRenamesToAFreeNameDeletesAfterAskingAndChatsWithTheMembers) {
    TNY_person_menus& menus = form->main_layout().person_menus();
    const auto open_menu = [&](const QString& group) {
        QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), row(buddy(), group)),
                          apart());
        return run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000);
    };
    const auto choose = [&](QAction* item) {
        menus.PM_group_buddy->setActiveAction(item);
        QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    };
    ASSERT_TRUE(open_menu("Support desk"));
    for (QAction* item : {menus.PM_grp_chat, menus.PM_grp_msg, menus.PM_grp_add_user,
                          menus.PM_grp_mod, menus.PM_grp_del}) {
        EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName());
        EXPECT_FALSE(is_unassigned_text(item->text().section(QChar(0x14), 0, 0)))
            << qPrintable(item->text());
    }
    grab_with("tree-group-menu", menus.PM_group_buddy);
    const TNY_contacts_node* support = TNY_buddy_treeview::node_group(buddy()->Selected());
    ASSERT_TRUE(support);
    const QString code = support->Fcode;
    // The name of another group of the level becomes free with "_1".
    {
        TNY_dialog_script script;
        script.answer(umk_ok, "My team");
        choose(menus.PM_grp_mod);
        ASSERT_TRUE(run_until([&] { return !sent(4851).empty(); }, 5000));
    }
    const QJsonObject data = sent(4851).back()["data"].toObject();
    EXPECT_EQ(sent(4851).back()["type"].toString(), "groupName");
    EXPECT_EQ(data["g_name"].toString(), "My team_1") << qPrintable(QJsonDocument(data).toJson());
    EXPECT_EQ(data["g_id"].toString(), code);
    EXPECT_TRUE(row(buddy(), "My team_1"));
    // Deleting asks first: a cancel sends nothing, an OK sends the group's code.
    ASSERT_TRUE(open_menu("My team"));
    {
        TNY_dialog_script script;
        script.answer(umk_cancel);
        choose(menus.PM_grp_del);
        run_until([] { return false; }, 500);
    }
    EXPECT_TRUE(sent(4852).empty());
    const QString team = TNY_buddy_treeview::node_group(buddy()->Selected())->Fcode;
    ASSERT_TRUE(open_menu("My team"));
    {
        TNY_dialog_script script;
        script.answer(umk_ok);
        choose(menus.PM_grp_del);
        ASSERT_TRUE(run_until([&] { return !sent(4852).empty(); }, 5000));
    }
    const QJsonArray codes = sent(4852).back()["data"].toObject()["delete_array"].toArray();
    EXPECT_TRUE(codes.contains(team)) << qPrintable(QJsonDocument(sent(4852).back()).toJson());
    // The group's chat item opens a room with its members.
    ASSERT_TRUE(open("Engineering"));
    ASSERT_TRUE(open_menu("Engineering"));
    choose(menus.PM_grp_chat);
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if ((chat = qobject_cast<TFM_chat*>(top)) && top->isVisible()) return true;
            return false;
        },
        5000));
    ASSERT_TRUE(chat->room_item());
    for (TOnTreeNode* n = row(buddy(), "Engineering")->getFirstChild(); n; n = n->getNextSibling())
        if (const TNY_contacts_item* u = TNY_buddy_treeview::node_user(n))
            EXPECT_TRUE(chat->room_item()->Fattend_ids.contains(u->user_id))
                << qPrintable(chat->room_item()->Fattend_ids);
}

// The group menu's "Add people": a person found in the picker's search and OK add him to the
// group, at the server and in the tree.
TEST_F(TreeDropRoad, TheGroupMenusAddPeopleAddsThePersonPickedInTheSearch) {
    TNY_person_menus& menus = form->main_layout().person_menus();
    ASSERT_TRUE(settled());
    const std::size_t adds = sent(4850).size();
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), row(buddy(), "Support desk")),
                      apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000));
    bool picked = false;
    once_window_shown<TFM_select_user>(form.get(), [&](TFM_select_user* w) {
        QTest::keyClicks(w->ED_user_search, "Dev");
        QTest::keyClick(w->ED_user_search, Qt::Key_Return);
        TOnTreeNode* found = nullptr;
        run_until([&] { return (found = row(w->TR_userlist, "Dev Demo")) != nullptr; }, 5000);
        if (!found) return;
        QTest::mouseClick(w->TR_userlist, Qt::LeftButton, {}, on_row(w->TR_userlist, found));
        picked = w->TR_sel_selected_users->Items.Count() == 1;
        QTest::mouseClick(w->BTN_ok1, Qt::LeftButton, {}, w->BTN_ok1->rect().center());
    });
    menus.PM_group_buddy->setActiveAction(menus.PM_grp_add_user);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return picked && !shown_window<TFM_select_user>(); }, 10000));
    ASSERT_TRUE(run_until([&] { return sent(4850).size() > adds; }, 5000));
    const QByteArray json = QJsonDocument(sent(4850).back()).toJson();
    EXPECT_TRUE(json.contains("\"demo4\"")) << json.constData();
    // Dev is in "Engineering" too: his row below the group.
    EXPECT_TRUE(run_until(
        [&] {
            TOnTreeNode* group = row(buddy(), "Support desk");
            for (TOnTreeNode* n = group ? group->getFirstChild() : nullptr; n;
                 n = n->getNextSibling())
                if (n->Text.startsWith("Dev Demo")) return true;
            return false;
        },
        5000));
}

TEST_F(TreeDropRoad, ThePersonMenusMemoItemStoresTheTypedMemoAndSendsItWithItsQuotes) {
    update_config([](TNY_dadi_config& c) { c.Env_use_usermemo = true; });
    ASSERT_TRUE(open("My team"));
    TNY_person_menus& menus = form->main_layout().person_menus();
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    ASSERT_TRUE(ben);
    const QString id = TNY_buddy_treeview::node_user(ben)->user_id;
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 5000));
    EXPECT_TRUE(menus.PM_edit_usermemo->isVisible());
    // No memo yet: nothing to delete.
    EXPECT_FALSE(menus.PM_del_usermemo->isVisible());
    const QString memo = QStringLiteral("Likes \"green\" tea");
    {
        TNY_dialog_script script;
        script.answer(umk_ok, memo);
        menus.PM_user_buddy->setActiveAction(menus.PM_edit_usermemo);
        QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
        ASSERT_TRUE(run_until([&] { return !sent(4683).empty(); }, 5000));
    }
    const QJsonObject o = sent(4683).back();
    EXPECT_EQ(o["friend_id"].toString(), id);
    EXPECT_EQ(o["memo"].toString(), memo);
    {
        TNY_registry_lock lock;
        EXPECT_EQ(find_contacts_item_of_id(id)->user_memo, memo);
    }
    // The server keeps it: the menu opened again offers its deletion, which empties it there.
    // (The group's rows were made again.)
    const auto menu_on_ben = [&] {
        if (!open("My team") || !(ben = row(buddy(), "Ben Demo"))) return false;
        QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
        return run_until([&] { return menus.PM_user_buddy->isVisible(); }, 5000);
    };
    ASSERT_TRUE(menu_on_ben());
    ASSERT_TRUE(menus.PM_del_usermemo->isVisible());
    {
        TNY_dialog_script script;
        script.answer(umk_ok);
        menus.PM_user_buddy->setActiveAction(menus.PM_del_usermemo);
        QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
        ASSERT_TRUE(run_until([&] { return sent(4683).size() == 2; }, 5000));
    }
    EXPECT_EQ(sent(4683).back()["memo"].toString(), "");
    ASSERT_TRUE(menu_on_ben());
    EXPECT_FALSE(menus.PM_del_usermemo->isVisible());
    menus.PM_user_buddy->close();
    update_config([](TNY_dadi_config& c) { c.Env_use_usermemo = false; });
}

// Chat blocked for the user by the organisation's rules.
class TreeDropRoadBlocked : public TreeDropRoad {
protected:
    QJsonArray extra_rules() const override { return {rule("FUNC_CHAT_36", "1")}; }
};

TEST_F(TreeDropRoadBlocked, WithChatBlockedADoubleClickOrTheAddButtonsChatOpensNoRoom) {
    ASSERT_TRUE(config()->Env_use_block_chat);
    ASSERT_TRUE(open("My team"));
    QTest::mouseDClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), row(buddy(), "Ben Demo")),
                       apart());
    run_until([] { return false; }, 500);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TFM_chat*>(top) && top->isVisible());
    // The add button offers no chat entry.
    buddy()->repaint();
    const TRect r = buddy()->AddButtonRect();
    QTest::mouseClick(buddy(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), apart());
    QMenu* panel = form->findChild<QMenu*>("PopupPanel_buddy");
    ASSERT_TRUE(panel && run_until([panel] { return panel->isVisible(); }, 3000));
    for (QAction* a : panel->actions()) EXPECT_NE(a->objectName(), "BTN_chat");
}

TEST_F(TreeDropRoad, AColleagueDraggedFromTheBuddyListJoinsTheSmsRecipientsOnce) {
    ASSERT_TRUE(open("My team"));
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    ASSERT_TRUE(ben);
    QPointer<TFM_sms_form> sms = show_sms(form.get(), {}, {}, false);
    ASSERT_TRUE(sms);
    TOnChatView* list = sms->VIEW_sms_list;
    drag(buddy(), on_row(buddy(), ben), list, list->rect().center());
    ASSERT_TRUE(run_until([&] { return sms->recipient_keys() == QStringList{"demo2"}; }, 3000))
        << qPrintable(sms->recipient_keys().join(','));
    // The same colleague again stays one line.
    drag(buddy(), on_row(buddy(), row(buddy(), "Ben Demo")), list, list->rect().center());
    run_until([] { return false; }, 200);
    EXPECT_EQ(sms->recipient_keys(), QStringList{"demo2"});
    sms->close();
}

}  // namespace

// The organisation's department groups among the contacts.
class TreeDropRoadDept : public TreeDropRoad {
protected:
    QJsonArray extra_rules() const override { return {rule("FUNC_ORG_21", "CHAT,DEPT")}; }
};

TEST_F(TreeDropRoadDept, ADepartmentOfTheChartJoinsTheContactsOnceThroughItsMenu) {
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_TRUE(org);
    form->activateWindow();
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return chart->isVisible() && row(chart, "Engineering"); }, 10000));
    TNY_person_menus& menus = m.person_menus();
    const auto add = [&] {
        QTest::mousePress(chart, Qt::RightButton, {}, on_row(chart, row(chart, "Engineering")),
                          apart());
        if (!run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000)) return false;
        if (!menus.PM_add_deptgroup->isVisible()) return false;
        menus.PM_group_buddy->setActiveAction(menus.PM_add_deptgroup);
        QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
        return true;
    };
    ASSERT_TRUE(add());
    ASSERT_TRUE(run_until([&] { return !sent(4859).empty(); }, 5000));
    const QJsonObject request = sent(4859).front();
    EXPECT_EQ(request["type"].toString(), "c");
    const QJsonObject group = request["data"]["groups"].toArray().first().toObject();
    EXPECT_EQ(group["g_code"].toString(), "D120");
    EXPECT_EQ(group["g_name"].toString(), "Engineering");
    // The second time the contacts hold it: a notice, nothing sent.
    ASSERT_TRUE(add());
    EXPECT_TRUE(run_until(
        [] {
            TOnHelpWindow* hint = message_hint_window();
            return hint && hint->DisplayWindow() &&
                   hint->DisplayWindow()->DisplayCaption == dictionary_text(10000058);
        },
        3000));
    run_until([] { return false; }, 300);
    EXPECT_EQ(sent(4859).size(), 1u);

    // The server took it: the department is a group of the contacts, and its own menu item
    // takes it out again; the row goes when the server answers.
    TOnTreeviewWidget* contacts = buddy();
    form->activateWindow();
    TOnGraphicButton* tab = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    ASSERT_TRUE(tab);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center(), apart());
    ASSERT_TRUE(run_until(
        [&] {
            TOnTreeNode* r = row(contacts, "Engineering");
            return contacts->isVisible() && r && r->Level() == 1;
        },
        5000));
    // Its group opens by a click.
    TOnTreeNode* top = row(contacts, "Engineering")->Parent();
    ASSERT_TRUE(top && open_row(top));
    const auto* dept = TNY_buddy_treeview::node_group(row(contacts, "Engineering"));
    ASSERT_TRUE(dept);
    const QString code = dept->Fcode;
    QTest::mouseClick(contacts, Qt::LeftButton, {}, on_row(contacts, row(contacts, "Engineering")),
                      apart());
    QTest::mousePress(contacts, Qt::RightButton, {}, on_row(contacts, row(contacts, "Engineering")),
                      apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_group_buddy->isVisible(); }, 3000));
    ASSERT_TRUE(menus.PM_del_deptgroup->isVisible());
    EXPECT_FALSE(menus.PM_grp_mod->isVisible());
    menus.PM_group_buddy->setActiveAction(menus.PM_del_deptgroup);
    QTest::keyClick(menus.PM_group_buddy, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return sent(4859).size() == 2; }, 5000));
    const QJsonObject removal = sent(4859).back();
    EXPECT_EQ(removal["type"].toString(), "d");
    EXPECT_EQ(removal["data"]["groups"].toArray(), QJsonArray{code});
    // (The contacts have a group of their own of that name, at the top level.)
    EXPECT_TRUE(run_until(
        [&] {
            for (int i = 0; i < top->Count(); ++i)
                if (top->Item(i)->Text.startsWith("Engineering")) return false;
            return true;
        },
        5000));
    // Out of the list again: it can be added once more, from the chart.
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return chart->isVisible() && row(chart, "Engineering"); }, 10000));
    ASSERT_TRUE(add());
    EXPECT_TRUE(run_until([&] { return sent(4859).size() == 3; }, 5000));
}
