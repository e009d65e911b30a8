// The read window under the offscreen platform: a memo arriving over the NS peer opens hidden
// in blink mode and sends its receipt once it is brought up; its body shows with scripts off and
// its attachment link pops the file menu; web notices read from the HTTP peer; the editor page
// gets the memo; header rows by memo; one window per key; the close rules.
#include "memo/recv_msg_form.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo_fixture.h"
#include "messages/memo_in.h"
#include "ns/ns_test_client.h"
#include "peers/http_peer.h"

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime defines this flag, and instrumented functions read it on entry to
// decide whether their locals live on the real stack or in a separate frame. The declaration stays
// inside the guard because without that runtime the symbol would not link.
extern "C" int __asan_option_detect_stack_use_after_return;
#endif

namespace {

// Joins a real NS round trip to the read window: a memo pushed by the peer comes back through the
// packet handler and opens a window, and the window's receipt goes out again to the peer, which
// counts it. The window's other outward calls only append to the lists below, so a test compares
// those lists with what it expects.
class RecvMsg : public MemoFixture {
protected:
    // The base goes first because the handlers below use the ns it sets up. Each lambda captures
    // this, so TearDown has to take them out again before the fixture dies.
    void SetUp() override {
        MemoFixture::SetUp();
        set_form_list(&forms);
        TNY_recv_msg_calls calls;
        // This call sends a true confirm packet instead of recording the line, which is why
        // receipts are counted at the peer and not in a list.
        calls.send_msg_confirm = [this](TNYChatLineInfo& line) {
            send_confirm_msg(*ns, line.Linekey, line.sender_id);
        };
        calls.link_confirm = [this](TNYChatLineInfo& line) { confirmed << line.Linekey; };
        calls.open_outside = [this](const QString& url) { outside << url; };
        calls.files.open_file = [this](TNY_form*, TOnChatView*, int no) {
            file_calls << QStringLiteral("open:%1").arg(no);
        };
        calls.decode_saml = [this](const QString& value) { saml << value; };
        calls.files.transfers_running = [this](TNY_form*, TOnChatView*) { return transfers; };
        set_recv_msg_calls(calls);
        // What the dispatcher's memo handler does: store the memo, give its line to the view,
        // open the read window in blink mode.
        ns->FOnProcessRecieved = [this](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
            // Other commands pass through here too and must open nothing; a record that comes back
            // with a result text is dropped as well, so a test waiting for its window then times
            // out.
            if (r.cmd != NS_SEND_MSG) return;
            const TNY_info_message_record m = recieved_ns_send_msg(*ns, r.bytes(), false);
            if (!m.msg_result.isEmpty()) return;
            TNYChatLineInfo* line = memo_line(m);
            PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_blink, m.msg_key, {}, {}, {},
                                  {});
        };
    }
    // The windows go first, while the form list and the calls they may use are still set. They are
    // gathered as QPointers before any is deleted: if deleting one takes another with it, that
    // pointer turns null and deleting null does nothing.
    void TearDown() override {
        QList<QPointer<TFM_recv_msg>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TFM_recv_msg*>(w)) open << form;
        for (const auto& form : open) delete form.data();
        set_form_list(nullptr);
        set_recv_msg_calls({});
        ns->FOnProcessRecieved = {};
        MemoFixture::TearDown();
    }
    // The view's line of a memo record.
    TNYChatLineInfo* memo_line(const TNY_info_message_record& m) {
        // The fixture keeps the line so that it outlives the packet handler that made it. The
        // returned pointer stays good as the vector grows, since only the unique_ptrs move and not
        // the lines they own.
        lines.push_back(received_memo_line(m));
        return lines.back().get();
    }
    // Makes a line by hand for tests that open a window without the peer. It is static, so the
    // list that will own the line is passed in and hides the member of the same name. The reader
    // is kim, the user the tests are signed on as; a test changes the returned line before it
    // opens the window.
    static TNYChatLineInfo* line_of(std::vector<std::unique_ptr<TNYChatLineInfo>>& lines,
                                    const QString& key, const QString& html) {
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = key;
        line->extra_w().Subject = "Subject " + key;
        line->extra_w().html = html;
        line->sender_id = "lee";
        line->sender_name = line->extra_w().sender_name_sort = "Lee";
        line->read_user_ids = "kim";
        line->real_date = "20261219120000";
        line->unread_count = 1;
        lines.push_back(std::move(line));
        return lines.back().get();
    }
    // True only when the memo has gone the whole way and its window is registered under the key.
    // Use a fresh key for each push: a window already open under it would satisfy the wait at
    // once.
    bool push_memo(const QString& key, const QString& body, const QString& files) {
        TNY_memo_packet_fields m;
        m.msg_key = key;
        m.msg_gubun = "COMMON";
        m.subject = "Plan";
        m.send_id = "lee";
        m.send_name = "Lee";
        m.send_date = "20261219120000";
        m.encrypt_key = "NO|";
        m.content = body;
        m.file_list = files;
        // Two receivers, the signed-on user first; the header test turns this into "Kim and 1
        // more".
        m.recvids = m.all_recvids = "kim|park\r\r";
        const QByteArray packet = make_memo_packet(m);
        // The command is passed on its own, so the first 8 bytes of the made packet are cut off.
        // If the push fails, the && skips the wait of up to three seconds.
        return peer->push(NS_SEND_MSG, packet.mid(8)) &&
               pump_recv_queue_until(3000, [&] { return find_recv_msg_form(key) != nullptr; });
    }
    // Runs a script in the window's page and waits for its value. A script that gives no answer
    // within 3 seconds yields an invalid QVariant, which reads as an empty string in the
    // comparisons. The view must exist already, so callers test DED_msg_content first.
    static QVariant page(TFM_recv_msg* w, const QString& script) {
        return w->DED_msg_content->browser()->host()->RunScript(script, 3000).value_or(QVariant());
    }
    // The order of the tests matters: a parked window has no view yet, so the pointer is checked
    // before it is used. The last test keeps a page that is still being written from counting as
    // loaded.
    static bool loaded(TFM_recv_msg* w) {
        return w->FC_first_load_data && w->DED_msg_content && w->DED_msg_content->has_document() &&
               !w->DED_msg_content->writing();
    }
    // Follows the n-th link of the window's page from the keyboard, as a person would.
    static void follow_link(TFM_recv_msg* w, int n) {
        // A web view takes its input through an inner widget, its focus proxy; keys sent to the
        // view itself would not reach the page. The ASSERT leaves only this helper, not the test
        // that called it.
        QWidget* input = w->DED_msg_content->web_view()->focusProxy();
        ASSERT_TRUE(input);
        w->activateWindow();
        input->setFocus();
        // Tabs count from wherever the page's focus is, not from its top, so a second call with 1
        // goes to the link after the last one followed. The pause lets the page, which runs in
        // another process, handle each key before the next.
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(input, Qt::Key_Tab);
            QTest::qWait(50);
        }
        QTest::keyClick(input, Qt::Key_Return);
    }
    // Counts what the peer has received so far. A receipt travels asynchronously, so a test
    // expecting one uses wait_count, and a test expecting none waits a while before it reads this.
    int receipts() { return peer->count(NS_CONFIRM_MSG); }

    TNY_form_list forms;
    // Owns the lines the windows were opened with. Members are destroyed after TearDown has run,
    // so the lines outlast the windows.
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    QStringList confirmed, outside, file_calls, saml;
    // Read through the fixture at each call, so a test can switch it while a window is open and
    // the next close sees the new value.
    bool transfers = false;
};

