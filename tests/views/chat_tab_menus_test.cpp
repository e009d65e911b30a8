// The chat tab's transcript and room menus against the NS peer: which items a right click
// offers, the notice registration, paste, the summary throttle, the room's web pages, the
// translation into the room and the import flow of a mobile file line.
#include <QLabel>
#include <QMenu>

#include "chat_tab_fixture.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "markup_probe.h"
#include "model/chat_room_setup.h"
#include "ns/chat_packet.h"
#include "ns/ns_commands.h"
#include "rows/chat_line_builder.h"
#include "views/line_handlers.h"

namespace {

// Fixture for the menu tests. It opens room r1 with the menu options on, then swaps the tab's
// clock and its web window for recorders. Tests set a line up, call right_click or a menu handler
// directly, and read the outcome from pages, hints and the packets the peer received.
class ChatTabMenus : public ChatTabHistory {
protected:
    void SetUp() override {
        ChatTabHistory::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, not from this
        // one. Without this check the code below would go on with a tab or room that was never
        // set.
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) {
            c.Env_use_server_linekey = true;
            c.Env_use_translate = true;
            c.Env_permit_chat_tr = true;
            c.Env_user_capture = true;
        });
        click_row("r1");
        ASSERT_EQ(tab->chat_tab_room, room);
        // The later searches for a line need a filled transcript, so the fixture pumps events
        // until more than three lines are there and fails the setup otherwise.
        ASSERT_TRUE(side->pump_until(3000, [&] { return tab->VIEW_chat->LineCount() > 3; }));
        // The clock reads the member at each call, so a test moves time by adding to now instead
        // of sleeping.
        tab->calls.tick_ms = [this] { return now; };
        tab->calls.show_web_window = [this](const QString& key, int kind, const QString& options,
                                            const QString& url) {
            // One entry per opened page: key, window kind, options and address, parted by bars.
            // The last two go in with a single arg call, so a percent sign in the options cannot
            // be taken for the place of the address.
            pages << QStringLiteral("%1|%2|%3|%4").arg(key).arg(kind).arg(options, url);
        };
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, hence the test for a null tab. The menu is
        // hidden first because right_click leaves it open.
        if (tab) tab->PM_chat_popup_menu->hide();
        ChatTabHistory::TearDown();
    }
    // The newest text line of lee's.
    TNYChatLineInfo* lees_line() {
        // The search runs from the end, so the first match is the newest. Lines of other kinds,
        // such as files, are passed over. The result is null when lee has no text line, which
        // callers have to check.
        for (int i = tab->VIEW_chat->LineCount() - 1; i >= 0; --i)
            if (TNYChatLineInfo* l = tab->VIEW_chat->GetChatLineInfo(i);
                l && l->sender_id == u"lee" && l->StyleNo == lk_text)
                return l;
        return nullptr;
    }
    // The line selected as a right click on it selects it, and the menu asked for.
    void right_click(TNYChatLineInfo* line, bool on_line = true) {
        TOnChatView* v = tab->VIEW_chat;
        // The old selection is dropped first so that only this line is selected. With on_line
        // false the line stays selected, but the handler gets null as the clicked place; that is
        // how a click outside the lines is played.
        v->clear_seleted_lineinfo();
        if (line) v->add_seleted_lineinfo(line, -1, -1);
        v->SetSelectedLineInfo(line);
        // A menu still open from an earlier call would make the next visibility check meaningless.
        // After this line a visible menu can only come from the call below.
        tab->PM_chat_popup_menu->hide();
        tab->VIEW_chatNYChatRightClick(on_line && line ? line->DrawLineInfo : nullptr, 50, 50);
    }
    std::int64_t now = 100000;
    QStringList pages;
};

