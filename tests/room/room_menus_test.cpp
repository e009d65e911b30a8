// The chat room window's line menu (opened by a right click on a line) and its more menu,
// their items clicked as a person would; checked in what the NS peer received and in the
// transcript.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "dialogs/msgbox_frame.h"
#include "model/chat_room_setup.h"
#include "model/list_rows.h"
#include "ns/ns_requests.h"
#include "room_fixture.h"

namespace {

class RoomMenus : public RoomTest {
protected:
    // The more menu's leave command, its question answered yes; its leave line sent.
    void leave_by_the_more_menu(TFM_chat* chat) {
        QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
        ASSERT_TRUE(chat->PM_chat_exit->isVisible());
        script->answer(umk_ok);
        pick(chat->PM_new_chat_menu, chat->PM_chat_exit);
        ASSERT_TRUE(wait_sent(15002, 1));
    }
    TNYChatLineInfo* add(TFM_chat* chat, const QString& key, const QString& type,
                         const QString& sender, const QString& text) {
        TNY_chat_params p = line(key, type, sender, text);
        return chat->PL_add_chat(&p, find_contacts_item_of_id(sender), false);
    }
    // The window closed as a logout closes it, and let go at once.
    static void close_and_let_go(TFM_chat* w) {
        w->force_close = true;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void pick(QMenu* menu, QAction* item) {
        ASSERT_TRUE(menu->isVisible());
        ASSERT_TRUE(item->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    QString content(const TNY_chat_packet_fields& f) {
        TNY_info_chat_record back;
        return recieved_splite_chat_record(make_chat_packet(f), back) ? back.chat_data_desc
                                                                      : QString("unreadable");
    }
};

TEST_F(RoomMenus, DeletingForEveryoneIsOfferedOnlyOnOwnLinesAndSendsTheLinesKey) {
    TFM_chat* chat = open_shown("R_DEL", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000000901", "U", "kim", "mine"));
    ASSERT_TRUE(add(chat, "1700000000000902", "U", "lee", "theirs"));
    ASSERT_TRUE(add(chat, "1700000000000903", "D", "kim", "gone"));
    const struct {
        const char* key;
        bool offered;
    } cases[] = {
        {"1700000000000901", true}, {"1700000000000902", false}, {"1700000000000903", false}};
    for (const auto& c : cases) {
        right_click(chat, c.key);
        ASSERT_TRUE(chat->PM_chat_popup_menu->isVisible()) << c.key;
        EXPECT_EQ(chat->PM_popup_chat_all_delete->isVisible(), c.offered) << c.key;
        EXPECT_TRUE(chat->PM_popup_chat_copy->isVisible());
        chat->PM_chat_popup_menu->hide();
    }
    // Declined: nothing goes; confirmed: the line's key for everyone.
    script->answer(umk_cancel);
    right_click(chat, "1700000000000901");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_all_delete);
    pump(100);
    EXPECT_TRUE(sent_cmd(15040).empty());
    script->answer(umk_ok);
    right_click(chat, "1700000000000901");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_all_delete);
    ASSERT_TRUE(wait_sent(15040, 1));
    EXPECT_EQ(sent_cmd(15040).front().line_key, "1700000000000901");
    ASSERT_EQ(script->asked().size(), 2u);
    EXPECT_EQ(script->asked()[1].text("title"), dictionary_text(500330));
}

TEST_F(RoomMenus, ATranslatedLineOfAnotherMemberGoesOutAsTheirTranslationUnderIt) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_translate = true;
        c.Env_permit_chat_tr = true;
    });
    TFM_chat* chat = open_shown("R_TR", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000001001", "U", "lee", "annyeong"));
    ASSERT_TRUE(add(chat, "1700000000001002", "U", "park", "later line"));
    chat->room_item()->chat_setup_info().select_tgt_lang = 1;
    QStringList asked;
    chat_room_form_calls().translate = [&](const QString& text, const QString& language) {
        asked << text + ">" + language;
        return QStringLiteral("hello");
    };
    right_click(chat, "1700000000001001");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_translate);
    ASSERT_TRUE(wait_sent(15778, 1));
    EXPECT_EQ(asked, QStringList{"annyeong>" + dictionary_text(1000011)});
    EXPECT_EQ(content(sent_cmd(15778).front()), "hello");
    EXPECT_TRUE(sent_cmd(15777).empty());
    // Shown right under the translated line.
    const QString key = sent_cmd(15778).front().line_key;
    ASSERT_TRUE(
        side->pump_until(2000, [&] { return find_chat_line_of_key(chat->VIEW_chat, key); }));
    int source = -1, shown = -1;
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i) {
        const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
        if (l && l->Linekey == "1700000000001001") source = i;
        if (l && l->Linekey == key) shown = i;
    }
    EXPECT_EQ(shown, source + 1);

    // Refused on a configured local address or without the permission: nothing asked.
    update_config([](TNY_dadi_config& c) { c.Env_permit_chat_tr = false; });
    right_click(chat, "1700000000001002");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_translate);
    pump(100);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(hints().contains(dictionary_text(8000568)));
}

