// The chat card's room list: loading a row's room into the docked pane (and the refusals),
// the pane's buttons, the row buttons and keys, and leaving rooms with the notice going last.
#include "views/chat_list_view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../messages/messages_fixture.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/select_users.h"

namespace {

// Stands in for the view's surroundings: each callback that does something appends a tag to did,
// so a test compares the effects and their order as one list. The callbacks that answer questions
// read shown, right, transfers and lines, which a test sets to steer the view.
class ChatListView : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) { c.Env_language_name = QStringLiteral("English"); });
        // The two rooms differ in members and in the last argument. The leave tests rely on this:
        // the question for R_PAIR carries a description, the one for R_GROUP none.
        group = side->room("R_GROUP", "kim|lee|park", 2);
        pair = side->room("R_PAIR", "kim|lee", 1);
        // The view works on the fixture's own record through this pointer, so a test can set
        // typing or loading_data beforehand and read room_key afterwards.
        view.FC_select_tab_room_var = &record;
        auto& c = view.calls;
        c.tab_room = [this] { return shown; };
        c.set_tab_room = [this](TNY_chat_room_item* r) { shown = r; };
        c.use_right = [this] { return right; };
        c.transfers_running = [this] { return transfers; };
        c.transcript_lines = [this] { return lines; };
        c.clear_input = [this] { did << "clear"; };
        c.reselect_row = [this](const QString& key) { did << "reselect:" + key; };
        c.setup_look = [this] { did << "look"; };
        c.hide_bottom_notify = [this] { did << "hide_notify"; };
        c.layout_title = [this] { did << "layout"; };
        // Setting lines makes transcript_lines report a filled transcript from now on, as it would
        // after a real load. A second click on the same room therefore meets a room that is both
        // shown and loaded.
        c.load_room = [this](TNY_chat_room_item* r, TNY_chat_room_item*) {
            did << "load:" + r->room_key();
            lines = 3;
        };
        c.show_pane = [this](bool on) { did << QString("pane:%1").arg(on); };
        c.open_chat_window = [this](TNY_chat_room_item* r) { did << "chat:" + r->room_key(); };
        c.show_send_msg_to_room = [this](TNY_chat_room_item* r) { did << "memo:" + r->room_key(); };
        c.delete_selected_room_node = [this] { did << "delete_node"; };
        c.shade_list = [this](bool on) { did << QString("shade:%1").arg(on); };
        c.ns = [this] { return &side->ns(); };
        view.buttons.BTN_emo = &emo;
        view.buttons.BTN_workcard = &workcard;
        view.buttons.BTN_save = &save;
    }
    void TearDown() override {
        // The script is held by pointer so that it can end here, before the base fixture is taken
        // down; plain members are destroyed only after TearDown has returned.
        script.reset();
        ChatTest::TearDown();
    }
    // A room row of a list view: a list-entry line keyed by the room.
    static TNYChatLineInfo* room_row(TOnChatView& list, const QString& key) {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = key;
        TNYChatLineInfo* row = list.add_text(d, key, false);
        // The link handler ignores rows of another style, so a row without this value would make
        // the link checks below see nothing.
        if (row) row->StyleNo = lk_list_subject;
        return row;
    }
    // Collects the hints from the peer's call log, dropping the five characters of the "hint:"
    // mark. The log grows through the whole test, so comparing the full list also shows that no
    // other hint came earlier.
    QStringList hints() const {
        QStringList out;
        for (const QString& c : side->calls)
            if (c.startsWith("hint:")) out << c.mid(5);
        return out;
    }

    std::unique_ptr<TNY_dialog_script> script = std::make_unique<TNY_dialog_script>();
    TNY_chat_list_view view;
    TNY_chat_tab_view_record record;
    TNY_chat_room_item *group = nullptr, *pair = nullptr, *shown = nullptr;
    bool right = true, transfers = false;
    int lines = 0;
    QStringList did;
    QPushButton emo, workcard, save;
};

TEST_F(ChatListView, AClickLoadsTheRoomIntoThePaneAndAgainOnlyRefreshesItsLook) {
    update_config([](TNY_dadi_config& c) { c.Env_send_chat_yes = false; });
    view.FC_current_tree = uclt_agile;
    record.typing = true;
    EXPECT_TRUE(view.VIEW_chat_listClick("R_GROUP"));
    EXPECT_EQ(shown, group);
    EXPECT_EQ(did, (QStringList{"clear", "hide_notify", "layout", "load:R_GROUP", "pane:1"}));
    EXPECT_EQ(record.room_key, "R_GROUP");
    EXPECT_FALSE(record.typing);
    EXPECT_EQ(config()->Env_auto_visible_final_key, "R_GROUP");
    EXPECT_TRUE(emo.isHidden());
    // A widget without a parent starts out hidden, so this holds only once the view has shown the
    // button itself.
    EXPECT_FALSE(workcard.isHidden());
    EXPECT_TRUE(save.isHidden());
    did.clear();
    EXPECT_TRUE(view.VIEW_chat_listClick("R_GROUP"));
    // The room is already shown and its transcript has 3 lines, so nothing is loaded and the pane
    // is not shown anew; the input is still cleared first.
    EXPECT_EQ(did, (QStringList{"clear", "look"}));
}

