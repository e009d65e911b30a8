// What a person reads in the chat windows of the assembled client, with Cleo (a second client in
// a process of its own) writing into the demo's rooms: a titled group room named by its title
// in its list row, its window and its alert; a pack emoticon arriving as its picture, fetched
// when this user lacks the pack, and one picked from the panel shown on the own line; the
// window's lines, chips and file card inside their bounds from the smallest width up.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/chat_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_section_label.h"
#include "core/folders.h"
#include "dialogs/msgbox_frame.h"
#include "dialogs/select_user.h"
#include "edits/on_list_editor.h"
#include "layout/main_layout.h"
#include "looks_pixels.h"
#include "main/main_menus.h"
#include "main_context/work_messages.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "msgbox/view_kinds_form.h"
#include "popups/on_ny_popup.h"
#include "room/chat_form.h"
#include "rows/chat_list_rows.h"
#include "views/chat_tab.h"
#include "web/popup_alerts.h"

namespace {

const QString kTeam = QStringLiteral("ROOM_DEMO_TEAM");
const QString kTeamIds = QStringLiteral("demo1|demo2|demo3");
// The demo's fox pack paints its faces in this orange.
constexpr QRgb kFoxOrange = 0xFFF28C28;

// How many pixels of the image are near the colour.
int pixels_near(const QImage& image, QRgb colour, int least = 40) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <
                least)
                ++n;
        }
    return n;
}

// The room windows of the chat tab's list and their emoticon lines.
class RoomWindowRoad : public CleoClient {
protected:
    // The room's window, from its row of the chat tab's list and Ctrl+G (null when it does not
    // come up).
    TFM_chat* open_window_of(const QString& key) {
        TNY_main_layout& m = form->main_layout();
        if (m.PA_tab_card->currentWidget() != m.CARD_tab_chat && !show_chat_tab()) return nullptr;
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        over(list);
        if (!click_room_row(list, key)) return nullptr;
        // The shown room's window by its key, the main window active as a person's is.
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
        QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
        TFM_chat* chat = nullptr;
        run_until([&] { return (chat = shown_window<TFM_chat>()) && chat->room_item(); }, 5000);
        return chat && chat->room_item()->room_key() == key ? chat : nullptr;
    }
    // The alert of a line into the room, once it shows; null when none came.
    static TNY_PopupForm* room_alert(const QString& key) {
        TNY_PopupForm* alert = nullptr;
        run_until([&] { return (alert = popup_form_list().find_form(key)) != nullptr; }, 15000);
        return alert;
    }
    // The view's emoticon line of the file name, once it is there.
    static TNYChatLineInfo* emoticon_line(TOnChatView* view, const QString& file_name) {
        TNYChatLineInfo* found = nullptr;
        run_until(
            [&] {
                for (int i = view->LineCount() - 1; i >= 0 && !found; --i)
                    if (TNYChatLineInfo* l = view->GetChatLineInfo(i);
                        l && l->StyleNo == lk_emoticon && l->url.endsWith(file_name))
                        found = l;
                return found != nullptr;
            },
            15000);
        return found;
    }
    // A line alerts and flashes the main window instead of opening the room; the chat tab
    // shows a room beside its list.
    static constexpr const char* kIni =
        "\n[chat]\nchat_recv_type_visible=1\nchat_use_open_window=0\n[program]\n"
        "visible_right_tab=1\n";
};

class ChatReadingRoad : public RoomWindowRoad {
protected:
    void SetUp() override {
        RoomWindowRoad::SetUp();
        ASSERT_TRUE(start_with_cleo(company_rules(), kIni));
    }
};

// The servers take control commands: what they keep can be asked.
class AwayReadingRoad : public RoomWindowRoad {
protected:
    void SetUp() override {
        RoomWindowRoad::SetUp();
        control = true;
        ASSERT_TRUE(start_with_cleo(company_rules(), kIni));
    }
    bool log_out_from_tray() {
        QMenu* tray = form->TRAY_velmor->contextMenu();
        tray->popup(form->mapToGlobal(QPoint(40, 40)));
        if (!run_until([tray] { return tray->isVisible(); }, 3000)) return false;
        QTest::mouseClick(tray, Qt::LeftButton, {},
                          tray->actionGeometry(form->menus().PM_tray_logout).center());
        return run_until([&] { return form->visible_card() == mc_login; }, 10000);
    }
};