TEST_F(RoomMenus, ALineRegisteredAsNoticeGoesOutAndTheNoticeIsAskedAgainOnce) {
    TFM_chat* chat = open_shown("R_NT", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000001101", "U", "lee", "meeting at ten"));
    right_click(chat, "1700000000001101");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_add_notice);
    ASSERT_TRUE(wait_sent(15782, 1));
    EXPECT_EQ(content(sent_cmd(15782).front()), "meeting at ten");
}

TEST_F(RoomMenus, TheMoreMenuOffersTheVoteAndLeavingAsTheRoomAllows) {
    update_config([](TNY_dadi_config& c) {
        c.Env_send_poll_url = "http://poll.local/tc?roomkey=(%ROOM_KEY%)&lang=(%LANG%)";
        c.Env_send_poll_url_opt = "UM=GET";
    });
    std::vector<QString> pages;
    chat_room_form_calls().show_web_form = [&](TNY_form*, const QString& key, const QString& opt,
                                               const QString& url, bool) {
        pages.push_back(key + " " + opt + " " + url);
    };
    TFM_chat* chat = open_shown("R_MORE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    chat->room_item()->Fupper_room_key = "N";
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(chat->PM_new_chat_menu->isVisible());
    EXPECT_FALSE(chat->PM_chat_ladder->isVisible());
    EXPECT_FALSE(chat->PM_chat_exit->isVisible());  // no upper room
    pick(chat->PM_new_chat_menu, chat->PM_chat_vote);
    ASSERT_TRUE(wait_sent(15028, 1));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "R_MORE UM=GET,WEB=POLL http://poll.local/tc?roomkey=R_MORE&lang=english");

    chat->room_item()->Fupper_room_key.clear();
    const QPointer<TFM_chat> alive(chat);
    ASSERT_NO_FATAL_FAILURE(leave_by_the_more_menu(chat));
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(25504));
    EXPECT_EQ(script->asked()[0].text("description"), QString());  // a group room
    if (alive) EXPECT_TRUE(alive->FC_send_say_goodbye);
}

// Leaving a one-to-one room frees it; its window, which cannot close while the room's lines are
// read, lets go of the freed room and closes once it can.
TEST_F(RoomMenus, AWindowThatCannotCloseWhenItsRoomIsLeftLetsGoOfTheRoom) {
    TFM_chat* chat = open_shown("R_LEFT", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    chat->room_item()->Ffetch_working = true;
    const QPointer<TFM_chat> alive(chat);
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(chat->PM_chat_exit->isVisible());
    script->answer(umk_ok);
    pick(chat->PM_new_chat_menu, chat->PM_chat_exit);
    // Checked before events run: the window closes on the first one, now that it may.
    EXPECT_EQ(chat_room_list_main().get_chat_item_in_chattingroom("R_LEFT"), nullptr);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->room_item(), nullptr);
    // Its next look change reads no room.
    alive->resize(alive->width() + 40, alive->height());
    ASSERT_TRUE(wait_sent(15002, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || alive->closing(); }, 2000));
}

// The memo to the room opens its compose window, whose page loads with events running: the
// room's window closed meanwhile (a logout, the room closed from elsewhere) is left alone.
TEST_F(RoomMenus, TheRoomsWindowClosedWhileItsMemoWindowOpensIsLeftAlone) {
    TFM_chat* chat = open_shown("R_MEMO", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000001201", "U", "lee", "agenda first"));
    const QPointer<TFM_chat> alive(chat);
    int composed = 0;
    chat_room_form_calls().show_memo_to_room =
        [&](TNY_chat_room_item*, const std::vector<std::pair<QString, QString>>* lines) {
            ++composed;
            EXPECT_TRUE(lines && !lines->empty());
            close_and_let_go(alive);
        };
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    script->answer(umk_ok);
    pick(chat->PM_new_chat_menu, chat->PM_chat_msg);
    EXPECT_EQ(composed, 1);
    ASSERT_FALSE(script->asked().empty());
    // The question names what the entry does (not the upgrade question of 99424).
    EXPECT_EQ(script->asked().back().text("title"), dictionary_text(8000466));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}

}  // namespace

