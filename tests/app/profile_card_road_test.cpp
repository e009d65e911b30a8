// The profile card of the assembled client opened by a click on a person's picture in the
// buddy tree: it opens at that row, not at a corner of the screen, and shows the picture the
// tree shows for the person, with the job description of the demo's data.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "assembled_client.h"
#include "dialogs/person.h"
#include "dialogs/phone_windows.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "rows/persons_image.h"

namespace {

class ProfileCardRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
};

}  // namespace

TEST_F(ProfileCardRoad, APictureClickOpensTheCardAtTheRowWithTheTreesPicture) {
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    // The login's buddy-request check takes the chat contacts' heading row out of the tree,
    // moving every row below it up: the rows are read once it is gone.
    ASSERT_TRUE(run_until(
        [] {
            const TNY_contacts_node* chat =
                self_tree_user_node ? self_tree_user_node->find_code("chat") : nullptr;
            return self_tree_user_node && (!chat || !chat->Ftreenode);
        },
        10000));
    TOnTreeNode* team = row(tree, "My team");
    ASSERT_NE(team, nullptr);
    if (!team->Expanded()) QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
    ASSERT_TRUE(run_until([&] { return row(tree, "Ben Demo") != nullptr; }, 5000));
    TOnTreeNode* ben = row(tree, "Ben Demo");
    TNY_contacts_item* user = find_contacts_item_of_id("demo2");
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(run_until(
        [&] {
            tree->repaint();
            return !user->Ficon_rect.is_empty();
        },
        5000));
    const TRect pic = user->Ficon_rect;
    QTest::mouseClick(tree, Qt::LeftButton, {},
                      QPoint((pic.Left + pic.Right) / 2, (pic.Top + pic.Bottom) / 2), apart());
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    ASSERT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo2");
    // Below the row (or above it, where the screen ends), from its left.
    const TRect shown = tree->DisplayRect(ben);
    const QRect r(tree->mapToGlobal(QPoint(shown.Left, shown.Top)),
                  QSize(shown.Width(), shown.Height()));
    const QRect g = card->frameGeometry();
    EXPECT_LE(std::abs(g.left() - (r.left() - 10)), 40) << g.left() << " " << r.left();
    EXPECT_TRUE(g.top() >= r.top() - g.height() - 2 && g.top() <= r.bottom() + 2)
        << g.top() << " " << r.top() << " " << r.bottom();
    // The person's default picture as the tree draws it (chosen by the name, not the id).
    const auto& picture = phone_window_calls().picture_file;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture(user), user_picture_file(user));
    // The demo's job description in its panel, the rank in the name's hint.
    ASSERT_NE(card->ED_work_name, nullptr);
    EXPECT_TRUE(card->ED_work_name->isVisible());
    EXPECT_EQ(card->ED_work_name->toPlainText(), "New customers in Busan and Daegu");
    // Wrapped at the field's width, two lines show whole: no bar beside or below them.
    EXPECT_FALSE(card->ED_work_name->verticalScrollBar()->isVisible());
    EXPECT_FALSE(card->ED_work_name->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(card->LA_name->toolTip().contains("Account manager"))
        << qPrintable(card->LA_name->toolTip());
    grab_with("profile-card-at-row", card);
}