// With the organisation's pack sync the login brings the own packs (the fox among them).
class OwnPackRoad : public RoomWindowRoad {
protected:
    void SetUp() override {
        RoomWindowRoad::SetUp();
        QJsonArray rules = company_rules();
        rules.append(pack_sync_rule());
        ASSERT_TRUE(start_with_cleo(rules, kIni));
    }
};

// A line that came while Ada was logged out is hers to read at her next login: the chat
// button and the room's row count it; read in the room's window, it is counted no more, also
// at the login after; a line while she is logged in counts at once.
TEST_F(AwayReadingRoad, ALineThatCameWhileLoggedOutIsUnreadAtTheNextLogin) {
    // The function bar is made again when the server's buttons come after a login: the chat
    // button is looked up at each read.
    const auto count = [&] {
        const TOnGraphicButton* b = func_button_now("DEMO_CHAT");
        return !b ? -1 : b->hot_count ? b->hot_count_int : 0;
    };
    ASSERT_TRUE(log_out_from_tray());
    say(kTeam, "news while you were out");
    ASSERT_TRUE(run_until(
        [&] {
            QStringList kept;
            return tell_servers("lines", &kept) &&
                   kept.filter("news while you were out").size() == 1;
        },
        10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    ASSERT_TRUE(func_button("DEMO_CHAT"));
    EXPECT_TRUE(run_until([&] { return count() == 1; }, 10000)) << count();
    ASSERT_TRUE(show_chat_tab());
    TNY_chat_room_item* room = nullptr;
    ASSERT_TRUE(run_until(
        [&] { return (room = chat_room_list_main().get_chat_item_in_chattingroom(kTeam)); },
        10000));
    EXPECT_EQ(room->Fnew_count, 1);

    TFM_chat* window = open_window_of(kTeam);
    ASSERT_TRUE(window);
    EXPECT_TRUE(run_until([&] { return count() == 0; }, 10000)) << count();
    window->close();
    ASSERT_TRUE(log_out_from_tray());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    ASSERT_TRUE(func_button("DEMO_CHAT"));
    run_until([] { return false; }, 1000);
    EXPECT_EQ(count(), 0);
    // A line while she is logged in counts at once.
    say(kTeam, "and one more");
    EXPECT_TRUE(run_until([&] { return count() == 1; }, 10000)) << count();
}

// A room notice closed in its window (which posts the room and the line) is told to the server
// for that line: state 2 closed, 3 deleted.
TEST_F(AwayReadingRoad, ANoticeClosedInItsWindowIsToldToTheServerForItsLine) {
    ASSERT_TRUE(show_chat_tab());
    ASSERT_TRUE(run_until(
        [&] { return chat_room_list_main().get_chat_item_in_chattingroom(kTeam) != nullptr; },
        10000));
    PG_push_work_message(100619, nullptr, kTeam, QStringLiteral("NOTICE_LINE_1"));
    PG_push_work_message(100620, nullptr, kTeam, QStringLiteral("NOTICE_LINE_2"));
    PG_push_work_message(100619, nullptr, QStringLiteral("NO_SUCH_ROOM"), QStringLiteral("X"));
    QStringList told;
    ASSERT_TRUE(run_until(
        [&] {
            told.clear();
            return tell_servers("packets 4685", &told) && told.size() >= 2;
        },
        10000));
    run_until([] { return false; }, 300);
    told.clear();
    ASSERT_TRUE(tell_servers("packets 4685", &told));
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join('\n'));
    for (int i = 0; i < 2; ++i) {
        const QString& p = told[i];
        EXPECT_TRUE(p.contains(kTeam)) << qPrintable(p);
        EXPECT_TRUE(p.contains(QStringLiteral("NOTICE_LINE_%1").arg(i + 1))) << qPrintable(p);
        EXPECT_TRUE(p.contains(QStringLiteral("\"state\":\"%1\"").arg(i + 2))) << qPrintable(p);
        EXPECT_TRUE(p.contains(QStringLiteral("\"user_id\":\"demo1\""))) << qPrintable(p);
    }
}

// An own line counts the members who have yet to read it; a click on the count lists them.
TEST_F(AwayReadingRoad, TheCountOfAnOwnLineListsWhoHasYetToReadIt) {
    TFM_chat* chat = open_window_of(kTeam);
    ASSERT_TRUE(chat);
    type_into(chat->ED_chat, "who has read this?");
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    TNYChatLineInfo* line = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = chat->VIEW_chat->LineCount() - 1; i >= 0 && !line; --i)
                if (TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                    l && l->Text == u"who has read this?" && !l->display_left)
                    line = l;
            return line != nullptr;
        },
        10000));
    // Ben is not logged in; Cleo's listener may read it.
    ASSERT_TRUE(run_until([&] { return line->unread_count >= 1; }, 5000));
    run_until([] { return false; }, 1000);
    chat->VIEW_chat->refresh_force();
    QApplication::processEvents();
    ASSERT_TRUE(line->DrawLineInfo);
    const TNYChatDrawText* count = nullptr;
    for (const auto& run : line->DrawLineInfo->ChatLines)
        if (run.kind == rvdtkCount) count = &run;
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Value, QString::number(line->unread_count));
    // The list is a popup with a loop of its own: read while it shows, then closed.
    QString listed;
    int shown = -1;
    QTimer poll;
    poll.setInterval(50);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TFM_view_kinds* list = shown_window<TFM_view_kinds>();
        if (!list) return;
        if (list->shown_count() < line->unread_count && waited.elapsed() < 5000) return;
        listed = list->FC_value;
        shown = list->shown_count();
        list->close();
    });
    poll.start();
    QTest::mouseClick(chat->VIEW_chat, Qt::LeftButton, {},
                      QPoint(count->Left + count->Width / 2,
                             count->Top + count->Height / 2 - chat->VIEW_chat->get_vert_pos()));
    EXPECT_TRUE(run_until([&] { return shown >= 0; }, 15000));
    poll.stop();
    EXPECT_TRUE(listed.split(u'|').contains("demo2")) << qPrintable(listed);
    EXPECT_FALSE(listed.split(u'|').contains("demo1")) << qPrintable(listed);
    EXPECT_EQ(shown, line->unread_count);
}

