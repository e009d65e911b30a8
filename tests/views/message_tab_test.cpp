// The message tab against the local peers: memo pages from the fetch peer into the received
// tree and the local find, a click that fills the header, the content and the attachment
// list, a save from the FS peer under a free name, the editor page from the HTTP peer, and
// the guards of the trees.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "dialogs/dialog_answerer.h"
#include "message_tab_fixture.h"
#include "row_freed_during_load.h"

TEST_F(MessageTab, ReceivedTreeReadsTwoPagesThenAFindReadsTheLocalStore) {
    TFetchPeer peer(memo_server(20, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() >= 15; }));
    EXPECT_EQ(tree_keys().front(), "M1");
    const QString after_first = fetch_gate(TNY_fetch_gate::recv);
    // The next page starts below the last row read.
    tab->PL_view_msg({}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 20; }));
    EXPECT_EQ(tree_keys().back(), "M20");
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query_name, "NEW_GET_MSG_RECV");
    // A fresh list starts at the current stamp (17 digits), the next page at the gate the
    // first one left.
    EXPECT_EQ(seen[0].params.indexOf('|'), 5 + 17) << seen[0].params.data();
    EXPECT_TRUE(seen[1].params.startsWith("DATE=" + after_first.toUtf8() + "|"))
        << seen[1].params.data();
    EXPECT_NE(seen[0].params, seen[1].params);
    EXPECT_TRUE(msg_list_recv().FFirstReadData);
    EXPECT_TRUE(msg_list_recv().FEndData);
    EXPECT_EQ(msg_list_recv().check_count(), 20);
    // Unread (seventeen zeros) and stored in the memo store for the local find.
    EXPECT_EQ(msg_list_recv().find_msg_key("M2")->unread_count, 1);
    EXPECT_TRUE(db_exists_message("M7", "recv"));
    EXPECT_TRUE(asked.contains("lee|"));

    // A find text switches the box to the local find; that read ends the list.
    tab->PL_view_msg_find("subject 7", false);
    ASSERT_TRUE(wait_until([&] { return tab->FC_read_command == 33044 && !tab->FC_loading; }));
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 1; }));
    EXPECT_EQ(tree_keys(), QStringList{"M7"});
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(msg_list_recv().FLastReadData);
    EXPECT_EQ(tab->FC_find_edit_msg_txt[umb_recv], "subject 7");

    // Nothing found: the tree gives way to the empty-list text.
    tab->PL_view_msg_find("nothing like it", false);
    ASSERT_TRUE(wait_until([&] { return tab->PA_inout_view->isVisible(); }));
    EXPECT_EQ(tab->PA_inout_view->text(), dictionary_text(99020));
    EXPECT_FALSE(recv->isVisible());
}

