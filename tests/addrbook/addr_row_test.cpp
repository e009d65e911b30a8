// The address-book rows painted offscreen in a real tree control: the rectangles the painter
// writes into the entries, the more button of highlighted rows, and the layout without
// pictures. The trees are grabbed into PNGs under the screens folder.
#include "addrbook/addr_row.h"

#include <QDir>
#include <QTest>

#include "addr_views_fixture.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "rows/row_frame.h"

namespace {

struct AddrRows : AddrFixture {
    QWidget form;
    TOnTreeviewWidget* tree = nullptr;
    TNY_addr_paint_args args;

    void SetUp() override {
        AddrFixture::SetUp();
        form.resize(420, 420);
        tree = new TOnTreeviewWidget(&form);
        tree->setGeometry(0, 0, 400, 400);
        hook_row_painter(tree, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                      const TRect& r, unsigned s, int stage, bool& pi, bool& dd) {
            custom_drawitem_treeview_addr(args, t, n, c, r, s, stage, pi, dd);
        });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override {
        tree->Items.Clear();
        AddrFixture::TearDown();
    }
    // Fills the tree, optionally with taller rows, paints it and saves the picture.
    QImage paint(const QString& name, int item_height = 0) {
        book->ApplyView(tree, {});
        if (item_height > 0) tree->SetItemHeightPixels(item_height);
        const QImage image = tree->grab().toImage();
        QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
        image.save(QStringLiteral(NY_SCREENS_DIR "/") + name + QStringLiteral(".png"));
        return image;
    }
    TNY_addr_item* item(const char* id) const {
        return book->FindNode(nullptr, QString::fromLatin1(id), true)->Data;
    }
};

}  // namespace

TEST_F(AddrRows, RowsRecordTheirPartsAndOnlyHighlightedRowsGetMore) {
    paint(QStringLiteral("addr_tree_rows"));
    paint(QStringLiteral("addr_tree_rows_tall"), 26);
    for (const char* id : {"kim", "sun", "noah"}) {
        SCOPED_TRACE(id);
        const TNY_addr_item* e = item(id);
        const TRect row = tree->DisplayRect(e->TreeNode);
        EXPECT_EQ(e->addr_rect, QRect(0, 0, tree->width() - 10, row.Bottom));
        EXPECT_TRUE(e->rect_more.isEmpty());  // nothing highlighted yet
        // Two text lines right of the picture, the second below the first.
        const int v = row.Bottom - row.Top - 14;
        EXPECT_EQ(e->rect_text1.left(),
                  e->TreeNode->Level() * config()->get_treeview_ident_width() + v + 24);
        EXPECT_GT(e->rect_text2.top(), e->rect_text1.top());
    }
    // Phone and mail parts are icon boxes where the contact has them.
    EXPECT_FALSE(item("kim")->rect_tel_mobile.isEmpty());
    EXPECT_FALSE(item("kim")->rect_tel_company.isEmpty());
    EXPECT_LT(item("kim")->rect_tel_mobile.left(), item("kim")->rect_tel_company.left());
    EXPECT_FALSE(item("kim")->rect_mail.isEmpty());
    EXPECT_TRUE(item("sun")->rect_tel_mobile.isEmpty());
    EXPECT_TRUE(item("noah")->rect_tel_company.isEmpty());

    // The selected contact gets the more button inside its row, at the right end.
    tree->SetSelectedNode(item("kim")->TreeNode);
    tree->repaint();
    const QRect more = item("kim")->rect_more;
    ASSERT_FALSE(more.isEmpty());
    const TRect row = tree->DisplayRect(item("kim")->TreeNode);
    EXPECT_GE(more.top(), row.Top - 2);
    EXPECT_LE(more.right(), tree->width() - 10);
    EXPECT_EQ(item("kim")->addr_rect.width(), more.left());
    // The group of unfiled contacts never shows it.
    tree->SetSelectedNode(unfiled->Data->TreeNode);
    tree->repaint();
    EXPECT_TRUE(unfiled->Data->rect_more.isEmpty());
    tree->SetSelectedNode(friends->Data->TreeNode);
    tree->repaint();
    EXPECT_FALSE(friends->Data->rect_more.isEmpty());
    // A look at the selected row with rows tall enough for two text lines.
    paint(QStringLiteral("addr_tree_selected"), 26);
    tree->SetSelectedNode(item("kim")->TreeNode);
    tree->grab().save(QStringLiteral(NY_SCREENS_DIR "/addr_tree_selected.png"));
}

TEST_F(AddrRows, WithoutPicturesTheTextStartsAfterTheIndent) {
    settings(false);
    update_config([](TNY_dadi_config& c) { c.Env_singline_caption = true; });
    paint(QStringLiteral("addr_tree_no_pictures"), 24);
    for (const char* id : {"kim", "sun", "noah"}) {
        SCOPED_TRACE(id);
        const TNY_addr_item* e = item(id);
        const int indent = e->TreeNode->Level() * config()->get_treeview_ident_width();
        EXPECT_EQ(e->rect_text1.left(), indent + 24);
        EXPECT_EQ(e->rect_text1, e->rect_text2);  // one line
        const TRect row = tree->DisplayRect(e->TreeNode);
        EXPECT_EQ(e->rect_text1.top(), row.Top);
    }
}
