// The add-on windows in the assembled client against the local servers, reached by clicks: the
// update notes after a new version, and the AI translation of a room window's input with the
// HTTP peer as the AI service.
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTextEdit>

#include "addons/ai_form.h"
#include "assembled_client.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_list.h"
#include "layout/main_layout.h"
#include "looks_pixels.h"
#include "model/chat_room_item.h"
#include "peers/http_peer.h"
#include "room/chat_form.h"
#include "settings_ui/upgrade_info.h"

namespace {

template <class T>
T* shown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
    return nullptr;
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class AddonsRoad : public AssembledClient {
protected:
    // The settings file the client starts with, with the drawn skin linked (none: a new PC's).
    [[nodiscard]] virtual QByteArray settings() const { return {}; }
    void SetUp() override {
        AssembledClient::SetUp();
        QJsonArray rules = company_rules();
        rules.append(QJsonObject{{"code", "FUNC_AI_1"},
                                 {"kind", "USER"},
                                 {"name", "FUNC_AI_1"},
                                 {"value1", "ai-token"},
                                 {"value2", "TR_CHAT_INPUT|SUM_MSG_CONTENT|SUM_MSG_LIST"}});
        // The release notes the build ships beside the program.
        for (const char* notes : {"update_info.dat", "update_info_en.dat"})
            ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR) + notes, root + notes));
        if (!settings().isEmpty()) ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(rules, settings()));
    }
    // The AI service on a peer of the test, once logged in.
    void use_ai(THttpPeer& ai) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_utile_ip = QStringLiteral("127.0.0.1");
            c.Env_utile_port = ai.port();
            c.Env_use_ssl_handler = false;
        });
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
};

// The same in the dark skin.
class AddonsDarkRoad : public AddonsRoad {
protected:
    [[nodiscard]] QByteArray settings() const override { return "[skin]\nthema=1\n"; }
};

}  // namespace

// In the dark skin the notes' title and version line read on the dark ground.
TEST_F(AddonsDarkRoad, TheUpdateNotesTitlesReadOnTheDarkSkin) {
    ASSERT_EQ(config()->Env_thema, 1);
    TFM_upgrade_info* notes = upgrade_info_form();
    ASSERT_TRUE(notes);
    ASSERT_TRUE(run_until([notes] { return notes->isVisible(); }, 3000));
    run_until([] { return false; }, 200);
    const QImage shot = notes->grab().toImage();
    for (QLabel* l : {notes->LA_title, notes->LA_ver}) {
        const QRect r(l->mapTo(notes, QPoint()), l->size());
        const QRgb ground = shot.pixel(r.right() - 1, r.top() + 1);
        EXPECT_LT(qGray(ground), 100) << qPrintable(l->objectName());
        EXPECT_GT(marked_pixels(shot, r, ground, kReadable), 20) << qPrintable(l->objectName());
    }
    grab_with("addons_road_update_notes_dark", notes);
}

// The login card in the dark skin: its check boxes read on what is drawn under them (the
// card's picture is light there).
TEST_F(AddonsDarkRoad, TheLoginCardsBoxesReadOnTheDarkSkin) {
    if (TFM_upgrade_info* notes = upgrade_info_form()) notes->close();
    run_until([] { return false; }, 300);
    const QImage shot = form->grab().toImage();
    // (A box that cannot be ticked yet is greyed as designed.)
    for (QCheckBox* b :
         {form->login().CB_save_id, form->login().CB_save_pass, form->CB_auto_login}) {
        ASSERT_TRUE(b && b->isVisible());
        if (!b->isEnabled()) continue;
        // The caption, right of the box's mark.
        const QRect r(b->mapTo(form.get(), QPoint(20, 0)), QSize(b->width() - 20, b->height()));
        const QRgb ground = shot.pixel(r.right() - 1, r.top() + 1);
        EXPECT_GT(marked_pixels(shot, r, ground, kReadable), 20) << qPrintable(b->text());
    }
    grab("addons_road_login_dark");
}

TEST_F(AddonsRoad, TheFirstShowOfANewVersionOpensTheUpdateNotesOnce) {
    TFM_upgrade_info* notes = upgrade_info_form();
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_TRUE(notes->LA_ver->text().contains(QStringLiteral("48")));
    // The shipped notes of the release, in front.
    EXPECT_TRUE(notes->ED_ver_text->toPlainText().startsWith(QStringLiteral("Release 48")));
    EXPECT_TRUE(run_until([notes] { return notes->isActiveWindow(); }, 3000));
    grab_with("addons_road_update_notes", notes);
    click(notes->BTN_close);
    EXPECT_TRUE(run_until([] { return upgrade_info_form() == nullptr; }, 3000));
}

