// The message tab of the assembled client, logged in as demo1 against the demo's servers with
// a memo from demo3 to demo1 and demo2 that may be answered: a click on its row shows it in
// the detail pane, reply-all there opens the compose window to demo3 and demo2 without
// demo1, and the more menu's translation shows the file server's translation and brings the
// memo back as it was. Every step is an input event.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/main_calls_wiring.h"
#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_splitter.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/msgbox.h"
#include "edits/on_list_editor.h"
#include "fetch/fetch_jobs.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "localdb/db_files.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "model/list_rows.h"
#include "views/message_tab.h"

namespace {

class MessageTabRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        extra_memos.append(QJsonObject{{"key", "MEMO_ROAD_PLAN"},
                                       {"from", "demo3"},
                                       {"to", QJsonArray{"demo1", "demo2"}},
                                       {"subject", "Plan"},
                                       {"content", "<p>The plan of the week</p>"},
                                       {"date", "20261202090000"},
                                       {"kind", "CONFIRM"}});
        add_memos();
        control = true;
        // The drawn skin beside the program: the detail pane's buttons show their pictures.
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
        answers = std::make_unique<TNY_dialog_script>();
    }
    void TearDown() override {
        answers.reset();
        AssembledClient::TearDown();
    }
    // More memos of a test's own, and how many the received list then holds.
    virtual void add_memos() {}
    int received_count = 3;
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // The received list of the message tab, shown by its button with its memos (the plan first,
    // then the welcome memo and the team lunch survey); null when they do not come.
    TOnTreeviewWidget* received_list() {
        TNY_message_tab* tab = main_message_tab();
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!tab || !memos) return nullptr;
        click(memos);
        TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
        return run_until([&] { return tree->Items.Count() == received_count; }, 10000) ? tree
                                                                                       : nullptr;
    }
    // The message tab with the plan memo shown in the detail pane.
    TNY_message_tab* show_plan() {
        TOnTreeviewWidget* tree = received_list();
        if (!tree) return nullptr;
        TNY_message_tab* tab = main_message_tab();
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()),
                          apart());
        const bool shown_plan = run_until(
            [&] {
                return tab->FC_select_tab_msg_lineinfo &&
                       tab->FC_select_tab_msg_lineinfo->Linekey == u"MEMO_ROAD_PLAN" &&
                       tab->DED_msg_content->body_text().contains("plan of the week");
            },
            10000);
        return shown_plan ? tab : nullptr;
    }
    // The welcome memo's row in the received list.
    TOnTreeNode* welcome_row() {
        TOnTreeviewWidget* tree = received_list();
        return tree ? tree->Items.GetFirstNode()->GetNext() : nullptr;
    }

    std::unique_ptr<TNY_dialog_script> answers;
};

TEST_F(MessageTabRoad, ReplyAllInTheDetailPaneAddressesTheSenderAndTheOthersButNotOneself) {
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(run_until([&] { return tab->BTN_tab_reply_all_msg->isVisible(); }, 3000));
    for (QWidget* b : {static_cast<QWidget*>(tab->BTN_tab_reply_msg),
                       static_cast<QWidget*>(tab->BTN_tab_forward_msg),
                       static_cast<QWidget*>(tab->BTN_tab_delete_msg),
                       static_cast<QWidget*>(tab->BTN_tab_more_msg)})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    // The row stands at the right, more last.
    EXPECT_EQ(tab->BTN_tab_more_msg->geometry().right() + 1 + 10,
              tab->PA_tab_right_msg_btns->width());
    grab("message-tab-detail-buttons");
    click(tab->BTN_tab_reply_all_msg);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown<TFM_send_msg>()) != nullptr; }, 10000));
    QString ids;
    ASSERT_TRUE(run_until(
        [&] {
            ids = memo->ED_dest_user->user_ids();
            return ids.contains("demo3") && ids.contains("demo2");
        },
        5000))
        << ids.toStdString();
    EXPECT_FALSE(ids.contains("demo1")) << ids.toStdString();
    grab_with("message-tab-reply-all", memo);
}

