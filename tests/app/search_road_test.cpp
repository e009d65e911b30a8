// The search window in the assembled client: the function bar's search button opens it, the
// unified box finds the demo organisation's people at the person server, and the memo card
// finds the user's stored memos, whose reply to all opens a compose window without oneself.
// Every step is an input event.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "controls/on_list_view.h"
#include "controls/on_treeview_widget.h"
#include "core/record_defaults.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_list_editor.h"
#include "forms/form_list.h"
#include "localdb/memo_store.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/contacts_item.h"
#include "search/search_form.h"

namespace {

class SearchRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        if (TFM_srh_user* w = srh_user_form()) {
            w->FC_force_close = true;
            w->close();
        }
        AssembledClient::TearDown();
    }
    static void click(TOnGraphicButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center(), apart());
    }
    // The row of the stored memo once the memo card's read is over; null when it is not listed.
    static TOnTreeNode* memo_row(TFM_srh_user* w, const QString& key) {
        TOnTreeNode* row = nullptr;
        run_until(
            [&] {
                if (w->TR_search_msg_list->FSyncData) return false;
                for (TOnTreeNode* n : w->TR_search_msg_list->Items.Nodes())
                    if (auto* m = n->DataAs<TNY_local_message>(); m && m->msg_key == key) row = n;
                return row != nullptr;
            },
            10000);
        return row;
    }
    // The memo card searched for the keyword and the memo of the key clicked in its list; true
    // once the memo pane shows it.
    static bool show_found_memo(TFM_srh_user* w, const QString& keyword, const QString& key) {
        click(w->BTN_search_msg);
        QTest::keyClicks(w->ED_search_msg_keyword, keyword);
        click(w->BTN_search_msg_filter);
        TOnTreeNode* row = memo_row(w, key);
        if (!row) return false;
        const TRect r = w->TR_search_msg_list->DisplayRect(row);
        QTest::mouseClick(w->TR_search_msg_list, Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
        return run_until([&] { return w->PA_search_msg_view->isVisible(); }, 5000);
    }
    // Calls act once for each event the application delivers, until it returns true.
    class TWatch : public QObject {
    public:
        TWatch(std::function<bool(QObject*, QEvent*)> act) : act_(std::move(act)) {
            qApp->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (act_ && act_(o, e)) act_ = nullptr;
            return false;
        }

    private:
        std::function<bool(QObject*, QEvent*)> act_;
    };
    // A memo Ben sent Ada a while ago, kept in her store; false when it could not be stored.
    static bool store_memo_from_ben(const QString& key, const QString& subject, const QString& text,
                                    int seconds_ago, bool read) {
        TNY_info_message_record memo;
        memo.msg_key = key;
        memo.msg_kind = "recv";
        memo.msg_gubun = "COMMON";
        memo.subject = subject;
        memo.send_id = "demo2";
        memo.send_name = "Ben Demo";
        memo.send_date =
            QDateTime::currentDateTime().addSecs(-seconds_ago).toString("yyyyMMddHHmmss") + "000";
        memo.dest_recvids = "demo1|";
        memo.dest_recvnames = "Ada Demo";
        memo.srh_contents = text;
        memo.decypt_content = "<p>" + text + "</p>";
        if (read) memo.read_date = memo.send_date;
        QString error;
        return insert_tbl_message(memo, false, error);
    }
    // The search window, opened by the function bar's search button; null when it does not
    // come.
    TFM_srh_user* search_window_by_button() {
        TOnGraphicButton* button = func_button("DEMO_SEARCH");
        if (!button) return nullptr;
        click(button);
        TFM_srh_user* w = nullptr;
        return run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000) ? w
                                                                                        : nullptr;
    }
    static TFM_send_msg* compose_window() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_send_msg*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
};

}  // namespace

