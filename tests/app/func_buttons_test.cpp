// The function buttons' choice of action and filled values, and the assembled client against
// the local servers: a program button downloads, unpacks and starts its program, the lock card
// locks and unlocks by the password and brings the earlier function tab back.
#include "main_window/func_buttons.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "../../local_servers/demo_buttons.h"
#include "app/chat_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/dadi_rules_globals.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "dialogs/person.h"
#include "dispatch/json_commands.h"
#include "edits/on_list_editor.h"
#include "forms/on_help_window.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "main/main_auto_login.h"
#include "main/main_lock.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main_context/work_messages.h"
#include "main_window/button_counts.h"
#include "main_window/imported_files.h"
#include "main_window/main_skin.h"
#include "main_window/member_exports.h"
#include "main_window/show_requests.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "messages/ns_server_cmds.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/url_params_item.h"
#include "peers/http_peer.h"
#include "peers/ns_peer.h"
#include "room/chat_form.h"
#include "sheets/excel.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"
#include "web/web_html_pages.h"

namespace {

// The order of the table counts, not the order in the option text: PROGRAM_CHATLIST=Y stands
// before PROGRAM_LINK=Y in the first case and link still wins. An option set to N does not match,
// and with no match at all the button is a program button, as with the empty text.
TEST(FuncButtonChoice, TheFirstMatchingOptionOfTheTableDecides) {
    using C = TNY_func_btn_choice;
    const struct {
        const char* options;
        C choice;
    } cases[] = {
        {"PROGRAM_CHATLIST=Y,PROGRAM_LINK=Y", C::link},
        {"PROGRAM_NONE=Y", C::none},
        {"PROGRAM_MSGLIST=Y,PROGRAM_ADDR=Y", C::addr},
        {"PROGRAM_INOUT_BOX_WEB=Y,PROGRAM_INOUT_BOX=Y", C::inout_box_web},
        {"PROGRAM_INOUT_BOX=Y", C::inout_box},
        {"PROGRAM_NOTICEBOARD=Y", C::collaboration},
        {"PROGRAM_CHATLIST=N,PARAMS=x", C::program},
        {"", C::program},
    };
    for (const auto& c : cases) {
        TNY_dadi_btn_object b;
        b.Furl = "https://example.test/page";
        b.Furl_opt = c.options;
        EXPECT_EQ(func_btn_choice(b), c.choice) << c.options;
    }
}

// Base64 comes first because the bot gets plain UTF-8 bytes that way. Its "+" and "=" have a
// meaning of their own in a URL query, so the percent-encoding has to follow it and not precede
// it.
TEST(FuncButtonValues, TheChatBotGetsNameAndIdAsBase64ThenPercentEncoded) {
    const QString url = fill_chatbot_url("https://bot.test/?n=(%USER_NAME%)&i=(%USER_ID%)",
                                         QString::fromUtf8("김민준"), "demo1");
    // "김민준" is 6rmA66+87KSA in Base64 and "demo1" ZGVtbzE=; "+" and "=" are percent-encoded.
    EXPECT_EQ(url, "https://bot.test/?n=6rmA66%2B87KSA&i=ZGVtbzE%3D") << qPrintable(url);
}

// The own id is "b", in the middle of the list, so leaving it out also shows that no doubled
// separator stays behind: "a;c" and not "a;;c".
TEST(FuncButtonValues, DestinationUsersJoinInTreeOrderAndTheOwnUserOnlyWhenAsked) {
    set_own_user_id("b");
    const QStringList users{"a", "b", "c"};
    EXPECT_EQ(dest_user_record(users, "(%DEST_USER_ID%)", ";", true).user_id, "a;b;c");
    EXPECT_EQ(dest_user_record(users, "(%DEST_USER_ID%)", ";", false).user_id, "a;c");
    // A text without the placeholder collects nothing.
    EXPECT_EQ(dest_user_record(users, "(%USER_ID%)", ";", true).user_id, "");
    // The own id is not part of this test's locals; it is emptied so that later tests do not start
    // with "b" as their user.
    set_own_user_id({});
}

// The scan compares whole paths. The program is given by its canonical path because /bin may be a
// link to another folder, and a running process is then known by the resolved path.
TEST(FuncButtonValues, ProcessScansFindTheUsersOwnProgramByItsExactPath) {
    QProcess sleeper;
    // Thirty seconds is far longer than the checks take, so the process is still there when the
    // list is read; it is killed at the end instead of being waited out.
    sleeper.start("/bin/sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString program = QFileInfo("/bin/sleep").canonicalFilePath();
    EXPECT_TRUE(own_processes_of(program).contains(int(sleeper.processId())));
    // Another file of the same name is another program.
    QTemporaryDir dir;
    // An empty file called "sleep" in a temporary folder is enough: it shares the file name with
    // the running process but not the path, so the process must not be found under it.
    QFile other(dir.filePath("sleep"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_FALSE(own_processes_of(other.fileName()).contains(int(sleeper.processId())));
    sleeper.kill();
    // The process is reaped before the QProcess object goes, because destroying one that still
    // runs makes Qt warn and wait.
    sleeper.waitForFinished();
}

// Only the placeholder is replaced: the text behind it stays as the end of the path, no "(%" is
// left over, and the separators are forward slashes.
TEST(FuncButtonValues, FolderPlaceholdersBecomeTheUsersFolders) {
    const QString dir = fill_program_dir("(%MY_DOCUMENTS%)/tools");
    EXPECT_FALSE(dir.contains("(%")) << qPrintable(dir);
    EXPECT_TRUE(dir.endsWith("/tools")) << qPrintable(dir);
    EXPECT_FALSE(dir.contains('\\'));
}

TEST(ImportedFiles, TheFlagAndTheLastFilesStateDecideAndTheStateNamesTheNotice) {
    // The first file is always in state 4 and only the last one's state varies, so a case with "2"
    // tells apart a rule that looks at the last file from one that looks at the first.
    const auto answer = [](const char* flag, const char* state, const char* last) {
        return QStringLiteral(R"({"file_bring_flag":"%1","file_approval_state":"%2",
            "file_info_arr":[{"bring_state":"4","bring_file_name":"/in/a.doc","file_name":"a.doc"},
                             {"bring_state":"%3","bring_file_name":"/in/b.doc","file_name":"b.doc"}]})")
            .arg(flag, state, last);
    };
    // The approval state picks the notice but does not decide completeness: the unknown state
    // "other" is still complete, with message 0 for no notice. Flag F, a last file in another
    // state and unreadable text each give an incomplete answer with no notice.
    const struct {
        QString json;
        bool complete;
        int message;
    } cases[] = {
        {answer("T", "approve", "4"), true, 8000785},
        {answer("T", "denied", "4"), true, 8000784},
        {answer("T", "upload", "4"), true, 8000782},
        {answer("T", "proceeding", "4"), true, 8000799},
        {answer("T", "other", "4"), true, 0},
        // The last file is not yet brought in, although the first is.
        {answer("T", "approve", "2"), false, 0},
        {answer("F", "approve", "4"), false, 0},
        {"not json", false, 0},
    };
    for (const auto& c : cases) {
        const TNY_import_answer a = read_import_answer(c.json);
        EXPECT_EQ(a.complete, c.complete) << qPrintable(c.json);
        EXPECT_EQ(a.message, c.message) << qPrintable(c.json);
        // The path is compared for complete answers only. It is the last file's path, /in/b.doc,
        // and not the first one's.
        if (c.complete) {
            EXPECT_EQ(a.file_path, "/in/b.doc");
        }
    }
    const TNY_import_answer two = read_import_answer(answer("T", "approve", "4"));
    ASSERT_EQ(two.files.size(), 2u);
    EXPECT_EQ(two.files[0].name, "a.doc");
    EXPECT_TRUE(two.files[0].brought);
}

// Shared steps of the road fixtures. A derived fixture calls start() from its own SetUp with its
// settings; start() runs the base class's SetUp itself, so the derived one must not run it a
// second time. The helpers find widgets by object name, tag or caption, and many return null or an
// empty list when nothing is found, which the tests have to check.
class FuncButtonRoadBase : public AssembledClient {
protected:
    // The client logged in as demo1 with these further settings, the buddy tree filled.
    void start(const QByteArray& ini) {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules(), ini));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row("My team"); }, 10000));
        // The tree is waited for before the start button's work, and the short pause after both
        // lets events still in the queue run, so that they do not change the shown tab in the
        // middle of a test.
        ASSERT_TRUE(start_button_ran());
        run_until([] { return false; }, 200);
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // The server buttons on the function bar, the bar brought out by the pointer.
    QList<TOnGraphicButton*> bar_buttons() {
        // From the middle of the list to its top, where the bar comes out.
        QTest::mouseMove(buddy(), buddy()->rect().center());
        // The bar reacts to the pointer's movement, so two moves are needed: one to the middle of
        // the list and then one to its upper edge.
        QTest::mouseMove(buddy(), QPoint(20, 4));
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QList<TOnGraphicButton*> list;
        if (!bar || !run_until([bar] { return bar->isVisible(); }, 3000)) return list;
        // The buttons may still be arriving when the bar is already visible. If the count is not
        // reached in time, the list found so far is returned, which is why callers that need all
        // the buttons compare its size themselves.
        run_until(
            [&] {
                return (list = bar->findChildren<TOnGraphicButton*>("BTN_func_server")).size() ==
                       func_button_count();
            },
            10000);
        return list;
    }
    // Goes from a button's code to its widget. The widget only knows its Tag, so the Tag is turned
    // back into the button object and compared with the object found by the code. Null when the
    // code is unknown or the bar did not come out.
    TOnGraphicButton* button_of(const char* code) {
        const QList<TOnGraphicButton*> buttons = bar_buttons();
        const TNY_dadi_btn_object* object = func_btn_list().find_button(code);
        for (TOnGraphicButton* b : buttons)
            if (object && func_btn_list().get_btn_info(b->property("Tag").toInt()) == object)
                return b;
        return nullptr;
    }
    // The wait is longer than the double-click interval, so two calls in a row on the same widget
    // count as two single clicks and not as a double click.
    void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(),
                          QApplication::doubleClickInterval() + 50);
    }
    // Clicks the function tab of the code, then the first row of the list it shows once the
    // list has rows; false when either is missing.
    bool open_first_row(const char* code, const std::function<TOnTreeviewWidget*()>& list_of) {
        TOnGraphicButton* tab = button_of(code);
        if (!tab) return false;
        click(tab);
        // The list is asked for after the tab was clicked, so the callback may return one that the
        // click has just brought up.
        TOnTreeviewWidget* list = list_of();
        if (!list || !run_until([&] { return list->Items.Count() > 0; }, 10000)) return false;
        const TRect r = list->DisplayRect(list->Items.GetFirstNode());
        // The row is hit at half its height and 60 pixels in from its left edge.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
        return true;
    }
    // The text of the message balloon.
    static QString balloon() {
        TOnHelpWindow* hint = message_hint_window();
        return hint && hint->DisplayWindow() ? hint->DisplayWindow()->DisplayCaption : QString();
    }
    // Both lookups go by object name beneath the lock card and give null if the card holds no such
    // widget.
    QLineEdit* lock_edit() { return form->CARD_lock->findChild<QLineEdit*>("ED_lock_pass"); }
    QPushButton* lock_ok() { return form->CARD_lock->findChild<QPushButton*>("BT_lock_ok"); }
    // Walks the tree in its order and takes the first row whose text begins with the given one, so
    // a caption with something behind the name still matches. Null while there is no such row,
    // which lets it serve as a condition for run_until.
    TOnTreeNode* row(const QString& text) {
        for (TOnTreeNode* n = buddy()->Items.GetFirstNode(); n; n = n->GetNext())
            if (n->Text.startsWith(text)) return n;
        return nullptr;
    }
    // A click on the row's caption, left of its buttons.
    void click_row(TOnTreeNode* n) {
        const TRect r = buddy()->DisplayRect(n);
        QTest::mouseClick(buddy(), Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 3, (r.Top + r.Bottom) / 2),
                          QApplication::doubleClickInterval() + 50);
    }
};

