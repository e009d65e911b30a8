// Memo attachments and pictures with the program's own wiring against the local FS peer: the
// compose window's list uploads its files before the memo goes out with their server names, and
// refuses files over its limits; the read window's file menu downloads an attachment; a memo's
// inline picture shows from its own picture folder and no other local file does; an unsent
// memo's draft file.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWebEngineView>
#include <climits>

#include "app/memo_wiring.h"
#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/work_queue.h"
#include "edits/on_custom_edit.h"
#include "forms/form_list.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "memo_fixture.h"
#include "messages/memo_in.h"
#include "ns/ns_test_client.h"
#include "peers/fs_peer.h"
#include "views/line_handlers.h"
#include "web/popup_alerts.h"
#include "web/web_html_pages.h"

namespace {

// Runs the compose and read windows of memos against a local file server and the NS peer, with the
// program's own wiring in place of the fixture's. A test may change options first, then builds a
// TFsPeer from them and calls use() to put its port into the settings. Files are picked by queuing
// the dialog's answer before the click that opens it, and the outcome is read from the packets,
// the peer's records, the disk and the painted pixels. Hints and work handed on by the line
// handlers are gathered in lists on the fixture. Memo lines belong to the fixture because the
// windows get plain pointers to them.
QByteArray content(qint64 size, int seed) {
    QByteArray b(size, '\0');
    for (qint64 i = 0; i < size; ++i) b[i] = char((i * seed + i / 311) & 0xFF);
    return b;
}

// Creates the folders on the way and returns the path, or an empty string when the file cannot be
// opened. The file is flushed and closed as f goes out of scope, so the caller finds the data on
// disk.
QString write_file(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(data);
    return path;
}

// The marker text keeps a file that cannot be opened apart from an empty one, and makes a failed
// comparison explain itself.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The drawn skin of the build as the pictures' folder while it lives.
struct TBuiltSkin {
    explicit TBuiltSkin(const QString& home) {
        set_image_directory("default", QStringLiteral(NY_PROGRAM_DIR), home);
    }
    ~TBuiltSkin() { release_skin_paths(); }
    // A copy would release the skin paths when it is destroyed, while the first object still
    // counts on them.
    TBuiltSkin(const TBuiltSkin&) = delete;
    TBuiltSkin& operator=(const TBuiltSkin&) = delete;
};

// Adds to MemoFixture what file transfers need: a form list, the file server's settings and
// recording line handlers. SetUp changes tables shared by the whole program, and TearDown undoes
// that once the read windows are gone.
class MemoFiles : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        if (HasFatalFailure()) return;
        set_form_list(&forms);
        // The port is missing here because it is known only when a test has built its peer; use()
        // fills it in.
        update_config([this](TNY_dadi_config& c) {
            c.Env_file_encrypt_method = "OTS";
            c.Env_session_key = "fs-session-key";
            c.Env_fs_ip = "127.0.0.1";
            c.Env_download_file_yes = true;
            c.Env_downloadDir = dir.path() + "/down";
            c.Env_auto_make_folder = false;
            c.Env_save_file_day = 30;
            c.Env_use_proxy = false;
        });
        // Must equal Env_session_key above, as client and peer each hold their own copy of the
        // session key.
        options.session_key = "fs-session-key";
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/down"));
        // Kept before the table is replaced, so that TearDown can put back the handlers the rest
        // of the program had.
        saved_line_calls = line_handler_calls();
        TNY_line_handler_calls lc;
        lc.hint = [this](TNY_form*, const QString& text, const QString&, int, TNY_hint_icon) {
            hints << text;
        };
        // Each piece of work becomes one string, "command|path|data": a finished download reads
        // "99961|<path>|" and one made for opening "99961|<path>|TEMP". A null object leaves the
        // path empty.
        lc.push_work = [this](int command, std::shared_ptr<TNY_line_work_object> object,
                              const QString&, const QString& data, const QString&) {
            work
                << QStringLiteral("%1|%2|%3").arg(command).arg(object ? object->downurl : "", data);
        };
        set_line_handler_calls(lc);
        // The program's wiring in place of the recording stand-ins of the fixture.
        install_memo_window_calls();
        TNY_memo_window_calls& calls = memo_window_calls();
        // Done on the table as the install leaves it; set earlier, these entries could be
        // overwritten. The hint goes to the same list that the line handlers use, so a test looks
        // in one place.
        calls.send_all_files = nullptr;
        calls.file_work_running = nullptr;
        calls.save_temp_msg = nullptr;
        calls.display_hint = [this](QWidget*, const QString& text, const QString&, int, bool) {
            hints << text;
        };
    }
    void TearDown() override {
        // The forms are gathered first and deleted in a second pass. If deleting one takes another
        // with it, its QPointer is null by then, and deleting null does nothing.
        QList<QPointer<TFM_recv_msg>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TFM_recv_msg*>(w)) open << form;
        for (const auto& form : open) delete form.data();
        // Comes after the windows are deleted, since a form may still use these calls while it is
        // being destroyed.
        release_memo_window_calls();
        set_line_handler_calls(saved_line_calls);
        // The list is a member of this fixture, so the program must let go of the pointer before
        // the object dies.
        set_form_list(nullptr);
        MemoFixture::TearDown();
    }
    // Has to be called after the peer is built and before the window that transfers files needs
    // the port. The port is copied into the lambda, so nothing refers to the peer later.
    void use(TFsPeer& fs) {
        const int port = fs.port();
        update_config([port](TNY_dadi_config& c) { c.Env_fs_port = port; });
    }
    // Builds the line of a memo from Lee, opens its read window and returns once the body's
    // document is loaded and written. The files text repeats "address;port|name|size|server name|"
    // for each attachment, with the size grouped by commas. The result can be null, so callers
    // assert it.
    TFM_recv_msg* show_memo(const QString& key, const QString& html, const QString& files) {
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = key;
        line->extra_w().Subject = "Report";
        line->extra_w().html = html;
        line->sender_id = "lee";
        line->sender_name = line->extra_w().sender_name_sort = "Lee";
        line->read_user_ids = "kim";
        line->extra_w().Value1 = files;
        line->extra_w().Value2 = "TRUE";
        line->real_date = get_now_stamp();
        // The window is given a plain pointer, so the line needs an owner that outlives it. Growth
        // of the vector moves the unique_ptrs, not the lines they point to.
        lines.push_back(std::move(line));
        TFM_recv_msg* w = PL_show_recv_msg_form(nullptr, umfk_recv, lines.back().get(), false,
                                                rsm_normal, key, {}, {}, {}, {});
        if (w) {
            // An EXPECT, because the ASSERT macros return without a value and do not compile in a
            // function that returns one.
            EXPECT_TRUE(wait_until(15000, [&] {
                return w->DED_msg_content && w->DED_msg_content->has_document() &&
                       !w->DED_msg_content->writing();
            }));
        }
        return w;
    }
    // A script that gives no result becomes an invalid QVariant, which toInt reads as 0.
    static QVariant page(TFM_recv_msg* w, const QString& script) {
        return w->DED_msg_content->browser()
            ->host()
            ->RunAppScript(script, 3000)
            .value_or(QVariant());
    }
    // Chosen in the open dialog, in order.
    void choose_files(const QStringList& paths) {
        // Queues one answer for one file dialog, the paths separated by line feeds. It must come
        // before the click that opens the dialog.
        script->answer(umk_ok, paths.join('\n'), udk_file_dialog);
    }
    // The painted points of the file-kind icon's room in the card of a file list's line, with
    // the topmost and lowest of them (in the view's pixels).
    struct TIconInk {
        // The starting values lie outside any picture, so the first painted point sets both
        // limits. With nothing painted, points stays 0 and top remains above bottom.
        int points = 0, top = INT_MAX, bottom = -1;
    };
    // Takes the card's ground colour from a point near its left edge and counts the points that
    // differ from it by more than 90, summed over red, green and blue. On a white ground
    // (225,225,225) differs by exactly 90 and is not counted, while (224,225,225) is. A line
    // without a file-list run returns the empty result.
    static TIconInk icon_ink(TOnChatView* v, const QImage& shot, int line) {
        TIconInk ink;
        const TNYChatDrawLineInfo* R = v->GetChatDrawLineInfo(line);
        const TNYChatDrawText* name = nullptr;
        for (const auto& run : R->ChatLines)
            if (run.kind == rvdtkFileList) name = &run;
        if (!name) return ink;
        const QColor ground =
            shot.pixelColor(R->Left + 3, name->Top - v->get_vert_pos() + name->Height / 2);
        // Line positions are measured in the whole scrolled content; taking off the scroll
        // position gives the pixel row in the grabbed picture.
        const int card_top = R->CtrlTop - v->get_vert_pos();
        // Two rows at the top and bottom and eight columns at the left stay out, so that the
        // card's edge is not taken for part of the icon.
        for (int y = card_top + 2; y < card_top + R->CtrlHeight - 2; ++y)
            for (int x = name->Left + 8; x < name->Left + v->file_list_icon_room(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                        std::abs(c.blue() - ground.blue()) >
                    90) {
                    ++ink.points;
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
            }
        return ink;
    }

    TNY_form_list forms;
    TFsPeerOptions options;
    TNY_line_handler_calls saved_line_calls;
    QStringList work;
    // Owns the lines that the windows point to. TearDown deletes the windows in its body, and
    // members are destroyed after that, so the lines outlive them.
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
};

