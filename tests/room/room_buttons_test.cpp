// The chat room window's buttons and keys, clicked as a person would: the screen capture and
// its reply, the buzz, the board share, remote control, Esc and F9, the translation bar, the
// presence marks of the top title and the reply panel; checked in what the NS peer received,
// in the questions asked and in the window.
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "capture_overlay/capture_reply.h"
#include "chat_view_clicks.h"
#include "config/color_text.h"
#include "config/small_lists.h"
#include "core/folders.h"
#include "dialogs/input_form.h"
#include "model/chat_room_setup.h"
#include "model/user_names.h"
#include "peers/http_peer.h"
#include "room_fixture.h"

namespace {

// Drives the window's real buttons and checks the outcome at three places: the packets the peer
// received, the questions the script answered and the state of the widgets. SetUp turns on the
// settings for capture, buzz and closing with Esc.
class RoomButtons : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // A failed ASSERT in the base only leaves the base function, so without this check the
        // code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) {
            c.Env_user_capture = c.Env_user_nudge = true;
            c.Env_chat_close_escape = true;
        });
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Gives the text of the last packet received under a command by packing it again and reading
    // it with the program's own splitter. "none" and "unreadable" stand in for a text, so a failed
    // comparison shows which step went wrong.
    QString content(int chat_cmd) {
        const auto sent = sent_cmd(chat_cmd);
        if (sent.empty()) return "none";
        TNY_info_chat_record back;
        return recieved_splite_chat_record(make_chat_packet(sent.back()), back)
                   ? back.chat_data_desc
                   : QString("unreadable");
    }
    QStringList asked_titles() const {
        QStringList out;
        for (const TNY_dialog_question& q : script->asked()) out << q.text("title");
        return out;
    }
    // A stand-in for the capture tool: it writes down its argument and waits to be ended.
    QString stub_tool() {
        // The path returned at the end is that of the argument file, not of the script. The
        // script's exec keeps sleep in the shell's own process, so the pid the window knows stays
        // alive for up to 20 seconds.
        const QString path = dir.path() + "/capture_stub.sh";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Its wait lets go of the test's output: CTest waits until nothing holds it.
        f.write(
            QStringLiteral(
                "#!/bin/sh\necho \"$1\" > '%1/capture_arg.txt'\nexec sleep 20 >/dev/null 2>&1\n")
                .arg(dir.path())
                .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The path is captured by value because the hook is called long after this function has
        // returned.
        chat_room_form_calls().capture_program = [path] { return path; };
        return dir.path() + "/capture_arg.txt";
    }
    // Saves a real JPEG and creates the folder if needed, so the window has something it can load
    // and preview.
    static QString picture_in(const QString& folder, const QString& name) {
        QDir().mkpath(folder);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(30, 160, 90));
        const QString path = folder + "/" + name;
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
};