// A line into a titled room that the client does not hold yet (its lists not read) brings the
// room in under its title: the alert names the room, not its members.
TEST_F(ChatReadingRoad, ALineIntoATitledRoomNotYetListedAlertsUnderItsTitle) {
    ASSERT_EQ(chat_room_list_main().get_chat_item_in_chattingroom(kTeam), nullptr);
    say(kTeam, "who has the agenda?");
    TNY_PopupForm* alert = room_alert(kTeam);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->title_label()->Caption().contains("Team room"))
        << qPrintable(alert->title_label()->Caption());
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(kTeam);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Fattend_names, "Team room");
    // A click on the alert opens the room's window on the line.
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            chat = qobject_cast<TFM_chat*>(room->Fform);
            return chat && chat->isVisible() && line_of(chat->VIEW_chat, "who has the agenda?");
        },
        10000));
}

TEST_F(ChatReadingRoad, ATitledRoomIsNamedByItsTitleInItsRowItsWindowAndItsAlert) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    over(list);
    TNY_chatlist_item* row = painted_row(list, kTeam);
    ASSERT_TRUE(row);
    EXPECT_EQ(chat_row_texts({}, *row).title, "Team room");
    TNY_chatlist_item* site = painted_row(list, "ROOM_DEMO_SITE");
    ASSERT_TRUE(site);
    EXPECT_EQ(chat_row_texts({}, *site).title, "Site visits");

    TFM_chat* chat = open_window_of(kTeam);
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->windowTitle().contains("Team room")) << qPrintable(chat->windowTitle());
    EXPECT_EQ(chat->BTN_top_title->Caption(), "Team room");
    grab_with("chat-titled-room-window", chat);
    chat->close();

    // Cleo's line into the room alerts: the alert names the room and its sender.
    say(kTeam, "agenda for friday");
    TNY_PopupForm* alert = room_alert(kTeam);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->title_label()->Caption().contains("Team room"))
        << qPrintable(alert->title_label()->Caption());
    EXPECT_TRUE(alert->text_label()->Caption().startsWith("Cleo Demo"))
        << qPrintable(alert->text_label()->Caption());
    // In the main window's alert look: the settings' size, Cleo's picture, the close button.
    EXPECT_EQ(alert->size(), QSize(config()->Env_popup_width, config()->Env_popup_height));
    EXPECT_TRUE(alert->picture()->isVisible());
    EXPECT_TRUE(alert->close_button()->isVisible());
    EXPECT_FALSE(alert->close_button()->BitmapFile().isEmpty());
    alert->grab().save(QStringLiteral(NY_SCREENS_DIR "/chat-titled-room-alert.png"));
    grab("chat-titled-room-rows");
}

