// The message box window: opening through the main window's opener, the box kinds, the
// memo lists page by page with the find bar, the rows, and the entry points of other windows.
#include <QElapsedTimer>
#include <QStackedWidget>

#include "controls/on_scroll_bar.h"
#include "core/date_time.h"
#include "edits/on_custom_edit.h"
#include "inout_box_fixture.h"
#include "model/model_routines.h"
#include "net/fs_client.h"

namespace {

void type_search(TFM_inout_box* box, const QString& text) {
    box->FC_find_edit->setFocus();
    box->FC_find_edit->SetText(text);
    QTest::keyClick(box->FC_find_edit, Qt::Key_Return);
}

// Scrolls the list to its end, as the wheel does, until the read-more page is in.
void scroll_to_end(TFM_inout_box* box) {
    box->TR_msg_list->SetTopUnits(box->TR_msg_list->MaxTopUnits());
    box->TR_msg_list->RefreshScrollbar();
    QApplication::processEvents();
}

}  // namespace

TEST_F(InoutBoxTest, OpenerShowsReceivedListPageByPageAndASecondOpenOnlyBringsItForward) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_msg);
    EXPECT_EQ(box->FC_curr_inout_top_btn, box->BTN_top_msg);
    EXPECT_EQ(box->FC_curr_msg_view_btn, box->BTN_msg_recv);
    EXPECT_EQ(box->size(), QSize(1000, 800));
    EXPECT_TRUE(box->PA_form->isEnabled());
    // The first page: the 20 newest received memos; their senders were asked for.
    QStringList page = keys(box);
    ASSERT_EQ(page.size(), 20);
    EXPECT_EQ(page.first(), "R249");
    EXPECT_EQ(page.last(), "R230");
    EXPECT_FALSE(ps_asks.isEmpty());
    EXPECT_EQ(box->FC_last_msg_date[mkb_recv], stamp(230));
    // Unread and read state of the rows.
    EXPECT_EQ(line_of(box, "R240")->unread_count, 1);
    EXPECT_EQ(line_of(box, "R241")->unread_count, 0);
    EXPECT_EQ(line_of(box, "R241")->extra().Value2, "FALSE");
    EXPECT_EQ(line_of(box, "R241")->extra().Value3, "recv");
    box->TR_msg_list->SetSelectedNode(node_of(box, "R247"));
    box->TR_msg_list->update();
    grab(box, "inout_box_received");

    // Scrolling to the end reads the next page below the cursor.
    scroll_to_end(box);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).size() == 40; }));
    EXPECT_EQ(keys(box).value(20), "R229");
    EXPECT_EQ(box_recv_msg_list().find_msg_key("R229"), line_of(box, "R229"));

    // Another open keeps the window, its kind and what it shows.
    main_context().open_inout_box(uibk_send_msg, "x");
    EXPECT_EQ(inout_box(), box);
    EXPECT_EQ(box->FC_inout_kind, uibk_recv_msg);
    EXPECT_EQ(box->FC_curr_msg_view_btn, box->BTN_msg_recv);
    EXPECT_EQ(keys(box).size(), 40);
}

TEST_F(InoutBoxTest, ALastShortPageEndsTheListAndAnEmptyListShowsTheEmptyPanel) {
    for (int n = 0; n < 25; ++n)
        store(QStringLiteral("R%1").arg(n, 2, 10, QChar('0')), "recv", n, "x");
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(keys(box).size(), 20);
    EXPECT_FALSE(box->TR_msg_list->FLastReadData);
    scroll_to_end(box);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).size() == 25; }));
    EXPECT_TRUE(box->TR_msg_list->FLastReadData);
    scroll_to_end(box);
    wait_until(200, [] { return false; });
    EXPECT_EQ(keys(box).size(), 25);

    // No sent memos: the empty panel in place of the list.
    QTest::mouseClick(box->BTN_msg_send, Qt::LeftButton);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PA_card_msg_empty->isVisible(); }));
    EXPECT_FALSE(box->TR_msg_list->isVisible());
    EXPECT_TRUE(keys(box).isEmpty());
}

