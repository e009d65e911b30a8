// The stored conversations in the assembled client, every step an input event: Ada (demo1)
// writes to Cleo from the buddy tree; the message box's chat card lists the room from the local
// room list and shows its transcript from the room's own cache; the search window's chat card
// finds the line by content, shows it marked and finds it again with its find bar.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>

#include "chat_typing.h"
#include "chatview/on_chat_view.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "room/chat_form.h"
#include "room/collect_view.h"
#include "search/search_form.h"
#include "views/chat_tab_export.h"

namespace {

class StoredChatsRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_BOX_1"));
        control = true;
        ASSERT_TRUE(start_client(rules));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) {
                static_cast<TNY_form*>(top)->force_close = true;
                top->close();
            }
        if (HasFailure())
            for (const QString& l : log->lines()) qInfo().noquote() << l;
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    static void grab(QWidget* w, const char* name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
    }
    // Ada's line to Cleo, typed in the room window opened from the buddy tree.
    bool write_to_cleo(const QString& text) {
        TOnTreeNode* team = row(buddy(), "My team");
        if (!team) return false;
        if (!team->Expanded()) {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
            if (!run_until([team] { return team->Expanded(); }, 3000)) return false;
        }
        TOnTreeNode* cleo = row(buddy(), "Cleo Demo");
        if (!cleo) return false;
        QTest::mouseDClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), cleo), apart());
        TFM_chat* chat = nullptr;
        run_until(
            [&] {
                chat = shown_window<TFM_chat>();
                return chat && chat->room_item();
            },
            5000);
        if (!chat) return false;
        chat->activateWindow();
        QTest::qWaitForWindowActive(chat);
        type_into_chat_input(chat->ED_chat, text);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        const bool shown = run_until(
            [&] {
                for (int i = 0; i < chat->VIEW_chat->LineCount(); ++i)
                    if (const TNYChatLineInfo* l = chat->VIEW_chat->PeekChatLineInfo(i);
                        l && l->Text == text && l->Linekey.size() <= 16)
                        return true;
                return false;
            },
            10000);
        chat->close();
        return shown;
    }
    // The search window from the function bar, its chat card searching lines for the word
    // (in the room kind that holds it) and showing the first hit; null when nothing was found.
    TFM_srh_user* search_window_at(const QString& word, const QString& text) {
        TOnGraphicButton* button = func_button("DEMO_SEARCH");
        if (!button) return nullptr;
        click(button);
        TFM_srh_user* w = nullptr;
        if (!run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000))
            return nullptr;
        click(w->BTN_search_chat);
        for (TOnGraphicButton* kind : {w->BTN_chat_1, w->BTN_chat_n}) {
            click(kind);
            run_until([&] { return !w->FC_loading; }, 5000);
            w->CB_search_chat_type->setFocus();
            QTest::keyClick(w->CB_search_chat_type, Qt::Key_Down);
            if (w->CB_search_chat_type->currentIndex() != 1)
                w->CB_search_chat_type->setCurrentIndex(1);
            w->ED_search_chat_keyword->setFocus();
            QTest::keyClicks(w->ED_search_chat_keyword, word);
            QTest::keyClick(w->ED_search_chat_keyword, Qt::Key_Return);
            run_until([&] { return !w->FC_loading; }, 5000);
            if (w->TR_search_chat_list->Items.Count() == 0) continue;
            TOnTreeNode* node = w->TR_search_chat_list->Items.Item(0);
            const TRect r = w->TR_search_chat_list->DisplayRect(node);
            QTest::mouseClick(w->TR_search_chat_list, Qt::LeftButton, {},
                              QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
            return run_until([&] { return shown_line(w->VIEW_chat, text) != nullptr; }, 5000)
                       ? w
                       : nullptr;
        }
        return nullptr;
    }
    // The viewer's menu item, by clicks: the more button, then the item (in its submenu).
    static void viewer_menu(TFM_srh_user* w, QAction* item, QMenu* submenu = nullptr) {
        click(w->BTN_top_more);
        QMenu* menu = w->PM_new_chat_menu;
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
        QAction* first = submenu ? submenu->menuAction() : item;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center(), apart());
        if (!submenu) return;
        ASSERT_TRUE(run_until([&] { return submenu->isVisible(); }, 3000));
        QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(item).center(),
                          apart());
    }
    static TNYChatLineInfo* shown_line(TOnChatView* view, const QString& text) {
        for (int i = 0; i < view->LineCount(); ++i)
            if (TNYChatLineInfo* l = view->GetChatLineInfo(i); l && l->Text == text) return l;
        return nullptr;
    }
};

}  // namespace

