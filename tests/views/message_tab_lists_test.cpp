// The message tab's chat-view lists and menus: the box buttons switch lists, a chosen line
// loads into the pane, the keys, dragging a line's users, the row menus and deleting chosen
// memos, the deferred collapse of a multi-selection, the file menu and preview, and the
// translation bar.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "dialogs/dialog_answerer.h"
#include "main_context/main_context.h"
#include "message_tab_fixture.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"

namespace {

// The fields the tab reads from a chosen line are filled in after add_text, so call this before
// format_chat and before any click. `files` is one packed attachment entry that ends up as one row
// of LV_msg_files; the empty default gives a memo whose attachment pane stays hidden. The view
// frees the line when it is cleared, so don't keep the returned pointer past that.
TNYChatLineInfo* memo_line(TOnChatView* v, const QString& key, const QString& files = {}) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = key;
    TNYChatLineInfo* l = v->add_text(d, "subject " + key, false);
    l->StyleNo = lk_list_subject;
    l->Linekey = key;
    l->extra_w().Subject = "subject " + key;
    l->sender_id = "lee";
    l->read_user_ids = "me|park|";
    l->extra_w().refer_read_user_ids = "choi|";
    l->extra_w().html = "<p>body " + key + "</p>";
    l->extra_w().Value1 = files;
    l->real_date = "20261201100000";
    return l;
}

// Turns a laid-out line into a widget position: the scroll offset is taken off, then half the line
// height is added to land inside the row. With baseline 40, scroll 10 and height 20, y is 40 - 10
// + 10 = 40. The draw info is dereferenced unchecked, so line i must exist and format_chat must
// have run.
QPoint line_point(TOnChatView* v, int i) {
    const TNYChatDrawLineInfo* R = v->GetChatDrawLineInfo(i);
    return {60, R->baseline - v->get_vert_pos() + std::max(2, R->Height / 2)};
}

}  // namespace

// Swaps the tab's outgoing calls for recorders that append one string per call, so a test can
// compare whole lists and catch an extra call as well as a lost one.
class MessageTabLists : public MessageTab {
protected:
    void SetUp() override {
        MessageTab::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a tab that may not have been built.
        if (HasFatalFailure()) return;
        tab->calls.set_list_find = [this](const QString& prompt, const QString& text) {
            finds << prompt + "=" + text;
        };
        tab->calls.show_recv_msg_form = [this](TNY_msg_form_kind kind, TNYChatLineInfo* l) {
            opened_forms << QStringLiteral("%1:%2").arg(int(kind)).arg(l->Linekey);
        };
        tab->calls.send_delete = [this](const QString& kind, const QString& keys) {
            deleted << kind + " " + keys;
        };
        tab->calls.popup_menu = [this](const QString& menu, const QPoint&) { menus << menu; };
        tab->calls.drag_users = [this](const QString& source, const QString& ids) {
            drags << source + " " + ids;
        };
    }
    // Puts the row into the tree and its line into the model together, which is why the tests can
    // later look the same line up with find_msg_key and change it.
    TOnTreeNode* tree_row(TOnTreeviewWidget* tree, const QString& key, TNY_msg_list& model) {
        auto* line = new TNYChatLineInfo;
        line->Linekey = key;
        line->sender_id = "lee";
        line->sender_name = "Lee";
        line->extra_w().Subject = "s " + key;
        line->read_user_ids = "park|";
        line->real_date = "20261201100000";
        return add_msg_row_node(tree, line, "send", {}, false, &model);
    }
    // Sends a press and its release at the middle of row i, 120 px in from the row's left edge. A
    // test that has to act between press and release must send its own events.
    void press_row(TOnTreeviewWidget* tree, int i, Qt::MouseButton b,
                   Qt::KeyboardModifiers m = {}) {
        const TRect r = tree->DisplayRect(tree->Items.Item(i));
        QTest::mouseClick(tree, b, m, QPoint(r.Left + 120, r.Top + r.Height() / 2));
    }
    // Answers are queued ahead of time: each must be scripted before the action that opens its
    // dialog.
    TNY_dialog_script script;
    QStringList finds, opened_forms, deleted, menus, drags;
};