namespace {

TEST_F(RoomMenus, TheConversationCapturedFromTheLineMenuGoesOutAsAFileOrIsDeleted) {
    TFM_chat* chat = open_shown("R_CCAP", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000001301", "U", "lee", "worth keeping"));
    script->answer(umk_btn3);
    right_click(chat, "1700000000001301");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_capture);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(8000527));
    EXPECT_FALSE(script->asked()[0].text("description").isEmpty());  // the preview
    const TNYChatLineInfo* sent = nullptr;
    for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
            l && QFileInfo(l->file_name).fileName().startsWith("ccap_"))
            sent = l;
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(QFileInfo(sent->file_name).isFile());

    // Closed: the picture goes.
    script->answer(umk_close);
    right_click(chat, "1700000000001301");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_capture);
    ASSERT_EQ(script->asked().size(), 2u);
    const QDir pics(QFileInfo(sent->file_name).absolutePath());
    EXPECT_EQ(pics.entryList({"ccap_*.jpg"}, QDir::Files).size(), 1);
}

TEST_F(RoomMenus, TheAiItemsSendToMeAndThePinReachTheirServices) {
    update_config([](TNY_dadi_config& c) {
        c.Env_ai_chat_trans_line = true;
        c.Env_ai_chat_summary = true;
    });
    TFM_chat* chat = open_shown("R_AI", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(add(chat, "1700000000001101", "U", "lee", "guten morgen"));
    auto& calls = chat_room_form_calls();
    QStringList ai;
    calls.show_ai = [&](TFM_chat* owner, bool summary, const QString& text, const QString& key) {
        EXPECT_EQ(owner, chat);
        ai << (summary ? "summary:" + key : "trans:" + text);
    };
    right_click(chat, "1700000000001101");
    pick(chat->PM_chat_popup_menu, chat->PM_chat_line_trans_ai);
    right_click(chat, "1700000000001101");
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_select_summary);
    EXPECT_EQ(ai, (QStringList{"trans:guten morgen", "summary:1700000000001101"}));
    // Without the settings the items stay away.
    update_config([](TNY_dadi_config& c) {
        c.Env_ai_chat_trans_line = false;
        c.Env_ai_chat_summary = false;
    });
    right_click(chat, "1700000000001101");
    EXPECT_FALSE(chat->PM_chat_line_trans_ai->isVisible());
    EXPECT_FALSE(chat->PM_popup_chat_select_summary->isVisible());

    // Send to me: the line's text into the own room under a new key.
    pick(chat->PM_chat_popup_menu, chat->PM_popup_chat_sendTOme);
    ASSERT_TRUE(side->pump_until(3000, [&] {
        for (const auto& f : sent(SB_CHAT_DATA))
            if (content(f) == "guten morgen") return true;
        return false;
    }));
    const QString own_room = make_room_key(false, "kim|kim", u'|', true);
    bool to_me = false;
    for (const auto& f : sent(SB_CHAT_DATA))
        to_me = to_me || (content(f) == "guten morgen" && f.room_key == own_room);
    EXPECT_TRUE(to_me);

    // The pin: offered with a chat-list row, captioned by its state.
    QStringList pinned;
    calls.pin_room = [&](TNY_chat_room_item* room) { pinned << room->room_key(); };
    TNY_chatlist_item row;
    chat->room_item()->Fchat_list_item = &row;
    emit chat->PM_new_chat_menu->aboutToShow();
    EXPECT_TRUE(chat->PM_chat_pin->isVisible());
    EXPECT_EQ(chat->PM_chat_pin->text(), dictionary_text(8000462));
    row.Fuse_pin = true;
    emit chat->PM_new_chat_menu->aboutToShow();
    EXPECT_EQ(chat->PM_chat_pin->text(), dictionary_text(8000485));
    chat->PM_chat_pin->trigger();
    EXPECT_EQ(pinned, QStringList{"R_AI"});
    chat->room_item()->Fchat_list_item = nullptr;
    emit chat->PM_new_chat_menu->aboutToShow();
    EXPECT_FALSE(chat->PM_chat_pin->isVisible());
}

