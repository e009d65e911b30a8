// The message tab's memo commands driven by clicks on the detail pane's buttons and its more
// menu: whom reply, reply-all, forward and resend address, the reservation's edit and cancel,
// the delete's work message, the summary's pause, the star of a memo, the line buttons of the
// chat-view lists, and the translation that restores the memo exactly.
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "localdb/sqlite_db.h"
#include "main_context/main_context.h"
#include "message_tab_fixture.h"
#include "views/notice_tab.h"
#include "views/pane_layouts.h"

namespace {

// The folders of the memo folder file that hold the memo.
QStringList groups_of(const char* key) {
    TNY_db_session s(msg_usr_connection());
    if (!s) return {"no session"};
    TNY_sqlite_statement st =
        s.prepare(QStringLiteral("SELECT group_id FROM tbl_message WHERE msg_key = '%1'").arg(key));
    QStringList out;
    while (st.next()) out << st.text(0);
    return out;
}

struct TComposed {
    QString ids;
    QString key;
    int kind = 0;
    bool html = false, files = false;
};

}  // namespace

class MessageTabButtons : public MessageTab {
protected:
    void SetUp() override {
        MessageTab::SetUp();
        if (HasFatalFailure()) return;
        answers = std::make_unique<TNY_dialog_script>();
        tab->calls.compose_memo = [this](const QString& ids, TNYChatLineInfo* line, int kind,
                                         const QString& html, TOnChatView* files) {
            composed.push_back(
                {ids, line ? line->Linekey : QString(), kind, !html.isEmpty(), files != nullptr});
            return true;
        };
        tab->calls.chat_with = [this](const QString& ids) { chats << ids; };
        tab->calls.send_retrieve = [this](TNYChatLineInfo* line) { retracted << line->Linekey; };
        tab->calls.push_work = [this](int command, const QString& ids) {
            work << QStringLiteral("%1:%2").arg(command).arg(ids);
        };
        tab->calls.inout_box_delete = [this](const QString& key, const QString& kind) {
            box << kind + ":" + key;
        };
        tab->calls.execute_fetch = [this](int command, const QString& key, const QString& value) {
            fetched << QStringLiteral("%1:%2:%3").arg(command).arg(key, value);
            return true;
        };
        tab->calls.show_summary = [this](const QString& key) { summaries << key; };
        tab->calls.popup_menu = [this](const QString& name, const QPoint&) { menus << name; };
    }
    void TearDown() override {
        answers.reset();
        MessageTab::TearDown();
    }
    // The received tree with count memos of the peer, the first one shown in the pane.
    void show_first(TFetchPeer& peer) {
        use_fetch(peer.port());
        tab->select_box(umb_recv, {}, false);
        ASSERT_TRUE(wait_until([&] { return recv->Items.Count() > 0; }));
        click_row(0);
        ASSERT_TRUE(wait_until([&] { return tab->FC_select_tab_msg_lineinfo != nullptr; }));
    }
    static void click(QWidget* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QStringList shown_buttons() const {
        QStringList out;
        for (auto* b : tab->PA_tab_right_msg_btns->findChildren<TOnGraphicButton*>())
            if (b->isVisible()) out << b->objectName().mid(8);
        out.sort();
        return out;
    }
    // A line of a chat-view list, made current as a click would.
    TNYChatLineInfo* view_line(TOnChatView* view, const QString& key, const QString& sender) {
        TNYChatLineData d;
        d.Linekey = key;
        d.sender_id = sender;
        TNYChatLineInfo* line = view->add_text(d, QString(), false);
        line->read_user_ids = "lee|park|";
        tab->FC_current_tab_kind_ctrl = view;
        return line;
    }

    std::unique_ptr<TNY_dialog_script> answers;
    std::vector<TComposed> composed;
    QStringList chats, retracted, box, fetched, summaries, menus;
};

TEST_F(MessageTabButtons, ReplyAllAddressesTheOthersAndTheSettingsChooseWhatIsQuoted) {
    TFetchPeer peer(memo_server(2, 1));
    auto& memo = peer;
    memo.execute("update memos set msg_gubun = 'CONFIRM'", {});
    settings([](TNY_dadi_config& c) {
        c.Env_permit_file = true;
        c.Env_ai_msg_summary_content = true;
    });
    show_first(peer);
    EXPECT_EQ(shown_buttons(), QStringList({"content_summary", "delete_msg", "forward_msg",
                                            "more_msg", "reply_all_msg", "reply_msg"}));
    // Reply-all: the recipients and the sender, without the own id.
    click(tab->BTN_tab_reply_all_msg);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].ids, "park|choi|lee|");
    EXPECT_EQ(composed[0].kind, 0) << "quoted only when the settings say so";
    {
        // A memo one sent to oneself and one other addresses only the other.
        TNYChatLineInfo* line = tab->FC_select_tab_msg_lineinfo;
        const QString sender = line->sender_id, readers = line->read_user_ids;
        line->sender_id = "me";
        line->read_user_ids = "u2|me|";
        click(tab->BTN_tab_reply_all_msg);
        EXPECT_EQ(composed.back().ids, "u2|");
        line->sender_id = sender;
        line->read_user_ids = readers;
        composed.pop_back();
    }
    click(tab->BTN_tab_reply_msg);
    EXPECT_EQ(composed.back().ids, "lee");
    settings([](TNY_dadi_config& c) {
        c.Env_msg_reply_include_user = true;
        c.Env_msg_reply_include_contents = true;
    });
    click(tab->BTN_tab_reply_all_msg);
    EXPECT_EQ(composed.back().ids, "lee");
    EXPECT_EQ(composed.back().kind, 3);
    EXPECT_EQ(composed.back().key, "M1");
    EXPECT_TRUE(composed.back().html);
    // Forward carries the attachment list along, addressed to nobody.
    click(tab->BTN_tab_forward_msg);
    EXPECT_EQ(composed.back().ids, "");
    EXPECT_EQ(composed.back().kind, 4);
    EXPECT_TRUE(composed.back().files);

    // The summary waits 3 seconds between two asks.
    click(tab->BTN_tab_content_summary);
    click(tab->BTN_tab_content_summary);
    EXPECT_EQ(summaries, QStringList{"M1"});
    EXPECT_EQ(hints.back(), dictionary_text(10000135));

    // The more menu: no retract for a received memo; chat with the sender.
    click(tab->BTN_tab_more_msg);
    EXPECT_EQ(menus, QStringList{"PM_new_msg_menu"});
    EXPECT_FALSE(tab->PM_msg_retrieve->isVisible());
    tab->PM_msg_chat->trigger();
    EXPECT_EQ(chats, QStringList{"lee"});
    // A memo from oneself is no chat.
    tab->FC_select_tab_msg_lineinfo->sender_id = "me|";
    tab->PM_msg_chat->trigger();
    EXPECT_EQ(chats.size(), 1);
    EXPECT_EQ(hints.back(), dictionary_text(500186));
    grab("message-tab-buttons");

    // Delete: asked, then the main window's delete message and the open box.
    answers->answer(umk_cancel);
    click(tab->BTN_tab_delete_msg);
    EXPECT_TRUE(work.isEmpty());
    answers->answer(umk_ok);
    click(tab->BTN_tab_delete_msg);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(500195));
    EXPECT_EQ(work, QStringList{"100006:M1"});
    EXPECT_EQ(box, QStringList{"recv:M1"});
}