class FuncButtonRoad : public FuncButtonRoadBase {
protected:
    void SetUp() override { start({}); }
};

TEST_F(FuncButtonRoad, TheStartButtonRunsOncePerLoginThoughPostedTwice) {
    TNY_main_layout& m = form->main_layout();
    // It ran at the login; posted again (twice) in the same login it starts nothing.
    ASSERT_TRUE(form->FC_final_work);
    // Another tab than the chat must be showing. Otherwise a second run of the start button, which
    // would switch to the chat tab, could not be told from no run.
    QWidget* before = m.PA_tab_card->currentWidget();
    ASSERT_NE(before, m.CARD_tab_chat);
    // The second server button is the chat tab.
    update_config([](TNY_dadi_config& c) { c.Env_auto_visible_tab_idx = 1; });
    // The setting now names the chat tab, but the start button has already run in this login, so
    // neither of the two messages may act on it. FC_final_work is the mark that it ran.
    PG_push_work_message(100618, nullptr);
    PG_push_work_message(100618, nullptr);
    run_until([] { return false; }, 500);
    EXPECT_EQ(m.PA_tab_card->currentWidget(), before);
    // The next login runs it once more.
    // Logged out as a desktop shortcut does it: the word LOGOUT handed to the running copy.
    form->PL_copy_data(QStringLiteral("LOGOUT"));
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    // The logout takes the mark back. Without that the next login would not run the start button,
    // and the chat tab chosen above would not be shown.
    EXPECT_FALSE(form->FC_final_work);
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(
        run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }, 10000));
}

