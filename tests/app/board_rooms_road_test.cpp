// The task-board rooms of the "Collaboration" list in the assembled client against the local
// servers: each board a folder with its top room and channels, folded by a click on the folder
// and a room opened by a double click.
#include <QComboBox>
#include <QTreeWidget>

#include "addons/agile_share.h"
#include "assembled_client.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "dialogs/select_user.h"
#include "layout/main_layout.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_rows.h"
#include "room/chat_form.h"
#include "room/open_chat_wizard.h"

namespace {

constexpr char kBoard[] = "AGILE_DEMO_LAUNCH";

// Whether the window's transcript shows the line of that key.
bool shows_line(TFM_chat* chat, const QString& key) {
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i); l && l->Linekey == key)
            return true;
    return false;
}

class BoardRoomsRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        tree = form->main_layout().TR_agile_chat_list;
        ASSERT_TRUE(show_room_list("chat_agile", tree));
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    // The room's row of the board list, once it is there.
    TOnTreeNode* board_row(const QString& key) {
        TOnTreeNode* node = nullptr;
        run_until(
            [&] {
                TNY_chat_room_item* r = chat_room_list_agile().get_chat_item_in_chattingroom(key);
                node = r ? r->Ftreenode : nullptr;
                return node != nullptr;
            },
            10000);
        return node;
    }
    TFM_chat* open_by_double_click(TOnTreeNode* row, const QString& key) {
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row), apart());
        TFM_chat* chat = nullptr;
        run_until([&] { return (chat = shown_room_window(key)) != nullptr; }, 10000);
        return chat;
    }
    TOnTreeviewWidget* tree = nullptr;
};

}  // namespace

TEST_F(BoardRoomsRoad, ABoardIsAFolderOfItsTopRoomAndChannelsThatAClickFolds) {
    TOnTreeNode* top = board_row(kBoard);
    ASSERT_TRUE(top);
    TOnTreeNode* design = board_row("AGILE_DEMO_LAUNCH_DESIGN");
    TOnTreeNode* press = board_row("AGILE_DEMO_LAUNCH_PRESS");
    ASSERT_TRUE(design && press);
    // Only the boards and channels of this user: Ada is in both boards' rooms.
    EXPECT_TRUE(board_row("AGILE_DEMO_PLANT"));
    EXPECT_EQ(chat_room_list_main().get_chat_item_in_chattingroom(kBoard), nullptr);

    TOnTreeNode* folder = top->Parent();
    ASSERT_TRUE(folder);
    const auto* head = folder->DataAs<TNY_chatlist_item>();
    ASSERT_TRUE(head && head->Fgroup);
    EXPECT_EQ(head->Ftitle, "Product launch");
    const auto* channel = design->DataAs<TNY_chatlist_item>();
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->Fchannel);
    EXPECT_EQ(channel->Ftitle, "Design review");

    // The top room's picture and texts lie within its own row, below the folder's title.
    auto* room = top->DataAs<TNY_chatlist_item>();
    ASSERT_TRUE(room);
    tree->update();
    ASSERT_TRUE(run_until([&] { return !room->Fpic_rect.is_empty(); }, 5000));
    const TRect row = tree->DisplayRect(top);
    EXPECT_GE(room->Fpic_rect.Top, row.Top);
    EXPECT_LE(room->Fpic_rect.Bottom, row.Bottom);
    EXPECT_GE(room->Ftitle_rect.Top, row.Top);
    EXPECT_LE(room->Flastchat_rect.Bottom, row.Bottom);

    // A click on the folder folds the board, another opens it again.
    ASSERT_TRUE(design->IsVisible());
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, folder), apart());
    EXPECT_TRUE(run_until([&] { return !top->IsVisible() && !design->IsVisible(); }, 3000));
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, folder), apart());
    EXPECT_TRUE(run_until([&] { return design->IsVisible() && press->IsVisible(); }, 3000));
}

TEST_F(BoardRoomsRoad, ADoubleClickOpensTheTopRoomAndAChannelWithTheirLines) {
    TOnTreeNode* top = board_row(kBoard);
    ASSERT_TRUE(top);
    // The top room holds its channels below it: its double click still opens it.
    TFM_chat* board = open_by_double_click(top, kBoard);
    ASSERT_TRUE(board);
    EXPECT_TRUE(run_until([&] { return shows_line(board, "1797844320000302"); }, 10000));

    TOnTreeNode* design = board_row("AGILE_DEMO_LAUNCH_DESIGN");
    ASSERT_TRUE(design);
    TFM_chat* chat = open_by_double_click(design, "AGILE_DEMO_LAUNCH_DESIGN");
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->room_item()->Fchat_gubun, "agile");
    EXPECT_EQ(chat->room_item()->Fupper_room_key, kBoard);
    EXPECT_TRUE(run_until(
        [&] {
            return shows_line(chat, "1797948000000311") && shows_line(chat, "1797949800000312");
        },
        10000));
}

