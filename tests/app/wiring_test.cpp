// The program's call sets as the start-up installs them, reached through the windows: the
// main window's list tabs over the chat tab's trees and pane, the transcript's cards opening
// read windows, and the sender picture opening the profile card through the contact lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include "app/chat_tab_wiring.h"
#include "app/compose_dispatch.h"
#include "app/layout_wiring.h"
#include "app/line_handlers_wiring.h"
#include "app/phone_wiring.h"
#include "app/room_windows.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "forms/scheme_form.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "memo/addr_form.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "room/chat_form_calls.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "views/line_handlers.h"
#include "web/picture_fixture.h"

// Builds a main window with the start-up's own wiring functions, then drives it by mouse clicks,
// typed keys and direct calls of the installed callbacks, and reads the outcome from the widgets
// and the open windows. The main layout shows trees and panes that belong to the chat tab, so the
// tab is composed before the layout and released after it. The transcript fixture adds a chat view
// with its own room and handlers on top of that wiring. Contacts, chat rooms and call sets are
// reached through free functions and outlive a test body, so what a test puts there has to be
// taken out again.
class WiringTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        // The settings are written before anything is composed. The mini form toggle further down
        // asserts that the right pane is visible before it clicks.
        update_config([](TNY_dadi_config& c) {
            c.Env_visible_right_tab = true;
            c.Env_use_picture = false;
        });
        TFM_main& w = window();
        w.resize(1100, 700);
        compose_main_dispatch(w);
        tab = compose_chat_tab(w);
        compose_main_layout(w);
        install_phone_window_calls();
        install_line_handler_calls();
    }
    void TearDown() override {
        // The windows are gathered first and deleted afterwards. Deleting one may take another
        // with it, for instance a child window; its QPointer then turns null and the delete does
        // nothing, where a plain pointer would be freed twice.
        QList<QPointer<QWidget>> opened;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_person*>(top) || qobject_cast<TFM_recv_msg*>(top) ||
                qobject_cast<TFM_send_msg*>(top))
                opened << top;
        for (const QPointer<QWidget>& top : opened) delete top.data();
        // The call sets are released once the windows are gone, so a window that closes still
        // finds them installed.
        release_line_handler_calls();
        release_phone_window_calls();
        release_main_dispatch();
        // The layout must go before the tab, because it holds the tab's controls until this call
        // hands them back. The first test has already made this call in its body, so a second one
        // has to be harmless.
        release_main_layout();
        release_chat_tab();
        ClientTest::TearDown();
    }
    TNY_chat_tab* tab = nullptr;
};

