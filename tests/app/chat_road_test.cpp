// The chat road of the assembled client against the local servers, driven by clicks and keys:
// demo1 opens the chat with Cleo (demo3) from the buddy tree; Cleo is a second client in a
// process of its own (chat_listener) who reads what she is shown. A typed line goes out with
// Enter, the file button sends a file, Cleo's line shows in the active window with its read
// mark cleared, a second login shows the room's history, and an emoticon picked in the panel or
// typed as its text form goes out with the line and shows as its picture.
#include "chat_road.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QWheelEvent>
#include <atomic>

#include "addons/ai_form.h"
#include "capture_overlay/capture_reply.h"
#include "chat_typing.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/html_text.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "dialogs/select_user.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "exif_photo.h"
#include "fetch/fetch_client.h"
#include "forms/scheme_form.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "localdb/sqlite_log_writes.h"
#include "main/main_layout_events.h"
#include "main/main_menus.h"
#include "meeting_peer.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "messages/pending_uploads.h"
#include "messages/window_calls.h"
#include "model/buddy_treeview.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/chat_search_writer.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "msgbox/view_kinds_form.h"
#include "ns/ns_client.h"
#include "peers/http_peer.h"
#include "platform/event_wait.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "room/collect_view.h"
#include "room/font_picker.h"
#include "room/thread_form.h"
#include "rows/chat_line_builder.h"
#include "settings_ui/setup_form.h"
#include "views/chat_input.h"
#include "views/line_handlers_viewer.h"
#include "web/web_services.h"

namespace {

TEST_F(ChatRoad, AKoreanAndEnglishLineWithALinkGoesOutWithEnterAndCleoGetsIt) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString key = chat->room_item()->room_key();
    const QString text = QString::fromUtf8("안녕하세요 Cleo, see https://example.com/plan?id=7");
    type(chat->ED_chat, text);
    EXPECT_TRUE(chat->BTN_send->isEnabled());
    chat->ED_chat->clear();
    const TSeen line = send_to_cleo(chat, text);
    ASSERT_FALSE(line.line_key.isEmpty()) << seen.size() << " records";
    EXPECT_EQ(line.room_key, key);
    EXPECT_EQ(line.sender, "demo1");
    EXPECT_TRUE(chat->ED_chat->Text().isEmpty());
    // The sender's own transcript shows the line at once, as one row: its link stays in it,
    // no preview row of its own under it.
    // The line takes the server's key when the server's answer arrives, which may come after
    // the peer saw the line.
    QStringList rows;
    for (int waited = 0; waited <= 5000 && rows.isEmpty(); waited += 50) {
        if (waited) QTest::qWait(50);
        for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
                l && l->Linekey == line.line_key)
                rows << l->Text;
    }
    EXPECT_EQ(rows, QStringList{text});
    grab_window(chat, "chat-road-sent");
}

// The server's count of a line's readers (an unread-count push for the room) shows on the line
// in the open window.
TEST_F(ChatRoad, TheServersUnreadCountOfALineShowsInTheOpenWindow) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString text = QStringLiteral("counted by the server");
    ASSERT_FALSE(send_to_cleo(chat, text).line_key.isEmpty());
    TNYChatLineInfo* line = shown_line(chat, text);
    ASSERT_TRUE(line);
    // The line under the server's key once its answer came.
    ASSERT_TRUE(run_until([&] { return !line->Linekey.startsWith("NO_LINE_KEY"); }, 5000));
    // Cleo reads it first: her receipt would take one off the server's count.
    ASSERT_TRUE(run_until([&] { return line->unread_count == 0; }, 5000)) << line->unread_count;
    const int before = line->unread_count;
    // The room key at 8 and the "key,count|" list at 144 of the packet (its head included).
    QByteArray body = chat->room_item()->room_key().toUtf8();
    body.resize(136, '\0');
    body += (line->Linekey + QStringLiteral(",7|")).toUtf8();
    ASSERT_TRUE(tell_servers("pushhex demo1 4250 " + body.toHex()));
    EXPECT_TRUE(run_until([&] { return line->unread_count == 7; }, 5000))
        << "before " << before << ", now " << line->unread_count;
}

TEST_F(ChatRoad, TheFileButtonSendsTheChosenFileToCleo) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_file->isVisible());
    // The file record goes out once the upload is done.
    ASSERT_TRUE(send_file_by_button(chat, "quarterly plan.txt", 20000))
        << seen.size() << " records";
    EXPECT_EQ(script->asked().size(), 1u);
    grab_window(chat, "chat-road-file");
}

// A phone's photo, stored turned with its EXIF orientation, chosen with the file button: the
// transcript shows it upright, as the picture viewer does; its record takes the picture to Cleo
// (her line shows it before she fetches the file), and the room's history shows it again when
// the window opens again.
TEST_F(ChatRoad, APhonesPhotoChosenWithTheFileButtonShowsUprightHereAndInCleosRecord) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString path = dir.path() + "/IMG_0412.jpg";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sideways_photo(320, 160));
    f.close();
    script->answer(umk_ok, path, udk_file_dialog);
    QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
    const auto is_record = [](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("IMG_0412.jpg");
    };
    ASSERT_TRUE(cleo_got(is_record));
    const auto upright = [](const QImage& shown, const char* where) {
        ASSERT_FALSE(shown.isNull()) << where;
        EXPECT_LT(shown.width(), shown.height()) << where;
        const QRgb top = shown.pixel(shown.width() / 2, shown.height() / 4),
                   bottom = shown.pixel(shown.width() / 2, shown.height() * 3 / 4);
        EXPECT_GT(qRed(top), 200) << where;
        EXPECT_LT(qBlue(top), 60) << where;
        EXPECT_GT(qBlue(bottom), 200) << where;
        EXPECT_LT(qRed(bottom), 60) << where;
    };
    const auto shown_photo = [&](const char* where) {
        const TNYChatLineInfo* photo = nullptr;
        EXPECT_TRUE(run_until(
            [&] {
                for (int i = 0; i < chat->VIEW_chat->LineCount() && !photo; ++i)
                    if (const TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                        l && !l->graphic_stream.isEmpty() && l->url.endsWith(u"IMG_0412.jpg"))
                        photo = l;
                return photo != nullptr;
            },
            5000))
            << where;
        if (!photo) return;
        const QImage shown = QImage::fromData(photo->graphic_stream);
        EXPECT_EQ(shown.size(), QSize(photo->width, photo->height)) << where;
        upright(shown, where);
    };
    shown_photo("sent");
    grab_window(chat, "chat-road-photo-upright");
    const TSeen record = *std::find_if(seen.begin(), seen.end(), is_record);
    // After the description (its line break left out in what her client printed) the picture.
    const qsizetype jpeg = record.text.indexOf("FFD8FF");
    ASSERT_GT(jpeg, 0) << qPrintable(record.text);
    upright(QImage::fromData(QByteArray::fromHex(record.text.mid(jpeg).toLatin1()), "JPEG"),
            "Cleo's record");

    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    shown_photo("opened again");
}

// A picture line sent to oneself from its menu keeps its picture: the own room's line shows it
// as the room's line did, not as a bare file card.
TEST_F(ChatRoad, APictureSentToMeFromItsLineMenuTakesItsPictureAlong) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString path = dir.path() + "/harbour.jpg";
    QImage picture(240, 160, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(path, "JPG"));
    script->answer(umk_ok, path, udk_file_dialog);
    QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
    ASSERT_TRUE(
        cleo_got([](const TSeen& s) { return s.chat_cmd == 15035 && s.text.contains("harbour"); }));
    TNYChatLineInfo* line = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = 0; i < chat->VIEW_chat->LineCount() && !line; ++i)
                if (TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                    l && !l->graphic_stream.isEmpty() && l->url.endsWith(u"harbour.jpg"))
                    line = l;
            return line && line->DrawLineInfo;
        },
        5000));
    chat->VIEW_chat->refresh_force();
    QApplication::processEvents();
    const TNYChatDrawLineInfo* row = line->DrawLineInfo;
    QTest::mouseClick(chat->VIEW_chat, Qt::RightButton, {},
                      QPoint(row->Left + row->Width / 2,
                             row->Top + row->Height / 2 - chat->VIEW_chat->get_vert_pos()));
    ASSERT_TRUE(chat->PM_chat_popup_menu->isVisible());
    ASSERT_TRUE(chat->PM_popup_chat_sendTOme->isVisible());
    QTest::mouseClick(
        chat->PM_chat_popup_menu, Qt::LeftButton, {},
        chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_chat_sendTOme).center());

    const QString own_key = make_room_key(false, "demo1|demo1", u'|', true);
    QString kept;
    EXPECT_TRUE(run_until(
        [&] {
            QStringList rows;
            tell_servers("lines", &rows);
            for (const QString& r : rows)
                if (r.startsWith("kept " + own_key) && r.contains("harbour.jpg")) kept = r;
            return !kept.isEmpty();
        },
        10000));
    const qsizetype jpeg = kept.indexOf("FFD8FF");
    ASSERT_GT(jpeg, 0) << qPrintable(kept.left(300));
    const QImage sent = QImage::fromData(QByteArray::fromHex(kept.mid(jpeg).toLatin1()), "JPEG");
    ASSERT_FALSE(sent.isNull());
    EXPECT_GT(qRed(sent.pixel(sent.width() / 2, sent.height() / 2)), 150);
}

// The room's collection opens from the chat window's collection button: one window on the
// room's pictures; the file sent before shows as a file tile; Esc closes it.
TEST_F(ChatRoad, TheCollectionButtonShowsTheRoomsFilesAndEscClosesIt) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(send_file_by_button(chat, "minutes.txt", 5000));
    ASSERT_TRUE(chat->BTN_top_collect->isVisible());
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
    TFM_collect_view* w = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            w = collect_view_form();
            return w && w->isVisible() && !w->kind().isEmpty();
        },
        5000));
    EXPECT_EQ(w->room_item(), chat->room_item());
    EXPECT_EQ(w->kind(), "PICTURE");
    EXPECT_EQ(w->LA_empty->text(), dictionary_text(500130));
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_EQ(w->kind(), "FILE");
    bool tile = false;
    for (int i = 0; i < w->VIEW_collect->LineCount(); ++i)
        tile = tile || w->VIEW_collect->PeekChatLineInfo(i)->StyleNo == lk_thumnail;
    EXPECT_TRUE(tile);
    // A click on the tile selects it for the download button: its check mark turns on.
    TOnChatView* tiles = w->VIEW_collect;
    TNYChatLineInfo* file_tile = nullptr;
    for (int i = 0; i < tiles->LineCount() && !file_tile; ++i)
        if (TNYChatLineInfo* l = tiles->GetChatLineInfo(i); l->StyleNo == lk_thumnail)
            file_tile = l;
    ASSERT_TRUE(file_tile && file_tile->DrawLineInfo);
    const TNYChatDrawLineInfo* drawn = file_tile->DrawLineInfo;
    // The tile names its sender (Ada, who sent it) and shows the file type's icon at its
    // top-left: pixels there other than the tile's own fill.
    EXPECT_EQ(
        file_tile->sender_name,
        get_user_display_name(nullptr, find_contacts_item_of_id(own_user_id()), 2, false, false));
    {
        tiles->refresh_force();
        const QImage tile = tiles
                                ->grab(QRect(drawn->Left, drawn->Top - tiles->get_vert_pos(),
                                             drawn->Width, drawn->Height))
                                .toImage();
        ASSERT_GT(tile.width(), 50);
        const QRgb fill = tile.pixel(4, tile.height() / 2);
        int icon = 0;
        for (int y = 10; y < 42 && y < tile.height(); ++y)
            for (int x = 10; x < 42; ++x) icon += tile.pixel(x, y) != fill;
        EXPECT_GT(icon, 100) << "no type icon on the file tile";
    }
    ASSERT_FALSE(drawn->checkbox_rect.isEmpty()) << "no check mark";
    const QRect mark_box = drawn->checkbox_rect.translated(0, -tiles->get_vert_pos());
    const QPoint away(tiles->width() - 5, tiles->height() - 5);
    const auto mark_shot = [&] {
        QTest::mouseMove(tiles, away);
        tiles->refresh_force();
        return tiles->grab(mark_box).toImage();
    };
    const QImage unchosen = mark_shot();
    QTest::mouseMove(tiles, mark_box.center());
    QTest::mouseClick(tiles, Qt::LeftButton, {}, mark_box.center());
    EXPECT_TRUE(file_tile->selected);
    EXPECT_EQ(tiles->SelectedLines().size(), 1u);
    EXPECT_NE(mark_shot(), unchosen) << "the chosen tile shows no check mark";
    // Every kind's tab lies within the window, the last one too: a click on it shows its kind.
    int right = 0;
    for (TOnGraphicButton* b :
         {w->BTN_picture, w->BTN_file, w->BTN_mention, w->BTN_poll, w->BTN_noti})
        if (b->isVisibleTo(w->PA_kind)) right = std::max(right, b->geometry().right());
    EXPECT_LT(right, w->PA_kind->width());
    const QPoint notices = w->BTN_noti->geometry().center();
    ASSERT_EQ(w->PA_kind->childAt(notices), w->BTN_noti);
    QTest::mouseClick(w->BTN_noti, Qt::LeftButton, {}, w->BTN_noti->mapFrom(w->PA_kind, notices));
    EXPECT_EQ(w->kind(), "NOTICE");
    grab_window(w, "collect-road-notices");
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    // A second press brings the same window up.
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
    EXPECT_EQ(collect_view_form(), w);
    grab_window(w, "collect-road-files");
    // The room windows' frame: its pin keeps the window above the others.
    TOnSchemeForm* frame = w->Skin_form;
    ASSERT_TRUE(frame && frame->SkinActive());
    EXPECT_EQ(frame->Caption.Text, w->windowTitle());
    ASSERT_GE(frame->TopMostBtn_idx(), 0);
    const TRect pin = frame->Button(frame->TopMostBtn_idx()).R;
    QTest::mouseClick(frame, Qt::LeftButton, {},
                      QPoint((pin.Left + pin.Right) / 2, (pin.Top + pin.Bottom) / 2));
    EXPECT_TRUE(w->top_most);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QPointer<TFM_collect_view> alive(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return alive.isNull(); }, 3000));
}