TEST_F(InoutBoxTest, TwoWordSearchNarrowsTheListAndHidesRetractedMemos) {
    fill_store();
    store("X1", "recv", 400, "apple retracted", false, "COMMON", "Y");
    store("X2", "recv", 401, "100% sure", false);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // Without a search the retracted memo shows with the edited text as its subject.
    ASSERT_NE(line_of(box, "X1"), nullptr);
    EXPECT_TRUE(line_of(box, "X1")->retrieved);
    EXPECT_EQ(line_of(box, "X1")->extra().Subject, dictionary_text(8000461));

    type_search(box, "apple, pear");
    ASSERT_TRUE(
        wait_until(3000, [&] { return !keys(box).isEmpty() && !keys(box).contains("R249"); }));
    // The page held 20 memos; the retracted one among them is not shown.
    QStringList found = keys(box);
    EXPECT_EQ(found.size(), 19);
    EXPECT_FALSE(found.contains("X1"));
    for (const QString& key : found) {
        const int n = key.mid(1).toInt();
        EXPECT_TRUE(n % 7 == 0 || n % 11 == 0) << key.toStdString();
    }
    EXPECT_EQ(found.value(0), "R245");  // 245 = 7 * 35
    EXPECT_TRUE(box->FC_find_refresh_srh->isVisible());

    // "%" and "_" are no wildcards.
    type_search(box, "0%");
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box) == QStringList{"X2"}; }));
    type_search(box, "e_1");
    ASSERT_TRUE(wait_until(3000, [&] { return box->PA_card_msg_empty->isVisible(); }));
    EXPECT_TRUE(keys(box).isEmpty());
    // Esc in the edit resets the search.
    QTest::keyClick(box->FC_find_edit, Qt::Key_Escape);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).size() == 20; }));
    EXPECT_EQ(keys(box).value(0), "X2");
    EXPECT_TRUE(box->FC_find_edit_msg_txt.isEmpty());
}

TEST_F(InoutBoxTest, ClickingAnUnreadMemoShowsItAndSendsOneReceipt) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(line_of(box, "R240")->unread_count, 1);
    click_row(box, "R240");
    EXPECT_EQ(box->LA_msg_subject_text->text(), "note 240");
    EXPECT_EQ(box->FC_select_msg_lineinfo, line_of(box, "R240"));
    EXPECT_TRUE(box->PA_card_msg_sub_client->isVisible());
    EXPECT_EQ(line_of(box, "R240")->unread_count, 0);
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    // The same row again: nothing new; a read memo sends nothing.
    click_row(box, "R240");
    click_row(box, "R241");
    EXPECT_EQ(box->LA_msg_subject_text->text(), "note 241");
    EXPECT_EQ(box->FC_prev_select_msg_key, "R241");
    wait_until(300, [] { return false; });
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 1);
    // Ctrl+R replies to the shown received memo.
    QTest::keyClick(box, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(replies, QStringList{"R241"});

    // After a restart the memo comes back read from the store.
    QTest::mouseClick(box->BTN_msg_send, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).value(0) == "S059"; }));
    QTest::mouseClick(box->BTN_msg_recv, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).value(0) == "R249"; }));
    EXPECT_EQ(line_of(box, "R240")->unread_count, 0);
    EXPECT_EQ(line_of(box, "R230")->unread_count, 1);
}

TEST_F(InoutBoxTest, SentListRowsCarryReadStateAndPicturesOpenTheRightThings) {
    fill_store();
    TFM_inout_box* box = open(uibk_send_msg);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FC_curr_msg_view_btn, box->BTN_msg_send);
    ASSERT_EQ(keys(box).value(0), "S059");
    EXPECT_EQ(line_of(box, "S059")->extra().Value2, "TRUE");  // CONFIRM_NI
    EXPECT_EQ(line_of(box, "S058")->extra().Value2, "FALSE");
    EXPECT_EQ(line_of(box, "S059")->extra().Value3, "send");
    EXPECT_EQ(line_of(box, "S059")->read_user_ids, "lee|park|");
    grab(box, "inout_box_sent");
    // A double click opens the read window of a sent memo.
    click_row(box, "S059");
    const TRect r = box->TR_msg_list->DisplayRect(node_of(box, "S059"));
    QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, QPoint(r.Left + 200, r.Top + 10));
    EXPECT_EQ(opened, QStringList{"S059|send"});

    // On a received row the picture opens the sender's card.
    QTest::mouseClick(box->BTN_msg_recv, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).value(0) == "R249"; }));
    box->TR_msg_list->repaint();
    const auto* row = node_of(box, "R249")->DataAs<TNY_msglist_item>();
    ASSERT_FALSE(row->Fpic_rect.is_empty());
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {},
                      QPoint(row->Fpic_rect.Left + 20, row->Fpic_rect.Top + 20));
    EXPECT_EQ(profiles, QStringList{"lee"});
}

