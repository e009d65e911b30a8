// Sending memos against the NS peer: the reply-all that goes out with its recipient groups,
// option JSON and descriptor and lands in the store, the checks in their order, automatic
// subjects, a server that is not there, the many-recipients question, and closing.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "chatlines/chat_line_data.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_watch.h"
#include "core/date_time.h"
#include "edits/on_calendar_view.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "memo_fixture.h"

namespace {

// A small file of that name: the list takes only files that are there.
QString real_file(const QString& name) {
    // One static folder serves the whole run, so a file made here outlives the window it was
    // attached to; asking for the same name again overwrites the earlier file.
    static QTemporaryDir folder;
    QFile f(folder.filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write("data");
    return f.fileName();
}

// Adds a line that looks like a finished upload. State, port and server name are set by hand after
// the line is in the window, so the send finds nothing left to upload and has what the descriptor
// needs: "sheet.xlsx" gets the server name "SVR_sheet.xlsx".
TNYChatLineInfo* uploaded(TFM_send_msg* w, const QString& name, double size) {
    TNYChatLineInfo* line = w->add_file_line(real_file(name), size, false);
    line->DownloadState = rdsComplete;
    line->ftp_port = 7400;
    line->extra_w().file_svr_name = "SVR_" + name;
    return line;
}

}  // namespace

class MemoSend : public MemoFixture {};

TEST_F(MemoSend, AReplyAllGoesOutWithItsGroupsAndIsStoredMarkedAndListed) {
    update_config([](TNY_dadi_config& c) {
        c.Env_msg_reply_include_user = true;
        c.Env_fs_ip = "10.0.0.9";
    });
    // The received memo that the reply is made from. Its key and sender end up in the option JSON
    // and in To, its Cc readers in Cc; kim, its own reader, must not turn up among the recipients.
    TNYChatLineInfo received;
    received.Linekey = "M1";
    received.extra_w().Subject = "Budget";
    received.sender_id = "lee";
    received.read_user_ids = "kim|";
    received.extra_w().refer_read_user_ids = "park|choi|";
    received.write_date = "2026-03-03 09:00";
    received.extra_w().html = "<p>Numbers</p>";
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    // The window already has lee in To when the reply content is put in, so the reply-all has to
    // add the Cc group, the "Re: " subject and the quoted header block.
    PL_reply_content_msg_form(mrk_reply_all, received, nullptr, w);
    EXPECT_EQ(w->ED_subject->Text(), "Re: Budget");
    EXPECT_TRUE(w->DED_content->text().contains("----------> Original Message <----------"));
    EXPECT_EQ(w->ED_dest_refer_user->GetInputUserid("|", true), "park|choi");
    // A hidden recipient is added by hand so that all three groups are filled and their separators
    // can be told apart in the packet.
    w->PL_add_dest_users(w->ED_dest_hidden_user, "han", false);
    uploaded(w, "sheet.xlsx", 20480);
    w->DED_content->append_html("<p>See the sheet.</p>");
    grab(w, "memo_compose_reply_all");

    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    // A carriage return parts the groups in the order To, Cc, hidden. Inside a group the ids are
    // parted by a bar and the names by a comma, so park and choi appear as "park|choi" here and as
    // "Park,Choi" in the names.
    EXPECT_EQ(f.recvids, "lee\rpark|choi\rhan");
    EXPECT_EQ(f.recvnames, "Lee\rPark,Choi\rHan");
    EXPECT_EQ(f.subject, "Re: Budget");
    EXPECT_EQ(f.msg_gubun, "CONFIRM");
    // The address comes from the Env_fs_ip set above, the port and the server name from the
    // uploaded line, and 20480 is grouped to 20,480. The last field stays empty because the line
    // is not a heavy file.
    EXPECT_EQ(f.file_list, "10.0.0.9;7400|sheet.xlsx|20,480|SVR_sheet.xlsx|");
    // Start and end are compared apart because the sender's address between them is not fixed by
    // this test.
    EXPECT_TRUE(f.option.startsWith(R"({"sender_ip":")")) << f.option.toStdString();
    EXPECT_TRUE(f.option.endsWith(
        R"("useSurveyOpt":"0","re_msg_key":"M1","reply_type":"R","sendDevice":"P"})"))
        << f.option.toStdString();
    EXPECT_EQ(f.msg_key.size(), 32);
    EXPECT_EQ(uploads, 0) << "an uploaded line is not uploaded again";
    EXPECT_TRUE(db_exists_message(f.msg_key, "send"));
    // The original memo is marked with its key and the reply type, the same pair that the option
    // JSON carries as re_msg_key and reply_type.
    EXPECT_EQ(replies, QStringList{"M1|R"});
    EXPECT_EQ(msgbox, QStringList{f.msg_key + "|send"});
    EXPECT_EQ(lists, QStringList{f.msg_key + "|"});
    // The window is freed some time after the click, so the QPointer is polled until it turns
    // null.
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); })) << "the window closes";

    // A reservation in the past is refused and sends nothing.
    QPointer<TFM_send_msg> late = open("park");
    ASSERT_TRUE(late);
    fill(late, "Later", "<p>Tomorrow</p>");
    late->CB_send_book->SetChecked(true);
    // The handler is called directly because no mouse click reaches the box here.
    late->CB_send_bookClick(false);
    // TDateTime counts in days, so 60.0 / 86400.0 is one minute: the reservation lies one minute
    // before the server's time.
    late->DTP_book_picker->SetSelectedTime(server_now() - 60.0 / 86400.0);
    click_send(late);
    EXPECT_EQ(hints.last(), "The reservation time has already passed.");
    EXPECT_EQ(memo_count(), 1);
    // A refusal leaves the window open with neither the sending flag nor a memo key set, so the
    // same memo can be corrected and sent again.
    EXPECT_TRUE(late);
    EXPECT_FALSE(late->FC_sending);
    EXPECT_TRUE(late->FC_msg_key.isEmpty());
}