TEST_F(MemoFiles, TheComposeListUploadsItsFilesAndTheMemoCarriesTheirServerNames) {
    TFsPeer fs(options);
    use(fs);
    // Different lengths and seeds make the two contents impossible to confuse, which the check of
    // the uploads in either order relies on.
    const QByteArray a = content(300000, 7), b = content(4100, 11);
    const QString pa = write_file(dir.path() + "/send/plan.pdf", a);
    const QString pb = write_file(dir.path() + "/send/notes.txt", b);
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    fill(w, "Plan", "<p>Both files.</p>");
    choose_files({pa, pb});
    // The argument false adds ordinary files; the next test passes true for large ones, which have
    // a size limit of their own.
    w->LV_filesAddBtnClick(false);
    ASSERT_EQ(w->LV_files->LineCount(), 2);
    EXPECT_TRUE(w->PA_file->isVisible());
    grab(w, "memo_compose_files");

    click_send(w);
    TNY_memo_packet_fields f;
    // The memo waits for both uploads, hence the long limit. Its packet is the proof that it went
    // out with the names the server gave.
    ASSERT_TRUE(sent_memo(1, f, 30000));
    const auto uploads = fs.wait_uploads(2);
    ASSERT_EQ(uploads.size(), 2u);
    // The server records each upload as its handler ends: the two may end in either order.
    const bool in_order = uploads[0].data == a && uploads[1].data == b;
    EXPECT_TRUE(in_order || (uploads[0].data == b && uploads[1].data == a))
        << uploads[0].data.size() << " / " << uploads[1].data.size();
    const QString port = QString::number(fs.port());
    // Both entries carry the same server name, so plan.pdf and notes.txt tell the order: it is the
    // order of choosing, whichever upload ended first. The port is the peer's own, and 300000
    // bytes are written as "300,000".
    EXPECT_EQ(f.file_list.toStdString(),
              ("127.0.0.1;" + port + "|plan.pdf|300,000|svr_0001.dat|127.0.0.1;" + port +
               "|notes.txt|4,100|svr_0001.dat|")
                  .toStdString());
    EXPECT_TRUE(wait_until(3000, [&] { return w.isNull(); })) << "the sent memo's window closes";
}

