// The open rooms in the assembled client against the local servers, reached by clicks on the
// chat card: the title bar's create button opens the room wizard, whose request reaches the
// notification server; the directory button lists the organisation's open rooms page by page.
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "assembled_client.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/person.h"
#include "directory_ready.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "room/open_chat_list.h"
#include "room/open_chat_wizard.h"

namespace {

// The first visible top-level window of type T, or null when none is shown. The tests use it both
// ways: to wait for a card to appear and, negated, to wait for a dialog to go. A window that is
// hidden but not yet deleted counts as gone.
template <class T>
T* shown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
    return nullptr;
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The pointer moved to a point of the control, no button held.
void move_to(QWidget* w, const QPoint& at) {
    // Built by hand and sent straight to the control, so the move is handled before the call
    // returns and does not depend on where the real cursor stands.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void wheel_down(QWidget* w) {
    const QPoint at = w->rect().center();
    // Qt counts 120 units to a wheel notch and takes a negative y as towards the user, so -360 is
    // three notches down. The empty pixel delta leaves the angle as the one measure.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Brings each test to a logged-in client. Every step of SetUp is an ASSERT, so the first failure
// ends it; gtest then skips the test body but still runs TearDown, which therefore has to work
// with a client that is partly started.
class OpenChatRoad : public AssembledClient {
protected:
    // Set in the constructor because gtest calls SetUp after construction: the flag has to stand
    // before AssembledClient::SetUp runs.
    OpenChatRoad() { control = true; }
    void SetUp() override {
        AssembledClient::SetUp();
        // The drawn skin beside the program, as the client runs: the rooms' pictures show.
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        // Closes what a failed test may have left open before the base class tears down. The class
        // is matched by name, so forms derived from it are found without naming their types. The
        // main form is left out.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // The chat card with its open-room list shown, by the function bar and the list tab.
    bool show_open_rooms() {
        return show_rooms("chat_open", form->main_layout().TR_open_chat_list);
    }
    // Also waits for the create button, since callers click it next and it may appear after the
    // list. If the list itself does not show, this returns false without that wait.
    bool show_rooms(const char* code, TOnTreeviewWidget* list) {
        return show_room_list(code, list) &&
               run_until([&] { return form->main_layout().FC_create_chat_menu->isVisible(); },
                         3000);
    }
};

}  // namespace

TEST_F(OpenChatRoad, TheCreateButtonSendsAHiddenRoomWithItsPickedUsersAndThePasswordsHash) {
    ASSERT_TRUE(show_open_rooms());
    TNY_main_layout& m = form->main_layout();
    bool seen_window = false;
    std::vector<int> refusals;
    QStringList types;
    bool profile = false;
    QStringList pointer;
    TNY_dialog_script script;
    // The handler is registered before the click that opens the wizard. It mostly gathers values
    // that are checked once the window is gone, because an ASSERT inside a lambda would leave the
    // lambda and not the test.
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        seen_window = true;
        // Opened public at once.
        types << QString::number(w->FC_openchat_style);
        click(w->BTN_openchat_type_hide);
        types << QString::number(w->FC_openchat_style);
        // A refused press has to leave the wizard open with its notice number in last_notice. That
        // field holds one number, so it is copied after each press, before the next refusal
        // replaces it.
        click(w->BTN_next);  // no title yet
        refusals.push_back(w->last_notice);
        // The blanks around the title are deliberate: the expected request holds "Launch crew", so
        // they must be trimmed before sending.
        QTest::keyClicks(w->ED_openchat_title, "  Launch crew  ");
        QTest::keyClicks(w->ED_openchat_desc, "Who goes where");
        QTest::keyClicks(w->ED_openchat_pass, "   ");
        click(w->BTN_next);  // a password of blanks
        refusals.push_back(w->last_notice);
        // The field is not cleared after the refused blanks, and this text ends in another one.
        // The hash expected below is of "s3cret" alone, so blanks on both sides must be dropped
        // before hashing.
        QTest::keyClicks(w->ED_openchat_pass, "s3cret ");
        // Two picker runs; the own id and the repeated user are listed once or not at all.
        script.answer(umk_ok, "demo2|demo1|demo3|", udk_select_users);
        click(w->BTN_open_plus);
        script.answer(umk_ok, "demo3|", udk_select_users);
        click(w->BTN_open_plus);
        // After both runs the list reads demo2,demo1,demo3: demo3 was picked twice and stands
        // once. The own id, demo1, is still listed here, but in the request it appears as
        // create_user_id and not among invite_users.
        types << w->list_ids(w->TR_open_userlist).join(',');
        // The wizard's frame names what it makes; its card keeps the password card's height.
        EXPECT_TRUE(w->Skin_form && w->Skin_form->SkinActive());
        EXPECT_EQ(w->Skin_form->Caption.Text, dictionary_text(8000255));
        EXPECT_EQ(w->PA_form->height(), 760);
        grab_with("open-chat-wizard", w);
        // A user's picture in the list opens the profile card.
        TOnTreeNode* first = w->TR_open_userlist->Items.GetFirstNode();
        TNY_contacts_item* user = first ? TNY_buddy_treeview::node_user(first) : nullptr;
        // The pointer positions below are worked out from this rectangle, so it must not be empty.
        // If it stays empty, the block is skipped and the checks on profile and pointer fail.
        if (user && run_until([&] { return !user->Ficon_rect.is_empty(); }, 3000)) {
            const TRect r = user->Ficon_rect;
            // The pointer over the picture (above its state mark) asks for a hand, over the
            // close mark for a hand and its hint.
            TOnTreeviewWidget* list = w->TR_open_userlist;
            move_to(list, QPoint(r.Left + 4, r.Top + 4));
            pointer << QString::number(list->cursor().shape());
            const TRect c = user->Fclose_rect;
            // Without a close mark two of the five expected entries are missing, so the comparison
            // of pointer fails by its length.
            if (!c.is_empty()) {
                move_to(list, QPoint((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2));
                pointer << QString::number(list->cursor().shape()) << list->toolTip();
            }
            // Near the list's bottom edge, off the picture and the close mark: both the hand and
            // the hint have to be taken back, which adds an arrow and an empty string.
            move_to(list, QPoint(list->width() / 2, list->height() - 2));
            pointer << QString::number(list->cursor().shape()) << list->toolTip();
            QTest::mouseClick(w->TR_open_userlist, Qt::LeftButton, {},
                              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), apart());
            profile = run_until([] { return shown<TFM_person>() != nullptr; }, 3000);
            if (TFM_person* card = shown<TFM_person>()) card->close();
        }
        click(w->BTN_next);
    });
    click(m.FC_create_chat_menu);
    // Both halves are needed: before the wizard opens none is visible either, so its absence alone
    // would pass too early.
    ASSERT_TRUE(run_until([&] { return seen_window && !shown<TFM_openchat_setup>(); }, 10000));
    EXPECT_EQ(types, (QStringList{"0", "1", "demo2,demo1,demo3"}));
    EXPECT_TRUE(profile);
    const QString hand = QString::number(Qt::PointingHandCursor);
    const QString arrow = QString::number(Qt::ArrowCursor);
    EXPECT_EQ(pointer, (QStringList{hand, hand, dictionary_text(500184), arrow, QString()}));
    EXPECT_EQ(refusals, (std::vector<int>{8000279, 8000280}));
    QStringList bodies;
    // The request reaches the server some time after the wizard closes, so its body is polled for
    // instead of read once.
    ASSERT_TRUE(run_until(
        [&] {
            bodies = json_seen("4661");
            return !bodies.isEmpty();
        },
        10000));
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash("s3cret", QCryptographicHash::Sha256).toHex());
    // Compared as text, so the order of the fields and the lack of spaces are part of the check.
    // The first arg call fills %1 and the second %2; the hash is plain hex digits and cannot bring
    // in a marker of its own.
    const QString expected =
        QStringLiteral(R"({"room_title":"Launch crew","description":"Who goes where",)"
                       R"("invite_gubun":"3","secret_gubun":"2","secret_pass":"%1",)"
                       R"("create_user_id":"demo1","in_out_alert":"Y","max_user_cnt":"%2",)"
                       R"("invite_users":[{"user_id":"demo2","admin":"N"},)"
                       R"({"user_id":"demo3","admin":"N"}],"tag":[]})")
            .arg(hash)
            .arg(config()->Env_max_send_chat_cnt);
    EXPECT_TRUE(bodies.last().contains(expected)) << qPrintable(bodies.last());
    // The log never holds the password.
    for (const QString& l : log->lines()) EXPECT_FALSE(l.contains("s3cret")) << qPrintable(l);
}

