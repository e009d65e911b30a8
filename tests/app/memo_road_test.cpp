// The memo road of the assembled client against the NS and file-server peers: kim writes a memo
// with a file attached by the attach button and sends it; when lee logs in, the server delivers
// it, its alert brings the read window up on the screen with sender, subject and body, and the
// attachment comes down to disk from the file server, by save-as and by a double click. Every
// step a person takes is an input event on the windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/line_handlers_wiring.h"
#include "app/message_tab_wiring.h"
#include "app/phone_wiring.h"
#include "app/room_windows.h"
#include "browser/web_container.h"
#include "capture_overlay/capture_reply.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_treeview_widget.h"
#include "core/builtin_keys.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/process_state.h"
#include "dialogs/capture_start.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_test_client.h"
#include "peers/fs_peer.h"
#include "peers/ns_peer.h"
#include "popups/on_ny_popup.h"
#include "views/line_handlers.h"

namespace {

// The peer files packets under these numbers. 4011 serves both ways here: kim's client sends a
// memo with it, and the test pushes a memo to lee with it.
constexpr int NS_SEND_MSG_CMD = 4011, NS_CONFIRM_MSG_CMD = 4018;

// The pattern is fixed, so a test can rebuild the expected bytes at any time. The i / 97 term
// keeps it from repeating every 256 bytes: byte 256 would equal byte 0 without it, but comes out
// as 2, so a shifted or repeated block shows in a comparison. A shorter result is the beginning of
// a longer one, so two files of different sizes differ only in where they end.
QByteArray file_bytes(qint64 size) {
    QByteArray b(size, '\0');
    for (qint64 i = 0; i < size; ++i) b[i] = char((i * 17 + i / 97) & 0xFF);
    return b;
}

// A file that cannot be opened gives "<missing>", which equals none of the expected contents and
// differs from an empty file. Waits can therefore call this again and again before the download
// has created the file.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The item is made with new and not deleted here; it stays in the contacts registry until TearDown
// calls free_all_contacts_items.
void add_person(const QString& id, const QString& name) {
    auto* p = new TNY_contacts_item();
    p->user_id = id;
    p->user_name = name;
    p->user_f_status = "A";
    p->user_state = 2;
    register_contacts_item(p, false);
}

// The own id is kept in two places, and both have to name the same person. The registry lock
// covers the change to the shared self item. The connection has its own id as well, so tests also
// call set_user_id before they log in.
void become(const QString& id) {
    set_own_user_id(id);
    TNY_registry_lock lock;
    self_contacts_item().user_id = id;
}

// One client plays both people in turn: a test changes the own id with become and logs in again to
// cross from sender to receiver. The two peers, the scripted dialog answers and the composed main
// window live from SetUp to TearDown, and the tests work on them through real mouse and key
// events.
class MemoRoad : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The client starts before the peers are made, because the file peer's options below are
        // read from its configuration and built-in keys.
        start();
        TNsPeerOptions relay;
        relay.relay_memo = true;
        ns_peer = std::make_unique<TNsPeer>(relay);
        TFsPeerOptions fs;
        fs.keep_files = true;
        // Both keys come from the client itself, so the two ends of a transfer work with the same
        // ones.
        fs.session_key = config()->Env_session_key;
        fs.aes_key = builtin_keys()->aes_key;
        // Two attachments the server holds already, for a memo that arrives with them.
        fs.offered = {{"svr_plan.dat", file_bytes(70000)}, {"svr_list.dat", file_bytes(50000)}};
        fs_peer = std::make_unique<TFsPeer>(fs);
        // The port is known only once the peer exists, so the client is pointed at it here, ahead
        // of the logins in the tests.
        point_ns_settings_at(ns_peer->port());
        const int fs_port = fs_peer->port();
        const QString down = dir.path() + "/downloads";
        QDir().mkpath(down);
        // Transfers go to the local peer, and downloads land inside the test's own folder. The
        // popup position and the 600 x 500 size are what the first test relies on when it checks
        // where the read window appears.
        update_config([&](TNY_dadi_config& c) {
            c.Env_send_file_yes = c.Env_download_file_yes = true;
            c.Env_fs_ip = "127.0.0.1";
            c.Env_fs_port = fs_port;
            c.Env_downloadDir = down;
            c.Env_auto_make_folder = false;
            c.Env_save_file_day = 30;
            c.Env_msg_popup_position = 0;
            c.Env_recv_msg_form_width = 600;
            c.Env_recv_msg_form_height = 500;
            c.Env_visible_right_tab = true;
        });
        // A made-up single monitor of 1600 x 1000 keeps window places the same whatever display
        // the test runs on. The geometry checks use the same numbers, so both must change
        // together.
        TNY_screen_layout screen;
        screen.monitors.push_back({{0, 0, 1600, 1000}, {0, 0, 1600, 1000}});
        set_screen_layout(screen);
        add_person("kim", "Kim");
        add_person("lee", "Lee Jun");
        become("kim");
        TFM_main& w = window();
        w.resize(900, 700);
        // Each compose or install call from here to install_line_handler_calls has its release
        // call in TearDown; a new one needs its partner there too.
        compose_main_dispatch(w);
        compose_chat_tab(w);
        compose_main_layout(w);
        compose_message_tab(w);
        install_line_handler_calls();
        w.show();
        // What a login leaves: the main card shown.
        w.PL_change_visible_card_panel(mc_main, false, true);
        answers = std::make_unique<TNY_dialog_script>();
    }
    void TearDown() override {
        // The windows are gathered first and deleted afterwards. Deleting one may take another
        // with it; its QPointer then turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> open;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_recv_msg*>(top) || qobject_cast<TFM_send_msg*>(top)) open << top;
        for (const QPointer<QWidget>& top : open) delete top.data();
        answers.reset();
        // The callback the tests install holds a reference to the main window, so it is taken off
        // before that window and the layout behind it are released.
        if (TNY_ns_packet_object* ns = ns_client()) ns->FOnProcessRecieved = nullptr;
        release_line_handler_calls();
        release_message_tab();
        release_main_dispatch();
        release_main_layout();
        release_chat_tab();
        set_screen_layout({});
        {
            // The braces give the registry lock back before the calls that follow.
            TNY_registry_lock lock;
            self_contacts_item().user_id.clear();
        }
        set_own_user_id({});
        // The client goes down while the peers it talks to still stand, and the contacts are freed
        // last, when no window is left to look at them.
        ClientTest::TearDown();
        fs_peer.reset();
        ns_peer.reset();
        free_all_contacts_items();
    }
    // Clicks into a control (its input, for edits and pages) and types there.
    static void type_into(QWidget* control, const QString& text) {
        // Edits and web pages take their keys in an inner widget, the focus proxy; events sent to
        // the outer control would miss it. A plain control without a proxy is used directly.
        QWidget* input = control->focusProxy() ? control->focusProxy() : control;
        control->window()->activateWindow();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
        input->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(input, text);
    }
    template <class T>
    static T* shown() {
        // With several visible windows of the type, the first in Qt's list is returned, and that
        // order means nothing; callers count on having just one. The window is not owned by the
        // caller.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    static void grab(QWidget* w, const QString& name) {
        // NY_SCREENS_DIR has to be a string literal, since the compiler joins it with the "/"
        // below. A second picture of the same name replaces the first.
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }

    // Kim logged in, a memo to lee open and ready for typing; null when it does not come.
    QPointer<TFM_send_msg> compose_as_kim() {
        // Null stands for any stage that failed: no connection object, a refused login, no window,
        // or a page that did not load in time. SetUp has already made kim the own user, so only
        // the connection still needs the id.
        TNY_ns_packet_object* own_ns = ns_client();
        if (!own_ns) return nullptr;
        own_ns->set_user_id("kim");
        if (!login_test_ns_client(*own_ns)) return nullptr;
        QPointer<TFM_send_msg> compose = show_send_msg_to_users("lee", {}, nullptr, false, false);
        // The window is tested again inside the wait because events run there and it may close
        // meanwhile; the QPointer then reads null instead of dangling.
        if (!compose || !run_until([&] {
                return compose && compose->showing_end && compose->DED_content->loaded();
            }))
            return nullptr;
        return compose;
    }

    std::unique_ptr<TNsPeer> ns_peer;
    std::unique_ptr<TFsPeer> fs_peer;
    // Answers for the dialogs a click will open. They have to be queued before the click, because
    // the click returns only when the dialog is done.
    std::unique_ptr<TNY_dialog_script> answers;
};