TEST_F(FuncButtonRoad, TheNetworkCheckTakesFileRightsByNetworkAndMemberClass) {
    // The logged-in user's own class is kept here and put back at the end, because the rounds
    // overwrite it.
    const QString own_class = own_member_class();
    set_office_ip_prefixes({"10.1.2"});
    struct Case {
        const char* ips;
        const char* member_class;
        bool permit;
        int notice;  // 0: none
    };
    const Case cases[] = {{"10.1.2.7", "5", false, 8000650},
                          {"10.1.2.7", "12", false, 0},
                          {"192.168.0.9", "12", false, 8000651},
                          {"192.168.0.9", "5", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ips) + " class " + c.member_class);
        // The check may leave the permission off, so every round starts with it on; otherwise the
        // last row, which expects it to stay on, would see the result of the row before.
        update_config([](TNY_dadi_config& cfg) { cfg.Env_permit_file = true; });
        set_own_member_class(c.member_class);
        TNY_dialog_script script;
        script.answer(umk_ok);
        PL_external_check(*form, c.ips);
        EXPECT_EQ(config()->Env_permit_file, c.permit);
        // An answer is queued in every round, even for a row without a notice. What counts is how
        // many dialogs were asked: none for notice 0, one otherwise.
        ASSERT_EQ(script.asked().size(), c.notice ? 1u : 0u);
        if (c.notice) EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(c.notice));
    }
    // Without a member class nothing is checked.
    set_own_member_class({});
    // The address is an inside one and the permission is on, so the permission would have to
    // change here if an empty class were treated like class 5 or 12.
    update_config([](TNY_dadi_config& cfg) { cfg.Env_permit_file = true; });
    PL_external_check(*form, "10.1.2.7");
    EXPECT_TRUE(config()->Env_permit_file);
    set_office_ip_prefixes({});
    set_own_member_class(own_class);
}

TEST_F(FuncButtonRoad, AnOutsideMemoViewRequestOpensOnlyWebAddresses) {
    const auto shown = [] {
        // Both ends of the lambda must have the same type for its return type to be deduced, hence
        // the cast of the null at the end.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_recv_msg*>(top); w && w->isVisible()) return w;
        return static_cast<TFM_recv_msg*>(nullptr);
    };
    PG_push_work_message(100613, nullptr, "file:///etc/passwd", "MEMO-1");
    // There is no signal for a request that was turned down, so half a second of events passes
    // before the absence of a window is checked.
    run_until([] { return false; }, 500);
    EXPECT_EQ(shown(), nullptr);
    // The second address differs in kind from the first: it is an http address, answered by the
    // local web server on the port it took for this run.
    const QString url = QStringLiteral("http://127.0.0.1:%1/memo").arg(ports.value("http"));
    PG_push_work_message(100613, nullptr, url, "MEMO-1");
    ASSERT_TRUE(run_until([&] { return shown() != nullptr; }, 10000));
    shown()->close();
}

// The box word chooses the kind of window, and it is understood in either case: "RECV" and "send"
// are both used. The same memo key opens a received window first and a sent window after it.
TEST_F(FuncButtonRoad, AnOutsideMemoByKeyRequestOpensTheFetchedMemo) {
    const auto shown = [](TNY_msg_form_kind kind) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_recv_msg*>(top);
                w && w->isVisible() && w->FC_msg_kind == kind)
                return w;
        return static_cast<TFM_recv_msg*>(nullptr);
    };
    // The key is unknown to the server, so the fetch brings nothing and no window may open.
    PG_push_work_message(100614, nullptr, "NO_SUCH_MEMO", "RECV");
    run_until([] { return false; }, 500);
    EXPECT_EQ(shown(umfk_recv), nullptr);
    // Received: unread while it has no read date; sent: unread by both recipients.
    const struct {
        const char* box;
        TNY_msg_form_kind kind;
        int unread;
    } cases[] = {{"RECV", umfk_recv, 1}, {"send", umfk_send, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        PG_push_work_message(100614, nullptr, "MEMO_DEMO_WELCOME", c.box);
        ASSERT_TRUE(run_until([&] { return shown(c.kind) != nullptr; }, 10000));
        TFM_recv_msg* w = shown(c.kind);
        ASSERT_NE(w->msg_lineinfo(), nullptr);
        EXPECT_EQ(w->msg_lineinfo()->Linekey, "MEMO_DEMO_WELCOME");
        EXPECT_EQ(w->msg_lineinfo()->unread_count, c.unread);
        run_until([] { return false; }, 1500);  // the memo page loads
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/memo_by_key_%1.png").arg(c.box));
        // One window per memo: this one goes before the other box asks.
        delete w;
        // The window was deleted directly and not closed; events that are still waiting run out
        // here, before the next box asks for the same memo.
        run_until([] { return false; }, 200);
    }
}

TEST_F(FuncButtonRoad, AnOutsideRoomRequestOpensTheRoomsChatWindow) {
    // A chat window counts only once it has its room item. The test reads the room key from that
    // item, so a window still without one must not be returned.
    const auto shown = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible() && w->room_item())
                return w;
        return static_cast<TFM_chat*>(nullptr);
    };
    // The chat list was never read: the request reads it first.
    PG_push_work_message(100615, nullptr, "NO_SUCH_ROOM", {});
    run_until([] { return false; }, 1000);
    EXPECT_EQ(shown(), nullptr);
    // The result is not asserted here. If the room does not turn up in the list, the wait for the
    // window below fails.
    run_until([] { return chat_room_list_main().get_chat_item_in_chattingroom("ROOM_DEMO_TEAM"); },
              10000);
    PG_push_work_message(100615, nullptr, "ROOM_DEMO_TEAM", {});
    ASSERT_TRUE(run_until([&] { return shown() != nullptr; }, 10000));
    EXPECT_EQ(shown()->room_item()->room_key(), "ROOM_DEMO_TEAM");
    shown()->close();
}

