// The chat tab's pane look and small answers: the room's background and bubble colours, the
// presence marks of members, the emoticon choice and its send, the reply bar's picture and
// the history reloads around a found line.
#include <QImage>
#include <QLabel>
#include <QTest>

#include "chat_tab_fixture.h"
#include "config/color_text.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "model/chat_room_setup.h"
#include "ns/chat_packet.h"
#include "views/chat_send.h"

namespace {

QString picture_file(const QString& folder, const char* name, QRgb colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + u'/' + QString::fromLatin1(name);
    image.save(path);
    return path;
}

}  // namespace

TEST_F(ChatTabHistory, TheRoomsBackgroundAndBubblesFollowItsDisplaySettings) {
    update_config([](TNY_dadi_config& c) { c.Env_use_apply_chat_form_background = true; });
    ASSERT_TRUE(room->prepare_caches());
    TNY_chat_setup& setup = room->chat_setup_info();
    setup.select_kind = 1;
    setup.select_picture = picture_file(dir.path(), "back.png", qRgb(20, 120, 200));
    setup.select_pic_kind = 1;
    setup.select_edit = true;
    setup.select_left_color = QStringLiteral("$00112233");
    setup.select_right_color = QStringLiteral("$00445566");
    ASSERT_TRUE(room->save_setup_info());
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    // A filled picture under the transcript and, with select_edit, under the input too.
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackImageFile(), setup.select_picture);
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackgroundStyle(), bsResizeFill);
    EXPECT_FALSE(tab->VIEW_chat->BackgroundBitmap.isNull());
    EXPECT_EQ(tab->PA_tab_right_chat_edit->BorderStyle(), bsSingle);
    EXPECT_EQ(tab->ED_chat->Color(), tab->PA_tab_right_chat_form->erase_bottom_color());
    EXPECT_EQ(tab->VIEW_chat->BubbleLeftBrushColor, TColor(0x00112233));
    EXPECT_EQ(tab->VIEW_chat->BubbleRightBrushColor, TColor(0x00445566));
    grab(tab->CARD_tab_chat, "chat_tab_picture");

    // A room without settings: white, the default bubbles, which become the room's own.
    TNY_chat_room_item* other = chat_room_list_main().get_chat_item_in_chattingroom("r2");
    ASSERT_TRUE(other);
    click_row("r2");
    ASSERT_EQ(tab->chat_tab_room, other);
    const auto c = config();
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackgroundStyle(), bsNoBitmap);
    EXPECT_EQ(tab->PA_tab_right_chat_form->BeginColor(), clWhite);
    EXPECT_EQ(tab->VIEW_chat->BubbleLeftBrushColor, c->Env_chat_default_color_left);
    EXPECT_EQ(other->chat_setup_info().select_right_color,
              color_to_text(c->Env_chat_default_color_right));
    EXPECT_EQ(tab->ED_chat->Color(), c->Env_chat_edit_color);

    // With the option off the pane takes the skin colour, the bubbles the room's own.
    update_config([](TNY_dadi_config& cfg) {
        cfg.Env_use_apply_chat_form_background = false;
        cfg.Env_skin_color = TColor(0x00EEDDCC);
    });
    click_row("r1");
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackgroundStyle(), bsNoBitmap);
    EXPECT_EQ(tab->PA_tab_right_chat_form->BeginColor(), TColor(0x00EEDDCC));
    EXPECT_EQ(tab->VIEW_chat->BubbleRightBrushColor, TColor(0x00445566));
}

TEST_F(ChatTabHistory, APatternStopsAboveTheInputUnlessItReachesUnderIt) {
    ASSERT_TRUE(room->prepare_caches());
    TNY_chat_setup& setup = room->chat_setup_info();
    setup.select_kind = 2;
    setup.select_edit = false;
    ASSERT_TRUE(room->save_setup_info());
    click_row("r1");
    const QString tile = picture_file(dir.path(), "tile.png", qRgb(200, 200, 100));
    tab->PL_set_pattern_at_chat_tab(tile, true, true);
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackgroundStyle(), bsSplite);
    EXPECT_EQ(tab->PA_tab_right_chat_form->Background().BackgroundBottom,
              tab->PA_tab_right_chat_bottom->height());
    EXPECT_EQ(tab->PA_tab_right_chat_edit->BorderStyle(), bsNone);
    EXPECT_EQ(tab->ED_chat->Color(), config()->get_edit_color());
    room->chat_setup_info().select_edit = true;
    tab->PL_set_pattern_at_chat_tab(tile, false, false);
    EXPECT_EQ(tab->PA_tab_right_chat_form->BackgroundStyle(), bsTiled);
    EXPECT_EQ(tab->PA_tab_right_chat_form->Background().BackgroundBottom, 0);
    EXPECT_EQ(tab->PA_tab_right_chat_edit->BorderStyle(), bsSingle);
}

TEST_F(ChatTabHistory, MembersPresenceMarksFollowTheirState) {
    update_config([](TNY_dadi_config& c) { c.Env_use_mobile_back_fore_state = true; });
    click_row("r1");
    ASSERT_GT(tab->VIEW_chat->LineCount(), 0);
    // The room's presence refresh asks for the senders of the shown lines.
    EXPECT_TRUE(tab->visible_senders().contains("lee"));
    TNYChatUserInfo* lee = tab->VIEW_chat->FindUsers("lee");
    ASSERT_TRUE(lee);
    tab->PL_modify_user_state_at_chat_tab("lee", 2, true);
    const QByteArray online = lee->state_bitmap;
    EXPECT_FALSE(online.isEmpty());
    tab->PL_modify_user_state_at_chat_tab("lee", 9, false);
    EXPECT_NE(lee->state_bitmap, online);
    // A member connected from a phone only shows the mobile mark whatever the state.
    TNY_contacts_item* user = find_contacts_item_of_id("lee");
    ASSERT_TRUE(user);
    const QByteArray offline = lee->state_bitmap;
    user->connect_type_list = QStringList{QStringLiteral("4")};
    ASSERT_TRUE(user->connect_type_only_mobile());
    tab->PL_modify_user_state_at_chat_tab("lee", 9, false);
    EXPECT_NE(lee->state_bitmap, offline);
    // Nobody else in the transcript: nothing to mark.
    tab->PL_modify_user_state_at_chat_tab("nobody", 2, true);
}