TEST_F(MessageTabRoad, TheMoreMenusTranslationShowsTheTranslationAndRestoresTheMemo) {
    // The rules' last step leaves memo translation off; a deployment that grants it sets it.
    update_config([](TNY_dadi_config& c) { c.Env_permit_msg_tr = true; });
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    const QString before = tab->DED_msg_content->document_html();
    click(tab->BTN_tab_more_msg);
    QMenu* menu = tab->PM_new_msg_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    EXPECT_FALSE(tab->PM_msg_retrieve->isVisible());
    ASSERT_TRUE(tab->PM_msg_trans->isVisible());
    grab_with("message-tab-more-menu", menu);
    answers->answer(umk_ok, "auto|en", udk_input);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tab->PM_msg_trans).center());
    ASSERT_TRUE(
        run_until([&] { return tab->DED_msg_content->body_text().contains("translated"); }, 15000));
    EXPECT_EQ(tab->PM_msg_trans->text(), dictionary_text(8000483));
    grab("message-tab-translated");
    click(tab->BTN_tab_more_msg);
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tab->PM_msg_trans).center());
    ASSERT_TRUE(run_until(
        [&] { return tab->DED_msg_content->body_text().contains("plan of the week"); }, 10000));
    EXPECT_EQ(tab->DED_msg_content->document_html(), before);
    EXPECT_EQ(tab->PM_msg_trans->text(), dictionary_text(700057));
}

TEST_F(MessageTabRoad, TheMoreMenusPrintShowsTheMemoWithItsHeaderInThePrintPreview) {
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    click(tab->BTN_tab_more_msg);
    QMenu* menu = tab->PM_new_msg_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    ASSERT_TRUE(tab->PM_msg_print->isVisible());
    grab_with("message-tab-more-print", menu);
    answers->answer(umk_ok, {}, udk_print_preview);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tab->PM_msg_print).center());
    ASSERT_TRUE(run_until([&] { return answers->asked().size() == 1; }, 10000));
    const TNY_dialog_question& q = answers->asked().back();
    ASSERT_EQ(q.kind, udk_print_preview);
    const QString html = q.text("html");
    EXPECT_TRUE(html.contains("<STRONG>[" + dictionary_text(2429) + "] </STRONG>Plan<BR>"))
        << qPrintable(html);
    EXPECT_TRUE(html.contains("plan of the week"));
    EXPECT_LT(html.indexOf("Plan<BR>"), html.indexOf("plan of the week"));
}

TEST_F(MessageTabRoad, TheSortButtonsOptionsFilterTheReceivedMemos) {
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    QWidget* sort = form->main_layout().FC_msg_sort_menu;
    ASSERT_TRUE(sort && sort->isVisible());
    click(sort);
    QMenu* menu = tab->PM_msg_collect_opt;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    EXPECT_FALSE(tab->PM_msg_col_favor->isVisible());
    grab_with("message-tab-list-options", menu);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(tab->PM_msg_col_unread).center());
    EXPECT_EQ(tab->FC_find_msg_filter_idx, 3);
    EXPECT_TRUE(tab->PM_msg_col_unread->isChecked());
    // The plan, shown in the pane, was read and the servers know it: the unread list holds the
    // other demo memos alone.
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    EXPECT_TRUE(run_until([&] { return !tab->FC_loading && tree->Items.Count() == 2; }, 10000))
        << tree->Items.Count();
    const auto* row = tree->Items.GetFirstNode()
                          ? tree->Items.GetFirstNode()->DataAs<TNY_msglist_item>()
                          : nullptr;
    ASSERT_TRUE(row && row->Flineinfo);
    EXPECT_NE(row->Flineinfo->Linekey, u"MEMO_ROAD_PLAN");
}

TEST_F(MessageTabRoad, TheLinkCountReadsTheUnreadAlertsOnAFetchThread) {
    // As where the clients keep the alerts (the demo keeps them on the server).
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = false; });
    {
        TNY_db_session db(link_connection());
        ASSERT_TRUE(
            db.exec("INSERT INTO tbl_alram_message(msg_key, msg_owner_id, msg_read_date) VALUES"
                    " ('L1', 'demo1', '00000000000000000'), ('L2', 'demo1', NULL),"
                    " ('L3', 'demo1', '20261201090000')"));
    }
    TUnReadCountRecord& unread = unread_counts();
    unread.link_count = 0;
    // The memo counts start no thread.
    PL_start_fetch_thread(25807, nullptr, true);
    EXPECT_EQ(fetch_thread_count(), 0);
    PL_start_fetch_thread(25822, nullptr, true);
    ASSERT_TRUE(run_until([&] { return unread.link_count == 2; }, 10000));
    EXPECT_TRUE(unread.msg_link_change);
    // The same count again clears the change.
    PL_start_fetch_thread(25822, nullptr, true);
    ASSERT_TRUE(run_until([&] { return !unread.msg_link_change; }, 10000));
    EXPECT_EQ(unread.link_count, 2);
    // Alerts kept on the server leave the count alone.
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = true; });
    unread.link_count = 7;
    PL_start_fetch_thread(25822, nullptr, true);
    ASSERT_TRUE(wait_fetch_threads(10000));
    run_until([] { return false; }, 100);
    EXPECT_EQ(unread.link_count, 7);
}