// A line made the room's notice from its menu shows in the window's notice bar; a click on the
// bar's text opens the notice in its own window, which holds the line it shows (the bar hands
// over a copy made for the click, gone once the click is done).
TEST_F(ChatRoad, TheNoticeBarsTextOpensTheNoticeInAWindowThatKeepsItsLine) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(send_to_cleo(chat, "the bus leaves at eight").text.isEmpty());
    ASSERT_TRUE(right_click_line(chat, "the bus leaves at eight"));
    ASSERT_TRUE(chat->PM_popup_add_notice->isVisible());
    QTest::mouseClick(chat->PM_chat_popup_menu, Qt::LeftButton, {},
                      chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_add_notice).center());
    ASSERT_TRUE(run_until(
        [&] {
            return chat->PA_notice->isVisible() &&
                   chat->LA_notice_text->text().startsWith("the bus leaves at eight");
        },
        10000));
    QTest::mouseClick(chat->LA_notice_text, Qt::LeftButton, {},
                      QPoint(10, chat->LA_notice_text->height() / 2));
    TFM_recv_msg* shown = nullptr;
    ASSERT_TRUE(run_until([&] { return (shown = shown_window<TFM_recv_msg>()) != nullptr; }));
    ASSERT_TRUE(shown->msg_lineinfo());
    EXPECT_EQ(shown->msg_lineinfo(), shown->FC_retried_line.get());
    shown->resize(shown->width() + 30, shown->height() + 10);
    EXPECT_TRUE(shown->msg_lineinfo()->Text.startsWith("the bus leaves at eight"));
    ASSERT_TRUE(run_until(
        [&] {
            return shown->DED_msg_content && shown->DED_msg_content->has_document() &&
                   !shown->DED_msg_content->writing();
        },
        10000));
    // Its body shows the notice.
    EXPECT_TRUE(shown->DED_msg_content->body_text().contains("the bus leaves at eight"))
        << shown->DED_msg_content->body_text().toStdString();
    run_until([] { return false; }, 700);
    grab_window(shown, "chat-road-notice-window");
}

// The window asks the server for the room's notice a moment after a line was made the notice;
// closed while the server is slow with the answer, it is freed once the answer is read.
TEST_F(ChatRoad, ARoomWindowClosedWhileItAsksForTheNewNoticeGoesCleanly) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(send_to_cleo(chat, "the van is at the gate").text.isEmpty());
    ASSERT_TRUE(right_click_line(chat, "the van is at the gate"));
    ASSERT_TRUE(tell_servers("slow 2500 CHAT_NOTICE_INFO"));
    QTest::mouseClick(chat->PM_chat_popup_menu, Qt::LeftButton, {},
                      chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_add_notice).center());
    // The ask goes out half a second later; the window closes while it waits.
    const QPointer<TFM_chat> window(chat);
    bool closed_waiting = false;
    QTimer::singleShot(1200, form.get(), [&] {
        ASSERT_TRUE(window);
        closed_waiting = window->FC_notice_line == nullptr;  // the answer has not come
        window->close();
    });
    EXPECT_TRUE(run_until([&] { return window.isNull(); }, 8000));
    EXPECT_TRUE(closed_waiting);
    ASSERT_TRUE(tell_servers("slow 0 CHAT_NOTICE_INFO"));
}

// The font button's picker: bold and OK make the room's font once the picker is gone, stored
// with the room's settings.
TEST_F(ChatRoad, TheFontButtonsPickerMakesTheRoomsFontOnOk) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const int style = chat->FC_chat_font.FontStyle;
    int shown = 0;
    std::function<void()> drive = [&] {
        TFM_view_font* picker = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFM_view_font*>(top); f && f->isVisible()) picker = f;
        if (!picker) {
            QTimer::singleShot(50, drive);
            return;
        }
        shown = font_picker_count();
        QTest::mouseClick(picker->BTN_fontBold, Qt::LeftButton);
        grab_window(picker, "font-picker-road");
        QTest::mouseClick(picker->BTN_ok, Qt::LeftButton);
    };
    QTimer::singleShot(50, drive);
    QTest::mouseClick(chat->BTN_font, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(run_until([&] { return chat->FC_chat_font.FontStyle != style; }, 3000));
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_TRUE(room->load_setup_info());
    EXPECT_EQ(room->chat_setup_info().select_fontstyle, chat->FC_chat_font.FontStyle);
    EXPECT_TRUE(run_until([&] { return font_picker_count() == 0; }, 3000));
}

TEST_F(ChatRoad, CleosLineInTheActiveWindowLosesItsReadMark) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const TSeen own = send_to_cleo(chat, "lunch?");
    ASSERT_FALSE(own.line_key.isEmpty());
    // Cleo read it: its mark goes.
    ASSERT_TRUE(run_until(
        [&] {
            const TNYChatLineInfo* line = find_chat_line_of_key(chat->VIEW_chat, own.line_key);
            return line && line->unread_count == 0;
        },
        10000));
    cleo_says(own.room_key, "yes, at noon");
    TNYChatLineInfo* hers = shown_line(chat, "yes, at noon");
    ASSERT_NE(hers, nullptr);
    // Read in the active window: no "1" stays on it.
    EXPECT_TRUE(run_until([&] { return hers->unread_count == 0; }, 10000))
        << "unread " << hers->unread_count;
    // Opened again, the room shows both lines read.
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    for (const char* text : {"lunch?", "yes, at noon"}) {
        TNYChatLineInfo* line = shown_line(chat, text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->unread_count, 0) << text;
    }
    grab_window(chat, "chat-road-read");
}

// Lines that come while another window is the active one stay unread; going back to the room's
// window reads them, and Cleo gets the receipt.
TEST_F(ChatRoad, LinesThatCameWhileAnotherWindowWasActiveAreReadOnGoingBack) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString key = chat->room_item()->room_key();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QStringList texts = {"first while away", "second while away", "third while away"};
    for (const QString& t : texts) cleo_says(key, t);
    std::vector<TNYChatLineInfo*> lines;
    for (const QString& t : texts) {
        lines.push_back(shown_line(chat, t));
        ASSERT_NE(lines.back(), nullptr) << qPrintable(t);
    }
    QTest::qWait(300);
    for (TNYChatLineInfo* l : lines) EXPECT_EQ(l->unread_count, 1) << qPrintable(l->Text);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    for (TNYChatLineInfo* l : lines)
        EXPECT_TRUE(run_until([&] { return l->unread_count == 0; }, 5000)) << qPrintable(l->Text);
    EXPECT_TRUE(cleo_got([&](const TSeen& s) {
        return s.chat_cmd == 15031 &&
               (s.line_key == lines.back()->Linekey || s.text.contains(lines.back()->Linekey));
    })) << qPrintable(lines.back()->Linekey);
}

TEST_F(ChatRoad, ASecondLoginOpensTheRoomWithItsHistory) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString key = chat->room_item()->room_key();
    const TSeen own = send_to_cleo(chat, "see you tomorrow");
    ASSERT_FALSE(own.line_key.isEmpty());
    cleo_says(key, "bye for now");
    ASSERT_NE(shown_line(chat, "bye for now"), nullptr);
    ASSERT_TRUE(run_until(
        [&] {
            const TNYChatLineInfo* line = find_chat_line_of_key(chat->VIEW_chat, own.line_key);
            return line && line->unread_count == 0;
        },
        10000));
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    ASSERT_TRUE(log_out());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->room_item()->room_key(), key);
    // Both lines come back from the room's history, in their order.
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList shown = texts(chat->VIEW_chat);
            const qsizetype mine = shown.indexOf("see you tomorrow");
            return mine >= 0 && shown.indexOf("bye for now") > mine;
        },
        10000))
        << qPrintable(texts(chat->VIEW_chat).join(" / "));
    // Both were read before the logout: no unread mark comes back with them.
    for (const char* text : {"see you tomorrow", "bye for now"}) {
        TNYChatLineInfo* line = shown_line(chat, text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->unread_count, 0) << text;
    }
    grab_window(chat, "chat-road-history");
}

namespace {

std::atomic<int> g_window_file_syncs{0};
// The first file synced on the window thread (written and read there only).
std::string g_window_synced_file;

void count_window_file_sync(const char* path, int) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    if (++g_window_file_syncs == 1 && path) g_window_synced_file = path;
}

}  // namespace

// Closing the room's window and logging out let go of the room's files: their last
// connections' closes copy the logs into the files, which waits for the disk, on a worker and
// not on the window thread. The next login opens the files whole, with every line.
TEST_F(ChatRoad, ALogoutClosesTheRoomFilesOffTheWindowThreadAndTheNextLoginFindsThemWhole) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString key = chat->room_item()->room_key();
    const QStringList sent = numbered_lines("before the logout ", 4);
    for (const QString& line : sent) ASSERT_FALSE(send_to_cleo(chat, line).line_key.isEmpty());
    g_window_file_syncs = 0;
    g_window_synced_file.clear();
    set_slow_sync_observer(&count_window_file_sync, 0);
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    const bool out = log_out();
    set_slow_sync_observer(nullptr, 0);
    db_install_sync_watch();
    ASSERT_TRUE(out);
    EXPECT_EQ(g_window_file_syncs, 0) << "the first: " << g_window_synced_file;

    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList shown = texts(chat->VIEW_chat);
            qsizetype at = -1;
            for (const QString& line : sent)
                if ((at = shown.indexOf(line, at + 1)) < 0) return false;
            return true;
        },
        10000))
        << qPrintable(texts(chat->VIEW_chat).join(" / "));
    // The room's file holds every line once, in order, and is sound.
    const QStringList stored = stored_texts(key);
    for (const QString& line : sent) EXPECT_EQ(stored.count(line), 1) << qPrintable(line);
    QDirIterator it(dir.path(), {"chat_room_demo1.db"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    TNY_sqlite_db db;
    ASSERT_TRUE(
        db.open(it.next(), config()->Env_db_encrypt ? db_session_key() : QByteArray(), false));
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
}

// A line of Cleo's opens the room's window, whose first history page holds that line too: it
// shows once, under one day separator, in a room the client knew and in one it did not.
TEST_F(ChatRoad, CleosLineOpensTheWindowAndShowsOnce) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "known room" : "new room");
        seen_once_in_opened_window(known, known ? "are you there?" : "a new room");
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible()) w->close();
        ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    }
}

void ChatRoad::seen_once_in_opened_window(bool known, const QString& text) {
    QString key = make_room_key(false, "demo1|demo3", u'|', true);
    if (known) {
        TFM_chat* chat = open_chat_with_cleo();
        ASSERT_NE(chat, nullptr);
        key = chat->room_item()->room_key();
        chat->close();
        ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    }
    // The server keys her line: the one relayed and the one in the history are the same.
    cleo_says(key, text, true);
    TFM_chat* opened = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TFM_chat*>(top);
                    w && w->isVisible() && w->room_item() && w->room_item()->room_key() == key)
                    opened = w;
            return opened != nullptr;
        },
        10000));
    ASSERT_NE(shown_line(opened, text), nullptr);
    // The first page has come in once the window is no longer loading.
    run_until([&] { return !opened->FC_loading_data; }, 5000);
    run_until([] { return false; }, 500);
    const QStringList shown = texts(opened->VIEW_chat);
    EXPECT_EQ(shown.count(text), 1) << qPrintable(shown.join(" / "));
    int breaks = 0;
    for (int i = 0; i < opened->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = opened->VIEW_chat->PeekChatLineInfo(i);
            l && l->StyleNo == lk_break)
            ++breaks;
    EXPECT_EQ(breaks, 1) << qPrintable(shown.join(" / "));
    grab_window(opened, known ? "chat-road-opened-known" : "chat-road-opened-new");
}

TEST_F(ChatRoad, BenAddedByCleoRenamesTheRoomAndTheNewNameReachesTheLocalChatList) {
    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
    cleo_says(key, "let us ask Ben");
    ASSERT_TRUE(run_until(
        [&] { return chat_room_list_main().get_chat_item_in_chattingroom(key) != nullptr; },
        10000));
    const QString path = db_file_paths().chat_list;
    const QString sql =
        "SELECT room_title || '/' || room_users FROM tbl_chat_list WHERE "
        "room_key = '" +
        key + "'";
    ASSERT_TRUE(run_until([&] { return column(path, sql).size() == 1; }, 10000))
        << column(path, sql).join(',').toStdString();
    EXPECT_FALSE(column(path, sql).value(0).contains("Ben Demo"));
    // Her add-member command from the server: the room is named after its members again, and
    // a room job writes the new name and members to the local list.
    cleo.write(("invite " + key + "\tdemo1|demo3\tdemo2\n").toUtf8());
    EXPECT_TRUE(run_until(
        [&] {
            return column(path, sql) ==
                   QStringList{"Ben Demo (Sales),Cleo Demo (Sales)/Ben Demo|Cleo Demo"};
        },
        10000))
        << column(path, sql).join(',').toStdString();
    const TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->Fattend_ids.split('|').contains("demo2"));
}

