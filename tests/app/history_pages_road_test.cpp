// A room longer than a page in the assembled client: the wheel at the top of the chat tab's
// transcript and of the room's chat window asks for the older pages, and every line of the room
// comes in above the ones shown, once and in time order.
#include <QWheelEvent>

#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "model/chat_room_lists.h"
#include "room/chat_form.h"
#include "views/chat_tab.h"

namespace {

constexpr int kLines = 200;
const QString kRoom = QStringLiteral("ROOM_HISTORY_PAGES");

class HistoryPagesRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        QJsonArray lines;
        for (int i = 1; i <= kLines; ++i) {
            const QDateTime at = QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(60 * i);
            lines.append(QJsonObject{{"key", QString::number(2000000000000000LL + i)},
                                     {"from", i % 2 ? "demo3" : "demo1"},
                                     {"type", "U"},
                                     {"date", at.toString("yyyyMMddHHmmss")},
                                     {"contents", text(i)}});
        }
        extra_rooms.append(QJsonObject{{"key", kRoom},
                                       {"title", "Long history"},
                                       {"members", QJsonArray{"demo1", "demo3"}},
                                       {"lines", lines}});
        ASSERT_TRUE(start_client({rule("FUNC_CHAT_1"), rule("FUNC_MSG_1")},
                                 "\n[chat]\nchat_use_open_window=0\n[program]\n"
                                 "visible_right_tab=1\n"));
        ASSERT_TRUE(log_in());
        form->resize(1000, 700);
        ASSERT_TRUE(start_button_ran());
        ASSERT_TRUE(show_chat_tab());
        over(form->main_layout().TR_chat_list);
    }
    // The room's chat window by a double click on its row; null when it does not come up.
    TFM_chat* open_window();
    static QString text(int i) {
        return QStringLiteral("history line %1").arg(i, 3, 10, QChar(u'0'));
    }
    // The room's lines the view shows, top to bottom.
    static QStringList shown(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
                l && l->Text.startsWith("history line "))
                out << l->Text;
        return out;
    }
    // The first page is in; then the wheel turns up at the top until the room's first line
    // shows (or 400 turns went by).
    void scroll_to_first_line(TOnChatView* view) {
        ASSERT_TRUE(run_until([&] { return shown(view).contains(text(kLines)); }, 10000));
        const int first_page = int(shown(view).size());
        ASSERT_LT(first_page, kLines) << "the first page holds the whole room";
        for (int turn = 0; turn < 400 && !shown(view).contains(text(1)); ++turn) {
            const QPointF at = view->rect().center();
            QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            run_until([] { return false; }, 30);
        }
        QStringList all;
        for (int i = 1; i <= kLines; ++i) all << text(i);
        const QStringList now = shown(view);
        EXPECT_TRUE(now == all) << "first page " << first_page << " lines; now " << now.size()
                                << ": " << qPrintable(now.value(0)) << " .. "
                                << qPrintable(now.value(now.size() - 1));
    }
};

TEST_F(HistoryPagesRoad, TheWheelAtTheTopOfTheChatTabBringsTheOlderPages) {
    ASSERT_TRUE(click_room_row(form->main_layout().TR_chat_list, kRoom));
    TNY_chat_tab* tab = main_chat_tab();
    ASSERT_NO_FATAL_FAILURE(scroll_to_first_line(tab->VIEW_chat));
    grab("chat-tab-history-first-line");
}

TEST_F(HistoryPagesRoad, TheWheelAtTheTopOfTheChatWindowBringsTheOlderPages) {
    TFM_chat* chat = open_window();
    ASSERT_TRUE(chat);
    ASSERT_NO_FATAL_FAILURE(scroll_to_first_line(chat->VIEW_chat));
    chat->close();
}

TFM_chat* HistoryPagesRoad::open_window() {
    TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
    TNY_chatlist_item* row = painted_row(list, kRoom);
    if (!row) return nullptr;
    const TRect t = row->Ftitle_rect;
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(t.Left + 5, (t.Top + t.Bottom) / 2));
    TFM_chat* chat = nullptr;
    if (!run_until(
            [&] {
                chat = shown_window<TFM_chat>();
                return chat && chat->room_item();
            },
            5000))
        return nullptr;
    chat->resize(600, 400);
    return chat;
}

}  // namespace
