// Where a person's profile card opens from the lists of the assembled client: a click on the
// picture of a one-to-one room's row in the chat list, or on a received memo's sender picture in
// the message list, opens the card beside the list at that row, and a click on a member in the
// member list of a room's picture opens it beside that member, whatever click before it left the
// person's mouse rectangle elsewhere. Every step is an input event.
#include <gtest/gtest.h>

#include <QTimer>

#include "assembled_client.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "forms/form_list.h"
#include "layout/main_layout.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds_form.h"

namespace {

class ProfileCardPlaces : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        extra_rooms.append(
            QJsonObject{{"key", "ROOM_CARD_BEN"},
                        {"title", ""},
                        {"members", QJsonArray{"demo1", "demo2"}},
                        {"lines", QJsonArray{QJsonObject{{"key", "1000000000000901"},
                                                         {"from", "demo2"},
                                                         {"type", "U"},
                                                         {"date", "20261202091500"},
                                                         {"device", "P"},
                                                         {"contents", "See you at the plant"}}}}});
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        // At the screen's left: the card fits right of the lists.
        form->move(0, 0);
        form->resize(400, 560);
    }
    void TearDown() override {
        if (form_list()) form_list()->close_windows(ufct_profile, QStringLiteral("test"));
        AssembledClient::TearDown();
    }
    // The row whose data passes the test, once it was painted (its picture box written).
    template <class Row, class Pick>
    static Row* painted(TOnTreeviewWidget* tree, Pick pick) {
        Row* found = nullptr;
        run_until(
            [&] {
                tree->update();
                for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !found; n = n->GetNext())
                    if (Row* r = n->DataAs<Row>(); r && pick(*r) && !r->Fpic_rect.is_empty())
                        found = r;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // Wherever a click elsewhere left the person's rectangle (the screen's corner), a click on
    // the row's picture opens the card beside the list (left or right of it, overlapping it at
    // most by the card's margin) and at the row's height.
    static void expect_card_beside(TOnTreeviewWidget* tree, const TRect& pic, const QString& id) {
        forget_where(id);
        QTest::mouseClick(tree, Qt::LeftButton, {},
                          QPoint(pic.Left + pic.Width() / 2, (pic.Top + pic.Bottom) / 2), apart());
        QWidget* card = shown_profile_card(id);
        ASSERT_TRUE(card);
        const QRect list(tree->mapToGlobal(QPoint(0, 0)), tree->size());
        const QPoint row = tree->mapToGlobal(QPoint(pic.Left, pic.Top));
        const QRect c = card->geometry();
        EXPECT_TRUE(c.right() <= list.left() + 20 || c.left() >= list.right() - 20)
            << "card " << c.left() << "-" << c.right() << ", list " << list.left() << "-"
            << list.right();
        EXPECT_LE(std::abs(c.top() - row.y()), 2 + pic.Height())
            << "card top " << c.top() << ", row " << row.y();
    }
    // A click elsewhere left the person's rectangle at the screen's corner.
    static void forget_where(const QString& id) {
        if (TNY_contacts_item* p = find_contacts_item_of_id(id)) p->Fmouse_rect = {};
    }
};

}  // namespace

TEST_F(ProfileCardPlaces, AOneToOneRoomsPictureOpensThePartnersCardBesideTheChatList) {
    ASSERT_TRUE(show_tab(800010, form->main_layout().CARD_tab_chat));
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* row = painted<TNY_chatlist_item>(list, [](const TNY_chatlist_item& r) {
        return r.Flineinfo && r.Flineinfo->Linekey == u"ROOM_CARD_BEN";
    });
    ASSERT_TRUE(row);
    expect_card_beside(list, row->Fpic_rect, "demo2");
    grab("profile-card-chat-list");
}

TEST_F(ProfileCardPlaces, AReceivedMemosSenderPictureOpensTheSendersCardBesideTheMessageList) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800011, m.CARD_tab_msg));
    TOnTreeviewWidget* list = m.TR_recv_msg_list;
    TNY_msglist_item* row = painted<TNY_msglist_item>(list, [](const TNY_msglist_item& r) {
        return r.Flineinfo && r.Flineinfo->sender_id == u"demo3";
    });
    ASSERT_TRUE(row);
    expect_card_beside(list, row->Fpic_rect, "demo3");
}

TEST_F(ProfileCardPlaces, AMemberInTheMemberListOfARoomsPictureOpensTheCardBesideTheMember) {
    ASSERT_TRUE(show_tab(800010, form->main_layout().CARD_tab_chat));
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* row = painted<TNY_chatlist_item>(list, [](const TNY_chatlist_item& r) {
        return r.Flineinfo && r.Flineinfo->Linekey == u"ROOM_DEMO_TEAM";
    });
    ASSERT_TRUE(row);
    forget_where("demo2");
    // The member list runs its own loop until it closes: it is driven from a timer meanwhile.
    QRect card_at;
    QPoint beside;
    int step = 0;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        TFM_view_kinds* members = shown_window<TFM_view_kinds>();
        if (step == 0 && members) {
            TOnChatView* v = members->VIEW_content;
            for (int i = 0; i < v->LineCount(); ++i)
                if (const auto* persons = v->GetPersoninfo(i))
                    for (const TNYChatPersonInfo& p : *persons)
                        if (p.user_id == u"demo2" && p.Width > 0 && step == 0) {
                            step = 1;
                            const int top = p.Top - v->get_vert_pos();
                            beside = v->mapToGlobal(QPoint(p.Left + p.Width + 5, top));
                            QTest::mouseClick(v, Qt::LeftButton, {},
                                              QPoint(p.Left + p.Width / 2, top + p.Height / 2),
                                              apart());
                        }
            return;
        }
        QWidget* card = form_list() ? form_list()->find_profile_form("demo2") : nullptr;
        if (step == 1 && card && card->isVisible()) {
            step = 2;
            card_at = card->geometry();
            card->close();
            if (members) members->close();
        }
    });
    drive.start(50);
    const TRect pic = row->Fpic_rect;
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(pic.Left + pic.Width() / 2, (pic.Top + pic.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return step == 2; }, 10000)) << "step " << step;
    drive.stop();
    // Under (or over) the member's picture, from its right edge: not at the screen's corner.
    EXPECT_LE(std::abs(card_at.left() - (beside.x() - 10)), 2)
        << card_at.left() << " for " << beside.x();
    EXPECT_TRUE(std::abs(card_at.top() - (beside.y() + 10)) <= 2 ||
                std::abs(card_at.bottom() + 1 - beside.y()) <= 2)
        << "card " << card_at.top() << "-" << card_at.bottom() << ", member at " << beside.y();
}
