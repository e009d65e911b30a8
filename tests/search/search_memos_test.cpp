// The search window's memo card and its commands on a real memo store, driven by clicks and
// keys; what the commands ask is checked at the window's calls.
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatview/on_chat_view.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/shell_helpers.h"
#include "localdb/sqlite_db.h"
#include "memo/recv_msg_view.h"
#include "search_fixture.h"

namespace {

// QTest takes the position in the widget's own coordinates, so the centre comes from rect();
// geometry() would give a point measured in the parent.
void click(TOnGraphicButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Read once at program start, so the stamps stored by a test and the date texts it expects are
// built from the same day.
const QDate kToday = QDate::currentDate();

// The memo keys of the rows in order.
QStringList keys(TFM_srh_user* w) {
    // Nodes that hold no memo are passed over, so the size of this list is the number of memos
    // shown and not the number of tree nodes.
    QStringList out;
    for (TOnTreeNode* node : w->TR_search_msg_list->Items.Nodes())
        if (const auto* m = node->DataAs<TNY_local_message>()) out << m->msg_key;
    return out;
}
// Gives nullptr when no row holds the key. A test that dereferences the result directly depends on
// an earlier check of keys() to know that the row is there.
TOnTreeNode* node_of(TFM_srh_user* w, const QString& key) {
    for (TOnTreeNode* node : w->TR_search_msg_list->Items.Nodes())
        if (const auto* m = node->DataAs<TNY_local_message>(); m && m->msg_key == key) return node;
    return nullptr;
}
void click_row(TFM_srh_user* w, const QString& key) {
    TOnTreeNode* node = node_of(w, key);
    // A failed ASSERT leaves only this helper. The calling test runs on, and its next checks then
    // look at whatever memo was shown before.
    ASSERT_NE(node, nullptr) << key.toStdString();
    // The row has to be scrolled into view before its rectangle is read, because the click goes to
    // the centre of that rectangle and would miss a row lying outside the visible part.
    w->TR_search_msg_list->MakeVisible(node);
    const TRect r = w->TR_search_msg_list->DisplayRect(node);
    QTest::mouseClick(w->TR_search_msg_list, Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
}
// Waits until no memo read runs.
bool read_done(TFM_srh_user* w) {
    // FSyncData is set while a read runs, and it is already set when the click that starts the
    // read returns. Asking right after a click therefore waits for that read. Asked before any
    // read has begun, the answer is true at once.
    return SearchWindowTest::wait_until(5000, [w] { return !w->TR_search_msg_list->FSyncData; });
}

}  // namespace

// The bounds are 17-digit stamps, date and then time down to the millisecond. The end bound is
// midnight of the following day, so a memo belongs to the period when its stamp sorts below it.
// 2026-12-31 shows the carry into the next year.
TEST(SearchMemoBounds, TheEndDayCountsWholeAndRecipientsShowTheOthersCount) {
    EXPECT_EQ(srh_msg_start_bound("2026-03-01"), "20260301000000000");
    EXPECT_EQ(srh_msg_end_bound("2026-03-01"), "20260302000000000");
    EXPECT_EQ(srh_msg_end_bound("2026-12-31"), "20270101000000000");
    // Both strings have 17 digits, so text order equals time order. They first differ in the
    // eighth digit, 2 against 1, which puts the last millisecond of March 1 below the bound.
    EXPECT_GT(srh_msg_end_bound("2026-03-01"), QString("20260301235959999"));
    // A count of one means there are no others, so the name stands alone. The pane test further
    // down has the case with three recipients.
    EXPECT_EQ(srh_recipients_text("Lee", 1), "Lee");
    TNY_local_message m;
    m.msg_send_id = "kim";
    m.msg_recv_ids = "kim|lee|";
    // Kim is both the sender and a recipient here. One's own id is dropped in both roles, which
    // leaves only lee.
    EXPECT_EQ(srh_reply_all_ids(m, "kim"), "lee|");
    m.msg_send_id = "park";
    m.msg_recv_ids = "lee|kim|park|";
    // Taking kim out of lee, kim, park leaves lee and park. The sender park is already among them
    // and is not added a second time.
    EXPECT_EQ(srh_reply_all_ids(m, "kim"), "lee|park|");
}

TEST_F(SearchWindowTest, TheMemoCardFindsEveryMemoAcrossPagesAndTheLastSecond) {
    // 120 memos a minute apart today, two in the end day's last second and two pairs that
    // share a stamp across the page boundary (rows 50/51 and 100/101 of the newest-first list).
    for (int n = 0; n < 120; ++n)
        store(QStringLiteral("M%1").arg(n, 3, 10, QChar('0')), n % 3 ? "recv" : "send",
              stamp_on(kToday.addDays(-1), n), QStringLiteral("note %1").arg(n));
    // Midnight of the next day is the exclusive end of the period, so 235959999 is the last stamp
    // that still falls inside today.
    const QString last = kToday.toString("yyyyMMdd") + "235959";
    store("LATE1", "recv", last + "500", "late one");
    store("LATE2", "recv", last + "999", "late two");
    // Rows 49 and 50 (0-based) of the newest-first order share a stamp.
    const QString shared = stamp_on(kToday.addDays(-1), 120 - 48);
    // Counted from 0, LATE2 and LATE1 take rows 0 and 1, and M119 down to M073 take rows 2 to 48.
    // Minute 72 then covers rows 49 to 51 with M072 and the twins, so a page that ends after 50
    // rows cuts through equal stamps. Continuing by the stamp alone would lose or repeat a memo
    // there.
    store("TWIN_A", "recv", shared, "twin a");
    store("TWIN_B", "recv", shared, "twin b");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    EXPECT_EQ(w->CARD_search->currentWidget(), w->CARD_msg);
    // The end date starts out as today, which is why the two late memos are found without touching
    // the period.
    EXPECT_EQ(w->LA_search_msg_edate->text(), kToday.toString("yyyy-MM-dd"));
    EXPECT_EQ(w->CB_search_msg_type->count(), 4);
    ASSERT_TRUE(read_done(w));
    QStringList got = keys(w);
    // The first read stops at one page although 124 memos match.
    EXPECT_EQ(got.size(), kSrhMsgPage);
    EXPECT_EQ(got.mid(0, 2), (QStringList{"LATE2", "LATE1"}));
    // Scrolling to the end reads the next pages until none is left.
    for (int round = 0; round < 5 && !w->TR_search_msg_list->FLastReadData; ++round) {
        // Reaching the end of the list is what asks for the next page. The loop gives up after
        // five rounds, so a read that never reports the last page fails the counts below instead
        // of hanging the test.
        w->TR_search_msg_list->EndScroll();
        w->TR_search_msg_list->RefreshScrollbar();
        // Pending events are handled before the wait, because read_done also answers true when the
        // next read has not begun yet.
        QApplication::processEvents();
        ASSERT_TRUE(read_done(w));
    }
    got = keys(w);
    // 120 numbered memos, two late ones and two twins make 124. The list size reveals a lost memo,
    // and the set size below reveals a repeated one that would otherwise make up for a loss.
    EXPECT_EQ(got.size(), 124);
    EXPECT_TRUE(got.contains("TWIN_A"));
    EXPECT_TRUE(got.contains("TWIN_B"));
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), 124) << "no memo is read twice";
    grab(w, "search_memos_list");

