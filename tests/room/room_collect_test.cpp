// The room collection window over a room's line cache: the collection button opens one window
// (a second request brings it up with the new room), the picture gallery of 30 pictures over
// two days ends its tile row before the second day's separator, file and mention kinds, the
// empty text, and the mention kind first without the download right.
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "model/chat_line_record.h"
#include "peers/fs_peer.h"
#include "room/collect_view.h"
#include "room_fixture.h"
#include "views/line_handlers.h"

namespace {

class RoomCollect : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = true; });
        chat_room_form_calls().show_collect_form = [](TNY_chat_room_item* room, bool top) {
            (void)PL_show_collect_form(room, top);
        };
    }
    void TearDown() override {
        if (TFM_collect_view* w = collect_view_form()) delete w;
        RoomTest::TearDown();
    }
    static QByteArray read_all(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QString picture_hex(int shade) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(shade, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(bytes.toHex());
    }
    // A line of the room's cache: its type, sender, contents and number-date.
    static void cache_line(TNY_chat_room_item* room, const QString& key, const QString& type,
                           const QString& contents, const QString& date, bool mention = false) {
        TNY_chat_db_data d;
        d.dml = uddk_insert;
        d.line_num_date = date;
        d.chat_info.room_key = room->room_key();
        d.chat_info.line_key = key;
        d.chat_info.chat_type = type;
        d.chat_info.send_id = "lee";
        d.chat_info.chat_data_desc = contents;
        if (mention) d.chat_info.target_id = "kim";
        ASSERT_TRUE(room->dml_chat_line_recv(d, false));
    }
    TFM_collect_view* open_by_button(TFM_chat* chat) {
        QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
        TFM_collect_view* w = nullptr;
        // The pictures come from the decoder thread after the window shows.
        side->pump_until(5000, [&] {
            w = collect_view_form();
            return w && !w->kind().isEmpty() && !w->tiles_pending();
        });
        return w;
    }
    // The tiles (true) and row ends (false) of the gallery, with "|" at each day separator.
    static std::string gallery(TOnChatView* v) {
        std::string out;
        for (int i = 0; i < v->LineCount(); ++i) {
            const TNYChatLineInfo* l = v->PeekChatLineInfo(i);
            if (l->StyleNo == lk_thumnail)
                out += l->ThumnailEndOfLine ? '/' : 't';
            else
                out += l->StyleNo == lk_break ? '|' : char('0' + l->StyleNo % 10);
        }
        return out;
    }
};

