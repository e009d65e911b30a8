// The user's open rooms in the assembled client against the local servers: opened from the
// open-room list by a double click, set up by F9 in their chat window, and joined from the
// directory through the join card, all by clicks and keys.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include "assembled_client.h"
#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "capture_overlay/capture_swatches.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/cipher_hash.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "directory_ready.h"
#include "forms/form_helpers.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "main/main_menus.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "room/chat_form.h"
#include "room/chat_setup_form.h"
#include "room/collect_view.h"
#include "room/open_chat_list.h"
#include "room/open_chat_wizard.h"

namespace {

// The password of the demo's open rooms that ask for one.
constexpr char kDemoPassword[] = "letmein";
// The organisation's poll page of a room (nothing answers there).
constexpr char kPollPage[] =
    "http://127.0.0.1:9/poll/(%ROOM_KEY%)/(%ATTEND_ID%)/(%USER_ID%)/(%LANG%)/(%ROOM_GUBUN%)";

void press(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class OpenRoomRoad : public AssembledClient {
protected:
    OpenRoomRoad() { control = true; }
    void SetUp() override {
        AssembledClient::SetUp();
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_POLL_3", kPollPage));
        ASSERT_TRUE(start_client(rules));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    bool show_open_list() {
        return show_room_list("chat_open", form->main_layout().TR_open_chat_list);
    }
    // The room's row of the open-room list, once it is there.
    TOnTreeNode* open_row(const QString& key) {
        TOnTreeNode* node = nullptr;
        run_until(
            [&] {
                TNY_chat_room_item* room = chat_room_list_open().get_chat_item_in_chattingroom(key);
                node = room ? room->Ftreenode : nullptr;
                return node != nullptr;
            },
            10000);
        return node;
    }
};

}  // namespace

TEST_F(OpenRoomRoad, F9InTheOwnOpenRoomSetsItsTitlePasswordAndBubbleColour) {
    ASSERT_TRUE(show_open_list());
    TOnTreeviewWidget* tree = form->main_layout().TR_open_chat_list;
    TOnTreeNode* lounge = open_row("OPEN_DEMO_OWN");
    ASSERT_TRUE(lounge);
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, lounge));
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (chat = shown_room_window("OPEN_DEMO_OWN")) != nullptr; }, 10000));
    TNY_chat_room_item* room = chat->room_item();
    ASSERT_EQ(room->Fchat_gubun, "open");
    EXPECT_EQ(room->Fopen_owner, "demo1");

    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    QTest::keyClick(chat, Qt::Key_F9);
    TFM_chat_setup* setup = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (setup = shown_window<TFM_chat_setup>()) != nullptr; }, 5000));
    ASSERT_TRUE(run_until([&] { return setup->ED_title->text() == "Launch lounge"; }, 5000));
    // The settings window stays beside the room window as that one moves, at its top as far as
    // the work area's bottom allows.
    const int below = setup->y() - chat->y();
    chat->move(chat->pos() + QPoint(300, 60));
    const auto beside = [&] {
        const QRect s = setup->frameGeometry(), c = chat->frameGeometry();
        const TRect work = get_work_area_at(c.left(), c.top());
        int top = chat->y() + below;
        if (top + s.height() > work.Bottom) top = work.Bottom - s.height();
        if (top < work.Top) top = work.Top + 2;
        return setup->y() == top && (s.right() < c.left() || s.left() > c.right());
    };
    EXPECT_TRUE(run_until(beside, 3000))
        << setup->x() << "," << setup->y() << " " << chat->x() << "," << chat->y();
    // The owner edits the open-room fields.
    EXPECT_TRUE(setup->ED_title->isEnabled());
    EXPECT_TRUE(setup->ED_desc->isEnabled());
    EXPECT_TRUE(setup->CB_open_all->isChecked());
    setup->ED_title->selectAll();
    QTest::keyClicks(setup->ED_title, "Launch deck");
    setup->ED_desc->selectAll();
    QTest::keyClicks(setup->ED_desc, "Countdown talk");
    press(setup->CB_open_pass);
    ASSERT_TRUE(setup->ED_pass->isVisible());
    QTest::keyClicks(setup->ED_pass, " t-minus10  ");

    // The own bubble's colour from the colour popup under its button.
    // The pointer rests on the button: the popup stays while it does.
    QTest::mouseMove(setup->BTN_right_bubble, setup->BTN_right_bubble->rect().center());
    QTest::qWait(50);
    // The popup runs its own loop: its colour is clicked from there.
    bool picked = false;
    TColor colour = clNone;
    QTimer::singleShot(400, form.get(), [&] {
        TFM_view_kinds* picker = current_view_kinds_form();
        if (!picker || !picker->VIEW_color->isVisible()) return;
        grab_with("open-room-bubble-colours", picker);
        const TRect r = picker->VIEW_color->items().at(7).rect;
        colour = picker->VIEW_color->items().at(7).colour;
        QTest::mouseClick(picker->VIEW_color, Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        picked = true;
    });
    press(setup->BTN_right_bubble);
    ASSERT_TRUE(run_until([&] { return picked && !current_view_kinds_form(); }, 5000));
    grab_with("open-room-setup", setup);
    QPointer<TFM_chat_setup> alive(setup);
    press(setup->BTN_next);
    ASSERT_TRUE(run_until([&] { return alive.isNull() || !alive->isVisible(); }, 5000));

    QStringList titles, kinds;
    ASSERT_TRUE(run_until(
        [&] {
            titles = json_seen("4666");
            kinds = json_seen("4664");
            return !titles.isEmpty() && !kinds.isEmpty();
        },
        10000));
    EXPECT_TRUE(
        titles.last().contains(R"({"room_key":"OPEN_DEMO_OWN","room_title":"Launch deck",)"
                               R"("description":"Countdown talk","tag":[],"user_id":"demo1"})"))
        << qPrintable(titles.last());
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash("t-minus10", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(kinds.last().contains(QStringLiteral(R"({"room_key":"OPEN_DEMO_OWN",)"
                                                     R"("secret_gubun":"2","secret_pass":"%1",)"
                                                     R"("user_id":"demo1"})")
                                          .arg(hash)))
        << qPrintable(kinds.last());
    // Nothing else changed: no alert command.
    EXPECT_TRUE(json_seen("4667").isEmpty());
    EXPECT_TRUE(room->Fopen_use_pass);
    // The chosen colour is the room's own bubble colour in its settings file.
    ASSERT_NE(colour, clWhite);
    EXPECT_EQ(text_to_color(room->chat_setup_info().select_right_color), colour);
    const QString chosen = room->chat_setup_info().select_right_color;
    QFile file(room->Froom_cache_dir + "/setup_chat.inf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("=" + chosen)) << qPrintable(chosen);
    grab_with("open-room-after-setup", chat);
}

TEST_F(OpenRoomRoad, TheDirectoryOpensAJoinedRoomAndJoinsOthersThroughTheCard) {
    ASSERT_TRUE(show_open_list());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(open_row("OPEN_DEMO_02"));

    // Each step runs inside the directory's loop; the directory ends with each opened room.
    const auto in_directory = [&](const std::function<void(TFM_openchat_list*)>& step) {
        bool ran = false;
        once_window_ready<TFM_openchat_list>(form.get(), first_page_read,
                                             [&](TFM_openchat_list* w) {
                                                 ran = true;
                                                 step(w);
                                             });
        press(m.FC_open_list_menu);
        return run_until([&] { return ran && !shown_window<TFM_openchat_list>(); }, 30000);
    };
    // The room found by its title's number, then double-clicked; the directory goes by Esc
    // when the room is not listed.
    const auto double_click = [&](TFM_openchat_list* w, const QString& key) {
        TOnTreeviewWidget* tree = w->TR_openchat_list;
        QTest::keyClicks(w->ED_keyword, "room " + key.right(2));
        QTest::keyClick(w->ED_keyword, Qt::Key_Return);
        run_until([&] { return tree->Items.Count() == 1 && !w->FC_reading_list; }, 10000);
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            auto* item = n->DataAs<TNY_open_chatlist_item>();
            if (!item || item->Froom_key != key) continue;
            tree->MakeVisible(n);
            const QPoint at = on_row(tree, n);
            QTest::mouseClick(tree, Qt::LeftButton, {}, at, apart());
            QTest::mouseDClick(tree, Qt::LeftButton, {}, at);
            return true;
        }
        QTest::keyClick(w, Qt::Key_Escape);
        return false;
    };

    // A room the user is in opens at once, without a card.
    bool found = false;
    ASSERT_TRUE(
        in_directory([&](TFM_openchat_list* w) { found = double_click(w, "OPEN_DEMO_02"); }));
    EXPECT_TRUE(found);
    EXPECT_TRUE(run_until([] { return shown_room_window("OPEN_DEMO_02") != nullptr; }, 10000));
    EXPECT_TRUE(json_seen("4670").isEmpty());
    force_close_other_windows();

    // A password room: a wrong password keeps the card with its notice, the right one joins.
    QStringList notices;
    bool card_went = false;
    ASSERT_TRUE(in_directory([&](TFM_openchat_list* w) {
        once_window_shown<TFM_confirmbox>(form.get(), [&](TFM_confirmbox* card) {
            type_into(card->ED_open_pass, "guess");
            // The join's answer comes before the click ends.
            const int before = last_dialog_notice().count;
            press(card->BTN_ok);
            if (last_dialog_notice().count > before) notices << last_dialog_notice().text;
            grab_with("open-room-join-card", card);
            // The room's kind reads whole on its badge.
            const QString kind = card->BTN_open_type->Caption();
            EXPECT_EQ(kind, dictionary_text(800023));
            EXPECT_LT(QFontMetrics(card->BTN_open_type->Font.to_qfont()).horizontalAdvance(kind),
                      card->BTN_open_type->width() - 8);
            // The room's title and topic start at the card's edge, under the badge.
            for (QWidget* label : {static_cast<QWidget*>(card->LA_open_title),
                                   static_cast<QWidget*>(card->LA_open_desc)}) {
                const QImage ink = label->grab().toImage();
                int left = ink.width();
                for (int y = 0; y < ink.height(); ++y)
                    for (int x = 0; x < left; ++x)
                        if (qGray(ink.pixel(x, y)) < 128) left = x;
                EXPECT_LT(label->x() + left, card->BTN_open_type->x() + 4);
            }
            // The wrong password taken back key by key, the right one typed.
            QWidget* input = card->ED_open_pass->focusProxy() ? card->ED_open_pass->focusProxy()
                                                              : card->ED_open_pass;
            QTest::keyClick(input, Qt::Key_End);
            for (int i = 0; i < 5; ++i) QTest::keyClick(input, Qt::Key_Backspace);
            QTest::keyClicks(input, QString::fromLatin1(kDemoPassword));
            // The card's loop ends once this step returns.
            press(card->BTN_ok);
            card_went = true;
        });
        found = double_click(w, "OPEN_DEMO_05");
    }));
    EXPECT_TRUE(found);
    EXPECT_TRUE(card_went);
    EXPECT_FALSE(shown_window<TFM_confirmbox>());
    EXPECT_EQ(notices, QStringList{dictionary_text(8000282)});
    TFM_chat* joined = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (joined = shown_room_window("OPEN_DEMO_05")) != nullptr; }, 10000));
    EXPECT_EQ(joined->room_item()->Fopen_title, "Open room 05");
    // Its row in the open-room list.
    EXPECT_TRUE(open_row("OPEN_DEMO_05"));
    const QStringList joins = json_seen("4670");
    ASSERT_EQ(joins.size(), 2);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(kDemoPassword, QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(joins.last().contains(
        QStringLiteral(R"({"room_key":"OPEN_DEMO_05","user_id":"demo1","secret_pass":"%1"})")
            .arg(hash)))
        << qPrintable(joins.last());
    grab_with("open-room-joined", joined);
}