TEST_F(MessageTabLists, BoxButtonsSwitchListsAndAChosenLineLoadsIntoThePane) {
    unread_counts().msg_recv_change = true;
    // Find texts are kept per box, so switching to the received list must hand this one back along
    // with the prompt.
    tab->FC_find_edit_msg_txt[umb_recv] = "old find";
    tab->BTN_inout_click(tab->BTN_recv_msg);
    TOnChatView* v = tab->VIEW_recv_msg_list;
    EXPECT_EQ(tab->FC_current_tab_kind_ctrl, v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(recv->isVisible());
    EXPECT_EQ(tab->current_tree(), nullptr);
    EXPECT_EQ(finds, QStringList{dictionary_text(2422) + "=old find"});
    EXPECT_EQ(config()->Env_auto_visible_final_msg_tab_idx, 2);
    // A chat view stays as the message box filled it: nothing is read into it.
    EXPECT_EQ(v->LineCount(), 0);

    memo_line(v, "V1", "127.0.0.1;1|report.txt|5|svr_report.dat");
    memo_line(v, "V2");
    // Lays the lines out; line_point needs the resulting baselines and heights.
    v->format_chat();
    QTest::qWait(20);
    QTest::mouseClick(v, Qt::LeftButton, {}, line_point(v, 0));
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body V1"); }));
    EXPECT_EQ(confirmed, QStringList{"V1"});
    // V1 carries one packed entry, hence one row and a visible attachment pane. V2 has none, so
    // the pane must hide again when it loads.
    EXPECT_EQ(tab->LV_msg_files->LineCount(), 1);
    EXPECT_TRUE(tab->PA_tab_right_msg_file->isVisible());
    grab("message_tab_view_list");
    // Again: not loaded a second time.
    QTest::mouseClick(v, Qt::LeftButton, {}, line_point(v, 0));
    // A load that must not happen can't be polled for, so a fixed time passes before the count is
    // checked.
    QTest::qWait(30);
    EXPECT_EQ(confirmed.size(), 1);

    // The down key chooses and loads the next line.
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Down);
    ASSERT_TRUE(wait_until([&] { return confirmed.size() == 2; }));
    EXPECT_EQ(confirmed.back(), "V2");
    EXPECT_FALSE(tab->PA_tab_right_msg_file->isVisible());

    // Enter without the right-hand pane opens the memo in its own window.
    tab->calls.use_right = [] { return false; };
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(opened_forms, QStringList{QStringLiteral("%1:V2").arg(int(umfk_recv))});

    // Dragging a received line takes its sender.
    const QPoint at = line_point(v, 0);
    QTest::mousePress(v, Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 0)),
                     v->mapToGlobal(QPointF(at + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at + QPoint(30, 0));
    // The sender "lee" is dragged, not the readers "me" and "park" that memo_line also sets.
    EXPECT_EQ(drags, QStringList{"VIEW_recv_msg_list lee"});

    // Delete asks, then deletes the chosen memo on the server, in the store and in the list.
    tab->calls.use_right = [] { return true; };
    // Queued before the key press, because the question comes up while the key is being handled.
    script.answer(umk_ok);
    QTest::keyClick(v, Qt::Key_Delete);
    ASSERT_EQ(deleted.size(), 1);
    // The check accepts either key, V1 or V2, but no trailing "|": a single memo deleted here goes
    // out as a bare key, unlike the sent menu's request further down.
    EXPECT_TRUE(deleted.front().startsWith("RECV V")) << deleted.front().toStdString();
    EXPECT_FALSE(deleted.front().endsWith('|'));
    EXPECT_EQ(v->LineCount(), 1);

    // The unread list drops read lines on the switch; the link list takes its own prompt and
    // order.
    TNYChatLineInfo* read = memo_line(tab->VIEW_unread_msg_list, "U1");
    // Set before the switch, which does the filtering: U1 with 0 unread is dropped, U2 with 1
    // stays, leaving one line.
    read->unread_count = 0;
    memo_line(tab->VIEW_unread_msg_list, "U2")->unread_count = 1;
    tab->BTN_inout_click(tab->BTN_recv_msg_noread);
    EXPECT_EQ(tab->VIEW_unread_msg_list->LineCount(), 1);
    EXPECT_FALSE(v->isVisible());
    tab->BTN_inout_click(tab->BTN_recv_link);
    // No find text was stored for the link box, so nothing follows the "=".
    EXPECT_EQ(finds.back(), dictionary_text(2454) + "=");
    EXPECT_EQ(tab->FC_current_link_order_menu, "PM_link_opt_date_order");
    EXPECT_EQ(config()->Env_auto_visible_final_msg_tab_idx, 5);
}

