// The chat tab's input line driven by keys: the send button and typing notices, the send and
// line-break keys, the "@" word, the mention picker and its chips, and pasted pictures.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>

#include "chat_input_fixture.h"
#include "core/callbacks.h"
#include "views/chat_input_mention.h"

namespace {

// Drives the real input widget with key events and checks the result at the peer, in the input
// text or in the mention picker.
class ChatTabInput : public ChatTabTest {
protected:
    // Counts the packets of one command since the login. The number only grows within a test, so
    // expected values are running totals.
    size_t typing(int cmd) { return sent_cmd(cmd).size(); }
    // Writes a real JPEG, because the paste code tells a picture from other data by its content.
    // The check is an EXPECT since a fatal assertion cannot be used in a function that returns a
    // value.
    QString picture_file(const QString& name) {
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(picture.save(path, "JPG"));
        return path;
    }
};

TEST_F(ChatTabInput, TheSendButtonFollowsTheTextAndTypingIsAnnouncedOnceEachWay) {
    EXPECT_FALSE(BTN_send->isEnabled());
    type("h");
    EXPECT_TRUE(BTN_send->isEnabled());
    type("i");
    // Two letters were typed but one start notice is expected: it goes out when the input stops
    // being empty, not at each key.
    ASSERT_TRUE(wait_sent(15004, 1));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_FALSE(BTN_send->isEnabled());
    // The end notice follows when the second Backspace empties the input.
    ASSERT_TRUE(wait_sent(15005, 1));
    type("x");
    ASSERT_TRUE(wait_sent(15004, 2));
    // Gives a surplus notice time to arrive, so that the exact counts below mean something.
    pump(100);
    EXPECT_EQ(typing(15004), 2u);
    EXPECT_EQ(typing(15005), 1u);
    // A new room starts without a running notice and sends none for it.
    input->reset_room();
    EXPECT_FALSE(record.typing);
    pump(50);
    EXPECT_EQ(typing(15005), 1u);
}

TEST_F(ChatTabInput, SendAndBreakKeysFollowTheSettings) {
    struct Case {
        bool use_enter, chat_bot;
        Qt::Key k;
        Qt::KeyboardModifiers m;
        bool sends;
    };
    // Return sends when the setting is on, and Ctrl or Shift turn it into a line break. With the
    // chat bot on, Shift+Return sends instead. Alt+Return and Alt+S send even when the setting is
    // off, while the keypad Enter then breaks the line like Return.
    const Case cases[] = {
        {true, false, Qt::Key_Return, Qt::NoModifier, true},
        {false, false, Qt::Key_Return, Qt::NoModifier, false},
        {true, false, Qt::Key_Return, Qt::ControlModifier, false},
        {true, false, Qt::Key_Return, Qt::ShiftModifier, false},
        {true, true, Qt::Key_Return, Qt::ShiftModifier, true},
        {false, false, Qt::Key_Return, Qt::AltModifier, true},
        {false, false, Qt::Key_S, Qt::AltModifier, true},
        {false, false, Qt::Key_Enter, Qt::KeypadModifier, false},
    };
    // Running total of the lines sent. It grows in the sending cases alone, so the other cases can
    // check that it stood still.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("key %1 mods %2 enter %3 bot %4")
                         .arg(c.k)
                         .arg(int(c.m))
                         .arg(c.use_enter)
                         .arg(c.chat_bot)
                         .toStdString());
        // The settings change while the input exists, so they have to be read at each key press.
        update_config([&](TNY_dadi_config& cfg) {
            cfg.Env_chat_use_enter = c.use_enter;
            cfg.Env_use_chat_bot = c.chat_bot;
        });
        ED_chat->Clear();
        type("line");
        key(c.k, c.m);
        if (c.sends) {
            ASSERT_TRUE(wait_sent(0, ++sent));
            EXPECT_TRUE(ED_chat->Text().isEmpty());
        } else {
            // Waits a moment before checking that nothing was sent, as a packet would need time to
            // reach the peer.
            pump(30);
            EXPECT_EQ(sent_cmd(0).size(), sent);
            // The break counts as one step for the caret but is stored as two characters.
            EXPECT_EQ(ED_chat->Text(), "line\r\n");
        }
    }
    // Formatting shortcuts are swallowed.
    ED_chat->Clear();
    type("ab");
    for (Qt::Key k : {Qt::Key_E, Qt::Key_R, Qt::Key_I}) key(k, Qt::ControlModifier);
    EXPECT_EQ(ED_chat->Text(), "ab");
}

