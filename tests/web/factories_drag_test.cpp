// Control factories, the menu-item and shade-frame registries, and drag cards, offscreen.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "controls/custom_progress_bar.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "forms/ny_form.h"
#include "graphics/canvas.h"
#include "graphics/markup_pictures.h"
#include "picture_fixture.h"
#include "web/control_factories.h"
#include "web/drag_images.h"
#include "web/picture_queue.h"

namespace {

// The last argument is a frame count. Counts 4 to 7 share a width of 160 / 4 = 40, so five or
// seven frames do not give 32 or 22. At 8 the strip splits by its real count, 160 / 8 = 20, and 3
// gives 160 / 3 = 53 with the remainder dropped. A zero width or a count of zero or less gives 0,
// so no case divides by zero.
TEST(Factories, FrameWidthOfAPictureStrip) {
    struct Case {
        int width, count, frame;
    } cases[] = {{160, 5, 40}, {160, 4, 40}, {160, 7, 40}, {160, 8, 20},
                 {160, 3, 53}, {160, 0, 0},  {0, 5, 0},    {160, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(image_button_frame_width(c.width, c.count), c.frame) << c.width << "/" << c.count;
}

TEST(Factories, ImageButtonsFromRealPictureStrips) {
    QTemporaryDir dir;
    const QString strip = dir.path() + "/strip.png";
    write_bytes(strip, png_bytes(160, 24));
    QWidget owner;
    TOnGraphicButton button(&owner);
    // Five frames on a 160 pixel strip give the 40 pixel frame of the test above, and the button
    // comes out 2 pixels wider than its frame. With no caption given, the button carries the
    // placeholder "COUNT".
    set_image_button(&button, {}, strip, true, false, ilLeft, false, 24, 100, 5);
    EXPECT_EQ(button.framesize(), 40);
    EXPECT_EQ(button.width(), 42);
    EXPECT_EQ(button.Caption(), "COUNT");
    // The same button is set up a second time: the new count of 8 has to replace the old frame
    // width, 160 / 8 = 20, and the caption now becomes the tooltip.
    set_image_button(&button, "Mail", strip, true, false, ilLeft, false, 24, 100, 8);
    EXPECT_EQ(button.framesize(), 20);
    EXPECT_EQ(button.toolTip(), "Mail");

    // A frame count of 0 must still yield a usable button. An empty caption is remembered in
    // InitialName, which tells the "COUNT" placeholder from a caption the caller really gave.
    TOnGraphicButton* empty = make_image_button(
        &owner, {}, QStringLiteral(NY_PROGRAM_DIR "skin/default/btn_empty_btn.png"), false, 30, 30,
        0);
    EXPECT_TRUE(empty->InitialName);
    EXPECT_TRUE(empty->isHidden()) << "the caller places and shows it";
    EXPECT_EQ(empty->Caption(), "COUNT");
    // The shorter overload gets a real caption, so InitialName stays false. Four frames of the 160
    // pixel strip are 40 wide each, and the button may be wider than that to fit its caption.
    TOnGraphicButton* other = make_image_button(&owner, "Files", strip, true, 24, 10, 4);
    EXPECT_FALSE(other->InitialName);
    EXPECT_EQ(other->framesize(), 40);
    EXPECT_GE(other->width(), 40);
    EXPECT_GT(other->height(), 24) << "room for the caption under the picture";
}

TEST(Factories, TextButtonsTabStatesAndLabels) {
    QWidget owner;
    TOnGraphicButton tab(&owner);
    // The height passed is used as it is, while the width follows from the caption: its text width
    // plus one "W" on either side. The metrics are taken from the button's own font after this
    // call, so the expectation holds for whatever font the machine supplies.
    set_text_image_button(&tab, "Settings", {}, 26, 500, 0);
    const QFontMetrics fm(tab.Font.to_qfont());
    EXPECT_EQ(tab.width(), fm.horizontalAdvance("Settings") + 2 * fm.horizontalAdvance("W"));
    EXPECT_EQ(tab.height(), 26);
    EXPECT_EQ(tab.toolTip(), "Settings");

    // The flag runs against the button's state: true leaves the tab up with the grey font colour,
    // false presses it down, makes the font bold and draws the line in the last colour passed.
    // Swapping the two would mark the wrong tab as the current one.
    set_tab_button_state(&tab, true, 0x00FFFFFF, clRed, clBlack, clBlue);
    EXPECT_EQ(tab.Font.Color, TColor(0x00BDB5AD));
    EXPECT_FALSE(tab.down());
    set_tab_button_state(&tab, false, 0x00FFFFFF, clRed, clBlack, clBlue);
    EXPECT_TRUE(tab.down());
    EXPECT_EQ(tab.LineColor, clBlue);
    EXPECT_TRUE(tab.Font.Style & fsBold);

    // The last flag makes the label a link, with underline, link colour and hand cursor. Without
    // it the label is plain black text.
    TOnSectionLabel* link = make_section_label(&owner, "Open", true);
    EXPECT_EQ(link->Font().Color, TColor(0x00575049));
    EXPECT_TRUE(link->Font().Style & fsUnderline);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(make_section_label(&owner, "Plain", false)->Font().Color, clBlack);
    EXPECT_EQ(make_white_panel(&owner)->BeginColor(), clWhite);

    // A child widget counts as visible only when its parents are shown too, and set_button_caption
    // changes nothing on a hidden button. Without this call the caption check below would fail.
    owner.show();
    TOnBitBtn* btn = new TOnBitBtn(&owner);
    btn->resize(10, 24);
    btn->show();
    set_button_caption(btn, "A much longer caption", true);
    EXPECT_EQ(btn->Caption(), "A much longer caption");
    EXPECT_GT(btn->width(), 10);
    // Once hidden, the button must keep its former caption even though a new one is passed.
    btn->hide();
    set_button_caption(btn, "hidden", true);
    EXPECT_EQ(btn->Caption(), "A much longer caption") << "only a visible button";
}

TEST(Factories, TextTabStyleFollowsTheSettings) {
    QWidget owner;
    TOnGraphicButton* b = make_popup_text_button(&owner, "Sort", 0);
    EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(b->Image_click_popup);
    EXPECT_TRUE(b->UseRightLine);
    const QFontMetrics fm(b->Font.to_qfont());
    EXPECT_EQ(b->width(), fm.horizontalAdvance("Sort"));
    EXPECT_EQ(b->height(), fm.height() + 8) << "no height: the text height + 8";
    EXPECT_EQ(b->BoxStyle, obs_none);
    // The settings are shared by the whole process, so they are changed just for the next button
    // and put back below. Otherwise later tests would measure scaled sizes.
    update_config([](TNY_dadi_config& c) {
        c.Env_btn_roundrect_box = true;
        c.Env_scalefactor = 1.5;
    });
    TOnGraphicButton tab(&owner);
    // The odd starting width of 33 shows that an empty caption leaves the width untouched, while
    // the height is replaced: 20 * 1.5 = 30.
    tab.resize(33, 10);
    set_text_button_style(&tab, {}, 20, false, false);
    EXPECT_EQ(tab.width(), 33) << "no caption keeps the width";
    EXPECT_EQ(tab.height(), 30) << "scaled";
    EXPECT_EQ(tab.BoxStyle, obs_roundrect_no_bottom);
    EXPECT_FALSE(tab.UseCaption);
    update_config([](TNY_dadi_config& c) {
        c.Env_btn_roundrect_box = false;
        c.Env_scalefactor = 1.0;
    });

    TOnBitBtn* round = make_round_button(&owner, "Arial", 11, "LEFT", clRed, clBlue);
    EXPECT_EQ(round->size(), QSize(80, 30));
    EXPECT_TRUE(round->Font.Style & fsBold);
    EXPECT_EQ(round->Font.Color, clBlue);
}

TEST(Factories, LabelEditsChecksBarsAndShapes) {
    QTemporaryDir dir;
    const QString picture = dir.path() + "/search.png";
    // The picture is 20 pixels wide, so the label beside the edit gets 20 + 4 = 24 as long as
    // label_width is not set.
    write_bytes(picture, png_bytes(20, 16));
    QWidget owner;
    TNY_label_edit_look look;
    // The look starts with neither focus colour nor label width, so the first edit shows the
    // fallbacks. Both are filled in later for the second edit, where they must win over white and
    // over the picture's width.
    look.picture_file = picture;
    look.back_colour = clBlack;
    look.border_colour = clRed;
    look.prompt = "Search";
    TOnEdit* e = make_label_edit(&owner, look);
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(e->EditStyle().FocusColor(), clWhite) << "no focus colour: white";
    EXPECT_EQ(e->EditStyle().KillColor(), clWhite);
    EXPECT_EQ(e->EditStyle().BorderHotColor(), clRed);
    EXPECT_EQ(e->EditLabel().Width(), 24) << "the picture's width + 4";
    // The font colour is not part of the look: it is picked to contrast with the back colour, here
    // black, so that typed text stays readable.
    EXPECT_EQ(e->FontColor(), gfx_contrast_color(clBlack, clWindowText));
    EXPECT_EQ(e->EmptyText(), "Search");
    ASSERT_FALSE(e->EditPopupMenu()->actions().isEmpty());
    look.focus_colour = clYellow;
    look.label_width = 50;
    TOnEdit* f = make_label_edit(&owner, look);
    EXPECT_EQ(f->EditStyle().FocusColor(), clYellow);
    EXPECT_EQ(f->EditLabel().Width(), 50);

    TOnCheckBox* check = make_check_box(&owner, "Keep");
    EXPECT_TRUE(check->Glyph_check().BitmapFile().endsWith("btn_check_on.png"));
    EXPECT_TRUE(check->Glyph_uncheck().BitmapFile().endsWith("btn_check_off.png"));
    EXPECT_TRUE(check->image_check());
    EXPECT_TRUE(check->Transparent());
    TOnRadioButton* radio = make_radio_button(&owner, "One");
    EXPECT_TRUE(radio->Glyph_check().BitmapFile().endsWith("btn_radio_on.png"));
    EXPECT_EQ(radio->ColorDisableFont(), TColor(0x00E6E2DE));

    // The bar and the frame are checked where they are painted.
    TCustomProgressBar* bar = make_progress_bar(&owner);
    // Position 10 of 40 fills a quarter of the 200 pixels, so the fill ends near x = 50. The pixel
    // at x = 10 must therefore have the bar colour and the one at x = 150 the background colour.
    bar->resize(200, 8);
    bar->SetMax(40);
    bar->SetPosition(10);
    const QImage shot = bar->grab().toImage();
    EXPECT_EQ(gfx_pixel_to_rgb(shot.pixel(10, 4)), TColor(0x00ED9069));
    EXPECT_EQ(gfx_pixel_to_rgb(shot.pixel(150, 4)), TColor(0x00FBE4DB));
    TShape* frame = make_frame_shape(&owner, false);
    frame->resize(30, 20);
    // Column 0 lies on the frame's border and column 15 in the middle of its 30 pixels, so the two
    // samples tell the line colour from the white filling.
    const QImage drawn = frame->grab().toImage();
    EXPECT_EQ(gfx_pixel_to_rgb(drawn.pixel(0, 10)), TColor(0x00E6E2DE));
    EXPECT_EQ(gfx_pixel_to_rgb(drawn.pixel(15, 10)), clWhite);
    TShape* rounded = make_frame_shape(&owner, true);
    EXPECT_EQ(rounded->Shape(), stRoundRect);
    rounded->setGeometry(140, 70, 100, 20);
    TShape* circle = make_shape(&owner, clRed, clBlue, stCircle);
    EXPECT_EQ(circle->Brush().Color, clBlue);
    circle->setGeometry(220, 96, 30, 30);

    // The controls are laid out after the checks on size and colour, just for the picture saved
    // below. Sizes set here must not move up, as the bar and the frame are sampled at their own
    // sizes first.
    owner.resize(260, 150);
    e->setGeometry(10, 10, 200, 26);
    e->show();
    check->setGeometry(10, 44, 120, 20);
    radio->setGeometry(140, 44, 100, 20);
    bar->move(10, 76);
    frame->setGeometry(10, 96, 200, 40);
    // Saving a picture does not create its folder, so the folder has to exist before the save.
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(owner.grab().save(QStringLiteral(NY_SCREENS_DIR "/factory_controls.png")));
}

TEST(Factories, MenuItemsByKeyAndKind) {
    QMenu menu;
    // The second argument is the item's kind, used by free_menu_items below. The two keys differ
    // only in case, to see that they count as equal. The third item passes true and goes to the
    // top of the menu, although it is made last.
    QAction* a = make_menu_item(nullptr, 3, &menu, {}, false, 0, 1, "KEY", "first");
    QAction* b = make_menu_item(nullptr, 3, &menu, {}, false, 0, 2, "key", "second");
    QAction* c = make_menu_item(nullptr, 4, &menu, {}, true, 0, 3, "other", "top");
    ASSERT_EQ(menu.actions(), (QList<QAction*>{c, a, b}));
    EXPECT_EQ(menu_item_count(), 3);
    // A QPointer turns null when its object is destroyed, so it shows which of the two actions was
    // really deleted, not just taken out of the menu. The raw pointer b must not be used after the
    // deletion.
    QPointer<QAction> later = b, earlier = a;
    delete_menu_item(&menu, "Key");
    EXPECT_TRUE(later.isNull()) << "the later of two equal keys goes";
    EXPECT_FALSE(earlier.isNull());
    EXPECT_EQ(menu.actions(), (QList<QAction*>{c, a}));

    // An action can serve as parent as well as a menu: making an item under it gives it a submenu
    // holding that item.
    QAction* parent = make_menu_item(nullptr, 4, &menu, {}, false, 0, 0, "sub", "More");
    QAction* child = make_menu_item(nullptr, 3, parent, {}, false, 0, 0, "child", "Child");
    ASSERT_NE(parent->menu(), nullptr);
    EXPECT_EQ(parent->menu()->actions(), QList<QAction*>{child});
    int clicks = 0;
    QAction* clicked = make_menu_item(
        nullptr, 5, &menu, [&](QAction*) { ++clicks; }, false, 0, 0, "c", "Click");
    clicked->trigger();
    EXPECT_EQ(clicks, 1);

    // Five items are left here: "first" and "child" of kind 3, "top" and "sub" of kind 4 and "c"
    // of kind 5. Freeing kind 3 takes two of them, one inside the submenu, so 3 remain.
    free_menu_items(3);
    EXPECT_TRUE(earlier.isNull());
    EXPECT_EQ(menu_item_count(), 3);
    free_menu_items(kMenuKindAll);
    EXPECT_EQ(menu_item_count(), 0);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(Factories, OneShadeFramePerControlAndNoneWhileClosing) {
    QWidget window;
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The result tells whether the control was shaded before the call, not whether the call
    // worked. The first call returns false although it makes the frame, and the second returns
    // true and adds no other frame.
    EXPECT_FALSE(show_shade_frame(true, &window, clWindow));
    TOnGradientPanel* frame = find_shade_frame(&window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &window);
    EXPECT_EQ(frame->geometry(), window.rect());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(show_shade_frame(true, &window, clWindow)) << "already shaded";
    EXPECT_EQ(window.findChildren<TOnGradientPanel*>().size(), 1);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(NY_SCREENS_DIR "/shade_frame.png")));
    // Taking the shade off destroys the record of the frame as well, so a further removal finds
    // nothing and returns false.
    EXPECT_FALSE(show_shade_frame(false, &window, clWindow));
    EXPECT_EQ(find_shade_frame(&window), nullptr);
    EXPECT_FALSE(remove_shade_frame(&window));

    QPushButton* inner = new QPushButton(&window);
    // The third argument also disables the control while it is shaded. The same flag has to be
    // passed when the shade is removed, as here, to see the control enabled again.
    set_shade_frame(true, inner, true, clNone, {}, clWindow);
    EXPECT_FALSE(inner->isEnabled()) << "the disable flag";
    set_shade_frame(false, inner, true, clNone, {}, clWindow);
    EXPECT_TRUE(inner->isEnabled());

    // From here on the process counts as closing, and a request for a shade must leave no frame
    // behind. The state is global, so it is reset below before the next test runs.
    set_program_close();
    EXPECT_FALSE(show_shade_frame(true, &window, clWindow));
    EXPECT_EQ(find_shade_frame(&window), nullptr);
    reset_process_state();
    free_shade_frames();
}

TEST(Factories, ControlDisableNeverDisablesAWindow) {
    QWidget window;
    QPushButton* button = new QPushButton(&window);
    EXPECT_FALSE(set_control_disable(true, nullptr));
    // True here does not mean the control is disabled: a window gives true as well but stays
    // enabled, since disabling it would block everything in it. Only a null control gives false.
    EXPECT_TRUE(set_control_disable(true, &window));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(set_control_disable(true, button));
    EXPECT_FALSE(button->isEnabled());
    // Disabling twice needs just one enable: the calls are not counted.
    EXPECT_TRUE(set_control_disable(true, button));
    EXPECT_TRUE(set_control_disable(false, button));
    EXPECT_TRUE(button->isEnabled());
}

// People d1 to d7 are registered before each test with names that follow their ids. Ids such as
// "zz" and "yy" are left out on purpose and stand for unknown people.
class DragCards : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 7; ++i)
            add_person(QStringLiteral("d%1").arg(i), QStringLiteral("Person %1").arg(i));
        font.Name = "Sans";
        font.Size = 9;
    }
    TNY_font font;
};