// The phrase menu names each phrase's key; the key puts the phrase at the caret with the menu
// closed too. A memo's phrase and a key without a phrase leave the input as it is.
TEST_F(ChatRoad, AChatPhrasesKeyPutsThePhraseIntoTheInputAndItGoesToCleo) {
    struct TRemove {
        ~TRemove() { QFile::remove(hotkey_file_name()); }
    } remove;
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    const auto stored = [](const char* text) {
        return QString::fromLatin1(QByteArray(text).toBase64());
    };
    phrases.add_hotkey("HK_CHAT", "chat", "BASE64", "Ctrl+3", stored("see you at ten"), "Meeting");
    phrases.add_hotkey("HK_MEMO", "note", "BASE64", "Ctrl+4", stored("a memo's phrase"), "Memo");
    ASSERT_TRUE(phrases.SaveFile());
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->ED_chat->setFocus();
    type(chat->ED_chat, "Ok, ");
    QTest::keyClick(chat->ED_chat, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(chat->ED_chat, Qt::Key_4, Qt::ControlModifier);
    QTest::keyClick(chat->ED_chat, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(chat->ED_chat->toPlainText(), "Ok, see you at ten");
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    EXPECT_TRUE(cleo_got([](const TSeen& s) { return s.text == "Ok, see you at ten"; }));
}

TEST_F(ChatRoad, TheEmoticonButtonsPickGoesIntoTheLineAndATypedFormShowsAsItsPicture) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const TNY_emoticons& table = eml_emoticons();
    ASSERT_GT(table.Count(), 0) << "the shipped emoticon set is loaded";
    // In the panel: the default set's tab, then its first emoticon.
    QString picked;
    bool opened = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<TFM_view_kinds*>(top);
            if (!panel || !panel->isVisible() || opened) continue;
            opened = true;
            const qsizetype tab = panel->strip_keys().indexOf("default.png");
            auto* strip =
                panel->PA_top_select->findChild<QToolButton*>(QStringLiteral("strip_%1").arg(tab));
            if (strip) QTest::mouseClick(strip, Qt::LeftButton);
            grab_window(panel, "chat-road-emoticons");
            const TNYChatLineInfo* first = panel->VIEW_content->PeekChatLineInfo(0);
            const auto* links = panel->VIEW_content->GetLinkinfo(0);
            if (!first || !links || links->empty()) return;
            picked = first->extra().image_key;
            const TNYChatLinkInfo& box = links->front();
            QTest::mouseClick(
                panel->VIEW_content, Qt::LeftButton, {},
                QPoint(box.Left + box.Width / 2,
                       box.Top + box.Height / 2 - panel->VIEW_content->get_vert_pos()));
        }
    });
    poll.start();
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return opened && chat->ED_chat->get_object_count() == 1; }, 5000))
        << "picked " << qPrintable(picked);
    poll.stop();
    ASSERT_FALSE(picked.isEmpty());
    type(chat->ED_chat, " and :)");
    const QString smile = eml_text_form_key(table, ":)");
    ASSERT_FALSE(smile.isEmpty());
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    // The picked emoticon travels as its code, the typed form as typed.
    const QString sent = "/" + picked + "/ and :)";
    ASSERT_TRUE(cleo_got([&](const TSeen& s) { return s.text == sent; }))
        << qPrintable(seen.empty() ? QString() : seen.back().text);
    // Both show as pictures: the line holds their codes, and the table knows them.
    TNYChatLineInfo* own = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = 0; i < chat->VIEW_chat->LineCount() && !own; ++i)
                if (TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                    l && l->Text.startsWith("/" + picked + "/"))
                    own = l;
            return own != nullptr;
        },
        5000));
    EXPECT_EQ(own->Text, "/" + picked + "/ and /" + smile + "/");
    EXPECT_GE(table.find_imageindex(picked), 0);
    grab_window(chat, "chat-road-emoticon-line");
}

// The link drops and comes back: the renewal closes the room's window, and the line typed in it
// and not sent yet comes back when the room opens again, ready to go.
TEST_F(ChatRoad, ALineTypedBeforeTheLinkIsRenewedComesBackWhenTheRoomOpensAgain) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString typed = QString::fromUtf8("회의는 3시, not sent yet");
    type(chat->ED_chat, typed);
    ASSERT_TRUE(renew_link());
    TFM_chat* again = open_chat_with_cleo();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ED_chat->toPlainText(), typed);
    QTest::keyClick(again->ED_chat, Qt::Key_Return);
    EXPECT_TRUE(cleo_got([&](const TSeen& s) { return s.text == typed; }));
    // Given back once: the room's next window starts empty.
    EXPECT_TRUE(take_kept_chat_input(again->room_item()->room_key()).isEmpty());
    // Kept for this login only: what is left at a logout is forgotten.
    type(again->ED_chat, "left behind");
    ASSERT_TRUE(renew_link());
    ASSERT_TRUE(log_out());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    TFM_chat* later = open_chat_with_cleo();
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->ED_chat->toPlainText().isEmpty())
        << qPrintable(later->ED_chat->toPlainText());
}

// Cleo talks on while demo1 is away: when demo1 logs in again and opens the room, every line
// that came meanwhile reaches her local file once, in order, also those older than the page
// the window shows first.
TEST_F(ChatRoad, LinesThatCameWhileAwayAreStoredOnceWhenTheRoomOpensAgain) {
    const QStringList away = numbered_lines("away line ", 75);
    QString key;
    ASSERT_NO_FATAL_FAILURE(away_while_cleo_talks(away, key));
    ASSERT_NE(open_chat_with_cleo(), nullptr);
    QStringList expected{"before the break"};
    expected << away;
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 20000))
        << qPrintable(stored_texts(key).join(" / "));
}

// The servers keep and relay one of demo1's lines but their answer with its key never comes;
// 500 newer lines go and are answered. The first then shows as not sent, with its error
// button; a click sends it once more under its key, the servers answer it, the button goes,
// and the servers' record, Cleo and the local file have it once.
TEST_F(ChatRoad, ALineWhoseKeyAnswerNeverCameShowsAsNotSentAndItsButtonSendsItOnce) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString text = QStringLiteral("no answer came for this");
    ASSERT_TRUE(tell_servers("mute demo1"));
    const TSeen own = send_to_cleo(chat, text);
    ASSERT_FALSE(own.line_key.isEmpty());
    const TNYChatLineInfo* line = shown_line(chat, text);
    ASSERT_NE(line, nullptr);
    const QString key = line->Linekey;
    ASSERT_TRUE(key.startsWith("NO_LINE_KEY_")) << qPrintable(key);
    EXPECT_NE(line->DownloadState, rdsError);
    for (int i = 0; i <= 500; ++i) {
        type(chat->ED_chat, QStringLiteral("newer %1").arg(i));
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    }
    ASSERT_TRUE(run_until([&] { return servers_keep("newer ", 501); }, 60000));
    const auto unsent = [&] {
        const TNYChatLineInfo* l = chat->VIEW_chat->find_linekey(key, false, false);
        return l && l->DownloadState == rdsError;
    };
    ASSERT_TRUE(run_until(unsent, 20000));
    QPoint button = error_button(chat->VIEW_chat, key);
    ASSERT_FALSE(button.isNull());
    grab_window(chat, "chat-line-not-sent");
    QTest::mouseClick(chat->VIEW_chat, Qt::LeftButton, {}, button);
    // The servers' answer renames it; it shows as sent again.
    EXPECT_TRUE(run_until(
        [&] {
            const TNYChatLineInfo* l = chat->VIEW_chat->find_linekey(key, false, false);
            return !l && !stored_keys(own.room_key, text).value(0).startsWith("NO_LINE_KEY_");
        },
        15000));
    EXPECT_TRUE(servers_keep(text, 1));
    EXPECT_EQ(stored_keys(own.room_key, text).size(), 1);
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i); l && l->Text == text)
            EXPECT_NE(l->DownloadState, rdsError);
    // Sent twice in all (the first time and the click), relayed once.
    QStringList packets;
    ASSERT_TRUE(tell_servers("packets 5003", &packets));
    EXPECT_EQ(packets.filter(key).size(), 2);
    run_until([] { return false; }, 500);
    EXPECT_EQ(cleo_count(text), 1);
}

// demo1 stored a line but the program died before the link took it: the servers never had it.
// Started again, the room's first read sends it once under the key it was stored under; the
// servers, Cleo and the local file then have it once, under the servers' key.
TEST_F(ChatRoad, ALineTheServersNeverGotBeforeAKillGoesOnceWhenItsRoomOpensAfterTheRestart) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const TSeen before = say_then_log_out(chat, "the line before the kill");
    ASSERT_FALSE(before.line_key.isEmpty());
    const QString room = before.room_key;
    const QString text = QStringLiteral("stored but never sent");
    const QString key = QStringLiteral("NO_LINE_KEY_demo120261228000000001");
    ASSERT_GE(store_unsent_row(room, before.line_key, key, text), 1);
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    ASSERT_NE(open_chat_with_cleo(), nullptr);
    EXPECT_TRUE(cleo_got([&](const TSeen& s) { return s.text == text; }, 15000));
    EXPECT_TRUE(run_until([&] { return servers_keep(text, 1); }, 15000));
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList keys = stored_keys(room, text);
            return keys.size() == 1 && !keys[0].startsWith("NO_LINE_KEY_");
        },
        15000))
        << qPrintable(stored_keys(room, text).join(" "));
    // Once: a second opening of the room sends nothing more.
    QStringList packets;
    ASSERT_TRUE(tell_servers("packets 5003", &packets));
    EXPECT_EQ(packets.filter(key).size(), 1);
    run_until([] { return false; }, 500);
    EXPECT_EQ(cleo_count(text), 1);
    EXPECT_TRUE(servers_keep(text, 1));
}

// Two lines typed within one millisecond (or after a renewed link's login set the server time
// back) while the first still waits for the servers' answer with its key: the servers keep
// and relay both, and demo1's local file must too. The first one's answer never comes (mute);
// the renewed link sends it again, and in the end each line is stored once under the servers'
// key.
TEST_F(ChatRoad, TwoLinesOfOneMillisecondAreBothStoredWhileTheFirstWaitsForItsKey) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString room = chat->room_item()->room_key();
    const QString first = QStringLiteral("first of the millisecond");
    const QString second = QStringLiteral("second of the millisecond");
    ASSERT_TRUE(tell_servers("mute demo1"));
    const QDateTime instant = QDateTime::currentDateTimeUtc();
    set_clock([instant] { return instant; });
    for (const QString& text : {first, second}) {
        type(chat->ED_chat, text);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    }
    set_clock({});
    ASSERT_TRUE(cleo_got([&](const TSeen& s) { return s.text == second; }));
    ASSERT_TRUE(cleo_got([&](const TSeen& s) { return s.text == first; }));
    ASSERT_TRUE(run_until([&] { return servers_keep("of the millisecond", 2); }, 10000));
    // The second's answer came; the first waits under the key it went with.
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList a = stored_keys(room, first), b = stored_keys(room, second);
            return a.size() == 1 && a[0].startsWith("NO_LINE_KEY_") && b.size() == 1 &&
                   !b[0].startsWith("NO_LINE_KEY_");
        },
        10000))
        << qPrintable(stored_texts(room).join(" / "));
    const QPointer<TFM_chat> before = chat;
    ASSERT_TRUE(renew_link());
    ASSERT_NE(room_after_renewal(before), nullptr);
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList a = stored_keys(room, first), b = stored_keys(room, second);
            return a.size() == 1 && !a[0].startsWith("NO_LINE_KEY_") && b.size() == 1 &&
                   a[0] != b[0];
        },
        15000))
        << qPrintable(stored_keys(room, first).join(" ") + " / " +
                      stored_keys(room, second).join(" "));
    EXPECT_TRUE(servers_keep(first, 1));
    EXPECT_TRUE(servers_keep(second, 1));
    run_until([] { return false; }, 500);
    EXPECT_EQ(cleo_count(first), 1);
    EXPECT_EQ(cleo_count(second), 1);
}

// Cleo talks on while demo1 is away, and goes on once demo1 is back but before it opens the
// room: her newest lines come live, the earlier ones lie beyond the window's first page. Opened,
// the room's local file holds every line once, in order.
TEST_F(ChatRoad, LinesOfTheBreakAndThoseThatCameLiveBeforeTheRoomOpenedAreAllStored) {
    const QStringList away = numbered_lines("away line ", chat_page_data_first_count + 10);
    QString key;
    ASSERT_NO_FATAL_FAILURE(away_while_cleo_talks(away, key));
    const QStringList live = numbered_lines("live line ", 5);
    for (const QString& line : live) {
        cleo_says(key, line);
        run_until([] { return false; }, 20);
    }
    ASSERT_TRUE(run_until([&] { return stored_texts(key).endsWith(live.back()); }, 10000))
        << qPrintable(stored_texts(key).join(" / "));
    ASSERT_NE(open_chat_with_cleo(), nullptr);
    QStringList expected{"before the break"};
    expected << away << live;
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 20000))
        << qPrintable(stored_texts(key).join(" / "));
}

// demo1's last line reached the servers, but the program died before their answer with its key
// came: the local files keep it under the key it was sent under, the newest row there. Cleo
// talks on meanwhile; started again, demo1 stores her lines, and its own line once, under the
// servers' key.
TEST_F(ChatRoad, LinesAfterOneWhoseKeyAnswerNeverCameReachTheLocalFileAfterTheRestart) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(send_to_cleo(chat, "the line before").line_key.isEmpty());
    const TSeen own = say_then_log_out(chat, "sent as it was killed");
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    const QString sent = sent_key_of(own.text);
    ASSERT_FALSE(sent.isEmpty());
    ASSERT_GE(forget_server_key(key, own.line_key, sent), 2);
    // More than a page: the earliest lie below the page the window shows first.
    const QStringList later = numbered_lines("after the kill ", chat_page_data_count + 10);
    ASSERT_TRUE(cleo_says_while_away(key, later, "after the kill "));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    QStringList expected{"the line before", "sent as it was killed"};
    expected << later;
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 20000))
        << qPrintable(stored_texts(key).join(" / "));
    // Sent again or not, the servers and Cleo have it once.
    run_until([] { return false; }, 500);
    EXPECT_TRUE(servers_keep(own.text, 1));
    EXPECT_EQ(cleo_count(own.text), 1);
}