TEST(MentionWord, TheAtWordAtTheCaretFollowsTheLineRules) {
    struct Case {
        const char* text;
        int pos;  // control positions: a line break counts one
        const char* word;
    };
    // Positions are control positions. In "a\r\n@le" the caret at 5 stands behind a, the break, @,
    // l and e, which is index 6 in the text. With two breaks, as in "a\r\nb\r\n@p", control
    // position 6 is index 8. Mixing up the two counts would cut the word in the wrong place.
    const Case cases[] = {
        {"@", 1, "@"},
        {"hi @ki", 6, "@ki"},
        {"hi @kim there", 5, "@kim"},  // the whole word around the caret
        {"hi @ki ", 7, ""},            // a blank before the caret
        {"hi ki", 5, ""},              // no "@"
        {"mail@x", 6, ""},             // the word must start with "@"
        {"@ki\r\n", 4, ""},            // the caret at the start of the next line
        {"a\r\n@le", 5, "@le"},        // the break counts twice in the text
        {"a\r\nb\r\n@p", 6, "@p"},
        {"@ki", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mention_word_at(QString::fromUtf8(c.text), c.pos), QString::fromUtf8(c.word))
            << c.text << " at " << c.pos;
}

TEST_F(ChatTabInput, TheAtWordOpensThePickerThatFiltersAndItsChipGoesOutAsATarget) {
    type("@");
    EXPECT_EQ(input->mention_form(), nullptr);  // one callback turn later
    // PL_check_mention() tells whether the picker is up. The picker opens from a posted callback,
    // so the test pumps events until then.
    ASSERT_TRUE(side->pump_until(2000, [&] { return input->PL_check_mention(); }));
    TFM_mention_form* picker = input->mention_form();
    // The picker lists the room's members without kim, the user who is typing.
    EXPECT_EQ(picker->listed_ids(), (QStringList{"lee", "park"}));
    // Shown without taking the focus from the input.
    EXPECT_TRUE(picker->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(picker->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(picker->x(), ED_chat->mapToGlobal(QPoint(0, 0)).x());
    // The picker lines up with the left edge of the input and opens 20 pixels below its top, which
    // leaves the first text line readable.
    EXPECT_EQ(picker->y(), ED_chat->mapToGlobal(QPoint(0, 0)).y() + 20);
    type("p");
    // The list is filtered after the key event has been handled, so events must run before it is
    // read.
    pump(20);
    EXPECT_EQ(picker->listed_ids(), QStringList{"park"});
    key(Qt::Key_Backspace);
    pump(20);
    EXPECT_EQ(picker->listed_ids().size(), 2);
    key(Qt::Key_Down);
    // The selection starts at row 0. With two rows, Down goes to 1 and then back to 0, and Up from
    // 0 goes to 1.
    EXPECT_EQ(picker->selected_row(), 1);
    key(Qt::Key_Down);
    EXPECT_EQ(picker->selected_row(), 0);  // wraps around
    key(Qt::Key_Up);
    EXPECT_EQ(picker->selected_row(), 1);
    grab("chat_tab_mention_picker");
    picker->grab().save(QStringLiteral(NY_SCREENS_DIR "/chat_tab_mention_list.png"));
    // While the picker is up, Return belongs to it and sends nothing. The same key sends the line
    // further down, once the picker has closed.
    key(Qt::Key_Return);  // picks park
    pump(20);
    EXPECT_FALSE(input->PL_check_mention());
    EXPECT_EQ(sender.FC_target_ids, QStringList{"park"});
    // The typed "@" has been replaced by a chip, which is one object in the edit; the user's id is
    // kept beside it in FC_target_ids.
    EXPECT_EQ(ED_chat->get_object_count(), 1);
    type(" see you");
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_sent(0, 1));
    const TNY_chat_packet_fields line = sent_cmd(0).front();
    // The text carries just the shown name between slashes. The id travels in the options as
    // targetID, so the receiver does not have to guess the user from the name.
    EXPECT_EQ(content(line), "/@Park/ see you");
    EXPECT_EQ(line.option, json("park", ""));
    // The targets are cleared on sending, or the next line would go out with a mention it does not
    // contain.
    EXPECT_TRUE(sender.FC_target_ids.isEmpty());
}

TEST_F(ChatTabInput, TwoChipsOfOneUserCountApartAndEscapeOrABlankEndThePicker) {
    input->PL_add_mention(user("lee"));
    // The unknown id "nobody" is skipped without ending the list, so park is still added.
    input->PL_add_mention_list("lee|nobody|park");
    // A user mentioned twice is listed twice, because there is one entry for each chip.
    EXPECT_EQ(sender.FC_target_ids, (QStringList{"lee", "lee", "park"}));
    const auto objects = ED_chat->objects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].key, "/@Lee|lee_0/");
    // The number at the end counts all chips and not those of one user, so park gets 2 as the
    // third chip. It keeps the keys of two chips for the same user apart.
    EXPECT_EQ(objects[1].key, "/@Lee|lee_1/");
    EXPECT_EQ(objects[2].key, "/@Park|park_2/");
    EXPECT_EQ(objects[0].size.height(), 20);

    // The blank matters: the word at the caret has to start with "@", or the picker does not open.
    type(" @l");
    ASSERT_TRUE(side->pump_until(2000, [&] { return input->PL_check_mention(); }));
    key(Qt::Key_Escape);
    // Escape closes the picker but leaves "@l" in the text, which is why the next letter can open
    // it again.
    EXPECT_FALSE(input->PL_check_mention());
    type("e");
    ASSERT_TRUE(side->pump_until(2000, [&] { return input->PL_check_mention(); }));
    type(" ");
    EXPECT_FALSE(input->PL_check_mention());
}