TEST_F(MemoSend, ChecksRefuseInTheirOrderAndLeaveTheWindowEditable) {
    // Each row spoils one thing in a window that could otherwise be sent, and names the hint that
    // the send must give for it. Several rows change the configuration after the window is open,
    // so the checks have to read it at the moment of sending.
    const struct {
        const char* name;
        std::function<void(TFM_send_msg*)> setup;
        const char* hint;
    } cases[] = {
        {"no to", [](TFM_send_msg* w) { w->ED_dest_user->Clear(); },
         "Choose at least one recipient in To."},
        {"no body", [](TFM_send_msg* w) { fill(w, "S", ""); }, "Enter the memo's content."},
        {"block word",
         [](TFM_send_msg* w) {
             // The blocked word is found whatever its case: "secret" in the list matches "SECRET"
             // in the body, and the hint shows the spelling of the list.
             update_config([](TNY_dadi_config& c) { c.Env_msg_block_words = "gamble,secret"; });
             fill(w, "S", "<p>top SECRET plan</p>");
         },
         "The memo contains a blocked word: secret"},
        {"book and urgent",
         [](TFM_send_msg* w) {
             w->CB_send_book->SetChecked(true);
             w->CB_send_hot->SetChecked(true);
         },
         "A memo cannot be both reserved and urgent."},
        {"too long",
         [](TFM_send_msg* w) {
             update_config([](TNY_dadi_config& c) { c.Env_send_msg_data_size = 10; });
             // The text has 28 characters without its tags, well over the limit of 10.
             fill(w, "S", "<p>far more than ten characters</p>");
         },
         "The memo is too long: at most 10 characters."},
        {"too many",
         [](TFM_send_msg* w) {
             // The limit counts people over the groups together: lee in To and park in Cc make two
             // against a limit of one.
             w->PL_add_dest_users(w->ED_dest_refer_user, "park", false);
             update_config([](TNY_dadi_config& c) { c.Env_max_send_msg_cnt = 1; });
         },
         "A memo may go to at most 1 people."},
        {"large files to two",
         [](TFM_send_msg* w) {
             update_config([](TNY_dadi_config& c) { c.Env_send_unlimit_file = true; });
             w->PL_add_dest_users(w->ED_dest_refer_user, "park", false);
             // The size is only what the line claims, as the file on disk holds four bytes. The
             // line is marked complete so that no upload comes before the check.
             w->add_file_line(real_file("big.iso"), 1e9, true)->DownloadState = rdsComplete;
         },
         "Large files can be sent to one person only."},
        {"wall",
         [](TFM_send_msg*) {
             // This setting brings the message-wall check into the send.
             update_config([](TNY_dadi_config& c) { c.Env_comp_company = "KESTRUM_GS"; });
         },
         "The message-wall check failed."},
    };
    for (const auto& c : cases) {
        // The whole configuration is reset for each row, or a limit from one row, such as 10
        // characters, would refuse the next one for the wrong reason. The reset also loses the
        // dialog setting, so it is switched off again.
        update_config([](TNY_dadi_config& cfg) {
            cfg = TNY_dadi_config();
            cfg.Env_msg_show_dialog = false;
        });
        hints.clear();
        QPointer<TFM_send_msg> w = open("lee");
        ASSERT_TRUE(w) << c.name;
        // Filled before the row's setup runs, so the setup has to undo or overwrite only the part
        // it is about.
        fill(w, "Subject", "<p>Body</p>");
        c.setup(w);
        click_send(w);
        // The first hint is the one compared. value(0) gives an empty string when there was no
        // hint, so a memo that was not refused fails the comparison instead of reading past the
        // list.
        EXPECT_EQ(hints.value(0), c.hint) << c.name;
        ASSERT_TRUE(w) << c.name;
        EXPECT_FALSE(w->FC_sending) << c.name;
        EXPECT_TRUE(w->FC_msg_key.isEmpty()) << c.name;
        EXPECT_TRUE(w->PA_check->isEnabled() && w->ED_dest_user->isEnabled()) << c.name;
        // Deleted instead of closed, because closing a window with a changed body may ask about a
        // draft and no answer is queued for that.
        delete w.data();
    }
    // Checked after the loop, so it covers the rows together: none of them may have let a memo
    // through.
    EXPECT_EQ(memo_count(), 0);
}

