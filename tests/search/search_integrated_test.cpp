// The search window's integrated card over a memo store and a collection store on real files:
// the bar of each radio button, the periods, the memo and file look-ups and what a double
// click opens.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include "chat_search_lines.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "fetch/local_lookups.h"
#include "fetch/local_memo_requests.h"
#include "fetch/rest_requests.h"
#include "localdb/collection_store.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/work_records.h"
#include "peers/http_peer.h"
#include "search_fixture.h"

namespace {

// Clicks near the left edge, at half height, because a radio button reacts only on its indicator
// and label, and the middle of a wide one can miss both. A real click also runs the handlers that
// a plain setChecked() could bypass.
void choose(QRadioButton* rb) {
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
}

// Replaces the former keyword and starts the search with Return, as a user would. Most callers
// read the result straight afterwards without waiting.
void box_search(TFM_srh_user* w, const QString& keyword) {
    w->ED_keyword->setText(keyword);
    QTest::keyClick(w->ED_keyword, Qt::Key_Return);
}

// Collects one text per node in display order. Nodes whose data is not a T are skipped, so the
// list can be shorter than the tree.
template <class T>
QStringList texts(TOnTreeviewWidget* tree, QString (*of)(const T&)) {
    QStringList out;
    for (TOnTreeNode* n : tree->Items.Nodes())
        if (const T* t = n->DataAs<T>()) out << of(*t);
    return out;
}

QString memo_key(const TNY_local_message& m) {
    return m.msg_key;
}
// Joins origin and file name, as in "msg:plan.pdf", so one comparison checks both.
QString file_row(const TNY_collection_data& c) {
    return c.gubun + ":" + c.content;
}

}  // namespace

TEST(SearchBoxPeriod, IndexesGiveTheirHoursAndACustomPeriodTheWholeDays) {
    // A fixed moment keeps the expected stamps constant. From 10 March 2026, index 3 goes back 7
    // days to 3 March and index 4 goes back 30 days to 8 February.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    struct Case {
        int index;
        const char *start, *end;
    };
    // The ends use 999999 as the time: it is no real hour, but as text it sorts after 235959 and
    // so takes in the whole last day. Index 8 without dates starts at 18991230, day zero of the
    // OLE date type, which leaves the start practically open.
    const Case cases[] = {
        {0, "00000000000000", "99999999999999"}, {1, "20260309000000", "20260310999999"},
        {2, "20260310000000", "20260310999999"}, {3, "20260303000000", "20260310999999"},
        {4, "20260208000000", "20260310999999"}, {7, "20250310000000", "20260310999999"},
        {8, "18991230000000", "20260310999999"}};
    for (const Case& c : cases) {
        const TNY_srh_box_period p = srh_box_period(c.index, now, {}, {});
        EXPECT_EQ(p.start, c.start) << c.index;
        EXPECT_EQ(p.end, c.end) << c.index;
    }
    const TNY_srh_box_period custom = srh_box_period(8, now, "20260101", "20260131");
    EXPECT_EQ(custom.start, "20260101000000");
    EXPECT_EQ(custom.end, "20260131999999");
    EXPECT_EQ(srh_box_period(0, now, "20260101", "20260131").end, "99999999999999")
        << "index 0 searches the whole time";
}

// Adds the real local memo, look-up and REST requests to the fixture, so that searches on the
// integrated card reach the store and the test's HTTP peer. Opening a result is recorded instead
// of carried out.
class SearchBoxTest : public SearchWindowTest {
protected:
    void SetUp() override {
        SearchWindowTest::SetUp();
        install_local_memo_requests();
        install_local_lookups();
        install_rest_requests();
        // Works on a copy of the calls the base class has just installed, so its recorders stay in
        // place and only two functions are added. That is why the base SetUp has to run first.
        TNY_srh_user_calls c = srh_user_calls();
        c.open_stored_memo = [this](TFM_srh_user*, const TNY_local_message& m) {
            opened << m.msg_key + "/" + m.msg_kind;
        };
        c.open_chat_line = [this](TFM_srh_user*, const QString& room, const QString& line) {
            opened << room + "@" + line;
        };
        set_srh_user_calls(c);
    }
    // Holds two forms: "key/kind" for a memo and "room@line" for a chat line.
    QStringList opened;
};

