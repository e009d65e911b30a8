// The message box's chat card on real files: the stored rooms of the room list page by page,
// the member filter and the line search of the find bar, and a room's transcript read from its
// own line cache page by page or down to a found line.
#include <QFontMetrics>
#include <QStackedWidget>

#include "chat_search_lines.h"
#include "chatview/on_chat_view.h"
#include "edits/on_custom_edit.h"
#include "fetch/local_chat_requests.h"
#include "inout_box_fixture.h"
#include "localdb/chat_list_store.h"
#include "localdb/chat_room_db.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"

namespace {

// A valid line key (16 digits) and a never-confirmed one (20 characters, older than any).
QString line_key(int i) {
    return QString::number(2026120100000000LL + i);
}
QString long_key(int i) {
    return QStringLiteral("1000000000000000%1").arg(i, 4, 10, QChar('0'));
}
// The stamp of line i: 15 lines a day from 1 December, a minute apart.
QString line_stamp(int i) {
    const int day = (i - 1) / 15;
    return QDateTime(QDate(2026, 12, 1 + day), QTime(8, 0), Qt::UTC)
               .addSecs(60LL * ((i - 1) % 15))
               .toString("yyyyMMddHHmmss") +
           "000";
}

}  // namespace

class InoutBoxChat : public InoutBoxTest {
protected:
    void SetUp() override {
        InoutBoxTest::SetUp();
        // The settings file's default.
        update_config([](TNY_dadi_config& c) { c.Env_chat_font_size = 10; });
        install_local_chat_requests();
        install_chat_room_db();
        TNY_inout_box_calls calls = inout_box_calls();
        calls.open_room_chat = [this](const QString& key, bool) {
            chats << key;
            return true;
        };
        set_inout_box_calls(calls);
    }
    void TearDown() override {
        scratch.clear_all_chat_rooms();
        InoutBoxTest::TearDown();
    }

