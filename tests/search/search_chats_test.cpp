// The search window's chat card over a room list and a chat search index on real files: the
// room kinds, the room and line searches, the transcript from a found line and its find bar.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "chat_search_lines.h"
#include "chatview/on_chat_view.h"
#include "controls/on_treeview_widget.h"
#include "edits/on_custom_edit.h"
#include "localdb/chat_list_store.h"
#include "localdb/sqlite_db.h"
#include "model/chat_room_item.h"
#include "search_fixture.h"
#include "views/line_handlers.h"

namespace {

QString today() {
    return QDate::currentDate().toString("yyyyMMdd");
}
// Line i of the fixture room: a minute apart from 08:00 today.
QString line_key(int i) {
    return today() + QTime(8, 0).addSecs(60 * i).toString("HHmmss");
}

}  // namespace

class SearchChatsTest : public SearchWindowTest {
protected:
    void SetUp() override {
        SearchWindowTest::SetUp();
        // The settings file's defaults.
        update_config([](TNY_dadi_config& c) {
            c.Env_chat_font_size = 10;
            c.Env_chat_default_color_left = 0x00e3faed;
            c.Env_chat_default_color_right = 0x00e6eefc;
        });
    }
    static void room(const QString& key, int type, const QString& users) {
        TNY_info_chat_record r;
        r.room_key = key;
        r.room_type = type;
        r.room_title = "title " + key;
        r.room_state = "E";
        r.line_key = line_key(45);
        r.last_date = line_key(45);
        r.chat_type = "U";
        r.chat_data = "last of " + key;
        r.attend_ids = "kim|lee|";
        r.attend_ids_noself = "lee|";
        r.chat_gubun = "chat";
        r.room_members = users;
        QString error;
        ASSERT_TRUE(db_insert_chat_list(false, r, error)) << error.toStdString();
    }
    static void line(const QString& room_key, int i, const QString& text,
                     const QString& type = "U") {
        index_chat_line(room_key, line_key(i), type, text);
    }
    // Group room R1 with 45 lines ("harbour" in line 10, "apple" in 12, 20 and 30, and in the
    // quoted part only of a reply, line 25) and one-to-one room R2.
    void fill() {
        room("R1", 2, "Kim,Lee,Park");
        room("R2", 1, "Kim,Lee");
        for (int i = 1; i <= 45; ++i) {
            if (i == 25) {
                line("R1", i, "apple pie|CONTENTS=no fruit here", "RP");
                continue;
            }
            QString text = QStringLiteral("line %1").arg(i);
            if (i == 10) text = "the harbour plan";
            if (i == 12 || i == 20 || i == 30) text += " apple";
            line("R1", i, text);
        }
        line("R2", 3, "harbour talk with Lee");
    }
    TFM_srh_user* open_chat_card() {
        TFM_srh_user* w = open(true);
        if (!w) return nullptr;
        QTest::mouseClick(w->BTN_search_chat, Qt::LeftButton);
        wait_until(3000, [&] { return !w->FC_loading; });
        return w;
    }
    static void search(TFM_srh_user* w, int field, const QString& keyword) {
        w->CB_search_chat_type->setCurrentIndex(field);
        w->ED_search_chat_keyword->setText(keyword);
        QTest::keyClick(w->ED_search_chat_keyword, Qt::Key_Return);
        wait_until(3000, [&] { return !w->FC_loading; });
    }
    // The chat card with the group kind chosen and its first room shown.
    TFM_srh_user* show_first_group_room() {
        TFM_srh_user* w = open_chat_card();
        if (!w) return nullptr;
        QTest::mouseClick(w->BTN_chat_n, Qt::LeftButton);
        wait_until(3000, [&] { return !w->FC_loading; });
        if (w->TR_search_chat_list->Items.Count() == 0) return nullptr;
        click_row(w, 0);
        return w;
    }
    static QStringList rows(TFM_srh_user* w) {
        QStringList out;
        for (TOnTreeNode* n : w->TR_search_chat_list->Items.Nodes())
            if (const auto* r = n->DataAs<TNY_local_chat_room>())
                out << r->room_key + "@" + r->last_line_key.right(6);
        return out;
    }
    static void click_row(TFM_srh_user* w, int index) {
        TOnTreeNode* node = w->TR_search_chat_list->Items.Item(index);
        ASSERT_NE(node, nullptr);
        const TRect r = w->TR_search_chat_list->DisplayRect(node);
        QTest::mouseClick(w->TR_search_chat_list, Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2));
        wait_until(3000, [&] { return !w->FC_chat_reading; });
    }
    static QStringList keys(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i); l && l->StyleNo != lk_break)
                out << l->Linekey;
        return out;
    }
    static void find(TFM_srh_user* w, const QString& word) {
        w->ED_search->setFocus();
        if (w->ED_search->Text() != word) w->ED_search->SetText(word);
        QTest::keyClick(w->ED_search, Qt::Key_Return);
        // The room's lines holding the word come from the pool.
        wait_until(3000, [&] { return !w->FC_finding && !w->FC_chat_reading; });
    }
};

