// The chat room window's schedule command, recommended answers, video meetings, stickers,
// presence marks, the translation state asked at opening, and the skinned frame with its more
// menu, checked in what the NS peer received and in the window.
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <thread>

#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "core/folders.h"
#include "forms/scheme_form.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "ns/ns_requests.h"
#include "room_fixture.h"

namespace {

// The tests drive a shown window by clicks, typed keys and PL_ calls, then look at the packets the
// peer received and at the controls. Other windows, pickers and web services are replaced through
// the hooks in chat_room_form_calls(), which record what they were given. Many hooks hold a test's
// local variables by reference, so they must not be called once that test's body has ended.
class RoomExtras : public RoomTest {
protected:
    TFM_chat* open(const QString& key, const QString& ids, int type) {
        return open_shown(key, ids, type);
    }
    // The text goes in as key events and leaves by the send button, so the window's own input and
    // send handling runs, including its check for command words.
    static void type_and_send(TFM_chat* chat, const QString& text) {
        chat->ED_chat->setFocus();
        QTest::keyClicks(chat->ED_chat, text);
        QTest::mouseClick(chat->BTN_send, Qt::LeftButton);
    }
    // One request to show a web page, as the hook received it; the parent form is left out.
    struct TWebPage {
        QString key, options, url;
        bool edge = false;
    };
    std::vector<TWebPage> pages;
    // The hook stands in for the web window, so no page opens. It must be set before the action
    // under test, or that request is not recorded.
    void record_pages() {
        chat_room_form_calls().show_web_form = [this](TNY_form*, const QString& key,
                                                      const QString& options, const QString& url,
                                                      bool edge) {
            pages.push_back({key, options, url, edge});
        };
    }
};

TEST_F(RoomExtras, TheScheduleWordAsksForRecommendationsInsteadOfSendingExceptInOpenRooms) {
    update_config([](TNY_dadi_config& c) {
        c.Env_visible_schedule = true;
        c.Env_schedule_host = "http://sched.local:18090";
        c.Env_schedule_add_url_opt = "UM=GET,EDGEBROWSER=y";
    });
    record_pages();
    TFM_chat* chat = open("R_SCHED", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // The command is a slash and a dictionary entry, so the test follows the dictionary's wording.
    const QString word = u'/' + dictionary_text(8000717);
    type_and_send(chat, word);
    ASSERT_TRUE(wait_sent(15028, 1));
    EXPECT_EQ(sent_cmd(15028).front().room_key, "R_SCHED");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].key, "R_SCHED");
    // The address is the configured host, the page path and a query with the sender, room, type
    // and language. The options come unchanged from Env_schedule_add_url_opt.
    EXPECT_EQ(pages[0].url,
              "http://sched.local:18090/nyweb/schedule/recommendation?sendID=kim"
              "&roomKey=R_SCHED&type=chat&lang=english");
    EXPECT_EQ(pages[0].options, "UM=GET,EDGEBROWSER=y");
    EXPECT_TRUE(pages[0].edge);
    EXPECT_TRUE(sent_cmd(0).empty() && sent_cmd(15030).empty());  // the word itself stays home

    // Any other type opens the schedule page with the default options; none set: nothing.
    EXPECT_FALSE(chat->PL_call_schedule({}));
    update_config([](TNY_dadi_config& c) {
        c.Env_schedule_call_url = "http://sched.local/list?u=(%USER_ID%)&t=(%TYPE%)";
    });
    EXPECT_TRUE(chat->PL_call_schedule({}));
    ASSERT_EQ(pages.size(), 2u);
    // The placeholders in the configured address are filled in: (%USER_ID%) becomes kim and
    // (%TYPE%) becomes chat.
    EXPECT_EQ(pages[1].url, "http://sched.local/list?u=kim&t=chat");
    EXPECT_EQ(pages[1].options, "UM=GET,WD=300,HG=500,WEB=SCHEDULE");
    EXPECT_FALSE(pages[1].edge);

    // In an open room the word is an ordinary line.
    TFM_chat* open_room = open("R_SCHED_OPEN", "kim|lee|park", 2);
    ASSERT_NE(open_room, nullptr);
    // The type is changed after the window is open, so the send itself has to look at the room's
    // current type.
    open_room->room_item()->Fchat_gubun = "open";
    type_and_send(open_room, word);
    ASSERT_TRUE(wait_sent(15030, 1));
    // Still the one request from the first room.
    EXPECT_EQ(sent_cmd(15028).size(), 1u);
}