TEST_F(ChatTabMenus, TheRightClickOffersTheItemsOfTheLineAndNothingOnTheReadMarker) {
    TNYChatLineInfo* lee = lees_line();
    ASSERT_TRUE(lee);
    right_click(lee);
    ASSERT_TRUE(tab->PM_chat_popup_menu->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_translate->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_copy->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_paste->isVisible());
    EXPECT_TRUE(tab->PM_popup_add_notice->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_sendTOme->isVisible());
    // The signed-in user is kim, so this entry stays away from a line of lee's. The deletion test
    // changes the sender to kim and sees it appear.
    EXPECT_FALSE(tab->PM_popup_chat_delete_all->isVisible()) << "lee's line";
    EXPECT_FALSE(tab->PM_popup_chat_delete->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_importing->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_capture->isVisible()) << "no capture command here";

    // The AI translation takes the place of the translation.
    update_config([](TNY_dadi_config& c) { c.Env_ai_chat_trans_line = true; });
    // The entries are worked out when the menu is asked for, so a changed option needs a new right
    // click before it shows.
    right_click(lee);
    EXPECT_FALSE(tab->PM_popup_chat_translate->isVisible());
    EXPECT_TRUE(tab->PM_chat_line_trans_ai->isVisible());
    update_config([](TNY_dadi_config& c) { c.Env_ai_chat_trans_line = false; });

    // Outside the lines copy shows only with a text selection.
    right_click(lee, false);
    EXPECT_FALSE(tab->PM_popup_chat_copy->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_paste->isVisible());
    tab->VIEW_chat->SelectAll();
    right_click(lee, false);
    EXPECT_TRUE(tab->PM_popup_chat_copy->isVisible());
    tab->VIEW_chat->Deselect();

    // The read marker opens no menu.
    TNYChatLineData d;
    init_chat_line_data(d);
    // The line is added as ordinary text. Its key is what sets it apart as the read marker, and
    // the menu must stay closed although the line is selected and clicked like the others.
    d.Linekey = "so_far_line_key";
    TNYChatLineInfo* marker = tab->VIEW_chat->add_text(d, "read up to here", false);
    ASSERT_TRUE(marker);
    right_click(marker);
    EXPECT_FALSE(tab->PM_chat_popup_menu->isVisible());
}

TEST_F(ChatTabMenus, TheTranscriptOfARoomLeftOffersNoPasteIntoItsClosedInput) {
    TNYChatLineInfo* lee = lees_line();
    ASSERT_TRUE(lee);
    // A group room the user left, as its row tells: its input takes nothing more.
    room->Froom_type = 2;
    room->Froom_state = "O";
    // The two fields are set by hand, so the check has to be run by hand as well; it is the step
    // that closes the input. Copy remains on offer below because it only takes from the
    // transcript.
    tab->PL_room_enabled_check(room);
    ASSERT_FALSE(tab->ED_chat->isEnabled());
    right_click(lee);
    ASSERT_TRUE(tab->PM_chat_popup_menu->isVisible());
    EXPECT_TRUE(tab->PM_popup_chat_copy->isVisible());
    EXPECT_FALSE(tab->PM_popup_chat_paste->isVisible());
}