    // A keyword on the subject field narrows the kind and period.
    w->CB_search_msg_type->setCurrentIndex(2);
    QTest::keyClicks(w->ED_search_msg_keyword, "twin");
    QTest::keyClick(w->ED_search_msg_keyword, Qt::Key_Return);
    ASSERT_TRUE(read_done(w));
    // A new search replaces the rows gathered so far instead of adding to them. Of the two equal
    // stamps, TWIN_B comes first.
    EXPECT_EQ(keys(w), (QStringList{"TWIN_B", "TWIN_A"}));
}

TEST_F(SearchWindowTest, TheKindButtonsChooseTheFieldsAndTheRowsShowTheMemo) {
    store("R1", "recv", stamp_on(kToday, 1), "hello there", "kim|");
    // The Y makes the list and the pane show a fixed dictionary text in place of the subject, so
    // the word secret must not appear in either.
    store("R2", "recv", stamp_on(kToday, 2), "secret", "kim|", "Y");
    store("S1", "send", stamp_on(kToday, 3), "to three", "lee|park|choi|");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    EXPECT_EQ(keys(w), (QStringList{"S1", "R2", "R1"}));
    EXPECT_EQ(node_of(w, "R2")->DataAs<TNY_local_message>()->msg_subject, dictionary_text(8000461));

    click(w->BTN_msg_recv);
    ASSERT_TRUE(read_done(w));
    EXPECT_EQ(keys(w), (QStringList{"R2", "R1"}));
    // The field list depends on the kind: four entries when all memos are searched, three for
    // received ones. The placeholder of the keyword box changes with it.
    EXPECT_EQ(w->CB_search_msg_type->count(), 3);
    EXPECT_EQ(w->CB_search_msg_type->itemText(0), dictionary_text(8000979));
    EXPECT_EQ(w->ED_search_msg_keyword->placeholderText(), dictionary_text(8000982));
    // The chosen kind again searches nothing anew.
    w->ED_search_msg_keyword->setText("zzz");
    click(w->BTN_msg_recv);
    ASSERT_TRUE(read_done(w));
    EXPECT_EQ(keys(w).size(), 2);
    // Cleared before the kind changes, since that change does search and would otherwise take zzz
    // along as the keyword.
    w->ED_search_msg_keyword->clear();

    click(w->BTN_msg_all);
    ASSERT_TRUE(read_done(w));
    click_row(w, "S1");
    EXPECT_TRUE(w->PA_search_msg_view->isVisible());
    EXPECT_FALSE(w->PA_search_msg_view_empty->isVisible());
    EXPECT_EQ(w->LA_msg_subject_text->text(), "to three");
    // S1 went to lee, park and choi. The label names the first recipient and counts the others, 3
    // - 1 = 2.
    EXPECT_EQ(w->LA_msg_recv_user->text(), "Lee " + dictionary_text(3110).replace("%s", "2"));
    // The commands follow the kind of memo: a sent one offers resend and hides reply, while the
    // received R1 further down offers reply to all.
    EXPECT_TRUE(w->BTN_tab_resend_msg->isVisible());
    EXPECT_FALSE(w->BTN_tab_reply_msg->isVisible());
    grab(w, "search_memos_pane");
    // Down shows the next memo; the same memo clicked again changes nothing.
    QTest::keyClick(w->TR_search_msg_list, Qt::Key_Down);
    // The rows run S1, R2, R1, so one step down from S1 lands on R2, and the pane follows the
    // keyboard just as it follows the mouse.
    EXPECT_EQ(w->FC_current_select_msg_key, "R2");
    EXPECT_EQ(w->LA_msg_subject_text->text(), dictionary_text(8000461));
    // A marker text: filling the pane again would overwrite it. It survives the click on R2, so
    // choosing the memo already shown does not reload it.
    w->LA_msg_subject_text->setText("untouched");
    click_row(w, "R2");
    EXPECT_EQ(w->LA_msg_subject_text->text(), "untouched");
    QTest::keyClick(w->TR_search_msg_list, Qt::Key_Down);
    EXPECT_EQ(w->LA_msg_recv_user->text(), "Kim");
    EXPECT_TRUE(w->BTN_tab_reply_all_msg->isVisible());
}