TEST_F(RoomCollect, ThePicturesOfTwoDaysEndTheirRowBeforeTheSecondDay) {
    TNY_chat_room_item* room = side->room("R_COLLECT", "kim|lee|park", 2);
    room->set_attend_names("Lee, Park ( )|x");
    for (int i = 0; i < 30; ++i) {
        const QString day = i < 12 ? "20261201" : "20261202";
        cache_line(
            room, QString("L%1").arg(100 + i), "R",
            QString("photo%1.png|2048|SAVE_SERVER|127.0.0.1;1|svr%1\r").arg(i) + picture_hex(i * 5),
            day + QString("1000%1000").arg(10 + i));
    }
    cache_line(room, "L200", "R", "report.pdf|4096|SAVE_SERVER|127.0.0.1;1|svr_report",
               "20261202110000000");
    cache_line(room, "L300", "U", "@Kim see this", "20261202120000000", true);
    room->disconnect_database();
    TFM_chat* chat = open_shown("R_COLLECT", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TFM_collect_view* w = open_by_button(chat);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->room_item(), room);
    EXPECT_EQ(w->kind(), "PICTURE");
    EXPECT_EQ(w->select_tab(), w->BTN_picture);
    EXPECT_LE(w->width(), 900);
    EXPECT_EQ(w->LA_title->text(), "Lee, Park ");
    // Newest first: the second day's 18, the row's end, then the first day's 12.
    EXPECT_EQ(gallery(w->VIEW_collect), "|" + std::string(18, 't') + "/|" + std::string(12, 't'));
    pump(500);
    grab(w, "collect_view_pictures");

    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_EQ(w->kind(), "FILE");
    EXPECT_EQ(gallery(w->VIEW_collect), "|t");
    QTest::mouseClick(w->BTN_mention, Qt::LeftButton);
    EXPECT_EQ(w->kind(), "MENTION");
    EXPECT_TRUE(w->VIEW_collect_line->isVisible());
    ASSERT_EQ(w->VIEW_collect_line->LineCount(), 2);  // the day and the line
    EXPECT_EQ(w->VIEW_collect_line->PeekChatLineInfo(1)->Linekey, "L300");
    // It names who mentioned the user, with his card, as the room's transcript does.
    EXPECT_FALSE(w->VIEW_collect_line->PeekChatLineInfo(1)->sender_name.isEmpty());
    EXPECT_TRUE(w->VIEW_collect_line->FindUsers("lee"));
    // Its menu goes to the line in the room's chat window.
    {
        const TNYChatLineInfo* mention = w->VIEW_collect_line->PeekChatLineInfo(1);
        ASSERT_NE(mention->DrawLineInfo, nullptr);
        const TNYChatDrawLineInfo* row = mention->DrawLineInfo;
        const QPoint at(row->CtrlLeft + row->CtrlWidth / 2,
                        row->CtrlTop + row->CtrlHeight / 2 - w->VIEW_collect_line->get_vert_pos());
        QTest::mouseClick(w->VIEW_collect_line, Qt::RightButton, {}, at);
        ASSERT_TRUE(side->pump_until(2000, [&] { return w->PM_chat_popup_menu->isVisible(); }));
        EXPECT_EQ(w->FC_menu_key, "L300");
        QTest::mouseClick(w->PM_chat_popup_menu, Qt::LeftButton, {},
                          w->PM_chat_popup_menu->actionGeometry(w->PM_popup_chat_copy).center());
        // The room's window looks for the line; not in its transcript and unknown to the
        // server here, it says so.
        EXPECT_TRUE(
            side->pump_until(3000, [&] { return hints().contains(dictionary_text(8000897)); }));
    }
    QTest::mouseClick(w->BTN_noti, Qt::LeftButton);
    EXPECT_TRUE(w->LA_empty->isVisible());
    EXPECT_EQ(w->LA_empty->text(), dictionary_text(8000487));

    // Another room's request brings the same window up for it, without reloading.
    TNY_chat_room_item* other = side->room("R_OTHER", "kim|park", 1);
    EXPECT_EQ(PL_show_collect_form(other, false), w);
    EXPECT_EQ(w->room_item(), other);
    EXPECT_EQ(w->kind(), "NOTICE");
    // Esc closes it; the next request makes a new one.
    QPointer<TFM_collect_view> alive(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(side->pump_until(2000, [&] { return alive.isNull(); }));
    EXPECT_EQ(collect_view_form(), nullptr);
}

// The collection reads the room's cache with events running: the room's window closed then
// frees a room without lines of the list, and the collection leaves it alone.
TEST_F(RoomCollect, ARoomFreedWhileItsCollectionIsReadIsLeftAlone) {
    TFM_chat* chat = open_shown("R_GONE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    cache_line(room, "L100", "R", "photo.png|2048|SAVE_SERVER|127.0.0.1;1|svr\r" + picture_hex(9),
               "20261201100000000");
    room->disconnect_database();
    QPointer<TFM_chat> alive(chat);
    QTimer closer;
    // Once the collection has begun its read.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TFM_collect_view* w = collect_view_form();
        if (!alive || !w || w->kind().isEmpty()) return;
        alive->force_close = true;
        alive->close();
        closer.stop();
    });
    closer.start(0);
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
    side->pump_until(3000, [&] { return alive.isNull(); });
    ASSERT_TRUE(alive.isNull());
    EXPECT_EQ(chat_room_list_main().get_chat_item_in_chattingroom("R_GONE"), nullptr);
    TFM_collect_view* w = collect_view_form();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->room_item(), nullptr);
    EXPECT_EQ(w->VIEW_collect->LineCount(), 0);
}