TEST_F(RecvMsg, AMemoOpensInBlinkModeAndShowsItsBodyWithoutScriptsWhenBroughtUp) {
    // Two traps would each mark the body if they ran: an inline script, and an error handler on an
    // image that cannot load. The attachment link stands before the web link, and the keyboard
    // steps further down depend on that order.
    const QString body =
        "<p id=\"t\">Plan attached</p><a id=\"f\" href=\"uflink://plan.pdf/\">the plan</a>"
        "<a id=\"w\" href=\"https://www.example.com/x\">site</a>"
        "<script>document.body.setAttribute('data-ran','1')</script>"
        "<img src=\"nothing.png\" onerror=\"document.body.setAttribute('data-ran','2')\">";
    ASSERT_TRUE(push_memo("M1", body, "10.0.0.1;7000|plan.pdf|1200|SVR1|"));
    QPointer<TFM_recv_msg> w = find_recv_msg_form("M1");
    ASSERT_TRUE(w);
    // Parked with a flashing tab: no browser made, nothing written, no receipt.
    EXPECT_TRUE(w->blink_form);
    EXPECT_FALSE(w->DED_msg_content);
    EXPECT_FALSE(w->FC_first_load_data);
    EXPECT_TRUE(w->FC_has_taskbar);
    // Gives a wrongly sent receipt time to arrive; a count read at once would be 0 either way.
    QTest::qWait(300);
    EXPECT_EQ(receipts(), 0);
    EXPECT_FALSE(w->PA_msg_title);
    // Its frame and panel wait unmade: showing the parked window showed no child.
    EXPECT_TRUE(w->frame_parked());
    EXPECT_FALSE(w->Skin_form);
    EXPECT_FALSE(w->PA_form);
    // Asked relative to the window, because isVisible() is false for every child of a window that
    // is not shown itself and would prove nothing.
    for (QWidget* child : w->findChildren<QWidget*>()) EXPECT_FALSE(child->isVisibleTo(w));
    // The look passes leave it parked: its frame takes the look as it is made.
    w->PL_apply_skin_color(0x30A050);
    w->PL_apply_scale(true);
    w->PL_resize_form();
    EXPECT_TRUE(w->frame_parked());
    EXPECT_FALSE(w->Skin_form);
    EXPECT_FALSE(w->PA_msg_title);

    // The user brings it up from the taskbar: header and body.
    w->showNormal();
    w->activateWindow();
    // The pointer is tested first on each round, so a window that closes itself while coming up
    // ends in a failed wait and not in a crash.
    ASSERT_TRUE(wait_until(8000, [&] { return w && loaded(w); }));
    EXPECT_FALSE(w->blink_form);
    EXPECT_FALSE(w->frame_parked());
    EXPECT_TRUE(w->Skin_form->isVisible());
    EXPECT_TRUE(w->PA_form->isVisible());
    EXPECT_EQ(w->Skin_form->geometry(), w->rect());
    // The frame made as it came up carries the window's caption.
    EXPECT_EQ(w->Skin_form->Caption.Text, w->windowTitle());
    EXPECT_EQ(w->LA_msg_send_user->text(), "Lee");
    EXPECT_EQ(w->LA_msg_recv_user->text(), "Kim and 1 more");
    EXPECT_TRUE(w->LA_msg_filelist->isVisible());
    // Only the leading count is compared, since the words after it come from the dictionary.
    EXPECT_TRUE(w->LA_msg_filelist->text().startsWith("1 "))
        << qPrintable(w->LA_msg_filelist->text());
    EXPECT_EQ(w->LV_msg_files->LineCount(), 1);
    EXPECT_TRUE(w->BTN_reply_msg->isVisible());
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    EXPECT_TRUE(w->FC_read_ok);
    EXPECT_TRUE(w->DED_msg_content->body_text().contains("Plan attached"));
    // Neither the script nor the handler ran: the document is as written.
    const QString html = w->DED_msg_content->document_html();
    EXPECT_TRUE(html.contains("Plan attached"));
    // The quote after the equals sign is what makes this work. The script's own text holds
    // data-ran',' and may well stand in the document, while data-ran=" appears only once the
    // attribute has really been set on the body.
    EXPECT_FALSE(html.contains("data-ran=\"")) << qPrintable(html);
    grab(w, "recv_msg_memo");

    // Activation again sends nothing more.
    w->Skin_formActivate();
    w->PL_read_message();
    QTest::qWait(300);
    EXPECT_EQ(receipts(), 1);

    // The attachment link pops the file menu named after the file; the page goes nowhere.
    const QUrl before = w->DED_msg_content->page_url();
    follow_link(w, 1);
    ASSERT_TRUE(wait_until(3000, [&] { return w->PM_linkfile->isVisible(); }));
    EXPECT_EQ(w->MI_linkfile_open->text(), dictionary_text(700087) + " (\"plan.pdf\")");
    EXPECT_EQ(w->MI_linkfile_down->text(), dictionary_text(700088) + " (\"plan.pdf\")");
    // Its last item downloads every attachment, as the list's button does.
    EXPECT_EQ(w->MI_linkfile_downall->text(), dictionary_text(10000995));
    // Both download settings are switched on before the click, so the outcome does not hang on the
    // configuration's defaults.
    update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = c.Env_permit_file = true; });
    // Clicked at the item's place in the open menu, as a user would, whereas the open item below
    // is triggered through its action, which needs no visible menu.
    QTest::mouseClick(w->PM_linkfile, Qt::LeftButton, {},
                      w->PM_linkfile->actionGeometry(w->MI_linkfile_downall).center());
    EXPECT_TRUE(w->LV_msg_files->RunAllFileWork);
    w->MI_linkfile_open->trigger();
    // The menu has to be gone before the next link is followed, because an open popup takes the
    // keys meant for the page.
    w->PM_linkfile->hide();
    // The file is named by its place in the list, here 0 for the only attachment. Comparing the
    // whole list also shows that downloading everything did not open anything.
    EXPECT_EQ(file_calls, QStringList{"open:0"});
    // An ordinary link leaves for the system browser; the memo stays.
    follow_link(w, 1);  // from the attachment link on
    ASSERT_TRUE(wait_until(3000, [&] { return !outside.isEmpty(); }));
    EXPECT_EQ(outside, QStringList{"https://www.example.com/x"});
    // A navigation would begin only after the link had been handed out, so the address is compared
    // a little later.
    QTest::qWait(200);
    EXPECT_EQ(w->DED_msg_content->page_url(), before);
    EXPECT_TRUE(w->DED_msg_content->body_text().contains("Plan attached"));
}

