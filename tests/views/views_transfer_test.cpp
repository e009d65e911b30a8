// File transfers of a room's transcript against the local FS peer (4,108-byte frames over
// loopback): an upload and its work message, a saved download beside the user's file with its
// part file and saved-path record, a refusal, the migrated-file path, temporary downloads and
// cancels.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "peers/fs_peer.h"
#include "views_handlers_fixture.h"

namespace {

class Transfers : public HandlersTest {
protected:
    void SetUp() override {
        HandlersTest::SetUp();
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) {
            c.Env_file_encrypt_method = "OTS";
            c.Env_session_key = "fs-session-key";
        });
        options.session_key = "fs-session-key";
    }
    static QByteArray content(qint64 size) {
        QByteArray b(size, '\0');
        for (qint64 i = 0; i < size; ++i) b[i] = char((i * 13 + i / 509) & 0xFF);
        return b;
    }
    void use(TFsPeer& peer) {
        const int port = peer.port();
        update_config([port](TNY_dadi_config& c) { c.Env_fs_port = port; });
    }
    // Runs the event loop until done() or ms pass.
    static bool wait(const std::function<bool()>& done, int ms = 30000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QTest::qWait(5);
        return done();
    }
    bool has_work(int command, const QString& key) const {
        for (const auto& w : work)
            if (w.command == command && w.object && w.object->Linekey == key) return true;
        return false;
    }
    const TRecordedWork* work_of(int command) const {
        for (const auto& w : work)
            if (w.command == command) return &w;
        return nullptr;
    }
    TNYChatLineInfo* own_file(const QString& path, const QString& key) {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = key;
        d.sender_id = d.sender_name = "kim";
        d.display_left = false;
        d.file_day = 7;
        d.file_name = path;
        d.file_size = double(QFileInfo(path).size());
        d.ftp_kind = rdkUp;
        d.DownloadState = rdsSending;
        // The view queues an own upload when it lays the line out.
        TNYChatLineInfo* L = view->add_file(d, QFileInfo(path).fileName(), false);
        view->refresh_all(rf_None);
        return L;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    int count_hints(int n) const { return int(hints.count(text(n))); }

    TFsPeerOptions options;
};

TEST_F(Transfers, AnUploadThenASavedDownloadBesideTheUsersFileThenAVirusRefusal) {
    const QByteArray five = content(5 << 20);
    options.serve.content = five;
    TFsPeer peer(options);
    use(peer);

    // Upload: the line completes and the main window is asked to send the file line.
    const QString sent = write_file(dir.path() + "/send/big.bin", five);
    TNYChatLineInfo* up = own_file(sent, "UP1");
    ASSERT_TRUE(wait([&] { return work_of(99964) != nullptr; }));
    const TRecordedWork* posted = work_of(99964);
    EXPECT_EQ(posted->ids, "lee");
    EXPECT_EQ(posted->data, "R_VIEW");
    EXPECT_EQ(posted->object->file_svr_name, options.stored_name);
    ASSERT_TRUE(wait([&] { return up->DownloadState == rdsComplete; }));
    const auto uploads = peer.wait_uploads(1);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].data, five);

    // Saved download: a part file while it comes, then "(1)" beside the user's file; the room
    // keeps its cache, so the saved path is recorded there.
    ASSERT_TRUE(QDir().mkpath(room->Froom_cache_db_dir));
    write_file(dir.path() + "/down/big.bin", "mine");
    const QString target = dir.path() + "/down/big(1).bin";
    bool part_seen = false;
    view->OnDrawTimer = [&](QObject*, const TNYChatDrawTimer&) {
        part_seen =
            part_seen || (QFileInfo::exists(target + ".part") && !QFileInfo::exists(target));
    };
    TNYChatLineInfo* down = file_line("big.bin", "DN1");
    click(down, rvlkSave);
    ASSERT_TRUE(wait([&] { return has_work(99961, "DN1"); }));
    view->OnDrawTimer = nullptr;
    EXPECT_TRUE(part_seen);
    EXPECT_EQ(read(target), five);
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
    EXPECT_EQ(read(dir.path() + "/down/big.bin"), "mine");
    EXPECT_EQ(work_of(99961)->data, "");
    EXPECT_EQ(read(room->Froom_cache_db_dir + "/DN1.txt").trimmed(), target.toUtf8());
    ASSERT_TRUE(wait([&] { return down->DownloadState == rdsComplete; }));
    EXPECT_TRUE(down->savefile);

    // A virus refusal: one notice, on the main thread, and the line offers the download again.
    options.serve = {};
    options.serve.refusal = 7052;
    TFsPeer refusing(options);
    use(refusing);
    TNYChatLineInfo* virus = file_line("v.bin", "VR1");
    click(virus, rvlkSave);
    ASSERT_TRUE(wait([&] { return count_hints(8000482) > 0; }));
    QTest::qWait(100);
    EXPECT_EQ(count_hints(8000482), 1);
    EXPECT_EQ(virus->DownloadState, rdsNoDown);
    EXPECT_FALSE(has_work(99961, "VR1"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/down/v.bin"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/down/v.bin.part"));
}

TEST_F(Transfers, ASavedDownloadInARoomThatKeepsNoCacheLeavesNoRecordAndMakesNoFolder) {
    options.serve.content = content(3000);
    TFsPeer peer(options);
    use(peer);
    ASSERT_FALSE(QFileInfo::exists(room->Froom_cache_dir));
    TNYChatLineInfo* down = file_line("note.bin", "NC1");
    click(down, rvlkSave);
    ASSERT_TRUE(wait([&] { return has_work(99961, "NC1"); }));
    EXPECT_EQ(read(dir.path() + "/down/note.bin"), options.serve.content);
    EXPECT_FALSE(QFileInfo::exists(room->Froom_cache_dir));
}

