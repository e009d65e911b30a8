// Tray alerts on an offscreen TOnNyPopup: what shows, with which time, kind, key, company line
// and picture, and which open alert is reused.
#include "web/popup_alerts.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_section_label.h"
#include "core/info_records.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "model/chat_room_item.h"
#include "picture_fixture.h"
#include "web/picture_queue.h"

namespace {

// Shows tray alerts through one TOnNyPopup and checks the form each alert function returns: a new
// one, an open one used again, or null when settings or the program lock forbid it. Data comes
// from three places: the call's arguments, the shared settings, and properties of the popup such
// as company, size and icon, which some functions change for good and others put back. Open forms
// are found by key in a process-wide list, so SetUp fixes the settings the tests rely on and
// TearDown empties the list for the next test.
class Alerts : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because a lock state left by another test would suppress most alerts.
        reset_process_state();
        server.use_settings();
        update_config([](TNY_dadi_config& c) {
            c.Env_alert_scroll = true;
            c.Env_alert_scrolltime = 0;  // 1000 ms
            c.Env_alram_user_off = false;
            c.Env_alert_confirm_msg = true;
            c.Env_msg_alert_no_view_content = false;
            c.Env_chat_alert_no_view_content = false;
            c.Env_use_visible_popup_max = 20;
            c.Env_recv_alert_open_window = false;
            c.Env_recv_alert_open_window_opt = 0;
            c.Env_force_recv_alert = false;
        });
        popup.width = 260;
        popup.height = 110;
        popup.options = uptPicture | uptCascadePopups;
        popup.set_imagefile_ci(skin_dir() + "alert_title.png");
        popup.set_imagefile_exit(skin_dir() + "alert_close.png");
        popup.person_empty_file = default_person_picture({});
        // Collects the keys of closed popups in the order they close, so a test can tell a popup
        // that was replaced from one still open.
        popup.OnCloseForm = [this](QObject*, const QString&, const QString& key, const QString&,
                                   const QString&) { closed << key; };
    }
    void TearDown() override {
        // Closing calls the handler that writes to the list of closed keys. That list is declared
        // after the popup and so is destroyed before it; closing here happens while both exist.
        popup.ClosePopups();
        popup_form_list().Clear();
        reset_process_state();
    }
    void grab(QWidget* w, const char* name) {
        QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
        EXPECT_TRUE(w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name)));
    }

    PictureServer server;
    TOnNyPopup popup;
    QStringList closed;
};

TEST_F(Alerts, MemoAlertShowsTheChangedUsersPicture) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    QFile::remove(cache_file("lee"));
    server.set("lee", {png_bytes(160, 160, QColor(220, 90, 40))});
    // No queue runs in these tests. This call fetches on the spot, so the cache file can be read
    // on the next line.
    fetch_user_picture_now(lee);
    ASSERT_TRUE(read_bytes(cache_file("lee")).startsWith("BM"));

    // A marker value: the alert shows its own company line, which the form's label keeps, and the
    // popup's property must have this value again afterwards.
    popup.company = "before";
    TNY_PopupForm* form =
        alert_msg(&popup, "RECVMSG", lee, {}, {}, "M1", QStringLiteral("Lunch at noon?"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FC_kind_form, "MSG");
    EXPECT_EQ(form->FC_form_key, "M1");
    EXPECT_EQ(form->FC_imagefile, cache_file("lee"));
    EXPECT_TRUE(form->picture()->isVisible());
    EXPECT_FALSE(form->picture()->pixmap().isNull());
    EXPECT_TRUE(form->FC_title.startsWith(dictionary_text(500104) + ' '));
    EXPECT_EQ(form->company_label()->Caption(), dictionary_text(21027));
    EXPECT_EQ(popup.company, "before") << "restored after showing";
    EXPECT_EQ(popup_form_list().find_form("M1"), form);
    grab(form, "alert_memo.png");

    // With this setting the alert still appears, but a fixed text takes the place of the message.
    // The second type, "RECVMSG_NOTI", obeys the same switch.
    update_config([](TNY_dadi_config& c) { c.Env_msg_alert_no_view_content = true; });
    form = alert_msg(&popup, "RECVMSG_NOTI", lee, {}, {}, "M2", "secret");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FC_text, dictionary_text(99436));
}