// A room list button of the box reads its list a moment after the click, through the database
// worker; the box closed in that moment (nothing refuses its close before the read starts) is
// freed only once that read is done.
TEST_F(StoredChatsRoad, ABoxClosedJustBeforeItsListIsReadGoesOnceTheReadIsDone) {
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_NE(box, nullptr);
    click(box->BTN_top_chat);
    ASSERT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_chat);
    ASSERT_TRUE(run_until([&] { return !box->FC_reading_list && box->working_end; }, 5000));
    // The close comes with the first event after the button's work is done, before the read.
    struct CloseOnce : QObject {
        QPointer<TFM_inout_box> box;
        bool closed = false;
        bool eventFilter(QObject*, QEvent*) override {
            if (!closed && box && box->working_end && !box->FC_reading_list) {
                closed = true;
                box->close();
            }
            return false;
        }
    } closer;
    closer.box = box;
    const QPointer<TFM_inout_box> alive(box);
    click(box->BTN_chat_open);
    qApp->installEventFilter(&closer);
    EXPECT_TRUE(run_until([&] { return alive.isNull(); }, 8000));
    qApp->removeEventFilter(&closer);
    EXPECT_TRUE(closer.closed);
}

TEST_F(StoredChatsRoad, TheBoxListsTheRoomAndShowsItsStoredLine) {
    const QString text = QStringLiteral("harbour plan for the box");
    ASSERT_TRUE(write_to_cleo(text));
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_NE(box, nullptr);
    click(box->BTN_top_chat);
    ASSERT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_chat);
    // The room reaches the local room list through the database worker.
    ASSERT_TRUE(run_until(
        [&] {
            if (box->TR_chat_list->Items.Count() > 0) return true;
            click(box->BTN_chat_common);
            return false;
        },
        10000));
    TOnTreeNode* node = box->TR_chat_list->Items.Item(0);
    const TRect r = box->TR_chat_list->DisplayRect(node);
    QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {},
                      QPoint(r.Right - 20, (r.Top + r.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return shown_line(box->VIEW_chat, text) != nullptr; }, 5000));
    EXPECT_TRUE(box->PA_card_chat_sub_client->isVisible());
    EXPECT_TRUE(box->BTN_chat_title->Caption().contains("Cleo"))
        << qPrintable(box->BTN_chat_title->Caption());
    grab(box, "stored-chats-box");

    // The contents search lists the line; its click opens the transcript at it, marked.
    click(box->FC_find_chat_popup_menu);
    ASSERT_TRUE(run_until([&] { return box->PM_chat_opt->isVisible(); }, 3000));
    box->PM_chat_opt->setActiveAction(box->PM_chat_srh_contents);
    QTest::keyClick(box->PM_chat_opt, Qt::Key_Return);
    box->FC_find_chat_edit->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "harbour");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(run_until(
        [&] { return box->FC_chat_data_view && box->TR_chat_list->Items.Count() == 1; }, 5000));
    // A click while the box still reads is counted, not followed: the box is enabled again and
    // done reading first.
    ASSERT_TRUE(
        run_until([&] { return box->PA_form->isEnabled() && box->FC_boolen_func(); }, 10000));
    node = box->TR_chat_list->Items.Item(0);
    const TRect f = box->TR_chat_list->DisplayRect(node);
    QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {},
                      QPoint(f.Right - 20, (f.Top + f.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return box->VIEW_chat->FindWord == "harbour"; }, 5000));
    EXPECT_NE(shown_line(box->VIEW_chat, text), nullptr);
}

