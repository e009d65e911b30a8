// The chat tab's transcript and room menus in the assembled client against the local servers,
// with Cleo (a second client in a process of its own) in the room: a right click on her line
// offers the translation, which goes into the room below her line; an own line goes to the
// memo-to-self room and is deleted for everybody after the question; the room menu pins the
// room with its pin list.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "addons/ai_form.h"
#include "app/chat_tab_wiring.h"
#include "chat_typing.h"
#include "chat_view_clicks.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/list_rows.h"
#include "peers/http_peer.h"
#include "room/chat_form_calls.h"
#include "room/chat_setup_form.h"
#include "room/font_picker.h"
#include "views/chat_tab.h"

namespace {

// Drives the chat tab of the running client with real mouse and key events and checks each result
// at the end where it counts: in the tab's own widgets, in what Cleo received (cleo_newest) or in
// what the servers recorded (tell_servers). SetUp starts both clients, each test then opens the
// room named by the shared key, and the helpers open a line's menu and pick from it. Since clicks,
// packets and repaints come at their own pace, most results are polled with run_until instead of
// being read at once. A later step often relies on an earlier wait having finished, so steps can't
// be reordered freely.
class ChatTabMenusRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        control = true;
        // Translation on (its service), lines flash instead of opening.
        QJsonArray rules = {rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"),
                            rule("FUNC_CLASS_1", "MEMBER=TRUE,FILE=TRUE"),
                            rule("FUNC_URL_40", "http://127.0.0.1/translate")};
        // A failed start returns from SetUp here, and gtest then skips the test body, so the tests
        // can take a running client for granted.
        ASSERT_TRUE(start_with_cleo(rules,
                                    "\n[chat]\nchat_recv_type_visible=1\n"
                                    "chat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
        // The rules always close the translation permission at their end; a deployment that
        // grants it sets it afterwards.
        update_config([](TNY_dadi_config& c) { c.Env_permit_chat_tr = true; });
    }
    // Binds the room to key. The result is null when the room could not be opened, so each test
    // asserts it before touching the tab.
    TNY_chat_tab* open_cleos_room(const QString& first_line) {
        return open_room_with_line(key, first_line);
    }
    // A right click on the line's text, as a person does it; the menu that opened.
    QMenu* right_click(TNY_chat_tab* tab, TNYChatLineInfo* line) {
        // The menu is one object owned by the tab and reused by each right click; callers get a
        // borrowed pointer, or null when it has not appeared within three seconds.
        TOnChatView* v = tab->VIEW_chat;
        v->GotoLine(line, false, false);
        // A condition that is never true makes this a plain 100 ms pause with events still
        // running, so the scroll and repaint are done before the line's geometry is read.
        run_until([] { return false; }, 100);
        const TNYChatDrawLineInfo* R = line->DrawLineInfo;
        QPoint at;
        for (const auto& run : R->ChatLines)
            if (run.kind == rvdtkNone) {
                // Runs are placed in the transcript's own coordinates, so the scroll position is
                // taken off to get a point in the widget: a run at Top 500 in a view scrolled by
                // 480 is clicked at y 23. The 5 and 3 pixels move the point inside the text.
                at = QPoint(run.Left + 5, run.Top + 3 - v->get_vert_pos());
                // The first text run is enough. With none, the point stays null and QTest clicks
                // the middle of the view instead.
                break;
            }
        QTest::mouseClick(v, Qt::RightButton, {}, at);
        run_until([&] { return tab->PM_chat_popup_menu->isVisible(); }, 3000);
        return tab->PM_chat_popup_menu->isVisible() ? tab->PM_chat_popup_menu : nullptr;
    }
    // Clicks the item's rectangle in the open menu instead of triggering the action, so the menu
    // must be open and the item visible; a hidden item has no rectangle to hit.
    static void choose(QMenu* menu, QAction* item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // The room of the signed-in user demo1 and Cleo, demo3. The servers' records and Cleo's
    // packets are compared with this same key.
    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
};

TEST_F(ChatTabMenusRoad, CleosLineIsTranslatedBelowItAndAnOwnLineGoesToMeAndIsDeletedForAll) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("hello Ada");
    ASSERT_TRUE(tab);
    TNYChatLineInfo* cleos = line_of(tab->VIEW_chat, "hello Ada");
    ASSERT_TRUE(cleos);

    // Her text line: copy, paste and translation; no deleting another's line for everybody.
    QMenu* menu = right_click(tab, cleos);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(tab->PM_popup_chat_translate->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_copy->isVisible());
    EXPECT_TRUE(tab->PM_popup_add_notice->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_delete_all->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_delete->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_file_translate->isVisible());
    grab_with("chat-tab-line-menu", menu);

    // The language is asked once and kept with the room's settings.
    TNY_dialog_script script;
    // The answer is laid down before the menu item is chosen, so it is ready when the question
    // opens. Of "en|1", the 1 is what the room's settings must hold afterwards as select_tgt_lang.
    script.answer(umk_ok, "en|1");
    choose(menu, tab->PM_popup_chat_translate);
    // The fields are read by position: 2 is the room key, 4 the sender, 5 the text. value() gives
    // an empty string for a missing field, so a short packet fails a check instead of crashing the
    // test.
    const QStringList sent = cleo_newest("15778");
    ASSERT_FALSE(sent.isEmpty()) << "the translation reaches the room";
    EXPECT_EQ(sent.value(2), key);
    EXPECT_EQ(sent.value(4), "demo1");
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(700055));
    EXPECT_EQ(tab->chat_tab_room->chat_setup_info().select_tgt_lang, 1);
    ASSERT_TRUE(run_until(
        [&] {
            // Asked anew at each poll, because the translated line is inserted some time after
            // Cleo has it. Comparing with the text she received shows that both clients hold the
            // same translation.
            const TNYChatLineInfo* below = tab->VIEW_chat->GetChatLineInfo(cleos->LineNo + 1);
            return below && below->Text == sent.value(5);
        },
        5000))
        << "the translated line stands right below hers";