TEST_F(Alerts, CrowdedListKeepsTheNextAlertTenSeconds) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    TNY_PopupForm* first = alert_msg(&popup, "RECVMSG", lee, {}, {}, "M0", "x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FC_timeout, 1000);
    // Important link alerts have no closing time, so these 19 stay open. Together with "M0" they
    // make 20, the limit set in SetUp. Each needs its own key to be a popup of its own.
    for (int i = 0; i < 19; ++i)
        ASSERT_NE(alert_link(&popup, nullptr, "t", "IMPT", {}, {}, "c", "s",
                             QStringLiteral("L%1").arg(i), "b"),
                  nullptr);
    // "M0" is still counted although it has just 1000 ms, because the test runs no event loop in
    // between that could fire its closing timer.
    ASSERT_EQ(popup_form_list().GetCount(), 20);
    // The popups already open are what counts: 20 have reached the limit of 20, so this one gets
    // the crowded time instead of 1000 ms.
    TNY_PopupForm* crowded = alert_msg(&popup, "RECVMSG", lee, {}, {}, "M21", "y");
    ASSERT_NE(crowded, nullptr);
    EXPECT_EQ(crowded->FC_timeout, kAlertCrowdedTime);
    EXPECT_EQ(crowded->exit_timer().interval(), kAlertCrowdedTime);
}

TEST_F(Alerts, ImportantLinkAlertIsANewFormThatStays) {
    // The icon is a property of the popup, not an argument, so it applies to later alerts too
    // until it is cleared before the plain one.
    popup.imagefile_icon = skin_dir() + "alert_impt_icon.png";
    TNY_PopupForm* impt =
        alert_link(&popup, nullptr, "Approval", "IMPT", {}, "http://x", "ERP", "Kim", "K1", "Sign");
    ASSERT_NE(impt, nullptr);
    EXPECT_TRUE(impt->new_form);
    // A time of 0 means no closing at all, not closing at once, so the timer must not even be
    // started.
    EXPECT_EQ(impt->FC_timeout, 0);
    EXPECT_FALSE(impt->exit_timer().isActive());
    // The text is put together from the sender and the body, with a line break between them.
    EXPECT_EQ(impt->FC_text, "Kim\r\nSign");
    EXPECT_EQ(impt->FC_kind_form, "LINK");
    popup.imagefile_icon.clear();
    TNY_PopupForm* plain =
        alert_link(&popup, nullptr, "Info", "NORM", {}, {}, "ERP", "Kim", "K2", "Read");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->new_form);
    EXPECT_EQ(plain->FC_timeout, 1000);
    EXPECT_NE(plain, impt);

    // Link alerts that open in a window show no popup unless the program is locked.
    update_config([](TNY_dadi_config& c) {
        c.Env_recv_alert_open_window = true;
        c.Env_recv_alert_open_window_opt = 1;
    });
    EXPECT_EQ(alert_link(&popup, nullptr, "t", "", {}, {}, "", "s", "K3", "b"), nullptr);
}

TEST_F(Alerts, SecondChatAlertOfARoomClosesTheFirst) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    TNY_chat_room_item room(nullptr);
    // The room's key is also the popup's key, which is how the second alert finds the first.
    ASSERT_TRUE(room.set_room_key("R1"));
    room.Flast_chat_data = "first";
    TNY_PopupForm* a = alert_chat(&popup, lee, &room, {});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(closed.isEmpty());
    room.Flast_chat_data = "second";
    TNY_PopupForm* b = alert_chat(&popup, lee, &room, {});
    ASSERT_NE(b, nullptr);
    // The first popup is closed and a new one made, unlike confirmations, which change the open
    // form. The first pointer must not be used from here on.
    EXPECT_EQ(closed, QStringList{"R1"}) << "the older popup of the room closed first";
    EXPECT_EQ(b->FC_text, "second");
    EXPECT_EQ(b->FC_kind_form, "CHAT");
    EXPECT_EQ(popup_form_list().GetCount(), 1);
}