TEST_F(ChatTabMenus, AMobileFileLineOffersItsImportStateWithItsTag) {
    update_config([](TNY_dadi_config& c) { c.Env_use_file_importing = true; });
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = line_key(77);
    d.sender_id = d.sender_name = "lee";
    TNYChatLineInfo* file = tab->VIEW_chat->add_file(d, "photo.jpg", false);
    ASSERT_TRUE(file);
    // The device mark is set on the finished line. Together with the importing option it leads the
    // menu to ask check_importing about this file.
    file->send_device = "M";
    QString asked;
    QString answer_state;
    // This takes the place of the import query: message, path and state come back through the
    // references. The state is read from answer_state at each call, so a test changes the answer
    // by assigning that string.
    tab->calls.check_importing = [&](const QString& key, QString& message, QString& path,
                                     QString& state) {
        asked = key;
        message = "Import " + answer_state;
        path = "/srv/in/photo.jpg";
        state = answer_state;
        return true;
    };
    // State and expected tag. PROCEEDING and UPLOAD share tag 22 although their clicks do
    // different things, so the tag alone cannot decide the click. The lower-case "approve" shows
    // that the state is put into capitals for the tool tip. UPLOAD must stay last, because the
    // click after the loop works on the menu as the last case left it.
    const struct {
        const char* state;
        int tag;
    } cases[] = {{"approve", 25}, {"DENIED", 24}, {"PROCEEDING", 22}, {"UPLOAD", 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        answer_state = c.state;
        right_click(file);
        EXPECT_EQ(asked, "r1|" + line_key(77));
        EXPECT_TRUE(tab->PM_popup_chat_importing->isVisible());
        EXPECT_EQ(tab->PM_popup_chat_importing->data().toInt(), c.tag);
        EXPECT_EQ(tab->PM_popup_chat_importing->toolTip(), QString(c.state).toUpper());
        // Opening the menu also stores the path from the answer on the line itself.
        EXPECT_EQ(file->extra().ext_filepath, "/srv/in/photo.jpg");
    }
    // UPLOAD: the import page with the room and line keys path-encoded.
    tab->PM_popup_chat_importingClick();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].startsWith("r1|4|UM=GET,WD=300,HG=500,WEB=IMPORTING|"))
        << pages[0].toStdString();
    // The bar between the room key and the line key must be encoded in the address: r1, a bar and
    // the line key become r1%7C and the line key.
    EXPECT_TRUE(pages[0].endsWith("/nyweb/file/importing?sendID=kim&roomKey=r1%7C" + line_key(77) +
                                  "&lang=english"))
        << pages[0].toStdString();
    // PROCEEDING: the question, then the cancel request and its result.
    answer_state = "PROCEEDING";
    // Changing answer_state alone does nothing to the open menu; the right click asks again and
    // brings in the new state.
    right_click(file);
    QString cancelled;
    tab->calls.cancel_importing = [&](const QString& key) {
        cancelled = key;
        return QString("success");
    };
    TNY_dialog_script script;
    script.answer(umk_ok);
    tab->PM_popup_chat_importingClick();
    EXPECT_EQ(script.asked().at(0).text("title"), dictionary_text(8000801));
    EXPECT_EQ(cancelled, "r1|" + line_key(77));
    EXPECT_EQ(hints.last(), dictionary_text(8000802));
    // No new right click is needed, as the menu still stands at PROCEEDING. The recorded key is
    // cleared before the second click, or the value from the first one would hide whether a
    // refused question still cancels.
    script.answer(umk_cancel);
    cancelled.clear();
    tab->PM_popup_chat_importingClick();
    EXPECT_TRUE(cancelled.isEmpty());
}

TEST_F(ChatTabMenus, ANoticeCarriesItsOptionsInOrderAndPasteJoinsTheInput) {
    TNYChatLineInfo* lee = lees_line();
    ASSERT_TRUE(lee);
    lee->extra_w().target_id = "park";
    int checks = 0;
    tab->calls.check_room_notice = [&] { ++checks; };
    right_click(lee);
    tab->PM_popup_add_noticeClick();
    ASSERT_TRUE(wait_sent(15782, 1));
    const TNY_chat_packet_fields f = sent_cmd(15782).front();
    EXPECT_EQ(f.room_key, "r1");
    // The option is compared as text, so the order of its names counts, and fields without a value
    // are sent as empty strings rather than left out. The target set on the line above arrives as
    // targetID.
    EXPECT_EQ(f.option, R"({"chatGubun":"","agileCode":"r1","upperRoomKey":"","sendDevice":"P",)"
                        R"("targetID":"park","open_title":"","agile_title":"","open_owner":""})");
    EXPECT_EQ(checks, 1);

    // Paste: the trimmed input, one blank, the selection.
    tab->ED_chat->setPlainText("  see   ");
    // The right click above left lee's line selected. It is cleared so that the paste has only the
    // text selection to take.
    tab->VIEW_chat->clear_seleted_lineinfo();
    tab->VIEW_chat->SelectAll();
    // The input keeps its line breaks as plain breaks.
    const QString selection = tab->VIEW_chat->GetSelText(true, true, false, true, -1, -1, false)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ASSERT_FALSE(selection.isEmpty());
    tab->PM_popup_chat_pasteClick();
    EXPECT_EQ(tab->ED_chat->toPlainText(), "see " + selection);
    // With an empty input the selection goes in alone, without a blank in front.
    tab->ED_chat->clear();
    tab->PM_popup_chat_pasteClick();
    EXPECT_EQ(tab->ED_chat->toPlainText(), selection);
}