// Someone else's notice shown in the pane disables its delete button; the memo shown after it
// can be deleted again.
TEST_F(MessageTabButtons, TheDeleteButtonComesBackForTheMemoAfterSomeoneElsesNotice) {
    TFetchPeer peer(memo_server(2, 1));
    show_first(peer);
    ASSERT_TRUE(tab->BTN_tab_delete_msg->isEnabled());
    TNY_notice_detail notice;
    notice.sender_id = QStringLiteral("lee");
    notice.html = true;
    notice.contents = QStringLiteral("<p>Same room, 10 o'clock.</p>");
    tab->PL_show_notice_detail(tab->FC_select_tab_msg_lineinfo, notice);
    EXPECT_FALSE(tab->BTN_tab_delete_msg->isEnabled()) << "not one's own notice";
    click_row(1);
    ASSERT_TRUE(wait_until([&] { return tab->FC_select_tab_msg_lineinfo != nullptr; }));
    EXPECT_TRUE(tab->BTN_tab_delete_msg->isEnabled());
    answers->answer(umk_ok);
    click(tab->BTN_tab_delete_msg);
    ASSERT_FALSE(answers->asked().empty());
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(500195));
}

// The commands show the memo's page again, which loads with events running: a memo the server
// deletes meanwhile (its row and line go) is still forwarded as it was shown.
TEST_F(MessageTabButtons, AMemoDeletedWhileItsPageLoadsIsStillForwarded) {
    TFetchPeer peer(memo_server(2, 1));
    show_first(peer);
    const QString key = tab->FC_select_tab_msg_lineinfo->Linekey;
    bool deleted = false;
    QTimer::singleShot(0, tab, [&] {
        tab->PL_delete_message_of_msg_key_list("RECV", key + "|");
        deleted = !tab->view_has_key(utvk_recv_msg, key);
    });
    click(tab->BTN_tab_forward_msg);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].key, key);
    EXPECT_EQ(composed[0].kind, 4);
}

