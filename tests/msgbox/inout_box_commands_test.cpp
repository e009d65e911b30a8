// The message box's memo commands driven by clicks on the buttons above the shown memo: which
// buttons each box offers and where they stand, whom reply-all and resend address, the read
// receipt that goes out once, the reservation's edit and cancel, and the delete of the shown
// memo or of every selected row.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextDocument>
#include <QTextEdit>
#include <QWebEngineView>

#include "chatview/on_chat_view.h"
#include "config/alert_groups.h"
#include "controls/graphic_button.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "dialogs/dialog_answerer.h"
#include "inout_box_fixture.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "memo/recv_msg_view.h"
#include "ns/memo_packet.h"
#include "platform/drag_format.h"
#include "views/trans_notice_bar.h"

namespace {

// One recorded call of compose_memo. The key is the Linekey of the line that came with the call
// and stays empty when none did; files only tells whether a file view was handed over.
struct TComposed {
    QString ids, key;
    int kind = 0;
    bool files = false;
};

// Replaces the box's ways out (composing, server work, retraction) with recorders, so a test
// clicks a button and then reads what the box asked for. Questions are answered from a script, so
// an answer has to be queued before the click that asks.
class InoutBoxCommandsTest : public InoutBoxTest {
protected:
    void SetUp() override {
        InoutBoxTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here before anything is built on the base.
        if (HasFatalFailure()) return;
        answers = std::make_unique<TNY_dialog_script>();
        // Works on a copy of the calls already set and replaces four of them; the others stay as
        // they were. The copy has no effect until set_inout_box_calls takes it, which is why the
        // tests that add a call of their own go through the same copy, change and set.
        TNY_inout_box_calls calls = inout_box_calls();
        calls.compose_memo = [this](TFM_inout_box*, const QString& ids, TNYChatLineInfo* line,
                                    int kind, const QString&, TOnChatView* files) {
            // The line may be null, so the key is read only when there is one. Returning true
            // reports the memo window as made.
            composed.push_back({ids, line ? line->Linekey : QString(), kind, files != nullptr});
            return true;
        };
        // A delete of R1 is kept as "100006:R1", so the tests compare command and key in one
        // string and in the order sent.
        calls.push_work = [this](int command, const QString& ids) {
            work << QStringLiteral("%1:%2").arg(command).arg(ids);
        };
        // Both ways of retracting write to the same list, so a count of retracted covers either
        // one.
        calls.send_retract = [this](TNYChatLineInfo* line) { retracted << line->Linekey; };
        calls.retract_msg = [this](TNYChatLineInfo* line, QWidget* asker) {
            retracted << line->Linekey;
            askers.push_back(asker);
            // The answer of the main window's routine: a test sets it to false to play a
            // retraction that was not carried out. The key is recorded in both cases.
            return retract_goes_ahead;
        };
        set_inout_box_calls(calls);
    }
    void TearDown() override {
        // The script goes before the base takes down what it set up, the reverse of the order in
        // SetUp.
        answers.reset();
        InoutBoxTest::TearDown();
    }
    // A memo of the store to kim and park from lee (received) or from kim (sent); a reserved
    // one carries its reservation stamp.
    static void store_memo(const QString& key, const QString& kind, int n,
                           const QString& res_date = {}, bool unread = false) {
        TNY_info_message_record m;
        m.msg_key = key;
        m.msg_kind = kind;
        m.msg_gubun = "CONFIRM";
        m.subject = "subject " + key;
        m.send_id = kind == "send" ? "kim" : "lee";
        m.send_name = kind == "send" ? "Kim" : "Lee";
        // The number n is the memo's place in time: a higher n is a later memo and stands higher
        // in the list, so R1, R2, R3 with 10, 11, 12 are listed as R3, R2, R1.
        m.send_date = stamp(n);
        m.dest_recvids = kind == "send" ? "lee|choi|" : "kim|park|";
        m.dest_recvnames = kind == "send" ? "Lee,Choi" : "Kim,Park";
        m.decypt_content = "<p>body of " + key + "</p>";
        // Seventeen zeros mark a memo as unread; a read one was read one step after it was sent.
        m.read_date = unread ? "00000000000000000" : stamp(n + 1);
        m.res_date = res_date;
        QString error;
        // ASSERT in a helper returns from the helper alone: the test is marked as failed but runs
        // on without this memo.
        ASSERT_TRUE(insert_tbl_message(m, false, error)) << error.toStdString();
    }
    // The names of the buttons on offer, without their first eight characters:
    // "BTN_tab_delete_msg" gives "delete_msg". They are sorted, so the expected lists are
    // alphabetical and say nothing of where the buttons stand.
    QStringList shown_buttons(TFM_inout_box* box) const {
        QStringList out;
        for (auto* b : box->PA_tab_right_msg_btns->findChildren<TOnGraphicButton*>())
            if (!b->isHidden()) out << b->objectName().mid(8);
        out.sort();
        return out;
    }
    // The box on the received memos with R1 shown; null when its body did not come.
    TFM_inout_box* box_showing_r1() {
        // R1 has to be stored before the call, and the caller has to check for null. Unlike a wait
        // for FC_select_msg_lineinfo, this one goes on until the page itself holds the text, which
        // is why it allows 15 seconds.
        TFM_inout_box* box = open(uibk_recv_msg);
        if (!box) return nullptr;
        click_row(box, "R1");
        const bool shown = wait_until(15000, [&] {
            return box->DED_msg_content && box->DED_msg_content->body_text().contains("body of R1");
        });
        return shown ? box : nullptr;
    }
    // Clicks the middle of a widget that has to be visible. On a hidden one the failure is noted,
    // no click is sent and the test goes on.
    static void click(QWidget* w) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    std::unique_ptr<TNY_dialog_script> answers;
    std::vector<TComposed> composed;
    QStringList work, retracted;
    std::vector<QWidget*> askers;  // the windows the retract routine asked over
    // Read at each call of retract_msg, so a test may change it between two clicks.
    bool retract_goes_ahead = true;
};

TEST_F(InoutBoxCommandsTest, AReceivedMemoIsAnsweredToAllButOneselfAfterOneReadReceipt) {
    // R1 is the only unread memo of the three, so any receipt counted below can only be its own.
    store_memo("R1", "recv", 10, {}, true);
    store_memo("R2", "recv", 11);
    store_memo("R3", "recv", 12);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    click_row(box, "R1");
    ASSERT_TRUE(wait_until(3000, [&] { return box->FC_select_msg_lineinfo != nullptr; }));
    EXPECT_EQ(shown_buttons(box),
              QStringList({"delete_msg", "forward_msg", "more_msg", "reply_all_msg", "reply_msg"}));
    // From the right, 6 pixels apart, more last.
    EXPECT_EQ(box->BTN_tab_more_msg->geometry().right() + 1,
              box->PA_tab_right_msg_btns->width() - 10);
    // QRect::right() is the last pixel inside, x + width - 1, so 1 is added to reach the edge
    // before the gap of 6 is measured.
    EXPECT_EQ(box->BTN_tab_delete_msg->geometry().right() + 1 + 6, box->BTN_tab_more_msg->x());
    // The unread memo's receipt went out once.
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    grab(box, "inout_box_memo_buttons");

    click(box->BTN_tab_reply_all_msg);
    ASSERT_EQ(composed.size(), 1u);
    // The receivers "kim|park|" lose kim, the user of the box, and the sender lee is put at the
    // end: "park|lee|".
    EXPECT_EQ(composed[0].ids, "park|lee|");
    // The kind tells the memo window what it is opened for. In these tests 2 is a reply, 3 a reply
    // to all, 4 a forward, 5 a resend and 6 the edit of a reservation.
    EXPECT_EQ(composed[0].kind, 3);
    // With this setting on, the same button addresses the sender alone, and without the closing
    // bar. The box reads it at the click, so it need not be opened again.
    update_config([](TNY_dadi_config& c) { c.Env_msg_reply_include_user = true; });
    click(box->BTN_tab_reply_all_msg);
    EXPECT_EQ(composed.back().ids, "lee");
    click(box->BTN_tab_reply_msg);
    EXPECT_EQ(composed.back().kind, 2);
    click(box->BTN_tab_forward_msg);
    // A forward has no receiver yet, but it hands over the file view so the memo's files can go
    // along.
    EXPECT_EQ(composed.back().ids, "");
    EXPECT_EQ(composed.back().kind, 4);
    EXPECT_TRUE(composed.back().files);
    // Showing it again sends no second receipt.
    click_row(box, "R2");
    click_row(box, "R1");
    // Nothing can be waited for when nothing should come, so a second receipt gets 200 ms to
    // arrive. The count runs from the start of the test and so has to stay at 1.
    QTest::qWait(200);
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 1);