TEST_F(InoutBoxTest, OtherWindowsAddDeleteAndSyncOnlyTheShownList) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    TNY_info_message_record m;
    m.msg_key = "NEW1";
    m.send_id = "kim";
    m.send_name = "Kim";
    m.recvids = "lee|choi|";
    m.recvnames = "Lee,Choi";
    m.subject = "sent meanwhile";
    m.send_date = stamp(1000);
    // A sent memo while the received list shows: nothing.
    box->PL_add_msg_list(m, "send");
    EXPECT_FALSE(keys(box).contains("NEW1"));
    QTest::mouseClick(box->BTN_msg_send, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).value(0) == "S059"; }));
    box->PL_add_msg_list(m, "res");
    EXPECT_FALSE(keys(box).contains("NEW1"));
    box->PL_add_msg_list(m, "send");
    EXPECT_EQ(keys(box).value(0), "NEW1");
    EXPECT_EQ(keys(box).size(), 21);
    EXPECT_EQ(box_send_msg_list().find_msg_key("NEW1"), line_of(box, "NEW1"));

    // Deleting the shown memo from elsewhere forgets it.
    click_row(box, "S058");
    ASSERT_NE(box->FC_select_msg_lineinfo, nullptr);
    box->PL_delete_inout_msg("S058", "recv");
    EXPECT_TRUE(keys(box).contains("S058"));
    box->PL_delete_inout_msg("S058", "send");
    EXPECT_FALSE(keys(box).contains("S058"));
    EXPECT_EQ(box->FC_select_msg_lineinfo, nullptr);
    EXPECT_FALSE(box->PA_card_msg_sub_client->isVisible());
    EXPECT_EQ(box_send_msg_list().find_msg_key("S058"), nullptr);

    // A memo read elsewhere loses its unread mark.
    QTest::mouseClick(box->BTN_msg_recv, Qt::LeftButton);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).value(0) == "R249"; }));
    box->PL_msg_list_sync("R240");
    EXPECT_EQ(line_of(box, "R240")->unread_count, 0);
}

TEST_F(InoutBoxTest, BoxKindsOpenTheirCardAndTopButton) {
    struct Case {
        int kind;
        bool block_chat, block_msg, web;
        const char* card;
        const char* top;
    };
    for (const Case& k :
         std::vector<Case>{{uibk_unread_msg, false, false, false, "CARD_msg", "BTN_top_msg"},
                           {uibk_chat, false, false, false, "CARD_chat", "BTN_top_chat"},
                           {uibk_chat, true, false, false, "CARD_msg", "BTN_top_msg"},
                           {uibk_chat, true, true, false, "CARD_msg", "BTN_top_link"},
                           {uibk_link, false, false, false, "CARD_msg", "BTN_top_link"},
                           {uibk_file, false, false, false, "CARD_msg", "BTN_top_msg"},
                           {uibk_recv_msg_bl, false, true, false, "CARD_msg", "BTN_top_link"},
                           {uibk_web, false, false, false, "CARD_web", "BTN_top_web"},
                           {uibk_absent_phone, false, false, false, "CARD_phone", "BTN_top_tel"}}) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_use_block_chat = k.block_chat;
            c.Env_use_block_msg = k.block_msg;
            c.Env_use_inout_box_web = k.web;
            c.Env_use_inout_box_web_url = "http://127.0.0.1:1/box";
        });
        pages.clear();
        TFM_inout_box* box = open(k.kind, "no such group");
        ASSERT_NE(box, nullptr);
        const std::string what = std::to_string(k.kind);
        EXPECT_EQ(box->CARD_panel_main->currentWidget()->objectName(), k.card) << what;
        ASSERT_NE(box->FC_curr_inout_top_btn, nullptr) << what;
        EXPECT_EQ(box->FC_curr_inout_top_btn->objectName(), k.top) << what;
        EXPECT_FALSE(box->BTN_top_link->isVisible()) << what;
        EXPECT_EQ(box->BTN_top_chat->isVisible(), !k.block_chat) << what;
        if (k.kind == uibk_web) {
            EXPECT_EQ(pages, QStringList{"http://127.0.0.1:1/box"});
            EXPECT_FALSE(box->BTN_top_web->isVisible());
        }
        if (k.kind == uibk_unread_msg) EXPECT_EQ(box->FC_curr_msg_view_btn, box->BTN_msg_unread);
        // The bars found by class are the box's two, scaled (any other widget taken for a bar
        // would be read past its end).
        QStringList bars;
        for (TOnScrollBar* bar : box->findChildren<TOnScrollBar*>()) {
            EXPECT_EQ(bar->DefaultWidth, config()->get_scale_factor(10)) << what;
            bars << bar->objectName();
        }
        bars.sort();
        EXPECT_EQ(bars, QStringList({"SCR_view_chat_list_vert", "SCR_view_msg_list_vert"})) << what;
        box->FC_force_close = true;
        delete box;
        EXPECT_EQ(inout_box(), nullptr);
    }
}