// A chosen line's memo shows with events running; the list emptied meanwhile (the message box
// filling it again) frees the line: the click ends without it and confirms nothing.
TEST_F(MessageTabLists, AListEmptiedWhileItsMemoShowsEndsTheClickWithoutIt) {
    tab->BTN_inout_click(tab->BTN_recv_msg);
    TOnChatView* v = tab->VIEW_recv_msg_list;
    memo_line(v, "V1");
    v->format_chat();
    QTest::qWait(20);
    QTest::mouseClick(v, Qt::LeftButton, {}, line_point(v, 0));
    // Due after the click, which runs once the view chose its line: inside the memo's page load.
    QTimer::singleShot(0, v, [v] { v->clear_all(true); });
    // Runs the event loop so that the zero timer fires while the memo is loading. clear_all frees
    // V1's line, so the rest of the click must notice that and not touch the pointer again.
    QTest::qWait(50);
    EXPECT_TRUE(confirmed.isEmpty());
}

TEST_F(MessageTabLists, ReadMoreOfTheSentViewPagesItsTreeAndWaitsWhileReading) {
    TFetchPeer peer(memo_server(1, 1));
    use_fetch(peer.port());
    // The list shows its box from the first page.
    tab->BTN_inout_click(tab->BTN_send_msg);
    TOnChatView* v = tab->VIEW_send_msg_list;
    // Waits for the command and for the read to finish, so the reset to 0 below can't be mixed up
    // with a read still under way.
    ASSERT_TRUE(wait_until([&] { return tab->FC_read_command == 25805 && !tab->FC_loading; }));
    // The view mirrors the sent tree, so both must hold the same number of rows after a page.
    EXPECT_EQ(v->LineCount(), tab->ctl.TR_send_msg_list->Items.Count());
    tab->FC_read_command = 0;
    // Raises the view's own reading flag, then calls the handler directly instead of scrolling.
    // FC_read_command staying 0 shows that no read was started.
    v->IsReadData = true;
    v->OnReadData(v);
    QTest::qWait(30);
    EXPECT_EQ(tab->FC_read_command, 0) << "no read while the view reads";
    v->IsReadData = false;
    v->OnReadData(v);
    ASSERT_TRUE(wait_until([&] { return tab->FC_read_command == 25805 && !tab->FC_loading; }));
    // The received and unread lists read their box as well; the notice list is the message
    // box's: its read-more reads nothing.
    for (TOnGraphicButton* b : {tab->BTN_recv_msg, tab->BTN_recv_msg_noread}) {
        // Both buttons lead to the same command, 25803. Without the reset, the second pass would
        // be satisfied by the value the first one left.
        tab->FC_read_command = 0;
        tab->BTN_inout_click(b);
        ASSERT_TRUE(wait_until([&] { return tab->FC_read_command == 25803 && !tab->FC_loading; }));
    }
    tab->FC_read_command = 0;
    tab->BTN_inout_click(tab->BTN_recv_msg_noti);
    tab->VIEW_recv_msg_noti_list->OnReadData(tab->VIEW_recv_msg_noti_list);
    QTest::qWait(30);
    EXPECT_EQ(tab->FC_read_command, 0);
}

