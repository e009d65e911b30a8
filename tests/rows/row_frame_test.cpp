// The shared row frame: the spacer row, the meeting-account rows and the composite person
// pictures.
#include "rows/row_frame.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/registry.h"

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/picture_loading.h"
#include "log_capture.h"
#include "model/contacts_item.h"
#include "rows/persons_image.h"

namespace {

// Fixture with three ordinary rows and both settings switched on. The settings are shared by the
// whole program, so the destructor sets both to false. It does not bring back earlier values, so a
// later test that needs either one has to set it itself.
struct SpacerTest : ::testing::Test {
    TOnTreeviewWidget tree;
    SpacerTest() {
        tree.resize(200, 200);
        for (int i = 0; i < 3; ++i) tree.Items.Add(nullptr, QStringLiteral("row %1").arg(i));
        set(true, true);
    }
    ~SpacerTest() override { set(false, false); }
    static void set(bool adjust, bool pictures) {
        update_config([=](TNY_dadi_config& c) {
            c.Env_adjust_treeview_node = adjust;
            c.Env_view_use_pic = pictures;
        });
    }
    // A spacer is recognised by its text alone. The comparison yields 0 or 1, which is summed over
    // all nodes.
    int spacers() const {
        int n = 0;
        for (TOnTreeNode* node : tree.Items.Nodes()) n += node->Text == kNoDrawTreenode;
        return n;
    }
};

TEST_F(SpacerTest, OneSpacerAtTheEndOnlyWhenAdjustingIsOn) {
    add_no_draw_treenode(&tree);
    // The second call must find the spacer already there and leave it, so the count stays 1 and
    // the tree has 3 + 1 rows until the delete.
    add_no_draw_treenode(&tree);
    EXPECT_EQ(spacers(), 1);
    EXPECT_EQ(tree.Items.Item(tree.Items.Count() - 1)->Text, kNoDrawTreenode);
    delete_no_draw_treenode(&tree);
    EXPECT_EQ(spacers(), 0);
    EXPECT_EQ(tree.Items.Count(), 3);

    set(false, true);
    // No spacer is left at this point, so one added by either of the next two calls would show in
    // the final count. Both settings must be on for a spacer, and each call has one of them off.
    add_no_draw_treenode(&tree);
    set(true, false);  // no owner-drawn buddy rows
    add_no_draw_treenode(&tree);
    EXPECT_EQ(spacers(), 0);
}

TEST_F(SpacerTest, SmallTreeLosesEveryTrailingSpacer) {
    // Two spacers are put in by hand because add_no_draw_treenode would stop at one. The tree goes
    // from 3 to 5 rows, and a single delete has to bring it back to 3.
    tree.Items.Add(nullptr, kNoDrawTreenode);
    tree.Items.Add(nullptr, kNoDrawTreenode);
    delete_no_draw_treenode(&tree);
    EXPECT_EQ(spacers(), 0);
    EXPECT_EQ(tree.Items.Count(), 3);
}

TEST(ZoomRows, StatusTextAndColour) {
    struct Case {
        const char* status;
        int text;
        TColor colour;
    } cases[] = {{"NO_USE", 10000001, clGreen},
                 {"USE", 10000002, clRed},
                 {"ERROR", 10000003, clSilver},
                 {"", 10000009, clSilver},
                 {"PAUSED", 10000009, clSilver}};
    // ERROR shares its colour with the empty and the unknown status but has its own text, so text
    // and colour are checked separately.
    for (const Case& k : cases) {
        const TNY_zoom_status s = zoom_status_text(QString::fromLatin1(k.status));
        EXPECT_EQ(s.text, dictionary_text(k.text)) << k.status;
        EXPECT_EQ(s.colour, k.colour) << k.status;
    }
}

TEST(ZoomRows, OnlyStageZeroOfAnIdleTreePaints) {
    TLogCapture log;
    TOnTreeviewWidget tree;
    tree.resize(300, 60);
    TNY_zoom zoom{QStringLiteral("room-7"), {}, {}, {},
                  QStringLiteral("Sales"),  {}, {}, QStringLiteral("USE")};
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    // The node is given the address of a local, so zoom has to stay in scope for every paint
    // below.
    node->SetData(&zoom);
    QImage image = gfx_new_bitmap(300, 40, clWhite);
    // Each call starts from a white image, so the pixel checks see only what that call drew. Both
    // flags start as true, which proves that the handler clears them even when it paints nothing.
    // The flush comes before any pixel is read.
    const auto paint = [&](int stage, unsigned state) {
        image.fill(Qt::white);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_zoomlist(&tree, node, canvas, {0, 0, 300, 40}, state, stage,
                                          images, draw);
        canvas.flush();
        EXPECT_FALSE(images);
        EXPECT_FALSE(draw);
    };
    paint(2, cdsSelected);
    EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("[Stage] 2")).size() == 1);
    // With FAdded set, even stage 0 has to leave the row white. The same call after the reset does
    // paint, so the flag alone makes the difference.
    tree.FAdded = true;
    paint(0, cdsSelected);
    EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255));
    tree.FAdded = false;
    paint(0, cdsSelected);
    // Row 38 of 40 lies near the lower edge, so the probe reads the selected row's background,
    // away from its vertical middle.
    const QRgb back = image.pixel(150, 38);
    EXPECT_NE(back, qRgb(255, 255, 255));
    EXPECT_EQ(qRed(back), qGreen(back));  // grey
}