// One long walk in which a step starts from the state the step before it left: room list, open
// rooms, a find without a match, the menus, the memo tab, the mini form and at last the release. A
// step moved or removed changes what the later ones see.
TEST_F(WiringTest, TheChatTabsTreesAndPaneAnswerTheListTabsAndGoBackAtTheEnd) {
    TFM_main& w = window();
    TNY_main_layout& m = w.main_layout();
    // The main card's arrangement builds the title-area tab rows.
    w.show();
    w.PL_change_visible_card_panel(mc_main, false, false);
    ASSERT_EQ(w.visible_card(), mc_main);
    ASSERT_EQ(m.title_tabs().FC_chat_tab_btns.size(), 3u);

    m.tabs().PL_click_btn_top_chat();
    EXPECT_EQ(m.FC_selected_screen_tab_kind, utstk_chat);
    EXPECT_EQ(m.PA_tab_card->currentWidget(), m.CARD_tab_chat);
    // The pointers are compared, not the contents: the layout has to work on the tab's own tree
    // object, not on one of its own.
    EXPECT_EQ(m.FC_current_treeview, tab->TR_chat_list);
    // isVisibleTo asks whether the tree would show if the card did, so the answer does not depend
    // on the windows above the card.
    EXPECT_TRUE(tab->TR_chat_list->isVisibleTo(m.CARD_tab_chat));
    ASSERT_TRUE(tab->calls.chat_card_active);
    EXPECT_TRUE(tab->calls.chat_card_active());

    TOnGraphicButton* open = nullptr;
    for (TOnGraphicButton* b : m.title_tabs().FC_chat_tab_btns)
        if (b->Code == u"chat_open") open = b;
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    // Layout and tab both keep a current tree of their own. The click has to move the two
    // together, or the tab would fill one list while the layout shows another.
    EXPECT_EQ(m.FC_current_treeview, tab->TR_open_chat_list);
    // The fresh list was read by the tab that holds the rooms.
    EXPECT_EQ(tab->FC_current_treeview, tab->TR_open_chat_list);
    EXPECT_TRUE(tab->TR_open_chat_list->isVisibleTo(m.CARD_tab_chat));
    EXPECT_FALSE(tab->TR_chat_list->isVisibleTo(m.CARD_tab_chat));
    EXPECT_EQ(m.PA_tab_right->currentWidget(), m.CARD_tab_right_chat);
    EXPECT_TRUE(tab->PA_tab_right_chat_empty->isVisibleTo(m.CARD_tab_right_chat));
    // The expected text is looked up by its number, so a change of wording in the dictionary does
    // not break the test.
    EXPECT_EQ(tab->PA_tab_right_chat_empty->text(), dictionary_text(8000118));
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_chat_card.png"));

    // A find that matches no room shows the tab's empty panel where the tree was.
    EXPECT_EQ(m.PA_open_chat, tab->PA_open_chat);
    m.FC_find_edit_chat->NativeEdit()->setFocus();
    QTest::keyClicks(m.FC_find_edit_chat->NativeEdit(), "zzqq");
    QTest::keyClick(m.FC_find_edit_chat->NativeEdit(), Qt::Key_Return);
    EXPECT_TRUE(tab->PA_open_chat->isVisibleTo(m.CARD_tab_chat));
    EXPECT_EQ(tab->PA_open_chat->text(), dictionary_text(99020));
    EXPECT_FALSE(tab->TR_open_chat_list->isVisibleTo(m.CARD_tab_chat));
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_chat_card_no_rooms.png"));
    // The sort button opens the open-room list's order menu in the window's menu look.
    QTest::mouseClick(m.FC_chat_sort_menu, Qt::LeftButton, {},
                      m.FC_chat_sort_menu->rect().center());
    QMenu* sort = m.menus().PM_open_chat_collect_opt;
    // The menu is read straight after the click, with no wait. The click must therefore return
    // with the menu still open; a menu that ran its own loop would hold the test here.
    ASSERT_TRUE(sort->isVisible());
    EXPECT_TRUE(m.menus().PM_open_chat_col_recent->isChecked());
    EXPECT_TRUE(sort->grab().save(NY_SCREENS_DIR "/main_chat_sort_menu.png"));
    sort->hide();
    m.menus().PM_view_msg->popup(w.mapToGlobal(QPoint(40, 120)));
    EXPECT_TRUE(m.menus().PM_view_msg->grab().save(NY_SCREENS_DIR "/main_view_msg_menu.png"));
    m.menus().PM_view_msg->hide();

    // The memo tab's create button opens an empty compose window.
    m.tabs().PL_click_btn_top_inout();
    ASSERT_TRUE(m.FC_create_msg_menu->isVisibleTo(&w));
    QTest::mouseClick(m.FC_create_msg_menu, Qt::LeftButton, {},
                      m.FC_create_msg_menu->rect().center());
    // The loop ends true if at least one top-level window is a compose window. That window stays
    // open through the rest of the test and is deleted in TearDown.
    bool compose = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        compose = compose || qobject_cast<TFM_send_msg*>(top);
    EXPECT_TRUE(compose);
    m.tabs().PL_click_btn_top_chat();

    // The toggle to the mini form forgets the tab's room.
    TNY_chat_room_item room(nullptr);
    // Room and tab are tied to each other by hand, in both directions. The toggle has to clear
    // both ends; the room is a local object, so a pointer left in the tab would outlive it.
    room.FMainForm = &w;
    tab->chat_tab_room = &room;
    ASSERT_TRUE(m.FC_tab_right_visible);
    QTest::mouseClick(m.FC_tab_visible_menu, Qt::LeftButton, {},
                      m.FC_tab_visible_menu->rect().center());
    EXPECT_FALSE(m.FC_tab_right_visible);
    // The skinned frame keeps the mini form's minimum for its own restores.
    ASSERT_NE(w.Skin_form, nullptr);
    EXPECT_EQ(w.Skin_form->FormMinWidth(), w.minimumWidth());
    EXPECT_EQ(tab->chat_tab_room, nullptr);
    EXPECT_EQ(room.FMainForm, nullptr);

    // At the end the lent controls are the tab's again, and the tab frees them with itself.
    QWidget* card = m.CARD_tab_chat;
    release_main_layout();
    EXPECT_NE(m.TR_chat_list, tab->TR_chat_list);
    EXPECT_NE(tab->CARD_tab_chat, card);
    EXPECT_TRUE(tab->CARD_tab_chat->isAncestorOf(tab->TR_chat_list));
    EXPECT_TRUE(tab->CARD_tab_chat->isAncestorOf(tab->PA_open_chat));
    EXPECT_NE(m.PA_open_chat, tab->PA_open_chat);
    // window() gives the topmost ancestor, so equal results mean that the right pane's form is
    // back in the same widget tree as the tab's card.
    EXPECT_EQ(tab->PA_tab_right_chat_form->window(), tab->CARD_tab_chat->window());
}