TEST_F(Transfers, MigratedFilesComeFromTheDownloadAddressAndTemporaryOnesSayTemp) {
    options.serve.content = content(9000);
    options.serve.scheme = "OTP";
    TFsPeer migrated(options);
    update_config([&](TNY_dadi_config& c) {
        c.Env_fs_port = 1;  // nothing listens: the file must come from the download address
        c.Env_download_ip = "127.0.0.1";
        c.Env_download_port = QString::number(migrated.port());
    });
    TNYChatLineInfo* L = file_line("m.bin", "MG1");
    L->extra_w().file_svr_name = "store/m.uxef";
    click(L, rvlkTempSave);
    ASSERT_TRUE(wait([&] { return has_work(99961, "MG1"); }));
    const auto logs = migrated.wait_downloads(1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].request, 7006);
    EXPECT_EQ(work_of(99961)->data, "TEMP");
    EXPECT_EQ(read(L->downurl), options.serve.content);
    EXPECT_TRUE(L->downurl.contains("/dn_temporary/MG1/"));
    EXPECT_FALSE(QFileInfo::exists(room->Froom_cache_db_dir + "/MG1.txt"));
}

TEST_F(Transfers, ACancelledDownloadKeepsItsLineAndACancelledUploadLosesIt) {
    options.serve.content = content(20 << 20);
    TFsPeer peer(options);
    use(peer);
    // Each transfer is cancelled at its first progress, as a click on its cancel button would.
    TNYChatLineInfo* cancel_at = nullptr;
    view->OnDrawTimer = [&](QObject*, const TNYChatDrawTimer& r) {
        if (cancel_at && r.drawinfo == cancel_at->DrawLineInfo && r.drawinfo->ProgressPos > 0) {
            TNYChatLineInfo* L = cancel_at;
            cancel_at = nullptr;
            click(L, rvlkCancel);
        }
    };
    write_file(dir.path() + "/down/keep.bin", "mine");
    TNYChatLineInfo* down = file_line("keep.bin", "CD1");
    cancel_at = down;
    click(down, rvlkSave);
    const QString target = down->downurl;
    ASSERT_TRUE(wait([&] { return cancel_at == nullptr && !view->IsFileWork(); }));
    QTest::qWait(50);
    // The line stays and offers the download again.
    EXPECT_EQ(view->find_linekey("CD1", false, false), down);
    EXPECT_EQ(down->DownloadState, rdsNoDown);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
    EXPECT_EQ(read(dir.path() + "/down/keep.bin"), "mine");
    EXPECT_FALSE(has_work(99961, "CD1"));

    const int lines = view->LineCount();
    const QString sent = write_file(dir.path() + "/send/u.bin", content(20 << 20));
    TNYChatLineInfo* up = own_file(sent, "CU1");
    cancel_at = up;
    ASSERT_TRUE(wait([&] { return cancel_at == nullptr && view->LineCount() == lines; }));
    QTest::qWait(50);
    EXPECT_EQ(work_of(99964), nullptr);

    // A host that starts closing while a download runs hears nothing more of it.
    TNYChatLineInfo* late = file_line("late.bin", "LT1");
    view->OnDrawTimer = [&](QObject*, const TNYChatDrawTimer& r) {
        if (r.drawinfo == late->DrawLineInfo && r.drawinfo->ProgressPos > 0) view->FormClose = true;
    };
    click(late, rvlkSave);
    ASSERT_TRUE(wait([&] { return view->FormClose && !view->IsFileWork(); }));
    QTest::qWait(50);
    EXPECT_FALSE(has_work(99961, "LT1"));
    EXPECT_TRUE(hints.isEmpty());
    view->OnDrawTimer = nullptr;
}

// An upload the file server cuts off keeps its line as not sent, with the error button and
// the reason, and sends no file record; the error button says why and sends it again, and the
// record goes once the server takes the file.
TEST_F(Transfers, AFailedUploadStaysAsNotSentAndItsErrorButtonSendsItAgain) {
    options.fault = TFsPeerFault::drop_after;
    options.fault_blocks = 1;
    auto peer = std::make_unique<TFsPeer>(options);
    use(*peer);
    const QString sent = write_file(dir.path() + "/send/cut.bin", content(3 << 20));
    TNYChatLineInfo* up = own_file(sent, "FU1");
    ASSERT_TRUE(wait([&] { return up->DownloadState == rdsError && !view->IsFileWork(); }));
    QTest::qWait(50);
    EXPECT_EQ(view->find_linekey("FU1", false, false), up);
    // The reason and the button come with the follow-up's posts.
    const auto error_button = [&] {
        return std::any_of(up->DrawLineInfo->ChatLines.begin(), up->DrawLineInfo->ChatLines.end(),
                           [&](const auto& run) { return run.Value == view->ErrorViewCaption; });
    };
    EXPECT_TRUE(wait([&] { return !up->extra().Subject.trimmed().isEmpty(); }, 5000));
    EXPECT_TRUE(wait(error_button, 5000));
    EXPECT_EQ(work_of(99964), nullptr);

    options.fault = TFsPeerFault::none;
    peer = std::make_unique<TFsPeer>(options);
    use(*peer);
    click(up, rvlkError);
    // The shown line takes the worker's state when the view's redraw timer runs.
    ASSERT_TRUE(wait([&] { return has_work(99964, "FU1") && !view->IsFileWork(); }));
    EXPECT_TRUE(wait([&] { return up->DownloadState == rdsComplete; }, 5000))
        << int(up->DownloadState);
}

}  // namespace
