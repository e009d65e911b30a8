// The room window's colours from one skin colour (sent to it as to every open window), its
// title band over a plain or picture background, the input area of the background kinds that
// style it, and the sizes that follow the scale, checked in the controls and in painted pixels.
#include "chatlines/chat_style.h"
#include "config/color_math.h"
#include "controls/on_scroll_bar.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/picture_cache.h"
#include "model/chat_room_setup.h"
#include "room/chat_form_search.h"
#include "room_fixture.h"

namespace {

// The mask drops the alpha byte after the conversion, so a control's colour and a grabbed pixel
// are compared on red, green and blue alone.
QRgb rgb_of(TColor colour) {
    return gfx_rgb_to_pixel(colour) & 0xFFFFFFu;
}

// Masked like rgb_of, because QImage::pixel returns alpha in its top byte. The point must lie
// inside the image.
QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// The tests open a room window through the RoomTest fixture, change its look by a call to every
// window or to this one, then compare control properties and single pixels of a grab. Most
// expected shades are computed with the gfx_ helpers, so the tests fix which shade a control
// takes, not how a shade is worked out.
class RoomColours : public RoomTest {
protected:
    // A 120 x 90 picture whose every pixel tells where it is.
    QString make_picture() {
        // Red carries the column and green the row: pixel (5, 3) is (65, 143, 200). At this size
        // red ends at 179 and green at 229, so neither channel runs past 255.
        QImage picture(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(60 + x, 140 + y, 200));
        // PNG is lossless, so these exact values can be looked for in the painted window. The
        // check below is an EXPECT because a fatal assertion cannot stand in a function that
        // returns a value.
        const QString file = dir.path() + "/colours_back.png";
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    // The room's setup is filled in and saved before its window is opened under the same key, so
    // the window starts with this background. The result can be null, so callers assert on it
    // first.
    TFM_chat* open_with(const QString& key, int kind, bool edit, const QString& picture) {
        TNY_chat_room_item* room = side->room(key, "kim|lee|park", 2);
        TNY_chat_setup& s = room->chat_setup_info();
        s.select_kind = kind;
        s.select_picture = picture;
        s.select_pic_kind = 1;
        s.select_edit = edit;
        s.select_color = "$00FF8000";
        EXPECT_TRUE(room->save_setup_info());
        TFM_chat* chat = open_shown(key, "kim|lee|park", 2);
        pump(20);
        return chat;
    }
    // The explicit DeferredDelete pass carries out pending deleteLater calls now instead of at
    // some later turn of the event loop. The pointer must not be used afterwards.
    static void close(TFM_chat* chat) {
        chat->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace

TEST_F(RoomColours, ASkinColourSentToTheWindowsColoursEachKindOfControl) {
    TFM_chat* chat = open_shown("R_SKIN_COLOUR", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    const TColor v = 0x00D8C8B8;
    // Two steps away from the skin colour: 24 is expected for borders and gradient ends, 64 for
    // focus.
    const TColor s24 = gfx_color_shade(v, 24), s64 = gfx_color_shade(v, 64);
    forms.apply_skin_color_windows(v);
    const auto c = config();
    EXPECT_EQ(chat->skin_color(), v);
    EXPECT_EQ(chat->bodyColor(), c->get_menu_color());

    // The trace adds the button's object name to a failure, as the same four checks run for each
    // button.
    for (TOnGraphicButton* b : {chat->BTN_emo, chat->BTN_top_more, chat->BTN_notice_close}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->StartColor, v);
        EXPECT_EQ(b->EndColor, s24);
        EXPECT_EQ(b->LineColor, s24);
        EXPECT_EQ(b->hotFontColor, c->Env_count_color);
    }
    EXPECT_EQ(chat->BTN_notice_close->BackColor, gfx_color_shade_strong(v, 64));
    // The member chips take the title's colour.
    TOnListEditor* chips = chat->ED_enter_ids;
    EXPECT_EQ(chips->Color(), chat->Skin_form->CurrentColor);
    EXPECT_EQ(chips->BorderColor(), s24);
    EXPECT_EQ(chips->FocusedBorderColor, s64);
    // The contrast is taken against the chips' own background, which follows the title and can
    // differ from v.
    EXPECT_EQ(chips->CountFontColor, gfx_contrast_color(chips->Color(), c->Env_person_count_color));
    // The search covers the whole widget tree, so an edit added to the window later is held to
    // these colours too.
    for (TOnCustomEdit* edit : chat->findChildren<TOnCustomEdit*>()) {
        EXPECT_EQ(edit->Color(), v);
        EXPECT_EQ(edit->EditStyle().BorderColor(), s24);
        EXPECT_EQ(edit->EditStyle().FocusColor(), s64);
    }
    TOnChatView* view = chat->VIEW_chat;
    EXPECT_EQ(view->BubbleLeftWidth, 10);
    EXPECT_EQ(view->BubbleRightWidth, 10);
    EXPECT_EQ(view->AcceptControlColor, gfx_color_darken(clWindow, 24));
    EXPECT_EQ(view->AcceptPenDeep, 32);
    EXPECT_EQ(view->AcceptBtnHeight, 40);
    EXPECT_EQ(view->EmoticonInfoColor, gfx_color_shade_strong(v, 8));
    const TOnChatStyle* style = view->Style();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->SelColor, gfx_color_darken(clNavy, 16));
    EXPECT_EQ(style->HoverColor, TColor(12632256));
    EXPECT_EQ(style->InfoColor, clBtnFace);
    EXPECT_EQ(style->LinkColor, c->Env_link_text_color);
    // The notice and typing texts in their own greys.
    EXPECT_EQ(chat->LA_notice_text->palette().color(QPalette::WindowText),
              QColor(0x21, 0x25, 0x29));
    EXPECT_EQ(chat->LA_typing->palette().color(QPalette::WindowText), QColor(0x7A, 0x85, 0x8F));
    // Painted: the typing label's text in its grey.
    chat->LA_typing->setText("kim is typing");
    chat->LA_typing->show();
    pump(20);
    // Glyph edges are blended with the background, so the check asks for just one pixel of the
    // exact grey and stops at the first it finds.
    const QImage typing = chat->LA_typing->grab().toImage();
    bool grey_text = false;
    for (int y = 0; y < typing.height() && !grey_text; ++y)
        for (int x = 0; x < typing.width() && !grey_text; ++x)
            grey_text = pixel(typing, x, y) == 0x7A858Fu;
    EXPECT_TRUE(grey_text);
    // The hover bar in the search box's focus colour, framed in a light grey.
    ASSERT_NE(chat->FC_find, nullptr);
    // The colour is read from the search box first and then tied to s64, so a failure shows
    // whether the box or the bar went wrong.
    const TColor brush = chat->FC_find->ED_search->EditStyle().FocusColor();
    EXPECT_EQ(brush, s64);
    // A fixed size makes the two sample points certain: row 0 is the frame and row 1 the first row
    // of the fill.
    chat->PA_more->resize(60, 24);
    const QImage bar = chat->PA_more->grab().toImage();
    EXPECT_EQ(pixel(bar, 30, 1), rgb_of(brush));
    EXPECT_EQ(pixel(bar, 30, 0), 0xEBEBEBu);
    EXPECT_EQ(chat->FC_find->LA_find_count->palette().color(QPalette::WindowText).rgb() & 0xFFFFFFu,
              rgb_of(gfx_contrast_color(brush, clWindowText)));
    grab(chat, "chat_skin_colour");
    close(chat);
}

TEST_F(RoomColours, TheTitleBandBlendsTheBackgroundUnlessItsOwnPictureIsUsed) {
    const QString file = make_picture();
    TFM_chat* chat = open_shown("R_TITLE_BAND", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->Skin_form->SkinActive());
    // Set before the colour is applied, since the choice between blended band and title picture is
    // expected to show in the next PL_set_color.
    update_config([](TNY_dadi_config& c) { c.Env_use_chat_top_bitmap = false; });
    const int b = chat->Skin_form->BorderWidth();
    // Sample column for the pixel checks, 20 right of the middle; the row is three below the
    // border.
    const int x = chat->width() / 2 + 20;

    const TColor colour = 0x00FF8000;
    chat->PL_set_color(colour, false, true);
    pump(20);
    // A light colour gets a darker band and a dark one a lighter band, both by 12, so the band
    // stands out from the background either way.
    const TColor band =
        gfx_is_light_color(colour) ? gfx_color_darken(colour, 12) : gfx_color_lighten(colour, 12);
    EXPECT_TRUE(chat->Skin_form->UseDrawLineCaption);
    EXPECT_EQ(pixel(chat->grab().toImage(), x, b + 3), rgb_of(band));
    grab(chat, "chat_title_blended");

    // A picture background is the band itself, tiled from the left border.
    chat->PL_set_picture(file, false, true, true);
    pump(20);
    EXPECT_FALSE(chat->Skin_form->UseDrawLineCaption);
    // The tile repeats every 120 columns from the border. With x = 270 and b = 4, for instance,
    // column 266 % 120 = 26 gives red 86. Green 143 is picture row 3, so the tiling starts right
    // below the border.
    EXPECT_EQ(pixel(chat->grab().toImage(), x, b + 3),
              qRgb(60 + (x - b) % 120, 143, 200) & 0xFFFFFFu);
    grab(chat, "chat_title_picture");

    // With the title picture the band is that picture again.
    update_config([](TNY_dadi_config& c) { c.Env_use_chat_top_bitmap = true; });
    // The same colour as at the start is applied again, so the changed setting alone accounts for
    // the different band.
    chat->PL_set_color(colour, false, true);
    const QImage strip = gfx_cached_picture(chat->Skin_form->Scheme.ActiveCaptionFile());
    ASSERT_FALSE(strip.isNull());
    // The title's colour is sampled from the caption picture at (2, 2), so the null check above
    // must come first.
    EXPECT_EQ(chat->Skin_form->CurrentColor, gfx_pixel_to_rgb(strip.pixel(2, 2)));
    close(chat);
}

TEST_F(RoomColours, BackgroundKindsTwoAndThreeStyleTheInputArea) {
    const QString file = make_picture();
    // Both kinds are crossed with the area's own style on and off. Each case has its own room key,
    // so no saved setup carries over to the next.
    struct Case {
        const char* key;
        int kind;
        bool edit;
    } cases[] = {{"R_AREA_3_OWN", 3, true},
                 {"R_AREA_3_PLAIN", 3, false},
                 {"R_AREA_2_OWN", 2, true},
                 {"R_AREA_2_PLAIN", 2, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        TFM_chat* chat = open_with(k.key, k.kind, k.edit, file);
        ASSERT_NE(chat, nullptr);
        // With its own style the box takes the window's erase colour; otherwise it stays at the
        // system's window colour.
        const TColor box = k.edit ? chat->form_erase_color(true) : clWindow;
        if (k.kind == 3) EXPECT_FALSE(chat->back_picture().isNull());
        EXPECT_EQ(chat->ED_chat->Color(), box);
        // The own style replaces the plain look as a whole: dividers, gradient and filled
        // background go, and a style sheet appears on the edit panel. Without it the reverse
        // holds.
        EXPECT_EQ(chat->input_dividers(), !k.edit);
        EXPECT_EQ(chat->input_gradient(), k.edit ? int(gtNone) : int(gtDown));
        EXPECT_EQ(chat->PA_chat_bottom->autoFillBackground(), !k.edit);
        EXPECT_EQ(chat->PA_chat_edit->styleSheet().isEmpty(), !k.edit);
        EXPECT_EQ(chat->ED_chat->EmptyFont().Color,
                  gfx_contrast_color(box, gfx_color_darken(clBtnShadow, 96)));
        // The box paints its colour away from its text.
        const QImage shot = chat->ED_chat->grab().toImage();
        EXPECT_EQ(pixel(shot, shot.width() / 2, shot.height() - 3), rgb_of(box));
        // The dividing line along the input area's top, in a shade of the window's colour.
        const QImage area = chat->PA_chat_bottom->grab().toImage();
        // Comparing the match itself with !k.edit checks both ways: the line must be there in the
        // plain style and must be missing in the own style.
        EXPECT_EQ(
            pixel(area, area.width() / 2, 0) == rgb_of(gfx_color_shade(chat->skin_color(), 24)),
            !k.edit);
        if (k.kind == 3 && k.edit) grab(chat, "chat_input_area_over_picture");
        close(chat);
    }
}

TEST_F(RoomColours, SizesFollowTheScaleSentToTheWindows) {
    TFM_chat* chat = open_shown("R_SCALE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    const auto c = config();
    const QImage remote = gfx_cached_picture(skin_image("chat_remote_pc.png"));
    // The title makes room for the picture plus 4 but never falls under 34: a picture 24 high
    // gives 34, one 40 high gives 44.
    EXPECT_EQ(chat->VIEW_chat->AcceptTitleHeight, std::max(34, remote.height() + 4));
    EXPECT_EQ(chat->VIEW_chat->scalefactor, c->Env_scalefactor);
    EXPECT_EQ(chat->LA_notice_text->font().pointSize(), 10);
    EXPECT_EQ(chat->LA_notice_sender->font().pointSize(), 8);
    EXPECT_TRUE(chat->LA_chat_recommend->font().bold());
    EXPECT_EQ(chat->LA_chat_recommend->height(), 20);
    EXPECT_EQ(chat->BTN_notice_close->Font.Size, 10);
    // The chips have two height rules. This precondition makes sure the font height rule is the
    // one checked here; the 32 scaled rule is checked further down.
    ASSERT_TRUE(c->is_over_screen_ppi());
    EXPECT_EQ(chat->ED_enter_ids->height(), c->get_font_height(1));
    const int send_size = chat->BTN_send->Font.Size;

    // At 100 % the chips are 32 scaled; sent twice, the send button keeps its size.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_scalefactor = 0.96f; });
    forms.apply_scale(false);
    pump(20);
    // The configuration is fetched again because c was taken before the update.
    EXPECT_EQ(chat->ED_enter_ids->height(), config()->get_scale_factor(32));
    update_config([](TNY_dadi_config& cfg) { cfg.Env_scalefactor = 1.0f; });
    forms.apply_scale(false);
    // A handler that scaled the current size instead of a base size would drift on the second
    // call, and the comparison with send_size would show it.
    forms.apply_scale(false);
    EXPECT_EQ(chat->BTN_send->Font.Size, send_size);
    EXPECT_EQ(chat->VIEW_chat->scalefactor, 1.0f);
    for (QWidget* w : chat->findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<TOnScrollBar*>(w))
            EXPECT_EQ(bar->DefaultWidth, config()->get_scale_factor(10));
    close(chat);
}

TEST_F(RoomColours, TheTopGrowsByTheSearchRowOnlyWhileTheSearchIsOpen) {
    TFM_chat* chat = open_shown("R_SEARCH_ROW", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    pump(20);
    // Read once the layout has settled; both later positions are measured from it.
    const int top = chat->VIEW_chat->y();
    QTest::mouseClick(chat->BTN_top_search, Qt::LeftButton, {}, QPoint(8, 8));
    pump(20);
    QWidget* row = chat->FC_find->PA_search;
    ASSERT_TRUE(row->isVisible());
    // The row stands in the top bar under the member count: 56 high grows to 94.
    EXPECT_EQ(chat->VIEW_chat->y(), top + 94 - 56);
    grab(chat, "chat_search_row");
    QTest::mouseClick(chat->FC_find->BTN_srh_close, Qt::LeftButton, {}, QPoint(8, 8));
    pump(20);
    EXPECT_FALSE(row->isVisible());
    // Closing must give back exactly the height that opening took.
    EXPECT_EQ(chat->VIEW_chat->y(), top);
    close(chat);
}