TEST_F(MemoFiles, AFailedUploadSendsNothingAndTheLimitsRefuseFiles) {
    // The peer is built from options, so the fault has to be set before the next line.
    options.fault = TFsPeerFault::refuse_file;
    TFsPeer fs(options);
    use(fs);
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_max_count = 2;
        c.Env_send_file_ext = "TXT,PDF";
        c.Env_send_unlimit_file = true;
        c.Env_unlimit_file_max_size = 1;
    });
    const QString one = write_file(dir.path() + "/send/one.txt", "1111");
    const QString two = write_file(dir.path() + "/send/two.txt", "2222");
    const QString three = write_file(dir.path() + "/send/three.txt", "3333");
    const QString exe = write_file(dir.path() + "/send/run.exe", "MZ");
    const QString empty = write_file(dir.path() + "/send/empty.txt", "");
    const QString big = write_file(dir.path() + "/send/big.pdf", content(1100000, 3));
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);

    // Five files meet a limit of two: run.exe falls to the type list, empty.txt to its size,
    // one.txt and two.txt fill the list, and three.txt is over the count.
    choose_files({exe, empty, one, two, three});
    w->LV_filesAddBtnClick(false);
    EXPECT_EQ(w->LV_files->LineCount(), 2) << "the refused type, the empty file and the third";
    EXPECT_TRUE(hints.contains("Files of type EXE cannot be sent."));
    // The count limit is announced once, for the single file that exceeds it.
    EXPECT_EQ(hints.filter("at most").size(), 1) << hints.join(" / ").toStdString();

    // A large file over its own limit is refused; one within it rules out reservation.
    w->PL_remove_file_line(w->LV_files->GetChatDrawLineInfo(1));
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    // 1,100,000 bytes are over one megabyte whether that means 1,000,000 or 1,048,576 bytes, and
    // well under the five allowed further down.
    choose_files({big});
    w->LV_filesAddBtnClick(true);
    EXPECT_EQ(w->LV_files->LineCount(), 1);
    EXPECT_TRUE(hints.contains("Files larger than 1 MB cannot be sent."));
    // The window is already open, so this also shows that the limit is read when a file is added,
    // not when the window is built.
    update_config([](TNY_dadi_config& c) { c.Env_unlimit_file_max_size = 5; });
    // The box is ticked beforehand so that adding the large file has something to undo: it must
    // clear the tick as well as disable the box.
    w->CB_send_book->SetChecked(true);
    choose_files({big});
    w->LV_filesAddBtnClick(true);
    ASSERT_EQ(w->LV_files->LineCount(), 2);
    EXPECT_FALSE(w->CB_send_book->Checked());
    EXPECT_FALSE(w->CB_send_book->isEnabled());
    // Leaves one.txt alone in the list, which makes it the front line checked after the refused
    // upload.
    w->PL_remove_file_line(w->LV_files->GetChatDrawLineInfo(1));
    EXPECT_TRUE(w->CB_send_book->isEnabled()) << "the last large file gone";

    fill(w, "One", "<p>One file.</p>");
    click_send(w);
    EXPECT_EQ(memo_count(), 0) << "the server refused the file: nothing goes out";
    // The window has to survive the failed upload, with its memo unsent and its message key still
    // empty.
    ASSERT_TRUE(w);
    EXPECT_NE(w->file_lines().front()->DownloadState, rdsComplete);
    EXPECT_TRUE(w->FC_msg_key.isEmpty());
}

