// Sending from a chat room window: what the peer receives (command, JSON options, mention
// and reply forms, line keys), what a refusal leaves in the input box, files, favourites and
// drops.
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextStream>
#include <QUrl>

#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "forms/picture_helpers.h"
#include "model/chat_line_record.h"
#include "edits/on_custom_edit.h"
#include "room/chat_form_search.h"
#include "context_click.h"
#include "room_fixture.h"
#include "rows/chat_line_builder.h"

namespace {

// The names of the files attached as lines of the transcript, in order.
QStringList attached_files(TFM_chat* chat) {
    // An index for which the view gives no record, or a record without a file name, is skipped, so
    // the list holds file lines only, whatever else the transcript shows between them.
    QStringList out;
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
            l && !l->file_name.isEmpty())
            out << QFileInfo(l->file_name).fileName();
    return out;
}

// The fixture drives the window as a user would, with key and mouse events on the real input box
// and button, then reads back what the peer got. Settings and stubs stay as a test leaves them
// until something puts them back, so the order of the steps inside a test matters.
class RoomSend : public RoomTest {
protected:
    TFM_chat* open(const QString& key, const QString& ids, int type) {
        return open_shown(key, ids, type);
    }
    // Typing adds to what the box already holds. A test that may find left-over text in it clears
    // the box first.
    static void type(TFM_chat* chat, const QString& text) {
        chat->ED_chat->setFocus();
        QTest::keyClicks(chat->ED_chat, text);
    }
    static void click_send(TFM_chat* chat) { QTest::mouseClick(chat->BTN_send, Qt::LeftButton); }
    // The fields are packed again and run through the receiving parser, so a test compares the
    // text a receiver would read and not the raw body. A packet the parser refuses gives
    // "unreadable", which shows up in the failure message where an empty text might pass for a
    // real one.
    static QString content(const TNY_chat_packet_fields& f) {
        TNY_info_chat_record back;
        return recieved_splite_chat_record(make_chat_packet(f), back) ? back.chat_data_desc
                                                                      : QString("unreadable");
    }
    // The options of a line of a room made by the test side (its kind is empty).
    static QString json(const QString& key, const QString& targets, const QString& thread) {
        // The result is compared as text, so the order of the keys and the lack of spaces count
        // too. The three-argument arg() fills the places in one pass: a percent sign inside a key
        // or an id is not taken for another place.
        return QStringLiteral(
                   "{\"chatGubun\":\"\",\"agileCode\":\"%1\",\"upperRoomKey\":\"\","
                   "\"sendDevice\":\"P\",\"targetID\":\"%2\",\"open_title\":\"\","
                   "\"agile_title\":\"\",\"threadKey\":\"%3\",\"open_owner\":\"\"}")
            .arg(key, targets, thread);
    }
    // The name may contain a folder, but that folder must exist already, since opening the file
    // does not create it. The file is closed, and so fully written, when f goes out of scope.
    // EXPECT is used because ASSERT cannot return from a function that gives a value.
    QString file(const QString& name, qint64 size = 10) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return path;
    }
};