    // A room of kim in the room list; last: its last line's stamp.
    static void room(const QString& key, const QString& gubun, const QString& last,
                     const QString& ids = "kim|lee|", const QString& users = "Kim,Lee",
                     const QString& state = "E") {
        TNY_info_chat_record r;
        r.room_key = key;
        r.room_type = 2;
        r.room_title = "title " + key;
        r.room_state = state;
        r.line_key = last;
        r.last_date = last;
        r.chat_type = "U";
        r.chat_data = "last of " + key;
        r.attend_ids = ids;
        r.attend_ids_noself = QString(ids).remove("kim|");
        r.chat_gubun = gubun;
        r.room_members = users;
        QString error;
        ASSERT_TRUE(db_insert_chat_list(false, r, error)) << error.toStdString();
    }
    // Lines into the room's own line cache: (key, stamp, text).
    void lines(const QString& room_key,
               const std::vector<std::tuple<QString, QString, QString>>& rows) {
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString("room_key", room_key);
        row->AddString("room_entry_ids", "kim|lee|");
        TNY_chat_room_item* item =
            scratch.create_room_item(utnck_none, *row, 0, false, false, false, false, true);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->connect_database());
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(item->Fdb_file, {}, false)) << db.error().toStdString();
        for (const auto& [key, stamp, text] : rows) {
            TNY_sqlite_statement st = db.prepare(
                "insert into tbl_chat_line_recv(room_key, line_key, line_num_date, chat_send_date, "
                "chat_send_id, chat_type, chat_contents) values(:r, :k, :d, :d, 'lee', 'U', :c)");
            st.bind(":r", room_key);
            st.bind(":k", key);
            st.bind(":d", stamp);
            st.bind(":c", text);
            ASSERT_TRUE(st.exec()) << st.error().toStdString();
        }
        item->disconnect_database();
    }
    // A line of the chat search index.
    static void indexed(const QString& room_key, const QString& key, const QString& text) {
        index_chat_line(room_key, key, "U", text);
    }
    // The 45 lines of the fixture room "R1": 43 valid over three days, two never confirmed.
    void fill_room() {
        room("R1", "chat", line_stamp(43));
        std::vector<std::tuple<QString, QString, QString>> rows;
        for (int i = 1; i <= 43; ++i)
            rows.emplace_back(
                line_key(i), line_stamp(i),
                i == 10 ? QStringLiteral("the harbour plan") : QString("line %1").arg(i));
        for (int i = 1; i <= 2; ++i) rows.emplace_back(long_key(i), line_stamp(1), "unconfirmed");
        lines("R1", rows);
    }

    TFM_inout_box* open_chat() {
        TFM_inout_box* box = open(uibk_chat);
        if (!box) return nullptr;
        wait_until(3000, [&] { return !box->FC_reading_list && box->TR_chat_list->Items.Count(); });
        return box;
    }
    static QStringList room_rows(TFM_inout_box* box) {
        QStringList out;
        for (TOnTreeNode* node : box->TR_chat_list->Items.Nodes()) {
            if (const auto* r = node->DataAs<TNY_chatlist_item>())
                out << r->Flineinfo->Linekey;
            else if (const auto* d = node->DataAs<TNY_chat_data_item>())
                out << d->Fline_key;
        }
        return out;
    }
    static void click_chat_row(TFM_inout_box* box, int index, bool twice = false) {
        TOnTreeNode* node = box->TR_chat_list->Items.Item(index);
        ASSERT_NE(node, nullptr);
        box->TR_chat_list->MakeVisible(node);
        const TRect r = box->TR_chat_list->DisplayRect(node);
        const QPoint at(r.Left + r.Width() - 20, r.Top + r.Height() / 2);
        if (twice)
            QTest::mouseDClick(box->TR_chat_list, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {}, at);
    }
    // Waits until the transcript read is over.
    static bool loaded(TFM_inout_box* box) {
        return wait_until(3000, [&] {
            return box->PA_card_chat_sub_client->isVisible() && !box->FC_chat_loading_data &&
                   !box->FC_reading_list;
        });
    }
    // The keys of the transcript's lines and the days of its breaks, top to bottom.
    static void transcript(TFM_inout_box* box, QStringList& keys, QStringList& breaks) {
        keys.clear();
        breaks.clear();
        for (int i = 0; i < box->VIEW_chat->LineCount(); ++i) {
            const TNYChatLineInfo* l = box->VIEW_chat->PeekChatLineInfo(i);
            if (!l) continue;
            if (l->StyleNo == lk_break)
                breaks << l->real_date.left(8);
            else
                keys << l->Linekey;
        }
    }
    static void older_page(TFM_inout_box* box) {
        ASSERT_TRUE(box->VIEW_chat->OnPrevReadData);
        box->VIEW_chat->OnPrevReadData(box->VIEW_chat);
        wait_until(3000, [&] { return !box->FC_chat_loading_data; });
    }

    TNY_chat_room_list scratch;
    QStringList chats;
};

TEST_F(InoutBoxChat, ARoomsTranscriptReadsPagesOf20WithOneBreakADayAndTheStartOfHistory) {
    fill_room();
    TFM_inout_box* box = open_chat();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CARD_panel_main->currentWidget(), box->CARD_chat);
    EXPECT_EQ(box->FC_curr_chat_kind_btn, box->BTN_chat_common);
    ASSERT_EQ(room_rows(box), QStringList{"R1"});
    click_chat_row(box, 0);
    ASSERT_TRUE(loaded(box));
    QStringList keys, breaks;
    transcript(box, keys, breaks);
    ASSERT_EQ(keys.size(), 20);
    EXPECT_EQ(keys.front(), line_key(24));
    EXPECT_EQ(keys.back(), line_key(43));
    EXPECT_EQ(breaks, (QStringList{"20261202", "20261203"}));
    EXPECT_FALSE(box->VIEW_chat->FirstReadData);

    older_page(box);
    transcript(box, keys, breaks);
    ASSERT_EQ(keys.size(), 40);
    EXPECT_EQ(keys.front(), line_key(4));
    // Day 2 went on across the two pages: its break moved up, it is not doubled.
    EXPECT_EQ(breaks, (QStringList{"20261201", "20261202", "20261203"}));

    older_page(box);
    transcript(box, keys, breaks);
    // Three more lines and the start-of-history line; the unconfirmed keys never show.
    ASSERT_EQ(keys.size(), 44);
    EXPECT_EQ(keys.front(), "PREV_NO_LINE_KEY");
    EXPECT_EQ(keys.at(1), line_key(1));
    for (const QString& k : keys) EXPECT_LE(k.size(), 16) << k.toStdString();
    EXPECT_EQ(breaks, (QStringList{"20261201", "20261202", "20261203"}));
    EXPECT_TRUE(box->VIEW_chat->FirstReadData);
    grab(box, "inout_box_chat_transcript");
}