// The packet kim's client sends is kept from the peer and pushed back after lee's login, so the
// reading half works on what the sending half really produced, not on a hand-made memo.
TEST_F(MemoRoad, AMemoWithAFileIsWrittenSentReadAndItsFileDownloadedOnTheOtherSide) {
    TFM_main& w = window();
    TNY_ns_packet_object* own_ns = ns_client();
    ASSERT_NE(own_ns, nullptr);
    own_ns->set_user_id("kim");
    ASSERT_TRUE(login_test_ns_client(*own_ns));
    // From here packets that arrive on the connection go to the main window, as in the running
    // program. It is set after the login and taken off before the disconnect below, so nothing
    // reaches the window while the user changes.
    own_ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
        w.PL_ns_processRecieved(s, r);
    };
    // ---- kim writes, attaches with the attach button and sends
    const QByteArray data = file_bytes(9000);
    const QString file = dir.path() + "/plan.txt";
    {
        // The inner braces close the file, which puts its bytes on disk before the upload reads
        // them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QPointer<TFM_send_msg> compose = show_send_msg_to_users("lee", {}, nullptr, false, false);
    ASSERT_TRUE(compose);
    // The page loads on its own time; text typed before loaded() could be lost.
    ASSERT_TRUE(run_until([&] { return compose->showing_end && compose->DED_content->loaded(); }));
    EXPECT_EQ(compose->Skin_form->Caption.Text, compose->windowTitle());
    type_into(compose->ED_subject, "Plan for Monday");
    type_into(compose->DED_content->view(), "Please read the attached plan.");
    // Typed keys reach the page asynchronously, so the test waits until the body has the text
    // before it goes on towards sending.
    ASSERT_TRUE(run_until([&] {
        return html_to_plain_text(compose->DED_content->html()).contains("attached plan");
    }));
    answers->answer(umk_ok, file, udk_file_dialog);
    QTest::mouseClick(compose->BTN_upload, Qt::LeftButton);
    ASSERT_EQ(compose->LV_files->LineCount(), 1);
    grab(compose, "memo_road_compose");
    QTest::mouseClick(compose->BTN_msg_send, Qt::LeftButton);
    ASSERT_TRUE(ns_peer->wait_count(NS_SEND_MSG_CMD, 1, 30000));
    // The QPointer turns null when the window is deleted, so !compose means gone, not merely
    // hidden.
    EXPECT_TRUE(run_until([&] { return !compose; }, 5000)) << "a sent memo's window closes";
    ASSERT_EQ(fs_peer->wait_uploads(1).size(), 1u);
    EXPECT_EQ(fs_peer->wait_uploads(1).front().data, data);

    // ---- lee logs in later; the server delivers the memo it kept for him
    QByteArray kept;
    // The loop keeps the body of the last memo packet, without its header, which is the form push
    // takes.
    for (const TPeerPacket& p : ns_peer->received())
        if (p.command == NS_SEND_MSG_CMD) kept = p.body;
    own_ns->FOnProcessRecieved = nullptr;
    own_ns->DisConnectNormal();
    become("lee");
    own_ns->set_user_id("lee");
    ASSERT_TRUE(login_test_ns_client(*own_ns));
    own_ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
        w.PL_ns_processRecieved(s, r);
    };
    ASSERT_TRUE(ns_peer->push(NS_SEND_MSG_CMD, kept));
    // It waits in blink state, off the screen, and its alert shows.
    TNY_PopupForm* alert = nullptr;
    // The condition assigns and tests at once: the wait ends with alert set to the first visible
    // popup, or fails with it still null.
    ASSERT_TRUE(pump_recv_queue_until(8000, [&] { return (alert = shown<TNY_PopupForm>()); }));
    TFM_recv_msg* parked = shown<TFM_recv_msg>();
    ASSERT_TRUE(parked);
    EXPECT_TRUE(parked->blink_form);
    EXPECT_EQ(parked->pos(), QPoint(kRecvMsgParkedPoint, kRecvMsgParkedPoint));
    EXPECT_EQ(ns_peer->count(NS_CONFIRM_MSG_CMD), 0) << "nothing read yet";
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(alert->geometry()));
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());

    // The click on the alert must bring up the window that was already parked, not open a second
    // one, so the same object is followed from here.
    QPointer<TFM_recv_msg> read = parked;
    ASSERT_TRUE(run_until(
        [&] {
            return read && !read->blink_form && read->DED_msg_content &&
                   read->DED_msg_content->has_document() && !read->DED_msg_content->writing();
        },
        15000));
    // On the screen, in the middle (the default popup place), with its caption and buttons.
    const QRect g = read->geometry();
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(g)) << g.x() << "," << g.y();
    // One pixel is allowed because QRect::center rounds down: a window 600 wide at x 500 covers
    // 500 to 1099 and reports 799, not 800. The same holds for the height.
    EXPECT_LE(std::abs(g.center().x() - 800), 1) << g.x() << "," << g.y() << " " << g.width();
    EXPECT_LE(std::abs(g.center().y() - 500), 1);
    EXPECT_EQ(read->Skin_form->Caption.Text, read->windowTitle());
    EXPECT_TRUE(read->windowTitle().contains("Kim"));
    EXPECT_EQ(read->LA_msg_send_user->text(), "Kim");
    EXPECT_EQ(read->LA_msg_subject_text->text(), "Plan for Monday");
    EXPECT_TRUE(read->BTN_reply_msg->isVisible());
    EXPECT_TRUE(read->BTN_forward_msg->isVisible());
    EXPECT_EQ(read->DED_msg_content->body_text().trimmed(), "Please read the attached plan.");
    ASSERT_TRUE(read->LA_msg_filelist->isVisible());
    ASSERT_EQ(read->LV_msg_files->LineCount(), 1);
    // Together with the count of 0 before the click, this shows that the receipt goes out on
    // reading and not on arrival.
    EXPECT_TRUE(ns_peer->wait_count(NS_CONFIRM_MSG_CMD, 1, 3000)) << "the read receipt";
    grab(read, "memo_road_read");

    // ---- the attachment: save-as to a chosen place, then a double click to open it
    const TNYChatDrawLineInfo* row = read->LV_msg_files->GetChatDrawLineInfo(0);
    // Top counts from the start of the list's contents, so the scroll position is taken off to get
    // a point in the widget; the 8 pixels lead into the line.
    const int y = row->Top - read->LV_msg_files->get_vert_pos() + 8;
    QPoint save_as;
    // Walks along the line in steps of 2 until a save-as link is hit. The point is set 2 pixels
    // further in, off the link's edge, and since its x is then at least 2 it cannot be mistaken
    // for the null point that means nothing found.
    for (int x = 0; x < read->LV_msg_files->width() && save_as.isNull(); x += 2)
        if (const TNYChatLinkInfo* link = read->LV_msg_files->link_at(x, y);
            link && link->kind == rvlkSaveOther)
            save_as = QPoint(x + 2, y);
    ASSERT_FALSE(save_as.isNull());
    const QString chosen = dir.path() + "/mine/plan-copy.txt";
    QDir().mkpath(dir.path() + "/mine");
    answers->answer(umk_ok, chosen, udk_file_dialog);
    QTest::mouseMove(read->LV_msg_files, save_as);
    QTest::mouseClick(read->LV_msg_files, Qt::LeftButton, {}, save_as);
    EXPECT_TRUE(run_until([&] { return read_all(chosen) == data; }, 15000));
    // The line says so once its transfer has ended.
    ASSERT_TRUE(run_until(
        [&] { return read->LV_msg_files->GetChatLineInfo(0)->DownloadState == rdsComplete; },
        5000));
    // The row as it stands now (its links changed with the saved file), on its name.
    row = read->LV_msg_files->GetChatDrawLineInfo(0);
    const QPoint on_name(row->Left + 60, row->Top - read->LV_msg_files->get_vert_pos() + 8);
    // The double click has to land on the name itself: on a link it would set off that link's
    // action instead.
    ASSERT_EQ(read->LV_msg_files->link_at(on_name.x(), on_name.y()), nullptr);
    QTest::mouseMove(read->LV_msg_files, on_name);
    QTest::mouseDClick(read->LV_msg_files, Qt::LeftButton, {}, on_name);
    const QString opened =
        QDir(dir.path())
            .filePath("prog/dn_temporary/" + read->LV_msg_files->GetChatLineInfo(0)->Linekey +
                      "/plan.txt");
    EXPECT_TRUE(run_until([&] { return read_all(opened) == data; }, 15000)) << opened.toStdString();
    // The double click fetches the file again into the temporary folder of its line rather than
    // opening the saved copy, so the peer sees two downloads of the one stored name.
    const auto downloads = fs_peer->wait_downloads(2);
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].name, "svr_0001.dat");
    EXPECT_EQ(downloads[1].name, "svr_0001.dat");
}