// The collection lists the rooms of the room's kind beside its items: the room's row is chosen,
// a click on another row shows that room.
TEST_F(OpenRoomRoad, TheCollectionsRoomListShowsAnotherOpenRoomByAClick) {
    ASSERT_TRUE(show_open_list());
    TOnTreeviewWidget* list = form->main_layout().TR_open_chat_list;
    TOnTreeNode* lounge = open_row("OPEN_DEMO_OWN");
    ASSERT_TRUE(lounge && open_row("OPEN_DEMO_02"));
    QTest::mouseDClick(list, Qt::LeftButton, {}, on_row(list, lounge));
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (chat = shown_room_window("OPEN_DEMO_OWN")) != nullptr; }, 10000));
    press(chat->BTN_top_collect);
    TFM_collect_view* w = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            w = collect_view_form();
            return w && w->isVisible() && !w->kind().isEmpty();
        },
        5000));
    TOnTreeviewWidget* rooms = w->TR_open_chat_list;
    ASSERT_TRUE(rooms->isVisible());
    EXPECT_FALSE(w->TR_chat_list->isVisible());
    EXPECT_FALSE(w->TR_agile_chat_list->isVisible());
    const auto key_of = [](TOnTreeNode* n) {
        const auto* item = n ? n->DataAs<TNY_chatlist_item>() : nullptr;
        return item && item->Flineinfo ? item->Flineinfo->Linekey : QString();
    };
    QStringList keys;
    TOnTreeNode* other = nullptr;
    for (TOnTreeNode* n = rooms->Items.GetFirstNode(); n; n = n->GetNext()) {
        keys << key_of(n);
        if (key_of(n) == u"OPEN_DEMO_02") other = n;
    }
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"OPEN_DEMO_02", "OPEN_DEMO_OWN"}));
    EXPECT_EQ(key_of(rooms->Selected()), "OPEN_DEMO_OWN");
    EXPECT_EQ(w->room_item(), chat->room_item());
    ASSERT_TRUE(other);
    QTest::mouseClick(rooms, Qt::LeftButton, {}, on_row(rooms, other), apart());
    ASSERT_TRUE(run_until(
        [&] { return w->room_item() && w->room_item()->room_key() == u"OPEN_DEMO_02"; }, 5000));
    EXPECT_EQ(w->kind(), "PICTURE");
    EXPECT_EQ(w->LA_title->text(), w->room_item()->Fattend_names.section(u'|', 0, 0));
    grab_with("open-room-collection-rooms", w);
    // The title opens the room's member list (its own loop: looked at from there).
    TNY_dadi_ViewKinds listed = utvk_chat;
    QTimer::singleShot(400, form.get(), [&] {
        if (TFM_view_kinds* members = current_view_kinds_form()) {
            listed = members->FC_kind;
            members->close();
        }
    });
    QTest::mouseClick(w->LA_title, Qt::LeftButton, {}, QPoint(30, w->LA_title->height() / 2));
    ASSERT_TRUE(run_until([&] { return listed != utvk_chat && !current_view_kinds_form(); }, 5000));
    EXPECT_EQ(listed, utvk_chat_open_person);
    // The room's polls: the organisation's page for it.
    press(w->BTN_poll);
    ASSERT_TRUE(run_until([&] { return w->kind() == u"POLL" && w->web_widget(); }, 5000));
    EXPECT_TRUE(w->web_widget()->isVisible());
    EXPECT_FALSE(w->VIEW_collect->isVisible());
    const QString ids = url_encode_path(w->room_item()->Fattend_ids);
    const QUrl page("http://127.0.0.1:9/poll/OPEN_DEMO_02/" + ids + "/demo1/english/open");
    EXPECT_TRUE(run_until([&] { return w->WB_web->host()->Url() == page; }, 5000))
        << qPrintable(w->WB_web->host()->Url().toString());
    EXPECT_TRUE(ids.contains("demo2")) << qPrintable(ids);
    // Back to the pictures: the page goes.
    press(w->BTN_picture);
    EXPECT_FALSE(w->web_widget()->isVisible());
    QPointer<TFM_collect_view> alive(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return alive.isNull(); }, 3000));
}

