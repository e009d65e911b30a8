// The read window's commands driven by clicks: reply to all and forward open compose windows
// after the receipt the NS peer sees, resend takes the attachments, delete asks and posts its
// work message once, download-all queues every attachment into the download folder and opens it
// once, the folder and the option are saved at once, and the translation toggles back to the
// body as it was.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_view.h"
#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_list.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"
#include "ns/ns_test_client.h"
#include "sheets/excel.h"

namespace {

// Sends a left press and release at the widget's centre through Qt's event handling, so a disabled
// button stays silent, as one test below expects.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

template <class T>
std::vector<T*> open_windows() {
    std::vector<T*> out;
    // A closed window can stay among the top-level widgets until its deferred delete runs, so
    // those with form_close set are left out. The cast limits T to types derived from TNY_form.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && !static_cast<TNY_form*>(w)->form_close)
            out.push_back(w);
    return out;
}

}  // namespace

// Stands in for what surrounds a read window. Receipts go out as real packets the peer can count,
// work messages are caught as they come back through the receive queue, and the other calls write
// what they were asked into string lists that the tests compare whole.
class RecvMsgActions : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        set_form_list(&forms);
        const QString down = dir.filePath("down");
        QDir().mkpath(down);
        // The starting point of every test here: files are permitted and may be downloaded, but
        // sending them is off. Tests that need something else change the settings themselves
        // before the step concerned.
        update_config([&](TNY_dadi_config& c) {
            c.Env_msg_reply_include_contents = true;
            c.Env_permit_file = true;
            c.Env_send_file_yes = false;
            c.Env_download_file_yes = true;
            c.Env_save_file_day = 30;
            c.Env_downloadDir = down;
            c.Env_open_after_download = true;
        });
        TNY_recv_msg_calls calls;
        // Goes through the real packet sender, so a receipt counts only once it has reached the
        // peer.
        calls.send_msg_confirm = [this](TNYChatLineInfo& line) {
            send_confirm_msg(*ns, line.Linekey, line.sender_id);
        };
        calls.delete_inout_msg = [this](const QString& key, const QString& kind) {
            dropped << key + "|" + kind;
        };
        calls.files.open_folder = [this](TNY_form*, const QString& folder) { folders << folder; };
        // The log writes the flag as 1 or 0 before the language, as in "1|en". The answer is a
        // fixed body, so a test can tell the translation from the original "The plan".
        calls.translate_html = [this](bool ai, const QString& target, const QString&) {
            translations << QStringLiteral("%1|%2").arg(ai).arg(target);
            return QStringLiteral("<p>Translated plan</p>");
        };
        // file_list is read at each call, so a test can go from no earlier translations, "[]", to
        // some of them in mid-run.
        calls.translate_file_list = [this](TNYChatLineInfo* line, const QString& key) {
            lists_asked << line->Text + "|" + key;
            return file_list;
        };
        calls.request_file_translate = [this](TNY_form*, TNYChatLineInfo* line,
                                              const QString& key) {
            requested << line->Text + "|" + key;
        };
        // Plays a picker whose add button is pressed at once: the list is written down and the
        // callback runs before this returns.
        calls.show_translation_picker = [this](TNY_form*, TNYChatLineInfo*, const QString& list,
                                               const QPoint&, std::function<void()> pick) {
            pickers << list;
            pick();
        };
        // An empty caption stands for a server without a search button.
        calls.search_url_caption = [this] { return search_caption; };
        calls.run_search_url = [this](TNY_form*, const QString& text) { searched << text; };
        calls.show_chat = [this](TNY_form*, const QString& ids) { chats << ids; };
        // The read notice and both ways of opening a link share one list, so their order can be
        // checked and not only that they happened.
        calls.send_read_alert = [this](const QString& key) { links << "read|" + key; };
        calls.run_explorer = [this](TNY_form*, const QString& url, const QString& options) {
            links << "explorer|" + url + "|" + options;
        };
        calls.open_with_tokens = [this](TNY_form*, const QString& url) {
            links << "tokens|" + url;
        };
        set_recv_msg_calls(calls);
        // Only commands from 100000 up are written down. An entry is the command and the ids, with
        // the data after another '|' when there are some: "100006|A1" for a deletion,
        // "100619|ROOM7|N1" for a closed notice.
        ns->FOnProcessRecieved = [this](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            if (r.cmd >= 100000)
                work << QStringLiteral("%1|%2").arg(r.cmd).arg(r.user_ids) +
                            (r.user_data.isEmpty() ? QString() : "|" + r.user_data);
        };
    }
    void TearDown() override {
        // Guarded pointers, as deleting one window may take another with it; the delete of a null
        // pointer does nothing.
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_recv_msg*>(w) || qobject_cast<TFM_send_msg*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
        // The handler points at this fixture, as the calls do, so it has to go before the fixture
        // does.
        ns->FOnProcessRecieved = {};
        set_form_list(nullptr);
        set_recv_msg_calls({});
        MemoFixture::TearDown();
    }
    // A received memo from lee to kim and park with two attachments, shown without activation
    // (nothing read yet).
    TFM_recv_msg* open_memo(TNY_msg_form_kind kind = umfk_recv,
                            const QString& html = "<p>The plan</p>") {
        // The kind turns the memo round: received from lee by kim and park, or sent by kim to lee
        // and park. The key is A1 either way.
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = "A1";
        line->extra_w().Subject = "Plan";
        line->extra_w().html = html;
        line->sender_id = kind == umfk_recv ? "lee" : "kim";
        line->sender_name = line->extra_w().sender_name_sort = "Lee";
        line->read_user_ids = kind == umfk_recv ? "kim|park|" : "lee|park|";
        // Four fields for each attachment, the file name second, and a '|' after the last one. The
        // eight fields here make the two rows plan.pdf and sheet.xlsx.
        line->extra_w().Value1 =
            "10.0.0.1;7000|plan.pdf|1200|SVR1|10.0.0.1;7000|sheet.xlsx|900|SVR2|";
        // With "NO_READ" in this place the recipient label does nothing when clicked; one test
        // switches to it.
        line->extra_w().Value2 = "TRUE";
        line->real_date = get_utc_now_stamp(false);
        line->unread_count = kind == umfk_recv ? 1 : 0;
        // The window keeps working with the address of this line, and tests change the line
        // through the window, so the fixture owns it until after the windows are gone.
        lines.push_back(std::move(line));
        TFM_recv_msg* w = PL_show_recv_msg_form(nullptr, kind, lines.back().get(), false,
                                                rsm_no_activate, "A1", {}, {}, {}, {});
        if (!w) return nullptr;
        // The body is loaded and written over several turns of the event loop. Waiting for a
        // document with no write under way lets the tests read or replace the body at once.
        EXPECT_TRUE(wait_until(8000, [&] {
            return w->FC_first_load_data && w->DED_msg_content &&
                   w->DED_msg_content->has_document() && !w->DED_msg_content->writing();
        }));
        return w;
    }
    // Registered by address in SetUp and taken out of use only after TearDown has deleted the
    // windows.
    TNY_form_list forms;
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    // One log for each kind of call, with the fields of an entry joined by '|'; comparing the
    // whole list also catches a call made twice.
    QStringList dropped, folders, translations, work, lists_asked, requested, pickers, links, chats;
    QString file_list = "[]";
    QString search_caption;
    QStringList searched;
};