// demo1 sends Cleo a file and the program dies while the file server holds the end of its
// upload. What the kill leaves on disk is kept aside: the room's local file without the file's
// line, and the list of uploads the servers have not confirmed. (The program here ends by a
// logout instead, the upload cut off, and that state is put back before it logs in again.)
// gone: the file is removed before the restart.
void ChatRoad::upload_cut_by_kill(const QString& name, bool gone, QString& room_key,
                                  QString& path) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(send_to_cleo(chat, "before the file").line_key.isEmpty());
    room_key = chat->room_item()->room_key();
    ASSERT_TRUE(tell_servers("uploads hold"));
    path = dir.path() + "/" + name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'k'));
    f.close();
    script->answer(umk_ok, path, udk_file_dialog);
    QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return held_uploads() == 1; }, 15000));
    ASSERT_NE(shown_line(chat, name), nullptr);
    // The disk as the kill leaves it.
    const QString list = pending_uploads_file(), kept = dir.path() + "/pending_at_kill";
    QFile::remove(kept);
    QFile::copy(list, kept);
    EXPECT_TRUE(stored_texts(room_key).filter(name).isEmpty());
    ASSERT_TRUE(tell_servers("uploads cut"));
    ASSERT_TRUE(run_until([&] { return held_uploads() == 0; }, 15000));
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    ASSERT_TRUE(log_out());
    ASSERT_TRUE(tell_servers("uploads go"));
    QFile::remove(list);
    QFile::copy(kept, list);
    if (gone) ASSERT_TRUE(QFile::remove(path));
    read_cleo();
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(),
                             [&](const TSeen& s) { return s.text.contains(name); }));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
}

// Started again, the room shows the file's line at once and sends the file again under it:
// Cleo gets it once, the servers keep it once, the local file stores it once, and the list of
// unconfirmed uploads is empty once the servers' answer came.
TEST_F(ChatRoad, AFileWhoseUploadAKillCutOffGoesAgainWhenItsRoomOpensAfterTheRestart) {
    QString key, path;
    ASSERT_NO_FATAL_FAILURE(upload_cut_by_kill("cut-off.txt", false, key, path));
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(shown_line(chat, "cut-off.txt"), nullptr) << "no line for the file after the restart";
    const auto is_file = [](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("cut-off.txt");
    };
    ASSERT_TRUE(cleo_got(is_file, 15000));
    EXPECT_TRUE(run_until([&] { return servers_keep("cut-off.txt", 1); }, 10000));
    EXPECT_TRUE(run_until([&] { return pending_uploads(key).empty(); }, 10000));
    EXPECT_TRUE(
        run_until([&] { return stored_texts(key).filter("cut-off.txt").size() == 1; }, 10000))
        << qPrintable(stored_texts(key).join(" / "));
    read_cleo();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), is_file), 1);
    int shown = 0;
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
            l && l->Text == u"cut-off.txt")
            ++shown;
    EXPECT_EQ(shown, 1);
    grab_window(chat, "chat-road-upload-again");
}

// demo1's upload ended and its file record went, but the program died before the servers had
// it: the local file keeps the record under the key it was sent under, and the list of
// unconfirmed uploads holds it as sent. (Put in place from a file sent before, under a name of
// its own, while demo1 is logged out.) Started again, the room's first read sends the record
// once under that key: Cleo and the servers get it once, the local file keeps it once under
// the servers' key, and the list is empty once their answer came.
TEST_F(ChatRoad, AFileRecordTheServersNeverGotBeforeAKillGoesOnceWhenItsRoomOpensAfterTheRestart) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(send_file_by_button(chat, "told.txt", 3000));
    const QString room = chat->room_item()->room_key();
    const char* records =
        "SELECT line_key FROM tbl_chat_line_recv WHERE room_key = :room AND chat_type = 'R'";
    QStringList kept;
    ASSERT_TRUE(run_until(
        [&] {
            kept = stored(records, room);
            return kept.size() == 1 && !kept[0].startsWith("NO_LINE_KEY_");
        },
        10000));
    const QString told = stored(
        "SELECT chat_contents FROM tbl_chat_line_recv WHERE room_key = :room AND chat_type = 'R'",
        room)[0];
    ASSERT_TRUE(told.startsWith("told.txt|")) << qPrintable(told);
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    ASSERT_TRUE(log_out());
    // What the kill leaves.
    const QString key = QStringLiteral("NO_LINE_KEY_demo120261228000000003");
    QString description = told;
    description.replace("told.txt", "never-told.txt");
    ASSERT_GE(store_unsent_row(room, kept[0], key, description), 1);
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    ASSERT_TRUE(note_pending_upload({room, key, dir.path() + "/never-told.txt", 3000,
                                     QStringLiteral("20261228000000"), false}));
    mark_pending_upload_sent(key, true);
    ASSERT_NE(open_chat_with_cleo(), nullptr);
    const auto is_record = [](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.startsWith("never-told.txt|");
    };
    EXPECT_TRUE(cleo_got(is_record, 15000));
    EXPECT_TRUE(run_until([&] { return servers_keep("never-told.txt", 1); }, 15000));
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList keys = stored_keys(room, description);
            return keys.size() == 1 && !keys[0].startsWith("NO_LINE_KEY_");
        },
        15000))
        << qPrintable(stored_keys(room, description).join(" "));
    EXPECT_TRUE(run_until([&] { return pending_uploads(room).empty(); }, 10000));
    QStringList packets;
    ASSERT_TRUE(tell_servers("packets 5003", &packets));
    EXPECT_EQ(packets.filter(key).size(), 1);
    run_until([] { return false; }, 500);
    read_cleo();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), is_record), 1);
    EXPECT_TRUE(servers_keep("never-told.txt", 1));
}

// The file was removed before the restart: its line shows as not sent, its error button says
// why, and the list keeps the entry until the line leaves the room.
TEST_F(ChatRoad, AFileWhoseUploadAKillCutOffShowsAsNotSentWhenTheFileIsGone) {
    QString key, path;
    ASSERT_NO_FATAL_FAILURE(upload_cut_by_kill("gone-file.txt", true, key, path));
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    TNYChatLineInfo* line = shown_line(chat, "gone-file.txt");
    ASSERT_NE(line, nullptr) << "no line for the file after the restart";
    chat->VIEW_chat->GotoBottom();
    chat->VIEW_chat->refresh_force();
    QApplication::processEvents();
    EXPECT_EQ(line->DownloadState, rdsError);
    EXPECT_TRUE(line->extra().Subject.contains(path)) << qPrintable(line->extra().Subject);
    ASSERT_NE(line->DrawLineInfo, nullptr);
    bool error_button = false;
    for (const auto& run : line->DrawLineInfo->ChatLines)
        error_button = error_button || run.Value == chat->VIEW_chat->ErrorViewCaption;
    EXPECT_TRUE(error_button);
    grab_window(chat, "chat-road-upload-not-sent");
    // Nothing went out meanwhile, and the entry stays while the line shows.
    run_until([] { return false; }, 500);
    EXPECT_FALSE(servers_keep("gone-file.txt", 1));
    EXPECT_EQ(pending_uploads(key).size(), 1U);
}

// demo1 comes back to a room where Cleo said more than the window's first page: the room's
// catch-up fetches the rest into the local file page by page behind the window. The link drops
// while the server is slow with such a page: the renewal frees the rooms only once the catch-up
// has let go of its room, and opened again the room's local file holds every line once.
TEST_F(ChatRoad, ARenewalWhileTheRoomsCatchUpWaitsForAPageKeepsTheRoomUntilItEnds) {
    const QStringList away = numbered_lines("away line ", chat_page_data_first_count + 80);
    QString key;
    ASSERT_NO_FATAL_FAILURE(away_while_cleo_talks(away, key));
    // The catch-up's pages (the lines after a key) come 8 s after they are asked for: the
    // renewal starts well before, while the first one is on its way.
    ASSERT_TRUE(tell_servers("slow 8000 a.line_key >"));
    QPointer<TFM_chat> before(open_chat_with_cleo());
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(run_until([] { return is_dml_chat_work(); }, 10000));
    ASSERT_TRUE(tell_servers("drop demo1"));
    // The renewal closes the window once the catch-up let go of the room; the pages come at
    // once again after it.
    ASSERT_TRUE(run_until([&] { return before.isNull(); }, 20000));
    ASSERT_TRUE(tell_servers("slow 0 a.line_key >"));
    ASSERT_NE(room_after_renewal(before), nullptr);
    QStringList expected{"before the break"};
    expected << away;
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 30000))
        << qPrintable(stored_texts(key).join(" / "));
}

// The unread counts of a room's first page are asked of the query server, the room's history
// locked meanwhile; the servers hold that answer back. The window's close returns at once and
// lets go of the lock (opened again at once, the room shows its lines); a renewal of the link
// closes the window again and frees the room without waiting either; the answers that come
// later find their room gone. Opened after the renewal, the room shows the servers' count and
// its local file holds it.
TEST_F(ChatRoad, NeitherAWindowsCloseNorARenewalWaitsForTheRoomsHeldUnreadCountAnswer) {
    // Lines kept here and on the server: the counts of the first page are asked of the server.
    update_config([](TNY_dadi_config& c) { c.Env_use_save_option = 2; });
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString text = QStringLiteral("read by Cleo before the close");
    const TSeen own = send_to_cleo(chat, text);
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    TNYChatLineInfo* line = shown_line(chat, text);
    ASSERT_TRUE(line);
    ASSERT_TRUE(run_until(
        [&] { return !line->Linekey.startsWith("NO_LINE_KEY") && line->unread_count == 0; },
        10000));
    const QString line_key = line->Linekey;
    QPointer<TFM_chat> first(chat);
    chat->close();
    ASSERT_TRUE(run_until([&] { return first.isNull(); }, 5000));
    // The local file still counts her as not having read it (her receipt came while the room
    // was closed): the next first page shows 1 until the server's count comes.
    const auto stored_count = [&] {
        return stored(
            "SELECT unread_count FROM tbl_chat_line_recv WHERE room_key = :room AND "
            "line_key = :text",
            key, line_key);
    };
    int marked = 0;
    for_each_line_file([&](TNY_sqlite_db& db) {
        TNY_sqlite_statement st = db.prepare(
            "UPDATE tbl_chat_line_recv SET unread_count = 1 WHERE room_key = :room AND "
            "line_key = :key");
        st.bind(":room", key);
        st.bind(":key", line_key);
        if (st.exec()) marked += db.changes();
    });
    ASSERT_GT(marked, 0);
    ASSERT_TRUE(tell_servers("slow 8000 b.line_num_date, b.unread_count"));
    const auto room_now = [&] { return chat_room_list_main().get_chat_item_in_chattingroom(key); };
    const auto counts_dropped = [&] {
        return log->lines()
            .filter("room " + key + " gone")
            .filter("PL_fetch_thread_adjust_unread_count_read_data_completed")
            .size();
    };

    // The close while the answer is held.
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(run_until([&] { return room_now() && room_now()->Fdml_working; }, 10000));
    QPointer<TFM_chat> second(chat);
    QElapsedTimer closing;
    closing.start();
    chat->close();
    EXPECT_LT(closing.elapsed(), 1000);
    ASSERT_TRUE(run_until([&] { return second.isNull(); }, 5000));
    EXPECT_TRUE(run_until([&] { return room_now() && !room_now()->Fdml_working; }, 1000));

    // Opened again at once, its first read is not refused; its own answer is held too.
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    line = shown_line(chat, text);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->unread_count, 1);
    ASSERT_TRUE(run_until([&] { return room_now() && room_now()->Fdml_working; }, 10000));

    // The renewal closes the window and frees the room; the window thread never stands still
    // for the answer meanwhile (a 10 ms timer's longest gap).
    QElapsedTimer since_tick;
    qint64 longest = 0;
    QTimer watchdog;
    watchdog.setInterval(10);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [&] { longest = std::max(longest, since_tick.restart()); });
    since_tick.start();
    watchdog.start();
    QPointer<TFM_chat> third(chat);
    ASSERT_TRUE(renew_link());
    watchdog.stop();
    EXPECT_LT(longest, 2000);
    ASSERT_TRUE(third.isNull());
    // Both held answers come after their room let go of them and change nothing.
    EXPECT_TRUE(run_until([&] { return counts_dropped() == 2; }, 20000)) << counts_dropped();
    EXPECT_EQ(stored_count(), QStringList{"1"});

    ASSERT_TRUE(tell_servers("slow 0 b.line_num_date, b.unread_count"));
    chat = room_after_renewal(third);
    ASSERT_NE(chat, nullptr);
    line = shown_line(chat, text);
    ASSERT_TRUE(line);
    EXPECT_TRUE(run_until([&] { return line->unread_count == 0; }, 10000)) << line->unread_count;
    EXPECT_TRUE(run_until([&] { return stored_count() == QStringList{"0"}; }, 10000))
        << qPrintable(stored_count().join(","));
}

// Cleo goes on typing while demo1's link is renewed: opened again, the room holds every line
// once, in the window and in the local files (there in their order).
TEST_F(ChatRoad, LinesTypedWhileTheLinkIsRenewedAreInTheRoomOpenedAgain) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    QPointer<TFM_chat> before(chat);
    const TSeen own = send_to_cleo(chat, "before the drop");
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    ASSERT_TRUE(tell_servers("drop demo1"));
    QStringList meanwhile;
    for (int i = 0; i < 30; ++i)
        meanwhile << QStringLiteral("meanwhile %1").arg(i, 2, 10, QChar('0'));
    for (const QString& line : meanwhile) {
        cleo_says(key, line);
        run_until([] { return false; }, 30);
    }
    // The renewal closes the room's window; a line of hers that comes after it may open it
    // again.
    chat = room_after_renewal(before);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(
        run_until([&] { return servers_keep("meanwhile ", int(meanwhile.size())); }, 20000));
    QStringList expected{"before the drop"};
    expected << meanwhile;
    EXPECT_TRUE(run_until(
        [&] {
            QStringList shown =
                texts(chat->VIEW_chat)
                    .filter(QRegularExpression("^(before the drop|meanwhile \\d+)$"));
            return shown == expected;
        },
        20000))
        << qPrintable(texts(chat->VIEW_chat).join(" / "));
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 20000))
        << qPrintable(stored_texts(key).join(" / "));
}