TEST_F(MemoSend, AttachmentsOrPicturesAloneGiveTheSubject) {
    const struct {
        const char* name;
        std::function<void(TFM_send_msg*)> setup;
        const char* subject;
    } cases[] = {
        {"one file", [](TFM_send_msg* w) { uploaded(w, "a.txt", 5); }, "Attached: a.txt"},
        {"two files",
         [](TFM_send_msg* w) {
             uploaded(w, "a.txt", 5);
             uploaded(w, "b.txt", 5);
         },
         "Attached: a.txt and 1 more files"},
        {"one picture",
         [](TFM_send_msg* w) { w->DED_content->replace_html("<img src=\"pics/p1.png\">"); },
         "Picture p1.png"},
        {"text", [](TFM_send_msg* w) { w->DED_content->replace_html("<p>First line</p><p>x</p>"); },
         "First line"},
    };
    int n = 0;
    for (const auto& c : cases) {
        TFM_send_msg* w = open("lee");
        ASSERT_NE(w, nullptr);
        // The subject is not typed in, so it has to come from what the setup adds. Files give the
        // first name and the number beyond it, so two files read "and 1 more files". A picture
        // gives its file name without the folder, and text gives its first paragraph.
        c.setup(w);
        click_send(w);
        TNY_memo_packet_fields f;
        // The peer keeps the memos of the earlier rows, so the counter goes up with each row and
        // the second row reads the second memo.
        ASSERT_TRUE(sent_memo(++n, f)) << c.name;
        EXPECT_EQ(f.subject, c.subject) << c.name;
    }
}

TEST_F(MemoSend, WithoutTheServerNothingIsMarkedSent) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    fill(w, "Plan", "<p>Body</p>");
    // The client is taken away after the window is open and filled, so it is the send alone that
    // meets the missing server.
    set_ns_client(nullptr);
    click_send(w);
    // Gives queued events time to run, so a late close or a late mark as sent would show in the
    // checks below.
    QTest::qWait(50);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->FC_send_ok);
    EXPECT_FALSE(w->FC_sending);
    EXPECT_TRUE(msgbox.isEmpty() && lists.isEmpty());
    EXPECT_EQ(memo_count(), 0);
}

TEST_F(MemoSend, ManyRecipientsAskFirstAndAFailedUploadSendsNothing) {
    // Zero takes the upper limit off. Otherwise the "at most" refusal could come before the
    // question this test is about.
    update_config([](TNY_dadi_config& c) { c.Env_max_send_msg_cnt = 0; });
    QStringList ids;
    for (int i = 0; i < 101; ++i) {
        add_person(QString("u%1").arg(i), QString("User %1").arg(i), "A");
        ids << QString("u%1").arg(i);
    }
    QPointer<TFM_send_msg> w = open(ids.join('|'));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ED_dest_user->Count(), 101);
    fill(w, "All", "<p>Hello</p>");
    // The answer has to be queued before the click, because the box opens and is answered while
    // the click is still being handled.
    script->answer(umk_cancel, {}, udk_message_box);
    click_send(w);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), "Confirm recipients");
    // Cancel stops the send but keeps the window, which the second half of the test goes on using.
    EXPECT_EQ(memo_count(), 0);
    ASSERT_TRUE(w);

    // With lee as the one recipient the question no longer comes, so the next clicks get as far as
    // the upload.
    w->ED_dest_user->Clear();
    w->PL_add_dest_users(w->ED_dest_user, "lee", false);
    // Unlike the lines from uploaded(), this one is not marked complete, so the send has to upload
    // it first. Results 0 and -1 both stop the send, and 1 lets it go on.
    w->add_file_line(real_file("new.txt"), 10, false);
    upload_result = 0;
    click_send(w);
    EXPECT_EQ(uploads, 1);
    upload_result = -1;
    click_send(w);
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(memo_count(), 0) << "a cancelled or failed upload sends nothing";
    // The same window and the same line are used for the third try, so the two stopped sends must
    // have left both usable.
    upload_result = 1;
    click_send(w);
    TNY_memo_packet_fields f;
    EXPECT_TRUE(sent_memo(1, f));
}