TEST_F(Alerts, ChatAlertText) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    // For "RP" and "TA" the text after "|CONTENTS=" is shown, or the whole data without that
    // marker. In "TX" a line break becomes one space, "/@" becomes "@" and "//@@" becomes "@@"; a
    // single pass of the first rule over "x//@@y" would leave "x/@@y". Content set on the popup
    // replaces the chat text but not the caption of a picture, as the "content wins" row shows.
    struct Case {
        const char* type;
        const char* data;
        const char* content;
        QString text;
        // The default lets the plain text rows leave the kind out; the "U" rows need it, since the
        // same type shows a caption for a picture and its data for a file.
        TNYChatViewCtrlKind kind = vck_None;
    } cases[] = {
        {"RP", "reply|CONTENTS=the answer", "", "the answer"},
        {"TA", "|CONTENTS=tagged", "", "tagged"},
        {"RP", "no marker", "", "no marker"},
        {"LA", "ladder data", "", dictionary_text(8000476)},
        {"TX", "a\r\nb", "", "a b"},
        {"TX", "x/@y and x//@@y", "", "x@y and x@@y"},
        {"TX", "line", "replaced", "replaced"},
        // Polls, conferences and pictures show their captions, not their data.
        {"P", "POLL|key|question", "", dictionary_text(8000551), vck_poll},
        {"VM", "conference data", "", dictionary_text(700082), vck_conference},
        {"U", "photo.png", "", dictionary_text(9700309), vck_picture},
        {"U", "photo.png", "content wins", dictionary_text(9700309), vck_picture},
        {"U", "plain", "", "plain", vck_file},
    };
    TNY_chat_room_item room(nullptr);
    ASSERT_TRUE(room.set_room_key("R2"));
    for (const Case& c : cases) {
        room.Fchat_type = c.type;
        room.Flast_chat_data = c.data;
        room.Fviewctrl_kind = c.kind;
        // Belongs to the popup and stays set, so each case writes it, also when empty: empty means
        // that the room's last chat is used.
        popup.AlertContent = c.content;
        // The room is the same in each case, so each alert closes the one before and the loop
        // doesn't fill up the list.
        TNY_PopupForm* f = alert_chat(&popup, lee, &room, {});
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FC_text, c.text) << c.data;
    }
    popup.AlertContent.clear();
    // This setting hides the chat text behind a fixed one; it is separate from the setting for
    // messages.
    update_config([](TNY_dadi_config& c) { c.Env_chat_alert_no_view_content = true; });
    EXPECT_EQ(alert_chat(&popup, lee, &room, {})->FC_text, dictionary_text(99414));
}

// The settings' corner and cascade choice reach the alerts (before, every alert stood at the
// bottom right and cascaded, whatever was chosen).
TEST_F(Alerts, TheChosenCornerAndCascadeAreTheAlertsOwn) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    TRect area = get_taskbar_work_area();
    // Falls back to the primary screen's work area where there is no taskbar to ask.
    if (area.is_empty()) area = get_primary_work_area();
    // The number can be read as two bits: 1 for left and 2 for top. So 0 is bottom right, 1 bottom
    // left, 2 top right and 3 top left.
    struct Case {
        int corner;
        bool left, top;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.corner);
        update_config([&](TNY_dadi_config& c) {
            c.Env_recv_alert_pos_window_opt = k.corner;
            // SetUp leaves cascading on, so corner 0 shows that the setting can clear the option
            // and corner 3 that it can set it again.
            c.Env_recv_alert_cascade_window = k.corner == 3;
        });
        TNY_PopupForm* form = alert_msg(&popup, "RECVMSG", lee, {}, {},
                                        "C" + QString::number(k.corner), QStringLiteral("Hello"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(popup.popup_position, k.corner);
        EXPECT_EQ((popup.options & uptCascadePopups) != 0, k.corner == 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 3000));
        QTest::qWait(50);
        const QRect g = form->geometry();
        const int cx = g.center().x(), cy = g.center().y();
        // The popup's centre is compared with the middle of the work area, so the check holds
        // whatever the popup's size or its distance from the edge.
        const int mx = (area.Left + area.Right) / 2, my = (area.Top + area.Bottom) / 2;
        EXPECT_EQ(cx < mx, k.left) << g.x() << "," << g.y();
        EXPECT_EQ(cy < my, k.top) << g.x() << "," << g.y();
        // The settings list the corners in this order (texts 8000638 on): each item names the
        // corner its alerts take.
        const QString item = dictionary_text(8000638 + k.corner);
        EXPECT_EQ(item.contains("left", Qt::CaseInsensitive), k.left) << item.toStdString();
        EXPECT_EQ(item.contains("Top", Qt::CaseInsensitive), k.top) << item.toStdString();
        // Each corner starts with an empty list; otherwise the popup before it could influence
        // where the next one is placed.
        popup.ClosePopups();
        popup_form_list().Clear();
    }
}