// The packet's text has the addressed user before the \a and the recipients behind it, separated
// by "|". The logged-in user is demo1, so the packet for demo2 is ignored and the one for demo1
// opens the compose window.
TEST_F(FuncButtonRoad, AnOutsideComposeRequestOpensTheMemoToItsKnownUsers) {
    TNY_ns_packet_object* ns = ns_client();
    ASSERT_TRUE(ns);
    // For another user: nothing opens.
    recieved_hs_data(*ns, ns_peer_packet(10010, "demo2\ademo3"));
    run_until([] { return false; }, 500);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TFM_send_msg*>(top) && top->isVisible());
    // "nobody" is not a known user. He is left out of the recipients while demo2 and demo3 stay,
    // so one unknown id does not stop the window.
    recieved_hs_data(*ns, ns_peer_packet(10010, "demo1\ademo2|demo3|nobody"));
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TFM_send_msg*>(top); w && w->isVisible()) memo = w;
            return memo != nullptr;
        },
        10000));
    const QString ids = memo->ED_dest_user->user_ids();
    EXPECT_TRUE(ids.contains("demo2") && ids.contains("demo3")) << qPrintable(ids);
    EXPECT_FALSE(ids.contains("nobody")) << qPrintable(ids);
    memo->close();
}

TEST_F(FuncButtonRoad, AProgramButtonDownloadsItsNewerPackageAndStartsItsProgramWithTheValues) {
    // Ben is chosen in the buddy tree: the button passes him on.
    ASSERT_TRUE(run_until([&] { return row("My team"); }, 10000));
    TOnTreeNode* team = row("My team");
    click_row(team);
    // The row of Ben lies beneath the team, so the team has to be open before his row can be
    // looked up and clicked.
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    TOnTreeNode* ben = row("Ben Demo");
    ASSERT_TRUE(ben);
    click_row(ben);
    ASSERT_TRUE(run_until([&] { return ben->Selected(); }, 3000));
    // The button's --to value comes from the selection in the current tree. If another tree were
    // current, Ben's selection would not reach the program.
    ASSERT_EQ(form->main_layout().FC_current_treeview, buddy());
    TOnGraphicButton* tool = button_of("DEMO_TOOL");
    ASSERT_TRUE(tool);
    TNY_dadi_btn_object* object = func_btn_list().find_button("DEMO_TOOL");
    const QString version = QString::fromLatin1(kDemoToolVersion);
    // The two versions have to differ at first, because that difference is what makes the click
    // fetch the package. They are equal after the download, when the local version has been taken
    // over.
    EXPECT_EQ(object->Fversion_server, version);
    EXPECT_NE(object->Fversion, version);
    click(tool);
    // The program wrote its arguments beside itself.
    ASSERT_TRUE(run_until([&] { return !object->Flocal_path.isEmpty(); }, 20000));
    const QString folder = object->Flocal_path;
    QFile args(folder + "/demo_tool_args.txt");
    // The file exists from the moment the program opens it, so its size is checked too; otherwise
    // it could be read before the text is in it.
    ASSERT_TRUE(run_until([&] { return args.exists() && args.size() > 0; }, 10000))
        << qPrintable(folder);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QString ben_id = TNY_buddy_treeview::node_user(ben)->user_id;
    // The whole text is compared, so an added or missing argument fails as well. The id for --to
    // is read from Ben's tree row and not written out here.
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
              QStringLiteral("--user=demo1\n--to=%1\n").arg(ben_id));
    // The version file holds the new version and the folder; the zip is gone.
    EXPECT_EQ(object->Fversion, version);
    // The version file is read anew from disk through its own QSettings, so this checks what was
    // stored and not only what the button object holds in memory.
    QSettings ver(func_btn_list().FVer_Filename, QSettings::IniFormat);
    EXPECT_EQ(ver.value("DEMO_TOOL/btn_local_ver").toString(), version);
    EXPECT_EQ(ver.value("DEMO_TOOL/btn_local_path").toString(), folder);
    EXPECT_FALSE(QFile::exists(folder + "/demo_tool.zip"));
    // A second click with equal versions starts the program again without a download.
    args.close();
    // With the old file gone, only a new run of the program can bring it back, so its return shows
    // the second start.
    QFile::remove(args.fileName());
    click(tool);
    EXPECT_TRUE(run_until([&] { return args.exists() && args.size() > 0; }, 10000));
    grab("func-button-program");
}

// The tab pressed at the time of the lock is kept as the last view, by its button's Tag, and the
// unlock shows that tab again. Any other list chosen beneath the lock card in the meantime does
// not count.
TEST_F(FuncButtonRoad, LockWithTheCommandWordThenAWrongAndTheRightPasswordBringTheTabBack) {
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* chat = button_of("DEMO_CHAT");
    ASSERT_TRUE(chat);
    // The chat tab has to be the pressed one before the lock, since its Tag is what the checks of
    // the last view compare with.
    click(chat);
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }));
    ASSERT_TRUE(chat->down());
    // A profile card is open: the lock closes the user's windows.
    QPointer<TFM_person> card = show_user_profile_local(find_contacts_item_of_id("demo2"), nullptr);
    ASSERT_TRUE(card && run_until([&] { return card->isVisible(); }, 3000));
    form->auto_login().PL_run_command_word("LOCK");
    ASSERT_EQ(form->visible_card(), mc_lock);
    // The card is held by a QPointer because the lock may delete it or only hide it. Either way it
    // counts as closed.
    EXPECT_TRUE(run_until([&] { return !card || !card->isVisible(); }, 5000));
    // The card lays itself out once the window took the lock card's size.
    QWidget* panel = form->CARD_lock->findChild<QWidget*>("PA_lock_main");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(run_until([&] { return panel->height() == form->CARD_lock->height(); }, 3000));
    EXPECT_EQ(FC_last_view(), chat->property("Tag").toInt());
    // Locking twice changes nothing.
    form->auto_login().PL_run_command_word("LOCK");
    // If a second lock stored the view anew while the lock card is already up, the tab to return
    // to could be lost. The value must therefore be the same as after the first lock.
    EXPECT_EQ(FC_last_view(), chat->property("Tag").toInt());
    // Meanwhile another list is shown beneath the lock card.
    m.PA_tab_card->setCurrentWidget(m.CARD_tab_buddy);
    QLineEdit* edit = lock_edit();
    ASSERT_TRUE(edit && lock_ok());
    // The OK button follows the edit field: it is off while the field is empty, on once something
    // is typed, and off again after a wrong password has emptied the field.
    EXPECT_FALSE(lock_ok()->isEnabled());
    // A leading blank makes another password.
    QTest::keyClicks(edit, " demo1pw");
    EXPECT_TRUE(lock_ok()->isEnabled());
    // The Return key stands in for the OK button here; the right password further on goes in with
    // a click on the button, so both ways are used.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form->visible_card(), mc_lock);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(lock_ok()->isEnabled());
    EXPECT_TRUE(log->lines().contains("[LOCK SCREEN-Invalid password]"));
    // The log must tell of the failed try without the text that was typed. The search also finds
    // the password with the blank before it, because that contains "demo1pw".
    for (const QString& l : log->lines()) EXPECT_FALSE(l.contains("demo1pw")) << qPrintable(l);
    grab("lock-wrong-password");
    QTest::keyClicks(edit, "demo1pw");
    click(lock_ok());
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_main; }));
    EXPECT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_chat; }));
    grab("lock-unlocked");
}