// A mention and a reply take different ways out: the first line goes under command 15030 with the
// mentioned id in targetID, the reply under 15784 with the answered line's key in threadKey.
TEST_F(RoomSend, AMentionGoesOutByNameWithItsIdAsTargetAndAReplyQuotesItsLine) {
    TFM_chat* chat = open("R_SEND", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    QImage chip(40, 16, QImage::Format_ARGB32);
    chip.fill(Qt::blue);
    chat->ED_chat->setFocus();
    // The chip stands in the box as a picture, with "/@Lee|lee_0/" as its text. On the way out
    // this becomes "/@Lee/": the id leaves the text and travels in the options instead. As the
    // chip is put in directly, the test also fills the target list itself.
    ASSERT_TRUE(chat->ED_chat->InsertBitmap(chip, "/@Lee|lee_0/", 0));
    chat->FC_target_ids = {"lee"};
    type(chat, " see the plan");
    grab(chat, "chat_room_typing");
    click_send(chat);
    ASSERT_TRUE(wait_sent(15030, 1));  // a first line of a room that shows no line yet
    const TNY_chat_packet_fields first = sent_cmd(15030).front();
    EXPECT_EQ(content(first), "/@Lee/ see the plan");
    EXPECT_EQ(first.option, json("R_SEND", "lee", ""));
    EXPECT_TRUE(chat->ED_chat->Text().isEmpty());
    // The targets must go with the text. If "lee" stayed in the list, the reply below would carry
    // it as well, and its options are expected with an empty targetID.
    EXPECT_TRUE(chat->FC_target_ids.isEmpty());
    TNYChatLineInfo* own = find_chat_line_of_key(chat->VIEW_chat, first.line_key);
    ASSERT_NE(own, nullptr);  // the sender sees its line at once

    // Takes the shown record of the line, from which the reply draws its quote: key, type, sender
    // and text. Sending has to hide the reply panel again, or the next line would look like a
    // reply too.
    chat->PL_set_reply_line(*own);
    EXPECT_TRUE(chat->PA_chat_reply->isVisible());
    type(chat, "agreed");
    click_send(chat);
    ASSERT_TRUE(wait_sent(15784, 1));
    const TNY_chat_packet_fields reply = sent_cmd(15784).front();
    // The quoted line and the new text share one body of fields parted by "|", with the typed
    // words last, after CONTENTS=. The key of the answered line appears twice in the packet, here
    // as RE_KEY and in the options as threadKey.
    EXPECT_EQ(content(reply), "RE_KEY=" + first.line_key + "|RE_TYPE=" + own->line_type +
                                  "|RE_SENDER=kim|RE_TEXT=" + own->Text + "|CONTENTS=agreed");
    EXPECT_EQ(reply.option, json("R_SEND", "", first.line_key));
    EXPECT_FALSE(chat->PA_chat_reply->isVisible());
    grab(chat, "chat_room_sent");
}

TEST_F(RoomSend, InBubblesTheTextsStandInsideAndAReplyNamesWhomItAnswers) {
    // The style is set before the room opens, and the assertion on UseBubbleStyle makes sure the
    // view took it up. Without that, the geometry checks below would measure another layout.
    update_config([](TNY_dadi_config& c) { c.Env_chat_use_bubble_opt = 1; });
    TFM_chat* chat = open("R_BUBBLE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->VIEW_chat->UseBubbleStyle);
    type(chat, "the plan");
    click_send(chat);
    ASSERT_TRUE(wait_sent(15030, 1));
    TNYChatLineInfo* own = find_chat_line_of_key(chat->VIEW_chat, sent_cmd(15030).front().line_key);
    ASSERT_NE(own, nullptr);
    chat->PL_set_reply_line(*own);
    type(chat, "agreed");
    click_send(chat);
    ASSERT_TRUE(wait_sent(15784, 1));
    // The key of the reply itself, not of the line it answers. The loop below uses it to pick the
    // one bubble whose header is examined.
    const QString key = sent_cmd(15784).front().line_key;
    // Lee's answer of two lines stands on the left, with his name above it.
    ASSERT_TRUE(
        push_line(0, chat->room_item(), "lee", "fine by me\nsee you there", "1700000000000601"));
    ASSERT_TRUE(side->pump_until(5000, [&] {
        return find_chat_line_of_key(chat->VIEW_chat, "1700000000000601") != nullptr;
    }));
    TOnChatView* view = chat->VIEW_chat;
    QStringList headers;
    int bubbles = 0;
    // The drawn line and its record share the index: the record tells the kind and the key, the
    // drawn line holds the laid-out runs of text.
    for (int i = 0; i < view->LineCount(); ++i) {
        const TNYChatDrawLineInfo* R = view->GetChatDrawLineInfo(i);
        if (view->GetChatLineInfo(i)->StyleNo != lk_text) continue;
        ++bubbles;
        // Every text of a bubble stands inside it (the time beside it, the sender above it).
        for (const TNYChatDrawText& run : R->ChatLines) {
            if (run.kind == rvdtkTime || run.kind == rvdtkSender) continue;
            // Both edges are checked. For a bubble with Top 100 and Height 40, a run of height 15
            // may start at 125 but not at 126, where it would end at 141.
            EXPECT_GE(run.Top, R->Top) << qPrintable(run.Value);
            EXPECT_LE(run.Top + run.Height, R->Top + R->Height) << qPrintable(run.Value);
        }
        if (view->GetChatLineInfo(i)->Linekey != key) continue;
        for (const TNYChatDrawText& run : R->ChatLines)
            if (run.kind == rvdtkReplySender) headers << run.Value;
    }
    // The three are "the plan", "agreed" and Lee's answer. His text has two lines but stands in
    // one bubble, so it counts once.
    EXPECT_EQ(bubbles, 3);
    // The header reads as the dictionary's reply text around the answered sender's name.
    const QString pattern = dictionary_text(8000426);
    ASSERT_TRUE(pattern.contains("%s"));
    ASSERT_EQ(headers.size(), 1);
    // The name is not compared itself, only shown to be there. The pattern without its two
    // characters "%s" is the fixed text, so a longer header has something filled in: a pattern of
    // 10 characters has 8 fixed ones, and the header needs at least 9.
    EXPECT_TRUE(headers[0].startsWith(pattern.section("%s", 0, 0)) &&
                headers[0].endsWith(pattern.section("%s", 1)) &&
                headers[0].size() > pattern.size() - 2)
        << qPrintable(headers[0]);
    grab(chat, "chat_room_bubble_reply");
    update_config([](TNY_dadi_config& c) { c.Env_chat_use_bubble_opt = 0; });
}

// With an ordinary line already shown, the text goes out under command 0, where the first line of
// an empty room goes under 15030.
TEST_F(RoomSend, AFewShownLinesWithAPlainOneSendAnOrdinaryLine) {
    TFM_chat* chat = open("R_ZERO", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_params p = line("1700000000000401", "U", "lee", "hi");
    ASSERT_NE(chat->PL_add_chat(&p, nullptr, false), nullptr);
    // With this setting on, the line leaves with a placeholder for its key, which starts with
    // NO_LINE_KEY_ and the sender's id, as the last check shows.
    update_config([](TNY_dadi_config& c) { c.Env_use_server_linekey = true; });
    type(chat, "hello");
    click_send(chat);
    ASSERT_TRUE(wait_sent(0, 1));
    EXPECT_EQ(content(sent_cmd(0).front()), "hello");
    EXPECT_TRUE(sent_cmd(0).front().line_key.startsWith("NO_LINE_KEY_kim2"));
}

TEST_F(RoomSend, ARefusedSendKeepsTheTypedTextAndSaysWhy) {
    TFM_chat* chat = open("R_KEEP", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // Each case sets up one cause of refusal, the text to type and the exact hint the user must
    // see.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString text, hint;
    };
    auto& calls = chat_room_form_calls();
    // The stubs that a case replaces are kept here, so that the loop can put them back.
    // network_alive is not kept, as the loop sets it to a function that answers true.
    const auto ns = calls.ns;
    const auto line_key = chat_window_calls().main.get_recv_line_key;
    // The size case types eight characters against a limit of 5. The box still accepts them,
    // because the window was made before the limit was lowered, so it is the send that refuses the
    // text.
    const std::vector<Case> cases = {
        {"no connection", [&] { calls.ns = [] { return nullptr; }; }, "first",
         dictionary_text(500324)},
        {"network down", [&] { calls.network_alive = [](const QString&) { return false; }; },
         "second", dictionary_text(99341)},
        {"too long",
         [] { update_config([](TNY_dadi_config& c) { c.Env_send_chat_data_size = 5; }); },
         "abcdefgh", fill_text_argument(dictionary_text(8691002), "5")},
        {"blocked word",
         [] { update_config([](TNY_dadi_config& c) { c.Env_chat_block_words = "darn"; }); },
         "oh darn", fill_text_argument(dictionary_text(60200), "darn")},
        {"no line key",
         [] {
             chat_window_calls().main.get_recv_line_key = [](TNY_chat_room_item*) {
                 return QString();
             };
         },
         "third", fill_text_argument(dictionary_text(600237), "third")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Exactly one hint is expected for each case, so those of the case before must be gone.
        side->calls.clear();
        // The refusal before left its text in the box, which is the very thing under test, so it
        // has to be cleared by hand.
        chat->ED_chat->Clear();
        type(chat, c.text);
        click_send(chat);
        EXPECT_EQ(chat->ED_chat->Text(), c.text);
        EXPECT_EQ(hints(), QStringList{c.hint});
        // All causes are taken away again before the next case. Otherwise an earlier one, such as
        // the missing connection, could refuse the send first and give the wrong hint.
        calls.ns = ns;
        calls.network_alive = [](const QString&) { return true; };
        chat_window_calls().main.get_recv_line_key = line_key;
        update_config([](TNY_dadi_config& cfg) {
            cfg.Env_send_chat_data_size = 2000;
            cfg.Env_chat_block_words.clear();
        });
    }
    // The condition is never true, so this simply runs events for the given time. A packet still
    // on its way would arrive before the checks that none was sent.
    side->pump_until(100, [] { return false; });
    EXPECT_TRUE(sent_cmd(15030).empty());
    EXPECT_TRUE(sent_cmd(0).empty());
}

TEST_F(RoomSend, TheOfflineAndVacationNoticesComeOncePerWindowAndNotBeforeEight) {
    // The clock below reads this variable by reference, so setting it to 9 moves the time on while
    // the first window stays open.
    int hour = 7;
    set_clock([&] { return QDateTime(QDate(2026, 12, 19), QTime(hour, 30)); });
    QStringList vacation_asks;
    auto& calls = chat_room_form_calls();
    // Both vacation questions are answered here without a server. Only the second one is recorded,
    // with the ids it is asked for.
    calls.check_vacation_line = [](TNY_chat_room_item*) { return QStringLiteral("2026121808"); };
    calls.check_vacation_user = [&](const QString& ids, const QString&) {
        vacation_asks << ids;
        return QStringLiteral("lee");
    };
    find_contacts_item_of_id("lee")->user_state = 9;  // offline
    TFM_chat* early = open("R_EARLY", "kim|lee", 1);
    ASSERT_NE(early, nullptr);
    for (const char* text : {"one", "two"}) {
        type(early, text);
        click_send(early);
    }
    hour = 9;
    type(early, "three");
    click_send(early);
    // Counts both commands, since a line may go out as the first of an empty room or as an
    // ordinary one, and only the total matters here.
    auto lines_sent = [&] { return sent_cmd(15030).size() + sent_cmd(0).size(); };
    ASSERT_TRUE(side->pump_until(3000, [&] { return lines_sent() >= 3; }));
    EXPECT_TRUE(vacation_asks.isEmpty());  // opened before eight: never for this window
    // Three lines went out to an offline user, two at 7:30 and one at 9:30, yet the notice is
    // there once.
    EXPECT_EQ(side->calls.count("OM:lee"), 1);

    TFM_chat* later = open("R_LATER", "kim|lee|park", 2);
    ASSERT_NE(later, nullptr);
    for (const char* text : {"four", "five"}) {
        type(later, text);
        click_send(later);
    }
    ASSERT_TRUE(side->pump_until(3000, [&] { return lines_sent() >= 5; }));
    // Two lines, one question: it is asked for the whole room, its ids in one string, and not
    // again for "five".
    EXPECT_EQ(vacation_asks, QStringList{"kim|lee|park"});
    ASSERT_TRUE(wait_sent(15790, 1));
    // The clock set above refers to a local variable of this test, so it must not stay in place
    // after the end.
    set_clock({});
}

// The notices ask servers with events running: a window closed meanwhile (its empty room freed
// with it) sends nothing and is left alone, sent by the button or by Enter.
TEST_F(RoomSend, AWindowClosedWhileItsVacationCheckRunsSendsNothing) {
    // The time has to be past eight: in a window opened earlier the vacation check would not run,
    // and nothing would close it during the send.
    set_clock([] { return QDateTime(QDate(2026, 12, 19), QTime(9, 30)); });
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Enter" : "button");
        QPointer<TFM_chat> chat =
            open(by_key ? "R_VACATION_GONE_KEY" : "R_VACATION_GONE", "kim|lee", 1);
        ASSERT_TRUE(chat);
        bool asked_user = false;
        auto& calls = chat_room_form_calls();
        // Closes the window from inside the send that is asking, and runs its deferred deletion at
        // once, as a server question running events could. The answer returned is the one that led
        // on to the user question in the test before, so asked_user staying false shows that the
        // send stopped there.
        calls.check_vacation_line = [&chat](TNY_chat_room_item*) {
            if (chat) {
                chat->showing_end = true;
                chat->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            return QStringLiteral("2026121808");
        };
        calls.check_vacation_user = [&](const QString&, const QString&) {
            asked_user = true;
            return QString();
        };
        type(chat, "to nobody");
        if (by_key)
            QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        else
            click_send(chat);
        side->pump_until(300, [] { return false; });
        // Either state will do: the window may be freed already, or still be on its way out.
        EXPECT_TRUE(chat.isNull() || chat->closing());
        EXPECT_FALSE(asked_user);
        EXPECT_TRUE(sent_cmd(15030).empty());
        EXPECT_TRUE(sent_cmd(0).empty());
    }
    set_clock({});
}

TEST_F(RoomSend, FilesOfARefusedKindOrTooLargeAreNotAttached) {
    TFM_chat* chat = open("R_FILE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // The allowed kinds are given in capitals, yet notes.txt is accepted below, so case does not
    // count. The size limit is in megabytes: big.txt has 1048577 bytes, one more than the 1048576
    // allowed.
    update_config([](TNY_dadi_config& c) {
        c.Env_send_file_ext = "TXT,PNG";
        c.Env_max_filesize = 1;
    });
    EXPECT_EQ(chat->PL_add_file(file("run.exe")), nullptr);
    EXPECT_EQ(chat->PL_add_file(file("big.txt", (1 << 20) + 1)), nullptr);
    EXPECT_EQ(chat->PL_add_file(dir.path() + "/missing.txt"), nullptr);
    // Three files are refused but only two hints come, since the missing file is turned down
    // without a word. The size hint starts with the file's name and a carriage return.
    EXPECT_EQ(hints(),
              (QStringList{fill_text_argument(dictionary_text(8000556), ".exe"),
                           "big.txt\r" + fill_text_argument(dictionary_text(12303), "1")}));
    TNYChatLineInfo* shown = chat->PL_add_file(file("notes.txt"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QFileInfo(shown->file_name).fileName(), "notes.txt");
}

TEST_F(RoomSend, TheFavouriteStickersKeepTheNineNewestLast) {
    TFM_chat* chat = open("R_FAV", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    for (int i = 1; i <= 11; ++i)
        chat->PL_save_favor_emoticon(QStringLiteral("pack\\s%1.png").arg(i));
    // After eleven saves s3 to s11 are left. Saving s5 again moves it to the end and does not add
    // a second entry, so s3 keeps its place and there are still nine.
    chat->PL_save_favor_emoticon("pack\\s5.png");
    QFile f(get_home_db_dir(true) + "data/chat/kim_fav.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"pack\\s3.png", "pack\\s4.png", "pack\\s6.png", "pack\\s7.png",
                                  "pack\\s8.png", "pack\\s9.png", "pack\\s10.png", "pack\\s11.png",
                                  "pack\\s5.png"}));
}

TEST_F(RoomSend, DroppedFilesAreAskedForListedAndAttachedOnOk) {
    TFM_chat* chat = open("R_DROP", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    QStringList many;
    // One file more than thirty, because the question names the first file and gives the number of
    // the others, here 31 - 1 = 30.
    for (int i = 0; i < 31; ++i) many << file(QStringLiteral("f%1.txt").arg(i));
    script->answer(umk_cancel);
    chat->HandleFiles(many);
    ASSERT_TRUE(side->pump_until(2000, [&] { return !script->asked().empty(); }));
    EXPECT_EQ(script->asked().back().text("title"), dictionary_text(500331));
    QString expected = dictionary_text(10000020);
    // The places are filled one at a time, the path first and then the number, because each search
    // finds the first "%s" still left.
    expected.replace(expected.indexOf("%s"), 2, many.first());
    expected.replace(expected.indexOf("%s"), 2, "30");
    EXPECT_EQ(script->asked().back().text("description"), expected);
    EXPECT_EQ(chat->VIEW_chat->LineCount(), 0);

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.path() + "/shot.png";
    ASSERT_TRUE(picture.save(png));
    script->answer(umk_ok);
    chat->HandleFiles({png});
    // The count includes the cancelled question above. A single picture is asked for with a
    // preview in place of the text with names and numbers.
    ASSERT_TRUE(side->pump_until(2000, [&] { return script->asked().size() == 2; }));
    EXPECT_EQ(script->asked().back().text("caption_image"), "PICTURE");
    EXPECT_FALSE(script->asked().back().text("description").isEmpty());  // the preview
    EXPECT_NE(find_chat_line_of_key(chat->VIEW_chat, chat->VIEW_chat->GetLastLinekey()), nullptr);
    EXPECT_GT(chat->VIEW_chat->LineCount(), 0);
}

// The question of a drop or a paste of files runs events: a close of the window meanwhile
// frees it once the drop or the paste is done, and nothing is attached.
TEST_F(RoomSend, AWindowClosedWhileItsDropOrPasteIsAskedGoesOnceThatIsDone) {
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "drop" : "paste");
        TFM_chat* chat = open_shown(drop ? "R_DROP_CLOSE" : "R_PASTE_CLOSE", "kim|lee", 1);
        ASSERT_NE(chat, nullptr);
        const QPointer<TFM_chat> alive(chat);
        // This runs while the question is open, with the drop or the paste still waiting further
        // up the stack. Even with deferred deletions carried out here the window has to stay
        // alive, since that code goes on using it when the answer comes back.
        script->answer(umk_ok, {}, std::nullopt, [&](const TNY_dialog_question&) {
            alive->force_close = true;
            alive->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(alive.isNull()) << "freed under the question";
            return true;
        });
        const QString late = file(drop ? "late.txt" : "pasted.txt");
        if (drop) {
            chat->HandleFiles({late});
        } else {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(late)});
            QApplication::clipboard()->setMimeData(data);
            chat->PL_paste_clipboard_files();
        }
        // Waits until the scripted answer has been used. Only after that may the window go, and
        // the next check gives it two seconds of events to do so.
        ASSERT_TRUE(side->pump_until(2000, [&] { return script->pending() == 0; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    }
}

TEST_F(RoomSend, PastedFilesAndTheFilesDirectlyInPastedFoldersAreAttached) {
    TFM_chat* chat = open("R_PASTE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    const QString folder = dir.path() + "/shared";
    // The folders have to be there first, as file() only writes into existing ones.
    ASSERT_TRUE(QDir().mkpath(folder + "/deeper"));
    for (const char* name :
         {"shared/a.txt", "shared/b.txt", "shared/.hidden", "shared/deeper/c.txt"})
        file(name);
    auto* data = new QMimeData;
    // The question counts what was pasted, one file and one folder, hence "2", while three files
    // are attached. The hidden file and the one in the deeper folder are left out.
    data->setUrls({QUrl::fromLocalFile(file("single.txt")), QUrl::fromLocalFile(folder)});
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    script->answer(umk_ok);
    chat->PL_paste_clipboard_files();
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked().front().text("description"),
              fill_text_argument(dictionary_text(10068), "2"));
    EXPECT_EQ(attached_files(chat), (QStringList{"single.txt", "a.txt", "b.txt"}));
}

// The input's edit menu pastes what a file manager copied (GNOME-family file managers put
// their list alone, beside the paths as text) as files after asking, and text as text.
TEST_F(RoomSend, TheInputsEditMenuPastesCopiedFilesAfterAskingAndTextAsText) {
    TFM_chat* chat = open_shown("R_EDIT_PASTE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // Goes the whole way of a user: a right click in the box, then a click on the entry where it
    // is drawn. An ASSERT in here leaves only this lambda, not the test around it.
    const auto paste_from_menu = [&] {
        context_click(chat->ED_chat->viewport(), chat->ED_chat->viewport()->rect().center());
        QMenu* menu = chat->PM_chat_edit_popup;
        ASSERT_TRUE(side->pump_until(2000, [&] { return menu->isVisible(); }));
        QAction* paste = menu->findChild<QAction*>("PM_chat_edit_popup_paste");
        ASSERT_NE(paste, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    };
    const QString report = file("report.txt");
    auto* copied = new QMimeData;
    copied->setData("x-special/gnome-copied-files",
                    "copy\n" + QUrl::fromLocalFile(report).toEncoded());
    // The path is offered as text as well. The files must win, and the empty box below shows that
    // the path was not put in as words.
    copied->setText(report);
    QApplication::clipboard()->setMimeData(copied);
    script->answer(umk_ok);
    paste_from_menu();
    ASSERT_TRUE(side->pump_until(2000, [&] { return !script->asked().empty(); }));
    EXPECT_EQ(script->asked().front().text("description"),
              fill_text_argument(dictionary_text(10068), "1"));
    EXPECT_EQ(attached_files(chat), QStringList{"report.txt"});
    EXPECT_TRUE(chat->ED_chat->toPlainText().isEmpty());

    // Replaces the whole content of the clipboard, file list included. The count of questions
    // stays at one, so pasting text asks nothing.
    QApplication::clipboard()->setText("see you at noon");
    paste_from_menu();
    EXPECT_TRUE(side->pump_until(2000, [&] {
        return chat->ED_chat->toPlainText() == "see you at noon";
    })) << qPrintable(chat->ED_chat->toPlainText());
    EXPECT_EQ(script->asked().size(), 1u);
}

TEST_F(RoomSend, DropsAreRefusedDuringAFileDialogOrWithoutFileSending) {
    TFM_chat* chat = open("R_NODROP", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // HandleDragOver changes this value in place, so it is set back to CopyAction before each
    // call. Otherwise a refusal left from the call before would look like a new one.
    Qt::DropAction effect = Qt::CopyAction;
    chat->FC_dialog_file_open = true;
    chat->HandleDragOver({}, {}, effect);
    EXPECT_EQ(effect, Qt::IgnoreAction);
    chat->FC_dialog_file_open = false;
    update_config([](TNY_dadi_config& c) { c.Env_send_file_yes = false; });
    effect = Qt::CopyAction;
    chat->HandleDragOver({}, {}, effect);
    EXPECT_EQ(effect, Qt::IgnoreAction);
    // Refusing the drag is not enough: files handed over directly must be stopped too, without a
    // question.
    chat->HandleFiles({file("late.txt")});
    side->pump_until(100, [] { return false; });
    EXPECT_TRUE(script->asked().empty());
    update_config([](TNY_dadi_config& c) { c.Env_send_file_yes = true; });
    effect = Qt::CopyAction;
    chat->HandleDragOver({}, {}, effect);
    EXPECT_EQ(effect, Qt::CopyAction);
}

TEST_F(RoomSend, DroppedUsersAreAskedAndInvitedDroppedTextAndLinksFillTheInput) {
    TFM_chat* chat = open("R_USERS", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    make_chat_user("choi");
    QString dragged = "choi";
    QStringList downloads;
    auto& calls = chat_room_form_calls();
    // What is being dragged decides, not the text: "choi" is an invitation while this gives a
    // user, and the same call with an empty answer treats its text as words.
    calls.dragged_users = [&] { return dragged; };
    calls.download_picture = [&](const QString& url, const QString& folder) {
        downloads << url;
        return QString();  // a failed download changes nothing
        (void)folder;
    };
    script->answer(umk_ok);
    chat->HandleText("choi", chat->mapToGlobal(QPoint(5, 5)));
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked().front().text("title"),
              fill_text_argument(dictionary_text(500332), "1"));
    EXPECT_EQ(script->asked().front().text("description"), dictionary_text(500333));
    ASSERT_TRUE(wait_sent(15001, 1));
    EXPECT_EQ(sent_cmd(15001).front().room_key, "R_USERS");

    dragged.clear();
    chat->HandleText("plain words", {});
    EXPECT_EQ(chat->ED_chat->Text(), "plain words");
    // The dropped text takes the place of what was in the box: "plain words" is gone and the link
    // stands alone.
    chat->HandleText("https://docs.example.com/team/page.html?id=7", {});
    // A link that is no picture is kept whole, its query too: without it it is another page.
    EXPECT_EQ(chat->ED_chat->Text(), "https://docs.example.com/team/page.html?id=7");
    EXPECT_TRUE(downloads.isEmpty());
    chat->HandleText("http://pics.example.com/a/cat.png", {});
    EXPECT_EQ(downloads.size(), 1);
    // The address contains "HTTP:" and ends like a picture, but does not begin as a web address,
    // so no second download is started.
    chat->HandleText("file:///etc/HTTP:/x.png", {});  // not a web address: stays text
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(RoomSend, TheInputBoxKeysSendOrBreakTheLineAsTheSettingsSay) {
    TFM_chat* chat = open("R_KEYS", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    struct Case {
        const char* name;
        bool use_enter, chat_bot;
        int key;
        Qt::KeyboardModifiers held;
        bool sends;
    };
    // Alt+Enter and Alt+S send even with sending by Enter switched off. Shift+Enter breaks the
    // line unless the chat bot setting is on.
    const std::vector<Case> cases = {
        {"Enter", true, false, Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", true, false, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Enter, sending by Enter off", false, false, Qt::Key_Return, Qt::NoModifier, false},
        {"Ctrl+Enter", true, false, Qt::Key_Return, Qt::ControlModifier, false},
        {"Shift+Enter", true, false, Qt::Key_Return, Qt::ShiftModifier, false},
        {"Shift+Enter to a chat bot", true, true, Qt::Key_Return, Qt::ShiftModifier, true},
        {"Alt+Enter", false, false, Qt::Key_Return, Qt::AltModifier, true},
        {"Alt+S", false, false, Qt::Key_S, Qt::AltModifier, true},
    };
    size_t sent_lines = 0;
    auto lines = [&] { return sent_cmd(15030).size() + sent_cmd(0).size(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update_config([&](TNY_dadi_config& cfg) {
            cfg.Env_chat_use_enter = c.use_enter;
            cfg.Env_use_chat_bot = c.chat_bot;
        });
        chat->ED_chat->Clear();
        type(chat, "first");
        QTest::keyClick(chat->ED_chat, Qt::Key(c.key), c.held);
        if (c.sends) {
            // The count grows over the cases, so each sending case compares it with the total
            // reached before.
            ASSERT_TRUE(side->pump_until(3000, [&] { return lines() > sent_lines; }));
            sent_lines = lines();
            EXPECT_TRUE(chat->ED_chat->Text().isEmpty());
        } else {
            side->pump_until(100, [] { return false; });
            EXPECT_EQ(lines(), sent_lines);
            // The broken line reads back as a carriage return and a line feed after the typed
            // word.
            EXPECT_EQ(chat->ED_chat->Text(), "first\r\n");  // the line was broken
        }
    }
}

TEST_F(RoomSend, WithoutALineSizeRuleAnyLengthGoesOut) {
    // A missing rule leaves 0, one that is not a number -1: neither is a limit, of the input
    // box (which takes it when the window is made) nor of the send.
    for (const int size : {0, -1}) {
        SCOPED_TRACE(size);
        update_config([size](TNY_dadi_config& c) { c.Env_send_chat_data_size = size; });
        // The sign is turned so that the two passes use the keys R_SIZE0 and R_SIZE1, each with a
        // window made under its own setting.
        TFM_chat* chat = open(QStringLiteral("R_SIZE%1").arg(-size), "kim|lee", 1);
        ASSERT_NE(chat, nullptr);
        // The lines of the first pass still count with the peer, so the second one has to wait for
        // more than this number.
        const size_t before = sent_cmd(15030).size() + sent_cmd(0).size();
        const QString text = QString(3000, u'a');
        chat->ED_chat->setPlainText(text);
        click_send(chat);
        ASSERT_TRUE(side->pump_until(
            3000, [&] { return sent_cmd(15030).size() + sent_cmd(0).size() > before; }));
        EXPECT_TRUE(hints().isEmpty());
        EXPECT_TRUE(chat->ED_chat->Text().isEmpty());
        const auto& lines = sent_cmd(0).empty() ? sent_cmd(15030) : sent_cmd(0);
        EXPECT_EQ(content(lines.back()), QString(3000, u'a'));
    }
}

TEST_F(RoomSend, TheInputStopsAtTheLineSizeAndBothBoxesShowTheirHints) {
    // This has to come before the window is opened, because the box takes its limit when it is
    // made.
    update_config([](TNY_dadi_config& c) { c.Env_send_chat_data_size = 2000; });
    TFM_chat* chat = open("R_LIMIT", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->ED_chat->EmptyText(), dictionary_text(91815));
    EXPECT_EQ(chat->FC_find->ED_search->EmptyText(), dictionary_text(21343));
    // A text put in is cut at the limit, and a key typed once it is full adds nothing.
    chat->ED_chat->setPlainText(QString(2005, u'b'));
    EXPECT_EQ(chat->ED_chat->Text(), QString(2000, u'b'));
    type(chat, "c");
    EXPECT_EQ(chat->ED_chat->Text().size(), 2000);
    // What is in the box goes out whole.
    click_send(chat);
    ASSERT_TRUE(side->pump_until(3000, [&] { return !sent_cmd(15030).empty(); }));
    EXPECT_EQ(content(sent_cmd(15030).back()), QString(2000, u'b'));
}

TEST_F(RoomSend, TheFileButtonAttachesTheChosenFilesInTheDialogsOrder) {
    TFM_chat* chat = open("R_FILEBTN", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->BTN_file->isVisible());
    const QString a = file("agenda.txt"), b = file("minutes.txt");
    bool open_during = false;
    // The answer lists minutes.txt before agenda.txt, so a sorted result would fail the check
    // below. The function runs while the dialog is open and notes the flag that makes drags be
    // refused meanwhile. Once the dialog is closed the flag must be off again, or drops would stay
    // refused.
    script->answer(umk_ok, b + "\n" + a, udk_file_dialog, [&](const TNY_dialog_question& q) {
        open_during = chat->FC_dialog_file_open;
        return q.text("mode") == "open_files" && q.text("filter") == dictionary_text(3001);
    });
    QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_TRUE(open_during);
    EXPECT_FALSE(chat->FC_dialog_file_open);
    QStringList attached;
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
            l && !l->file_name.isEmpty()) {
            attached << QFileInfo(l->file_name).fileName();
            EXPECT_EQ(l->ftp_kind, rdkUp);
        }
    EXPECT_EQ(attached, (QStringList{"minutes.txt", "agenda.txt"}));

    // A cancelled dialog must leave the transcript as it was, so the count is taken just before
    // it.
    const int shown = chat->VIEW_chat->LineCount();
    script->answer(umk_cancel, {}, udk_file_dialog);
    QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
    EXPECT_EQ(script->asked().size(), 2u);
    EXPECT_EQ(chat->VIEW_chat->LineCount(), shown);
}

}  // namespace