TEST_F(SearchBoxTest, EachRadioSetsUpItsListsAndEmptyKeywordsAreRefused) {
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CARD_search->currentWidget(), w->CARD_box);
    EXPECT_TRUE(w->RB_chat->isChecked());
    EXPECT_EQ(w->CB_term->count(), 9);
    EXPECT_FALSE(w->CB_type->isVisible());
    EXPECT_TRUE(w->CB_target->isVisible());
    // The phone radio depends on a setting that the default configuration leaves off; the call
    // history test switches it on before opening the window.
    EXPECT_FALSE(w->RB_phone->isVisible());
    choose(w->RB_msg);
    EXPECT_EQ(w->FC_last_rb, w->RB_msg);
    EXPECT_EQ(w->CB_type->count(), 3);
    EXPECT_EQ(w->CB_target->count(), 5);
    EXPECT_TRUE(w->TR_msg_list->isVisible() || !w->TR_chat_list->isVisible());
    choose(w->RB_file);
    EXPECT_EQ(w->CB_term->count(), 4);
    EXPECT_EQ(w->CB_term->itemText(1), dictionary_text(10000218)) << "named by its period";
    EXPECT_FALSE(w->CB_target->isVisible());
    // A keyword of blanks counts as empty. Comparing the whole hint list also shows that none of
    // the earlier steps gave a hint.
    box_search(w, "  ");
    EXPECT_EQ(hints, QStringList{dictionary_text(8000432)});

    // The custom period asks the date card; cancelling clears the dates and the choice.
    choose(w->RB_msg);
    {
        // The answer has to be queued before the signal, because the date card is asked while the
        // signal is being handled. The block limits this script to one question.
        TNY_dialog_script script;
        script.answer(umk_ok, "20260101|20260131", udk_input);
        w->CB_term->setCurrentIndex(8);
        // Sent by hand, since setCurrentIndex() does not emit activated(), which stands for a
        // choice made by the user.
        emit w->CB_term->activated(8);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].variant, int(uik_search_local));
    }
    // The entry takes the chosen dates as its text without the century: 20260101 and 20260131
    // become "260101 - 260131".
    EXPECT_EQ(w->CB_term->currentText(), "260101 - 260131");
    EXPECT_EQ(w->FC_st_date, "20260101");
    {
        TNY_dialog_script script;
        script.answer(umk_cancel, {}, udk_input);
        // The index is not set again: a combo box also emits activated() when the user picks the
        // entry that is already current.
        emit w->CB_term->activated(8);
    }
    EXPECT_TRUE(w->FC_st_date.isEmpty());
    EXPECT_EQ(w->CB_term->currentIndex(), -1);
}