// The list title's new-room button makes a channel of a board with the board's members picked:
// the channel comes into the list under its board.
TEST_F(BoardRoomsRoad, TheTitlesNewButtonMakesAChannelOfABoardWithThePeoplePicked) {
    ASSERT_TRUE(board_row(kBoard));
    QStringList spaces;
    bool sent = false;
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        for (int i = 0; i < w->CB_agile_space->count(); ++i)
            spaces << w->CB_agile_space->itemText(i);
        w->CB_agile_space->setFocus();
        QTest::keyClick(w->CB_agile_space, Qt::Key_Down);
        type_into(w->ED_agile_channel, "Budget");
        once_window_ready<TFM_select_user>(
            w, [](TFM_select_user* p) { return p->TR_user_agile->Items.Count() == 3; },
            [&](TFM_select_user* p) {
                TOnTreeviewWidget* tree = p->TR_user_agile;
                for (TOnTreeNode* n : tree->Items.Nodes())
                    if (TNY_contacts_item* u = TNY_buddy_treeview::node_user(n);
                        u && u->user_id == u"demo3")
                        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, n), apart());
                QTest::mouseClick(p->BTN_ok1, Qt::LeftButton, {}, p->BTN_ok1->rect().center());
            });
        QTest::mouseClick(w->BTN_agile_plus, Qt::LeftButton);
        QTest::mouseClick(w->BTN_next, Qt::LeftButton);
        sent = true;
    });
    TOnGraphicButton* add = form->main_layout().FC_create_chat_menu;
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    ASSERT_TRUE(run_until([&] { return sent; }, 15000));
    EXPECT_EQ(spaces, (QStringList{"Product launch", "Plant upgrade"}));
    TNY_chat_room_item* made = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (TNY_chat_room_item* r : chat_room_list_agile().snapshot())
                if (r->Fagile_title == u"Budget" && r->Ftreenode) made = r;
            return made != nullptr;
        },
        10000));
    EXPECT_EQ(made->Fupper_room_key, kBoard);
    EXPECT_EQ(made->Fattend_ids, "demo1|demo3");  // Cleo, picked, and the maker
    EXPECT_TRUE(made->Fchat_list_item->Fchannel);
    EXPECT_EQ(made->Ftreenode->Parent(), board_row(kBoard));
}

// A board room's work-card button lists the board's cards from its service: the one picked is
// shared in the room as a card with its task and workers.
TEST_F(BoardRoomsRoad, AWorkCardOfTheBoardIsSharedInAChannelFromItsButton) {
    TOnTreeNode* design = board_row("AGILE_DEMO_LAUNCH_DESIGN");
    ASSERT_TRUE(design);
    TFM_chat* chat = open_by_double_click(design, "AGILE_DEMO_LAUNCH_DESIGN");
    ASSERT_TRUE(chat);
    QStringList tasks;
    once_window_ready<TFM_agile_share>(
        chat, [](TFM_agile_share* d) { return d->LV_agile_workcard->topLevelItemCount() == 3; },
        [&](TFM_agile_share* d) {
            QTreeWidget* list = d->LV_agile_workcard;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                tasks << list->topLevelItem(i)->text(2);
            const QRect r = list->visualItemRect(list->topLevelItem(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->columnWidth(0) + 10, r.center().y()));
            QTest::mouseClick(d->BTN_share, Qt::LeftButton, {}, d->BTN_share->rect().center());
        });
    QTest::mouseClick(chat->BTN_workcard, Qt::LeftButton, {}, chat->BTN_workcard->rect().center());
    const TNYChatLineInfo* card = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
                if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
                    l && l->line_type == u"BC")
                    card = l;
            return card != nullptr;
        },
        10000))
        << qPrintable(tasks.join(", "));
    EXPECT_EQ(tasks, (QStringList{"Box design", "Press release", "Launch date"}));
    EXPECT_EQ(card->Text, "Box design");
    // Ben and Cleo work on it: Cleo, the last named, and one more.
    QString workers = dictionary_text(8000306);
    workers.replace(workers.indexOf("%s"), 2, "Cleo Demo").replace("%s", "1");
    EXPECT_EQ(card->extra().workerName, workers);
}