// One read window replies and forwards several times under changing settings. The compose windows
// stay open and pile up, so each step looks for the new one among those already known.
TEST_F(RecvMsgActions, RepliesAndForwardsOpenComposeWindowsAfterTheReceipt) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->LV_msg_files->LineCount(), 2);
    // Read once shown: the replies send no second receipt.
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    EXPECT_TRUE(w->FC_read_ok);

    click(w->BTN_reply_all_msg);
    std::vector<TFM_send_msg*> composes = open_windows<TFM_send_msg>();
    ASSERT_EQ(composes.size(), 1u);
    TFM_send_msg* all = composes[0];
    // The reply to all goes to the sender and the recipients without the user: lee, and kim and
    // park less kim.
    const QStringList to = all->ED_dest_user->GetInputUserid("|", true).split("|");
    EXPECT_TRUE(to.contains("lee"));
    EXPECT_TRUE(to.contains("park"));
    EXPECT_FALSE(to.contains("kim")) << "never oneself";
    EXPECT_EQ(all->ED_subject->Text(), "Re: Plan");
    EXPECT_FALSE(w->FC_loading);

    // Forward: no attachments while sending files is off; no second receipt.
    click(w->BTN_forward_msg);
    composes = open_windows<TFM_send_msg>();
    ASSERT_EQ(composes.size(), 2u);
    // The order of the top-level widgets is not fixed, so the forward is taken as the one that is
    // not the earlier reply.
    TFM_send_msg* fwd = composes[0] == all ? composes[1] : composes[0];
    EXPECT_EQ(fwd->ED_subject->Text(), "Fwd: Plan");
    EXPECT_TRUE(fwd->file_lines().empty());
    // A forward starts without recipients, unlike the replies.
    EXPECT_EQ(fwd->ED_dest_user->Count(), 0);
    // Leaves time for a wrong second receipt to arrive before the count is taken.
    QTest::qWait(200);
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 1);

    // With files allowed the forward carries the attachments and shows them.
    update_config([](TNY_dadi_config& c) { c.Env_permit_file = c.Env_send_file_yes = true; });
    click(w->BTN_forward_msg);
    composes = open_windows<TFM_send_msg>();
    ASSERT_EQ(composes.size(), 3u);
    TFM_send_msg* with_files = nullptr;
    for (TFM_send_msg* c : composes)
        if (c != all && c != fwd) with_files = c;
    ASSERT_TRUE(with_files);
    EXPECT_FALSE(with_files->file_lines().empty());
    EXPECT_TRUE(with_files->PA_file->isVisible()) << "the attachment panel stays open";

    // Only the sender with the reply setting.
    update_config([](TNY_dadi_config& c) { c.Env_msg_reply_include_user = true; });
    // The click handler is called directly because it returns the compose window it opened, which
    // saves another search among the open ones.
    TFM_send_msg* only = w->BTN_reply_all_msgClick();
    ASSERT_TRUE(only);
    EXPECT_EQ(only->ED_dest_user->GetInputUserid("|", true), "lee");

    // Ctrl+R replies from the keyboard.
    const size_t before = open_windows<TFM_send_msg>().size();
    // The key goes to an active window, hence the wait; without it the outcome would depend on the
    // window manager.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(open_windows<TFM_send_msg>().size(), before + 1);

    // The reply closes the window with the auto-close setting.
    update_config([](TNY_dadi_config& c) { c.Env_msg_reply_auto_close = true; });
    click(w->BTN_reply_msg);
    // The window may already be freed or only marked closed. The null check comes first, as
    // form_close cannot be read from a freed window.
    EXPECT_TRUE(wait_until(3000, [&] { return w.isNull() || w->form_close; }));
}

// Filling the forward's compose window runs events: the read window closed (and freed) once the
// forward's subject stands is left alone, and the compose window is filled to its end.
TEST_F(RecvMsgActions, AWindowClosedWhileItsForwardIsFilledIsLeftAlone) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    QPointer<TFM_send_msg> compose;
    // An interval of 0 fires whenever events are processed, so also in the event handling nested
    // inside the click while the compose window is being filled.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!compose) {
            const std::vector<TFM_send_msg*> shown = open_windows<TFM_send_msg>();
            if (!shown.empty()) compose = shown.front();
        }
        // The "Fwd:" subject marks the moment: the filling has begun but the click has not
        // returned.
        if (compose && w && compose->ED_subject->Text().startsWith("Fwd:")) {
            w->close();
            // A deferred delete normally waits until control is back in the outer loop. Sending it
            // here frees the read window while its own click handler is still running, the case
            // this test is about.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    watch.start();
    click(w->BTN_forward_msg);
    // Stopped as soon as the click returns: everything the timer did happened inside it.
    watch.stop();
    EXPECT_TRUE(w.isNull());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->ED_subject->Text(), "Fwd: Plan");
    // The filling reached its end although the window that began it was gone.
    EXPECT_TRUE(wait_until(3000, [&] { return compose->working_end; }));
}

TEST_F(RecvMsgActions, EscClosesTheWindowButFirstOnlyThePopupItClosed) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Plays a popup that has just closed on Esc. The window's next Esc uses the flag up and does
    // no more, so it takes the second one to close the window.
    picker_escape_guard() = true;
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->form_close);
    EXPECT_FALSE(picker_escape_guard());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_until(2000, [&] { return w.isNull() || w->form_close; }));
}

// Under the same settings that leave a forward without attachments, sending files being off, a
// resend still takes both. It also keeps the recipients of the first send.
TEST_F(RecvMsgActions, ResendTakesTheAttachmentsWithoutAReceipt) {
    QPointer<TFM_recv_msg> w = open_memo(umfk_send);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->BTN_resend_msg->isVisible());
    click(w->BTN_resend_msg);
    std::vector<TFM_send_msg*> composes = open_windows<TFM_send_msg>();
    ASSERT_EQ(composes.size(), 1u);
    EXPECT_EQ(composes[0]->file_lines().size(), 2u);
    EXPECT_EQ(composes[0]->ED_dest_user->GetInputUserid("|", true), "lee|park");
    // Time for a receipt sent by mistake to arrive. One's own memo needs none, so the count must
    // stay at 0.
    QTest::qWait(200);
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 0);
}

// Refused once, then agreed to: the deletion is posted one time, with the receipt going out for
// the memo that was still unread, and after that the button is dead.
TEST_F(RecvMsgActions, DeleteAsksPostsOnceAndDisablesTheButton) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    script->answer(umk_cancel, {}, udk_message_box);
    click(w->BTN_delete_msg);
    // A refusal leaves the button usable; only the agreed deletion may disable it.
    EXPECT_TRUE(w->BTN_delete_msg->isEnabled());
    script->answer(umk_ok, {}, udk_message_box);
    click(w->BTN_delete_msg);
    ASSERT_EQ(script->asked().size(), 2u);
    EXPECT_EQ(script->asked()[1].text("title"), dictionary_text(500195));
    EXPECT_FALSE(w->BTN_delete_msg->isEnabled());
    // The deletion travels as a work message through the receive queue, which has to be pumped
    // before the handler sees it.
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return !work.isEmpty(); }));
    EXPECT_EQ(work, QStringList{"100006|A1"});
    // The second part names the side the memo is dropped from, here the received one.
    EXPECT_EQ(dropped, QStringList{"A1|recv"});
    // The receipt goes out before the deletion; the peer reads it from its socket.
    EXPECT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000))
        << "a received memo is read before it goes";
    EXPECT_EQ(peer->count(NS_CONFIRM_MSG), 1);
    click(w->BTN_delete_msg);
    QTest::qWait(100);
    EXPECT_EQ(script->asked().size(), 2u) << "asked no more";
}