// A transcript host as every window makes one: the program's calls, its own view and room.
TEST_F(WiringTest, AFoundRoomListPagesThroughTheFoundRoomsAndThenStops) {
    TFM_main& w = window();
    TNY_main_layout& m = w.main_layout();
    w.show();
    w.PL_change_visible_card_panel(mc_main, false, false);
    m.tabs().PL_click_btn_top_chat();
    // 25 rooms with the member, none shown yet.
    for (int i = 0; i < 25; ++i) {
        TNY_dadi_fetch_fields row;
        // The number is padded to two digits, so i = 7 gives found07 and the loop makes 25
        // distinct keys, found00 to found24. All of them carry the member name that the find looks
        // for.
        row.AddString("room_key", QStringLiteral("found%1").arg(i, 2, 10, QChar(u'0')));
        row.AddString("room_entry_ids", "pagemate|kim|");
        row.AddString("room_members", "Pagemate,Kim");
        row.AddString("chat_gubun", "chat");
        row.AddString("line_key", "20260101000000001");
        chat_room_list_main().create_room_item(utnck_none, row, 0, false, false, false, false,
                                               false);
    }
    TOnTreeviewWidget* tree = tab->TR_chat_list;
    ASSERT_EQ(m.FC_current_treeview, tree);
    m.FC_find_edit_chat->NativeEdit()->setFocus();
    QTest::keyClicks(m.FC_find_edit_chat->NativeEdit(), "pagemate");
    QTest::keyClick(m.FC_find_edit_chat->NativeEdit(), Qt::Key_Return);
    // The find shows a first page of 20 of the 25 rooms. The next read adds the remaining 5, and
    // the one after that adds none.
    EXPECT_EQ(tree->Items.Count(), 20);
    // The end of the list shows the rest of the found rooms, then paging stops.
    ASSERT_TRUE(bool(tree->OnReadData));
    tree->OnReadData(tree);
    EXPECT_EQ(tree->Items.Count(), 25);
    // The handler is still set although all 25 rooms are shown. It is the read that finds nothing
    // more that clears it, which is why one further call is made before the check for an empty
    // handler.
    ASSERT_TRUE(bool(tree->OnReadData));
    tree->OnReadData(tree);
    EXPECT_EQ(tree->Items.Count(), 25);
    EXPECT_FALSE(bool(tree->OnReadData));
    EXPECT_FALSE(m.FC_loading);
    EXPECT_TRUE(w.grab().save(NY_SCREENS_DIR "/main_chat_card_found.png"));
    // The tree is emptied before the rooms it was filled from are cleared.
    tree->Items.Clear();
    chat_room_list_main().clear_all_chat_rooms();
}