TEST_F(InoutBoxChat, ARoomsTitleIsWholeOverItsTranscript) {
    room("R5", "chat", line_stamp(2), "kim|lee|park|choi|jung|yoon|",
         "Kim,Lee,Park,Choi,Jung,Yoon");
    lines("R5", {{line_key(1), line_stamp(1), "first"}, {line_key(2), line_stamp(2), "second"}});
    TFM_inout_box* box = open_chat();
    ASSERT_NE(box, nullptr);
    click_chat_row(box, 0);
    ASSERT_TRUE(loaded(box));
    // As wide as its caption in the font it is painted in (it was sized while its pane was
    // hidden, by the window's font), and within the header.
    TOnGraphicButton* title = box->BTN_chat_title;
    ASSERT_GT(title->Caption().size(), 12) << qPrintable(title->Caption());
    EXPECT_GE(title->width(),
              QFontMetrics(title->Font.to_qfont()).horizontalAdvance(title->Caption()))
        << qPrintable(title->Caption());
    EXPECT_LE(title->geometry().right(), box->PA_tab_right_chat_top->width());
    // The chat card's find edit shares its prompt with the memo card's: it asks for no memos.
    const QString prompt = box->FC_find_chat_edit->EmptyText();
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_FALSE(prompt.contains(u"memo", Qt::CaseInsensitive)) << qPrintable(prompt);
    grab(box, "inout_box_chat_title");
}

TEST_F(InoutBoxChat, AFoundLineOpensTheTranscriptDownToItMarkedAndWithoutTheStartLine) {
    fill_room();
    indexed("R1", line_key(10), "the harbour plan");
    indexed("R1", line_key(30), "line 30");
    TFM_inout_box* box = open_chat();
    ASSERT_NE(box, nullptr);
    box->PM_chat_srh_contents->trigger();
    box->FC_find_chat_edit->setFocus();
    box->FC_find_chat_edit->SetText("harbour");
    QTest::keyClick(box->FC_find_chat_edit, Qt::Key_Return);
    wait_until(3000, [&] { return box->FC_chat_data_view && !box->FC_reading_list; });
    ASSERT_EQ(room_rows(box), QStringList{line_key(10)});
    click_chat_row(box, 0);
    ASSERT_TRUE(loaded(box));
    QStringList keys, breaks;
    transcript(box, keys, breaks);
    // Every line from the found one to the newest; no start-of-history line on that read.
    ASSERT_EQ(keys.size(), 34);
    EXPECT_EQ(keys.front(), line_key(10));
    EXPECT_EQ(box->VIEW_chat->FindWord, "harbour");
    EXPECT_FALSE(box->VIEW_chat->FirstReadData);
    EXPECT_EQ(breaks, (QStringList{"20261201", "20261202", "20261203"}));
    grab(box, "inout_box_chat_found_line");
}