TEST_F(FuncButtonRoad, APasswordChangeNoticeReplacesTheLockPasswordOnlyForTheOwnId) {
    // Builds the notice as it comes from the server: the user id and the hash of the new password,
    // not the password itself, handed on under the command word SEND_CHANGE_PASS.
    const auto notice = [](const char* id, const QString& password) {
        PL_data_velmor_common_json_cmd(QStringLiteral(R"({"user_id":"%1","password":"%2"})")
                                           .arg(id, login_sha256_hex(password)),
                                       "SEND_CHANGE_PASS");
    };
    // The notice for demo2 must change nothing and the one for demo1 must take effect. The client
    // is logged in as demo1.
    notice("demo2", "other pw");
    notice("demo1", "new pw");
    PL_lock_program(*form);
    ASSERT_EQ(form->visible_card(), mc_lock);
    // Neither the password from the notice for demo2 nor the one used at the login opens the lock
    // any more. Each wrong try empties the field, so the next text is typed into an empty one.
    for (const char* typed : {"other pw", "demo1pw"}) {
        QTest::keyClicks(lock_edit(), typed);
        QTest::keyClick(lock_edit(), Qt::Key_Return);
        EXPECT_EQ(form->visible_card(), mc_lock) << typed;
    }
    QTest::keyClicks(lock_edit(), "new pw");
    QTest::keyClick(lock_edit(), Qt::Key_Return);
    EXPECT_EQ(form->visible_card(), mc_main);
}

}  // namespace

namespace {

class DebugPanelRoad : public FuncButtonRoadBase {
protected:
    // The client starts with the use_memo_log setting on, which the plain fixture does not set.
    void SetUp() override { start("[program]\nuse_memo_log=1\n"); }
};

TEST_F(DebugPanelRoad, CtrlReleaseOnTheTitleShowsTheTestButtonsWhichActOnTheirSampleData) {
    TNY_main_layout& m = form->main_layout();
    QWidget* title = m.PA_buddy_title;
    ASSERT_TRUE(title);
    // Without Ctrl nothing shows.
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    // Before the first click with Ctrl the memo field does not exist at all, so the lookup gives
    // null and not a hidden widget.
    EXPECT_FALSE(form->findChild<QWidget*>("ME_debug"));
    QTest::mouseClick(title, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    auto* debug = form->findChild<QWidget*>("ME_debug");
    ASSERT_TRUE(debug && debug->isVisible());
    auto* doc = form->findChild<QPushButton*>("Button9");
    auto* first = form->findChild<QPushButton*>("BTN_mcid_A");
    ASSERT_TRUE(doc && first);
    EXPECT_TRUE(doc->isVisible());
    grab("debug-panel");
    // "doc" twice leaves the phone list as it was.
    const bool shown = m.TR_phone_list->isHidden();
    // `shown` holds isHidden() from before the clicks. The first click must turn that value round
    // and the second must bring it back, whichever it was at the start.
    click(doc);
    EXPECT_NE(m.TR_phone_list->isHidden(), shown);
    click(doc);
    EXPECT_EQ(m.TR_phone_list->isHidden(), shown);
    // "A" runs the first function button as if clicked: its tab is pressed.
    ASSERT_EQ(bar_buttons().size(), func_button_count());
    // The function buttons have been waited for just before, because "A" acts on the first of them
    // and would have nothing to press without it.
    click(first);
    TOnGraphicButton* org = button_of("DEMO_ORG");
    ASSERT_TRUE(org);
    EXPECT_TRUE(run_until([org] { return org->down(); }, 5000));
    // Toggled again, the buttons go.
    QTest::mouseClick(title, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    // The pointers found at the first toggle are used again: the second toggle hides the widgets
    // and does not delete them.
    EXPECT_FALSE(debug->isVisible());
    EXPECT_FALSE(doc->isVisible());
}

}  // namespace

namespace {

// The right-hand pane shown beside the lists, in a window wide enough for it.
class MemoPaneRoad : public FuncButtonRoadBase {
protected:
    // The form exists only after start(), so the resize has to come behind it.
    void SetUp() override {
        start("[program]\nvisible_right_tab=1\n");
        form->resize(1000, 700);
    }
};

TEST_F(MemoPaneRoad, TheMemoPanesSenderLabelOpensTheSendersCardAndTheSubjectIsCopied) {
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(open_first_row("DEMO_MSG", [tab] { return tab->ctl.TR_recv_msg_list; }));
    // The click on the row selects the memo a little later, and the pane's labels are filled from
    // that selection, so both are waited for before the sender label is clicked.
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_msg_lineinfo != nullptr; }, 5000));
    ASSERT_TRUE(run_until([&] { return tab->LA_msg_send_user->isVisible(); }, 5000));
    QTest::mouseClick(tab->LA_msg_send_user, Qt::LeftButton);
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFM_person*>(top); p && p->isVisible()) card = p;
            return card;
        },
        5000));
    // A card without a user item compares as an empty id, so the test fails with a readable
    // difference instead of following a null pointer.
    EXPECT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo3");
    grab("memo-pane-sender-card");
    card->close();
    // A click on the subject puts its text on the clipboard, and nothing else of the memo: exactly
    // "Welcome".
    QTest::mouseClick(tab->LA_msg_subject_text, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "Welcome");
}

}  // namespace