TEST_F(OpenChatRoad, CancelAndEscSendNothing) {
    ASSERT_TRUE(show_open_rooms());
    TNY_main_layout& m = form->main_layout();
    for (const bool esc : {false, true}) {
        bool seen_window = false;
        once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
            seen_window = true;
            // With a title filled in, the missing-title refusal cannot be what holds the request
            // back.
            QTest::keyClicks(w->ED_openchat_title, "Never sent");
            if (esc)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                click(w->BTN_prev);
        });
        click(m.FC_create_chat_menu);
        ASSERT_TRUE(run_until([&] { return seen_window && !shown<TFM_openchat_setup>(); }, 10000))
            << esc;
    }
    // A condition that never comes true makes this a plain wait of 300 ms, giving a stray request
    // time to arrive before its absence is checked.
    run_until([] { return false; }, 300);
    EXPECT_TRUE(json_seen("4661").isEmpty());
}

TEST_F(OpenChatRoad, TheDirectoryPagesTheOrganisationsOpenRoomsAndSortsThem) {
    ASSERT_TRUE(show_open_rooms());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(m.FC_open_list_menu->isVisible());
    bool seen_window = false;
    // The counts start at -1, which no list can have, so a step that never ran cannot pass for a
    // result.
    int first_page = -1, all = -1, filtered = -1;
    bool all_read = false;
    QString first_title, first_by_title, sort_on;
    QHash<QString, QString> card;
    bool still_open = false;
    once_window_ready<TFM_openchat_list>(form.get(), first_page_read, [&](TFM_openchat_list* w) {
        seen_window = true;
        TOnTreeviewWidget* tree = w->TR_openchat_list;
        first_page = tree->Items.Count();
        // Scrolled to the end: the next pages, until one brings fewer than 20.
        run_until(
            [&] {
                // The wheel turns inside the condition, so each poll scrolls further and can bring
                // in another page. With 45 rooms the count goes 20, 40, 45; the last page brings
                // 5, which sets FFirstReadData. A timeout shows up later through all_read.
                wheel_down(tree);
                return tree->FFirstReadData;
            },
            15000);
        all = tree->Items.Count();
        all_read = tree->FFirstReadData;
        TNY_chat_room_item* top = chat_room_list_openchat().find_index(0);
        first_title = top ? top->Fopen_title : QString();
        grab_with("open-chat-directory", w);
        // The title order, from the sort menu.
        click(w->BTN_openchat_sort);
        run_until([&] { return w->PM_order->isVisible(); }, 3000);
        // Chosen by making the action active and pressing Return, so the test needs no position
        // inside the popup.
        w->PM_order->setActiveAction(w->PM_order_name);
        QTest::keyClick(w->PM_order, Qt::Key_Return);
        // The order alone is not enough: the list may still be empty while the sorted page is
        // being read.
        run_until([&] { return w->FC_order == u"title" && tree->Items.Count() > 0; }, 10000);
        top = chat_room_list_openchat().find_index(0);
        first_by_title = top ? top->Fopen_title : QString();
        sort_on = w->PM_order_name->text();
        // A keyword, then Enter.
        QTest::keyClicks(w->ED_keyword, "room 4");
        QTest::keyClick(w->ED_keyword, Qt::Key_Return);
        run_until([&] { return tree->Items.Count() == 6; }, 10000);
        filtered = tree->Items.Count();
        EXPECT_TRUE(w->BTN_openchat_reset->isVisible());
        // A room the user is not in: the join card, the directory stays when it is cancelled.
        TNY_dialog_script join;
        // Queued before the double click, because the join card opens and is answered while that
        // click is handled.
        join.answer(umk_cancel, {}, udk_confirm_box);
        TOnTreeNode* first = tree->Items.GetFirstNode();
        if (first) {
            const QPoint at = on_row(tree, first);
            QTest::mouseClick(tree, Qt::LeftButton, {}, at, apart());
            QTest::mouseDClick(tree, Qt::LeftButton, {}, at);
        }
        // When no card was asked for, the map stays empty and the checks on its texts fail, with
        // no read past the end.
        if (!join.asked().empty()) card = join.asked().front().texts;
        // Read before Esc, which closes the directory.
        still_open = w->isVisible();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    click(m.FC_open_list_menu);
    // The handler's own waits can add up to 38 s (15 + 3 + 10 + 10), so this limit has to stay
    // well above that.
    ASSERT_TRUE(run_until([&] { return seen_window && !shown<TFM_openchat_list>(); }, 60000));
    EXPECT_EQ(first_page, 20);
    EXPECT_EQ(all, 45);
    EXPECT_TRUE(all_read);
    EXPECT_FALSE(first_title.isEmpty());
    EXPECT_EQ(first_by_title, "Open room 01");
    // The chosen menu entry's text is its label, then character 0x14, and at the end the name of
    // the picture that marks it as on.
    EXPECT_TRUE(sort_on.startsWith(dictionary_text(8000320) + QChar(0x14)));
    EXPECT_TRUE(sort_on.endsWith("btn_radio_on.png"));
    // "Open room 40" .. "Open room 45".
    EXPECT_EQ(filtered, 6);
    EXPECT_EQ(card.value("card_type"), "OPEN");
    // Room 40 comes first because the title order still holds after the keyword.
    EXPECT_EQ(card.value("room_key"), "OPEN_DEMO_40");
    EXPECT_EQ(card.value("open_title"), "Open room 40");
    // Every fifth room asks for its password.
    EXPECT_EQ(card.value("open_type"), dictionary_text(800023));
    EXPECT_TRUE(card.value("open_info").endsWith(dictionary_text(8000259).replace("%s", "6")))
        << qPrintable(card.value("open_info"));
    EXPECT_TRUE(still_open);
}

// The directory marks the room under the pointer: its row is drawn hot (the selection colour
// lightened), the others keep the tree's colour, and the mark follows the pointer.
TEST_F(OpenChatRoad, TheDirectoryMarksTheRoomUnderThePointer) {
    ASSERT_TRUE(show_open_rooms());
    TNY_main_layout& m = form->main_layout();
    bool seen_window = false, followed = false;
    TOnTreeNode *hot = nullptr, *second = nullptr, *third = nullptr;
    QRgb plain = 0, marked = 0, moved_off = 0;
    once_window_ready<TFM_openchat_list>(form.get(), first_page_read, [&](TFM_openchat_list* w) {
        seen_window = true;
        TOnTreeviewWidget* tree = w->TR_openchat_list;
        second = tree->Items.Item(1);
        third = tree->Items.Item(2);
        // With fewer than three rooms the directory is closed at once, so that the wait below can
        // end; the null pointers then fail the checks after it.
        if (!second || !third) {
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        // A point at the left of a row, away from its picture and texts.
        const auto edge = [tree](TOnTreeNode* n) {
            const TRect r = tree->DisplayRect(n);
            return QPoint(r.Left + 3, r.Top + 3);
        };
        // Reads the colour from a fresh picture of the tree. The point is in widget coordinates,
        // which match the picture's pixels at a device pixel ratio of 1.
        const auto colour_at = [tree](QPoint at) { return tree->grab().toImage().pixel(at); };
        // The plain colour comes from the third row before the pointer enters the tree. It is
        // later compared with the second row as well, so both rows must share one background.
        plain = colour_at(edge(third));
        move_to(tree, on_row(tree, second));
        // Gives the tree 200 ms to repaint before its pixels are read.
        run_until([] { return false; }, 200);
        hot = tree->hot_node();
        marked = colour_at(edge(second));
        grab_with("open-chat-directory-hover", w);
        move_to(tree, on_row(tree, third));
        run_until([] { return false; }, 200);
        // Both must hold: the tree names the third row as hot, and that row is drawn in the very
        // colour the second one had.
        followed = tree->hot_node() == third && colour_at(edge(third)) == marked;
        moved_off = colour_at(edge(second));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    click(m.FC_open_list_menu);
    ASSERT_TRUE(run_until([&] { return seen_window && !shown<TFM_openchat_list>(); }, 60000));
    ASSERT_TRUE(second);
    // The directory is closed by now, so the nodes are compared as addresses and must not be
    // followed.
    EXPECT_EQ(hot, second);
    EXPECT_NE(marked, plain);
    const TColor lit = gfx_color_lighten(config()->Env_select_item_color, 128);
    // Both sides go through QColor, which makes them opaque, so a difference in alpha cannot fail
    // the comparison.
    EXPECT_EQ(QColor(marked).rgb(), QColor::fromRgb(gfx_rgb_to_pixel(lit)).rgb());
    EXPECT_TRUE(followed);
    EXPECT_EQ(moved_off, plain);
}

// The same start as OpenChatRoad, but with no_boards set before SetUp runs.
class NoBoardsRoad : public OpenChatRoad {
protected:
    NoBoardsRoad() { no_boards = true; }
};

TEST_F(NoBoardsRoad, ANewBoardChannelWithoutABoardRoomOnlySaysSo) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_rooms("chat_agile", m.TR_agile_chat_list));
    bool opened = false;
    // Here the handler is a guard: should the wizard open after all, it is noted and closed, and
    // the test fails instead of being held up by an open window.
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        opened = true;
        w->close();
    });
    click(m.FC_create_chat_menu);
    // The wizard's absence can be judged only after it has had time to appear, hence the full 600
    // ms.
    run_until([] { return false; }, 600);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log->lines().join('\n').contains("notice 8000252"));
}