TEST_F(MemoFiles, TheReadWindowsFileMenuDownloadsTheAttachment) {
    const QByteArray data = content(9000, 5);
    // Set before the peer is built; the 9000 bytes agree with the "9,000" in the memo's file list.
    options.serve.content = data;
    TFsPeer fs(options);
    use(fs);
    const QString files = QStringLiteral("127.0.0.1;%1|report.bin|9,000|SVR_R1|").arg(fs.port());
    TFM_recv_msg* w = show_memo("R1", "<p>See <a href=\"uflink://report.bin\">it</a></p>", files);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->LV_msg_files->LineCount(), 1);
    // Following the link opens the file menu for the attachment of that name; the download starts
    // with the menu's entry, not with the link.
    w->PL_memo_link("uflink://report.bin");
    ASSERT_TRUE(w->PM_linkfile->isVisible());
    w->MI_linkfile_down->trigger();
    // An open popup would take the mouse events meant for the list further down.
    w->PM_linkfile->hide();
    const QString target = dir.path() + "/down/report.bin";
    const TNYChatLineInfo* shown = w->LV_msg_files->GetChatLineInfo(0);
    ASSERT_TRUE(wait_until(15000, [&] { return work.size() == 1; }))
        << shown->DownloadState << " " << shown->downurl.toStdString() << " "
        << shown->caption.toStdString() << " " << shown->file_day << " " << fs.accepted();
    // The third field is empty because the file was saved for keeping; a copy fetched for opening
    // ends in TEMP instead.
    EXPECT_EQ(work[0], "99961|" + target + "|");
    EXPECT_EQ(read_file(target), data);
    const auto downloads = fs.wait_downloads(1);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].name, "SVR_R1");
    EXPECT_TRUE(wait_until(
        3000, [&] { return w->LV_msg_files->GetChatLineInfo(0)->DownloadState == rdsComplete; }));

    // A double click opens it: a fresh copy in the temporary folder, handed over for opening.
    const TNYChatDrawLineInfo* row = w->LV_msg_files->GetChatDrawLineInfo(0);
    // A point well inside the row, 60 pixels in from its left and 8 below its top. The scroll
    // position is taken off because the row is placed in the content and the mouse in the view.
    const QPoint on_row(row->Left + 60, row->Top - w->LV_msg_files->get_vert_pos() + 8);
    QTest::mouseMove(w->LV_msg_files, on_row);
    QTest::mouseDClick(w->LV_msg_files, Qt::LeftButton, {}, on_row);
    ASSERT_TRUE(wait_until(15000, [&] { return work.size() == 2; }))
        << hints.join("/").toStdString();
    EXPECT_TRUE(work[1].startsWith("99961|")) << work[1].toStdString();
    EXPECT_TRUE(work[1].endsWith("/report.bin|TEMP")) << work[1].toStdString();
    // The memo's key R1 is part of the temporary folder's name, and the copy keeps the
    // attachment's own file name.
    EXPECT_TRUE(work[1].contains("dn_temporary/R1_0/"));
}

TEST_F(MemoFiles, AnInlinePictureShowsFromTheMemosFolderAndNoOtherLocalFile) {
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture folder of a memo is named after its key, so the memo opened below has to use P1
    // too. The file must be there before the window writes the body.
    const QString folder = web_message_image_folder() + "/P1";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + "/chart.png"));
    // A picture beside the folder, named by a path: the page must not read it.
    ASSERT_TRUE(picture.save(dir.path() + "/outside.png"));
    // The first address points to a folder of another computer; its last part, chart.png, is what
    // matches the picture in the memo's folder. The second is the true path of a readable picture,
    // so a zero width means it was kept out, not that it was missing.
    const QString html =
        "<p><img id=\"in\" src=\"file:///C:/Users/lee/chart.png\">"
        "<img id=\"out\" src=\"file://" +
        dir.path() + "/outside.png\"></p>";
    TFM_recv_msg* w = show_memo("P1", html, {});
    ASSERT_TRUE(w);
    // naturalWidth is 0 for an image that is not loaded or has failed, and the picture's real
    // width of 24 once it shows.
    const auto width = [&](const char* id) {
        return page(w, QStringLiteral("document.getElementById('%1').naturalWidth")
                           .arg(QLatin1String(id)))
            .toInt();
    };
    ASSERT_TRUE(wait_until(5000, [&] { return width("in") == 24; }));
    // The allowed picture has loaded by now; the pause gives the other one time to appear as well,
    // before its width is expected to be 0.
    QTest::qWait(200);
    EXPECT_EQ(width("out"), 0);
    w->resize(520, 360);
    grab(w, "memo_read_picture");

    // Closing the memo closes its alert.
    TOnNyPopup popup;
    auto* alert = new TNY_PopupForm(&popup);
    // The memo's key ties the alert to it: closing the window of P1 looks for an alert under the
    // same key.
    alert->FC_form_key = "P1";
    alert->show();
    popup_form_list().add_form(alert);
    ASSERT_EQ(popup_form_list().find_form("P1"), alert);
    QPointer<TFM_recv_msg> gone(w);
    w->close();
    EXPECT_TRUE(wait_until(2000, [&] { return gone.isNull(); }));
    EXPECT_EQ(popup_form_list().find_form("P1"), nullptr);
    // Closing the memo takes the alert off the list but does not destroy it, so the test frees it,
    // and does so before popup, which it points to, goes out of scope.
    delete alert;
}