TEST_F(SearchBoxTest, TheMemoRadioFindsReceivedAndRetractedMemosAndOpensThem) {
    const QDate today = QDate::currentDate();
    // Two received memos match "budget" and the sent one does not. R2 is one minute newer than R1,
    // which fixes the order of the result.
    store("R1", "recv", stamp_on(today, 1), "budget plan");
    store("R2", "recv", stamp_on(today, 2), "budget cut", "kim|", "Y");
    store("S1", "send", stamp_on(today, 3), "holiday", "lee|");
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    choose(w->RB_msg);
    w->CB_target->setCurrentIndex(0);
    box_search(w, "budget");
    ASSERT_TRUE(w->TR_msg_list->isVisible());
    EXPECT_EQ(texts<TNY_local_message>(w->TR_msg_list, memo_key), (QStringList{"R2", "R1"}));
    const auto* retracted = w->TR_msg_list->Items.GetFirstNode()->DataAs<TNY_local_message>();
    // The memo was found by its stored subject "budget cut", yet the row shows the dictionary's
    // text in place of that subject.
    EXPECT_EQ(retracted->msg_subject, dictionary_text(8000461));
    grab(w, "search_box_memos");
    // Despite the variable's name this is the second row, the memo R1 that has not been retracted.
    TOnTreeNode* first = w->TR_msg_list->Items.Item(1);
    w->TR_msg_list->SetSelectedNode(first);
    const TRect r = w->TR_msg_list->DisplayRect(first);
    QTest::mouseDClick(w->TR_msg_list, Qt::LeftButton, {},
                       QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(opened, QStringList{"R1/recv"});
    // A search without results has to replace the rows of the one before, so the list gives way to
    // the label.
    box_search(w, "nothing like it");
    EXPECT_FALSE(w->TR_msg_list->isVisible());
    EXPECT_TRUE(w->LA_box_empty->isVisible());
    EXPECT_EQ(w->LA_box_empty->text(), dictionary_text(8000521));
}

TEST_F(SearchBoxTest, TheFileRadioListsEachFileOfAMemoAndOpensWhereItCameFrom) {
    const QString now = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    // The memo itself is stored besides its collection entry, because a double click on one of its
    // files has to find it again by the key M3.
    store("M3", "recv", stamp_on(QDate::currentDate(), 1), "three files");
    // Twelve fields separated by bars, four per file, with the file name second in each group. One
    // collection entry therefore has to give three rows.
    ASSERT_TRUE(db_insert_collection_message("msg", "M3", now,
                                             "1|plan.pdf|100|x|2|team.xlsx|200|y|3|photo.png|300|z",
                                             "three files", "Lee", "lee"));
    ASSERT_TRUE(db_insert_collection("chat", "ROOM1", "L77", "minutes.docx", "Park", "park", now));
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    choose(w->RB_file);
    // Used as a pattern in a LIKE, a bare percent sign would match all names; no file name
    // contains one, so zero rows prove that it is taken literally.
    box_search(w, "%");
    QStringList rows = texts<TNY_collection_data>(w->TR_file_list, file_row);
    EXPECT_EQ(rows.size(), 0) << "the keyword is matched as text";
    box_search(w, ".");
    rows = texts<TNY_collection_data>(w->TR_file_list, file_row);
    EXPECT_EQ(rows.size(), 4) << qPrintable(rows.join(','));
    EXPECT_TRUE(rows.contains("msg:plan.pdf"));
    EXPECT_TRUE(rows.contains("msg:team.xlsx"));
    EXPECT_TRUE(rows.contains("msg:photo.png"));
    EXPECT_TRUE(rows.contains("chat:minutes.docx"));
    EXPECT_TRUE(w->TR_file_list->FLastReadData) << "fewer than a page";
    grab(w, "search_box_files");
    // Opens the rows one after another without relying on their order. Each is scrolled into view
    // before its rectangle is read, so that the click lands on it.
    for (TOnTreeNode* n : w->TR_file_list->Items.Nodes()) {
        w->TR_file_list->SetSelectedNode(n);
        w->TR_file_list->MakeVisible(n);
        const TRect r = w->TR_file_list->DisplayRect(n);
        QTest::mouseDClick(w->TR_file_list, Qt::LeftButton, {},
                           QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2));
    }
    EXPECT_TRUE(opened.contains("ROOM1@L77")) << qPrintable(opened.join(','));
    EXPECT_TRUE(opened.contains("M3/recv")) << "the memo of a memo file is read by its key";
}