// Cleo's line reaches demo1's client just before its link drops, while the client is busy (its
// queue pumps held): the renewal goes ahead of it, so the client handles it while reconnecting.
// She talks on meanwhile; the room opened again holds every line in its local file, once, in
// order.
TEST_F(ChatRoad, ALineTheDroppedLinkLeftQueuedReachesTheLocalFileAfterTheRenewal) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    QPointer<TFM_chat> before(chat);
    const TSeen own = send_to_cleo(chat, "before the drop");
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    ASSERT_TRUE(run_until([&] { return stored_texts(key).contains("before the drop"); }, 10000));
    const QStringList later = numbered_lines("later ", chat_page_data_first_count + 5);
    {
        const TNY_pump_hold busy;
        cleo_says(key, "left on the old link");
        ASSERT_TRUE(run_until(
            [&] {
                QStringList kept;
                return tell_servers("lines", &kept) &&
                       !kept.filter("left on the old link").isEmpty();
            },
            10000));
        // The client's receive worker reads it into the queue.
        run_until([] { return false; }, 300);
        // Cleo talks on as the link drops: more than a page after it, so the page the window
        // shows first once opened again does not bring it.
        for (const QString& line : later) cleo_says(key, line);
        ASSERT_TRUE(tell_servers("drop demo1"));
        ASSERT_TRUE(run_until([&] { return servers_keep("later ", int(later.size())); }, 20000));
        ASSERT_TRUE(run_until([] { return ns_client()->reconnecting(); }, 15000));
    }
    chat = room_after_renewal(before);
    ASSERT_NE(chat, nullptr);
    QStringList expected{"before the drop", "left on the old link"};
    expected << later;
    EXPECT_TRUE(run_until([&] { return stored_texts(key) == expected; }, 20000))
        << qPrintable(stored_texts(key).join(" / "));
}

// demo1's line goes into a link the server is closing and is never read there. The client is
// busy (its queue pumps held) as the link is renewed, and a line of Cleo's on the new link
// comes before the answer to the renewal's login is handled. Once the link is renewed the line
// goes again, reaches Cleo once, is kept once on the servers and takes the servers' key in the
// local file.
TEST_F(ChatRoad, ALineTheClosingLinkNeverDeliveredGoesAgainOnTheRenewedLink) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    QPointer<TFM_chat> before(chat);
    const TSeen own = send_to_cleo(chat, "before the loss");
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    ASSERT_TRUE(tell_servers("lose demo1"));
    const QString lost = QString::fromUtf8("회의록 sent as the link closed");
    QStringList new_link;
    {
        const TNY_pump_hold busy;
        type(chat->ED_chat, lost);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        ASSERT_TRUE(run_until([] { return ns_client()->reconnecting(); }, 15000));
        // The renewal, first in the queue, logs in on the new link; Cleo's lines reach the
        // client once the servers have that login.
        ASSERT_TRUE(run_recv_queue_tick());
        QElapsedTimer talking;
        talking.start();
        while (ns_client()->reconnecting() && talking.elapsed() < 15000) {
            cleo_says(key, QStringLiteral("on the new link %1").arg(new_link.size()));
            new_link << QStringLiteral("on the new link %1").arg(new_link.size());
            run_until([] { return !ns_client()->reconnecting(); }, 300);
        }
        ASSERT_FALSE(ns_client()->reconnecting());
    }
    ASSERT_NE(room_after_renewal(before), nullptr);
    EXPECT_TRUE(cleo_got([&](const TSeen& s) { return s.text == lost; }, 15000));
    const auto kept_once = [&] { return servers_keep(lost, 1); };
    EXPECT_TRUE(run_until(kept_once, 10000));
    EXPECT_TRUE(run_until(
        [&] {
            const QStringList stored = stored_texts(key);
            return stored.size() == 2 + new_link.size() && stored.count(lost) == 1 &&
                   stored[0] == "before the loss" &&
                   std::all_of(new_link.begin(), new_link.end(),
                               [&](const QString& l) { return stored.contains(l); });
        },
        10000))
        << qPrintable(stored_texts(key).join(" / "));
    // Taken by the servers once, shown to Cleo once, and no line of the local file is left
    // waiting for its key.
    run_until([] { return false; }, 500);
    read_cleo();
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [&](const TSeen& s) { return s.text == lost; }), 1);
    EXPECT_TRUE(kept_once());
    EXPECT_TRUE(run_until(
        [&] {
            TNY_sqlite_db db;
            QDirIterator it(dir.path(), {"chat_room_demo1.db"}, QDir::Files,
                            QDirIterator::Subdirectories);
            if (!it.hasNext() ||
                !db.open(it.next(), config()->Env_db_encrypt ? db_session_key() : QByteArray(),
                         false))
                return false;
            return db.scalar(
                       "SELECT COUNT(*) FROM tbl_chat_line_recv WHERE line_key LIKE "
                       "'NO_LINE_KEY_%'") == u"0";
        },
        10000));
}

// Cleo's lines that come while demo1's link is renewed are unread on the servers until demo1
// reads them: while the room has no window they stay unread there; once its window is open
// and active, the renewal's catch-up brings them in (more than the window's first page, and
// the page then holds only demo1's own newer lines) and they are read on the servers.
TEST_F(ChatRoad, LinesThatCameDuringARenewalAreReadOnTheServersOnlyInAnOpenWindow) {
    // A line for a room without a window opens it hidden, blinking in the task bar. With the
    // default (the window opened at once) the room would have a window after all, which reads
    // or not as the window system happens to activate it.
    update_config([](TNY_dadi_config& c) {
        c.Env_chat_recv_type_visible = true;
        c.Env_chat_use_open_window = true;
        c.Env_chat_use_open_window_opt = 1;
    });
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const TSeen own = send_to_cleo(chat, "before the drops");
    ASSERT_FALSE(own.line_key.isEmpty());
    const QString key = own.room_key;
    // Cleo's lines of the servers with the head, and how many of them demo1 has not read.
    const auto unread_of = [&](const QString& head, int& lines) {
        QStringList kept;
        int unread = 0;
        lines = 0;
        if (!tell_servers("lines", &kept)) return -1;
        for (const QString& l : kept) {
            const QStringList f = l.mid(5).split('\t');
            if (!l.startsWith("kept ") || f.size() < 5 || f[2] != "demo3" ||
                !f.mid(4).join('\t').startsWith(head))
                continue;
            ++lines;
            unread += f[3].toInt() > 0;
        }
        return unread;
    };
    const int page = chat_page_data_first_count + 10;
    int lines = 0;

    // No window: the room's lines stay unread through the renewal.
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    ASSERT_TRUE(tell_servers("drop demo1"));
    ASSERT_TRUE(cleo_says_while_away(key, numbered_lines("closed ", 20), "closed "));
    ASSERT_TRUE(
        run_until([] { return ns_client()->Connected() && !ns_client()->reconnecting(); }, 20000));
    // A line of hers may open the room hidden, blinking in the task bar: that is no reading.
    run_until([] { return false; }, 2000);
    EXPECT_EQ(unread_of("closed ", lines), 20);
    EXPECT_EQ(lines, 20);

    // The window open and active: Cleo talks on through the renewal, and demo1 types its own
    // lines once the window is back, as a person at the window does.
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(run_until([&] { return unread_of("closed ", lines) == 0; }, 20000))
        << "opening the room reads its lines";
    QPointer<TFM_chat> before(chat);
    ASSERT_TRUE(tell_servers("drop demo1"));
    const QStringList during = numbered_lines("during ", page);
    for (const QString& line : during) {
        cleo_says(key, line);
        run_until([] { return false; }, 20);
    }
    chat = room_after_renewal(before);
    ASSERT_NE(chat, nullptr);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    for (int i = 0; i < page; ++i) {
        type(chat->ED_chat, QStringLiteral("mine after %1").arg(i));
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        run_until([] { return false; }, 20);
    }
    ASSERT_TRUE(run_until([&] { return unread_of("during ", lines), lines == page; }, 20000));
    EXPECT_TRUE(run_until([&] { return unread_of("during ", lines) == 0; }, 20000))
        << unread_of("during ", lines) << " of " << lines << " unread";
}

// The member picker stands above every window: it goes when another window becomes the
// active one.
TEST_F(ChatRoad, TheAtPickerGoesWhenAnotherWindowBecomesActive) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    chat->ED_chat->setFocus();
    QTest::keyClicks(chat->ED_chat, "@Cl");
    ASSERT_TRUE(run_until([&] { return chat->PL_check_mention(); }, 3000));
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(run_until([&] { return !chat->PL_check_mention(); }, 3000));
}

TEST_F(ChatRoad, CleoPickedFromTheAtPickerWithKeysIsNamedInTheLineAndItsTarget) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->ED_chat->setFocus();
    QTest::keyClicks(chat->ED_chat, "@Cl");
    ASSERT_TRUE(run_until([&] { return chat->PL_check_mention(); }, 3000));
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);  // the first (only) row: Cleo
    EXPECT_FALSE(chat->PL_check_mention());
    EXPECT_EQ(chat->FC_target_ids, QStringList{"demo3"});
    QTest::keyClicks(chat->ED_chat, " lunch?");
    grab_window(chat, "chat-road-mention");
    QTest::keyClick(chat->ED_chat, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(cleo_got([](const TSeen& s) { return s.text.endsWith(" lunch?"); }))
        << seen.size() << " records";
    const TSeen line = *std::find_if(seen.begin(), seen.end(),
                                     [](const TSeen& s) { return s.text.endsWith(" lunch?"); });
    EXPECT_TRUE(line.text.startsWith("/@Cleo")) << line.text.toStdString();
    EXPECT_FALSE(line.text.contains("|demo3_")) << line.text.toStdString();
    EXPECT_TRUE(chat->FC_target_ids.isEmpty());
}

}  // namespace

TEST_F(ChatRoad, TheCaptureToolsReplyReachesItsWindowByIdAndThePictureGoesToCleo) {
    ASSERT_TRUE(config()->Env_user_capture) << "the organisation's capture rule";
    const QString stub = capture_stub(dir.path());
    ASSERT_FALSE(stub.isEmpty());
    chat_room_form_calls().capture_program = [stub] { return stub; };
    struct TReset {
        ~TReset() { chat_room_form_calls().capture_program = nullptr; }
    } reset;
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_capture->isVisible());
    script->answer(umk_cancel);  // start without stepping aside
    script->answer(umk_ok);      // send the shown picture
    QTest::mouseClick(chat->BTN_capture, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return chat->FC_capture_pid != 0; }, 5000));
    QDir().mkpath(chat_capture_dir());
    const QString shot = chat_capture_dir() + "/Screen_capture_20261227101010123.jpg";
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    ASSERT_TRUE(picture.save(shot, "JPG"));
    const QByteArray reply = capture_reply_bytes(true, shot);
    // The listener hands the copied data to the main window, which routes it by window id.
    form->PL_recv_copydata(chat->capture_window_id(), reply, chat->FC_capture_pid + 1);
    EXPECT_EQ(script->asked().size(), 1u);  // another process: ignored
    form->PL_recv_copydata(chat->capture_window_id(), reply, chat->FC_capture_pid);
    ASSERT_EQ(script->asked().size(), 2u);
    EXPECT_EQ(script->asked()[1].text("title"), dictionary_text(91633));
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("Screen_capture_20261227101010123.jpg");
    })) << seen.size()
        << " records";
}

// What another program copied, pasted into the room's input with Ctrl+V: a text comes in, a
// screenshot is shown in the question and sent as a picture file on OK, copied files go after
// their question.
TEST_F(ChatRoad, AScreenshotPastedIntoTheInputIsAskedAboutAndGoesToCleo) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    // Text copied elsewhere comes in as plain text.
    QApplication::clipboard()->setText("see the figures below");
    chat->ED_chat->setFocus();
    QTest::keyClick(chat->ED_chat, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(chat->ED_chat->toPlainText(), "see the figures below");
    chat->ED_chat->Clear();
    QImage shot(300, 180, QImage::Format_RGB32);
    shot.fill(QColor(200, 60, 40));
    auto* copied = new QMimeData;
    copied->setImageData(shot);
    QApplication::clipboard()->setMimeData(copied);
    script->answer(umk_ok);
    chat->ED_chat->setFocus();
    QTest::keyClick(chat->ED_chat, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(91738));
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains(".jpg");
    })) << seen.size()
        << " records";
    EXPECT_TRUE(chat->ED_chat->toPlainText().isEmpty());
    // The transcript shows the picture as a sent file line.
    bool shown = false;
    for (int i = 0; i < chat->VIEW_chat->LineCount() && !shown; ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i))
            shown = l->file_name.endsWith(".jpg") &&
                    QFileInfo(l->file_name).fileName().startsWith("clip_");
    EXPECT_TRUE(shown);
    grab_window(chat, "chat-road-pasted-screenshot");

    // Files a file manager copied go to the room after their question, not as their paths.
    ASSERT_TRUE(copy_as_a_file_manager(dir.path() + "/pasted minutes.txt", "agreed"));
    script->answer(umk_ok);
    QTest::keyClick(chat->ED_chat, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(run_until([&] { return script->asked().size() == 2; }, 5000));
    EXPECT_EQ(script->asked()[1].text("description"),
              fill_text_argument(dictionary_text(10068), "1"));
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("pasted minutes.txt");
    })) << seen.size()
        << " records";
    EXPECT_TRUE(chat->ED_chat->toPlainText().isEmpty()) << qPrintable(chat->ED_chat->toPlainText());
}

// The paste question asked for real over the room: Enter answers OK (the files go to Cleo), and
// what is typed after it goes on in the input (the room window, turned off while it asked, gave
// the focus to its first box, the member strip; Enter pressed Cancel).
TEST_F(ChatRoad, EnterOnThePasteQuestionSendsTheFileAndTheKeysAfterItReachTheInput) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    chat->ED_chat->setFocus();
    ASSERT_TRUE(copy_as_a_file_manager(dir.path() + "/asked plan.txt", "plan"));
    script->pass(udk_message_box);
    once_window_shown<TFM_msgbox>(chat, [](TFM_msgbox* box) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    QTest::keyClick(chat->ED_chat, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("asked plan.txt");
    })) << seen.size()
        << " records";
    // Active again, as the window manager makes it once the question is gone.
    chat->activateWindow();
    ASSERT_TRUE(
        run_until([&] { return chat->isActiveWindow() && QApplication::focusWidget(); }, 5000));
    QTest::keyClicks(QApplication::focusWidget(), "attached");
    EXPECT_EQ(chat->ED_chat->toPlainText(), "attached");
}