TEST_F(MemoFiles, AnUnsentMemoIsKeptAsADraftFileOfItsOwner) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    // Twenty characters more than the 100 a draft's title keeps, so the cut can be seen.
    // Characters beyond ASCII also show that the text survives encryption and decoding.
    const QString long_title = QString(120, QChar(0xD55C));  // Hangul syllables
    w->DED_content->append_html("<p>" + long_title + "</p>");
    // Closing an unsent memo asks a question; the answer must be queued before close() raises the
    // box.
    script->answer(umk_ok, {}, udk_message_box);
    w->close();
    ASSERT_TRUE(wait_until(1000, [&] { return w.isNull(); }));

    const QDir drafts(folder_tree().msg_tmp_dir);
    const QStringList names = drafts.entryList(QDir::Files);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].endsWith(".msg"));
    EXPECT_EQ(names[0].section('.', 0, 0).size(), 17) << "yyyymmddhhnnsszzz";
    const QByteArray text = read_file(drafts.filePath(names[0]));
    // The draft folder is shared by the PC's users: the file is its writer's alone.
    EXPECT_EQ(QFile(drafts.filePath(names[0])).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // The file is two encrypted parts, title and body, joined by a single carriage return. A line
    // feed anywhere would break that form.
    EXPECT_FALSE(text.contains('\n'));
    const QList<QByteArray> parts = text.split('\r');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], parts[0].toLower());
    const QString key = config()->Env_temp_msg_key;
    const QString title = rc4_decrypt_text(QString::fromLatin1(parts[0]), key);
    // 120 syllables go in and the first 100 come back; the body further down still holds all 120.
    EXPECT_EQ(title, long_title.left(100));
    const QString body = rc4_decrypt_text(QString::fromLatin1(parts[1]), key);
    EXPECT_TRUE(body.startsWith("kim<")) << body.left(40).toStdString();
    EXPECT_TRUE(body.contains(long_title));
}

// The draft list finds the owner's id where the body's first tag starts: a body of plain
// typing, or one after white space, is written so that it does.
TEST_F(MemoFiles, ADraftsBodyAlwaysStartsWithATagAfterItsOwner) {
    const QString key = config()->Env_temp_msg_key;
    const struct {
        const char* html;
        const char* stored;
    } cases[] = {
        {"<p>As it was</p>", "kim<p>As it was</p>"},
        {"Plain typing", "kim<div>Plain typing</div>"},
        {"Text then <b>bold</b>", "kim<div>Text then <b>bold</b></div>"},
        {"\n  <p>After a break</p>", "kim<p>After a break</p>"},
    };
    // Added to the stamp so that each case writes a file of its own instead of meeting the one
    // before.
    int n = 0;
    for (const auto& c : cases) {
        const QString path =
            write_memo_draft(folder_tree().msg_tmp_dir, QString::number(20261201000000000LL + n++),
                             "t", "kim", QString::fromUtf8(c.html), key);
        ASSERT_FALSE(path.isEmpty());
        const QList<QByteArray> parts = read_file(path).split('\r');
        ASSERT_EQ(parts.size(), 2);
        // Leading white space is dropped when a tag follows, and a body that starts with text is
        // wrapped in a div, so the first "<" stands right after the owner's id: "Plain typing"
        // becomes "kim<div>Plain typing</div>".
        EXPECT_EQ(rc4_decrypt_text(QString::fromLatin1(parts[1]), key), c.stored) << c.html;
    }
}

}  // namespace