TEST_F(SearchChatsTest, KindsKeepRoomTypesApartAndAShortContentKeywordIsRefused) {
    fill();
    TFM_srh_user* w = open_chat_card();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CARD_search->currentWidget(), w->CARD_chat);
    EXPECT_EQ(w->FC_current_chat_btn, w->BTN_chat_1);
    // The one-to-one kind lists no group room, even with the same members.
    EXPECT_EQ(rows(w), QStringList{"R2@" + line_key(45).right(6)});
    QTest::mouseClick(w->BTN_chat_n, Qt::LeftButton);
    wait_until(3000, [&] { return !w->FC_loading; });
    EXPECT_EQ(rows(w), QStringList{"R1@" + line_key(45).right(6)});
    // A content keyword shorter than the limit: a notice, the list unchanged.
    search(w, 1, "a");
    EXPECT_TRUE(hints.contains(dictionary_text(8000433)));
    EXPECT_EQ(rows(w), QStringList{"R1@" + line_key(45).right(6)});
    // A room search by member.
    search(w, 0, "Park");
    EXPECT_EQ(rows(w).size(), 1);
    search(w, 0, "Choi");
    EXPECT_TRUE(rows(w).isEmpty());
    EXPECT_TRUE(w->LA_search_chat_list_empty->isVisible());
}