// What another program drags onto the room window: a file goes to the room after its question,
// a text into the input.
TEST_F(ChatRoad, AFileDroppedOnTheRoomWindowGoesToCleoAndADroppedTextToTheInput) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString path = dir.path() + "/dropped plan.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the plan");
    file.close();
    const auto drop = [chat](QMimeData& data, QWidget* over) {
        const QPoint at = chat->mapFromGlobal(over->mapToGlobal(over->rect().center()));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(chat, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(chat, &move);
        const bool accepted = move.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(chat, &dropped);
        return accepted;
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    script->answer(umk_ok);
    ASSERT_TRUE(drop(files, chat->VIEW_chat));
    ASSERT_TRUE(run_until([&] { return script->asked().size() == 1; }, 5000));
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(500331));
    EXPECT_TRUE(script->asked()[0].text("description").contains("dropped plan.txt"))
        << qPrintable(script->asked()[0].text("description"));
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15035 && s.text.contains("dropped plan.txt");
    })) << seen.size()
        << " records";
    EXPECT_TRUE(chat->ED_chat->toPlainText().isEmpty()) << qPrintable(chat->ED_chat->toPlainText());

    QMimeData text;
    text.setText("meet at ten");
    ASSERT_TRUE(drop(text, chat->ED_chat));
    EXPECT_TRUE(run_until([&] { return chat->ED_chat->toPlainText() == "meet at ten"; }, 3000))
        << qPrintable(chat->ED_chat->toPlainText());
    EXPECT_EQ(script->asked().size(), 1u);

    // A link dragged from a browser (its address and its text) comes into the input as it is.
    const QString link = QStringLiteral("https://example.com/news/today");
    QMimeData page;
    page.setUrls({QUrl(link)});
    page.setText(link);
    ASSERT_TRUE(drop(page, chat->ED_chat));
    EXPECT_TRUE(run_until([&] { return chat->ED_chat->toPlainText() == link; }, 3000))
        << qPrintable(chat->ED_chat->toPlainText());
    EXPECT_EQ(script->asked().size(), 1u);
}

TEST_F(ChatRoad, AFileDroppedOnTheMemoBodyIsAttachedOnceAndGoesToCleoWithTheMemo) {
    QPointer<TFM_send_msg> memo = open_memo_to_cleo();
    ASSERT_TRUE(memo);
    const QString path = dir.path() + "/dropped report.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the report");
    file.close();
    // From a file manager onto the body's page, as the window system hands it over.
    const auto drop = [&] {
        QWidget* page = memo->DED_content->view();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = page->mapTo(memo.data(), page->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo->windowHandle(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo->windowHandle(), &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo->windowHandle(), &dropped);
    };
    drop();
    ASSERT_TRUE(run_until([&] { return memo->LV_files->LineCount() == 1; }, 5000));
    EXPECT_EQ(memo->LV_files->GetChatLineInfo(0)->Text, "dropped report.txt");
    drop();
    EXPECT_EQ(memo->LV_files->LineCount(), 1) << "the same file dropped again stays one line";
    EXPECT_FALSE(html_to_plain_text(memo->DED_content->html()).contains("dropped report"))
        << "the page took the file as its own";
    type_into(memo->ED_subject, "Dropped report");
    type_into(memo->DED_content->view(), "The report is attached.");
    ASSERT_TRUE(run_until([&] { return memo->DED_content->html().contains("attached"); }, 5000));
    QTest::mouseClick(memo->BTN_msg_send, Qt::LeftButton);
    QStringList got;
    ASSERT_TRUE(run_until(
        [&] {
            read_cleo();
            for (const QStringList& m : cleo_memos)
                if (m.value(2) == "Dropped report") got = m;
            return !got.isEmpty();
        },
        30000))
        << qPrintable(send_state(memo)) << "; memos Cleo got: " << cleo_memos.size();
    EXPECT_TRUE(got.value(3).contains("dropped report.txt")) << qPrintable(got.join(" / "));
}

TEST_F(ChatRoad, TheBuzzAndTheLineMenusDeleteForEveryoneReachCleo) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_nudge = true;
        c.Env_use_chat_nudge_popup = false;
    });
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_nudge->isVisible());
    QTest::mouseClick(chat->BTN_nudge, Qt::LeftButton);
    ASSERT_TRUE(cleo_got([](const TSeen& s) { return s.chat_cmd == 15020; }));

    const TSeen own = send_to_cleo(chat, "sent by mistake");
    ASSERT_FALSE(own.line_key.isEmpty());
    ASSERT_TRUE(right_click_line(chat, "sent by mistake"));
    ASSERT_TRUE(chat->PM_popup_chat_all_delete->isVisible());
    script->answer(umk_ok);
    QTest::mouseClick(
        chat->PM_chat_popup_menu, Qt::LeftButton, {},
        chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_chat_all_delete).center());
    ASSERT_TRUE(cleo_got([&](const TSeen& s) { return s.chat_cmd == 15040; }));
    grab_window(chat, "chat-road-line-deleted");
    // The room's history keeps it recalled: the window opened again shows it so (it came back
    // as it was sent).
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString recalled = dictionary_text(600238);
    EXPECT_TRUE(run_until(
        [&] {
            const TNYChatLineInfo* line = chat->VIEW_chat->find_linekey(own.line_key, false, false);
            return line && line->Text == recalled;
        },
        5000));
}

TEST_F(ChatRoad, TheFontButtonKeepsThePickedFontForTheRoomAndTheInput) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_font->isVisible());
    bool picked = false;
    pick_bold_font_later("chat-road-font-picker", picked);
    QTest::mouseClick(chat->BTN_font, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return picked; }, 5000));
    EXPECT_TRUE(run_until(
        [&] { return (chat->room_item()->chat_setup_info().select_fontstyle & 1) != 0; }, 3000));
    EXPECT_TRUE(chat->ED_chat->Font().Style & fsBold);
}

TEST_F(ChatRoad, TheWindowsLineMenuTranslatesCleosLineSendsItToMeAndTheMoreMenuPinsTheRoom) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_translate = true;
        c.Env_permit_chat_tr = true;
    });
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString room_key = chat->room_item()->room_key();
    cleo_says(room_key, "guten tag");
    const auto choose = [](QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };

    // The file server translates her line; the translation goes into the room as hers.
    ASSERT_TRUE(right_click_line(chat, "guten tag"));
    ASSERT_TRUE(chat->PM_popup_chat_translate->isVisible());
    ASSERT_TRUE(chat->PM_popup_chat_sendTOme->isVisible());
    grab_window(chat->PM_chat_popup_menu, "chat-window-line-menu");
    script->answer(umk_ok, "en|1");
    choose(chat->PM_chat_popup_menu, chat->PM_popup_chat_translate);
    ASSERT_TRUE(cleo_got([&](const TSeen& s) { return s.chat_cmd == 15778; }));
    EXPECT_EQ(chat->room_item()->chat_setup_info().select_tgt_lang, 1);

    // To the own memo-to-self room.
    ASSERT_TRUE(right_click_line(chat, "guten tag"));
    choose(chat->PM_chat_popup_menu, chat->PM_popup_chat_sendTOme);
    const QString own_key = make_room_key(false, "demo1|demo1", u'|', true);
    EXPECT_TRUE(run_until(
        [&] {
            const TNY_chat_room_item* own =
                chat_room_list_main().get_chat_item_in_chattingroom(own_key);
            return own && own->Flast_chat_data == "guten tag";
        },
        10000));

    // The more menu pins the room at the server.
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return chat->PM_new_chat_menu->isVisible(); }, 3000));
    ASSERT_TRUE(chat->PM_chat_pin->isVisible());
    EXPECT_EQ(chat->PM_chat_pin->text(), dictionary_text(8000462));
    grab_window(chat->PM_new_chat_menu, "chat-window-more-menu");
    choose(chat->PM_new_chat_menu, chat->PM_chat_pin);
    QStringList packets;
    EXPECT_TRUE(run_until(
        [&] {
            packets.clear();
            tell_servers("packets 4686", &packets);
            for (const QString& p : packets)
                if (p.contains(room_key) && p.contains("\"user_id\":\"demo1\"")) return true;
            return false;
        },
        10000))
        << packets.join('\n').toStdString();
    grab_window(chat, "chat-window-translated");
}

TEST_F(ChatRoad, TheZoomButtonsPickerOffersTheAccountsAndTheFreeOnesMeetingReachesCleo) {
    // The organisation's account list and the meeting service, on one local peer.
    THttpPeer zoom([](const THttpPeerRequest& r) { return meeting_service_reply(r); });
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_zoom = true;
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = zoom.port();
    });
    zoom_hosts() = {zoom.url(), zoom.url("/")};
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_zoom->isVisible());

    // In the picker: the free account's row, once the check has marked it, double-clicked.
    bool chosen = false;
    QTimer poll;
    choose_free_meeting_account(
        poll, chosen, [&](QWidget* panel) { grab_window(panel, "chat-window-zoom-accounts"); });
    script->answer(umk_ok, "Weekly");
    QTest::mouseClick(chat->BTN_zoom, Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(cleo_got([](const TSeen& s) { return s.chat_cmd == 15779; }));
    const TSeen meeting =
        *std::find_if(seen.begin(), seen.end(), [](const TSeen& s) { return s.chat_cmd == 15779; });
    const QJsonObject card = QJsonDocument::fromJson(meeting.text.toUtf8()).object();
    EXPECT_EQ(card.value("join_url").toString(), "https://zoom.example/j/9")
        << meeting.text.toStdString();
    EXPECT_EQ(card.value("title").toString(), "Weekly");
    bool made_on_free = false;
    for (const THttpPeerRequest& r : zoom.requests())
        made_on_free =
            made_on_free || (r.method == "POST" && r.target == "/v2/users/free%40corp/meetings");
    EXPECT_TRUE(made_on_free);
    zoom_hosts() = {};
}

namespace {

// The shown room window whose members are the ids, or null.
TFM_chat* room_window_of(const QString& ids) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TFM_chat*>(top);
            w && w->room_item() && w->room_item()->Fattend_ids == ids)
            return w;
    return nullptr;
}

}  // namespace

TEST_F(ChatRoad, TheMemberListsInviteAndTheConferenceAndAiItemsOfTheWindowReachTheirServices) {
    THttpPeer rest([](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.body = R"({"success":"M-1"})";
        return reply;
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_tandrel_con_join_url = "http://127.0.0.1/join";
        c.Env_tandrel_con_use = true;
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = rest.port();
        c.Env_ai_chat_trans_line = true;
    });
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);

    // The conference button: the meeting asked, then made on the REST server.
    ASSERT_TRUE(chat->BTN_conference->isVisible());
    script->answer(umk_ok, "demo1|Weekly|20261228010000|20261228020000|", udk_input);
    QTest::mouseClick(chat->BTN_conference, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return web_requests(rest).size() == 1; }, 5000));
    EXPECT_EQ(web_requests(rest).front().target, "/vmeeting_create");

    // The AI translation of Cleo's line opens the AI window beside the room's.
    cleo_says(chat->room_item()->room_key(), "hola Ada");
    ASSERT_TRUE(right_click_line(chat, "hola Ada"));
    ASSERT_TRUE(chat->PM_chat_line_trans_ai->isVisible());
    QTest::mouseClick(
        chat->PM_chat_popup_menu, Qt::LeftButton, {},
        chat->PM_chat_popup_menu->actionGeometry(chat->PM_chat_line_trans_ai).center());
    TFM_ai* ai = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if ((ai = qobject_cast<TFM_ai*>(top)) && top->isVisible()) return true;
            return false;
        },
        5000));
    ai->close();

    // The member list's invite button: Ben picked; the two-member room opens a room of three.
    bool invited = false;
    int members = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<TFM_view_kinds*>(top);
            if (!panel || !panel->isVisible() || invited || !panel->btn_top_invite->isVisible())
                continue;
            invited = true;
            members = panel->shown_count();
            grab_window(panel, "chat-window-members");
            QTest::mouseClick(panel->btn_top_invite, Qt::LeftButton);
        }
    });
    poll.start();
    script->answer(umk_ok, "demo1|demo3|demo2", udk_select_users);
    QTest::mouseClick(chat->BTN_top_count, Qt::LeftButton);
    poll.stop();
    ASSERT_TRUE(invited);
    EXPECT_EQ(members, 2) << "Ada and Cleo listed";
    EXPECT_TRUE(run_until([] { return room_window_of("demo1|demo2|demo3"); }, 10000));
    EXPECT_EQ(chat->room_item()->Fattend_ids, "demo1|demo3");
}

// The invite of the member list as a person uses it: the members stay in the picker without
// their remove boxes, Ben is picked by a click, and OK opens the room of the three
// without telling that anyone was in the room already.
TEST_F(ChatRoad, AnInviteFromTheMemberListAddsThePickedPersonAndSaysNothingOfTheMembers) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    QStringList hints;
    auto& hint = chat_window_calls().shell.display_hint;
    const auto shown_hint = hint;
    hint = [&hints, shown_hint](TNY_form* f, const QString& text, const QString& title, int ms) {
        hints << text;
        if (shown_hint) shown_hint(f, text, title, ms);
    };
    bool invited = false, picked = false, chosen = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = shown_window<TFM_view_kinds>();
        if (!panel || invited || !panel->btn_top_invite->isVisible()) return;
        invited = true;
        QTest::mouseClick(panel->btn_top_invite, Qt::LeftButton);
    });
    poll.start();
    once_window_ready<TFM_select_user>(
        form.get(),
        [&](TFM_select_user* w) { return row(w->TR_sel_user_buddy, "My team") != nullptr; },
        [&](TFM_select_user* w) {
            w->TR_sel_selected_users->repaint();
            TNY_contacts_item* cleo = find_contacts_item_of_id("demo3");
            EXPECT_TRUE(cleo && cleo->Fclose_rect.is_empty()) << "a member's remove box";
            TOnTreeviewWidget* tree = w->TR_sel_user_buddy;
            EXPECT_TRUE(choose_person(tree, "My team", "Ben Demo"));  // a click picks
            picked = run_until(
                [&] {
                    for (TOnTreeNode* n : w->TR_sel_selected_users->Items.Nodes())
                        if (TNY_buddy_treeview::node_user(n) == find_contacts_item_of_id("demo2"))
                            return true;
                    return false;
                },
                3000);
            QTest::mouseClick(w->BTN_ok1, Qt::LeftButton, {}, w->BTN_ok1->rect().center());
            chosen = true;
        });
    script->pass(udk_select_users);
    QTest::mouseClick(chat->BTN_top_count, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return chosen && !shown_window<TFM_select_user>(); }, 15000));
    poll.stop();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(run_until([] { return room_window_of("demo1|demo2|demo3"); }, 10000));
    hint = shown_hint;
    EXPECT_FALSE(hints.contains(dictionary_text(600235))) << qPrintable(hints.join(" / "));
}

