// The configured web pages and hot clips of the main window, with the opener recorded, and the
// room rows of the local chat list written by the database worker's commands.
#include "main_window/main_web_pages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "../localdb/stores_fixture.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "localdb/chat_list_store.h"
#include "main_window/chat_list_store_job.h"
#include "model/chat_room_item.h"

namespace {

struct Opened {
    QString url, title;
    int kind;
    bool browser;
};

class WebPages : public ::testing::Test {
protected:
    void SetUp() override {
        set_web_page_opener({[this](const QString& url, const QString&, const QString& title,
                                    int kind, bool browser) {
            opened.push_back({url, title, kind, browser});
        }});
        FC_hotclip_open() = false;
    }
    void TearDown() override {
        set_web_page_opener({});
        update_config([](TNY_dadi_config& c) {
            c.FC_hot_clips.clear();
            c.Env_hot_clip_one = false;
        });
    }
    std::vector<Opened> opened;
};

TEST_F(WebPages, PagesOpenInTheBrowserOrAnInternalWindowAndOnlyAsHttp) {
    PL_run_web(QStringLiteral("https://intra.example/board"), QStringLiteral("NY_WEB=N"));
    PL_run_web(QStringLiteral("http://intra.example/wiki"), QStringLiteral("NY_WEB=Y,TITLE=Wiki"));
    PL_run_web(QStringLiteral("file:///etc/passwd"), QStringLiteral("NY_WEB=Y"));
    PL_run_web(QStringLiteral("javascript:alert(1)"), {});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].browser);
    EXPECT_EQ(opened[0].url, QStringLiteral("https://intra.example/board"));
    EXPECT_FALSE(opened[1].browser);
    EXPECT_EQ(opened[1].kind, 4);
    EXPECT_EQ(opened[1].title, QStringLiteral("Wiki"));
}

TEST_F(WebPages, APeriodicHotClipWaitsForItsDayAndClipsOpenHalfASecondApart) {
    // A program folder of its own, whose data root holds the web cache.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir().mkpath(root.path() + "/prog"));
    set_program_path_override(root.path() + "/prog/Tandrel6");
    set_folder_options({});
    make_folder_tree();
    QDir dir(folder_tree().web_cache_dir);
    ASSERT_TRUE(dir.exists()) << folder_tree().web_cache_dir.toStdString();
    ASSERT_TRUE(folder_tree().web_cache_dir.startsWith(root.path()));
    const QString tomorrow =
        to_qdatetime_local(server_now()).addDays(1).toString(QStringLiteral("yyyyMMdd"));
    QFile file(dir.path() + QStringLiteral("/nyx_hotclip.info"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rc4_encrypt_text(tomorrow, config()->Env_temp_msg_key, false, true).toLatin1());
    file.close();
    EXPECT_FALSE(PL_open_hot_clips_check());

    update_config([](TNY_dadi_config& c) {
        c.Env_hot_clip_one = true;
        c.FC_hot_clips = {QStringLiteral("https://a.example/|NY_WEB=Y,USE_PERIOD=Y"),
                          QStringLiteral("|NY_WEB=Y"),
                          QStringLiteral("https://b.example/|NY_WEB=Y,TITLE=News"),
                          QStringLiteral("https://c.example/|NY_WEB=N")};
    });
    QElapsedTimer timer;
    timer.start();
    PL_open_hot_clips();
    EXPECT_GE(timer.elapsed(), 2 * 500 - 50);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].url, QStringLiteral("https://b.example/"));
    EXPECT_EQ(opened[0].kind, 4);
    EXPECT_TRUE(opened[1].browser);
    EXPECT_TRUE(FC_hotclip_open());

    // From its day on the clip opens in the periodic window.
    ASSERT_TRUE(file.remove());
    EXPECT_TRUE(PL_open_hot_clips_check());
    opened.clear();
    PL_open_hot_clips();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].kind, 9);
    set_program_path_override({});
}

}  // namespace

// ---- the local chat list's room rows --------------------------------------------------------

namespace {

class ChatListStoreJob : public Stores {};

TEST_F(ChatListStoreJob, TheRoomCommandsSaveDeleteAndUpdateTheRoomsRow) {
    TNY_chat_room_item room(nullptr);
    room.Froom_key = QStringLiteral("R1");
    room.Froom_type = 2;
    room.Fattend_ids = QStringLiteral("kim01|lee02|");
    room.Fattend_ids_noself = QStringLiteral("lee02|");
    room.Fattend_names = QStringLiteral("Kim, Lee");
    room.Fchat_gubun = QStringLiteral("chat");
    room.Froom_state = QStringLiteral("E");
    const QString sql =
        "SELECT room_title, room_state FROM tbl_chat_list WHERE room_key = 'R1' AND owner_id = "
        "'kim01'";
    ASSERT_TRUE(PL_db_save_chat_list(100641, room));
    EXPECT_EQ(rows(paths.chat_list, sql), QStringList{"Kim, Lee;E"});
    // The second form inserts only: a stored row stays as it is.
    room.Fattend_names = QStringLiteral("Renamed");
    ASSERT_TRUE(PL_db_save_chat_list(100646, room));
    EXPECT_EQ(rows(paths.chat_list, sql), QStringList{"Kim, Lee;E"});
    ASSERT_TRUE(PL_db_save_chat_list(100641, room));
    EXPECT_EQ(rows(paths.chat_list, sql), QStringList{"Renamed;E"});
    // Another command is that command's update.
    room.Froom_state = QStringLiteral("O");
    ASSERT_TRUE(PL_db_save_chat_list(kChatListUpdateState, room));
    EXPECT_EQ(rows(paths.chat_list, sql), QStringList{"Renamed;O"});
    ASSERT_TRUE(PL_db_save_chat_list(100645, room));
    EXPECT_TRUE(rows(paths.chat_list, sql).isEmpty());

    // An open room keeps its open title.
    room.Froom_key = QStringLiteral("O1");
    room.Fchat_gubun = QStringLiteral("open");
    room.Fopen_title = QStringLiteral("Lunch club");
    ASSERT_TRUE(PL_db_save_chat_list(100641, room));
    EXPECT_EQ(rows(paths.chat_list, "SELECT room_title FROM tbl_chat_list WHERE room_key = 'O1'"),
              QStringList{"Lunch club"});
}

}  // namespace