TEST_F(MessageTabLists, RowMenusFollowTheMemoAndDeleteTakesEveryChosenRow) {
    TOnTreeviewWidget* sent = tab->ctl.TR_send_msg_list;
    tab->select_box(umb_send, {}, false);
    tree_row(sent, "S1", msg_list_send());
    tree_row(sent, "S2", msg_list_send());
    sent->show();
    QTest::qWait(20);
    // Expected menu per memo state: a retracted memo can only be deleted, one reserved for the
    // future can only be retracted and has its own caption, and one whose time has passed offers
    // both. The caption in the first row is not compared, as its retract entry is hidden.
    const struct {
        bool retrieved;
        QString res_date;
        bool retract, del;
        int caption;
    } cases[] = {
        {true, {}, false, true, 99931},
        {false, "29991231000000", true, false, 8000631},
        {false, "20000101000000", true, true, 99931},
    };
    for (const auto& c : cases) {
        TNYChatLineInfo* l = msg_list_send().find_msg_key("S1");
        l->retrieved = c.retrieved;
        l->extra_w().res_date = c.res_date;
        menus.clear();
        // The loop edits S1 and presses row 0, so it relies on S1 being the top row. The last
        // press also leaves S1 as the memo the retract entry acts on below.
        press_row(sent, 0, Qt::RightButton);
        ASSERT_EQ(menus, QStringList{"PM_VIEW_send_msg_list"});
        EXPECT_EQ(tab->PM_view_smsg_retrieve_msg->isVisible(), c.retract)
            << c.res_date.toStdString();
        EXPECT_EQ(tab->PM_view_smsg_delete_msg->isVisible(), c.del);
        if (c.retract)
            EXPECT_EQ(tab->PM_view_smsg_retrieve_msg->text(), dictionary_text(c.caption));
    }

    // From here the NS peer sees what the menu sends.
    TNY_recv_queue queue;
    set_recv_dadi_queue(&queue);
    TNsPeer ns_peer;
    point_ns_settings_at(ns_peer.port());
    auto ns = make_test_ns_client("me", 2000, 50);
    // Clears both globals on any exit, including a failed ASSERT. It is declared after the queue
    // and the client, so it is destroyed first, and the globals never point at objects already
    // gone.
    struct TRestore {
        ~TRestore() {
            set_ns_client(nullptr);
            set_recv_dadi_queue(nullptr);
        }
    } restore;
    ASSERT_TRUE(login_test_ns_client(*ns));
    set_ns_client(ns.get());
    // With the recorder removed, deletions go out through the NS client and can be read at the
    // peer.
    tab->calls.send_delete = {};
    // Zero characters are taken out of the bodies so that the checks see plain text.
    const auto bodies = [&](int command) {
        QStringList out;
        for (const TPeerPacket& p : ns_peer.received())
            if (p.command == command) out << QString::fromLatin1(p.body).remove(QChar(0));
        return out;
    };

    // Retract: asked, sent, and the row marked; a refusal does nothing.
    TNYChatLineInfo* s2 = msg_list_send().find_msg_key("S2");
    // S2's retraction is refused first, then S1's is accepted. The first 4025 body naming S1 and
    // the count of one further down together prove that the refusal sent nothing.
    script.answer(umk_cancel);
    tab->PL_view_msg_list_retrieve_message(s2);
    script.answer(umk_ok);
    tab->PM_view_smsg_retrieve_msg->trigger();
    ASSERT_TRUE(ns_peer.wait_count(4025, 1, 5000));
    EXPECT_TRUE(bodies(4025).front().contains("S1"));
    EXPECT_TRUE(msg_list_send().find_msg_key("S1")->retrieved);
    EXPECT_FALSE(s2->retrieved);

    // Two rows chosen, deleted from the sent menu: one request, keys kept with their "|".
    press_row(sent, 0, Qt::LeftButton, Qt::ControlModifier);
    press_row(sent, 1, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(tab->selected_lines().size(), 2);
    script.answer(umk_ok);
    tab->PM_view_smsg_delete_msg->trigger();
    ASSERT_TRUE(ns_peer.wait_count(4026, 1, 5000));
    // Leaves time for a second request to arrive; otherwise a version sending one per row could
    // pass the count of one.
    QTest::qWait(100);
    const QStringList sent_deletes = bodies(4026);
    ASSERT_EQ(sent_deletes.size(), 1);
    // The order follows the selection and is left open, but each key must keep its own "|", the
    // last one included.
    EXPECT_TRUE(sent_deletes.front().contains("SEND") && (sent_deletes.front().contains("S2|S1|") ||
                                                          sent_deletes.front().contains("S1|S2|")))
        << sent_deletes.front().toStdString();
    EXPECT_EQ(bodies(4025).size(), 1) << "the refused retraction sent nothing";
    EXPECT_EQ(sent->Items.Count(), 0);
    EXPECT_EQ(msg_list_send().check_count(), 0);
    // The memo the pane showed went with them.
    EXPECT_TRUE(tab->ctl.PA_tab_right_msg_form->isHidden());
    // The deleted lines have left the model, so the pane must not keep a pointer to one of them.
    EXPECT_EQ(tab->FC_select_tab_msg_lineinfo, nullptr);
    EXPECT_EQ(script.unscripted(), 0);
}

TEST_F(MessageTabLists, APressInAMultiSelectionCollapsesItAfterwardsUnlessDragged) {
    tab->select_box(umb_send, {}, false);
    TOnTreeviewWidget* sent = tab->ctl.TR_send_msg_list;
    for (const char* k : {"A", "B", "C"}) tree_row(sent, k, msg_list_send());
    sent->show();
    QTest::qWait(20);
    // The pass with dragged true must keep the multi-selection, the pass with false must empty it.
    // Selected() is row 1 in both.
    for (const bool dragged : {true, false}) {
        for (int i = 0; i < 3; ++i) press_row(sent, i, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(sent->Selections.size(), 3u);
        const TRect r = sent->DisplayRect(sent->Items.Item(1));
        const QPoint at(r.Left + 120, r.Top + 4);
        // A press without its release, so that the drag flag can be set before the postponed
        // collapse gets to run.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), sent->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sent, &press);
        // Still all chosen right after the press: a drag takes them together.
        EXPECT_EQ(sent->Selections.size(), 3u);
        // Stands in for a real drag. It has to be set before the wait below, since the collapse
        // runs from the event loop.
        sent->FDragged = dragged;
        QTest::qWait(20);
        EXPECT_EQ(sent->Selections.empty(), !dragged) << dragged;
        EXPECT_EQ(sent->Selected(), sent->Items.Item(1));
        QTest::mouseRelease(sent, Qt::LeftButton, {}, at);
        // Empties what the dragged pass left, so the next pass builds its three rows from nothing.
        sent->Selections.clear();
    }
}

TEST_F(MessageTabLists, TheFileMenuOffersImportsAndAPreviewShowsItsError) {
    settings([](TNY_dadi_config& c) { c.Env_use_file_importing = true; });
    TNYChatLineInfo memo;
    memo.Linekey = "MOB1";
    // The import entry depends on the sending device: "M" shows it, and "P" further down hides it
    // although the callback would still agree.
    memo.send_device = "M";
    tab->FC_select_tab_msg_lineinfo = &memo;
    tab->calls.check_msg_importing = [](const QString& key, QString& caption, QString& state) {
        caption = "Import " + key;
        state = "approve";
        return true;
    };
    tab->LV_msg_filesNYChatRightClick(5, 6);
    EXPECT_EQ(menus, QStringList{"PM_file_menu"});
    EXPECT_EQ(tab->FC_pt, QPoint(5, 6));
    EXPECT_TRUE(tab->PM_popup_msg_importing->isVisible());
    EXPECT_EQ(tab->PM_popup_msg_importing->text(), "Import MOB1");
    EXPECT_EQ(tab->PM_popup_msg_importing->data().toInt(), 25);
    memo.send_device = "P";
    tab->LV_msg_filesNYChatRightClick(5, 6);
    EXPECT_FALSE(tab->PM_popup_msg_importing->isVisible());

    // A preview goes to the note viewer; a refusal shows its text.
    TNY_line_handler_calls lc = line_handler_calls();
    QStringList viewed;
    // The returned "403" is passed to check_viewer_error_code, and the text from there must appear
    // as the hint "refused 403".
    lc.mobile_viewer = [&](TNYChatLineInfo*, const QString& gubun, const QString& key) {
        viewed << gubun + " " + key;
        return QStringLiteral("403");
    };
    lc.check_viewer_error_code = [](const QString& code) { return "refused " + code; };
    set_line_handler_calls(lc);
    TNYChatLineInfo file;
    hints.clear();
    TNYChatLinkInfo link;
    link.kind = rvlkPreview;
    ASSERT_TRUE(tab->LV_msg_files->OnLink);
    // The file line has no key of its own, so "MOB1" in the viewer call has to come from the
    // selected memo.
    tab->LV_msg_files->OnLink(tab->LV_msg_files, &file, nullptr, &link, {}, {});
    EXPECT_EQ(viewed, QStringList{"note MOB1"});
    EXPECT_EQ(hints, QStringList{"refused 403"});
    // The memo lives on this test's stack, so the tab must let go of it before the test returns.
    tab->FC_select_tab_msg_lineinfo = nullptr;
}

TEST_F(MessageTabLists, TheTranslationBarNamesTheTargetLanguage) {
    // A language outside the known names gives an empty label, and the bar then shows the fixed
    // ending alone instead of staying hidden.
    const struct {
        QString language, label;
    } cases[] = {
        {dictionary_text(1000010), dictionary_text(1000000)},
        {dictionary_text(1000016), dictionary_text(1000006)},
        {"klingon", {}},
    };
    // isVisible() is true only when all parents are shown, so the form must be visible before the
    // bar is checked.
    tab->ctl.PA_tab_right_msg_form->show();
    for (const auto& c : cases) {
        tab->PL_msg_notice_resize(c.language);
        EXPECT_EQ(tab->ED_trans_text->toPlainText(), c.label + dictionary_text(10000129));
        EXPECT_TRUE(tab->PA_msg_notice->isVisible());
        EXPECT_EQ(tab->PA_msg_notice->height(), 46);
    }
    tab->PL_msg_notice_resize(dictionary_text(1000010));
    QTest::qWait(20);
    // The box keeps 10 px free on both sides, and the button ends 10 px before the box does. A 500
    // px bar gives a 480 px box with the button ending at 470. QRect::right() is left + width - 1,
    // hence the + 1 below.
    EXPECT_EQ(tab->PA_trans->width(), tab->PA_msg_notice->width() - 20);
    EXPECT_EQ(tab->BTN_trans_return->geometry().right() + 1, tab->PA_trans->width() - 10);
    grab("message_tab_translation_bar");
}