    // The button deletes the shown memo; the Delete key every selected row.
    answers->answer(umk_ok);
    click(box->BTN_tab_delete_msg);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(500195));
    EXPECT_EQ(work, QStringList{"100006:R1"});
    EXPECT_FALSE(keys(box).contains("R1"));
    // With its row gone the box must not keep pointing at the line, or the next command would act
    // on a freed memo.
    EXPECT_EQ(box->FC_select_msg_lineinfo, nullptr);
    const std::vector<TOnTreeNode*> all = box->TR_msg_list->Items.Nodes();
    box->TR_msg_list->Selections.assign(all.begin(), all.end());
    answers->answer(umk_ok);
    box->TR_msg_list->setFocus();
    QTest::keyClick(box->TR_msg_list, Qt::Key_Delete);
    // The work list still holds the first delete. R3 stands above R2 in the list, yet R2 is sent
    // first: the rows are taken from the bottom up, one command for each, after a single question.
    EXPECT_EQ(work, QStringList({"100006:R1", "100006:R2", "100006:R3"}));
    EXPECT_TRUE(keys(box).isEmpty());
    // The list, turned off while the rows went, has the keyboard focus again.
    EXPECT_EQ(box->focusWidget(), box->TR_msg_list);
}

// The delete question runs its own loop: the shown memo deleted meanwhile from elsewhere (its
// row freed) is not deleted again, and no other memo is (the freed row was read before).
TEST_F(InoutBoxCommandsTest, AMemoDeletedElsewhereDuringTheDeleteQuestionTakesNoOtherWithIt) {
    store_memo("R1", "recv", 10);
    store_memo("R2", "recv", 11);
    store_memo("R3", "recv", 12);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    const QPointer<TFM_inout_box> alive(box);
    // The last argument runs while the question is open, before its answer is given. It removes R1
    // from the list as another window would, and only then does the box get its OK for a row that
    // no longer exists.
    answers->answer(umk_ok, {}, std::nullopt, [&](const TNY_dialog_question&) {
        // The QPointer turns null if the box is destroyed, so the callback never reaches into a
        // dead window.
        if (alive) alive->PL_delete_inout_msg("R1", "recv");
        return true;
    });
    click(box->BTN_tab_delete_msg);
    // The removal from elsewhere sends no command of its own, so any entry here would come from
    // the button acting after the answer.
    EXPECT_TRUE(work.isEmpty()) << qPrintable(work.join(' '));
    // Exactly R1 is missing. Had the button gone by a row position or a stale pointer, R2 or R3
    // could have gone as well.
    EXPECT_EQ(keys(box), QStringList({"R3", "R2"}));
}