TEST_F(SearchRoad, TheSearchButtonOpensTheWindowThatFindsPeopleAndMemos) {
    TOnGraphicButton* button = func_button("DEMO_SEARCH");
    ASSERT_NE(button, nullptr);
    click(button);
    TFM_srh_user* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000));
    EXPECT_EQ(w->CARD_search->currentWidget(), w->CARD_user);
    click(button);
    EXPECT_EQ(srh_user_form(), w) << "one window";

    // The rule set turns the unified box on: "demo" finds the four demo people.
    ASSERT_TRUE(w->ED_all->isVisible());
    QTest::keyClicks(w->ED_all, "Demo");
    QTest::keyClick(w->ED_all, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !w->result_ids().isEmpty(); }, 10000));
    const QStringList ids = w->result_ids();
    for (const char* id : {"demo1", "demo2", "demo3", "demo4"})
        EXPECT_TRUE(ids.contains(id)) << id << " in " << qPrintable(ids.join(','));
    // The shown columns share the whole list: the names and companies stand whole.
    TOnListview* list = w->LV_result;
    int widths = 0;
    for (int i = 0; i < list->ColumnCount(); ++i) widths += list->ColumnWidth(i);
    EXPECT_GE(widths, list->width() - 4 - list->ColumnCount());
    EXPECT_GT(list->ColumnWidth(1), list->fontMetrics().horizontalAdvance("Cleo Demo") + 8);
    QDir().mkpath(NY_SCREENS_DIR);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search-road-people.png"));

    // A memo Ben sent to Ada and Cleo, kept in Ada's store.
    TNY_info_message_record memo;
    memo.msg_key = "SRH_ROAD_1";
    memo.msg_kind = "recv";
    memo.msg_gubun = "COMMON";
    memo.subject = "Quarterly figures";
    memo.send_id = "demo2";
    memo.send_name = "Ben Demo";
    memo.send_date = QDateTime::currentDateTime().addSecs(-3600).toString("yyyyMMddHHmmss") + "000";
    memo.dest_recvids = "demo1|demo3|";
    memo.dest_recvnames = "Ada Demo,Cleo Demo";
    memo.srh_contents = "the figures";
    memo.decypt_content = "<p>the figures</p>";
    memo.read_date = memo.send_date;
    QString error;
    ASSERT_TRUE(insert_tbl_message(memo, false, error)) << qPrintable(error);
    ASSERT_TRUE(db_exists_message("SRH_ROAD_1", "recv"));

    click(w->BTN_search_msg);
    QTest::keyClicks(w->ED_search_msg_keyword, "Ben");
    QTest::keyClick(w->ED_search_msg_keyword, Qt::Key_Return);
    TOnTreeNode* row = memo_row(w, "SRH_ROAD_1");
    ASSERT_NE(row, nullptr);
    w->TR_search_msg_list->MakeVisible(row);
    const TRect r = w->TR_search_msg_list->DisplayRect(row);
    QTest::mouseClick(w->TR_search_msg_list, Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
    ASSERT_TRUE(run_until([&] { return w->PA_search_msg_view->isVisible(); }, 5000));
    EXPECT_EQ(w->LA_msg_subject_text->text(), "Quarterly figures");
    run_until([] { return false; }, 300);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search-road-memo.png"));

    click(w->BTN_tab_reply_all_msg);
    TFM_send_msg* compose = nullptr;
    ASSERT_TRUE(run_until([&] { return (compose = compose_window()) != nullptr; }, 10000));
    const QString to = compose->ED_dest_user->user_ids();
    EXPECT_TRUE(to.contains("demo2")) << qPrintable(to);
    EXPECT_TRUE(to.contains("demo3")) << qPrintable(to);
    EXPECT_FALSE(to.contains("demo1")) << qPrintable(to);
    compose->close();
}