// ---- composite pictures ----------------------------------------------------------------------

struct PersonsImage : ::testing::Test {
    PersonsImage() {
        for (int i = 1; i <= 6; ++i) {
            // The items are handed over as raw pointers and released by free_all_contacts_items in
            // the destructor.
            auto* u = new TNY_contacts_item;
            u->user_id = QStringLiteral("u%1").arg(i);
            u->user_name = QStringLiteral("User %1").arg(i);
            register_contacts_item(u, false);
        }
        // The picture cache outlives a single test. Without this call the exact cache counts
        // checked below would depend on which tests ran before.
        clear_persons_image_cache();
    }
    ~PersonsImage() override { free_all_contacts_items(); }
};

TEST_F(PersonsImage, TheQueuedPictureOfAPersonIsFoundUnderItsId) {
    update_config([](TNY_dadi_config& c) { c.Env_use_picture = true; });
    QTemporaryDir tmp;
    set_program_path_override(tmp.path() + QStringLiteral("/prog/Tandrel6"));
    // The program folder is read from the registry first: this run's own, empty one.
    set_registry_file(TRegRoot::current_user, tmp.path() + QStringLiteral("/registry.ini"));
    make_folder_tree();
    set_registry_file(TRegRoot::current_user, {});
    const QString dir = folder_tree().picture_cache_dir;
    // Checked before anything is written, so that the folder and the picture are created only
    // inside the temporary directory.
    ASSERT_TRUE(dir.startsWith(tmp.path())) << dir.toStdString();
    ASSERT_FALSE(dir.isEmpty());
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/u2");  // the picture queue's name: the id alone
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // The name has no suffix from which Qt could derive the format, so PNG is named explicitly.
    ASSERT_TRUE(red.save(file, "PNG"));
    EXPECT_EQ(user_picture_file(find_contacts_item_of_id("u2")), file);
    // Once the file is gone the lookup falls back to the default picture, which is chosen by the
    // user name "User 2" and not by the id.
    QFile::remove(file);
    EXPECT_EQ(user_picture_file(find_contacts_item_of_id("u2")),
              default_person_picture(QStringLiteral("User 2")));
    // The temporary directory is deleted when the test ends, so the folder tree is rebuilt without
    // it for the tests that follow.
    set_program_path_override({});
    make_folder_tree();
}

TEST_F(PersonsImage, FirstTenIdsAtMostFourKnownPersons) {
    TLogCapture log;
    QStringList list, rects;
    // Nine unknown ids put u1 in tenth place, while u2 and u3 are eleventh and twelfth and must be
    // ignored although they are registered.
    const QString ids = QStringLiteral("x1|x2|x3|x4|x5|x6|x7|x8|x9|u1|u2|u3");
    display_persons_image(ids, list, rects, 0, clWhite, 0, false, {});
    ASSERT_EQ(list.size(), 1);  // only u1 lies within the first ten
    EXPECT_TRUE(list[0].endsWith(QChar(20) + QStringLiteral("u1")));
    EXPECT_EQ(log.lines().filter(QStringLiteral("[display_persons_image] file=x1|")).size(), 1);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("u2")).isEmpty());

    display_persons_image(QStringLiteral("u1|u2|u3|u4|u5|u6"), list, rects, 0, clWhite, 0, false,
                          {});
    // All six are known, but the list stops at four and keeps the order of the ids, so the last
    // entry is u4.
    EXPECT_EQ(list.size(), 4);
    EXPECT_TRUE(list[3].endsWith(QStringLiteral("u4")));

    // With the flag set to true an unknown id gets an entry too, so "a" comes first and the list
    // holds two entries instead of one.
    display_persons_image(QStringLiteral("a|u1"), list, rects, 0, clWhite, 0, true, {});
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].endsWith(QChar(20) + QStringLiteral("a")));
}

