// Calls of the main window's call sets that arrivals and a renewed link reach, in the assembled
// client against the local servers: the tray keeps the memo announced last, a renewed link
// reads the call history from its first page again, and a share that Cleo ends stops the
// sharing server this program started. Every step is an arrival from the servers.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "addons/remote_pc.h"
#include "assembled_client.h"
#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "dialogs/dialog_answerer.h"
#include "forms/on_help_window.h"
#include "inout_box_road.h"
#include "main_context/work_messages.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "ns/chat_packet.h"
#include "ns/ns_records.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

class MainCallsRoad : public AssembledClient {
protected:
    MainCallsRoad() {
        control = true;
        bot = "demo3";
    }
    void SetUp() override {
        AssembledClient::SetUp();
        // The sharing server: a stand-in that waits until it is ended.
        server = dir.path() + "/remote_server.sh";
        ASSERT_TRUE(write_program(server, "#!/bin/sh\nexec sleep 60\n"));
        if (built_skin) ASSERT_TRUE(link_built_skin());
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_BOX_1"));
        ASSERT_TRUE(
            start_client(rules, "[remote]\nremote_server_command=" + server.toUtf8() + "\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        force_close_other_windows();
        kill_remote_server();
        tray_key_data() = {};
        AssembledClient::TearDown();
    }
    // A chat record of Cleo's (demo3) to demo1 in the room, as the NS hands it on.
    static QByteArray cleos_record(const QString& room, int chat_cmd, const QString& content,
                                   const QString& line_key) {
        TNY_chat_packet_fields f;
        f.command = SB_CHAT_DATA;
        f.chat_cmd = chat_cmd;
        f.room_key = room;
        f.room_type = 1;
        f.line_key = line_key;
        f.send_date = "20261228120000";
        f.send_id = "demo3";
        f.send_name = "Cleo Demo";
        f.font.FontName = "Gulim";
        f.font.FontSize = 10;
        f.chat_key = room + "|demo1|demo3";
        f.content = content;
        f.destination = "demo1|demo3\rdemo1|demo3";
        f.option = make_chat_option_json({}, {}, {}, {}, {}, {});
        return make_chat_packet(f).mid(8);
    }
    bool push_record(const QString& room, int chat_cmd, const QString& content,
                     const QString& line_key) {
        return tell_servers("pushhex demo1 " + QByteArray::number(SB_CHAT_DATA) + ' ' +
                            cleos_record(room, chat_cmd, content, line_key).toHex());
    }
    // Cleo's room, by her chat window opened from the buddy tree; empty when it did not open.
    QString cleos_room() {
        TFM_chat* chat = open_chat_from_buddy_tree("My team", "Cleo Demo");
        return chat && chat->room_item() ? chat->room_item()->room_key() : QString();
    }
    QString server;
    bool built_skin = false;
};

// With the pictures the build drew, as the program finds them beside it.
class MainCallsLook : public MainCallsRoad {
protected:
    MainCallsLook() { built_skin = true; }
};

TEST_F(MainCallsRoad, TheTrayKeepsTheKeyAndSubjectOfTheMemoAnnouncedLast) {
    ASSERT_EQ(form->visible_card(), mc_main);
    EXPECT_TRUE(tray_key_data().key.isEmpty());
    ASSERT_TRUE(tell_servers("memos demo1 1 Tray"));
    ASSERT_TRUE(run_until([] { return tray_key_data().value == u"Tray 1"; }, 15000))
        << qPrintable(tray_key_data().value);
    const QString first = tray_key_data().key;
    EXPECT_FALSE(first.isEmpty());
    // The next memo takes its place.
    ASSERT_TRUE(tell_servers("memos demo1 1 Later"));
    ASSERT_TRUE(run_until([] { return tray_key_data().value == u"Later 1"; }, 15000))
        << qPrintable(tray_key_data().value);
    EXPECT_FALSE(tray_key_data().key.isEmpty());
    EXPECT_NE(tray_key_data().key, first);
}

TEST_F(MainCallsRoad, ARenewedLinkReadsTheCallHistoryFromItsFirstPage) {
    // The history was read three pages deep, to its end.
    TNY_phone_list& calls = phone_list();
    calls.FOffset = 30;
    calls.FLastReadData = true;
    calls.FEndData = true;
    run_until([] { return false; }, 300);
    ASSERT_EQ(calls.FOffset, 30) << "nothing but the renewal resets it";
    ASSERT_TRUE(tell_servers("drop demo1"));
    ASSERT_TRUE(run_until([] { return ns_client()->reconnecting(); }, 15000));
    ASSERT_TRUE(
        run_until([] { return ns_client()->Connected() && !ns_client()->reconnecting(); }, 30000));
    EXPECT_EQ(calls.FOffset, 0);
    EXPECT_FALSE(calls.FLastReadData);
    EXPECT_FALSE(calls.FEndData);
    // The window takes input again after the renewal.
    EXPECT_TRUE(form->isEnabled());
}

// A chat window opened while the renewed link waits for the server's answer to its login reads
// its room again once the answer came.
TEST_F(MainCallsRoad, AChatWindowOpenedWhileTheLinkIsRenewedReadsItsRoomAgainOnceTheLinkIsUp) {
    const auto logged = [this](const QString& part) {
        return int(log->lines().filter(part).size());
    };
    // The notification server reads nothing for a while: the renewed login waits for its
    // answer (the pause is answered when it ends).
    servers.write("stall 15000\n");
    ASSERT_TRUE(tell_servers("drop demo1"));
    ASSERT_TRUE(
        run_until([&] { return logged("It fetches the new chat history data") > 0; }, 15000));
    ASSERT_EQ(logged("[PL_data_velmor_reload_chat_history] START"), 0);
    TFM_chat* chat = open_chat_from_buddy_tree("My team", "Cleo Demo");
    ASSERT_TRUE(chat);
    ASSERT_TRUE(run_until([&] { return chat->FC_first_load_data; }, 10000));
    const int reads = logged("[PL_view_chat_history_all] Afirst=True");
    ASSERT_TRUE(run_until(
        [&] { return logged("[PL_data_velmor_reload_chat_history] form count(1)") > 0; }, 30000));
    EXPECT_EQ(logged(") first(True)"), 1) << "the window had read its room";
    EXPECT_TRUE(
        run_until([&] { return logged("[PL_view_chat_history_all] Afirst=True") > reads; }, 5000));
    EXPECT_TRUE(run_until([&] { return chat->FC_first_load_data && chat->isEnabled(); }, 10000));
    // The pause's own answer, read so that later commands find theirs.
    bool ended = false;
    ASSERT_TRUE(run_until(
        [&] {
            while (servers.canReadLine())
                if (servers.readLine().startsWith("ok stall")) ended = true;
            return ended;
        },
        30000));
}

TEST_F(MainCallsRoad, CleoEndingTheShareStopsTheSharingServerThisProgramStarted) {
    const QString room = cleos_room();
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(start_remote_pc_server(form.get(), QStringLiteral("share-1")));
    const qint64 pid = remote_server_pid();
    ASSERT_GT(pid, 0);
    // A line of the room is no end of the share.
    ASSERT_TRUE(push_record(room, 0, "still sharing", "1766923200000001"));
    run_until([] { return false; }, 1000);
    EXPECT_EQ(remote_server_pid(), pid);
    ASSERT_TRUE(push_record(room, 15120, "", "1766923200000002"));
    EXPECT_TRUE(run_until([] { return remote_server_pid() == 0; }, 10000));
    EXPECT_TRUE(run_until([pid] { return ::kill(pid_t(pid), 0) != 0; }, 5000));
}

TEST_F(MainCallsRoad, AShareOfferOverAnAddressThatIsNotTheRelayIsAskedFirst) {
    update_config([](TNY_dadi_config& c) {
        c.Env_auto_remote_yes = true;
        c.Env_rs_company = "VELMOR";  // the share starts without its pause
        c.Env_rs_ip = "127.0.0.1";
        c.Env_rs_port = 7000;
    });
    const QString room = cleos_room();
    ASSERT_FALSE(room.isEmpty());
    TNY_dialog_script answers;
    answers.answer(umk_cancel, {}, udk_message_box);
    ASSERT_TRUE(push_record(room, 15015, "203.0.113.9|22", "1766923200000003"));
    ASSERT_TRUE(run_until([&] { return !answers.asked().empty(); }, 10000));
    const TNY_dialog_question& q = answers.asked().front();
    EXPECT_EQ(q.text("title"), dictionary_text(2542));
    EXPECT_TRUE(q.text("description").contains("Cleo Demo (203.0.113.9:22)"))
        << qPrintable(q.text("description"));
    EXPECT_EQ(answers.pending(), 0);
    // Refused: no share starts.
    run_until([] { return false; }, 500);
    EXPECT_EQ(remote_server_pid(), 0);
    EXPECT_EQ(answers.asked().size(), 1u);
}

TEST_F(MainCallsRoad, ADeletedUserIsMarkedInTheBuddyTreeWhichStillFollowsThePointer) {
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(tree, "My team") != nullptr; }, 10000));
    ASSERT_TRUE(run_until([] { return find_contacts_item_of_id("demo2") != nullptr; }, 10000));
    ASSERT_TRUE(tree->OnMouseMove);
    QByteArray id("demo2");
    id.resize(52, '\0');
    ASSERT_TRUE(tell_servers("pushhex demo1 4055 " + id.toHex()));
    ASSERT_TRUE(run_until(
        [] {
            const TNY_contacts_item* ben = find_contacts_item_of_id("demo2");
            return ben && ben->user_state == -9;
        },
        10000));
    // The handler taken off while the rows changed is back.
    EXPECT_TRUE(tree->OnMouseMove);
    QTest::mouseMove(tree, tree->rect().center());
}