// Without board rooms the list gives way to its notice, and its scroll bar (shown with the tab)
// goes with it rather than leaving a dash at the card's edge.
TEST_F(NoBoardsRoad, AnEmptyBoardListShowsItsNoticeWithoutAScrollBar) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_rooms("chat_agile", m.TR_agile_chat_list));
    // Once the notice is visible the list and its scroll bar are checked without further waiting,
    // so they must be hidden by then.
    ASSERT_TRUE(run_until([&] { return m.PA_agile_chat->isVisible(); }, 10000));
    EXPECT_EQ(m.PA_agile_chat->text(), dictionary_text(8000252));
    EXPECT_FALSE(m.TR_agile_chat_list->isVisible());
    EXPECT_FALSE(m.SCR_view_agile_chat_list_vert->isVisible());
    grab("board-list-empty");
}

TEST_F(OpenChatRoad, TheContactsCardHandsBackTheGroupAndItsRecipientsWithoutTheOwnId) {
    TOnTreeviewWidget* buddy = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    TNY_contacts_node* team = TNY_buddy_treeview::node_group(row(buddy, "My team"));
    ASSERT_TRUE(team);
    TNY_dialog_script script;
    std::vector<int> refusals;
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        EXPECT_EQ(w->ED_contacts->text(), team->Fcaption);
        EXPECT_FALSE(w->ED_contacts->isEnabled());
        // Pressed before any user is picked, which gives the one expected refusal, 8000250.
        click(w->BTN_next);
        refusals.push_back(w->last_notice);
        QTest::keyClicks(w->ED_contacts_desc, "Our team");
        script.answer(umk_ok, "demo1|demo3|demo2|", udk_select_users);
        click(w->BTN_contacts_plus);
        click(w->BTN_next);
    });
    QString json;
    // Called directly, not through a button. It returns after the card has closed, with the result
    // in json, so the handler above has to be registered first. The picked "demo1|demo3|demo2|"
    // comes back as "demo3|demo2": own id and closing bar dropped, order kept.
    EXPECT_EQ(show_create_open_chat("CONTACTS", {}, team, json), umk_ok);
    EXPECT_EQ(refusals, std::vector<int>{8000250});
    // Text that is not valid JSON parses to an empty object, so the checks below fail one by one
    // without a crash.
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(o.value("type").toString(), "chat");
    const QJsonObject data = o.value("data").toObject();
    EXPECT_EQ(data.value("send_id").toString(), "demo1");
    EXPECT_EQ(data.value("group_id").toString(), team->Fcode);
    EXPECT_EQ(data.value("group_name").toString(), team->Fcaption);
    EXPECT_EQ(data.value("message").toString(), "Our team");
    EXPECT_EQ(data.value("recv_id").toString(), "demo3|demo2");
}