TEST_F(RoomButtons, TheCaptureToolAnswersItsOwnWindowOnceAndOnlyWithAPictureOfTheCaptureFolder) {
    TFM_chat* chat = open_shown("R_CAP", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_capture->isVisible());
    const QString arg_file = stub_tool();
    const QString capture_dir = chat_capture_dir();
    ASSERT_TRUE(capture_dir.startsWith(QDir(dir.path()).canonicalPath()) ||
                capture_dir.startsWith(dir.path()))
        << capture_dir.toStdString();
    ASSERT_FALSE(capture_dir.isEmpty());

    // Closing the question starts nothing.
    script->answer(umk_close);
    click(chat->BTN_capture);
    // That nothing happens cannot be waited for; the pause gives a tool started by mistake the
    // time to write its file.
    pump(200);
    EXPECT_FALSE(QFile::exists(arg_file));
    EXPECT_EQ(chat->FC_capture_pid, 0);

    // The second button starts the tool without stepping aside.
    script->answer(umk_cancel);
    click(chat->BTN_capture);
    // The final line feed comes last from echo, so waiting for it avoids reading an argument that
    // is only half written.
    ASSERT_TRUE(side->pump_until(3000, [&] {
        QFile f(arg_file);
        return f.open(QIODevice::ReadOnly) && f.readAll().endsWith("\n");
    }));
    EXPECT_FALSE(chat->isMinimized());
    {
        QFile f(arg_file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The tool is given the window id and the language, joined by "|"; the id is what its
        // reply must be addressed to later.
        EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(),
                  QString::number(chat->capture_window_id()) + "|English");
    }
    // The title stands there twice: once for the question that was closed and once for this one.
    EXPECT_EQ(asked_titles(), (QStringList{dictionary_text(500321), dictionary_text(500321)}));
    EXPECT_EQ(script->asked()[1].text("top_title"), " ");
    const std::uint64_t id = chat->capture_window_id();
    const std::int64_t pid = chat->FC_capture_pid;
    ASSERT_GT(pid, 0);

    const QString shot = picture_in(capture_dir, capture_file_name(QDateTime::currentDateTime()));
    const QByteArray reply = capture_reply_bytes(true, shot);
    // Another process, or another window id, has no say.
    EXPECT_FALSE(route_chat_copy_data(id, reply, pid + 1));
    EXPECT_FALSE(route_chat_copy_data(id + 1, reply, pid));
    // A picture elsewhere is not taken, and the tool had its one answer.
    const QString elsewhere = picture_in(dir.path() + "/other", QFileInfo(shot).fileName());
    // True means that the reply was accepted as the tool's answer, not that the picture was taken:
    // no further question follows and the file stays where it is.
    EXPECT_TRUE(route_chat_copy_data(id, capture_reply_bytes(true, elsewhere), pid));
    // The same pid with a good picture is now refused, because the reply before has used up this
    // run's answer.
    EXPECT_FALSE(route_chat_copy_data(id, reply, pid));
    EXPECT_EQ(script->asked().size(), 2u);
    EXPECT_TRUE(QFile::exists(elsewhere));

    // A new capture: its picture is shown and, on OK, goes out as a file line.
    script->answer(umk_cancel);
    // Answers are used in order: the first goes to the question the click asks, the second to the
    // preview that comes with the tool's reply.
    script->answer(umk_ok);
    QFile::remove(arg_file);
    click(chat->BTN_capture);
    // The reply must carry the pid of the new run, so the test waits until the window has it.
    ASSERT_TRUE(side->pump_until(3000, [&] { return chat->FC_capture_pid != 0; }));
    EXPECT_TRUE(route_chat_copy_data(id, reply, chat->FC_capture_pid));
    // Two questions from before, the one for this capture and the preview make four.
    ASSERT_EQ(script->asked().size(), 4u);
    EXPECT_EQ(script->asked()[3].text("title"), dictionary_text(91633));
    EXPECT_FALSE(script->asked()[3].text("description").isEmpty());  // the preview
    EXPECT_EQ(chat->FC_capture_file, QStringList{shot});
    bool listed = false;
    // Looks through the transcript for a line with the picture. Only the file names are compared,
    // so the line may hold another folder.
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i))
            listed |= QFileInfo(l->file_name).fileName() == QFileInfo(shot).fileName();
    EXPECT_TRUE(listed);

    // Declined: the picture is deleted.
    script->answer(umk_cancel);
    // Again two answers: cancel on the first question starts the tool, as above, while cancel on
    // the preview turns the picture down.
    script->answer(umk_cancel);
    click(chat->BTN_capture);
    ASSERT_TRUE(side->pump_until(3000, [&] { return chat->FC_capture_pid != 0; }));
    const QString second = picture_in(capture_dir, "Screen_capture_20261227101010123.jpg");
    EXPECT_TRUE(route_chat_copy_data(id, capture_reply_bytes(true, second), chat->FC_capture_pid));
    EXPECT_FALSE(QFile::exists(second));
    // Still the one picture accepted before; a declined one is not added to the list.
    EXPECT_EQ(chat->FC_capture_file.size(), 1);
}

TEST_F(RoomButtons, TheBuzzAsksFirstWhenSetAndTellsItWentOut) {
    // With this setting a click asks before it sends. Cancel must hold command 15020 back and OK
    // must let it out.
    update_config([](TNY_dadi_config& c) { c.Env_use_chat_nudge_popup = true; });
    TFM_chat* chat = open_shown("R_BUZZ", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    script->answer(umk_cancel);
    click(chat->BTN_nudge);
    // Gives a packet sent by mistake time to reach the peer before the check that none did.
    pump(200);
    EXPECT_TRUE(sent_cmd(15020).empty());
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(10000188));
    script->answer(umk_ok);
    click(chat->BTN_nudge);
    ASSERT_TRUE(wait_sent(15020, 1));
    EXPECT_EQ(sent_cmd(15020).front().room_key, "R_BUZZ");
    EXPECT_TRUE(hints().contains(dictionary_text(2526)));
}

