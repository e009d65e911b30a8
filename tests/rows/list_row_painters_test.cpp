// The open-chat directory rows and the call-history rows: icons, texts and boxes.
#include "rows/list_row_painters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"

namespace {

// The expected index is 0 for Korean or 2 for another language, plus 1 when the flag is true: true
// with "english" gives 2 + 1 = 3. "Korean" and "KOREAN" side by side fix that case is ignored.
TEST(OpenChatRows, LockIconByPasswordAndLanguage) {
    EXPECT_EQ(open_chat_icon_index(false, QStringLiteral("Korean")), 0);
    EXPECT_EQ(open_chat_icon_index(true, QStringLiteral("KOREAN")), 1);
    EXPECT_EQ(open_chat_icon_index(false, QStringLiteral("english")), 2);
    EXPECT_EQ(open_chat_icon_index(true, QStringLiteral("english")), 3);
}

// Runs without a fixture, so it registers its own contact and must clear the registry before it
// ends. The room is on the stack and belongs to no list.
TEST(OpenChatRows, SecondLineNamesTheOwnerOrSaysNoUser) {
    auto* owner = new TNY_contacts_item;
    owner->user_id = QStringLiteral("kim");
    owner->user_name = QStringLiteral("Kim Minji");
    register_contacts_item(owner, false);
    TNY_chat_room_item room(nullptr);
    // No contact has this id, so the line must open with the dictionary's text in place of a name.
    room.Fopen_owner = QStringLiteral("nobody");
    room.Fopen_cur_count = QStringLiteral("12");
    QString line = open_chat_second_line(room);
    EXPECT_TRUE(line.startsWith(dictionary_text(8000257) + QStringLiteral("  |  ")))
        << line.toStdString();
    EXPECT_FALSE(line.contains(dictionary_text(8000260)));
    room.Fopen_owner = QStringLiteral("kim");
    // Changed together with the owner: the first line must lack the joined text, the second must
    // end with it.
    room.Fopen_join = true;
    line = open_chat_second_line(room);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Kim Minji  |  "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("  |  ") + dictionary_text(8000260)));
    free_all_contacts_items();
}

// Covers three small rules that need no tree or canvas.
TEST(CallRows, IconTimeAndSecondBox) {
    EXPECT_EQ(phone_call_icon(QStringLiteral("SEND")), QStringLiteral("tree_phone_send.png"));
    EXPECT_EQ(phone_call_icon(QStringLiteral("RECEIVE")), QStringLiteral("tree_phone_recv.png"));
    // Every type other than the two above, the empty one and an unknown one included, falls back
    // to the absent icon.
    for (const char* t : {"MISSED", "", "FAX"})
        EXPECT_EQ(phone_call_icon(QString::fromLatin1(t)), QStringLiteral("tree_phone_absent.png"));
    const QString stamp = QStringLiteral("2026-12-19 09:41:05");
    // The flag chooses between the time part alone and the whole stamp.
    EXPECT_EQ(phone_call_time(stamp, false), QStringLiteral("09:41:05"));
    EXPECT_EQ(phone_call_time(stamp, true), stamp);
    // A first argument above the second gives the tall box of 36, one below it the low box of 20.
    // Equal values are not covered.
    EXPECT_EQ(phone_second_box_height(300, 200), 36);
    EXPECT_EQ(phone_second_box_height(80, 200), 20);
}

// Names and departments hold a Korean and an English part split by a semicolon, and the configured
// language picks the part. The settings are process-wide, so the language is saved first and
// written back at the end; the checks are EXPECTs so that a failure does not skip that last step.
TEST(CallRows, TitleInTheInterfaceLanguage) {
    const QString language = config()->Env_language_name;
    TNY_phone_list_data call;
    call.otherUserName = QStringLiteral("김민지;Kim Minji");
    call.otherDeptName = QStringLiteral("영업;Sales");
    call.otherPhoneNumber = QStringLiteral("1234");
    update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("english"); });
    EXPECT_EQ(phone_call_title(call), QStringLiteral("Kim Minji(Sales) / 1234"));
    update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("korean"); });
    EXPECT_EQ(phone_call_title(call), QStringLiteral("김민지(영업) / 1234"));
    // With department and number empty, the brackets and the slash must go too, leaving the bare
    // name.
    call.otherDeptName.clear();
    call.otherPhoneNumber.clear();
    EXPECT_EQ(phone_call_title(call), QStringLiteral("김민지"));
    update_config([&](TNY_dadi_config& c) { c.Env_language_name = language; });
}

// Paints the same node twice, first while the tree is marked as expanding and then normally, and
// compares single pixels.
TEST(CallRows, PaintsTheCallIconAndLeavesExpandingTreesAlone) {
    TOnTreeviewWidget tree;
    tree.resize(320, 200);
    TNY_phone_list_data call;
    call.callType = QStringLiteral("MISSED");
    call.otherUserName = QStringLiteral("Lee Jun");
    call.ringStartDatetime = QStringLiteral("2026-12-19 09:41:05");
    call.dadiDurationTime = QStringLiteral("00:00:00");
    TOnTreeNode* node = tree.Items.Add(nullptr, {});
    // The node keeps only the address of `call`, so the record must stay alive while the row is
    // painted.
    node->SetData(&call);
    QImage image = gfx_new_bitmap(320, 50, clWhite);
    const auto paint = [&] {
        // Starts each pass from white; otherwise the second could show what the first had drawn.
        image.fill(Qt::white);
        TNY_canvas canvas(&image);
        bool images = true, draw = true;
        custom_drawitem_treeview_phonelist(&tree, node, canvas, {0, 0, 320, 50}, 0, 0, images, draw,
                                           false);
        // The pixels are read from the image, so drawing still pending in the canvas must reach it
        // first.
        canvas.flush();
    };
    tree.FExpanding = true;
    paint();
    EXPECT_EQ(image.pixel(30, 25), qRgb(255, 255, 255));
    tree.FExpanding = false;
    paint();
    const QImage icon(QStringLiteral(NY_PROGRAM_DIR "skin/default/tree_phone_absent.png"));
    ASSERT_FALSE(icon.isNull());
    // The icon as it shows over the row's white: its middle pixel blended onto white.
    QImage over_white(icon.size(), QImage::Format_RGB32);
    over_white.fill(Qt::white);
    // The temporary painter ends with this statement, so the blended image is complete before it
    // is read.
    QPainter(&over_white).drawImage(0, 0, icon);
    // The icon starts at x 15 and is centred in a 36 px box that begins at y 7. An icon 16 px high
    // would start at 7 + 10 = 17 and have its middle at 25, half of the 50 px row.
    EXPECT_EQ(image.pixel(15 + icon.width() / 2, 7 + (36 - icon.height()) / 2 + icon.height() / 2),
              over_white.pixel(icon.width() / 2, icon.height() / 2));
}

}  // namespace
