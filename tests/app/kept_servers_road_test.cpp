// The local servers keep what they were given: demo1 and Cleo (demo3) talk in their room, demo1
// sends Cleo a memo with a file, both read what the other sent; the servers are then killed
// (SIGKILL) and started again on their store. demo1's client, running all along, still lists
// the room, shows every line read and her sent memo with its file; Cleo, logging in on this
// window afterwards with no local files of her own, finds the same from the servers alone, the
// memo marked read. Every step is an input event.
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QWebEngineView>
#include <csignal>

#include "app/chat_tab_wiring.h"
#include "app/message_tab_wiring.h"
#include "chat_road.h"
#include "controls/on_bit_btn.h"
#include "edits/on_custom_edit.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "layout/title_tab_buttons.h"
#include "memo/recv_msg_form.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "model/list_rows.h"
#include "views/chat_tab.h"
#include "views/message_tab.h"

namespace {

class KeptServersRoad : public ChatRoad {
protected:
    void SetUp() override {
        server_args << "--store" << dir.path() + "/servers/store.db";
        ChatRoad::SetUp();
    }

    // demo1 writes a memo to Cleo from her row's menu, attaches the file by the attach button
    // and sends it; Cleo's record of it (key, sender, subject, files), empty when none came.
    QStringList send_memo_to_cleo(const QString& subject, const QString& file) {
        TOnTreeNode* cleo = row(buddy(), "Cleo Demo");
        if (!cleo) return {};
        TNY_person_menus& menus = form->main_layout().person_menus();
        QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), cleo), apart());
        if (!run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000)) return {};
        menus.PM_user_buddy->setActiveAction(menus.PM_user_msg);
        QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
        QPointer<TFM_send_msg> memo;
        if (!run_until(
                [&] {
                    memo = shown_window<TFM_send_msg>();
                    return memo && memo->showing_end && memo->DED_content->loaded();
                },
                15000))
            return {};
        type_into(memo->ED_subject, subject);
        type_into(memo->DED_content->view(), "The plan is attached.");
        if (!run_until([&] { return memo->DED_content->html().contains("attached"); }, 5000))
            return {};
        script->answer(umk_ok, file, udk_file_dialog);
        QTest::mouseClick(memo->BTN_upload, Qt::LeftButton);
        if (memo->LV_files->LineCount() != 1) return {};
        QTest::mouseClick(memo->BTN_msg_send, Qt::LeftButton);
        QStringList got;
        run_until(
            [&] {
                read_cleo();
                for (const QStringList& m : cleo_memos)
                    if (m.value(2) == subject) got = m;
                return !got.isEmpty() && !memo;
            },
            30000);
        if (got.isEmpty())
            ADD_FAILURE() << qPrintable(send_state(memo))
                          << "; memos Cleo got: " << cleo_memos.size();
        return got;
    }

    // Kills the servers as a crash would and starts them again on the same ports and store.
    bool kill_servers_and_start_again() {
        ::kill(pid_t(servers.processId()), SIGKILL);
        if (!servers.waitForFinished(5000)) return false;
        return restart_servers();
    }

    // The room's row in the chat tab's list, the tab shown by its function-bar button; null
    // when it does not come.
    TNY_chatlist_item* room_row(const QString& key) {
        TNY_main_layout& m = form->main_layout();
        if (!show_tab(800010, m.CARD_tab_chat)) return nullptr;
        TNY_chatlist_item* found = nullptr;
        run_until(
            [&] {
                for (TOnTreeNode* n = m.TR_chat_list->Items.GetFirstNode(); n && !found;
                     n = n->GetNext())
                    if (auto* r = n->DataAs<TNY_chatlist_item>();
                        r && r->Flineinfo && r->Flineinfo->Linekey == key)
                        found = r;
                return found != nullptr;
            },
            10000);
        return found;
    }

    // The memo's row in a box of the message tab (code "msg_recv" or "msg_send"), the tab shown
    // by its function-bar button and the box by its tab button; null when it does not come.
    TOnTreeNode* memo_row(const char* box, const QString& key) {
        TNY_message_tab* tab = main_message_tab();
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!tab || !memos) return nullptr;
        QTest::mouseClick(memos, Qt::LeftButton, {}, memos->rect().center(), apart());
        for (TOnGraphicButton* b : form->main_layout().title_tabs().FC_msg_tab_btns)
            if (b->Code == QLatin1String(box) && run_until([b] { return b->isVisible(); }, 5000))
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center(), apart());
        TOnTreeviewWidget* tree = QLatin1String(box) == "msg_send" ? tab->ctl.TR_send_msg_list
                                                                   : tab->ctl.TR_recv_msg_list;
        TOnTreeNode* found = nullptr;
        run_until(
            [&] {
                for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !found; n = n->GetNext())
                    if (const TNYChatLineInfo* l = memo_of(n); l && l->Linekey == key) found = n;
                return tree->isVisible() && found != nullptr;
            },
            15000);
        return found;
    }
    static TNYChatLineInfo* memo_of(TOnTreeNode* n) {
        auto* r = n ? n->DataAs<TNY_msglist_item>() : nullptr;
        return r ? r->Flineinfo : nullptr;
    }

    // The memo's read window opened by a double click on its row, its attachment saved by the
    // file's save-as link into a place chosen in the file dialog; what was saved there.
    QByteArray save_attachment(TOnTreeNode* memo, const QString& chosen) {
        TOnTreeviewWidget* tree = main_message_tab()->ctl.TR_recv_msg_list;
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, memo), apart());
        QPointer<TFM_recv_msg> read;
        if (!run_until(
                [&] {
                    read = shown_window<TFM_recv_msg>();
                    return read && read->LV_msg_files->isVisible() &&
                           read->LV_msg_files->LineCount() == 1;
                },
                15000))
            return "<no read window with its file>";
        TOnChatView* files = read->LV_msg_files;
        const TNYChatDrawLineInfo* row = files->GetChatDrawLineInfo(0);
        const int y = row->Top - files->get_vert_pos() + 8;
        QPoint save_as;
        for (int x = 0; x < files->width() && save_as.isNull(); x += 2)
            if (const TNYChatLinkInfo* link = files->link_at(x, y);
                link && link->kind == rvlkSaveOther)
                save_as = QPoint(x + 2, y);
        if (save_as.isNull()) return "<no save-as link>";
        script->answer(umk_ok, chosen, udk_file_dialog);
        QTest::mouseMove(files, save_as);
        QTest::mouseClick(files, Qt::LeftButton, {}, save_as);
        QByteArray saved;
        run_until(
            [&] {
                QFile f(chosen);
                saved = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                return !saved.isEmpty() && files->GetChatLineInfo(0)->DownloadState == rdsComplete;
            },
            15000);
        grab_window(read, "kept-servers-demo3-memo");
        read->force_close = true;
        read->close();
        return saved;
    }

    // The room's row in the chat tab's list, clicked: the tab's pane shows the room's lines in
    // their order, each read.
    void expect_room_shows(const QString& key, const QStringList& lines, const char* picture) {
        TNY_chatlist_item* r = room_row(key);
        ASSERT_NE(r, nullptr) << "the room is not in the chat tab";
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        // The pointer over the list hides the function bar, which lies over the list's top.
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QTest::mouseMove(list, QPoint(list->width() / 2, list->height() / 2));
        ASSERT_TRUE(run_until([bar] { return !bar || !bar->isVisible(); }, 5000));
        // Painted once, so that its title box is known.
        ASSERT_TRUE(run_until(
            [&] {
                list->update();
                return !r->Ftitle_rect.is_empty();
            },
            5000));
        // A click shows the room in the tab's pane where the tab has one, else its window
        // opens (a double click where the click alone does not).
        const TRect t = r->Ftitle_rect;
        const QPoint at(t.Left + 5, (t.Top + t.Bottom) / 2);
        TNY_chat_tab* tab = main_chat_tab();
        TOnChatView* view = nullptr;
        const auto shown = [&] {
            if (tab && tab->chat_tab_room && tab->chat_tab_room->room_key() == key &&
                tab->VIEW_chat->isVisible())
                view = tab->VIEW_chat;
            if (TFM_chat* w = shown_window<TFM_chat>();
                w && w->room_item() && w->room_item()->room_key() == key)
                view = w->VIEW_chat;
            return view != nullptr;
        };
        QTest::mouseClick(list, Qt::LeftButton, {}, at, apart());
        if (!run_until(shown, 2000)) QTest::mouseDClick(list, Qt::LeftButton, {}, at, apart());
        ASSERT_TRUE(run_until(shown, 10000)) << "the room does not open from its row";
        const auto line_of = [view](const QString& text) -> TNYChatLineInfo* {
            for (int i = view->LineCount() - 1; i >= 0; --i)
                if (TNYChatLineInfo* l = view->GetChatLineInfo(i); l && l->Text == text) return l;
            return nullptr;
        };
        EXPECT_TRUE(run_until(
            [&] {
                const QStringList shown = texts(view);
                qsizetype at = -1;
                for (const QString& l : lines)
                    if ((at = shown.indexOf(l, at + 1)) < 0) return false;
                return true;
            },
            15000))
            << qPrintable(texts(view).join(" / "));
        for (const QString& l : lines) {
            const TNYChatLineInfo* line = line_of(l);
            ASSERT_NE(line, nullptr) << qPrintable(l);
            EXPECT_TRUE(run_until([&] { return line->unread_count == 0; }, 5000))
                << qPrintable(l) << " unread " << line->unread_count;
        }
        grab_window(view->window(), picture);
        if (view->window() != form.get()) {
            view->window()->close();
            ASSERT_TRUE(run_until([] { return !chat_window_open(); }, 5000));
        }
    }
};