TEST_F(MessageTabButtons, AReservationIsEditedOrCancelledOnlyWhileItIsAhead) {
    tab->select_box(umb_res, {}, false);
    TOnTreeviewWidget* res = tab->ctl.TR_res_msg_list;
    recv->hide();
    res->show();
    TNY_info_message_record memo;
    memo.send_id = "me";
    memo.send_date = "20261220090000";
    const auto add = [&](const char* key, const char* res_date) {
        memo.msg_key = key;
        TNYChatLineInfo* line = tab->PL_append_inout_view(utvk_send_msg_res, memo);
        line->extra_w().res_date = res_date;
        line->read_user_ids = "lee|park|";
        line->extra_w().html = "<p>plan</p>";
        return line;
    };
    TNYChatLineInfo* past = add("PAST", "20000101000000");
    TNYChatLineInfo* ahead = add("AHEAD", "29991231000000");
    const auto choose = [&](TNYChatLineInfo* line) {
        for (int i = 0; i < res->Items.Count(); ++i)
            if (res->Items.Item(i)->DataAs<TNY_msglist_item>()->Flineinfo == line) {
                const TRect r = res->DisplayRect(res->Items.Item(i));
                QTest::mouseClick(res, Qt::LeftButton, {},
                                  QPoint(r.Left + 120, r.Top + r.Height() / 2));
            }
        ASSERT_TRUE(wait_until([&] { return tab->FC_select_tab_msg_lineinfo == line; }));
    };
    choose(ahead);
    EXPECT_EQ(shown_buttons(), QStringList({"cancel_msg", "edit_msg", "more_msg"}));
    EXPECT_EQ(tab->BTN_tab_cancel_msg->toolTip(), dictionary_text(8000631));
    // No retract item for reservations in the more menu.
    click(tab->BTN_tab_more_msg);
    EXPECT_FALSE(tab->PM_msg_retrieve->isVisible());

    // Edit: asked, retracted, then the compose window as an edit of the memo.
    answers->answer(umk_ok);
    click(tab->BTN_tab_edit_msg);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(8000636));
    EXPECT_EQ(retracted, QStringList{"AHEAD"});
    EXPECT_TRUE(ahead->retrieved);
    EXPECT_EQ(ahead->extra().msg_res_gubun, "30");
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].ids, "lee|park|");
    EXPECT_EQ(composed[0].kind, 6);
    // Cancelling it again is refused; editing again asks nothing more.
    tab->BTN_tab_cancel_msgClick();
    EXPECT_EQ(hints.back(), dictionary_text(8000635));
    EXPECT_EQ(answers->asked().size(), 1u);

    // A reservation whose time has come is neither edited nor asked about.
    choose(past);
    EXPECT_EQ(shown_buttons(), QStringList({"cancel_msg", "more_msg"}));
    tab->BTN_tab_edit_msgClick();
    EXPECT_EQ(hints.back(), QStringLiteral("이미 발송된 쪽지입니다."));
    EXPECT_EQ(composed.size(), 1u);
    answers->answer(umk_ok);
    click(tab->BTN_tab_cancel_msg);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(500215));
    EXPECT_EQ(retracted, QStringList({"AHEAD", "PAST"}));
    EXPECT_EQ(past->extra().msg_res_gubun, "20");

    // The stored memo of the search window: its reservation against the local clock, no read
    // receipt.
    TNY_local_message stored;
    stored.msg_key = "STORED";
    stored.msg_res_date = "29991231000000";
    stored.msg_recv_ids = "lee|";
    answers->answer(umk_ok);
    tab->PL_view_msg_list_retrieve_message_local(stored);
    EXPECT_EQ(answers->asked().back().text("title"), dictionary_text(8000634));
    EXPECT_EQ(retracted.back(), "STORED");
    EXPECT_FALSE(confirmed.contains("STORED"));
}