TEST_F(RecvMsgActions, DownloadAllQueuesEveryFileIntoTheFolderAndOpensItOnce) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Refused while downloads or files are not allowed.
    const struct { bool download, permit; } refused[] = {{false, true}, {true, false}};
    // Either setting alone is enough to refuse: the handler returns 0 and the hint says why.
    for (const auto& r : refused) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_download_file_yes = r.download;
            c.Env_permit_file = r.permit;
        });
        EXPECT_EQ(w->LV_msg_filesAddBtnClick(), 0);
        EXPECT_EQ(hints.last(), dictionary_text(8000570));
    }
    update_config([](TNY_dadi_config& c) {
        c.Env_download_file_yes = true;
        c.Env_permit_file = true;
    });
    // The label sits in the attachment panel, and a click needs it on screen.
    w->PA_msg_file->show();
    ASSERT_TRUE(w->LA_msg_filelist->isVisible());
    click(w->LA_msg_filelist);
    // With the slash at the end, a target can pass the check below only when it lies inside the
    // folder, not merely in one whose name begins the same.
    const QString folder = dir.filePath("down") + "/";
    EXPECT_EQ(folders, QStringList{folder}) << "opened once";
    for (int i = 0; i < 2; ++i) {
        const TNYChatLineInfo* line = w->LV_msg_files->GetChatLineInfo(i);
        // Queued is enough here: each line has its target path and is marked as part of a download
        // of all files, whether or not any bytes have come.
        EXPECT_TRUE(line->downurl.startsWith(folder)) << line->downurl.toStdString();
        EXPECT_EQ(line->ftp_kind, rdkAllDown);
    }

    // The option off: queued, not opened; both saved at once.
    click(w->CB_msg_down_open);
    EXPECT_FALSE(config()->Env_open_after_download);
    const QString other = dir.filePath("other");
    QDir().mkpath(other);
    script->answer(umk_ok, other, udk_file_dialog);
    click(w->BTN_msg_downdir);
    // Both the configuration and the field in the window follow the chosen folder without a
    // further save step.
    EXPECT_EQ(config()->Env_downloadDir, other);
    EXPECT_EQ(w->ED_msg_downdir->text(), other);
    // The first round may still be queued; emptying the queue lets the same attachments be queued
    // again.
    w->LV_msg_files->cancel_filequeue(false);
    click(w->LA_msg_filelist);
    // Still the one opening from before, as the option is now off.
    EXPECT_EQ(folders.size(), 1);
}

// The same menu item goes both ways, so its caption, the notice bar and the flag have to change
// together, each time with the body.
TEST_F(RecvMsgActions, TheTranslationTogglesBackToTheBodyAsItWas) {
    update_config([](TNY_dadi_config& c) { c.Env_ai_msg_trans_content = true; });
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Kept in full, because the way back must restore this very document and not one that only
    // reads the same.
    const QString before = w->DED_msg_content->document_html();
    click(w->BTN_more_msg);
    ASSERT_TRUE(wait_until(2000, [&] { return w->PM_msg_menu->isVisible(); }));
    EXPECT_TRUE(w->PM_msg_trans->isVisible());
    EXPECT_FALSE(w->PM_msg_retrieve->isVisible()) << "a received memo is not retracted";
    // The input dialog's answer has two fields, and only the language in the first reaches the
    // translator: "1|en", where 1 is the AI way.
    script->answer(umk_ok, "en|0", udk_input);
    // The menu was opened to check its items. It is hidden again and the action triggered by
    // itself, so no click has to hit an item on screen.
    w->PM_msg_menu->hide();
    w->PM_msg_trans->trigger();
    EXPECT_EQ(translations, QStringList{"1|en"});
    // The translated text is written into the page asynchronously, so the body is polled until the
    // words show.
    ASSERT_TRUE(wait_until(
        5000, [&] { return w->DED_msg_content->body_text().contains("Translated plan"); }));
    EXPECT_TRUE(w->FC_trans_msg);
    EXPECT_TRUE(w->PA_notice->isVisible());
    EXPECT_EQ(w->PM_msg_trans->text(), dictionary_text(8000483));
    w->PM_msg_trans->trigger();
    ASSERT_TRUE(
        wait_until(5000, [&] { return w->DED_msg_content->body_text().contains("The plan"); }));
    EXPECT_EQ(w->DED_msg_content->document_html(), before);

    EXPECT_FALSE(w->FC_trans_msg);
    EXPECT_FALSE(w->PA_notice->isVisible());
    EXPECT_EQ(w->PM_msg_trans->text(), dictionary_text(700057));
}

// The right click picks the attachment and the menu item then works on it. The request names the
// attachment's file but the memo's key.
TEST_F(RecvMsgActions, TheFileMenuTranslatesAnAttachmentUnderTheMemosKey) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    w->PA_msg_file->show();
    QTest::qWait(50);
    const TNYChatDrawLineInfo* row = w->LV_msg_files->GetChatDrawLineInfo(1);
    ASSERT_TRUE(row);
    // A row's position counts from the top of the list's content, so the scroll offset is taken
    // off: a row at 40 in a list scrolled by 20 is clicked at y = 40 - 20 + 8 = 28.
    const QPoint on_line(row->Left + 30, row->Top - w->LV_msg_files->get_vert_pos() + 8);
    // Without earlier translations the languages are asked at once.
    QTest::mouseClick(w->LV_msg_files, Qt::RightButton, {}, on_line);
    ASSERT_TRUE(wait_until(2000, [&] { return w->PM_file_menu->isVisible(); }));
    w->PM_file_menu->hide();
    w->PM_file_translate->trigger();
    EXPECT_EQ(lists_asked, QStringList{"sheet.xlsx|A1"});
    EXPECT_EQ(requested, QStringList{"sheet.xlsx|A1"});
    EXPECT_TRUE(pickers.isEmpty());
    // With some, their picker first; its add button asks for another.
    file_list = R"([{"file_name":"sheet_en.xlsx"}])";
    QTest::mouseClick(w->LV_msg_files, Qt::RightButton, {}, on_line);
    ASSERT_TRUE(wait_until(2000, [&] { return w->PM_file_menu->isVisible(); }));
    w->PM_file_menu->hide();
    w->PM_file_translate->trigger();
    // The picker got the list as it stood. One new request follows from its add button, which
    // makes two with the request of the first part.
    EXPECT_EQ(pickers, QStringList{file_list});
    EXPECT_EQ(requested.size(), 2);
}