class TranscriptWiringTest : public WiringTest {
protected:
    void SetUp() override {
        WiringTest::SetUp();
        set_own_user_id("kim");
        {
            // The lock covers just the write to the shared own entry and ends with the brace,
            // before the contact below is registered.
            TNY_registry_lock lock;
            self_contacts_item().user_id = "kim";
        }
        // The entry is handed to the registry and not deleted here; free_all_contacts_items in
        // TearDown ends it.
        auto* lee = new TNY_contacts_item();
        lee->user_id = "lee";
        lee->user_name = "Lee Jun";
        register_contacts_item(lee, false);
        host = std::make_unique<TNY_form>();
        view = new TOnChatView(host.get());
        view->setGeometry(0, 0, 500, 400);
        view->SetStyle(&style);
        host->resize(520, 420);
        host->show();
        ASSERT_TRUE(room.set_room_key("R_WIRED"));
        // The handlers take the installed call set, so the base SetUp must have run. The room
        // comes through a function that is asked when needed, not as a fixed pointer.
        handlers = new TNY_line_handlers(
            host.get(), view, [this] { return &room; }, line_handler_calls());
        handlers->bind();
    }
    void TearDown() override {
        // The handlers hold pointers to the host and the view, so they go first. Resetting the
        // host then frees the view, which is its child.
        delete handlers;
        host.reset();
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id.clear();
        }
        WiringTest::TearDown();
        // After the cards that show the entry.
        free_all_contacts_items();
    }
    // Adds a received card from lee to the view and returns the line the view made of it. The type
    // decides what a click opens: in these tests P leads to a web window and NT to the room's
    // notice window.
    TNYChatLineInfo* card(const QString& key, const QString& type, const QString& url) {
        TNYChatLineData d;
        // This call comes first, as the fields set below would otherwise be overwritten by the
        // defaults.
        init_chat_line_data(d);
        d.Linekey = key;
        d.sender_id = "lee";
        d.AcceptKind = rdakCard;
        d.line_type = type;
        d.url = url;
        return view->add_accept(d, "card", false);
    }
    // Stands in for a press on the card's first button by calling the view's OnLink itself, so the
    // card's place on the screen plays no part. A failed ASSERT here leaves just this helper, and
    // the test that called it runs on.
    void click(TNYChatLineInfo* L) {
        TNYChatLinkInfo link;
        link.kind = rvlkBtn1;
        link.LineNo = L->LineNo;
        link.LineKey = L->Linekey;
        ASSERT_TRUE(view->OnLink);
        view->OnLink(view, L, L->DrawLineInfo, &link, {}, {});
    }
    TOnChatStyle style;
    std::unique_ptr<TNY_form> host;
    TOnChatView* view = nullptr;
    TNY_chat_room_item room{nullptr};
    TNY_line_handlers* handlers = nullptr;
};

TEST_F(TranscriptWiringTest, CardsOpenTheirReadWindowsAndTheSenderPictureItsProfileCard) {
    // A poll card opens a web window of its line, the page filled for this user.
    click(card("C1", "P", "http://127.0.0.1:9/poll?u=(%USER_ID%)"));
    TFM_recv_msg* web = find_recv_msg_form(recv_msg_window_key(umfk_web, "C1"));
    ASSERT_NE(web, nullptr);
    // The placeholder (%USER_ID%) has become kim, the own id given in SetUp. The address need not
    // answer, since the checks read the window's stored fields and not a loaded page.
    EXPECT_EQ(web->FC_url, "http://127.0.0.1:9/poll?u=kim");
    EXPECT_EQ(web->FC_url_opt, "UM=GET,WEB=POLL_JOIN");

    // A notice card opens the room's notice window.
    TNYChatLineInfo* notice = card("N1", "NT", {});
    click(notice);
    // The window is looked up by the room key given in SetUp, not by the line key N1, whereas the
    // poll's web window is found by its line key C1.
    TFM_recv_msg* room_notice =
        find_recv_msg_form(recv_msg_window_key(umfk_chat_notice, "R_WIRED"));
    ASSERT_NE(room_notice, nullptr);
    // The window shows its own copy of the line, its text taken from the card.
    ASSERT_NE(room_notice->msg_lineinfo(), nullptr);
    EXPECT_EQ(room_notice->msg_lineinfo()->Linekey, notice->Linekey);
    EXPECT_EQ(room_notice->msg_lineinfo()->extra().html, notice->Text);

    // The sender's picture: the card of the registered contact, beside the picture.
    TNYChatPersonInfo person;
    person.user_id = "lee";
    person.Left = 10, person.Top = 40, person.Width = 32, person.Height = 32;
    ASSERT_TRUE(view->OnPersonClick);
    view->OnPersonClick(view, &person, 0, 0);
    TFM_person* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TFM_person*>(top)) shown = p;
    ASSERT_NE(shown, nullptr);
    // The same object is expected, not an equal one: the card shows the registered entry itself.
    EXPECT_EQ(shown->user_item(), find_contacts_item_of_id("lee"));
    EXPECT_EQ(handlers->FC_user_id, "lee");
    EXPECT_EQ(view->property("Tag").toInt(), 99);
}

// The card asks the picture server for the sender's picture; it lands in the cache and the card
// ends its loading.
TEST_F(TranscriptWiringTest, TheCardsPictureComesFromThePictureServer) {
    PictureServer server;
    server.use_settings();
    server.set("lee", {png_bytes(60, 60)});
    // A picture left from an earlier run would satisfy the check of the cache below without any
    // download.
    QFile::remove(cache_file("lee"));
    TNYChatPersonInfo person;
    person.user_id = "lee";
    view->OnPersonClick(view, &person, 0, 0);
    TFM_person* shown = nullptr;
    // The windows are searched again on every round, because the card may appear late and its
    // loading ends later still. The null check lets the rounds before it appears count as not yet
    // done.
    ASSERT_TRUE(run_until([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFM_person*>(top)) shown = p;
        return shown && shown->showing_end;
    }));
    // More than one request is allowed; at least one proves that the server was asked.
    EXPECT_GE(server.count("GET", "/picture/lee.jpg"), 1);
    EXPECT_FALSE(read_bytes(cache_file("lee")).isEmpty());
    EXPECT_FALSE(shown->FC_loading_picture);
}