TEST_F(MessageTabButtons, TheStarChoosesItsCommandByListAndFillsTheFavourites) {
    store_memo("R1", "recv", "20261220090000");
    store_memo("S1", "send", "20261220090000");
    TOnChatView* view = tab->VIEW_recv_msg_list;
    TNYChatLineInfo* line = view_line(view, "R1", "lee");
    // The sixth line button stars; the memo is copied into the favourites.
    tab->VIEW_recv_msg_listTopButtonClick(view, line, 5);
    EXPECT_EQ(line->extra().Favor, "TRUE");
    EXPECT_EQ(fetched, QStringList{"25827:R1:TRUE"});
    EXPECT_EQ(groups_of("R1"), QStringList{"FAVOR_GROUP"});
    // Unstarring keeps the copy.
    tab->VIEW_recv_msg_listTopButtonClick(view, line, 5);
    EXPECT_EQ(line->extra().Favor, "FALSE");
    EXPECT_EQ(fetched.back(), "25827:R1:FALSE");
    EXPECT_EQ(groups_of("R1"), QStringList{"FAVOR_GROUP"});
    // The sent lists send their own command; a tree sends none but still copies.
    TNYChatLineInfo* sent = view_line(tab->VIEW_send_msg_list, "S1", "me");
    tab->VIEW_send_msg_listTopButtonClick(tab->VIEW_send_msg_list, sent, 5);
    EXPECT_EQ(fetched.back(), "25830:S1:TRUE");
    TNY_info_message_record memo;
    memo.msg_key = "S1";
    memo.send_id = "me";
    TNYChatLineInfo* in_tree = tab->PL_append_inout_view(utvk_send_msg, memo);
    tab->FC_current_tab_kind_ctrl = tab->ctl.TR_send_msg_list;
    db_delete_message_of_msg_key_in_group("ALL", "S1");
    tab->PL_favor_message(false, in_tree);
    EXPECT_EQ(fetched.size(), 3);
    EXPECT_EQ(groups_of("S1"), QStringList{"FAVOR_GROUP"});
    // A star changed elsewhere is mirrored into the chat-view lists.
    in_tree->extra_w().Favor = "FALSE";
    tab->PL_favor_message(true, in_tree);
    EXPECT_EQ(sent->extra().Favor, "FALSE");
}

