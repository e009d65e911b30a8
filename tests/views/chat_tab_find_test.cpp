// The chat tab's title bar search against the room's line cache, the collection button's
// background reads and the room trees' menu rules, with kim at the NS peer.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include "chat_tab_fixture.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "fetch/local_chat_requests.h"
#include "model/chat_room_setup.h"
#include "model/list_lines.h"
#include "treenodes/tree_nodes.h"

namespace {

class ChatTabFind : public ChatTabHistory {
protected:
    void SetUp() override {
        ChatTabHistory::SetUp();
        if (HasFatalFailure()) return;
        install_local_chat_requests();
        click_row("r1");
        ASSERT_EQ(tab->chat_tab_room, room);
        ASSERT_TRUE(side->pump_until(3000, [&] { return tab->VIEW_chat->LineCount() > 3; }));
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // The word typed and Enter pressed; with a new word the find request is answered as the
    // main window's dispatcher does it.
    void enter(const QString& word) {
        tab->ED_chat_search->setText(word);
        const int before = finds();
        QTest::keyClick(tab->ED_chat_search, Qt::Key_Return);
        if (finds() > before) tab->PL_view_chat_find(host.get(), "r1");
    }
    int finds() const { return int(work.filter(QRegularExpression("^100003:r1:TAB_FORM")).size()); }
    QString label() const { return tab->LA_find_count->text(); }
    bool up() const { return tab->BTN_chat_srh_up->isEnabled(); }
    bool down() const { return tab->BTN_chat_srh_down->isEnabled(); }
};

TEST_F(ChatTabFind, ANewWordAsksOnceAndTheArrowsWalkItsHitsRoundFromTheNewest) {
    const int closed = tab->PA_tab_right_chat_top->height();
    click(tab->BTN_chat_top_search);
    ASSERT_TRUE(tab->FC_chat_search);
    EXPECT_GT(tab->PA_tab_right_chat_top->height(), closed);
    EXPECT_TRUE(tab->ED_chat_search->isVisible());

    enter("cached line");
    EXPECT_EQ(finds(), 1);
    // The five cached lines, oldest first; the newest is shown.
    ASSERT_EQ(tab->FC_chat_tab_find_chat_linekey,
              QStringList({line_key(13), line_key(14), line_key(15), line_key(16), line_key(17)}));
    EXPECT_EQ(label(), "5/5");
    EXPECT_TRUE(up());
    EXPECT_FALSE(down());
    EXPECT_GT(tab->VIEW_chat->FindChatCount(), 0) << "the loaded hits are marked";

    // Enter with the same word steps older without asking again.
    enter("cached line");
    EXPECT_EQ(finds(), 1);
    EXPECT_EQ(label(), "4/5");

    struct Step {
        bool up;
        const char* label;
        bool up_on, down_on;
    };
    const Step steps[] = {
        {true, "3/5", true, true},  {true, "2/5", true, true},  {true, "1/5", false, true},
        {false, "2/5", true, true}, {true, "1/5", false, true}, {false, "2/5", true, true},
        {false, "3/5", true, true}, {false, "4/5", true, true}, {false, "5/5", true, false}};
    for (const Step& s : steps) {
        click(s.up ? tab->BTN_chat_srh_up : tab->BTN_chat_srh_down);
        EXPECT_EQ(label(), s.label);
        EXPECT_EQ(up(), s.up_on) << s.label;
        EXPECT_EQ(down(), s.down_on) << s.label;
    }
    EXPECT_EQ(finds(), 1);

    // Closing clears the hits and the marks and gives the height back.
    click(tab->BTN_chat_srh_close);
    EXPECT_FALSE(tab->FC_chat_search);
    EXPECT_TRUE(tab->FC_chat_tab_find_chat_linekey.isEmpty());
    EXPECT_EQ(tab->VIEW_chat->FindChatCount(), 0);
    EXPECT_FALSE(tab->LA_find_count->isVisible());
    EXPECT_EQ(tab->PA_tab_right_chat_top->height(), closed);

    // The title's search button closes the row as well; the same word reopened searches again.
    click(tab->BTN_chat_top_search);
    enter("cached line");
    click(tab->BTN_chat_top_search);
    EXPECT_TRUE(tab->FC_chat_tab_find_chat_linekey.isEmpty());
    click(tab->BTN_chat_top_search);
    enter("cached line");
    EXPECT_EQ(finds(), 3);
    EXPECT_EQ(label(), "5/5");
}

TEST_F(ChatTabFind, AHitNotLoadedDimsThePanesAndReadsTheHistoryAroundIt) {
    click(tab->BTN_chat_top_search);
    enter("cached line 1");
    ASSERT_EQ(tab->FC_chat_tab_find_chat_linekey.size(), 5);
    // An older hit than the transcript holds.
    const QString old_key = QStringLiteral("2026110100000001");
    tab->FC_chat_tab_find_chat_linekey.prepend(old_key);
    work.clear();
    for (int i = 0; i < 5; ++i) click(tab->BTN_chat_srh_up);
    EXPECT_EQ(label(), "1/6");
    EXPECT_TRUE(tab->find_dimmed());
    ASSERT_EQ(work, QStringList("100001:r1|" + old_key + ":TAB_FORM:FALSE"));
    // The read around the line ends the dimming.
    tab->PL_data_velmor_get_chat_history(100001, "r1|" + old_key, "FALSE", "TAB_FORM");
    EXPECT_FALSE(tab->find_dimmed());
}

TEST_F(ChatTabFind, OneHitStaysOneOfOneNoHitSaysSoAndAnUnknownRoomFreesItsWindow) {
    click(tab->BTN_chat_top_search);
    enter("cached line 15");
    ASSERT_EQ(tab->FC_chat_tab_find_chat_linekey, QStringList(line_key(15)));
    for (int i = 0; i < 2; ++i) {
        enter("cached line 15");
        EXPECT_EQ(label(), "1/1");
        EXPECT_TRUE(up());
        EXPECT_FALSE(down());
    }
    click(tab->BTN_chat_srh_up);
    EXPECT_EQ(label(), "1/1");

    hints.clear();
    enter("nowhere said");
    EXPECT_TRUE(tab->FC_chat_tab_find_chat_linekey.isEmpty());
    EXPECT_EQ(hints, QStringList(dictionary_text(99020)));

    // A blank word only resets the state; nothing is asked.
    const int asked = finds();
    enter("   ");
    EXPECT_EQ(finds(), asked);

    TNY_form window;
    TNY_form* enabled = nullptr;
    tab->calls.enable_form = [&](TNY_form* f) { enabled = f; };
    tab->PL_view_chat_find(&window, "no such room");
    EXPECT_EQ(enabled, &window);
}

// A room window's find waits a moment with events running first: a window or a room gone
// meanwhile is not read for, and a window left without its room is given back.
TEST_F(ChatTabFind, AWindowOrARoomGoneWhileTheFindWaitsIsNotReadFor) {
    std::vector<TNY_form*> enabled;
    int answered = 0;
    tab->calls.window_find_text = [](TNY_form*) { return QStringLiteral("cached line"); };
    tab->calls.window_find_result = [&](TNY_form*, const QStringList&, int) { ++answered; };
    tab->calls.enable_form = [&](TNY_form* f) { enabled.push_back(f); };

    // The closed window was watched by a weak pointer, as the client's windows are: its
    // record goes with the last one.
    auto* closed = new TNY_form;
    auto watch = std::make_unique<QPointer<TNY_form>>(closed);
    QTimer::singleShot(0, tab.get(), [&] {
        delete closed;
        watch.reset();
    });
    tab->PL_view_chat_find(closed, "r2");
    EXPECT_FALSE(watch);
    EXPECT_TRUE(enabled.empty());

    TNY_chat_room_item* other = chat_room_list_main().get_chat_item_in_chattingroom("r2");
    ASSERT_TRUE(other);
    TNY_form window;
    QTimer::singleShot(0, tab.get(),
                       [other] { chat_room_list_main().delete_chat_item(other, "test"); });
    tab->PL_view_chat_find(&window, "r2");
    EXPECT_EQ(enabled, std::vector<TNY_form*>{&window});
    EXPECT_EQ(answered, 0);
}

TEST_F(ChatTabFind, TheCollectionButtonReadsOnlyTheListsNotFullyRead) {
    std::vector<TNY_chat_room_item*> shown;
    int agile_reads = 0;
    tab->calls.show_collect_form = [&](TNY_chat_room_item* r) { shown.push_back(r); };
    tab->calls.reload_agile_recent = [&] {
        EXPECT_EQ(tab->FC_current_treeview, tab->TR_agile_chat_list);
        ++agile_reads;
    };
    jobs.clear();
    tab->TR_chat_list->FLastReadData = false;
    tab->TR_open_chat_list->FSyncData = true;  // read in the background already
    tab->TR_agile_chat_list->FLastReadData = false;
    click(tab->BTN_chat_top_collect);
    ASSERT_EQ(shown, std::vector<TNY_chat_room_item*>{room});
    EXPECT_TRUE(jobs.empty()) << "one turn later";
    side->pump_until(200, [&] { return !jobs.empty(); });
    EXPECT_EQ(jobs, QList<int>{100630});
    EXPECT_EQ(agile_reads, 1);
    EXPECT_TRUE(tab->TR_chat_list->FLoginData);
    EXPECT_FALSE(tab->FC_background);
    EXPECT_EQ(tab->FC_current_treeview, tab->TR_chat_list);

    // The member count: the room's members read from the server, for a room of the trees.
    std::vector<std::pair<int, QWidget*>> pickers;
    tab->calls.show_member_picker = [&](TNY_chat_room_item* r, int kind, QWidget* anchor) {
        EXPECT_EQ(r, room);
        pickers.emplace_back(kind, anchor);
    };
    click(tab->BTN_chat_top_count);
    room->Fchat_gubun = "open";
    click(tab->BTN_chat_top_count);
    room->Fchat_gubun.clear();
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_EQ(pickers[0], std::make_pair(int(utvk_chat_person_server),
                                         static_cast<QWidget*>(tab->BTN_chat_top_count)));
    EXPECT_EQ(pickers[1].first, int(utvk_chat_open_person_server));

    // While a background read runs the button does nothing.
    tab->FC_background = true;
    click(tab->BTN_chat_top_collect);
    side->pump_until(100, [] { return false; });
    EXPECT_EQ(shown.size(), 1u);
    tab->FC_background = false;
}

TEST_F(ChatTabFind, TheRoomRowMenuOffersLeavingPinningAndAlertsByTheRoom) {
    QMenu menu;
    tab->calls.exit_chat_room = [](TNY_chat_room_item*) {};
    tab->bind_room_list_menu(&menu);
    const auto item = [&](const char* name) {
        return menu.findChild<QAction*>(QString::fromLatin1(name));
    };
    ASSERT_TRUE(item("PM_view_chat_list_goodbye"));
    EXPECT_FALSE(item("PM_view_chat_list_open_input")->isVisible());
    tab->FC_current_treeview = tab->TR_chat_list;
    tab->TR_chat_list->SetSelectedNode(node_of(tab->TR_chat_list, "r1"));
    struct Case {
        const char *state, *upper, *gubun;
        bool alerts_off, goodbye, pin;
        int alert_text;
    };
    const Case cases[] = {{"", "", "", false, true, true, 8000587},
                          {"O", "", "", true, false, true, 8000588},
                          {"", "N", "", false, false, true, 8000587},
                          {"", "", "agile", false, true, false, 8000587}};
    for (const Case& c : cases) {
        room->Froom_state = c.state;
        room->Fupper_room_key = c.upper;
        room->Fchat_gubun = c.gubun;
        room->FNoUseAlertPopup = c.alerts_off;
        tab->PM_view_chat_listPopup();
        EXPECT_EQ(item("PM_view_chat_list_goodbye")->isVisible(), c.goodbye) << c.state << c.upper;
        EXPECT_EQ(item("PM_view_chat_list_pin")->isVisible(), c.pin) << c.gubun;
        EXPECT_EQ(item("PM_view_chat_list_alert")->text(), dictionary_text(c.alert_text));
    }
    room->Froom_state = room->Fupper_room_key = room->Fchat_gubun = QString();
    room->FNoUseAlertPopup = false;

    // The alert item flips the room's alerts and the title bar's switch with them.
    item("PM_view_chat_list_alert")->trigger();
    EXPECT_TRUE(room->FNoUseAlertPopup);
    EXPECT_TRUE(tab->BTN_chat_top_alert->down());
    item("PM_view_chat_list_alert")->trigger();
    EXPECT_FALSE(room->FNoUseAlertPopup);

    // Unpinning A of A, B, C sends the rest last first.
    TNY_chatlist_item* row = tab->TR_chat_list->Selected()->DataAs<TNY_chatlist_item>();
    ASSERT_TRUE(row);
    pinned_chat_rooms() = QStringList{"r1", "B", "C"};
    row->Fuse_pin = true;
    tab->PM_view_chat_listPopup();
    EXPECT_EQ(item("PM_view_chat_list_pin")->text(), dictionary_text(8000591));
    item("PM_view_chat_list_pin")->trigger();
    ASSERT_TRUE(side->pump_until(3000, [&] {
        for (const TPeerPacket& p : peer->received())
            if (p.body.contains("\"room_keys\":\"C|B\"")) return true;
        return false;
    }));
    row->Fuse_pin = false;
    pinned_chat_rooms().clear();
}

}  // namespace