TEST_F(ChatTabMenus, TheSummaryFromALineWaitsThreeSecondsBetweenRequests) {
    QStringList opened;
    tab->calls.show_ai_summary = [&](const QString& key, TNY_chat_room_item* r) {
        opened << key + "@" + (r ? r->room_key() : QString());
    };
    TNYChatLineInfo* lee = lees_line();
    right_click(lee);
    tab->PM_popup_chat_select_summaryClick();
    // At 2000 ms after the first request the second is refused with a hint. The third comes at
    // 2000 + 1001 = 3001 ms and passes. It is only 1001 ms after the refused one, so a refusal
    // must not start the wait again.
    now += 2000;
    tab->PM_popup_chat_select_summaryClick();
    EXPECT_EQ(hints.last(), dictionary_text(10000135));
    now += 1001;
    tab->PM_popup_chat_select_summaryClick();
    EXPECT_EQ(opened, QStringList({lee->Linekey + "@r1", lee->Linekey + "@r1"}));
}

TEST_F(ChatTabMenus, TheLadderAndTheVoteAnnounceThemselvesFirstAndPickTheirWindowKind) {
    update_config([](TNY_dadi_config& c) {
        c.Env_ladder_url = "https://web.example/ladder?u=(%USER_ID%)&r=(%ROOM_KEY%)&l=(%LANG%)";
        // With empty options the ladder falls back to its own size, WD=690 and HG=620. The poll
        // below brings its options along, and they are kept with WEB=POLL added; EDGEBROWSER=y
        // among them turns the window kind from 4 to 6.
        c.Env_ladder_opt.clear();
        c.Env_send_poll_url = "https://web.example/poll?a=(%ATTEND_ID%)&t=(%ROOM_GUBUN%)";
        c.Env_send_poll_url_opt = "UM=GET,EDGEBROWSER=y";
    });
    tab->PM_chat_web_pageClick(false);
    ASSERT_TRUE(wait_sent(15028, 1));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0],
              "r1|4|UM=GET,WD=690,HG=620,WEB=LADDER|https://web.example/"
              "ladder?u=kim&r=r1&l=english");
    tab->PM_chat_web_pageClick(true);
    ASSERT_TRUE(wait_sent(15028, 2));
    ASSERT_EQ(pages.size(), 2);
    // The attendants kim and lee are joined by an encoded bar. A placeholder without a value is
    // replaced by nothing, so the address ends in "t=".
    EXPECT_EQ(pages[1].toStdString(),
              "r1|6|UM=GET,EDGEBROWSER=y,WEB=POLL|https://web.example/"
              "poll?a=kim%7Clee&t=");
    // Not connected: the announcement fails and nothing opens.
    set_ns_client(nullptr);
    tab->PM_chat_web_pageClick(false);
    EXPECT_EQ(pages.size(), 2);
    // The client is put back so that the rest of the fixture, its teardown included, finds the
    // connection again.
    set_ns_client(&side->ns());
}

