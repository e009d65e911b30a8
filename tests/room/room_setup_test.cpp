// The room settings window against the NS peer: the title guard, the open room's commands on
// confirmation (title and description, entry mode with the password's digest, the alert), the
// colours written to the room's settings file and shown in its chat window, and cancel,
// blank-password and non-owner paths that send and store nothing.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

#include "config/color_text.h"
#include "core/cipher_hash.h"
#include "forms/scheme_form.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "room/chat_setup_form.h"
#include "room_fixture.h"

namespace {

class RoomSetup : public RoomTest {
protected:
    void TearDown() override {
        set_chat_setup_calls({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TFM_chat_setup*>(w)) delete s;
        RoomTest::TearDown();
    }
    // An open room of kim, lee and park; owner is its owner, with or without a password.
    TNY_chat_room_item* open_room(const QString& key, const QString& owner, bool pass) {
        TNY_chat_room_item* room = side->room(key, "kim|lee|park", 2);
        room->Fchat_gubun = "open";
        room->Fopen_owner = owner;
        room->Fopen_title = "Walkers";
        room->Fopen_desc = "Sunday walks";
        room->Fopen_use_pass = pass;
        room->Fopen_pass = pass ? sha256_text("old", false, true) : QString();
        return room;
    }
    // The settings window of the room's chat window, as its settings command opens it.
    TFM_chat_setup* open_setup(const QString& key) {
        TFM_chat* chat = open_shown(key, "kim|lee|park", 2);
        if (!chat) return nullptr;
        TFM_chat_setup* w = PL_open_chat_setup(chat);
        if (w) EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // The JSON commands of the open-room kind the peer got, by command.
    std::vector<std::pair<int, QJsonObject>> json_sent() {
        std::vector<std::pair<int, QJsonObject>> out;
        for (const TPeerPacket& p : peer->received())
            if (p.command == 4664 || p.command == 4666 || p.command == 4667)
                out.emplace_back(p.command, QJsonDocument::fromJson(p.body).object());
        return out;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
};

TEST_F(RoomSetup, TheTitleTakesAtMostFiftyCharacters) {
    side->room("R_TITLE", "kim|lee|park", 2)->set_attend_names({});
    TFM_chat_setup* w = open_setup("R_TITLE");
    ASSERT_NE(w, nullptr);
    w->ED_title->setFocus();
    QTest::keyClicks(w->ED_title, QString(51, 'a'));
    EXPECT_EQ(w->ED_title->text(), QString(50, 'a'));
    EXPECT_EQ(w->LA_title_size->text(), "50/50");
    // A paste into the full box keeps the fifty that were there.
    QApplication::clipboard()->setText("pasted");
    QTest::keyClick(w->ED_title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->ED_title->text(), QString(50, 'a'));
    // Enter in the title neither confirms nor closes.
    QTest::keyClick(w->ED_title, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->FC_ok);
}

TEST_F(RoomSetup, ConfirmingAnOpenRoomSendsItsChangesAndStoresTheLook) {
    TNY_chat_room_item* room = open_room("R_OPEN", "kim", false);
    set_chat_setup_calls({});
    chat_setup_calls().pick_bubble_color = [](TNY_form*, QWidget*, bool left,
                                              std::function<void(const QString&)> chosen) {
        chosen(left ? "$00112233" : "$00445566");
    };
    TFM_chat_setup* w = open_setup("R_OPEN");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ED_title->text(), "Walkers");
    EXPECT_TRUE(w->CB_open_all->isChecked());
    EXPECT_FALSE(w->ED_pass->isVisible());
    w->ED_title->selectAll();
    QTest::keyClicks(w->ED_title, "Hikers");
    w->ED_desc->selectAll();
    QTest::keyClicks(w->ED_desc, "Saturday hikes");
    click(w->CB_open_pass);
    ASSERT_TRUE(w->ED_pass->isVisible());
    QTest::keyClicks(w->ED_pass, "  s3cret ");
    click(w->CB_use_alert);
    click(w->BTN_left_bubble);
    click(w->BTN_right_bubble);
    click(w->BTN_back[3]);
    grab(w, "room_setup_open_room");
    QPointer<TFM_chat_setup> alive(w);
    click(w->BTN_next);
    ASSERT_TRUE(side->pump_until(3000, [&] { return json_sent().size() >= 3; }));
    EXPECT_TRUE(side->pump_until(1000, [&] { return alive.isNull(); }));

    const auto sent = json_sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].first, 4666);
    EXPECT_EQ(sent[0].second.value("room_key").toString(), "R_OPEN");
    EXPECT_EQ(sent[0].second.value("room_title").toString(), "Hikers");
    EXPECT_EQ(sent[0].second.value("description").toString(), "Saturday hikes");
    EXPECT_TRUE(sent[0].second.value("tag").isArray());
    EXPECT_EQ(sent[0].second.value("user_id").toString(), "kim");
    EXPECT_EQ(sent[1].first, 4664);
    EXPECT_EQ(sent[1].second.value("secret_gubun").toString(), "2");
    // The digest of the trimmed password, lower-case hex.
    EXPECT_EQ(sent[1].second.value("secret_pass").toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash("s3cret", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(sent[2].first, 4667);
    EXPECT_EQ(sent[2].second.value("in_out_alert").toString(), "Y");
    EXPECT_TRUE(room->Fopen_use_pass);
    EXPECT_EQ(room->Fopen_title, "Hikers");

    // The colours reach the settings file.
    room->chat_setup_info() = TNY_chat_setup{};
    room->load_setup_info();
    const TNY_chat_setup& s = room->chat_setup_info();
    EXPECT_EQ(s.select_left_color, "$00112233");
    EXPECT_EQ(s.select_right_color, "$00445566");
    EXPECT_EQ(s.select_kind, 0);
    EXPECT_EQ(s.select_color_idx, 4);
    EXPECT_EQ(text_to_color(s.select_color), TFM_chat_setup::palette_color(4));
    QFile file(room->Froom_cache_dir + "/setup_chat.inf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_TRUE(file.readAll().contains("00112233"));
}

TEST_F(RoomSetup, SwitchingToOpenEntrySendsTheDigestOfTheEmptyPassword) {
    open_room("R_TO_OPEN", "KIM", true);
    TFM_chat_setup* w = open_setup("R_TO_OPEN");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CB_open_pass->isChecked());
    click(w->CB_open_all);
    EXPECT_FALSE(w->ED_pass->isVisible());
    click(w->BTN_next);
    ASSERT_TRUE(side->pump_until(3000, [&] { return !json_sent().empty(); }));
    const auto sent = json_sent();
    ASSERT_EQ(sent.size(), 1u);  // title, description and alert kept
    EXPECT_EQ(sent[0].first, 4664);
    EXPECT_EQ(sent[0].second.value("secret_gubun").toString(), "1");
    EXPECT_EQ(
        sent[0].second.value("secret_pass").toString(),
        QString::fromLatin1(QCryptographicHash::hash("", QCryptographicHash::Sha256).toHex()));
}

TEST_F(RoomSetup, BlankPasswordCancelAndNonOwnerSendNothing) {
    TNY_chat_room_item* room = open_room("R_BLANK", "kim", false);
    TFM_chat_setup* w = open_setup("R_BLANK");
    ASSERT_NE(w, nullptr);
    click(w->CB_open_pass);
    QTest::keyClicks(w->ED_pass, "   ");
    click(w->BTN_next);
    EXPECT_TRUE(hints().contains(dictionary_text(700086)));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->FC_ok);
    // Cancel after changes: nothing sent, the stored look unchanged.
    click(w->BTN_back[6]);
    QPointer<TFM_chat_setup> alive(w);
    click(w->BTN_prev);
    EXPECT_TRUE(side->pump_until(1000, [&] { return alive.isNull(); }));
    pump(100);
    EXPECT_TRUE(json_sent().empty());
    EXPECT_EQ(room->chat_setup_info().select_color_idx, 1);

    // A member who does not own the room sees the open-room fields locked.
    TNY_chat_room_item* member = open_room("R_MEMBER", "lee", true);
    TFM_chat_setup* m = open_setup("R_MEMBER");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->ED_title->isEnabled());
    EXPECT_FALSE(m->ED_desc->isEnabled());
    EXPECT_FALSE(m->CB_open_all->isEnabled());
    EXPECT_FALSE(m->CB_open_pass->isEnabled());
    EXPECT_FALSE(m->ED_pass->isVisible());
    // Opening it again brings the same window forward.
    EXPECT_EQ(PL_open_chat_setup(qobject_cast<TFM_chat*>(member->Fform)), m);
}

// The settings window outlives the room's chat window, whose close frees a room the chat list
// has no row for: the room's next settings window is a window of its own, and the old one's OK
// only closes it.
TEST_F(RoomSetup, ARoomFreedWithItsChatWindowLeavesItsSettingsWindowToClose) {
    QStringList titles;
    chat_setup_calls().change_room_title = [&](const QString& key, const QString& title,
                                               const QString&) { titles << key + ":" + title; };
    TFM_chat* chat = open_shown("R_GONE", "kim|lee", 1);
    ASSERT_NE(chat, nullptr);
    TFM_chat_setup* w = PL_open_chat_setup(chat);
    ASSERT_NE(w, nullptr);
    const QPointer<TFM_chat_setup> setup(w);
    chat->force_close = true;
    chat->close();
    ASSERT_EQ(chat_room_list_main().get_chat_item_in_chattingroom("R_GONE"), nullptr);
    w->resize(w->width() + 10, w->height());  // lays the window out again

    TFM_chat* again = open_shown("R_GONE", "kim|lee", 1);
    ASSERT_NE(again, nullptr);
    TFM_chat_setup* next = PL_open_chat_setup(again);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, w);
    EXPECT_EQ(next->room_item(), again->room_item());

