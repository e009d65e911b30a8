// The chat tab's room list of the assembled client against the local servers: its rows painted
// with picture, title and time, and a line from Cleo (a second client in a process of its own)
// putting her room at the top with its row painted again; her question in the room the tab
// shows offers the recommended answers, and a click replies with one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStackedWidget>

#include "app/chat_tab_wiring.h"
#include "app/recommend_wiring.h"
#include "assembled_client.h"
#include "chat_typing.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "dispatch/json_commands.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/main_layout.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/list_rows.h"
#include "room/chat_form.h"
#include "views/chat_tab.h"

namespace {

class ChatListRows : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        // A new line flashes the main window instead of opening the room.
        ASSERT_TRUE(start_client(
            company_rules(),
            "\n[chat]\nchat_recv_type_visible=1\nchat_use_open_window=0\n" + extra_ini()));
        ASSERT_TRUE(log_in());
        cleo.setProgram(NY_CHAT_LISTENER);
        cleo.setArguments({dir.path() + "/cleo", "demo3", QString::number(ports.value("ns")),
                           "demo1=Ada Demo", "demo3=Cleo Demo"});
        cleo.start();
        ASSERT_TRUE(run_until(
            [&] {
                while (cleo.canReadLine())
                    if (QString::fromUtf8(cleo.readLine()).trimmed() == "ready") ready = true;
                return ready;
            },
            15000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        if (cleo.state() != QProcess::NotRunning) {
            cleo.closeWriteChannel();
            if (!cleo.waitForFinished(3000)) cleo.kill();
        }
        AssembledClient::TearDown();
    }
    // The list tab of the dictionary text shown by a click on its button of the function bar.
    bool show_tab(int text, QWidget* card) {
        TNY_main_layout& m = form->main_layout();
        QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QList<TOnGraphicButton*> tabs;
        if (!bar || !run_until(
                        [&] {
                            tabs = bar->findChildren<TOnGraphicButton*>("BTN_func_server");
                            // The five list tabs, the notice board and the program button.
                            return bar->isVisible() && tabs.size() == 7;
                        },
                        10000))
            return false;
        for (TOnGraphicButton* b : tabs)
            if (b->toolTip() == dictionary_text(text))
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        return run_until([&] { return m.PA_tab_card->currentWidget() == card; }, 5000);
    }
    bool show_chat_tab() { return show_tab(800010, form->main_layout().CARD_tab_chat); }
    // Further settings of a fixture built on this one (they start in the section "chat").
    [[nodiscard]] virtual QByteArray extra_ini() const { return {}; }
    // Moves the pointer over the list so that the function bar hides.
    void over(QWidget* list) {
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QTest::mouseMove(list, QPoint(list->width() / 2, list->height() / 2));
        run_until([bar] { return !bar->isVisible(); }, 5000);
    }
    static TNY_chatlist_item* row_of(TOnTreeNode* n) {
        return n ? n->DataAs<TNY_chatlist_item>() : nullptr;
    }
    // The row of the room, once it is in the list and was painted (its title box written).
    TNY_chatlist_item* painted_row(TOnTreeviewWidget* tree, const QString& key) {
        TNY_chatlist_item* found = nullptr;
        run_until(
            [&] {
                tree->update();
                for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
                    if (TNY_chatlist_item* r = row_of(n); r && r->Flineinfo &&
                                                          r->Flineinfo->Linekey == key &&
                                                          !r->Ftitle_rect.is_empty())
                        found = r;
                return found != nullptr;
            },
            10000);
        return found;
    }

    QProcess cleo;
    bool ready = false;
};

TEST_F(ChatListRows, TheRoomListShowsPaintedRowsAndCleosLineBringsHerRoomToTheTop) {
    ASSERT_TRUE(show_chat_tab());
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    ASSERT_TRUE(list->isVisible());
    over(list);
    TNY_chatlist_item* team = painted_row(list, "ROOM_DEMO_TEAM");
    ASSERT_TRUE(team);
    // The picture box at x 15, 44 px; the title right of it on the row's upper half.
    EXPECT_EQ(team->Fpic_rect.Left, 15);
    EXPECT_EQ(team->Fpic_rect.Width(), 44);
    EXPECT_EQ(team->Ftitle_rect.Left, team->Fpic_rect.Right + 6);
    EXPECT_GT(team->Flastchat_rect.Top, team->Ftitle_rect.Top);
    grab("chat-list-rows");

    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
    cleo.write(("say " + key + "\tdemo1|demo3\tlunch at noon?\tserver-key\n").toUtf8());
    // Her room comes first: its line is the newest.
    ASSERT_TRUE(run_until(
        [&] {
            TNY_chatlist_item* first = row_of(list->Items.GetFirstNode());
            return first && first->Flineinfo && first->Flineinfo->Linekey == key;
        },
        15000));
    TNY_chatlist_item* cleos = painted_row(list, key);
    ASSERT_TRUE(cleos);
    EXPECT_TRUE(cleos->Flineinfo->caption.contains("lunch"))
        << cleos->Flineinfo->caption.toStdString();
    EXPECT_EQ(cleos->Fpic_rect.Left, 15);
    // The server's count of her room's unread lines puts the badge on its row.
    EXPECT_TRUE(run_until([&] { return cleos->Flineinfo->unread_count == 1; }, 5000));
    run_until([] { return false; }, 300);
    grab("chat-list-new-line");
    // A click selects the team room: its row in the selection colour, its texts readable.
    const TRect r = team->Ftitle_rect;
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.Left + 5, (r.Top + r.Bottom) / 2));
    run_until([] { return false; }, 500);
    over(list);
    grab("chat-list-selected");
}