namespace {

TEST_F(MemoFiles, TheTranslationBannerGoesBackToTheOriginalAndTheBodyMenuCopies) {
    TFM_recv_msg* w = show_memo("T1", "<p>Guten Tag</p>", {});
    ASSERT_TRUE(w);
    // Stands in for a finished translation: the return button writes this text back into the body,
    // so it has to be set before the click.
    w->FC_before_msg_html = "<p>Original words</p>";
    w->PL_show_trans_banner("en");
    EXPECT_TRUE(w->PA_notice->isVisible());
    // The banner names the language in words: the code "en" is shown as "English", underlined.
    EXPECT_TRUE(w->ED_trans_text->text().contains("<u>English</u>"));
    w->resize(560, 380);
    grab(w, "memo_read_translated");
    QTest::mouseClick(w->BTN_trans_return, Qt::LeftButton);
    EXPECT_FALSE(w->PA_notice->isVisible());
    // The body is a web document that takes the new text some time after the click, so it is
    // polled.
    EXPECT_TRUE(wait_until(
        5000, [&] { return w->DED_msg_content->body_text().contains("Original words"); }));

    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(40, 200)));
    ASSERT_TRUE(w->PM_edit_popup_menu->isVisible());
    EXPECT_FALSE(w->PM_popup_view_src->isVisible()) << "source only with its setting";
    // Copy takes the selection, so everything must be selected first. The clipboard is filled by
    // the web page in its own time, hence the wait below.
    w->PM_popup_selectAll->trigger();
    w->PM_popup_copy->trigger();
    w->PM_edit_popup_menu->hide();
    EXPECT_TRUE(wait_until(
        3000, [&] { return QGuiApplication::clipboard()->text().contains("Original words"); }));
}

}  // namespace

namespace {

TEST_F(MemoFiles, AForwardedMemoCarriesItsAttachmentsWithoutUploadingThemAgain) {
    // An attempt to upload would have no server to reach, so the memo can go out only if the
    // attachment is passed on by name.
    update_config([](TNY_dadi_config& c) { c.Env_fs_port = 1; });  // nothing listens there
    TFM_recv_msg* read = show_memo("F1", "<p>Forward me</p>",
                                   "127.0.0.1;7300|budget.xlsx|12,345|SVR_B|"
                                   "HEAVY_SERVER;127.0.0.1;7301|movie.mp4|9,999,999|SVR_M|");
    ASSERT_TRUE(read);
    // Both attachments show in the read window, the one marked HEAVY_SERVER included; so the
    // single line after copying comes from the copy, not from a list that was short before.
    ASSERT_EQ(read->LV_msg_files->LineCount(), 2);
    QPointer<TFM_send_msg> w = open("park");
    ASSERT_TRUE(w);
    w->PL_copy_file(read->LV_msg_files);
    ASSERT_EQ(w->LV_files->LineCount(), 1) << "a large file is not forwarded";
    EXPECT_TRUE(w->PA_file->isVisible());
    fill(w, "Fwd: Forward me", "<p>Here it is.</p>");
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f, 5000));
    // The entry is passed on unchanged, with the address and port it came with and not the port 1
    // of the settings.
    EXPECT_EQ(f.file_list.toStdString(), "127.0.0.1;7300|budget.xlsx|12,345|SVR_B|");
}

}  // namespace

namespace {

// What the dispatcher's memo handler does with an arriving memo, in short: its line, and the
// read window in blink state.
struct TArrivals {
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    // Turns a packet into a memo line, keeps the line and opens the read window in its blinking
    // state. The returned pointer stays valid while this object lives, even when further memos
    // make the vector grow.
    TNYChatLineInfo* open(TNY_ns_packet_object& ns, const QByteArray& packet) {
        const TNY_info_message_record m = recieved_ns_send_msg(ns, packet, false);
        lines.push_back(received_memo_line(m));
        PL_show_recv_msg_form(nullptr, umfk_recv, lines.back().get(), false, rsm_blink, m.msg_key,
                              {}, {}, {}, {});
        return lines.back().get();
    }
};

}  // namespace

