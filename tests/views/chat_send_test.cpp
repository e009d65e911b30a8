// Sending from the chat tab: what the NS peer receives (command, text, options in order,
// reply form, line keys), what a refusal leaves in the input, the once-per-room notices, the
// schedule command, and file lines.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "chat_input_fixture.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "messages/chat_send_rules.h"
#include "model/chat_line_record.h"

namespace {

class ChatTabSend : public ChatTabTest {
protected:
    // Makes a file of the given size, with parent folders as needed, so that "shared/deeper/c.txt"
    // works as a name. The QFile closes on return, so all bytes are on disk when the caller uses
    // the path. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
    // value.
    QString file(const QString& name, qint64 size = 10) {
        const QString path = dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return path;
    }
    // Ordinary lines travel as command 0; replies, server-keyed lines and the schedule command
    // have numbers of their own and are not counted.
    size_t plain_lines() { return sent_cmd(0).size(); }
};

TEST_F(ChatTabSend, KoreanTextOfExactlyTheLimitIsSentWithEnterAndOneUnitMoreOffersAMemo) {
    update_config([](TNY_dadi_config& c) { c.Env_send_chat_data_size = 10; });
    const QString five = QString::fromUtf8("가나다라마");  // two units each
    // The limit counts display units, not characters or bytes: these five syllables are 10 units
    // but 15 bytes in UTF-8. Exactly 10 passes, so the limit itself is still allowed.
    ASSERT_EQ(utf8_display_len(five), 10);
    type(five);
    grab("chat_tab_input_typed");
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(0, 1));
    const TNY_chat_packet_fields line = sent_cmd(0).front();
    EXPECT_EQ(line.command, SB_CHAT_DATA);
    EXPECT_EQ(content(line), five);
    EXPECT_EQ(line.option, json("", ""));
    EXPECT_TRUE(ED_chat->Text().isEmpty());

    // One ASCII letter adds one unit, which makes 11 against the limit of 10.
    type(five + "a");
    script->answer(umk_ok);
    key(Qt::Key_Return);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), fill_text_argument(dictionary_text(91733), "10"));
    EXPECT_EQ(script->asked()[0].text("description"), dictionary_text(500180));
    // The memo goes to the room's members without the user and takes the whole text, not a version
    // cut to the limit.
    EXPECT_EQ(asked_of_tab, QStringList{"memo:" + room->Fattend_ids_noself + ":" + five + "a"});
    // Time for a packet sent by mistake to arrive; the count must still be the 1 of the first
    // line.
    pump(100);
    EXPECT_EQ(plain_lines(), 1u);
    EXPECT_EQ(ED_chat->Text(), five + "a");  // kept: nothing was sent
}

TEST_F(ChatTabSend, WithoutALineSizeRuleALongLineIsSentNotOfferedAsAMemo) {
    // A missing rule leaves 0, one that is not a number -1: neither is a limit.
    for (const int size : {0, -1}) {
        SCOPED_TRACE(size);
        update_config([size](TNY_dadi_config& c) { c.Env_send_chat_data_size = size; });
        // The peer keeps the lines of the first pass, so the second pass has to wait for one more
        // than are there already.
        const size_t before = plain_lines();
        ED_chat->setPlainText(QString(3000, u'b'));
        key(Qt::Key_Return);
        ASSERT_TRUE(wait_sent(0, before + 1));
        EXPECT_EQ(content(sent_cmd(0).back()), QString(3000, u'b'));
    }
    EXPECT_TRUE(script->asked().empty());
    EXPECT_TRUE(asked_of_tab.isEmpty());
    EXPECT_TRUE(hints().isEmpty());
}