// Every remote thing a sender can name in a memo would tell the sender who read it, when and
// with which client. The memo page fetches none of it, with or without its picture folder; a
// host the settings name is the organisation's own and may serve its pictures.
TEST_F(RecvMsg, AMemoPageFetchesNothingRemoteButFromTheHostsTheSettingsName) {
    THttpPeer http;
    const QString at = http.url("/r");
    // Each element asks for the same path with a query of its own, such as ?css or ?poster, so a
    // request that does get out can be told apart in the peer's record.
    const QString memo = "<p>Plan</p><img src=\"" + at +
                         "?img\">"
                         "<link rel=\"stylesheet\" href=\"" +
                         at +
                         "?css\">"
                         "<link rel=\"prefetch\" href=\"" +
                         at +
                         "?prefetch\">"
                         "<style>@import url(\"" +
                         at +
                         "?import\");"
                         ".b{background:url(\"" +
                         at +
                         "?background\")}</style><div class=\"b\">b</div>"
                         "<div style=\"background-image:url('" +
                         at +
                         "?inline')\">i</div>"
                         "<video poster=\"" +
                         at +
                         "?poster\"></video>"
                         "<picture><source srcset=\"" +
                         at +
                         "?srcset\"><img alt=\"p\"></picture>"
                         "<input type=\"image\" src=\"" +
                         at +
                         "?input\">"
                         "<iframe src=\"" +
                         at + "?frame\"></iframe>";
    // A new view for each key, without one and with one, so nothing loaded in the first run can
    // hide a request in the second.
    for (const QString& key : {QString(), QString("M7")}) {
        SCOPED_TRACE(key.toStdString());
        TNY_memo_view view;
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(view.show_memo(memo, clWindow, false, 8000, key));
        // Pictures and style sheets may be requested after the document counts as shown. The full
        // second, and the text check after it, keep a count of 0 from meaning only that the page
        // was not there yet.
        QTest::qWait(1000);
        EXPECT_TRUE(view.body_text().contains("Plan"));
        EXPECT_EQ(http.request_count(), 0);
    }
    update_config(
        [](TNY_dadi_config& c) { c.Env_msg_content_hosts = " intranet.example,127.0.0.1"; });
    // The same server under a name not in the list stays unread.
    for (const QString& key : {QString(), QString("M8")}) {
        SCOPED_TRACE(key.toStdString());
        TNY_memo_view view;
        view.show();
        // The peer counts on over both runs, so each run is measured from its own start: 0 to 1
        // for the first key, 1 to 2 for the second.
        const int before = http.request_count();
        ASSERT_TRUE(view.show_memo("<img src=\"" + at + "?own\"><img src=\"" +
                                       QString(at).replace("127.0.0.1", "localhost") + "?other\">",
                                   clWindow, false, 8000, key));
        ASSERT_TRUE(wait_until(5000, [&] { return http.request_count() > before; }));
        // The wait above ends with the first request. This one leaves time for the picture under
        // the other name, which would make the count before + 2.
        QTest::qWait(500);
        ASSERT_EQ(http.request_count(), before + 1);
        EXPECT_EQ(http.requests().back().target, "/r?own");
    }
}