TEST_F(ChatListView, RefusedClicksLeaveTheShownRoomAsItWas) {
    ASSERT_TRUE(view.VIEW_chat_listClick("R_GROUP"));
    did.clear();
    // Files of the shown room still transfer: refused before the room changes.
    transfers = true;
    EXPECT_FALSE(view.VIEW_chat_listClick("R_PAIR"));
    EXPECT_EQ(shown, group);
    EXPECT_EQ(hints(), QStringList{dictionary_text(91607)});
    transfers = false;
    // A history read runs: the row of the shown room is selected again.
    record.loading_data = true;
    did.clear();
    EXPECT_FALSE(view.VIEW_chat_listClick("R_PAIR"));
    EXPECT_EQ(did, (QStringList{"clear", "reselect:R_GROUP"}));
    EXPECT_EQ(shown, group);
    record.loading_data = false;
    // Without the right pane a click only remembers the room.
    right = false;
    did.clear();
    // False means that no room was loaded into the pane. The remembered key changes all the same,
    // as the next check shows.
    EXPECT_FALSE(view.VIEW_chat_listClick("R_PAIR"));
    EXPECT_EQ(config()->Env_auto_visible_final_key, "R_PAIR");
    EXPECT_EQ(did, QStringList{"clear"});
    // ... and Enter opens the room's chat window instead.
    view.VIEW_chat_listKeyDown(Qt::Key_Return, "R_PAIR");
    EXPECT_EQ(did.last(), "chat:R_PAIR");
}

TEST_F(ChatListView, TheFirstTwoRowButtonsSwapChatAndMemoByTheSetting) {
    view.VIEW_chat_listTopButtonClick("R_GROUP", 0);
    view.VIEW_chat_listTopButtonClick("R_GROUP", 1);
    update_config([](TNY_dadi_config& c) { c.Env_use_top_msg_first = true; });
    view.VIEW_chat_listTopButtonClick("R_GROUP", 0);
    view.VIEW_chat_listTopButtonClick("R_GROUP", 1);
    // Four clicks give four tags. Buttons 0 and 1 first mean chat and memo; after the setting
    // changes, the same two indexes mean memo and chat.
    EXPECT_EQ(did, (QStringList{"chat:R_GROUP", "memo:R_GROUP", "memo:R_GROUP", "chat:R_GROUP"}));
    bool attached = false;
    // Button 2 is a toggle: the view asks whether the row has its input and then sets the
    // opposite. Both callbacks refer to a local of this test, so they must not be called after its
    // body ends.
    view.calls.has_quick_input = [&](const QString&) { return attached; };
    view.calls.set_quick_input = [&](const QString&, bool on) { attached = on; };
    view.VIEW_chat_listTopButtonClick("R_GROUP", 2);
    EXPECT_TRUE(attached);
    view.VIEW_chat_listTopButtonClick("R_GROUP", 2);
    EXPECT_FALSE(attached);
}

TEST_F(ChatListView, LeavingAsksFirstAndTheLeaveNoticeGoesOutLast) {
    script->answer(umk_cancel);
    EXPECT_FALSE(view.PL_exit_chat_room("R_GROUP"));
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(script->asked()[0].text("title"), dictionary_text(25504));
    EXPECT_TRUE(script->asked()[0].text("description").isEmpty());
    EXPECT_TRUE(sent_cmd(15002).empty());

    // A group room from the list: its node goes, the pane stays.
    ASSERT_TRUE(view.VIEW_chat_listClick("R_PAIR"));
    did.clear();
    script->answer(umk_ok);
    EXPECT_TRUE(view.PL_exit_chat_room("R_GROUP"));
    EXPECT_EQ(did, QStringList{"delete_node"});
    // The notice reaches the peer through the event loop, so it has to be waited for; reading the
    // list at once could find it empty.
    ASSERT_TRUE(wait_sent(15002, 1));
    EXPECT_EQ(sent_cmd(15002).front().room_key, "R_GROUP");

    // The shown one-to-one room: asked with the warning, the pane closes.
    did.clear();
    script->answer(umk_ok);
    EXPECT_TRUE(view.PL_exit_chat_room("R_PAIR"));
    EXPECT_EQ(script->asked().back().text("description"), dictionary_text(8000787));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(did, (QStringList{"pane:0", "delete_node"}));
    // The peer's list still begins with the notice for R_GROUP, so the whole list is searched for
    // R_PAIR instead of looking at its front.
    ASSERT_TRUE(side->pump_until(3000, [&] {
        for (const auto& f : sent_cmd(15002))
            if (f.room_key == "R_PAIR") return true;
        return false;
    }));
}