// Nothing in the program posts this work message yet: it is posted here as the dispatcher
// would get it.
TEST_F(MainCallsRoad, TheBuddyTreeVisibleWorkMessageSelectsTheTreesFirstRow) {
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(choose_person(tree, "My team", "Ben"));
    ASSERT_NE(tree->Selected(), tree->Items.GetFirstNode());
    PG_push_work_message(99972, nullptr);
    EXPECT_TRUE(run_until([&] { return tree->Selected() == tree->Items.GetFirstNode(); }, 5000));
}

// What a server client's error handler posts when the user should see the error.
TEST_F(MainCallsLook, AServersErrorIsShownInTheErrorBalloonOverTheMainWindow) {
    const QString text = QStringLiteral("The person server did not answer");
    PG_push_work_message(99945, nullptr, {}, text);
    TOnHelpWindow* hint = message_hint_window();
    ASSERT_TRUE(hint);
    ASSERT_TRUE(run_until(
        [&] { return hint->DisplayWindow() && hint->DisplayWindow()->DisplayCaption == text; },
        5000));
    TOnCustomDisplayWindow* shown = hint->DisplayWindow();
    EXPECT_TRUE(shown->HintControl == form.get());
    EXPECT_TRUE(shown->BitmapFile.endsWith("help_error.png")) << shown->BitmapFile.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shown->BitmapFile));
    ASSERT_TRUE(run_until([&] { return shown->isVisible(); }, 5000));
    shown->grab().save(QStringLiteral(NY_SCREENS_DIR "/error-balloon.png"));
    // The error over: the balloon goes, once it could be read.
    PG_push_work_message(100013, nullptr);
    EXPECT_TRUE(run_until([&] { return !shown->isVisible(); }, 5000));
}