TEST_F(RoomButtons, TheBoardShareSendsWorkCardsAndDocumentsAsTheirOwnCommands) {
    // The room is made before its window so that its code is set when the buttons are used; the
    // share hook reads it back from the item the window passes.
    TNY_chat_room_item* room = side->room("R_BOARD", "kim|lee|park", 2);
    room->Fagile_code = "AG7";
    TFM_chat* chat = open_shown("R_BOARD", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_workcard->isVisible() && chat->BTN_workdoc->isVisible());
    QStringList kinds;
    TNY_modal_kind result = umk_ok;
    // Takes the place of the share dialog. result is captured by reference, so setting it to
    // cancel further down changes what the next click gets.
    chat_room_form_calls().agile_share = [&](const QString& kind, TNY_chat_room_item* r,
                                             QString& chosen) {
        kinds << kind + ":" + r->Fagile_code;
        // The choice is filled in even when the answer is cancel, so the last step proves that the
        // result decides and not the presence of a text.
        chosen = kind + "|item 1";
        return int(result);
    };
    // No work-card address: the notice, nothing asked.
    click(chat->BTN_workcard);
    EXPECT_TRUE(kinds.isEmpty());
    EXPECT_TRUE(hints().contains(dictionary_text(700029)));

    update_config([](TNY_dadi_config& c) { c.Env_agile_workcard_url = "http://board.local/c"; });
    // The address was set while the window was open, and the same button now works; the setting is
    // read at the click.
    click(chat->BTN_workcard);
    ASSERT_TRUE(wait_sent(15786, 1));
    EXPECT_EQ(content(15786), "WORKCARD|item 1");
    click(chat->BTN_workdoc);
    ASSERT_TRUE(wait_sent(15787, 1));
    EXPECT_EQ(content(15787), "DOC|item 1");
    EXPECT_EQ(kinds, (QStringList{"WORKCARD:AG7", "DOC:AG7"}));
    // Cancelled: nothing more goes out.
    result = umk_cancel;
    click(chat->BTN_workdoc);
    pump(200);
    // The one packet is from the click before; the cancelled share added none.
    EXPECT_EQ(sent_cmd(15787).size(), 1u);
}

TEST_F(RoomButtons, RemoteControlAsksTheOtherMemberAndWaitsForTheAnswer) {
    update_config([](TNY_dadi_config& c) { c.Env_send_remote_yes = true; });
    TFM_chat* chat = open_shown("R_REMOTE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_remote_pc->isVisible());
    click(chat->BTN_remote_pc);
    ASSERT_TRUE(wait_sent(15015, 1));
    EXPECT_EQ(sent_cmd(15015).front().room_key, "R_REMOTE");
    // The button stays off while the request is open, so it cannot be sent twice by clicking
    // again.
    EXPECT_FALSE(chat->BTN_remote_pc->isEnabled());
    // Called directly here in place of an answer from the other member.
    chat->PL_remote_btn_enable(true);
    EXPECT_TRUE(chat->BTN_remote_pc->isEnabled());
}

TEST_F(RoomButtons, EscAfterAPickerOnlyClearsItsGuardAndF9OpensSettingsOnlyInOpenRooms) {
    // Counts how often the settings would have opened, without opening them.
    int settings = 0;
    chat_room_form_calls().show_room_setup = [&](TFM_chat*, TNY_chat_room_item*) { ++settings; };
    TFM_chat* plain = open_shown("R_KEYS", "kim|lee", 1);
    ASSERT_NE(plain, nullptr);
    plain->activateWindow();
    plain->VIEW_chat->setFocus();
    QTest::keyClick(plain->VIEW_chat, Qt::Key_F9);
    // The room is not an open one, so F9 does nothing here.
    EXPECT_EQ(settings, 0);

    // In the input box as on the transcript.
    plain->Setfirst_load_data(true);
    // With the first page marked as read, the guard is what keeps the window open. Esc must clear
    // it and do no more, so that one key press closes a picker and not the room as well.
    TFM_chat::escape_guard() = true;
    plain->ED_chat->setFocus();
    QTest::keyClick(plain->ED_chat, Qt::Key_Escape);
    pump(50);
    EXPECT_FALSE(plain->closing());
    EXPECT_FALSE(TFM_chat::escape_guard());
    // Back to the unread state, which one of the steps below needs.
    plain->Setfirst_load_data(false);

    TFM_chat::escape_guard() = true;  // a picker opened
    QTest::keyClick(plain->VIEW_chat, Qt::Key_Escape);
    pump(50);
    EXPECT_FALSE(plain->closing());
    EXPECT_FALSE(TFM_chat::escape_guard());
    // While older lines are fetched it never closes.
    plain->room_item()->Ffetch_working = true;
    QTest::keyClick(plain->VIEW_chat, Qt::Key_Escape);
    pump(50);
    EXPECT_FALSE(plain->closing());
    plain->room_item()->Ffetch_working = false;
    // Nor before the first page of lines was read (no fetch server here).
    QTest::keyClick(plain->VIEW_chat, Qt::Key_Escape);
    pump(50);
    EXPECT_FALSE(plain->closing());
    plain->Setfirst_load_data(true);
    // The window may be deleted while events are pumped, so from here on it is looked at through a
    // guarded pointer; both deleted and closing count as closed.
    const QPointer<TFM_chat> gone(plain);
    QTest::keyClick(plain->VIEW_chat, Qt::Key_Escape);
    // The guard is down, no fetch is running and the first page is read, so the same key now
    // closes the window.
    pump(50);
    EXPECT_TRUE(!gone || gone->closing());

    TFM_chat* open_room = open_shown("R_KEYS_OPEN", "kim|lee|park", 2);
    ASSERT_NE(open_room, nullptr);
    // Set after the window was opened, so F9 must look at the kind of room when the key is
    // pressed.
    open_room->room_item()->Fchat_gubun = "open";
    open_room->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(open_room));
    open_room->ED_chat->setFocus();
    QTest::keyClick(open_room->ED_chat, Qt::Key_F9);
    EXPECT_EQ(settings, 1);
}