TEST_F(MessageTabRoad, CtrlRRepliesToTheMemoSelectedInTheReceivedTree) {
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    ASSERT_EQ(tab->FC_current_treeview, tree);
    ASSERT_TRUE(tree->Selected());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(tree, Qt::Key_R, Qt::ControlModifier);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown<TFM_send_msg>()) != nullptr; }, 10000));
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo3"); }, 5000))
        << memo->ED_dest_user->user_ids().toStdString();
}

TEST_F(MessageTabRoad, ADoubleClickAsksForTheMemosDataAndOpensItsReadWindow) {
    const auto data_asked = [&] {
        QStringList lines;
        EXPECT_TRUE(tell_servers("asked NEW_GET_MSG_INFO", &lines));
        return lines.filter("MEMO_ROAD_PLAN").size();
    };
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    // Showing the memo in the pane asked once already.
    const qsizetype before = data_asked();
    EXPECT_GE(before, 1);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until([&] { return (read = shown<TFM_recv_msg>()) != nullptr; }, 10000));
    EXPECT_EQ(read->FC_key, u"MEMO_ROAD_PLAN");
    EXPECT_EQ(data_asked(), before + 1);
    read->force_close = true;
    read->close();
}

// A sent memo's row names its recipients ("To: ..."); its read window is captioned with who sent
// it, as its header says, not "Memo from To: ...".
TEST_F(MessageTabRoad, ASentMemosReadWindowIsCaptionedWithItsSender) {
    TNY_message_tab* tab = main_message_tab();
    TOnGraphicButton* memos = func_button("DEMO_MSG");
    ASSERT_TRUE(tab && memos);
    click(memos);
    TOnGraphicButton* sent_tab = nullptr;
    for (TOnGraphicButton* b : form->main_layout().title_tabs().FC_msg_tab_btns)
        if (b->Code == u"msg_send") sent_tab = b;
    ASSERT_TRUE(sent_tab);
    ASSERT_TRUE(run_until([sent_tab] { return sent_tab->isVisible(); }, 5000));
    click(sent_tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_send_msg_list;
    TOnTreeNode* row = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !row; n = n->GetNext())
                if (auto* r = n->DataAs<TNY_msglist_item>();
                    r && r->Flineinfo && r->Flineinfo->Linekey == u"MEMO_DEMO_POLL_SENT")
                    row = n;
            return tree->isVisible() && row;
        },
        15000));
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row), apart());
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until([&] { return (read = shown<TFM_recv_msg>()) != nullptr; }, 10000));
    EXPECT_TRUE(run_until([&] { return read->windowTitle() == u"Memo from Ada Demo"; }, 10000))
        << qPrintable(read->windowTitle());
    read->force_close = true;
    read->close();
}

// The received list read again while a memo's read window is open (the memo button clicked
// once more, the lists set to be read at each visit): the window keeps what it shows, and
// resizing it reads no freed line.
TEST_F(MessageTabRoad, AReadWindowKeepsItsMemoWhenTheListIsReadAgain) {
    update_config([](TNY_dadi_config& c) { c.Env_msg_list_reload = true; });
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until([&] { return (read = shown<TFM_recv_msg>()) != nullptr; }, 10000));
    const QPointer<TFM_recv_msg> alive(read);
    const TNYChatLineInfo* shown_line = read->msg_lineinfo();
    ASSERT_TRUE(shown_line);
    const auto* first_row = tree->Items.GetFirstNode()->DataAs<TNY_msglist_item>();
    ASSERT_TRUE(first_row && first_row->Flineinfo == shown_line);
    click(func_button("DEMO_MSG"));
    ASSERT_TRUE(run_until(
        [&] {
            TOnTreeNode* first = tree->Items.GetFirstNode();
            const auto* row = first ? first->DataAs<TNY_msglist_item>() : nullptr;
            return tree->Items.Count() == 3 && row && row->Flineinfo != shown_line;
        },
        10000));
    ASSERT_TRUE(alive);
    read->resize(read->width() + 40, read->height() + 30);
    run_until([] { return false; }, 200);
    ASSERT_TRUE(read->msg_lineinfo());
    EXPECT_EQ(read->msg_lineinfo()->Linekey, u"MEMO_ROAD_PLAN");
    EXPECT_EQ(read->msg_lineinfo()->sender_id, u"demo3");
    // The memos the file holds from the first read are no failure of the second.
    EXPECT_TRUE(log->lines().filter("not stored").isEmpty())
        << qPrintable(log->lines().filter("not stored").join('\n'));
    read->force_close = true;
    read->close();
}

}  // namespace