TEST_F(MessageTab, AClickFillsThePaneAndSaveDownloadsUnderAFreeName) {
    const QByteArray content = "hello";
    TFsPeerOptions fs;
    fs.session_key = "fs-session-key";
    fs.serve.content = content;
    TFsPeer files(fs);
    settings([&](TNY_dadi_config& c) { c.Env_fs_port = files.port(); });
    TFetchPeer peer(memo_server(3, files.port()));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 3; }));

    click_row(0);
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 1"); }));
    EXPECT_EQ(confirmed, QStringList{"M1"});
    EXPECT_EQ(tab->LA_msg_subject_text->text(), "subject 1");
    EXPECT_EQ(tab->LA_msg_send_user->text(), "Lee");
    EXPECT_EQ(tab->LA_msg_recv_user->text(),
              "Me " + fill_text_argument(dictionary_text(3110), "2"));
    ASSERT_EQ(tab->LV_msg_files->LineCount(), 1);
    EXPECT_TRUE(tab->PA_tab_right_msg_file->isVisible());
    EXPECT_TRUE(tab->LA_msg_filelist->text().startsWith("1 "));
    grab("message_tab");

    // The download row: its folder button takes the chosen folder, its box the setting.
    ASSERT_TRUE(tab->SP_msg_downdir->isVisible());
    {
        const QString folder = dir.path() + "/chosen";
        ASSERT_TRUE(QDir().mkpath(folder));
        TNY_dialog_script script;
        script.answer(umk_ok, folder, udk_file_dialog);
        QTest::mouseClick(tab->BTN_msg_downdir, Qt::LeftButton);
        EXPECT_EQ(config()->Env_downloadDir, folder);
        EXPECT_EQ(tab->ED_msg_downdir->text(), folder);
        settings([&](TNY_dadi_config& c) { c.Env_downloadDir = dir.path() + "/down"; });
        const bool open = config()->Env_open_after_download;
        QTest::mouseClick(tab->CB_msg_down_open, Qt::LeftButton);
        EXPECT_EQ(config()->Env_open_after_download, !open);
        QTest::mouseClick(tab->CB_msg_down_open, Qt::LeftButton);
        EXPECT_EQ(config()->Env_open_after_download, open);
    }

    // The shown memo is not loaded again.
    click_row(0);
    QTest::qWait(50);
    EXPECT_EQ(confirmed.size(), 1);

    // Save beside a file of that name: the next free numbered name, no part file left.
    QFile old(dir.path() + "/down/report.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    TNYChatLineInfo* L = tab->LV_msg_files->GetChatLineInfo(0);
    ASSERT_TRUE(L);
    TNYChatLinkInfo link;
    link.kind = rvlkSave;
    link.LineNo = L->LineNo;
    ASSERT_TRUE(tab->LV_msg_files->OnLink);
    tab->LV_msg_files->OnLink(tab->LV_msg_files, L, L->DrawLineInfo, &link, {}, {});
    const QString saved = dir.path() + "/down/report(1).txt";
    ASSERT_TRUE(wait_until([&] { return file_bytes(saved) == content; }))
        << hints.join('|').toStdString();
    EXPECT_EQ(file_bytes(dir.path() + "/down/report.txt"), "old");
    EXPECT_FALSE(QFile::exists(saved + ".part"));
    ASSERT_TRUE(wait_until([&] { return !work.isEmpty(); }));
    EXPECT_TRUE(work.front().startsWith("99961:"));

    // Another memo while nothing transfers; the pane follows.
    ASSERT_TRUE(wait_until([&] { return !tab->files_transferring(); }));
    click_row(1);
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 2"); }));
    EXPECT_FALSE(tab->PA_tab_right_msg_file->isVisible());
}

// The alert's text and key belong to its row: a filter chosen while the text loads frees the
// row, and a load that does not finish (stopped: it ends at its time limit) still names the
// alert in the log.
TEST_F(MessageTab, ALinkAlertsRowFreedWhileItsTextLoadsIsNotReadAfterTheLoad) {
    TRowFreedDuringLoad row;
    row.at_first_event(tab, [this] { return tab->DED_link_content->browser(); });
    tab->PL_view_link_html(*row.text, *row.key);
    EXPECT_TRUE(row.stopped);
}

TEST_F(MessageTab, TheEditorPageReceivesTheMemo) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "text/html";
        if (r.target == "/editor/readonly")
            reply.body =
                "<html><body><script>window.editorAPI={importHTML:h=>{"
                "document.body.innerHTML=h;document.title='IMPORTED';}};"
                "chrome.webview.postMessage('EDITOR_MOUNTED');</script></body></html>";
        else
            reply.status = 404;
        return reply;
    });
    settings([&](TNY_dadi_config& c) {
        c.Env_msg_editor_new = true;
        c.Env_msg_editor_url = QStringLiteral("http://127.0.0.1:%1/editor").arg(http.port());
        c.Env_editor_img_tgt = "IMGSRV/";
        c.Env_editor_img_url = "http://127.0.0.1:1/img/";
    });
    TFetchPeer peer(memo_server(1, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 1; }));
    msg_list_recv().find_msg_key("M1")->extra_w().html = "<p>hello</p><img src=\"IMGSRV/a.png\">";
    ASSERT_TRUE(tab->editor_in_use());
    click_row(0);
    auto title = [&] {
        QWebEngineView* v = tab->DED_msg_content->web_view();
        return v ? v->title() : QString();
    };
    ASSERT_TRUE(wait_until([&] { return title() == "IMPORTED"; }));
    EXPECT_EQ(tab->DED_msg_content->mode(), TNY_memo_view_mode::editor);
    EXPECT_TRUE(tab->DED_msg_content->document_html().contains("http://127.0.0.1:1/img/a.png"));
    EXPECT_EQ(tab->FC_result, "<html><body><p>hello</p><img src=\"IMGSRV/a.png\"></body></html>");
}