// The two cases differ only in their options: with NY_JWT the link opens with tokens, without it
// the plain explorer gets the address and the options. The read notice comes first in both.
TEST_F(RecvMsgActions, ALinkAlertTellsItWasReadThenOpensItsLinkWithTokensOnlyWhenAsked) {
    const struct {
        const char* options;
        const char* opened;
    } cases[] = {
        {"UM=GET,WD=300", "explorer|https://intra.example/p?x=1|UM=GET,WD=300"},
        {"UM=GET,NY_JWT", "tokens|https://intra.example/p?x=1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto line = std::make_unique<TNYChatLineInfo>();
        // L1 and L2: each case needs its own key, by which its read notice is told apart.
        line->Linekey = QStringLiteral("L%1").arg(++n);
        line->extra_w().Subject = "Approval waiting";
        line->sender_id = "lee";
        line->sender_name = "Lee";
        line->url = "https://intra.example/p?x=1";
        line->extra_w().Value4 = c.options;
        line->real_date = get_utc_now_stamp(false);
        lines.push_back(std::move(line));
        QPointer<TFM_recv_msg> w =
            PL_show_recv_msg_form(nullptr, umfk_link, lines.back().get(), false, rsm_no_activate,
                                  lines.back()->Linekey, {}, {}, {}, {});
        ASSERT_TRUE(w);
        ASSERT_TRUE(
            wait_until(5000, [&] { return w->BTN_link_url && w->BTN_link_url->isVisible(); }));
        // Only what the click causes may count, so entries from the opening of the window are
        // dropped.
        links.clear();
        click(w->BTN_link_url);
        // Compared as a whole list, so a notice sent after the opening, or a link opened twice,
        // fails.
        EXPECT_EQ(links, (QStringList{"read|" + lines.back()->Linekey, c.opened})) << c.options;
        w->force_close = true;
        w->close();
    }
}

// The user id "KR1234" is split over two placeholders: "KR" for the company code and "1234" for
// the employee number. The other two take the target's id and the stamp.
TEST(ScheduleJoinAddress, FillsThePlaceholdersAndEnciphersTheQueryWhenAsked) {
    const QString tmpl =
        "https://cal.example/nyweb/rest/scheduleDetail?cmpId=(%COMP_CODE%)&empNo=(%EMP_NO%)"
        "&userType=empNo&targetEmp=(%TARGET_ID%)&reqTime=(%REQTIME%)";
    // 32 characters, a full AES key; the last check passes "short" instead and gets an empty
    // address.
    const QString key = "0123456789abcdef0123456789abcdef";
    const QString plain =
        schedule_join_address(tmpl, "UM=GET", "KR1234", "lee", "20261228093000", key);
    EXPECT_EQ(plain,
              "https://cal.example/nyweb/rest/scheduleDetail?cmpId=KR&empNo=1234&userType=empNo"
              "&targetEmp=lee&reqTime=20261228093000");
    const QString cipher = schedule_join_address(tmpl, "UM=GET,ENC_PARAM=TRUE", "KR1234", "lee",
                                                 "20261228093000", key);
    ASSERT_TRUE(cipher.startsWith("https://cal.example/nyweb/rest/scheduleDetail?"));
    // Everything after the '?' is cipher text; the part before it stays readable, as the check
    // above shows.
    const QString query = cipher.mid(cipher.indexOf('?') + 1);
    EXPECT_FALSE(query.contains("empNo")) << "the query leaves only as cipher text";
    // The cipher text is percent-encoded to fit into an address, so this has to be undone before
    // it can be deciphered.
    const QString decoded = QUrl::fromPercentEncoding(query.toLatin1());
    EXPECT_EQ(aes_cbc_decrypt_text(key.toUtf8(), decoded),
              "cmpId=KR&empNo=1234&userType=empNo&targetEmp=lee&reqTime=20261228093000");
    // A key of the wrong length: nothing opens rather than the query in the clear.
    EXPECT_TRUE(
        schedule_join_address(tmpl, "ENC_PARAM=TRUE", "KR1234", "lee", "1", "short").isEmpty());
}

// Saves twice, once with a full name and once without an extension, and then tries a chat with the
// sender and one with oneself.
TEST_F(RecvMsgActions, TheMoreMenuSavesTheMemoAsTextAndChatsWithItsSender) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    const QString path = dir.filePath("memo.txt");
    script->answer(umk_ok, path, udk_file_dialog);
    w->PM_msg_save->trigger();
    ASSERT_FALSE(script->asked().empty());
    // The suggested name is the memo's subject with the extension added.
    EXPECT_EQ(script->asked().back().text("file_name"), "Plan.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "the code page, no mark";
    // The file has CR LF lines: captions begin with "> ", while the body text and the attachment
    // names are set in by two spaces.
    const QStringList text = QString::fromLatin1(bytes).split("\r\n");
    EXPECT_EQ(text.value(0), "> " + dictionary_text(2429) + ": Plan");
    EXPECT_TRUE(text.value(1).startsWith("> " + dictionary_text(2426) + ": Lee"));
    EXPECT_TRUE(text.contains("  The plan")) << qPrintable(text.join("/"));
    EXPECT_TRUE(text.contains("> " + dictionary_text(2532)));
    EXPECT_TRUE(text.contains("  sheet.xlsx"));
    // The dialog offers text files, and a name typed without the extension gets it.
    const QString filter = script->asked().back().text("filter");
    EXPECT_TRUE(filter.contains(dictionary_text(91824).toLower() + " (*.txt)|*.txt"))
        << qPrintable(filter);
    script->answer(umk_ok, dir.filePath("notes"), udk_file_dialog);
    w->PM_msg_save->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("notes")));

    // Chat with the sender; a memo of one's own to oneself is refused.
    w->PM_msg_chat->trigger();
    EXPECT_EQ(chats, QStringList{"lee"});
    // The window's own line now says that kim, the user, sent the memo. The next trigger reads it
    // from there, so no second window is needed.
    w->FC_select_msg_lineinfo->sender_id = "kim";
    w->PM_msg_chat->trigger();
    EXPECT_EQ(chats.size(), 1);
    EXPECT_EQ(hints.last(), dictionary_text(500186));
}

// The item depends on two things, checked one after the other: a caption from the server makes it
// show, and selected text in the body makes it usable.
TEST_F(RecvMsgActions, TheBodyMenuSearchesTheSelectionWithTheServersSearchButton) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Without the server's button the item stays away.
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(40, 200)));
    EXPECT_FALSE(w->PM_popup_search_url->isVisible());
    w->PM_edit_popup_menu->hide();
    // The caption is asked for each time the menu pops up, so the change shows on the next popup
    // without a new window.
    search_caption = "Search the intranet";
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(40, 200)));
    EXPECT_TRUE(w->PM_popup_search_url->isVisible());
    EXPECT_EQ(w->PM_popup_search_url->text(), search_caption);
    EXPECT_FALSE(w->PM_popup_search_url->isEnabled()) << "nothing selected";
    w->PM_edit_popup_menu->hide();
    // Everything selected from the keyboard in the body.
    QWidget* input = w->DED_msg_content->web_view()->focusProxy();
    // A web view takes its keys in a child widget, its focus proxy; keys sent to the view itself
    // would not reach the page.
    ASSERT_TRUE(input);
    w->activateWindow();
    input->setFocus();
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    // The selection is made in the page and reaches the window some time later, hence the wait
    // before the menu is opened again.
    ASSERT_TRUE(wait_until(3000, [&] { return !w->PL_selected_text().isEmpty(); }));
    w->PM_edit_popup_menuPopup(w->mapToGlobal(QPoint(40, 200)));
    EXPECT_TRUE(w->PM_popup_search_url->isEnabled());
    w->PM_edit_popup_menu->hide();
    w->PM_popup_search_url->trigger();
    ASSERT_EQ(searched.size(), 1);
    EXPECT_TRUE(searched[0].contains("The plan"));
}