TEST_F(InoutBoxCommandsTest, ReservationsAreEditedWhileAheadAndCancelledOnlyOnce) {
    store_memo("S1", "send", 20);
    // One reservation lies in the year 2999 and the other in 2000, so one is ahead and one has
    // passed on whatever day the test runs.
    store_memo("B1", "send", 21, "29991231000000");
    store_memo("B2", "send", 22, "20000101000000");
    TFM_inout_box* box = open(uibk_send_msg);
    ASSERT_NE(box, nullptr);
    click_row(box, "S1");
    ASSERT_TRUE(wait_until(3000, [&] { return box->FC_select_msg_lineinfo != nullptr; }));
    EXPECT_EQ(shown_buttons(box),
              QStringList({"delete_msg", "forward_msg", "more_msg", "resend_msg"}));
    click(box->BTN_tab_resend_msg);
    ASSERT_EQ(composed.size(), 1u);
    // A resend goes to the receivers as they were stored, closing bar included, with nobody taken
    // out or added.
    EXPECT_EQ(composed[0].ids, "lee|choi|");
    EXPECT_EQ(composed[0].kind, 5);

    click(box->BTN_msg_book);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).contains("B1"); }));
    click_row(box, "B1");
    // S1 may still be the shown memo when the list changes, so the wait asks for the key and not
    // merely for a line that is not null.
    ASSERT_TRUE(wait_until(3000, [&] {
        return box->FC_select_msg_lineinfo && box->FC_select_msg_lineinfo->Linekey == "B1";
    }));
    EXPECT_EQ(shown_buttons(box), QStringList({"cancel_msg", "edit_msg", "more_msg"}));
    EXPECT_EQ(box->BTN_tab_cancel_msg->toolTip(), dictionary_text(8000631));
    // A cancelled question edits nothing.
    answers->answer(umk_cancel);
    click(box->BTN_tab_edit_msg);
    // The one composed entry is still the resend from above: a refused question neither retracts
    // the reservation nor opens the memo window.
    EXPECT_TRUE(composed.size() == 1u && retracted.isEmpty());
    answers->answer(umk_ok);
    click(box->BTN_tab_edit_msg);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(8000636));
    // Editing takes two steps: the waiting reservation is retracted, then its receivers are put
    // into a new memo window with kind 6. Without the first step both the old and the edited memo
    // would be sent.
    EXPECT_EQ(retracted, QStringList{"B1"});
    EXPECT_EQ(composed.back().kind, 6);
    EXPECT_EQ(composed.back().ids, "lee|choi|");
    // Retracted now: cancelling it again is refused.
    click(box->BTN_tab_cancel_msg);
    // No answer is queued for this click because none is needed: the box sees that the row is
    // already retracted, gives a hint and asks nobody.
    EXPECT_EQ(hints.back(), dictionary_text(8000635));
    EXPECT_EQ(retracted.size(), 1);

    // A passed reservation: no edit; a retraction that did not go ahead leaves the row.
    click_row(box, "B2");
    // B1 is still shown while the click on B2 is worked off, so the key is waited for again.
    ASSERT_TRUE(wait_until(3000, [&] {
        return box->FC_select_msg_lineinfo && box->FC_select_msg_lineinfo->Linekey == "B2";
    }));
    EXPECT_EQ(shown_buttons(box), QStringList({"cancel_msg", "more_msg"}));
    EXPECT_EQ(box->BTN_tab_cancel_msg->toolTip(), dictionary_text(99931));
    retract_goes_ahead = false;
    click(box->BTN_tab_cancel_msg);
    // The row may be marked only after the routine has returned true. Marked too early, the next
    // click would be refused as already cancelled, as with B1 above, and the reservation would
    // still go out.
    EXPECT_FALSE(line_of(box, "B2")->retrieved);
    retract_goes_ahead = true;
    click(box->BTN_tab_cancel_msg);
    EXPECT_TRUE(line_of(box, "B2")->retrieved);
}

}  // namespace