TEST_F(MemoSend, AChangedBodyAsksBeforeClosingAndUploadsKeepItOpenUnlessTheProgramClosesIt) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    w->DED_content->append_html("<p>unsent words</p>");
    // The draft question has three ways out, each tried in this test: its close box keeps the
    // window, OK stores the body as a draft and closes, and Cancel closes without a draft.
    script->answer(umk_close, {}, udk_message_box);
    w->close();
    ASSERT_TRUE(w) << "the close box keeps it open";
    EXPECT_EQ(script->asked().back().text("title"), "Save draft");
    script->answer(umk_ok, {}, udk_message_box);
    w->close();
    EXPECT_TRUE(wait_until(1000, [&] { return w.isNull(); }));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(drafts[0].contains("unsent words"));

    QPointer<TFM_send_msg> u = open("lee");
    ASSERT_TRUE(u);
    ASSERT_TRUE(wait_until(2000, [&] { return u->showing_end; }));
    u->DED_content->append_html("<p>thrown away</p>");
    script->answer(umk_cancel, {}, udk_message_box);
    u->close();
    EXPECT_TRUE(wait_until(1000, [&] { return u.isNull(); })) << "Cancel closes without a draft";
    EXPECT_EQ(drafts.size(), 1);

    QPointer<TFM_send_msg> v = open("lee");
    ASSERT_TRUE(v);
    ASSERT_TRUE(wait_until(2000, [&] { return v->showing_end; }));
    // Stands for transfers under way. The close then asks about the transfers, and even after OK
    // the window stays until a later close finds them ended.
    file_work = true;
    script->answer(umk_ok, {}, udk_message_box);
    v->close();
    EXPECT_EQ(script->asked().back().text("title"),
              "Files are still being transferred. Cancel the transfers?");
    ASSERT_TRUE(v) << "either answer keeps the window";
    file_work = false;
    v->close();
    EXPECT_TRUE(wait_until(1000, [&] { return v.isNull(); })) << "an unchanged body just closes";

    // Closed by the program (a renewed link): nothing asked, the transfers stopped, the body
    // kept as a draft.
    QPointer<TFM_send_msg> x = open("lee");
    ASSERT_TRUE(x);
    ASSERT_TRUE(wait_until(2000, [&] { return x->showing_end; }));
    x->DED_content->append_html("<p>kept on a forced close</p>");
    file_work = true;
    // The earlier boxes are still in the list, so the count is taken now and compared after the
    // close to show that no new box was opened.
    const size_t asked = script->asked().size();
    // Has to be set before close(), which would otherwise ask about the transfers and the changed
    // body.
    x->force_close = true;
    x->close();
    EXPECT_TRUE(wait_until(1000, [&] { return x.isNull(); }));
    file_work = false;
    EXPECT_EQ(script->asked().size(), asked);
    // Two drafts in total: one from the OK answer and this one. The cancelled window and the
    // unchanged one added none.
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_TRUE(drafts[1].contains("kept on a forced close"));
}

