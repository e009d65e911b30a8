// The chat tab's title bar and the room trees' menu in the assembled client against the local
// servers, with Cleo (a second client in a process of its own) in the room: the search row finds
// her lines and steps through them; the room tree's right-click menu pins and unpins with the
// pin list and leaves a room after the question.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

#include "app/chat_tab_wiring.h"
#include "capture_overlay/capture_reply.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "layout/list_menus.h"
#include "layout/main_layout.h"
#include "main_window/list_helpers.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_rows.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_search.h"
#include "room/collect_view.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"

namespace {

class ChatTabFindRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        control = true;
        QJsonArray rules = {rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"),
                            rule("FUNC_CLASS_1", "MEMBER=TRUE,FILE=TRUE")};
        ASSERT_TRUE(start_with_cleo(rules,
                                    "\n[chat]\nchat_recv_type_visible=1\n"
                                    "chat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));
    }
    // The row's point of the room in the tree.
    QPoint row_point(TOnTreeviewWidget* list, const QString& room_key) {
        over(list);
        TNY_chatlist_item* row = painted_row(list, room_key);
        if (!row) return {};
        const TRect r = row->Ftitle_rect;
        return QPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
    }
    // The chat tab, Cleo's lines said, then her room by a click on its row.
    TNY_chat_tab* open_cleos_room(const QStringList& lines) {
        if (!show_chat_tab()) {
            ADD_FAILURE() << "no chat tab";
            return nullptr;
        }
        TNY_chat_tab* tab = main_chat_tab();
        for (const QString& l : lines) say(key, l);
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        const QPoint at = row_point(list, key);
        if (at.isNull()) {
            ADD_FAILURE() << "no row of Cleo's room";
            return nullptr;
        }
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        if (!run_until([&] { return tab->chat_tab_room && tab->chat_tab_room->room_key() == key; },
                       10000)) {
            ADD_FAILURE() << "the room did not open";
            return nullptr;
        }
        if (!run_until([&] { return line_of(tab->VIEW_chat, lines.last()); }, 10000)) {
            ADD_FAILURE() << "the last line is not shown";
            return nullptr;
        }
        run_until([] { return false; }, 300);
        return tab;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static void choose(QMenu* menu, const char* name) {
        QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(item && item->isVisible()) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    // A right click on the room's row: the menu that opened.
    QMenu* right_click_row(TOnTreeviewWidget* list, const QString& room_key) {
        const QPoint at = row_point(list, room_key);
        if (at.isNull()) return nullptr;
        QTest::mouseClick(list, Qt::RightButton, {}, at);
        QMenu* menu = form->main_layout().menus().PM_view_chat_list;
        return run_until([&] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }
    // The pin packets the servers got, until one holds the key list.
    bool pin_sent(const QString& keys, QStringList* packets) {
        const QString expected = "\"room_keys\":\"" + keys + "\"";
        return run_until(
            [&] {
                packets->clear();
                tell_servers("packets 4686", packets);
                for (const QString& p : *packets)
                    if (p.contains(expected)) return true;
                return false;
            },
            10000);
    }

    TNY_chatlist_item* room_row_of(TOnTreeviewWidget* list) { return painted_row(list, key); }
    // The chat packets the NS got so far.
    int chat_packets() {
        QStringList seen;
        tell_servers("seen 5003", &seen);
        return int(seen.filter(QRegularExpression("^seen ")).size());
    }

    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
};

TEST_F(ChatTabFindRoad, TheSearchRowFindsCleosLinesAndStepsThroughThem) {
    form->resize(1000, 700);
    TNY_chat_tab* tab =
        open_cleos_room({"lunch at noon?", "noon works", "no, not today", "see you at noon"});
    ASSERT_TRUE(tab);
    TOnGraphicButton* search = tab->BTN_chat_top_search;
    ASSERT_TRUE(search->isVisible());
    const int closed_height = tab->PA_tab_right_chat_top->height();
    click(search);
    ASSERT_TRUE(tab->ED_chat_search->isVisible());
    EXPECT_GT(tab->PA_tab_right_chat_top->height(), closed_height) << "the row opens below";

    QTest::keyClicks(tab->ED_chat_search, "noon");
    QTest::keyClick(tab->ED_chat_search, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return tab->FC_chat_tab_find_chat_linekey.size() == 3; }, 10000))
        << tab->FC_chat_tab_find_chat_linekey.join(',').toStdString();
    EXPECT_EQ(tab->LA_find_count->text(), "3/3");
    EXPECT_TRUE(tab->BTN_chat_srh_up->isEnabled());
    EXPECT_FALSE(tab->BTN_chat_srh_down->isEnabled());
    // The newest hit is highlighted first.
    const TNYChatLineInfo* newest = line_of(tab->VIEW_chat, "see you at noon");
    ASSERT_TRUE(newest);
    EXPECT_EQ(tab->FC_chat_tab_find_chat_linekey.last(), newest->Linekey);
    grab("chat-tab-search");

    // Enter again steps to the next older one without another find; the arrows follow.
    QTest::keyClick(tab->ED_chat_search, Qt::Key_Return);
    EXPECT_EQ(tab->LA_find_count->text(), "2/3");
    click(tab->BTN_chat_srh_up);
    EXPECT_EQ(tab->LA_find_count->text(), "1/3");
    EXPECT_FALSE(tab->BTN_chat_srh_up->isEnabled()) << "the oldest hit";
    EXPECT_TRUE(tab->BTN_chat_srh_down->isEnabled());
    click(tab->BTN_chat_srh_down);
    EXPECT_EQ(tab->LA_find_count->text(), "2/3");
    EXPECT_EQ(tab->FC_chat_tab_find_chat_linekey.size(), 3) << "one find per word";

    // A word without hits says so.
    QTest::keyClicks(tab->ED_chat_search, "zz");
    QTest::keyClick(tab->ED_chat_search, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return tab->FC_select_tab_room_var.find_chat; }, 10000));
    EXPECT_TRUE(tab->FC_chat_tab_find_chat_linekey.isEmpty());
    EXPECT_TRUE(tab->LA_find_count->text().isEmpty());

