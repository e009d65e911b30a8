// The main window core's badges and small work messages through the real pump: the counts on
// the function and tab buttons, local memos read at a zero count, the urgent banner's changes,
// a room left with and without its message, the message-box switch, the chat tab's invite
// and a profile card opened again after the old one's wait.
#include "main/main_badges.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>

#include "app/client_fixture.h"
#include "app/compose_dispatch.h"
#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "localdb/sqlite_db.h"
#include "main/main_form.h"
#include "main_context/work_messages.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"

namespace {

// Pushes work messages into the pump, then checks the buttons, room lists, local databases and log
// they change. SetUp wraps the composed dispatch in a counter and post waits for that counter to
// rise, so results are checked after a handler has returned. The hooks in the badges' calls member
// answer for pickers, boxes and chat forms and record what was asked of them. Room lists, function
// buttons, unread counts and contacts are reached through global accessors, so TearDown has to
// empty them before the next test.
class Badges : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        compose_main_dispatch(window());
        set_own_user_id("kim");
        db_create_components();
        ASSERT_TRUE(db_create_all_tables());
        // The lambda copies the composed dispatch into inner before the assignment replaces it, so
        // the real handler still runs, and the counter rises only after it returns.
        main_context().dispatch = [this,
                                   inner = main_context().dispatch](TNY_message_recieved_data& r) {
            if (inner) inner(r);
            ++handled;
        };
    }
    void TearDown() override {
        // The dispatch is released before the lists and databases that its handlers work on are
        // emptied.
        release_main_dispatch();
        for (TNY_chat_room_list* l :
             {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()})
            l->clear_all_chat_rooms();
        func_btn_list().clear_buttons();
        func_btn_list().clear();
        unread_counts() = {};
        db_free_components();
        free_all_contacts_items();
        ClientTest::TearDown();
    }
    TNY_main_badges& badges() { return window().badges(); }
    // Posts a work message and lets the pump run it.
    void post(int command, const QString& ids = {}, const QString& data = {}) {
        // Taken before the push because handled is never reset within a test. A timeout fails the
        // test but returns only from post, so the caller's next line still runs.
        const int before = handled;
        PG_push_work_message(command, nullptr, ids, data);
        ASSERT_TRUE(run_until([&] { return handled > before; }));
    }
    // Creates a room of kim and lee through the list's own create call and looks it up again by
    // key; the result is null if the list doesn't hold it. The kind and type are written to the
    // item afterwards, so they hold whatever the create call made of the fields.
    TNY_chat_room_item* room(TNY_chat_room_list& list, const QString& key, int type,
                             const QString& gubun = {}) {
        TNY_dadi_fetch_fields f;
        f.AddString("room_key", key);
        f.AddString("room_entry_ids", "kim|lee");
        f.AddString("room_type", QString::number(type));
        list.create_room_item(utnck_none, f, 0, false, false, false, false, true);
        TNY_chat_room_item* r = list.get_chat_item_in_chattingroom(key);
        if (r) {
            r->Fchat_gubun = gubun;
            r->Froom_type = type;
        }
        return r;
    }
    // Reads through a connection of its own, so it sees what the file holds. An unencrypted file
    // is opened with an empty key, any other with the session key. A failed open comes back as a
    // single entry with the error text, which an equality check then prints.
    static QStringList read_dates(bool folder) {
        TNY_sqlite_db db;
        const TNY_db_file_paths paths = db_file_paths();
        const QString path = folder ? paths.msg_usr : paths.msg;
        const QByteArray key =
            db_file_status(path) == "<unencrypted>" ? QByteArray() : db_session_key();
        if (!db.open(path, key, false)) return {"open failed: " + db.error()};
        TNY_sqlite_statement st = db.prepare("SELECT msg_read_date FROM tbl_message");
        QStringList out;
        while (st.next()) out << st.text(0);
        return out;
    }
    int handled = 0;
};