// The room's window shows its newest line: each of Cleo's lines that come one after the other
// while it is at its end scrolls it on to that line (none waits under the new-line notice).
TEST_F(ChatReadingRoad, TheRoomWindowAtItsEndShowsEachLineThatComes) {
    TFM_chat* chat = open_window_of(kTeam);
    ASSERT_TRUE(chat);
    TOnChatView* view = chat->VIEW_chat;
    ASSERT_TRUE(run_until([&] { return view->LineCount() > 0 && view->IsTail(); }, 5000));
    for (const QString text : {"first of three", "second of three", "third of three"}) {
        say(kTeam, text);
        ASSERT_TRUE(run_until([&] { return line_of(view, text); }, 10000)) << qPrintable(text);
        run_until([] { return false; }, 100);
        EXPECT_EQ(view->LastLineVisible(), view->LineCount() - 1) << qPrintable(text);
        EXPECT_EQ(line_of(view, text), view->GetChatLineInfo(view->LineCount() - 1))
            << qPrintable(text);
    }
    grab_with("chat-window-follows-new-lines", chat);
}

// A line that comes into the chat tab's room while another program's window is the active one
// stays unread; coming back to the main window reads it, and Cleo gets the receipt.
TEST_F(ChatReadingRoad, ALineThatCameToTheChatTabsRoomWhileAwayIsReadOnComingBack) {
    TNY_chat_tab* tab = open_room_with_line(kTeam, "Before the break");
    ASSERT_TRUE(tab);
    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    say(kTeam, "While you were away");
    ASSERT_TRUE(run_until([&] { return line_of(tab->VIEW_chat, "While you were away"); }, 10000));
    const QString key = line_of(tab->VIEW_chat, "While you were away")->Linekey;
    ASSERT_FALSE(key.isEmpty());
    const auto read = [&] {
        for (const QStringList& f : cleo_records())
            if (f.value(0) == "15031" && (f.value(3) == key || f.mid(5).join('\t').contains(key)))
                return true;
        return false;
    };
    run_until([] { return false; }, 500);
    EXPECT_FALSE(read());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(run_until(read, 5000));
}

// Leaving a room from its window's more menu takes it from the list, and the servers keep it
// so: the next login lists it no more.
TEST_F(ChatReadingRoad, ARoomLeftFromItsWindowStaysLeftAtTheNextLogin) {
    TFM_chat* chat = open_window_of(kTeam);
    ASSERT_NE(chat, nullptr);
    bool asked = false;
    once_window_shown<TFM_msgbox_frame>(form.get(), [&](TFM_msgbox_frame* box) {
        asked = true;
        QTest::mouseClick(box->BTN_ok, Qt::LeftButton);
    });
    QTest::mouseClick(chat->BTN_top_more, Qt::LeftButton);
    QMenu* menu = chat->PM_new_chat_menu;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chat->PM_chat_exit).center());
    ASSERT_TRUE(run_until([&] { return asked; }, 5000));
    // A left room stays in the list as left only.
    const auto listed = [](const char* key) {
        const TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
        return room && room->Froom_state != u"O";
    };
    EXPECT_TRUE(run_until([&] { return !listed("ROOM_DEMO_TEAM"); }, 5000));
    form->menus().PM_go_logout->trigger();
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(show_chat_tab());
    ASSERT_TRUE(run_until([&] { return listed("ROOM_DEMO_SITE"); }, 10000));
    EXPECT_FALSE(listed("ROOM_DEMO_TEAM"));
}