    // An own line: to the memo-to-self room, then deleted for everybody after the question.
    type_into_chat_input(tab->ED_chat, "see you at six");
    QTest::keyClick(tab->ED_chat, Qt::Key_Return);
    // The sent line must be in the transcript before line_of can give a line to right-click.
    ASSERT_TRUE(run_until([&] { return line_of(tab->VIEW_chat, "see you at six"); }, 10000));
    TNYChatLineInfo* own = line_of(tab->VIEW_chat, "see you at six");
    menu = right_click(tab, own);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(tab->PM_popup_chat_sendTOme->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_delete_all->isVisible());
    choose(menu, tab->PM_popup_chat_sendTOme);
    // Naming demo1 on both sides gives the key of the room with oneself.
    const QString mine = make_room_key(false, "demo1|demo1", u'|', true);
    QStringList kept;
    ASSERT_TRUE(run_until(
        [&] {
            // Emptied before each poll, so the match and the failure message both rest on the
            // latest reply alone.
            kept.clear();
            tell_servers("lines", &kept);
            // A record starts with "kept", the room key and a tab, and ends with a tab and the
            // text. Matching just the two ends leaves the fields between them open.
            for (const QString& l : kept)
                if (l.startsWith("kept " + mine + "\t") && l.endsWith("\tsee you at six"))
                    return true;
            return false;
        },
        10000))
        << kept.join('\n').toStdString();

    // Events ran during the wait above, so the line is looked up again instead of trusting the
    // earlier pointer.
    own = line_of(tab->VIEW_chat, "see you at six");
    ASSERT_TRUE(own);
    // Deleting replaces the line's text, so line_of could not find it afterwards; the key still
    // does.
    const QString own_key = own->Linekey;
    menu = right_click(tab, own);
    ASSERT_TRUE(menu);
    script.answer(umk_ok);
    choose(menu, tab->PM_popup_chat_delete_all);
    const QStringList deleted = cleo_newest("15040");
    ASSERT_FALSE(deleted.isEmpty());
    EXPECT_EQ(deleted.value(2), key);
    // The script also holds the earlier language question, so the newest entry is the one to
    // check.
    EXPECT_EQ(script.asked().back().text("title"), dictionary_text(500325));
    EXPECT_TRUE(run_until(
        [&] {
            // The deleted line keeps its place and key in the transcript; only its text turns into
            // the dictionary's notice.
            const TNYChatLineInfo* l = tab->VIEW_chat->find_linekey(own_key, false, false);
            return l && l->Text == dictionary_text(600238);
        },
        3000));
}