TEST_F(KeptServersRoad, AKillOfTheServersLosesNoLineReadMarkMemoOrFile) {
    // ---- the day's talk: two lines each, all read
    TFM_chat* chat = open_chat_with_cleo();
    ASSERT_NE(chat, nullptr);
    const QString key = chat->room_item()->room_key();
    const QStringList lines = {"the plan is ready", "it is in the memo", "thanks, reading it",
                               "read it, all fine"};
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 4 < 2) {
            const TSeen own = send_to_cleo(chat, lines[i]);
            ASSERT_FALSE(own.line_key.isEmpty()) << qPrintable(lines[i]);
        } else {
            cleo_says(key, lines[i]);
        }
        TNYChatLineInfo* line = shown_line(chat, lines[i]);
        ASSERT_NE(line, nullptr) << qPrintable(lines[i]);
        // Cleo read demo1's line, demo1 Cleo's (its receipt reached Cleo through the servers).
        ASSERT_TRUE(run_until([&] { return line->unread_count == 0; }, 10000))
            << qPrintable(lines[i]);
        if (i % 4 >= 2)
            ASSERT_TRUE(cleo_got([&](const TSeen& s) {
                return s.chat_cmd == 15031 &&
                       (s.line_key == line->Linekey || s.text.contains(line->Linekey));
            })) << qPrintable(lines[i]);
    }
    chat->close();
    ASSERT_TRUE(run_until([] { return !chat_window_open(); }, 5000));

    // ---- the memo with its file, read by Cleo
    const QString file = dir.path() + "/plan.txt";
    const QByteArray content = QByteArray("The plan, kept by the file server.\n").repeated(300);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString subject = QStringLiteral("The plan");
    const QStringList memo = send_memo_to_cleo(subject, file);
    ASSERT_EQ(memo.size(), 4) << "Cleo got no memo";
    EXPECT_EQ(memo[1], "demo1");
    EXPECT_TRUE(memo[3].contains("plan.txt")) << qPrintable(memo[3]);
    cleo.write(("read-memo " + memo[0] + "\tdemo1\n").toUtf8());
    // Her next line comes after her read on the same link: the servers kept the read by then.
    cleo_says(key, "memo read");
    ASSERT_TRUE(run_until([&] { return stored_texts(key).contains("memo read"); }, 10000));
    ASSERT_NE(memo_row("msg_send", memo[0]), nullptr);
    EXPECT_EQ(memo_of(memo_row("msg_send", memo[0]))->extra().Value1, memo[3]);

    // ---- the servers die and come back
    ASSERT_TRUE(kill_servers_and_start_again());
    ASSERT_TRUE(
        run_until([] { return !ns_client()->Connected() || ns_client()->reconnecting(); }, 15000));
    ASSERT_TRUE(
        run_until([] { return ns_client()->Connected() && !ns_client()->reconnecting(); }, 30000));

    // ---- demo1, running all along: the room, every line read, the memo with its file
    const QStringList all = lines + QStringList{"memo read"};
    expect_room_shows(key, all, "kept-servers-demo1");
    TNYChatLineInfo* sent = memo_of(memo_row("msg_send", memo[0]));
    ASSERT_NE(sent, nullptr) << "the memo left the sent box";
    EXPECT_TRUE(sent->extra().Value1.contains("plan.txt")) << qPrintable(sent->extra().Value1);
    grab("kept-servers-demo1-sent");

    // ---- Cleo logs in on this window afterwards: what she sees comes from the servers alone
    cleo.closeWriteChannel();
    ASSERT_TRUE(cleo.waitForFinished(5000));
    ASSERT_TRUE(log_out());
    ASSERT_TRUE(log_in("demo3", "demo3pw"));
    ASSERT_TRUE(run_until([&] { return row(buddy(), "Colleagues"); }, 10000));
    ASSERT_TRUE(start_button_ran());
    expect_room_shows(key, all, "kept-servers-demo3");
    TOnTreeNode* received = memo_row("msg_recv", memo[0]);
    ASSERT_NE(received, nullptr) << "the memo left Cleo's box";
    EXPECT_TRUE(memo_of(received)->extra().Value1.contains("plan.txt"))
        << qPrintable(memo_of(received)->extra().Value1);
    EXPECT_EQ(memo_of(received)->unread_count, 0) << "Cleo read the memo before the kill";
    grab("kept-servers-demo3-received");
    // Its file comes down whole from the file server started again.
    QDir().mkpath(dir.path() + "/saved");
    EXPECT_EQ(save_attachment(received, dir.path() + "/saved/plan.txt"), content);
}