TEST_F(ChatReadingRoad, APackEmoticonArrivesAsItsPictureFetchedWhenThePackIsNotHere) {
    // This user has no pack yet (the server's pack sync is off here): the line's pack is
    // fetched for it.
    const QString fox = folder_tree().emoticons_dir + "/DEMO_FOX/demo_fox_03.png";
    ASSERT_FALSE(QFileInfo::exists(fox));
    TFM_chat* chat = open_window_of(kTeam);
    ASSERT_TRUE(chat);
    cleo.write(("emoticon " + kTeam + "\t" + kTeamIds + "\tDEMO_FOX\tdemo_fox_03.png\n").toUtf8());
    TNYChatLineInfo* line = emoticon_line(chat->VIEW_chat, "demo_fox_03.png");
    ASSERT_TRUE(line) << "the line shows the pack's picture once fetched";
    EXPECT_TRUE(QFileInfo::exists(fox));
    // Not offered as an own pack: no tab picture came with it.
    EXPECT_FALSE(QFileInfo::exists(folder_tree().emoticon_tab_dir + "/DEMO_FOX.png"));
    run_until([] { return false; }, 300);
    const QImage shot = chat->VIEW_chat->grab().toImage();
    shot.save(QStringLiteral(NY_SCREENS_DIR "/chat-pack-emoticon-received.png"));
    EXPECT_GT(pixels_near(shot, kFoxOrange), 300) << "the fox's face, not the broken picture";
}

// The row's own text, file and button runs lie inside its bubble (the time, the sender's name
// and the unread count stand beside it); false with the first that does not.
bool runs_inside(const TNYChatDrawLineInfo& R, bool file, QString* why) {
    for (const TNYChatDrawText& run : R.ChatLines) {
        if (run.Width <= 0 || run.kind == rvdtkTime || run.kind == rvdtkSender ||
            run.kind == rvdtkCount || run.kind == rvdtkdept || run.kind == rvdtkReaction ||
            run.kind == rvdtkReactionList)
            continue;
        const bool across = run.Left < R.Left || run.Left + run.Width > R.Left + R.Width;
        const bool down = file && (run.Top < R.Top || run.Top + run.Height > R.Top + R.Height);
        if (across || down) {
            *why = QStringLiteral("run \"%1\" (kind %2) at %3,%4 %5x%6 outside %7,%8 %9x%10")
                       .arg(run.Value)
                       .arg(int(run.kind))
                       .arg(run.Left)
                       .arg(run.Top)
                       .arg(run.Width)
                       .arg(run.Height)
                       .arg(R.Left)
                       .arg(R.Top)
                       .arg(R.Width)
                       .arg(R.Height);
            return false;
        }
    }
    return true;
}