// Ada's memo reserved for later, from her reserved list: its read window's "Cancel the
// reservation" asks over that window, not over the main window behind it, and its OK withdraws
// the memo on the servers.
class MessageTabReservedRoad : public MessageTabRoad {
protected:
    void add_memos() override {
        extra_memos.append(QJsonObject{{"key", "MEMO_ROAD_LATER"},
                                       {"from", "demo1"},
                                       {"to", QJsonArray{"demo2"}},
                                       {"subject", "Later"},
                                       {"content", "<p>For the new year</p>"},
                                       {"date", "20261203090000"},
                                       {"reserved", "29991231090000"}});
    }
};

TEST_F(MessageTabReservedRoad, CancellingAReservationAsksOverItsReadWindow) {
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    click(func_button("DEMO_MSG"));
    const std::vector<TOnGraphicButton*>& kinds = form->main_layout().title_tabs().FC_msg_tab_btns;
    ASSERT_EQ(kinds.size(), 3u);
    click(kinds[2]);
    TOnTreeviewWidget* tree = tab->ctl.TR_res_msg_list;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() == 1; }, 10000));
    const auto* row = tree->Items.GetFirstNode()->DataAs<TNY_msglist_item>();
    ASSERT_TRUE(row && row->Flineinfo && row->Flineinfo->Linekey == u"MEMO_ROAD_LATER");
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until([&] { return (read = shown<TFM_recv_msg>()) != nullptr; }, 10000));
    ASSERT_TRUE(run_until([&] { return read->BTN_cancel_msg->isVisible(); }, 5000));
    // In a corner, away from the main window's centre, so that the question's place tells the
    // two apart.
    read->move(20, 20);
    run_until([] { return false; }, 100);
    ASSERT_FALSE(read->frameGeometry().contains(form->frameGeometry().center()));

    answers->pass(udk_message_box);
    QRect asked, over;
    once_window_shown<TFM_msgbox>(read, [&](TFM_msgbox* box) {
        asked = box->frameGeometry();
        over = read->frameGeometry();
        QTest::mouseClick(box->BTN_ok, Qt::LeftButton, {}, box->BTN_ok->rect().center());
    });
    click(read->BTN_cancel_msg);
    ASSERT_TRUE(run_until([&] { return asked.isValid(); }, 10000));
    EXPECT_TRUE(over.contains(asked.center()))
        << asked.x() << "," << asked.y() << " not over " << over.x() << "," << over.y();
    const QStringList sent = wait_packets("4025");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().contains("MEMO_ROAD_LATER")) << qPrintable(sent.last());
    if (read) {
        read->force_close = true;
        read->close();
    }
}

// A memo without read receipt listed below one with it: each row reads its own kind (the row
// took the kind of the row above it), and its read window offers no reply.
class MessageTabKindsRoad : public MessageTabRoad {
protected:
    void add_memos() override {
        extra_memos.append(QJsonObject{{"key", "MEMO_ROAD_TOLD"},
                                       {"from", "demo3"},
                                       {"to", QJsonArray{"demo1"}},
                                       {"subject", "Told"},
                                       {"content", "<p>For your information</p>"},
                                       {"date", "20261130090000"},
                                       {"kind", "COMMON"}});
        received_count = 4;
    }
};