// A read of a page whose renderer is busy gives up after its wait; the page answers it only as
// it goes, after the read returned: the late answer is dropped, not written into the read's frame.
TEST_F(RecvMsg, AReadOfABusyPageGivesUpAndItsLateAnswerIsDropped) {
#if defined(__SANITIZE_ADDRESS__)
    // Returned frames are kept apart, so that a write into one is reported.
    __asan_option_detect_stack_use_after_return = 1;
#endif
    // Held by pointer because the test destroys the view itself, while the page may still be
    // running the loop started below.
    auto view = std::make_unique<TNY_memo_view>();
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(view->show_memo("<p>Plan of the week</p>", clWindow, false, 8000, {}));
    // The text is read once before the page is made busy, so the empty answer later comes from the
    // busy page and not from a document that never arrived.
    ASSERT_TRUE(wait_until(8000, [&] { return view->body_text().contains("Plan"); }));
    // The loop holds the page's script thread for 8 seconds. It is started without waiting, so the
    // read below meets a page that cannot answer.
    view->browser()->RunScriptAsync(
        QStringLiteral("(()=>{const t=Date.now();while(Date.now()-t<8000){}})()"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(view->document_html(), QString());
    // The bound lies below the loop's 8000 ms: a read that returned in less than 7000 ms gave up
    // by itself and did not simply outlast the loop.
    EXPECT_LT(clock.elapsed(), 7000);
    // The view goes while the page may still owe its answer, and the events run on for a while, so
    // anything still due for the finished read arrives inside this test.
    view.reset();
    QTest::qWait(300);
#if defined(__SANITIZE_ADDRESS__)
    __asan_option_detect_stack_use_after_return = 0;
#endif
}

TEST_F(RecvMsg, HeaderRowsFollowTheMemo) {
    // A memo marked NO_READ lists three other readers, yet the row must show only the signed-on
    // user: "park|choi|han" gives "Kim".
    TNYChatLineInfo* no_read = line_of(lines, "H1", "<p>x</p>");
    no_read->extra_w().Value2 = "NO_READ";
    no_read->read_user_ids = "park|choi|han";
    QPointer<TFM_recv_msg> w =
        PL_show_recv_msg_form(nullptr, umfk_recv, no_read, false, rsm_blink, "H1", {}, {}, {}, {});
    ASSERT_TRUE(w);
    // The window is still in blink mode, so the receiver rows are filled by a direct call. For the
    // same reason the checks ask isVisibleTo(w), which tells what would show if the window did.
    w->PL_display_recv_users("test");
    EXPECT_EQ(w->LA_msg_recv_user->text(), "Kim");
    EXPECT_EQ(w->BTN_res_date->text(), dictionary_text(8000773));
    EXPECT_TRUE(w->SP_res_panel->isVisibleTo(w));
    EXPECT_FALSE(w->BTN_reply_msg->isVisibleTo(w));
    EXPECT_FALSE(w->PA_msg_file->isVisibleTo(w));

    TNYChatLineInfo* reserved = line_of(lines, "H2", "<p>x</p>");
    // A sending date far ahead keeps the memo reserved on whatever day the test runs. Opened as a
    // sent memo, it offers edit and cancel in place of delete.
    reserved->extra_w().res_date = "29991231235900";
    reserved->read_user_ids = "lee|park";
    // One copy receiver and one hidden copy receiver, so both extra rows are in the header and the
    // fold button has something to fold.
    reserved->extra_w().refer_read_user_ids = "choi";
    reserved->extra_w().hidden_refer_read_user_ids = "han";
    QPointer<TFM_recv_msg> s =
        PL_show_recv_msg_form(nullptr, umfk_send, reserved, false, rsm_blink, "H2", {}, {}, {}, {});
    ASSERT_TRUE(s);
    s->PL_display_recv_users("test");
    EXPECT_TRUE(s->BTN_edit_msg->isVisibleTo(s));
    EXPECT_TRUE(s->BTN_cancel_msg->isVisibleTo(s));
    EXPECT_FALSE(s->BTN_delete_msg->isVisibleTo(s));
    EXPECT_EQ(s->LA_msg_recv_user->text(), "Lee and 1 more");
    EXPECT_EQ(s->LA_msg_recv_refer_user->text(), "Choi");
    EXPECT_TRUE(s->LA_msg_refer_title->isVisibleTo(s));
    // The edit button sits left of cancel, which sits left of more.
    EXPECT_LT(s->BTN_edit_msg->x(), s->BTN_cancel_msg->x());
    EXPECT_LT(s->BTN_cancel_msg->x(), s->BTN_more_msg->x());
    // Higher headers for more rows.
    EXPECT_GT(s->PA_msg_title->height(), 48);
    // The fold button folds the copy rows away and back.
    const int unfolded = s->PA_msg_title->height();
    ASSERT_TRUE(s->BTN_recv_open->isVisibleTo(s));
    QTest::mouseClick(s->BTN_recv_open, Qt::LeftButton);
    // The casts give the braced list a single element type, which the range loop needs.
    for (QWidget* row : {static_cast<QWidget*>(s->LA_msg_refer_title),
                         static_cast<QWidget*>(s->LA_msg_recv_refer_user),
                         static_cast<QWidget*>(s->LA_msg_hidden_refer_title),
                         static_cast<QWidget*>(s->LA_msg_recv_hidden_refer_user)})
        EXPECT_FALSE(row->isVisibleTo(s)) << qPrintable(row->objectName());
    EXPECT_LT(s->PA_msg_title->height(), unfolded);
    EXPECT_TRUE(s->LA_msg_recv_user->isVisibleTo(s));
    QTest::mouseClick(s->BTN_recv_open, Qt::LeftButton);
    EXPECT_TRUE(s->LA_msg_refer_title->isVisibleTo(s));
    EXPECT_TRUE(s->LA_msg_recv_hidden_refer_user->isVisibleTo(s));
    // Compared with the height from before the first click, so folding and unfolding must not
    // leave the header taller or shorter each time.
    EXPECT_EQ(s->PA_msg_title->height(), unfolded);
}

TEST_F(RecvMsg, OneWindowPerKeyAndABlinkWindowComesUpWhenAskedAgain) {
    TNYChatLineInfo* line = line_of(lines, "K1", "<p>once</p>");
    TFM_recv_msg* first =
        PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_blink, "K1", {}, {}, {}, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->blink_form);
    // The same key with a normal show mode must give back the parked window and bring it up, not
    // make a second one. The receipt follows only now, as this is the first time the memo is
    // displayed.
    TFM_recv_msg* again =
        PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_normal, "K1", {}, {}, {}, {});
    EXPECT_EQ(again, first);
    EXPECT_FALSE(first->blink_form);
    ASSERT_TRUE(wait_until(8000, [&] { return loaded(first); }));
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    EXPECT_TRUE(first->DED_msg_content->body_text().contains("once"));
    EXPECT_TRUE(first->PA_form->isVisible());  // the parked frame came up with it
    // Equal pointers alone would not show a stray second window, so the top-level windows of this
    // class are counted as well.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<TFM_recv_msg*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
}