// The fold button beside the recipients folds the copy row away and back.
TEST_F(MessageTab, TheHeadersFoldButtonFoldsTheCopyRow) {
    auto* line = new TNYChatLineInfo;
    line->Linekey = "F1";
    line->sender_id = "lee";
    line->sender_name = "Lee";
    line->extra_w().Subject = "s";
    line->read_user_ids = "park|";
    line->extra_w().refer_read_user_ids = "choi|";
    line->real_date = "20261201100000";
    TOnTreeNode* node = add_msg_row_node(recv, line, "recv", {}, false, &msg_list_recv());
    recv->SetSelectedNode(node);
    tab->PL_view_msg_header(recv);
    ASSERT_TRUE(tab->BTN_msg_recv_open->isVisibleTo(host.get()));
    ASSERT_TRUE(tab->LA_msg_recv_refer_user->isVisibleTo(host.get()));
    QTest::mouseClick(tab->BTN_msg_recv_open, Qt::LeftButton);
    EXPECT_FALSE(tab->LA_msg_recv_refer_user->isVisibleTo(host.get()));
    EXPECT_FALSE(tab->LA_msg_refer_title->isVisibleTo(host.get()));
    EXPECT_FALSE(tab->LA_msg_recv_hidden_refer_user->isVisibleTo(host.get()));
    QTest::mouseClick(tab->BTN_msg_recv_open, Qt::LeftButton);
    EXPECT_TRUE(tab->LA_msg_recv_refer_user->isVisibleTo(host.get()));
    EXPECT_FALSE(tab->LA_msg_recv_hidden_refer_user->isVisibleTo(host.get()));
    // The next memo shows its rows open.
    QTest::mouseClick(tab->BTN_msg_recv_open, Qt::LeftButton);
    tab->PL_view_msg_header(recv);
    EXPECT_TRUE(tab->LA_msg_recv_refer_user->isVisibleTo(host.get()));
}