    w->ED_title->selectAll();
    QTest::keyClicks(w->ED_title, "Lunch");
    click(w->BTN_next);
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return setup.isNull() || !setup->isVisible(); }, 2000));
}

TEST_F(RoomSetup, AnOrdinaryRoomChangesItsTitleThroughTheMainWindow) {
    update_config([](TNY_dadi_config& c) { c.Env_permit_chat_tr = true; });
    QStringList titles;
    chat_setup_calls().change_room_title = [&](const QString& key, const QString& title,
                                               const QString& kind) {
        titles << key + ":" + title + ":" + kind;
    };
    TNY_chat_room_item* room = side->room("R_PLAIN", "kim|lee|park", 2);
    room->set_attend_names("Lee, Park");
    TFM_chat_setup* w = open_setup("R_PLAIN");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ED_desc->isVisible());
    w->ED_title->selectAll();
    QTest::keyClicks(w->ED_title, "Lunch");
    click(w->BTN_back_pic);
    click(w->LA_translate_reset);
    click(w->BTN_next);
    EXPECT_EQ(titles, QStringList{"R_PLAIN:Lunch:" + room->Fchat_gubun});
    EXPECT_TRUE(json_sent().empty());
    // The picture tab without a picture keeps the background but stores the kind.
    EXPECT_EQ(room->chat_setup_info().select_kind, 1);
    EXPECT_TRUE(room->chat_setup_info().select_picture.isEmpty());
    EXPECT_EQ(room->chat_setup_info().select_tgt_lang, -1);
}

}  // namespace