TEST_F(Alerts, NoticeOncePerKey) {
    TNY_PopupForm* a = alert_notice(&popup, "N1", "first");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FC_timeout, 0);
    EXPECT_EQ(a->FC_title, dictionary_text(500090));
    // A second notice with an open key gives back the open form and drops the new text. Notices
    // have no closing time, so the first stays until it is closed.
    EXPECT_EQ(alert_notice(&popup, "N1", "second"), a);
    EXPECT_EQ(a->FC_text, "first") << "returned unchanged";
    // Notices appear even while the program is locked, unlike the message and connection alerts
    // tested below.
    set_program_lock_state(true);
    EXPECT_NE(alert_notice(&popup, "N2", "always"), nullptr);
}

TEST_F(Alerts, ConfirmationUpdatesTheOpenPopupWithoutRestartingItsTimer) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    // Raises the time to 30000 ms so that the popup can't close during the wait below.
    update_config([](TNY_dadi_config& c) { c.Env_alert_scrolltime = 6; });  // 30000 ms
    TNY_PopupForm* a = alert_confirm(&popup, "C1", "read at 10:00", lee);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FC_kind_form, "CONFIRM_MSG");
    // A message alert puts the old company line back; this one leaves its own in place.
    EXPECT_EQ(popup.company, dictionary_text(99433)) << "left set for later popups";
    QTest::qWait(300);
    // After 300 ms roughly 29700 of the 30000 ms remain. A restarted timer would jump back to
    // about 30000, above this value, and fail the comparison.
    const int before = a->exit_timer().remainingTime();
    EXPECT_EQ(alert_confirm(&popup, "C1", "read again", lee), a);
    EXPECT_EQ(a->FC_text, "read again");
    EXPECT_LE(a->exit_timer().remainingTime(), before);
    // An empty text is replaced by a standard one, so the popup isn't blank.
    EXPECT_EQ(alert_confirm(&popup, "C2", "", lee)->FC_text, dictionary_text(99435));

    update_config([](TNY_dadi_config& c) { c.Env_alert_confirm_msg = false; });
    EXPECT_EQ(alert_confirm(&popup, "C3", "x", lee), nullptr);
}

TEST_F(Alerts, CompanyLineKeptRestoredOrCleared) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    // The three kinds treat the company line differently: a translation leaves its title there, a
    // link alert restores the old value and a normal alert clears it. The value is set again
    // before the link alert to tell restoring from leaving.
    popup.company = "old";
    ASSERT_NE(alert_translate_file(&popup, "Translated", "done", {}, "J1", "http://f", "a.docx"),
              nullptr);
    EXPECT_EQ(popup.company, "Translated");
    TNY_PopupForm* t = popup_form_list().find_form("J1");
    ASSERT_NE(t, nullptr);
    // The file's address and name travel in the form's two option fields, out of the visible text.
    EXPECT_EQ(t->FC_opt1, "http://f");
    EXPECT_EQ(t->FC_opt2, "a.docx");
    popup.company = "old";
    ASSERT_NE(alert_link(&popup, lee, "t", "", {}, {}, "ERP", "s", "K", "b"), nullptr);
    EXPECT_EQ(popup.company, "old");
    ASSERT_NE(alert_normal(&popup, "Online", "Lee is online", lee), nullptr);
    EXPECT_TRUE(popup.company.isEmpty());
    // The person's id serves as the key here, as the call takes no key of its own.
    EXPECT_EQ(popup_form_list().find_form("lee")->FC_kind_form, "CONNECT_USER");
    // Three popups are far from the limit of 20 and the set time is 1000 ms, so this kind has the
    // longer time without any crowding.
    EXPECT_EQ(popup_form_list().find_form("lee")->FC_timeout, kAlertCrowdedTime);
}