TEST_F(MemoFiles, AFileAttachedWithTheButtonTravelsWithTheMemoAndDownloadsFromTheReadWindow) {
    // The file server keeps what it is sent, as the local servers do.
    options.keep_files = true;
    TFsPeer fs(options);
    use(fs);
    const QByteArray data = content(7000, 13);
    const QString file = write_file(dir.path() + "/send/budget.txt", data);
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    // A copy to oneself: the memo comes back to this client as a received one.
    QTest::mouseClick(w->CB_send_self, Qt::LeftButton);
    type_into(w->ED_subject, "Budget");
    type_into(w->DED_content->view(), "The budget is attached.");
    // Keys typed into the web editor arrive in its document later than the call returns; sending
    // before that could lose the end of the text.
    ASSERT_TRUE(wait_until(5000, [&] {
        return html_to_plain_text(w->DED_content->html()).contains("The budget is attached.");
    }));
    choose_files({file});
    QTest::mouseClick(w->BTN_upload, Qt::LeftButton);
    ASSERT_EQ(w->LV_files->LineCount(), 1);
    click_send(w);
    TNY_memo_packet_fields sent;
    // A question on the way (cancelled by the script) would hold the memo: it is named.
    ASSERT_TRUE(sent_memo(1, sent, 30000))
        << script->unscripted() << " unscripted; hints: " << qPrintable(hints.join(" / "))
        << "; last asked: "
        << qPrintable(script->asked().empty() ? QString() : script->asked().back().text("title"));
    EXPECT_TRUE(sent.file_list.contains("|budget.txt|7,000|svr_0001.dat|"))
        << sent.file_list.toStdString();

    // The server hands the memo back to its recipient; its alert's click brings the window up.
    TArrivals arrivals;
    TNYChatLineInfo* line = nullptr;
    // The handler captures local variables by reference, so it is taken off at the end of the
    // test, before they go out of scope.
    ns->FOnProcessRecieved = [&](TNY_ns_packet_object* from, TNY_message_recieved_data& r) {
        if (r.cmd == NS_SEND_MSG) line = arrivals.open(*from, r.bytes());
    };
    // The body the client sent is pushed back byte for byte, so the read window shows what the
    // compose window really wrote.
    for (const TPeerPacket& p : peer->received())
        if (p.command == NS_SEND_MSG) ASSERT_TRUE(peer->push(NS_SEND_MSG, p.body));
    // The handler runs while the receive queue is pumped, and line turns non-null once the window
    // has been opened.
    ASSERT_TRUE(pump_recv_queue_until(5000, [&] { return line != nullptr; }));
    QPointer<TFM_recv_msg> read = find_recv_msg_form(line->Linekey);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->blink_form);
    // Opening the same key again must find the window that blinks and return it, not build a
    // second one.
    ASSERT_EQ(PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_normal, line->Linekey, {},
                                    {}, {}, {}),
              read.data());
    ASSERT_TRUE(wait_until(15000, [&] {
        return read && read->DED_msg_content && read->DED_msg_content->has_document() &&
               !read->DED_msg_content->writing();
    }));
    EXPECT_EQ(read->LA_msg_send_user->text(), "Kim");
    EXPECT_EQ(read->LA_msg_subject_text->text(), "Budget");
    EXPECT_EQ(read->DED_msg_content->body_text().trimmed(), "The budget is attached.");
    ASSERT_EQ(read->LV_msg_files->LineCount(), 1);
    grab(read, "memo_read_attachment");
    // The attachment's line is seen above the folder row; the folder shows from its start,
    // whole, with the open-after-download box under it.
    EXPECT_GE(read->LV_msg_files->height(), 20);
    QLineEdit* folder = read->ED_msg_downdir;
    EXPECT_EQ(folder->cursorPosition(), 0);
    EXPECT_EQ(folder->toolTip(), folder->text());
    // The width left is four pixels less than the content's, so the folder's path has to fit with
    // a little room and not merely touch the edge.
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()),
              folder->contentsRect().width() - 4)
        << qPrintable(folder->text()) << " in " << folder->width();
    EXPECT_GE(read->CB_msg_down_open->y(), folder->geometry().bottom());

    // Its save-as link asks where (the save dialog) and puts it there.
    const TNYChatDrawLineInfo* row = read->LV_msg_files->GetChatDrawLineInfo(0);
    const QPoint on_row(row->Left + 60, row->Top - read->LV_msg_files->get_vert_pos() + 8);
    const QString target = dir.path() + "/mine/budget-copy.txt";
    QDir().mkpath(dir.path() + "/mine");
    // The answer belongs to the save dialog that the link opens, so it is queued before the click.
    script->answer(umk_ok, target, udk_file_dialog);
    QPoint save;
    // Walks along the row in steps of two pixels until it meets the save-as link, and aims two
    // pixels further in, so the click does not land on the link's very edge. Without such a link
    // the point stays null and the check below stops the test.
    for (int x = 0; x < read->LV_msg_files->width() && save.isNull(); x += 2)
        if (const TNYChatLinkInfo* link = read->LV_msg_files->link_at(x, on_row.y());
            link && link->kind == rvlkSaveOther)
            save = QPoint(x + 2, on_row.y());
    ASSERT_FALSE(save.isNull());
    QTest::mouseMove(read->LV_msg_files, save);
    QTest::mouseClick(read->LV_msg_files, Qt::LeftButton, {}, save);
    ASSERT_TRUE(wait_until(15000, [&] { return work.size() == 1; }))
        << hints.join("/").toStdString();
    EXPECT_EQ(read_file(target), data);
    // A double click fetches it again into a file of its own, for opening.
    QTest::mouseMove(read->LV_msg_files, on_row);
    QTest::mouseDClick(read->LV_msg_files, Qt::LeftButton, {}, on_row);
    ASSERT_TRUE(wait_until(15000, [&] { return work.size() == 2; }));
    const QStringList fields = work.back().split('|');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_TRUE(fields[1].endsWith("/budget.txt")) << work.back().toStdString();
    // The copy for opening is compared with the original too, as it was fetched anew and not
    // copied from the saved file: the server counts two downloads.
    EXPECT_EQ(read_file(fields[1]), data);
    const auto downloads = fs.wait_downloads(2);
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].name, "svr_0001.dat");

    ns->FOnProcessRecieved = {};
}