TEST_F(ChatTabMenus, ATranslationGoesBelowTheLineAsTheOwnOrTheOtherKind) {
    QStringList asked;
    QString result = "translated text";
    // Each request is noted as source>target:text. The source language is empty in these calls, so
    // the entries begin with the arrow.
    tab->calls.translate = [&](const QString& source, const QString& target, const QString& text) {
        asked << source + ">" + target + ":" + text.trimmed();
        return result;
    };
    TNYChatLineInfo* lee = lees_line();
    ASSERT_TRUE(lee);
    // The key is copied because the line is looked up again by key once the translation has been
    // inserted.
    const QString lee_key = lee->Linekey;
    right_click(lee);
    {
        TNY_dialog_script script;
        // The answer holds the language code and its index: "ja" goes to the translator, and 2 is
        // kept in the room's settings for the next time.
        script.answer(umk_ok, "ja|2");
        tab->PM_popup_chat_translateClick();
        ASSERT_EQ(script.asked().size(), 1u);
    }
    ASSERT_TRUE(wait_sent(15778, 1));
    EXPECT_EQ(asked.value(0), ">ja:" + lee->Text);
    EXPECT_EQ(room->chat_setup_info().select_tgt_lang, 2);
    TOnChatView* v = tab->VIEW_chat;
    TNYChatLineInfo* shown = v->find_linekey(lee_key, false, false);
    ASSERT_TRUE(shown);
    const TNYChatLineInfo* below = v->GetChatLineInfo(shown->LineNo + 1);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->Text, "translated text");
    EXPECT_EQ(v->insert_index, 0);

    // The stored language is used without asking; an own line goes as the own kind; an empty
    // translation only says so.
    shown->sender_id = "kim";
    right_click(shown);
    {
        TNY_dialog_script script;
        // The script has no answer prepared; it is here to record a question if one is asked, and
        // the list has to stay empty.
        tab->PM_popup_chat_translateClick();
        EXPECT_TRUE(script.asked().empty());
    }
    ASSERT_TRUE(wait_sent(15777, 1));
    // Only the part before the first colon is compared, that is source and target. The target now
    // comes from the stored index 2.
    EXPECT_EQ(asked.value(1).section(':', 0, 0), ">" + dictionary_text(1000012));
    result.clear();
    right_click(shown);
    tab->PM_popup_chat_translateClick();
    EXPECT_EQ(hints.last(), dictionary_text(700061));
    // One packet of each kind from the two translations before; the empty result has added none.
    EXPECT_EQ(sent_cmd(15777).size() + sent_cmd(15778).size(), 2u);
    // Without the permission nothing is asked or sent.
    update_config([](TNY_dadi_config& c) { c.Env_permit_chat_tr = false; });
    asked.clear();
    tab->PM_popup_chat_translateClick();
    EXPECT_EQ(hints.last(), dictionary_text(8000568));
    EXPECT_TRUE(asked.isEmpty());
}

// The automatic translation's language question runs events: a session made anew meanwhile
// lets the rooms go, and nothing is sent for the room gone.
TEST_F(ChatTabMenus, AutomaticTranslationIsSwitchedOnlyForARoomStillShownAfterTheQuestion) {
    // The kept pass has to run first, since the renewed pass takes the room away. Both passes add
    // to the same packet list, so the one switch counted at the end belongs to the first.
    for (const bool renewed : {false, true}) {
        SCOPED_TRACE(renewed ? "renewed" : "kept");
        TNY_dialog_script script;
        // The callback runs while the question is open, so the rooms vanish between the click and
        // the use of its answer. The tab has to look at its room again after the question instead
        // of relying on what it held before.
        script.answer(umk_ok, "ja|2", std::nullopt, [&](const TNY_dialog_question&) {
            if (renewed) {
                chat_room_list_main().clear_all_chat_rooms();
                tab->chat_tab_room = nullptr;  // as the renewal resets the tab
                room = nullptr;
            }
            return true;
        });
        tab->PM_chat_auto_transClick();
        ASSERT_EQ(script.asked().size(), 1u);
    }
    const auto switches = [&] {
        int n = 0;
        for (const TPeerPacket& p : peer->received()) n += p.command == NS_SET_TRANS_LANG;
        return n;
    };
    // The condition is never true, so this pumps for the full time. A packet that should not be
    // sent can only be ruled out after a late one has had time to arrive.
    side->pump_until(300, [] { return false; });
    EXPECT_EQ(switches(), 1);
}

TEST_F(ChatTabMenus, DeletingForEverybodySends15040OnlyAfterTheQuestion) {
    TNYChatLineInfo* lee = lees_line();
    ASSERT_TRUE(lee);
    lee->sender_id = "kim";
    const QString key = lee->Linekey;
    right_click(lee);
    EXPECT_TRUE(tab->PM_popup_chat_delete_all->isVisible());
    {
        TNY_dialog_script script;
        script.answer(umk_cancel);
        tab->PM_popup_chat_deleteClick(true);
        EXPECT_EQ(script.asked().at(0).text("title"), dictionary_text(500325));
    }
    side->pump_until(200, [] { return false; });
    EXPECT_TRUE(sent_cmd(15040).empty());
    TNY_dialog_script script;
    script.answer(umk_ok);
    tab->PM_popup_chat_deleteClick(true);
    ASSERT_TRUE(wait_sent(15040, 1));
    EXPECT_EQ(sent_cmd(15040).front().line_key, key);
    // The line is not taken out of the transcript: it is still found under its key, with its text
    // replaced by the deletion notice.
    EXPECT_EQ(tab->VIEW_chat->find_linekey(key, false, false)->Text, dictionary_text(600238));
}