TEST_F(RoomCollect, WithoutTheDownloadRightItOpensOnTheMentionsWithoutPicturesAndFiles) {
    update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = false; });
    TNY_chat_room_item* room = side->room("R_NODOWN", "kim|lee|park", 2);
    cache_line(room, "L1", "U", "@Kim hello", "20261203090000000", true);
    room->disconnect_database();
    TFM_chat* chat = open_shown("R_NODOWN", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    TFM_collect_view* w = open_by_button(chat);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), "MENTION");
    EXPECT_FALSE(w->BTN_picture->isVisible());
    EXPECT_FALSE(w->BTN_file->isVisible());
    EXPECT_FALSE(w->PA_bottom->isVisible());
    EXPECT_EQ(gallery(w->VIEW_collect_line), "|0");
}

// The pictures are decoded off the main thread and come in batches, the first one a screen: a
// large gallery shows its first screen before the last tiles, and a kind chosen meanwhile gets
// no late pictures of the run it stopped.
TEST_F(RoomCollect, ALargeGalleryShowsItsFirstScreenFirstAndAKindSwitchDropsTheRestOfIt) {
    TNY_chat_room_item* room = side->room("R_MANY", "kim|lee|park", 2);
    const QString hex = picture_hex(40);
    for (int i = 0; i < 600; ++i)
        cache_line(room, QString("P%1").arg(1000 + i), "R",
                   QString("shot%1.png|2048|SAVE_SERVER|127.0.0.1;1|s%1\r").arg(i) + hex,
                   QString("2026120510%1000").arg(1000 + i, 4, 10, QChar(u'0')));
    cache_line(room, "F1", "R", "notes.txt|10|SAVE_SERVER|127.0.0.1;1|n1", "20261206100000000");
    room->disconnect_database();
    ASSERT_NE(PL_show_collect_form(room, false), nullptr);
    TFM_collect_view* w = nullptr;
    const auto tiles = [&] {
        int n = 0;
        for (int i = 0; i < w->VIEW_collect->LineCount(); ++i) {
            const TNYChatLineInfo* l = w->VIEW_collect->PeekChatLineInfo(i);
            n += l->StyleNo == lk_thumnail && !l->ThumnailEndOfLine;
        }
        return n;
    };
    // The first screen shows while the rest still decodes.
    int first = 0;
    ASSERT_TRUE(side->pump_until(10000, [&] {
        w = collect_view_form();
        if (w && w->kind() == u"PICTURE" && tiles() > 0) first = tiles();
        return first > 0;
    }));
    EXPECT_TRUE(w->VIEW_collect->isVisible());
    EXPECT_GE(first, w->first_screen_tiles());
    EXPECT_LT(first, 600);
    ASSERT_TRUE(side->pump_until(20000, [&] { return !w->tiles_pending(); }));
    EXPECT_EQ(tiles(), 600);
    EXPECT_EQ(gallery(w->VIEW_collect), "|" + std::string(600, 't'));
    EXPECT_TRUE(QFile::exists(room->Froom_cache_dir + "/collect/P1000.png"));

    // Again, switching to the files at once: no picture of the stopped run lands there.
    QTest::mouseClick(w->BTN_picture, Qt::LeftButton);
    EXPECT_TRUE(w->tiles_pending());
    QTest::mouseClick(w->BTN_file, Qt::LeftButton);
    EXPECT_FALSE(w->tiles_pending());
    pump(500);
    EXPECT_EQ(w->kind(), "FILE");
    EXPECT_EQ(gallery(w->VIEW_collect), "|t");
}