// No memo is sent here: the packet is put together by hand and names the two files the file peer
// has offered since SetUp. This leaves the receiving side alone under test.
TEST_F(MemoRoad, DownloadAllBringsEveryAttachmentIntoTheFolderAndOpensItOnce) {
    TFM_main& w = window();
    TNY_ns_packet_object* own_ns = ns_client();
    ASSERT_NE(own_ns, nullptr);
    become("lee");
    own_ns->set_user_id("lee");
    ASSERT_TRUE(login_test_ns_client(*own_ns));
    own_ns->FOnProcessRecieved = [&w](TNY_ns_packet_object* s, TNY_message_recieved_data& r) {
        w.PL_ns_processRecieved(s, r);
    };
    QStringList opened;
    // Stands in for the desktop: the targets are written down and nothing is really opened.
    line_handler_calls().shell_open = [&](const QString& target) {
        opened << target;
        return true;
    };
    update_config([](TNY_dadi_config& c) {
        c.Env_permit_file = true;
        c.Env_open_after_download = true;
    });
    const QString at = "127.0.0.1;" + QString::number(fs_peer->port());
    TNY_memo_packet_fields m;
    m.msg_key = "MEMO_TWO_FILES";
    m.msg_gubun = "CONFIRM";
    m.subject = "Two files";
    m.send_id = "kim";
    m.send_name = "Kim";
    m.send_date = get_utc_now_stamp(false);
    m.encrypt_key = "NO|";
    m.content = "<p>Both files</p>";
    m.file_list = at + "|plan.txt|70000|svr_plan.dat|" + at + "|list.txt|50000|svr_list.dat|";
    m.recvids = m.all_recvids = "lee\r\r";
    // push is given the command number separately, so the first 8 bytes of the finished packet are
    // cut off and only the body is passed.
    ASSERT_TRUE(ns_peer->push(NS_SEND_MSG_CMD, make_memo_packet(m).mid(8)));
    TNY_PopupForm* alert = nullptr;
    ASSERT_TRUE(pump_recv_queue_until(8000, [&] { return (alert = shown<TNY_PopupForm>()); }));
    QPointer<TFM_recv_msg> read = shown<TFM_recv_msg>();
    ASSERT_TRUE(read);
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
    ASSERT_TRUE(run_until(
        [&] {
            return read && !read->blink_form && read->DED_msg_content &&
                   read->DED_msg_content->has_document() && !read->DED_msg_content->writing();
        },
        15000));
    ASSERT_EQ(read->LV_msg_files->LineCount(), 2);
    ASSERT_TRUE(read->LA_msg_filelist->isVisible());

    // One click on the attachment count: both files come down, one transfer at a time.
    const QString down = config()->get_download_dir();
    QTest::mouseClick(read->LA_msg_filelist, Qt::LeftButton, {},
                      read->LA_msg_filelist->rect().center());
    // The highest number of unfinished files seen at any look. The check below allows 0 as well as
    // 1, because a quick transfer can begin and end between two looks.
    int most_parts = 0;
    ASSERT_TRUE(run_until(
        [&] {
            const int parts = QDir(down).entryList({"*.part"}, QDir::Files).size();
            most_parts = std::max(most_parts, parts);
            return read_all(QDir(down).filePath("plan.txt")) == file_bytes(70000) &&
                   read_all(QDir(down).filePath("list.txt")) == file_bytes(50000);
        },
        20000));
    EXPECT_LE(most_parts, 1);
    EXPECT_EQ(fs_peer->wait_downloads(2).size(), 2u);
    // The configured folder may or may not end with a slash, while the opened target is expected
    // with exactly one.
    const QString folder = down.endsWith('/') ? down : down + '/';
    // Comparing whole lists checks the number of openings as well as the target: a second opening,
    // or one for each file, would fail.
    EXPECT_EQ(opened, QStringList{folder}) << "the folder opened once";
    grab(read, "memo_road_download_all");
}