    // Closing the row clears the hits and gives the title its height back.
    click(tab->BTN_chat_srh_close);
    EXPECT_FALSE(tab->ED_chat_search->isVisible());
    EXPECT_EQ(tab->PA_tab_right_chat_top->height(), closed_height);
    EXPECT_TRUE(tab->FC_chat_tab_find_chat_linekey.isEmpty());
    EXPECT_EQ(tab->VIEW_chat->FindChatCount(), 0);
}

TEST_F(ChatTabFindRoad, TheRoomTreesMenuPinsUnpinsAndLeavesAfterTheQuestion) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room({"pin me"});
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;

    // Pinning puts the room in front of the list the server gave, last first.
    pinned_chat_rooms() = QStringList{"ROOM_A", "ROOM_B"};
    QMenu* menu = right_click_row(list, key);
    ASSERT_TRUE(menu);
    QAction* pin = menu->findChild<QAction*>("PM_view_chat_list_pin");
    ASSERT_TRUE(pin && pin->isVisible());
    EXPECT_EQ(pin->text(), dictionary_text(8000586));
    QAction* goodbye = menu->findChild<QAction*>("PM_view_chat_list_goodbye");
    ASSERT_TRUE(goodbye && goodbye->isVisible());
    grab_with("chat-list-room-menu", menu);
    choose(menu, "PM_view_chat_list_pin");
    QStringList packets;
    EXPECT_TRUE(pin_sent(key + "|ROOM_B|ROOM_A", &packets)) << packets.join('\n').toStdString();
    // The server's answer, the new pin list, is applied to the rows when it comes (the pins set
    // above are taken off first): the next step sets the rows' pins only after that.
    ASSERT_TRUE(run_until(
        [&] {
            return pinned_chat_rooms() != QStringList{"ROOM_A", "ROOM_B"};
        },
        10000));

    // Unpinning a pinned row leaves it out of the list.
    pinned_chat_rooms() = QStringList{key, "ROOM_B", "ROOM_C"};
    room_row_of(list)->Fuse_pin = true;
    menu = right_click_row(list, key);
    ASSERT_TRUE(menu);
    EXPECT_EQ(pin->text(), dictionary_text(8000591));
    EXPECT_EQ(pin->text(), "Unpin") << "a text of the dictionary, not its missing-text notice";
    choose(menu, "PM_view_chat_list_pin");
    EXPECT_TRUE(pin_sent("ROOM_C|ROOM_B", &packets)) << packets.join('\n').toStdString();
    room_row_of(list)->Fuse_pin = false;

    // Leaving asks first; a refusal keeps the room.
    menu = right_click_row(list, key);
    ASSERT_TRUE(menu);
    {
        TNY_dialog_script script;
        script.answer(umk_cancel);
        choose(menu, "PM_view_chat_list_goodbye");
        ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 3000));
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(25504));
    }
    EXPECT_TRUE(chat_room_list_main().get_chat_item_in_chattingroom(key));
    menu = right_click_row(list, key);
    ASSERT_TRUE(menu);
    const int packets_before = chat_packets();
    TNY_dialog_script script;
    script.answer(umk_ok);
    choose(menu, "PM_view_chat_list_goodbye");
    EXPECT_TRUE(
        run_until([&] { return !chat_room_list_main().get_chat_item_in_chattingroom(key); }, 5000))
        << "the two-member room goes";
    EXPECT_FALSE(tab->chat_tab_room);
    EXPECT_TRUE(run_until([&] { return chat_packets() > packets_before; }, 5000))
        << "the leave notice goes out";
}