namespace {

// A click on the first run of the kind in the line's layout; false when the line draws none.
bool click_run_of(TFM_chat* chat, TNYChatLineInfo* line, TNYChatDrawTextKind kind) {
    chat->VIEW_chat->refresh_force();
    QApplication::processEvents();
    if (!line || !line->DrawLineInfo) return false;
    for (const auto& run : line->DrawLineInfo->ChatLines)
        if (run.kind == kind) {
            QTest::mouseClick(chat->VIEW_chat, Qt::LeftButton, {},
                              QPoint(run.Left + 5, run.Top + 5 - chat->VIEW_chat->get_vert_pos()));
            return true;
        }
    return false;
}

}  // namespace

// The room window's hover bar goes as the pointer leaves the transcript for the input; the
// reaction bar goes at a press in the transcript.
TEST_F(ChatRoad, TheHoverBarGoesWhenThePointerLeavesTheTranscript) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(700, 600);
    // Apart from the main window: the pointer goes to the window under it.
    chat->move(form->frameGeometry().right() + 20, 0);
    cleo_says(chat->room_item()->room_key(), "hover over me");
    ASSERT_TRUE(shown_line(chat, "hover over me"));
    TOnChatView* v = chat->VIEW_chat;
    const auto bar_up = [&] { return line_bar_up(v, chat->PA_more); };
    ASSERT_TRUE(bar_up());
    QTest::mouseClick(chat->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(chat->PA_reaction->isVisible());
    point_at(v, QPoint(20, 20));
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(chat->PA_reaction->isVisible());
    ASSERT_TRUE(bar_up());
    point_at(chat->ED_chat, chat->ED_chat->rect().center());
    EXPECT_FALSE(chat->PA_more->isVisible());
}

TEST_F(ChatRoad, ALikeFromTheHoverBarShowsOnCleosLineAndItsListNamesWhoReacted) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(700, 600);
    cleo_says(chat->room_item()->room_key(), "react to me");
    TNYChatLineInfo* line = shown_line(chat, "react to me");
    ASSERT_TRUE(line);
    TOnChatView* v = chat->VIEW_chat;
    for (int y = 2; y < v->height() && !chat->PA_more->isVisible(); y += 4)
        QTest::mouseMove(v, QPoint(v->width() / 2, y));
    ASSERT_TRUE(chat->PA_more->isVisible());
    QTest::mouseClick(chat->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(chat->PA_reaction->isVisible());
    auto* like = chat->PA_reaction->findChild<TOnGraphicButton*>("BTN_reaction_like");
    ASSERT_TRUE(like);
    QTest::mouseClick(like, Qt::LeftButton);
    // The server keeps the like and tells the line's reactions back.
    ASSERT_TRUE(run_until(
        [&] {
            line = shown_line(chat, "react to me");
            return line && line->extra().chat_like == "like=1";
        },
        10000));
    EXPECT_EQ(line->extra().my_like, "like");
    // Cleo hears it at once, as the room's other member.
    const QString room_key = chat->room_item()->room_key(), line_key = line->Linekey;
    const QStringList heard{room_key, line_key, "demo1", "like=1"};
    EXPECT_TRUE(run_until([&] { return read_cleo(), cleo_reactions.contains(heard); }, 10000));
    grab_window(chat, "chat-window-reaction");
    // The list mark beside the reactions lists who reacted (the popup runs its own loop).
    bool listed = false;
    TNY_dadi_ViewKinds kind = utvk_chat;
    int ticks = 0;
    QStringList tabs;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* list = shown_window<TFM_view_kinds>();
        // Looked at once its rows had time to come.
        if (!list || listed || ++ticks < 10) return;
        listed = true;
        kind = list->FC_kind;
        tabs = list->strip_keys();
        grab_window(list, "chat-window-reaction-list");
        list->close();
    });
    poll.start();
    ASSERT_TRUE(click_run_of(chat, line, rvdtkReactionList));
    ASSERT_TRUE(run_until([&] { return listed; }, 5000));
    poll.stop();
    EXPECT_EQ(kind, utvk_reaction_list);
    EXPECT_TRUE(tabs.filter("like").size() == 1) << qPrintable(tabs.join(' '));

    // The window opened again reads the line from the server's history, the like with it.
    chat->close();
    ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
    chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(run_until(
        [&] {
            line = shown_line(chat, "react to me");
            return line && line->extra().chat_like == "like=1";
        },
        10000))
        << (line ? line->extra().chat_like.toStdString() : "no line");
    EXPECT_EQ(line->extra().my_like, "like");
}

// The status message saved on the settings' profile page reaches Cleo's client at once.
TEST_F(ChatRoad, AStatusMessageSavedInTheSettingsReachesCleo) {
    QWidget* gear = function_bar_button("BTN_func_setup");
    ASSERT_TRUE(gear);
    bool saved = false;
    once_window_shown<TFM_setup>(form.get(), [&](TFM_setup* setup) {
        QTest::mouseClick(setup->BTN_profile, Qt::LeftButton);
        setup->ED_profile_state->setFocus();
        QTest::keyClicks(setup->ED_profile_state, "In the lab until noon");
        QTest::mouseClick(setup->BTN_save, Qt::LeftButton);
        saved = true;
        if (setup->isVisible()) setup->close();
    });
    QTest::mouseClick(gear, Qt::LeftButton);
    QMenu* menu = form->menus().PM_setup;
    ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
    menu->setActiveAction(form->menus().PM_go_setup);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return saved && !shown_window<TFM_setup>(); }, 10000));
    const QStringList heard{"demo1", "In the lab until noon"};
    EXPECT_TRUE(run_until([&] { return read_cleo(), cleo_statuses.contains(heard); }, 10000))
        << (cleo_statuses.isEmpty() ? std::string("nothing")
                                    : cleo_statuses.last().join(' ').toStdString());
}

TEST_F(ChatRoad, TheMoreMenuSavesTheDaysLinesOpensTheVideoPageAndTheLineMenuShowsTheKey) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString room_key = chat->room_item()->room_key();
    cleo_says(room_key, "first of the day");
    ASSERT_TRUE(shown_line(chat, "first of the day"));
    ASSERT_FALSE(send_to_cleo(chat, "and /@Cleo Demo/ second").line_key.isEmpty());
    const auto choose = [](QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    const auto open_more = [&] {
        QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
        return run_until([&] { return chat->PM_new_chat_menu->isVisible(); }, 3000);
    };

    // Today's lines as text, the mention's markup undone.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    const QString text_file = dir.path() + "/today.txt";
    script->answer(umk_ok, server_search_range(today, today), udk_input);
    script->answer(umk_ok, text_file, udk_file_dialog);
    ASSERT_TRUE(open_more());
    ASSERT_TRUE(chat->PM_chat_save->menuAction()->isVisible());
    QTest::mouseClick(
        chat->PM_new_chat_menu, Qt::LeftButton, {},
        chat->PM_new_chat_menu->actionGeometry(chat->PM_chat_save->menuAction()).center());
    ASSERT_TRUE(run_until([&] { return chat->PM_chat_save->isVisible(); }, 3000));
    grab_window(chat->PM_chat_save, "chat-window-save-menu");
    choose(chat->PM_chat_save, chat->PM_chat_save_txt);
    ASSERT_TRUE(run_until([&] { return QFile::exists(text_file); }, 10000));
    QFile f(text_file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(saved.contains("] first of the day")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("] and @Cleo Demo second")) << saved.toStdString();

    // The video item only for its company: the conference page in the browser.
    QString opened;
    chat_room_form_calls().open_url = [&](const QString& url) { opened = url; };
    ASSERT_TRUE(open_more());
    EXPECT_FALSE(chat->PM_chat_video->isVisible());
    chat->PM_new_chat_menu->close();
    update_config([](TNY_dadi_config& c) {
        c.Env_comp_company = "KESTRUM_BANK";
        c.Env_schedule_host = "http://127.0.0.1:18090";
    });
    ASSERT_TRUE(open_more());
    ASSERT_TRUE(chat->PM_chat_video->isVisible());
    choose(chat->PM_new_chat_menu, chat->PM_chat_video);
    EXPECT_EQ(opened,
              "http://127.0.0.1:18090/rest/oapi/conference/open.do?userid=mo1&conftype=22"
              "&inviteUser=mo3&title=title");

    // With the main window's debug view the line menu shows the line's number and key.
    ASSERT_TRUE(right_click_line(chat, "first of the day"));
    EXPECT_FALSE(chat->PM_show_linekey->isVisible());
    chat->PM_chat_popup_menu->close();
    update_config([](TNY_dadi_config& c) { c.Env_use_memo_log = true; });
    QTest::mouseClick(form->main_layout().PA_buddy_title, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(5, 5));
    ASSERT_TRUE(run_until([&] { return form->layout_events().debug_visible(); }, 3000));
    ASSERT_TRUE(right_click_line(chat, "first of the day"));
    ASSERT_TRUE(chat->PM_show_linekey->isVisible());
    const TNYChatLineInfo* first = shown_line(chat, "first of the day");
    EXPECT_EQ(chat->PM_show_linekey->text(),
              QString::number(first->LineNo) + " - " + first->Linekey);
    choose(chat->PM_chat_popup_menu, chat->PM_show_linekey);
    EXPECT_EQ(QApplication::clipboard()->text(), chat->PM_show_linekey->text());
}

TEST_F(ChatRoad, LeavingFromTheMoreMenuSendsTheLeaveLineAndTakesTheRoomOffTheChatList) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    const QString key = room->room_key();
    ASSERT_FALSE(send_to_cleo(chat, "bye for now").line_key.isEmpty());
    // The room has its row in the main window's chat list.
    ASSERT_TRUE(run_until([&] { return room->Ftreenode != nullptr; }, 10000));
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return chat->PM_new_chat_menu->isVisible(); }, 3000));
    ASSERT_TRUE(chat->PM_chat_exit->isVisible());
    const auto room_packets = [&] {
        QStringList packets;
        tell_servers("packets 5003", &packets);
        return packets.filter(key).size();
    };
    const qsizetype before = room_packets();
    script->answer(umk_ok);
    QTest::mouseClick(chat->PM_new_chat_menu, Qt::LeftButton, {},
                      chat->PM_new_chat_menu->actionGeometry(chat->PM_chat_exit).center());
    // The leave line went to the server and took the room away with its row of the list.
    EXPECT_EQ(script->asked().back().text("title"), dictionary_text(25504));
    EXPECT_TRUE(run_until([&] { return room_packets() > before; }, 10000));
    EXPECT_EQ(chat_room_list_main().get_chat_item_in_chattingroom(key), nullptr);
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    for (TOnTreeNode* n = list->Items.GetFirstNode(); n; n = n->GetNext())
        EXPECT_FALSE(n->Text.contains("bye for now")) << qPrintable(n->Text);
}