TEST_F(ChatTabMenus, ADoubleClickedWordJoinsTheInputAndTheAlertSwitchIsKeptForTheRoom) {
    // Off: a double click changes nothing.
    tab->ED_chat->setPlainText(" meet ");
    // With the option on, the input is trimmed and the word goes in with one blank after it: "
    // meet " and Seoul give "meet Seoul ". An empty input gets no blank in front, and an empty
    // word changes nothing.
    tab->VIEW_chatNYChatDblClick("Seoul");
    EXPECT_EQ(tab->ED_chat->toPlainText(), " meet ");
    update_config([](TNY_dadi_config& c) { c.Env_chat_dbl_click_to_copy = true; });
    tab->VIEW_chatNYChatDblClick("Seoul");
    EXPECT_EQ(tab->ED_chat->toPlainText(), "meet Seoul ");
    tab->ED_chat->clear();
    tab->VIEW_chatNYChatDblClick("Busan");
    EXPECT_EQ(tab->ED_chat->toPlainText(), "Busan ");
    tab->VIEW_chatNYChatDblClick({});
    EXPECT_EQ(tab->ED_chat->toPlainText(), "Busan ");

    // The older page is asked for unless a read runs.
    work.clear();
    tab->VIEW_chatPrevReadData();
    EXPECT_EQ(work, QStringList({"100001:r1:TAB_FORM:FALSE"}));
    // The flag is set by hand to play a running read. The second request must then be dropped, so
    // the count stays at one.
    tab->FC_select_tab_room_var.loading_data = true;
    tab->VIEW_chatPrevReadData();
    EXPECT_EQ(work.size(), 1);
    tab->FC_select_tab_room_var.loading_data = false;

    // The alert switch: off, kept in the room's read markers, and on again.
    ASSERT_FALSE(room->FNoUseAlertPopup);
    TOnGraphicButton* alert = tab->BTN_chat_top_alert;
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
    EXPECT_TRUE(alert->down());
    EXPECT_TRUE(room->FNoUseAlertPopup);
    // The flag is cleared in memory first, so that only the stored value can bring it back to
    // true.
    room->FNoUseAlertPopup = false;
    room->read_pc_dates();
    EXPECT_TRUE(room->FNoUseAlertPopup) << "saved";
    if (room->FLineInfo) EXPECT_EQ(room->FLineInfo->extra().Alert, "TRUE");
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
    EXPECT_FALSE(room->FNoUseAlertPopup);
    if (room->FLineInfo) EXPECT_EQ(room->FLineInfo->extra().Alert, "FALSE");
}