// A state picked before the servers died (Busy) is not what the new link announces: the
// reconnect tells the servers the client is online, and the own picture's mark shows that too.
TEST_F(KeptServersRoad, AfterAReconnectTheOwnStateShowsTheOnlineStateTheLinkAnnounced) {
    auto* state_button = form->findChild<QWidget*>(QStringLiteral("BTN_self_state"));
    auto* profile = form->findChild<TOnGraphicButton*>(QStringLiteral("BTN_profile"));
    ASSERT_TRUE(state_button && profile);
    QMenu* menu = form->login().PM_user_state;
    QTest::mouseClick(state_button, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    QAction* busy = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toInt() == 2 && !a->isSeparator()) busy = a;
    ASSERT_NE(busy, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(busy).center());
    ASSERT_TRUE(run_until([&] { return ns_client()->user_state() == 2; }, 3000));
    EXPECT_TRUE(profile->StateFile.endsWith("state_2.png")) << qPrintable(profile->StateFile);

    ASSERT_TRUE(kill_servers_and_start_again());
    ASSERT_TRUE(
        run_until([] { return !ns_client()->Connected() || ns_client()->reconnecting(); }, 15000));
    ASSERT_TRUE(
        run_until([] { return ns_client()->Connected() && !ns_client()->reconnecting(); }, 30000));
    EXPECT_EQ(ns_client()->user_state(), 0);
    EXPECT_TRUE(run_until([&] { return profile->StateFile.endsWith("state_0.png"); }, 5000))
        << qPrintable(profile->StateFile);
}

}  // namespace