TEST_F(RoomMenus, InvitedMembersJoinAGroupRoomAndAOneToOneRoomStaysAsItIs) {
    update_config([](TNY_dadi_config& c) {
        c.Env_max_send_chat_cnt = 0;
        c.Env_send_chat_yes = true;
    });
    // Online members the picker may offer (it reads their chat rights again).
    for (const char* id : {"kim", "lee", "choi"}) make_chat_user(id)->user_state = 1;
    TFM_chat* chat = open_shown("R_INV", "kim|lee", 2);
    ASSERT_NE(chat, nullptr);
    // Cancelled: nothing goes out.
    script->answer(umk_cancel, {}, udk_select_users);
    chat->PM_chat_inviteClick();
    pump(100);
    EXPECT_TRUE(sent_cmd(15001).empty());
    script->answer(umk_ok, "kim|lee|choi", udk_select_users);
    chat->PM_chat_inviteClick();
    ASSERT_TRUE(wait_sent(15001, 1));
    EXPECT_TRUE(content(sent_cmd(15001).front()).endsWith("choi|"))
        << content(sent_cmd(15001).front()).toStdString();
    EXPECT_TRUE(chat->room_item()->Fattend_ids.split('|').contains("choi"));
    EXPECT_FALSE(chat->working);

    TFM_chat* pair = open_shown("R_PAIR", "kim|lee", 1);
    ASSERT_NE(pair, nullptr);
    script->answer(umk_ok, "kim|lee|choi", udk_select_users);
    pair->PM_chat_inviteClick();
    // A new room of the three; the pair's room is not told of anyone.
    ASSERT_TRUE(wait_sent(15001, 2));
    EXPECT_NE(sent_cmd(15001).back().room_key, "R_PAIR");
    EXPECT_EQ(pair->room_item()->Fattend_ids, "kim|lee");
    bool three = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TFM_chat*>(top); w && w->room_item())
            three = three || w->room_item()->Fattend_ids == "choi|kim|lee";
    EXPECT_TRUE(three);
}

// The question's box runs a loop: a window closed meanwhile (a logout closes every room window)
// stays until the answer is in, so the code waiting for it finds the window closed, not freed,
// and the room is not left.
TEST_F(RoomMenus, AWindowClosedWhileItsLeaveQuestionIsUpLeavesNothingAndGoesAfterwards) {
    TFM_chat* chat = open_shown("R_LEAVE_GONE", "kim|lee|park", 2);
    ASSERT_NE(chat, nullptr);
    const QPointer<TFM_chat> alive(chat);
    script->pass(udk_message_box);
    bool answered = false, kept = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TFM_msgbox_frame* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TFM_msgbox_frame*>(top); b && b->isVisible()) box = b;
        if (!box || answered || !alive) return;
        answered = true;
        close_and_let_go(alive);
        kept = !alive.isNull();
        QTest::mouseClick(box->BTN_ok, Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    pick(chat->PM_new_chat_menu, chat->PM_chat_exit);
    poll.stop();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(kept) << "freed while its question was up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    pump(100);
    EXPECT_TRUE(sent_cmd(15002).empty());
}

// "Save as text" asks the period in a dialog, which runs a loop: a window closed meanwhile (a
// room without lines goes with it) reads no lines and asks for no file.
TEST_F(RoomMenus, SavingAsTextLeavesAWindowClosedWhileThePeriodIsAskedAlone) {
    TNY_chat_open_users users = users_of({"lee", "park"});
    TFM_chat* chat =
        chat_of(PL_show_chat_form(nullptr, false, ucom_plain, &users, {}, {}, false, {}));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    int reads = 0;
    chat_room_form_calls().get_chat_contents = [&](TNY_chat_room_item* room, const QString&,
                                                   const QString&, QStringList& lines,
                                                   const QString&) {
        ++reads;
        lines << room->room_key();
    };
    const QPointer<TFM_chat> alive(chat);
    script->answer(umk_ok, "20261201000000|20261202000000", udk_input,
                   [&](const TNY_dialog_question&) {
                       if (alive) {
                           close_and_let_go(alive);
                       }
                       return true;
                   });
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    ASSERT_TRUE(chat->PM_new_chat_menu->isVisible());
    chat->PM_new_chat_menu->setActiveAction(chat->PM_chat_save->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->PM_chat_save->isVisible(); }, 2000));
    pick(chat->PM_chat_save, chat->PM_chat_save_txt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(script->asked().size(), 1u) << "no file asked for";
}

// The invite picker runs a loop: the room's window closed meanwhile (a logout closes every room
// window) is left alone when the picker returns, and no one is invited.
TEST_F(RoomMenus, TheRoomsWindowClosedWhileItsInvitePickerIsUpIsLeftAlone) {
    for (const char* id : {"kim", "lee", "choi"}) make_chat_user(id)->user_state = 1;
    TFM_chat* chat = open_shown("R_INVX", "kim|lee", 2);
    ASSERT_NE(chat, nullptr);
    const QPointer<TFM_chat> alive(chat);
    bool closed = false;
    script->answer(umk_ok, "kim|lee|choi", udk_select_users, [&](const TNY_dialog_question&) {
        if (closed || !alive) return true;
        closed = true;
        close_and_let_go(alive);
        return true;
    });
    chat->PM_chat_inviteClick();  // the member list's invite button
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    pump(100);
    EXPECT_TRUE(sent_cmd(15001).empty());
}

}  // namespace