TEST_F(ChatTabMenus, TheNoticeBarFoldsUnfoldsAndKeepsTheUsersChoiceForItsNotice) {
    // The callback below captures both strings by reference, so assigning them changes the notice
    // that the next check fetches.
    QString key = "N1", text = "lunch at noon";
    tab->calls.check_notice = [&](const QString& room_key, const QString&, TNYChatLineInfo& l) {
        if (room_key != "r1") return false;
        l.Linekey = key;
        l.Text = text;
        l.sender_name = "Lee";
        return true;
    };
    tab->PL_check_room_notice();
    QWidget* bar = tab->PA_chat_notice;
    ASSERT_TRUE(bar->isVisible());
    // The bar is 40 high when folded, 100 when open over one short line and 110 once the text has
    // a line break.
    EXPECT_EQ(bar->height(), 40);
    EXPECT_FALSE(tab->BTN_chat_notice_hide->isVisible());
    TOnGraphicButton* updown = tab->BTN_chat_notice_updown;
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    EXPECT_EQ(bar->height(), 100) << "one short line";
    EXPECT_TRUE(tab->BTN_chat_notice_hide->isVisible());
    EXPECT_EQ(tab->LA_chat_notice_sender->text(), "Lee");
    grab(tab->CARD_tab_chat, "chat-tab-notice-open");
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    EXPECT_EQ(bar->height(), 40);
    text = "first line\nsecond line";
    tab->PL_check_room_notice();
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    EXPECT_EQ(bar->height(), 110) << "a line break";
    EXPECT_EQ(room->chat_setup_info().close_notice, 0);
    EXPECT_EQ(room->chat_setup_info().notice_linekey, "N1");

    // Folded away: kept in the room's settings; the transcript shows its notice button, and
    // the same notice stays folded when it is fetched again.
    TOnGraphicButton* hide = tab->BTN_chat_notice_hide;
    QTest::mouseClick(hide, Qt::LeftButton, {}, hide->rect().center());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(tab->VIEW_chat->NoticeVisible);
    // Cleared in memory so that the 1 checked below must come from the saved settings.
    // close_notice is 0 while the bar is shown, 1 when folded away and 2 when closed.
    room->chat_setup_info().close_notice = 0;
    ASSERT_TRUE(room->load_setup_info());
    EXPECT_EQ(room->chat_setup_info().close_notice, 1);
    tab->PL_check_room_notice();
    EXPECT_FALSE(bar->isVisible());
    // The transcript's button brings the bar back folded.
    tab->PL_reshow_notice();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 40);
    EXPECT_FALSE(tab->VIEW_chat->NoticeVisible);
    // Closed: hidden without the button, also when fetched again; a new notice resets it.
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    TOnGraphicButton* close = tab->BTN_chat_notice_close;
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(tab->VIEW_chat->NoticeVisible);
    EXPECT_EQ(room->chat_setup_info().close_notice, 2);
    tab->PL_check_room_notice();
    EXPECT_FALSE(bar->isVisible());
    // The user's choice belongs to the notice key. N1 stayed closed when fetched again; N2 differs
    // from the stored key, so the choice falls back to 0 and the bar returns.
    key = "N2";
    tab->PL_check_room_notice();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(room->chat_setup_info().close_notice, 0);
    EXPECT_EQ(room->chat_setup_info().notice_linekey, "N2");
}

// The chat tab's notice bar over a notice and a sender name written as markup that points at
// a picture on the reader's disk: both show as written and nothing reads the picture.
TEST_F(ChatTabMenus, ANoticeInMarkupShowsAsWrittenAndNoPictureOfTheReaderIsRead) {
    TMarkupProbe probe;
    // If the probe could not watch its picture, the last check of this test would pass without
    // proving anything.
    ASSERT_TRUE(probe.watching());
    tab->calls.check_notice = [&](const QString&, const QString&, TNYChatLineInfo& l) {
        l.Linekey = "N1";
        l.Text = probe.text("Your session expired");
        l.sender_name = probe.text("Admin");
        return true;
    };
    tab->PL_check_room_notice();
    ASSERT_TRUE(tab->PA_chat_notice->isVisible());
    TOnGraphicButton* updown = tab->BTN_chat_notice_updown;
    QTest::mouseClick(updown, Qt::LeftButton, {}, updown->rect().center());
    grab(tab->CARD_tab_chat, "chat-tab-notice-markup");
    // Three things are checked: the label keeps the markup as its text, it paints no picture from
    // it, and the probe saw no read of the file.
    for (QLabel* l : {tab->LA_chat_notice_text2, tab->LA_chat_notice_sender}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(l->text().startsWith("<img")) << l->text().toStdString();
        EXPECT_FALSE(TMarkupProbe::paints_picture(l));
    }
    EXPECT_FALSE(probe.picture_read());
}