TEST_F(SearchBoxTest, TheChatRadioShowsLinesOfListedRoomsByKindAndState) {
    // Pushes the room into the program's main room list, which the search consults for kind, state
    // and title; the list keeps it until it is cleared at the end of the test.
    const auto room = [](const QString& key, const QString& gubun, const QString& state) {
        auto* r = new TNY_chat_room_item(&chat_room_list_main());
        r->set_room_key(key);
        r->Fchat_gubun = gubun;
        r->Froom_state = state;
        r->Fmy_room_title = "Room " + key;
        chat_room_list_main().Push(r);
    };
    // RA is an ordinary room, RL has the state "O" of a room that was left, and RO is of the open
    // kind. RX, used by the last line below, is deliberately not listed.
    room("RA", "chat", "");
    room("RL", "chat", "O");
    room("RO", "open", "");
    const auto line = [](const QString& room_key, const QString& key, const QString& type,
                         const QString& contents) {
        // Writes straight into the search index. A failed ASSERT here leaves only this lambda, and
        // the test itself goes on.
        TNY_db_session s(chat_search_connection());
        ASSERT_TRUE(s);
        TNY_sqlite_statement st = s.prepare(
            "insert into tbl_chat_line_srh(room_key, line_key, line_num_date, chat_type, "
            "chat_send_id, chat_users, chat_title, chat_gubun, chat_contents) values(:r, :k, :k, "
            ":t, 'lee', 'Kim,Lee', 'Team', 'chat', :c)");
        st.bind(":r", room_key);
        // The statement names :k twice, and SQLite gives both places the one bound value, so line
        // key and line date are equal.
        st.bind(":k", key);
        st.bind(":t", type);
        st.bind(":c", contents);
        ASSERT_TRUE(st.exec()) << st.error().toStdString();
    };
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    line("RA", day + "090000", "U", "launch plan");
    line("RA", day + "100000", "U", "launch date");
    line("RL", day + "110000", "U", "launch in a left room");
    line("RO", day + "120000", "U", "launch in an open room");
    line("RX", day + "130000", "U", "launch in no list");
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    box_search(w, "launch");
    QStringList keys;
    for (TOnTreeNode* n : w->TR_chat_list->Items.Nodes())
        keys << n->DataAs<TNY_local_chat_room>()->last_line_key;
    // Five lines contain the word but only RA's two remain: RL was left, RO is of another kind and
    // RX is in no list.
    EXPECT_EQ(keys, (QStringList{day + "100000", day + "090000"})) << "newest first";
    grab(w, "search_box_chats");
    // Left rooms with the check box; the open kind shows the open rooms.
    w->CB_view_out_room->setChecked(true);
    box_search(w, "launch");
    // RA's two lines and the one of the left room RL; RO and RX stay out.
    EXPECT_EQ(w->TR_chat_list->Items.Count(), 3);
    // The indexed lines all carry the kind 'chat', even the one in RO. Finding RO alone under this
    // choice shows that the kind comes from the listed room, not from the line.
    w->CB_type->setCurrentIndex(1);
    box_search(w, "launch");
    ASSERT_EQ(w->TR_chat_list->Items.Count(), 1);
    EXPECT_EQ(w->TR_chat_list->Items.GetFirstNode()->DataAs<TNY_local_chat_room>()->room_key, "RO");
    TOnTreeNode* first = w->TR_chat_list->Items.GetFirstNode();
    w->TR_chat_list->SetSelectedNode(first);
    const TRect r = w->TR_chat_list->DisplayRect(first);
    QTest::mouseDClick(w->TR_chat_list, Qt::LeftButton, {},
                       QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(opened, QStringList{"RO@" + day + "120000"});
    // The fixture's TearDown does not touch the room list, so the rooms must be removed here or
    // they would turn up in the next test.
    chat_room_list_main().clear_all_chat_rooms();
}

TEST_F(SearchBoxTest, AMemoSearchStopsAtItsCapAndSaysSo) {
    const QDate today = QDate::currentDate();
    // 1002 memos are two more than the cap, so the search has to leave some out. Keys run from
    // C0000 to C1001.
    for (int n = 0; n < 1002; ++n)
        store(QStringLiteral("C%1").arg(n, 4, 10, QChar('0')), "recv", stamp_on(today, 0),
              "common word");
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    choose(w->RB_msg);
    box_search(w, "common");
    EXPECT_EQ(w->TR_msg_list->Items.Count(), 1000);
    // The dictionary text has a %s for the number, filled in here with the cap.
    EXPECT_TRUE(hints.contains(dictionary_text(8001961).replace("%s", "1000")));
}

TEST(SearchCallHistory, TheRequestCarriesTheCardsChoicesInTheServicesOrder) {
    TNY_call_history_query q;
    q.user_id = "kim";
    q.secret = "s";
    q.end = QDate(2026, 3, 31);
    // One term step of 744 hours is 31 days, which leads from 31 March to 28 February.
    q.term = 1;
    q.type = 2;
    q.keyword = "010";
    const QJsonObject one = QJsonDocument::fromJson(PL_make_call_history_json(q).toUtf8()).object();
    EXPECT_EQ(one.value("start_date").toString(), "2026-02-28") << "744 hours before";
    EXPECT_EQ(one.value("end_date").toString(), "2026-03-31");
    EXPECT_EQ(one.value("call_type_list").toArray(), QJsonArray{"Missed"});
    // Without a filter only the keyword makes a criterion; the second half of the test sets one
    // and expects two.
    EXPECT_EQ(one.value("search_list").toArray().size(), 1);
    EXPECT_EQ(one.value("size").toInt(), 20);
    // Checked on the raw text because a parsed QJsonObject no longer keeps the order in which the
    // members were written.
    EXPECT_TRUE(PL_make_call_history_json(q).startsWith(R"({"user_id":"kim","secret":"s",)"));
    // The last term has no real start and falls back to 1899-12-30, while type -1, nothing chosen,
    // leaves the list of call types empty.
    q.term = 3;
    q.type = -1;
    q.filter = "memo";
    const QJsonObject two = QJsonDocument::fromJson(PL_make_call_history_json(q).toUtf8()).object();
    EXPECT_EQ(two.value("start_date").toString(), "1899-12-30");
    EXPECT_TRUE(two.value("call_type_list").toArray().isEmpty());
    const QJsonArray criteria = two.value("search_list").toArray();
    ASSERT_EQ(criteria.size(), 2);
    // The second criterion belongs to the filter and looks in phone number and memo, with the
    // filter's text as its key.
    EXPECT_EQ(criteria[1].toObject().value("search_field_list").toArray(),
              (QJsonArray{"USER_PHONE", "MEMO"}));
    EXPECT_EQ(criteria[1].toObject().value("search_key_list").toArray(), QJsonArray{"memo"});
}

TEST_F(SearchBoxTest, ThePhoneRadioListsTheServicesCallsAndMarksTheEnd) {
    // Captured by reference in the peer below, so changing it between searches changes the size of
    // the next answer.
    int served = 9;
    THttpPeer http([&](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        // Any other path gets a 404, so a wrongly built address yields no calls and the test
        // fails.
        if (!r.target.startsWith("/rcc/get_user_call_history")) {
            reply.status = 404;
            return reply;
        }
        QJsonArray page;
        for (int i = 0; i < served; ++i)
            page.append(QJsonObject{{"index", QString::number(i)},
                                    {"searchPk", QString("P%1").arg(i)},
                                    {"otherUserName", QString("Caller %1").arg(i)},
                                    {"otherPhoneNumber", "010-0000-000" + QString::number(i)},
                                    {"callType", "MISSED"},
                                    {"ringStartDatetime", "2026-03-01 10:00:00"}});
        reply.body =
            QJsonDocument(QJsonObject{{"totalDataCnt", QString::number(served)}, {"data", page}})
                .toJson(QJsonDocument::Compact);
        return reply;
    });
    // Must come before open(), which decides whether the phone radio is shown. The empty address
    // makes the window build it from the host and port given here.
    update_config([&](TNY_dadi_config& c) {
        c.Env_send_ipphone_yes = true;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = http.port();
        c.Env_call_list_url.clear();
    });
    TNY_srh_user_calls c = srh_user_calls();
    // A fixed server date makes the request's dates predictable on any day: with term index 2 the
    // start is seven days earlier, 2026-03-24.
    c.server_datetime = [] {
        return QStringLiteral(R"({"current_date_time":"2026-03-31 09:00:00"})");
    };
    set_srh_user_calls(c);
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->RB_phone->isVisible());
    choose(w->RB_phone);
    ASSERT_EQ(w->FC_last_rb, w->RB_phone) << w->RB_phone->width() << "x" << w->RB_phone->height();
    EXPECT_EQ(w->CB_type->count(), 3);
    ASSERT_TRUE(w->ED_filter->isVisible());
    // Set after the radio was chosen, because that choice refills both boxes.
    w->CB_term->setCurrentIndex(2);
    w->CB_type->setCurrentIndex(2);
    QTest::keyClicks(w->ED_filter, "urgent");
    box_search(w, "Caller");
    EXPECT_EQ(config()->Env_call_list_url,
              QString("http://127.0.0.1:%1/rcc/get_user_call_history").arg(http.port()))
        << "filled once and kept";
    ASSERT_EQ(http.requests().size(), 1u);
    const THttpPeerRequest sent = http.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body.value("call_type_list").toArray(), QJsonArray{"Missed"});
    EXPECT_EQ(body.value("start_date").toString(), "2026-03-24");
    // One criterion for the keyword "Caller" and one for the filter "urgent".
    EXPECT_EQ(body.value("search_list").toArray().size(), 2);
    EXPECT_EQ(body.value("offset").toInt(), 0);
    EXPECT_FALSE(body.value("secret").toString().isEmpty());
    EXPECT_EQ(w->TR_phone_list->Items.Count(), 9);
    // Nine calls are fewer than the 20 asked for, so the list knows there is nothing more to read.
    EXPECT_TRUE(srh_phone_list().FEndData);
    grab(w, "search_box_calls");
    served = 20;
    box_search(w, "Caller");
    EXPECT_EQ(w->TR_phone_list->Items.Count(), 20);
    // A full page leaves the end open, although the peer's total is 20 as well: the size of the
    // page decides, not the total.
    EXPECT_FALSE(srh_phone_list().FEndData);
    served = 0;
    box_search(w, "Caller");
    EXPECT_TRUE(w->LA_box_empty->isVisible());
}