TEST_F(RecvMsg, AnOpeningAskedForDuringAnotherIsCarriedOutAfterIt) {
    TNYChatLineInfo* second = line_of(lines, "R2", "<p>two</p>");
    bool nested_refused = false;
    // This hook runs while R1 is being opened and asks for R2 from inside that opening. It acts
    // only while an opening is under way and stops once it has been refused, so the later opening
    // of R2 does not ask for itself again.
    memo_window_calls().search_ps = [&](const QString&) {
        if (nested_refused || !recv_msg_opening()) return;
        nested_refused = PL_show_recv_msg_form(nullptr, umfk_recv, second, false, rsm_blink, "R2",
                                               {}, {}, {}, {}) == nullptr;
    };
    ASSERT_TRUE(PL_show_recv_msg_form(nullptr, umfk_recv, line_of(lines, "R1", "<p>one</p>"), false,
                                      rsm_no_activate, "R1", {}, {}, {}, {}));
    // The inner call returned null, but the request was kept: R2 appears once events run, and its
    // subject shows that it was opened with its own line.
    EXPECT_TRUE(nested_refused);
    ASSERT_TRUE(wait_until(2000, [] { return find_recv_msg_form("R2") != nullptr; }));
    EXPECT_EQ(find_recv_msg_form("R2")->line_copy()->extra().Subject, "Subject R2");
}

TEST_F(RecvMsg, WebNoticesListTheirFilesAndARefusedNoticeSaysSo) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        // The answer is one array: the notice itself first, then an object for each file. Any
        // other document gets status 1, which the second half of the test uses as the refusal.
        if (r.target.startsWith("/app/rest/notice/DOC7"))
            reply.body = R"([{"status":"0","userId":"lee","writeDate":"2026-12-19 12:00:00",)"
                         R"("contents":"<p id='c'>Office closed</p>"},)"
                         R"({"filesModel|orgName":"map 1.png","filesModel|size":"1200",)"
                         R"("filesModel|saveName":"S1"},)"
                         R"({"filesModel|orgName":"rules.pdf","filesModel|size":"3400",)"
                         R"("filesModel|saveName":"S2"}])";
        else
            reply.body = R"([{"status":"1"}])";
        return reply;
    });
    update_config([](TNY_dadi_config& c) { c.Env_apply_web_color = true; });
    const QString root = QStringLiteral("http://127.0.0.1:%1/app/").arg(http.port());
    QPointer<TFM_recv_msg> w =
        show_recv_msg_form_notice(nullptr, "N1", "Notice", root + "view/DOC7?type=news", {}, false);
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(8000, [&] { return w && w->LV_msg_files->LineCount() == 2; }));
    ASSERT_FALSE(http.requests().empty());
    // The request is derived from the page address: view/DOC7?type=news becomes rest/notice/DOC7,
    // with the signed-on user put in front of the original query.
    EXPECT_EQ(http.requests().front().target, "/app/rest/notice/DOC7?userId=kim&type=news");
    EXPECT_TRUE(w->PA_msg_file->isVisibleTo(w));
    // The download address is made from the site root and the file's two names. The blank in "map
    // 1.png" has to be encoded, giving map%201.png.
    EXPECT_EQ(w->LV_msg_files->PeekChatLineInfo(0)->extra().file_svr_name,
              root + "rest/file/download?orgName=map%201.png&saveName=S1");
    ASSERT_TRUE(wait_until(8000, [&] { return loaded(w); }));
    EXPECT_TRUE(w->DED_msg_content->body_text().contains("Office closed"))
        << qPrintable(w->DED_msg_content->document_html()) << " mode "
        << int(w->DED_msg_content->mode());
    // Both file lines are seen whole: the download folder row under them takes none of
    // the list's 44 px a line.
    EXPECT_GE(w->LV_msg_files->height(), 2 * 44 - 4);
    for (int i = 0; i < 2; ++i) {
        const TNYChatDrawLineInfo* row = w->LV_msg_files->GetChatDrawLineInfo(i);
        ASSERT_TRUE(row);
        // Top counts from the start of the list's content, so the scroll position is taken off
        // before the row's lower edge is compared with the visible height.
        EXPECT_LE(row->Top + row->Height - w->LV_msg_files->get_vert_pos(),
                  w->LV_msg_files->height())
            << "file line " << i;
    }
    grab(w, "recv_msg_web_notice");

    // Emptied so that the first hint found below can only come from the refused notice.
    hints.clear();
    QPointer<TFM_recv_msg> bad =
        show_recv_msg_form_notice(nullptr, "N2", "Notice", root + "view/GONE?type=x", {}, false);
    ASSERT_TRUE(bad);
    ASSERT_TRUE(wait_until(5000, [&] { return !hints.isEmpty(); }));
    EXPECT_EQ(hints.front(), dictionary_text(600311));
    EXPECT_EQ(bad->LV_msg_files->LineCount(), 0);
}