namespace {

// The folder rows of the memo folder file.
QStringList folder_rows() {
    // Opens a session of its own, so the rows come from the database and not from the list the box
    // keeps in memory. Each row is joined as name;type;order.
    TNY_db_session s(msg_usr_connection());
    QStringList out;
    // A failed session gives a row of text instead of an empty list; otherwise the check that no
    // folder is left would pass without having read anything.
    if (!s) return {"no session"};
    TNY_sqlite_statement st = s.prepare(QStringLiteral(
        "SELECT group_name, group_type, group_order FROM tbl_group_message ORDER BY group_name"));
    while (st.next()) out << st.text(0) + ";" + st.text(1) + ";" + st.text(2);
    return out;
}
// The keys of the memo copies in one folder. A copy is a row of its own in tbl_message that keeps
// the memo's key and carries the folder's id, so R1 can be there once as a received memo and once
// more per folder.
QStringList copies_in(const QString& group_id) {
    TNY_db_session s(msg_usr_connection());
    QStringList out;
    if (!s) return {"no session"};
    TNY_sqlite_statement st = s.prepare(
        QStringLiteral("SELECT msg_key FROM tbl_message WHERE group_id = '%1' ORDER BY msg_key")
            .arg(group_id));
    while (st.next()) out << st.text(0);
    return out;
}

TEST_F(InoutBoxCommandsTest, FoldersAreMadeRenamedFilledAndDeletedWithoutTheMemos) {
    // The folder list is shared by the whole process, so it is emptied first. The count of 0 and
    // the use of Items(0) for the new folder depend on it.
    inout_box_infos().Clear();
    store_memo("R1", "recv", 10);
    store_memo("R2", "recv", 11);
    store_memo("R3", "recv", 12);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->PA_card_msg_kind_user_btns->isVisible());
    EXPECT_EQ(box->TR_msg_box->Items.Count(), 0);
    // The heading's menu: add asks for a name; a blank one makes nothing.
    click(box->PA_card_msg_kind_user_btns);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_msg_rule->isVisible(); }));
    EXPECT_FALSE(box->PM_msg_rule_del->isEnabled()) << "no folder chosen";
    box->PM_msg_rule->hide();
    // Three blanks are confirmed with OK, so it is the name that is refused here and not the
    // question that is cancelled.
    answers->answer(umk_ok, "   ", udk_input);
    box->PM_msg_rule_add->trigger();
    EXPECT_EQ(box->TR_msg_box->Items.Count(), 0);
    answers->answer(umk_ok, "Project A", udk_input);
    box->PM_msg_rule_add->trigger();
    ASSERT_EQ(box->TR_msg_box->Items.Count(), 1);
    EXPECT_EQ(box->TR_msg_box->Items.Item(0)->Text, "Project A");
    EXPECT_EQ(folder_rows(), QStringList{"Project A;1;0"});
    // The id is made by the box, so it is read back from the shared list; the copies and the drop
    // below address the folder by it and not by its name.
    const QString group = inout_box_infos().Items(0)->group_id;
    EXPECT_EQ(group.size(), 17);
    grab(box, "inout_box_folders");

    // Two chosen rows go into it; a second copy of one adds nothing.
    click_row(box, "R1");
    box->TR_msg_list->Selections = {node_of(box, "R1"), node_of(box, "R2")};
    EXPECT_TRUE(box->PL_copy_msgs_to_box(group));
    box->TR_msg_list->Selections = {node_of(box, "R1")};
    // A memo that is already in the folder counts as done: the call still returns true, and R1 is
    // listed once. Only an unknown folder makes it return false.
    EXPECT_TRUE(box->PL_copy_msgs_to_box(group));
    EXPECT_EQ(copies_in(group), QStringList({"R1", "R2"}));
    EXPECT_FALSE(box->PL_copy_msgs_to_box("no such folder"));

    // Rows dropped on the folder are copied into it once the drop is over; a drop beside the
    // folders or of other data is refused.
    {
        QMimeData data;
        // Rows travel as the text "MEMO_KEYS:" followed by their keys, parted by bars, under the
        // program's own format name.
        data.setData(kNYDadiFormatName, "MEMO_KEYS:R2|R3");
        // The point lies 20 pixels into the folder's row, halfway down. The events are sent
        // straight to the tree, so no real drag has to be run.
        const TRect r = box->TR_msg_box->DisplayRect(box->TR_msg_box->Items.Item(0));
        const QPointF on_folder(r.Left + 20, (r.Top + r.Bottom) / 2);
        QDragEnterEvent enter(on_folder.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box->TR_msg_box, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QMimeData other;
        other.setText("R1");
        // The place is right but the data is plain text, so the place alone must not be enough.
        QDragMoveEvent wrong(on_folder.toPoint(), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(box->TR_msg_box, &wrong);
        EXPECT_FALSE(wrong.isAccepted());
        // Now the data is right but the place is not: 5 pixels above the lower edge, below the
        // only folder.
        QDragMoveEvent beside(QPoint(20, box->TR_msg_box->height() - 5), Qt::CopyAction, &data,
                              Qt::LeftButton, {});
        QApplication::sendEvent(box->TR_msg_box, &beside);
        EXPECT_FALSE(beside.isAccepted());
        // A refusal must not last: back on the folder, the same drag is accepted again.
        QDragMoveEvent over(on_folder.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box->TR_msg_box, &over);
        EXPECT_TRUE(over.isAccepted());
        QDropEvent drop(on_folder, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box->TR_msg_box, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The copying runs after the drop event has returned, hence the wait. R2 was there
        // already, so R2 and R3 bring the count from 2 to 3 and not to 4.
        ASSERT_TRUE(wait_until(2000, [&] { return copies_in(group).size() == 3; }));
        EXPECT_EQ(copies_in(group), QStringList({"R1", "R2", "R3"}));
    }

    // Auto-sort files a received memo by its subject without blanks.
    EXPECT_EQ(inout_box_infos().include_box_group_id("ProjectA kickoff"), group);

    // Rename; delete without a choice is refused, then asked and done.
    const auto menu = [&] {
        // Opens the menu as a user would before an entry is triggered. The delete entry was
        // disabled when no folder was chosen, so the menu has to be opened again after the
        // selection has changed.
        click(box->PA_card_msg_kind_user_btns);
        box->PM_msg_rule->hide();
    };
    box->TR_msg_box->SetSelectedNode(box->TR_msg_box->Items.Item(0));
    menu();
    answers->answer(umk_ok, "Project B", udk_input);
    box->PM_msg_rule_mod->trigger();
    EXPECT_EQ(box->TR_msg_box->Items.Item(0)->Text, "Project B");
    // Only the name changes; type and order stay, and so does the id by which the copies belong to
    // the folder.
    EXPECT_EQ(folder_rows(), QStringList{"Project B;1;0"});
    box->TR_msg_box->SetSelectedNode(nullptr);
    // Called directly, because a menu without a chosen folder does not offer the entry. The
    // handler has to hold its own check and answer with a hint instead of a question.
    box->BTN_msg_box_delClick();
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.back(), dictionary_text(900941));
    box->TR_msg_box->SetSelectedNode(box->TR_msg_box->Items.Item(0));
    menu();
    answers->answer(umk_ok);
    box->PM_msg_rule_del->trigger();
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(900937));
    EXPECT_EQ(box->TR_msg_box->Items.Count(), 0);
    EXPECT_EQ(inout_box_infos().Count(), 0);
    // Deleting the folder takes its copies along. The received rows of the same keys stay, as the
    // list shows below.
    EXPECT_TRUE(copies_in(group).isEmpty());
    EXPECT_TRUE(folder_rows().isEmpty());
    EXPECT_EQ(keys(box), QStringList({"R3", "R2", "R1"})) << "the memos stay";

    // The auto-sort switch flips in memory.
    const bool before = config()->Env_msg_use_auto_goto_local_box;
    box->PM_msg_rule_auto_goto->trigger();
    EXPECT_EQ(config()->Env_msg_use_auto_goto_local_box, !before);
}

}  // namespace