TEST_F(ChatTabFindRoad, TheCaptureButtonSendsTheToolsPictureAndIgnoresAnyOtherPath) {
    form->resize(1000, 700);
    update_config([](TNY_dadi_config& c) { c.Env_user_capture = true; });
    TNY_chat_tab* tab = open_cleos_room({"show me your screen"});
    ASSERT_TRUE(tab);
    // A stand-in for the tool: it writes down its argument and waits to be ended.
    const QString tool = QDir::temp().filePath("h_capture_stub.sh");
    const QString argument = QDir::temp().filePath("h_capture_arg.txt");
    {
        QFile f(tool);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Its wait lets go of the test's output: CTest waits until nothing holds it.
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexec sleep 20 >/dev/null 2>&1\n")
                    .arg(argument)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile::remove(argument);
    chat_room_form_calls().capture_program = [tool] { return tool; };
    const QString folder = chat_capture_dir();
    QDir().mkpath(folder);
    const QString shot = folder + "/" + capture_file_name(QDateTime::currentDateTime());
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    ASSERT_TRUE(picture.save(shot, "JPG"));

    // Without minimising (the question's second button) the tool starts with the window id.
    TNY_dialog_script script;
    script.answer(umk_btn2);
    TOnGraphicButton* capture = tab->BTN_capture;
    ASSERT_TRUE(capture->isVisible());
    click(capture);
    ASSERT_TRUE(run_until([&] { return QFile::exists(argument); }, 5000));
    EXPECT_EQ(script.asked().at(0).text("title"), dictionary_text(500321));
    // A path the tool did not write is not taken.
    form->PL_copy_data("NYX_CAPTURE|TRUE|/etc/hostname");
    EXPECT_EQ(script.asked().size(), 1u) << "no picture question for it";
    // Its own picture is asked for, then sent into the room.
    PL_capture_answer(true, shot);  // already ignored: the answer above ended the wait
    EXPECT_EQ(script.asked().size(), 1u);
    click(capture);
    ASSERT_TRUE(run_until([&] { return script.asked().size() == 2; }, 5000));
    script.answer(umk_ok);
    form->PL_copy_data("NYX_CAPTURE|TRUE|" + shot);
    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[2].text("title"), dictionary_text(91633));
    EXPECT_TRUE(run_until(
        [&] {
            for (int i = tab->VIEW_chat->LineCount() - 1; i >= 0; --i)
                if (const TNYChatLineInfo* l = tab->VIEW_chat->GetChatLineInfo(i);
                    l && l->StyleNo == lk_file && l->Text.contains("Screen_capture_"))
                    return true;
            return false;
        },
        10000))
        << "the picture goes into the room as a file line";
    chat_room_form_calls().capture_program = nullptr;
}