TEST_F(DragCards, FiveNamesThenTheCountLine) {
    const QString count7 = dictionary_text(91721).replace("%d", "7");
    // The second list ends in a separator. The empty piece after it must not count as an eighth
    // person, so both lists have to give the same card.
    for (const char* ids : {"d1|d2|d3|d4|d5|d6|d7", "d1|d2|d3|d4|d5|d6|d7|"}) {
        const TNY_drag_caption d = drag_card_caption(false, {}, "|", ids);
        const QStringList lines = d.text.split("\r\n");
        // Seven people make six lines: five names and the count line. The count covers all seven,
        // and the dots on the fifth name show that more follow.
        ASSERT_EQ(lines.size(), 6) << ids;
        EXPECT_TRUE(lines[0].contains("Person 1"));
        EXPECT_TRUE(lines[4].endsWith("...")) << "the fifth name";
        EXPECT_FALSE(lines[3].endsWith("..."));
        EXPECT_EQ(lines[5], count7);
        EXPECT_EQ(d.count, 7);
        EXPECT_EQ(d.first_id, "d1");
    }
    const TNY_drag_caption three = drag_card_caption(false, {}, "|", "d1|zz|d3");
    EXPECT_EQ(three.text.split("\r\n").size(), 2) << "unknown ids are skipped, no count line";
    TNY_image_list list;
    EXPECT_TRUE(make_drag_image(list, font, clWhite, false, {}, {}, "|", "d1|d2|d3|d4|d5|d6|d7"));
    EXPECT_LE(list.Width, kDragCardMaxWidth);
    ASSERT_EQ(list.Images.size(), 1u);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(list.Images[0].save(QStringLiteral(NY_SCREENS_DIR "/drag_users.png")));
    // With no known person in the list, or no list, there is nothing to draw and the result is
    // false. Callers must check it before using the image list.
    EXPECT_FALSE(make_drag_image(list, font, clWhite, false, {}, {}, "|", "zz|yy"));
    EXPECT_FALSE(make_drag_image(list, font, clWhite, false, {}, {}, "|", ""));
}