// The shown group room left: the pane closes with it (it stayed, and a line typed there went
// into the room just left).
TEST_F(ChatListView, TheShownGroupRoomLeftClosesThePane) {
    ASSERT_TRUE(view.VIEW_chat_listClick("R_GROUP"));
    ASSERT_EQ(shown, group);
    did.clear();
    script->answer(umk_ok);
    EXPECT_TRUE(view.PL_exit_chat_room("R_GROUP"));
    EXPECT_EQ(shown, nullptr);
    // Leaving the same room while R_PAIR was shown gave delete_node alone. Being the shown room
    // closes the pane, not the kind of room.
    EXPECT_EQ(did, (QStringList{"pane:0", "delete_node"}));
    ASSERT_TRUE(wait_sent(15002, 1));
    EXPECT_EQ(sent_cmd(15002).front().room_key, "R_GROUP");
}

// The question runs events: rooms let go meanwhile (the session made anew) are not left.
TEST_F(ChatListView, ARoomLetGoWhileItsLeaveIsAskedIsNotLeft) {
    // The callback runs while the question is open and empties the room list. After the answer the
    // view has to find the room by its key again, since a pointer taken before the question may no
    // longer be used; the fixture drops its own pointers for the same reason.
    script->answer(umk_ok, {}, std::nullopt, [this](const TNY_dialog_question&) {
        chat_room_list_main().clear_all_chat_rooms();
        group = pair = nullptr;
        return true;
    });
    EXPECT_FALSE(view.PL_exit_chat_room("R_GROUP"));
    EXPECT_EQ(script->asked().size(), 1u);
    EXPECT_TRUE(did.isEmpty());
    // The condition never holds, so this just runs the event loop for 200 ms. A notice sent by
    // mistake would have arrived before the check that follows.
    side->pump_until(200, [] { return false; });
    EXPECT_TRUE(sent_cmd(15002).empty());
}

TEST_F(ChatListView, MarkedRoomsAreLeftFromTheLastRowUnderTheShade) {
    side->room("R_THIRD", "kim|park|lee", 2);
    script->answer(umk_ok);
    EXPECT_EQ(view.PL_exit_marked_rooms({"R_GROUP", "R_THIRD"}), 2);
    EXPECT_EQ(did.first(), "shade:1");
    EXPECT_EQ(did.last(), "shade:0");
    QStringList rooms;
    ASSERT_TRUE(side->pump_until(3000, [&] {
        // The condition runs many times and rebuilds the list from all packets on each run. A room
        // counts at its first packet, so a repeated notice changes neither the order nor the size
        // of 2.
        rooms.clear();
        for (const auto& f : sent_cmd(15002))
            if (!rooms.contains(f.room_key)) rooms << f.room_key;
        return rooms.size() == 2;
    }));
    EXPECT_EQ(rooms, (QStringList{"R_THIRD", "R_GROUP"}));
}

}  // namespace