TEST_F(RoomButtons, TheTranslationBarListsTheTargetsOfTheChosenSource) {
    update_config([](TNY_dadi_config& c) { c.Env_use_text_translate = true; });
    TFM_chat* chat = open_shown("R_TRANS", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_text_trans->isVisible());
    click(chat->BTN_text_trans);
    ASSERT_TRUE(chat->PA_text_trans->isVisible());
    ASSERT_EQ(chat->CB_src_lang->count(), 7);
    EXPECT_EQ(chat->CB_src_lang->itemData(0).toString(), dictionary_text(1000010));
    EXPECT_EQ(chat->CB_tgt_lang->count(), 6);
    const struct {
        int source;
        std::vector<int> targets;
    } cases[] = {{1, {1000000, 1000004, 1000005}}, {3, {1000000}}, {5, {1000000, 1000001}}};
    // Each choice must rebuild the target list: it goes from three entries to one and then to two,
    // so entries left from the choice before would show up in the count.
    for (const auto& c : cases) {
        chat->CB_src_lang->setCurrentIndex(c.source);
        // An ASSERT, because the loop below reads as many entries as the case lists.
        ASSERT_EQ(chat->CB_tgt_lang->count(), int(c.targets.size())) << c.source;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(chat->CB_tgt_lang->itemText(int(i)), dictionary_text(c.targets[i]));
            // The caption comes from one dictionary entry and the stored value from the entry ten
            // further on: target 1000004 is shown with that text and carries the text of 1000014.
            EXPECT_EQ(chat->CB_tgt_lang->itemData(int(i)).toString(),
                      dictionary_text(c.targets[i] + 10));
        }
    }
    grab(chat, "chat_window_translation_bar");
    click(chat->BTN_text_trans_close);
    EXPECT_FALSE(chat->PA_text_trans->isVisible());
}