TEST_F(SearchWindowTest, ThePaneCommandsAskTheRightWindowsAndMessages) {
    // A memo from park to kim and lee. With the window's user among the recipients and somebody
    // else as sender, reply, reply to all and chat each have a different correct target.
    store("R1", "recv", stamp_on(kToday, 1), "hello", "kim|lee|", {}, "park");
    store("S1", "send", stamp_on(kToday, 2), "mine", "kim|");
    store("S2", "send", stamp_on(kToday, 3), "to lee", "lee|");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));

    click_row(w, "R1");
    click(w->BTN_tab_reply_all_msg);
    click(w->BTN_tab_reply_msg);
    click(w->BTN_tab_forward_msg);
    // Each entry holds the kind of compose window, the memo key and the recipients. Reply to all
    // takes kim out of kim and lee and appends the sender park, reply goes to park alone, and
    // forward starts with no recipients.
    EXPECT_EQ(composed, (QStringList{"3|R1|lee|park|", "2|R1|park", "4|R1|"}))
        << "reply to all never includes oneself";
    w->PM_msg_chat->trigger();
    EXPECT_EQ(chats, QStringList{"park"});
    // Recipients label: two people give the people list, a received memo with one the card.
    QTest::mouseClick(w->LA_msg_recv_user, Qt::LeftButton);
    EXPECT_EQ(people_lists, QStringList{"14:kim|lee|"});
    QTest::mouseClick(w->LA_msg_send_user, Qt::LeftButton);
    EXPECT_EQ(profiles, QStringList{"park"});

    click_row(w, "S1");
    // Hints pile up over the test, so they are emptied to let the next check compare the whole
    // list.
    hints.clear();
    w->PM_msg_chat->trigger();
    EXPECT_EQ(hints, QStringList{dictionary_text(500186)}) << "no chat with oneself";
    composed.clear();
    click(w->BTN_tab_resend_msg);
    // Resend keeps the recipients of the original memo, here kim, unlike forward.
    EXPECT_EQ(composed, QStringList{"5|S1|kim|"});

    // Delete asks first; declining keeps the row, OK posts the sent memo's message.
    {
        // The script answers the dialogs opened within this block. Each answer is given before the
        // click, because the click does not return until its dialog has been answered.
        TNY_dialog_script script;
        script.answer(umk_cancel);
        click(w->BTN_tab_delete_msg);
        EXPECT_TRUE(work.isEmpty());
        script.answer(umk_ok);
        click(w->BTN_tab_delete_msg);
        EXPECT_EQ(script.asked().size(), 2u);
    }
    // The message number depends on the kind of memo: 100007 for the sent S1, and 100006 for the
    // received R1 at the end of this test.
    EXPECT_EQ(work, QStringList{"100007:S1"});
    // Deleting the chosen memo also takes its row away and returns the pane to its empty state, so
    // a row has to be clicked again before the next command.
    EXPECT_FALSE(keys(w).contains("S1"));
    EXPECT_FALSE(w->PA_search_msg_view->isVisible());
    EXPECT_TRUE(w->PA_search_msg_view_empty->isVisible());
    click_row(w, "R1");
    {
        TNY_dialog_script script;
        script.answer(umk_ok);
        click(w->BTN_tab_delete_msg);
    }
    // Entry 0 is still the deletion of S1. value() yields an empty string when there is no second
    // entry, so a missing post fails the comparison instead of stopping the program.
    EXPECT_EQ(work.value(1), "100006:R1");
}