TEST_F(MemoSend, EscWaitsForThePopupGuardAndUrgentAndReservationUntickEachOther) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));

    // Takes a copy of the call table, changes one entry and sets the whole table again, so the
    // other calls go on working as the fixture set them.
    auto calls = memo_window_calls();
    calls.check_hot_message = [](int& available, int& used) {
        // Three available and three used leave no urgent memo over, which is the case that brings
        // up the question.
        available = 3;
        used = 3;
        return true;
    };
    set_memo_window_calls(calls);
    w->CB_send_book->SetChecked(true);
    w->CB_send_bookClick(true);
    EXPECT_TRUE(w->DTP_book_picker->isVisible());
    script->answer(umk_cancel, {}, udk_confirm_box);
    QTest::mouseClick(w->CB_send_hot, Qt::LeftButton);
    // The box shows its title over its text.
    EXPECT_EQ(script->asked().back().text("open_title"), "Urgent memo");
    EXPECT_EQ(script->asked().back().text("open_desc"),
              "You have used up your urgent memos. Send it as urgent anyway?");
    // Two separate effects of one click: ticking urgent drops the reservation and hides its
    // picker, and Cancel then takes urgent back. The reservation does not return, so both boxes
    // end unticked.
    EXPECT_FALSE(w->CB_send_hot->Checked()) << "Cancel unticks urgent";
    EXPECT_FALSE(w->CB_send_book->Checked()) << "urgent unticks the reservation";
    EXPECT_FALSE(w->DTP_book_picker->isVisible());

    // The guard is shared state reached by reference, not a member of the window. While it is set,
    // an Esc is used up on clearing it and the window must not close.
    picker_escape_guard() = true;
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(w) << "the first Esc only clears the guard";
    EXPECT_FALSE(picker_escape_guard());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_until(1000, [&] { return w.isNull(); }));
}

TEST_F(MemoSend, NoticesToPeopleIncludeOneselfAndTheSentNoticeShowsBeforeClosing) {
    update_config([](TNY_dadi_config& c) { c.Env_msg_show_dialog = true; });
    QPointer<TFM_send_msg> w = show_send_msg_to_users("lee", {}, nullptr, true, false);
    ASSERT_TRUE(w);
    fill(w, "Notice", "<p>Holiday</p>");
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    // The window was opened for lee alone; the user's own id, kim, is added to the recipients of
    // the notice.
    EXPECT_EQ(f.recvids, "lee|kim");
    EXPECT_TRUE(lists.isEmpty() && msgbox.isEmpty()) << "notices stay out of the sent lists";
    EXPECT_EQ(hints.last(), "The memo was sent.");
    // 300 ms lies well inside the 2 s of the notice, so the window must still be there; the longer
    // wait that follows covers the rest of that time.
    QTest::qWait(300);
    EXPECT_TRUE(w) << "the notice shows for 2 s first";
    EXPECT_TRUE(wait_until(3000, [&] { return w.isNull(); }));
}