namespace {

TEST_F(InoutBoxCommandsTest, AnAiTranslationCarriesTheNoticeBarWhoseButtonBringsTheMemoBack) {
    store_memo("R1", "recv", 10);
    // This setting sends the translate entry to ai_translate, the call replaced below, and brings
    // the notice bar with it.
    update_config([](TNY_dadi_config& c) { c.Env_ai_msg_trans_content = true; });
    const QString language = dictionary_text(1000012);
    QStringList targets;
    TNY_inout_box_calls calls = inout_box_calls();
    calls.ai_translate = [&](const QString& target, const QString&) {
        targets << target;
        return QStringLiteral("<p>machine R1</p>");
    };
    set_inout_box_calls(calls);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    const QString before = box->DED_msg_content->document_html();
    // The answer holds source and target language parted by a bar. Only the part behind the bar
    // reaches the call, as the check of targets shows.
    answers->answer(umk_ok, "auto|" + language, udk_input);
    box->PM_msg_trans->trigger();
    EXPECT_EQ(targets, QStringList{language});
    ASSERT_TRUE(wait_until(
        15000, [&] { return box->DED_msg_content->body_text().contains("machine R1"); }));
    TNY_trans_notice_bar* bar = box->PA_msg_notice;
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 46);
    EXPECT_EQ(bar->ED_trans_text->toPlainText(),
              dictionary_text(1000002) + dictionary_text(10000129));
    EXPECT_EQ(bar->PA_trans->width(), bar->width() - 20);
    // Above the memo.
    EXPECT_LT(bar->geometry().top(), box->PA_msg_content->geometry().top());
    grab(box, "inout_box_trans_notice");
    EXPECT_TRUE(bar->ED_trans_text->toolTip().isEmpty());
    // A narrow window: the note ends in an ellipsis on its one line, whole in the tooltip.
    const QSize wide = box->size();
    box->resize(560, wide.height());
    // The new width arrives with the layout, so the bar is waited for before its text is read.
    ASSERT_TRUE(wait_until(2000, [&] { return bar->width() < 420; })) << bar->width();
    const QString shown = bar->ED_trans_text->toPlainText();
    EXPECT_TRUE(shown.startsWith(dictionary_text(1000002))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << qPrintable(shown);
    EXPECT_EQ(bar->ED_trans_text->toolTip(), dictionary_text(1000002) + dictionary_text(10000129));
    // The text may be cut and still wrap, so the height is checked too: less than two lines of the
    // font means that it stands on one.
    EXPECT_LT(bar->ED_trans_text->document()->size().height(),
              2 * QFontMetrics(bar->ED_trans_text->font()).height());
    grab(box, "inout_box_trans_notice_narrow");
    box->resize(wide);
    click(bar->BTN_trans_return);
    ASSERT_TRUE(wait_until(
        15000, [&] { return box->DED_msg_content->body_text().contains("body of R1"); }));
    // The page is compared as a whole with what it was before, so the memo itself is back and no
    // trace of the translation is left.
    EXPECT_EQ(box->DED_msg_content->document_html(), before);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(box->PM_msg_trans->text(), dictionary_text(700057));
}

TEST_F(InoutBoxCommandsTest, TheMoreMenuPrintsTheShownMemoWithItsHeaderBlock) {
    store_memo("R1", "recv", 10);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    click(box->BTN_tab_more_msg);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_msg_menu->isVisible(); }));
    ASSERT_TRUE(box->PM_msg_print->isVisible());
    answers->answer(umk_ok, {}, udk_print_preview);
    QMenu* menu = box->PM_msg_menu;
    // Clicks the entry where the menu draws it instead of calling trigger(), so the entry has to
    // be reachable by mouse.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(box->PM_msg_print).center());
    // The page's text is read before the preview is asked for, so the question comes some time
    // after the click.
    ASSERT_TRUE(wait_until(10000, [&] { return answers->asked().size() == 1; }));
    const TNY_dialog_question& q = answers->asked().back();
    ASSERT_EQ(q.kind, udk_print_preview);
    const QString html = q.text("html");
    // The subject stands in the header block as a bold label in square brackets followed by the
    // plain text, and the body comes in the same document.
    EXPECT_TRUE(html.contains("<STRONG>[" + dictionary_text(2429) + "] </STRONG>subject R1<BR>"))
        << qPrintable(html);
    EXPECT_TRUE(html.contains("body of R1"));
}

TEST_F(InoutBoxCommandsTest, TheMoreMenuTranslatesTwiceBackToTheMemoAndChatsWithTheSender) {
    store_memo("R1", "recv", 10);
    update_config([](TNY_dadi_config& c) { c.Env_permit_msg_tr = true; });
    QStringList targets, chats;
    TNY_inout_box_calls calls = inout_box_calls();
    calls.translate = [&](const QString& target, const QString& html) {
        targets << target;
        // Answers only when it is given the memo's own text. If a translated page were sent again,
        // the result would be empty and the waits below would fail.
        return html.contains("body of R1") ? QStringLiteral("<p>translated R1</p>") : QString();
    };
    calls.chat_with = [&](const QString& ids) { chats << ids; };
    set_inout_box_calls(calls);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    const QString before = box->DED_msg_content->document_html();
    click(box->BTN_tab_more_msg);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_msg_menu->isVisible(); }));
    box->PM_msg_menu->hide();
    answers->answer(umk_ok, "auto|en", udk_input);
    box->PM_msg_trans->trigger();
    EXPECT_EQ(targets, QStringList{"en"});
    ASSERT_TRUE(wait_until(
        15000, [&] { return box->DED_msg_content->body_text().contains("translated R1"); }));
    EXPECT_EQ(box->PM_msg_trans->text(), dictionary_text(8000483));
    // While a translation is shown, the same entry leads back to the memo. No answer is queued,
    // because the way back asks for no language.
    box->PM_msg_trans->trigger();
    ASSERT_TRUE(wait_until(
        15000, [&] { return box->DED_msg_content->body_text().contains("body of R1"); }));
    EXPECT_EQ(box->DED_msg_content->document_html(), before);
    EXPECT_EQ(box->PM_msg_trans->text(), dictionary_text(700057));

    // An office address refused translation by the file server is told so.
    const QString ip = get_local_ip(true).split(u',').value(0).trimmed();
    ASSERT_GT(ip.lastIndexOf(u'.'), 0) << ip.toStdString();
    set_office_ip_prefixes({ip.left(ip.lastIndexOf(u'.'))});
    box->PM_msg_trans->trigger();
    // The prefixes hold for the whole process, so they are emptied as soon as the refused command
    // has returned.
    set_office_ip_prefixes({});
    EXPECT_EQ(hints.back(), dictionary_text(8000539));
    // Still the one call from above: the refusal comes before the translator is reached.
    EXPECT_EQ(targets.size(), 1);

    box->PM_msg_chat->trigger();
    EXPECT_EQ(chats, QStringList{"lee"});
    // The shown line is changed so that its sender is kim, the user of the box. The closing bar
    // must not hide that: a chat with oneself is refused with a hint, and chats stays at one.
    box->FC_select_msg_lineinfo->sender_id = "kim|";
    box->PM_msg_chat->trigger();
    EXPECT_EQ(chats.size(), 1);
    EXPECT_EQ(hints.back(), dictionary_text(500186));
}

}  // namespace