TEST_F(ChatTabSend, AReplyCarriesThePrefixAndItsThreadAndOnlySuccessClearsTheBar) {
    TNYChatLineInfo quoted;
    quoted.Linekey = "K_QUOTED";
    quoted.line_type = "U";
    quoted.sender_id = "lee";
    quoted.Text = "lunch?";
    quoted.extra_w().ThreadKey = "T_ROOT";
    sender.set_reply_line(quoted);
    // Sets by hand the state of a reply in progress: the bar is visible and the capture button is
    // off. A successful send must undo both, a refused one neither.
    reply_bar->show();
    BTN_capture->setEnabled(false);

    // No line key: refused, and the bar, the quoted line and the text stay.
    sender.calls.get_recv_line_key = [](TNY_chat_room_item*) { return QString(); };
    // An empty key stops the reply before anything is sent. The hint quotes the text that could
    // not go out.
    type("yes");
    key(Qt::Key_Return);
    EXPECT_EQ(hints(), QStringList{fill_text_argument(dictionary_text(600237), "yes")});
    EXPECT_TRUE(reply_bar->isVisible());
    EXPECT_TRUE(sender.FC_reply_line.has_value());
    EXPECT_EQ(ED_chat->Text(), "yes");

    sender.calls.get_recv_line_key = [](TNY_chat_room_item*) { return QString("K_REPLY"); };
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(15784, 1));
    const TNY_chat_packet_fields reply = sent_cmd(15784).front();
    EXPECT_EQ(reply.line_key, "K_REPLY");
    EXPECT_EQ(content(reply),
              "RE_KEY=K_QUOTED|RE_TYPE=U|RE_SENDER=lee|RE_TEXT=lunch?|CONTENTS=yes");
    // The reply joins the thread of the quoted line, T_ROOT, and does not open one at K_QUOTED.
    EXPECT_EQ(reply.option, json("", "T_ROOT"));
    EXPECT_FALSE(reply_bar->isVisible());
    EXPECT_TRUE(BTN_capture->isEnabled());
    EXPECT_FALSE(sender.FC_reply_line.has_value());

    // A line without a thread of its own starts one at its key; an empty picture line is
    // quoted by its placeholder.
    TNYChatLineInfo picture;
    picture.Linekey = "K_PIC";
    picture.line_type = "U";
    picture.sender_id = "park";
    picture.StyleNo = -4;
    sender.set_reply_line(picture);
    // The first reply hid the bar when it succeeded, so it is shown again to set up the second
    // one.
    reply_bar->show();
    type("nice");
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(15784, 2));
    const TNY_chat_packet_fields second = sent_cmd(15784)[1];
    EXPECT_EQ(content(second), "RE_KEY=K_PIC|RE_TYPE=U|RE_SENDER=park|RE_TEXT=" +
                                   dictionary_text(2506) + "|CONTENTS=nice");
    EXPECT_EQ(second.option, json("", "K_PIC"));
}

TEST_F(ChatTabSend, RefusalsSayWhyAndKeepTheText) {
    // The NS address is down.
    network = false;
    type("hello");
    key(Qt::Key_Return);
    EXPECT_EQ(hints(), QStringList{dictionary_text(99341)});
    EXPECT_EQ(ED_chat->Text(), "hello");
    network = true;

    // A blocked word.
    ED_chat->Clear();
    // The refusal kept "hello" in the input, so it has to be cleared or the next text would be
    // added to it.
    update_config([](TNY_dadi_config& c) { c.Env_chat_block_words = "badword"; });
    type("a badword here");
    key(Qt::Key_Return);
    EXPECT_EQ(hints().last(), fill_text_argument(dictionary_text(60200), "badword"));
    EXPECT_EQ(ED_chat->Text(), "a badword here");
    pump(100);
    EXPECT_EQ(plain_lines(), 0u);
    // ... which the rule lets through when blocked words may be sent.
    update_config([](TNY_dadi_config& c) { c.Env_send_chat_block_words = "Y"; });
    // The refused text is still in the input, so Enter alone is enough to send it under the
    // changed rule.
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(0, 1));

    // Blanks alone send nothing.
    const size_t before = side->calls.size();
    type("   ");
    key(Qt::Key_Return);
    pump(100);
    EXPECT_EQ(plain_lines(), 1u);
    EXPECT_EQ(side->calls.size(), before);
}

TEST_F(ChatTabSend, TabsWidenVerticalTabsGoAndTheServerKeyFormNamesTheUser) {
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    // With the first argument true, the second one selects the command: true gives 15777, and
    // false, further down, gives 15778.
    EXPECT_TRUE(sender.PL_send_chat(true, true, QString("a\tb\vc")));
    ASSERT_TRUE(wait_sent(15777, 1));
    const TNY_chat_packet_fields own = sent_cmd(15777).front();
    // The tab stays and four spaces follow it, while the vertical tab disappears without a
    // replacement.
    EXPECT_EQ(content(own), "a\t    bc");
    EXPECT_TRUE(own.line_key.startsWith("NO_LINE_KEY_kim")) << own.line_key.toStdString();
    // The key is the fixed prefix with the user's id, followed by 17 more characters.
    EXPECT_EQ(own.line_key.size(), QString("NO_LINE_KEY_kim").size() + 17);
    EXPECT_TRUE(sender.PL_send_chat(true, false, QString("other")));
    ASSERT_TRUE(wait_sent(15778, 1));
}