// One compose window goes through all the steps, and each builds on the state the last one left:
// the chosen draft replaces the body typed before it, while the recipient and the subject must
// last until the send.
TEST_F(MemoRoad, TheComposeToolbarFileMenuAndDraftListWorkByClicksAndTheMemoGoesOut) {
    TNY_ns_packet_object* own_ns = ns_client();
    ASSERT_NE(own_ns, nullptr);
    own_ns->set_user_id("kim");
    ASSERT_TRUE(login_test_ns_client(*own_ns));
    update_config([](TNY_dadi_config& c) { c.Env_user_capture = true; });
    QPointer<TFM_send_msg> compose = show_send_msg_to_users("lee", {}, nullptr, false, false);
    ASSERT_TRUE(compose);
    ASSERT_TRUE(run_until([&] { return compose->showing_end && compose->DED_content->loaded(); }));
    ASSERT_TRUE(compose->PA_edit_btns->isVisible());
    type_into(compose->ED_subject, "Toolbar memo");
    // Enter ends the subject: the caret goes on to the body.
    QTest::keyClick(compose->ED_subject->focusProxy(), Qt::Key_Return);
    EXPECT_TRUE(run_until([&] { return compose->DED_content->container()->Focused(); }));
    type_into(compose->DED_content->view(), "Bold words");
    ASSERT_TRUE(run_until([&] { return compose->DED_content->text().contains("Bold words"); }));
    // The web view hands its keys to an inner widget, so shortcuts for the page are sent there. It
    // is used again below for Ctrl+End.
    QWidget* input = compose->DED_content->view()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    // The page selects on its own process: the command must not run before the selection is.
    ASSERT_TRUE(run_until(
        [&] { return compose->DED_content->view()->selectedText().contains("Bold words"); }));
    QTest::mouseClick(compose->TB_FontBold, Qt::LeftButton);
    EXPECT_TRUE(run_until([&] {
        return compose->DED_content->html().contains("<b>Bold words</b>");
    })) << compose->DED_content->html().toStdString();
    // The button follows the state the page reports back, which comes later than the click, hence
    // the wait.
    EXPECT_TRUE(run_until([&] { return compose->TB_FontBold->down(); }));

    // A picture by the picture button: a JPEG copy fitted to 800 x 800.
    const QString big = dir.path() + "/pics/wide.png";
    QDir().mkpath(dir.path() + "/pics");
    // At 1200 x 900 the picture is over the limit both ways, so it must be scaled, to 800 x 600 if
    // its shape is kept. The check below looks only for the new name, wide.jpg in place of
    // wide.png.
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    ASSERT_TRUE(image.save(big));
    // Ends the selection made by Ctrl+A; otherwise the picture would replace the bold text instead
    // of following it.
    QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
    answers->answer(umk_ok, big, udk_file_dialog);
    QTest::mouseClick(compose->TB_addimg, Qt::LeftButton);
    EXPECT_TRUE(run_until([&] { return compose->DED_content->html().contains("wide.jpg"); }));

    // The draft button lists the own unsent memos of this PC, newest first; a double click
    // loads one and keeps the recipients and the subject.
    const QString key = config()->Env_temp_msg_key;
    const QString drafts = folder_tree().msg_tmp_dir;
    // The older draft is written first, so a list in writing order would fail the newest-first
    // check. The third has the latest stamp of all but belongs to lee, so it would head the list
    // if the owner were not looked at.
    ASSERT_FALSE(
        write_memo_draft(drafts, "20261201101010123", "Older", "kim", "<p>Older draft</p>", key)
            .isEmpty());
    ASSERT_FALSE(
        write_memo_draft(drafts, "20261202101010123", "Newer", "kim", "<p>Newer draft</p>", key)
            .isEmpty());
    ASSERT_FALSE(
        write_memo_draft(drafts, "20261203101010123", "Lee's", "lee", "<p>Not mine</p>", key)
            .isEmpty());
    QStringList listed;
    // The click on the draft button returns only after the picker has closed, so the picker is
    // worked from a timer that fires inside its event loop.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != "FM_view_kinds" || !top->isVisible()) continue;
            auto* tree = top->findChild<TOnTreeviewWidget*>("TR_temp_msg_list");
            if (!tree || tree->Items.Count() == 0) return;
            // Stopped before the clicks, since these can run events: another tick would add the
            // rows to listed a second time.
            poll.stop();
            for (int i = 0; i < tree->Items.Count(); ++i) listed << tree->Items.Item(i)->Text;
            grab(top, "memo_compose_draft_list");
            // This fixed point has to lie on the first row, because the body is expected to become
            // the newest draft. A change in row or header height moves the target.
            QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(40, 21));
            QTest::mouseDClick(tree, Qt::LeftButton, {}, QPoint(40, 21));
            return;
        }
    });
    poll.start();
    // Gives up after 8 seconds. listed is then still empty, and the comparison below fails.
    QTimer::singleShot(8000, &poll, &QTimer::stop);
    QTest::mouseClick(compose->TB_save_tmp, Qt::LeftButton);
    EXPECT_EQ(listed, (QStringList{"Newer", "Older"}));
    EXPECT_TRUE(run_until([&] { return compose->DED_content->html().contains("Newer draft"); }))
        << compose->DED_content->html().toStdString();
    EXPECT_EQ(compose->ED_subject->Text(), "Toolbar memo");
    EXPECT_EQ(compose->ED_dest_user->Count(), 1);
    // The capture button: the tool started for this window, its reply routed by window id
    // through the main window, the picture put into the body.
    const QString stub = capture_stub(dir.path());
    ASSERT_FALSE(stub.isEmpty());
    memo_window_calls().capture_program = [stub] { return stub; };
    // A failed ASSERT leaves the test at once, so the shared hook is cleared by a destructor,
    // which runs on every way out.
    struct TReset {
        ~TReset() { memo_window_calls().capture_program = nullptr; }
    } reset;
    ASSERT_TRUE(compose->TB_capture->isVisible());
    answers->answer(umk_cancel);  // start without stepping aside
    answers->answer(umk_ok);      // the picture into the body
    QTest::mouseClick(compose->TB_capture, Qt::LeftButton);
    // The process id is set once the tool has started. Replies are matched against it, so none is
    // sent before.
    ASSERT_TRUE(run_until([&] { return compose->FC_capture_pid != 0; }));
    // From here the test plays the tool's part: it saves the picture where the tool would and
    // hands the reply to the main window itself.
    QDir().mkpath(capture_tool_dir());
    const QString shot = capture_tool_dir() + "/Screen_capture_20261227101010123.jpg";
    QImage captured(300, 200, QImage::Format_RGB32);
    captured.fill(QColor(200, 160, 30));
    ASSERT_TRUE(captured.save(shot, "JPG"));
    const std::uint64_t id = std::uint64_t(compose->internalWinId());
    // The right window but the wrong process id: the reply must be dropped and the capture stay
    // pending, so that the genuine reply on the next call is still accepted.
    window().PL_recv_copydata(id, capture_reply_bytes(true, shot), compose->FC_capture_pid + 1);
    EXPECT_NE(compose->FC_capture_pid, 0) << "another process: ignored";
    window().PL_recv_copydata(id, capture_reply_bytes(true, shot), compose->FC_capture_pid);
    EXPECT_TRUE(run_until([&] {
        return compose->DED_content->html().contains("Screen_capture_20261227101010123");
    })) << compose->DED_content->html().toStdString();

    // Two files by the attach button; the second moves up by the list's menu.
    QStringList files;
    for (const char* name : {"first.txt", "second.txt"}) {
        files << dir.path() + "/" + name;
        QFile f(files.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // files already counts the new entry, so the sizes are 3001 and 3002 bytes and the two
        // contents differ.
        f.write(file_bytes(3000 + files.size()));
    }
    // Several chosen files go into one answer, with a line break between the paths.
    answers->answer(umk_ok, files.join('\n'), udk_file_dialog);
    QTest::mouseClick(compose->BTN_upload, Qt::LeftButton);
    ASSERT_EQ(compose->LV_files->LineCount(), 2);
    const TNYChatDrawLineInfo* second = compose->LV_files->GetChatDrawLineInfo(1);
    const QPoint on_second(second->Left + 40, second->Top - compose->LV_files->get_vert_pos() + 6);
    bool menu_shown = false;
    // The right click returns only when the menu has closed, so the menu item is clicked from a
    // timer set beforehand. If no menu is up by then, menu_shown stays false and the check after
    // the click reports it.
    QTimer::singleShot(300, [&] {
        QMenu* menu = compose->PM_file_menu;
        menu_shown = menu->isVisible();
        if (!menu->isVisible()) return;
        EXPECT_TRUE(compose->PM_file_up->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(compose->PM_file_up).center());
    });
    QTest::mouseClick(compose->LV_files, Qt::RightButton, {}, on_second);
    EXPECT_TRUE(menu_shown);
    EXPECT_TRUE(run_until(
        [&] { return compose->LV_files->GetChatLineInfo(0)->url.endsWith("second.txt"); }));
    // The visible list and the window's own file list are separate, and the move must change both
    // in the same way.
    EXPECT_TRUE(compose->FC_file_list.value(0).endsWith("second.txt"));

    type_into(compose->DED_content->view(), "again ");
    grab(compose, "memo_compose_toolbar_road");

    QTest::mouseClick(compose->BTN_msg_send, Qt::LeftButton);
    ASSERT_TRUE(ns_peer->wait_count(NS_SEND_MSG_CMD, 1, 30000));
    EXPECT_TRUE(run_until([&] { return !compose; }, 5000));
    const auto uploads = fs_peer->wait_uploads(2);
    ASSERT_EQ(uploads.size(), 2u);
}