TEST_F(MessageTabButtons, LineButtonsShiftByTheBlockedCommands) {
    struct Case {
        bool block_msg, block_chat;
        int index;
        const char* outcome;
    };
    const Case cases[] = {
        {false, false, 0, "compose:"}, {false, false, 1, "compose:lee:2"},
        {false, false, 2, "chat:lee"}, {true, false, 0, "chat:lee"},
        {true, true, 0, "open"},       {false, true, 1, "compose:lee:2"},
        {false, true, 2, "open"},
    };
    std::vector<QString> opened_kinds;
    tab->calls.show_recv_msg_form = [&](TNY_msg_form_kind, TNYChatLineInfo*) {
        opened_kinds.push_back("open");
    };
    TOnChatView* view = tab->VIEW_recv_msg_list;
    TNYChatLineInfo* line = view_line(view, "R1", "lee");
    for (const Case& k : cases) {
        settings([&](TNY_dadi_config& c) {
            c.Env_use_block_msg = k.block_msg;
            c.Env_use_block_chat = k.block_chat;
            c.Env_send_msg_yes = true;
        });
        composed.clear();
        chats.clear();
        opened_kinds.clear();
        tab->VIEW_recv_msg_listTopButtonClick(view, line, k.index);
        QString outcome;
        if (!composed.empty())
            outcome = "compose:" + composed[0].ids +
                      (composed[0].kind ? QStringLiteral(":%1").arg(composed[0].kind) : QString());
        if (!chats.isEmpty()) outcome = "chat:" + chats.front();
        if (!opened_kinds.empty()) outcome = opened_kinds.front();
        EXPECT_EQ(outcome, k.outcome) << k.block_msg << k.block_chat << k.index;
        EXPECT_FALSE(line->clicked);
    }
    // A line whose button still runs takes no second click.
    line->clicked = true;
    tab->VIEW_recv_msg_listTopButtonClick(view, line, 5);
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(MessageTabButtons, TranslatingTwiceBringsTheMemoBackExactly) {
    TFetchPeer peer(memo_server(1, 1));
    settings([](TNY_dadi_config& c) { c.Env_permit_msg_tr = true; });
    QStringList asked_targets;
    tab->calls.translate = [&](const QString& target, const QString& html) {
        asked_targets << target;
        return html.contains("body 1") ? QStringLiteral("<p>translated body</p>") : QString();
    };
    show_first(peer);
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 1"); }));
    const QString before = tab->DED_msg_content->document_html();
    click(tab->BTN_tab_more_msg);
    EXPECT_TRUE(tab->PM_msg_trans->isVisible());
    // A cancelled language choice changes nothing.
    answers->answer(umk_cancel, {}, udk_input);
    tab->PM_msg_trans->trigger();
    EXPECT_TRUE(asked_targets.isEmpty());
    answers->answer(umk_ok, "auto|en", udk_input);
    tab->PM_msg_trans->trigger();
    EXPECT_EQ(asked_targets, QStringList{"en"});
    EXPECT_EQ(answers->asked().back().variant, int(uik_translate_option_nosave));
    ASSERT_TRUE(
        wait_until([&] { return tab->DED_msg_content->body_text().contains("translated body"); }));
    EXPECT_EQ(tab->FC_translate_tag, 1);
    EXPECT_EQ(tab->PM_msg_trans->text(), dictionary_text(8000483));
    grab("message-tab-translated");
    tab->PM_msg_trans->trigger();
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 1"); }));
    EXPECT_EQ(tab->DED_msg_content->document_html().toStdString(), before.toStdString());
    EXPECT_EQ(tab->FC_translate_tag, 0);
    EXPECT_EQ(tab->PM_msg_trans->text(), dictionary_text(700057));

    // The AI translation: an empty answer is a notice, a translation shows the notice bar.
    settings([](TNY_dadi_config& c) {
        c.Env_permit_msg_tr = false;
        c.Env_ai_msg_trans_content = true;
    });
    QString ai_answer;
    tab->calls.ai_translate = [&](const QString&, const QString&) { return ai_answer; };
    answers->answer(umk_ok, "auto|" + dictionary_text(1000011), udk_input);
    tab->PM_msg_trans->trigger();
    EXPECT_EQ(answers->asked().back().variant, int(uik_translate_ai));
    EXPECT_EQ(hints.back(), dictionary_text(700069));
    EXPECT_EQ(tab->FC_translate_tag, 0);
    ai_answer = "<p>AI body</p>";
    answers->answer(umk_ok, "auto|" + dictionary_text(1000011), udk_input);
    tab->PM_msg_trans->trigger();
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("AI body"); }));
    ASSERT_TRUE(tab->PA_msg_notice);
    EXPECT_TRUE(tab->PA_msg_notice->isVisible());
    tab->PM_msg_trans->trigger();
    EXPECT_FALSE(tab->PA_msg_notice->isVisible());
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 1"); }));

    // An office address refused translation by the file server is told so.
    const QString ip = get_local_ip(true).split(u',').value(0).trimmed();
    ASSERT_GT(ip.lastIndexOf(u'.'), 0) << ip.toStdString();
    set_office_ip_prefixes({ip.left(ip.lastIndexOf(u'.'))});
    settings([](TNY_dadi_config& c) {
        c.Env_permit_msg_tr = true;
        c.Env_ai_msg_trans_content = false;
    });
    tab->PM_new_msg_menuPopup();
    EXPECT_FALSE(tab->PM_msg_trans->isVisible());
    tab->PM_msg_trans->trigger();
    set_office_ip_prefixes({});
    EXPECT_EQ(hints.back(), dictionary_text(8000539));
}