TEST_F(ChatTabSend, TheOptionsNameTheRoomKindAndTheMentionedInOrder) {
    room->Fupper_room_key = "UPPER";
    room->Fagile_title = "Team";
    // The result is compared as text, so the order of the names counts as well as their values.
    // The mentioned ids are joined by bars in the order given, and agileCode is the room's key.
    EXPECT_EQ(sender.PL_make_json_data({"lee", "park"}, "T1"),
              "{\"chatGubun\":\"agile\",\"agileCode\":\"R_TAB\",\"upperRoomKey\":\"UPPER\","
              "\"sendDevice\":\"P\",\"targetID\":\"lee|park\",\"open_title\":\"\","
              "\"agile_title\":\"Team\",\"open_owner\":\"\",\"threadKey\":\"T1\"}");
    // Changing the kind changes chatGubun but empties nothing: the agile title set above still
    // appears next to the open title and owner.
    room->Fchat_gubun = "open";
    room->Fopen_title = "Club";
    room->Fopen_owner = "lee";
    EXPECT_EQ(sender.PL_make_json_data({}, {}),
              "{\"chatGubun\":\"open\",\"agileCode\":\"R_TAB\",\"upperRoomKey\":\"UPPER\","
              "\"sendDevice\":\"P\",\"targetID\":\"\",\"open_title\":\"Club\","
              "\"agile_title\":\"Team\",\"open_owner\":\"lee\",\"threadKey\":\"\"}");
}

TEST_F(ChatTabSend, TheOfflineNoticeComesOncePerLoadedRoomAndTheVacationCheckOnlyOnce) {
    // The fixture's room is replaced by a one-to-one room with lee, whose state is what brings up
    // the notice.
    room = side->room("R_PAIR", "kim|lee", 1);
    user("lee")->user_state = 9;
    int vacation_asks = 0;
    sender.calls.check_vacation_line = [&](TNY_chat_room_item*) {
        ++vacation_asks;
        return QString();
    };
    sender.calls.check_vacation_user = [](const QString&, const QString&) { return QString(); };
    for (const char* text : {"one", "two"}) {
        type(text);
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(wait_sent(0, 2));
    // Two lines were sent but one notice came: the first line set both flags, and the second found
    // them set.
    EXPECT_EQ(asked_of_tab, QStringList{"OM:lee"});
    EXPECT_TRUE(sender.FC_offline_line);
    EXPECT_TRUE(sender.FC_vacation_line);
    EXPECT_EQ(vacation_asks, 1);  // the server is asked for the room's stamp once, not per line
    // Resetting the room clears both flags, as loading a room would, so the third line brings the
    // notice and the vacation question a second time.
    sender.reset_room();
    type("three");
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(0, 3));
    EXPECT_EQ(asked_of_tab, (QStringList{"OM:lee", "OM:lee"}));
    EXPECT_EQ(vacation_asks, 2);
    user("lee")->user_state = 0;
}

TEST_F(ChatTabSend, TheScheduleCommandSendsItsLineAndOpensThePage) {
    update_config([](TNY_dadi_config& c) {
        c.Env_visible_schedule = true;
        c.Env_schedule_host = "https://schedule.example";
    });
    type("/" + dictionary_text(8000717));
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(15028, 1));
    ASSERT_EQ(asked_of_tab.size(), 1);
    // The page address is put together from the configured host, the user's id, the room's key and
    // the language. The text before it carries the window's size.
    EXPECT_EQ(asked_of_tab[0],
              "web:R_TAB:UM=GET,WD=300,HG=500,WEB=SCHEDULE:https://schedule.example"
              "/nyweb/schedule/recommendation?sendID=kim&roomKey=R_TAB&type=chat&lang=english");
    EXPECT_EQ(plain_lines(), 0u);
    // In an open chat the same text is an ordinary line.
    room->Fchat_gubun = "open";
    // The input is emptied first, so the command is again the whole text; this time the room's
    // kind alone makes it an ordinary line.
    ED_chat->Clear();
    type("/" + dictionary_text(8000717));
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(0, 1));
    EXPECT_EQ(sent_cmd(15028).size(), 1u);
}