TEST_F(ChatListRows, TheMessageTabShowsTheWelcomeMemoWithItsPictureAndTime) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800011, m.CARD_tab_msg));
    TOnTreeviewWidget* list = m.TR_recv_msg_list;
    TNY_msglist_item* memo = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            list->update();
            for (TOnTreeNode* n = list->Items.GetFirstNode(); n; n = n->GetNext())
                if (auto* r = n->DataAs<TNY_msglist_item>(); r && r->Fpic_rect.Left == 15) memo = r;
            return memo != nullptr;
        },
        10000));
    EXPECT_EQ(memo->Fpic_rect.Width(), 44);
    over(list);
    run_until([] { return false; }, 300);
    grab("message-list-rows");
}

// The chat tab's recommended answers: the list the server sends, Cleo's question in the room
// the tab shows, the bar's answers and the reply one click sends her.
class RecommendRoad : public ChatListRows {
protected:
    [[nodiscard]] QByteArray extra_ini() const override {
        return "use_recommend=1\n[program]\nvisible_right_tab=1\n";
    }
    // Cleo's chat records, as her client prints them: command, type, room, line, sender, text.
    QList<QStringList> cleo_records() {
        while (cleo.canReadLine()) {
            const QString l = QString::fromUtf8(cleo.readLine()).chopped(1);
            if (l.startsWith("line ")) records.append(l.mid(5).split('\t'));
        }
        return records;
    }
    void say(const QString& key, const QString& text) {
        cleo.write(("say " + key + "\tdemo1|demo3\t" + text + "\tserver-key\n").toUtf8());
    }
    static const TNYChatLineInfo* line_of(TOnChatView* view, const QString& text) {
        for (int i = view->LineCount() - 1; i >= 0; --i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i); l && l->Text == text)
                return l;
        return nullptr;
    }
    QList<QStringList> records;
};