TEST_F(MemoSend, TheReservationIsPickedOnTheCalendarAndSentInUtc) {
    // 14:20 on a Sunday afternoon.
    set_clock([] { return QDateTime(QDate(2026, 3, 15), QTime(14, 20)); });
    // The destructor puts the clock back on every way out of the test, a failed ASSERT included,
    // so the fixed time does not reach the tests that follow.
    struct ClockBack {
        ~ClockBack() { set_clock({}); }
    } clock_back;
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    fill(w, "Later", "<p>Tomorrow</p>");
    w->move(20, 20);  // room below the field for the calendar
    QTest::qWait(20);
    QTest::mouseClick(w->CB_send_book, Qt::LeftButton);
    TOnTimerPicker* picker = w->DTP_book_picker;
    ASSERT_TRUE(picker->isVisible());
    // Read before the calendar is opened, as the expected day is worked out from it after the key
    // presses.
    const TDateTime start_day = picker->SelectedDate();
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, picker->height() / 2));
    ASSERT_TRUE(picker->popup_open());
    TOnCalendarView* cal = picker->CalendarView();
    EXPECT_TRUE(cal->isVisible());
    // Below the field, or above it when the screen is too low for it there.
    const int below = picker->mapToGlobal(QPoint(0, 0)).y() + picker->height() + 2;
    const int screen_h = QGuiApplication::primaryScreen()->geometry().height();
    if (below + cal->height() <= screen_h)
        EXPECT_EQ(cal->y(), below);
    else
        EXPECT_LE(cal->y() + cal->height(), picker->mapToGlobal(QPoint(0, 0)).y());
    // A day on, a month on, and 3 o'clock on the face (the afternoon: 15 h).
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_PageDown);
    // Follows the keys in their order: first a day on, then a month on, then the day cut to the
    // length of the new month. From 30 January 2026 this gives 31 January, then February, then the
    // 28th. A month first and a day after it would give 1 March.
    TNY_date_fields day = decode_date_time(start_day + 1);
    inc_month(day.year, day.month);
    day.day = clamp_day(day.year, day.month, day.day);
    TDateTime want_day = 0;
    ASSERT_TRUE(encode_date_time(day, &want_day));
    EXPECT_EQ(cal->SelStart(), want_day);
    TOnWatch* face = cal->Watch();
    // A point straight to the right of the centre at six tenths of the radius, which is the
    // direction of 3 on the face.
    const QPoint three = face->FaceCenter() + QPoint(face->FaceRadius() * 6 / 10, 0);
    QTest::mouseClick(face, Qt::LeftButton, {}, three);
    EXPECT_EQ(decode_date_time(face->Time()).hour, 15);
    grab(cal, "memo_compose_reservation_calendar");
    // The second button commits and closes.
    QTest::mouseClick(cal, Qt::LeftButton, {}, [&] {
        // Whatever its name says, this button takes the choice: a click on its middle closes the
        // calendar and leaves the picked day in the field.
        const TRect r = cal->ClearButtonRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }());
    EXPECT_FALSE(picker->popup_open());
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(picker->SelectedDate(), want_day);
    const TNY_date_fields chosen = decode_date_time(picker->SelectedTime());
    // Hour and minute in one number: 15 from the click on the face and 20 still from the fixed
    // clock's 14:20, so 1520.
    EXPECT_EQ(chosen.hour * 100 + chosen.minute, 1520);
    EXPECT_TRUE(picker->Caption().contains(
        format_date_text(true, picker->CalendarUseKorea, false, want_day)));
    // Fitting once more must change nothing, which shows that the field had already taken the
    // width of its new caption.
    const int fitted = picker->width();
    picker->FitWidthToCaption();
    EXPECT_EQ(picker->width(), fitted) << "the width follows the text";
    QTest::qWait(20);
    // The field grows with its caption, so its neighbours are checked for overlap after the longer
    // text is in.
    for (QWidget* other :
         {static_cast<QWidget*>(w->CB_send_book), static_cast<QWidget*>(w->CB_send_hot),
          static_cast<QWidget*>(w->BTN_msg_send)})
        EXPECT_FALSE(picker->geometry().intersects(other->geometry()))
            << other->objectName().toStdString() << " stands clear of the field";
    grab(w, "memo_compose_reservation");

    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    TNY_date_fields at = decode_date_time(want_day);
    at.hour = 15;
    at.minute = 20;
    TDateTime want = 0;
    ASSERT_TRUE(encode_date_time(at, &want));
    // The picked 15:20 is local time and goes out in UTC, so at nine hours ahead it would read
    // 0620. The first twelve digits of the stamp are date, hour and minute; the seconds are set to
    // "00".
    EXPECT_EQ(f.res_date, datetime_to_stamp(false, local_to_utc(want)).left(12) + "00");
}

// The urgent count is asked of the server with events running: a window closed and freed
// meanwhile is left alone (no question, no tick).
TEST_F(MemoSend, AWindowClosedWhileTheUrgentCountIsAskedIsLeftAlone) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    auto calls = memo_window_calls();
    calls.check_hot_message = [&w](int& available, int& used) {
        w->close();
        // Delivers the deferred delete inside the call, so the window is already gone when the
        // count comes back to the handler that asked for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        available = 3;
        used = 3;
        return true;
    };
    set_memo_window_calls(calls);
    // Ticked and handled by direct calls, so no mouse event is still on its way to a button that
    // is freed together with its window.
    w->CB_send_hot->SetChecked(true);
    w->CB_send_hotClick();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(script->asked().size(), 0u);
}

// The send lets events run (here the message-wall check): a window closed and freed meanwhile is
// freed only once the send is done with it, and the memo goes out.
TEST_F(MemoSend, AWindowClosedWhileItsMemoIsSentGoesAfterTheSend) {
    // The wall setting makes the send call get_wall_check_list, which is where the test closes the
    // window. With the dialog off, no notice holds the window open afterwards.
    update_config([](TNY_dadi_config& c) {
        c.Env_msg_show_dialog = false;
        c.Env_comp_company = "KESTRUM_GS";
    });
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    fill(w, "Closed meanwhile", "<p>Body</p>");
    auto calls = memo_window_calls();
    calls.get_wall_check_list = [&w](const QString&) {
        // Without this the close would ask about the changed body in the middle of the send.
        w->force_close = true;
        w->close();
        // The same delivery that frees a window at once elsewhere must not free it here: the send
        // is still using it and has to hold the delete back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The check passes, so the send carries on with a window that has already been told to
        // close.
        return true;
    };
    set_memo_window_calls(calls);
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    EXPECT_EQ(f.subject, "Closed meanwhile");
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull(); }));
}