TEST_F(SearchRoad, TheMemoPaneShowsTheReceiptStripPictureFoldsAndPrints) {
    TOnGraphicButton* button = func_button("DEMO_SEARCH");
    ASSERT_NE(button, nullptr);
    // A memo Ada reserved for Ben with Cleo in copy and a file attached.
    TNY_info_message_record memo;
    memo.msg_key = "SRH_ROAD_RES";
    memo.msg_kind = "send";
    memo.msg_gubun = "COMMON";
    memo.subject = "Team outing vote";
    memo.send_id = "demo1";
    memo.send_name = "Ada Demo";
    memo.send_date = QDateTime::currentDateTime().addSecs(-600).toString("yyyyMMddHHmmss") + "000";
    memo.res_date = QDateTime::currentDateTime().addDays(2).toString("yyyyMMddHHmmss") + "000";
    memo.dest_recvids = "demo2|";
    memo.dest_recvnames = "Ben Demo";
    memo.dest_refer_recvids = "demo3|";
    memo.dest_refer_recvnames = "Cleo Demo";
    memo.srh_contents = "where shall we go";
    memo.decypt_content = "<p>where shall we go</p>";
    memo.file_list = "1|places.pdf|2048|srv_places";
    QString error;
    ASSERT_TRUE(insert_tbl_message(memo, false, error)) << qPrintable(error);

    click(button);
    TFM_srh_user* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = srh_user_form()) && w->showing_end; }, 5000));
    ASSERT_TRUE(show_found_memo(w, "outing", "SRH_ROAD_RES"));
    EXPECT_TRUE(w->SP_res_panel->isVisible());
    EXPECT_FALSE(w->BTN_res_date->Caption().isEmpty());
    EXPECT_FALSE(w->IMG_msg_users->pixmap().isNull());
    ASSERT_TRUE(w->LA_msg_recv_refer_user->isVisible());
    ASSERT_TRUE(w->LV_msg_files->isVisible());
    run_until([] { return false; }, 300);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search-road-memo-strip.png"));
    click(w->BTN_msg_recv_open);
    EXPECT_FALSE(w->LA_msg_recv_refer_user->isVisible());
    click(w->BTN_msg_file_open);
    EXPECT_FALSE(w->LV_msg_files->isVisible());
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/search-road-memo-folded.png"));
    click(w->BTN_msg_file_open);
    EXPECT_TRUE(w->LV_msg_files->isVisible());

    // The more menu prints the memo: its header block before the body, in the preview.
    click(w->BTN_tab_more_msg);
    ASSERT_TRUE(run_until([&] { return w->PM_new_msg_menu->isVisible(); }, 3000));
    ASSERT_TRUE(w->PM_msg_print->isVisible());
    grab_with("search-road-memo-print-menu", w->PM_new_msg_menu);
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_print_preview);
    QTest::mouseClick(w->PM_new_msg_menu, Qt::LeftButton, {},
                      w->PM_new_msg_menu->actionGeometry(w->PM_msg_print).center());
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 5000));
    const TNY_dialog_question& q = script.asked().front();
    ASSERT_EQ(q.kind, udk_print_preview);
    const QString html = q.text("html");
    EXPECT_TRUE(html.contains("Team outing vote")) << qPrintable(html.left(2000));
    EXPECT_TRUE(html.contains("places.pdf")) << qPrintable(html.left(2000));
    EXPECT_LT(html.indexOf("Team outing vote"), html.indexOf("where shall we go"));
}

TEST_F(SearchRoad, AMemoForwardedWhileTheListIsReadAnewQuotesTheMemoAsItWas) {
    ASSERT_TRUE(store_memo_from_ben("SRH_ROAD_FW", "Budget draft", "numbers inside", 60, false));

    TFM_srh_user* w = search_window_by_button();
    ASSERT_TRUE(w);
    ASSERT_TRUE(show_found_memo(w, "Budget", "SRH_ROAD_FW"));
    // While the compose window is being made the person picks the sent memos: the list is read
    // anew and the forwarded memo's row is gone.
    QPointer<TFM_srh_user> window(w);
    bool picked = false;
    TWatch watch([&](QObject* o, QEvent* e) {
        if (e->type() != QEvent::Show || !qobject_cast<TFM_send_msg*>(o)) return false;
        QTimer::singleShot(0, qApp, [&, window] {
            if (!window) return;
            click(window->BTN_msg_send);
            picked = true;
        });
        return true;
    });
    click(w->BTN_tab_forward_msg);
    TFM_send_msg* compose = nullptr;
    ASSERT_TRUE(run_until([&] { return (compose = compose_window()) && picked; }, 10000));
    ASSERT_TRUE(run_until([&] { return compose->working_end; }, 10000));
    EXPECT_EQ(compose->ED_subject->Text(), "Fwd: Budget draft");
    EXPECT_EQ(compose->FC_reply_key, "SRH_ROAD_FW");
    EXPECT_TRUE(compose->DED_content->html().contains("numbers inside"));
    compose->FC_data = compose->DED_content->html();
    compose->close();
}

// With the demo's server settings the login reads the room list: a new user's search finds
// his group rooms before he has ever shown his chat list.
class SearchRoadFirstLogin : public SearchRoad {
protected:
    void SetUp() override {
        server_settings = true;
        SearchRoad::SetUp();
    }
};

TEST_F(SearchRoadFirstLogin, TheChatCardListsTheRoomsOfANewUser) {
    TFM_srh_user* w = search_window_by_button();
    ASSERT_TRUE(w);
    click(w->BTN_search_chat);
    ASSERT_TRUE(run_until([&] { return w->BTN_chat_n->isVisible(); }, 3000));
    click(w->BTN_chat_n);
    QStringList keys;
    EXPECT_TRUE(run_until(
        [&] {
            keys.clear();
            for (TOnTreeNode* n : w->TR_search_chat_list->Items.Nodes())
                if (const auto* room = n->DataAs<TNY_local_chat_room>()) keys << room->room_key;
            return keys.contains("ROOM_DEMO_TEAM");
        },
        10000))
        << qPrintable(keys.join("|"));
    EXPECT_FALSE(w->LA_search_chat_list_empty->isVisible());
}