TEST_F(StoredChatsRoad, TheSearchWindowFindsTheLineAndItsFindBarFindsItAgain) {
    const QString text = QStringLiteral("harbour plan for the search");
    ASSERT_TRUE(write_to_cleo(text));
    TOnGraphicButton* button = func_button("DEMO_SEARCH");
    ASSERT_NE(button, nullptr);
    click(button);
    TFM_srh_user* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000));
    click(w->BTN_search_chat);
    ASSERT_EQ(w->CARD_search->currentWidget(), w->CARD_chat);
    // The content search of the room's kind (a one-to-one room, or a group one).
    bool found = false;
    for (TOnGraphicButton* kind : {w->BTN_chat_1, w->BTN_chat_n}) {
        click(kind);
        run_until([&] { return !w->FC_loading; }, 5000);
        w->CB_search_chat_type->setFocus();
        QTest::keyClick(w->CB_search_chat_type, Qt::Key_Down);
        if (w->CB_search_chat_type->currentIndex() != 1) w->CB_search_chat_type->setCurrentIndex(1);
        w->ED_search_chat_keyword->setFocus();
        QTest::keyClicks(w->ED_search_chat_keyword, "harbour");
        QTest::keyClick(w->ED_search_chat_keyword, Qt::Key_Return);
        run_until([&] { return !w->FC_loading; }, 5000);
        if (w->TR_search_chat_list->Items.Count() > 0) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    TOnTreeNode* node = w->TR_search_chat_list->Items.Item(0);
    const TRect r = w->TR_search_chat_list->DisplayRect(node);
    QTest::mouseClick(w->TR_search_chat_list, Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return shown_line(w->VIEW_chat, text) != nullptr; }, 5000));
    EXPECT_EQ(w->VIEW_chat->FindWord, "harbour");

    // The find bar of the viewer finds the one line again.
    click(w->BTN_top_search);
    ASSERT_TRUE(w->SHP_srh_box->isVisible());
    w->ED_search->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "harbour");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The room's lines holding the word are read off the window thread.
    EXPECT_TRUE(run_until([&] { return !w->FC_finding; }, 5000));
    EXPECT_EQ(w->LA_find_count->text(), "1/1");
    EXPECT_FALSE(w->BTN_srh_up->isEnabled());
    grab(w, "stored-chats-search");

    // The viewer's menu writes a memo to the room's members, here without the conversation.
    TNY_dialog_script script;
    script.answer(umk_btn2);
    click(w->BTN_top_more);
    ASSERT_TRUE(run_until([&] { return w->PM_new_chat_menu->isVisible(); }, 3000));
    w->PM_new_chat_menu->setActiveAction(w->PM_chat_msg);
    QTest::keyClick(w->PM_new_chat_menu, Qt::Key_Return);
    EXPECT_TRUE(run_until([] { return shown_window<TFM_send_msg>() != nullptr; }, 5000));
}

TEST_F(StoredChatsRoad, TheSearchViewerSavesTheTalkOpensItsCollectionAndLeavesTheRoom) {
    const QString text = QStringLiteral("harbour plan to keep");
    ASSERT_TRUE(write_to_cleo(text));
    TFM_srh_user* w = search_window_at("harbour", text);
    ASSERT_NE(w, nullptr);
    const QString key = w->FC_current_select_chat_key;
    ASSERT_FALSE(key.isEmpty());

    // Save as text: today's lines of the room into the chosen file. The local query server
    // keys the lines clients send by a count of its own, outside any period: the room gets a
    // line under today's key as a server keeps it.
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QString kept = chat_export_line_key(to_tdatetime(now));
        ASSERT_TRUE(tell_servers(("line " + key + ' ' + kept + ' ' +
                                  now.toUTC().toString("yyyyMMddhhmmsszzz") +
                                  " U demo3 tide tables for the harbour")
                                     .toUtf8()));
        TNY_dialog_script script;
        const QString day = QDate::currentDate().toString("yyyyMMdd");
        const QString file = dir.path() + "/talk.txt";
        script.answer(umk_ok, server_search_range(day, day), udk_input);
        script.answer(umk_ok, file, udk_file_dialog);
        QMenu* save = w->PM_chat_save_text->menu();
        ASSERT_NE(save, nullptr);
        viewer_menu(w, w->PM_chat_save_txt, save);
        ASSERT_TRUE(run_until([&] { return QFile::exists(file); }, 10000));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(saved.contains("tide tables for the harbour")) << qPrintable(saved);
        EXPECT_TRUE(saved.contains("Cleo Demo")) << qPrintable(saved);
        EXPECT_TRUE(saved.contains(QDate::currentDate().toString("yyyy-MM-dd")));
    }

    // The collection of the room opens from the top bar.
    click(w->BTN_top_collect);
    TFM_collect_view* collect = nullptr;
    ASSERT_TRUE(run_until([&] { return (collect = collect_view_form()) != nullptr; }, 5000));
    ASSERT_NE(collect->room_item(), nullptr);
    EXPECT_EQ(collect->room_item()->room_key(), key);
    grab(collect, "stored-chats-search-collect");
    collect->force_close = true;
    collect->close();
    run_until([] { return collect_view_form() == nullptr; }, 3000);

    // Leaving: the row goes from the search list and from the main window's chat tree.
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
    ASSERT_NE(room, nullptr);
    const auto in_tree = [&] {
        TNY_chat_room_item* r = chat_room_list_main().get_chat_item_in_chattingroom(key);
        return r && r->Ftreenode != nullptr;
    };
    ASSERT_TRUE(run_until(in_tree, 5000)) << "the room has its row in the chat tree";
    w->activateWindow();
    viewer_menu(w, w->PM_chat_exit);
    EXPECT_TRUE(run_until([&] { return w->TR_search_chat_list->Items.Count() == 0; }, 3000));
    EXPECT_FALSE(in_tree());
    EXPECT_FALSE(w->PA_search_chat_view->isVisible());
}