TEST_F(DragCards, AddressEntriesAndLongNames) {
    // Names come here as a comma list and "ADDRESS" takes the place of the separator. The closing
    // comma adds no entry, so the count is 2. Only the first name is shown, with dots, followed by
    // the count line.
    const TNY_drag_caption two = drag_card_caption(false, "Kim,Lee,", "ADDRESS", {});
    EXPECT_EQ(two.text, "Kim...\r\n" + dictionary_text(91721).replace("%d", "2"));
    // A single entry gets neither dots nor a count line.
    EXPECT_EQ(drag_card_caption(true, "Sales,", "|", {}).text, "Sales");
    TNY_image_list list;
    ASSERT_TRUE(make_drag_image(list, font, clWhite, false, {}, "Kim,Lee,", "ADDRESS", {}));
    EXPECT_EQ(list.Height, kDragAvatarAddress + 16);
    // Eighty wide letters need far more room than a card has, so the width must stop exactly at
    // the limit, not just stay below it.
    add_person("long", QString(80, u'W'));
    ASSERT_TRUE(make_drag_image(list, font, clWhite, false, {}, {}, "|", "long"));
    EXPECT_EQ(list.Width, kDragCardMaxWidth) << "cut to the widest card";
}

// Counts the pixels that are exactly navy, the colour looked for as a sign of the count badge. The
// alpha byte is masked off on both sides, and blended edge pixels do not count, so callers should
// compare with zero or a loose lower bound.
int navy_pixels(const QImage& img) {
    int n = 0;
    const QRgb navy = qRgb(0, 0, 128);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (navy & 0xFFFFFF)) ++n;
    return n;
}