// kim wrote this notice, so she is offered to close it but not to delete it. Closing goes out as a
// work message for the room, and the window follows.
TEST_F(RecvMsgActions, TheOwnRoomNoticeOffersOnlyClosingAndClosesForTheRoom) {
    auto line = std::make_unique<TNYChatLineInfo>();
    line->Linekey = "N1";
    line->sender_id = "kim";
    line->sender_name = "Kim";
    line->Text = "Fire drill at three";
    line->extra_w().html = "<p>Fire drill at three</p>";
    line->real_date = get_utc_now_stamp(false);
    lines.push_back(std::move(line));
    QPointer<TFM_recv_msg> w =
        show_recv_msg_form_chat_notice(nullptr, "ROOM7", "title", lines.back().get(), false);
    ASSERT_TRUE(w);
    // The button and its menu can be trusted only once the window has finished showing and the
    // body is no longer being written.
    ASSERT_TRUE(wait_until(5000, [&] {
        return w->showing_end && w->BTN_notice_more && w->BTN_notice_more->isVisible() &&
               w->DED_msg_content && !w->DED_msg_content->writing();
    }));
    click(w->BTN_notice_more);
    ASSERT_TRUE(wait_until(2000, [&] { return w->PM_notice->isVisible(); }));
    EXPECT_TRUE(w->PM_notice_close->isVisible());
    EXPECT_FALSE(w->PM_notice_delete->isVisible());
    w->PM_notice->hide();
    w->PM_notice_close->trigger();
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return !work.isEmpty(); }));
    // The command, then the room and the notice's key, in the fields for the ids and the data.
    EXPECT_EQ(work, QStringList{"100619|ROOM7|N1"});
    EXPECT_TRUE(wait_until(3000, [&] { return w.isNull() || w->form_close; }));
}

TEST_F(RecvMsgActions, HeaderLabelsShowTheirPeopleAndAReceivedSubjectIsCopied) {
    update_config([](TNY_dadi_config& c) { c.Env_use_save_xls_recvs = true; });
    QStringList asked;
    // Returns the installed calls by reference, so one of them can be replaced here after SetUp
    // has put the others in place.
    recv_msg_calls().show_profile = [&](const QString& id, const QRect&) {
        asked << "profile|" + id;
    };
    recv_msg_calls().show_user_list = [&](TNY_form*, bool sent, const QString& key,
                                          const QString& ids, QWidget*) {
        asked << QStringLiteral("list|%1|%2|%3").arg(sent).arg(key, ids);
    };
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // The sender: the profile card; two recipients of a received memo: the list.
    click(w->LA_msg_send_user);
    click(w->LA_msg_recv_user);
    // The list entry reads: 0 for a received memo, an empty key, then the ids as they stand in the
    // line. The key comes only with a sent memo, whose read states are looked up by it.
    EXPECT_EQ(asked, (QStringList{"profile|lee", "list|0||kim|park|"}));
    // The click on the recipients also keeps their ids for the export, split up and without the
    // empty piece after the last '|'.
    EXPECT_EQ(w->FC_save_to_xls_users, (QStringList{"kim", "park"}));
    // One recipient of a received memo: the card.
    asked.clear();
    // Changed in the window's own line, which each click reads anew.
    w->FC_select_msg_lineinfo->read_user_ids = "kim|";
    click(w->LA_msg_recv_user);
    EXPECT_EQ(asked, QStringList{"profile|kim"});
    // Without read states the recipient labels do nothing.
    asked.clear();
    w->FC_select_msg_lineinfo->extra_w().Value2 = "NO_READ";
    click(w->LA_msg_recv_user);
    EXPECT_TRUE(asked.isEmpty());

    // Emptied first, so that the text found afterwards can only come from this click.
    QGuiApplication::clipboard()->clear();
    click(w->LA_msg_subject_text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Plan");
    EXPECT_EQ(hints.last(), dictionary_text(8000804));
    w->close();

    // A sent memo lists even one recipient, with their read states by the memo's key.
    asked.clear();
    QPointer<TFM_recv_msg> sent = open_memo(umfk_send);
    ASSERT_TRUE(sent);
    sent->FC_select_msg_lineinfo->read_user_ids = "lee|";
    click(sent->LA_msg_recv_user);
    EXPECT_EQ(asked, QStringList{"list|1|A1|lee|"});
    // Its subject is not copied.
    QGuiApplication::clipboard()->clear();
    click(sent->LA_msg_subject_text);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// Runs the import item through its states. The menu asks for the state and the caption when it
// opens, so every change of state needs a new right click before the item is triggered.
TEST_F(RecvMsgActions, TheImportItemActsByTheStateOfAMobileMemosAttachments) {
    update_config([](TNY_dadi_config& c) {
        c.Env_use_file_importing = true;
        c.Env_file_importing_url =
            "http://127.0.0.1:9/import?u=(%USER_ID%)&k=(%ROOM_KEY%)&l=(%LANG%)";
    });
    QString state = "PROCEEDING";
    QStringList cancelled;
    QString cancel_reply = "success";
    // The caption and the state go back through the reference parameters. The state arrives in
    // lower case, and the window still has to recognise it.
    recv_msg_calls().check_msg_importing = [&](TOnChatView*, const QString& key, QString& caption,
                                               QString& s) {
        caption = "Import: " + key;
        s = state.toLower();
        return true;
    };
    recv_msg_calls().cancel_importing = [&](const QString& key) {
        cancelled << key;
        return cancel_reply;
    };
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Marks the memo as sent from a mobile device, the kind whose attachments can be imported.
    w->FC_select_msg_lineinfo->send_device = "M";
    w->PA_msg_file->show();
    QTest::qWait(50);
    const TNYChatDrawLineInfo* row = w->LV_msg_files->GetChatDrawLineInfo(0);
    ASSERT_TRUE(row);
    const QPoint on_line(row->Left + 30, row->Top - w->LV_msg_files->get_vert_pos() + 8);
    // Opening the menu prepares the item for the current state; hiding it again leaves the item
    // ready to be triggered directly.
    const auto right_click = [&] {
        QTest::mouseClick(w->LV_msg_files, Qt::RightButton, {}, on_line);
        EXPECT_TRUE(wait_until(2000, [&] { return w->PM_file_menu->isVisible(); }));
        w->PM_file_menu->hide();
    };
    const struct {
        const char* state;
        int tag;
    } tags[] = {{"PROCEEDING", 22}, {"DENIED", 24}, {"APPROVE", 25}, {"UPLOAD", 22}};
    // PROCEEDING and UPLOAD share tag 22 but act differently further down, one cancelling and the
    // other opening a page, so the tag alone does not tell what the item will do.
    for (const auto& t : tags) {
        state = t.state;
        right_click();
        EXPECT_TRUE(w->PM_popup_msg_importing->isVisible()) << t.state;
        EXPECT_EQ(w->PM_popup_msg_importing->text(), "Import: A1");
        EXPECT_EQ(w->PM_popup_msg_importing->data().toInt(), t.tag) << t.state;
    }

    // Proceeding: asked, cancelled on the server, the answer told.
    state = "PROCEEDING";
    right_click();
    script->answer(umk_ok);
    w->PM_popup_msg_importing->trigger();
    EXPECT_EQ(cancelled, QStringList{"A1"});
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000802));
    // Any reply can be played through this variable; "FAIL" leads to the other notice, without a
    // new right click as the state is the same.
    cancel_reply = "FAIL";
    script->answer(umk_ok);
    w->PM_popup_msg_importing->trigger();
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000803));

    // Approved: every attachment queued into the download folder.
    state = "APPROVE";
    right_click();
    w->PM_popup_msg_importing->trigger();
    const QString folder = dir.filePath("down") + "/";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(w->LV_msg_files->GetChatLineInfo(i)->downurl.startsWith(folder)) << i;
    // Empties the queue, so no download is left running into the last step.
    w->LV_msg_files->cancel_filequeue(false);

    // Upload: the import page in a web window, its placeholders filled.
    state = "UPLOAD";
    right_click();
    w->PM_popup_msg_importing->trigger();
    TFM_recv_msg* page = nullptr;
    // The page opens in a window of the same class as the memo's, so it is told apart by its kind
    // and by not being w.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<TFM_recv_msg*>(top); r && r != w && r->FC_msg_kind == umfk_web)
            page = r;
    ASSERT_TRUE(page);
    // The room placeholder takes the memo's key and the language goes in lower case.
    EXPECT_EQ(page->FC_url, "http://127.0.0.1:9/import?u=" + own_user_id() +
                                "&k=A1&l=" + config()->Env_language_name.toLower());
    EXPECT_EQ(page->FC_url_opt, "UM=GET,WD=300,HG=500,WEB=IMPORTING");
}