// A poll page that is no web page is not opened.
TEST_F(RoomCollect, APollPageOutsideTheWebIsNotOpened) {
    update_config([](TNY_dadi_config& c) {
        c.Env_poll_collect_url = "file:///etc/passwd?room=(%ROOM_KEY%)";
    });
    side->room("R_POLL", "kim|lee", 1)->disconnect_database();
    TFM_chat* chat = open_shown("R_POLL", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TFM_collect_view* w = open_by_button(chat);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->BTN_poll->isVisible());
    QTest::mouseClick(w->BTN_poll, Qt::LeftButton);
    EXPECT_EQ(w->kind(), "POLL");
    EXPECT_EQ(w->web_widget(), nullptr);
    EXPECT_FALSE(w->VIEW_collect->isVisible());
}

// Three pictures saved through the file server into free names of the download folder (one
// name is taken there already), an expired one skipped with its notice, the folder opened once
// after the last; a saved tile's double click opens the saved file, an expired one's refuses.
// A room of four pictures on the file-server peer (L4, L3, L2 today under two names, L1 long
// expired), its collection opened by the chat window's button; work messages are kept.
class RoomCollectSave : public RoomCollect {
protected:
    void SetUp() override {
        RoomCollect::SetUp();
        if (HasFatalFailure()) return;
        options.session_key = "fs-session-key";
        options.serve.content = body;
        peer = std::make_unique<TFsPeer>(options);
        down = dir.path() + "/down";
        QDir().mkpath(down);
        {
            QFile taken(down + "/photo.png");
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
            taken.write("mine");
        }
        update_config([&](TNY_dadi_config& c) {
            c.Env_file_encrypt_method = "OTS";
            c.Env_session_key = "fs-session-key";
            c.Env_fs_ip = "127.0.0.1";
            c.Env_fs_port = peer->port();
            c.Env_use_proxy = false;
            c.Env_downloadDir = down;
            c.Env_save_file_day = 30;
        });
        line_handler_calls().push_work = [this](
                                             int command, std::shared_ptr<TNY_line_work_object> o,
                                             const QString& ids, const QString&, const QString&) {
            work.emplace_back(command, (o ? o->downurl : QString()) + "|" + ids);
        };
        TNY_chat_room_item* room = side->room("R_SAVE", "kim|lee|park", 2);
        QDir().mkpath(room->Froom_cache_db_dir);
        const QString today = QDateTime::currentDateTimeUtc().toString("yyyyMMddhhmmss");
        const QString at = QString("|20480|SAVE_SERVER|127.0.0.1;%1|svr_").arg(peer->port());
        // Newest first in the gallery: L4, L3, L2 today, L1 from long ago.
        cache_line(room, "L1", "R", "old.png" + at + "1\r" + picture_hex(10), "20200101100000000");
        cache_line(room, "L2", "R", "photo.png" + at + "2\r" + picture_hex(60), today + "001");
        cache_line(room, "L3", "R", "photo.png" + at + "3\r" + picture_hex(90), today + "002");
        cache_line(room, "L4", "R", "view.png" + at + "4\r" + picture_hex(120), today + "003");
        room->disconnect_database();
        TFM_chat* chat = open_shown("R_SAVE", "kim|lee|park", 2);
        ASSERT_NE(chat, nullptr);
        w = open_by_button(chat);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->kind(), "PICTURE");
        ASSERT_TRUE(w->BTN_down->isVisible());
        pump(200);
    }
    void TearDown() override {
        line_handler_calls().push_work = nullptr;
        RoomCollect::TearDown();
    }
    long count(int command) const {
        return std::count_if(work.begin(), work.end(),
                             [&](const auto& each) { return each.first == command; });
    }
    QPoint tile_at(const QString& key) const {
        const TNYChatLineInfo* l = w->VIEW_collect->find_linekey(key, false, false);
        EXPECT_TRUE(l && l->DrawLineInfo);
        if (!l || !l->DrawLineInfo) return QPoint();
        const TNYChatDrawLineInfo* r = l->DrawLineInfo;
        return QPoint(r->CtrlLeft + r->CtrlWidth / 2,
                      r->CtrlTop + r->CtrlHeight / 2 - w->VIEW_collect->get_vert_pos());
    }

    TFsPeerOptions options;
    const QByteArray body = QByteArray(20 * 1024, 'p');
    std::unique_ptr<TFsPeer> peer;
    QString down;
    std::vector<std::pair<int, QString>> work;
    TFM_collect_view* w = nullptr;
};