// A notice window closed while its page loads (its close button, a logout) is freed after the
// load, not under the code that fills the window's file list from the notice.
TEST_F(RecvMsg, ANoticeClosedWhileItsPageLoadsIsFreedAfterTheLoad) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = r.target.startsWith("/app/rest/notice/DOC8")
                         ? R"([{"status":"0","userId":"lee","writeDate":"2026-12-19 12:00:00",)"
                           R"("contents":"<p>Office closed</p>"},)"
                           R"({"filesModel|orgName":"map.png","filesModel|size":"1200",)"
                           R"("filesModel|saveName":"S1"}])"
                         : R"([{"status":"1"}])";
        return reply;
    });
    update_config([](TNY_dadi_config& c) { c.Env_apply_web_color = true; });
    const QString root = QStringLiteral("http://127.0.0.1:%1/app/").arg(http.port());
    QPointer<TFM_recv_msg> w =
        show_recv_msg_form_notice(nullptr, "N8", "Notice", root + "view/DOC8?type=news", {}, false);
    ASSERT_TRUE(w);
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer fires inside the event loops that run during the load. It waits for the moment
        // the page is being written and acts once; the window may already be gone, so it is tested
        // before use.
        if (closed || !w || !w->DED_msg_content || !w->DED_msg_content->writing()) return;
        closed = true;
        w->force_close = true;
        w->close();
        // Carries out at once a deferred delete posted at this loop level. Had close() merely
        // posted one, the window would be freed right here, beneath the code still loading it,
        // which is the case this test must provoke.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    watch.start(1);
    // Both conditions are needed: closed proves that the close really fell into the load, and the
    // null pointer proves that the window was freed afterwards and did not leak.
    EXPECT_TRUE(wait_until(8000, [&] { return closed && w.isNull(); }));
}

TEST_F(RecvMsg, TheEditorPageGetsTheMemoAndCanCloseTheWindow) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "text/html";
        // The window adds /readonly to the configured editor address. The page sets up editorAPI
        // before it reports itself mounted, because the memo may be handed over as soon as that
        // message arrives; the import then sets the title the test waits for.
        if (r.target == "/editor/readonly")
            reply.body =
                "<html><body><script>window.editorAPI={importHTML:h=>{document.body.innerHTML=h;"
                "document.title='IMPORTED';}};chrome.webview.postMessage('EDITOR_MOUNTED');"
                "</script></body></html>";
        else
            reply.status = 404;
        return reply;
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_msg_editor_new = true;
        c.Env_msg_editor_url = QStringLiteral("http://127.0.0.1:%1/editor").arg(http.port());
        c.Env_editor_img_tgt = "IMGSRV/";
        c.Env_editor_img_url = "https://img.example/";
    });
    TNYChatLineInfo* line =
        line_of(lines, "E1", "<img src=\"IMGSRV/a.png\"><img src=\"IMGSRV/b.png\"><p>hello</p>");
    QPointer<TFM_recv_msg> w =
        PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_normal, "E1", {}, {}, {}, {});
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(10000, [&] {
        return w && w->DED_msg_content && w->DED_msg_content->has_document() &&
               page(w, "document.title").toString() == "IMPORTED";
    }));
    EXPECT_EQ(w->DED_msg_content->mode(), TNY_memo_view_mode::editor);
    EXPECT_EQ(page(w, "[...document.images].map(i=>i.getAttribute('src')).join(',')").toString(),
              "https://img.example/a.png,https://img.example/b.png");
    // The page's close message closes the window once it has been shown.
    ASSERT_TRUE(wait_until(3000, [&] { return w->showing_end && w->working_end; }));
    // Sent without waiting for a result, since the message makes the window go, and its page with
    // it.
    w->DED_msg_content->browser()->RunScriptAsync("chrome.webview.postMessage('CLOSE_NOTE')");
    EXPECT_TRUE(wait_until(5000, [&] { return !w; }));
}

// A page window closed while its page still loads goes without touching itself afterwards.
TEST_F(RecvMsg, APageWindowClosedWhileItsPageLoadsGoesCleanly) {
    THttpPeer http([](const THttpPeerRequest&) {
        // The answer is held back for 1500 ms so that the close at 300 ms falls in the middle of
        // the load.
        QThread::msleep(1500);
        THttpPeerReply reply;
        reply.content_type = "text/html";
        reply.body = "<html><body>late</body></html>";
        return reply;
    });
    QPointer<TFM_recv_msg> web = show_recv_msg_form_kind(
        nullptr, "W2", "Page", QStringLiteral("http://127.0.0.1:%1/slow").arg(http.port()), {},
        false, umfk_web, {});
    ASSERT_TRUE(web);
    QTimer::singleShot(300, [&] {
        if (web) {
            // If close() has already destroyed the window, the QPointer is null and the delete
            // does nothing; otherwise the window goes here without waiting for a deferred delete.
            web->close();
            delete web.data();
        }
    });
    EXPECT_TRUE(wait_until(8000, [&] { return !web; }));
    // Runs past the moment the slow answer arrives, so anything that still reached for the window
    // would do so within this test.
    QTest::qWait(2000);
}