TEST_F(SearchBoxTest, TheFileRadioReadsFurtherPagesOf20AtTheEndOfTheList) {
    // The entries lie one second apart, starting an hour ago, so report 24 is the newest and the
    // order is unambiguous.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(db_insert_collection("chat", "ROOM1", QStringLiteral("L%1").arg(i),
                                         QStringLiteral("report %1.docx").arg(i), "Park", "park",
                                         base.addSecs(i).toString("yyyyMMddHHmmss")));
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    choose(w->RB_file);
    box_search(w, "report");
    ASSERT_EQ(w->TR_file_list->Items.Count(), 20);
    EXPECT_FALSE(w->TR_file_list->FLastReadData) << "a whole page";
    // Scrolled to the end: the five older files follow, none twice.
    w->TR_file_list->SetTopUnits(w->TR_file_list->MaxTopUnits());
    // Follows the jump to the end, after which the next page is expected to be read.
    w->TR_file_list->RefreshScrollbar();
    // The further page does not arrive at once. The wait's result is ignored because the size
    // check below reports a missing page.
    wait_until(3000, [&] { return w->TR_file_list->Items.Count() == 25; });
    QStringList rows = texts<TNY_collection_data>(w->TR_file_list, file_row);
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows.front(), "chat:report 24.docx");
    EXPECT_EQ(rows.back(), "chat:report 0.docx");
    // A set drops duplicates, so 25 distinct rows prove that the second page begins right where
    // the first ended.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 25);
    EXPECT_TRUE(w->TR_file_list->FLastReadData);
}