TEST_F(MessageTabKindsRoad, AMemoWithoutReadReceiptBelowOneWithItOffersNoReply) {
    TOnTreeviewWidget* tree = received_list();
    ASSERT_TRUE(tree);
    TOnTreeNode* told = nullptr;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const auto* row = n->DataAs<TNY_msglist_item>();
        ASSERT_TRUE(row && row->Flineinfo);
        const bool asks = row->Flineinfo->Linekey != u"MEMO_ROAD_TOLD";
        EXPECT_EQ(row->Flineinfo->extra().Value2, QLatin1String(asks ? "TRUE" : "FALSE"))
            << qPrintable(row->Flineinfo->Linekey);
        if (!asks) told = n;
    }
    ASSERT_TRUE(told);
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, told));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            read = shown<TFM_recv_msg>();
            return read && read->msg_lineinfo() && read->BTN_forward_msg->isVisible();
        },
        10000));
    EXPECT_EQ(read->msg_lineinfo()->Linekey, u"MEMO_ROAD_TOLD");
    EXPECT_FALSE(read->BTN_reply_msg->isVisible());
    EXPECT_FALSE(read->BTN_reply_all_msg->isVisible());
    read->force_close = true;
    read->close();
}

// The welcome memo's attachment shows below its content (the pane had no height at all); the
// bar above it drags it taller, and the pane's download fetches the file from the file server.
TEST_F(MessageTabRoad, TheAttachmentsOfAShownMemoStandBelowItAndTheirBarDragsThemTaller) {
    TNY_message_tab* tab = main_message_tab();
    TOnTreeNode* welcome = welcome_row();
    ASSERT_TRUE(welcome);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, welcome), apart());
    ASSERT_TRUE(run_until([&] { return tab->LV_msg_files->LineCount() == 1; }, 10000));
    QWidget* pane = tab->PA_tab_right_msg_file;
    TOnChatView* list = tab->LV_msg_files;
    ASSERT_TRUE(run_until([&] { return pane->isVisible() && list->height() >= 48; }, 3000))
        << pane->height() << " / " << list->height();
    // The list stands clear of the folder row under it.
    EXPECT_LE(list->geometry().bottom(), tab->SP_msg_downdir->geometry().top());
    EXPECT_EQ(list->GetChatLineInfo(0)->Text, "Welcome pack.txt");
    QWidget* bar = tab->SP_tab_right_msg_file_part;
    ASSERT_TRUE(bar->isVisible());
    const int before = pane->height(), content = tab->PA_tab_right_msg_content->height();
    const QPoint from = bar->mapToParent(QPoint(bar->width() / 2, 2));
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFromParent(from));
    QTest::mouseMove(bar, bar->mapFromParent(from - QPoint(0, 60)));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(from - QPoint(0, 60)));
    QApplication::processEvents();
    EXPECT_EQ(pane->height(), before + 60);
    EXPECT_EQ(tab->PA_tab_right_msg_content->height(), content - 60);
    grab("message-tab-attachments");
    // The pane's download button fetches the file into the download folder (the company's
    // rules here grant no file work: the user's permission stands in).
    update_config([](TNY_dadi_config& c) { c.Env_download_file_yes = c.Env_permit_file = true; });
    if (tab->CB_msg_down_open->isChecked()) click(tab->CB_msg_down_open);
    EXPECT_FALSE(config()->Env_open_after_download);
    click(tab->BTN_msg_file_open);
    const TNYChatLineInfo* file = list->GetChatLineInfo(0);
    EXPECT_TRUE(run_until([&] { return file->DownloadState == rdsComplete; }, 10000))
        << int(file->DownloadState) << " " << qPrintable(file->downurl);
    EXPECT_TRUE(file->downurl.startsWith(tab->ED_msg_downdir->text())) << qPrintable(file->downurl);
    EXPECT_EQ(QFileInfo(file->downurl).size(), 20753);
    // Another memo is shown once the list's transfer is over (meanwhile a click says so).
    ASSERT_TRUE(run_until([&] { return !tab->files_transferring(); }, 10000));
    // A memo without attachments takes the pane and its bar away.
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()), apart());
    EXPECT_TRUE(run_until([&] { return !pane->isVisible() && !bar->isVisible(); }, 10000));
}

// Beside the lists the right-hand pane starts where they end: the lists' own minimum width is
// more than the full mode gives them at first, and the pane stood over their right edge (the
// rows' dates, the list's buttons).
TEST_F(MessageTabRoad, TheRightPaneStandsBesideTheListsNotOverThem) {
    QWidget* lists = form->findChild<QWidget*>("PA_buddy");
    QWidget* pane = form->findChild<QWidget*>("PA_tab_right_part");
    ASSERT_TRUE(lists && pane && pane->isVisible());
    EXPECT_GE(lists->width(), lists->minimumWidth());
    EXPECT_GE(pane->x(), lists->x() + lists->width()) << lists->geometry().right();
    EXPECT_EQ(pane->x() + pane->width(), pane->parentWidget()->width());
}