// Calls the list's event members directly after attach has set them, so the wiring is tested
// without painting or a mouse. Each handler reports through a tag in did.
TEST_F(ChatListView, TheListViewsOwnEventsReachTheirHandlers) {
    TOnChatStyle style;
    TOnChatView list;
    // The list is given a pointer to the style, so the style is declared first and thereby
    // outlives the list.
    list.SetStyle(&style);
    list.resize(300, 400);
    auto& c = view.calls;
    c.show_select_user = [this] { did << "picker"; };
    c.push_work_message = [this](int cmd, const QString& ids) {
        did << QString("work:%1:%2").arg(cmd).arg(ids);
    };
    c.show_member_popup = [this](TNY_chat_room_item* r, QWidget*, const QPoint& at) {
        did << QString("members:%1:%2,%3").arg(r->room_key()).arg(at.x()).arg(at.y());
    };
    c.show_poll = [this](const QString& key, TNYChatLineInfo*) { did << "poll:" + key; };
    c.read_next_page = [this] { did << "page"; };
    view.attach(&list);
    TNYChatLineInfo* row = room_row(list, "R_GROUP");
    ASSERT_TRUE(row);

    list.OnAddBtnClick(&list);
    list.OnBottomInfoClick(&list, row, row->DrawLineInfo);
    TNYChatLinkInfo subject;
    subject.kind = rvlkSubject;
    // The popup is expected at 40,60, which is Left 30 and MouseY 50 with 10 added to each.
    subject.Left = 30;
    subject.MouseY = 50;
    list.OnLink(&list, row, row->DrawLineInfo, &subject, {}, {});
    // Poll buttons open the poll; an ended poll only with its address.
    TNYChatLinkInfo button;
    button.kind = rvlkBtn1;
    row->ViewCtrlKind = vck_poll_end;
    // This row has no poll address, so the call adds no tag; the single poll:R_GROUP in the
    // expected list comes from the click after the next change of kind.
    list.OnLink(&list, row, row->DrawLineInfo, &button, {}, {});
    row->ViewCtrlKind = vck_poll;
    list.OnLink(&list, row, row->DrawLineInfo, &button, {}, {});
    EXPECT_EQ(did, (QStringList{"picker", "work:99951:R_GROUP", "members:R_GROUP:40,60",
                                "poll:R_GROUP"}));
    // Only list-entry rows have links.
    did.clear();
    row->StyleNo = 0;
    list.OnLink(&list, row, row->DrawLineInfo, &subject, {}, {});
    EXPECT_TRUE(did.isEmpty());
    row->StyleNo = lk_list_subject;

    // The next page is queued once, not read inside the view's event.
    list.OnReadData(&list);
    list.OnReadData(&list);
    EXPECT_TRUE(did.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(did, QStringList{"page"});
}

TEST_F(ChatListView, TheRowsQuickInputComesAndGoesAndSendsWithEnterOrAnEmoticon) {
    TOnChatStyle style;
    TOnChatView list;
    list.SetStyle(&style);
    list.resize(300, 400);
    list.show();
    QStringList sent;
    bool answer = true;
    // Records a text as it is and a line as its image key and picture flag. The returned answer
    // plays the part of the send's result, on which it depends whether the input is emptied.
    view.calls.quick_send = [&](const QString& text, TNYChatLineInfo* line, bool picture) {
        sent << (line ? QString("line:%1:%2").arg(line->extra().image_key).arg(picture) : text);
        return answer;
    };
    TNYChatLineInfo picked;
    picked.extra_w().image_key = "smile";
    view.calls.show_emoticon_picker = [&](QWidget* anchor,
                                          std::function<void(TNYChatLineInfo*)> on_choice) {
        EXPECT_EQ(anchor, view.BTN_chat_emo);
        // The choice is made inside the click itself, so the emoticon is already sent when
        // mouseClick returns.
        on_choice(&picked);
    };
    view.attach(&list);
    TNYChatLineInfo* row = room_row(list, "R_PAIR");
    ASSERT_TRUE(row);
    // The handler gets the address of the button clicked, so the list must hold at least three.
    // Items(2) is the one that toggles the quick input.
    for (int i = 0; i < 4; ++i)
        list.TopButtons.AddButton({}, QString::number(i), true, false, false, 0);
    list.OnTopButtonClick(&list, row, row->DrawLineInfo, &list.TopButtons.Items(2));
    ASSERT_TRUE(view.PA_chat_edit);
    EXPECT_EQ(row->UserComponent, view.PA_chat_edit.data());
    EXPECT_EQ(view.ED_chat_data->placeholderText(), dictionary_text(99937));

    // Enter sends and empties; an empty input sends nothing; a refused send keeps the text.
    QTest::keyClick(view.ED_chat_data, Qt::Key_Return);
    QTest::keyClicks(view.ED_chat_data, "see you");
    QTest::keyClick(view.ED_chat_data, Qt::Key_Return);
    EXPECT_TRUE(view.ED_chat_data->text().isEmpty());
    answer = false;
    QTest::keyClicks(view.ED_chat_data, "later");
    QTest::mouseClick(view.BTN_chat_send, Qt::LeftButton);
    EXPECT_EQ(view.ED_chat_data->text(), "later");
    answer = true;
    QTest::mouseClick(view.BTN_chat_emo, Qt::LeftButton);
    // The Return on the empty input left no entry here. The refused "later" is listed because it
    // was offered to the send, and the final 1 is the picture flag of the emoticon.
    EXPECT_EQ(sent, (QStringList{"see you", "later", "line:smile:1"}));

    // The same button again takes the input off the row.
    list.OnTopButtonClick(&list, row, row->DrawLineInfo, &list.TopButtons.Items(2));
    EXPECT_EQ(row->UserComponent, nullptr);
}