namespace {

TEST_F(InoutBoxCommandsTest, TopAndKindButtonsStandWhereTheBarsPutThem) {
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    QList<TOnGraphicButton*> shown;
    // Which top buttons exist depends on the settings, so only those on offer are collected; a
    // hidden one must leave no gap between its neighbours.
    for (TOnGraphicButton* b :
         {box->BTN_top_msg, box->BTN_top_chat, box->BTN_top_link, box->BTN_top_file,
          box->BTN_top_addr, box->BTN_top_tel, box->BTN_top_web})
        if (!b->isHidden()) shown << b;
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(box->PA_top_menu->height(), 40);
    int x = 10;
    // Each button is 80 wide with 10 between two, so they start at 10, 100, 190 and so on. Upright
    // they are centred in the 40 pixels: a button 30 high would start at 5.
    for (TOnGraphicButton* b : shown) {
        EXPECT_EQ(b->geometry(), QRect(x, (40 - b->height()) / 2, 80, b->height()))
            << b->objectName().toStdString();
        x += 90;
    }
    // The kind buttons: the left panel's width less 20, from (10, 10), 5 apart.
    int y = 10;
    for (TOnGraphicButton* b : box->msg_kind_buttons) {
        // The two favourites buttons are left out of the column's count, as are the hidden ones,
        // so y grows only by the buttons that stand in it.
        if (b->isHidden() || b == box->BTN_msg_recv_favor || b == box->BTN_msg_send_favor) continue;
        // The place is measured from the left panel and not from the direct parent, since a button
        // may sit in a panel within it.
        const QPoint at = b->mapTo(box->PA_card_msg_left, QPoint(0, 0));
        EXPECT_EQ(at, QPoint(10, y)) << b->objectName().toStdString();
        EXPECT_EQ(b->width(), box->PA_card_msg_left->width() - 20);
        y += b->height() + 5;
    }
}

}  // namespace

namespace {

TEST_F(InoutBoxCommandsTest, TheSystemAccountsOpenNoCard) {
    store_memo("R1", "recv", 10);
    // Written by hand because store_memo gives each received memo the sender lee. It is stored as
    // already read.
    TNY_info_message_record m;
    m.msg_key = "BOT1";
    m.msg_kind = "recv";
    m.msg_gubun = "COMMON";
    m.subject = "from the bot";
    m.send_id = "velmor_sys_chat_bot";
    m.send_name = "Bot";
    m.send_date = stamp(20);
    m.dest_recvids = "kim|";
    m.read_date = stamp(21);
    QString error;
    ASSERT_TRUE(insert_tbl_message(m, false, error)) << error.toStdString();
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // repaint() paints at once instead of waiting for the event loop, so the rows have been drawn
    // before their picture rectangles are read.
    box->TR_msg_list->repaint();
    for (const char* key : {"BOT1", "R1"}) {
        const auto* row = node_of(box, key)->DataAs<TNY_msglist_item>();
        ASSERT_FALSE(row->Fpic_rect.is_empty()) << key;
        // Clicks inside the sender's picture. The last argument holds each click back by 400 ms,
        // which keeps the two clicks apart.
        QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {},
                          QPoint(row->Fpic_rect.Left + 20, row->Fpic_rect.Top + 20), 400);
    }
    // The bot's row is clicked first and lee's second, so the single entry shows both that the
    // bot's card stays shut and that the click does work on other rows.
    EXPECT_EQ(profiles, QStringList{"lee"});
    click_row(box, "BOT1");
    ASSERT_TRUE(wait_until(3000, [&] { return box->FC_select_msg_lineinfo != nullptr; }));
    // The sender's name above the shown memo is a second way to the card and has to make the same
    // exception.
    box->LA_msg_userClick(box->LA_msg_send_user);
    EXPECT_EQ(profiles, QStringList{"lee"});
}

}  // namespace

TEST_F(InoutBoxCommandsTest, ARightClickedRowOffersItsKindsMenu) {
    store_memo("R1", "recv", 10);
    store_memo("R2", "recv", 11);
    store_memo("S1", "send", 20);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // Clicks the middle of the row's rectangle. The ASSERT returns from this lambda alone, so for
    // a missing row no click is sent and the waits that follow fail.
    const auto right_click = [&](const QString& key) {
        TOnTreeNode* node = node_of(box, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        const TRect r = box->TR_msg_list->DisplayRect(node);
        QTest::mouseClick(box->TR_msg_list, Qt::RightButton, {},
                          QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    };
    // The row under the pointer is chosen, its menu opens, its entries act on it.
    right_click("R1");
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_recv_msg_list->isVisible(); }));
    // No left click came before, so the right click alone has to have chosen the memo on which the
    // menu's entries act.
    ASSERT_NE(box->FC_select_msg_lineinfo, nullptr);
    EXPECT_EQ(box->FC_select_msg_lineinfo->Linekey, "R1");
    box->PM_send_recv_msg->trigger();
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].ids, "lee");
    box->PM_popup_recv_msg->trigger();
    EXPECT_EQ(opened, QStringList({"R1|recv"}));
    // The menu is closed by hand, since trigger() does not close it. Left open, it would satisfy
    // the next wait for a visible menu at once.
    box->PM_recv_msg_list->hide();
    answers->answer(umk_ok);
    right_click("R2");
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_recv_msg_list->isVisible(); }));
    // R2 is deleted and not R1, so the second right click has moved the choice before its menu is
    // used.
    box->PM_del_recv_msg->trigger();
    EXPECT_EQ(work, QStringList({"100006:R2"}));
    box->PM_recv_msg_list->hide();

    // Sent rows: their own menu, retraction through the main window's routine.
    click(box->BTN_msg_send);
    ASSERT_TRUE(wait_until(3000, [&] { return keys(box).contains("S1"); }));
    right_click("S1");
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_send_msg_list->isVisible(); }));
    EXPECT_TRUE(box->PM_back_send_msg->isVisible());
    box->PM_back_send_msg->trigger();
    EXPECT_EQ(retracted, QStringList({"S1"}));
    EXPECT_EQ(askers, std::vector<QWidget*>{box});  // the question stands over the box
    // The routine returned true, so the row is marked as retracted, as with a cancelled
    // reservation.
    EXPECT_TRUE(box->FC_select_msg_lineinfo->retrieved);
    box->PM_popup_send_msg->trigger();
    EXPECT_EQ(opened.back(), "S1|send");
    box->PM_send_msg_list->hide();
}