namespace {

// Whether the label shows a picture with more than one colour (a drawn one, not a blank).
bool shows_picture(const QLabel* label, QSize size) {
    const QPixmap p = label->pixmap();
    if (p.isNull() || p.size() != size) return false;
    const QImage image = p.toImage();
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_F(RoomSetup, TheWindowShowsTheRoomsPictureAndTheOwnersAtItsHeight) {
    update_config([](TNY_dadi_config& c) { c.Env_permit_chat_tr = false; });
    side->room("R_PICTURE", "kim|lee|park", 2);
    TFM_chat_setup* plain = open_setup("R_PICTURE");
    ASSERT_NE(plain, nullptr);
    // The laid-out height is the panel's; the skinned frame's caption comes above it.
    EXPECT_EQ(plain->PA_form->height(), 655);
    EXPECT_EQ(plain->IMG_room->geometry(), QRect((plain->PA_form->width() - 80) / 2, 10, 80, 80));
    ASSERT_TRUE(plain->Skin_form && plain->Skin_form->SkinActive());
    EXPECT_EQ(plain->Skin_form->Caption.Text, plain->windowTitle());
    EXPECT_EQ(plain->height(), 655 + plain->PA_form->y() + plain->Skin_form->BorderWidth());
    EXPECT_TRUE(shows_picture(plain->IMG_room, {80, 80}));
    EXPECT_FALSE(plain->IMG_user->isVisible());
    grab(plain, "room_setup_ordinary");
    plain->close();

    open_room("R_OPEN_PICTURE", "lee", false);
    TFM_chat_setup* open = open_setup("R_OPEN_PICTURE");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->PA_form->height(), 795);
    EXPECT_TRUE(shows_picture(open->IMG_room, {80, 80}));
    ASSERT_TRUE(open->IMG_user->isVisible());
    EXPECT_TRUE(shows_picture(open->IMG_user, {44, 44}));
    // Every control stays above the buttons.
    for (QWidget* w : open->findChildren<QWidget*>())
        if (w->isVisible() && w->parentWidget() == open->PA_form && w != open->BTN_next &&
            w != open->BTN_prev)
            EXPECT_LE(w->geometry().bottom(), open->BTN_next->y()) << qPrintable(w->objectName());
    grab(open, "room_setup_open");
}

}  // namespace