TEST_F(PersonsImage, NobodyKnownShowsTheDefaultNamedAfterTheIds) {
    QStringList list, rects;
    display_persons_image(QStringLiteral("a|b"), list, rects, 0, clWhite, 0, false, {});
    ASSERT_EQ(list.size(), 1);
    // Entries are fields joined by character 20. Everything from the second field on is compared
    // here: without a fallback name, both the name and the id field hold the whole id string.
    EXPECT_EQ(list[0].section(QChar(20), 1), QStringLiteral("a|b") + QChar(20) + "a|b");
    display_persons_image(QStringLiteral("a|b"), list, rects, 0, clWhite, 0, false,
                          QStringLiteral("Room"));
    EXPECT_EQ(list[0].section(QChar(20), 1, 1), QStringLiteral("Room"));
}

TEST_F(PersonsImage, ComposedInMemoryOncePerContent) {
    QStringList list, rects;
    const QByteArray a =
        display_persons_image(QStringLiteral("u1|u2"), list, rects, 40, clWhite, 0, false, {});
    QImage image;
    ASSERT_TRUE(image.loadFromData(a, "PNG"));
    EXPECT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(rects.size(), 2);
    // The repeated call must return the same bytes and still fill rects with 2 entries, not 4 and
    // not none, while the cache stays at one picture.
    const QByteArray b =
        display_persons_image(QStringLiteral("u1|u2"), list, rects, 40, clWhite, 0, false, {});
    EXPECT_EQ(a, b);
    EXPECT_EQ(rects.size(), 2);
    EXPECT_EQ(persons_image_cache_count(), 1);
    // The edge length counts as part of the content: the same persons at 50 instead of 40 make a
    // second cache entry.
    display_persons_image(QStringLiteral("u1|u2"), list, rects, 50, clWhite, 0, false, {});
    EXPECT_EQ(persons_image_cache_count(), 2);
}

TEST_F(PersonsImage, PaintedIntoAnImageControl) {
    QStringList list, rects;
    TNY_image_box box;
    box.Width = box.Height = 48;
    draw_persons_image(box, clWhite, QStringLiteral("x1|u1|u2"), list, rects, {});
    ASSERT_EQ(list.size(), 2);  // unknown ids get no default picture
    EXPECT_EQ(rects.size(), 2);
    ASSERT_EQ(box.Picture.size(), QSize(48, 48));
    EXPECT_EQ(box.Picture.pixel(0, 0), qRgb(255, 255, 255));  // the back colour outside
    // A quarter of the width and half the height of the 48 pixel box, a point that the composed
    // picture has to cover.
    EXPECT_NE(box.Picture.pixel(12, 24), qRgb(255, 255, 255));

    // Nobody known: the default picture after the ids, or the fallback name without ids.
    draw_persons_image(box, clWhite, QStringLiteral("x1|x2"), list, rects, QStringLiteral("Room"));
    ASSERT_EQ(list.size(), 1);
    // The ids win over the fallback name here, whereas display_persons_image prefers the name when
    // one is given.
    EXPECT_EQ(list[0].section(QChar(20), 1, 1), QStringLiteral("x1|x2"));
    draw_persons_image(box, clWhite, {}, list, rects, QStringLiteral("Room"));
    EXPECT_EQ(list[0].section(QChar(20), 1, 1), QStringLiteral("Room"));

    // Width and Height are left at their defaults, and drawing into such a box must leave its
    // picture null.
    TNY_image_box none;
    draw_persons_image(none, clWhite, QStringLiteral("u1"), list, rects, {});
    EXPECT_TRUE(none.Picture.isNull());

    TNY_image_box single;
    single.Width = single.Height = 40;
    draw_single_person_image(single, clBlack, user_picture_file(find_contacts_item_of_id("u1")));
    ASSERT_EQ(single.Picture.size(), QSize(40, 40));
    // The corner keeps the back colour passed in, black this time, and only the middle is covered
    // by the picture.
    EXPECT_EQ(single.Picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_NE(single.Picture.pixel(20, 20), qRgb(0, 0, 0));
}

}  // namespace