// A new open room made from the open-room list's title button: named in the wizard, it opens
// for its maker and stands in his open-room list; the servers keep it for the next login.
TEST_F(OpenRoomRoad, ANewOpenRoomFromTheTitlesButtonOpensAndStaysInTheList) {
    ASSERT_TRUE(show_open_list());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(m.FC_create_chat_menu->isVisible());
    bool made = false;
    once_window_shown<TFM_openchat_setup>(form.get(), [&](TFM_openchat_setup* w) {
        QTest::keyClicks(w->ED_openchat_title, "Coffee club");
        QTest::keyClicks(w->ED_openchat_desc, "Beans and brews");
        press(w->BTN_next);
        made = true;
    });
    press(m.FC_create_chat_menu);
    ASSERT_TRUE(run_until([&] { return made && !shown_window<TFM_openchat_setup>(); }, 10000));
    const auto made_room = [] {
        for (TNY_chat_room_item* r : chat_room_list_open().snapshot())
            if (r->Fopen_title == u"Coffee club") return r;
        return static_cast<TNY_chat_room_item*>(nullptr);
    };
    ASSERT_TRUE(run_until([&] { return made_room() != nullptr; }, 10000));
    const QString key = made_room()->room_key();
    EXPECT_TRUE(run_until([&] { return shown_room_window(key) != nullptr; }, 10000));
    EXPECT_TRUE(open_row(key));
    force_close_other_windows();
    form->menus().PM_go_logout->trigger();
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(show_open_list());
    EXPECT_TRUE(open_row(key));
}