TEST_F(SearchWindowTest, DownloadAllAndTranslateAreRefusedWithoutTheRight) {
    store("F1", "recv", stamp_on(kToday, 1), "files", "kim|", {}, "park", "a.txt|b.txt|");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    click_row(w, "F1");
    ASSERT_TRUE(w->LA_msg_filelist->isVisible());
    // With the sender named here the download is refused with a hint. Once the name is cleared,
    // the same click on the same memo goes through.
    other_org = "park";
    QTest::mouseClick(w->LA_msg_filelist, Qt::LeftButton);
    EXPECT_EQ(hints, QStringList{dictionary_text(8000555)});
    EXPECT_TRUE(downloads.isEmpty());
    other_org.clear();
    QTest::mouseClick(w->LA_msg_filelist, Qt::LeftButton);
    // One request carries the memo key and covers both files; there is no request per file.
    EXPECT_EQ(downloads, QStringList{"F1"});
    update_config([](TNY_dadi_config& c) { c.Env_permit_member = false; });
    // The hint from the first refusal is still in the list and would spoil the comparison below.
    hints.clear();
    QTest::mouseClick(w->LA_msg_filelist, Qt::LeftButton);
    w->PM_msg_trans->trigger();
    EXPECT_EQ(hints, (QStringList{dictionary_text(8000570), dictionary_text(8000568)}));
    // The count stays at the one download made before the permission was taken away.
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(SearchWindowTest, AReadOfAClosedWindowIsDropped) {
    for (int n = 0; n < 60; ++n)
        store(QStringLiteral("M%1").arg(n), "recv", stamp_on(kToday, n), "x");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    // The window is destroyed straight after the click, without read_done, because waiting would
    // let the read finish while its window still exists.
    w->FC_force_close = true;
    delete w;
    // The pool's rows arrive for no window: nothing is touched.
    QThreadPool::globalInstance()->waitForDone(5000);
    delay(50);
    EXPECT_EQ(srh_user_form(), nullptr);
}

TEST_F(SearchWindowTest, TheCalendarSetsTheDateAndAStoreFailureEndsTheRead) {
    // Forty days back lies outside the period the window opens with and inside the sixty days
    // chosen later, so the same memo serves both checks.
    store("R1", "recv", stamp_on(kToday.addDays(-40), 1), "old one");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    EXPECT_TRUE(keys(w).isEmpty()) << "older than a month";
    EXPECT_TRUE(w->LA_search_msg_list_empty->isVisible());
    QTest::mouseClick(w->LA_search_msg_sdate, Qt::LeftButton);
    ASSERT_TRUE(w->FC_calendar->isVisible());
    EXPECT_EQ(w->FC_calendar->maximumDate(), kToday);
    // The signal is emitted directly, so the test does not depend on which month the calendar
    // shows or where the day is drawn.
    emit w->FC_calendar->clicked(kToday.addDays(-60));
    EXPECT_FALSE(w->FC_calendar->isVisible());
    EXPECT_EQ(w->LA_search_msg_sdate->text(), kToday.addDays(-60).toString("yyyy-MM-dd"));
    click(w->BTN_search_msg_filter);
    // A second search while one runs is not started.
    EXPECT_TRUE(w->TR_search_msg_list->FSyncData);
    // The serial would change with a new search. The same value after the second click shows that
    // the click was ignored and did not queue another read.
    const int serial = w->FC_msg_search_serial;
    click(w->BTN_search_msg_filter);
    EXPECT_EQ(w->FC_msg_search_serial, serial);
    ASSERT_TRUE(read_done(w));
    EXPECT_EQ(keys(w), QStringList{"R1"});
    EXPECT_TRUE(w->TR_search_msg_list->isVisible());

    // Without the memo table the read fails: no rows, and the next read may start.
    {
        TNY_db_session s(msg_connection());
        // Renaming keeps the rows but removes the table name the read asks for, so the query
        // itself fails. That is a different case from a query that finds nothing.
        ASSERT_TRUE(s.exec("ALTER TABLE tbl_message RENAME TO gone"));
    }
    click(w->BTN_search_msg_filter);
    ASSERT_TRUE(read_done(w));
    EXPECT_TRUE(keys(w).isEmpty());
    // The flag has to be cleared after a failure too. Left set, it would make the window refuse
    // further searches, just as it refused the second click above.
    EXPECT_FALSE(w->TR_search_msg_list->FSyncData);
}

TEST_F(SearchWindowTest, SaveWritesTheMemosTextToTheChosenFile) {
    // The program true exits at once and does nothing, so a save that opens its result starts no
    // desktop program during the test. The setting is global, which is why the last line of the
    // test puts the usual programs back.
    set_shell_programs(QStringLiteral("true"), QStringLiteral("true"));
    store("R1", "recv", stamp_on(kToday, 1), "minutes");
    // The current calls are copied and one is replaced, so the rest of the fixture's calls stay in
    // place.
    TNY_srh_user_calls c = srh_user_calls();
    c.save_text = [](const TNY_local_message& m, const QString&) {
        return "Subject : " + m.msg_subject;
    };
    set_srh_user_calls(c);
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    click_row(w, "R1");
    const QString path = dir.path() + "/minutes.txt";
    {
        TNY_dialog_script script;
        script.answer(umk_ok, path, udk_file_dialog);
        w->PM_msg_save->trigger();
        ASSERT_EQ(script.asked().size(), 1u);
        // The suggested file name is the memo's subject with .txt added.
        EXPECT_EQ(script.asked()[0].text("file_name"), "minutes.txt");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Subject : minutes");
    // A cancelled dialog writes nothing.
    QFile::remove(path);
    {
        TNY_dialog_script script;
        script.answer(umk_cancel, {}, udk_file_dialog);
        w->PM_msg_save->trigger();
    }
    EXPECT_FALSE(QFile::exists(path));
    set_shell_programs(QStringLiteral("xdg-open"), QStringLiteral("pkexec"));
}

TEST_F(SearchWindowTest, TheMemoPaneListsEachAttachmentWithTheTotal) {
    // Each attachment takes four fields with its name in the second, so these eight fields
    // describe two files. The label's leading 2 is this number of files, not of fields.
    store("F2", "recv", stamp_on(kToday, 1), "files", "kim|", {}, "lee",
          "1|plan.pdf|1024|s1|1|team.xlsx|2048|s2");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    click_row(w, "F2");
    ASSERT_TRUE(w->LV_msg_files->isVisible());
    QStringList names;
    // A line without chat data gives null and is skipped. The url is cut down to its file name, so
    // the check does not depend on the folder in front of it.
    for (int i = 0; i < w->LV_msg_files->LineCount(); ++i)
        if (const TNYChatLineInfo* l = w->LV_msg_files->PeekChatLineInfo(i))
            names << QFileInfo(l->url).fileName();
    EXPECT_TRUE(names.contains("plan.pdf")) << qPrintable(names.join(','));
    EXPECT_TRUE(names.contains("team.xlsx")) << qPrintable(names.join(','));
    EXPECT_TRUE(w->LA_msg_filelist->text().startsWith("2 attached ("))
        << qPrintable(w->LA_msg_filelist->text());
}

TEST_F(SearchWindowTest, AHighlightedWriteMarksTheSearchKeywordInTheBody) {
    store("H1", "recv", stamp_on(kToday, 1), "tides");
    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    click_row(w, "H1");
    // The keyword is set without pressing Return, so no search runs. The highlighting takes the
    // text that stands in the box when the body is written.
    w->ED_search_msg_keyword->setText("body");
    w->PL_write_msg_content("<p>the body of the body</p>", true);
    TWebContainerView* view = w->FC_web_msg_edit->browser();
    ASSERT_NE(view, nullptr);
    // The selector compares the whole style text, so a different colour or even different spacing
    // in the marking code gives 0. The word body occurs twice in the paragraph, hence two spans.
    const auto marked = view->host()->RunAppScript(
        "document.querySelectorAll('span[style=\"color:#FF0000; background-color:#FFFF00\"]')"
        ".length",
        5000);
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(marked->toInt(), 2);
}

TEST_F(SearchWindowTest, ThePaneShowsTheReceiptStripSurveyPictureAndFoldsItsRows) {
    // A reserved survey memo kim sent to Lee with Park in copy and a file, and a memo Lee
    // sent that only notes it was not read.
    TNY_info_message_record r;
    r.msg_key = "RES1";
    r.msg_kind = "send";
    r.msg_gubun = "COMMON";
    r.subject = "reserved";
    r.send_id = "kim";
    r.send_name = "Kim";
    r.send_date = stamp_on(kToday, 2);
    // Eight date digits and nine time digits give a stamp of 17, set three days ahead so that the
    // memo is still waiting to go out.
    r.res_date = kToday.addDays(3).toString("yyyyMMdd") + "090000000";
    r.dest_recvids = "lee|";
    r.dest_recvnames = "Lee";
    r.dest_refer_recvids = "park|";
    r.dest_refer_recvnames = "Park";
    r.srh_contents = "survey body";
    r.decypt_content = "<p>survey body</p>";
    r.file_list = "1|plan.pdf|1024|s1";
    QString error;
    ASSERT_TRUE(insert_tbl_message(r, false, error)) << error.toStdString();
    {
        // The survey mark of the row ("1"); the store's own writes keep the receipt flag there.
        TNY_db_session s(msg_connection());
        // Only RES1 gets the mark, so NOREAD1 can later show that the survey row disappears again.
        ASSERT_TRUE(s.exec("UPDATE tbl_message SET msg_etc3 = '1' WHERE msg_key = 'RES1'"));
    }
    // The copy brings along the reservation, the copy recipients and the attachment, so each of
    // these has to be cleared for the plain memo.
    TNY_info_message_record n = r;
    n.msg_key = "NOREAD1";
    n.msg_kind = "recv";
    n.msg_gubun = "NO_READ";
    n.send_id = "lee";
    n.send_name = "Lee";
    n.res_date.clear();
    n.dest_recvids = "kim|";
    n.dest_refer_recvids.clear();
    n.file_list.clear();
    n.send_date = stamp_on(kToday, 1);
    ASSERT_TRUE(insert_tbl_message(n, false, error)) << error.toStdString();

    TFM_srh_user* w = open();
    ASSERT_NE(w, nullptr);
    click(w->BTN_search_msg);
    ASSERT_TRUE(read_done(w));
    click_row(w, "RES1");
    ASSERT_TRUE(w->PA_search_msg_view->isVisible());
    EXPECT_TRUE(w->SP_res_panel->isVisible());
    EXPECT_EQ(w->BTN_res_date->Caption(), date_text_by_locale(r.res_date, false, false, false));
    EXPECT_FALSE(w->PM_msg_retrieve->isVisible()) << "a reserved memo is cancelled, not retracted";
    EXPECT_TRUE(w->LA_msg_survey->isVisible());
    EXPECT_EQ(w->LA_msg_survey_detail->text(), dictionary_text(8000851));
    ASSERT_NE(w->IMG_msg_users->pixmap().isNull(), true) << "the sender's picture";
    grab(w, "search-memo-pane-strip");

    // The fold buttons hide and show the refer row and the attachment list.
    ASSERT_TRUE(w->LA_msg_recv_refer_user->isVisible());
    ASSERT_TRUE(w->LV_msg_files->isVisible());
    // The two folds are independent. Closing the refer row leaves the attachments visible, and
    // opening it again further down does not bring back the attachments folded in between.
    click(w->BTN_msg_recv_open);
    EXPECT_FALSE(w->LA_msg_recv_refer_user->isVisible());
    EXPECT_TRUE(w->LV_msg_files->isVisible());
    click(w->BTN_msg_file_open);
    EXPECT_FALSE(w->LV_msg_files->isVisible());
    click(w->BTN_msg_recv_open);
    EXPECT_TRUE(w->LA_msg_recv_refer_user->isVisible());
    EXPECT_FALSE(w->LV_msg_files->isVisible());

    // The picture opens the sender's card.
    QTest::mouseClick(w->IMG_msg_users, Qt::LeftButton, {}, w->IMG_msg_users->rect().center());
    EXPECT_TRUE(profiles.contains("kim")) << qPrintable(profiles.join(','));

    // An unread-only memo: the strip says so; no survey row, no folds.
    click_row(w, "NOREAD1");
    EXPECT_TRUE(w->SP_res_panel->isVisible());
    // The same strip button showed the reserved date a moment ago, so its caption has to be
    // replaced when the chosen memo changes.
    EXPECT_EQ(w->BTN_res_date->Caption(), dictionary_text(8000773));
    EXPECT_FALSE(w->LA_msg_survey->isVisible());
    // The copied name Park is still in the record while the id list is empty, so the name alone
    // brings no fold button.
    EXPECT_FALSE(w->BTN_msg_recv_open->isVisible());
    EXPECT_FALSE(w->BTN_msg_file_open->isVisible());
}