namespace {

// A bar too short for every server button: the ones that would reach the fixed buttons at its
// foot are left off the bar and listed in the "..." menu; none is painted over another.
TEST_F(FuncButtonRoad, AShortBarListsTheButtonsThatDoNotFitInTheMoreMenuInsteadOfOverlapping) {
    // All the buttons must be on the bar at its normal height first, so that the smaller number
    // afterwards comes from the shorter bar alone.
    ASSERT_EQ(bar_buttons().size(), func_button_count());
    auto* bar = form->findChild<QWidget*>("PA_func_btns");
    auto* foot = form->findChild<QWidget*>("PA_func_btns_more");
    ASSERT_TRUE(bar && foot);
    // Leaves 10 + 4 * 44 = 186 pixels above the fixed buttons. The bar is rebuilt by hand after
    // it, so that the new height is taken into account before the buttons are counted.
    bar->resize(bar->width(), foot->height() + 10 + 4 * 44);
    PL_make_func_buttons(*form);
    const QList<TOnGraphicButton*> shown = bar->findChildren<TOnGraphicButton*>("BTN_func_server");
    ASSERT_GE(shown.size(), 2);
    EXPECT_LT(shown.size(), func_button_count());
    for (TOnGraphicButton* b : shown)
        EXPECT_LE(b->geometry().bottom(), foot->y()) << qPrintable(b->toolTip());
    // Entries for left-off buttons are known by data that ends in "|MORE2"; the true or false of
    // that test is added up as 1 or 0. Shown and listed buttons together must give the full count,
    // so none is lost and none stands in both places.
    int listed = 0;
    for (const QAction* a : form->menus().PM_func_more->actions())
        listed += a->data().toString().endsWith(QLatin1String("|MORE2"));
    EXPECT_EQ(listed, func_button_count() - shown.size());
}

// Buttons without a picture show their captions, each inside its button: a long word
// ("Organisation") neither runs past the button's edges nor makes its font differ from the
// other captions'.
TEST_F(FuncButtonRoad, CaptionsInPlaceOfPicturesStayInsideTheirButtonsInOneFont) {
    const QList<TOnGraphicButton*> shown = bar_buttons();
    ASSERT_EQ(shown.size(), func_button_count());
    QList<TOnGraphicButton*> captions;
    // Buttons that show a picture are passed over, and so are empty captions, because neither has
    // any text to measure.
    for (TOnGraphicButton* b : shown)
        if (b->UseCaption && !b->Caption().isEmpty()) captions << b;
    ASSERT_GE(captions.size(), 3);
    bool long_word = false;
    for (TOnGraphicButton* b : captions) {
        // Remembers that "Organisation" was among the captions. Without it the loop could pass
        // with short words only and say nothing about the long one.
        long_word |= b->Caption() == QLatin1String("Organisation");
        EXPECT_EQ(b->Font, captions.front()->Font) << qPrintable(b->Caption());
        // The caption is clipped two pixels inside the button: a word wider than that shows ink
        // on both clip edges, cut there.
        const QImage im = b->grab().toImage();
        // A column has ink when one of its pixels is darker than grey 128, so a light background
        // or a faint edge does not count.
        const auto ink = [&](int x) {
            for (int y = 0; y < im.height(); ++y)
                if (qGray(im.pixel(x, y)) < 128) return true;
            return false;
        };
        // The columns just inside the clip are 2 and width - 3, for example 2 and 47 in a button
        // 50 wide. Only ink on both at once means a word cut at both ends; a caption touching one
        // side is let through.
        EXPECT_FALSE(ink(2) && ink(im.width() - 3)) << qPrintable(b->Caption());
    }
    EXPECT_TRUE(long_word);
    grab("func-bar-captions");
}

TEST_F(FuncButtonRoad, ButtonsThatCannotRunSayWhyAndANoneButtonDoesNothing) {
    TNY_main_layout& m = form->main_layout();
    QWidget* before = m.PA_tab_card->currentWidget();
    // The path lies in this run's own folder and does not exist, so both program buttons fail at
    // the start of the program.
    const QString missing = dir.path() + "/nowhere/tool.exe";
    const struct {
        TNY_dadi_btn_run_type type;
        const char* options;
        QString url;
        QString text;  // the balloon, empty: none
    } cases[] = {
        {utbrt_url, "PROGRAM_NONE=Y", "https://example.test/", {}},
        {utbrt_exe, "PROGRAM_TANDREL=Y,PARAM=(%USER_ID_NODOMAIN%)", missing,
         dictionary_text(700060).replace("%s", missing)},
        {utbrt_exe, "PARAMS=--user=(%USER_ID%)", missing,
         dictionary_text(21025).replace("%s", missing)},
    };
    // The first case expects no balloon, the others a text with the missing path in it. The
    // caption is emptied before each click so that a message from the case before cannot stand for
    // the new one.
    for (const auto& c : cases) {
        if (TOnHelpWindow* hint = message_hint_window(); hint && hint->DisplayWindow())
            hint->DisplayWindow()->DisplayCaption.clear();
        TNY_dadi_btn_object b;
        b.Fbtn_run_type = c.type;
        b.Furl = c.url;
        b.Furl_opt = c.options;
        PL_click_main_func_btn(*form, &b);
        // The expected text may run over several lines. Its first line and the path are looked for
        // separately, so the check does not depend on how the balloon breaks the rest.
        if (c.text.isEmpty())
            EXPECT_TRUE(balloon().isEmpty()) << c.options << qPrintable(balloon());
        else
            EXPECT_TRUE(balloon().contains(c.text.section('\n', 0, 0)) &&
                        balloon().contains(missing))
                << c.options << qPrintable(balloon());
        EXPECT_EQ(m.PA_tab_card->currentWidget(), before) << c.options;
    }
    // Without help.pdf in the program folder the help button says so.
    BTN_func_helpClick(*form);
    EXPECT_TRUE(balloon().contains(dictionary_text(10000212))) << qPrintable(balloon());
    // A caption that would lead out of the plugin folder gives the package no place at all.
    TNY_dadi_btn_object escape;
    // This button has what a download needs: a server file, a server version of "2" with no local
    // one, and a program to run. Its caption, which would name the folder, is the thing that must
    // stop it.
    escape.Fbtn_run_type = utbrt_exe;
    escape.Fserver_use = true;
    escape.Fcaption = "../../escaped";
    escape.Fafter_dn_run_file = "tool.exe";
    escape.Fserver_file = "demo_tool.zip";
    escape.Fversion_server = "2";
    PL_click_main_func_btn(*form, &escape);
    EXPECT_TRUE(escape.Flocal_path.isEmpty());
    // Looks for the folder one and two levels above the home folder, the places where the dots in
    // the caption could have led.
    EXPECT_FALSE(QFileInfo::exists(QDir(get_home_db_dir(true)).filePath("../escaped")));
    EXPECT_FALSE(QFileInfo::exists(QDir(get_home_db_dir(true)).filePath("../../escaped")));
}

}  // namespace