TEST_F(ChatReadingRoad, TheWindowKeepsBubblesChipsAndFileCardsInsideFromTheSmallestWidthUp) {
    TFM_chat* chat = open_window_of("ROOM_DEMO_SITE");
    ASSERT_TRUE(chat);
    chat->activateWindow();
    type_into(chat->ED_chat, "see :) www.example.org/notes");
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    TOnChatView* view = chat->VIEW_chat;
    const TNYChatLineInfo* own = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (int i = 0; i < view->LineCount() && !own; ++i)
                if (const TNYChatLineInfo* l = view->GetChatLineInfo(i);
                    l->Text.startsWith("see ") && l->Text.endsWith("www.example.org/notes"))
                    own = l;
            return own != nullptr;
        },
        10000))
        << "the own line";
    // Two file cards of the room (a PDF and a spreadsheet), the own line on the right.
    const int smallest = std::max(chat->minimumWidth(), chat->minimumSizeHint().width());
    for (const int width : {smallest, 900}) {
        SCOPED_TRACE(width);
        chat->resize(width, 640);
        run_until([] { return false; }, 400);
        ASSERT_EQ(chat->width(), std::max(width, chat->minimumWidth()));
        int files = 0;
        for (int i = 0; i < view->LineCount(); ++i) {
            const TNYChatLineInfo* l = view->GetChatLineInfo(i);
            const TNYChatDrawLineInfo* R = l ? l->DrawLineInfo : nullptr;
            if (!R || (l->StyleNo != lk_text && l->StyleNo != lk_link && l->StyleNo != lk_file))
                continue;
            EXPECT_GE(R->Left, 0) << qPrintable(l->Text);
            EXPECT_LE(R->Left + R->Width, view->width()) << qPrintable(l->Text);
            QString why;
            EXPECT_TRUE(runs_inside(*R, l->StyleNo == lk_file, &why)) << qPrintable(why);
            if (l->StyleNo != lk_file) continue;
            ++files;
            // The card: the kind's icon, the name, the size, the buttons of its state.
            bool size = false, buttons = false;
            QRect icon;
            for (const TNYChatDrawText& run : R->ChatLines) {
                size |= run.kind == rvdtkFileSize && !run.Value.isEmpty();
                buttons |= run.kind == rvdtkButton;
                if (run.kind == rvdtkInfo && run.Imgidx >= 0)
                    icon = QRect(run.Left + 12, run.ImgTop + 6 - view->get_vert_pos(), 32, 32);
            }
            EXPECT_TRUE(size) << qPrintable(l->Text);
            EXPECT_TRUE(buttons) << qPrintable(l->Text);
            ASSERT_FALSE(icon.isNull()) << qPrintable(l->Text) << " " << l->image_index;
            const QImage shot = view->grab().toImage();
            EXPECT_GT(marked_pixels(shot, icon, shot.pixel(icon.right() + 1, icon.top())), 100)
                << qPrintable(l->Text) << " shows no icon of its kind";
        }
        EXPECT_EQ(files, 2);
        // The member count stands apart from the chips: never over one of them.
        TOnListEditor* chips = chat->ED_enter_ids;
        const TRect count = chips->CountRect();
        for (int i = 0; i < chips->Values().Count(); ++i) {
            const TOnListValue* v = chips->Values().Items(i);
            if (v->DrawWidth <= 0) continue;
            EXPECT_TRUE(count.Right <= v->DrawLeft || count.Left >= v->DrawLeft + v->DrawWidth)
                << qPrintable(v->DisplayText());
        }
        grab_with(QStringLiteral("chat-window-width-%1").arg(width), chat);
    }
}