TEST_F(ChatTabMenusRoad, TheRoomMenuPinsTheRoomInFrontOfItsPinList) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("pin me");
    ASSERT_TRUE(tab);
    // The pin list the server gave: two rooms pinned before.
    pinned_chat_rooms() = QStringList{"ROOM_A", "ROOM_B"};
    TOnGraphicButton* more = tab->BTN_chat_top_more;
    ASSERT_TRUE(more && more->isVisible());
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    QMenu* menu = tab->PM_new_chat_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    // The menu opens 4 pixels below the button: for a button 24 pixels high, its top lies 28
    // pixels under the button's top, in screen coordinates.
    EXPECT_EQ(menu->geometry().top(), more->mapToGlobal(QPoint(0, more->height() + 4)).y());
    ASSERT_TRUE(tab->PM_chat_pin->isVisible());
    EXPECT_EQ(tab->PM_chat_pin->text(), dictionary_text(8000462));
    EXPECT_TRUE(tab->PM_chat_auto_trans->isVisible());
    EXPECT_FALSE(tab->PM_chat_vote->isVisible()) << "no vote page configured";
    EXPECT_TRUE(tab->PM_chat_configure->isVisible());
    grab_with("chat-tab-room-menu", menu);
    choose(menu, tab->PM_chat_pin);
    QStringList packets;
    // The packet lists the pins in the reverse of the stored order, with the new room in front:
    // ROOM_A, ROOM_B plus this room goes out as this room, ROOM_B, ROOM_A.
    const QString expected = "\"room_keys\":\"" + key + "|ROOM_B|ROOM_A\"";
    EXPECT_TRUE(run_until(
        [&] {
            packets.clear();
            tell_servers("packets 4686", &packets);
            for (const QString& p : packets)
                if (p.contains(expected) && p.contains("\"user_id\":\"demo1\"")) return true;
            return false;
        },
        10000))
        << packets.join('\n').toStdString();

    // The settings item opens the room's settings window.
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    choose(menu, tab->PM_chat_configure);
    TFM_chat_setup* setup = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            // The cast overwrites setup for each window, also with null, so the pointer is good
            // only when the loop returns true. The assertion ends the test otherwise, before
            // close() is reached.
            for (QWidget* top : QApplication::topLevelWidgets())
                if ((setup = qobject_cast<TFM_chat_setup*>(top)) && top->isVisible()) return true;
            return false;
        },
        5000));
    setup->close();
}