namespace {

class NudgeRoad : public FuncButtonRoadBase {
protected:
    // The settings turn on the right-hand pane, the nudge and its question before sending. The
    // window is widened after the start so that the chat tab has room beside the lists.
    void SetUp() override {
        start("[program]\nvisible_right_tab=1\n[chat]\nchat_nudge=1\nuse_chat_nudge_popup=1\n");
        form->resize(1000, 700);
    }
};

// The nudge goes out only after the question is answered with OK. Cancel leaves the balloon
// without the "sent" text; the second click asks again and then shows it.
TEST_F(NudgeRoad, TheChatTabsNudgeAsksFirstAndSaysItWasSent) {
    TNY_chat_tab* tab = main_chat_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(open_first_row("DEMO_CHAT", [tab] { return tab->TR_chat_list; }));
    ASSERT_TRUE(run_until([&] { return tab->chat_tab_room != nullptr; }, 10000));
    ASSERT_TRUE(run_until([&] { return tab->BTN_nudge->isVisible(); }, 5000));
    TNY_dialog_script script;
    // Answers are used up in order: the first click gets the cancel, the second the OK. asked()
    // keeps counting over both clicks, hence 1 and then 2.
    script.answer(umk_cancel);
    script.answer(umk_ok);
    click(tab->BTN_nudge);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("description"), dictionary_text(10000188));
    EXPECT_FALSE(balloon().contains(dictionary_text(2526)));
    click(tab->BTN_nudge);
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_TRUE(balloon().contains(dictionary_text(2526))) << qPrintable(balloon());
    grab("chat-tab-nudge");
}

class ConferenceRoad : public FuncButtonRoadBase {
protected:
    // start() has no way to add a rule, and the rules are given when the client starts, so this
    // fixture goes through the start and the login by itself with FUNC_URL_50 added.
    void SetUp() override {
        AssembledClient::SetUp();
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_URL_50", "https://meet.example/join"));
        ASSERT_TRUE(start_client(rules, "[program]\nvisible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        // The login's start button shows its tab once the button package is in: the chat tab
        // is chosen after it.
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
    }
};

TEST_F(ConferenceRoad, TheChatTabsConferenceButtonMakesTheShownRoomsMeeting) {
    // The handler holds this text by reference, so giving it a new value later changes the reply
    // to the next request without a new server.
    QByteArray answer = R"({"success":"meeting made"})";
    THttpPeer http([&](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.body = answer;
        return r;
    });
    // Web requests are turned to this peer only after the login, because the login itself needs
    // the local servers. The peer speaks plain http, so the SSL handler is switched off.
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = http.port();
    });
    TNY_chat_tab* tab = main_chat_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(open_first_row("DEMO_CHAT", [tab] { return tab->TR_chat_list; }));
    ASSERT_TRUE(run_until([&] { return tab->chat_tab_room != nullptr; }, 10000));
    ASSERT_TRUE(run_until([&] { return tab->BTN_conference->isVisible(); }, 5000));
    grab("chat-tab-conference-button");
    TNY_dialog_script script;
    // The answer's parts are separated by "|", and the second one is the title that must arrive at
    // the server. Two equal answers are queued, one for each of the two clicks.
    script.answer(umk_ok, "demo1|Weekly plan|20261228010000|20261228020000", udk_input);
    script.answer(umk_ok, "demo1|Weekly plan|20261228010000|20261228020000", udk_input);
    click(tab->BTN_conference);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].variant, int(uik_meet));
    ASSERT_EQ(web_requests(http).size(), 1u);
    const QJsonObject sent = QJsonDocument::fromJson(web_requests(http)[0].body).object();
    // The room key and the attendees come from the room shown in the tab, not from the dialog's
    // answer, which names only demo1.
    EXPECT_EQ(sent.value("roomKey").toString(), tab->chat_tab_room->room_key());
    EXPECT_EQ(sent.value("destIDs").toString(), tab->chat_tab_room->Fattend_ids);
    EXPECT_EQ(sent.value("title").toString(), "Weekly plan");
    EXPECT_FALSE(balloon().contains(dictionary_text(700084)));
    // The server's refusal is told to the user.
    answer = R"({"error":"no licence"})";
    click(tab->BTN_conference);
    // The count includes the first request, so two means that the second click did send one and
    // that the balloon speaks of the server's answer to it.
    ASSERT_EQ(web_requests(http).size(), 2u);
    EXPECT_TRUE(balloon().contains(dictionary_text(700084))) << qPrintable(balloon());
    grab("chat-tab-conference-refused");
}

}  // namespace

namespace {

// Each row holds name, position, company and department in this order, with \a between them and
// the HTML entities turned back into characters. The 7 in the list is no object and is skipped, so
// three entries give two rows.
TEST(MemberExports, TheMembersRowsAreDecodedNamesPositionsCompaniesAndDepartments) {
    const QStringList rows = open_list_rows(
        R"({"join_users":[{"user_name":"Ben &amp; Co","user_paycl_name":"Lead",
            "user_comp_name":"Velmor","user_group_name":"Sales"}, 7,
            {"user_name":"Cleo","user_paycl_name":"","user_comp_name":"Velmor",
            "user_group_name":"R&amp;D"}]})");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Ben & Co\aLead\aVelmor\aSales"));
    // Cleo has no position, and its place stays empty between two \a. Dropping it would move the
    // company into the position's column.
    EXPECT_EQ(rows[1], QStringLiteral("Cleo\a\aVelmor\aR&D"));
    EXPECT_TRUE(open_list_rows("not json").isEmpty());
}