TEST_F(StoredChatsRoad, AFoundLineWithManyNewerLinesShowsOnePageAndReadsTheRestAsTheViewerScrolls) {
    const QString text = QStringLiteral("lighthouse keys to hand over");
    ASSERT_TRUE(write_to_cleo(text));
    // 120 newer lines of the room in the chat search file, as a long talk leaves them there.
    {
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s);
        // The line's row takes the server's key after the server's answer, on the file's
        // writer: it is waited for.
        QString room, key, date;
        bool number = false;
        qulonglong first = 0;
        run_until(
            [&] {
                TNY_sqlite_statement found = s.prepare(
                    "SELECT room_key, line_key, line_num_date FROM tbl_chat_line_srh WHERE "
                    "chat_contents = :text");
                found.bind(":text", text);
                if (!found.next()) return false;
                room = found.text(0);
                key = found.text(1);
                date = found.text(2);
                // The keys after it, of its length: its number counted on.
                first = key.toULongLong(&number);
                return number;
            },
            10000);
        ASSERT_TRUE(number) << key.toStdString();
        for (int i = 1; i <= 120; ++i) {
            TNY_sqlite_statement add = s.prepare(
                "INSERT INTO tbl_chat_line_srh (room_key, line_key, line_num_date, chat_type, "
                "chat_send_id, chat_send_name, chat_contents) VALUES (:r, :k, :d, 'U', 'demo3', "
                "'Cleo Demo', :c)");
            add.bind(":r", room);
            add.bind(":k",
                     QString("%1").arg(first + qulonglong(i), int(key.size()), 10, QChar('0')));
            add.bind(":d", date);
            add.bind(":c", QString("tide table %1").arg(i));
            ASSERT_TRUE(add.exec()) << add.error().toStdString();
        }
    }
    TFM_srh_user* w = search_window_at("lighthouse", text);
    ASSERT_NE(w, nullptr);
    TOnChatView* view = w->VIEW_chat;
    const auto lines = [view] {
        int n = 0;
        for (int i = 0; i < view->LineCount(); ++i)
            if (view->PeekChatLineInfo(i)->StyleNo >= 0) ++n;
        return n;
    };
    // The found line and one page of the newer lines.
    EXPECT_EQ(lines(), kSrhChatHitPage);
    EXPECT_FALSE(view->LastReadData);
    EXPECT_EQ(view->FindWord, "lighthouse");
    EXPECT_EQ(shown_line(view, "tide table 120"), nullptr);
    // End at the bottom of the transcript reads the rest under it.
    for (int i = 0; i < 6 && !view->LastReadData; ++i) {
        QTest::keyClick(view, Qt::Key_End);
        run_until([&] { return !w->FC_chat_reading; }, 5000);
    }
    EXPECT_TRUE(view->LastReadData);
    EXPECT_EQ(lines(), 121);
    EXPECT_NE(shown_line(view, "tide table 120"), nullptr);
    EXPECT_NE(shown_line(view, text), nullptr);
    grab(w, "stored-chats-search-newer");
}