TEST_F(InoutBoxCommandsTest, TheMoreMenuSavesTheShownMemoAsTextAndOpensIt) {
    // The desktop opener records what it was asked to open.
    const QString opened_list = dir.filePath("opened.txt");
    const QString opener = dir.filePath("opener.sh");
    {
        QFile f(opener);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script appends its first argument to the list file, so the file shows both that the
        // opener ran and with which path.
        f.write(("#!/bin/sh\necho \"$1\" >> '" + opened_list + "'\n").toUtf8());
    }
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The opener holds for the whole process and is set back to xdg-open once the file has been
    // checked.
    set_shell_programs(opener, "pkexec");
    store_memo("R1", "recv", 10);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    click_row(box, "R1");
    ASSERT_TRUE(wait_until(3000, [&] { return box->FC_select_msg_lineinfo != nullptr; }));
    const QString path = dir.filePath("memo R1.txt");
    answers->answer(umk_ok, path, udk_file_dialog);
    click(box->BTN_tab_more_msg);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PM_msg_menu->isVisible(); }));
    box->PM_msg_save->trigger();
    box->PM_msg_menu->hide();
    // The subject, made safe, is the proposed name.
    EXPECT_EQ(answers->asked().back().text("file_name"), "subject R1.txt");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is read in the system's 8-bit encoding. The memo follows as a quoted header line
    // with its subject and then the body as text.
    const QString text = QString::fromLocal8Bit(saved.readAll());
    EXPECT_TRUE(text.startsWith("> " + dictionary_text(2429) + ": subject R1"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("body of R1"));
    // The opener runs as a process of its own, so its list may appear after the save has returned.
    EXPECT_TRUE(wait_until(3000, [&] { return QFile::exists(opened_list); }));
    QFile list(opened_list);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The file name holds a blank, so this also shows that the path arrives as one argument;
    // split, the list would end at "memo".
    EXPECT_EQ(QString::fromUtf8(list.readAll()).trimmed(), path);
    set_shell_programs("xdg-open", "pkexec");

    // A cancelled dialog writes nothing and says nothing.
    answers->answer(umk_cancel, {}, udk_file_dialog);
    const qsizetype before = hints.size();
    box->PM_msg_save->trigger();
    EXPECT_EQ(hints.size(), before);
}

// Saving and printing read the shown page first, with events running: a search started
// meanwhile reads the list again and frees the shown memo's row. The memo shown at the click
// is saved and printed.
TEST_F(InoutBoxCommandsTest, AListReadAgainWhileTheMemoIsSavedOrPrintedKeepsTheShownMemo) {
    store_memo("R1", "recv", 10);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    const QString path = dir.filePath("memo R1.txt");
    answers->answer(umk_cancel, {}, udk_message_box);
    for (QAction* command : {box->PM_msg_save, box->PM_msg_print}) {
        SCOPED_TRACE(command->objectName().toStdString());
        // The second round starts right after the click on the row, so the memo has to be shown
        // again before the print command is triggered.
        ASSERT_TRUE(wait_until(10000, [&] { return box->FC_select_msg_lineinfo != nullptr; }));
        if (command == box->PM_msg_save)
            answers->answer(umk_ok, path, udk_file_dialog);
        else
            answers->answer(umk_ok, {}, udk_print_preview);
        bool searched = false;
        // Set to zero, the timer fires as soon as the command lets events run, which is in the
        // middle of reading the page and before the dialog is asked for.
        QTimer::singleShot(0, box, [box, &searched] {
            box->PL_search_inout_msg();
            searched = true;
        });
        command->trigger();
        ASSERT_FALSE(answers->asked().empty());
        const TNY_dialog_question& q = answers->asked().back();
        if (command == box->PM_msg_save) {
            // The proposed name comes from the subject, so the command must have kept what it
            // needs from the memo before it let events run.
            EXPECT_EQ(q.text("file_name"), "subject R1.txt");
        } else {
            EXPECT_EQ(q.kind, udk_print_preview);
            EXPECT_TRUE(q.text("html").contains("subject R1"));
        }
        // The search's read of the list ends before the row is clicked again.
        ASSERT_TRUE(wait_until(10000, [&] {
            // All three are needed: the old row could still be found before the search has begun,
            // and while the list is being read the row could be replaced again.
            return searched && !box->FC_reading_list && node_of(box, "R1") != nullptr;
        }));
        click_row(box, "R1");
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(saved.readAll()).contains("body of R1"));
}