TEST_F(SearchChatsTest, ALineHitShowsEveryNewerLineMarkedAndTheFindBarStepsAndWraps) {
    fill();
    TFM_srh_user* w = open_chat_card();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->BTN_chat_n, Qt::LeftButton);
    wait_until(3000, [&] { return !w->FC_loading; });
    search(w, 1, "harbour");
    ASSERT_EQ(rows(w), QStringList{"R1@" + line_key(10).right(6)});
    click_row(w, 0);
    ASSERT_TRUE(w->PA_search_chat_view->isVisible());
    QStringList shown = keys(w->VIEW_chat);
    // The hit line and the 35 newer ones.
    ASSERT_EQ(shown.size(), 36);
    EXPECT_EQ(shown.front(), line_key(10));
    EXPECT_EQ(shown.back(), line_key(45));
    EXPECT_EQ(w->VIEW_chat->FindWord, "harbour");
    EXPECT_EQ(w->BTN_top_count->Caption(), "(2)");

    QTest::mouseClick(w->BTN_top_search, Qt::LeftButton);
    ASSERT_TRUE(w->SHP_srh_box->isVisible());
    find(w, "apple");
    // The reply whose own text lacks the word is no hit.
    EXPECT_EQ(w->LA_find_count->text(), "3/3");
    EXPECT_TRUE(w->BTN_srh_up->isEnabled());
    find(w, "apple");
    EXPECT_EQ(w->LA_find_count->text(), "2/3");
    QTest::mouseClick(w->BTN_srh_up, Qt::LeftButton);
    EXPECT_EQ(w->LA_find_count->text(), "1/3");
    find(w, "apple");
    EXPECT_EQ(w->LA_find_count->text(), "3/3");
    grab(w, "search_chat_find");
    // One hit keeps both step buttons disabled; an empty box clears the marks.
    find(w, "line 44");
    EXPECT_EQ(w->LA_find_count->text(), "1/1");
    EXPECT_FALSE(w->BTN_srh_up->isEnabled());
    EXPECT_FALSE(w->BTN_srh_down->isEnabled());
    // A word entered over one whose lines are still being read: only the last one counts.
    w->ED_search->SetText("apple");
    QTest::keyClick(w->ED_search, Qt::Key_Return);
    find(w, "line 44");
    EXPECT_EQ(w->LA_find_count->text(), "1/1");
    EXPECT_EQ(w->VIEW_chat->FindWord, "line 44");
    w->ED_search->SetText({});
    find(w, {});
    EXPECT_TRUE(w->LA_find_count->text().isEmpty());
    EXPECT_TRUE(w->VIEW_chat->FindWord.isEmpty());
    // No hit: the notice, and the next Enter searches again.
    hints.clear();
    find(w, "banana");
    EXPECT_TRUE(hints.contains(dictionary_text(99020)));
}

namespace {

// Group room R3: 150 lines half an hour apart over four days, "lighthouse" in line 5.
QString day_line_key(int i) {
    return QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))
        .addSecs(1800 * (i - 1))
        .toString("yyyyMMddHHmmss");
}

}  // namespace

TEST_F(SearchChatsTest, AHitWithManyNewerLinesReadsThemPageByPageAsTheViewScrolls) {
    room("R3", 2, "Kim,Lee,Choi");
    for (int i = 1; i <= 150; ++i)
        index_chat_line(
            "R3", day_line_key(i), "U",
            i == 5 ? QStringLiteral("the lighthouse") : QStringLiteral("day %1").arg(i));
    TFM_srh_user* w = open_chat_card();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->BTN_chat_n, Qt::LeftButton);
    wait_until(3000, [&] { return !w->FC_loading; });
    search(w, 1, "lighthouse");
    ASSERT_EQ(rows(w).size(), 1);
    click_row(w, 0);
    TOnChatView* view = w->VIEW_chat;
    // The found line and one page of the newer ones; the rest wait for the scroll.
    QStringList shown = keys(view);
    ASSERT_EQ(shown.size(), kSrhChatHitPage);
    EXPECT_EQ(shown.front(), day_line_key(5));
    EXPECT_EQ(shown.back(), day_line_key(104));
    EXPECT_FALSE(view->LastReadData);
    EXPECT_EQ(view->FindWord, "lighthouse");

    // Up at the top reads the older lines; then down at the bottom reads the newer ones, so
    // neither read leaves the other end's keys dead.
    view->setFocus();
    for (int i = 0; i < 2 && !view->FirstReadData; ++i) {
        QTest::keyClick(view, Qt::Key_Home);
        wait_until(3000, [&] { return !w->FC_chat_reading; });
    }
    EXPECT_TRUE(view->FirstReadData);
    for (int i = 0; i < 4 && !view->LastReadData; ++i) {
        QTest::keyClick(view, Qt::Key_End);
        wait_until(3000, [&] { return !w->FC_chat_reading; });
    }
    EXPECT_TRUE(view->LastReadData);
    shown = keys(view);
    ASSERT_EQ(shown.size(), 150);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(shown[i], day_line_key(i + 1)) << i;
    // One day separator over each day's first line, none twice, on both sides of the found
    // line's page.
    QStringList days;
    QString day;
    for (int i = 0; i < view->LineCount(); ++i) {
        const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
        if (l->StyleNo == lk_break) {
            days << l->real_date.left(8);
            continue;
        }
        ASSERT_FALSE(days.isEmpty());
        EXPECT_EQ(days.back(), l->Linekey.left(8)) << l->Linekey.toStdString();
    }
    EXPECT_EQ(days.size(), 4);
    EXPECT_EQ(days.removeDuplicates(), 0);
    grab(w, "search_chat_hit_newer");
}