TEST_F(ChatTabInput, APickerThatWouldLeaveTheMonitorOpensAboveTheInput) {
    // Puts the lower edge of the window 10 pixels past a screen that is 1080 pixels high, so there
    // is no room for the list below the input.
    window->move(100, 1080 - window->height() + 10);
    pump(20);
    type("@");
    ASSERT_TRUE(side->pump_until(2000, [&] { return input->PL_check_mention(); }));
    TFM_mention_form* picker = input->mention_form();
    // The lower edge of the list meets the upper edge of the input, so the text being typed stays
    // visible.
    EXPECT_EQ(picker->y(), ED_chat->mapToGlobal(QPoint(0, 0)).y() - picker->height());
}

TEST_F(ChatTabInput, APastedPictureIsSentOfferedAsAMemoOrInsertedAsTextAndItsFilesGo) {
    room->Froom_cache_clip_dir = dir.path() + "/clip";
    room->Froom_cache_dir = dir.path() + "/cache";
    struct Case {
        TNY_modal_kind answer;
        const char* result;
    };
    // Each answer to the question leads elsewhere: send the picture as a file, offer it as a memo
    // to the room, insert the accompanying text, or drop it.
    const Case cases[] = {{umk_ok, "file"},
                          {umk_btn2, "to_room:SEND_CLIPBOARD"},
                          {umk_btn3, "text"},
                          {umk_close, ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        const QString src = picture_file(QStringLiteral("clip%1.jpg").arg(n));
        // Both file names of a case share the number; it is raised here, after its second use.
        const QString extra = dir.path() + QStringLiteral("/extra%1.tmp").arg(n++);
        QFile(extra).open(QIODevice::WriteOnly);
        asked_of_tab.clear();
        ED_chat->Clear();
        const int lines = VIEW_chat->LineCount();
        // The answer has to be queued first, because the question is asked and answered inside the
        // paste call.
        script->answer(c.answer);
        input->ED_chatClipboardPaste(true, src, extra, "pasted");
        const TNY_dialog_question& q = script->asked().back();
        EXPECT_EQ(q.text("title"), dictionary_text(91738));
        EXPECT_EQ(q.text("caption_cancel"), dictionary_text(8000528));
        EXPECT_EQ(q.text("caption_image"), "PICTURE");
        EXPECT_FALSE(q.text("description").isEmpty());
        // The second file goes whatever the answer was. The picture itself stays only when it is
        // sent.
        EXPECT_FALSE(QFile::exists(extra));
        const QString result = c.result;
        if (result == "file") {
            EXPECT_GT(VIEW_chat->LineCount(), lines);
            EXPECT_TRUE(QFile::exists(src));  // the upload reads it
        } else {
            EXPECT_FALSE(QFile::exists(src));
            EXPECT_EQ(VIEW_chat->LineCount(), lines);
            // The text enters the input for the third button alone; offering a memo or closing the
            // question leaves it empty.
            EXPECT_EQ(ED_chat->Text(), result == "text" ? "pasted" : "");
            if (result.startsWith("to_room")) {
                EXPECT_EQ(asked_of_tab, QStringList{result});
            }
        }
    }
    // The room goes while the question is up: no memo is offered for it.
    asked_of_tab.clear();
    const auto shown_room = input->calls.room;
    // The callback runs while the question is open and makes the room lookup return null. The
    // paste code must therefore ask for the room again after the answer, not use the one it had
    // before.
    script->answer(umk_btn2, {}, std::nullopt, [&](const TNY_dialog_question&) {
        input->calls.room = [] { return static_cast<TNY_chat_room_item*>(nullptr); };
        return true;
    });
    input->ED_chatClipboardPaste(true, picture_file("clip_gone.jpg"), {}, "pasted");
    EXPECT_TRUE(asked_of_tab.isEmpty()) << asked_of_tab.join(',').toStdString();
    // Puts the lookup back, since the last case needs the room again.
    input->calls.room = shown_room;
    // Something that is no picture is pasted as its text.
    const QString junk = dir.path() + "/junk.jpg";
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("not a picture");
    // Closing writes the buffered bytes out, so the paste reads the whole file.
    j.close();
    ED_chat->Clear();
    const size_t questions = script->asked().size();
    input->ED_chatClipboardPaste(true, junk, {}, "words");
    EXPECT_EQ(ED_chat->Text(), "words");
    EXPECT_FALSE(QFile::exists(junk));
    // The count has not moved: data that is no picture is turned into text without asking, and no
    // answer was prepared for it.
    EXPECT_EQ(script->asked().size(), questions);
}

TEST_F(ChatTabInput, AListedOpenChatOpensItsWindowAndAUserListAsksTheServer) {
    // A room that is not in the list cannot be opened, and the call reports it by returning false.
    EXPECT_FALSE(PL_join_open_chat("R_NOT_OPEN", false));
    EXPECT_TRUE(PL_userlist_open_chat(side->ns(), "{\"users\":\"lee|park\"}"));
    ASSERT_TRUE(side->pump_until(3000, [&] {
        // Searches all packets received, since those of the login and the room come before the
        // request.
        for (const TPeerPacket& p : peer->received())
            if (p.command == 4668) return true;
        return false;
    }));
}

TEST(ChatLinks, OnlyWebAndMailAddressesOpen) {
    // The refused addresses include a plain path without any scheme, so an address needs an
    // accepted scheme and not just the absence of a bad one.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share",
                                "/usr/bin/xterm", "ftp://host/x"})
        EXPECT_FALSE(open_chat_link(QString::fromLatin1(refused), nullptr)) << refused;
}

}  // namespace

TEST_F(ChatTabInput, TheMembersPopupsInviteEntryAsksTheMainWindowToInvite) {
    QStringList posted;
    input->calls.push_work_message = [&](int cmd, const QString& ids) {
        posted << QString("%1:%2").arg(cmd).arg(ids);
    };
    // Closing the popup without choosing the invite entry must post nothing. The single expected
    // message therefore comes from the second call, and it carries the key of the room.
    input->PL_members_popup_closed(false);
    input->PL_members_popup_closed(true);
    EXPECT_EQ(posted, QStringList{"100010:R_TAB"});
}