TEST_F(RoomExtras, AQuestionLineOffersItsAnswersAndAClickRepliesWithTheChosenOne) {
    update_config([](TNY_dadi_config& c) { c.Env_use_recommend = true; });
    // The hook returns this list's address, so the list has to outlive each use the window makes
    // of it.
    TNY_recommend_list answers;
    answers.add_recommend("K1", "lunch", "ADD", "Noon at the canteen");
    answers.add_recommend("K2", "budget", "ADD", "See the sheet");
    answers.add_recommend("K3", "when", "ADD", "Tomorrow");
    chat_room_form_calls().recommend_list = [&answers] { return &answers; };
    TFM_chat* chat = open("R_RECO", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_TRUE(push_line(0, room, "lee", "when is lunch today?", "1700000000000501"));
    ASSERT_TRUE(side->pump_until(2000, [&] { return chat->PA_chat_recommend->isVisible(); }));
    // Keywords found in the text, in list order.
    ASSERT_EQ(chat->FC_recommend_list.size(), 2u);
    EXPECT_EQ(chat->FC_recommend_list[0]->Code, "Noon at the canteen");
    EXPECT_EQ(chat->FC_recommend_list[1]->Code, "Tomorrow");
    grab(chat, "chat_room_recommend");

    QTest::mouseClick(chat->FC_recommend_list[1], Qt::LeftButton);
    ASSERT_TRUE(wait_sent(15784, 1));
    const TNY_chat_packet_fields reply = sent_cmd(15784).front();
    TNY_info_chat_record back;
    // The sent fields are packed and split again as a receiver would do it, so the check covers
    // what the other side reads.
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(reply), back));
    // The reply quotes the question by key, type, sender and text, and the chosen answer follows
    // as CONTENTS.
    EXPECT_EQ(back.chat_data_desc,
              "RE_KEY=1700000000000501|RE_TYPE=U|RE_SENDER=lee|RE_TEXT=when "
              "is lunch today?|CONTENTS=Tomorrow");
    // The question's key also becomes the thread key.
    EXPECT_TRUE(reply.option.contains("\"threadKey\":\"1700000000000501\""));
    EXPECT_FALSE(chat->PA_chat_recommend->isVisible());
    // Answering clears the offer, so the button pointers taken from the list before the click must
    // not be used again.
    EXPECT_TRUE(chat->FC_recommend_list.empty());

    // A line with no keyword offers nothing.
    ASSERT_TRUE(push_line(0, room, "lee", "thanks", "1700000000000502"));
    // Something that must not happen cannot be waited for by condition, so the events simply run
    // for a while before the check.
    pump(100);
    EXPECT_FALSE(chat->PA_chat_recommend->isVisible());
}