TEST_F(MessageTabButtons, ListOptionsFilterTheBoxAndASearchFieldSearchesOnce) {
    TFetchPeer peer(memo_server(3, 1));
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() == 3; }));
    const auto shown = [this] {
        QStringList out;
        for (QAction* a : {tab->PM_msg_col_all, tab->PM_msg_col_favor, tab->PM_msg_col_hot,
                           tab->PM_msg_col_unread})
            if (a->isVisible()) out << a->objectName().mid(11);
        return out;
    };
    tab->PM_msg_collect_optPopup(QPoint(10, 10));
    EXPECT_EQ(shown(), QStringList({"all", "hot", "unread"}));
    tab->PM_msg_collect_opt->hide();
    QStringList prompts;
    tab->calls.srh_caption = [](const QString& item) { return "prompt of " + item; };
    tab->calls.set_list_find = [&](const QString& prompt, const QString& text) {
        prompts << prompt + "|" + text;
    };
    // A filter: its tag goes to the reads, the find text is emptied and the box read again.
    const size_t before = peer.requests().size();
    tab->PM_msg_col_unread->trigger();
    EXPECT_EQ(tab->FC_find_msg_filter_idx, 3);
    EXPECT_TRUE(tab->PM_msg_col_unread->isChecked());
    EXPECT_FALSE(tab->PM_msg_col_all->isChecked());
    ASSERT_TRUE(wait_until([&] { return peer.requests().size() > before; }));
    EXPECT_EQ(peer.requests().back().query_name, "NEW_GET_MSG_UNREAD");
    EXPECT_EQ(prompts.back(), "prompt of |");

    // A search field: chosen once it searches with the find text; chosen again it does not.
    tab->calls.list_find_text = [] { return QStringLiteral("subject 2"); };
    tab->PM_msg_srh[1]->trigger();
    EXPECT_EQ(tab->FC_inout_srh_menuitem, "PM_msg_srh_subject");
    EXPECT_EQ(tab->PL_get_msg_srh_kind(), 1);
    EXPECT_EQ(tab->FC_inout_srh_kind, ufmsk_subject);
    EXPECT_EQ(prompts.back(), "prompt of PM_msg_srh_subject|subject 2");
    ASSERT_TRUE(
        wait_until([&] { return tab->FC_find_edit_msg == "subject 2" && !tab->FC_loading; }));
    const int asked_prompts = prompts.size();
    tab->PM_msg_srh[1]->trigger();
    EXPECT_EQ(prompts.size(), asked_prompts);
    EXPECT_TRUE(tab->PM_msg_srh[1]->isChecked());
    // The sent box offers no unread filter, the reserved box none of the three.
    tab->FC_current_tab_kind_ctrl = tab->ctl.TR_send_msg_list;
    tab->PM_msg_collect_optPopup(QPoint(10, 10));
    EXPECT_EQ(shown(), QStringList({"all", "hot"}));
    tab->FC_current_tab_kind_ctrl = tab->ctl.TR_res_msg_list;
    tab->PM_msg_collect_optPopup(QPoint(10, 10));
    EXPECT_EQ(shown(), QStringList());
    tab->PM_msg_collect_opt->hide();
}

TEST_F(MessageTabButtons, TheContentMenuOffersTheSourceAndTheProgramSearchByTheSettings) {
    TFetchPeer peer(memo_server(1, 1));
    show_first(peer);
    ASSERT_TRUE(wait_until([&] { return tab->DED_msg_content->body_text().contains("body 1"); }));
    QStringList searched;
    tab->calls.search_url_caption = [] { return QStringLiteral("Find in the wiki"); };
    tab->calls.run_search_url = [&](const QString& text) { searched << text; };
    ASSERT_TRUE(tab->DED_msg_content->OnContextMenu);
    tab->DED_msg_content->OnContextMenu(QPoint(20, 20));
    EXPECT_EQ(menus.back(), "PM_msg_edit_popup_menu");
    EXPECT_FALSE(tab->PM_popup_view_src->isVisible());
    EXPECT_TRUE(tab->PM_popup_msg_search_url->isVisible());
    EXPECT_EQ(tab->PM_popup_msg_search_url->text(), "Find in the wiki");
    EXPECT_FALSE(tab->PM_popup_msg_search_url->isEnabled()) << "nothing chosen yet";
    settings([](TNY_dadi_config& c) { c.Env_web_view_source = true; });
    tab->calls.search_url_caption = [] { return QString(); };
    tab->DED_msg_content->OnContextMenu(QPoint(20, 20));
    EXPECT_TRUE(tab->PM_popup_view_src->isVisible());
    EXPECT_FALSE(tab->PM_popup_msg_search_url->isVisible());
    tab->PM_popup_view_src->trigger();
    QPlainTextEdit* source = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "FM_view_source") source = qobject_cast<QPlainTextEdit*>(top);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->toPlainText().contains("<p>body 1</p>"));
    delete source;
}

TEST_F(MessageTabButtons, MemosTheServerDeletedLeaveTheStoreAndTheTreesOfTheirBox) {
    store_memo("R1", "recv", "20261220090000");
    store_memo("R2", "recv", "20261220090100");
    store_memo("S1", "send", "20261220090200");
    TNY_info_message_record memo;
    memo.send_id = "kim";
    for (const char* key : {"R1", "R2"}) {
        memo.msg_key = key;
        ASSERT_NE(tab->PL_append_inout_view(utvk_recv_msg, memo), nullptr);
    }
    memo.msg_key = "S1";
    memo.send_id = "me";
    ASSERT_NE(tab->PL_append_inout_view(utvk_send_msg, memo), nullptr);
    // A list ending with "|" names exactly the memos before it; the box word in any case.
    tab->PL_delete_message_of_msg_key_list("RECV", "R1|");
    EXPECT_EQ(tree_keys(), QStringList{"R2"});
    EXPECT_FALSE(db_exists_message("R1", "recv"));
    EXPECT_TRUE(db_exists_message("R2", "recv"));
    tab->PL_delete_message_of_msg_key_list("send", "S1");
    EXPECT_FALSE(tab->view_has_key(utvk_send_msg, "S1"));
    EXPECT_FALSE(db_exists_message("S1", "send"));
    tab->PL_delete_message_of_msg_key_list("recv", "");
    EXPECT_EQ(tree_keys(), QStringList{"R2"});
}