// A click on an unread memo shows it with events running; the list read again meanwhile (a
// search, a delete) frees its row: the click ends without the freed memo, which stays unread.
TEST_F(InoutBoxCommandsTest, TheListReadAgainWhileAMemoIsShownEndsTheClickWithoutIt) {
    store_memo("R1", "recv", 10, {}, true);
    QStringList read;
    TNY_inout_box_calls calls = inout_box_calls();
    // Records which memo the box goes on to mark as read, the last step of a click and the one a
    // freed line must not reach.
    calls.PL_read_msg = [&](TFM_inout_box*, TNYChatLineInfo* line) { read << line->Linekey; };
    set_inout_box_calls(calls);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    // The timer is set before the click, so the search runs inside the click, while the memo is
    // being shown.
    QTimer::singleShot(0, box, [box] { box->PL_search_inout_msg(); });
    click_row(box, "R1");
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(box->FC_select_msg_lineinfo, nullptr);
    EXPECT_FALSE(box->PA_card_msg_sub_client->isVisible());
    // The same while the header looks up its people.
    calls.search_ps_wait = [box](const QString&) {
        // Here the list is read again inside the call itself and not from a timer, so the line is
        // gone when the lookup returns, although it reports success.
        box->PL_search_inout_msg();
        return true;
    };
    set_inout_box_calls(calls);
    ASSERT_TRUE(wait_until(5000, [&] { return node_of(box, "R1") != nullptr; }));
    click_row(box, "R1");
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(box->FC_select_msg_lineinfo, nullptr);
    // The lookup is taken out again; otherwise each further click would free its own row and the
    // memo could never be shown.
    calls.search_ps_wait = nullptr;
    set_inout_box_calls(calls);
    // The memo is listed again, and a click now shows it and reads it.
    ASSERT_TRUE(wait_until(5000, [&] { return node_of(box, "R1") != nullptr; }));
    click_row(box, "R1");
    EXPECT_TRUE(wait_until(15000, [&] {
        return box->DED_msg_content && box->DED_msg_content->body_text().contains("body of R1");
    }));
    // One entry for three clicks: the two interrupted ones left the memo unread, and the last one
    // read it.
    EXPECT_EQ(read, QStringList({"R1"}));
}

TEST_F(InoutBoxCommandsTest, TheListHeightButtonSlidesOneToTenLinesThroughTheMainWindow) {
    update_config([](TNY_dadi_config& c) { c.Env_main_viewlist_line_count = 3; });
    QList<int> moved;
    TNY_inout_box_calls calls = inout_box_calls();
    // Takes the value when the call is made, so the list keeps each step and not just the slider's
    // last place.
    calls.list_height_change = [&](QSlider* slider) { moved << slider->value(); };
    set_inout_box_calls(calls);
    TFM_inout_box* box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->FC_popup_selector, nullptr);
    click(box->FC_popup_selector);
    ASSERT_TRUE(wait_until(2000, [&] { return box->PA_list_height_form->isVisible(); }));
    EXPECT_EQ(box->SLBAR_list_height->value(), 3);
    EXPECT_EQ(box->SLBAR_list_height->minimum(), 1);
    EXPECT_EQ(box->SLBAR_list_height->maximum(), 10);
    EXPECT_TRUE(moved.isEmpty()) << "opening moves nothing";
    // From 3, the right arrow goes one step to 4 and the End key goes straight to the maximum of
    // 10; each change is passed on by itself.
    QTest::keyClick(box->SLBAR_list_height, Qt::Key_Right);
    QTest::keyClick(box->SLBAR_list_height, Qt::Key_End);
    EXPECT_EQ(moved, QList<int>({4, 10}));
    EXPECT_TRUE(box->SLBAR_list_height->toolTip().startsWith("10 "));
    box->PA_list_height_form->hide();
    // The main window hands the count back to the box's line lists.
    box->PL_apply_list_height(4);
    EXPECT_EQ(box->VIEW_msg_list->MaxViewCtrlLineCount, 4);
    EXPECT_EQ(box->VIEW_phone_list->MaxViewCtrlLineCount, 4);
    // Zero lines would leave the rows without height, so the count is raised to the least allowed,
    // 1.
    box->PL_apply_list_height(0);
    EXPECT_EQ(box->VIEW_msg_list->MaxViewCtrlLineCount, 1);

    // Without adjustable rows there is no button.
    box->FC_force_close = true;
    delete box;
    // The setting is changed between two boxes, so that the second one is opened with it already
    // in force.
    update_config([](TNY_dadi_config& c) { c.Env_no_adjust_view_list_height = true; });
    box = open(uibk_recv_msg);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FC_popup_selector, nullptr);
}

TEST_F(InoutBoxCommandsTest, TheBodyMenuSelectsCopiesAndShowsTheSourceOfTheShownMemo) {
    store_memo("R1", "recv", 10);
    TFM_inout_box* box = box_showing_r1();
    ASSERT_NE(box, nullptr);
    auto* web = box->DED_msg_content->findChild<QWebEngineView*>();
    // The web view does not take mouse events itself; its focus proxy is the widget that does, so
    // it has to exist before the body can be clicked.
    ASSERT_TRUE(web && web->focusProxy());
    // A right click in the body: the body takes the focus and its menu opens at the pointer.
    const auto pop = [&] {
        // The proxy is fetched anew for each click, because the web engine may replace it.
        QWidget* page = web->focusProxy();
        QTest::mouseClick(page, Qt::RightButton, {}, QPoint(30, 20));
        return wait_until(5000, [&] { return box->PM_edit_popup_menu->isVisible(); });
    };
    ASSERT_TRUE(pop());
    EXPECT_FALSE(box->PM_popup_view_src->isVisible()) << "the source needs its setting";
    // Emptied first, so any text found later must come from the copy below.
    QGuiApplication::clipboard()->clear();
    box->PM_popup_selectAll->trigger();
    box->PM_popup_copy->trigger();
    box->PM_edit_popup_menu->hide();
    // The page copies in its own time after the command has returned, so the clipboard is asked
    // repeatedly.
    EXPECT_TRUE(wait_until(
        3000, [&] { return QGuiApplication::clipboard()->text().contains("body of R1"); }));

    update_config([](TNY_dadi_config& c) { c.Env_web_view_source = true; });
    // The menu is opened a second time so that the changed setting can show the source entry.
    ASSERT_TRUE(pop());
    ASSERT_TRUE(box->PM_popup_view_src->isVisible());
    box->PM_popup_view_src->trigger();
    box->PM_edit_popup_menu->hide();
    QPlainTextEdit* source = nullptr;
    // The source opens as a window of its own and not as a child of the box, so it is looked for
    // by name among the top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "FM_view_source") source = qobject_cast<QPlainTextEdit*>(top);
    ASSERT_TRUE(source);
    // The markup itself is expected, paragraph tags included, where body_text() would give the
    // text alone.
    EXPECT_TRUE(source->toPlainText().contains("<p>body of R1</p>"));
    EXPECT_EQ(source->windowTitle(), box->form_caption);
    // The test found the window and deletes it here, so that it does not stay open for the tests
    // that follow.
    delete source;
}