TEST_F(SearchChatsTest, ARoomHitReadsPagesOf30UntilTheFirstLine) {
    fill();
    TFM_srh_user* w = open_chat_card();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->BTN_chat_n, Qt::LeftButton);
    wait_until(3000, [&] { return !w->FC_loading; });
    ASSERT_EQ(rows(w).size(), 1);
    click_row(w, 0);
    ASSERT_EQ(keys(w->VIEW_chat).size(), 30);
    EXPECT_FALSE(w->VIEW_chat->FirstReadData);
    ASSERT_TRUE(w->VIEW_chat->OnPrevReadData);
    w->VIEW_chat->OnPrevReadData(w->VIEW_chat);
    wait_until(3000, [&] { return !w->FC_chat_reading; });
    const QStringList shown = keys(w->VIEW_chat);
    ASSERT_EQ(shown.size(), 45);
    EXPECT_EQ(shown.front(), line_key(1));
    EXPECT_TRUE(w->VIEW_chat->FirstReadData);
}

// A room with fewer lines than a page, some of them with web addresses: the first page is the
// whole room, each line shows once (a link stays in its line, no card of it below), and the view
// asks for no more in either direction.
TEST_F(SearchChatsTest, ARoomOfFewerLinesThanAPageShowsEachLineOnce) {
    room("R1", 2, "Kim,Lee,Park");
    QStringList expected;
    for (int i = 1; i <= 7; ++i) {
        line("R1", i,
             i % 2 ? QStringLiteral("see https://www.example.com/%1 now").arg(i)
                   : QStringLiteral("line %1").arg(i));
        expected << line_key(i);
    }
    TFM_srh_user* w = show_first_group_room();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(keys(w->VIEW_chat).join(",").toStdString(), expected.join(",").toStdString());
    EXPECT_TRUE(w->VIEW_chat->FirstReadData);
    EXPECT_TRUE(w->VIEW_chat->LastReadData);
    // Scrolling to either end reads nothing more.
    ASSERT_TRUE(w->VIEW_chat->OnPrevReadData);
    ASSERT_TRUE(w->VIEW_chat->OnReadData);
    w->VIEW_chat->OnPrevReadData(w->VIEW_chat);
    wait_until(3000, [&] { return !w->FC_chat_reading; });
    w->VIEW_chat->OnReadData(w->VIEW_chat);
    wait_until(3000, [&] { return !w->FC_chat_reading; });
    EXPECT_EQ(keys(w->VIEW_chat).join(",").toStdString(), expected.join(",").toStdString());
    grab(w, "search_chat_short_room");
}

TEST_F(SearchChatsTest, TheRoomViewShowsTimesWordsAndEmoticonsWhole) {
    room("R1", 2, "Kim,Lee,Park");
    line("R1", 1, "see :) www.example.org/notes");
    line("R1", 2, "see");
    line("R1", 3,
         QStringLiteral("a longer line that runs on for a while so that it wraps at the "
                        "width of the view at least once or twice"));
    TFM_srh_user* w = show_first_group_room();
    ASSERT_NE(w, nullptr);
    TOnChatView* view = w->VIEW_chat;
    ASSERT_EQ(keys(view).size(), 3);
    grab(w, "search_chat_room_view");
    for (int i = 0; i < view->LineCount(); ++i) {
        const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
        const TNYChatDrawLineInfo* R = l ? l->DrawLineInfo : nullptr;
        if (!R || l->StyleNo == lk_break) continue;
        SCOPED_TRACE(l->Text.toStdString());
        int text_runs = 0;
        for (const TNYChatDrawText& run : R->ChatLines) {
            // Times and texts stand whole inside the view.
            if (run.kind == rvdtkTime || run.kind == rvdtkNone) {
                EXPECT_GE(run.Left, 0) << run.Value.toStdString();
                EXPECT_LE(run.Left + run.Width, view->width()) << run.Value.toStdString();
            }
            if (run.kind == rvdtkNone) ++text_runs;
        }
        // A short line is never broken into rows.
        if (l->Text.size() < 40) EXPECT_EQ(text_runs, 1);
    }
}