TEST_F(MessageTabButtons, AnAttachmentIsTranslatedUnderTheMemosKeyOrItsHeldTranslationPicked) {
    TFetchPeer peer(memo_server(1, 1));
    show_first(peer);
    ASSERT_EQ(tab->LV_msg_files->LineCount(), 1);
    TNYChatLineInfo* file = tab->LV_msg_files->GetChatLineInfo(0);
    tab->LV_msg_files->SetSelectedLineInfo(file);
    QString held = "[]";
    QStringList asked_keys, requested, picked;
    tab->calls.translate_file_list = [&](TNYChatLineInfo* line, const QString& key) {
        asked_keys << QFileInfo(line->file_name).fileName() + "@" + key;
        return held;
    };
    tab->calls.request_file_translate = [&](TNYChatLineInfo* line) {
        requested << QFileInfo(line->file_name).fileName();
    };
    tab->calls.show_translation_picker = [&](TNYChatLineInfo* line, const QString& list,
                                             const QPoint&) {
        picked << QFileInfo(line->file_name).fileName() + list;
    };
    tab->LV_msg_filesNYChatRightClick(10, 10);
    EXPECT_EQ(menus.back(), "PM_file_menu");
    ASSERT_TRUE(tab->PM_file_translate->isVisible());
    tab->PM_file_translate->trigger();
    EXPECT_EQ(asked_keys, QStringList{"report.txt@M1"});
    EXPECT_EQ(requested, QStringList{"report.txt"});
    held = R"([{"lang":"en"}])";
    tab->PM_file_translate->trigger();
    EXPECT_EQ(picked, QStringList{R"(report.txt[{"lang":"en"}])"});
    EXPECT_EQ(requested.size(), 1);
}

TEST_F(MessageTabButtons, APhoneAlertLineDialsAKnownSenderOrOpensTheCallHistory) {
    settings([](TNY_dadi_config& c) {
        c.Env_send_ipphone_alert_sysname = "IP PHONE";
        c.Env_absent_make_call = true;
    });
    TOnChatView* view = tab->VIEW_link_list;
    TNYChatLineInfo* line = view_line(view, "L1", "lee|");
    line->extra_w().Value1 = "IPPHONE";
    line->extra_w().Subject = "Missed call:010-1234-5678 (x)";
    view->SetSelectedLineInfo(line);
    QStringList calls_made, known;
    std::vector<int> boxes;
    tab->calls.is_contact = [&](const QString& id) {
        known << id;
        return id == u"lee";
    };
    tab->calls.make_call = [&](const QString& id, const QString& number) {
        calls_made << id + ":" + number;
    };
    main_context().open_inout_box = [&](int kind, const QString&) { boxes.push_back(kind); };
    tab->VIEW_recv_msg_listNYChatDblClick(view);
    EXPECT_EQ(calls_made, QStringList{"lee:" + keep_dial_chars("010-1234-5678 (x)")});
    settings([](TNY_dadi_config& c) { c.Env_absent_make_call = false; });
    tab->VIEW_recv_msg_listNYChatDblClick(view);
    EXPECT_EQ(boxes, std::vector<int>{10});
    // A sender unknown as a contact: nothing.
    line->sender_id = "stranger";
    tab->VIEW_recv_msg_listNYChatDblClick(view);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(calls_made.size(), 1);
    EXPECT_FALSE(line->clicked);
    main_context().open_inout_box = {};
}