TEST_F(ChatTabSend, FilesOutsideTheRulesAreRefusedAndOthersBecomeUploadLines) {
    update_config([](TNY_dadi_config& c) {
        // The list is in capitals while the files have small extensions, so the comparison ignores
        // case; the hint names the extension in capitals.
        c.Env_send_file_ext = "TXT,PNG";
        c.Env_max_filesize = 1;
    });
    EXPECT_EQ(sender.PL_send_file_at_chat_tab(file("run.exe")), nullptr);
    // The size limit is in units of 1 << 20 bytes. With a limit of 1, a file of 1048576 bytes is
    // accepted further down and one byte more is refused here.
    EXPECT_EQ(sender.PL_send_file_at_chat_tab(file("big.txt", (1 << 20) + 1)), nullptr);
    EXPECT_EQ(sender.PL_send_file_at_chat_tab(dir.path() + "/missing.txt"), nullptr);
    // Three files were refused but there are two hints: a missing file returns null without a
    // message.
    EXPECT_EQ(hints(),
              (QStringList{fill_text_argument(dictionary_text(8000556), "EXE"),
                           "big.txt\r" + fill_text_argument(dictionary_text(12303), "1")}));
    TNYChatLineInfo* exact = sender.PL_send_file_at_chat_tab(file("exact.txt", 1 << 20));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->ftp_kind, rdkUp);
    EXPECT_EQ(exact->file_size, 1 << 20);

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString png = dir.path() + "/shot.png";
    ASSERT_TRUE(picture.save(png));
    TNYChatLineInfo* shot = sender.PL_send_file_at_chat_tab(png);
    ASSERT_NE(shot, nullptr);
    // A picture carries its thumbnail (within the transcript's resize box), a file none.
    EXPECT_GT(shot->width, 0);
    EXPECT_LE(shot->width, VIEW_chat->ResizeImageWidth);
    EXPECT_EQ(exact->width, 0);
    // The lines go to the transcript's upload queue once they are laid out.
    const QString exact_key = exact->Linekey;
    ASSERT_TRUE(side->pump_until(3000, [&] { return queued.contains(exact_key); }));
    grab("chat_tab_files");
}

TEST_F(ChatTabSend, PastedFilesAndTheDirectFilesOfPastedFoldersAreSentAfterOneQuestion) {
    const QString folder = dir.path() + "/shared";
    for (const char* name :
         {"shared/a.txt", "shared/b.txt", "shared/.hidden", "shared/deeper/c.txt"})
        file(name);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file("single.txt")), QUrl::fromLocalFile(folder)});
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    script->answer(umk_cancel);
    sender.PL_paste_files_at_chat_tab();
    EXPECT_EQ(VIEW_chat->LineCount(), 0);
    script->answer(umk_ok);
    sender.PL_paste_files_at_chat_tab();
    ASSERT_EQ(script->asked().size(), 2u);
    // The question counts the pasted entries, one file and one folder, and not the three files
    // that are sent in the end.
    EXPECT_EQ(script->asked()[1].text("title"), fill_text_argument(dictionary_text(10068), "2"));
    QStringList sent;
    for (int i = 0; i < VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = VIEW_chat->PeekChatLineInfo(i); l && !l->file_name.isEmpty())
            sent << QFileInfo(l->file_name).fileName();
    EXPECT_EQ(sent, (QStringList{"single.txt", "a.txt", "b.txt"}));
}

TEST_F(ChatTabSend, ASentBigEmoticonGoesLastInTheRecentList) {
    TNYChatLineInfo emoticon;
    // Subject and file name together make the entry "pack\s2.png", which is already second in the
    // list filled below.
    emoticon.extra_w().Subject = "pack";
    emoticon.file_name = "s2.png";
    sender.calls.preview_line = [&] { return &emoticon; };
    bool hidden = false;
    sender.calls.hide_preview = [&] { hidden = true; };
    for (int i = 1; i <= 9; ++i) save_recent_emoticon(QStringLiteral("pack\\s%1.png").arg(i));
    EXPECT_TRUE(sender.PL_send_chat(false, false, {}));
    EXPECT_TRUE(hidden);
    QFile f(get_home_db_dir(true) + "data/chat/kim_fav.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Still nine: the old entry for s2 is removed before the new one goes to the end. A plain
    // append would give ten.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.first(), "pack\\s1.png");
    EXPECT_EQ(lines.last(), "pack\\s2.png");
}

}  // namespace

TEST_F(ChatTabSend, TheQuickInputSendsItsTextOrAnEmoticonIntoTheShownRoom) {
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    EXPECT_FALSE(sender.PL_send_chat_data("   ", nullptr, false));
    ASSERT_TRUE(sender.PL_send_chat_data("quick hello", nullptr, false));
    // The quick input sends as command 0 even though server line keys are switched on.
    ASSERT_TRUE(wait_sent(0, 1));
    EXPECT_EQ(content(sent_cmd(0).front()), "quick hello");
    EXPECT_EQ(sent_cmd(0).front().room_key, "R_TAB");
    TNYChatLineInfo emoticon;
    emoticon.extra_w().image_key = "smile";
    ASSERT_TRUE(sender.PL_send_chat_data({}, &emoticon, true));
    ASSERT_TRUE(wait_sent(0, 2));
    // An emoticon goes out as text, its image key between two slashes.
    EXPECT_EQ(content(sent_cmd(0).back()), "/smile/");
    // Without a room nothing goes out.
    room = nullptr;
    EXPECT_FALSE(sender.PL_send_chat_data("lost", nullptr, false));
}