TEST_F(SearchChatsTest, TheViewerMenuWritesToTheMembersAddsThemAndLeavesTheRoom) {
    fill();
    QStringList memos, groups, left;
    TNY_srh_user_calls c = srh_user_calls();
    c.memo_to_room = [&](TNY_chat_room_item* room,
                         const std::vector<std::pair<QString, QString>>* quote) {
        memos << room->room_key() + ":" + QString::number(quote ? int(quote->size()) : -1);
    };
    c.add_to_buddy = [&](TFM_srh_user*, const QString& ids, const QString& caption) {
        groups << ids + ":" + caption;
    };
    c.leave_room = [&](const QString& key) {
        left << key;
        return true;
    };
    set_srh_user_calls(c);
    TFM_srh_user* w = show_first_group_room();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(keys(w->VIEW_chat).size(), 30);
    TNY_dialog_script script;
    script.answer(umk_ok);
    script.answer(umk_btn2);
    script.answer(umk_close);
    for (int i = 0; i < 3; ++i) w->PM_chat_msg->trigger();
    // With the conversation the 30 lines shown are quoted; without, none; closed, nothing.
    EXPECT_EQ(memos, (QStringList{"R1:30", "R1:-1"}));
    w->PM_chat_add_con->trigger();
    EXPECT_EQ(groups, QStringList{"lee:" + w->FC_form_caption});
    w->PM_chat_exit->trigger();
    EXPECT_EQ(left, QStringList{"R1"});
    EXPECT_EQ(w->TR_search_chat_list->Items.Count(), 0);
    EXPECT_FALSE(w->PA_search_chat_view->isVisible());
}

TEST_F(SearchChatsTest, TheViewerSavesTheConversationAndOpensTheRoomsCollection) {
    fill();
    QStringList saves, collections;
    int background = 0;
    TNY_srh_user_calls c = srh_user_calls();
    // The first save finds no lines in its period, the second writes them.
    c.save_chat = [&](TFM_srh_user* w, TNY_chat_room_item* room, bool xls) {
        EXPECT_TRUE(w->working) << "the window stays while the save runs";
        saves << room->room_key() + (xls ? ":XLS" : ":TXT");
        return saves.size() == 1 ? 8000707 : 0;
    };
    c.start_background_data = [&] { ++background; };
    c.show_collect = [&](TFM_srh_user*, const QString& key, const QString& kind) {
        collections << key + ":" + kind;
        return true;
    };
    set_srh_user_calls(c);
    TFM_srh_user* w = show_first_group_room();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PA_search_chat_view->isVisible());
    hints.clear();
    w->PM_chat_save_xls->trigger();
    EXPECT_EQ(hints, QStringList{dictionary_text(8000707)});
    EXPECT_EQ(w->FC_save_type, "XLS");
    w->PM_chat_save_txt->trigger();
    EXPECT_EQ(saves, (QStringList{"R1:XLS", "R1:TXT"}));
    EXPECT_EQ(hints.size(), 1) << "a written file needs no notice";
    EXPECT_FALSE(w->working);

    ASSERT_TRUE(w->BTN_top_collect->isVisible());
    QTest::mouseClick(w->BTN_top_collect, Qt::LeftButton, {}, w->BTN_top_collect->rect().center());
    EXPECT_EQ(collections, QStringList{"R1:chat"});
    EXPECT_EQ(background, 1);
    EXPECT_FALSE(w->working);
}