TEST_F(SearchRoad, TheChosenKindOfEachCardStandsOutFromTheOthers) {
    TFM_srh_user* w = search_window_by_button();
    ASSERT_TRUE(w);
    // The fill beside the caption, inside the outline.
    const auto fill = [](TOnGraphicButton* b) {
        return b->grab().toImage().pixelColor(6, b->height() / 2).name().toStdString();
    };
    struct Card {
        TOnGraphicButton* tab;
        TOnGraphicButton* first;
        TOnGraphicButton* other;
    };
    for (const Card& card : {Card{w->BTN_search_chat, w->BTN_chat_1, w->BTN_chat_n},
                             Card{w->BTN_search_msg, w->BTN_msg_all, w->BTN_msg_recv}}) {
        click(card.tab);
        ASSERT_TRUE(run_until([&] { return card.other->isVisible(); }, 3000));
        EXPECT_EQ(fill(card.first), "#e6e6e6") << qPrintable(card.first->objectName());
        EXPECT_EQ(fill(card.other), "#ffffff") << qPrintable(card.other->objectName());
        click(card.other);
        EXPECT_EQ(fill(card.other), "#e6e6e6") << qPrintable(card.other->objectName());
        EXPECT_EQ(fill(card.first), "#ffffff") << qPrintable(card.first->objectName());
    }
}

TEST_F(SearchRoad, AFoundPersonsCardOpensBesideTheRowDoubleClicked) {
    TFM_srh_user* w = search_window_by_button();
    ASSERT_TRUE(w);
    QTest::keyClicks(w->ED_all, "Demo");
    QTest::keyClick(w->ED_all, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return w->result_ids().contains("demo3"); }, 10000));
    const int row = int(w->result_ids().indexOf("demo3"));
    TOnListview* list = w->LV_result;
    const QRect r = list->ItemRect(row);
    ASSERT_FALSE(r.isEmpty());
    QWidget* port = list->View()->viewport();
    const QPoint at = port->mapFrom(list, r.center());
    QTest::mouseClick(port, Qt::LeftButton, {}, at, apart());
    QTest::mouseDClick(port, Qt::LeftButton, {}, at, apart());
    QWidget* card = shown_profile_card("demo3");
    ASSERT_TRUE(card);
    // Just below the row (or above it at the screen's foot), at the row's left, not wherever
    // the person's last click elsewhere left it.
    const QRect shown(list->mapToGlobal(r.topLeft()), r.size());
    const QRect frame = card->geometry();
    EXPECT_LE(std::abs(frame.left() - (shown.left() - 10)), 2)
        << frame.left() << " for a row at " << shown.left();
    EXPECT_TRUE(std::abs(frame.top() - (shown.bottom() + 1)) <= 2 ||
                std::abs(frame.bottom() + 1 - shown.top()) <= 2)
        << "card " << frame.top() << "-" << frame.bottom() << ", row " << shown.top() << "-"
        << shown.bottom();
    card->close();
}

TEST_F(SearchRoad, AFoundMemosSenderLabelOpensTheSendersCardAtTheLabel) {
    ASSERT_TRUE(store_memo_from_ben("SRH_ROAD_CARD", "Stand-up notes", "notes", 600, true));
    TFM_srh_user* w = search_window_by_button();
    ASSERT_TRUE(w);
    ASSERT_TRUE(show_found_memo(w, "Stand-up", "SRH_ROAD_CARD"));
    ASSERT_TRUE(run_until([&] { return w->LA_msg_send_user->isVisible(); }, 5000));
    // Wherever a click elsewhere left Ben's rectangle, the card stands at the label.
    TNY_contacts_item* ben = find_contacts_item_of_id("demo2");
    ASSERT_TRUE(ben);
    ben->Fmouse_rect = {};
    QTest::mouseClick(w->LA_msg_send_user, Qt::LeftButton, {}, w->LA_msg_send_user->rect().center(),
                      apart());
    QWidget* card = shown_profile_card("demo2");
    ASSERT_TRUE(card);
    const QRect label(w->LA_msg_send_user->mapToGlobal(QPoint(0, 0)), w->LA_msg_send_user->size());
    const QRect c = card->geometry();
    // Under the label from its left (moved left as far as the screen's edge asks).
    EXPECT_TRUE(c.left() <= label.left() && c.right() >= label.left())
        << "card " << c.left() << "-" << c.right() << ", label " << label.left();
    EXPECT_TRUE(std::abs(c.top() - (label.bottom() + 1)) <= 2 ||
                std::abs(c.bottom() + 1 - label.top()) <= 2)
        << "card " << c.top() << "-" << c.bottom() << ", label " << label.top() << "-"
        << label.bottom();
    card->close();
}