// A link dropped on a chat room window fetches its picture from the web server into the
// folder given; a missing picture gives no file.
TEST_F(WiringTest, TheRoomWindowsPictureDownloadFetchesADroppedLinksPicture) {
    const QByteArray png = png_bytes(12, 8);
    // The handler keeps a reference to the picture bytes, so they are declared before the server
    // and outlive it. Any other path is answered with 404.
    THttpPeer web([&png](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/pics/cat.png")) {
            reply.content_type = "image/png";
            reply.body = png;
        } else {
            reply.status = 404;
        }
        return reply;
    });
    install_room_window_block();
    // This is a reference into the shared call set, not a copy, so it is not used after the set is
    // replaced at the end.
    auto& download = chat_room_form_calls().download_picture;
    ASSERT_TRUE(download);
    const QString folder = dir.path() + "/web_cache";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = download(web.url("/pics/cat.png"), folder);
    ASSERT_FALSE(file.isEmpty());
    // The download chooses the file's name itself, so the test checks the folder in front and the
    // bytes inside.
    EXPECT_TRUE(file.startsWith(folder));
    EXPECT_EQ(read_bytes(file), png);
    EXPECT_TRUE(download(web.url("/pics/none.png"), folder).isEmpty());
    // An empty set is put back, because the installed calls would otherwise stay in place for
    // later tests.
    set_chat_room_form_calls({});
}

// Calls the two callbacks on the tab's sender directly, without a room or a typed line. The first
// argument of the web call, R_PAGE, is also the key under which the window is found.
TEST_F(WiringTest, TheChatTabsSenderOpensTheMemoAndTheWebPageItOffers) {
    ASSERT_TRUE(tab->sender->calls.show_web_form);
    tab->sender->calls.show_web_form("R_PAGE", "UM=GET", "http://127.0.0.1:9/schedule");
    TFM_recv_msg* page = find_recv_msg_form(recv_msg_window_key(umfk_web, "R_PAGE"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FC_url, "http://127.0.0.1:9/schedule");

    ASSERT_TRUE(tab->sender->calls.show_send_msg_form);
    tab->sender->calls.show_send_msg_form("kim|", "a <b> line");
    // Counting, rather than looking for one, also catches a call that opens two compose windows.
    int composes = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        composes += qobject_cast<TFM_send_msg*>(top) != nullptr;
    EXPECT_EQ(composes, 1);
}

TEST_F(WiringTest, TheProfileCardsEditButtonOpensTheAddressEditorOnTheCardsEntry) {
    {
        TNY_registry_lock lock;
        self_contacts_item().user_id = "kim";
    }
    // This entry is not registered. It is given to the card by pointer, so the editor's values can
    // come from nowhere but the card's entry.
    TNY_contacts_item park;
    park.user_id = QStringLiteral("addr-7");
    park.user_gubun = QStringLiteral("4");
    park.user_name = QStringLiteral("Park Outside");
    park.user_tel_fax = QStringLiteral("02-000-0001");
    park.user_tel_company = QStringLiteral("02-555-1234");
    TFM_person* card = show_user_profile_local(&park, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    // The edit button may show later than the card itself, so the click waits for it, up to three
    // seconds.
    ASSERT_TRUE(run_until([&] { return card->BTN_edit->isVisible(); }, 3000));
    QTest::mouseClick(card->BTN_edit, Qt::LeftButton);
    TFM_addr_form* editor = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFM_addr_form*>(top); f && f->isVisible()) editor = f;
            return editor != nullptr;
        },
        3000));
    EXPECT_TRUE(editor->FC_edit);
    EXPECT_EQ(editor->ED_name->text(), "Park Outside");
    EXPECT_EQ(editor->ED_fax->text(), "02-000-0001");
    EXPECT_EQ(editor->ED_tel_company->text(), "02-555-1234");
    editor->grab().save(QStringLiteral(NY_SCREENS_DIR "/addr_form_from_profile.png"));
    // The fixture's TearDown looks for profile, read and compose windows but not for this editor,
    // so it has to be deleted here.
    delete editor;
    TNY_registry_lock lock;
    self_contacts_item().user_id.clear();
}