TEST_F(SearchBoxTest, TheChatRadioListsPinnedRoomsFirst) {
    const auto room = [](const QString& key, bool pinned) {
        auto* r = new TNY_chat_room_item(&chat_room_list_main());
        r->set_room_key(key);
        r->Fchat_gubun = "chat";
        r->Fmy_room_title = "Room " + key;
        // Pinning takes both the flag and a place in the order.
        if (pinned) {
            r->Fis_fixedup = "Y";
            r->Ffixedup_order = "1";
        }
        chat_room_list_main().Push(r);
    };
    room("RA", false);
    room("RP", true);
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    // RP gets the oldest line on purpose: sorted by time alone it would come last, so only the
    // pinning can bring it to the front.
    for (const auto& [room_key, key] : {std::pair<QString, QString>{"RP", day + "090000"},
                                        {"RA", day + "100000"},
                                        {"RA", day + "110000"}})
        index_chat_line(room_key, key, "U", "tide table");
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    box_search(w, "tide");
    QStringList keys;
    // The last six characters of a line key are its time. RA appears twice because the list has a
    // row for each line found, not for each room.
    for (TOnTreeNode* n : w->TR_chat_list->Items.Nodes())
        keys << n->DataAs<TNY_local_chat_room>()->room_key + "@" +
                    n->DataAs<TNY_local_chat_room>()->last_line_key.right(6);
    EXPECT_EQ(keys, (QStringList{"RP@090000", "RA@110000", "RA@100000"}));
    chat_room_list_main().clear_all_chat_rooms();
}

TEST_F(SearchBoxTest, OpeningTheCardRestartsTheLoadingOfUnreadRoomLists) {
    int restarts = 0;
    TNY_srh_user_calls c = srh_user_calls();
    // Installed before the window opens, since the opening itself is what should trigger the call.
    c.start_background_data = [&] { ++restarts; };
    set_srh_user_calls(c);
    TFM_srh_user* w = open(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(restarts, 1);
    // Switches to the people card, which must leave the counter at one.
    QTest::mouseClick(w->BTN_search_user, Qt::LeftButton);
    EXPECT_EQ(restarts, 1) << "only the integrated card asks";
}