// The attachment card paints the icon of the file's kind and gives the name the room left of its
// buttons: a short name shows whole, a long one is cut only where the buttons begin.
TEST_F(MemoFiles, TheAttachmentCardShowsTheIconAndTheNameUpToItsButtons) {
    // The drawn skin of the build, whose icons the card shows.
    const TBuiltSkin skin(dir.path());
    const QString short_name = "plan.txt";
    const QString long_name = "quarterly-budget-plan-for-all-teams-final-version-two.txt";
    TFM_recv_msg* w = show_memo("C1", "<p>Two files</p>",
                                "127.0.0.1;1|" + short_name + "|660|SVR_A|127.0.0.1;1|" +
                                    long_name + "|700|SVR_B|");
    ASSERT_TRUE(w);
    // The file panel may start folded; clicking when it is already open would fold it.
    if (w->PA_msg_file->isHidden()) QTest::mouseClick(w->BTN_file_open, Qt::LeftButton);
    ASSERT_TRUE(w->PA_msg_file->isVisible());
    TOnChatView* v = w->LV_msg_files;
    ASSERT_EQ(v->LineCount(), 2);
    // Lets the pending layout and paint events run, so that the picture and the line positions
    // read below belong together.
    QApplication::processEvents();
    grab(w, "memo_read_attachment_card");
    const QImage shot = v->grab().toImage();
    for (int i = 0; i < v->LineCount(); ++i) {
        TNYChatLineInfo* L = v->GetChatLineInfo(i);
        const TNYChatDrawLineInfo* R = v->GetChatDrawLineInfo(i);
        ASSERT_TRUE(L && R);
        const bool whole = L->Text == short_name;
        SCOPED_TRACE(L->Text.toStdString());
        const TNYChatDrawText* name = nullptr;
        const TNYChatDrawText* first_button = nullptr;
        for (const auto& run : R->ChatLines) {
            // The name is the file-list run and the limit is the first button of the row; later
            // buttons are ignored because the name must end before the nearest one.
            if (run.kind == rvdtkFileList) name = &run;
            if (run.kind == rvdtkButton && !first_button) first_button = &run;
        }
        ASSERT_TRUE(name && first_button);
        const int top = name->Top - v->get_vert_pos(), left = name->Left;
        const QColor ground = shot.pixelColor(R->Left + 3, top + name->Height / 2);
        auto ink = [&](int x, int y) {
            const QColor c = shot.pixelColor(x, y);
            return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                       std::abs(c.blue() - ground.blue()) >
                   90;
        };
        // The icon of a text file in the room before the name, centred in the card.
        const int card_top = R->CtrlTop - v->get_vert_pos();
        const TIconInk icon = icon_ink(v, shot, i);
        EXPECT_GT(icon.points, 40);
        // Twice the middle is compared, which avoids halves: a card from row 10 with height 40
        // gives 60, as does an icon from 20 to 40. The tolerance of 3 allows the icon to sit one
        // and a half pixels off centre.
        EXPECT_NEAR(icon.top + icon.bottom, 2 * card_top + R->CtrlHeight, 3);
        // Where the painted name ends, left of the first button.
        int name_right = -1;
        // Columns are visited from left to right, so the last one with a painted point remains. A
        // name that is not painted leaves -1 and fails both branches below.
        for (int x = left + v->file_list_icon_room(); x < first_button->Left; ++x)
            for (int y = top; y < top + name->Height; ++y)
                if (ink(x, y)) name_right = x;
        // The font of the name has to be set first, because the width is measured in the view's
        // current font.
        v->draw_assign_font(lk_filelist, L, rvdtkFileList);
        const int name_width = v->calc_text_size(L->Text).width();
        if (whole) {
            // Four pixels are allowed because the last letter's ink may end before its measured
            // width does.
            EXPECT_GE(name_right, left + v->file_list_icon_room() + name_width - 4);
        } else {
            // A cut name must use the room it has, ending at most 24 pixels before the button, yet
            // keep 4 pixels clear of it.
            EXPECT_GE(name_right, first_button->Left - 24);
            EXPECT_LE(name_right, first_button->Left - 4);
        }
    }
}

// The compose window's attachment list shows the icon of each file's kind before its name.
TEST_F(MemoFiles, TheComposeListShowsTheIconOfEachFilesKind) {
    // Needed before the window opens, since the list paints its icons from this skin.
    const TBuiltSkin skin(dir.path());
    const QString pa = write_file(dir.path() + "/send/plan.pdf", content(3000, 7));
    const QString pb = write_file(dir.path() + "/send/notes.txt", content(4100, 11));
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    choose_files({pa, pb});
    w->LV_filesAddBtnClick(false);
    TOnChatView* v = w->LV_files;
    ASSERT_EQ(v->LineCount(), 2);
    QApplication::processEvents();
    grab(w, "memo_compose_file_icons");
    const QImage shot = v->grab().toImage();
    for (int i = 0; i < v->LineCount(); ++i) {
        SCOPED_TRACE(v->GetChatLineInfo(i)->Text.toStdString());
        const TIconInk icon = icon_ink(v, shot, i);
        EXPECT_GT(icon.points, 40);
        // As tall as an icon, not as a line of the name.
        EXPECT_GE(icon.bottom - icon.top, 18);
    }
}