TEST_F(RecvMsg, APageTitledCloseClosesAWebWindowButNotAMemo) {
    THttpPeer http([](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.content_type = "text/html";
        reply.body = "<html><head><title>close</title></head><body>bye</body></html>";
        return reply;
    });
    QPointer<TFM_recv_msg> web = show_recv_msg_form_kind(
        nullptr, "W1", "Page", QStringLiteral("http://127.0.0.1:%1/page").arg(http.port()),
        "WD=500,HG=300", false, umfk_web, {});
    ASSERT_TRUE(web);
    EXPECT_EQ(web->width(), 500);
    // The title is in small letters here and in capitals in the memo below, so it is the kind of
    // window that keeps the memo open, not the spelling.
    EXPECT_TRUE(wait_until(8000, [&] { return !web; }));

    QPointer<TFM_recv_msg> memo = PL_show_recv_msg_form(
        nullptr, umfk_recv, line_of(lines, "T1", "<title>CLOSE</title><p>stay</p>"), false,
        rsm_normal, "T1", {}, {}, {}, {});
    ASSERT_TRUE(wait_until(8000, [&] { return memo && loaded(memo); }));
    QTest::qWait(300);
    EXPECT_TRUE(memo);
}

TEST_F(RecvMsg, ClosingWaitsForTransfersAndAPeriodicPageAsksFirst) {
    QPointer<TFM_recv_msg> w =
        PL_show_recv_msg_form(nullptr, umfk_recv, line_of(lines, "C1", "<p>x</p>"), false,
                              rsm_normal, "C1", {}, {}, {}, {});
    ASSERT_TRUE(wait_until(8000, [&] { return w && loaded(w); }));
    transfers = true;
    hints.clear();
    // The refused close must leave exactly one hint. Once the flag is off the same call succeeds,
    // but the window is freed only when events run, hence the wait.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(hints, QStringList{dictionary_text(91607)});
    transfers = false;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(wait_until(1000, [&] { return !w; }));

    QPointer<TFM_recv_msg> p =
        show_recv_msg_form_kind(nullptr, "P1", "Hot clip", {}, {}, false, umfk_period_web, {});
    ASSERT_TRUE(p);
    ASSERT_TRUE(wait_until(3000, [&] { return p->showing_end && p->working_end; }));
    // The answer is laid ready before close(), because the question is asked and answered inside
    // that call.
    script->answer(umk_close);
    EXPECT_FALSE(p->close());
    // This file is written only when the user agrees to close: it must be missing after the first
    // answer and present after the second. A copy left by an earlier run would fail the first
    // check.
    const QString marker = folder_tree().web_cache_dir + "/nyx_hotclip.info";
    EXPECT_FALSE(QFile::exists(marker));
    script->answer(umk_ok);
    EXPECT_TRUE(p->close());
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(RecvMsg, PollLinksOpenAPollWindowAndLinkAlertsShowTheirTextAsText) {
    TNYChatLineInfo* memo =
        line_of(lines, "M7", "<a href=\"uplink://127.0.0.1:9/poll?u=(%USER_ID%)\">vote</a>");
    QPointer<TFM_recv_msg> w = PL_show_recv_msg_form(nullptr, umfk_recv, memo, false,
                                                     rsm_no_activate, "M7", {}, {}, {}, {});
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->FC_noactive);
    // Without activation the receipt still follows the first display.
    ASSERT_TRUE(wait_until(8000, [&] { return w && loaded(w); }));
    ASSERT_TRUE(peer->wait_count(NS_CONFIRM_MSG, 1, 3000));
    follow_link(w, 1);
    // The poll window is registered under its kind's name followed by the key of the memo that
    // held the link.
    ASSERT_TRUE(wait_until(3000, [] { return find_recv_msg_form("umfk_web_poll_M7"); }));
    TFM_recv_msg* poll = find_recv_msg_form("umfk_web_poll_M7");
    EXPECT_EQ(poll->FC_url, "http://127.0.0.1:9/poll?u=kim");
    EXPECT_EQ(poll->msg_kind(), umfk_web_poll);

    TNYChatLineInfo* alert = line_of(lines, "A1", "<b>not bold</b>");
    alert->extra_w().Value1 = "Payroll";
    QPointer<TFM_recv_msg> a =
        PL_show_recv_msg_form(nullptr, umfk_link, alert, false, rsm_normal, "A1", {}, {}, {}, {});
    ASSERT_TRUE(wait_until(8000, [&] { return a && loaded(a); }));
    // The tags are found in the visible text only if they were escaped; read as markup, the text
    // would be just "not bold".
    EXPECT_TRUE(a->DED_msg_content->body_text().contains("<b>not bold</b>"));
    // The alert is confirmed through its own call. The memo above went to the peer instead, so its
    // key M7 is absent from this list.
    EXPECT_EQ(confirmed, QStringList{"A1"});
    EXPECT_EQ(a->windowTitle(), "Payroll");  // the alert's own caption, as its header shows it
    EXPECT_FALSE(a->LA_msg_recv_user->isVisibleTo(a));
}

TEST_F(RecvMsg, ASignOnAnswerCountsOnlyFromTheSignOnHostsPage) {
    THttpPeer http([](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.content_type = "text/html";
        reply.body =
            "<html><body><form><input name=\"SAMLResponse\" value=\"ASSERTION\">"
            "</form></body></html>";
        return reply;
    });
    // Each page from this peer carries the same form, so what decides between the windows is the
    // kind of window and the configured host, not the content.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(http.port());
    // A memo carrying the same form is only shown.
    QPointer<TFM_recv_msg> memo = PL_show_recv_msg_form(
        nullptr, umfk_recv,
        line_of(lines, "S0", "<form><input name=\"SAMLResponse\" value=\"FORGED\"></form>"), false,
        rsm_normal, "S0", {}, {}, {}, {});
    ASSERT_TRUE(wait_until(8000, [&] { return memo && loaded(memo); }));
    // A page of another host is only shown.
    update_config([](TNY_dadi_config& c) { c.Env_saml_url = "http://sso.example/login"; });
    QPointer<TFM_recv_msg> other =
        show_recv_msg_form_kind(nullptr, "S1", "Sign on", base + "/sso", {}, false, umfk_web, {});
    ASSERT_TRUE(wait_until(8000, [&] { return other && loaded(other); }));
    // Leaves time for an answer wrongly taken from the memo or from the other host's page before
    // the list is found empty.
    QTest::qWait(300);
    EXPECT_TRUE(saml.isEmpty());
    EXPECT_TRUE(memo);
    EXPECT_TRUE(other);
    // The configured host's page hands its answer to the login and closes.
    update_config([&](TNY_dadi_config& c) { c.Env_saml_url = base + "/sso"; });
    QPointer<TFM_recv_msg> sso =
        show_recv_msg_form_kind(nullptr, "S2", "Sign on", base + "/sso", {}, false, umfk_web, {});
    // Waits for the answer and not for the loaded page, because this window closes itself once the
    // answer is handed over.
    ASSERT_TRUE(wait_until(8000, [&] { return !saml.isEmpty(); }));
    EXPECT_EQ(saml, QStringList{"ASSERTION"});
    EXPECT_TRUE(wait_until(3000, [&] { return !sso; }));
}

}  // namespace

