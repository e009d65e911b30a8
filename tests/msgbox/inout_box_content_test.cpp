// The memo pane of the message box: header, body in the memo viewer, the attachment list and
// its downloads from the FS peer over loopback, body links, the file panel's height and the
// download-folder row.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWebEngineView>

#include "browser/web_container_view.h"
#include "chatview/on_chat_view.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "inout_box_fixture.h"
#include "memo/recv_msg_view.h"
#include "peers/fs_peer.h"
#include "row_freed_during_load.h"
#include "views/line_handlers.h"

namespace {

class InoutBoxContentTest : public InoutBoxTest {
protected:
    void SetUp() override {
        InoutBoxTest::SetUp();
        if (HasFatalFailure()) return;
        update_config([this](TNY_dadi_config& c) {
            c.Env_file_encrypt_method = "OTS";
            c.Env_fs_ip = "127.0.0.1";
            c.Env_session_key = "fs-session-key";
            c.Env_download_file_yes = true;
            c.Env_save_file_day = 100000;
            c.Env_downloadDir = dir.path() + "/down";
        });
        QDir().mkpath(dir.path() + "/down");
        TNY_line_handler_calls calls;
        calls.shell_open = [this](const QString& target) {
            opened_outside << target;
            return true;
        };
        calls.push_work = [this](int command, std::shared_ptr<TNY_line_work_object>, const QString&,
                                 const QString&, const QString&) { works << command; };
        calls.hint = [this](TNY_form*, const QString& text, const QString&, int, TNY_hint_icon) {
            hints << text;
        };
        set_line_handler_calls(calls);
    }
    void TearDown() override {
        InoutBoxTest::TearDown();
        set_line_handler_calls({});
    }
    // A received memo, newer than the fixture's, with attachments ("server|name|size|stored").
    static void store_with_files(const QString& key, int n, const QString& files,
                                 bool unread = true) {
        store(key, "recv", n, "files " + key, unread, "COMMON", {}, files);
    }
    static QString files_text(int port, int count) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QStringLiteral("127.0.0.1;%1|file%2.bin|9000|svr_%2.dat|").arg(port).arg(i);
        return out;
    }
    static QByteArray content() {
        QByteArray b(9000, '\0');
        for (int i = 0; i < b.size(); ++i) b[i] = char((i * 7 + i / 300) & 0xFF);
        return b;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList opened_outside;
    QList<int> works;
};

TEST_F(InoutBoxContentTest, AnUnreadMemoShowsHeaderBodyAndFilesAndDownloadAllFetchesBoth) {
    TFsPeerOptions options;
    options.session_key = "fs-session-key";
    options.serve.content = content();
    TFsPeer fs(options);
    fill_store();
    store_with_files("F1", 400, files_text(fs.port(), 2));
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(keys(box).value(0), "F1");
    click_row(box, "F1");

    EXPECT_EQ(box->LA_msg_send_user->text(), "Park");
    EXPECT_EQ(box->LA_msg_subject_text->text(), "files F1");
    EXPECT_EQ(box->LA_msg_recv_user->text(), "Kim");
    EXPECT_FALSE(box->LA_msg_refer_title->isVisible());
    ASSERT_EQ(box->LV_msg_files->LineCount(), 2);
    EXPECT_EQ(box->PA_tab_right_msg_file->height(), 88);
    EXPECT_TRUE(box->LA_msg_filelist->isVisible());
    EXPECT_TRUE(box->LA_msg_filelist->text().startsWith("2 attached"));
    EXPECT_EQ(box->ED_msg_downdir->text(), config()->get_download_dir());
    ASSERT_NE(box->DED_msg_content, nullptr);
    ASSERT_TRUE(wait_until(15000, [&] { return box->DED_msg_content->has_document(); }));
    EXPECT_TRUE(box->DED_msg_content->body_text().contains("body of F1"));
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    grab(box, "inout_box_memo_content");

    // Download-all: both files come through part files into the download folder, which
    // opens once; nothing is handed to the main window.
    const QString down = config()->get_download_dir();
    QTest::mouseClick(box->LA_msg_filelist, Qt::LeftButton);
    ASSERT_TRUE(wait_until(20000, [&] {
        return !box->PL_files_working() && QFileInfo::exists(down + "file0.bin") &&
               QFileInfo::exists(down + "file1.bin");
    }));
    EXPECT_EQ(read(down + "file0.bin"), content());
    EXPECT_EQ(read(down + "file1.bin"), content());
    EXPECT_FALSE(QFileInfo::exists(down + "file0.bin.part"));
    EXPECT_FALSE(QFileInfo::exists(down + "file1.bin.part"));
    EXPECT_EQ(opened_outside, QStringList{down});
    EXPECT_FALSE(works.contains(DATA_VELMOR_VIEW_FILE));
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 1);
    grab(box, "inout_box_memo_downloaded");
}