TEST_F(Badges, CountsReachTheButtonsAndTheUrgentBannerFollowsItsChanges) {
    TNY_dadi_btn_list& list = func_btn_list();
    // Fbtn_index counts from 1 and Tag from 0: object 1 pairs with Tag 0, object 4 with Tag 3.
    for (int tag = 1; tag <= 4; ++tag) {
        auto* object = new TNY_dadi_btn_object;
        object->Fbtn_index = tag;
        list.Push(object);
        auto button = std::make_unique<TNY_btn_bar_button>();
        button->Tag = tag - 1;
        list.Fbuttons.push_back(std::move(button));
    }
    TNY_title_tab_buttons& tabs = window().main_layout().title_tabs();
    for (const char* code : {"chat_common", "chat_agile", "chat_open"}) {
        // Code tells these buttons apart; their order here is also the order of the counts
        // compared below.
        auto* b = new TOnGraphicButton(window().main_layout().PA_chat_list);
        b->Code = code;
        tabs.FC_chat_tab_btns.push_back(b);
    }
    tabs.FC_msg_tab_btns.push_back(new TOnGraphicButton(window().main_layout().PA_msg_list));
    TNY_info_message_record memo;
    memo.msg_key = "M1";
    memo.msg_kind = memo.msg_group_id = "recv";
    memo.send_date = memo.recv_real_date = "20261219100000";
    QString error;
    // The same memo goes into both message files. One row read back after two inserts shows that
    // the second went to the other file; a date of zeros means not read yet.
    ASSERT_TRUE(insert_tbl_message(memo, false, error));
    ASSERT_TRUE(insert_tbl_message(memo, true, error));
    ASSERT_EQ(read_dates(false), QStringList({"00000000000000000"}));

    TUnReadCountRecord& u = unread_counts();
    u.chat_count = 2, u.agile_count = 1, u.open_count = 4, u.link_count = 6, u.msg_count = 3;
    u.urgent_count = 3;
    post(99949);
    const auto badge = [&](int tag) { return list.find_button_tag(tag)->hot_count_int; };
    // The chat button sums three kinds of room, 2 + 1 + 4 = 7; memos give 3, links 6, and the
    // fourth button stays at 0.
    EXPECT_EQ(QList<int>({badge(1), badge(2), badge(3), badge(4)}), QList<int>({7, 3, 6, 0}));
    QList<int> tab_counts;
    for (TOnGraphicButton* b : tabs.FC_chat_tab_btns) tab_counts << b->hot_count_int;
    EXPECT_EQ(tab_counts, QList<int>({2, 1, 4}));
    EXPECT_EQ(tabs.FC_msg_tab_btns.front()->hot_count_int, 3);
    // With 3 memos still unread, the sync must leave the local read date alone.
    EXPECT_EQ(read_dates(false), QStringList({"00000000000000000"}));
    TOnGradientPanel* banner = badges().PA_inout_top_menu;
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isHidden());
    const QString five = fill_text_argument(dictionary_text(8000220), "5");
    // 3 to 5 shows it again after the user closed it; 5 to 2 only updates the text; 0 hides.
    badges().BTN_urgency_close->OnClick(nullptr);
    u.urgent_count = 5;
    badges().PL_sync_msg_btn();
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(badges().LA_urgency_info->text(), five);
    // A picture of the message lists with the banner, for a person to look at.
    TNY_main_layout& m = window().main_layout();
    window().resize(420, 640);
    window().show();
    window().PA_main_card->setCurrentWidget(window().CARD_buddy);
    m.PA_tab_card->setCurrentWidget(m.CARD_tab_msg);
    // The condition is never true, so this just runs the event loop for 50 ms to let layout and
    // painting settle before the grab.
    run_until([] { return false; }, 50);
    QDir().mkpath(NY_SCREENS_DIR);
    m.CARD_tab_msg->grab().save(QStringLiteral(NY_SCREENS_DIR) + "/urgent_banner.png");
    // Closed by hand again, so the drop from 5 to 2 starts from a hidden banner and can show that
    // a lower count doesn't reopen it.
    badges().BTN_urgency_close->OnClick(nullptr);
    u.urgent_count = 2;
    badges().PL_sync_msg_btn();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(badges().LA_urgency_info->text(), fill_text_argument(dictionary_text(8000220), "2"));
    // The rise from 2 to 5 brings the banner back, which gives the following 0 something to hide.
    u.urgent_count = 5;
    badges().PL_sync_msg_btn();
    u.urgent_count = 0;
    badges().PL_sync_msg_btn();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(badges().FC_urgency_cnt, 0);

    // A memo count of 0 marks the local memos read in both files.
    u.msg_count = 0;
    post(99949);
    EXPECT_EQ(badge(2), 0);
    EXPECT_NE(read_dates(false), QStringList({"00000000000000000"}));
    EXPECT_NE(read_dates(true), QStringList({"00000000000000000"}));
}