TEST_F(ChatTabMenusRoad, ALineRegisteredAsTheNoticeShowsInTheBarAndStaysFoldedAway) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("the meeting is at ten");
    ASSERT_TRUE(tab);
    TNYChatLineInfo* cleos = line_of(tab->VIEW_chat, "the meeting is at ten");
    ASSERT_TRUE(cleos);
    QMenu* menu = right_click(tab, cleos);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(tab->PM_popup_add_notice->isVisible());
    choose(menu, tab->PM_popup_add_notice);
    const QStringList notice = cleo_newest("15782");
    ASSERT_FALSE(notice.isEmpty()) << "the notice line reaches the room";
    ASSERT_TRUE(run_until([&] { return tab->PA_chat_notice->isVisible(); }, 10000));
    // Only the beginning is compared, so the bar may show more after the notice's text.
    EXPECT_TRUE(tab->LA_chat_notice_text2->text().startsWith("the meeting is at ten"));
    EXPECT_EQ(tab->PA_chat_notice->height(), 40);
    TOnGraphicButton* updown = tab->BTN_chat_notice_updown;
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    // The bar grows from 40 to 100 pixels within the click itself, so no wait is needed before the
    // check.
    EXPECT_EQ(tab->PA_chat_notice->height(), 100);
    run_until([] { return false; }, 200);
    grab("chat-tab-notice");
    TOnGraphicButton* hide = tab->BTN_chat_notice_hide;
    QTest::mouseClick(hide, Qt::LeftButton, {}, hide->rect().center());
    EXPECT_FALSE(tab->PA_chat_notice->isVisible());
    // Two separate states: the view still has a notice for the room while the bar that shows it is
    // hidden. The return to the room below depends on telling them apart.
    EXPECT_TRUE(tab->VIEW_chat->NoticeVisible);

    // Another room and back: the notice stays folded away.
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* team = painted_row(list, "ROOM_DEMO_TEAM");
    ASSERT_TRUE(team);
    QTest::mouseClick(
        list, Qt::LeftButton, {},
        QPoint(team->Ftitle_rect.Left + 5, (team->Ftitle_rect.Top + team->Ftitle_rect.Bottom) / 2));
    // Without this wait the check for Cleo's room further down could pass at once, on the room
    // that had not been left yet.
    ASSERT_TRUE(run_until(
        [&] { return tab->chat_tab_room && tab->chat_tab_room->room_key() == "ROOM_DEMO_TEAM"; },
        10000));
    // The list may have been laid out anew by the room change, so the row and its rectangle are
    // fetched again.
    TNY_chatlist_item* back = painted_row(list, key);
    ASSERT_TRUE(back);
    QTest::mouseClick(
        list, Qt::LeftButton, {},
        QPoint(back->Ftitle_rect.Left + 5, (back->Ftitle_rect.Top + back->Ftitle_rect.Bottom) / 2));
    ASSERT_TRUE(run_until(
        [&] { return tab->chat_tab_room && tab->chat_tab_room->room_key() == key; }, 10000));
    // Waiting for the notice first gives the next check its meaning: the bar is hidden although
    // the room has a notice, not because none has arrived.
    ASSERT_TRUE(run_until([&] { return tab->VIEW_chat->NoticeVisible; }, 10000));
    EXPECT_FALSE(tab->PA_chat_notice->isVisible());
}

TEST_F(ChatTabMenusRoad, TheRemoteButtonAsksCleoOnceAndTheFontButtonKeepsTheRoomsFont) {
    // Set before the room is opened, so the tab already finds the permission when it shows the
    // room's buttons.
    update_config([](TNY_dadi_config& c) { c.Env_send_remote_yes = true; });
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("may I see your screen?");
    ASSERT_TRUE(tab);
    TOnGraphicButton* remote = tab->BTN_remote_pc;
    ASSERT_TRUE(remote->isVisible() && remote->isEnabled());
    QTest::mouseClick(remote, Qt::LeftButton, {}, remote->rect().center());
    const QStringList asked = cleo_newest("15015");
    ASSERT_FALSE(asked.isEmpty()) << "the request reaches the partner";
    EXPECT_EQ(asked.value(2), key);
    EXPECT_FALSE(remote->isEnabled()) << "until the partner answers";

    // The font picker: bold, then OK; the room keeps the font and the input shows it.
    TOnGraphicButton* font = tab->BTN_font;
    ASSERT_TRUE(font->isVisible());
    bool picked = false;
    // Arranged before the click, because the picker is worked while it is open. picked is passed
    // by reference and tells when that is done, so it has to outlive the picker.
    pick_bold_font_later("chat-tab-font-picker", picked);
    QTest::mouseClick(font, Qt::LeftButton, {}, font->rect().center());
    ASSERT_TRUE(run_until([&] { return picked; }, 5000));
    // Bold is the lowest bit of the stored style, so the mask finds it in 1 as well as in 3,
    // whatever other styles are set.
    EXPECT_TRUE(run_until(
        [&] { return (tab->chat_tab_room->chat_setup_info().select_fontstyle & 1) != 0; }, 3000));
    EXPECT_TRUE(tab->ED_chat->Font().Style & fsBold) << "the input types in it";
}