TEST_F(InoutBoxContentTest, FilePanelIsCappedAtFiveLinesAndBodyLinksGoWhereTheyMay) {
    store_with_files("F4", 400, files_text(1, 4), false);
    store_with_files("F5", 401, files_text(1, 5), false);
    store_with_files("F0", 402, {}, false);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    const struct {
        const char* key;
        int lines, height;
    } cases[] = {{"F4", 4, 176}, {"F5", 5, 220}, {"F0", 0, 50}};
    for (const auto& c : cases) {
        click_row(box, c.key);
        EXPECT_EQ(box->LV_msg_files->LineCount(), c.lines) << c.key;
        EXPECT_EQ(box->PA_tab_right_msg_file->height(), c.height) << c.key;
        EXPECT_EQ(box->PA_tab_right_msg_file->isVisible(), c.lines > 0) << c.key;
    }
    // F0 is shown: a file link without attachments is refused with a notice; only plain web
    // and mail addresses open outside.
    QStringList outside;
    TNY_inout_box_calls calls = inout_box_calls();
    calls.open_outside = [&](const QString& url) { outside << url; };
    set_inout_box_calls(calls);
    box->PL_memo_link("uflink://a/file0.bin");
    EXPECT_EQ(hints, QStringList{dictionary_text(60112)});
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "https://example.org/a",
                            "mailto:lee@example.org"})
        box->PL_memo_link(url);
    EXPECT_EQ(outside, (QStringList{"https://example.org/a", "mailto:lee@example.org"}));

    // A file link that names an attachment offers it and all of them: download-all queues
    // the four lines of F4.
    click_row(box, "F4");
    box->PL_memo_link("uflink://a/file1.bin");
    QMenu* files = box->PM_linkfile;
    ASSERT_TRUE(wait_until(3000, [&] { return files->isVisible(); }));
    QTest::mouseClick(files, Qt::LeftButton, {},
                      files->actionGeometry(box->PM_linkfile_downall).center());
    int queued = 0;
    for (int i = 0; i < box->LV_msg_files->LineCount(); ++i)
        if (box->LV_msg_files->PeekChatLineInfo(i)->DownloadState != rdsComplete) ++queued;
    EXPECT_EQ(queued, 4);
    box->LV_msg_files->cancel_filequeue(false);
    click_row(box, "F0");

    // A blank body is not loaded.
    EXPECT_EQ(box->DED_msg_content != nullptr, true);
    box->PL_view_msg_content("  ", "F0", false);
    EXPECT_FALSE(box->FC_loading_web_msg_doc);
}

// The memo's body and key belong to its row: the list read again while the body loads frees
// the row, and a load that does not finish (stopped: it ends at its time limit) still names
// the memo in the log.
TEST_F(InoutBoxContentTest, AMemosRowFreedWhileItsBodyLoadsIsNotReadAfterTheLoad) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    click_row(box, keys(box).value(0));
    ASSERT_NE(box->DED_msg_content, nullptr);
    ASSERT_TRUE(wait_until(15000, [&] { return !box->FC_loading_web_msg_doc; }));
    TRowFreedDuringLoad row;
    row.at_first_event(box, [box] { return box->DED_msg_content->browser(); });
    box->PL_view_msg_content(*row.text, *row.key, false);
    EXPECT_TRUE(row.stopped);
}

TEST_F(InoutBoxContentTest, DownloadFolderAndOpenOptionAreSavedAtOnce) {
    store_with_files("F2", 400, files_text(1, 2), false);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    click_row(box, "F2");
    ASSERT_TRUE(box->CB_msg_down_open->isVisible());
    EXPECT_TRUE(box->CB_msg_down_open->isChecked());
    QTest::mouseClick(box->CB_msg_down_open, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(config()->Env_open_after_download);

    const QString other = dir.path() + "/other";
    QDir().mkpath(other);
    TNY_dialog_script script;
    script.answer(umk_ok, other, udk_file_dialog);
    QTest::mouseClick(box->BTN_msg_downdir, Qt::LeftButton);
    EXPECT_EQ(box->ED_msg_downdir->text(), other);
    EXPECT_EQ(config()->Env_downloadDir, other);
    // Without the open option the download-all leaves the folder closed.
    EXPECT_EQ(box->LA_msg_filelistClick(true), 2);
    EXPECT_TRUE(opened_outside.isEmpty());
    box->LV_msg_files->cancel_filequeue(false);
}

TEST_F(InoutBoxContentTest, SearchWordsAreMarkedInTheBodyAndAFailedDownloadIsTold) {
    fill_store();
    store_with_files("F3", 400, files_text(1, 1));  // nothing listens on port 1
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    box->FC_find_edit->setFocus();
    box->FC_find_edit->SetText("body, R245");
    QTest::keyClick(box->FC_find_edit, Qt::Key_Return);
    ASSERT_TRUE(wait_until(3000, [&] {
        return box->FC_find_refresh_srh->isVisible() && node_of(box, "R245") != nullptr;
    }));
    click_row(box, "R245");
    ASSERT_NE(box->DED_msg_content, nullptr);
    ASSERT_TRUE(wait_until(15000, [&] { return box->DED_msg_content->has_document(); }));
    // Each word of the search on its own.
    const QString html = box->DED_msg_content->document_html();
    EXPECT_EQ(html.count("<span style="), 2) << html.toStdString();
    EXPECT_TRUE(html.contains(">body</span>")) << html.toStdString();
    EXPECT_TRUE(html.contains(">R245</span>")) << html.toStdString();

    // A download that cannot reach the file server ends as a notice with the client's text.
    QTest::keyClick(box->FC_find_edit, Qt::Key_Escape);
    ASSERT_TRUE(wait_until(3000, [&] { return node_of(box, "F3") != nullptr; }));
    click_row(box, "F3");
    ASSERT_EQ(box->LV_msg_files->LineCount(), 1);
    hints.clear();
    EXPECT_EQ(box->LA_msg_filelistClick(true), 1);
    ASSERT_TRUE(wait_until(10000, [&] { return !box->FC_ftp_error.isEmpty(); }));
    EXPECT_TRUE(hints.contains(box->FC_ftp_error));
    EXPECT_TRUE(box->isEnabled());
    box->LV_msg_files->cancel_filequeue(false);
}

}  // namespace