// A scale change reaches the open notes window through the open windows' registry: it takes
// the new design sizes and lays its controls out again, and takes the old ones back.
TEST_F(AddonsRoad, TheUpdateNotesFollowAScaleChangeOfTheOpenWindows) {
    TFM_upgrade_info* notes = upgrade_info_form();
    ASSERT_TRUE(notes);
    ASSERT_TRUE(run_until([notes] { return notes->isVisible(); }, 3000));
    const QSize first = notes->size();
    const auto set_scale = [](int index) {
        update_config([index](TNY_dadi_config& c) {
            c.Env_scalefactor_idx = index;
            c.set_scale_factor_index(index);
        });
        form_list()->apply_scale(true);
    };
    set_scale(5);
    const auto c = config();
    const QSize big(c->get_scale_factor(350), c->get_scale_factor(370));
    ASSERT_GT(big.width(), first.width());
    EXPECT_EQ(notes->size(), big);
    EXPECT_EQ(notes->minimumSize(), big);
    EXPECT_EQ(notes->PA_title->height(), c->get_scale_factor(40));
    EXPECT_EQ(notes->PA_buttons->geometry().bottom(), big.height() - 1);
    EXPECT_EQ(notes->BTN_close->size(), QSize(c->get_scale_factor(70), c->get_scale_factor(40)));
    EXPECT_NEAR(notes->BTN_close->geometry().center().x(), notes->PA_buttons->width() / 2, 1);
    EXPECT_EQ(notes->ED_ver_text->geometry().bottom(), notes->PA_client->height() - 1);
    grab_with("addons_road_update_notes_scaled", notes);
    set_scale(0);
    EXPECT_EQ(notes->size(), first);
    click(notes->BTN_close);
    EXPECT_TRUE(run_until([] { return upgrade_info_form() == nullptr; }, 3000));
}

TEST_F(AddonsRoad, TheRoomInputsTranslateButtonOpensOneAiWindowWhoseApplyFillsTheInput) {
    THttpPeer ai(http_reply(200, R"({"result":"success","contents":"Good morning"})"));
    ASSERT_TRUE(log_in());
    use_ai(ai);
    TOnTreeviewWidget* buddy = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    TOnTreeNode* team = row(buddy, "My team");
    QTest::mouseClick(buddy, Qt::LeftButton, {}, on_row(buddy, team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    TOnTreeNode* ben = row(buddy, "Ben Demo");
    ASSERT_TRUE(ben);
    QTest::mouseDClick(buddy, Qt::LeftButton, {}, on_row(buddy, ben), apart());
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
    ASSERT_TRUE(chat->BTN_text_trans_ai->isVisible());
    QTest::keyClicks(chat->ED_chat, QStringLiteral("good morning"));
    click(chat->BTN_text_trans_ai);
    TFM_ai* w = nullptr;
    ASSERT_TRUE(run_until([&] { return w = shown<TFM_ai>(); }, 3000));
    EXPECT_EQ(w->input_kind(), uak_chat_send_trans);
    EXPECT_EQ(w->ED_chat_send_trans_src->toPlainText(), QStringLiteral("good morning"));
    ASSERT_TRUE(run_until([&] { return w->BTN_chat_send_trans_ok->isEnabled(); }, 5000));
    EXPECT_EQ(ai.request_count(), 1);
    EXPECT_EQ(ai.requests()[0].header("Authorization"), "Bearer ai-token");
    grab_with("addons_road_ai_translate", w);
    // A second click brings the same window forward.
    click(chat->BTN_text_trans_ai);
    run_until([] { return false; }, 100);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TFM_ai*>(top) && top->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
    click(w->BTN_chat_send_trans_ok);
    EXPECT_EQ(chat->ED_chat->toPlainText().trimmed(), QStringLiteral("Good morning"));
}

TEST_F(AddonsRoad, TheMemoTabsAiButtonSummarisesTheUnreadMemos) {
    THttpPeer ai(http_reply(200, R"({"result":"success","contents":"Two memos wait."})"));
    ASSERT_TRUE(log_in());
    use_ai(ai);
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800011, m.CARD_tab_msg));
    ASSERT_TRUE(run_until([&] { return m.FC_tab_msg_ai_menu->isVisible(); }, 3000));
    // Without an unread memo the button only says so.
    unread_counts().msg_count = 0;
    click(m.FC_tab_msg_ai_menu);
    run_until([] { return false; }, 300);
    EXPECT_FALSE(shown<TFM_ai>());
    EXPECT_TRUE(log->lines().join('\n').contains("notice 10000140"));
    // The unread totals as the notification server reports them.
    unread_counts().msg_count = 2;
    click(m.FC_tab_msg_ai_menu);
    TFM_ai* w = nullptr;
    ASSERT_TRUE(run_until([&] { return w = shown<TFM_ai>(); }, 3000));
    // A second click within 3000 ms opens no second window.
    click(m.FC_tab_msg_ai_menu);
    EXPECT_TRUE(log->lines().join('\n').contains("notice 10000135"));
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TFM_ai*>(top) && top->isVisible()) ++windows;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(w->input_kind(), uak_msg_all_summary);
    ASSERT_TRUE(run_until([&] { return w->summary_content() == u"Two memos wait."; }, 5000));
    ASSERT_EQ(ai.request_count(), 1);
    EXPECT_EQ(ai.requests()[0].target, "/ai/note/summary");
    EXPECT_TRUE(ai.requests()[0].body.contains("\"UNREAD\""));
    grab_with("addons_road_memo_summary", w);
}