// The script answers the print preview, so nothing is drawn or printed; the finished document is
// read from the question the preview was asked with.
TEST_F(RecvMsgActions, TheMoreMenuPrintsTheMemoWithItsHeaderBlockBeforeTheBody) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Twelve recipients: ten names and the count of the two others; a subject with markup.
    w->FC_select_msg_lineinfo->read_user_ids = "lee|park|choi|han|u5|u6|u7|u8|u9|u10|u11|u12|";
    // The people referred to stand in a field of their own and get a separate row, so park appears
    // in both.
    w->FC_select_msg_lineinfo->extra_w().refer_read_user_ids = "park|";
    w->FC_select_msg_lineinfo->extra_w().Subject = "Plan <b>A</b>";
    w->FC_select_msg_lineinfo->utc_date = "20261228093000";
    update_config([](TNY_dadi_config& c) { c.Env_msg_font_name = "Noto Sans"; });
    script->answer(umk_ok, {}, udk_print_preview);
    w->PM_msg_menuPopup();
    ASSERT_TRUE(w->PM_msg_print->isVisible());
    w->PM_msg_print->trigger();
    ASSERT_EQ(script->asked().size(), 1u);
    const TNY_dialog_question& q = script->asked().back();
    ASSERT_EQ(q.kind, udk_print_preview);
    const QString html = q.text("html");
    // Builds a header row exactly as the document has to contain it, caption in brackets and line
    // break included, so a change in the markup fails as well.
    const auto row = [](int caption, const QString& value) {
        return "<STRONG>[" + dictionary_text(caption) + "] </STRONG>" + value + "<BR>";
    };
    EXPECT_TRUE(html.contains("<FONT face=\"Noto Sans\" size=\"3\">"));
    // The subject is plain text, so its markup has to be escaped; otherwise "A" would print in
    // bold and the tags would vanish.
    EXPECT_TRUE(html.contains(row(2429, "Plan &lt;b&gt;A&lt;/b&gt;"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(row(2426, "Lee")));
    // Of the twelve ids the first ten are to be named, but u5 to u10 belong to nobody known and
    // leave no trace. Four names remain, and the count speaks of the two beyond ten, u11 and u12.
    EXPECT_TRUE(
        html.contains(row(2425, "Lee,Park,Choi,Han " + dictionary_text(3110).replace("%s", "2"))));
    EXPECT_TRUE(html.contains(row(99900, "Park")));
    EXPECT_TRUE(html.contains(row(2428, stamp_to_display("20261228093000", "DATETIME", true))));
    EXPECT_TRUE(html.contains(row(2532, "plan.pdf,sheet.xlsx")));
    // The caption of the contents has no value of its own and closes the block; the body follows
    // it.
    EXPECT_TRUE(html.contains("<STRONG>[" + dictionary_text(2441) + "] </STRONG><BR></FONT>"));
    // The block comes first in the body, the body's own text after it, no background.
    const int body = html.indexOf(QRegularExpression("<body[^>]*>"));
    ASSERT_GE(body, 0);
    EXPECT_LT(body, html.indexOf("<FONT face"));
    // The block has ended before the memo's own text begins, so its font does not run on into the
    // body.
    EXPECT_LT(html.indexOf("</FONT>"), html.indexOf("The plan"));
    EXPECT_FALSE(html.left(body).contains("background")) << qPrintable(html.left(body));
    EXPECT_TRUE(html.contains("<title>" + q.text("title").toHtmlEscaped() + "</title>"));

    // A print that fails shows its error; the hidden button prints the same way.
    script->answer(umk_cancel, "no printer", udk_print_preview);
    // Two answers wait in the queue: the preview fails with "no printer", then the message box
    // that tells it is closed. Together with the first print that makes three questions.
    script->answer(umk_ok, {}, udk_message_box);
    w->PM_msg_printClick();
    ASSERT_EQ(script->asked().size(), 3u);
    EXPECT_EQ(script->asked().back().kind, udk_message_box);
    EXPECT_EQ(script->asked().back().text("title"), "IE error");
    EXPECT_EQ(script->asked().back().text("description"), "no printer");
    EXPECT_TRUE(w->BTN_print_msg->isHidden());
    script->answer(umk_ok, {}, udk_print_preview);
    // A hidden button cannot be clicked on screen, so its handler is called directly.
    w->BTN_print_msg->OnClick(w->BTN_print_msg);
    EXPECT_EQ(script->asked().size(), 4u);
    // No dialog came up without an answer waiting for it.
    EXPECT_EQ(script->unscripted(), 0);
}

// The window is closed while its print shades it (the shade paints with events running; the
// deferred frees run, as a deeper loop runs them): it goes once the print is done.
TEST_F(RecvMsgActions, AWindowClosedWhileItsPrintStartsGoesOnceThePrintIsDone) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Starts as false, so the test also fails when the preview is never asked.
    bool alive_when_asked = false;
    // The callback runs at the moment the preview is asked, after the timer below had its chance
    // to close the window.
    script->answer(umk_ok, {}, udk_print_preview, [&](const TNY_dialog_question&) {
        alive_when_asked = !w.isNull();
        return true;
    });
    // Fires at the first event handling inside the print. The guarded pointer is copied into the
    // lambda, so it can be checked safely if the window went earlier.
    QTimer::singleShot(0, [w] {
        if (!w) return;
        w->force_close = true;
        w->close();
        w->deleteLater();
        // Forces the deferred delete now, with the print still on the call stack. The window has
        // to hold out until the print has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    w->PM_msg_printClick();
    EXPECT_EQ(script->asked().size(), 1u);
    EXPECT_TRUE(alive_when_asked);
    // Lets the event loop turn once more, in which the postponed removal takes place.
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

TEST(MemoPrintDocument, TheHeaderGoesBeforeTheContentOfAnyBody) {
    TNY_print_memo memo;
    memo.subject = "S";
    memo.sender_name = "Unregistered";  // a sender the registry does not know: the line's name
    struct Case {
        const char* body;
        bool contents_caption;
    };
    // Three shapes of body: a bare fragment without a body tag, a full document with its own title
    // and background colours in several places, and one that holds only a picture.
    for (const Case& c : {Case{"<p>text</p>", true},
                          Case{"<html><head><title>old</title>"
                               "<style>body{background:#123456;}"
                               "</style></head><BODY bgcolor=x "
                               "style=\"background-color:red\">"
                               "<p>text</p></BODY></html>",
                               true},
                          Case{"<html><body><img src=a.png></body></html>", false}}) {
        const QString doc = print_msg_document(memo, c.body, "Title");
        SCOPED_TRACE(c.body);
        // Exactly one title: the document's own is replaced, not joined by a second one.
        EXPECT_EQ(doc.count("<title>"), 1);
        EXPECT_TRUE(doc.contains("<title>Title</title>"));
        EXPECT_FALSE(doc.contains("background"));
        const int header = doc.indexOf("<FONT face");
        EXPECT_GT(header, doc.indexOf(QRegularExpression(
                              "<body[^>]*>", QRegularExpression::CaseInsensitiveOption)));
        // Looks for the first thing the body shows, the word or the picture's name, and expects
        // the header in front of it.
        EXPECT_LT(header, doc.indexOf(c.contents_caption ? "text" : "a.png"));
        EXPECT_TRUE(doc.contains("[" + dictionary_text(2426) + "] </STRONG>Unregistered<BR>"));
        // The contents caption stands only over a body with text; the picture alone gets none.
        EXPECT_EQ(doc.contains("[" + dictionary_text(2441) + "]"), c.contents_caption);
        // Empty items make no row.
        EXPECT_FALSE(doc.contains("[" + dictionary_text(2532) + "]"));
    }
}

TEST_F(RecvMsgActions, ThePrintPreviewShowsTheMemosPages) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    // Lets this kind of dialog through to the real preview instead of answering it from the
    // script.
    script->pass(udk_print_preview);
    int pages = 0;
    QString title;
    // The preview is modal: looked at and closed from a timer once its pages are drawn.
    QTimer poll;
    QElapsedTimer since;
    since.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(top);
            if (!preview || !preview->isVisible()) continue;
            auto* pane = preview->findChild<QPrintPreviewWidget*>();
            // The preview lays its pages out some time after it appears, so it is left open until
            // there is at least one.
            if (pane && pane->pageCount() > 0) {
                pages = pane->pageCount();
                title = preview->windowTitle();
                grab(preview, "memo-print-preview");
                preview->reject();
            } else if (since.elapsed() > 20000) {
                // After 20 seconds the preview is closed even without pages. The test then fails
                // on the page count instead of hanging in the modal loop.
                preview->reject();
            }
        }
    });
    poll.start(200);
    // Does not return until the timer has closed the preview, so pages and title are set when the
    // checks below run.
    w->PM_msg_print->trigger();
    poll.stop();
    EXPECT_GE(pages, 1);
    EXPECT_EQ(title, main_program_title());
    EXPECT_EQ(script->unscripted(), 0);
}