namespace {

// A click on the first text link of the shown line; false when the line shows none.
bool click_text_link(TOnChatView* view, const QString& key) {
    TNYChatLineInfo* line = view->find_linekey(key, true, false);
    if (!line) return false;
    view->refresh_force();
    QApplication::processEvents();
    const auto* links = view->GetLinkinfo(line->LineNo);
    if (!links) return false;
    for (const TNYChatLinkInfo& box : *links)
        if (box.kind == rvlkLink) {
            QTest::mouseClick(
                view, Qt::LeftButton, {},
                QPoint(box.Left + box.Width / 2, box.Top + box.Height / 2 - view->get_vert_pos()));
            return true;
        }
    return false;
}

}  // namespace

// A text link of a line sent from a mobile device opens only on one of the intranet sites of the
// settings (the site ending at a host or path boundary); any other address shows 8000658 and
// opens nothing. Desktop lines and lines stored before the device was kept open as before.
TEST_F(SearchChatsTest, AMobileLinesOutsideLinkShowsTheNoticeAndOpensNothing) {
    update_config([](TNY_dadi_config& c) {
        c.Env_mobile_link_sites = "https://intra.example, http://wiki.example/team/";
    });
    room("R1", 2, "Kim,Lee,Park");
    const struct {
        int line;
        const char *device, *url;
        bool opens;
    } cases[] = {{1, "M", "https://www.example.com/page", false},
                 {2, "M", "https://intra.example/notice?id=1", true},
                 {3, "M", "https://intra.example.other.com/x", false},
                 {4, "M", "http://wiki.example/team/plan", true},
                 {5, "M", "http://wiki.example/teamwork", false},
                 {6, "P", "https://www.example.com/page", true},
                 {7, "", "https://www.example.com/old", true}};
    for (const auto& c : cases)
        index_chat_line("R1", line_key(c.line), "U", QStringLiteral("see %1 now").arg(c.url),
                        "chat", c.device);
    TFM_srh_user* w = show_first_group_room();
    ASSERT_NE(w, nullptr);
    const QStringList shown = keys(w->VIEW_chat);
    ASSERT_EQ(shown.size(), 7) << shown.join(",").toStdString();
    QStringList opened;
    w->FC_chat_handlers->calls.shell_open = [&](const QString& target) {
        opened << target;
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        hints.clear();
        ASSERT_TRUE(click_text_link(w->VIEW_chat, line_key(c.line)));
        if (c.opens) {
            EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.url)});
            EXPECT_FALSE(hints.contains(dictionary_text(8000658)));
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(hints, QStringList{dictionary_text(8000658)});
        }
    }
    grab(w, "search_chat_mobile_link");
}

// The intranet rule alone: web addresses only, case-insensitive, boundaries after the site.
TEST(SrhIntranetAddress, TheSiteMustEndAtAHostOrPathBoundary) {
    const QString sites = " https://intra.example ,http://wiki.example/team/,ftp://files.example";
    const struct {
        const char* address;
        bool intranet;
    } cases[] = {
        {"https://intra.example", true},           {"HTTPS://INTRA.example/a", true},
        {"https://intra.example?q=1", true},       {"https://intra.example#top", true},
        {"https://intra.example.evil.com", false}, {"https://intra.example@evil.com", false},
        {"https://intra.example:8443/a", false},   {"http://intra.example/a", false},
        {"http://wiki.example/team/x", true},      {"http://wiki.example/teamx", false},
        {"ftp://files.example/a", false},          {"intra.example/a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(srh_is_intranet_address(QString::fromLatin1(c.address), sites), c.intranet)
            << c.address;
    EXPECT_FALSE(srh_is_intranet_address("https://intra.example", {}));
}