TEST_F(RoomButtons, TheTitleAsksTheShownSendersStatesOnceEach) {
    update_config([](TNY_dadi_config& c) {
        c.Env_chat_display_state = true;
        c.Env_no_use_state = false;
    });
    TFM_chat* chat = open_shown("R_TITLE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // Four lines from lee, park, lee and park, with keys ending in 00 to 03, so that each sender
    // is there twice.
    for (int i = 0; i < 4; ++i) {
        TNY_chat_params p = line(QString("17000000000007%1").arg(i, 2, 10, QChar('0')), "U",
                                 i % 2 ? "park" : "lee", "hi");
        ASSERT_NE(chat->PL_add_chat(&p, find_contacts_item_of_id(p.send_id), false), nullptr);
    }
    QStringList asked;
    // Takes the place of the state server: it notes the ids asked for and answers with one
    // "id|state" entry for each person.
    chat_room_form_calls().user_states = [&](const QString& ids, QStringList& out) {
        asked << ids;
        out << "lee|0"
            << "park|3";
        return true;
    };
    click(chat->BTN_top_title);
    // One request with both ids, each named once although each sender has two lines.
    EXPECT_EQ(asked, QStringList{"lee|park"});
    TNYChatUserInfo* lee = chat->VIEW_chat->FindUsers("lee");
    TNYChatUserInfo* park = chat->VIEW_chat->FindUsers("park");
    ASSERT_TRUE(lee && park);
    // The user entry holds the bytes of the picture file itself, so the skin's file is read raw
    // and not decoded.
    const auto picture = [](const char* name) {
        QFile f(skin_image(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The server's "0" is offline, its "3" the third state after online.
    EXPECT_EQ(lee->state_bitmap, picture("state_7.png"));
    EXPECT_EQ(park->state_bitmap, picture("state_2.png"));
}

TEST_F(RoomButtons, TheReplyPanelNamesTheSenderAndHoldsTheCaptureButtonBack) {
    TFM_chat* chat = open_shown("R_REPLY", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // The line needs a sender, a key and a text of its own, since the panel is checked for the
    // name and the text.
    TNY_chat_params p = line("1700000000000801", "U", "lee", "the question");
    TNYChatLineInfo* shown = chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false);
    ASSERT_NE(shown, nullptr);
    // A mention colour other than the panel's own text colour.
    const TColor kept = config()->Env_mention_color;
    // The colour is changed only around the call that fills the panel. The label must take it over
    // at that moment, since the setting is already back when the colour is checked.
    update_config([](TNY_dadi_config& c) { c.Env_mention_color = make_rgb(0x04, 0x6A, 0x43); });
    chat->PL_set_reply_line(*shown);
    update_config([kept](TNY_dadi_config& c) { c.Env_mention_color = kept; });
    ASSERT_TRUE(chat->PA_chat_reply->isVisible());
    EXPECT_EQ(chat->PA_chat_reply->height(), 70);
    EXPECT_EQ(chat->LA_chat_reply->text(), "the question");
    EXPECT_TRUE(chat->LA_reply_sender->text().contains(
        get_user_display_name(nullptr, find_contacts_item_of_id("lee"), 0, false, false)));
    // Capture stays off for as long as the panel is open and comes back when it is closed, as
    // checked at the end.
    EXPECT_FALSE(chat->BTN_capture->isEnabled());
    // The sender's picture stands left of the name.
    EXPECT_EQ(chat->IMG_user->geometry(), QRect(16, 12, 24, 24));
    const QImage picture = chat->IMG_user->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(24, 24));
    // An empty or single-coloured picture would have the same pixel in the middle and in the
    // corner.
    EXPECT_NE(picture.pixel(12, 12), picture.pixel(0, 0));
    EXPECT_GE(chat->LA_reply_sender->x(), chat->IMG_user->geometry().right());
    // The sender stands in the mention colour, as in the main window's chat tab.
    chat->LA_reply_sender->ensurePolished();
    // Polishing first matters because a style sheet may reach the palette only then; before it the
    // label could still show the default colour.
    EXPECT_EQ(chat->LA_reply_sender->palette().color(QPalette::WindowText),
              QColor(0x04, 0x6A, 0x43));
    // The close button is the skin's close picture, not a letter.
    EXPECT_EQ(chat->BTN_chat_reply_close->size(), QSize(14, 14));
    grab(chat, "chat_window_reply_panel");
    click(chat->BTN_chat_reply_close);
    EXPECT_FALSE(chat->PA_chat_reply->isVisible());
    EXPECT_TRUE(chat->BTN_capture->isEnabled());
    // Closing must also forget the line replied to, not just hide the panel.
    EXPECT_EQ(chat->FC_reply_line, nullptr);
}

}  // namespace

namespace {

TEST_F(RoomButtons, TheDraggedInputAreaHeightComesBackWithTheNextWindowOfTheRoom) {
    TFM_chat* chat = open_shown("R_HEIGHT", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // A window of known size with enough height, so that the drag below is not cut short by the
    // layout.
    chat->resize(500, 700);
    QApplication::processEvents();
    ASSERT_EQ(chat->PA_chat_bottom->height(), 70);
    QWidget* bar = chat->SP_chat_part;
    ASSERT_TRUE(bar && bar->isVisible());
    // The drag starts near the top edge of the bar, halfway along it.
    const QPoint at(bar->width() / 2, 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    // Built by hand so that it reports the left button as held, which makes the move a drag. The
    // button that caused the event is NoButton, as Qt has it for moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(at - QPoint(0, 40)),
                     QPointF(bar->mapToGlobal(at - QPoint(0, 40))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at - QPoint(0, 40));
    QApplication::processEvents();
    // Dragging the bar up by 40 pixels makes the area below it 40 higher: 70 becomes 110.
    EXPECT_EQ(chat->PA_chat_bottom->height(), 110);
    // Never below the area's own height.
    chat->PL_set_input_area_height(20);
    // The 20 asked for is raised to 70, the height the area had at the start.
    EXPECT_EQ(chat->PA_chat_bottom->height(), 70);
    // Puts the dragged height back, as this is the value the next window has to find.
    chat->PL_set_input_area_height(110);
    const QPointer<TFM_chat> first(chat);
    chat->close();
    // Closing may hide the window or delete it, so either one ends the wait.
    QTest::qWaitFor([&] { return !first || first->isHidden(); }, 2000);
    // Runs the pending deletions now, so that the old window is gone before the room is opened
    // again and the height cannot simply come from it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TFM_chat* again = open_shown("R_HEIGHT", "kim|lee", 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PA_chat_bottom->height(), 110);
}

}  // namespace

namespace {

TEST_F(RoomButtons, TheHoverBarRepliesToTheLineUnderTheMouseAndSendsAReaction) {
    TFM_chat* chat = open_shown("R_HOVER", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_params p = line("1700000000001201", "U", "lee", "hover me");
    TNYChatLineInfo* shown = chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false);
    ASSERT_NE(shown, nullptr);
    // Finds the line by its key, because its place in the view depends on the layout; a null point
    // means it was not found.
    const QPoint at = line_point(chat->VIEW_chat, "1700000000001201");
    ASSERT_FALSE(at.isNull());
    QTest::mouseMove(chat->VIEW_chat, at);
    // The bar appears through events that follow the mouse move, so the test has to let them run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->PA_more->isVisible(); }, 2000));
    QTest::mouseClick(chat->BTN_line_reply, Qt::LeftButton);
    ASSERT_TRUE(chat->PA_chat_reply->isVisible());
    EXPECT_EQ(chat->LA_chat_reply->text(), "hover me");

    QTest::mouseClick(chat->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(chat->PA_reaction->isVisible());
    // A smaller y lies higher, so the reactions open above the bar and do not cover it.
    EXPECT_LT(chat->PA_reaction->y(), chat->PA_more->y());
    // The button is looked up by its object name within the panel; a changed name makes this
    // nullptr.
    auto* like = chat->PA_reaction->findChild<TOnGraphicButton*>("BTN_reaction_like");
    ASSERT_NE(like, nullptr);
    QTest::mouseClick(like, Qt::LeftButton);
    EXPECT_FALSE(chat->PA_reaction->isVisible());
    // A command number alone could belong to another line, so the packet must also carry this
    // line's key and the kind of reaction.
    const auto reacted = [&] {
        for (const TPeerPacket& packet : peer->received())
            if (packet.command == 4770 && packet.body.contains("1700000000001201") &&
                packet.body.contains("like"))
                return true;
        return false;
    };
    ASSERT_TRUE(side->pump_until(3000, reacted));
    grab(chat, "chat_window_hover_bar");
}

TEST_F(RoomButtons, AReactionBadgeWithdrawsTheOwnReactionAndALinkButtonFillsTheInput) {
    TFM_chat* chat = open_shown("R_BADGE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_params p = line("1700000000001301", "U", "lee", "liked line");
    TNYChatLineInfo* shown = chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false);
    ASSERT_NE(shown, nullptr);
    // Shows the line with two likes, one of them the user's own, so that a click on the badge
    // takes it back and does not add another.
    chat->VIEW_chat->update_line_like("1700000000001301", "like=2", "like");
    ASSERT_TRUE(click_link_box(chat->VIEW_chat, shown, rvlkReaction));
    // Tells a withdrawal from a new reaction by the "DEL" in the body; the other parts are the
    // same as for sending one.
    const auto withdrawn = [&] {
        for (const TPeerPacket& packet : peer->received())
            if (packet.command == 4770 && packet.body.contains("1700000000001301") &&
                packet.body.contains("like") && packet.body.contains("DEL"))
                return true;
        return false;
    };
    ASSERT_TRUE(side->pump_until(3000, withdrawn));

    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = "1700000000001302";
    d.sender_id = "lee";
    d.line_type = "U";
    // In each entry "\a" parts a flag from the caption. The click lands on the TRUE entry, and
    // only its caption "Tuesday" goes to the input box, without the flag.
    TNYChatLineInfo* group = chat->VIEW_chat->add_link_group(
        d, "Pick a day", {{0, false, "FALSE\aDays"}, {1, false, "TRUE\aTuesday"}}, false);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(click_link_box(chat->VIEW_chat, group, rvlkLineGroupButton));
    EXPECT_EQ(chat->ED_chat->Text(), "Tuesday");
}

}  // namespace

namespace {

TEST_F(RoomButtons, TheChosenFontBecomesTheRoomsAndTheInputBoxsAndACancelKeepsIt) {
    // Sizes are read back from the settings only where the user may change them.
    update_config([](TNY_dadi_config& c) { c.Env_change_font_size = true; });
    TFM_chat* chat = open_shown("R_FONT", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // Read by the hook through a reference: false plays a cancelled picker, true one in which a
    // font was chosen.
    bool choose = false;
    int asked = 0;
    chat_room_form_calls().pick_font = [&](TFM_chat*, QWidget* anchor, TNYChatViewFontInfo& f) {
        ++asked;
        EXPECT_EQ(anchor, chat->BTN_font);
        // Leaves the font as it was handed in, so the check after the first click sees the room's
        // own font.
        if (!choose) return false;
        f.FontName = "NanumMyeongjo";
        f.FontSize = 14;
        f.FontStyle = 1;
        f.FontColor = 0x000000FF;  // red as BGR
        return true;
    };
    QTest::mouseClick(chat->BTN_font, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chat->FC_chat_font.FontName, "NanumGothic");
    choose = true;
    QTest::mouseClick(chat->BTN_font, Qt::LeftButton);
    EXPECT_EQ(chat->FC_chat_font.FontName, "NanumMyeongjo");
    TNY_chat_room_item* room = chat->room_item();
    // Loads the settings again, so the checks below see what was stored and not just what the
    // window remembers.
    ASSERT_TRUE(room->load_setup_info());
    const TNY_chat_setup& s = room->chat_setup_info();
    EXPECT_EQ(s.select_fontname, "NanumMyeongjo");
    EXPECT_EQ(s.select_fontsize, 14);
    EXPECT_EQ(s.select_fontstyle, 1);
    // The colour is stored as text; turning it back must give the same number, with red still in
    // the lowest byte.
    EXPECT_EQ(text_to_color(s.select_fontcolor), TColor(0x000000FF));
    EXPECT_EQ(chat->ED_chat->font().family(), "NanumMyeongjo");
}

// A picker waits with events running: the window closed meanwhile (a logout, the room closed
// from elsewhere, its close button) goes after the click, not under it.
TEST_F(RoomButtons, AWindowClosedWhileItsButtonsPickerIsUpGoesAfterTheClick) {
    // The font and the emoticon buttons have separate pickers, so each runs the same scenario in a
    // room of its own.
    for (const bool font : {true, false}) {
        SCOPED_TRACE(font ? "font" : "emoticon");
        TFM_chat* chat = open_shown(font ? "R_PICK_FONT" : "R_PICK_EMO", "kim|lee", 1);
        ASSERT_NE(chat, nullptr);
        const QPointer<TFM_chat> alive(chat);
        // Closes the window from inside the picker and runs pending deletions at once. The click
        // handler is still on the stack, so the window must outlive this call; deleting it here
        // would leave the handler working on freed memory.
        const auto close_under_picker = [&] {
            alive->force_close = true;
            alive->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(alive.isNull());
        };
        chat_room_form_calls().pick_font = [&](TFM_chat*, QWidget*, TNYChatViewFontInfo& f) {
            close_under_picker();
            // A font is still returned after the close, so the handler goes on to use the window
            // as it would for a real choice.
            f.FontName = "NanumMyeongjo";
            return true;
        };
        chat_room_form_calls().pick_emoticon = [&](TNY_form*, QWidget*,
                                                   std::function<void(TNYChatLineInfo*)>) {
            close_under_picker();
        };
        QTest::mouseClick(font ? chat->BTN_font : chat->BTN_emo, Qt::LeftButton);
        // Once the click is over nothing holds the window any more, and it has to disappear on its
        // own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    }
}

TEST_F(RoomButtons, TheZoomButtonPicksAnAccountAndOnlyAFreeOrQuickOneMakesTheMeeting) {
    update_config([](TNY_dadi_config& c) { c.Env_use_zoom = true; });
    TFM_chat* chat = open_shown("R_ZOOMS", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_zoom->isVisible());
    auto& calls = chat_room_form_calls();
    int accounts = 0;
    calls.zoom_account_count = [&] { return accounts; };
    // Stays nullptr until the picker is called, so it tells both whether it opened and at which
    // button.
    QWidget* anchor = nullptr;
    calls.pick_zoom = [&](TNY_form* owner, QWidget* at,
                          std::function<void(const TNY_zoom*, const QString&)>) {
        EXPECT_EQ(owner, chat);
        anchor = at;
    };
    // No account: the notice, no picker.
    click(chat->BTN_zoom);
    EXPECT_EQ(anchor, nullptr);
    EXPECT_TRUE(hints().contains(dictionary_text(10000008)));
    accounts = 2;
    click(chat->BTN_zoom);
    EXPECT_EQ(anchor, chat->BTN_zoom);

    QStringList made, users;
    calls.zoom_create = [&](const QString& title, const QString& account, const QString& token,
                            QString& start, QString& join) {
        // The three parts are joined with slashes, so an empty account shows as two slashes in a
        // row.
        made << title + "/" + account + "/" + token;
        start = "https://zoom.local/s/1";
        join = "https://zoom.local/j/1";
        return QString("{\"id\":1}");
    };
    QString user_result;
    calls.zoom_create_user = [&](const QString& token) {
        users << token;
        return user_result;
    };
    // The two accounts differ in the last field: "USE" marks one that is taken, "NO_USE" one that
    // is free.
    TNY_zoom busy{"busy@corp", "a1", "", "", "", "TOK-B", "", "USE"};
    TNY_zoom free_one{"free@corp", "a2", "", "", "", "TOK-F", "", "NO_USE"};
    struct Case {
        const TNY_zoom* account;
        QString caption, user_answer;
        QStringList made, users;
        bool failure_notice;
    };
    // A busy account makes nothing by itself, while a free one makes the meeting under its name.
    // With QUICK a user is created first: an empty answer gives the notice and no meeting, "TRUE"
    // gives a meeting with no account name, "Plan//TOK-B". Without an account nothing is called,
    // even with QUICK.
    const Case cases[] = {
        {&busy, "", "", {}, {}, false},
        {&free_one, "", "", {"Plan/free@corp/TOK-F"}, {}, false},
        {&busy, "QUICK", "", {}, {"TOK-B"}, true},
        {&busy, "QUICK", "TRUE", {"Plan//TOK-B"}, {"TOK-B"}, false},
        {nullptr, "QUICK", "TRUE", {}, {}, false},
    };
    for (const Case& c : cases) {
        made.clear();
        users.clear();
        user_result = c.user_answer;
        // Notices from earlier rows stay in the list, so the row is judged by how many it adds.
        const auto failures = hints().count(dictionary_text(700084));
        // A row that ends before the question leaves its answer unused; that does not disturb the
        // next row, since the same answer is given for each.
        script->answer(umk_ok, "Plan");
        // Called directly with the account and caption, in place of a choice made in the picker.
        chat->PL_zoom_select(c.account, c.caption);
        EXPECT_EQ(made, c.made) << c.caption.toStdString();
        EXPECT_EQ(users, c.users) << c.caption.toStdString();
        EXPECT_EQ(hints().count(dictionary_text(700084)), failures + (c.failure_notice ? 1 : 0));
    }
}

TEST_F(RoomButtons, TheConferenceButtonAsksTheMeetingAndTellsWhenTheServerRefuses) {
    int asked_server = 0;
    // A local server that counts the requests and answers by their content: the word "refuse" in
    // the body brings an error, anything else a success.
    THttpPeer http([&](const THttpPeerRequest& r) {
        ++asked_server;
        THttpPeerReply reply;
        reply.body = r.body.contains("refuse") ? QByteArray(R"({"error":"busy"})")
                                               : QByteArray(R"({"success":"M-1"})");
        return reply;
    });
    // Sends the program's HTTP calls to the local server, without TLS and on the port it was
    // given.
    update_config([&](TNY_dadi_config& c) {
        c.Env_tandrel_con_use = true;
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = http.port();
    });
    TFM_chat* chat = open_shown("R_CONF", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    // Without the join page the button stays away.
    EXPECT_FALSE(chat->BTN_conference->isVisible());
    update_config([](TNY_dadi_config& c) { c.Env_tandrel_con_join_url = "http://con.local/j"; });
    // Visibility is worked out when the button settings are applied, so the new address shows only
    // after this call.
    chat->PL_apply_button_config();
    ASSERT_TRUE(chat->BTN_conference->isVisible());

    script->answer(umk_cancel);
    click(chat->BTN_conference);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked().back().variant, int(uik_meet));
    pump(100);
    // A cancelled question must not reach the server.
    EXPECT_EQ(asked_server, 0);
    // The answer is one text with its fields parted by "|"; the second is the title, which the
    // server above looks at in the next round.
    script->answer(umk_ok, "kim|Weekly|20261228010000|20261228020000|");
    click(chat->BTN_conference);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked_server == 1; }, 5000));
    EXPECT_FALSE(hints().contains(dictionary_text(700084)));
    // The title "refuse" travels in the request body and makes the server answer with an error,
    // after which the notice must appear.
    script->answer(umk_ok, "kim|refuse|20261228010000|20261228020000|");
    click(chat->BTN_conference);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hints().contains(dictionary_text(700084)); }, 5000));
}

}  // namespace