TEST_F(RoomExtras, AMeetingIsAnnouncedWithCleanAddressesAndAFailureSaysSo) {
    TFM_chat* chat = open("R_ZOOM", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    QStringList created, opened;
    // The hook returns this variable by reference to the test, so changing it changes the next
    // outcome: text means the meeting was made, empty means it failed.
    QString result = "{\"id\":1}";
    auto& calls = chat_room_form_calls();
    calls.zoom_create = [&](const QString& title, const QString& account, const QString& token,
                            QString& start, QString& join) {
        created << title + "/" + account + "/" + token;
        // The addresses arrive as raw JSON strings, with quotes around them and each slash written
        // as \/. The window has to undo both before it announces or opens them.
        start = "\"https:\\/\\/zoom.local\\/s\\/1\"";
        join = "\"https:\\/\\/zoom.local\\/j\\/1\"";
        return result;
    };
    calls.run_explorer = [&](TNY_form*, const QString& url, const QString& method) {
        opened << method + " " + url;
    };
    // The answer is queued first because PL_make_zoom_room asks for the title before it creates
    // anything. Whatever follows the bar is cut off, so the title is "Weekly".
    script->answer(umk_ok, "Weekly|ignored");
    chat->PL_make_zoom_room("TOKEN", "acc-1");
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked().front().text("title"), dictionary_text(21604));
    EXPECT_EQ(script->asked().front().text("empty_text"), dictionary_text(700130));
    EXPECT_EQ(created, QStringList{"Weekly/acc-1/TOKEN"});
    ASSERT_TRUE(wait_sent(15779, 1));
    TNY_info_chat_record back;
    ASSERT_TRUE(recieved_splite_chat_record(make_chat_packet(sent_cmd(15779).front()), back));
    const QJsonObject meeting = QJsonDocument::fromJson(back.chat_data_desc.toUtf8()).object();
    EXPECT_EQ(meeting.keys().size(), 5);
    EXPECT_EQ(meeting["is_conference"].toString(), "true");
    EXPECT_EQ(meeting["type"].toString(), "ZOOM");
    EXPECT_EQ(meeting["start_url"].toString(), "https://zoom.local/s/1");
    EXPECT_EQ(meeting["join_url"].toString(), "https://zoom.local/j/1");
    EXPECT_EQ(meeting["title"].toString(), "Weekly");
    // A parsed QJsonObject does not keep the order of the text, so the order is checked on the raw
    // string.
    EXPECT_TRUE(back.chat_data_desc.startsWith("{\"is_conference\":"));  // members in order
    EXPECT_EQ(opened, QStringList{"GET https://zoom.local/s/1"});

    result.clear();
    script->answer(umk_ok, "Again");
    chat->PL_make_zoom_room("TOKEN", {});
    // Without an account the prompt carries a different empty text from the first call's.
    EXPECT_EQ(script->asked().back().text("empty_text"), dictionary_text(10000012));
    EXPECT_TRUE(hints().contains(dictionary_text(700084)));
    pump(100);
    // The count stays at the one announcement from the successful meeting.
    EXPECT_EQ(sent_cmd(15779).size(), 1u);
    script->answer(umk_cancel);
    chat->PL_make_zoom_room("TOKEN", {});
    // The two entries are "Weekly" and "Again": the failed attempt did reach the service, the
    // cancelled one did not.
    EXPECT_EQ(created.size(), 2);  // a cancelled title creates nothing

    // An address that is no web page is neither announced nor opened.
    result = "{\"id\":2}";
    calls.zoom_create = [&](const QString&, const QString&, const QString&, QString& start,
                            QString& join) {
        start = "\"file:\/\/\/etc\/passwd\"";
        // The join address is a proper web address, so the start address alone must be enough to
        // stop the meeting.
        join = "https://zoom.local/j/2";
        return result;
    };
    // An earlier failure already left this hint, so the new one is shown by the count going up by
    // one.
    const auto failures = hints().count(dictionary_text(700084));
    script->answer(umk_ok, "Third");
    chat->PL_make_zoom_room("TOKEN", {});
    EXPECT_EQ(hints().count(dictionary_text(700084)), failures + 1);
    pump(100);
    EXPECT_EQ(sent_cmd(15779).size(), 1u);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(RoomExtras, AChosenStickerGoesOutWithTheNextSendAndBecomesAFavourite) {
    TFM_chat* chat = open("R_STICK", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    // The emoticon button's picker hands back what the user picked.
    TNYChatLineInfo picked;
    // The hook holds picked by reference, so each click on the button hands back whatever picked
    // contains at that moment.
    chat_room_form_calls().pick_emoticon = [&picked](TNY_form*, QWidget*,
                                                     std::function<void(TNYChatLineInfo*)> chosen) {
        chosen(&picked);
    };
    picked.extra_w().Subject = "bears";
    picked.file_name = dir.path() + "/emoticons/bears/wave.png";
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton);
    ASSERT_NE(chat->sticker_preview(), nullptr);
    // The preview keeps the bare file name, without the folder it was picked from.
    EXPECT_EQ(chat->sticker_preview()->file_name, "wave.png");
    grab(chat, "chat_room_sticker");
    QTest::mouseClick(chat->BTN_send, Qt::LeftButton);  // nothing typed: the sticker alone
    ASSERT_TRUE(side->pump_until(3000, [&] { return !sent(SB_CHAT_DATA).empty(); }));
    // The sticker travels in the font name field as a marker, the set and the file, separated by
    // carriage returns.
    EXPECT_TRUE(sent(SB_CHAT_DATA).front().font.FontName.startsWith("EMOTICON\rbears\rwave.png"));
    // The preview is used up by the send, so the next send does not repeat the sticker.
    EXPECT_EQ(chat->sticker_preview(), nullptr);
    QFile fav(get_home_db_dir(true) + "data/chat/kim_fav.dat");
    ASSERT_TRUE(fav.open(QIODevice::ReadOnly));
    // The favourite is stored as set and file with a backslash between them; trimming removes the
    // line end.
    EXPECT_EQ(QString::fromUtf8(fav.readAll()).trimmed(), "bears\\wave.png");

    // A default emoticon goes into the input box instead.
    default_emoticon("room_smile", 601, picked);
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton);
    EXPECT_EQ(chat->sticker_preview(), nullptr);
    EXPECT_EQ(chat->ED_chat->get_object_count(), 1);
}