TEST_F(InoutBoxChat, RoomListPagesFilterByMembersLeaveClosedRoomsOutAndShowTheEmptyPanel) {
    TFM_inout_box* box = open(uibk_chat);
    ASSERT_NE(box, nullptr);
    wait_until(3000, [&] { return box->PA_card_chat_empty->isVisible(); });
    EXPECT_TRUE(box->PA_card_chat_empty->isVisible());
    EXPECT_FALSE(box->TR_chat_list->isVisible());

    for (int n = 0; n < 25; ++n)
        room(QStringLiteral("C%1").arg(n, 2, 10, QChar('0')), "chat", line_stamp(n + 1),
             n % 5 ? "kim|lee|" : "kim|park|", n % 5 ? "Kim,Lee" : "Kim,Park");
    room("GONE", "chat", line_stamp(44), "kim|lee|", "Kim,Lee", "O");
    room("OPEN1", "open", line_stamp(44));
    QTest::mouseClick(box->BTN_chat_common, Qt::LeftButton);
    wait_until(3000, [&] { return box->TR_chat_list->Items.Count() == 20; });
    QStringList rows = room_rows(box);
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.front(), "C24");  // newest first
    EXPECT_FALSE(box->TR_chat_list->FLastReadData);
    box->PL_read_chat_list();
    rows = room_rows(box);
    EXPECT_EQ(rows.size(), 25);
    EXPECT_FALSE(rows.contains("GONE"));
    EXPECT_FALSE(rows.contains("OPEN1"));
    EXPECT_TRUE(box->TR_chat_list->FLastReadData);

    // The member filter (the default search kind) as a plain substring.
    box->FC_find_chat_edit->setFocus();
    box->FC_find_chat_edit->SetText("Park");
    QTest::keyClick(box->FC_find_chat_edit, Qt::Key_Return);
    wait_until(3000, [&] { return room_rows(box).size() == 5; });
    EXPECT_EQ(room_rows(box), (QStringList{"C20", "C15", "C10", "C05", "C00"}));
    // The picture of a room of two opens the partner's card.
    box->TR_chat_list->repaint();
    TOnTreeNode* first = box->TR_chat_list->Items.Item(0);
    const TRect pic = first->DataAs<TNY_chatlist_item>()->Fpic_rect;
    ASSERT_GT(pic.Width(), 0);
    QTest::mouseClick(box->TR_chat_list, Qt::LeftButton, {},
                      QPoint(pic.Left + pic.Width() / 2, pic.Top + pic.Height() / 2));
    EXPECT_EQ(profiles, QStringList{"park"});

    QTest::mouseClick(box->BTN_chat_open, Qt::LeftButton);
    wait_until(3000, [&] { return room_rows(box) == QStringList{"OPEN1"}; });
    EXPECT_EQ(room_rows(box), QStringList{"OPEN1"});
    EXPECT_TRUE(box->FC_find_chat_edit->Text().isEmpty());

    // A double click opens the room's chat window.
    click_chat_row(box, 0, true);
    EXPECT_EQ(chats, QStringList{"OPEN1"});
}

TEST_F(InoutBoxChat, ARowClickDuringALoadIsCountedAndDuringFileWorkRefused) {
    fill_room();
    room("R2", "chat", line_stamp(40));
    TFM_inout_box* box = open_chat();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(room_rows(box), (QStringList{"R1", "R2"}));
    // A transcript still loading: the first click is counted, the second frees the load flag.
    box->FC_chat_loading_data = true;
    click_chat_row(box, 1);
    EXPECT_TRUE(box->FC_chat_loading_data);
    EXPECT_EQ(box->FC_selected_room_item, nullptr);
    click_chat_row(box, 1);
    EXPECT_FALSE(box->FC_chat_loading_data);
    EXPECT_EQ(box->FC_selected_room_item, nullptr);
    // Files still moving: the notice, no other room.
    click_chat_row(box, 0);
    ASSERT_TRUE(loaded(box));
    TNY_chat_room_item* shown = box->FC_selected_room_item;
    ASSERT_NE(shown, nullptr);
    box->VIEW_chat->RunAllFileWork = true;
    hints.clear();
    click_chat_row(box, 1);
    EXPECT_EQ(hints, QStringList{dictionary_text(91607)});
    EXPECT_EQ(box->FC_selected_room_item, shown);
    box->VIEW_chat->RunAllFileWork = false;
}

TEST_F(InoutBoxChat, TheTranscriptsSendersAreLoadedAndWatchedForPresence) {
    fill_room();
    QStringList watched;
    TNY_inout_box_calls calls = inout_box_calls();
    calls.register_friends = [&](const QString& ids) { watched << ids; };
    set_inout_box_calls(calls);
    TFM_inout_box* box = open_chat();
    ASSERT_NE(box, nullptr);
    ps_asks.clear();
    click_chat_row(box, 0);
    ASSERT_TRUE(loaded(box));
    // The page's senders (Lee) are asked for and then watched, once per page.
    ASSERT_EQ(watched.size(), 1);
    EXPECT_TRUE(watched.front().split(u'|').contains("lee")) << qPrintable(watched.front());
    EXPECT_TRUE(ps_asks.contains(watched.front())) << qPrintable(ps_asks.join(','));
    older_page(box);
    EXPECT_EQ(watched.size(), 2);
}