TEST_F(ChatTabFindRoad, TheCollectionButtonOpensTheRoomsCollectionAndTheRoomMenuLeavesTheRoom) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room({"files later"});
    ASSERT_TRUE(tab);
    click(tab->BTN_chat_top_collect);
    ASSERT_TRUE(
        run_until([] { return collect_view_form() && collect_view_form()->isVisible(); }, 5000));
    collect_view_form()->close();
    EXPECT_FALSE(tab->FC_background);

    // The room menu's leave item, offered now that leaving is wired, asks first.
    TOnGraphicButton* more = tab->BTN_chat_top_more;
    click(more);
    QMenu* menu = tab->PM_new_chat_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    ASSERT_TRUE(tab->PM_chat_exit_room->isVisible());
    TNY_dialog_script script;
    script.answer(umk_ok);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(tab->PM_chat_exit_room).center());
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 3000));
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(25504));
    EXPECT_TRUE(
        run_until([&] { return !chat_room_list_main().get_chat_item_in_chattingroom(key); }, 5000));
    EXPECT_FALSE(tab->chat_tab_room);
    EXPECT_FALSE(tab->PA_tab_right_chat_form->isVisible());
}

TEST_F(ChatTabFindRoad, TheTranscriptMenuCapturesTheVisiblePartIntoTheRoomOrDropsIt) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_capture = true;
        c.Env_send_msg_yes = true;
    });
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room({"capture this"});
    ASSERT_TRUE(tab);
    const QString pictures = get_home_db_dir(true) + "cache/chat/" + key + "/pic";
    const auto captures = [&] { return QDir(pictures).entryList({"ccap_*.jpg"}, QDir::Files); };
    // A right click below the lines offers the captures.
    const auto open_menu = [&] {
        TOnChatView* v = tab->VIEW_chat;
        QTest::mouseClick(v, Qt::RightButton, {}, QPoint(v->width() / 2, v->height() - 10));
        return run_until([&] { return tab->PM_chat_popup_menu->isVisible(); }, 3000);
    };
    ASSERT_TRUE(open_menu());
    ASSERT_TRUE(tab->PM_popup_chat_capture->isVisible());
    TNY_dialog_script script;
    script.answer(umk_cancel);
    QTest::mouseClick(tab->PM_chat_popup_menu, Qt::LeftButton, {},
                      tab->PM_chat_popup_menu->actionGeometry(tab->PM_popup_chat_capture).center());
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 3000));
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000527));
    EXPECT_TRUE(captures().isEmpty()) << "a cancelled capture leaves no picture";

    // The third button sends the picture into the room.
    ASSERT_TRUE(open_menu());
    script.answer(umk_btn3);
    QTest::mouseClick(tab->PM_chat_popup_menu, Qt::LeftButton, {},
                      tab->PM_chat_popup_menu->actionGeometry(tab->PM_popup_chat_capture).center());
    EXPECT_TRUE(run_until(
        [&] {
            for (int i = tab->VIEW_chat->LineCount() - 1; i >= 0; --i)
                if (const TNYChatLineInfo* l = tab->VIEW_chat->GetChatLineInfo(i);
                    l && l->StyleNo == lk_file && l->Text.startsWith("ccap_"))
                    return true;
            return false;
        },
        10000));
}

TEST_F(ChatTabFindRoad, AChatWindowsSearchIsAnsweredWithItsRoomsHits) {
    form->resize(1000, 700);
    TNY_chat_tab* tab = open_cleos_room({"the report is late", "which report?"});
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    QTest::mouseDClick(list, Qt::LeftButton, {}, row_point(list, key));
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible() && w->room_item())
                    chat = w;
            return chat != nullptr;
        },
        5000));
    click(chat->BTN_top_search);
    ASSERT_TRUE(chat->FC_find->PA_search->isVisible());
    chat->FC_find->ED_search->SetText("report");
    QTest::keyClick(chat->FC_find->ED_search, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return chat->FC_find->FC_find_chat_linekey.count() == 2; }, 10000));
    EXPECT_EQ(chat->FC_find->counter(), "2/2");
    chat->close();
}

}  // namespace