TEST_F(RecommendRoad, CleosQuestionOffersTheMatchingAnswersAndAClickRepliesWithOne) {
    form->resize(1000, 700);
    // A listed id keeps its text; an element that is no object is skipped; keys in any case.
    PL_data_velmor_common_json_cmd(
        R"({"answer_list":[{"answer_id":"A1","keyword":"Meeting","answer_content":"Room 5"},
            {"ANSWER_ID":"A2","Keyword":"meeting","Answer_Content":"I will be there"},
            {"answer_id":"A2","keyword":"noon","answer_content":"changed"}, 7,
            {"answer_id":"A3","keyword":"noon","answer_content":"Lunch is on me"}]})",
        "RECOMMEND_LIST");
    ASSERT_EQ(recommend_list().Count(), 3);
    EXPECT_EQ(recommend_list().find_recommend("A2")->contents, "I will be there");

    ASSERT_TRUE(show_chat_tab());
    TNY_chat_tab* tab = main_chat_tab();
    ASSERT_TRUE(tab);
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    const QString key = make_room_key(false, "demo1|demo3", u'|', true);
    say(key, "hello Ada");
    over(list);
    TNY_chatlist_item* cleos = painted_row(list, key);
    ASSERT_TRUE(cleos);
    const TRect r = cleos->Ftitle_rect;
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.Left + 5, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(run_until(
        [&] { return tab->chat_tab_room && tab->chat_tab_room->room_key() == key; }, 10000));
    ASSERT_TRUE(run_until([&] { return line_of(tab->VIEW_chat, "hello Ada"); }, 10000));
    run_until([] { return false; }, 500);

    const QString question = "shall we have the meeting at noon?";
    say(key, question);
    ASSERT_TRUE(run_until(
        [&] { return tab->PA_chat_recommend->isVisible() && tab->FC_recommend_list.size() == 2; },
        10000))
        << tab->FC_recommend_list.size();
    // Case-sensitive keywords, in list order, one below the other 2 pixels apart.
    TOnGraphicButton* first = tab->FC_recommend_list[0];
    TOnGraphicButton* second = tab->FC_recommend_list[1];
    EXPECT_EQ(first->Code, "I will be there");
    EXPECT_EQ(first->Caption(), "meeting : I will be there");
    EXPECT_EQ(second->Code, "Lunch is on me");
    EXPECT_EQ(second->y(), first->y() + first->height() + 2);
    EXPECT_EQ(first->x(), 10);
    run_until([] { return false; }, 300);
    grab("chat-tab-recommend");

    const TNYChatLineInfo* asked = line_of(tab->VIEW_chat, question);
    ASSERT_TRUE(asked);
    const QString asked_key = asked->Linekey;
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    const QString expected = "RE_KEY=" + asked_key + "|RE_TYPE=" + asked->line_type +
                             "|RE_SENDER=demo3|RE_TEXT=" + question + "|CONTENTS=I will be there";
    QStringList reply;
    ASSERT_TRUE(run_until(
        [&] {
            for (const QStringList& f : cleo_records())
                if (f.size() >= 6 && f[0] == "15784") reply = f;
            return !reply.isEmpty();
        },
        10000));
    EXPECT_EQ(reply[2], key);
    EXPECT_EQ(reply[4], "demo1");
    EXPECT_EQ(reply.mid(5).join('\t'), expected);
    EXPECT_TRUE(run_until([&] { return !tab->PA_chat_recommend->isVisible(); }, 3000));
    EXPECT_TRUE(tab->ED_chat->hasFocus() || !form->isActiveWindow());

    // A new question opens the bar again; an own line closes it.
    say(key, "lunch at noon again?");
    ASSERT_TRUE(run_until([&] { return tab->PA_chat_recommend->isVisible(); }, 10000));
    EXPECT_EQ(tab->FC_recommend_list.size(), 1u);
    TOnGraphicButton* close = tab->BTN_chat_recommend_close;
    EXPECT_EQ(close->x(), tab->PA_chat_recommend->width() - close->width() - 20);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_FALSE(tab->PA_chat_recommend->isVisible());
    EXPECT_TRUE(tab->FC_recommend_list.empty());
    say(key, "the meeting moved?");
    ASSERT_TRUE(run_until([&] { return tab->PA_chat_recommend->isVisible(); }, 10000));
    type_into_chat_input(tab->ED_chat, "yes noon");
    QTest::keyClick(tab->ED_chat, Qt::Key_Return);
    EXPECT_TRUE(run_until([&] { return !tab->PA_chat_recommend->isVisible(); }, 10000));
}

}  // namespace
