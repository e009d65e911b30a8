// File lines of the chat tab against the local FS peer: a file over the size limit is refused,
// one within it goes up and its line completes, and a member's file line comes down into the
// download folder.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "chat_tab_fixture.h"
#include "core/text_lookup.h"
#include "peers/fs_peer.h"
#include "views/chat_send.h"
#include "views/line_handlers.h"

namespace {

// Byte i is (i * 31 + i / 251) mod 256, so byte 0 is 0, byte 1 is 31 and byte 256 is 1. The i /
// 251 term shifts each run of 256 bytes against the one before, so a block written twice or at the
// wrong offset breaks the comparison, which a plain repeating pattern could hide.
QByteArray content(qint64 size) {
    QByteArray b(size, '\0');
    for (qint64 i = 0; i < size; ++i) b[i] = char((i * 31 + i / 251) & 0xFF);
    return b;
}

// Creates the missing parent folders first. The file is closed when f goes out of scope, so its
// bytes are on disk once the caller has the path.
QString write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The marker text keeps a file that could not be opened apart from an empty one in a failed
// comparison.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Polls with the event loop running, since the transfers need events to advance. The condition is
// asked once more after the loop, so one that comes true during the last wait still counts.
bool wait(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(5);
    return done();
}

}  // namespace

TEST_F(ChatTabHistory, AFileLineGoesUpToTheFileServerAndAMembersFileComesDown) {
    TFsPeerOptions options;
    options.session_key = "fs-session-key";
    const QByteArray body = content(300 * 1024);
    options.serve.content = body;
    // Started before the config is written, because the port is known only from the running peer.
    TFsPeer peer(options);
    const QString down = dir.path() + "/down";
    QDir().mkpath(down);
    update_config([&](TNY_dadi_config& c) {
        c.Env_file_encrypt_method = "OTS";
        c.Env_session_key = "fs-session-key";
        c.Env_fs_ip = "127.0.0.1";
        c.Env_fs_port = peer.port();
        c.Env_use_proxy = false;
        // The limit is in units of 1 MiB here: 1048577 bytes are refused below and 204800 are
        // accepted.
        c.Env_max_filesize = 1;
        c.Env_send_file_ext.clear();
        c.Env_use_server_linekey = true;
        c.Env_download_file_yes = true;
        c.Env_downloadDir = down;
    });
    click_row("r1");
    ASSERT_EQ(tab->chat_tab_room, room);
    ASSERT_TRUE(tab->line_handlers);
    struct Work {
        int command;
        QString key;
    };
    std::vector<Work> work_done;
    tab->line_handlers->calls.push_work = [&](int command,
                                              std::shared_ptr<TNY_line_work_object> object,
                                              const QString&, const QString&, const QString&) {
        work_done.push_back({command, object ? object->Linekey : QString()});
    };
    tab->sender->calls.wait_hint = [] {};
    // Looks through the commands recorded so far, in whatever order they came.
    const auto posted = [&](int command) {
        for (const Work& w : work_done)
            if (w.command == command) return true;
        return false;
    };

    // One byte over the limit is refused with its notice; nothing is queued.
    const int before = tab->VIEW_chat->LineCount();
    const QString big = write_file(dir.path() + "/send/big.bin", content((1 << 20) + 1));
    EXPECT_FALSE(tab->sender->PL_send_file_at_chat_tab(big));
    // An unchanged line count shows that the refusal comes before a line is added to the
    // transcript.
    EXPECT_EQ(tab->VIEW_chat->LineCount(), before);
    EXPECT_TRUE(std::any_of(side->calls.begin(), side->calls.end(), [](const QString& c) {
        return c.startsWith("hint:") && c.contains(fill_text_argument(dictionary_text(12303), "1"));
    }));

    // Within the limit: the line goes up and completes; the main window is told to send it.
    const QByteArray small = content(200 * 1024);
    const QString file = write_file(dir.path() + "/send/report.bin", small);
    TNYChatLineInfo* up = tab->sender->PL_send_file_at_chat_tab(file);
    ASSERT_TRUE(up);
    ASSERT_TRUE(wait([&] { return up->DownloadState == rdsComplete; }));
    ASSERT_TRUE(wait([&] { return posted(99964); }));
    const auto uploads = peer.wait_uploads(1);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].data, small);

    // A member's file line is fetched into the download folder.
    TNYChatLineData d;
    init_chat_line_data(d);
    // Number 40 lies outside the fixture's keys 1 to 17, so the new line cannot collide with a
    // cached or server line.
    d.Linekey = line_key(40);
    d.sender_id = d.sender_name = "lee";
    d.real_date = "20261219100000";
    d.display_left = true;
    d.file_day = 7;
    d.file_svr_name = "svr_down.dat";
    d.ftp_kind = rdkDown;
    d.DownloadState = rdsNoDown;
    d.line_type = "F";
    TNYChatLineInfo* member_file = tab->VIEW_chat->add_file(d, "minutes.bin", false);
    tab->VIEW_chat->refresh_all(rf_None);
    // Stands for a click on the line's save link: the handler is called directly with the line's
    // own number and key.
    TNYChatLinkInfo link;
    link.kind = rvlkSave;
    link.LineNo = member_file->LineNo;
    link.LineKey = member_file->Linekey;
    ASSERT_TRUE(tab->VIEW_chat->OnLink);
    tab->VIEW_chat->OnLink(tab->VIEW_chat, member_file, member_file->DrawLineInfo, &link, {}, {});
    ASSERT_TRUE(wait([&] { return posted(99961); }));
    EXPECT_EQ(read(down + "/minutes.bin"), body);
    grab(tab->CARD_tab_chat, "chat_tab_files");
}