TEST_F(DragCards, ChatLineBadgeOnlyAboveOne) {
    TNYChatLineInfo line;
    line.sender_id = "d1";
    line.sender_name = "Person 1";
    line.extra_w().Subject = "Quarterly numbers";
    TNY_image_list list;
    // A null line is refused before anything is drawn.
    EXPECT_FALSE(make_chatline_drag_image(list, font, clWhite, {}, 1, nullptr));
    // For a single line there must be not one navy pixel: the badge appears from a count of 2
    // upwards. With 3, more than 20 pixels are asked for instead of an exact number, as that
    // depends on the font.
    ASSERT_TRUE(make_chatline_drag_image(list, font, clWhite, {}, 1, &line));
    EXPECT_EQ(navy_pixels(list.Images[0]), 0);
    EXPECT_LE(list.Width, kDragCardMaxWidth);
    EXPECT_GE(list.Height, 60);
    ASSERT_TRUE(make_chatline_drag_image(list, font, clWhite, {}, 3, &line));
    EXPECT_GT(navy_pixels(list.Images[0]), 20);
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(list.Images[0].save(QStringLiteral(NY_SCREENS_DIR "/drag_chatline.png")));
}

TEST_F(DragCards, UserPictureDrawnIntoItsControl) {
    QLabel label;
    label.resize(48, 48);
    draw_user_picture("Kim", "/no/such/file.png", &label, true, 9, clWhite);
    EXPECT_TRUE(label.pixmap().isNull()) << "nothing for a missing file";
    // The same call with a picture that exists fills the label. The result has the label's own
    // size of 48 by 48, whatever the size of the file.
    draw_user_picture("Kim", default_user_picture("Kim"), &label, true, 9, clWhite);
    EXPECT_EQ(label.pixmap().size(), QSize(48, 48));
}

}  // namespace