TEST_F(ChatTabHistory, ABigEmoticonIsPreviewedAndSentWithTheNextSend) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    bool picker_cleared = false;
    tab->calls.picker_closed = [&] { picker_cleared = true; };
    TNY_chat_tab::TEmoticonChoice choice;
    choice.kind = 18;
    choice.group = QStringLiteral("animal");
    choice.file_name = QStringLiteral("cat01.png");
    choice.picture_file = picture_file(dir.path(), "cat01.png", qRgb(250, 180, 0));
    tab->PL_select_emoticon_at_chat_tab(choice);
    EXPECT_TRUE(picker_cleared);
    EXPECT_TRUE(tab->VIEW_chat->EmoticonInfoVisible);
    EXPECT_EQ(tab->VIEW_chat->EmoticonInfoCaption, dictionary_text(91631));
    EXPECT_TRUE(tab->BTN_send->isEnabled());
    grab(tab->CARD_tab_chat, "chat_tab_emoticon");

    // The send carries the emoticon without any text and hides the preview.
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    QTest::mouseClick(tab->BTN_send, Qt::LeftButton);
    ASSERT_TRUE(wait_sent(TNY_chat_tab_sender::kChatPlain, 1));
    const TNY_chat_packet_fields line = sent_cmd(TNY_chat_tab_sender::kChatPlain).front();
    EXPECT_TRUE(line.font.FontName.startsWith(QStringLiteral("EMOTICON\ranimal\rcat01.png\r")))
        << line.font.FontName.toStdString();
    EXPECT_FALSE(tab->VIEW_chat->EmoticonInfoVisible);

    // A default emoticon goes into the input instead, and the preview stays hidden.
    tab->PL_select_emoticon_at_chat_tab(choice);
    choice.group = QStringLiteral("default");
    choice.image_key = QStringLiteral("smile");
    choice.image_index = 0;
    tab->PL_select_emoticon_at_chat_tab(choice);
    EXPECT_FALSE(tab->VIEW_chat->EmoticonInfoVisible);
    // Another picker kind changes nothing.
    choice.kind = 11;
    choice.group = QStringLiteral("animal");
    tab->PL_select_emoticon_at_chat_tab(choice);
    EXPECT_FALSE(tab->VIEW_chat->EmoticonInfoVisible);
}

TEST_F(ChatTabHistory, TheReplyBarShowsTheSendersPicture) {
    click_row("r1");
    const TNYChatLineInfo* line = tab->VIEW_chat->find_linekey(line_key(5), false, false);
    ASSERT_TRUE(line);
    tab->PL_show_reply_at_chat_tab(*line);
    ASSERT_TRUE(tab->PA_tab_right_chat_reply->isVisibleTo(tab->CARD_tab_chat));
    EXPECT_EQ(tab->IMG_user->geometry(), QRect(16, 12, 24, 24));
    const QImage picture = tab->IMG_user->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(24, 24));
    // Something of the person was drawn: the centre is not the plain window colour.
    EXPECT_NE(picture.pixel(12, 12), picture.pixel(0, 0));
    EXPECT_EQ(tab->LA_reply_sender->x(), 44);
    EXPECT_EQ(tab->LA_reply_contents->y(), 40);
    EXPECT_FALSE(tab->BTN_capture->isEnabled());
    grab(tab->CARD_tab_chat, "chat_tab_reply");
}

TEST_F(ChatTabHistory, AReloadAroundAFoundLineReadsBetweenTheKeys) {
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    ASSERT_TRUE(tab->VIEW_chat->FirstReadData);
    // The unread correction of the first read runs on its worker and locks the room meanwhile.
    ASSERT_TRUE(side->pump_until(5000, [&] { return !room->Fdml_working; }));
    // The work message for the tab: cleared first, then read around the found line.
    tab->PL_data_velmor_get_chat_history(100014, "r1|" + line_key(3) + "|FALSE",
                                         QStringLiteral("TRUE"), QStringLiteral("TAB_FORM"));
    const auto asked = requests_of("GET_TBL_CHAT_RECV_LINE_BETWEEN");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].params.startsWith("ROOM_KEY=r1|ST_LINE_KEY=" + line_key(3).toUtf8()))
        << asked[0].params.toStdString();
    EXPECT_TRUE(hints.contains(dictionary_text(99020)));
    EXPECT_FALSE(tab->FC_loading);
    // Without a line key 100014 reads the page around the room's oldest shown line.
    ASSERT_TRUE(side->pump_until(5000, [&] { return !room->Fdml_working; }));
    tab->PL_data_velmor_get_chat_history(100014, "r1", QStringLiteral("TRUE"),
                                         QStringLiteral("TAB_FORM"));
    EXPECT_GE(requests_of("GET_TBL_CHAT_RECV_LINE_CLUSTER").size(), 2u);
    // A room the tab does not show is left to its own window.
    tab->PL_data_velmor_get_chat_history(100014, "r2|" + line_key(3) + "|TRUE",
                                         QStringLiteral("TRUE"), QStringLiteral("TAB_FORM"));
    EXPECT_EQ(requests_of("GET_TBL_CHAT_RECV_LINE_BETWEEN").size(), 1u);
}