TEST_F(InoutBoxTest, BusyClicksWaitThenDropAndCloseIsRefusedWhileReading) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // The shown top button does nothing.
    box->BTN_top_buttonClick(box->BTN_top_msg);
    EXPECT_EQ(keys(box).size(), 20);
    // A click while a page is read waits about a second, then is dropped.
    box->FC_reading_list = true;
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(box->BTN_top_chat, Qt::LeftButton);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_msg);
    // Closing is refused while reading.
    EXPECT_FALSE(box->close());
    EXPECT_TRUE(box->isVisible());
    box->FC_reading_list = false;
    // A transcript load the main window never ends: the second refused close clears it.
    box->FC_chat_loading_data = true;
    EXPECT_FALSE(box->close());
    EXPECT_FALSE(box->close());
    EXPECT_FALSE(box->FC_chat_loading_data);
    QPointer<TFM_inout_box> gone(box);
    EXPECT_TRUE(box->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(inout_box(), nullptr);
}

TEST_F(InoutBoxTest, EscAfterAPopupOnlyClearsThePendingFlagAndArrowKeysAreLimited) {
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // Arrow keys: one move per 500 ms.
    click_row(box, "R249");
    box->TR_msg_list->setFocus();
    QTest::keyClick(box->TR_msg_list, Qt::Key_Down);
    QTest::keyClick(box->TR_msg_list, Qt::Key_Down);
    EXPECT_EQ(box->FC_select_msg_lineinfo->Linekey, "R248");
    wait_until(550, [] { return false; });
    QTest::keyClick(box->TR_msg_list, Qt::Key_Down);
    EXPECT_EQ(box->FC_select_msg_lineinfo->Linekey, "R247");

    QPointer<TFM_inout_box> alive(box);
    picker_escape_pending() = true;
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(picker_escape_pending());
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(InoutBoxTest, RowDatesAreRelativeWithinADayThenCalendarDates) {
    TDateTime now = 0;
    ASSERT_TRUE(try_stamp_to_datetime("20240315120000000", now));
    const auto utc = [](const QString& local_stamp) {
        TDateTime v = 0;
        EXPECT_TRUE(try_stamp_to_datetime(local_stamp, v));
        // The stamp given as local time, written back as the UTC stamp of that moment.
        const QDateTime local = QDateTime::fromString(local_stamp.left(14), "yyyyMMddHHmmss");
        return local.toUTC().toString("yyyyMMddHHmmss") + "000";
    };
    for (const auto& [local, expected] : std::vector<std::pair<QString, QString>>{
             {"20240315115930000", dictionary_text(800004)},
             {"20240315114500000", fill_text_argument(dictionary_text(800002), "15")},
             {"20240315090000000", fill_text_argument(dictionary_text(800003), "3")},
             {"20240314110000000", dictionary_text(8000222)},
             {"20240313110000000", "03-13"},
             {"20231231110000000", "2023-12-31"}}) {
        EXPECT_EQ(msg_row_date_text(utc(local), {}, now), expected) << local.toStdString();
    }
    // A month's last day seen on the next month's first is yesterday too.
    TDateTime march = 0;
    ASSERT_TRUE(try_stamp_to_datetime("20240301100000000", march));
    EXPECT_EQ(msg_row_date_text(utc("20240229090000000"), {}, march), dictionary_text(8000222));
    // Without a UTC stamp the local one counts.
    EXPECT_EQ(msg_row_date_text("00000000000000000", "20240313110000000", now), "03-13");
}

TEST_F(InoutBoxTest, BlockedWordsLeaveTheFindEditAndErrorsReenableTheWindow) {
    update_config([](TNY_dadi_config& c) { c.Env_search_block_words = "secret,hidden"; });
    fill_store();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    box->FC_find_edit->SetText("apple secret");
    EXPECT_EQ(box->FC_find_edit->Text(), "apple ");
    ASSERT_EQ(hints.size(), 1);
    // The notice names the whole list, as the main window's find boxes do.
    EXPECT_EQ(hints[0], fill_text_argument(dictionary_text(1000105), "secret hidden"));
    EXPECT_EQ(box->FC_find_edit->SelStart(), 6);
    // A plain word only shows the reset button.
    box->FC_find_edit->SetText("apple");
    EXPECT_EQ(hints.size(), 1);
    EXPECT_TRUE(box->FC_find_refresh_srh->isVisible());

    // A fetch error shown to the user: flags cleared, the window usable, a 5 s notice later.
    box->FC_reading_list = true;
    box->PA_form->setEnabled(false);
    box->PL_error_packet_object(nullptr, "page failed", uep_error_display);
    EXPECT_FALSE(box->FC_reading_list);
    EXPECT_TRUE(box->PA_form->isEnabled());
    ASSERT_TRUE(wait_until(1000, [&] { return hints.contains("page failed"); }));
    box->PL_callback_network_error("down", false);
    wait_until(100, [] { return false; });
    EXPECT_FALSE(hints.contains("down"));
}