TEST_F(FuncButtonRoad, TheOpenChatsMemberListGoesIntoTheChosenSpreadsheet) {
    // The name has no extension, and the export adds .xlsx to it; the checks therefore look for
    // the file with that ending.
    const QString file = dir.path() + "/members";
    TNY_dialog_script script;
    // The first export gets the cancel and must leave no file behind, the second gets the path.
    // The same command with the same members is used for both.
    script.answer(umk_cancel, {}, udk_file_dialog);
    script.answer(umk_ok, file, udk_file_dialog);
    const QString json = R"({"room_key":"R1","join_users":[{"user_name":"Ben",
        "user_paycl_name":"Lead","user_comp_name":"Velmor","user_group_name":"Sales"}]})";
    // Cancelled: no file.
    PL_data_velmor_common_json_cmd(json, "OPEN_USERLIST");
    EXPECT_FALSE(QFile::exists(file + ".xlsx"));
    PL_data_velmor_common_json_cmd(json, "OPEN_USERLIST");
    ASSERT_TRUE(QFile::exists(file + ".xlsx"));
    QStringList rows;
    // The spreadsheet is read back with the program's own import, so the check covers the cells
    // and not only that a file exists. The import joins the cells of a row with "|".
    ASSERT_TRUE(import_excel_user_list(form.get(), file + ".xlsx", rows));
    EXPECT_TRUE(rows.join('\n').contains("Ben|Lead|Velmor|Sales")) << qPrintable(rows.join('\n'));
}

}  // namespace

namespace {

// A memo whose body shows a picture the memo brought along (kept in its picture folder).
class MemoPanePictureRoad : public FuncButtonRoadBase {
protected:
    void SetUp() override {
        // A picture outside the memo's folder, which the page must not read.
        QImage other(20, 20, QImage::Format_RGB32);
        other.fill(Qt::blue);
        ASSERT_TRUE(outside_.isValid() && other.save(outside_.path() + "/other.png"));
        // The memo has to be in the list before start(), since the client fetches its memos once
        // it is running. Its first picture names a path on the sender's computer, the second a
        // file that really exists here but outside the memo's folder.
        extra_memos.append(
            QJsonObject{{"key", "MEMO_DEMO_CHART"},
                        {"from", "demo3"},
                        {"to", QJsonArray{"demo1"}},
                        {"subject", "Chart"},
                        {"content",
                         "<p>The chart</p><img src=\"file:///C:/Users/cleo/Pictures/chart.png\">"
                         "<img src=\"file://" +
                             outside_.path() + "/other.png\">"},
                        {"date", "20261215090000"}});
        start("[program]\nvisible_right_tab=1\n");
        form->resize(1000, 700);
    }
    // The folder lives as long as the fixture, so the outside picture is still there while the
    // page loads and its absence from the page cannot come from a deleted file.
    QTemporaryDir outside_;
};

TEST_F(MemoPanePictureRoad, TheMemoPaneShowsThePictureOfTheMemosFolderAndNoOtherLocalFile) {
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    // The memo's pictures lie in a folder named after its key. The chart is put there before the
    // memo is opened, so that the page finds it when it loads.
    const QString folder = web_message_image_folder() + "/MEMO_DEMO_CHART";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage chart(40, 30, QImage::Format_RGB32);
    chart.fill(Qt::red);
    ASSERT_TRUE(chart.save(folder + "/chart.png"));
    ASSERT_TRUE(open_first_row("DEMO_MSG", [tab] { return tab->ctl.TR_recv_msg_list; }));
    // The first row must be the chart memo. Checking the key keeps the test from looking at the
    // pictures of another memo.
    ASSERT_TRUE(run_until(
        [&] {
            return tab->FC_select_tab_msg_lineinfo &&
                   tab->FC_select_tab_msg_lineinfo->Linekey == "MEMO_DEMO_CHART";
        },
        5000));
    TWebContainerView* view = tab->DED_msg_content->browser();
    ASSERT_TRUE(view);
    // The picture loads; the other local file stays out.
    std::optional<QVariant> widths;
    // A picture that did not load has the natural width 0. The chart is 40 wide and the outside
    // picture 20, so "40,0" is the wanted result and "40,20" would mean that both were read. The
    // page is asked repeatedly because the chart, too, gives 0 until it has loaded.
    EXPECT_TRUE(run_until(
        [&] {
            widths = view->host()->RunAppScript(
                "Array.from(document.images).map(i => i.naturalWidth).join(',')", 2000);
            return widths && widths->toString() == "40,0";
        },
        10000))
        << qPrintable(widths ? widths->toString() : QString("no answer"));
    grab("memo-pane-inline-picture");
}

}  // namespace

namespace {

TEST_F(FuncButtonRoad, ACountReadOverTheWebShowsOnItsFunctionButton) {
    const QList<TOnGraphicButton*> buttons = bar_buttons();
    ASSERT_FALSE(buttons.isEmpty());
    TOnGraphicButton* shown = buttons.front();
    const int tag = shown->property("Tag").toInt();
    // The demo's buttons carry no system name: this one gets the one a counted button has.
    const QString code = "MAIL";
    // The count is matched to a button by its code, so the object behind the first shown button
    // gets one. The two are joined by the Tag.
    for (const auto& btn : func_btn_list().Fbuttons)
        if (btn->Tag == tag) btn->Code = code;
    // Turned on for this test and off again at its end.
    func_btn_list().FUseFuncCount = true;
    // The poller's handler reads the answer; the main thread shows it on the bar.
    PL_func_btns_count_result("http://127.0.0.1/count", code, "12", false);
    // The call only reads the answer; the badge is set later on the main thread, so the number has
    // to be waited for and cannot be read at once.
    ASSERT_TRUE(run_until([&] { return shown->hot_count_int == 12; }, 5000));
    EXPECT_TRUE(shown->hot_count);
    grab_with("func-button-count", nullptr);
    // A failed request shows nothing new; zero takes the badge away.
    PL_func_btns_count_result("http://127.0.0.1/count", code, "5", true);
    // The failed request with "5" goes out just before this one. The button must end at 0 with its
    // badge gone.
    PL_func_btns_count_result("http://127.0.0.1/count", code, "0", false);
    ASSERT_TRUE(run_until([&] { return shown->hot_count_int == 0; }, 5000));
    EXPECT_FALSE(shown->hot_count);
    // The count belongs to one code, so the other buttons on the bar must not have taken the 12.
    for (TOnGraphicButton* b : buttons)
        if (b != shown) EXPECT_NE(b->hot_count_int, 12);
    func_btn_list().FUseFuncCount = false;
}

}  // namespace