// The key is sent to the page's inner input, so this shows that the window's shortcut still works
// while the web page holds the keyboard.
TEST_F(MemoRoad, AltSSendsTheMemoWhileTheCaretIsInTheBody) {
    QPointer<TFM_send_msg> compose = compose_as_kim();
    ASSERT_TRUE(compose);
    type_into(compose->ED_subject, "Short note");
    type_into(compose->DED_content->view(), "See you at noon.");
    ASSERT_TRUE(run_until([&] { return compose->DED_content->text().contains("noon"); }));
    QWidget* input = compose->DED_content->view()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::keyClick(input, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(ns_peer->wait_count(NS_SEND_MSG_CMD, 1, 30000));
    EXPECT_TRUE(run_until([&] { return !compose; }, 5000)) << "a sent memo's window closes";
}

// The attach button's dialog opens where the desktop's dialogs do (the home folder, not the
// program's working folder) and lists every file; an Esc leaves the memo as it was.
TEST_F(MemoRoad, TheAttachButtonsDialogOpensInTheHomeFolderAndEscLeavesTheMemo) {
    QPointer<TFM_send_msg> compose = compose_as_kim();
    ASSERT_TRUE(compose);
    // If both folders were the same, the check further down could not tell which of them the
    // dialog had used.
    ASSERT_NE(QDir::homePath(), QDir::currentPath());
    // Lets the real file dialog open instead of answering for it, since its folder and filters are
    // what is looked at.
    answers->pass(udk_file_dialog);
    QString folder;
    QStringList filters;
    // Runs inside the modal dialog's event loop, as the click below does not return until the
    // dialog closes. The window is the timer's context, so the call is dropped if the window goes
    // first. Without a dialog, folder stays empty and the check fails.
    QTimer::singleShot(300, compose.data(), [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(compose->BTN_upload, Qt::LeftButton);
    ASSERT_TRUE(compose);
    EXPECT_EQ(folder, QDir(QDir::homePath()).absolutePath()) << qPrintable(folder);
    EXPECT_TRUE(filters.join(' ').contains("(*)")) << qPrintable(filters.join('|'));
    EXPECT_EQ(compose->LV_files->LineCount(), 0);
    EXPECT_TRUE(compose->isVisible());
    // The flag must be off again after a cancelled dialog, just as after a chosen file.
    EXPECT_FALSE(compose->FC_dialog_file_open);
    compose->force_close = true;
    compose->close();
}

}  // namespace
