// The buddy and organisation rows painted offscreen from one fixture of groups and users
// (online, offline, mobile-only, deleted and blocked), checked in the rectangles written back
// into the row objects and in the painted pixels; the trees are grabbed into PNGs.
#include "rows/buddy_row.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "graphics/canvas.h"
#include "model/buddy_treeview.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "rows/row_frame.h"

namespace {

using buddy_row_detail::sizes;

// Right and Bottom lie outside the rectangle, so equal edges already mean empty, as do edges the
// wrong way round. A row's button that was not laid out is recognised by this.
bool empty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Besides the printed layout, this serves to compare two rectangles as text, so that a failure
// shows all four edges.
std::string str(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
           std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// Each call first puts the listed fields back to the common base and then applies more, so changes
// to them from an earlier call in the same test are lost and must be repeated if still wanted.
// Fields outside the list, such as the column widths or Env_use_disp_device, keep the value last
// given to them.
void settings(const std::function<void(TNY_dadi_config&)>& more = {}) {
    update_config([&](TNY_dadi_config& c) {
        c.Env_show_addr_buttons = true;
        c.Env_use_tree_btn_more = false;
        c.Env_send_msg_yes = c.Env_send_chat_yes = true;
        c.Env_use_block_msg = c.Env_use_block_chat = false;
        c.Env_use_top_msg_first = false;
        c.Env_view_id = c.Env_view_company = c.Env_view_groupname = true;
        c.Env_use_treeview_checkbox = true;
        c.Env_no_use_state = false;
        c.Env_show_addr_line = false;
        c.Env_use_disp_flexible_work = c.Env_show_item_fit = c.Env_view_alias = false;
        c.Env_use_disp_device_forward = c.Env_tree_use_state = true;
        c.Env_treeview_group_use_line = true;
        c.Env_view_memo = false;
        c.Env_treebuddy_common_color = clWhite;
        c.Env_select_item_color = 0xF3FCEC;
        if (more) more(c);
    });
}

// The state is 0 for online, 9 for offline and -9 for deleted. In connect, "1" is a PC and "4" a
// phone. An empty block leaves both buttons, "1" takes away chat, "2" takes away message and "0"
// takes away both.
struct Person {
    const char* id;
    const char* name;
    int state;
    const char* block;
    const char* connect;  // client code, empty: none
};
// kim online, lee offline, park only on a phone, choi deleted, jung/han/yoon blocked 1/2/0.
const Person kPeople[] = {{"kim", "Kim Minji", 0, "", "1"},  {"lee", "Lee Jun", 9, "", ""},
                          {"park", "Park Sora", 0, "", "4"}, {"choi", "Choi Dan", -9, "", ""},
                          {"jung", "Jung Ho", 0, "1", "1"},  {"han", "Han Bit", 0, "2", "1"},
                          {"yoon", "Yoon Ari", 0, "0", "1"}};

// The tree is a child of form and is deleted with it. The form is the first member and so the last
// destroyed: groups and org_rows go while the tree still exists, and the tree's nodes hold plain
// pointers to them. That is why the destructor empties the tree first.
struct RowsFixture : ::testing::Test {
    QWidget form;
    TOnTreeviewWidget* tree = new TOnTreeviewWidget(&form);
    TNY_buddy_paint_args args;
    std::vector<std::unique_ptr<TNY_contacts_node>> groups;
    std::vector<std::unique_ptr<TNY_contacts_group_item>> org_rows;
    std::map<QString, TOnTreeNode*> nodes;

    RowsFixture() {
        settings();
        for (const Person& p : kPeople) {
            auto* u = new TNY_contacts_item;
            u->user_id = QString::fromLatin1(p.id);
            u->user_name = QString::fromLatin1(p.name);
            u->user_state = p.state;
            u->user_block = QString::fromLatin1(p.block);
            u->user_comp_name = QStringLiteral("Velmor");
            u->user_group_name = QStringLiteral("Sales");
            if (*p.connect) u->add_connect_type(QString::fromLatin1(p.connect));
            u->user_msg_enabled = u->user_chat_enabled = true;
            register_contacts_item(u, false);
        }
        form.resize(380, 560);
        tree->setGeometry(0, 0, 360, 540);
        tree->ItemHeight = 20;
        // The hook passes args by reference, so a test can change a field of args at any point and
        // the next paint works with it.
        hook_row_painter(tree, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                      const TRect& r, unsigned s, int stage, bool& pi, bool& dd) {
            custom_drawitem_treeview_buddy(args, t, n, c, r, s, stage, pi, dd);
        });
        form.show();
        // A non-fatal check, because googletest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Nodes go before the users they point to. The config outlives the fixture, so its base values
    // are put back for the next test.
    ~RowsFixture() override {
        tree->Items.Clear();
        free_all_contacts_items();
        settings();
    }
    static TNY_contacts_item* user(const char* id) {
        return find_contacts_item_of_id(QString::fromLatin1(id));
    }
    // The vector holds the groups by pointer, so the address returned here, which ends up as node
    // data, stays valid when more groups are added.
    TNY_contacts_node* group(const QString& caption, int count) {
        groups.push_back(std::make_unique<TNY_contacts_node>());
        TNY_contacts_node* g = groups.back().get();
        g->Fgroup = true;
        g->Fcaption = caption;
        g->Fuser_cnt = count;
        return g;
    }
    TOnTreeNode* add_group(TNY_contacts_node* g) {
        TOnTreeNode* n = tree->Items.AddChild(nullptr, g->Fcaption);
        n->SetData(g);
        n->SetExpanded(true);
        return n;
    }
    // The node is also remembered by user id for row_of and the tests; a second row for the same
    // id would replace the first in the map.
    void add_user(TOnTreeNode* parent, const char* id) {
        TOnTreeNode* n = tree->Items.AddChild(parent, {});
        n->SetData(user(id));
        n->SetHeight(2);
        nodes[QString::fromLatin1(id)] = n;
    }
    // The buddy tree: one group of everybody, a call-centre group and a work group.
    void build_buddy_tree() {
        // Tests rely on the order in which the groups are made: groups[0] is the plain Sales group
        // with the seven people, groups[1] the call centre and groups[2] the work group.
        args.is_buddy_tree = true;
        TOnTreeNode* sales = add_group(group(QStringLiteral("Sales"), 7));
        for (const Person& p : kPeople) add_user(sales, p.id);
        TNY_contacts_node* desk = group(QStringLiteral("Help desk"), 0);
        desk->Fcontacts_type = QStringLiteral("callcenter");
        desk->Fphone_no1 = QStringLiteral("1588");
        desk->Fphone_no2 = QStringLiteral("1589");
        desk->Fphone_url = QStringLiteral("https://desk.example/notes");
        add_group(desk);
        TNY_contacts_node* night = group(QStringLiteral("Night shift"), 0);
        night->Fwork_group = true;
        add_group(night);
    }
    // Grabbing makes the tree paint, and the painting is what writes the rectangles into the row
    // objects. So a test has to call this after each change of settings or args and before it
    // reads a rectangle, even when it has no use for the picture. A repeated name overwrites the
    // earlier PNG.
    QImage grab(const QString& name) {
        const QImage image = tree->grab().toImage();
        QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
        image.save(QStringLiteral(NY_SCREENS_DIR "/") + name + QStringLiteral(".png"));
        return image;
    }
    // The rectangle is in the tree's own coordinates, the same as those of the grabbed picture. An
    // id that was never added makes at() throw.
    TRect row_of(const char* id) const {
        return tree->DisplayRect(nodes.at(QString::fromLatin1(id)));
    }
};

// Whether some pixel in r matches.
template <class Pred>
bool any_pixel(const QImage& image, const TRect& r, Pred pred) {
    // An empty rectangle has no pixels and gives false. A check that a colour is absent therefore
    // proves little by itself and needs another one showing that something was drawn there.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (pred(image.pixel(x, y))) return true;
    return false;
}

TEST_F(RowsFixture, BuddyRowsLayOutCheckPictureMarkTextsAndButtons) {
    build_buddy_tree();
    grab(QStringLiteral("buddy_tree"));
    for (const Person& p : kPeople) {
        SCOPED_TRACE(p.id);
        const TNY_contacts_item* u = user(p.id);
        const TRect row = row_of(p.id);
        std::cout << p.id << " check " << str(u->Fcheck_rect) << " picture " << str(u->Ficon_rect)
                  << " state " << str(u->Fstate_rect) << " name " << str(u->Ftext1_rect)
                  << " message " << str(u->Fmessage_rect) << " chat " << str(u->Fchat_rect) << "\n";
        ASSERT_FALSE(empty(u->Fcheck_rect));
        ASSERT_FALSE(empty(u->Ficon_rect));
        EXPECT_LE(u->Fcheck_rect.Right, u->Ficon_rect.Left);
        // The picture is as wide as the row is high, less 10.
        EXPECT_EQ(u->Ficon_rect.Right - u->Ficon_rect.Left, row.Bottom - row.Top - 10);
        // The presence mark on the picture's lower right corner, down to the row bottom.
        if (std::string(p.id) != "choi") {
            ASSERT_FALSE(empty(u->Fstate_rect));
            EXPECT_EQ(u->Fstate_rect.Right, u->Ficon_rect.Right - 2);
            EXPECT_EQ(u->Fstate_rect.Bottom, row.Bottom);
            EXPECT_GT(u->Fstate_rect.Left, u->Ficon_rect.Left);
        }
        EXPECT_GE(u->Ftext1_rect.Left, u->Ficon_rect.Right);
        EXPECT_GT(u->Ftext1_rect.Right, u->Ftext1_rect.Left);
        EXPECT_GE(u->Ftext3_rect.Top, u->Ftext1_rect.Bottom);  // company on the lower line
        // The base settings turn the single "more" button off, so its box has to stay empty here.
        EXPECT_TRUE(empty(u->Fmore_rect));
        // Blocked users lack one or both buttons, so each box is checked only if it is there. The
        // name has to end before it, and the button ends at least 10 pixels from the tree's right
        // edge.
        for (const TRect* b : {&u->Fmessage_rect, &u->Fchat_rect})
            if (!empty(*b)) {
                EXPECT_LE(u->Ftext1_rect.Right, b->Left);
                EXPECT_LE(b->Right, tree->width() - 10);
            }
    }
}

TEST_F(RowsFixture, BlockValueAndSettingsChooseMessageAndChatButtons) {
    build_buddy_tree();
    struct Case {
        const char* id;
        bool message, chat;
    } cases[] = {
        {"kim", true, true}, {"jung", true, false}, {"han", false, true}, {"yoon", false, false}};
    grab(QStringLiteral("buddy_tree_buttons"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(!empty(user(k.id)->Fmessage_rect), k.message);
        EXPECT_EQ(!empty(user(k.id)->Fchat_rect), k.chat);
    }
    // By default chat stands to the left of message. The setting below swaps the two, and the
    // fresh grab is needed because the boxes still hold the previous layout.
    EXPECT_GT(user("kim")->Fmessage_rect.Left, user("kim")->Fchat_rect.Left);

    settings([](TNY_dadi_config& c) { c.Env_use_top_msg_first = true; });
    grab(QStringLiteral("buddy_tree_buttons"));
    EXPECT_GT(user("kim")->Fchat_rect.Left, user("kim")->Fmessage_rect.Left);

    // This call also drops the swapped order again. With the "more" button on, the two separate
    // buttons disappear for everyone, blocked or not.
    settings([](TNY_dadi_config& c) { c.Env_use_tree_btn_more = true; });
    grab(QStringLiteral("buddy_tree_buttons"));
    for (const Case& k : cases) {
        EXPECT_TRUE(empty(user(k.id)->Fmessage_rect)) << k.id;
        EXPECT_TRUE(empty(user(k.id)->Fchat_rect)) << k.id;
    }
}

TEST_F(RowsFixture, SelectedListDrawsOnlyTheDeleteButton) {
    args.is_selected_list = true;
    for (const Person& p : kPeople) add_user(nullptr, p.id);
    grab(QStringLiteral("selected_users"));
    const int w = tree->width();
    for (const Person& p : kPeople) {
        SCOPED_TRACE(p.id);
        const TNY_contacts_item* u = user(p.id);
        // The delete box is 20 wide and ends 14 from the right edge: in a tree 360 wide it runs
        // from 326 to 346.
        EXPECT_EQ(u->Fclose_rect.Left, w - 34);
        EXPECT_EQ(u->Fclose_rect.Right, w - 14);
        for (const TRect* b : {&u->Fmessage_rect, &u->Fchat_rect, &u->Ffile_rect, &u->Fcamera_rect,
                               &u->Fhomepage_rect, &u->Fcheck_rect})
            EXPECT_TRUE(empty(*b));
    }
    // A pick that cannot be taken out has no box; nor has the list of the group chooser.
    user(kPeople[0].id)->Fnodelete = uudk_nodelete;
    grab(QStringLiteral("selected_users"));
    EXPECT_TRUE(empty(user(kPeople[0].id)->Fclose_rect));
    EXPECT_FALSE(empty(user(kPeople[1].id)->Fclose_rect));
    // Put back first, so that the empty box checked below can come only from args.kind.
    user(kPeople[0].id)->Fnodelete = uudk_none;
    args.kind = 2;
    grab(QStringLiteral("selected_users"));
    for (const Person& p : kPeople) EXPECT_TRUE(empty(user(p.id)->Fclose_rect)) << p.id;
}

// With the pointer in the add button's strip (as when the button is pressed), the rows keep
// their names and stop short of the button.
TEST_F(RowsFixture, ThePointerInTheAddButtonsStripLeavesTheRowsTheirNames) {
    QTemporaryDir dir;
    const QString plus = dir.filePath(QStringLiteral("plus.png"));
    QImage button(20, 20, QImage::Format_ARGB32);
    button.fill(Qt::gray);
    ASSERT_TRUE(button.save(plus));
    tree->SetAddButtonFile(plus);
    tree->UseButtonArea = true;
    // The tree is made low on purpose, so that the seven people and the groups need not fit and
    // rows can meet the strip at the button.
    tree->setGeometry(0, 0, 360, 200);
    build_buddy_tree();
    grab(QStringLiteral("buddy_tree_strip"));
    const TRect strip = tree->ButtonAreaRect();
    ASSERT_FALSE(strip.is_empty());
    // setPos takes screen coordinates, hence the mapping. The point is in the middle of the
    // strip's height, and the strip's flag is then set directly, without waiting for a mouse
    // event.
    QCursor::setPos(tree->mapToGlobal(QPoint(40, (strip.Top + strip.Bottom) / 2)));
    tree->VisibleButtonArea = true;
    grab(QStringLiteral("buddy_tree_strip"));
    for (const Person& p : kPeople) {
        const TRect row = row_of(p.id);
        // Rows wholly above or below the visible part are not painted in this grab, so their names
        // say nothing about the strip.
        if (row.Bottom <= 0 || row.Top >= tree->height()) continue;
        const TRect name = user(p.id)->Ftext1_rect;
        EXPECT_GT(name.Right, name.Left) << p.id;
        EXPECT_LE(name.Right, tree->AddButtonRect().Left) << p.id;
    }
}

TEST_F(RowsFixture, OfflineNamesGreyDeletedNamesRed) {
    build_buddy_tree();
    const QImage image = grab(QStringLiteral("buddy_tree_colours"));
    const auto dark = [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto red = [](QRgb p) { return qRed(p) > 160 && qGreen(p) < 90 && qBlue(p) < 90; };
    EXPECT_TRUE(any_pixel(image, user("kim")->Ftext1_rect, dark));
    EXPECT_FALSE(any_pixel(image, user("lee")->Ftext1_rect, dark));
    // Shows that lee's name is drawn at all. Without it the check for no dark pixels would also
    // pass on a blank or empty rectangle.
    EXPECT_TRUE(any_pixel(image, user("lee")->Ftext1_rect, [](QRgb p) { return qGray(p) < 200; }));
    EXPECT_TRUE(any_pixel(image, user("choi")->Ftext1_rect, red));
    EXPECT_FALSE(any_pixel(image, user("kim")->Ftext1_rect, red));
}

TEST_F(RowsFixture, CallCentreAndWorkGroupsGetTheirButtons) {
    build_buddy_tree();
    grab(QStringLiteral("buddy_tree_groups"));
    const TNY_contacts_node* desk = groups[1].get();
    const TNY_contacts_node* night = groups[2].get();
    // Call, remote and note, 20 pixels each, right to left.
    EXPECT_EQ(desk->Fmore_rect.Right - desk->Fmore_rect.Left, 20);
    // The boxes touch without a gap, and the caption must end where the leftmost one, the note,
    // begins. In the work group the two link boxes are 4 apart instead.
    EXPECT_EQ(desk->Fremote_rect.Right, desk->Fmore_rect.Left);
    EXPECT_EQ(desk->Fnote_rect.Right, desk->Fremote_rect.Left);
    EXPECT_LE(desk->Ftext_rect.Right, desk->Fnote_rect.Left);
    EXPECT_EQ(night->Flink_rect.Right, night->Flink2_rect.Left - 4);
    EXPECT_TRUE(empty(night->Fmore_rect));
    EXPECT_TRUE(empty(groups[0]->Fmore_rect));
}

TEST_F(RowsFixture, OrganisationTreeWithGuideLines) {
    settings([](TNY_dadi_config& c) { c.Env_show_addr_line = true; });
    args.is_org_tree = true;
    // In this tree the node data is a group item for both kinds of row: a group fills the name and
    // count, a person's row points to the contact through Fuser_item. org_rows owns them in the
    // order they are made, so index 0 is Velmor and index 1 is Sales.
    const auto org_group = [&](TOnTreeNode* parent, const QString& name, const QString& count) {
        org_rows.push_back(std::make_unique<TNY_contacts_group_item>());
        TNY_contacts_group_item* g = org_rows.back().get();
        g->Fgroup_name = name;
        g->Flower_user = count;
        TOnTreeNode* n = tree->Items.AddChild(parent, name);
        n->SetData(g);
        n->SetExpanded(true);
        return n;
    };
    const auto org_user = [&](TOnTreeNode* parent, const char* id) {
        org_rows.push_back(std::make_unique<TNY_contacts_group_item>());
        TNY_contacts_group_item* g = org_rows.back().get();
        g->Fuser_item = user(id);
        TOnTreeNode* n = tree->Items.AddChild(parent, {});
        n->SetData(g);
        n->SetHeight(2);
        nodes[QString::fromLatin1(id)] = n;
        return g;
    };
    TOnTreeNode* top = org_group(nullptr, QStringLiteral("Velmor"), QStringLiteral("6"));
    TOnTreeNode* sales = org_group(top, QStringLiteral("Sales"), QStringLiteral("3"));
    TNY_contacts_group_item* kim = org_user(sales, "kim");
    org_user(sales, "lee");
    org_user(sales, "park");
    // The count is text set on the row and not worked out from the children: Research says 0
    // although jung is added under it.
    TOnTreeNode* empty_team = org_group(top, QStringLiteral("Research"), QStringLiteral("0"));
    org_user(empty_team, "jung");
    grab(QStringLiteral("organisation_tree"));
    EXPECT_FALSE(empty(kim->Ficon_rect));
    // The painter writes the picture's place into the row object and into the contact it shows,
    // and the two agree.
    EXPECT_EQ(kim->Ficon_rect.Left, user("kim")->Ficon_rect.Left);
    // Deeper rows start further right.
    EXPECT_GT(org_rows[1]->Ftext_rect.Left, org_rows[0]->Ftext_rect.Left);
    EXPECT_FALSE(empty(org_rows[0]->Ftext_rect));
}

TEST(BuddyRows, GroupCountText) {
    // Zero and no count at all give no text. Otherwise the result begins with a space, so that it
    // can follow the group's name directly.
    EXPECT_EQ(buddy_group_count_text(QStringLiteral("0")), QString());
    EXPECT_EQ(buddy_group_count_text(QString()), QString());
    EXPECT_EQ(buddy_group_count_text(QStringLiteral("12")), QStringLiteral(" (12)"));
}

TEST(BuddyRows, PresencePicture) {
    TNY_dadi_config c;
    TNY_contacts_item u;
    // A PC user's picture follows the state, for instance 13 for state 15. A user with only a
    // phone gets 14 for states 0 and 2 alike, until Env_use_mobile_back_fore_state is on, when
    // state 2 gives 15.
    struct Case {
        int state;
        const char* connect;
        bool back_fore;
        int picture;
    } cases[] = {{0, "1", false, 0},  {15, "1", false, 13}, {0, "4", false, 14},
                 {2, "4", false, 14}, {2, "4", true, 15},   {9, "", false, 9}};
    for (const Case& k : cases) {
        u.user_state = k.state;
        // One contact serves all the cases, so the client of the previous case has to be cleared
        // or a phone-only case would also count as a PC.
        u.connect_type_clear();
        if (*k.connect) u.add_connect_type(QString::fromLatin1(k.connect));
        c.Env_use_mobile_back_fore_state = k.back_fore;
        EXPECT_EQ(buddy_state_picture(c, u), k.picture) << k.state << " " << k.connect;
    }
    // With states switched off the answer is -1, no picture, even though the contact still has the
    // state of the last case.
    c.Env_no_use_state = true;
    EXPECT_EQ(buddy_state_picture(c, u), -1);
}

TEST_F(RowsFixture, EmptyRowWritesRectanglesAndPaintsNothing) {
    build_buddy_tree();
    TOnTreeNode* node = nodes.at(QStringLiteral("kim"));
    // Clears the boxes, so that those found below must come from the direct call and not from an
    // earlier paint.
    user("kim")->initial_rect();
    QImage image = gfx_new_bitmap(360, 40, clWhite);
    {
        // The canvas lives in its own block so that it is finished with the image before the
        // pixels are read.
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        tree->FPaintMouseMove = true;
        // The rectangle has no width, so this call only lays the row out: boxes are written and
        // the bitmap stays white. The flags are set to true beforehand to show that the painter
        // turns off the tree's default drawing and resets FPaintMouseMove.
        custom_drawitem_treeview_buddy(args, tree, node, canvas, {0, 0, 0, 40}, 0, 0, images, draw);
        EXPECT_FALSE(draw);
        EXPECT_FALSE(tree_painting());
        EXPECT_FALSE(tree->FPaintMouseMove);
    }
    EXPECT_FALSE(empty(user("kim")->Ficon_rect));
    EXPECT_FALSE(empty(user("kim")->Fmessage_rect));
    EXPECT_FALSE(
        any_pixel(image, {0, 0, 360, 40}, [](QRgb p) { return p != qRgb(255, 255, 255); }));

    // A tree that is adding nodes paints nothing and writes nothing.
    user("kim")->initial_rect();
    tree->FAdded = true;
    TNY_canvas canvas(&image);
    bool images = true, draw = true;
    custom_drawitem_treeview_buddy(args, tree, node, canvas, {0, 0, 360, 40}, 0, 0, images, draw);
    EXPECT_TRUE(empty(user("kim")->Fmessage_rect));
    // Cleared before the next part, since otherwise the adding state alone would keep the box
    // empty and the building flag would go untested.
    tree->FAdded = false;

    // Nor while the buddy tree is being built.
    std::atomic<bool> building{true};
    args.building = &building;
    custom_drawitem_treeview_buddy(args, tree, node, canvas, {0, 0, 360, 40}, 0, 0, images, draw);
    EXPECT_TRUE(empty(user("kim")->Fmessage_rect));
    EXPECT_FALSE(draw);
    building = false;
    custom_drawitem_treeview_buddy(args, tree, node, canvas, {0, 0, 360, 40}, 0, 0, images, draw);
    EXPECT_FALSE(empty(user("kim")->Fmessage_rect));
    // The flag is a local while args lives on in the fixture, so the pointer is taken back before
    // the flag goes out of scope.
    args.building = nullptr;
}

TEST(BuddyRows, PhoneAndDevicePictures) {
    TNY_dadi_config c;
    TNY_contacts_item u;
    u.user_phone_enabled = true;
    // States without a picture of their own, such as 5 and 99, fall back to the stop picture, and
    // 18 and 19 share one. State 20 depends on the monitor option: with 3 it gives the normal
    // picture, with 0 the stop picture.
    struct Case {
        int state, monitor_opt;
        const char* picture;
    } cases[] = {{0, 0, "btn_ipphone.png"},       {1, 0, "btn_ipphone_dnd.png"},
                 {2, 0, "btn_ipphone_fwd.png"},   {8, 0, "btn_ipphone_alert.png"},
                 {9, 0, "btn_ipphone_use.png"},   {10, 0, "btn_ipphone_conf.png"},
                 {18, 0, "btn_ipphone_camp.png"}, {19, 0, "btn_ipphone_camp.png"},
                 {20, 3, "btn_ipphone.png"},      {20, 0, "btn_ipphone_stop.png"},
                 {99, 0, "btn_ipphone_stop.png"}, {5, 0, "btn_ipphone_stop.png"}};
    for (const Case& k : cases) {
        u.user_phone_state = k.state;
        c.Env_send_ipphone_no_monitor_opt = k.monitor_opt;
        EXPECT_EQ(buddy_ipphone_picture(c, u), QLatin1String(k.picture)) << k.state;
    }
    // State 0 would give the normal picture, but a user whose phone is not enabled gets the stop
    // picture whatever the state.
    u.user_phone_state = 0;
    u.user_phone_enabled = false;
    EXPECT_EQ(buddy_ipphone_picture(c, u), QLatin1String("btn_ipphone_stop.png"));

    // An offline user has no device. A PC and a phone together give the "any" picture, and a
    // single client gives its own.
    struct Device {
        int state;
        std::vector<const char*> clients;
        const char* picture;
    } devices[] = {{9, {}, "btn_con_none.png"},
                   {0, {"1", "4"}, "btn_con_any.png"},
                   {0, {"4"}, "btn_con_mobile.png"},
                   {0, {"1"}, "btn_con_pc.png"}};
    for (const Device& d : devices) {
        u.user_state = d.state;
        u.connect_type_clear();
        for (const char* k : d.clients) u.add_connect_type(QString::fromLatin1(k));
        EXPECT_EQ(buddy_device_picture(u), QLatin1String(d.picture)) << d.picture;
    }
}

TEST(BuddyRows, FixedColumnWidths) {
    TNY_dadi_config c;
    c.Env_buddy_text1_width = 100;
    c.Env_buddy_text2_width = 40;
    c.Env_buddy_text3_width = 200;
    // The five widths are name, id and three further columns. When fitting is on, a name or id is
    // fixed only if a filled column follows it; from the third on, columns take the third width up
    // to the last filled one. So 50, 0, 0, 20, 0 becomes 100, 40, 200, 200, 0. With end_attach the
    // last three are fixed even when empty.
    struct Case {
        bool fit, end_attach, system;
        std::array<int, 5> measured, fitted;
    } cases[] = {
        {false, false, false, {50, 30, 60, 0, 0}, {50, 30, 60, 0, 0}},
        {true, false, false, {50, 30, 60, 0, 0}, {100, 40, 200, 0, 0}},
        // Nothing after the id: name fixed, id measured.
        {true, false, false, {50, 30, 0, 0, 0}, {100, 30, 0, 0, 0}},
        // A name alone keeps its width.
        {true, false, false, {50, 0, 0, 0, 0}, {50, 0, 0, 0, 0}},
        // An empty column before a filled one is fixed too.
        {true, false, false, {50, 0, 0, 20, 0}, {100, 40, 200, 200, 0}},
        {true, true, false, {50, 0, 0, 0, 0}, {50, 0, 200, 200, 200}},
        // System users keep the measured name and id.
        {true, false, true, {50, 30, 60, 0, 0}, {50, 30, 200, 0, 0}},
    };
    for (const Case& k : cases) {
        c.Env_show_item_fit = k.fit;
        c.Env_buddy_end_attach = k.end_attach;
        int w[5];
        // The function changes the widths in place, so it works on a copy of the table's row. Both
        // sides are then compared as vectors, which googletest prints in full on a failure.
        std::copy(k.measured.begin(), k.measured.end(), w);
        buddy_fit_columns(c, k.system, w);
        EXPECT_EQ(std::vector<int>(w, w + 5), std::vector<int>(k.fitted.begin(), k.fitted.end()))
            << k.fit << k.end_attach << k.system << " " << k.measured[0] << "," << k.measured[1]
            << "," << k.measured[2] << "," << k.measured[3];
    }
}

TEST_F(RowsFixture, WorkLabelFixedColumnsAliasAndDropTarget) {
    QImage work(48, 18, QImage::Format_ARGB32_Premultiplied);
    work.fill(QColor(0, 160, 0));
    args.work_image = &work;
    // The tree is widened so that the label, the fixed columns, the alias and the buttons have
    // room side by side.
    form.resize(620, 560);
    tree->setGeometry(0, 0, 600, 540);
    settings([](TNY_dadi_config& c) {
        c.Env_buddy_text3_width = 60;
        c.Env_use_disp_flexible_work = true;
        c.Env_show_item_fit = true;
        c.Env_buddy_text1_width = 90;
        c.Env_buddy_text2_width = 50;
        c.Env_view_alias = true;
        c.Env_alias_color = QStringLiteral("clBlue");
    });
    // user_caption4 is the text of the work label. Only kim has one, so the other rows must do
    // without the label.
    user("kim")->user_caption4 = QStringLiteral("Flex");
    user("kim")->user_aliasname = QStringLiteral("Boss");
    user("lee")->user_aliasname = QStringLiteral("Night");
    build_buddy_tree();
    // While files are dragged, the current node is the drop target, so han's name is the one to be
    // coloured.
    args.dragging_files = true;
    args.current_node = nodes.at(QStringLiteral("han"));
    const QImage image = grab(QStringLiteral("buddy_tree_work_label"));
    const TNY_contacts_item* kim = user("kim");
    // The label is the work image's width, left of the message and chat buttons.
    EXPECT_EQ(kim->Fflex_work_rect.Right - kim->Fflex_work_rect.Left, 48);
    EXPECT_LE(kim->Fflex_work_rect.Right, kim->Fchat_rect.Left);
    EXPECT_TRUE(empty(user("lee")->Fflex_work_rect));  // no work caption
    // Two checks on one box: green pixels show the work image as the background, and dark ones
    // show the caption written over it.
    EXPECT_TRUE(any_pixel(image, kim->Fflex_work_rect,
                          [](QRgb p) { return qGreen(p) > 140 && qRed(p) < 30; }));
    EXPECT_TRUE(any_pixel(image, kim->Fflex_work_rect, [](QRgb p) { return qGray(p) < 40; }));
    // Text starts after the picture, the work image's width and the narrower gap.
    EXPECT_EQ(kim->Ftext1_rect.Left, kim->Ficon_rect.Right + 48 + 12);
    // Fixed name and id columns.
    EXPECT_EQ(kim->Ftext1_rect.Right - kim->Ftext1_rect.Left, 90);
    EXPECT_EQ(kim->Ftext2_rect.Left, kim->Ftext1_rect.Right + 10);
    EXPECT_EQ(kim->Ftext2_rect.Right - kim->Ftext2_rect.Left, 50);
    // The alias column in the alias colour; an offline user's in the offline colour.
    ASSERT_FALSE(empty(kim->Falias_rect));
    const auto blue = [](QRgb p) { return qBlue(p) > 160 && qRed(p) < 80 && qGreen(p) < 80; };
    EXPECT_TRUE(any_pixel(image, kim->Falias_rect, blue));
    ASSERT_FALSE(empty(user("lee")->Falias_rect));
    EXPECT_FALSE(any_pixel(image, user("lee")->Falias_rect, blue));
    EXPECT_TRUE(empty(user("jung")->Falias_rect));
    // Files dragged over han: his name in the drop colour, nobody else's.
    const TColor drop = config()->Env_group_selected_color;
    const auto drop_like = [drop](QRgb p) {
        // A TColor keeps red in its lowest byte and blue in the third, the reverse of QRgb, so the
        // channels are taken out one by one. A tolerance of 40 allows for smoothed letter edges.
        return std::abs(qRed(p) - int(drop & 0xFF)) < 40 &&
               std::abs(qBlue(p) - int((drop >> 16) & 0xFF)) < 40 && qBlue(p) > 150;
    };
    EXPECT_TRUE(any_pixel(image, user("han")->Ftext1_rect, drop_like));
    EXPECT_FALSE(any_pixel(image, kim->Ftext1_rect, drop_like));
}

TEST_F(RowsFixture, DeviceMarkAtTheRightOrInFrontOfTheTexts) {
    settings([](TNY_dadi_config& c) {
        c.Env_no_use_state = true;
        c.Env_use_disp_device = true;
        c.Env_use_disp_device_forward = false;
    });
    // kim now has two clients. Together with lee, who is offline, and jung, who has one, this
    // covers the cases: the mark is drawn for none or several and left out for a single PC.
    user("kim")->add_connect_type(QStringLiteral("4"));  // PC and phone
    build_buddy_tree();
    grab(QStringLiteral("buddy_tree_devices"));
    const TNY_contacts_item* lee = user("lee");  // offline
    const TNY_contacts_item* kim = user("kim");
    const TNY_contacts_item* jung = user("jung");  // one client
    ASSERT_FALSE(empty(lee->Fweb_con_rect));
    ASSERT_FALSE(empty(kim->Fweb_con_rect));
    EXPECT_TRUE(empty(jung->Fweb_con_rect));
    EXPECT_TRUE(empty(kim->Fstate_rect));  // no presence marks without states
    // Left of the message button, in the strip.
    EXPECT_LT(kim->Fweb_con_rect.Left, kim->Fchat_rect.Left);
    EXPECT_GT(kim->Fweb_con_rect.Left, kim->Ftext1_rect.Right);

    // settings puts Env_no_use_state back to false, so it is set again here. Env_use_disp_device
    // is not among the base fields and is still on from the first call.
    settings([](TNY_dadi_config& c) {
        c.Env_no_use_state = true;
        c.Env_use_disp_device_forward = true;
    });
    grab(QStringLiteral("buddy_tree_devices_forward"));
    // In front, the mark takes the place 15 right of the picture where the text would begin, and
    // moves kim's text along. jung has no mark, so the text itself starts at 15.
    EXPECT_EQ(kim->Fweb_con_rect.Left, kim->Ficon_rect.Right + 15);
    EXPECT_GE(kim->Ftext1_rect.Left, kim->Fweb_con_rect.Right);
    EXPECT_EQ(jung->Ftext1_rect.Left, jung->Ficon_rect.Right + 15);
}

TEST_F(RowsFixture, HighlightedPictureCornersTakeTheColourUnderThem) {
    args.is_selected_list = true;
    add_user(nullptr, "kim");
    TOnTreeNode* node = nodes.at(QStringLiteral("kim"));
    // As a TColor this is red 0xFF, green 0xC0 and blue 0. White has full blue, so the blue
    // channel alone tells which of the two the rim was blended with.
    const TColor under = 0x00C0FF;  // orange, painted by the list before the row
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        QImage image = gfx_new_bitmap(360, 40, under);
        {
            TNY_canvas canvas(&image);
            bool images = true, draw = true;
            // The row is painted straight into a prepared bitmap, so the colour beneath it is
            // known. A selected row must blend the rim into that colour, while an unselected one
            // blends it into the list's white.
            custom_drawitem_treeview_buddy(args, tree, node, canvas, {0, 0, 360, 40},
                                           selected ? unsigned(cdsSelected) : 0u, 0, images, draw);
        }
        const TRect pic = user("kim")->Ficon_rect;
        ASSERT_FALSE(empty(pic));
        // The picture's soft rim fades into the outside colour: orange has no blue.
        const QRgb rim = image.pixel(pic.Left + 1, (pic.Top + pic.Bottom) / 2);
        if (selected)
            EXPECT_LT(qBlue(rim), 0x40) << std::hex << rim;
        else
            EXPECT_GT(qBlue(rim), 0x40) << std::hex << rim;  // faded into the list's white
    }
}

TEST_F(RowsFixture, GroupRowsShowOpenAndClosedPictures) {
    args.is_org_tree = true;
    const auto org_group = [&](TOnTreeNode* parent, const QString& name, bool expanded) {
        org_rows.push_back(std::make_unique<TNY_contacts_group_item>());
        org_rows.back()->Fgroup_name = name;
        TOnTreeNode* n = tree->Items.AddChild(parent, name);
        n->SetData(org_rows.back().get());
        // Each group gets a member, so that open and closed differ. The expanded state is set
        // after the member is there.
        TOnTreeNode* member = tree->Items.AddChild(n, {});
        member->SetData(user("kim"));
        n->SetExpanded(expanded);
        return n;
    };
    TOnTreeNode* top = org_group(nullptr, QStringLiteral("Velmor"), true);
    TOnTreeNode* sales = org_group(top, QStringLiteral("Sales"), false);
    const int indent = config()->get_treeview_ident_width();
    // Whether the picture sits at x, vertically centred in the node's row.
    const auto shows = [&](const QImage& image, TOnTreeNode* n, const char* file, int x) {
        const QImage& picture = buddy_row_detail::skin_picture(QString::fromLatin1(file));
        const TRect row = tree->DisplayRect(n);
        const int top = row.Top + (row.Bottom - row.Top - picture.height()) / 2;
        for (int y = 0; y < picture.height(); ++y)
            for (int px = 0; px < picture.width(); ++px)
                if (qAlpha(picture.pixel(px, y)) == 255 &&
                    image.pixel(x + px, top + y) != picture.pixel(px, y))
                    return false;
        return true;
    };
    const QImage on = grab(QStringLiteral("organisation_group_pictures"));
    // The open top group has its minus 4 in from the left. The closed group a level down uses the
    // smaller plus, one indent and 7 in, and the check after it makes sure that the large plus was
    // not drawn there instead.
    EXPECT_TRUE(shows(on, top, "state_minus.png", 4));
    EXPECT_TRUE(shows(on, sales, "state_plus_s.png", indent + 4 + 3));
    EXPECT_FALSE(shows(on, sales, "state_plus.png", indent + 4));

    // With the setting off, neither picture may remain in the places where both were just found.
    settings([](TNY_dadi_config& c) { c.Env_tree_use_state = false; });
    const QImage off = grab(QStringLiteral("organisation_group_pictures_off"));
    EXPECT_FALSE(shows(off, top, "state_minus.png", 4));
    EXPECT_FALSE(shows(off, sales, "state_plus_s.png", indent + 4 + 3));
}

TEST_F(RowsFixture, UserRowsDrawGroupGuideLinesBySetting) {
    build_buddy_tree();
    const auto connector = [&](const QImage& image) {
        const TRect row = row_of("kim");
        // One column of pixels, where the vertical guide line of the group passes through kim's
        // row. The place is worked out from the indent and the width of the expander, so a change
        // to either moves the sample too.
        const int x = config()->get_treeview_ident_width() - sizes().expander_w / 2 + 16;
        return any_pixel(image, {x, row.Top, x + 1, row.Bottom - 2},  // above the bottom line
                         [](QRgb p) { return p != qRgb(255, 255, 255); });
    };
    EXPECT_TRUE(connector(grab(QStringLiteral("buddy_tree_guide_lines"))));
    settings([](TNY_dadi_config& c) { c.Env_treeview_group_use_line = false; });
    EXPECT_FALSE(connector(grab(QStringLiteral("buddy_tree_guide_lines_off"))));
}

TEST_F(RowsFixture, PictureCheckAndDeviceRectanglesReachTheModelNode) {
    TNY_buddy_treeview view(*tree);
    build_buddy_tree();
    // Both nodes belong to kim, but only member is tied to the painted row. elsewhere is added
    // first, so a painter that simply took the first node of the contact would fail here.
    TNY_contacts_node member, elsewhere;  // kim shown by this row, and in another tree
    member.Fdata = elsewhere.Fdata = user("kim");
    member.Ftreenode = view.row(nodes.at(QStringLiteral("kim")));
    user("kim")->Fcontacts_nodes.add(&elsewhere);
    user("kim")->Fcontacts_nodes.add(&member);
    grab(QStringLiteral("buddy_tree_model_rects"));
    const TNY_contacts_item* kim = user("kim");
    EXPECT_EQ(str(member.Ficon_rect), str(kim->Ficon_rect));
    EXPECT_EQ(str(member.Fcheck_rect), str(kim->Fcheck_rect));
    EXPECT_FALSE(empty(member.Ficon_rect));
    EXPECT_TRUE(empty(elsewhere.Ficon_rect));
    // The nodes are locals, while kim lives until the fixture is destroyed, so they are taken off
    // the contact's list before they go.
    user("kim")->Fcontacts_nodes.remove(&member);
    user("kim")->Fcontacts_nodes.remove(&elsewhere);
    member.Ftreenode = nullptr;
}

TEST_F(RowsFixture, WithoutPicturesTheMemoLeadsOneLine) {
    settings([](TNY_dadi_config& c) { c.Env_view_memo = true; });
    args.use_pic = false;
    user("kim")->user_memo = QStringLiteral("On leave");
    build_buddy_tree();
    grab(QStringLiteral("buddy_tree_no_pictures"));
    // The memo moves the columns along by one: here Ftext1_rect is the memo, Ftext2_rect the name
    // and Ftext3_rect the id, whereas in the other tests the name is in the first.
    const TNY_contacts_item* kim = user("kim");
    const TNY_contacts_item* lee = user("lee");
    EXPECT_TRUE(empty(kim->Ficon_rect));
    // Memo, name, id and the other fields side by side on one line.
    EXPECT_GT(kim->Ftext1_rect.Right, kim->Ftext1_rect.Left);
    EXPECT_GE(kim->Ftext2_rect.Left, kim->Ftext1_rect.Right);
    EXPECT_GE(kim->Ftext3_rect.Left, kim->Ftext2_rect.Right);
    EXPECT_GT(kim->Ftext3_rect.Right, kim->Ftext3_rect.Left);
    for (const TRect* r : {&kim->Ftext2_rect, &kim->Ftext3_rect, &kim->Ftext4_rect})
        EXPECT_EQ(r->Top, kim->Ftext1_rect.Top);
    // No memo: the name column comes first after an empty one.
    EXPECT_EQ(lee->Ftext1_rect.Right, lee->Ftext1_rect.Left);
    EXPECT_GT(lee->Ftext2_rect.Right, lee->Ftext2_rect.Left);
    // Without pictures the presence mark stands where the picture would.
    EXPECT_EQ(lee->Ftext2_rect.Left, lee->Fstate_rect.Right + 9);
}

}  // namespace