TEST_F(OpenChatRoad, TheBoardCardSendsTheChannelToThePickedUsersAndItself) {
    // Handed to the card by address, so it has to live until show_create_open_chat returns.
    TNY_chatlist_item space;
    space.Ftitle = QStringLiteral("Launch board");
    space.Fagile_key = QStringLiteral("AGILE_DEMO_1");
    space.Fgroup = true;
    TNY_dialog_script script;
    std::vector<int> refusals;
    QString shown_count;
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        // No picker answer is queued at this point: the button must refuse with 8000251 before it
        // asks for users.
        click(w->BTN_agile_plus);  // no space chosen yet
        refusals.push_back(w->last_notice);
        w->CB_agile_space->setCurrentIndex(0);
        click(w->BTN_next);  // no channel name
        refusals.push_back(w->last_notice);
        QTest::keyClicks(w->ED_agile_channel, "Release");
        click(w->BTN_next);  // no users
        refusals.push_back(w->last_notice);
        script.answer(umk_ok, "demo2|demo3|", udk_select_users);
        click(w->BTN_agile_plus);
        // Read before the last press, which closes the card. It counts the two picked users; the
        // own id is not included.
        shown_count = w->LA_agile_user->text();
        click(w->BTN_next);
    });
    QString json;
    EXPECT_EQ(show_create_open_chat("AGILE", {&space}, nullptr, json), umk_ok);
    // Unlike the contacts card, this one hands nothing back: the channel goes out as its own
    // request, 4652.
    EXPECT_TRUE(json.isEmpty());
    EXPECT_EQ(refusals, (std::vector<int>{8000251, 8000249, 8000250}));
    EXPECT_EQ(shown_count, dictionary_text(8000246).replace("%s", "2"));
    QStringList bodies;
    ASSERT_TRUE(run_until(
        [&] {
            bodies = json_seen("4652");
            return !bodies.isEmpty();
        },
        10000));
    // The own id is added behind the picked ones, so "demo2|demo3|" becomes "demo2|demo3|demo1".
    EXPECT_TRUE(bodies.last().contains(
        R"({"user_id":"demo1","agile_code":"AGILE_DEMO_1","channel_name":"Release",)"
        R"("dest_id":"demo2|demo3|demo1","admin":"demo1"})"))
        << qPrintable(bodies.last());
}