TEST_F(Badges, RoomsLeftTheBoxSwitchAndTheInvite) {
    QStringList seen;
    TNY_main_badge_calls& c = badges().calls;
    TNY_chat_room_item* shown = room(chat_room_list_main(), "R1", 2);
    // Captured by reference, so assigning shown later changes the chat tab's room without setting
    // the hook again.
    c.chat_tab_room = [&] { return shown; };
    c.forget_chat_tab_room = [&] { shown = nullptr; };
    c.message_box = [&](const QString& title, const QString& text, const QString& ok) {
        seen << title + "|" + text + "|" + ok;
    };
    c.inout_click = [&](const QString& b) { seen << b; };
    QWidget* pane = window().main_layout().PA_tab_right_chat_form;
    // Shown first, so that the isHidden check below can only pass if the handler hid it.
    pane->show();
    post(100609, "R1");
    EXPECT_EQ(seen, QStringList({dictionary_text(8000350) + "|" + dictionary_text(10000034) + "|" +
                                 dictionary_text(90980)}));
    EXPECT_EQ(shown, nullptr);
    EXPECT_TRUE(pane->isHidden());
    // A group room stays listed as left; an open room goes.
    EXPECT_EQ(chat_room_list_main().get_chat_item_in_chattingroom("R1")->Froom_state, "O");
    room(chat_room_list_open(), "O1", 2, "open");
    seen.clear();
    post(100610, "O1");
    post(100609, "unknown");
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(chat_room_list_open().get_chat_item_in_chattingroom("O1"), nullptr);

    post(100019, "25871");
    post(100019, "25872");
    post(100019, "7");
    // Three posts give four clicks, so one message can click more than one box; the order counts
    // too.
    EXPECT_EQ(seen, QStringList({"unread", "recv", "send", "send_res"}));
    EXPECT_TRUE(unread_counts().msg_recv_change && unread_counts().msg_send_res_change);

    // The invite: a group room gets the new members; a one-to-one room opens a new chat; an
    // agile room asks the picker of its members.
    seen.clear();
    // The picker returns its choice through picked. It includes kim, who is already in the room,
    // so the invite depends on new_room_members to leave only park.
    c.pick_users = [&](int kind, const QString& pre, TNY_chat_room_item* agile, QString& picked) {
        seen << QStringLiteral("pick:%1:%2:%3").arg(kind).arg(pre).arg(agile != nullptr);
        picked = "park|kim";
        return true;
    };
    c.new_room_members = [](TNY_chat_room_item*, const QString&) { return QString("park|"); };
    c.show_chat_form = [&](const QString& ids) { seen << "new:" + ids; };
    shown = room(chat_room_list_main(), "G1", 2);
    post(100010);
    // The newcomers "park|" are joined to "kim|lee" without the closing separator.
    EXPECT_EQ(shown->Fattend_ids, "kim|lee|park");
    shown = room(chat_room_list_main(), "P1", 1);
    post(100010);
    TNY_chat_room_item* board = room(chat_room_list_agile(), "A0", 2, "agile");
    shown = room(chat_room_list_agile(), "A1", 2, "agile");
    shown->Fupper_room_key = "A0";
    ASSERT_NE(board, nullptr);
    // With no newcomers left, the agile invite must stop after the picker, so no "new:" entry
    // follows the last pick.
    c.new_room_members = [](TNY_chat_room_item*, const QString&) { return QString(); };
    post(100010);
    // G1 and P1 ask with kind 2 and no agile room, and P1 alone opens a new chat. A1 asks with
    // kind 11 and passes a room.
    EXPECT_EQ(seen, QStringList({"pick:2:kim|lee:0", "pick:2:kim|lee:0", "new:kim|lee|park|",
                                 "pick:11:kim|lee:1"}));
}

TEST_F(Badges, AProfileCardOpensAgainAfterTheOldOnesWaitAndTheWebcamIsLogged) {
    auto* lee = new TNY_contacts_item;
    lee->user_id = "lee";
    register_contacts_item(lee, false);
    QStringList opened;
    // The old card is reported open however often it is asked, so the handler has to wait out its
    // full limit and then open the new card anyway.
    badges().calls.profile_card_open = [](const QString&) { return true; };
    badges().calls.show_user_profile = [&](TNY_contacts_item* u, int x, int y) {
        opened << QStringLiteral("%1:%2,%3").arg(u->user_id).arg(x).arg(y);
    };
    QElapsedTimer clock;
    clock.start();
    post(100002, "lee", "120,80");
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 3000);
    badges().calls.profile_card_open = nullptr;
    // Without a position the card goes to the window's top right corner: a window at x 100 that is
    // 400 wide puts it at x 500. An id that isn't among the contacts opens nothing.
    post(100002, "lee", "");
    post(100002, "nobody", "1,1");
    EXPECT_EQ(
        opened,
        QStringList(
            {"lee:120,80",
             QStringLiteral("lee:%1,%2").arg(window().x() + window().width()).arg(window().y())}));
    EXPECT_EQ(lee->Fmouse_rect.Left, window().x() + window().width());
    post(100005);
    EXPECT_EQ(log->lines().filter("[WEBCAM] Video device install -> False").size(), 1);
}

}  // namespace