TEST(NoticeLabel, RowsHeightsAndShortening) {
    // The row height steps up between font sizes 12 and 13, from 20 to 26.
    EXPECT_EQ(notice_line_height(9), 20);
    EXPECT_EQ(notice_line_height(12), 20);
    EXPECT_EQ(notice_line_height(13), 26);
    QFont font;
    const QFontMetrics fm(font);
    // The text is 20 × 14 = 280 characters, while the width holds about 21, so it has to be
    // shortened for one row and for two.
    const QString text = QString("meeting moved ").repeated(20);
    const int width = fm.horizontalAdvance("meeting moved meeting");
    const QString one = adjust_label_text(font, text, width, 1);
    EXPECT_TRUE(one.endsWith("..."));
    EXPECT_LE(fm.horizontalAdvance(one), width);
    const QString two = adjust_label_text(font, text, width, 2);
    EXPECT_TRUE(two.endsWith("..."));
    EXPECT_GT(two.size(), one.size());
    // Two rows are given 1.8 times the width, not twice: at a width of 100 the shortened text may
    // take up to 180.
    EXPECT_LE(fm.horizontalAdvance(two), int(width * 1.8));
    EXPECT_EQ(adjust_label_text(font, "short", width, 1), "short");
}

TEST_F(ChatTabMenus, AFileLineToMeKeepsItsNameInsideTheDownloadFolder) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = line_key(88);
    d.sender_id = d.sender_name = "lee";
    TNYChatLineInfo* file = tab->VIEW_chat->add_file(d, "report.pdf", false);
    ASSERT_TRUE(file);
    // The last part of this name is "..", which would lead out of the download folder. The send
    // has to be refused before anything goes out, so it returns false and no 4045 follows.
    file->file_name = "/srv/files/..";
    right_click(file);
    EXPECT_FALSE(tab->send_chat_data_to_me("NO_LINE_KEY_kim_1"));
    side->pump_until(200, [] { return false; });
    EXPECT_TRUE(sent(4045).empty());
}

TEST_F(ChatTabMenus, TheLineBarFollowsTheMouseItsReactionIsAlwaysSavedAndItsReplyFillsTheBar) {
    QStringList reactions;
    tab->line_handlers->calls.send_reaction =
        [&](const QString& room_key, const QString& line_key, const QString& reaction,
            const QString&, const QString& action, const QString& ids, const QString&) {
            reactions << QStringList{room_key, line_key, reaction, action, ids}.join(',');
        };
    TNYChatLineInfo* line = lees_line();
    ASSERT_TRUE(line && line->DrawLineInfo);
    TOnChatView* v = tab->VIEW_chat;
    // The line is scrolled into view first, or the mouse might never pass over it.
    v->GotoLine(line, false, false);
    // The mouse goes down the transcript until it is over the line.
    for (int y = 2; y < v->height() && !tab->PA_more->isVisible(); y += 4)
        QTest::mouseMove(v, QPoint(v->width() / 2, y));
    ASSERT_TRUE(tab->PA_more->isVisible());
    // The sweep stops at the first line that brings up the bar, which need not be lee's. The
    // checks below therefore use the line the tab itself noted under the mouse.
    TNYChatLineInfo* under = find_chat_line_of_key(v, tab->FC_mouse_linekey);
    ASSERT_TRUE(under);
    QTest::mouseClick(tab->BTN_line_emo, Qt::LeftButton);
    ASSERT_TRUE(tab->PA_reaction->isVisible());
    EXPECT_LE(tab->PA_reaction->geometry().bottom(), tab->PA_more->geometry().top());
    grab(tab->PA_tab_right_chat_form, "chat_tab_line_bar");
    auto* like = tab->PA_reaction->findChild<TOnGraphicButton*>("BTN_reaction_like");
    ASSERT_TRUE(like);
    QTest::mouseClick(like, Qt::LeftButton);
    // The entry holds the room, the line, the reaction, the action SAVE and the ids of the room's
    // attendants. One click gives one entry and closes the reaction panel.
    EXPECT_EQ(reactions, QStringList{"r1," + under->Linekey + ",like,SAVE," + room->Fattend_ids});
    EXPECT_FALSE(tab->PA_reaction->isVisible());

    QTest::mouseClick(tab->BTN_line_reply, Qt::LeftButton);
    ASSERT_TRUE(tab->FC_reply_line);
    EXPECT_EQ(tab->FC_reply_line->line_key, under->Linekey);
    EXPECT_TRUE(tab->PA_tab_right_chat_reply->isVisible());
}

}  // namespace