TEST_F(OwnPackRoad, APickedPackEmoticonShowsOnTheOwnLineAndReachesTheOtherSide) {
    const QString packs = folder_tree().emoticons_dir + "/DEMO_FOX/";
    ASSERT_TRUE(run_until([&] { return QFileInfo::exists(packs + "demo_fox_01.png"); }, 15000));
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    TFM_chat* chat = open_chat_from_buddy_tree("My team", "Cleo Demo");
    ASSERT_TRUE(chat);
    // The panel runs its own loop: the fox's tab and its first picture are clicked from a timer.
    QString picked, seen;
    bool opened = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = shown_window<TFM_view_kinds>();
        if (!panel || !picked.isEmpty()) return;
        if (!opened) {
            opened = true;
            const qsizetype tab = panel->strip_keys().indexOf("DEMO_FOX.png");
            if (auto* strip =
                    panel->findChild<QAbstractButton*>(QStringLiteral("strip_%1").arg(tab)))
                QTest::mouseClick(strip, Qt::LeftButton);
            return;
        }
        // Once the fox's pictures fill the grid, the first is clicked.
        const TNYChatLineInfo* first = panel->VIEW_content->PeekChatLineInfo(0);
        const auto* links = panel->VIEW_content->GetLinkinfo(0);
        seen = QStringLiteral("%1 lines, first %2, %3 links")
                   .arg(panel->VIEW_content->LineCount())
                   .arg(first ? first->file_name : QStringLiteral("none"))
                   .arg(links ? int(links->size()) : -1);
        if (!first || !first->file_name.contains("demo_fox_") || !links || links->empty()) return;
        picked = QFileInfo(first->file_name).fileName();
        grab_with("chat-pack-emoticon-panel", panel);
        const TNYChatLinkInfo& box = links->front();
        QTest::mouseClick(panel->VIEW_content, Qt::LeftButton, {},
                          QPoint(box.Left + box.Width / 2,
                                 box.Top + box.Height / 2 - panel->VIEW_content->get_vert_pos()));
    });
    poll.start();
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton);
    ASSERT_TRUE(
        run_until([&] { return !picked.isEmpty() && !shown_window<TFM_view_kinds>(); }, 10000))
        << "opened " << opened << ", saw " << qPrintable(seen);
    poll.stop();
    ASSERT_TRUE(picked.startsWith("demo_fox_")) << qPrintable(picked);
    // The chosen picture waits above the input; Enter sends it.
    chat->ED_chat->setFocus();
    QTest::keyClick(chat->ED_chat, Qt::Key_Return);
    TNYChatLineInfo* own = emoticon_line(chat->VIEW_chat, QFileInfo(picked).fileName());
    ASSERT_TRUE(own) << "the own line shows the pack's picture";
    EXPECT_FALSE(own->display_left);
    run_until([] { return false; }, 300);
    const QImage shot = chat->VIEW_chat->grab().toImage();
    shot.save(QStringLiteral(NY_SCREENS_DIR "/chat-pack-emoticon-sent.png"));
    EXPECT_GT(pixels_near(shot, kFoxOrange), 300) << "the fox's face, not the broken picture";
    // The other side gets the emoticon line that names the pack's picture.
    EXPECT_TRUE(run_until(
        [&] {
            for (const QStringList& f : cleo_records())
                if (f.value(1) == u"E") return true;
            return false;
        },
        10000));
}

}  // namespace
// A member Cleo invites into the team room: the room's row in the list is painted again with
// the new count, without the pointer passing over it.
TEST_F(ChatReadingRoad, AMemberInvitedByAnotherRepaintsTheRoomsRowWithTheNewCount) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* row = painted_row(list, kTeam);
    ASSERT_TRUE(row);
    ASSERT_EQ(chat_row_texts({}, *row).members, 3);
    run_until([] { return false; }, 300);
    TPaintCount paints;
    list->installEventFilter(&paints);
    cleo.write(("invite " + kTeam + "\t" + kTeamIds + "\ttbecker\n").toUtf8());
    EXPECT_TRUE(run_until(
        [&] {
            const TNY_chat_room_item* room =
                chat_room_list_main().get_chat_item_in_chattingroom(kTeam);
            return room && room->Fattend_ids.contains("tbecker") && paints.paints > 0;
        },
        10000))
        << paints.paints;
    list->removeEventFilter(&paints);
    EXPECT_EQ(chat_row_texts({}, *row).members, 4);
}

// The chat tab's title shows its new-chat button with its picture, and a click on it opens the
// picker of people for a new chat; the list's find bar shows its sort button.
TEST_F(ChatReadingRoad, TheChatTitlesNewChatButtonShowsItsPictureAndOpensThePicker) {
    ASSERT_TRUE(show_chat_tab());
    TNY_main_layout& m = form->main_layout();
    for (TOnGraphicButton* b : {m.FC_create_chat_menu, m.FC_chat_sort_menu}) {
        ASSERT_TRUE(b && b->isVisible()) << qPrintable(b->objectName());
        EXPECT_TRUE(QFileInfo::exists(b->BitmapFile())) << qPrintable(b->objectName());
        const QImage drawn = b->grab().toImage();
        EXPECT_LT(pixels_near(drawn, drawn.pixel(0, 0), 40), drawn.width() * drawn.height())
            << qPrintable(b->objectName()) << " paints nothing";
    }
    bool picker = false;
    once_window_shown<TFM_select_user>(form.get(), [&](TFM_select_user* w) {
        picker = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(m.FC_create_chat_menu, Qt::LeftButton);
    EXPECT_TRUE(run_until([&] { return picker && !shown_window<TFM_select_user>(); }, 10000));
}