// A page's request for a new window (a link the user follows into one) opens outside when it is
// a web or mail address, and nothing else; the page stays.
TEST_F(RecvMsg, APagesNewWindowOpensOutsideOnlyForWebAddresses) {
    THttpPeer http([](const THttpPeerRequest&) {
        THttpPeerReply reply;
        reply.content_type = "text/html";
        reply.body =
            "<html><body>page <a href='ftp://example.com/f' target='_blank'>f</a> "
            "<a href='https://www.example.com/new' target='_blank'>n</a> "
            "<a href='mailto:kim@example.com' target='_blank'>m</a></body></html>";
        return reply;
    });
    QPointer<TFM_recv_msg> web = show_recv_msg_form_kind(
        nullptr, "N1", "Page", QStringLiteral("http://127.0.0.1:%1/page").arg(http.port()),
        "WD=500,HG=300", false, umfk_web, {});
    ASSERT_TRUE(web);
    ASSERT_TRUE(wait_until(8000, [&] {
        return web && web->DED_msg_content && web->DED_msg_content->body_text().contains("page");
    }));
    // Each link counted from the page's first word, which a click makes the point the keyboard
    // moves on from; the ftp link opens nothing, each web or mail link leaves before the next.
    const auto from_first_word = [&] {
        // Lands on the word at the top left, just inside a page's default margin. It must not hit
        // a link, or the click itself would follow it.
        QTest::mouseClick(web->DED_msg_content->web_view()->focusProxy(), Qt::LeftButton, {},
                          QPoint(12, 14));
        QTest::qWait(100);
    };
    from_first_word();
    // The ftp link is not checked on the spot. If it did open, it would stand as an extra entry in
    // the final comparison.
    follow_link(web, 1);
    QTest::qWait(300);
    for (int n = 2; n <= 3; ++n) {
        from_first_word();
        follow_link(web, n);
        // By link n, n - 1 addresses must have left: one after the web link, two after the mail
        // link. Waiting for each keeps two new-window requests from overlapping.
        ASSERT_TRUE(wait_until(6000, [&] { return outside.size() >= n - 1; }))
            << n << " " << outside.join(',').toStdString();
    }
    QTest::qWait(200);
    // The focus order of the links is the page's: compared as a set.
    outside.sort();
    EXPECT_EQ(outside, (QStringList{"https://www.example.com/new", "mailto:kim@example.com"}));
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->DED_msg_content->body_text().contains("page"));
}

TEST_F(RecvMsg, TheSkinColourGivesTheFileLinesTheirColours) {
    update_config([](TNY_dadi_config& c) { c.Env_skin_color = 0x804020; });
    const TColor skin = 0x804020;
    TNYChatLineInfo* line = line_of(lines, "C1", "<p>colours</p>");
    QPointer<TFM_recv_msg> w =
        PL_show_recv_msg_form(nullptr, umfk_recv, line, false, rsm_normal, "C1", {}, {}, {}, {});
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(8000, [&] { return w->showing_end && w->FC_first_load_data; }));
    ASSERT_TRUE(w->LV_msg_files);
    // Takes the expected colours from the skin passed in and from the configuration as it stands
    // at that call, so the same checks serve before and after a change.
    const auto check = [&](TColor colour) {
        const auto c = config();
        TOnChatView* files = w->LV_msg_files;
        EXPECT_TRUE(files->AcceptDraw);
        EXPECT_EQ(files->AcceptPenDeep, 32);
        EXPECT_EQ(files->AcceptControlColor, colour);
        EXPECT_EQ(files->EmoticonInfoColor, gfx_color_shade_strong(colour, 8));
        EXPECT_EQ(files->ThumnailColor, gfx_color_shade_strong(colour, 32));
        EXPECT_EQ(files->NotifyColor, gfx_color_shade_strong(colour, 0));
        EXPECT_EQ(files->SelectedLineColor, c->get_select_line_color());
        EXPECT_EQ(w->CHS_style->Color, colour);
        EXPECT_EQ(w->CHS_style->SelColor, gfx_color_darken(c->get_select_color(), 48));
        // Derived from the style's selection colour, not from the skin, so it can be right only if
        // that colour, checked just above, was set.
        EXPECT_EQ(files->ProgressBarColor, gfx_color_shade_strong(w->CHS_style->SelColor, 64));
        EXPECT_EQ(w->CHS_style->HoverColor, c->get_select_color());
        EXPECT_EQ(w->CHS_style->LinkTextColor, c->Env_link_text_color);
        // The hint colour comes from the configured skin and not from the colour passed in, so the
        // second round, with white, does not expect a shade of white here.
        EXPECT_EQ(w->CHS_style->HintColor, gfx_color_lighten(c->Env_skin_color, 80));
    };
    check(skin);
    // A skin change reaches them again.
    w->PL_apply_skin_color(clWhite);
    check(clWhite);
}