TEST_F(ChatRoad, TheThreadOfAReplyOpensFromTheLineMenuAndTakesAMentionedReplyAndALike) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(700, 600);
    // A reply from the hover bar starts the thread of Cleo's line.
    QString root_key;
    TNYChatLineInfo* reply = reply_to_cleo(chat, "where do we meet?", "at the lobby", root_key);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(cleo_got([](const TSeen& s) { return s.chat_cmd == 15784; }));
    EXPECT_EQ(reply->extra().ThreadKey, root_key);

    // The reply line's menu opens its thread, read from the query server.
    TFM_thread* thread = open_thread_of(chat, reply->Text);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->thread_key(), root_key);
    // Its frame's caption names the window, as its taskbar entry does.
    ASSERT_TRUE(thread->Skin_form);
    EXPECT_EQ(thread->Skin_form->Caption.Text, dictionary_text(8000690));
    EXPECT_EQ(texts(thread->VIEW_chat).filter("where do we meet?").size(), 1)
        << texts(thread->VIEW_chat).join('|').toStdString();
    EXPECT_EQ(thread->TR_chat_list->topLevelItemCount(), 1);
    EXPECT_EQ(thread->VIEW_chat->PeekChatLineInfo(0)->Linekey, "PREV_NO_LINE_KEY");

    // A reply inside the thread names Cleo picked from the mention picker.
    thread->activateWindow();
    thread->ED_chat->setFocus();
    QTest::keyClicks(thread->ED_chat, "@Cl");
    ASSERT_TRUE(run_until([&] { return thread->FC_input->PL_check_mention(); }, 3000));
    QTest::keyClick(thread->ED_chat, Qt::Key_Return);
    EXPECT_EQ(thread->FC_target_ids, QStringList{"demo3"});
    QTest::keyClicks(thread->ED_chat, " see you");
    grab_window(thread, "thread-window-mention");
    QTest::keyClick(thread->ED_chat, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(cleo_got([](const TSeen& s) {
        return s.chat_cmd == 15784 && s.text.endsWith(" see you") && s.text.contains("/@Cleo");
    }));
    EXPECT_TRUE(thread->FC_target_ids.isEmpty());
    QStringList packets;
    EXPECT_TRUE(run_until(
        [&] {
            packets.clear();
            tell_servers("packets 5003", &packets);
            for (const QString& p : packets)
                if (p.contains("see you") && p.contains("\"targetID\":\"demo3\"") &&
                    p.contains("\"threadKey\":\"" + root_key + "\""))
                    return true;
            return false;
        },
        10000))
        << packets.join('\n').toStdString();
    // The echo stands once at the thread's bottom.
    ASSERT_TRUE(
        run_until([&] { return texts(thread->VIEW_chat).last().endsWith(" see you"); }, 5000))
        << texts(thread->VIEW_chat).join('|').toStdString();

    // The hover bar over Cleo's line in the thread: a like from its reaction bar.
    TOnChatView* tv = thread->VIEW_chat;
    // The pointer's moves go to the thread's view itself (the chat window may lie over it).
    for (int y = 2; y < tv->height() && thread->FC_mouse_linekey != root_key; y += 4) {
        const QPoint at(tv->width() / 2, y);
        QMouseEvent move(QEvent::MouseMove, at, tv->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tv, &move);
    }
    ASSERT_EQ(thread->FC_mouse_linekey, root_key);
    ASSERT_TRUE(thread->PA_more->isVisible());
    QTest::mouseClick(thread->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(thread->PA_reaction->isVisible());
    QTest::mouseClick(thread->PA_reaction->findChild<TOnGraphicButton*>("BTN_reaction_love"),
                      Qt::LeftButton);
    ASSERT_TRUE(run_until(
        [&] {
            const TNYChatLineInfo* l = find_chat_line_of_key(tv, root_key);
            return l && l->extra().chat_like == "love=1";
        },
        10000));
    grab_window(thread, "thread-window-reaction");

    // The look of the skin: the window in the skin colour, its bars' buttons as frames of
    // their picture strips, the transcript's own pictures.
    const TColor skin = color_to_rgb(config()->Env_skin_color);
    EXPECT_EQ(thread->PA_form->palette().color(QPalette::Window),
              QColor(skin & 0xFF, (skin >> 8) & 0xFF, (skin >> 16) & 0xFF));
    EXPECT_EQ(thread->BTN_line_emo->framesize(), 24);
    EXPECT_EQ(thread->BTN_send->framesize(), 24);
    EXPECT_TRUE(thread->BTN_line_emo->toolTip().isEmpty());
    EXPECT_EQ(tv->ImageTextViewFile, skin_image("view_chat_multitext.png"));
    EXPECT_EQ(tv->AniImageFiles.size(), 18);
}

// A thread longer than a page, all of one day: reopened, it shows its newest twenty lines, and
// the older page that the wheel at the top brings joins the day under one separator; the
// lines shifted down by it keep their names clear of the reply bars and of the pictures.
TEST_F(ChatRoad, AThreadOfTwoPagesOnOneDayShowsOneSeparatorAndEveryNameWhole) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(700, 600);
    QString root_key;
    TNYChatLineInfo* reply = reply_to_cleo(chat, "who brings the slides?", "I do", root_key);
    ASSERT_TRUE(reply);
    const QString reply_text = reply->Text;
    const auto open_thread = [&] { return open_thread_of(chat, reply_text); };
    TFM_thread* thread = open_thread();
    ASSERT_NE(thread, nullptr);
    // 21 replies inside the thread: with the first two it holds 23 lines of today.
    thread->activateWindow();
    for (int i = 1; i <= 21; ++i) {
        const QString text = QStringLiteral("step %1").arg(i);
        thread->ED_chat->setFocus();
        QTest::keyClicks(thread->ED_chat, text);
        QTest::keyClick(thread->ED_chat, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(
            run_until([&] { return texts(thread->VIEW_chat).last().endsWith(text); }, 10000))
            << qPrintable(text);
    }
    thread->close();
    ASSERT_TRUE(run_until([] { return !shown_window<TFM_thread>(); }, 5000));

    thread = open_thread();
    ASSERT_NE(thread, nullptr);
    thread->resize(900, 640);
    TOnChatView* tv = thread->VIEW_chat;
    ASSERT_TRUE(thread->FC_more);
    // The wheel at the top brings the older page.
    for (int turn = 0; turn < 40 && thread->FC_more; ++turn) {
        const QPointF at = tv->rect().center();
        QWheelEvent wheel(at, tv->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tv, &wheel);
        run_until([] { return false; }, 30);
    }
    ASSERT_FALSE(thread->FC_more);
    const QStringList shown = texts(tv);
    EXPECT_EQ(shown.filter("who brings the slides?").size(), 1) << qPrintable(shown.join('|'));
    for (int i = 1; i <= 21; ++i) {
        const QString text = QStringLiteral("step %1").arg(i);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [&](const QString& t) { return t.endsWith(text); }),
                  1)
            << qPrintable(text);
    }
    QStringList days;
    for (int i = 0; i < tv->LineCount(); ++i)
        if (const TNYChatLineInfo* l = tv->PeekChatLineInfo(i); l && l->StyleNo == lk_break)
            days << l->Linekey.left(8);
    EXPECT_EQ(days.size(), 1) << qPrintable(days.join(','));
    EXPECT_EQ(days.removeDuplicates(), 0);

    tv->GotoTop();
    tv->refresh_force();
    run_until([] { return false; }, 100);
    grab_window(thread, "thread-window-two-pages");
    // Each line's box holds its text; a name stands right of its picture and above the box
    // with its reply bar.
    int names = 0, boxes = 0;
    for (int i = 0; i < tv->LineCount(); ++i) {
        const TNYChatDrawLineInfo* r = tv->GetChatDrawLineInfo(i);
        const TNYChatLineInfo* l = tv->PeekChatLineInfo(i);
        if (!r || !l || r->CtrlTop < 0 || l->StyleNo == lk_break || l->StyleNo == lk_info) continue;
        const QRect box(r->Left, r->Top, r->Width, r->Height);
        for (const TNYChatDrawText& run : r->ChatLines) {
            const QRect text(run.Left, run.Top, run.Width, run.Height);
            const bool beside = run.kind == rvdtkSender || run.kind == rvdtkdept ||
                                run.kind == rvdtkTime || run.kind == rvdtkCount;
            if (!beside && !run.Value.trimmed().isEmpty()) {
                ++boxes;
                EXPECT_GE(text.top(), box.top() - 2) << qPrintable(l->Text);
                EXPECT_LE(text.bottom(), box.bottom() + 2) << qPrintable(l->Text);
            }
            if (run.kind != rvdtkSender) continue;
            ++names;
            EXPECT_FALSE(text.intersects(box)) << qPrintable(l->Text);
            if (r->display_left)
                EXPECT_GE(run.Left, r->PersonLeft + tv->person_width()) << qPrintable(l->Text);
        }
    }
    EXPECT_GE(names, 1);
    EXPECT_GT(boxes, 20);
}

// The room's history scrolled up with the wheel to its first line: each older page the top
// brings goes in above the lines shown, and the transcript holds every line of the room once, in
// time order. The search index holds each line once as well (the window thread hands its rows
// to the search writer and does not wait for that file).
TEST_F(ChatRoad, ScrollingUpThroughTheRoomsHistoryShowsEveryLineOnceAndInOrder) {
    const QStringList away = numbered_lines("away line ", 75);
    QString key;
    ASSERT_NO_FATAL_FAILURE(away_while_cleo_talks(away, key));
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(600, 400);
    TOnChatView* view = chat->VIEW_chat;
    // The first page is in before the wheel turns.
    ASSERT_TRUE(run_until([&] { return texts(view).contains(away.back()); }, 10000));
    QStringList expected{"before the break"};
    expected << away;
    const QRegularExpression ours("^(before the break|away line \\d+)$");
    const auto shown = [&] { return texts(view).filter(ours); };
    const auto wheel_up = [&] {
        const QPointF at = view->rect().center();
        QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        run_until([] { return false; }, 30);
    };
    for (int turn = 0; turn < 400 && !(view->FirstReadData && shown() == expected); ++turn)
        wheel_up();
    EXPECT_TRUE(view->FirstReadData);
    EXPECT_EQ(shown(), expected) << qPrintable(texts(view).join(" / "));
    // At the top the notice that no earlier line is left stands above the first day's break.
    for (int turn = 0; turn < 5; ++turn) wheel_up();
    ASSERT_EQ(view->GetChatLineInfo(0)->Linekey, "PREV_NO_LINE_KEY");
    const TNYChatDrawLineInfo* notice = view->GetChatDrawLineInfo(0);
    EXPECT_EQ(view->get_vert_pos(), 0);
    EXPECT_GT(notice->CtrlHeight, 0) << "the notice was never laid out";
    EXPECT_GE(view->GetChatDrawLineInfo(1)->CtrlTop, notice->CtrlTop + notice->CtrlHeight);
    ASSERT_TRUE(wait_chat_search_writes(10000));
    QStringList indexed;
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s);
        TNY_sqlite_statement st = s.prepare(
            "SELECT chat_contents FROM tbl_chat_line_srh WHERE room_key = :room ORDER BY "
            "length(line_key), line_key");
        st.bind(":room", key);
        while (st.next()) indexed << st.text(0);
    }
    EXPECT_EQ(indexed.filter(ours), expected) << qPrintable(indexed.join(" / "));
}

// A line longer than ten rows shows its first rows and a "more" button under them; a click on
// it opens the whole text in the text viewer, titled with the sender, and Escape closes it.
TEST_F(ChatRoad, ALongLinesMoreButtonShowsItsWholeTextInTheViewer) {
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    chat->resize(600, 600);
    QStringList words;
    for (int i = 1; i <= 160; ++i) words << QStringLiteral("word%1").arg(i);
    const QString text = words.join(' ');
    cleo_says(chat->room_item()->room_key(), text);
    TNYChatLineInfo* line = shown_line(chat, text);
    ASSERT_NE(line, nullptr);
    TOnChatView* view = chat->VIEW_chat;
    ASSERT_TRUE(view->find_linekey(line->Linekey, true, false));
    view->refresh_force();
    QApplication::processEvents();
    ASSERT_TRUE(line->DrawLineInfo && line->DrawLineInfo->multitext);
    QPoint at;
    if (const auto* boxes = view->GetLinkinfo(line->LineNo))
        for (const TNYChatLinkInfo& b : *boxes)
            if (b.url == u"MULTITEXT")
                at = QPoint(b.Left + 10, b.Top + b.Height / 2 - view->get_vert_pos());
    ASSERT_FALSE(at.isNull()) << "no more button";
    // The button stands under the text's last row with the skin's picture, not over the row.
    int text_bottom = 0, more_top = -1;
    for (const auto& run : line->DrawLineInfo->ChatLines) {
        if (run.kind == rvdtkNone) text_bottom = std::max(text_bottom, run.Top + run.Height);
        if (run.kind == rvdtkButton) more_top = run.Top;
    }
    EXPECT_GE(more_top, text_bottom);
    EXPECT_TRUE(QFileInfo::exists(view->ImageTextViewFile)) << qPrintable(view->ImageTextViewFile);
    const TNYChatLinkInfo* hit = view->link_at(at.x(), at.y());
    ASSERT_TRUE(hit && hit->url == u"MULTITEXT");
    grab_window(chat, "long-line-more-button");
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    TFM_viewer* viewer = nullptr;
    ASSERT_TRUE(run_until([&] { return viewer = shown_window<TFM_viewer>(); }, 5000));
    EXPECT_EQ(viewer->ED_text->toPlainText(), text);
    EXPECT_TRUE(viewer->windowTitle().contains(" - Cleo Demo"))
        << qPrintable(viewer->windowTitle());
    // The skinned frame carries the title over the text.
    ASSERT_TRUE(viewer->Skin_form && viewer->Skin_form->SkinActive());
    EXPECT_EQ(viewer->Skin_form->Caption.Text, viewer->windowTitle());
    EXPECT_GE(viewer->PA_form->y(), viewer->Skin_form->CaptionHeight);
    grab_window(viewer, "text-viewer-long-line");
    const QPointer<TFM_viewer> gone(viewer);
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return !gone || !gone->isVisible(); }, 5000));
    // The transcript still holds the line whole.
    EXPECT_EQ(texts(view).last(), text);
}

// A memo half written when the link drops: the renewal closes every window, the memo's without a
// question (nobody may be there to answer it, and the renewal waited for the answer), and what
// was written waits in the draft list of the next memo.
TEST_F(ChatRoad, AMemoBeingWrittenWhenTheLinkIsRenewedWaitsAmongTheDrafts) {
    QPointer<TFM_send_msg> memo = open_memo_to_cleo();
    ASSERT_TRUE(memo);
    type_into(memo->ED_subject, "Half written");
    type_into(memo->DED_content->view(), "Where the plan stands");
    ASSERT_TRUE(run_until([&] { return memo->DED_content->html().contains("plan stands"); }, 5000));
    ASSERT_TRUE(tell_servers("drop demo1"));
    ASSERT_TRUE(run_until([&] { return memo.isNull() || memo->form_close; }, 20000));
    EXPECT_TRUE(script->asked().empty()) << qPrintable(send_state(memo));
    // Back on the link, the next memo's draft button lists it.
    ASSERT_TRUE(
        run_until([] { return ns_client()->Connected() && !ns_client()->reconnecting(); }, 20000));
    QPointer<TFM_send_msg> next = open_memo_to_cleo();
    ASSERT_TRUE(next);
    // The list comes up in its own loop: read (or, empty for 5 s, given up) and closed there.
    QStringList listed;
    QTimer poll;
    QElapsedTimer waited;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* tree = top->isVisible() && top->objectName() == u"FM_view_kinds"
                             ? top->findChild<TOnTreeviewWidget*>("TR_temp_msg_list")
                             : nullptr;
            if (!tree || (tree->Items.Count() == 0 && waited.elapsed() < 5000)) continue;
            poll.stop();
            for (int i = 0; i < tree->Items.Count(); ++i) listed << tree->Items.Item(i)->Text;
            top->close();
            return;
        }
    });
    waited.start();
    poll.start();
    QTest::mouseClick(next->TB_save_tmp, Qt::LeftButton);
    EXPECT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.join(" ").contains("plan stands")) << qPrintable(listed.join(" / "));
}