TEST_F(Alerts, NothingWhenNotAllowed) {
    TNY_contacts_item* lee = add_person("lee", "Lee");
    set_program_lock_state(true);
    EXPECT_EQ(alert_msg(&popup, "RECVMSG", lee, {}, {}, "M", "x"), nullptr);
    EXPECT_EQ(alert_normal(&popup, "t", "x", lee), nullptr);
    // Lifts the lock, so that the refusals below come from the settings alone.
    reset_process_state();
    update_config([](TNY_dadi_config& c) { c.Env_alram_user_off = true; });
    EXPECT_EQ(alert_normal(&popup, "t", "x", lee), nullptr);
    EXPECT_EQ(alert_link(&popup, lee, "t", "", {}, {}, "", "s", "K", "b"), nullptr);
    // The forced setting overrides the user's switch for link alerts: the same call that returned
    // null one step earlier now shows a popup.
    update_config([](TNY_dadi_config& c) { c.Env_force_recv_alert = true; });
    EXPECT_NE(alert_link(&popup, lee, "t", "", {}, {}, "", "s", "K", "b"), nullptr);
    update_config([](TNY_dadi_config& c) {
        c.Env_alram_user_off = false;
        c.Env_force_recv_alert = false;
        c.Env_alert_scroll = false;
    });
    EXPECT_EQ(alert_normal(&popup, "t", "x", lee), nullptr);
    EXPECT_EQ(alert_normal(&popup, "t", "x", nullptr), nullptr);
    // The one popup is the forced link alert; the refused calls must not leave a half-made form in
    // the list.
    EXPECT_EQ(popup_form_list().GetCount(), 1);
}

TEST_F(Alerts, PhoneAlertIsUpdatedByCallId) {
    TNY_info_ipphone_record call;
    call.call_id = "CALL7";
    call.call_party = "CALLED";
    call.num = "0212345678";
    call.key_num = "1";
    TNY_alert_address address{"A9", "Park (client)", {}};
    // The answer button's picture also decides the size: with it set, the popup takes the phone
    // width and height from the settings below.
    popup.btn_bmpfile1 = skin_dir() + "btn_call_pad_call.png";
    update_config([](TNY_dadi_config& c) {
        c.Env_popup_phone_height = 150;
        c.Env_popup_phone_width = 240;
    });
    TNY_PopupForm* a = alert_phone(&popup, call, address, {}, {}, nullptr);
    ASSERT_NE(a, nullptr);
    // No contact is passed, so the title comes from the address entry; with neither, as in the
    // last call, the number is shown.
    EXPECT_EQ(a->FC_title, "Park (client)");
    EXPECT_EQ(a->FC_text, dictionary_text(61101));
    EXPECT_EQ(a->FC_opt1, "CALL7");
    EXPECT_EQ(a->FC_opt2, "0212345678");
    EXPECT_EQ(a->FC_data1, "0212345678");
    // "CALLED" marks the incoming side, which gets the answer button; "CALLING" gets none, as the
    // last popup shows.
    EXPECT_TRUE(a->FC_button1) << "answer for an incoming call";
    EXPECT_TRUE(a->FC_button2);
    EXPECT_EQ(popup.company, dictionary_text(61100));
    EXPECT_EQ(popup.height, 150) << "the phone height once an answer picture exists";
    EXPECT_EQ(popup.width, 240);
    grab(a, "alert_phone.png");

    // The call id identifies the popup, so a change of state under the same id rewrites the text
    // of the open form. A new id opens a second one.
    call.call_party = "CALLING";
    EXPECT_EQ(alert_phone(&popup, call, address, {}, {}, nullptr), a);
    EXPECT_EQ(a->FC_text, dictionary_text(61105));
    call.call_id = "CALL8";
    TNY_PopupForm* b = alert_phone(&popup, call, {}, {}, {}, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FC_title, "0212345678") << "the number without a contact or entry";
    EXPECT_FALSE(b->FC_button1);
    // The next alert of another kind has the alert size again.
    ASSERT_NE(alert_notice(&popup, "N9", "after the call"), nullptr);
    // The phone alert leaves 240x150 on the popup, so the next alert has to set the size again. It
    // takes it from the settings, not from the 260x110 given in SetUp.
    EXPECT_EQ(popup.width, config()->Env_popup_width);
    EXPECT_EQ(popup.height, config()->Env_popup_height);
}

}  // namespace