TEST_F(MessageTab, HeaderHidesRecipientsOfNoReadAndInvestMemos) {
    struct Case {
        QString key, state;
        bool invest;
        QString recipients, date_button;
    } cases[] = {
        {"N1", "NO_READ", false, "Me", dictionary_text(8000773)},
        {"I1", "INVEST", true, "Me", {}},
        {"C1", "TRUE", false, "Park " + fill_text_argument(dictionary_text(3110), "1"), {}},
    };
    for (const Case& c : cases) {
        auto* line = new TNYChatLineInfo;
        line->Linekey = c.key;
        line->sender_id = "lee";
        line->sender_name = "Lee";
        line->extra_w().Subject = "s";
        line->extra_w().Value2 = c.state;
        line->invest_msg = c.invest;
        line->read_user_ids = "park|choi|";
        line->real_date = "20261201100000";
        TOnTreeNode* node = add_msg_row_node(recv, line, "recv", {}, false, &msg_list_recv());
        recv->SetSelectedNode(node);
        tab->PL_view_msg_header(recv);
        EXPECT_EQ(tab->LA_msg_recv_user->text(), c.recipients) << c.key.toStdString();
        EXPECT_EQ(tab->BTN_res_date->isVisibleTo(host.get()), !c.date_button.isEmpty());
        if (!c.date_button.isEmpty()) EXPECT_EQ(tab->BTN_res_date->text(), c.date_button);
        EXPECT_EQ(tab->LA_msg_recv_user->cursor().shape(),
                  c.state == "NO_READ" ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
}

// A reserved memo in a narrow pane: its reservation time stands whole on a row of its own,
// clear of the name and the date beside the picture.
TEST_F(MessageTab, TheReservationTimeHasARowOfItsOwnInANarrowPane) {
    host->resize(720, 640);
    TOnTreeviewWidget* reserved = tab->ctl.TR_res_msg_list;
    auto* line = new TNYChatLineInfo;
    line->Linekey = "R1";
    line->sender_id = "lee";
    line->sender_name = "Lee";
    line->extra_w().Subject = "Reminder";
    line->extra_w().res_date = "20270104142700";
    line->read_user_ids = "park|";
    line->real_date = "20270104142600";
    TOnTreeNode* node = add_msg_row_node(reserved, line, "send", {}, false, &msg_list_res());
    reserved->SetSelectedNode(node);
    tab->PL_view_msg_header(reserved);
    QTest::qWait(30);
    grab("message_tab_reserved_header");
    ASSERT_TRUE(tab->BTN_res_date->isVisibleTo(host.get()));
    const QRect date = tab->LA_msg_send_date->geometry(), when = tab->BTN_res_date->geometry();
    EXPECT_FALSE(date.intersects(when))
        << date.x() << "," << date.y() << " " << when.x() << "," << when.y();
    EXPECT_GE(when.top(), date.bottom()) << "below the date";
    EXPECT_GE(when.width(), tab->BTN_res_date->sizeHint().width()) << "the whole time";
}

TEST_F(MessageTab, TreesRefuseWorkWhileAMemoLoadsOrFilesTransfer) {
    TFetchPeer peer(memo_server(3, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 3; }));
    tab->FC_msg_loading = true;
    click_row(1);
    EXPECT_TRUE(confirmed.isEmpty());
    tab->FC_msg_loading = false;

    // Arrows: one row per 500 ms.
    click_row(0);
    ASSERT_TRUE(wait_until([&] { return confirmed.size() == 1; }));
    tab->FC_list_tickcnt = 0;
    QTest::keyClick(recv, Qt::Key_Down);
    QTest::keyClick(recv, Qt::Key_Down);
    EXPECT_EQ(recv->Selected(), recv->Items.Item(1));
    // A memo still loading keeps its row chosen.
    ASSERT_TRUE(wait_until([&] { return confirmed.size() == 2; }));
    tab->FC_select_tab_msg_lineinfo->loading_data = true;
    click_row(2);
    EXPECT_EQ(recv->Selected(), recv->Items.Item(1));
    tab->FC_select_tab_msg_lineinfo->loading_data = false;

    // A memo link opens a poll with the own id; other links follow the link rule.
    tab->DED_msg_contentNewWindow("uplink://poll.example/v?u=(%USER_ID%)");
    EXPECT_EQ(polls, QStringList{"http://poll.example/v?u=me " +
                                 tab->FC_select_tab_msg_lineinfo->Linekey});

    // A link alert's text is shown as text.
    tab->PL_view_link_html("<b>bold</b> & more", "L1");
    ASSERT_TRUE(tab->DED_link_content);
    EXPECT_TRUE(tab->DED_link_content->body_text().contains("<b>bold</b> & more"));
    tab->PL_view_link_html("  ", "L2");
    EXPECT_TRUE(tab->PA_tab_right_link_content->isHidden());

    // Another memo while the attachment list transfers: refused with 91607.
    tab->LV_msg_files->RunFileWork = true;
    const QString shown = tab->FC_shown_msg_key;
    click_row(2);
    EXPECT_EQ(tab->FC_shown_msg_key, shown);
    EXPECT_TRUE(hints.contains(dictionary_text(91607)));
    tab->LV_msg_files->RunFileWork = false;
}

TEST_F(MessageTab, HoverFollowsTheRowsAndHandsTheMoveToTheMainWindow) {
    TFetchPeer peer(memo_server(3, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 3; }));
    int hovers = 0;
    tab->calls.show_list_hover = [&](QWidget* tree, const QPoint&) {
        EXPECT_EQ(tree, recv);
        ++hovers;
    };
    const auto over = [&](int index) {
        const TRect r = recv->DisplayRect(recv->Items.Item(index));
        QTest::mouseMove(recv, QPoint(r.Left + 120, r.Top + r.Height() / 2));
    };
    over(0);
    EXPECT_EQ(tab->FC_hint_treenode, recv->Items.Item(0));
    over(2);
    EXPECT_EQ(tab->FC_hint_treenode, recv->Items.Item(2));
    EXPECT_EQ(tab->FC_current_treeview, recv);
    EXPECT_GE(hovers, 2);
    tab->FC_msg_loading = true;
    over(1);
    EXPECT_EQ(tab->FC_hint_treenode, recv->Items.Item(2)) << "nothing while a memo loads";
    tab->FC_msg_loading = false;
}