TEST_F(ChatTabMenusRoad, TheBoardShareButtonsSendTheChosenItemAsWorkCardAndDocumentLines) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("which card?");
    ASSERT_TRUE(tab);
    // The demo has no board room: Cleo's room stands in as one, its share buttons shown as the
    // board list shows them.
    tab->chat_tab_room->Fagile_code = "AG7";
    tab->BTN_workcard->show();
    tab->BTN_workdoc->show();
    // The replacement dialog below reads this variable at each call, so changing it between clicks
    // switches the answer from cancel to OK.
    TNY_modal_kind result = umk_cancel;
    QStringList kinds;
    const auto share = chat_room_form_calls().agile_share;
    chat_room_form_calls().agile_share = [&](const QString& kind, TNY_chat_room_item* room,
                                             QString& chosen) {
        kinds << kind + ":" + room->Fagile_code;
        // An item is filled in even when the answer is cancel, so the sender has to go by the
        // returned result and not by whether a text came back.
        chosen = kind + "|item 1";
        return int(result);
    };
    // Puts the former call back on every way out, including an early return from a failed ASSERT.
    // Otherwise the global hook would keep a lambda that refers to this test's dead locals. Being
    // declared after result and kinds, it is destroyed before them.
    struct TReset {
        TNY_call<int(const QString&, TNY_chat_room_item*, QString&)> share;
        ~TReset() { chat_room_form_calls().agile_share = share; }
    } reset{share};
    QTest::mouseClick(tab->BTN_workdoc, Qt::LeftButton);
    // The cancelled choice did ask, with the room's code; the next share is made with OK.
    EXPECT_EQ(kinds, QStringList{"DOC:AG7"});
    result = umk_ok;
    QTest::mouseClick(tab->BTN_workcard, Qt::LeftButton);
    const QStringList card = cleo_newest("15786");
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(card.value(5), "WORKCARD|item 1");
    QTest::mouseClick(tab->BTN_workdoc, Qt::LeftButton);
    const QStringList doc = cleo_newest("15787");
    ASSERT_FALSE(doc.isEmpty()) << "only the document chosen with OK goes out";
    EXPECT_EQ(doc.value(5), "DOC|item 1");
    // Three questions for two sent lines, in click order: the first DOC is the cancelled one.
    EXPECT_EQ(kinds, QStringList({"DOC:AG7", "WORKCARD:AG7", "DOC:AG7"}));
}

TEST_F(ChatTabMenusRoad, TheLineBarOverCleosLineSavesALikeItsBadgeWithdrawsItAndLinksFillTheInput) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("like this one");
    ASSERT_TRUE(tab);
    TOnChatView* v = tab->VIEW_chat;
    TNYChatLineInfo* line = line_of(v, "like this one");
    ASSERT_TRUE(line);
    // Moves the mouse down the middle of the view at y 2, 6, 10 and so on until the bar appears,
    // so the test needs no knowledge of where the line is drawn. Reaching the bottom without it
    // fails the assertion below.
    for (int y = 2; y < v->height() && !tab->PA_more->isVisible(); y += 4)
        QTest::mouseMove(v, QPoint(v->width() / 2, y));
    ASSERT_TRUE(tab->PA_more->isVisible());
    QTest::mouseClick(tab->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(tab->PA_reaction->isVisible());
    grab("chat-tab-reaction-bar");
    auto* like = tab->PA_reaction->findChild<TOnGraphicButton*>("BTN_reaction_like");
    ASSERT_TRUE(like);
    QTest::mouseClick(like, Qt::LeftButton);
    QStringList packets;
    // Looks through all recorded packets, not just the newest, for one that names the room, the
    // like and the given action. SAVE and DEL are told apart by that last part only.
    const auto sent = [&](const char* action) {
        return run_until(
            [&] {
                packets.clear();
                tell_servers("packets 4770", &packets);
                for (const QString& p : packets)
                    if (p.contains(key) && p.contains("like") && p.contains(action)) return true;
                return false;
            },
            10000);
    };
    EXPECT_TRUE(sent("SAVE")) << packets.join('\n').toStdString();

    // The server's summary comes back as the line's badge; a click on the own like's badge
    // withdraws it.
    ASSERT_TRUE(run_until([&] { return line->extra().chat_like == "like=1"; }, 10000))
        << line->extra().chat_like.toStdString();
    // Possible only after the summary has come back, since the badge is what gets clicked.
    ASSERT_TRUE(click_link_box(v, line, rvlkReaction));
    EXPECT_TRUE(sent("DEL")) << packets.join('\n').toStdString();
    EXPECT_TRUE(run_until([&] { return line->extra().chat_like.isEmpty(); }, 10000));

    // A line of link buttons, as a bot's answer brings them: a click puts the button's text
    // into the input, ready to send.
    TNYChatLineData d;
    // The record is initialised first and then given its few fields; the other way round could
    // wipe them.
    init_chat_line_data(d);
    d.Linekey = "LINKGROUP1";
    d.sender_id = "demo3";
    d.line_type = "U";
    // Each entry's text has a TRUE or FALSE mark, then \a, then the label. The click below must
    // put just the label into the input: "TRUE\aTuesday" gives "Tuesday".
    TNYChatLineInfo* group = v->add_link_group(
        d, "Pick a day", {{0, false, "FALSE\aDays"}, {1, false, "TRUE\aTuesday"}}, false);
    ASSERT_TRUE(group);
    ASSERT_TRUE(click_link_box(v, group, rvlkLineGroupButton));
    EXPECT_EQ(tab->ED_chat->Text(), "Tuesday");
}

}  // namespace