TEST_F(MainCallsRoad, TheMessageBoxsWebButtonShowsTheConfiguredIntranetPage) {
    const QString page =
        QStringLiteral("http://127.0.0.1:%1/notice/view/N102").arg(ports.value("http"));
    // What the organisation's web-box rule sets.
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_inout_box_web = true;
        c.Env_use_inout_box_web_name = "Intranet";
        c.Env_use_inout_box_web_url = page;
        c.Env_use_inout_box_web_url_opt = "UM=GET";
    });
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->BTN_top_web->isVisible());
    QTest::mouseClick(box->BTN_top_web, Qt::LeftButton, {}, box->BTN_top_web->rect().center());
    TWebContainerView* web = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            web = box->CARD_web->findChild<TWebContainerView*>(QStringLiteral("ED_web_browser"));
            return web && !web->host()->Loading() && web->host()->Url().toString() == page;
        },
        20000));
    EXPECT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_web);
    EXPECT_TRUE(box->PA_form->isEnabled());
    QString text;
    ASSERT_TRUE(run_until(
        [&] {
            text = web->host()
                       ->RunScript("document.body.innerText", 3000)
                       .value_or(QVariant())
                       .toString();
            return text.contains("New coffee machine");
        },
        10000))
        << qPrintable(text);
    // The page fills the card.
    EXPECT_EQ(web->host()->ViewWidget()->size(), box->CARD_web->size());
    box->grab().save(QStringLiteral(NY_SCREENS_DIR "/inout-box-web-card.png"));
}

}  // namespace