TEST_F(MessageTab, MemosFromOutsideJoinTheTreesAndRetractedOnesLeaveOrAreMarked) {
    TFetchPeer peer(memo_server(3, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 3; }));
    TNY_info_message_record memo;
    memo.msg_key = "SENT-1";
    memo.subject = "From here";
    memo.send_id = "me";
    memo.send_date = "20261220090000";
    TNYChatLineInfo* sent = tab->PL_append_inout_view(utvk_send_msg, memo);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Linekey, "SENT-1");
    EXPECT_TRUE(tab->view_has_key(utvk_send_msg, "SENT-1"));
    EXPECT_FALSE(tab->view_has_key(utvk_send_msg_res, "SENT-1"));
    EXPECT_EQ(tab->PL_append_inout_view(utvk_link, memo), nullptr) << "no tree here";
    memo.msg_key = "RES-1";
    TNYChatLineInfo* reserved = tab->PL_append_inout_view(utvk_send_msg_res, memo);
    ASSERT_NE(reserved, nullptr);
    reserved->extra_w().res_date = "29991231000000";
    sent->extra_w().res_date = "20000101000000";

    // Retracted: the sent line is marked by its time, the unread received memo goes, a read one
    // stays.
    tab->PL_retrieve_view("SENT-1");
    EXPECT_TRUE(sent->retrieved);
    EXPECT_EQ(sent->extra().msg_res_gubun, "20");
    tab->PL_retrieve_view("RES-1");
    EXPECT_EQ(reserved->extra().msg_res_gubun, "30");
    const QStringList keys = tree_keys();
    ASSERT_EQ(keys.size(), 3);
    auto* first = recv->Items.Item(0)->DataAs<TNY_msglist_item>()->Flineinfo;
    auto* second = recv->Items.Item(1)->DataAs<TNY_msglist_item>()->Flineinfo;
    first->unread_count = 2;
    second->unread_count = 0;
    tab->PL_retrieve_view(keys[0]);
    tab->PL_retrieve_view(keys[1]);
    EXPECT_EQ(tree_keys(), QStringList({keys[1], keys[2]}));
}

TEST_F(MessageTab, RuntimeHelpersDownloadThroughAPartFileAndUnzipGuarded) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "application/octet-stream";
        if (r.target == "/pkg")
            reply.body = "package";
        else
            reply.status = 404;
        return reply;
    });
    const QString root = QStringLiteral("http://127.0.0.1:%1").arg(http.port());
    const QString target = dir.path() + "/temp.zip";
    ASSERT_TRUE(TNY_message_tab::PL_download_file(root + "/pkg", target));
    EXPECT_EQ(file_bytes(target), "package");
    EXPECT_FALSE(TNY_message_tab::PL_download_file(root + "/gone", dir.path() + "/gone.zip"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/gone.zip"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/gone.zip.part"));
    // Not an archive: refused, nothing unpacked.
    EXPECT_FALSE(TNY_message_tab::PL_unzip(target, dir.path() + "/webview"));
    // The web engine this program runs on is found.
    EXPECT_FALSE(TNY_message_tab::PL_webview2_path_check().isEmpty());
}

TEST_F(MessageTab, DownloadAllAndDoubleClickKeepTheirGates) {
    TFsPeerOptions fs;
    fs.session_key = "fs-session-key";
    fs.serve.content = "hello";
    TFsPeer files(fs);
    settings([&](TNY_dadi_config& c) { c.Env_fs_port = files.port(); });
    TFetchPeer peer(memo_server(1, files.port()));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 1; }));
    click_row(0);
    ASSERT_TRUE(wait_until([&] { return tab->LV_msg_files->LineCount() == 1; }));
    TNYChatLineInfo* L = tab->LV_msg_files->GetChatLineInfo(0);

    const struct {
        bool downloads, permit;
        TNYChatDownloadState state;
        bool all;  // the button, else a double click
        int notice;
    } refused[] = {
        {false, true, rdsNoDown, false, 8000570},
        {true, true, rdsExpire, false, 8000575},
        {false, true, rdsNoDown, true, 8000570},
        {true, false, rdsNoDown, true, 8000570},
    };
    for (const auto& c : refused) {
        settings([&](TNY_dadi_config& s) {
            s.Env_download_file_yes = c.downloads;
            s.Env_permit_file = c.permit;
        });
        L->DownloadState = c.state;
        hints.clear();
        c.all ? tab->LV_msg_filesAddBtnClick() : tab->LV_msg_filesDblClick(L);
        EXPECT_EQ(hints, QStringList{dictionary_text(c.notice)}) << c.notice;
        EXPECT_FALSE(tab->files_transferring());
    }

    // Allowed: every file into the download folder, which is opened.
    settings([](TNY_dadi_config& s) {
        s.Env_download_file_yes = true;
        s.Env_permit_file = true;
        s.Env_open_after_download = true;
    });
    L->DownloadState = rdsNoDown;
    tab->LV_msg_filesAddBtnClick();
    const QString saved = dir.path() + "/down/report.txt";
    ASSERT_TRUE(wait_until([&] { return file_bytes(saved) == "hello"; })) << int(L->DownloadState);
    // Nothing opens per file.
    QTest::qWait(100);
    EXPECT_TRUE(work.isEmpty());
    EXPECT_EQ(opened, QStringList{dir.path() + "/down/"});
    ASSERT_TRUE(wait_until([&] { return !tab->files_transferring(); }));
}