namespace {

TEST_F(ChatTabMenusRoad, TheRoomListsSummaryFirstAsksTheQueryServerWhereItStarts) {
    // Answers every request with the same summary and keeps the requests for checking. Declared
    // first, it outlives the other locals of the test.
    THttpPeer ai([](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.body = R"({"result":"success","contents":"Cleo asks to sum up."})";
        return reply;
    });
    // Points the client's AI requests at the local peer, whose port is known only once it exists,
    // so this comes after its construction and before the menu is used.
    update_config([&](TNY_dadi_config& c) {
        c.Env_ai_chat_summary = true;
        c.Env_utile_ip = QStringLiteral("127.0.0.1");
        c.Env_utile_port = ai.port();
        c.Env_use_ssl_handler = false;
    });
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room("sum me up");
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* row = painted_row(list, key);
    ASSERT_TRUE(row);
    const TRect r = row->Ftitle_rect;
    QTest::mouseClick(list, Qt::RightButton, {}, QPoint(r.Left + 5, (r.Top + r.Bottom) / 2));
    QMenu* menu = form->main_layout().menus().PM_view_chat_list;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    QAction* summary = menu->findChild<QAction*>("PM_chat_room_summary");
    ASSERT_TRUE(summary && summary->isVisible());
    // Started before the item is chosen, so the time measured covers the whole road from the click
    // to the open window.
    QElapsedTimer asked;
    asked.start();
    choose(menu, summary);
    ASSERT_TRUE(run_until(
        [&] {
            // Both the marker and the room key must stand in one log line, so a query for another
            // room does not count.
            for (const QString& l : log->lines())
                if (l.contains("[PL_ai_chat_search_read_linekey] Start - ") && l.contains(key))
                    return true;
            return false;
        },
        5000));
    // The demo's query server tells where the summary starts (the room's oldest line here), so
    // the AI window opens at once and asks for the summary from that line.
    TFM_ai* w = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            // The window is found by its type among the visible top-level windows; if there were
            // several, the last one would be taken.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* a = qobject_cast<TFM_ai*>(top); a && a->isVisible()) w = a;
            return w != nullptr;
        },
        5000));
    EXPECT_LT(asked.elapsed(), 10000);
    EXPECT_EQ(w->input_kind(), uak_chat_room_summary);
    // The window can be open before its request has gone out, and front() on an empty list is
    // undefined, so a request is awaited first.
    ASSERT_TRUE(run_until([&] { return ai.request_count() > 0; }, 5000));
    const THttpPeerRequest sent = ai.requests().front();
    EXPECT_EQ(sent.target, "/ai/chat/summary");
    const TNYChatLineInfo* first = nullptr;
    // Goes from the oldest line down and stops at the first match, which is the line the summary
    // has to start from.
    for (int i = 0; i < tab->VIEW_chat->LineCount() && !first; ++i)
        if (const TNYChatLineInfo* l = tab->VIEW_chat->PeekChatLineInfo(i);
            l && l->Text == u"sum me up")
            first = l;
    ASSERT_TRUE(first);
    // Ties the answer of the query server to the request: the key sent to the AI service must be
    // that of the very line found in the transcript.
    EXPECT_TRUE(sent.body.contains("\"lineKey\":\"" + first->Linekey.toUtf8() + "\""))
        << sent.body.toStdString();
    w->close();
}

}  // namespace