// Saving and printing read the shown page first, with events running: the list read again
// meanwhile (a new memo's refresh) frees the shown memo's row. The memo shown at the click goes.
TEST_F(MessageTabButtons, AListReadAgainWhileTheMemoIsSavedOrPrintedKeepsTheShownMemo) {
    TFetchPeer peer(memo_server(1, 1));
    peer.execute("update memos set msg_subject = 'Plan'", {});
    set_shell_programs("/bin/true", "pkexec");
    const QString path = dir.path() + "/plan.txt";
    for (QAction* command : {tab->PM_msg_save, tab->PM_msg_print}) {
        SCOPED_TRACE(command->objectName().toStdString());
        show_first(peer);
        if (command == tab->PM_msg_save)
            answers->answer(umk_ok, path, udk_file_dialog);
        else
            answers->answer(umk_ok, {}, udk_print_preview);
        QTimer::singleShot(0, tab, [this] { tab->select_box(umb_recv, {}, true); });
        command->trigger();
        ASSERT_FALSE(answers->asked().empty());
        const TNY_dialog_question& q = answers->asked().back();
        EXPECT_TRUE(command == tab->PM_msg_save ? q.text("file_name") == "Plan.txt"
                                                : q.text("html").contains("Plan"));
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(saved.readAll()).contains("Plan"));
    set_shell_programs("xdg-open", "pkexec");
}

// A click on a memo shows it with events running; the box read again meanwhile frees its row:
// the click ends without the freed memo, whose receipt is not sent.
TEST_F(MessageTabButtons, TheBoxReadAgainWhileAMemoIsShownEndsTheClickWithoutIt) {
    TFetchPeer peer(memo_server(1, 1));
    QStringList confirmed;
    tab->calls.send_msg_confirm = [&](TNYChatLineInfo* line) { confirmed << line->Linekey; };
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() > 0; }));
    QTimer::singleShot(0, tab, [this] { tab->select_box(umb_recv, {}, true); });
    click_row(0);
    EXPECT_TRUE(confirmed.isEmpty());
    // Listed again, the memo is shown and confirmed by the next click.
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() > 0; }));
    click_row(0);
    EXPECT_TRUE(wait_until([&] { return confirmed.size() == 1; }));
}

// A right click shows the row's memo first, with events running: the memo deleted and the box
// read again meanwhile frees the row, and no menu comes up for it (it was asked of the freed
// row).
TEST_F(MessageTabButtons, ARightClickWhoseRowGoesWhileItsMemoLoadsShowsNoMenu) {
    TFetchPeer peer(memo_server(1, 1));
    QStringList menus;
    tab->calls.popup_menu = [&](const QString& name, const QPoint&) { menus << name; };
    use_fetch(peer.port());
    tab->select_box(umb_recv, {}, false);
    ASSERT_TRUE(wait_until([&] { return recv->Items.Count() > 0; }));
    const TRect r = recv->DisplayRect(recv->Items.Item(0));
    const QPoint at(r.Left + 120, r.Top + r.Height() / 2);
    QTest::mouseClick(recv, Qt::RightButton, {}, at);
    ASSERT_EQ(menus, QStringList{"PM_VIEW_msg_list"});
    // A second row's click: its memo goes from the server and the box is read again while it
    // loads.
    menus.clear();
    tab->FC_shown_msg_key.clear();
    QTimer::singleShot(0, tab, [&] {
        peer.execute("delete from memos", {});
        tab->select_box(umb_recv, {}, true);
    });
    QTest::mouseClick(recv, Qt::RightButton, {}, at);
    EXPECT_TRUE(wait_until([&] { return recv->Items.Count() == 0; }));
    EXPECT_TRUE(menus.isEmpty());
}

TEST_F(MessageTabButtons, TheMoreMenuSavesTheShownMemoAsATextFileUnderItsSafeSubject) {
    TFetchPeer peer(memo_server(1, 1));
    peer.execute("update memos set msg_subject = 'Plan: Q3/Q4?'", {});
    set_shell_programs("/bin/true", "pkexec");
    show_first(peer);
    click(tab->BTN_tab_more_msg);
    const QString path = dir.path() + "/plan.txt";
    answers->answer(umk_ok, path, udk_file_dialog);
    tab->PM_msg_save->trigger();
    // The subject without the characters a file name cannot hold.
    EXPECT_EQ(answers->asked().back().text("file_name"), safe_file_name("Plan: Q3/Q4?") + ".txt");
    EXPECT_FALSE(answers->asked().back().text("file_name").contains(u'/'));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(saved.readAll()).contains("Plan: Q3/Q4?"));
    // A file that cannot be written is said so.
    answers->answer(umk_ok, dir.path() + "/no/such/folder/plan.txt", udk_file_dialog);
    tab->PM_msg_save->trigger();
    EXPECT_EQ(hints.back(), dictionary_text(700069));
    set_shell_programs("xdg-open", "pkexec");
}