TEST_F(RoomExtras, PresenceMarksFollowTheStateAndMobileOnlyMembersShowTheirOwnPicture) {
    update_config([](TNY_dadi_config& c) {
        c.Env_chat_display_state = true;
        c.Env_no_use_state = false;
    });
    TFM_chat* chat = open("R_STATE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TNY_chat_params p = line("1700000000000601", "U", "lee", "hi");
    // The view needs a line from lee before FindUsers can return an entry for him.
    ASSERT_NE(chat->PL_add_chat(&p, find_contacts_item_of_id("lee"), false), nullptr);
    TNYChatUserInfo* lee = chat->VIEW_chat->FindUsers("lee");
    ASSERT_NE(lee, nullptr);
    // A file that cannot be opened gives an empty array.
    const auto picture = [](const char* name) {
        QFile f(skin_image(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    chat->PL_alert_state_change("lee", 9);  // offline
    // The picture's number is not the state's number: state 9 shows state_7.png.
    EXPECT_EQ(lee->state_bitmap, picture("state_7.png"));
    // Without this check a missing picture and a missing mark would compare equal, both being
    // empty.
    ASSERT_FALSE(lee->state_bitmap.isEmpty());

    TNY_contacts_item* u = find_contacts_item_of_id("lee");
    // The contact is looked up outside the window, so its values are put back at the end for
    // whatever uses it next.
    const QStringList saved_types = u->connect_type_list;
    const int saved_state = u->user_state;
    u->connect_type_list = QStringList{"4"};  // a phone only
    u->user_state = 2;
    ASSERT_TRUE(u->connect_type_only_mobile());
    chat->PL_alert_state_change("lee", 2);
    EXPECT_EQ(lee->state_bitmap, picture("state_m_off.png"));
    update_config([](TNY_dadi_config& c) { c.Env_use_mobile_back_fore_state = true; });
    // The state is the same as in the call before, so the setting alone switches the picture.
    chat->PL_alert_state_change("lee", 2);
    EXPECT_EQ(lee->state_bitmap, picture("state_m_on.png"));

    // Marks switched off, or a load running: the mark stays.
    const QByteArray before = lee->state_bitmap;
    update_config([](TNY_dadi_config& c) { c.Env_no_use_state = true; });
    chat->PL_alert_state_change("lee", 1);
    EXPECT_EQ(lee->state_bitmap, before);
    // Marks are switched on again first, so that the running load is the one thing left that can
    // hold the mark back.
    update_config([](TNY_dadi_config& c) { c.Env_no_use_state = false; });
    chat->Setloading_data(true);
    chat->PL_alert_state_change("lee", 1);
    EXPECT_EQ(lee->state_bitmap, before);
    chat->Setloading_data(false);
    u->connect_type_list = saved_types;
    u->user_state = saved_state;
}

TEST_F(RoomExtras, OpeningAsksTheTranslationStateAndTheMenuSaysIt) {
    update_config([](TNY_dadi_config& c) { c.Env_use_translate = true; });
    QByteArray lang = "en";
    // The reply has to be in place before the window opens, since the state is asked during
    // opening. It holds lang by reference, so the second room gets the changed value.
    peer->set_reply(NS_STATUS_TRANS_LANG, NS_STATUS_TRANS_LANG, 0, [&lang](const TPeerPacket&) {
        QByteArray body(204, '\0');
        // The language stands at offset 188 of a 204 byte body. Replacing as many bytes as are
        // written keeps the length, and the zeros after the text end it.
        body.replace(188, lang.size(), lang);
        return body;
    });
    TFM_chat* chat = open("R_TRANS", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->room_item()->Fauto_trans_status);
    EXPECT_EQ(chat->room_item()->Fauto_trans_lang, "en");
    EXPECT_EQ(chat->PM_chat_auto_trans->text(), dictionary_text(8000484));

    lang = "none";
    TFM_chat* other = open("R_TRANS_NONE", "kim|park", 1);
    ASSERT_NE(other, nullptr);
    // "none" in the language field means that translation is off, and the menu shows its other
    // text.
    EXPECT_FALSE(other->room_item()->Fauto_trans_status);
    EXPECT_EQ(other->PM_chat_auto_trans->text(), dictionary_text(8000463));
}

// The state is awaited with events running: a window closed (and freed) meanwhile is left alone
// and the opening hands back no window.
TEST_F(RoomExtras, AWindowClosedWhileItsTranslationStateIsAskedIsLeftAlone) {
    update_config([](TNY_dadi_config& c) { c.Env_use_translate = true; });
    // Atomic, as it is set in the peer's reply handler and read by the timer.
    std::atomic<bool> asked{false};
    peer->set_reply(NS_STATUS_TRANS_LANG, NS_STATUS_TRANS_LANG, 0, [&asked](const TPeerPacket&) {
        asked = true;
        // The delay holds the opening in its wait for about 300 ms, while the timer fires every 5
        // ms, so the window is closed before the answer arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QByteArray body(204, '\0');
        body.replace(188, 2, "en");
        return body;
    });
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Closing waits until the state has been asked, so the window goes away during the wait
        // and not before it.
        if (!asked) return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && !w->closing()) w->close();
        // Frees the closed window at once, while the opening is still waiting for its answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    closer.start();
    TNY_chat_room_item* room = side->room("R_TRANS_GONE", "kim|lee", 1);
    // Called directly because its return value is what the test is about.
    TNY_form* shown = PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {});
    closer.stop();
    // Shows that the opening got as far as asking; otherwise a null result could have another
    // cause.
    EXPECT_TRUE(asked);
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(chat_window_count(), 0);
}

TEST_F(RoomExtras, TheSkinnedFrameCarriesTheWindowItsSliderFadesItAndMoreOpensTheMenu) {
    TFM_chat* chat = open("R_FRAME", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->Skin_form, nullptr);
    EXPECT_TRUE(chat->Skin_form->SkinActive());
    EXPECT_TRUE(chat->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The panel stands below the caption and holds the controls.
    EXPECT_GT(chat->PA_form->geometry().top(), 0);
    EXPECT_TRUE(chat->PA_form->isAncestorOf(chat->VIEW_chat));
    chat->Skin_form->SetSlideBarPosition(128);
    // The slider's 0 to 255 maps to opacity: 128 gives about 0.502. The tolerance allows for
    // rounding of the stored opacity, while full opacity is checked exactly.
    EXPECT_NEAR(chat->windowOpacity(), 128.0 / 255, 0.01);
    chat->Skin_form->SetSlideBarPosition(255);
    EXPECT_DOUBLE_EQ(chat->windowOpacity(), 1.0);
    grab(chat, "chat_room_frame");

    // Without the caption picture the window system's frame stays; the panel fills the window.
    set_form_skin_directory(QStringLiteral("none"), dir.path());
    auto plain = std::make_unique<TFM_chat>();
    EXPECT_FALSE(plain->Skin_form->SkinActive());
    EXPECT_FALSE(plain->windowFlags().testFlag(Qt::FramelessWindowHint));
    plain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.get()));
    plain->resize(500, 640);
    pump(20);
    // The height left is the window's less a border at top and bottom: with a border of 4, 640
    // leaves 632.
    EXPECT_EQ(plain->PA_form->height(), 640 - 2 * plain->Skin_form->BorderWidth());
    plain.reset();
    set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));

    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(side->pump_until(2000, [&] { return chat->PM_new_chat_menu->isVisible(); }));
    const QPoint below = chat->BTN_top_more->mapToGlobal(QPoint(0, chat->BTN_top_more->height()));
    // The menu opens 4 pixels below the button's lower edge, measured in screen coordinates.
    EXPECT_EQ(chat->PM_new_chat_menu->geometry().top(), below.y() + 4);
    // Hidden again so that the visibility check at the end sees just what the later click did.
    chat->PM_new_chat_menu->hide();

    // The alert button silences the room; the collection button opens its window.
    std::vector<TNY_chat_room_item*> collected;
    chat_room_form_calls().show_collect_form = [&](TNY_chat_room_item* room, bool) {
        collected.push_back(room);
    };
    // The button is a toggle, so the second click has to bring the alerts back.
    QTest::mouseClick(chat->BTN_top_alert, Qt::LeftButton);
    EXPECT_TRUE(chat->room_item()->FNoUseAlertPopup);
    QTest::mouseClick(chat->BTN_top_alert, Qt::LeftButton);
    EXPECT_FALSE(chat->room_item()->FNoUseAlertPopup);
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
    EXPECT_EQ(collected, std::vector<TNY_chat_room_item*>{chat->room_item()});

    chat->Setloading_data(true);  // neither while a load runs
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton);
    pump(50);
    EXPECT_FALSE(chat->PM_new_chat_menu->isVisible());
    // Still the one entry from the click made before the load began.
    EXPECT_EQ(collected.size(), 1u);
}

}  // namespace