TEST_F(RecvMsgActions, ALoadedBodyKeepsItsTextReadableOnTheSkinColour) {
    // White text the sender wrote for a dark page would vanish on the white skin.
    QPointer<TFM_recv_msg> w = open_memo(umfk_recv, "<p><font color=\"#FFFFFF\">pale</font></p>");
    ASSERT_TRUE(w);
    QString html;
    // The colours are adapted after the body has loaded, so the document is read again until the
    // white is gone. html lives outside the lambda so that a failure can print the last state.
    EXPECT_TRUE(wait_until(5000, [&] {
        html = w->DED_msg_content->document_html();
        return html.contains("pale") && !html.contains("color=\"#FFFFFF\"", Qt::CaseInsensitive);
    })) << qPrintable(html);
    // The font tag itself stays and only its colour is exchanged for another of six hex digits.
    EXPECT_TRUE(html.contains(QRegularExpression("<font color=\"#[0-9A-Fa-f]{6}\">pale")))
        << qPrintable(html);
}

TEST_F(RecvMsgActions, AClickOnAPersonsPictureInTheHeaderOpensTheirCard) {
    // Both settings are switched on before the window opens, as the pictures in its header depend
    // on them.
    update_config([](TNY_dadi_config& c) {
        c.Env_view_use_pic = true;
        c.Env_use_message_user_pic = true;
    });
    QStringList asked;
    recv_msg_calls().show_profile = [&](const QString& id, const QRect& at) {
        asked << "profile|" + id;
        EXPECT_EQ(at.height(), 5);
    };
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->IMG_msg_users->isVisible());
    ASSERT_FALSE(w->FC_image_rect_list.isEmpty());
    // An entry is text with commas: left, top, width and height first. The click goes to the
    // middle, so "10,4,30,30" gives x = 10 + 15 = 25 and y = 4 + 15 = 19.
    const QStringList r = w->FC_image_rect_list.front().split(',');
    ASSERT_GE(r.size(), 4);
    const QPoint inside(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2);
    QTest::mouseClick(w->IMG_msg_users, Qt::LeftButton, {}, inside);
    EXPECT_EQ(asked, QStringList{"profile|lee"});
    // Outside every picture, and the chat bot, open nothing.
    QTest::mouseClick(w->IMG_msg_users, Qt::LeftButton, {}, QPoint(-100, -100) + inside);
    // The list of people runs parallel to the rectangles. Only the first person is exchanged, so
    // the very point that opened lee's card now belongs to the chat bot.
    w->FC_image_user_list.front() = "f\x14n\x14velmor_sys_chat_bot";
    QTest::mouseClick(w->IMG_msg_users, Qt::LeftButton, {}, inside);
    EXPECT_EQ(asked.size(), 1);
}