TEST_F(RoomCollectSave, ChosenTilesAreSavedThroughTheFileServerIntoFreeNames) {
    // Nothing chosen yet.
    QTest::mouseClick(w->BTN_down, Qt::LeftButton);
    EXPECT_TRUE(hints().contains(dictionary_text(10072)));

    for (const char* key : {"L4", "L3", "L2", "L1"})
        QTest::mouseClick(w->VIEW_collect, Qt::LeftButton, Qt::ControlModifier, tile_at(key));
    ASSERT_EQ(w->VIEW_collect->SelectedLines().size(), 4u);
    ASSERT_TRUE(w->CB_open_folder->isChecked());
    QTest::mouseClick(w->BTN_down, Qt::LeftButton);
    EXPECT_TRUE(hints().contains(dictionary_text(700131)));
    EXPECT_TRUE(w->BTN_cancel->isVisible());
    // A kind switch and closing wait for the files.
    QTest::mouseClick(w->BTN_mention, Qt::LeftButton);
    EXPECT_EQ(w->kind(), "PICTURE");
    EXPECT_TRUE(hints().contains(dictionary_text(91607)));
    ASSERT_TRUE(side->pump_until(30000, [&] { return !w->file_work_running() && count(99961); }));
    pump(100);
    EXPECT_EQ(count(99961), 1);
    const QString names[] = {"view.png", "photo(1).png", "photo(2).png"};
    for (const QString& name : names)
        EXPECT_EQ(read_all(down + "/" + name), body) << name.toStdString();
    EXPECT_EQ(read_all(down + "/photo.png"), "mine");
    EXPECT_FALSE(QFile::exists(down + "/old.png"));
    EXPECT_TRUE(side->pump_until(2000, [&] { return !w->BTN_cancel->isVisible(); }));
    EXPECT_TRUE(w->BTN_down->isEnabled());
    grab(w, "collect_view_saved");

    // A saved tile opens its file again; nothing is fetched.
    const int fetched = peer->accepted();
    QTest::mouseDClick(w->VIEW_collect, Qt::LeftButton, {}, tile_at("L4"));
    ASSERT_EQ(count(DATA_VELMOR_VIEW_FILE_2), 1);
    EXPECT_EQ(work.back().second, down + "/view.png|True");
    EXPECT_EQ(peer->accepted(), fetched);
    QTest::mouseDClick(w->VIEW_collect, Qt::LeftButton, {}, tile_at("L1"));
    EXPECT_TRUE(hints().contains(dictionary_text(8000575)));
    EXPECT_EQ(count(DATA_VELMOR_VIEW_FILE_2), 1);
}

// Without "open the folder" each saved file is announced on its own, saying so.
TEST_F(RoomCollectSave, WithoutOpeningTheFolderEachSavedFileIsAnnouncedOnce) {
    QTest::mouseClick(w->CB_open_folder, Qt::LeftButton);
    ASSERT_FALSE(w->CB_open_folder->isChecked());
    for (const char* key : {"L4", "L3", "L2"})
        QTest::mouseClick(w->VIEW_collect, Qt::LeftButton, Qt::ControlModifier, tile_at(key));
    ASSERT_EQ(w->VIEW_collect->SelectedLines().size(), 3u);
    QTest::mouseClick(w->BTN_down, Qt::LeftButton);
    ASSERT_TRUE(
        side->pump_until(30000, [&] { return !w->file_work_running() && count(99961) >= 3; }));
    pump(200);
    QStringList announced;
    for (const auto& [command, text] : work)
        if (command == 99961) announced << text;
    announced.sort();
    EXPECT_EQ(announced, (QStringList{down + "/photo(1).png|False", down + "/photo(2).png|False",
                                      down + "/view.png|False"}));
}

}  // namespace