// The welcome memo's read window, opened by a double click on its row: the attachment's name
// stands whole beside its open and save links (the list started under the row's value, leaving
// the name a few letters), and the download folder under the file list label.
TEST_F(MessageTabRoad, TheReadWindowShowsTheAttachmentsWholeName) {
    TOnTreeNode* welcome = welcome_row();
    ASSERT_TRUE(welcome);
    TOnTreeviewWidget* tree = main_message_tab()->ctl.TR_recv_msg_list;
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, welcome));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            read = shown<TFM_recv_msg>();
            return read && read->LV_msg_files->isVisible() && read->LV_msg_files->LineCount() == 1;
        },
        10000));
    TOnChatView* files = read->LV_msg_files;
    files->repaint();
    TNYChatLineInfo* line = files->GetChatLineInfo(0);
    const TNYChatDrawLineInfo* row = files->GetChatDrawLineInfo(0);
    ASSERT_TRUE(line && row);
    const TNYChatDrawText* name = nullptr;
    for (const TNYChatDrawText& run : row->ChatLines)
        if (run.kind == rvdtkFileList) name = &run;
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Value, "Welcome pack.txt");
    (void)files->draw_assign_font(line->StyleNo, line, rvdtkFileList);
    EXPECT_EQ(name->Width, files->calc_text_size(name->Value).width());
    EXPECT_EQ(files->mapTo(read, QPoint()).x(), read->LA_msg_file_title->mapTo(read, QPoint()).x());
    EXPECT_EQ(read->ED_msg_downdir->mapTo(read, QPoint()).x(),
              read->LA_msg_filelist->mapTo(read, QPoint()).x());
    // The demo's welcome memo goes as the client sends a memo, with its read receipt: the
    // replies are offered.
    EXPECT_TRUE(read->BTN_reply_msg->isVisible());
    grab_with("message-tab-read-window-attachment", read);
    read->force_close = true;
    read->close();
}

// The memo menus name what each entry does: the reply entry reads as the read window's reply
// button, apart from the entry that writes a new memo, and replies to the sender (the sent
// memos' resend entry reads as the resend button);
// the read window's more button, which opens a menu, does not read as a reply.
TEST_F(MessageTabRoad, TheReceivedMemosMenuNamesTheReplyAndTheNewMemoApart) {
    TNY_message_tab* tab = show_plan();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* tree = tab->ctl.TR_recv_msg_list;
    QTest::mouseClick(tree, Qt::RightButton, {}, on_row(tree, tree->Items.GetFirstNode()), apart());
    QMenu* menu = tab->PM_VIEW_msg_list;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    const auto caption = [](const QAction* a) { return a->text().section(QChar(0x14), 0, 0); };
    const QString reply = caption(tab->PM_view_msg_reply_msg);
    EXPECT_EQ(reply, dictionary_text(800050));
    EXPECT_NE(caption(tab->PM_view_msg_open_msg), reply);
    QStringList captions;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) captions << caption(a);
    EXPECT_EQ(captions.size(), 5);
    // The sent memos' menu resends as the read window's resend button does.
    EXPECT_EQ(caption(tab->PM_view_smsg_resend_msg), dictionary_text(800053));
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size())
        << captions.join(", ").toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(tab->PM_view_msg_reply_msg).center());
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown<TFM_send_msg>()) != nullptr; }, 10000));
    EXPECT_TRUE(run_until([&] { return memo->ED_dest_user->user_ids().contains("demo3"); }, 5000));
    memo->force_close = true;
    memo->close();
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, tree->Items.GetFirstNode()));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until([&] { return (read = shown<TFM_recv_msg>()) != nullptr; }, 10000));
    ASSERT_TRUE(run_until([&] { return read->BTN_more_msg->isVisible(); }, 5000));
    // A narrow bar shows the pictures alone, the captions as hints.
    const auto named = [](const TOnBitBtn* b) {
        return b->Caption().isEmpty() ? b->toolTip() : b->Caption();
    };
    EXPECT_FALSE(named(read->BTN_more_msg).isEmpty());
    EXPECT_NE(named(read->BTN_more_msg), named(read->BTN_reply_msg));
    read->force_close = true;
    read->close();
}