// These buttons are not shown but still carry their commands, so the tests go through their
// handlers. Closing the window comes last, as the new memo does that.
TEST_F(RecvMsgActions, TheHiddenButtonsRunTheirCommands) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    for (TOnBitBtn* b : {w->BTN_chat_msg, w->BTN_new_msg, w->BTN_next_unread, w->BTN_print_msg,
                         w->BTN_save_msg, w->BTN_send_msg, w->BTN_translate_msg})
        EXPECT_TRUE(b->isHidden()) << qPrintable(b->objectName());

    // Send to: the recipients, or the sender with the setting.
    TFM_send_msg* to = w->BTN_send_msgClick();
    ASSERT_TRUE(to);
    EXPECT_TRUE(to->ED_dest_user->GetInputUserid("|", true).contains("park"));
    update_config([](TNY_dadi_config& c) { c.Env_use_send_msg_to_sender = true; });
    to = w->BTN_send_msgClick();
    ASSERT_TRUE(to);
    EXPECT_EQ(to->ED_dest_user->GetInputUserid("|", true), "lee");
    EXPECT_EQ(to->ED_subject->Text(), "") << "nothing is copied";

    // Translate by the file server, then back to the body as it was.
    update_config([](TNY_dadi_config& c) { c.Env_permit_msg_tr = true; });
    // Of "en|English" only the code before the '|' is passed on; the 0 in the log marks the way
    // through the file server rather than the AI.
    script->answer(umk_ok, "en|English", udk_input);
    w->BTN_translate_msg->OnClick(w->BTN_translate_msg);
    EXPECT_EQ(translations, QStringList{"0|en"});
    EXPECT_TRUE(w->DED_msg_content->body_text().contains("Translated plan"));
    // The tag remembers which way the next click goes: at 1 it brings the original back instead of
    // asking for a language again.
    EXPECT_EQ(w->FC_translate_tag, 1);
    w->BTN_translate_msg->OnClick(w->BTN_translate_msg);
    EXPECT_EQ(w->FC_translate_tag, 0);
    EXPECT_TRUE(w->DED_msg_content->body_text().contains("The plan"));

    // Next unread without one: the notice; chat with the sender.
    recv_msg_calls().next_unread = [] { return static_cast<TNYChatLineInfo*>(nullptr); };
    // The call just installed finds no unread memo and returns null, which has to end in a hint
    // and not in an empty window.
    w->BTN_next_unread->OnClick(w->BTN_next_unread);
    EXPECT_EQ(hints.last(), dictionary_text(700116));
    w->BTN_chat_msg->OnClick(w->BTN_chat_msg);
    EXPECT_EQ(chats, QStringList{"lee"});

    // A new memo: empty, and this window closes.
    TFM_send_msg* fresh = w->BTN_new_msgClick();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->ED_dest_user->Count(), 0);
    EXPECT_TRUE(wait_until(3000, [&] { return !w || w->form_close; }));
}

// The click on the recipients keeps their ids, the confirm button of the list starts the export,
// and the file written is read back through the import to check its rows.
TEST_F(RecvMsgActions, TheConfirmedReadListOfASentMemoIsExportedWithNamesAndReadTimes) {
    update_config([](TNY_dadi_config& c) { c.Env_use_save_xls_recvs = true; });
    QStringList fetched;
    // Replaced by a call that does nothing, so the click only stores the ids and no list gets in
    // the way.
    recv_msg_calls().show_user_list = [](TNY_form*, bool, const QString&, const QString&,
                                         QWidget*) {};
    // One record for each reader, the id and the time parted by the character 7. Only lee has read
    // the memo; park and the unknown user are missing.
    recv_msg_calls().read_user_list = [&](const QString& key) {
        fetched << key;
        return QStringList{QStringLiteral("lee") + QChar(7) + "20261228100000"};
    };
    QPointer<TFM_recv_msg> w = open_memo(umfk_send);
    ASSERT_TRUE(w);
    w->FC_select_msg_lineinfo->read_user_ids = "lee|park|nobody|";
    click(w->LA_msg_recv_user);
    ASSERT_EQ(w->FC_save_to_xls_users, (QStringList{"lee", "park", "nobody"}));
    // A person chosen in the list exports nothing; the confirm button does, after the popup.
    w->PL_view_kind_select(false);
    // The export runs deferred, so a wrong one needs a moment to show itself before the check.
    QTest::qWait(50);
    EXPECT_TRUE(fetched.isEmpty());
    const QString path = dir.filePath("reads.xlsx");
    script->answer(umk_ok, path, udk_file_dialog);
    w->PL_view_kind_select(true);
    EXPECT_TRUE(fetched.isEmpty()) << "deferred";
    // The file is written after the popup has gone, in a later turn of the event loop.
    ASSERT_TRUE(wait_until(5000, [&] { return QFileInfo::exists(path); }));
    EXPECT_EQ(fetched, QStringList{"A1"});
    EXPECT_TRUE(w->working_end);
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, path, rows));
    // The captions, then one row per id; the unknown user's row is empty (the reader skips
    // blank rows).
    ASSERT_EQ(rows.size(), 3) << qPrintable(rows.join("/"));
    EXPECT_TRUE(rows[0].startsWith(dictionary_text(2425) + "|")) << qPrintable(rows[0]);
    // The person's name stands in the place of the id, followed by the time from the read list.
    EXPECT_TRUE(rows[1].startsWith("Lee|20261228100000")) << qPrintable(rows[1]);
    EXPECT_TRUE(rows[2].startsWith("Park|")) << qPrintable(rows[2]);
    // A read time would begin with the 2 of its year, so this shows that park's time cell is
    // empty.
    EXPECT_FALSE(rows[2].startsWith("Park|2")) << "park read nothing";
    // Cancelled: nothing fetched.
    script->answer(umk_cancel, {}, udk_file_dialog);
    // Called directly for its return value. The file is chosen before the read list is fetched, so
    // a cancelled dialog costs no request.
    EXPECT_FALSE(w->PL_export_read_list());
    EXPECT_EQ(fetched.size(), 1);
}

TEST_F(RecvMsgActions, TheHeaderLabelsTakeTheirColoursByRole) {
    QPointer<TFM_recv_msg> w = open_memo();
    ASSERT_TRUE(w);
    const auto colour_of = [](QLabel* l) { return l->styleSheet(); };
    EXPECT_TRUE(colour_of(w->LA_msg_send_user).contains("#212529"));
    EXPECT_TRUE(colour_of(w->LA_msg_subject_title).contains("#7A858F"));
    EXPECT_TRUE(colour_of(w->LA_msg_send_date).contains("#7A858F"));
    EXPECT_TRUE(colour_of(w->LA_msg_subject_text).contains("#495057"));
    EXPECT_TRUE(colour_of(w->LA_msg_recv_user).contains("#495057"));
    EXPECT_TRUE(w->ED_msg_downdir->styleSheet().contains("#FFFFFF"));
    // The colour has blue in its highest byte and red in its lowest: 0x804020 means blue 80, green
    // 40 and red 20, written the other way round as #204080.
    w->PL_apply_skin_color(0x804020);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor("#204080"));
    // The header stays light under its dark texts.
    EXPECT_EQ(w->PA_msg_title->palette().color(QPalette::Window), QColor("#F4F6F8"));
    // Shown and waited for, so that the picture taken below has the window fully drawn.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    grab(w, "memo-read-skin-colour");
}
